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

class DialogBarComboController;
namespace qmt_data {
class INote;
}
namespace qmt_filters {
class IFilter;
}
namespace qmt_rest {
class CScheduleDataChanges;
}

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
    Nothing, // refused, cancelled, or nothing to do
    Sent,    // a document was posted (its result went to the host)
};

// The employee with the id, or null (also without a data module).
qmt_data::IEmployee* FindEmployee(const DataEntryHost& host, std::int32_t employeeId);

// The employees of the row: the group's members in the range, ordered by
// id, or the one employee; empty for unknown ids.
EmployeeVector GetRowEmployees(const DataEntryHost& host, const SelectionRow& row, std::uint32_t from,
                               std::uint32_t to);

// Applies the entry to the row from `from` to `to` (either order). A group
// row takes input only when "ViewGroupCellEnableDataInput" is on. The view's
// filter (may be null) decides which shifts a workplace entry changes.
DataInputOutcome ApplyDialogBarEntry(const DataEntryHost& host, const SelectionRow& row, std::uint32_t from,
                                     std::uint32_t to, std::int32_t planType,
                                     const DialogBarSelection& selection,
                                     qmt_filters::IFilter* filter = nullptr);

// Puts the deletions of the absences of the employees from `from` to `to`
// (either order) that the view shows into `changes`, after the deletion
// check with its confirmation question: absences the filter (may be null)
// hides stay, so do absences of employees the user may not change when the
// user does not see them at all; absences shown anonymised are tested by
// the filter as such. False when the check refused; true otherwise, also
// when there was nothing to delete.
bool DeleteAbsencesInRange(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes,
                           const EmployeeVector& employees, std::uint32_t from, std::uint32_t to,
                           std::int32_t planType, qmt_filters::IFilter* filter);

// A selection in the notes line of an employee: the bar set to delete notes
// deletes the employee's notes of the range; any other entry (none included)
// writes a note through the note dialog, and withMenu opens the notes-line
// menu instead.
DataInputOutcome ApplyDialogBarEntryToNotesRow(const DataEntryHost& host, std::int32_t employeeId,
                                               std::uint32_t from, std::uint32_t to, bool withMenu,
                                               const DialogBarSelection& selection);

// Ctrl held at the end of a selection: the first item of the employee row's
// cells from `from` to `to` (in the schedule-item order, dates first)
// becomes the dialog bar's current entry. Absences of employees the user may
// not write are left out when the user does not see them; items the filter
// hides do not count. A group row, an empty range or a missing controller
// change nothing. True when an item was handed to the controller.
bool PickDialogBarEntryFromCells(const DataEntryHost& host, const SelectionRow& row, std::uint32_t from,
                                 std::uint32_t to, std::int32_t planType, qmt_filters::IFilter* filter,
                                 DialogBarComboController* dialogBar);

// Deletes the notes after the write check of their employees and, when
// "ViewDataInputConfirmDeleteItem" is on, the question (27010 for one note,
// 27011 for several); sends one document. The send's result, or -1 when
// nothing was sent.
int ConfirmAndDeleteNotes(const DataEntryHost& host, const std::vector<qmt_data::INote*>& notes);
