// The plan filter on a small schedule of the real data module: which items
// its rules hide, its description, its comparison, its JSON text written
// exactly and read leniently (hostile text included), and how it follows
// the data after an update.

#include "Filter.h"
#include "FilterTestSupport.h"
#include "Filters.h"

#include <PlanTestKit.h>
#include <Uuid.h>
#include <gtest/gtest.h>
#include <qmt_data.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>

#include <algorithm>
#include <map>
#include <string>

using namespace vm_filters;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using plan_test::Day;
using namespace filter_test;

namespace {

// Day 0 of the schedule. The items are placed at kFirst plus 0 to 8, and Hidden() subtracts it
// again to find the mark of an item.
const std::uint32_t kFirst = Day(2026, 3, 2); // a Monday

// Nine days of one employee, one item a day:
//   0 Early without workplace     1 Early at Ward A     2 Late at Ward B
//   3 custom shift, no workplace  4 custom shift at Ward A
//   5 absence Holiday              6 absence Sick
//   7 modified Early, no workplace 8 Late of a shift cycle at Ward B
// Positions follow the ids, so "Alpha" (6) comes after "Early" (1) in a
// description: the position counts before the name.
CFixtureSchedule Schedule()
{
    // Item ids 100 to 107 lie on days 0 to 7 in turn. Day 8 has no item of its own: it comes from
    // the one-day cycle assigned for that day alone. No item uses Night or Alpha, so a test can
    // delete Night without changing any of the nine days.
    CFixtureSchedule s;
    s.Group(1, "All")
        .Employee(10, "Baker", "Ann")
        .Membership(1, 10, 1)
        .Employment(1, 10, Day(2020, 1, 1))
        .ShiftType(1, "Early", "E", 360, 840, 8)
        .ShiftType(2, "Late", "L", 840, 1320, 8)
        .ShiftType(5, "Night", "N", 1320, 360, 8)
        .ShiftType(6, "Alpha", "X", 480, 960, 8)
        .Workplace(7, "Ward A", "A")
        .Workplace(9, "Ward B", "B")
        // Two workplaces of one position: their names decide, letter case aside.
        .Add("workplace", R"("id": 11, "name": "ward c", "short_name": "c", "position": 5)")
        .Add("workplace", R"("id": 12, "name": "Ward D", "short_name": "D", "position": 5)")
        .LeaveType(3, "Holiday", "H")
        .LeaveType(4, "Sick", "S")
        .FixedShift(100, 10, 1, kFirst)
        .FixedShift(101, 10, 1, kFirst + 1, 0, 7)
        .FixedShift(102, 10, 2, kFirst + 2, 0, 9)
        .CustomShift(103, 10, kFirst + 3, "Training", "T", 480, 960, 8)
        .CustomShift(104, 10, kFirst + 4, "Visit", "V", 480, 960, 8, 0, "\"workplace_id\": 7")
        .Absence(105, 10, 3, kFirst + 5)
        .Absence(106, 10, 4, kFirst + 6)
        .ModifiedShift(107, 10, 1, kFirst + 7, 360, 720, 6)
        .Add("shift_cycle", R"("id": 1, "name": "Daily", "length": 1, "unit": 0)")
        .Add("shift_cycle_element",
             R"("id": 1, "shift_cycle_id": 1, "position": 0, "shift_type_id": 2, "workplace_id": 9)")
        .Add("shift_cycle_assignment", R"("id": 1, "employee_id": 10, "shift_cycle_id": 1, "start": )" +
                                           CFixtureSchedule::Date(kFirst + 8) + R"(, "end": )" +
                                           CFixtureSchedule::Date(kFirst + 8) + R"(, "start_offset": 0)");
    return s;
}

// Gives each test its own data, store and log. The store reaches the data through a reference kept
// in its services, so env must be declared before store: it is then built first and destroyed
// last.
class FilterTest : public ::testing::Test
{
protected:
    // The members are initialised in the order of their declaration, not of this list, and
    // Services() already needs env.data. No event bus is passed to the store, so no data event
    // refreshes a filter here; a test that changes the data calls Refresh() itself.
    FilterTest() : env(Schedule()), store(Services()) { env.LogIn(1); }

    FilterServices Services()
    {
        FilterServices services = ServicesFor(env.data);
        // The line is only a view, so it is copied into a string of its own. The sink writes to a
        // member declared after the store, so it may be called only once the fixture is built.
        services.log = [this](std::u16string_view line) { log.emplace_back(line); };
        return services;
    }

    // A filter with the rules and the lists of the items with these ids.
    std::unique_ptr<CFilter> Make(int shift, int workplace, int absence, const std::vector<int>& shiftTypes,
                                  const std::vector<int>& workplaces, const std::vector<int>& leaveTypes)
    {
        // The lists are set whatever the rules are, which lets a case give a list that its rule
        // does not read. Ids go in with their order and repeats, since the description cases pass
        // 6 twice and the JSON cases expect [2, 1] to stay in that order.
        std::unique_ptr<CFilter> filter = store.CreateFilter();
        filter->SetShiftRule(shift);
        filter->SetWorkplaceRule(workplace);
        filter->SetAbsenceRule(absence);
        std::vector<qmt_data::IShiftType*> shiftTypeItems;
        for (int id : shiftTypes)
            shiftTypeItems.push_back(ShiftType(id));
        std::vector<qmt_data::IWorkplace*> workplaceItems;
        for (int id : workplaces)
            workplaceItems.push_back(Workplace(id));
        std::vector<qmt_data::ILeaveType*> leaveTypeItems;
        for (int id : leaveTypes)
            leaveTypeItems.push_back(LeaveType(id));
        filter->SetShiftTypes(shiftTypeItems);
        filter->SetWorkplaces(workplaceItems);
        filter->SetLeaveTypes(leaveTypeItems);
        return filter;
    }

    // The look-ups lend pointers to items of env.data: the tests do not release them, unlike the
    // schedule items fetched in Hidden().
    qmt_data::IShiftType* ShiftType(int id) { return env.data.GetShiftTypes()->GetByID(id); }
    qmt_data::IWorkplace* Workplace(int id) { return env.data.GetWorkplaces()->GetByID(id); }
    qmt_data::ILeaveType* LeaveType(int id) { return env.data.GetLeaveTypes()->GetByID(id); }

    // "h" for each of the nine days whose item the filter hides, "." else.
    std::string Hidden(CFilter& filter, bool restrictAbsences = false)
    {
        // The items are fetched in two steps: the first call counts them to size the buffer, the
        // second fills it. Both need the same range and flags, or the buffer may not fit.
        qmt_data::IEmployee* employee = env.Employee(10);
        std::vector<qmt_data::IScheduleItem*> items(
            employee->GetScheduleItemCount(kFirst, kFirst + 8, 0, 31));
        // The fill call runs before the resize, as its argument, and its result trims the buffer
        // to the items really written.
        items.resize(employee->GetScheduleItems(items.data(), kFirst, kFirst + 8, 0, 31));
        // A day that yields no item keeps its question mark. No expected text contains one, so a
        // missing item, such as a cycle that produces nothing on day 8, fails the case instead of
        // passing as shown.
        std::string marks(9, '?');
        for (qmt_data::IScheduleItem* item : items) {
            // The difference is unsigned: an item dated the day before kFirst gives 4294967295 and
            // fails the test below, so one comparison covers both ends of the range.
            const std::uint32_t day = item->GetDate() - kFirst;
            if (day < 9)
                marks[day] = filter.TestItem(item, restrictAbsences) ? 'h' : '.';
            // Every fetched item is given back, also one outside the nine days, so this stays
            // outside the condition.
            item->Release();
        }
        return marks;
    }

    CPlanTestEnvironment env;
    CFilters store;
    std::vector<std::u16string> log;
};

} // namespace

// An item is hidden as soon as one rule that applies to it hides it. In the last case only day 1
// (Early at Ward A) and day 6 (Sick) pass: day 0 has no workplace, day 2 is at Ward B, days 3 and
// 4 are custom shifts, and day 5 is a Holiday, which is not listed.
TEST_F(FilterTest, TheRulesHideTheItemsTheyName)
{
    struct Case
    {
        const char* what;
        int shift, workplace, absence;
        std::vector<int> shiftTypes, workplaces, leaveTypes;
        // Changes only the outcome of the leave-type list: with Holiday listed, day 5 is shown
        // without the flag and hidden with it. Under absence rule 0 it has no effect.
        bool restrictAbsences;
        const char* hidden; // days 0 to 8, see Schedule()
    };
    // Lists name what stays visible: with shift type 1 listed, days 0, 1 and 7 are shown, the
    // modified Early included, while both Late days and both custom shifts are hidden. Shift and
    // workplace rules leave the absences of days 5 and 6 alone. An unknown shift rule acts like 3,
    // an unknown workplace rule like 3 and an unknown absence rule like 2.
    const Case cases[] = {
        {"no restriction", 0, 0, 0, {}, {}, {}, false, "........."},
        {"every shift", 1, 0, 0, {}, {}, {}, false, "hhhhh..hh"},
        {"shifts of a shift type", 2, 0, 0, {}, {}, {}, false, "hhh....hh"},
        {"custom shifts", 3, 0, 0, {}, {}, {}, false, "...hh...."},
        {"listed shift types", 4, 0, 0, {1}, {}, {}, false, "..hhh...h"},
        {"listed, empty list hides every shift", 4, 0, 0, {}, {}, {}, false, "hhhhh..hh"},
        {"the list does not count under rule 0", 0, 0, 0, {2}, {}, {}, false, "........."},
        {"unknown shift rule shows shift types", 9, 0, 0, {}, {}, {}, false, "...hh...."},
        {"shifts without workplace", 0, 1, 0, {}, {}, {}, false, "h..h...h."},
        {"shifts with workplace", 0, 2, 0, {}, {}, {}, false, ".hh.h...h"},
        {"listed workplaces", 0, 3, 0, {}, {7}, {}, false, "h.hh...hh"},
        {"listed workplaces, empty list", 0, 3, 0, {}, {}, {}, false, "hhhhh..hh"},
        {"unknown workplace rule reads the list", 0, 8, 0, {}, {9}, {}, false, "hh.hh..h."},
        {"workplace rule hides what the shift rule shows", 2, 1, 0, {}, {}, {}, false, "hhhh...hh"},
        {"listed shift types and workplaces", 4, 3, 0, {1, 2}, {9}, {}, false, "hh.hh..h."},
        {"every absence", 0, 0, 1, {}, {}, {}, false, ".....hh.."},
        {"listed leave types", 0, 0, 2, {}, {}, {3}, false, "......h.."},
        {"listed leave types, restricted absences", 0, 0, 2, {}, {}, {3}, true, ".....hh.."},
        {"no absence rule ignores the flag", 0, 0, 0, {}, {}, {3}, true, "........."},
        {"unknown absence rule reads the list", 0, 0, 5, {}, {}, {4}, false, ".....h..."},
        {"all three together", 4, 3, 2, {1, 2}, {7}, {4}, false, "h.hhhh.hh"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CFilter> filter =
            Make(c.shift, c.workplace, c.absence, c.shiftTypes, c.workplaces, c.leaveTypes);
        EXPECT_EQ(Hidden(*filter, c.restrictAbsences), c.hidden) << c.what;
    }
}

// The filter is fresh, so the null results do not depend on a rule: a null item counts as hidden.
// A null workplace does not, because a shift without workplace is a normal item that rule 0 must
// show.
TEST_F(FilterTest, NullItemsAndOvertimesFollowTheirRule)
{
    std::unique_ptr<CFilter> filter = store.CreateFilter();
    EXPECT_TRUE(filter->TestItem(nullptr, false));
    EXPECT_TRUE(filter->TestFixedShift(nullptr));
    EXPECT_TRUE(filter->TestCustomShift(nullptr));
    EXPECT_TRUE(filter->TestAbsence(nullptr, false));
    EXPECT_TRUE(filter->TestOvertime(nullptr));
    EXPECT_FALSE(filter->TestWorkplace(nullptr));
    EXPECT_EQ(filter->GetOvertimeRule(), 0);
    filter->SetOvertimeRule(1);
    EXPECT_EQ(filter->GetOvertimeRule(), 1);
    EXPECT_TRUE(filter->HasRestrictions()) << "hiding overtimes is a restriction";
    EXPECT_EQ(filter->GetDescription(), u"") << "but one the description does not tell";
    EXPECT_EQ(filter->GetDisplayText(), u"");
    filter->SetName(u"Overtime off");
    EXPECT_EQ(std::u16string(filter->GetDisplayName()), u"Overtime off");
}

// An overtime of the plan is hidden exactly while the overtime rule is 1;
// every other rule shows it.
TEST(FilterOvertime, AnOvertimeIsHiddenExactlyByRuleOne)
{
    CFixtureSchedule schedule = Schedule();
    // The modified shift has the id 107 too. That is no clash, since the overtime is looked up
    // among the employee's overtimes.
    schedule.Overtime(107, 10, kFirst, 1.5);
    CPlanTestEnvironment env(schedule);
    env.LogIn(1);
    CFilters store(ServicesFor(env.data));
    qmt_data::IOvertime* overtime = env.data.GetEmployees()->GetByID(10)->GetOvertimes()->GetByID(107);
    // A null overtime is reported as hidden under every rule, so without this stop the case of
    // rule 1 would pass without testing an overtime.
    ASSERT_NE(overtime, nullptr);
    const std::pair<int, bool> cases[] = {{0, false}, {1, true}, {2, false}, {-1, false}};
    for (const auto& [rule, hidden] : cases) {
        std::unique_ptr<CFilter> filter = store.CreateFilter();
        filter->SetOvertimeRule(rule);
        EXPECT_EQ(filter->TestOvertime(overtime), hidden) << rule;
        EXPECT_TRUE(filter->TestOvertime(nullptr)) << rule;
    }
}

// Each rule adds its part, shifts first, then workplaces, then absences, joined by a comma and a
// space. A rule that reads a list gives the names of its items, or one fixed phrase if the list is
// empty.
TEST_F(FilterTest, TheDescriptionTellsEachRuleInOrder)
{
    struct Case
    {
        int shift, workplace, absence;
        std::vector<int> shiftTypes, workplaces, leaveTypes;
        const char16_t* description;
    };
    // The S numbers are text ids, as the text service of the tests returns them. The list 6, 2, 1,
    // 6 becomes Early, Late, Alpha by positions 1, 2 and 6. Workplaces 11 and 12 share position 5,
    // so names decide: a comparison by character code would put "Ward D" before "ward c", because
    // capitals have the lower codes.
    const Case cases[] = {
        {0, 0, 0, {}, {}, {}, u"S1200"},
        {1, 0, 0, {}, {}, {}, u"S1221"},
        {3, 2, 1, {}, {}, {}, u"S1223, S1232, S1241"},
        {4, 0, 0, {}, {}, {}, u"S1210"},
        {4, 3, 2, {}, {}, {}, u"S1210, S1211, S1212"},
        // Display-list order, not list order; repeats count once.
        {4, 0, 0, {6, 2, 1, 6}, {}, {}, u"Early, Late, Alpha"},
        {0, 3, 2, {}, {9, 7}, {4, 3}, u"Ward A, Ward B, Holiday, Sick"},
        {0, 3, 0, {}, {12, 11}, {}, u"ward c, Ward D"},
        // Lists that their rules do not read add nothing.
        {2, 1, 0, {1}, {7}, {3}, u"S1222, S1231"},
        // Unknown values add no phrase but are restrictions.
        {7, 0, 0, {}, {}, {}, u""},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CFilter> filter =
            Make(c.shift, c.workplace, c.absence, c.shiftTypes, c.workplaces, c.leaveTypes);
        EXPECT_EQ(filter->GetDescription(), c.description) << Narrow(c.description);
        // The display text falls back to the description because Make() sets no name.
        EXPECT_EQ(filter->GetDisplayText(), c.description) << "without a name";
    }
}

TEST_F(FilterTest, EqualityComparesRulesSetsAndNames)
{
    // The second argument of Equals() leaves the names out when it is true. Each step below
    // changes one thing, so a wrong result points to the rule, the list or the name just touched.
    auto a = store.CreateFilter();
    auto b = store.CreateFilter();
    a->SetShiftRule(4);
    b->SetShiftRule(4);
    a->SetShiftTypes({ShiftType(1), ShiftType(2)});
    b->SetShiftTypes({ShiftType(2), ShiftType(1), ShiftType(2)});
    EXPECT_TRUE(a->Equals(*b, false)) << "order and repetitions do not count";
    b->SetShiftTypes({ShiftType(2)});
    EXPECT_FALSE(a->Equals(*b, true));
    // The shift-type lists still differ here, 1 and 2 against 2 alone. Only the rule changes, to
    // one that does not read them.
    a->SetShiftRule(1);
    b->SetShiftRule(1);
    EXPECT_TRUE(a->Equals(*b, true)) << "a list its rule does not read is not compared";
    a->SetName(u"Nights");
    b->SetName(u"nights");
    EXPECT_TRUE(a->Equals(*b, true));
    EXPECT_FALSE(a->Equals(*b, false)) << "names compare with their letter case";
    // Names are ignored in the next check, so the difference can come only from the overtime rule.
    b->SetOvertimeRule(1);
    EXPECT_FALSE(a->Equals(*b, true));

    // The workplace and the leave-type lists count as sets while their
    // rules read them, and not otherwise.
    struct ListCase
    {
        int workplace, absence;
        std::vector<int> workplacesA, workplacesB, leaveTypesA, leaveTypesB;
        bool equal;
    };
    const ListCase lists[] = {
        {3, 0, {7, 9}, {9, 7, 9}, {}, {}, true}, // order and repeats aside
        {3, 0, {7, 9}, {7}, {}, {}, false},      // another set of workplaces
        {2, 0, {7, 9}, {7}, {}, {}, true},       // a list the rule does not read
        {0, 2, {}, {}, {3, 4}, {4, 3}, true},    // order aside
        {0, 2, {}, {}, {3, 4}, {3}, false},      // another set of leave types
        {0, 1, {}, {}, {3, 4}, {3}, true},       // a list the rule does not read
    };
    // Both directions are compared, since a check that only looks for the items of one list in the
    // other would call 7 and 9 equal to 7 from one side.
    for (const ListCase& c : lists) {
        auto x = Make(0, c.workplace, c.absence, {}, c.workplacesA, c.leaveTypesA);
        auto y = Make(0, c.workplace, c.absence, {}, c.workplacesB, c.leaveTypesB);
        EXPECT_EQ(x->Equals(*y, false), c.equal) << c.workplace << " " << c.absence;
        EXPECT_EQ(y->Equals(*x, false), c.equal) << c.workplace << " " << c.absence;
    }
}

// The members come in alphabetical order, a, meta, o, s, w, and "id" before "rule". A rule of 0
// leaves out its whole member, a list is written only when its rule reads it and it is not empty,
// and an empty name writes no "meta".
TEST_F(FilterTest, TheJsonTextIsWrittenExactly)
{
    struct Case
    {
        int shift, workplace, absence, overtime;
        std::vector<int> shiftTypes, workplaces, leaveTypes;
        const char16_t* name;
        // Null means that the exact text is not compared and only the round trip counts, as in the
        // case with quotes, a backslash and characters beyond ASCII.
        const char16_t* json;
    };
    // Rule values are written as they are, unknown ones such as -3 and 12 included, so a filter
    // with such a value survives being saved and read again.
    const Case cases[] = {
        {0, 0, 0, 0, {}, {}, {}, u"", u"{}"},
        {0, 0, 0, 0, {1}, {7}, {3}, u"", u"{}"},
        {1, 0, 0, 0, {1, 2}, {}, {}, u"", u"{\"s\": {\"rule\": 1}}"},
        {0, 2, 1, 0, {}, {7}, {3}, u"", u"{\"a\": {\"rule\": 1},\"w\": {\"rule\": 2}}"},
        {4, 0, 0, 0, {2, 1}, {}, {}, u"", u"{\"s\": {\"id\": [2, 1],\"rule\": 4}}"},
        {4, 0, 0, 0, {}, {}, {}, u"", u"{\"s\": {\"rule\": 4}}"},
        {4, 3, 2, 1, {1}, {7, 9}, {3}, u"Mix",
         u"{\"a\": {\"id\": [3],\"rule\": 2},\"meta\": {\"name\": \"Mix\"},\"o\": {\"rule\": 1},"
         u"\"s\": {\"id\": [1],\"rule\": 4},\"w\": {\"id\": [7, 9],\"rule\": 3}}"},
        {-3, 12, 0, 0, {}, {}, {}, u"", u"{\"s\": {\"rule\": -3},\"w\": {\"rule\": 12}}"},
        {0, 0, 0, 0, {}, {}, {}, u"Quote \" and \\ and \u00e4\U0001F600", nullptr},
    };
    for (const Case& c : cases) {
        auto filter = Make(c.shift, c.workplace, c.absence, c.shiftTypes, c.workplaces, c.leaveTypes);
        filter->SetOvertimeRule(c.overtime);
        filter->SetName(c.name);
        const std::u16string json = filter->ToJSON();
        if (c.json != nullptr) {
            EXPECT_EQ(json, c.json) << Narrow(json);
        }
        // Whatever was written reads back as an equal filter.
        auto back = store.CreateFilter();
        ASSERT_TRUE(back->FromJSON(json)) << Narrow(json);
        // Equal does not mean that nothing was lost: the second case has lists under rules of 0,
        // which are not written, and Equals() does not compare them either.
        EXPECT_TRUE(back->Equals(*filter, false)) << Narrow(json);
        // Equals() takes lists as sets, so only writing again shows that the order is kept, as in
        // [2, 1].
        EXPECT_EQ(back->ToJSON(), json);
    }
}

// Only the outermost value decides whether a text is accepted: it must be a complete object,
// though a comma after it does no harm. A bad value inside counts as 0, as no name or as no list,
// and the rest is still read.
TEST_F(FilterTest, ReadingIsLenientAndRefusesOnlyWhatIsNoObject)
{
    struct Case
    {
        const char16_t* json;
        bool accepted;
        int shift, workplace, absence, overtime;
        std::vector<int> shiftTypes;
        const char16_t* name;
    };
    // Numbers are cut toward zero, so 2.9 gives 2 and -1.9 gives -1. A text gives its leading
    // digits, so "4x" is 4 and "x" is 0, true is 1, and 1e300 does not fit and gives 0. The long
    // id list ends as 1, 2, 5: 99 is no shift type, null, 1e12 and -1 add nothing, and 2 appears
    // once although "2" and 2.7 are both there. Of two members with one name the first wins.
    const Case cases[] = {
        {u"", false, 0, 0, 0, 0, {}, u""},
        {u"   ", false, 0, 0, 0, 0, {}, u""},
        {u"[]", false, 0, 0, 0, 0, {}, u""},
        {u"\"s\"", false, 0, 0, 0, 0, {}, u""},
        {u"null", false, 0, 0, 0, 0, {}, u""},
        {u"{\"s\": {\"rule\": 4", false, 0, 0, 0, 0, {}, u""},
        {u"{\"s\": {\"rule\": 4}},", true, 4, 0, 0, 0, {}, u""},
        {u"{}", true, 0, 0, 0, 0, {}, u""},
        {u"{\"s\": {\"rule\": \"4\", \"id\": [1]}}", true, 4, 0, 0, 0, {1}, u""},
        {u"{\"s\": {\"rule\": \"4x\"}, \"w\": {\"rule\": true}, \"a\": {\"rule\": false}}", true, 4, 1, 0, 0, {}, u""},
        {u"{\"s\": {\"rule\": \"x\"}}", true, 0, 0, 0, 0, {}, u""},
        {u"{\"s\": {\"rule\": 2.9}}", true, 2, 0, 0, 0, {}, u""},
        {u"{\"s\": {\"rule\": -1.9}}", true, -1, 0, 0, 0, {}, u""},
        {u"{\"s\": {\"rule\": 1e300}}", true, 0, 0, 0, 0, {}, u""},
        {u"{\"s\": {\"rule\": null}}", true, 0, 0, 0, 0, {}, u""},
        {u"{\"s\": {\"rule\": [4]}}", true, 0, 0, 0, 0, {}, u""},
        {u"{\"s\": 4, \"meta\": \"Nights\"}", true, 0, 0, 0, 0, {}, u""},
        {u"{\"meta\": {\"name\": 5}}", true, 0, 0, 0, 0, {}, u""},
        {u"{\"s\": {\"id\": [1, 99, \"2\", null, 2.7, 1e12, -1, 5], \"rule\": 4}}", true, 4, 0, 0, 0, {1, 2, 5}, u""},
        {u"{\"s\": {\"id\": {\"0\": 1}, \"rule\": 4}}", true, 4, 0, 0, 0, {}, u""},
        {u"{\"o\": {\"rule\": 1}, \"x\": 1, \"meta\": {\"name\": \"N\", \"more\": 1}}", true, 0, 0, 0, 1, {}, u"N"},
        {u"{\"meta\": {\"name\": \"first\"}, \"meta\": {\"name\": \"second\"}}", true, 0, 0, 0, 0, {}, u"first"},
    };
    for (const Case& c : cases) {
        auto filter = store.CreateFilter();
        // The filter has a rule, a name and a saved key before it reads, so anything left over
        // shows. Even a refused text clears them: the refused cases expect rule 0 and no name.
        filter->SetShiftRule(3);
        filter->SetName(u"before");
        filter->SetSavedAs(42, "Filter_X");
        EXPECT_EQ(filter->FromJSON(c.json), c.accepted) << Narrow(c.json);
        EXPECT_EQ(filter->GetShiftRule(), c.shift) << Narrow(c.json);
        EXPECT_EQ(filter->GetWorkplaceRule(), c.workplace) << Narrow(c.json);
        EXPECT_EQ(filter->GetAbsenceRule(), c.absence) << Narrow(c.json);
        EXPECT_EQ(filter->GetOvertimeRule(), c.overtime) << Narrow(c.json);
        std::vector<int> ids;
        for (qmt_data::IShiftType* type : filter->GetShiftTypes())
            ids.push_back(type->GetID());
        EXPECT_EQ(ids, c.shiftTypes) << Narrow(c.json);
        EXPECT_EQ(filter->GetName(), c.name) << Narrow(c.json);
        EXPECT_FALSE(filter->IsSaved()) << "reading leaves the filter unsaved";
        EXPECT_EQ(filter->GetKey(), "");
    }
}

TEST_F(FilterTest, HostileTextIsRefusedWithoutACrashAndLogged)
{
    std::vector<std::u16string> texts;
    // A reader that calls itself once per level without a limit would use up the stack on this
    // text.
    texts.push_back(std::u16string(100000, u'['));
    texts.push_back(std::u16string(100000, u'{'));
    std::u16string deep;
    // A second opening brace cannot be a member name, so the text of braces alone can be refused
    // at once. This one is correct at every level and has to be followed down until the reader
    // stops by itself.
    for (int i = 0; i < 5000; ++i)
        deep += u"{\"s\": ";
    texts.push_back(deep);
    texts.push_back(u"{\"meta\": {\"name\": \"\\ud800\"}}"); // a lone surrogate is still text
    // The length is given so that the zero character and what follows it belong to the string: 18
    // characters of JSON, the zero and 7 more make 26.
    texts.push_back(std::u16string(u"{\"s\": {\"rule\": 1}}\0garbage", 26));
    texts.push_back(u"{\"s\": {\"rule\": 99999999999999999999999}}");
    for (const std::u16string& text : texts) {
        auto filter = store.CreateFilter();
        // The answer is not checked because the list mixes broken texts with readable ones.
        filter->FromJSON(text); // must return, whatever it answers
        EXPECT_FALSE(filter->IsSaved());
    }
    auto filter = store.CreateFilter();
    // The texts above may have logged lines as well, and the next checks count exactly one.
    log.clear();
    // The second argument names the setting the text came from, so that the log line tells which
    // saved filter could not be read.
    EXPECT_FALSE(filter->FromJSON(std::u16string(600, u'['), "Filter_DEEP"));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(Narrow(log[0]).find("Filter_DEEP"), std::string::npos) << Narrow(log[0]);
    log.clear();
    // Shift type 99 is not in the schedule. The text is still accepted, because a filter must stay
    // readable after an item it lists was deleted.
    EXPECT_TRUE(filter->FromJSON(u"{\"s\": {\"id\": [1, 99], \"rule\": 4}}", "Filter_GONE"));
    EXPECT_EQ(log.size(), 1u) << "the deleted shift type is skipped and logged";
}

TEST_F(FilterTest, CopyResetAndRefreshFollowTheData)
{
    auto filter = store.CreateFilter();
    filter->SetShiftRule(4);
    // Early is listed twice so that the refresh below has a repeat to remove besides the deleted
    // Night.
    filter->SetShiftTypes({ShiftType(1), ShiftType(5), ShiftType(1)});
    filter->SetWorkplaceRule(3);
    filter->SetWorkplaces({Workplace(7)});
    filter->SetName(u"Mine");
    // An id of -1 with an empty key marks the filter as unsaved. The refresh then has no setting
    // to read again and works on the filter's own lists and name.
    filter->SetSavedAs(-1, "");

    auto copy = store.CreateFilter();
    copy->CopyFrom(*filter);
    EXPECT_TRUE(copy->Equals(*filter, false));

    // The night shift type goes; an unsaved filter drops it and its repeat.
    qmt_data::ITransactionLog* applied =
        env.data.Apply(u"{\"shift_type\": {\"d\": [{\"id\": 5}]}}", false, nullptr, nullptr);
    ASSERT_NE(applied, nullptr);
    applied->Release();
    // Nothing announces the change in this fixture, so the filter has to be told by hand before
    // its list is looked at.
    filter->Refresh();
    // Of 1, 5, 1 the 5 goes with the deleted shift type and the second 1 as a repeat, which leaves
    // one entry.
    ASSERT_EQ(filter->GetShiftTypes().size(), 1u);
    EXPECT_EQ(filter->GetShiftTypes()[0]->GetID(), 1);
    EXPECT_EQ(filter->GetName(), u"Mine") << "an unsaved filter keeps its name";
    EXPECT_EQ(filter->GetShiftRule(), 4);

    // Set so that the reset has an overtime rule to clear too. The lists are checked one by one
    // afterwards, because under rules of 0 a list left behind would not count as a restriction.
    filter->SetOvertimeRule(1);
    filter->Reset();
    EXPECT_FALSE(filter->HasRestrictions());
    EXPECT_EQ(filter->GetOvertimeRule(), 0);
    EXPECT_TRUE(filter->GetShiftTypes().empty());
    EXPECT_TRUE(filter->GetWorkplaces().empty());
    EXPECT_EQ(filter->GetName(), u"");
}

TEST(SavedFilterKey, KeysAreNewEachTimeAndWellFormed)
{
    // A key is the prefix of 7 characters and 32 hexadecimal digits, 39 in all, in capitals and
    // without hyphens.
    const std::string a = CreateSavedFilterKey();
    const std::string b = CreateSavedFilterKey();
    EXPECT_NE(a, b);
    for (const std::string& key : {a, b}) {
        ASSERT_EQ(key.size(), 39u) << key;
        EXPECT_EQ(key.substr(0, 7), "Filter_");
        EXPECT_TRUE(std::all_of(key.begin() + 7, key.end(),
                                [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }))
            << key;
    }
}

TEST(SavedFilterKey, KeysComeFromTheProgramsUuidSource)
{
    {
        // While this object lives, keys are built from its UUIDs, which count up by one: 0ABC,
        // then 0ABD. The inner block ends it before the failing source takes its place.
        qmt_uuid::CFixedUuids fixed(0xABC);
        EXPECT_EQ(CreateSavedFilterKey(), "Filter_0000000000004000800000000000" "0ABC");
        EXPECT_EQ(CreateSavedFilterKey(), "Filter_0000000000004000800000000000" "0ABD");
    }
    // No UUID: still a well-formed key, so that the filter is saved and listed.
    qmt_uuid::CFailingUuids failing;
    EXPECT_EQ(CreateSavedFilterKey(), "Filter_" + std::string(32, '0'));
}
