#pragma once
// ScheduleBottomUtilizationWnd.h: CScheduleBottomUtilizationWnd, the
// utilisation pane under the schedule's navigation bar. It owns the
// utilisation list (one row per group and counted shift types or leave
// types), the current row, which it keeps by identity (kind, group id and
// type ids) so that the row is found again after the list was rebuilt, the
// vertical scroll bar that its row header and grid follow, and the splitter
// bar between them, whose drag it hands to the schedule window. Ctrl+Shift
// with Up, Down, Page Up, Page Down, Home and End scrolls it.
//
// The window's object name is its window class name,
// "VM6ViewsScheduleBottomUtilizationWnd".

#include "PlanPaneHelpers.h"
#include "StaffUtilizationList.h"
#include "ViewServices.h"

#include <QRect>
#include <QWidget>

class CScheduleBottomUtilizationGridWnd;
class CScheduleBottomUtilizationRowHeaderWnd;
class CScheduleWnd;
namespace qmt_plan {
class CTextWnd;
}

class CScheduleBottomUtilizationWnd : public QWidget
{
public:
    CScheduleBottomUtilizationWnd(CScheduleWnd& scheduleWnd, const ViewServices& services);
    ~CScheduleBottomUtilizationWnd() override;

    // Becomes a hidden child of the schedule window (id 102) with its row
    // header and grid, and adds the scrolling shortcuts unless
    // "ScheduleBottomUtilizationWndIgnoreShortcuts" is on. The info bar may
    // be null.
    bool Create(qmt_plan::CTextWnd* infoBar);
    void LoadSettings();
    // Rebuilds the rows from the schedule window's selected groups (through
    // the active filter while "ViewFilterActive" is on); with keepCurrent the
    // row of the remembered identity becomes current again (none when gone).
    void RebuildRows(bool keepCurrent);
    // Makes the row current and remembers its identity; -1 or an index
    // outside the list clears it. Repaints and refreshes the hover texts.
    void SetCurrentRow(int index);
    int CurrentRow() const { return m_currentRow; }
    void RecalcLayout();
    void RefreshHover();
    int FirstVisibleLine() const;
    // Vertical position 0, without repainting.
    void ResetScroll();
    // A vertical scroll request; true when the position changed.
    bool OnVScroll(int code, int trackPosition = 0);

    // Grid lines of all rows: a shift-type row takes two while requirements
    // are shown.
    int LineCount() const;
    int RowHeight() const;
    // The pane less its vertical scroll bar while shown.
    QRect ClientRect() const;
    QRect SplitterRect() const { return m_splitter; }
    int GetScrollPosition() const { return m_scroll.position; }
    int GetScrollMaximum() const { return m_scroll.maximum; }

    qmt_plan::CStaffUtilizationList& GetList() { return m_list; }
    CScheduleBottomUtilizationRowHeaderWnd* GetRowHeader() const { return m_rowHeader; }
    CScheduleBottomUtilizationGridWnd* GetGrid() const { return m_grid; }

    // The identity of the current row: group id -1 and no ids without one.
    qmt_plan::CStaffUtilizationList::Key m_currentKey;
    bool m_filterActive = false;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void UpdateScrollRange();

    CScheduleWnd& m_scheduleWnd;
    const ViewServices m_services;
    qmt_plan::CStaffUtilizationList m_list;
    CScheduleBottomUtilizationRowHeaderWnd* m_rowHeader = nullptr;
    CScheduleBottomUtilizationGridWnd* m_grid = nullptr;
    QRect m_splitter;
    int m_currentRow = -1;
    VerticalScroll m_scroll;
};
