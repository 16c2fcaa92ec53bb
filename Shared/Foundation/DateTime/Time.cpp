/*
 * Reads, writes and converts times of day, alone or together with a day number. A time is a count
 * of minutes plus an empty flag; parsing, the clock and the zone conversion store the count
 * reduced to 0 to 1439. ParseDateTime checks the shape of a text and hands its halves to ParseDate
 * and TTime::Parse. UtcToLocalDateTime goes through seconds since 1970 and changes its arguments
 * only when the conversion succeeds.
 */
#include "Time.h"

#include "Clock.h"
#include "StringToolkit.h"

#include <vector>

namespace qmt_date_time {
namespace {

constexpr std::int32_t MinutesPerDay = 1440;
// Julian day number of 1970-01-01, the C library's epoch.
constexpr std::int64_t EpochDayNumber = 2440588;

std::int32_t ReduceToDay(std::int64_t minutes)
{
    // C++ remainders keep the sign, hence the second step: -10 becomes 1430, and 1450 becomes 10.
    return static_cast<std::int32_t>(((minutes % MinutesPerDay) + MinutesPerDay) % MinutesPerDay);
}

bool IsSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

std::u16string Trimmed(std::u16string_view text)
{
    std::u16string copy(text);
    stk::TrimRight(copy);
    std::size_t first = 0;
    while (first < copy.size() && IsSpace(copy[first]))
        ++first;
    return copy.substr(first);
}

// A run of digits as a decimal number. The value only matters modulo one day
// (hours and minutes are summed and reduced), so it is kept reduced and long
// runs cannot overflow.
std::int64_t ReduceDigits(std::u16string_view digits)
{
    // Reducing after each digit leaves the same remainder as reducing the whole number: "1450"
    // passes through 145 and ends at 10.
    std::int64_t value = 0;
    for (const char16_t c : digits)
        value = (value * 10 + (c - u'0')) % MinutesPerDay;
    return value;
}

void AppendTwoDigits(std::u16string& out, std::int32_t value)
{
    out.push_back(static_cast<char16_t>(u'0' + value / 10 % 10));
    out.push_back(static_cast<char16_t>(u'0' + value % 10));
}

void AppendNumber(std::u16string& out, std::int32_t value)
{
    if (value >= 10)
        out.push_back(static_cast<char16_t>(u'0' + value / 10 % 10));
    out.push_back(static_cast<char16_t>(u'0' + value % 10));
}

SYSTEMTIME MakeSystemTime(const std::tm& fields)
{
    SYSTEMTIME result;
    result.wYear = static_cast<std::uint16_t>(fields.tm_year + 1900);
    result.wMonth = static_cast<std::uint16_t>(fields.tm_mon + 1);
    result.wDayOfWeek = static_cast<std::uint16_t>(fields.tm_wday);
    result.wDay = static_cast<std::uint16_t>(fields.tm_mday);
    result.wHour = static_cast<std::uint16_t>(fields.tm_hour);
    result.wMinute = static_cast<std::uint16_t>(fields.tm_min);
    return result;
}

} // namespace

TTime::TTime()
{
    // A default-made time is the current local time, not an empty one.
    const std::tm local = qmt_clock::LocalNow();
    minutes = ReduceToDay(static_cast<std::int64_t>(local.tm_hour) * 60 + local.tm_min);
    empty = false;
}

std::u16string TTime::Format(const char16_t* format) const
{
    if (empty)
        return {};
    if (!format)
        format = u"H:i";
    const std::int32_t hour = minutes / 60;
    const std::int32_t minute = minutes % 60;
    const std::int32_t hour12 = hour % 12 == 0 ? 12 : hour % 12;
    const bool morning = hour < 12;

    std::u16string out;
    for (const char16_t* p = format; *p; ++p) {
        switch (*p) {
        case u'G':
            AppendNumber(out, hour);
            break;
        case u'H':
            AppendTwoDigits(out, hour);
            break;
        case u'g':
            AppendNumber(out, hour12);
            break;
        case u'h':
            AppendTwoDigits(out, hour12);
            break;
        case u'i':
            AppendTwoDigits(out, minute);
            break;
        case u'A':
            out += morning ? u"AM" : u"PM";
            break;
        case u'a':
            out += morning ? u"a.m." : u"p.m.";
            break;
        default:
            out.push_back(*p);
            break;
        }
    }
    return out;
}

void TTime::Parse(std::u16string_view text)
{
    // Blank as the edits count it: a text of Unicode spaces is no 00:00.
    const std::u16string trimmed = Trimmed(text);
    if (stk::IsBlank(trimmed)) {
        empty = true;
        minutes = 0;
        return;
    }
    std::vector<std::u16string> runs;
    stk::ExtractNumbers(runs, trimmed);
    empty = false;
    // Text without digits counts as midnight, not as empty.
    if (runs.empty()) {
        minutes = 0;
        return;
    }

    std::int64_t hour = 0;
    std::int64_t minute = 0;
    const std::u16string& first = runs.front();
    // A first run of three or more digits holds hour and minute together: "930" is 9:30, "1430" is
    // 14:30, and digits after the fourth are ignored.
    if (first.size() == 3) {
        hour = ReduceDigits(first.substr(0, 1));
        minute = ReduceDigits(first.substr(1, 2));
    } else if (first.size() > 3) {
        hour = ReduceDigits(first.substr(0, 2));
        minute = ReduceDigits(first.substr(2, 2));
    } else {
        hour = ReduceDigits(first);
        minute = runs.size() > 1 ? ReduceDigits(runs[1]) : 0;
    }

    bool afternoon = false;
    bool morning = false;
    // One p or a anywhere in the text is enough, so "3p" and "3 p.m." read alike; if both occur, p
    // wins.
    for (const char16_t c : trimmed) {
        if (c == u'p' || c == u'P')
            afternoon = true;
        else if (c == u'a' || c == u'A')
            morning = true;
    }
    if (afternoon)
        morning = false;
    // 3 pm becomes 15, while 12 pm and hours already past noon stay as they are.
    if (afternoon && hour <= 11)
        hour += 12;
    if (hour == 12 && morning)
        hour = 0;
    // Values past their range carry over: 9:75 becomes 10:15 and 25:00 becomes 1:00.
    minutes = ReduceToDay(hour * 60 + minute);
}

bool ParseDateTime(std::u16string_view text, DayNumber& date, TTime& time)
{
    const std::u16string trimmed = Trimmed(text);
    std::size_t dashes = 0;
    std::size_t colons = 0;
    std::size_t blanks = 0;
    for (const char16_t c : trimmed) {
        dashes += c == u'-';
        colons += c == u':';
        blanks += c == u' ';
    }
    // Accepts the shape of "2024-01-15 14:30", also with seconds, which TTime::Parse does not use.
    // The count of blanks also ensures that the search below finds one.
    if (dashes != 2 || colons < 1 || colons > 2 || blanks != 1)
        return false;

    const std::size_t blank = trimmed.find(u' ');
    const DayNumber parsedDate = ParseDate(std::u16string_view(trimmed).substr(0, blank), u"Y-m-d");
    // A text whose date part is no real date is not a date and time.
    if (parsedDate <= EmptyDayNumber)
        return false;
    // Parsing into a copy and writing both results at the end leaves the caller's date and time
    // untouched when a text is refused.
    TTime parsedTime = time;
    parsedTime.Parse(std::u16string_view(trimmed).substr(blank + 1));
    date = parsedDate;
    time = parsedTime;
    return true;
}

SYSTEMTIME UtcToLocalDateTime(DayNumber& date, TTime& time)
{
    if (date <= EmptyDayNumber)
        return {};
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t year = 0;
    DayNumberToDate(date, month, day, year);
    const std::int32_t utcMinutes = ReduceToDay(time.minutes);

    // Filled in for the paths without a usable local time, where the caller gets these UTC fields
    // back.
    std::tm utc{};
    utc.tm_year = static_cast<int>(year) - 1900;
    utc.tm_mon = static_cast<int>(month) - 1;
    utc.tm_mday = static_cast<int>(day);
    utc.tm_hour = utcMinutes / 60;
    utc.tm_min = utcMinutes % 60;
    // GetWeekday counts from Monday and tm_wday from Sunday, so Sunday's 6 becomes 0.
    utc.tm_wday = static_cast<int>((GetWeekday(date) + 1) % 7);

    // Day 2440589 at 01:00 gives 1 * 86400 + 60 * 60 = 90000 seconds. The difference is signed, so
    // dates before 1970 give negative moments.
    const std::time_t moment = static_cast<std::time_t>(
        (static_cast<std::int64_t>(date) - EpochDayNumber) * 86400 + utcMinutes * 60);
    std::tm local{};
    if (!qmt_clock::ToLocalTime(moment, local))
        return MakeSystemTime(utc);
    const DayNumber localDate = DateToDayNumber(static_cast<std::uint32_t>(local.tm_mon + 1),
                                                static_cast<std::uint32_t>(local.tm_mday),
                                                static_cast<std::uint32_t>(local.tm_year + 1900));
    // A local date before the year 100 would be read as a two-digit year:
    // keep the input rather than jump centuries.
    if (local.tm_year + 1900 < 100 || localDate <= EmptyDayNumber)
        return MakeSystemTime(utc);
    // The date can move by a day: 23:30 UTC in a zone one hour ahead is 00:30 on the next date.
    date = localDate;
    time.minutes = ReduceToDay(static_cast<std::int64_t>(local.tm_hour) * 60 + local.tm_min);
    time.empty = false;
    return MakeSystemTime(local);
}

} // namespace qmt_date_time
