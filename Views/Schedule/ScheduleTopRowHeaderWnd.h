#pragma once
// ScheduleTopRowHeaderWnd.h: CScheduleTopRowHeaderWnd, the column of row
// names left of the schedule grid, drawn by the schedule row header base. A
// click makes a row current (a second click on the current row clears it)
// and tells the lower pane about the row (message 6126); a double click opens
// the host's group or employee dialog (6226, 6227). The name under the mouse
// goes to the info bar.
//
// The window's object name is its window class name,
// "VM6ViewsScheduleTopRowHeaderWnd".

#include "ScheduleTopRowHeaderBase.h"

#include <QWidget>

class CScheduleTopWnd;
struct ViewHost;
namespace qmt_plan {
class CTextWnd;
}

class CScheduleTopRowHeaderWnd : public QWidget, public qmt_plan::CScheduleTopRowHeaderBase
{
public:
    // The info bar may be null. Row choices and the group and employee
    // dialogs go to the host's main window.
    CScheduleTopRowHeaderWnd(CScheduleTopWnd& pane, qmt_plan::CTextWnd* infoBar, const ViewHost& host);
    ~CScheduleTopRowHeaderWnd() override;

    // Becomes a hidden child of the top pane (id 102).
    bool Create();
    // The base's settings, then the font of "ScheduleTopRowHeaderWndFontName"
    // (else "ScreenFontName"), "ScreenFontSize" and the window's ratios.
    void LoadSettings();
    // Fonts and row height at this window's resolution.
    void UpdateFonts();

    bool IsRowHighlighted(int line) override;
    // The row under a client y, -1 below the last row or without a row height.
    int RowAt(int y) const;
    // The info-bar text of the row under the cursor, when it lies inside.
    void RefreshHover();

    // Draws the window's client area (the paint event draws through it).
    void Paint(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowRowName(int y);
    // The row under the mouse; -1 below the rows, where the current row is
    // cleared.
    int RowUnder(const QMouseEvent& event);

    CScheduleTopWnd& m_pane;
    qmt_plan::CTextWnd* m_infoBar = nullptr;
    QWidget* m_mainWindow = nullptr;
};
