/*
 * Drives the staff dialog: the tree's current group decides which employees are listed, and both
 * selections decide which buttons are enabled. Each action checks the user's rights again, runs a
 * sub-dialog or posts a deletion, and then calls Refresh with ids rather than object pointers.
 * While the tree or the list is being filled, m_filling keeps the selection handlers quiet, so the
 * filling code updates the buttons itself. End codes from kEndCodeRelogin to
 * kEndCodeReopenSchedule close this dialog with the same code, which hands them on to its caller.
 */
#include "StaffAdministrationDlg.h"

#include "GroupDlg.h"
#include "LeaveRuns.h"
#include "MoveGroupDlg.h"
#include "StaffRights.h"

#include <CheckControls.h>
#include <CustomListCtrl.h>
#include <DialogHelpers.h>
#include <EmployeeLists.h>
#include <GroupDisplay.h>
#include <ItemEditor.h>
#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QtText.h>
#include <Questions.h>
#include <RequestResults.h>
#include <ResourceImages.h>
#include <ResourceLibrary.h>
#include <StaffSortDlgs.h>
#include <WaitCursor.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

namespace qmt_staff {

namespace {

constexpr int kNameColumnStringId = 7800;
constexpr int kNumberColumnStringId = 7801;
constexpr int kEditGroupStringId = 7830;
constexpr int kShowGroupStringId = 7831;
constexpr int kEditEmployeeStringId = 7832;
constexpr int kShowEmployeeStringId = 7833;
constexpr int kDeleteGroupQuestionId = 7810;
constexpr int kDeleteEmployeeQuestionId = 7811;
constexpr int kDeleteEmployeeRestrictedQuestionId = 7812;
constexpr int kDeleteGroupDescriptionId = 7820;
constexpr int kDeleteEmployeeDescriptionId = 7825;
constexpr int kGroupDeletionRefusedId = 7850;
constexpr int kGroupNameClashId = 7851;
constexpr int kNewStringId = 3033;
constexpr int kNewAsCopyStringId = 3034;
constexpr int kSortCriterionFirstStringId = 2045; // to 2048: name, number, function, position
// Also the highest criterion, so it bounds the loop that builds the sort menu.
constexpr int kSortByPosition = 3;
// Compared with the end codes of CGroupDlg and CMoveGroupDlg; it leads to ReloadAfterRefusal
// instead of a plain refresh.
constexpr int kDuplicateRefusedEndCode = 1000;

// Asked when the double-click signal arrives, so the handlers take Ctrl as a plain argument and do
// not depend on the keyboard themselves.
bool CtrlHeld()
{
    return QApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

} // namespace

// Registers the command handlers. Each one reads the selection when it fires, not now, so it works
// on whatever is current at that moment. The user is fetched once and used for every rights check.
CStaffAdministrationDlg::CStaffAdministrationDlg(const qmt_masterdata::MasterDataServices& services,
                                                 StaffAdministrationHooks hooks, QWidget* parent)
    : CResizeDialog(TemplateId, parent), m_services(services), m_hooks(std::move(hooks)),
      m_user(services.data != nullptr ? services.data->GetCurrentUser() : nullptr)
{
    // A null group together with createNew means a new group below the selected one. The button
    // itself and the "new" entry of its menu do the same.
    OnCommand(NewGroupId, BN_CLICKED, [this] { OpenGroupDialog(nullptr, true); });
    OnCommand(NewGroupCommandId, BN_CLICKED, [this] { OpenGroupDialog(nullptr, true); });
    OnCommand(CopyGroupCommandId, BN_CLICKED, [this] {
        if (qmt_data::IGroup* group = SelectedGroup())
            OpenGroupDialog(group, true);
    });
    OnCommand(EditGroupId, BN_CLICKED, [this] {
        if (qmt_data::IGroup* group = SelectedGroup())
            OpenGroupDialog(group, false);
    });
    OnCommand(DeleteGroupId, BN_CLICKED, [this] { DeleteGroup(); });
    OnCommand(SortGroupsId, BN_CLICKED, [this] { OnSortGroups(); });
    OnCommand(MoveGroupId, BN_CLICKED, [this] { OnMoveGroup(); });
    OnCommand(SortCriteriaId, BN_CLICKED, [this] { OnSortCriteriaMenu(); });
    OnCommand(NewEmployeeId, BN_CLICKED, [this] { OpenEmployeeDialog(nullptr, true); });
    OnCommand(NewEmployeeCommandId, BN_CLICKED, [this] { OpenEmployeeDialog(nullptr, true); });
    OnCommand(CopyEmployeeCommandId, BN_CLICKED, [this] {
        if (qmt_data::IEmployee* employee = SelectedEmployee())
            OpenEmployeeDialog(employee, true);
    });
    OnCommand(EditEmployeeId, BN_CLICKED, [this] {
        if (qmt_data::IEmployee* employee = SelectedEmployee())
            OpenEmployeeDialog(employee, false);
    });
    OnCommand(DeleteEmployeeId, BN_CLICKED, [this] { DeleteEmployee(); });
    OnCommand(SortEmployeesId, BN_CLICKED, [this] { OnSortEmployees(); });
    // The button has no pending changes to apply or discard, so it simply ends the dialog with
    // IDOK.
    OnCommand(CloseId, BN_CLICKED, [this] { EndDialog(qmt_platform::IDOK); });
}

// The default serves twice: when there are no settings at all, and as the fallback handed to
// GetBool.
bool CStaffAdministrationDlg::Setting(const char* key, bool defaultValue) const
{
    return m_services.settings == nullptr ? defaultValue
                                          : m_services.settings->GetSetting(key, true)->GetBool(defaultValue);
}

// Looks up the controls, connects them and only then fills them. Refresh comes last because it
// works through m_tree and m_list, and because the connected handlers are held back by m_filling
// during the fill.
bool CStaffAdministrationDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_services.settings, SizeKey);
    qmt_platform::SetButtonIcon(Control<QAbstractButton>(SortCriteriaId), SortCriteriaIconId);
    m_list = Control<CCustomListCtrl>(EmployeeListId);
    if (m_list != nullptr) {
        m_list->DeleteAllColumns();
        // The numbers 1 (name) and 2 (personnel number) are used again when rows are filled, and
        // DeleteEmployee reads column 1 for its question.
        m_list->InsertColumn(1, qmt_platform::LoadResString(kNameColumnStringId), Qt::AlignLeft, 100);
        m_list->InsertColumn(2, qmt_platform::LoadResString(kNumberColumnStringId), Qt::AlignLeft, 100);
        connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { OnEmployeeSelected(); });
        connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEmployeeDoubleClick(CtrlHeld()); });
    }
    // Gives the two "new" buttons the same kind of drop-down menu, with one entry for new and one
    // for new as a copy.
    for (auto [buttonId, newId, copyId] : {std::tuple{NewGroupId, NewGroupCommandId, CopyGroupCommandId},
                                          std::tuple{NewEmployeeId, NewEmployeeCommandId, CopyEmployeeCommandId}}) {
        auto* button = Control<QToolButton>(buttonId);
        if (button == nullptr)
            continue;
        // The button is the menu's parent and deletes it.
        auto* menu = new QMenu(button);
        for (auto [command, text] : {std::pair{newId, kNewStringId}, std::pair{copyId, kNewAsCopyStringId}}) {
            QAction* action = menu->addAction(qmt_platform::LoadResString(text));
            // The name, for example "id32864" for copying a group, is how the button updates find
            // this action again with findChild. Changing the pattern here means changing it there
            // too.
            action->setObjectName(QStringLiteral("id%1").arg(command));
            // Routes the entry through the handlers registered in the constructor, so the menu
            // needs no logic of its own.
            connect(action, &QAction::triggered, this, [this, command] { RouteCommand(command, BN_CLICKED); });
        }
        button->setMenu(menu);
        // In this mode only the arrow part opens the menu; a click on the rest of the button still
        // sends its own command.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    m_tree = Control<QTreeWidget>(TreeId);
    if (m_tree != nullptr) {
        connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { OnGroupSelected(); });
        connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] { OnGroupDoubleClick(CtrlHeld()); });
    }
    // Forces the first build, since an empty schedule could compare equal to the still empty
    // m_snapshot and the tree would never be filled.
    Refresh(0, 0, true);
    return true;
}

// QDialog's accept and reject both pass through here, so the size is stored on those ways out,
// before the base class finishes the dialog.
void CStaffAdministrationDlg::done(int code)
{
    StoreSize(m_services.settings, SizeKey);
    CResizeDialog::done(code);
}

// The item's data is cast without a check, so the tree may hold nothing but groups as item data.
// Null without a tree or a current item.
qmt_data::IGroup* CStaffAdministrationDlg::SelectedGroup() const
{
    QTreeWidgetItem* item = m_tree != nullptr ? m_tree->currentItem() : nullptr;
    return item != nullptr ? static_cast<qmt_data::IGroup*>(CCheckTreeCtrl::GetItemData(item)) : nullptr;
}

// Relies on FillEmployeeList having stored the employee pointer as the row's data.
qmt_data::IEmployee* CStaffAdministrationDlg::SelectedEmployee() const
{
    const int row = m_list != nullptr ? m_list->GetSelectedIndex() : -1;
    return row >= 0 ? static_cast<qmt_data::IEmployee*>(m_list->GetItemData(row)) : nullptr;
}

std::vector<qmt_data::IEmployee*> CStaffAdministrationDlg::ListedEmployees() const
{
    std::vector<qmt_data::IEmployee*> listed;
    for (int row = 0; m_list != nullptr && row < m_list->GetItemCount(); ++row)
        listed.push_back(static_cast<qmt_data::IEmployee*>(m_list->GetItemData(row)));
    return listed;
}

// Used for the deletion question and for the move dialog, so both name the group the same way.
std::u16string CStaffAdministrationDlg::GroupText(qmt_data::IGroup* group) const
{
    return qmt_toolkit::FormatGroupDisplayName(group, qmt_masterdata::ListDisplayTemplate(m_services.settings));
}

// Brings tree, list and buttons in line with the data. The order matters: the list depends on the
// tree's current group, and the button rights depend on both. A groupId below 1 asks for no
// particular group, and employeeId 0 for no employee.
void CStaffAdministrationDlg::Refresh(std::int32_t groupId, std::int32_t employeeId, bool rebuild)
{
    qmt_data::IData* data = m_services.data;
    qmt_data::IGroups* groups = data != nullptr ? data->GetGroups() : nullptr;
    qmt_data::IGroup* select = groups != nullptr && groupId >= 1 ? groups->GetByID(groupId) : nullptr;
    GroupSnapshot fresh = BuildGroupSnapshot(groups);
    // Setting the current item or rebuilding the tree emits currentItemChanged; without the flag
    // each such signal would refill the list halfway through.
    m_filling = true;
    if (m_tree != nullptr) {
        // With an unchanged structure the existing items stay and only the current one moves, so
        // branches the user opened or closed are left as they are.
        if (!rebuild && fresh == m_snapshot) {
            if (QTreeWidgetItem* item = FindTreeItemByData(m_tree, select))
                m_tree->setCurrentItem(item);
        } else {
            qmt_controls::FillGroupTree(*m_tree, data, Setting("DialogExpandGroupTree", true), select);
            m_snapshot = std::move(fresh);
        }
    }
    // Dropped before the list is filled, because FillEmployeeList raises and clears the same plain
    // bool; nesting the two would clear it too early.
    m_filling = false;
    qmt_data::IEmployees* employees = data != nullptr ? data->GetEmployees() : nullptr;
    FillEmployeeList(employees != nullptr && employeeId != 0 ? employees->GetByID(employeeId) : nullptr);
    UpdateGroupButtons();
    UpdateEmployeeButtons();
    FocusCloseIfNothingFocused();
}

// Empties the list and, if a group is selected, collects its members, formats their names, sorts
// them and adds one row each. It does not touch the buttons, and the selection handler is muted
// meanwhile, so callers must update the buttons afterwards.
void CStaffAdministrationDlg::FillEmployeeList(qmt_data::IEmployee* select)
{
    if (m_list == nullptr)
        return;
    m_filling = true;
    m_list->DeleteAllItems();
    if (qmt_data::IGroup* group = SelectedGroup()) {
        qmt_toolkit::EmployeeList members = AllMembers(group);
        // Retired employees are listed by default; they are dropped only when this setting is off.
        if (!Setting("StaffAdministrationDlgShowAllEmployees", true))
            qmt_toolkit::RemoveRetiredEmployees(members, true, 0);
        const char16_t* format = m_services.settings != nullptr
                                     ? m_services.settings->GetSetting("DialogEmployeeFormat", true)
                                           ->GetString(qmt_toolkit::kDefaultEmployeeTemplate)
                                     : nullptr;
        qmt_toolkit::EmployeeNameList names;
        // A missing format falls back to the default template, which is also passed along
        // separately as the last argument.
        qmt_toolkit::FormatEmployeeNames(names, members,
                                         format != nullptr ? format : qmt_toolkit::kDefaultEmployeeTemplate,
                                         qmt_toolkit::kDefaultEmployeeTemplate);
        qmt_toolkit::SortEmployees(names, true, 0, true);
        for (const auto& [employee, text] : names) {
            const int row = m_list->InsertItem(m_list->GetItemCount());
            const char16_t* number = employee->GetPersonnelNumber();
            m_list->SetItemText(row, 1, qmt_platform::ToQString(text));
            // An employee without a personnel number gets an empty cell instead of a null string.
            m_list->SetItemText(row, 2, qmt_platform::ToQString(number != nullptr ? number : u""));
            m_list->SetItemData(row, employee);
        }
        // Widths are computed after the rows are in, since they depend on the texts.
        m_list->AutoSizeColumns();
        m_list->FitColumnsToClient();
        // Needs the row data set above, so it comes after the loop.
        m_list->SelectItemByData(select);
    }
    m_filling = false;
}

void CStaffAdministrationDlg::Enable(int id, bool enabled)
{
    if (QWidget* control = GetDlgItem(id))
        control->setEnabled(enabled);
}

// Turns one GroupRights result into the state of all the group buttons. It has to run again
// whenever the selected group or the data changes.
void CStaffAdministrationDlg::UpdateGroupButtons()
{
    const GroupRights rights = RightsForGroup(m_services.data, m_user, SelectedGroup());
    Enable(NewGroupId, rights.create);
    Enable(EditGroupId, rights.open);
    Enable(DeleteGroupId, rights.remove);
    Enable(SortGroupsId, rights.sort);
    Enable(MoveGroupId, rights.move);
    // The text says "show" only when the group may be opened but not edited. With open false the
    // button is disabled and keeps the edit text.
    if (auto* button = Control<QAbstractButton>(EditGroupId))
        button->setText(qmt_platform::LoadResString(rights.open && !rights.edit ? kShowGroupStringId
                                                                                 : kEditGroupStringId));
    // The copy entry has its own right, so it is set separately from the button that carries the
    // menu.
    if (auto* button = Control<QToolButton>(NewGroupId); button != nullptr && button->menu() != nullptr) {
        if (QAction* copy = button->menu()->findChild<QAction*>(QStringLiteral("id%1").arg(CopyGroupCommandId)))
            copy->setEnabled(rights.copy);
    }
}

// The rights are worked out from the listed employees as well as the selected one, so this must
// follow FillEmployeeList, not precede it.
void CStaffAdministrationDlg::UpdateEmployeeButtons()
{
    const EmployeeRights rights = RightsForEmployee(m_services.data, m_user, SelectedEmployee(), ListedEmployees());
    Enable(NewEmployeeId, rights.create);
    Enable(SortEmployeesId, rights.sort);
    // Either right is enough here, matching the checks in OnEmployeeDoubleClick and
    // OpenEmployeeDialog.
    Enable(EditEmployeeId, rights.open || rights.edit);
    Enable(DeleteEmployeeId, rights.remove);
    if (auto* button = Control<QAbstractButton>(EditEmployeeId))
        button->setText(qmt_platform::LoadResString(rights.open && !rights.edit ? kShowEmployeeStringId
                                                                                 : kEditEmployeeStringId));
    if (auto* button = Control<QToolButton>(NewEmployeeId); button != nullptr && button->menu() != nullptr) {
        // Copying needs the right to create and an employee to copy from.
        if (QAction* copy = button->menu()->findChild<QAction*>(QStringLiteral("id%1").arg(CopyEmployeeCommandId)))
            copy->setEnabled(rights.create && SelectedEmployee() != nullptr);
    }
}

void CStaffAdministrationDlg::FocusCloseIfNothingFocused()
{
    qmt_controls::FocusIfNoControlFocused(*this, CloseId);
}

// Runs for selections the user makes; the fills call the same updates themselves. The new group's
// list starts with no employee asked for.
void CStaffAdministrationDlg::OnGroupSelected()
{
    if (m_filling)
        return;
    FillEmployeeList(nullptr);
    UpdateGroupButtons();
    UpdateEmployeeButtons();
    FocusCloseIfNothingFocused();
}

void CStaffAdministrationDlg::OnEmployeeSelected()
{
    if (m_filling)
        return;
    UpdateGroupButtons();
    UpdateEmployeeButtons();
    FocusCloseIfNothingFocused();
}

// Ctrl without the right to copy falls through to plain opening, so the double click still does
// something if the group may be opened.
void CStaffAdministrationDlg::OnGroupDoubleClick(bool ctrl)
{
    qmt_data::IGroup* group = SelectedGroup();
    if (group == nullptr)
        return;
    const GroupRights rights = RightsForGroup(m_services.data, m_user, group);
    if (ctrl && rights.copy)
        OpenGroupDialog(group, true);
    else if (rights.open)
        OpenGroupDialog(group, false);
}

// Same order as for groups: a copy with Ctrl and the right to create, otherwise opening if that is
// allowed.
void CStaffAdministrationDlg::OnEmployeeDoubleClick(bool ctrl)
{
    qmt_data::IEmployee* employee = SelectedEmployee();
    if (employee == nullptr)
        return;
    const EmployeeRights rights = RightsForEmployee(m_services.data, m_user, employee, ListedEmployees());
    if (ctrl && rights.create)
        OpenEmployeeDialog(employee, true);
    else if (rights.open || rights.edit)
        OpenEmployeeDialog(employee, false);
}

// Covers three cases: (null, true) creates a group below the selected one, (group, true) copies
// the group under its own parent, and (group, false) opens it for editing or viewing.
void CStaffAdministrationDlg::OpenGroupDialog(qmt_data::IGroup* group, bool createNew)
{
    qmt_data::IGroup* parent = group != nullptr ? group->GetParentGroup() : SelectedGroup();
    // For a new group there is nothing else to ask about, so the rights of the future parent
    // count.
    const GroupRights rights = RightsForGroup(m_services.data, m_user, group != nullptr ? group : parent);
    bool readOnly = false;
    if (createNew) {
        // The root cannot be copied; a new group needs a selected group.
        if (parent == nullptr || (group != nullptr ? !rights.copy : !rights.create))
            return;
    } else {
        if (!rights.open)
            return;
        readOnly = !rights.edit;
    }
    // Taken before the dialog runs, since Refresh finds the group again by id after the data may
    // have changed.
    const std::int32_t groupId = group != nullptr ? group->GetID() : 0;
    CGroupDlg dialog(m_services, parent, group, createNew, readOnly, this);
    const int code = dialog.DoModal();
    if (code == qmt_platform::IDOK) {
        // After a creation the new group becomes the selected one; after an edit the same group
        // stays selected.
        Refresh(createNew ? dialog.GetNewGroupID() : groupId, 0, false);
    } else if (code == kDuplicateRefusedEndCode) {
        // A refused creation has no group of its own to return to, so 0 is passed and no
        // particular group is asked for.
        ReloadAfterRefusal(createNew ? 0 : groupId);
    } else if (code >= qmt_results::kEndCodeRelogin && code <= qmt_results::kEndCodeReopenSchedule) {
        EndDialog(code);
    }
}

// Checks the rights, then leaves the dialog itself to the hook. The selected group's id is
// remembered so that the list shows the same group afterwards.
void CStaffAdministrationDlg::OpenEmployeeDialog(qmt_data::IEmployee* employee, bool createNew)
{
    const EmployeeRights rights = RightsForEmployee(m_services.data, m_user, employee, ListedEmployees());
    if (createNew ? !rights.create : !(rights.open || rights.edit))
        return;
    if (!m_hooks.openEmployee)
        return; // no employee dialog to open
    qmt_data::IGroup* group = SelectedGroup();
    const std::int32_t groupId = group != nullptr ? group->GetID() : 0;
    const std::int32_t employeeId = employee != nullptr ? employee->GetID() : 0;
    // Read-only by the same rule as the button's text: "Show" never edits.
    const bool readOnly = createNew ? false : !rights.edit;
    // Filled in by the hook and read only when a creation ended with IDOK.
    std::int32_t newId = -1;
    const int code = m_hooks.openEmployee(employee, createNew, readOnly, newId);
    if (code == qmt_platform::IDOK)
        Refresh(groupId, createNew ? newId : employeeId, false);
    else if (code >= qmt_results::kEndCodeRelogin && code <= qmt_results::kEndCodeReopenSchedule)
        EndDialog(code);
}

// Reads the schedule again, so that the dialog shows the state the refusal was based on, and then
// refreshes.
void CStaffAdministrationDlg::ReloadAfterRefusal(std::int32_t groupId)
{
    int result;
    {
        // The inner block ends the wait cursor before the result is handled, which may close the
        // dialog.
        qmt_platform::CWaitCursor wait;
        // Without a service the reload counts as an ordinary failure and goes through the same
        // handling.
        result = m_services.rest != nullptr ? m_services.rest->RefreshScheduleData() : qmt_results::kOtherFailure;
    }
    // True means this dialog has been ended, so it must not be refilled.
    if (!qmt_controls::EndDialogOnRequestResult(*this, result, true))
        Refresh(groupId, 0, false);
}

// Goes through rights, name clash, question and posting in that order; each step can stop the
// deletion before anything is sent. A group without a parent, the root, is never deleted.
void CStaffAdministrationDlg::DeleteGroup()
{
    qmt_data::IGroup* group = SelectedGroup();
    qmt_data::IGroup* parent = group != nullptr ? group->GetParentGroup() : nullptr;
    if (parent == nullptr || !RightsForGroup(m_services.data, m_user, group).remove)
        return;
    // Comes before the question, so the user is not asked to confirm a deletion that would not be
    // posted.
    if (const std::u16string clash = NameClashOnDeletion(group); !clash.empty()) {
        MessageBox(kGroupNameClashId, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok,
                   {qmt_platform::ToQString(clash)});
        return;
    }
    // With the setting off the question is skipped and the deletion goes ahead directly.
    if (Setting("StaffAdministrationDlgConfirmDeleteGroup", true) &&
        !qmt_platform::AskQuestion(kDeleteGroupQuestionId, this, {qmt_platform::ToQString(GroupText(group))}))
        return;
    // Both ids are read while the group still exists; after a successful post the pointer must not
    // be used.
    const std::int32_t groupId = group->GetID();
    const std::int32_t parentId = parent->GetID();
    int result;
    {
        qmt_platform::CWaitCursor wait;
        result = PostGroupDeletion(m_services.rest, group, qmt_platform::ResString(kDeleteGroupDescriptionId));
    }
    // These are request results, a different range from the dialog end codes checked after the
    // sub-dialogs.
    if (result >= qmt_results::kLoginLost && result <= qmt_results::kReopenSchedule) {
        qmt_controls::EndDialogOnRequestResult(*this, result, true);
    } else if (result == qmt_results::kDuplicate) {
        MessageBox(kGroupDeletionRefusedId, qmt_platform::MessageIcon::Error);
        if (m_tree != nullptr && m_tree->isEnabled())
            m_tree->setFocus();
        // The deletion did not happen, so the group itself is asked for again, not its parent.
        ReloadAfterRefusal(groupId);
    } else if (result == qmt_results::kSuccess) {
        // The group is gone, so its parent takes over the selection.
        Refresh(parentId, 0, false);
    }
    // Every other failure was reported; the tree stays as it is.
}

// Picks the next selection before posting, because afterwards the list no longer tells where the
// employee stood.
void CStaffAdministrationDlg::DeleteEmployee()
{
    qmt_data::IEmployee* employee = SelectedEmployee();
    if (employee == nullptr || !RightsForEmployee(m_services.data, m_user, employee, ListedEmployees()).remove)
        return;
    qmt_data::IGroup* group = SelectedGroup();
    const std::int32_t groupId = group != nullptr ? group->GetID() : 0;
    const std::vector<qmt_data::IEmployee*> listed = ListedEmployees();
    // An employee is selected at this point, so the list exists and the row is not negative.
    const int row = m_list->GetSelectedIndex();
    std::int32_t neighbourId = 0;
    // The row below follows, or the row above when the last one is deleted: of three rows,
    // deleting row 0 selects row 1, and deleting row 2 also selects row 1. With a single row the
    // id stays 0 and nothing is selected.
    if (listed.size() > 1)
        neighbourId = listed[row + 1 < int(listed.size()) ? row + 1 : row - 1]->GetID();
    // Read once before posting; it chooses the question and later decides whether the undo list is
    // emptied.
    const bool restricted = m_services.data->IsCurrentUserRestricted();
    if (Setting("StaffAdministrationDlgConfirmDeleteEmployee", true) &&
        !qmt_platform::AskQuestion(restricted ? kDeleteEmployeeRestrictedQuestionId : kDeleteEmployeeQuestionId,
                                         this, {m_list->GetItemText(row, 1)}))
        return;
    int result;
    {
        qmt_platform::CWaitCursor wait;
        result = qmt_masterdata::PostDeletion(m_services.rest, employee,
                                              qmt_platform::ResString(kDeleteEmployeeDescriptionId));
    }
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true))
        return;
    // Needs a successful deletion, a restricted user and a hook; otherwise the undo list is kept.
    if (result == qmt_results::kSuccess && restricted && m_hooks.clearUndoList)
        m_hooks.clearUndoList();
    // Unlike DeleteGroup, this also runs after a failure that left the dialog open.
    Refresh(groupId, neighbourId, false);
}

// The group keeps its id under the new parent, so the same id selects it again after the tree has
// been rebuilt.
void CStaffAdministrationDlg::OnMoveGroup()
{
    qmt_data::IGroup* group = SelectedGroup();
    if (group == nullptr || !RightsForGroup(m_services.data, m_user, group).move)
        return;
    const std::int32_t groupId = group->GetID();
    CMoveGroupDlg dialog(m_services, group, GroupText(group), this);
    const int code = dialog.DoModal();
    if (code == qmt_platform::IDOK) {
        Refresh(groupId, 0, false);
    } else if (code == kDuplicateRefusedEndCode) {
        ReloadAfterRefusal(groupId);
    } else if (code >= qmt_results::kEndCodeRelogin && code <= qmt_results::kEndCodeReopenSchedule) {
        EndDialog(code);
    }
}

// Has no branch for a refused duplicate, unlike moving; a cancelled dialog changes nothing here.
void CStaffAdministrationDlg::OnSortGroups()
{
    qmt_data::IGroup* group = SelectedGroup();
    if (group == nullptr || !RightsForGroup(m_services.data, m_user, group).sort)
        return;
    const std::int32_t groupId = group->GetID();
    qmt_masterdata::CSortGroupsDlg dialog(m_services, group, this);
    const int code = dialog.DoModal();
    if (code == qmt_platform::IDOK)
        Refresh(groupId, 0, false);
    else if (code >= qmt_results::kEndCodeRelogin && code <= qmt_results::kEndCodeReopenSchedule)
        EndDialog(code);
}

// Sorts the employees currently listed, so what the list shows decides what the sort dialog
// receives.
void CStaffAdministrationDlg::OnSortEmployees()
{
    qmt_data::IGroup* group = SelectedGroup();
    if (group == nullptr ||
        !RightsForEmployee(m_services.data, m_user, SelectedEmployee(), ListedEmployees()).sort)
        return;
    const std::int32_t groupId = group->GetID();
    qmt_data::IEmployee* selected = SelectedEmployee();
    // Remembered so the same employee is selected again in the new order.
    const std::int32_t employeeId = selected != nullptr ? selected->GetID() : 0;
    qmt_masterdata::CSortEmployeesDlg dialog(m_services, ListedEmployees(), this);
    const int code = dialog.DoModal();
    if (code == qmt_platform::IDOK) {
        qmt_settings::ISettings* settings = m_services.settings;
        // An order arranged by hand is only visible when sorting goes by position. With criterion
        // 0 and the setting on, the criterion becomes 3; if it is 3 already, nothing is written
        // and no one is notified.
        if (settings != nullptr && settings->GetSetting("SortEmployeesCriteria", true)->GetInt(0) != kSortByPosition &&
            Setting("StaffAdministrationDlgAutoSetSortOrderPositionAfterSorting", true)) {
            settings->SetInt("SortEmployeesCriteria", kSortByPosition);
            settings->NotifyChanged();
        }
        // Comes after the criterion has been changed, so the list is refilled under the new
        // setting.
        Refresh(groupId, employeeId, false);
    } else if (code >= qmt_results::kEndCodeRelogin && code <= qmt_results::kEndCodeReopenSchedule) {
        EndDialog(code);
    }
}

// Offers the criteria as a checkable menu with the current one ticked. The choice is a setting, so
// it outlasts this dialog's list.
void CStaffAdministrationDlg::OnSortCriteriaMenu()
{
    qmt_settings::ISettings* settings = m_services.settings;
    if (settings == nullptr)
        return;
    const int current = settings->GetSetting("SortEmployeesCriteria", true)->GetInt(0);
    QMenu menu(this);
    for (int criterion = 0; criterion <= kSortByPosition; ++criterion) {
        QAction* action = menu.addAction(qmt_platform::LoadResString(kSortCriterionFirstStringId + criterion));
        action->setCheckable(true);
        action->setChecked(criterion == current);
        action->setData(criterion);
    }
    QWidget* button = GetDlgItem(SortCriteriaId);
    // Opens at the button's top right corner, or at the mouse pointer if there is no button. The
    // call blocks until the menu closes and answers null when it is dismissed.
    QAction* chosen = menu.exec(button != nullptr ? button->mapToGlobal(QPoint(button->width(), 0)) : QCursor::pos());
    // Choosing the ticked entry again changes nothing, so no notification or refill follows.
    if (chosen == nullptr || chosen->data().toInt() == current)
        return;
    settings->SetInt("SortEmployeesCriteria", chosen->data().toInt());
    settings->NotifyChanged();
    // The selected employee is read before the list is emptied, so the selection survives the new
    // order.
    FillEmployeeList(SelectedEmployee());
    UpdateGroupButtons();
    UpdateEmployeeButtons();
    FocusCloseIfNothingFocused();
}

// Covers the move dialog's size as well, since that dialog is opened from this one.
void MarkStaffAdministrationSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    settings->MarkKeyToSave(CStaffAdministrationDlg::SizeKey);
    settings->MarkKeyToSave(CMoveGroupDlg::SizeKey);
}

} // namespace qmt_staff
