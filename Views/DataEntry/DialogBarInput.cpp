/*
 * Carries out the current dialog bar entry on a range of days, and in the other direction makes an
 * entry from items already in the cells. ApplyDialogBarEntry orders the range, turns the row into
 * employees, checks the bounds and then branches by entry. Deletions are collected first, checked
 * as a whole and then sent as one set of changes. The functions keep no state between calls and
 * work from the host and their arguments. Helpers report failure or nothing done with a negative
 * number, which becomes DataInputOutcome::Nothing.
 */
#include "DialogBarInput.h"

#include "AccessChecks.h"
#include "CellContextMenu.h"
#include "DialogBarComboController.h"
#include "ExistingItemHandling.h"
#include "LeaveInput.h"
#include "NotesInput.h"
#include "ShiftEditInput.h"
#include "ShiftTypeInput.h"
#include "WorkplaceInput.h"

#include <DataInputItemLists.h>
#include <PlanItemHelpers.h>
#include <ScheduleDataChanges.h>
#include <ScheduleItemHelpers.h>
#include <algorithm>
#include <qmt_data.h>
#include <set>

namespace {

constexpr int kAbsenceDeletionDescription = 27041;
constexpr int kNoteDeletionDescription = 27002;
constexpr int kDeleteOneNoteQuestion = 27010;
constexpr int kDeleteNotesQuestion = 27011;
// Covers the four lowest bits, and the absence kind is the next one. The masks do not overlap, so
// they can be joined to collect both.
constexpr std::uint32_t kShiftKinds = 15;
constexpr std::uint32_t kAbsenceKind = 16;

// How the current user sees absences of employees it may not write: 2 not
// at all (also without a user), 1 anonymised, 0 as they are.
std::int32_t ReadOnlyAbsencesDisplay(const DataEntryHost& host)
{
    qmt_data::IUserPermit* user = host.data == nullptr ? nullptr : host.data->GetCurrentUser();
    return user == nullptr ? 2 : user->GetReadOnlyAbsencesDisplay();
}

// Puts the deletions of the shifts or the absences of the range into
// `changes` after the deletion check (with its confirmation question); false
// when the check refused. Only what the view shows is deleted: items that
// the filter hides are left out (absences shown anonymised are tested as
// such), and absences of employees the user may not change are left out
// when the user does not see them at all.
bool AddDeletionsInRange(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes,
                         const EmployeeVector& employees, std::uint32_t from, std::uint32_t to,
                         std::int32_t planType, std::uint32_t kindMask, qmt_filters::IFilter* filter)
{
    // The display rule concerns absences, so a deletion of shifts passes 0 and sets neither of the
    // two flags below.
    const std::int32_t display = kindMask == kAbsenceKind ? ReadOnlyAbsencesDisplay(host) : 0;
    // The collected items go before anything is sent.
    qmt_plan::ScheduleItemList items;
    // DeleteAbsencesInRange hands on its dates unordered, so they are put in order here even
    // though ApplyDialogBarEntry has already done so.
    items.Collect(employees, std::min(from, to), std::max(from, to), planType, filter, display == 2,
                  display == 1, kindMask);
    // The check covers all items before the first deletion is added, so a refusal leaves the
    // caller's changes as they were.
    if (!CheckItemsDeletable(host, items.items, true, false, true))
        return false;
    for (qmt_data::IScheduleItem* item : items.items)
        qmt_plan::AddScheduleItemDeletion(changes, item);
    return true;
}

// Deletes the shifts or the absences of the range; sends only a document
// that holds a deletion.
DataInputOutcome DeleteItemsInRange(const DataEntryHost& host, const EmployeeVector& employees,
                                    std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                    std::uint32_t kindMask, int descriptionId, qmt_filters::IFilter* filter)
{
    qmt_rest::CScheduleDataChanges changes;
    if (!AddDeletionsInRange(host, changes, employees, from, to, planType, kindMask, filter))
        return DataInputOutcome::Nothing;
    // A negative result means that nothing went out.
    return SendChangesIfAny(host, changes, descriptionId) < 0 ? DataInputOutcome::Nothing
                                                              : DataInputOutcome::Sent;
}

} // namespace

// Adds to the caller's changes without sending them, so the caller can put more into the same
// document and must send it.
bool DeleteAbsencesInRange(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes,
                           const EmployeeVector& employees, std::uint32_t from, std::uint32_t to,
                           std::int32_t planType, qmt_filters::IFilter* filter)
{
    return AddDeletionsInRange(host, changes, employees, from, to, planType, kAbsenceKind, filter);
}

// Id 0 stands for a row without an employee and gives null, as missing data does.
qmt_data::IEmployee* FindEmployee(const DataEntryHost& host, std::int32_t employeeId)
{
    return host.data == nullptr || employeeId == 0 ? nullptr : host.data->GetEmployees()->GetByID(employeeId);
}

EmployeeVector GetRowEmployees(const DataEntryHost& host, const SelectionRow& row, std::uint32_t from,
                               std::uint32_t to)
{
    EmployeeVector employees;
    if (host.data == nullptr)
        return employees;
    // An employee id takes precedence over a group id. If the employee is no longer found, the
    // list is empty and the group is not tried.
    if (row.employeeId != 0) {
        if (qmt_data::IEmployee* employee = host.data->GetEmployees()->GetByID(row.employeeId))
            employees.push_back(employee);
        return employees;
    }
    qmt_data::IGroup* group = row.groupId == 0 ? nullptr : host.data->GetGroups()->GetByID(row.groupId);
    if (group == nullptr)
        return employees;
    // The first call gives the size and the second fills the vector and reports how many members
    // it wrote. With 5 counted and 4 written, the vector is cut to 4; the minimum keeps it from
    // growing past the filled part.
    employees.resize(group->GetMemberCount(from, to, false));
    employees.resize(
        std::min<std::size_t>(employees.size(), group->GetMembers(employees.data(), from, to, false)));
    // Sorting by id makes the order of the employees independent of the order within the group.
    std::sort(employees.begin(), employees.end(),
              [](qmt_data::IEmployee* a, qmt_data::IEmployee* b) { return a->GetID() < b->GetID(); });
    return employees;
}

DataInputOutcome ApplyDialogBarEntry(const DataEntryHost& host, const SelectionRow& row, std::uint32_t from,
                                     std::uint32_t to, std::int32_t planType,
                                     const DialogBarSelection& selection, qmt_filters::IFilter* filter)
{
    if (host.data == nullptr)
        return DataInputOutcome::Nothing;
    // The steps below take the range as ordered, so a selection made backwards is turned round
    // first.
    if (to < from)
        std::swap(from, to);
    const bool groupRow = row.employeeId == 0;
    // Input into a group row reaches all its members, so it has to be switched on in the settings
    // and is off by default.
    if (groupRow && !ReadBoolSetting(host, "ViewGroupCellEnableDataInput", false))
        return DataInputOutcome::Nothing;
    const EmployeeVector employees = GetRowEmployees(host, row, from, to);
    // Every entry walks or fills the range day by day (a deletion of cycle
    // shifts makes an exception a day): a range beyond the bounds is refused
    // before anything is collected.
    const bool acts = selection.entry != DialogBarEntry::None &&
                      selection.entry != DialogBarEntry::AddEmployees &&
                      selection.entry != DialogBarEntry::DeleteItems;
    // The three excluded entries end as Nothing in the switch anyway, so they skip the check.
    if (acts && !CheckEntryWithinBounds(from, to, employees.size()))
        return DataInputOutcome::Nothing;

    switch (selection.entry) {
    case DialogBarEntry::ShiftType: {
        qmt_data::IShiftType* shiftType = host.data->GetShiftTypes()->GetByID(selection.itemId);
        // The dialog bar holds types by id, so a type may have gone since it was selected. The
        // same test guards the leave type and the workplace.
        if (shiftType == nullptr)
            return DataInputOutcome::Nothing;
        return EnterShiftTypeAndSend(host, employees, from, to, planType, shiftType) < 0
                   ? DataInputOutcome::Nothing
                   : DataInputOutcome::Sent;
    }
    case DialogBarEntry::DeleteShifts:
        return DeleteItemsInRange(host, employees, from, to, planType, kShiftKinds, 27081, filter);
    case DialogBarEntry::DeleteAbsences:
        return DeleteItemsInRange(host, employees, from, to, planType, kAbsenceKind,
                                  kAbsenceDeletionDescription, filter);
    case DialogBarEntry::DeleteNotes:
        // Notes are collected without the plan type and the filter, unlike the shifts and absences
        // above.
        return ConfirmAndDeleteNotes(host, CollectNotes(host, employees, from, to)) < 0
                   ? DataInputOutcome::Nothing
                   : DataInputOutcome::Sent;
    case DialogBarEntry::LeaveType: {
        qmt_data::ILeaveType* leaveType = host.data->GetLeaveTypes()->GetByID(selection.itemId);
        if (leaveType == nullptr)
            return DataInputOutcome::Nothing;
        // A time range needs times that the selection does not hold, so the dialog opens with the
        // leave type and the days passed in.
        if (selection.timeOfDay == qmt_data::TimeRange)
            return OpenAbsencesDialog(host, employees, planType, -1, filter, leaveType, from, to);
        return EnterLeaveType(host, employees, from, to, planType, leaveType, selection.timeOfDay) < 0
                   ? DataInputOutcome::Nothing
                   : DataInputOutcome::Sent;
    }
    case DialogBarEntry::Workplace: {
        qmt_data::IWorkplace* workplace = host.data->GetWorkplaces()->GetByID(selection.itemId);
        if (workplace == nullptr)
            return DataInputOutcome::Nothing;
        // The list must live until SetWorkplaceOfItems returns, because its items are passed on as
        // pointers.
        qmt_plan::ScheduleItemList shifts;
        shifts.CollectShifts(employees, from, to, planType, filter);
        return SetWorkplaceOfItems(host, shifts.items, workplace) < 0 ? DataInputOutcome::Nothing
                                                                      : DataInputOutcome::Sent;
    }
    case DialogBarEntry::RemoveWorkplace:
        return RemoveWorkplaceInRange(host, employees, from, to, planType, filter) < 0
                   ? DataInputOutcome::Nothing
                   : DataInputOutcome::Sent;
    case DialogBarEntry::NewNote:
        return OpenNewNoteDialog(host, employees, from, to);
    case DialogBarEntry::CustomShift:
        return OpenNewCustomShiftDialog(host, employees, from, to, planType);
    case DialogBarEntry::None:
    // The last two come from the roster's general combo and have no action on cells here.
    case DialogBarEntry::AddEmployees:
    case DialogBarEntry::DeleteItems:
    default:
        return DataInputOutcome::Nothing;
    }
}

DataInputOutcome ApplyDialogBarEntryToNotesRow(const DataEntryHost& host, std::int32_t employeeId,
                                               std::uint32_t from, std::uint32_t to, bool withMenu,
                                               const DialogBarSelection& selection)
{
    qmt_data::IEmployee* employee = FindEmployee(host, employeeId);
    if (employee == nullptr)
        return DataInputOutcome::Nothing;
    if (to < from)
        std::swap(from, to);
    // The menu takes precedence, so the selected entry plays no part when it is asked for.
    if (withMenu)
        return ShowNotesRowContextMenu(host, employeeId, from, to);
    // In this row every entry except deleting notes means a new note, even a selected shift type
    // or workplace.
    if (selection.entry != DialogBarEntry::DeleteNotes)
        return OpenNewNoteDialog(host, {employee}, from, to);
    return ConfirmAndDeleteNotes(host, CollectNotes(host, {employee}, from, to)) < 0
               ? DataInputOutcome::Nothing
               : DataInputOutcome::Sent;
}

bool PickDialogBarEntryFromCells(const DataEntryHost& host, const SelectionRow& row, std::uint32_t from,
                                 std::uint32_t to, std::int32_t planType, qmt_filters::IFilter* filter,
                                 DialogBarComboController* dialogBar)
{
    // A pick needs one employee, so group rows are turned down.
    if (host.data == nullptr || dialogBar == nullptr || row.employeeId == 0)
        return false;
    if (to < from)
        std::swap(from, to);
    qmt_data::IEmployee* employee = host.data->GetEmployees()->GetByID(row.employeeId);
    if (employee == nullptr)
        return false;
    const std::int32_t display = ReadOnlyAbsencesDisplay(host);
    // Sorted in the schedule-item order; released when the list ends.
    qmt_plan::ScheduleItemList items;
    items.Collect({employee}, from, to, planType, filter, display == 2, display == 1,
                  kShiftKinds | kAbsenceKind);
    if (items.items.empty())
        return false;
    // With several items in the cells, the first in the sort order becomes the entry. The call has
    // to come before the list ends, since it passes a pointer to one of its items.
    dialogBar->SelectDialogBarEntryFromScheduleItem(items.items.front());
    return true;
}

// Returns -1 when there is nothing to delete or a check or the question stops it, otherwise the
// result of sending. Callers test for a negative value.
int ConfirmAndDeleteNotes(const DataEntryHost& host, const std::vector<qmt_data::INote*>& notes)
{
    if (notes.empty())
        return -1;
    // The set finds repeats while the vector keeps the order of first appearance. Three notes of
    // two employees lead to two employees being checked.
    std::set<qmt_data::IEmployee*> seen;
    EmployeeVector employees;
    for (qmt_data::INote* note : notes)
        if (qmt_data::IEmployee* employee = note->GetEmployee(); seen.insert(employee).second)
            employees.push_back(employee);
    // Write access is checked before the question, so the user is not asked to confirm a deletion
    // that is then refused.
    if (!CheckEmployeesWritable(host, employees, true))
        return -1;
    // The question appears only if the setting asks for it, and its wording depends on whether
    // there is one note or more.
    if (ReadBoolSetting(host, "ViewDataInputConfirmDeleteItem", false) &&
        !qmt_plan::AskQuestion(notes.size() == 1 ? kDeleteOneNoteQuestion : kDeleteNotesQuestion))
        return -1;
    qmt_rest::CScheduleDataChanges changes;
    for (qmt_data::INote* note : notes)
        qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, note);
    return SendChangesIfAny(host, changes, kNoteDeletionDescription);
}
