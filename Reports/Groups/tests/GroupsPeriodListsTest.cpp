// The leave bans and special periods reports on the small schedule: which
// periods a range takes, child groups, order, captions, print widths, and
// what the table, HTML and calendar outputs write.

#include "GroupsLeaveBans.h"
#include "GroupsExtraPeriods.h"
#include "GroupsTestKit.h"
#include "../../tests/ReportTestKit.h"

#include <Report.h>
#include <Unicode.h>
#include <Table.h>
#include <qmt_data_groups.h>

#include <memory>

using namespace qmt_reports;
using namespace group_test;

namespace {

class GroupPeriodLists : public CGroupReportTest
{
protected:
    void SetUp() override
    {
        CGroupReportTest::SetUp();
        Range("ReportGroupsLeaveBans", Day(2024, 1, 1), Day(2024, 12, 31));
        Range("ReportGroupsSpecialPeriods", Day(2024, 1, 1), Day(2024, 12, 31));
    }
    template <class Report> std::vector<std::int32_t> Ids()
    {
        Report report(qmt_app_api::ReportOutputPrint, Host());
        std::vector<std::int32_t> ids;
        for (const GroupPeriod& period : report.GetPeriods())
            ids.push_back(period.id);
        return ids;
    }
    qmt_data::ILeaveBan* Ban(int group, int id)
    {
        qmt_data::ILeaveBans* bans = m_environment.Group(group)->GetLeaveBans();
        for (std::uint32_t i = 0; i < bans->GetCount(); ++i)
            if (bans->GetAt(i)->GetID() == id)
                return bans->GetAt(i);
        return nullptr;
    }
};

} // namespace

TEST_F(GroupPeriodLists, RangeChildGroupsAndOrder)
{
    struct Case
    {
        const char16_t* groups;
        bool childGroups;
        bool sorted;
        std::vector<std::int32_t> bans;
        std::vector<std::int32_t> periods;
    };
    const Case cases[] = {
        // Only each group's own periods: nothing of North for its ward.
        {u"4", false, true, {11, 15}, {21}},
        // Ban 13 ends the day before the range; 15 on its first day. The
        // open-ended ban 12 is in.
        {u"2,3", false, true, {12, 10}, {20, 22}},
        {u"2", true, true, {11, 15, 10}, {21, 20}},
        // A subgroup selected beside its parent is listed once.
        {u"2,4", true, true, {11, 15, 10}, {21, 20}},
        // Unsorted: the groups in tree order, each in the collection's order.
        {u"3,2", true, false, {10, 11, 15, 12}, {20, 21, 22}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.groups, c.groups + std::char_traits<char16_t>::length(c.groups)));
        Select(c.groups);
        Settings().SetBool("ReportGroupsLeaveBansChildGroups", c.childGroups);
        Settings().SetBool("ReportGroupsSpecialPeriodsChildGroups", c.childGroups);
        // One switch orders both reports.
        Settings().SetBool("ReportGroupsLeaveBansSortChronologically", c.sorted);
        EXPECT_EQ(Ids<CReportGroupsLeaveBansBase>(), c.bans);
        EXPECT_EQ(Ids<CReportGroupsSpecialPeriodsBase>(), c.periods);
    }
}

// Bans starting on the same day: the earlier end first, whatever the groups'
// order (North's ban would come first unsorted).
TEST_F(GroupPeriodLists, EqualStartsAreOrderedByTheirEnds)
{
    Select(u"2,3");
    Ban(2, 10)->SetStart(Day(2024, 2, 1));
    Ban(3, 12)->SetEnd(Day(2024, 2, 5));
    EXPECT_EQ(Ids<CReportGroupsLeaveBansBase>(), (std::vector<std::int32_t>{12, 10}));
    Settings().SetBool("ReportGroupsLeaveBansSortChronologically", false);
    EXPECT_EQ(Ids<CReportGroupsLeaveBansBase>(), (std::vector<std::int32_t>{10, 12}));
}

TEST_F(GroupPeriodLists, CaptionsAndPrintRows)
{
    Select(u"4");
    {
        CReportGroupsLeaveBansBase report(qmt_app_api::ReportOutputPrint, Host());
        ASSERT_EQ(report.GetCaptionEntries().size(), 2u);
        EXPECT_EQ(report.GetCaptionEntries()[0].first, u"text 51200:");
        EXPECT_EQ(report.GetCaptionEntries()[0].second, u"Ward <4>");
        EXPECT_EQ(report.GetCaptionEntries()[1].first, u"text 51250:");
    }
    Select(u"2,3");
    Settings().SetBool("ReportGroupsLeaveBansChildGroups", true);
    CReportGroupsLeaveBansBase report(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(report.GetCaptionEntries()[0].first, u"text 51201:");
    // The selected groups only, inside the child-groups text.
    EXPECT_NE(report.GetGroupsCaption().find(u"South"), std::u16string::npos);
    EXPECT_EQ(report.GetGroupsCaption().find(u"Ward"), std::u16string::npos);
    {
        // The child-groups text surrounds them (with a text that takes them).
        struct : fake_host::CResources
        {
            const char16_t* GetString(int id) override
            {
                return id == 51205 ? u"%s and below" : CResources::GetString(id);
            }
        } resources;
        qmt_platform::SetCurrentResources(&resources);
        CReportGroupsLeaveBansBase below(qmt_app_api::ReportOutputPrint, Host());
        Settings().SetBool("ReportGroupsLeaveBansChildGroups", false);
        CReportGroupsLeaveBansBase without(qmt_app_api::ReportOutputPrint, Host());
        qmt_platform::SetCurrentResources(&m_resources);
        EXPECT_EQ(below.GetGroupsCaption(), u"North, South and below");
        EXPECT_EQ(without.GetGroupsCaption(), u"North, South");
        Settings().SetBool("ReportGroupsLeaveBansChildGroups", true);
    }

    // Group, start, end, filter, description; the open end shows the
    // missing-date text, never an invalid date.
    ASSERT_EQ(report.m_table.titles.size(), 5u);
    EXPECT_EQ(report.m_table.alignments, (std::vector<int>{0, 2, 2, 0, 0}));
    ASSERT_EQ(report.m_table.rows.size(), 4u);
    const auto& open = report.m_table.rows[2]; // by first day: 11, 15, 12, 10
    EXPECT_EQ(open[0], u"South");
    EXPECT_EQ(open[2], report.LoadReportText(0));
    EXPECT_EQ(open[3], u"text 53550");
    EXPECT_EQ(open[4], u"Open & ended");
}

TEST_F(GroupPeriodLists, FilterColumnTextAndPrintWidths)
{
    Select(u"2");
    Ban(2, 10)->SetFilter(3);
    {
        CReportGroupsLeaveBansBase report(qmt_app_api::ReportOutputPrint, Host());
        EXPECT_EQ(report.m_table.rows.front()[3], u"text 53551");
    }
    Ban(2, 10)->SetFilter(1);
    {
        CReportGroupsLeaveBansBase report(qmt_app_api::ReportOutputPrint, Host());
        EXPECT_EQ(report.m_table.rows.front()[3], u"text 53551") << "every filter but 0";
    }
    struct Case
    {
        bool option;
        const char16_t* overrides;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {true, u"", {4, 2, 2, 2, 5}},
        {false, u"", {4, 2, 2, 5}},
        {false, u"6", {6, 2, 2, 5}},
        {true, u"1,2,3,4,5,6", {1, 2, 3, 4, 5}},
        // Widths of 0 or below and pieces that are no numbers keep theirs.
        {true, u"0,-3,x,7", {4, 2, 2, 7, 5}},
    };
    for (const Case& c : cases) {
        Settings().SetBool("ReportGroupsLeaveBansFilter", c.option);
        CReportGroupsLeaveBansBase report(qmt_app_api::ReportOutputPrint, Host());
        EXPECT_EQ(GroupPeriodPrintWidths(report, c.overrides), c.widths) << c.option;
        EXPECT_EQ(report.m_table.titles.size(), c.widths.size());
    }
    Settings().SetBool("ReportGroupsSpecialPeriodsColors", true);
    CReportGroupsSpecialPeriodsBase periods(qmt_app_api::ReportOutputPrint, Host());
    EXPECT_EQ(GroupPeriodPrintWidths(periods, u""), (std::vector<int>{4, 2, 2, 1, 5}));
    EXPECT_EQ(periods.m_table.alignments, (std::vector<int>{0, 2, 2, 1, 0}));
    EXPECT_EQ(periods.m_table.rows.front()[3], periods.GetColorBar());
}

TEST_F(GroupPeriodLists, TableExportWritesIdsDatesAndColours)
{
    Select(u"3,4");
    Settings().SetBool("ReportsExportCaption", false);
    const std::string bans = Write<CReportGroupsLeaveBansExport>("bans.txt");
    EXPECT_EQ(bans.substr(0, bans.find('\n')),
              "text 51000\ttext 51027\ttext 51026\ttext 51050\ttext 51051\ttext 53530\ttext 53531")
        << bans;
    // The open end is an empty cell.
    EXPECT_NE(bans.find("\n12\t3\tSouth\t"), std::string::npos) << bans;
    EXPECT_NE(bans.find("\t\ttext 53550\tOpen & ended"), std::string::npos) << bans;

    Settings().SetBool("ReportsExportExportDatabaseID", false);
    Settings().SetBool("ReportGroupsSpecialPeriodsColors", true);
    const std::string periods = Write<CReportGroupsSpecialPeriodsExport>("periods.txt");
    EXPECT_EQ(periods.substr(0, periods.find('\n')),
              "text 51026\ttext 51050\ttext 51051\ttext 51065\ttext 53420");
    // Red is the lowest byte of a COLORREF, blue the third.
    EXPECT_NE(periods.find("\t#FF0000\tAudit"), std::string::npos) << periods;
    EXPECT_NE(periods.find("\t#00FF00\tSummer"), std::string::npos) << periods;

    // Without the filter column: neither its title nor its cells.
    Settings().SetBool("ReportGroupsLeaveBansFilter", false);
    const std::string plain = Write<CReportGroupsLeaveBansExport>("bans.txt");
    EXPECT_EQ(plain.substr(0, plain.find('\n')), "text 51026\ttext 51050\ttext 51051\ttext 53531");
    EXPECT_EQ(plain.find("text 5355"), std::string::npos) << plain;
    EXPECT_NE(plain.find("\tOpen & ended"), std::string::npos) << plain;
}

// The table export's caption names one group or several.
TEST_F(GroupPeriodLists, ExportCaptionNamesOneGroupOrSeveral)
{
    ReportResourceIds ids;
    ids.captions = {{2, 51200}, {3, 51201}};
    const std::filesystem::path path = m_folder / "bans.txt";
    Settings().SetString("ReportsExportPath", path.u16string().c_str());
    Settings().SetInt("ReportsExportFormat", 1);
    Settings().SetBool("ReportsExportCaption", true);
    const std::pair<const char16_t*, const char*> cases[] = {{u"4", "text 51200:"}, {u"3,4", "text 51201:"}};
    for (const auto& [groups, label] : cases) {
        Select(groups);
        CReportGroupsLeaveBansExport report(Host(), &m_resources, &ids);
        ASSERT_EQ(report.Run(), 0);
        const std::string text = CScratchFolder::Read(path);
        EXPECT_EQ(text.substr(0, text.find('\t')), label) << text;
    }
}

TEST_F(GroupPeriodLists, CalendarEventsAreClippedToTheWindow)
{
    Select(u"2,3,4");
    Settings().SetString("ReportGroupsLeaveBansTitle", u"");
    Settings().SetBool("ReportGroupsLeaveBansEmptyTitle", true);
    Settings().SetDate("ReportsExportCalendarMinDate", static_cast<int>(Day(2024, 1, 3)));
    Settings().SetDate("ReportsExportCalendarMaxDate", static_cast<int>(Day(2024, 6, 30)));
    const std::string calendar = Write<CReportGroupsLeaveBansExport>("bans.ics", 8);
    // Ban 15 lies wholly before the window; 11 starts at its edge; the open
    // end stops at its last day (DTEND the day after).
    EXPECT_EQ(calendar.find("On the start"), std::string::npos);
    EXPECT_NE(calendar.find("DTSTART;VALUE=DATE:20240103"), std::string::npos) << calendar;
    EXPECT_NE(calendar.find("DTEND;VALUE=DATE:20240701"), std::string::npos) << calendar;
    // No title: the summary is the description after the separator; texts
    // are escaped for the calendar.
    EXPECT_NE(calendar.find("SUMMARY: - Spring"), std::string::npos) << calendar;
    EXPECT_NE(calendar.find("Open & ended"), std::string::npos);
    std::size_t events = 0;
    for (std::size_t at = calendar.find("BEGIN:VEVENT"); at != std::string::npos;
         at = calendar.find("BEGIN:VEVENT", at + 1))
        ++events;
    EXPECT_EQ(events, 3u);
}

TEST_F(GroupPeriodLists, HtmlEscapesTextsAndColoursTheBars)
{
    Select(u"2,4");
    Settings().SetBool("ReportGroupsSpecialPeriodsColors", true);
    const std::string page = Write<CReportGroupsSpecialPeriodsHtml>("periods.html");
    EXPECT_NE(page.find("Ward &lt;4&gt;"), std::string::npos) << page;
    EXPECT_NE(page.find("color: #FF0000"), std::string::npos) << page;
    EXPECT_NE(page.find("color: #0000FF"), std::string::npos) << page;
    // The colour is the bar's, not the name's.
    CReportGroupsSpecialPeriodsBase periods(qmt_app_api::ReportOutputHtml, Host());
    const std::string bar = qmt_unicode_lib::WideToUtf8(periods.GetColorBar(), false);
    const std::size_t blue = page.find("color: #0000FF");
    const std::size_t cellEnd = page.find("</td>", blue);
    EXPECT_NE(page.substr(blue, cellEnd - blue).find(bar), std::string::npos) << page;

    Select(u"3");
    Range("ReportGroupsLeaveBans", Day(2023, 1, 1), Day(2023, 12, 31));
    const std::string empty = Write<CReportGroupsLeaveBansHtml>("bans.html");
    EXPECT_NE(empty.find("text 50900"), std::string::npos) << empty;
}

// Printed, the special periods' texts wrap while the colour bar is cut at
// its column's edge, neither wrapped nor shortened with an ellipsis.
TEST_F(GroupPeriodLists, PrintedColourBarIsCutWithoutAnEllipsis)
{
    Select(u"2");
    Settings().SetBool("ReportGroupsSpecialPeriodsColors", true);
    CReportGroupsSpecialPeriodsBase periods(qmt_app_api::ReportOutputPrint, Host());
    ASSERT_FALSE(periods.m_table.rows.empty());
    qmt_print_lib::CReport document;
    std::unique_ptr<qmt_print_lib::ITable> table(document.CreateTable(0, 0, 2000, 0));
    table->SetColumnCount(static_cast<int>(periods.m_table.titles.size()));
    for (const auto& texts : periods.m_table.rows) {
        qmt_print_lib::ITableRow* row = table->GetBody()->AddRow(-1);
        for (const std::u16string& text : texts)
            row->AddCell(text.c_str(), -1);
    }
    periods.StylePrintTable(*table);
    const auto resolved = [&](int column) {
        return static_cast<qmt_print_lib::CTableCell*>(table->GetBody()->GetRow(0)->GetCell(column))->Style().Resolve();
    };
    const int bar = static_cast<int>(periods.m_table.titles.size()) - 2;
    EXPECT_TRUE(resolved(0).wordWrap);
    EXPECT_FALSE(resolved(bar).wordWrap);
    EXPECT_FALSE(resolved(bar).ellipsis);
}

// The printed tables: later pages show the groups inside the continuation
// text, the rows wrap, no bans give the message instead of a table, and a
// special period's colour bar is drawn in its colour.
TEST_F(GroupPeriodLists, PrintedTablesAndTheirCaptions)
{
    Select(u"2,3");
    Settings().SetBool("ReportGroupsLeaveBansChildGroups", true);
    ReportResourceIds ids;
    ids.printStrings = {{5, 50800}};
    CReportGroupsLeaveBansPrint print(Host(), &m_resources, &ids, PrintSession{});
    CaptionItems first;
    CaptionItems later;
    print.GetCaptionItems(first, false, nullptr);
    print.GetCaptionItems(later, true, nullptr);
    ASSERT_EQ(first.size(), 2u);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(first[0].second, print.GetGroupsCaption());
    EXPECT_EQ(later[0].second, print.FormatPrintEmployeeCaption(print.GetGroupsCaption()));
    EXPECT_NE(later[0].second, first[0].second);
    EXPECT_EQ(later[1], first[1]);

    qmt_print_lib::CReport document;
    std::unique_ptr<qmt_print_lib::ITable> table(document.CreateTable(0, 0, 10000, 0));
    table->SetColumnCount(5);
    int messageId = 0;
    ASSERT_TRUE(print.FillTable(*table, messageId));
    ASSERT_EQ(table->GetBody()->GetRowCount(), 4);
    for (int column = 0; column < 5; ++column)
        EXPECT_TRUE(report_test::ResolvedStyle(*table->GetBody()->GetRow(0)->GetCell(column)).wordWrap) << column;

    Select(u"4");
    Range("ReportGroupsLeaveBans", Day(2030, 1, 1), Day(2030, 12, 31));
    CReportGroupsLeaveBansPrint none(Host(), &m_resources, &ids, PrintSession{});
    std::unique_ptr<qmt_print_lib::ITable> empty(document.CreateTable(0, 0, 10000, 0));
    EXPECT_FALSE(none.FillTable(*empty, messageId));
    EXPECT_EQ(messageId, 50900);

    Select(u"2,3");
    Settings().SetBool("ReportGroupsSpecialPeriodsColors", true);
    Settings().SetBool("ReportGroupsSpecialPeriodsChildGroups", true);
    CReportGroupsSpecialPeriodsPrint periods(Host(), &m_resources, &ids, PrintSession{});
    std::unique_ptr<qmt_print_lib::ITable> coloured(document.CreateTable(0, 0, 10000, 0));
    coloured->SetColumnCount(5);
    ASSERT_TRUE(periods.FillTable(*coloured, messageId));
    ASSERT_EQ(coloured->GetBody()->GetRowCount(), static_cast<int>(periods.GetPeriods().size()));
    for (int row = 0; row < coloured->GetBody()->GetRowCount(); ++row)
        EXPECT_EQ(report_test::ResolvedStyle(*coloured->GetBody()->GetRow(row)->GetCell(3)).textColour,
                  periods.GetPeriods()[static_cast<std::size_t>(row)].value)
            << row;
}
