// Relative date expressions against a fixed today, period lengths, period
// ends and week starts.

#include <Clock.h>
#include <DayNumber.h>
#include <RelativeDates.h>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

using namespace qmt_reports;

namespace {

// Checks the relative date evaluator and the period functions against tables of inputs and
// expected day numbers. Expected days are built from a plain year, month and day, reordered for
// DateToDayNumber, so they do not depend on the clock. EvaluateDynamicDate receives nothing but
// the text, so today comes from a CFixedClock that has to be alive while a row is evaluated: a
// test holds one for its whole table, or the dated helper makes one per row. The period functions
// take their start day as an argument and run without a fixed clock.
DayNumber RelDay(int year, int month, int day)
{
    return DateToDayNumber(static_cast<std::uint32_t>(month), static_cast<std::uint32_t>(day),
                           static_cast<std::uint32_t>(year));
}

struct ExpressionCase
{
    const char16_t* expression;
    DayNumber expected; // 0: invalid
};

// Evaluates the rows against whatever today the caller has fixed, since no clock is made here:
// call it with a CFixedClock in scope. EXPECT_EQ does not stop at a mismatch, so one run reports
// every failing row.
void ExpectExpressions(std::initializer_list<ExpressionCase> cases)
{
    for (const ExpressionCase& c : cases) {
        const std::u16string text(c.expression);
        // The label narrows the text unit by unit to char, which stays readable because the
        // expressions are ASCII. It tells the rows apart, as they all share this source line.
        EXPECT_EQ(EvaluateDynamicDate(text), c.expected) << std::string(text.begin(), text.end());
    }
}

// An expression evaluated on a day of its own.
struct DatedExpressionCase
{
    int year, month, day; // today
    const char16_t* expression;
    DayNumber expected;
};

// For tables in which today differs from row to row; the label therefore carries the day as well
// as the expression.
void ExpectExpressionsOnTheirDays(std::initializer_list<DatedExpressionCase> cases)
{
    for (const DatedExpressionCase& c : cases) {
        // Declared inside the loop so that it covers this row's evaluation and is destroyed before
        // the next row fixes its own day.
        qmt_clock::CFixedClock clock(c.year, c.month, c.day);
        const std::u16string text(c.expression);
        EXPECT_EQ(EvaluateDynamicDate(text), c.expected)
            << c.year << "-" << c.month << "-" << c.day << " " << std::string(text.begin(), text.end());
    }
}

} // namespace

// Today is Wednesday 17 January 2024.
TEST(DynamicDate, AnchorsAndTermsOnAWednesday)
{
    qmt_clock::CFixedClock clock(2024, 1, 17);
    // An anchor gives the first day and the terms move it from left to right: w+2w-d goes from
    // Monday 15 to 29 January, then back to the 28th. A sign without a number counts one, so d--
    // is the 15th. A term without a sign adds, so d+1w2d is 17 + 7 + 2 = 26. Weekday anchors look
    // back and include today: we is the 17th itself, th the 11th.
    ExpectExpressions({
        {u"d", RelDay(2024, 1, 17)},
        {u"D", RelDay(2024, 1, 17)},
        {u"  d  ", RelDay(2024, 1, 17)},
        {u"d , + 1 d", RelDay(2024, 1, 18)}, // everything but signs, letters and digits is dropped
        {u"", 0},
        {u"+3d", 0}, // no anchor
        {u"0m", 0},
        {u"w", RelDay(2024, 1, 15)},
        {u"w+6d", RelDay(2024, 1, 21)},
        {u"w+w", RelDay(2024, 1, 22)},
        {u"w+2w-d", RelDay(2024, 1, 28)},
        {u"m", RelDay(2024, 1, 1)},
        {u"m+m-d", RelDay(2024, 1, 31)},
        {u"y", RelDay(2024, 1, 1)},
        {u"y+y-d", RelDay(2024, 12, 31)},
        {u"d-1w", RelDay(2024, 1, 10)},
        {u"d5", RelDay(2024, 1, 22)},
        {u"d+", RelDay(2024, 1, 18)},
        {u"d--", RelDay(2024, 1, 15)},
        {u"m2", RelDay(2024, 1, 3)}, // a bare number counts days
        {u"d+0m", RelDay(2024, 1, 17)},
        {u"d+1w2d", RelDay(2024, 1, 26)},
        {u"d+3x", 0},
        {u"dm", 0}, // a letter run that is no anchor word
        {u"we", RelDay(2024, 1, 17)},
        {u"th", RelDay(2024, 1, 11)},
        {u"mo", RelDay(2024, 1, 15)},
        {u"su", RelDay(2024, 1, 14)},
        {u"sa+1", RelDay(2024, 1, 14)},
    });
}

// Two limits work together here: one on the count of a single term and one on the day that
// results. Either one makes the whole expression 0.
TEST(DynamicDate, HugeCountsAreInvalidNeverWrapped)
{
    qmt_clock::CFixedClock clock(2024, 1, 17);
    // The year rows sit on both edges: 2024 + 7975 = 9999 is accepted and 7976 is not; 2024 - 423
    // = 1601 is accepted and 424 is not. In the last row the first term lands roughly 2,700 years
    // ahead, still before 9999, so the second term can bring it back to today.
    ExpectExpressions({
        {u"d+99999999999999999999999d", 0},
        {u"d+10000001d", 0},     // above the largest count
        {u"d+10000000d", 0},     // a count allowed, a day beyond 9999
        {u"d-10000000w", 0},
        {u"d+4294967296d", 0},   // would wrap a 32-bit day
        {u"d-1000000y", 0},
        {u"d+99999999m", 0},
        {u"y+7975y", RelDay(9999, 1, 1)},
        {u"y+7976y", 0},
        {u"y-423y", RelDay(1601, 1, 1)},
        {u"y-424y", 0},
        {u"d+1000000d-1000000d", RelDay(2024, 1, 17)},
    });
}

TEST(DynamicDate, MonthsAndYearsCutToTheMonthsEnd)
{
    // A month or year step keeps the day of the month where the target month has it and otherwise
    // takes that month's last day. From 31 January, d+m gives 29 February in 2024 and 28 February
    // in 2023. From 29 February 2024, one year gives the 28th but four years reach another leap
    // year and keep the 29th.
    ExpectExpressionsOnTheirDays({
        {2024, 1, 31, u"d+m", RelDay(2024, 2, 29)},
        {2023, 1, 31, u"d+m", RelDay(2023, 2, 28)},
        {2024, 3, 31, u"d-m", RelDay(2024, 2, 29)},
        {2024, 2, 29, u"d+y", RelDay(2025, 2, 28)},
        {2024, 2, 29, u"d+4y", RelDay(2028, 2, 29)},
        {2024, 1, 21, u"w", RelDay(2024, 1, 15)}, // a Sunday belongs to the week from Monday
        {2024, 1, 22, u"w", RelDay(2024, 1, 22)},
        {2024, 12, 31, u"d+d", RelDay(2025, 1, 1)},
    });
}

// The anchors away from the first days of a year, a month and a week, where
// "the first of the month", "1 January" and "today" fall on different days.
TEST(DynamicDate, AnchorsOnAnyDayOfTheYear)
{
    // Month terms move from the anchor, not from today: m+2m-d goes from 1 August to 1 October and
    // back one day to 30 September. On 31 December, w+6d starts from Monday the 30th and crosses
    // into 2025, and we looks back to the 25th because that week's Wednesday is still ahead.
    ExpectExpressionsOnTheirDays({
        // Saturday 17 August 2024.
        {2024, 8, 17, u"d", RelDay(2024, 8, 17)},
        {2024, 8, 17, u"m", RelDay(2024, 8, 1)},
        {2024, 8, 17, u"y", RelDay(2024, 1, 1)},
        {2024, 8, 17, u"w", RelDay(2024, 8, 12)},
        {2024, 8, 17, u"m+m-d", RelDay(2024, 8, 31)},
        {2024, 8, 17, u"m+2m-d", RelDay(2024, 9, 30)},
        {2024, 8, 17, u"y+y-d", RelDay(2024, 12, 31)},
        {2024, 8, 17, u"y+2m", RelDay(2024, 3, 1)},
        {2024, 8, 17, u"mo", RelDay(2024, 8, 12)},
        {2024, 8, 17, u"fr", RelDay(2024, 8, 16)},
        {2024, 8, 17, u"sa", RelDay(2024, 8, 17)},
        {2024, 8, 17, u"su", RelDay(2024, 8, 11)},
        {2024, 8, 17, u"d-2m", RelDay(2024, 6, 17)},
        {2024, 8, 17, u"d-1y", RelDay(2023, 8, 17)},
        // Tuesday 31 December 2024: the last day of a year, a month, a quarter.
        {2024, 12, 31, u"m", RelDay(2024, 12, 1)},
        {2024, 12, 31, u"y", RelDay(2024, 1, 1)},
        {2024, 12, 31, u"w+6d", RelDay(2025, 1, 5)},
        {2024, 12, 31, u"d-m", RelDay(2024, 11, 30)},
        {2024, 12, 31, u"tu", RelDay(2024, 12, 31)},
        {2024, 12, 31, u"we", RelDay(2024, 12, 25)},
    });
}

TEST(PeriodLength, ParsedRefusedAndFormatted)
{
    struct Case
    {
        const char16_t* text;
        bool valid;
        // Keeps its starting value of -7 in every refused row, including those where the count was
        // already written.
        std::int32_t unit;  // when valid
        std::int32_t count; // written unless the text cleans to nothing (-7: untouched)
    };
    // A missing number means 1, a missing letter means days, and spaces and letter case do not
    // matter. A number too large for 32 bits is held at the maximum instead of wrapping. The
    // refused rows show that the count is written before the text is judged: 1x leaves 1 and 0m
    // leaves 0, so a caller must look at the return value before using the count.
    const Case cases[] = {
        {u"1m", true, PeriodUnitMonth, 1},
        {u"m", true, PeriodUnitMonth, 1},
        {u"12", true, PeriodUnitDay, 12},
        {u"2Q", true, PeriodUnitQuarter, 2},
        {u" 3 w ", true, PeriodUnitWeek, 3},
        {u"1y", true, PeriodUnitYear, 1},
        {u"1h", true, PeriodUnitHalfYear, 1},
        {u"99999999999d", true, PeriodUnitDay, std::numeric_limits<std::int32_t>::max()},
        {u"1x", false, -7, 1},
        {u"1m2", false, -7, 1},
        {u"0m", false, -7, 0}, // no period could ever end
        {u"000", false, -7, 0},
        {u"", false, -7, -7},
        {u"-+ ", false, -7, -7},
    };
    for (const Case& c : cases) {
        // The value -7 is one that no accepted row produces, so an output that was left alone can
        // be told from one that was written.
        std::int32_t unit = -7, count = -7;
        const std::u16string text(c.text);
        const std::string label(text.begin(), text.end());
        EXPECT_EQ(ParsePeriodLength(text, unit, count), c.valid) << label;
        EXPECT_EQ(unit, c.unit) << label;
        EXPECT_EQ(count, c.count) << label;
    }
    // The unit is written as a small letter after the count, although the parser takes a capital
    // as well.
    EXPECT_EQ(FormatPeriodLength(PeriodUnitQuarter, 2), u"2q");
    EXPECT_EQ(FormatPeriodLength(PeriodUnitDay, 12), u"12d");
    // 0 and 7 lie outside the known units and give an empty text, not a number without a letter.
    EXPECT_EQ(FormatPeriodLength(0, 1), u"");
    EXPECT_EQ(FormatPeriodLength(7, 1), u"");
    // The most days a unit spans: what a printed page of count units is sized for.
    const std::pair<std::int32_t, int> spans[] = {{PeriodUnitYear, 366}, {PeriodUnitHalfYear, 184},
                                                  {PeriodUnitQuarter, 92}, {PeriodUnitMonth, 31},
                                                  {PeriodUnitWeek, 7},    {PeriodUnitDay, 1},
                                                  {0, 0},                 {7, 0},
                                                  {9, 0},                 {-1, 0}};
    // The half year is 184 because July to December is longer than January to June, and the
    // quarter is 92 as for July to September. Unknown units span 0, so code that divides by the
    // span has to check for that first.
    for (const auto& [unit, span] : spans)
        EXPECT_EQ(PeriodUnitLargestSpan(unit), span) << "unit " << unit;
}

TEST(PeriodLength, EndDayIsNeverBeforeTheStart)
{
    struct Case
    {
        DayNumber start;
        std::int32_t unit;
        std::int32_t count;
        // The weekday a week begins on, counted from 0 for Monday to 6 for Sunday; the rows of
        // other units leave it at 0.
        int weekStart;
        DayNumber expected;
    };
    const DayNumber wednesday = RelDay(2024, 1, 17);
    // The count includes the calendar unit the start lies in: two quarters from 15 May are the
    // rest of the second quarter and the whole third, ending 30 September. Three days from the
    // 17th end on the 19th. Counts of zero or less act as 1, an unknown unit ends on its start
    // day, and an end past the calendar is held at kLastReportDay, also for the largest 32-bit
    // count.
    const Case cases[] = {
        {RelDay(2024, 5, 15), PeriodUnitQuarter, 2, 0, RelDay(2024, 9, 30)},
        {RelDay(2024, 5, 15), PeriodUnitHalfYear, 1, 0, RelDay(2024, 6, 30)},
        {RelDay(2024, 7, 1), PeriodUnitHalfYear, 1, 0, RelDay(2024, 12, 31)},
        {RelDay(2024, 7, 1), PeriodUnitHalfYear, 3, 0, RelDay(2025, 12, 31)},
        {RelDay(2024, 5, 15), PeriodUnitYear, 1, 0, RelDay(2024, 12, 31)},
        {RelDay(2024, 5, 15), PeriodUnitYear, 2, 0, RelDay(2025, 12, 31)},
        {RelDay(2024, 1, 31), PeriodUnitMonth, 1, 0, RelDay(2024, 1, 31)},
        {RelDay(2024, 1, 31), PeriodUnitMonth, 2, 0, RelDay(2024, 2, 29)},
        {RelDay(2024, 11, 10), PeriodUnitQuarter, 1, 0, RelDay(2024, 12, 31)},
        // A quarter or half year ends with the calendar quarter or half of
        // its start, also when it starts in the last month of one.
        {RelDay(2024, 3, 10), PeriodUnitQuarter, 1, 0, RelDay(2024, 3, 31)},
        {RelDay(2024, 6, 30), PeriodUnitQuarter, 1, 0, RelDay(2024, 6, 30)},
        {RelDay(2024, 9, 1), PeriodUnitQuarter, 1, 0, RelDay(2024, 9, 30)},
        {RelDay(2024, 12, 5), PeriodUnitQuarter, 1, 0, RelDay(2024, 12, 31)},
        {RelDay(2024, 12, 5), PeriodUnitQuarter, 2, 0, RelDay(2025, 3, 31)},
        {RelDay(2024, 1, 1), PeriodUnitQuarter, 1, 0, RelDay(2024, 3, 31)},
        {RelDay(2024, 4, 1), PeriodUnitQuarter, 4, 0, RelDay(2025, 3, 31)},
        {RelDay(2024, 6, 10), PeriodUnitHalfYear, 1, 0, RelDay(2024, 6, 30)},
        {RelDay(2024, 6, 10), PeriodUnitHalfYear, 2, 0, RelDay(2024, 12, 31)},
        {RelDay(2024, 12, 31), PeriodUnitHalfYear, 1, 0, RelDay(2024, 12, 31)},
        {RelDay(2024, 12, 31), PeriodUnitHalfYear, 2, 0, RelDay(2025, 6, 30)},
        {RelDay(2024, 1, 1), PeriodUnitHalfYear, 1, 0, RelDay(2024, 6, 30)},
        {RelDay(2024, 12, 31), PeriodUnitYear, 1, 0, RelDay(2024, 12, 31)},
        {RelDay(2024, 12, 15), PeriodUnitMonth, 2, 0, RelDay(2025, 1, 31)},
        {RelDay(9999, 11, 1), PeriodUnitQuarter, 2, 0, kLastReportDay},
        {RelDay(9999, 12, 1), PeriodUnitHalfYear, 3, 0, kLastReportDay},
        {wednesday, PeriodUnitWeek, 1, 0, RelDay(2024, 1, 21)},
        {wednesday, PeriodUnitWeek, 1, 6, RelDay(2024, 1, 20)}, // weeks from Sunday
        {wednesday, PeriodUnitWeek, 1, 2, RelDay(2024, 1, 23)}, // weeks from Wednesday
        {wednesday, PeriodUnitWeek, 2, 0, RelDay(2024, 1, 28)},
        {wednesday, PeriodUnitDay, 1, 0, wednesday},
        {wednesday, PeriodUnitDay, 3, 0, RelDay(2024, 1, 19)},
        {wednesday, PeriodUnitDay, 0, 0, wednesday},
        {wednesday, PeriodUnitDay, -5, 0, wednesday},
        {wednesday, PeriodUnitMonth, -5, 0, RelDay(2024, 1, 31)},
        {wednesday, 9, 4, 0, wednesday},
        {wednesday, PeriodUnitYear, std::numeric_limits<std::int32_t>::max(), 0, kLastReportDay},
        {wednesday, PeriodUnitDay, std::numeric_limits<std::int32_t>::max(), 0, kLastReportDay},
        {wednesday, PeriodUnitWeek, std::numeric_limits<std::int32_t>::max(), 0, kLastReportDay},
    };
    // The loop variable has to stay a reference: the row number in the message is its address
    // minus the start of the array, which a copy would make meaningless.
    for (const Case& c : cases)
        EXPECT_EQ(GetPeriodEndDay(c.start, c.unit, c.count, c.weekStart), c.expected)
            << "case " << (&c - cases);
}

// A day that is itself a week start moves on by a full seven days, so a caller stepping from week
// to week always makes progress.
TEST(PeriodLength, NextWeekStartIsAlwaysLater)
{
    struct Case
    {
        DayNumber day;
        // Not the numbering of weekStart in the test above: here 0 and 3 mean Monday, 1 Sunday and
        // 2 Saturday.
        int system;
        DayNumber expected;
    };
    const DayNumber wednesday = RelDay(2024, 1, 17);
    // The values 7 and -1 are no known system and give the next day, the 18th, which is still
    // later than the start.
    const Case cases[] = {
        {wednesday, 0, RelDay(2024, 1, 22)},       {wednesday, 3, RelDay(2024, 1, 22)},
        {wednesday, 1, RelDay(2024, 1, 21)},       {wednesday, 2, RelDay(2024, 1, 20)},
        {wednesday, 7, RelDay(2024, 1, 18)},       {wednesday, -1, RelDay(2024, 1, 18)},
        {RelDay(2024, 1, 22), 0, RelDay(2024, 1, 29)}, // a Monday: the Monday after
        {RelDay(2024, 1, 21), 1, RelDay(2024, 1, 28)}, // a Sunday
        {RelDay(2024, 1, 20), 2, RelDay(2024, 1, 27)}, // a Saturday
        {RelDay(2024, 1, 21), 0, RelDay(2024, 1, 22)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNextWeekStart(c.day, c.system), c.expected) << "case " << (&c - cases);
}
