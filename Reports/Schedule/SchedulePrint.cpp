/*
 * Cuts a report's date range into periods, works out the width of a day, spreads the rows over
 * pages and places plan, legends, notes and statistics in a print document. Free functions take
 * the layout decisions from plain numbers; the print class feeds them settings and drawer heights
 * and turns the resulting blocks into page objects. The constructors read the settings through
 * Init; PrintContents then runs ComputeLayout first, because cuts, block heights and legends use
 * what it stores. Cells are drawn later from page callbacks, so the print object, its drawers and
 * its column layout must outlive the filling of the document.
 */
#include "SchedulePrint.h"

#include <RelativeDates.h>
#include <ReportsApp.h>
#include <algorithm>
#include <climits>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr int kEmployeeRowHeaderCaption = 31200;
// Unit codes in the numbering that ParsePeriodLength fills in and PeriodUnitLargestSpan reads;
// both have to agree with those functions.
constexpr int kMonthUnit = 4;
constexpr int kDayUnit = 6;

// What a page callback needs to draw one block later. The two pointers are borrowed, so the print
// object and the document must still exist when the page is rendered.
struct SchedulePlanBlockInfo final : qmt_print_lib::IPageCallbackInfoBase
{
    CReportSchedulePrintBase* owner = nullptr;
    qmt_print_lib::IReport* document = nullptr;
    SchedulePlanBlock block;
};

// Renders one block when its page is drawn. The dynamic_cast gives null for a null context as well
// as for one of another type, so both end in false before anything is dereferenced.
bool DrawSchedulePageCallback(qmt_draw::IDeviceContext* dc, int,
                              qmt_print_lib::IPageCallbackInfoBase* context)
{
    auto* info = dynamic_cast<SchedulePlanBlockInfo*>(context);
    if (dc == nullptr || info == nullptr)
        return false;
    try {
        info->owner->DrawPlanBlock(*dc, *info->document, info->block);
    } catch (...) {
        return false; // a block that cannot be drawn stays empty; the print goes on
    }
    return true;
}

} // namespace

// A negative count is treated as 0, and the product is formed in 64 bits before it is cut to the
// int range. With a largest span of 31 and a count of 2 the answer is 62.
int SchedulePeriodNominalDays(std::int32_t unit, std::int32_t count)
{
    const long long days =
        static_cast<long long>(PeriodUnitLargestSpan(unit)) * std::max<std::int32_t>(0, count);
    return static_cast<int>(std::min<long long>(days, INT_MAX));
}

// The length test comes before any calendar cut, so a range may stay whole although it crosses a
// month end. With a nominal month of 31 days, 15 January to 14 February is 31 days and stays one
// period; 15 January to 15 February is 32 days and becomes 15 to 31 January and 1 to 15 February.
// A first day at or below EmptyDayNumber gives no periods.
std::vector<SchedulePeriod> CutSchedulePeriods(DayNumber first, DayNumber last, std::int32_t unit,
                                               std::int32_t count, int weekStart)
{
    std::vector<SchedulePeriod> periods;
    if (last < first || first <= EmptyDayNumber)
        return periods;
    const long long total = static_cast<long long>(last) - first + 1;
    if (total <= SchedulePeriodNominalDays(unit, count)) {
        periods.emplace_back(first, last);
        return periods;
    }
    for (DayNumber start = first; start <= last;) {
        // Never before its start, so every period moves the cut on.
        const DayNumber end = std::min(last, std::max(start, GetPeriodEndDay(start, unit, count, weekStart)));
        periods.emplace_back(start, end);
        // Leaving here, before the start moves on, avoids computing a day after the last one,
        // which could overflow at the top of the number range.
        if (end >= last)
            break;
        start = end + 1;
    }
    return periods;
}

// Divides the page into row header and day columns, in tenths of a millimetre. A page of 1900
// without divider and a row header of 300 leave 1600 for the days; a nominal 31 days make each
// 51.6 wide, which reaches a bordered minimum of 50. If the days come out narrower than the
// minimum, the period asked for is given up and the plan is cut into runs of days instead, so
// callers must use the unit and count of the result, not those of the input.
ScheduleColumnLayout ComputeScheduleColumnLayout(const ScheduleColumnInput& input)
{
    ScheduleColumnLayout layout;
    layout.unit = input.unit;
    layout.count = input.count;
    const int available = std::max(0, input.pageWidth - input.verticalDividerWidth);
    // A column is never wider than the page: a hand-edited minimum beyond it
    // would put the day edges out of the drawing coordinates.
    const int minimum = std::clamp(input.minDayColumnWidth, 1, std::max(1, available));
    // Without the metric flag the stored width is in hundredths of an inch, each 2.54 tenths of a
    // millimetre: 300 becomes 762. The clamp below is done in double, before the cast, so a huge
    // stored value cannot overflow the int.
    const double header = input.rowHeaderWidthMetric ? input.rowHeaderWidth : input.rowHeaderWidth * 2.54;
    layout.rowHeaderWidth = static_cast<int>(std::clamp<double>(header, 0, available));
    const int dayArea = available - layout.rowHeaderWidth;
    // The nominal length is used rather than the real one, so a day is equally wide in all
    // periods; a 28-day month then takes less of the page than one of 31 days. The lower bound of
    // 1 keeps the division defined when the length is 0.
    const int nominal = std::max(1, SchedulePeriodNominalDays(layout.unit, layout.count));
    layout.dayWidth = static_cast<double>(dayArea) / nominal;
    // With 1600 for the days and a minimum of 10, a period of 366 days would get 4.4 per day, so
    // it is replaced by 160 days of width 10.
    if (minimum > layout.dayWidth) {
        layout.unit = kDayUnit;
        layout.count = std::max(1, dayArea / minimum);
        // Changes the row header only when not even one day column fits beside it. With 1900
        // available, a header of 1895 and a minimum of 10, the count is 1 and the header shrinks
        // to 1890 to make room for that day.
        layout.rowHeaderWidth =
            std::min(layout.rowHeaderWidth, std::max(0, available - layout.count * minimum));
        layout.dayWidth = minimum;
    }
    layout.bordered = layout.dayWidth >= input.minBorderedDayColumnWidth;
    // Amounts to a division rounded up for whole widths: with a minimum of 4, a width of 8 gives 2
    // entries and a width of 9 gives 3. The day width is at least the minimum here, so the result
    // is never below 1; the bound in the next line catches a setting of 0 or less.
    const int fitting = static_cast<int>((layout.dayWidth - 1) / minimum + 1);
    layout.entriesPerCell = std::max(1, std::min(input.entryCountSetting, fitting));
    return layout;
}

// The choice is made once for all rows, from the largest span. Spans {2, 0, 3} with a row height
// of 40 and 1000 available give the units {0, 2} and {2, 3}; with 100 available the largest span
// needs 120, so five units of one sub-row come out. Units carry sub-row indexes that run on across
// the spans, and a span of 0 or less yields no unit.
std::vector<ScheduleRowUnit> MakeScheduleRowUnits(const std::vector<int>& spans, int available, int rowHeight)
{
    std::vector<ScheduleRowUnit> units;
    const int largest = spans.empty() ? 0 : *std::max_element(spans.begin(), spans.end());
    const bool together = largest >= 2 && static_cast<long long>(largest) * std::max(1, rowHeight) <=
                                              static_cast<long long>(available);
    int first = 0;
    for (const int span : spans) {
        const int count = std::max(0, span);
        if (together) {
            if (count > 0)
                units.push_back({first, count});
        } else {
            for (int k = 0; k < count; ++k)
                units.push_back({first + k, 1});
        }
        first += count;
    }
    return units;
}

// The divider under the time bar is counted in any case, the one between the two row groups only
// when both are present. A time bar of 100, a divider of 5, three employee rows of 40 and two
// utilisation rows of 30 give 100 + 5 + 120 + 60 + 5 = 290.
int SchedulePlanBlockHeight(const SchedulePlanFrame& frame, int employeeRows, int utilizationRows)
{
    int height = frame.timeBarHeight + frame.dividerHeight +
                 employeeRows * std::max(1, frame.employeeRowHeight) +
                 utilizationRows * std::max(1, frame.utilizationRowHeight);
    if (employeeRows != 0 && utilizationRows != 0)
        height += frame.dividerHeight;
    return height;
}

// Fills pages greedily: employee units first, then utilisation units, which may share a block with
// the last employee rows. A block is closed when the next unit does not fit, and the rest of the
// period goes on in a new block on a new page. The value y == top is the mark of a page that holds
// nothing yet, and several tests below depend on it.
std::vector<SchedulePlanBlock>
LayoutSchedulePlanBlocks(const std::vector<SchedulePeriod>& periods, const SchedulePlanFrame& frame,
                         const std::vector<ScheduleRowUnit>& employeeUnits,
                         const std::vector<ScheduleRowUnit>& utilizationUnits,
                         const std::function<int(const SchedulePlanBlock&)>& place, int& y)
{
    std::vector<SchedulePlanBlock> blocks;
    const int top = frame.top;
    const int employeeHeight = std::max(1, frame.employeeRowHeight);
    const int utilizationHeight = std::max(1, frame.utilizationRowHeight);
    const int limit =
        frame.legendReserve > 0 ? frame.bottom - frame.legendMargin - frame.legendReserve : frame.bottom;
    y = top;
    bool newPage = false;
    // Stamps the block with the current position and the pending page break, then lets place put
    // it down. The flag is cleared here, so it belongs to exactly one block.
    const auto add = [&](SchedulePlanBlock block) {
        block.top = y;
        block.newPage = newPage;
        newPage = false;
        blocks.push_back(block);
        const int below =
            place ? place(blocks.back())
                  : y + SchedulePlanBlockHeight(frame, block.employeeRowCount, block.utilizationRowCount);
        // A block always takes room, whatever the heights say.
        y = std::max(below, y + 1);
    };
    // Only notes that a page is wanted; the page itself is created by place when it sees newPage
    // on the next block. Each call is followed by another block, so no break is left over at the
    // end.
    const auto breakPage = [&] {
        newPage = true;
        y = top;
    };
    for (const SchedulePeriod& period : periods) {
        // False for the first period, which therefore goes on the page that is already there.
        if (y != top) {
            if (!frame.multiplePeriodsPerPage)
                breakPage();
            else
                y += frame.planSpacing;
        }
        // Without any rows a period still gets a block, made of its time bar and divider alone.
        if (employeeUnits.empty() && utilizationUnits.empty()) {
            if (y != top && frame.bottom - y < frame.dividerHeight + frame.timeBarHeight)
                breakPage();
            add({period.first, period.second});
            continue;
        }
        std::size_t nextEmployee = 0;
        std::size_t nextUtilization = 0;
        while (nextEmployee < employeeUnits.size() || nextUtilization < utilizationUnits.size()) {
            // Room for rows under this block's time bar and divider; it can be negative near the
            // page end. With top 0, limit 500, a divider of 5 and a time bar of 100 it is 395:
            // three units of 120 fit, the fourth waits for the next page.
            long long left = static_cast<long long>(limit) - frame.dividerHeight - frame.timeBarHeight - y;
            const bool fresh = y == top;
            SchedulePlanBlock block{period.first, period.second};
            std::size_t taken = 0;
            for (; nextEmployee < employeeUnits.size(); ++nextEmployee, ++taken) {
                const ScheduleRowUnit& unit = employeeUnits[nextEmployee];
                const long long height = static_cast<long long>(unit.count) * employeeHeight;
                // The first unit on an empty page is taken even if it is too tall. Otherwise it
                // would be refused on each new page and the loop would not end.
                if (height > left && !(fresh && taken == 0))
                    break;
                if (taken == 0)
                    block.firstEmployeeRow = unit.first;
                block.employeeRowCount += unit.count;
                left -= height;
            }
            // Utilisation rows wait until the last employee unit is placed. The second divider
            // costs room only if this block also has employee rows: of 35 left, a divider of 5
            // leaves 30, and a utilisation row of 30 still fits exactly. The counter taken runs on
            // from the employee loop, so the exception for tall units is not granted twice in one
            // block.
            if (nextEmployee >= employeeUnits.size()) {
                if (block.employeeRowCount > 0)
                    left -= frame.dividerHeight;
                for (; nextUtilization < utilizationUnits.size(); ++nextUtilization, ++taken) {
                    const ScheduleRowUnit& unit = utilizationUnits[nextUtilization];
                    const long long height = static_cast<long long>(unit.count) * utilizationHeight;
                    if (height > left && !(fresh && taken == 0))
                        break;
                    if (block.utilizationRowCount == 0)
                        block.firstUtilizationRow = unit.first;
                    block.utilizationRowCount += unit.count;
                    left -= height;
                }
            }
            if (taken == 0) {
                breakPage(); // the first unit on the fresh page is taken on the next round
                continue;
            }
            add(block);
            if (nextEmployee < employeeUnits.size() || nextUtilization < utilizationUnits.size())
                breakPage();
        }
    }
    return blocks;
}

// Reads comma-separated numbers by position. The text "3,,x,12" gives {3, 1, 1, 12, 1}: the empty
// and the unreadable place keep their defaults, as does the fifth, which is absent. Spaces are
// skipped even between digits, so "1 2" reads as 12, and a sign makes the place unreadable.
std::vector<int> ScheduleStatisticsColumnWidths(std::u16string_view stored)
{
    std::vector<int> widths{2, 1, 1, 1, 1};
    std::size_t index = 0;
    std::size_t start = 0;
    // A start equal to the size is still allowed: it is the empty place after a trailing comma.
    // Beyond that substr would throw.
    while (start <= stored.size() && index < widths.size() && !stored.empty()) {
        std::size_t end = stored.find(u',', start);
        if (end == std::u16string_view::npos)
            end = stored.size();
        long long value = 0;
        bool digits = false;
        bool valid = true;
        for (char16_t c : stored.substr(start, end - start)) {
            if (c == u' ')
                continue;
            if (c < u'0' || c > u'9') {
                valid = false;
                break;
            }
            digits = true;
            // Limited after each digit, so that a long run of digits cannot overflow even the
            // 64-bit value.
            value = std::min<long long>(value * 10 + (c - u'0'), INT_MAX);
        }
        if (valid && digits)
            widths[index] = static_cast<int>(value);
        ++index;
        start = end + 1;
    }
    return widths;
}

// With the area ending at 2700, y at 2600 and 150 needed, only 100 are left and the answer is
// true. At the top of the area it is false whatever is needed, since a new page would offer no
// more room and leave an empty one behind.
bool ScheduleStatisticsNeedsNewPage(int y, int areaTop, int areaBottom, int needed)
{
    return y != areaTop && areaBottom - y < needed;
}

// The print object.

CReportSchedulePrintBase::CReportSchedulePrintBase(CReportScheduleBase& report, CReportsApp& app)
    : CReportPrintPlanBase(app), m_report(report)
{
    // Init already calls into the report, so the report must be fully built by now.
    // TReportSchedulePrint ensures this by naming its data class before this one in the base list.
    Init();
}

CReportSchedulePrintBase::CReportSchedulePrintBase(CReportScheduleBase& report,
                                                   qmt_settings::ISettings* settings,
                                                   qmt_app_api::IResourceModule* resources,
                                                   const ReportResourceIds* ids, PrintSession session)
    : CReportPrintPlanBase(settings, resources, ids, session), m_report(report)
{
    Init();
}

// The base class's time bar pointer refers to an object owned by m_drawers. That member is
// destroyed before the base destructor runs, so the pointer is cleared first.
CReportSchedulePrintBase::~CReportSchedulePrintBase()
{
    m_timeBar = nullptr;
}

// Creates the drawers, then overlays the printer settings on them and on the members. The values
// the drawers and members already have mostly serve as fallbacks, so a missing setting leaves them
// as they are. The font name falls back from the printer setting to the screen setting and then to
// Arial.
void CReportSchedulePrintBase::Init()
{
    qmt_settings::ISettings* s = GetOutputSettings();
    const std::string& prefix = m_report.GetPrefix();
    const std::u16string fontName =
        ReadSettingText(s, "ReportSchedulePrinterFontName", ReadSettingText(s, "ScreenFontName", u"Arial"));
    const double fontSize = ReadScheduleSettingReal(s, prefix + "PrinterFontSize", 10.0);

    m_drawers = std::make_unique<ScheduleDrawerSet>(m_report, s, fontName, fontSize);
    ScheduleDrawerSet& d = *m_drawers;
    d.timeBar->m_defaultHorizontalLineColor =
        ReadScheduleSettingColour(s, "ReportSchedulePrinterTimeBarDefaultHorizontalLineColor", 0);
    d.timeBar->m_defaultVerticalLineColor =
        ReadScheduleSettingColour(s, "ReportSchedulePrinterTimeBarDefaultVerticalLineColor", 0);
    // Both row layouts are kept as members because the choice between them depends on the day
    // width, which is not known before ComputeLayout.
    m_borderedRowLayout =
        ReadScheduleTimeBarLayout(s, "ReportSchedulePrinterTimeBarRowLayout", m_borderedRowLayout);
    m_nonBorderedRowLayout = ReadScheduleTimeBarLayout(s, "ReportSchedulePrinterNonBorderedTimeBarRowLayout",
                                                       m_nonBorderedRowLayout);
    d.timeBar->m_rowLayout = m_borderedRowLayout;
    if (ReadSettingFlag(s, "ReportSchedulePrinterTimeBarSimpleFormat", true))
        d.timeBar->SimplifyFormat();
    m_timeBar = d.timeBar.get();
    // Both grids read the same keys, so employee and utilisation rows get the same border colours
    // wherever these are set.
    for (qmt_plan::CGridBase* grid : {static_cast<qmt_plan::CGridBase*>(d.grid.get()),
                                      static_cast<qmt_plan::CGridBase*>(d.utilizationGrid.get())}) {
        grid->m_dayBorderColor =
            ReadScheduleSettingColour(s, "ReportSchedulePrinterGridDayBorderColor", grid->m_dayBorderColor);
        grid->m_monthBorderColor = ReadScheduleSettingColour(s, "ReportSchedulePrinterGridMonthBorderColor",
                                                             grid->m_monthBorderColor);
        grid->m_rowBorderColor =
            ReadScheduleSettingColour(s, "ReportSchedulePrinterGridRowBorderColor", grid->m_rowBorderColor);
        grid->m_thickRowBorderColor = ReadScheduleSettingColour(
            s, "ReportSchedulePrinterGridThickRowBorderColor", grid->m_thickRowBorderColor);
        grid->UpdateCellDrawerFont();
    }
    for (qmt_plan::CRowHeaderBase* header :
         {static_cast<qmt_plan::CRowHeaderBase*>(d.rowHeader.get()),
          static_cast<qmt_plan::CRowHeaderBase*>(d.utilizationRowHeader.get())}) {
        header->m_rowBorderColor = ReadScheduleSettingColour(
            s, "ReportSchedulePrinterRowBorderRowBorderColor", header->m_rowBorderColor);
        header->m_thickRowBorderColor = ReadScheduleSettingColour(
            s, "ReportSchedulePrinterRowBorderThickRowBorderColor", header->m_thickRowBorderColor);
    }
    d.rowHeader->m_continuationCaption = CReportBase::LoadResourceString(kEmployeeRowHeaderCaption);

    // The own settings; a period that does not parse keeps one month.
    std::int32_t unit = kMonthUnit;
    std::int32_t count = 1;
    const std::u16string period = ReadSettingText(s, prefix + "PrinterDatePeriodPerPage", u"");
    // The members are set only after a successful parse, so a failed one leaves them alone
    // whatever it did to the locals.
    if (!period.empty() && ParsePeriodLength(period, unit, count)) {
        m_periodUnit = unit;
        m_periodCount = count;
    }
    // Catches a length that parses but covers no days, from an unknown unit or a count below 1.
    if (SchedulePeriodNominalDays(m_periodUnit, m_periodCount) == 0) {
        m_periodUnit = kMonthUnit;
        m_periodCount = 1;
    }
    m_multiplePeriodsPerPage = ReadSettingFlag(s, prefix + "PrinterEnableMultiplePeriodsPerPage", false);
    m_minDayColumnWidth = std::max(1, ReadSettingInt(s, "ReportSchedulePrinterMinDayColumnWidth", 2));
    m_minBorderedDayColumnWidth = ReadSettingInt(s, "ReportSchedulePrinterMinBorderedDayColumnWidth", 50);
    m_firstDayOfWeekForPartition = ReadSettingInt(s, "ReportSchedulePrinterFirstDayOfWeekForPartition", 0);
    if (m_firstDayOfWeekForPartition < 0 || m_firstDayOfWeekForPartition > 6)
        m_firstDayOfWeekForPartition = 0;
    m_rowHeaderWidthSetting = ReadSettingInt(s, prefix + "PrinterRowHeaderWidth", 300);
    m_rowHeaderWidthMetric = ReadSettingFlag(s, prefix + "PrinterRowHeaderWidthMetricSystem", true);
    m_legendMaxRows = ReadSettingInt(s, "ReportSchedulePrinterLegendRowCount", 4);
    m_legendColumns = ReadSettingInt(s, "ReportSchedulePrinterLegendColumnCount", 4);
    m_legendShowsAll = ReadSettingFlag(s, "ReportSchedulePrinterLegendShowAllItems", false);
    // Showing all items or putting several periods on a page rules out a legend under each block,
    // so either one forces the single legend after the plan. Both flags must have been read before
    // this line.
    m_summaryLegendOnly = ReadSettingFlag(s, "ReportSchedulePrinterLegendSummaryOnly", false) ||
                          m_legendShowsAll || m_multiplePeriodsPerPage;
    m_pageBreakBeforeSummaryLegend =
        ReadSettingFlag(s, "ReportSchedulePrinterPageBreakBeforeSummaryLegend", false);
    m_legendMarginTop = ReadSettingInt(s, "ReportSchedulePrinterLegendeMarginTop", 25);
    m_statisticsMarginTop = ReadSettingInt(s, "ReportSchedulePrinterStatisticsTableMarginTop", 50);
    m_statisticsCaptionMarginBottom =
        ReadSettingInt(s, "ReportSchedulePrinterStatisticsTableCaptionMarginBottom", 20);
    m_statisticsColumnWidths = ScheduleStatisticsColumnWidths(
        ReadSettingText(s, "ReportSchedulePrinterStatisticsTableRelativeColumnWidth", u""));
    // Kept apart from the drawer, because ComputeLayout later overwrites maxEntries with the
    // number of entries that the day width allows.
    m_entryCountSetting = ReadSettingInt(s, "ScheduleViewFieldEntryCount", d.grid->m_drawer->maxEntries);
    m_cellDrawer->fontName = d.grid->m_fontName;

    // Stays at the end so that the report is given a grid whose fonts and colours are already set.
    m_report.Prepare(*d.grid);
}

std::u16string CReportSchedulePrintBase::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(m_report, onEachPage);
}

// Appends to the list and answers its whole size, so the caller that passes an empty list can read
// 0 as "no caption". The continuation flag and the employee have no influence.
int CReportSchedulePrintBase::GetCaptionItems(CaptionItems& items, bool, qmt_data::IEmployee* const*)
{
    for (auto& entry : ScheduleCaptionEntries(m_report, GetOutputSettings()))
        items.push_back(std::move(entry));
    return static_cast<int>(items.size());
}

// The order matters: fonts give the row heights, the column layout gives the day width and the
// bordered state, and these in turn decide the time bar's rows. What is stored here is used for
// placing the blocks and again when they are drawn.
void CReportSchedulePrintBase::ComputeLayout(qmt_print_lib::IReport& document)
{
    ScheduleDrawerSet& d = *m_drawers;
    if (qmt_draw::IDeviceContext* dc = document.GetDC())
        d.UpdateFonts(*dc);
    m_employeeRowHeight = d.employeeRowHeight;
    m_utilizationRowHeight = m_report.m_utilization ? d.utilizationRowHeight : 0;

    ScheduleColumnInput input;
    input.pageWidth = GetPrintableWidth();
    input.verticalDividerWidth = m_plan.verticalDividerWidth;
    input.rowHeaderWidth = m_rowHeaderWidthSetting;
    input.rowHeaderWidthMetric = m_rowHeaderWidthMetric;
    input.unit = m_periodUnit;
    input.count = m_periodCount;
    input.minDayColumnWidth = m_minDayColumnWidth;
    input.minBorderedDayColumnWidth = m_minBorderedDayColumnWidth;
    input.entryCountSetting = m_entryCountSetting;
    m_columns = ComputeScheduleColumnLayout(input);
    // No more legend columns than the page has tenths of a millimetre: the
    // legend table holds two columns and their widths for each.
    m_legendColumns = std::min(m_legendColumns, std::max(1, GetPrintableWidth()));
    d.SetDayWidth(m_columns.dayWidth);
    d.timeBar->m_rowLayout = m_columns.bordered ? m_borderedRowLayout : m_nonBorderedRowLayout;
    d.grid->m_drawer->maxEntries = m_columns.entriesPerCell;
    if (qmt_draw::IDeviceContext* dc = document.GetDC())
        d.timeBar->UpdateFonts(*dc);
    // Read last, after the time bar has its row layout and fonts; a height taken earlier would
    // belong to another arrangement of rows.
    m_timeBarHeight = d.timeBar->GetHeight();
    CreatePlanFramePen(document);
    CreateDateRangeHeaderFont(document);
}

// Stacks the sections from top to bottom. Each one gets the y at which the previous one ended,
// plus its own margin, and returns its own end, which may lie on a later page.
int CReportSchedulePrintBase::PrintContents(qmt_print_lib::IReport& document)
{
    ComputeLayout(document);
    const auto [firstTop, laterTop] = CaptionContentTops(document);
    // The block layout knows a single top for all pages, so the lower of the two starts is used
    // and no page's plan runs into its caption.
    const int top = std::max(firstTop, laterTop);
    const int bottom = GetContentBottom();
    if (m_report.m_legend)
        CreateLegendFont(document);
    // Takes unit and count from the column layout, not from the settings, because narrow columns
    // may have turned the period into a number of days.
    m_periods = CutSchedulePeriods(m_report.m_startDate, m_report.m_endDate, m_columns.unit, m_columns.count,
                                   m_firstDayOfWeekForPartition);
    int y = AddPlanBlocks(document, top, bottom);

    if (m_report.m_legend && m_summaryLegendOnly) {
        // One legend for the whole plan: no block's days are passed, and kAllRows stands in place
        // of the row counts. The legend object is kept in m_legends until the print object goes.
        m_legends.push_back(m_report.CollectLegend(
            *m_drawers->grid, m_report.m_utilization ? m_drawers->utilizationGrid.get() : nullptr,
            m_columns.bordered, 0, 0, 0, CReportScheduleBase::kAllRows, 0, CReportScheduleBase::kAllRows));
        int legendTop = y + m_legendMarginTop;
        if (m_pageBreakBeforeSummaryLegend) {
            document.AddPage();
            legendTop = top;
        }
        y = PlaceLegend(document, *m_legends.back(), legendTop, top, bottom);
    }
    if (m_report.m_listNotes && !m_report.m_notesTable.rows.empty())
        y = AddTableWithColumnWidths(document, m_report.m_notesTable.header, m_report.m_notesTable.rows,
                                     m_report.m_notesTable.alignments, top, bottom, y + m_plan.notesMarginTop,
                                     m_report.m_sortNotesByEmployee);
    if (m_report.m_statisticsTable && !m_report.m_statisticsTableRows.rows.empty())
        y = AddStatisticsTable(document, top, bottom, y + m_statisticsMarginTop);
    CaptionItems caption;
    if (GetCaptionItems(caption, false, nullptr) > 0)
        AddCaptionTables(document, 0);
    return y;
}

// Here top is where the table starts on its first page and areaTop where it continues on later
// ones. The end is asked for after the table has been added, and a legend without a table returns
// top unchanged.
int CReportSchedulePrintBase::PlaceLegend(qmt_print_lib::IReport& document, CReportPlanLegend& legend,
                                          int top, int areaTop, int bottom)
{
    qmt_print_lib::ITable* table = AddLegendTable(document, legend, m_columns.bordered);
    if (table == nullptr)
        return top;
    table->SetTop(areaTop);
    table->SetBottom(bottom);
    table->SetFirstPageTop(top);
    document.GetLastPage()->AddTable(table);
    return table->GetEndY();
}

// Collects the measures for LayoutSchedulePlanBlocks and supplies the callback that puts each
// block on its page. Legends under the blocks are dropped when the area cannot hold a time bar, a
// divider and one row.
int CReportSchedulePrintBase::AddPlanBlocks(qmt_print_lib::IReport& document, int top, int bottom)
{
    SchedulePlanFrame frame;
    frame.top = top;
    frame.bottom = bottom;
    frame.timeBarHeight = m_timeBarHeight;
    frame.dividerHeight = m_plan.horizontalDividerWidth;
    frame.employeeRowHeight = std::max(1, m_employeeRowHeight);
    frame.utilizationRowHeight = m_report.m_utilization ? std::max(1, m_utilizationRowHeight) : 0;
    frame.planSpacing = m_plan.planSpacing;
    frame.multiplePeriodsPerPage = m_multiplePeriodsPerPage;
    frame.legendMargin = m_legendMarginTop;
    const bool blockLegend = m_report.m_legend && !m_summaryLegendOnly &&
                             bottom - top >= std::max(frame.employeeRowHeight, frame.utilizationRowHeight) +
                                                 frame.dividerHeight + frame.timeBarHeight;
    frame.legendReserve = blockLegend ? m_legendMaxRows * GetLegendRowHeight() + m_legendMarginTop : 0;
    // Height that one page offers to rows. With an area from 200 to 2700, a divider of 5, a time
    // bar of 100 and no legend it is 2395, so at a row height of 40 a span of 59 sub-rows stays
    // together, while one of 60 needs 2400 and makes all rows split.
    const int available = bottom - top - frame.dividerHeight - frame.timeBarHeight - frame.legendReserve;
    const std::vector<ScheduleRowUnit> employeeUnits =
        MakeScheduleRowUnits(m_drawers->EmployeeRowSpans(), available, frame.employeeRowHeight);
    const std::vector<ScheduleRowUnit> utilizationUnits = MakeScheduleRowUnits(
        m_drawers->UtilizationRowSpans(), available, std::max(1, frame.utilizationRowHeight));

    qmt_print_lib::IPage* page = document.GetLastPage();
    int y = top;
    m_blocks = LayoutSchedulePlanBlocks(
        m_periods, frame, employeeUnits, utilizationUnits,
        [&](const SchedulePlanBlock& block) {
            // The variable page lives outside the callback and is carried from block to block, so
            // blocks without newPage land on the page used last.
            if (block.newPage || page == nullptr)
                page = document.AddPage();
            int below = AddPlanBlockFrame(document, *page, block);
            if (blockLegend) {
                m_legends.push_back(m_report.CollectLegend(
                    *m_drawers->grid, m_report.m_utilization ? m_drawers->utilizationGrid.get() : nullptr,
                    m_columns.bordered, block.first, block.last, block.firstEmployeeRow,
                    block.employeeRowCount, block.firstUtilizationRow, block.utilizationRowCount));
                // From here the legend's end counts as the block's end, so a following period on
                // the same page starts under the legend.
                below = PlaceLegend(document, *m_legends.back(), below + m_legendMarginTop, top, bottom);
                // The legend table may have run on to further pages. The next block's y refers to
                // the last of them, so the page has to be fetched again.
                page = document.GetLastPage();
            }
            return below;
        },
        y);
    return y;
}

// Adds what can be fixed now, the dividers, the left and top frame lines and the date range
// header, plus a callback for the cells. It returns the y under the block without any legend.
int CReportSchedulePrintBase::AddPlanBlockFrame(qmt_print_lib::IReport& document, qmt_print_lib::IPage& page,
                                                const SchedulePlanBlock& block)
{
    auto* info = new SchedulePlanBlockInfo;
    info->owner = this;
    info->document = &document;
    // Copied, because the block passed in is an element of a vector that is still growing while
    // the layout runs.
    info->block = block;
    page.Add(document.CreatePageCallback(&DrawSchedulePageCallback, info, true));

    const int t = block.employeeRowCount;
    const int u = block.utilizationRowCount;
    const int divider = m_plan.horizontalDividerWidth;
    // The product is cut to an int exactly as in DrawPlanBlock, so that the dividers end at the
    // drawn right edge: 28 days of 51.6 are 1444.8 and become 1444.
    const int width = static_cast<int>((block.last - block.first + 1) * m_columns.dayWidth) +
                      m_plan.verticalDividerWidth + m_columns.rowHeaderWidth;
    const int height = m_timeBarHeight + divider + t * m_employeeRowHeight + u * m_utilizationRowHeight +
                       (t != 0 && u != 0 ? divider : 0);
    const int y = block.top;
    AddDateRangeHeader(document, block.first, block.last, 0, y, m_columns.rowHeaderWidth,
                       y + m_timeBarHeight);
    page.Add(
        document.CreateSolidRect(0, y + m_timeBarHeight, width, divider, m_plan.horizontalDividerColour));
    if (t != 0 && u != 0)
        page.Add(document.CreateSolidRect(0, y + m_timeBarHeight + divider + t * m_employeeRowHeight, width,
                                          divider, m_plan.horizontalDividerColour));
    page.Add(document.CreateSolidRect(m_columns.rowHeaderWidth, y, m_plan.verticalDividerWidth, height,
                                      m_plan.verticalDividerColour));
    page.Add(document.CreateLine(0, y, 0, y + height, GetPlanFramePen()));
    page.Add(document.CreateLine(0, y, width, y, GetPlanFramePen()));
    return y + height;
}

// Draws time bar, row headers and grids of one block, repeating the vertical steps of
// AddPlanBlockFrame; a change to the geometry must be made in both. The drawers still carry the
// day width and row layout that ComputeLayout gave them.
void CReportSchedulePrintBase::DrawPlanBlock(qmt_draw::IDeviceContext& dc, qmt_print_lib::IReport& document,
                                             const SchedulePlanBlock& block)
{
    const int divider = m_plan.horizontalDividerWidth;
    const int dayLeft = m_columns.rowHeaderWidth + m_plan.verticalDividerWidth;
    const int right = dayLeft + static_cast<int>((block.last - block.first + 1) * m_columns.dayWidth);
    // Each edge is converted on its own from layout to logical units, so neighbouring areas that
    // share an edge also share its logical coordinate and show no gap.
    const auto x = [&](int v) { return document.ToLogicalX(v); };
    const auto y = [&](int v) { return document.ToLogicalY(v); };
    const qmt_draw::RECT bar{x(dayLeft), y(block.top), x(right), y(block.top + m_timeBarHeight)};
    ScheduleDrawerSet& d = *m_drawers;
    d.timeBar->Draw(dc, block.first, bar);
    // End of the right frame line if the block has no rows; each row group below moves it down to
    // its own last row.
    int bottom = block.top + m_timeBarHeight - m_plan.planFrameWidth;
    int rowsTop = block.top + m_timeBarHeight + divider;
    if (block.employeeRowCount != 0) {
        const int rowsBottom = rowsTop + block.employeeRowCount * m_employeeRowHeight;
        const qmt_draw::RECT header{x(0), y(rowsTop), x(m_columns.rowHeaderWidth), y(rowsBottom)};
        d.rowHeader->Draw(dc, block.firstEmployeeRow, header, header, true, nullptr, false);
        const qmt_draw::RECT grid{x(dayLeft), y(rowsTop), x(right), y(rowsBottom)};
        d.grid->Draw(dc, block.first, block.firstEmployeeRow, grid, grid, m_columns.bordered, nullptr);
        bottom = rowsBottom;
        // Skips the divider that AddPlanBlockFrame placed between the groups. Without employee
        // rows the utilisation rows start directly under the time bar's divider.
        rowsTop = rowsBottom + divider;
    }
    if (block.utilizationRowCount != 0) {
        const int rowsBottom = rowsTop + block.utilizationRowCount * m_utilizationRowHeight;
        const qmt_draw::RECT header{x(0), y(rowsTop), x(m_columns.rowHeaderWidth), y(rowsBottom)};
        d.utilizationRowHeader->Draw(dc, block.firstUtilizationRow, header, header, true, nullptr, false);
        const qmt_draw::RECT grid{x(dayLeft), y(rowsTop), x(right), y(rowsBottom)};
        d.utilizationGrid->Draw(dc, block.first, block.firstUtilizationRow, grid, grid, m_columns.bordered,
                                nullptr);
        bottom = rowsBottom;
    }
    // The right frame line is drawn here, not with the other frame lines. Saving and restoring the
    // context keeps its pen from affecting later drawing.
    dc.SaveDC();
    dc.SelectPen(qmt_draw::LOGPEN{qmt_draw::PS_SOLID, m_plan.planFrameWidth, m_plan.planFrameColour});
    dc.MoveTo(x(right), y(block.top));
    dc.LineTo(x(right), y(bottom));
    dc.RestoreDC(-1);
}

// Needs at least one row, which PrintContents checks before the call. The table is built twice:
// once with a single row to measure, then in full.
int CReportSchedulePrintBase::AddStatisticsTable(qmt_print_lib::IReport& document, int top, int bottom, int y)
{
    const ScheduleTable& statistics = m_report.m_statisticsTableRows;
    const int width = GetPrintableWidth();
    std::vector<int> weights = m_statisticsColumnWidths;
    // Fits a copy of the weights to the table: surplus ones are dropped and missing ones become 1,
    // so seven columns with {2, 1, 1, 1, 1} get {2, 1, 1, 1, 1, 1, 1}.
    weights.resize(statistics.header.size(), 1);
    const auto makeTable = [&](const std::vector<std::vector<std::u16string>>& rows) {
        qmt_print_lib::ITable* table = document.CreateTable(0, top, bottom, top);
        SetColumnWidthsByWeights(*table, weights, width);
        FillPrintTable(*table, statistics.header, rows, statistics.alignments);
        ApplyTableStyle(*table);
        return table;
    };
    const int captionFont = Resources().captionFont >= 0 ? Resources().captionFont : Resources().normalFont;
    const int captionHeight = document.GetFontHeight(captionFont);
    // Caption, header and first row stay together.
    qmt_print_lib::ITable* probe = makeTable({statistics.rows.front()});
    const int headAndFirstRow = probe->GetHeight();
    // The probe has served its purpose once it is measured; left in the document, it would remain
    // beside the real table.
    probe->Remove();
    if (ScheduleStatisticsNeedsNewPage(y, top, bottom,
                                       m_statisticsCaptionMarginBottom + headAndFirstRow + captionHeight)) {
        document.AddPage();
        y = top;
    }
    const std::u16string caption = m_report.GetPeriodCaption() + u":";
    document.GetLastPage()->Add(document.CreateTextLine(caption.c_str(), 0, y, captionFont, 0));
    qmt_print_lib::ITable* table = makeTable(statistics.rows);
    // Applies to the first page only, where the caption stands above the table: y 200, a margin of
    // 20 and a caption height of 40 give 260. On later pages the table starts at the top of the
    // area.
    table->SetFirstPageTop(y + m_statisticsCaptionMarginBottom + captionHeight);
    document.GetLastPage()->AddTable(table);
    return table->GetEndY();
}

// Hands the print object over to the document before printing starts, because the page callbacks
// hold a plain pointer to it and may run after this function has returned.
int RunSchedulePrint(qmt_print_lib::IReport& document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc, std::unique_ptr<CReportSchedulePrintBase> print)
{
    CReportSchedulePrintBase* owned = print.release();
    // The pointer passes through void*, so it must be cast back to the very type it had here; with
    // two base classes, the address of the derived object can differ. The virtual destructor then
    // removes the whole object, report data included.
    document.AddCallback([](void* context) { delete static_cast<CReportSchedulePrintBase*>(context); },
                         owned);
    return owned->Print(&document, dc, attributeDc);
}

} // namespace qmt_reports
