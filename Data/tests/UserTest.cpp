/*
 * Checks how user permits and user settings are loaded, written, copied and looked up through a
 * CData. The permit tests compare JSON texts and follow the rights and the numbered categories
 * through updates and copies. The settings tests rest on one order, collaborator first and then
 * key without regard to letter case, which shows in the lists, the positions and the prefix
 * searches. Items obtained from CreateItem are handed back with ReleaseIfDetached at the end of a
 * test. Two tests take their data from the fixture users.json, so their expected values must
 * change along with it.
 */
#include "TestSupport.h"
#include "UserPermit.h"
#include "UserSetting.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace qmt_data;

namespace {

// The full text of an untouched permit, members in alphabetical order and without an "id". It is
// compared exactly, so a new member or a changed default must be entered here as well.
const char16_t* kNewPermit =
    u"{\"categories\": \"00000000000000000000\",\"collaborator_id\": -1,\"create_employees\": false,"
    u"\"create_reports\": true,\"delete_employees\": false,\"description\": \"\","
    u"\"employee_master_data_visibility_restriction\": 0,\"open_group_window_restriction\": 0,"
    u"\"open_settings_window\": true,\"open_staff_administration_window\": "
    u"true,\"read_only_absences_display\": 0,"
    u"\"rights\": \"full\",\"schedule_custom_shifts\": true,\"schedule_overtimes\": true,"
    u"\"show_read_only_notes\": true,\"staff_table_minimized\": false,\"statistics_restriction\": 0,"
    u"\"update_employee_master_data\": true}";

// Pins the defaults through the JSON text, then sets known and unknown rights values and looks at
// how each is written.
TEST(UserPermit, NewPermitIsWrittenWithItsDefaults)
{
    CData data;
    IUserPermit* permit = data.GetUserPermits()->CreateItem();
    EXPECT_EQ(std::u16string(permit->ToJSONString()), kNewPermit);
    EXPECT_EQ(std::u16string(permit->ToJSONString(1)), kNewPermit); // no short form
    // Rights the module does not know are written as an empty text.
    const std::pair<std::int32_t, std::u16string_view> rightsTexts[] = {{RightsFull, u"full"},
                                                                        {RightsReadOnly, u"read-only"},
                                                                        {RightsRestricted, u"restricted"},
                                                                        {7, u""},
                                                                        {-1, u""}};
    // The same permit is reused, so each pass also shows that the text of the previous rights
    // value is gone.
    for (const auto& [rights, text] : rightsTexts) {
        permit->SetRights(rights);
        // The search includes the closing quote and the comma, so a longer rights text that merely
        // begins alike would not match.
        EXPECT_NE(
            std::u16string(permit->ToJSONString()).find(u"\"rights\": \"" + std::u16string(text) + u"\","),
            std::u16string::npos)
            << "rights " << rights;
    }
    permit->ReleaseIfDetached();
}

// Follows permits from the fixture through an update with an unknown rights text and an overlong
// category text, then through a copy.
TEST(UserPermit, ReadsRightsAndCategories)
{
    CData data;
    ASSERT_TRUE(data.Load(test_support::ReadFixture("users.json").c_str(), false, nullptr, nullptr))
        << AsciiFromWide(data.GetLastErrorMessage());
    IUserPermits* permits = data.GetUserPermits();
    IUserPermit* reader = permits->GetByID(2);
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->IsReadOnly());
    // Categories are numbered from 1 and each has one digit in the text: "0100..." holds category
    // 2, but neither 1 nor 3.
    EXPECT_FALSE(reader->HasCategory(1));
    EXPECT_TRUE(reader->HasCategory(2));
    EXPECT_FALSE(reader->HasCategory(3));
    // Position 1 is right behind the opening brace, so the categories must be the first member
    // written.
    EXPECT_EQ(std::u16string(reader->ToJSONString()).find(u"\"categories\": \"01000000000000000000\""), 1u);
    EXPECT_EQ(reader->GetStatisticsRestriction(), 4);
    EXPECT_FALSE(reader->GetCreateReports());
    EXPECT_EQ(std::u16string(reader->GetDescription()), u"Reader");

    // "Full" is not a rights text: the rights stay as they were (restricted).
    // A category text replaces the whole set: category 30, beyond its end, goes.
    permits->GetByID(3)->SetCategory(30, true);
    ASSERT_TRUE(
        test_support::ApplyDocument(data,
                                    u"{\"user_specification\": {\"cu\": [{\"id\": 3, \"rights\": \"Full\","
                                    u" \"categories\": \"0000000000000000000001\"}]}}",
                                    true));
    // The permit is looked up again by its ID after the update instead of relying on a pointer
    // from before it.
    IUserPermit* odd = permits->GetByID(3);
    EXPECT_TRUE(odd->IsRestricted());
    // Twenty-one zeros and a one: only category 22, which the writer and
    // CopyFrom do not carry.
    EXPECT_TRUE(odd->HasCategory(22));
    EXPECT_FALSE(odd->HasCategory(30));
    // Only digits 1 to 20 are written, so category 22 leaves twenty zeros although HasCategory
    // still reports it.
    EXPECT_EQ(std::u16string(odd->ToJSONString()).find(u"\"categories\": \"00000000000000000000\""), 1u);
    odd->SetCategory(20, true);
    IUserPermit* copy = permits->CreateItem();
    // Category 1 is set in the copy beforehand to show that CopyFrom replaces the categories
    // instead of adding to them.
    copy->SetCategory(1, true);
    copy->CopyFrom(odd);
    EXPECT_FALSE(copy->HasCategory(22));
    EXPECT_TRUE(copy->HasCategory(20)); // the last category shown is copied
    EXPECT_FALSE(copy->HasCategory(1));
    // The ID is copied too, so the copy and its source both answer 3.
    EXPECT_EQ(copy->GetID(), 3);
    EXPECT_TRUE(copy->IsRestricted());
    copy->ReleaseIfDetached();

    // Two permits share collaborator 11: the first loaded is found.
    EXPECT_EQ(permits->FindByCollaboratorID(11), permits->GetByID(2));
    // A collaborator without a permit gives null.
    EXPECT_EQ(permits->FindByCollaboratorID(99), nullptr);
}

// A copy carries every setting: the source differs from a new permit in each.
TEST(UserPermit, CopyCarriesEverySetting)
{
    CData data;
    // Each value must stay different from its counterpart in kNewPermit, such as create_reports
    // false against true or statistics_restriction 5 against 0. A member left at its default would
    // hide that CopyFrom forgot it.
    ASSERT_TRUE(data.Load(
        u"{\"user_specification\": {\"cu\": [{\"id\": 5, \"categories\": \"10000000000000000001\","
        u" \"collaborator_id\": 9, \"create_employees\": true, \"create_reports\": false,"
        u" \"delete_employees\": true, \"description\": \"Planner\","
        u" \"employee_master_data_visibility_restriction\": 2, \"open_group_window_restriction\": 3,"
        u" \"open_settings_window\": false, \"open_staff_administration_window\": false,"
        u" \"read_only_absences_display\": 4, \"rights\": \"read-only\", \"schedule_custom_shifts\": false,"
        u" \"schedule_overtimes\": false, \"show_read_only_notes\": false, \"staff_table_minimized\": true,"
        u" \"statistics_restriction\": 5, \"update_employee_master_data\": false}]}}",
        true, nullptr, nullptr));
    IUserPermit* source = data.GetUserPermits()->GetByID(5);
    ASSERT_NE(source, nullptr);
    // The text is kept in a string of its own, so later ToJSONString calls cannot affect it.
    // Comparing whole texts also covers the ID 5.
    const std::u16string expected = source->ToJSONString();
    IUserPermit* copy = data.GetUserPermits()->CreateItem();
    copy->CopyFrom(source);
    EXPECT_EQ(std::u16string(copy->ToJSONString()), expected);
    copy->ReleaseIfDetached();
}

// The data object is empty, so the rights value alone decides. Every value tried except RightsFull
// counts as read-only, the unknown 7 and -1 included.
TEST(UserPermit, RestrictedUserIsReadOnlyEverywhereWithoutAccessEntries)
{
    CData data;
    IUserPermit* permit = data.GetUserPermits()->CreateItem();
    const std::pair<std::int32_t, bool> cases[] = {
        {RightsFull, false}, {RightsReadOnly, true}, {RightsRestricted, true}, {7, true}, {-1, true}};
    for (const auto& [rights, readOnly] : cases) {
        permit->SetRights(rights);
        EXPECT_EQ(permit->IsReadOnlyEverywhere(), readOnly) << "rights " << rights;
    }
    permit->ReleaseIfDetached();
}

// Turns the first count pointers into pairs of collaborator and key that can be compared in one
// step, order and letter case included. The array must hold at least count valid pointers; with a
// count of 0 it is not read.
std::vector<std::pair<std::int32_t, std::string>> Settings(IUserSetting** items, std::int32_t count)
{
    std::vector<std::pair<std::int32_t, std::string>> result;
    for (std::int32_t i = 0; i < count; ++i)
        result.emplace_back(items[i]->GetCollaboratorID(), items[i]->GetKey());
    return result;
}

using SettingList = std::vector<std::pair<std::int32_t, std::string>>;

// The items are loaded as 1, 2, 3 and must be listed as 3, 2, 1. Collaborator 1 comes first, and
// within it "a" stands before "B", which a comparison by character code would turn round.
TEST(UserSettings, AreOrderedByCollaboratorThenKeyIgnoringCase)
{
    CData data;
    ASSERT_TRUE(data.Load(u"{\"user_setting\": {\"cu\": [{\"id\": 1, \"collaborator_id\": 2, \"key\": \"b\"},"
                          u"{\"id\": 2, \"collaborator_id\": 1, \"key\": \"B\"},"
                          u"{\"id\": 3, \"collaborator_id\": 1, \"key\": \"a\"}]}}",
                          true, nullptr, nullptr));
    IUserSettings* settings = data.GetUserSettings();
    IUserSetting* items[3] = {};
    // GetItems gets no array size, so the array must have room for the whole collection.
    ASSERT_EQ(settings->GetItems(items), 3);
    EXPECT_EQ(Settings(items, 3), (SettingList{{1, "a"}, {1, "B"}, {2, "b"}}));
    EXPECT_EQ(settings->GetAt(1)->GetID(), 2);
    // Three settings have the positions 0 to 2; the one behind them gives null.
    EXPECT_EQ(settings->GetAt(3), nullptr);
    EXPECT_EQ(settings->GetByID(1)->GetCollaboratorID(), 2);
}

// Covers the three ways to reach a setting: by its whole key, by a key prefix, and by its position
// among the settings of one collaborator.
TEST(UserSettings, FindsByKeyPrefixAndCollaborator)
{
    CData data;
    ASSERT_TRUE(data.Load(test_support::ReadFixture("users.json").c_str(), false, nullptr, nullptr))
        << AsciiFromWide(data.GetLastErrorMessage());
    IUserSettings* settings = data.GetUserSettings();

    // The stored key is "ViewSettings", so the lookup ignores letter case. The null check comes
    // first because a string cannot be built from a null pointer.
    ASSERT_NE(settings->GetValue("VIEWSETTINGS", 5), nullptr);
    EXPECT_EQ(std::u16string(settings->GetValue("VIEWSETTINGS", 5)), u"wide");
    // Collaborator 6 has a setting, but not this one; the value of collaborator 5 must not be
    // returned in its place.
    EXPECT_EQ(settings->GetValue("VIEWSETTINGS", 6), nullptr);
    // Find wants the whole key: neither a beginning of it nor a longer text matches.
    EXPECT_EQ(settings->Find("View", 5), nullptr);
    EXPECT_EQ(settings->Find("ViewSettingsX", 5), nullptr);

    // The prefix search is told no array size either, so the array must be large enough for all
    // matches.
    IUserSetting* items[8] = {};
    const std::int32_t count = settings->GetItemsWithKeyPrefix(items, "Report", 5);
    // Collaborator 6 has a "ReportA" too, which must stay out of this list.
    EXPECT_EQ(Settings(items, count), (SettingList{{5, "ReportA"}, {5, "reportB"}}));
    EXPECT_EQ(settings->GetCountWithKeyPrefix("Report", 5), 2);
    EXPECT_EQ(settings->GetCountWithKeyPrefix("", 5), settings->GetCount());
    EXPECT_EQ(settings->GetCountWithKeyPrefix("zzz", 5), 0);

    EXPECT_EQ(settings->GetCountOfCollaborator(5), 4);
    EXPECT_EQ(settings->GetCountOfCollaborator(6), 1);
    EXPECT_EQ(settings->GetCountOfCollaborator(7), 0);
    EXPECT_EQ(settings->GetAtOfCollaborator(0, 7), nullptr);
    EXPECT_EQ(std::string(settings->GetAtOfCollaborator(0, 6)->GetKey()), "ReportA");
    // The position counts within the collaborator's own settings: the four of collaborator 5 are 0
    // to 3, and 4 gives null.
    EXPECT_EQ(std::string(settings->GetAtOfCollaborator(3, 5)->GetKey()), "ViewSettings");
    EXPECT_EQ(settings->GetAtOfCollaborator(4, 5), nullptr);
}

// The backtick (0x60) comes directly before "a" (0x61). Stepping it up by one gives "a", which as
// upper case is 0x41 and so lies before the backtick again.
TEST(UserSettings, APrefixEndingInABacktickFindsItsKeys)
{
    // The bound behind the prefix must not fall back before the prefix
    // itself, as "AA" (read as upper case) would.
    CData data;
    ASSERT_TRUE(
        data.Load(u"{\"user_setting\": {\"cu\": [{\"id\": 2, \"collaborator_id\": 1, \"key\": \"a`x\"},"
                  u"{\"id\": 3, \"collaborator_id\": 1, \"key\": \"B\"}]}}",
                  true, nullptr, nullptr));
    IUserSettings* settings = data.GetUserSettings();
    IUserSetting* items[2] = {};
    // The stored key is "a`x" and the prefix "A`", so letter case is ignored here as well, while
    // "B" must stay out.
    const std::int32_t count = settings->GetItemsWithKeyPrefix(items, "A`", 1);
    EXPECT_EQ(Settings(items, count), (SettingList{{1, "a`x"}}));
    EXPECT_EQ(settings->GetCountWithKeyPrefix("a`", 1), 1);
}

// Keys are handed out as char strings and values as UTF-16, so a character beyond ASCII survives
// only in a value.
TEST(UserSettings, ReadsKeysAsAscii)
{
    CData data;
    ASSERT_TRUE(
        data.Load(u"{\"user_setting\": {\"cu\": [{\"id\": 1, \"collaborator_id\": 1, \"key\": 17},"
                  u"{\"id\": 2, \"collaborator_id\": 1, \"key\": \"K\\u00e4y\", \"value\": \"v\\u00e4\"}]}}",
                  true, nullptr, nullptr));
    IUserSettings* settings = data.GetUserSettings();
    EXPECT_EQ(std::string(settings->GetByID(1)->GetKey()), "");
    EXPECT_EQ(std::string(settings->GetByID(2)->GetKey()), "K?y");
    EXPECT_EQ(std::u16string(settings->GetByID(2)->GetValue()), u"v\u00e4");
    EXPECT_EQ(std::u16string(settings->GetByID(2)->ToJSONString()),
              u"{\"collaborator_id\": 1,\"id\": 2,\"key\": \"K?y\",\"value\": \"v\u00e4\"}");

    // An update without "key" keeps the key; a changed key re-sorts.
    ASSERT_TRUE(test_support::ApplyDocument(data,
                                            u"{\"user_setting\": {\"cu\": [{\"id\": 2, \"value\": \"w\"},"
                                            u"{\"id\": 1, \"key\": \"Z\"}]}}",
                                            true));
    EXPECT_EQ(std::string(settings->GetByID(2)->GetKey()), "K?y");
    IUserSetting* items[2] = {};
    settings->GetItems(items);
    // Setting 1 now has the key "Z" and is listed behind "K?y", as "k" comes before "z".
    EXPECT_EQ(Settings(items, 2), (SettingList{{1, "K?y"}, {1, "Z"}}));
    // The lookup must find the setting under its new key, again in the other letter case.
    EXPECT_EQ(settings->Find("z", 1)->GetID(), 1);

    // An update whose key is no string empties the key it had.
    ASSERT_TRUE(test_support::ApplyDocument(data, u"{\"user_setting\": {\"cu\": [{\"id\": 1, \"key\": false}]}}",
                                            true));
    EXPECT_EQ(std::string(settings->GetByID(1)->GetKey()), "");
}

// A prefix in any letter case covers the keys that begin with it in any
// letter case, and no key that only lies between it and the next letters.
TEST(UserSettings, APrefixInAnyLetterCaseCoversItsKeysAndNoOthers)
{
    CData data;
    // Without regard to letter case the order is Rep, Repo, REPORT, ReportA, reportB, Repz. The
    // keys of a prefix therefore lie side by side: "repo" takes the run from Repo to reportB and
    // must stop before Repz.
    ASSERT_TRUE(data.Load(u"{\"user_setting\": {\"cu\": [{\"id\": 1, \"collaborator_id\": 1, \"key\": \"Repo\"},"
                          u"{\"id\": 2, \"collaborator_id\": 1, \"key\": \"ReportA\"},"
                          u"{\"id\": 3, \"collaborator_id\": 1, \"key\": \"reportB\"},"
                          u"{\"id\": 4, \"collaborator_id\": 1, \"key\": \"Repz\"},"
                          u"{\"id\": 5, \"collaborator_id\": 1, \"key\": \"REPORT\"},"
                          u"{\"id\": 6, \"collaborator_id\": 1, \"key\": \"Rep\"}]}}",
                          true, nullptr, nullptr));
    IUserSettings* settings = data.GetUserSettings();
    // "repa" would fall between Rep and Repo, where no key begins with it, so its list is empty.
    const struct
    {
        const char* prefix;
        SettingList keys;
    } cases[] = {
        {"repo", {{1, "Repo"}, {1, "REPORT"}, {1, "ReportA"}, {1, "reportB"}}},
        {"REPORT", {{1, "REPORT"}, {1, "ReportA"}, {1, "reportB"}}},
        {"Rep", {{1, "Rep"}, {1, "Repo"}, {1, "REPORT"}, {1, "ReportA"}, {1, "reportB"}, {1, "Repz"}}},
        {"repz", {{1, "Repz"}}},
        {"repa", {}},
    };
    for (const auto& c : cases) {
        // Six places are needed because "Rep" matches all six settings.
        IUserSetting* items[6] = {};
        const std::int32_t count = settings->GetItemsWithKeyPrefix(items, c.prefix, 1);
        EXPECT_EQ(Settings(items, count), c.keys) << c.prefix;
    }
}

// The ID and the collaborator are both -1 until something sets them.
TEST(UserSettings, ANewSettingBelongsToNoCollaborator)
{
    CData data;
    IUserSetting* setting = data.GetUserSettings()->CreateItem();
    ASSERT_NE(setting, nullptr);
    EXPECT_EQ(setting->GetID(), -1);
    EXPECT_EQ(setting->GetCollaboratorID(), -1);
    // The key and the value must be real pointers even in a new setting, because a string built
    // from null is undefined behaviour.
    EXPECT_EQ(std::string(setting->GetKey()), "");
    EXPECT_EQ(std::u16string(setting->GetValue()), u"");
    setting->ReleaseIfDetached();
}

// A setter changes the key in place and leaves the position alone, whereas a changed key that
// arrives through Apply sorts the setting anew.
TEST(UserSettings, SettersDoNotMoveAnAttachedSetting)
{
    CData data;
    ASSERT_TRUE(data.Load(u"{\"user_setting\": {\"cu\": [{\"id\": 1, \"collaborator_id\": 1, \"key\": \"a\"},"
                          u"{\"id\": 2, \"collaborator_id\": 1, \"key\": \"b\"}]}}",
                          true, nullptr, nullptr));
    IUserSettings* settings = data.GetUserSettings();
    settings->GetByID(1)->SetKey("c");
    // Setting 1 now has the key "c" but still stands before "b", so after a setter the order need
    // not match the keys.
    EXPECT_EQ(settings->GetAt(0)->GetID(), 1);
    EXPECT_EQ(settings->GetByID(1)->GetCollection(), settings);
}

} // namespace

namespace {

// Both settings have the ID 5. The one of collaborator 1 is loaded second but sorted first, so the
// lookup must return it.
TEST(UserSettings, LookUpByIdWalksInSetOrderWhenIdsRepeat)
{
    CData data;
    ASSERT_TRUE(data.Load(u"{\"user_setting\": {\"cu\": [{\"id\": 5, \"collaborator_id\": 2, \"key\": \"x\"},"
                          u"{\"id\": 5, \"collaborator_id\": 1, \"key\": \"y\"}]}}",
                          true, nullptr, nullptr));
    IUserSettings* settings = data.GetUserSettings();
    // The first in the collection's order, not the first loaded.
    EXPECT_EQ(settings->GetByID(5)->GetCollaboratorID(), 1);
    // Deleting the ID removes one setting, the first in the order. The next lookup then finds the
    // one of collaborator 2, and the count falls from 2 to 1.
    ASSERT_TRUE(test_support::ApplyDocument(data, u"{\"user_setting\": {\"d\": [{\"id\": 5}]}}", true));
    ASSERT_NE(settings->GetByID(5), nullptr);
    EXPECT_EQ(settings->GetByID(5)->GetCollaboratorID(), 2);
    EXPECT_EQ(settings->GetCount(), 1);
}

} // namespace
