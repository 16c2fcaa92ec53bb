#pragma once
// RosterRowHeaderWnd.h: CRosterRowHeaderWnd, the column of row captions left
// of the roster grid: one caption per roster row, as tall as the row's lines
// in the visible period, drawn by the roster row-header base. A click
// selects a roster row (a click on the selected row, or below the last row,
// clears it); a double click selects the row and opens the host's shift-type
// or leave-type dialog for a row of that kind (6224, 6225). The caption under
// the mouse goes to the info bar.
//
// The window's object name is its window class name,
// "VM6ViewsRosterRowHeaderWnd".

#include "ListRowHeaderBases.h"

#include <QWidget>
#include <memory>

class CRosterPlannerWnd;
struct ViewHost;
namespace mxt {
struct CPaintBuffer;
}
namespace qmt_plan {
class CTextWnd;
}

class CRosterRowHeaderWnd : public QWidget, public qmt_plan::CRosterRowHeaderBase
{
public:
    // The info bar may be null; the dialogs open in the host's main window.
    CRosterRowHeaderWnd(CRosterPlannerWnd& planner, qmt_plan::CTextWnd* infoBar, const ViewHost& host);
    ~CRosterRowHeaderWnd() override;

    // Becomes a hidden child of the planner (id 102).
    bool Create();
    // The roster row-header base's settings, then the font keys it shares
    // with the schedule's row header.
    void LoadSettings();
    void UpdateFonts();

    bool IsRowHighlighted(int line) override;
    // The roster row under a client y, -1 for none.
    int GetItemIndexAtY(int y) const;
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
    void ShowRowCaption(int y);

    CRosterPlannerWnd& m_planner;
    qmt_plan::CTextWnd* m_infoBar = nullptr;
    QWidget* m_mainWindow = nullptr;
    // The image and text shapes of the last paint, for the next one.
    std::unique_ptr<mxt::CPaintBuffer> m_paintBuffer;
};
