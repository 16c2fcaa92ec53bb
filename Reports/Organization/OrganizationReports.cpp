// The organisation reports that have landed, for the table of reports.

#include "OrganizationHolidays.h"
#include "OrganizationLeaveTypes.h"
#include "OrganizationSurchargeTypes.h"
#include "OrganizationWorkplaces.h"
#include "OrganizationShiftTypes.h"
#include "OrganizationWorkingTimeModels.h"
#include "OrganizationShiftCycles.h"

#include <ReportFamilies.h>


// The list is built anew at each call and returned by value. Landed is instantiated with the entry
// struct of each report, so a report joins by the include of its header above and one line in this
// list.
std::vector<LandedReport> OrganizationReports()
{
    return {
        Landed<qmt_reports::CReportOrganizationHolidaysEntry>(),
        Landed<qmt_reports::CReportOrganizationLeaveTypesEntry>(),
        Landed<qmt_reports::CReportOrganizationWorkplacesEntry>(),
        Landed<qmt_reports::CReportOrganizationSurchargeTypesEntry>(),
        Landed<qmt_reports::CReportOrganizationShiftTypesEntry>(),
        Landed<qmt_reports::CReportOrganizationWorkingTimeModelsEntry>(),
        Landed<qmt_reports::CReportOrganizationShiftCyclesEntry>(),
    };
}
