// The holidays report on a small schedule: the year's holidays and their
// texts, the table export, the calendar (whole days, first and second
// halves), the HTML page and the printed pages.

#include "OrganizationHolidays.h"
#include "../../tests/ScratchFolder.h"

#include <FakeHost.h>
#include <PlanTestKit.h>
#include <RecordingDC.h>
#include <Report.h>
#include <ResourceLibrary.h>
#include <UserFormats.h>
#include <gtest/gtest.h>

using namespace qmt_reports;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;
using plan_test::Day;

namespace {

// Holidays around 2024: either year end, one with markup in its name, and
// the two halves of a day.
CFixtureSchedule HolidaySchedule()
{
    // The last argument marks the part of the day: 1 the first half, 2 the second, none the whole
    // day. The long year takes the ids 100 to 219, clear of 1 to 6, and runs from "Day 0" on 1
    // January to "Day 119" on 30 April 2030.
    CFixtureSchedule schedule;
    schedule.Group(1, "All")
        .Holiday(1, Day(2023, 12, 31), "Old Year")
        .Holiday(2, Day(2024, 1, 1), "New Year")
        .Holiday(3, Day(2024, 5, 1), "Labour <&> Day")
        .Holiday(4, Day(2024, 12, 24), "Christmas Eve", 1)
        .Holiday(5, Day(2024, 12, 31), "New Year's Eve", 2)
        .Holiday(6, Day(2025, 1, 1), "New Year");
    // A year whose list runs over several printed pages.
    for (int day = 0; day < 120; ++day)
        schedule.Holiday(100 + day, Day(2030, 1, 1) + static_cast<std::uint32_t>(day), "Day " + std::to_string(day));
    return schedule;
}

// Each test changes settings with Set and then creates a report on Host(), whose constructor reads
// them; a setting made after that, such as the year, would come too late. The fake resources
// answer an id with "text" and its number, so expected values name the resource used.
class HolidaysReport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The current resources and the display sources are global pointers to members of this
        // fixture, so TearDown has to clear them before the members are destroyed.
        qmt_platform::SetCurrentResources(&m_resources);
        // A fixed format keeps the expected dates, such as 2024-01-01, independent of the user's
        // locale.
        Set("DateFormatAlways", u"Y-m-d");
        Set("ReportOrganizationHolidaysYear", 2024);
        qmt_toolkit::SetDisplaySources({&m_environment.settings, nullptr});
    }
    void TearDown() override
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_platform::SetCurrentResources(nullptr);
    }
    void Set(const char* key, const std::u16string& value) { m_environment.settings.SetString(key, value.c_str()); }
    void Set(const char* key, int value) { m_environment.settings.SetInt(key, value); }
    ReportHost Host()
    {
        // The host only points at members of the fixture, so a report made from it must not
        // outlive the test.
        ReportHost host;
        host.settings = &m_environment.settings;
        host.data = &m_environment.data;
        host.reportTexts = &m_texts;
        return host;
    }
    // The export of the format into a file of the folder; its bytes.
    std::string Export(int format, const char* name)
    {
        const std::filesystem::path path = m_folder / name;
        // The path and format have to be set before the report is created on the next lines.
        Set("ReportsExportPath", path.u16string());
        Set("ReportsExportFormat", format);
        CReportOrganizationHolidaysExport report(Host(), &m_resources, nullptr);
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value.
        EXPECT_EQ(report.Run(), 0);
        return CScratchFolder::Read(path);
    }
    std::string Html()
    {
        const std::filesystem::path path = m_folder / "holidays.html";
        Set("ReportsHtmlPath", path.u16string());
        CReportOrganizationHolidaysHtml report(Host(), &m_resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        return CScratchFolder::Read(path);
    }
    CPlanTestEnvironment m_environment{HolidaySchedule()};
    fake_host::CResources m_resources;
    // Maps the report's own text numbers to resource ids. 50960, 50961 and 50962 appear in the
    // expected rows as whole day, first half and second half.
    qmt_app_api::CResourceIdTable m_texts{{0, 50300}, {1, 50960}, {2, 50961}, {3, 50962}};
    CScratchFolder m_folder;
};

} // namespace

TEST_F(HolidaysReport, ListsTheYearFromFirstToLastDay)
{
    struct Case
    {
        int year;
        std::vector<std::int32_t> ids;
    };
    // 2024 has to include both its first and its last day (ids 2 and 5) but not the neighbours one
    // day outside (ids 1 and 6). The years 0 and 10000 give an empty list, yet GetYear still
    // returns them as set.
    const Case cases[] = {{2023, {1}}, {2024, {2, 3, 4, 5}}, {2025, {6}}, {2026, {}}, {0, {}}, {10000, {}}};
    for (const Case& c : cases) {
        Set("ReportOrganizationHolidaysYear", c.year);
        CReportOrganizationHolidaysBase report(qmt_app_api::ReportOutputExport, Host());
        std::vector<std::int32_t> ids;
        for (qmt_data::IHoliday* holiday : report.GetHolidays())
            ids.push_back(holiday->GetID());
        // Compares whole vectors, so the order by date is checked as well as the selection.
        EXPECT_EQ(ids, c.ids) << c.year;
        EXPECT_EQ(report.GetYear(), c.year);
        EXPECT_TRUE(report.m_table.rows.empty()); // the export builds no display rows
    }
}

TEST_F(HolidaysReport, RowsShowWeekdayDateNameAndPartOfDay)
{
    CReportOrganizationHolidaysBase report(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(report.GetTitle(), u"text 52010");
    EXPECT_EQ(report.m_table.titles, (std::vector<std::u16string>{u"text 51001", u"text 52020", u"text 51060"}));
    // The weekday comes from the ids 1000 for Monday onward: 24 and 31 December 2024 are Tuesdays,
    // hence 1001. The markup in the name stays as it is, because escaping belongs to the HTML
    // output.
    const std::vector<std::vector<std::u16string>> expected{
        {u"text 1000 2024-01-01", u"New Year", u"text 50960"},        // a Monday
        {u"text 1002 2024-05-01", u"Labour <&> Day", u"text 50960"},  // a Wednesday
        {u"text 1001 2024-12-24", u"Christmas Eve", u"text 50961"},
        {u"text 1001 2024-12-31", u"New Year's Eve", u"text 50962"},
    };
    EXPECT_EQ(report.m_table.rows, expected);
    EXPECT_EQ(report.m_table.alignments, (std::vector<int>{2, 0, 0}));
}

TEST_F(HolidaysReport, TableExportWithIdsHeaderAndExtraText)
{
    Set("ReportOrganizationHolidaysShowExtraText", 1);
    Set("ReportOrganizationHolidaysExtraText", u"Posted by HR");
    // The date cell holds the date alone, without the weekday of the display rows. With four
    // columns the blank row is three tabs, and the extra text is followed by three more.
    EXPECT_EQ(Export(1, "holidays.txt"),
              "text 51000\ttext 51001\ttext 52020\ttext 51060\n"
              "2\t2024-01-01\tNew Year\ttext 50960\n"
              "3\t2024-05-01\tLabour <&> Day\ttext 50960\n"
              "4\t2024-12-24\tChristmas Eve\ttext 50961\n"
              "5\t2024-12-31\tNew Year's Eve\ttext 50962\n"
              "\t\t\t\n" // the text formats give every row the widest row's cells
              "Posted by HR\t\t\t");
    // A year without holidays: the header and the extra text; without ids
    // and header row nothing of the ids is written.
    Set("ReportOrganizationHolidaysYear", 2026);
    // Dropping the id column narrows the table from four cells to three, so the blank row below
    // has two tabs.
    Set("ReportsExportExportDatabaseID", 0);
    EXPECT_EQ(Export(1, "empty.txt"), "text 51001\ttext 52020\ttext 51060\n\t\t\nPosted by HR\t\t");
}

TEST_F(HolidaysReport, CalendarEventsForWholeAndHalfDays)
{
    Set("ReportOrganizationHolidaysTitle", u"Holidays");
    const std::string calendar = Export(8, "holidays.ics");
    struct Case
    {
        const char* summary;
        const char* start;
        const char* end; // null: no end written
    };
    // A whole day is written as a date without a time and without an end. The first half runs from
    // midnight to 12:00, the second from 12:00 to the next midnight, which for 31 December falls
    // on 1 January 2025.
    const Case cases[] = {
        {"SUMMARY:Holidays - New Year\r\n", "DTSTART;VALUE=DATE:20240101\r\n", nullptr},
        {"SUMMARY:Holidays - Labour <&> Day\r\n", "DTSTART;VALUE=DATE:20240501\r\n", nullptr},
        {"SUMMARY:Holidays - Christmas Eve\r\n", "DTSTART:20241224T000000\r\n", "DTEND:20241224T120000\r\n"},
        {"SUMMARY:Holidays - New Year's Eve\r\n", "DTSTART:20241231T120000\r\n", "DTEND:20250101T000000\r\n"},
    };
    // Moves past each event found, so the events have to come in the order of the cases.
    std::size_t from = 0;
    for (const Case& c : cases) {
        const std::size_t begin = calendar.find("BEGIN:VEVENT", from);
        // Has to stop the test here, because substr throws when it is given npos as its start.
        ASSERT_NE(begin, std::string::npos) << c.summary;
        const std::size_t finish = calendar.find("END:VEVENT", begin);
        // Cutting out a single event keeps a match in a neighbouring one from satisfying the
        // checks below.
        const std::string event = calendar.substr(begin, finish - begin);
        EXPECT_NE(event.find(c.summary), std::string::npos) << event;
        EXPECT_NE(event.find(c.start), std::string::npos) << event;
        if (c.end)
            EXPECT_NE(event.find(c.end), std::string::npos) << event;
        else
            EXPECT_EQ(event.find("DTEND"), std::string::npos) << event;
        EXPECT_EQ(event.find("RRULE"), std::string::npos);
        EXPECT_EQ(event.find("DESCRIPTION"), std::string::npos);
        from = finish;
    }
    // No fifth event may follow: the holidays of 2023 and 2025 next to the year's ends stay out.
    EXPECT_EQ(calendar.find("BEGIN:VEVENT", from), std::string::npos);
}

TEST_F(HolidaysReport, CalendarSummaryFormats)
{
    struct Case
    {
        const char16_t* title; // null: the title emptied
        const char16_t* format;
        const char* summary;
    };
    // %1 is the title and %2 the holiday's name. With an empty title "%1 - %2" leaves " - New
    // Year", so the separator remains; the second case shows that the order can be turned round.
    const Case cases[] = {
        {nullptr, nullptr, "SUMMARY: - New Year\r\n"},
        {u"Days off", u"%2 (%1)", "SUMMARY:New Year (Days off)\r\n"},
        {u"Days off", u"%s %08x %3", "SUMMARY:Days off - New Year\r\n"}, // does not fit: the default
    };
    // 2025 holds a single holiday, so the calendar has just one summary to find.
    Set("ReportOrganizationHolidaysYear", 2025);
    for (const Case& c : cases) {
        if (c.title)
            Set("ReportOrganizationHolidaysTitle", c.title);
        // Written in every round, so the emptied title of the first case does not carry over to
        // the next ones.
        Set("ReportOrganizationHolidaysEmptyTitle", c.title ? 0 : 1);
        Set("ReportOrganizationHolidaysCalendarExportSummaryFormat", c.format ? c.format : u"%1 - %2");
        const std::string calendar = Export(8, "summary.ics");
        EXPECT_NE(calendar.find(c.summary), std::string::npos) << calendar;
    }
}

TEST_F(HolidaysReport, HtmlPageEscapesAndShowsNoDataForAnEmptyYear)
{
    // The title has markup characters too, so escaping is checked in the heading as well as in a
    // cell.
    Set("ReportOrganizationHolidaysTitle", u"Holidays <2024>");
    std::string page = Html();
    EXPECT_NE(page.find("<h1>\nHolidays &lt;2024&gt;\n</h1>"), std::string::npos) << page;
    EXPECT_NE(page.find("text 52030:"), std::string::npos);
    EXPECT_NE(page.find(">2024<"), std::string::npos);
    EXPECT_NE(page.find("Labour &lt;&amp;&gt; Day"), std::string::npos);
    EXPECT_EQ(page.find("Labour <&>"), std::string::npos);
    EXPECT_EQ(page.find("text 50900"), std::string::npos);

    Set("ReportOrganizationHolidaysYear", 2026);
    page = Html();
    EXPECT_NE(page.find("text 50900"), std::string::npos) << page;
    EXPECT_NE(page.find(">2026<"), std::string::npos);
    // In an empty year the message takes the place of the data table, while the year itself is
    // still shown.
    EXPECT_EQ(page.find("<table class=\"data\""), std::string::npos);
}

namespace {

// The resources with a continued caption that shows what it continues.
class CContinuedCaptionResources : public fake_host::CResources
{
public:
    const char16_t* GetString(int id) override
    {
        // Only the continued caption differs. The plain fake text has no %1, so the year it
        // continues could not be seen in it.
        return id == 50800 ? u"%1 (continued)" : fake_host::CResources::GetString(id);
    }
};

// The texts each printed page draws, in drawing order (a text line drawn
// as text is kept once).
std::vector<std::vector<std::u16string>> DrawnTexts(qmt_print_lib::CReport& document)
{
    std::vector<std::vector<std::u16string>> pages;
    for (int page = 0; page < document.GetPageCount(); ++page) {
        // A new recorder for each page keeps the texts of different pages apart.
        qmt_draw::CRecordingDC target;
        target.SetMapMode(qmt_draw::MM_LOMETRIC);
        document.DrawPage(page, &target, nullptr);
        pages.emplace_back();
        // Only a text equal to the one just before it is dropped. The same part of the day in two
        // successive rows is kept, since a date and a name are drawn between them.
        for (const auto& call : target.Calls())
            if (call.kind == qmt_draw::RecordedCall::Kind::DrawText ||
                call.kind == qmt_draw::RecordedCall::Kind::TextLine)
                if (pages.back().empty() || pages.back().back() != call.text)
                    pages.back().push_back(call.text);
    }
    return pages;
}

bool Holds(const std::vector<std::u16string>& texts, const std::u16string& text)
{
    // Compares whole texts, so "2030 (continued)" does not count as "2030".
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

} // namespace

// The printed pages read back: the year under its caption (the continued
// form from the second page on), the column titles, a holiday's date, name
// and part of the day on one row, and the message for a year without any.
TEST_F(HolidaysReport, PrintedPagesShowTheYearAndTheRows)
{
    struct Case
    {
        int year;
        std::vector<std::vector<std::u16string>> rows; // on the first page, in order
        const char16_t* lastName;                     // on the last page (null: no rows)
    };
    // 2024 covers whole and half days, 2030 a list long enough for page breaks, 2026 the empty
    // year.
    const Case cases[] = {
        {2024,
         {{u"text 1000 2024-01-01", u"New Year", u"text 50960"},
          {u"text 1001 2024-12-24", u"Christmas Eve", u"text 50961"},
          {u"text 1001 2024-12-31", u"New Year's Eve", u"text 50962"}},
         u"New Year's Eve"},
        {2030, {{u"text 1001 2030-01-01", u"Day 0", u"text 50960"}}, u"Day 119"},
        {2026, {}, nullptr},
    };
    ReportResourceIds ids;
    ids.printStrings = {{5, 50800}}; // the continued caption
    for (const Case& c : cases) {
        Set("ReportOrganizationHolidaysYear", c.year);
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CContinuedCaptionResources resources;
        // The local resources are current only while printing. The fixture's are put back before
        // the local object ends with this round; if the ASSERT leaves early, TearDown clears the
        // pointer.
        qmt_platform::SetCurrentResources(&resources);
        CReportOrganizationHolidaysPrint print(Host(), &resources, &ids, PrintSession{});
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0) << c.year;
        qmt_platform::SetCurrentResources(&m_resources);
        const auto pages = DrawnTexts(document);
        ASSERT_FALSE(pages.empty()) << c.year;
        const std::string digits = std::to_string(c.year);
        // Digits are plain ASCII, so widening them one by one gives the same text in UTF-16.
        const std::u16string year(digits.begin(), digits.end());
        EXPECT_TRUE(Holds(pages.front(), u"text 52030:")) << c.year;
        EXPECT_TRUE(Holds(pages.front(), year)) << c.year;
        if (c.lastName == nullptr) {
            EXPECT_TRUE(Holds(pages.front(), u"text 50900")) << c.year;
            EXPECT_FALSE(Holds(pages.front(), u"text 51001")) << c.year;
            // Skips the row checks, which would otherwise build a string from the null lastName.
            continue;
        }
        EXPECT_FALSE(Holds(pages.front(), u"text 50900")) << c.year;
        for (const char16_t* title : {u"text 51001", u"text 52020", u"text 51060"})
            EXPECT_TRUE(Holds(pages.front(), title)) << c.year;
        for (const auto& row : c.rows) {
            // The weekday and date text is different for every row, so it finds the start of the
            // row.
            const auto date = std::find(pages.front().begin(), pages.front().end(), row[0]);
            ASSERT_TRUE(date != pages.front().end()) << c.year;
            // Makes sure that three texts are left before date + 3 is formed, which could
            // otherwise lie beyond the end.
            ASSERT_GE(pages.front().end() - date, 3) << c.year;
            // Name and part of the day have to follow the date directly, with no text of another
            // row in between.
            EXPECT_EQ(std::vector<std::u16string>(date, date + 3), row) << c.year;
        }
        // Finding the last holiday on the last page shows that the list was printed to its end
        // across the page breaks.
        EXPECT_TRUE(Holds(pages.back(), c.lastName)) << c.year;
        // Starts at the second page, as the first shows the year without the suffix; a document of
        // one page skips the loop.
        for (std::size_t page = 1; page < pages.size(); ++page) {
            EXPECT_TRUE(Holds(pages[page], u"text 52030:")) << c.year << " page " << page;
            EXPECT_TRUE(Holds(pages[page], year + u" (continued)")) << c.year << " page " << page;
        }
    }
}
