#pragma once
// The small schedule the calendar tests run on, in 2024 (a leap year; the
// 1st of January is a Monday). Staff: 1 Ash Alex (P1), 2 Birch (no first
// name, no number), both in group 1 "All".
// Leave types (position in brackets): 1 Vacation "V" (2; entitled, default
// 20 days), 2 Training "T" (3), 3 Overtime off "O" (1; entitled), 4 Archive
// "A" (1; entitled, hidden), 5 Annual leave "N" (2).
// Ash: Vacation entitlement 25 days plus 5 carried over in 2024, Overtime
// off 16 hours; Early and Vacation on 3 January, Vacation on 5 February,
// Training on 10 February 2025.

#include <DialogTestApplication.h>
#include <FakeHost.h>
#include <PlanTestKit.h>
#include <ReportBase.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <qmt_filters.h>

namespace calendar_test {

inline std::uint32_t Day(int year, int month, int day)
{
    return plan_test::Day(year, month, day);
}

inline plan_test::CFixtureSchedule CalendarSchedule()
{
    plan_test::CFixtureSchedule s;
    s.Group(1, "All");
    s.Employee(1, "Ash", "Alex", 0, "\"personnel_number\": \"P1\"").Employee(2, "Birch");
    for (int id = 1; id <= 2; ++id)
        s.Employment(id, id, Day(2020, 1, 1)).Membership(id, id, 1, Day(2020, 1, 1));
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8);
    const auto leaveType = [&s](int id, const char* name, const char* shortName, int position, const char* extra) {
        s.Add("leave_type", "\"id\": " + std::to_string(id) + ", \"name\": \"" + name + "\", \"short_name\": \"" +
                                shortName + "\", \"position\": " + std::to_string(position) + extra);
    };
    leaveType(1, "Vacation", "V", 2, ", \"entitled\": true, \"default_entitlement_in_days\": 20");
    leaveType(2, "Training", "T", 3, "");
    leaveType(3, "Overtime off", "O", 1, ", \"entitled\": true");
    leaveType(4, "Archive", "A", 1, ", \"entitled\": true, \"hidden\": true");
    leaveType(5, "Annual leave", "N", 2, "");
    s.Add("leave_entitlement", "\"id\": 1, \"employee_id\": 1, \"leave_type_id\": 1, \"year\": 2024, "
                               "\"entitlement\": 25, \"remaining_from_previous_year\": 5, \"in_days\": true");
    s.Add("leave_entitlement", "\"id\": 2, \"employee_id\": 1, \"leave_type_id\": 3, \"year\": 2024, "
                               "\"entitlement\": 16, \"remaining_from_previous_year\": 0, \"in_days\": false");
    s.FixedShift(1, 1, 1, Day(2024, 1, 3));
    s.Absence(1, 1, 1, Day(2024, 1, 3)).Absence(2, 1, 1, Day(2024, 2, 5)).Absence(3, 1, 2, Day(2025, 2, 10));
    return s;
}

// The host's filters: the reports filter (choice 1) hides the leave type
// "Overtime off" (3) and is named "items"; the view filter (choice 2),
// "Everything", hides nothing; no saved filters.
class CCalendarFilters final : public qmt_filters::IFilters
{
public:
    qmt_filters::IFilter* GetActiveFilter() override { return &active; }
    qmt_filters::IFilter* GetReportsFilter() override { return &reports; }
    qmt_filters::IFilter* GetByID(std::int32_t) override { return nullptr; }
    qmt_filters::IFilter* GetByName(const char16_t*) override { return nullptr; }

    plan_test::CNamedFilter active{u"Everything"};
    plan_test::CItemFilter reports{[](qmt_data::IScheduleItem*, bool) { return false; }, {}, {3}};
};

class CalendarEnvironment
{
public:
    explicit CalendarEnvironment(plan_test::CFixtureSchedule schedule = CalendarSchedule()) : env(std::move(schedule))
    {
        EnsureDialogTestApplication(); // a QApplication serves the images and the pages
        env.LogIn(40, 0);
        env.settings.SetInt("FirstDayOfWeekAlways", 0); // Monday
        qmt_platform::SetCurrentResources(&resources);
        qmt_toolkit::SetDisplaySources({&env.settings, nullptr});
        env.settings.SetInt("ReportCalendarYear", 2024);
    }
    ~CalendarEnvironment()
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }

    qmt_reports::ReportHost Host()
    {
        qmt_reports::ReportHost host;
        host.settings = &env.settings;
        host.data = &env.data;
        host.filters = &filters;
        return host;
    }
    // Only the employee of the id stays selected.
    void SelectOnly(int id)
    {
        env.settings.SetString("ReportsNotSelectedEmployeesByID", id == 1 ? u"2" : u"1");
    }

    plan_test::CPlanTestEnvironment env;
    fake_host::CResources resources;
    CCalendarFilters filters;
};

} // namespace calendar_test
