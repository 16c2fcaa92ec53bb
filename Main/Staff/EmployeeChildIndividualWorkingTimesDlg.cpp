/*
 * Edits which working time model applies to an employee from which date. The dialog collects a
 * model and either a date or "from the beginning", which the page stores as date 0. The page keeps
 * the entries in a WorkingTimeSet and leaves the rules for validity, the entry in force and the
 * applying of an edit to shared functions that work on that set. After an accepted edit it refills
 * the list and has the host refresh its working time information; SaveChanges later adds the set's
 * changes to the batch.
 */
#include "EmployeeChildIndividualWorkingTimesDlg.h"

#include "StaffSettings.h"

#include <ControlHelpers.h>
#include <ControlWrappers.h>
#include <CustomListCtrl.h>
#include <DateTimeEdits.h>
#include <DialogHelpers.h>
#include <MasterDataListDlg.h>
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

constexpr const char* kSizeKey = "IndividualWorkingTimeDlgLastSize";
constexpr int kNoModelMessage = 8640;

bool HasWorkingTimeModels(qmt_data::IData* data)
{
    // The order of the tests matters, as each one guards the pointer that the next one uses.
    return data != nullptr && data->GetWorkingTimeModels() != nullptr && data->GetWorkingTimeModels()->GetCount() > 0;
}

} // namespace

// The date starts as today, so a new entry, or one that so far runs from the beginning, offers
// today as soon as the user chooses a date.
CIndividualWorkingTimeDlg::CIndividualWorkingTimeDlg(bool isNew, const qmt_masterdata::MasterDataServices& services,
                                                     QWidget* parent)
    : CResizeDialog(qmt_controls::TemplateWithControls(TemplateId), parent), m_date(GetToday()), m_new(isNew),
      m_services(services)
{
    for (int id : {FromBeginningId, FromDateId})
        OnCommand(id, BN_CLICKED, [this] { UpdateControls(); });
    OnCommand(ModelId, CBN_SELCHANGE, [this] { UpdateControls(); });
    OnCommand(CalendarId, BN_CLICKED, [this] {
        if (auto* edit = Control<CDateEdit>(DateId))
            ::OpenCalendarPopup(*edit, this);
    });
}

bool CIndividualWorkingTimeDlg::OnInitDialog()
{
    CResizeDialog::OnInitDialog();
    // From here on only the width may change. It is set before the stored size is restored.
    m_allowVertical = false;
    RestoreSize(m_services.settings, kSizeKey);
    setWindowTitle(qmt_platform::LoadResString(m_new ? 9150 : 9151));
    if (auto* spin = Control<CCustomSpinButtonCtrl>(DateSpinId))
        spin->SetBuddy(GetDlgItem(DateId));
    if (auto* combo = Control<QComboBox>(ModelId); combo != nullptr && m_services.data != nullptr) {
        // Hidden models are listed only when the preset one is hidden.
        const bool presetHidden = m_model != nullptr && m_model->IsHidden();
        const std::u16string locale = qmt_masterdata::ListLocale(m_services.settings);
        const auto entries = qmt_masterdata::SortedList<qmt_data::IWorkingTimeModel>(
            m_services.data->GetWorkingTimeModels(), SettingText(m_services.settings, "DialogListItemDisplayNameFormat", u"%1"), !presetHidden,
            locale.empty() ? nullptr : locale.c_str());
        // The first model is preselected unless the preset one is found; an empty list gives -1,
        // which keeps OK disabled.
        int selected = entries.empty() ? -1 : 0;
        for (const qmt_masterdata::ListEntry& entry : entries) {
            auto* model = static_cast<qmt_data::IWorkingTimeModel*>(entry.item);
            if (model == m_model)
                selected = combo->count();
            combo->addItem(qmt_platform::ToQString(entry.text), QVariant::fromValue(static_cast<void*>(model)));
        }
        combo->setCurrentIndex(selected);
    }
    // Has to follow the filling of the combo box, since the state of OK depends on its current
    // index.
    UpdateControls();
    return true;
}

void CIndividualWorkingTimeDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Radio(dx, FromBeginningId, m_dateChoice);
    DDX_DayNumber(dx, DateId, m_date);
}

void CIndividualWorkingTimeDlg::UpdateControls()
{
    // Refreshes m_dateChoice before it is used below. This also means that the public members
    // change while the dialog is open, so a caller may use them only after OK.
    UpdateData(true);
    auto* combo = Control<QComboBox>(ModelId);
    if (QWidget* ok = GetDlgItem(qmt_platform::IDOK))
        ok->setEnabled(combo != nullptr && combo->currentIndex() >= 0);
    for (int id : {DateId, DateSpinId, CalendarId})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(m_dateChoice == 1);
    qmt_controls::FocusIfNoControlFocused(*this, qmt_platform::IDOK);
}

void CIndividualWorkingTimeDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    auto* combo = Control<QComboBox>(ModelId);
    // The entry's data holds the model as a void pointer, the same type with which OnInitDialog
    // stored it; reading it as another type would give null.
    void* model = combo != nullptr && combo->currentIndex() >= 0 ? combo->currentData().value<void*>() : nullptr;
    // Without a model the dialog stays open and m_model keeps its preset value.
    if (model == nullptr)
        return;
    m_model = static_cast<qmt_data::IWorkingTimeModel*>(model);
    EndDialog(qmt_platform::IDOK);
}

void CIndividualWorkingTimeDlg::done(int code)
{
    // Kept whether the dialog ends with OK or Cancel.
    StoreSize(m_services.settings, kSizeKey);
    // Every path that ends the dialog through done passes here, so the size is stored while the
    // window still exists.
    CResizeDialog::done(code);
}

CEmployeeChildIndividualWorkingTimesDlg::CEmployeeChildIndividualWorkingTimesDlg(const EmployeePageSetup& setup)
    : CChildListPage({qmt_controls::TemplateWithControls(TemplateId), setup.readOnly, setup.services.settings, {}}),
      m_host(setup.host), m_scratch(setup.scratch), m_services(setup.services)
{
}

bool CEmployeeChildIndividualWorkingTimesDlg::LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy)
{
    qmt_data::IIndividualWorkingTimes* times = employee->GetIndividualWorkingTimes();
    std::vector<qmt_data::IIndividualWorkingTime*> items(times->GetCount());
    items.resize(times->GetItems(items.data()));
    // Load receives the collection of the scratch employee, not that of the employee being read.
    // Without a scratch employee it gets null.
    return m_items.Load(items, asCopy, m_scratch != nullptr ? m_scratch->GetIndividualWorkingTimes() : nullptr);
}

bool CEmployeeChildIndividualWorkingTimesDlg::SaveChanges(qmt_rest::CScheduleDataChanges& changes,
                                                          qmt_data::IEmployee*)
{
    return m_items.AddChanges(changes);
}

qmt_data::IIndividualWorkingTime* CEmployeeChildIndividualWorkingTimesDlg::GetCurrentWorkingTime()
{
    return WorkingTimeInForce(m_items, GetToday());
}

void CEmployeeChildIndividualWorkingTimesDlg::GetValidityRange(qmt_data::IIndividualWorkingTime* item,
                                                               DayNumber& start, DayNumber& end)
{
    WorkingTimeValidity(m_items, item, start, end);
}

void CEmployeeChildIndividualWorkingTimesDlg::SetUpColumns(CCustomListCtrl& list)
{
    list.InsertColumn(1, qmt_platform::LoadResString(8630), Qt::AlignRight, 100);
    list.InsertColumn(2, qmt_platform::LoadResString(8631), Qt::AlignRight, 100);
    list.InsertColumn(3, qmt_platform::LoadResString(8632), Qt::AlignLeft, 100);
}

void CEmployeeChildIndividualWorkingTimesDlg::AppendRows(CCustomListCtrl& list, const ChildListFilter&)
{
    for (qmt_data::IIndividualWorkingTime* item : m_items.Working()) {
        DayNumber start = 0, end = 0;
        // The rows show the span in which an entry is in force, worked out from the whole set,
        // rather than the single date stored in it. Changing one entry can thus alter the dates in
        // another row, which is why an edit refills the complete list.
        WorkingTimeValidity(m_items, item, start, end);
        const int row = list.InsertItem(list.GetItemCount());
        list.SetItemText(row, 1, qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(start, {})));
        list.SetItemText(row, 2, qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(end, {})));
        qmt_data::IWorkingTimeModel* model = item->GetWorkingTimeModel();
        const char16_t* name = model != nullptr ? model->GetName() : nullptr;
        list.SetItemText(row, 3, qmt_platform::ToQString(std::u16string(name != nullptr ? name : u"")));
        list.SetItemData(row, item);
    }
}

void CEmployeeChildIndividualWorkingTimesDlg::EditItem(void* item, bool isNew)
{
    EditWorkingTime(static_cast<qmt_data::IIndividualWorkingTime*>(item), isNew);
}

void CEmployeeChildIndividualWorkingTimesDlg::EditWorkingTime(qmt_data::IIndividualWorkingTime* item, bool isNew)
{
    if (IsReadOnly() || m_scratch == nullptr)
        return;
    // The dialog could not be completed without a model to choose, so the user gets the message
    // instead of an empty selection.
    if (!HasWorkingTimeModels(m_services.data)) {
        MessageBox(kNoModelMessage, qmt_platform::MessageIcon::Error);
        return;
    }
    // Checked before the item is first dereferenced: a pointer that is not in the working set,
    // such as one kept from before a removal, ends the call.
    if (item != nullptr && !m_items.Working().contains(item))
        return;
    CIndividualWorkingTimeDlg dialog(isNew, m_services, this);
    if (item != nullptr) {
        dialog.m_model = item->GetWorkingTimeModel();
        // An item dated 0 selects the first radio button and leaves the dialog's date at today;
        // any other date selects the second button and is copied.
        dialog.m_dateChoice = item->GetDate() != 0 ? 1 : 0;
        if (item->GetDate() != 0)
            dialog.m_date = item->GetDate();
    }
    if (dialog.DoModal() != qmt_platform::IDOK)
        return;
    // The date field keeps a value even when it is disabled, so the radio choice decides. With
    // choice 0 and day 150 in the field, the result is 0.
    const DayNumber date = dialog.m_dateChoice == 1 ? dialog.m_date : 0;
    // For a new entry the given item only served as a preset, so null is passed in its place. The
    // returned entry is the one the refilled list selects.
    qmt_data::IIndividualWorkingTime* result = ApplyWorkingTimeEdit(
        m_items, m_scratch->GetIndividualWorkingTimes(), isNew ? nullptr : item, date, dialog.m_model);
    Refill(result);
    CChildListPage::UpdateButtons();
    OnItemsChanged();
}

bool CEmployeeChildIndividualWorkingTimesDlg::RemoveItem(void* item)
{
    return m_items.Remove(static_cast<qmt_data::IIndividualWorkingTime*>(item));
}

void CEmployeeChildIndividualWorkingTimesDlg::OnItemsChanged()
{
    if (m_host != nullptr)
        m_host->UpdateWorkingTimeInfo();
}

} // namespace qmt_staff
