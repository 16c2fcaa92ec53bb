/*
 * Two modal dialogs for the staff utilization list: one edits the list and its options, the other
 * a single row. The list dialog owns the rows in m_rows; adding, copying and editing run the row
 * dialog, which works on its own copies and reaches a row only through StoreToItem after IDOK.
 * After each such change the list is refilled, and UpdateControls works out again what is enabled
 * from the rows, the selection and the options. OK in the list dialog turns options and rows into
 * entries and either writes them to the settings or posts them as schedule data.
 */
#include "StaffUtilizationListDlg.h"

#include "StaffUtilizationListRules.h"

#include <CheckControls.h>
#include <ControlWrappers.h>
#include <DialogHelpers.h>
#include <QListWidget>
#include <QTreeWidget>
#include <QtText.h>
#include <PlanServices.h>
#include <ResourceLibrary.h>
#include <SortedLists.h>
#include <SplitButtonEx.h>
#include <StaffSortDlgs.h>
#include <WaitCursor.h>
#include <qmt_data.h>
#include <qmt_rest_api.h>
#include <qmt_settings.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <algorithm>

namespace qmt_staff {
namespace {

std::u16string LocaleName(qmt_settings::ISettings* settings)
{
    const char16_t* value = settings != nullptr ? settings->GetSetting("LocaleName", true)->GetString(u"") : nullptr;
    return value != nullptr ? value : u"";
}

int SettingInt(qmt_settings::ISettings* settings, const char* key, int fallback)
{
    return settings != nullptr ? settings->GetSetting(key, true)->GetInt(fallback) : fallback;
}

// The check list's entries: every item of the kind in the display-list
// order, hidden ones only when one of them is checked.
template <typename Item>
std::vector<qmt_masterdata::ListEntry> TypeEntries(typename qmt_masterdata::Kind<Item>::Collection* collection,
                                                   const std::vector<Item*>& checked, const std::u16string& locale)
{
    std::vector<Item*> items = qmt_masterdata::AllItems<Item>(collection);
    // One checked hidden item keeps all hidden items of the kind listed, not just itself. Without
    // this the checked item would have no line in the list and would be lost on OK, which rebuilds
    // the selection from the checked lines.
    const bool keepHidden = std::any_of(checked.begin(), checked.end(), [](Item* item) {
        return item != nullptr && qmt_masterdata::Kind<Item>::Hidden(item);
    });
    if (!keepHidden)
        std::erase_if(items, [](Item* item) { return qmt_masterdata::Kind<Item>::Hidden(item); });
    std::vector<qmt_masterdata::ListEntry> entries;
    qmt_masterdata::AppendItemDisplayNames(entries, items, u"%1");
    qmt_masterdata::SortItemDisplayNames(entries, locale.c_str());
    return entries;
}

// The cast goes through IItem because a void pointer may only be turned back into the type it was
// made from, so the list's data has to be IItem pointers. The step down to Item can then adjust
// the address if the base does not lie at its start.
template <typename Item> std::vector<Item*> CheckedOf(const std::vector<void*>& data)
{
    std::vector<Item*> items;
    for (void* entry : data)
        items.push_back(static_cast<Item*>(static_cast<qmt_data::IItem*>(entry)));
    return items;
}

} // namespace

// The row fills the fields for an edit and for a copy alike, but m_edited is set only for an edit.
// A copy therefore counts as new: it gets the title for new rows and passes no edited name to the
// check in OnOK.
CStaffUtilizationListItemDlg::CStaffUtilizationListItemDlg(const qmt_masterdata::MasterDataServices& services,
                                                           bool isShiftTypes, bool isNew,
                                                           const qmt_plan::CStaffUtilizationListItem* row,
                                                           QWidget* parent)
    : CResizeDialog(TemplateId, parent), m_services(services), m_isShiftTypes(isShiftTypes),
      m_edited(isNew ? nullptr : row),
      m_maxNameLength(SettingInt(services.settings, "StaffUtilizationListItemDlgMaxNameLength", 100))
{
    if (row != nullptr) {
        if (isShiftTypes)
            m_shiftTypes = row->shiftTypes;
        else
            m_leaveTypes = row->leaveTypes;
        m_group = row->group;
        m_name = row->name;
    }
}

// Both type lists are cleared first, so a row ends up with types of its own kind only, whatever it
// held before. OnOK uses this on a scratch row, and the list dialog uses it on the real row once
// the dialog has ended with IDOK; the fields still hold the accepted input then.
void CStaffUtilizationListItemDlg::StoreToItem(qmt_plan::CStaffUtilizationListItem& row) const
{
    row.isShiftTypeItem = m_isShiftTypes ? 1 : 0;
    row.shiftTypes.clear();
    row.leaveTypes.clear();
    if (m_isShiftTypes)
        row.shiftTypes = m_shiftTypes;
    else
        row.leaveTypes = m_leaveTypes;
    row.group = m_group;
    row.name = m_name;
}

bool CStaffUtilizationListItemDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_services.settings, SizeKey);
    setWindowTitle(qmt_platform::LoadResString(m_edited != nullptr ? EditTitleStringId : NewTitleStringId));
    if (auto* label = Control<QLabel>(LabelId))
        label->setText(qmt_platform::LoadResString(m_isShiftTypes ? ShiftTypesLabelStringId : LeaveTypesLabelStringId));

    if (auto* list = Control<CCheckListBoxCtrl>(TypeListId); list != nullptr && m_services.data != nullptr) {
        const std::u16string locale = LocaleName(m_services.settings);
        const std::vector<qmt_masterdata::ListEntry> entries =
            m_isShiftTypes ? TypeEntries<qmt_data::IShiftType>(m_services.data->GetShiftTypes(), m_shiftTypes, locale)
                           : TypeEntries<qmt_data::ILeaveType>(m_services.data->GetLeaveTypes(), m_leaveTypes, locale);
        for (const qmt_masterdata::ListEntry& entry : entries) {
            // The item's pointer goes into the line as its data; OnOK gets the checked types back
            // from there, not from the text.
            const int index = list->List().AddItem(qmt_platform::ToQString(entry.text), entry.item);
            const bool checked =
                m_isShiftTypes
                    ? std::find(m_shiftTypes.begin(), m_shiftTypes.end(), entry.item) != m_shiftTypes.end()
                    : std::find(m_leaveTypes.begin(), m_leaveTypes.end(), entry.item) != m_leaveTypes.end();
            if (QListWidgetItem* item = list->List().item(index))
                item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        }
        if (list->List().count() > 0)
            list->List().setCurrentRow(0);
    }
    if (auto* tree = Control<QTreeWidget>(GroupTreeId)) {
        // Without a settings store the tree is expanded, just as with the setting's default.
        const bool expand = m_services.settings == nullptr ||
                            m_services.settings->GetSetting("DialogExpandGroupTree", true)->GetBool(true);
        qmt_controls::FillGroupTree(*tree, m_services.data, expand, m_group);
    }
    return true;
}

void CStaffUtilizationListItemDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, NameId, m_name);
    // The length check follows the transfer of the same field, as it concerns the text just read
    // into m_name.
    DDV_MaxChars(dx, NameId, m_maxNameLength);
}

void CStaffUtilizationListItemDlg::FocusControl(int id)
{
    if (QWidget* control = GetDlgItem(id); control != nullptr && control->isEnabled())
        control->setFocus();
}

void CStaffUtilizationListItemDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    auto* tree = Control<QTreeWidget>(GroupTreeId);
    QTreeWidgetItem* current = tree != nullptr ? tree->currentItem() : nullptr;
    // The fields are overwritten before the input is checked. After a refusal they hold the
    // refused input until the next OK reads the controls again. Without a current tree item the
    // group is null, which the check receives as hasGroup false.
    m_group = current != nullptr ? static_cast<qmt_data::IGroup*>(CCheckTreeCtrl::GetItemData(current)) : nullptr;

    std::vector<void*> checked;
    if (auto* list = Control<CCheckListBoxCtrl>(TypeListId))
        list->GetCheckedItemData(checked);
    if (m_isShiftTypes)
        m_shiftTypes = CheckedOf<qmt_data::IShiftType>(checked);
    else
        m_leaveTypes = CheckedOf<qmt_data::ILeaveType>(checked);

    // The row's JSON text is needed for the check, so the input is stored into a scratch row
    // first. The row being edited stays as it was until the caller gets IDOK.
    qmt_plan::CStaffUtilizationListItem scratch;
    StoreToItem(scratch);
    const std::u16string storedText = scratch.ToJSON();
    StaffUtilizationRowInput input;
    input.hasGroup = m_group != nullptr;
    input.checkedCount = static_cast<int>(checked.size());
    input.maxItemCount = SettingInt(m_services.settings, "StaffUtilizationListItemDlgMaxItemCount", 100);
    input.name = m_name;
    // Null for new rows and copies. An edited row hands over its old name, because otherNames
    // holds that name as well.
    input.editedName = m_edited != nullptr ? &m_edited->name : nullptr;
    input.otherNames = &otherNames;
    input.storedText = storedText;
    switch (CheckStaffUtilizationRow(input)) {
    // The only refusal without a message; the dialog simply stays open.
    case RowCheck::NoGroup:
        return;
    case RowCheck::NoTypes:
        MessageBox(m_isShiftTypes ? NoShiftTypeStringId : NoLeaveTypeStringId, qmt_platform::MessageIcon::Error);
        FocusControl(TypeListId);
        return;
    case RowCheck::TooManyTypes:
        MessageBox(TooManyTypesStringId, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok,
                   {QString::number(input.maxItemCount), QString::number(input.checkedCount)});
        FocusControl(TypeListId);
        return;
    case RowCheck::NameTaken:
        MessageBox(NameTakenStringId, qmt_platform::MessageIcon::Error);
        FocusControl(NameId);
        return;
    case RowCheck::TooLong:
        MessageBox(TooLongStringId, qmt_platform::MessageIcon::Error);
        FocusControl(TypeListId);
        return;
    case RowCheck::Accept:
        break;
    }
    EndDialog(qmt_platform::IDOK);
}

void CStaffUtilizationListItemDlg::done(int code)
{
    // Accepting and rejecting both pass through done in Qt, so the size is kept after a cancel
    // too.
    StoreSize(m_services.settings, SizeKey);
    CResizeDialog::done(code);
}

CStaffUtilizationListDlg::CStaffUtilizationListDlg(const qmt_masterdata::MasterDataServices& services,
                                                   QWidget* parent)
    : CResizeDialog(TemplateId, parent), m_services(services),
      m_fromDatabase(services.settings == nullptr ||
                     services.settings->GetSetting("StaffUtilizationListGetSettingsFromDatabase", true)->GetBool(true))
{
    // Only options that UpdateControls takes into account are wired here. The boxes for the
    // maximum requirement and for under- and overstaffing change no other control, so their clicks
    // need no handler.
    for (int id : {StandardRowsId, CustomRowsId, ShiftTypesId, LeaveTypesId, BothTypesId, ShowRequirementId})
        OnCommand(id, BN_CLICKED, [this] { UpdateControls(); });
    OnCommand(EditId, BN_CLICKED, [this] { OnEdit(); });
    OnCommand(RemoveId, BN_CLICKED, [this] { OnRemove(); });
    OnCommand(SortId, BN_CLICKED, [this] { OnSort(); });
    for (int command : {CommandNewShiftTypeRow, CommandNewLeaveTypeRow, CommandCopyRow})
        OnCommand(command, BN_CLICKED, [this, command] { OnAddCommand(command); });
}

bool CStaffUtilizationListDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    RestoreSize(m_services.settings, SizeKey);
    const StaffUtilizationListChoice choice = ReadStaffUtilizationListChoice(m_services.settings, m_fromDatabase);
    m_selection = choice.selection;
    m_dataTypes = choice.dataTypes;
    LoadStoredRows();
    m_showRequirement = choice.showShiftRequirement ? 1 : 0;
    m_showMaxRequirement = choice.showMaxShiftRequirement ? 1 : 0;
    m_showUnderOverStaffing = choice.showUnderOverStaffing ? 1 : 0;
    // Has to come before FillList, which ends in UpdateControls: that reads the controls back into
    // the same members and would replace the loaded choice with whatever the untouched controls
    // show.
    UpdateData(false);

    if (auto* add = Control<CSplitButtonEx>(AddId)) {
        add->SetMenu(AddMenuId, 0);
        // A click on the button itself drops the menu down too, so the user picks the kind of row
        // in either case.
        connect(add, &QToolButton::clicked, add, &CSplitButtonEx::DropDown);
    }
    if (auto* list = Control<QListWidget>(RowListId)) {
        connect(list, &QListWidget::currentRowChanged, this, [this] { UpdateControls(); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { OnDoubleClick(); });
    }
    FillList(nullptr);
    return true;
}

void CStaffUtilizationListDlg::LoadStoredRows()
{
    // The rows' loader reads the schedule and the settings through the plan
    // library's services, which nothing in the main program installs: lend
    // it this dialog's for the load, or the stored rows would not be listed
    // and the next OK would store an empty list over them.
    const qmt_plan::PlanServices previous = qmt_plan::GetPlanServices();
    // Starting from a copy keeps the other members of the installed services as they are; only the
    // data and the settings are exchanged.
    qmt_plan::PlanServices lent = previous;
    lent.data = m_services.data;
    lent.settings = m_services.settings;
    qmt_plan::SetPlanServices(lent);
    qmt_plan::LoadStaffUtilizationListItems(m_rows);
    qmt_plan::SetPlanServices(previous);
}

void CStaffUtilizationListDlg::DoDataExchange(CDataExchange& dx)
{
    // As is usual with MFC's exchange, a radio group is named by its first button and the integer
    // holds the index of the checked one.
    DDX_Radio(dx, StandardRowsId, m_selection);
    DDX_Radio(dx, ShiftTypesId, m_dataTypes);
    DDX_Check(dx, ShowRequirementId, m_showRequirement);
    DDX_Check(dx, ShowMaxRequirementId, m_showMaxRequirement);
    DDX_Check(dx, ShowUnderOverStaffingId, m_showUnderOverStaffing);
}

int CStaffUtilizationListDlg::SelectedIndex() const
{
    auto* list = Control<QListWidget>(RowListId);
    return list != nullptr ? list->currentRow() : -1;
}

void CStaffUtilizationListDlg::FillList(const qmt_plan::CStaffUtilizationListItem* select)
{
    if (auto* list = Control<QListWidget>(RowListId)) {
        // Clearing and selecting would emit currentRowChanged and run UpdateControls on a
        // half-filled list. The signals are held back while the list is rebuilt, and
        // UpdateControls runs once at the end.
        QSignalBlocker block(list);
        list->clear();
        int selectIndex = 0;
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const qmt_plan::CStaffUtilizationListItem& row = *m_rows[i];
            list->addItem(qmt_platform::ToQString(row.name.empty() ? row.GetDisplayText() : row.name));
            // The row to select is found by its address, so equal names do not matter. With null,
            // or a row that is not in the list, the first row is selected.
            if (m_rows[i].get() == select)
                selectIndex = static_cast<int>(i);
        }
        if (!m_rows.empty())
            list->setCurrentRow(selectIndex);
    }
    UpdateControls();
}

void CStaffUtilizationListDlg::UpdateControls()
{
    // The click that led here has changed only the control, so the members are read again before
    // the states are worked out from them.
    UpdateData(true);
    StaffUtilizationListChoice choice;
    choice.selection = m_selection;
    choice.dataTypes = m_dataTypes;
    choice.showShiftRequirement = m_showRequirement != 0;
    qmt_data::IData* data = m_services.data;
    const bool hasShiftTypes = data != nullptr && data->GetShiftTypes() != nullptr && data->GetShiftTypes()->GetCount() > 0;
    const bool hasLeaveTypes = data != nullptr && data->GetLeaveTypes() != nullptr && data->GetLeaveTypes()->GetCount() > 0;
    // This is -1 without a current row, which also disables the copy command below.
    const int selected = SelectedIndex();
    const StaffUtilizationListControls controls = StaffUtilizationListControlStates(
        choice, hasShiftTypes || hasLeaveTypes, static_cast<int>(m_rows.size()), selected);
    const std::pair<int, bool> states[] = {
        {ShiftTypesId, controls.dataTypes},       {LeaveTypesId, controls.dataTypes},
        {BothTypesId, controls.dataTypes},        {AddId, controls.add},
        {RowListId, controls.rowList},            {EditId, controls.edit},
        {RemoveId, controls.remove},              {SortId, controls.sort},
        {ShowRequirementId, controls.showShiftRequirement},
        {ShowMaxRequirementId, controls.showMaxShiftRequirement},
    };
    for (const auto& [id, enabled] : states) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(enabled);
    }
    // The menu entries are set one by one, while the button's own state takes either kind of type
    // into account. With shift types but no leave types, only the entry for a leave type row is
    // disabled.
    if (auto* add = Control<CSplitButtonEx>(AddId)) {
        add->EnableMenuItem(CommandNewShiftTypeRow, hasShiftTypes);
        add->EnableMenuItem(CommandNewLeaveTypeRow, hasLeaveTypes);
        add->EnableMenuItem(CommandCopyRow, selected >= 0);
    }
    // Comes after the states are set, because disabling the control that has the focus can leave
    // the dialog without a focused one.
    qmt_controls::FocusIfNoControlFocused(*this, qmt_platform::IDCANCEL);
}

void CStaffUtilizationListDlg::OnAddCommand(int command)
{
    const int selected = SelectedIndex();
    switch (command) {
    case CommandNewShiftTypeRow:
        EditRow(true, true, nullptr);
        break;
    case CommandNewLeaveTypeRow:
        EditRow(false, true, nullptr);
        break;
    case CommandCopyRow:
        // The source row decides the kind of the copy. The index is checked again here because
        // OnDoubleClick calls this directly as well as the menu.
        if (selected >= 0 && selected < static_cast<int>(m_rows.size()))
            EditRow(m_rows[selected]->isShiftTypeItem != 0, true, m_rows[selected].get());
        break;
    default:
        break;
    }
}

void CStaffUtilizationListDlg::EditRow(bool isShiftTypes, bool isNew, qmt_plan::CStaffUtilizationListItem* row)
{
    CStaffUtilizationListItemDlg dialog(m_services, isShiftTypes, isNew, row, this);
    // The edited row's own name goes into the set too; the row dialog passes the old name along
    // separately. Unnamed rows add nothing to the set.
    for (const auto& other : m_rows) {
        if (!other->name.empty())
            dialog.otherNames.insert(other->name);
    }
    if (dialog.DoModal() != qmt_platform::IDOK)
        return;
    qmt_plan::CStaffUtilizationListItem* target = row;
    // For a copy, row is only the source, so a fresh item is appended and becomes the target. The
    // vector holds pointers, so growing it does not move the existing rows.
    if (isNew) {
        m_rows.push_back(std::make_unique<qmt_plan::CStaffUtilizationListItem>());
        target = m_rows.back().get();
    }
    if (target == nullptr)
        return;
    // The row must be stored before the list is filled, since its line shows the row's name or,
    // without one, its display text. The target then becomes the selected line.
    dialog.StoreToItem(*target);
    FillList(target);
}

void CStaffUtilizationListDlg::OnEdit()
{
    const int selected = SelectedIndex();
    if (selected < 0 || selected >= static_cast<int>(m_rows.size()))
        return;
    EditRow(m_rows[selected]->isShiftTypeItem != 0, false, m_rows[selected].get());
}

void CStaffUtilizationListDlg::OnDoubleClick()
{
    const QWidget* add = GetDlgItem(AddId);
    const QWidget* edit = GetDlgItem(EditId);
    const int selected = SelectedIndex();
    if (selected < 0 || selected >= static_cast<int>(m_rows.size()))
        return;
    // With Ctrl held the row is copied instead of edited. If adding is disabled, a double click
    // with Ctrl falls through to editing.
    if ((QApplication::keyboardModifiers() & Qt::ControlModifier) && add != nullptr && add->isEnabled())
        OnAddCommand(CommandCopyRow);
    else if (edit != nullptr && edit->isEnabled())
        OnEdit();
}

void CStaffUtilizationListDlg::OnRemove()
{
    const int selected = SelectedIndex();
    if (selected < 0 || selected >= static_cast<int>(m_rows.size()))
        return;
    m_rows.erase(m_rows.begin() + selected);
    // The selection stays at the same index, which now holds the following row, or moves up at the
    // end. Removing index 2 of three rows selects 1; removing the only row gives -1, and null is
    // passed on.
    const int next = std::min(selected, static_cast<int>(m_rows.size()) - 1);
    FillList(next >= 0 ? m_rows[next].get() : nullptr);
}

void CStaffUtilizationListDlg::OnSort()
{
    // The sort dialog is given the vector itself, so after its OK the list is filled again from
    // m_rows and the first row is selected.
    qmt_masterdata::CSortStaffUtilizationListItemsDlg dialog(m_services.settings, &m_rows, this);
    if (dialog.DoModal() == qmt_platform::IDOK)
        FillList(nullptr);
}

void CStaffUtilizationListDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    StaffUtilizationListChoice choice;
    choice.selection = m_selection;
    choice.dataTypes = m_dataTypes;
    choice.showShiftRequirement = m_showRequirement != 0;
    choice.showMaxShiftRequirement = m_showMaxRequirement != 0;
    choice.showUnderOverStaffing = m_showUnderOverStaffing != 0;
    // The rows are turned into JSON texts in their present order, so the order in the list is the
    // order in which the entries receive them.
    std::vector<std::u16string> rowTexts;
    for (const auto& row : m_rows)
        rowTexts.push_back(row->ToJSON());
    const std::vector<SettingEntry> entries = StaffUtilizationListEntries(choice, rowTexts);
    // Writing to the settings involves no request, so there is no result to wait for and the
    // dialog ends at once.
    if (!m_fromDatabase) {
        WriteStaffUtilizationList(m_services.settings, entries);
        EndDialog(qmt_platform::IDOK);
        return;
    }
    int result;
    {
        qmt_platform::CWaitCursor wait;
        const std::u16string description = qmt_platform::ResString(DescriptionStringId);
        result = PostStaffUtilizationList(m_services.data, entries, [&](std::u16string_view document) {
            // Without a REST service the result is -1, which is not 0 and so does not count as
            // stored. The view is copied into a string because the call needs text that ends in a
            // zero.
            return m_services.rest != nullptr
                       ? m_services.rest->PostScheduleData(std::u16string(document).c_str(), description.c_str(),
                                                           nullptr)
                       : -1;
        });
    }
    // This may end the dialog itself, depending on the result; nothing more may be done then.
    if (qmt_controls::EndDialogOnRequestResult(*this, result, true))
        return;
    // Only 0 stored the settings; anything else keeps the user's choice open.
    if (result == 0)
        EndDialog(qmt_platform::IDOK);
}

void CStaffUtilizationListDlg::done(int code)
{
    StoreSize(m_services.settings, SizeKey);
    CResizeDialog::done(code);
}

int RunStaffUtilizationListDialog(const qmt_masterdata::MasterDataServices& services, QWidget* parent)
{
    CStaffUtilizationListDlg dialog(services, parent);
    return dialog.DoModal();
}

} // namespace qmt_staff
