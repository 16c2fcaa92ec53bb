// The leave types report on a small schedule: charges, entitlements, the
// colour columns and the category column in print, HTML and export, and
// the printed table's cells.

#include "OrganizationLeaveTypes.h"
#include "../../tests/ScratchFolder.h"

#include <FakeHost.h>
#include <PlanTestKit.h>
#include <RecordingDC.h>
#include <Report.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <gtest/gtest.h>
#include <qmt_data_leave.h>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;

namespace {

// Vacation (entitled 25 days, carried over), Sick (not charged, not
// entitled), Training (7.5 charge hours), Archive hidden.
CFixtureSchedule LeaveTypeSchedule()
{
    CFixtureSchedule schedule;
    // The charge_type picks what the report shows as the charge: 0 and 1 each give a fixed text, 2
    // gives the charge_hours. The three visible types cover one case each.
    schedule.Group(1, "All")
        .LeaveType(1, "Vacation", "V",
                   "\"entitled\": true, \"default_entitlement_in_days\": 25, \"entitlement_carry_over\": true, "
                   "\"count_all\": false, \"charge_type\": 0")
        .LeaveType(2, "Sick", "S", "\"entitled\": false, \"count_all\": true, \"charge_type\": 1")
        .LeaveType(3, "Training", "T", "\"entitled\": false, \"count_all\": false, \"charge_type\": 2, \"charge_hours\": 7.5")
        .LeaveType(4, "Archive", "A", "\"hidden\": true");
    return schedule;
}

// GoogleTest builds a new fixture for each test, so settings, categories and hidden flags changed
// in one test do not reach the next. Within a test they stay until changed, which the loops over
// cases have to allow for.
class LeaveTypesReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both calls pass addresses of fixture members to state outside the fixture, so they come
        // before a report is built and TearDown has to take them back.
        qmt_platform::SetCurrentResources(&m_resources);
        qmt_toolkit::SetDisplaySources({&m_environment.settings, nullptr});
        qmt_data::ILeaveType* vacation = m_environment.data.GetLeaveTypes()->GetByID(1);
        // Colours are 0x00BBGGRR, so these are red, green and blue. A different value in each
        // place lets a test tell the text, bar and background colour apart.
        vacation->SetColorText(0x0000FF);
        vacation->SetColorBar(0x00FF00);
        vacation->SetColorBk(0xFF0000);
    }
    void TearDown() override
    {
        // This runs before the fixture's members are destroyed, so no pointer to destroyed
        // settings or resources is left behind.
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }
    // The host borrows the fixture's settings and data by address, so a report made with it must
    // not outlive the test.
    ReportHost Host()
    {
        ReportHost host;
        host.settings = &m_environment.settings;
        host.data = &m_environment.data;
        return host;
    }
    // Options are set in the settings before the call; a second call in the same test writes to
    // the same path and returns the new text. A failing run is recorded with EXPECT, because
    // ASSERT cannot be used in a function that returns a value.
    std::string Export()
    {
        const std::filesystem::path path = m_folder / "leave.txt";
        m_environment.settings.SetString("ReportsExportPath", path.u16string().c_str());
        m_environment.settings.SetInt("ReportsExportFormat", 1);
        CReportOrganizationLeaveTypesExport report(Host(), &m_resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        return CScratchFolder::Read(path);
    }

    CPlanTestEnvironment m_environment{LeaveTypeSchedule()};
    fake_host::CResources m_resources;
    CScratchFolder m_folder;
};

} // namespace

// The table is filled by the report's constructor, so titles, alignments and rows can be read
// without running the report.
TEST_F(LeaveTypesReport, RowsWithoutColoursOrCategories)
{
    CReportOrganizationLeaveTypesBase report(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(report.GetTitle(), u"text 52301");
    EXPECT_EQ(report.m_table.titles.size(), 6u);
    EXPECT_EQ(report.m_table.alignments, (std::vector<int>{0, 0, 2, 2, 1, 1}));
    // The expected numbers go through the report's own formatter, so the comparison does not
    // depend on the decimal separator in use.
    const std::u16string days = report.GetNumberFormatter().Format(25);
    const std::u16string hours = report.GetNumberFormatter().Format(7.5);
    // Sick and Training are not entitled, so both their days and their carry-over cell are empty
    // rather than "no". The last column is count_all, with text 840 for true and 841 for false.
    // Archive is missing because hidden types are left out when nothing is configured.
    const std::vector<std::vector<std::u16string>> expected{
        {u"Vacation", u"V", u"text 52350", days, u"text 840", u"text 841"},
        {u"Sick", u"S", u"text 52351", u"", u"", u"text 840"},
        {u"Training", u"T", hours, u"", u"", u"text 841"},
    };
    EXPECT_EQ(report.m_table.rows, expected);
    EXPECT_TRUE(report.m_colorMarks.empty());
}

TEST_F(LeaveTypesReport, ColoursAndCategoriesAddColumns)
{
    m_environment.settings.SetInt("ReportOrganizationLeaveTypesColors", 1);
    // One type with a category is enough to add the column for all rows.
    m_environment.data.GetLeaveTypes()->GetByID(3)->SetCategory(4);
    CReportOrganizationLeaveTypesBase report(qmt_app_api::ReportOutputHtml, Host());
    // Six basic columns, three colour columns and the category make 10. ASSERT stops here on a
    // mismatch, since the indexes below rely on the size.
    ASSERT_EQ(report.m_table.titles.size(), 10u);
    EXPECT_EQ(report.m_table.titles.back(), u"text 52332");
    EXPECT_EQ(report.m_table.rows[0][6], report.GetColorBar());
    // A type without a category has an empty cell, not "0".
    EXPECT_EQ(report.m_table.rows[0][9], u"");
    EXPECT_EQ(report.m_table.rows[2][9], u"4");
    // Three rows with three colour cells each give 9 marks, stored row by row: mark 5 is row 1,
    // column 8, the background of Sick.
    ASSERT_EQ(report.m_colorMarks.size(), 9u);
    EXPECT_EQ(report.m_colorMarks[0].color, 0x0000FFu);
    EXPECT_EQ(report.m_colorMarks[0].column, 6);
    EXPECT_EQ(report.m_colorMarks[2].column, 8);
    EXPECT_EQ(report.m_colorMarks[5].row, 1);
}

TEST_F(LeaveTypesReport, ExportCellsByChargeEntitlementAndColours)
{
    std::string text = Export();
    // The export starts with an id column and ends with the category column, even though no type
    // has a category here.
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "text 51000\ttext 52320\ttext 52321\ttext 52322\ttext 52323\ttext 52324\ttext 52325\ttext 52332");
    // In the export the flags are 1 and 0 instead of the yes and no texts. The leading line break
    // ties the match to the start of a row, and the tab before the last break is the empty
    // category.
    EXPECT_NE(text.find("\n1\tVacation\tV\ttext 52350\t25\t1\t0\t\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n2\tSick\tS\ttext 52351\t\t\t1\t\n"), std::string::npos) << text;
    // The charge hours as a number; the last row ends the file.
    EXPECT_NE(text.find("\n3\tTraining\tT\t7.5\t\t\t0\t"), std::string::npos) << text;
    EXPECT_EQ(text.find("Archive"), std::string::npos);

    m_environment.settings.SetInt("ReportOrganizationLeaveTypesColors", 1);
    text = Export();
    // With colours on, four columns come between count_all and the category: the three colours and
    // one more, which holds 0 in the Vacation row.
    EXPECT_NE(text.find("\ttext 52328\ttext 52329\ttext 52330\ttext 52331\ttext 52332\n"), std::string::npos)
        << text;
    // 0x00BBGGRR: pure red, green and blue.
    EXPECT_NE(text.find("\t#FF0000\t#00FF00\t#0000FF\t0\t\n"), std::string::npos) << text;
}

TEST_F(LeaveTypesReport, PageColoursTheColourCells)
{
    const std::filesystem::path path = m_folder / "leave.html";
    m_environment.settings.SetString("ReportsHtmlPath", path.u16string().c_str());
    m_environment.settings.SetInt("ReportOrganizationLeaveTypesColors", 1);
    CReportOrganizationLeaveTypesHtml report(Host(), &m_resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    const std::string page = CScratchFolder::Read(path);
    // The page writes colours as #RRGGBB, so the stored 0x0000FF appears as #FF0000 and 0xFF0000
    // as #0000FF.
    EXPECT_NE(page.find("color: #FF0000"), std::string::npos) << page;
    EXPECT_NE(page.find("color: #0000FF"), std::string::npos);
}

// Hidden leave types only when not left out; a category is exported as a
// number in the column every export has.
TEST_F(LeaveTypesReport, ExportListsHiddenTypesOnlyWhenAskedAndTheCategory)
{
    struct Case
    {
        int excludeHidden; // -1: not configured
        bool archive;
    };
    // The unconfigured case has to come first: the loop never removes the setting, so a later -1
    // would still see the value of the case before it.
    const Case cases[] = {{-1, false}, {1, false}, {0, true}};
    m_environment.data.GetLeaveTypes()->GetByID(3)->SetCategory(4);
    for (const Case& c : cases) {
        if (c.excludeHidden >= 0)
            m_environment.settings.SetInt("ReportOrganizationLeaveTypesExcludeHidden", c.excludeHidden);
        const std::string text = Export();
        EXPECT_EQ(text.find("\n4\tArchive\tA\t") != std::string::npos, c.archive) << c.excludeHidden << text;
        // No line break is expected after the 4, because Training is the last row of the file
        // whenever Archive is left out.
        EXPECT_NE(text.find("\n3\tTraining\tT\t7.5\t\t\t0\t4"), std::string::npos) << text;
        EXPECT_NE(text.find("\n2\tSick\tS\ttext 52351\t\t\t1\t\n"), std::string::npos) << text;
    }
}

// The printed table's body: each leave type's texts, the colour bars in
// the text, bar and background colour, the category, and the message when
// no leave type is listed.
TEST_F(LeaveTypesReport, PrintColoursTheBarsAndShowsTheCategory)
{
    m_environment.settings.SetInt("ReportOrganizationLeaveTypesColors", 1);
    m_environment.data.GetLeaveTypes()->GetByID(3)->SetCategory(4);
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportOrganizationLeaveTypesPrint print(Host(), &m_resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    // The test fills a table of its own, so the cells can be read back directly instead of being
    // searched for in the recorded drawing calls.
    qmt_print_lib::ITable* table = document.CreateTable(0, 0, 10000, 0);
    int messageId = 0;
    ASSERT_TRUE(print.FillTable(*table, messageId));
    qmt_print_lib::ITablePart* body = table->GetBody();
    ASSERT_EQ(body->GetRowCount(), 3);
    // A cell's text may be null; it is read as an empty string, so an empty category cell compares
    // equal to u"".
    const auto text = [&](int row, int cell) {
        const char16_t* value = body->GetRow(row)->GetCell(cell)->GetText();
        return std::u16string(value ? value : u"");
    };
    struct Case
    {
        int row;
        int cell;
        std::u16string text;
        std::uint32_t color; // 0: not checked
    };
    // The three colour cells of a row hold the same bar text, so only the text colour of the
    // cell's style tells them apart.
    const std::u16string bar = print.GetColorBar();
    const Case cases[] = {
        {0, 0, u"Vacation", 0},      {0, 1, u"V", 0},          {0, 2, u"text 52350", 0},
        {0, 4, u"text 840", 0},      {0, 6, bar, 0x0000FF},    {0, 7, bar, 0x00FF00},
        {0, 8, bar, 0xFF0000},       {0, 9, u"", 0},           {1, 2, u"text 52351", 0},
        {1, 5, u"text 840", 0},      {2, 0, u"Training", 0},   {2, 9, u"4", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(c.row, c.cell), c.text) << c.row << "," << c.cell;
        if (c.color != 0) {
            EXPECT_EQ(body->GetRow(c.row)->GetCell(c.cell)->GetStyle()->GetTextColor(), c.color)
                << c.row << "," << c.cell;
        }
    }
    table->Remove();

    // Archive is hidden already, so hiding the other three leaves nothing to list.
    for (int id : {1, 2, 3})
        m_environment.data.GetLeaveTypes()->GetByID(id)->SetHidden(true);
    // A new report is needed, because the rows are collected when the report is constructed.
    CReportOrganizationLeaveTypesPrint empty(Host(), &m_resources, nullptr, PrintSession{});
    qmt_print_lib::ITable* none = document.CreateTable(0, 0, 10000, 0);
    // With no rows FillTable returns false and hands back the id of the message to show instead.
    EXPECT_FALSE(empty.FillTable(*none, messageId));
    EXPECT_EQ(messageId, 50901);
    none->Remove();
}

// The category column in print and HTML follows the categories alone,
// with or without the colour columns before it.
TEST_F(LeaveTypesReport, CategoryColumnWhenAnyTypeHasACategory)
{
    struct Case
    {
        int colors;
        int category;
        std::size_t columns;
        const char16_t* last;
    };
    // The width is 6, plus 3 with colours, plus 1 with a category, which gives 6, 7, 9 and 10. A
    // category of 0 counts as none.
    const Case cases[] = {
        {0, 0, 6, u"text 52325"}, {0, 4, 7, u"text 52332"}, {1, 0, 9, u"text 52330"}, {1, 4, 10, u"text 52332"}};
    for (const Case& c : cases) {
        m_environment.settings.SetInt("ReportOrganizationLeaveTypesColors", c.colors);
        m_environment.data.GetLeaveTypes()->GetByID(3)->SetCategory(c.category);
        // Built anew in each round, after the setting and the category are changed, because the
        // constructor fixes the columns.
        CReportOrganizationLeaveTypesBase report(qmt_app_api::ReportOutputHtml, Host());
        ASSERT_EQ(report.m_table.titles.size(), c.columns) << c.colors << " " << c.category;
        EXPECT_EQ(report.m_table.titles.back(), c.last) << c.colors << " " << c.category;
        EXPECT_EQ(report.m_table.alignments.size(), c.columns);
        // Titles, alignments and rows must have the same width, or cells would end up under the
        // wrong heading.
        for (const auto& row : report.m_table.rows)
            EXPECT_EQ(row.size(), c.columns);
        // Row 2 is Training. Its last cell is the category if there is one, else the background
        // colour's bar, else the "no" of count_all.
        EXPECT_EQ(report.m_table.rows[2].back(), c.category ? u"4" : (c.colors ? report.GetColorBar() : u"text 841"))
            << c.colors << " " << c.category;
    }
}
