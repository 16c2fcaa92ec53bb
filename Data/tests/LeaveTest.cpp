#include "EntityTestSupport.h"
#include "LeaveEntitlement.h"
#include "LeaveType.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::Day;
using entity_test::Narrow;

namespace {

// tests/data/hours_and_leave.json, 2024: January 1 is a Monday; holidays on
// Wednesday the 3rd (first half free), Thursday the 4th (second half free),
// Friday the 5th, Saturday the 6th and twice on Monday the 15th. Employees 1
// and 2 work 8 hours Monday to Friday (holidays are no workdays); employee 1
// works 6 hours a day from 2026. Leave types: 1 vacation (own hours, entitled,
// carried over, only on workdays), 2 sick (own hours, every day), 3 training
// (7.8 hours a day), 4 unpaid (not charged, not entitled), 5 time off
// (entitled, not carried over).
struct HoursAndLeave : entity_test::TestData
{
    HoursAndLeave() { Load(test_support::ReadFixture("hours_and_leave.json")); }
    ILeaveType* LeaveType(std::int32_t id) { return data.GetLeaveTypes()->GetByID(id); }
};

struct ReleaseItem
{
    void operator()(IItem* item) const { item->ReleaseIfDetached(); }
};
using Detached = std::unique_ptr<ILeaveEntitlement, ReleaseItem>;

TEST(LeaveType, NewLeaveTypeWritesItsDefaults)
{
    entity_test::TestData test;
    ILeaveType* leaveType = test.data.GetLeaveTypes()->CreateItem();
    const std::string json = Narrow(leaveType->ToJSONString());
    for (const char* member :
         {"\"valid_days\": \"11111111\"", "\"count_all\": true", "\"default_entitlement_in_days\": 30",
          "\"charge_type\": 0", "\"charge_hours\": 0"})
        EXPECT_NE(json.find(member), std::string::npos) << member;
    EXPECT_EQ(json.find("\"id\""), std::string::npos);
    EXPECT_FALSE(leaveType->IsValidDay(8));
    leaveType->SetValidDay(8, false);
    leaveType->ReleaseIfDetached();
}

TEST(LeaveType, ValidDaysTextAndValidityOnHolidays)
{
    struct Case
    {
        const char16_t* text;
        const char* flags; // after reading into flags that were all true but the holiday
    };
    const Case cases[] = {
        {u"1111100", "11111000"},
        {u"0000000011", "00000000"},
        {u"x1", "11111110"},
    };
    for (const Case& c : cases) {
        HoursAndLeave test;
        ILeaveType* leaveType = test.LeaveType(1);
        leaveType->SetValidDay(7, false);
        ASSERT_TRUE(test.Apply(u"{\"leave_type\": {\"cu\": [{\"id\": 1, \"valid_days\": \"" +
                               std::u16string(c.text) + u"\"}]}}"));
        std::string flags;
        for (std::int32_t d = 0; d < 8; ++d)
            flags += leaveType->IsValidDay(d) ? '1' : '0';
        EXPECT_EQ(flags, c.flags) << Narrow(c.text);
    }
    HoursAndLeave test;
    ILeaveType* unpaid = test.LeaveType(4);
    EXPECT_TRUE(unpaid->IsValidOn(Day(2024, 1, 8)));
    EXPECT_FALSE(unpaid->IsValidOn(Day(2024, 1, 15))); // a holiday Monday
    unpaid->SetValidDay(7, true);
    EXPECT_TRUE(unpaid->IsValidOn(Day(2024, 1, 6)));   // a holiday Saturday: the holiday flag alone
    EXPECT_FALSE(unpaid->IsValidOn(Day(2024, 1, 13))); // an ordinary Saturday
}

struct AbsenceCase
{
    const char* name;
    std::int32_t leaveType;
    std::uint32_t date;
    std::int32_t timeOfDay, start, end;
    double hours, days, charged;
};

TEST(Absence, HoursDaysAndChargedHours)
{
    const std::uint32_t monday = Day(2024, 1, 8), sunday = Day(2024, 1, 7);
    const std::uint32_t morningOff = Day(2024, 1, 3), afternoonOff = Day(2024, 1, 4),
                        dayOff = Day(2024, 1, 5);
    const AbsenceCase cases[] = {
        {"range over midnight", 1, monday, 3, 1320, 360, 8, 1, 8},
        {"start equal to end", 1, monday, 3, 480, 480, 24, 3, 24},
        {"end at midnight", 1, monday, 3, 720, 0, 12, 1.5, 12},
        {"four hours", 1, monday, 3, 480, 720, 4, 0.5, 4},
        {"whole workday", 1, monday, 0, 0, 0, 8, 1, 8},
        {"second half", 1, monday, 2, 0, 0, 4, 0.5, 4},
        {"Sunday, workdays only", 1, sunday, 0, 0, 0, 0, 0, 0},
        {"Sunday, every day", 2, sunday, 0, 0, 0, 0, 1, 0},
        {"first half free, whole day", 1, morningOff, 0, 0, 0, 4, 0.5, 4},
        {"first half free, first half", 1, morningOff, 1, 0, 0, 0, 0, 0},
        {"first half free, second half", 1, morningOff, 2, 0, 0, 4, 0.5, 4},
        {"first half free, 08-16", 1, morningOff, 3, 480, 960, 4, 0.5, 4},
        {"first half free, 08-11", 1, morningOff, 3, 480, 660, 0, 0, 0},
        {"second half free, whole day", 1, afternoonOff, 0, 0, 0, 4, 0.5, 4},
        {"second half free, 08-17", 1, afternoonOff, 3, 480, 1020, 4, 0.5, 4},
        {"second half free, 13-17", 1, afternoonOff, 3, 780, 1020, 0, 0, 0},
        {"second half free, 20-24", 1, afternoonOff, 3, 1200, 0, 0, 0, 0},
        {"whole holiday", 1, dayOff, 0, 0, 0, 0, 0, 0},
        {"whole holiday, every day", 2, dayOff, 0, 0, 0, 8, 1, 8},
        {"charge hours, whole day", 3, monday, 0, 0, 0, 8, 1, 7.8},
        {"charge hours, half day", 3, monday, 1, 0, 0, 4, 0.5, 3.9},
        {"charge hours, 08-12", 3, monday, 3, 480, 720, 4, 0.5, 3.9},
        {"not charged", 4, monday, 0, 0, 0, 8, 1, 0},
        {"six-hour model, charge hours", 3, Day(2026, 1, 5), 1, 0, 0, 3, 0.5, 3.9},
        {"six-hour model, range", 1, Day(2026, 1, 5), 3, 480, 720, 4, 4.0 / 6.0, 4},
        {"charge hours, a day without model hours", 3, sunday, 3, 480, 720, 4, 0, 0},
    };
    HoursAndLeave test;
    // Charge hours that a type charged nothing must leave alone.
    test.LeaveType(4)->SetChargeHours(7.8);
    // Training counted on every day, so that its Sunday has hours of its own
    // but no daily hours of the model to divide them by.
    test.LeaveType(3)->SetCountAll(true);
    IAbsences* absences = test.Employee(1)->GetAbsences();
    for (const AbsenceCase& c : cases) {
        IAbsence* absence = absences->CreateItem();
        absence->SetLeaveType(test.LeaveType(c.leaveType));
        absence->SetDate(c.date);
        absence->SetTimeOfDay(c.timeOfDay);
        absence->SetStartAt(c.start);
        absence->SetEndAt(c.end);
        EXPECT_DOUBLE_EQ(absence->GetHours(), c.hours) << c.name;
        EXPECT_DOUBLE_EQ(absence->GetDays(), c.days) << c.name;
        EXPECT_DOUBLE_EQ(absence->GetChargedHours(), c.charged) << c.name;
        absence->ReleaseIfDetached();
    }
}

TEST(Absence, EmployeeWithoutAModelCountsOnlyWholeAndHalfDays)
{
    HoursAndLeave test;
    // Employee 3 has no model in January.
    IAbsence* absence = test.Employee(3)->GetAbsences()->CreateItem();
    absence->SetLeaveType(test.LeaveType(2));
    absence->SetDate(Day(2024, 1, 8));
    EXPECT_DOUBLE_EQ(absence->GetHours(), 0.0);
    EXPECT_DOUBLE_EQ(absence->GetDays(), 1.0);
    absence->SetTimeOfDay(3);
    absence->SetStartAt(480);
    absence->SetEndAt(720);
    EXPECT_DOUBLE_EQ(absence->GetHours(), 4.0);
    EXPECT_DOUBLE_EQ(absence->GetDays(), 0.0);
    absence->SetLeaveType(test.LeaveType(1));
    EXPECT_DOUBLE_EQ(absence->GetHours(), 0.0);
    // Charged per day, an absence needs the model's hours of its day: without
    // a model nothing is charged, whatever its own hours.
    ILeaveType* perDay = test.LeaveType(2);
    perDay->SetChargeType(2);
    perDay->SetChargeHours(7.8);
    absence->SetLeaveType(perDay);
    EXPECT_DOUBLE_EQ(absence->GetHours(), 4.0);
    EXPECT_DOUBLE_EQ(absence->GetChargedHours(), 0.0);
    absence->ReleaseIfDetached();
}

TEST(Absence, RangeQueriesByPlanTypeAndDate)
{
    HoursAndLeave test;
    IAbsences* absences = test.Employee(2)->GetAbsences();
    auto inRange = [&](std::uint32_t from, std::uint32_t to, std::int32_t planType) {
        return entity_test::QueryIds<IAbsence>(
            [&](IAbsence** out) { return absences->GetItemsInRange(out, from, to, planType); });
    };
    EXPECT_EQ(inRange(Day(2024, 1, 9), Day(2024, 1, 9), 0), (std::vector<std::int32_t>{11, 12}));
    EXPECT_EQ(inRange(Day(2024, 1, 9), 0, 0), (std::vector<std::int32_t>{11, 12, 13}));
    EXPECT_EQ(inRange(0, 0, 1), (std::vector<std::int32_t>{14}));
    EXPECT_EQ(inRange(Day(2024, 1, 10), Day(2024, 1, 9), 0), (std::vector<std::int32_t>{}));
    EXPECT_EQ(entity_test::QueryIds<IAbsence>([&](IAbsence** out) {
                  return absences->GetItemsInEmployment(out, Day(2024, 1, 1), Day(2024, 1, 31), 0);
              }),
              (std::vector<std::int32_t>{15, 11, 12}));
    // Moving an absence to another date re-sorts it.
    ASSERT_TRUE(
        test.Apply(u"{\"absence\": {\"cu\": [{\"id\": 11, \"employee_id\": 2, \"date\": \"2024-01-12\"}]}}"));
    EXPECT_EQ(inRange(Day(2024, 1, 9), 0, 0), (std::vector<std::int32_t>{12, 13, 11}));
}

TEST(Absence, DeductedOvertimeHoursWithinEmployment)
{
    HoursAndLeave test;
    IAbsences* absences = test.Employee(2)->GetAbsences();
    EXPECT_DOUBLE_EQ(absences->GetDeductedOvertimeHours(Day(2024, 1, 1), Day(2024, 1, 31), 0), 0.0);
    ASSERT_TRUE(test.Apply(u"{\"leave_type\": {\"cu\": [{\"id\": 1, \"deduct_overtime_hours\": true}]}}"));
    // The two absences of the 9th; not the one after the employment, nor the
    // one without a leave type.
    EXPECT_DOUBLE_EQ(absences->GetDeductedOvertimeHours(Day(2024, 1, 1), Day(2024, 1, 31), 0), 12.0);
    EXPECT_DOUBLE_EQ(absences->GetDeductedOvertimeHours(Day(2024, 1, 1), Day(2024, 1, 31), 1), 8.0);
    EXPECT_EQ(absences->GetCountInEmployment(Day(2024, 1, 9), 0, 0), 2u);
}

TEST(Absence, UnknownLeaveTypeFailsAndAMissingOneCountsNothing)
{
    HoursAndLeave test;
    IAbsence* without = test.Employee(2)->GetAbsences()->GetByID(15);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->GetLeaveType(), nullptr);
    EXPECT_DOUBLE_EQ(without->GetHours(), 0.0);
    EXPECT_DOUBLE_EQ(without->GetDays(), 0.0);
    EXPECT_DOUBLE_EQ(without->GetChargedHours(), 0.0);
    EXPECT_EQ(Narrow(without->ToJSONString()),
              "{\"date\": \"2024-01-08\",\"employee_id\": 2,\"id\": 15,\"leave_type_id\": 0,\"plan_type\": 0,"
              "\"time_of_day\": 0}");
    for (const char16_t* id : {u"9", u"0"}) {
        EXPECT_FALSE(
            test.Apply(u"{\"absence\": {\"cu\": [{\"id\": 20, \"employee_id\": 2, \"leave_type_id\": " +
                       std::u16string(id) + u"}]}}"));
        EXPECT_EQ(test.data.GetLastErrorCode(), 3002);
        EXPECT_EQ(Narrow(test.data.GetLastErrorMessage()), "Unknown leave type id for absence.");
    }
    EXPECT_FALSE(test.Apply(u"{\"leave_entitlement\": {\"cu\": [{\"id\": 9, \"employee_id\": 1, "
                            u"\"leave_type_id\": 9}]}}"));
    EXPECT_EQ(Narrow(test.data.GetLastErrorMessage()), "Unknown leave type id for leave entitlement.");
}

TEST(Absence, DeletingALeaveTypeRemovesItsAbsencesAndEntitlements)
{
    HoursAndLeave test;
    ASSERT_TRUE(test.Apply(u"{\"leave_type\": {\"d\": [{\"id\": 1}]}}"));
    EXPECT_EQ(test.Employee(1)->GetAbsences()->GetCount(), 0u);
    EXPECT_EQ(test.Employee(1)->GetLeaveEntitlements()->GetCount(), 1u);
    EXPECT_EQ(test.Employee(2)->GetAbsences()->GetCount(), 1u); // the one without a leave type
    EXPECT_EQ(test.data.GetLeaveTypes()->GetCount(), 4);
}

TEST(EmployeeLeave, LeaveTakenWithinEmployment)
{
    HoursAndLeave test;
    CEmployee* employee = test.Employee(2);
    ILeaveType* vacation = test.LeaveType(1);
    const std::uint32_t from = Day(2024, 1, 1), to = Day(2024, 1, 31);
    // Two absences on the 9th count; the one after the employment does not.
    EXPECT_DOUBLE_EQ(employee->GetLeaveTakenInHours(vacation, from, to, 0), 12.0);
    EXPECT_DOUBLE_EQ(employee->GetLeaveTakenInDays(vacation, from, to, 0), 1.5);
    EXPECT_DOUBLE_EQ(employee->GetLeaveTakenInHours(vacation, from, to, 1), 8.0);
    EXPECT_DOUBLE_EQ(employee->GetLeaveTakenInHours(test.LeaveType(2), from, to, 0), 0.0);
    EXPECT_DOUBLE_EQ(employee->GetLeaveTakenInHours(nullptr, from, to, 0), 0.0);
    EXPECT_DOUBLE_EQ(employee->GetLeaveTakenInHours(vacation, to, from, 0), 0.0);
    // Recomputed after an update.
    ASSERT_TRUE(
        test.Apply(u"{\"absence\": {\"cu\": [{\"id\": 12, \"employee_id\": 2, \"time_of_day\": 0}]}}"));
    EXPECT_DOUBLE_EQ(employee->GetLeaveTakenInHours(vacation, from, to, 0), 16.0);
    EXPECT_DOUBLE_EQ(employee->GetLeaveTakenInDays(vacation, from, to, 0), 2.0);
    // Each plan keeps its own answer, whichever is asked first.
    EXPECT_DOUBLE_EQ(employee->GetLeaveTakenInDays(vacation, from, Day(2024, 1, 30), 1), 1.0);
    EXPECT_DOUBLE_EQ(employee->GetLeaveTakenInDays(vacation, from, Day(2024, 1, 30), 0), 2.0);
}

// The views ask for their figures while they are told of a change: the kept
// answers must already be gone then.
TEST(EmployeeLeave, ListenersOfAnUpdateSeeTheNewFigures)
{
    HoursAndLeave test;
    struct Seen
    {
        CEmployee* employee;
        ILeaveType* vacation;
        std::vector<double> hours;
    } seen{test.Employee(2), test.LeaveType(1), {}};
    const std::uint32_t from = Day(2024, 1, 1), to = Day(2024, 1, 31);
    EXPECT_DOUBLE_EQ(seen.employee->GetLeaveTakenInHours(seen.vacation, from, to, 0), 12.0);
    test.data.AddListener(
        [](void* context, std::int32_t) {
            auto* s = static_cast<Seen*>(context);
            s->hours.push_back(
                s->employee->GetLeaveTakenInHours(s->vacation, Day(2024, 1, 1), Day(2024, 1, 31), 0));
        },
        &seen);
    ASSERT_TRUE(
        test.Apply(u"{\"absence\": {\"cu\": [{\"id\": 12, \"employee_id\": 2, \"time_of_day\": 0}]}}"));
    EXPECT_EQ(seen.hours, (std::vector<double>{16.0}));
}

TEST(EmployeeLeave, EntitlementsAndConversion)
{
    HoursAndLeave test;
    CEmployee* employee = test.Employee(1);
    double entitlement = -1, remaining = -1;
    bool inDays = false;
    EXPECT_DOUBLE_EQ(
        employee->GetLeaveEntitlement(test.LeaveType(1), 2024, &entitlement, &remaining, &inDays), 30);
    EXPECT_DOUBLE_EQ(entitlement, 25);
    EXPECT_DOUBLE_EQ(remaining, 5);
    EXPECT_TRUE(inDays);
    EXPECT_DOUBLE_EQ(employee->GetLeaveEntitlement(test.LeaveType(1), 2025, nullptr, nullptr, &inDays), 28);
    EXPECT_FALSE(inDays);
    // Not entitled: 0 in days, although a record exists.
    EXPECT_DOUBLE_EQ(
        employee->GetLeaveEntitlement(test.LeaveType(4), 2024, &entitlement, &remaining, &inDays), 0);
    EXPECT_TRUE(inDays);
    // No record: the type's default.
    EXPECT_DOUBLE_EQ(
        employee->GetLeaveEntitlement(test.LeaveType(1), 2023, &entitlement, &remaining, nullptr), 30);
    EXPECT_DOUBLE_EQ(remaining, 0);
    EXPECT_DOUBLE_EQ(employee->GetLeaveEntitlement(nullptr, 2024, nullptr, nullptr, nullptr), 0);

    // With the model of the year after: 8 hours a day in 2025, 6 in 2026.
    EXPECT_DOUBLE_EQ(employee->ConvertHoursDays(16, 2024, true), 2);
    EXPECT_DOUBLE_EQ(employee->ConvertHoursDays(2, 2024, false), 16);
    EXPECT_DOUBLE_EQ(employee->ConvertHoursDays(12, 2025, true), 2);
    EXPECT_DOUBLE_EQ(employee->ConvertHoursDays(0.0000005, 2024, true), 0);
    // Employee 3: no model on January 1, 2024, so the first one of the year
    // (the total-hours model, 8 daily hours); from June on an item without a
    // model is in force.
    EXPECT_DOUBLE_EQ(test.Employee(3)->ConvertHoursDays(8, 2023, true), 1.0);
    EXPECT_DOUBLE_EQ(test.Employee(3)->ConvertHoursDays(8, 2030, true), 0);

    ILeaveEntitlements* entitlements = employee->GetLeaveEntitlements();
    EXPECT_EQ(entitlements->Find(test.LeaveType(1), 2026), nullptr);
    EXPECT_EQ(entitlements->Find(nullptr, 2024), nullptr);
    // Two leave types with entitlements in one year: each finds its own.
    EXPECT_EQ(entitlements->Find(test.LeaveType(4), 2024)->GetID(), 3);
    EXPECT_EQ(entitlements->Find(test.LeaveType(1), 2024)->GetID(), 1);
    // A record without "in_days" is in days, as a new entitlement is.
    EXPECT_TRUE(entitlements->GetByID(3)->IsInDays());
    Detached fresh(entitlements->CreateItem());
    EXPECT_TRUE(fresh->IsInDays());
    EXPECT_EQ(fresh->GetLeaveType(), nullptr);
    EXPECT_EQ(fresh->GetYear(), 0);
    EXPECT_DOUBLE_EQ(fresh->GetEntitlement(), 0.0);
    EXPECT_DOUBLE_EQ(fresh->GetRemainingFromPreviousYear(), 0.0);
    // A copy carries every field: the remainder and the unit too.
    fresh->CopyFrom(entitlements->GetByID(1));
    EXPECT_DOUBLE_EQ(fresh->GetRemainingFromPreviousYear(), 5.0);
    fresh->CopyFrom(entitlements->GetByID(2));
    EXPECT_EQ(Narrow(fresh->ToJSONString()),
              "{\"employee_id\": 1,\"entitlement\": 28,\"id\": 2,\"in_days\": false,\"leave_type_id\": 1,"
              "\"remaining_from_previous_year\": 0,\"year\": 2025}");
    ASSERT_TRUE(
        test.Apply(u"{\"leave_entitlement\": {\"cu\": [{\"id\": 2, \"employee_id\": 1, \"year\": 2026}, "
                   u"{\"id\": 4, \"employee_id\": 1, \"leave_type_id\": 1, \"year\": 2024, "
                   u"\"entitlement\": 12.5}]}}"));
    EXPECT_EQ(entitlements->Find(test.LeaveType(1), 2025), nullptr);
    EXPECT_EQ(entitlements->Find(test.LeaveType(1), 2026)->GetID(), 2);
    EXPECT_EQ(entitlements->Find(test.LeaveType(1), 2024)->GetID(), 1);
    EXPECT_EQ(entitlements->GetCount(), 4u);
    EXPECT_NE(Narrow(entitlements->GetByID(4)->ToJSONString()).find("\"entitlement\": 12.5"),
              std::string::npos);
}

TEST(EmployeeLeave, NextYearEntitlementCarriesTheRemainderOver)
{
    HoursAndLeave test;
    CEmployee* employee = test.Employee(1);
    // 2024: 25 + 5 days, 3 days taken; 2025 is kept in hours (28). The 27 days
    // carried over become hours of 2025, the year they are carried into (8
    // hours a day; 2026 has 6).
    Detached next(employee->CreateNextYearEntitlement(test.LeaveType(1), 2024, false, 0));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->GetID(), 2);
    EXPECT_EQ(next->GetYear(), 2025);
    EXPECT_FALSE(next->IsInDays());
    EXPECT_DOUBLE_EQ(next->GetEntitlement(), 28);
    EXPECT_DOUBLE_EQ(next->GetRemainingFromPreviousYear(), 27 * 8);
    EXPECT_EQ(employee->GetLeaveEntitlements()->GetCount(), 3u);

    Detached kept(employee->CreateNextYearEntitlement(test.LeaveType(1), 2024, true, 0));
    EXPECT_TRUE(kept->IsInDays());
    EXPECT_DOUBLE_EQ(kept->GetEntitlement(), 25);
    EXPECT_DOUBLE_EQ(kept->GetRemainingFromPreviousYear(), 27);

    // Without a next year's record: the default entitlement, in days.
    Detached fresh(employee->CreateNextYearEntitlement(test.LeaveType(1), 2026, false, 0));
    EXPECT_EQ(fresh->GetID(), -1);
    EXPECT_EQ(fresh->GetLeaveType(), test.LeaveType(1));
    EXPECT_EQ(fresh->GetYear(), 2027);
    EXPECT_TRUE(fresh->IsInDays());
    EXPECT_DOUBLE_EQ(fresh->GetEntitlement(), 30);
    EXPECT_DOUBLE_EQ(fresh->GetRemainingFromPreviousYear(), 30);
    // From a year kept in hours (2025: 28 hours) to a year without a record: in days, the
    // remainder converted with the model after 2026 (6 hours a day).
    Detached fromHours(employee->CreateNextYearEntitlement(test.LeaveType(1), 2025, false, 0));
    ASSERT_NE(fromHours, nullptr);
    EXPECT_EQ(fromHours->GetYear(), 2026);
    EXPECT_TRUE(fromHours->IsInDays());
    EXPECT_DOUBLE_EQ(fromHours->GetEntitlement(), 30);
    EXPECT_DOUBLE_EQ(fromHours->GetRemainingFromPreviousYear(), 28.0 / 6);

    // No carry-over: nothing unless kept, and then no remainder.
    EXPECT_EQ(employee->CreateNextYearEntitlement(test.LeaveType(5), 2024, false, 0), nullptr);
    Detached time(employee->CreateNextYearEntitlement(test.LeaveType(5), 2024, true, 0));
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->GetYear(), 2025);
    EXPECT_DOUBLE_EQ(time->GetEntitlement(), 30);
    EXPECT_DOUBLE_EQ(time->GetRemainingFromPreviousYear(), 0);
    EXPECT_EQ(employee->CreateNextYearEntitlement(test.LeaveType(4), 2024, true, 0), nullptr);
    EXPECT_EQ(employee->CreateNextYearEntitlement(nullptr, 2024, true, 0), nullptr);
}

TEST(EmployeeLeave, ExpiringTheRemainderKeepsWhatWasTaken)
{
    HoursAndLeave test;
    CEmployee* employee = test.Employee(1);
    Detached expired(employee->ExpireRemainingLeave(test.LeaveType(1), Day(2024, 2, 1), 0));
    ASSERT_NE(expired, nullptr);
    EXPECT_EQ(expired->GetID(), 1);
    EXPECT_DOUBLE_EQ(expired->GetRemainingFromPreviousYear(), 3);
    EXPECT_DOUBLE_EQ(expired->GetEntitlement(), 25);
    // Leave after the date does not count: by the 9th two of the three days were taken.
    Detached early(employee->ExpireRemainingLeave(test.LeaveType(1), Day(2024, 1, 9), 0));
    ASSERT_NE(early, nullptr);
    EXPECT_DOUBLE_EQ(early->GetRemainingFromPreviousYear(), 2);
    EXPECT_EQ(employee->ExpireRemainingLeave(test.LeaveType(1), Day(2023, 2, 1), 0), nullptr);
    EXPECT_EQ(employee->ExpireRemainingLeave(test.LeaveType(4), Day(2024, 2, 1), 0), nullptr);
    EXPECT_EQ(employee->ExpireRemainingLeave(test.LeaveType(1), 0, 0), nullptr);
    // All of the remainder taken: nothing lapses.
    ASSERT_TRUE(test.Apply(u"{\"leave_entitlement\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, "
                           u"\"remaining_from_previous_year\": 3}]}}"));
    EXPECT_EQ(employee->ExpireRemainingLeave(test.LeaveType(1), Day(2024, 2, 1), 0), nullptr);
}

TEST(EmployeeHours, WorkingDayType)
{
    HoursAndLeave test;
    CEmployee* employee = test.Employee(1);
    EXPECT_EQ(employee->GetWorkingDayType(Day(2024, 1, 8)), 0);
    EXPECT_EQ(employee->GetWorkingDayType(Day(2024, 1, 5)), -1);
    EXPECT_EQ(employee->GetWorkingDayType(Day(2024, 1, 3)), 2);
    EXPECT_EQ(employee->GetWorkingDayType(Day(2024, 1, 4)), 1);
    EXPECT_EQ(employee->GetWorkingDayType(Day(2024, 1, 7)), -1);
    EXPECT_EQ(test.Employee(2)->GetWorkingDayType(Day(2024, 1, 11)), -1);
    EXPECT_EQ(test.Employee(3)->GetWorkingDayType(Day(2024, 1, 8)), -1);
    // The first week: Monday, Tuesday, two half days; the 15th twice.
    EXPECT_DOUBLE_EQ(employee->GetTargetHours(Day(2024, 1, 1), Day(2024, 1, 7)), 24.0);
    EXPECT_DOUBLE_EQ(employee->GetTargetHours(Day(2024, 1, 15), Day(2024, 1, 15)), 8.0 - 8.0 - 4.0);
}

TEST(EmployeeHours, AModelThatWorksOnHolidaysHasNoHolidayOff)
{
    HoursAndLeave test;
    CEmployee* employee = test.Employee(1);
    // Morning off, afternoon off, a whole holiday: with holidays among the
    // workdays of a model of daily hours each is an ordinary workday.
    ASSERT_TRUE(test.Apply(u"{\"working_time_model\": {\"cu\": [{\"id\": 1, \"basic_type\": 1,"
                           u" \"daily_hours\": 8, \"workdays\": \"11111001\"}]}}"));
    for (const int day : {3, 4, 5, 15})
        EXPECT_EQ(employee->GetWorkingDayType(Day(2024, 1, day)), 0) << "January " << day;
    EXPECT_EQ(employee->GetWorkingDayType(Day(2024, 1, 6)), -1) << "a Saturday stays free";
}

} // namespace
