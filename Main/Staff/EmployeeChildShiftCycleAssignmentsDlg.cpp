/*
 * Shows an employee's shift-cycle assignments as list rows and edits one at a time in a modal
 * dialog. The page works on the items in m_items: LoadFromEmployee fills them, AppendRows draws
 * them, and SaveChanges adds their changes to the change document of the employee's save. EditItem
 * copies an assignment into the dialog's public fields, runs the dialog and copies the fields back
 * after OK. Offsets are stored counting from 0 and edited counting from 1, so EditItem converts in
 * both directions. New items come from the scratch employee's own collection, which is why editing
 * needs that employee.
 */
#include "EmployeeChildShiftCycleAssignmentsDlg.h"

#include "EmployeeChildRules.h"
#include "StaffSettings.h"

#include <ControlHelpers.h>
#include <ControlWrappers.h>
#include <CustomListCtrl.h>
#include <DateTimeEdits.h>
#include <DialogHelpers.h>
#include <EmployeeLists.h>
#include <MasterDataItemDlg.h>
#include <MasterDataListDlg.h>
#include <NumberText.h>
#include <NumericEdits.h>
#include <QComboBox>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <SmallDialogs.h>
#include <SortedLists.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_settings.h>

namespace qmt_staff {

namespace {

constexpr const char* kSizeKey = "ShiftCycleAssignmentDlgLastSize";

// The cycles the user may use: all of them for a user without restrictions.
bool MayUse(qmt_data::IData* data, qmt_data::IShiftCycle* cycle)
{
    // The null test comes first, so a missing cycle never reaches the permission check, and that
    // check runs only for a restricted user.
    return cycle != nullptr && (!data->IsCurrentUserRestricted() || qmt_toolkit::CurrentUserMayUseShiftCycle(data, cycle));
}

} // namespace

CShiftCycleAssignmentDlg::CShiftCycleAssignmentDlg(bool isNew, const qmt_masterdata::MasterDataServices& services,
                                                   QWidget* parent)
    : CResizeDialog(qmt_controls::TemplateWithControls(TemplateId), parent), m_start(GetToday()), m_end(GetToday()),
      m_new(isNew), m_services(services)
{
    // The lambda captures the edit's id by value, because the loop variable is gone by the time
    // the button is clicked.
    for (auto [button, edit] : {std::pair{StartCalendarId, StartId}, std::pair{EndCalendarId, EndId}}) {
        OnCommand(button, BN_CLICKED, [this, edit] {
            if (auto* control = Control<CDateEdit>(edit))
                ::OpenCalendarPopup(*control, this);
        });
    }
    // The highest valid offset is the length of the chosen cycle, so another choice needs a new
    // range.
    OnCommand(CycleId, CBN_SELCHANGE, [this] { ApplyOffsetRange(); });
}

bool CShiftCycleAssignmentDlg::OnInitDialog()
{
    auto* start = Control<CDateEdit>(StartId);
    auto* end = Control<CDateEdit>(EndId);
    if (start != nullptr && end != nullptr)
        qmt_controls::LinkDateEdits(*start, *end);
    for (auto [spin, edit] : {std::pair{StartSpinId, StartId}, std::pair{EndSpinId, EndId},
                              std::pair{OffsetSpinId, OffsetId}}) {
        if (auto* control = Control<CCustomSpinButtonCtrl>(spin))
            control->SetBuddy(GetDlgItem(edit));
    }
    setWindowTitle(qmt_platform::LoadResString(m_new ? 9180 : 9181));
    qmt_data::IData* data = m_services.data;
    if (auto* combo = Control<QComboBox>(CycleId); combo != nullptr && data != nullptr) {
        // Hidden cycles only when the assignment's own cycle is hidden.
        const bool keepHidden = m_cycle != nullptr && m_cycle->IsHidden();
        const std::u16string locale = qmt_masterdata::ListLocale(m_services.settings);
        // Stays -1 when the assignment has no cycle or its cycle is not among the entries added
        // below.
        int selected = -1;
        for (const qmt_masterdata::ListEntry& entry : qmt_masterdata::SortedList<qmt_data::IShiftCycle>(
                 data->GetShiftCycles(), SettingText(m_services.settings, "DialogListItemDisplayNameFormat", u"%1"),
                 !keepHidden, locale.empty() ? nullptr : locale.c_str())) {
            auto* cycle = static_cast<qmt_data::IShiftCycle*>(entry.item);
            if (!MayUse(data, cycle))
                continue;
            // Taken before addItem, the count is the index this entry is about to get: with two
            // entries already in the box, the third gets index 2.
            if (cycle == m_cycle)
                selected = combo->count();
            // The pointer is stored as void*, and SelectedCycle must read it back as exactly that
            // type, or the QVariant yields null.
            combo->addItem(qmt_platform::ToQString(entry.text), QVariant::fromValue(static_cast<void*>(cycle)));
        }
        // Without a match the first entry is chosen, and an empty box keeps no selection.
        combo->setCurrentIndex(selected >= 0 ? selected : (combo->count() > 0 ? 0 : -1));
    }
    CResizeDialog::OnInitDialog();
    m_allowVertical = false;
    RestoreSize(m_services.settings, kSizeKey);
    // With no cycle to choose there is nothing to confirm, so OK and the offset controls are
    // disabled; OnOK tests for the cycle again.
    const bool hasCycle = SelectedCycle() != nullptr;
    for (int id : {int(qmt_platform::IDOK), OffsetId, OffsetSpinId})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(hasCycle);
    qmt_controls::FocusIfNoControlFocused(*this, qmt_platform::IDCANCEL);
    // Must come after the combo box has its selection, since the range is taken from the selected
    // cycle.
    ApplyOffsetRange();
    return true;
}

// Carries the dates and the offset between fields and controls. The chosen cycle is not part of
// the exchange; OnOK stores it.
void CShiftCycleAssignmentDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_DayNumber(dx, StartId, m_start);
    DDX_DayNumber(dx, EndId, m_end);
    auto* offset = Control<CIntEdit>(OffsetId);
    if (offset == nullptr)
        return;
    // On saving, a blank offset counts as 1. Any other value goes through ClampCycleOffset with
    // the selected cycle's length, or with 1 when no cycle is selected.
    if (!dx.IsSaving())
        offset->SetValue(m_offset);
    else
        m_offset = offset->IsBlank() ? 1 : ClampCycleOffset(offset->GetValue(), SelectedCycle() != nullptr
                                                                                      ? SelectedCycle()->GetLength()
                                                                                      : 1);
}

// Returns null when the box is missing or nothing is selected, so callers must test the result.
qmt_data::IShiftCycle* CShiftCycleAssignmentDlg::SelectedCycle() const
{
    auto* combo = Control<QComboBox>(CycleId);
    return combo != nullptr && combo->currentIndex() >= 0
               ? static_cast<qmt_data::IShiftCycle*>(combo->currentData().value<void*>())
               : nullptr;
}

void CShiftCycleAssignmentDlg::ApplyOffsetRange()
{
    qmt_data::IShiftCycle* cycle = SelectedCycle();
    auto* offset = Control<CIntEdit>(OffsetId);
    if (cycle == nullptr || offset == nullptr)
        return;
    // A cycle of length 0 would give a range from 1 to 0; the lower bound of 1 turns that into 1
    // to 1.
    const int length = std::max<std::int32_t>(cycle->GetLength(), 1);
    offset->SetRange(1, length);
    // A blank offset is left blank instead of being filled in while the user is working; the
    // exchange later reads it as 1.
    if (!offset->IsBlank())
        offset->SetValue(ClampCycleOffset(offset->GetValue(), length));
}

// UpdateData fills the dates and the offset through DoDataExchange. m_cycle is set only once both
// tests have passed, so a refused OK leaves it as it was.
void CShiftCycleAssignmentDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    qmt_data::IShiftCycle* cycle = SelectedCycle();
    if (cycle == nullptr)
        return;
    m_cycle = cycle;
    EndDialog(qmt_platform::IDOK);
}

void CShiftCycleAssignmentDlg::done(int code)
{
    // Kept whether the dialog ends with OK or Cancel.
    StoreSize(m_services.settings, kSizeKey);
    CResizeDialog::done(code);
}

CEmployeeChildShiftCycleAssignmentsDlg::CEmployeeChildShiftCycleAssignmentsDlg(const EmployeePageSetup& setup)
    : CChildListPage({qmt_controls::TemplateWithControls(TemplateId), setup.readOnly, setup.services.settings,
                      "EmployeeChildShiftCycleAssignmentsDlg"}),
      m_scratch(setup.scratch), m_services(setup.services)
{
}

bool CEmployeeChildShiftCycleAssignmentsDlg::LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy)
{
    qmt_data::IShiftCycleAssignments* assignments = employee->GetShiftCycleAssignments();
    // The vector is sized by the collection's count and then cut to the number GetItems reports as
    // written.
    std::vector<qmt_data::IShiftCycleAssignment*> items(assignments->GetCount());
    items.resize(assignments->GetItems(items.data()));
    return m_items.Load(items, asCopy, m_scratch != nullptr ? m_scratch->GetShiftCycleAssignments() : nullptr);
}

bool CEmployeeChildShiftCycleAssignmentsDlg::SaveChanges(qmt_rest::CScheduleDataChanges& changes,
                                                         qmt_data::IEmployee*)
{
    return m_items.AddChanges(changes);
}

void CEmployeeChildShiftCycleAssignmentsDlg::SetUpColumns(CCustomListCtrl& list)
{
    // Columns 1 to 4 hold start, end, offset and cycle name. AppendRows writes its texts by these
    // same numbers, so both must change together.
    list.InsertColumn(1, qmt_platform::LoadResString(8580), Qt::AlignRight, 100);
    list.InsertColumn(2, qmt_platform::LoadResString(8581), Qt::AlignRight, 100);
    list.InsertColumn(3, qmt_platform::LoadResString(8582), Qt::AlignRight, 100);
    list.InsertColumn(4, qmt_platform::LoadResString(8583), Qt::AlignLeft, 100);
}

void CEmployeeChildShiftCycleAssignmentsDlg::AppendRows(CCustomListCtrl& list, const ChildListFilter& filter)
{
    for (qmt_data::IShiftCycleAssignment* item : AssignmentsToShow(m_items.Working(), filter)) {
        qmt_data::IShiftCycle* cycle = item->GetShiftCycle();
        const int row = list.InsertItem(list.GetItemCount());
        list.SetItemText(row, 1, qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(item->GetStart(), {})));
        list.SetItemText(row, 2, qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(item->GetEnd(), {})));
        // An assignment without a cycle is converted as if the cycle had length 1.
        list.SetItemText(row, 3, qmt_platform::ToQString(stk::FormatInteger(
                                     ShownCycleOffset(item->GetStartOffset(), cycle != nullptr ? cycle->GetLength() : 1))));
        // Both a missing cycle and a cycle without a name give an empty cell; building a string
        // from a null pointer would be undefined.
        const char16_t* name = cycle != nullptr ? cycle->GetName() : nullptr;
        list.SetItemText(row, 4, qmt_platform::ToQString(std::u16string(name != nullptr ? name : u"")));
        // The row keeps the assignment pointer itself. CanChange, EditItem and RemoveItem cast
        // their void* back to this type.
        list.SetItemData(row, item);
    }
}

// Adding makes sense only if the dialog would have a cycle to offer, so one usable cycle is
// enough. The loop ends at the first null from GetAt.
bool CEmployeeChildShiftCycleAssignmentsDlg::CanAdd() const
{
    qmt_data::IData* data = m_services.data;
    if (data == nullptr || data->GetShiftCycles() == nullptr)
        return false;
    for (std::int32_t i = 0; qmt_data::IShiftCycle* cycle = data->GetShiftCycles()->GetAt(i); ++i)
        if (MayUse(data, cycle))
            return true;
    return false;
}

bool CEmployeeChildShiftCycleAssignmentsDlg::CanChange(void* item) const
{
    auto* assignment = static_cast<qmt_data::IShiftCycleAssignment*>(item);
    return m_services.data != nullptr && assignment != nullptr &&
           qmt_toolkit::CurrentUserMayUseShiftCycle(m_services.data, assignment->GetShiftCycle());
}

// With isNew and an item, the item is a template whose values prefill the dialog. With isNew
// alone, the dialog starts with today's dates and offset 1. Without isNew, the item must be one of
// the working items, or nothing happens.
void CEmployeeChildShiftCycleAssignmentsDlg::EditItem(void* item, bool isNew)
{
    auto* from = static_cast<qmt_data::IShiftCycleAssignment*>(item);
    if (IsReadOnly() || m_scratch == nullptr || (!isNew && (from == nullptr || !m_items.Contains(from))))
        return;
    CShiftCycleAssignmentDlg dialog(isNew, m_services, this);
    if (from != nullptr) {
        dialog.m_start = from->GetStart();
        dialog.m_end = from->GetEnd();
        dialog.m_cycle = from->GetShiftCycle();
        dialog.m_offset = ShownCycleOffset(from->GetStartOffset(),
                                           from->GetShiftCycle() != nullptr ? from->GetShiftCycle()->GetLength() : 1);
    }
    if (dialog.DoModal() != qmt_platform::IDOK)
        return;
    // A new item is created only after OK, so Cancel leaves nothing behind in the scratch
    // collection.
    qmt_data::IShiftCycleAssignment* target = isNew ? m_scratch->GetShiftCycleAssignments()->CreateItem() : from;
    if (target == nullptr)
        return;
    target->SetStart(dialog.m_start);
    target->SetEnd(dialog.m_end);
    // Back to counting from 0: an offset shown as 1 is stored as 0, and 5 as 4.
    target->SetStartOffset(dialog.m_offset - 1);
    target->SetShiftCycle(dialog.m_cycle);
    if (isNew)
        m_items.Append(target);
    // Follows Append, because the rows are built from the working items and a new one must be
    // among them to be shown.
    Refill(target);
    UpdateButtons();
}

bool CEmployeeChildShiftCycleAssignmentsDlg::RemoveItem(void* item)
{
    // A negative result from Remove means that nothing was removed.
    return m_items.Remove(static_cast<qmt_data::IShiftCycleAssignment*>(item)) >= 0;
}

} // namespace qmt_staff
