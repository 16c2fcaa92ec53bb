#include "DialogBarInput.h"

#include "AccessChecks.h"
#include "DialogBarComboController.h"
#include "ExistingItemHandling.h"
#include "ScheduleItemList.h"
#include "ShiftTypeInput.h"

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
constexpr std::uint32_t kShiftKinds = 15;
constexpr std::uint32_t kAbsenceKind = 16;

// Deletes the shifts or the absences of the range after the deletion check
// (with its confirmation question).
DataInputOutcome DeleteItemsInRange(const DataEntryHost& host, const EmployeeVector& employees,
                                    std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                    std::uint32_t kindMask, int descriptionId)
{
    EmployeeVector collected = employees;
    if (kindMask == kAbsenceKind && host.data != nullptr) {
        // Absences of employees the user may not change are left out when
        // the user does not see them at all.
        qmt_data::IUserPermit* user = host.data->GetCurrentUser();
        const std::int32_t display = user == nullptr ? 2 : user->GetReadOnlyAbsencesDisplay();
        if (display == 2)
            std::erase_if(collected, [&](qmt_data::IEmployee* employee) {
                return host.data->GetEmployeeAccessLevel(employee) != qmt_data::AccessReadWrite;
            });
    }
    ScheduleItemList items;
    items.Collect(collected, from, to, planType, kindMask);
    if (items.Empty() || !CheckItemsDeletable(host, items.Items(), true, false, true))
        return DataInputOutcome::Nothing;
    qmt_rest::CScheduleDataChanges changes;
    for (qmt_data::IScheduleItem* item : items.Items())
        qmt_plan::AddScheduleItemDeletion(changes, item);
    items.Clear();
    return SendChangesIfAny(host, changes, descriptionId) < 0 ? DataInputOutcome::Nothing
                                                              : DataInputOutcome::Sent;
}

// How the current user sees absences of employees it may not write: 2 not
// at all (also without a user), 1 anonymised, 0 as they are.
std::int32_t ReadOnlyAbsencesDisplay(const DataEntryHost& host)
{
    qmt_data::IUserPermit* user = host.data == nullptr ? nullptr : host.data->GetCurrentUser();
    return user == nullptr ? 2 : user->GetReadOnlyAbsencesDisplay();
}

// The notes of the employees dated from `from` to `to`, employee by
// employee; notes of employees the user may not write are left out when the
// user does not see read-only notes.
std::vector<qmt_data::INote*> CollectNotes(const DataEntryHost& host, const EmployeeVector& employees,
                                           std::uint32_t from, std::uint32_t to)
{
    qmt_data::IUserPermit* user = host.data == nullptr ? nullptr : host.data->GetCurrentUser();
    const bool onlyIfWritable = user != nullptr && !user->GetShowReadOnlyNotes();
    std::vector<qmt_data::INote*> notes;
    for (qmt_data::IEmployee* employee : employees)
        qmt_plan::AppendEmployeeItemsInRange(notes, employee, from, to, onlyIfWritable);
    return notes;
}

} // namespace

EmployeeVector GetRowEmployees(const DataEntryHost& host, const SelectionRow& row, std::uint32_t from,
                               std::uint32_t to)
{
    EmployeeVector employees;
    if (host.data == nullptr)
        return employees;
    if (row.employeeId != 0) {
        if (qmt_data::IEmployee* employee = host.data->GetEmployees()->GetByID(row.employeeId))
            employees.push_back(employee);
        return employees;
    }
    qmt_data::IGroup* group = row.groupId == 0 ? nullptr : host.data->GetGroups()->GetByID(row.groupId);
    if (group == nullptr)
        return employees;
    employees.resize(group->GetMemberCount(from, to, false));
    employees.resize(
        std::min<std::size_t>(employees.size(), group->GetMembers(employees.data(), from, to, false)));
    std::sort(employees.begin(), employees.end(),
              [](qmt_data::IEmployee* a, qmt_data::IEmployee* b) { return a->GetID() < b->GetID(); });
    return employees;
}

DataInputOutcome ApplyDialogBarEntry(const DataEntryHost& host, const SelectionRow& row, std::uint32_t from,
                                     std::uint32_t to, std::int32_t planType,
                                     const DialogBarSelection& selection, qmt_filters::IFilter* filter)
{
    // Only the deletions would consult the filter, and no view filter exists
    // in this version yet.
    (void)filter;
    if (host.data == nullptr)
        return DataInputOutcome::Nothing;
    if (to < from)
        std::swap(from, to);
    const bool groupRow = row.employeeId == 0;
    if (groupRow && !ReadBoolSetting(host, "ViewGroupCellEnableDataInput", false))
        return DataInputOutcome::Nothing;
    const EmployeeVector employees = GetRowEmployees(host, row, from, to);

    switch (selection.entry) {
    case DialogBarEntry::ShiftType: {
        qmt_data::IShiftType* shiftType = host.data->GetShiftTypes()->GetByID(selection.itemId);
        if (shiftType == nullptr)
            return DataInputOutcome::Nothing;
        return EnterShiftTypeAndSend(host, employees, from, to, planType, shiftType) < 0
                   ? DataInputOutcome::Nothing
                   : DataInputOutcome::Sent;
    }
    case DialogBarEntry::DeleteShifts:
        return DeleteItemsInRange(host, employees, from, to, planType, kShiftKinds, 27081);
    case DialogBarEntry::DeleteAbsences:
        return DeleteItemsInRange(host, employees, from, to, planType, kAbsenceKind,
                                  kAbsenceDeletionDescription);
    case DialogBarEntry::DeleteNotes:
        return ConfirmAndDeleteNotes(host, CollectNotes(host, employees, from, to)) < 0
                   ? DataInputOutcome::Nothing
                   : DataInputOutcome::Sent;
    case DialogBarEntry::None:
    case DialogBarEntry::AddEmployees:
    case DialogBarEntry::DeleteItems:
        return DataInputOutcome::Nothing;
    default:
        // Notes, leave types, custom shifts and workplaces are entered
        // through their own dialogs and inputs, which this build lacks.
        return DataInputOutcome::NotAvailable;
    }
}

DataInputOutcome ApplyDialogBarEntryToNotesRow(const DataEntryHost& host, std::int32_t employeeId,
                                               std::uint32_t from, std::uint32_t to, bool withMenu,
                                               const DialogBarSelection& selection)
{
    qmt_data::IEmployee* employee =
        host.data == nullptr || employeeId == 0 ? nullptr : host.data->GetEmployees()->GetByID(employeeId);
    if (employee == nullptr)
        return DataInputOutcome::Nothing;
    // The notes-line menu and the note dialog are not in this version.
    if (withMenu || selection.entry != DialogBarEntry::DeleteNotes)
        return DataInputOutcome::NotAvailable;
    if (to < from)
        std::swap(from, to);
    return ConfirmAndDeleteNotes(host, CollectNotes(host, {employee}, from, to)) < 0
               ? DataInputOutcome::Nothing
               : DataInputOutcome::Sent;
}

bool PickDialogBarEntryFromCells(const DataEntryHost& host, const SelectionRow& row, std::uint32_t from,
                                 std::uint32_t to, std::int32_t planType, qmt_filters::IFilter* filter,
                                 DialogBarComboController* dialogBar)
{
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
    dialogBar->SelectDialogBarEntryFromScheduleItem(items.items.front());
    return true;
}

int ConfirmAndDeleteNotes(const DataEntryHost& host, const std::vector<qmt_data::INote*>& notes)
{
    if (notes.empty())
        return -1;
    std::set<qmt_data::IEmployee*> seen;
    EmployeeVector employees;
    for (qmt_data::INote* note : notes)
        if (qmt_data::IEmployee* employee = note->GetEmployee(); seen.insert(employee).second)
            employees.push_back(employee);
    if (!CheckEmployeesWritable(host, employees, true))
        return -1;
    if (ReadBoolSetting(host, "ViewDataInputConfirmDeleteItem", false) &&
        !qmt_plan::AskQuestion(notes.size() == 1 ? kDeleteOneNoteQuestion : kDeleteNotesQuestion))
        return -1;
    qmt_rest::CScheduleDataChanges changes;
    for (qmt_data::INote* note : notes)
        qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, note);
    return SendChangesIfAny(host, changes, kNoteDeletionDescription);
}
