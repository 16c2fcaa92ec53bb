/*
 * Prepares the values of the custom shift dialog and turns the confirmed ones into a set of
 * schedule changes. The constructor fills input from the edited shift, or from remembered settings
 * for new shifts, and then builds the workplace list. Confirm completes the names, asks its
 * questions, and collects either one updated copy or the created shifts and deletions in a single
 * change set. It sends that set and remembers the values only after the send went through. A null
 * m_shift is what marks the case of new shifts throughout.
 */
#include "CustomShiftDlgModel.h"

#include "ExistingItemHandling.h"
#include "LeaveInput.h"
#include "ScheduleItemList.h"
#include "SendChanges.h"
#include "ShiftTypeInput.h"
#include "ShiftEditInput.h"

#include <DataInputItemLists.h>
#include <MessageBox.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <ScheduleItemHelpers.h>
#include <SharedHelpers.h>
#include <Time.h>
#include <qmt_data.h>
#include <qmt_settings.h>
#include <string>

namespace {

constexpr int kEditCaption = 29032;
constexpr int kOneEmployeeCaption = 29030;
constexpr int kEmployeesCaption = 29031;
constexpr int kNoWorkplaceText = 29040;
constexpr int kNoNameMessage = 29060;
constexpr int kNewDescription = 27100;
constexpr int kEditDescription = 27101;
constexpr std::uint32_t kAllKinds = 31;

// The setting under "CustomShiftDlgLast" + word when it exists, else under
// "CustomShiftDlgDefault" + word.
qmt_settings::ISetting* RememberedSetting(const DataEntryHost& host, const std::string& word)
{
    const std::string last = "CustomShiftDlgLast" + word;
    const std::string fallback = "CustomShiftDlgDefault" + word;
    return host.settings->GetSettingOr(last.c_str(), fallback.c_str(), true);
}

// The getters' null strings become empty ones here, as constructing a std::u16string from null is
// undefined.
std::u16string Text(const char16_t* text)
{
    return text == nullptr ? std::u16string() : std::u16string(text);
}

std::u16string Limited(std::u16string text)
{
    // The limit counts UTF-16 units: a text of 120 units keeps its first 100.
    if (text.size() > CustomShiftInput::kMaxNameLength)
        text.resize(CustomShiftInput::kMaxNameLength);
    return text;
}

// The time of a time text; an empty text is no time.
qmt_controls::ShiftTime ParsedTime(const std::u16string& text)
{
    qmt_date_time::TTime time;
    time.Parse(text);
    // An empty time carries 0 minutes, which is also midnight, so callers have to look at the
    // empty flag and not at the minutes.
    return {time.empty ? 0 : time.minutes, time.empty};
}

// Gives a detached custom shift the dialog's values.
void ApplyInput(qmt_data::ICustomShift* shift, const CustomShiftInput& input)
{
    shift->SetName(input.name.c_str());
    shift->SetShortName(input.shortName.c_str());
    shift->SetColorText(input.textColor);
    shift->SetColorBar(input.barColor);
    shift->SetColorBk(input.backgroundColor);
    shift->SetBoldText(input.bold);
    // The count is derived from the ranges and set before the start and end of each part are
    // written.
    const std::int32_t parts = UsedRangeCount(input.ranges);
    shift->SetPartCount(parts);
    for (std::int32_t part = 0; part < parts; ++part) {
        shift->SetStartAt(std::uint32_t(part), MinuteOfDay(input.ranges[std::size_t(part)].start.minutes));
        shift->SetEndAt(std::uint32_t(part), MinuteOfDay(input.ranges[std::size_t(part)].end.minutes));
    }
    shift->SetActualHours(input.hours);
    shift->SetWorkplace(input.workplace);
    shift->SetNoSurcharge(input.noSurcharge);
}

} // namespace

std::int32_t UsedRangeCount(const qmt_controls::ShiftRanges& ranges)
{
    // Range 0 counts even without a start, so the result is 1 to 3. Counting stops at the first
    // gap: with starts in ranges 0 and 2 only, the result is 1.
    std::int32_t count = 1;
    while (count < 3 && !ranges[std::size_t(count)].start.empty)
        ++count;
    return count;
}

CCustomShiftDlgModel::CCustomShiftDlgModel(DataEntryHost host, EmployeeVector employees, std::int32_t planType,
                                           qmt_data::ICustomShift* shift)
    : m_host(std::move(host)), m_employees(std::move(employees)), m_planType(planType), m_shift(shift)
{
    if (m_shift != nullptr) {
        input.name = Text(m_shift->GetName());
        input.shortName = Text(m_shift->GetShortName());
        input.textColor = m_shift->GetColorText();
        input.barColor = m_shift->GetColorBar();
        input.backgroundColor = m_shift->GetColorBk();
        input.bold = m_shift->GetBoldText();
        const std::int32_t parts = ClampPartCount(m_shift->GetPartCount());
        // Only the parts in use are filled, with the empty flag false; the remaining ranges keep
        // their initial value.
        for (std::int32_t part = 0; part < parts; ++part)
            input.ranges[std::size_t(part)] = {{MinuteOfDay(m_shift->GetStartAt(std::uint32_t(part))), false},
                                               {MinuteOfDay(m_shift->GetEndAt(std::uint32_t(part))), false}};
        input.hours = m_shift->GetActualHours();
        input.workplace = m_shift->GetWorkplace();
        input.noSurcharge = m_shift->GetNoSurcharge();
        // An edited shift covers a single day, so both ends of the range are its date.
        first = last = m_shift->GetDate();
    } else {
        ReadRemembered();
    }

    qmt_data::IWorkplaces* workplaces = m_host.data == nullptr ? nullptr : m_host.data->GetWorkplaces();
    // Returning here leaves m_workplaces empty, which hides the row in the dialog and makes
    // Confirm clear the workplace.
    if (workplaces == nullptr || workplaces->GetCount() == 0)
        return;
    // Index 0 is reserved for "no workplace"; WorkplaceSelection and the dialog's OnOK rely on it.
    m_workplaces.emplace_back(nullptr, qmt_platform::ResString(kNoWorkplaceText));
    qmt_plan::DisplayList<qmt_data::IWorkplace> list;
    // The flag passed to GetWorkplaceList is false only if the edited shift's own workplace is
    // hidden; new shifts pass true.
    const bool editedHidden = m_shift != nullptr && m_shift->GetWorkplace() != nullptr &&
                              m_shift->GetWorkplace()->GetHidden();
    qmt_plan::GetWorkplaceList(workplaces, list, ReadStringSetting(m_host, "DialogListItemDisplayNameFormat", u"%1"),
                               !editedHidden);
    // The filter needs both the switch and an existing filter setting. Without the second test, a
    // missing setting would be applied as an empty filter text.
    if (ReadBoolSetting(m_host, "CustomShiftDlgFilterUserSelectedTypes", false) &&
        SettingExists(m_host, "CustomWorkplaceFilter"))
        qmt_plan::FilterListByIDs(list, ReadStringSetting(m_host, "CustomWorkplaceFilter", u""));
    m_workplaces.insert(m_workplaces.end(), list.begin(), list.end());
}

void CCustomShiftDlgModel::ReadRemembered()
{
    // RememberedSetting dereferences the settings, so this case has to leave first. It sets 480 to
    // 960 minutes, the same 8:00 to 16:00 that the defaults below give.
    if (m_host.settings == nullptr) {
        input.ranges[0] = {{480, false}, {960, false}};
        return;
    }
    input.name = Text(RememberedSetting(m_host, "Name")->GetString(u""));
    input.shortName = Text(RememberedSetting(m_host, "ShortName")->GetString(u""));
    // The colours already in input serve as defaults, so a setting without a value leaves them
    // unchanged.
    input.textColor = RememberedSetting(m_host, "TextColor")->GetColor(input.textColor);
    input.barColor = RememberedSetting(m_host, "BarColor")->GetColor(input.barColor);
    input.backgroundColor = RememberedSetting(m_host, "BkColor")->GetColor(input.backgroundColor);
    input.bold = RememberedSetting(m_host, "BoldText")->GetBool(false);
    // The dialog holds three ranges: a larger remembered count gives three.
    const std::int32_t parts = ClampPartCount(RememberedSetting(m_host, "PartCount")->GetInt(1));
    for (std::int32_t part = 0; part < parts; ++part) {
        const std::string number = std::to_string(part);
        // Only part 0 has default times. If the remembered count is 2 but no times are stored for
        // part 1, that range is read as empty and UsedRangeCount later gives 1.
        input.ranges[std::size_t(part)].start = ParsedTime(
            Text(RememberedSetting(m_host, "StartTime" + number)->GetString(part == 0 ? u"8:00" : u"")));
        input.ranges[std::size_t(part)].end =
            ParsedTime(Text(RememberedSetting(m_host, "EndTime" + number)->GetString(part == 0 ? u"16:00" : u"")));
    }
    input.hours = RememberedSetting(m_host, "ActualHours")->GetDouble(8);
    const std::int32_t workplaceId = RememberedSetting(m_host, "WorkplaceID")->GetInt(0);
    // An ID below 1, including the default 0, means no workplace and is not looked up.
    if (workplaceId >= 1 && m_host.data != nullptr && m_host.data->GetWorkplaces() != nullptr)
        input.workplace = m_host.data->GetWorkplaces()->GetByID(workplaceId);
    input.noSurcharge = RememberedSetting(m_host, "NoSurcharge")->GetBool(false);
}

std::u16string CCustomShiftDlgModel::Caption() const
{
    QString caption;
    if (m_shift != nullptr)
        caption = qmt_platform::FormatResString(
            kEditCaption, {qmt_platform::ToQString(DialogEmployeeName(m_host, m_shift->GetEmployee()))});
    else if (m_employees.size() == 1)
        caption = qmt_platform::FormatResString(
            kOneEmployeeCaption, {qmt_platform::ToQString(DialogEmployeeName(m_host, m_employees.front()))});
    else
        caption = qmt_platform::FormatResString(kEmployeesCaption, {QString::number(qulonglong(m_employees.size()))});
    return qmt_platform::FromQString(caption);
}

std::u16string CCustomShiftDlgModel::DateText() const
{
    return m_shift == nullptr ? std::u16string() : qmt_toolkit::FormatDateOrDefault(m_shift->GetDate(), u"", u"");
}

int CCustomShiftDlgModel::WorkplaceSelection() const
{
    // The search skips the null entry at index 0. A null workplace, or one that is not in the
    // list, ends up at 0.
    for (std::size_t i = 1; i < m_workplaces.size(); ++i)
        if (m_workplaces[i].first == input.workplace)
            return int(i);
    return 0;
}

DataDialogConfirmation CCustomShiftDlgModel::Confirm()
{
    DataDialogConfirmation confirmation;
    // Each name stands in for the other, and the order matters: with an empty name and the short
    // name "Late", both become "Late". Afterwards the name is empty only if both were, so one test
    // is enough. The results go back into input, where the dialog reads them for its refresh.
    input.name = Limited(input.name.empty() ? input.shortName : input.name);
    input.shortName = Limited(input.shortName.empty() ? input.name : input.shortName);
    if (input.name.empty()) {
        confirmation.errorId = kNoNameMessage;
        confirmation.errorFocusId = kNameId;
        return confirmation;
    }
    if (m_workplaces.empty())
        input.workplace = nullptr;

    qmt_rest::CScheduleDataChanges changes;
    qmt_data::ICustomShift* built = nullptr;
    int description = kNewDescription;
    if (m_shift != nullptr) {
        // The edited shift itself stays untouched: its values are copied into a detached item
        // first, so that whatever the dialog does not edit is kept, and ApplyInput then overwrites
        // the rest.
        built = m_shift->GetCollection()->CreateItem();
        if (built != nullptr) {
            built->CopyFrom(m_shift);
            ApplyInput(built, input);
            qmt_rest::CScheduleDataChanges::AddItem(changes.updated, built);
        }
        description = kEditDescription;
    } else {
        // A reversed range is turned round in the members themselves; otherwise the date loop
        // below would not run at all. The dialog's refresh then shows the swapped dates.
        if (last < first)
            std::swap(first, last);
        // The bounds check comes first, so the user is not asked about a large change that is
        // refused anyway. Either refusal returns before anything is built.
        if (!CheckEntryWithinBounds(first, last, m_employees.size()) ||
            !ConfirmLargeChange(m_host, m_employees.size(), first, last))
            return confirmation;
        ScheduleItemList existing;
        // Existing items are looked up for the same employees, dates and plan type that the new
        // shifts will get.
        existing.Collect(m_employees, first, last, m_planType, kAllKinds);
        const ExistingItemDecision decision = DecideExistingItems(m_host, existing.Items());
        if (decision == ExistingItemDecision::Cancel)
            return confirmation;
        // Two employees over three days give up to six shifts; days on which an employee is not
        // employed are left out.
        for (std::uint32_t date = first; date <= last; ++date)
            for (qmt_data::IEmployee* employee : m_employees) {
                if (!employee->IsEmployedOn(date) || employee->GetCustomShifts() == nullptr)
                    continue;
                qmt_data::ICustomShift* shift = employee->GetCustomShifts()->CreateItem();
                if (shift == nullptr)
                    continue;
                shift->SetDate(date);
                shift->SetPlanType(m_planType);
                ApplyInput(shift, input);
                qmt_rest::CScheduleDataChanges::AddItem(changes.created, shift);
                // Every created shift carries the same input, so the last one serves as well as
                // any other for remembering the values.
                built = shift;
            }
        // Deletions join the creations in one change set, so both are sent together. With the keep
        // decision nothing is added here.
        if (decision == ExistingItemDecision::Replace)
            for (qmt_data::IScheduleItem* item : existing.Items())
                qmt_plan::AddScheduleItemDeletion(changes, item);
    }
    confirmation.sendResult = SendChangesIfAny(m_host, changes, description);
    // After a failed send the values are not remembered and the end flag is not set; the caller
    // gets the send result alone.
    if (!DataDialogSendWentThrough(confirmation.sendResult))
        return confirmation;
    // The built shift is detached and belongs to the document.
    if (built != nullptr && ReadBoolSetting(m_host, "CustomShiftDlgRememberLast", true))
        qmt_plan::RememberCustomShiftInput(built);
    confirmation.end = true;
    confirmation.endCode = qmt_platform::IDOK;
    return confirmation;
}
