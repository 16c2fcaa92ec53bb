#pragma once
// Time.h: qmt_date_time::TTime, a time of day in minutes since midnight with
// an "empty" state, independent of any date; and the two functions that pair
// it with a DayNumber date: ParseDateTime and UtcToLocalDateTime.

#include "DayNumber.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qmt_date_time {

// The broken-down local date and time that UtcToLocalDateTime answers, with
// the fields of the Windows record of the same name. wDayOfWeek counts from
// 0 Sunday.
struct SYSTEMTIME
{
    std::uint16_t wYear = 0;
    std::uint16_t wMonth = 0;
    std::uint16_t wDayOfWeek = 0;
    std::uint16_t wDay = 0;
    std::uint16_t wHour = 0;
    std::uint16_t wMinute = 0;
    std::uint16_t wSecond = 0;
    std::uint16_t wMilliseconds = 0;
};

class TTime
{
public:
    // The current local time of day (hour * 60 + minute; seconds dropped),
    // read from the clock of Clock.h; not empty.
    TTime();
    virtual ~TTime() = default;
    TTime(const TTime&) = default;
    TTime& operator=(const TTime&) = default;

    // The time with a format; nullptr means "H:i". An empty time gives an
    // empty string. Letters:
    //   G hour 0-23          H hour 0-23, two digits
    //   g hour 1-12          h hour 1-12, two digits
    //   i minute, two digits
    //   A "AM" / "PM"        a "a.m." / "p.m."
    // Every other character is copied unchanged.
    std::u16string Format(const char16_t* format = nullptr) const;

    // Reads a typed time: blank (stk::IsBlank) gives an empty time; otherwise the digit runs
    // give hour and minute ("8:30", "0830", "830", "8"), a "p" anywhere means
    // afternoon and an "a" morning ("7 pm", "12 am"); the result is reduced
    // modulo one day. A text without digits gives 00:00, not empty.
    void Parse(std::u16string_view text);

    // Minutes since midnight, 0 to 1439; 0 when empty.
    std::int32_t minutes = 0;
    // True when no time is set.
    bool empty = false;
};

// Reads "date time" texts such as "2024-05-31 14:05:00": after trimming, the
// text must hold exactly two '-', one or two ':' and exactly one blank, else
// the result is false and both outputs stay unchanged. The part before the
// blank is read with ParseDate("Y-m-d") and must be a real date (else false,
// outputs unchanged); the part after it with TTime::Parse.
bool ParseDateTime(std::u16string_view text, DayNumber& date, TTime& time);

// Converts a UTC date and time of day to the system time zone (TZ): both
// inputs are replaced by the local date and time, which are also returned.
// When the date is 0 or 1 or the conversion fails, the inputs stay unchanged
// and the result holds the UTC fields (all zero for dates 0 and 1).
SYSTEMTIME UtcToLocalDateTime(DayNumber& date, TTime& time);

} // namespace qmt_date_time
