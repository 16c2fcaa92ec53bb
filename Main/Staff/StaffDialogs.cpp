#include "StaffDialogs.h"

#include "GroupDlg.h"
#include "LeaveRunDlgs.h"
#include "StaffRights.h"

#include <ResourceLibrary.h>
#include <qmt_data.h>
#include <qmt_data_groups.h>

namespace qmt_staff {

std::int32_t GroupIdOfViewMessage(std::uintptr_t item, qmt_data::IData* data)
{
    qmt_data::IGroups* groups = data != nullptr ? data->GetGroups() : nullptr;
    if (groups == nullptr || item == 0)
        return 0;
    for (std::int32_t i = 0; qmt_data::IGroup* group = groups->GetAt(i); ++i) {
        if (reinterpret_cast<std::uintptr_t>(group) == item)
            return group->GetID();
    }
    return 0;
}

int RunViewGroupDialog(std::int32_t id, const qmt_masterdata::MasterDataServices& services, QWidget* parent)
{
    qmt_data::IGroups* groups = services.data != nullptr ? services.data->GetGroups() : nullptr;
    qmt_data::IGroup* group = groups != nullptr ? groups->GetByID(id) : nullptr;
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

void MarkStaffSettingsToSave(qmt_settings::ISettings* settings)
{
    MarkStaffAdministrationSettingsToSave(settings);
    MarkLeaveRunSettingsToSave(settings);
}

} // namespace qmt_staff
