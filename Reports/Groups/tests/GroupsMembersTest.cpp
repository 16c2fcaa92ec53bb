// The group members report: who belongs to the selection (descendant groups,
// the root, intersection), whom the current user may see, and the export's
// columns.

#include "GroupsMembers.h"

#include "GroupsTestKit.h"

#include <memory>
#include <qmt_data_employees.h>
#include <qmt_print_lib.h>

using namespace qmt_reports;
using namespace group_test;

namespace {

// Employees 31 in North's ward, 32 in South, 33 in North and South, 34 in
// no group; 32 left at the end of 2021. Collaborator 7 may write 31 and 33
// and read 32.
CFixtureSchedule MembersSchedule(int visibility)
{
    // The tests read the ids as 1 for the root "All", 2 for North, 3 for South and 4 for the ward
    // below North, so the memberships added here must keep to these.
    CFixtureSchedule schedule = GroupSchedule();
    // The odd values have uses: Cole's empty first name must leave an empty export cell, the & in
    // C&3 must reach print and export unescaped, and Drew without a membership shows up under the
    // root alone.
    schedule.Employee(31, "Adams", "Ann", 0, "\"personnel_number\": \"A-1\"")
        .Employee(32, "Baker", "Bob", 0, "\"personnel_number\": \"B-2\"")
        .Employee(33, "Cole", "", 0, "\"personnel_number\": \"C&3\"")
        .Employee(34, "Drew", "Dan")
        .Employment(1, 31, Day(2020, 1, 1))
        .Employment(2, 32, Day(2020, 1, 1), Day(2021, 12, 31))
        .Employment(3, 33, Day(2020, 1, 1))
        .Employment(4, 34, Day(2020, 1, 1))
        .Membership(1, 31, 4, Day(2020, 1, 1), Day(2020, 12, 31))
        .Membership(2, 32, 3)
        .Membership(3, 33, 2)
        .Membership(4, 33, 3)
        .User(1, 7, "restricted",
              "\"employee_master_data_visibility_restriction\": " + std::to_string(visibility))
        .EmployeeAccess(1, 7, 31, "read-and-write")
        .EmployeeAccess(2, 7, 32, "read-only")
        .EmployeeAccess(3, 7, 33, "read-and-write")
        .EmployeeAccess(4, 7, 34, "read-only");
    return schedule;
}

// Runs the report as collaborator 7 on the schedule above. A test sets the selection and settings
// first and builds its report afterwards, so that the report is made from the changed values.
class GroupMembers : public CGroupReportTest
{
protected:
    // TEST_F constructs the fixture without arguments, so these tests run with visibility 0. Other
    // values need an environment of their own, as GroupMembersRights builds.
    explicit GroupMembers(int visibility = 0) : CGroupReportTest(MembersSchedule(visibility)) {}
    void SetUp() override
    {
        CGroupReportTest::SetUp();
        // The list depends on who is logged in: GroupMembersRights gets no members at all without
        // a login.
        m_environment.LogIn(7, 2);
        // With the last name alone the name order is Adams, Baker, Cole, Drew, the same as the id
        // order 31 to 34, and printed name cells hold one word.
        Settings().SetString("ReportsEmployeeDisplayNameFormat", u"%{lastname}");
    }
    // Builds a new report on each call and keeps its order, so comparing the ids checks the
    // sorting as well as who is listed.
    std::vector<std::int32_t> Ids()
    {
        CReportGroupsMembersBase report(qmt_app_api::ReportOutputPrint, Host());
        std::vector<std::int32_t> ids;
        for (const auto& [employee, name] : report.GetEntries())
            ids.push_back(employee->GetID());
        return ids;
    }
};

} // namespace

TEST_F(GroupMembers, SelectionTakesDescendantsRootAndIntersection)
{
    struct Case
    {
        const char16_t* groups;
        // True joins the members of the groups, false keeps those common to them: North with its
        // ward gives 31 and 33, South gives 32 and 33, so "2,3" gives 31, 32, 33 or just 33.
        bool unionMode;
        std::vector<std::int32_t> ids;
    };
    const Case cases[] = {
        // A membership of any time in a group below counts.
        {u"2", true, {31, 33}},
        {u"1", true, {31, 32, 33, 34}},
        {u"2,3", true, {31, 32, 33}},
        {u"2,3", false, {33}},
        // A stored selection naming no group stands for the root group.
        {u"", true, {31, 32, 33, 34}},
    };
    for (const Case& c : cases) {
        Select(c.groups, c.unionMode);
        EXPECT_EQ(Ids(), c.ids) << c.unionMode;
    }
}

TEST_F(GroupMembers, RetiredAndOrderFollowTheStaffListSettings)
{
    struct Case
    {
        bool hideRetired;
        bool ascending;
        std::vector<std::int32_t> ids;
    };
    // The last case leaves the retired in, so Baker returns and the full list is seen reversed.
    const Case cases[] = {
        {false, true, {31, 32, 33, 34}},
        // Baker left before the date.
        {true, true, {31, 33, 34}},
        // By last name, descending.
        {false, false, {34, 33, 32, 31}},
    };
    Select(u"1");
    // Set once for every case: the date has no effect until HideRetiredEmployees is on, which the
    // first case shows by still listing Baker.
    Settings().SetDate("HideRetiredEmployeesDate", static_cast<int>(Day(2024, 1, 1)));
    for (const Case& c : cases) {
        Settings().SetBool("HideRetiredEmployees", c.hideRetired);
        Settings().SetBool("SortEmployeesAsc", c.ascending);
        EXPECT_EQ(Ids(), c.ids) << c.hideRetired << " " << c.ascending;
    }
}

TEST_F(GroupMembers, PrintRowsAndCaption)
{
    Select(u"2,3", false);
    CReportGroupsMembersBase report(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(report.GetCaption().front().first, u"text 51201:");
    // Must stop the test on failure, since rows[0] is read next.
    ASSERT_EQ(report.m_table.rows.size(), 1u);
    EXPECT_EQ(report.m_table.rows[0], (std::vector<std::u16string>{u"Cole", u"C&3"}));
}

// Printed, the list reads back: the caption with the selection's label and
// its groups, the two column titles, a row a member (name, number); without
// members the message stands in place of the table.
TEST_F(GroupMembers, PrintedListReadsBack)
{
    struct Case
    {
        const char16_t* groups;
        bool unionMode;
        std::vector<std::u16string> texts; // in this order
        std::vector<std::u16string> absent;
    };
    // In the last case the ward holds Adams while South holds Baker and Cole. Nobody is in both,
    // so the message 50901 appears and the column titles do not.
    const Case cases[] = {
        {u"2", true, {u"text 51200:", u"North", u"text 51010", u"text 51013", u"Adams", u"A-1", u"Cole", u"C&3"},
         {u"Baker", u"text 50901"}},
        {u"2,3", false, {u"text 51201:", u"[North, South]", u"text 51010", u"text 51013", u"Cole", u"C&3"},
         {u"Adams", u"Baker", u"text 50901"}},
        {u"4,3", false, {u"text 51201:", u"text 50901"}, {u"text 51010", u"Adams", u"Baker", u"Cole"}},
    };
    for (const Case& c : cases) {
        Select(c.groups, c.unionMode);
        const std::vector<std::u16string> texts = PrintedTexts<CReportGroupsMembersPrint>();
        EXPECT_TRUE(InOrder(texts, c.texts)) << std::string(c.groups, c.groups + 3);
        // Compares whole texts, so an unwanted name inside a longer printed text would go
        // unnoticed.
        for (const std::u16string& text : c.absent)
            EXPECT_EQ(std::find(texts.begin(), texts.end(), text), texts.end()) << std::string(text.begin(), text.end());
    }
}

TEST_F(GroupMembers, PrintWidthsReplacedInOrderNeverAdded)
{
    struct Case
    {
        const char16_t* stored;
        std::vector<int> widths;
    };
    // The defaults are 3 and 1. "5" replaces the first and keeps the second; the 9 in "5,2,9" has
    // no column and is dropped.
    const Case cases[] = {
        {u"", {3, 1}},
        {u"5", {5, 1}},
        {u"5,2,9", {5, 2}},
    };
    for (const Case& c : cases) {
        Settings().SetString("ReportGroupsMembersPrintDataTableRelativeColumnWidth", c.stored);
        // Built inside the loop because the widths are checked right after construction, so the
        // setting has to be stored before.
        CReportGroupsMembersPrint print(Host(), &m_resources, nullptr, PrintSession{});
        EXPECT_EQ(print.m_relativeColumnWidths, c.widths) << std::string(c.stored, c.stored + 1);
    }
}

// The caption's value on a page the list goes on to is the continued text
// (which these resources give without the groups); the names wrap rather
// than end cut.
TEST_F(GroupMembers, PrintedCaptionGoesOnAndNamesWrap)
{
    Select(u"2,3");
    ReportResourceIds ids;
    // Supplies the text that the caption's value becomes when continuation is true.
    ids.printStrings = {{5, 50800}};
    CReportGroupsMembersPrint print(Host(), &m_resources, &ids, PrintSession{});
    struct Case
    {
        bool continuation;
        const char16_t* value;
    };
    for (const Case c : {Case{false, u"North, South"}, Case{true, u"text 50800"}}) {
        CaptionItems items;
        print.GetCaptionItems(items, c.continuation, nullptr);
        ASSERT_EQ(items.size(), 1u);
        EXPECT_EQ(items[0].first, u"text 51201:");
        EXPECT_EQ(items[0].second, c.value) << c.continuation;
    }

    // Declared before the table so that it is destroyed after it; the unique_ptr owns what
    // CreateTable returns.
    qmt_print_lib::CReport document;
    std::unique_ptr<qmt_print_lib::ITable> table(document.CreateTable(0, 0, 2000, 0));
    table->SetColumnCount(2);
    int messageId = 0;
    ASSERT_TRUE(print.FillTable(*table, messageId));
    // Row 0 is read next, so an empty body has to end the test here.
    ASSERT_GT(table->GetBody()->GetRowCount(), 0);
    EXPECT_TRUE(report_test::ResolvedStyle(*table->GetBody()->GetRow(0)->GetCell(0)).wordWrap);
}

TEST_F(GroupMembers, HtmlTakesTheReportsStyleSheet)
{
    Select(u"2");
    Settings().SetString("ReportGroupsMembersHtmlCSS", u"td.members { color: teal; }");
    const std::string page = Write<CReportGroupsMembersHtml>("members.html");
    EXPECT_NE(page.find("td.members { color: teal; }"), std::string::npos) << page;
    // Adams's number shows that the list itself is written along with the custom style sheet.
    EXPECT_NE(page.find("A-1"), std::string::npos) << page;
}

TEST_F(GroupMembers, ExportColumnsAndGroupId)
{
    Select(u"3");
    std::string text = Write<CReportGroupsMembersExport>("members.txt");
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "text 51029\ttext 51011\ttext 51012\ttext 51013\ttext 51026\ttext 51027");
    // The leading newline ties the match to the start of a row, so 32 must be the first cell.
    EXPECT_NE(text.find("\n32\tBaker\tBob\tB-2\tSouth\t3"), std::string::npos) << text;

    Select(u"2,3");
    // Switching the ids off removes both id columns, 51029 and 51027, title and cell, instead of
    // leaving them empty.
    Settings().SetBool("ReportsExportExportDatabaseID", false);
    text = Write<CReportGroupsMembersExport>("members.txt");
    EXPECT_EQ(text.substr(0, text.find('\n')), "text 51011\ttext 51012\ttext 51013\ttext 51026");
    EXPECT_NE(text.find("\nCole\t\tC&3\t"), std::string::npos) << text;
}

TEST_F(GroupMembers, ExportedGroupIdOnlyForASingleGroup)
{
    struct Case
    {
        const char16_t* groups;
        bool unionMode;
        // Compared as a whole line, so the tab at the end counts: it shows that the group id cell
        // is there but empty.
        const char* row; // the first data row
    };
    const Case cases[] = {
        {u"3", true, "32\tBaker\tBob\tB-2\tSouth\t3"},
        // Two groups: the id cell stays empty, in either mode.
        {u"2,3", true, "31\tAdams\tAnn\tA-1\tNorth, South\t"},
        {u"2,3", false, "33\tCole\t\tC&3\t[North, South]\t"},
        // No group stored: the root group, with its id.
        {u"", true, "31\tAdams\tAnn\tA-1\tAll\t1"},
    };
    for (const Case& c : cases) {
        Select(c.groups, c.unionMode);
        const std::string text = Write<CReportGroupsMembersExport>("members.txt");
        const std::size_t end = text.find('\n');
        // Without this stop, npos + 1 would wrap to 0 and the header would be compared as the
        // first data row.
        ASSERT_NE(end, std::string::npos) << text;
        const std::string rest = text.substr(end + 1);
        EXPECT_EQ(rest.substr(0, rest.find('\n')), c.row) << text;
    }
}

TEST_F(GroupMembers, HtmlShowsNoDataWithoutMembers)
{
    // The ward and South have no member in common, so the page has to carry the message.
    Select(u"4,3", false);
    const std::string page = Write<CReportGroupsMembersHtml>("members.html");
    EXPECT_NE(page.find("text 50901"), std::string::npos) << page;
}

// A plain TEST, because the visibility is part of the schedule and every case needs a new
// environment.
TEST(GroupMembersRights, VisibilityRestrictionAndCurrentUser)
{
    struct Case
    {
        int visibility;
        bool loggedIn;
        std::vector<std::int32_t> ids;
    };
    // Restriction 1 leaves the employees that collaborator 7 may write, 31 and 33; 2 leaves none.
    // Without a login the list is empty even at 0.
    const Case cases[] = {
        {0, true, {31, 32, 33, 34}},
        {1, true, {31, 33}},
        {2, true, {}},
        {0, false, {}},
    };
    for (const Case& c : cases) {
        CPlanTestEnvironment environment(MembersSchedule(c.visibility));
        if (c.loggedIn)
            environment.LogIn(7, 2);
        // Stores the selection directly, as Select belongs to the fixture. The root takes in all
        // four employees, so whoever is absent was removed by the rights.
        environment.settings.SetString("ReportsSelectedGroupsByID", u"1");
        ReportHost host;
        // The host holds plain pointers into the environment, which is declared first and so
        // outlives both host and report in each pass.
        host.settings = &environment.settings;
        host.data = &environment.data;
        CReportGroupsMembersBase report(qmt_app_api::ReportOutputExport, host);
        std::vector<std::int32_t> ids;
        for (const auto& [employee, name] : report.GetEntries())
            ids.push_back(employee->GetID());
        EXPECT_EQ(ids, c.ids) << c.visibility << " " << c.loggedIn;
    }
}
