#pragma once
// CReportScheduleExportBase: a schedule report as tab-separated text, CSV or
// an xlsx workbook. One column a day and one row a top grid row (the day
// cells hold the texts of the grid's cells, joined by the item separator);
// below it, as the report's options say, the utilisation rows, the legend,
// the notes and the statistics.

#include "ScheduleDrawers.h"
#include "ScheduleReportBase.h"

#include <ReportExportBase.h>

#include <memory>
#include <string>

namespace qmt_reports {

class CReportScheduleExportBase : public CReportExportBase
{
public:
    // Builds the drawers over the report and completes the report's data
    // (Prepare).
    CReportScheduleExportBase(CReportScheduleBase& report, qmt_settings::ISettings* settings,
                              qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids);
    CReportScheduleExportBase(CReportScheduleBase& report, CReportsApp& app);
    ~CReportScheduleExportBase() override;

    int Run() override;

    CReportScheduleTopGrid& GetTopGrid() { return *m_topGrid; }
    CReportScheduleUtilizationGrid& GetUtilizationGrid() { return *m_utilizationGrid; }

private:
    void Init(qmt_settings::ISettings* settings);
    void WriteScheduleExport();
    void WriteTopRows();
    void WriteUtilizationRows();
    void WriteLegendRows();
    void WriteNotesRows();
    void WriteStatisticsRows();
    void WriteEmployeeNames(qmt_data::IEmployee* employee);

    CReportScheduleBase& m_report;
    std::unique_ptr<CReportScheduleTopGrid> m_topGrid;
    std::unique_ptr<CReportScheduleUtilizationGrid> m_utilizationGrid;
    bool m_hasGroupRows = false;
    std::u16string m_divider = u"---";
};

} // namespace qmt_reports
