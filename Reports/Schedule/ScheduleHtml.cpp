/*
 * Draws a schedule report as one or more images and places them in an HTML page with caption,
 * legend, notes and statistics. Construction does the planning: it reads the settings, works out
 * how many day columns fit, shortens the report's range to them and only then completes the
 * report's data. Run formats the page, which also draws and saves the plan images, and writes the
 * files at the end. The two free functions hold the arithmetic for columns and image heights and
 * touch no report state. Row heights are known only after the fonts were measured in
 * FormatPlanImages, so the legend, which uses them, has to come after it.
 */
#include "ScheduleHtml.h"

#include <HtmlElements.h>
#include <PainterDC.h>
#include <ReportEntry.h>
#include <ReportsApp.h>
#include <algorithm>
#include <climits>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr int kNotesHeading = 51290;

// The style sheet used when no ReportScheduleHtmlCSS setting is stored. Its "schedule" class has
// to match the div that FormatPlanImages writes around the images.
constexpr const char16_t* kDefaultScheduleCss =
    u"div.schedule {display: inline-block; border: 1px solid black;}\n"
    u"div.schedule img {display: block;}\n"
    u"table.legend {border-collapse: separate;border-spacing: 0.5em 0.5em;}\n"
    u"table.legend td div.image {border: 1px solid black;}";

// A heading of the level with the text escaped, line feeds as breaks.
std::u16string Heading(int level, const std::u16string& text, bool pretty)
{
    htk::CHtmlHeading heading(level);
    heading.text = htk::EscapeMultilineText(text);
    return heading.ToString(pretty) + u"\n";
}

// Accepts both kinds of slash and returns the text unchanged when it has none: "out/plan.html"
// gives "plan.html". The page can then refer to its images without a folder.
std::u16string FileNameOf(const std::u16string& path)
{
    const std::size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string Decimal(int value)
{
    std::u16string text;
    // The digits and the minus sign are plain ASCII, so each character can be widened on its own.
    for (char c : std::to_string(value))
        text += static_cast<char16_t>(c);
    return text;
}

} // namespace

// Shares the image width between row header, divider and days. With a width of 1250, a divider of
// 2, a header of 150 and 184 days, 1098 pixels are left for the days, about 5.97 each. If the
// minimum is 2 all days are shown, and if borders need 15 they are left out. Day widths may be
// fractional.
ScheduleHtmlColumns ComputeScheduleHtmlColumns(const ScheduleHtmlColumnInput& input)
{
    ScheduleHtmlColumns columns;
    const int width = std::max(1, input.imageWidth);
    const int minimum = std::max(1, input.minDayColumnWidth);
    const int available = std::max(0, width - input.verticalDividerWidth);
    // The space left was limited to zero or more above, so the bounds of the clamp are in order
    // even when the divider is wider than the image.
    columns.rowHeaderWidth = std::clamp(input.rowHeaderWidth, 0, available);
    const int dayArea = std::max(0, available - columns.rowHeaderWidth);
    columns.daysShown = std::max(0, input.dayCount);
    // Without days the whole day area counts as the width, which avoids a division by zero.
    columns.dayWidth = columns.daysShown > 0 ? static_cast<double>(dayArea) / columns.daysShown : dayArea;
    // The days would be too narrow, so fewer are shown at the minimum width. With 148 pixels for
    // the days and a minimum of 2, 74 of 184 days remain.
    if (minimum > columns.dayWidth) {
        int fit = dayArea / minimum;
        if (fit < 1) {
            // Not even one day fits beside the header, so the header gives up space. With 150
            // pixels available, a header of 150 and a minimum of 15, the header shrinks to 135 and
            // one day is shown.
            columns.rowHeaderWidth = std::max(0, available - minimum);
            fit = 1;
        }
        columns.daysShown = std::min(columns.daysShown, fit);
        columns.dayWidth = minimum;
    }
    columns.bordered = columns.dayWidth >= input.minBorderedDayColumnWidth;
    return columns;
}

// Cuts the plan into images stacked from top to bottom, each made of whole rows. Employee rows
// come first, and utilisation rows start only once these are used up, in the same image if space
// is left. The loop runs at least once, so a plan without rows still gives one image with the time
// bar.
std::vector<ScheduleImagePart> SplitScheduleImageParts(int maxImageSize, int imageWidth, int timeBarHeight,
                                                       int employeeRowHeight, int utilizationRowHeight,
                                                       int employeeRows, int utilizationRows)
{
    const int employeeHeight = std::max(1, employeeRowHeight);
    const int utilizationHeight = std::max(1, utilizationRowHeight);
    // The height limit is the permitted number of pixels divided by the width: 4000000 / 1250 =
    // 3200. It is never less than the time bar or one row, so a tiny setting can't stop the split
    // from advancing.
    const int largest = std::max({std::max(0, maxImageSize) / std::max(1, imageWidth), timeBarHeight,
                                  employeeHeight, utilizationHeight});
    std::vector<ScheduleImagePart> parts;
    int employeesLeft = std::max(0, employeeRows);
    int utilizationLeft = std::max(0, utilizationRows);
    bool dividerPlaced = false;
    do {
        ScheduleImagePart part;
        part.withTimeBar = parts.empty();
        // Only the first image carries the time bar and pays for it. With a limit of 3200, a time
        // bar of 60 and rows of 20 it takes 3140 / 20 = 157 employee rows, and a later image takes
        // up to 160. The first may also take none, if the time bar uses up the whole limit.
        long long budget = part.withTimeBar ? static_cast<long long>(largest) - timeBarHeight : largest;
        if (employeesLeft > 0) {
            long long take = std::min<long long>(budget / employeeHeight, employeesLeft);
            if (take == 0 && !part.withTimeBar)
                take = 1; // every image after the first moves the plan on
            part.firstEmployeeRow = employeeRows - employeesLeft;
            part.employeeRowCount = static_cast<int>(take);
            employeesLeft -= part.employeeRowCount;
            budget -= take * employeeHeight;
            part.lastEmployeePart = employeesLeft == 0;
        }
        if (employeesLeft == 0 && utilizationLeft > 0) {
            // Works with what the employee rows left over. If the last 43 employee rows of 20
            // pixels use 860 of 3200, then 2340 pixels remain, enough for 117 utilisation rows of
            // 20.
            long long take = std::min<long long>(std::max(0LL, budget) / utilizationHeight, utilizationLeft);
            if (take == 0 && !part.withTimeBar && part.employeeRowCount == 0)
                take = 1;
            if (take > 0) {
                // Set at most once, on the first image with utilisation rows, and only if there
                // are employee rows to separate them from.
                part.dividerBeforeUtilization = !dividerPlaced && employeeRows > 0;
                dividerPlaced = true;
                part.firstUtilizationRow = utilizationRows - utilizationLeft;
                part.utilizationRowCount = static_cast<int>(take);
                utilizationLeft -= part.utilizationRowCount;
                part.lastUtilizationPart = utilizationLeft == 0;
            }
        }
        parts.push_back(part);
    } while (employeesLeft > 0 || utilizationLeft > 0);
    return parts;
}

CReportScheduleHtmlBase::CReportScheduleHtmlBase(CReportScheduleBase& report, CReportsApp& app)
    : CReportHtmlPlanBase(app), m_report(report)
{
    Init();
}

CReportScheduleHtmlBase::CReportScheduleHtmlBase(CReportScheduleBase& report,
                                                 qmt_settings::ISettings* settings,
                                                 qmt_app_api::IResourceModule* resources,
                                                 const ReportResourceIds* ids)
    : CReportHtmlPlanBase(settings, resources, ids), m_report(report)
{
    Init();
}

CReportScheduleHtmlBase::~CReportScheduleHtmlBase() = default;

// The order of the steps matters. The drawers must exist before their settings are applied, and
// the column calculation needs the widths read before it. Keys that begin with the report's prefix
// belong to this report, while the ReportScheduleHtml keys are shared by the schedule reports.
void CReportScheduleHtmlBase::Init()
{
    qmt_settings::ISettings* s = GetOutputSettings();
    const std::string& prefix = m_report.GetPrefix();
    // The HTML font wins, then the screen font, and Arial if neither is stored.
    const std::u16string fontName =
        ReadSettingText(s, "HtmlImageFontName", ReadSettingText(s, "ScreenFontName", u"Arial"));
    const double fontSize = ReadScheduleSettingReal(s, prefix + "HtmlImageFontSize", 9.0);

    m_drawers = std::make_unique<ScheduleDrawerSet>(m_report, s, fontName, fontSize);
    m_borderedRowLayout =
        ReadScheduleTimeBarLayout(s, "ReportScheduleHtmlImageTimeBarRowLayout", m_borderedRowLayout);
    m_nonBorderedRowLayout = ReadScheduleTimeBarLayout(
        s, "ReportScheduleHtmlImageNonBorderedTimeBarRowLayout", m_nonBorderedRowLayout);
    if (ReadSettingFlag(s, "ReportScheduleHtmlImageTimeBarSimpleFormat", true))
        m_drawers->timeBar->SimplifyFormat();

    m_reportStyleSheet = ReadSettingText(s, "ReportScheduleHtmlCSS", kDefaultScheduleCss);
    m_imageWidth = std::max(1, ReadSettingInt(s, prefix + "HtmlImageWidth", 1250));
    m_rowHeaderWidthSetting = ReadSettingInt(s, prefix + "HtmlImageRowHeaderWidth", 150);
    m_horizontalDividerWidth =
        std::max(0, ReadSettingInt(s, "ReportScheduleHtmlImageHorizontalDividerWidth", 2));
    m_verticalDividerWidth = std::max(0, ReadSettingInt(s, "ReportScheduleHtmlImageVerticalDividerWidth", 2));
    m_horizontalDividerColour =
        ReadScheduleSettingColour(s, "ReportScheduleHtmlImageHorizontalDividerColor", 0);
    m_verticalDividerColour = ReadScheduleSettingColour(s, "ReportScheduleHtmlImageVerticalDividerColor", 0);
    m_imageSuffix = ReadFileNamePart(s, "ReportScheduleHtmlScheduleImageFilenameSuffix", m_imageSuffix);
    // The schedule reports' own legend suffix, where one is stored, names
    // their legend images instead of the plan reports' shared one.
    m_legendImageSuffix = ReadFileNamePart(s, "ReportScheduleHtmlLegendImageFilenameSuffix", m_legendImageSuffix);
    m_cornerBackgroundColour = ReadScheduleSettingColour(
        s, "ReportScheduleHtmlImageTimeBarDateRangeHeaderBackgroundColor", m_cornerBackgroundColour);
    m_cornerTextColour =
        ReadScheduleSettingColour(s, "ReportScheduleHtmlImageTimeBarDateRangeHeaderTextColor", 0);
    m_cornerBold = ReadSettingFlag(s, "ReportScheduleHtmlImageTimeBarDateRangeHeaderBoldText", false);
    m_legendItemFixedHeight = ReadSettingInt(s, "ReportScheduleHtmlImageLegendItemFixedHeight", 0);
    m_legendItemHeightRatio = ReadSettingInt(s, "ReportScheduleHtmlImageLegendItemHeightRatio", 100);
    m_legendItemWidthRatio = ReadSettingInt(s, "ReportScheduleHtmlImageLegendItemWidthRatio", 140);
    // A number of pixels per image, not a height; SplitScheduleImageParts divides it by the image
    // width.
    m_maxImageSize = ReadSettingInt(s, "ReportScheduleHtmlImageMaxSingleImageSize", 4000000);

    // The range shrinks to the days that fit before the data is completed.
    ScheduleHtmlColumnInput input;
    input.imageWidth = m_imageWidth;
    input.rowHeaderWidth = m_rowHeaderWidthSetting;
    input.verticalDividerWidth = m_verticalDividerWidth;
    input.dayCount = m_report.GetDayCount();
    input.minDayColumnWidth = ReadSettingInt(s, "ReportScheduleHtmlImageMinDayColumnWidth", 2);
    input.minBorderedDayColumnWidth =
        ReadSettingInt(s, "ReportScheduleHtmlImageMinBorderedDayColumnWidth", 15);
    m_columns = ComputeScheduleHtmlColumns(input);
    // The end date is itself part of the range, hence the minus one: 74 days from day 1000 end on
    // day 1073. With no days to show, the range is left alone.
    if (m_columns.daysShown > 0 && m_columns.daysShown < input.dayCount)
        m_report.m_endDate = m_report.m_startDate + static_cast<DayNumber>(m_columns.daysShown - 1);
    m_drawers->SetDayWidth(m_columns.dayWidth);
    // The time bar gets its row layout by the same test that decides on the grid borders, so
    // narrow days have a layout of their own.
    m_drawers->timeBar->m_rowLayout = m_columns.bordered ? m_borderedRowLayout : m_nonBorderedRowLayout;
    m_cellDrawer->fontName = m_drawers->grid->m_fontName;

    m_report.Prepare(*m_drawers->grid);
}

// Failures leave as result codes, not as exceptions: a report exception gives its own code and
// anything else the unexpected failure. The specific handler must come first, since the general
// one would catch both.
int CReportScheduleHtmlBase::Run()
{
    try {
        // Before anything is drawn: without a path nothing is written.
        CheckOutputPath();
        // Formatting the body already draws and saves the plan images, while the page itself is
        // only collected here and written by WriteFiles.
        m_outputFiles[GetHtmlPath()] = FormatDocument(m_report.GetTitle(), FormatBody());
        WriteFiles();
    } catch (const CReportsException& failure) {
        return failure.GetCode();
    } catch (...) {
        return qmt_app_api::ReportResultUnexpectedFailure;
    }
    return qmt_app_api::ReportResultWritten;
}

std::u16string CReportScheduleHtmlBase::FormatBody()
{
    const bool pretty = IsPretty();
    std::u16string body = Heading(1, m_report.GetTitle(), pretty);

    const HtmlCaptionLines caption = ScheduleCaptionEntries(m_report, GetOutputSettings());
    if (!caption.empty())
        body += FormatCaptionTable(caption);

    // Must run before the legend is formatted, because it sets the employee row height from which
    // the legend samples get their size.
    body += FormatPlanImages();
    if (m_report.m_legend)
        body += FormatScheduleLegend();
    // Notes and statistics are written only when they have rows, so no heading stands above an
    // empty table.
    if (m_report.m_listNotes && !m_report.m_notesTable.rows.empty()) {
        body += Heading(2, CReportBase::LoadResourceString(kNotesHeading) + u":", pretty);
        htk::CHtmlTable notes;
        notes.AddClass(u"notes");
        FillDataTable(notes, m_report.m_notesTable.header, m_report.m_notesTable.rows,
                      m_report.m_notesTable.alignments);
        body += notes.ToString(pretty) + u"\n";
    }
    if (m_report.m_statisticsTable && !m_report.m_statisticsTableRows.rows.empty()) {
        body += Heading(2, m_report.GetPeriodCaption() + u":", pretty);
        htk::CHtmlTable statistics;
        statistics.AddClass(u"statitics"); // spelled as the style sheets users wrote for it expect
        FillDataTable(statistics, m_report.m_statisticsTableRows.header, m_report.m_statisticsTableRows.rows,
                      m_report.m_statisticsTableRows.alignments);
        body += statistics.ToString(pretty) + u"\n";
    }
    if (m_report.GetShowExtraText() && !m_report.GetExtraText().empty())
        body += FormatExtraText(m_report.GetExtraText());
    if (GetFooterFlag())
        body += FormatFooter();
    return body;
}

// Has to add up the same pieces that DrawImagePart draws. A time bar of 60, dividers of 2, ten
// employee rows of 20 and three utilisation rows of 18 give 62 + 2 + 200 + 54 = 318. The row
// heights must have been measured before the call.
int CReportScheduleHtmlBase::PartHeight(const ScheduleImagePart& part) const
{
    return (part.withTimeBar ? m_timeBarHeight + m_horizontalDividerWidth : 0) +
           (part.dividerBeforeUtilization ? m_horizontalDividerWidth : 0) +
           part.employeeRowCount * m_employeeRowHeight + part.utilizationRowCount * m_utilizationRowHeight;
}

std::u16string CReportScheduleHtmlBase::FormatPlanImages()
{
    ScheduleDrawerSet& d = *m_drawers;
    {
        // A scratch image that is never saved: fonts can be measured only against a device
        // context, and the real images can't be created before their heights are known.
        qmt_draw::CImageDC measure(m_imageWidth, 1000);
        d.UpdateFonts(measure.DC());
        m_timeBarHeight = d.timeBar->GetHeight();
        measure.Finish();
    }
    m_employeeRowHeight = std::max(1, d.employeeRowHeight);
    m_utilizationRowHeight = std::max(1, d.utilizationRowHeight);

    const int days = m_report.GetDayCount();
    // Computed again from the days actually shown, with the fraction cut off, so the image can be
    // narrower than the setting. If 149 pixels were left for days of 2 pixels each, 74 days use
    // only 148 of them.
    const int width =
        static_cast<int>(days * m_columns.dayWidth) + m_verticalDividerWidth + m_columns.rowHeaderWidth;
    int employeeRows = 0;
    // The image parts count single lines, not employees, so an employee with three sub-rows adds
    // three. The same holds for the utilisation items below.
    for (const int span : d.EmployeeRowSpans())
        employeeRows += span;
    int utilizationRows = 0;
    for (const int span : d.UtilizationRowSpans())
        utilizationRows += span;
    m_parts = SplitScheduleImageParts(m_maxImageSize, width, m_timeBarHeight, m_employeeRowHeight,
                                      m_utilizationRowHeight, employeeRows, utilizationRows);

    const bool pretty = IsPretty();
    std::u16string images;
    for (std::size_t k = 0; k < m_parts.size(); ++k) {
        const ScheduleImagePart& part = m_parts[k];
        const int height = std::max(1, PartHeight(part));
        // A single image gets the plain suffix; from two on the number is added, starting at 0.
        const std::u16string path = MakeImageFileName(
            GetHtmlPath(),
            m_imageSuffix + (m_parts.size() > 1 ? Decimal(static_cast<int>(k)) : std::u16string()));
        qmt_draw::CImageDC image(width, height);
        DrawImagePart(image.DC(), part, width, height);
        // An image that can't be saved is noted and the loop goes on, so the page still gets its
        // element and the other images are still drawn.
        if (!SaveImage(image.Finish(), path))
            NoteImageNotWritten();
        htk::CHtmlImage element;
        element.src = htk::EncodeUrlPath(FileNameOf(path));
        element.alt = m_report.GetTitle();
        element.title = m_report.GetTitle();
        element.width = width;
        element.height = height;
        images += element.ToString(pretty) + u"\n";
    }
    return u"<div class=\"schedule\">\n" + images + u"</div>\n";
}

// Draws from top to bottom with y as the upper edge of the next piece, and moves it on by exactly
// the heights that PartHeight counted. The background is filled first, so any area the drawers
// leave out stays white.
void CReportScheduleHtmlBase::DrawImagePart(qmt_draw::IDeviceContext& dc, const ScheduleImagePart& part,
                                            int width, int height)
{
    dc.FillSolidRect(qmt_draw::RECT{0, 0, width, height}, qmt_draw::RGB(255, 255, 255));
    const int dayLeft = m_columns.rowHeaderWidth + m_verticalDividerWidth;
    const DayNumber first = m_report.m_startDate;
    int y = 0;
    ScheduleDrawerSet& d = *m_drawers;
    if (part.withTimeBar) {
        DrawDateRangeCorner(dc);
        d.timeBar->Draw(dc, first, qmt_draw::RECT{dayLeft, 0, width, m_timeBarHeight});
        dc.FillSolidRect(
            qmt_draw::RECT{0, m_timeBarHeight, width, m_timeBarHeight + m_horizontalDividerWidth},
            m_horizontalDividerColour);
        y = m_timeBarHeight + m_horizontalDividerWidth;
    }
    if (part.employeeRowCount > 0) {
        const int bottom = y + part.employeeRowCount * m_employeeRowHeight;
        const qmt_draw::RECT header{0, y, m_columns.rowHeaderWidth, bottom};
        // Header and grid get the same first row and the same top and bottom, which keeps names
        // and cells on one line. The row number counts through the whole plan, so a later image
        // continues where the one before it stopped.
        d.rowHeader->Draw(dc, part.firstEmployeeRow, header, header, true, nullptr, false);
        const qmt_draw::RECT grid{dayLeft, y, width, bottom};
        d.grid->Draw(dc, first, part.firstEmployeeRow, grid, grid, m_columns.bordered, nullptr);
        y = bottom;
    }
    if (part.dividerBeforeUtilization) {
        dc.FillSolidRect(qmt_draw::RECT{0, y, width, y + m_horizontalDividerWidth},
                         m_horizontalDividerColour);
        y += m_horizontalDividerWidth;
    }
    if (part.utilizationRowCount > 0) {
        const int bottom = y + part.utilizationRowCount * m_utilizationRowHeight;
        const qmt_draw::RECT header{0, y, m_columns.rowHeaderWidth, bottom};
        d.utilizationRowHeader->Draw(dc, part.firstUtilizationRow, header, header, true, nullptr, false);
        const qmt_draw::RECT grid{dayLeft, y, width, bottom};
        d.utilizationGrid->Draw(dc, first, part.firstUtilizationRow, grid, grid, m_columns.bordered, nullptr);
    }
    // Drawn last and over the full height, so the vertical divider runs unbroken across the
    // horizontal ones.
    dc.FillSolidRect(qmt_draw::RECT{m_columns.rowHeaderWidth, 0, dayLeft, height}, m_verticalDividerColour);
}

void CReportScheduleHtmlBase::DrawDateRangeCorner(qmt_draw::IDeviceContext& dc)
{
    qmt_draw::RECT corner{0, 0, m_columns.rowHeaderWidth, m_timeBarHeight};
    // The background is filled before the header is looked up, so the corner has its colour even
    // when the time bar has no date range to show.
    dc.FillSolidRect(corner, m_cornerBackgroundColour);
    const qmt_plan::CTimeBarBase& bar = *m_drawers->timeBar;
    qmt_plan::TimeBarDateRangeHeader header;
    if (!bar.GetDateRangeHeader(header))
        return;
    // Converts points to pixels, with 72 points to the inch; adding 0.5 before the cut rounds to
    // the nearest pixel. A 9 point font at 100 percent on a 96 dpi device gives 12 pixels.
    const int pixels = static_cast<int>(bar.m_fontSize * header.fontSizePercent / 100.0 *
                                            dc.GetDeviceCaps(qmt_draw::LOGPIXELSY) / 72.0 +
                                        0.5);
    // Saved here and restored at the end, so the font, text colour and background mode set for the
    // corner don't carry over to the time bar drawn next.
    dc.SaveDC();
    dc.SelectFont(qmt_plan::CCellDrawer::MakeFont(bar.m_fontName, pixels, m_cornerBold ? 700 : 400));
    std::u16string text = bar.FormatDateRange(m_report.m_startDate, m_report.m_endDate, header, true);
    // Only the first line is measured. If it is wider than the corner, the range is formatted
    // again with the flag off; that second text is used without another check. Text without a line
    // feed is measured whole.
    const std::u16string firstLine = text.substr(0, text.find(u'\n'));
    if (dc.GetTextExtent(firstLine).cx > corner.right - corner.left)
        text = bar.FormatDateRange(m_report.m_startDate, m_report.m_endDate, header, false);
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    dc.SetTextColor(m_cornerTextColour);
    dc.DrawText(text, &corner, qmt_draw::DT_CENTER | qmt_draw::DT_NOPREFIX);
    dc.RestoreDC(-1);
}

std::u16string CReportScheduleHtmlBase::FormatScheduleLegend()
{
    // The utilisation grid is passed only when the report shows utilisation, so its entries don't
    // reach the legend otherwise.
    std::unique_ptr<CReportPlanLegend> legend = m_report.CollectLegend(
        *m_drawers->grid, m_report.m_utilization ? m_drawers->utilizationGrid.get() : nullptr,
        m_columns.bordered, 0, 0, 0, CReportScheduleBase::kAllRows, 0, CReportScheduleBase::kAllRows);
    if (legend == nullptr || legend->IsEmpty())
        return {};
    // A fixed height above 0 wins; otherwise the height is a percentage of the employee row
    // height, and the width a percentage of that height. A row of 20 with ratios of 100 and 140
    // gives samples 20 high and 28 wide. Both are kept at 1 or more.
    const int height = m_legendItemFixedHeight > 0
                           ? m_legendItemFixedHeight
                           : std::max(1, m_employeeRowHeight * m_legendItemHeightRatio / 100);
    const int width = std::max(1, height * m_legendItemWidthRatio / 100);
    return FormatLegend(*legend, m_drawers->grid->m_fontName, height, width, GetHtmlPath(),
                        m_columns.bordered);
}

} // namespace qmt_reports
