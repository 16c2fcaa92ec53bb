#pragma once
// Interval lists: ordered sets of day ranges that restrict per-employee
// computations to employment and membership. Every entry the module makes has
// the flag clear; flagged entries sort after all others and are equivalent
// among themselves.

#include "DayNumber.h"

#include <cstdint>
#include <set>

namespace qmt_data {

struct DateInterval
{
    bool flag = false;
    DayNumber start = 0;         // 0: no start
    DayNumber end = 0;           // inclusive; 0: open
    const void* value = nullptr; // carried along unchanged (a working-time model, say)
};

// Entries without the flag first, by start, then by end with an open end after
// every real end. Equal entries keep their insertion order in the multiset.
struct DateIntervalLess
{
    bool operator()(const DateInterval& a, const DateInterval& b) const;
};

using DateIntervals = std::multiset<DateInterval, DateIntervalLess>;

// Inserts the entry at its place, after equal entries; nothing is merged.
void InsertInterval(DateIntervals& intervals, const DateInterval& interval);

// Merges overlapping entries and entries that begin on the day after the one
// before them ends, in place. An open end absorbs every later entry. A merged
// entry keeps the value of the first entry of its run.
void MergeIntervals(DateIntervals& intervals);

} // namespace qmt_data
