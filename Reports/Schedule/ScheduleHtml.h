#pragma once
// CReportScheduleHtmlBase: a schedule report as an HTML page. The plan is
// drawn by the plan drawing bases into images saved beside the page: the
// whole range in one image width (a range too long for it is shortened to
// the days that fit), its rows cut into several images only when one would
// grow beyond a size limit. Below the plan the legend as small images, the
// notes and the statistics.
//
// The output path is checked before anything is drawn or saved: a run
// without a path writes no file at all.

#include "ScheduleDrawers.h"
#include "ScheduleReportBase.h"

#include <ReportHtmlPlanBase.h>
#include <memory>
#include <vector>

namespace qmt_draw {
class IDeviceContext;
}

namespace qmt_reports {

// The columns of the plan image.
struct ScheduleHtmlColumnInput
{
    int imageWidth = 1250;
    int rowHeaderWidth = 150;
    int verticalDividerWidth = 2;
    int dayCount = 0;
    int minDayColumnWidth = 2;
    int minBorderedDayColumnWidth = 15;
};
struct ScheduleHtmlColumns
{
    int rowHeaderWidth = 0;
    double dayWidth = 0;
    int daysShown = 0; // the first days of the range that fit the image
    bool bordered = true;
};
ScheduleHtmlColumns ComputeScheduleHtmlColumns(const ScheduleHtmlColumnInput& input);

// One image of the plan.
struct ScheduleImagePart
{
    bool withTimeBar = false;
    int firstEmployeeRow = 0;
    int employeeRowCount = 0;
    bool lastEmployeePart = false;
    bool dividerBeforeUtilization = false;
    int firstUtilizationRow = 0;
    int utilizationRowCount = 0;
    bool lastUtilizationPart = false;
};
// The images of a plan of employeeRows and utilizationRows sub-rows whose
// pixels (width × height) stay within maxImageSize where the rows allow;
// every image after the first holds at least one sub-row.
std::vector<ScheduleImagePart> SplitScheduleImageParts(int maxImageSize, int imageWidth, int timeBarHeight,
                                                       int employeeRowHeight, int utilizationRowHeight,
                                                       int employeeRows, int utilizationRows);

class CReportScheduleHtmlBase : public CReportHtmlPlanBase
{
public:
    // Builds the drawers, reads the settings, shortens the report's range to
    // what fits the image and completes the report's data.
    CReportScheduleHtmlBase(CReportScheduleBase& report, CReportsApp& app);
    CReportScheduleHtmlBase(CReportScheduleBase& report, qmt_settings::ISettings* settings,
                            qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids);
    ~CReportScheduleHtmlBase() override;

    int Run() override;

    const ScheduleHtmlColumns& GetColumns() const { return m_columns; }
    const std::vector<ScheduleImagePart>& GetImageParts() const { return m_parts; }
    const ScheduleDrawerSet& GetDrawers() const { return *m_drawers; }

private:
    void Init();
    std::u16string FormatBody();
    std::u16string FormatPlanImages();
    std::u16string FormatScheduleLegend();
    void DrawImagePart(qmt_draw::IDeviceContext& dc, const ScheduleImagePart& part, int width, int height);
    void DrawDateRangeCorner(qmt_draw::IDeviceContext& dc);
    int PartHeight(const ScheduleImagePart& part) const;

    CReportScheduleBase& m_report;
    std::unique_ptr<ScheduleDrawerSet> m_drawers;

    int m_imageWidth = 1250;
    int m_rowHeaderWidthSetting = 150;
    int m_horizontalDividerWidth = 2;
    int m_verticalDividerWidth = 2;
    COLORREF m_horizontalDividerColour = 0;
    COLORREF m_verticalDividerColour = 0;
    std::u16string m_imageSuffix = u"-schedule";
    COLORREF m_cornerBackgroundColour = 0xFFFFFF;
    COLORREF m_cornerTextColour = 0;
    bool m_cornerBold = false;
    int m_legendItemFixedHeight = 0;
    int m_legendItemHeightRatio = 100;
    int m_legendItemWidthRatio = 140;
    int m_maxImageSize = 4000000;
    std::vector<int> m_borderedRowLayout{qmt_plan::kTimeBarWeek, qmt_plan::kTimeBarDayOverWeekday};
    std::vector<int> m_nonBorderedRowLayout{qmt_plan::kTimeBarMonth, qmt_plan::kTimeBarWeek};

    ScheduleHtmlColumns m_columns;
    int m_employeeRowHeight = 0;
    int m_utilizationRowHeight = 0;
    int m_timeBarHeight = 0;
    std::vector<ScheduleImagePart> m_parts;
};

// The HTML object of a member: its data built for HTML, then the output
// over it.
template <class Data> class TReportScheduleHtml final : public Data, public CReportScheduleHtmlBase
{
public:
    explicit TReportScheduleHtml(CReportsApp& app)
        : Data(qmt_app_api::ReportOutputHtml, ReportHost::FromApp(app)),
          CReportScheduleHtmlBase(static_cast<Data&>(*this), app)
    {
    }
    TReportScheduleHtml(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                        const ReportResourceIds* ids)
        : Data(qmt_app_api::ReportOutputHtml, host),
          CReportScheduleHtmlBase(static_cast<Data&>(*this), host.settings, resources, ids)
    {
    }
};

} // namespace qmt_reports
