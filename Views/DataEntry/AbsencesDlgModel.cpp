/*
 * Decides what the absence dialog offers and turns its input into one change document. Open must
 * run first: it settles the time of day, the times and the list of choices, whose entry 0 has no
 * leave type and stands for deletion. The setters then keep selection and time of day in step.
 * Confirm checks the input, collects absences and notes or deletions, and sends them in a single
 * step. Only after a successful send are the note history and the remembered input updated and the
 * dialog told to end.
 */
#include "AbsencesDlgModel.h"

#include "DialogBarInput.h"
#include "LeaveInput.h"
#include "NotesInput.h"
#include "SendChanges.h"
#include "ShiftEditInput.h"
#include "ShiftTypeInput.h"

#include <DataInputItemLists.h>
#include <MessageBox.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <ScheduleItemHelpers.h>
#include <qmt_data.h>

namespace {

constexpr int kOneEmployeeCaption = 28500;
constexpr int kEmployeesCaption = 28501;
constexpr int kDeleteEntryText = 28503;
constexpr int kInvalidTimeRangeMessage = 28510;
constexpr int kLeaveDescription = 27040;
constexpr int kDeleteDescription = 27041;

// The first absence among the created items of the document.
qmt_data::IAbsence* FirstCreatedAbsence(const qmt_rest::CScheduleDataChanges& changes)
{
    const auto found = changes.created.find(u"absence");
    // The key can be present with an empty list, and front() on that would be undefined.
    if (found == changes.created.end() || found->second.empty())
        return nullptr;
    // Items under the "absence" key are absences.
    return static_cast<qmt_data::IAbsence*>(found->second.front());
}

} // namespace

CAbsencesDlgModel::CAbsencesDlgModel(DataEntryHost host, EmployeeVector employees, std::int32_t planType,
                                     std::int32_t timeOfDay, qmt_filters::IFilter* filter,
                                     qmt_data::ILeaveType* initialLeaveType)
    : m_host(std::move(host)), m_employees(std::move(employees)), m_planType(planType), m_filter(filter),
      m_initialLeaveType(initialLeaveType), m_timeOfDay(timeOfDay)
{
}

void CAbsencesDlgModel::Open()
{
    // A negative time of day from the caller means that the last one used applies.
    if (m_timeOfDay < 0)
        m_timeOfDay = ReadIntSetting(m_host, "ViewAbsencesDlgLastSelectedTimeOfDay", 0);
    // A stored setting can hold any number, so whatever lies outside the known range becomes the
    // whole day.
    if (m_timeOfDay < qmt_data::WholeDay || m_timeOfDay > qmt_data::TimeRange)
        m_timeOfDay = qmt_data::WholeDay;
    // Times set beforehand win over the remembered ones; the defaults are minutes of the day, 480
    // for 8:00 and 1020 for 17:00.
    m_start = MinuteOfDay(start.value_or(ReadIntSetting(m_host, "ViewAbsencesDlgLastSelectedStartTime", 480)));
    m_end = MinuteOfDay(end.value_or(ReadIntSetting(m_host, "ViewAbsencesDlgLastSelectedEndTime", 1020)));
    const std::int32_t wanted = m_initialLeaveType != nullptr
                                    ? m_initialLeaveType->GetID()
                                    : ReadIntSetting(m_host, "ViewAbsencesDlgLastSelectedLeaveTypeID", 0);

    m_choices.clear();
    // Must stay at index 0: the search below skips it and Select falls back to it.
    m_choices.emplace_back(nullptr, qmt_platform::ResString(kDeleteEntryText));
    qmt_plan::DisplayList<qmt_data::ILeaveType> candidates;
    if (m_host.data != nullptr) {
        // A hidden leave type is listed when the dialog is opened with one, as it could not be
        // preselected otherwise.
        const bool withoutHidden = m_initialLeaveType == nullptr || !m_initialLeaveType->IsHidden();
        qmt_plan::GetLeaveTypeList(m_host.data->GetLeaveTypes(), candidates,
                                   ReadStringSetting(m_host, "DialogListItemDisplayNameFormat", u"%1"),
                                   withoutHidden);
        // The user's own filter narrows the list only when it is switched on and has been stored.
        if (ReadBoolSetting(m_host, "ViewAbsencesDlgFilterUserSelectedTypes", false) &&
            SettingExists(m_host, "CustomLeaveTypeFilter"))
            qmt_plan::FilterListByIDs(candidates, ReadStringSetting(m_host, "CustomLeaveTypeFilter", u""));
        qmt_plan::RemoveRestrictedLeaveTypes(candidates);
    }
    m_choices.insert(m_choices.end(), candidates.begin(), candidates.end());
    // Prefers the first real leave type, so deletion is preselected only when there is nothing
    // else. With the ids 5 and 8 listed, a wanted 8 gives index 2, while an unknown 9 stays at 1.
    m_selection = m_choices.size() > 1 ? 1 : 0;
    for (std::size_t i = 1; i < m_choices.size(); ++i)
        if (m_choices[i].first->GetID() == wanted) {
            m_selection = int(i);
            break;
        }
}

std::u16string CAbsencesDlgModel::Caption() const
{
    if (m_employees.size() == 1)
        return qmt_platform::FromQString(qmt_platform::FormatResString(
            kOneEmployeeCaption, {qmt_platform::ToQString(DialogEmployeeName(m_host, m_employees.front()))}));
    return qmt_platform::FromQString(
        qmt_platform::FormatResString(kEmployeesCaption, {QString::number(qulonglong(m_employees.size()))}));
}

qmt_data::ILeaveType* CAbsencesDlgModel::SelectedLeaveType() const
{
    return m_selection >= 0 && std::size_t(m_selection) < m_choices.size() ? m_choices[m_selection].first : nullptr;
}

void CAbsencesDlgModel::Select(int index)
{
    // An index outside the list, such as -1 for no selection, becomes 0 and so also resets the
    // time of day.
    m_selection = index >= 0 && std::size_t(index) < m_choices.size() ? index : 0;
    if (SelectedLeaveType() == nullptr)
        m_timeOfDay = qmt_data::WholeDay;
}

void CAbsencesDlgModel::SetTimeOfDay(std::int32_t timeOfDay)
{
    // A refused value leaves the previous time of day in place; without a leave type only the
    // whole day is accepted.
    if (timeOfDay >= qmt_data::WholeDay && timeOfDay <= qmt_data::TimeRange &&
        (SelectedLeaveType() != nullptr || timeOfDay == qmt_data::WholeDay))
        m_timeOfDay = timeOfDay;
}

void CAbsencesDlgModel::SetTimes(std::int32_t startMinutes, std::int32_t endMinutes)
{
    m_start = MinuteOfDay(startMinutes);
    m_end = MinuteOfDay(endMinutes);
}

CAbsencesDlgModel::Enabling CAbsencesDlgModel::Enabled() const
{
    const bool leave = SelectedLeaveType() != nullptr;
    // The times depend on the time of day alone, the other two on a leave type being selected.
    return {leave, leave, m_timeOfDay == qmt_data::TimeRange};
}

DataDialogConfirmation CAbsencesDlgModel::Confirm()
{
    DataDialogConfirmation confirmation;
    // A range entered backwards is accepted: from the 20th to the 15th becomes the 15th to the
    // 20th.
    if (last < first)
        std::swap(first, last);
    qmt_data::ILeaveType* leaveType = SelectedLeaveType();
    // Applies the limit here too, since the note is a plain member that can be set without the
    // dialog's edit field.
    if (note.size() > std::size_t(kMaxNoteLength))
        note.resize(std::size_t(kMaxNoteLength));
    qmt_rest::CScheduleDataChanges changes;
    int description = kLeaveDescription;
    if (leaveType != nullptr) {
        // An end at 0:00 is the end of the day and always follows the start.
        if (m_timeOfDay == qmt_data::TimeRange && m_end != 0 && m_start >= m_end) {
            // Equal times are refused as well, for example 480 to 480, while 1320 to 0 passes as
            // 22:00 until midnight.
            confirmation.errorId = kInvalidTimeRangeMessage;
            confirmation.errorFocusId = kOkId;
            return confirmation;
        }
        // Leave and notes go into the same document; if either step returns false, the function
        // leaves before anything is sent.
        if (!AddLeaveChanges(m_host, changes, m_employees, first, last, m_planType, leaveType, m_timeOfDay, m_start,
                             m_end))
            return confirmation;
        if (!note.empty() && !AddNoteChanges(m_host, changes, m_employees, first, last, note))
            return confirmation;
    } else {
        // The absences the view shows, as the dialog bar deletes them.
        if (!ConfirmLargeChange(m_host, m_employees.size(), first, last) ||
            !DeleteAbsencesInRange(m_host, changes, m_employees, first, last, m_planType, m_filter))
            return confirmation;
        description = kDeleteDescription;
    }
    // Points into the document, so it may be used only while the local changes object is alive.
    qmt_data::IAbsence* remembered = FirstCreatedAbsence(changes);
    confirmation.sendResult = SendChangesIfAny(m_host, changes, description);
    // Without a successful send, neither the history nor the remembered input changes, and the end
    // flag is not set.
    if (!DataDialogSendWentThrough(confirmation.sendResult))
        return confirmation;
    if (leaveType != nullptr && !note.empty())
        AddToNotesHistory(m_host, note);
    // The detached absence belongs to the document, not to the data module.
    if (remembered != nullptr && ReadBoolSetting(m_host, "ViewAbsencesDlgRememberLastInput", true))
        qmt_plan::RememberAbsenceInput(remembered);
    confirmation.end = true;
    confirmation.endCode = qmt_platform::IDOK;
    return confirmation;
}
