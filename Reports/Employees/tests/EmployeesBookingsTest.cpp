// The bookings reports on the small schedule: each account's bookings in the
// range, the sums and the total under the user's statistics rights, the
// table export's amount and total rows, the calendar events, and the amount
// and total rows as the print draws them and the HTML writes them.

#include "EmployeePrintReadBack.h"
#include "EmployeeReportFixture.h"
#include "EmployeesBookings.h"

#include <algorithm>

#include <qmt_data_accounts.h>

using namespace qmt_reports;
using namespace employee_tests;

namespace {

// Fixture that gives both accounts, suffixes 0 and 1, the whole of 2025 as their range, so a test
// that sets no dates sees every booking of that year. The reports fill their rows while they are
// constructed, so a test must write its settings before it creates a report.
class BookingsReport : public EmployeeReportTest
{
protected:
    void SetUp() override
    {
        EmployeeReportTest::SetUp();
        for (const char* suffix : {"0", "1"}) {
            SetDate(std::string("ReportEmployeesBookingsStartDate") + suffix, Day(2025, 1, 1));
            SetDate(std::string("ReportEmployeesBookingsEndDate") + suffix, Day(2025, 12, 31));
        }
    }
    // The ids keep the order in which GetBookings returns the bookings, so comparing them checks
    // the order as well as the selection.
    std::vector<int> BookingIds(const CReportEmployeesBookingsBase& report, int employee)
    {
        std::vector<int> ids;
        for (qmt_data::IBooking* booking : report.GetBookings(m_environment->Employee(employee)))
            ids.push_back(booking->GetID());
        return ids;
    }
    // The texts the printed report of a variant draws, page after page.
    std::vector<std::u16string> PrintedTexts(int variant)
    {
        // A new print object for each call picks up settings changed since the last one.
        CReportEmployeesBookingsPrint print(variant, Host(), &m_resources, nullptr, PrintSession{});
        return employee_print::PrintedTexts(print);
    }
};

// Only a whole drawn text counts: 1.50 is not found inside 11.50 or inside a longer sentence.
bool Holds(const std::vector<std::u16string>& texts, const std::u16string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

TEST_F(BookingsReport, EachVariantListsItsAccountWithinTheRange)
{
    struct Case
    {
        int variant;
        bool hideEmpty;
        std::vector<int> employees;
        std::vector<int> ann;
        std::vector<int> cid;
    };
    // Hiding the empty ones goes by the account's own bookings in the range: account 0 keeps Ann,
    // Bob and Cid, while account 1 keeps Ann alone through booking 3.
    const Case cases[] = {
        {0, false, {kAnn, kBob, kCid, kDee, kEve, kFay}, {1, 2}, {6}}, // Cid's booking of 2024 is outside
        {1, false, {kAnn, kBob, kCid, kDee, kEve, kFay}, {3}, {}},
        {0, true, {kAnn, kBob, kCid}, {1, 2}, {6}},
        {1, true, {kAnn}, {3}, {}},
    };
    for (const Case& c : cases) {
        // The switch is written as 0 or 1 in every case because settings carry over from one pass
        // of the loop to the next.
        Set("ReportEmployeesBookingsHideEmpty" + std::to_string(c.variant), c.hideEmpty ? 1 : 0);
        CReportEmployeesBookingsBase report(c.variant, qmt_app_api::ReportOutputExport, Host());
        EXPECT_EQ(report.GetTitle(), c.variant == 0 ? u"text 54301" : u"text 54303");
        EXPECT_EQ(Ids(report.GetVisibleEmployees()), c.employees) << c.variant << c.hideEmpty;
        EXPECT_EQ(BookingIds(report, kAnn), c.ann);
        EXPECT_EQ(BookingIds(report, kCid), c.cid);
    }
    // The other variant's range is its own.
    SetDate("ReportEmployeesBookingsStartDate0", Day(2025, 2, 1));
    // With the start moved to 1 February, booking 1 of 10 January drops out and booking 2 of 3
    // February stays.
    CReportEmployeesBookingsBase narrowed(0, qmt_app_api::ReportOutputExport, Host());
    EXPECT_EQ(BookingIds(narrowed, kAnn), (std::vector<int>{2}));
    CReportEmployeesBookingsBase other(1, qmt_app_api::ReportOutputExport, Host());
    EXPECT_EQ(BookingIds(other, kAnn), (std::vector<int>{3}));
}

TEST_F(BookingsReport, OnlyEmployeesWhoseMasterDataTheUserMaySee)
{
    const struct
    {
        int visibility;
        std::vector<int> employees;
    } cases[] = {
        {0, {kAnn, kBob, kCid, kDee, kEve, kFay}},
        {1, {kAnn, kCid, kDee, kEve, kFay}}, // Bob is read-only
        {2, {}},
    };
    for (const auto& c : cases) {
        // The range and the total switch are written again after Restrict, so each case runs on
        // the same settings whatever Restrict leaves behind.
        Restrict(c.visibility, 0);
        SetDate("ReportEmployeesBookingsStartDate0", Day(2025, 1, 1));
        SetDate("ReportEmployeesBookingsEndDate0", Day(2025, 12, 31));
        Set("ReportEmployeesBookingsAmountTotal0", 1);
        CReportEmployeesBookingsBase report(0, qmt_app_api::ReportOutputPrint, Host());
        EXPECT_EQ(Ids(report.GetVisibleEmployees()), c.employees) << c.visibility;
        // A hidden employee has no key in the map at all, unlike a visible one without bookings,
        // whose key holds an empty list.
        EXPECT_EQ(report.m_rowsByEmployee.count(m_environment->Employee(kBob)), c.visibility == 0 ? 1u : 0u);
    }
}

TEST_F(BookingsReport, RowsSumsAndTotal)
{
    Set("ReportEmployeesBookingsAmountTotal0", 1);
    CReportEmployeesBookingsBase report(0, qmt_app_api::ReportOutputPrint, Host());
    ASSERT_EQ(report.m_columnList.size(), 3u);
    EXPECT_EQ(report.m_columnList[0].alignment, 2);
    EXPECT_EQ(report.m_columnList[2].alignment, 0);
    const auto& ann = report.m_rowsByEmployee.at(m_environment->Employee(kAnn));
    ASSERT_EQ(ann.size(), 2u);
    EXPECT_EQ(ann[0], (std::vector<std::u16string>{u"text 1004 2025-01-10", u"2.50", u"Inventory"})); // a Friday
    EXPECT_EQ(ann[1][1], u"-1.00");
    // Dee has no booking but is still listed, so at() must find her entry.
    EXPECT_TRUE(report.m_rowsByEmployee.at(m_environment->Employee(kDee)).empty());
    // The amount row has the same three cells as a booking's row, which puts the sum under the
    // amounts: 2.50 - 1.00 = 1.50.
    EXPECT_EQ(report.m_amountRows.at(m_environment->Employee(kAnn)),
              (std::vector<std::u16string>{u"text 51270:", u"1.50", u""}));
    // The sums of Ann, Bob and Cid, 1.50 + 1.25 + 3.00, make 5.75.
    EXPECT_DOUBLE_EQ(report.GetTotal(), 1.5 + 1.25 + 3);
    EXPECT_EQ(report.m_totalRow[1], u"5.75");
    EXPECT_TRUE(report.GetAmountTotal());
}

TEST_F(BookingsReport, HiddenStatisticsHideTheSumAndEveryTotal)
{
    Restrict(0, 1); // Bob is read-only: his sum is not the user's to see
    Set("ReportEmployeesBookingsAmountPerEmployee0", 1);
    Set("ReportEmployeesBookingsAmountTotal0", 1);
    SetDate("ReportEmployeesBookingsStartDate0", Day(2025, 1, 1));
    SetDate("ReportEmployeesBookingsEndDate0", Day(2025, 12, 31));
    CReportEmployeesBookingsBase report(0, qmt_app_api::ReportOutputExport, Host());
    EXPECT_EQ(Ids(report.GetVisibleEmployees()).size(), 6u);
    // Bob stays in the list of employees, and only his sum is missing from the amounts.
    EXPECT_EQ(report.GetAmounts().count(m_environment->Employee(kBob)), 0u);
    EXPECT_EQ(report.GetAmounts().count(m_environment->Employee(kAnn)), 1u);
    // One hidden sum switches the total off although its setting is 1; it does not become a
    // partial 4.50 from Ann and Cid.
    EXPECT_FALSE(report.GetAmountTotal());
    const std::string text = Write<CReportEmployeesBookingsExport>("hidden.txt", 1, 0);
    // This text labels the total row of the table export, so its absence shows that the row was
    // not written.
    EXPECT_EQ(text.find("text 50910"), std::string::npos) << text;
}

TEST_F(BookingsReport, TableExportAmountRowsNeedTwoBookingsAndTotalTwoEmployees)
{
    Set("ReportEmployeesBookingsAmountPerEmployee0", 1);
    Set("ReportEmployeesBookingsAmountTotal0", 1);
    Set("ReportEmployeesBookingsHideEmpty0", 1);
    Set("ReportsExportCaption", 0);
    const std::string text = Write<CReportEmployeesBookingsExport>("bookings.txt", 1, 0);
    // Only Ann has two bookings, so only she gets an amount row; it leaves the booking's id empty
    // but repeats her own. The total row leaves both ids empty and carries its label in the last
    // name's column. Amounts are written without padding, 2.5 where the print shows 2.50, and no
    // line break follows the last row.
    EXPECT_EQ(text, "text 51000\ttext 51029\ttext 51011\ttext 51012\ttext 51013\ttext 51001\ttext 54320\ttext 54321\n"
                    "1\t12\tAdams\tAnn\tA-1\t2025-01-10\t2.5\tInventory\n"
                    "2\t12\tAdams\tAnn\tA-1\t2025-02-03\t-1\t\n"
                    "\t12\tAdams\tAnn\tA-1\ttext 51270\t1.5\t\n"
                    "4\t15\tBaker\tBob\t\t2025-03-01\t1.25\tBob's\n"
                    "6\t17\tClark\tCid\tC-3\t2025-05-05\t3\tCid one\n"
                    "\t\ttext 50910\t\t\ttext 51270\t5.75\t");
    // One employee left: no total.
    Set("ReportEmployeesBookingsHideEmpty1", 1);
    Set("ReportEmployeesBookingsAmountTotal1", 1);
    Set("ReportsExportExportDatabaseID", 0);
    // Only Ann has a booking on account 1, so the total row is left out although its setting is
    // on. Without database ids both id columns go, the booking's and the employee's.
    EXPECT_EQ(Write<CReportEmployeesBookingsExport>("one.txt", 1, 1),
              "text 51011\ttext 51012\ttext 51013\ttext 51001\ttext 54320\ttext 54321\n"
              "Adams\tAnn\tA-1\t2025-02-04\t4\tTarget <adj>");
}

TEST_F(BookingsReport, CalendarEventPerBooking)
{
    // In the title's key the account number stands before the last word, not at the end as in the
    // other keys.
    Set("ReportEmployeesBookings0Title", u"Hours");
    const std::string calendar = Write<CReportEmployeesBookingsExport>("bookings.ics", 8, 0);
    // Title, employee, amount and booking text are joined by " - ". An empty text still leaves its
    // separator at the end, and commas within a value are escaped as iCalendar requires.
    for (const char* line : {"SUMMARY:Hours - Adams\\, Ann (A-1) - 2.50 - Inventory\r\n",
                             "SUMMARY:Hours - Adams\\, Ann (A-1) - -1.00 - \r\n", "DTSTART;VALUE=DATE:20250203\r\n",
                             "SUMMARY:Hours - Baker\\, Bob - 1.25 - Bob's\r\n"})
        EXPECT_NE(calendar.find(line), std::string::npos) << line << calendar;
    EXPECT_EQ(calendar.find("Last year"), std::string::npos);
    // An event that starts on a date and has no end lasts that one day.
    EXPECT_EQ(calendar.find("DTEND"), std::string::npos);

    // Each account reads its own summary format.
    Set("ReportEmployeesBookings1Title", u"Target");
    const struct
    {
        const char* key;
        int variant;
        const char* summary;
    } formats[] = {
        {"ReportEmployeesBookingsCalendarExportSummaryFormat1", 0, "SUMMARY:Hours - Adams\\, Ann (A-1) - 2.50 - Inventory\r\n"},
        {"ReportEmployeesBookingsCalendarExportSummaryFormat1", 1, "SUMMARY:4.00 for Adams\\, Ann (A-1)\r\n"},
        {"ReportEmployeesBookingsCalendarExportSummaryFormat0", 0, "SUMMARY:2.50 for Adams\\, Ann (A-1)\r\n"},
    };
    for (const auto& f : formats) {
        // %3 is replaced by the amount and %2 by the employee with the number, giving "4.00 for
        // Adams, Ann (A-1)" before escaping.
        Set(f.key, u"%3 for %2");
        const std::string events = Write<CReportEmployeesBookingsExport>("formats.ics", 8, f.variant);
        EXPECT_NE(events.find(f.summary), std::string::npos) << f.key << " " << f.variant << events;
    }
}

TEST_F(BookingsReport, PrintAndHtmlShowTheAmountsAsSwitched)
{
    // Ann's sum 1.50 and the total 5.75 appear in no booking's row.
    const struct
    {
        bool perEmployee;
        bool total;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.perEmployee << c.total);
        Set("ReportEmployeesBookingsAmountPerEmployee0", c.perEmployee ? 1 : 0);
        Set("ReportEmployeesBookingsAmountTotal0", c.total ? 1 : 0);
        const std::vector<std::u16string> printed = PrintedTexts(0);
        // A booking's text must appear in each case, so a missing sum or total cannot come from an
        // empty report.
        EXPECT_TRUE(Holds(printed, u"Inventory"));
        EXPECT_EQ(Holds(printed, u"1.50"), c.perEmployee);
        EXPECT_EQ(Holds(printed, u"5.75"), c.total);
        const std::string page = Write<CReportEmployeesBookingsHtml>("bookings.html", 1, 0);
        EXPECT_NE(page.find("Inventory"), std::string::npos) << page;
        // The angle brackets tie the match to an element's complete content.
        EXPECT_EQ(page.find(">1.50<") != std::string::npos, c.perEmployee) << page;
        EXPECT_EQ(page.find(">5.75<") != std::string::npos, c.total) << page;
    }
}

TEST_F(BookingsReport, PrintWidthsAndHtmlStyleAreSharedByTheAccounts)
{
    for (int variant : {0, 1}) {
        CReportEmployeesBookingsPrint print(variant, Host(), &m_resources, nullptr, PrintSession{});
        // These are the default widths, read before any width setting is written.
        EXPECT_EQ(print.m_relativeColumnWidths, (std::vector<int>{7, 4, 16})) << variant;
    }
    Set("ReportEmployeesBookingsPrintDataTableRelativeColumnWidth", u"5");
    Set("ReportEmployeesBookingsPrintDataTableRelativeColumnWidth0", u"1,1,1");
    Set("ReportEmployeesBookingsHtmlCSS", u"td.booked { color: teal }");
    for (int variant : {0, 1}) {
        CReportEmployeesBookingsPrint print(variant, Host(), &m_resources, nullptr, PrintSession{});
        // The single value 5 replaces only the first width, and 4 and 16 stay. The key ending in 0
        // is not read, or account 0 would have 1, 1, 1.
        EXPECT_EQ(print.m_relativeColumnWidths, (std::vector<int>{5, 4, 16})) << variant;
        const std::string page = Write<CReportEmployeesBookingsHtml>("styled.html", 1, variant);
        EXPECT_NE(page.find("td.booked { color: teal }"), std::string::npos) << variant << page;
    }
}
