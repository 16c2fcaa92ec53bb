// Shift cycles, elements, assignments and exceptions of
// tests/data/cycles.json (January 2024; the 1st is a Monday, the 10th a
// holiday). Ash (1) is on the two-week cycle from Wednesday the 3rd with start
// offset 1; Birch (2) on the three-day cycle with offsets 5 and -1 and on a
// cycle of length 0.
#include "ShiftCycle.h"

#include "EntityTestSupport.h"

#include <gtest/gtest.h>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Narrow;

namespace {

struct Cycles : entity_test::TestData
{
    Cycles() { Load(test_support::ReadFixture("cycles.json")); }

    IShiftCycleAssignment* Assignment(std::int32_t employee, std::int32_t id)
    {
        return Employee(employee)->GetShiftCycleAssignments()->GetByID(id);
    }
};

std::vector<int> DaysOfMonth(IShiftCycleAssignment* assignment, std::uint32_t from, std::uint32_t to,
                             std::int32_t planType, bool ignoreExceptions)
{
    std::vector<std::uint32_t> days(assignment->GetCycleDayCount(from, to, planType, ignoreExceptions) + 1);
    const std::uint32_t count =
        assignment->GetCycleDays(days.data(), nullptr, from, to, planType, ignoreExceptions);
    std::vector<int> result;
    for (std::uint32_t i = 0; i < count; ++i)
        result.push_back(int(days[i] - Day(2024, 1, 1)) + 1);
    return result;
}

TEST(ShiftCycle, CyclesAndElementsLoadInTheirOrders)
{
    Cycles test;
    IShiftCycles* cycles = test.data.GetShiftCycles();
    ASSERT_EQ(cycles->GetCount(), 3);
    EXPECT_EQ(cycles->GetAt(0)->GetID(), 1); // load order, whatever the positions
    EXPECT_EQ(Narrow(cycles->GetAt(2)->ToJSONString(1)), "{\"id\": 3,\"position\": 2}");
    IShiftCycle* fresh = cycles->CreateItem();
    EXPECT_EQ(Narrow(fresh->ToJSONString(1)), "{\"id\": -1,\"position\": 0}");
    EXPECT_EQ(fresh->GetLength(), 1);
    EXPECT_EQ(fresh->GetUnit(), 1);
    fresh->ReleaseIfDetached();

    IShiftCycleElements* elements = cycles->GetByID(1)->GetElements();
    EXPECT_EQ(elements->GetCount(), 7u);
    EXPECT_EQ(elements->GetAtPosition(3)->GetID(), 4); // the first of two at 3
    EXPECT_EQ(elements->GetAtPosition(5), nullptr);
    EXPECT_EQ(elements->GetAtPosition(4)->GetWorkplace()->GetID(), 1);
    EXPECT_EQ(Narrow(elements->GetByID(5)->ToJSONString()),
              "{\"id\": 5,\"position\": 4,\"shift_cycle_id\": 1,\"shift_type_id\": 1,\"workplace_id\": 1}");
    // A copy writes its original's text: a daily cycle, an element at a workplace.
    for (const auto& [text, copied] :
         {entity_test::TextAndCopyText(cycles, 2), entity_test::TextAndCopyText(elements, 5)})
        EXPECT_EQ(copied, text);
    // Moving element 4 away lets element 7 answer; a move to 2 goes behind 3.
    ASSERT_TRUE(test.Apply(u"{\"shift_cycle_element\": {\"cu\": [{\"id\": 4, \"shift_cycle_id\": 1, "
                           u"\"position\": 2, \"workplace_id\": 1}, {\"id\": 5, \"shift_cycle_id\": 1, "
                           u"\"workplace_id\": null, \"shift_type_id\": 0}]}}"));
    EXPECT_EQ(elements->GetAtPosition(3)->GetID(), 7);
    EXPECT_EQ(elements->GetAtPosition(2)->GetID(), 3);
    EXPECT_EQ(elements->GetAt(3)->GetID(), 4);
    EXPECT_EQ(elements->GetByID(5)->GetWorkplace(), nullptr);
    // A shift type id of 0 names none: the element updated in place has none,
    // as a fresh load of its text has.
    EXPECT_EQ(elements->GetByID(5)->GetShiftType(), nullptr);

    EXPECT_FALSE(test.Apply(u"{\"shift_cycle_element\": {\"cu\": [{\"id\": 20, \"shift_cycle_id\": 1, "
                            u"\"shift_type_id\": 9}]}}"));
    EXPECT_EQ(Narrow(test.data.GetLastErrorMessage()), "Unknown shift type id for shift cycle element.");
    EXPECT_FALSE(test.Apply(u"{\"shift_cycle_assignment\": {\"cu\": [{\"id\": 20, \"employee_id\": 1, "
                            u"\"shift_cycle_id\": 9}]}}"));
    EXPECT_EQ(Narrow(test.data.GetLastErrorMessage()), "Unknown shift cycle id for shift cycle assigment.");
    // An id of 0 names no cycle, as for the element's shift type: no
    // failure, and the assignment updated in place has none.
    ASSERT_TRUE(test.Apply(u"{\"shift_cycle_assignment\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, "
                           u"\"shift_cycle_id\": 0}]}}"));
    EXPECT_EQ(test.Assignment(1, 1)->GetShiftCycle(), nullptr);
}

TEST(ShiftCycle, WeeklyCyclePositionsExceptionsHolidaysAndRestrictions)
{
    Cycles test;
    IShiftCycleAssignment* ash = test.Assignment(1, 1);
    ASSERT_NE(ash, nullptr);
    EXPECT_EQ(static_cast<CShiftCycleAssignment*>(ash)->GetPhaseAtStart(), 9);
    // Wednesday the 3rd is position 9 (Late); the 10th is a holiday on which
    // Day is not valid; Fridays are restricted with code 2 for Day; the
    // restriction code 1 for Late on Wednesdays changes nothing.
    const std::vector<int> all{3, 8, 9, 11, 17, 22, 23, 24, 25, 31};
    EXPECT_EQ(DaysOfMonth(ash, 0, 0, 0, true), all);
    EXPECT_EQ(DaysOfMonth(ash, 0, 0, 0, false), (std::vector<int>{3, 8, 11, 17, 22, 23, 24, 25, 31}));
    EXPECT_EQ(DaysOfMonth(ash, 0, 0, 1, false), (std::vector<int>{3, 8, 9, 17, 22, 23, 24, 25, 31}));
    // A range is cut to the assignment; a reversed range gives nothing.
    EXPECT_EQ(DaysOfMonth(ash, Day(2023, 12, 1), Day(2024, 1, 9), 0, true), (std::vector<int>{3, 8, 9}));
    EXPECT_EQ(DaysOfMonth(ash, Day(2024, 1, 20), Day(2024, 1, 10), 0, true), (std::vector<int>{}));
    std::vector<IShiftCycleElement*> elements(10);
    ash->GetCycleDays(nullptr, elements.data(), 0, 0, 0, true);
    EXPECT_EQ(elements[0]->GetID(), 6);
    EXPECT_EQ(elements[3]->GetID(), 4);

    // Moving the start keeps every date's position (a detached copy, so that
    // the collection's order stays as it is).
    IShiftCycleAssignment* copy = test.Employee(1)->GetShiftCycleAssignments()->CreateItem();
    copy->CopyFrom(ash);
    ASSERT_TRUE(copy->MoveStart(Day(2024, 1, 1)));
    EXPECT_EQ(copy->GetStartOffset(), 1);
    EXPECT_EQ(static_cast<CShiftCycleAssignment*>(copy)->GetPhaseAtStart(), 7);
    EXPECT_EQ(DaysOfMonth(copy, Day(2024, 1, 3), 0, 0, true), all);
    ASSERT_TRUE(copy->MoveStart(Day(2024, 1, 24)));
    EXPECT_EQ(DaysOfMonth(copy, 0, 0, 0, true), (std::vector<int>{24, 25, 31}));
    EXPECT_FALSE(copy->MoveStart(Day(2024, 2, 1)));
    EXPECT_EQ(copy->GetStart(), Day(2024, 1, 24));
    // The last day it covers is a start it may take.
    ASSERT_TRUE(copy->MoveStart(Day(2024, 1, 31)));
    EXPECT_EQ(DaysOfMonth(copy, 0, 0, 0, true), (std::vector<int>{31}));
    ASSERT_TRUE(copy->MoveStart(Day(2024, 1, 24)));
    IShiftCycleException* exception = copy->CreateException(Day(2024, 1, 25), 1);
    EXPECT_EQ(exception->GetShiftCycleAssignment(), copy);
    EXPECT_EQ(exception->GetID(), -1);
    EXPECT_EQ(exception->GetDate(), Day(2024, 1, 25));
    EXPECT_EQ(exception->GetPlanType(), 1);
    exception->ReleaseIfDetached();
    copy->ReleaseIfDetached();

    IShiftCycleExceptions* exceptions = ash->GetExceptions();
    EXPECT_EQ(exceptions->FindByDate(Day(2024, 1, 9), 0)->GetID(), 1);
    EXPECT_EQ(exceptions->FindByDate(Day(2024, 1, 9), 1), nullptr);
    EXPECT_EQ(exceptions->GetCountInRange(Day(2024, 1, 1), 0, 1), 1u);
    EXPECT_EQ(exceptions->GetCountInRange(Day(2024, 1, 10), 0, 0), 0u);

    // On a holiday the holiday's restriction counts, not its weekday's: with
    // Late barred on Wednesdays, the Late of Wednesday the 3rd (made a
    // holiday) stays while those of the 17th and 31st go.
    ASSERT_TRUE(test.Apply(u"{\"holiday\": {\"cu\": [{\"id\": 2, \"date\": \"2024-01-03\", \"name\": \"Eve\", "
                           u"\"time_of_day\": 0}]}, \"shift_type_restriction\": {\"cu\": [{\"id\": 2, "
                           u"\"employee_id\": 1, \"shift_type_id\": 2, \"weekday\": 2, \"restriction\": 2}]}}"));
    EXPECT_EQ(DaysOfMonth(ash, 0, 0, 0, true), (std::vector<int>{3, 8, 9, 11, 22, 23, 24, 25}));
}

TEST(ShiftCycle, DailyCyclesNegativeOffsetsAndEmptyCycles)
{
    Cycles test;
    // Offset 5 of three days: the start takes position 2, the next day 0.
    EXPECT_EQ(DaysOfMonth(test.Assignment(2, 2), 0, 0, 0, false), (std::vector<int>{1, 2, 4, 5, 7}));
    // Offset -1: the first day looks up position -1 and has no shift.
    EXPECT_EQ(DaysOfMonth(test.Assignment(2, 4), 0, 0, 0, false), (std::vector<int>{2}));
    // Moving a start whose phase is negative brings the position into the
    // cycle: never a negative offset.
    IShiftCycleAssignment* moved = test.Employee(2)->GetShiftCycleAssignments()->CreateItem();
    moved->CopyFrom(test.Assignment(2, 4));
    ASSERT_TRUE(moved->MoveStart(Day(2024, 1, 1)));
    EXPECT_EQ(moved->GetStartOffset(), 2);
    moved->ReleaseIfDetached();
    // A unit other than 1 counts in days, as unit 0 does.
    ASSERT_TRUE(test.Apply(u"{\"shift_cycle\": {\"cu\": [{\"id\": 2, \"unit\": 2}]}}"));
    EXPECT_EQ(DaysOfMonth(test.Assignment(2, 2), 0, 0, 0, false), (std::vector<int>{1, 2, 4, 5, 7}));
    ASSERT_TRUE(test.Apply(u"{\"shift_cycle\": {\"cu\": [{\"id\": 2, \"unit\": 0}]}}"));
    // A cycle of length 0 gives nothing and refuses to move.
    IShiftCycleAssignment* empty = test.Assignment(2, 3);
    EXPECT_EQ(empty->GetCycleDayCount(0, 0, 0, false), 0u);
    EXPECT_FALSE(empty->MoveStart(Day(2024, 1, 2)));
    EXPECT_EQ(empty->GetStart(), Day(2024, 1, 1));
    // The collection lists every assignment's shifts in its order.
    IShiftCycleAssignments* birch = test.Employee(2)->GetShiftCycleAssignments();
    EXPECT_EQ(birch->GetAt(0)->GetID(), 4);
    EXPECT_EQ(birch->GetCycleDayCount(0, 0, 0), 6u);
    EXPECT_EQ(birch->GetCountInRange(Day(2024, 1, 4), 0), 2u);
    EXPECT_DOUBLE_EQ(test.Employee(2)->CycleAssignments().SumCycleHours(0, 0, 0), 3 * 8.0 + 3 * 6.0);
    // On a holiday a cycle shift counts the shift type's holiday hours: Friday
    // the 5th (Late) made a holiday on which Late counts 10 hours.
    ASSERT_TRUE(
        test.Apply(u"{\"holiday\": {\"cu\": [{\"id\": 2, \"date\": \"2024-01-05\", \"name\": \"Feast\"}]},"
                   u" \"shift_type\": {\"cu\": [{\"id\": 2, \"holiday_actual_hours\": 10}]}}"));
    EXPECT_DOUBLE_EQ(test.Employee(2)->CycleAssignments().SumCycleHours(0, 0, 0), 3 * 8.0 + 2 * 6.0 + 10.0);

    // An assignment that ends on 0 covers no real date.
    ASSERT_TRUE(test.Apply(u"{\"shift_cycle_assignment\": {\"cu\": [{\"id\": 2, \"employee_id\": 2, "
                           u"\"end\": null}, {\"id\": 4, \"employee_id\": 2, \"end\": \"\"}]}}"));
    EXPECT_EQ(test.Assignment(2, 2)->GetEnd(), Day(2024, 1, 7)); // null keeps the end
}

// What an assignment and an exception write, what an update that names only
// the item and its owner keeps, and a copy that writes its original's text.
TEST(ShiftCycle, AssignmentsAndExceptionsKeepEveryMember)
{
    Cycles test;
    IShiftCycleAssignments* ash = test.Employee(1)->GetShiftCycleAssignments();
    const std::string assignment = "{\"employee_id\": 1,\"end\": \"2024-01-31\",\"id\": 1,\"shift_cycle_id\": 1,"
                                   "\"start\": \"2024-01-03\",\"start_offset\": 1}";
    const std::string exception =
        "{\"date\": \"2024-01-11\",\"id\": 2,\"plan_type\": 1,\"shift_cycle_assignment_id\": 1}";
    const auto texts = [&] {
        return std::pair{Narrow(ash->GetByID(1)->ToJSONString()),
                         Narrow(ash->GetByID(1)->GetExceptions()->GetByID(2)->ToJSONString())};
    };
    EXPECT_EQ(texts(), std::pair(assignment, exception));
    for (const auto& [text, copied] : {entity_test::TextAndCopyText(ash, 1),
                                       entity_test::TextAndCopyText(ash->GetByID(1)->GetExceptions(), 2)})
        EXPECT_EQ(copied, text);
    ASSERT_TRUE(test.Apply(u"{\"shift_cycle_assignment\": {\"cu\": [{\"id\": 1, \"employee_id\": 1}]},"
                           u" \"shift_cycle_exception\": {\"cu\": [{\"id\": 2, \"shift_cycle_assignment_id\": 1}]}}"));
    EXPECT_EQ(texts(), std::pair(assignment, exception));
    // A new assignment has no end, which covers no date.
    IShiftCycleAssignment* fresh = ash->CreateItem();
    EXPECT_EQ(Narrow(fresh->ToJSONString()), "{\"employee_id\": 1,\"end\": \"<invalid>\",\"shift_cycle_id\": 0,"
                                             "\"start\": \"<invalid>\",\"start_offset\": 0}");
    fresh->ReleaseIfDetached();

    // An assignment refers to its employee and its cycle, an exception to its
    // assignment and the assignment's cycle; nothing else.
    IItem* ashItem = test.Employee(1);
    IItem* birch = test.Employee(2);
    IItem* twoWeeks = test.data.GetShiftCycles()->GetByID(1);
    IItem* threeDays = test.data.GetShiftCycles()->GetByID(2);
    IShiftCycleAssignment* first = ash->GetByID(1);
    IShiftCycleException* cancelled = first->GetExceptions()->GetByID(2);
    const struct
    {
        IItem* item;
        IItem* other;
        bool refers;
    } references[] = {
        {first, ashItem, true},   {first, twoWeeks, true},   {first, birch, false},
        {first, threeDays, false}, {cancelled, first, true}, {cancelled, twoWeeks, true},
        {cancelled, ashItem, false}, {cancelled, threeDays, false}, {cancelled, test.Assignment(2, 2), false},
    };
    for (const auto& r : references)
        EXPECT_EQ(r.item->References(r.other), r.refers)
            << Narrow(r.item->GetTypeKey()) << " and " << Narrow(r.other->GetTypeKey()) << " " << r.other->GetID();
}

// Assignments alike in start, end and cycle stand by their offsets, also
// after an update that changes the offset alone; the range query takes those
// that end on its first day or begin on its last.
TEST(ShiftCycle, AssignmentOrderAndRangeEdges)
{
    Cycles test;
    IShiftCycleAssignments* birch = test.Employee(2)->GetShiftCycleAssignments();
    // Birch: 2 and 3 from the 1st to the 7th, 4 from the 1st to the 3rd.
    const struct
    {
        std::uint32_t from, to;
        std::uint32_t count;
    } ranges[] = {
        {Day(2024, 1, 3), 0, 3},  {Day(2024, 1, 4), 0, 2},  {Day(2024, 1, 7), 0, 2},
        {Day(2024, 1, 8), 0, 0},  {0, Day(2024, 1, 1), 3},  {0, Day(2023, 12, 31), 0},
        {Day(2024, 1, 3), Day(2024, 1, 3), 3},
    };
    for (const auto& r : ranges)
        EXPECT_EQ(birch->GetCountInRange(r.from, r.to), r.count) << r.from << " " << r.to;

    const auto cycleTwoUntilTheSeventh = [&] {
        std::vector<std::int32_t> ids;
        for (std::uint32_t i = 0; i < birch->GetCount(); ++i)
            if (IShiftCycleAssignment* a = birch->GetAt(i);
                a->GetShiftCycle()->GetID() == 2 && a->GetEnd() == Day(2024, 1, 7))
                ids.push_back(a->GetID());
        return ids;
    };
    ASSERT_TRUE(test.Apply(u"{\"shift_cycle_assignment\": {\"cu\": [{\"id\": 5, \"employee_id\": 2, "
                           u"\"shift_cycle_id\": 2, \"start\": \"2024-01-01\", \"end\": \"2024-01-07\", \"start_offset\": 7}, "
                           u"{\"id\": 6, \"employee_id\": 2, \"shift_cycle_id\": 2, \"start\": \"2024-01-01\", "
                           u"\"end\": \"2024-01-07\", \"start_offset\": -4}]}}"));
    EXPECT_EQ(cycleTwoUntilTheSeventh(), (std::vector<std::int32_t>{6, 2, 5}));
    ASSERT_TRUE(test.Apply(u"{\"shift_cycle_assignment\": {\"cu\": [{\"id\": 6, \"employee_id\": 2, "
                           u"\"start_offset\": 9}]}}"));
    EXPECT_EQ(cycleTwoUntilTheSeventh(), (std::vector<std::int32_t>{2, 5, 6}));
}

TEST(ShiftCycle, RemovalsCascade)
{
    Cycles test;
    ASSERT_TRUE(test.Apply(u"{\"shift_type\": {\"d\": [{\"id\": 2}]}}"));
    EXPECT_EQ(test.data.GetShiftCycles()->GetByID(1)->GetElements()->GetCount(), 5u);
    EXPECT_EQ(test.data.GetShiftCycles()->GetByID(2)->GetElements()->GetCount(), 1u);
    ASSERT_TRUE(test.Apply(u"{\"workplace\": {\"d\": [{\"id\": 1}]}}"));
    EXPECT_EQ(test.data.GetShiftCycles()->GetByID(1)->GetElements()->GetCount(), 4u);
    ASSERT_TRUE(test.Apply(u"{\"shift_cycle\": {\"d\": [{\"id\": 2}]}}"));
    EXPECT_EQ(test.Employee(2)->GetShiftCycleAssignments()->GetCount(), 1u);
    EXPECT_EQ(test.Employee(1)->GetShiftCycleAssignments()->GetCount(), 1u);
    ASSERT_TRUE(test.Apply(u"{\"shift_cycle_exception\": {\"d\": [{\"id\": 2}]}}"));
    EXPECT_EQ(test.Assignment(1, 1)->GetExceptions()->GetCount(), 1u);
}

TEST(ShiftCycle, CycleShiftsInTheDaySchedule)
{
    Cycles test;
    CEmployee* ash = test.Employee(1);
    EXPECT_EQ(ash->GetScheduleItemCount(0, 0, 0, 2), 9u);
    std::vector<IScheduleItem*> items(9);
    ash->GetScheduleItems(items.data(), Day(2024, 1, 1), Day(2024, 1, 3), 0, 31);
    EXPECT_EQ(items[0]->GetKind(), 3);
    EXPECT_EQ(items[0]->GetShiftCycleAssignment(), test.Assignment(1, 1));
    EXPECT_EQ(items[0]->GetEmployee(), ash);
    EXPECT_EQ(Narrow(items[0]->GetName()), "Late");
    EXPECT_DOUBLE_EQ(items[0]->GetActualHours(), 6.0);
    items[0]->Release();
}

} // namespace
