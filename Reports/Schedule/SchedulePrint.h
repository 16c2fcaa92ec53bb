#pragma once
// CReportSchedulePrintBase: the printed plan of a schedule report. The
// report's range is cut into calendar periods (one month per page unless
// the report says otherwise); each period becomes one or more plan blocks of
// time bar, employee rows and utilisation rows that flow over as many pages
// as their rows need, with a legend under every block or one summary legend
// after the plan, then the notes and the statistics table. Only the layout
// is placed while the document is filled; page callbacks draw the cells
// through the plan drawing bases when a page is rendered, so the print
// object lives as long as its document.
//
// Hand-edited sizes are kept within the page: the narrowest day column is at
// most the page's width, the legend has at most one column per tenth of a
// millimetre of it.
//
// The layout decisions are plain functions below so that they can be
// checked without a document.

#include "ScheduleDrawers.h"
#include "ScheduleReportBase.h"

#include <ReportPlanLegend.h>
#include <ReportPrintPlanBase.h>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qmt_reports {

// A period of the plan: its first and last day.
using SchedulePeriod = std::pair<DayNumber, DayNumber>;

// The periods of first...last for `count` units of `unit` (the codes of
// ParsePeriodLength). A range no longer than the nominal days of the period
// is one period; otherwise each period ends at the calendar end that
// GetPeriodEndDay gives for its start (weeks begin on weekStart) or at the
// range's end. Nothing for an empty range (end before start).
std::vector<SchedulePeriod> CutSchedulePeriods(DayNumber first, DayNumber last, std::int32_t unit,
                                               std::int32_t count, int weekStart);

// The nominal days of `count` units (the unit's largest span times the
// count), saturated at the int maximum; 0 for an unknown unit.
int SchedulePeriodNominalDays(std::int32_t unit, std::int32_t count);

// What the columns of a printed plan look like.
struct ScheduleColumnInput
{
    int pageWidth = 0;                // width of the page area
    int verticalDividerWidth = 0;     // between row header and days
    int rowHeaderWidth = 300;         // as stored
    bool rowHeaderWidthMetric = true; // false: hundredths of an inch
    std::int32_t unit = 4;
    std::int32_t count = 1;
    int minDayColumnWidth = 2;
    int minBorderedDayColumnWidth = 50;
    int entryCountSetting = 1; // entries a day cell may show
};
struct ScheduleColumnLayout
{
    int rowHeaderWidth = 0; // tenths of a millimetre
    double dayWidth = 0;
    std::int32_t unit = 4; // becomes days when the columns would be too narrow
    std::int32_t count = 1;
    bool bordered = true;
    int entriesPerCell = 1;
};
ScheduleColumnLayout ComputeScheduleColumnLayout(const ScheduleColumnInput& input);

// A unit of pagination: sub-rows that stay on one page.
struct ScheduleRowUnit
{
    int first = 0;
    int count = 0;
};
// Rows of the given sub-row spans become one unit each when the largest
// span is at least 2 and fits the available height; otherwise every sub-row
// is a unit of its own.
std::vector<ScheduleRowUnit> MakeScheduleRowUnits(const std::vector<int>& spans, int available,
                                                  int rowHeight);

// One plan block: a period's rows on one page at `top`; newPage when the
// block starts a page.
struct SchedulePlanBlock
{
    DayNumber first = 0;
    DayNumber last = 0;
    int top = 0;
    int firstEmployeeRow = 0;
    int employeeRowCount = 0;
    int firstUtilizationRow = 0;
    int utilizationRowCount = 0;
    bool newPage = false;
};
struct SchedulePlanFrame
{
    int top = 0;    // of the plan on every page
    int bottom = 0; // of the plan area
    int timeBarHeight = 0;
    int dividerHeight = 0; // the horizontal divider
    int employeeRowHeight = 1;
    int utilizationRowHeight = 1;
    int planSpacing = 0;
    bool multiplePeriodsPerPage = false;
    int legendReserve = 0; // height kept free under every block (0: none)
    int legendMargin = 0;
};
// The height of a block of that many employee and utilisation sub-rows.
int SchedulePlanBlockHeight(const SchedulePlanFrame& frame, int employeeRows, int utilizationRows);
// The blocks of the periods in order. `place` puts a block on its page and
// answers the y below it and what belongs to it (a legend); null places the
// block alone. The first unit on a fresh page is always taken, so every
// block moves the plan on; y is the position below the last block.
std::vector<SchedulePlanBlock>
LayoutSchedulePlanBlocks(const std::vector<SchedulePeriod>& periods, const SchedulePlanFrame& frame,
                         const std::vector<ScheduleRowUnit>& employeeUnits,
                         const std::vector<ScheduleRowUnit>& utilizationUnits,
                         const std::function<int(const SchedulePlanBlock&)>& place, int& y);

// The relative widths of the statistics table: the stored integers replace
// the defaults position by position; surplus and unreadable ones are
// ignored.
std::vector<int> ScheduleStatisticsColumnWidths(std::u16string_view stored);

// Whether the statistics caption, header and first row must move to a new
// page: not at the top of the area and less room than they need.
bool ScheduleStatisticsNeedsNewPage(int y, int areaTop, int areaBottom, int needed);

class CReportSchedulePrintBase : public CReportPrintPlanBase
{
public:
    // Builds the drawers, reads the settings and completes the report's data.
    CReportSchedulePrintBase(CReportScheduleBase& report, CReportsApp& app);
    CReportSchedulePrintBase(CReportScheduleBase& report, qmt_settings::ISettings* settings,
                             qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
                             PrintSession session);
    ~CReportSchedulePrintBase() override;

    int PrintContents(qmt_print_lib::IReport& document) override;
    std::u16string GetTitle() override { return m_report.GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    int GetCaptionItems(CaptionItems& items, bool continuation,
                        qmt_data::IEmployee* const* employee) override;

    // Draws one block; the page callback.
    void DrawPlanBlock(qmt_draw::IDeviceContext& dc, qmt_print_lib::IReport& document,
                       const SchedulePlanBlock& block);

    const std::vector<SchedulePeriod>& GetPeriods() const { return m_periods; }
    const std::vector<SchedulePlanBlock>& GetBlocks() const { return m_blocks; }
    const ScheduleColumnLayout& GetColumns() const { return m_columns; }
    bool IsSummaryLegendOnly() const { return m_summaryLegendOnly; }
    int GetLegendColumnCount() const { return m_legendColumns; }

private:
    void Init();
    void ComputeLayout(qmt_print_lib::IReport& document);
    int AddPlanBlocks(qmt_print_lib::IReport& document, int top, int bottom);
    int AddPlanBlockFrame(qmt_print_lib::IReport& document, qmt_print_lib::IPage& page,
                          const SchedulePlanBlock& block);
    int PlaceLegend(qmt_print_lib::IReport& document, CReportPlanLegend& legend, int top, int areaTop,
                    int bottom);
    int AddStatisticsTable(qmt_print_lib::IReport& document, int top, int bottom, int y);

    CReportScheduleBase& m_report;
    std::unique_ptr<ScheduleDrawerSet> m_drawers;
    std::vector<std::unique_ptr<CReportPlanLegend>> m_legends;

    // Settings.
    std::int32_t m_periodUnit = 4;
    std::int32_t m_periodCount = 1;
    bool m_multiplePeriodsPerPage = false;
    int m_minDayColumnWidth = 2;
    int m_minBorderedDayColumnWidth = 50;
    int m_firstDayOfWeekForPartition = 0;
    int m_rowHeaderWidthSetting = 300;
    bool m_rowHeaderWidthMetric = true;
    bool m_summaryLegendOnly = false;
    bool m_pageBreakBeforeSummaryLegend = false;
    int m_legendMarginTop = 25;
    int m_statisticsMarginTop = 50;
    int m_statisticsCaptionMarginBottom = 20;
    std::vector<int> m_statisticsColumnWidths{2, 1, 1, 1, 1};
    std::vector<int> m_borderedRowLayout{qmt_plan::kTimeBarWeek, qmt_plan::kTimeBarDayOverWeekday};
    std::vector<int> m_nonBorderedRowLayout{qmt_plan::kTimeBarMonth, qmt_plan::kTimeBarWeek};
    int m_entryCountSetting = 1;

    // Layout.
    ScheduleColumnLayout m_columns;
    int m_employeeRowHeight = 0;
    int m_utilizationRowHeight = 0;
    int m_timeBarHeight = 0;
    std::vector<SchedulePeriod> m_periods;
    std::vector<SchedulePlanBlock> m_blocks;
};

// The print object of a member: its data built for print, then the print
// over it.
template <class Data> class TReportSchedulePrint final : public Data, public CReportSchedulePrintBase
{
public:
    explicit TReportSchedulePrint(CReportsApp& app)
        : Data(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
          CReportSchedulePrintBase(static_cast<Data&>(*this), app)
    {
    }
    TReportSchedulePrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                         const ReportResourceIds* ids, PrintSession session)
        : Data(qmt_app_api::ReportOutputPrint, host),
          CReportSchedulePrintBase(static_cast<Data&>(*this), host.settings, resources, ids, session)
    {
    }
    std::u16string GetTitle() override { return Data::GetTitle(); }
};

// Prints with a print object that the document takes over: its page
// callbacks draw from it, so the document deletes it when it is freed.
int RunSchedulePrint(qmt_print_lib::IReport& document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc, std::unique_ptr<CReportSchedulePrintBase> print);

} // namespace qmt_reports
