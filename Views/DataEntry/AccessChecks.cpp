/*
 * Decides whether the current user may change given employees, groups, categories or schedule
 * items, and whether a date range is small enough to be filled day by day. The checks are free
 * functions without state of their own; each reads the user's rights anew from the host's data.
 * Menus ask them silently while they decide what to offer, and commands ask again with messages
 * before anything is sent. The combined checks run their parts in order and stop at the first
 * refusal, so one call shows at most one error message.
 */
#include "AccessChecks.h"

#include <DateRange.h>
#include <MessageBox.h>
#include <QtText.h>
#include <Questions.h>
#include <ScheduleItemHelpers.h>
#include <SharedHelpers.h>
#include <algorithm>
#include <qmt_data.h>

namespace {

constexpr int kNotWritableMessage = 500;
constexpr int kNoEmployeeMessage = 501;
constexpr int kCategoryMessage = 502;
constexpr int kCustomShiftMessage = 503;
constexpr int kTooManyDaysMessage = 27063;
constexpr int kTooManyCellsMessage = 27064;

void ShowError(int stringId)
{
    qmt_platform::MessageBoxById(stringId, qmt_platform::MessageIcon::Error);
}

bool IsReadOnlyUser(const DataEntryHost& host)
{
    return host.data == nullptr || host.data->IsCurrentUserReadOnly();
}

} // namespace

bool RequireEmployees(const EmployeeVector& employees)
{
    if (!employees.empty())
        return true;
    ShowError(kNoEmployeeMessage);
    return false;
}

bool CheckEmployeesWritable(const DataEntryHost& host, const EmployeeVector& employees, bool showMessages)
{
    if (IsReadOnlyUser(host))
        return false;
    // The first employee who is not writable ends the loop, so a mixed selection is refused as a
    // whole and with one message. An empty list passes, which is why CheckEntryAllowed runs
    // RequireEmployees first.
    for (qmt_data::IEmployee* employee : employees) {
        if (host.data->GetEmployeeAccessLevel(employee) != qmt_data::AccessReadWrite) {
            if (showMessages)
                ShowError(kNotWritableMessage);
            return false;
        }
    }
    return true;
}

bool CheckGroupWritable(const DataEntryHost& host, qmt_data::IGroup* group, bool showMessages)
{
    if (IsReadOnlyUser(host))
        return false;
    if (host.data->GetGroupAccessLevel(group) == qmt_data::AccessReadWrite)
        return true;
    if (showMessages)
        ShowError(kNotWritableMessage);
    return false;
}

bool CheckCategories(const DataEntryHost& host, const std::vector<std::int32_t>& categories,
                     bool showMessages)
{
    if (categories.empty() || host.data == nullptr || !host.data->IsCurrentUserRestricted())
        return true;
    qmt_data::IUserPermit* user = host.data->GetCurrentUser();
    for (std::int32_t category : categories) {
        if (category == 0)
            continue;
        // A restricted user without a permit object holds no category, so the first non-zero
        // category refuses. Category 0 stands for an item without a category and was skipped
        // above.
        if (user == nullptr || !user->HasCategory(category)) {
            if (showMessages)
                ShowError(kCategoryMessage);
            return false;
        }
    }
    return true;
}

bool CheckEntryAllowed(const DataEntryHost& host, const EmployeeVector& employees, std::int32_t category)
{
    // The order decides which message appears: no employee, then not writable, then the category.
    // Zero and negative categories skip the last check altogether.
    return RequireEmployees(employees) && CheckEmployeesWritable(host, employees, true) &&
           (category <= 0 || CheckCategories(host, {category}, true));
}

bool HoldsCategory(const DataEntryHost& host, std::int32_t category)
{
    if (category <= 0 || host.data == nullptr || !host.data->IsCurrentUserRestricted())
        return true;
    qmt_data::IUserPermit* user = host.data->GetCurrentUser();
    return user != nullptr && user->HasCategory(category);
}

bool CanScheduleCustomShifts(const DataEntryHost& host, bool showMessages)
{
    qmt_data::IUserPermit* user = host.data == nullptr ? nullptr : host.data->GetCurrentUser();
    bool allowed = false;
    // A restricted user needs the explicit custom-shift right; an unrestricted one needs only to
    // be writable somewhere. Without a user the answer stays false.
    if (user != nullptr)
        allowed = user->IsRestricted() ? user->GetScheduleCustomShifts() : !user->IsReadOnlyEverywhere();
    if (allowed)
        return true;
    if (showMessages)
        ShowError(kCustomShiftMessage);
    return false;
}

std::int32_t GetScheduleItemCategory(qmt_data::IScheduleItem* item)
{
    if (item == nullptr)
        return 0;
    if (item->IsAbsence()) {
        qmt_data::IAbsence* absence = item->GetAbsence();
        qmt_data::ILeaveType* leaveType = absence == nullptr ? nullptr : absence->GetLeaveType();
        return leaveType == nullptr ? 0 : leaveType->GetCategory();
    }
    qmt_data::IShiftType* shiftType = item->GetShiftType();
    return shiftType == nullptr ? 0 : shiftType->GetCategory();
}

bool CheckItemsDeletable(const DataEntryHost& host, const ScheduleItemVector& items, bool forDeletion,
                         bool forReplacement, bool showMessages)
{
    // Nothing to check counts as allowed, so callers that would send a deletion test for an empty
    // list themselves.
    if (items.empty())
        return true;
    EmployeeVector employees;
    qmt_plan::GetScheduleItemEmployees(employees, items);
    std::vector<std::int32_t> categories;
    qmt_plan::GetScheduleItemCategories(categories, items);
    const bool anyCustomShift = std::any_of(
        items.begin(), items.end(), [](qmt_data::IScheduleItem* item) { return item->IsCustomShift(); });
    const auto absences = std::size_t(std::count_if(
        items.begin(), items.end(), [](qmt_data::IScheduleItem* item) { return item->IsAbsence(); }));
    if (!CheckEmployeesWritable(host, employees, showMessages) ||
        !CheckCategories(host, categories, showMessages))
        return false;
    if (anyCustomShift && !CanScheduleCustomShifts(host, showMessages))
        return false;
    // The question comes after the rights, so nobody confirms a deletion that is then refused. It
    // does not depend on showMessages; a silent caller must pass forDeletion false or
    // forReplacement true to avoid a question box.
    if (!forDeletion || forReplacement || !ReadBoolSetting(host, "ViewDataInputConfirmDeleteItem", false))
        return true;
    // The base number tells absences only (27050), no absences (27090) and a mixture (27150)
    // apart, and the next number is the plural. Three shifts give 27091; one absence with one
    // shift gives 27151.
    int question = absences == items.size() ? 27050 : absences == 0 ? 27090 : 27150;
    if (items.size() > 1)
        ++question;
    // Enter answers No: nothing is deleted without a deliberate Yes.
    return qmt_platform::AskQuestion(question);
}

bool CheckEntryWithinBounds(std::uint32_t first, std::uint32_t last, std::size_t rows)
{
    namespace days = qmt_date_time::days;
    const days::EntryRange range = days::CheckEntryRange(first, last, rows);
    if (range == days::EntryRange::Within)
        return true;
    const auto number = [](std::uint64_t value) { return QString::number(qulonglong(value)); };
    const std::uint64_t count = days::DaysSpanned(first, last);
    if (range == days::EntryRange::TooManyDays) {
        const auto date = [](std::uint32_t day) {
            return qmt_platform::ToQString(qmt_toolkit::FormatDateOrDefault(day, u"", u""));
        };
        // The dates may come in either order, so min and max put the earlier one first in the
        // text.
        qmt_platform::MessageBoxById(kTooManyDaysMessage, qmt_platform::MessageIcon::Error,
                                     qmt_platform::MessageButtons::Ok, nullptr,
                                     {date(std::min(first, last)), date(std::max(first, last)), number(count),
                                      number(days::MaximumEntryDays)});
    } else {
        qmt_platform::MessageBoxById(
            kTooManyCellsMessage, qmt_platform::MessageIcon::Error, qmt_platform::MessageButtons::Ok, nullptr,
            {number(rows), number(count), number(count * rows), number(days::MaximumEntryCells)});
    }
    return false;
}
