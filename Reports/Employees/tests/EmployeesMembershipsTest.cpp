// The memberships report on the small staff: lines in group-tree order with
// one group's memberships together, the branch texts, the period column, the
// table export and the calendar.

#include "EmployeeSheetFixture.h"
#include "EmployeesMemberships.h"

#include <qmt_data_employees.h>

using namespace qmt_reports;
using namespace employee_test;

namespace {

class MembershipsReport : public CEmployeeReportTest
{
protected:
    // (membership id or 0 for the root line, branch) of each line of the employee.
    std::vector<std::pair<int, std::u16string>> Lines(int employeeId, qmt_app_api::ReportOutputKind kind)
    {
        CReportEmployeesMembershipsBase report(kind, Host());
        std::vector<std::pair<int, std::u16string>> lines;
        for (qmt_data::IMembership* membership : report.GetLines(m_environment.Employee(employeeId)))
            lines.emplace_back(membership ? membership->GetID() : 0, report.FormatGroupBranch(membership));
        return lines;
    }
};

using LineList = std::vector<std::pair<int, std::u16string>>;

} // namespace

TEST_F(MembershipsReport, LinesFollowTheTreeAndKeepAGroupsMembershipsTogether)
{
    // The collection holds them by start (C 3, B 2, C 1): B comes first by
    // the tree, then both C lines in that order.
    EXPECT_EQ(Lines(kAnn, qmt_app_api::ReportOutputPrint),
              (LineList{{2, u"Root / A / B"}, {3, u"Root / C"}, {1, u"Root / C"}}));
    // Without memberships: one line for the root group.
    EXPECT_EQ(Lines(kBob, qmt_app_api::ReportOutputPrint), (LineList{{0, u"Root"}}));
}

TEST_F(MembershipsReport, BranchBySeparatorOrNameOnly)
{
    struct Case
    {
        const char16_t* separator;
        bool nameOnly;
        const char16_t* branch;
    };
    const Case cases[] = {{u" > ", false, u"Root > A > B"}, {u"/", false, u"Root/A/B"}, {u" > ", true, u"B"}};
    for (const Case& c : cases) {
        Set("ReportEmployeesMembershipsGroupBranchSeparator", c.separator);
        Set("ReportEmployeesMembershipsGroupBranchDisplayNameOnly", c.nameOnly ? 1 : 0);
        EXPECT_EQ(Lines(kAnn, qmt_app_api::ReportOutputHtml).front().second, c.branch);
    }
}

TEST_F(MembershipsReport, PeriodColumnOnlyWhenALineHasADate)
{
    {
        CReportEmployeesMembershipsBase report(qmt_app_api::ReportOutputHtml, Host());
        EXPECT_TRUE(report.GetShowPeriod());
        const std::vector<qmt_data::IMembership*>& lines = report.GetLines(m_environment.Employee(kAnn));
        EXPECT_EQ(report.FormatLinePeriod(lines[1]), u"open - 2023-12-31");
        EXPECT_EQ(report.FormatLinePeriod(lines[2]), u"2024-03-01 - open");
        EXPECT_EQ(report.FormatLinePeriod(nullptr), u"");
    }
    Set("ReportsNotSelectedEmployeesByID", u"12");
    CReportEmployeesMembershipsBase html(qmt_app_api::ReportOutputHtml, Host());
    EXPECT_FALSE(html.GetShowPeriod());
    CReportEmployeesMembershipsBase exporter(qmt_app_api::ReportOutputExport, Host());
    EXPECT_TRUE(exporter.GetShowPeriod());

    const std::string page = Html<CReportEmployeesMembershipsHtml>("memberships.html");
    EXPECT_EQ(page.find("text 51061"), std::string::npos) << page;
    EXPECT_NE(page.find("class=\"subheading\""), std::string::npos) << page;
    EXPECT_NE(page.find("class=\"indented\" colspan=\"2\">Root<"), std::string::npos) << page;
}

TEST_F(MembershipsReport, TableExportHasAsManyCaptionsAsCellsAndZeroForMissingDates)
{
    struct Case
    {
        int databaseIds;
        std::size_t tabs;
        const char* bobRow;
    };
    const Case cases[] = {{1, 9, "\t15\tBaker\tBob\t\tRoot\t1\tRoot\t0\t0"}, {0, 7, "Baker\tBob\t\tRoot\t1\tRoot\t0\t0"}};
    for (const Case& c : cases) {
        Set("ReportsExportExportDatabaseID", c.databaseIds);
        const std::vector<std::string> lines = employee_test::Lines(Export<CReportEmployeesMembershipsExport>(1, "m.txt"));
        ASSERT_EQ(lines.size(), 5u);
        for (const std::string& line : lines)
            EXPECT_EQ(Count(line, "\t"), c.tabs) << line;
        EXPECT_EQ(lines[4], c.bobRow);
        EXPECT_NE(lines[1].find("B\t3\tRoot / A / B\t0\t0"), std::string::npos) << lines[1];
        EXPECT_NE(lines[2].find("\tRoot / C\t0\t2023-12-31"), std::string::npos) << lines[2];
        EXPECT_NE(lines[3].find("\tRoot / C\t2024-03-01\t0"), std::string::npos) << lines[3];
    }
}

TEST_F(MembershipsReport, CalendarHasAnAllDayEventPerMembershipInsideTheWindow)
{
    SetDay("ReportsExportCalendarMinDate", Day(2024, 1, 1));
    SetDay("ReportsExportCalendarMaxDate", Day(2199, 12, 31));
    Set("ReportEmployeesMembershipsTitle", u"Members");
    const std::string calendar = Export<CReportEmployeesMembershipsExport>(8, "m.ics");
    // B (open both ends) and C from 1 March; the C membership that ended in
    // 2023 and Bob's root line give none.
    EXPECT_EQ(Count(calendar, "BEGIN:VEVENT"), 2u) << calendar;
    EXPECT_NE(calendar.find("DTSTART;VALUE=DATE:20240301"), std::string::npos) << calendar;
    EXPECT_NE(calendar.find("DTEND;VALUE=DATE:22000101"), std::string::npos) << calendar;
    EXPECT_NE(calendar.find("SUMMARY:Members - Adams\\, Ann (P-12) - C"), std::string::npos) << calendar;
}
