// The restricted-access rules without widgets: the entry sets and the
// changes they post, the employee list's order, the group tree with its
// ancestors, the employees offered for new entries and the options of a
// restricted user.

#include "AccessFixture.h"

#include <AccessRules.h>
#include <Data.h>
#include <RightsRules.h>
#include <ScheduleDataChanges.h>
#include <Settings.h>
#include <UserFormats.h>
#include <gtest/gtest.h>
#include <qmt_data_accesses.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_users.h>
#include <string>

using namespace qmt_account;

namespace {

// Each test gets a fresh fixture, so entries and settings changed in one test do not reach the
// next. The display sources are set outside the fixture and need the reset in TearDown.
class AccessRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_data.Load(kAccessSchedule, true, nullptr, nullptr));
        // The name formats are read through this pointer to m_settings, which must not stay
        // registered once the fixture is gone.
        qmt_toolkit::SetDisplaySources({&m_settings, {}});
    }
    void TearDown() override { qmt_toolkit::SetDisplaySources({}); }

    qmt_data::IEmployee* Employee(std::int32_t id) { return m_data.GetEmployees()->GetByID(id); }
    qmt_data::IGroup* Group(std::int32_t id) { return m_data.GetGroups()->GetByID(id); }
    // The stored entries of collaborator 5, in the count, fetch and trim steps the permit dialog
    // uses. Entry 23 belongs to collaborator 6 and is left out, so two remain: 21 and 22.
    std::vector<qmt_data::IEmployeeAccess*> StoredEmployees()
    {
        qmt_data::IEmployeeAccesses* accesses = m_data.GetEmployeeAccesses();
        std::vector<qmt_data::IEmployeeAccess*> stored(accesses->GetCountOfCollaborator(5));
        stored.resize(accesses->GetItemsOfCollaborator(stored.data(), 5));
        return stored;
    }
    std::vector<qmt_data::IGroupAccess*> StoredGroups()
    {
        qmt_data::IGroupAccesses* accesses = m_data.GetGroupAccesses();
        std::vector<qmt_data::IGroupAccess*> stored(accesses->GetCountOfCollaborator(5));
        stored.resize(accesses->GetItemsOfCollaborator(stored.data(), 5));
        return stored;
    }

    qmt_data::CData m_data;
    CSettings m_settings;
};

TEST_F(AccessRules, EntrySetEditsCopiesAndPostsOnlyTheDifferences)
{
    const std::vector<qmt_data::IEmployeeAccess*> stored = StoredEmployees();
    ASSERT_EQ(stored.size(), 2u);
    // The steps run in order on one set, and each document is the whole difference from the stored
    // entries, not the effect of that step alone. That is why the update of entry 21 appears in
    // every document from the third step on.
    struct Step
    {
        const char* what;
        std::int32_t employee;
        std::int32_t level; // -1 removes
        const char16_t* document;
    };
    const Step steps[] = {
        {"the copies alone change nothing", 0, 0, u"{}"},
        {"the same level again", 7, AccessReadOnly, u"{}"},
        {"an existing entry takes the new level, under its stored id", 7, AccessNone,
         uR"({"employee_access": {"u": [{"collaborator_id": 5,"employee_id": 7,"id": 21,"permissions": "none"}]}})"},
        {"removed", 8, -1,
         uR"({"employee_access": {"d": [22],"u": [{"collaborator_id": 5,"employee_id": 7,"id": 21,"permissions": "none"}]}})"},
        // A fresh entry (not a copy of the stored one) takes the stored id.
        {"removed and added again with another level: an update under the stored id", 8, AccessReadOnly,
         uR"({"employee_access": {"u": [{"collaborator_id": 5,"employee_id": 7,"id": 21,"permissions": "none"}, {"collaborator_id": 5,"employee_id": 8,"id": 22,"permissions": "read-only"}]}})"},
        {"removed and added again with its level: nothing for it", 8, AccessReadAndWrite,
         uR"({"employee_access": {"u": [{"collaborator_id": 5,"employee_id": 7,"id": 21,"permissions": "none"}]}})"},
        {"a new entry for the set's collaborator", 9, AccessReadOnly,
         uR"({"employee_access": {"c": [{"collaborator_id": 5,"employee_id": 9,"permissions": "read-only"}],"u": [{"collaborator_id": 5,"employee_id": 7,"id": 21,"permissions": "none"}]}})"},
    };
    CEmployeeAccessSet set(&m_data, 5);
    set.CopyFrom(stored);
    set.CopyFrom(stored); // a second copy of the same employees is left out
    ASSERT_EQ(set.Entries().size(), 2u);
    EXPECT_NE(set.Find(Employee(7)), stored[0]) << "detached copies, not the stored items";
    for (const Step& step : steps) {
        // Employee 0 makes no edit, so the first step compares the plain copies; a negative level
        // removes.
        if (step.employee != 0 && step.level < 0)
            EXPECT_TRUE(set.Remove(Employee(step.employee))) << step.what;
        else if (step.employee != 0)
            set.SetAccessLevel(Employee(step.employee), step.level);
        // Built anew for each step, since a reused object would still hold the changes of the
        // steps before.
        qmt_rest::CScheduleDataChanges changes(true);
        AddAccessChanges(changes, stored, set.Entries());
        std::u16string text;
        EXPECT_EQ(changes.ToJSON(text), step.document) << step.what;
    }
    // Employees 7, 8 and 9. Employee 8 was removed once and then set twice, and still has a single
    // entry.
    EXPECT_EQ(set.Entries().size(), 3u) << "one entry per employee";
    EXPECT_FALSE(set.Remove(Employee(11))) << "no entry, nothing removed";

    // Take empties the set and leaves the detached entries to the caller, who has to release them.
    std::vector<qmt_data::IEmployeeAccess*> taken = set.Take();
    EXPECT_TRUE(set.Entries().empty());
    EXPECT_EQ(taken.size(), 3u);
    ReleaseAccessEntries(taken);
    EXPECT_TRUE(taken.empty());
    EXPECT_EQ(StoredEmployees().size(), 2u) << "the stored entries are untouched";
    // The copy of entry 21 went to AccessNone above; the stored one must still be read-only.
    EXPECT_EQ(m_data.GetEmployeeAccesses()->GetByID(21)->GetPermissions(), AccessReadOnly);
}

TEST_F(AccessRules, EmployeeRowsSortByLevelOrNameThenId)
{
    CEmployeeAccessSet set(&m_data, 5);
    set.CopyFrom(StoredEmployees());
    // Gives the second Lee an entry, so two rows share a name and, with Abe, two share the level
    // read-and-write. Each tie then needs the next sort key.
    set.SetAccessLevel(Employee(11), AccessReadAndWrite);
    struct Case
    {
        int column;
        bool ascending;
        std::vector<std::int32_t> ids;
    };
    // Descending is the exact reverse of ascending, ties included: by name 8, 7, 11 becomes 11, 7,
    // 8, so the ids of the two Lees turn round as well.
    const Case cases[] = {
        {EmployeeAccessColumnName, true, {8, 7, 11}},   // Abe, Lee, Lee (by id)
        {EmployeeAccessColumnName, false, {11, 7, 8}},
        {EmployeeAccessColumnLevel, true, {7, 8, 11}},  // read-only first, then by name and id
        {EmployeeAccessColumnLevel, false, {11, 8, 7}},
        {EmployeeAccessColumnIcon, true, {7, 8, 11}},   // the icon shows the level
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> ids;
        for (const EmployeeAccessRow& row : EmployeeAccessRows(set, &m_settings, c.column, c.ascending))
            ids.push_back(row.employee->GetID());
        EXPECT_EQ(ids, c.ids) << "column " << c.column << (c.ascending ? " up" : " down");
    }
    const std::vector<EmployeeAccessRow> rows = EmployeeAccessRows(set, &m_settings, EmployeeAccessColumnName, true);
    EXPECT_EQ(rows[0].name, u"Abe");
    EXPECT_EQ(rows[0].level, AccessReadAndWrite);
}

TEST_F(AccessRules, ColumnClicksAndTheRowAfterARemoval)
{
    EXPECT_EQ(StoredEmployeeAccessSort(&m_settings).column, EmployeeAccessColumnName) << "the default";
    struct Click
    {
        int column;
        bool ascending;
    };
    // A click on another column starts ascending and a repeated click flips the direction: column
    // 2 goes up, down and up again, then columns 1 and 0 each start upwards.
    const Click clicks[] = {{2, true}, {2, false}, {2, true}, {1, true}, {0, true}, {0, false}};
    for (const Click& click : clicks) {
        // The sort between clicks lives in the settings alone, so the order of the clicks matters
        // and the stored values are read back after each.
        const EmployeeAccessSort sort = ClickEmployeeAccessColumn(&m_settings, click.column);
        EXPECT_EQ(sort.ascending, click.ascending) << "column " << click.column;
        EXPECT_EQ(StoredEmployeeAccessSort(&m_settings).column, click.column);
        EXPECT_EQ(StoredEmployeeAccessSort(&m_settings).ascending, click.ascending);
    }

    struct Removal
    {
        int removed;
        int oldCount;
        int select;
    };
    // The selection stays at the same index, where the next row moves up: removing 1 of 3 selects
    // 1. Removing the last row, 2 of 3, selects 1, and with no row left or none removed the answer
    // is -1.
    const Removal removals[] = {{0, 3, 0}, {1, 3, 1}, {2, 3, 1}, {0, 1, -1}, {-1, 3, -1}};
    for (const Removal& r : removals)
        EXPECT_EQ(RowAfterRemoval(r.removed, r.oldCount), r.select) << r.removed << " of " << r.oldCount;
}

TEST_F(AccessRules, GroupTreeShowsEntriesWithTheirAncestors)
{
    CGroupAccessSet set(&m_data, 5);
    EXPECT_TRUE(GroupAccessTree(&m_data, set, &m_settings).empty()) << "no entries, no tree";
    set.CopyFrom(StoredGroups());
    // With the stored entry for Ward the set now holds two groups in different branches, both
    // below All.
    set.SetAccessLevel(Group(4), AccessNone);
    struct Node
    {
        std::int32_t id;
        std::int32_t parentId; // 0 at the top
        int image;
    };
    // All and North have no entry and appear only as ancestors, with image 0. Ward is read-only
    // and gets image 2, West has the level none and gets image 1. A parent comes before its
    // children.
    const std::vector<Node> expected = {{1, 0, 0}, {2, 1, 0}, {3, 2, 2}, {4, 1, 1}};
    const std::vector<GroupAccessNode> nodes = GroupAccessTree(&m_data, set, &m_settings);
    ASSERT_EQ(nodes.size(), expected.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        EXPECT_EQ(nodes[i].group->GetID(), expected[i].id) << i;
        // A node's parent is an index into the same vector, negative at the top; it is turned into
        // a group id here to compare it with the expected one.
        EXPECT_EQ(nodes[i].parent >= 0 ? nodes[std::size_t(nodes[i].parent)].group->GetID() : 0,
                  expected[i].parentId)
            << i;
        EXPECT_EQ(nodes[i].image, expected[i].image) << i;
    }
    EXPECT_EQ(nodes[2].name, u"Ward");
    // The format is read on each build of the tree: %1 takes the name and %2 the id, so Ward
    // becomes "Ward (3)".
    m_settings.SetString("DialogListItemDisplayNameFormat", u"%1 (%2)");
    EXPECT_EQ(GroupAccessTree(&m_data, set, &m_settings)[2].name, u"Ward (3)");
}

TEST_F(AccessRules, OfferedEmployeesOfAGroupAndItsSubgroups)
{
    const auto names = [this](std::int32_t group) {
        std::vector<std::u16string> texts;
        for (const auto& [employee, name] : EmployeeAccessCandidates(Group(group), &m_settings))
            texts.push_back(name);
        return texts;
    };
    // Abe is a member of North itself, while Lee and Old come from its child Ward. The names are
    // in alphabetical order.
    EXPECT_EQ(names(2), (std::vector<std::u16string>{u"Abe", u"Lee", u"Old"})) << "members of Ward included";
    // Old's employment ended on 2019-12-31, so the setting drops this name and keeps those with an
    // open end. The Lee offered for West below is employee 11, not the one in Ward.
    m_settings.SetBool("HideRetiredEmployees", true);
    EXPECT_EQ(names(2), (std::vector<std::u16string>{u"Abe", u"Lee"}));
    EXPECT_EQ(names(4), (std::vector<std::u16string>{u"Lee", u"Nye"}));
    EXPECT_TRUE(EmployeeAccessCandidates(nullptr, &m_settings).empty());
}

TEST_F(AccessRules, RestrictedOptionsRoundTrip)
{
    qmt_data::IUserPermit* edited = m_data.GetUserPermits()->CreateItem();
    edited->CopyFrom(m_data.GetUserPermits()->FindByCollaboratorID(5));
    // Comparing the whole JSON text also catches a change to a field that the options do not
    // cover.
    const std::u16string before = edited->ToJSONString();
    RestrictedOptions options = RestrictedOptionsOf(*edited);
    EXPECT_EQ(options.statisticsRestriction, 1) << "stored unchanged, not mapped";
    // The array counts from 0 and HasCategory from 1: index 1 is category 2 and index 19 is
    // category 20.
    for (std::size_t i = 0; i < 20; ++i)
        EXPECT_EQ(options.categories[i], i == 1 || i == 19) << "category " << i + 1;
    ApplyRestrictedOptions(*edited, options);
    EXPECT_EQ(std::u16string(edited->ToJSONString()), before) << "written back unchanged";

    // Clearing must also remove the two categories that were set, so the loop checks all twenty
    // through the permit itself.
    options.categories.fill(false);
    options.createEmployees = true;
    ApplyRestrictedOptions(*edited, options);
    for (int n = 1; n <= 20; ++n)
        EXPECT_FALSE(edited->HasCategory(n)) << n;
    EXPECT_TRUE(edited->GetCreateEmployees());
    // The edited permit is a detached item that the test owns, so it has to be released here.
    edited->ReleaseIfDetached();

    // A checked position, even 0, replaces the loaded value; only the negative one keeps it.
    EXPECT_EQ(RadioOrLoaded(-1, 7), 7) << "no button checked keeps the loaded value";
    EXPECT_EQ(RadioOrLoaded(0, 7), 0);
    EXPECT_EQ(AccessLevelStringId(AccessReadAndWrite), 862);
    // A level without a text of its own falls back to string 860.
    EXPECT_EQ(AccessLevelStringId(9), 860);
}

} // namespace
