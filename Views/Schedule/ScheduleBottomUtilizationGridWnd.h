#pragma once
// ScheduleBottomUtilizationGridWnd.h: CScheduleBottomUtilizationGridWnd, the
// day grid of the utilisation pane under the schedule: per utilisation row
// and day the counts of the row's group (and on a shift-type row, with the
// requirement line shown, the requirement above them), drawn by the
// utilisation grid base. A range of days selected on a shift-type row that
// counts exactly one shift type opens the special shift requirement dialog for
// that group, shift type and range, or, with the right button (or every time
// with "ShowContextMenuAlwaysAfterSelection"), the utilisation cell menu. The
// counts and the requirement under the mouse go to the info bar.
//
// The utilisation pane places it and answers the first visible line and the
// current row.
//
// The window's object name is its window class name,
// "VM6ViewsScheduleBottomUtilizationGridWnd".

#include "DataEntryHost.h"
#include "DayNumber.h"
#include "UtilizationGridBase.h"

#include <QWidget>
#include <functional>
#include <memory>

namespace qmt_plan {
class CInfoBarTextFormatter;
class CTextWnd;
class SelectionTracker;
} // namespace qmt_plan

class CScheduleBottomUtilizationGridWnd : public QWidget, public qmt_plan::CScheduleBottomUtilizationGridBase
{
public:
    // The list is the pane's (not owned); the host is what the dialog sends
    // its changes through and hands the send's result to. The dialog's end
    // code goes nowhere else: the host reacts once.
    CScheduleBottomUtilizationGridWnd(qmt_plan::CStaffUtilizationList& list, const DataEntryHost& host,
                                      QWidget* parent);
    ~CScheduleBottomUtilizationGridWnd() override;

    // The grid base's settings, then the utilisation grid's own keys.
    void LoadSettings();
    void UpdateFonts();
    void SetRowHeight(int height) { m_rowHeight = height; }
    void SetDayWidth(int width) { m_columns.width = width; }
    void SetFirstVisibleDate(DayNumber date) { m_firstVisibleDate = date; }
    // May be null: no hover texts.
    void SetInfoBar(qmt_plan::CTextWnd* infoBar) { m_infoBar = infoBar; }
    DayNumber GetFirstVisibleDate() const { return m_firstVisibleDate; }

    // The day under a client x (clamped to the client) and the line under a
    // client y, counted from the first visible line.
    DayNumber DayAt(int x) const;
    int LineAt(int y) const;
    // Starts a selection on the row of the line when it is a shift-type row
    // counting one shift type; false (nothing selected) otherwise.
    bool BeginSelection(DayNumber day, int line);
    void MoveSelection(DayNumber day);
    // Ends the selection; accepted, it opens the utilisation cell menu (with
    // contextMenu) or the special shift requirement dialog for the row's
    // shift type and group over the selected days. The selection is cleared
    // in every case.
    void EndSelection(bool accepted, bool contextMenu);
    void ClearSelection();
    // The info-bar text of a client point: the selection while one is
    // present, else the counts of the cell or the date below the rows.
    std::u16string HoverText(const QPoint& point) const;
    void RefreshHover();

    bool IsCellSelected(DayNumber date, int line) override;
    bool IsRowHighlighted(int line) override;
    std::pair<DayNumber, DayNumber> GetCellDateRange(DayNumber date, int item) override;

    // What the owner answers: the first visible line and the current row (-1
    // none).
    std::function<int()> firstVisibleLine = [] { return 0; };
    std::function<int()> currentRow = [] { return -1; };
    // Moves the schedule window's first visible date (with repaint), which
    // hands it back to this grid; a drag past the grid's left or right edge
    // steps it a day per scroll tick. Empty: the days do not move.
    std::function<void(DayNumber date)> moveFirstVisibleDate;
    // Opens the dialog; the special shift requirement dialog unless tests
    // put their own here.
    std::function<int(const DataEntryHost&, qmt_data::IShiftType*, qmt_data::IGroup*, DayNumber, DayNumber)>
        openDialog;
    // Shows the cell menu (shift type id, group id, days) and answers the end
    // code of what it opened, -1 for nothing; the utilisation cell menu,
    // which opens the dialog through openDialog, unless tests put their own
    // here.
    std::function<int(std::int32_t shiftTypeId, std::int32_t groupId, DayNumber from, DayNumber to)> openMenu;

    bool m_selectionPresent = false;
    bool m_selecting = false;
    DayNumber m_selectionStartDay = 0;
    DayNumber m_selectionEndDay = 0;
    int m_selectionStartRow = -1;
    int m_selectionEndRow = -1;
    int m_lookBackDays = 20;
    int m_lookAheadDays = 30;
    bool m_contextMenuAlways = false;
    std::u16string m_keptSelectionText;
    int m_selectionScrollDelay = 150;

    // The drag of a left-button selection.
    qmt_plan::SelectionTracker* GetTracker() const { return m_tracker.get(); }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void ShowHoverText(const QPoint& point);
    void StartDrag();
    // The tracker's scroll request: the first visible date a day back or
    // forward, then the end day follows the point.
    void TrackerScroll(unsigned flags, const QPoint& point);

    DataEntryHost m_host;
    qmt_plan::CTextWnd* m_infoBar = nullptr;
    std::unique_ptr<qmt_plan::CInfoBarTextFormatter> m_formatter;
    DayNumber m_firstVisibleDate;
    Qt::MouseButton m_selectionButton = Qt::NoButton;
    std::unique_ptr<qmt_plan::SelectionTracker> m_tracker;
};
