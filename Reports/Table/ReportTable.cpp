// The table of reports: every report's registration function, in the order
// in which the host lists the reports and saves their settings. A report
// joins by putting its entry in the list below, or through its family's list
// of landed reports (ReportFamilies.h), at its row's place (see
// Core/ReportEntry.h);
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
#include <StatisticsAbsences.h>
#include <StatisticsGeneral.h>
#include <StatisticsLeaveEntitlements.h>
#include <StatisticsShifts.h>
#include <StatisticsSurchargeTimes.h>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

template <std::size_t Index> struct CPendingReport
{
    static constexpr qmt_reports::ReportTableRow Row = qmt_reports::kReportTable[Index];
};

// The reports that have landed, each with its row of the table.
using LandedReports = std::tuple<qmt_reports::CReportStatisticsAbsencesEntry, qmt_reports::CReportStatisticsGeneralEntry,
                                 qmt_reports::CReportStatisticsLeaveEntitlementsEntry,
                                 qmt_reports::CReportStatisticsShiftsEntry,
                                 qmt_reports::CReportStatisticsSurchargeTimesEntry>;

// The registration function of the row: its report's when it has landed,
// else the row's alone.
template <std::size_t Index, std::size_t Landed = 0> constexpr ReportRegistrar RegistrarOf()
{
    if constexpr (Landed == std::tuple_size_v<LandedReports>) {
        return &qmt_reports::RegisterReport<CPendingReport<Index>>;
    } else {
        using Entry = std::tuple_element_t<Landed, LandedReports>;
        if constexpr (std::u16string_view(Entry::Row.identifier) ==
                      std::u16string_view(qmt_reports::kReportTable[Index].identifier))
            return &qmt_reports::RegisterReport<Entry>;
        else
            return RegistrarOf<Index, Landed + 1>();
    }
}

template <std::size_t... Index> std::vector<ReportRegistrar> Registrars(std::index_sequence<Index...>)
{
    return {RegistrarOf<Index>()...};
}

} // namespace

std::vector<ReportRegistrar> ReportTable()
{
    std::vector<ReportRegistrar> registrars =
        Registrars(std::make_index_sequence<qmt_reports::kReportTable.size()>());
    // A family that lists its landed reports (ReportFamilies.h) puts each in
    // its row's place; an identifier without a row is not registered.
    using FamilyList = std::vector<LandedReport> (*)();
    const FamilyList families[] = {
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
    return registrars;
}
