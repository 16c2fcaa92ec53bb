// The schedule plan as an HTML page: the image columns (and the range cut to
// what fits), the cutting of tall plans into several images, and whole runs
// over the small schedule of ScheduleFixture.h: the files written, their
// names, and nothing at all written without a path.

#include "ScheduleFixture.h"

#include <DialogTestApplication.h>
#include <PlanServices.h>
#include <QImage>
#include <SchedulePeriodReports.h>
#include <qmt_data_employees.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace qmt_reports;
using namespace schedule_test;

namespace {

TEST(ScheduleHtmlColumns, DayWidthsAndTheDaysThatFit)
{
    const struct
    {
        const char* name;
        ScheduleHtmlColumnInput input;
        int rowHeader;
        double dayWidth;
        int days;
        bool bordered;
    } cases[] = {
        {"a year with the defaults", {1250, 150, 2, 365, 2, 15}, 150, 1098.0 / 365, 365, false},
        {"a month is bordered", {1250, 150, 2, 31, 2, 15}, 150, 1098.0 / 31, 31, true},
        {"a year with days of at least 5", {1250, 150, 2, 365, 5, 15}, 150, 5, 219, false},
        {"a row header wider than the image", {1250, 5000, 2, 31, 2, 15}, 1246, 2, 1, false},
        {"an image width below 1 counts as 1", {0, 150, 0, 31, 2, 15}, 0, 2, 1, false},
        {"no days", {1250, 150, 2, 0, 2, 15}, 150, 1098, 0, true},
        {"days exactly as wide as the bordered minimum", {302, 150, 2, 10, 2, 15}, 150, 15, 10, true},
        {"days just narrower than the bordered minimum", {301, 150, 2, 10, 2, 15}, 150, 14.9, 10, false},
    };
    for (const auto& c : cases) {
        const ScheduleHtmlColumns columns = ComputeScheduleHtmlColumns(c.input);
        EXPECT_EQ(columns.rowHeaderWidth, c.rowHeader) << c.name;
        EXPECT_DOUBLE_EQ(columns.dayWidth, c.dayWidth) << c.name;
        EXPECT_EQ(columns.daysShown, c.days) << c.name;
        EXPECT_EQ(columns.bordered, c.bordered) << c.name;
    }
}

struct PartRow
{
    bool timeBar;
    int firstEmployee, employees;
    bool lastEmployee, divider;
    int firstUtilization, utilizations;
    bool lastUtilization;
    bool operator==(const PartRow&) const = default;
};
std::ostream& operator<<(std::ostream& out, const PartRow& p)
{
    return out << "{bar " << p.timeBar << ", employees " << p.firstEmployee << "+" << p.employees << " last "
               << p.lastEmployee << ", divider " << p.divider << ", utilisation " << p.firstUtilization << "+"
               << p.utilizations << " last " << p.lastUtilization << "}";
}
std::vector<PartRow> Rows(const std::vector<ScheduleImagePart>& parts)
{
    std::vector<PartRow> rows;
    for (const ScheduleImagePart& p : parts)
        rows.push_back({p.withTimeBar, p.firstEmployeeRow, p.employeeRowCount, p.lastEmployeePart,
                        p.dividerBeforeUtilization, p.firstUtilizationRow, p.utilizationRowCount,
                        p.lastUtilizationPart});
    return rows;
}

TEST(ScheduleHtmlParts, TallPlansAreCutIntoImages)
{
    // 2000 rows of 20 at width 1250: images of at most 3200 pixels.
    const std::vector<ScheduleImagePart> tall = SplitScheduleImageParts(4000000, 1250, 40, 20, 20, 2000, 0);
    ASSERT_EQ(tall.size(), 13u);
    EXPECT_EQ(Rows({tall[0]}), (std::vector<PartRow>{{true, 0, 158, false, false, 0, 0, false}}));
    EXPECT_EQ(Rows({tall[1]}), (std::vector<PartRow>{{false, 158, 160, false, false, 0, 0, false}}));
    EXPECT_EQ(Rows({tall.back()}), (std::vector<PartRow>{{false, 1918, 82, true, false, 0, 0, false}}));

    const struct
    {
        const char* name;
        int maxSize, width, timeBar, employeeHeight, utilizationHeight, employees, utilizations;
        std::vector<PartRow> parts;
    } cases[] = {
        {"one image", 4000000, 1000, 40, 20, 20, 10, 2, {{true, 0, 10, true, true, 0, 2, true}}},
        {"employees end inside an image, utilisation follows",
         100000,
         1000,
         20,
         10,
         10,
         12,
         3,
         {{true, 0, 8, false, false, 0, 0, false}, {false, 8, 4, true, true, 0, 3, true}}},
        {"utilisation alone has no divider",
         100000,
         1000,
         20,
         10,
         10,
         0,
         12,
         {{true, 0, 0, false, false, 0, 8, false}, {false, 0, 0, false, false, 8, 4, true}}},
        {"without rows one image with the time bar",
         100000,
         1000,
         20,
         10,
         10,
         0,
         0,
         {{true, 0, 0, false, false, 0, 0, false}}},
        {"a limit below one row still moves on",
         1,
         1000,
         20,
         30,
         10,
         2,
         0,
         {{true, 0, 0, false, false, 0, 0, false},
          {false, 0, 1, false, false, 0, 0, false},
          {false, 1, 1, true, false, 0, 0, false}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Rows(SplitScheduleImageParts(c.maxSize, c.width, c.timeBar, c.employeeHeight,
                                               c.utilizationHeight, c.employees, c.utilizations)),
                  c.parts)
            << c.name;
}

class ScheduleHtml : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureDialogTestApplication(); // images are painted with real fonts
        m_folder =
            std::filesystem::temp_directory_path() / ("vm_schedule_html_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_folder); // a stray relative file would land here
    }
    void TearDown() override
    {
        std::filesystem::current_path(m_previous);
        std::filesystem::remove_all(m_folder);
    }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Page() const
    {
        std::ifstream in(m_folder / "plan.html", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void SetPath() { f.Set("ReportsHtmlPath", (m_folder / "plan.html").u16string().c_str()); }

    Fixture f;
    std::filesystem::path m_folder;
    std::filesystem::path m_previous;
};

TEST_F(ScheduleHtml, WithoutAPathNothingIsDrawnOrWritten)
{
    f.Set("ReportScheduleHalfYearLegend", true);
    CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
    EXPECT_EQ(report.Run(), 6);
    EXPECT_TRUE(Files().empty());
}

TEST_F(ScheduleHtml, OneImageAndTheLegendBesideThePage)
{
    SetPath();
    f.Set("ReportScheduleHalfYearLegend", true);
    CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    EXPECT_EQ(report.GetImageParts().size(), 1u);
    EXPECT_EQ(Files(), (std::vector<std::string>{"plan-legend.png", "plan-schedule.png", "plan.html"}));
    const std::string page = Page();
    EXPECT_NE(page.find("src=\"plan-schedule.png\""), std::string::npos) << page;
    EXPECT_NE(page.find("class=\"schedule\""), std::string::npos);
    EXPECT_NE(page.find("class=\"legend\""), std::string::npos);

    // A legend image of a fixed height is as wide as the width ratio makes it.
    f.Set("ReportScheduleHtmlImageLegendItemFixedHeight", 20);
    f.Set("ReportScheduleHtmlImageLegendItemWidthRatio", 150);
    CReportScheduleHalfYearHtml fixed(f.Host(), &f.resources, nullptr);
    ASSERT_EQ(fixed.Run(), 0);
    EXPECT_NE(Page().find("height: 20px;width: 30px;"), std::string::npos) << Page();
}

// The page: the title as a heading with its line breaks, the plan images
// titled with it, the notes and statistics tables under their headings and
// classes, the extra text, and the report's style sheet in the head.
TEST_F(ScheduleHtml, ThePageHoldsTheTitleImagesTablesAndExtraText)
{
    SetPath();
    f.Set("ReportScheduleHalfYearTitle", u"Ward plan\r\nfirst half");
    f.Set("ReportScheduleHalfYearListNotes", true);
    f.Set("ReportScheduleHalfYearStatisticsTable", true);
    f.Set("ReportScheduleHalfYearExtraText", u"Signed off");
    f.Set("ReportScheduleHalfYearShowExtraText", true);
    CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    const std::string page = Page();
    EXPECT_NE(page.find("Ward plan<br>\nfirst half\n</h1>"), std::string::npos) << page;
    EXPECT_NE(page.find("alt=\"Ward plan"), std::string::npos) << page;
    EXPECT_NE(page.find("title=\"Ward plan"), std::string::npos) << page;
    const std::size_t notesHeading = page.find("#51290:\n</h2>");
    const std::size_t notes = page.find("class=\"notes");
    const std::size_t statisticsHeading = page.find("2024-01-01 - 2024-06-30:\n</h2>");
    const std::size_t statistics = page.find("class=\"statitics");
    const std::size_t extra = page.find("Signed off");
    ASSERT_NE(notesHeading, std::string::npos) << page;
    ASSERT_NE(statisticsHeading, std::string::npos) << page;
    ASSERT_NE(extra, std::string::npos) << page;
    EXPECT_LT(notesHeading, notes);
    EXPECT_LT(notes, statisticsHeading);
    EXPECT_LT(statisticsHeading, statistics);
    EXPECT_LT(statistics, extra);
    EXPECT_NE(page.find("Ann first"), std::string::npos);
    EXPECT_NE(page.find("div.schedule {display: inline-block; border: 1px solid black;}\n"
                        "div.schedule img {display: block;}\n"
                        "table.legend {border-collapse: separate;border-spacing: 0.5em 0.5em;}\n"
                        "table.legend td div.image {border: 1px solid black;}"),
              std::string::npos)
        << "the report's style sheet";
    const std::size_t footer = page.find("<div id = \"footer\">");
    ASSERT_NE(footer, std::string::npos) << page;
    EXPECT_LT(extra, footer);

    // Without their options neither table nor the extra text is written.
    f.Set("ReportScheduleHalfYearListNotes", false);
    f.Set("ReportScheduleHalfYearStatisticsTable", false);
    f.Set("ReportScheduleHalfYearShowExtraText", false);
    f.Set("ReportsHtmlFooter", false);
    CReportScheduleHalfYearHtml plain(f.Host(), &f.resources, nullptr);
    ASSERT_EQ(plain.Run(), 0);
    const std::string plainPage = Page();
    EXPECT_EQ(plainPage.find("class=\"notes"), std::string::npos);
    EXPECT_EQ(plainPage.find("class=\"statitics"), std::string::npos);
    EXPECT_EQ(plainPage.find("Signed off"), std::string::npos);
    EXPECT_EQ(plainPage.find("id = \"footer\""), std::string::npos);
}

// A half year without a shift shows nothing to explain: no legend table and
// no legend image.
TEST_F(ScheduleHtml, AnEmptyLegendWritesNothing)
{
    SetPath();
    f.Set("ReportScheduleHalfYearLegend", true);
    f.Set("ReportScheduleHalfYearHalfYear", 1);
    CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{"plan-schedule.png", "plan.html"}));
    EXPECT_EQ(Page().find("class=\"legend\""), std::string::npos);
}

// The schedule reports' own suffixes name their images; a suffix that names a
// folder keeps the built-in one, so nothing is written outside the page's.
TEST_F(ScheduleHtml, ImageSuffixesFromSettingsStayBesideThePage)
{
    SetPath();
    f.Set("ReportScheduleHalfYearLegend", true);
    f.Set("ReportScheduleHtmlLegendImageFilenameSuffix", u"_key");
    f.Set("ReportScheduleHtmlScheduleImageFilenameSuffix", u"/../escaped");
    CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    EXPECT_EQ(Files(), (std::vector<std::string>{"plan-schedule.png", "plan.html", "plan_key.png"}));
    EXPECT_FALSE(std::filesystem::exists(m_folder.parent_path() / "escaped.png"));
}

TEST_F(ScheduleHtml, ImagesAreNumberedWhenThePlanIsCut)
{
    SetPath();
    f.Set("ReportScheduleHtmlImageMaxSingleImageSize", 1);
    CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
    ASSERT_EQ(report.Run(), 0);
    const std::size_t parts = report.GetImageParts().size();
    ASSERT_GT(parts, 1u);
    std::vector<std::string> expected{"plan.html"};
    for (std::size_t k = 0; k < parts; ++k)
        expected.push_back("plan-schedule" + std::to_string(k) + ".png");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(), expected);
}

TEST_F(ScheduleHtml, ARangeTooLongForTheImageIsShortened)
{
    SetPath();
    // 400 - 2 - 150 leaves 248 pixels: 124 days of 2.
    f.Set("ReportScheduleHalfYearHtmlImageWidth", 400);
    CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
    EXPECT_EQ(report.GetColumns().daysShown, 124);
    EXPECT_EQ(report.m_startDate, Day(2024, 1, 1));
    EXPECT_EQ(report.m_endDate, Day(2024, 1, 1) + 123);
    EXPECT_EQ(report.GetDayCount(), 124);
    ASSERT_EQ(report.Run(), 0);

    // What the report collects keeps to the days shown: 192 - 2 - 150 leaves
    // 20 days, and the note of 1 February lies beyond them.
    f.Set("ReportScheduleHalfYearHtmlImageWidth", 192);
    f.Set("ReportScheduleHalfYearListNotes", true);
    CReportScheduleHalfYearHtml shorter(f.Host(), &f.resources, nullptr);
    EXPECT_EQ(shorter.GetDayCount(), 20);
    std::vector<std::u16string> notes;
    for (qmt_data::INote* note : shorter.GetNotes())
        notes.emplace_back(note->GetText());
    EXPECT_EQ(notes, (std::vector<std::u16string>{u"Ann first", u"Bob's", u"Cid's"}));
    ASSERT_EQ(shorter.Run(), 0);
    const std::string page = Page();
    EXPECT_NE(page.find("Ann first"), std::string::npos);
    EXPECT_EQ(page.find("Ann later"), std::string::npos);
}


// The caption table: the selected groups, one or several, under their label.
TEST_F(ScheduleHtml, CaptionNamesTheSelectedGroups)
{
    struct Case
    {
        const char16_t* groups;
        const char* label;
        const char* names;
    };
    const Case cases[] = {
        {u"2", "#51200:", "Ward A"},
        {u"2,2", "#51200:", "Ward A"}, // a group chosen twice is one group
        {u"2,3", "#51201:", "Ward A"},
    };
    for (const Case& c : cases) {
        SetPath();
        f.Set("ReportsHtmlPlanShowSelectedGroupsInCaption", true);
        f.Set("ReportsSelectedGroupsByID", c.groups);
        CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
        ASSERT_EQ(report.Run(), 0);
        const std::string page = Page();
        EXPECT_NE(page.find(c.label), std::string::npos) << c.label << page;
        EXPECT_NE(page.find(c.names), std::string::npos) << c.label;
    }
}

// The plan image as drawn: as wide as the days, the divider and the name
// column (the width left over by whole pixels is not drawn), as large as its
// element says, the vertical divider in its colour down the whole height,
// and a horizontal divider in its colour below the time bar and, with
// utilisation rows, above them.
TEST_F(ScheduleHtml, ThePlanImageAsDrawn)
{
    struct Case
    {
        bool utilization;
        int dividerWidth;
        int dividerRuns; // horizontal dividers met down the name column
    };
    // A stored width of 0 draws no divider at all.
    const Case cases[] = {{false, 3, 1}, {true, 3, 2}, {false, 0, 0}};
    for (const Case& c : cases) {
        SetPath();
        // 1062 - 2 - 150 leaves 910 pixels: 182 days of exactly 5.
        f.Set("ReportScheduleHalfYearHtmlImageWidth", 1062);
        f.Set("ReportScheduleHalfYearUtilization", c.utilization);
        f.Set("ReportScheduleHtmlImageHorizontalDividerWidth", c.dividerWidth);
        f.Set("ReportScheduleHtmlImageHorizontalDividerColor", u"#FF0000");
        f.Set("ReportScheduleHtmlImageVerticalDividerColor", u"#00FF00");
        CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
        ASSERT_EQ(report.Run(), 0);
        const QImage image(QString::fromStdString((m_folder / "plan-schedule.png").string()));
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), 1062) << c.utilization;
        const std::string page = Page();
        EXPECT_NE(page.find("width=\"1062\""), std::string::npos) << page;
        EXPECT_NE(page.find("height=\"" + std::to_string(image.height()) + "\""), std::string::npos) << page;
        for (int y = 0; y < image.height(); ++y) {
            ASSERT_EQ(image.pixel(150, y) & 0xFFFFFF, 0x00FF00u) << "row " << y;
            ASSERT_EQ(image.pixel(151, y) & 0xFFFFFF, 0x00FF00u) << "row " << y;
        }
        std::vector<std::pair<int, int>> runs; // first row and height
        for (int y = 0; y < image.height(); ++y) {
            if ((image.pixel(0, y) & 0xFFFFFF) != 0xFF0000u)
                continue;
            if (!runs.empty() && runs.back().first + runs.back().second == y)
                ++runs.back().second;
            else
                runs.emplace_back(y, 1);
        }
        ASSERT_EQ(runs.size(), static_cast<std::size_t>(c.dividerRuns)) << c.utilization;
        for (const auto& run : runs)
            EXPECT_EQ(run.second, c.dividerWidth) << c.utilization << " at " << run.first;
        if (c.utilization) {
            // Below the second divider the utilisation rows fill the rest: a
            // whole number of rows of one height.
            const auto& parts = report.GetImageParts();
            ASSERT_EQ(parts.size(), 1u);
            const int below = image.height() - (runs[1].first + c.dividerWidth);
            ASSERT_GT(parts[0].utilizationRowCount, 0);
            EXPECT_EQ(below % parts[0].utilizationRowCount, 0) << below;
        }
    }
}

// The image parts follow the rows the report shows: a group heading takes one
// sub-row and an employee one per row kind; no utilisation rows while the
// report shows none. The row kinds are the host's setting, also where the
// drawing services held no settings before the report.
TEST_F(ScheduleHtml, ImageRowsFollowTheReportsRows)
{
    struct Case
    {
        int rowKindsChoice; // 0 one row kind, 1 two
        bool utilization;
        int employeeRows;
        bool utilizationRows;
        bool servicesWithoutSettings = false;
    };
    const Case cases[] = {
        {0, false, 2 + 3, false},
        {1, false, 2 + 2 * 3, false},
        {0, true, 2 + 3, true},
        {1, false, 2 + 2 * 3, false, true},
    };
    const qmt_plan::PlanServices environmentServices = qmt_plan::GetPlanServices();
    for (const Case& c : cases) {
        SetPath();
        qmt_plan::PlanServices services = environmentServices;
        if (c.servicesWithoutSettings)
            services.settings = nullptr;
        qmt_plan::SetPlanServices(services);
        f.Set("ViewGroupEmployees", 1);
        f.Set("ScheduleViewPredefinedEmployeeRowsSelection", c.rowKindsChoice);
        f.Set("ReportScheduleHalfYearUtilization", c.utilization);
        CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
        ASSERT_EQ(report.Run(), 0);
        const auto& parts = report.GetImageParts();
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts[0].employeeRowCount, c.employeeRows) << c.rowKindsChoice << c.utilization;
        EXPECT_EQ(parts[0].utilizationRowCount > 0, c.utilizationRows) << c.rowKindsChoice << c.utilization;
        EXPECT_EQ(parts[0].dividerBeforeUtilization, c.utilizationRows) << c.rowKindsChoice << c.utilization;
    }
    qmt_plan::SetPlanServices(environmentServices);
}

// The image settings of the report and of the schedule reports: the name
// column width, the narrowest day column, and the legend's height ratio.
TEST_F(ScheduleHtml, ImageSettingsAreRead)
{
    SetPath();
    f.Set("ReportScheduleHalfYearHtmlImageRowHeaderWidth", 200);
    f.Set("ReportScheduleHtmlImageMinDayColumnWidth", 7);
    CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
    EXPECT_EQ(report.GetColumns().rowHeaderWidth, 200);
    // 1250 - 2 - 200 leaves 1048 pixels: 149 days of 7.
    EXPECT_EQ(report.GetColumns().daysShown, 149);
    EXPECT_DOUBLE_EQ(report.GetColumns().dayWidth, 7);
}

TEST_F(ScheduleHtml, LegendImagesFollowTheHeightRatio)
{
    const auto legendHeight = [&](int ratio) {
        SetPath();
        f.Set("ReportScheduleHalfYearLegend", true);
        f.Set("ReportScheduleHtmlImageLegendItemHeightRatio", ratio);
        CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        const std::string page = Page();
        const std::size_t at = page.find("height: ");
        return at == std::string::npos ? -1 : std::atoi(page.c_str() + at + 8);
    };
    const int single = legendHeight(100);
    ASSERT_GT(single, 0);
    EXPECT_EQ(legendHeight(200), 2 * single);
}

// The drawers' font: the image font where one is set, else the screen
// font, at the report's image font size (whole points here: the settings of
// the tests keep no fractions); the time bar's rows bordered or not
// as the day columns are wide enough.
TEST_F(ScheduleHtml, DrawersTakeTheImageFontAndTheTimeBarRows)
{
    struct Case
    {
        const char16_t* imageFont; // nullptr: not set
        double fontSize;
        int imageWidth;
        const char16_t* font;
        std::vector<int> timeBarRows;
    };
    const Case cases[] = {
        {u"Courier", 12, 1250, u"Courier", {qmt_plan::kTimeBarMonth, qmt_plan::kTimeBarWeek}},
        {nullptr, 8, 3500, u"Screen", {qmt_plan::kTimeBarWeek, qmt_plan::kTimeBarDayOverWeekday}},
    };
    for (const Case& c : cases) {
        SetPath();
        Fixture fixture;
        fixture.Set("ScreenFontName", u"Screen");
        if (c.imageFont != nullptr)
            fixture.Set("HtmlImageFontName", c.imageFont);
        fixture.environment.settings.SetDouble("ReportScheduleHalfYearHtmlImageFontSize", c.fontSize);
        fixture.Set("ReportScheduleHalfYearHtmlImageWidth", c.imageWidth);
        CReportScheduleHalfYearHtml report(fixture.Host(), &fixture.resources, nullptr);
        const ScheduleDrawerSet& drawers = report.GetDrawers();
        for (const std::u16string* name : {&drawers.grid->m_fontName, &drawers.rowHeader->m_fontName,
                                           &drawers.utilizationGrid->m_fontName,
                                           &drawers.utilizationRowHeader->m_fontName, &drawers.timeBar->m_fontName})
            EXPECT_EQ(*name, c.font) << c.fontSize;
        EXPECT_EQ(drawers.grid->m_fontSize, c.fontSize);
        EXPECT_EQ(drawers.utilizationRowHeader->m_fontSize, c.fontSize);
        EXPECT_EQ(drawers.timeBar->m_rowLayout, c.timeBarRows) << c.imageWidth;
    }
}

// An employee row is as high as the taller of its name and its cells.
TEST_F(ScheduleHtml, RowsAreAsHighAsTheirNamesNeed)
{
    const auto height = [&](int nameRatio) {
        SetPath();
        f.Set("RowHeaderFontMinRowHeightRatio", nameRatio);
        CReportScheduleHalfYearHtml report(f.Host(), &f.resources, nullptr);
        EXPECT_EQ(report.Run(), 0);
        return QImage(QString::fromStdString((m_folder / "plan-schedule.png").string())).height();
    };
    EXPECT_GT(height(400), height(130));
}

} // namespace
