/*
 * Runs the dialogs that pick groups, groups with their employees, items of one kind or a saved
 * filter. Each OnInitDialog restores the last size and fills the controls from the members; OnOK
 * writes the choice back to those members and ends the dialog, while done stores the size whatever
 * the result. The two group dialogs share a base in which m_mode decides between a check tree and
 * a single tree, and ChosenGroups reads the one in use. Rows and tree items carry plain pointers
 * that come back as the result, so the objects behind them have to stay alive meanwhile.
 */
#include "SelectionDialogs.h"

#include "CheckControls.h"
#include "ControlHelpers.h"
#include "DialogHelpers.h"
#include <ResourceImages.h>
#include "ResourceLibrary.h"
#include "SelectionState.h"
#include "UserFormats.h"
#include "qmt_settings.h"

#include <QAction>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

using namespace qmt_controls;

namespace {

// Without settings or without a key the default counts, so a group dialog can be used with empty
// mode keys.
bool ReadBool(qmt_settings::ISettings* settings, const std::string& key, bool defaultValue)
{
    if (settings == nullptr || key.empty())
        return defaultValue;
    return settings->GetSetting(key.c_str(), true)->GetBool(defaultValue);
}

} // namespace

// ---------------------------------------------------------------------------
// Group trees

CGroupTreeDialogBase::CGroupTreeDialogBase(int templateId, std::string multipleKey, std::string unionKey,
                                           QWidget* parent)
    : CResizeDialog(templateId, parent), m_multipleKey(std::move(multipleKey)), m_unionKey(std::move(unionKey))
{
    OnCommand(OptionsButtonId, BN_CLICKED, [this] { ShowOptionsMenu(); });
}

CCheckTreeCtrl* CGroupTreeDialogBase::CheckTree() const
{
    return Control<CCheckTreeCtrl>(CheckTreeId);
}

QTreeWidget* CGroupTreeDialogBase::SingleTree() const
{
    return Control<QTreeWidget>(SingleTreeId);
}

// Call this after the base's OnInitDialog, since a size is not restored before that, and with
// m_groups already set, since their number helps to decide the mode. The mode has to be known
// before ShowTreeOfMode, and the tree filled before the groups handed in are looked up in it.
void CGroupTreeDialogBase::StartTrees(bool singleOnly, const char* sizeKey)
{
    RestoreSize(m_settings, sizeKey);
    GroupSelectionInput input;
    input.singleOnly = singleOnly;
    input.enableMultipleSetting = ReadBool(m_settings, "DialogEnableMultipleGroupSelection", false);
    input.multipleKeySetting = ReadBool(m_settings, m_multipleKey, false);
    input.unionKeySetting = ReadBool(m_settings, m_unionKey, true);
    input.preselectedCount = m_groups.size();
    m_mode = StartGroupSelection(input);
    m_expandTree = ReadBool(m_settings, "DialogExpandGroupTree", true);

    if (auto* options = Control<QPushButton>(OptionsButtonId))
    {
        qmt_platform::SetButtonIcon(options, OptionsIconId);
        options->setVisible(m_mode.multipleAllowed);
    }
    if (CCheckTreeCtrl* checkTree = CheckTree())
    {
        checkTree->m_independentChecks = true;
        // Turns the tree's signal into a command, so that a derived dialog can handle it with
        // OnCommand.
        connect(checkTree, &CCheckTreeCtrl::checkChanged, this, [this] { RouteCommand(CheckTreeId, CTN_CHECKCHANGED); });
    }
    ShowTreeOfMode();

    if (m_groups.empty())
        return;
    if (m_mode.severalGroups)
    {
        CCheckTreeCtrl* checkTree = CheckTree();
        if (checkTree == nullptr)
            return;
        for (qmt_data::IGroup* group : m_groups)
        {
            // A group that is not in the tree is ignored.
            QTreeWidgetItem* item = FindTreeItemByData(checkTree, group);
            if (item == nullptr)
                continue;
            checkTree->SetCheck(item, true);
            // In a collapsed tree a ticked group could stay out of sight; scrolling to it opens
            // its parents.
            if (!m_expandTree)
                checkTree->scrollToItem(item);
        }
    }
    else if (QTreeWidget* single = SingleTree())
    {
        // m_groups is ordered by pointer value. When a singleOnly dialog gets several groups, the
        // one selected is the first in that order, not the first the caller thought of.
        if (QTreeWidgetItem* item = FindTreeItemByData(single, *m_groups.begin()))
            single->setCurrentItem(item);
    }
}

void CGroupTreeDialogBase::ShowTreeOfMode()
{
    CCheckTreeCtrl* checkTree = CheckTree();
    QTreeWidget* single = SingleTree();
    if (m_mode.severalGroups)
    {
        if (checkTree != nullptr)
        {
            // Filled anew each time, so switching back clears the ticks.
            FillGroupCheckTree(*checkTree, m_data, m_expandTree);
            checkTree->setVisible(true);
        }
        if (single != nullptr)
            single->setVisible(false);
        return;
    }
    if (single != nullptr)
    {
        // Filled only once, so the current group is still selected after a switch to the check
        // tree and back.
        if (!m_singleTreeFilled)
        {
            FillGroupTree(*single, m_data, m_expandTree, nullptr);
            m_singleTreeFilled = true;
        }
        single->setVisible(true);
    }
    if (checkTree != nullptr)
        checkTree->setVisible(false);
}

// The single tree gives at most one group, and none when there is no current item or the item
// carries no data. The check tree gives every ticked group.
std::vector<qmt_data::IGroup*> CGroupTreeDialogBase::ChosenGroups() const
{
    std::vector<qmt_data::IGroup*> groups;
    if (m_mode.severalGroups)
    {
        if (CCheckTreeCtrl* checkTree = CheckTree())
        {
            std::vector<void*> data;
            checkTree->GetCheckedItemData(data);
            for (void* item : data)
                groups.push_back(static_cast<qmt_data::IGroup*>(item));
        }
        return groups;
    }
    if (QTreeWidget* single = SingleTree())
        if (QTreeWidgetItem* item = single->currentItem())
            if (void* data = CCheckTreeCtrl::GetItemData(item))
                groups.push_back(static_cast<qmt_data::IGroup*>(data));
    return groups;
}

void CGroupTreeDialogBase::RunOptionsCommand(int command)
{
    if (command == ID_GROUPSEL_SEVERAL_GROUPS)
    {
        m_mode.severalGroups = !m_mode.severalGroups;
        if (m_settings != nullptr && !m_multipleKey.empty())
            m_settings->SetBool(m_multipleKey.c_str(), m_mode.severalGroups);
        // The choice is not carried from one tree to the other: turning several groups on starts
        // without ticks, and turning it off brings back the single tree's own selection.
        ShowTreeOfMode();
    }
    else if (command == ID_GROUPSEL_UNION)
    {
        if (!m_mode.severalGroups)
            return; // the command is disabled then
        m_mode.unionOfGroups = !m_mode.unionOfGroups;
        if (m_settings != nullptr && !m_unionKey.empty())
            m_settings->SetBool(m_unionKey.c_str(), m_mode.unionOfGroups);
    }
    else
    {
        return;
    }
    // Comes after the tree has been switched, because the employee dialog's override reads
    // ChosenGroups from the tree now in use. An unknown command has returned before this point.
    OnOptionsChanged(command);
}

void CGroupTreeDialogBase::ShowOptionsMenu()
{
    auto* button = Control<QPushButton>(OptionsButtonId);
    if (button == nullptr)
        return;
    const OptionsMenuState state = GetOptionsMenuState(m_mode);
    QMenu menu(this);
    QAction* several = menu.addAction(qmt_platform::LoadResString(ID_GROUPSEL_SEVERAL_GROUPS));
    several->setCheckable(true);
    several->setChecked(state.severalChecked);
    QAction* unionAction = menu.addAction(qmt_platform::LoadResString(ID_GROUPSEL_UNION));
    unionAction->setCheckable(true);
    unionAction->setChecked(state.unionChecked);
    unionAction->setEnabled(state.unionEnabled);
    // exec returns null when the menu is dismissed, and then neither command runs. The tick Qt
    // flips on the chosen action is lost with the menu; RunOptionsCommand flips the mode itself.
    QAction* chosen = menu.exec(button->mapToGlobal(button->rect().topRight()));
    if (chosen == several)
        RunOptionsCommand(ID_GROUPSEL_SEVERAL_GROUPS);
    else if (chosen == unionAction && chosen != nullptr)
        RunOptionsCommand(ID_GROUPSEL_UNION);
}

// ---------------------------------------------------------------------------
// One or several groups

CGroupSelectionDlg::CGroupSelectionDlg(int promptStringId, bool singleOnly, std::string multipleKey,
                                       std::string unionKey, QWidget* parent)
    : CGroupTreeDialogBase(TemplateId, std::move(multipleKey), std::move(unionKey), parent),
      m_promptStringId(promptStringId), m_singleOnly(singleOnly)
{
}

bool CGroupSelectionDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    if (auto* prompt = Control<QLabel>(PromptId))
        prompt->setText(qmt_platform::LoadResString(m_promptStringId));
    StartTrees(m_singleOnly, "GroupSelectionDlgLastSize");
    return true;
}

void CGroupSelectionDlg::OnOK()
{
    // Until the checks have passed m_groups stays as it was, so a refused or cancelled dialog
    // leaves the groups handed in untouched.
    if (!UpdateData(true))
        return;
    const std::vector<qmt_data::IGroup*> chosen = ChosenGroups();
    if (chosen.empty())
    {
        MessageBox(NoGroupMessageId, qmt_platform::MessageIcon::Error);
        // The focus goes to the tree in use, as the other one is hidden.
        if (QWidget* tree = GetDlgItem(m_mode.severalGroups ? CheckTreeId : SingleTreeId))
            tree->setFocus();
        return;
    }
    // Replaces the whole set, so a group that was handed in but is not in the tree drops out of
    // the result.
    m_groups = std::set<qmt_data::IGroup*>(chosen.begin(), chosen.end());
    EndDialog(qmt_platform::IDOK);
}

void CGroupSelectionDlg::OnOptionsChanged(int command)
{
    // The base has already stored the new value. Switching between one and several groups is
    // stored too, but does not call NotifyChanged.
    if (command == ID_GROUPSEL_UNION && m_settings != nullptr)
        m_settings->NotifyChanged();
}

// Runs for OK and cancel alike, so the size is remembered even when the choice is dropped.
void CGroupSelectionDlg::done(int result)
{
    StoreSize(m_settings, "GroupSelectionDlgLastSize");
    CResizeDialog::done(result);
}

// ---------------------------------------------------------------------------
// Groups and their employees

CGroupEmployeeSelectionDlg::CGroupEmployeeSelectionDlg(std::string multipleKey, std::string unionKey,
                                                       QWidget* parent)
    : CGroupTreeDialogBase(TemplateId, std::move(multipleKey), std::move(unionKey), parent)
{
}

bool CGroupEmployeeSelectionDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    StartTrees(false, "GroupEmployeeSelectionDlgLastSize");
    // Both handlers are attached after StartTrees, so the ticks and the selection it makes do not
    // fill the list. An earlier filling would use up m_firstFilling; the one call at the end does
    // the first filling with the groups in place.
    if (QTreeWidget* single = SingleTree())
        connect(single, &QTreeWidget::currentItemChanged, this, [this] { FillEmployeeList(); });
    OnCommand(CheckTreeId, CTN_CHECKCHANGED, [this] { FillEmployeeList(); });
    FillEmployeeList();
    return true;
}

// Rebuilds the list from the chosen groups. m_checkedEmployees counts only in the first filling:
// with A and B listed and only A handed in, A alone is ticked at first, and both are after any
// later change of groups or options. Ticks set by hand in between are lost.
void CGroupEmployeeSelectionDlg::FillEmployeeList()
{
    auto* control = Control<CCheckListBoxCtrl>(EmployeeListId);
    if (control == nullptr)
        return;
    const std::vector<qmt_data::IGroup*> groups = ChosenGroups();

    // The groups and the union flag come from this dialog's current state and must be set before
    // Update, whose results are read below.
    qmt_toolkit::CSelectionState state(m_data, m_settings);
    state.m_readGroupViewSetting = false;
    state.m_union = m_mode.unionOfGroups;
    state.m_employeeTemplateKey = "DialogEmployeeFormat";
    state.m_selectedGroups = groups;
    state.Update();

    const std::vector<bool> checks = EmployeeRowChecks(
        state.m_employees, m_firstFilling, [this](qmt_data::IEmployee* e) { return m_checkedEmployees.count(e) > 0; });
    CCustomCheckListBox& list = control->List();
    list.clear();
    // checks has one entry for each employee in the same order, so no employee may be skipped
    // here; one without a name gets a row with empty text.
    for (std::size_t i = 0; i < state.m_employees.size(); ++i)
    {
        qmt_data::IEmployee* employee = state.m_employees[i];
        const auto name = state.m_names.find(employee);
        const QString text =
            name == state.m_names.end() ? QString() : QString::fromStdU16String(name->second);
        const int row = list.AddItem(text, employee);
        list.item(row)->setCheckState(checks[i] ? Qt::Checked : Qt::Unchecked);
    }
    m_firstFilling = false;
}

// Unlike the dialog for groups alone, this one accepts an empty choice of groups or employees.
void CGroupEmployeeSelectionDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    const std::vector<qmt_data::IGroup*> chosen = ChosenGroups();
    std::set<qmt_data::IEmployee*> checked;
    std::set<qmt_data::IEmployee*> unchecked;
    if (auto* control = Control<CCheckListBoxCtrl>(EmployeeListId))
    {
        CCustomCheckListBox& list = control->List();
        // The two sets together cover just the rows in the list. An employee who was handed in
        // checked but belongs to none of the chosen groups ends up in neither.
        for (int row = 0; row < list.count(); ++row)
        {
            auto* employee = static_cast<qmt_data::IEmployee*>(CCustomCheckListBox::GetItemData(list.item(row)));
            (list.item(row)->checkState() == Qt::Checked ? checked : unchecked).insert(employee);
        }
    }
    m_groups = std::set<qmt_data::IGroup*>(chosen.begin(), chosen.end());
    m_checkedEmployees = std::move(checked);
    m_uncheckedEmployees = std::move(unchecked);
    EndDialog(qmt_platform::IDOK);
}

// Either option can change which employees count, so the command does not matter.
void CGroupEmployeeSelectionDlg::OnOptionsChanged(int)
{
    FillEmployeeList();
}

void CGroupEmployeeSelectionDlg::done(int result)
{
    StoreSize(m_settings, "GroupEmployeeSelectionDlgLastSize");
    CResizeDialog::done(result);
}

// ---------------------------------------------------------------------------
// Items of one kind

std::string CItemSelectionDlg::s_sizeKey;

CItemSelectionDlg::CItemSelectionDlg(QWidget* parent) : CResizeDialog(TemplateId, parent) {}

bool CItemSelectionDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    // The key is static and so shared by all item dialogs. It is read again in done, so it has to
    // stay the same while the dialog is open; an empty key means the size is neither restored nor
    // stored.
    if (!s_sizeKey.empty())
        RestoreSize(m_settings, s_sizeKey.c_str());
    setWindowTitle(qmt_platform::LoadResString(m_titleStringId));
    if (auto* prompt = Control<QLabel>(PromptId))
        prompt->setText(QString::fromStdU16String(m_prompt));
    if (auto* control = Control<CCheckListBoxCtrl>(ListId))
    {
        CCustomCheckListBox& list = control->List();
        for (const Entry& entry : m_entries)
        {
            const int row = list.AddItem(QString::fromStdU16String(entry.text), entry.item);
            // Items are matched by pointer, so two entries with the same item start with the same
            // tick.
            list.item(row)->setCheckState(m_selectedItems.count(entry.item) > 0 ? Qt::Checked : Qt::Unchecked);
        }
        if (list.count() > 0)
            list.setCurrentRow(0);
    }
    return true;
}

void CItemSelectionDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    // Cleared only once UpdateData has succeeded. Ending with nothing ticked is accepted and gives
    // an empty set.
    m_selectedItems.clear();
    if (auto* control = Control<CCheckListBoxCtrl>(ListId))
    {
        std::vector<void*> checked;
        control->GetCheckedItemData(checked);
        m_selectedItems.insert(checked.begin(), checked.end());
    }
    EndDialog(qmt_platform::IDOK);
}

void CItemSelectionDlg::done(int result)
{
    if (!s_sizeKey.empty())
        StoreSize(m_settings, s_sizeKey.c_str());
    CResizeDialog::done(result);
}

// ---------------------------------------------------------------------------
// One saved filter

CSavedFilterSelectionDlg::CSavedFilterSelectionDlg(QWidget* parent) : CResizeDialog(TemplateId, parent) {}

bool CSavedFilterSelectionDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, "SavedFilterSelectionDlgLastSize");
    FillList();
    // Needs m_rowIds from FillList, so it comes after it. Without filters there is nothing to
    // confirm and OK stays disabled.
    if (QWidget* ok = GetDlgItem(qmt_platform::IDOK))
        ok->setEnabled(!m_rowIds.empty());
    if (auto* list = Control<QListWidget>(ListId))
        connect(list, &QListWidget::itemDoubleClicked, this, [this] {
            if (auto* l = Control<QListWidget>(ListId); l != nullptr && l->currentRow() >= 0)
                OnOK();
        });
    return true;
}

// Keeps m_rowIds in step with the rows, as the rows are sorted and m_filters is not. Filters "b"
// with id 5 and "a" with id 8 give the rows "a", "b" and the ids 8, 5, so an m_filterId of 5
// selects row 1.
void CSavedFilterSelectionDlg::FillList()
{
    auto* list = Control<QListWidget>(ListId);
    if (list == nullptr)
        return;
    list->setUpdatesEnabled(false);
    std::vector<std::u16string> names;
    for (const Filter& filter : m_filters)
        names.push_back(filter.name);
    const std::u16string locale = qmt_toolkit::GetConfiguredLocaleNameW();
    list->clear();
    m_rowIds.clear();
    for (std::size_t index : SortedNameOrder(names, locale.empty() ? nullptr : locale.c_str()))
    {
        list->addItem(QString::fromStdU16String(m_filters[index].name));
        m_rowIds.push_back(m_filters[index].id);
    }
    // For an empty list the row is -1, which in Qt means no current row.
    list->setCurrentRow(SavedFilterRowToSelect(m_rowIds, m_filterId));
    list->setUpdatesEnabled(true);
    list->update();
}

void CSavedFilterSelectionDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    auto* list = Control<QListWidget>(ListId);
    const int row = list == nullptr ? -1 : list->currentRow();
    // Guards the index into m_rowIds. m_filterId keeps its old value on this path.
    if (row < 0 || row >= static_cast<int>(m_rowIds.size()))
        return; // nothing chosen: the dialog stays
    m_filterId = m_rowIds[static_cast<std::size_t>(row)];
    EndDialog(qmt_platform::IDOK);
}

// Also runs on cancel: the new size is kept although m_filterId is unchanged.
void CSavedFilterSelectionDlg::done(int result)
{
    StoreSize(m_settings, "SavedFilterSelectionDlgLastSize");
    CResizeDialog::done(result);
}
