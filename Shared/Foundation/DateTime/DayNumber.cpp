/*
 * Converts between calendar fields and day numbers, and builds the other calendar work on that
 * pair. Moves by months or years split a date, count in months and rebuild it, while weekdays and
 * ISO weeks are plain arithmetic on the number. Formatting splits the date first, and parsing ends
 * in the conversion from fields. The values 0 and 1 sort below real dates and are turned away
 * before a date is split for moving or formatting. Nothing is stored between calls.
 */
#include "DayNumber.h"

#include "Clock.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

constexpr std::uint32_t MonthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The largest year whose dates still fit a 32-bit day number.
constexpr std::int64_t MaxYear = 11754508;

// Applying the rule twice changes nothing, so a caller may resolve a year for DaysInMonth and pass
// it on to DateToDayNumber, which applies the rule again.
std::uint32_t ApplyTwoDigitYearRule(std::uint32_t year)
{
    if (year > 99)
        return year;
    return year <= 50 ? 2000 + year : 1900 + year;
}

struct DateFields
{
    std::int64_t month = 0;
    std::int64_t day = 0;
    std::int64_t year = 0;
};

DateFields Split(DayNumber date)
{
    DateFields fields;
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t year = 0;
    DayNumberToDate(date, month, day, year);
    fields.month = month;
    fields.day = day;
    fields.year = year;
    return fields;
}

// Rebuilds a date from moved fields, clamping the day to the month's length.
// A year that no day number can hold leaves the date unchanged.
void Rebuild(DayNumber& date, const DateFields& fields)
{
    // The range test comes before the cast, since a negative year cast to unsigned would become a
    // huge one.
    if (fields.year < 0 || fields.year > MaxYear)
        return;
    const auto year = ApplyTwoDigitYearRule(static_cast<std::uint32_t>(fields.year));
    const auto month = static_cast<std::uint32_t>(fields.month);
    const auto day =
        std::min<std::uint32_t>(static_cast<std::uint32_t>(fields.day), DaysInMonth(month, year));
    if (const DayNumber rebuilt = DateToDayNumber(month, day, year))
        date = rebuilt;
}

bool IsRealDate(DayNumber date)
{
    return date > EmptyDayNumber;
}

// Moves a date by a signed number of months, clamping the day to the target
// month's length. Adding and subtracting months or years in either direction
// is this one computation on the count of months since the year 0: for
// example 15 January minus 13 months is 15 December two years before, and
// 29 February 2024 plus 12 months is 28 February 2025.
void ShiftMonths(DayNumber& date, std::int64_t months)
{
    if (months == 0 || !IsRealDate(date))
        return;
    DateFields fields = Split(date);
    // Counting the month from 0 lets one division recover both parts. For 31 January 2025 plus one
    // month the total is 24300 + 0 + 1 = 24301: year 2025, remainder 1, so February, and Rebuild
    // cuts the day to 28.
    const std::int64_t total = fields.year * 12 + (fields.month - 1) + months;
    // Floor division: a negative total lands in the right year and month.
    std::int64_t year = total / 12;
    std::int64_t month = total % 12;
    // Division truncates toward zero, so a total of -1 gives year 0 and month -1; this makes it
    // month 11 of year -1, which Rebuild refuses.
    if (month < 0) {
        month += 12;
        year -= 1;
    }
    fields.year = year;
    fields.month = month + 1;
    Rebuild(date, fields);
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool IsDateSeparator(char16_t c)
{
    return IsSpace(c) || c == u'/' || c == u'.' || c == u'-';
}

// The leading decimal number of a piece, 0 when it has none; a leading '+'
// is accepted and values beyond INT_MAX saturate, as the C library's integer
// reading does.
std::uint32_t ReadNumber(std::u16string_view piece)
{
    std::size_t pos = 0;
    while (pos < piece.size() && IsSpace(piece[pos]))
        ++pos;
    if (pos < piece.size() && piece[pos] == u'+')
        ++pos;
    std::int64_t value = 0;
    // Saturating inside the loop keeps the next multiplication within 64 bits; reading stops at
    // the first character that is no digit, so "15th" gives 15.
    for (; pos < piece.size() && piece[pos] >= u'0' && piece[pos] <= u'9'; ++pos) {
        value = value * 10 + (piece[pos] - u'0');
        if (value > INT_MAX)
            value = INT_MAX;
    }
    return static_cast<std::uint32_t>(value);
}

void AppendNumber(std::u16string& out, std::uint32_t value, std::size_t minDigits)
{
    // Digits come out lowest first and are written back in reverse. A 32-bit value has at most 10
    // of them; 7 with a minimum of two becomes "07".
    char16_t digits[16];
    std::size_t count = 0;
    do {
        digits[count++] = static_cast<char16_t>(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (std::size_t i = count; i < minDigits; ++i)
        out.push_back(u'0');
    while (count > 0)
        out.push_back(digits[--count]);
}

// Splits trimmed text at runs of separators. A leading run gives an empty
// first piece; a trailing run gives no empty last piece.
std::vector<std::u16string_view> SplitDateText(std::u16string_view text)
{
    // The pieces are views into the caller's text and are valid only as long as that text is.
    std::vector<std::u16string_view> pieces;
    std::size_t start = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (!IsDateSeparator(text[pos])) {
            ++pos;
            continue;
        }
        pieces.push_back(text.substr(start, pos - start));
        while (pos < text.size() && IsDateSeparator(text[pos]))
            ++pos;
        start = pos;
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

} // namespace

bool IsLeapYear(std::uint32_t year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

std::uint32_t DaysInMonth(std::uint32_t month, std::uint32_t year)
{
    // The length 0 makes DateToDayNumber refuse every day of such a month, so it needs no month
    // check of its own.
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && IsLeapYear(year))
        return 29;
    return MonthLengths[month - 1];
}

DayNumber GetToday()
{
    const std::tm local = qmt_clock::LocalNow();
    return DateToDayNumber(static_cast<std::uint32_t>(local.tm_mon + 1),
                           static_cast<std::uint32_t>(local.tm_mday),
                           static_cast<std::uint32_t>(local.tm_year + 1900));
}

DayNumber DateToDayNumber(std::uint32_t month, std::uint32_t day, std::uint32_t year)
{
    const std::uint32_t fullYear = ApplyTwoDigitYearRule(year);
    const std::uint32_t length = DaysInMonth(month, fullYear);
    if (day == 0 || day > length)
        return InvalidDayNumber;
    // Years too large for a 32-bit day number give the invalid date rather
    // than a day number that wrapped around.
    if (fullYear > MaxYear)
        return InvalidDayNumber;
    // The count uses years that begin in March, so January and February belong to the year before.
    // The leap day then comes last and cannot shift the months after it.
    std::int64_t y = fullYear;
    const std::int64_t m = month;
    if (m <= 2)
        y -= 1;
    const std::int64_t c = y / 100;
    const std::int64_t r = y - 100 * c;
    const std::int64_t k = m <= 2 ? 1379 : -457;
    // The month term is the days before the month: 0 for March, 31 for April, 306 for January. For
    // 2000-01-01, c is 19 and r is 99, giving 693960 + 36159 + 306 + 1 + 1721119 = 2451545.
    const std::int64_t result = (146097 * c) / 4 + (1461 * r) / 4 + (153 * m + k) / 5 + day + 1721119;
    if (result > UINT32_MAX)
        return InvalidDayNumber;
    return static_cast<DayNumber>(result);
}

void DayNumberToDate(DayNumber date, std::uint32_t& month, std::uint32_t& day, std::uint32_t& year)
{
    // Undoes DateToDayNumber by taking off centuries, then years, then months, again in years that
    // begin in March. For 2451545, c is 19, y is 99 and mi is 10.
    std::int64_t j = 4 * static_cast<std::int64_t>(date) - 6884477;
    const std::int64_t c = j / 146097;
    j -= 146097 * c;
    std::int64_t e = j / 4;
    const std::int64_t y = (4 * e + 3) / 1461;
    e = (4 * e + 3 - 1461 * y + 4) / 4;
    const std::int64_t mi = (5 * e - 3) / 153;
    day = static_cast<std::uint32_t>(((5 * e - 3) % 153 + 5) / 5);
    std::int64_t fullYear = 100 * c + y;
    // Months 10 and 11 are January and February of the next calendar year, so 1999 in the example
    // becomes 2000.
    if (mi >= 10) {
        month = static_cast<std::uint32_t>(mi - 9);
        ++fullYear;
    } else {
        month = static_cast<std::uint32_t>(mi + 3);
    }
    year = static_cast<std::uint32_t>(fullYear);
}

std::uint32_t GetWeekday(DayNumber date)
{
    // Day number 0 is a Monday, so no offset is needed; 2451545 leaves 5, a Saturday.
    return date % 7;
}

std::uint32_t GetIsoWeekNumber(DayNumber date)
{
    const std::int64_t j = date;
    // Starting from the week's Monday gives all seven days the same number. The remainders strip
    // 400-year, 100-year and 4-year cycles; for 1 January 2000, d4 is 1093, d1 is 363 and the
    // result is week 52.
    const std::int64_t d4 = ((j - j % 7 + 31741) % 146097 % 36524) % 1461;
    // This is 1 only when d4 is 1460, the last day of a 4-year cycle. Without it that day would
    // give week 1 instead of 53.
    const std::int64_t l = d4 / 1460;
    const std::int64_t d1 = ((d4 - l) % 365) + l;
    return static_cast<std::uint32_t>(d1 / 7 + 1);
}

std::uint32_t GetFirstWeekday(int system)
{
    switch (system) {
    case 1:
        return 6;
    case 2:
        return 5;
    default:
        return 0;
    }
}

std::uint32_t GetWeekNumber(DayNumber date, int system)
{
    if (date <= EmptyDayNumber)
        return 0;
    if (system < 1 || system > 3)
        return GetIsoWeekNumber(date);
    const std::uint32_t first = GetFirstWeekday(system);
    // Goes back to the first day of the week. Adding 7 keeps the unsigned difference from
    // wrapping: with Sunday weeks (6), a Saturday (5) goes back (5 + 7 - 6) % 7 = 6 days.
    const auto weekStart = [first](DayNumber day) { return day - (GetWeekday(day) + 7 - first) % 7; };
    const DayNumber start = weekStart(date);
    std::uint32_t month = 0, day = 0, year = 0, endYear = 0;
    DayNumberToDate(date, month, day, year);
    DayNumberToDate(start + 6, month, day, endYear);
    if (endYear > year)
        return 1;
    // Both ends are week starts, so the difference divides evenly by 7. With Sunday weeks, 7
    // January 2024 starts 7 days after 31 December 2023 and is in week 2.
    return (start - weekStart(DateToDayNumber(1, 1, year))) / 7 + 1;
}

void AddMonths(DayNumber& date, std::int32_t count)
{
    ShiftMonths(date, count);
}

void SubtractMonths(DayNumber& date, std::int32_t count)
{
    // Widened before the sign change, since the smallest 32-bit count has no positive 32-bit
    // counterpart.
    ShiftMonths(date, -static_cast<std::int64_t>(count));
}

void AddYears(DayNumber& date, std::int32_t count)
{
    ShiftMonths(date, 12 * static_cast<std::int64_t>(count));
}

void SubtractYears(DayNumber& date, std::int32_t count)
{
    ShiftMonths(date, -12 * static_cast<std::int64_t>(count));
}

DayNumber FirstDayOfMonth(DayNumber& date)
{
    if (!IsRealDate(date))
        return date;
    DateFields fields = Split(date);
    fields.day = 1;
    Rebuild(date, fields);
    return date;
}

DayNumber LastDayOfMonth(std::uint32_t month, std::uint32_t year)
{
    // Month 2 of year 24 is resolved to 2024 and gives day 29. A month outside 1 to 12 has length
    // 0, and day 0 then yields the invalid date.
    return DateToDayNumber(month, DaysInMonth(month, ApplyTwoDigitYearRule(year)), year);
}

DayNumber SetToLastDayOfMonth(DayNumber& date)
{
    if (!IsRealDate(date))
        return date;
    const DateFields fields = Split(date);
    date = LastDayOfMonth(static_cast<std::uint32_t>(fields.month), static_cast<std::uint32_t>(fields.year));
    return date;
}

std::u16string FormatDate(DayNumber date, const char16_t* format)
{
    if (date == EmptyDayNumber)
        return {};
    if (date == InvalidDayNumber)
        return u"<invalid>";
    if (!format)
        format = u"Y-m-d";
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t year = 0;
    DayNumberToDate(date, month, day, year);
    const std::uint32_t weekday = GetWeekday(date);

    std::u16string out;
    for (const char16_t* p = format; *p; ++p) {
        switch (*p) {
        case u'Y':
            AppendNumber(out, year, 4);
            break;
        case u'y':
            AppendNumber(out, year % 100, 2);
            break;
        case u'm':
            AppendNumber(out, month, 2);
            break;
        case u'n':
            AppendNumber(out, month, 1);
            break;
        case u'd':
            AppendNumber(out, day, 2);
            break;
        case u'j':
            AppendNumber(out, day, 1);
            break;
        case u'F':
            out += GetDefaultLocaleInfo(LOCALE_SMONTHNAME1 + month - 1);
            break;
        case u'M':
            out += GetDefaultLocaleInfo(LOCALE_SABBREVMONTHNAME1 + month - 1);
            break;
        case u'l':
            out += GetDefaultLocaleInfo(LOCALE_SDAYNAME1 + weekday);
            break;
        case u'D':
            out += GetDefaultLocaleInfo(LOCALE_SABBREVDAYNAME1 + weekday);
            break;
        case u'W':
            AppendNumber(out, GetIsoWeekNumber(date), 1);
            break;
        default:
            out.push_back(*p);
            break;
        }
    }
    return out;
}

DayNumber ParseDate(std::u16string_view text, const char16_t* format)
{
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsSpace(text[first]))
        ++first;
    while (last > first && IsSpace(text[last - 1]))
        --last;
    const std::u16string_view trimmed = text.substr(first, last - first);
    if (trimmed.empty())
        return EmptyDayNumber;

    // The field order: the letters d, m and y of the format, case folded.
    std::u16string order;
    for (const char16_t* p = format ? format : u"Y-m-d"; *p; ++p) {
        char16_t c = *p;
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c == u'd' || c == u'm' || c == u'y')
            order.push_back(c);
    }
    // With three letters of which one is d and one is m, the third must be y.
    if (order.size() != 3 || std::count(order.begin(), order.end(), u'd') != 1 ||
        std::count(order.begin(), order.end(), u'm') != 1)
        return InvalidDayNumber;

    const std::vector<std::u16string_view> pieces = SplitDateText(trimmed);

    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t year = 0;
    // Only texts with fewer than three fields need today's date; reading the
    // clock for every full date would slow down bulk reading of documents.
    const bool compact = pieces.size() == 1 && trimmed.size() == 8;
    if (pieces.size() < 3 && !compact)
        DayNumberToDate(GetToday(), month, day, year);

    if (compact) {
        year = ReadNumber(trimmed.substr(0, 4));
        month = ReadNumber(trimmed.substr(4, 2));
        day = ReadNumber(trimmed.substr(6, 2));
    } else if (pieces.size() == 1) {
        day = ReadNumber(pieces[0]);
    } else if (pieces.size() == 2) {
        // Two numbers are a day and month of the current year: "5/3" is 3 May under "m/d/Y" and 5
        // March under "d.m.Y".
        const bool monthFirst = order.find(u'm') < order.find(u'd');
        month = ReadNumber(pieces[monthFirst ? 0 : 1]);
        day = ReadNumber(pieces[monthFirst ? 1 : 0]);
    } else if (pieces.size() >= 3) {
        for (std::size_t i = 0; i < 3; ++i) {
            const std::uint32_t value = ReadNumber(pieces[i]);
            switch (order[i]) {
            case u'd':
                day = value;
                break;
            case u'm':
                month = value;
                break;
            default:
                year = value;
                break;
            }
        }
    }

    year = ApplyTwoDigitYearRule(year);
    // A piece without a number was read as 0, so a word in place of a day or month fails here.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(month, year))
        return InvalidDayNumber;
    return DateToDayNumber(month, day, year);
}

DayNumber ParseDate(DayNumber& date, std::u16string_view text, const char16_t* format)
{
    // A failed or blank parse is stored too, so the old date does not survive it.
    date = ParseDate(text, format);
    return date;
}
