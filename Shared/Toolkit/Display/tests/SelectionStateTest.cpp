#include "SelectionState.h"

#include "Clock.h"
#include "ToolkitTestData.h"

#include <gtest/gtest.h>

using namespace qmt_toolkit;
using namespace toolkit_test;

namespace {

class SelectionState : public CToolkitFixture
{
protected:
    std::vector<std::int32_t> Selected(std::vector<std::int32_t> groups, bool unionRule = true,
                                       std::uint32_t start = 0, std::uint32_t end = 0)
    {
        CSelectionState state(&data, &settings);
        for (std::int32_t id : groups)
            state.m_selectedGroups.push_back(Group(id));
        state.m_union = unionRule;
        state.m_usePeriod = start != 0;
        state.m_periodStart = start;
        state.m_periodEnd = end;
        state.Update();
        return EmployeeIds(state.m_employees);
    }
    static std::vector<std::int32_t> EmployeeIds(const EmployeeList& employees)
    {
        std::vector<std::int32_t> ids;
        for (auto* e : employees)
            ids.push_back(e->GetID());
        return ids;
    }
    // Rows as "G<id>" for group rows and "Emp<id>@<row group id>" for employee rows.
    static std::vector<std::string> Rows(const CSelectionState& state)
    {
        std::vector<std::string> rows;
        for (const auto& row : state.m_rows)
            rows.push_back(row->group ? "G" + std::to_string(row->group->GetID())
                                      : "Emp" + std::to_string(row->employee->GetID()) + "@" +
                                            (row->rowGroup ? std::to_string(row->rowGroup->GetID()) : "-"));
        return rows;
    }
};

TEST_F(SelectionState, UnionIntersectionAndPeriod)
{
    const std::uint32_t jun30 = kJun1 + 29;
    struct Case
    {
        std::vector<std::int32_t> groups;
        bool unionRule;
        std::uint32_t start, end;
        std::vector<std::int32_t> expected;
    } cases[] = {
        {{2}, true, 0, 0, {1, 2, 3}}, // A takes the members of A1 below it
        {{2, 4}, true, 0, 0, {1, 2, 3, 5}},
        {{2, 4}, false, 0, 0, {3}},         // within A and within B
        {{1}, true, 0, 0, {1, 2, 3, 4, 5}}, // the root takes everybody
        {{}, true, 0, 0, {}},
        {{}, false, 0, 0, {}},
        {{2}, true, kJan1, kJan31, {1, 3}},   // 2's membership starts in February
        {{2}, true, kFeb1, kMar31, {1, 3}},   // 2 is a member but no longer employed
        {{2}, true, kJun1, jun30, {3}},       // 1's membership ended in March
        {{1}, true, kJun1, jun30, {1, 3, 4}}, // the root: employed on a day of the period
        {{1}, true, kJan31, kFeb1, {1, 2, 3, 4}}, // 2's employment ends on the period's first day
        {{20}, true, 0, 0, {}},               // a group outside the tree takes nobody
    };
    for (const Case& c : cases)
        EXPECT_EQ(Selected(c.groups, c.unionRule, c.start, c.end), c.expected) << "case " << (&c - cases);
}

TEST_F(SelectionState, SettingsHideRetiredAndSort)
{
    settings.SetString("HideRetiredEmployees", u"1");
    // Without a date of its own the list is tested against today: 2 left at
    // the end of January.
    const struct
    {
        int month, day;
        std::vector<std::int32_t> expected;
    } todays[] = {{1, 31, {1, 2, 3, 4}}, {2, 1, {1, 3, 4}}};
    for (const auto& t : todays) {
        const qmt_clock::CFixedClock today(2024, t.month, t.day);
        EXPECT_EQ(Selected({1}), t.expected) << "today " << t.month << "/" << t.day;
    }
    // With a date of its own the list is tested against that date, whatever
    // today is.
    const struct
    {
        DayNumber date;
        std::vector<std::int32_t> expected;
    } dated[] = {
        {DateToDayNumber(1, 15, 2024), {1, 2, 3, 4}}, // 2 still employed then; 5 never started
        {kJun1, {1, 3, 4}},                           // 2 left in January
    };
    for (const auto& d : dated) {
        settings.SetInt("HideRetiredEmployeesDate", int(d.date));
        EXPECT_EQ(Selected({1}), d.expected) << "date " << d.date;
    }
    settings.SetString("SortEmployeesCriteria", u"3");
    EXPECT_EQ(Selected({1}), (std::vector<std::int32_t>{3, 1, 4})); // by position

    CSelectionState state(&data, &settings);
    state.m_readSortSettings = false;
    state.m_readRetiredSettings = false;
    state.m_sortCriterion = SortNone;
    state.m_selectedGroups = {Group(1)};
    state.Update();
    EXPECT_EQ(EmployeeIds(state.m_employees), (std::vector<std::int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(state.m_names[Employee(4)], u"Dunn");
    EXPECT_EQ(state.m_selectedGroupSet, (GroupSet{Group(1)}));

    // By display text, where the texts are not in the schedule's order; the
    // group set is that of this update only.
    state.m_sortCriterion = SortByDisplayText;
    state.m_employeeTemplateKey = "DialogEmployeeFormat";
    settings.SetString("DialogEmployeeFormat", u"%{firstname}");
    state.m_selectedGroups = {Group(2), Group(4)};
    state.Update();
    EXPECT_EQ(EmployeeIds(state.m_employees), (std::vector<std::int32_t>{2, 3, 5, 1}));
    state.m_selectedGroups = {Group(3)};
    state.Update();
    EXPECT_EQ(EmployeeIds(state.m_employees), (std::vector<std::int32_t>{3, 1}));
    EXPECT_EQ(state.m_selectedGroupSet, (GroupSet{Group(3)}));
}

TEST_F(SelectionState, EmployeeTemplateFromItsKeyWithTheDefaultAsFallback)
{
    CSelectionState state(&data, &settings);
    state.m_employeeTemplateKey = "DialogEmployeeFormat";
    state.m_selectedGroups = {Group(4)};
    settings.SetString("DialogEmployeeFormat", u"%{pernr}: %{lastname}");
    state.Update();
    EXPECT_EQ(state.m_names[Employee(3)], u"100: Cole");
    settings.SetString("DialogEmployeeFormat", u"${unclosed");
    state.Update();
    EXPECT_EQ(state.m_names[Employee(3)], u"Cole, Carl");
}

TEST_F(SelectionState, GroupViewRows)
{
    settings.SetString("ViewGroupEmployees", u"1");
    CSelectionState state(&data, &settings);
    state.m_groupTemplate = u"%1";
    state.m_selectedGroups = {Group(2)};
    state.Update();
    // A's row, its own member, then A1 with the members of A1 (not listed under A).
    EXPECT_EQ(Rows(state), (std::vector<std::string>{"G2", "Emp2@2", "G3", "Emp1@3", "Emp3@3"}));
    EXPECT_EQ(state.m_rows[0]->text, u"A");

    state.m_selectedGroups = {Group(1)};
    state.Update();
    // The root lists only the employees without memberships; 3 is under A1 and B.
    EXPECT_EQ(Rows(state), (std::vector<std::string>{"G1", "Emp4@1", "G4", "Emp3@4", "Emp5@4", "G2", "Emp2@2", "G3",
                                                     "Emp1@3", "Emp3@3"}));

    settings.SetString("ViewGroupEmployees", u"0");
    state.Update();
    EXPECT_EQ(Rows(state), (std::vector<std::string>{"Emp1@-", "Emp2@-", "Emp3@-", "Emp4@-", "Emp5@-"}));

    // The schedule user's own value wins over the local one.
    settings.SetUserString("ViewGroupEmployees", u"1");
    state.m_selectedGroups = {Group(2)};
    state.Update();
    EXPECT_EQ(Rows(state), (std::vector<std::string>{"G2", "Emp2@2", "G3", "Emp1@3", "Emp3@3"}));
    // A state told not to read the setting lists the employees alone.
    CSelectionState flat(&data, &settings);
    flat.m_readGroupViewSetting = false;
    flat.m_selectedGroups = {Group(2)};
    flat.Update();
    EXPECT_EQ(Rows(flat), (std::vector<std::string>{"Emp1@-", "Emp2@-", "Emp3@-"}));

    // Without a root group nothing is selected and the old group set stays.
    qmt_data::CData empty;
    CSelectionState none(&empty, &settings);
    none.m_selectedGroupSet = {Group(2)};
    none.Update();
    EXPECT_TRUE(none.m_rows.empty());
    EXPECT_EQ(none.m_selectedGroupSet.size(), 1u);
}

TEST_F(SelectionState, StoredGroupSelectionNameBeatsId)
{
    struct Case
    {
        const char16_t* names; // null: key missing
        const char16_t* ids;
        GroupSet expected;
    } cases[] = {
        {u"A", u"4", {Group(2)}}, // the names key wins
        {u"A\uE000B", nullptr, {Group(2), Group(4)}},
        {u"A,B", nullptr, {Group(2), Group(4)}},
        {u"a", u"4", {Group(1)}},          // names match with case; nothing: the root
        {u"Outside", nullptr, {Group(1)}}, // outside the tree
        {nullptr, u"2,4", {Group(2), Group(4)}},
        {nullptr, u" 3\uE000x", {Group(3)}}, // "x" reads as 0
        {nullptr, u"999", {Group(1)}},
        {nullptr, u"20", {Group(1)}},
        {nullptr, nullptr, {Group(1)}},
    };
    for (const Case& c : cases) {
        settings.DeleteAll();
        if (c.names)
            settings.SetString("ReportsSelectedGroupsByName", c.names);
        if (c.ids)
            settings.SetString("ReportsSelectedGroupsByID", c.ids);
        GroupSet groups;
        EXPECT_EQ(ParseGroupSelection(&data, &settings, groups, "ReportsSelectedGroupsByName",
                                      "ReportsSelectedGroupsByID"),
                  c.expected.size());
        EXPECT_EQ(groups, c.expected) << "case " << (&c - cases);
    }
}

TEST_F(SelectionState, NamesWithCommasNeedTheListSeparator)
{
    const char16_t* ward = uR"({"group": {"cu": [{"id": 5, "name": "Ward 1, East", "parent_group_id": 1}]}})";
    qmt_data::ITransactionLog* log = data.Apply(ward, false, nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    log->Release();
    GroupSet groups;
    settings.SetString("N", u"Ward 1, East\uE000B");
    ParseGroupSelection(&data, &settings, groups, "N", "I");
    EXPECT_EQ(groups, (GroupSet{Group(5), Group(4)}));
    groups.clear();
    settings.SetString("N", u"Ward 1, East,B");
    ParseGroupSelection(&data, &settings, groups, "N", "I");
    EXPECT_EQ(groups, (GroupSet{Group(4)}));
}

TEST_F(SelectionState, ASharedNameOrPersonnelNumberSelectsTheLaterItem)
{
    // A second group "A" and a second personnel number "9", both after the
    // first ones in their collections.
    const char16_t* twins = uR"({"group": {"cu": [{"id": 6, "name": "A", "parent_group_id": 1}]},
                                 "employee": {"cu": [{"id": 6, "lastname": "Fox", "personnel_number": "9"}]}})";
    qmt_data::ITransactionLog* log = data.Apply(twins, false, nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    log->Release();
    settings.SetString("N", u"A");
    GroupSet groups;
    ParseGroupSelection(&data, &settings, groups, "N", "I");
    EXPECT_EQ(groups, (GroupSet{Group(6)}));
    settings.SetString("P", u"9");
    EmployeeSet employees;
    ParseEmployeeSelection(&data, &settings, employees, "P", "I");
    EXPECT_EQ(employees, (EmployeeSet{Employee(6)}));
}

TEST_F(SelectionState, SavingGroupsStoresIdsAndDropsTheNames)
{
    settings.SetString("N", u"A");
    SaveGroupSelection(&settings, {Group(2), Group(4)}, "N", "I");
    EXPECT_FALSE(settings.Exists("N", true));
    const std::u16string ids = settings.GetSetting("I", true)->GetString(u"");
    EXPECT_TRUE(ids == u"2,4" || ids == u"4,2");
    GroupSet groups;
    ParseGroupSelection(&data, &settings, groups, "N", "I");
    EXPECT_EQ(groups, (GroupSet{Group(2), Group(4)}));
    EXPECT_EQ(JoinIDs({}), u"");
    EXPECT_EQ(JoinIDs({12, -1, 15}), u"12,-1,15");
}

TEST_F(SelectionState, StoredEmployeeSelection)
{
    EmployeeSet employees;
    settings.SetString("P", u"9,100,nobody");
    settings.SetString("I", u"2");
    EXPECT_EQ(ParseEmployeeSelection(&data, &settings, employees, "P", "I"), 2u);
    EXPECT_EQ(employees, (EmployeeSet{Employee(1), Employee(3)}));
    settings.Remove("P");
    employees.clear();
    settings.SetString("I", u"2\uE0005\uE000999");
    ParseEmployeeSelection(&data, &settings, employees, "P", "I");
    EXPECT_EQ(employees, (EmployeeSet{Employee(2), Employee(5)}));
    settings.Remove("I");
    employees.clear();
    EXPECT_EQ(ParseEmployeeSelection(&data, &settings, employees, "P", "I"), 0u); // no fallback
}

TEST_F(SelectionState, ReportsSelectionTakesOutTheStoredEmployees)
{
    settings.SetString("ReportsSelectedGroupsByID", u"2");
    settings.SetString("ReportsNotSelectedEmployeesByID", u"1,3");
    settings.SetString("ViewGroupEmployees", u"1");
    CSelectionState state(&data, &settings);
    EXPECT_EQ(LoadReportsSelection(state, ""), 1u);
    EXPECT_EQ(state.m_employeeTemplateKey, "ReportsEmployeeDisplayNameFormat");
    EXPECT_EQ(EmployeeIds(state.m_employees), (std::vector<std::int32_t>{2}));
    // Group rows stay; the removed employees' rows are gone.
    EXPECT_EQ(Rows(state), (std::vector<std::string>{"G2", "Emp2@2", "G3"}));

    // The texts of the removed employees stay known.
    EXPECT_EQ(state.m_names[Employee(1)], u"Adams, Xavier");

    SaveNotSelectedEmployees(&data, &settings, {Employee(1), Employee(2)});
    EXPECT_EQ(std::u16string(settings.GetSetting("ReportsNotSelectedEmployeesByID", true)->GetString(u"")),
              u"3,4,5");
    SaveNotSelectedEmployees(&data, &settings,
                             {Employee(1), Employee(2), Employee(3), Employee(4), Employee(5)});
    EXPECT_EQ(std::u16string(settings.GetSetting("ReportsNotSelectedEmployeesByID", true)->GetString(u"")),
              u"");
}

TEST_F(SelectionState, ReportsSelectionReadsItsUnionRuleAndGroupTemplate)
{
    settings.SetString("ReportsSelectedGroupsByID", u"2,4");
    settings.SetString("ViewGroupEmployees", u"1");
    struct Case
    {
        const char16_t* unionRule;     // null: not stored (union)
        const char16_t* groupTemplate; // null: not stored ("%1")
        std::vector<std::int32_t> employees;
        std::u16string firstRow;
    } cases[] = {
        {nullptr, nullptr, {1, 2, 3, 5}, u"B"},
        {u"0", nullptr, {3}, u"B"}, // only the employee within A and within B
        {u"1", u"%1 (%2)", {1, 2, 3, 5}, u"B (4)"},
    };
    for (const Case& c : cases) {
        settings.Remove("ReportsSelectedGroupsUnion");
        settings.Remove("ReportsStaffListGroupDisplayNameFormat");
        if (c.unionRule)
            settings.SetString("ReportsSelectedGroupsUnion", c.unionRule);
        if (c.groupTemplate)
            settings.SetString("ReportsStaffListGroupDisplayNameFormat", c.groupTemplate);
        CSelectionState state(&data, &settings);
        state.m_sortCriterion = SortNone;
        state.m_readSortSettings = false;
        EXPECT_EQ(LoadReportsSelection(state, ""), c.employees.size()) << "case " << (&c - cases);
        EXPECT_EQ(EmployeeIds(state.m_employees), c.employees) << "case " << (&c - cases);
        ASSERT_FALSE(state.m_rows.empty());
        EXPECT_EQ(state.m_rows[0]->text, c.firstRow) << "case " << (&c - cases);
    }
}

TEST_F(SelectionState, AnUpdateThatMovesAMembershipMovesTheEmployee)
{
    const std::uint32_t jun30 = kJun1 + 29;
    const auto apply = [&](const char16_t* document) {
        qmt_data::ITransactionLog* log = data.Apply(document, false, nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        log->Release();
    };
    EXPECT_EQ(Selected({2}, true, kJun1, jun30), (std::vector<std::int32_t>{3}));
    // 1's membership of A1 now runs into June.
    apply(uR"({"membership": {"cu": [{"id": 100, "employee_id": 1, "group_id": 3, "start": "2024-01-01",
                                      "end": "2024-06-30"}]}})");
    EXPECT_EQ(Selected({2}, true, kJun1, jun30), (std::vector<std::int32_t>{1, 3}));
    // It moves to B: A no longer takes 1, B does; only once in B's rows.
    apply(uR"({"membership": {"cu": [{"id": 100, "employee_id": 1, "group_id": 4, "start": "2024-01-01",
                                      "end": "2024-06-30"}]}})");
    EXPECT_EQ(Selected({2}, true, kJun1, jun30), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(Selected({4}, true, kJun1, jun30), (std::vector<std::int32_t>{1, 3}));
    settings.SetString("ViewGroupEmployees", u"1");
    CSelectionState state(&data, &settings);
    state.m_selectedGroups = {Group(4)};
    state.Update();
    EXPECT_EQ(Rows(state), (std::vector<std::string>{"G4", "Emp1@4", "Emp3@4", "Emp5@4"}));
    // Its end moves before the period: 1 is no longer selected for June.
    apply(uR"({"membership": {"cu": [{"id": 100, "employee_id": 1, "group_id": 4, "start": "2024-01-01",
                                      "end": "2024-05-31"}]}})");
    EXPECT_EQ(Selected({4}, true, kJun1, jun30), (std::vector<std::int32_t>{3}));
}

} // namespace
