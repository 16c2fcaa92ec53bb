// The birthdays report on the small schedule (today 15 June 2025): ages at
// today and at the year's end, the month list and its order, the plain list,
// the table export, the yearly calendar events and the printed lists read
// back.

#include "EmployeeReportFixture.h"
#include "EmployeesBirthdays.h"
#include "../../tests/ReportTestKit.h"

#include <RecordingDC.h>
#include <Report.h>
#include <Unicode.h>

#include <algorithm>

#include <qmt_data_employees.h>

using namespace qmt_reports;
using namespace employee_tests;

namespace {

class BirthdaysReport : public EmployeeReportTest
{
};

// The texts the printed report draws, page after page, in drawing order.
std::vector<std::u16string> PrintedTexts(const qmt_reports::ReportHost& host, qmt_app_api::IResourceModule& resources)
{
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportEmployeesBirthdaysPrint print(host, &resources, nullptr, PrintSession{});
    EXPECT_EQ(print.Print(&document, &dc, nullptr), 0);
    document.BeginDC(&dc, nullptr);
    std::vector<std::u16string> texts;
    for (int page = 0; page < document.GetPageCount(); ++page)
        for (std::u16string& text : report_test::PageTexts(document, page))
            texts.push_back(std::move(text));
    return texts;
}

// Whether the texts hold the wanted ones in this order (others between).
::testing::AssertionResult InOrder(const std::vector<std::u16string>& texts, const std::vector<std::u16string>& wanted)
{
    auto at = texts.begin();
    for (const std::u16string& text : wanted) {
        at = std::find(at, texts.end(), text);
        if (at == texts.end())
            return ::testing::AssertionFailure() << "missing or out of order: " << qmt_unicode_lib::WideToUtf8(text, false);
        ++at;
    }
    return ::testing::AssertionSuccess();
}

std::vector<int> IdsOf(const std::vector<CReportEmployeesBirthdaysBase::NamedEmployee>& entries)
{
    std::vector<int> ids;
    for (const auto& entry : entries)
        ids.push_back(entry.first->GetID());
    return ids;
}

} // namespace

TEST(BirthdayAges, WholeYearsUpToTheDay)
{
    struct Case
    {
        DayNumber birthday;
        DayNumber day;
        DayNumber today;
        int age;
    };
    const Case cases[] = {
        {Day(1990, 12, 31), Day(2025, 12, 30), Day(2025, 12, 30), 34},
        {Day(1990, 12, 31), Day(2025, 12, 31), Day(2025, 12, 31), 35},
        {Day(1990, 12, 31), Day(2025, 12, 31), Day(2025, 1, 2), 35}, // at the year's end
        {Day(2000, 2, 29), Day(2025, 2, 28), Day(2025, 2, 28), 24},
        {Day(2000, 2, 29), Day(2025, 3, 1), Day(2025, 3, 1), 25},
        {Day(2000, 2, 29), Day(2024, 2, 29), Day(2024, 2, 29), 24},
        {Day(2030, 5, 1), Day(2025, 12, 31), Day(2025, 6, 15), 0}, // a birthday still to come
        {Day(2025, 6, 15), Day(2025, 6, 15), Day(2025, 6, 15), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AgeOn(c.birthday, c.day, c.today), c.age) << c.birthday << " " << c.day;
}

TEST_F(BirthdaysReport, AgesByCalculationAndNoneWithoutBirthday)
{
    struct Case
    {
        int calculation;
        int ann; // born 31 December 1990
        int bob; // born 29 February 2000
    };
    for (const Case& c : {Case{0, 34, 25}, Case{1, 35, 25}, Case{5, 35, 25}}) {
        Set("ReportEmployeesBirthdaysAgeCalculation", c.calculation);
        CReportEmployeesBirthdaysBase report(qmt_app_api::ReportOutputExport, Host());
        EXPECT_EQ(report.GetAge(m_environment->Employee(kAnn)), c.ann) << c.calculation;
        EXPECT_EQ(report.GetAge(m_environment->Employee(kBob)), c.bob);
        EXPECT_EQ(report.GetAge(m_environment->Employee(kDee)), -1);
        EXPECT_EQ(report.FormatAge(m_environment->Employee(kDee)), u"");
    }
}

TEST_F(BirthdaysReport, MonthListRunsJanuaryToDecemberByDayOfMonth)
{
    CReportEmployeesBirthdaysBase report(qmt_app_api::ReportOutputPrint, Host());
    ASSERT_TRUE(report.GetListByMonth());
    std::map<int, std::vector<int>> months;
    for (const auto& [month, entries] : report.m_months)
        months[month] = IdsOf(entries);
    const std::map<int, std::vector<int>> expected{
        {0, {kDee}},  {1, {}},  {2, {kBob}}, {3, {kFay, kCid, kEve}}, // 2 March, then 5 March in selection order
        {4, {}},      {5, {}},  {6, {}},     {7, {}},
        {8, {}},      {9, {}},  {10, {}},    {11, {}},
        {12, {kAnn}},
    };
    EXPECT_EQ(months, expected);
    EXPECT_EQ(report.Cells(report.m_months.at(12).front()),
              (std::vector<std::u16string>{u"Adams, Ann", u"A-1", u"1990-12-31", u"34"}));
    EXPECT_EQ(report.Cells(report.m_months.at(0).front()), (std::vector<std::u16string>{u"Dunn", u"", u"", u""}));
    EXPECT_TRUE(report.m_table.rows.empty());

    // With everybody's birthday known there is no group without one.
    m_environment->Employee(kDee)->SetBirthday(Day(1980, 3, 5));
    CReportEmployeesBirthdaysBase everybody(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(everybody.m_months.count(0), 0u);
    EXPECT_EQ(IdsOf(everybody.m_months.at(3)), (std::vector<int>{kFay, kCid, kDee, kEve}));
}

TEST_F(BirthdaysReport, PlainListFollowsTheSelection)
{
    Set("ReportEmployeesBirthdaysListByMonth", 0);
    CReportEmployeesBirthdaysBase report(qmt_app_api::ReportOutputHtml, Host());
    EXPECT_TRUE(report.m_months.empty());
    EXPECT_EQ(report.m_table.titles,
              (std::vector<std::u16string>{u"text 51010", u"text 51013", u"text 54011", u"text 54012"}));
    EXPECT_EQ(report.m_table.alignments, (std::vector<int>{0, 0, 2, 2}));
    std::vector<std::u16string> names;
    for (const auto& row : report.m_table.rows)
        names.push_back(row[0]);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Adams, Ann", u"Baker, Bob", u"Clark, Cid", u"Dunn", u"Evans, Eve",
                                                  u"Ford, Fay"}));
}

TEST_F(BirthdaysReport, TableExportIgnoresTheMonthList)
{
    Set("ReportsExportExportDatabaseID", 0);
    const std::string text = Write<CReportEmployeesBirthdaysExport>("birthdays.txt", 1);
    EXPECT_EQ(text, "text 51011\ttext 51012\ttext 51013\ttext 54011\ttext 54012\n"
                    "Adams\tAnn\tA-1\t1990-12-31\t34\n"
                    "Baker\tBob\t\t2000-02-29\t25\n"
                    "Clark\tCid\tC-3\t1985-03-05\t40\n"
                    "Dunn\t\t\t\t\n"
                    "Evans\tEve\tE-5\t1999-03-05\t26\n"
                    "Ford\tFay\t\t1970-03-02\t55");

    // With database ids the employee's id leads each row; the extra text
    // follows after an empty row when the report and the export show it.
    Set("ReportsExportExportDatabaseID", 1);
    Set("ReportsExportExportExtraText", 1);
    Set("ReportEmployeesBirthdaysShowExtraText", 1);
    Set("ReportEmployeesBirthdaysExtraText", u"Cake on Fridays");
    const std::string withIds = Write<CReportEmployeesBirthdaysExport>("birthdays-ids.txt", 1);
    EXPECT_TRUE(withIds.starts_with("text 51000\ttext 51011\t")) << withIds;
    EXPECT_NE(withIds.find("\n12\tAdams\tAnn\tA-1\t1990-12-31\t34\n"), std::string::npos) << withIds;
    const std::size_t ford = withIds.find("\n23\tFord\tFay\t\t1970-03-02\t55\n");
    ASSERT_NE(ford, std::string::npos) << withIds;
    EXPECT_NE(withIds.find("\nCake on Fridays", ford + 1), std::string::npos) << withIds;
}

TEST_F(BirthdaysReport, CalendarHasAYearlyEventPerBirthday)
{
    Set("ReportEmployeesBirthdaysTitle", u"Birthdays");
    const std::string calendar = Write<CReportEmployeesBirthdaysExport>("birthdays.ics", 8);
    std::size_t events = 0;
    for (std::size_t at = calendar.find("BEGIN:VEVENT"); at != std::string::npos;
         at = calendar.find("BEGIN:VEVENT", at + 1))
        ++events;
    EXPECT_EQ(events, 5u) << "no event without a birthday";
    EXPECT_EQ(calendar.find("Dunn"), std::string::npos);
    for (const char* line : {"SUMMARY:Birthdays - Adams\\, Ann (A-1)\r\n", "SUMMARY:Birthdays - Baker\\, Bob\r\n",
                             "DTSTART;VALUE=DATE:20000229\r\n", "RRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n",
                             "DTSTART;VALUE=DATE:19901231\r\n"})
        EXPECT_NE(calendar.find(line), std::string::npos) << line << calendar;
    EXPECT_EQ(calendar.find("DTEND"), std::string::npos);

    // The summary follows its stored format.
    Set("ReportEmployeesBirthdaysCalendarExportSummaryFormat", u"%2 (%1)");
    const std::string own = Write<CReportEmployeesBirthdaysExport>("birthdays-own.ics", 8);
    EXPECT_NE(own.find("SUMMARY:Baker\\, Bob (Birthdays)\r\n"), std::string::npos) << own;
}

TEST_F(BirthdaysReport, HtmlMonthListShowsEveryMonth)
{
    Set("ReportEmployeesBirthdaysTitle", u"Birthdays <2025>");
    Set("ReportsHtmlFormatFooterText", u"Made on %1");
    const std::string page = Write<CReportEmployeesBirthdaysHtml>("birthdays.html", 1);
    EXPECT_NE(page.find("Birthdays &lt;2025&gt;"), std::string::npos);
    // The footer closes the page, after the table.
    EXPECT_GT(page.find("Made on "), page.rfind("</table>")) << page;
    EXPECT_NE(page.find("Made on "), std::string::npos) << page;
    EXPECT_NE(page.find("class=\"list\""), std::string::npos);
    std::size_t from = page.find("text 54020"); // those without a birthday first
    ASSERT_NE(from, std::string::npos) << page;
    for (int month = 920; month <= 931; ++month) {
        const std::size_t at = page.find("text " + std::to_string(month), from);
        ASSERT_NE(at, std::string::npos) << month;
        from = at;
    }
    EXPECT_LT(page.find("Ford, Fay"), page.find("Clark, Cid"));
    EXPECT_LT(page.find("Clark, Cid"), page.find("Evans, Eve"));
    // A row: the name indented, the age to the right.
    const std::size_t ann = page.find("Adams, Ann");
    ASSERT_NE(ann, std::string::npos);
    const std::string row = page.substr(page.rfind("<tr", ann), page.find("</tr>", ann) - page.rfind("<tr", ann));
    EXPECT_NE(row.find("indented"), std::string::npos) << row;
    const std::size_t age = row.find(">34<");
    ASSERT_NE(age, std::string::npos) << row;
    EXPECT_NE(row.substr(row.rfind("<td", age), age - row.rfind("<td", age)).find("right"), std::string::npos) << row;
}

TEST_F(BirthdaysReport, PrintedListsReadBack)
{
    // The month list: its heading and titles, those without a birthday
    // first, then every month with its birthdays by day of month; each row
    // name, number, birthday and age.
    const std::vector<std::u16string> months = PrintedTexts(Host(), m_resources);
    EXPECT_TRUE(InOrder(months, {u"text 54010", u"text 51010", u"text 51013", u"text 54011", u"text 54012",
                                 u"text 54020", u"Dunn", u"text 920", u"text 921", u"Baker, Bob", u"2000-02-29", u"25",
                                 u"text 922", u"Ford, Fay", u"1970-03-02", u"55", u"Clark, Cid", u"C-3", u"1985-03-05",
                                 u"40", u"Evans, Eve", u"E-5", u"text 923", u"text 930", u"text 931", u"Adams, Ann",
                                 u"A-1", u"1990-12-31", u"34"}));

    // The plain list in selection order.
    Set("ReportEmployeesBirthdaysListByMonth", 0);
    const std::vector<std::u16string> plain = PrintedTexts(Host(), m_resources);
    EXPECT_TRUE(InOrder(plain, {u"text 51010", u"Adams, Ann", u"34", u"Baker, Bob", u"Clark, Cid", u"Dunn",
                                u"Evans, Eve", u"Ford, Fay", u"55"}));
    EXPECT_EQ(std::find(plain.begin(), plain.end(), u"text 920"), plain.end());

    // Nobody the user may see: the no-data text instead of the table.
    Restrict(2, 0);
    const std::vector<std::u16string> none = PrintedTexts(Host(), m_resources);
    EXPECT_NE(std::find(none.begin(), none.end(), u"text 50900"), none.end());
    EXPECT_EQ(std::find(none.begin(), none.end(), u"text 54010"), none.end());
}

TEST_F(BirthdaysReport, PrintedMonthListTableRows)
{
    // The table as the print fills it: each month's subheading spans the
    // four columns and repeats over the month's rows on a following page;
    // each name is indented and each age aligned right.
    CReportEmployeesBirthdaysPrint print(Host(), &m_resources, nullptr, PrintSession{});
    qmt_print_lib::CReport document;
    std::unique_ptr<qmt_print_lib::ITable> table(document.CreateTable(0, 0, 2000, 0));
    table->SetColumnCount(4);
    int messageId = 0;
    ASSERT_TRUE(print.FillTable(*table, messageId));
    qmt_print_lib::ITablePart& body = *table->GetBody();
    int subheadings = 0;
    for (int index = 0; index < body.GetRowCount(); ++index) {
        qmt_print_lib::ITableRow* row = body.GetRow(index);
        if (row->HasTag(u"subheading")) {
            ++subheadings;
            EXPECT_EQ(row->GetCell(0)->GetColumnSpan(), 4) << index;
            int entries = 0;
            while (index + 1 + entries < body.GetRowCount() && !body.GetRow(index + 1 + entries)->HasTag(u"subheading"))
                ++entries;
            EXPECT_EQ(row->GetRepeatSpan(), entries) << index;
            continue;
        }
        ASSERT_EQ(row->GetCellCount(), 4) << index;
        EXPECT_TRUE(row->GetCell(0)->HasTag(u"indented")) << index;
        EXPECT_EQ(report_test::ResolvedStyle(*row->GetCell(3)).horizontalAlignment, 2) << index;
    }
    EXPECT_EQ(subheadings, 13); // those without a birthday, then January to December

    // The widths 4, 2, 2, 1, replaced in order by the width setting.
    EXPECT_EQ(print.m_relativeColumnWidths, (std::vector<int>{4, 2, 2, 1}));
    Set("ReportEmployeesBirthdaysPrintDataTableRelativeColumnWidth", u"6,3");
    CReportEmployeesBirthdaysPrint wider(Host(), &m_resources, nullptr, PrintSession{});
    EXPECT_EQ(wider.m_relativeColumnWidths, (std::vector<int>{6, 3, 2, 1}));
}
