#pragma once
// Custom and modified shifts: the checks before their dialogs, the change
// that turns a planned shift into a modified shift (or edits one), and the
// reset of modified shifts back to the planned fixed shifts.

#include "AccessChecks.h"
#include "DialogBarInput.h"

#include <cstdint>

namespace qmt_data {
class ICustomShift;
class IModifiedShift;
} // namespace qmt_data
namespace qmt_rest {
class CScheduleDataChanges;
}

using ModifiedShiftVector = std::vector<qmt_data::IModifiedShift*>;

// The times of a shift: up to three parts (start and end minutes) and the
// hours the day counts.
struct ShiftTimes
{
    std::int32_t partCount = 1;
    std::int32_t starts[3] = {0, 0, 0};
    std::int32_t ends[3] = {0, 0, 0};
    double actualHours = 0;
};

// A part count held to 1 to 3, and minutes reduced into 0..1439.
std::int32_t ClampPartCount(std::int32_t count);
std::int32_t MinuteOfDay(std::int32_t minutes);

// The times a new modified shift starts from: the shift type's parts and
// hours of the item's day index (the holiday's on a holiday).
ShiftTimes PlannedShiftTimes(const DataEntryHost& host, qmt_data::IScheduleItem* item);
// The times of an existing modified shift.
ShiftTimes ModifiedShiftTimes(qmt_data::IModifiedShift* shift);

// Fills the document for a modified shift with the times: from a planned
// item (a fixed shift is deleted, a cycle shift gets an exception; the new
// modified shift takes its date, shift type, workplace and plan type) or as
// an updated copy of the modified shift. False for an item that is neither a
// fixed nor a cycle shift.
bool AddModifiedShiftChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IScheduleItem* item,
                             qmt_data::IModifiedShift* existing, const ShiftTimes& times);

// True when every modified shift's shift type is valid on its date; else
// message 504 with the count of all of them.
bool CheckModifiedShiftsValid(const ModifiedShiftVector& shifts);
// Replaces the modified shifts by fixed shifts of their date, shift type,
// workplace and plan type, in one document (description 27112), after the
// write, category and validity checks. The result code, or -1 when nothing
// was sent.
int ResetModifiedShifts(const DataEntryHost& host, const ModifiedShiftVector& shifts);

// The openers of the custom and modified shift dialogs, after their checks
// (write access; the custom-shift right, or the shift type's category);
// Sent when the dialog sent a change.
DataInputOutcome OpenNewCustomShiftDialog(const DataEntryHost& host, const EmployeeVector& employees,
                                          std::uint32_t first, std::uint32_t last, std::int32_t planType);
DataInputOutcome EditCustomShift(const DataEntryHost& host, qmt_data::ICustomShift* shift);
DataInputOutcome OpenNewModifiedShiftDialog(const DataEntryHost& host, qmt_data::IScheduleItem* item);
DataInputOutcome EditModifiedShift(const DataEntryHost& host, qmt_data::IModifiedShift* shift);
