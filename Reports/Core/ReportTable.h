#pragma once
// The table of reports: what the host's reports dialog and the registration
// record say about each report. Each report's entry states its row as a
// constant taken from kReportTable; the template in ReportEntry.h turns it
// into the record. The rows stand in the order of the host's list.

#include <qmt_app_api_host.h>

#include <array>
#include <string>
#include <string_view>

namespace qmt_reports {

// The host's selection controls for the report.
enum class ReportSelection
{
    None,               // no selection (the organisation reports)
    Groups,             // groups only
    GroupsAndEmployees, // groups and their employees
};

struct ReportTableRow
{
    const char16_t* identifier; // unique; matched against "ReportName"
    int tag;                    // kept in the record, not read by the host
    ReportSelection selection;
    bool runsWithoutEmployees; // may run with no employee selected
    int exportFormats;         // qmt_app_api::ReportExportFormats bits the report's export offers
    int pageTemplateId;        // dialog template of the settings page
    int groupStringId;         // the page's group in the host's reports tree
    int pageStringId;          // the page's own name
    const char* settingsPrefix; // every settings key of the report starts with it
    int orientation;            // default of the orientation setting: 1 portrait, 2 landscape
    // The orientation setting; null: prefix + "PrinterOrientation". The two
    // booking reports keep theirs under one name followed by their digit.
    const char* orientationKey;
};

// The key of the row's orientation setting.
std::string PrinterOrientationKey(const ReportTableRow& row);

// Every report of the plug-in, in registration order. The two booking
// reports share a template and differ only in the digit after their
// identifier and prefix.
inline constexpr std::array<ReportTableRow, 40> kReportTable{{
    ReportTableRow{u"VM6ReportCalendar", 8, ReportSelection::GroupsAndEmployees, false, 7, 30921, 51502, 55700, "ReportCalendar", 2, nullptr},
    ReportTableRow{u"VM6ReportEmployeesAddresses", 6, ReportSelection::GroupsAndEmployees, false, 7, 30905, 51506, 53600, "ReportEmployeesAddresses", 2, nullptr},
    ReportTableRow{u"VM6ReportEmployeesBirthdays", 6, ReportSelection::GroupsAndEmployees, false, 15, 30908, 51506, 54000, "ReportEmployeesBirthdays", 1, nullptr},
    ReportTableRow{u"VM6ReportEmployeesBookings0", 6, ReportSelection::GroupsAndEmployees, false, 15, 30911, 51506, 54300, "ReportEmployeesBookings0", 1, "ReportEmployeesBookingsPrinterOrientation0"},
    ReportTableRow{u"VM6ReportEmployeesBookings1", 6, ReportSelection::GroupsAndEmployees, false, 15, 30911, 51506, 54302, "ReportEmployeesBookings1", 1, "ReportEmployeesBookingsPrinterOrientation1"},
    ReportTableRow{u"VM6ReportEmployeesEmploymentPeriods", 6, ReportSelection::GroupsAndEmployees, false, 15, 30910, 51506, 54400, "ReportEmployeesEmploymentPeriods", 1, nullptr},
    ReportTableRow{u"VM6ReportEmployeesIndividualWorkingTimes", 6, ReportSelection::GroupsAndEmployees, false, 15, 30910, 51506, 54500, "ReportEmployeesIndividualWorkingTimes", 1, nullptr},
    ReportTableRow{u"VM6ReportEmployeesLeaveRequest", 6, ReportSelection::GroupsAndEmployees, false, 0, 30907, 51506, 53800, "ReportEmployeesLeaveRequest", 1, nullptr},
    ReportTableRow{u"VM6ReportEmployeesMasterData", 6, ReportSelection::GroupsAndEmployees, false, 7, 30891, 51506, 52200, "ReportEmployeesMasterData", 1, nullptr},
    ReportTableRow{u"VM6ReportEmployeesMemberships", 6, ReportSelection::GroupsAndEmployees, false, 15, 30909, 51506, 54100, "ReportEmployeesMemberships", 1, nullptr},
    ReportTableRow{u"VM6ReportEmployeesShiftCycleAssignments", 6, ReportSelection::GroupsAndEmployees, false, 15, 30910, 51506, 54200, "ReportEmployeesShiftCycleAssignments", 1, nullptr},
    ReportTableRow{u"VM6ReportEmployeesShiftTypeRestrictions", 6, ReportSelection::GroupsAndEmployees, false, 7, 30906, 51506, 53700, "ReportEmployeesShiftTypeRestrictions", 1, nullptr},
    ReportTableRow{u"VM6ReportGroupsLeaveBans", 6, ReportSelection::Groups, true, 15, 30904, 51507, 53500, "ReportGroupsLeaveBans", 1, nullptr},
    ReportTableRow{u"VM6ReportGroupsSpecialPeriods", 6, ReportSelection::Groups, true, 15, 30903, 51507, 53400, "ReportGroupsSpecialPeriods", 1, nullptr},
    ReportTableRow{u"VM6ReportGroupsGroupStructure", 7, ReportSelection::Groups, true, 7, 30890, 51507, 52100, "ReportGroupsGroupStructure", 1, nullptr},
    ReportTableRow{u"VM6ReportGroupsMembers", 7, ReportSelection::Groups, true, 7, 30898, 51507, 52900, "ReportGroupsMembers", 1, nullptr},
    ReportTableRow{u"VM6ReportGroupsShiftRequirements", 6, ReportSelection::Groups, true, 7, 30899, 51507, 53000, "ReportGroupsShiftRequirements", 1, nullptr},
    ReportTableRow{u"VM6ReportOrganizationHolidays", 8, ReportSelection::None, true, 15, 1511, 51508, 52000, "ReportOrganizationHolidays", 1, nullptr},
    ReportTableRow{u"VM6ReportOrganizationLeaveTypes", 6, ReportSelection::None, true, 7, 30892, 51508, 52300, "ReportOrganizationLeaveTypes", 2, nullptr},
    ReportTableRow{u"VM6ReportOrganizationShiftCycles", 6, ReportSelection::None, true, 7, 30897, 51508, 52800, "ReportOrganizationShiftCycles", 1, nullptr},
    ReportTableRow{u"VM6ReportOrganizationShiftTypes", 6, ReportSelection::None, true, 7, 30893, 51508, 52400, "ReportOrganizationShiftTypes", 2, nullptr},
    ReportTableRow{u"VM6ReportOrganizationSurchargeTypes", 6, ReportSelection::None, true, 7, 30895, 51508, 52600, "ReportOrganizationSurchargeTypes", 1, nullptr},
    ReportTableRow{u"VM6ReportOrganizationWorkingTimeModels", 6, ReportSelection::None, true, 7, 30896, 51508, 52700, "ReportOrganizationWorkingTimeModels", 1, nullptr},
    ReportTableRow{u"VM6ReportOrganizationWorkplaces", 6, ReportSelection::None, true, 7, 30894, 51508, 52500, "ReportOrganizationWorkplaces", 1, nullptr},
    ReportTableRow{u"VM6ReportRosterMisc", 6, ReportSelection::GroupsAndEmployees, false, 7, 30924, 51501, 55800, "ReportRosterMisc", 2, nullptr},
    ReportTableRow{u"VM6ReportRosterSpecial", 6, ReportSelection::GroupsAndEmployees, false, 7, 30927, 51501, 55900, "ReportRosterSpecial", 2, nullptr},
    ReportTableRow{u"VM6ReportScheduleHalfYear", 6, ReportSelection::GroupsAndEmployees, true, 7, 30933, 51500, 55940, "ReportScheduleHalfYear", 2, nullptr},
    ReportTableRow{u"VM6ReportScheduleItemsNotes", 6, ReportSelection::GroupsAndEmployees, false, 15, 30910, 51504, 54600, "ReportScheduleItemsNotes", 1, nullptr},
    ReportTableRow{u"VM6ReportScheduleItemsScheduleItems", 6, ReportSelection::GroupsAndEmployees, false, 15, 30914, 51504, 54900, "ReportScheduleItemsScheduleItems", 1, nullptr},
    ReportTableRow{u"VM6ReportScheduleItemsSurchargeTimes", 6, ReportSelection::GroupsAndEmployees, false, 15, 30912, 51504, 54700, "ReportScheduleItemsSurchargeTimes", 1, nullptr},
    ReportTableRow{u"VM6ReportScheduleMisc", 6, ReportSelection::GroupsAndEmployees, true, 7, 30930, 51500, 56020, "ReportScheduleMisc", 2, nullptr},
    ReportTableRow{u"VM6ReportScheduleMonth", 6, ReportSelection::GroupsAndEmployees, true, 7, 30933, 51500, 55980, "ReportScheduleMonth", 2, nullptr},
    ReportTableRow{u"VM6ReportScheduleQuarter", 6, ReportSelection::GroupsAndEmployees, true, 7, 30933, 51500, 55960, "ReportScheduleQuarter", 2, nullptr},
    ReportTableRow{u"VM6ReportScheduleSpecial", 6, ReportSelection::GroupsAndEmployees, true, 7, 30931, 51500, 56000, "ReportScheduleSpecial", 2, nullptr},
    ReportTableRow{u"VM6ReportScheduleYear", 6, ReportSelection::GroupsAndEmployees, true, 7, 30932, 51500, 55920, "ReportScheduleYear", 2, nullptr},
    ReportTableRow{u"VM6ReportStatisticsAbsences", 6, ReportSelection::GroupsAndEmployees, false, 7, 30916, 51503, 55500, "ReportStatisticsAbsences", 1, nullptr},
    ReportTableRow{u"VM6ReportStatisticsGeneral", 6, ReportSelection::GroupsAndEmployees, false, 7, 30920, 51503, 55600, "ReportStatisticsGeneral", 1, nullptr},
    ReportTableRow{u"VM6ReportStatisticsLeaveEntitlements", 6, ReportSelection::GroupsAndEmployees, false, 7, 30915, 51503, 55100, "ReportStatisticsLeaveEntitlements", 2, nullptr},
    ReportTableRow{u"VM6ReportStatisticsShifts", 6, ReportSelection::GroupsAndEmployees, false, 7, 30917, 51503, 55200, "ReportStatisticsShifts", 1, nullptr},
    ReportTableRow{u"VM6ReportStatisticsSurchargeTimes", 6, ReportSelection::GroupsAndEmployees, false, 7, 30919, 51503, 55400, "ReportStatisticsSurchargeTimes", 1, nullptr},
}};

// The index of the row with the identifier; the table's size when there is
// none (a report states its row as kReportTable.at(ReportRowIndex(...)), so a
// misspelt identifier does not compile).
constexpr std::size_t ReportRowIndex(std::u16string_view identifier)
{
    for (std::size_t index = 0; index < kReportTable.size(); ++index)
        if (identifier == kReportTable[index].identifier)
            return index;
    return kReportTable.size();
}

} // namespace qmt_reports
