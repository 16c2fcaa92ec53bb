#pragma once
// ScheduleTopGridWnd.h: CScheduleTopGridWnd, the day grid of the schedule
// view: one column per day from the first visible date, one line per line of
// the top pane's rows, drawn by the schedule grid base. What lies under the
// mouse goes to the view's info and notes bars; a selection of days in one
// row hands the row and the days to the data input when it ends.
//
// The window's object name is its window class name,
// "VM6ViewsScheduleTopGridWnd".
//
// A selection begins with a button press on a group line, or on an actual
// plan, target plan or notes line of an employee on a day of employment. A
// left-button drag follows the mouse along that row only (outside the window
// the schedule window scrolls one day per tick); when it ends, the selected
// days go to the data input: the notes line's input, the pick of the cells'
// entry with Ctrl held, else the dialog bar's current entry. A right button
// (or "ShowContextMenuAlwaysAfterSelection") opens the cell menu of the row
// instead: the notes line's, a group's or an employee's.

#include "ScheduleGridHost.h"
#include "ScheduleTopGridBase.h"
#include "ViewServices.h"

#include <QPoint>
#include <QRect>
#include <QWidget>
#include <memory>
#include <string>
#include <utility>

class DialogBarComboController;
namespace qmt_plan {
class CInfoBarTextFormatter;
class CTextWnd;
class SelectionTracker;
} // namespace qmt_plan

class CScheduleTopGridWnd : public QWidget, public qmt_plan::CScheduleTopGridBase
{
public:
    // The rows are the top pane's row list (not owned); the bars may be null.
    // Selections go to the data input of the services, with the entry of
    // their dialog bar.
    CScheduleTopGridWnd(IScheduleGridHost& host, qmt_toolkit::CSelectionState* rows,
                        qmt_plan::CTextWnd* infoBar, qmt_plan::CTextWnd* notesBar,
                        const ViewServices& services);
    ~CScheduleTopGridWnd() override;

    // Becomes a hidden child of the top pane (id 103); the pane places it.
    bool Create(QWidget* topPane);
    void LoadSettings();
    // The fonts of the settings at this window's resolution; afterwards
    // m_fontRowHeight holds the row height the grid wants.
    void UpdateFonts();
    // The row height the schedule window settled on, handed to the drawer.
    void SetRowHeight(int height);
    void SetDayWidth(int width);
    void SetFirstVisibleDate(DayNumber date);
    DayNumber GetFirstVisibleDate() const { return m_firstVisibleDate; }

    // Redoes the hover text when the cursor lies inside the grid.
    void RefreshHover();
    // Drops the selection without repainting.
    void ClearSelection();

    qmt_filters::IFilter* GetActiveFilter() override;

    // The day and the grid line under a client point: x is clamped into the
    // client; the line is -1 while there is no row height.
    std::pair<DayNumber, int> CellFromPoint(const QPoint& point) const;
    // Starts a selection on the cell under the point when it may be
    // selected (see above); false leaves everything as it was.
    bool BeginSelection(const QPoint& point);
    // Ends the selection: with `accepted` the selected days go to the data
    // input (or, with `contextMenu`, to the cell menus); the selection is
    // dropped afterwards in any case.
    void EndSelection(bool accepted, bool contextMenu);
    // The info and notes bar texts for a client point (mouse moves).
    void UpdateHoverText(const QPoint& point);
    // The info text of the selection: the kept text once the drag ended,
    // while dragging the row's name and days (for an employee narrowed to
    // the employment within them); empty without a selection.
    std::u16string GetSelectionText() const;
    // The client rectangle the selection covers, with its borders.
    QRect GetSelectionRect() const;
    bool HasSelection() const { return m_selectionPresent; }
    bool IsSelecting() const { return m_selecting; }
    DayNumber GetSelectionStartDay() const { return m_selectionStartDay; }
    DayNumber GetSelectionEndDay() const { return m_selectionEndDay; }
    int GetSelectionRow() const { return m_selectionStartRow; }
    qmt_plan::SelectionTracker* GetTracker() const { return m_tracker.get(); }

    // Drawing-base answers.
    bool IsCellSelected(DayNumber date, int row) override;
    bool IsRowHighlighted(int row) override;
    std::pair<DayNumber, DayNumber> GetCellDateRange(DayNumber date, int line, bool groupRow) override;

    // The settings this window read besides the base's.
    bool m_filterActive = false;
    int m_lookBackDays = 20;
    int m_lookAheadDays = 30;
    int m_selectionScrollDelay = 150;
    bool m_contextMenuAfterSelection = false;

    // Draws the window's client area (the paint event draws through it).
    void Paint(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client, const qmt_draw::RECT& clip);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

    IScheduleGridHost& m_host;
    qmt_plan::CTextWnd* m_infoBar = nullptr;
    qmt_plan::CTextWnd* m_notesBar = nullptr;
    DayNumber m_firstVisibleDate = 0;

private:
    void SetSelectionDefaults();
    // The tracker's move to a client point: the day under it ends the
    // selection; its scroll request moves the first visible date a day.
    void TrackerMove(QPoint point);
    void TrackerScroll(unsigned flags, const QPoint& point);
    void StartDrag();
    // Hands the ended selection to the data input.
    void RouteSelection(bool contextMenu);
    void SetBarTexts(const std::u16string& info, const std::u16string& notes);
    double DayWidth() const;

    std::unique_ptr<qmt_plan::CInfoBarTextFormatter> m_formatter;
    std::unique_ptr<qmt_plan::SelectionTracker> m_tracker;
    DataEntryHost m_entryHost;
    ViewHost m_viewHost;
    bool m_mouseTracked = false;
    bool m_selectionPresent = false;
    bool m_selecting = false;
    DayNumber m_selectionStartDay = 0;
    DayNumber m_selectionEndDay = 0;
    int m_selectionStartRow = -1;
    int m_selectionEndRow = -1;
    std::u16string m_keptSelectionText;
    // The keyboard state of the last mouse event of a drag.
    Qt::KeyboardModifiers m_dragModifiers;
};
