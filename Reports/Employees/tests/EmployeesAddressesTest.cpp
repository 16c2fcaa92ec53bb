// The addresses report on the small schedule: who is listed under each
// visibility restriction, the cells as stored, the table export, the
// escaped HTML page and the printed table.

#include "EmployeesAddresses.h"

#include "EmployeeReportFixture.h"

#include <RecordingDC.h>
#include <Report.h>
#include <algorithm>
#include <map>
#include <numeric>
#include <set>

using namespace qmt_reports;
using namespace employee_tests;

namespace {

class AddressesReport : public EmployeeReportTest
{
protected:
    // The calls that draw the report's first printed page.
    std::vector<qmt_draw::RecordedCall> FirstPrintedPage()
    {
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CReportEmployeesAddressesPrint print(Host(), &m_resources, nullptr, qmt_reports::PrintSession{});
        EXPECT_EQ(print.Print(&document, &dc, nullptr), 0);
        qmt_draw::CRecordingDC target;
        target.SetMapMode(qmt_draw::MM_LOMETRIC);
        document.DrawPage(0, &target, nullptr);
        return target.Calls();
    }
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
    // The header row off: the first line is the first employee's (with his
    // database id, on by default).
    Restrict(0, 0);
    Set("ReportsExportHeaderRow", 0);
    const std::string rows = Write<CReportEmployeesAddressesExport>("rows.txt", 1);
    EXPECT_EQ(rows.substr(0, rows.find('\n')), "12\tAdams\tAnn\tMs\tA-1\tMain St 1 <&>\t12345\tSpringfield\t555-1\t555-2");
}

TEST_F(AddressesReport, HtmlEscapesTextsAndShowsNoDataWithoutEmployees)
{
    Set("ReportEmployeesAddressesTitle", u"Staff <list>\nJune");
    Set("ReportEmployeesAddressesHtmlCSS", u"td { color: teal }");
    const std::string page = Write<CReportEmployeesAddressesHtml>("addresses.html", 1);
    EXPECT_NE(page.find("Staff &lt;list&gt;<br>\nJune"), std::string::npos) << page;
    EXPECT_NE(page.find("td { color: teal }"), std::string::npos) << "the page's own style sheet";
    EXPECT_NE(page.find("Main St 1 &lt;&amp;&gt;"), std::string::npos);
    EXPECT_EQ(page.find("<&>"), std::string::npos);
    Restrict(2, 0);
    const std::string empty = Write<CReportEmployeesAddressesHtml>("empty.html", 1);
    EXPECT_NE(empty.find("text 50900"), std::string::npos);
    EXPECT_EQ(empty.find("Adams"), std::string::npos);
}

// The printed table as the page draws it: nine columns side by side in the
// order of the captions, as wide as their relative widths 2, 2, 1, 2, 2, 1,
// 2, 2, 2 say (a width setting replaces the first ones), and a street too
// long for its column wrapped within it, line under line.
TEST_F(AddressesReport, PrintColumnsFollowTheirWidthsAndLongTextsWrap)
{
    // Longer than the whole row could show on one line.
    std::u16string street;
    for (int i = 0; i < 12; ++i)
        street += u"Long Lane of the Old Mill ";
    street += u"17";
    struct Case
    {
        const char16_t* setting;
        std::vector<int> weights;
        bool longStreet;
    };
    const Case cases[] = {
        {u"", {2, 2, 1, 2, 2, 1, 2, 2, 2}, false},
        {u"3,1", {3, 1, 1, 2, 2, 1, 2, 2, 2}, false},
        {u"", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting, c.setting + std::char_traits<char16_t>::length(c.setting)) +
                     (c.longStreet ? " long street" : ""));
        Set("ReportEmployeesAddressesPrintDataTableRelativeColumnWidth", std::u16string(c.setting));
        if (c.longStreet)
            m_environment->Employee(kAnn)->SetStreet(street.c_str());
        std::map<std::u16string, std::vector<qmt_draw::RECT>> boxes; // a line each
        for (const auto& call : FirstPrintedPage())
            if (call.kind == qmt_draw::RecordedCall::Kind::DrawText)
                boxes[call.text].push_back(call.rect);
        // The captions' boxes: the columns from left to right.
        std::vector<qmt_draw::RECT> columns;
        for (int id : CReportEmployeesAddressesBase::ColumnTitleIds()) {
            const auto found = boxes.find(qmt_platform::ResString(id));
            ASSERT_NE(found, boxes.end()) << id;
            columns.push_back(found->second.front());
        }
        for (std::size_t i = 0; i + 1 < columns.size(); ++i)
            EXPECT_LE(columns[i].right, columns[i + 1].left) << "column " << i;
        if (!c.longStreet) {
            // Each column as wide as its weight says, within a tenth (a
            // column whose caption needs more gets it from the others, the
            // one fitting rule of print tables); the inner boxes differ from
            // the columns by the same margins.
            const int total = std::accumulate(c.weights.begin(), c.weights.end(), 0);
            const double unit =
                double(columns.back().right - columns.front().left + (columns[1].left - columns[0].right)) /
                total;
            for (std::size_t i = 0; i + 1 < columns.size(); ++i) {
                const double wanted = unit * c.weights[i];
                EXPECT_NEAR(columns[i + 1].left - columns[i].left, wanted, wanted / 10) << "column " << i;
            }
            const double last = unit * c.weights.back();
            EXPECT_NEAR(columns.back().right - columns.back().left + (columns[1].left - columns[0].right), last,
                        last / 10)
                << "the last column";
            continue;
        }
        // The street in its column, on several lines.
        std::vector<qmt_draw::RECT> drawn;
        for (const auto& [text, found] : boxes)
            if (text.size() > 3 && street.find(text) != std::u16string::npos)
                drawn.insert(drawn.end(), found.begin(), found.end());
        ASSERT_GE(drawn.size(), 2u) << "wrapped";
        std::set<int> tops;
        for (const qmt_draw::RECT& line : drawn) {
            EXPECT_EQ(line.left, columns[4].left);
            EXPECT_EQ(line.right, columns[4].right);
            tops.insert(line.top);
        }
        EXPECT_EQ(tops.size(), drawn.size()) << "line under line";
    }
}

// Nobody visible: the printed page says so instead of drawing a table.
TEST_F(AddressesReport, PrintWithoutVisibleEmployeesShowsTheNoDataText)
{
    Restrict(2, 0);
    std::vector<std::u16string> texts;
    for (const auto& call : FirstPrintedPage())
        if (call.kind == qmt_draw::RecordedCall::Kind::DrawText ||
            call.kind == qmt_draw::RecordedCall::Kind::TextLine)
            texts.push_back(call.text);
    std::string drawn;
    for (const std::u16string& text : texts)
        drawn += QString::fromStdU16String(text).toStdString() + "|";
    EXPECT_NE(std::find(texts.begin(), texts.end(), qmt_platform::ResString(50900)), texts.end()) << drawn;
    EXPECT_EQ(std::find(texts.begin(), texts.end(), qmt_platform::ResString(51011)), texts.end()) << "no table";
}
