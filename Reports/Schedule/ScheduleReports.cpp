// The schedule reports that have landed, for the table of reports.

#include "ScheduleHalfYear.h"

#include <ReportFamilies.h>

namespace {

template <class Entry> LandedReport Landed()
{
    return {Entry::Row.identifier, &qmt_reports::RegisterReport<Entry>};
}

} // namespace

std::vector<LandedReport> ScheduleReports()
{
    return {
        Landed<qmt_reports::CReportScheduleHalfYearEntry>(),
    };
}
