/*
 * Connects the controls of the absence dialog to its model, which holds the values and makes the
 * decisions. A change of leave type or time of day is saved into the model, after which the
 * controls are enabled as the model says. OK saves all fields once more and then has the model
 * confirm. The combo is filled in the order of the model's choices, so a combo index is also a
 * model index.
 */
#include "AbsencesDlg.h"

#include "DialogBarComboController.h"
#include "NotesInput.h"
#include "SendChanges.h"

#include <ControlHelpers.h>
#include <ControlWrappers.h>
#include <DateTimeEditRules.h>
#include <DateTimeEdits.h>
#include <ImageTextComboBox.h>
#include <NumericEdits.h>
#include <QComboBox>
#include <QtText.h>
#include <SmallDialogs.h>

CAbsencesDlg::CAbsencesDlg(CAbsencesDlgModel& model, QWidget* parent)
    : CDialog(qmt_controls::TemplateWithControls(kTemplate), parent), m_model(model)
{
    RouteCalendarButtons(*this);
    OnCommand(kLeaveTypeId, CBN_SELCHANGE, [this] {
        // Saving can make the model reset the time of day to the whole day, so the second call
        // brings that back to the radio buttons.
        UpdateData(true);
        UpdateData(false);
        UpdateEnabling();
        // Disabling the focused control can leave the dialog without focus, and keyboard input
        // would have no target.
        if (focusWidget() == nullptr)
            if (QWidget* first = GetDlgItem(kFirstDateId))
                first->setFocus();
    });
    // Relies on the radio buttons having consecutive ids, 1229 to 1232.
    for (int id = kWholeDayId; id <= kTimeRangeId; ++id)
        OnCommand(id, BN_CLICKED, [this] {
            UpdateData(true);
            UpdateEnabling();
            if (focusWidget() == nullptr)
                if (QWidget* combo = GetDlgItem(kLeaveTypeId))
                    combo->setFocus();
        });
}

bool CAbsencesDlg::OnInitDialog()
{
    SetUp(*this);
    for (const auto& [spinId, editId] : {std::pair{kStartSpinId, kStartId}, std::pair{kEndSpinId, kEndId}})
        if (auto* spin = Control<CCustomSpinButtonCtrl>(spinId))
            spin->SetBuddy(GetDlgItem(editId));
    setWindowTitle(qmt_platform::ToQString(m_model.Caption()));
    FillLeaveTypes();
    if (auto* combo = Control<QComboBox>(kNoteId)) {
        if (auto* edit = combo->lineEdit())
            edit->setMaxLength(CAbsencesDlgModel::kMaxNoteLength);
        FillNotesHistoryCombo(m_model.Host(), *combo);
        // Filling the history must not leave an old note selected as if it had been entered.
        combo->setCurrentIndex(-1);
    }
    CDialog::OnInitDialog();
    UpdateEnabling();
    return true;
}

void CAbsencesDlg::FillLeaveTypes()
{
    auto* combo = Control<CImageTextComboBox>(kLeaveTypeId);
    if (combo == nullptr)
        return;
    combo->SetItemHeight(ReadIntSetting(m_model.Host(), "ViewAbsencesDlgLeaveTypeComboHeight", 30));
    // With a row height of 30 and a margin of 2, the image is 26 high and 39 wide; the lower bound
    // of 1 covers margins that use up the row.
    const int imageHeight = std::max(1, combo->GetItemHeight() - 2 * combo->m_verticalMargin);
    const QSize imageSize(imageHeight * 3 / 2, imageHeight);
    const auto& choices = m_model.Choices();
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // The choice without a leave type is the delete entry, which gets a fixed image instead of
        // a sample.
        const QImage image = choices[i].first == nullptr
                                 ? ScaledEntryImage(m_model.Host(), 367, imageSize)
                                 : LeaveTypeSampleImage(m_model.Host(), choices[i].first, combo->font(), imageSize);
        const int index = combo->AddItem(qmt_platform::ToQString(choices[i].second));
        if (qmt_controls::ImageTextComboItem* record = combo->GetRecord(index))
            record->image = combo->AddImage(image);
    }
}

void CAbsencesDlg::DoDataExchange(CDataExchange& dx)
{
    DDX_DayNumber(dx, kFirstDateId, m_model.first);
    DDX_DayNumber(dx, kLastDateId, m_model.last);
    // The leave type goes before the time of day because SetTimeOfDay checks against it: with the
    // delete entry selected, a radio button still on a half day is refused and the model keeps the
    // whole day.
    int selection = m_model.Selection();
    DDX_CBIndex(dx, kLeaveTypeId, selection);
    if (dx.IsSaving())
        m_model.Select(selection);
    int timeOfDay = m_model.TimeOfDay();
    DDX_Radio(dx, kWholeDayId, timeOfDay);
    if (dx.IsSaving())
        m_model.SetTimeOfDay(timeOfDay);
    // The edits work on copies, since the model takes both times together through SetTimes.
    qmt_date_time::TTime start = qmt_controls::MakeTime(m_model.StartMinutes());
    qmt_date_time::TTime end = qmt_controls::MakeTime(m_model.EndMinutes());
    DDX_TimeEdit(dx, kStartId, start);
    DDX_TimeEdit(dx, kEndId, end);
    if (dx.IsSaving())
        m_model.SetTimes(start.minutes, end.minutes);
    DDX_Text(dx, kNoteId, m_model.note);
}

void CAbsencesDlg::UpdateEnabling()
{
    const CAbsencesDlgModel::Enabling enabled = m_model.Enabled();
    // Starts after the whole-day button, which stays usable for every choice.
    for (int id = kWholeDayId + 1; id <= kTimeRangeId; ++id)
        if (QWidget* radio = GetDlgItem(id))
            radio->setEnabled(enabled.halfDays);
    if (QWidget* note = GetDlgItem(kNoteId))
        note->setEnabled(enabled.note);
    for (const int id : {kStartLabelId, kStartId, kStartSpinId, kEndLabelId, kEndId, kEndSpinId})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(enabled.times);
}

void CAbsencesDlg::OnOK()
{
    // If the fields cannot be read, nothing is confirmed and the dialog stays open.
    if (!UpdateData(true))
        return;
    ApplyDataDialogConfirmation(this, m_model.Confirm());
}
