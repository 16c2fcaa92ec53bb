// The schedule-item lists that have landed, for the table of reports.

#include "ScheduleItemsNotes.h"
#include "ScheduleItemsScheduleItems.h"
#include "ScheduleItemsSurchargeTimes.h"

#include <ReportFamilies.h>


std::vector<LandedReport> ScheduleItemsReports()
{
    return {
        Landed<qmt_reports::CReportScheduleItemsNotesEntry>(),
        Landed<qmt_reports::CReportScheduleItemsScheduleItemsEntry>(),
        Landed<qmt_reports::CReportScheduleItemsSurchargeTimesEntry>(),
    };
}
