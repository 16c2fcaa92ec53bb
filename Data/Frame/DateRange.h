#pragma once
// Day-number ranges: the one place where the module compares, clips and counts
// them. A range is a pair of day numbers, both ends inclusive; 0 leaves it open
// on that side (a start of 0 reaches back without limit, an end of 0 never
// ends). Day numbers are unsigned, so arithmetic on them could wrap around: an
// open end plus one, a start of 0 minus one, a reversed range's length. Nothing
// here wraps; every operation states what an open, reversed or missing end
// gives, and code that walks or allocates per day takes its bounds from
// WalkableDays.

#include "DayNumber.h"

#include <cstdint>
#include <optional>

namespace qmt_data::days {

// The last day a date text can name (9999-12-31). Loops over days never go
// beyond it, whatever a caller passes.
inline constexpr DayNumber LastDay = 5373484;

struct DayRange
{
    DayNumber start = 0;
    DayNumber end = 0;
    friend bool operator==(const DayRange&, const DayRange&) = default;
};

// True when the range [start, end] has a day in common with the query
// [from, to]: (end open or from <= end) and (to open or start <= to).
constexpr bool Overlaps(DayNumber start, DayNumber end, DayNumber from, DayNumber to)
{
    return (end == 0 || from <= end) && (to == 0 || start <= to);
}

// True when the date lies in [start, end].
constexpr bool Contains(DayNumber start, DayNumber end, DayNumber date)
{
    return (start == 0 || date >= start) && (end == 0 || date <= end);
}

// The later of two starts (0 is the earliest) and the earlier of two ends (0
// is the latest).
constexpr DayNumber LaterStart(DayNumber a, DayNumber b)
{
    return a > b ? a : b;
}
constexpr DayNumber EarlierEnd(DayNumber a, DayNumber b)
{
    if (a == 0)
        return b;
    if (b == 0)
        return a;
    return a < b ? a : b;
}

// The part of [start, end] that lies in [from, to]: the later start and the
// earlier end, an open end staying open only when both are open. Empty when the
// two have no day in common, also when the query itself is reversed (from
// after to), so that no reversed range ever comes out.
constexpr std::optional<DayRange> Clip(DayNumber start, DayNumber end, DayNumber from, DayNumber to)
{
    if (!Overlaps(start, end, from, to))
        return std::nullopt;
    const DayRange clipped{LaterStart(start, from), EarlierEnd(end, to)};
    if (clipped.end != 0 && clipped.start > clipped.end)
        return std::nullopt;
    return clipped;
}

// True when a range starting at `nextStart` overlaps a range ending at `end`
// or begins on the day after it, so that the two form one run. An open end (0)
// reaches everything; a next start of 0 begins before anything.
constexpr bool ContinuesRun(DayNumber end, DayNumber nextStart)
{
    if (end == 0 || nextStart == 0)
        return true;
    // nextStart - 1 cannot wrap: nextStart is at least 1 here.
    return nextStart - 1 <= end;
}

// The days of [from, to] that code may walk one by one or allocate for:
// empty when either end is missing (0, or 1, the empty date) or the range is
// reversed; the end clamped to LastDay.
constexpr std::optional<DayRange> WalkableDays(DayNumber from, DayNumber to)
{
    if (from <= 1 || to <= 1)
        return std::nullopt;
    const DayNumber last = to < LastDay ? to : LastDay;
    if (from > last)
        return std::nullopt;
    return DayRange{from, last};
}

// The number of days WalkableDays gives (0 when it gives none).
constexpr std::uint32_t WalkableDayCount(DayNumber from, DayNumber to)
{
    const std::optional<DayRange> range = WalkableDays(from, to);
    return range ? range->end - range->start + 1 : 0;
}

} // namespace qmt_data::days
