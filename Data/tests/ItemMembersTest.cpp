// Every item type, member by member: an update that leaves a member out
// keeps it, and a copy (CopyFrom, a schedule item's Clone and CopyFrom)
// carries every member of its original. tests/data/every_type.json holds two
// items of each type, 1 and 2, whose members differ from each other and from
// a new item's, so that a member that is lost, reset or taken from the wrong
// place shows in the text.
#include "EntityTestSupport.h"

#include <Employee.h>
#include <ScheduleItem.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Narrow;
using entity_test::TestData;
using Json = nlohmann::json;

namespace {

// Every top-level type with one item of id 9, and every child type with one
// item of id 9 under the owner of id 9: the members a new item holds. The
// accesses and requirements name their granted item or shift type.
std::u16string NewItemsDocument()
{
    std::string document = "{";
    for (std::int32_t type = qmt_data_types::FirstItemType; type <= LastItemType; ++type) {
        const qmt_data_types::TypeInfo& info = qmt_data_types::Info(type);
        std::string item = "{\"id\": 9";
        if (!info.parentMember.empty())
            item += ", \"" + std::string(info.parentMember) + "\": 9";
        if (type == TypeGroupAccess)
            item += ", \"group_id\": 9";
        if (type == TypeEmployeeAccess)
            item += ", \"employee_id\": 9";
        if (type == TypeShiftRequirement || type == TypeSpecialShiftRequirement)
            item += ", \"shift_type_id\": 9";
        document += std::string(type > qmt_data_types::FirstItemType ? ", " : "") + "\"" + std::string(info.key) +
                    "\": {\"cu\": [" + item + "}]}";
    }
    return qmt_unicode_lib::Utf8ToWide(document + "}");
}

// The first item of a type with the id, in the order of the loader's look-up.
CItemBase* FindItem(CData& data, std::int32_t type, std::int32_t id)
{
    for (CItemsBase* collection : test_support::CollectionsOfType(data, type))
        if (CItemBase* item = collection->FindByID(id))
            return item;
    return nullptr;
}

Json Members(CData& data, std::int32_t type, std::int32_t id)
{
    CItemBase* item = FindItem(data, type, id);
    if (item == nullptr)
        return Json::object();
    return Json::parse(Narrow(item->ToJSONString()));
}

std::string TypeName(std::int32_t type)
{
    return std::string(qmt_data_types::Info(type).key);
}

// The members whose values differ between two texts of one item, each with
// both values; empty when they agree member for member.
std::string DifferentMembers(const Json& expected, const Json& actual)
{
    std::string different;
    for (const auto& [key, value] : expected.items())
        if (!actual.contains(key) || actual[key] != value)
            different += key + ": " + value.dump() + " became " +
                         (actual.contains(key) ? actual[key].dump() : std::string("(missing)")) + "\n";
    for (const auto& [key, value] : actual.items())
        if (!expected.contains(key))
            different += key + ": (missing) became " + value.dump() + "\n";
    return different;
}

struct EveryType : TestData
{
    EveryType() { Load(test_support::ReadFixture("every_type.json")); }
    CEmployee* Ash() { return Employee(1); }
};

// Members that carry the item's identity or its place rather than data.
bool IsIdentity(std::int32_t type, const std::string& member)
{
    return member == "id" || member == qmt_data_types::Info(type).parentMember;
}

TEST(ItemMembers, TheFixtureSetsEveryMemberOfEveryTypeApartFromANewItemsAndTheOtherItems)
{
    TestData fresh;
    fresh.Load(NewItemsDocument());
    if (HasFatalFailure())
        return;
    EveryType t;
    for (std::int32_t type = qmt_data_types::FirstItemType; type <= LastItemType; ++type) {
        SCOPED_TRACE(TypeName(type));
        const Json created = Members(fresh.data, type, 9);
        const Json first = Members(t.data, type, 1);
        const Json second = Members(t.data, type, 2);
        ASSERT_FALSE(created.empty());
        ASSERT_FALSE(first.empty());
        ASSERT_FALSE(second.empty());
        for (const auto& [member, value] : created.items()) {
            if (IsIdentity(type, member))
                continue;
            ASSERT_TRUE(first.contains(member)) << member;
            EXPECT_NE(first[member], value) << member << " of item 1 is a new item's";
            if (second.contains(member)) {
                EXPECT_NE(second[member], first[member]) << member << " of item 2 is item 1's";
            }
        }
    }
}

// For each member of item 1: an update that gives item 1 every member of
// item 2 but that one keeps that one, and takes the others.
TEST(ItemMembers, AnUpdateThatLeavesAMemberOutKeepsItInEveryType)
{
    EveryType t;
    for (std::int32_t type = qmt_data_types::FirstItemType; type <= LastItemType; ++type) {
        const Json first = Members(t.data, type, 1);
        const Json second = Members(t.data, type, 2);
        for (const auto& [member, kept] : first.items()) {
            if (IsIdentity(type, member))
                continue;
            SCOPED_TRACE(TypeName(type) + " without " + member);
            Json update = second;
            update.erase(member);
            update["id"] = 1;
            const std::string parent(qmt_data_types::Info(type).parentMember);
            if (!parent.empty())
                update[parent] = first[parent];
            EveryType fixture;
            ASSERT_TRUE(fixture.Apply(qmt_unicode_lib::Utf8ToWide(
                "{\"" + TypeName(type) + "\": {\"cu\": [" + update.dump() + "]}}")))
                << Narrow(fixture.data.GetLastErrorMessage());
            const Json after = Members(fixture.data, type, 1);
            EXPECT_EQ(after.contains(member) ? after[member] : Json(), kept) << "the member left out";
            for (const auto& [key, value] : update.items()) {
                if (after.contains(key)) {
                    EXPECT_EQ(after[key], value) << key << ", named by the update";
                }
            }
        }
    }
}

// A detached item filled with CopyFrom writes its original's text, every
// member of it.
TEST(ItemMembers, ACopyOfAnItemOfEveryTypeHoldsEveryMemberOfItsOriginal)
{
    using entity_test::TextAndCopyText;
    using Texts = std::pair<std::string, std::string>;
    struct CopyCase
    {
        std::int32_t type;
        std::function<Texts(EveryType&)> copy;
    };
    const CopyCase cases[] = {
        {TypeUserPermit, [](EveryType& t) { return TextAndCopyText(t.data.GetUserPermits(), 1); }},
        {TypeUserSetting, [](EveryType& t) { return TextAndCopyText(t.data.GetUserSettings(), 1); }},
        {TypeLeaveType, [](EveryType& t) { return TextAndCopyText(t.data.GetLeaveTypes(), 1); }},
        {TypeShiftType, [](EveryType& t) { return TextAndCopyText(t.data.GetShiftTypes(), 1); }},
        {TypeShiftCycle, [](EveryType& t) { return TextAndCopyText(t.data.GetShiftCycles(), 1); }},
        {TypeWorkplace, [](EveryType& t) { return TextAndCopyText(t.data.GetWorkplaces(), 1); }},
        {TypeSurchargeType, [](EveryType& t) { return TextAndCopyText(t.data.GetSurchargeTypes(), 1); }},
        {TypeHoliday, [](EveryType& t) { return TextAndCopyText(t.data.GetHolidays(), 1); }},
        {TypeGroup, [](EveryType& t) { return TextAndCopyText(t.data.GetGroups(), 1); }},
        {TypeEmployee, [](EveryType& t) { return TextAndCopyText(t.data.GetEmployees(), 1); }},
        {TypeWorkingTimeModel, [](EveryType& t) { return TextAndCopyText(t.data.GetWorkingTimeModels(), 1); }},
        {TypeGroupAccess, [](EveryType& t) { return TextAndCopyText(t.data.GetGroupAccesses(), 1); }},
        {TypeEmployeeAccess, [](EveryType& t) { return TextAndCopyText(t.data.GetEmployeeAccesses(), 1); }},
        {TypeSpecialPeriod, [](EveryType& t) { return TextAndCopyText(t.Group(1)->GetSpecialPeriods(), 1); }},
        {TypeShiftRequirement,
         [](EveryType& t) { return TextAndCopyText(t.Group(1)->GetShiftRequirements(), 1); }},
        {TypeSpecialShiftRequirement,
         [](EveryType& t) { return TextAndCopyText(t.Group(1)->GetSpecialShiftRequirements(), 1); }},
        {TypeSpecialWeekdayRequirement,
         [](EveryType& t) { return TextAndCopyText(t.Group(1)->GetSpecialWeekdayRequirements(), 1); }},
        {TypeLeaveBan, [](EveryType& t) { return TextAndCopyText(t.Group(1)->GetLeaveBans(), 1); }},
        {TypeMembership, [](EveryType& t) { return TextAndCopyText(t.Ash()->GetMemberships(), 1); }},
        {TypeAbsence, [](EveryType& t) { return TextAndCopyText(t.Ash()->GetAbsences(), 1); }},
        {TypeFixedShift, [](EveryType& t) { return TextAndCopyText(t.Ash()->GetFixedShifts(), 1); }},
        {TypeModifiedShift, [](EveryType& t) { return TextAndCopyText(t.Ash()->GetModifiedShifts(), 1); }},
        {TypeCustomShift, [](EveryType& t) { return TextAndCopyText(t.Ash()->GetCustomShifts(), 1); }},
        {TypeNote, [](EveryType& t) { return TextAndCopyText(t.Ash()->GetNotes(), 1); }},
        {TypeBooking, [](EveryType& t) { return TextAndCopyText(t.Ash()->GetBookings(), 1); }},
        {TypeOvertime, [](EveryType& t) { return TextAndCopyText(t.Ash()->GetOvertimes(), 1); }},
        {TypeShiftCycleAssignment,
         [](EveryType& t) { return TextAndCopyText(t.Ash()->GetShiftCycleAssignments(), 1); }},
        {TypeLeaveEntitlement, [](EveryType& t) { return TextAndCopyText(t.Ash()->GetLeaveEntitlements(), 1); }},
        {TypeShiftTypeRestriction,
         [](EveryType& t) { return TextAndCopyText(t.Ash()->GetShiftTypeRestrictions(), 1); }},
        {TypeEmploymentPeriod, [](EveryType& t) { return TextAndCopyText(t.Ash()->GetEmploymentPeriods(), 1); }},
        {TypeIndividualWorkingTime,
         [](EveryType& t) { return TextAndCopyText(t.Ash()->GetIndividualWorkingTimes(), 1); }},
        {TypeShiftCycleElement,
         [](EveryType& t) { return TextAndCopyText(t.data.GetShiftCycles()->GetByID(1)->GetElements(), 1); }},
        {TypeShiftCycleException,
         [](EveryType& t) {
             return TextAndCopyText(t.Ash()->GetShiftCycleAssignments()->GetByID(1)->GetExceptions(), 1);
         }},
    };
    std::set<std::int32_t> types;
    EveryType t;
    for (const CopyCase& c : cases) {
        SCOPED_TRACE(TypeName(c.type));
        types.insert(c.type);
        const auto [text, copied] = c.copy(t);
        EXPECT_EQ(DifferentMembers(Json::parse(text), Json::parse(copied)), "");
    }
    for (std::int32_t type = qmt_data_types::FirstItemType; type <= LastItemType; ++type)
        EXPECT_EQ(types.count(type), 1u) << TypeName(type) << " has no row";
}

// What a schedule item answers, every getter that names what it stands for.
using ScheduleItemFields = std::tuple<std::int32_t, IFixedShift*, IModifiedShift*, ICustomShift*,
                                      IShiftCycleElement*, IAbsence*, IShiftCycleAssignment*, std::uint32_t,
                                      std::int32_t, IEmployee*>;

ScheduleItemFields FieldsOf(IScheduleItem* item)
{
    return {item->GetKind(),     item->GetFixedShift(), item->GetModifiedShift(),
            item->GetCustomShift(), item->GetShiftCycleElement(), item->GetAbsence(),
            item->GetShiftCycleAssignment(), item->GetDate(), item->GetPlanType(), item->GetEmployee()};
}

// The schedule items of the target plan, every kind: a clone and a copy
// made over an item of another kind and plan answer what the original
// answers, so that an entry copied for the target plan stays there.
TEST(ItemMembers, ACloneAndACopyOfAScheduleItemOfEveryKindAnswerAsTheOriginal)
{
    EveryType t;
    const std::uint32_t from = Day(2024, 1, 1);
    const std::uint32_t to = Day(2024, 12, 31);
    std::vector<IScheduleItem*> target(t.Ash()->GetScheduleItemCount(from, to, 1, 31));
    target.resize(t.Ash()->GetScheduleItems(target.data(), from, to, 1, 31));
    std::vector<IScheduleItem*> actual(t.Ash()->GetScheduleItemCount(from, to, 0, 1));
    actual.resize(t.Ash()->GetScheduleItems(actual.data(), from, to, 0, 1));
    ASSERT_FALSE(actual.empty());
    std::set<std::int32_t> kinds;
    for (IScheduleItem* item : target) {
        SCOPED_TRACE("kind " + std::to_string(item->GetKind()));
        kinds.insert(item->GetKind());
        ASSERT_EQ(item->GetPlanType(), 1);
        IScheduleItem* clone = item->Clone();
        EXPECT_TRUE(FieldsOf(clone) == FieldsOf(item)) << "the clone";
        EXPECT_EQ(Narrow(clone->GetName()), Narrow(item->GetName()));
        clone->Release();
        IScheduleItem* copy = actual.front()->Clone();
        copy->CopyFrom(item);
        EXPECT_TRUE(FieldsOf(copy) == FieldsOf(item)) << "the copy over an actual plan's fixed shift";
        EXPECT_DOUBLE_EQ(copy->GetActualHours(), item->GetActualHours());
        copy->Release();
    }
    EXPECT_EQ(kinds, (std::set<std::int32_t>{0, 1, 2, 3, 4})) << "every kind of schedule item";
    for (IScheduleItem* item : target)
        item->Release();
    for (IScheduleItem* item : actual)
        item->Release();
}

} // namespace
