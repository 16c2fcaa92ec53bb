#pragma once
// LocaleInfo.h: texts of the user's default locale (month and weekday names,
// date and time formats, designators, separators), looked up by the item
// numbers of the Windows locale API so that callers keep the numbers they
// know. The user's default locale is the one the environment names
// (LC_ALL, LC_MESSAGES, LANG); "C" and "POSIX" mean US English.

#include <cstdint>
#include <string>

using LCTYPE = std::uint32_t;

// Item numbers (the values of the Windows locale API).
inline constexpr LCTYPE LOCALE_IMEASURE = 0x0D;          // "0" metric, "1" US
inline constexpr LCTYPE LOCALE_SDECIMAL = 0x0E;          // decimal separator
inline constexpr LCTYPE LOCALE_SSHORTDATE = 0x1F;        // short date pattern (d, M, y letters)
inline constexpr LCTYPE LOCALE_S1159 = 0x28;             // morning designator
inline constexpr LCTYPE LOCALE_S2359 = 0x29;             // afternoon designator
inline constexpr LCTYPE LOCALE_SDAYNAME1 = 0x2A;         // Monday; +1 ... +6 Sunday
inline constexpr LCTYPE LOCALE_SABBREVDAYNAME1 = 0x31;   // Mon; +1 ... +6 Sun
inline constexpr LCTYPE LOCALE_SMONTHNAME1 = 0x38;       // January; +1 ... +11 December
inline constexpr LCTYPE LOCALE_SABBREVMONTHNAME1 = 0x44; // Jan; +1 ... +11 Dec
inline constexpr LCTYPE LOCALE_STIMEFORMAT = 0x1003;     // time pattern (h, H, m, s, t letters)
inline constexpr LCTYPE LOCALE_IFIRSTDAYOFWEEK = 0x100C; // "0" Monday ... "6" Sunday
inline constexpr LCTYPE LOCALE_IFIRSTWEEKOFYEAR =
    0x100D; // "0" week of 1 Jan, "1" first full week, "2" first 4-day week
// Flag that asks for a number; the answer here is always its decimal text.
inline constexpr LCTYPE LOCALE_RETURN_NUMBER = 0x20000000;

// The item's text in the user's default locale, or an empty string when the
// item is unknown or the locale has no text for it. Never throws.
std::u16string GetDefaultLocaleInfo(LCTYPE item);

namespace qmt_locale_detail {
// The same lookup for a named locale ("de_DE", "en-US"); an empty name means
// the user's default locale. GetDefaultLocaleInfo is this with an empty name.
std::u16string GetLocaleInfoFor(const std::string& localeName, LCTYPE item);
} // namespace qmt_locale_detail
