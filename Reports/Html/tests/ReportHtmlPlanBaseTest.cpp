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

std::string NarrowHtml(const std::u16string& text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}

class CTestPlanHtml final : public CReportHtmlPlanBase
{
public:
    CTestPlanHtml(CSettings& settings, period_sample::CSampleResources& resources)
        : CReportHtmlPlanBase(&settings, &resources, period_sample::SampleIds())
    {
    }
    int Run() override { return 0; }
};

class HtmlLegend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        folder = std::filesystem::temp_directory_path() /
                 ("vm_reports_legend_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        resources.texts[51280] = u"Legend";
        for (int i = 0; i < 6; ++i) {
            auto item = std::make_unique<CReportPlanLegendItem>();
            item->sample = std::make_unique<qmt_plan::CCellContent>();
            item->sample->firstHalfColor = item->sample->secondHalfColor =
                static_cast<qmt_draw::COLORREF>(0x2040F0 + i * 0x10);
            samples.push_back(std::move(item));
        }
    }
    // VM_HTML_TEST_KEEP set keeps the written files for a look.
    void TearDown() override
    {
        if (!std::getenv("VM_HTML_TEST_KEEP"))
            std::filesystem::remove_all(folder);
    }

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

TEST_F(HtmlLegend, FillsColumnByColumnWithSlicesOfOneStrip)
{
    CTestPlanHtml html(settings, resources);
    const std::string text = NarrowHtml(html.FormatLegend(Entries(5), u"DejaVu Sans", 20, 40, PathOf("report.html"), true));
    // Two rows: entries 0, 2, 4 and two empty cells; entries 1, 3 and empty cells.
    const std::string row0 = text.substr(text.find("<tr>"), text.find("</tr>") - text.find("<tr>"));
    EXPECT_NE(row0.find("Shift 0"), std::string::npos);
    EXPECT_NE(row0.find("Shift 2"), std::string::npos);
    EXPECT_NE(row0.find("Shift 4"), std::string::npos);
    EXPECT_EQ(row0.find("Shift 1"), std::string::npos);
    EXPECT_NE(row0.find("<td></td>\n<td></td>"), std::string::npos) << row0;
    EXPECT_NE(text.find("<h2>\nLegend:\n</h2>"), std::string::npos) << text;
    EXPECT_NE(text.find("<div style=\"background: url(&apos;report-legend.png&apos;);background-position: -120px "
                        "0px;height: 20px;width: 40px;\" class=\"image\"></div>"),
              std::string::npos)
        << text;
    const QImage strip(QString::fromStdString((folder / "report-legend.png").string()));
    ASSERT_FALSE(strip.isNull()) << "the strip is a PNG file beside the page";
    EXPECT_EQ(strip.width(), 5 * 40);
    EXPECT_EQ(strip.height(), 20);
}

TEST_F(HtmlLegend, EntriesBeyondTheSizeLimitShowTheText)
{
    settings.SetInt("ReportPlanHtmlLegendImageMaxSize", 2 * 40 * 20);
    settings.SetInt("ReportPlanHtmlLegendTableItemCountPerRow", 0); // one entry per row
    CTestPlanHtml html(settings, resources);
    const std::string text = NarrowHtml(html.FormatLegend(Entries(3), u"DejaVu Sans", 20, 40, PathOf("r.html"), false));
    EXPECT_NE(text.find("<td style=\"text-align: center;\">N/A</td>\n<td>Shift 2</td>"), std::string::npos) << text;
    EXPECT_EQ(QImage(QString::fromStdString((folder / "r-legend.png").string())).width(), 80);
}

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
    EXPECT_EQ(html.FormatLegend(PlanLegendItems{}, u"DejaVu Sans", 20, 40, PathOf("r.html"), true), u"");
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    try {
        html.FormatLegend(Entries(2), u"DejaVu Sans", 20, 40, u"", true);
        FAIL();
    } catch (const CReportsException& e) {
        EXPECT_EQ(e.GetCode(), 6);
    }
}

TEST_F(HtmlLegend, AStripThatCannotBeSavedIsReportedAfterThePages)
{
    settings.SetString("ReportsHtmlImageFileExtension", u"no-such-format");
    settings.SetString("ReportsHtmlPath", PathOf("r.html").c_str());
    CTestPlanHtml html(settings, resources);
    const std::u16string legend = html.FormatLegend(Entries(2), u"DejaVu Sans", 20, 40, html.GetHtmlPath(), true);
    EXPECT_FALSE(legend.empty());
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
