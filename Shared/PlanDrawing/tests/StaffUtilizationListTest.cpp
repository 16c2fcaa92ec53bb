/*
 * Runs CStaffUtilizationList and its rows against fixture schedules held in memory. One group of
 * tests lets Load generate a row per group and type from the settings, the schedule user's values
 * and an optional filter, then maps grid lines and keys back to items. The other covers rows the
 * user defined himself: JSON settings are read with FromJSON, written with ToJSON, sorted, turned
 * into display text and finally loaded through the pane. Settings persist within a test, so the
 * order of its steps matters, and a changed setting shows in the rows after the next Load.
 */
#include "StaffUtilizationList.h"

#include "PlanFixture.h"

#include <Unicode.h>
#include <gtest/gtest.h>
#include <qmt_data.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_types.h>

using namespace qmt_plan;
using namespace plan_test;

namespace {

// The groups are handed over as Office (3), then Ward (2), the reverse of their tree order, so
// that the expected Ward rows before Office rows prove that Load orders the groups itself.
class UtilizationList : public ::testing::Test
{
protected:
    UtilizationList()
        : env(PlanFixture()
                  .ShiftType(2, "late", "L", 14 * 60, 22 * 60, 8)
                  .ShiftType(3, "Night", "N", 22 * 60, 6 * 60, 8)
                  .ShiftType(4, "Gone", "G", 6 * 60, 14 * 60, 8, "\"hidden\": true")
                  .LeaveType(2, "Sick", "S")
                  .LeaveType(3, "Away", "A", "\"hidden\": true"))
    {
        // Gone and Away are hidden: they count in no generated row.
        list.groups = {env.Group(3), env.Group(2)};
    }
    // Compares rows by display text, which covers type, group and both separators in one go and
    // needs no pointers into a list that Load fills anew.
    std::vector<std::u16string> Rows()
    {
        std::vector<std::u16string> rows;
        for (const auto& item : list.items)
            rows.push_back(item->GetDisplayText());
        return rows;
    }

    CPlanTestEnvironment env;
    CStaffUtilizationList list;
};

// Within a group the shift types come before the leave types. The expected names run
// alphabetically regardless of case: late stands between Early and Night, and Sick comes before
// Vacation, although a single row that joins both leave types puts Vacation first by position.
TEST_F(UtilizationList, GeneratedRowsPerGroupInTreeOrderThenPerType)
{
    env.settings.SetInt("StaffUtilizationListDataTypes", 2);
    list.Load(nullptr);
    EXPECT_FALSE(list.customSelection);
    EXPECT_EQ(list.items.front()->dataTypeSeparator, u", ");
    EXPECT_EQ(list.items.front()->groupSeparator, u" - ");
    EXPECT_EQ(Rows(),
              (std::vector<std::u16string>{u"Early - Ward", u"late - Ward", u"Night - Ward", u"Sick - Ward",
                                           u"Vacation - Ward", u"Early - Office", u"late - Office",
                                           u"Night - Office", u"Sick - Office", u"Vacation - Office"}));

    // Only shift types, only leave types; without the types the filter hides;
    // the schedule user's choice, which wins only while the list takes the user's values.
    const struct
    {
        // 0 generates rows for shift types, 1 for leave types and 2 for both.
        int dataTypes;
        bool filtered;
        std::vector<std::u16string> rows;
        // Null leaves the user's value as it is. A value once stored stays for the later cases, so
        // the cases with one have to come last; otherwise it would override the local numbers of
        // the cases before them.
        const char16_t* userDataTypes = nullptr;
        // Whether the list takes the schedule user's values. The last two cases differ in this
        // alone: with it the user's 1 gives leave types, without it the local 0 gives shift types.
        bool fromDatabase = true;
    } cases[] = {
        {0, false, {u"Early - Ward", u"late - Ward", u"Night - Ward", u"Early - Office", u"late - Office",
                    u"Night - Office"}},
        {1, false, {u"Sick - Ward", u"Vacation - Ward", u"Sick - Office", u"Vacation - Office"}},
        {2, true, {u"Early - Ward", u"Night - Ward", u"Vacation - Ward", u"Early - Office", u"Night - Office",
                   u"Vacation - Office"}},
        {0, false, {u"Sick - Ward", u"Vacation - Ward", u"Sick - Office", u"Vacation - Office"}, u"1"},
        {0, false, {u"Early - Ward", u"late - Ward", u"Night - Ward", u"Early - Office", u"late - Office",
                    u"Night - Office"}, u"1", false},
    };
    // Hides shift type 2 (late) and leave type 2 (Sick). Both kinds share the id, so the filtered
    // case also shows that each id list acts on its own kind: 2 x (3 + 2) = 10 rows shrink to 2 x
    // (2 + 1) = 6.
    CItemFilter lateAndSick([](qmt_data::IScheduleItem*, bool) { return false; }, {2}, {2});
    for (const auto& c : cases) {
        env.settings.SetInt("StaffUtilizationListDataTypes", c.dataTypes);
        if (c.userDataTypes != nullptr)
            env.settings.SetUserString("StaffUtilizationListDataTypes", c.userDataTypes);
        env.settings.SetBool("StaffUtilizationListGetSettingsFromDatabase", c.fromDatabase);
        list.Load(c.filtered ? &lateAndSick : nullptr);
        EXPECT_EQ(Rows(), c.rows) << c.dataTypes << (c.filtered ? " filtered" : "")
                                  << (c.userDataTypes != nullptr ? " user" : "")
                                  << (c.fromDatabase ? "" : " local only");
    }

    // The schedule user's choice of his own rows (none stored here: no rows).
    env.settings.SetBool("StaffUtilizationListGetSettingsFromDatabase", true);
    // Switches from generated rows to the user's own. No item count is stored, so the list ends up
    // empty instead of falling back to generated rows.
    env.settings.SetUserString("StaffUtilizationListSelection", u"1");
    list.Load(nullptr);
    EXPECT_TRUE(list.customSelection);
    EXPECT_TRUE(list.items.empty());
    env.settings.SetUserString("StaffUtilizationListSelection", u"0");
    // Back to the local values, so that the user's data types of the table stay out.
    env.settings.SetBool("StaffUtilizationListGetSettingsFromDatabase", false);

    // Both kinds are asked for, but the user's type filter now applies even though Load gets no
    // filter object. Leave type 2 is its one chosen type, so Vacation and the shift types drop out
    // and Sick remains for each group. The group separator changes from " - " to " @ ".
    env.settings.SetInt("StaffUtilizationListDataTypes", 2);
    env.settings.SetBool("ScheduleBottomUtilizationListFilterUserSelectedTypes", true);
    env.settings.SetString("CustomLeaveTypeFilter", u"2");
    env.settings.SetString("ScheduleBottomUtilizationListDataTypesGroupSeparator", u" @ ");
    list.Load(nullptr);
    EXPECT_EQ(Rows(), (std::vector<std::u16string>{u"Sick @ Ward", u"Sick @ Office"}));

    list.groups.clear();
    list.Load(nullptr);
    EXPECT_TRUE(list.items.empty());
    EXPECT_EQ(list.GetItemIndexAtRow(0), -1);
}

TEST_F(UtilizationList, RequirementLinesAndFindingARowAgain)
{
    env.settings.SetInt("StaffUtilizationListDataTypes", 2);
    list.groups = {env.Group(2)};
    list.Load(nullptr);
    ASSERT_EQ(list.items.size(), 5u);
    list.showShiftRequirement = true;
    const int expected[] = {0, 0, 1, 1, 2, 2, 3, 4, -1};
    for (int line = 0; line < 9; ++line)
        EXPECT_EQ(list.GetItemIndexAtRow(line), expected[line]) << "line " << line;
    EXPECT_EQ(list.GetItemIndexAtRow(-1), -1);
    // Back to one line per row, so the line number equals the item index up to 4.
    list.showShiftRequirement = false;
    EXPECT_EQ(list.GetItemIndexAtRow(4), 4);
    EXPECT_EQ(list.GetItemIndexAtRow(5), -1);

    // A key holds the row's kind (1 for shift types), the group id and the set of type ids: here
    // Night in Ward. It refers to no item, so it can find the row again after Load has replaced
    // the items, as a selection would need.
    const CStaffUtilizationList::Key night{1, 2, {3}};
    env.settings.SetInt("StaffUtilizationListDataTypes", 0);
    list.Load(nullptr);
    auto found = list.FindItem(night);
    ASSERT_NE(found, list.items.end());
    EXPECT_EQ(found - list.items.begin(), 2);
    // The same group and id under the leave kind must not match Night: ids of shift types and
    // leave types overlap, so the kind belongs to the comparison.
    EXPECT_EQ(list.FindItem(CStaffUtilizationList::Key{0, 2, {3}}), list.items.end());
}

} // namespace

namespace {

// gtest messages are narrow streams that cannot show char16_t text readably, so the failing JSON
// is converted to UTF-8 first.
std::string Narrow(std::u16string_view text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}

// The user's own rows over the plan fixture: shift types 1 Early, 2 late,
// 3 Night (positions 1 to 3) and 5 Dawn (position 1); leave types
// 1 Vacation and 2 Sick (positions 1 and 2); groups 1 Root, 2 Ward, 3 Office, and 4 Stray,
// whose parent does not exist, so it hangs outside the tree.
class StoredRows : public ::testing::Test
{
protected:
    // Dawn shares position 1 with Early, which gives the sorting and display tests a tie to break.
    // Dawn also has the higher id but the earlier name, so order by id and order by name give
    // different results.
    StoredRows()
        : env(PlanFixture()
                  .ShiftType(2, "late", "L", 14 * 60, 22 * 60, 8)
                  .ShiftType(3, "Night", "N", 22 * 60, 6 * 60, 8)
                  .Add("shift_type", "\"id\": 5, \"name\": \"Dawn\", \"short_name\": \"D\", \"position\": 1")
                  .LeaveType(2, "Sick", "S")
                  .Group(4, "Stray", 99))
    {
    }
    // Returns the ids ascending and without duplicates, because they pass through a set.
    // Comparisons made with it ignore the order of the row's list.
    static std::vector<std::int32_t> Ids(const CStaffUtilizationListItem& item)
    {
        std::set<std::int32_t> ids;
        item.CollectItemIDs(ids);
        return {ids.begin(), ids.end()};
    }
    // Starts from an empty list, where the returned count must equal the number of rows. The count
    // covers the whole list, not just the rows added, as the appending step in the loading test
    // shows.
    std::vector<std::u16string> Loaded()
    {
        StaffUtilizationItems items;
        const std::size_t count = LoadStaffUtilizationListItems(items);
        EXPECT_EQ(count, items.size());
        std::vector<std::u16string> rows;
        for (const auto& item : items)
            rows.push_back(item->name);
        return rows;
    }

    CPlanTestEnvironment env;
};

TEST_F(StoredRows, ReadingAcceptsTheStoredForms)
{
    // Makes sure that group 4 exists but hangs outside the tree. Otherwise a stored row for it
    // would be refused as one of an unknown group, and the tree check would go untested.
    ASSERT_TRUE(env.Group(4) != nullptr && !env.Group(4)->IsInTree());
    struct Case
    {
        const char16_t* text;
        int isShiftTypeItem;
        std::int32_t group;
        std::vector<std::int32_t> ids; // in the order of the row's list
    };
    // The ids 3, 2, 3 become late, Night: duplicates collapse and the list is sorted. The group id
    // is read leniently: the text "2" counts as 2, true as 1 (Root) and 3.9 as 3. Type ids are
    // stricter: the text "1" is skipped, while 1.7 gives 1, and 1e12 names no type and is dropped.
    const Case cases[] = {
        {uR"({"meta": {"name": "N", "type": "s", "group_id": 2}, "id": [3, 2, 3]})", 1, 2, {2, 3}},
        {uR"({"meta": {"name": "N", "type": "s", "group_id": "2"}, "id": [3]})", 1, 2, {3}},
        {uR"({"meta": {"name": "N", "type": "s", "group_id": true}, "id": [3]})", 1, 1, {3}},
        {uR"({"meta": {"name": "N", "type": "s", "group_id": 3.9}, "id": [3]})", 1, 3, {3}},
        // other elements skipped, numbers truncated, unknown ids dropped
        {uR"({"meta": {"name": "N", "type": "l", "group_id": 2}, "id": [2, "1", null, 1.7, 9, 1e12]})",
         0,
         2,
         {1, 2}},
    };
    for (const Case& c : cases) {
        CStaffUtilizationListItem item;
        ASSERT_TRUE(item.FromJSON(c.text)) << Narrow(c.text);
        EXPECT_EQ(item.isShiftTypeItem, c.isShiftTypeItem) << Narrow(c.text);
        ASSERT_NE(item.group, nullptr);
        EXPECT_EQ(item.group->GetID(), c.group) << Narrow(c.text);
        // Reads both lists one after the other. A row holds types of one kind, so a stray entry in
        // the other list would show up as an extra id.
        std::vector<std::int32_t> listed;
        for (auto* type : item.shiftTypes)
            listed.push_back(type->GetID());
        for (auto* type : item.leaveTypes)
            listed.push_back(type->GetID());
        EXPECT_EQ(listed, c.ids) << Narrow(c.text);
        EXPECT_EQ(item.name, u"N");
    }
}

TEST_F(StoredRows, ReadingRefusesDamagedAndStaleRows)
{
    // The missing name is not what gets these rows refused, since rows without one are read
    // elsewhere in these tests. Unknown ids alone do not refuse a row either, as long as one known
    // id remains; 9 and 10 leave none.
    const char16_t* const refused[] = {
        u"",
        u"not json",
        u"[1]",
        uR"("text")",
        uR"({"id": [3]})",                                       // no meta
        uR"({"meta": "s", "id": [3]})",                          // meta not an object
        uR"({"meta": {"group_id": 2}, "id": [3]})",              // no type
        uR"({"meta": {"type": "S", "group_id": 2}, "id": [3]})", // capital S
        uR"({"meta": {"type": 1, "group_id": 2}, "id": [3]})",   // type not a string
        uR"({"meta": {"type": "sl", "group_id": 2}, "id": [3]})",
        uR"({"meta": {"type": "s"}, "id": [3]})", // no group
        uR"({"meta": {"type": "s", "group_id": null}, "id": [3]})",
        uR"({"meta": {"type": "s", "group_id": 42}, "id": [3]})",    // deleted group
        uR"({"meta": {"type": "s", "group_id": 4}, "id": [3]})",     // group outside the tree
        uR"({"meta": {"type": "s", "group_id": 2}, "id": [9, 10]})", // deleted shift types only
        uR"({"meta": {"type": "l", "group_id": 2}, "id": [3]})",     // a shift type's id
        uR"({"meta": {"type": "s", "group_id": 2}, "id": 3})",       // ids not an array
        uR"({"meta": {"type": "s", "group_id": 2}, "id": []})",
        uR"({"meta": {"type": "s", "group_id": 2}, "id": ["3"]})", // ids written as texts only
        uR"({"meta": {"type": "s", "group_id": 2}, "id": [3],})",  // trailing comma
    };
    for (const char16_t* text : refused) {
        CStaffUtilizationListItem item;
        EXPECT_FALSE(item.FromJSON(text)) << Narrow(text);
    }
}

TEST_F(StoredRows, ANameIsKeptWhenTheDocumentHasNoneAndAReadReplacesTheList)
{
    CStaffUtilizationListItem item;
    item.name = u"Before";
    // A name that is not a string counts as no name and leaves the old one in place. The same item
    // is then read again on purpose: the ids 1 and 2 must give way to 3 instead of being joined by
    // it.
    ASSERT_TRUE(item.FromJSON(uR"({"meta": {"name": 5, "type": "s", "group_id": 2}, "id": [1, 2]})"));
    EXPECT_EQ(item.name, u"Before");
    ASSERT_TRUE(item.FromJSON(uR"({"meta": {"type": "s", "group_id": 2}, "id": [3]})"));
    EXPECT_EQ(Ids(item), (std::vector<std::int32_t>{3}));
}

TEST_F(StoredRows, WrittenRowsReadBackTheSame)
{
    CStaffUtilizationListItem row(true, env.Group(3));
    row.name = u"Say \"late\"";
    // Filled as Night, late, against the order of the ids, to show that ToJSON writes them
    // ascending. The whole text is compared, so the order of the keys, the spacing and the escaped
    // quotes are fixed as well.
    row.shiftTypes = {env.data.GetShiftTypes()->GetByID(3), env.data.GetShiftTypes()->GetByID(2)};
    const std::u16string text = row.ToJSON();
    EXPECT_EQ(text, uR"({"id": [2, 3],"meta": {"group_id": 3,"name": "Say \"late\"","type": "s"}})");

    CStaffUtilizationListItem read;
    ASSERT_TRUE(read.FromJSON(text));
    EXPECT_EQ(read.name, row.name);
    EXPECT_EQ(read.isShiftTypeItem, 1);
    EXPECT_EQ(read.group, row.group);
    // Compared as sets: the written row still lists 3, 2, while reading has sorted its list to 2,
    // 3.
    EXPECT_EQ(Ids(read), Ids(row));

    CStaffUtilizationListItem leave(false, env.Group(2));
    leave.leaveTypes = {env.data.GetLeaveTypes()->GetByID(2)};
    EXPECT_EQ(leave.ToJSON(), uR"({"id": [2],"meta": {"group_id": 2,"name": "","type": "l"}})");

    // A row without a group reports -1 and writes an empty text, which FromJSON refuses in turn.
    CStaffUtilizationListItem groupless;
    groupless.shiftTypes = row.shiftTypes;
    std::set<std::int32_t> ids;
    EXPECT_EQ(groupless.CollectItemIDs(ids), -1);
    EXPECT_EQ(groupless.ToJSON(), u"") << "nothing a read would accept";
}

TEST_F(StoredRows, DisplayTextListsTheTypesInListOrder)
{
    struct Case
    {
        const char16_t* text;
        const char16_t* expected;
    };
    // For Early (1) and Dawn (5) the positions are equal and the name decides; order by id would
    // give "Early, Dawn".
    const Case cases[] = {
        {uR"({"meta": {"type": "s", "group_id": 2}, "id": [3]})", u"Night - Ward"},
        {uR"({"meta": {"type": "s", "group_id": 2}, "id": [3, 1]})", u"Early, Night - Ward"},
        {uR"({"meta": {"type": "s", "group_id": 2}, "id": [3, 5]})", u"Dawn, Night - Ward"}, // by position
        {uR"({"meta": {"type": "s", "group_id": 2}, "id": [1, 5]})", u"Dawn, Early - Ward"}, // then by name
        {uR"({"meta": {"type": "l", "group_id": 3}, "id": [2, 1]})",
         u"Vacation, Sick - Office"}, // by position
    };
    for (const Case& c : cases) {
        CStaffUtilizationListItem item;
        ASSERT_TRUE(item.FromJSON(c.text)) << Narrow(c.text);
        EXPECT_EQ(item.GetDisplayText(), c.expected) << Narrow(c.text);
    }
    CStaffUtilizationListItem groupless;
    groupless.shiftTypes = {env.data.GetShiftTypes()->GetByID(3)};
    groupless.dataTypeSeparator = u"/";
    EXPECT_EQ(groupless.GetDisplayText(), u"Night") << "no group, no separator";
    // Appended after Night by hand, without a sort. The expected "late/Night" shows that
    // GetDisplayText puts the types in order itself and does not rely on FromJSON having done so.
    groupless.shiftTypes.push_back(env.data.GetShiftTypes()->GetByID(2));
    EXPECT_EQ(groupless.GetDisplayText(), u"late/Night");
    EXPECT_EQ(CStaffUtilizationListItem().GetDisplayText(), u"");
}

TEST_F(StoredRows, SortingFollowsPositionThenTemplateTextThenId)
{
    // The template builds the text that is compared among equal positions: %1 is the name, %2 the
    // id. Position still goes first: by text alone "3 Night" would fall between "1 Early" and "5
    // Dawn", yet it stays last with position 3. The returned number is the size of the list.
    qmt_data::IShiftTypes* types = env.data.GetShiftTypes();
    std::vector<qmt_data::IShiftType*> list{types->GetByID(3), types->GetByID(1), types->GetByID(5)};
    EXPECT_EQ(SortItemsInListOrder(list, u"%1"), 3u);
    EXPECT_EQ(list,
              (std::vector<qmt_data::IShiftType*>{types->GetByID(5), types->GetByID(1), types->GetByID(3)}));
    // The template decides among equal positions: "1 Early" before "5 Dawn".
    EXPECT_EQ(SortItemsInListOrder(list, u"%2!d! %1"), 3u);
    EXPECT_EQ(list,
              (std::vector<qmt_data::IShiftType*>{types->GetByID(1), types->GetByID(5), types->GetByID(3)}));
    std::vector<qmt_data::IShiftType*> one{types->GetByID(3)};
    EXPECT_EQ(SortItemsInListOrder(one, u"%1"), 1u);
}

TEST_F(StoredRows, LoadingReadsTheCountedRowsThatReadWell)
{
    // A count of 4 covers the indexes 0 to 3. Index 1 is not stored and index 3 names an unknown
    // shift type; both are passed over without ending the loop or leaving a gap. Index 4 is a
    // valid row but lies beyond the count.
    env.settings.SetInt("CustomStaffUtilizationListItemCount", 4);
    env.settings.SetString("CustomStaffUtilizationListItem_0",
                           uR"({"meta": {"name": "first", "type": "s", "group_id": 2}, "id": [1]})");
    env.settings.SetString("CustomStaffUtilizationListItem_2",
                           uR"({"meta": {"name": "third", "type": "l", "group_id": 3}, "id": [2]})");
    env.settings.SetString("CustomStaffUtilizationListItem_3",
                           uR"({"meta": {"name": "stale", "type": "s", "group_id": 2}, "id": [9]})");
    env.settings.SetString("CustomStaffUtilizationListItem_4",
                           uR"({"meta": {"name": "beyond", "type": "s", "group_id": 2}, "id": [1]})");
    EXPECT_EQ(Loaded(), (std::vector<std::u16string>{u"first", u"third"}));

    StaffUtilizationItems items;
    items.push_back(std::make_unique<CStaffUtilizationListItem>());
    EXPECT_EQ(LoadStaffUtilizationListItems(items), 3u) << "appended to the rows there were";

    env.settings.SetInt("CustomStaffUtilizationListItemCount", -2);
    EXPECT_TRUE(Loaded().empty());

    // The count is valid again, so the empty result below comes from the cleared schedule and not
    // from the negative count.
    env.settings.SetInt("CustomStaffUtilizationListItemCount", 4);
    env.data.Clear();
    EXPECT_TRUE(Loaded().empty()) << "no schedule loaded";
}

TEST_F(StoredRows, TheUtilisationPaneShowsTheUsersOwnRows)
{
    env.settings.SetInt("StaffUtilizationListSelection", 1);
    env.settings.SetInt("CustomStaffUtilizationListItemCount", 2);
    env.settings.SetString("CustomStaffUtilizationListItem_0",
                           uR"({"meta": {"name": "a", "type": "s", "group_id": 3}, "id": [3, 2]})");
    env.settings.SetString("CustomStaffUtilizationListItem_1",
                           uR"({"meta": {"name": "b", "type": "l", "group_id": 2}, "id": [1]})");
    env.settings.SetString("ScheduleBottomUtilizationListDataTypeSeparator", u" + ");
    CStaffUtilizationList list;
    // The list is given Ward only, yet the first row belongs to Office: the user's own rows carry
    // their group with them, and the list's groups do not restrict them. The stored names "a" and
    // "b" do not appear in the display text.
    list.groups = {env.Group(2)};
    list.Load(nullptr);
    EXPECT_TRUE(list.customSelection);
    std::vector<std::u16string> rows;
    for (const auto& item : list.items)
        rows.push_back(item->GetDisplayText());
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"late + Night - Office", u"Vacation - Ward"}));

    // The schedule user's row wins only while the list takes the user's values.
    env.settings.SetUserString("CustomStaffUtilizationListItem_1",
                               uR"({"meta": {"name": "c", "type": "l", "group_id": 3}, "id": [2]})");
    // The user has a value for row 1 only, so row 0 comes from the local settings each time, and
    // row 1 turns from Vacation - Ward into Sick - Office. The missing switch is tried after "0",
    // so that its result cannot be left over from a switch that was on.
    const struct
    {
        const char16_t* fromDatabase; // null: the switch is not stored, which means on
        std::vector<std::u16string> rows;
    } layers[] = {
        {u"1", {u"late + Night - Office", u"Sick - Office"}},
        {u"0", {u"late + Night - Office", u"Vacation - Ward"}},
        {nullptr, {u"late + Night - Office", u"Sick - Office"}},
    };
    for (const auto& layer : layers) {
        if (layer.fromDatabase != nullptr)
            env.settings.SetString("StaffUtilizationListGetSettingsFromDatabase", layer.fromDatabase);
        else
            env.settings.Remove("StaffUtilizationListGetSettingsFromDatabase");
        list.Load(nullptr);
        rows.clear();
        for (const auto& item : list.items)
            rows.push_back(item->GetDisplayText());
        EXPECT_EQ(rows, layer.rows) << "switch " << (layer.fromDatabase ? char(layer.fromDatabase[0]) : '-');
    }
}

} // namespace
