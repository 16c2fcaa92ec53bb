#pragma once
// CStaffAdministrationDlg: the group tree of the open schedule on the left,
// the employees of the selected group (and of the groups below it) on the
// right. Groups are created, copied, edited, deleted, moved and sorted here;
// employees deleted and sorted, and opened in the employee dialog through
// the opener the main window hands in. What the user may do follows
// StaffRights.h. After every change the dialog refills itself from the data
// module, building the tree anew only when the group structure changed.

#include "GroupRules.h"

#include <MasterDataListDlg.h>
#include <ResizeDialog.h>
#include <functional>
#include <vector>
#include <ResourceImages.h>

class CCustomListCtrl;
class QTreeWidget;

namespace qmt_staff {

// What the main window lends the dialog.
struct StaffAdministrationHooks
{
    // Runs the employee dialog for the employee (null with createNew: a new
    // one) and answers its end code; newId receives a created employee's id.
    // Without an opener nothing opens.
    std::function<int(qmt_data::IEmployee* employee, bool createNew, bool readOnly, std::int32_t& newId)>
        openEmployee;
    // Empties the undo list (after a restricted user deleted an employee).
    std::function<void()> clearUndoList;
};

class CStaffAdministrationDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1431;
    static constexpr int TreeId = 1033;
    static constexpr int EmployeeListId = 1024;
    static constexpr int NewGroupId = 1077;
    static constexpr int EditGroupId = 1078;
    static constexpr int DeleteGroupId = 1079;
    static constexpr int SortGroupsId = 1076;
    static constexpr int MoveGroupId = 1034;
    static constexpr int SortCriteriaId = 1044;
    static constexpr int SortCriteriaIconId = 336;
    static constexpr int NewEmployeeId = 1080;
    static constexpr int EditEmployeeId = 1081;
    static constexpr int DeleteEmployeeId = 1082;
    static constexpr int SortEmployeesId = 1083;
    static constexpr int CloseId = 1036;
    static constexpr int NewGroupCommandId = 32863;
    static constexpr int CopyGroupCommandId = 32864;
    static constexpr int NewEmployeeCommandId = 32865;
    static constexpr int CopyEmployeeCommandId = 32866;
    static constexpr const char* SizeKey = "StaffAdministrationDlgLastSize";

    CStaffAdministrationDlg(const qmt_masterdata::MasterDataServices& services, StaffAdministrationHooks hooks,
                            QWidget* parent = nullptr);

    qmt_data::IGroup* SelectedGroup() const;
    qmt_data::IEmployee* SelectedEmployee() const;
    // The employees as the list shows them.
    std::vector<qmt_data::IEmployee*> ListedEmployees() const;

    void OpenGroupDialog(qmt_data::IGroup* group, bool createNew);
    void OpenEmployeeDialog(qmt_data::IEmployee* employee, bool createNew);
    void DeleteGroup();
    void DeleteEmployee();
    void OnMoveGroup();
    void OnSortGroups();
    void OnSortEmployees();
    // What the double clicks do (ctrl: a copy).
    void OnGroupDoubleClick(bool ctrl);
    void OnEmployeeDoubleClick(bool ctrl);

protected:
    bool OnInitDialog() override;
    void done(int code) override;

private:
    void Refresh(std::int32_t groupId, std::int32_t employeeId, bool rebuild);
    // After the service refused a change: the schedule data read again, and
    // the dialog refilled with the group selected.
    void ReloadAfterRefusal(std::int32_t groupId);
    void FillEmployeeList(qmt_data::IEmployee* select);
    void UpdateGroupButtons();
    void UpdateEmployeeButtons();
    void OnGroupSelected();
    void OnEmployeeSelected();
    void OnSortCriteriaMenu();
    void FocusCloseIfNothingFocused();
    bool Setting(const char* key, bool defaultValue) const;
    std::u16string GroupText(qmt_data::IGroup* group) const;
    void Enable(int id, bool enabled);

    qmt_masterdata::MasterDataServices m_services;
    StaffAdministrationHooks m_hooks;
    qmt_data::IUserPermit* m_user = nullptr;
    bool m_filling = false;
    GroupSnapshot m_snapshot;
    QTreeWidget* m_tree = nullptr;
    CCustomListCtrl* m_list = nullptr;
};

// Marks the dialog's size key to be saved.
void MarkStaffAdministrationSettingsToSave(qmt_settings::ISettings* settings);

} // namespace qmt_staff
