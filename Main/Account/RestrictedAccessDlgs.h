#pragma once
// The restricted-access dialogs of the user's permit: what a user with
// restricted rights may see and do. CUserSpecificationRestrictedRightsDlg
// shows five pages (general, read-only, write, groups, employees); the
// first three edit options of the user's permit, the last two the
// user's group and employee access entries, which are added, changed and
// removed through the small add and edit dialogs below. Everything works on
// detached copies: OK writes the options into the edited user's permit
// and hands the edited entries back; nothing is posted here (the user
// permit dialog posts the differences).

#include "AccessRules.h"

#include <Dialog.h>
#include <ResizeDialog.h>
#include <vector>

class CCustomListCtrl;
class QIcon;
class QTreeWidget;
namespace qmt_data {
class IData;
class IEmployee;
class IEmployeeAccess;
class IGroup;
class IGroupAccess;
class IUserPermit;
} // namespace qmt_data
namespace qmt_settings {
class ISettings;
}

// ---- the option pages
class CUserRestrictedRightsGeneralChildDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CUserRestrictedRightsGeneralChildDlg(QWidget* parent = nullptr);
    std::int32_t m_statistics = 0;
    std::int32_t m_masterData = 0;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CUserRestrictedRightsReadOnlyChildDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CUserRestrictedRightsReadOnlyChildDlg(QWidget* parent = nullptr);
    std::int32_t m_absencesDisplay = 0;
    bool m_showNotes = false;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

class CUserRestrictedRightsWriteChildDlg : public CDialog
{
    Q_OBJECT
public:
    explicit CUserRestrictedRightsWriteChildDlg(QWidget* parent = nullptr);
    bool m_createEmployees = false;
    bool m_updateEmployeeMasterData = false;
    bool m_deleteEmployees = false;
    bool m_scheduleCustomShifts = false;
    std::array<bool, 20> m_categories{};
    // Reads the controls into the members (the categories from the ticks).
    void SaveTo(qmt_account::RestrictedOptions& options);

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

// ---- the access pages
class CUserRestrictedRightsEmployeesChildDlg : public CDialog
{
    Q_OBJECT
public:
    CUserRestrictedRightsEmployeesChildDlg(qmt_data::IData* data, qmt_settings::ISettings* settings,
                                           std::int32_t collaboratorId, QWidget* parent = nullptr);

    qmt_account::CEmployeeAccessSet& Entries() { return m_entries; }
    const std::vector<qmt_account::EmployeeAccessRow>& Rows() const { return m_rows; }
    qmt_data::IEmployee* SelectedEmployee() const;
    void SelectEmployee(qmt_data::IEmployee* employee);
    void OnColumnClick(int column);
    void OnAdd();
    void OnEdit();
    void OnRemove();

protected:
    bool OnInitDialog() override;

private:
    void FillList(qmt_data::IEmployee* select);
    void UpdateButtons();

    qmt_data::IData* m_data;
    qmt_settings::ISettings* m_settings;
    qmt_account::CEmployeeAccessSet m_entries;
    std::vector<qmt_account::EmployeeAccessRow> m_rows;
    bool m_filling = false;
    CCustomListCtrl* m_list = nullptr;
};

class CUserRestrictedRightsGroupsChildDlg : public CDialog
{
    Q_OBJECT
public:
    CUserRestrictedRightsGroupsChildDlg(qmt_data::IData* data, qmt_settings::ISettings* settings,
                                        std::int32_t collaboratorId, QWidget* parent = nullptr);

    qmt_account::CGroupAccessSet& Entries() { return m_entries; }
    const std::vector<qmt_account::GroupAccessNode>& Nodes() const { return m_nodes; }
    qmt_data::IGroup* SelectedGroup() const;
    void SelectGroup(qmt_data::IGroup* group);
    void OnAdd();
    void OnEdit();
    void OnRemove();

protected:
    bool OnInitDialog() override;

private:
    void FillTree(qmt_data::IGroup* select);
    void UpdateButtons();

    qmt_data::IData* m_data;
    qmt_settings::ISettings* m_settings;
    qmt_account::CGroupAccessSet m_entries;
    std::vector<qmt_account::GroupAccessNode> m_nodes;
    QTreeWidget* m_tree = nullptr;
};

// ---- the dialog with the five pages
class CUserSpecificationRestrictedRightsDlg : public CDialog
{
    Q_OBJECT
public:
    // The user's permit and both entry vectors stay the caller's; the
    // pages work on copies until OK.
    CUserSpecificationRestrictedRightsDlg(qmt_data::IData* data, qmt_settings::ISettings* settings,
                                          qmt_data::IUserPermit* permit,
                                          std::vector<qmt_data::IGroupAccess*>& groups,
                                          std::vector<qmt_data::IEmployeeAccess*>& employees,
                                          QWidget* parent = nullptr);

    enum Page : int
    {
        PageGeneral,
        PageReadOnly,
        PageWrite,
        PageGroups,
        PageEmployees,
        PageCount
    };
    CDialog* GetPage(int index) const;
    int CurrentPage() const;
    void ShowPage(int index);
    CUserRestrictedRightsGeneralChildDlg& General() { return m_general; }
    CUserRestrictedRightsReadOnlyChildDlg& ReadOnly() { return m_readOnly; }
    CUserRestrictedRightsWriteChildDlg& Write() { return m_write; }
    CUserRestrictedRightsGroupsChildDlg& Groups() { return m_groupsPage; }
    CUserRestrictedRightsEmployeesChildDlg& Employees() { return m_employeesPage; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    qmt_data::IUserPermit* m_permit;
    std::vector<qmt_data::IGroupAccess*>& m_groups;
    std::vector<qmt_data::IEmployeeAccess*>& m_employees;
    qmt_account::RestrictedOptions m_loaded;
    CUserRestrictedRightsGeneralChildDlg m_general;
    CUserRestrictedRightsReadOnlyChildDlg m_readOnly;
    CUserRestrictedRightsWriteChildDlg m_write;
    CUserRestrictedRightsGroupsChildDlg m_groupsPage;
    CUserRestrictedRightsEmployeesChildDlg m_employeesPage;
};

// ---- the add and edit dialogs
// Picks employees of a group, each ticked one, and one level. The caller
// presets the level (read-and-write); the level buttons show it on opening.
class CEmployeeAccessAddDlg : public CResizeDialog
{
    Q_OBJECT
public:
    CEmployeeAccessAddDlg(qmt_data::IData* data, qmt_settings::ISettings* settings, QWidget* parent = nullptr);
    std::int32_t m_level = qmt_account::AccessReadAndWrite;
    std::vector<qmt_data::IEmployee*> m_employees;
    // The employees listed for the group selected in the tree.
    void FillEmployeeList();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;
    void done(int result) override;

private:
    qmt_data::IData* m_data;
    qmt_settings::ISettings* m_settings;
};

// Picks one group and one level (preset by the caller, shown on opening); OK
// without a group keeps the dialog open.
class CGroupAccessAddDlg : public CResizeDialog
{
    Q_OBJECT
public:
    CGroupAccessAddDlg(qmt_data::IData* data, qmt_settings::ISettings* settings, QWidget* parent = nullptr);
    std::int32_t m_level = qmt_account::AccessReadAndWrite;
    qmt_data::IGroup* m_group = nullptr;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange& dx) override;
    void done(int result) override;

private:
    qmt_data::IData* m_data;
    qmt_settings::ISettings* m_settings;
};

// Changes the level of one employee (template 1428) or group (1426).
class CGroupOrEmployeeAccessEditDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int GroupTemplateId = 1426;
    static constexpr int EmployeeTemplateId = 1428;
    explicit CGroupOrEmployeeAccessEditDlg(int templateId, QWidget* parent = nullptr);
    std::u16string m_name;
    std::int32_t m_level = qmt_account::AccessReadAndWrite;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

// The save-settings callbacks of these dialogs' keys.
void MarkRestrictedRightsEmployeesSettingsToSave(qmt_settings::ISettings* settings);
void MarkEmployeeAccessAddSettingsToSave(qmt_settings::ISettings* settings);
void MarkGroupAccessAddSettingsToSave(qmt_settings::ISettings* settings);
