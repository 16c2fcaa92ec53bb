#pragma once
// ScheduleTopWnd.h: CScheduleTopWnd, the upper pane of the schedule window:
// the month selector in the top-left corner, the time bar along the top, the
// row header on the left and the schedule grid. It owns the rows (groups and
// employees as chosen for the views) and the current row, which it keeps by
// identity (group or employee id and the group an employee is listed under)
// so that the row survives rebuilds after data changes. It carries the
// vertical scroll bar that the row header and the grid follow, the splitter
// bar between them, and the Ctrl shortcuts for vertical scrolling.
//
// Right of the grid it shows the statistics column when
// "ScheduleTopWndShowStatisticsWindow" is on, behind a splitter bar of its
// own: dragging it sets the column's width, a double click fits the width to
// the column's three values; the width is stored under
// "ScheduleTopWndStatisticsWindowWidth".
//
// The window's object name is its window class name, "VM6ViewsScheduleTopWnd".

#include "DayNumber.h"
#include "PlanPaneHelpers.h"
#include "ScheduleGridHost.h"
#include "SelectionState.h"
#include "ViewServices.h"
#include "ViewWindows.h"
#include "qmt_drawing.h"

#include <QRect>
#include <QWidget>
#include <utility>
#include <memory>

class CNavigationBarWnd;
class CScheduleTopGridWnd;
class CScheduleStatisticsWnd;
class CScheduleTopRowHeaderWnd;
class CScheduleWnd;
class CTimeBarWnd;
class QScrollBar;
namespace qmt_plan {
class CMonthSelectorCtrl;
class CTextWnd;
} // namespace qmt_plan

class CScheduleTopWnd : public QWidget, public IScheduleGridHost
{
public:
    // Keeps the services it is handed for itself and its children.
    CScheduleTopWnd(CScheduleWnd& scheduleWnd, const ViewServices& services);
    ~CScheduleTopWnd() override;

    // Becomes a hidden child of the schedule window (id 100) with its
    // children, and adds the scrolling shortcuts unless
    // "ScheduleTopWndIgnoreShortcuts" is on. The bars may be null.
    bool Create(CNavigationBarWnd* navigationBar, qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar);
    void LoadSettings();
    // Rebuilds the rows from the selected groups; with keepCurrent the row of
    // the remembered identity becomes current again (none when it is gone).
    void RebuildRows(bool keepCurrent);
    // Makes the row current (none for an index outside the list) and, when
    // asked, scrolls it into view; repaints and refreshes the hover texts.
    void SelectRow(int index, bool scrollIntoView);
    void ClearCurrentRow();
    void RecalcLayout();
    void RefreshHover();
    // Vertical position 0, without repainting.
    void ResetScroll();
    // A vertical scroll request; true when the position changed.
    bool OnVScroll(int code, int trackPosition = 0);

    // IScheduleGridHost
    int FirstVisibleLine() const override;
    int CurrentRow() const override { return m_currentRow; }
    DayNumber GetFirstVisibleDate() const override;
    void SetFirstVisibleDate(DayNumber date, bool repaint) override;

    // The row that owns a grid line, -1 past the last row; and the first
    // grid line of a row.
    int RowOfLine(int line) const;
    int LineOfRow(int row) const;
    int LinesOfRow(int row) const;
    int RowHeight() const;

    qmt_toolkit::CSelectionState* GetRowList() const { return m_rowList.get(); }
    qmt_plan::CMonthSelectorCtrl* GetMonthSelector() const { return m_monthSelector; }
    CTimeBarWnd* GetTimeBar() const { return m_timeBar; }
    CScheduleTopRowHeaderWnd* GetRowHeader() const { return m_rowHeader; }
    CScheduleTopGridWnd* GetGrid() const { return m_grid; }
    CScheduleStatisticsWnd* GetStatisticsWnd() const { return m_statistics; }
    QScrollBar* GetVerticalScrollBar() const { return m_scroll.bar; }
    int GetScrollPosition() const { return m_scroll.position; }
    int GetScrollMaximum() const { return m_scroll.maximum; }
    // The client area: the window less the vertical scroll bar while shown.
    QRect ClientRect() const;
    QRect RowHeaderSplitterRect() const { return m_rowHeaderSplitter; }
    // Between the grid and the statistics column; empty while the column is
    // hidden.
    QRect StatisticsSplitterRect() const { return m_statisticsSplitter; }
    QRect SeparatorBand() const { return m_separatorBand; }
    mxt::CLineTracker& GetStatisticsTracker() { return m_statisticsTracker; }
    // Drags the statistics splitter from a screen point; the new width is
    // stored when the drag ends with a position.
    void TrackStatisticsSplitter(const QPoint& screenPoint);

    int m_linesPerGroupRow = 1;
    int m_linesPerEmployeeRow = 1;
    bool m_showMonthSelector = true;
    bool m_showStatisticsColumn = false;
    // The planner's width of the statistics column (the splitter stores it);
    // without one the column is as wide as its three values (see
    // StatisticsWidth).
    int m_statisticsWidth = 150;
    bool m_statisticsWidthStored = false;
    int m_minStatisticsWidth = 20;
    int m_timeBarSeparatorWidth = 2;
    qmt_draw::COLORREF m_backgroundColor = 0;
    qmt_draw::COLORREF m_timeBarBackgroundColor = 0;
    bool m_reverseWheel = false;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetDefaults();
    // The month selector's choice: the first of that month in the year shown.
    void OnMonthSelected(int month);
    void UpdateScrollRange();
    // The right edge of the grid and the statistics column's width (0 when
    // not shown) in a client rectangle: the column takes its width and its
    // splitter bar from the right; when they leave no room for the grid, it
    // starts right of the splitter bar that follows the row headers' one.
    std::pair<int, int> StatisticsColumnSpan(const QRect& client) const;
    // The width the statistics column takes: the stored one, else the width
    // of its three values (at least the minimum), so that none of them is
    // cut before the planner chose a width.
    int StatisticsWidth() const;
    // Moves to the position (kept within the range); true when it changed.
    bool ScrollTo(int position, bool repaint);
    int TimeBarHeight() const;
    void ForgetCurrentRow();
    // Stores a new statistics width (at least the minimum), then lays out,
    // repaints and refreshes the hover texts.
    void SetStatisticsWidth(int width);

    CScheduleWnd& m_scheduleWnd;
    const ViewServices m_services;
    CNavigationBarWnd* m_navigationBar = nullptr;
    qmt_plan::CMonthSelectorCtrl* m_monthSelector = nullptr;
    CTimeBarWnd* m_timeBar = nullptr;
    CScheduleTopRowHeaderWnd* m_rowHeader = nullptr;
    CScheduleTopGridWnd* m_grid = nullptr;
    CScheduleStatisticsWnd* m_statistics = nullptr;
    std::unique_ptr<qmt_toolkit::CSelectionState> m_rowList;
    QRect m_separatorBand;
    QRect m_rowHeaderSplitter;
    QRect m_statisticsSplitter;
    mxt::CLineTracker m_statisticsTracker;
    CSplitterLineOverlay* m_statisticsOverlay = nullptr;
    int m_currentRow = -1;
    bool m_currentIsGroup = false;
    int m_currentId = -1;
    int m_currentGroupId = -1;
    VerticalScroll m_scroll;
};
