#pragma once
// The three outputs of the roster reports over their data (RosterBase.h):
// the export as a table of one column per day and one row per grid line, the
// HTML page with the roster as a coloured table, and the print, whose range
// is cut into periods of a number of days, each a block of time bar, row
// header and grid that flows over as many pages as its rows need. The print
// places only the layout while the document is filled; page callbacks draw
// the cells when a page is rendered.

#include "RosterBase.h"

#include <ListRowHeaderBases.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintPlanBase.h>
#include <RosterGridBase.h>
#include <TimeBarBase.h>

#include <functional>
#include <memory>
#include <vector>

namespace htk {
class CHtmlTablePart;
class CHtmlTableRow;
class CHtmlTableCell;
} // namespace htk

namespace qmt_reports {

// The week cells over the header of an HTML roster: from each cell's first
// day to the end of its week or to the last day.
struct RosterWeekCell
{
    DayNumber first = 0;
    int days = 0;
};
std::vector<RosterWeekCell> SplitRosterWeeks(DayNumber first, DayNumber last, int weekNumberingSystem);

// "linear-gradient(...)" of a split cell, the colours as "#RRGGBB".
std::u16string FormatSplitBackground(COLORREF left, COLORREF right);

// Days per period and day width of a printed roster: the available width
// divided by the days, unless that is narrower than the narrowest day
// column; then as many days of that width as fit (at least one).
struct RosterDayLayout
{
    int daysPerPeriod = 1;
    double dayWidth = 0;
};
RosterDayLayout ComputeRosterDayLayout(int available, int daysPerPage, int minDayColumnWidth);

// One piece of a printed period: its days, its grid rows, and where it
// stands; newPage when it starts a page of its own.
struct RosterPiece
{
    DayNumber periodStart = 0;
    DayNumber periodEnd = 0;
    int firstRow = 0;
    int rowCount = 0;
    int top = 0;
    bool newPage = false;
};
struct RosterPageFrame
{
    int top = 0;           // of the roster on every page
    int bottom = 0;        // lower limit on every page
    int headerHeight = 0;  // time bar and horizontal divider
    int rowHeight = 0;
    int planSpacing = 0;   // between periods sharing a page
    bool multiplePeriodsPerPage = false;
};
// The pieces of the range in order; rowsOf answers the grid rows of a
// period. Nothing when the row height is 0 or the range is empty.
std::vector<RosterPiece> LayoutRosterPieces(DayNumber start, DayNumber end, int daysPerPeriod,
                                            const RosterPageFrame& frame,
                                            const std::function<int(DayNumber, DayNumber)>& rowsOf, int& y);

class CReportRosterExportBase : public CReportExportBase
{
public:
    CReportRosterExportBase(CReportRosterBase& report, CReportsApp& app);
    CReportRosterExportBase(CReportRosterBase& report, qmt_settings::ISettings* settings,
                            qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids);
    int Run() override;
    void WriteRosterExport();

private:
    CReportRosterBase& m_report;
    std::u16string m_detailSeparator = u" | ";
};

class CReportRosterHtmlBase : public CReportHtmlBase
{
public:
    CReportRosterHtmlBase(CReportRosterBase& report, CReportsApp& app);
    CReportRosterHtmlBase(CReportRosterBase& report, qmt_settings::ISettings* settings,
                          qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids);
    ~CReportRosterHtmlBase() override;
    int Run() override;
    std::u16string FormatRosterHtmlBody();

private:
    void Init();
    void AddRosterHeaderRows(htk::CHtmlTablePart& head);
    void AddRosterBodyRows(htk::CHtmlTablePart& body);
    htk::CHtmlTableCell* MakeRosterHtmlCell(htk::CHtmlTableRow& row, const qmt_plan::CCellContent* content,
                                            const std::u16string& defaultText) const;

    CReportRosterBase& m_report;
    std::unique_ptr<qmt_plan::CRosterRowHeaderBase> m_rowHeader;
    std::unique_ptr<qmt_plan::CRosterGridBase> m_grid;
    bool m_showCalendarWeek = true;
};

class CReportRosterPrintBase : public CReportPrintPlanBase
{
public:
    CReportRosterPrintBase(CReportRosterBase& report, CReportsApp& app);
    CReportRosterPrintBase(CReportRosterBase& report, qmt_settings::ISettings* settings,
                           qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
                           PrintSession session);
    ~CReportRosterPrintBase() override;

    int PrintContents(qmt_print_lib::IReport& document) override;
    std::u16string GetTitle() override { return m_report.GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    int GetCaptionItems(CaptionItems& items, bool continuation, qmt_data::IEmployee* const* employee) override;
    void OnCaptionTable(qmt_print_lib::ITable& table) override;

    // The pieces placed by the last PrintContents.
    const std::vector<RosterPiece>& GetPieces() const { return m_pieces; }
    // Draws one piece; the page callback.
    void DrawRosterPiece(qmt_draw::IDeviceContext& dc, qmt_print_lib::IReport& document, const RosterPiece& piece);

    int daysPerPage = 7;
    bool multiplePeriodsPerPage = false;
    int minDayColumnWidth = 20;
    int rowHeaderWidth = 300;
    bool rowHeaderWidthMetric = true;

private:
    void Init();
    int AddRosterPages(qmt_print_lib::IReport& document, int top, int bottom);

    CReportRosterBase& m_report;
    std::unique_ptr<qmt_plan::CTimeBarBase> m_rosterTimeBar;
    std::unique_ptr<qmt_plan::CRosterRowHeaderBase> m_rowHeader;
    std::unique_ptr<qmt_plan::CRosterGridBase> m_grid;
    int m_rowHeight = 0;
    int m_rowHeaderWidthPrint = 0;
    int m_timeBarHeight = 0;
    double m_dayWidth = 0;
    std::vector<RosterPiece> m_pieces;
};

} // namespace qmt_reports
