#pragma once
// The small schedule the schedule report tests run on, in the first half of
// 2024 (1 January is a Monday).
//
// Groups: 1 "All" with the wards 2 "Ward A" and 3 "Ward B".
// Shift type 1 "Early" (E) 06:00-14:00, 8 hours.
// Employees, employed from 1 January 2024; the user (collaborator 7) may
// write Ann and Cid, read Bob and has no access to Dan:
//   Ann (12, Ward A)  Early on Mon 8 January; notes on 15 January and
//                     1 February.
//   Bob (15, Ward A)  Early on Tue 9 January; a note on 15 January.
//   Cid (18, Ward B)  only a note, on 10 January.
//   Dan (20, Ward B)  Early on Mon 8 January; a note on 11 January.

#include <Employee.h>
#include <PlanTestKit.h>
#include <ResourceLibrary.h>
#include <FakeHost.h>
#include <ReportBase.h>
#include <UserFormats.h>

#include <gtest/gtest.h>
#include <string>

namespace schedule_test {

using plan_test::Day;

inline constexpr int kAnn = 12;
inline constexpr int kBob = 15;
inline constexpr int kCid = 18;
inline constexpr int kDan = 20;

inline plan_test::CFixtureSchedule Schedule(const std::string& userRights)
{
    plan_test::CFixtureSchedule s;
    s.Group(1, "All")
        .Group(2, "Ward A", 1, 1)
        .Group(3, "Ward B", 1, 2)
        .ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8)
        .Employee(kAnn, "Adams", "Ann", 0, "\"personnel_number\": \"A1\"")
        .Employee(kBob, "Baker", "Bob", 0, "\"personnel_number\": \"B2\"")
        .Employee(kCid, "Cole", "Cid", 0, "\"personnel_number\": \"C3\"")
        .Employee(kDan, "Dunn", "Dan", 0, "\"personnel_number\": \"D4\"")
        .Employment(1, kAnn, Day(2024, 1, 1))
        .Employment(2, kBob, Day(2024, 1, 1))
        .Employment(3, kCid, Day(2024, 1, 1))
        .Employment(4, kDan, Day(2024, 1, 1))
        .Membership(1, kAnn, 2)
        .Membership(2, kBob, 2)
        .Membership(3, kCid, 3)
        .Membership(4, kDan, 3)
        .FixedShift(1, kAnn, 1, Day(2024, 1, 8))
        .FixedShift(2, kBob, 1, Day(2024, 1, 9))
        .FixedShift(3, kDan, 1, Day(2024, 1, 8))
        .Note(1, kAnn, Day(2024, 2, 1), "Ann later")
        .Note(2, kAnn, Day(2024, 1, 15), "Ann first")
        .Note(3, kBob, Day(2024, 1, 15), "Bob's")
        .Note(4, kCid, Day(2024, 1, 10), "Cid's")
        .Note(5, kDan, Day(2024, 1, 11), "Dan's")
        .User(1, 7, "restricted", userRights)
        .EmployeeAccess(1, 7, kAnn, "read-and-write")
        .EmployeeAccess(2, 7, kBob, "read-only")
        .EmployeeAccess(3, 7, kCid, "read-and-write");
    return s;
}

// The schedule loaded with collaborator 7 logged in, the first half of 2024
// chosen and both wards selected.
struct Fixture
{
    explicit Fixture(const std::string& userRights = "\"statistics_restriction\": 0")
        : Fixture(Schedule(userRights))
    {
    }
    // The schedule of Schedule() with additions of the test's own.
    explicit Fixture(const plan_test::CFixtureSchedule& schedule) : environment(schedule)
    {
        EXPECT_TRUE(environment.Loaded());
        environment.LogIn(7, 2);
        // The service lists only employees a restricted user may see; one
        // that slips through keeps no access.
        static_cast<qmt_data::CEmployee*>(environment.Employee(kDan))->SetAccessLevel(qmt_data::AccessNone);
        qmt_platform::SetCurrentResources(&resources);
        qmt_toolkit::SetDisplaySources({&environment.settings, nullptr});
        Set("DateFormatAlways", u"Y-m-d");
        Set("ReportsSelectedGroupsByID", u"2,3");
        Set("ReportScheduleHalfYearHalfYear", 0);
        Set("ReportScheduleHalfYearYear", 2024);
    }
    ~Fixture()
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }
    void Set(const char* key, int value) { environment.settings.SetInt(key, value); }
    void Set(const char* key, bool value) { environment.settings.SetBool(key, value); }
    void Set(const char* key, const char16_t* value) { environment.settings.SetString(key, value); }
    qmt_reports::ReportHost Host()
    {
        qmt_reports::ReportHost host;
        host.settings = &environment.settings;
        host.data = &environment.data;
        return host;
    }

    plan_test::CPlanTestEnvironment environment;
    fake_host::CResources resources;
};

} // namespace schedule_test
