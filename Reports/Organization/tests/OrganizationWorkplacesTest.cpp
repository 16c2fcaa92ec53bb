// The workplaces report on a small schedule: order and hidden workplaces,
// the export, the page and its escaping.

#include "OrganizationWorkplaces.h"
#include "../../tests/ScratchFolder.h"

#include "../../tests/ReportTestKit.h"

#include <FakeHost.h>
#include <PlanTestKit.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <gtest/gtest.h>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;

namespace {

// The fixture builds its workplaces without positions; SetUp installs the resources and display
// settings and then places each one through Place. Tests call Place again to hide workplaces and
// build a new report after a change. TearDown clears the global pointers before the members they
// point to are destroyed.
class WorkplacesReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qmt_platform::SetCurrentResources(&m_resources);
        qmt_toolkit::SetDisplaySources({&m_environment.settings, nullptr});
        // Positions 2, 1, 1, 1: the three of position 1 by name ignoring
        // case, the two named alike by id; 9 hidden.
        Place(4, 2, false);
        Place(7, 1, false);
        Place(3, 1, false);
        Place(5, 1, false);
        Place(9, 0, true);
    }
    void TearDown() override
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }
    // Finds the workplace by a linear search and does nothing if no id matches. It sets position
    // and hidden flag together, so a call meant to hide a workplace has to give a position as
    // well.
    void Place(int id, int position, bool hidden)
    {
        for (std::int32_t i = 0; i < m_environment.data.GetWorkplaces()->GetCount(); ++i) {
            qmt_data::IWorkplace* workplace = m_environment.data.GetWorkplaces()->GetAt(i);
            if (workplace->GetID() == id) {
                workplace->SetPosition(position);
                workplace->SetHidden(hidden);
            }
        }
    }
    // The report borrows these pointers; settings and data stay owned by the fixture.
    ReportHost Host()
    {
        ReportHost host;
        host.settings = &m_environment.settings;
        host.data = &m_environment.data;
        return host;
    }
    // A new report on each call, so a setting changed between two calls takes effect.
    std::vector<std::int32_t> Ids()
    {
        CReportOrganizationWorkplacesBase report(qmt_app_api::ReportOutputPrint, Host());
        std::vector<std::int32_t> ids;
        for (qmt_data::IWorkplace* workplace : report.GetWorkplaces())
            ids.push_back(workplace->GetID());
        return ids;
    }

    // Added in order of id, which differs from the expected report order, so a report that did not
    // sort would fail. "ward" and "Ward" differ only in case, and workplace 7 carries markup
    // characters and a line break for the export and page tests.
    CPlanTestEnvironment m_environment{CFixtureSchedule()
                                           .Group(1, "All")
                                           .Workplace(3, "ward", "W1")
                                           .Workplace(4, "Annex", "A")
                                           .Workplace(5, "Ward", "W2")
                                           .Workplace(7, "Desk <1>\nnorth", "D&1")
                                           .Workplace(9, "Attic", "H")};
    fake_host::CResources m_resources;
    CScratchFolder m_folder;
};

} // namespace

TEST_F(WorkplacesReport, OrderedByPositionNameAndIdWithoutHidden)
{
    // "Desk" comes before "ward" within position 1, and 3 comes before 5 by id because their names
    // tie without case. Comparing with case would put "Ward" (5) ahead of "ward" (3). Annex is
    // first by name but last by position.
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{7, 3, 5, 4}));
    m_environment.settings.SetInt("ReportOrganizationWorkplacesExcludeHidden", 0);
    // Attic's position 0 puts it first as soon as hidden workplaces are let in.
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{9, 7, 3, 5, 4}));
}

TEST_F(WorkplacesReport, ExportRowsKeepTheTextsAsTheyAre)
{
    const std::filesystem::path path = m_folder / "workplaces.txt";
    m_environment.settings.SetString("ReportsExportPath", path.u16string().c_str());
    m_environment.settings.SetInt("ReportsExportFormat", 1);
    // The UTF-8 code page, so the bytes read back compare directly with narrow strings.
    m_environment.settings.SetInt("ReportsExportCsvCodepage", 65001);
    CReportOrganizationWorkplacesExport report(Host(), &m_resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    const std::string text = CScratchFolder::Read(path);
    EXPECT_EQ(text.substr(0, text.find('\n')), "text 51000\ttext 52520\ttext 52521");
    // This name holds a line break, so the start of the row and the short name are looked up
    // separately instead of as one row.
    EXPECT_NE(text.find("\n7\t"), std::string::npos) << text;
    EXPECT_NE(text.find("D&1"), std::string::npos) << text;
    EXPECT_LT(text.find("\n3\tward\tW1"), text.find("\n5\tWard\tW2"));
    EXPECT_EQ(text.find("Attic"), std::string::npos);

    // Without database ids both the title and the cell go, so a row begins with the name right
    // after the line break.
    m_environment.settings.SetInt("ReportsExportExportDatabaseID", 0);
    CReportOrganizationWorkplacesExport withoutIds(Host(), &m_resources, nullptr);
    ASSERT_EQ(withoutIds.Run(), 0);
    const std::string plain = CScratchFolder::Read(path);
    EXPECT_EQ(plain.substr(0, plain.find('\n')), "text 52520\ttext 52521");
    EXPECT_NE(plain.find("\nward\tW1"), std::string::npos) << plain;
}

TEST_F(WorkplacesReport, PageEscapesNamesAndShowsNoDataWithoutWorkplaces)
{
    const std::filesystem::path path = m_folder / "workplaces.html";
    m_environment.settings.SetString("ReportsHtmlPath", path.u16string().c_str());
    {
        CReportOrganizationWorkplacesHtml report(Host(), &m_resources, nullptr);
        ASSERT_EQ(report.Run(), 0);
    }
    std::string page = CScratchFolder::Read(path);
    // The line break in the name becomes a <br> followed by the break itself, while the name's own
    // angle brackets are escaped.
    EXPECT_NE(page.find("Desk &lt;1&gt;<br>\nnorth"), std::string::npos) << page;
    EXPECT_NE(page.find("D&amp;1"), std::string::npos);
    EXPECT_EQ(page.find("text 50901"), std::string::npos);

    // With all five hidden the position no longer matters, so 0 is passed for each.
    for (int id : {3, 4, 5, 7, 9})
        Place(id, 0, true);
    CReportOrganizationWorkplacesHtml report(Host(), &m_resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    page = CScratchFolder::Read(path);
    EXPECT_NE(page.find("text 50901"), std::string::npos) << page;
}

// The printed table read back: titles, then name and short name of each
// workplace in report order, both columns wrapping their texts and aligned
// left; the widths 6 and 3 unless a setting replaces them from the first.
TEST_F(WorkplacesReport, PrintedTableReadsBackInReportOrder)
{
    CReportOrganizationWorkplacesPrint print(Host(), &m_resources, nullptr, PrintSession{});
    // The widths are there as soon as the object is built, so a setting has to be made before
    // construction to count.
    EXPECT_EQ(print.m_relativeColumnWidths, (std::vector<int>{6, 3}));
    qmt_print_lib::CReport document;
    // CreateTable leaves the table to the caller, hence the unique_ptr. The test fills it directly
    // and reads its cells without drawing a page.
    std::unique_ptr<qmt_print_lib::ITable> table(document.CreateTable(0, 0, 10000, 0));
    // The two columns are set up before FillTable, which is handed the table to add its rows.
    table->SetColumnCount(2);
    int messageId = 0;
    ASSERT_TRUE(print.FillTable(*table, messageId));
    // A cell may have no text at all; a null pointer is read as an empty string.
    const auto text = [](qmt_print_lib::ITablePart& part, int row, int cell) {
        const char16_t* value = part.GetRow(row)->GetCell(cell)->GetText();
        return std::u16string(value ? value : u"");
    };
    qmt_print_lib::ITablePart& head = *table->GetHeader();
    ASSERT_EQ(head.GetRowCount(), 1);
    EXPECT_EQ(text(head, 0, 0), u"text 52520");
    EXPECT_EQ(text(head, 0, 1), u"text 52521");
    qmt_print_lib::ITablePart& body = *table->GetBody();
    // The printed cells hold the plain texts: markup characters and the line break stay as they
    // are, unlike on the page.
    const std::vector<std::pair<std::u16string, std::u16string>> expected = {
        {u"Desk <1>\nnorth", u"D&1"}, {u"ward", u"W1"}, {u"Ward", u"W2"}, {u"Annex", u"A"}};
    // Stops the test on a wrong row count, since the loop uses the row number as an index into the
    // expected texts.
    ASSERT_EQ(body.GetRowCount(), static_cast<int>(expected.size()));
    for (int row = 0; row < body.GetRowCount(); ++row) {
        EXPECT_EQ(text(body, row, 0), expected[static_cast<std::size_t>(row)].first) << row;
        EXPECT_EQ(text(body, row, 1), expected[static_cast<std::size_t>(row)].second) << row;
        for (int cell = 0; cell < 2; ++cell) {
            qmt_print_lib::ITableCell& printed = *body.GetRow(row)->GetCell(cell);
            // Reads the style that finally applies to the cell.
            EXPECT_TRUE(report_test::ResolvedStyle(printed).wordWrap) << row << ", " << cell;
            EXPECT_EQ(report_test::ResolvedStyle(printed).horizontalAlignment, 0) << row << ", " << cell;
        }
    }

    m_environment.settings.SetString("ReportOrganizationWorkplacesPrintDataTableRelativeColumnWidth", u"8");
    CReportOrganizationWorkplacesPrint wider(Host(), &m_resources, nullptr, PrintSession{});
    // The setting's one number replaces the first width, and the second keeps its 3.
    EXPECT_EQ(wider.m_relativeColumnWidths, (std::vector<int>{8, 3}));

    for (int id : {3, 4, 5, 7, 9})
        Place(id, 0, true);
    CReportOrganizationWorkplacesPrint empty(Host(), &m_resources, nullptr, PrintSession{});
    std::unique_ptr<qmt_print_lib::ITable> none(document.CreateTable(0, 0, 10000, 0));
    // Without workplaces FillTable returns false and names the message to show instead, the same
    // text 50901 that the page shows.
    EXPECT_FALSE(empty.FillTable(*none, messageId));
    EXPECT_EQ(messageId, 50901);
}
