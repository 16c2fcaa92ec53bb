#pragma once
// ScheduleBottomUtilizationRowHeaderWnd.h: CScheduleBottomUtilizationRowHeaderWnd,
// the row names left of the utilisation grid, drawn by the utilisation row
// header base. A click makes a row current (a second click on the current
// row clears it); a double click opens the host's shift-type dialog (6224)
// or leave-type dialog (6225) for the first of the row's types by name. The
// row's name under the mouse goes to the info bar.
//
// The window's object name is its window class name,
// "VM6ViewsScheduleBottomUtilizationRowHeaderWnd".

#include "ListRowHeaderBases.h"

#include <QWidget>

class CScheduleBottomUtilizationWnd;
struct ViewHost;
namespace qmt_plan {
class CTextWnd;
}

class CScheduleBottomUtilizationRowHeaderWnd : public QWidget,
                                               public qmt_plan::CScheduleBottomUtilizationRowHeaderBase
{
public:
    // The info bar may be null; the type dialogs go to the host's main
    // window.
    CScheduleBottomUtilizationRowHeaderWnd(CScheduleBottomUtilizationWnd& pane, qmt_plan::CTextWnd* infoBar,
                                           const ViewHost& host);
    ~CScheduleBottomUtilizationRowHeaderWnd() override;

    // The base's settings, then the font of
    // "ScheduleBottomUtilizationRowHeaderWndFontName" (else "ScreenFontName"),
    // "ScreenFontSize" and the window's ratios.
    void LoadSettings();
    void UpdateFonts();

    bool IsRowHighlighted(int line) override;
    // The utilisation row under a client y; -1 below the rows or without a
    // row height.
    int RowAt(int y) const;
    void RefreshHover();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowRowName(int y);

    CScheduleBottomUtilizationWnd& m_pane;
    qmt_plan::CTextWnd* m_infoBar = nullptr;
    QWidget* m_mainWindow = nullptr;
};
