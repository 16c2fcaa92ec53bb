// An update that fails leaves the item it failed on as it was: its fields,
// its key and its place in its collection, so that every search still finds
// what the update never named. What the document changed before the failing
// element stays applied, and the answers kept from before are dropped.
#include "EntityTestSupport.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::TestData;

namespace {

struct FailedUpdateFixture : TestData
{
    FailedUpdateFixture() { Load(test_support::ReadFixture("failed_update.json")); }
    IEmployee* Ash() { return Employee(1); }
    double PlannedOn(std::uint32_t date) { return Ash()->GetPlannedHours(date, date, 0, nullptr, nullptr); }
};

// What differs between two dumps: the lines that went, the lines that came,
// or the order; nothing when they are equal.
std::string ChangedLines(std::vector<std::string> before, std::vector<std::string> after)
{
    if (before == after)
        return {};
    std::string changed;
    std::vector<std::string> sortedBefore = before;
    std::vector<std::string> sortedAfter = after;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    std::vector<std::string> gone;
    std::vector<std::string> came;
    std::set_difference(sortedBefore.begin(), sortedBefore.end(), sortedAfter.begin(), sortedAfter.end(),
                        std::back_inserter(gone));
    std::set_difference(sortedAfter.begin(), sortedAfter.end(), sortedBefore.begin(), sortedBefore.end(),
                        std::back_inserter(came));
    for (const std::string& line : gone)
        changed += "was " + line + "\n";
    for (const std::string& line : came)
        changed += "now " + line + "\n";
    return changed.empty() ? "the same items in another order" : changed;
}

struct FailedUpdateCase
{
    const char* kind;
    // One element that moves an item to a new key, then is refused.
    const char16_t* update;
    // An answer about an item of the same collection that the update does
    // not name, and its value.
    std::function<double(FailedUpdateFixture&)> witness;
    double expected;
};

TEST(FailedUpdate, TheRefusedItemKeepsItsKeyAndPlaceInEveryOrderedCollection)
{
    const FailedUpdateCase cases[] = {
        {"absence", u"{\"absence\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"date\": \"2024-01-20\","
                    u" \"leave_type_id\": 99}]}}",
         [](FailedUpdateFixture& f) {
             return double(f.Ash()->GetAbsences()->GetCountInRange(Day(2024, 1, 10), Day(2024, 1, 10), 0));
         },
         1},
        {"fixed shift", u"{\"fixed_shift\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"date\": \"2024-01-20\","
                        u" \"shift_type_id\": 99}]}}",
         [](FailedUpdateFixture& f) { return f.PlannedOn(Day(2024, 1, 11)); }, 8},
        {"modified shift", u"{\"modified_shift\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"date\": "
                           u"\"2024-01-20\", \"actual_hours\": \"x\"}]}}",
         [](FailedUpdateFixture& f) { return f.PlannedOn(Day(2024, 1, 12)); }, 3},
        {"custom shift", u"{\"custom_shift\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"date\": \"2024-01-20\","
                         u" \"actual_hours\": \"x\"}]}}",
         [](FailedUpdateFixture& f) { return f.PlannedOn(Day(2024, 1, 17)); }, 3},
        {"custom shift, unknown workplace",
         u"{\"custom_shift\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"date\": \"2024-01-20\","
         u" \"workplace_id\": 99}]}}",
         [](FailedUpdateFixture& f) { return f.PlannedOn(Day(2024, 1, 17)); }, 3},
        {"booking", u"{\"booking\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"date\": \"2024-01-20\","
                    u" \"value\": \"x\"}]}}",
         [](FailedUpdateFixture& f) { return f.PlannedOn(Day(2024, 1, 18)); }, 3},
        {"overtime", u"{\"overtime\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"date\": \"2024-01-20\","
                     u" \"value\": \"x\"}]}}",
         [](FailedUpdateFixture& f) { return f.Ash()->GetOvertimeHours(Day(2024, 1, 10), Day(2024, 1, 10), 0); },
         3},
        {"leave entitlement", u"{\"leave_entitlement\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"year\": 2026,"
                              u" \"leave_type_id\": 99}]}}",
         [](FailedUpdateFixture& f) {
             ILeaveEntitlement* next = f.Ash()->GetLeaveEntitlements()->Find(f.data.GetLeaveTypes()->GetByID(1), 2025);
             return next != nullptr ? double(next->GetID()) : 0.0;
         },
         2},
        {"individual working time",
         u"{\"individual_working_time\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"date\": \"2024-12-01\","
         u" \"working_time_model_id\": 99}]}}",
         [](FailedUpdateFixture& f) {
             IWorkingTimeModel* model = f.Ash()->GetIndividualWorkingTimes()->GetWorkingTimeModelAt(Day(2024, 7, 1));
             return model != nullptr ? double(model->GetID()) : 0.0;
         },
         3},
        {"membership", u"{\"membership\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"start\": \"2024-09-01\","
                       u" \"end\": \"2024-09-30\", \"group_id\": 99}]}}",
         [](FailedUpdateFixture& f) { return double(f.Ash()->GetMemberships()->IsMemberOn(f.Group(2), Day(2024, 7, 1))); },
         1},
        {"shift-cycle assignment",
         u"{\"shift_cycle_assignment\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"end\": \"2024-12-31\","
         u" \"shift_cycle_id\": 99}]}}",
         [](FailedUpdateFixture& f) {
             return double(f.Ash()->GetShiftCycleAssignments()->GetCountInRange(Day(2024, 5, 1), Day(2024, 5, 1)));
         },
         1},
        {"shift-cycle element", u"{\"shift_cycle_element\": {\"cu\": [{\"id\": 1, \"shift_cycle_id\": 1,"
                                u" \"position\": 5, \"shift_type_id\": 99}]}}",
         [](FailedUpdateFixture& f) {
             IShiftCycleElement* second = f.data.GetShiftCycles()->GetByID(1)->GetElements()->GetAtPosition(1);
             return second != nullptr ? double(second->GetID()) : 0.0;
         },
         2},
        {"shift-type restriction",
         u"{\"shift_type_restriction\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"weekday\": 5,"
         u" \"shift_type_id\": 99}]}}",
         [](FailedUpdateFixture& f) {
             return double(f.Ash()->GetShiftTypeRestrictions()->Find(f.data.GetShiftTypes()->GetByID(1), 3));
         },
         2},
        {"shift requirement", u"{\"shift_requirement\": {\"cu\": [{\"id\": 1, \"group_id\": 2, \"weekday\": 5,"
                              u" \"shift_type_id\": 99}]}}",
         [](FailedUpdateFixture& f) {
             return double(f.Group(2)->GetShiftRequirementOn(Day(2024, 1, 11), f.data.GetShiftTypes()->GetByID(1),
                                                             nullptr));
         },
         5},
        {"special shift requirement",
         u"{\"special_shift_requirement\": {\"cu\": [{\"id\": 1, \"group_id\": 2, \"date\": \"2024-01-20\","
         u" \"shift_type_id\": 99}]}}",
         [](FailedUpdateFixture& f) {
             return double(f.Group(2)->GetShiftRequirementOn(Day(2024, 1, 10), f.data.GetShiftTypes()->GetByID(1),
                                                             nullptr));
         },
         6},
        {"shift type (top level)", u"{\"shift_type\": {\"cu\": [{\"id\": 1, \"name\": \"Night\","
                                   u" \"monday_actual_hours\": \"x\"}]}}",
         [](FailedUpdateFixture& f) {
             return double(std::u16string(f.data.GetShiftTypes()->GetByID(1)->GetName()) == u"Day");
         },
         1},
    };
    for (const FailedUpdateCase& c : cases) {
        SCOPED_TRACE(c.kind);
        FailedUpdateFixture fixture;
        ASSERT_EQ(c.witness(fixture), c.expected) << "the fixture";
        const std::vector<std::string> before = test_support::DumpItems(fixture.data);

        EXPECT_FALSE(fixture.Apply(c.update));
        EXPECT_EQ(ChangedLines(before, test_support::DumpItems(fixture.data)), "");
        EXPECT_EQ(c.witness(fixture), c.expected);
    }
}

// A document whose third element is refused: the first two stay applied (the
// client loads the whole schedule again after any failed update), the third
// item is untouched, and hours asked before the update are asked afresh.
TEST(FailedUpdate, ElementsBeforeTheRefusedOneStayAppliedAndKeptAnswersAreDropped)
{
    FailedUpdateFixture fixture;
    ASSERT_TRUE(fixture.Apply(u"{\"overtime\": {\"cu\": [{\"id\": 3, \"employee_id\": 1, \"date\": \"2024-01-25\","
                              u" \"value\": 5}]}}"));
    const std::uint32_t from = Day(2024, 1, 1);
    const std::uint32_t to = Day(2024, 1, 31);
    ASSERT_EQ(fixture.Ash()->GetOvertimeHours(from, to, 0), 9);

    EXPECT_FALSE(fixture.Apply(
        u"{\"overtime\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"date\": \"2024-01-06\", \"value\": 2},"
        u" {\"id\": 2, \"employee_id\": 1, \"date\": \"2024-01-11\", \"value\": 4},"
        u" {\"id\": 3, \"employee_id\": 1, \"date\": \"2024-01-02\", \"value\": \"x\"}]}}"));
    EXPECT_EQ(entity_test::Narrow(fixture.data.GetLastErrorMessage()), "Invalid number text for \"value\".");
    IOvertimes* overtimes = fixture.Ash()->GetOvertimes();
    EXPECT_EQ(overtimes->GetByID(1)->GetDate(), Day(2024, 1, 6));
    EXPECT_EQ(overtimes->GetByID(2)->GetDate(), Day(2024, 1, 11));
    EXPECT_EQ(overtimes->GetByID(3)->GetDate(), Day(2024, 1, 25));
    EXPECT_EQ(overtimes->GetByID(3)->GetValue(), 5);
    EXPECT_EQ(fixture.Ash()->GetOvertimeHours(from, to, 0), 11);
    EXPECT_EQ(fixture.Ash()->GetOvertimeHours(Day(2024, 1, 25), Day(2024, 1, 25), 0), 5);
}

// A restricted user's access list that names an unknown employee removes
// nobody and changes no level: every listed employee is found first.
TEST(FailedUpdate, AnAccessListNamingAnUnknownEmployeeChangesNothing)
{
    FailedUpdateFixture fixture;
    fixture.isAdmin = false;
    fixture.rights = RightsRestricted;
    ASSERT_TRUE(fixture.Apply(u"{\"employee\": {\"cu\": [{\"id\": 2}]}, \"restricted_access\": ["
                              u"{\"id\": 1, \"permissions\": \"read-only\"},"
                              u" {\"id\": 2, \"permissions\": \"read-only\"}]}"));
    const std::vector<std::string> before = test_support::DumpItems(fixture.data);

    EXPECT_FALSE(fixture.Apply(u"{\"restricted_access\": [{\"id\": 1, \"permissions\": \"read-and-write\"},"
                               u" {\"id\": 9, \"permissions\": \"read-only\"}]}"));
    EXPECT_EQ(entity_test::Narrow(fixture.data.GetLastErrorMessage()), "Unknown employee id in user state data: 9");
    EXPECT_EQ(ChangedLines(before, test_support::DumpItems(fixture.data)), "");
    EXPECT_EQ(fixture.data.GetEmployeeAccessLevel(fixture.Employee(1)), AccessReadOnly);
}

} // namespace
