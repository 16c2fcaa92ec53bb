#pragma once
// The staff a report runs on and the helpers several reports share: the
// host's selection as a staff list, the saved filter a report names, the
// leave balance at a date and the row of an employee in a staff list.
//
// The host's reports dialog stores the selection in settings: the groups by
// name ("ReportsSelectedGroupsByName", used whenever the key exists) or by id
// ("ReportsSelectedGroupsByID"), the union flag and the employees taken out
// one by one ("ReportsNotSelectedEmployeesByID").

#include <DayNumber.h>
#include <SelectionState.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_data {
class IEmployee;
class IGroup;
class IData;
class ILeaveType;
class ILeaveTypes;
} // namespace qmt_data
namespace qmt_filters {
class IFilters;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

// Loads the reports' selection into the state: the groups, the union flag,
// the group format, the period when both days are set (0 and 0: no period),
// then takes out the employees removed one by one. displayNameKey empty:
// "ReportsEmployeeDisplayNameFormat". Answers the number of employees.
std::size_t LoadReportStaffList(qmt_toolkit::CSelectionState& state, DayNumber firstDay, DayNumber lastDay,
                                const std::string& displayNameKey);

// How saved filters are found: the name of the filter of an id, and the id
// of the filter of a name (none when there is no such filter). Either may be
// empty, which finds nothing.
struct SavedFilterLookup
{
    std::function<std::optional<std::u16string>(std::int32_t id)> nameById;
    std::function<std::optional<std::int32_t>(std::u16string_view name)> idByName;
};

// Finds saved filters through the host's filters: each filter looked up is
// given back at once. No filters: an empty lookup, which finds nothing.
SavedFilterLookup HostSavedFilters(qmt_filters::IFilters* filters);

// The saved filter a report names: a stored id above 0 decides alone (that id
// when the filter exists, else -1, whatever the name says); otherwise the id
// of the filter the stored name names, else -1.
std::int32_t GetSavedFilterId(qmt_settings::ISettings* settings, const char* idKey, const char* nameKey,
                              std::int32_t defaultId, const SavedFilterLookup& filters);

// The parts of a leave balance at a day.
struct LeaveBalance
{
    double total = 0;        // entitlement plus carried-over remainder of the day's year
    double entitlement = 0;  // of the year
    double carriedOver = 0;  // remainder from the year before
    double taken = 0;        // from 1 January to the day, in the entitlement's unit
    bool inDays = false;     // the entitlement counts days, else hours
    double balance = 0;      // total less taken
};

// The employee's balance of the leave type at the day for the plan type. An
// employee the current user has no access to (level 0), a missing employee or
// leave type, or a day that is no date gives an empty balance: nothing of
// that employee is read.
LeaveBalance GetLeaveEntitlementBalance(qmt_data::IEmployee* employee, qmt_data::ILeaveType* leaveType,
                                        DayNumber day, std::int32_t planType);

// The names of groups in the order of the group tree, joined by
// "GroupsUnionSeparator" or "GroupsIntersectionSeparator" (default ", ");
// two or more go into "GroupsUnionBrackets" (default none) or
// "GroupsIntersectionBrackets" (default "[%s]") as the one text of a
// printf-style format (one that does not fit is left out). Empty for no
// groups.
std::u16string FormatGroupNames(qmt_settings::ISettings* settings, std::vector<qmt_data::IGroup*> groups,
                                bool unionMode);

// The row captions of employees by the display format under formatKey (the
// default "last, first" also stands in for a format that cannot be parsed).
// Answers the format read; the names go into `names`.
std::u16string FormatReportEmployeeNames(qmt_settings::ISettings* settings, const char* formatKey,
                                         const std::vector<qmt_data::IEmployee*>& employees,
                                         std::map<qmt_data::IEmployee*, std::u16string>& names);

// The row of the employee in the state's rows: the first row of the employee
// that stands under no group and has no group of its own, else the first
// that stands under no group; -1 when there is none.
int FindEmployeeRowIndex(const qmt_toolkit::CSelectionState& state, qmt_data::IEmployee* employee);

// Appends the collection's leave types to the list (entries already there
// stay in front), hidden ones left out when asked, by position, then name
// (case-insensitive in the locale of "LocaleName"), then id. Answers the
// list's length. The one order of leave types in every report.
std::size_t CollectLeaveTypes(qmt_data::ILeaveTypes* leaveTypes, std::vector<qmt_data::ILeaveType*>& list,
                              bool excludeHidden);
// The data's leave types without the hidden ones, in that order.
std::vector<qmt_data::ILeaveType*> VisibleLeaveTypes(qmt_data::IData* data);

} // namespace qmt_reports
