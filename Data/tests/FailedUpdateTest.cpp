// An update that fails leaves the item it failed on as it was: its fields,
// its key and its place in its collection, so that every search still finds
// what the update never named. What the document changed before the failing
// element stays applied, and the answers kept from before are dropped.
#include "EntityTestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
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
    double RequirementOn(std::uint32_t date)
    {
        return Group(2)->GetShiftRequirementOn(date, data.GetShiftTypes()->GetByID(1), nullptr);
    }
};

// What differs between two dumps: the lines that went, the lines that came,
// or the order; nothing when they are equal.
std::string ChangedLines(std::vector<std::string> before, std::vector<std::string> after)
{
    if (before == after)
        return {};
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    std::vector<std::string> gone;
    std::vector<std::string> came;
    std::set_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(gone));
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(came));
    std::string changed;
    for (const std::string& line : gone)
        changed += "was " + line + "\n";
    for (const std::string& line : came)
        changed += "now " + line + "\n";
    return changed.empty() ? "the same items in another order" : changed;
}

struct FailedUpdateCase
{
    const char* kind;
    // One element of the type with id 1 that moves the item to a new key,
    // then is refused: its members after "id".
    const char16_t* typeKey;
    const char16_t* members;
    // An answer about an item of the same collection that the update does
    // not name, and its value.
    std::function<double(FailedUpdateFixture&)> witness;
    double expected;
};

double IdOrZero(IItem* item)
{
    return item != nullptr ? double(item->GetID()) : 0.0;
}

TEST(FailedUpdate, TheRefusedItemKeepsItsKeyAndPlaceInEveryOrderedCollection)
{
    using F = FailedUpdateFixture;
    // The planned hours of one day.
    const auto planned = [](std::uint32_t date) { return [date](F& f) { return f.PlannedOn(date); }; };
    const FailedUpdateCase cases[] = {
        {"absence", u"absence", u"\"employee_id\": 1, \"date\": \"2024-01-20\", \"leave_type_id\": 99",
         [](F& f) {
             return double(f.Ash()->GetAbsences()->GetCountInRange(Day(2024, 1, 10), Day(2024, 1, 10), 0));
         },
         1},
        {"fixed shift", u"fixed_shift",
         u"\"employee_id\": 1, \"date\": \"2024-01-20\", \"shift_type_id\": 99", planned(Day(2024, 1, 11)),
         8},
        {"modified shift", u"modified_shift",
         u"\"employee_id\": 1, \"date\": \"2024-01-20\", \"actual_hours\": \"x\"", planned(Day(2024, 1, 12)),
         3},
        {"custom shift", u"custom_shift",
         u"\"employee_id\": 1, \"date\": \"2024-01-20\", \"actual_hours\": \"x\"", planned(Day(2024, 1, 17)),
         3},
        {"custom shift, unknown workplace", u"custom_shift",
         u"\"employee_id\": 1, \"date\": \"2024-01-20\", \"workplace_id\": 99", planned(Day(2024, 1, 17)), 3},
        {"booking", u"booking", u"\"employee_id\": 1, \"date\": \"2024-01-20\", \"value\": \"x\"",
         planned(Day(2024, 1, 18)), 3},
        {"overtime", u"overtime", u"\"employee_id\": 1, \"date\": \"2024-01-20\", \"value\": \"x\"",
         [](F& f) { return f.Ash()->GetOvertimeHours(Day(2024, 1, 10), Day(2024, 1, 10), 0); }, 3},
        {"leave entitlement", u"leave_entitlement",
         u"\"employee_id\": 1, \"year\": 2026, \"leave_type_id\": 99",
         [](F& f) {
             return IdOrZero(f.Ash()->GetLeaveEntitlements()->Find(f.data.GetLeaveTypes()->GetByID(1), 2025));
         },
         2},
        {"individual working time", u"individual_working_time",
         u"\"employee_id\": 1, \"date\": \"2024-12-01\", \"working_time_model_id\": 99",
         [](F& f) {
             return IdOrZero(f.Ash()->GetIndividualWorkingTimes()->GetWorkingTimeModelAt(Day(2024, 7, 1)));
         },
         3},
        {"membership", u"membership",
         u"\"employee_id\": 1, \"start\": \"2024-09-01\", \"end\": \"2024-09-30\", \"group_id\": 99",
         [](F& f) { return double(f.Ash()->GetMemberships()->IsMemberOn(f.Group(2), Day(2024, 7, 1))); }, 1},
        {"shift-cycle assignment", u"shift_cycle_assignment",
         u"\"employee_id\": 1, \"end\": \"2024-12-31\", \"shift_cycle_id\": 99",
         [](F& f) {
             return double(
                 f.Ash()->GetShiftCycleAssignments()->GetCountInRange(Day(2024, 5, 1), Day(2024, 5, 1)));
         },
         1},
        {"shift-cycle element", u"shift_cycle_element",
         u"\"shift_cycle_id\": 1, \"position\": 5, \"shift_type_id\": 99",
         [](F& f) { return IdOrZero(f.data.GetShiftCycles()->GetByID(1)->GetElements()->GetAtPosition(1)); },
         2},
        {"shift-type restriction", u"shift_type_restriction",
         u"\"employee_id\": 1, \"weekday\": 5, \"shift_type_id\": 99",
         [](F& f) {
             return double(f.Ash()->GetShiftTypeRestrictions()->Find(f.data.GetShiftTypes()->GetByID(1), 3));
         },
         2},
        {"shift requirement", u"shift_requirement", u"\"group_id\": 2, \"weekday\": 5, \"shift_type_id\": 99",
         [](F& f) { return f.RequirementOn(Day(2024, 1, 11)); }, 5},
        {"special shift requirement", u"special_shift_requirement",
         u"\"group_id\": 2, \"date\": \"2024-01-20\", \"shift_type_id\": 99",
         [](F& f) { return f.RequirementOn(Day(2024, 1, 10)); }, 6},
        {"shift type (top level)", u"shift_type", u"\"name\": \"Night\", \"monday_actual_hours\": \"x\"",
         [](F& f) { return double(std::u16string(f.data.GetShiftTypes()->GetByID(1)->GetName()) == u"Day"); },
         1},
    };
    for (const FailedUpdateCase& c : cases) {
        SCOPED_TRACE(c.kind);
        FailedUpdateFixture fixture;
        ASSERT_EQ(c.witness(fixture), c.expected) << "the fixture";
        const std::vector<std::string> before = test_support::DumpItems(fixture.data);

        EXPECT_FALSE(fixture.Apply(u"{\"" + std::u16string(c.typeKey) + u"\": {\"cu\": [{\"id\": 1, " +
                                   c.members + u"}]}}"));
        EXPECT_EQ(ChangedLines(before, test_support::DumpItems(fixture.data)), "");
        EXPECT_EQ(c.witness(fixture), c.expected);
    }
}

// The child collection of a type under one owner, or null.
CItemsBase* ChildrenOf(FailedUpdateFixture& fixture, std::int32_t type, std::int32_t ownerId)
{
    for (CItemsBase* owners : test_support::CollectionsOfType(fixture.data, GetDataTypeInfo(type).parentType))
        if (CItemBase* owner = owners->FindByID(ownerId))
            return owner->GetChildCollection(type);
    return nullptr;
}

bool Holds(CItemsBase* children, std::int32_t id)
{
    return children != nullptr && children->FindByID(id) != nullptr;
}

// Item 1 of every child type, with a twin of an equal key behind it, moved to
// another owner by an element that also gives it a new key and then names
// what the data module refuses: the item stays with its first owner, with its
// fields, key and place (still before its twin). The table is
// checked against the list of data types, so that a new child type needs a
// row; a type none of whose members can be refused has none to name, and its
// move goes through.
TEST(FailedUpdate, ARefusedMoveLeavesTheItemWithItsFirstOwnerInEveryChildType)
{
    struct MoveCase
    {
        const char16_t* newKey;
        const char16_t* refused; // null: nothing of the type can be refused
    };
    const std::map<std::u16string_view, MoveCase> cases = {
        {u"special_period", {u"\"start\": \"2024-01-02\"", nullptr}},
        {u"shift_requirement", {u"\"weekday\": 5", u"\"shift_type_id\": 99"}},
        {u"special_shift_requirement", {u"\"date\": \"2024-01-20\"", u"\"shift_type_id\": 99"}},
        {u"special_weekday_requirement", {u"\"start\": \"2024-12-09\"", nullptr}},
        {u"leave_ban", {u"\"start\": \"2024-12-20\"", nullptr}},
        {u"membership", {u"\"start\": \"2024-09-01\", \"end\": \"2024-09-30\"", u"\"group_id\": 99"}},
        {u"absence", {u"\"date\": \"2024-01-20\"", u"\"leave_type_id\": 99"}},
        {u"fixed_shift", {u"\"date\": \"2024-01-20\"", u"\"shift_type_id\": 99"}},
        {u"modified_shift", {u"\"date\": \"2024-01-20\"", u"\"actual_hours\": \"x\""}},
        {u"custom_shift", {u"\"date\": \"2024-01-20\"", u"\"workplace_id\": 99"}},
        {u"note", {u"\"date\": \"2024-01-20\"", nullptr}},
        {u"booking", {u"\"date\": \"2024-01-20\"", u"\"value\": \"x\""}},
        {u"overtime", {u"\"date\": \"2024-01-20\"", u"\"value\": \"x\""}},
        {u"shift_cycle_assignment", {u"\"end\": \"2024-12-31\"", u"\"shift_cycle_id\": 99"}},
        {u"leave_entitlement", {u"\"year\": 2026", u"\"leave_type_id\": 99"}},
        {u"shift_type_restriction", {u"\"weekday\": 5", u"\"shift_type_id\": 99"}},
        {u"employment_period", {u"\"start\": \"2023-01-01\"", nullptr}},
        {u"individual_working_time", {u"\"date\": \"2024-12-01\"", u"\"working_time_model_id\": 99"}},
        {u"shift_cycle_element", {u"\"position\": 5", u"\"shift_type_id\": 99"}},
        {u"shift_cycle_exception", {u"\"date\": \"2024-02-12\"", nullptr}},
    };
    // The owner of each item 1 in the fixture, and the one it is moved to.
    const std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> owners = {
        {TypeEmployee, {1, 2}},
        {TypeGroup, {2, 1}},
        {TypeShiftCycle, {1, 2}},
        {TypeShiftCycleAssignment, {1, 2}},
    };
    std::size_t rows = 0;
    for (std::int32_t type = LastTopLevelType + 1; type <= LastItemType; ++type) {
        const DataTypeInfo& info = GetDataTypeInfo(type);
        SCOPED_TRACE(entity_test::Narrow(std::u16string(info.key).c_str()));
        const auto row = cases.find(info.key);
        ASSERT_NE(row, cases.end()) << "a child type without a row";
        ++rows;
        ASSERT_EQ(owners.count(info.parentType), 1u) << "an owner type without owners";
        const auto [first, other] = owners.at(info.parentType);
        FailedUpdateFixture fixture;
        ASSERT_TRUE(Holds(ChildrenOf(fixture, type, first), 1)) << "the fixture";
        // A twin of an equal key behind it, so that the item's place shows.
        std::u16string twin = ChildrenOf(fixture, type, first)->FindByID(1)->ToJSONString();
        const std::size_t id = twin.find(u"\"id\": 1");
        ASSERT_NE(id, std::u16string::npos) << entity_test::Narrow(twin.c_str());
        twin.insert(id + 7, u"00");
        ASSERT_TRUE(fixture.Apply(u"{\"" + std::u16string(info.key) + u"\": {\"cu\": [" + twin + u"]}}"));
        const std::vector<std::string> before = test_support::DumpItems(fixture.data);

        std::u16string element = u"{\"id\": 1, \"" + std::u16string(info.parentKey) + u"\": " +
                                 qmt_unicode_lib::Utf8ToWide(std::to_string(other)) + u", " +
                                 row->second.newKey;
        if (row->second.refused != nullptr)
            element += u", " + std::u16string(row->second.refused);
        const std::u16string document =
            u"{\"" + std::u16string(info.key) + u"\": {\"cu\": [" + element + u"}]}}";
        if (row->second.refused == nullptr) {
            EXPECT_TRUE(fixture.Apply(document));
            EXPECT_FALSE(Holds(ChildrenOf(fixture, type, first), 1));
            EXPECT_TRUE(Holds(ChildrenOf(fixture, type, other), 1));
            continue;
        }
        EXPECT_FALSE(fixture.Apply(document));
        EXPECT_EQ(ChangedLines(before, test_support::DumpItems(fixture.data)), "");
        EXPECT_TRUE(Holds(ChildrenOf(fixture, type, first), 1));
        EXPECT_FALSE(Holds(ChildrenOf(fixture, type, other), 1));
    }
    EXPECT_EQ(rows, cases.size()) << "a row of no child type";
}

// A document whose third element is refused: the first two stay applied (the
// client loads the whole schedule again after any failed update), the third
// item is untouched, and hours asked before the update are asked afresh.
TEST(FailedUpdate, ElementsBeforeTheRefusedOneStayAppliedAndKeptAnswersAreDropped)
{
    FailedUpdateFixture fixture;
    ASSERT_TRUE(
        fixture.Apply(u"{\"overtime\": {\"cu\": [{\"id\": 3, \"employee_id\": 1, \"date\": \"2024-01-25\","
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

} // namespace
