#pragma once
// The small schedule the roster tests run on: January 2024 (the 1st is a
// Monday). Staff: 1 Ash Alex (P1), 2 Birch (no first name, no number),
// 3 Cedar Cy (P3). Early: Ash (at the ward desk) and Birch on the 3rd;
// Late: Cedar on the 4th; Vacation: Ash on the 3rd as well. Notes: Ash on
// the 3rd, Cedar on the 4th.

#include <FakeHost.h>
#include <PlanTestKit.h>
#include <ReportBase.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>

namespace roster_test {

inline std::uint32_t Jan(int day)
{
    return plan_test::Day(2024, 1, day);
}

inline plan_test::CFixtureSchedule RosterSchedule()
{
    plan_test::CFixtureSchedule s;
    s.Group(1, "All");
    s.Employee(1, "Ash", "Alex", 0, "\"personnel_number\": \"P1\"")
        .Employee(2, "Birch")
        .Employee(3, "Cedar", "Cy", 0, "\"personnel_number\": \"P3\"");
    for (int id = 1; id <= 3; ++id)
        s.Employment(id, id, Jan(1)).Membership(id, id, 1, Jan(1));
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8).ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8);
    s.LeaveType(1, "Vacation", "V");
    s.Workplace(1, "Ward desk", "W");
    s.FixedShift(1, 1, 1, Jan(3), 0, 1).FixedShift(2, 2, 1, Jan(3)).FixedShift(3, 3, 2, Jan(4));
    s.Absence(1, 1, 1, Jan(3));
    s.Note(1, 1, Jan(3), "Dentist").Note(2, 3, Jan(4), "Late bus");
    return s;
}

class RosterEnvironment
{
public:
    explicit RosterEnvironment(plan_test::CFixtureSchedule schedule = RosterSchedule()) : env(std::move(schedule))
    {
        env.LogIn(40, 0);
        qmt_platform::SetCurrentResources(&resources);
        qmt_toolkit::SetDisplaySources({&env.settings, nullptr});
    }
    ~RosterEnvironment()
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }

    qmt_reports::ReportHost Host()
    {
        qmt_reports::ReportHost host;
        host.settings = &env.settings;
        host.data = &env.data;
        return host;
    }
    void SetRange(int first, int last)
    {
        env.settings.SetDate("ReportRosterMiscStartDate", int(Jan(first)));
        env.settings.SetDate("ReportRosterMiscEndDate", int(Jan(last)));
    }

    plan_test::CPlanTestEnvironment env;
    fake_host::CResources resources;
};

} // namespace roster_test
