#pragma once
// CReportPrintPlanBase: the print base of the reports that print a plan grid
// (calendar, roster and schedule reports). It adds the legend (each entry's
// cell sample drawn as a small image beside its caption, laid out as a table
// of several columns), the cell drawer that draws those images, the pen that
// frames a plan, the roster plan's divider settings and the notes table
// below a plan.
//
// The legend comes in as the legend data of the plan report, or as its
// items in the legend's order.

#include "ReportPrintBase.h"

#include <CellContent.h>
#include <CellDrawer.h>
#include <ReportPlanLegend.h>
#include <TimeBarBase.h>

#include <memory>
#include <vector>

namespace qmt_reports {

// The items live as long as the document (its page callbacks draw them).
using PrintLegendItems = std::vector<const CReportPlanLegendItem*>;

// The plan keys of the print output, read after the print base's.
struct ReportPrintPlanSettings
{
    int legendMarginTopRatio = 50;
    int legendFontSizeRatio = 90;
    bool legendBoldText = false;
    bool legendOrderByRow = true;
    int legendImageWidthRatio = 240;
    int legendImageHeightRatio = 130;
    int legendImageBorderWidth = 2;
    COLORREF legendImageBorderColour = 0;
    FourInts legendImagePaddingRatio{0, 15, 0, 15};
    FourInts legendDescriptionPaddingRatio{30, 15, 30, 15};
    int legendItemFontHeightRatio = 70;
    int legendItemCellFontOverBarHeightRatio = 50;
    int notesMarginTop = 50;
    int planSpacing = 50;
    COLORREF dateRangeHeaderBackgroundColour = 0xFFFFFF;
    COLORREF dateRangeHeaderTextColour = 0;
    bool dateRangeHeaderBold = false;
    int verticalDividerWidth = 5;
    COLORREF verticalDividerColour = 0;
    int horizontalDividerWidth = 5;
    COLORREF horizontalDividerColour = 0;
    int planFrameWidth = 2;
    COLORREF planFrameColour = 0;
    std::vector<int> notesColumnWidths{40, 20, 25, 80};

    void Load(qmt_settings::ISettings* settings);
};

// The legend's layout: rows, used legend columns and which entry stands in
// each (row, legend column); -1 for an empty pair of cells.
struct LegendLayout
{
    int rows = 0;
    int usedColumns = 0;
    std::vector<std::vector<int>> entries; // [row][legend column]
};
// The most legend columns a legend table gets: the most the print settings
// page offers for a legend's columns. The calendar's legend takes its count
// typed without a range; a larger count would make a table of millions of
// columns (twice the count, which overflows near the int's end).
inline constexpr int kLegendMaximumColumns = 10000;

// columns: legend entries per table row; maxRows ignored when showAll.
LegendLayout ComputeLegendLayout(int entryCount, int columns, int maxRows, bool showAll, bool orderByRow);

class CReportPrintPlanBase : public CReportPrintBase
{
public:
    CReportPrintPlanBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                         const ReportResourceIds* ids, PrintSession session);
    explicit CReportPrintPlanBase(CReportsApp& app);
    ~CReportPrintPlanBase() override;

    // The legend font, the image frame pen and the legend metrics.
    void CreateLegendFont(qmt_print_lib::IReport& document);
    // The legend table, not placed; null without entries, with 0 legend
    // columns, or with 0 rows allowed while not all entries are shown. The
    // legend columns count up to kLegendMaximumColumns.
    qmt_print_lib::ITable* AddLegendTable(qmt_print_lib::IReport& document, CReportPlanLegend& legend,
                                          bool drawerFlag);
    qmt_print_lib::ITable* AddLegendTable(qmt_print_lib::IReport& document, const PrintLegendItems& entries,
                                          bool drawerFlag);
    // The plan frame pen.
    void CreatePlanFramePen(qmt_print_lib::IReport& document);
    // When the time bar has a date-range header: the header font (the bar's
    // face at the header's percentage of its size, bold by
    // "ReportRosterPrintPlanTimeBarDateRangeHeaderBoldText") and the plan
    // frame pen. Otherwise, or without a time bar, both stay -1.
    void CreateDateRangeHeaderFont(qmt_print_lib::IReport& document);
    // The date-range header of the days first to last in the box on the
    // last page: filled unless its background is white, then the bar's long
    // text centred in it, or the short text when a line of the long one is
    // wider than the box. Only the fill without a header font.
    void AddDateRangeHeader(qmt_print_lib::IReport& document, DayNumber first, DayNumber last, int left, int top,
                            int right, int bottom);
    // A notes table on the last page; returns the y below it.
    int AddTableWithColumnWidths(qmt_print_lib::IReport& document, const std::vector<std::u16string>& titles,
                                 const std::vector<std::vector<std::u16string>>& rows,
                                 const std::vector<int>& alignments, int top, int bottom, int firstPageTop,
                                 bool keepColumnOrder);

    // The notes table's relative widths for `count` columns: the configured
    // widths, the third moved to the front unless the order is kept.
    std::vector<int> GetNotesColumnWeights(std::size_t count, bool keepColumnOrder) const;

    const ReportPrintPlanSettings& PlanSettings() const { return m_plan; }
    int GetLegendFont() const { return m_legendFont; }
    int GetLegendImageWidth() const { return m_imageWidth; }
    int GetLegendImageHeight() const { return m_imageHeight; }
    int GetLegendRowHeight() const { return m_legendRowHeight; }
    int GetLegendTopMargin() const { return m_legendTopMargin; }
    int GetPlanFramePen() const { return m_planFramePen; }
    int GetDateRangeHeaderFont() const { return m_dateRangeHeaderFont; }

    // Supplies the date-range header; set by the report, not owned.
    qmt_plan::CTimeBarBase* m_timeBar = nullptr;
    int m_legendColumns = 4;
    int m_legendMaxRows = 4;
    bool m_legendShowsAll = false;

    // Draws a legend image: the cell sample in image width × height from the
    // cell's corner, framed when the frame pen exists.
    void DrawLegendImage(qmt_draw::IDeviceContext& dc, int x, int y, const qmt_plan::CCellContent& sample,
                         bool drawerFlag) const;

protected:
    ReportPrintPlanSettings m_plan;
    std::unique_ptr<qmt_plan::CCellDrawer> m_cellDrawer;

private:
    void LoadPlanSettings();

    int m_legendFont = -1;
    bool m_hasImageFramePen = false;
    int m_planFramePen = -1;
    int m_dateRangeHeaderFont = -1;
    qmt_plan::TimeBarDateRangeHeader m_dateRangeHeader;
    int m_legendTopMargin = 0;
    int m_imageWidth = 0;
    int m_imageHeight = 0;
    FourInts m_imagePadding;
    FourInts m_descriptionPadding;
    int m_legendRowHeight = 0;
};

} // namespace qmt_reports
