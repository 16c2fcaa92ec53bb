/*
 * Decides what the current user may see of an employee, and builds the texts, column widths and
 * calendar events that reports put out. The four rights checks go through CurrentUser first, so
 * each gives false without data, employee or user, and then weigh the employee's access level, in
 * three of them together with a setting of the user. Nothing is kept between calls: each function
 * works from its arguments, and MakeYearlyEvent extends the event that MakeDayEvent makes.
 */
#include "MasterDataHelpers.h"

#include <InsertTemplate.h>
#include <NumberText.h>
#include <ReportExportBase.h>
#include <StringToolkit.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_users.h>

namespace qmt_reports {

namespace {

// The current user, or null when there is none to ask.
qmt_data::IUserPermit* CurrentUser(qmt_data::IData* data, qmt_data::IEmployee* employee)
{
    // The employee plays no part in finding the user; it is tested here so that callers may
    // dereference it once they hold a non-null user.
    if (data == nullptr || employee == nullptr)
        return nullptr;
    return data->GetCurrentUser();
}

bool MayWrite(qmt_data::IEmployee* employee)
{
    return employee->GetAccessLevel() == qmt_data::AccessReadWrite;
}

} // namespace

bool IsMasterDataVisible(qmt_data::IData* data, qmt_data::IEmployee* employee)
{
    qmt_data::IUserPermit* user = CurrentUser(data, employee);
    if (user == nullptr)
        return false;
    // With restriction 1 an employee the user can only read is hidden, while one with write access
    // is shown.
    switch (user->GetEmployeeMasterDataVisibilityRestriction()) {
    case 2:
        return false;
    case 1:
        return MayWrite(employee);
    default:
        return true;
    }
}

bool IsPlanReportEmployee(qmt_data::IData* data, qmt_data::IEmployee* employee)
{
    // The user is tested first, since that test also covers a null employee. The comparison lets
    // both read-only and read-write access through.
    return CurrentUser(data, employee) != nullptr && employee->GetAccessLevel() >= qmt_data::AccessReadOnly;
}

bool IsReadOnlyDisplayAllowed(qmt_data::IData* data, qmt_data::IEmployee* employee)
{
    qmt_data::IUserPermit* user = CurrentUser(data, employee);
    if (user == nullptr)
        return false;
    return MayWrite(employee) || user->GetReadOnlyAbsencesDisplay() == 0;
}

bool AreNotesVisible(qmt_data::IData* data, qmt_data::IEmployee* employee)
{
    qmt_data::IUserPermit* user = CurrentUser(data, employee);
    if (user == nullptr)
        return false;
    // Read-only notes need the permit's consent; no access shows none.
    const std::int32_t level = employee->GetAccessLevel();
    return level == qmt_data::AccessReadWrite || (level == qmt_data::AccessReadOnly && user->GetShowReadOnlyNotes());
}

std::vector<int> ApplyWidthOverrides(std::vector<int> widths, std::u16string_view text)
{
    if (text.empty())
        return widths;
    std::vector<std::u16string> pieces;
    stk::SplitString(pieces, text, u',');
    // A skipped piece still uses up its position: "5,x,0,9" over {2, 6, 2} gives {5, 6, 2}, as x
    // and 0 leave their widths alone and 9 has no column.
    for (std::size_t i = 0; i < pieces.size() && i < widths.size(); ++i) {
        if (!stk::IsInteger(pieces[i]))
            continue;
        const std::int32_t value = stk::ParseLeadingInteger(pieces[i]);
        if (value > 0)
            widths[i] = value;
    }
    return widths;
}

std::u16string FormatOpenEndDate(DayNumber day, std::u16string_view openEndText, const char16_t* dateFormat)
{
    if (!HasDate(day))
        return std::u16string(openEndText);
    return FormatDate(day, dateFormat);
}

std::u16string FormatOptionalDate(DayNumber day, const char16_t* dateFormat)
{
    if (!HasDate(day))
        return {};
    return FormatDate(day, dateFormat);
}

std::u16string FormatEmployeeLabel(std::u16string_view name, std::u16string_view number,
                                   std::u16string_view labelTemplate)
{
    if (number.empty())
        return std::u16string(name);
    return qmt_toolkit::ExpandMessageTemplateOr(labelTemplate, u"%1 (%2)",
                                                {std::u16string(name), std::u16string(number)});
}

std::unique_ptr<CICalEvent> MakeClippedAllDayEvent(const CReportExportBase& exporter, DayNumber first,
                                                   DayNumber last, std::u16string summary)
{
    // first and last are this function's own copies, so the caller's dates stay as they were after
    // the clip.
    if (!exporter.ClipToCalendarWindow(first, last))
        return nullptr;
    auto event = std::make_unique<CICalEvent>();
    event->SetAllDayDates(first, last);
    event->m_summary = std::move(summary);
    return event;
}

std::unique_ptr<CICalEvent> MakeDayEvent(DayNumber day, std::u16string summary)
{
    auto event = std::make_unique<CICalEvent>();
    event->SetStart(day, 0, 0);
    // The start is set at 0:00, and this flag marks that the time is not part of the event.
    event->m_dateOnly = true;
    event->m_summary = std::move(summary);
    return event;
}

std::unique_ptr<CICalEvent> MakeTimedEvent(DayNumber startDay, int startMinutes, DayNumber endDay,
                                           int endMinutes, std::u16string summary)
{
    auto event = std::make_unique<CICalEvent>();
    // Minutes of the day are split into hour and minute: 750 becomes 12:30.
    event->SetStart(startDay, startMinutes / 60, startMinutes % 60);
    event->SetEnd(endDay, endMinutes / 60, endMinutes % 60);
    event->m_summary = std::move(summary);
    return event;
}

std::unique_ptr<CICalEvent> MakeYearlyEvent(DayNumber day, std::u16string summary)
{
    std::unique_ptr<CICalEvent> event = MakeDayEvent(day, std::move(summary));
    event->m_frequency = ICalFrequencyYearly;
    // A yearly rule skips the years without the day: 29 February recurs on
    // the last day of February instead.
    std::uint32_t month = 0, dayOfMonth = 0, year = 0;
    DayNumberToDate(day, month, dayOfMonth, year);
    if (month == 2 && dayOfMonth == 29) {
        // Both parts are needed: -1 counts from the end of a month, giving 28 or 29 February, and
        // the month part keeps the rule from matching other months.
        event->m_byMonth = 2;
        event->m_byMonthDay = -1;
    }
    return event;
}

} // namespace qmt_reports
