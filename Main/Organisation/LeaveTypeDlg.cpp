/*
 * Lets the user fill in one leave type and save it. The constructor loads m_fields from settings
 * defaults or from the given leave type, OnInitDialog readies the controls, and from then on
 * DoDataExchange carries values between controls and m_fields. A click on a switch rereads the
 * controls and enables those that depend on it. OK validates the names and hands the fields to the
 * shared item editor, which applies them through ApplyFields.
 */
#include "LeaveTypeDlg.h"

#include "ItemLookExchange.h"

#include <DialogHelpers.h>
#include <ImageTextComboBox.h>
#include <NumericEdits.h>
#include <ResourceLibrary.h>
#include <WaitCursor.h>
#include <qmt_data_leave.h>

namespace qmt_organisation {

const qmt_masterdata::ItemDialogTexts CLeaveTypeDlg::kTexts = {
    .titleNew = 7570,
    .titleEdit = 7571,
    .titleReadOnly = 7572,
    .createDescription = 7575,
    .updateDescription = 7576,
    .emptyName = 7580,
    .sameName = 7582,
    .emptyShortName = 7581,
    .conflictQuestion = 7583,
};

CLeaveTypeDlg::CLeaveTypeDlg(const qmt_masterdata::MasterDataServices& services, qmt_data::ILeaveType* leaveType,
                             bool copy, bool readOnly, QWidget* parent)
    : CMasterDataItemDlg(TemplateId, kTexts, parent), m_services(services),
      m_editor(services.data, leaveType, copy, readOnly)
{
    if (leaveType == nullptr) {
        m_fields = NewLeaveTypeFields(services.settings);
    } else {
        m_fields = FieldsOf(leaveType);
        // Replaces the name FieldsOf just read, so it must come second; the editor gets the copy
        // suffix and the length limit to work out the starting name.
        m_fields.name = m_editor.InitialName(qmt_platform::ResString(CopySuffixStringId), kMaxNameLength);
    }
    // These are the controls whose state decides what UpdateControls enables: the three charge
    // radio buttons, which have consecutive ids, and two check boxes.
    for (int id : {ChargeNoneId, ChargeNoneId + 1, ChargeNoneId + 2, EntitledId, HasCategoryId})
        OnCommand(id, BN_CLICKED, [this] { UpdateControls(); });
}

bool CLeaveTypeDlg::OnInitDialog()
{
    CMasterDataItemDlg::OnInitDialog();
    InitItemDialog(m_editor.EditedId(), m_editor.IsReadOnly());
    // The category must be in its edit before UpdateControls below, which reads every control back
    // into m_fields.
    if (auto* category = Control<CIntEdit>(CategoryId)) {
        category->SetRange(kMinCategory, kMaxCategory);
        category->SetValue(m_fields.category);
    }
    for (auto [spin, edit] : {std::pair{ChargeHoursSpinId, ChargeHoursId}, std::pair{DaysSpinId, DaysId},
                              std::pair{CategorySpinId, CategoryId}}) {
        if (auto* control = Control<CCustomSpinButtonCtrl>(spin))
            control->SetBuddy(GetDlgItem(edit));
    }
    UpdateControls();
    return true;
}

void CLeaveTypeDlg::DoDataExchange(CDataExchange& dx)
{
    ExchangeLook(dx, m_fields);
    // The radio group is stored as an index from its first button, so 1218 gives charge type 2.
    DDX_Radio(dx, ChargeNoneId, m_fields.chargeType);
    qmt_masterdata::DDX_DoubleEdit(dx, ChargeHoursId, m_fields.chargeHours);
    DDX_Check(dx, EntitledId, m_fields.entitled);
    qmt_masterdata::DDX_DoubleEdit(dx, DaysId, m_fields.entitlementDays);
    DDX_Check(dx, CarryOverId, m_fields.carryOver);
    DDX_Check(dx, CountAllId, m_fields.countAll);
    DDX_Check(dx, HasCategoryId, m_fields.hasCategory);
    qmt_masterdata::DDX_IntEdit(dx, CategoryId, m_fields.category);
    DDX_Check(dx, HiddenId, m_fields.hidden);
}

void CLeaveTypeDlg::UpdateControls()
{
    // Enabling is decided from m_fields, so the click has to be read in first. Choosing 1218, for
    // example, makes chargeType 2 and enables the hours edit 1219 and its spin button 1220.
    UpdateData(true);
    const std::pair<int, bool> states[] = {
        {ChargeHoursId, m_fields.chargeType == kChargeTypeWithHours},
        {ChargeHoursSpinId, m_fields.chargeType == kChargeTypeWithHours},
        {DaysId, m_fields.entitled},
        {DaysSpinId, m_fields.entitled},
        {CarryOverId, m_fields.entitled},
        {CategoryId, m_fields.hasCategory},
        {CategorySpinId, m_fields.hasCategory},
        {qmt_platform::IDOK, !m_editor.IsReadOnly()},
    };
    for (const auto& [id, enabled] : states) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(enabled);
    }
    // Disabling a control can take the focus from it; Cancel is the fallback because the table
    // above never disables it.
    qmt_controls::FocusIfNoControlFocused(*this, qmt_platform::IDCANCEL);
}

void CLeaveTypeDlg::OnOK()
{
    if (m_editor.IsReadOnly() || !UpdateData(true))
        return;
    // A name problem ends the attempt before anything is saved and leaves the dialog open with the
    // input intact.
    if (ShowNameProblem(m_editor.CheckNames(m_fields.name, &m_fields.shortName)))
        return;
    SaveItem(m_editor, m_services.rest, [this](qmt_data::ILeaveType* scratch) { ApplyFields(m_fields, scratch); });
}

} // namespace qmt_organisation
