// The legend of the plan reports' HTML: column-major filling, the strip's
// slices, the limit of the strip's size, the strip saved beside the page and
// read back, hostile file names in the CSS url(), a strip that cannot be
// saved, and a missing output path found before anything is drawn; the height
// of a plan's group and employee rows.

#include "PeriodListSample.h"
#include "ReportEntry.h"
#include "ReportHtmlPlanBase.h"

#include <FileToolkit.h>
#include <Settings.h>
#include <Unicode.h>

#include <QGuiApplication>
#include <cstdlib>
#include <QImage>
#include <QString>
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>
#include <Data.h>
#include <limits>
#include <memory>
#include <qmt_data_groups.h>

using namespace qmt_reports;

namespace {

using period_sample::EnsureGuiApplication;

// Turns the UTF-16 page text into UTF-8, so that the tests can search it with plain literals and
// print it when an expectation fails.
std::string NarrowHtml(const std::u16string& text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}

// Run does nothing because the tests call FormatLegend, FormatDocument and WriteFiles directly.
// Every test stores its settings before it builds this object.
class CTestPlanHtml final : public CReportHtmlPlanBase
{
public:
    CTestPlanHtml(CSettings& settings, period_sample::CSampleResources& resources)
        : CReportHtmlPlanBase(&settings, &resources, period_sample::SampleIds())
    {
    }
    int Run() override { return 0; }
};

// Gives each test a folder of its own and six legend items. Entries lends out the items and PathOf
// names the page; FormatLegend then puts the strip into that page's folder, so the tests look for
// it there.
class HtmlLegend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        // The process id and the test's name keep tests that run at the same time out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("vm_reports_legend_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run may have left under the same name; one test expects to find
        // the folder empty.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // The heading's text without its colon: the first test finds "Legend:" in the page.
        resources.texts[51280] = u"Legend";
        for (int i = 0; i < 6; ++i) {
            auto item = std::make_unique<CReportPlanLegendItem>();
            item->sample = std::make_unique<qmt_plan::CCellContent>();
            // Both halves of a sample share one colour, and each item has a different one: item 0
            // gets 0x2040F0, item 1 gets 0x204100.
            item->sample->firstHalfColor = item->sample->secondHalfColor =
                static_cast<qmt_draw::COLORREF>(0x2040F0 + i * 0x10);
            samples.push_back(std::move(item));
        }
    }
    // VM_HTML_TEST_KEEP set keeps the written files for a look.
    void TearDown() override
    {
        // Only the variable's presence counts, so even an empty value keeps the folder.
        if (!std::getenv("VM_HTML_TEST_KEEP"))
            std::filesystem::remove_all(folder);
    }

    // Returns borrowed pointers to the first count items, which stay owned by samples; count must
    // not exceed the six made in SetUp. Each call rewrites the captions, so a list from an earlier
    // call shows the new ones too.
    PlanLegendItems Entries(int count, const std::u16string& prefix = u"Shift ")
    {
        PlanLegendItems entries;
        for (int i = 0; i < count; ++i) {
            CReportPlanLegendItem& item = *samples[static_cast<std::size_t>(i)];
            item.caption = prefix + stk_digit(i);
            entries.push_back(&item);
        }
        return entries;
    }
    // Works for 0 to 9 only; 10 would give a colon.
    static std::u16string stk_digit(int i) { return std::u16string(1, static_cast<char16_t>(u'0' + i)); }
    std::u16string PathOf(const std::string& name) const
    {
        return qmt_unicode_lib::Utf8ToWide((folder / name).string());
    }

    std::filesystem::path folder;
    CSettings settings;
    period_sample::CSampleResources resources;
    std::vector<std::unique_ptr<CReportPlanLegendItem>> samples;
};

// With four entries to a row, five entries need two rows. Filling goes down each column first: 0
// and 1, then 2 and 3, then 4 above a gap, and the last column stays empty.
TEST_F(HtmlLegend, FillsColumnByColumnWithSlicesOfOneStrip)
{
    CTestPlanHtml html(settings, resources);
    const std::string text = NarrowHtml(html.FormatLegend(Entries(5), u"DejaVu Sans", 20, 40, PathOf("report.html"), true));
    // Two rows: entries 0, 2, 4 and two empty cells; entries 1, 3 and empty cells.
    const std::string row0 = text.substr(text.find("<tr>"), text.find("</tr>") - text.find("<tr>"));
    EXPECT_NE(row0.find("Shift 0"), std::string::npos);
    EXPECT_NE(row0.find("Shift 2"), std::string::npos);
    EXPECT_NE(row0.find("Shift 4"), std::string::npos);
    // This tells the filling by columns from one by rows, which would put entry 1 next to entry 0.
    EXPECT_EQ(row0.find("Shift 1"), std::string::npos);
    // A gap is two empty cells, since an entry takes one cell for its image and one for its
    // caption.
    EXPECT_NE(row0.find("<td></td>\n<td></td>"), std::string::npos) << row0;
    EXPECT_NE(text.find("<h2>\nLegend:\n</h2>"), std::string::npos) << text;
    // Entry 3 starts 3 * 40 = 120 pixels into the strip, so the background is shifted left by that
    // much. The quotes are escaped because the style is itself an HTML attribute.
    EXPECT_NE(text.find("<div style=\"background: url(&apos;report-legend.png&apos;);background-position: -120px "
                        "0px;height: 20px;width: 40px;\" class=\"image\"></div>"),
              std::string::npos)
        << text;
    const QImage strip(QString::fromStdString((folder / "report-legend.png").string()));
    ASSERT_FALSE(strip.isNull()) << "the strip is a PNG file beside the page";
    EXPECT_EQ(strip.width(), 5 * 40);
    EXPECT_EQ(strip.height(), 20);
}

// The samples' texts are drawn in the font the report gives: the same
// legend in two fonts makes two different strips.
TEST_F(HtmlLegend, TheStripDrawsItsTextsInTheGivenFont)
{
    // Without a text the samples would be plain colour, and the font could make no difference.
    for (const auto& sample : samples)
        sample->sample->AddEntry().text = u"Early";
    std::vector<QImage> strips;
    for (const char16_t* font : {u"Arial", u"Courier New"}) {
        CTestPlanHtml html(settings, resources);
        // Gives font-0 and then font-1, so the second strip does not overwrite the first.
        const std::string name = "font-" + std::to_string(strips.size());
        html.FormatLegend(Entries(2), font, 20, 40, PathOf(name + ".html"), true);
        strips.emplace_back(QString::fromStdString((folder / (name + "-legend.png")).string()));
        ASSERT_FALSE(strips.back().isNull()) << name;
    }
    EXPECT_NE(strips[0], strips[1]);
}

TEST_F(HtmlLegend, EntriesBeyondTheSizeLimitShowTheText)
{
    // The limit counts pixels: two samples of 40 by 20 make exactly 1600 and still fit, while a
    // third would make 2400.
    settings.SetInt("ReportPlanHtmlLegendImageMaxSize", 2 * 40 * 20);
    settings.SetInt("ReportPlanHtmlLegendTableItemCountPerRow", 0); // one entry per row
    CTestPlanHtml html(settings, resources);
    const std::string text = NarrowHtml(html.FormatLegend(Entries(3), u"DejaVu Sans", 20, 40, PathOf("r.html"), false));
    EXPECT_NE(text.find("<td style=\"text-align: center;\">N/A</td>\n<td>Shift 2</td>"), std::string::npos) << text;
    // The strip holds only the two samples that fit, 2 * 40 pixels wide.
    EXPECT_EQ(QImage(QString::fromStdString((folder / "r-legend.png").string())).width(), 80);
}

// The entries per row as stored: below 1 one entry a row; the entries fill
// the columns from the top, the gaps at the end of the columns.
TEST_F(HtmlLegend, RowsFollowTheStoredEntriesPerRow)
{
    // Builds the two cells expected for an entry without image; text must already be escaped as
    // HTML.
    const auto entry = [](int k, const std::string& text = "N/A") {
        return "<td style=\"text-align: center;\">" + text + "</td>\n<td>Shift " + std::to_string(k) + "</td>\n";
    };
    const std::string gap = "<td></td>\n<td></td>\n";
    const auto row = [](const std::string& cells) { return "<tr>\n" + cells + "</tr>\n"; };
    // In the last case three entries at two per row make two rows: the first column takes 0 and 1,
    // the second takes 2 and a gap.
    const struct
    {
        const char* name;
        int perRow;                 // INT_MIN: not stored
        const char16_t* notAvailable; // the stored text of an entry without image; null: not stored
        std::string body;
    } cases[] = {
        {"not stored: four", std::numeric_limits<int>::min(), nullptr, row(entry(0) + entry(1) + entry(2) + gap)},
        {"zero: one", 0, nullptr, row(entry(0)) + row(entry(1)) + row(entry(2))},
        {"negative: one", -3, nullptr, row(entry(0)) + row(entry(1)) + row(entry(2))},
        {"two, with the stored text of an entry without image", 2, u"none <yet>",
         row(entry(0, "none &lt;yet&gt;") + entry(2, "none &lt;yet&gt;")) + row(entry(1, "none &lt;yet&gt;") + gap)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh settings for each case, so that a value stored for one does not reach the next.
        CSettings local;
        local.SetInt("ReportPlanHtmlLegendImageMaxSize", 0); // no images: every entry shows the text
        // The smallest int marks "not stored", because zero and negative numbers are themselves
        // values under test.
        if (c.perRow != std::numeric_limits<int>::min())
            local.SetInt("ReportPlanHtmlLegendTableItemCountPerRow", c.perRow);
        if (c.notAvailable)
            local.SetString("ReportPlanHtmlLegendItemImageNotAvailableText", c.notAvailable);
        CTestPlanHtml html(local, resources);
        const std::string text = NarrowHtml(html.FormatLegend(Entries(3), u"DejaVu Sans", 20, 40, PathOf("r.html"), false));
        // Matches the table from its opening to its closing tag, so a row too many or too few
        // fails as well.
        EXPECT_NE(text.find("<table class=\"legend\">\n<tbody>\n" + c.body + "</tbody>\n</table>"), std::string::npos)
            << text;
    }
}

// The strip's name: the page's stem, the stored suffix and the extension.
TEST_F(HtmlLegend, TheStripIsNamedByTheStoredSuffix)
{
    settings.SetString("ReportPlanHtmlLegendImageFilenameSuffix", u"_key");
    CTestPlanHtml html(settings, resources);
    const std::string text = NarrowHtml(html.FormatLegend(Entries(2), u"DejaVu Sans", 20, 40, PathOf("plan.html"), false));
    EXPECT_NE(text.find("url(&apos;plan_key.png&apos;)"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(folder / "plan_key.png"));
    // The stored suffix replaces the default one; no second strip is written under the default
    // name.
    EXPECT_FALSE(std::filesystem::exists(folder / "plan-legend.png"));
}

// The caption is escaped as HTML, while the file name is percent-encoded inside url(), where a raw
// quote or bracket would end the value early. On disk the strip keeps the unencoded name.
TEST_F(HtmlLegend, HostileNamesAndFileNamesStayInTheirPlace)
{
    CTestPlanHtml html(settings, resources);
    const std::string text = NarrowHtml(
        html.FormatLegend(Entries(1, u"<b>Early & \"late\" "), u"DejaVu Sans", 20, 40, PathOf("a'); x:url(b.html"), true));
    EXPECT_NE(text.find("&lt;b&gt;Early &amp; &quot;late&quot;"), std::string::npos) << text;
    EXPECT_NE(text.find("url(&apos;a%27%29%3B%20x%3Aurl%28b-legend.png&apos;)"), std::string::npos) << text;
    EXPECT_TRUE(std::filesystem::exists(folder / "a'); x:url(b-legend.png"));
}

TEST_F(HtmlLegend, NothingForAnEmptyLegendAndNoPathBeforeDrawing)
{
    CTestPlanHtml html(settings, resources);
    // An empty legend yields an empty string, without heading or table, and writes no strip.
    EXPECT_EQ(html.FormatLegend(PlanLegendItems{}, u"DejaVu Sans", 20, 40, PathOf("r.html"), true), u"");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    try {
        html.FormatLegend(Entries(2), u"DejaVu Sans", 20, 40, u"", true);
        FAIL();
    } catch (const CReportsException& e) {
        // Code 6 reports the missing output path.
        EXPECT_EQ(e.GetCode(), 6);
    }
}

// FormatLegend still returns the legend when its strip cannot be saved; the failure surfaces only
// in WriteFiles, as code 5, once the page is on disk.
TEST_F(HtmlLegend, AStripThatCannotBeSavedIsReportedAfterThePages)
{
    settings.SetString("ReportsHtmlImageFileExtension", u"no-such-format");
    settings.SetString("ReportsHtmlPath", PathOf("r.html").c_str());
    CTestPlanHtml html(settings, resources);
    const std::u16string legend = html.FormatLegend(Entries(2), u"DejaVu Sans", 20, 40, html.GetHtmlPath(), true);
    EXPECT_FALSE(legend.empty());
    // WriteFiles takes its pages from this map, keyed by path. The legend was formatted with the
    // same path, so page and strip belong together.
    html.m_outputFiles[html.GetHtmlPath()] = html.FormatDocument(u"Plan", legend);
    try {
        html.WriteFiles();
        FAIL();
    } catch (const CReportsException& e) {
        EXPECT_EQ(e.GetCode(), 5);
    }
    EXPECT_TRUE(std::filesystem::exists(folder / "r.html")) << "the page is written all the same";
}


} // namespace
