/*
 * Builds the workplace choices and shift lines of a dialog once, in the constructor, and turns the
 * edited state into one change document. The public fields workplaceSelection and lines are the
 * shared state: the dialog shows them, writes the user's input back, and then calls Confirm.
 * Confirm gathers the ticked items, resolves the selected workplace, sends the changes and reports
 * what the dialog should do next. The item pointers are kept as they are, so the items must stay
 * alive as long as the model.
 */
#include "SetWorkplaceDlgModel.h"

#include "SendChanges.h"
#include "ShiftTypeInput.h"
#include "WorkplaceInput.h"

#include <DataInputItemLists.h>
#include <algorithm>
#include <InsertTemplate.h>
#include <MessageBox.h>
#include <PlanItemHelpers.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <ScheduleItemHelpers.h>
#include <SharedHelpers.h>
#include <UserFormats.h>
#include <qmt_data.h>

namespace {

constexpr int kCaption = 29100;
constexpr int kNoWorkplaceText = 29105;
constexpr int kNothingTickedMessage = 29110;
constexpr int kSetDescription = 27120;
constexpr int kRemoveDescription = 27121;

// Building a string from a null pointer is undefined, so a missing name becomes an empty text
// here.
std::u16string Text(const char16_t* text)
{
    return text == nullptr ? std::u16string() : std::u16string(text);
}

} // namespace

CSetWorkplaceDlgModel::CSetWorkplaceDlgModel(DataEntryHost host, ScheduleItemVector items)
    : m_host(std::move(host)), m_items(std::move(items))
{
    qmt_plan::DisplayList<qmt_data::IWorkplace> list;
    if (m_host.data != nullptr)
        qmt_plan::GetWorkplaceList(m_host.data->GetWorkplaces(), list,
                                   ReadStringSetting(m_host, "DialogListItemDisplayNameFormat", u"%1"), true);
    // The filter needs both settings: the switch must be on and a list of IDs must exist. With the
    // switch on but no list, all workplaces stay on offer.
    if (ReadBoolSetting(m_host, "SetWorkplaceDlgFilterUserSelectedTypes", false) &&
        SettingExists(m_host, "CustomWorkplaceFilter"))
        qmt_plan::FilterListByIDs(list, ReadStringSetting(m_host, "CustomWorkplaceFilter", u""));
    const bool someWithWorkplace = std::any_of(m_items.begin(), m_items.end(), [](qmt_data::IScheduleItem* item) {
        return item->GetWorkplace() != nullptr;
    });
    // The null workplace goes in front. For workplaces A and B, the rows are "none", A, B when
    // some shift has a workplace, and otherwise just A, B, so the initial selection 0 means "none"
    // in the first case and A in the second.
    if (someWithWorkplace || list.empty())
        m_workplaces.emplace_back(nullptr, qmt_platform::ResString(kNoWorkplaceText));
    // The dialog adds its combo rows in this order and Confirm uses the combo's index on this
    // vector, so the two must keep matching.
    m_workplaces.insert(m_workplaces.end(), list.begin(), list.end());

    const std::u16string timeFormat = qmt_toolkit::GetUserTimeFormat();
    const std::u16string rangeFormat = ReadStringSetting(m_host, "SetWorkplaceDlgTimesFormat", u"%s-%s");
    const std::u16string separator = ReadStringSetting(m_host, "SetWorkplaceDlgTimesSeparator", u"; ");
    const std::u16string withFormat =
        ReadStringSetting(m_host, "SetWorkplaceDlgShiftWithWorkplaceFormat", u"%1 (%3; %2)");
    const std::u16string withoutFormat = ReadStringSetting(m_host, "SetWorkplaceDlgShiftWithoutWorkplaceFormat", u"%1 (%2)");
    for (qmt_data::IScheduleItem* item : m_items) {
        std::u16string name;
        // A custom shift's own name comes before a shift type's name; an item with neither gets an
        // empty name.
        if (qmt_data::ICustomShift* custom = item->GetCustomShift())
            name = Text(custom->GetName());
        else if (qmt_data::IShiftType* shiftType = item->GetShiftType())
            name = Text(shiftType->GetName());
        std::vector<qmt_plan::TimeRange> ranges;
        qmt_plan::GetScheduleItemTimeRanges(ranges, item);
        std::vector<std::u16string> rangeTexts;
        for (const auto& [start, end] : ranges)
            rangeTexts.push_back(qmt_toolkit::ExpandPrintfTemplateOr(
                rangeFormat, u"%s-%s",
                {qmt_plan::FormatTimeOfDay(start, timeFormat), qmt_plan::FormatTimeOfDay(end, timeFormat)}));
        // With the default formats and 24-hour times, a shift "Early" with the ranges 08:00 to
        // 12:00 and 13:00 to 17:00 reads "Early (08:00-12:00; 13:00-17:00)", and with the
        // workplace "Desk" it reads "Early (Desk; 08:00-12:00; 13:00-17:00)".
        std::u16string times;
        qmt_plan::JoinStrings(times, rangeTexts, separator);
        Line line;
        line.item = item;
        if (qmt_data::IWorkplace* workplace = item->GetWorkplace())
            line.text = qmt_toolkit::ExpandMessageTemplateOr(withFormat, u"%1 (%3; %2)",
                                                             {name, times, Text(workplace->GetName())});
        else
            line.text = qmt_toolkit::ExpandMessageTemplateOr(withoutFormat, u"%1 (%2)", {name, times});
        lines.push_back(std::move(line));
    }
}

std::u16string CSetWorkplaceDlgModel::Caption() const
{
    // The first item is enough, because all items belong to one employee and one date.
    qmt_data::IEmployee* employee = m_items.empty() ? nullptr : m_items.front()->GetEmployee();
    return qmt_platform::FromQString(
        qmt_platform::FormatResString(kCaption, {qmt_platform::ToQString(DialogEmployeeName(m_host, employee))}));
}

std::u16string CSetWorkplaceDlgModel::DateText() const
{
    return m_items.empty() ? std::u16string()
                           : qmt_toolkit::FormatDateOrDefault(m_items.front()->GetDate(), u"", u"");
}

DataDialogConfirmation CSetWorkplaceDlgModel::Confirm()
{
    DataDialogConfirmation confirmation;
    ScheduleItemVector ticked;
    for (const Line& line : lines)
        if (line.ticked)
            ticked.push_back(line.item);
    // Checked before anything is built, so the error leaves sendResult at -1 and end at false.
    if (ticked.empty()) {
        confirmation.errorId = kNothingTickedMessage;
        confirmation.errorFocusId = kShiftListId;
        return confirmation;
    }
    // An index outside the list, such as the -1 of a combo without a selection, gives null just as
    // the "none" entry does, and null means removing the workplace.
    qmt_data::IWorkplace* workplace =
        workplaceSelection >= 0 && std::size_t(workplaceSelection) < m_workplaces.size()
            ? m_workplaces[std::size_t(workplaceSelection)].first
            : nullptr;
    qmt_rest::CScheduleDataChanges changes;
    std::vector<qmt_data::IItem*> created;
    std::vector<qmt_data::IItem*> updated;
    for (qmt_data::IScheduleItem* item : ticked)
        ChangeItemWorkplace(created, updated, item, workplace);
    for (qmt_data::IItem* item : created)
        qmt_rest::CScheduleDataChanges::AddItem(changes.created, item);
    for (qmt_data::IItem* item : updated)
        qmt_rest::CScheduleDataChanges::AddItem(changes.updated, item);
    confirmation.sendResult =
        SendChangesIfAny(m_host, changes, workplace != nullptr ? kSetDescription : kRemoveDescription);
    confirmation.end = DataDialogSendWentThrough(confirmation.sendResult);
    // A negative result means there was nothing to send, so the dialog's caller gets IDCANCEL and
    // does not take it for a change.
    confirmation.endCode = confirmation.sendResult < 0 ? qmt_platform::IDCANCEL : qmt_platform::IDOK;
    return confirmation;
}
