/*
 * Checks the store behind CSettings in memory: how keys are matched, how raw text is read and
 * written as typed values, and how lists, marks and events work. Lookups return ISetting objects,
 * and an unknown key gives a shared object that answers with the caller's default. The later tests
 * connect a fake host, whose user values can take the place of local ones when a collaborator is
 * set. An overwrite key or user_setting_rule can prevent that, so GetSetting with true as its
 * second argument may give another object than with false.
 */
#include "Settings.h"

#include "AppEvents.h"
#include "SettingValues.h"
#include "TestSupport.h"
#include "UserSettingRule.h"

#include <QDate>
#include <climits>
#include <gtest/gtest.h>

using qmt_settings::ISetting;

namespace {

// Dates travel through the settings as Julian day numbers: 9 March 2024, for instance, is 2460379.
// The date passed in has to exist.
int Day(int year, int month, int day)
{
    return static_cast<int>(QDate(year, month, day).toJulianDay());
}

TEST(Settings, KeysIgnoreCaseAndKeepTheirFirstSpelling)
{
    CSettings settings;
    settings.ParseConfigLine(u"AppName = Planner");
    ISetting* setting = settings.GetSetting("AppName", false);
    // The same object comes back for every spelling, and setting a value changes that object in
    // place, so a pointer fetched earlier shows the new text.
    EXPECT_EQ(setting, settings.GetSetting("APPNAME", false));
    EXPECT_EQ(setting, settings.SetString("appname", u"Other"));
    EXPECT_STREQ(setting->GetKey(), "AppName");
    EXPECT_EQ(std::u16string(setting->GetValue()), u"Other");
    EXPECT_EQ(settings.GetCount(), 1);
    // Every letter, from a to z.
    settings.SetString("ScreenFontSize", u"9");
    EXPECT_EQ(settings.GetSetting("SCREENFONTSIZE", false), settings.GetSetting("screenfontsize", false));
    EXPECT_EQ(settings.GetCount(), 2);
    EXPECT_EQ(setting->GetSettings(), &settings);
}

TEST(Settings, MissingKeyGivesTheCallersDefault)
{
    CSettings settings;
    ISetting* missing = settings.GetSetting("Nowhere", true);
    ASSERT_NE(missing, nullptr);
    const char16_t* fallback = u"fallback";
    // Compares pointers, not texts: the caller's own default comes back, not a copy of it.
    EXPECT_EQ(missing->GetString(fallback), fallback);
    EXPECT_EQ(missing->GetInt(7), 7);
    // Defaults that differ from zero show that the value really comes from the caller. The bool is
    // asked both ways for the same reason.
    EXPECT_FALSE(missing->GetBool(false));
    EXPECT_TRUE(missing->GetBool(true));
    EXPECT_EQ(missing->GetDouble(1.5), 1.5);
    EXPECT_EQ(missing->GetDate(12345), 12345);
    EXPECT_EQ(missing->GetColor(0x123456u), 0x123456u);
    EXPECT_FALSE(missing->Exists());
    EXPECT_STREQ(missing->GetKey(), "");
    EXPECT_EQ(missing->GetSettings(), nullptr);
    EXPECT_FALSE(settings.Exists("Nowhere", true));
    // A null key is treated like an unknown one and gives the very same object.
    EXPECT_EQ(settings.GetSetting(nullptr, true), missing);
    missing->Remove(); // nothing to remove
}

TEST(Settings, EmptyValueDoesNotFallBackToTheDefault)
{
    CSettings settings;
    // An empty value is stored text, so the getters parse it and ignore the default: numbers and
    // colours become 0, the bool false and the date today.
    ISetting* setting = settings.SetString("Empty", u"");
    EXPECT_TRUE(setting->Exists());
    EXPECT_EQ(std::u16string(setting->GetString(u"default")), u"");
    EXPECT_EQ(setting->GetInt(7), 0);
    EXPECT_EQ(setting->GetDouble(7.0), 0.0);
    EXPECT_FALSE(setting->GetBool(true));
    EXPECT_EQ(setting->GetDate(5), setting_values::Today());
    EXPECT_EQ(setting->GetColor(0xFFFFFFu), 0u);
}

TEST(Settings, RefusedKeysStoreNothing)
{
    CSettings settings;
    for (const char* key : {"Bad Key", "", "Key=1", "Käse", "   ", "a.b"}) {
        ISetting* result = settings.SetString(key, u"1");
        EXPECT_FALSE(result->Exists()) << key;
        // A value set through the refused result shows up nowhere.
        result->SetValue(u"leak");
        // Unknown keys and refused results may share one object. If SetValue kept its text there,
        // "leak" would appear as the value of every key that does not exist.
        EXPECT_EQ(std::u16string(settings.GetSetting("Other", false)->GetValue()), u"") << key;
    }
    EXPECT_FALSE(settings.SetString(nullptr, u"1")->Exists());
    EXPECT_EQ(settings.GetCount(), 0);

    // Surrounding blanks are not part of a key: it is stored as a
    // configuration file would read it back.
    ISetting* blanks = settings.SetString(" Key ", u"v");
    EXPECT_TRUE(blanks->Exists());
    EXPECT_STREQ(blanks->GetKey(), "Key");
    EXPECT_TRUE(settings.Exists("Key", false));
    // Digits, underscores and hyphens are allowed within a key, in contrast to the dot, the equals
    // sign and the inner blank refused above.
    EXPECT_TRUE(settings.SetString("Under_score-9", u"v")->Exists());
}

TEST(Settings, TypedGettersReadTheRawText)
{
    struct Case
    {
        std::u16string value;
        bool boolean;
        int integer;
        double number;
    };
    // A bool is false for no, n, off, false, 0 and empty text, without regard to case or outer
    // blanks; other text is true, even "00" and "abc". Integers stop at the first character that
    // does not fit and are held at INT_MIN and INT_MAX. For doubles a single comma is the decimal
    // point, so "1,234.5" gives 1.234 and stops at the dot; with a second comma, reading ends at
    // the first and gives 1.
    const Case cases[] = {
        {u" No ", false, 0, 0.0},
        {u"N", false, 0, 0.0},
        {u"off", false, 0, 0.0},
        {u"FALSE", false, 0, 0.0},
        {u"0", false, 0, 0.0},
        {u"", false, 0, 0.0},
        {u"00", true, 0, 0.0},
        {u"yes", true, 0, 0.0},
        {u"2", true, 2, 2.0},
        {u"12px", true, 12, 12.0},
        {u"  -5", true, -5, -5.0},
        {u"+7", true, 7, 7.0},
        {u"99999999999", true, INT_MAX, 99999999999.0},
        {u"-99999999999", true, INT_MIN, -99999999999.0},
        {u"2,5", true, 2, 2.5},
        {u"1,234.5", true, 1, 1.234},
        {u"1,234,5", true, 1, 1.0},
        {u"abc", true, 0, 0.0},
        {u" 3.25e2", true, 3, 325.0},
        {u"\t1.5x", true, 1, 1.5},
    };
    CSettings settings;
    for (const Case& c : cases) {
        ISetting* setting = settings.SetString("Value", c.value.c_str());
        // The default is the opposite of the expected bool, and -1 serves the numbers, so a getter
        // that fell back to its default would fail here.
        EXPECT_EQ(setting->GetBool(!c.boolean), c.boolean) << Q(c.value).toStdString();
        EXPECT_EQ(setting->GetInt(-1), c.integer) << Q(c.value).toStdString();
        EXPECT_DOUBLE_EQ(setting->GetDouble(-1.0), c.number) << Q(c.value).toStdString();
    }
}

TEST(Settings, TypedSettersWriteFixedTexts)
{
    CSettings settings;
    // Doubles are written with six decimals and a dot, whatever their size.
    EXPECT_EQ(std::u16string(settings.SetDouble("D", 2.5)->GetValue()), u"2.500000");
    EXPECT_EQ(std::u16string(settings.SetDouble("D", -0.125)->GetValue()), u"-0.125000");
    EXPECT_EQ(std::u16string(settings.SetInt("I", -42)->GetValue()), u"-42");
    EXPECT_EQ(std::u16string(settings.SetBool("B", true)->GetValue()), u"1");
    EXPECT_EQ(std::u16string(settings.SetBool("B", false)->GetValue()), u"0");
    EXPECT_EQ(std::u16string(settings.SetDate("T", Day(2024, 3, 9))->GetValue()), u"20240309");
    // A COLORREF holds red in its lowest byte, while the text puts red first. In 0x0080FF red is
    // FF, green 80 and blue 00, which is written as #FF8000.
    EXPECT_EQ(std::u16string(settings.SetColor("C", 0x0080FFu)->GetValue()), u"#FF8000");
    EXPECT_EQ(settings.GetSetting("T", true)->GetDate(0), Day(2024, 3, 9));
    // Day 0 is an invalid date, day 1 no date: neither reads back as a date.
    EXPECT_EQ(std::u16string(settings.SetDate("T", 0)->GetValue()), u"<invalid>");
    // The text <invalid> is present but holds no date, so the getter gives today and not the
    // default of 0.
    EXPECT_EQ(settings.GetSetting("T", true)->GetDate(0), setting_values::Today());
    EXPECT_EQ(std::u16string(settings.SetDate("T", 1)->GetValue()), u"");
}

TEST(Settings, DatesReadInEitherFieldOrder)
{
    // Fields that a text leaves out are filled from the current date, so these expectations have
    // to be worked out at run time.
    const int thisYear = QDate::currentDate().year();
    const int thisMonth = QDate::currentDate().month();
    // Dots put the day first, hyphens the year or, with two fields, the month: "1.2.2025" is 1
    // February, "12-31" is 31 December. Two-digit years fall into either century, 24 as 2024 and
    // 51 as 1951. A lone 15 is a day of this month. A fourth field is ignored, and a day that does
    // not exist, such as 31 February, gives today.
    const std::pair<std::u16string, int> cases[] = {
        {u"31.12.2024", Day(2024, 12, 31)},
        {u"20241231", Day(2024, 12, 31)},
        {u"2024-12-31", Day(2024, 12, 31)},
        {u"1.2.2025", Day(2025, 2, 1)},
        {u"garbage", setting_values::Today()},
        {u"31.02.2024", setting_values::Today()},
        {u"2024", setting_values::Today()},
        // Two-digit years, and fields that the text leaves out taken from today.
        {u"31.12.24", Day(2024, 12, 31)},
        {u"3.4.51", Day(1951, 4, 3)},
        {u"20-12-31", Day(2020, 12, 31)},
        {u"1.2.", Day(thisYear, 2, 1)},
        {u"12-31", Day(thisYear, 12, 31)},
        {u"15", Day(thisYear, thisMonth, 15)},
        {u"3.4.2024.7", Day(2024, 4, 3)},
        {u" ", setting_values::Today()},
    };
    CSettings settings;
    for (const auto& [text, day] : cases)
        EXPECT_EQ(settings.SetString("Date", text.c_str())->GetDate(0), day) << Q(text).toStdString();
}

TEST(Settings, ColoursReadFromHexDecimalOrTriples)
{
    // Decimal 33023 is 255 + 128 * 256, the same colour as the triple 255,128,0. Each part of a
    // triple keeps only its low byte: 300 is 0x12C and leaves 0x2C, while 256 leaves 0. In #GG8000
    // the unreadable red part counts as 0 and green is still read. A missing third number is 0,
    // and #FFF is too short to give a colour.
    const std::pair<std::u16string, COLORREF> cases[] = {
        {u"#FF8000", 0x0080FFu},
        {u"#ff8000", 0x0080FFu},
        {u"255,128,0", 0x0080FFu},
        {u" 255, 128, 0 ", 0x0080FFu},
        {u"33023", 0x0080FFu},
        {u"#FFF", 0u},
        {u"", 0u},
        {u"300 1 2", 0x02012Cu},
        {u"256,0,0", 0u},
        {u"#GG8000", 0x008000u},
        {u"rgb(1, 2)", 0x000201u},
    };
    CSettings settings;
    // White is the default here because no case expects it, so a fallback would be noticed.
    for (const auto& [text, color] : cases)
        EXPECT_EQ(settings.SetString("Color", text.c_str())->GetColor(0xFFFFFFu), color)
            << Q(text).toStdString();
}

TEST(Settings, ListsJoinElementsWithTheSeparator)
{
    CSettings settings;
    EXPECT_EQ(std::u16string(settings.AppendToList("List", u"a")->GetValue()), u"a");
    settings.AppendToList("LIST", u"b");
    EXPECT_EQ(std::u16string(settings.GetSetting("List", false)->GetValue()), u"a\xE000"
                                                                              u"b");
    // Elements are compared with regard to case, unlike the keys that hold them.
    EXPECT_TRUE(settings.ListContains("List", u"b"));
    EXPECT_FALSE(settings.ListContains("List", u"B"));
    EXPECT_FALSE(settings.ListContains("Missing", u"a"));

    settings.SetString("Empty", u"");
    // A key that exists with empty text already gets a separator before the new element, whereas
    // the missing key above got none. Split again, the result is an empty element followed by x.
    EXPECT_EQ(std::u16string(settings.AppendToList("Empty", u"x")->GetValue()), u"\xE000x");

    // A separator at the end adds no element, so "a" gives the same list with or without one. Two
    // in a row enclose an empty element, and empty text gives no elements at all.
    const std::pair<std::u16string, std::vector<std::u16string>> splits[] = {
        {u"", {}},
        {u"a", {u"a"}},
        {u"a\xE000", {u"a"}},
        {u"a\xE000\xE000"
         u"b",
         {u"a", u"", u"b"}},
        {u"\xE000x", {u"", u"x"}},
    };
    for (const auto& [value, elements] : splits)
        EXPECT_EQ(setting_values::SplitList(value), elements) << Q(value).toStdString();
}

TEST(Settings, RemoveDestroysOnlyStoredSettings)
{
    CSettings settings;
    settings.SetString("A", u"1");
    settings.SetString("B", u"2");
    // Removal through the setting destroys it, so the pointer is not kept for later use.
    settings.GetSetting("a", false)->Remove();
    EXPECT_FALSE(settings.Exists("A", false));
    settings.Remove("b");
    settings.Remove("Missing");
    settings.Remove(nullptr);
    EXPECT_EQ(settings.GetCount(), 0);

    settings.SetString("C", u"3");
    settings.MarkKeyToSave("C");
    settings.DeleteAll();
    EXPECT_EQ(settings.GetCount(), 0);
    // DeleteAll clears the values but not the marks: C is still due to be saved if it is set
    // again.
    EXPECT_EQ(settings.GetKeysToSave().size(), 1u);
}

TEST(Settings, GetAllListsSettingsInKeyOrder)
{
    CSettings settings;
    for (const char* key : {"beta", "Alpha", "ALPHA2", "alp"})
        settings.SetString(key, u"");
    // With null, GetAll only counts. The caller then supplies room for that many pointers, since
    // the second call is given no size to check against.
    EXPECT_EQ(settings.GetAll(nullptr), 4);
    std::vector<ISetting*> all(4);
    ASSERT_EQ(settings.GetAll(all.data()), 4);
    std::vector<std::string> keys;
    for (ISetting* setting : all)
        keys.emplace_back(setting->GetKey());
    // Order ignores case, and a key comes before longer ones that begin with it: alp, Alpha,
    // ALPHA2, beta. The keys are returned in their stored spelling.
    EXPECT_EQ(keys, (std::vector<std::string>{"alp", "Alpha", "ALPHA2", "beta"}));
}

TEST(Settings, MarkKeysWithPrefixMarksKeysThatBeginWithIt)
{
    CSettings settings;
    for (const char* key :
         {"ColA", "colB", "CoAx", "Col", "Cold_1", "Siz", "SizeX", "Si_x", "Size", "Column-42"})
        settings.SetString(key, u"1");
    // Every key begins with the empty prefix, so it has to be treated apart, like null, or all
    // settings would be marked.
    settings.MarkKeysWithPrefixToSave("");
    settings.MarkKeysWithPrefixToSave(nullptr);
    EXPECT_TRUE(settings.GetKeysToSave().empty());

    settings.MarkKeysWithPrefixToSave("Col");
    // The prefix matches without regard to case, but the mark takes the spelling of the stored
    // key, hence colB. CoAx shares only its first two letters and stays out.
    EXPECT_EQ(settings.GetKeysToSave(),
              (std::set<std::string>{"Col", "ColA", "Cold_1", "Column-42", "colB"}));

    settings.ClearKeysToSave();
    settings.MarkKeysWithPrefixToSave("siz"); // "_" sorts between "Z" and "z": must not be caught
    EXPECT_EQ(settings.GetKeysToSave(), (std::set<std::string>{"Siz", "Size", "SizeX"}));

    settings.ClearKeysToSave();
    settings.MarkKeyToSave("Foo");
    settings.MarkKeyToSave("FOO");
    settings.MarkKeyToSave("Foo");
    // Marks differ by case although lookups do not, so both spellings remain, while marking Foo a
    // second time adds nothing.
    EXPECT_EQ(settings.GetKeysToSave(), (std::set<std::string>{"FOO", "Foo"}));
}

TEST(Settings, ScheduleKeyNeedsAnOpenSchedule)
{
    CSettings settings;
    // Without a host, or with a host that reports no schedule, the result is an empty text and not
    // null.
    EXPECT_STREQ(settings.GetScheduleKey("X"), "");
    CFakeSettingsHost host;
    settings.SetHost(&host);
    EXPECT_STREQ(settings.GetScheduleKey("X"), "");
    host.scheduleId = 42;
    // The schedule number follows the name after a hyphen, so each schedule gets a key of its own
    // that still consists of characters allowed in keys.
    EXPECT_STREQ(settings.GetScheduleKey("StaffListWndLeaveTypeColumnWidth"),
                 "StaffListWndLeaveTypeColumnWidth-42");
}

TEST(Settings, NotifyChangedFiresTheSettingsEvent)
{
    CAppEvents events;
    int calls = 0;
    // The lambda captures nothing and reaches the counter through the user pointer, so the counter
    // has to live as long as events can be fired.
    events.Subscribe(
        qmt_app_api::AppEventSettingsChanged, [](void* user) { ++*static_cast<int*>(user); }, &calls, 0);
    CSettings settings(nullptr, &events);
    settings.NotifyChanged();
    EXPECT_EQ(calls, 1);
    CSettings silent;
    silent.NotifyChanged(); // no bus: nothing to do
}

TEST(Settings, GetSettingOrFallsBackToTheSecondKey)
{
    CSettings settings;
    settings.SetString("ScreenFontName", u"Sans");
    // The second key answers only while the first is missing; once GridFontName is set, it wins
    // even though ScreenFontName still exists.
    EXPECT_EQ(std::u16string(settings.GetSettingOr("GridFontName", "ScreenFontName", true)->GetValue()),
              u"Sans");
    settings.SetString("GridFontName", u"Mono");
    EXPECT_EQ(std::u16string(settings.GetSettingOr("GridFontName", "ScreenFontName", true)->GetValue()),
              u"Mono");
}

TEST(Settings, WrapUserSettingGivesTheTemporarySetting)
{
    CSettings settings;
    // Null gives a setting that does not exist, so the caller can use the result without testing
    // the pointer.
    EXPECT_FALSE(settings.WrapUserSetting(nullptr)->Exists());
    CFakeUserSetting item("LocaleName", u"de-DE");
    ISetting* wrapped = settings.WrapUserSetting(&item);
    // The wrapped item can be read like a stored setting but belongs to no CSettings. That is why
    // GetSettings gives null, Remove has no effect and the count stays 0.
    EXPECT_TRUE(wrapped->IsTemporary());
    EXPECT_STREQ(wrapped->GetKey(), "LocaleName");
    EXPECT_EQ(std::u16string(wrapped->GetValue()), u"de-DE");
    EXPECT_EQ(wrapped->GetSettings(), nullptr);
    wrapped->Remove(); // not stored: nothing happens
    EXPECT_EQ(settings.GetCount(), 0);
}

TEST(Settings, UserValuePrecedesLocalUnlessOverwriteKeyExists)
{
    CSettings settings;
    CFakeSettingsHost host;
    settings.SetHost(&host);
    settings.SetString("ViewGroupEmployees", u"1");
    // The fake host is filled with keys in capitals, so a lookup in any spelling can find the
    // value.
    host.userValues["VIEWGROUPEMPLOYEES"] = u"0";

    // No schedule loaded: the local value.
    EXPECT_TRUE(settings.GetSetting("ViewGroupEmployees", true)->GetBool(false));

    // Setting a collaborator is the only change from the read above, and it makes the user's 0
    // take the place of the local 1. The local value is untouched and can still be read with
    // false.
    host.collaborator = 3;
    ISetting* user = settings.GetSetting("ViewGroupEmployees", true);
    EXPECT_FALSE(user->GetBool(true));
    EXPECT_TRUE(user->IsTemporary());
    EXPECT_TRUE(settings.GetSetting("ViewGroupEmployees", false)->GetBool(false));

    // With the overwrite key present the object returned is the overwrite setting itself, so its
    // own key and value are seen, and it is not temporary.
    settings.SetString("ViewGroupEmployeesOverwriteUserSetting", u"1");
    ISetting* overwrite = settings.GetSetting("viewgroupemployees", true);
    EXPECT_TRUE(overwrite->GetBool(false));
    EXPECT_FALSE(overwrite->IsTemporary());
    EXPECT_STREQ(overwrite->GetKey(), "ViewGroupEmployeesOverwriteUserSetting");

    // An overwrite key without a user value does not change the read.
    settings.SetString("ScreenFontSize", u"9");
    settings.SetString("ScreenFontSizeOverwriteUserSetting", u"12");
    // The host holds no value for ScreenFontSize, so there is nothing to overwrite: the plain
    // local 9 is read and the 12 is ignored.
    EXPECT_EQ(settings.GetSetting("ScreenFontSize", true)->GetInt(0), 9);

    // A user value for a key that is only local.
    host.userValues["SCREENFONTNAME"] = u"Serif";
    // A key known only to the host exists when user values are allowed and does not exist when
    // they are left out.
    EXPECT_TRUE(settings.Exists("ScreenFontName", true));
    EXPECT_FALSE(settings.Exists("ScreenFontName", false));

    // A list is searched in the user's value.
    settings.SetString("FindDlgHistory", u"local");
    host.userValues["FINDDLGHISTORY"] = u"ward\xE000night";
    // The user's list replaces the local one as a whole; the two are not joined, so "local" is no
    // longer found.
    EXPECT_TRUE(settings.ListContains("FindDlgHistory", u"night"));
    EXPECT_FALSE(settings.ListContains("FindDlgHistory", u"local"));
}

TEST(Settings, UserValueNeverReplacesLocationsLoginsOrConfiguration)
{
    CSettings settings;
    CFakeSettingsHost host;
    host.collaborator = 1;
    settings.SetHost(&host);
    const char* protectedKeys[] = {"ConfigFileOutput",       "ReportsDlgLastHtmlDirectory",
                                   "ImportLastDirectory",    "ExtendedInfoDlgSaveLastPath",
                                   "ReportsHtmlMetaCssLink", "LastLoginEmail",
                                   "AutoLoginRememberMe",    "SendTimeout",
                                   "ConnectTimeout",         "ServerHost",
                                   "PluginFolder",           "HelpUrl",
                                   "ConfigSaveKeys",         "StoredLoginToken",
                                   "ProxyAddress",           "LastBackupDirectory",
                                   "LToken",                 "EncLToken"};
    for (const char* key : protectedKeys) {
        // Each key is checked twice: first by asking the rule itself, then through GetSetting,
        // which has to apply that rule.
        EXPECT_FALSE(user_setting_rule::MayOverride(key)) << key;
        settings.SetString(key, u"local");
        std::string upper(key);
        for (char& c : upper)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The host does offer a value and a collaborator is set, so only the rule for the key can
        // keep the local text in place.
        host.userValues[upper] = u"from service";
        EXPECT_EQ(std::u16string(settings.GetSetting(key, true)->GetValue()), u"local") << key;
    }
    // The counterpart: settings of appearance and format stay open to user values, so a rule that
    // refused every key would fail here.
    for (const char* key :
         {"ScreenFontName", "ScreenFontSize", "MondayBackgroundColor", "ShiftItemFormat",
          "HideRetiredEmployees", "LocaleName", "ViewGroupEmployees", "AnonymizedAbsenceName"})
        EXPECT_TRUE(user_setting_rule::MayOverride(key)) << key;
}

} // namespace
