/*
 * Orders day intervals and merges them in one pass that relies on that order: each entry either
 * extends the current run or starts the next.
 */
#include "DateInterval.h"

#include "DateRange.h"

#include <vector>

namespace qmt_data {
namespace {

// Ends compare with 0 (open) after every real end.
bool EndBefore(DayNumber a, DayNumber b)
{
    if (a == b)
        return false;
    if (a == 0)
        return false;
    if (b == 0)
        return true;
    return a < b;
}

} // namespace

bool DateIntervalLess::operator()(const DateInterval& a, const DateInterval& b) const
{
    // Dates are ignored once either entry is flagged, so two flagged entries compare as
    // equivalent.
    if (a.flag || b.flag)
        return !a.flag && b.flag;
    if (a.start != b.start)
        return a.start < b.start;
    return EndBefore(a.end, b.end);
}

void InsertInterval(DateIntervals& intervals, const DateInterval& interval)
{
    intervals.insert(interval); // a multiset inserts after equal entries
}

void MergeIntervals(DateIntervals& intervals)
{
    if (intervals.size() < 2)
        return;
    std::vector<DateInterval> merged;
    auto next = intervals.begin();
    DateInterval current = *next++;
    for (; next != intervals.end(); ++next) {
        if (current.end == 0)
            break; // reaches to the end of time: absorbs the rest
        if (days::ContinuesRun(current.end, next->start)) {
            // An entry inside the run is dropped with its value: after 1 to 10, 3 to 5 changes
            // nothing, while 8 to 14 moves the end to 14.
            if (next->end == 0 || next->end > current.end) {
                current.end = next->end;
                current.flag = false;
            }
        } else {
            merged.push_back(current);
            current = *next;
        }
    }
    merged.push_back(current);
    // Set elements are const, so the merged copies replace them.
    intervals.clear();
    for (const DateInterval& interval : merged)
        intervals.insert(intervals.end(), interval);
}

} // namespace qmt_data
