/*
 * Edits an employee's group memberships on three nested levels: a tree of groups, the periods of
 * one group, and a single period. The two list dialogs each own a vector of raw membership
 * pointers created through the scratch employee, refresh their controls from it after a change and
 * release what is left in the destructor. The next level down gets copies or plain values, and its
 * result is taken over only after IDOK, so cancelling a level drops just that level's changes. The
 * caller of the tree dialog must fetch the result with TakeMemberships before the dialog is
 * destroyed.
 */
#include "MembershipDlgs.h"

#include "MembershipRules.h"
#include "StaffSettings.h"

#include <ControlHelpers.h>
#include <ControlWrappers.h>
#include <CustomListCtrl.h>
#include <DialogHelpers.h>
#include <QIcon>
#include <GroupDisplay.h>
#include <InsertTemplate.h>
#include <MasterDataItemDlg.h>
#include <NumericEdits.h>
#include <QFont>
#include <QLabel>
#include <QTreeWidget>
#include <QtText.h>
#include <Questions.h>
#include <ResourceLibrary.h>
#include <SmallDialogs.h>
#include <UserFormats.h>
#include <QApplication>
#include <QTreeWidgetItemIterator>
#include <algorithm>
#include <map>
#include <utility>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>

namespace qmt_staff {

namespace {

// Qt::UserRole itself holds the membership state (see RefreshItem), so the group pointer needs a
// role of its own.
constexpr int kGroupRole = Qt::UserRole + 1;

MembershipPeriod PeriodOf(qmt_data::IMembership* membership)
{
    return {membership->GetStart(), membership->GetEnd(), membership->GetRate()};
}

// Null when there is no scratch employee or it creates no item, so callers test the result before
// storing it. The copy belongs to the caller, who must release it or hand it on.
qmt_data::IMembership* CopyOf(qmt_data::IEmployee* scratch, qmt_data::IMembership* membership)
{
    qmt_data::IMembership* copy = scratch != nullptr ? scratch->GetMemberships()->CreateItem() : nullptr;
    if (copy != nullptr)
        copy->CopyFrom(membership);
    return copy;
}

// Clears the vector as well, so that no released pointer stays behind in it.
void Release(std::vector<qmt_data::IMembership*>& memberships)
{
    for (qmt_data::IMembership* membership : memberships)
        membership->ReleaseIfDetached();
    memberships.clear();
}

} // namespace

// The normal and the selected image differ only for NotMember (0 and 1); a member's icon uses the
// same image twice, for example 2 and 2 for Unlimited.
QIcon MembershipIcon(MembershipState state)
{
    return qmt_controls::GroupTreeIcon(qmt_controls::GroupTreeImage(MembershipImage(state, false)),
                                       qmt_controls::GroupTreeImage(MembershipImage(state, true)));
}

// The range starts as that of a new item; EditPeriod overwrites it, and the rate, when it opens
// the dialog from an existing membership.
CMembershipPeriodDlg::CMembershipPeriodDlg(bool isNew, bool showRate, QWidget* parent)
    : CEmploymentPeriodDlg(TemplateId, isNew, DateRangeEdit::ForNewItem(GetToday()), parent), m_showRate(showRate)
{
}

bool CMembershipPeriodDlg::OnInitDialog()
{
    if (auto* rate = Control<CIntEdit>(RateId)) {
        rate->SetRange(0, 999999);
        // A blank field counts as 100, the same rate m_rate starts with.
        rate->m_blankValue = 100;
    }
    if (auto* spin = Control<CCustomSpinButtonCtrl>(RateSpinId))
        spin->SetBuddy(GetDlgItem(RateId));
    if (!m_showRate) {
        for (int id : {RateFrameId, RateLabelId, RateId, RateSpinId})
            if (QWidget* control = GetDlgItem(id))
                control->hide();
    }
    CEmploymentPeriodDlg::OnInitDialog();
    setWindowTitle(qmt_platform::LoadResString(m_new ? 9200 : 9201));
    // The hidden rate controls leave a gap, so the size is recomputed after they are gone.
    if (!m_showRate)
        adjustSize();
    return true;
}

void CMembershipPeriodDlg::DoDataExchange(CDataExchange& dx)
{
    CEmploymentPeriodDlg::DoDataExchange(dx);
    // While the rate is hidden m_rate is not exchanged with the control and keeps the value the
    // caller gave it.
    if (m_showRate)
        qmt_masterdata::DDX_IntEdit(dx, RateId, m_rate);
}

// Owns the memberships from here on, while group, settings and scratch are only borrowed and must
// outlive the dialog.
CMembershipDlg::CMembershipDlg(qmt_data::IGroup* group, bool readOnly, qmt_settings::ISettings* settings,
                               qmt_data::IEmployee* scratch, std::u16string groupText,
                               std::vector<qmt_data::IMembership*> memberships, QWidget* parent)
    : CResizeDialog(qmt_controls::TemplateWithControls(TemplateId), parent), m_group(group), m_scratch(scratch),
      m_readOnly(readOnly), m_memberships(std::move(memberships)), m_settings(settings),
      m_groupText(std::move(groupText))
{
    OnCommand(AddId, BN_CLICKED, [this] { EditPeriod(nullptr, true); });
    OnCommand(EditId, BN_CLICKED, [this] {
        if (qmt_data::IMembership* membership = Selected())
            EditPeriod(membership, false);
    });
    OnCommand(RemoveId, BN_CLICKED, [this] { OnRemove(); });
}

// Runs after OK too, so a caller that wants to keep the result must copy the memberships while the
// dialog still exists.
CMembershipDlg::~CMembershipDlg()
{
    Release(m_memberships);
}

CCustomListCtrl* CMembershipDlg::List() const
{
    return Control<CCustomListCtrl>(ListId);
}

bool CMembershipDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, SizeKey);
    if (auto* text = Control<QLabel>(GroupTextId))
        text->setText(qmt_platform::ToQString(m_groupText));
    // The rate is shown despite the setting when a membership differs from 100, as it would
    // otherwise be invisible. The choice is made once, before the columns are built, and holds for
    // Fill and the period dialog as well.
    m_showRate = SettingBool(m_settings, "DialogShowMembershipRate", false) ||
                 std::any_of(m_memberships.begin(), m_memberships.end(),
                             [](qmt_data::IMembership* membership) { return membership->GetRate() != 100; });
    if (CCustomListCtrl* list = List()) {
        list->DeleteAllColumns();
        list->InsertColumn(1, qmt_platform::LoadResString(9210), Qt::AlignRight, 100);
        list->InsertColumn(2, qmt_platform::LoadResString(9211), Qt::AlignRight, 100);
        if (m_showRate)
            list->InsertColumn(3, qmt_platform::LoadResString(9212), Qt::AlignRight, 100);
        // Fill changes the selection while it rebuilds the rows; those signals are skipped, and
        // whoever calls Fill updates the buttons afterwards.
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (!m_filling)
                UpdateButtons();
        });
        // A double click does not pass through the Edit button, so its conditions, not read-only
        // and a row selected, are tested again here.
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this] {
            qmt_data::IMembership* membership = Selected();
            if (m_readOnly || membership == nullptr)
                return;
            // With Ctrl: a new period preset from the clicked one.
            EditPeriod(membership, QApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
        });
    }
    Fill(nullptr);
    UpdateButtons();
    return true;
}

// Sorts the vector itself, not just the rows, so that row n shows m_memberships[n]; OnRemove
// relies on this. Call it after every change to the vector or to a period in it.
void CMembershipDlg::Fill(qmt_data::IMembership* select)
{
    std::stable_sort(m_memberships.begin(), m_memberships.end(),
                     [](qmt_data::IMembership* a, qmt_data::IMembership* b) {
                         return LessMembershipPeriod(PeriodOf(a), PeriodOf(b));
                     });
    CCustomListCtrl* list = List();
    if (list == nullptr)
        return;
    m_filling = true;
    list->setUpdatesEnabled(false);
    list->DeleteAllItems();
    const std::u16string format = qmt_toolkit::GetUserDateFormat();
    for (qmt_data::IMembership* membership : m_memberships) {
        const int row = list->InsertItem(list->GetItemCount());
        list->SetItemText(row, 1,
                          qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(membership->GetStart(), format)));
        list->SetItemText(row, 2,
                          qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(membership->GetEnd(), format)));
        if (m_showRate)
            list->SetItemText(row, 3, QString::number(membership->GetRate()));
        // The row holds the bare pointer that Selected casts back. Once a membership is released
        // its row is stale, so the list must be refilled before the selection is read again.
        list->SetItemData(row, membership);
    }
    list->AutoSizeColumns();
    list->FitColumnsToClient();
    list->SelectItemByData(select);
    list->setUpdatesEnabled(true);
    m_filling = false;
}

qmt_data::IMembership* CMembershipDlg::Selected() const
{
    CCustomListCtrl* list = List();
    const int row = list != nullptr ? list->GetSelectedIndex() : -1;
    return row >= 0 ? static_cast<qmt_data::IMembership*>(list->GetItemData(row)) : nullptr;
}

// When read-only, Add, Edit, Remove and OK are all disabled, which leaves the dialog for viewing
// only.
void CMembershipDlg::UpdateButtons()
{
    UpdateData(true);
    const bool selected = Selected() != nullptr;
    for (int id : {AddId, static_cast<int>(qmt_platform::IDOK)})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(!m_readOnly);
    for (int id : {EditId, RemoveId})
        if (QWidget* button = GetDlgItem(id))
            button->setEnabled(!m_readOnly && selected);
    qmt_controls::FocusIfNoControlFocused(*this, ListId);
}

// Serves three cases: null and true for an empty new period, a membership and false to change it
// in place, a membership and true for a new period preset from it. Nothing is created or changed
// until the period dialog ends with IDOK.
void CMembershipDlg::EditPeriod(qmt_data::IMembership* membership, bool isNew)
{
    if (m_readOnly)
        return;
    CMembershipPeriodDlg dialog(isNew, m_showRate, this);
    if (membership != nullptr) {
        dialog.m_range = DateRangeEdit::ForItem(membership->GetStart(), membership->GetEnd(), GetToday());
        dialog.m_rate = membership->GetRate();
    }
    if (dialog.DoModal() != qmt_platform::IDOK)
        return;
    // In the preset case the clicked membership only supplied the values; the target is a fresh
    // item and the clicked one stays as it is.
    qmt_data::IMembership* target = isNew ? (m_scratch != nullptr ? m_scratch->GetMemberships()->CreateItem() : nullptr)
                                          : membership;
    if (target == nullptr)
        return;
    target->SetGroup(m_group);
    target->SetStart(dialog.m_range.ItemStart());
    target->SetEnd(dialog.m_range.ItemEnd());
    // With the rate hidden the target keeps its own rate, which for a new item is the one
    // CreateItem gave it.
    if (m_showRate)
        target->SetRate(dialog.m_rate);
    // Added before Fill, which sorts it into place and selects its row.
    if (isNew)
        m_memberships.push_back(target);
    Fill(target);
    UpdateButtons();
}

// Find also guards the erase: a pointer that is not in the vector ends the method without a
// change.
void CMembershipDlg::OnRemove()
{
    qmt_data::IMembership* membership = Selected();
    const auto found = std::find(m_memberships.begin(), m_memberships.end(), membership);
    if (membership == nullptr || found == m_memberships.end())
        return;
    const CCustomListCtrl* list = List();
    // The row must be read before the erase and the refill, because it decides which period is
    // selected next.
    const int row = list != nullptr ? list->GetSelectedIndex() : 0;
    m_memberships.erase(found);
    membership->ReleaseIfDetached();
    qmt_data::IMembership* next = nullptr;
    // Selects the period that moved up into the removed row, or the new last one. With three rows,
    // removing row 0 selects index min(0, 1) = 0, and removing row 2 selects min(2, 1) = 1.
    if (!m_memberships.empty())
        next = m_memberships[std::min<std::size_t>(static_cast<std::size_t>(std::max(row, 0)), m_memberships.size() - 1)];
    Fill(next);
    UpdateButtons();
}

void CMembershipDlg::OnOK()
{
    UpdateData(true);
    // An empty list is refused here; leaving a group altogether is done with Remove in the group
    // tree.
    if (m_memberships.empty()) {
        MessageBox(NoMembershipMessage, qmt_platform::MessageIcon::Error);
        if (QWidget* add = GetDlgItem(AddId); add != nullptr && add->isEnabled())
            add->setFocus();
        return;
    }
    // Overlapping periods are allowed once the user confirms them; any other answer keeps the
    // dialog open. The setting turns the question off, and without it the question is asked.
    if (SettingBool(m_settings, "MembershipDlgOverlappingPeriodsWarning", true)) {
        std::vector<Period> periods;
        for (qmt_data::IMembership* membership : m_memberships)
            periods.push_back({membership->GetStart(), membership->GetEnd()});
        if (HasOverlappingPeriods(periods) && !qmt_platform::AskQuestion(OverlapQuestion, this))
            return;
    }
    CResizeDialog::OnOK();
}

CMembershipsDlg::CMembershipsDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::IEmployee* scratch,
                                 bool readOnly, std::vector<qmt_data::IMembership*> working, QWidget* parent)
    : CResizeDialog(qmt_controls::TemplateWithControls(TemplateId), parent), m_services(services),
      m_scratch(scratch), m_readOnly(readOnly), m_working(std::move(working))
{
    OnCommand(AddId, BN_CLICKED, [this] { OnAdd(); });
    OnCommand(EditId, BN_CLICKED, [this] { OnEdit(); });
    OnCommand(RemoveId, BN_CLICKED, [this] { OnRemove(); });
}

// After TakeMemberships the vector is empty and nothing is released; otherwise, as after a cancel,
// the working copies end here.
CMembershipsDlg::~CMembershipsDlg()
{
    Release(m_working);
}

// Passes ownership to the caller and leaves an empty vector, so the destructor cannot release what
// was handed out. A second call returns nothing.
std::vector<qmt_data::IMembership*> CMembershipsDlg::TakeMemberships()
{
    return std::exchange(m_working, {});
}

bool CMembershipsDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_services.settings, SizeKey);
    // Both templates must be read before FillTree, since RefreshItem formats the item texts with
    // them.
    m_inactiveTemplate = SettingText(m_services.settings, "InactiveGroupFormat", u"(%1)");
    m_nameTemplate = SettingText(m_services.settings, "DialogListItemDisplayNameFormat", u"%1");
    if (auto* tree = Control<QTreeWidget>(TreeId))
        connect(tree, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    FillTree();
    UpdateButtons();
    return true;
}

// Builds one item per visited group and leaves the tree untouched when there is no root group.
void CMembershipsDlg::FillTree()
{
    auto* tree = Control<QTreeWidget>(TreeId);
    qmt_data::IGroups* groups = m_services.data != nullptr ? m_services.data->GetGroups() : nullptr;
    qmt_data::IGroup* root = groups != nullptr ? groups->GetRootGroup() : nullptr;
    if (tree == nullptr || root == nullptr)
        return;
    tree->clear();
    const std::u16string locale = SettingText(m_services.settings, "LocaleName", u"");
    std::map<qmt_data::IGroup*, QTreeWidgetItem*> items;
    qmt_toolkit::WalkGroupTree(root, locale, [&](qmt_data::IGroup* group, std::uint32_t) {
        // A group hangs below its parent only if the parent was visited first; a group whose
        // parent has no item, such as the root, becomes a top-level item.
        const auto parent = items.find(group->GetParentGroup());
        auto* item = parent != items.end() ? new QTreeWidgetItem(parent->second) : new QTreeWidgetItem(tree);
        item->setData(0, kGroupRole, QVariant::fromValue(static_cast<void*>(group)));
        items[group] = item;
        RefreshItem(item);
        return true;
    });
    if (SettingBool(m_services.settings, "MembershipsDlgExpandGroupTree", true))
        tree->expandAll();
    else if (tree->topLevelItemCount() > 0)
        tree->topLevelItem(0)->setExpanded(true);
    // Starts with the first top-level item as the current one, so SelectedGroup has a group from
    // the beginning.
    if (tree->topLevelItemCount() > 0)
        tree->setCurrentItem(tree->topLevelItem(0));
}

// Derives text, icon and bold font afresh from m_working, so it must run after each change to a
// group's memberships.
void CMembershipsDlg::RefreshItem(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    auto* group = static_cast<qmt_data::IGroup*>(item->data(0, kGroupRole).value<void*>());
    const GroupMembership membership = MembershipOf(group, m_working, GetToday());
    std::u16string text = qmt_toolkit::FormatGroupDisplayName(group, m_nameTemplate);
    // The inactive template wraps the finished name: with the default (%1) a group shown as Night
    // becomes (Night).
    if (membership.inactive)
        text = qmt_toolkit::ExpandInsertTemplate(m_inactiveTemplate, {text});
    item->setText(0, qmt_platform::ToQString(text));
    item->setData(0, Qt::UserRole, static_cast<int>(membership.state));
    item->setIcon(0, MembershipIcon(membership.state));
    QFont font = item->font(0);
    font.setBold(membership.state != MembershipState::NotMember);
    item->setFont(0, font);
}

// Searches the tree item by item for the group pointer, as the map in FillTree lives only during
// the fill.
QTreeWidgetItem* CMembershipsDlg::ItemOf(qmt_data::IGroup* group) const
{
    auto* tree = Control<QTreeWidget>(TreeId);
    if (tree == nullptr)
        return nullptr;
    for (QTreeWidgetItemIterator it(tree); *it != nullptr; ++it)
        if ((*it)->data(0, kGroupRole).value<void*>() == static_cast<void*>(group))
            return *it;
    return nullptr;
}

qmt_data::IGroup* CMembershipsDlg::SelectedGroup() const
{
    auto* tree = Control<QTreeWidget>(TreeId);
    QTreeWidgetItem* item = tree != nullptr ? tree->currentItem() : nullptr;
    return item != nullptr ? static_cast<qmt_data::IGroup*>(item->data(0, kGroupRole).value<void*>()) : nullptr;
}

// A single working membership is enough, even one whose period is over or has not begun.
bool CMembershipsDlg::IsMember(qmt_data::IGroup* group) const
{
    return group != nullptr && std::any_of(m_working.begin(), m_working.end(), [group](qmt_data::IMembership* m) {
               return m->GetGroup() == group;
           });
}

bool CMembershipsDlg::IsWritable(qmt_data::IGroup* group) const
{
    return group != nullptr && m_services.data != nullptr && m_services.data->GetGroupAccessLevel(group) == 2;
}

void CMembershipsDlg::UpdateButtons()
{
    qmt_data::IGroup* group = SelectedGroup();
    const MembershipButtons buttons = MembershipsDlgButtons(m_readOnly, group != nullptr, IsWritable(group),
                                                            IsMember(group), group != nullptr && group->IsRoot());
    if (QWidget* add = GetDlgItem(AddId))
        add->setEnabled(buttons.add);
    if (QWidget* edit = GetDlgItem(EditId))
        edit->setEnabled(buttons.edit);
    if (QWidget* remove = GetDlgItem(RemoveId))
        remove->setEnabled(buttons.remove);
    qmt_controls::FocusIfNoControlFocused(*this, qmt_platform::IDCANCEL);
}

// Asks the same rule that enables the button, so a call in any other state changes nothing.
void CMembershipsDlg::OnAdd()
{
    qmt_data::IGroup* group = SelectedGroup();
    if (!MembershipsDlgButtons(m_readOnly, group != nullptr, IsWritable(group), IsMember(group),
                               group != nullptr && group->IsRoot())
             .add ||
        m_scratch == nullptr)
        return;
    qmt_data::IMembership* membership = m_scratch->GetMemberships()->CreateItem();
    if (membership == nullptr)
        return;
    // Only the group is set; period and rate stay as CreateItem gives them until the user edits
    // them.
    membership->SetGroup(group);
    m_working.push_back(membership);
    RefreshItem(ItemOf(group));
    UpdateButtons();
}

void CMembershipsDlg::OnRemove()
{
    qmt_data::IGroup* group = SelectedGroup();
    if (!MembershipsDlgButtons(m_readOnly, group != nullptr, IsWritable(group), IsMember(group),
                               group != nullptr && group->IsRoot())
             .remove)
        return;
    // Removes the group's periods all at once, not just one; single periods are removed in the
    // membership dialog.
    ReleaseMembershipsOf(group);
    RefreshItem(ItemOf(group));
    UpdateButtons();
}

// Compares groups by pointer and builds a new vector, so no released membership remains in
// m_working.
void CMembershipsDlg::ReleaseMembershipsOf(qmt_data::IGroup* group)
{
    std::vector<qmt_data::IMembership*> kept;
    for (qmt_data::IMembership* membership : m_working) {
        if (membership->GetGroup() == group)
            membership->ReleaseIfDetached();
        else
            kept.push_back(membership);
    }
    m_working = std::move(kept);
}

// Needs only membership, not write access: without that access the periods still open, but
// read-only.
void CMembershipsDlg::OnEdit()
{
    qmt_data::IGroup* group = SelectedGroup();
    if (!IsMember(group))
        return;
    // The dialog gets copies, so a cancel leaves m_working as it was.
    std::vector<qmt_data::IMembership*> copies;
    for (qmt_data::IMembership* membership : m_working)
        if (membership->GetGroup() == group)
            if (qmt_data::IMembership* copy = CopyOf(m_scratch, membership))
                copies.push_back(copy);
    CMembershipDlg dialog(group, m_readOnly || !IsWritable(group), m_services.settings, m_scratch,
                          qmt_toolkit::FormatGroupDisplayName(group, m_nameTemplate), std::move(copies), this);
    const int result = dialog.DoModal();
    // Stored before the result is tested, so the size is remembered after a cancel too.
    dialog.StoreSize(m_services.settings, CMembershipDlg::SizeKey);
    if (result != qmt_platform::IDOK)
        return;
    // The old periods go only after OK and the edited ones are appended. If one of three periods
    // was removed in the dialog, three are released here and two copies added.
    ReleaseMembershipsOf(group);
    // Copied a second time because the dialog still owns its memberships and releases them when it
    // goes out of scope at the end of this method.
    for (qmt_data::IMembership* membership : dialog.Memberships())
        if (qmt_data::IMembership* copy = CopyOf(m_scratch, membership))
            m_working.push_back(copy);
    RefreshItem(ItemOf(group));
    UpdateButtons();
}

} // namespace qmt_staff
