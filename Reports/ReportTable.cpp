// The table of reports: every report's registration function, in the order
// in which the host lists the reports and saves their settings. A report
// joins by putting its entry at its place here (see Core/ReportEntry.h);
// one list keeps the order fixed, which static initialisers spread over files
// would not.
//
// A report whose data class and outputs have not landed yet is registered by
// its row alone: the host keeps its record and its saved keys, but it offers
// no output and no page, and a run by name answers "output missing".

#include "ReportsApp.h"

#include <OrganizationHolidays.h>
#include <OrganizationLeaveTypes.h>
#include <OrganizationWorkplaces.h>
#include <ReportEntry.h>
#include <ReportTable.h>
#include <utility>

namespace {

template <std::size_t Index> struct CPendingReport
{
    static constexpr qmt_reports::ReportTableRow Row = qmt_reports::kReportTable[Index];
};

// The entry of a row: its report's once it has landed, else the row alone.
template <std::size_t Index> struct EntryAt
{
    using Type = CPendingReport<Index>;
};
template <typename Entry> constexpr std::size_t EntryIndex = qmt_reports::ReportRowIndex(Entry::Row.identifier);

template <> struct EntryAt<EntryIndex<qmt_reports::CReportOrganizationHolidaysEntry>>
{
    using Type = qmt_reports::CReportOrganizationHolidaysEntry;
};
template <> struct EntryAt<EntryIndex<qmt_reports::CReportOrganizationWorkplacesEntry>>
{
    using Type = qmt_reports::CReportOrganizationWorkplacesEntry;
};
template <> struct EntryAt<EntryIndex<qmt_reports::CReportOrganizationLeaveTypesEntry>>
{
    using Type = qmt_reports::CReportOrganizationLeaveTypesEntry;
};

template <std::size_t... Index> std::vector<ReportRegistrar> PendingReports(std::index_sequence<Index...>)
{
    return {&qmt_reports::RegisterReport<typename EntryAt<Index>::Type>...};
}

} // namespace

std::vector<ReportRegistrar> ReportTable()
{
    return PendingReports(std::make_index_sequence<qmt_reports::kReportTable.size()>());
}
