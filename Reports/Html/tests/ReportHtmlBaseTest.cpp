// The HTML output base and the period lists' HTML: the page frame, style
// sheets collected once and sorted, a style sheet from settings that tries to
// end its element, hostile names in every heading and caption, file names and
// numbering of the additional pages, the code pages and the writing of files
// (temporary file and rename: a failed write keeps the older file).

#include "HtmlPeriodEmployeeListTableBase.h"
#include "PeriodListSample.h"
#include "ReportEntry.h"

#include <Clock.h>
#include <DayNumber.h>
#include <FileToolkit.h>
#include <PlanTestKit.h>
#include <Settings.h>
#include <Unicode.h>

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace qmt_reports;
using period_sample::CSampleList;
using period_sample::CSampleResources;

namespace {

// Converts to UTF-8, so characters outside ASCII survive and can be compared in the expected
// strings.
std::string Narrow(const std::u16string& text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}

// The smallest class that can be built from the HTML base. Run has nothing to do because the tests
// call the formatting and writing methods directly.
class CTestHtml final : public CReportHtmlBase
{
public:
    CTestHtml(CSettings& settings, CSampleResources& resources)
        : CReportHtmlBase(&settings, &resources, period_sample::SampleIds())
    {
    }
    int Run() override { return 0; }
};

// The code WriteFiles ends with: 0 when it writes every file.
int WriteFilesCode(CReportHtmlBase& html)
{
    // Only CReportsException is turned into its code; any other exception passes through and fails
    // the test. The codes expected below are 6 for no path, 5 for a file not written and 3 for a
    // page that cannot be encoded.
    try {
        html.WriteFiles();
    } catch (const CReportsException& e) {
        return e.GetCode();
    }
    return 0;
}

// Gives each test a folder, settings and resources of its own. The tests change the settings and
// then build a new HTML object, rather than expecting an existing one to follow the change.
class HtmlBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Process id and test name together keep runs side by side apart, and the folder is
        // emptied first in case an ended process with the same id left files.
        folder = std::filesystem::temp_directory_path() /
                 ("vm_reports_html_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        std::error_code ignored;
        // A test that takes away the write permission may stop before it gives it back, and then
        // the folder could not be emptied. Errors are ignored so that cleaning up does not throw.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(folder, ignored);
    }
    std::u16string PathOf(const std::string& name) const
    {
        return qmt_unicode_lib::Utf8ToWide((folder / name).string());
    }
    std::string Read(const std::string& name) const
    {
        return ftk::ReadFileBytes(PathOf(name));
    }

    std::filesystem::path folder;
    CSettings settings;
    CSampleResources resources;
};

TEST_F(HtmlBase, DocumentFrameWithDefaults)
{
    CTestHtml html(settings, resources);
    // An empty title is replaced by a dot, and the body text is put in as it is, since it is
    // already markup.
    const std::string page = Narrow(html.FormatDocument(u"", u"<p>x</p>\n"));
    // Searching backwards from position 0 can only match at the very start, so this checks that
    // the page begins with this text.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"content-type\" content=\"text/html; "
                         "charset=UTF-8\">\n<title>.</title>\n",
                         0),
              0u)
        << page;
    EXPECT_NE(page.find("</head>\n<body>\n<p>x</p>\n</body>\n</html>\n"), std::string::npos);
}

TEST_F(HtmlBase, StyleSheetsOnceSortedAndUnableToEndTheirElement)
{
    settings.SetString("ReportsHtmlMetaExCSS", u"p{}</style><script>alert(1)</script>");
    // U+E000 separates the lines within the one setting. Three entries go in, one of them twice,
    // and two lines are expected in the head.
    settings.SetString("ReportsHtmlMetaEx", u"<meta b>\xE000<meta a>\xE000<meta b>");
    CTestHtml html(settings, resources);
    // The head lists the sheets of the pieces made so far, so the tables have to be formatted
    // before FormatHead. The second caption table asks for the same sheet again and must not add
    // it twice.
    html.FormatCaptionTable({{u"a", u"b"}});
    html.FormatCaptionTable({{u"c", u"d"}});
    htk::CHtmlTable table;
    html.FillDataTable(table, {u"x"}, {}, {});
    const std::string head = Narrow(html.FormatHead(u"T"));
    const std::size_t caption = head.find("table.caption {");
    const std::size_t data = head.find("table.data {");
    EXPECT_NE(caption, std::string::npos);
    EXPECT_EQ(head.find("table.caption {", caption + 1), std::string::npos) << "listed once";
    EXPECT_LT(caption, data) << "sorted, not in order of use";
    EXPECT_EQ(head.find("</style><script>"), std::string::npos);
    // The content of a style element ends only at its closing tag, so breaking that tag with a
    // backslash is enough; the script tag after it stays text of the sheet.
    EXPECT_NE(head.find("p{}<\\/style><script>"), std::string::npos);
    EXPECT_EQ(head.find("</style>"), head.rfind("</style>")) << "one end of the style element";
    // The extra head lines after the style element, sorted and each once,
    // whatever their order in the setting.
    EXPECT_NE(head.find("</style>\n<meta a>\n<meta b>\n</head>"), std::string::npos) << head;
}

TEST_F(HtmlBase, HostileTextsAreEscapedWherePageTextIsMade)
{
    // The footer's format is itself escaped, not just what is inserted into it: the italic tag
    // from the setting appears on the page as text.
    settings.SetString("ReportsHtmlFormatFooterText", u"<i>%1</i>\nline");
    CTestHtml html(settings, resources);
    const std::string caption = Narrow(html.FormatCaptionTable({{u"<k>", u"a&b \"c\" 'd'"}}));
    EXPECT_NE(caption.find("<td>&lt;k&gt;</td>"), std::string::npos) << caption;
    EXPECT_NE(caption.find("a&amp;b &quot;c&quot; &apos;d&apos;"), std::string::npos);
    const std::string title = Narrow(html.FormatHead(u"</title><b>"));
    EXPECT_NE(title.find("<title>&lt;/title&gt;&lt;b&gt;</title>"), std::string::npos);
    const std::string footer = Narrow(html.FormatFooter());
    EXPECT_NE(footer.find("&lt;i&gt;"), std::string::npos);
    EXPECT_NE(footer.find("<br>\nline"), std::string::npos);
    // The carriage return with newline gives one break, not two.
    const std::string extra = Narrow(html.FormatExtraText(u"<script>\r\n&"));
    EXPECT_EQ(extra, "<div id = \"extratext\">\n&lt;script&gt;<br>\n&amp;\n</div>\n");
    // The index 3 becomes the anchor id3, which is what the links within one page point to for the
    // third employee.
    const std::string employee = Narrow(html.FormatEmployeeCaption(u"<Ann>", u"1&2", 3));
    EXPECT_NE(employee.find("id=\"id3\""), std::string::npos);
    EXPECT_NE(employee.find("&lt;Ann&gt;"), std::string::npos);
    EXPECT_NE(employee.find("1&amp;2"), std::string::npos);
}

// Pieces of the page frame as their settings and arguments say: the footer's
// date and time in their places, the extra text hidden by its setting, the
// caption rows with the classes of their lines.
TEST_F(HtmlBase, FramePiecesFollowTheirSettings)
{
    // Zone and clock stay fixed for the whole loop. The footer and its expected text read the time
    // separately, and with a running clock a minute could pass between the two.
    qmt_clock::CScopedTimeZone zone("UTC");
    qmt_clock::CFixedClock clock(2024, 5, 3, 14, 30);
    const struct
    {
        // Per case, store changes the settings before the object is built, make produces the piece
        // to check, and expected builds the text to compare with from the same object. That way
        // the date and time formats need not be repeated here.
        const char* name;
        std::function<void(CSettings&)> store;
        std::function<std::u16string(CTestHtml&)> make;
        std::function<std::u16string(CTestHtml&)> expected;
    } cases[] = {
        {"footer: date as the first insert, time as the second",
         [](CSettings& s) { s.SetString("ReportsHtmlFormatFooterText", u"Made %1 at %2\nby the ward"); },
         [](CTestHtml& h) { return h.FormatFooter(); },
         [](CTestHtml& h) {
             // The expected date and time go through the report's own formats, so the case checks
             // their places in the text and the line break, not a particular way to write a date.
             return u"<div id = \"footer\">\nMade " + FormatDate(h.GetToday(), h.GetDateFormat().c_str()) + u" at " +
                    h.GetNow().Format(h.GetTimeFormat().c_str()) + u"<br>\nby the ward\n</div>\n";
         }},
        {"the viewport line by default", [](CSettings&) {},
         [](CTestHtml& h) {
             // Cuts out just the viewport line with its newline. If it is missing, the empty
             // result differs from the expected line and the case fails.
             const std::u16string page = h.FormatDocument(u"T", u"");
             const std::size_t at = page.find(u"<meta name=\"viewport\"");
             return at == std::u16string::npos ? std::u16string()
                                               : page.substr(at, page.find(u'\n', at) + 1 - at);
         },
         [](CTestHtml&) {
             return std::u16string(
                 u"<meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n");
         }},
        {"no viewport line by its setting", [](CSettings& s) { s.SetBool("ReportsHtmlMetaViewport", false); },
         [](CTestHtml& h) {
             const std::u16string page = h.FormatDocument(u"T", u"");
             return std::u16string(page.find(u"viewport") == std::u16string::npos ? u"none" : u"shown");
         },
         [](CTestHtml&) { return std::u16string(u"none"); }},
        {"the caption table's style sheet from its setting",
         [](CSettings& s) { s.SetString("ReportsHtmlCaptionTableCSS", u"table.caption { color: teal }"); },
         [](CTestHtml& h) {
             // The caption table must be made first, because only then is its sheet among those
             // the head writes.
             h.FormatCaptionTable({{u"Group:", u"Ward"}});
             const std::u16string head = h.FormatHead(u"T");
             return std::u16string(head.find(u"table.caption { color: teal }") != std::u16string::npos
                                       ? u"taken"
                                       : u"not taken");
         },
         [](CTestHtml&) { return std::u16string(u"taken"); }},
        {"extra text shown by default", [](CSettings&) {},
         [](CTestHtml& h) { return h.FormatExtraText(u"Note"); },
         [](CTestHtml&) { return std::u16string(u"<div id = \"extratext\">\nNote\n</div>\n"); }},
        {"extra text hidden by its setting",
         [](CSettings& s) { s.SetBool("ReportsHtmlShowExtraText", false); },
         [](CTestHtml& h) { return h.FormatExtraText(u"Note"); },
         [](CTestHtml&) { return std::u16string(); }},
        {"caption rows with the classes of their lines", [](CSettings&) {},
         [](CTestHtml& h) {
             // The number in the second argument is the row counted from 0, so 1 puts the class on
             // the Filter line and leaves the rows around it without one.
             return h.FormatCaptionTable({{u"Group:", u"Ward"}, {u"Filter:", u"none"}, {u"Period:", u"May"}},
                                         {{1, u"unhighlighted"}});
         },
         [](CTestHtml&) {
             return std::u16string(u"<table class=\"caption\">\n<tbody>\n<tr>\n<td>Group:</td>\n<td>Ward</td>\n</tr>\n"
                                   u"<tr class=\"unhighlighted\">\n<td>Filter:</td>\n<td>none</td>\n</tr>\n"
                                   u"<tr>\n<td>Period:</td>\n<td>May</td>\n</tr>\n</tbody>\n</table>");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings per case, so that a switch turned off in one case does not reach the
        // next.
        CSettings local;
        c.store(local);
        CTestHtml html(local, resources);
        EXPECT_EQ(Narrow(c.make(html)), Narrow(c.expected(html)));
    }
}

// The staff link table: left out for fewer than two employees; otherwise a
// heading, the table and a link per employee numbered from 1 (an anchor of
// this page or a page of its own), and the summary row linking one further.
TEST_F(HtmlBase, StaffLinkTableOnlyForTwoOrMoreEmployees)
{
    CSampleList sample;
    ASSERT_TRUE(sample.loaded);
    // Links to pages of their own are built from the name of this file: staff.html gives
    // staff-1.html for the first employee.
    settings.SetString("ReportsHtmlPath", PathOf("staff.html").c_str());
    const struct
    {
        const char* name;
        int staff;
        bool sameFile;
        bool summaryRow;
        std::vector<std::string> present; // empty: no table at all
        // These are mostly the numbers just outside the valid range. With two employees and the
        // summary row the links run from id1 to id3, so id0 or id4 would show that counting starts
        // or ends in the wrong place.
        std::vector<std::string> absent;
    } cases[] = {
        {"nobody", 0, true, true, {}, {}},
        {"one employee", 1, true, true, {}, {}},
        {"two in this page with the summary row",
         2,
         true,
         true,
         {"<h2>\nStaff\n</h2>\n<table class=\"staff\">", "<th>Last name</th>", "<a href=\"#id1\">",
          "<a href=\"#id2\">", "<td colspan=\"3\"><a href=\"#id3\">Total</a></td>"},
         {"#id0", "#id4"}},
        {"three on pages of their own without the summary row",
         3,
         false,
         false,
         {"<a href=\"staff-1.html\">", "<a href=\"staff-2.html\">", "<a href=\"staff-3.html\">"},
         {"staff-0.html", "staff-4.html", "colspan", "Total"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestHtml html(settings, resources);
        const std::vector<qmt_data::IEmployee*> staff(sample.employees.begin(), sample.employees.begin() + c.staff);
        const std::string text = Narrow(html.FormatStaffCaption(staff, c.sameFile, c.summaryRow));
        EXPECT_EQ(text.empty(), c.present.empty()) << text;
        // A table that is left out must not ask for its style sheet either, or the head would
        // carry rules for something the page does not have.
        EXPECT_EQ(html.m_usedStyleSheets.empty(), c.present.empty());
        for (const std::string& part : c.present)
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
        for (const std::string& part : c.absent)
            EXPECT_EQ(text.find(part), std::string::npos) << part << "\n" << text;
    }
}

TEST_F(HtmlBase, FooterFormatNamingAMissingInsertEndsTheRun)
{
    // The footer offers two inserts, the date and the time, so %3 names one that does not exist.
    // The format is refused with code 3 instead of leaving a gap in the page.
    settings.SetString("ReportsHtmlFormatFooterText", u"%1 %3 %s");
    CTestHtml html(settings, resources);
    try {
        html.FormatFooter();
        FAIL() << "no exception";
    } catch (const CReportsException& e) {
        EXPECT_EQ(e.GetCode(), 3);
    }
}

TEST_F(HtmlBase, FileNamesAndLinks)
{
    settings.SetString("ReportsHtmlPath", u"/out/plan.week.html");
    CTestHtml html(settings, resources);
    // Only the last dot separates the extension, so the number goes behind "plan.week". The second
    // argument decides whether the folder is put in front; the links on the pages need the bare
    // name.
    EXPECT_EQ(html.MakeIndexedFileName(3, false), u"plan.week-3.html");
    EXPECT_EQ(html.MakeIndexedFileName(3, true), u"/out/plan.week-3.html");
    EXPECT_EQ(html.MakeImageFileName(u"/out/report.html", u"-legend"), u"/out/report-legend.png");
    // Within the same page the link is an anchor, otherwise the name of the employee's page.
    EXPECT_EQ(html.MakeEmployeeLink(2, true), u"#id2");
    EXPECT_EQ(html.MakeEmployeeLink(2, false), u"plan.week-2.html");

    settings.SetString("ReportsHtmlPath", u"/out/my \"plan\" & <co>.html");
    CTestHtml hostile(settings, resources);
    // The link is encoded for a URL, so blanks, quotes and angle brackets in the plan's name turn
    // into percent codes and cannot end the href.
    EXPECT_EQ(hostile.MakeEmployeeLink(1, false), u"my%20%22plan%22%20%26%20%3Cco%3E-1.html");
}

// Suffixes and the image extension from settings stay file names beside the
// page: anything naming a folder keeps the built-in text.
TEST_F(HtmlBase, FileNamePartsFromSettingsCannotNameAFolder)
{
    const struct
    {
        // An empty text counts as valid because a suffix may be left out. Dots inside a name are
        // allowed, as in "_year.v2", but not two of them at the start. The view of length 3 holds
        // a NUL in its middle, which a view made from the bare literal would cut off.
        std::u16string_view text;
        bool part;
    } cases[] = {
        {u"-legend", true},   {u"", true},       {u"_year.v2", true}, {u"/../x", false}, {u"\\..\\x", false},
        {u"..x", false},      {u"c:x", false},   {u"a/b", false},     {std::u16string_view(u"a\0b", 3), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsFileNamePart(c.text), c.part) << std::string(c.text.begin(), c.text.end());

    // The text has separators in it and is refused as a whole; the name falls back to png and
    // keeps no part of the setting.
    settings.SetString("ReportsHtmlImageFileExtension", u"png/../../evil");
    settings.SetString("ReportsHtmlPath", u"/out/report.html");
    CTestHtml html(settings, resources);
    EXPECT_EQ(html.MakeImageFileName(u"/out/report.html", u"-legend"), u"/out/report-legend.png");
    // A plain extension is taken over, which shows that the png above came from the fallback and
    // not from a fixed name.
    settings.SetString("ReportsHtmlImageFileExtension", u"gif");
    CTestHtml gif(settings, resources);
    EXPECT_EQ(gif.MakeImageFileName(u"/out/report.html", u"-legend"), u"/out/report-legend.gif");
}

TEST_F(HtmlBase, DataTableAlignmentsAndSpanningRow)
{
    CTestHtml html(settings, resources);
    htk::CHtmlTable table;
    // Alignments of list columns count from 0: 0 is left, 1 centre and 2 right. SetColumnTextAlign
    // of the table counts from 1, so the numbers cannot be passed on unchanged. The header cells
    // are aligned along with the data.
    html.FillDataTable(table, {u"a", u"b", u"c"}, {{u"1", u"2", u"3"}}, {0, 1, 2});
    const std::string text = Narrow(table.ToString(false));
    EXPECT_NE(text.find("<th style=\"text-align: left;\">a</th>"), std::string::npos) << text;
    EXPECT_NE(text.find("<td style=\"text-align: center;\">2</td>"), std::string::npos);
    EXPECT_NE(text.find("<td style=\"text-align: right;\">3</td>"), std::string::npos);
    // The new row has one cell that spans the width of the section's first row, here three
    // columns.
    EXPECT_EQ(html.AddSpanningRow(table.head)->Cells().front().colspan, 3);
    // The first row's spans make the width, not its number of cells.
    htk::CHtmlTable spanned;
    // The cells take 2 + 1 + 3 columns, so the width is 6 although the row has only three cells.
    htk::CHtmlTableRow* first = spanned.head.AddRow();
    first->AddCell(u"x")->colspan = 2;
    first->AddCell(u"y");
    first->AddCell(u"z")->colspan = 3;
    EXPECT_EQ(html.AddSpanningRow(spanned.head)->Cells().front().colspan, 6);
    htk::CHtmlTable empty;
    // With no first row there is no width to measure, and the span stays 0.
    EXPECT_EQ(html.AddSpanningRow(empty.body)->Cells().front().colspan, 0);
}

TEST_F(HtmlBase, WritesInTheCodePage)
{
    // The same two characters in UTF-8 and in UTF-16 with the low and the high byte first. No byte
    // order mark is expected in front. The UTF-16 strings are given with their length because they
    // contain zero bytes.
    const struct
    {
        int codePage;
        std::string expected;
    } cases[] = {
        {65001, "A\xC3\xA4"},
        {1200, std::string("A\0\xE4\0", 4)},
        {1201, std::string("\0A\0\xE4", 4)},
    };
    for (const auto& c : cases) {
        CSettings local;
        local.SetString("ReportsHtmlPath", PathOf("page.html").c_str());
        local.SetInt("ReportsHtmlMetaCodepage", c.codePage);
        CTestHtml html(local, resources);
        // Pages wait here as text, keyed by the full path they go to; WriteFiles does the
        // encoding, so the code page matters only at that point.
        html.m_outputFiles[html.GetHtmlPath()] = u"A\u00E4";
        html.WriteFiles();
        EXPECT_EQ(Read("page.html"), c.expected) << c.codePage;
    }
}

TEST_F(HtmlBase, FailuresAreReportedAndKeepOlderFiles)
{
    {
        // No path is set in the settings yet, so even a page that is waiting cannot be written and
        // the code is 6.
        CTestHtml html(settings, resources);
        html.m_outputFiles[u"x"] = u"page";
        EXPECT_EQ(WriteFilesCode(html), 6);
    }
    // Root may write regardless of the permission bits, so the failure could not be brought about
    // and the block is left out.
    if (::geteuid() != 0) {
        // A folder without write permission: the older page stays whole.
        ftk::WriteFileBytes(PathOf("page.html"), "older");
        // Read and execute keep the folder open for looking up files, but no new file can be made
        // in it. Since a page is first written to a temporary file, the write fails before the
        // older page is touched.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        settings.SetString("ReportsHtmlPath", PathOf("page.html").c_str());
        CTestHtml html(settings, resources);
        html.m_outputFiles[html.GetHtmlPath()] = u"newer";
        EXPECT_EQ(WriteFilesCode(html), 5);
        // Given back here and not only in TearDown, because the following blocks write into the
        // same folder.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        EXPECT_EQ(Read("page.html"), "older");
    }
    {
        // One page cannot be written (its folder is missing): the other page
        // is written all the same, and the run reports the failure.
        settings.SetString("ReportsHtmlPath", PathOf("page.html").c_str());
        CTestHtml html(settings, resources);
        // The folder "missing" is not created by the writing, so this page has to fail while its
        // neighbour goes through.
        html.m_outputFiles[PathOf("missing/page-1.html")] = u"lost";
        html.m_outputFiles[html.GetHtmlPath()] = u"kept";
        EXPECT_EQ(WriteFilesCode(html), 5);
        EXPECT_EQ(Read("page.html"), "kept");
    }
    {
        // A code page that cannot hold the page: the run ends with 3 and the
        // older page stays.
        ftk::WriteFileBytes(PathOf("coded.html"), "older");
        CSettings local;
        local.SetString("ReportsHtmlPath", PathOf("coded.html").c_str());
        // The report cannot encode for this number, which is a failure of a different kind from a
        // file that cannot be written: code 3 and not 5.
        local.SetInt("ReportsHtmlMetaCodepage", 4711);
        CTestHtml html(local, resources);
        html.m_outputFiles[html.GetHtmlPath()] = u"newer";
        EXPECT_EQ(WriteFilesCode(html), 3);
        EXPECT_EQ(Read("coded.html"), "older");
    }
    {
        // An image that could not be saved: the page is still written, then
        // the run reports the file not written.
        settings.SetString("ReportsHtmlPath", PathOf("page.html").c_str());
        CTestHtml html(settings, resources);
        html.m_outputFiles[html.GetHtmlPath()] = u"with image";
        // Stands in for a legend image whose saving failed while the pages were being made. The
        // failure is only noted at that point, so that the pages do not get lost with the image.
        html.NoteImageNotWritten();
        EXPECT_EQ(WriteFilesCode(html), 5);
        EXPECT_EQ(Read("page.html"), "with image");
    }
}

// A page written as it is made holds a part of its text, whatever its
// length, and writes what the whole page would be; a style sheet that comes
// after its first part fails the run and keeps the older file.
TEST_F(HtmlBase, APageWrittenAsItIsMadeHoldsAPartOfItsText)
{
    // One encoding uses one or more bytes per character, the other two bytes per unit. Both have
    // to give the same bytes when the text is encoded part by part as when it is encoded in one
    // go.
    for (const int codePage : {65001, 1201}) {
        SCOPED_TRACE(codePage);
        settings.SetString("ReportsHtmlPath", PathOf("page.html").c_str());
        settings.SetInt("ReportsHtmlMetaCodepage", codePage);
        // Each piece has 1020 UTF-16 units, so 500 of them make 510,000, which the writer must not
        // hold all at once. The bare ampersand shows that the body text is written as it comes,
        // while the title has to be escaped.
        const std::u16string part = u"<p>Ann & \u00C4rger " + std::u16string(1000, u'x') + u"</p>\n";
        std::u16string whole;
        CTestHtml html(settings, resources);
        // Registered before anything is written, since the head goes out with the first part and
        // cannot be extended after that.
        html.m_usedStyleSheets.push_back(CReportHtmlBase::kCaptionStyleSheet);
        CHtmlPageWriter writer(html, html.GetHtmlPath(), u"Long & <page>");
        std::size_t mostHeld = 0;
        for (int i = 0; i < 500; ++i) {
            writer.Write(part);
            whole += part;
            // Measured after each piece, because the amount at the end alone would not show how
            // much was held in between.
            mostHeld = std::max(mostHeld, writer.HeldText());
        }
        // The text goes out once it reaches the part size, so at most one piece less than that
        // limit plus its own length can remain.
        EXPECT_LT(mostHeld, CHtmlPageWriter::kPartSize + part.size());
        writer.Finish();
        // The expected bytes come from the ordinary way, formatting the whole document and then
        // encoding it, so both ways of making a page are held to the same result.
        EXPECT_EQ(Read("page.html"), html.EncodePage(html.FormatDocument(u"Long & <page>", whole)));

        // This page is far below the part size, so its head is still unwritten when Finish is
        // called and a sheet added until then gets in.
        CTestHtml short_(settings, resources);
        CHtmlPageWriter shortWriter(short_, short_.GetHtmlPath(), u"Short");
        shortWriter.Write(u"<p>one</p>\n");
        short_.m_usedStyleSheets.push_back(CReportHtmlBase::kListStyleSheet); // before the page goes
        shortWriter.Finish();
        EXPECT_EQ(Read("page.html"), short_.EncodePage(short_.FormatDocument(u"Short", u"<p>one</p>\n")));

        CTestHtml late(settings, resources);
        CHtmlPageWriter lateWriter(late, late.GetHtmlPath(), u"Late");
        // About 102,000 units, enough for a first part and with it the head to be written before
        // the sheet is added.
        for (int i = 0; i < 100; ++i)
            lateWriter.Write(part);
        late.m_usedStyleSheets.push_back(CReportHtmlBase::kListStyleSheet);
        try {
            // The head already written lacks the sheet, so the page would be shown without its
            // rules. Finish refuses to complete it and throws code 3.
            lateWriter.Finish();
            FAIL() << "a style sheet missing from the head written";
        } catch (const CReportsException& e) {
            EXPECT_EQ(e.GetCode(), 3);
        }
        // The file still has the short page from above: the late page went to a temporary file
        // that never took its name.
        EXPECT_EQ(Read("page.html"), short_.EncodePage(short_.FormatDocument(u"Short", u"<p>one</p>\n")));
    }
    {
        // A page whose file cannot be made: the run reports it at the end.
        settings.SetString("ReportsHtmlPath", PathOf("missing/page.html").c_str());
        CTestHtml html(settings, resources);
        CHtmlPageWriter writer(html, html.GetHtmlPath(), u"Lost");
        writer.Write(u"<p>lost</p>\n");
        // Neither Write nor Finish throws when the file could not be made; the failure is noted
        // with the report.
        writer.Finish();
        // No page is waiting in the report here, so the 5 can only come from the failure the page
        // writer noted.
        EXPECT_EQ(WriteFilesCode(html), 5);
    }
}

// --- period lists -----------------------------------------------------------

class HtmlPeriodList : public HtmlBase
{
protected:
    // The staff goes into a member of the fixture, so the vector handed to the list outlives it.
    // Calling Make again replaces that vector and the path setting, so a test should be done with
    // the earlier list by then. Settings and sample data have to be changed before the call.
    std::unique_ptr<CReportHtmlPeriodEmployeeListTableBase> Make(std::vector<qmt_data::IEmployee*> staff,
                                                                 bool individualPages, bool showExtraText = true)
    {
        selected = std::move(staff);
        settings.SetString("ReportsHtmlPath", PathOf("list.html").c_str());
        return std::make_unique<CReportHtmlPeriodEmployeeListTableBase>(
            &settings, &resources, period_sample::SampleIds(), selected, u"March <2024>", individualPages,
            sample.columns, sample.rows, u"Bookings & <more>", u"Extra <text>", showExtraText);
    }
    // Takes in whatever lies in the folder, so a temporary file left behind would also show up in
    // the comparison.
    std::vector<std::string> WrittenFiles() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // Directories are read in no particular order. In the sorted names "list-1.html" comes
        // before "list.html", because the hyphen sorts before the dot; the expected lists are
        // written in that order.
        std::sort(names.begin(), names.end());
        return names;
    }

    CSampleList sample;
    std::vector<qmt_data::IEmployee*> selected;
};

TEST_F(HtmlPeriodList, FilesPerModeAndNumbering)
{
    ASSERT_TRUE(sample.loaded);
    const struct
    {
        const char* name;
        int employees;
        bool individual;
        bool total;
        // With individual pages the employees are numbered from 1 and the total takes the next
        // number, so three employees and a total fill list-1 to list-4, with list.html as the
        // index. A single employee needs no index and no separate total: his page takes the name
        // list.html itself.
        std::vector<std::string> files;
    } cases[] = {
        {"one list of all", 3, false, true, {"list.html"}},
        {"one employee with individual pages: his page only", 1, true, true, {"list.html"}},
        {"individual pages with a total", 3, true, true,
         {"list-1.html", "list-2.html", "list-3.html", "list-4.html", "list.html"}},
        {"individual pages without a total", 2, true, false, {"list-1.html", "list-2.html", "list.html"}},
        {"nobody selected", 0, true, true, {"list.html"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files of the case before would otherwise be counted with this one.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        auto list = Make({sample.employees.begin(), sample.employees.begin() + c.employees}, c.individual);
        // The amounts have to be set before Run. They also name employees who are not selected in
        // some cases, and these must not lead to extra pages.
        sample.SetAmounts(*list, true, c.total);
        ASSERT_EQ(list->Run(), 0);
        EXPECT_EQ(WrittenFiles(), c.files);
    }
}

TEST_F(HtmlPeriodList, PagesShowEscapedTextsAndTheirBlocks)
{
    ASSERT_TRUE(sample.loaded);
    // Three employees on individual pages with a total: list.html is the index, list-1 to list-3
    // are the employees and list-4 is the total.
    auto list = Make(sample.employees, true);
    sample.SetAmounts(*list, true, true);
    ASSERT_EQ(list->Run(), 0);
    const std::string index = Read("list.html");
    EXPECT_NE(index.find("<h1>\nBookings &amp; &lt;more&gt;\n</h1>"), std::string::npos) << index;
    EXPECT_NE(index.find("<a href=\"list-1.html\">O&apos;Neil &amp; &lt;Sons&gt;</a>"), std::string::npos);
    EXPECT_NE(index.find("<a href=\"list-4.html\">Total</a>"), std::string::npos);
    EXPECT_NE(index.find("March &lt;2024&gt;"), std::string::npos);
    EXPECT_NE(index.find("Extra &lt;text&gt;"), std::string::npos);
    // The first employee's first name contains this tag, so finding it here would mean that a name
    // reached the page unescaped.
    EXPECT_EQ(index.find("<b>"), std::string::npos);

    const std::string first = Read("list-1.html");
    EXPECT_NE(first.find("O&apos;Neil &amp; &lt;Sons&gt;, Ann &lt;b&gt;&amp;&quot;&apos;"), std::string::npos) << first;
    EXPECT_NE(first.find("7&lt;8&gt;"), std::string::npos);
    // The line break inside a cell's text must be visible on the page, so a break tag is written
    // for it.
    EXPECT_NE(first.find("Line 1<br>\nLine 2"), std::string::npos);
    EXPECT_NE(first.find("<tr class=\"amount\">"), std::string::npos);
    EXPECT_NE(first.find("<hr class=\"amount\">"), std::string::npos);

    // Carl has no rows. He still gets his page, because the index links to it and the numbers of
    // the others depend on it, and it shows the message instead of a table.
    const std::string third = Read("list-3.html");
    EXPECT_NE(third.find("<div class=\"no-data\">"), std::string::npos);
    EXPECT_NE(third.find("No records"), std::string::npos);

    const std::string total = Read("list-4.html");
    EXPECT_NE(total.find("<div class=\"total-amount\">"), std::string::npos);
    EXPECT_NE(total.find("All &lt;staff&gt;"), std::string::npos);
    // On an employee's page the line separates the rows from their sum; the total's page has no
    // rows above the sum.
    EXPECT_EQ(total.find("<hr"), std::string::npos) << "the total has no separator";
}

TEST_F(HtmlPeriodList, AllEmployeesListWithSubheadings)
{
    ASSERT_TRUE(sample.loaded);
    // Without individual pages the employees share one table, and a subheading row marks where
    // each of them begins.
    auto list = Make(sample.employees, false);
    sample.SetAmounts(*list, true, true);
    ASSERT_EQ(list->Run(), 0);
    const std::string page = Read("list.html");
    EXPECT_NE(page.find("<tr class=\"subheading\">"), std::string::npos);
    EXPECT_NE(page.find("<td colspan=\"3\">O&apos;Neil &amp; &lt;Sons&gt;, Ann &lt;b&gt;&amp;&quot;&apos; (7&lt;8&gt;)</td>"),
              std::string::npos)
        << page;
    // Bea has one row: no amount row by default.
    EXPECT_EQ(page.find("10.0</td>\n</tr>\n<tr>\n<td colspan=\"3\"><hr"), std::string::npos);
    // In the shared list an employee without rows keeps his line, with the message behind the name
    // in place of rows.
    EXPECT_NE(page.find("Cole, Carl - No records"), std::string::npos);
    // Below the employee lines the first column is indented, and its header along with it.
    EXPECT_NE(page.find("<th style=\"text-align: left;\" class=\"indented\">Date</th>"), std::string::npos);
    EXPECT_NE(page.find("table.list{"), std::string::npos) << "the list style sheet is in the head";
}

TEST_F(HtmlPeriodList, MarkupOfEachPage)
{
    ASSERT_TRUE(sample.loaded);
    // Declared outside the loop because the lists get a pointer to it, so it has to live longer
    // than each of them. The markup in its name must come out escaped in the caption.
    plan_test::CNamedFilter filter(u"Nights & <late>");
    const struct
    {
        const char* name;
        bool individual;
        bool total;
        bool filterSet;
        const char16_t* filterSetting; // "ReportsHtmlListReportsShowActiveFilterInCaption", null: not set
        const char* file;
        // Fragments include the neighbouring tags and newlines, so they check the order of the
        // rows as well as their content.
        std::vector<std::string> present;
        std::vector<std::string> absent;
        // From here on the fields have defaults, and a case spells them out only where it differs.
        // They are filled by position, so a new field belongs at the end.
        bool showExtraText = true;
        std::vector<std::pair<const char*, bool>> switches = {};
        int staff = 3;
        // 2 stands for right, counted from 0. The last case uses 7, which is outside the range and
        // must leave both the header and the cells without a style.
        int hoursAlignment = 2; // of the third column
    } cases[] = {
        {"all employees: employee line, indented rows with their alignments, amount and total",
         false, true, false, nullptr, "list.html",
         {"<th style=\"text-align: left;\" colspan=\"3\">Employee</th>",
          "<th style=\"text-align: right;\">Hours</th>\n</tr>\n<tr>\n<th colspan=\"3\"></th>\n</tr>\n</thead>",
          "<td style=\"text-align: left;\" class=\"indented\">2024-03-01</td>\n<td style=\"text-align: "
          "center;\">Early &amp; late</td>\n<td style=\"text-align: right;\">8.0</td>",
          "<tr>\n<td colspan=\"3\"><hr class=\"amount indented\"></td>\n</tr>\n<tr class=\"amount\">\n<td "
          "class=\"indented\"></td>\n<td>Sum</td>\n<td>12.0</td>",
          "<tr class=\"subheading\">\n<td colspan=\"3\">Total</td>\n</tr>\n<tr class=\"amount\">\n<td "
          "class=\"indented\"></td>\n<td>All &lt;staff&gt;</td>"},
         {"Filter:"}},
        {"an employee's page: no employee line, nothing indented", true, true, false, nullptr, "list-1.html",
         {"<th style=\"text-align: left;\">Date</th>", "<td style=\"text-align: left;\">2024-03-01</td>",
          "<tr>\n<td colspan=\"3\"><hr class=\"amount\"></td>\n</tr>\n<tr class=\"amount\">\n<td></td>",
          "table.list{"},
         {"class=\"indented\"", "amount indented", ">Employee</th>", "table.staff{"}},
        {"the total's page: its amount row alone", true, true, false, nullptr, "list-4.html",
         {"</thead>\n<tbody>\n<tr class=\"amount\">\n<td></td>\n<td>All &lt;staff&gt;</td>\n<td>22.0</td>\n</tr>\n</tbody>"},
         {"class=\"indented\""}},
        {"no total: the index links no total page", true, false, false, nullptr, "list.html",
         {"<a href=\"list-3.html\">Cole</a>", "table.staff{"},
         {"list-4.html", ">Total<", "table.list{"}},
        {"a saved filter is named by default", false, true, true, nullptr, "list.html",
         {"<td>Filter:</td>\n<td>Nights &amp; &lt;late&gt;</td>"}, {}},
        {"on every page", true, true, true, nullptr, "list-2.html",
         {"<td>Filter:</td>\n<td>Nights &amp; &lt;late&gt;</td>"}, {}},
        {"the setting off leaves it out", false, true, true, u"0", "list.html", {}, {"Filter:", "Nights"}},
        {"extra text and footer on every page", true, true, false, nullptr, "list-2.html",
         {"Extra &lt;text&gt;", "<div id = \"footer\">"}, {}},
        {"extra text not asked for, footer switched off", false, true, false, nullptr, "list.html", {},
         {"Extra &lt;text&gt;", "id = \"footer\""}, false, {{"ReportsHtmlFooter", false}}},
        {"nobody selected: the caption and the message", true, true, false, nullptr, "list.html",
         {"<td>Period:</td>\n<td>March &lt;2024&gt;</td>", "<div class=\"no-data\">\nNo employee selected\n</div>"},
         {"<table class=\"list\"", "No records"}, true, {}, 0},
        {"a column alignment out of range sets none", true, true, false, nullptr, "list-1.html",
         {"<th>Hours</th>", "<td>8.0</td>"}, {"text-align: right;\">8.0"}, true, {}, 3, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The settings are destroyed and built anew in the same place, so nothing set by the
        // previous case carries over and the address handed to the lists stays the same. No list
        // may be alive at this point; the previous one ended with its pass through the loop.
        settings.~CSettings();
        new (&settings) CSettings();
        // With null the setting is not stored at all, so the case checks the default, which is not
        // the same as storing true.
        if (c.filterSetting)
            settings.SetBool("ReportsHtmlListReportsShowActiveFilterInCaption", c.filterSetting[0] == u'1');
        for (const auto& [key, on] : c.switches)
            settings.SetBool(key, on);
        // The sample is shared by all cases, so the alignment is written each time, also when it
        // is the usual 2; otherwise the 7 of one case would stay for those after it.
        sample.columns[2].alignment = c.hoursAlignment;
        auto list = Make({sample.employees.begin(), sample.employees.begin() + c.staff}, c.individual,
                         c.showExtraText);
        sample.SetAmounts(*list, true, c.total);
        // Without this call no filter is active and the caption must not have a Filter line, even
        // though showing it is on by default.
        if (c.filterSet)
            list->SetActiveFilter(&filter);
        ASSERT_EQ(list->Run(), 0);
        const std::string page = Read(c.file);
        for (const std::string& fragment : c.present)
            EXPECT_NE(page.find(fragment), std::string::npos) << fragment << "\n" << page;
        for (const std::string& fragment : c.absent)
            EXPECT_EQ(page.find(fragment), std::string::npos) << fragment << "\n" << page;
    }
}

TEST_F(HtmlPeriodList, ARowWiderThanTheColumnsFailsTheRun)
{
    ASSERT_TRUE(sample.loaded);
    // Four texts meet three columns. The list does not drop the fourth or widen the table; Run
    // ends with code 3.
    sample.rows[sample.employees[1]] = {{u"a", u"b", u"c", u"d"}};
    auto list = Make(sample.employees, false);
    EXPECT_EQ(list->Run(), 3);
}

TEST_F(HtmlPeriodList, NoPathIsReportedBeforeAnything)
{
    ASSERT_TRUE(sample.loaded);
    // This list is never run. Making it fills the selected staff that the second list is given.
    auto list = Make(sample.employees, false);
    // Holds no path, unlike the settings of the fixture, in which Make has just stored one.
    CSettings empty;
    CReportHtmlPeriodEmployeeListTableBase unset(&empty, &resources, period_sample::SampleIds(), selected, u"",
                                                 false, sample.columns, sample.rows, u"", u"", false);
    // The missing path is found before any page is written, so the code is 6 and the folder stays
    // empty.
    EXPECT_EQ(unset.Run(), 6);
    EXPECT_TRUE(WrittenFiles().empty());
}

} // namespace
