/*
 * Shows the groups an employee belongs to as a pruned group tree and lets the user change them.
 * Loading fills the working list in m_memberships from the employee; the tree is drawn from that
 * list, not from the employee, and saving passes the list's changes on. Editing runs a modal
 * dialog on copies and, after OK, replaces the list and redraws the tree. Loading has to come
 * before the dialog is initialised for the first drawing to show the memberships.
 */
#include "EmployeeChildMembershipsDlg.h"

#include "MembershipDlgs.h"
#include "MembershipRules.h"
#include "StaffSettings.h"

#include <GroupDisplay.h>
#include <InsertTemplate.h>
#include <QFont>
#include <QIcon>
#include <QTreeWidget>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <map>
#include <utility>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>

namespace qmt_staff {

CEmployeeChildMembershipsDlg::CEmployeeChildMembershipsDlg(const EmployeePageSetup& setup)
    : CDialog(TemplateId), m_scratch(setup.scratch), m_readOnly(setup.readOnly), m_services(setup.services)
{
    OnCommand(EditId, BN_CLICKED, [this] { EditMemberships(); });
}

// Needs a non-null employee and scratch employee, as both are dereferenced unchecked.
bool CEmployeeChildMembershipsDlg::LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy)
{
    m_loadedEmployee = asCopy ? nullptr : employee;
    qmt_data::IMemberships* memberships = employee->GetMemberships();
    std::vector<qmt_data::IMembership*> items(memberships->GetCount());
    // GetItems reports how many entries it filled, so the vector is cut to that number and Load
    // gets no unfilled slots.
    items.resize(memberships->GetItems(items.data()));
    return m_memberships.Load(items, asCopy, m_scratch->GetMemberships());
}

// The employee argument is not needed: the memberships enter the change set as items of their own.
bool CEmployeeChildMembershipsDlg::SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee*)
{
    return m_memberships.AddChanges(changes);
}

bool CEmployeeChildMembershipsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (QWidget* edit = GetDlgItem(EditId)) {
        // Read-only, the button still opens the memberships to view them.
        if (m_readOnly)
            edit->setProperty("text", qmt_platform::LoadResString(3031));
    }
    FillTree();
    return true;
}

void CEmployeeChildMembershipsDlg::EditMemberships()
{
    if (m_scratch == nullptr)
        return;
    // The dialog gets copies, so cancelling leaves the working memberships as they were.
    std::vector<qmt_data::IMembership*> copies;
    for (qmt_data::IMembership* membership : m_memberships.Working())
        if (qmt_data::IMembership* copy = WorkingCopy(membership, false, m_scratch->GetMemberships()))
            copies.push_back(copy);
    CMembershipsDlg dialog(m_services, m_scratch, m_readOnly, std::move(copies), this);
    const int result = dialog.DoModal();
    // Stored before the result is looked at, so the size is kept after Cancel too.
    dialog.StoreSize(m_services.settings, CMembershipsDlg::SizeKey);
    if (result != qmt_platform::IDOK)
        return;
    m_memberships.ReplaceWorking(dialog.TakeMemberships());
    FillTree();
}

void CEmployeeChildMembershipsDlg::FillTree()
{
    auto* tree = Control<QTreeWidget>(TreeId);
    if (tree == nullptr)
        return;
    // Cleared before the data is checked, so without a root group the tree ends up empty instead
    // of showing old rows.
    tree->clear();
    qmt_data::IData* data = m_services.data;
    qmt_data::IGroups* groups = data != nullptr ? data->GetGroups() : nullptr;
    qmt_data::IGroup* root = groups != nullptr ? groups->GetRootGroup() : nullptr;
    if (root == nullptr)
        return;
    qmt_settings::ISettings* settings = m_services.settings;
    const std::vector<qmt_data::IMembership*>& working = m_memberships.Working();
    qmt_toolkit::GroupSet members;
    for (qmt_data::IMembership* membership : working) {
        if (membership->GetGroup() != nullptr)
            members.insert(membership->GetGroup());
    }
    qmt_toolkit::GroupSet shown;
    qmt_toolkit::CollectGroupAncestors(shown, members);
    // Added explicitly so that the root is in the set even when the employee has no memberships.
    shown.insert(root);
    const std::u16string nameTemplate = SettingText(settings, "DialogListItemDisplayNameFormat", u"%1");
    const std::u16string inactiveTemplate = SettingText(settings, "InactiveGroupFormat", u"(%1)");
    const std::u16string locale = SettingText(settings, "LocaleName", u"");
    // Read once, so that one fill judges every group against the same day.
    const DayNumber today = GetToday();
    std::map<qmt_data::IGroup*, QTreeWidgetItem*> items;
    qmt_toolkit::WalkGroupTree(root, locale, [&](qmt_data::IGroup* group, std::uint32_t) {
        if (shown.count(group) == 0)
            return true;
        const GroupMembership membership = MembershipOf(group, working, today);
        std::u16string text = qmt_toolkit::FormatGroupDisplayName(group, nameTemplate);
        if (membership.inactive)
            text = qmt_toolkit::ExpandInsertTemplate(inactiveTemplate, {text});
        // A row hangs under its parent's row only if that row was made earlier in the walk; a
        // group whose parent has none, such as the root, becomes a top-level item.
        const auto parent = items.find(group->GetParentGroup());
        auto* item = parent != items.end() ? new QTreeWidgetItem(parent->second) : new QTreeWidgetItem(tree);
        item->setText(0, qmt_platform::ToQString(text));
        item->setData(0, Qt::UserRole, static_cast<int>(membership.state));
        item->setIcon(0, MembershipIcon(membership.state));
        // The row carries a plain pointer to the group and does not own it.
        item->setData(0, Qt::UserRole + 1, QVariant::fromValue(static_cast<void*>(group)));
        items[group] = item;
        return true;
    });
    tree->expandAll();
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
}

} // namespace qmt_staff
