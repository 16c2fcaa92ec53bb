/*
 * Answers which display preferences are in force and formats decimal numbers with the separator
 * they name. The GetUser... functions go down one ladder: the "Always" key, then the profile of
 * the logged-in user, then the "NoUser" key with a default worked out from the locale. Store and
 * profile come from one process-wide DisplaySources, so SetDisplaySources has to run before the
 * first preference is wanted; until then the ladder ends at the locale. Locale texts pass through
 * QueryLocaleInfo, which a test can redirect, and count only when they match a candidate list.
 */
#include "UserFormats.h"

#include "qmt_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qmt_toolkit {
namespace {

// The static sits inside the function so that it is built at the first call, even when that call
// comes from the initialisation of another static object. SetDisplaySources assigns through the
// returned reference.
DisplaySources& Sources()
{
    static DisplaySources sources;
    return sources;
}

LocaleQuery g_localeQuery = nullptr;

bool KeyExists(const char* key)
{
    qmt_settings::ISettings* settings = GetToolkitSettings();
    return settings != nullptr && settings->Exists(key, true);
}

// The default serves both a missing store and, through GetString, the setting itself. A null text
// from the setting becomes an empty string, because building a std::u16string from null is
// undefined.
std::u16string ReadString(const char* key, const std::u16string& defaultValue)
{
    qmt_settings::ISettings* settings = GetToolkitSettings();
    if (settings == nullptr)
        return defaultValue;
    const char16_t* value = settings->GetSetting(key, true)->GetString(defaultValue.c_str());
    return value != nullptr ? std::u16string(value) : std::u16string();
}

int ReadInt(const char* key, int defaultValue)
{
    qmt_settings::ISettings* settings = GetToolkitSettings();
    return settings == nullptr ? defaultValue : settings->GetSetting(key, true)->GetInt(defaultValue);
}

std::optional<UserProfileFormats> LoggedInUser()
{
    const DisplaySources& sources = Sources();
    // Calling an empty std::function throws std::bad_function_call, so a missing profile source is
    // treated as nobody being logged in.
    if (!sources.userProfile)
        return std::nullopt;
    return sources.userProfile();
}

bool IsCandidate(std::u16string_view value, std::u16string_view candidates)
{
    if (candidates.empty())
        return false; // an empty list holds no candidate, not one empty one
    std::size_t start = 0;
    while (start <= candidates.size()) {
        // Entries are compared whole, not as prefixes: in ",\n." the first pass compares ","
        // (start 0, end 1), the second "." (start 2, end 3), and start 4 then exceeds the size 3
        // and ends the loop.
        std::size_t end = candidates.find(u'\n', start);
        if (end == std::u16string_view::npos)
            end = candidates.size();
        if (candidates.substr(start, end - start) == value)
            return true;
        start = end + 1;
    }
    return false;
}

// Replaces every run of `letter` with `replacement`.
std::u16string CollapseRuns(std::u16string_view text, char16_t letter, char16_t replacement)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == letter) {
            out.push_back(replacement);
            while (i + 1 < text.size() && text[i + 1] == letter)
                ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

int ToInt(const std::u16string& text, int failed)
{
    if (text.empty())
        return failed;
    int value = 0;
    bool digits = false;
    for (char16_t c : text) {
        if (c < u'0' || c > u'9')
            break;
        digits = true;
        value = value * 10 + int(c - u'0');
        // Stopping here keeps the next multiplication far from overflow: the largest value that
        // can arise is 10000009. Text after the digits is ignored ("12ab" gives 12), while a text
        // that does not begin with a digit gives `failed`.
        if (value > 1000000)
            break;
    }
    return digits ? value : failed;
}

} // namespace

void SetDisplaySources(DisplaySources sources)
{
    Sources() = std::move(sources);
}

const DisplaySources& GetDisplaySources()
{
    return Sources();
}

qmt_settings::ISettings* GetToolkitSettings()
{
    return Sources().settings;
}

void SetLocaleQuery(LocaleQuery query)
{
    g_localeQuery = query;
}

std::u16string QueryLocaleInfo(const std::string& localeName, LCTYPE item)
{
    if (g_localeQuery != nullptr)
        return g_localeQuery(localeName, item);
    return qmt_locale_detail::GetLocaleInfoFor(localeName, item);
}

std::u16string GetConfiguredLocaleNameW()
{
    if (!KeyExists("LocaleName"))
        return {};
    return ReadString("LocaleName", u"");
}

std::string GetConfiguredLocaleName()
{
    std::string name;
    // Each UTF-16 unit outside ASCII becomes one '?', so such a name keeps its length but no
    // longer names the same locale.
    for (char16_t c : GetConfiguredLocaleNameW())
        name.push_back(c < 0x80 ? char(c) : '?');
    return name;
}

std::u16string GetLocaleDateFormat(const std::string& localeName, std::u16string_view candidates,
                                   std::u16string_view fallback)
{
    // Collapsing drops the run lengths, so "M/d/yyyy" and "MM/dd/yy" both end as "m/d/Y". Order
    // and punctuation survive, and a pattern with other parts, such as a weekday before the day,
    // matches no default candidate. A failed query leaves an empty text, which leads to the
    // fallback as well.
    std::u16string format = QueryLocaleInfo(localeName, LOCALE_SSHORTDATE);
    format = CollapseRuns(format, u'd', u'd');
    format = CollapseRuns(format, u'M', u'm');
    format = CollapseRuns(format, u'y', u'Y');
    return IsCandidate(format, candidates) ? format : std::u16string(fallback);
}

std::u16string GetLocaleTimeFormat(const std::string& localeName, std::u16string_view candidates,
                                   std::u16string_view fallback)
{
    const std::u16string localeFormat = QueryLocaleInfo(localeName, LOCALE_STIMEFORMAT);
    std::u16string format;
    // A capital H marks the 24-hour clock, so "HH:mm" gives "H:i". Otherwise the first letter of
    // the morning designator chooses the case: "AM" gives "h:i A", "am" gives "h:i a". With no
    // designator the raw locale pattern is tried, which normally matches no candidate and ends in
    // the fallback.
    if (localeFormat.find(u'H') != std::u16string::npos) {
        format = u"H:i";
    } else {
        const std::u16string morning = QueryLocaleInfo(localeName, LOCALE_S1159);
        if (!morning.empty())
            format = morning[0] >= u'A' && morning[0] <= u'Z' ? u"h:i A" : u"h:i a";
        else
            format = localeFormat;
    }
    return IsCandidate(format, candidates) ? format : std::u16string(fallback);
}

std::u16string GetLocaleDecimalSeparator(const std::string& localeName, std::u16string_view candidates,
                                         std::u16string_view fallback)
{
    const std::u16string separator = QueryLocaleInfo(localeName, LOCALE_SDECIMAL);
    if (IsCandidate(separator, candidates))
        return separator;
    if (candidates.empty())
        return std::u16string(fallback);
    // With a single entry find gives npos, and substr then takes the whole list.
    return std::u16string(candidates.substr(0, candidates.find(u'\n')));
}

int GetLocaleFirstDayOfWeek(const std::string& localeName)
{
    return ToInt(QueryLocaleInfo(localeName, LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER), 0);
}

int GetLocaleWeekNumberingSystem(const std::string& localeName)
{
    // Windows answers 2 for a first week of at least four days, the ISO rule. Using 2 as the
    // failure value makes a failed query end in ISO 8601 too.
    const int firstWeek =
        ToInt(QueryLocaleInfo(localeName, LOCALE_IFIRSTWEEKOFYEAR | LOCALE_RETURN_NUMBER), 2);
    return firstWeek == 2 ? WeekNumberingIso8601 : WeekNumberingAmerican;
}

std::u16string GetUserDateFormat()
{
    if (KeyExists("DateFormatAlways"))
        return ReadString("DateFormatAlways", u"");
    if (const auto user = LoggedInUser())
        return user->dateFormat;
    // The default is an argument, so the locale is queried before the key is read, even when the
    // key exists. The same holds for the other "NoUser" reads below.
    return ReadString("DateFormatNoUser",
                      GetLocaleDateFormat(GetConfiguredLocaleName(), kDateFormatCandidates, u"Y-m-d"));
}

std::u16string GetUserTimeFormat()
{
    if (KeyExists("TimeFormatAlways"))
        return ReadString("TimeFormatAlways", u"");
    if (const auto user = LoggedInUser())
        return user->timeFormat;
    return ReadString("TimeFormatNoUser",
                      GetLocaleTimeFormat(GetConfiguredLocaleName(), kTimeFormatCandidates, u"H:i"));
}

int GetUserFirstDayOfWeek()
{
    if (KeyExists("FirstDayOfWeekAlways"))
        return ReadInt("FirstDayOfWeekAlways", 0);
    if (const auto user = LoggedInUser())
        return user->firstDayOfWeek;
    return ReadInt("FirstDayOfWeekNoUser", GetLocaleFirstDayOfWeek(GetConfiguredLocaleName()));
}

int GetUserWeekNumberingSystem()
{
    if (KeyExists("WeekNumberingSystemAlways"))
        return ReadInt("WeekNumberingSystemAlways", 0);
    if (const auto user = LoggedInUser()) {
        const std::u16string& system = user->weekNumberingSystem;
        if (system == u"american")
            return WeekNumberingAmerican;
        if (system == u"arabic")
            return WeekNumberingArabic;
        if (system == u"mixed")
            return WeekNumberingMixed;
        // An unknown or empty system name in the profile counts as ISO 8601.
        return WeekNumberingIso8601;
    }
    return ReadInt("WeekNumberingSystemNoUser", GetLocaleWeekNumberingSystem(GetConfiguredLocaleName()));
}

std::u16string GetUserDecimalSeparator()
{
    if (KeyExists("DecimalSeparatorAlways"))
        return ReadString("DecimalSeparatorAlways", u"");
    if (const auto user = LoggedInUser())
        return std::u16string(1, user->decimalSeparator);
    return ReadString("DecimalSeparatorNoUser", GetLocaleDecimalSeparator(GetConfiguredLocaleName(),
                                                                          kDecimalSeparatorCandidates, u"."));
}

// The separator is read once, here; a formatter that already exists does not follow a later change
// of the preference.
CNumberFormatter::CNumberFormatter() : m_decimalSeparator(GetUserDecimalSeparator()) {}

CNumberFormatter::CNumberFormatter(std::u16string decimalSeparator, int precision, bool showPlusSign)
    : m_decimalSeparator(std::move(decimalSeparator)), m_precision(precision), m_showPlusSign(showPlusSign)
{
}

std::u16string CNumberFormatter::Format(double value) const
{
    // std::to_chars writes exactly what printf writes in the "C" locale, and
    // never reads the process locale (which Qt sets from the environment).
    // Digits beyond 99 decimals could never be shown in 99 characters.
    const int digits = int(std::min<std::int64_t>(std::llabs(std::int64_t(m_precision)), 99));
    char buffer[512];
    std::size_t length = 0;
    // signbit also tells -0.0 from 0.0, so negative zero gets no plus in front of the minus that
    // to_chars writes.
    if (m_showPlusSign && !std::signbit(value))
        buffer[length++] = '+';
    // With precision 2 the value 3.14159 becomes "3.14"; with -3 the value 1234.5 becomes
    // "1.23e+03", three significant digits.
    const std::chars_format kind = m_precision >= 0 ? std::chars_format::fixed : std::chars_format::general;
    // The buffer holds the longest fixed form of a double with 99 decimals.
    const auto result = std::to_chars(buffer + length, buffer + sizeof buffer, value, kind, digits);
    if (result.ec == std::errc())
        length = std::size_t(result.ptr - buffer);
    std::u16string text(buffer, buffer + std::min<std::size_t>(length, 99));
    if (m_decimalSeparator != u".") {
        const std::size_t point = text.find(u'.');
        // There may be no point to replace: precision 0 writes none, and the cut to 99 characters
        // can remove it from a very large number.
        if (point != std::u16string::npos)
            text.replace(point, 1, m_decimalSeparator);
    }
    return text;
}

} // namespace qmt_toolkit
