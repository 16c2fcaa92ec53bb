// The calendar report's outputs: the export rows of a year calendar, the
// HTML pages and images, and the height and placing of printed calendars.

#include "CalendarFixture.h"
#include "CalendarReports.h"

#include <ReportTestKit.h>
#include <ScratchFolder.h>
#include <WrittenFiles.h>
#include <gtest/gtest.h>
#include <memory>

#include <algorithm>
#include <filesystem>
#include <sstream>

using namespace qmt_reports;
using report_test::PageTexts;
using namespace calendar_test;

namespace {

// Splits an exported row at its tabs, so that a cell's index is its column. An empty line gives no
// cells, and two tabs in a row give an empty cell between them. The tests compare row sizes, so no
// cell may get lost here.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream in(line);
    while (std::getline(in, cell, '\t'))
        cells.push_back(cell);
    // getline reports no field after a final tab, so the last empty cell is added by hand. For
    // "a", tab, tab the loop yields "a" and "", and this line the third cell; without it a row
    // ending in an empty day would come out one column short.
    if (!line.empty() && line.back() == '\t')
        cells.emplace_back();
    return cells;
}

// Splits at newlines; a newline at the very end of the text adds no empty line. Rows that hold
// nothing but tabs stay in the result, so the blank rows of the export can be checked by their
// position.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first cells of a row (text exports pad every row to the widest).
std::vector<std::string> Head(std::vector<std::string> cells, std::size_t count)
{
    // Taking the smaller of the two sizes means this cuts but never pads: a row shorter than asked
    // for stays short and then fails its comparison.
    cells.resize(std::min(cells.size(), count));
    return cells;
}

// The line whose second cell is the text (a month row, the header).
std::vector<std::string> RowOf(const std::vector<std::string>& lines, const std::string& second)
{
    // The first match wins, so with several employees this is the row of the first block that has
    // one. A cell must equal the text as a whole; a row with fewer than two cells is passed over.
    for (const std::string& line : lines)
        if (const auto cells = Cells(line); cells.size() > 1 && cells[1] == second)
            return cells;
    // An empty row means "not found". Some tests use that to show that a row is absent; a test
    // that indexes the result straight away relies on the row being there.
    return {};
}

// gtest builds a new fixture for each test, so settings and written files do not carry over from
// one test to the next. Within a test they do: each helper sets its own keys and leaves the others
// as the test put them, and a second run into the same folder overwrites the files of the first. A
// test that loops over cases therefore has to set or remove each key its cases differ in.
class CalendarOutputs : public ::testing::Test
{
protected:
    // The export's lines as text, or with `workbook` the workbook's rows
    // (each cell its kind and value, WorkbookRows).
    std::vector<std::string> Export(bool workbook = false)
    {
        const std::filesystem::path path = folder / (workbook ? "calendar.xlsx" : "calendar.txt");
        m.env.settings.SetString("ReportsExportPath", path.u16string().c_str());
        // Formats 1 and 4 are the text file and the workbook; ExportWritesTheFormatsItOffers pins
        // down these numbers.
        m.env.settings.SetInt("ReportsExportFormat", workbook ? 4 : 1);
        m.env.settings.SetBool("ReportsExportExportDatabaseID", false);
        // Days that do not exist in a month are written as "x", which tells them apart from real
        // days without an item, whose cells are empty.
        m.env.settings.SetString("ReportsExportInvalidDay", u"x");
        CReportCalendarExport report(m.Host(), &m.resources, nullptr);
        // An EXPECT, because ASSERT leaves the function with a plain return, which does not
        // compile where a value has to be returned.
        EXPECT_EQ(report.Run(), 0);
        return Lines(workbook ? written_files::WorkbookRows(path) : CScratchFolder::Read(path));
    }
    // Hands the report's result back unchecked, so that a test can also expect a failure. The
    // names of the images and of the employees' pages are built from this file's name:
    // calendar.html brings calendar-cal.png with it.
    int Html(const std::string& name = "calendar.html")
    {
        const std::filesystem::path path = folder / name.c_str();
        m.env.settings.SetString("ReportsHtmlPath", path.u16string().c_str());
        CReportCalendarHtml report(m.Host(), &m.resources, nullptr);
        return report.Run();
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder / ""))
            names.push_back(entry.path().filename().string());
        // The order of a directory listing is unspecified, so the names are sorted; the tests can
        // then compare the whole list, which also catches a file that should not have been
        // written.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The report printed into a document of its own, ready to draw.
    struct PrintRun
    {
        // The order of these members matters: they are destroyed from the last to the first, so
        // the report goes before the document and the DC whose addresses it was given.
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        std::unique_ptr<CReportCalendarPrint> print;
    };
    // The run lives on the heap because Print and BeginDC are given the addresses of its document
    // and DC. Returning the pointer leaves those addresses as they are, where moving the objects
    // themselves would not.
    std::unique_ptr<PrintRun> Print()
    {
        auto run = std::make_unique<PrintRun>();
        run->print = std::make_unique<CReportCalendarPrint>(m.Host(), &m.resources, nullptr, PrintSession{});
        EXPECT_EQ(run->print->Print(&run->document, &run->dc, nullptr), 0);
        run->document.BeginDC(&run->dc, nullptr);
        return run;
    }

    CalendarEnvironment m;
    CScratchFolder folder;
};

// Each row has two cells before the days. The cases give the number of "x" cells before the first
// day and after the last, and these add up with the days to the column count. September 2024 in
// weeks from Monday: 6 before, 30 days and 1 after make 37; in weeks from Sunday 0 + 30 + 7 make
// 37 as well.
TEST_F(CalendarOutputs, ExportMonthRowsHaveTheDayColumnsOfTheOrder)
{
    m.SelectOnly(1);
    struct Case
    {
        int year;
        bool dayOrder;
        std::string month;
        int leading, trailing;
        int firstDayOfWeek = 0; // Monday
        const char* firstHeader = nullptr; // the day header's first and last cells
        const char* lastHeader = nullptr;
    } cases[] = {
        {2024, true, "text 921", 0, 2, 0, "1", "31"},  // February of a leap year
        {2023, true, "text 921", 0, 3, 0, "1", "31"},
        {2024, true, "text 920", 0, 0, 0, "1", "31"},
        {2024, false, "text 928", 6, 1, 0, "text 1000", "text 1001"}, // September 2024 starts on a Sunday
        {2024, false, "text 920", 0, 6, 0, "text 1000", "text 1001"}, // January 2024 on a Monday
        {2024, false, "text 928", 0, 7, 6, "text 1006", "text 1000"}, // weeks from Sunday
        {2024, false, "text 920", 1, 5, 6, "text 1006", "text 1000"},
    };
    for (const Case& c : cases) {
        m.env.settings.SetInt("FirstDayOfWeekAlways", c.firstDayOfWeek);
        m.env.settings.SetInt("ReportCalendarYear", c.year);
        m.env.settings.SetBool("CalendarViewDayOrder", c.dayOrder);
        const std::vector<std::string> lines = Export();
        const std::vector<std::string> row = RowOf(lines, c.month);
        // By day number 31 columns are enough. By weekday a month can start up to 6 columns in, so
        // the longest needs 6 + 31 = 37.
        const std::size_t columns = c.dayOrder ? 31 : 37;
        // This has to be an ASSERT: the checks below index into the row and would run past the end
        // of a shorter one.
        ASSERT_EQ(row.size(), 2 + columns) << c.year << c.month;
        // Tests a run of day columns, counted from the first day and not from the start of the
        // row. For a count of 0 it is true whatever the row holds, so cases without leading or
        // trailing cells depend on the two checks of the first and last real day below.
        const auto invalid = [&](std::size_t from, std::size_t count) {
            return std::all_of(row.begin() + std::ptrdiff_t(2 + from), row.begin() + std::ptrdiff_t(2 + from + count),
                               [](const std::string& cell) { return cell == "x"; });
        };
        EXPECT_TRUE(invalid(0, std::size_t(c.leading))) << c.year << c.month << c.firstDayOfWeek;
        EXPECT_TRUE(invalid(columns - std::size_t(c.trailing), std::size_t(c.trailing)))
            << c.year << c.month << c.firstDayOfWeek;
        EXPECT_NE(row[2 + std::size_t(c.leading)], "x");
        // The last real day is at 2 + (columns - trailing - 1), hence the 1 in place of the 2. For
        // February 2024 that is 1 + 31 - 2 = 30, the cell of day 29.
        EXPECT_NE(row[1 + columns - std::size_t(c.trailing)], "x");

        // The day header is the row with the year in its second cell, where a month row has the
        // month's name, so the same search finds both.
        const std::vector<std::string> header = RowOf(lines, std::to_string(c.year));
        ASSERT_EQ(header.size(), 2 + columns);
        EXPECT_EQ(header[2], c.firstHeader) << c.year << c.month << c.firstDayOfWeek;
        EXPECT_EQ(header.back(), c.lastHeader) << c.year << c.month << c.firstDayOfWeek;
    }
}

// The first half reads 3 January, which holds two items to be joined, and 4 January, which holds
// none and must be empty rather than "x". The second half moves the first month and checks the
// order of the rows.
TEST_F(CalendarOutputs, ExportCellsJoinTheDaysItemsAndStartAtTheFirstMonth)
{
    m.SelectOnly(1);
    m.env.settings.SetString("ReportsExportItemSeparator", u" + ");
    std::vector<std::string> lines = Export();
    std::vector<std::string> january = RowOf(lines, "text 920");
    ASSERT_EQ(january.size(), 33u);
    EXPECT_EQ(january[2 + 2], "E + V");
    EXPECT_EQ(january[2 + 3], "");

    // The month start counts from zero: 9 puts "text 929", which is 920 + 9, first. The rows run
    // on into the next year, so January to September are those of 2025 and a day's items change
    // with them.
    m.env.settings.SetInt("CalendarViewMonthStart", 9);
    lines = Export();
    std::vector<std::string> months;
    // Size and prefix together pick the month rows. The header is as wide but has the year in its
    // second cell, and a blank row has an empty one there.
    for (const std::string& line : lines)
        if (const auto cells = Cells(line); cells.size() == 33 && cells[1].rfind("text 9", 0) == 0)
            months.push_back(cells[1]);
    EXPECT_EQ(months, (std::vector<std::string>{"text 929", "text 930", "text 931", "text 920", "text 921", "text 922",
                                                "text 923", "text 924", "text 925", "text 926", "text 927",
                                                "text 928"}));
    // The header keeps the report year; February 2025 holds the training.
    EXPECT_EQ(RowOf(lines, "2024").size(), 33u);
    EXPECT_EQ(RowOf(lines, "text 921")[2 + 9], "T");
}

TEST_F(CalendarOutputs, ExportLeaveTableOnlyWithValues)
{
    m.SelectOnly(1);
    // Looks for the title of the leave table's name column anywhere in a line, so it finds the
    // table wherever it stands in the block.
    const auto hasLeaveHeader = [](const std::vector<std::string>& lines) {
        return std::any_of(lines.begin(), lines.end(),
                           [](const std::string& line) { return line.find("text 55130") != std::string::npos; });
    };
    EXPECT_FALSE(hasLeaveHeader(Export()));
    m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", true);
    const std::vector<std::string> lines = Export();
    ASSERT_TRUE(hasLeaveHeader(lines));
    // After the name come the unit and five values; the rest of the row is padding to the width of
    // the day columns, which Head cuts off. The database id is off in Export, otherwise it would
    // stand between name and unit as in ExportBlockOfEveryEmployee.
    EXPECT_EQ(Head(RowOf(lines, "Overtime off"), 8),
              (std::vector<std::string>{"", "Overtime off", "text 51071", "16", "16", "0", "0", "16"}));
    EXPECT_EQ(RowOf(lines, "Vacation")[2], "text 51072");
}

// The legend starts with the mark for invalid days and then lists the items found in the months
// shown. The training that the start month test finds in February 2025 is not among them, because
// these rows end with December 2024.
TEST_F(CalendarOutputs, ExportLegendListsItemsWithTheirShortText)
{
    m.SelectOnly(1);
    m.env.settings.SetBool("ReportCalendarLegend", true);
    const std::vector<std::string> lines = Export();
    const auto legend = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string& line) { return line.rfind("text 51280:", 0) == 0; });
    ASSERT_NE(legend, lines.end());
    // Guards the three rows read below. The check at the end is the stricter one: exactly four
    // lines remain, so nothing may follow the legend.
    ASSERT_GE(lines.end() - legend, 4);
    EXPECT_EQ(Head(Cells(*(legend + 1)), 3), (std::vector<std::string>{"", "x", "text 55720"}));
    EXPECT_EQ(Head(Cells(*(legend + 2)), 3), (std::vector<std::string>{"", "E", "Early"}));
    EXPECT_EQ(Head(Cells(*(legend + 3)), 3), (std::vector<std::string>{"", "V", "Vacation"}));
    EXPECT_EQ(lines.end() - legend, 4);
}

// With a single employee there is no index: the named file is the employee's page itself, and its
// image takes the same name with "-cal" added. The width of 1200 comes from the default, as no
// image size is set here.
TEST_F(CalendarOutputs, HtmlOneEmployeeIsTheOutputFile)
{
    m.SelectOnly(1);
    ASSERT_EQ(Html(), 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{"calendar-cal.png", "calendar.html"}));
    const std::string page = CScratchFolder::Read(folder / "calendar.html");
    EXPECT_NE(page.find("id=\"calendar\""), std::string::npos);
    EXPECT_NE(page.find("src=\"calendar-cal.png\""), std::string::npos);
    EXPECT_NE(page.find("width=\"1200\""), std::string::npos);
    EXPECT_NE(page.find("Ash"), std::string::npos);
}

// An employee's page: the report's title as its heading, the name in the
// caption, the footer while asked for and only then.
TEST_F(CalendarOutputs, HtmlPageHoldsTheTitleTheNameAndTheFooter)
{
    m.SelectOnly(1);
    // Both passes write the same file. The one without the footer comes second, so it also shows
    // that the page of the first pass was replaced and not added to.
    for (const bool footer : {true, false}) {
        m.env.settings.SetBool("ReportsHtmlFooter", footer);
        ASSERT_EQ(Html(), 0);
        const std::string page = CScratchFolder::Read(folder / "calendar.html");
        EXPECT_NE(page.find("<h1>\ntext 55701\n</h1>"), std::string::npos) << page;
        EXPECT_NE(page.find("<td>text 51100:</td>\n<td>Ash, Alex</td>"), std::string::npos) << page;
        EXPECT_EQ(page.find("id = \"footer\"") != std::string::npos, footer) << page;
    }
}

// The calendar image shows the stored background wherever no cell is drawn:
// the calendar paints no background of its own over it.
TEST_F(CalendarOutputs, HtmlImageKeepsTheOutsideBackground)
{
    m.SelectOnly(1);
    m.env.settings.SetColor("ReportCalendarOutsideCalendarBackgroundColor", qmt_draw::RGB(200, 0, 0));
    ASSERT_EQ(Html(), 0);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString((folder / "calendar-cal.png").string())));
    int red = 0;
    // Qt gives a pixel as alpha, red, green and blue from the highest byte down. The mask drops
    // the alpha, and a red of 200 is 0xC8 in the third byte, so the stored colour reads 0xC80000.
    // One such pixel is enough, as only the places outside the cells show it.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == 0xC80000u)
                ++red;
    EXPECT_GT(red, 0);
}

// No employee is selected here, so the report covers both. The named file then becomes an index
// that links to the pages and holds no calendar, and each page refers to the image with its own
// number.
TEST_F(CalendarOutputs, HtmlSeveralEmployeesGetAnIndexAndAPageAndImageEach)
{
    // A size far from the default, so that the size check at the end cannot pass by chance with
    // the setting ignored.
    m.env.settings.SetInt("ReportCalendarHtmlCalendarImageWidth", 200);
    m.env.settings.SetInt("ReportCalendarHtmlCalendarImageHeight", 100);
    ASSERT_EQ(Html(), 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{"calendar-1-cal.png", "calendar-1.html", "calendar-2-cal.png",
                                                 "calendar-2.html", "calendar.html"}));
    const std::string index = CScratchFolder::Read(folder / "calendar.html");
    EXPECT_NE(index.find("calendar-1.html"), std::string::npos);
    EXPECT_NE(index.find("calendar-2.html"), std::string::npos);
    EXPECT_EQ(index.find("id=\"calendar\""), std::string::npos);
    EXPECT_NE(CScratchFolder::Read(folder / "calendar-2.html").find("calendar-2-cal.png"), std::string::npos);
    QImage image;
    ASSERT_TRUE(image.load(QString::fromStdString((folder / "calendar-1-cal.png").string())));
    EXPECT_EQ(image.size(), QSize(200, 100));
}

// Logged out, nobody's calendar may be listed. That is no failure: the result is still 0, and the
// named file is written with the note alone, without any page or image beside it.
TEST_F(CalendarOutputs, HtmlWithoutEmployeesIsTheIndexWithTheNoDataNote)
{
    m.env.LogOut();
    ASSERT_EQ(Html(), 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{"calendar.html"}));
    EXPECT_NE(CScratchFolder::Read(folder / "calendar.html").find("text 50901"), std::string::npos);
}

TEST_F(CalendarOutputs, HtmlImageThatCannotBeWrittenIsReported)
{
    m.SelectOnly(1);
    // A directory with the image's name makes writing the image fail on any platform and needs no
    // change of permissions. The page has another name and can still be written.
    std::filesystem::create_directory(folder / "calendar-cal.png");
    EXPECT_EQ(Html(), qmt_app_api::ReportResultFileNotWritten);
    // The page is written all the same.
    EXPECT_NE(CScratchFolder::Read(folder / "calendar.html").find("calendar-cal.png"), std::string::npos);
}

TEST_F(CalendarOutputs, HtmlImageSuffixCannotLeaveTheFolder)
{
    m.SelectOnly(1);
    // The suffix becomes part of a file name, and this one contains path separators. The expected
    // listing is the same as with the default suffix: the image is called calendar-cal.png and
    // lies next to the page.
    m.env.settings.SetString("ReportCalendarHtmlCalendarImageFilenameSuffix", u"/../escaped");
    ASSERT_EQ(Html(), 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{"calendar-cal.png", "calendar.html"}));
}

// The mark sits in the row's markup, ahead of its label. The test therefore finds the label, goes
// back to the nearest "<tr" and searches only the piece between the two, so that a mark on a
// neighbouring row does not count. The row of the year serves as the counterpart without a mark.
TEST_F(CalendarOutputs, HtmlCaptionMarksGroupAndFilterRows)
{
    m.SelectOnly(1);
    m.env.settings.SetBool("ReportCalendarShowGroupSelection", true);
    ASSERT_EQ(Html(), 0);
    const std::string page = CScratchFolder::Read(folder / "calendar.html");
    const std::size_t groups = page.find("text 55730:");
    ASSERT_NE(groups, std::string::npos);
    const std::size_t row = page.rfind("<tr", groups);
    EXPECT_NE(page.substr(row, groups - row).find("unhighlighted"), std::string::npos);
    const std::size_t year = page.find("text 51255:");
    const std::size_t yearRow = page.rfind("<tr", year);
    EXPECT_EQ(page.substr(yearRow, year - yearRow).find("unhighlighted"), std::string::npos);
}

TEST(CalendarPrintHeight, RoomLeftFloatingLegendAndMinimum)
{
    // A page of 0 ... 1000, printable width 2000.
    const auto input = [](int caption, int leave, bool legend, bool floating, bool pageBreak, bool fixed) {
        CalendarHeightInput in;
        in.top = 0;
        in.bottom = 1000;
        in.captionHeight = caption;
        in.leaveHeight = leave;
        // The legend's height is set even in cases without a legend, so that the flags alone
        // decide whether room is kept for it.
        in.legendHeight = 200;
        in.legend = legend;
        in.floatingLegend = floating;
        in.pageBreakBeforeLegend = pageBreak;
        in.fixedRatio = fixed;
        in.fixedRatioPercent = 35;
        in.printableWidth = 2000;
        in.minimumHeight = 300;
        return in;
    };
    // The room is 1000 less caption, leave table and a reserved legend. With 100 and 650 it is
    // 1000 - 750 - 200 = 50: something is left, so the legend stays and the minimum of 300
    // applies. With 500 and 300 it is exactly 0, so the legend floats; the 200 given back are
    // still below 300. With 400 and 300 it is 100, and the legend stays again. The ratio's 700
    // counts only where it fits into the room.
    struct Case
    {
        CalendarHeightInput in;
        int height;
        bool floating;
    } cases[] = {
        {input(100, 0, false, false, false, true), 700, false},   // 35 % of the width fits
        {input(100, 0, false, false, false, false), 900, false},  // all the room
        {input(100, 0, true, false, false, false), 700, false},   // legend reserved
        {input(100, 0, true, true, false, false), 900, true},     // floating: not reserved
        {input(100, 0, true, false, true, false), 900, false},    // after a page break: not reserved
        {input(100, 650, true, false, false, false), 300, false}, // 50 left: the minimum
        {input(500, 500, true, false, false, false), 300, true},  // nothing left: the legend floats
        {input(500, 300, true, false, false, true), 300, true},   // -> 200 given back, below the minimum
        {input(400, 300, true, false, false, true), 300, false},
        {input(2000, 2000, false, false, false, true), 300, false},
    };
    for (const Case& c : cases) {
        const CalendarHeight height = ComputeCalendarHeight(c.in);
        EXPECT_EQ(height.height, c.height) << c.in.captionHeight << " " << c.in.leaveHeight;
        EXPECT_EQ(height.floatingLegend, c.floating) << c.in.captionHeight << " " << c.in.leaveHeight;
        // Holds even where caption and leave table take 4000 of a page of 1000: the room is then
        // negative, but the height never is.
        EXPECT_GT(height.height, 0);
    }
    // The ratio is the stored one: 20 % of 2000.
    CalendarHeightInput lower = input(100, 0, false, false, false, true);
    lower.fixedRatioPercent = 20;
    EXPECT_EQ(ComputeCalendarHeight(lower).height, 400);
    // A minimum taller than the page is cut to the page.
    CalendarHeightInput tall = input(0, 0, false, false, false, false);
    tall.minimumHeight = 5000;
    EXPECT_EQ(ComputeCalendarHeight(tall).height, 1000);
}

TEST_F(CalendarOutputs, PrintGivesEveryEmployeeAPageWithYearAndCalendar)
{
    m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", true);
    m.env.settings.SetBool("ReportCalendarLegend", true);
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportCalendarPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    // An ASSERT, as the placements are indexed right below. There is one for each employee, in the
    // order of the pages.
    ASSERT_EQ(print.GetPlacements().size(), 2u);
    EXPECT_EQ(print.GetPlacements()[0].pageIndex, 0);
    EXPECT_EQ(print.GetPlacements()[1].pageIndex, 1);
    EXPECT_GT(print.GetCalendarHeight(), 0);
    EXPECT_EQ(document.GetPageCount(), 2);
    // The document has to be given its DC before its pages are drawn, and reading the texts of a
    // page draws it.
    document.BeginDC(&dc, nullptr);
    const std::vector<std::u16string> texts = PageTexts(document, 0);
    // Year, leave table, day and month headers, cells and legend.
    for (const char16_t* expected : {u"2024", u"Vacation:", u"31", u"S90", u"E", u"Early"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end())
            << std::string(expected, expected + std::char_traits<char16_t>::length(expected));
}

// A day column of the printed calendar (31 of them across the page) is
// hardly wider than its row is high: a shift with its workplace ("E/S12") is
// drawn in a smaller font, whole within its column, where the cell's own
// font would have cut it at the border ("E/S1").
TEST(CalendarPrintCells, AShiftWithItsWorkplaceIsDrawnWholeInItsColumn)
{
    plan_test::CFixtureSchedule schedule = CalendarSchedule();
    // In FixedShift the second number is the employee and the third the shift type, so this is one
    // more early shift for Ash, now with a workplace. It has to be in the schedule before the
    // environment takes the schedule over in the next statement.
    schedule.Workplace(1, "Station 12", "S12").FixedShift(2, 1, 1, Day(2024, 1, 4), 0, 1);
    CalendarEnvironment m(std::move(schedule));
    m.SelectOnly(1);
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportCalendarPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    document.BeginDC(&dc, nullptr);
    // This DC keeps each text with its rectangle in logical units and its font height, which the
    // plain list of page texts does not tell.
    plan_test::CScaledTextPageDC page;
    document.DrawPage(0, &page, nullptr);
    const auto written = std::find_if(page.written.begin(), page.written.end(),
                                      [](const auto& line) { return line.text == u"E/S12"; });
    ASSERT_NE(written, page.written.end());
    // The 4th of January is the fourth column.
    ASSERT_GE(print.m_columnSpans.size(), 4u);
    const auto [left, right] = print.m_columnSpans[3];
    // Three checks work together. Finding the text at all shows that it was not cut, these bounds
    // show that it stays inside its column, and the comparison with the single letter shows that a
    // smaller font is what made it fit.
    EXPECT_GE(written->logical.left, left);
    EXPECT_LE(written->logical.right, right);
    // Room to spare for a single letter: the cell's own font.
    const auto letter = std::find_if(page.written.begin(), page.written.end(),
                                     [](const auto& line) { return line.text == u"E"; });
    ASSERT_NE(letter, page.written.end());
    EXPECT_LT(written->fontHeight, letter->fontHeight);
}

TEST_F(CalendarOutputs, PrintedCalendarBelowTheMinimumStartsAPage)
{
    // Leave rows so tall that nothing is left for the calendar below them.
    m.SelectOnly(1);
    m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", true);
    // The ratio is a percentage of a line's height, so 100000 asks for a margin of 1000 lines,
    // more than a page can hold.
    m.env.settings.SetInt("ReportCalendarPrinterLeaveEntitlementsTableMarginBottomRatio", 100000);
    // With the fixed ratio the height would follow from the width of the page; switched off, it
    // follows from the room left, which is what this test is about.
    m.env.settings.SetBool("ReportCalendarPrinterCalendarFixedRatio", false);
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportCalendarPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    ASSERT_EQ(print.GetPlacements().size(), 1u);
    EXPECT_GT(print.GetCalendarHeight(), 0);
    EXPECT_EQ(print.GetPlacements()[0].pageIndex, 1);
    // On its new page the calendar starts right at the top of the body: caption and leave table
    // stay behind on the first page and are not repeated. There is still a single placement,
    // because the move happens before the calendar is placed.
    EXPECT_EQ(print.GetPlacements()[0].top, print.GetBodyTop());
}

} // namespace

// The caption's values stay on one line and end in an ellipsis where cut;
// its keys never wrap either.
TEST_F(CalendarOutputs, PrintCaptionValuesStayOnOneLine)
{
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportCalendarPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    ASSERT_FALSE(print.employees.empty());
    document.BeginDC(&dc, nullptr);
    // The table comes back as a plain pointer that the test has to delete, which the unique_ptr
    // sees to. It is built a second time for this check, apart from the one already printed into
    // the document.
    std::unique_ptr<qmt_print_lib::ITable> caption(print.AddTable(document, false, &print.employees.front()));
    ASSERT_NE(caption, nullptr);
    report_test::ExpectCaptionOnOneLine(*caption);
}

// The caption names the employee, and the selected groups only when asked;
// its values from the third row on are in the caption's normal font. The
// year is printed in its own colour.
TEST_F(CalendarOutputs, PrintCaptionLinesAndTheYearsColour)
{
    m.SelectOnly(1);
    m.env.settings.SetString("ReportCalendarPrinterYearColor", u"#0000FF");
    // Bold is asked for, so that the first value's font differs from the normal caption font. Only
    // then does the check of the third value show anything: it keeps the normal font in spite of
    // this setting.
    m.env.settings.SetBool("ReportsPrintCaptionValueCellBoldText", true);
    for (const bool groups : {false, true}) {
        m.env.settings.SetBool("ReportCalendarShowGroupSelection", groups);
        const std::unique_ptr<PrintRun> run = Print();
        CReportCalendarPrint& print = *run->print;
        ASSERT_EQ(print.employees.size(), 1u);
        CaptionItems items;
        EXPECT_EQ(print.GetCaptionItems(items, false, &print.employees.front()), groups ? 3 : 2);
        if (groups) {
            ASSERT_EQ(items.size(), 3u);
            EXPECT_EQ(items[2].second, print.GetGroupNames());
            EXPECT_FALSE(items[2].second.empty());
        }
        std::unique_ptr<qmt_print_lib::ITable> caption(
            print.AddTable(run->document, false, &print.employees.front()));
        ASSERT_NE(caption, nullptr);
        const std::vector<qmt_print_lib::ITableCell*> values = report_test::ColumnCells(*caption, 1);
        ASSERT_EQ(values.size(), groups ? 3u : 2u);
        EXPECT_NE(report_test::ResolvedStyle(*values[0]).font, print.Resources().captionFont) << "bold as asked";
        if (groups)
            EXPECT_EQ(report_test::ResolvedStyle(*values[2]).font, print.Resources().captionFont);
        const std::vector<qmt_draw::COLORREF> colours = report_test::TextColours(run->document, 0, u"2024");
        ASSERT_FALSE(colours.empty());
        // The setting writes red first, while a COLORREF has red in its lowest byte and blue in
        // its third. So #0000FF becomes 0xFF0000.
        EXPECT_EQ(colours.front(), qmt_draw::COLORREF(0xFF0000)) << "blue, as the setting's #0000FF";
    }
}

// The year's font: its size a ratio of the print font's, bold unless asked
// otherwise.
TEST_F(CalendarOutputs, PrintYearFontFollowsItsSettings)
{
    m.SelectOnly(1);
    struct Case
    {
        int ratio;
        bool bold;
    } cases[] = {{175, true}, {350, false}};
    std::vector<int> heights;
    for (const Case& c : cases) {
        m.env.settings.SetInt("ReportCalendarPrinterYearFontSizeRatio", c.ratio);
        m.env.settings.SetBool("ReportCalendarPrinterYearBoldFont", c.bold);
        // The print run is a temporary and is gone at the end of this statement; the vector of
        // recorded calls is what outlives it.
        const std::vector<qmt_draw::RecordedCall> calls = report_test::PageCalls(Print()->document, 0);
        const auto year = std::find_if(calls.begin(), calls.end(),
                                       [](const qmt_draw::RecordedCall& call) { return call.text == u"2024"; });
        ASSERT_NE(year, calls.end()) << c.ratio;
        EXPECT_EQ(year->font.lfWeight, c.bold ? 700 : 400) << c.ratio;
        // A LOGFONT height is negative when it means the height of the characters, so the sizes
        // are compared without their sign.
        heights.push_back(std::abs(year->font.lfHeight));
    }
    // Both heights are rounded to whole units, and doubling the first doubles its rounding error
    // too, hence the tolerance of 2.
    EXPECT_NEAR(heights[1], 2 * heights[0], 2) << "twice the ratio, twice as high";
}

// The printed calendar's fonts: its own keys, else the screen font, else
// Arial for the cells.
TEST_F(CalendarOutputs, PrintFontNamesFallBackToTheScreenFont)
{
    struct Case
    {
        const char16_t* screen;
        const char16_t* header;
        const char16_t* cell;
        std::u16string expectedCell;
    } cases[] = {
        {nullptr, nullptr, nullptr, u"Arial"},
        {u"Screen Face", nullptr, nullptr, u"Screen Face"},
        {u"Screen Face", u"Header Face", u"Cell Face", u"Cell Face"},
    };
    for (const Case& c : cases) {
        // The keys are removed before each case, since a null in the table means "not set" and a
        // name stored by the case before would still be found.
        for (const char* key : {"ScreenFontName", "ReportCalendarPrinterCalendarHeaderFontName",
                                "ReportCalendarPrinterCalendarCellFontName"})
            m.env.settings.Remove(key);
        if (c.screen)
            m.env.settings.SetString("ScreenFontName", c.screen);
        if (c.header)
            m.env.settings.SetString("ReportCalendarPrinterCalendarHeaderFontName", c.header);
        if (c.cell)
            m.env.settings.SetString("ReportCalendarPrinterCalendarCellFontName", c.cell);
        // The fonts are already chosen when the report is constructed, so nothing needs to be
        // printed here.
        CReportCalendarPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
        EXPECT_EQ(print.m_drawer->fontName, c.expectedCell);
        if (c.header || c.screen)
            EXPECT_EQ(print.m_fontFace, std::u16string(c.header ? c.header : c.screen));
    }
}

// Showing every legend item, like a floating legend, takes the legend out of
// the room the calendar height leaves for it.
TEST_F(CalendarOutputs, ShowingAllLegendItemsMakesTheLegendFloat)
{
    struct Case
    {
        bool showAll;
        bool floating;
        bool expected;
    };
    // The order matters: the first case is the one with room reserved for the legend, and its
    // height is what the two others are measured against. Put later, it would leave them comparing
    // with 0.
    const Case cases[] = {{false, false, false}, {false, true, true}, {true, false, true}};
    int reservedHeight = 0;
    for (const Case& c : cases) {
        m.env.settings.SetBool("ReportCalendarLegend", true);
        // Without this the height would come from the width of the page, and the room given back
        // by a floating legend might not show in it.
        m.env.settings.SetBool("ReportCalendarPrinterCalendarFixedRatio", false);
        m.env.settings.SetBool("ReportCalendarPrinterLegendShowAllItems", c.showAll);
        m.env.settings.SetBool("ReportCalendarPrinterFloatingLegend", c.floating);
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CReportCalendarPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
        EXPECT_EQ(print.IsLegendFloating(), c.expected) << c.showAll << c.floating;
        if (!c.expected)
            reservedHeight = print.GetCalendarHeight();
        else
            EXPECT_GT(print.GetCalendarHeight(), reservedHeight) << c.showAll << c.floating;
    }
}

// Every employee's block alike: the year heads its first page, the legend
// follows its calendar (on a page of its own after a page break), and an
// extra text not printed on each page follows the block.
TEST(CalendarPrintBlocks, EveryEmployeeGetsItsYearLegendAndExtraText)
{
    plan_test::CFixtureSchedule schedule = CalendarSchedule();
    schedule.FixedShift(2, 2, 1, Day(2024, 1, 4)); // Birch works too: both have a legend
    struct Case
    {
        const char* name;
        bool pageBreak;
        std::vector<int> calendarPages;
        std::vector<int> legendPages;
    };
    // Pages count from 0. Without the break each employee takes one page; with it each takes two,
    // so the first has pages 0 and 1 and the second 2 and 3, the calendar on the former and the
    // legend on the latter.
    const Case cases[] = {
        {"the legend under the calendar", false, {0, 1}, {0, 1}},
        {"the legend after a page break", true, {0, 2}, {1, 3}},
    };
    for (const Case& c : cases) {
        // The schedule is copied and not moved, because the next case needs it again.
        CalendarEnvironment m(schedule);
        m.env.settings.SetBool("ReportCalendarLegend", true);
        m.env.settings.SetBool("ReportCalendarPrinterPageBreakBeforeLegend", c.pageBreak);
        m.env.settings.SetBool("ReportCalendarShowExtraText", true);
        m.env.settings.SetString("ReportCalendarExtraText", u"Signed");
        m.env.settings.SetBool("ReportCalendarShowExtraTextOnEachPage", false);
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CReportCalendarPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0) << c.name;
        document.BeginDC(&dc, nullptr);
        std::vector<int> calendarPages, legendPages, extraTextPages, yearPages;
        for (const auto& placement : print.GetPlacements())
            calendarPages.push_back(placement.pageIndex);
        for (int page = 0; page < document.GetPageCount(); ++page) {
            const std::vector<std::u16string> texts = PageTexts(document, page);
            const auto shows = [&texts](const char16_t* text) {
                return std::find(texts.begin(), texts.end(), text) != texts.end();
            };
            // "Early" is the long name, which the legend alone writes; the cells of the calendar
            // show the short "E". The texts are compared whole, so the one is not taken for the
            // other.
            if (shows(u"Early"))
                legendPages.push_back(page);
            if (shows(u"Signed"))
                extraTextPages.push_back(page);
            if (shows(u"2024"))
                yearPages.push_back(page);
        }
        EXPECT_EQ(calendarPages, c.calendarPages) << c.name;
        EXPECT_EQ(legendPages, c.legendPages) << c.name;
        EXPECT_EQ(yearPages, c.calendarPages) << c.name;
        // The extra text ends the block, so it is found on the page of the legend, and after a
        // page break not on that of the calendar.
        EXPECT_EQ(extraTextPages, c.legendPages) << c.name;
    }
}

// The rows of the export, each as its first nine cells in brackets.
static std::vector<std::string> ExportShape(const std::vector<std::string>& lines)
{
    std::vector<std::string> shape;
    for (const std::string& line : lines) {
        // Head cuts a long row and the resize after it fills up a short one, so each row is shown
        // with nine cells. A header of tab, "2024", tab, "1" becomes "[][2024][1][][][][][][]". Of
        // a month row this leaves the name and the first seven days.
        std::vector<std::string> cells = Head(Cells(line), 9);
        cells.resize(9);
        std::string shown;
        for (const std::string& cell : cells)
            shown += "[" + cell + "]";
        shape.push_back(shown);
    }
    return shape;
}

// Every employee's block in the order of the list, one empty row between
// two: captions (the database id and the filter when asked), the leave
// table, the day header, twelve months, the legend; the extra text after the
// last.
TEST_F(CalendarOutputs, ExportBlockOfEveryEmployee)
{
    // The cell at index 2 is day 1, so "E | V" at index 4 is 3 January and "V" at index 6 is 5
    // February. Items later than the 7th of a month do not show up here.
    const std::vector<std::string> months = {
        "[][text 920][][][E | V][][][][]", "[][text 921][][][][][V][][]", "[][text 922][][][][][][][]",
        "[][text 923][][][][][][][]",      "[][text 924][][][][][][][]",  "[][text 925][][][][][][][]",
        "[][text 926][][][][][][][]",      "[][text 927][][][][][][][]",  "[][text 928][][][][][][][]",
        "[][text 929][][][][][][][]",      "[][text 930][][][][][][][]",  "[][text 931][][][][][][][]"};
    std::vector<std::string> emptyMonths;
    for (int i = 0; i < 12; ++i)
        emptyMonths.push_back("[][text " + std::to_string(920 + i) + "][][][][][][][]");
    const std::string blank = "[][][][][][][][][]";
    const std::string header = "[][2024][1][2][3][4][5][6][7]";
    const auto join = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    struct Case
    {
        const char* name;
        bool everything;
        bool showFilter;
        std::vector<std::string> rows;
    };
    // With the database id on, the leave rows have a third cell: 3 for "Overtime off", 1 for
    // "Vacation". In each of these rows the first value is the sum of the next two, and the last
    // is the first less the fourth: 30 = 25 + 5 and 28 = 30 - 2. Birch has no items, so that
    // legend holds the mark for invalid days alone.
    const Case cases[] = {
        {"everything asked for", true, true,
         join({{"[text 51011:][Ash][][][][][][][]", "[text 51012:][Alex][][][][][][][]", "[text 51013:][P1][][][][][][][]",
                "[text 51029:][1][][][][][][][]", "[text 51260:][Everything][][][][][][][]", blank,
                "[][text 55130][text 51023][text 51070][text 55122][text 55121][text 55120][text 55123][text 55124]",
                "[][Overtime off][3][text 51071][16][16][0][0][16]", "[][Vacation][1][text 51072][30][25][5][2][28]",
                blank, header},
               months,
               {blank, "[text 51280:][][][][][][][][]", "[][x][text 55720][][][][][][]", "[][E][Early][][][][][][]",
                "[][V][Vacation][][][][][][]", blank, "[text 51011:][Birch][][][][][][][]",
                "[text 51012:][][][][][][][][]", "[text 51013:][][][][][][][][]", "[text 51029:][2][][][][][][][]",
                "[text 51260:][Everything][][][][][][][]", blank,
                "[][text 55130][text 51023][text 51070][text 55122][text 55121][text 55120][text 55123][text 55124]",
                "[][Overtime off][3][text 51072][30][30][0][0][30]", "[][Vacation][1][text 51072][20][20][0][0][20]",
                blank, header},
               emptyMonths,
               {blank, "[text 51280:][][][][][][][][]", "[][x][text 55720][][][][][][]", blank,
                "[Signed][][][][][][][][]"}})},
        {"nothing asked for, the view filter chosen but not shown", false, false,
         join({{"[text 51011:][Ash][][][][][][][]", "[text 51012:][Alex][][][][][][][]", "[text 51013:][P1][][][][][][][]",
                blank, header},
               months,
               {blank, "[text 51011:][Birch][][][][][][][]", "[text 51012:][][][][][][][][]",
                "[text 51013:][][][][][][][][]", blank, header},
               emptyMonths})},
    };
    for (const Case& c : cases) {
        m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", c.everything);
        m.env.settings.SetBool("ReportCalendarLegend", c.everything);
        // The filter is chosen in both cases, so the flag for showing it decides by itself whether
        // the caption gets its row.
        m.env.settings.SetInt("ReportCalendarFilterSelection", 2);
        m.env.settings.SetBool("ReportCalendarShowFilter", c.showFilter);
        // Showing the extra text is switched on in both cases as well. The export's own setting
        // two lines down has to agree before the text is written, and the second case expects no
        // such row.
        m.env.settings.SetBool("ReportCalendarShowExtraText", true);
        m.env.settings.SetString("ReportCalendarExtraText", u"Signed");
        m.env.settings.SetBool("ReportsExportExportExtraText", c.everything);
        // The run is set up here and not through Export, which switches the database id off.
        const std::filesystem::path path = folder / "calendar.txt";
        m.env.settings.SetString("ReportsExportPath", path.u16string().c_str());
        m.env.settings.SetInt("ReportsExportFormat", 1);
        m.env.settings.SetBool("ReportsExportExportDatabaseID", c.everything);
        m.env.settings.SetString("ReportsExportInvalidDay", u"x");
        m.env.settings.SetString("ReportsExportItemSeparator", u" | ");
        CReportCalendarExport report(m.Host(), &m.resources, nullptr);
        ASSERT_EQ(report.Run(), 0) << c.name;
        EXPECT_EQ(ExportShape(Lines(CScratchFolder::Read(path))), c.rows) << c.name;
    }
}

// Anonymised absences are written with the anonymous short name, in the
// day cells and in the legend, and never with their own.
TEST_F(CalendarOutputs, ExportAnonymisesAbsencesWhenAsked)
{
    m.SelectOnly(1);
    m.env.settings.SetBool("ReportCalendarLegend", true);
    m.env.settings.SetString("ReportsExportItemSeparator", u" | ");
    struct Case
    {
        bool anonymize;
        const char* january3;
        const char* february5;
    } cases[] = {{false, "E | V", "V"}, {true, "E | X", "X"}};
    for (const Case& c : cases) {
        m.env.settings.SetBool("ReportCalendarAnonymizeAbsences", c.anonymize);
        const std::vector<std::string> lines = Export();
        EXPECT_EQ(RowOf(lines, "text 920")[2 + 2], c.january3) << c.anonymize;
        EXPECT_EQ(RowOf(lines, "text 921")[2 + 4], c.february5) << c.anonymize;
        // A month row has the month's name in its second cell, so a row found by "V" or "X" can
        // only be a line of the legend. Exactly one of the two may exist, depending on the
        // setting. The shift "E" keeps its name either way, as it is no absence.
        EXPECT_EQ(RowOf(lines, "V").empty(), c.anonymize) << c.anonymize;
        EXPECT_EQ(RowOf(lines, "X").empty(), !c.anonymize) << c.anonymize;
    }
}

// The texts of a printed page between the year and the first day column:
// the leave table's cells, trimmed.
static std::vector<std::u16string> PrintedLeaveCells(qmt_print_lib::CReport& document, int page)
{
    const std::vector<std::u16string> texts = PageTexts(document, page);
    std::vector<std::u16string> cells;
    // This relies on the order of drawing: the year, then the leave table, then the calendar,
    // whose day header begins with "1". A page without the year gives an empty list.
    auto text = std::find(texts.begin(), texts.end(), u"2024");
    if (text == texts.end())
        return cells;
    for (++text; text != texts.end() && *text != u"1"; ++text) {
        std::u16string cell = *text;
        while (!cell.empty() && cell.back() == u' ')
            cell.pop_back();
        // Only a repetition directly after the same text is dropped. Two leave types with equal
        // values are still told apart, because the name of the second stands between them.
        if (cells.empty() || cells.back() != cell) // a cell may be drawn twice
            cells.push_back(cell);
    }
    return cells;
}

// Each employee's page lists that employee's leave values, one row per leave
// type; an employee whose values the user may not see gets none.
TEST(CalendarPrintLeaveTable, EachPageListsItsEmployeesValues)
{
    // A page joins an entitlement's values into one text, in the column order of the export: its
    // 16, 16, 0, 0, 16 become the five numbers here. Values in the unit "text 51071" carry an "h";
    // Birch's entry for the same leave type is kept in the other unit and has none.
    const std::u16string ashOvertime =
        u"text 55122: 16.00h; text 55121: 16.00h; text 55120: 0.00h; text 55123: 0.00h; text 55124: 16.00h";
    const std::u16string ashVacation =
        u"text 55122: 30.00; text 55121: 25.00; text 55120: 5.00; text 55123: 2.00; text 55124: 28.00";
    const std::u16string birchOvertime =
        u"text 55122: 30.00; text 55121: 30.00; text 55120: 0.00; text 55123: 0.00; text 55124: 30.00";
    const std::u16string birchVacation =
        u"text 55122: 20.00; text 55121: 20.00; text 55120: 0.00; text 55123: 0.00; text 55124: 20.00";
    struct Case
    {
        const char* name;
        bool list;
        const char* restriction; // with Birch read-only; null: full rights
        std::vector<std::u16string> ash, birch;
    };
    const Case cases[] = {
        {"listed", true, nullptr,
         {u"Overtime off:", ashOvertime, u"Vacation:", ashVacation},
         {u"Overtime off:", birchOvertime, u"Vacation:", birchVacation}},
        {"not listed", false, nullptr, {}, {}},
        {"Birch's statistics hidden", true, "\"statistics_restriction\": 1",
         {u"Overtime off:", ashOvertime, u"Vacation:", ashVacation},
         {}},
    };
    for (const Case& c : cases) {
        plan_test::CFixtureSchedule schedule = CalendarSchedule();
        // The restriction takes effect on Birch alone, for whom user 40 may only read; with write
        // access to Ash those values stay visible. User and rights have to be in the schedule
        // before the environment is built from it.
        if (c.restriction != nullptr)
            schedule.User(1, 40, "restricted", c.restriction)
                .EmployeeAccess(1, 40, 1, "read-and-write")
                .EmployeeAccess(2, 40, 2, "read-only");
        CalendarEnvironment m(std::move(schedule));
        m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", c.list);
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CReportCalendarPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0) << c.name;
        document.BeginDC(&dc, nullptr);
        // Hiding the values must not cost the employee the page: Birch keeps the second one, only
        // without leave rows.
        ASSERT_EQ(document.GetPageCount(), 2) << c.name;
        EXPECT_EQ(PrintedLeaveCells(document, 0), c.ash) << c.name;
        EXPECT_EQ(PrintedLeaveCells(document, 1), c.birch) << c.name;
    }
}

// Each page draws the calendar and the legend of its own employee: Ash's
// early shift and vacation only on Ash's page, Birch's late shift only on
// Birch's.
TEST(CalendarPrintCells, EachPageDrawsItsEmployeesCalendarAndLegend)
{
    plan_test::CFixtureSchedule schedule = CalendarSchedule();
    schedule.ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8).FixedShift(2, 2, 2, Day(2024, 1, 4));
    CalendarEnvironment m(std::move(schedule));
    m.env.settings.SetBool("ReportCalendarLegend", true);
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportCalendarPrint print(m.Host(), &m.resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    document.BeginDC(&dc, nullptr);
    // Each page is searched for the other employee's items as well, since a calendar or legend
    // drawn from the wrong employee would otherwise go unnoticed. "Birch" stands without a comma,
    // as there is no first name to follow it.
    struct Case
    {
        int page;
        const char16_t* name;
        std::vector<const char16_t*> shown, hidden;
    } cases[] = {
        {0, u"Ash, Alex", {u"E", u"V", u"Early", u"Vacation"}, {u"L", u"Late"}},
        {1, u"Birch", {u"L", u"Late"}, {u"E", u"V", u"Early", u"Vacation"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::u16string> texts = PageTexts(document, c.page);
        // Compares whole texts, so "L" is not found in "Late", nor "E" in "Early": cell and legend
        // are checked apart from each other.
        const auto shows = [&texts](const char16_t* text) {
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        };
        EXPECT_TRUE(shows(c.name)) << c.page;
        for (const char16_t* text : c.shown)
            EXPECT_TRUE(shows(text)) << c.page << " " << QString::fromStdU16String(text).toStdString();
        for (const char16_t* text : c.hidden)
            EXPECT_FALSE(shows(text)) << c.page << " " << QString::fromStdU16String(text).toStdString();
    }
}

// As in the HTML report, an empty list is no failure: the helper expects a result of 0, and a
// single page carries the same note, "text 50901".
TEST_F(CalendarOutputs, PrintWithoutEmployeesSaysSo)
{
    m.env.LogOut();
    const std::unique_ptr<PrintRun> run = Print();
    EXPECT_TRUE(run->print->employees.empty());
    EXPECT_EQ(run->document.GetPageCount(), 1);
    const std::vector<std::u16string> texts = PageTexts(run->document, 0);
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"text 50901"), texts.end());
}

// The caption names the filter when one is chosen and shown.
TEST_F(CalendarOutputs, PrintCaptionNamesTheFilterWhenShown)
{
    m.SelectOnly(1);
    struct Case
    {
        int filterSelection;
        bool showFilter;
        const char16_t* filter; // null: no filter line
    } cases[] = {{0, true, nullptr}, {2, true, u"Everything"}, {1, true, u"items"}, {2, false, nullptr}};
    for (const Case& c : cases) {
        m.env.settings.SetInt("ReportCalendarFilterSelection", c.filterSelection);
        m.env.settings.SetBool("ReportCalendarShowFilter", c.showFilter);
        const std::unique_ptr<PrintRun> run = Print();
        const std::vector<std::u16string> texts = PageTexts(run->document, 0);
        const auto label = std::find(texts.begin(), texts.end(), u"text 51260:");
        if (c.filter == nullptr) {
            EXPECT_EQ(label, texts.end()) << c.filterSelection << c.showFilter;
        } else {
            ASSERT_NE(label, texts.end()) << c.filterSelection << c.showFilter;
            // The search starts at the label, so the filter's name has to be drawn after it; the
            // same word earlier on the page would not count.
            EXPECT_NE(std::find(label, texts.end(), c.filter), texts.end()) << c.filterSelection;
        }
    }
}

// The printed calendar is the stored share of the printable width high, or
// with the fixed ratio off all the room left: the leave table's rows and its
// bottom margin are kept free, also for employees without values.
TEST_F(CalendarOutputs, PrintCalendarHeightFollowsTheRatioAndTheLeaveTable)
{
    m.SelectOnly(1);
    int lineHeight = 0, boldHeight = 0;
    {
        // A first run just to measure the fonts, whose heights the expected values below are made
        // of. The block ends its life before the measured runs begin.
        const std::unique_ptr<PrintRun> run = Print();
        lineHeight = run->document.GetFontHeight(run->print->Resources().normalFont);
        boldHeight = run->document.GetFontHeight(run->print->Resources().boldFont);
    }
    ASSERT_GT(lineHeight, 0);
    struct Case
    {
        bool fixed;
        int ratio;
        bool list;
        int marginRatio;
    };
    // Each call sets all four keys, so the calls do not depend on one another. The legend's
    // settings are not among them and stay as last set between the calls.
    const auto heightOf = [this](const Case& c) {
        m.env.settings.SetBool("ReportCalendarPrinterCalendarFixedRatio", c.fixed);
        m.env.settings.SetInt("ReportCalendarPrinterCalendarHeightFixedRatio", c.ratio);
        m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", c.list);
        m.env.settings.SetInt("ReportCalendarPrinterLeaveEntitlementsTableMarginBottomRatio", c.marginRatio);
        const std::unique_ptr<PrintRun> run = Print();
        return std::make_pair(run->print->GetCalendarHeight(), run->print->GetPrintableWidth());
    };
    for (const int ratio : {35, 40}) {
        const auto [height, width] = heightOf({true, ratio, true, 50});
        // Whole-number division, with the product taken first: dividing the ratio by 100
        // beforehand would give 0.
        EXPECT_EQ(height, ratio * width / 100) << ratio;
    }
    // The room with neither leave table nor legend, from which the expected heights below
    // subtract.
    const int free = heightOf({false, 35, false, 50}).first;
    // Two leave types in the bold font, and the margin a share of a line.
    EXPECT_EQ(heightOf({false, 35, true, 50}).first, free - 2 * boldHeight - lineHeight * 50 / 100);
    EXPECT_EQ(heightOf({false, 35, true, 200}).first, free - 2 * boldHeight - lineHeight * 2);
    // A legend below the calendar keeps its room free; one after a page
    // break keeps none.
    m.env.settings.SetBool("ReportCalendarLegend", false);
    const int bare = heightOf({false, 35, false, 50}).first;
    m.env.settings.SetBool("ReportCalendarLegend", true);
    EXPECT_LT(heightOf({false, 35, false, 50}).first, bare);
    m.env.settings.SetBool("ReportCalendarPrinterPageBreakBeforeLegend", true);
    EXPECT_EQ(heightOf({false, 35, false, 50}).first, bare);
    // Off again, because the height compared with below was measured without a legend.
    m.env.settings.SetBool("ReportCalendarLegend", false);
    m.env.LogIn(40, 1); // read-only: nobody's values are shown, the room is kept
    EXPECT_EQ(heightOf({false, 35, true, 50}).first, free - 2 * boldHeight - lineHeight * 50 / 100);
}

// The printed calendar spans the printable width from its left edge: its
// background, in the stored colour (the schedule's user's own where one is
// stored), fills the whole width.
TEST_F(CalendarOutputs, PrintCalendarSpansThePrintableWidth)
{
    // A COLORREF has red in its lowest byte, so this colour is the number 200. That is why the
    // user's own value, stored below as the text "200", stands for the same colour and one
    // comparison serves both passes.
    constexpr COLORREF kOutside = qmt_draw::RGB(200, 0, 0);
    m.SelectOnly(1);
    for (const bool users : {false, true}) {
        if (users)
            m.env.settings.SetUserString("ReportCalendarOutsideCalendarBackgroundColor", u"200");
        else
            m.env.settings.SetColor("ReportCalendarOutsideCalendarBackgroundColor", kOutside);
        const std::unique_ptr<PrintRun> run = Print();
        std::vector<int> widths;
        for (const auto& call : report_test::PageCalls(run->document, 0))
            if (call.kind == qmt_draw::RecordedCall::Kind::Fill && call.brush.lbColor == kOutside)
                widths.push_back(call.rect.right - call.rect.left);
        ASSERT_FALSE(widths.empty()) << users;
        EXPECT_EQ(widths.front(), run->print->GetPrintableWidth()) << users;
        // Removed after each pass, so that the second one finds the colour in the user's own
        // setting and not in the one left by the first.
        m.env.settings.Remove("ReportCalendarOutsideCalendarBackgroundColor");
    }
}

// The calendar starts below the caption: a caption of one more line (the
// selected groups) moves it down.
TEST_F(CalendarOutputs, PrintCalendarStartsBelowTheCaption)
{
    m.SelectOnly(1);
    std::vector<int> tops;
    for (const bool groups : {false, true}) {
        m.env.settings.SetBool("ReportCalendarShowGroupSelection", groups);
        const std::unique_ptr<PrintRun> run = Print();
        // One placement in both passes, so the tops compared at the end belong to the same
        // employee's calendar.
        ASSERT_EQ(run->print->GetPlacements().size(), 1u) << groups;
        tops.push_back(run->print->GetPlacements()[0].top);
    }
    EXPECT_GT(tops[1], tops[0]);
}

// The calendar starts the leave table's bottom margin below the table.
TEST_F(CalendarOutputs, PrintCalendarStartsBelowTheLeaveTablesMargin)
{
    m.SelectOnly(1);
    m.env.settings.SetBool("ReportCalendarListLeaveEntitlements", true);
    std::vector<int> tops;
    int lineHeight = 0;
    for (const int marginRatio : {0, 300}) {
        m.env.settings.SetInt("ReportCalendarPrinterLeaveEntitlementsTableMarginBottomRatio", marginRatio);
        const std::unique_ptr<PrintRun> run = Print();
        ASSERT_EQ(run->print->GetPlacements().size(), 1u);
        // Both calendars have to be on the first page; tops from different pages could not be
        // subtracted from each other.
        EXPECT_EQ(run->print->GetPlacements()[0].pageIndex, 0);
        tops.push_back(run->print->GetPlacements()[0].top);
        lineHeight = run->document.GetFontHeight(run->print->Resources().normalFont);
    }
    // The margin is a percentage of the height of a normal line, so 300 against 0 moves the
    // calendar by exactly three lines.
    EXPECT_EQ(tops[1] - tops[0], 3 * lineHeight);
}

// The workbook's blank row below an employee's caption holds an empty text,
// as the text file's does, before the day header.
TEST_F(CalendarOutputs, ExportWorkbookKeepsTheBlankRowBelowTheCaption)
{
    m.SelectOnly(1);
    const std::vector<std::string> rows = Export(true);
    // The rows counted from 0: three of the caption, the blank one at 3 and the day header at 4.
    // In the cells "s" marks a text and "i" a whole number, so the blank row must hold a text cell
    // with nothing in it, and the year must be stored as a number.
    ASSERT_GE(rows.size(), 5u);
    EXPECT_EQ(Head(Cells(rows[2]), 2), (std::vector<std::string>{"stext 51013:", "sP1"}));
    EXPECT_EQ(Head(Cells(rows[3]), 2), (std::vector<std::string>{"s", ""}));
    EXPECT_EQ(Head(Cells(rows[4]), 2), (std::vector<std::string>{"s", "i2024"}));
}

// The export writes text, CSV and xlsx; an iCalendar file it does not offer
// is refused and nothing is written.
TEST_F(CalendarOutputs, ExportWritesTheFormatsItOffers)
{
    m.SelectOnly(1);
    // The delimiter is set so that the expected start of the CSV file does not depend on a
    // default.
    m.env.settings.SetString("ReportsExportCsvDelimiter", u",");
    struct Case
    {
        int format;
        int result;
        const char* start; // the file's first bytes; null: no file
    } cases[] = {
        {1, qmt_app_api::ReportResultWritten, "text 51011:\tAsh\t"},
        {2, qmt_app_api::ReportResultWritten, "text 51011:,Ash,"},
        {4, qmt_app_api::ReportResultWritten, "PK"},
        {8, qmt_app_api::ReportResultFormatNotSupported, nullptr},
    };
    for (const Case& c : cases) {
        // Each format gets a file of its own. With a shared name the refused format would find the
        // file of the case before it, and the check that nothing was written would fail.
        const std::filesystem::path path = folder / ("calendar" + std::to_string(c.format)).c_str();
        m.env.settings.SetString("ReportsExportPath", path.u16string().c_str());
        m.env.settings.SetInt("ReportsExportFormat", c.format);
        CReportCalendarExport report(m.Host(), &m.resources, nullptr);
        EXPECT_EQ(report.Run(), c.result) << c.format;
        if (c.start == nullptr) {
            EXPECT_FALSE(std::filesystem::exists(path)) << c.format;
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(path)) << c.format;
        // rfind from position 0 can match only at the very start, so this reads "begins with". An
        // xlsx file is a zip archive, and these start with "PK".
        EXPECT_EQ(CScratchFolder::Read(path).rfind(c.start, 0), 0u) << c.format;
    }
}
