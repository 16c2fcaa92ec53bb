// Fixed, modified and custom shifts, restrictions, notes, overtimes and
// bookings of tests/data/plan.json (January 2024; the 1st is a Monday, the
// 10th a holiday).
#include "EntityTestSupport.h"
#include "ShiftType.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Ids;
using entity_test::Narrow;

namespace {

struct Plan : entity_test::TestData
{
    Plan() { Load(test_support::ReadFixture("plan.json")); }
};

std::u16string Wide(const std::string& text)
{
    return qmt_unicode_lib::Utf8ToWide(text.data(), text.size(), false);
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

template <class TCollection, class TItem>
std::vector<std::int32_t> RangeIds(TCollection* items, std::uint32_t from, std::uint32_t to,
                                   std::int32_t group)
{
    std::vector<TItem*> out(items->GetCountInRange(from, to, group) + 1);
    return Ids(out.data(), items->GetItemsInRange(out.data(), from, to, group));
}

TEST(PlanEntries, FixedShiftsByPlanTypeAndDateWithValidity)
{
    Plan test;
    CEmployee* ash = test.Employee(1);
    IFixedShifts* fixed = ash->GetFixedShifts();
    ASSERT_EQ(fixed->GetCount(), 5u);
    // Plan type first, then date; equal keys in load order.
    std::vector<IFixedShift*> all(5);
    fixed->GetItems(all.data());
    EXPECT_EQ(Ids(all.data(), 5), (std::vector<std::int32_t>{1, 5, 2, 3, 4}));
    EXPECT_EQ((RangeIds<IFixedShifts, IFixedShift>(fixed, Day(2024, 1, 1), Day(2024, 1, 4), 0)),
              (std::vector<std::int32_t>{1, 5, 2}));
    EXPECT_EQ((RangeIds<IFixedShifts, IFixedShift>(fixed, Day(2024, 1, 2), 0, 0)),
              (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(fixed->GetCountInRange(Day(2024, 1, 4), Day(2024, 1, 1), 0), 0u);
    EXPECT_EQ(fixed->GetCountInRange(0, 0, 1), 1u);

    // Early has no Thursday part (its Thursday hours count nowhere) and the
    // holiday on the 10th turns Night to its holiday day (10 hours); two Early
    // shifts on Monday the 1st both count.
    CFixedShifts& shifts = ash->FixedShifts();
    EXPECT_DOUBLE_EQ(shifts.GetHoursInRange(Day(2024, 1, 1), Day(2024, 1, 31), 0), 26.0);
    std::set<std::uint32_t> days;
    EXPECT_EQ(shifts.CollectValidDatesInRange(days, 0, 0, 0), 2u);
    CFixedShifts::TypeCounts counts{{ash->GetFixedShifts()->GetByID(1)->GetShiftType(), 5}};
    shifts.CountValidByShiftTypeInRange(counts, 0, 0, 0);
    EXPECT_EQ(counts[fixed->GetByID(1)->GetShiftType()], 7u);
    EXPECT_EQ(counts[fixed->GetByID(3)->GetShiftType()], 1u);

    EXPECT_TRUE(Contains(Narrow(fixed->GetByID(2)->ToJSONString()), "\"workplace_id\": null"));
    EXPECT_TRUE(Contains(Narrow(fixed->GetByID(1)->ToJSONString()), "\"workplace_id\": 1"));
    EXPECT_EQ(fixed->GetByID(1)->GetWorkplace()->GetID(), 1);
    // Employment: Birch is employed from the 8th on.
    EXPECT_EQ(test.Employee(2)->GetFixedShifts()->GetCountInEmployment(0, 0, 0), 1u);
}

TEST(PlanEntries, ModifiedAndCustomShiftsKeepTheirPartsAndHours)
{
    Plan test;
    CEmployee* ash = test.Employee(1);
    IModifiedShift* night = ash->GetModifiedShifts()->GetByID(1);
    ASSERT_NE(night, nullptr);
    EXPECT_EQ(night->GetPartCount(), 2);
    EXPECT_EQ(night->GetStartAt(1), 60);
    EXPECT_EQ(night->GetEndAt(1), 300);
    EXPECT_EQ(night->GetStartAt(3), 0);
    night->SetEndAt(5, 10);
    EXPECT_EQ(night->GetEndAt(5), 0) << "a part index beyond the three parts";
    // Monday: Night gives 8 hours; the modified shift counts 7.
    EXPECT_DOUBLE_EQ(night->GetActualHoursDifference(), -1.0);
    // Its hours are read with their fraction.
    ASSERT_TRUE(test.Apply(u"{\"modified_shift\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, "
                           u"\"actual_hours\": 7.25}]}}"));
    EXPECT_DOUBLE_EQ(night->GetActualHoursDifference(), -0.75);
    // On the holiday Early has no part: the difference is all of its hours.
    IModifiedShift* holiday = ash->GetModifiedShifts()->GetByID(2);
    EXPECT_DOUBLE_EQ(holiday->GetActualHoursDifference(), 4.0);
    // Early counts 5 hours on Thursdays but has no part there: those hours
    // are no shift's, and the difference is again all of the shift's.
    IModifiedShift* thursday = ash->GetModifiedShifts()->CreateItem();
    thursday->SetShiftType(holiday->GetShiftType());
    thursday->SetDate(Day(2024, 1, 4));
    thursday->SetActualHours(6.0);
    EXPECT_DOUBLE_EQ(thursday->GetActualHoursDifference(), 6.0);
    thursday->ReleaseIfDetached();
    EXPECT_FALSE(holiday->IsShiftTypeValidOnDate());
    EXPECT_TRUE(night->IsShiftTypeValidOnDate());
    // A part beyond the count is neither read nor written.
    EXPECT_EQ(holiday->GetStartAt(1), 0);
    EXPECT_FALSE(Contains(Narrow(holiday->ToJSONString()), "start_at_1"));
    EXPECT_DOUBLE_EQ(ash->ModifiedShifts().SumActualHours(0, 0, 0), 11.25);

    ICustomShift* fair = ash->GetCustomShifts()->GetByID(1);
    ASSERT_NE(fair, nullptr);
    EXPECT_EQ(Narrow(fair->GetName()), "Fair");
    EXPECT_TRUE(fair->GetNoSurcharge());
    EXPECT_EQ(fair->GetWorkplace()->GetID(), 2);
    ICustomShift* fresh = ash->GetCustomShifts()->CreateItem();
    const std::string json = Narrow(fresh->ToJSONString());
    EXPECT_TRUE(Contains(json, "\"color_bar\": \"0000FF\""));
    EXPECT_TRUE(Contains(json, "\"workplace_id\": null"));
    EXPECT_TRUE(Contains(json, "\"end_at_0\": \"00:00\""));
    EXPECT_FALSE(Contains(json, "start_at_1"));
    fresh->SetStartAt(0, 1500);
    EXPECT_TRUE(Contains(Narrow(fresh->ToJSONString()), "\"start_at_0\": \"01:00\""));

    // A copy carries every field, the plan type included (a dialog edits a
    // copy of the target plan's shift and posts it).
    fresh->CopyFrom(fair);
    fresh->SetPlanType(1);
    ICustomShift* copy = ash->GetCustomShifts()->CreateItem();
    copy->CopyFrom(fresh);
    const std::string source = Narrow(fresh->ToJSONString());
    EXPECT_TRUE(Contains(source, "\"plan_type\": 1")) << source;
    EXPECT_EQ(Narrow(copy->ToJSONString()), source);
    copy->ReleaseIfDetached();
    fresh->ReleaseIfDetached();
}

// A shift's part count outside 1 to 3 is no count the module can take: a
// document that holds one fails (3002, naming the member) rather than keeping
// the old count, which the client that posted it would go on showing while
// a fresh load shows another. Every bounded member of the shared list.
TEST(PlanEntries, APartCountTheModuleCannotTakeFailsTheDocument)
{
    const auto countOf = [](Plan& test, qmt_data_types::Type type) {
        CEmployee* ash = test.Employee(1);
        return type == qmt_data_types::ModifiedShift ? ash->GetModifiedShifts()->GetByID(1)->GetPartCount()
                                                     : ash->GetCustomShifts()->GetByID(1)->GetPartCount();
    };
    struct Case
    {
        const char* value;
        std::int32_t count; // read as; 0: the document fails
    };
    const Case cases[] = {
        {"1", 1}, {"3", 3},  {"\"2\"", 2}, {"3.9", 3}, {"0", 0},
        {"4", 0}, {"-1", 0}, {"\"0\"", 0}, {"0.5", 0}, {"2147483647", 0},
    };
    std::size_t bounds = 0;
    for (const qmt_data_bounds::MemberBound& bound : qmt_data_bounds::MemberBounds) {
        ASSERT_TRUE(bound.type == qmt_data_types::ModifiedShift || bound.type == qmt_data_types::CustomShift);
        ASSERT_EQ(bound.member, "part_count");
        ++bounds;
        const std::string key(qmt_data_types::Info(bound.type).key);
        for (const Case& c : cases) {
            SCOPED_TRACE(key + " " + c.value);
            Plan test;
            ASSERT_TRUE(test.Apply(Wide("{\"" + key +
                                        "\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, "
                                        "\"part_count\": 2}]}}")));
            const std::string update =
                "{\"" + key + "\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"part_count\": " + c.value +
                "}]}}";
            EXPECT_EQ(test.Apply(Wide(update)), c.count != 0);
            if (c.count != 0) {
                EXPECT_EQ(countOf(test, bound.type), c.count);
                continue;
            }
            EXPECT_EQ(test.data.GetLastErrorCode(), ErrorInvalidData);
            EXPECT_EQ(Narrow(test.data.GetLastErrorMessage()),
                      "Value out of range for \"part_count\": 1 to 3.");
            EXPECT_EQ(countOf(test, bound.type), 2) << "the count of the item as it was";
            // A full load of such an item fails the same way.
            const std::string load = "{\"employee\": {\"cu\": [{\"id\": 1}]}, " + update.substr(1);
            EXPECT_FALSE(test.data.Load(Wide(load).c_str(), false, nullptr, nullptr));
            EXPECT_EQ(test.data.GetLastErrorCode(), ErrorInvalidData);
        }
    }
    EXPECT_EQ(bounds, 2u);

    // A detached item takes the count it is given and sends it, so that the
    // service refuses it instead of storing a count the poster never sent.
    Plan test;
    IModifiedShift* shift = test.Employee(1)->GetModifiedShifts()->CreateItem();
    shift->SetPartCount(4);
    EXPECT_EQ(shift->GetPartCount(), 4);
    EXPECT_TRUE(Contains(Narrow(shift->ToJSONString()), "\"part_count\": 4"));
    shift->ReleaseIfDetached();
}

TEST(PlanEntries, UpdatesMoveEntriesAndRefuseUnknownReferences)
{
    Plan test;
    CEmployee* ash = test.Employee(1);
    ASSERT_TRUE(test.Apply(
        u"{\"fixed_shift\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"plan_type\": 1}]},"
        u"\"custom_shift\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"workplace_id\": null,"
        u"\"date\": \"2024-01-20\"}]},"
        u"\"modified_shift\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"shift_type_id\": 0}]}}"));
    EXPECT_EQ(ash->GetFixedShifts()->GetCountInRange(0, 0, 1), 2u);
    EXPECT_EQ(ash->GetFixedShifts()->GetAt(3)->GetID(), 1);
    EXPECT_EQ(ash->GetCustomShifts()->GetByID(1)->GetWorkplace(), nullptr);
    EXPECT_EQ(ash->GetCustomShifts()->GetCountInRange(Day(2024, 1, 20), Day(2024, 1, 20), 0), 1u);
    // A shift type id of 0 names none, in an update as in a fresh load.
    EXPECT_EQ(ash->GetModifiedShifts()->GetByID(1)->GetShiftType(), nullptr);

    const struct
    {
        const char16_t* document;
        const char* message;
    } refused[] = {
        {u"{\"fixed_shift\": {\"cu\": [{\"id\": 9, \"employee_id\": 1, \"shift_type_id\": 7}]}}",
         "Unknown shift type id for fixed shift."},
        {u"{\"fixed_shift\": {\"cu\": [{\"id\": 9, \"employee_id\": 1, \"shift_type_id\": 1, "
         u"\"workplace_id\": 0}]}}",
         "Unknown workplace id for fixed shift."},
        {u"{\"modified_shift\": {\"cu\": [{\"id\": 9, \"employee_id\": 1, \"shift_type_id\": 9}]}}",
         "Unknown shift type id for modified shift."},
        {u"{\"custom_shift\": {\"cu\": [{\"id\": 9, \"employee_id\": 1, \"workplace_id\": 5}]}}",
         "Unknown workplace id for custom shift."},
        {u"{\"shift_type_restriction\": {\"cu\": [{\"id\": 9, \"employee_id\": 1, \"shift_type_id\": 3}]}}",
         "Unknown shift type id for shift restriction."},
    };
    for (const auto& entry : refused) {
        EXPECT_FALSE(test.Apply(entry.document)) << entry.message;
        EXPECT_EQ(test.data.GetLastErrorCode(), 3002);
        EXPECT_EQ(Narrow(test.data.GetLastErrorMessage()), entry.message);
    }
}

TEST(PlanEntries, RestrictionsAreFoundByShiftTypeAndDayIndex)
{
    Plan test;
    CEmployee* ash = test.Employee(1);
    IShiftTypeRestrictions* restrictions = ash->GetShiftTypeRestrictions();
    IShiftType* early = test.data.GetShiftTypes()->GetByID(1);
    IShiftType* night = test.data.GetShiftTypes()->GetByID(2);
    EXPECT_EQ(restrictions->Find(night, 0), 2); // the first of two for the pair
    EXPECT_EQ(restrictions->Find(night, 7), 1); // loaded without a code
    EXPECT_EQ(restrictions->Find(night, 2), 0);
    EXPECT_EQ(restrictions->Find(early, 0), 0);
    EXPECT_EQ(restrictions->Find(nullptr, 0), 0); // ordered before every shift type's
    ASSERT_TRUE(test.Apply(u"{\"shift_type_restriction\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, "
                           u"\"weekday\": 3}]}}"));
    EXPECT_EQ(restrictions->Find(night, 3), 2);
    EXPECT_EQ(restrictions->Find(night, 0), 1);
    // Moved to another shift type, the restriction answers for that one.
    ASSERT_TRUE(test.Apply(u"{\"shift_type_restriction\": {\"cu\": [{\"id\": 2, \"employee_id\": 1, "
                           u"\"shift_type_id\": 1}]}}"));
    EXPECT_EQ(restrictions->Find(early, 7), 1);
    EXPECT_EQ(restrictions->Find(night, 7), 0);
}

// A copy carries every field of the entry, also those a new item would give
// the same way (the target plan, a code of 2) and the parts beyond its count,
// which a dialog keeps while the planner changes the count back and forth.
TEST(PlanEntries, ACopyCarriesEveryFieldOfTheEntry)
{
    Plan test;
    CEmployee* ash = test.Employee(1);

    IModifiedShifts* modified = ash->GetModifiedShifts();
    IModifiedShift* changed = modified->CreateItem();
    changed->CopyFrom(modified->GetByID(1));
    changed->SetPlanType(1);
    changed->SetStartAt(2, 300);
    changed->SetEndAt(2, 420);
    IModifiedShift* changedCopy = modified->CreateItem();
    changedCopy->CopyFrom(changed);
    EXPECT_EQ(Narrow(changedCopy->ToJSONString()), Narrow(changed->ToJSONString()));
    EXPECT_EQ(changedCopy->GetPlanType(), 1);
    EXPECT_EQ(changedCopy->GetStartAt(2), 300);
    EXPECT_EQ(changedCopy->GetEndAt(2), 420);
    changedCopy->ReleaseIfDetached();
    changed->ReleaseIfDetached();

    IFixedShifts* fixed = ash->GetFixedShifts();
    IFixedShift* fixedCopy = fixed->CreateItem();
    fixedCopy->CopyFrom(fixed->GetByID(4)); // target plan, at the desk
    EXPECT_EQ(Narrow(fixedCopy->ToJSONString()), Narrow(fixed->GetByID(4)->ToJSONString()));
    fixedCopy->ReleaseIfDetached();

    IShiftTypeRestrictions* restrictions = ash->GetShiftTypeRestrictions();
    IShiftTypeRestriction* restriction = restrictions->CreateItem();
    restriction->CopyFrom(restrictions->GetByID(1)); // code 2
    restriction->SetWeekday(5);
    EXPECT_TRUE(Contains(Narrow(restriction->ToJSONString()), "\"weekday\": 5"));
    IShiftTypeRestriction* restrictionCopy = restrictions->CreateItem();
    restrictionCopy->CopyFrom(restriction);
    EXPECT_EQ(Narrow(restrictionCopy->ToJSONString()), Narrow(restriction->ToJSONString()));
    EXPECT_EQ(restrictionCopy->GetRestriction(), 2);
    restrictionCopy->ReleaseIfDetached();
    restriction->ReleaseIfDetached();

    // Notes, overtimes and bookings: the copy writes its original's text.
    const std::pair<std::string, std::string> copies[] = {
        entity_test::TextAndCopyText(ash->GetNotes(), 1),
        entity_test::TextAndCopyText(test.Employee(2)->GetOvertimes(), 1),
        entity_test::TextAndCopyText(ash->GetBookings(), 1), // account 2, with a description
    };
    for (const auto& [text, copied] : copies)
        EXPECT_EQ(copied, text);
}

TEST(PlanEntries, RemovingAShiftTypeOrWorkplaceRemovesTheEntriesNamingIt)
{
    Plan test;
    CEmployee* ash = test.Employee(1);
    ASSERT_TRUE(test.Apply(u"{\"modified_shift\": {\"cu\": [{\"id\": 3, \"employee_id\": 1, \"shift_type_id\": 1, "
                           u"\"workplace_id\": 2, \"date\": \"2024-01-11\", \"plan_type\": 0}]}}"));
    ASSERT_EQ(ash->GetModifiedShifts()->GetCount(), 3u);
    ASSERT_TRUE(test.Apply(u"{\"workplace\": {\"d\": [{\"id\": 2}]}}"));
    EXPECT_EQ(ash->GetModifiedShifts()->GetByID(3), nullptr);
    EXPECT_NE(ash->GetModifiedShifts()->GetByID(1), nullptr); // another workplace
    EXPECT_EQ(ash->GetFixedShifts()->GetByID(4), nullptr);
    EXPECT_EQ(ash->GetFixedShifts()->GetByID(5), nullptr);
    EXPECT_EQ(ash->GetCustomShifts()->GetCount(), 0u);
    EXPECT_EQ(ash->GetFixedShifts()->GetCount(), 3u);
    ASSERT_TRUE(test.Apply(u"{\"shift_type\": {\"d\": [{\"id\": 2}]}}"));
    EXPECT_EQ(ash->GetFixedShifts()->GetCount(), 2u);
    EXPECT_EQ(ash->GetModifiedShifts()->GetCount(), 1u);
    EXPECT_EQ(ash->GetShiftTypeRestrictions()->GetCount(), 0u);
    EXPECT_EQ(test.Employee(2)->GetFixedShifts()->GetCount(), 0u);
}

TEST(PlanEntries, NotesOvertimesAndBookings)
{
    Plan test;
    CEmployee* ash = test.Employee(1);
    INotes* notes = ash->GetNotes();
    std::vector<INote*> found(3);
    EXPECT_EQ(notes->GetItemsInRange(found.data(), Day(2024, 1, 9), 0), 2u);
    EXPECT_EQ(Narrow(found[0]->GetText()), "Second");
    EXPECT_EQ(Narrow(notes->FindByDate(Day(2024, 1, 9))->GetText()), "Second");
    EXPECT_EQ(notes->FindByDate(Day(2024, 1, 3)), nullptr);
    EXPECT_EQ(notes->GetAt(0)->GetID(), 2);
    ASSERT_TRUE(
        test.Apply(u"{\"note\": {\"cu\": [{\"id\": 2, \"employee_id\": 1, \"date\": \"2024-01-30\"}]}}"));
    EXPECT_EQ(notes->GetAt(2)->GetID(), 2);

    // Birch is employed from the 8th to the 21st: the overtime of the 25th is
    // in the range but not in employment.
    IOvertimes* overtimes = test.Employee(2)->GetOvertimes();
    EXPECT_EQ(overtimes->GetCountInRange(0, 0), 2u);
    EXPECT_EQ(overtimes->GetCountInEmployment(0, 0), 1u);
    EXPECT_DOUBLE_EQ(test.Employee(2)->Overtimes().SumInEmployment(0, 0), 2.5);

    IBookings* bookings = ash->GetBookings();
    std::vector<IBooking*> all(5);
    bookings->GetItems(all.data());
    EXPECT_EQ(Ids(all.data(), 5), (std::vector<std::int32_t>{3, 2, 4, 5, 1}));
    EXPECT_EQ(bookings->GetCountOfAccount(1), 3u);
    EXPECT_EQ(bookings->GetCountInRange(Day(2024, 1, 5), 0, 1), 3u);
    EXPECT_EQ(bookings->GetCountInRange(Day(2024, 1, 6), Day(2024, 1, 31), 1), 0u);
    EXPECT_DOUBLE_EQ(bookings->GetTotal(Day(2024, 1, 5), Day(2024, 1, 5), 1), 2.0);
    EXPECT_DOUBLE_EQ(bookings->GetTotal(Day(2024, 1, 6), Day(2024, 1, 31), 1), 0.0);
    EXPECT_EQ(bookings->GetCountOfAccount(-1), 0u);
    EXPECT_EQ(Narrow(bookings->GetByID(1)->ToJSONString()),
              "{\"account\": 2,\"date\": \"2024-01-05\",\"description\": \"Carried\",\"employee_id\": 1,"
              "\"id\": 1,\"value\": 3.5}");
    // Target hours add the bookings of account 1 (Ash has no working time).
    EXPECT_DOUBLE_EQ(ash->GetTargetHours(Day(2024, 1, 1), Day(2024, 1, 31)), 2.0);
    ASSERT_TRUE(
        test.Apply(u"{\"booking\": {\"cu\": [{\"id\": 5, \"employee_id\": 1, \"date\": \"2024-01-31\"}]}}"));
    EXPECT_DOUBLE_EQ(ash->GetTargetHours(Day(2024, 1, 1), Day(2024, 1, 31)), 3.0);
    ASSERT_TRUE(test.Apply(u"{\"booking\": {\"cu\": [{\"id\": 5, \"employee_id\": 1, \"account\": -1}]}}"));
    EXPECT_EQ(bookings->GetAt(0)->GetID(), 5);
    EXPECT_EQ(bookings->GetCountOfAccount(-1), 1u);
}

TEST(PlanEntries, ScheduleItemsByKindMaskInEmployment)
{
    Plan test;
    CEmployee* ash = test.Employee(1);
    const std::uint32_t from = Day(2024, 1, 1);
    const std::uint32_t to = Day(2024, 1, 31);
    EXPECT_EQ(ash->GetScheduleItemCount(from, to, 0, 0), 0u);
    EXPECT_EQ(ash->GetScheduleItemCount(from, to, 0, 16), 0u);
    EXPECT_EQ(ash->GetScheduleItemCount(from, to, 0, 4), 2u);
    EXPECT_EQ(ash->GetScheduleItemCount(from, to, 1, 31), 1u);
    // The Thursday fixed shift (Early has no Thursday) is left out.
    std::vector<IScheduleItem*> items(ash->GetScheduleItemCount(from, to, 0, 31));
    ASSERT_EQ(ash->GetScheduleItems(items.data(), from, to, 0, 31), 6u);
    std::vector<std::int32_t> kinds;
    for (IScheduleItem* item : items)
        kinds.push_back(item->GetKind());
    EXPECT_EQ(kinds, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 2}));
    // The fixed Night shift on the holiday counts the holiday's hours.
    EXPECT_EQ(items[2]->GetFixedShift()->GetID(), 3);
    EXPECT_DOUBLE_EQ(items[2]->GetActualHours(), 10.0);
    EXPECT_EQ(Narrow(items[2]->GetShortName()), "N");
    EXPECT_EQ(items[2]->GetEmployee(), ash);
    EXPECT_DOUBLE_EQ(items[4]->GetActualHours(), 7.0);
    EXPECT_EQ(items[4]->GetWorkplace()->GetID(), 1);
    EXPECT_EQ(Narrow(items[5]->GetName()), "Fair");
    EXPECT_EQ(items[5]->GetShiftType(), nullptr);
    EXPECT_TRUE(items[5]->IsCustomShift());
    IScheduleItem* clone = items[5]->Clone();
    EXPECT_EQ(clone->GetCustomShift(), items[5]->GetCustomShift());
    clone->CopyFrom(items[0]);
    EXPECT_TRUE(clone->IsFixedShift());
    clone->Release();
    for (IScheduleItem* item : items)
        item->Release();
    // Birch is employed from the 8th to the 21st: the fixed shift of the 1st
    // is not listed.
    EXPECT_EQ(test.Employee(2)->GetScheduleItemCount(0, 0, 0, 31), 1u);
}

// What identifies an item: its kind, date, plan type and the entry it stands for.
using ItemKey = std::tuple<std::int32_t, std::uint32_t, std::int32_t, IEmployee*, IFixedShift*,
                           IModifiedShift*, ICustomShift*, IAbsence*, IShiftCycleAssignment*>;

ItemKey KeyOf(IScheduleItem* item)
{
    return {item->GetKind(),        item->GetDate(),       item->GetPlanType(),
            item->GetEmployee(),    item->GetFixedShift(), item->GetModifiedShift(),
            item->GetCustomShift(), item->GetAbsence(),    item->GetShiftCycleAssignment()};
}

// The keys of the items the employee's own question gives.
std::vector<ItemKey> OwnItems(IEmployee* employee, std::uint32_t from, std::uint32_t to, std::uint32_t mask)
{
    std::vector<IScheduleItem*> items(employee->GetScheduleItemCount(from, to, 0, mask));
    items.resize(employee->GetScheduleItems(items.data(), from, to, 0, mask));
    std::vector<ItemKey> keys;
    for (IScheduleItem* item : items) {
        keys.push_back(KeyOf(item));
        item->Release();
    }
    return keys;
}

TEST(PlanEntries, ScheduleItemsOfSeveralEmployeesInOneQuestion)
{
    Plan test;
    const std::uint32_t from = Day(2024, 1, 1);
    const std::uint32_t to = Day(2024, 1, 31);
    struct Case
    {
        const char* what;
        std::vector<std::int32_t> employees;
        std::vector<std::uint32_t> masks;
    };
    const Case cases[] = {
        {"both with every kind", {1, 2}, {31, 31}},
        {"in the list's order, each with its own kinds", {2, 1}, {31, 4}},
        {"an employee asked for nothing gives nothing", {1, 2}, {0, 31}},
        {"the same employee twice", {1, 1}, {1, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<IEmployee*> employees;
        std::vector<ItemKey> expected;
        std::vector<std::uint32_t> expectedEnds;
        for (std::size_t i = 0; i < c.employees.size(); ++i) {
            employees.push_back(test.Employee(c.employees[i]));
            ASSERT_NE(employees.back(), nullptr);
            const std::vector<ItemKey> own = OwnItems(employees.back(), from, to, c.masks[i]);
            expected.insert(expected.end(), own.begin(), own.end());
            expectedEnds.push_back(std::uint32_t(expected.size()));
        }
        const auto count = std::uint32_t(employees.size());
        EXPECT_EQ(test.Employees().GetScheduleItemsOf(employees.data(), c.masks.data(), count, from, to, 0,
                                                      nullptr, 0, nullptr),
                  expected.size());

        // An array one too small gets nothing, and the answer says how large
        // it must be.
        std::vector<IScheduleItem*> items(expected.size() + 1, nullptr);
        std::vector<std::uint32_t> ends(count, 99);
        if (!expected.empty()) {
            EXPECT_EQ(test.Employees().GetScheduleItemsOf(employees.data(), c.masks.data(), count, from, to,
                                                          0, items.data(), std::uint32_t(expected.size() - 1),
                                                          ends.data()),
                      expected.size());
            EXPECT_EQ(items.front(), nullptr);
            EXPECT_EQ(ends.front(), 99u);
        }
        ASSERT_EQ(test.Employees().GetScheduleItemsOf(employees.data(), c.masks.data(), count, from, to, 0,
                                                      items.data(), std::uint32_t(items.size()), ends.data()),
                  expected.size());
        EXPECT_EQ(items[expected.size()], nullptr) << "nothing past the items";
        std::vector<ItemKey> got;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            got.push_back(KeyOf(items[i]));
            items[i]->Release();
        }
        EXPECT_EQ(got, expected);
        EXPECT_EQ(ends, expectedEnds);
    }
    EXPECT_EQ(test.Employees().GetScheduleItemsOf(nullptr, nullptr, 2, from, to, 0, nullptr, 0, nullptr), 0u);
}

TEST(PlanEntries, PlannedAndOvertimeHoursAreCachedUntilTheNextUpdate)
{
    Plan test;
    CEmployee* ash = test.Employee(1);
    const std::uint32_t from = Day(2024, 1, 1);
    const std::uint32_t to = Day(2024, 1, 31);
    // Fixed 8 + 8 + 10 (the holiday Night), modified 7 + 4, custom 6.5, and
    // the planned-hours booking of 2.
    EXPECT_DOUBLE_EQ(ash->GetPlannedHours(from, to, 0, nullptr, nullptr), 45.5);
    double shifts = -1.0;
    double absences = -1.0;
    EXPECT_DOUBLE_EQ(ash->GetPlannedHours(from, to, 0, &shifts, &absences), 45.5);
    EXPECT_DOUBLE_EQ(shifts, 43.5);
    EXPECT_DOUBLE_EQ(absences, 0.0);
    EXPECT_DOUBLE_EQ(ash->GetPlannedHours(Day(2024, 1, 5), to, 0, nullptr, nullptr), 27.5);
    EXPECT_DOUBLE_EQ(ash->GetPlannedHours(from, to, 1, nullptr, nullptr), 10.0);
    EXPECT_DOUBLE_EQ(ash->GetOvertimeHours(from, to, 0), 3.5);
    EXPECT_DOUBLE_EQ(test.Employee(2)->GetOvertimeHours(0, 0, 0), 2.5);
    ASSERT_TRUE(test.Apply(u"{\"booking\": {\"cu\": [{\"id\": 3, \"employee_id\": 1, \"value\": 5},"
                           u"{\"id\": 1, \"employee_id\": 1, \"value\": 1}]}}"));
    EXPECT_DOUBLE_EQ(ash->GetPlannedHours(from, to, 0, nullptr, nullptr), 48.5);
    EXPECT_DOUBLE_EQ(ash->GetOvertimeHours(from, to, 0), 1.0);
}

// Every kept answer of a range is dropped when the caller has finished with
// the employee, and only that employee's: the next question computes it
// again from the data as it stands (a setter does not drop answers, so the
// kept one would still show the old booking).
TEST(PlanEntries, AnswersOfAnEmployeeAreReleasedWhenAskedAndOnlyItsOwn)
{
    entity_test::TestData test;
    test.Load(test_support::ReadFixture("hours_and_leave.json"));
    CEmployee* first = test.Employee(1);
    CEmployee* second = test.Employee(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const std::uint32_t from = Day(2024, 1, 1);
    const std::uint32_t to = Day(2024, 1, 31);
    ILeaveType* vacation = test.data.GetLeaveTypes()->GetByID(1);
    IShiftType* early = test.data.GetShiftTypes()->GetByID(1);
    ASSERT_NE(vacation, nullptr);
    ASSERT_NE(early, nullptr);
    struct Case
    {
        const char* question;
        std::function<void(CEmployee*)> ask;
    };
    const Case cases[] = {
        {"planned hours", [&](CEmployee* e) { e->GetPlannedHours(from, to, 0, nullptr, nullptr); }},
        {"target hours", [&](CEmployee* e) { e->GetTargetHours(from, to); }},
        {"overtime hours", [&](CEmployee* e) { e->GetOvertimeHours(from, to, 0); }},
        {"shift days", [&](CEmployee* e) { e->GetShiftDayCount(0, from, to, 0); }},
        {"custom shifts", [&](CEmployee* e) { e->GetCustomShiftCount(from, to, 0); }},
        {"shifts of a type", [&](CEmployee* e) { e->GetShiftCountOfType(early, from, to, 0); }},
        {"surcharge minutes", [&](CEmployee* e) { e->GetSurchargeMinutes(nullptr, from, to, 0, false); }},
        {"leave taken in hours", [&](CEmployee* e) { e->GetLeaveTakenInHours(vacation, from, to, 0); }},
        {"leave taken in days", [&](CEmployee* e) { e->GetLeaveTakenInDays(vacation, from, to, 0); }},
    };
    for (const Case& c : cases) {
        c.ask(first);
        c.ask(second);
        ASSERT_TRUE(first->HoldsAnswers()) << c.question;
        first->ReleaseAnswers();
        EXPECT_FALSE(first->HoldsAnswers()) << c.question;
        EXPECT_TRUE(second->HoldsAnswers()) << c.question << ": another employee's stay";
        second->ReleaseAnswers();
    }

    Plan plan;
    CEmployee* ash = plan.Employee(1);
    const std::uint32_t january = Day(2024, 1, 31);
    EXPECT_DOUBLE_EQ(ash->GetPlannedHours(from, january, 0, nullptr, nullptr), 45.5);
    ash->GetBookings()->GetByID(3)->SetValue(5); // the planned-hours booking of 2
    EXPECT_DOUBLE_EQ(ash->GetPlannedHours(from, january, 0, nullptr, nullptr), 45.5) << "kept";
    ash->ReleaseAnswers();
    EXPECT_DOUBLE_EQ(ash->GetPlannedHours(from, january, 0, nullptr, nullptr), 48.5) << "computed again";
}

TEST(PlanEntries, ShiftDayAndShiftTypeCounts)
{
    Plan test;
    CEmployee* ash = test.Employee(1);
    const std::uint32_t from = Day(2024, 1, 1);
    const std::uint32_t to = Day(2024, 1, 31);
    // Shift days of plan 0: Mon 1st (two fixed), Sat 6th (custom), Wed 10th
    // (fixed Night and a modified shift, a holiday), Mon 15th (modified).
    const std::uint32_t expected[8] = {2, 0, 1, 0, 0, 1, 0, 1};
    for (std::int32_t day = 0; day < 8; ++day)
        EXPECT_EQ(ash->GetShiftDayCount(day, from, to, 0), expected[day]) << day;
    EXPECT_EQ(ash->GetShiftDayCount(8, from, to, 0), 0u);
    EXPECT_EQ(ash->GetCustomShiftCount(from, to, 0), 1u);
    IShiftType* early = test.data.GetShiftTypes()->GetByID(1);
    IShiftType* night = test.data.GetShiftTypes()->GetByID(2);
    // Early: two valid fixed shifts and one modified; Night: one fixed, one
    // modified.
    EXPECT_EQ(ash->GetShiftCountOfType(early, from, to, 0), 3u);
    EXPECT_EQ(ash->GetShiftCountOfType(night, from, to, 0), 2u);
    EXPECT_EQ(ash->GetShiftCountOfType(nullptr, from, to, 0), 0u);
}

// tests/data/hours.json: Ash is employed from Wednesday the 10th. A timed
// absence of 3 hours on the 11th charges its own hours and deducts overtime;
// in plan 1 a course of 2.5 hours on the 12th deducts its own hours and
// charges 4 for a day of 8 hours (1.25);
// fixed Day shifts on the 17th (two holiday entries) and Saturday the 20th,
// a custom shift of 4 hours on the 25th, a cycle of Mondays from the 15th to
// the 28th; an overtime of 5 hours, and bookings of the 2nd (before the
// employment) on the planned and the overtime account. The 24th is a holiday
// without a shift; the absence, fixed shift, custom shift and overtime before
// the 10th count nowhere.
TEST(PlanEntries, HoursAndCountsTakeEveryKindOfEntry)
{
    entity_test::TestData test;
    test.Load(test_support::ReadFixture("hours.json"));
    CEmployee* ash = test.Employee(1);
    const std::uint32_t from = Day(2024, 1, 1);
    const std::uint32_t to = Day(2024, 1, 31);

    // Shifts: fixed 8 + 8, custom 4, the cycle's Mondays 8 + 8; the charged
    // absence 3; the booking of the 2nd although the employment starts later.
    double shifts = -1.0;
    double absences = -1.0;
    EXPECT_DOUBLE_EQ(ash->GetPlannedHours(from, to, 0, &shifts, &absences), 36.0 + 3.0 + 2.0);
    EXPECT_DOUBLE_EQ(shifts, 36.0);
    EXPECT_DOUBLE_EQ(absences, 3.0);
    // Overtime 5 and the booked 2, less the 3 hours of the deducting absence;
    // in plan 1 less the course's 2.5.
    EXPECT_DOUBLE_EQ(ash->GetOvertimeHours(from, to, 0), 4.0);
    EXPECT_DOUBLE_EQ(ash->GetOvertimeHours(from, to, 1), 4.5);
    // An absence's schedule item answers the hours it charges, as the
    // planned hours count them, not its own (plan 1: the cycle's Mondays,
    // the course and the booking).
    EXPECT_DOUBLE_EQ(ash->GetPlannedHours(from, to, 1, &shifts, &absences), 16.0 + 1.25 + 2.0);
    EXPECT_DOUBLE_EQ(absences, 1.25);
    ASSERT_EQ(ash->GetScheduleItemCount(from, to, 1, 16), 1u);
    IScheduleItem* course = nullptr;
    ASSERT_EQ(ash->GetScheduleItems(&course, from, to, 1, 16), 1u);
    EXPECT_EQ(course->GetAbsence()->GetID(), 3);
    EXPECT_DOUBLE_EQ(course->GetAbsence()->GetHours(), 2.5);
    EXPECT_DOUBLE_EQ(course->GetActualHours(), 1.25);
    course->Release();

    // Shift days: Mondays 15th and 22nd, Wednesday 17th, Thursday 25th,
    // Saturday 20th; each holiday entry on a shift day once (two on the 17th),
    // none for the 24th; the absence's Thursday counts no day.
    const std::uint32_t expected[8] = {2, 0, 1, 1, 0, 1, 0, 2};
    for (std::int32_t day = 0; day < 8; ++day)
        EXPECT_EQ(ash->GetShiftDayCount(day, from, to, 0), expected[day]) << day;
    EXPECT_EQ(ash->GetCustomShiftCount(from, to, 0), 1u);
    IShiftType* dayShift = test.data.GetShiftTypes()->GetByID(1);
    EXPECT_EQ(ash->GetShiftCountOfType(dayShift, from, to, 0), 4u); // two fixed, two cycle shifts
    IShiftType* stranger = test.data.GetShiftTypes()->CreateItem();
    EXPECT_EQ(ash->GetShiftCountOfType(stranger, from, to, 0), 0u);
    stranger->ReleaseIfDetached();
    // Work days are the days of shifts, never of absences.
    std::vector<std::uint32_t> workDays(ash->GetWorkDayCount(from, to, 0, false));
    workDays.resize(ash->GetWorkDays(workDays.data(), from, to, 0, false));
    EXPECT_EQ(workDays, (std::vector<std::uint32_t>{Day(2024, 1, 15), Day(2024, 1, 17), Day(2024, 1, 20),
                                                    Day(2024, 1, 22), Day(2024, 1, 25)}));
}

} // namespace
