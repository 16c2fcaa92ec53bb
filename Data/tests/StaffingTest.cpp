// The staffing of a group per day on tests/data/staffing.json (April 2024; the
// 1st is a Monday). Ward (2) holds Ash (1, weekdays, from the 1st), Birch (2,
// weekdays, 1st to 20th) and Cedar (3, every day and holidays, employed in
// April only); Desk (3) holds Dogwood (4). The 6th (a Saturday) and the 11th
// are whole holidays, the 10th has its morning off.
#include "EntityTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_data;
using entity_test::Day;

namespace {

struct Staffing : entity_test::TestData
{
    Staffing() { Load(test_support::ReadFixture("staffing.json")); }

    CGroup& Ward() { return *Group(2); }
    IShiftType* ShiftType(std::int32_t id) { return data.GetShiftTypes()->GetByID(id); }
    ILeaveType* LeaveType(std::int32_t id) { return data.GetLeaveTypes()->GetByID(id); }
    IAbsence* Absence(std::int32_t employee, std::int32_t id)
    {
        return Employee(employee)->GetAbsences()->GetByID(id);
    }
    std::vector<std::uint32_t> Available(std::uint32_t from, std::uint32_t to,
                                         std::vector<IAbsence*> ignored = {},
                                         std::vector<IAbsence*> extra = {})
    {
        std::vector<std::uint32_t> counts(to - from + 1, 99);
        Ward().GetAvailableStaffCounts(counts.data(), from, to, 0, ignored.data(),
                                       std::uint32_t(ignored.size()), extra.data(),
                                       std::uint32_t(extra.size()));
        return counts;
    }
};

constexpr std::uint32_t April(int day)
{
    // 2024-04-01 is day number 2460402.
    return 2460401 + std::uint32_t(day);
}

TEST(Staffing, RequirementOfADayFromWeekdayHolidayAndSpecialPeriods)
{
    Staffing test;
    ASSERT_EQ(April(1), Day(2024, 4, 1));
    CGroup& ward = test.Ward();
    struct Case
    {
        int day;
        std::uint32_t required;
        const char* why;
    };
    // Wednesday the 17th, within the audit period, made a holiday; Thursday
    // the 18th held by the audit (2) and, after it, by a visit (7).
    ASSERT_TRUE(test.Apply(u"{\"holiday\": {\"cu\": [{\"id\": 4, \"date\": \"2024-04-17\", \"name\": \"Feast\","
                           u" \"time_of_day\": 0}]}, \"special_weekday_requirement\": {\"cu\": [{\"id\": 1,"
                           u" \"group_id\": 2, \"wednesday_requirement\": 2, \"holiday_requirement\": 6,"
                           u" \"thursday_requirement\": 2}, {\"id\": 4, \"group_id\": 2, \"description\": \"Visit\","
                           u" \"start\": \"2024-04-18\", \"end\": \"2024-04-18\", \"thursday_requirement\": 7}]}}"));
    const Case cases[] = {
        {1, 2, "a Monday: the group's own value"},
        {6, 5, "a Saturday that is a holiday asks for the holiday value"},
        {10, 5, "a half-day holiday is a holiday too"},
        {15, 5, "two special periods hold the day: the larger of 3 and 5"},
        {16, 0, "a Tuesday of the audit period: its own Tuesday value 0 replaces the group's 1"},
        {22, 0, "a special period replaces the group's 2 even with 0"},
        {29, 2, "after every special period the group's own value again"},
        {17, 6, "a holiday within a special period asks for the period's holiday value"},
        {18, 7, "the later of two special periods holds the larger value: 7, not the audit's 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ward.GetRequirementOn(April(c.day)), c.required) << c.why;

    std::uint32_t daily[3] = {};
    EXPECT_EQ(ward.GetDailyRequirements(daily, April(1), April(3)), 4u);
    EXPECT_EQ(std::vector<std::uint32_t>(daily, daily + 3), (std::vector<std::uint32_t>{2, 1, 4}));
    EXPECT_EQ(ward.GetDailyRequirements(daily, April(1), April(2)), 2u); // the largest, not the last
    // Requirements of parent groups are not asked; a reversed or open range
    // fills nothing.
    EXPECT_EQ(test.Group(1)->GetRequirementOn(April(1)), 0u);
    daily[0] = 77;
    EXPECT_EQ(ward.GetDailyRequirements(daily, April(3), April(1)), 0u);
    EXPECT_EQ(ward.GetDailyRequirements(daily, April(1), 0), 0u);
    EXPECT_EQ(daily[0], 77u);
}

TEST(Staffing, ShiftRequirementOfADay)
{
    Staffing test;
    CGroup& ward = test.Ward();
    IShiftType* early = test.ShiftType(1);
    std::int32_t maximum = 0;
    EXPECT_EQ(ward.GetShiftRequirementOn(April(1), early, &maximum), 2);
    EXPECT_EQ(maximum, 3);
    // The special requirement of the 8th wins over the Monday one.
    EXPECT_EQ(ward.GetShiftRequirementOn(April(8), early, &maximum), 4);
    EXPECT_EQ(maximum, 4);
    // The holiday on a Saturday uses the holiday requirement, which has no
    // maximum.
    EXPECT_EQ(ward.GetShiftRequirementOn(April(6), early, &maximum), 1);
    EXPECT_EQ(maximum, -1);
    maximum = 0;
    EXPECT_EQ(ward.GetShiftRequirementOn(April(1), test.ShiftType(2), &maximum), 0);
    EXPECT_EQ(maximum, -1);
    EXPECT_EQ(ward.GetShiftRequirementOn(April(1), early, nullptr), 2);
}

TEST(Staffing, AvailableMembersWithHalfDaysHolidaysAndModels)
{
    Staffing test;
    // From Saturday the 13th Ash works every day.
    ASSERT_TRUE(test.Apply(u"{\"individual_working_time\": {\"cu\": [{\"id\": 5, \"employee_id\": 1,"
                           u" \"date\": \"2024-04-13\", \"working_time_model_id\": 2}]}}"));
    const std::vector<std::uint32_t> counts = test.Available(April(1), April(22));
    struct Case
    {
        int day;
        std::uint32_t available;
        const char* why;
    };
    const Case cases[] = {
        {1, 3, "everybody works on a Monday"},
        {2, 2,
         "Ash away in the morning and Birch in the afternoon make one; Cedar's absence is of another plan"},
        {3, 2, "Ash away all day; Birch's seminar is no absence"},
        {4, 2, "Ash's two absences keep only Ash away"},
        {5, 2, "Birch's night absence keeps Birch away from 22:00 to the end of the day"},
        {6, 1, "a whole holiday on a Saturday: only Cedar, whose model works on holidays"},
        {7, 1, "a Sunday: only Cedar"},
        {10, 1, "morning off: Ash and Birch are away until noon, Cedar works"},
        {11, 1, "a whole holiday: Ash and Birch do not work"},
        {12, 3, "a Friday before Ash's new model: everybody"},
        {13, 2, "a Saturday: Cedar, and Ash by the model he has from that day"},
        {22, 2, "Birch's membership ended on the 20th"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(counts[std::size_t(c.day - 1)], c.available) << "April " << c.day << ": " << c.why;

    // The root counts Dogwood as well; a group with no members counts 0.
    std::uint32_t root = 0;
    test.Group(1)->GetAvailableStaffCounts(&root, April(1), April(1), 0, nullptr, 0, nullptr, 0);
    EXPECT_EQ(root, 4u);

    // The staff count of a list asks no membership: Birch on the 22nd counts.
    IEmployee* list[] = {test.Employee(1), test.Employee(2), test.Employee(4)};
    EXPECT_EQ(test.Employees().CountAvailableStaffOf(list, 3, April(22), 0), 3u);
    EXPECT_EQ(test.Employees().CountAvailableStaffOf(list, 2, April(2), 0), 1u);
    EXPECT_EQ(test.Employees().CountAvailableStaffOf(list, 0, April(2), 0), 0u);
    // Cedar's employment ended with April: on Wednesday 1 May only Ash counts.
    IEmployee* may[] = {test.Employee(1), test.Employee(3)};
    EXPECT_EQ(test.Employees().CountAvailableStaffOf(may, 2, April(31), 0), 1u);
    EXPECT_EQ(test.Employees().CountAvailableStaffOf(nullptr, 3, April(2), 0), 0u);
}

TEST(Staffing, AdjustedCountsAreNeverKeptAsTheRealOnes)
{
    Staffing test;
    CGroup& ward = test.Ward();
    // Leaving out Ash's absence of the 3rd makes Ash available.
    EXPECT_EQ(test.Available(April(3), April(3), {test.Absence(1, 3)}), (std::vector<std::uint32_t>{3}));
    // An extra whole-day absence for Birch on the 1st keeps Birch away.
    IAbsence* extra = test.Employee(2)->GetAbsences()->CreateItem();
    extra->SetLeaveType(test.LeaveType(1));
    extra->SetDate(April(1));
    extra->SetTimeOfDay(0);
    extra->SetPlanType(0);
    EXPECT_EQ(test.Available(April(1), April(1), {}, {extra}), (std::vector<std::uint32_t>{2}));
    // Only on its own date: the 2nd counts as without it.
    EXPECT_EQ(test.Available(April(1), April(2), {}, {extra}), (std::vector<std::uint32_t>{2, 2}));
    // The single-day question answers the data as it stands, not the "what if".
    EXPECT_EQ(ward.GetAvailableStaffCount(April(1), 0, 0), 3u);
    EXPECT_EQ(ward.GetAvailableStaffCount(April(3), 0, 0), 2u);
    // Asked again after the real count is kept, the adjustment still counts
    // and the kept count stays.
    EXPECT_EQ(test.Available(April(1), April(1), {}, {extra}), (std::vector<std::uint32_t>{2}));
    EXPECT_EQ(ward.GetAvailableStaffCount(April(1), 0, 0), 3u);
    extra->ReleaseIfDetached();
}

TEST(Staffing, CountsAreComputedAgainAfterEveryApply)
{
    Staffing test;
    CGroup& ward = test.Ward();
    IShiftType* early = test.ShiftType(1);
    ILeaveType* vacation = test.LeaveType(1);
    EXPECT_EQ(ward.GetAvailableStaffCount(April(1), 0, 7), 3u);
    EXPECT_EQ(ward.GetShiftCount(April(1), early, 0, 7), 2u);
    EXPECT_EQ(ward.GetLeaveCount(April(1), vacation, 0, 7), 0u);
    ASSERT_TRUE(test.Apply(u"{\"absence\": {\"cu\": [{\"id\": 20, \"employee_id\": 3, \"leave_type_id\": 1, "
                           u"\"date\": \"2024-04-01\", \"time_of_day\": 0, \"plan_type\": 0}]},"
                           u" \"fixed_shift\": {\"d\": [{\"id\": 1, \"employee_id\": 1}]}}"));
    EXPECT_EQ(ward.GetAvailableStaffCount(April(1), 0, 7), 2u);
    EXPECT_EQ(ward.GetShiftCount(April(1), early, 0, 7), 1u);
    EXPECT_EQ(ward.GetLeaveCount(April(1), vacation, 0, 7), 1u);
}

TEST(Staffing, SingleDayQueriesComputeAWindowAwayFromKnownDays)
{
    {
        // The window of seven days around the 15th ends on the 19th: the
        // 19th is kept, whatever changes behind the data's back.
        Staffing fresh;
        const std::uint32_t friday = fresh.Available(April(19), April(19))[0];
        Staffing test;
        EXPECT_EQ(test.Ward().GetAvailableStaffCount(April(15), 0, 7), 3u);
        test.data.GetWorkingTimeModels()->GetByID(2)->SetWorkday(4, false); // Cedar no longer works Fridays
        EXPECT_EQ(test.Ward().GetAvailableStaffCount(April(19), 0, 7), friday);
    }
    Staffing test;
    CGroup& ward = test.Ward();
    // Kept counts are not recomputed until the next document, so a change
    // made behind the data's back shows which days were computed.
    IWorkingTimeModel* everyDay = test.data.GetWorkingTimeModels()->GetByID(2);
    EXPECT_EQ(ward.GetAvailableStaffCount(April(15), 0, 7), 3u); // computes 12th to 19th
    everyDay->SetWorkday(6, false);                              // Cedar no longer works Sundays
    everyDay->SetWorkday(5, false);                              // nor Saturdays
    EXPECT_EQ(ward.GetAvailableStaffCount(April(14), 0, 7), 1u); // a Sunday, kept
    EXPECT_EQ(ward.GetAvailableStaffCount(April(13), 0, 7), 1u); // a Saturday, kept
    // The 20th follows the kept 19th: the window runs 20th to 27th.
    EXPECT_EQ(ward.GetAvailableStaffCount(April(20), 0, 7), 0u);
    everyDay->SetWorkday(6, true);
    EXPECT_EQ(ward.GetAvailableStaffCount(April(21), 0, 7), 0u); // kept from the last window
    EXPECT_EQ(ward.GetAvailableStaffCount(April(28), 0, 7), 1u); // the next window
    // The 11th precedes the kept 12th: the window runs 4th to 11th.
    EXPECT_EQ(ward.GetAvailableStaffCount(April(11), 0, 7), 1u);
    everyDay->SetWorkday(5, true);
    EXPECT_EQ(ward.GetAvailableStaffCount(April(6), 0, 7), 0u); // kept: Cedar did not work Saturdays then
    EXPECT_EQ(ward.GetAvailableStaffCount(April(3), 0, 7), 2u);
    // Days that cannot be walked answer 0 and compute nothing.
    EXPECT_EQ(ward.GetAvailableStaffCount(0, 0, 7), 0u);
    EXPECT_EQ(ward.GetAvailableStaffCount(1, 0, 0xFFFFFFFFu), 0u);
}

TEST(Staffing, ShiftCountsOfMembersOnTheirDays)
{
    Staffing test;
    CGroup& ward = test.Ward();
    IShiftType* early = test.ShiftType(1);
    IShiftType* late = test.ShiftType(2);
    std::vector<std::uint32_t> counts(2, 99);
    // Ash's and Birch's fixed Early shifts; Dogwood belongs to Desk, Cedar's
    // Early shift is of another plan and Ash's custom shift has no type.
    ward.GetShiftCounts(counts.data(), early, April(1), April(2), 0);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{2, 0}));
    ward.GetShiftCounts(counts.data(), late, April(1), April(2), 0);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{1, 1})) << "Cedar's fixed and Ash's modified Late shift";
    ward.GetShiftCounts(counts.data(), early, April(1), April(2), 1);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{1, 0}));
    // Birch's shift of the 22nd lies after the membership.
    EXPECT_EQ(ward.GetShiftCount(April(22), early, 0, 0), 0u);
    test.Group(1)->GetShiftCounts(counts.data(), early, April(1), April(2), 0);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{3, 0}));
    // A shift type the data does not hold counts 0, also when kept.
    IShiftType* stranger = test.data.GetShiftTypes()->CreateItem();
    counts.assign(2, 99);
    ward.GetShiftCounts(counts.data(), stranger, April(1), April(2), 0);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{0, 0}));
    EXPECT_EQ(ward.GetShiftCount(April(1), stranger, 0, 7), 0u);
    EXPECT_EQ(ward.GetShiftCount(April(1), stranger, 0, 7), 0u);
    stranger->ReleaseIfDetached();
    EXPECT_EQ(ward.GetShiftCount(April(1), nullptr, 0, 0), 0u);

    // At a workplace: Ash's shift is at the bay, Birch's at none.
    IWorkplace* bay = test.data.GetWorkplaces()->GetByID(1);
    EXPECT_EQ(ward.GetShiftCountAtWorkplace(April(1), early, bay, 0), 1u);
    EXPECT_EQ(ward.GetShiftCountAtWorkplace(April(1), early, nullptr, 0), 1u);
    EXPECT_EQ(ward.GetShiftCountAtWorkplace(April(1), late, bay, 0), 0u);

    // Cycle shifts count as shifts of their element's type: Ash on a daily
    // cycle of Late on Monday the 22nd and Tuesday the 23rd.
    ASSERT_TRUE(test.Apply(
        u"{\"shift_cycle\": {\"cu\": [{\"id\": 1, \"name\": \"Daily\", \"length\": 1, \"unit\": 0}]},"
        u" \"shift_cycle_element\": {\"cu\": [{\"id\": 1, \"shift_cycle_id\": 1, \"position\": 0, \"shift_type_id\": 2}]},"
        u" \"shift_cycle_assignment\": {\"cu\": [{\"id\": 1, \"employee_id\": 1, \"shift_cycle_id\": 1,"
        u" \"start\": \"2024-04-22\", \"end\": \"2024-04-23\", \"start_offset\": 0}]}}"));
    ward.GetShiftCounts(counts.data(), late, April(22), April(23), 0);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{1, 1}));
}

// Each plan's counts are its own: asked for one plan first, the other's
// answer is still computed from its own items.
TEST(Staffing, EachPlanKeepsItsOwnCounts)
{
    Staffing test;
    CGroup& ward = test.Ward();
    // The 3rd: Ash's whole-day absence belongs to plan 0.
    EXPECT_EQ(ward.GetAvailableStaffCount(April(3), 1, 0), 3u);
    EXPECT_EQ(ward.GetAvailableStaffCount(April(3), 0, 0), 2u);
    // The 1st: Cedar's Early shift belongs to plan 1, Ash's and Birch's to 0.
    IShiftType* early = test.ShiftType(1);
    EXPECT_EQ(ward.GetShiftCount(April(1), early, 1, 0), 1u);
    EXPECT_EQ(ward.GetShiftCount(April(1), early, 0, 0), 2u);
    // The 2nd: Cedar is on vacation in plan 1, Ash and Birch in plan 0.
    ILeaveType* vacation = test.LeaveType(1);
    EXPECT_EQ(ward.GetAbsentCount(&vacation, 1, April(2), 1), 1u);
    EXPECT_EQ(ward.GetAbsentCount(&vacation, 1, April(2), 0), 2u);
}

TEST(Staffing, LeaveCountsCountEachMemberOncePerDay)
{
    Staffing test;
    CGroup& ward = test.Ward();
    ILeaveType* vacation = test.LeaveType(1);
    ILeaveType* seminar = test.LeaveType(2);
    std::vector<std::uint32_t> counts(4, 99);
    ward.GetLeaveCounts(counts.data(), vacation, April(2), April(5), 0);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{2, 1, 1, 1}));
    ward.GetLeaveCounts(counts.data(), seminar, April(2), April(5), 0);
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{0, 1, 0, 0}));
    EXPECT_EQ(ward.GetLeaveCount(April(2), vacation, 1, 3), 1u);
    EXPECT_EQ(ward.GetLeaveCount(April(2), nullptr, 0, 3), 0u);

    ILeaveType* both[] = {vacation, seminar};
    EXPECT_EQ(ward.GetAbsentCount(both, 2, April(3), 0), 2u);
    EXPECT_EQ(ward.GetAbsentCount(both, 1, April(3), 0), 1u);
    EXPECT_EQ(ward.GetAbsentCount(both, 1, April(4), 0), 1u);
    EXPECT_EQ(ward.GetAbsentCount(nullptr, 2, April(3), 0), 0u);
    // An absence after Cedar's employment ended makes no absent member.
    ASSERT_TRUE(test.Apply(u"{\"absence\": {\"cu\": [{\"id\": 30, \"employee_id\": 3, \"leave_type_id\": 1,"
                           u" \"date\": \"2024-05-01\", \"time_of_day\": 0, \"plan_type\": 0}]}}"));
    EXPECT_EQ(ward.GetAbsentCount(both, 1, April(31), 0), 0u);

    // Birch's absence after his membership ended (the 20th) is no absence
    // of the group, also when the range asked for holds his member days.
    std::vector<std::uint32_t> before(10, 99);
    ward.GetLeaveCounts(before.data(), vacation, April(16), April(25), 0);
    ASSERT_TRUE(test.Apply(u"{\"absence\": {\"cu\": [{\"id\": 131, \"employee_id\": 2, \"leave_type_id\": 1,"
                           u" \"date\": \"2024-04-24\", \"time_of_day\": 0, \"plan_type\": 0}]}}"));
    std::vector<std::uint32_t> after(10, 99);
    ward.GetLeaveCounts(after.data(), vacation, April(16), April(25), 0);
    EXPECT_EQ(after, before);
}

// A member busy for part of the day is free for the rest of it: together
// with one busy at the other part, the two make one member present all day.
TEST(Staffing, PartDayAbsencesAndHolidaysLeaveTheRestOfTheDayFree)
{
    struct Away
    {
        std::int32_t employee;
        std::int32_t timeOfDay;
        std::int32_t startAt;
        std::int32_t endAt;
        std::int32_t planType = 0;
    };
    struct Case
    {
        int day;
        std::vector<Away> extra;
        std::uint32_t available;
        const char* why;
        const char16_t* update = nullptr; // applied first
    };
    const Case cases[] = {
        {10, {{3, 2, 0, 0}}, 1, "morning off for Ash and Birch, Cedar away in the afternoon"},
        {12,
         {{1, 3, 600, 720}, {2, 2, 0, 0}},
         2,
         "Ash away 10:00 to 12:00, Birch in the afternoon, Cedar works"},
        {12,
         {{1, 1, 0, 0}, {1, 3, 60, 120}, {2, 3, 120, 0}},
         1,
         "Ash away in the morning and 1:00 to 2:00, Birch from 2:00: neither from 2:00 to noon"},
        {12,
         {{1, 3, 600, 720}, {2, 3, 0, 600}},
         2,
         "Ash away 10:00 to 12:00, Birch until 10:00: one of them is there at every moment, and Cedar"},
        {25,
         {{3, 1, 0, 0}},
         1,
         "afternoon off for Ash, Cedar away in the morning: one of them at every moment",
         u"{\"holiday\": {\"cu\": [{\"id\": 4, \"date\": \"2024-04-25\", \"name\": \"Afternoon off\","
         u" \"time_of_day\": 2}]}}"},
        {1, {{1, 0, 0, 0, 1}}, 3, "an extra absence of another plan keeps nobody away"},
    };
    for (const Case& c : cases) {
        Staffing test;
        if (c.update != nullptr) {
            ASSERT_TRUE(test.Apply(c.update));
        }
        std::vector<IAbsence*> extra;
        for (const Away& away : c.extra) {
            IAbsence* absence = test.Employee(away.employee)->GetAbsences()->CreateItem();
            absence->SetLeaveType(test.LeaveType(1));
            absence->SetDate(April(c.day));
            absence->SetTimeOfDay(away.timeOfDay);
            absence->SetStartAt(away.startAt);
            absence->SetEndAt(away.endAt);
            absence->SetPlanType(away.planType);
            extra.push_back(absence);
        }
        EXPECT_EQ(test.Available(April(c.day), April(c.day), {}, extra),
                  std::vector<std::uint32_t>{c.available})
            << "April " << c.day << ": " << c.why;
        for (IAbsence* absence : extra)
            absence->ReleaseIfDetached();
    }
}

TEST(Staffing, AnAbsenceWhoseEndEqualsItsStartKeepsAwayToTheEndOfTheDay)
{
    Staffing test;
    // Friday the 12th: Ash, Birch and Cedar work.
    EXPECT_EQ(test.Available(April(12), April(12)), std::vector<std::uint32_t>{3});
    ASSERT_TRUE(test.Apply(u"{\"absence\": {\"cu\": [{\"id\": 20, \"employee_id\": 1, \"leave_type_id\": 1,"
                           u" \"date\": \"2024-04-12\", \"time_of_day\": 3, \"start_at\": \"10:00\","
                           u" \"end_at\": \"10:00\", \"plan_type\": 0}]}}"));
    EXPECT_EQ(test.Available(April(12), April(12)), std::vector<std::uint32_t>{2});
}

} // namespace
