/*
 * Builds a ready-made employee schedule and the surroundings a report needs to run on it.
 * EmployeeSchedule assembles the records, the constructor loads them, and SetUp logs the user in
 * and makes the resources and settings current. Tests set options through Set and SetDate, then
 * build a report on Host or call Write, which runs an output and returns the bytes of its file.
 * Settings, data and resources are shared by pointer, so TearDown has to clear the global ones
 * before the environment goes away. Restrict repeats that cycle with other restrictions.
 */
#pragma once
// The small schedule the employee report tests share: six employees of one
// group with addresses, birthdays, bookings on both accounts, employment
// periods, individual working times and shift-cycle assignments; a
// restricted user who may write every employee but Bob; today fixed to
// 15 June 2025 and dates written Y-m-d.

#include "../../tests/ScratchFolder.h"

#include <Clock.h>
#include <FakeHost.h>
#include <PlanTestKit.h>
#include <ReportBase.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <charconv>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace employee_tests {

using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using plan_test::Day;

enum : int
{
    kAnn = 12,
    kBob = 15, // read-only for the user
    kCid = 17,
    kDee = 19, // no birthday, nothing in any list
    kEve = 21,
    kFay = 23,
};

inline std::string Booking(int id, int employee, const char* date, double value, int account, const char* text)
{
    // The value in its C form: std::to_string follows the locale.
    char number[32];
    // std::to_chars writes no terminating null, so the string is built from the range up to the
    // returned end: 2.5 gives "2.5" and -1 gives "-1". The shortest form of a double takes at most
    // 24 characters, which fits into the 32.
    const std::string valueText(number, std::to_chars(number, number + sizeof number, value).ptr);
    return "\"id\": " + std::to_string(id) + ", \"employee_id\": " + std::to_string(employee) + ", \"date\": \"" +
           date + "\", \"value\": " + valueText + ", \"account\": " + std::to_string(account) +
           ", \"description\": " + CFixtureSchedule::Text(text);
}

// Returns the members without the enclosing braces. A null end becomes the JSON value null,
// without quotes, for an assignment with no last day; otherwise the end is a quoted date.
inline std::string CycleAssignment(int id, int employee, const char* start, const char* end, int offset)
{
    return "\"id\": " + std::to_string(id) + ", \"employee_id\": " + std::to_string(employee) +
           ", \"shift_cycle_id\": 1, \"start\": \"" + start + "\", \"end\": " +
           (end ? "\"" + std::string(end) + "\"" : std::string("null")) +
           ", \"start_offset\": " + std::to_string(offset);
}

inline CFixtureSchedule EmployeeSchedule(int visibility, int statisticsRestriction)
{
    CFixtureSchedule s;
    s.Group(1, "All").Model(1, "11111000", 8).Model(2, "11110000", 6);
    // The street carries the characters <, & and >, so an HTML output that fails to escape them
    // shows up.
    s.Employee(kAnn, "Adams", "Ann", Day(1990, 12, 31),
               "\"personnel_number\": \"A-1\", \"salutation\": \"Ms\", \"street\": \"Main St 1 <&>\", "
               "\"zip\": \"12345\", \"town\": \"Springfield\", \"phone_0\": \"555-1\", \"phone_1\": \"555-2\", "
               "\"position\": 1");
    s.Employee(kBob, "Baker", "Bob", Day(2000, 2, 29), "\"position\": 2");
    s.Employee(kCid, "Clark", "Cid", Day(1985, 3, 5), "\"personnel_number\": \"C-3\", \"position\": 3");
    s.Employee(kDee, "Dunn", "", 0, "\"position\": 4");
    s.Employee(kEve, "Evans", "Eve", Day(1999, 3, 5), "\"personnel_number\": \"E-5\", \"position\": 5");
    s.Employee(kFay, "Ford", "Fay", Day(1970, 3, 2), "\"position\": 6");
    int id = 1;
    for (int employee : {kAnn, kBob, kCid, kDee, kEve, kFay})
        s.Membership(id++, employee, 1);
    // Employment: Ann open, Bob before and within 2025, Cid across the year.
    s.Employment(1, kAnn, Day(2020, 1, 1))
        .Employment(2, kBob, Day(2019, 1, 1), Day(2024, 12, 31))
        .Employment(3, kBob, Day(2025, 3, 1), Day(2025, 8, 31))
        .Employment(4, kCid, Day(2024, 7, 1), Day(2026, 6, 30))
        .Employment(5, kEve, Day(2020, 1, 1))
        .Employment(6, kFay, Day(2020, 1, 1))
        .Employment(7, kDee, Day(2020, 1, 1));
    // Working times: Ann's two of 1 April (the later one in force), Cid's open one.
    s.WorkingTime(1, kAnn, 1, Day(2024, 1, 1))
        .WorkingTime(2, kAnn, 1, Day(2025, 4, 1))
        .WorkingTime(3, kAnn, 2, Day(2025, 4, 1))
        .WorkingTime(4, kCid, 2, Day(2025, 2, 1));
    // Ann's two cycle assignments meet without a gap: the first ends on 28 February 2025 and the
    // second, with offset 3 in place of 0, starts on 1 March.
    s.ShiftType(1, "Early", "E", 360, 840, 8)
        .Add("shift_cycle", "\"id\": 1, \"name\": \"Rota <A>\", \"length\": 7, \"unit\": 0, \"position\": 1")
        .Add("shift_cycle_element", "\"id\": 1, \"shift_cycle_id\": 1, \"position\": 0, \"shift_type_id\": 1")
        .Add("shift_cycle_assignment", CycleAssignment(1, kAnn, "2024-11-01", "2025-02-28", 0))
        .Add("shift_cycle_assignment", CycleAssignment(2, kAnn, "2025-03-01", "2026-02-28", 3));
    // For 2025 Ann has 2.5 - 1 = 1.5 on account 0 and 4 on account 1. Cid's 9 is dated one day
    // before the year, so of his bookings only the 3 falls into 2025.
    s.Add("booking", Booking(1, kAnn, "2025-01-10", 2.5, 0, "Inventory"))
        .Add("booking", Booking(2, kAnn, "2025-02-03", -1, 0, ""))
        .Add("booking", Booking(3, kAnn, "2025-02-04", 4, 1, "Target <adj>"))
        .Add("booking", Booking(4, kBob, "2025-03-01", 1.25, 0, "Bob's"))
        .Add("booking", Booking(5, kCid, "2024-12-31", 9, 0, "Last year"))
        .Add("booking", Booking(6, kCid, "2025-05-05", 3, 0, "Cid one"));
    s.User(1, 7, "restricted",
           "\"employee_master_data_visibility_restriction\": " + std::to_string(visibility) +
               ", \"statistics_restriction\": " + std::to_string(statisticsRestriction));
    id = 1;
    // Only Bob's access differs, so visibility 1 drops him alone from the addresses list, while 2
    // drops everyone.
    for (int employee : {kAnn, kBob, kCid, kDee, kEve, kFay})
        s.EmployeeAccess(id++, 7, employee, employee == kBob ? "read-only" : "read-and-write");
    return s;
}

class EmployeeReportTest : public ::testing::Test
{
protected:
    explicit EmployeeReportTest(int visibility = 0, int statisticsRestriction = 0)
        : m_environment(std::make_unique<CPlanTestEnvironment>(EmployeeSchedule(visibility, statisticsRestriction)))
    {
    }
    void SetUp() override
    {
        // A failed load ends SetUp here; GoogleTest then skips the test body but still calls
        // TearDown.
        ASSERT_TRUE(m_environment->Loaded());
        m_environment->LogIn(7, 2);
        qmt_platform::SetCurrentResources(&m_resources);
        Set("DateFormatAlways", u"Y-m-d");
        qmt_toolkit::SetDisplaySources({&m_environment->settings, nullptr});
    }
    void TearDown() override
    {
        // The display sources hold a pointer into m_environment, so they are cleared before that
        // object is destroyed or replaced.
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }
    void Set(const std::string& key, const std::u16string& value)
    {
        m_environment->settings.SetString(key.c_str(), value.c_str());
    }
    void Set(const std::string& key, int value) { m_environment->settings.SetInt(key.c_str(), value); }
    void SetDate(const std::string& key, DayNumber day)
    {
        m_environment->settings.SetDate(key.c_str(), static_cast<int>(day));
    }
    // Reloads the schedule as the user with other restrictions.
    void Restrict(int visibility, int statisticsRestriction)
    {
        // The new environment brings new settings, so options set before the call are lost and
        // have to be set again; a host taken earlier still points into the old environment.
        TearDown();
        m_environment = std::make_unique<CPlanTestEnvironment>(EmployeeSchedule(visibility, statisticsRestriction));
        SetUp();
    }
    qmt_reports::ReportHost Host()
    {
        qmt_reports::ReportHost host;
        host.settings = &m_environment->settings;
        host.data = &m_environment->data;
        host.reportTexts = &m_texts;
        return host;
    }
    std::vector<int> Ids(const std::vector<qmt_data::IEmployee*>& employees) const
    {
        std::vector<int> ids;
        for (qmt_data::IEmployee* employee : employees)
            ids.push_back(employee->GetID());
        return ids;
    }
    // Runs an output that writes into the folder; its result code and bytes.
    template <class Output, class... Args> std::string Write(const char* name, int format, Args... args)
    {
        const std::filesystem::path path = m_folder / name;
        // Both path keys get the same file, so one helper serves the export and the HTML outputs.
        Set("ReportsExportPath", path.u16string());
        Set("ReportsHtmlPath", path.u16string());
        Set("ReportsExportFormat", format);
        Output output(args..., Host(), &m_resources, nullptr);
        EXPECT_EQ(output.Run(), 0) << name;
        // The output object is still alive when the file is read, so Run itself must have finished
        // writing it.
        return CScratchFolder::Read(path);
    }

    // Declared first, so the fixed date is in place before the schedule is loaded and outlasts it.
    qmt_clock::CFixedClock m_clock{2025, 6, 15};
    std::unique_ptr<CPlanTestEnvironment> m_environment;
    fake_host::CResources m_resources;
    qmt_app_api::CResourceIdTable m_texts{{0, 50300}, {1, 50960}, {2, 50961}, {3, 50962}};
    CScratchFolder m_folder;
};

} // namespace employee_tests
