// The group reports, for the table of reports.

#include "GroupsGroupStructure.h"
#include "GroupsLeaveBans.h"
#include "GroupsMembers.h"
#include "GroupsShiftRequirements.h"
#include "GroupsExtraPeriods.h"

#include <ReportFamilies.h>


// Builds a fresh vector on each call, with one row per report entry type in the order written
// here; a new group report needs its own line to appear in it.
std::vector<LandedReport> GroupReports()
{
    return {
        Landed<qmt_reports::CReportGroupsLeaveBansEntry>(),
        Landed<qmt_reports::CReportGroupsSpecialPeriodsEntry>(),
        Landed<qmt_reports::CReportGroupsGroupStructureEntry>(),
        Landed<qmt_reports::CReportGroupsMembersEntry>(),
        Landed<qmt_reports::CReportGroupsShiftRequirementsEntry>(),
    };
}
