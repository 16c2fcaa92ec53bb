/*
 * Turns short texts such as "m-1" or "2w" into days and periods, and works out where periods end
 * and weeks begin. A relative date is cleaned, its leading letters are resolved to an anchor day,
 * and each following term moves a running day from left to right. A period length becomes a unit
 * code and a count, which can be written back as text or used to find the period's last day. Days
 * and weeks are plain additions to a day number, while longer units go through month arithmetic.
 * No state is kept between calls.
 */
#include "RelativeDates.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

namespace qmt_reports {

namespace {

// Knows lower-case letters only, which is enough because Clean lowers the text before it asks.
bool IsLetter(char16_t c)
{
    return c >= u'a' && c <= u'z';
}
bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
char16_t ToLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Lower-cases the text and keeps only the characters `keep` accepts.
template <typename Keep> std::u16string Clean(std::u16string_view text, Keep keep)
{
    std::u16string out;
    for (char16_t c : text) {
        // Lowering has to come before the filter, which would drop capitals: "D + 2 W" becomes
        // "d+2w".
        c = ToLower(c);
        if (keep(c))
            out.push_back(c);
    }
    return out;
}

// Reads a run of digits, saturating at `cap` + 1 so that no digit string
// overflows.
std::int64_t ReadCount(std::u16string_view text, std::size_t& pos, std::int64_t cap)
{
    std::int64_t value = 0;
    // When there is no digit, pos stays where it was. Callers use that to tell a missing count,
    // which means 1, from a written 0.
    for (; pos < text.size() && IsDigit(text[pos]); ++pos)
        value = std::min<std::int64_t>(value * 10 + (text[pos] - u'0'), cap + 1);
    return value;
}

bool InReportRange(std::int64_t day)
{
    return day >= kFirstReportDay && day <= kLastReportDay;
}

// The day of the anchor word, or none for a word that is no anchor.
std::optional<DayNumber> AnchorDay(std::u16string_view word, DayNumber today)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(today, month, day, year);
    const std::int64_t weekday = GetWeekday(today); // 0 Monday
    if (word == u"d")
        return today;
    if (word == u"w")
        return static_cast<DayNumber>(today - weekday);
    if (word == u"m")
        return DateToDayNumber(month, 1, year);
    if (word == u"y")
        return DateToDayNumber(1, 1, year);
    static constexpr std::array<std::u16string_view, 7> weekdays{u"mo", u"tu", u"we", u"th", u"fr", u"sa", u"su"};
    // Gives the latest such weekday up to and including today. On a Wednesday (2), "fr" (4) goes
    // back (2 - 4 + 7) % 7 = 5 days and "we" goes back 0.
    for (std::size_t i = 0; i < weekdays.size(); ++i)
        if (word == weekdays[i])
            return static_cast<DayNumber>(today - (weekday - static_cast<std::int64_t>(i) + 7) % 7);
    return std::nullopt;
}

// Moves the day by whole months; none when the result leaves the range.
std::optional<DayNumber> ShiftMonths(DayNumber date, std::int64_t months)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(date, month, day, year);
    // Months are counted from year 0, so crossing a year needs no special case: January 2024 minus
    // 1 is 24287, which splits into year 2023 and month 12.
    const std::int64_t index = static_cast<std::int64_t>(year) * 12 + (month - 1) + months;
    const std::int64_t targetYear = index / 12;
    if (index < 0 || targetYear < 1601 || targetYear > 9999)
        return std::nullopt;
    const auto targetMonth = static_cast<std::uint32_t>(index % 12 + 1);
    const std::uint32_t length = DaysInMonth(targetMonth, static_cast<std::uint32_t>(targetYear));
    // A day the target month lacks becomes its last day, so 31 January plus one month is 28 or 29
    // February.
    return DateToDayNumber(targetMonth, std::min(day, length), static_cast<std::uint32_t>(targetYear));
}

// Counts from the month that contains the date; its day does not matter. Unlike ShiftMonths, a
// result beyond year 9999 is capped at the last report day instead of failing.
DayNumber LastDayOfMonthAfter(DayNumber date, std::int64_t months)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(date, month, day, year);
    const std::int64_t index = static_cast<std::int64_t>(year) * 12 + (month - 1) + months;
    if (index / 12 > 9999)
        return kLastReportDay;
    return LastDayOfMonth(static_cast<std::uint32_t>(index % 12 + 1), static_cast<std::uint32_t>(index / 12));
}

} // namespace

// Returns InvalidDayNumber for an unknown anchor, a stray character or a result out of range. On
// 15 May 2024, "m+1m-1" starts at 1 May, moves to 1 June and ends at 31 May.
DayNumber EvaluateDynamicDate(std::u16string_view expression)
{
    const std::u16string text =
        Clean(expression, [](char16_t c) { return c == u'-' || c == u'+' || IsLetter(c) || IsDigit(c); });
    std::size_t pos = 0;
    // All leading letters form the anchor word, so a unit cannot follow it directly: "dw" is an
    // unknown anchor, "d+w" is a week from today.
    while (pos < text.size() && IsLetter(text[pos]))
        ++pos;
    const std::optional<DayNumber> anchor = AnchorDay(std::u16string_view(text).substr(0, pos), GetToday());
    if (pos == 0 || !anchor)
        return InvalidDayNumber;
    // The loop below relies on this check. A character that is no sign, digit or unit would never
    // be consumed, and the loop would not end.
    for (std::size_t i = pos; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (!(c == u'+' || c == u'-' || IsDigit(c) || c == u'd' || c == u'w' || c == u'm' || c == u'y'))
            return InvalidDayNumber;
    }
    std::int64_t running = *anchor;
    while (pos < text.size()) {
        // One term, as long as possible: [sign][digits][unit], at least one
        // of the three (every character left starts one).
        std::int64_t sign = 1;
        if (text[pos] == u'+' || text[pos] == u'-')
            sign = text[pos++] == u'-' ? -1 : 1;
        const std::size_t digitsStart = pos;
        std::int64_t count = ReadCount(text, pos, kMaxRelativeCount);
        if (pos == digitsStart)
            count = 1;
        if (count > kMaxRelativeCount)
            return InvalidDayNumber;
        // A term without a unit counts in days, so "w+3" is the Thursday of this week.
        char16_t unit = u'd';
        if (pos < text.size() && (text[pos] == u'd' || text[pos] == u'w' || text[pos] == u'm' || text[pos] == u'y'))
            unit = text[pos++];
        count *= sign;
        if (unit == u'd' || unit == u'w') {
            running += unit == u'w' ? 7 * count : count;
            // Checked after each term, so an expression that leaves the range fails even if a
            // later term would lead back.
            if (!InReportRange(running))
                return InvalidDayNumber;
        } else {
            const std::optional<DayNumber> moved =
                ShiftMonths(static_cast<DayNumber>(running), unit == u'y' ? 12 * count : count);
            if (!moved)
                return InvalidDayNumber;
            running = *moved;
        }
    }
    // Needed for a bare anchor and for month steps, which ShiftMonths checks by year only.
    return InReportRange(running) ? static_cast<DayNumber>(running) : InvalidDayNumber;
}

// The most days one unit can cover, such as 184 for July to December. The index is the unit code;
// an unknown code gives 0.
int PeriodUnitLargestSpan(std::int32_t unit)
{
    static constexpr std::array<int, 7> spans{0, 366, 184, 92, 31, 7, 1};
    return unit >= 1 && unit <= 6 ? spans[static_cast<std::size_t>(unit)] : 0;
}

namespace {
constexpr std::u16string_view kUnitLetters = u"yhqmwd"; // codes 1 to 6
}

// A missing count means 1 and a missing unit means days: "q" is one quarter, "3" is three days. A
// zero count or more than one letter is refused, and count may already be overwritten by then.
bool ParsePeriodLength(std::u16string_view text, std::int32_t& unit, std::int32_t& count)
{
    const std::u16string cleaned = Clean(text, [](char16_t c) { return IsLetter(c) || IsDigit(c); });
    if (cleaned.empty())
        return false;
    std::size_t pos = 0;
    constexpr std::int64_t cap = std::numeric_limits<std::int32_t>::max();
    std::int64_t value = ReadCount(cleaned, pos, cap);
    if (pos == 0)
        value = 1;
    // A count too large for 32 bits is lowered to the largest value, not refused.
    count = static_cast<std::int32_t>(std::min(value, cap));
    const std::u16string_view rest = std::u16string_view(cleaned).substr(pos);
    const std::u16string_view letter = rest.empty() ? u"d" : rest;
    if (letter.size() != 1 || kUnitLetters.find(letter[0]) == std::u16string_view::npos || count == 0)
        return false;
    unit = static_cast<std::int32_t>(kUnitLetters.find(letter[0]) + 1);
    return true;
}

std::u16string FormatPeriodLength(std::int32_t unit, std::int32_t count)
{
    if (unit < 1 || unit > 6)
        return {};
    const std::string digits = std::to_string(count);
    std::u16string out(digits.begin(), digits.end());
    out.push_back(kUnitLetters[static_cast<std::size_t>(unit - 1)]);
    return out;
}

// Periods follow the calendar and do not run from the start day: one quarter from 15 May ends on
// 30 June. A start outside the report range is returned unchanged.
DayNumber GetPeriodEndDay(DayNumber start, std::int32_t unit, std::int32_t count, int weekStart)
{
    if (start < kFirstReportDay || start > kLastReportDay)
        return start;
    // Counts below 1 are taken as 1. The 64-bit type keeps the multiplications below from
    // overflowing.
    const std::int64_t c = std::max<std::int32_t>(count, 1);
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(start, month, day, year);
    std::int64_t end = start;
    switch (unit) {
    case PeriodUnitYear:
        end = LastDayOfMonthAfter(DateToDayNumber(12, 1, year), 12 * (c - 1));
        break;
    case PeriodUnitHalfYear:
        end = LastDayOfMonthAfter(DateToDayNumber(month <= 6 ? 6 : 12, 1, year), 6 * c - 6);
        break;
    case PeriodUnitQuarter:
        end = LastDayOfMonthAfter(DateToDayNumber((month - 1) / 3 * 3 + 3, 1, year), 3 * c - 3);
        break;
    case PeriodUnitMonth:
        end = LastDayOfMonthAfter(start, c - 1);
        break;
    case PeriodUnitWeek: {
        const std::int64_t weekday = GetWeekday(start);
        // Steps back to the first day of the week, with weekStart on the Monday = 0 scale and
        // negative values wrapped. For a Wednesday and weekStart 6 this is 3 days, so one week
        // ends on Saturday.
        const std::int64_t first = start - ((weekday - ((weekStart % 7 + 7) % 7) + 7) % 7);
        end = first + 7 * c - 1;
        break;
    }
    case PeriodUnitDay:
        end = start + c - 1;
        break;
    default:
        break;
    }
    // The start lies in the report range here, so the bounds are in the order std::clamp requires.
    // An unknown unit gives the start day itself.
    return static_cast<DayNumber>(std::clamp<std::int64_t>(end, start, kLastReportDay));
}

DayNumber GetNextWeekStart(DayNumber day, int weekNumberingSystem)
{
    // Weekdays counted from Sunday = 0 here.
    int target = -1;
    switch (weekNumberingSystem) {
    case 0:
    case 3:
        target = 1; // Monday
        break;
    case 1:
        target = 0; // Sunday
        break;
    case 2:
        target = 6; // Saturday
        break;
    default:
        return day + 1;
    }
    const int weekday = static_cast<int>((GetWeekday(day) + 1) % 7);
    const int ahead = (target - weekday + 7) % 7;
    // The result is later than the given day: from a Wednesday (3), Monday (1) is 5 days ahead,
    // and a Monday leads to the next one, 7 days on.
    return day + static_cast<DayNumber>(ahead == 0 ? 7 : ahead);
}

} // namespace qmt_reports
