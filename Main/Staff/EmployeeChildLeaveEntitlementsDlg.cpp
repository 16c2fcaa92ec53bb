/*
 * Shows an employee's leave entitlements for one year, a row per entitled leave type, and edits
 * the selected one. The rows come from the leave types, not from stored entitlements, so each type
 * is listed whatever the employee has. Fill looks the values up for the typed year and records
 * that year in m_shownYear, which an edit then uses. An accepted edit goes into m_items, the list
 * is filled again with the same type selected, and SaveChanges passes the set's changes on.
 */
#include "EmployeeChildLeaveEntitlementsDlg.h"

#include "StaffSettings.h"

#include <ControlHelpers.h>
#include <ControlWrappers.h>
#include <CustomListCtrl.h>
#include <DialogHelpers.h>
#include <MasterDataItemDlg.h>
#include <MasterDataListDlg.h>
#include <NumericEdits.h>
#include <QComboBox>
#include <QLabel>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <SortedLists.h>
#include <UserFormats.h>
#include <NumberText.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_settings.h>

#include <algorithm>

namespace qmt_staff {

namespace {

constexpr const char* kYearKey = "EmployeeChildLeaveEntitlementsDlgYear";
constexpr const char* kSaveYearKey = "EmployeeChildLeaveEntitlementsDlgSaveYear";

int CurrentYear()
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    return static_cast<int>(year);
}

} // namespace

CLeaveEntitlementDlg::CLeaveEntitlementDlg(std::u16string leaveType, int year, const EntitlementValues& values,
                                           qmt_settings::ISettings* settings, QWidget* parent)
    : CDialog(qmt_controls::TemplateWithControls(TemplateId), parent), m_values(values),
      m_leaveType(std::move(leaveType)), m_year(year), m_settings(settings)
{
}

bool CLeaveEntitlementDlg::OnInitDialog()
{
    const double step =
        m_settings != nullptr ? m_settings->GetSetting("LeaveEntitlementDlgEditScrollValue", true)->GetDouble(0.5) : 0.5;
    // Both number fields get the same step, and each spin button is tied to its own field.
    for (auto [edit, spin] : {std::pair{EntitlementId, EntitlementSpinId}, std::pair{RemainingId, RemainingSpinId}}) {
        if (auto* control = Control<CDoubleEdit>(edit))
            control->m_step = step;
        if (auto* control = Control<CCustomSpinButtonCtrl>(spin))
            control->SetBuddy(GetDlgItem(edit));
    }
    if (auto* label = Control<QLabel>(LeaveTypeId))
        label->setText(qmt_platform::ToQString(m_leaveType));
    if (auto* label = Control<QLabel>(YearId))
        label->setText(qmt_platform::ToQString(stk::FormatInteger(m_year)));
    // The order of the two texts is fixed by DoDataExchange, where index 0 means hours and index 1
    // means days. They must be added before the base class's initialisation, because an index
    // cannot be selected in an empty combo box.
    if (auto* unit = Control<QComboBox>(UnitId)) {
        unit->addItem(qmt_platform::LoadResString(9000));
        unit->addItem(qmt_platform::LoadResString(9001));
    }
    // The unit choice only where it may matter: values in hours, or when
    // the user asked for it; without it the dialog is shorter.
    const bool unitShown =
        !m_values.inDays || SettingBool(m_settings, "LeaveEntitlementDlgEnableUnitSelection", false);
    // A hidden unit box still takes part in the exchange. It is hidden only for values in days, so
    // it holds index 1 and OK gives back inDays as true.
    if (!unitShown) {
        for (int id : {UnitLabelId, UnitId})
            if (QWidget* control = GetDlgItem(id))
                control->hide();
    }
    CDialog::OnInitDialog();
    // The size is recomputed only when controls were hidden; otherwise the template's size stays.
    if (!unitShown)
        adjustSize();
    return true;
}

void CLeaveEntitlementDlg::DoDataExchange(CDataExchange& dx)
{
    qmt_masterdata::DDX_DoubleEdit(dx, EntitlementId, m_values.entitlement);
    qmt_masterdata::DDX_DoubleEdit(dx, RemainingId, m_values.remaining);
    if (auto* unit = Control<QComboBox>(UnitId)) {
        if (dx.IsSaving())
            m_values.inDays = unit->currentIndex() == 1;
        else
            unit->setCurrentIndex(m_values.inDays ? 1 : 0);
    }
}

CEmployeeChildLeaveEntitlementsDlg::CEmployeeChildLeaveEntitlementsDlg(const EmployeePageSetup& setup)
    : CDialog(qmt_controls::TemplateWithControls(TemplateId)), m_scratch(setup.scratch), m_readOnly(setup.readOnly),
      m_services(setup.services)
{
    if (m_scratch != nullptr)
        m_key = m_scratch->GetLeaveEntitlements()->CreateItem();
    OnCommand(EditId, BN_CLICKED, [this] { EditSelected(); });
    OnCommand(YearId, EN_CHANGE, [this] {
        // Refills only when the year really differs from the one shown, so retyping the same year
        // keeps the rows. The selected leave type is carried over into the new year.
        if (isVisible() && TypedYear() != m_shownYear) {
            Fill(SelectedLeaveType());
            UpdateButtons();
        }
    });
}

CEmployeeChildLeaveEntitlementsDlg::~CEmployeeChildLeaveEntitlementsDlg()
{
    // The year is stored only if the page was initialised; before that the field has not received
    // the remembered year and would overwrite it. The field can still be read here, as Qt deletes
    // child widgets later, in the base class's destructor.
    if (m_initialised && m_services.settings != nullptr && SettingBool(m_services.settings, kSaveYearKey, true))
        m_services.settings->SetInt(kYearKey, TypedYear());
    if (m_key != nullptr)
        m_key->ReleaseIfDetached();
}

bool CEmployeeChildLeaveEntitlementsDlg::LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy)
{
    qmt_data::ILeaveEntitlements* entitlements = employee->GetLeaveEntitlements();
    std::vector<qmt_data::ILeaveEntitlement*> items(entitlements->GetCount());
    items.resize(entitlements->GetItems(items.data()));
    return m_items.Load(items, asCopy, m_scratch != nullptr ? m_scratch->GetLeaveEntitlements() : nullptr);
}

bool CEmployeeChildLeaveEntitlementsDlg::SaveChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IEmployee*)
{
    return m_items.AddChanges(changes);
}

CCustomListCtrl* CEmployeeChildLeaveEntitlementsDlg::List() const
{
    return Control<CCustomListCtrl>(ListId);
}

int CEmployeeChildLeaveEntitlementsDlg::TypedYear() const
{
    // A blank field is passed on as no value, which keeps it apart from a typed number; FilterYear
    // settles the year in both cases.
    std::optional<int> typed;
    if (auto* year = Control<CIntEdit>(YearId); year != nullptr && !year->IsBlank())
        typed = year->GetValue();
    return FilterYear(typed);
}

bool CEmployeeChildLeaveEntitlementsDlg::OnInitDialog()
{
    if (auto* year = Control<CIntEdit>(YearId)) {
        year->SetRange(kFirstFilterYear, kLastFilterYear);
        // Keeps the field's change signal silent while the remembered year is put in. The first
        // Fill comes at the end, when the leave types and formats are ready.
        const QSignalBlocker blocker(year);
        year->SetValue(FilterYear(SettingInt(m_services.settings, kYearKey, CurrentYear())));
    }
    if (auto* spin = Control<CCustomSpinButtonCtrl>(YearSpinId))
        spin->SetBuddy(GetDlgItem(YearId));
    m_hoursSuffix = SettingText(m_services.settings, "HoursSuffix", u"h");
    m_decimalSeparator = qmt_toolkit::GetUserDecimalSeparator();
    if (m_services.data != nullptr) {
        const std::u16string locale = qmt_masterdata::ListLocale(m_services.settings);
        for (const qmt_masterdata::ListEntry& entry : qmt_masterdata::SortedList<qmt_data::ILeaveType>(
                 m_services.data->GetLeaveTypes(),
                 SettingText(m_services.settings, "DialogListItemDisplayNameFormat", u"%1"), true,
                 locale.empty() ? nullptr : locale.c_str())) {
            auto* leaveType = static_cast<qmt_data::ILeaveType*>(entry.item);
            // Only types that carry an entitlement get a row. The list is collected once, so later
            // fills reuse these pointers and their order.
            if (leaveType->GetEntitled())
                m_leaveTypes.push_back(leaveType);
        }
    }
    CDialog::OnInitDialog();
    if (auto* list = Control<CCustomListCtrl>(ListId)) {
        list->DeleteAllColumns();
        list->InsertColumn(1, qmt_platform::LoadResString(8550), Qt::AlignLeft, 100);
        list->InsertColumn(2, qmt_platform::LoadResString(8551), Qt::AlignRight, 100);
        list->InsertColumn(3, qmt_platform::LoadResString(8552), Qt::AlignRight, 100);
        list->InsertColumn(4, qmt_platform::LoadResString(8553), Qt::AlignRight, 100);
        // Emptying and refilling the list also changes the selection. Those signals are skipped,
        // and each caller of Fill updates the buttons afterwards.
        connect(list, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (!m_filling)
                UpdateButtons();
        });
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this] {
            if (!m_readOnly)
                EditSelected();
        });
    }
    // From now on the year field holds a meaningful value, so the destructor may store it.
    m_initialised = true;
    Fill(nullptr);
    UpdateButtons();
    return true;
}

void CEmployeeChildLeaveEntitlementsDlg::Fill(qmt_data::ILeaveType* select)
{
    // Read once, so that all rows and m_shownYear agree on the same year.
    const int year = TypedYear();
    auto* list = Control<CCustomListCtrl>(ListId);
    if (list != nullptr) {
        m_filling = true;
        list->setUpdatesEnabled(false);
        list->DeleteAllItems();
        const std::u16string templateText =
            SettingText(m_services.settings, "DialogListItemDisplayNameFormat", u"%1");
        for (qmt_data::ILeaveType* leaveType : m_leaveTypes) {
            // Both amounts share the one unit in values.inDays, which is why they can be added for
            // the total: an entitlement of 25 and a remainder of 3.5 show 28.5, 25 and 3.5.
            const EntitlementValues values = EntitlementOf(m_items, m_key, leaveType, year);
            const auto text = [&](double value) {
                return qmt_platform::ToQString(EntitlementText(value, values.inDays, m_decimalSeparator, m_hoursSuffix));
            };
            const char16_t* name = leaveType->GetName();
            const int row = list->InsertItem(list->GetItemCount());
            list->SetItemText(row, 1, qmt_platform::ToQString(qmt_masterdata::DisplayText(
                                          templateText, name != nullptr ? name : u"", leaveType->GetID())));
            list->SetItemText(row, 2, text(values.entitlement + values.remaining));
            list->SetItemText(row, 3, text(values.entitlement));
            list->SetItemText(row, 4, text(values.remaining));
            list->SetItemData(row, leaveType);
        }
        list->AutoSizeColumns();
        list->FitColumnsToClient();
        // Selects by leave type rather than by row number. The first fill passes null, which
        // matches no row because each row carries a leave type.
        list->SelectItemByData(select);
        list->setUpdatesEnabled(true);
        m_filling = false;
    }
    // Set even when there is no list, so the change handler does not try to fill again for the
    // same year.
    m_shownYear = year;
}

qmt_data::ILeaveType* CEmployeeChildLeaveEntitlementsDlg::SelectedLeaveType() const
{
    auto* list = Control<CCustomListCtrl>(ListId);
    const int row = list != nullptr ? list->GetSelectedIndex() : -1;
    // Without a list the row is -1, so the list pointer is not used here.
    return row >= 0 ? static_cast<qmt_data::ILeaveType*>(list->GetItemData(row)) : nullptr;
}

void CEmployeeChildLeaveEntitlementsDlg::UpdateButtons()
{
    if (QWidget* edit = GetDlgItem(EditId))
        edit->setEnabled(!m_readOnly && SelectedLeaveType() != nullptr);
    qmt_controls::FocusIfNoControlFocused(*this, ListId);
}

void CEmployeeChildLeaveEntitlementsDlg::EditSelected()
{
    qmt_data::ILeaveType* leaveType = SelectedLeaveType();
    if (m_readOnly || leaveType == nullptr || m_scratch == nullptr)
        return;
    // The year of the visible rows, not the text in the field, so the edit applies to the values
    // the user sees.
    const int year = m_shownYear;
    const char16_t* name = leaveType->GetName();
    CLeaveEntitlementDlg dialog(name != nullptr ? name : u"", year, EntitlementOf(m_items, m_key, leaveType, year),
                                m_services.settings, this);
    if (dialog.DoModal() != qmt_platform::IDOK)
        return;
    ApplyEntitlementEdit(m_items, m_scratch->GetLeaveEntitlements(), m_key, leaveType, year, dialog.m_values);
    // The leave type belongs to the data, not to the row, so the pointer outlives the clearing of
    // the list and can restore the selection.
    Fill(leaveType);
    UpdateButtons();
}

} // namespace qmt_staff
