/*
 * Keeps the two sides of a period consistent while a dialog edits them, and orders and compares
 * finished periods. A model starts from ForNewItem or ForItem and changes through SetDate and
 * ApplyCalendarPick. HasOverlappingPeriods depends on the order PeriodLess defines.
 */
#include "DateRangeEdit.h"

#include <algorithm>

namespace qmt_staff {

DateRangeEdit DateRangeEdit::ForNewItem(DayNumber today)
{
    DateRangeEdit edit;
    edit.dated[Start] = true;
    edit.dated[End] = false;
    edit.date[Start] = edit.date[End] = today;
    return edit;
}

DateRangeEdit DateRangeEdit::ForItem(DayNumber start, DayNumber end, DayNumber today)
{
    DateRangeEdit edit;
    edit.dated[Start] = start != 0;
    edit.dated[End] = end != 0;
    edit.date[Start] = start != 0 ? start : end != 0 ? end : today;
    edit.date[End] = end != 0 ? end : start != 0 ? start : today;
    return edit;
}

void DateRangeEdit::SetDate(int side, DayNumber value)
{
    const int other = side == Start ? End : Start;
    date[side] = value;
    // An unset date on either side must not drag the other one along.
    if (value <= EmptyDayNumber || date[other] <= EmptyDayNumber)
        return;
    if ((side == Start && value > date[End]) || (side == End && value < date[Start]))
        date[other] = value;
}

void DateRangeEdit::ApplyCalendarPick(int side, const qmt_controls::CalendarPick& pick)
{
    if (pick.kind == qmt_controls::PickDay) {
        SetDate(side, pick.picked);
        return;
    }
    // Both dates are replaced together, so the linking in SetDate is not needed.
    date[Start] = pick.first;
    date[End] = pick.last;
    dated[Start] = dated[End] = true;
}

bool PeriodLess(const Period& a, const Period& b)
{
    if (a.start != b.start)
        return a.start < b.start;
    if (a.end == b.end)
        return false;
    // The ends differ here, so at most one is open, and a comes first exactly when that one is b.
    if (a.end == 0 || b.end == 0)
        return b.end == 0;
    return a.end < b.end;
}

bool HasOverlappingPeriods(std::vector<Period> periods)
{
    std::stable_sort(periods.begin(), periods.end(), PeriodLess);
    for (std::size_t i = 1; i < periods.size(); ++i) {
        const Period& before = periods[i - 1];
        const Period& next = periods[i];
        // Neighbours suffice: a period reaching a later one also reaches the next, which starts no
        // later.
        if (next.start == 0 || before.end == 0 || before.end >= next.start)
            return true;
    }
    return false;
}

} // namespace qmt_staff
