#pragma once
// Entering a shift type into selected cells: one fixed shift per employee
// and date, after the checks of the selection, the user's rights, the shift
// type's category, the items already there, the shift type's valid weekdays
// and the employees' shift-type restrictions.

#include "AccessChecks.h"

#include <cstdint>
#include <functional>
#include <string>

namespace qmt_data {
class IItem;
class IShiftType;
} // namespace qmt_data
namespace qmt_rest {
class CScheduleDataChanges;
}

// 7 for a holiday, else 0 Monday to 6 Sunday.
std::int32_t GetDayIndex(const DataEntryHost& host, std::uint32_t date);

// Fills `changes` and returns true when the entry may be sent; false when
// refused or cancelled, and then nothing of this call is in `changes`.
bool EnterShiftType(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes,
                    const EmployeeVector& employees, std::uint32_t first, std::uint32_t last,
                    std::int32_t planType, qmt_data::IShiftType* shiftType);
// The texts of a check of the day kinds on which a type may be entered:
// the first of the four column headers, the problem of a row, the error
// when no day is valid, the question and its line, and the setting that
// switches the question off.
struct DayKindCheckTexts
{
    int firstColumn;
    int problem;
    int error;
    int question;
    int questionLine;
    const char* askKey;
};
// Passes when `validOn` holds for every day index, or on every selected day
// on which some employee is employed; else lists the other days: an error
// when no day is valid (false), else a question unless askKey is off.
bool CheckValidDayKinds(const DataEntryHost& host, const EmployeeVector& employees, std::uint32_t first,
                        std::uint32_t last, const std::u16string& name,
                        const std::function<bool(std::int32_t)>& validOn, const DayKindCheckTexts& texts);
bool CheckValidShiftTypeWeekday(const DataEntryHost& host, const EmployeeVector& employees,
                                std::uint32_t first, std::uint32_t last, qmt_data::IShiftType* shiftType);
bool CheckShiftTypeRestrictions(const DataEntryHost& host, const EmployeeVector& employees,
                                std::uint32_t first, std::uint32_t last, qmt_data::IShiftType* shiftType);
// Appends the new detached fixed shifts (by employee, then date) on the
// employed dates on which the shift type is valid and not restricted at
// level 2; returns the vector's size.
std::size_t CreateFixedShifts(const DataEntryHost& host, std::vector<qmt_data::IItem*>& out,
                              const EmployeeVector& employees, std::uint32_t first, std::uint32_t last,
                              std::int32_t planType, qmt_data::IShiftType* shiftType);

// EnterShiftType into a fresh document and, when there is anything to send,
// sends it (description 27080) and hands the result to the host. Returns the
// result code, or -1 when nothing was sent.
int EnterShiftTypeAndSend(const DataEntryHost& host, const EmployeeVector& employees, std::uint32_t first,
                          std::uint32_t last, std::int32_t planType, qmt_data::IShiftType* shiftType);
// Sends a document of shift deletions (description 27081) when it holds
// anything and hands the result to the host; -1 when nothing was sent.
int SendShiftDeletion(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes);
// Sends a document that holds anything with the given description and hands
// the result to the host; -1 when nothing was sent (no request, no undo).
int SendChangesIfAny(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes, int descriptionId);
