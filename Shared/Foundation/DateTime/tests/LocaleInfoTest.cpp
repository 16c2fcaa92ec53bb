/*
 * Checks the locale data behind date, time and number texts: names, separators, week rules and
 * patterns for named locales, how locale names are resolved, and the default locale. Lookups go
 * through GetLocaleInfoFor with an explicit name, so they do not depend on the environment; only
 * the last test does.
 */
#include "LocaleInfo.h"

#include "DayNumber.h"
#include "LocaleName.h"

#include <gtest/gtest.h>

namespace {

using qmt_locale_detail::GetLocaleInfoFor;

TEST(LocaleInfo, ItemsOfNamedLocales)
{
    struct Case
    {
        const char* locale;
        LCTYPE item;
        std::u16string expected;
    };
    // Name items are consecutive, so an offset selects the month or day: +11 is December, and day
    // names start with Monday. The first day of the week uses the same count, which makes "6"
    // Sunday and "0" Monday. LOCALE_RETURN_NUMBER leaves the answer a text.
    const Case cases[] = {
        {"en_US", LOCALE_SMONTHNAME1, u"January"},
        {"en_US", LOCALE_SMONTHNAME1 + 11, u"December"},
        {"en_US", LOCALE_SABBREVMONTHNAME1 + 8, u"Sep"},
        {"en_US", LOCALE_SDAYNAME1, u"Monday"},
        {"en_US", LOCALE_SDAYNAME1 + 6, u"Sunday"},
        {"en_US", LOCALE_SABBREVDAYNAME1 + 5, u"Sat"},
        {"de_DE", LOCALE_SMONTHNAME1 + 2, u"März"},
        {"de_DE", LOCALE_SABBREVMONTHNAME1 + 2, u"Mär"},
        {"de_DE", LOCALE_SDAYNAME1, u"Montag"},
        {"de-DE", LOCALE_SDAYNAME1 + 6, u"Sonntag"},
        {"de_DE", LOCALE_SABBREVDAYNAME1 + 2, u"Mi"},
        // Formats, separators and week rules.
        {"en_US", LOCALE_SDECIMAL, u"."},
        {"de_DE", LOCALE_SDECIMAL, u","},
        {"en_US", LOCALE_S1159, u"AM"},
        {"en_US", LOCALE_S2359, u"PM"},
        {"en_US", LOCALE_IFIRSTDAYOFWEEK, u"6"},
        {"de_DE", LOCALE_IFIRSTDAYOFWEEK, u"0"},
        {"de_DE", LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER, u"0"},
        {"en_US", LOCALE_IFIRSTWEEKOFYEAR, u"0"},
        {"de_DE", LOCALE_IFIRSTWEEKOFYEAR, u"2"},
        {"en_US", LOCALE_IMEASURE, u"1"},
        {"de_DE", LOCALE_IMEASURE, u"0"},
        {"de_DE", LOCALE_SSHORTDATE, u"dd.MM.yy"},
        {"en_US", LOCALE_SSHORTDATE, u"M/d/yy"},
        {"de_DE", LOCALE_STIMEFORMAT, u"HH:mm:ss"},
        {"en_US", 0x7FFF, u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetLocaleInfoFor(c.locale, c.item), c.expected) << c.locale << " " << c.item;

    // The morning/afternoon marker is written with the letters callers know.
    const std::u16string usTime = GetLocaleInfoFor("en_US", LOCALE_STIMEFORMAT);
    // A 12-hour pattern needs the marker and must not contain the 24-hour letter H. Only these
    // letters are checked, so the test does not depend on the spacing.
    EXPECT_NE(usTime.find(u"tt"), std::u16string::npos);
    EXPECT_EQ(usTime.find(u'H'), std::u16string::npos);
}

TEST(LocaleInfo, OneReadingOfLocaleNames)
{
    // The names that collation and the date texts both read: "C" and
    // "POSIX" (also with a code set) are US English, not ICU's POSIX locale
    // or a language called "c".
    const struct
    {
        const char* name;
        const char* resolved;
    } cases[] = {
        {"C", "en_US"},         {"POSIX", "en_US"}, {"C.UTF-8", "en_US"}, {"POSIX.UTF-8", "en_US"},
        {"de-DE", "de_DE"},     {"sv_SE", "sv_SE"}, {"en_US", "en_US"},   {"Cy", "cy"},
    };
    // "Cy" guards the special names: only a whole "C", or one followed by a code set, means US
    // English, not a name that merely begins with that letter.
    for (const auto& c : cases)
        EXPECT_STREQ(qmt_locale::ResolveLocale(c.name).getName(), c.resolved) << c.name;
    for (const char* name : {"C", "POSIX", "C.UTF-8"}) {
        EXPECT_EQ(GetLocaleInfoFor(name, LOCALE_SMONTHNAME1), u"January") << name;
        EXPECT_EQ(GetLocaleInfoFor(name, LOCALE_SABBREVDAYNAME1), u"Mon") << name;
    }
}

// Samples one month name, one short day name and one separator; under another environment locale
// the comparison would fail.
TEST(LocaleInfo, DefaultLocaleIsTheEnvironments)
{
    // The test runs with LC_ALL=en_US.UTF-8.
    for (LCTYPE item : {LOCALE_SMONTHNAME1 + 3, LOCALE_SABBREVDAYNAME1 + 2, LOCALE_SDECIMAL})
        EXPECT_EQ(GetDefaultLocaleInfo(item), GetLocaleInfoFor("en_US", item)) << item;
}

} // namespace
