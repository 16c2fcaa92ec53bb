#pragma once
// DateRangeEdit.h: the model of the dialogs that edit a period of a child
// item (an employment period, a membership, a leave ban, ...): a start and
// an end, each either dated or open ("no start", "open end"), shown as two
// linked date edits with a calendar button each. Without Qt; the dialogs
// exchange their radio buttons and date edits with it.
//
// Items store a period as day numbers with 0 for an open side; the model
// keeps the dates of an open side (the edit still shows one) so that
// switching a side back to dated restores it.

#include <CalendarDlg.h>
#include <DayNumber.h>
#include <vector>

namespace qmt_staff {

struct DateRangeEdit
{
    bool dated[2] = {true, false}; // start, end
    DayNumber date[2] = {EmptyDayNumber, EmptyDayNumber};

    static constexpr int Start = 0;
    static constexpr int End = 1;

    // The dialog's start for a new item: dated from today, open end.
    static DateRangeEdit ForNewItem(DayNumber today);
    // The dialog's start for an item from start to end (0 open on that
    // side): each side dated exactly when the item has that date; an edit
    // whose side is open shows the other side's date, or today when the
    // item is open on both sides.
    static DateRangeEdit ForItem(DayNumber start, DayNumber end, DayNumber today);

    // The item's start and end: the date of a dated side, 0 for an open one.
    DayNumber ItemStart() const { return dated[Start] ? date[Start] : 0; }
    DayNumber ItemEnd() const { return dated[End] ? date[End] : 0; }

    // Puts a date into one edit; like the linked edits, a start after the
    // end moves the end along, an end before the start moves the start.
    void SetDate(int side, DayNumber value);

    // What a calendar picked on one side's button: a single day goes into
    // that side's edit; a week, month or year sets the start to its first
    // and the end to its last day, and makes both sides dated, so that the
    // written partner counts.
    void ApplyCalendarPick(int side, const qmt_controls::CalendarPick& pick);
};

// A period of an item, 0 open on that side.
struct Period
{
    DayNumber start = 0;
    DayNumber end = 0;
};

// The order of periods in the lists and in the overlap test: by start (no
// start first), then by end (an open end last).
bool PeriodLess(const Period& a, const Period& b);

// Whether any two of the periods share a day: in the order above, a period
// overlaps the next one when that has no start, when it has an open end, or
// when it ends on or after the next one's start (ending on the day the next
// one starts counts). Fewer than two periods never overlap.
bool HasOverlappingPeriods(std::vector<Period> periods);

} // namespace qmt_staff
