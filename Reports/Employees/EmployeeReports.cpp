// The employee reports that have landed, for the table of reports.

#include "EmployeesLeaveRequest.h"
#include "EmployeesMasterData.h"
#include "EmployeesMemberships.h"
#include "EmployeesShiftTypeRestrictions.h"

#include <ReportFamilies.h>

namespace {

template <class Entry> LandedReport Landed()
{
    return {Entry::Row.identifier, &qmt_reports::RegisterReport<Entry>};
}

} // namespace

std::vector<LandedReport> EmployeeReports()
{
    return {
        Landed<qmt_reports::CReportEmployeesLeaveRequestEntry>(),
        Landed<qmt_reports::CReportEmployeesMasterDataEntry>(),
        Landed<qmt_reports::CReportEmployeesMembershipsEntry>(),
        Landed<qmt_reports::CReportEmployeesShiftTypeRestrictionsEntry>(),
    };
}
