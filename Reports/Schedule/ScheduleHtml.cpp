#include "ScheduleHtml.h"

#include <HtmlElements.h>
#include <PainterDC.h>
#include <ReportEntry.h>
#include <ReportSelection.h>
#include <ReportsApp.h>
#include <qmt_filters.h>
#include <qmt_settings.h>

#include <algorithm>
#include <climits>
#include <set>

namespace qmt_reports {

namespace {

constexpr int kPlannedLineCaption = 31100;
constexpr int kOneGroupLabel = 51200;
constexpr int kGroupsLabel = 51201;
constexpr int kFilterLabel = 51260;
constexpr int kNotesHeading = 51290;

constexpr const char16_t* kDefaultScheduleCss =
    u"div.schedule {display: inline-block; border: 1px solid black;}\n"
    u"div.schedule img {display: block;}\n"
    u"table.legend {border-collapse: separate;border-spacing: 0.5em 0.5em;}\n"
    u"table.legend td div.image {border: 1px solid black;}";

qmt_settings::ISetting* Get(qmt_settings::ISettings* settings, const std::string& key)
{
    return settings != nullptr ? settings->GetSetting(key.c_str(), true) : nullptr;
}
double ReadDouble(qmt_settings::ISettings* settings, const std::string& key, double fallback)
{
    qmt_settings::ISetting* setting = Get(settings, key);
    return setting != nullptr ? setting->GetDouble(fallback) : fallback;
}
COLORREF ReadColour(qmt_settings::ISettings* settings, const std::string& key, COLORREF fallback)
{
    qmt_settings::ISetting* setting = Get(settings, key);
    return setting != nullptr ? setting->GetColor(fallback) : fallback;
}
std::vector<int> ReadRowLayout(qmt_settings::ISettings* settings, const char* key, std::vector<int> fallback)
{
    std::vector<int> layout = qmt_plan::ParseTimeBarRowLayout(ReadSettingText(settings, key, u""));
    return layout.empty() ? fallback : layout;
}

// A heading of the level with the text escaped, line feeds as breaks.
std::u16string Heading(int level, const std::u16string& text, bool pretty)
{
    htk::CHtmlHeading heading(level);
    heading.text = htk::EscapeMultilineText(text);
    return heading.ToString(pretty) + u"\n";
}

std::u16string FileNameOf(const std::u16string& path)
{
    const std::size_t slash = path.find_last_of(u"\\/");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

std::u16string Decimal(int value)
{
    std::u16string text;
    for (char c : std::to_string(value))
        text += static_cast<char16_t>(c);
    return text;
}

} // namespace

ScheduleHtmlColumns ComputeScheduleHtmlColumns(const ScheduleHtmlColumnInput& input)
{
    ScheduleHtmlColumns columns;
    const int width = std::max(1, input.imageWidth);
    const int minimum = std::max(1, input.minDayColumnWidth);
    const int available = std::max(0, width - input.verticalDividerWidth);
    columns.rowHeaderWidth = std::clamp(input.rowHeaderWidth, 0, available);
    const int dayArea = std::max(0, available - columns.rowHeaderWidth);
    columns.daysShown = std::max(0, input.dayCount);
    columns.dayWidth = columns.daysShown > 0 ? static_cast<double>(dayArea) / columns.daysShown : dayArea;
    if (minimum > columns.dayWidth) {
        int fit = dayArea / minimum;
        if (fit < 1) {
            columns.rowHeaderWidth = std::max(0, available - minimum);
            fit = 1;
        }
        columns.daysShown = std::min(columns.daysShown, fit);
        columns.dayWidth = minimum;
    }
    columns.bordered = columns.dayWidth >= input.minBorderedDayColumnWidth;
    return columns;
}

std::vector<ScheduleImagePart> SplitScheduleImageParts(int maxImageSize, int imageWidth, int timeBarHeight,
                                                       int employeeRowHeight, int utilizationRowHeight,
                                                       int employeeRows, int utilizationRows)
{
    const int employeeHeight = std::max(1, employeeRowHeight);
    const int utilizationHeight = std::max(1, utilizationRowHeight);
    const int largest = std::max({std::max(0, maxImageSize) / std::max(1, imageWidth), timeBarHeight, employeeHeight,
                                  utilizationHeight});
    std::vector<ScheduleImagePart> parts;
    int employeesLeft = std::max(0, employeeRows);
    int utilizationLeft = std::max(0, utilizationRows);
    bool dividerPlaced = false;
    do {
        ScheduleImagePart part;
        part.withTimeBar = parts.empty();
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
            long long take = std::min<long long>(std::max(0LL, budget) / utilizationHeight, utilizationLeft);
            if (take == 0 && !part.withTimeBar && part.employeeRowCount == 0)
                take = 1;
            if (take > 0) {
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

CReportScheduleHtmlBase::CReportScheduleHtmlBase(CReportScheduleBase& report, qmt_settings::ISettings* settings,
                                                 qmt_app_api::IResourceModule* resources,
                                                 const ReportResourceIds* ids)
    : CReportHtmlPlanBase(settings, resources, ids), m_report(report)
{
    Init();
}

CReportScheduleHtmlBase::~CReportScheduleHtmlBase() = default;

void CReportScheduleHtmlBase::Init()
{
    qmt_settings::ISettings* s = GetOutputSettings();
    const std::string& prefix = m_report.GetPrefix();
    const std::u16string fontName =
        ReadSettingText(s, "HtmlImageFontName", ReadSettingText(s, "ScreenFontName", u"Arial"));
    const double fontSize = ReadDouble(s, prefix + "HtmlImageFontSize", 9.0);

    m_timeBar = std::make_unique<qmt_plan::CTimeBarBase>();
    m_timeBar->m_settings = s;
    m_timeBar->LoadSettings();
    m_timeBar->m_fontName = fontName;
    m_timeBar->m_fontSize = fontSize;
    m_borderedRowLayout = ReadRowLayout(s, "ReportScheduleHtmlImageTimeBarRowLayout", m_borderedRowLayout);
    m_nonBorderedRowLayout =
        ReadRowLayout(s, "ReportScheduleHtmlImageNonBorderedTimeBarRowLayout", m_nonBorderedRowLayout);

    m_grid = std::make_unique<CReportScheduleTopGrid>(m_report);
    m_grid->m_fontName = fontName;
    m_grid->m_fontSize = fontSize;
    m_grid->UpdateCellDrawerFont();
    m_rowHeader = std::make_unique<qmt_plan::CScheduleTopRowHeaderBase>();
    m_rowHeader->m_settings = s;
    m_rowHeader->LoadSettings();
    m_rowHeader->m_rows = &m_report.GetSelection();
    m_rowHeader->m_linesPerGroupRow = m_grid->m_linesPerGroupRow;
    m_rowHeader->m_linesPerEmployee = static_cast<int>(m_grid->m_employeeRowKinds.size());
    m_rowHeader->m_fontName = fontName;
    m_rowHeader->m_fontSize = fontSize;

    m_utilizationGrid = std::make_unique<CReportScheduleUtilizationGrid>(m_report);
    m_utilizationGrid->m_fontName = fontName;
    m_utilizationGrid->m_fontSize = fontSize;
    m_utilizationGrid->UpdateCellDrawerFont();
    m_utilizationRowHeader = std::make_unique<qmt_plan::CScheduleBottomUtilizationRowHeaderBase>();
    m_utilizationRowHeader->m_settings = s;
    m_utilizationRowHeader->LoadSettings();
    m_utilizationRowHeader->m_list = &m_report.GetUtilizationList();
    m_utilizationRowHeader->m_secondLineCaption = CReportBase::LoadResourceString(kPlannedLineCaption);
    m_utilizationRowHeader->m_fontName = fontName;
    m_utilizationRowHeader->m_fontSize = fontSize;

    m_reportStyleSheet = ReadSettingText(s, "ReportScheduleHtmlCSS", kDefaultScheduleCss);
    m_imageWidth = std::max(1, ReadSettingInt(s, prefix + "HtmlImageWidth", 1250));
    m_rowHeaderWidthSetting = ReadSettingInt(s, prefix + "HtmlImageRowHeaderWidth", 150);
    m_horizontalDividerWidth = std::max(0, ReadSettingInt(s, "ReportScheduleHtmlImageHorizontalDividerWidth", 2));
    m_verticalDividerWidth = std::max(0, ReadSettingInt(s, "ReportScheduleHtmlImageVerticalDividerWidth", 2));
    m_horizontalDividerColour = ReadColour(s, "ReportScheduleHtmlImageHorizontalDividerColor", 0);
    m_verticalDividerColour = ReadColour(s, "ReportScheduleHtmlImageVerticalDividerColor", 0);
    m_imageSuffix = ReadSettingText(s, "ReportScheduleHtmlScheduleImageFilenameSuffix", m_imageSuffix);
    m_cornerBackgroundColour =
        ReadColour(s, "ReportScheduleHtmlImageTimeBarDateRangeHeaderBackgroundColor", m_cornerBackgroundColour);
    m_cornerTextColour = ReadColour(s, "ReportScheduleHtmlImageTimeBarDateRangeHeaderTextColor", 0);
    m_cornerBold = ReadSettingFlag(s, "ReportScheduleHtmlImageTimeBarDateRangeHeaderBoldText", false);
    m_legendItemFixedHeight = ReadSettingInt(s, "ReportScheduleHtmlImageLegendItemFixedHeight", 0);
    m_legendItemHeightRatio = ReadSettingInt(s, "ReportScheduleHtmlImageLegendItemHeightRatio", 100);
    m_legendItemWidthRatio = ReadSettingInt(s, "ReportScheduleHtmlImageLegendItemWidthRatio", 140);
    m_maxImageSize = ReadSettingInt(s, "ReportScheduleHtmlImageMaxSingleImageSize", 4000000);

    // The range shrinks to the days that fit before the data is completed.
    ScheduleHtmlColumnInput input;
    input.imageWidth = m_imageWidth;
    input.rowHeaderWidth = m_rowHeaderWidthSetting;
    input.verticalDividerWidth = m_verticalDividerWidth;
    input.dayCount = m_report.GetDayCount();
    input.minDayColumnWidth = ReadSettingInt(s, "ReportScheduleHtmlImageMinDayColumnWidth", 2);
    input.minBorderedDayColumnWidth = ReadSettingInt(s, "ReportScheduleHtmlImageMinBorderedDayColumnWidth", 15);
    m_columns = ComputeScheduleHtmlColumns(input);
    if (m_columns.daysShown > 0 && m_columns.daysShown < input.dayCount)
        m_report.m_endDate = m_report.m_startDate + static_cast<DayNumber>(m_columns.daysShown - 1);
    for (qmt_plan::ColumnLayout* columns : {&m_timeBar->m_columns, &m_grid->m_columns, &m_utilizationGrid->m_columns}) {
        columns->fractional = true;
        columns->fractionalWidth = m_columns.dayWidth;
        columns->width = static_cast<int>(m_columns.dayWidth);
    }
    m_timeBar->m_rowLayout = m_columns.bordered ? m_borderedRowLayout : m_nonBorderedRowLayout;
    m_cellDrawer->fontName = m_grid->m_fontName;

    m_report.Prepare(*m_grid);
}

int CReportScheduleHtmlBase::Run()
{
    try {
        // Before anything is drawn: without a path nothing is written.
        CheckOutputPath();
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

    HtmlCaptionLines caption;
    qmt_toolkit::CSelectionState& selection = m_report.GetSelection();
    if (m_report.m_showGroupsInCaption) {
        std::vector<qmt_data::IGroup*> groups;
        std::set<qmt_data::IGroup*> seen;
        for (qmt_data::IGroup* group : selection.m_selectedGroups)
            if (seen.insert(group).second)
                groups.push_back(group);
        if (!groups.empty())
            caption.emplace_back(CReportBase::LoadResourceString(groups.size() > 1 ? kGroupsLabel : kOneGroupLabel) +
                                     u":",
                                 FormatGroupNames(GetOutputSettings(), groups, selection.m_union));
    }
    if (m_report.m_showFilterInCaption && m_report.GetFilter() != nullptr) {
        const char16_t* name = m_report.GetFilter()->GetDisplayName();
        caption.emplace_back(CReportBase::LoadResourceString(kFilterLabel) + u":",
                             name != nullptr ? std::u16string(name) : std::u16string());
    }
    if (!caption.empty())
        body += FormatCaptionTable(caption);

    body += FormatPlanImages();
    if (m_report.m_legend)
        body += FormatScheduleLegend();
    if (m_report.m_listNotes && !m_report.m_notesTable.rows.empty()) {
        body += Heading(2, CReportBase::LoadResourceString(kNotesHeading) + u":", pretty);
        htk::CHtmlTable notes;
        notes.AddClass(u"notes");
        FillDataTable(notes, m_report.m_notesTable.header, m_report.m_notesTable.rows, m_report.m_notesTable.alignments);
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

int CReportScheduleHtmlBase::PartHeight(const ScheduleImagePart& part) const
{
    return (part.withTimeBar ? m_timeBarHeight + m_horizontalDividerWidth : 0) +
           (part.dividerBeforeUtilization ? m_horizontalDividerWidth : 0) +
           part.employeeRowCount * m_employeeRowHeight + part.utilizationRowCount * m_utilizationRowHeight;
}

std::u16string CReportScheduleHtmlBase::FormatPlanImages()
{
    {
        qmt_draw::CImageDC measure(m_imageWidth, 1000);
        qmt_draw::IDeviceContext& dc = measure.DC();
        m_timeBar->UpdateFonts(dc);
        m_rowHeader->UpdateFonts(dc);
        m_grid->UpdateFonts(dc);
        m_utilizationRowHeader->UpdateFonts(dc);
        m_utilizationGrid->UpdateFonts(dc);
        m_timeBarHeight = m_timeBar->GetHeight();
        measure.Finish();
    }
    m_employeeRowHeight = std::max(1, std::max(m_rowHeader->m_fontRowHeight, m_grid->m_fontRowHeight));
    m_rowHeader->m_rowHeight = m_employeeRowHeight;
    m_grid->m_rowHeight = m_employeeRowHeight;
    m_utilizationRowHeight =
        std::max(1, std::max(m_utilizationRowHeader->m_fontRowHeight, m_utilizationGrid->m_fontRowHeight));
    m_utilizationRowHeader->m_rowHeight = m_utilizationRowHeight;
    m_utilizationGrid->m_rowHeight = m_utilizationRowHeight;

    const int days = m_report.GetDayCount();
    const int width =
        static_cast<int>(days * m_columns.dayWidth) + m_verticalDividerWidth + m_columns.rowHeaderWidth;
    int employeeRows = 0;
    const int groupLines = std::max(1, m_grid->m_linesPerGroupRow);
    const int employeeLines = std::max<int>(1, static_cast<int>(m_grid->m_employeeRowKinds.size()));
    for (const auto& row : m_report.GetSelection().m_rows)
        employeeRows += row->employee == nullptr ? groupLines : employeeLines;
    int utilizationRows = 0;
    if (m_report.m_utilization) {
        int item = 0;
        int lineInItem = 0;
        while (m_utilizationGrid->MapLine(utilizationRows, item, lineInItem))
            ++utilizationRows;
    }
    m_parts = SplitScheduleImageParts(m_maxImageSize, width, m_timeBarHeight, m_employeeRowHeight,
                                      m_utilizationRowHeight, employeeRows, utilizationRows);

    const bool pretty = IsPretty();
    std::u16string images;
    for (std::size_t k = 0; k < m_parts.size(); ++k) {
        const ScheduleImagePart& part = m_parts[k];
        const int height = std::max(1, PartHeight(part));
        const std::u16string path = MakeImageFileName(
            GetHtmlPath(), m_imageSuffix + (m_parts.size() > 1 ? Decimal(static_cast<int>(k)) : std::u16string()));
        qmt_draw::CImageDC image(width, height);
        DrawImagePart(image.DC(), part, width, height);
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

void CReportScheduleHtmlBase::DrawImagePart(qmt_draw::IDeviceContext& dc, const ScheduleImagePart& part, int width,
                                            int height)
{
    dc.FillSolidRect(qmt_draw::RECT{0, 0, width, height}, qmt_draw::RGB(255, 255, 255));
    const int dayLeft = m_columns.rowHeaderWidth + m_verticalDividerWidth;
    const DayNumber first = m_report.m_startDate;
    int y = 0;
    if (part.withTimeBar) {
        DrawDateRangeCorner(dc);
        m_timeBar->Draw(dc, first, qmt_draw::RECT{dayLeft, 0, width, m_timeBarHeight});
        dc.FillSolidRect(qmt_draw::RECT{0, m_timeBarHeight, width, m_timeBarHeight + m_horizontalDividerWidth},
                         m_horizontalDividerColour);
        y = m_timeBarHeight + m_horizontalDividerWidth;
    }
    if (part.employeeRowCount > 0) {
        const int bottom = y + part.employeeRowCount * m_employeeRowHeight;
        const qmt_draw::RECT header{0, y, m_columns.rowHeaderWidth, bottom};
        m_rowHeader->Draw(dc, part.firstEmployeeRow, header, header, true, nullptr, false);
        const qmt_draw::RECT grid{dayLeft, y, width, bottom};
        m_grid->Draw(dc, first, part.firstEmployeeRow, grid, grid, m_columns.bordered, nullptr);
        y = bottom;
    }
    if (part.dividerBeforeUtilization) {
        dc.FillSolidRect(qmt_draw::RECT{0, y, width, y + m_horizontalDividerWidth}, m_horizontalDividerColour);
        y += m_horizontalDividerWidth;
    }
    if (part.utilizationRowCount > 0) {
        const int bottom = y + part.utilizationRowCount * m_utilizationRowHeight;
        const qmt_draw::RECT header{0, y, m_columns.rowHeaderWidth, bottom};
        m_utilizationRowHeader->Draw(dc, part.firstUtilizationRow, header, header, true, nullptr, false);
        const qmt_draw::RECT grid{dayLeft, y, width, bottom};
        m_utilizationGrid->Draw(dc, first, part.firstUtilizationRow, grid, grid, m_columns.bordered, nullptr);
    }
    dc.FillSolidRect(qmt_draw::RECT{m_columns.rowHeaderWidth, 0, dayLeft, height}, m_verticalDividerColour);
}

void CReportScheduleHtmlBase::DrawDateRangeCorner(qmt_draw::IDeviceContext& dc)
{
    qmt_draw::RECT corner{0, 0, m_columns.rowHeaderWidth, m_timeBarHeight};
    dc.FillSolidRect(corner, m_cornerBackgroundColour);
    qmt_plan::TimeBarDateRangeHeader header;
    if (!m_timeBar->GetDateRangeHeader(header))
        return;
    const int pixels = static_cast<int>(m_timeBar->m_fontSize * header.fontSizePercent / 100.0 *
                                        dc.GetDeviceCaps(qmt_draw::LOGPIXELSY) / 72.0 + 0.5);
    dc.SaveDC();
    dc.SelectFont(qmt_plan::CCellDrawer::MakeFont(m_timeBar->m_fontName, pixels, m_cornerBold ? 700 : 400));
    std::u16string text = m_timeBar->FormatDateRange(m_report.m_startDate, m_report.m_endDate, header, true);
    const std::u16string firstLine = text.substr(0, text.find(u'\n'));
    if (dc.GetTextExtent(firstLine).cx > corner.right - corner.left)
        text = m_timeBar->FormatDateRange(m_report.m_startDate, m_report.m_endDate, header, false);
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    dc.SetTextColor(m_cornerTextColour);
    dc.DrawText(text, &corner, qmt_draw::DT_CENTER | qmt_draw::DT_NOPREFIX);
    dc.RestoreDC(-1);
}

std::u16string CReportScheduleHtmlBase::FormatScheduleLegend()
{
    std::unique_ptr<CReportPlanLegend> legend = m_report.CollectLegend(
        *m_grid, m_report.m_utilization ? m_utilizationGrid.get() : nullptr, m_columns.bordered, 0, 0, 0,
        CReportScheduleBase::kAllRows, 0, CReportScheduleBase::kAllRows);
    if (legend == nullptr || legend->IsEmpty())
        return {};
    const int height = m_legendItemFixedHeight > 0
                           ? m_legendItemFixedHeight
                           : std::max(1, m_employeeRowHeight * m_legendItemHeightRatio / 100);
    const int width = std::max(1, height * m_legendItemWidthRatio / 100);
    return FormatLegend(*legend, m_grid->m_fontName, height, width, GetHtmlPath(), m_columns.bordered);
}

} // namespace qmt_reports
