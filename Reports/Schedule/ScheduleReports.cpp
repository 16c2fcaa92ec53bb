// The schedule reports that have landed, for the table of reports.

#include "SchedulePeriodReports.h"

#include <ReportFamilies.h>


std::vector<LandedReport> ScheduleReports()
{
    return {
        Landed<qmt_reports::CReportScheduleHalfYearEntry>(),
        Landed<qmt_reports::CReportScheduleMonthEntry>(),
        Landed<qmt_reports::CReportScheduleQuarterEntry>(),
        Landed<qmt_reports::CReportScheduleYearEntry>(),
        Landed<qmt_reports::CReportScheduleSpecialEntry>(),
        Landed<qmt_reports::CReportScheduleMiscEntry>(),
    };
}
