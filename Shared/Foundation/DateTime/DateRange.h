#pragma once
// Day-number ranges: the one place where the program compares, clips and
// counts them. A range is a pair of day numbers, both ends inclusive; 0 leaves
// it open on that side (a start of 0 reaches back without limit, an end of 0
// never ends). Day numbers are unsigned, so arithmetic on them could wrap
// around: an open end plus one, a start of 0 minus one, a reversed range's
// length. Nothing here wraps; every operation states what an open, reversed or
// missing end gives, and code that walks or allocates per day takes its bounds
// from WalkableDays. An entry that makes or changes items day by day over a
// range the planner chose takes its bound from CheckEntryRange.

#include "DayNumber.h"

#include <cstdint>
#include <optional>

namespace qmt_date_time::days {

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

// The longest range of days one entry may fill day by day (an absence, a
// shift, a note or a special requirement a day): ten years, leap days
// included. A planner enters a season, a long leave or a requirement for
// months, at the most a few years; a slip of the year (2205 or 3000 for
// 2025) would otherwise make a hundred thousand items or millions, which
// every user of the schedule then loads. Reports cut their free ranges at
// three years; an entry is refused rather than cut, so its bound lies well
// beyond any range a planner means.
inline constexpr std::uint32_t MaximumEntryDays = 10 * 365 + 3;

// The most cells (rows times days) one entry may fill: a staff of 500 over
// two and a half years, or 1,000 over a year and a quarter. Every cell can
// become an item of the change document (some 150 bytes of its text), so the
// bound keeps a document near 75 MB, under a third of what the service takes
// in one request; a planner who means more enters it in parts.
inline constexpr std::uint64_t MaximumEntryCells = 500000;

// The days from a to b, both included, in either order. An end that is no
// date (0 or 1) counts as the day number it is, so that a range from no date
// is far too long for an entry rather than empty.
constexpr std::uint64_t DaysSpanned(DayNumber a, DayNumber b)
{
    return std::uint64_t(a < b ? b - a : a - b) + 1;
}

enum class EntryRange
{
    Within,       // the entry may go on
    TooManyDays,  // more than MaximumEntryDays
    TooManyCells, // rows times days more than MaximumEntryCells
};

// Whether an entry over the days from first to last (either order) for
// `rows` rows (employees; 1 for a group's requirement) stays within the
// bounds above. Checked before anything of the entry is built.
constexpr EntryRange CheckEntryRange(DayNumber first, DayNumber last, std::uint64_t rows = 1)
{
    const std::uint64_t days = DaysSpanned(first, last);
    if (days > MaximumEntryDays)
        return EntryRange::TooManyDays;
    if (days * rows > MaximumEntryCells)
        return EntryRange::TooManyCells;
    return EntryRange::Within;
}

} // namespace qmt_date_time::days

// The data module, where these began, names them qmt_data::days.
namespace qmt_data {
namespace days = qmt_date_time::days;
}
