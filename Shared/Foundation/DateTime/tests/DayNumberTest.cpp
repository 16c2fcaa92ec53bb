/*
 * Checks day-number arithmetic against the calendar: conversion both ways, weekdays and week
 * numbers, month and year steps, formatting and parsing, and the replaceable clock that today's
 * date is read from. The literal day numbers of the first test anchor the rest, because later
 * tables build their expected values with DateToDayNumber through Make. Tests that depend on today
 * set the time zone first and the clock second, with objects that live as long as the enclosing
 * scope. The numbers 0 (invalid) and 1 (empty) go through the same functions as real dates.
 */
#include "DayNumber.h"

#include "Clock.h"

#include <Unicode.h>
#include <gtest/gtest.h>
#include <string>

using qmt_unicode_lib::WideToUtf8;

namespace {

// Written in the order year, month, day, so that table rows read like ISO dates; DateToDayNumber
// takes month, day, year instead.
struct Ymd
{
    std::uint32_t year, month, day;
};

// Reorders the fields for DateToDayNumber and inherits its rules: an impossible date gives 0, so a
// mistyped expected date would equal an invalid result, and a year below 100 is moved into its
// century.
DayNumber Make(Ymd date)
{
    return DateToDayNumber(date.month, date.day, date.year);
}

using ScopedTimeZone = qmt_clock::CScopedTimeZone;

TEST(DateToDayNumber, KnownDatesAndInvalidDays)
{
    struct Case
    {
        std::uint32_t month, day, year;
        DayNumber expected;
    };
    // Neighbouring rows check each other: 29 February 2024 is 2460370 and 1 March 2460371, and 29
    // February 2000 is 2451545 + 59 = 2451604. The zeros cover a day or month of 0, a day or month
    // past its end, and 29 February in years that are not leap years. Year 100 is the first that
    // is taken literally instead of as a two-digit year.
    const Case cases[] = {
        {1, 1, 2000, 2451545},
        {1, 1, 1601, 2305814},
        {12, 31, 9999, 5373484},
        {2, 29, 2024, 2460370},
        {1, 1, 1970, 2440588},
        {3, 1, 2024, 2460371},
        {2, 29, 2023, 0},
        {4, 31, 2023, 0},
        {1, 32, 2023, 0},
        {1, 0, 2023, 0},
        {2, 29, 1900, 0},
        {2, 29, 2000, 2451604},
        {2, 29, 2100, 0},
        {0, 1, 2023, 0},
        {13, 1, 2023, 0},
        {1, 1, 100, 1757585},
        // Years beyond what 32 bits can count give the invalid date, not a
        // number that wrapped around.
        {1, 1, 2147483647, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DateToDayNumber(c.month, c.day, c.year), c.expected)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(DateToDayNumber, TwoDigitYearsAreCenturyWindowed)
{
    // The window splits between 50 and 51: 0 to 50 belong to the 2000s, 51 to 99 to the 1900s.
    // Both sides of the split are listed.
    const std::pair<std::uint32_t, std::uint32_t> cases[] = {
        {0, 2000}, {7, 2007}, {50, 2050}, {51, 1951}, {99, 1999}};
    for (const auto& [twoDigits, full] : cases) {
        EXPECT_EQ(DateToDayNumber(6, 15, twoDigits), DateToDayNumber(6, 15, full)) << twoDigits;
        // February is used because its last day depends on the resolved year, so LastDayOfMonth
        // has to apply the same window before it looks for a leap year.
        EXPECT_EQ(LastDayOfMonth(2, twoDigits), LastDayOfMonth(2, full)) << twoDigits;
    }
    // 29 February of "00" is the leap day of 2000, not of the year 0.
    EXPECT_NE(DateToDayNumber(2, 29, 0), 0u);
}

TEST(DateToDayNumber, LeapYearRule)
{
    // Years divisible by 4 are leap years, except full centuries that are not divisible by 400:
    // 1700, 1900 and 2100 fail, 2000 and 2400 pass.
    const std::pair<std::uint32_t, bool> cases[] = {{2024, true}, {2023, false}, {1900, false},
                                                    {2000, true}, {2100, false}, {2400, true},
                                                    {1604, true}, {1700, false}};
    for (const auto& [year, leap] : cases) {
        EXPECT_EQ(IsLeapYear(year), leap) << year;
        EXPECT_EQ(DaysInMonth(2, year), leap ? 29u : 28u) << year;
        // Ties the validity check of the conversion to IsLeapYear: 29 February has a nonzero
        // number exactly in leap years.
        EXPECT_EQ(DateToDayNumber(2, 29, year) != 0, leap) << year;
    }
}

// Every date of eight centuries survives the trip into a day number and
// back, and consecutive dates have consecutive numbers.
TEST(DayNumberToDate, InvertsDateToDayNumberForEveryDate)
{
    // The start value comes from the function under test, so this loop proves continuity and not
    // the absolute position, which the literal numbers of KnownDatesAndInvalidDays fix.
    DayNumber expected = DateToDayNumber(1, 1, 1600);
    for (std::uint32_t year = 1600; year <= 2400; ++year) {
        for (std::uint32_t month = 1; month <= 12; ++month) {
            // DaysInMonth sets the loop's end, so a wrong month length also shows: the first day
            // of the next month would no longer match the running count.
            for (std::uint32_t day = 1; day <= DaysInMonth(month, year); ++day) {
                const DayNumber date = DateToDayNumber(month, day, year);
                // An assertion that stops the test, because one slip would shift the dates after
                // it and flood the output with failures.
                ASSERT_EQ(date, expected) << year << "-" << month << "-" << day;
                std::uint32_t m = 0, d = 0, y = 0;
                DayNumberToDate(date, m, d, y);
                ASSERT_EQ(y, year);
                ASSERT_EQ(m, month);
                ASSERT_EQ(d, day);
                ++expected;
            }
        }
    }
}

TEST(DayNumber, WeekdayCountsFromMonday)
{
    const std::pair<Ymd, std::uint32_t> cases[] = {
        {{2024, 5, 20}, 0}, {{2024, 4, 3}, 2},   {{2000, 1, 1}, 5},
        {{1970, 1, 1}, 3},  {{2023, 12, 31}, 6}, {{1601, 1, 1}, 0},
    };
    for (const auto& [date, weekday] : cases) {
        const DayNumber day = Make(date);
        EXPECT_EQ(GetWeekday(day), weekday) << date.year << "-" << date.month << "-" << date.day;
        // A second derivation of the weekday: (day + 1) % 7 counts from Sunday, and adding 6
        // modulo 7 turns that into a count from Monday. For 1 January 2000, 2451546 % 7 is 6, and
        // (6 + 6) % 7 is 5, a Saturday.
        EXPECT_EQ(GetWeekday(day), ((day + 1) % 7 + 6) % 7);
    }
}

TEST(DayNumber, IsoWeekNumbers)
{
    // The rows sit at year ends, where the week can belong to a neighbouring year. Sunday 3
    // January 2021 still lies in week 53 of 2020, while Monday 30 December 2024 is in week 1,
    // because the Thursday of its week is 2 January 2025.
    const std::pair<Ymd, std::uint32_t> cases[] = {
        {{2021, 1, 3}, 53}, {{2021, 1, 4}, 1}, {{2020, 12, 31}, 53}, {{2024, 12, 30}, 1},
        {{2024, 4, 3}, 14}, {{2026, 1, 1}, 1}, {{2027, 1, 1}, 53},   {{2015, 12, 31}, 53},
    };
    for (const auto& [date, week] : cases)
        EXPECT_EQ(GetIsoWeekNumber(Make(date)), week) << date.year << "-" << date.month << "-" << date.day;
}

// In systems 1 to 3 the week that contains 1 January is week 1, however short, and they differ
// only in the weekday that starts a week. That is why the last days of December can already count
// as week 1: Sunday 28 December 2025 opens the week that reaches 3 January 2026.
TEST(DayNumber, WeekNumbersOfTheOtherSystems)
{
    struct Case
    {
        Ymd date;
        int system;
        std::uint32_t week;
    };
    // 1 January 2026 is a Thursday.
    const Case cases[] = {
        {{2026, 1, 1}, 1, 1},   {{2026, 1, 3}, 1, 1},    {{2026, 1, 4}, 1, 2},   // Sunday starts week 2
        {{2026, 1, 2}, 2, 1},   {{2026, 1, 3}, 2, 2},                            // Saturday starts week 2
        {{2026, 1, 4}, 3, 1},   {{2026, 1, 5}, 3, 2},                            // Monday starts week 2
        {{2025, 12, 29}, 3, 1}, {{2025, 12, 27}, 1, 52}, {{2025, 12, 28}, 1, 1}, // runs into 2026
        {{2026, 1, 1}, 0, 1},   {{2021, 1, 3}, 0, 53},   {{2021, 1, 3}, 7, 53},  // ISO, and unknown as ISO
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetWeekNumber(Make(c.date), c.system), c.week)
            << c.date.year << "-" << c.date.month << "-" << c.date.day << " system " << c.system;
    // The invalid and the empty date have no week, whichever system is asked for, and give 0.
    EXPECT_EQ(GetWeekNumber(0, 1), 0u);
    EXPECT_EQ(GetWeekNumber(1, 0), 0u);
}

// The week number agrees with the ISO rule (the week belongs to the year of
// its Thursday) for every date of four centuries.
TEST(DayNumber, IsoWeekNumberMatchesThursdayRule)
{
    for (DayNumber date = Make({1800, 1, 8}); date < Make({2200, 1, 1}); ++date) {
        // Going back by the weekday reaches Monday, and 3 more days reach the Thursday of the same
        // week, possibly in another year than the date itself.
        const DayNumber thursday = date - GetWeekday(date) + 3;
        std::uint32_t month = 0, day = 0, year = 0;
        DayNumberToDate(thursday, month, day, year);
        // Counts whole weeks from 1 January of the Thursday's year. For Friday 1 January 2027 the
        // Thursday is 31 December 2026, 364 days after 1 January 2026, so 364 / 7 + 1 = 53.
        const std::uint32_t expected = (thursday - DateToDayNumber(1, 1, year)) / 7 + 1;
        ASSERT_EQ(GetIsoWeekNumber(date), expected) << date;
    }
}

TEST(DayNumber, MonthArithmeticClampsTheDay)
{
    enum Op
    {
        Add,
        Subtract
    };
    struct Case
    {
        Ymd start;
        Op op;
        std::int32_t count;
        Ymd expected;
    };
    // The day is kept where the target month has it and otherwise cut to that month's last day: 31
    // May 2024 plus 25 months is June 2026, so the 31st becomes the 30th. A month end does not
    // stick, as 30 November plus 1 gives 30 December, not the 31st. Counts of 11, 12 and 13 probe
    // the wrap between December and January, where month arithmetic easily lands on month 0 or in
    // the wrong year.
    const Case cases[] = {
        {{2024, 1, 31}, Add, 1, {2024, 2, 29}},         {{2023, 1, 31}, Add, 1, {2023, 2, 28}},
        {{2024, 3, 31}, Subtract, 1, {2024, 2, 29}},    {{2023, 3, 31}, Subtract, 1, {2023, 2, 28}},
        {{2024, 1, 15}, Subtract, 1, {2023, 12, 15}},   {{2024, 1, 15}, Subtract, 13, {2022, 12, 15}},
        {{2024, 1, 15}, Subtract, 12, {2023, 1, 15}},   {{2024, 1, 15}, Subtract, 24, {2022, 1, 15}},
        {{2024, 12, 15}, Subtract, 12, {2023, 12, 15}}, {{2024, 1, 15}, Subtract, 11, {2023, 2, 15}},
        {{2024, 11, 30}, Add, 1, {2024, 12, 30}},       {{2024, 12, 31}, Add, 1, {2025, 1, 31}},
        {{2024, 12, 15}, Add, 12, {2025, 12, 15}},      {{2024, 12, 15}, Add, 13, {2026, 1, 15}},
        {{2024, 5, 31}, Add, 25, {2026, 6, 30}},        {{2024, 5, 20}, Add, -2, {2024, 3, 20}},
        {{2024, 5, 20}, Subtract, -8, {2025, 1, 20}},   {{2024, 5, 20}, Add, 0, {2024, 5, 20}},
    };
    for (const Case& c : cases) {
        // The month functions change their argument in place, so each case works on a fresh
        // number.
        DayNumber date = Make(c.start);
        if (c.op == Add)
            AddMonths(date, c.count);
        else
            SubtractMonths(date, c.count);
        EXPECT_EQ(date, Make(c.expected))
            << c.start.year << "-" << c.start.month << "-" << c.start.day << (c.op == Add ? " + " : " - ")
            << c.count << " months gave " << WideToUtf8(FormatDate(date), false);
    }
}

TEST(DayNumber, NegativeCountsMoveTheOtherWay)
{
    // The counts surround one full year and add three years plus a month; the start dates are
    // month ends and a leap day, so that clamping has to agree in both directions too.
    for (std::int32_t count : {1, 2, 11, 12, 13, 37}) {
        for (const Ymd start : {Ymd{2024, 1, 31}, Ymd{2023, 8, 31}, Ymd{2020, 2, 29}}) {
            DayNumber a = Make(start), b = Make(start);
            AddMonths(a, -count);
            SubtractMonths(b, count);
            EXPECT_EQ(a, b) << count;
            // Both numbers start over, since the month steps above have moved them.
            a = b = Make(start);
            AddYears(a, -count);
            SubtractYears(b, count);
            EXPECT_EQ(a, b) << count;
        }
    }
}

TEST(DayNumber, YearArithmeticClampsTheLeapDay)
{
    struct Case
    {
        Ymd start;
        std::int32_t years;
        Ymd expected;
    };
    // 29 February survives only where the target year is a leap year: 2124 is one, 2100 is not, so
    // the second jump of 100 years ends on the 28th.
    const Case cases[] = {
        {{2024, 2, 29}, 1, {2025, 2, 28}},
        {{2024, 2, 29}, 4, {2028, 2, 29}},
        {{2024, 2, 29}, -1, {2023, 2, 28}},
        {{2024, 2, 29}, 100, {2124, 2, 29}},
        {{2000, 2, 29}, 100, {2100, 2, 28}},
        {{2024, 5, 20}, 0, {2024, 5, 20}},
        // Years no day number can hold leave the date as it is.
        {{2024, 5, 20}, -3000, {2024, 5, 20}},
        {{2024, 5, 20}, 2147483647, {2024, 5, 20}},
    };
    for (const Case& c : cases) {
        DayNumber date = Make(c.start);
        AddYears(date, c.years);
        EXPECT_EQ(date, Make(c.expected)) << c.years;
        DayNumber back = Make(c.start);
        // Subtracting the negated count must equal adding it. The negation limits the table: the
        // smallest 32-bit integer has no positive counterpart and cannot be a row.
        SubtractYears(back, -c.years);
        EXPECT_EQ(back, Make(c.expected)) << c.years;
    }
}

TEST(DayNumber, NonDatesStayAsTheyAre)
{
    // Both special values must pass through each step unchanged, because moving them by even a day
    // could turn one into the other or into a number taken for a date.
    for (DayNumber value : {InvalidDayNumber, EmptyDayNumber}) {
        DayNumber date = value;
        AddMonths(date, 3);
        SubtractMonths(date, 3);
        AddYears(date, 1);
        SubtractYears(date, 1);
        EXPECT_EQ(FirstDayOfMonth(date), value);
        EXPECT_EQ(SetToLastDayOfMonth(date), value);
        EXPECT_EQ(date, value);
    }
}

// The two setters both return the new number and store it in their argument, so the return value
// and the variable are compared separately.
TEST(DayNumber, FirstAndLastDayOfMonth)
{
    const std::pair<Ymd, std::uint32_t> cases[] = {
        {{2024, 2, 10}, 29},  {{2023, 2, 28}, 28}, {{1900, 2, 1}, 28},
        {{2024, 12, 31}, 31}, {{2024, 4, 15}, 30},
    };
    for (const auto& [date, lastDay] : cases) {
        DayNumber first = Make(date);
        EXPECT_EQ(FirstDayOfMonth(first), Make({date.year, date.month, 1}));
        EXPECT_EQ(first, Make({date.year, date.month, 1}));
        DayNumber last = Make(date);
        EXPECT_EQ(SetToLastDayOfMonth(last), Make({date.year, date.month, lastDay}));
        EXPECT_EQ(last, Make({date.year, date.month, lastDay}));
        // LastDayOfMonth takes month and year instead of a day number and must name the same day;
        // for a month outside 1 to 12 it gives 0.
        EXPECT_EQ(LastDayOfMonth(date.month, date.year), last);
    }
    EXPECT_EQ(LastDayOfMonth(13, 2024), 0u);
    EXPECT_EQ(LastDayOfMonth(0, 2024), 0u);
}

TEST(FormatDate, LetterFormats)
{
    const DayNumber april3 = Make({2024, 4, 3});
    struct Case
    {
        DayNumber date;
        const char16_t* format;
        std::u16string expected;
    };
    // An absent format means "Y-m-d", but an empty one gives an empty text for a real date. Y is
    // padded to at least four digits and never cut (0800, 12345), while y keeps the last two. d
    // and m are padded to two digits, j and n are not, and characters that are no format letter,
    // such as the x, are copied.
    const Case cases[] = {
        {april3, nullptr, u"2024-04-03"},
        {april3, u"d.m.y", u"03.04.24"},
        {april3, u"j.n.Y", u"3.4.2024"},
        {april3, u"W", u"14"},
        {april3, u"", u""},
        {april3, u"Y/m/d (week W) x", u"2024/04/03 (week 14) x"},
        {Make({800, 6, 9}), u"Y", u"0800"},
        {Make({2007, 11, 25}), u"y|m|n|d|j", u"07|11|11|25|25"},
        {Make({12345, 1, 1}), u"Y", u"12345"},
        {Make({2024, 4, 3}), u"D, j. F Y", u"Wed, 3. April 2024"},
        {Make({2024, 5, 26}), u"l M", u"Sunday May"},
        {Make({2024, 9, 2}), u"D l M F", u"Mon Monday Sep September"},
        // 0 and 1 have fixed texts whatever the format.
        {EmptyDayNumber, nullptr, u""},
        {EmptyDayNumber, u"d.m.Y", u""},
        {InvalidDayNumber, nullptr, u"<invalid>"},
        {InvalidDayNumber, u"", u"<invalid>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDate(c.date, c.format), c.expected) << c.date;
}

TEST(GetToday, ReadsTheInjectedClockInLocalTime)
{
    const ScopedTimeZone utc("UTC0");
    {
        // One minute before midnight must still count as the same day.
        const qmt_clock::CFixedClock clock(2024, 5, 20, 23, 59);
        EXPECT_EQ(GetToday(), Make({2024, 5, 20}));
    }
    // 2024-05-20 12:00 UTC is already the 21st fourteen hours east of UTC.
    const qmt_clock::CFixedClock clock(1716206400);
    EXPECT_EQ(GetToday(), Make({2024, 5, 20}));
    // In TZ notation a minus sign means east of UTC, so 12:00 UTC becomes 02:00 of the next day.
    // The clock stays the same; only the zone changes.
    const ScopedTimeZone east("UTC-14");
    EXPECT_EQ(GetToday(), Make({2024, 5, 21}));
}

TEST(Clock, FixedClockRestoresThePreviousClock)
{
    {
        // The clocks nest: destroying the inner one brings back the outer one's time, not the real
        // time, and only the end of the outer one returns to the system clock.
        const qmt_clock::CFixedClock outer(1000);
        {
            const qmt_clock::CFixedClock inner(2000);
            EXPECT_EQ(qmt_clock::Now(), 2000);
        }
        EXPECT_EQ(qmt_clock::Now(), 1000);
    }
    // The real time may tick between the calls, so the reading is bracketed by one taken before
    // and one taken after it instead of compared for equality.
    const std::time_t before = std::time(nullptr);
    const std::time_t now = qmt_clock::Now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::time(nullptr));
}

// Fixes today as 20 May 2024, since texts that lack a month or year take them from today. Members
// are constructed in declaration order, so the zone is UTC before the clock receives its calendar
// fields.
class ParseDateTest : public ::testing::Test
{
protected:
    ScopedTimeZone m_zone{"UTC0"};
    qmt_clock::CFixedClock m_today{2024, 5, 20};
};

TEST_F(ParseDateTest, TextsAndFormats)
{
    const DayNumber april3 = Make({2024, 4, 3});
    struct Case
    {
        const char16_t* format;
        std::u16string text;
        DayNumber expected;
    };
    // The text is cut into pieces at separators, and runs of separators count as one. One piece is
    // the day even if the format begins with the year, two are day and month in the format's
    // order, and a fourth is ignored. Exactly eight digits are read as year, month, day whatever
    // the order in the format. Blank text is decided before the format is examined, so it is the
    // empty date even with a format that cannot be read.
    const Case cases[] = {
        {nullptr, u"", EmptyDayNumber},
        {nullptr, u" \t\r\n\f\v", EmptyDayNumber},
        {u"d.m.Y", u"", EmptyDayNumber},
        {u"d.m.Y", u"3.4.2024", april3},
        {u"d.m.Y", u"  3/4/24\t", april3},
        {u"d.m.Y", u" 3-4-24 ", april3},
        {u"d.m.Y", u"3 . 4 .. 2024", april3},
        {u"d.m.Y", u"3.4.", april3},
        {u"d.m.Y", u"15", Make({2024, 5, 15})},
        {u"d.m.Y", u"20240403", april3},
        {u"m/d/Y", u"20240403", april3},
        {u"d.m.Y", u"3.4.51", Make({1951, 4, 3})},
        {u"d.m.Y", u"3.4.50", Make({2050, 4, 3})},
        {u"d.m.Y", u"3.4.00", Make({2000, 4, 3})},
        {u"d.m.Y", u"3.4.100", Make({100, 4, 3})},
        {u"d.m.Y", u"31.4.2024", 0},
        {u"d.m.Y", u"29.2.2023", 0},
        {u"d.m.Y", u"29.2.2024", Make({2024, 2, 29})},
        {u"d.m.Y", u"0.4.2024", 0},
        {u"d.m.Y", u"3.13.2024", 0},
        {u"d.m.Y", u"3.0.2024", 0},
        {u"d.m.Y", u"3.4.2024.7", april3},
        {u"d.m.Y", u"3.4.99999999999", 0},
        {u"d.m.Y", u"202404031", 0}, // nine characters: all of it is the day
        {u"d.m.Y", u".5", 0},        // leading separator: an empty day
        {u"d.m.Y", u"3x.4y.2024z", april3},
        {u"d.m.Y", u"3a1.4.2024", april3}, // only the leading digits of a piece count
        {u"d.m.Y", u"x.4.2024", 0},
        {u"d.m.Y", u"+3.+4.+2024", april3}, // a number may carry a plus sign
        {u"m/d/Y", u"4/3", april3},
        {u"m/d/Y", u"4/3/2024", april3},
        {u"Y-m-d", u"2024-4-3", april3},
        {nullptr, u"2024-4-3", april3},
        {nullptr, u"2024-04-03", april3},
        {u"Y.m.d", u"5", Make({2024, 5, 5})},
        {u"Y.m.d", u"4.3", april3},      // two pieces: month and day in the format's order
        {u"D.M.Y", u"3.4.2024", april3}, // letters count in either case
        // Formats that do not name each field exactly once cannot be read.
        {u"j.n.Y", u"3.4.2024", 0},
        {u"j.n.Y", u"x", 0},
        {u"D, d.m.Y", u"3.4.2024", 0},
        {u"D, d.m.Y", u"3.4", 0}, // also when the month would be the second of two pieces
        {u"dd.mm.yyyy", u"3.4.2024", 0},
        {u"d.m", u"3.4", 0},
        {u"j.n.Y", u"  ", EmptyDayNumber},
    };
    for (const Case& c : cases) {
        // The message copies the format character by character, which suits ASCII formats like
        // these, and treats an absent one apart because its length cannot be taken.
        EXPECT_EQ(ParseDate(c.text, c.format), c.expected)
            << "text '" << WideToUtf8(c.text, false) << "' format "
            << (c.format ? std::string(c.format, c.format + std::char_traits<char16_t>::length(c.format))
                         : "absent");
    }
}

TEST_F(ParseDateTest, FieldOrdersOfThreePieces)
{
    // The numbers 10, 11 and 12 are each valid as day, month and year, so swapped fields give a
    // different real date instead of an error. With "d.Y.m" the text is 10 December 2011.
    const std::pair<const char16_t*, Ymd> cases[] = {
        {u"d.m.Y", {2012, 11, 10}}, {u"d.Y.m", {2011, 12, 10}}, {u"m/d/Y", {2012, 10, 11}},
        {u"m.Y.d", {2011, 10, 12}}, {u"Y.d.m", {2010, 12, 11}}, {u"Y-m-d", {2010, 11, 12}},
    };
    for (const auto& [format, expected] : cases)
        EXPECT_EQ(ParseDate(u"10 11 12", format), Make(expected))
            << WideToUtf8(FormatDate(Make(expected)), false);
}

TEST_F(ParseDateTest, OutParameterFormReceivesTheResult)
{
    // Starts with an unrelated number to show that the output is overwritten even when parsing
    // fails; ParseDateTime, in contrast, leaves its outputs alone.
    DayNumber date = 12345;
    EXPECT_EQ(ParseDate(date, u"2024-04-03", u"Y-m-d"), Make({2024, 4, 3}));
    EXPECT_EQ(date, Make({2024, 4, 3}));
    EXPECT_EQ(ParseDate(date, u"  "), EmptyDayNumber);
    EXPECT_EQ(date, EmptyDayNumber);
    EXPECT_EQ(ParseDate(date, u"2024-02-30"), InvalidDayNumber);
    EXPECT_EQ(date, InvalidDayNumber);
}

TEST_F(ParseDateTest, FormatAndParseRoundTrip)
{
    for (const char16_t* format : {u"Y-m-d", u"d.m.Y", u"m/d/Y", u"d.m.y", u"j.n.Y"}) {
        // FormatDate can write j and n, but ParseDate accepts only d, m and Y as field names, so
        // texts in this format must read back as 0.
        const bool readable = std::u16string_view(format) != u"j.n.Y";
        // The range is exactly the hundred years of the two-digit window, 1951 to 2050. Outside it
        // "d.m.y" could not round-trip: 1950 would come back as 2050.
        for (DayNumber date = Make({1951, 1, 1}); date < Make({2051, 1, 1}); date += 97) {
            EXPECT_EQ(ParseDate(FormatDate(date, format), format), readable ? date : 0);
        }
    }
}

} // namespace
