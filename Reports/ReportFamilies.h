#pragma once
// The reports of each family folder, by the identifier of their row: each
// family defines its list in its own folder, and the table of reports
// (ReportTable.cpp) puts each registration in its row's place. The table
// reaches the families only through this header, so no family header is
// included from here.

#include "ReportsApp.h"

#include <ReportEntry.h>
#include <vector>

struct LandedReport
{
    const char16_t* identifier;
    ReportRegistrar registrar;
};

// A family list's entry of the report.
template <class Entry> LandedReport Landed()
{
    return {Entry::Row.identifier, &qmt_reports::RegisterReport<Entry>};
}

// The organisation reports (Organization/OrganizationReports.cpp).
std::vector<LandedReport> OrganizationReports();

// The roster reports (Roster/RosterReports.cpp).
std::vector<LandedReport> RosterReports();
// The group reports (Groups/GroupReports.cpp).
std::vector<LandedReport> GroupReports();
// The employee reports (Employees/EmployeeReports.cpp).
std::vector<LandedReport> EmployeeReports();
// The schedule-item lists (ScheduleItems/ScheduleItemsReports.cpp).
std::vector<LandedReport> ScheduleItemsReports();
// The schedule reports (Schedule/ScheduleReports.cpp).
std::vector<LandedReport> ScheduleReports();

// The calendar report (Calendar/CalendarReports.cpp).
std::vector<LandedReport> CalendarReports();
