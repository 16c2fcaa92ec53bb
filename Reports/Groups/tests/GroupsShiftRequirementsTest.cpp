// The group shift requirements report: the requirement cells, the day
// columns by the first day of the week, the shift types listed, and the
// export and HTML outputs.

#include "GroupsShiftRequirements.h"

#include "GroupsTestKit.h"

#include <qmt_data_shift_types.h>

using namespace qmt_reports;
using namespace group_test;

namespace {

CFixtureSchedule RequirementSchedule()
{
    CFixtureSchedule schedule = GroupSchedule();
    schedule.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8)
        .ShiftType(2, "late", "L", 14 * 60, 22 * 60, 8)
        .ShiftType(3, "Attic", "A", 0, 8 * 60, 8)
        // North: Early on Monday 2 to 4; on Tuesday 0 without maximum; on
        // Wednesday 0 to 2; on holidays 1 without maximum. Nothing for late.
        .Add("shift_requirement", "\"id\": 1, \"group_id\": 2, \"shift_type_id\": 1, \"weekday\": 0, "
                                  "\"minimum\": 2, \"maximum\": 4")
        .Add("shift_requirement", "\"id\": 2, \"group_id\": 2, \"shift_type_id\": 1, \"weekday\": 1, "
                                  "\"minimum\": 0, \"maximum\": null")
        .Add("shift_requirement", "\"id\": 3, \"group_id\": 2, \"shift_type_id\": 1, \"weekday\": 2, "
                                  "\"minimum\": 0, \"maximum\": 2")
        .Add("shift_requirement", "\"id\": 4, \"group_id\": 2, \"shift_type_id\": 1, \"weekday\": 7, "
                                  "\"minimum\": 1, \"maximum\": null")
        .Add("shift_requirement", "\"id\": 5, \"group_id\": 2, \"shift_type_id\": 1, \"weekday\": 5, "
                                  "\"minimum\": 3, \"maximum\": 3");
    return schedule;
}

class ShiftRequirements : public CGroupReportTest
{
protected:
    ShiftRequirements() : CGroupReportTest(RequirementSchedule()) {}
    void SetUp() override
    {
        CGroupReportTest::SetUp();
        qmt_data::IShiftTypes* shiftTypes = m_environment.data.GetShiftTypes();
        // Early has no part on Saturday; Attic is hidden.
        shiftTypes->GetByID(1)->SetPartCount(5, 0);
        shiftTypes->GetByID(3)->SetHidden(true);
        Select(u"2");
    }
    qmt_data::IShiftType* ShiftType(int id) { return m_environment.data.GetShiftTypes()->GetByID(id); }
};

} // namespace

TEST_F(ShiftRequirements, CellsByRequirementAndShowMaximum)
{
    struct Case
    {
        int shiftType;
        int day;
        const char16_t* withMaximum;
        bool boldWithMaximum;
        const char16_t* minimumOnly;
        bool boldMinimumOnly;
    };
    const Case cases[] = {
        {1, 0, u"2 / 4", true, u"2", true},
        {1, 1, u"0 / -", false, u"0", false},
        {1, 2, u"0 / 2", true, u"0", false},
        {1, 7, u"1 / -", true, u"1", true},
        // No part on the day: an empty cell, whatever is stored.
        {1, 5, u"", false, u"", false},
        // No requirement at all.
        {2, 3, u"0 / -", false, u"0", false},
    };
    for (bool showMaximum : {true, false}) {
        Settings().SetBool("ReportGroupsShiftRequirementsShowMaximum", showMaximum);
        CReportGroupsShiftRequirementsBase report(qmt_app_api::ReportOutputPrint, Host());
        for (const Case& c : cases) {
            const ShiftRequirementCell cell =
                report.FormatShiftRequirementCell(m_environment.Group(2), ShiftType(c.shiftType), c.day);
            SCOPED_TRACE(std::to_string(c.shiftType) + "/" + std::to_string(c.day));
            EXPECT_EQ(cell.text, showMaximum ? c.withMaximum : c.minimumOnly);
            EXPECT_EQ(cell.required, showMaximum ? c.boldWithMaximum : c.boldMinimumOnly);
        }
    }
    Settings().SetString("FormatShiftRequirementMinMax", u"%1..%2");
    Settings().SetString("ShiftRequirementNoMaxRequirementMarker", u"*");
    Settings().SetBool("ReportGroupsShiftRequirementsShowMaximum", true);
    CReportGroupsShiftRequirementsBase report(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(report.FormatShiftRequirementCell(m_environment.Group(2), ShiftType(1), 1).text, u"0..*");
}

TEST_F(ShiftRequirements, GroupsShiftTypesAndDayColumns)
{
    Select(u"4,2");
    Settings().SetBool("ReportGroupsShiftRequirementsChildGroups", true);
    Settings().SetInt("FirstDayOfWeekAlways", 0);
    {
        CReportGroupsShiftRequirementsBase report(qmt_app_api::ReportOutputPrint, Host());
        std::vector<std::int32_t> groups;
        for (qmt_data::IGroup* group : report.GetGroups())
            groups.push_back(group->GetID());
        EXPECT_EQ(groups, (std::vector<std::int32_t>{2, 4}));
        // By position (the fixture's id), hidden ones left out.
        ASSERT_EQ(report.GetShiftTypes().size(), 2u);
        EXPECT_EQ(report.GetShiftTypes()[0]->GetID(), 1);
        EXPECT_EQ((report.DayColumns()), (std::array<int, 8>{0, 1, 2, 3, 4, 5, 6, 7}));
    }
    Settings().SetBool("ReportGroupsShiftRequirementsExcludeHidden", false);
    // A week that starts on Sunday.
    Settings().SetInt("FirstDayOfWeekAlways", 6);
    CReportGroupsShiftRequirementsBase report(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(report.GetShiftTypes().size(), 3u);
    EXPECT_EQ((report.DayColumns()), (std::array<int, 8>{6, 0, 1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(report.DayColumnTitles().front(), u"text 1006");
    EXPECT_EQ(report.DayColumnTitles().back(), u"text 1007");
}

TEST_F(ShiftRequirements, ExportWritesEveryGroupAndShiftTypeMondayFirst)
{
    Select(u"2,3");
    std::string text = Write<CReportGroupsShiftRequirementsExport>("requirements.txt");
    const std::string header = text.substr(0, text.find('\n'));
    EXPECT_EQ(
        header.rfind("text 51026\ttext 51027\ttext 51020\ttext 51021\ttext 53026\ttext 53027\ttext 53026", 0),
        0u)
        << header;
    // The stored values also on the day the shift type has no part; -1 for
    // no maximum.
    EXPECT_NE(text.find("\nNorth\t2\tEarly\t1\t2\t4\t0\t-1\t0\t2\t0\t-1\t0\t-1\t3\t3\t0\t-1\t1\t-1\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\nSouth\t3\tlate\t2\t0\t-1\t0\t-1"), std::string::npos) << text;

    Settings().SetBool("ReportGroupsShiftRequirementsShowMaximum", false);
    Settings().SetBool("ReportsExportExportDatabaseID", false);
    text = Write<CReportGroupsShiftRequirementsExport>("requirements.txt");
    EXPECT_NE(text.find("\nNorth\tEarly\t2\t0\t0\t0\t0\t3\t0\t1\n"), std::string::npos) << text;
}

TEST_F(ShiftRequirements, HtmlLinksGroupsAndMarksCells)
{
    std::string page = Write<CReportGroupsShiftRequirementsHtml>("requirements.html");
    EXPECT_EQ(page.find("class=\"groups\""), std::string::npos);
    EXPECT_NE(page.find("class=\"invalid\""), std::string::npos) << page;
    EXPECT_NE(page.find("font-weight"), std::string::npos);
    EXPECT_NE(page.find("0 / -"), std::string::npos);

    Select(u"2,4");
    page = Write<CReportGroupsShiftRequirementsHtml>("requirements.html");
    EXPECT_NE(page.find("class=\"groups\""), std::string::npos) << page;
    EXPECT_NE(page.find("href=\"#id2\""), std::string::npos) << page;
    EXPECT_NE(page.find("id=\"id2\""), std::string::npos) << page;
    EXPECT_NE(page.find("Ward &lt;4&gt;"), std::string::npos);

    for (int id : {1, 2})
        ShiftType(id)->SetHidden(true);
    page = Write<CReportGroupsShiftRequirementsHtml>("requirements.html");
    EXPECT_NE(page.find("text 50901"), std::string::npos) << page;
}
