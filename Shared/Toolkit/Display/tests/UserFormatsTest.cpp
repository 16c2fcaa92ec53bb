/*
 * Checks how date, time, week and decimal preferences are resolved and how values are then
 * formatted. Most tests fill a fake settings store, a user profile and a map of locale answers,
 * install them as the toolkit's display sources, and call the getters, which take no arguments and
 * find their sources through that installation. Others call the locale derivations and the number
 * formatter directly. The last test installs the host's own sources around a fake logged-in user.
 * Sources and locale query outlive a single test, so the fixture sets them up before each of its
 * tests and withdraws them afterwards.
 */
#include "UserFormats.h"

#include "FakeSettings.h"
#include "HostDisplaySources.h"
#include "ProfileUser.h"
#include "SharedHelpers.h"

#include <DayNumber.h>
#include <Time.h>
#include <gtest/gtest.h>
#include <map>
#include <qmt_rest_api.h>

using namespace qmt_toolkit;

namespace {

// A fake locale: the answers of the current test, by item; a missing item
// fails (empty text).
std::map<LCTYPE, std::u16string> g_locale;
// The locale name of the latest query, kept so that a test can see whether the LocaleName setting
// reached the query.
std::string g_askedLocale;

// Answers from the global map because the query is installed as a plain function, which cannot
// carry a fixture pointer. The name is only recorded: the same answers serve every locale.
std::u16string FakeLocaleQuery(const std::string& localeName, LCTYPE item)
{
    g_askedLocale = localeName;
    const auto found = g_locale.find(item);
    return found != g_locale.end() ? found->second : std::u16string();
}

// The installed sources point to this object's settings and, when logged in, call back into it for
// the profile. They must therefore be withdrawn before the object is destroyed, which TearDown
// does.
class UserFormats : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The map is global, so answers of an earlier test would otherwise still be there.
        g_locale.clear();
        SetLocaleQuery(&FakeLocaleQuery);
        Install();
    }
    void TearDown() override
    {
        SetLocaleQuery(nullptr);
        SetDisplaySources({});
    }
    void Install()
    {
        DisplaySources sources;
        sources.settings = &settings;
        // The callback is chosen here, so a later change of loggedIn takes effect only after
        // another Install. The logged-in callback copies the profile each time it is called.
        if (loggedIn)
            sources.userProfile = [this] { return std::optional<UserProfileFormats>(profile); };
        else
            sources.userProfile = [] { return std::optional<UserProfileFormats>(); };
        SetDisplaySources(std::move(sources));
    }

    CFakeSettings settings;
    UserProfileFormats profile;
    bool loggedIn = false;
};

TEST_F(UserFormats, SourcesInOrderAlwaysThenProfileThenNoUserThenLocale)
{
    g_locale[LOCALE_SSHORTDATE] = u"dd.MM.yyyy";
    profile.dateFormat = u"d/m/Y";
    // A null pointer means that the key is not stored at all, which differs from a stored empty
    // text. The first row shows it: the empty Always value gives an empty format, although the
    // profile has d/m/Y.
    struct Case
    {
        const char16_t* always;
        bool loggedIn;
        const char16_t* noUser;
        const char16_t* expected;
    } cases[] = {
        {u"", true, u"m-d-Y", u""}, // an empty Always value still wins
        {u"Y.m.d", true, nullptr, u"Y.m.d"},
        {nullptr, true, u"m-d-Y", u"d/m/Y"},  // the profile beats NoUser and the locale
        {nullptr, false, u"m-d-Y", u"m-d-Y"}, // logged out: NoUser beats the locale
        {nullptr, false, nullptr, u"d.m.Y"},  // then the locale
    };
    for (const Case& c : cases) {
        // A row expresses a missing key by not setting it, so the keys of the row before must be
        // gone.
        settings.DeleteAll();
        if (c.always)
            settings.SetString("DateFormatAlways", c.always);
        if (c.noUser)
            settings.SetString("DateFormatNoUser", c.noUser);
        loggedIn = c.loggedIn;
        Install();
        EXPECT_EQ(GetUserDateFormat(), c.expected) << "case " << (&c - cases);
    }
}

TEST_F(UserFormats, EveryPreferenceReadsItsOwnKeysAndProfileField)
{
    // No locale answers are set in this test, so a getter that passed over the profile could not
    // find these values there: the first day, for instance, would be 0 and not 6.
    profile = {u"d.m.Y", u"h:i a", u"mixed", 6, u'.'};
    loggedIn = true;
    Install();
    EXPECT_EQ(GetUserTimeFormat(), u"h:i a");
    EXPECT_EQ(GetUserFirstDayOfWeek(), 6);
    EXPECT_EQ(GetUserWeekNumberingSystem(), WeekNumberingMixed);
    EXPECT_EQ(GetUserDecimalSeparator(), u".");
    // The values kept for nobody do not count while a user is logged in.
    settings.SetString("TimeFormatNoUser", u"H:i");
    // Numeric preferences are stored as text too and converted when read.
    settings.SetString("FirstDayOfWeekNoUser", u"2");
    settings.SetString("WeekNumberingSystemNoUser", u"1");
    settings.SetString("DecimalSeparatorNoUser", u",");
    EXPECT_EQ(GetUserTimeFormat(), u"h:i a");
    EXPECT_EQ(GetUserFirstDayOfWeek(), 6);
    EXPECT_EQ(GetUserWeekNumberingSystem(), WeekNumberingMixed);
    EXPECT_EQ(GetUserDecimalSeparator(), u".");
    settings.SetString("TimeFormatAlways", u"H:i");
    settings.SetString("FirstDayOfWeekAlways", u"9"); // unchecked
    settings.SetString("WeekNumberingSystemAlways", u"1");
    // A stored separator may be longer than one character, while the profile's is given as a
    // single one.
    settings.SetString("DecimalSeparatorAlways", u"::");
    EXPECT_EQ(GetUserTimeFormat(), u"H:i");
    EXPECT_EQ(GetUserFirstDayOfWeek(), 9);
    EXPECT_EQ(GetUserWeekNumberingSystem(), 1);
    EXPECT_EQ(GetUserDecimalSeparator(), u"::");

    // Week numbering texts compare exactly.
    const std::pair<const char16_t*, int> systems[] = {{u"american", 1}, {u"arabic", 2},   {u"mixed", 3},
                                                       {u"iso8601", 0},  {u"American", 0}, {u"", 0}};
    // The Always keys set above would hide the profile in the loop below.
    settings.DeleteAll();
    for (const auto& [text, expected] : systems) {
        // The value 0 covers iso8601 as well as unmatched text: American with a capital letter and
        // the empty text both end there.
        profile.weekNumberingSystem = text;
        Install();
        EXPECT_EQ(GetUserWeekNumberingSystem(), expected);
    }
}

TEST_F(UserFormats, LoggedOutValuesComeFromTheNamedLocale)
{
    settings.SetString("LocaleName", u"de-DE");
    // The fake finds an item by its exact number, so LOCALE_RETURN_NUMBER has to be part of the
    // key just as it is part of the query. Without the flag the lookup would miss and count as a
    // failed query.
    g_locale = {{LOCALE_SSHORTDATE, u"dd.MM.yyyy"},
                {LOCALE_STIMEFORMAT, u"HH:mm:ss"},
                {LOCALE_SDECIMAL, u","},
                {LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER, u"0"},
                {LOCALE_IFIRSTWEEKOFYEAR | LOCALE_RETURN_NUMBER, u"2"}};
    EXPECT_EQ(GetUserDateFormat(), u"d.m.Y");
    EXPECT_EQ(g_askedLocale, "de-DE");
    // The seconds of HH:mm:ss are not carried into the result.
    EXPECT_EQ(GetUserTimeFormat(), u"H:i");
    EXPECT_EQ(GetUserDecimalSeparator(), u",");
    // Windows counts the days from 0 for Monday to 6 for Sunday, and the answer is passed on in
    // that numbering.
    EXPECT_EQ(GetUserFirstDayOfWeek(), 0);
    EXPECT_EQ(GetUserWeekNumberingSystem(), WeekNumberingIso8601);
    // A locale whose week starts on Sunday.
    g_locale[LOCALE_IFIRSTDAYOFWEEK | LOCALE_RETURN_NUMBER] = u"6";
    // The new answer shows without another Install, so the locale has to be asked again on each
    // call and not remembered.
    EXPECT_EQ(GetUserFirstDayOfWeek(), 6);
    settings.SetString("FirstDayOfWeekNoUser", u"2");
    EXPECT_EQ(GetUserFirstDayOfWeek(), 2);
}

TEST_F(UserFormats, LocaleDerivationTables)
{
    // The result is one of the candidates or the fallback, not a literal translation: M/d/yyyy has
    // no leading zeros, yet gives m/d/Y, which has them.
    const std::pair<const char16_t*, const char16_t*> dates[] = {
        {u"dd.MM.yyyy", u"d.m.Y"}, {u"M/d/yyyy", u"m/d/Y"},
        {u"yyyy-MM-dd", u"Y-m-d"}, {u"d. M. yyyy", u"Y-m-d"}, // blanks after the points: no candidate
        {u"", u"Y-m-d"},                                      // the query failed
    };
    for (const auto& [locale, expected] : dates) {
        // Assigning the whole map leaves this one item answered, so nothing from the previous row
        // can help.
        g_locale = {{LOCALE_SSHORTDATE, locale}};
        EXPECT_EQ(GetLocaleDateFormat("x", kDateFormatCandidates, u"Y-m-d"), expected) << "date";
    }

    // A 24-hour format needs no morning text. A 12-hour one takes the case of its marker from that
    // text: AM gives A, while am, a digit or a letter such as Ä gives a. If the text cannot be
    // had, the fallback is used.
    struct TimeCase
    {
        const char16_t* format;
        const char16_t* morning; // null: the query fails
        const char16_t* expected;
    } times[] = {
        {u"HH:mm", u"AM", u"H:i"},
        {u"'kl.' HH.mm", u"AM", u"H:i"}, // a 24-hour format that does not begin with its hour
        {u"h:mm tt", u"AM", u"h:i A"},
        {u"h:mm tt", u"am", u"h:i a"},
        {u"h:mm tt", u"\u00c4M", u"h:i a"}, // a letter outside A to Z
        {u"h:mm tt", u"1", u"h:i a"},
        {u"h:mm tt", nullptr, u"H:i"}, // the locale's own format is no candidate: fallback
        {u"", nullptr, u"H:i"},
    };
    for (const TimeCase& c : times) {
        g_locale = {{LOCALE_STIMEFORMAT, c.format}};
        if (c.morning)
            g_locale[LOCALE_S1159] = c.morning;
        EXPECT_EQ(GetLocaleTimeFormat("x", kTimeFormatCandidates, u"H:i"), c.expected)
            << "time " << (&c - times);
    }
    g_locale = {{LOCALE_STIMEFORMAT, u"HH:mm"}};
    EXPECT_EQ(GetLocaleTimeFormat("x", kTimeFormatCandidates, u"h:i a"), u"H:i") << "24 hours whatever the fallback";

    // With the candidates given, an unknown separator and a failed query both yield a comma,
    // although the fallback passed in is a point.
    const std::pair<const char16_t*, const char16_t*> separators[] = {
        {u",", u","}, {u".", u"."}, {u"\u066b", u","}, {u"", u","}};
    for (const auto& [locale, expected] : separators) {
        g_locale = {{LOCALE_SDECIMAL, locale}};
        EXPECT_EQ(GetLocaleDecimalSeparator("x", kDecimalSeparatorCandidates, u"."), expected) << "separator";
    }
    // With an empty candidate list the fallback itself comes back.
    EXPECT_EQ(GetLocaleDecimalSeparator("x", u"", u"."), u".");

    // The answers 0 and 1 both map to system 1, and 2 maps to 0, which is also the result when no
    // number can be read.
    const std::pair<const char16_t*, int> weeks[] = {{u"2", 0}, {u"0", 1}, {u"1", 1}, {u"", 0},
                                                         {u"x", 0}}; // no number: as a failed query
    for (const auto& [answer, expected] : weeks) {
        g_locale = {{LOCALE_IFIRSTWEEKOFYEAR | LOCALE_RETURN_NUMBER, answer}};
        EXPECT_EQ(GetLocaleWeekNumberingSystem("x"), expected) << "week";
    }
    g_locale.clear();
    EXPECT_EQ(GetLocaleFirstDayOfWeek("x"), 0);
}

TEST(NumberFormatter, Table)
{
    // A negative precision selects a form without padding zeros that may turn to an exponent: 0.1
    // at -10 stays 0.1, and 1e20 at -6 becomes 1e+20. Zero or more fixes the number of decimals.
    // The plus flag leaves negative values alone.
    struct Case
    {
        double value;
        int precision;
        bool plus;
        const char16_t* separator;
        const char16_t* expected;
    } cases[] = {
        {3.14159, 2, true, u",", u"+3,14"},
        {0.1, -10, false, u".", u"0.1"},
        {1234567.5, -10, false, u",", u"1234567,5"},
        {1e20, -6, false, u".", u"1e+20"},
        {2, 0, false, u",", u"2"},
        {1250, 0, false, u",", u"1250"}, // no decimals is still the fixed form
        {-2.5, 1, true, u",", u"-2,5"},
        {0.5, 2, false, u" dec ", u"0 dec 50"}, // the whole separator text
        {1e300, 2, false, u".", nullptr},       // cut at 99 characters
    };
    for (const Case& c : cases) {
        const CNumberFormatter formatter(c.separator, c.precision, c.plus);
        const std::u16string text = formatter.Format(c.value);
        // 1e300 with two decimals would need 304 characters: 301 digits, the separator and two
        // decimals. Only the length of the cut text is checked.
        if (c.expected)
            EXPECT_EQ(text, c.expected) << "case " << (&c - cases);
        else
            EXPECT_EQ(text.size(), 99u);
    }
}

// One date and time format everywhere: the sources that the host and every
// plug-in install give the logged-in user's profile to every text that a
// view, a dialog or a report builds, under two profiles.
TEST_F(UserFormats, HostSourcesGiveTheProfileToEveryText)
{
    g_locale[LOCALE_SSHORTDATE] = u"dd.MM.yyyy"; // the locale never wins over a profile
    g_locale[LOCALE_STIMEFORMAT] = u"HH:mm";
    struct Case
    {
        const char16_t* dateFormat;
        const char16_t* timeFormat;
        const char16_t* date;      // 31 December 2026
        const char16_t* afternoon; // 13:00
        const char16_t* morning;   // 06:00
    };
    const Case cases[] = {
        {u"Y-m-d", u"H:i", u"2026-12-31", u"13:00", u"06:00"},
        {u"m/d/Y", u"h:i A", u"12/31/2026", u"01:00 PM", u"06:00 AM"},
    };
    for (const Case& c : cases) {
        toolkit_test::CProfileUser user(c.dateFormat, c.timeFormat);
        // This local pointer hides the fixture's flag of the same name. The callback below
        // captures it by reference, so setting it to null later logs the user out without
        // installing the sources again.
        qmt_rest_api::IApiUser* loggedIn = &user;
        SetDisplaySources(HostDisplaySources(&settings, [&] { return loggedIn; }));
        EXPECT_EQ(GetUserDateFormat(), c.dateFormat);
        EXPECT_EQ(GetUserTimeFormat(), c.timeFormat);
        EXPECT_EQ(GetUserFirstDayOfWeek(), 6);
        EXPECT_EQ(GetUserWeekNumberingSystem(), WeekNumberingAmerican);
        EXPECT_EQ(GetUserDecimalSeparator(), u"."); // the profile's, not the default ","
        const DayNumber day = DateToDayNumber(12, 31, 2026);
        // The empty format stands for the user's own date format. Reports pass that format
        // explicitly, and both ways must give the same text.
        EXPECT_EQ(FormatDateOrDefault(day, u"", u"-"), c.date) << "dialogs and views";
        EXPECT_EQ(FormatDate(day, GetUserDateFormat().c_str()), c.date) << "reports";
        qmt_date_time::TTime at;
        // The time of day is held in minutes since midnight, so 13 * 60 = 780 is 13:00 or 01:00
        // PM.
        at.minutes = 13 * 60;
        EXPECT_EQ(at.Format(GetUserTimeFormat().c_str()), c.afternoon);
        at.minutes = 6 * 60;
        EXPECT_EQ(at.Format(GetUserTimeFormat().c_str()), c.morning);
        // Logged out, the locale decides again.
        loggedIn = nullptr;
        // No NoUser key is stored here, so the lookup goes on to the locale answers set at the top
        // of the test.
        EXPECT_EQ(GetUserDateFormat(), u"d.m.Y");
        EXPECT_EQ(GetUserTimeFormat(), u"H:i");
    }
}

} // namespace
