#pragma once
// Relative date expressions and period lengths: how a saved report names a
// period that moves with the day it runs ("the current week", "next month"),
// and how the schedule reports cut a long period into pages of one length.
//
// Expressions: an anchor word, then terms, lower-cased and with everything but
// "+", "-", letters and digits dropped first ("W + 6 D" is "w+6d").
//   anchors  d today; w Monday of this week (weeks run Monday to Sunday here,
//            whatever the user's first day of the week); m first of this month;
//            y 1 January of this year; mo tu we th fr sa su the latest such
//            weekday on or before today
//   terms    [sign][count][unit]: "-" negates, no digits count 1, no unit is
//            days; units d days, w weeks, m months (day cut to the month's
//            end), y years (29 February becomes 28 February)
// Counts saturate: a count above kMaxRelativeCount, or a running date that
// leaves 1601-01-01 ... 9999-12-31, makes the expression invalid rather than
// wrap around or throw.
//
// "Today" comes from the one clock (Clock.h), so tests fix it.

#include <DayNumber.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace qmt_reports {

// The first and last day a report period may name.
inline constexpr DayNumber kFirstReportDay = 2305814; // 1601-01-01
inline constexpr DayNumber kLastReportDay = 5373484;  // 9999-12-31

// The largest count one term of an expression may carry.
inline constexpr std::int64_t kMaxRelativeCount = 10'000'000;

// The day the expression names, or 0 when it is invalid.
DayNumber EvaluateDynamicDate(std::u16string_view expression);

// Units of a period length; the code is what settings store.
enum PeriodUnit : std::int32_t
{
    PeriodUnitYear = 1,
    PeriodUnitHalfYear = 2,
    PeriodUnitQuarter = 3,
    PeriodUnitMonth = 4,
    PeriodUnitWeek = 5,
    PeriodUnitDay = 6,
};

// The most days one unit can span (366 for a year ... 1 for a day); 0 for a
// code outside 1 to 6. A page of `count` units is sized for count times this.
int PeriodUnitLargestSpan(std::int32_t unit);

// Reads "<count><letter>" (letters y h q m w d, case and everything but
// letters and digits ignored; no digits count 1, no letter is days). True when
// valid; the count is written whenever the cleaned text is not empty, the unit
// only on success. A count of 0 is refused (no period could ever end); a huge
// count saturates at the int32 maximum.
bool ParsePeriodLength(std::u16string_view text, std::int32_t& unit, std::int32_t& count);

// "2q" for quarter x 2; empty for a unit outside 1 to 6.
std::u16string FormatPeriodLength(std::int32_t unit, std::int32_t count);

// The last day of the period of `count` units that starts with the unit
// holding `start` (weeks begin on `weekStart`, 0 Monday ... 6 Sunday). Never
// before `start`: a count below 1 counts as 1, an unknown unit gives `start`,
// and the end is cut at 9999-12-31.
DayNumber GetPeriodEndDay(DayNumber start, std::int32_t unit, std::int32_t count, int weekStart);

// The first day of the week after the day's week under a week-numbering
// system (0 and 3 weeks from Monday, 1 from Sunday, 2 from Saturday); always
// after `day`; any other system gives the following day.
DayNumber GetNextWeekStart(DayNumber day, int weekNumberingSystem);

} // namespace qmt_reports
