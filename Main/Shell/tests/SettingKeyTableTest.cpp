// The tests' settings kit over the real store: the table of the keys the
// program reads is whole and well formed, and the store of the tests notices
// a listed key read through another kind than it holds or read unset with
// another default than the table's, wherever the read happens; a key read as
// it should be, set or unset, passes.

#include "Settings.h"

#include <CheckedSettings.h>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using setting_kinds::CKeyTable;
using setting_kinds::Kind;

TEST(SettingKeyTable, EveryLineIsARowAndEveryKeyIsListedOnce)
{
    const CKeyTable& table = CKeyTable::Program();
    std::string errors;
    for (const std::string& error : table.errors)
        errors += error + "\n";
    EXPECT_TRUE(errors.empty()) << errors;
    EXPECT_FALSE(table.Rows().empty());
    // A key is found as its row, whatever the case of its letters; a key
    // numbered by its reader through its pattern.
    const setting_kinds::KeyRow* font = table.Find("screenfontsize");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->kind, Kind::Real);
    const setting_kinds::KeyRow* numbered = table.Find("CustomShiftDlgLastStartTime3");
    ASSERT_NE(numbered, nullptr);
    EXPECT_EQ(numbered->kind, Kind::Time);
    EXPECT_EQ(table.Find("NoReaderReadsThisKey"), nullptr);
    // Sorted by key, so that a key is added in its place and found twice
    // by nobody.
    for (std::size_t i = 1; i < table.Rows().size(); ++i)
        EXPECT_LT(setting_kinds::UpperKey(table.Rows()[i - 1].key), setting_kinds::UpperKey(table.Rows()[i].key))
            << "line " << table.Rows()[i].line;
}

// One read through the store of the tests: what it reads, how, and whether
// the store notices.
struct ReadCase
{
    const char* what;
    const char* key;
    const char16_t* stored; // null: unset
    std::function<void(qmt_settings::ISetting&)> read;
    bool noticed;
};

TEST(SettingKeyTable, TheStoreOfTheTestsNoticesAReadOfTheWrongKindOrDefault)
{
    const ReadCase cases[] = {
        {"a colour read as a colour", "StaffTitleWndBorderColor", u"#102030",
         [](qmt_settings::ISetting& s) { s.GetColor(0); }, false},
        {"a colour read as a whole number", "StaffTitleWndBorderColor", u"#102030",
         [](qmt_settings::ISetting& s) { s.GetInt(0); }, true},
        {"an unset colour read as a whole number", "StaffListWndListRowGroupBackgroundColor", nullptr,
         [](qmt_settings::ISetting& s) { s.GetInt(0xE0E0E0); }, true},
        {"a font size read as a whole number", "ScreenFontSize", u"10.5",
         [](qmt_settings::ISetting& s) { s.GetInt(9); }, true},
        {"a font size read as a real number", "ScreenFontSize", u"10.5",
         [](qmt_settings::ISetting& s) { s.GetDouble(9.0); }, false},
        {"an unset font size with its default", "ScreenFontSize", nullptr,
         [](qmt_settings::ISetting& s) { s.GetDouble(9.0); }, false},
        {"an unset font size with another default", "ScreenFontSize", nullptr,
         [](qmt_settings::ISetting& s) { s.GetDouble(8.0); }, true},
        {"a set font size with another default: the value counts", "ScreenFontSize", u"10.5",
         [](qmt_settings::ISetting& s) { s.GetDouble(8.0); }, false},
        {"an unset flag with its default", "ViewGroupCellEnableDataInput", nullptr,
         [](qmt_settings::ISetting& s) { s.GetBool(false); }, false},
        {"an unset flag with the other default", "ViewGroupCellEnableDataInput", nullptr,
         [](qmt_settings::ISetting& s) { s.GetBool(true); }, true},
        {"an unset colour with another default", "StaffListWndListRowGroupBackgroundColor", nullptr,
         [](qmt_settings::ISetting& s) { s.GetColor(0xFFFFFF); }, true},
        {"a key the table lacks", "NoReaderReadsThisKey", nullptr,
         [](qmt_settings::ISetting& s) { s.GetInt(3); }, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        setting_kinds::CCheckedSettings<CSettings> settings;
        if (c.stored != nullptr)
            settings.SetString(c.key, c.stored);
        qmt_settings::ISetting* setting = settings.GetSetting(c.key, true);
        if (c.noticed)
            EXPECT_NONFATAL_FAILURE(c.read(*setting), c.key);
        else
            c.read(*setting);
    }
}

// The store of the tests is the store in every other way: values, the
// fallback key, a removed key, lists.
TEST(SettingKeyTable, TheStoreOfTheTestsKeepsTheStoresAnswers)
{
    setting_kinds::CCheckedSettings<CSettings> settings;
    settings.SetInt("ShiftRequirementGridDlgUpperBound", 12);
    qmt_settings::ISetting* bound = settings.GetSetting("shiftrequirementgriddlgupperbound", true);
    EXPECT_EQ(bound->GetInt(10000), 12);
    EXPECT_EQ(bound->GetSettings(), &settings);
    EXPECT_EQ(std::u16string(bound->GetValue()), u"12");
    settings.Remove("ShiftRequirementGridDlgUpperBound");
    EXPECT_FALSE(bound->Exists());
    EXPECT_EQ(bound->GetInt(10000), 10000);
    settings.SetString("SomeList", u"a\xE000" u"b");
    EXPECT_TRUE(settings.ListContains("SomeList", u"b"));
    EXPECT_FALSE(settings.ListContains("SomeList", u"c"));
    settings.SetInt("SecondKey", 4);
    EXPECT_EQ(settings.GetSettingOr("FirstKey", "SecondKey", true)->GetInt(0), 4);
    settings.SetInt("FirstKey", 3);
    EXPECT_EQ(settings.GetSettingOr("FirstKey", "SecondKey", true)->GetInt(0), 3);
}

} // namespace
