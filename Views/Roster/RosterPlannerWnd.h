#pragma once
// RosterPlannerWnd.h: CRosterPlannerWnd, the upper part of the roster window:
// the month selector in the top-left corner, the time bar along the top, the
// roster row header on the left and the roster grid. It owns the roster list
// with its employee list and the selected roster row, which it keeps by kind
// and id (shift type or leave type) so that the row survives rebuilds. It
// carries the vertical scroll bar that the row header and the grid follow,
// the splitter bar between them, and the Ctrl shortcuts for vertical
// scrolling.
//
// Grid lines are counted from the first roster row, each row taking as many
// lines as its fullest day of the visible period; the vertical position is
// in pixels.
//
// The window's object name is its window class name,
// "VM6ViewsRosterPlannerWnd".

#include "DayNumber.h"
#include "PlanPaneHelpers.h"
#include "RosterGridBase.h"
#include "ViewServices.h"
#include "qmt_drawing.h"

#include <QRect>
#include <QWidget>
#include <memory>
#include <set>

class CNavigationBarWnd;
class CRosterGridWnd;
class CRosterRowHeaderWnd;
class CRosterWnd;
class CTimeBarWnd;
class QScrollBar;
namespace qmt_data {
class IGroup;
}
namespace qmt_plan {
class CMonthSelectorCtrl;
class CRosterList;
class CTextWnd;
} // namespace qmt_plan

class CRosterPlannerWnd : public QWidget
{
public:
    CRosterPlannerWnd(CRosterWnd& rosterWnd, const ViewServices& services);
    ~CRosterPlannerWnd() override;

    // Becomes a hidden child of the roster window (id 100) with its children,
    // and adds the scrolling shortcuts unless "RosterPlannerWndIgnoreShortcuts"
    // is on. The bars may be null.
    bool Create(qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar, CNavigationBarWnd* navigationBar);
    void LoadSettings();
    // groups: the employee list is built again from the selected groups;
    // rows: the roster rows are loaded again; keepSelection: the row of the
    // remembered kind and id is selected again (none when it is gone).
    void Reload(bool groups, bool rows, bool keepSelection);
    // Selects a roster row (none for an index outside the list) and keeps
    // its kind and id; repaints and refreshes the hover texts.
    void SetSelectedRow(int index);
    void ClearSelectedRow() { SetSelectedRow(-1); }
    int GetSelectedRow() const { return m_selectedRow; }
    // Whether the roster row covering the grid line in the visible period is
    // the selected row.
    bool IsRowSelectedAtLine(int line);
    // Frees the roster cells and forgets the parsed groups, so that the next
    // rebuild of the groups parses them again.
    void ClearCellData();

    // The grid line shown at the top of the rows area.
    int FirstVisibleLine() const;
    // The days the grid shows: the first visible date to first + (grid width
    // − 1) / day width; for the scroll range the width of a shown vertical
    // scroll bar counts to the grid, so that the bar's appearance does not
    // change the row counts it depends on.
    qmt_plan::RosterPeriod GetVisiblePeriod(bool includeScrollBar) const;
    // The number of grid lines of all roster rows in the period.
    int TotalLines(const qmt_plan::RosterPeriod& period) const;
    int RowHeight() const;

    void RecalcLayout();
    void RefreshHover();
    // Vertical position 0, without repainting.
    void ScrollToTop();
    // A vertical scroll request (codes of ScrollCode); true when the position
    // changed.
    bool OnVScroll(int code, int trackPosition = 0);

    qmt_plan::CRosterList* GetRosterList() const { return m_rosterList.get(); }
    qmt_plan::CMonthSelectorCtrl* GetMonthSelector() const { return m_monthSelector; }
    CTimeBarWnd* GetTimeBar() const { return m_timeBar; }
    CRosterRowHeaderWnd* GetRowHeader() const { return m_rowHeader; }
    CRosterGridWnd* GetGrid() const { return m_grid; }
    CRosterWnd& GetRosterWnd() const { return m_rosterWnd; }
    QScrollBar* GetVerticalScrollBar() const { return m_scroll.bar; }
    int GetScrollPosition() const { return m_scroll.position; }
    int GetScrollMaximum() const { return m_scroll.maximum; }
    QRect ClientRect() const;
    QRect RowHeaderSplitterRect() const { return m_splitter; }
    std::set<qmt_data::IGroup*>& SelectedGroups() { return m_selectedGroups; }

    bool m_showMonthSelector = true;
    int m_timeBarSeparatorWidth = 2;
    qmt_draw::COLORREF m_backgroundColor = 0;
    qmt_draw::COLORREF m_timeBarBackgroundColor = 0;
    bool m_reverseWheel = false;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetDefaults();
    void OnMonthSelected(int month);
    void UpdateScrollRange();
    bool ScrollTo(int position, bool repaint);
    int TimeBarHeight() const;
    int RowHeaderWidth() const;

    CRosterWnd& m_rosterWnd;
    const ViewServices m_services;
    CNavigationBarWnd* m_navigationBar = nullptr;
    qmt_plan::CMonthSelectorCtrl* m_monthSelector = nullptr;
    CTimeBarWnd* m_timeBar = nullptr;
    CRosterRowHeaderWnd* m_rowHeader = nullptr;
    CRosterGridWnd* m_grid = nullptr;
    std::unique_ptr<qmt_plan::CRosterList> m_rosterList;
    QRect m_separatorBand;
    QRect m_splitter;
    int m_selectedRow = -1;
    int m_selectedRowKind = 0;
    int m_selectedRowId = -1;
    std::set<qmt_data::IGroup*> m_selectedGroups;
    VerticalScroll m_scroll;
};
