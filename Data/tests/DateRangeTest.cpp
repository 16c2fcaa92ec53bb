#include "DateRange.h"

#include "DateInterval.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <vector>

using namespace qmt_data;
using days::DayRange;

namespace {

constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();

struct ClipCase
{
    std::uint32_t start, end, from, to;
    std::optional<DayRange> expected;
};

TEST(DateRange, ClipKeepsOpenEndsOnlyWhereBothAreOpen)
{
    const ClipCase cases[] = {
        {10, 20, 15, 0, DayRange{15, 20}},  // open query end: the item's end
        {10, 0, 15, 0, DayRange{15, 0}},    // both open: stays open
        {10, 0, 15, 30, DayRange{15, 30}},  // open item end: the query's end
        {10, 20, 0, 0, DayRange{10, 20}},   // no bounds
        {0, 20, 5, 30, DayRange{5, 20}},    // no start: the query's start
        {10, 20, 20, 30, DayRange{20, 20}}, // touching on one day
        {10, 20, 21, 30, std::nullopt},     // after the end
        {10, 20, 1, 9, std::nullopt},       // before the start
        {10, 20, 18, 12, std::nullopt},     // reversed query: nothing, never a reversed range
        {10, 0, 30, 12, std::nullopt},      {kMax, kMax, 0, 0, DayRange{kMax, kMax}},
    };
    for (const ClipCase& c : cases)
        EXPECT_EQ(days::Clip(c.start, c.end, c.from, c.to), c.expected) << "case " << (&c - cases);
}

TEST(DateRange, RunsContinueOnTheNextDayWithoutWrapping)
{
    EXPECT_TRUE(days::ContinuesRun(20, 21));
    EXPECT_TRUE(days::ContinuesRun(20, 5));
    EXPECT_FALSE(days::ContinuesRun(20, 22));
    EXPECT_TRUE(days::ContinuesRun(0, 99)); // open end reaches everything
    EXPECT_TRUE(days::ContinuesRun(20, 0)); // no start begins before anything
    EXPECT_TRUE(days::ContinuesRun(kMax, kMax));
    EXPECT_FALSE(days::ContinuesRun(kMax - 2, kMax)); // end + 1 would not wrap to 0 here either
}

struct WalkCase
{
    std::uint32_t from, to;
    std::uint32_t count;
};

TEST(DateRange, WalkableDaysAreBoundedAndNeverHuge)
{
    const WalkCase cases[] = {
        {2451545, 2451545, 1},
        {2451545, 2451575, 31},
        {2451545, 0, 0}, // open end
        {0, 2451545, 0}, // no start
        {1, 2451545, 0}, // the empty date as a start
        {2451545, 1, 0},
        {2451575, 2451545, 0},    // reversed
        {days::LastDay, kMax, 1}, // clamped to the last day a date can name
        {days::LastDay + 1, kMax, 0},
        {2, kMax, days::LastDay - 1},
    };
    for (const WalkCase& c : cases)
        EXPECT_EQ(days::WalkableDayCount(c.from, c.to), c.count) << "case " << (&c - cases);
    EXPECT_EQ(days::LastDay, DateToDayNumber(12, 31, 9999));
}

std::vector<DayRange> Merged(std::vector<DayRange> ranges)
{
    DateIntervals intervals;
    for (const DayRange& range : ranges)
        InsertInterval(intervals, DateInterval{false, range.start, range.end, nullptr});
    MergeIntervals(intervals);
    std::vector<DayRange> result;
    for (const DateInterval& interval : intervals)
        result.push_back({interval.start, interval.end});
    return result;
}

struct MergeCase
{
    std::vector<DayRange> input;
    std::vector<DayRange> expected;
};

TEST(DateRange, MergeJoinsOverlappingAndAdjacentDays)
{
    const MergeCase cases[] = {
        {{{10, 20}, {21, 30}}, {{10, 30}}},           // the next day continues the run
        {{{10, 20}, {22, 30}}, {{10, 20}, {22, 30}}}, // one free day keeps them apart
        {{{21, 30}, {10, 20}}, {{10, 30}}},           // order of insertion does not matter
        {{{10, 0}, {15, 20}, {40, 50}}, {{10, 0}}},   // an open end absorbs the rest
        {{{10, 40}, {15, 20}}, {{10, 40}}},           // contained
        {{{0, 5}, {6, 9}}, {{0, 9}}},                 // no start
        {{{10, 20}, {10, 20}}, {{10, 20}}},           // identical
        {{{10, 20}, {15, 0}}, {{10, 0}}},             // a later open end opens the run
        {{{5, kMax}, {kMax, kMax}}, {{5, kMax}}},     // the largest day does not wrap
        {{}, {}},
    };
    for (const MergeCase& c : cases)
        EXPECT_EQ(Merged(c.input), c.expected) << "case " << (&c - cases);
}

TEST(DateRange, FlaggedEntriesSortLastAndMergedRunsKeepTheFirstValue)
{
    int first = 0;
    int second = 0;
    DateIntervals intervals;
    InsertInterval(intervals, DateInterval{true, 1, 2, nullptr}); // sorts last despite its start
    InsertInterval(intervals, DateInterval{true, 50, 60, nullptr});
    InsertInterval(intervals, DateInterval{false, 30, 40, &second});
    InsertInterval(intervals, DateInterval{false, 10, 29, &first});
    EXPECT_FALSE(intervals.begin()->flag);
    EXPECT_TRUE(std::prev(intervals.end())->flag);
    MergeIntervals(intervals);
    ASSERT_EQ(intervals.size(), 2u); // the flagged 1..2 falls inside the run, 50..60 does not
    EXPECT_EQ(intervals.begin()->value, &first);
    EXPECT_EQ(intervals.begin()->end, 40u);
}

} // namespace
