/*
 * Pins down the rules behind the utilization list settings: which controls are enabled or shown,
 * how a choice becomes stored keys and values, how these are read back or posted, and when an
 * edited row is accepted. The control and row checks run tables of cases through functions that
 * take plain values. The storage tests all build on StaffUtilizationListEntries, whose output is
 * compared directly, written to a fake configuration and posted as a document. Choices are written
 * positionally as selection, data types, requirement, maximum, and under and over staffing.
 */
#include "StaffUtilizationListRules.h"

#include "FakeSettings.h"
#include "StaffTestData.h"

#include <gtest/gtest.h>

namespace qmt_staff {
namespace {

// One line of the table: the four arguments of StaffUtilizationListControlStates and the control
// states they must give.
struct ControlCase
{
    const char* what;
    // Selection 0 is the standard list and 1 the custom rows; data types 0, 1 and 2 are shift
    // types, leave types and both, as the case texts show.
    StaffUtilizationListChoice choice;
    bool hasTypes;
    int rowCount;
    // Zero-based, with -1 for no selection; a value equal to rowCount is already past the rows.
    int selectedRow;
    StaffUtilizationListControls expected;
};

// Expected: data types, Add, row list, Edit, Remove, Sort, requirement, maximum.
TEST(StaffUtilizationListRulesTest, ControlStates)
{
    // The maximum depends on the requirement twice: the requirement must be on show and also
    // switched on. Leave types alone hide both in the standard list, while custom rows show the
    // requirement whatever the data types say. Edit and Remove need a selected row that exists, so
    // with two rows index 0 enables them and index 2 does not. Sort needs at least two rows.
    const ControlCase cases[] = {
        {"standard leave types: no requirement to show", {0, 1, true, true, true}, true, 3, 1,
         {true, false, false, false, false, false, false, false}},
        {"standard shift types, requirement off: no maximum", {0, 0, false, true, true}, true, 3, 1,
         {true, false, false, false, false, false, true, false}},
        {"standard shift types, requirement on", {0, 0, true, true, true}, true, 3, 1,
         {true, false, false, false, false, false, true, true}},
        {"standard both kinds", {0, 2, true, false, false}, true, 0, -1,
         {true, false, false, false, false, false, true, true}},
        {"custom rows ignore the data types", {1, 1, true, true, true}, true, 2, 0,
         {false, true, true, true, true, true, true, true}},
        {"custom rows without any type: no Add", {1, 0, false, true, true}, false, 2, 0,
         {false, false, true, true, true, true, true, false}},
        {"custom, nothing selected", {1, 0, true, true, true}, true, 2, -1,
         {false, true, true, false, false, true, true, true}},
        {"custom, one row: nothing to sort", {1, 0, true, true, true}, true, 1, 0,
         {false, true, true, true, true, false, true, true}},
        {"custom, selection past the rows", {1, 0, true, true, true}, true, 2, 2,
         {false, true, true, false, false, true, true, true}},
    };
    for (const ControlCase& c : cases) {
        SCOPED_TRACE(c.what);
        const StaffUtilizationListControls got =
            StaffUtilizationListControlStates(c.choice, c.hasTypes, c.rowCount, c.selectedRow);
        // The controls are compared one by one, so a failure names the control and the remaining
        // ones are still checked.
        EXPECT_EQ(got.dataTypes, c.expected.dataTypes);
        EXPECT_EQ(got.add, c.expected.add);
        EXPECT_EQ(got.rowList, c.expected.rowList);
        EXPECT_EQ(got.edit, c.expected.edit);
        EXPECT_EQ(got.remove, c.expected.remove);
        EXPECT_EQ(got.sort, c.expected.sort);
        EXPECT_EQ(got.showShiftRequirement, c.expected.showShiftRequirement);
        EXPECT_EQ(got.showMaxShiftRequirement, c.expected.showMaxShiftRequirement);
    }
}

TEST(StaffUtilizationListRulesTest, EntriesInStoredOrder)
{
    const std::vector<SettingEntry> entries =
        StaffUtilizationListEntries({1, 2, true, false, true}, {u"{a}", u"{b}", u"{c}"});
    // The vectors are compared whole, so order counts: the item count precedes the items, which
    // are numbered from 0 to 2 for three rows, and flags are stored as the texts 1 and 0.
    const std::vector<SettingEntry> expected = {
        {"StaffUtilizationListSelection", u"1"},
        {"StaffUtilizationListDataTypes", u"2"},
        {"CustomStaffUtilizationListItemCount", u"3"},
        {"CustomStaffUtilizationListItem_0", u"{a}"},
        {"CustomStaffUtilizationListItem_1", u"{b}"},
        {"CustomStaffUtilizationListItem_2", u"{c}"},
        {"StaffUtilizationListShowShiftRequirement", u"1"},
        {"StaffUtilizationListShowMaxShiftRequirement", u"0"},
        {"StaffUtilizationListShowUnderOverStaffing", u"1"},
    };
    EXPECT_EQ(entries, expected);
}

TEST(StaffUtilizationListRulesTest, ChoiceDefaultsAndRoundTripThroughTheConfiguration)
{
    CFakeSettings settings;
    // Nothing is stored yet, so these values are the defaults.
    const StaffUtilizationListChoice defaults = ReadStaffUtilizationListChoice(&settings, false);
    EXPECT_EQ(defaults.selection, 0);
    EXPECT_EQ(defaults.dataTypes, 0);
    EXPECT_FALSE(defaults.showShiftRequirement);
    // The maximum is on by default although the requirement is off: the stored flag is separate
    // from whether its control is shown.
    EXPECT_TRUE(defaults.showMaxShiftRequirement);
    EXPECT_TRUE(defaults.showUnderOverStaffing);

    // Rows beyond the new count stay where they are: readers stop at the count.
    settings.SetString("CustomStaffUtilizationListItem_1", u"{old}");
    // All five values differ from their defaults, so a read that merely fell back to the defaults
    // would fail the checks below.
    WriteStaffUtilizationList(&settings, StaffUtilizationListEntries({1, 1, true, false, false}, {u"{a}"}));
    // One notification stands for the whole list, not one per entry.
    EXPECT_EQ(settings.notifications, 1);
    const StaffUtilizationListChoice read = ReadStaffUtilizationListChoice(&settings, false);
    EXPECT_EQ(read.selection, 1);
    EXPECT_EQ(read.dataTypes, 1);
    EXPECT_TRUE(read.showShiftRequirement);
    EXPECT_FALSE(read.showMaxShiftRequirement);
    EXPECT_FALSE(read.showUnderOverStaffing);
    // The fallback of -1 cannot be mistaken for the expected count.
    EXPECT_EQ(settings.GetSetting("CustomStaffUtilizationListItemCount", false)->GetInt(-1), 1);
    EXPECT_EQ(std::u16string(settings.GetSetting("CustomStaffUtilizationListItem_0", false)->GetString(u"")), u"{a}");
    EXPECT_EQ(std::u16string(settings.GetSetting("CustomStaffUtilizationListItem_1", false)->GetString(u"")),
              u"{old}");
}

TEST(StaffUtilizationListRulesTest, PostsEveryEntryAsACreatedUserSettingOfTheCurrentUser)
{
    // The 7 is the id that must come back as collaborator_id in the posted document.
    staff_test::CStaffData t(7, false);
    ASSERT_TRUE(t.loaded);
    std::u16string posted;
    const int result = PostStaffUtilizationList(&t.data, StaffUtilizationListEntries({1, 0, false, true, true}, {u"{x}"}),
                                                [&](std::u16string_view document) {
                                                    // The document arrives as a view, so it is copied to
                                                    // be compared after the call has returned.
                                                    posted = document;
                                                    return 4;
                                                });
    EXPECT_EQ(result, 4); // the service's answer reaches the caller unchanged
    const std::u16string compact = masterdata_test::Compact(posted.c_str());
    // Values travel as JSON strings, even counts and flags, while collaborator_id stays a number.
    EXPECT_EQ(compact, u"{\"user_setting\":{\"c\":["
                       u"{\"collaborator_id\":7,\"key\":\"StaffUtilizationListSelection\",\"value\":\"1\"},"
                       u"{\"collaborator_id\":7,\"key\":\"StaffUtilizationListDataTypes\",\"value\":\"0\"},"
                       u"{\"collaborator_id\":7,\"key\":\"CustomStaffUtilizationListItemCount\",\"value\":\"1\"},"
                       u"{\"collaborator_id\":7,\"key\":\"CustomStaffUtilizationListItem_0\",\"value\":\"{x}\"},"
                       u"{\"collaborator_id\":7,\"key\":\"StaffUtilizationListShowShiftRequirement\",\"value\":\"0\"},"
                       u"{\"collaborator_id\":7,\"key\":\"StaffUtilizationListShowMaxShiftRequirement\",\"value\":\"1\"},"
                       u"{\"collaborator_id\":7,\"key\":\"StaffUtilizationListShowUnderOverStaffing\",\"value\":\"1\"}]}}");
}

TEST(StaffUtilizationListRulesTest, NoScheduleOrNoPostIsAFailure)
{
    staff_test::CStaffData t;
    // The callback would answer 0, so the -1 shows that the missing schedule was noticed and not
    // the post's own result.
    EXPECT_EQ(PostStaffUtilizationList(nullptr, {}, [](std::u16string_view) { return 0; }), -1);
    EXPECT_EQ(PostStaffUtilizationList(&t.data, {}, nullptr), -1);
}

// One line of the table for CheckStaffUtilizationRow; editedName is what separates an edited row
// from a new one.
struct RowCase
{
    const char* what;
    bool hasGroup;
    int checked;
    const char16_t* name;
    const char16_t* editedName; // null: a new row
    std::u16string storedText;
    RowCheck expected;
};

TEST(StaffUtilizationListRulesTest, RowChecksAtOK)
{
    // Holds the edited row's own name too: in the cases that edit Nights the check has to exempt
    // that name, while Days stays taken.
    const std::set<std::u16string> others = {u"Nights", u"Days"};
    // The limit lies between these two texts: 2000 characters pass and 2001 do not.
    const std::u16string fits(2000, u'x');
    const std::u16string tooLong(2001, u'x');
    // 2001 units, 2000 characters: the pair counts once.
    const std::u16string pairAtEnd = std::u16string(1998, u'x') + u"\U0001F600";
    // The first case also has nothing checked, which proves that the missing group is reported
    // first. In the last one pairAtEnd is 2000 units but 1999 characters, so one more x brings it
    // exactly to the limit; counting units would give 2001 and TooLong.
    const RowCase cases[] = {
        {"no group: stays open before anything else", false, 0, u"", nullptr, u"{}", RowCheck::NoGroup},
        {"nothing checked", true, 0, u"", nullptr, u"{}", RowCheck::NoTypes},
        {"the maximum itself", true, 100, u"", nullptr, u"{}", RowCheck::Accept},
        {"one past the maximum", true, 101, u"", nullptr, u"{}", RowCheck::TooManyTypes},
        {"a new row with another row's name", true, 1, u"Nights", nullptr, u"{}", RowCheck::NameTaken},
        {"a copy keeps its source's name", true, 1, u"Days", nullptr, u"{}", RowCheck::NameTaken},
        {"an edited row keeps its own name", true, 1, u"Nights", u"Nights", u"{}", RowCheck::Accept},
        {"an edited row renamed onto another", true, 1, u"Days", u"Nights", u"{}", RowCheck::NameTaken},
        {"names compare exactly", true, 1, u"nights", nullptr, u"{}", RowCheck::Accept},
        {"empty names are never taken", true, 1, u"", nullptr, u"{}", RowCheck::Accept},
        {"stored text at the limit", true, 1, u"", nullptr, fits, RowCheck::Accept},
        {"stored text past the limit", true, 1, u"", nullptr, tooLong, RowCheck::TooLong},
        {"a surrogate pair counts once", true, 1, u"", nullptr, pairAtEnd + u"x", RowCheck::Accept},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives until the end of the loop body because input.editedName points at it during the
        // check.
        const std::u16string edited = c.editedName != nullptr ? c.editedName : u"";
        StaffUtilizationRowInput input;
        input.hasGroup = c.hasGroup;
        input.checkedCount = c.checked;
        input.maxItemCount = 100;
        input.name = c.name;
        // Null means a new row; an edited row with an empty name would be a pointer to an empty
        // string.
        input.editedName = c.editedName != nullptr ? &edited : nullptr;
        input.otherNames = &others;
        input.storedText = c.storedText;
        EXPECT_EQ(CheckStaffUtilizationRow(input), c.expected);
    }
}

} // namespace
} // namespace qmt_staff
