/*
 * Edits the restricted rights of one permit on five child pages that share a frame and are shown
 * one at a time. The constructor copies options and access entries into the pages before their
 * controls are filled. Each access page keeps its own entry set, changes it through a small modal
 * dialog and then rebuilds its whole list or tree from it; the item data of a row leads back to
 * the employee or group. OK collects the options from the pages, writes them to the permit and
 * replaces the caller's entries with the edited sets. The settings hold the sort order of the
 * employee list and the sizes of the two add dialogs.
 */
#include "RestrictedAccessDlgs.h"

#include <CheckControls.h>
#include <ControlWrappers.h>
#include <CustomListCtrl.h>
#include <DialogHelpers.h>
#include <InsertTemplate.h>
#include <QHeaderView>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtText.h>
#include <ResourceImages.h>
#include <ResourceLibrary.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_accesses.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_data_users.h>
#include <qmt_settings.h>

using namespace qmt_account;
using namespace qmt_platform;
using qmt_platform::FromQString;
using qmt_platform::LoadResString;
using qmt_platform::ResString;
using qmt_platform::ToQString;

namespace {

// Control ids shared by several templates: the level buttons by the three small dialogs, the add,
// edit and remove buttons by both access pages, the tree by the group page and both add dialogs.
// Renumbering a control in one template breaks the others.
constexpr int kLevelRadio = 1072;
constexpr int kAddButton = 1032;
constexpr int kEditButton = 1022;
constexpr int kRemoveButton = 1021;
constexpr int kTree = 1033;
constexpr int kCategoryStringId = 6680;
// Page i takes the caption 6670 + i, so the strings 6670 to 6674 must stand in the order of the
// Page enum.
constexpr int kFirstPageStringId = 6670;

// The access icons of bitmap 344: 16 pixels each, magenta transparent.
constexpr int kAccessBitmapId = 344;

QIcon AccessIcon(int image)
{
    return qmt_platform::ImageListIcon(qmt_platform::LoadResImageList(kAccessBitmapId, 16), image);
}

// Exchanges the level through an int copy, as a radio group yields a position. The level held so
// far goes along to RadioOrLoaded, so that a level without a button is not lost on saving.
void ExchangeLevel(CDataExchange& dx, std::int32_t& level)
{
    int position = level;
    DDX_Radio(dx, kLevelRadio, position);
    if (dx.IsSaving())
        level = RadioOrLoaded(position, level);
}

// Group trees open expanded unless the setting says otherwise; without settings the answer is also
// true.
bool ExpandGroupTree(qmt_settings::ISettings* settings)
{
    return settings == nullptr || settings->GetSetting("DialogExpandGroupTree", true)->GetBool(true);
}

// The cast is unchecked, so this fits only trees whose item data is an IGroup pointer. No item
// gives no group.
qmt_data::IGroup* GroupOf(const QTreeWidgetItem* item)
{
    return item != nullptr ? static_cast<qmt_data::IGroup*>(CCheckTreeCtrl::GetItemData(item)) : nullptr;
}

} // namespace

// ---- the option pages

CUserRestrictedRightsGeneralChildDlg::CUserRestrictedRightsGeneralChildDlg(QWidget* parent) : CDialog(1422, parent) {}

void CUserRestrictedRightsGeneralChildDlg::DoDataExchange(CDataExchange& dx)
{
    // A stored value without a button of its own stays as it was.
    int statistics = m_statistics;
    int masterData = m_masterData;
    DDX_Radio(dx, 1062, statistics);
    DDX_Radio(dx, 1065, masterData);
    // On loading, the copies only set the buttons; the members change on saving alone.
    if (dx.IsSaving()) {
        m_statistics = RadioOrLoaded(statistics, m_statistics);
        m_masterData = RadioOrLoaded(masterData, m_masterData);
    }
}

CUserRestrictedRightsReadOnlyChildDlg::CUserRestrictedRightsReadOnlyChildDlg(QWidget* parent) : CDialog(1423, parent)
{
}

// The absence choice takes the detour over a copy because a radio group may have no button for the
// stored value; the check box has no such case and is exchanged directly.
void CUserRestrictedRightsReadOnlyChildDlg::DoDataExchange(CDataExchange& dx)
{
    int absences = m_absencesDisplay;
    DDX_Radio(dx, 1063, absences);
    if (dx.IsSaving())
        m_absencesDisplay = RadioOrLoaded(absences, m_absencesDisplay);
    DDX_Check(dx, 1066, m_showNotes);
}

CUserRestrictedRightsWriteChildDlg::CUserRestrictedRightsWriteChildDlg(QWidget* parent) : CDialog(1424, parent) {}

// Covers the four check boxes only. The twenty categories are filled in OnInitDialog and read back
// in SaveTo.
void CUserRestrictedRightsWriteChildDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Check(dx, 1067, m_createEmployees);
    DDX_Check(dx, 1068, m_updateEmployeeMasterData);
    DDX_Check(dx, 1069, m_deleteEmployees);
    DDX_Check(dx, 1070, m_scheduleCustomShifts);
}

// Ticks the rows from m_categories, so the owner must set that member before the page is created;
// a later change does not reach the list.
bool CUserRestrictedRightsWriteChildDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (auto* categories = Control<CCheckListBoxCtrl>(1071)) {
        categories->List().clear();
        const std::u16string format = ResString(kCategoryStringId);
        for (int i = 0; i < 20; ++i) {
            // The rows count from 0, the texts from 1: row 0 is shown with 1, row 19 with 20.
            const std::u16string text = qmt_toolkit::ExpandPrintfTemplateOr(format, u"%d", {std::int32_t(i + 1)});
            const int row = categories->List().AddItem(ToQString(text), nullptr);
            if (QListWidgetItem* item = categories->List().item(row))
                item->setCheckState(m_categories[std::size_t(i)] ? Qt::Checked : Qt::Unchecked);
        }
    }
    return true;
}

void CUserRestrictedRightsWriteChildDlg::SaveTo(RestrictedOptions& options)
{
    UpdateData(true);
    // Exactly 20 rows prove that OnInitDialog has filled the list. With any other count the loaded
    // categories stay; reading an empty list would clear all of them.
    if (auto* categories = Control<CCheckListBoxCtrl>(1071); categories != nullptr && categories->List().count() == 20) {
        m_categories.fill(false);
        for (int i = 0; i < 20 && i < categories->List().count(); ++i)
            m_categories[std::size_t(i)] = categories->List().item(i)->checkState() == Qt::Checked;
    }
    options.createEmployees = m_createEmployees;
    options.updateEmployeeMasterData = m_updateEmployeeMasterData;
    options.deleteEmployees = m_deleteEmployees;
    options.scheduleCustomShifts = m_scheduleCustomShifts;
    options.categories = m_categories;
}

// ---- the employee page

CUserRestrictedRightsEmployeesChildDlg::CUserRestrictedRightsEmployeesChildDlg(qmt_data::IData* data,
                                                                               qmt_settings::ISettings* settings,
                                                                               std::int32_t collaboratorId,
                                                                               QWidget* parent)
    : CDialog(1429, parent), m_data(data), m_settings(settings), m_entries(data, collaboratorId)
{
    // Either control lookup may give null, so the list is checked before use. Where an employee is
    // selected the check can be left out, since SelectedEmployee returns one only if there is a
    // list.
    m_list = Control<CCustomListCtrl>(1019);
    if (m_list != nullptr) {
        // While FillList rebuilds the rows, the selection changes are passing states; it updates
        // the buttons itself once the list is complete.
        connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (!m_filling)
                UpdateButtons();
        });
        connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
        connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int section) { OnColumnClick(section); });
    }
    OnCommand(kAddButton, BN_CLICKED, [this] { OnAdd(); });
    OnCommand(kEditButton, BN_CLICKED, [this] { OnEdit(); });
    OnCommand(kRemoveButton, BN_CLICKED, [this] { OnRemove(); });
}

// Column 0 is left to the access icon, so the name and level columns are inserted as 1 and 2.
// FillList writes its texts and OnEdit reads the name by these numbers.
bool CUserRestrictedRightsEmployeesChildDlg::OnInitDialog()
{
    if (m_list != nullptr) {
        m_list->setIconSize(QSize(16, 16));
        m_list->DeleteAllColumns();
        m_list->InsertColumn(1, LoadResString(6690), Qt::AlignLeft, 100);
        m_list->InsertColumn(2, LoadResString(6691), Qt::AlignLeft, 100);
        const EmployeeAccessSort sort = StoredEmployeeAccessSort(m_settings);
        m_list->SetSortArrow(sort.column, sort.ascending);
    }
    FillList(nullptr);
    return true;
}

// Rebuilds the rows from the entry set in the stored sort order, then selects the given employee,
// or the first row if none is given or the employee is no longer listed. It is called after each
// change to the entries or the sort order, as the rows do not follow by themselves.
void CUserRestrictedRightsEmployeesChildDlg::FillList(qmt_data::IEmployee* select)
{
    const EmployeeAccessSort sort = StoredEmployeeAccessSort(m_settings);
    m_rows = EmployeeAccessRows(m_entries, m_settings, sort.column, sort.ascending);
    if (m_list != nullptr) {
        m_filling = true;
        m_list->setUpdatesEnabled(false);
        m_list->DeleteAllItems();
        for (const EmployeeAccessRow& row : m_rows) {
            // Appending keeps the order of m_rows, which is already sorted.
            const int index = m_list->InsertItem(m_list->GetItemCount());
            m_list->SetItemText(index, 1, ToQString(row.name));
            m_list->SetItemText(index, 2, LoadResString(AccessLevelStringId(row.level)));
            // SelectedEmployee casts this pointer back, so nothing but an employee may be stored
            // here.
            m_list->SetItemData(index, row.employee);
            if (QTreeWidgetItem* item = m_list->topLevelItem(index))
                item->setIcon(0, AccessIcon(AccessLevelImage(row.level)));
        }
        m_list->AutoSizeColumns();
        m_list->FitIconColumn();
        m_list->FitColumnsToClient();
        // Still under m_filling, so this selection does not trigger the button update; the call at
        // the end does.
        if (!m_rows.empty())
            m_list->SelectItemByData(select != nullptr && m_list->FindItemByData(select) >= 0 ? select
                                                                                             : m_rows.front().employee);
        m_list->setUpdatesEnabled(true);
        m_filling = false;
    }
    UpdateButtons();
}

qmt_data::IEmployee* CUserRestrictedRightsEmployeesChildDlg::SelectedEmployee() const
{
    const int index = m_list != nullptr ? m_list->GetSelectedIndex() : -1;
    return index >= 0 ? static_cast<qmt_data::IEmployee*>(m_list->GetItemData(index)) : nullptr;
}

// The explicit update also covers the case that the employee was selected already and no signal
// comes.
void CUserRestrictedRightsEmployeesChildDlg::SelectEmployee(qmt_data::IEmployee* employee)
{
    if (m_list != nullptr)
        m_list->SelectItemByData(employee);
    UpdateButtons();
}

// An employee without an entry can be edited, which creates one, but there is nothing to remove,
// so that button stays disabled.
void CUserRestrictedRightsEmployeesChildDlg::UpdateButtons()
{
    qmt_data::IEmployee* employee = SelectedEmployee();
    if (QWidget* edit = GetDlgItem(kEditButton))
        edit->setEnabled(employee != nullptr);
    if (QWidget* remove = GetDlgItem(kRemoveButton))
        remove->setEnabled(employee != nullptr && m_entries.Find(employee) != nullptr);
    // Disabling a button takes the focus from it if it had it, so the focus is looked after last,
    // when both buttons have their final state.
    qmt_controls::FocusIfNoControlFocused(*this, 1019);
}

// FillList reads the order from the settings and not from this result, so the click has to be
// recorded there first. The selected employee is handed on and stays selected although its row may
// move.
void CUserRestrictedRightsEmployeesChildDlg::OnColumnClick(int column)
{
    const EmployeeAccessSort sort = ClickEmployeeAccessColumn(m_settings, column);
    if (m_list != nullptr)
        m_list->SetSortArrow(sort.column, sort.ascending);
    FillList(SelectedEmployee());
}

// Gives all ticked employees the same level and refills once after the loop. OK with nothing
// ticked leaves the entries as they are.
void CUserRestrictedRightsEmployeesChildDlg::OnAdd()
{
    CEmployeeAccessAddDlg dialog(m_data, m_settings, this);
    dialog.m_level = AccessReadAndWrite;
    if (dialog.DoModal() != IDOK || dialog.m_employees.empty())
        return;
    for (qmt_data::IEmployee* employee : dialog.m_employees)
        m_entries.SetAccessLevel(employee, dialog.m_level);
    FillList(nullptr);
}

// Also reached by a double-click, hence the check for a selection. After OK the employee is
// selected again by pointer, because a new level can move its row when the list is sorted by
// level.
void CUserRestrictedRightsEmployeesChildDlg::OnEdit()
{
    qmt_data::IEmployee* employee = SelectedEmployee();
    if (employee == nullptr)
        return;
    CGroupOrEmployeeAccessEditDlg dialog(CGroupOrEmployeeAccessEditDlg::EmployeeTemplateId, this);
    dialog.m_name = FromQString(m_list->GetItemText(m_list->GetSelectedIndex(), 1));
    qmt_data::IEmployeeAccess* entry = m_entries.Find(employee);
    // Without an entry the dialog starts at read-and-write, and OK then stores an entry even if
    // the level was left at that.
    dialog.m_level = entry != nullptr ? entry->GetPermissions() : AccessReadAndWrite;
    if (dialog.DoModal() != IDOK)
        return;
    m_entries.SetAccessLevel(employee, dialog.m_level);
    FillList(employee);
}

void CUserRestrictedRightsEmployeesChildDlg::OnRemove()
{
    qmt_data::IEmployee* employee = SelectedEmployee();
    if (employee == nullptr || !m_entries.Remove(employee))
        return;
    // Must be computed before the refill, while the list still has the old selection and row
    // count.
    const int select = RowAfterRemoval(m_list->GetSelectedIndex(), m_list->GetItemCount());
    FillList(nullptr);
    // The refill has selected the first row; this replaces it with the row chosen above. The range
    // is checked against the new count, as the list may have become shorter or empty.
    if (select >= 0 && select < m_list->GetItemCount())
        m_list->SelectItemByData(m_list->GetItemData(select));
    else
        m_list->clearSelection();
    UpdateButtons();
}

// ---- the group page

CUserRestrictedRightsGroupsChildDlg::CUserRestrictedRightsGroupsChildDlg(qmt_data::IData* data,
                                                                         qmt_settings::ISettings* settings,
                                                                         std::int32_t collaboratorId, QWidget* parent)
    : CDialog(1425, parent), m_data(data), m_settings(settings), m_entries(data, collaboratorId)
{
    m_tree = Control<QTreeWidget>(kTree);
    if (m_tree != nullptr)
        connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { UpdateButtons(); });
    OnCommand(kAddButton, BN_CLICKED, [this] { OnAdd(); });
    OnCommand(kEditButton, BN_CLICKED, [this] { OnEdit(); });
    OnCommand(kRemoveButton, BN_CLICKED, [this] { OnRemove(); });
}

bool CUserRestrictedRightsGroupsChildDlg::OnInitDialog()
{
    if (m_tree != nullptr)
        m_tree->setIconSize(QSize(16, 16));
    FillTree(nullptr);
    return true;
}

// Rebuilds the tree from the entries and makes the given group current, or the first top-level
// item if it is not found. The nodes are computed even without a tree control, so Nodes() stays up
// to date.
void CUserRestrictedRightsGroupsChildDlg::FillTree(qmt_data::IGroup* select)
{
    m_nodes = GroupAccessTree(m_data, m_entries, m_settings);
    if (m_tree == nullptr) {
        UpdateButtons();
        return;
    }
    // Clearing and refilling would report current items that are about to vanish; with the signals
    // blocked, the buttons are updated once at the end.
    QSignalBlocker quiet(m_tree);
    m_tree->clear();
    std::vector<QTreeWidgetItem*> items;
    QTreeWidgetItem* chosen = nullptr;
    // A node names its parent by position, so a parent has to come before its children. With the
    // parents -1, 0, 0 the first node becomes a top-level item and the next two hang below
    // items[0]. One item is pushed per node, which keeps both vectors in step.
    for (const GroupAccessNode& node : m_nodes) {
        QTreeWidgetItem* item = node.parent >= 0 ? new QTreeWidgetItem(items[std::size_t(node.parent)])
                                                 : new QTreeWidgetItem(m_tree);
        item->setText(0, ToQString(node.name));
        item->setIcon(0, AccessIcon(node.image));
        CCheckTreeCtrl::SetItemData(item, node.group);
        items.push_back(item);
        if (node.group == select)
            chosen = item;
    }
    m_tree->expandAll();
    if (chosen == nullptr && m_tree->topLevelItemCount() > 0)
        chosen = m_tree->topLevelItem(0);
    if (chosen != nullptr)
        m_tree->setCurrentItem(chosen);
    UpdateButtons();
}

qmt_data::IGroup* CUserRestrictedRightsGroupsChildDlg::SelectedGroup() const
{
    return m_tree != nullptr ? GroupOf(m_tree->currentItem()) : nullptr;
}

// A group that is not in the tree leaves the current item as it is.
void CUserRestrictedRightsGroupsChildDlg::SelectGroup(qmt_data::IGroup* group)
{
    if (m_tree == nullptr)
        return;
    if (QTreeWidgetItem* item = FindTreeItemByData(m_tree, group))
        m_tree->setCurrentItem(item);
    UpdateButtons();
}

// As on the employee page, a group without an entry can be edited but not removed.
void CUserRestrictedRightsGroupsChildDlg::UpdateButtons()
{
    qmt_data::IGroup* group = SelectedGroup();
    if (QWidget* edit = GetDlgItem(kEditButton))
        edit->setEnabled(group != nullptr);
    if (QWidget* remove = GetDlgItem(kRemoveButton))
        remove->setEnabled(group != nullptr && m_entries.Find(group) != nullptr);
    qmt_controls::FocusIfNoControlFocused(*this, kTree);
}

// Unlike the employee page, which returns to its first row after adding, this one makes the added
// group current.
void CUserRestrictedRightsGroupsChildDlg::OnAdd()
{
    CGroupAccessAddDlg dialog(m_data, m_settings, this);
    dialog.m_level = AccessReadAndWrite;
    if (dialog.DoModal() != IDOK || dialog.m_group == nullptr)
        return;
    m_entries.SetAccessLevel(dialog.m_group, dialog.m_level);
    FillTree(dialog.m_group);
}

void CUserRestrictedRightsGroupsChildDlg::OnEdit()
{
    qmt_data::IGroup* group = SelectedGroup();
    if (group == nullptr)
        return;
    CGroupOrEmployeeAccessEditDlg dialog(CGroupOrEmployeeAccessEditDlg::GroupTemplateId, this);
    // A selected group implies a tree and a current item, so neither is checked again. The name is
    // in column 0 here, as the tree has its icon and text in one column.
    dialog.m_name = FromQString(m_tree->currentItem()->text(0));
    qmt_data::IGroupAccess* entry = m_entries.Find(group);
    dialog.m_level = entry != nullptr ? entry->GetPermissions() : AccessReadAndWrite;
    if (dialog.DoModal() != IDOK)
        return;
    m_entries.SetAccessLevel(group, dialog.m_level);
    FillTree(group);
}

// After a removal the selection returns to the first top-level item; no neighbouring item is
// sought as on the employee page.
void CUserRestrictedRightsGroupsChildDlg::OnRemove()
{
    qmt_data::IGroup* group = SelectedGroup();
    if (group == nullptr || !m_entries.Remove(group))
        return;
    FillTree(nullptr);
}

// ---- the dialog with the five pages

CUserSpecificationRestrictedRightsDlg::CUserSpecificationRestrictedRightsDlg(
    qmt_data::IData* data, qmt_settings::ISettings* settings, qmt_data::IUserPermit* permit,
    std::vector<qmt_data::IGroupAccess*>& groups, std::vector<qmt_data::IEmployeeAccess*>& employees, QWidget* parent)
    : CDialog(1421, parent), m_permit(permit), m_groups(groups), m_employees(employees),
      m_groupsPage(data, settings, permit ? permit->GetCollaboratorID() : -1),
      m_employeesPage(data, settings, permit ? permit->GetCollaboratorID() : -1)
{
    // Without a permit the default options are shown, the access pages got -1 as collaborator id,
    // and OK ends as Cancel.
    if (permit != nullptr)
        m_loaded = RestrictedOptionsOf(*permit);
    // The pages load their controls from these members when OnInitDialog creates them, so the
    // values must be in place by then.
    m_general.m_statistics = m_loaded.statisticsRestriction;
    m_general.m_masterData = m_loaded.masterDataRestriction;
    m_readOnly.m_absencesDisplay = m_loaded.absencesDisplay;
    m_readOnly.m_showNotes = m_loaded.showNotes;
    m_write.m_createEmployees = m_loaded.createEmployees;
    m_write.m_updateEmployeeMasterData = m_loaded.updateEmployeeMasterData;
    m_write.m_deleteEmployees = m_loaded.deleteEmployees;
    m_write.m_scheduleCustomShifts = m_loaded.scheduleCustomShifts;
    m_write.m_categories = m_loaded.categories;
    m_groupsPage.Entries().CopyFrom(groups);
    m_employeesPage.Entries().CopyFrom(employees);
    if (auto* list = Control<QListWidget>(1019))
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) { ShowPage(row); });
}

// The order of the array must match the Page enum, which also orders the captions. The casts let a
// const method hand out pages that can be changed. An index outside 0 to 4 gives null.
CDialog* CUserSpecificationRestrictedRightsDlg::GetPage(int index) const
{
    CDialog* const pages[] = {const_cast<CUserRestrictedRightsGeneralChildDlg*>(&m_general),
                              const_cast<CUserRestrictedRightsReadOnlyChildDlg*>(&m_readOnly),
                              const_cast<CUserRestrictedRightsWriteChildDlg*>(&m_write),
                              const_cast<CUserRestrictedRightsGroupsChildDlg*>(&m_groupsPage),
                              const_cast<CUserRestrictedRightsEmployeesChildDlg*>(&m_employeesPage)};
    return index >= 0 && index < PageCount ? pages[index] : nullptr;
}

bool CUserSpecificationRestrictedRightsDlg::OnInitDialog()
{
    auto* list = Control<QListWidget>(1019);
    if (list != nullptr) {
        // Keeps row changes from reaching ShowPage while the pages do not exist yet.
        QSignalBlocker quiet(list);
        for (int i = 0; i < PageCount; ++i)
            list->addItem(LoadResString(kFirstPageStringId + i));
    }
    if (QWidget* frame = GetDlgItem(1199)) {
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(0, 0, 0, 0);
        // All pages are created now and share one layout; ShowPage then hides all but one. A page
        // that could not be created is left out of the layout.
        for (int i = 0; i < PageCount; ++i)
            if (GetPage(i)->CreateChild(frame))
                layout->addWidget(GetPage(i));
    }
    if (list != nullptr) {
        list->setCurrentRow(0);
        list->setFocus();
    }
    // Needed besides the row change above: without a list, or if row 0 was current already, no
    // signal would show the first page. Returning false tells the dialog that the focus has been
    // set here.
    ShowPage(0);
    return false;
}

int CUserSpecificationRestrictedRightsDlg::CurrentPage() const
{
    // Asks isHidden and not isVisible, because a page counts as not visible as long as the dialog
    // around it is not shown. If all pages are hidden the result is -1.
    for (int i = 0; i < PageCount; ++i)
        if (!GetPage(i)->isHidden())
            return i;
    return -1;
}

// Called by the list and directly, and keeps both in step. Setting the row calls this method again
// through the signal, but then the row matches and the nesting ends. The row -1, which a list
// without a current item reports, is ignored.
void CUserSpecificationRestrictedRightsDlg::ShowPage(int index)
{
    if (index < 0 || index >= PageCount)
        return;
    if (auto* list = Control<QListWidget>(1019); list != nullptr && list->currentRow() != index)
        list->setCurrentRow(index);
    for (int i = 0; i < PageCount; ++i)
        GetPage(i)->setVisible(i == index);
}

void CUserSpecificationRestrictedRightsDlg::OnOK()
{
    if (m_permit == nullptr) {
        EndDialog(IDCANCEL);
        return;
    }
    // Starts from the loaded options, so a page whose controls cannot be read leaves its values as
    // they were.
    RestrictedOptions options = m_loaded;
    if (m_general.UpdateData(true)) {
        options.statisticsRestriction = m_general.m_statistics;
        options.masterDataRestriction = m_general.m_masterData;
    }
    if (m_readOnly.UpdateData(true)) {
        options.absencesDisplay = m_readOnly.m_absencesDisplay;
        options.showNotes = m_readOnly.m_showNotes;
    }
    m_write.SaveTo(options);
    ApplyRestrictedOptions(*m_permit, options);
    // m_groups refers to the caller's vector. Its old entries must be released before the
    // assignment, which overwrites the only pointers to them kept here; the same holds for the
    // employees below. Cancel does not come this way and leaves both vectors untouched.
    ReleaseAccessEntries(m_groups);
    m_groups = m_groupsPage.Entries().Take();
    ReleaseAccessEntries(m_employees);
    m_employees = m_employeesPage.Entries().Take();
    EndDialog(IDOK);
}

// ---- the add and edit dialogs

namespace {
constexpr int EmployeeAccessAddTemplateId = 1430;
}

CEmployeeAccessAddDlg::CEmployeeAccessAddDlg(qmt_data::IData* data, qmt_settings::ISettings* settings,
                                             QWidget* parent)
    : CResizeDialog(EmployeeAccessAddTemplateId, parent), m_data(data), m_settings(settings)
{
    if (auto* tree = Control<QTreeWidget>(kTree))
        connect(tree, &QTreeWidget::currentItemChanged, this, [this] { FillEmployeeList(); });
}

bool CEmployeeAccessAddDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, "EmployeeAccessAddDlgLastSize");
    if (auto* tree = Control<QTreeWidget>(kTree)) {
        // Filling the tree must not refill the employee list each time the current item changes;
        // it is filled once afterwards.
        QSignalBlocker quiet(tree);
        qmt_controls::FillGroupTree(*tree, m_data, ExpandGroupTree(m_settings), nullptr);
    }
    FillEmployeeList();
    UpdateData(false);
    return true;
}

// Clearing the box drops the ticks as well, so they do not carry over to another group: OK returns
// only employees of the group shown last. Without a selected group the candidates are asked for
// with null.
void CEmployeeAccessAddDlg::FillEmployeeList()
{
    auto* box = Control<CCheckListBoxCtrl>(1024);
    if (box == nullptr)
        return;
    box->List().clear();
    auto* tree = Control<QTreeWidget>(kTree);
    QTreeWidgetItem* selected = tree != nullptr ? tree->currentItem() : nullptr;
    for (const auto& [employee, name] : EmployeeAccessCandidates(GroupOf(selected), m_settings))
        box->List().AddItem(ToQString(name), employee);
}

void CEmployeeAccessAddDlg::DoDataExchange(CDataExchange& dx)
{
    ExchangeLevel(dx, m_level);
}

// Clears the result first, so employees from an earlier pass or a preset do not remain in it. An
// empty result still closes the dialog; the caller treats it as no change.
void CEmployeeAccessAddDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    m_employees.clear();
    if (auto* box = Control<CCheckListBoxCtrl>(1024)) {
        std::vector<void*> ticked;
        box->GetCheckedItemData(ticked);
        for (void* employee : ticked)
            m_employees.push_back(static_cast<qmt_data::IEmployee*>(employee));
    }
    EndDialog(IDOK);
}

// Stores the size before the base class closes the dialog, whatever the result, so Cancel keeps a
// new size too.
void CEmployeeAccessAddDlg::done(int result)
{
    StoreSize(m_settings, "EmployeeAccessAddDlgLastSize");
    CResizeDialog::done(result);
}

namespace {
constexpr int GroupAccessAddTemplateId = 1427;
}

CGroupAccessAddDlg::CGroupAccessAddDlg(qmt_data::IData* data, qmt_settings::ISettings* settings, QWidget* parent)
    : CResizeDialog(GroupAccessAddTemplateId, parent), m_data(data), m_settings(settings)
{
}

bool CGroupAccessAddDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_settings, "GroupAccessAddDlgLastSize");
    // No signal blocking is needed here, as nothing in this dialog listens to the tree.
    if (auto* tree = Control<QTreeWidget>(kTree))
        qmt_controls::FillGroupTree(*tree, m_data, ExpandGroupTree(m_settings), nullptr);
    UpdateData(false);
    return true;
}

void CGroupAccessAddDlg::DoDataExchange(CDataExchange& dx)
{
    ExchangeLevel(dx, m_level);
}

void CGroupAccessAddDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    auto* tree = Control<QTreeWidget>(kTree);
    QTreeWidgetItem* selected = tree != nullptr ? tree->currentItem() : nullptr;
    // The group is read from the tree at this moment only; a missing tree counts as no selection.
    m_group = GroupOf(selected);
    if (m_group == nullptr)
        return;
    EndDialog(IDOK);
}

// Has a key of its own, so this dialog and the employee one remember their sizes separately.
void CGroupAccessAddDlg::done(int result)
{
    StoreSize(m_settings, "GroupAccessAddDlgLastSize");
    CResizeDialog::done(result);
}

namespace {
// The controls are those of the employee's template; the group's has the same.
constexpr int EmployeeAccessEditTemplateId = 1428;
// Ties the number used here to the one in the header: changing only one of them stops the build.
static_assert(EmployeeAccessEditTemplateId == CGroupOrEmployeeAccessEditDlg::EmployeeTemplateId);
} // namespace

CGroupOrEmployeeAccessEditDlg::CGroupOrEmployeeAccessEditDlg(int templateId, QWidget* parent)
    : CDialog(templateId, parent)
{
}

// The name is for display and goes to the control only; it is not read back on saving. The level
// goes both ways.
void CGroupOrEmployeeAccessEditDlg::DoDataExchange(CDataExchange& dx)
{
    if (!dx.IsSaving())
        DDX_Text(dx, 1075, m_name);
    ExchangeLevel(dx, m_level);
}

// Marks both halves of the sort order, the column and the direction, as one without the other
// would restore a mixed state.
void MarkRestrictedRightsEmployeesSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings == nullptr)
        return;
    settings->MarkKeyToSave("UserRestrictedRightsEmployeesChildDlgSortIndex");
    settings->MarkKeyToSave("UserRestrictedRightsEmployeesChildDlgSortSortUp");
}

// The key must stay the same text as in OnInitDialog and done of the add dialog, or the stored
// size would not be marked.
void MarkEmployeeAccessAddSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings != nullptr)
        settings->MarkKeyToSave("EmployeeAccessAddDlgLastSize");
}

// The same tie exists between this key and the group dialog's OnInitDialog and done.
void MarkGroupAccessAddSettingsToSave(qmt_settings::ISettings* settings)
{
    if (settings != nullptr)
        settings->MarkKeyToSave("GroupAccessAddDlgLastSize");
}
