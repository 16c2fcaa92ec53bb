/*
 * Checks how employees and their child items are found, filtered, sorted and named. The
 * EmployeeLists tests work on the shared toolkit data and its settings, and compare results as
 * lists of ids. The EveryKind tests load a document of their own, in which each kind of child item
 * hangs on an early and a later owner, so that a search which stops at the first owner fails. Most
 * tests are tables of cases run in a loop, and those that change the user, the settings or the
 * data set up what each row needs before judging it.
 */
#include "EmployeeLists.h"

#include "Clock.h"
#include "ToolkitTestData.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace qmt_toolkit;
using toolkit_test::CToolkitFixture;

namespace {

// The helpers build on each other: All collects the employees, Names turns them into pairs of
// employee and display text, and Ids reduces such a list to the ids so that an order can be
// compared in one line.
class EmployeeLists : public CToolkitFixture
{
protected:
    // The list starts in id order, which for this data is also the order of the default display
    // texts. A sort test therefore has to shuffle the names first or expect another order, or it
    // would pass without any sorting.
    EmployeeList All()
    {
        EmployeeList list;
        for (std::int32_t id = 1; id <= 5; ++id)
            list.push_back(Employee(id));
        return list;
    }
    // The default template is also the fallback, so a template that does not parse still gives
    // names here.
    EmployeeNameList Names(const char16_t* templateText = kDefaultEmployeeTemplate)
    {
        EmployeeNameList names;
        FormatEmployeeNames(names, All(), templateText, kDefaultEmployeeTemplate);
        return names;
    }
    static std::vector<std::int32_t> Ids(const EmployeeNameList& names)
    {
        std::vector<std::int32_t> ids;
        for (const EmployeeName& name : names)
            ids.push_back(name.first->GetID());
        return ids;
    }
};

// Each find is checked through the item's owner and not only for being non-null, which shows that
// the item came from the right employee or group. The misses cover an id that nobody has, an id of
// another kind, null data and data without any items.
TEST_F(EmployeeLists, LookUpsFindChildItemsOfAnyOwnerAndNullOtherwise)
{
    // Membership 104 belongs to the fifth employee: the earlier ones are asked first.
    ASSERT_NE(FindMembershipByID(&data, 104), nullptr);
    EXPECT_EQ(FindMembershipByID(&data, 104)->GetEmployee()->GetID(), 5);
    EXPECT_EQ(FindEmploymentPeriodByID(&data, 53)->GetEmployee()->GetID(), 4);
    EXPECT_EQ(FindSpecialPeriodByID(&data, 201)->GetGroup()->GetID(), 4);
    EXPECT_EQ(FindLeaveBanByID(&data, 301)->GetGroup()->GetID(), 3);

    EXPECT_EQ(FindMembershipByID(&data, 999), nullptr);
    EXPECT_EQ(FindLeaveBanByID(&data, 200), nullptr); // a special period's id is no leave ban
    EXPECT_EQ(FindMembershipByID(nullptr, 100), nullptr);
    qmt_data::CData empty;
    EXPECT_EQ(FindSpecialPeriodByID(&empty, 200), nullptr);
}

// Every kind with a look-up: a decoy on the first owner and the item looked
// for on a later one. Item ids are unique across kinds: kind k holds
// 10k (first owner) and 10k+1 (later owner).
//   employees 1, 2, 3; groups 1 (root) and 2; shift cycles 1, 2, 3, 4
//   shift types 1 (category 0), 2 (category 3), 3 (category 5)
//   cycle 2: types 1, 2, 3; cycle 3: no elements; cycle 4: type 1 and an
//   element without a shift type
//   leave types 1, 3 and 4 (hidden) entitled, 2 not
const char16_t* kEveryKind = uR"({
  "workplace": {"cu": [{"id": 1, "name": "Ward"}]},
  "working_time_model": {"cu": [{"id": 1, "name": "Full time"}]},
  "leave_type": {"cu": [
    {"id": 1, "name": "Vacation", "entitled": true},
    {"id": 2, "name": "Sick"},
    {"id": 3, "name": "Time off", "entitled": true},
    {"id": 4, "name": "Old leave", "entitled": true, "hidden": true}
  ]},
  "shift_type": {"cu": [
    {"id": 1, "name": "Day", "short_name": "D", "category": 0},
    {"id": 2, "name": "Late", "short_name": "L", "category": 3},
    {"id": 3, "name": "Night", "short_name": "N", "category": 5}
  ]},
  "shift_cycle": {"cu": [
    {"id": 1, "name": "One", "length": 1, "unit": 0},
    {"id": 2, "name": "Three", "length": 3, "unit": 0},
    {"id": 3, "name": "Empty", "length": 0, "unit": 0},
    {"id": 4, "name": "Open", "length": 2, "unit": 0}
  ]},
  "shift_cycle_element": {"cu": [
    {"id": 120, "shift_cycle_id": 1, "position": 0, "shift_type_id": 1},
    {"id": 121, "shift_cycle_id": 2, "position": 0, "shift_type_id": 1},
    {"id": 122, "shift_cycle_id": 2, "position": 1, "shift_type_id": 2},
    {"id": 123, "shift_cycle_id": 2, "position": 2, "shift_type_id": 3},
    {"id": 124, "shift_cycle_id": 4, "position": 0, "shift_type_id": 1},
    {"id": 125, "shift_cycle_id": 4, "position": 1, "shift_type_id": null}
  ]},
  "group": {"cu": [{"id": 1, "name": "Root"}, {"id": 2, "name": "Ward", "parent_group_id": 1}]},
  "shift_requirement": {"cu": [
    {"id": 130, "group_id": 1, "shift_type_id": 1, "weekday": 0, "minimum": 1, "maximum": 2},
    {"id": 131, "group_id": 2, "shift_type_id": 1, "weekday": 0, "minimum": 1, "maximum": 2}
  ]},
  "special_shift_requirement": {"cu": [
    {"id": 140, "group_id": 1, "shift_type_id": 1, "date": "2024-04-08", "minimum": 1, "maximum": 1},
    {"id": 141, "group_id": 2, "shift_type_id": 1, "date": "2024-04-08", "minimum": 2, "maximum": 2}
  ]},
  "employee": {"cu": [{"id": 1, "lastname": "Ash"}, {"id": 2, "lastname": "Birch"}, {"id": 3, "lastname": "Cedar"}]},
  "fixed_shift": {"cu": [
    {"id": 10, "employee_id": 1, "shift_type_id": 1, "date": "2024-01-01", "plan_type": 0},
    {"id": 11, "employee_id": 3, "shift_type_id": 1, "date": "2024-01-01", "plan_type": 0}
  ]},
  "modified_shift": {"cu": [
    {"id": 20, "employee_id": 1, "shift_type_id": 1, "date": "2024-01-02", "part_count": 1,
     "start_at_0": "08:00", "end_at_0": "12:00", "actual_hours": 4, "plan_type": 0},
    {"id": 21, "employee_id": 3, "shift_type_id": 1, "date": "2024-01-02", "part_count": 1,
     "start_at_0": "08:00", "end_at_0": "12:00", "actual_hours": 4, "plan_type": 0}
  ]},
  "custom_shift": {"cu": [
    {"id": 30, "employee_id": 1, "date": "2024-01-03", "name": "Fair", "short_name": "F", "part_count": 1,
     "start_at_0": "09:00", "end_at_0": "17:00", "actual_hours": 8, "plan_type": 0},
    {"id": 31, "employee_id": 3, "date": "2024-01-03", "name": "Fair", "short_name": "F", "part_count": 1,
     "start_at_0": "09:00", "end_at_0": "17:00", "actual_hours": 8, "plan_type": 0}
  ]},
  "absence": {"cu": [
    {"id": 40, "employee_id": 1, "leave_type_id": 1, "date": "2024-01-04", "time_of_day": 0, "plan_type": 0},
    {"id": 41, "employee_id": 3, "leave_type_id": 1, "date": "2024-01-04", "time_of_day": 0, "plan_type": 0}
  ]},
  "note": {"cu": [
    {"id": 50, "employee_id": 1, "date": "2024-01-05", "text": "First"},
    {"id": 51, "employee_id": 3, "date": "2024-01-05", "text": "Later"}
  ]},
  "leave_entitlement": {"cu": [
    {"id": 60, "employee_id": 1, "leave_type_id": 1, "year": 2024, "entitlement": 25},
    {"id": 61, "employee_id": 3, "leave_type_id": 1, "year": 2024, "entitlement": 28}
  ]},
  "booking": {"cu": [
    {"id": 70, "employee_id": 1, "date": "2024-01-06", "value": 1, "account": 1},
    {"id": 71, "employee_id": 3, "date": "2024-01-06", "value": 2, "account": 1}
  ]},
  "individual_working_time": {"cu": [
    {"id": 80, "employee_id": 1, "date": null, "working_time_model_id": 1},
    {"id": 81, "employee_id": 3, "date": null, "working_time_model_id": 1}
  ]},
  "shift_type_restriction": {"cu": [
    {"id": 90, "employee_id": 1, "shift_type_id": 2, "weekday": 0, "restriction": 1},
    {"id": 91, "employee_id": 3, "shift_type_id": 2, "weekday": 0, "restriction": 1}
  ]},
  "shift_cycle_assignment": {"cu": [
    {"id": 100, "employee_id": 1, "shift_cycle_id": 1, "start": "2024-02-01", "end": "2024-02-29", "start_offset": 0},
    {"id": 101, "employee_id": 3, "shift_cycle_id": 1, "start": "2024-02-01", "end": "2024-02-29", "start_offset": 0},
    {"id": 102, "employee_id": 3, "shift_cycle_id": 1, "start": "2024-03-01", "end": "2024-03-31", "start_offset": 0}
  ]},
  "shift_cycle_exception": {"cu": [
    {"id": 110, "shift_cycle_assignment_id": 100, "date": "2024-02-02", "plan_type": 0},
    {"id": 111, "shift_cycle_assignment_id": 102, "date": "2024-03-02", "plan_type": 0}
  ]},
  "user_specification": {"cu": [
    {"id": 1, "collaborator_id": 21, "rights": "restricted", "categories": "0010100000"},
    {"id": 2, "collaborator_id": 22, "rights": "restricted", "categories": "001"},
    {"id": 3, "collaborator_id": 23, "rights": "restricted", "categories": "00001"},
    {"id": 4, "collaborator_id": 24, "rights": "restricted", "categories": "0"},
    {"id": 5, "collaborator_id": 25, "rights": "read-only", "categories": "0010100000"}
  ]}
})";

// A look-up seen through the items' common interface, for a table of them.
template <auto find> qmt_data::IItem* AsItem(qmt_data::IData* data, std::int32_t id)
{
    // The look-ups return pointers to different interfaces, so their function types differ and
    // cannot share an array. Each instance of this template has the same signature and converts
    // the result to the common base.
    return find(data, id);
}

// Every test gets a fresh fixture and so a fresh load of the document; a user set or an update
// applied in one test is not seen by the next.
class EveryKind : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps GoogleTest from running the test body, so the tests can count
    // on loaded data.
    void SetUp() override { ASSERT_TRUE(data.Load(kEveryKind, false, nullptr, nullptr)); }
    qmt_data::IShiftCycle* Cycle(std::int32_t id) { return data.GetShiftCycles()->GetByID(id); }

    qmt_data::CData data;
};

// Each row is tried on the later owner, on the first owner, with an id nobody has, with the ids of
// the other kinds, on empty data and on null data. A new kind needs its row here and two items in
// the document, numbered by the same scheme, because the test derives the first owner's id as id -
// 1.
TEST_F(EveryKind, EachLookUpFindsItsKindOnALaterOwnerOnly)
{
    using Find = qmt_data::IItem* (*)(qmt_data::IData*, std::int32_t);
    const struct
    {
        const char* kind;
        Find find;
        std::int32_t id; // on a later owner; id - 1 on the first
    } cases[] = {
        {"fixed shift", AsItem<FindFixedShiftByID>, 11},
        {"modified shift", AsItem<FindModifiedShiftByID>, 21},
        {"custom shift", AsItem<FindCustomShiftByID>, 31},
        {"absence", AsItem<FindAbsenceByID>, 41},
        {"note", AsItem<FindNoteByID>, 51},
        {"leave entitlement", AsItem<FindLeaveEntitlementByID>, 61},
        {"booking", AsItem<FindBookingByID>, 71},
        {"individual working time", AsItem<FindIndividualWorkingTimeByID>, 81},
        {"shift-type restriction", AsItem<FindShiftTypeRestrictionByID>, 91},
        {"shift-cycle assignment", AsItem<FindShiftCycleAssignmentByID>, 101},
        {"shift-cycle exception", AsItem<FindShiftCycleExceptionByID>, 111},
        {"shift-cycle element", AsItem<FindShiftCycleElementByID>, 121},
        {"shift requirement", AsItem<FindShiftRequirementByID>, 131},
        {"special shift requirement", AsItem<FindSpecialShiftRequirementByID>, 141},
    };
    // Never loaded, so it has no employees, groups or shift cycles to search.
    qmt_data::CData empty;
    for (const auto& c : cases) {
        // Adds the kind's name to every failure in this pass, since the checks below do not name
        // the look-up themselves.
        SCOPED_TRACE(c.kind);
        qmt_data::IItem* later = c.find(&data, c.id);
        // The next line uses the pointer, so a miss has to end the test here.
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(later->GetID(), c.id);
        qmt_data::IItem* first = c.find(&data, c.id - 1);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetID(), c.id - 1);

        EXPECT_EQ(c.find(&data, 999), nullptr);
        // With 14 kinds this makes 182 checks that a look-up does not answer for an item of
        // another kind. They mean something only while ids are unique across kinds: a shared id
        // would be found rightly and reported as a failure.
        for (const auto& other : cases) { // every other kind's ids
            // Both references point into the same array, so comparing addresses is enough to leave
            // out the row itself.
            if (&other != &c) {
                EXPECT_EQ(c.find(&data, other.id), nullptr) << "id " << other.id;
            }
        }
        EXPECT_EQ(c.find(&empty, c.id), nullptr);
        EXPECT_EQ(c.find(nullptr, c.id), nullptr);
    }
    // The exception is found below the second assignment of its employee.
    EXPECT_EQ(FindShiftCycleExceptionByID(&data, 111)->GetShiftCycleAssignment()->GetID(), 102);
}

// A restricted user may use a cycle only when the user holds the category of each shift type in
// it, category 0 excepted. The categories text has one character per category, counted from 1:
// "0010100000" has a 1 in third and fifth place and so grants 3 and 5, which is what cycle 2 asks
// for, while "001" grants 3 and stops short of 5.
TEST_F(EveryKind, ShiftCyclePermissionByRightsAndCategories)
{
    // Cycle 2 needs categories 3 and 5; cycles 3 and 4 need none.
    const struct
    {
        std::int32_t collaborator; // 0: the built-in user with `rights`
        std::int32_t rights;
        std::int32_t cycle; // 0: null
        bool allowed;
    } cases[] = {
        {21, qmt_data::RightsRestricted, 2, true},  // holds 3 and 5
        {22, qmt_data::RightsRestricted, 2, false}, // holds 3 only
        {23, qmt_data::RightsRestricted, 2, false}, // holds 5 only
        {24, qmt_data::RightsRestricted, 2, false}, // holds none
        {24, qmt_data::RightsRestricted, 1, true},  // category 0 never restricts
        {24, qmt_data::RightsRestricted, 3, true},  // no elements
        {24, qmt_data::RightsRestricted, 4, true},  // an element without a shift type
        {21, qmt_data::RightsRestricted, 0, false},
        {25, qmt_data::RightsReadOnly, 2, false}, // read-only, whatever the categories
        {25, qmt_data::RightsReadOnly, 1, false},
        {0, qmt_data::RightsFull, 2, true},
        {0, qmt_data::RightsFull, 0, false},
    };
    for (const auto& c : cases) {
        // Collaborator 99 has no user specification in the document, so the rows with collaborator
        // 0 rest on the rights passed here alone.
        data.SetCurrentUser(c.collaborator != 0 ? c.collaborator : 99, false, c.rights);
        ASSERT_NE(data.GetCurrentUser(), nullptr);
        // Confirms that the intended rights are in force before the permission is judged;
        // otherwise a row expecting false could pass for the wrong reason.
        ASSERT_EQ(data.GetCurrentUser()->GetRights(), c.rights);
        EXPECT_EQ(CurrentUserMayUseShiftCycle(&data, c.cycle != 0 ? Cycle(c.cycle) : nullptr), c.allowed)
            << "collaborator " << c.collaborator << ", cycle " << c.cycle;
    }
    // Null data is refused even with a real cycle, just as a null cycle is refused above even for
    // a user with full rights.
    EXPECT_FALSE(CurrentUserMayUseShiftCycle(nullptr, Cycle(1)));
}

// The answer is the size of the whole vector, not the number of types added: one entry before the
// call plus leave types 1, 3 and 4 makes 4. Type 2 is not entitled and stays out.
TEST_F(EveryKind, EntitledLeaveTypesAreAppendedInCollectionOrder)
{
    // The null entry stands for what a caller may have collected before; it has to be in first
    // place afterwards.
    std::vector<qmt_data::ILeaveType*> types(1, nullptr); // appended to, not replaced
    EXPECT_EQ(GetEntitledLeaveTypes(&data, types), 4u);
    ASSERT_EQ(types.size(), 4u);
    EXPECT_EQ(types[0], nullptr);
    EXPECT_EQ(types[1]->GetID(), 1);
    EXPECT_EQ(types[2]->GetID(), 3);
    EXPECT_EQ(types[3]->GetID(), 4); // hidden, and still tracked

    qmt_data::CData empty;
    // Nothing is added from empty or null data, so the size stays at 4 and the earlier entries are
    // kept.
    EXPECT_EQ(GetEntitledLeaveTypes(&empty, types), 4u);
    EXPECT_EQ(GetEntitledLeaveTypes(nullptr, types), 4u);
}

// The average daily hours of the model an employee works under in a year;
// none without a model, under a model without hours, or outside the years 1
// to 9999.
TEST(AverageDailyHours, OfTheYearsModelOrNone)
{
    // Employee 1 has a model of 7.5 hours, employee 2 one of 0 hours, employee 3 no model at all
    // and employee 4 one of 0.000001 hours. The assignments have a null date and so hold from the
    // first year on, which is why year 1 gives the same hours as 2024.
    qmt_data::CData data;
    ASSERT_TRUE(data.Load(uR"({
      "working_time_model": {"cu": [
        {"id": 1, "name": "Full", "basic_type": 1, "daily_hours": 7.5, "workdays": "11111000"},
        {"id": 2, "name": "None", "basic_type": 1, "daily_hours": 0, "workdays": "11111000"},
        {"id": 3, "name": "Least", "basic_type": 1, "daily_hours": 0.000001, "workdays": "11111000"}]},
      "employee": {"cu": [{"id": 1, "lastname": "Ash"}, {"id": 2, "lastname": "Birch"}, {"id": 3, "lastname": "Cedar"},
                          {"id": 4, "lastname": "Dale"}]},
      "individual_working_time": {"cu": [
        {"id": 80, "employee_id": 1, "date": null, "working_time_model_id": 1},
        {"id": 81, "employee_id": 2, "date": null, "working_time_model_id": 2},
        {"id": 82, "employee_id": 4, "date": null, "working_time_model_id": 3}]}
    })", false, nullptr, nullptr));
    struct Case
    {
        std::int32_t employee; // 0: none
        std::int32_t year;
        std::optional<double> expected;
    };
    // The years 0 and 10000 lie just outside the accepted range, 1 and 9999 on its edges. Zero
    // hours count as no hours, while the smallest positive value in the table still counts.
    const Case cases[] = {
        {1, 2024, 7.5}, {1, 1, 7.5}, {1, 9999, 7.5},         {1, 0, std::nullopt}, {1, 10000, std::nullopt},
        {2, 2024, std::nullopt}, {3, 2024, std::nullopt}, {0, 2024, std::nullopt},
        {4, 2024, 0.000001}, // the least hours that count as hours
    };
    for (const Case& c : cases) {
        // Employee 0 becomes a null pointer, for which the function has to answer nothing instead
        // of using it.
        qmt_data::IEmployee* employee = c.employee != 0 ? data.GetEmployees()->GetByID(c.employee) : nullptr;
        // The comparison is exact, with no tolerance: the model's hours have to come back
        // unchanged.
        EXPECT_EQ(AverageDailyHoursOfYear(employee, c.year), c.expected) << c.employee << " in " << c.year;
    }
}

// An employee stays while an employment period reaches the date in question. Employee 2 is thus
// still listed on 31 January and gone on 1 February, and employee 5, without a period, goes
// whenever the filter applies. With useSettings the settings decide whether to filter and by which
// date, and the argument is ignored.
TEST_F(EmployeeLists, RetiredEmployeesAreDroppedByDateOrBySettings)
{
    // 2 ended on 31 January, 5 has no employment period.
    struct Case
    {
        bool useSettings;
        const char16_t* hide; // null: key missing
        const char16_t* date; // null: key missing
        std::uint32_t argument;
        std::vector<std::int32_t> left;
    } cases[] = {
        {false, nullptr, nullptr, toolkit_test::kJan31, {1, 2, 3, 4}}, // last day of the period: stays
        {false, nullptr, nullptr, toolkit_test::kFeb1, {1, 3, 4}},
        {false, u"0", nullptr, toolkit_test::kFeb1, {1, 3, 4}}, // without settings the filter always applies
        {true, nullptr, nullptr, toolkit_test::kFeb1, {1, 2, 3, 4, 5}}, // setting off: unchanged
        {true, u"1", u"2460341", toolkit_test::kJun1, {1, 2, 3, 4}},    // the setting's date wins
        {true, u"1", nullptr, toolkit_test::kJan1, {1, 3, 4}},          // no date: today, 1 February
    };
    // Fixes today's date, which the last row depends on: by its argument, 1 January, employee 2
    // would stay, and only 1 February as today removes that employee.
    const qmt_clock::CFixedClock today(2024, 2, 1);
    for (const Case& c : cases) {
        // Without this the keys set by one row would still be there in the next, and the rows that
        // expect a missing key would test something else.
        settings.DeleteAll();
        if (c.hide)
            settings.SetString("HideRetiredEmployees", c.hide);
        if (c.date)
            settings.SetString("HideRetiredEmployeesDate", c.date);
        // The filter removes entries from the list it is given, so each row starts with a new one.
        EmployeeList list;
        for (std::int32_t id = 1; id <= 5; ++id)
            list.push_back(Employee(id));
        // The function answers how many employees are left, not how many it removed.
        EXPECT_EQ(RemoveRetiredEmployees(list, c.useSettings, c.argument), c.left.size());
        std::vector<std::int32_t> ids;
        for (auto* e : list)
            ids.push_back(e->GetID());
        EXPECT_EQ(ids, c.left) << "case " << (&c - cases);
    }
}

// Each row is run twice, through SortEmployeeNames and through std::sort with CompareEmployees, so
// the two cannot drift apart unnoticed. Where the criterion gives equal values, as for the two
// nurses, the display text decides: Adams comes before Cole.
TEST_F(EmployeeLists, ComparatorCriteria)
{
    // Display texts: Adams, Xavier / Brown, Bea / Cole, Carl / Dunn / Evans, Eve.
    struct Case
    {
        std::int32_t criterion;
        bool ascending;
        std::vector<std::int32_t> order;
    } cases[] = {
        {SortByDisplayText, true, {1, 2, 3, 4, 5}},
        {7, true, {1, 2, 3, 4, 5}},                         // unknown criteria sort by display text
        {SortByPersonnelNumber, true, {4, 1, 2, 5, 3}},     // x7 reads 0; 9, 10, 11, 100
        {SortByPersonnelNumberText, true, {2, 3, 5, 1, 4}}, // "10" "100" "11" "9" "x7"
        {SortByFunction, true, {4, 2, 1, 3, 5}},  // "" Doctor nurse nurse porter; equal functions by text
        {SortByFunction, false, {5, 3, 1, 2, 4}}, // descending reverses the tie-breaks too
        {SortByPosition, true, {2, 3, 1, 5, 4}},
        {SortById, false, {5, 4, 3, 2, 1}},
        {SortNone, true, {3, 1, 5, 2, 4}}, // keeps the list's order
        {-2, true, {1, 2, 3, 4, 5}},       // only -1 keeps it; -2 sorts by display text
    };
    for (const Case& c : cases) {
        EmployeeNameList names = Names();
        // The swaps bring the names into the order 3 1 5 2 4, which none of the sorting rows
        // expects. A sort that did nothing would therefore fail every row except SortNone.
        std::swap(names[0], names[2]); // 3 2 1 4 5
        std::swap(names[1], names[2]); // 3 1 2 4 5
        std::swap(names[2], names[4]); // 3 1 5 4 2
        std::swap(names[3], names[4]); // 3 1 5 2 4
        SortEmployeeNames(names, c.criterion, c.ascending, u"en-US");
        EXPECT_EQ(Ids(names), c.order) << "criterion " << c.criterion << (c.ascending ? " asc" : " desc");
        // Leaving a list alone cannot be expressed as a comparison of two entries, so this
        // criterion has no counterpart for std::sort.
        if (c.criterion == SortNone)
            continue;
        // The comparison the sort stands for gives the same order.
        EmployeeNameList compared = Names();
        const CEmployeeComparer comparer{c.criterion, u"en-US", c.ascending};
        // std::sort needs a strict order, in which an entry never comes before itself;
        // CompareEmployees has to keep to that for each criterion and for both directions.
        std::sort(compared.begin(), compared.end(), [&](const EmployeeName& l, const EmployeeName& r) {
            return CompareEmployees(comparer, l, r);
        });
        EXPECT_EQ(Ids(compared), c.order) << "compare, criterion " << c.criterion;
    }
}

// The three spellings differ only in case and count as equal, which leaves the order to the id.
// Descending turns this tie-break round as well and gives 3, 2, 1. Neither an unknown locale name
// nor a null one keeps the sort from working.
TEST_F(EmployeeLists, EqualTextsFallBackToTheIdAndInvalidLocalesStillSort)
{
    EmployeeNameList names = {{Employee(3), u"same"}, {Employee(1), u"SAME"}, {Employee(2), u"Same"}};
    SortEmployeeNames(names, SortByDisplayText, true, u"no-such-locale-@@");
    EXPECT_EQ(Ids(names), (std::vector<std::int32_t>{1, 2, 3}));
    SortEmployeeNames(names, SortByDisplayText, false, nullptr);
    EXPECT_EQ(Ids(names), (std::vector<std::int32_t>{3, 2, 1}));
    // By id, where the texts would give the other order.
    EmployeeNameList byId = {{Employee(2), u"Adams"}, {Employee(1), u"Brown"}};
    SortEmployeeNames(byId, SortById, true, nullptr);
    EXPECT_EQ(Ids(byId), (std::vector<std::int32_t>{1, 2}));
}

// SortEmployees takes the locale from the settings even when its flag says that criterion and
// direction come from the arguments. The name with the umlaut sorts as a variant of A in German
// and so before Zebra, but as a letter of its own after Z in Swedish.
TEST_F(EmployeeLists, SortComparesInTheConfiguredLocale)
{
    EmployeeNameList names = {{Employee(1), u"\u00c4rger"}, {Employee(2), u"Zebra"}};
    settings.SetString("LocaleName", u"de-DE");
    SortEmployees(names, false, SortByDisplayText, true);
    EXPECT_EQ(Ids(names), (std::vector<std::int32_t>{1, 2}));
    settings.SetString("LocaleName", u"sv-SE"); // Swedish: the umlaut after z
    // Sorts the same list again, now in the order 1, 2, so the expected 2, 1 can only come from
    // the changed locale.
    SortEmployees(names, false, SortByDisplayText, true);
    EXPECT_EQ(Ids(names), (std::vector<std::int32_t>{2, 1}));
}

TEST_F(EmployeeLists, SortReadsCriterionAndDirectionFromSettings)
{
    // By position, descending: an order that neither the display texts nor
    // the ids give.
    settings.SetString("SortEmployeesCriteria", u"3");
    settings.SetString("SortEmployeesAsc", u"0");
    EmployeeNameList names = Names();
    // The arguments ask for display text ascending, which would give 1, 2, 3, 4, 5. The result is
    // the exact reverse of the ascending order by position, so both criterion and direction came
    // from the settings.
    SortEmployees(names, true, SortByDisplayText, true);
    EXPECT_EQ(Ids(names), (std::vector<std::int32_t>{4, 5, 1, 3, 2}));
    // The two keys are still set, so this call also shows that they are left unread without the
    // flag.
    SortEmployees(names, false, SortByPosition, true); // arguments without the flag
    EXPECT_EQ(Ids(names), (std::vector<std::int32_t>{2, 3, 1, 5, 4}));
}

// Goes from plain templates to failing ones. A parameter that is known but has no value gives an
// empty text, while an unknown one makes the function fall back to the name in its usual form. A
// template that cannot be parsed is replaced by the fallback template, and when that fails too the
// exception reaches the caller.
TEST_F(EmployeeLists, DisplayNamesByTemplate)
{
    EXPECT_EQ(FormatEmployeeName(Employee(1), kDefaultEmployeeTemplate, kDefaultEmployeeTemplate),
              u"Adams, Xavier");
    // This employee has no first name, and the comma goes with it: the result is "Dunn", not
    // "Dunn, ".
    EXPECT_EQ(FormatEmployeeName(Employee(4), kDefaultEmployeeTemplate, kDefaultEmployeeTemplate), u"Dunn");
    EXPECT_EQ(FormatEmployeeName(Employee(3), u"%{pernr} %{function} #%{id}", kDefaultEmployeeTemplate),
              u"100 nurse #3");
    // The text ends in a slash because custom1 is empty for this employee; custom0 gives "night"
    // and custom7 gives "key".
    EXPECT_EQ(FormatEmployeeName(Employee(3),
                                 u"%{salutation} %{alias} <%{email}> %{custom0}/%{custom7}/%{custom1}",
                                 kDefaultEmployeeTemplate),
              u"Mr CC <carl@example.org> night/key/");
    // A parameter the table does not hold: "last, first" for that employee only.
    EXPECT_EQ(FormatEmployeeName(Employee(2), u"%{nickname}", kDefaultEmployeeTemplate), u"Brown, Bea");
    EXPECT_EQ(FormatEmployeeName(Employee(4), u"%{nickname}", kDefaultEmployeeTemplate), u"Dunn");
    // A template that does not parse gives way to the fallback.
    EXPECT_EQ(FormatEmployeeName(Employee(1), u"${broken", u"%{lastname}"), u"Adams");
    EXPECT_THROW(FormatEmployeeName(Employee(1), u"${broken", u"${also broken"),
                 stk::CStringFormatterException);

    stk::CStringFormatter formatter;
    formatter.SetFormat(u"%{lastname}", u"");
    // A null employee gives an empty text, although the formatter holds a valid format.
    EXPECT_EQ(FormatEmployee(formatter, nullptr), u"");
}

TEST_F(EmployeeLists, AccessLevelParameter)
{
    // The module sets each employee's level for the current user after every
    // document: full rights give read-and-write, read-only rights read-only.
    stk::CStringFormatter formatter;
    formatter.SetFormat(u"%{lastname} %{ac}", u"");
    const struct
    {
        std::int32_t rights;
        const char16_t* expected;
    } cases[] = {{qmt_data::RightsFull, u"Adams RW"}, {qmt_data::RightsReadOnly, u"Adams R"}};
    for (const auto& c : cases) {
        data.SetCurrentUser(9, false, c.rights);
        // The document changes nothing; applying it is what makes the module work out the access
        // levels again for the user set above. Without it the formatter would show the level from
        // before.
        qmt_data::ITransactionLog* log =
            data.Apply(u"{\"workplace\": {\"cu\": []}}", false, nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        // The caller owns the returned log and has to release it, also when it is of no further
        // interest.
        log->Release();
        EXPECT_EQ(FormatEmployee(formatter, Employee(1)), c.expected);
    }
}

} // namespace

namespace {

// Turns UTF-16 text into a std::string that a failure message can print. Each unit is narrowed to
// one char, so it suits ASCII only; null gives an empty text.
std::string AsciiText(const char16_t* text)
{
    std::string out;
    for (; text != nullptr && *text; ++text)
        out.push_back(char(*text));
    return out;
}

// Look-ups after updates that move, change and delete children.
TEST_F(EveryKind, LookUpsFollowUpdatesThatMoveAndDeleteItems)
{
    // ASSERT_NE needs a function that returns void, and on failure it leaves only this lambda. The
    // test itself would go on, which is one reason why the checks below test each pointer before
    // using it.
    const auto apply = [&](const char16_t* document) {
        qmt_data::ITransactionLog* log = data.Apply(document, false, nullptr, nullptr);
        ASSERT_NE(log, nullptr) << AsciiText(data.GetLastErrorMessage());
        log->Release();
    };
    // Absence 40 moves from the first employee to the third, note 50 is
    // deleted, requirement 130 moves from the root to group 2 and exception
    // 110 to the third employee's first assignment.
    apply(uR"({"absence": {"cu": [{"id": 40, "employee_id": 3, "leave_type_id": 1, "date": "2024-01-09",
                 "time_of_day": 0, "plan_type": 0}]},
               "note": {"d": [{"id": 50}]},
               "shift_requirement": {"cu": [{"id": 130, "group_id": 2, "shift_type_id": 1, "weekday": 1,
                 "minimum": 1, "maximum": 2}]},
               "shift_cycle_exception": {"cu": [{"id": 110, "shift_cycle_assignment_id": 101,
                 "date": "2024-02-03", "plan_type": 0}]}})");
    // The update names absence 40 by its id with another employee, and the look-up has to find it
    // there. The three moved items are checked through their new owner, the deleted note through
    // the null it now gives.
    ASSERT_NE(FindAbsenceByID(&data, 40), nullptr);
    EXPECT_EQ(FindAbsenceByID(&data, 40)->GetEmployee()->GetID(), 3);
    EXPECT_EQ(FindNoteByID(&data, 50), nullptr);
    ASSERT_NE(FindShiftRequirementByID(&data, 130), nullptr);
    EXPECT_EQ(FindShiftRequirementByID(&data, 130)->GetGroup()->GetID(), 2);
    ASSERT_NE(FindShiftCycleExceptionByID(&data, 110), nullptr);
    EXPECT_EQ(FindShiftCycleExceptionByID(&data, 110)->GetShiftCycleAssignment()->GetID(), 101);
    // The old owners no longer answer for them.
    EXPECT_EQ(data.GetEmployees()->GetByID(1)->GetAbsences()->GetByID(40), nullptr);
    // Asks the old group directly, past the look-up: an item left behind there would otherwise go
    // unnoticed, since the look-up answers with just one owner's item.
    EXPECT_EQ(data.GetGroups()->GetByID(1)->GetShiftRequirements()->GetByID(130), nullptr);
}

} // namespace
