// The period edit of the staff dialogs: the start it takes from an item,
// the item's dates it gives back, the linked edits and the calendar pick.

#include "DateRangeEdit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

using namespace qmt_staff;
using qmt_controls::CalendarPick;

namespace {

// Checks the value type behind a period edit, which keeps a date and a dated flag for both sides,
// and the helpers that order periods and find overlaps. An item's day number 0 means an open side:
// loading it clears the flag but still fills in a date to show, and reading the item back turns
// the cleared flag into 0 again. Changing one side or picking a period in the calendar may change
// the other side too. This fixed day stands in for today, so the results do not depend on the
// clock.
constexpr DayNumber kToday = 2461000;

TEST(DateRangeEdit, ItemsOpenOnEitherSideFillBothEdits)
{
    struct Case
    {
        const char* name;
        DayNumber start, end;
        bool startDated, endDated;
        DayNumber startDate, endDate;
    };
    // An undated side shows the date of the other side, and today is used when both are missing:
    // 100 with an open end shows 100 twice.
    const Case cases[] = {
        {"open on both sides", 0, 0, false, false, kToday, kToday},
        {"both dates", 100, 200, true, true, 100, 200},
        {"open end repeats the start", 100, 0, true, false, 100, 100},
        {"only an end shows it twice", 0, 200, false, true, 200, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DateRangeEdit edit = DateRangeEdit::ForItem(c.start, c.end, kToday);
        EXPECT_EQ(std::tuple(edit.dated[0], edit.dated[1], edit.date[0], edit.date[1]),
                  std::tuple(c.startDated, c.endDated, c.startDate, c.endDate));
        // The filled-in date must not leak into the item: for 100 and 0 the edit holds 100 on both
        // sides, yet ItemEnd gives 0.
        EXPECT_EQ(std::tuple(edit.ItemStart(), edit.ItemEnd()), std::tuple(c.start, c.end)) << "round trip";
    }
}

TEST(DateRangeEdit, LinkedDatesNeverMakeTheEndPrecedeTheStart)
{
    DateRangeEdit edit = DateRangeEdit::ForItem(100, 200, kToday);
    // The side just set wins and pulls the other one along. Start 250 lifts the end from 200 to
    // 250, end 90 lowers the start to 90, and end 95 leaves the start alone because the order
    // already holds.
    edit.SetDate(DateRangeEdit::Start, 250);
    EXPECT_EQ(std::tuple(edit.date[0], edit.date[1]), std::tuple(250u, 250u));
    edit.SetDate(DateRangeEdit::End, 90);
    EXPECT_EQ(std::tuple(edit.date[0], edit.date[1]), std::tuple(90u, 90u));
    edit.SetDate(DateRangeEdit::End, 95);
    EXPECT_EQ(std::tuple(edit.date[0], edit.date[1]), std::tuple(90u, 95u));
}

TEST(DateRangeEdit, CalendarPickOfAPeriodDatesBothSides)
{
    struct Case
    {
        const char* name;
        int side;
        CalendarPick pick;
        bool startDated, endDated;
        DayNumber start, end;
    };
    const Case cases[] = {
        {"a day in the start changes the start only",
         DateRangeEdit::Start,
         {qmt_controls::PickDay, kToday - 3, 0, 0},
         true,
         false,
         kToday - 3,
         kToday},
        {"a month in the start dates the end",
         DateRangeEdit::Start,
         {qmt_controls::PickMonth, kToday, kToday - 10, kToday + 20},
         true,
         true,
         kToday - 10,
         kToday + 20},
        {"a week in the end dates the start",
         DateRangeEdit::End,
         {qmt_controls::PickWeek, kToday, kToday - 2, kToday + 4},
         true,
         true,
         kToday - 2,
         kToday + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new item has its start dated today and its end open, so an end that becomes dated here
        // comes from the pick.
        DateRangeEdit edit = DateRangeEdit::ForNewItem(kToday);
        edit.ApplyCalendarPick(c.side, c.pick);
        EXPECT_EQ(std::tuple(edit.dated[0], edit.dated[1], edit.date[0], edit.date[1]),
                  std::tuple(c.startDated, c.endDated, c.start, c.end));
    }
    // From the end, a picked year with an undated start.
    DateRangeEdit edit = DateRangeEdit::ForItem(0, 500, kToday);
    // The item gets the first and last day of the picked period, 300 and 664; the clicked day 400
    // is not used.
    edit.ApplyCalendarPick(DateRangeEdit::End, {qmt_controls::PickYear, 400, 300, 664});
    EXPECT_EQ(std::tuple(edit.ItemStart(), edit.ItemEnd()), std::tuple(300u, 664u));
}

TEST(DateRangeEdit, ANewItemStartsTodayWithAnOpenEnd)
{
    const DateRangeEdit edit = DateRangeEdit::ForNewItem(kToday);
    EXPECT_EQ(std::tuple(edit.ItemStart(), edit.ItemEnd()), std::tuple(kToday, 0u));
}

DayNumber RangeDay(std::uint32_t y, std::uint32_t m, std::uint32_t d)
{
    return DateToDayNumber(m, d, y);
}

TEST(DateRangeEdit, OverlappingPeriods)
{
    struct Case
    {
        const char* name;
        std::vector<Period> periods;
        bool overlap;
    };
    // Both end days count as part of a period, so sharing 31 March is an overlap while ending on
    // 30 March is not. The periods may come unsorted, and a single period cannot overlap, even
    // when open on both sides.
    const Case cases[] = {
        {"sharing the 31 March", {{RangeDay(2026, 3, 31), RangeDay(2026, 6, 30)}, {RangeDay(2026, 1, 1), RangeDay(2026, 3, 31)}}, true},
        {"ending the day before", {{RangeDay(2026, 1, 1), RangeDay(2026, 3, 30)}, {RangeDay(2026, 3, 31), RangeDay(2026, 6, 30)}}, false},
        {"an open end before a later one", {{RangeDay(2026, 1, 1), 0}, {RangeDay(2027, 1, 1), RangeDay(2027, 2, 1)}}, true},
        {"no start, ending before the next", {{RangeDay(2026, 1, 1), RangeDay(2026, 2, 1)}, {0, RangeDay(2025, 1, 1)}}, false},
        {"two without start", {{0, RangeDay(2020, 1, 1)}, {0, RangeDay(2021, 1, 1)}}, true},
        {"the same period twice", {{RangeDay(2026, 1, 1), RangeDay(2026, 1, 1)}, {RangeDay(2026, 1, 1), RangeDay(2026, 1, 1)}}, true},
        {"one open period", {{0, 0}}, false},
        {"none", {}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HasOverlappingPeriods(c.periods), c.overlap) << c.name;
}

TEST(DateRangeEdit, PeriodsOrderByStartThenWithOpenEndsLast)
{
    // A missing start sorts first as the plain number 0, but an end of 0 has to sort as the
    // latest: {5, 9} comes before {5, 0}.
    std::vector<Period> periods{{5, 0}, {5, 9}, {0, 3}, {7, 8}};
    std::stable_sort(periods.begin(), periods.end(), PeriodLess);
    const std::vector<std::pair<DayNumber, DayNumber>> expected{{0, 3}, {5, 9}, {5, 0}, {7, 8}};
    for (std::size_t i = 0; i < periods.size(); ++i)
        EXPECT_EQ(std::pair(periods[i].start, periods[i].end), expected[i]);
}

} // namespace
