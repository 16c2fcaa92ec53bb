// The table of reports: every report's registration function, in the order
// in which the host lists the reports and saves their settings. A report
// joins through its family's list of landed reports (ReportFamilies.h),
// which takes its row's place here (see Core/ReportEntry.h);
// one list keeps the order fixed, which static initialisers spread over files
// would not.
//
// A report whose data class and outputs have not landed yet is registered by
// its row alone: the host keeps its record and its saved keys, but it offers
// no output and no page, and a run by name answers "output missing".

#include "ReportFamilies.h"
#include "ReportsApp.h"

#include <ReportEntry.h>
#include <ReportTable.h>
#include <utility>

namespace {

template <std::size_t Index> struct CPendingReport
{
    static constexpr qmt_reports::ReportTableRow Row = qmt_reports::kReportTable[Index];
};

template <std::size_t... Index> std::vector<ReportRegistrar> PendingReports(std::index_sequence<Index...>)
{
    return {&qmt_reports::RegisterReport<CPendingReport<Index>>...};
}

} // namespace

std::vector<ReportRegistrar> ReportTable()
{
    std::vector<ReportRegistrar> registrars =
        PendingReports(std::make_index_sequence<qmt_reports::kReportTable.size()>());
    // A landed report takes its row's place; one whose identifier has no
    // row is not registered.
    for (const LandedReport& report : OrganizationReports()) {
        const std::size_t index = qmt_reports::ReportRowIndex(report.identifier);
        if (index < registrars.size())
            registrars[index] = report.registrar;
    }
    return registrars;
}
