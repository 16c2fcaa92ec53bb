// Work days, the working minutes of a day and surcharge minutes on
// tests/data/plan.json (January 2024; the 1st is a Monday, the 10th a whole
// holiday). Ash (1), employed from the 1st: two Early shifts 06:00-14:00 on
// the 1st, a Night shift on the holiday the 10th (20:00-06:00) with a
// modified Early shift 08:00-12:00, a modified Night shift on the 15th in two
// parts 20:00-23:00 and 01:00-05:00, and a custom shift without surcharge on
// the 6th. Birch (2), employed from the 8th to the 21st: Night shifts
// 22:00-06:00 on the 1st and the 8th.
#include "EntityTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace qmt_data;
using entity_test::Day;

namespace {

using Runs = std::vector<std::pair<int, int>>;

struct WorkDays : entity_test::TestData
{
    WorkDays()
    {
        Load(test_support::ReadFixture("plan.json"));
        // A night window on every day and a day window on holidays only.
        EXPECT_TRUE(
            Apply(u"{\"surcharge_type\": {\"cu\": ["
                  u"{\"id\": 1, \"name\": \"Night\", \"start_at\": \"22:00\", \"end_at\": \"06:00\"},"
                  u"{\"id\": 2, \"name\": \"Holiday\", \"start_at\": \"06:00\", \"end_at\": \"18:00\","
                  u" \"holiday_rule\": 1}]}}"));
    }

    Runs Intervals(std::int32_t employee, int day, bool surchargeableOnly = false)
    {
        std::int32_t starts[1440];
        std::int32_t ends[1440];
        CEmployee* e = Employee(employee);
        const std::uint32_t count =
            e->GetWorkIntervals(starts, ends, Day(2024, 1, day), 0, surchargeableOnly);
        EXPECT_EQ(e->GetWorkIntervalCount(Day(2024, 1, day), 0, surchargeableOnly), count);
        Runs runs;
        for (std::uint32_t i = 0; i < count; ++i)
            runs.emplace_back(starts[i], ends[i]);
        return runs;
    }
    std::vector<std::uint32_t> Days(std::int32_t employee, std::uint32_t from, std::uint32_t to,
                                    bool surchargeableOnly = false)
    {
        CEmployee* e = Employee(employee);
        std::vector<std::uint32_t> days(e->GetWorkDayCount(from, to, 0, surchargeableOnly));
        e->GetWorkDays(days.data(), from, to, 0, surchargeableOnly);
        std::vector<std::uint32_t> dayOfMonth;
        for (std::uint32_t day : days)
            dayOfMonth.push_back(day - Day(2024, 1, 1) + 1);
        return dayOfMonth;
    }
    ISurchargeType* Surcharge(std::int32_t id) { return data.GetSurchargeTypes()->GetByID(id); }
};

TEST(WorkDays, WorkingMinutesOfADaySplitAtMidnightAndMerged)
{
    WorkDays test;
    const struct
    {
        std::int32_t employee;
        int day;
        Runs expected;
        const char* why;
    } cases[] = {
        {1, 1, {{360, 840}}, "two equal Early shifts merge into one run"},
        {1, 10, {{480, 720}, {1200, 0}}, "the holiday's Night part runs to 24:00 beside the modified shift"},
        {1, 11, {{0, 360}}, "the part of the 10th's night after midnight"},
        {1, 15, {{1200, 1380}}, "the first part of the modified night"},
        {1, 16, {{60, 300}}, "the second part starts before the first one's end, so on the next day"},
        {1, 6, {{540, 1020}}, "a custom shift"},
        {1, 4, {}, "an Early shift on a Thursday, when Early has no part, is not valid"},
        {2, 1, {}, "Birch is not employed yet"},
        {2, 8, {{1320, 0}}, "a night shift on its first day"},
        {2, 9, {{0, 360}}, "and on the day it reaches"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test.Intervals(c.employee, c.day), c.expected)
            << "employee " << c.employee << ", January " << c.day << ": " << c.why;
    // Surchargeable only: the custom shift is marked without surcharge.
    EXPECT_EQ(test.Intervals(1, 6, true), Runs{});
    EXPECT_EQ(test.Intervals(1, 1, true), (Runs{{360, 840}}));
    // Without an array for the starts the ends are written alone.
    std::int32_t ends[2] = {-1, -1};
    EXPECT_EQ(test.Employee(1)->GetWorkIntervals(nullptr, ends, Day(2024, 1, 10), 0, false), 2u);
    EXPECT_EQ(ends[0], 720);
    EXPECT_EQ(ends[1], 0);
    // Days that cannot be walked have no minutes.
    EXPECT_EQ(test.Employee(1)->GetWorkIntervalCount(0, 0, false), 0u);
    EXPECT_EQ(test.Employee(1)->GetWorkIntervalCount(1, 0, false), 0u);
}

TEST(WorkDays, WorkDaysIncludeTheDaysNightShiftsReach)
{
    WorkDays test;
    const std::uint32_t first = Day(2024, 1, 1);
    const std::uint32_t last = Day(2024, 1, 31);
    EXPECT_EQ(test.Days(1, first, last), (std::vector<std::uint32_t>{1, 6, 10, 11, 15, 16}));
    EXPECT_EQ(test.Days(1, first, last, true), (std::vector<std::uint32_t>{1, 10, 11, 15, 16}));
    // The night of the 10th is read from the day before the range.
    EXPECT_EQ(test.Days(1, Day(2024, 1, 11), Day(2024, 1, 11)), (std::vector<std::uint32_t>{11}));
    // The last day of a range does not spill past it...
    EXPECT_EQ(test.Days(1, first, Day(2024, 1, 10)), (std::vector<std::uint32_t>{1, 6, 10}));
    // ...but a range without an end does not end there.
    EXPECT_EQ(test.Days(1, Day(2024, 1, 10), 0), (std::vector<std::uint32_t>{10, 11, 15, 16}));
    // Birch's employment starts on the 8th: the night of the 1st counts nowhere,
    // not even on the day after it.
    EXPECT_EQ(test.Days(2, first, last), (std::vector<std::uint32_t>{8, 9}));
    EXPECT_EQ(test.Days(1, last, first), (std::vector<std::uint32_t>{}));
}

TEST(WorkDays, SurchargeMinutesByWindowCachedUntilTheNextDocument)
{
    WorkDays test;
    CEmployee* ash = test.Employee(1);
    const std::uint32_t first = Day(2024, 1, 1);
    const std::uint32_t last = Day(2024, 1, 31);
    // Night: 120 on the 10th, 360 on the 11th, 60 on the 15th, 240 on the 16th.
    EXPECT_EQ(ash->GetSurchargeMinutes(test.Surcharge(1), first, last, 0, false), 780u);
    // Holiday: the modified Early shift on the 10th; Night's part lies outside.
    EXPECT_EQ(ash->GetSurchargeMinutes(test.Surcharge(2), first, last, 0, false), 240u);
    EXPECT_EQ(ash->GetSurchargeMinutes(test.Surcharge(1), first, Day(2024, 1, 10), 0, false), 120u);
    // A type the data does not hold, a null type and a range without both ends
    // give 0.
    ISurchargeType* stranger = test.data.GetSurchargeTypes()->CreateItem();
    EXPECT_EQ(ash->GetSurchargeMinutes(stranger, first, last, 0, false), 0u);
    stranger->ReleaseIfDetached();
    EXPECT_EQ(ash->GetSurchargeMinutes(nullptr, first, last, 0, false), 0u);
    EXPECT_EQ(ash->GetSurchargeMinutes(test.Surcharge(1), first, 0, 0, false), 0u);
    EXPECT_EQ(ash->GetSurchargeMinutes(test.Surcharge(1), last, first, 0, false), 0u);

    // Early shifts no longer earn surcharges: the holiday window has nothing.
    ASSERT_TRUE(test.Apply(u"{\"shift_type\": {\"cu\": [{\"id\": 1, \"no_surcharge\": true}]}}"));
    EXPECT_EQ(ash->GetSurchargeMinutes(test.Surcharge(2), first, last, 0, false), 0u);
    EXPECT_EQ(ash->GetSurchargeMinutes(test.Surcharge(1), first, last, 0, false), 780u);
}

TEST(WorkDays, AFullDayPartCrossesMidnightAndTouchingPartsMerge)
{
    WorkDays test;
    // The 20th: a modified shift of one part from noon to noon (24 hours).
    // The 25th: a custom shift 08:00-12:00 and a modified one 12:00-16:00.
    ASSERT_TRUE(test.Apply(
        u"{\"modified_shift\": {\"cu\": ["
        u"{\"id\": 20, \"employee_id\": 1, \"shift_type_id\": 1, \"date\": \"2024-01-20\", \"part_count\": 1,"
        u" \"start_at_0\": \"12:00\", \"end_at_0\": \"12:00\", \"actual_hours\": 24, \"plan_type\": 0},"
        u"{\"id\": 25, \"employee_id\": 1, \"shift_type_id\": 1, \"date\": \"2024-01-25\", \"part_count\": 1,"
        u" \"start_at_0\": \"12:00\", \"end_at_0\": \"16:00\", \"actual_hours\": 4, \"plan_type\": 0}]},"
        u" \"custom_shift\": {\"cu\": ["
        u"{\"id\": 25, \"employee_id\": 1, \"date\": \"2024-01-25\", \"name\": \"Fair\", \"short_name\": "
        u"\"F\","
        u" \"part_count\": 1, \"start_at_0\": \"08:00\", \"end_at_0\": \"12:00\", \"actual_hours\": 4,"
        u" \"plan_type\": 0}]}}"));
    const struct
    {
        int day;
        Runs expected;
        const char* why;
    } cases[] = {
        {20, {{720, 0}}, "a part whose end equals its start runs to midnight"},
        {21, {{0, 720}}, "and on from midnight to its end"},
        {25, {{480, 960}}, "a part that starts where another ends continues it"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(test.Intervals(1, c.day), c.expected) << "January " << c.day << ": " << c.why;
    // A custom shift that earns surcharges counts with surchargeable shifts only.
    EXPECT_EQ(test.Intervals(1, 25, true), (Runs{{480, 960}}));
    EXPECT_EQ(test.Days(1, Day(2024, 1, 20), Day(2024, 1, 21)), (std::vector<std::uint32_t>{20, 21}));
    // Night: 22:00-24:00 on the 20th and 00:00-06:00 on the 21st.
    EXPECT_EQ(test.Employee(1)->GetSurchargeMinutes(test.Surcharge(1), Day(2024, 1, 20), Day(2024, 1, 21), 0,
                                                    false),
              480u);
}

} // namespace
