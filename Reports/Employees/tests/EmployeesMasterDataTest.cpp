// The master data sheet on the small staff: who is listed under each
// visibility restriction, the lines of a sheet (custom fields in use, the
// note, a missing birthday), the export's columns and colours, the page with
// its bold values and style, and the printed sheets read back.

#include "EmployeesMasterData.h"

#include "EmployeePrintReadBack.h"
#include "EmployeeSheetFixture.h"

#include <Unicode.h>

using namespace qmt_reports;
using namespace employee_test;
using employee_print::Drawn;

namespace {

class MasterDataReport : public CEmployeeReportTest
{
protected:
    std::vector<InformationRow> Sheet(int employeeId)
    {
        CReportEmployeesMasterDataBase report(qmt_app_api::ReportOutputPrint, Host());
        std::vector<InformationRow> rows;
        report.GetInformationRows(rows, m_environment.Employee(employeeId));
        return rows;
    }
    // The drawing calls of the printed report, page by page.
    employee_print::PageCallList PrintedPages()
    {
        CReportEmployeesMasterDataPrint print(Host(), &m_resources, nullptr, PrintSession{});
        return employee_print::PrintedPageCalls(print);
    }
};

std::vector<std::u16string> Labels(const std::vector<InformationRow>& rows)
{
    std::vector<std::u16string> labels;
    for (const InformationRow& row : rows)
        labels.push_back(row.label);
    return labels;
}

} // namespace

TEST(MasterDataVisibility, ByTheUsersRestriction)
{
    struct Case
    {
        int visibility;
        bool loggedIn;
        std::vector<int> ids;
    };
    const Case cases[] = {{0, true, {kAnn, kBob}}, {1, true, {kAnn}}, {2, true, {}}, {0, false, {}}};
    for (const Case& c : cases) {
        CPlanTestEnvironment environment(StaffSchedule(c.visibility));
        if (c.loggedIn)
            environment.LogIn(7, 2);
        ReportHost host;
        host.settings = &environment.settings;
        host.data = &environment.data;
        CReportEmployeesMasterDataBase report(qmt_app_api::ReportOutputExport, host);
        std::vector<int> ids;
        for (qmt_data::IEmployee* employee : report.GetVisibleEmployees())
            ids.push_back(employee->GetID());
        EXPECT_EQ(ids, c.ids) << c.visibility << " " << c.loggedIn;
    }
}

TEST_F(MasterDataReport, SheetHasTheFixedLinesTheCustomFieldsInUseAndTheNote)
{
    const std::vector<InformationRow> rows = Sheet(kAnn);
    std::vector<std::u16string> expected;
    for (int id = 52220; id <= 52231; ++id) {
        const std::string digits = std::to_string(id);
        expected.push_back(u"text " + std::u16string(digits.begin(), digits.end()));
    }
    // Fields 3 and 5 have a value without a name, field 7 a name without a value.
    expected.insert(expected.end(), {u"Field 3", u"Field 5", u"Shoe size", u"text 52232"});
    EXPECT_EQ(Labels(rows), expected);
    ASSERT_EQ(rows.size(), expected.size());
    EXPECT_TRUE(rows[0].bold && rows[1].bold && rows[2].bold);
    EXPECT_FALSE(rows[3].bold);
    EXPECT_EQ(rows[2].value, u"P-12");
    EXPECT_EQ(rows[4].value, u""); // no birthday: empty, never an invalid date
    EXPECT_EQ(rows[12].value, u"third");
    EXPECT_EQ(rows[14].value, u"");
    EXPECT_EQ(rows.back().value, u"Line 1\nLine 2");

    EXPECT_EQ(Sheet(kBob)[4].value, u"1990-02-28");
    Set("ReportEmployeesMasterDataNote", 0);
    EXPECT_EQ(Sheet(kAnn).size(), expected.size() - 1);
}

TEST_F(MasterDataReport, ExportWritesEveryCustomFieldTheColoursAndTheNoteColumnWhenShown)
{
    // Id, twelve fields, eight names, eight values, four colours, bold, note:
    // 35 cells in the header and in each of the two rows (the note's line
    // break is the cell's own).
    std::string text = Export<CReportEmployeesMasterDataExport>(1, "sheet.txt");
    const std::string header = Lines(text)[0];
    EXPECT_EQ(Count(header, "\t"), 34u) << header;
    EXPECT_EQ(Count(text, "\t"), 3 * 34u) << text;
    EXPECT_NE(header.find("Name 1\tName 2"), std::string::npos) << header;
    EXPECT_NE(header.find("Value 8\ttext 52236"), std::string::npos) << header;
    EXPECT_NE(text.find("\tAdams\tAnn\tP-12\tMs\t\t1 <Main> St\t"), std::string::npos) << text;
    // Names 1 to 8 (the seventh "Shoe size"), values 1 to 8, the name colour, bold.
    EXPECT_NE(text.find("\t\t\t\t\t\t\tShoe size\t\t\t\tthird\t\tfifth\t\t\t\t#FF8000\t#"), std::string::npos)
        << text;
    EXPECT_NE(text.find("\t1\t\"Line 1"), std::string::npos) << text;
    // Cell by cell: the id column's title; each row's cells in the header's
    // order (the text export fills short rows, so a missing cell shows only
    // as the cells after it moved).
    EXPECT_EQ(header.substr(0, header.find('\t')), "text 51000");
    // A row from its parts: the id, the twelve fields, the eight custom
    // field names and values, the four colours, bold and the note.
    const auto row = [](std::initializer_list<std::vector<std::string>> parts) {
        std::string joined;
        for (const std::vector<std::string>& part : parts)
            for (const std::string& cell : part)
                joined += (joined.empty() ? "" : "\t") + cell;
        return joined;
    };
    const std::string none;
    const std::vector<std::string> noEntries(8, none);
    const std::string ann =
        row({{"12"},
             {"Adams", "Ann", "P-12", "Ms", none, "1 <Main> St", none, none, none, none, none, none},
             {none, none, none, none, none, none, "Shoe size", none},
             {none, none, "third", none, "fifth", none, none, none},
             {"#FF8000", "#FFFFFF", "#000000", "#FFFFFF", "1", "\"Line 1\nLine 2\""}});
    EXPECT_NE(text.find(ann + "\n"), std::string::npos) << text;
    const std::string bob =
        row({{"15"},
             {"Baker", "Bob", none, none, "1990-02-28", none, none, none, none, none, none, none},
             noEntries,
             noEntries,
             {"#000000", "#FFFFFF", "#000000", "#FFFFFF", "0", none}});
    EXPECT_TRUE(text.ends_with(bob)) << text;

    Set("ReportEmployeesMasterDataNote", 0);
    text = Export<CReportEmployeesMasterDataExport>(1, "sheet.txt");
    EXPECT_EQ(Count(text, "\t"), 3 * 33u);
    EXPECT_EQ(text.find("text 52232"), std::string::npos);
}

TEST_F(MasterDataReport, PageHasATableAnAnchorAndALinkPerEmployee)
{
    const std::string page = Html<CReportEmployeesMasterDataHtml>("sheet.html");
    EXPECT_NE(page.find("<h1>\ntext 52210\n</h1>"), std::string::npos) << page; // the title heads the page
    EXPECT_NE(page.find("class=\"employee-information\" id=\"id1\""), std::string::npos) << page;
    EXPECT_NE(page.find("id=\"id2\""), std::string::npos);
    EXPECT_NE(page.find("href=\"#id2\""), std::string::npos);
    EXPECT_NE(page.find("1 &lt;Main&gt; St"), std::string::npos);
    EXPECT_NE(page.find("Line 1<br>\nLine 2"), std::string::npos);
    EXPECT_NE(page.find("vertical-align: top"), std::string::npos);
    EXPECT_EQ(page.find("text 50901"), std::string::npos);
}

TEST_F(MasterDataReport, PageMarksTheBoldValuesAndTakesItsStyleSetting)
{
    std::string page = Html<CReportEmployeesMasterDataHtml>("sheet.html");
    // The value cells of Ann's sheet (the staff caption lists the names too).
    const std::size_t sheet = page.find("id=\"id1\"");
    ASSERT_NE(sheet, std::string::npos) << page;
    for (const char* bold : {">Adams</td>", ">Ann</td>", ">P-12</td>"}) {
        const std::size_t at = page.find(bold, sheet);
        ASSERT_NE(at, std::string::npos) << bold << page;
        const std::size_t cell = page.rfind("<td", at);
        EXPECT_NE(page.substr(cell, at - cell).find("font-weight: bold"), std::string::npos) << bold << page;
    }
    const std::size_t ms = page.find(">Ms</td>", sheet);
    ASSERT_NE(ms, std::string::npos);
    EXPECT_EQ(page.substr(page.rfind("<td", ms), ms - page.rfind("<td", ms)).find("bold"), std::string::npos);

    Set("ReportEmployeesMasterDataHtmlCSS", u"td.sheet { color: teal }");
    page = Html<CReportEmployeesMasterDataHtml>("styled.html");
    EXPECT_NE(page.find("td.sheet { color: teal }"), std::string::npos) << page;
    EXPECT_EQ(page.find("vertical-align: top"), std::string::npos)
        << "the setting replaces the built-in rules";
}

TEST_F(MasterDataReport, PrintedSheetsTakeAPageEachWithBoldValuesAndTheirPaddings)
{
    struct Case
    {
        std::u16string labelPadding;
        std::u16string valuePadding;
        int labelShift; // the label's left edge against the default padding
        int valueShift; // the value's: the label column as wide as its widest label, then the value's padding
    };
    const Case cases[] = {
        {u"", u"", 0, 0}, {u"100", u"", 100, 100}, {u"", u"100", 0, 80}, {u"50,0,0,20", u"7", 50, 37}};
    int defaultLeft = 0;
    int defaultValueLeft = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << qmt_unicode_lib::WideToUtf8(c.labelPadding, false) << "|"
                                        << qmt_unicode_lib::WideToUtf8(c.valuePadding, false));
        Set("ReportEmployeesMasterDataPrintLabelCellPadding", c.labelPadding);
        Set("ReportEmployeesMasterDataPrintValueCellPadding", c.valuePadding);
        const std::vector<std::vector<qmt_draw::RecordedCall>> pages = PrintedPages();
        ASSERT_GE(pages.size(), 2u);
        // Ann on the first page, Bob on the second, each under the labels.
        const qmt_draw::RecordedCall* ann = Drawn(pages[0], u"Adams");
        const qmt_draw::RecordedCall* salutation = Drawn(pages[0], u"Ms");
        const qmt_draw::RecordedCall* label = Drawn(pages[0], u"text 52223:");
        ASSERT_TRUE(ann && salutation && label);
        EXPECT_EQ(Drawn(pages[0], u"Baker"), nullptr);
        EXPECT_NE(Drawn(pages[1], u"Baker"), nullptr);
        EXPECT_NE(Drawn(pages[1], u"text 52223:"), nullptr);
        EXPECT_GT(ann->font.lfWeight, salutation->font.lfWeight);
        if (c.labelPadding.empty() && c.valuePadding.empty()) {
            defaultLeft = label->rect.left;
            defaultValueLeft = salutation->rect.left;
        }
        EXPECT_EQ(label->rect.left - defaultLeft, c.labelShift);
        EXPECT_EQ(salutation->rect.left - defaultValueLeft, c.valueShift);
    }
}

TEST(MasterDataPadding, OverridesReplaceTheFirstValuesInOrder)
{
    struct Case
    {
        std::u16string text;
        CReportEmployeesMasterDataPrint::Padding padding;
    };
    const Case cases[] = {
        {u"", {0, 0, 0, 20}}, {u"5", {5, 0, 0, 20}}, {u"1,2,3,4,5,6", {1, 2, 3, 4}}, {u"x,7", {0, 7, 0, 20}}};
    for (const Case& c : cases)
        EXPECT_EQ(ApplyPaddingOverride({0, 0, 0, 20}, c.text), c.padding);
}

class HiddenMasterData : public CEmployeeReportTest
{
protected:
    HiddenMasterData() : CEmployeeReportTest(2) {}
};

TEST_F(HiddenMasterData, EveryOutputIsEmpty)
{
    EXPECT_EQ(Lines(Export<CReportEmployeesMasterDataExport>(1, "sheet.txt")).size(), 1u);
    const std::string page = Html<CReportEmployeesMasterDataHtml>("sheet.html");
    EXPECT_NE(page.find("text 50901"), std::string::npos);
    EXPECT_EQ(page.find("Adams"), std::string::npos);
}
