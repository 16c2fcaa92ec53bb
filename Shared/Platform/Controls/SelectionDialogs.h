#pragma once
// The selection dialogs: CGroupSelectionDlg (one group, or several with a
// union flag), CGroupEmployeeSelectionDlg (groups plus a check list of their
// employees), CItemSelectionDlg (any number of items of one kind) and
// CSavedFilterSelectionDlg (one saved filter). The caller fills the input
// members, runs the dialog and reads the output members only after IDOK.
// Their rules live in SelectionDialogRules.h.

#include "ResizeDialog.h"
#include "SelectionDialogRules.h"

#include <set>
#include <string>
#include <vector>

namespace qmt_data {
class IData;
class IEmployee;
class IGroup;
} // namespace qmt_data

class CCheckTreeCtrl;
class QTreeWidget;

// What the two group dialogs share: the mode, the two trees and the options
// menu.
class CGroupTreeDialogBase : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int SingleTreeId = 1168;
    static constexpr int CheckTreeId = 1169;
    static constexpr int OptionsButtonId = 1044;
    static constexpr int OptionsMenuId = 353;
    static constexpr int OptionsIconId = 336;

    qmt_settings::ISettings* m_settings = nullptr;
    qmt_data::IData* m_data = nullptr;
    // Input: the pre-selected groups; output: the chosen groups.
    std::set<qmt_data::IGroup*> m_groups;

    const qmt_controls::GroupSelectionMode& Mode() const { return m_mode; }
    // The groups ticked in the check tree or selected in the single tree.
    std::vector<qmt_data::IGroup*> ChosenGroups() const;
    // Carries out a command of the options menu (the menu's own handler
    // calls this with the command the user chose).
    void RunOptionsCommand(int command);

protected:
    CGroupTreeDialogBase(int templateId, std::string multipleKey, std::string unionKey, QWidget* parent);

    // Starts the mode and the trees; singleOnly and the size key come from
    // the derived dialog.
    void StartTrees(bool singleOnly, const char* sizeKey);
    void ShowTreeOfMode();
    // Called after a menu command; the group dialog notifies the settings,
    // the group-and-employee dialog refills its list.
    virtual void OnOptionsChanged(int command) = 0;

    CCheckTreeCtrl* CheckTree() const;
    QTreeWidget* SingleTree() const;

    std::string m_multipleKey;
    std::string m_unionKey;
    qmt_controls::GroupSelectionMode m_mode;
    bool m_expandTree = true;
    bool m_singleTreeFilled = false;

private:
    void ShowOptionsMenu();
};

class CGroupSelectionDlg : public CGroupTreeDialogBase
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1463;
    static constexpr int PromptId = 1273;
    static constexpr int NoGroupMessageId = 9700;

    // Callers pass empty keys with singleOnly.
    CGroupSelectionDlg(int promptStringId, bool singleOnly, std::string multipleKey, std::string unionKey,
                       QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnOptionsChanged(int command) override;
    void done(int result) override;

private:
    int m_promptStringId;
    bool m_singleOnly;
};

class CGroupEmployeeSelectionDlg : public CGroupTreeDialogBase
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1501;
    static constexpr int EmployeeListId = 1024;

    CGroupEmployeeSelectionDlg(std::string multipleKey, std::string unionKey, QWidget* parent = nullptr);

    // Input: the rows checked at the first filling; output: the checked rows.
    std::set<qmt_data::IEmployee*> m_checkedEmployees;
    // Output: the unchecked rows.
    std::set<qmt_data::IEmployee*> m_uncheckedEmployees;

    // Refills the employee list from the chosen groups.
    void FillEmployeeList();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnOptionsChanged(int command) override;
    void done(int result) override;

private:
    bool m_firstFilling = true;
};

class CItemSelectionDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1457;
    static constexpr int PromptId = 1045;
    static constexpr int ListId = 1019;

    struct Entry
    {
        void* item;
        std::u16string text;
    };

    CItemSelectionDlg(QWidget* parent = nullptr);

    int m_titleStringId{}; // the window title
    std::vector<Entry> m_entries;
    qmt_settings::ISettings* m_settings = nullptr;
    std::u16string m_prompt;
    // Input: the pre-checked items; output: the checked items.
    std::set<void*> m_selectedItems;
    // Shared by the class; the caller sets it before each run.
    static std::string s_sizeKey;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void done(int result) override;
};

class CSavedFilterSelectionDlg : public CResizeDialog
{
    Q_OBJECT
public:
    static constexpr int TemplateId = 1458;
    static constexpr int ListId = 1019;

    // A saved filter of the current user as the filter store lists it.
    struct Filter
    {
        int id;
        std::u16string name;
    };

    CSavedFilterSelectionDlg(QWidget* parent = nullptr);

    qmt_settings::ISettings* m_settings = nullptr;
    std::vector<Filter> m_filters;
    // Input: the filter to preselect; output: the chosen filter; -1 none.
    int m_filterId = -1;

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void done(int result) override;

private:
    void FillList();
    std::vector<int> m_rowIds;
};
