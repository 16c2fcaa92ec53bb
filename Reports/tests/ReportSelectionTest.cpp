// The staff a report runs on and the shared helpers, over a small schedule
// in the real data module: group selection by name and id, employees taken
// out one by one, saved filters, statistics rights and leave balances.

#include <Employee.h>
#include <PlanTestKit.h>
#include <ReportBase.h>
#include <ReportSelection.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <qmt_filters.h>
#include <set>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using plan_test::Day;

namespace {

// Root 1 "All" with the wards 2, 3 and 4 (whose name holds a comma);
// employees 12 (ward 2), 15 (ward 3) and 20 (wards 3 and 4). Collaborator 7
// is restricted: 12 read-and-write, 15 read-only, 20 no access.
CFixtureSchedule SelectionSchedule(const std::string& statisticsRestriction)
{
    CFixtureSchedule schedule;
    // Employee 20 is the one member of two wards, 3 and 4, which lets the tests tell "any selected
    // group" from "every selected group". The leave rows serve the balance test: 25 days plus 5
    // carried over, with absences of employee 12 on both sides of New Year 2024. Employee 20 also
    // has an absence on 1 January, so a count of 0 for that employee cannot come from missing
    // absences.
    schedule.Group(1, "All")
        .Group(2, "Ward A", 1, 1)
        .Group(3, "Ward B", 1, 2)
        .Group(4, "Ward, C", 1, 3)
        .Employee(12, "Adams", "Ann")
        .Employee(15, "Baker", "Bob")
        .Employee(20, "Clark")
        .Employment(1, 12, Day(2023, 1, 1))
        .Employment(2, 15, Day(2023, 1, 1))
        .Employment(3, 20, Day(2023, 1, 1))
        .Membership(1, 12, 2)
        .Membership(2, 15, 3)
        .Membership(3, 20, 3)
        .Membership(4, 20, 4)
        .LeaveType(1, "Vacation", "V", "\"entitled\": true")
        .Add("leave_entitlement", "\"id\": 1, \"employee_id\": 12, \"leave_type_id\": 1, \"year\": 2024, "
                                  "\"entitlement\": 25, \"remaining_from_previous_year\": 5, \"in_days\": true")
        .Absence(1, 12, 1, Day(2024, 1, 1))
        .Absence(2, 12, 1, Day(2024, 1, 2))
        .Absence(3, 12, 1, Day(2023, 12, 29))
        .Absence(4, 20, 1, Day(2024, 1, 1))
        .User(1, 7, "restricted", "\"statistics_restriction\": " + statisticsRestriction)
        .EmployeeAccess(1, 7, 12, "read-and-write")
        .EmployeeAccess(2, 7, 15, "read-only");
    return schedule;
}

// Holds one loaded schedule with collaborator 7 logged in. The helpers build a new report on each
// call, so a test can change a setting between two calls and compare the answers. The restriction
// is text because it is pasted into the user's row as it stands.
struct SelectionFixture
{
    explicit SelectionFixture(const std::string& restriction = "0") : environment(SelectionSchedule(restriction))
    {
        environment.LogIn(7, 2);
        // The service lists only the employees a restricted user may see;
        // one that slips through unlisted keeps no access.
        static_cast<qmt_data::CEmployee*>(environment.Employee(20))->SetAccessLevel(qmt_data::AccessNone);
    }
    std::unique_ptr<CReportBase> Report()
    {
        ReportHost host;
        // The host carries the addresses of the fixture's own members, so a report from here must
        // not be used after its fixture is gone.
        host.settings = &environment.settings;
        host.data = &environment.data;
        return std::make_unique<CReportBase>("ReportTest", qmt_app_api::ReportOutputPrint, host);
    }
    std::set<std::int32_t> SelectedGroupIds()
    {
        std::vector<qmt_data::IGroup*> groups;
        bool unionMode = false;
        // The report is a temporary and dies at the end of this statement. The group pointers are
        // read afterwards, so this relies on them belonging to the environment's data and not to
        // the report.
        Report()->GetSelectedGroups(groups, unionMode);
        // A set drops order and repeats: the group tests compare which groups are chosen, not
        // their sequence.
        std::set<std::int32_t> ids;
        for (qmt_data::IGroup* group : groups)
            ids.insert(group->GetID());
        return ids;
    }
    std::vector<std::int32_t> EmployeeIds()
    {
        std::vector<qmt_data::IEmployee*> employees;
        Report()->GetReportEmployees(employees, "");
        // A vector, unlike the set of group ids, keeps order and repeats, so an employee listed
        // twice for two wards would fail the comparison.
        std::vector<std::int32_t> ids;
        for (qmt_data::IEmployee* employee : employees)
            ids.push_back(employee->GetID());
        return ids;
    }

    CPlanTestEnvironment environment;
};

} // namespace

TEST(ReportSelection, GroupsByNameOrId)
{
    struct Case
    {
        const char16_t* names; // null: the key does not exist
        const char16_t* ids;
        std::set<std::int32_t> expected;
    };
    // The ids count only while the names key is missing. Cases 1 and 4 show the border: with no
    // names key "2,3" among the ids gives 2 and 3, but with an empty names value the same ids give
    // the root. In the last case "Nobody" matches no group and is dropped, while "Ward B" gives 3.
    const Case cases[] = {
        {nullptr, u"2,3", {2, 3}},
        {nullptr, u"2,x,99,3", {2, 3}},          // no number and unknown ids are ignored
        {nullptr, u"", {1}},                     // nothing left: the root
        {u"", u"2,3", {1}},                      // names present but empty: ids unread, the root
        {u"Ward A,Ward B", u"", {2, 3}},         // no U+E000: split at commas
        {u"Ward, C\uE000Ward A", u"", {2, 4}},   // U+E000 present: split only there
        {u"Ward, C", u"", {1}},                  // split at the comma, neither half a group
        {u"Nobody\uE000Ward B", u"3", {3}},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, since a names key left over from an earlier case would
        // change what the null entries test.
        SelectionFixture f;
        if (c.names)
            f.environment.settings.SetString("ReportsSelectedGroupsByName", c.names);
        f.environment.settings.SetString("ReportsSelectedGroupsByID", c.ids);
        // The loop variable is a reference into the array, so the difference of addresses is the
        // index of the case. Looping over copies would make it meaningless.
        EXPECT_EQ(f.SelectedGroupIds(), c.expected) << "case " << (&c - cases);
    }
    // Employees of any selected group unless all of them are asked for.
    SelectionFixture f;
    // -1 stands for "key not stored" and has to come first: the fixture is shared by the three
    // rounds, and the key exists from the second one on.
    for (const int stored : {-1, 0, 1}) {
        if (stored >= 0)
            f.environment.settings.SetBool("ReportsSelectedGroupsUnion", stored == 1);
        std::vector<qmt_data::IGroup*> groups;
        // In the round without a stored value this starts as false while true is expected, so the
        // report must itself write the default, which is union.
        bool unionMode = stored == 1;
        f.Report()->GetSelectedGroups(groups, unionMode);
        EXPECT_EQ(unionMode, stored != 0) << "stored " << stored;
    }
}

// A name that several groups of the tree share selects the last of them in
// the collection; a group outside the tree (its parent is gone) is never
// selected, by its name or by its id.
TEST(ReportSelection, SharedNamesAndGroupsOutsideTheTree)
{
    CFixtureSchedule schedule;
    schedule.Group(1, "All").Group(2, "Ward", 1, 1).Group(3, "Ward", 1, 2).Group(6, "Loose", 99).Group(7, "Ward", 99);
    struct Case
    {
        const char16_t* names; // null: the key does not exist
        const char16_t* ids;
        std::set<std::int32_t> expected;
    };
    const Case cases[] = {
        {u"Ward", u"", {3}},      // the later of the two in the tree; 7 is outside
        {u"Loose", u"", {1}},     // outside the tree: the root stands in
        {nullptr, u"6", {1}},
        {nullptr, u"7,2", {2}},
    };
    for (const Case& c : cases) {
        // The schedule is built once and loaded anew for each case, which gives each case empty
        // settings.
        CPlanTestEnvironment environment(schedule);
        ASSERT_TRUE(environment.Loaded());
        // Checks the premise of the cases below: if group 6 were attached to the tree after all,
        // its cases would no longer be about groups outside it.
        ASSERT_FALSE(environment.Group(6)->IsInTree()) << "the fixture's loose group";
        if (c.names)
            environment.settings.SetString("ReportsSelectedGroupsByName", c.names);
        environment.settings.SetString("ReportsSelectedGroupsByID", c.ids);
        ReportHost host;
        host.settings = &environment.settings;
        host.data = &environment.data;
        CReportBase report("ReportTest", qmt_app_api::ReportOutputPrint, host);
        std::vector<qmt_data::IGroup*> groups;
        bool unionMode = true;
        report.GetSelectedGroups(groups, unionMode);
        std::set<std::int32_t> ids;
        for (qmt_data::IGroup* group : groups)
            ids.insert(group->GetID());
        EXPECT_EQ(ids, c.expected) << "case " << (&c - cases);
    }
}

TEST(ReportSelection, EmployeesOfTheGroupsLessThoseTakenOut)
{
    SelectionFixture f;
    f.environment.settings.SetString("ReportsSelectedGroupsByID", u"3");
    // Employee 20 is listed although the fixture set the access level to none: choosing the staff
    // goes by membership, and access is judged elsewhere, as in the statistics test.
    EXPECT_EQ(f.EmployeeIds(), (std::vector<std::int32_t>{15, 20}));
    f.environment.settings.SetString("ReportsSelectedGroupsByID", u"2,3");
    // Wards 2 and 3 hold 12, 15 and 20. The text "abc" is no number and is skipped without
    // spoiling the ids around it, so 12 and 15 go and 20 stays.
    f.environment.settings.SetString("ReportsNotSelectedEmployeesByID", u"12,abc,15");
    EXPECT_EQ(f.EmployeeIds(), (std::vector<std::int32_t>{20}));

    f.environment.settings.SetString("ReportsSelectedGroupsByID", u"3,4");
    f.environment.settings.SetBool("ReportsSelectedGroupsUnion", false);
    // With the old list still stored, 15 would be missing because it was taken out. Only without
    // the list does the result show that 15 is dropped for belonging to ward 3 but not to ward 4.
    f.environment.settings.Remove("ReportsNotSelectedEmployeesByID");
    EXPECT_EQ(f.EmployeeIds(), (std::vector<std::int32_t>{20})) << "members of every group";
}

TEST(ReportSelection, StaffListWithAPeriodKeepsOnlyThoseEmployed)
{
    CFixtureSchedule schedule = SelectionSchedule("0");
    // Employee 30 joins 12 in ward 2 but is employed only from 1 January 2025, the day after the
    // range tested below ends.
    schedule.Employee(30, "Dunn").Employment(4, 30, Day(2025, 1, 1)).Membership(5, 30, 2);
    CPlanTestEnvironment environment(schedule);
    environment.settings.SetString("ReportsSelectedGroupsByID", u"2");
    qmt_toolkit::CSelectionState all(&environment.data, &environment.settings);
    EXPECT_EQ(LoadReportStaffList(all, 0, 0, ""), 2u);
    qmt_toolkit::CSelectionState halfRange(&environment.data, &environment.settings);
    EXPECT_EQ(LoadReportStaffList(halfRange, 0, Day(2024, 12, 31), ""), 2u) << "one day alone makes no range";
    qmt_toolkit::CSelectionState in2024(&environment.data, &environment.settings);
    // Employee 12, employed since 2023, overlaps 2024 and stays. Employee 30 starts one day too
    // late, so the count falls from 2 to 1.
    EXPECT_EQ(LoadReportStaffList(in2024, Day(2024, 1, 1), Day(2024, 12, 31), ""), 1u);
    EXPECT_EQ(in2024.m_employeeTemplateKey, "ReportsEmployeeDisplayNameFormat");
    ASSERT_FALSE(in2024.m_rows.empty());
    qmt_data::IEmployee* adams = environment.Employee(12);
    const int row = FindEmployeeRowIndex(in2024, adams);
    // The test asks only for a valid index and then checks the row behind it, so it does not
    // depend on where in the list the row stands. The assertion guards the cast to an unsigned
    // index below, which -1 would turn into a huge number.
    ASSERT_GE(row, 0);
    EXPECT_EQ(in2024.m_rows[static_cast<std::size_t>(row)]->employee, adams);
    // Employee 30 exists in the data but was left out of this list, and a missing row is reported
    // as -1.
    EXPECT_EQ(FindEmployeeRowIndex(in2024, environment.Employee(30)), -1);
}

// One rule: a stored id above 0 decides alone; only without one does the
// name count.
TEST(ReportSelection, SavedFilterId)
{
    const std::map<std::int32_t, std::u16string> saved{{3, u"Day"}, {5, u"Night"}};
    SavedFilterLookup lookup;
    // Both functions capture the map by reference, so the lookup may be used only while the map
    // lives.
    lookup.nameById = [&](std::int32_t id) -> std::optional<std::u16string> {
        const auto found = saved.find(id);
        return found != saved.end() ? std::optional<std::u16string>(found->second) : std::nullopt;
    };
    // The return type has to be spelled out: the body returns an id in one place and nullopt in
    // another, and the compiler could not deduce one type from the two.
    lookup.idByName = [&](std::u16string_view name) -> std::optional<std::int32_t> {
        for (const auto& [id, filterName] : saved)
            if (filterName == name)
                return id;
        return std::nullopt;
    };
    struct Case
    {
        std::optional<int> storedId;
        const char16_t* storedName; // null: not stored
        std::int32_t defaultId;
        std::int32_t expected;
    };
    // The default takes the place of an id that is not stored and must itself name a saved filter:
    // 3 is found, 9 gives -1. A default of 0 is not above 0, so in the last case the name "Day"
    // counts and gives 3.
    const Case cases[] = {
        {3, nullptr, -1, 3},
        {4, u"Night", -1, -1}, // a deleted filter's id: the name does not stand in
        {0, u"Night", -1, 5},
        {-1, u"Night", -1, 5},
        {-1, u"", -1, -1},
        {-1, u"Dusk", -1, -1},
        {std::nullopt, nullptr, 3, 3},
        {std::nullopt, nullptr, 9, -1},
        {std::nullopt, u"Day", 0, 3},
    };
    for (const Case& c : cases) {
        CSettings settings;
        // A missing id is a different input from a stored 0 or -1, hence the optional: the last
        // three cases leave the key out to bring the default into play.
        if (c.storedId)
            settings.SetInt("ReportTestFilterID", *c.storedId);
        if (c.storedName)
            settings.SetString("ReportTestFilterName", c.storedName);
        EXPECT_EQ(GetSavedFilterId(&settings, "ReportTestFilterID", "ReportTestFilterName", c.defaultId, lookup),
                  c.expected)
            << "case " << (&c - cases);
    }
    CSettings settings;
    settings.SetInt("ReportTestFilterID", 3);
    // Id 3 resolves in the first case above. Here neither lookup function is set, so the same
    // stored id gives -1, and the missing functions must not be called.
    EXPECT_EQ(GetSavedFilterId(&settings, "ReportTestFilterID", "ReportTestFilterName", -1, {}), -1)
        << "no lookup finds nothing";
}

TEST(ReportSelection, StatisticsAllowedByRestrictionAndAccess)
{
    struct Case
    {
        const char* restriction;
        std::int32_t employee;
        bool expected;
    };
    // Read as a table: restriction 0 admits any access above none, 1 admits only read-and-write,
    // and 2 admits nobody. Employee 15, who is read-only, therefore passes at 0 and fails at 1.
    const Case cases[] = {
        {"0", 12, true},  {"0", 15, true},  {"0", 20, false}, // level 0 is never shown
        {"1", 12, true},  {"1", 15, false}, {"1", 20, false},
        {"2", 12, false}, {"2", 15, false}, {"2", 20, false},
        // A value no client writes counts nobody, not everybody.
        {"3", 12, false}, {"-1", 12, false}, {"7", 15, false},
    };
    for (const Case& c : cases) {
        // The restriction is part of the user's row in the schedule, so each value needs an
        // environment loaded with it.
        SelectionFixture f(c.restriction);
        EXPECT_EQ(f.Report()->IsStatisticsAllowedForEmployee(f.environment.Employee(c.employee)), c.expected)
            << "restriction " << c.restriction << " employee " << c.employee;
    }
    SelectionFixture f;
    EXPECT_FALSE(f.Report()->IsStatisticsAllowedForEmployee(nullptr));
    // The same employee 12 is allowed under restriction 0 while the user is logged in, so the
    // refusal after this call comes from the missing user alone.
    f.environment.LogOut();
    EXPECT_FALSE(f.Report()->IsStatisticsAllowedForEmployee(f.environment.Employee(12))) << "no current user";
}

TEST(ReportSelection, LeaveBalanceCountsFromTheFirstOfJanuary)
{
    SelectionFixture f;
    qmt_data::IEmployee* adams = f.environment.Employee(12);
    qmt_data::ILeaveType* vacation = f.environment.data.GetLeaveTypes()->GetByID(1);
    // The balance is the total less the days taken from 1 January up to and including the given
    // day: 25 + 5 = 30, less the absence on 1 January, leaves 29. Asked for 2 January, the second
    // absence counts too and 28 remain. The absence on 29 December 2023 enters neither figure.
    const LeaveBalance newYear = GetLeaveEntitlementBalance(adams, vacation, Day(2024, 1, 1), 0);
    EXPECT_DOUBLE_EQ(newYear.total, 30);
    EXPECT_DOUBLE_EQ(newYear.entitlement, 25);
    EXPECT_DOUBLE_EQ(newYear.carriedOver, 5);
    EXPECT_TRUE(newYear.inDays);
    EXPECT_DOUBLE_EQ(newYear.taken, 1) << "only the day itself; December belongs to the year before";
    EXPECT_DOUBLE_EQ(newYear.balance, 29);
    EXPECT_DOUBLE_EQ(GetLeaveEntitlementBalance(adams, vacation, Day(2024, 1, 2), 0).balance, 28);

    // Nothing is read of an employee the user may not see.
    const LeaveBalance hidden = GetLeaveEntitlementBalance(f.environment.Employee(20), vacation, Day(2024, 1, 1), 0);
    // Employee 20 does have an absence on 1 January 2024, so the 0 here comes from the access
    // level and not from an empty calendar.
    EXPECT_DOUBLE_EQ(hidden.taken, 0);
    EXPECT_DOUBLE_EQ(hidden.total, 0);
    // Without a leave type the result is zero, even for an employee with 30 days to take.
    EXPECT_DOUBLE_EQ(GetLeaveEntitlementBalance(adams, nullptr, Day(2024, 1, 1), 0).balance, 0);
}

namespace {

// Caption strings of the tests' own: "Groups: %s" whatever the id.
class CCaptionTexts final : public qmt_app_api::IResourceModule
{
public:
    const char16_t* GetString(int) override { return u"Groups: %s"; }
    const char16_t* GetRoot() override { return u":"; }
    int Reserved() override { return 0; }
};

} // namespace

TEST(ReportSelection, GroupNamesInTreeOrderWithSeparatorsAndBrackets)
{
    struct Case
    {
        std::vector<std::int32_t> groups;
        bool unionMode;
        std::vector<std::pair<const char*, const char16_t*>> settings;
        const char16_t* expected;
    };
    // The first two cases pass the groups as 3, 2 and expect Ward A first: the order follows the
    // tree and not the argument. By default an intersection of several groups gets square brackets
    // and a union gets none. Separator and brackets are read from separate keys for the two modes,
    // and a bracket text must offer exactly one place for the names.
    const Case cases[] = {
        {{3, 2}, true, {}, u"Ward A, Ward B"},
        {{3, 2}, false, {}, u"[Ward A, Ward B]"},
        {{2}, false, {}, u"Ward A"}, // one group: no brackets
        {{}, true, {}, u""},
        {{4, 2}, true, {{"GroupsUnionSeparator", u" + "}, {"GroupsUnionBrackets", u"(%s)"}}, u"(Ward A + Ward, C)"},
        {{2, 3}, false, {{"GroupsIntersectionBrackets", u"%s%s%n"}}, u"Ward A, Ward B"}, // does not fit: left out
        {{2, 3}, false, {{"GroupsIntersectionSeparator", u" & "}}, u"[Ward A & Ward B]"},
    };
    for (const Case& c : cases) {
        SelectionFixture f;
        for (const auto& [key, value] : c.settings)
            f.environment.settings.SetString(key, value);
        std::vector<qmt_data::IGroup*> groups;
        for (std::int32_t id : c.groups)
            groups.push_back(f.environment.Group(id));
        EXPECT_EQ(FormatGroupNames(&f.environment.settings, groups, c.unionMode), c.expected)
            << "case " << (&c - cases);
        // The caption function takes no mode and the fixture stores no union setting, so only the
        // union cases have an expected text to compare with.
        if (c.unionMode) {
            // With caption id 0 the names come back bare, without any caption text around them.
            EXPECT_EQ(f.Report()->FormatGroupsCaption(groups, 0), c.expected) << "case " << (&c - cases);
            // A caption string puts the names into its one "%s".
            CCaptionTexts captions;
            // The current resources are global to the program. They are put back below because the
            // replacement is a local object, and later code would otherwise reach it after its
            // end. The check in between is an EXPECT, which does not leave the function on
            // failure, so the restoring line is still reached.
            qmt_app_api::IResourceModule* resources = qmt_platform::CurrentResources();
            qmt_platform::SetCurrentResources(&captions);
            EXPECT_EQ(f.Report()->FormatGroupsCaption(groups, 51000), u"Groups: " + std::u16string(c.expected))
                << "case " << (&c - cases);
            qmt_platform::SetCurrentResources(resources);
        }
    }
}

namespace {

// The host's filters as the reports see them: two working filters and a few
// saved ones; every saved filter handed out is counted until it is given
// back.
class CCountingFilters final : public qmt_filters::IFilters
{
public:
    class CFilter final : public qmt_filters::IFilter
    {
    public:
        CFilter(CCountingFilters* owner, std::int32_t id, std::u16string name)
            : m_owner(owner), m_id(id), m_name(std::move(name))
        {
        }
        // The rule and hiding answers are fixed values, since the tests here look only at a
        // filter's name, its id and its release.
        bool TestItem(qmt_data::IScheduleItem*, bool) override { return false; }
        bool IsShiftTypeHidden(qmt_data::IShiftType*) override { return false; }
        bool IsLeaveTypeHidden(qmt_data::ILeaveType*) override { return false; }
        std::int32_t GetShiftTypeRule() override { return 0; }
        std::int32_t GetLeaveTypeRule() override { return 0; }
        std::int32_t GetOvertimeRule() override { return 0; }
        const char16_t* GetDisplayName() override { return m_name.c_str(); }
        std::int32_t GetID() const override { return m_id; }
        // Two kinds of filter share this class. A saved one lives on the heap and ends here, so
        // its holder must not touch it after the call. A working one is a member of the owner and
        // must not be deleted, so a release is merely counted for the test to find.
        void Release() override
        {
            if (m_owner == nullptr) {
                ++releasedWorkingFilters;
                return;
            }
            // The counter is reached through a member of this object, so it has to be lowered
            // before the delete.
            --m_owner->handedOut;
            delete this;
        }
        int releasedWorkingFilters = 0;

    private:
        CCountingFilters* m_owner; // null: a working filter
        std::int32_t m_id;
        std::u16string m_name;
    };

    qmt_filters::IFilter* GetActiveFilter() override { return &active; }
    qmt_filters::IFilter* GetReportsFilter() override { return &reports; }
    // Each successful lookup makes a new object, so two requests for the same id need two
    // releases.
    qmt_filters::IFilter* GetByID(std::int32_t id) override
    {
        for (const auto& [savedId, name] : saved)
            if (id > 0 && savedId == id)
                return HandOut(savedId, name);
        return nullptr;
    }
    // The comparison is exact, including upper and lower case: "Night" finds 5, "night" finds
    // nothing. A null name matches no filter.
    qmt_filters::IFilter* GetByName(const char16_t* name) override
    {
        for (const auto& [savedId, savedName] : saved)
            if (name != nullptr && savedName == name)
                return HandOut(savedId, savedName);
        return nullptr;
    }

    std::map<std::int32_t, std::u16string> saved{{3, u"Day"}, {5, u"Night"}};
    CFilter active{nullptr, -1, u"active"};
    // It carries the id of a saved filter but has no owner. A report that decided by the id
    // whether to release a filter would wrongly release this one, and the counter would show it.
    CFilter reports{nullptr, 3, u"Day"}; // showing saved filter 3
    int handedOut = 0;

private:
    // Raises the count that Release lowers again. The filter keeps a pointer back to this object,
    // which must therefore outlive it.
    CFilter* HandOut(std::int32_t id, const std::u16string& name)
    {
        ++handedOut;
        return new CFilter(this, id, name);
    }
};

} // namespace

// The filter of each choice; a saved filter goes back to the host with the
// report, the host's working filters never do.
TEST(ReportSelection, ReportFilterOfEachChoice)
{
    CCountingFilters filters;
    CSettings settings;
    ReportHost host;
    host.settings = &settings;
    host.filters = &filters;
    // Declared after the settings and the filters, so it is destroyed before them and does not
    // hold pointers to dead objects.
    CReportBase report("ReportTest", qmt_app_api::ReportOutputPrint, host);
    struct Case
    {
        int choice;
        std::int32_t savedId;
        const char16_t* expected; // null: no filter
    };
    // Choice 0 means no filter, 1 the reports filter, 2 the active one and 3 the saved filter with
    // the given id. The id matters only for 3: choice 2 with id 5 still gives "active". Under
    // choice 3 the unknown id 4, as well as 0 and -1, give no filter.
    const Case cases[] = {
        {0, 5, nullptr},  {1, -1, u"Day"},     {2, 5, u"active"}, {3, 5, u"Night"},
        {3, 4, nullptr},  {3, 0, nullptr},     {3, -1, nullptr},
    };
    for (const Case& c : cases) {
        {
            // The inner block ends the life of the returned filter before the count is checked.
            // For choice 3 with id 5 the count rises to 1 here and must be 0 again after the
            // brace.
            ReportFilter filter = report.GetReportFilter(c.choice, c.savedId);
            if (c.expected == nullptr) {
                EXPECT_EQ(filter, nullptr) << "choice " << c.choice << ", id " << c.savedId;
                continue;
            }
            ASSERT_NE(filter, nullptr) << "choice " << c.choice;
            // Made into a string so that the texts are compared; two plain pointers would be
            // compared by address.
            EXPECT_EQ(std::u16string(filter->GetDisplayName()), c.expected) << "choice " << c.choice;
        }
        EXPECT_EQ(filters.handedOut, 0) << "choice " << c.choice << ": every saved filter is given back";
    }
    EXPECT_EQ(filters.active.releasedWorkingFilters + filters.reports.releasedWorkingFilters, 0)
        << "the working filters are only borrowed, even the one that shows a saved filter";

    // This constructor gets only the settings, so there are no filters to ask. Each choice that
    // needs one then yields null, even with id 5, which the host above does know.
    CReportBase withoutHost("ReportTest", qmt_app_api::ReportOutputPrint, &settings);
    for (int choice : {1, 2, 3})
        EXPECT_EQ(withoutHost.GetReportFilter(choice, 5), nullptr) << "no host filters, choice " << choice;
}

// The id a report names, found through the host's filters by the one rule.
TEST(ReportSelection, SavedFilterIdThroughTheHostFilters)
{
    CCountingFilters filters;
    // One lookup serves all the cases, so a filter that one of them failed to release would still
    // be counted in the later ones.
    const SavedFilterLookup lookup = HostSavedFilters(&filters);
    struct Case
    {
        std::optional<int> storedId;
        const char16_t* storedName;
        std::int32_t expected;
    };
    const Case cases[] = {
        {5, u"Day", 5}, {4, u"Night", -1}, {-1, u"Night", 5}, {-1, u"night", -1}, {-1, u"Dusk", -1},
    };
    for (const Case& c : cases) {
        CSettings settings;
        if (c.storedId)
            settings.SetInt("ReportTestFilterID", *c.storedId);
        if (c.storedName)
            settings.SetString("ReportTestFilterName", c.storedName);
        EXPECT_EQ(GetSavedFilterId(&settings, "ReportTestFilterID", "ReportTestFilterName", -1, lookup), c.expected)
            << "case " << (&c - cases);
        // The lookup needs a filter object only to read its id or name, and must release it before
        // it returns. In the case of id 5, GetByID raises the count to 1 and the release brings it
        // back to 0.
        EXPECT_EQ(filters.handedOut, 0) << "case " << (&c - cases) << ": the looked-up filter is given back";
    }
    // The name has to be a copy: the filter it was read from has been deleted by its release,
    // together with its own string.
    EXPECT_EQ(lookup.nameById(3), std::optional<std::u16string>(u"Day"));
    const SavedFilterLookup none = HostSavedFilters(nullptr);
    // Without host filters both functions stay empty, the same state as the {} passed in the
    // SavedFilterId test, where a stored id then gives -1.
    EXPECT_FALSE(none.nameById);
    EXPECT_FALSE(none.idByName);
}
