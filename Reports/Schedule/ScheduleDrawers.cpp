#include "ScheduleDrawers.h"

#include "ScheduleReportBase.h"

namespace qmt_reports {

namespace {

// The report's range; a report without days asks for the one date only.
std::pair<DayNumber, DayNumber> ReportRange(const CReportScheduleBase& report, DayNumber date)
{
    if (report.GetDayCount() == 0)
        return {date, date};
    return {report.m_startDate, report.m_endDate};
}

} // namespace

CReportScheduleTopGrid::CReportScheduleTopGrid(CReportScheduleBase& report) : m_report(report)
{
    LoadSettings(true);
    SetDefaults();
    qmt_plan::LoadScheduleEmployeeRowKinds(m_employeeRowKinds);
    m_rows = &report.GetSelection();
}

qmt_filters::IFilter* CReportScheduleTopGrid::GetActiveFilter()
{
    return m_report.GetFilter();
}

std::pair<DayNumber, DayNumber> CReportScheduleTopGrid::GetCellDateRange(DayNumber date, int, bool)
{
    return ReportRange(m_report, date);
}

CReportScheduleUtilizationGrid::CReportScheduleUtilizationGrid(CReportScheduleBase& report) : m_report(report)
{
    m_list = &report.GetUtilizationList();
    LoadSettings(true);
}

std::pair<DayNumber, DayNumber> CReportScheduleUtilizationGrid::GetCellDateRange(DayNumber date, int)
{
    return ReportRange(m_report, date);
}

} // namespace qmt_reports
