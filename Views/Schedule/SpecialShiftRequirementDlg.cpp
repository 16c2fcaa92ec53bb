#include "SpecialShiftRequirementDlg.h"

#include "AccessChecks.h"
#include "ControlHelpers.h"
#include "ControlWrappers.h"
#include "DateTimeEdits.h"
#include "NumericEdits.h"
#include "QtText.h"
#include "ResourceLibrary.h"
#include "SendChanges.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <ScheduleDataChanges.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <qmt_data_requirements.h>
#include <qmt_data_shift_types.h>
#include <qmt_settings.h>
#include <vector>

namespace {

constexpr int kMaximumBelowMinimumMessage = 29200;
constexpr int kDescription = 27130;

} // namespace

bool AddSpecialShiftRequirementChanges(qmt_rest::CScheduleDataChanges& changes, qmt_data::IGroup* group,
                                       qmt_data::IShiftType* shiftType, DayNumber first, DayNumber last,
                                       bool remove, int minimum, int maximum)
{
    qmt_data::ISpecialShiftRequirements* requirements =
        group != nullptr ? group->GetSpecialShiftRequirements() : nullptr;
    if (requirements == nullptr || shiftType == nullptr || first > last)
        return true;
    if (remove) {
        // Only the overrides of this shift type: the group's others stay.
        std::vector<qmt_data::ISpecialShiftRequirement*> found(
            requirements->GetCountOfShiftTypeInRange(shiftType, first, last));
        found.resize(std::min<std::size_t>(
            found.size(), requirements->GetItemsOfShiftTypeInRange(found.data(), shiftType, first, last)));
        for (qmt_data::ISpecialShiftRequirement* requirement : found)
            qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, requirement);
        return true;
    }
    // An override a day: a slip of the year would make a hundred thousand.
    if (!CheckEntryWithinBounds(first, last, 1))
        return false;
    for (DayNumber date = first; date <= last && date != 0; ++date) {
        qmt_data::ISpecialShiftRequirement* existing = requirements->Find(date, shiftType);
        // A date keeps one override per shift type: an existing one is
        // updated, never joined by a second.
        if (existing != nullptr && existing->GetMinimum() == minimum && existing->GetMaximum() == maximum)
            continue;
        qmt_data::ISpecialShiftRequirement* requirement = requirements->CreateItem();
        if (requirement == nullptr)
            continue;
        if (existing != nullptr)
            requirement->CopyFrom(existing);
        requirement->SetShiftType(shiftType);
        requirement->SetDate(date);
        requirement->SetMinimum(minimum);
        requirement->SetMaximum(maximum);
        qmt_rest::CScheduleDataChanges::AddItem(existing != nullptr ? changes.updated : changes.created,
                                                requirement);
        if (date == last)
            break;
    }
    return true;
}

const int CSpecialShiftRequirementDlg::kTemplateId = 379;

CSpecialShiftRequirementDlg::CSpecialShiftRequirementDlg(const DataEntryHost& host,
                                                         qmt_data::IShiftType* shiftType,
                                                         qmt_data::IGroup* group, QWidget* parent)
    : CDialog((qmt_controls::RegisterControlClasses(), kTemplateId), parent), m_host(host),
      m_shiftType(shiftType), m_group(group)
{
    OnCommand(kRemoveId, BN_CLICKED, [this] { UpdateEnabling(); });
    OnCommand(kSetId, BN_CLICKED, [this] { UpdateEnabling(); });
    OnCommand(kNoMaximumId, BN_CLICKED, [this] { UpdateEnabling(); });
    OnCommand(kFromCalendarId, BN_CLICKED, [this] { OnCalendar(kFromId); });
    OnCommand(kToCalendarId, BN_CLICKED, [this] { OnCalendar(kToId); });
}

bool CSpecialShiftRequirementDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    auto* from = Control<CDateEdit>(kFromId);
    auto* to = Control<CDateEdit>(kToId);
    if (from != nullptr && to != nullptr)
        qmt_controls::LinkDateEdits(*from, *to);
    for (auto [spin, edit] : {std::pair{kFromSpinId, kFromId}, std::pair{kToSpinId, kToId},
                              std::pair{kMinimumSpinId, kMinimumId}, std::pair{kMaximumSpinId, kMaximumId}})
        if (auto* control = Control<CCustomSpinButtonCtrl>(spin))
            control->SetBuddy(GetDlgItem(edit));
    const int upper =
        m_host.settings != nullptr
            ? m_host.settings->GetSetting("ShiftRequirementGridDlgUpperBound", true)->GetInt(10000)
            : 10000;
    for (int id : {kMinimumId, kMaximumId})
        if (auto* edit = Control<CIntEdit>(id))
            edit->SetRange(0, std::max(0, upper));
    if (auto* text = Control<QLabel>(kShiftTypeTextId))
        text->setText(qmt_platform::ToQString(
            m_shiftType != nullptr && m_shiftType->GetName() != nullptr ? m_shiftType->GetName() : u""));
    if (auto* text = Control<QLabel>(kGroupTextId))
        text->setText(qmt_platform::ToQString(
            m_group != nullptr && m_group->GetName() != nullptr ? m_group->GetName() : u""));
    UpdateData(false);
    UpdateEnabling();
    return true;
}

void CSpecialShiftRequirementDlg::DoDataExchange(CDataExchange& dx)
{
    for (auto [id, date] : {std::pair{kFromId, &m_from}, std::pair{kToId, &m_to}}) {
        auto* edit = Control<CDateEdit>(id);
        if (edit == nullptr)
            continue;
        if (!dx.IsSaving())
            edit->SetDate(*date);
        else if (!edit->Validate())
            dx.Fail(id);
        else
            *date = edit->GetDate();
    }
    for (auto [id, value] : {std::pair{kMinimumId, &m_minimum}, std::pair{kMaximumId, &m_maximum}}) {
        if (auto* edit = Control<CIntEdit>(id)) {
            if (dx.IsSaving())
                *value = edit->GetValue();
            else
                *value = edit->SetValue(*value);
        }
    }
    auto* remove = Control<QRadioButton>(kRemoveId);
    auto* set = Control<QRadioButton>(kSetId);
    if (remove != nullptr && set != nullptr) {
        if (dx.IsSaving())
            m_mode = remove->isChecked() ? 0 : 1;
        else
            (m_mode == 0 ? remove : set)->setChecked(true);
    }
    if (auto* noMaximum = Control<QCheckBox>(kNoMaximumId)) {
        if (dx.IsSaving())
            m_noMaximum = noMaximum->isChecked();
        else
            noMaximum->setChecked(m_noMaximum);
    }
}

void CSpecialShiftRequirementDlg::UpdateEnabling()
{
    UpdateData(true);
    const bool set = m_mode == 1;
    for (int id : {kMinimumLabelId, kMinimumId, kMinimumSpinId, kNoMaximumId})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(set);
    for (int id : {kMaximumLabelId, kMaximumId, kMaximumSpinId})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(set && !m_noMaximum);
}

void CSpecialShiftRequirementDlg::OnCalendar(int editId)
{
    if (auto* edit = Control<CDateEdit>(editId))
        ::OpenCalendarPopup(*edit, this);
}

void CSpecialShiftRequirementDlg::OnOK()
{
    if (!UpdateData(true))
        return;
    if (!m_noMaximum && m_maximum < m_minimum) {
        ShowInputErrorMessage(this, kMaximumBelowMinimumMessage, kMinimumId);
        return;
    }
    qmt_rest::CScheduleDataChanges changes;
    // A range beyond the bounds was refused with its message: the input
    // stays for a shorter one.
    if (!AddSpecialShiftRequirementChanges(changes, m_group, m_shiftType, std::min(m_from, m_to),
                                           std::max(m_from, m_to), m_mode == 0, m_minimum,
                                           m_noMaximum ? -1 : m_maximum))
        return;
    if (!HasScheduleDataChanges(changes)) {
        EndDialog(qmt_platform::IDCANCEL);
        return;
    }
    const int result = SendScheduleDataChanges(m_host.rest, changes, kDescription);
    if (m_host.onRequestResult)
        m_host.onRequestResult(result);
    if (!EndDialogForRequestResult(this, result))
        EndDialog(qmt_platform::IDOK);
}

int OpenSpecialShiftRequirementDialog(const DataEntryHost& host, qmt_data::IShiftType* shiftType,
                                      qmt_data::IGroup* group, DayNumber first, DayNumber last)
{
    if (group == nullptr || shiftType == nullptr || !CheckGroupWritable(host, group, true))
        return -1;
    CSpecialShiftRequirementDlg dialog(host, shiftType, group);
    dialog.m_from = first;
    dialog.m_to = last;
    std::int32_t maximum = -1;
    dialog.m_minimum = group->GetShiftRequirementOn(first, shiftType, &maximum);
    dialog.m_noMaximum = maximum < 0;
    dialog.m_maximum = maximum < 0 ? 0 : maximum;
    return dialog.DoModal();
}
