#include "DialogBarInput.h"

#include "AccessChecks.h"
#include "ExistingItemHandling.h"
#include "ScheduleItemList.h"
#include "ShiftTypeInput.h"

#include <ScheduleDataChanges.h>
#include <algorithm>
#include <qmt_data.h>

namespace {

constexpr int kAbsenceDeletionDescription = 27041;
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
        AddScheduleItemDeletion(changes, item);
    items.Clear();
    return SendChangesIfAny(host, changes, descriptionId) < 0 ? DataInputOutcome::Nothing
                                                              : DataInputOutcome::Sent;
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
                                     const DialogBarSelection& selection)
{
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
