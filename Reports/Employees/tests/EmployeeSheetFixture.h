/*
 * Builds a staff schedule and runs employee reports over it, either from a fixture or from a
 * schedule a test makes itself. StaffSchedule supplies the records; CEmployeeReportTest loads them
 * for the whole test, while CScheduleRun loads a given schedule for as long as it lives. Both log
 * in the same user and hand out a host that points to their own settings and data. Export and Html
 * set the options and go through Run, whose bytes Lines and Count can take apart. The current
 * resources and the display sources are global, so whoever sets them also clears them.
 */
#pragma once
// A small staff for the employee reports: a group tree (Root > A > B, Root >
// C), two employees of a restricted user (12 read-and-write, 15
// read-only), shift types, a leave type with entitlements, and the report
// host over it. Strings load as "text <id>" except the few formats a test
// needs with their inserts.

#include "../../tests/ScratchFolder.h"

#include <FakeHost.h>
#include <PlanTestKit.h>
#include <ReportBase.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace employee_test {

using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using plan_test::Day;

// The JSON texts in StaffSchedule repeat these ids as the literals 12 and 15, so a change here has
// to be made there too.
constexpr int kAnn = 12;
constexpr int kBob = 15;

// "text <id>", or the text given for the id.
class CResources : public fake_host::CResources
{
public:
    // The returned pointer belongs to the map entry and stays valid until that entry is changed or
    // removed, or the object is destroyed.
    const char16_t* GetString(int id) override
    {
        if (const auto found = texts.find(id); found != texts.end())
            return found->second.c_str();
        return fake_host::CResources::GetString(id);
    }
    std::map<int, std::u16string> texts{{52235, u"Field %1"}, {52233, u"Name %1"}, {52234, u"Value %1"},
                                        {53868, u"%s d"},     {53869, u"%s h"},    {50300, u"open"},
                                        {53821, u"More than %1 days"}};
};

// A shift type valid Monday to Friday only.
inline std::string WeekdayShiftType()
{
    // Each day adds four members; for monday they are the part count 1, the start 08:00, the end
    // 16:00 and 8 hours. Saturday and Sunday get none, which is what limits the type to weekdays.
    std::string members = "\"id\": 4, \"name\": \"Weekday\", \"short_name\": \"W\", \"position\": 3";
    for (const char* day : {"monday", "tuesday", "wednesday", "thursday", "friday"})
        members += std::string(", \"") + day + "_part_count\": 1, \"" + day + "_start_at_0\": \"08:00\", \"" + day +
                   "_end_at_0\": \"16:00\", \"" + day + "_actual_hours\": 8";
    return members;
}

// The staff with the user's master-data visibility and statistics
// restrictions.
inline CFixtureSchedule StaffSchedule(int visibility, int statistics = 0)
{
    CFixtureSchedule s;
    // Ann's first two employments touch at 30 June and 1 July 2024; the third starts on 3 January
    // 2025, which leaves 1 and 2 January uncovered. Her 2024 entitlement is 25 days plus 5 from
    // the previous year, with absences on 4 and 5 March, while Bob's 200 is not in days. Her
    // street contains <Main>, which an HTML output has to escape.
    s.Group(1, "Root")
        .Group(2, "A", 1, 1)
        .Group(3, "B", 2, 1)
        .Group(4, "C", 1, 2)
        .Employee(kAnn, "Adams", "Ann", 0,
                  "\"personnel_number\": \"P-12\", \"salutation\": \"Ms\", \"street\": \"1 <Main> St\", "
                  "\"custom_field_value_2\": \"third\", \"custom_field_value_4\": \"fifth\", "
                  "\"custom_field_name_6\": \"Shoe size\", \"note\": \"Line 1\\nLine 2\", "
                  "\"color_name_fg\": \"FF8000\", \"bold_text\": true")
        .Employee(kBob, "Baker", "Bob", Day(1990, 2, 28))
        .Employment(1, kAnn, Day(2020, 1, 1), Day(2024, 6, 30))
        .Employment(2, kAnn, Day(2024, 7, 1), Day(2024, 12, 31))
        .Employment(3, kAnn, Day(2025, 1, 3))
        .Employment(4, kBob, Day(2020, 1, 1))
        // Collection order C, B, C: the two C lines stay together after B.
        .Membership(1, kAnn, 4, Day(2024, 3, 1))
        .Membership(2, kAnn, 3)
        .Membership(3, kAnn, 4, 0, Day(2023, 12, 31))
        .Model(1, "11111000", 8)
        .WorkingTime(1, kAnn, 1)
        .WorkingTime(2, kBob, 1)
        .ShiftType(1, "late", "L", 840, 1320, 8)
        .ShiftType(2, "Early", "E", 360, 840, 8)
        .ShiftType(3, "Night", "N", 1320, 360, 8, "\"hidden\": true")
        .Add("shift_type", WeekdayShiftType())
        .LeaveType(1, "Vacation", "V", "\"entitled\": true")
        .Add("leave_entitlement", "\"id\": 1, \"employee_id\": 12, \"leave_type_id\": 1, \"year\": 2024, "
                                  "\"entitlement\": 25, \"remaining_from_previous_year\": 5, \"in_days\": true")
        .Add("leave_entitlement", "\"id\": 2, \"employee_id\": 15, \"leave_type_id\": 1, \"year\": 2024, "
                                  "\"entitlement\": 200, \"remaining_from_previous_year\": 0, \"in_days\": false")
        .Absence(1, kAnn, 1, Day(2024, 3, 4))
        .Absence(2, kAnn, 1, Day(2024, 3, 5))
        .Add("shift_type_restriction", "\"id\": 1, \"employee_id\": 12, \"shift_type_id\": 2, \"weekday\": 0, "
                                       "\"restriction\": 1")
        .Add("shift_type_restriction", "\"id\": 2, \"employee_id\": 12, \"shift_type_id\": 2, \"weekday\": 6, "
                                       "\"restriction\": 2")
        .Add("shift_type_restriction", "\"id\": 3, \"employee_id\": 12, \"shift_type_id\": 1, \"weekday\": 7, "
                                       "\"restriction\": 5")
        .User(1, 7, "restricted",
              "\"employee_master_data_visibility_restriction\": " + std::to_string(visibility) +
                  ", \"statistics_restriction\": " + std::to_string(statistics))
        .EmployeeAccess(1, 7, kAnn, "read-and-write")
        .EmployeeAccess(2, 7, kBob, "read-only");
    return s;
}

// A schedule of a test's own, loaded with the restricted user logged in, its
// resources current while it lives, and the report host over it.
class CScheduleRun
{
public:
    explicit CScheduleRun(const CFixtureSchedule& schedule) : environment(schedule)
    {
        // A constructor can't use ASSERT_TRUE, which returns from the function with a value, so a
        // failed load is reported and the construction goes on.
        EXPECT_TRUE(environment.Loaded());
        environment.LogIn(7, 2);
        qmt_platform::SetCurrentResources(&resources);
    }
    // The body runs before the members are destroyed, so the global pointer is cleared while
    // resources still exists.
    ~CScheduleRun() { qmt_platform::SetCurrentResources(nullptr); }
    // A copy would clear the current resources on its own destruction while the original still
    // needs them.
    CScheduleRun(const CScheduleRun&) = delete;
    CScheduleRun& operator=(const CScheduleRun&) = delete;

    qmt_reports::ReportHost Host()
    {
        // reportTexts keeps its default here, unlike in the Host of the fixture below.
        qmt_reports::ReportHost host;
        host.settings = &environment.settings;
        host.data = &environment.data;
        return host;
    }

    CPlanTestEnvironment environment;
    CResources resources;
};

class CEmployeeReportTest : public ::testing::Test
{
protected:
    // The restrictions are fixed at construction, so a test class that needs others passes them on
    // from its own constructor.
    explicit CEmployeeReportTest(int visibility = 0, int statistics = 0)
        : m_environment(StaffSchedule(visibility, statistics))
    {
        EXPECT_TRUE(m_environment.Loaded());
        m_environment.LogIn(7, 2);
    }
    void SetUp() override
    {
        qmt_platform::SetCurrentResources(&m_resources);
        Set("DateFormatAlways", u"Y-m-d");
        qmt_toolkit::SetDisplaySources({&m_environment.settings, nullptr});
    }
    void TearDown() override
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }
    void Set(const char* key, const std::u16string& value) { m_environment.settings.SetString(key, value.c_str()); }
    void Set(const char* key, int value) { m_environment.settings.SetInt(key, value); }
    void SetDay(const char* key, std::uint32_t day) { m_environment.settings.SetDate(key, int(day)); }
    qmt_reports::ReportHost Host()
    {
        qmt_reports::ReportHost host;
        host.settings = &m_environment.settings;
        host.data = &m_environment.data;
        host.reportTexts = &m_texts;
        return host;
    }
    // A file output run into the folder; its bytes.
    template <class Output> std::string Run(const char* pathKey, const char* name)
    {
        const std::filesystem::path path = m_folder / name;
        Set(pathKey, path.u16string());
        Output report(Host(), &m_resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        return CScratchFolder::Read(path);
    }
    template <class Output> std::string Export(int format, const char* name)
    {
        Set("ReportsExportFormat", format);
        // 65001 is the Windows code page number for UTF-8, so the exported bytes can be compared
        // with UTF-8 literals.
        Set("ReportsExportCsvCodepage", 65001);
        return Run<Output>("ReportsExportPath", name);
    }
    template <class Output> std::string Html(const char* name) { return Run<Output>("ReportsHtmlPath", name); }

    CPlanTestEnvironment m_environment;
    CResources m_resources;
    qmt_app_api::CResourceIdTable m_texts{{0, 50300}, {1, 50960}, {2, 50961}, {3, 50962}};
    CScratchFolder m_folder;
};

// The lines of a text file.
inline std::vector<std::string> Lines(const std::string& text)
{
    // Empty lines inside the text are kept, but a final line feed adds none: "a\r\n\r\nb\n" gives
    // "a", "" and "b", and an empty text gives no line at all.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Counts matches that do not overlap: for "aaaa" and "aa" the search hits 0, goes on from 2, hits
// 2 and ends, so the result is 2. The part must not be empty, because the search moves on by its
// length.
inline std::size_t Count(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

} // namespace employee_test
