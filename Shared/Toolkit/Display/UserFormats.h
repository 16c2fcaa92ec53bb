#pragma once
// UserFormats.h: the display preferences in force (date and time formats,
// first day of the week, week numbering, decimal separator) and the number
// formatter that writes decimals with the user's separator.
//
// Every preference comes from the same sources in this order, read afresh at
// each call (nothing is cached):
//   1. the configuration's "...Always" key, when it exists;
//   2. the logged-in user's profile;
//   3. the configuration's "...NoUser" key, whose default is derived from the
//      locale named by "LocaleName" (the user's default locale without it).
// Values from the configuration or the profile are returned unchecked.

#include "LocaleInfo.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qmt_settings {
class ISettings;
}

namespace qmt_toolkit {

// Week numbering systems.
enum WeekNumberingSystem : int
{
    WeekNumberingIso8601 = 0,
    WeekNumberingAmerican = 1,
    WeekNumberingArabic = 2,
    WeekNumberingMixed = 3,
};

// The display fields of the logged-in user's profile as the schedule service
// keeps them.
struct UserProfileFormats
{
    std::u16string dateFormat = u"Y-m-d";
    std::u16string timeFormat = u"H:i";
    std::u16string weekNumberingSystem = u"iso8601"; // "iso8601", "american", "arabic", "mixed"
    int firstDayOfWeek = 0;                          // 0 Monday ... 6 Sunday
    char16_t decimalSeparator = u',';
};

// Where the preferences come from. The host installs them once at start-up:
// its configuration store and a function that gives the logged-in user's
// profile (nothing while nobody is logged in). Without a store every key
// counts as missing.
struct DisplaySources
{
    qmt_settings::ISettings* settings = nullptr;
    std::function<std::optional<UserProfileFormats>()> userProfile;
};
void SetDisplaySources(DisplaySources sources);
const DisplaySources& GetDisplaySources();
// The configuration store of the sources (may be null).
qmt_settings::ISettings* GetToolkitSettings();

// The text of a locale item in the named locale (empty name: the user's
// default locale); an empty text means the query failed. Replaceable so that
// tests can fake a locale; null restores the real query.
using LocaleQuery = std::u16string (*)(const std::string& localeName, LCTYPE item);
void SetLocaleQuery(LocaleQuery query);
std::u16string QueryLocaleInfo(const std::string& localeName, LCTYPE item);

// The value of "LocaleName" as an ASCII locale name; empty when it has none.
std::string GetConfiguredLocaleName();
// The same as a wide text for the collation and the group iterator; empty
// when it has none.
std::u16string GetConfiguredLocaleNameW();

std::u16string GetUserDateFormat();
std::u16string GetUserTimeFormat();
int GetUserFirstDayOfWeek();
int GetUserWeekNumberingSystem();
std::u16string GetUserDecimalSeparator();

// Candidate lists: the entries joined by line feeds.
inline constexpr const char16_t* kDateFormatCandidates =
    u"m-d-Y\nm/d/Y\nm.d.Y\nd/m/Y\nd-m-Y\nd.m.Y\nY/m/d\nY-m-d\nY.m.d";
inline constexpr const char16_t* kTimeFormatCandidates = u"H:i\nh:i A\nh:i a";
inline constexpr const char16_t* kDecimalSeparatorCandidates = u",\n.";

// The locale's short date turned into a letter format ("dd.MM.yyyy" gives
// "d.m.Y") when that is a candidate, else the fallback.
std::u16string GetLocaleDateFormat(const std::string& localeName, std::u16string_view candidates,
                                   std::u16string_view fallback);
// "H:i" for a 24-hour locale, "h:i A" or "h:i a" by the morning designator,
// when a candidate; else the fallback.
std::u16string GetLocaleTimeFormat(const std::string& localeName, std::u16string_view candidates,
                                   std::u16string_view fallback);
// The locale's separator when a candidate, else the first candidate; the
// fallback only for an empty list.
std::u16string GetLocaleDecimalSeparator(const std::string& localeName, std::u16string_view candidates,
                                         std::u16string_view fallback);
// 0 Monday ... 6 Sunday; 0 when the query fails.
int GetLocaleFirstDayOfWeek(const std::string& localeName);
// 0 (ISO 8601) when the locale's first week has four days or the query
// fails, else 1 (American).
int GetLocaleWeekNumberingSystem(const std::string& localeName);

// Writes decimal numbers in the "C" locale's form with the user's separator
// swapped in.
class CNumberFormatter
{
public:
    // The separator of GetUserDecimalSeparator, precision 2, no plus sign.
    CNumberFormatter();
    CNumberFormatter(std::u16string decimalSeparator, int precision, bool showPlusSign);

    // precision 0 or more: decimals; negative: significant digits. The text
    // is at most 99 characters long.
    std::u16string Format(double value) const;

    std::u16string m_decimalSeparator;
    std::int32_t m_precision = 2;
    bool m_showPlusSign = false;
};

} // namespace qmt_toolkit
