/*
 * Checks the schedule data that a plan draws for each date: the order of a day's items, group
 * names, row employees, leave bans, holidays, staffing, plan comparison and filtering. Each test
 * that needs a schedule extends PlanFixture, whose two employees are Ash (1) and Birch (2), and
 * builds a CPlanTestEnvironment from it. Where user rights matter, it logs a user in before asking
 * for anything. CreateRange then fills one record per date in date order, so a record is found by
 * its distance from the first date. The last part passes a filter of its own to CreateRange and
 * looks at what remains and what the filter was told.
 */
#include "PlanItemHelpers.h"

#include "PlanFixture.h"
#include "ScheduleDateData.h"

#include <MessageBox.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <iterator>
#include <qmt_data.h>
#include <qmt_filters.h>

using namespace qmt_plan;
using namespace plan_test;

namespace {

// The short names of the employee's items of the date in the held order.
std::vector<std::u16string> DayOrder(CPlanTestEnvironment& env, std::uint32_t date)
{
    // First and last date are the same, so the range yields a single record; at(0) throws if there
    // is none instead of reading past the end.
    CEmployeeScheduleDateData::Records records;
    CEmployeeScheduleDateData::CreateRange(records, env.Employee(1), date, date, nullptr, 0, {}, true,
                                           kKindEverything, false, false);
    std::vector<std::u16string> names;
    // The names are collected without sorting, so the result shows the order in which the record
    // itself holds its items.
    for (qmt_data::IScheduleItem* item : records.at(0)->scheduleItems) {
        std::u16string name = item->GetShortName();
        // A whole-day absence has time of day 0. Two absences of one leave type share their short
        // name, so without the suffix both would read "V" and their order could not be checked.
        if (item->IsAbsence())
            name += item->GetAbsence()->GetTimeOfDay() == 0 ? u"(day)" : u"(half)";
        names.push_back(name);
    }
    return names;
}

TEST(PlanItemHelpers, ShiftsComeFirstByStartThenAbsencesByTheirTimeWindow)
{
    // The items of Monday are added against the expected order: Late before Early and the half-day
    // absence before the whole-day one. A record that merely kept the order of entry would give L,
    // E, V(half), V(day) and fail.
    const std::uint32_t monday = Day(2024, 1, 15), tuesday = Day(2024, 1, 16);
    CFixtureSchedule schedule = PlanFixture();
    // Times are minutes after midnight: 14 * 60 = 840 is 14:00 and 22 * 60 = 1320 is 22:00. The
    // last number is the hours of the shift, 8 here.
    schedule.ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8)
        .ShiftType(3, "Also early", "A", 6 * 60, 12 * 60, 6)
        .FixedShift(10, 1, 2, monday)
        .FixedShift(11, 1, 1, monday)
        .Absence(10, 1, 1, monday, 1)
        .Absence(11, 1, 1, monday, 0)
        // Four shifts starting at 06:00.
        .FixedShift(12, 1, 3, tuesday)
        .FixedShift(13, 1, 1, tuesday)
        .ModifiedShift(10, 1, 3, tuesday, 6 * 60, 10 * 60, 4)
        .CustomShift(10, 1, tuesday, "Fair", "Z", 6 * 60, 9 * 60, 3);
    CPlanTestEnvironment env(schedule);
    env.LogIn(40, 0);
    EXPECT_EQ(DayOrder(env, monday), (std::vector<std::u16string>{u"E", u"L", u"V(day)", u"V(half)"}));
    // Custom first, then modified, then by shift-type position (E 1 before A 3).
    EXPECT_EQ(DayOrder(env, tuesday), (std::vector<std::u16string>{u"Z", u"A", u"E", u"A"}));
}

// A shift type that starts later on working days than on holidays: on the
// feast of the 10th (a Wednesday) it comes before Early, on the 17th after.
TEST(PlanItemHelpers, AShiftStartsOnAHolidayAtTheHolidaysTime)
{
    // Position 0 would put this type ahead of Early on both dates if position were compared first.
    // The expected order on the 17th therefore also shows that the start time outranks the
    // position.
    std::string times = "\"id\": 2, \"name\": \"Holiday cover\", \"short_name\": \"H\", \"position\": 0";
    for (const char* day :
         {"monday", "tuesday", "wednesday", "thursday", "friday", "saturday", "sunday", "holiday"}) {
        // Each pass adds the part count, start, end and hours for one day key. The holiday part
        // runs from 05:00 to 09:00 and the others from 10:00 to 14:00; both last 4 hours, so only
        // the time of day differs.
        const std::string d = day;
        const bool holiday = d == "holiday";
        times += ", \"" + d + "_part_count\": 1, \"" + d +
                 "_start_at_0\": " + (holiday ? "\"05:00\"" : "\"10:00\"") + ", \"" + d +
                 "_end_at_0\": " + (holiday ? "\"09:00\"" : "\"14:00\"") + ", \"" + d + "_actual_hours\": 4";
    }
    CFixtureSchedule schedule = PlanFixture();
    schedule.Add("shift_type", times)
        .FixedShift(10, 1, 1, Day(2024, 1, 10))
        .FixedShift(11, 1, 2, Day(2024, 1, 10))
        .FixedShift(12, 1, 1, Day(2024, 1, 17))
        .FixedShift(13, 1, 2, Day(2024, 1, 17));
    CPlanTestEnvironment env(schedule);
    env.LogIn(40, 0);
    // The 10th and the 17th are both Wednesdays, so the weekday cannot explain the different
    // order. Early starts at 06:00, which lies between the holiday start of 05:00 and the
    // working-day start of 10:00.
    EXPECT_EQ(DayOrder(env, Day(2024, 1, 10)), (std::vector<std::u16string>{u"H", u"E"}));
    EXPECT_EQ(DayOrder(env, Day(2024, 1, 17)), (std::vector<std::u16string>{u"E", u"H"}));
}

TEST(PlanItemHelpers, GroupDisplayNamesAreBracketedIntersections)
{
    CPlanTestEnvironment env(PlanFixture());
    qmt_data::IGroup* ward = env.Group(2);
    qmt_data::IGroup* office = env.Group(3);
    // No groups give an empty text, not an empty pair of brackets.
    EXPECT_EQ(GetGroupsDisplayName({}, true), u"");
    // A single group has no brackets even as an intersection (false); they appear once there are
    // two groups to join.
    EXPECT_EQ(GetGroupsDisplayName({ward}, false), u"Ward");
    EXPECT_EQ(GetGroupsDisplayName({office, ward}, false), u"[Ward, Office]"); // tree order
    EXPECT_EQ(GetGroupsDisplayName({office, ward}, true), u"Ward, Office");
    env.settings.SetString("GroupsIntersectionBrackets", u"<%d>"); // does not fit: the default
    EXPECT_EQ(GetGroupsDisplayName({office, ward}, false), u"[Ward, Office]");
    // The settings are changed while the same environment stays in use, so the next call has to
    // read them afresh. The brackets go around the whole joined text, and the separator stands
    // between the names: "any of " + "Ward" + " or " + "Office".
    env.settings.SetString("GroupsUnionBrackets", u"any of %s");
    env.settings.SetString("GroupsUnionSeparator", u" or ");
    EXPECT_EQ(GetGroupsDisplayName({office, ward}, true), u"any of Ward or Office");
}

TEST(PlanItemHelpers, QuestionsAreYesOnlyWhenTheUserSaysSo)
{
    int asked = 0;
    const struct
    {
        // Cancel is among the answers although the box is asked for with Yes and No buttons:
        // anything but IDYES must come back as false.
        int answer;
        bool yes;
    } cases[] = {{qmt_platform::IDYES, true}, {qmt_platform::IDNO, false}, {qmt_platform::IDCANCEL, false}};
    for (const auto& c : cases) {
        // The hook answers in place of a real message box, so the test does not wait for a user.
        // It is created inside the loop and destroyed at the end of each pass, which keeps its
        // reference to c valid for as long as it can be called.
        qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
            asked = request.stringId;
            EXPECT_EQ(request.icon, qmt_platform::MessageIcon::Question);
            EXPECT_EQ(request.buttons, qmt_platform::MessageButtons::YesNo);
            return c.answer;
        });
        EXPECT_EQ(AskQuestion(7420), c.yes);
        EXPECT_EQ(asked, 7420);
    }
}

TEST(PlanItemHelpers, RowEmployeesAndItemsWithinTheEmployment)
{
    CPlanTestEnvironment env(PlanFixture());
    env.LogIn(40, 0);
    std::vector<qmt_data::IEmployee*> employees;
    // The three calls share one vector and the returned count is that of the whole list: Ward adds
    // Ash (1), the employee row adds Birch (2), and a reference with neither group nor employee
    // adds nobody, so it stays at 2.
    EXPECT_EQ(GetRowEmployees(employees, RowReference{env.Group(2), nullptr}), 1u);
    EXPECT_EQ(GetRowEmployees(employees, RowReference{nullptr, env.Employee(2)}), 2u);
    EXPECT_EQ(GetRowEmployees(employees, RowReference{}), 2u);

    // Birch's note of the 11th lies after his employment.
    std::vector<qmt_data::INote*> notes;
    EXPECT_EQ(AppendEmployeeItemsInRange(notes, env.Employee(2), kJan1, Day(2024, 1, 31), false), 0u);
    EXPECT_EQ(AppendEmployeeItemsInRange(notes, env.Employee(1), kJan1, Day(2024, 1, 31), false), 1u);
    // A login loads the data again, so pointers taken before it must not be used afterwards. That
    // is why the employee is asked of env once more in the next call instead of being kept in a
    // variable.
    env.LogIn(7, 2); // reads Ash only
    EXPECT_EQ(AppendEmployeeItemsInRange(notes, env.Employee(1), kJan1, Day(2024, 1, 31), true), 1u);
    std::vector<qmt_data::IOvertime*> overtimes;
    EXPECT_EQ(AppendEmployeeOvertimesInRange(overtimes, env.Employee(1), Day(2024, 1, 9), Day(2024, 1, 31)),
              1u);
}

// Birch, employed again from the 20th: a ban of Ward over both his
// employments counts once, one between them not at all, one already
// listed is not listed again.
TEST(PlanItemHelpers, ABanOverSeveralEmploymentsCountsOnce)
{
    CFixtureSchedule schedule = PlanFixture();
    // Birch's first employment ends on the 10th, so he is not employed from the 11th to the 19th.
    // Ban 1 (5th to 25th) touches both employments, ban 2 (12th to 18th) lies wholly in the gap
    // and ban 3 (28th to 29th) touches only the second, which leaves two bans. The membership puts
    // him into Ward, the group that the bans belong to.
    schedule.Employment(3, 2, Day(2024, 1, 20), Day(2024, 1, 31))
        .Membership(2, 2, 2, kJan1)
        .LeaveBan(1, 2, Day(2024, 1, 5), Day(2024, 1, 25), "Inventory")
        .LeaveBan(2, 2, Day(2024, 1, 12), Day(2024, 1, 18), "Between")
        .LeaveBan(3, 2, Day(2024, 1, 28), Day(2024, 1, 29), "Late");
    CPlanTestEnvironment env(schedule);
    env.LogIn(40, 0);
    std::vector<qmt_data::ILeaveBan*> bans;
    // The result is the size of the list, not the number added by the call: the repeated call
    // finds both bans already there and answers 2 again, not 4.
    EXPECT_EQ(GetEmployeeLeaveBansInRange(bans, env.Employee(2), kJan1, Day(2024, 1, 31)), 2u);
    EXPECT_EQ(GetEmployeeLeaveBansInRange(bans, env.Employee(2), kJan1, Day(2024, 1, 31)), 2u)
        << "the listed bans are not listed again";
}

TEST(ScheduleDateData, RangesBansAndPeriods)
{
    CFixtureSchedule schedule = PlanFixture("\"monday_requirement\": 2, \"thursday_requirement\": 1");
    // An end date of 0 leaves the ban open, so it holds from the 20th to the end of the range. The
    // second ban ends the day before the range starts and must not appear, while the special
    // period starts before the range and must still cover the 1st and 2nd. User 41 is set up here
    // for the login at the end of the test.
    schedule.LeaveBan(1, 2, Day(2024, 1, 20), 0, "Inventory")
        .LeaveBan(2, 2, Day(2023, 12, 1), Day(2023, 12, 31))
        .SpecialPeriod(1, 1, Day(2023, 12, 30), Day(2024, 1, 2), "New year", 0x00FFFF)
        .User(50, 41, "full", "\"read_only_absences_display\": 2");
    CPlanTestEnvironment env(schedule);
    env.LogIn(40, 0);
    CEmployeeScheduleDateData::Records records;
    // A range whose first date is after its last yields no records; equal dates, as in the next
    // call, yield one.
    EXPECT_EQ(CEmployeeScheduleDateData::CreateRange(records, env.Employee(1), kJan1 + 1, kJan1, nullptr, 0,
                                                     {}, true, kKindEverything, false, false),
              0u);
    EXPECT_EQ(CEmployeeScheduleDateData::CreateRange(records, env.Employee(1), kJan1, kJan1, nullptr, 0, {},
                                                     true, kKindEverything, false, false),
              1u);
    records.clear();
    const std::uint32_t last = Day(2024, 1, 31);
    CEmployeeScheduleDateData::CreateRange(records, env.Employee(1), kJan1, last, nullptr, 0, {env.Group(3)},
                                           true, kKindEverything, false, false);
    ASSERT_EQ(records.size(), 31u);
    // Dates are consecutive day numbers and the records follow them without gaps, so date - kJan1
    // is the index: the 20th is at 19. The messages print the index plus one, which is the day of
    // January.
    for (std::uint32_t date = kJan1; date <= last; ++date) {
        const auto& record = *records[date - kJan1];
        EXPECT_EQ(record.leaveBans.size(), date >= Day(2024, 1, 20) ? 1u : 0u) << date - kJan1 + 1;
        EXPECT_EQ(record.specialPeriods.size(), date <= Day(2024, 1, 2) ? 1u : 0u) << date - kJan1 + 1;
        EXPECT_FALSE(record.member); // Ash is not in Office
        EXPECT_EQ(record.holiday != nullptr,
                  date == Day(2024, 1, 3) || date == Day(2024, 1, 6) || date == Day(2024, 1, 10));
    }
    // The 6th and the 3rd are both holidays but get different values, so the presence of a holiday
    // does not settle the working-day type by itself.
    EXPECT_EQ(records[Day(2024, 1, 6) - kJan1]->workingDayType, -1);
    EXPECT_EQ(records[Day(2024, 1, 3) - kJan1]->workingDayType, 2); // the morning is off

    // Staffing for a full user: Ash is available on Monday the 8th, away on
    // Thursday the 4th.
    CGroupScheduleDateData::Records groups;
    CGroupScheduleDateData::CreateRange(groups, env.Group(2), kJan1, last, 0, true);
    ASSERT_EQ(groups.size(), 31u);
    const auto& monday = *groups[Day(2024, 1, 8) - kJan1];
    EXPECT_TRUE(monday.staffingKnown);
    EXPECT_EQ(monday.attendanceCount, 1);
    EXPECT_EQ(monday.requirement, 2);
    // Ash's absence lowers the attendance to 0 but leaves the requirement at 1: the requirement
    // comes from the group's settings for the weekday, not from who is present.
    EXPECT_EQ(groups[Day(2024, 1, 4) - kJan1]->attendanceCount, 0);
    EXPECT_EQ(groups[Day(2024, 1, 4) - kJan1]->requirement, 1);
    EXPECT_NE(groups[Day(2024, 1, 10) - kJan1]->holiday, nullptr); // the feast

    // A group record without staffing rights keeps its figures unknown.
    groups.clear();
    // The old records are dropped before the login because they point into the data loaded for the
    // previous user. Unknown figures are -1, so they cannot be mistaken for a true count of 0 such
    // as that of the 4th above. Leave bans do not depend on the staffing rights and are still
    // listed.
    env.LogIn(9, 2);
    CGroupScheduleDateData::CreateRange(groups, env.Group(2), kJan1, last, 0, true);
    ASSERT_EQ(groups.size(), 31u);
    EXPECT_FALSE(groups[0]->staffingKnown);
    EXPECT_EQ(groups[0]->requirement, -1);
    EXPECT_EQ(groups[0]->attendanceCount, -1);
    EXPECT_EQ(groups[Day(2024, 1, 25) - kJan1]->leaveBans.size(), 1u);

    // A full user sees them even when he hides the absences of read-only
    // employees.
    groups.clear();
    env.LogIn(41, 0);
    CGroupScheduleDateData::CreateRange(groups, env.Group(2), kJan1, last, 0, true);
    EXPECT_TRUE(groups[0]->staffingKnown);
    EXPECT_EQ(groups[Day(2024, 1, 8) - kJan1]->requirement, 2);
}

// Birch, a member of Ward, is employed up to the 10th: the dates after it
// keep their records but none of Ward's bans and periods.
TEST(ScheduleDateData, DatesOutsideTheEmploymentKeepNoBansOrPeriods)
{
    CFixtureSchedule schedule = PlanFixture();
    // The ban has no end and the period runs to the 14th, so both cover all seven dates asked for.
    // Only the end of the employment can then remove them: indexes 0 to 2 (8th to 10th) keep one
    // of each, 3 to 6 keep none.
    schedule.Membership(2, 2, 2, kJan1)
        .LeaveBan(1, 2, Day(2024, 1, 8), 0, "Inventory")
        .SpecialPeriod(1, 2, Day(2024, 1, 8), Day(2024, 1, 14), "Fair", 0x00FFFF);
    CPlanTestEnvironment env(schedule);
    env.LogIn(40, 0);
    CEmployeeScheduleDateData::Records records;
    const std::uint32_t first = Day(2024, 1, 8);
    ASSERT_EQ(CEmployeeScheduleDateData::CreateRange(records, env.Employee(2), first, first + 6, nullptr, 0,
                                                     {env.Group(2)}, true, kKindEverything, false, false),
              7u);
    for (std::uint32_t i = 0; i < 7; ++i) {
        const bool employed = first + i <= Day(2024, 1, 10);
        EXPECT_EQ(records[i]->employed, employed) << i;
        EXPECT_EQ(records[i]->leaveBans.size(), employed ? 1u : 0u) << i;
        EXPECT_EQ(records[i]->specialPeriods.size(), employed ? 1u : 0u) << i;
    }
    EXPECT_NE(records[2]->holiday, nullptr); // the feast of the 10th
}

// Equal hours in both plans: the plans are equal only with the same items;
// an absence in one plan alone is a difference of its hours.
TEST(ScheduleDateData, PlansAreEqualOnlyWithTheSameItemsInBoth)
{
    const std::uint32_t monday = Day(2024, 1, 15);
    CFixtureSchedule schedule = PlanFixture();
    // Each date from monday onwards holds one case, normally a pair of items, one per plan. The
    // plan is the last number of an item: 0 is the actual plan and 1 the one it is compared with.
    // The final date has an item in the actual plan only. For the shift of monday + 5 the extra 1
    // after the plan is the workplace, the one thing in which that pair differs.
    schedule.LeaveType(2, "Training", "T")
        .ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8)
        .Absence(30, 1, 1, monday, 0, 0, 0, 0)
        .Absence(31, 1, 1, monday, 0, 0, 0, 1)
        .Absence(32, 1, 1, monday + 1, 0, 0, 0, 0)
        .Absence(33, 1, 2, monday + 1, 0, 0, 0, 1)
        .Absence(34, 1, 1, monday + 2, 1, 0, 0, 0)
        .Absence(35, 1, 1, monday + 2, 2, 0, 0, 1)
        .FixedShift(30, 1, 1, monday + 3, 0)
        .FixedShift(31, 1, 2, monday + 3, 1)
        .FixedShift(32, 1, 1, monday + 4, 0)
        .FixedShift(33, 1, 1, monday + 4, 1)
        .FixedShift(34, 1, 1, monday + 5, 0, 1)
        .FixedShift(35, 1, 1, monday + 5, 1)
        .ModifiedShift(36, 1, 1, monday + 6, 6 * 60, 14 * 60, 8, 0)
        .ModifiedShift(37, 1, 1, monday + 6, 6 * 60, 15 * 60, 8, 1)
        .CustomShift(38, 1, monday + 7, "Course", "C", 8 * 60, 16 * 60, 8, 0)
        .CustomShift(39, 1, monday + 7, "Class", "C", 8 * 60, 16 * 60, 8, 1)
        .Absence(40, 1, 1, monday + 8, 3, 8 * 60, 12 * 60, 0)
        .Absence(41, 1, 1, monday + 8, 3, 8 * 60, 13 * 60, 1)
        .LeaveType(3, "Sick", "S", "\"charge_type\": 1")
        .Absence(42, 1, 3, monday + 9, 0, 0, 0, 0);
    CPlanTestEnvironment env(schedule);
    env.LogIn(40, 0);
    CEmployeeScheduleDateData::Records records;
    // The last argument is true here and false in the other tests of this file; this is also the
    // one test that reads difference and plansEqual.
    CEmployeeScheduleDateData::CreateRange(records, env.Employee(1), monday, monday + 9, nullptr, 0, {}, true,
                                           kKindEverything, false, true);
    // The cases stand in the order of the dates above, so case i describes monday + i; a new pair
    // needs its case at the same place and a longer range. The modified shifts show why both
    // values are checked: 06:00 to 14:00 and 06:00 to 15:00 both count 8 hours, so the difference
    // is 0 though the plans are not equal.
    const struct
    {
        const char* what;
        bool equal;
        double difference;
    } cases[] = {
        {"the same absence", true, 0},
        {"another leave type", false, 0},
        {"the other half of the day", false, 0},
        {"another shift type", false, 0},
        {"the same shift", true, 0},
        {"the same shift at another workplace", false, 0},
        {"a modified shift ending later with the same hours", false, 0},
        {"a custom shift of another name", false, 0},
        {"an absence of hours ending later", false, 0},
        {"a charged absence in the actual plan alone", false, 8},
    };
    // This has to stop the test when the counts differ, since the loop uses one index for both the
    // cases and the records.
    ASSERT_EQ(records.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_NEAR(records[i]->difference, cases[i].difference, 1e-9) << cases[i].what;
        EXPECT_EQ(records[i]->plansEqual, cases[i].equal) << cases[i].what;
    }
}

// Ash belongs to Ward: with "any" a member of one selected group counts,
// with "all" he must belong to every one of them, and nothing selected
// makes nobody a member.
TEST(ScheduleDateData, MembershipOfTheSelectedGroups)
{
    CPlanTestEnvironment env(PlanFixture());
    env.LogIn(40, 0);
    // The groups are taken after the login, because a login loads the data again and would leave
    // earlier pointers behind.
    qmt_data::IGroup* ward = env.Group(2);
    qmt_data::IGroup* office = env.Group(3);
    // The last case needs its own rule: "belongs to every selected group" is trivially true for an
    // empty selection, yet the record must say that the employee is not a member.
    const struct
    {
        CEmployeeScheduleDateData::GroupSet groups;
        bool groupsUnion;
        bool member;
    } cases[] = {
        {{ward}, true, true},  {{office}, true, false},        {{ward, office}, true, true},
        {{ward}, false, true}, {{ward, office}, false, false}, {{}, true, false},
        {{}, false, false},
    };
    for (const auto& c : cases) {
        CEmployeeScheduleDateData::Records records;
        CEmployeeScheduleDateData::CreateRange(records, env.Employee(1), Day(2024, 1, 8), Day(2024, 1, 8),
                                               nullptr, 0, c.groups, c.groupsUnion, kKindEverything, false,
                                               false);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0]->member, c.member)
            << c.groups.size() << " groups, " << (c.groupsUnion ? "any" : "all");
        EXPECT_EQ(records[0]->groups, c.groups);
        EXPECT_EQ(records[0]->groupsUnion, c.groupsUnion);
    }
}

// Of two notes on one date the record keeps the later one of the notes
// the data module answers.
TEST(ScheduleDateData, OfTwoNotesOnADateTheLaterStays)
{
    CFixtureSchedule schedule = PlanFixture();
    // The fixture already has a note for Ash on the 5th, so this one makes two on the same date.
    schedule.Note(3, 1, Day(2024, 1, 5), "Call back");
    CPlanTestEnvironment env(schedule);
    env.LogIn(40, 0);
    std::vector<qmt_data::INote*> notes;
    AppendEmployeeItemsInRange(notes, env.Employee(1), Day(2024, 1, 5), Day(2024, 1, 5), false);
    ASSERT_EQ(notes.size(), 2u);
    CEmployeeScheduleDateData::Records records;
    CEmployeeScheduleDateData::CreateRange(records, env.Employee(1), kJan1, Day(2024, 1, 31), nullptr, 0, {},
                                           true, kKindEverything, false, false);
    // Index 4 is the 5th, counted from the 1st at 0. Comparing pointers works because no login
    // lies between the two queries. The check after it makes sure that the two notes are different
    // objects; otherwise keeping the first one would pass as well.
    EXPECT_EQ(records[4]->note, notes.back());
    EXPECT_NE(notes.front(), notes.back());
}

} // namespace

namespace {

// Hides shifts, and overtimes when asked; remembers the hints it was given.
class CShiftFilter final : public qmt_filters::IFilter
{
public:
    explicit CShiftFilter(int overtimeRule) : m_overtimeRule(overtimeRule) {}
    // True means that the item is hidden, so shifts go and absences stay. The hint is stored
    // before the decision, which records one entry per item tested, in the order of the calls.
    bool TestItem(qmt_data::IScheduleItem* item, bool anonymised) override
    {
        hints.push_back(anonymised);
        return !item->IsAbsence();
    }
    bool IsShiftTypeHidden(qmt_data::IShiftType*) override { return false; }
    bool IsLeaveTypeHidden(qmt_data::ILeaveType*) override { return false; }
    std::int32_t GetShiftTypeRule() override { return 0; }
    std::int32_t GetLeaveTypeRule() override { return 0; }
    // Rule 0 lets overtimes through and 1 hides them; overtimes are governed by this rule and do
    // not pass through TestItem.
    std::int32_t GetOvertimeRule() override { return m_overtimeRule; }
    const char16_t* GetDisplayName() override { return u"shifts"; }
    std::int32_t GetID() const override { return -1; }
    // Nothing is freed here: the test keeps the filter as a local variable, which ends with its
    // scope.
    void Release() override {}
    std::vector<bool> hints;

private:
    int m_overtimeRule;
};

TEST(ScheduleDateData, TheFilterHidesItemsAndOvertimes)
{
    CPlanTestEnvironment env(PlanFixture());
    env.LogIn(8, 2); // reads Ash, absences anonymised
    for (int overtimeRule : {0, 1}) {
        // A new filter for each pass starts with empty hints, so the count at the end covers a
        // single CreateRange call.
        CShiftFilter filter(overtimeRule);
        CEmployeeScheduleDateData::Records records;
        CEmployeeScheduleDateData::CreateRange(records, env.Employee(1), kJan1, Day(2024, 1, 9), &filter, 0,
                                               {}, true, kKindEverything, true, false);
        EXPECT_TRUE(records[1]->scheduleItems.empty());  // Early on the 2nd is hidden
        EXPECT_EQ(records[3]->scheduleItems.size(), 1u); // the absence of the 4th stays
        EXPECT_TRUE(records[3]->anonymizedAbsences);
        // Index 7 is the 8th. The overtime is there under rule 0 and gone under rule 1, while the
        // items above come out the same in both passes.
        EXPECT_EQ(records[7]->overtime != nullptr, overtimeRule == 0);
        // Two items lie in the range, the shift of the 2nd and the absence of the 4th. The hint is
        // true for both, so it is also passed for a shift and does not by itself mean that the
        // item is an absence.
        EXPECT_EQ(filter.hints, (std::vector<bool>{true, true}));
    }
}

} // namespace
