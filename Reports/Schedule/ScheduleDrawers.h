#pragma once
// The report-side drawers of the schedule reports: the top grid over the
// report's staff selection and the utilisation grid over its utilisation
// rows. Both build their per-day data for the report's whole range at once
// and run with the report's filter.

#include <ScheduleTopGridBase.h>
#include <UtilizationGridBase.h>

namespace qmt_reports {

class CReportScheduleBase;

class CReportScheduleTopGrid : public qmt_plan::CScheduleTopGridBase
{
public:
    // Loads the grid settings and the employee row kinds.
    explicit CReportScheduleTopGrid(CReportScheduleBase& report);

    qmt_filters::IFilter* GetActiveFilter() override;
    std::pair<DayNumber, DayNumber> GetCellDateRange(DayNumber date, int line, bool groupRow) override;

private:
    CReportScheduleBase& m_report;
};

class CReportScheduleUtilizationGrid : public qmt_plan::CScheduleBottomUtilizationGridBase
{
public:
    // Over the report's utilisation rows; loads the grid's base settings.
    explicit CReportScheduleUtilizationGrid(CReportScheduleBase& report);

    std::pair<DayNumber, DayNumber> GetCellDateRange(DayNumber date, int item) override;

private:
    CReportScheduleBase& m_report;
};

} // namespace qmt_reports
