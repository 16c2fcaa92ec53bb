/*
 * Opens the staff dialogs modally and hands their end codes back to the caller. A view names its
 * group or employee by address; that address is first turned into an id, and the id is looked up
 * again in the data before a dialog is built, so the dialog gets the object the data holds at that
 * moment. The user's rights are asked between the lookup and the dialog, and a refusal looks to
 * the caller like a cancelled dialog. The leave runs take no item and start with a group from the
 * saved view selection.
 */
#include "StaffDialogs.h"

#include "GroupDlg.h"
#include "LeaveRunDlgs.h"
#include "MembershipDlgs.h"
#include "StaffRights.h"

#include <DayNumber.h>
#include <GroupDisplay.h>
#include <ResourceLibrary.h>
#include <SelectionState.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_settings.h>
#include <vector>

namespace qmt_staff {

std::int32_t GroupIdOfViewMessage(std::uintptr_t item, qmt_data::IData* data)
{
    qmt_data::IGroups* groups = data != nullptr ? data->GetGroups() : nullptr;
    if (groups == nullptr || item == 0)
        return 0;
    // The first null from GetAt ends the walk, so no count is needed.
    for (std::int32_t i = 0; qmt_data::IGroup* group = groups->GetAt(i); ++i) {
        if (reinterpret_cast<std::uintptr_t>(group) == item)
            return group->GetID();
    }
    return 0;
}

std::int32_t EmployeeIdOfViewMessage(std::uintptr_t employee, qmt_data::IData* data)
{
    qmt_data::IEmployees* employees = data != nullptr ? data->GetEmployees() : nullptr;
    if (employees == nullptr || employee == 0)
        return 0;
    // GetItems fills the vector through a raw pointer, so it must have its full size beforehand;
    // afterwards it is cut to the number GetItems reports. A negative number counts as 0, since -1
    // cast to size_t would ask for a huge vector.
    std::vector<qmt_data::IEmployee*> all(static_cast<std::size_t>(std::max(employees->GetCount(), 0)));
    all.resize(static_cast<std::size_t>(std::max(employees->GetItems(all.data()), 0)));
    for (qmt_data::IEmployee* live : all) {
        if (reinterpret_cast<std::uintptr_t>(live) == employee)
            return live->GetID();
    }
    return 0;
}

int RunViewGroupDialog(std::int32_t id, const qmt_masterdata::MasterDataServices& services, QWidget* parent)
{
    qmt_data::IGroups* groups = services.data != nullptr ? services.data->GetGroups() : nullptr;
    qmt_data::IGroup* group = groups != nullptr ? groups->GetByID(id) : nullptr;
    // The group may still be null here. The rule stays closed for null, so the dereference below
    // is reached only with a group that was found.
    const OpenRule rule = GroupDialogFromView(services.data, group);
    if (!rule.open)
        return qmt_platform::IDCANCEL;
    CGroupDlg dialog(services, group->GetParentGroup(), group, false, rule.readOnly, parent);
    return dialog.DoModal();
}

int RunStaffAdministration(const qmt_masterdata::MasterDataServices& services, StaffAdministrationHooks hooks,
                           QWidget* parent)
{
    CStaffAdministrationDlg dialog(services, std::move(hooks), parent);
    return dialog.DoModal();
}

qmt_data::IGroup* FirstSelectedGroup(qmt_data::IData* data, qmt_settings::ISettings* settings)
{
    if (data == nullptr)
        return nullptr;
    // The selection arrives as a set, so it is copied into a list that can be sorted into tree
    // order before the front is taken.
    qmt_toolkit::GroupSet selected;
    qmt_toolkit::ParseGroupSelection(data, settings, selected, "ViewSelectedGroupsByName", "ViewSelectedGroupsByID");
    qmt_toolkit::GroupList ordered(selected.begin(), selected.end());
    qmt_toolkit::SortGroupsInTreeOrder(ordered);
    return ordered.empty() ? nullptr : ordered.front();
}

int RunAnnualLeaveStatement(const qmt_masterdata::MasterDataServices& services, QWidget* parent)
{
    CAnnualLeaveStatementDlg dialog(services, FirstSelectedGroup(services.data, services.settings), GetToday(),
                                    parent);
    return dialog.DoModal();
}

int RunRemainingLeaveExpiration(const qmt_masterdata::MasterDataServices& services, QWidget* parent)
{
    CRemainingLeaveEntitlementExpirationDlg dialog(services, FirstSelectedGroup(services.data, services.settings),
                                                   GetToday(), parent);
    return dialog.DoModal();
}

void MarkStaffSettingsToSave(qmt_settings::ISettings* settings)
{
    MarkStaffAdministrationSettingsToSave(settings);
    MarkLeaveRunSettingsToSave(settings);
    if (settings != nullptr) {
        // The employee dialog's item dialogs that remember their size.
        settings->MarkKeyToSave("IndividualWorkingTimeDlgLastSize");
        settings->MarkKeyToSave("ShiftCycleAssignmentDlgLastSize");
        settings->MarkKeyToSave(CMembershipsDlg::SizeKey);
        settings->MarkKeyToSave(CMembershipDlg::SizeKey);
    }
}

int RunViewEmployeeDialog(std::int32_t id, const EmployeeDlgServices& services, QWidget* parent)
{
    qmt_data::IData* data = services.services.data;
    qmt_data::IEmployee* employee =
        data != nullptr && data->GetEmployees() != nullptr ? data->GetEmployees()->GetByID(id) : nullptr;
    const EmployeeDialogAccess access = AccessToEmployeeDialog(data, employee);
    if (!access.open)
        return qmt_platform::IDCANCEL;
    CEmployeeDlg dialog(services, employee, false, access.readOnly, parent);
    // A dialog that was constructed may still report itself unusable; it is then never run, and
    // the caller gets the same code as for a refused one.
    if (!dialog.IsUsable())
        return qmt_platform::IDCANCEL;
    return dialog.DoModal();
}

} // namespace qmt_staff
