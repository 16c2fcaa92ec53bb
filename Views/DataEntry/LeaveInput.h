#pragma once
// Entering a leave type into selected cells: absences for a set of employees
// over a range of days, after the access checks, the decision about the
// items already there and the three leave checks (the leave bans of the
// employees' groups, the leave type's valid weekdays, the employees' leave
// entitlements), in that order. A refused check ends the input without any
// change.

#include "AbsencesDlgModel.h"
#include "AccessChecks.h"
#include "DialogBarInput.h"

#include <cstdint>

namespace qmt_data {
class IAbsence;
class IItem;
class ILeaveType;
} // namespace qmt_data
namespace qmt_filters {
class IFilter;
}
namespace qmt_rest {
class CScheduleDataChanges;
}

using AbsenceVector = std::vector<qmt_data::IAbsence*>;

// The question 27060 when a ban of the employees' groups in the range
// concerns the leave type (a ban with filter 0 concerns every leave type,
// any other only entitled ones); only the first concerned ban asks.
// "ViewDataInputIgnoreLeaveBans" and leave types that are no absence skip it.
bool CheckLeaveBans(const DataEntryHost& host, const EmployeeVector& employees, std::uint32_t first,
                    std::uint32_t last, qmt_data::ILeaveType* leaveType);
// The list of the days (on which some employee is employed) that are not
// valid for the leave type: an error when no day is valid, else a question
// when "ViewDataInputCheckValidLeaveTypeWeekday" is on (default).
bool CheckValidLeaveTypeWeekday(const DataEntryHost& host, const EmployeeVector& employees,
                                std::uint32_t first, std::uint32_t last, qmt_data::ILeaveType* leaveType);
// For an entitled leave type: a question listing every employee and year in
// which the input takes the leave taken above the entitlement and raises it.
// removedAbsences are the absences the same input replaces.
bool CheckLeaveEntitlements(const DataEntryHost& host, const EmployeeVector& employees,
                            const AbsenceVector& newAbsences, const AbsenceVector& removedAbsences,
                            qmt_data::ILeaveType* leaveType, std::int32_t firstYear, std::int32_t lastYear);

// Appends detached absences, employee by employee and date by date, on the
// employed dates on which the leave type is valid; the count appended.
std::size_t CreateAbsences(const DataEntryHost& host, AbsenceVector& out, const EmployeeVector& employees,
                           std::uint32_t first, std::uint32_t last, std::int32_t planType,
                           qmt_data::ILeaveType* leaveType, std::int32_t timeOfDay, std::int32_t start,
                           std::int32_t end);

// One change over more cells (employees times days) than
// "ViewDataInputLargeChangeConfirmCells" (default 20,000; 0 off) is made
// only after the planner confirmed it (question 27062).
bool ConfirmLargeChange(const DataEntryHost& host, std::size_t employees, std::uint32_t first, std::uint32_t last);

// Fills `changes` with the new absences (and the replaced items) and returns
// true; false when refused or cancelled, and then nothing was added.
bool AddLeaveChanges(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes,
                     const EmployeeVector& employees, std::uint32_t first, std::uint32_t last,
                     std::int32_t planType, qmt_data::ILeaveType* leaveType, std::int32_t timeOfDay,
                     std::int32_t start, std::int32_t end);

// AddLeaveChanges into a fresh document, sent (description 27040) when it
// holds anything; the result goes to the host. The result code, or -1 when
// nothing was sent (also for time of day -1, which asks for the dialog).
int EnterLeaveType(const DataEntryHost& host, const EmployeeVector& employees, std::uint32_t first,
                   std::uint32_t last, std::int32_t planType, qmt_data::ILeaveType* leaveType,
                   std::int32_t timeOfDay);

// The absences dialog's model preset from the selection, opened: the range
// and the leave type handed in; with time of day -1 on one day of one
// employee, the first absence of that day that the filter shows (in the
// schedule-item order) gives the leave type (when none was handed in), the
// time of day and the times; otherwise time of day -1 takes the one last
// used.
CAbsencesDlgModel MakeAbsencesDialogModel(const DataEntryHost& host, const EmployeeVector& employees,
                                          std::int32_t planType, std::int32_t timeOfDay,
                                          qmt_filters::IFilter* filter, qmt_data::ILeaveType* leaveType,
                                          std::uint32_t first, std::uint32_t last);

// The absences dialog with that model, after the access checks; Sent when
// it sent a change.
DataInputOutcome OpenAbsencesDialog(const DataEntryHost& host, const EmployeeVector& employees,
                                    std::int32_t planType, std::int32_t timeOfDay,
                                    qmt_filters::IFilter* filter, qmt_data::ILeaveType* leaveType,
                                    std::uint32_t first, std::uint32_t last);
