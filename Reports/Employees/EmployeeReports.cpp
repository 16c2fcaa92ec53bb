// The employee reports that have landed, for the table of reports.

#include "EmployeesLeaveRequest.h"
#include "EmployeesMasterData.h"
#include "EmployeesMemberships.h"
#include "EmployeesShiftTypeRestrictions.h"
#include "EmployeesAddresses.h"
#include "EmployeesBirthdays.h"
#include "EmployeesBookings.h"
#include "EmployeesPeriodLists.h"

#include <ReportFamilies.h>


// Builds the list of employee reports by naming one entry type for each and letting Landed turn it
// into a LandedReport. A new report joins the list by including its header and adding its entry
// type here. Bookings appears twice because its entry is a template: index 0 and index 1 are
// separate types and so give separate list elements.
std::vector<LandedReport> EmployeeReports()
{
    return {
        Landed<qmt_reports::CReportEmployeesLeaveRequestEntry>(),
        Landed<qmt_reports::CReportEmployeesMasterDataEntry>(),
        Landed<qmt_reports::CReportEmployeesMembershipsEntry>(),
        Landed<qmt_reports::CReportEmployeesShiftTypeRestrictionsEntry>(),
        Landed<qmt_reports::CReportEmployeesAddressesEntry>(),
        Landed<qmt_reports::CReportEmployeesBirthdaysEntry>(),
        Landed<qmt_reports::CReportEmployeesBookingsEntry<0>>(),
        Landed<qmt_reports::CReportEmployeesBookingsEntry<1>>(),
        Landed<qmt_reports::CReportEmployeesEmploymentPeriodsEntry>(),
        Landed<qmt_reports::CReportEmployeesIndividualWorkingTimesEntry>(),
        Landed<qmt_reports::CReportEmployeesShiftCycleAssignmentsEntry>(),
    };
}
