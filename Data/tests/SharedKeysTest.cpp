// Which of two items with one key an answer takes, for every look-up by key
// of the module: the one loaded first, the last one, the one with the larger
// id or the larger value, each as its collection promises. Every case loads
// the two items in both orders, and the item loaded first has the larger id
// in one of them, so that neither the order nor the id alone passes for the
// rule.
#include "EntityTestSupport.h"

#include <Employee.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace qmt_data;
using entity_test::Day;
using entity_test::TestData;

namespace {

// Employee 1 (personnel number A1), groups 1 below 3, leave type, shift
// type, working-time models and a shift cycle 1 with an assignment of
// employee 1: what the items of the cases refer to.
const char16_t* kBase =
    u"\"group\": {\"cu\": [{\"id\": 3, \"name\": \"Company\"}, {\"id\": 1, \"name\": \"Care\", "
    u"\"parent_group_id\": 3}]},"
    u"\"employee\": {\"cu\": [{\"id\": 1, \"lastname\": \"Ash\", \"personnel_number\": \"A1\"}]},"
    u"\"leave_type\": {\"cu\": [{\"id\": 1, \"name\": \"Vacation\"}]},"
    u"\"shift_type\": {\"cu\": [{\"id\": 1, \"name\": \"Early\"}]},"
    u"\"working_time_model\": {\"cu\": [{\"id\": 1, \"name\": \"Full\"}, {\"id\": 2, \"name\": \"Half\"}]},"
    u"\"shift_cycle\": {\"cu\": [{\"id\": 1, \"name\": \"Weeks\", \"length\": 7}]},"
    u"\"shift_cycle_assignment\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"shift_cycle_id\": 1, "
    u"\"start\": \"2024-01-01\", \"end\": \"2024-12-31\"}]}";

// Says which of a row's two values is expected. The first two rules follow the load order, so
// their expected value changes when the items are swapped. The last two look at the items alone,
// so both rounds expect the same number.
enum class Winner
{
    LoadedFirst,
    // Used for an employee whom the access list names twice: the later entry replaces the level
    // that the earlier one gave.
    LoadedLast,
    LargerId,
    LargerValue,
};

// One row of the table: two items that share a key, the number each stands for, and the look-up
// that has to pick one of them. The two ids usually differ, but in the access list both are 1,
// since there the id is the employee named twice.
struct SharedKeyCase
{
    // Only labels a failure; it has no part in the look-up.
    const char* lookup;
    Winner winner;
    // The type's key, or "restricted_access" for the access list.
    const char16_t* typeKey;
    // The two items' members after their id; each answers `value` when it
    // wins.
    const char16_t* first;
    std::int32_t firstId;
    // Repeats the id where the look-up returns an item. Where it returns a setting, a level, a
    // code or a minimum, this is that number instead, for example 120 against 80 for the two zoom
    // settings.
    double firstValue;
    const char16_t* second;
    std::int32_t secondId;
    double secondValue;
    // Called once per load order, each time with newly loaded data, so it must find its items
    // through its argument and keep no pointer between calls. The lambdas capture at most the
    // date, by value.
    std::function<double(TestData&)> answer;
};

// Puts the id before the members, so that id 5 with "position": 3 becomes {"id": 5, "position":
// 3}. The comma is always written, so the members must not be empty.
std::u16string Element(std::int32_t id, const char16_t* members)
{
    return u"{\"id\": " + qmt_unicode_lib::Utf8ToWide(std::to_string(id)) + u", " + members + u"}";
}

// Turns a look-up that finds nothing into -1. No row that compares ids expects that number, so a
// miss shows as a failed expectation instead of a null access.
double IdOf(IItem* item)
{
    return item != nullptr ? double(item->GetID()) : -1.0;
}

TEST(SharedKeys, EveryLookUpByKeyTakesTheItemItsCollectionPromises)
{
    // A Monday. The rows on weekday requirements rely on this: monday_requirement is the member
    // that counts on this day.
    const std::uint32_t mar4 = Day(2024, 3, 4);
    using T = TestData;
    // Within a row both items agree in every part of the key, so the look-up cannot tell them
    // apart by it. Rows that answer by id may carry other members that differ, such as a minimum
    // of 2 against 4, without effect on the expected number.
    const SharedKeyCase cases[] = {
        {"user permit of a collaborator", Winner::LoadedFirst, u"user_specification",
         u"\"collaborator_id\": 7", 5, 5, u"\"collaborator_id\": 7", 3, 3,
         [](T& t) { return IdOf(t.data.GetUserPermits()->FindByCollaboratorID(7)); }},
        {"the current user of a collaborator", Winner::LoadedFirst, u"user_specification",
         u"\"collaborator_id\": 7, \"description\": \"Planner\"", 5, 5,
         u"\"collaborator_id\": 7, \"description\": \"Viewer\"", 3, 3,
         [](T& t) { return IdOf(t.data.GetCurrentUser()); }},
        {"user setting of a key in any letter case", Winner::LoadedFirst, u"user_setting",
         u"\"collaborator_id\": 7, \"key\": \"Zoom\", \"value\": \"120\"", 5, 120,
         u"\"collaborator_id\": 7, \"key\": \"ZOOM\", \"value\": \"80\"", 3, 80,
         [](T& t) { return std::stod(entity_test::Narrow(t.data.GetUserSettings()->GetValue("zoom", 7))); }},
        {"employee access of a collaborator", Winner::LoadedFirst, u"employee_access",
         u"\"collaborator_id\": 7, \"employee_id\": 1", 5, 5, u"\"collaborator_id\": 7, \"employee_id\": 1", 3, 3,
         [](T& t) { return IdOf(t.data.GetEmployeeAccesses()->Find(t.Employee(1), 7)); }},
        {"group access of a collaborator", Winner::LoadedFirst, u"group_access",
         u"\"collaborator_id\": 7, \"group_id\": 1", 5, 5, u"\"collaborator_id\": 7, \"group_id\": 1", 3, 3,
         [](T& t) { return IdOf(t.data.GetGroupAccesses()->Find(t.Group(1), 7)); }},
        {"a restricted collaborator's level of a group", Winner::LoadedFirst, u"group_access",
         u"\"collaborator_id\": 7, \"group_id\": 1, \"permissions\": \"read-only\"", 5, AccessReadOnly,
         u"\"collaborator_id\": 7, \"group_id\": 1, \"permissions\": \"read-and-write\"", 3, AccessReadWrite,
         [](T& t) { return double(t.data.GetGroupAccessLevel(t.Group(1))); }},
        {"a restricted collaborator's level of a group below", Winner::LoadedFirst, u"group_access",
         u"\"collaborator_id\": 7, \"group_id\": 3, \"permissions\": \"read-and-write\"", 5, AccessReadWrite,
         u"\"collaborator_id\": 7, \"group_id\": 3, \"permissions\": \"none\"", 3, AccessNone,
         [](T& t) { return double(t.data.GetGroupAccessLevel(t.Group(1))); }},
        {"a restricted collaborator's level of an employee named twice", Winner::LoadedLast, u"restricted_access",
         u"\"permissions\": \"read-only\"", 1, AccessReadOnly, u"\"permissions\": \"read-and-write\"", 1,
         AccessReadWrite, [](T& t) { return double(t.data.GetEmployeeAccessLevel(t.Employee(1))); }},
        {"holiday of a date", Winner::LoadedFirst, u"holiday", u"\"date\": \"2024-03-04\", \"name\": \"A\"", 5, 5,
         u"\"date\": \"2024-03-04\", \"name\": \"B\"", 3, 3,
         [mar4](T& t) { return IdOf(t.data.GetHolidays()->FindByDate(mar4)); }},
        {"note of a date", Winner::LoadedFirst, u"note", u"\"employee_id\": 1, \"date\": \"2024-03-04\"", 5, 5,
         u"\"employee_id\": 1, \"date\": \"2024-03-04\"", 3, 3,
         [mar4](T& t) { return IdOf(t.Employee(1)->GetNotes()->FindByDate(mar4)); }},
        {"overtime of a date", Winner::LoadedFirst, u"overtime", u"\"employee_id\": 1, \"date\": \"2024-03-04\"", 5,
         5, u"\"employee_id\": 1, \"date\": \"2024-03-04\"", 3, 3,
         [mar4](T& t) { return IdOf(t.Employee(1)->GetOvertimes()->FindByDate(mar4)); }},
        {"leave entitlement of a leave type and year", Winner::LoadedFirst, u"leave_entitlement",
         u"\"employee_id\": 1, \"leave_type_id\": 1, \"year\": 2024", 5, 5,
         u"\"employee_id\": 1, \"leave_type_id\": 1, \"year\": 2024", 3, 3,
         [](T& t) {
             // Find takes the leave type as an item, not as an id, so the type is first fetched
             // from the base data. The year belongs to the key as well, and both items have 2024.
             return IdOf(t.Employee(1)->GetLeaveEntitlements()->Find(t.data.GetLeaveTypes()->GetByID(1), 2024));
         }},
        {"shift-type restriction of a shift type and weekday", Winner::LoadedFirst, u"shift_type_restriction",
         u"\"employee_id\": 1, \"shift_type_id\": 1, \"weekday\": 3, \"restriction\": 2", 5, 2,
         u"\"employee_id\": 1, \"shift_type_id\": 1, \"weekday\": 3, \"restriction\": 3", 3, 3,
         [](T& t) {
             // This Find returns the restriction code itself, not an item. The expected numbers
             // are therefore the codes 2 and 3 and not the ids 5 and 3.
             return double(t.Employee(1)->GetShiftTypeRestrictions()->Find(t.data.GetShiftTypes()->GetByID(1), 3));
         }},
        {"cycle element of a position", Winner::LoadedFirst, u"shift_cycle_element",
         u"\"shift_cycle_id\": 1, \"position\": 3", 5, 5, u"\"shift_cycle_id\": 1, \"position\": 3", 3, 3,
         [](T& t) { return IdOf(t.data.GetShiftCycles()->GetByID(1)->GetElements()->GetAtPosition(3)); }},
        {"cycle exception of a date and plan", Winner::LoadedFirst, u"shift_cycle_exception",
         u"\"shift_cycle_assignment_id\": 1, \"date\": \"2024-03-04\", \"plan_type\": 1", 5, 5,
         u"\"shift_cycle_assignment_id\": 1, \"date\": \"2024-03-04\", \"plan_type\": 1", 3, 3,
         [mar4](T& t) {
             // The exceptions belong to the assignment, so the path leads through employee 1 and
             // its assignment 1. The second argument is the plan type, which is 1 in both items.
             return IdOf(t.Employee(1)->GetShiftCycleAssignments()->GetByID(1)->GetExceptions()->FindByDate(mar4, 1));
         }},
        {"shift requirement of a weekday and shift type", Winner::LoadedFirst, u"shift_requirement",
         u"\"group_id\": 1, \"weekday\": 0, \"shift_type_id\": 1, \"minimum\": 2", 5, 5,
         u"\"group_id\": 1, \"weekday\": 0, \"shift_type_id\": 1, \"minimum\": 4", 3, 3,
         [](T& t) { return IdOf(t.Group(1)->GetShiftRequirements()->Find(0, t.data.GetShiftTypes()->GetByID(1))); }},
        {"special shift requirement of a date and shift type", Winner::LoadedFirst, u"special_shift_requirement",
         u"\"group_id\": 1, \"date\": \"2024-03-04\", \"shift_type_id\": 1, \"minimum\": 2", 5, 5,
         u"\"group_id\": 1, \"date\": \"2024-03-04\", \"shift_type_id\": 1, \"minimum\": 4", 3, 3,
         [mar4](T& t) {
             // Answers with the item's id, while the next row asks the group for the minimum that
             // results from the same two items.
             return IdOf(t.Group(1)->GetSpecialShiftRequirements()->Find(mar4, t.data.GetShiftTypes()->GetByID(1)));
         }},
        {"a group's requirement of a shift type on a date", Winner::LoadedFirst, u"special_shift_requirement",
         u"\"group_id\": 1, \"date\": \"2024-03-04\", \"shift_type_id\": 1, \"minimum\": 2", 5, 2,
         u"\"group_id\": 1, \"date\": \"2024-03-04\", \"shift_type_id\": 1, \"minimum\": 4", 3, 4,
         [mar4](T& t) {
             // Here the number is the minimum: as written, item 5 is loaded first and gives 2;
             // swapped, item 3 is loaded first and gives 4. A sum of 6, or the larger minimum in
             // both rounds, would fail.
             return double(t.Group(1)->GetShiftRequirementOn(mar4, t.data.GetShiftTypes()->GetByID(1), nullptr));
         }},
        {"a group's requirement on a day of two special weekday periods", Winner::LargerValue,
         u"special_weekday_requirement",
         u"\"group_id\": 1, \"start\": \"2024-03-01\", \"end\": \"2024-03-31\", \"monday_requirement\": 5", 5, 5,
         u"\"group_id\": 1, \"start\": \"2024-03-04\", \"end\": \"2024-03-10\", \"monday_requirement\": 3", 3, 3,
         [mar4](T& t) { return double(t.Group(1)->GetRequirementOn(mar4)); }},
        {"working-time model in force of two items of a date", Winner::LargerId, u"individual_working_time",
         u"\"employee_id\": 1, \"date\": \"2024-03-04\", \"working_time_model_id\": 1", 5, 1,
         u"\"employee_id\": 1, \"date\": \"2024-03-04\", \"working_time_model_id\": 2", 3, 2,
         [mar4](T& t) { return IdOf(t.Employee(1)->GetIndividualWorkingTimes()->GetWorkingTimeModelAt(mar4)); }},
    };
    for (const SharedKeyCase& c : cases) {
        // The second round puts the other item first. A look-up that always took the larger id
        // would pass the first round of a LoadedFirst row with ids 5 and 3 and fail this one.
        for (const bool swapped : {false, true}) {
            // Id and members stay together in both rounds; only the places of the finished
            // elements in the list change.
            const std::u16string a = Element(c.firstId, c.first);
            const std::u16string b = Element(c.secondId, c.second);
            const std::u16string both = swapped ? b + u", " + a : a + u", " + b;
            // The base text has no outer braces, so it can be continued here with one more member.
            // No type key of the table occurs in the base, which keeps the document free of
            // duplicate names.
            std::u16string document = u"{" + std::u16string(kBase) + u", \"" + c.typeKey + u"\": ";
            // The view compares the characters; comparing the bare pointers would not. The access
            // list is a plain array, while other types hold their items in an object under "cu".
            // The last brace of either form closes the whole document.
            document += std::u16string_view(c.typeKey) == u"restricted_access" ? u"[" + both + u"]}"
                                                                                 : u"{\"cu\": [" + both + u"]}}";
            // New data for each round, so that no item of an earlier case or order can answer.
            TestData t;
            // The rows on access levels and on the current user need a collaborator who is no
            // administrator and has restricted rights. The number 7 below is the collaborator_id
            // that the items of those rows carry.
            t.isAdmin = false;
            t.rights = RightsRestricted;
            t.collaboratorId = 7;
            t.Load(document);
            // A fatal failure inside a helper leaves only that helper. Without this check the
            // answer would go on to dereference items that may not have been loaded. Returning
            // ends the whole test, so the remaining cases do not run.
            if (HasFatalFailure())
                return;
            // The values follow the order in the document: for the zoom settings, loadedFirst is
            // 120 in the first round and 80 in the swapped one.
            const double loadedFirst = swapped ? c.secondValue : c.firstValue;
            const double loadedLast = swapped ? c.firstValue : c.secondValue;
            double expected = loadedFirst;
            switch (c.winner) {
            case Winner::LoadedFirst:
                break;
            case Winner::LoadedLast:
                expected = loadedLast;
                break;
            case Winner::LargerId:
                // Compares the ids but yields the value: of the two working times with ids 5 and
                // 3, the one with id 5 names model 1, so 1 is expected in both orders.
                expected = c.firstId > c.secondId ? c.firstValue : c.secondValue;
                break;
            case Winner::LargerValue:
                // Both periods contain the Monday asked for and require 5 and 3, so 5 is expected
                // in both orders, neither the sum 8 nor the figure of the shorter period.
                expected = std::max(c.firstValue, c.secondValue);
                break;
            }
            // Does not stop the loop, so one run reports every row and order that fails. Exact
            // comparison of doubles is fine here because the expected values are whole numbers.
            EXPECT_EQ(c.answer(t), expected) << c.lookup << (swapped ? ", loaded the other way round" : "");
        }
    }
}

} // namespace
