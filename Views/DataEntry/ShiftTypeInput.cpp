/*
 * Enters a shift type for a group of employees over a range of dates, and holds the day checks and
 * the send step that other inputs share. EnterShiftType runs the checks in order, asks about items
 * already there, and fills a change document only when nothing was refused or cancelled.
 * GetDayIndex maps a date to the day kind on which validity, restrictions and day names depend.
 * SendChangesIfAny posts a document that is not empty and tells the host the result.
 */
#include "ShiftTypeInput.h"

#include "ExistingItemHandling.h"
#include "ScheduleItemList.h"
#include "SendChanges.h"

#include <EmployeeLists.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <ScheduleItemHelpers.h>
#include <SharedHelpers.h>
#include <map>
#include <qmt_data.h>

namespace {

constexpr int kShiftTypeDescription = 27080;
constexpr int kShiftDeletionDescription = 27081;
constexpr int kFirstWeekdayName = 1020;
constexpr int kHolidayName = 1027;
// Follows the weekday indexes 0 to 6, so there are eight day kinds in all.
constexpr std::int32_t kHolidayIndex = 7;

std::u16string DayName(std::int32_t dayIndex)
{
    return qmt_platform::ResString(dayIndex == kHolidayIndex ? kHolidayName : kFirstWeekdayName + dayIndex);
}

std::u16string DateText(std::uint32_t date)
{
    return qmt_toolkit::FormatDateOrDefault(date, u"", u"");
}

// The code tells three values apart: 0 for no restriction, 1 for one the user may override, and 2
// for one that keeps CreateFixedShifts from entering the day. An employee without a restriction
// list counts as 0.
std::int32_t RestrictionOf(qmt_data::IEmployee* employee, qmt_data::IShiftType* shiftType,
                           std::int32_t dayIndex)
{
    qmt_data::IShiftTypeRestrictions* restrictions = employee->GetShiftTypeRestrictions();
    return restrictions == nullptr ? 0 : restrictions->Find(shiftType, dayIndex);
}

std::u16string ShiftTypeName(qmt_data::IShiftType* shiftType)
{
    const char16_t* name = shiftType->GetName();
    return name == nullptr ? std::u16string() : std::u16string(name);
}

} // namespace

std::int32_t GetDayIndex(const DataEntryHost& host, std::uint32_t date)
{
    // A holiday replaces the weekday, so a shift type's weekday settings do not apply on that
    // date.
    if (host.data != nullptr && host.data->IsHoliday(date))
        return kHolidayIndex;
    // The sum comes to date % 7: for date 10, 11 % 7 is 4, plus 6 is 10, and 10 % 7 is 3.
    return static_cast<std::int32_t>(((date + 1) % 7 + 6) % 7);
}

// Compares the employed dates of the range with the day kinds the entry is valid on. If no such
// date is valid, the entry is refused with an error; if only some are invalid, the user is asked.
// For a type valid on weekdays, Friday to Sunday leads to a question with two rows, and Saturday
// to Sunday to an error, when none of the days is a holiday.
bool CheckValidDayKinds(const DataEntryHost& host, const EmployeeVector& employees, std::uint32_t first,
                        std::uint32_t last, const std::u16string& name,
                        const std::function<bool(std::int32_t)>& validOn, const DayKindCheckTexts& texts)
{
    bool validEverywhere = true;
    // An entry valid on all eight day kinds cannot fail, so the walk over the dates is skipped.
    for (std::int32_t day = 0; day <= kHolidayIndex; ++day)
        validEverywhere = validEverywhere && validOn(day);
    if (validEverywhere)
        return true;

    bool anyValid = false;
    std::vector<std::uint32_t> invalidDates;
    // The second condition ends the loop when last is the largest 32-bit value: the increment then
    // wraps to 0, which is still not above last but lies below a first greater than 0.
    for (std::uint32_t date = first; date <= last && date >= first; ++date) {
        bool employed = false;
        // One employed person is enough for a date to count; dates on which nobody is employed are
        // neither valid nor invalid.
        for (qmt_data::IEmployee* employee : employees)
            employed = employed || employee->IsEmployedOn(date);
        if (!employed)
            continue;
        if (validOn(GetDayIndex(host, date)))
            anyValid = true;
        else
            invalidDates.push_back(date);
    }
    if (invalidDates.empty())
        return true;

    DataInputMessage message;
    message.columns = {{texts.firstColumn, 0},
                       {texts.firstColumn + 1, 2},
                       {texts.firstColumn + 2, 0},
                       {texts.firstColumn + 3, 0}};
    for (std::uint32_t date : invalidDates)
        message.rows.push_back(
            {name, DateText(date), DayName(GetDayIndex(host, date)), qmt_platform::ResString(texts.problem)});
    if (!anyValid) {
        message.error = true;
        message.textId = texts.error;
        RunDataInputMessage(host, message);
        return false;
    }
    // The setting switches off only the question. The error for a range without a valid date is
    // shown regardless.
    if (!ReadBoolSetting(host, texts.askKey, true))
        return true;
    message.textId = texts.question;
    message.questionId = texts.questionLine;
    // Only the answer 1 lets the entry go on.
    return RunDataInputMessage(host, message) == 1;
}

bool CheckValidShiftTypeWeekday(const DataEntryHost& host, const EmployeeVector& employees,
                                std::uint32_t first, std::uint32_t last, qmt_data::IShiftType* shiftType)
{
    return CheckValidDayKinds(host, employees, first, last, ShiftTypeName(shiftType),
                              [shiftType](std::int32_t day) { return shiftType->IsValidOnDay(day); },
                              {28700, 28710, 28720, 28730, 28731, "ViewDataInputCheckValidShiftTypeWeekday"});
}

// Looks at each employee and date on which the shift could be entered and sorts them by
// restriction. Without a value of 1 or 2 the check passes silently; otherwise the restricted days
// are listed in an error or a question.
bool CheckShiftTypeRestrictions(const DataEntryHost& host, const EmployeeVector& employees,
                                std::uint32_t first, std::uint32_t last, qmt_data::IShiftType* shiftType)
{
    if (ReadBoolSetting(host, "ViewDataInputIgnoreShiftTypeRestrictions", false))
        return true;
    struct Record
    {
        std::int32_t value;
        std::uint32_t date;
        qmt_data::IEmployee* employee;
    };
    std::vector<Record> records;
    std::size_t counts[3] = {0, 0, 0};
    for (qmt_data::IEmployee* employee : employees) {
        for (std::uint32_t date = first; date <= last && date >= first; ++date) {
            const std::int32_t day = GetDayIndex(host, date);
            // Days that CreateFixedShifts would skip anyway are left out, so they affect neither
            // the counts nor the list.
            if (!employee->IsEmployedOn(date) || !shiftType->IsValidOnDay(day))
                continue;
            const std::int32_t value = RestrictionOf(employee, shiftType, day);
            records.push_back({value, date, employee});
            // The range test protects the three-element array.
            if (value >= 0 && value <= 2)
                ++counts[value];
        }
    }
    if (counts[1] == 0 && counts[2] == 0)
        return true;

    DataInputMessage message;
    // The wording depends on what can still be entered. Values 0 and 1 give the question 28830; a
    // 2 beside any 0 or 1 gives 28831, as part of the entry remains possible; only 2s give an
    // error, as nothing would be left to enter.
    if (counts[2] == 0) {
        message.questionId = 28830;
    } else if (counts[0] + counts[1] > 0) {
        message.questionId = 28831;
    } else {
        message.error = true;
    }
    message.columns = {{28800, 0}, {28801, 0}, {28802, 2}, {28803, 0}, {message.error ? 28810 : 28811, 0}};
    const std::u16string format = ReadStringSetting(
        host, "DialogEmployeeFormat", u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}");
    // An employee can appear on many dates, so each name is formatted once and reused.
    std::map<qmt_data::IEmployee*, std::u16string> names;
    for (const Record& record : records) {
        if (record.value == 0)
            continue;
        auto name = names.find(record.employee);
        if (name == names.end())
            name = names
                       .emplace(record.employee,
                                qmt_toolkit::FormatEmployeeName(record.employee, format, u"%{lastname}"))
                       .first;
        message.rows.push_back({name->second, ShiftTypeName(shiftType), DateText(record.date),
                                DayName(GetDayIndex(host, record.date)),
                                qmt_platform::ResString(record.value == 1 ? 28850 : 28851)});
    }
    if (message.error) {
        message.textId = 28840;
        RunDataInputMessage(host, message);
        return false;
    }
    message.textId = 28820;
    return RunDataInputMessage(host, message) == 1;
}

std::size_t CreateFixedShifts(const DataEntryHost& host, std::vector<qmt_data::IItem*>& out,
                              const EmployeeVector& employees, std::uint32_t first, std::uint32_t last,
                              std::int32_t planType, qmt_data::IShiftType* shiftType)
{
    for (qmt_data::IEmployee* employee : employees) {
        qmt_data::IFixedShifts* shifts = employee->GetFixedShifts();
        if (shifts == nullptr)
            continue;
        for (std::uint32_t date = first; date <= last && date >= first; ++date) {
            const std::int32_t day = GetDayIndex(host, date);
            // These conditions must match the checks before them: days the user was told about are
            // left out here, while a restriction of 1 is entered because the user has agreed to it
            // or the check is switched off.
            if (!employee->IsEmployedOn(date) || !shiftType->IsValidOnDay(day) ||
                RestrictionOf(employee, shiftType, day) == 2)
                continue;
            qmt_data::IFixedShift* shift = shifts->CreateItem();
            if (shift == nullptr)
                continue;
            shift->SetDate(date);
            shift->SetShiftType(shiftType);
            shift->SetPlanType(planType);
            out.push_back(shift);
        }
    }
    // Counts everything in the list, including items it held before the call.
    return out.size();
}

// The document is touched only after the last check has passed, so on false it is unchanged.
bool EnterShiftType(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes,
                    const EmployeeVector& employees, std::uint32_t first, std::uint32_t last,
                    std::int32_t planType, qmt_data::IShiftType* shiftType)
{
    if (shiftType == nullptr || last < first)
        return false;
    if (!CheckEntryAllowed(host, employees, shiftType->GetCategory()) ||
        !CheckEntryWithinBounds(first, last, employees.size()))
        return false;

    ScheduleItemList existing;
    // Collected before the new shifts are made, so that the decision and the deletions concern the
    // earlier items only.
    existing.Collect(employees, first, last, planType, 31);
    const ExistingItemDecision decision = DecideExistingItems(host, existing.Items());
    if (decision == ExistingItemDecision::Cancel)
        return false;
    if (!CheckValidShiftTypeWeekday(host, employees, first, last, shiftType) ||
        !CheckShiftTypeRestrictions(host, employees, first, last, shiftType))
        return false;

    std::vector<qmt_data::IItem*> created;
    CreateFixedShifts(host, created, employees, first, last, planType, shiftType);
    for (qmt_data::IItem* item : created)
        qmt_rest::CScheduleDataChanges::AddItem(changes.created, item);
    // Any other decision that gets this far keeps the existing items beside the new ones.
    if (decision == ExistingItemDecision::Replace) {
        for (qmt_data::IScheduleItem* item : existing.Items())
            qmt_plan::AddScheduleItemDeletion(changes, item);
    }
    return true;
}

// Returns -1 for an empty document, which sets "nothing to send" apart from the request results,
// where 0 is success.
int SendChangesIfAny(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes, int descriptionId)
{
    if (!HasScheduleDataChanges(changes))
        return -1;
    const int result = SendScheduleDataChanges(host.rest, changes, descriptionId);
    // The callback is optional. It hears of failures as well as successes, but not of an empty
    // document.
    if (host.onRequestResult)
        host.onRequestResult(result);
    return result;
}

int EnterShiftTypeAndSend(const DataEntryHost& host, const EmployeeVector& employees, std::uint32_t first,
                          std::uint32_t last, std::int32_t planType, qmt_data::IShiftType* shiftType)
{
    qmt_rest::CScheduleDataChanges changes;
    // A refused or cancelled entry gives the same -1 as an empty one, so the caller cannot tell
    // them apart.
    if (!EnterShiftType(host, changes, employees, first, last, planType, shiftType))
        return -1;
    // An entry on days on which nobody is employed leaves the document empty:
    // nothing is posted, so no empty undo entry appears either.
    return SendChangesIfAny(host, changes, kShiftTypeDescription);
}

// The caller fills the document beforehand; this adds only the description and passes the result
// on.
int SendShiftDeletion(const DataEntryHost& host, qmt_rest::CScheduleDataChanges& changes)
{
    return SendChangesIfAny(host, changes, kShiftDeletionDescription);
}
