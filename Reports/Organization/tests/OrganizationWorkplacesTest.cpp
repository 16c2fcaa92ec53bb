// The workplaces report on a small schedule: order and hidden workplaces,
// the export, the page and its escaping.

#include "OrganizationWorkplaces.h"
#include "../../tests/ScratchFolder.h"

#include <FakeHost.h>
#include <PlanTestKit.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <gtest/gtest.h>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;

namespace {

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
    ReportHost Host()
    {
        ReportHost host;
        host.settings = &m_environment.settings;
        host.data = &m_environment.data;
        return host;
    }
    std::vector<std::int32_t> Ids()
    {
        CReportOrganizationWorkplacesBase report(qmt_app_api::ReportOutputPrint, Host());
        std::vector<std::int32_t> ids;
        for (qmt_data::IWorkplace* workplace : report.GetWorkplaces())
            ids.push_back(workplace->GetID());
        return ids;
    }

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
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{7, 3, 5, 4}));
    m_environment.settings.SetInt("ReportOrganizationWorkplacesExcludeHidden", 0);
    EXPECT_EQ(Ids(), (std::vector<std::int32_t>{9, 7, 3, 5, 4}));
}

TEST_F(WorkplacesReport, ExportRowsKeepTheTextsAsTheyAre)
{
    const std::filesystem::path path = m_folder / "workplaces.txt";
    m_environment.settings.SetString("ReportsExportPath", path.u16string().c_str());
    m_environment.settings.SetInt("ReportsExportFormat", 1);
    m_environment.settings.SetInt("ReportsExportCsvCodepage", 65001);
    CReportOrganizationWorkplacesExport report(Host(), &m_resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    const std::string text = CScratchFolder::Read(path);
    EXPECT_EQ(text.substr(0, text.find('\n')), "text 51000\ttext 52520\ttext 52521");
    EXPECT_NE(text.find("\n7\t"), std::string::npos) << text;
    EXPECT_NE(text.find("D&1"), std::string::npos) << text;
    EXPECT_LT(text.find("\n3\tward\tW1"), text.find("\n5\tWard\tW2"));
    EXPECT_EQ(text.find("Attic"), std::string::npos);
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
    EXPECT_NE(page.find("Desk &lt;1&gt;<br>\nnorth"), std::string::npos) << page;
    EXPECT_NE(page.find("D&amp;1"), std::string::npos);
    EXPECT_EQ(page.find("text 50901"), std::string::npos);

    for (int id : {3, 4, 5, 7, 9})
        Place(id, 0, true);
    CReportOrganizationWorkplacesHtml report(Host(), &m_resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    page = CScratchFolder::Read(path);
    EXPECT_NE(page.find("text 50901"), std::string::npos) << page;
}
