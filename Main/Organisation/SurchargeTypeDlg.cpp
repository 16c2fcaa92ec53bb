/*
 * Edits a surcharge type, which applies either on chosen weekdays with a holiday rule or on a
 * single date, and lists the surcharge types. The constructor fills m_fields, DoDataExchange moves
 * the values between it and the controls, and OnOK checks them before SaveItem writes them through
 * ApplyFields. The mode in m_fields.dateMode decides which controls are enabled, 1 being the date
 * and any other value the weekdays. The weekday boxes are the exception in the exchange: they are
 * set once in OnInitDialog and only read afterwards.
 */
#include "SurchargeTypeDlg.h"

#include <ControlWrappers.h>
#include <CheckBoxGroup.h>
#include <DateTimeEdits.h>
#include <DialogHelpers.h>
#include <NumericEdits.h>
#include <ResourceLibrary.h>
#include <WaitCursor.h>
#include <qmt_data_surcharges.h>

namespace qmt_organisation {

const qmt_masterdata::ItemDialogTexts CSurchargeTypeDlg::kTexts = {
    .titleNew = 7170,
    .titleEdit = 7171,
    .titleReadOnly = 7172,
    .createDescription = 7175,
    .updateDescription = 7176,
    .emptyName = 7180,
    .sameName = 7181,
    .emptyShortName = 0, // surcharge types have no short name
    .conflictQuestion = 7183,
};

// A new item starts with today's date. For an existing one the fields are replaced by the stored
// values, and the editor supplies the initial name.
CSurchargeTypeDlg::CSurchargeTypeDlg(const qmt_masterdata::MasterDataServices& services,
                                     qmt_data::ISurchargeType* surchargeType, bool copy, bool readOnly,
                                     QWidget* parent)
    : CMasterDataItemDlg(TemplateId, kTexts, parent), m_services(services),
      m_editor(services.data, surchargeType, copy, readOnly)
{
    m_fields.date = GetToday();
    if (surchargeType != nullptr) {
        // Today is kept aside because the next assignment replaces all fields. An item in weekday
        // mode gets it back, so that the date edit shows a usable day if the user switches to date
        // mode.
        const DayNumber today = m_fields.date;
        m_fields = FieldsOf(surchargeType);
        if (m_fields.dateMode == 0)
            m_fields.date = today;
        m_fields.name = m_editor.InitialName(qmt_platform::ResString(CopySuffixStringId), kMaxNameLength);
    }
    OnCommand(WeekdayModeId, BN_CLICKED, [this] { UpdateControls(); });
    OnCommand(DateModeId, BN_CLICKED, [this] { UpdateControls(); });
    OnCommand(CalendarId, BN_CLICKED, [this] { OnCalendar(); });
}

bool CSurchargeTypeDlg::OnInitDialog()
{
    CMasterDataItemDlg::OnInitDialog();
    InitItemDialog(m_editor.EditedId(), m_editor.IsReadOnly());
    // Ties each spin button to the edit it changes; a pair with a missing spin control is skipped.
    for (auto [spin, edit] : {std::pair{StartSpinId, StartId}, std::pair{EndSpinId, EndId},
                              std::pair{DateSpinId, DateId}}) {
        if (auto* control = Control<CCustomSpinButtonCtrl>(spin))
            control->SetBuddy(GetDlgItem(edit));
    }
    // Seven flags are filled for the weekdays alone. Holidays are not a check box here but are
    // handled by the holiday rule buttons.
    if (auto* group = Control<CCheckBoxGroup>(WeekdaysId)) {
        std::uint8_t flags[8] = {};
        for (int day = 0; day < 7; ++day)
            flags[day] = m_fields.weekdays[std::size_t(day)] ? 1 : 0;
        qmt_controls::ApplyDayOfWeekNames(*group, flags, 0);
    }
    UpdateControls();
    return true;
}

void CSurchargeTypeDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_Text(dx, NameEditId, m_fields.name);
    DDV_MaxChars(dx, NameEditId, int(kMaxNameLength));
    // Start and end go through the same steps, so both follow the same rules for blank and invalid
    // text. A missing edit leaves its value unchanged.
    for (auto [id, minutes] : {std::pair{StartId, &m_fields.startMinutes}, std::pair{EndId, &m_fields.endMinutes}}) {
        auto* edit = Control<CTimeEdit>(id);
        if (edit == nullptr)
            continue;
        if (!dx.IsSaving()) {
            edit->SetTime(qmt_controls::MakeTime(*minutes));
            continue;
        }
        // An empty edit is 0:00 (validating writes it so); a text that is
        // no time stops the save at the edit.
        const bool blank = edit->IsBlank();
        if (!edit->Validate() && !blank) {
            dx.Fail(id);
        } else {
            const qmt_date_time::TTime time = edit->GetTime();
            *minutes = time.empty ? 0 : time.minutes;
        }
    }
    DDX_Radio(dx, WeekdayModeId, m_fields.dateMode);
    if (dx.IsSaving()) {
        // Without the check box group the weekdays keep their earlier values instead of being
        // cleared.
        if (auto* group = Control<CCheckBoxGroup>(WeekdaysId)) {
            std::uint8_t flags[8] = {};
            qmt_controls::GetWeekdayFlags(*group, flags, false);
            for (int day = 0; day < 7; ++day)
                m_fields.weekdays[std::size_t(day)] = flags[day] != 0;
        }
    }
    DDX_Radio(dx, HolidayRuleId, m_fields.holidayRule);
    // An invalid date is stored as 0 and does not fail the exchange, so an unfinished date cannot
    // block a user who works in weekday mode.
    if (auto* date = Control<CDateEdit>(DateId)) {
        if (!dx.IsSaving())
            date->SetDate(m_fields.date);
        else
            m_fields.date = date->Validate() ? date->GetDate() : 0; // checked at OK in date mode only
    }
    DDX_Check(dx, HiddenId, m_fields.hidden);
}

// Runs at the start and after each click on a mode button. The fields are read first, so the
// states below follow the mode just chosen.
void CSurchargeTypeDlg::UpdateControls()
{
    UpdateData(true);
    const bool weekdays = m_fields.dateMode != 1;
    // The weekday list and the three holiday rule buttons, which have consecutive IDs, are enabled
    // in one mode; the date, its spin button and the calendar in the other. OK depends only on
    // whether the item may be written.
    const std::pair<int, bool> states[] = {
        {WeekdaysId, weekdays},        {HolidayLabelId, weekdays}, {HolidayRuleId, weekdays},
        {HolidayRuleId + 1, weekdays}, {HolidayRuleId + 2, weekdays}, {DateId, !weekdays},
        {DateSpinId, !weekdays},       {CalendarId, !weekdays},    {qmt_platform::IDOK, !m_editor.IsReadOnly()},
    };
    for (const auto& [id, enabled] : states) {
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(enabled);
    }
    qmt_controls::FocusIfNoControlFocused(*this, qmt_platform::IDCANCEL);
}

// The popup works on the date edit itself; m_fields.date follows at the next exchange.
void CSurchargeTypeDlg::OnCalendar()
{
    if (auto* edit = Control<CDateEdit>(DateId))
        ::OpenCalendarPopup(*edit, this);
}

// Saves only when the controls can be read, the name is accepted and CheckFields finds no problem.
// Each failure returns with the dialog still open.
void CSurchargeTypeDlg::OnOK()
{
    if (m_editor.IsReadOnly() || !UpdateData(true))
        return;
    // Only the name is passed, as there is no short name to compare.
    if (ShowNameProblem(m_editor.CheckNames(m_fields.name)))
        return;
    // Each problem shows its own message and moves the focus to the control that has to be
    // corrected.
    switch (CheckFields(m_fields)) {
    case SurchargeProblem::None:
        break;
    case SurchargeProblem::NoWeekday:
        MessageBox(NoWeekdayStringId, qmt_platform::MessageIcon::Error);
        FocusControl(WeekdaysId);
        return;
    case SurchargeProblem::NoDate:
        MessageBox(NoDateStringId, qmt_platform::MessageIcon::Error);
        FocusControl(DateId);
        return;
    }
    // The callback writes the checked fields to the scratch item that SaveItem provides.
    SaveItem(m_editor, m_services.rest, [this](qmt_data::ISurchargeType* scratch) { ApplyFields(m_fields, scratch); });
}

const qmt_masterdata::ListDialogSetup CSurchargeTypesDlg::kSetup = {
    .templateId = TemplateId,
    .titleId = 7169,
    .sizeKey = "SurchargeTypesDlgLastSize",
    .showHiddenKey = "SurchargeTypesDlgShowHidden",
    .confirmDeleteKey = "SurchargeTypesDlgConfirmDelete",
    .deleteQuestionId = 7150,
    .deleteQuestionHasInUseVariant = false,
    .deleteDescriptionId = 7162,
};

// The show-hidden key equals the one in kSetup, so the list and the sort dialog share the setting.
const qmt_masterdata::SortDialogSetup CSurchargeTypesDlg::kSortSetup = {
    .titleId = 7190,
    .labelId = 7191,
    .descriptionId = 7193,
    .sizeKey = "SortSurchargeTypesDlgLastSize",
    .showHiddenKey = "SurchargeTypesDlgShowHidden",
};

// Passes no in-use test, in line with deleteQuestionHasInUseVariant being false in kSetup. Adding
// a test would call for changing that flag as well.
CSurchargeTypesDlg::CSurchargeTypesDlg(const qmt_masterdata::MasterDataServices& services, bool readOnly,
                                       QWidget* parent)
    : TKindListDlg(kSetup, kSortSetup, nullptr, services, readOnly, parent)
{
}

} // namespace qmt_organisation
