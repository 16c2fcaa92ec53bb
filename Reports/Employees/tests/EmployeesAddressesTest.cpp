// The addresses report on the small schedule: who is listed under each
// visibility restriction, the cells as stored, the table export and the
// escaped HTML page.

#include "EmployeeReportFixture.h"
#include "EmployeesAddresses.h"

using namespace qmt_reports;
using namespace employee_tests;

namespace {

class AddressesReport : public EmployeeReportTest
{
};

} // namespace

TEST_F(AddressesReport, VisibilityRestrictionDecidesWhoIsListed)
{
    struct Case
    {
        int visibility;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {0, {kAnn, kBob, kCid, kDee, kEve, kFay}},
        {1, {kAnn, kCid, kDee, kEve, kFay}}, // Bob is read-only
        {2, {}},
        {7, {kAnn, kBob, kCid, kDee, kEve, kFay}}, // an unknown value restricts nothing
    };
    for (const Case& c : cases) {
        Restrict(c.visibility, 0);
        CReportEmployeesAddressesBase report(qmt_app_api::ReportOutputPrint, Host());
        EXPECT_EQ(Ids(report.GetVisibleEmployees()), c.ids) << c.visibility;
        EXPECT_EQ(report.m_table.rows.size(), c.ids.size());
    }
    m_environment->LogOut();
    CReportEmployeesAddressesBase nobody(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_TRUE(nobody.GetVisibleEmployees().empty()) << "no current user, no employee";
}

TEST_F(AddressesReport, RowsHoldTheStoredTextsInColumnOrder)
{
    CReportEmployeesAddressesBase report(qmt_app_api::ReportOutputHtml, Host());
    EXPECT_EQ(report.GetTitle(), u"text 53601");
    ASSERT_EQ(report.m_table.titles.size(), 9u);
    EXPECT_EQ(report.m_table.titles[2], u"text 53630");
    EXPECT_EQ(report.m_table.titles[8], u"text 53635");
    ASSERT_EQ(report.m_table.rows.size(), 6u);
    EXPECT_EQ(report.m_table.rows[0], (std::vector<std::u16string>{u"Adams", u"Ann", u"Ms", u"A-1", u"Main St 1 <&>",
                                                                    u"12345", u"Springfield", u"555-1", u"555-2"}));
    // Nothing stored: empty cells in their places, never a shorter row.
    EXPECT_EQ(report.m_table.rows[3], (std::vector<std::u16string>{u"Dunn", u"", u"", u"", u"", u"", u"", u"", u""}));
    CReportEmployeesAddressesBase exported(qmt_app_api::ReportOutputExport, Host());
    EXPECT_TRUE(exported.m_table.rows.empty());
}

TEST_F(AddressesReport, TableExportWithIdsHeaderAndExtraText)
{
    Restrict(1, 0);
    Set("ReportEmployeesAddressesShowExtraText", 1);
    Set("ReportEmployeesAddressesExtraText", u"Confidential");
    const std::string text = Write<CReportEmployeesAddressesExport>("addresses.txt", 1);
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "text 51000\ttext 51011\ttext 51012\ttext 53630\ttext 51013\ttext 53631\ttext 53632\ttext 53633\t"
              "text 53634\ttext 53635");
    EXPECT_NE(text.find("\n12\tAdams\tAnn\tMs\tA-1\tMain St 1 <&>\t12345\tSpringfield\t555-1\t555-2\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("Baker"), std::string::npos);
    EXPECT_NE(text.find("\nConfidential\t"), std::string::npos);
    // Nobody visible: the header row alone.
    Restrict(2, 0);
    Set("ReportsExportExportDatabaseID", 0);
    EXPECT_EQ(Write<CReportEmployeesAddressesExport>("empty.txt", 1),
              "text 51011\ttext 51012\ttext 53630\ttext 51013\ttext 53631\ttext 53632\ttext 53633\ttext 53634\t"
              "text 53635");
}

TEST_F(AddressesReport, HtmlEscapesTextsAndShowsNoDataWithoutEmployees)
{
    Set("ReportEmployeesAddressesTitle", u"Staff <list>\nJune");
    const std::string page = Write<CReportEmployeesAddressesHtml>("addresses.html", 1);
    EXPECT_NE(page.find("Staff &lt;list&gt;<br>\nJune"), std::string::npos) << page;
    EXPECT_NE(page.find("Main St 1 &lt;&amp;&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<&>"), std::string::npos);
    Restrict(2, 0);
    const std::string empty = Write<CReportEmployeesAddressesHtml>("empty.html", 1);
    EXPECT_NE(empty.find("text 50900"), std::string::npos);
    EXPECT_EQ(empty.find("Adams"), std::string::npos);
}
