#pragma once
// The dialog-bar data input over a selection of one row (an employee or a
// group) and a date range: the current entry of the dialog bar turns into
// one change document, sent once. The schedule and calendar windows call it
// at the end of a left-button selection.
//
// The selection and the entry name their items by id: the input looks them
// up when it starts and works on its own lists, which it releases before
// the send applies the service's answer to the data module.

#include "AccessChecks.h"

#include <cstdint>

// The entry that the dialog bar's combo boxes make current.
enum class DialogBarEntry : std::int32_t
{
    None = 0,
    NewNote = 1,
    DeleteNotes = 2,
    LeaveType = 3,
    DeleteAbsences = 4,
    AddEmployees = 5,
    DeleteItems = 6,
    CustomShift = 7,
    ShiftType = 8,
    DeleteShifts = 9,
    Workplace = 10,
    RemoveWorkplace = 11,
};

struct DialogBarSelection
{
    DialogBarEntry entry = DialogBarEntry::None;
    std::int32_t itemId = 0; // the shift type, leave type or workplace of the entry
    std::int32_t timeOfDay = 0;
};

// The selected row: a group row (groupId set, employeeId 0) stands for all
// members of the group in the range.
struct SelectionRow
{
    std::int32_t groupId = 0;
    std::int32_t employeeId = 0;
};

enum class DataInputOutcome
{
    Nothing,      // refused, cancelled, or nothing to do
    Sent,         // a document was posted (its result went to the host)
    NotAvailable, // the entry needs a part of the program that is not there
};

// The employees of the row: the group's members in the range, ordered by
// id, or the one employee; empty for unknown ids.
EmployeeVector GetRowEmployees(const DataEntryHost& host, const SelectionRow& row, std::uint32_t from,
                               std::uint32_t to);

// Applies the entry to the row from `from` to `to` (either order). A group
// row takes input only when "ViewGroupCellEnableDataInput" is on.
DataInputOutcome ApplyDialogBarEntry(const DataEntryHost& host, const SelectionRow& row, std::uint32_t from,
                                     std::uint32_t to, std::int32_t planType,
                                     const DialogBarSelection& selection);
