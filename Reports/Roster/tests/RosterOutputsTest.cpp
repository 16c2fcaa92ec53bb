// The roster outputs: the export rows, the HTML week and day cells, and the
// print layout of periods and pieces.

#include "RosterFixture.h"
#include "RosterReports.h"

#include <ReportTestKit.h>
#include <ScratchFolder.h>
#include <gtest/gtest.h>
#include <memory>

#include <algorithm>
#include <climits>
#include <sstream>

using namespace qmt_reports;
using report_test::PageTexts;
using namespace roster_test;

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class RosterOutputs : public ::testing::Test
{
protected:
    std::string Export()
    {
        const std::filesystem::path path = folder / "roster.txt";
        m.env.settings.SetString("ReportsExportPath", path.u16string().c_str());
        m.env.settings.SetInt("ReportsExportFormat", 1);
        m.env.settings.SetBool("ReportsExportCaption", false);
        CReportRosterMiscExport report(m.Host(), &m.resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        return CScratchFolder::Read(path);
    }
    std::string Html()
    {
        const std::filesystem::path path = folder / "roster.html";
        m.env.settings.SetString("ReportsHtmlPath", path.u16string().c_str());
        CReportRosterMiscHtml report(m.Host(), &m.resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        return CScratchFolder::Read(path);
    }

    RosterEnvironment m;
    CScratchFolder folder;
};

TEST_F(RosterOutputs, ExportHasADayColumnPerDayAndALinePerGridRow)
{
    m.SetRange(3, 4);
    m.env.settings.SetBool("RosterGridShowWorkplaces", true);
    const std::vector<std::string> lines = Lines(Export());
    ASSERT_EQ(lines.size(), 6u); // header and five grid rows
    EXPECT_EQ(lines[0].substr(0, lines[0].find('\t')), "text 51083");
    EXPECT_EQ(lines[1], "Early\tAsh | Alex | P1 | W\t");
    EXPECT_EQ(lines[2], "Early\tBirch |  | \t");
    EXPECT_EQ(lines[3], "Late\t\tCedar | Cy | P3");
    EXPECT_EQ(lines[5], "Vacation\tAsh | Alex | P1\t");
}

TEST_F(RosterOutputs, ExportNotesHeaderFollowsOrderAndIds)
{
    m.SetRange(3, 4);
    m.env.settings.SetBool("ReportRosterMiscListNotes", true);
    struct Case
    {
        bool byEmployee, ids;
        std::string header;
        std::string lastNote; // the row of the note "Late bus"
    } cases[] = {
        {true, true, "text 51000\ttext 51029\ttext 51011\ttext 51012\ttext 51013\ttext 51001\ttext 51034",
         "2\t3\tCedar\tCy\tP3\t01/04/2024\tLate bus"},
        {true, false, "text 51011\ttext 51012\ttext 51013\ttext 51001\ttext 51034",
         "Cedar\tCy\tP3\t01/04/2024\tLate bus"},
        {false, true, "text 51000\ttext 51001\ttext 51029\ttext 51011\ttext 51012\ttext 51013\ttext 51034",
         "2\t01/04/2024\t3\tCedar\tCy\tP3\tLate bus"},
        {false, false, "text 51001\ttext 51011\ttext 51012\ttext 51013\ttext 51034",
         "01/04/2024\tCedar\tCy\tP3\tLate bus"},
    };
    for (const Case& c : cases) {
        m.env.settings.SetBool("ReportRosterSortNotesByEmployee", c.byEmployee);
        m.env.settings.SetBool("ReportsExportExportDatabaseID", c.ids);
        const std::vector<std::string> lines = Lines(Export());
        ASSERT_GE(lines.size(), 5u);
        // Text rows are padded to the widest row.
        EXPECT_EQ(lines[lines.size() - 4].substr(0, c.header.size()), c.header) << c.byEmployee << c.ids;
        EXPECT_EQ(lines[lines.size() - 5].substr(0, 12), "text 51290:\t");
        EXPECT_EQ(lines.back().substr(0, c.lastNote.size()), c.lastNote) << c.byEmployee << c.ids;
    }
}

TEST(RosterWeeks, CellsEndWithTheWeekOrTheRange)
{
    struct Case
    {
        DayNumber first, last;
        std::vector<int> days;
    } cases[] = {
        {Jan(3), Jan(9), {5, 2}},          // Wednesday to Tuesday, ISO weeks
        {Jan(1), Jan(31), {7, 7, 7, 7, 3}}, // a month starting on a Monday
        {Jan(7), Jan(7), {1}},             // one Sunday
    };
    for (const Case& c : cases) {
        std::vector<int> days;
        for (const RosterWeekCell& cell : SplitRosterWeeks(c.first, c.last, 0))
            days.push_back(cell.days);
        EXPECT_EQ(days, c.days);
    }
}

TEST_F(RosterOutputs, HtmlHasWeekCellsDayCellsAndEscapedRows)
{
    m.SetRange(3, 9);
    m.env.settings.SetInt("WeekNumberingSystemAlways", 0);
    const std::string page = Html();
    EXPECT_NE(page.find("class=\"roster\""), std::string::npos);
    EXPECT_NE(page.find("colspan=\"5\""), std::string::npos) << page;
    EXPECT_NE(page.find("colspan=\"2\""), std::string::npos);
    EXPECT_NE(page.find("no-bottom-border"), std::string::npos); // Early's first of two lines
    EXPECT_EQ(page.find("class=\"notes\""), std::string::npos);
    // The root group stands in for a selection of none.
    EXPECT_NE(page.find("<td>text 51200:</td>\n<td>All</td>"), std::string::npos);
}

TEST(RosterHtmlCell, SplitColoursBecomeAGradient)
{
    EXPECT_EQ(FormatSplitBackground(0x0000FF, 0xFF0000),
              u"linear-gradient(to right, #FF0000 50%, #0000FF 51%);");
}

TEST(RosterPrintLayout, DayWidthFallsBackToTheNarrowestColumn)
{
    struct Case
    {
        int available, days, minimum, expectedDays;
        double expectedWidth;
    } cases[] = {
        {200, 14, 20, 10, 20.0},
        {700, 7, 20, 7, 100.0},
        {10, 7, 20, 1, 20.0},
        {700, 0, 0, 1, 700.0},
    };
    for (const Case& c : cases) {
        const RosterDayLayout layout = ComputeRosterDayLayout(c.available, c.days, c.minimum);
        EXPECT_EQ(layout.daysPerPeriod, c.expectedDays) << c.available;
        EXPECT_DOUBLE_EQ(layout.dayWidth, c.expectedWidth) << c.available;
    }
}

TEST(RosterPrintLayout, PeriodsAndPiecesFlowOverPages)
{
    RosterPageFrame frame;
    frame.top = 100;
    frame.bottom = 1100; // 1000 per page
    frame.headerHeight = 100;
    frame.rowHeight = 50;
    frame.planSpacing = 50;
    int y = 0;

    // 31 days, 7 per period, 2 rows each: five periods of 7, 7, 7, 7, 3 days.
    const auto twoRows = [](DayNumber, DayNumber) { return 2; };
    std::vector<RosterPiece> pieces = LayoutRosterPieces(Jan(1), Jan(31), 7, frame, twoRows, y);
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_EQ(pieces[4].periodEnd - pieces[4].periodStart + 1, 3u);
    for (std::size_t i = 1; i < pieces.size(); ++i)
        EXPECT_TRUE(pieces[i].newPage && pieces[i].top == 100) << i;

    // Sharing pages: each follows at the spacing while it fits.
    frame.multiplePeriodsPerPage = true;
    pieces = LayoutRosterPieces(Jan(1), Jan(31), 7, frame, twoRows, y);
    ASSERT_EQ(pieces.size(), 5u);
    EXPECT_FALSE(pieces[1].newPage);
    EXPECT_EQ(pieces[1].top, 100 + 200 + 50);
    EXPECT_EQ(pieces[3].top, 100 + 3 * 250);
    EXPECT_EQ(pieces[4].top, 100); // a fifth would pass the bottom
    EXPECT_TRUE(pieces[4].newPage);

    // Two and a half pages of rows: three pieces, each at a page top.
    frame.multiplePeriodsPerPage = false;
    const auto manyRows = [](DayNumber, DayNumber) { return 18 * 2 + 9; };
    pieces = LayoutRosterPieces(Jan(1), Jan(7), 7, frame, manyRows, y);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].rowCount, 18);
    EXPECT_EQ(pieces[1].firstRow, 18);
    EXPECT_EQ(pieces[2].rowCount, 9);
    EXPECT_TRUE(pieces[2].newPage);
    EXPECT_EQ(y, 100 + 100 + 9 * 50);

    // A period without rows still gets its piece; no row height, no pieces.
    pieces = LayoutRosterPieces(Jan(1), Jan(1), 7, frame, [](DayNumber, DayNumber) { return 0; }, y);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].rowCount, 0);
    frame.rowHeight = 0;
    EXPECT_TRUE(LayoutRosterPieces(Jan(1), Jan(31), 7, frame, twoRows, y).empty());
}

} // namespace

namespace {

bool Contains(const std::vector<std::u16string>& texts, const std::u16string& text)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::u16string& drawn) { return drawn.find(text) != std::u16string::npos; });
}

} // namespace

TEST_F(RosterOutputs, PrintPlacesAPiecePerPeriodAndDrawsItsEntries)
{
    m.SetRange(1, 10);
    m.env.settings.SetInt("ReportRosterMiscPrinterDaysPerPage", 7);
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportRosterMiscPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    // Ten days of seven: two periods, each on a page of its own.
    ASSERT_EQ(print.GetPieces().size(), 2u);
    EXPECT_EQ(document.GetPageCount(), 2);
    const RosterPiece& first = print.GetPieces().front();
    EXPECT_EQ(first.rowCount, 5); // Early 2, Late, custom shifts, Vacation
    // Both below the caption of their page, at the same height.
    EXPECT_GT(first.top, 0);
    EXPECT_EQ(print.GetPieces().back().top, first.top);
    EXPECT_EQ(print.GetPieces().back().rowCount, 4);
    document.BeginDC(&dc, nullptr);
    const std::vector<std::u16string> texts = PageTexts(document, 0);
    for (const char16_t* expected : {u"Early", u"Vacation", u"Cedar"})
        EXPECT_TRUE(Contains(texts, expected)) << std::string(expected, expected + std::char_traits<char16_t>::length(expected));
}

// "ReportRosterPrinterTimeBarSimpleFormat" is a number: any value but 0
// (and no value) draws the week row plain, 0 keeps the view's colours.
TEST_F(RosterOutputs, PrintTimeBarIsPlainUnlessTheSimpleFormatIsZero)
{
    constexpr COLORREF kBlue = qmt_draw::RGB(0, 0, 200);
    const struct
    {
        int simpleFormat; // -1: not set
        COLORREF weekText;
    } cases[] = {{-1, qmt_draw::RGB(0, 0, 0)}, {2, qmt_draw::RGB(0, 0, 0)}, {0, kBlue}};
    for (const auto& c : cases) {
        RosterEnvironment env;
        env.SetRange(1, 10);
        env.env.settings.SetColor("TimeBarRowTextColor4", kBlue);
        if (c.simpleFormat >= 0)
            env.env.settings.SetInt("ReportRosterPrinterTimeBarSimpleFormat", c.simpleFormat);
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CReportRosterMiscPrint print(env.Host(), &env.resources, nullptr, PrintSession{});
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0) << c.simpleFormat;
        document.BeginDC(&dc, nullptr);
        const std::vector<COLORREF> weeks = report_test::TextColours(document, 0, u"S1040"); // the week caption
        EXPECT_FALSE(weeks.empty()) << c.simpleFormat;
        for (const COLORREF colour : weeks)
            EXPECT_EQ(colour, c.weekText) << c.simpleFormat;
    }
}

// The printed grid draws its borders in the print's own colours: each key
// stored blue puts blue lines on the page, none without.
TEST_F(RosterOutputs, PrintBordersTakeTheirStoredColours)
{
    constexpr COLORREF kBlue = qmt_draw::RGB(0, 0, 200);
    const char* const keys[] = {nullptr, "ReportRosterPrinterGridDayBorderColor", "ReportRosterPrinterGridRowBorderColor"};
    for (const char* key : keys) {
        RosterEnvironment env;
        env.SetRange(1, 10);
        if (key != nullptr)
            env.env.settings.SetColor(key, kBlue);
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CReportRosterMiscPrint print(env.Host(), &env.resources, nullptr, PrintSession{});
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
        document.BeginDC(&dc, nullptr);
        int blue = 0;
        for (const auto& call : report_test::PageCalls(document, 0))
            if (call.kind == qmt_draw::RecordedCall::Kind::Line && call.pen.lopnColor == kBlue)
                ++blue;
        EXPECT_EQ(blue > 0, key != nullptr) << (key != nullptr ? key : "nothing stored");
    }
}

// The caption's values stay on one line and end in an ellipsis where cut;
// its keys never wrap either.
TEST_F(RosterOutputs, PrintCaptionValuesStayOnOneLine)
{
    m.SetRange(1, 10);
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportRosterMiscPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    document.BeginDC(&dc, nullptr);
    std::unique_ptr<qmt_print_lib::ITable> caption(print.AddTable(document, false));
    ASSERT_NE(caption, nullptr);
    report_test::ExpectCaptionOnOneLine(*caption);
}

namespace {

// The texts of a printed page's text boxes, in drawing order (each once).
std::vector<std::u16string> BoxTexts(qmt_print_lib::CReport& document, int page)
{
    std::vector<std::u16string> texts;
    for (const auto& call : report_test::PageCalls(document, page))
        if (call.kind == qmt_draw::RecordedCall::Kind::DrawText)
            texts.push_back(call.text);
    return texts;
}

// The texts from the first `first` on (empty when it is not there).
std::vector<std::u16string> From(const std::vector<std::u16string>& texts, const std::u16string& first)
{
    const auto start = std::find(texts.begin(), texts.end(), first);
    return std::vector<std::u16string>(start, texts.end());
}

} // namespace

namespace {

// The free-range roster printed into a document on a recording context.
struct PrintedRoster
{
    explicit PrintedRoster(RosterEnvironment& env) : print(env.Host(), &env.resources, nullptr, PrintSession{})
    {
        result = print.Print(&document, &dc, nullptr);
    }
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportRosterMiscPrint print;
    int result = -1;
};

} // namespace

// The printed notes table is read back cell by cell in both orders, after
// the roster; without notes to list there is none.
TEST_F(RosterOutputs, PrintedNotesTableReadsBackInItsColumnOrder)
{
    m.SetRange(3, 4);
    const std::vector<std::u16string> byEmployee = {
        u"text 51010", u"text 51013", u"text 51001", u"text 51034",
        u"Ash, Alex", u"P1", u"text 1002 01/03/2024", u"Dentist",
        u"Ash, Alex", u"P1", u"text 1002 01/03/2024", u"Dentist",
        u"Cedar, Cy", u"P3", u"text 1003 01/04/2024", u"Late bus"};
    const std::vector<std::u16string> byDate = {
        u"text 51001", u"text 51010", u"text 51013", u"text 51034",
        u"text 1002 01/03/2024", u"Ash, Alex", u"P1", u"Dentist",
        u"text 1002 01/03/2024", u"Ash, Alex", u"P1", u"Dentist",
        u"text 1003 01/04/2024", u"Cedar, Cy", u"P3", u"Late bus"};
    struct Case
    {
        bool listNotes, byEmployee;
        std::vector<std::u16string> table; // from its first title on
    } cases[] = {{true, true, byEmployee}, {true, false, byDate}, {false, true, {}}};
    for (const Case& c : cases) {
        m.env.settings.SetBool("ReportRosterMiscListNotes", c.listNotes);
        m.env.settings.SetBool("ReportRosterSortNotesByEmployee", c.byEmployee);
        PrintedRoster printed(m);
        ASSERT_EQ(printed.result, 0);
        qmt_print_lib::CReport& document = printed.document;
        const std::vector<std::u16string> texts = BoxTexts(document, document.GetPageCount() - 1);
        std::vector<std::u16string> table = From(texts, c.table.empty() ? u"text 51010" : c.table.front());
        table.resize(std::min(table.size(), c.table.size()));
        EXPECT_EQ(table, c.table) << c.listNotes << c.byEmployee;
        if (c.table.empty())
            EXPECT_TRUE(From(texts, u"text 51001").empty());
    }
}

// Periods of the stored days (0 or less is one day; the narrowest day
// column bounds them), each on its own page unless several may share one.
TEST_F(RosterOutputs, PrintPeriodsFollowTheStoredPageLayout)
{
    m.SetRange(1, 10);
    struct Case
    {
        const char* what;
        int daysPerPage;
        int minDayColumnWidth; // 0: not stored
        bool multiplePeriods;
        std::vector<int> periodDays;
        int pages;
    } cases[] = {
        {"seven days", 7, 0, false, {7, 3}, 2},
        {"seven days sharing a page", 7, 0, true, {7, 3}, 1},
        {"no days is one", 0, 0, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 10},
        {"columns wider than the page", 7, 100000, false, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, 10},
        {"as many columns of the narrowest width as fit", 7, 500, true, {2, 2, 2, 2, 2}, 1},
    };
    for (const Case& c : cases) {
        m.env.settings.SetInt("ReportRosterMiscPrinterDaysPerPage", c.daysPerPage);
        m.env.settings.SetBool("ReportRosterMiscPrinterEnableMultiplePeriodsPerPage", c.multiplePeriods);
        if (c.minDayColumnWidth > 0)
            m.env.settings.SetInt("ReportRosterPrinterMinDayColumnWidth", c.minDayColumnWidth);
        else
            m.env.settings.Remove("ReportRosterPrinterMinDayColumnWidth");
        PrintedRoster printed(m);
        ASSERT_EQ(printed.result, 0) << c.what;
        qmt_print_lib::CReport& document = printed.document;
        std::vector<int> days;
        for (const RosterPiece& piece : printed.print.GetPieces())
            days.push_back(int(piece.periodEnd - piece.periodStart + 1));
        EXPECT_EQ(days, c.periodDays) << c.what;
        EXPECT_EQ(document.GetPageCount(), c.pages) << c.what;
    }
}

// The stored row-header width in hundredths of a centimetre or of an inch
// (an inch width times 2.54, cut): the band between row header and days
// stands right of it.
TEST_F(RosterOutputs, PrintRowHeaderWidthFollowsItsUnit)
{
    m.SetRange(1, 3);
    struct Case
    {
        int stored;
        bool metric;
        int width;
    } cases[] = {{300, true, 300}, {118, false, 299}, {100, false, 254}, {450, true, 450}};
    for (const Case& c : cases) {
        m.env.settings.SetInt("ReportRosterMiscPrinterRowHeaderWidth", c.stored);
        m.env.settings.SetBool("ReportRosterMiscPrinterRowHeaderWidthMetricSystem", c.metric);
        PrintedRoster printed(m);
        ASSERT_EQ(printed.result, 0);
        qmt_print_lib::CReport& document = printed.document;
        // The row header's cells start at the left margin; the band of the
        // vertical divider (5 wide) stands at the margin plus the width.
        int left = INT_MAX;
        int divider = INT_MIN;
        for (const auto& call : report_test::PageCalls(document, 0)) {
            if (call.kind != qmt_draw::RecordedCall::Kind::Fill)
                continue;
            left = std::min<int>(left, call.rect.left);
            if (call.rect.right - call.rect.left == 5 && call.rect.top - call.rect.bottom > 5)
                divider = call.rect.left;
        }
        EXPECT_EQ(divider - left, c.width) << c.stored << " metric " << c.metric;
    }
}

// The caption (the selected groups here) stands on every page; switched
// off, no page has it.
TEST_F(RosterOutputs, PrintCaptionStandsOnEveryPage)
{
    m.SetRange(1, 10); // two pages
    for (bool shown : {true, false}) {
        m.env.settings.SetBool("ReportsPrintPlanShowSelectedGroupsInCaption", shown);
        PrintedRoster printed(m);
        ASSERT_EQ(printed.result, 0);
        qmt_print_lib::CReport& document = printed.document;
        ASSERT_EQ(document.GetPageCount(), 2);
        for (int page = 0; page < 2; ++page) {
            const std::vector<std::u16string> caption = From(BoxTexts(document, page), u"text 51200:");
            EXPECT_EQ(!caption.empty(), shown) << "page " << page;
            if (shown && caption.size() > 1)
                EXPECT_EQ(caption[1], u"All") << "page " << page;
        }
    }
}

// The HTML roster's cells hold the entries (the item name on an item's
// first line only), and the notes table follows it with its rows.
TEST_F(RosterOutputs, HtmlCellsHoldTheEntriesAndTheNotesFollow)
{
    m.SetRange(3, 4);
    m.env.settings.SetBool("ReportRosterMiscListNotes", true);
    const std::string page = Html();
    const char* rows[] = {
        "<tr class=\"no-bottom-border\">\n<td>Early</td>\n<td>Ash, Alex</td>\n<td></td>\n</tr>",
        "<tr>\n<td></td>\n<td>Birch</td>\n<td></td>\n</tr>",
        "<tr>\n<td>Late</td>\n<td></td>\n<td>Cedar, Cy</td>\n</tr>",
        "<tr>\n<td>Vacation</td>\n<td>Ash, Alex</td>\n<td></td>\n</tr>",
        "<h2>\ntext 51290:\n</h2>",
        "class=\"notes",
        "<td style=\"text-align: left;\">Cedar, Cy</td>\n<td style=\"text-align: left;\">P3</td>\n"
        "<td style=\"text-align: right;\">text 1003 01/04/2024</td>\n<td style=\"text-align: left;\">Late bus</td>",
    };
    std::size_t at = 0;
    for (const char* row : rows) {
        const std::size_t found = page.find(row, at);
        EXPECT_NE(found, std::string::npos) << row << "\n" << page;
        if (found != std::string::npos)
            at = found;
    }
}

// An entry's cell takes the names' stored style: bold and coloured when
// stored so, plain otherwise.
TEST_F(RosterOutputs, HtmlEntryCellsTakeTheNamesStyle)
{
    m.SetRange(3, 3);
    for (const bool styled : {false, true}) {
        m.env.settings.SetBool("RosterGridDisplayNameBoldText", styled);
        m.env.settings.SetColor("RosterGridDisplayNameTextColor", styled ? qmt_draw::RGB(0, 0, 200) : 0);
        const std::string page = Html();
        const std::size_t text = page.find(">Ash, Alex</td>");
        ASSERT_NE(text, std::string::npos) << page;
        const std::string cell = page.substr(page.rfind("<td", text), text - page.rfind("<td", text));
        EXPECT_EQ(cell.find("font-weight: bold") != std::string::npos, styled) << cell;
        EXPECT_EQ(cell.find("color: #0000C8") != std::string::npos, styled) << cell;
    }
}

// The extra text closes the export only when the report shows it, the
// export writes it and there is one.
TEST_F(RosterOutputs, ExportEndsWithTheExtraTextWhenAsked)
{
    m.SetRange(3, 4);
    m.env.settings.SetString("ReportRosterMiscExtraText", u"Signed");
    struct Case
    {
        bool show, exportIt;
        bool written;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const Case& c : cases) {
        m.env.settings.SetBool("ReportRosterMiscShowExtraText", c.show);
        m.env.settings.SetBool("ReportsExportExportExtraText", c.exportIt);
        const std::vector<std::string> lines = Lines(Export());
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.back().substr(0, 7) == "Signed\t" || lines.back() == "Signed", c.written)
            << c.show << c.exportIt;
    }
}

// A day split in two colours (a holiday in the morning only) gets the
// gradient; a whole holiday its one colour; a plain white day none.
TEST(RosterHtmlDays, SplitDaysGetAGradientAndWhiteDaysNoBackground)
{
    plan_test::CFixtureSchedule schedule = RosterSchedule();
    schedule.Holiday(1, Jan(4), "Half", 1).Holiday(2, Jan(5), "Whole");
    RosterEnvironment m(std::move(schedule));
    CScratchFolder folder;
    m.SetRange(3, 5);
    m.env.settings.SetBool("ViewTimeBarCalendarWeek", false);
    const std::filesystem::path path = folder / "roster.html";
    m.env.settings.SetString("ReportsHtmlPath", path.u16string().c_str());
    CReportRosterMiscHtml report(m.Host(), &m.resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    const std::string page = CScratchFolder::Read(path);
    struct Case
    {
        const char* date;
        const char* style; // the cell's opening up to its text; empty: no style
    } cases[] = {
        {"01/03/2024", "<th>"},
        {"01/04/2024", "linear-gradient(to right, "},
        {"01/05/2024", "background-color: "},
    };
    for (const Case& c : cases) {
        const std::size_t text = page.find(std::string(c.date) + "<br>");
        ASSERT_NE(text, std::string::npos) << c.date << "\n" << page;
        const std::size_t open = page.rfind("<th", text);
        const std::string cell = page.substr(open, text - open);
        EXPECT_NE(cell.find(c.style), std::string::npos) << c.date << ": " << cell;
        if (std::string(c.style) != "linear-gradient(to right, ")
            EXPECT_EQ(cell.find("gradient"), std::string::npos) << c.date << ": " << cell;
    }
}

// The stored font size is the printed size of the roster's texts.
TEST_F(RosterOutputs, PrintTextsFollowTheStoredFontSize)
{
    m.SetRange(1, 3);
    std::vector<int> heights;
    for (double size : {10.0, 20.0}) {
        m.env.settings.SetDouble("ReportRosterMiscPrinterFontSize", size);
        PrintedRoster printed(m);
        ASSERT_EQ(printed.result, 0);
        qmt_print_lib::CReport& document = printed.document;
        int height = 0;
        for (const auto& call : report_test::PageCalls(document, 0))
            if (call.text == u"Early")
                height = std::abs(call.font.lfHeight);
        heights.push_back(height);
    }
    ASSERT_GT(heights[0], 0);
    EXPECT_NEAR(heights[1], 2 * heights[0], 2) << heights[0] << " " << heights[1];
}

// The stored font is the printed font of the row header and of the grid.
TEST_F(RosterOutputs, PrintTextsTakeTheStoredFontName)
{
    m.SetRange(1, 3);
    m.env.settings.SetString("ReportRosterPrinterFontName", u"Courier");
    PrintedRoster printed(m);
    ASSERT_EQ(printed.result, 0);
    for (const char16_t* text : {u"Early", u"Ash, Alex"}) {
        std::vector<std::u16string> faces;
        for (const auto& call : report_test::PageCalls(printed.document, 0))
            if (call.text == text)
                faces.emplace_back(call.font.lfFaceName);
        EXPECT_FALSE(faces.empty()) << std::string(text, text + std::char_traits<char16_t>::length(text));
        for (const std::u16string& face : faces)
            EXPECT_EQ(face, u"Courier") << std::string(text, text + std::char_traits<char16_t>::length(text));
    }
}

// Each piece stands in its frame: a top side and a left side as long as the
// right one, all in the frame's colour; also under a time bar of no rows,
// which has no date range beside it.
TEST_F(RosterOutputs, PrintFrameClosesEachPiece)
{
    constexpr COLORREF kFrame = qmt_draw::RGB(200, 0, 0);
    for (const char16_t* layout : {u"", u"0"}) {
        RosterEnvironment env;
        env.SetRange(1, 7);
        env.env.settings.SetColor("ReportRosterPrintPlanFrameColor", kFrame);
        env.env.settings.SetString("ReportRosterPrinterTimeBarRowLayout", layout);
        PrintedRoster printed(env);
        ASSERT_EQ(printed.result, 0);
        printed.document.BeginDC(&printed.dc, nullptr);
        std::vector<int> sides; // the length of each vertical side
        int tops = 0;
        for (const auto& call : report_test::PageCalls(printed.document, 0)) {
            if (call.kind != qmt_draw::RecordedCall::Kind::Line || call.pen.lopnColor != kFrame)
                continue;
            if (call.from.x == call.to.x)
                sides.push_back(std::abs(call.from.y - call.to.y));
            else if (call.from.y == call.to.y)
                ++tops;
        }
        const std::string name(layout, layout + std::char_traits<char16_t>::length(layout));
        ASSERT_EQ(sides.size(), 2u) << name;
        EXPECT_EQ(sides[0], sides[1]) << name;
        EXPECT_EQ(tops, 1) << name;
    }
}

// An item whose rows flow onto a further piece is named on that piece's
// first row (80 more people early on the 2nd fill more than a page).
TEST(RosterPrintPieces, AContinuedPieceNamesItsItem)
{
    plan_test::CFixtureSchedule schedule = RosterSchedule();
    for (int id = 10; id < 90; ++id) {
        schedule.Employee(id, "Staff" + std::to_string(id));
        schedule.Employment(id, id, Jan(1)).Membership(id, id, 1, Jan(1));
        schedule.FixedShift(id, id, 1, Jan(2));
    }
    RosterEnvironment m(std::move(schedule));
    m.SetRange(1, 3);
    PrintedRoster printed(m);
    ASSERT_EQ(printed.result, 0);
    qmt_print_lib::CReport& document = printed.document;
    ASSERT_GE(printed.print.GetPieces().size(), 2u);
    const RosterPiece& second = printed.print.GetPieces()[1];
    ASSERT_GT(second.firstRow, 0);
    std::vector<std::u16string> texts;
    for (const auto& call : report_test::PageCalls(document, 1))
        if (call.kind == qmt_draw::RecordedCall::Kind::TextLine)
            texts.push_back(call.text);
    // The plan drawing's texts read "S" and their id here: the continued
    // item's caption is string 31510 (the item name inserted where the
    // text has a place for it), standing before the next item's name.
    const auto continued = std::find(texts.begin(), texts.end(), u"S31510");
    const auto next = std::find(texts.begin(), texts.end(), u"Late");
    EXPECT_TRUE(continued != texts.end() && continued < next);
}

namespace {

// The cells of the HTML roster's body rows, tags and styles left out.
std::vector<std::vector<std::string>> HtmlBodyRows(const std::string& page)
{
    std::vector<std::vector<std::string>> rows;
    const std::size_t table = page.find("class=\"roster\"");
    const std::size_t body = page.find("<tbody>", table);
    const std::size_t end = page.find("</tbody>", body);
    for (std::size_t row = page.find("<tr", body); row < end; row = page.find("<tr", row + 1)) {
        const std::size_t rowEnd = page.find("</tr>", row);
        std::vector<std::string> cells;
        for (std::size_t cell = page.find("<td", row); cell < rowEnd; cell = page.find("<td", cell + 1)) {
            const std::size_t text = page.find('>', cell) + 1;
            cells.push_back(page.substr(text, page.find("</td>", text) - text));
        }
        rows.push_back(cells);
    }
    return rows;
}

std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    cells.push_back(line.substr(start));
    return cells;
}

} // namespace

// The HTML page and the export show the same grid: as many rows, and an
// entry in the same cells, with empty items shown or hidden.
TEST_F(RosterOutputs, HtmlAndExportShowTheSameGrid)
{
    m.SetRange(1, 7);
    for (bool hideEmpty : {false, true}) {
        m.env.settings.SetBool("RosterViewHideEmptyItems", hideEmpty);
        const std::vector<std::vector<std::string>> html = HtmlBodyRows(Html());
        std::vector<std::string> lines = Lines(Export());
        ASSERT_FALSE(lines.empty());
        lines.erase(lines.begin()); // the dates
        ASSERT_EQ(html.size(), lines.size()) << hideEmpty;
        for (std::size_t r = 0; r < html.size(); ++r) {
            const std::vector<std::string> exported = Cells(lines[r]);
            ASSERT_GE(exported.size(), 8u) << r;
            ASSERT_EQ(html[r].size(), 8u) << r;
            for (std::size_t day = 1; day < 8; ++day)
                EXPECT_EQ(html[r][day].empty(), exported[day].empty()) << "row " << r << " day " << day << hideEmpty;
        }
    }
}
