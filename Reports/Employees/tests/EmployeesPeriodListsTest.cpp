// The period-list reports on the small schedule (range 2025): the entries of
// each list, computed and open ends in the rows, the table export's open
// dates and the calendar's whole days cut to the export's window, the print's
// widths and pages and the HTML's style text.

#include "EmployeesPeriodLists.h"

#include "../../tests/ReportTestKit.h"
#include "EmployeeReportFixture.h"
#include "ReportsApp.h"

#include <FakeHost.h>
#include <RecordingDC.h>
#include <Report.h>
#include <ReportEntry.h>
#include <algorithm>

using namespace qmt_reports;
using namespace employee_tests;

namespace {

// Checks the period-list reports from the collected entries out to the files and pages made from
// them. The fixture stores the same date range under each settings prefix; a test then writes
// further settings, builds a report for one list and compares entries, rows, file text or drawn
// text with literal values. A setting stays in force for the rest of its test, so later reports in
// the same test see it too. The prefix array is indexed with the numeric value of
// EmployeePeriodList, so its order must follow that enum.
const char* const kPrefixes[] = {"ReportEmployeesEmploymentPeriods", "ReportEmployeesIndividualWorkingTimes",
                                 "ReportEmployeesShiftCycleAssignments"};

class PeriodListReports : public EmployeeReportTest
{
protected:
    // The base set-up runs first, then the range goes in once per prefix, since each list reads
    // its dates under its own name. Tests can then build a report for whichever list they need
    // without setting dates.
    void SetUp() override
    {
        EmployeeReportTest::SetUp();
        for (const char* prefix : kPrefixes) {
            SetDate(std::string(prefix) + "StartDate", Day(2025, 1, 1));
            SetDate(std::string(prefix) + "EndDate", Day(2025, 12, 31));
        }
    }
};

// The part of an entry that is compared. An end of 0 marks an open period. The defaulted
// comparison covers id, start and end, which lets whole vectors be compared at once.
struct Span
{
    int id;
    DayNumber start;
    DayNumber end;
    bool operator==(const Span&) const = default;
};

// Keeps the order in which GetEntries returns the entries, so a comparison with the expected spans
// also fails on a wrong order or an extra entry.
std::vector<Span> Spans(const CReportEmployeesPeriodListBase& report, qmt_data::IEmployee* employee)
{
    std::vector<Span> spans;
    for (const EmployeePeriodEntry& entry : report.GetEntries(employee))
        spans.push_back({entry.id, entry.start, entry.end});
    return spans;
}

} // namespace

// An entry counts when it meets 2025, but its dates are not cut to the year: Ann's first shift
// cycle keeps its start of 1 November 2024 and ends on 28 February 2025, the day before the next
// one begins.
TEST_F(PeriodListReports, EntriesMeetingTheRangeWithTheirOwnDates)
{
    struct Case
    {
        EmployeePeriodList list;
        int employee;
        // Empty when the employee has no entry for the list, as with Dee's working times.
        std::vector<Span> spans;
    };
    const Case cases[] = {
        {EmployeePeriodList::EmploymentPeriods, kAnn, {{1, Day(2020, 1, 1), 0}}},
        {EmployeePeriodList::EmploymentPeriods, kBob, {{3, Day(2025, 3, 1), Day(2025, 8, 31)}}},
        // Starts before and ends after the range: its own dates.
        {EmployeePeriodList::EmploymentPeriods, kCid, {{4, Day(2024, 7, 1), Day(2026, 6, 30)}}},
        // Two of 1 April: only the one in force; the day before is the
        // computed end of the earlier entry; the last one is open.
        {EmployeePeriodList::IndividualWorkingTimes, kAnn,
         {{1, Day(2024, 1, 1), Day(2025, 3, 31)}, {3, Day(2025, 4, 1), 0}}},
        {EmployeePeriodList::IndividualWorkingTimes, kCid, {{4, Day(2025, 2, 1), 0}}},
        {EmployeePeriodList::IndividualWorkingTimes, kDee, {}},
        {EmployeePeriodList::ShiftCycleAssignments, kAnn,
         {{1, Day(2024, 11, 1), Day(2025, 2, 28)}, {2, Day(2025, 3, 1), Day(2026, 2, 28)}}},
    };
    for (const Case& c : cases) {
        CReportEmployeesPeriodListBase report(c.list, qmt_app_api::ReportOutputExport, Host());
        // The failure message carries the list and the employee because all cases share this one
        // line.
        EXPECT_EQ(Spans(report, m_environment->Employee(c.employee)), c.spans)
            << static_cast<int>(c.list) << " " << c.employee;
    }
}

// Without hiding, employees who have no entry are still listed; with it, the working times come
// down to Ann and Cid, the two who have entries in the range. Each employee has an employment
// period, so hiding changes nothing there.
TEST_F(PeriodListReports, HideEmptyAndVisibility)
{
    struct Case
    {
        EmployeePeriodList list;
        bool hideEmpty;
        std::vector<int> employees;
    };
    const Case cases[] = {
        {EmployeePeriodList::IndividualWorkingTimes, false, {kAnn, kBob, kCid, kDee, kEve, kFay}},
        {EmployeePeriodList::IndividualWorkingTimes, true, {kAnn, kCid}},
        {EmployeePeriodList::ShiftCycleAssignments, true, {kAnn}},
        {EmployeePeriodList::EmploymentPeriods, true, {kAnn, kBob, kCid, kDee, kEve, kFay}},
    };
    for (const Case& c : cases) {
        // The setting is stored under the prefix of the list in hand and before its report is
        // built.
        Set(std::string(kPrefixes[static_cast<int>(c.list)]) + "HideEmpty", c.hideEmpty ? 1 : 0);
        CReportEmployeesPeriodListBase report(c.list, qmt_app_api::ReportOutputPrint, Host());
        EXPECT_EQ(Ids(report.GetIncludedEmployees()), c.employees) << static_cast<int>(c.list) << c.hideEmpty;
    }
    // Hiding is still switched on for the employment periods from the last case, but it removes
    // nobody there. Bob's absence therefore comes from the restriction alone.
    Restrict(1, 0);
    CReportEmployeesPeriodListBase restricted(EmployeePeriodList::EmploymentPeriods, qmt_app_api::ReportOutputPrint,
                                              Host());
    EXPECT_EQ(Ids(restricted.GetIncludedEmployees()), (std::vector<int>{kAnn, kCid, kDee, kEve, kFay}));
    // The stricter value leaves nobody, and the result is an empty list rather than an error.
    Restrict(2, 0);
    CReportEmployeesPeriodListBase none(EmployeePeriodList::EmploymentPeriods, qmt_app_api::ReportOutputPrint, Host());
    EXPECT_TRUE(none.GetIncludedEmployees().empty());
}

// A date is written after a weekday caption numbered from 1000 for Monday: 1 January 2020 was a
// Wednesday, hence text 1002. An open end shows text 50300 instead of a date. The start day of a
// shift cycle is counted from one.
TEST_F(PeriodListReports, RowsShowWeekdaysOpenEndsAndOneBasedStartDay)
{
    struct Case
    {
        EmployeePeriodList list;
        // One value per column, so its length matches the number of cells in each expected row.
        std::vector<int> alignments;
        std::vector<std::vector<std::u16string>> annRows;
    };
    const Case cases[] = {
        {EmployeePeriodList::EmploymentPeriods, {2}, {{u"text 1002 2020-01-01 - text 50300"}}},
        {EmployeePeriodList::IndividualWorkingTimes,
         {2, 0},
         {{u"text 1000 2024-01-01 - text 1000 2025-03-31", u"Model 1"},
          {u"text 1001 2025-04-01 - text 50300", u"Model 2"}}},
        {EmployeePeriodList::ShiftCycleAssignments,
         {2, 0, 2},
         {{u"text 1004 2024-11-01 - text 1004 2025-02-28", u"Rota <A>", u"1"},
          {u"text 1005 2025-03-01 - text 1005 2026-02-28", u"Rota <A>", u"4"}}},
    };
    for (const Case& c : cases) {
        CReportEmployeesPeriodListBase report(c.list, qmt_app_api::ReportOutputHtml, Host());
        std::vector<int> alignments;
        for (const PeriodListColumn& column : report.m_columnList)
            alignments.push_back(column.alignment);
        EXPECT_EQ(alignments, c.alignments);
        // Rows are looked up by employee pointer, and they are ready once the constructor has run,
        // with no further call.
        EXPECT_EQ(report.m_rowsByEmployee.at(m_environment->Employee(kAnn)), c.annRows) << static_cast<int>(c.list);
    }
}

// In the table an open end is written as 0, not as the caption that the rows show. The exports
// share one set of settings, so the switch for database ids is set anew wherever the expected
// columns change.
TEST_F(PeriodListReports, TableExportWritesOpenDatesByList)
{
    // With the caption off, the column heads are the first line of the file.
    Set("ReportsExportCaption", 0);
    Set("ReportEmployeesShiftCycleAssignmentsHideEmpty", 1);
    EXPECT_EQ(Write<CReportEmployeesPeriodListExport>("cycles.txt", 1, EmployeePeriodList::ShiftCycleAssignments),
              "text 51000\ttext 51029\ttext 51011\ttext 51012\ttext 51013\ttext 51050\ttext 51051\ttext 54210\t"
              "text 51030\ttext 51031\n"
              "1\t12\tAdams\tAnn\tA-1\t2024-11-01\t2025-02-28\t1\tRota <A>\t1\n"
              "2\t12\tAdams\tAnn\tA-1\t2025-03-01\t2026-02-28\t4\tRota <A>\t1");
    // Without database ids the two leading id columns, text 51000 and text 51029, drop out, and so
    // does the id after the model's name.
    Set("ReportsExportExportDatabaseID", 0);
    Set("ReportEmployeesIndividualWorkingTimesHideEmpty", 1);
    EXPECT_EQ(Write<CReportEmployeesPeriodListExport>("times.txt", 1, EmployeePeriodList::IndividualWorkingTimes),
              "text 51011\ttext 51012\ttext 51013\ttext 51050\ttext 51051\ttext 51032\n"
              "Adams\tAnn\tA-1\t2024-01-01\t2025-03-31\tModel 1\n"
              "Adams\tAnn\tA-1\t2025-04-01\t0\tModel 2\n"
              "Clark\tCid\tC-3\t2025-02-01\t0\tModel 2");
    // With database ids the model's id follows its name.
    Set("ReportsExportExportDatabaseID", 1);
    EXPECT_EQ(Write<CReportEmployeesPeriodListExport>("times-ids.txt", 1, EmployeePeriodList::IndividualWorkingTimes),
              "text 51000\ttext 51029\ttext 51011\ttext 51012\ttext 51013\ttext 51050\ttext 51051\ttext 51032\t"
              "text 51033\n"
              "1\t12\tAdams\tAnn\tA-1\t2024-01-01\t2025-03-31\tModel 1\t1\n"
              "3\t12\tAdams\tAnn\tA-1\t2025-04-01\t0\tModel 2\t2\n"
              "4\t17\tClark\tCid\tC-3\t2025-02-01\t0\tModel 2\t2");
    // An open employment ends in 0 as well; a closed one on its last day.
    Set("ReportsExportExportDatabaseID", 0);
    EXPECT_EQ(Write<CReportEmployeesPeriodListExport>("employment.txt", 1, EmployeePeriodList::EmploymentPeriods),
              "text 51011\ttext 51012\ttext 51013\ttext 51050\ttext 51051\n"
              "Adams\tAnn\tA-1\t2020-01-01\t0\n"
              "Baker\tBob\t\t2025-03-01\t2025-08-31\n"
              "Clark\tCid\tC-3\t2024-07-01\t2026-06-30\n"
              "Dunn\t\t\t2020-01-01\t0\n"
              "Evans\tEve\tE-5\t2020-01-01\t0\n"
              "Ford\tFay\t\t2020-01-01\t0");
}

// Calendar events use an exclusive end, so a last day of 31 August 2025 is written as 20250901. A
// start before the window moves up to its first day: Ann's 1 January 2020 becomes 20220101.
TEST_F(PeriodListReports, CalendarCutsWholeDaysToTheWindow)
{
    Set("ReportEmployeesEmploymentPeriodsTitle", u"Employed");
    SetDate("ReportsExportCalendarMinDate", Day(2022, 1, 1));
    const std::string calendar =
        Write<CReportEmployeesPeriodListExport>("employment.ics", 8, EmployeePeriodList::EmploymentPeriods);
    // Ann's open period from 2020: the window's first day to its default
    // last day (31 December 2199, the end exclusive).
    const std::size_t ann = calendar.find("SUMMARY:Employed - Adams\\, Ann (A-1)\r\n");
    // Stops here if the summary is missing, because the position is used below to cut out the
    // event.
    ASSERT_NE(ann, std::string::npos) << calendar;
    // Searches backwards from Ann's summary to the start of her event and then forwards to its
    // end. Other employees have the same open period from 2020, so a search of the whole calendar
    // could find their dates instead of hers.
    const std::size_t begin = calendar.rfind("BEGIN:VEVENT", ann);
    const std::string event = calendar.substr(begin, calendar.find("END:VEVENT", ann) - begin);
    EXPECT_NE(event.find("DTSTART;VALUE=DATE:20220101\r\n"), std::string::npos) << event;
    EXPECT_NE(event.find("DTEND;VALUE=DATE:22000101\r\n"), std::string::npos) << event;
    // Bob's period lies inside the window and keeps its own dates, apart from the exclusive end.
    EXPECT_NE(calendar.find("DTSTART;VALUE=DATE:20250301\r\nDTEND;VALUE=DATE:20250901\r\n"), std::string::npos)
        << calendar;

    // In the format %3 gives the shift cycle's name and %2 the employee, so the result reads "Rota
    // <A> for Adams, Ann (A-1)", with the comma escaped as iCalendar requires.
    Set("ReportEmployeesShiftCycleAssignmentsCalendarExportSummaryFormat", u"%3 for %2");
    const std::string cycles =
        Write<CReportEmployeesPeriodListExport>("cycles.ics", 8, EmployeePeriodList::ShiftCycleAssignments);
    EXPECT_NE(cycles.find("SUMMARY:Rota <A> for Adams\\, Ann (A-1)\r\n"), std::string::npos) << cycles;

    // The working times name the model in the default summary.
    const std::string times =
        Write<CReportEmployeesPeriodListExport>("times.ics", 8, EmployeePeriodList::IndividualWorkingTimes);
    // No title is stored for this list, so the summaries begin with text 54501, where the
    // employment periods above had "Employed".
    for (const char* summary : {"SUMMARY:text 54501 - Adams\\, Ann (A-1) - Model 1\r\n",
                                "SUMMARY:text 54501 - Clark\\, Cid (C-3) - Model 2\r\n"})
        EXPECT_NE(times.find(summary), std::string::npos) << summary << times;
}

// Run as the host runs it, through its registration record: the calendar
// takes the stored summary format there too.
TEST_F(PeriodListReports, CalendarThroughTheHostTakesTheStoredSummary)
{
    // Registers a single report for the length of this test. Its destructor also runs when an
    // ASSERT returns early, so neither the registration nor the host's pointers into this fixture
    // reach a later test.
    struct Registered
    {
        Registered()
        {
            // Assigning replaces the whole list, which is why exactly one report is expected after
            // Init.
            GetPluginRegistrars() = {&RegisterReport<CReportEmployeesShiftCycleAssignmentsEntry>};
        }
        ~Registered()
        {
            GetPluginRegistrars().clear();
            fake_host::Reset();
        }
    } registered;
    // The host must be reset before it gets the fixture's settings and data, and both must be in
    // place before Init. The app is declared after the guard, so it is destroyed before the
    // guard's clean-up runs.
    fake_host::Reset();
    fake_host::Host().settings = &m_environment->settings;
    fake_host::Host().data = &m_environment->data;
    CReportsApp app;
    ASSERT_EQ(app.Init(&m_resources, 0, nullptr, fake_host::Resolver()), 1);
    // Guards the access to the first report below.
    ASSERT_EQ(fake_host::Host().reports.size(), 1u);
    const std::filesystem::path path = m_folder / "cycles.ics";
    // Export takes no arguments, so path, format and summary go in through the settings. They are
    // written after Init and still have to take effect.
    Set("ReportsExportPath", path.u16string());
    Set("ReportsExportFormat", 8);
    Set("ReportEmployeesShiftCycleAssignmentsCalendarExportSummaryFormat", u"%3 for %2");
    EXPECT_EQ(fake_host::Host().reports[0]->Export(), 0);
    const std::string cycles = CScratchFolder::Read(path);
    EXPECT_NE(cycles.find("SUMMARY:Rota <A> for Adams\\, Ann (A-1)\r\n"), std::string::npos) << cycles;
}

// A stored width replaces the list's default column by column from the left: "3" turns 5, 8, 2
// into 3, 8, 2. Values beyond the last column are dropped, so "1,1,1,9" gives three widths. The
// employment periods stay empty whatever is stored.
TEST_F(PeriodListReports, PrintWidthsByListAndSetting)
{
    struct Case
    {
        EmployeePeriodList list;
        std::u16string setting;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {EmployeePeriodList::EmploymentPeriods, u"", {}}, // the period-list base's one column
        {EmployeePeriodList::EmploymentPeriods, u"3", {}},
        {EmployeePeriodList::IndividualWorkingTimes, u"", {7, 13}},
        {EmployeePeriodList::IndividualWorkingTimes, u"3", {3, 13}},
        {EmployeePeriodList::ShiftCycleAssignments, u"", {5, 8, 2}},
        {EmployeePeriodList::ShiftCycleAssignments, u"3", {3, 8, 2}},
        {EmployeePeriodList::ShiftCycleAssignments, u"1,1,1,9", {1, 1, 1}},
    };
    for (const Case& c : cases) {
        Set(std::string(kPrefixes[static_cast<int>(c.list)]) + "PrintDataTableRelativeColumnWidth", c.setting);
        CReportEmployeesPeriodListPrint print(c.list, Host(), &m_resources, nullptr, PrintSession{});
        EXPECT_EQ(print.m_relativeColumnWidths, c.widths) << static_cast<int>(c.list);
    }
}

// Hiding the empty lists leaves two employees, so with individual pages Cid's row must stand on
// the page straight after Ann's.
TEST_F(PeriodListReports, PrintedRowsWithAPageEachWhenAsked)
{
    // Ann's and Cid's working times; Cid's starts on a Saturday and is open.
    Set("ReportEmployeesIndividualWorkingTimesHideEmpty", 1);
    const std::u16string ann = u"text 1000 2024-01-01 - text 1000 2025-03-31";
    const std::u16string cid = u"text 1005 2025-02-01 - text 50300";
    for (const bool individualPages : {false, true}) {
        Set("ReportEmployeesIndividualWorkingTimesIndividualPages", individualPages ? 1 : 0);
        // Device and document are made anew in each pass, so pages of the first cannot be counted
        // in the second.
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CReportEmployeesPeriodListPrint print(EmployeePeriodList::IndividualWorkingTimes, Host(), &m_resources,
                                              nullptr, PrintSession{});
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
        document.BeginDC(&dc, nullptr);
        // Stays at -1 if the row is not found, which then fails the comparison below.
        int annPage = -1;
        int cidPage = -1;
        for (int page = 0; page < document.GetPageCount(); ++page) {
            const std::vector<std::u16string> texts = report_test::PageTexts(document, page);
            // Compares whole drawn texts, so a row that was split or shortened would not be found.
            if (std::find(texts.begin(), texts.end(), ann) != texts.end())
                annPage = page;
            if (std::find(texts.begin(), texts.end(), cid) != texts.end())
                cidPage = page;
        }
        EXPECT_EQ(annPage, 0) << individualPages;
        EXPECT_EQ(cidPage, individualPages ? 1 : 0);
    }
}

// The same style text is stored for each list, and each page must contain it. The search for
// "Adams" makes sure that the page also has its content and not just the style.
TEST_F(PeriodListReports, HtmlTakesTheListsStyleText)
{
    for (const char* prefix : kPrefixes)
        Set(std::string(prefix) + "HtmlCSS", u"td.listed { color: teal }");
    const EmployeePeriodList lists[] = {EmployeePeriodList::EmploymentPeriods,
                                        EmployeePeriodList::IndividualWorkingTimes,
                                        EmployeePeriodList::ShiftCycleAssignments};
    for (const EmployeePeriodList list : lists) {
        const std::string page = Write<CReportEmployeesPeriodListHtml>("list.html", 1, list);
        EXPECT_NE(page.find("td.listed { color: teal }"), std::string::npos) << static_cast<int>(list);
        EXPECT_NE(page.find("Adams"), std::string::npos);
    }
}
