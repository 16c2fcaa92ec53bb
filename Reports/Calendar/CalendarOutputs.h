#pragma once
// The three outputs of the calendar report over its data
// (CalendarReportBase.h): the export as rows of a year calendar per employee
// (caption, leave values, a day header, twelve month rows, the legend), the
// HTML pages with one calendar image per employee (one employee: its page is
// the output file; otherwise an index page links to a page per employee),
// and the print with one block per employee (caption, year, leave table,
// calendar drawn by a page callback, legend).

#include "CalendarReportBase.h"

#include <ReportExportBase.h>
#include <ReportHtmlPlanBase.h>
#include <ReportPrintPlanBase.h>

#include <string>
#include <vector>

namespace qmt_reports {

// The day cells of one month row of the calendar export: invalid-day cells
// before the first (weekday-aligned order only), the days, invalid-day cells
// up to the row's 31 or 37 day columns.
struct CalendarMonthCells
{
    int leading = 0;
    int days = 0;
    int trailing = 0;
};
CalendarMonthCells LayoutCalendarMonthCells(DayNumber firstOfMonth, bool weekdayAligned, int firstDayOfWeek);

// The height of the printed calendar, decided once for all employees.
struct CalendarHeightInput
{
    int top = 0;              // of the contents on a page
    int bottom = 0;           // lower limit of the contents
    int captionHeight = 0;    // caption table with its margins
    int leaveHeight = 0;      // leave table with its bottom margin
    int legendHeight = 0;     // legend rows with the legend's top margin
    bool legend = false;
    bool floatingLegend = false;
    bool pageBreakBeforeLegend = false;
    bool fixedRatio = true;
    int fixedRatioPercent = 35; // of the printable width
    int printableWidth = 0;
    int minimumHeight = 0;
};
struct CalendarHeight
{
    int height = 0;
    // The legend flows after the calendar instead of being reserved below it.
    bool floatingLegend = false;
};
// Caption, leave table and a reserved legend are taken from the room; when
// nothing is left the legend floats and its room goes back to the calendar.
// The height never falls below the minimum (at most the whole room of a
// page): a calendar that does not fit below the leave table then starts on
// a page of its own and the legend flows after it.
CalendarHeight ComputeCalendarHeight(const CalendarHeightInput& input);

class CReportCalendarExport final : public TReportExportOf<CReportCalendarBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;
    void WriteCalendarExport();

private:
    void WriteEmployee(qmt_data::IEmployee* employee);
};

class CReportCalendarHtml final : public CReportCalendarBase, public CReportHtmlPlanBase
{
public:
    explicit CReportCalendarHtml(CReportsApp& app);
    CReportCalendarHtml(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                        const ReportResourceIds* ids);
    ~CReportCalendarHtml() override;
    // Returns 0, the code of a CReportsException, or 3 for any other failure.
    int Run() override;
    void WriteCalendarPages();

    std::u16string imageSuffix = u"-cal";
    int imageWidth = 1200;
    int imageHeight = 350;

private:
    class CImageWriter;
    void Init();
    std::u16string FormatFrame(const std::u16string& body) const;
    std::u16string FormatIndexBody();
    std::u16string FormatEmployeeBody(qmt_data::IEmployee* employee, const std::u16string& pagePath,
                                      CImageWriter& images);
    std::u16string FormatCaption(qmt_data::IEmployee* employee);
};

class CReportCalendarPrint final : public CReportCalendarBase, public CReportPrintPlanBase
{
public:
    explicit CReportCalendarPrint(CReportsApp& app);
    CReportCalendarPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                         const ReportResourceIds* ids, PrintSession session);
    ~CReportCalendarPrint() override;

    int PrintContents(qmt_print_lib::IReport& document) override;
    std::u16string GetTitle() override { return CReportCalendarBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    int GetCaptionItems(CaptionItems& items, bool continuation, qmt_data::IEmployee* const* employee) override;
    void OnCaptionTable(qmt_print_lib::ITable& table) override;

    // Draws the employee's calendar with its top at y; the page callback.
    void DrawCalendar(qmt_draw::IDeviceContext& dc, qmt_print_lib::IReport& document, qmt_data::IEmployee* employee,
                      int y);

    // Where each employee's calendar was placed by the last PrintContents.
    struct Placement
    {
        qmt_data::IEmployee* employee = nullptr;
        int pageIndex = 0;
        int top = 0;
    };
    const std::vector<Placement>& GetPlacements() const { return m_placements; }
    int GetCalendarHeight() const { return m_calendarHeight; }
    bool IsLegendFloating() const { return floatingLegend; }

    int yearFontSizeRatio = 175;
    COLORREF yearColor = 0;
    bool yearBold = true;
    int leaveTableFontSizeRatio = 80;
    int leaveTableMarginBottomRatio = 50;
    bool calendarFixedRatio = true;
    int calendarHeightFixedRatio = 35;
    bool floatingLegend = false;
    bool pageBreakBeforeLegend = false;

private:
    void Init();
    int AddLeaveTable(qmt_print_lib::IReport& document, qmt_data::IEmployee* employee, int y, int bottom);

    int m_yearFont = -1;
    int m_leaveBoldFont = -1;
    int m_leaveNormalFont = -1;
    int m_calendarHeight = 0;
    int m_leaveTableMarginBottom = 0;
    std::vector<Placement> m_placements;
};

} // namespace qmt_reports
