/*
 * Lists one account's bookings of an employee and edits them through a small modal dialog.
 * LoadFromEmployee fills m_bookings, AppendRows shows its working items under the filter, and
 * EditItem and RemoveItem change that array, from which SaveChanges later collects the changes.
 * The scratch employee supplies the container in which new bookings are created; without one
 * nothing can be added or edited. Each row carries its booking pointer as item data, which ties
 * the list to the array.
 */
#include "EmployeeChildBookingsDlg.h"

#include "EmployeeChildRules.h"
#include "StaffSettings.h"

#include <ControlHelpers.h>
#include <ControlWrappers.h>
#include <CustomListCtrl.h>
#include <DateTimeEdits.h>
#include <DialogHelpers.h>
#include <MasterDataItemDlg.h>
#include <MasterDataListDlg.h>
#include <NumericEdits.h>
#include <QLabel>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <SmallDialogs.h>
#include <UserFormats.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>
#include <qmt_settings.h>

namespace qmt_staff {

namespace {

constexpr int kAccountTexts[2] = {9030, 9031};

} // namespace

CBookingDlg::CBookingDlg(int account, bool isNew, qmt_settings::ISettings* settings, QWidget* parent)
    : CDialog(qmt_controls::TemplateWithControls(TemplateId), parent), m_date(GetToday()), m_account(account),
      m_new(isNew), m_settings(settings)
{
    // The date edit is looked up when the button is clicked, so the handler can be registered
    // before the controls are needed.
    OnCommand(CalendarId, BN_CLICKED, [this] {
        if (auto* edit = Control<CDateEdit>(DateId))
            ::OpenCalendarPopup(*edit, this);
    });
}

bool CBookingDlg::OnInitDialog()
{
    setWindowTitle(qmt_platform::LoadResString(m_new ? 9020 : 9021));
    // An account other than 1 gets the first text, matching how the page's constructor reduces its
    // account to 0 or 1.
    if (auto* label = Control<QLabel>(AccountId))
        label->setText(qmt_platform::LoadResString(kAccountTexts[m_account == 1 ? 1 : 0]));
    if (auto* spin = Control<CCustomSpinButtonCtrl>(DateSpinId))
        spin->SetBuddy(GetDlgItem(DateId));
    if (auto* value = Control<CDoubleEdit>(ValueId)) {
        value->m_step = m_settings != nullptr
                            ? m_settings->GetSetting("HoursEditScrollValue", true)->GetDouble(0.25)
                            : 0.25;
    }
    if (auto* spin = Control<CCustomSpinButtonCtrl>(ValueSpinId))
        spin->SetBuddy(GetDlgItem(ValueId));
    return CDialog::OnInitDialog();
}

void CBookingDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_DayNumber(dx, DateId, m_date);
    qmt_masterdata::DDX_DoubleEdit(dx, ValueId, m_value);
    DDX_Text(dx, DescriptionId, m_description);
    // Follows the exchange of the same control, as the length check applies to the text just
    // transferred.
    DDV_MaxChars(dx, DescriptionId, 100);
}

CEmployeeChildBookingsDlg::CEmployeeChildBookingsDlg(const EmployeePageSetup& setup, int account)
    : CChildListPage({qmt_controls::TemplateWithControls(TemplateId), setup.readOnly, setup.services.settings,
                      "EmployeeChildBookingsDlg"}),
      m_scratch(setup.scratch), m_settings(setup.services.settings), m_account(account == 1 ? 1 : 0)
{
}

bool CEmployeeChildBookingsDlg::LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy)
{
    qmt_data::IBookings* bookings = employee->GetBookings();
    // The count sizes the buffer, and the number really delivered then sets the final size.
    std::vector<qmt_data::IBooking*> items(bookings->GetCountOfAccount(m_account));
    items.resize(bookings->GetItemsOfAccount(items.data(), m_account));
    return m_bookings.Load(items, asCopy, m_scratch != nullptr ? m_scratch->GetBookings() : nullptr);
}

bool CEmployeeChildBookingsDlg::SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee*)
{
    return m_bookings.AddChanges(changes);
}

bool CEmployeeChildBookingsDlg::OnInitDialog()
{
    // These three values are used by AppendRows, so they are set before the base class initialises
    // the page and may fill the list.
    m_locale = qmt_masterdata::ListLocale(m_settings);
    m_decimalSeparator = qmt_toolkit::GetUserDecimalSeparator();
    m_precision = SettingInt(m_settings, "EmployeeChildBookingsDlgValueFormatPrecision", 2);
    return CChildListPage::OnInitDialog();
}

void CEmployeeChildBookingsDlg::SetUpColumns(CCustomListCtrl& list)
{
    // The column numbers must match those AppendRows writes: 1 date, 2 value, 3 description.
    list.InsertColumn(1, qmt_platform::LoadResString(8570), Qt::AlignRight, 100);
    list.InsertColumn(2, qmt_platform::LoadResString(8571), Qt::AlignRight, 100);
    list.InsertColumn(3, qmt_platform::LoadResString(8572), Qt::AlignLeft, 100);
}

void CEmployeeChildBookingsDlg::AppendRows(CCustomListCtrl& list, const ChildListFilter& filter)
{
    const char16_t* locale = m_locale.empty() ? nullptr : m_locale.c_str();
    for (qmt_data::IBooking* booking : BookingsToShow(m_bookings.Working(), filter, locale)) {
        const int row = list.InsertItem(list.GetItemCount());
        list.SetItemText(row, 1, qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(booking->GetDate(), {})));
        list.SetItemText(row, 2,
                         qmt_platform::ToQString(FormatBookingValue(booking->GetValue(), m_precision, m_decimalSeparator)));
        // A booking may have a null description, from which a std::u16string must not be built.
        const char16_t* description = booking->GetDescription();
        list.SetItemText(row, 3, qmt_platform::ToQString(std::u16string(description != nullptr ? description : u"")));
        list.SetItemData(row, booking);
    }
}

void CEmployeeChildBookingsDlg::EditItem(void* item, bool isNew)
{
    auto* from = static_cast<qmt_data::IBooking*>(item);
    // Editing needs a booking this page holds. Adding accepts null, since a given item is only
    // read as a preset.
    if (IsReadOnly() || m_scratch == nullptr || (!isNew && (from == nullptr || !m_bookings.Contains(from))))
        return;
    CBookingDlg dialog(m_account, isNew, m_settings, this);
    if (from != nullptr) {
        dialog.m_date = from->GetDate();
        dialog.m_value = from->GetValue();
        const char16_t* description = from->GetDescription();
        dialog.m_description = description != nullptr ? description : u"";
    }
    // The dialog works on its own copies, so cancelling leaves the booking unchanged.
    if (dialog.DoModal() != qmt_platform::IDOK)
        return;
    // Created only after OK, so a cancelled dialog leaves no stray item in the scratch container.
    qmt_data::IBooking* target = isNew ? m_scratch->GetBookings()->CreateItem() : from;
    if (target == nullptr)
        return;
    // An edited booking keeps its account; only a new one has to be given the page's.
    if (isNew)
        target->SetAccount(m_account);
    target->SetDate(dialog.m_date);
    target->SetValue(dialog.m_value);
    target->SetDescription(dialog.m_description.c_str());
    if (isNew)
        m_bookings.Append(target);
    // The list is refilled first because the button states depend on the selected row. If the new
    // date falls outside the filtered year, the booking has no row and the first row is selected.
    Refill(target);
    UpdateButtons();
}

bool CEmployeeChildBookingsDlg::RemoveItem(void* item)
{
    // The cast is valid because AppendRows stored exactly this pointer type; a negative result
    // means the booking was not in the array.
    return m_bookings.Remove(static_cast<qmt_data::IBooking*>(item)) >= 0;
}

} // namespace qmt_staff
