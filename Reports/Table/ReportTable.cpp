// The table of reports: every report's registration function, in the order
// in which the host lists the reports and saves their settings. A report
// joins through its family's list (ReportFamilies.h) and takes its row's
// place (see Core/ReportEntry.h); one list keeps the order fixed, which
// static initialisers spread over files would not.

#include "ReportFamilies.h"
#include "ReportsApp.h"

#include <ReportEntry.h>
#include <ReportTable.h>
#include <StatisticsAbsences.h>
#include <StatisticsGeneral.h>
#include <StatisticsLeaveEntitlements.h>
#include <StatisticsShifts.h>
#include <StatisticsSurchargeTimes.h>
#include <vector>

namespace {

// The statistics reports, the family the table lists itself.
std::vector<LandedReport> StatisticsReports()
{
    return {
        Landed<qmt_reports::CReportStatisticsAbsencesEntry>(),
        Landed<qmt_reports::CReportStatisticsGeneralEntry>(),
        Landed<qmt_reports::CReportStatisticsLeaveEntitlementsEntry>(),
        Landed<qmt_reports::CReportStatisticsShiftsEntry>(),
        Landed<qmt_reports::CReportStatisticsSurchargeTimesEntry>(),
    };
}

} // namespace

std::vector<ReportRegistrar> ReportTable()
{
    std::vector<ReportRegistrar> registrars(qmt_reports::kReportTable.size(), nullptr);
    // Each family puts its reports in their rows' places; an identifier
    // without a row is not registered.
    using FamilyList = std::vector<LandedReport> (*)();
    const FamilyList families[] = {
        &StatisticsReports,
        &OrganizationReports,
        &RosterReports,
        &GroupReports,
        &EmployeeReports,
        &ScheduleItemsReports,
        &ScheduleReports,
        &CalendarReports,
    };
    for (const FamilyList family : families) {
        for (const LandedReport& report : family()) {
            const std::size_t index = qmt_reports::ReportRowIndex(report.identifier);
            if (index < registrars.size())
                registrars[index] = report.registrar;
        }
    }
    // A row no family fills is left out (the table's test counts all forty).
    std::erase(registrars, nullptr);
    return registrars;
}
