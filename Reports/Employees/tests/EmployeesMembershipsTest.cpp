// The memberships report on the small staff: who is listed, lines in
// group-tree order with one group's memberships together and only groups of
// the tree, the branch texts, the period column, the table export, the
// calendar, and the printed list read back.

#include "EmployeePrintReadBack.h"
#include "EmployeeSheetFixture.h"
#include "EmployeesMemberships.h"

#include <Unicode.h>

#include <algorithm>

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
    // The texts the printed report draws, page after page.
    std::vector<std::u16string> PrintedTexts()
    {
        CReportEmployeesMembershipsPrint print(Host(), &m_resources, nullptr, PrintSession{});
        return employee_print::PrintedTexts(print);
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
    // Printed, the branch takes the period's column too: it ends where the
    // employee's subheading across the table ends.
    CReportEmployeesMembershipsPrint print(Host(), &m_resources, nullptr, PrintSession{});
    const employee_print::PageCallList pages = employee_print::PrintedPageCalls(print);
    ASSERT_FALSE(pages.empty());
    const qmt_draw::RecordedCall* branch = employee_print::Drawn(pages[0], u"Root");
    const qmt_draw::RecordedCall* subheading = employee_print::Drawn(pages[0], u"Baker, Bob");
    ASSERT_TRUE(branch && subheading);
    EXPECT_EQ(branch->rect.right, subheading->rect.right);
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

TEST(MembershipsCollection, ByRestrictionInTreeOrderAndOnlyGroupsInTheTree)
{
    enum class Extra
    {
        None,
        LostGroup,  // Bob's only membership lies in a group outside the tree
        TwoGroups,  // Bob in C and in Z, a group made last that comes first in the tree
    };
    struct Case
    {
        int visibility;
        Extra extra;
        std::vector<int> employees;
        std::vector<int> bobLines; // membership ids, 0 for the root group's line
    };
    const Case cases[] = {
        {0, Extra::None, {kAnn, kBob}, {0}},
        {1, Extra::None, {kAnn}, {}},
        {2, Extra::None, {}, {}},
        {0, Extra::LostGroup, {kAnn, kBob}, {}}, // every membership dropped: no line at all
        {0, Extra::TwoGroups, {kAnn, kBob}, {21, 20}},
    };
    for (const Case& c : cases) {
        CFixtureSchedule schedule = StaffSchedule(c.visibility);
        if (c.extra == Extra::LostGroup)
            schedule.Group(9, "Lost", 99, 1).Membership(9, kBob, 9);
        if (c.extra == Extra::TwoGroups)
            schedule.Group(10, "Z", 1, 0).Membership(20, kBob, 4).Membership(21, kBob, 10);
        CScheduleRun run(schedule);
        CReportEmployeesMembershipsBase report(qmt_app_api::ReportOutputPrint, run.Host());
        std::vector<int> ids;
        for (qmt_data::IEmployee* employee : report.GetVisibleEmployees())
            ids.push_back(employee->GetID());
        EXPECT_EQ(ids, c.employees) << c.visibility << int(c.extra);
        std::vector<int> lines;
        for (qmt_data::IMembership* membership : report.GetLines(run.environment.Employee(kBob)))
            lines.push_back(membership ? membership->GetID() : 0);
        EXPECT_EQ(lines, c.bobLines) << c.visibility << int(c.extra);
    }
}

TEST_F(MembershipsReport, PrintedListReadsBack)
{
    // The head, then each employee's subheading over the branches and periods.
    const std::vector<std::u16string> texts = PrintedTexts();
    const std::vector<std::u16string> wanted = {u"text 51014", u"text 54120", u"text 51061", u"Adams, Ann (P-12)",
                                                u"Root / A / B", u"Root / C", u"open - 2023-12-31", u"Root / C",
                                                u"2024-03-01 - open", u"Baker, Bob", u"Root"};
    auto at = texts.begin();
    for (const std::u16string& text : wanted) {
        at = std::find(at, texts.end(), text);
        ASSERT_NE(at, texts.end()) << qmt_unicode_lib::WideToUtf8(text, false);
        ++at;
    }

    // The widths 2 and 1, replaced in order by the setting; never a third.
    struct Case
    {
        std::u16string setting;
        std::vector<int> widths;
    };
    const Case cases[] = {{u"", {2, 1}}, {u"5", {5, 1}}, {u"3,4,9", {3, 4}}};
    for (const Case& c : cases) {
        Set("ReportEmployeesMembershipsPrintDataTableRelativeColumnWidth", c.setting);
        CReportEmployeesMembershipsPrint print(Host(), &m_resources, nullptr, PrintSession{});
        EXPECT_EQ(print.GetRelativeColumnWidths(), c.widths);
    }
}

TEST_F(MembershipsReport, PageTakesItsStyleSetting)
{
    Set("ReportEmployeesMembershipsHtmlCSS", u"td.member { color: teal }");
    const std::string page = Html<CReportEmployeesMembershipsHtml>("styled.html");
    EXPECT_NE(page.find("td.member { color: teal }"), std::string::npos) << page;
}

// Without an output path the page answers that at once, before anything of
// the page is made (a footer it could not make would answer otherwise).
TEST_F(MembershipsReport, PageWithoutAnOutputPathSaysSoFirst)
{
    Set("ReportsHtmlPath", u"");
    Set("ReportsHtmlFormatFooterText", u"%7");
    CReportEmployeesMembershipsHtml html(Host(), &m_resources, nullptr);
    try {
        html.Run();
        ADD_FAILURE() << "the page ran without an output path";
    } catch (const CReportsException& e) {
        EXPECT_EQ(e.GetCode(), qmt_app_api::ReportResultNoOutputPath);
    }
}

TEST(MembershipsPrint, AnEmployeesSubheadingRepeatsOnTheNextPage)
{
    // Ann in so many groups that her lines run over the first page.
    CFixtureSchedule schedule = StaffSchedule(0);
    for (int i = 0; i < 120; ++i)
        schedule.Membership(100 + i, kAnn, 4, Day(2000, 1, 1) + DayNumber(i), Day(2000, 1, 1) + DayNumber(i));
    CScheduleRun run(schedule);
    // Repeated as the print texts' continued caption, where they have one
    // (these resources give it without the name), else as it stands.
    struct Case
    {
        int continuedStringId; // 0: none
        std::u16string repeated;
    };
    const Case cases[] = {{0, u"Adams, Ann (P-12)"}, {50800, u"text 50800"}};
    for (const Case& c : cases) {
        ReportResourceIds ids;
        if (c.continuedStringId != 0)
            ids.printStrings = {{5, c.continuedStringId}};
        CReportEmployeesMembershipsPrint print(run.Host(), &run.resources, &ids, PrintSession{});
        const employee_print::PageCallList pages = employee_print::PrintedPageCalls(print);
        ASSERT_GE(pages.size(), 2u);
        EXPECT_NE(employee_print::Drawn(pages[1], c.repeated), nullptr)
            << qmt_unicode_lib::WideToUtf8(c.repeated, false);
    }
}

class HiddenMemberships : public CEmployeeReportTest
{
protected:
    HiddenMemberships() : CEmployeeReportTest(2) {}
};

TEST_F(HiddenMemberships, PrintShowsTheNoDataText)
{
    CReportEmployeesMembershipsPrint print(Host(), &m_resources, nullptr, PrintSession{});
    const std::vector<std::u16string> texts = employee_print::PrintedTexts(print);
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"text 50900"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), u"text 54120"), texts.end());
}
