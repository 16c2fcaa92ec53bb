/*
 * Checks the time of day as minutes since midnight: reading the clock, parsing and formatting,
 * combined date and time texts, and conversion from UTC to local time. Tests that read the clock
 * or convert set the zone through TZ first, because the result depends on it. Outputs often start
 * with recognisable values, so a test can tell an untouched output from one that was written. The
 * last test checks the zone handling of the clock itself.
 */
#include "Time.h"

#include "Clock.h"

#include <Unicode.h>
#include <gtest/gtest.h>
#include <string>

using qmt_unicode_lib::WideToUtf8;

namespace {

using qmt_date_time::ParseDateTime;
using qmt_date_time::SYSTEMTIME;
using qmt_date_time::TTime;
using qmt_date_time::UtcToLocalDateTime;

// The default constructor reads the clock, so both fields are overwritten to make the result
// independent of the time of the run.
TTime MakeTime(std::int32_t minutes, bool empty = false)
{
    TTime time;
    time.minutes = minutes;
    time.empty = empty;
    return time;
}

using ScopedTimeZone = qmt_clock::CScopedTimeZone;

TEST(TTime, DefaultIsTheCurrentLocalTimeOfDay)
{
    const ScopedTimeZone zone("UTC0");
    {
        const qmt_clock::CFixedClock clock(2024, 5, 20, 14, 35);
        const TTime now;
        EXPECT_EQ(now.minutes, 14 * 60 + 35);
        EXPECT_FALSE(now.empty);
    }
    // 2024-05-20 23:30:59 UTC: seconds are dropped, and the time is local.
    const qmt_clock::CFixedClock clock(1716247859);
    EXPECT_EQ(TTime().minutes, 23 * 60 + 30);
    const ScopedTimeZone east("UTC-2");
    // 23:30 UTC plus two hours passes midnight and wraps to 01:30; the date change is not visible
    // in a TTime.
    EXPECT_EQ(TTime().minutes, 1 * 60 + 30);
}

TEST(TTime, ParseTable)
{
    struct Case
    {
        std::u16string text;
        bool empty;
        std::int32_t minutes;
    };
    // With three digits the last two are the minutes, so "830" is 8:30. Hours and minutes are
    // added before the reduction modulo 1440: "8:75" is 480 + 75 = 555, or 9:15, and "25:10" is
    // 1510 - 1440 = 70. Afternoon adds 12 hours only below 12, which leaves "12 pm" and "13 pm" as
    // they are. In the long runs 1440000000000000000000 is a multiple of 1440 and leaves 0.
    const Case cases[] = {
        {u"", true, 0},
        {u" \t\r\n\f\v", true, 0},
        // Blank as every reader of a text counts it (stk::IsBlank).
        {u"\u3000", true, 0},
        {u"\u1680", true, 0},
        {u"\u2028", true, 0},
        {u"\u3000 8:30\u2028", false, 8 * 60 + 30},
        {u"\u00A0", false, 0}, // a no-break space is no blank
        {u"  7:5  ", false, 7 * 60 + 5},
        {u"8:30", false, 8 * 60 + 30},
        {u"0830", false, 8 * 60 + 30},
        {u"830", false, 8 * 60 + 30},
        {u"8", false, 8 * 60},
        {u"083015", false, 8 * 60 + 30}, // four or more digits: HHMM, the rest ignored
        {u"12 am", false, 0},
        {u"12 pm", false, 12 * 60},
        {u"12:15 A", false, 15},
        {u"7 pm", false, 19 * 60},
        {u"7:30 P.M.", false, 19 * 60 + 30},
        {u"11:45 PM", false, 23 * 60 + 45},
        {u"7:30 a.m.", false, 7 * 60 + 30},
        // A "p" anywhere makes it afternoon, even with an "a" in the text too.
        {u"12 pm, lunch break", false, 12 * 60},
        {u"13 pm", false, 13 * 60},
        {u"13 am", false, 13 * 60}, // only 12 is turned back by "am"
        {u"24:00", false, 0},
        {u"25:10", false, 60 + 10},
        {u"8:75", false, 9 * 60 + 15},
        {u"8.30.45", false, 8 * 60 + 30},
        {u"abc", false, 0},
        {u"noon", false, 0},
        // Digit runs far beyond 64 bits are reduced, not overflowed.
        {u"0:1440000000000000000000", false, 0},
        {u"1:2880000000000000000001", false, 61},
    };
    for (const Case& c : cases) {
        // Starts set and nonzero, so a blank text has to write both fields: empty becomes true and
        // minutes goes back to 0.
        TTime time = MakeTime(123);
        time.Parse(c.text);
        EXPECT_EQ(time.empty, c.empty) << WideToUtf8(c.text, false);
        EXPECT_EQ(time.minutes, c.minutes) << WideToUtf8(c.text, false);
    }
}

TEST(TTime, FormatTable)
{
    struct Case
    {
        std::int32_t minutes;
        const char16_t* format;
        std::u16string expected;
    };
    // On the 12-hour clock the hours 0 and 12 both print as 12: minute 30 is 12:30 a.m., and 19:05
    // prints as 7:05. As with dates, an empty format gives an empty text, while an absent one
    // means "H:i".
    const Case cases[] = {
        {7 * 60 + 5, nullptr, u"07:05"},
        {7 * 60 + 5, u"H:i", u"07:05"},
        {7 * 60 + 5, u"G:i", u"7:05"},
        {19 * 60 + 5, u"h:i a", u"07:05 p.m."},
        {19 * 60 + 5, u"g:i A", u"7:05 PM"},
        {30, u"g A", u"12 AM"},
        {30, u"h:i a", u"12:30 a.m."},
        {12 * 60, u"g:i A", u"12:00 PM"},
        {11 * 60 + 59, u"g:i A", u"11:59 AM"},
        {0, u"H:i", u"00:00"},
        {23 * 60 + 59, u"G.i", u"23.59"},
        {14 * 60 + 30, u"[H] i'", u"[14] 30'"},
        {14 * 60 + 30, u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MakeTime(c.minutes).Format(c.format), c.expected) << c.minutes;

    // The empty flag decides, not the minutes: 0 minutes would otherwise print as 00:00.
    EXPECT_EQ(MakeTime(0, true).Format(), u"");
    EXPECT_EQ(MakeTime(0, true).Format(u"H:i"), u"");
}

TEST(TTime, EveryMinuteSurvivesFormatAndParse)
{
    // "Hi" has no separator and relies on the reading of four digits as HHMM; the formats with A
    // or a rely on the "p" or "a" to restore the half of the day.
    for (const char16_t* format : {u"H:i", u"G:i", u"g:i A", u"h:i a", u"Hi"}) {
        for (std::int32_t minutes = 0; minutes < 1440; ++minutes) {
            TTime time;
            time.Parse(MakeTime(minutes).Format(format));
            ASSERT_EQ(time.minutes, minutes) << WideToUtf8(format, false);
            ASSERT_FALSE(time.empty);
        }
    }
}

TEST(ParseDateTime, AcceptsOnlyDateBlankTime)
{
    const DayNumber may31 = DateToDayNumber(5, 31, 2024);
    struct Case
    {
        std::u16string text;
        bool ok;
        DayNumber date;
        std::int32_t minutes;
    };
    // The single-blank rule is why "2:30pm" is accepted and "2:30 pm" is not. "1405" alone would
    // be a valid time for TTime::Parse, but here the missing colon rejects it.
    const Case cases[] = {
        {u"2024-05-31 14:05:00", true, may31, 14 * 60 + 5},
        {u"2024-05-31 14:05", true, may31, 14 * 60 + 5},
        {u"\t 2024-05-31 14:05:59 \n", true, may31, 14 * 60 + 5},
        {u"24-05-31 7:00", true, may31, 7 * 60},
        {u"2024-5-31 2:30pm", true, may31, 14 * 60 + 30},
        {u"2024-05-31 2:30 pm", false, 0, 0}, // two blanks
        {u"2024-05-31T14:05:00", false, 0, 0},
        {u"2024-05-31  14:05", false, 0, 0},
        {u"2024-05-31 14:05:00:00", false, 0, 0},
        {u"2024-05-31 1405", false, 0, 0},
        {u"2024/05/31 14:05", false, 0, 0},
        {u"2024-05-31-01 14:05", false, 0, 0},
        {u"", false, 0, 0},
        // The date part must be a real date.
        {u"2024-02-30 10:00", false, 0, 0},
        {u"2024-13-01 10:00", false, 0, 0},
        {u"2024-00-10 10:00", false, 0, 0},
        {u"x-y-z 10:00", false, 0, 0},
    };
    for (const Case& c : cases) {
        // Neither number occurs in the table, so a rejected text that still wrote to an output
        // would show.
        DayNumber date = 4242;
        TTime time = MakeTime(99);
        EXPECT_EQ(ParseDateTime(c.text, date, time), c.ok) << WideToUtf8(c.text, false);
        EXPECT_EQ(date, c.ok ? c.date : 4242u) << WideToUtf8(c.text, false);
        EXPECT_EQ(time.minutes, c.ok ? c.minutes : 99) << WideToUtf8(c.text, false);
        EXPECT_FALSE(time.empty);
    }
}

TEST(UtcToLocalDateTime, ConvertsIntoTheSystemTimeZone)
{
    struct Case
    {
        const char* zone;
        DayNumber date;
        std::int32_t minutes;
        DayNumber localDate;
        std::int32_t localMinutes;
        std::uint16_t dayOfWeek; // 0 Sunday
    };
    const DayNumber may31 = DateToDayNumber(5, 31, 2024);
    const DayNumber jan1 = DateToDayNumber(1, 1, 2024);
    // The sign in TZ is reversed: "UTC-2" is two hours ahead of UTC, "UTC+5" five hours behind.
    // The rows cross midnight, a month end and the year end in both directions. In the last row
    // 01:00 UTC is the moment summer time begins, so local time jumps from 02:00 to 03:00.
    const Case cases[] = {
        {"UTC0", may31, 23 * 60 + 59, may31, 23 * 60 + 59, 5},
        {"UTC-2", may31, 23 * 60 + 59, DateToDayNumber(6, 1, 2024), 1 * 60 + 59, 6},
        {"UTC+5", jan1, 2 * 60, DateToDayNumber(12, 31, 2023), 21 * 60, 0},
        {"UTC-5:30", DateToDayNumber(12, 31, 2023), 20 * 60, jan1, 1 * 60 + 30, 1},
        // Central European rules: summer time from the last Sunday of March.
        {"CET-1CEST,M3.5.0,M10.5.0/3", DateToDayNumber(7, 1, 2024), 12 * 60, DateToDayNumber(7, 1, 2024),
         14 * 60, 1},
        {"CET-1CEST,M3.5.0,M10.5.0/3", DateToDayNumber(1, 15, 2024), 12 * 60, DateToDayNumber(1, 15, 2024),
         13 * 60, 1},
        {"CET-1CEST,M3.5.0,M10.5.0/3", DateToDayNumber(3, 31, 2024), 60, DateToDayNumber(3, 31, 2024), 3 * 60,
         0},
    };
    for (const Case& c : cases) {
        const ScopedTimeZone zone(c.zone);
        DayNumber date = c.date;
        TTime time = MakeTime(c.minutes);
        const SYSTEMTIME local = UtcToLocalDateTime(date, time);
        EXPECT_EQ(date, c.localDate) << c.zone;
        EXPECT_EQ(time.minutes, c.localMinutes) << c.zone;
        std::uint32_t month = 0, day = 0, year = 0;
        // Takes the expected calendar fields from the expected local date, so the returned record
        // and the changed inputs must describe the same moment.
        DayNumberToDate(c.localDate, month, day, year);
        EXPECT_EQ(local.wYear, year) << c.zone;
        EXPECT_EQ(local.wMonth, month) << c.zone;
        EXPECT_EQ(local.wDay, day) << c.zone;
        EXPECT_EQ(local.wHour, c.localMinutes / 60) << c.zone;
        EXPECT_EQ(local.wMinute, c.localMinutes % 60) << c.zone;
        EXPECT_EQ(local.wDayOfWeek, c.dayOfWeek) << c.zone;
        // The inputs carry whole minutes only, so seconds and milliseconds have nothing to hold
        // but 0.
        EXPECT_EQ(local.wSecond, 0);
        EXPECT_EQ(local.wMilliseconds, 0);
    }
}

TEST(UtcToLocalDateTime, EmptyTimeIsMidnightAndNonDatesStay)
{
    const ScopedTimeZone zone("UTC-2");
    DayNumber date = DateToDayNumber(5, 31, 2024);
    TTime time = MakeTime(0, true);
    // An empty time converts as 00:00 UTC, which is 02:00 here, and comes back as a set time.
    UtcToLocalDateTime(date, time);
    EXPECT_EQ(date, DateToDayNumber(5, 31, 2024));
    EXPECT_EQ(time.minutes, 120);
    EXPECT_FALSE(time.empty);

    for (DayNumber value : {InvalidDayNumber, EmptyDayNumber}) {
        DayNumber nonDate = value;
        TTime unchanged = MakeTime(600);
        const SYSTEMTIME result = UtcToLocalDateTime(nonDate, unchanged);
        EXPECT_EQ(nonDate, value);
        EXPECT_EQ(unchanged.minutes, 600);
        EXPECT_EQ(result.wYear, 0);
    }

    // 0050-06-15 23:59 UTC is the next day in this zone, in a year that a
    // date of day, month and year would read as 2050: the input stays.
    DayNumber ancient = 1739488;
    // Written as a literal above because DateToDayNumber would move year 50 to 2050. With 23:59
    // the conversion has to reach the next day.
    TTime lateEvening = MakeTime(23 * 60 + 59);
    UtcToLocalDateTime(ancient, lateEvening);
    EXPECT_EQ(ancient, 1739488u);
    EXPECT_EQ(lateEvening.minutes, 23 * 60 + 59);
}

} // namespace

namespace {

// The time zone is read again only when TZ changed (or after a second), so a
// change of TZ must still show at the very next conversion, both ways.
TEST(Clock, LocalTimeFollowsAChangedZoneAtOnce)
{
    const char* before = std::getenv("TZ");
    // Copied before the first setenv, which may invalidate the text that getenv pointed to.
    // Afterwards the pointer is only compared with null.
    const std::string kept = before != nullptr ? before : "";
    const std::time_t noon = 1718971200; // 2024-06-21 12:00 UTC
    // Zones return and repeat, so a remembered zone must be replaced when TZ changes and still be
    // right when it does not. Noon UTC is 14:00 at XST-2 and 7:00 at YST+5.
    const struct
    {
        const char* zone;
        int hour;
    } cases[] = {{"UTC0", 12}, {"XST-2", 14}, {"UTC0", 12}, {"YST+5", 7}, {"YST+5", 7}, {"UTC0", 12}};
    for (const auto& c : cases) {
        setenv("TZ", c.zone, 1);
        std::tm local{};
        ASSERT_TRUE(qmt_clock::ToLocalTime(noon, local)) << c.zone;
        EXPECT_EQ(local.tm_hour, c.hour) << c.zone;
    }
    // An absent TZ is removed again rather than set to an empty text, since the two can select
    // different zones.
    if (before != nullptr)
        setenv("TZ", kept.c_str(), 1);
    else
        unsetenv("TZ");
}

} // namespace
