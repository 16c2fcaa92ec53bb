/*
 * Computes the hours an employee owes in a date range under a working time model. GetTargetHours
 * checks the range and passes it to the calculation for the basic type. Most of these build on
 * CountWorkdays, which counts the model's workdays and takes off holidays; weekly and monthly
 * models use it for the partial weeks or months at the edges. Counts are doubles because a half
 * holiday is worth 0.5. The basic type also decides which stored hours apply and whether workdays
 * come from flags or from hours.
 */
#include "WorkingTimeModel.h"

#include "DataTypeKeys.h"
#include "DateRange.h"
#include "EntityCollections.h"
#include "Holiday.h"
#include "qmt_data_employees.h"

#include <cmath>
#include <vector>

namespace qmt_data {
namespace {

// Sums of hours and days below this size count as zero.
constexpr double Epsilon = 0.000001;

constexpr std::u16string_view kDayHourKeys[WeekdayCount] = {
    u"monday_hours", u"tuesday_hours",  u"wednesday_hours", u"thursday_hours",
    u"friday_hours", u"saturday_hours", u"sunday_hours"};

std::int32_t WeekdayOf(std::uint32_t date)
{
    return std::int32_t(GetWeekday(date));
}

// The days of each weekday in [from, to] (an ordered, non-empty range): whole
// weeks, then one more for each of the remaining days from from's weekday.
std::array<double, WeekdayCount> WeekdayCounts(std::uint32_t from, std::uint32_t to)
{
    // Both ends count. Ten days from a Monday give one full week plus three days, so Monday to
    // Wednesday get 2 and the others 1.
    const std::uint32_t n = to - from + 1;
    std::array<double, WeekdayCount> counts;
    counts.fill(double(n / 7));
    const std::uint32_t first = GetWeekday(from);
    for (std::uint32_t k = 0; k < n % 7; ++k)
        counts[(first + k) % 7] += 1.0;
    return counts;
}

struct YearMonth
{
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t year = 0;
};

YearMonth Split(std::uint32_t date)
{
    YearMonth parts;
    DayNumberToDate(date, parts.month, parts.day, parts.year);
    return parts;
}

} // namespace

const char16_t* CWorkingTimeModel::ToJSONString(std::int32_t mode)
{
    return mode == 1 ? ShortFormJSON(m_position) : ToJSONString();
}

// Says whether a weekday, or the holiday index, is a workday. Type 0 has none.
bool CWorkingTimeModel::IsWorkday(std::int32_t day)
{
    if (m_basicType == 0)
        return false;
    // Here the hours decide and the stored flags are ignored. The holiday index lies outside the
    // weekdays, so it is no workday in this type.
    if (m_basicType == BasicTypeWeekdays)
        return IndexIn(day, WeekdayCount) && m_dayHours[std::size_t(day)] != 0.0;
    return IndexIn(day, DayIndexCount) && m_workdays[std::size_t(day)];
}

void CWorkingTimeModel::SetWorkday(std::int32_t day, bool workday)
{
    if (IndexIn(day, DayIndexCount))
        m_workdays[std::size_t(day)] = workday;
}

double CWorkingTimeModel::GetDayHours(std::int32_t weekday)
{
    return IndexIn(weekday, WeekdayCount) ? m_dayHours[std::size_t(weekday)] : 0.0;
}

void CWorkingTimeModel::SetDayHours(std::int32_t weekday, double hours)
{
    if (IndexIn(weekday, WeekdayCount))
        m_dayHours[std::size_t(weekday)] = hours;
}

// Gives the hours for the date's weekday or the general daily value. Holidays and workday flags
// play no part.
double CWorkingTimeModel::GetDailyHoursOn(std::uint32_t date)
{
    switch (m_basicType) {
    case BasicTypeWeekdays:
        return GetDayHours(WeekdayOf(date));
    case BasicTypeDaily:
    case BasicTypeWeekly:
    case BasicTypeMonthly:
    case BasicTypeTotal:
        return m_dailyHours;
    default:
        return 0.0;
    }
}

double CWorkingTimeModel::GetBasicHours()
{
    switch (m_basicType) {
    case BasicTypeDaily:
        return m_dailyHours;
    case BasicTypeWeekly:
        return m_weeklyHours;
    case BasicTypeWeekdays: {
        double sum = 0.0;
        for (double hours : m_dayHours)
            sum += hours;
        return sum;
    }
    case BasicTypeMonthly:
        return m_monthlyHours;
    case BasicTypeTotal:
        return m_totalHours;
    default:
        return 0.0;
    }
}

// For hours per weekday, the average covers the days that have hours: 8, 8, 8, 8, 4, 0, 0 give 36
// / 5 = 7.2. Other known types return the stored daily hours.
double CWorkingTimeModel::GetAverageDailyHours()
{
    switch (m_basicType) {
    case BasicTypeDaily:
    case BasicTypeWeekly:
    case BasicTypeMonthly:
    case BasicTypeTotal:
        return m_dailyHours;
    case BasicTypeWeekdays: {
        double sum = 0.0;
        int days = 0;
        for (double hours : m_dayHours) {
            sum += hours;
            if (std::fabs(hours) >= Epsilon)
                ++days;
        }
        // Without any day that has hours there is nothing to divide by.
        return days == 0 ? 0.0 : sum / days;
    }
    default:
        return 0.0;
    }
}

CHolidays* CWorkingTimeModel::Holidays()
{
    return HolidaysOf(m_context);
}

// Counts the holidays that fall on workdays of the model, a whole one as 1 and a half one as 0.5.
// A holiday on a free weekday changes nothing.
double CWorkingTimeModel::CountHolidayDays(std::uint32_t from, std::uint32_t to)
{
    CHolidays* holidays = Holidays();
    if (holidays == nullptr || !days::WalkableDays(from, to))
        return 0.0;
    double count = 0.0;
    const auto [first, last] = holidays->Range(from, to);
    for (auto it = first; it != last; ++it) {
        CHoliday* holiday = *it;
        if (IsWorkday(WeekdayOf(holiday->GetDate())))
            count += holiday->GetTimeOfDay() == 0 ? 1.0 : 0.5;
    }
    return count;
}

// Example: with Monday to Friday as workdays, ten days from a Monday give 2 + 2 + 2 + 1 + 1 = 8;
// one whole holiday on a Tuesday makes it 7. A range that cannot be walked gives 0.
double CWorkingTimeModel::CountWorkdays(std::uint32_t from, std::uint32_t to)
{
    const auto range = days::WalkableDays(from, to);
    if (!range)
        return 0.0;
    std::array<double, WeekdayCount> counts = WeekdayCounts(range->start, range->end);
    double sum = 0.0;
    for (std::int32_t d = 0; d < std::int32_t(WeekdayCount); ++d)
        if (IsWorkday(d))
            sum += counts[std::size_t(d)];
    // If the holiday index is itself a workday, people work on holidays and nothing is taken off.
    if (!IsWorkday(HolidayIndex))
        sum -= CountHolidayDays(range->start, range->end);
    return sum;
}

// Whole weeks from Monday to Sunday count with the weekly hours, the days around them with the
// daily hours. Example without holidays: Wednesday to the Tuesday 13 days later, with 8 daily and
// 40 weekly hours and work from Monday to Friday, gives 3 + 2 days and one week, so 40 + 40 = 80.
double CWorkingTimeModel::WeeklyTarget(std::uint32_t from, std::uint32_t to)
{
    // Needed before the split below: in a range such as Tuesday to Thursday, the first part would
    // run on to Sunday, past the end.
    if (to - from + 1 < 7)
        return CountWorkdays(from, to) * m_dailyHours;
    double days = 0.0;
    const std::uint32_t k1 = GetWeekday(from);
    const std::uint32_t k2 = GetWeekday(to);
    if (k1 > 0) {
        // Counts up to the Sunday of the first week; the start then moves to the following Monday.
        days += CountWorkdays(from, from - k1 + 6);
        from = from - k1 + 7;
    }
    if (k2 < 6) {
        // Counts from the Monday of the last week; the end then moves back to the Sunday before
        // it.
        days += CountWorkdays(to - k2, to);
        to = to - k2 - 1;
    }
    // Nothing may be left between the two partial weeks.
    const double weeks = from <= to ? double((to - from + 1) / 7) : 0.0;
    // CountWorkdays has already handled holidays in the partial weeks. Those in whole weeks are
    // taken off here, at daily hours, so days may become negative.
    if (m_subtractHolidays && from <= to)
        days -= CountHolidayDays(from, to);
    return m_dailyHours * days + m_weeklyHours * weeks;
}

// Multiplies the hours of each weekday by how often it occurs. Holidays reduce the count
// regardless of m_subtractHolidays: a half holiday on a Monday with 8 hours takes off 4.
double CWorkingTimeModel::WeekdayTarget(std::uint32_t from, std::uint32_t to)
{
    std::array<double, WeekdayCount> counts = WeekdayCounts(from, to);
    if (CHolidays* holidays = Holidays()) {
        const auto [first, last] = holidays->Range(from, to);
        for (auto it = first; it != last; ++it)
            counts[GetWeekday((*it)->GetDate())] -= (*it)->GetTimeOfDay() == 0 ? 1.0 : 0.5;
    }
    double sum = 0.0;
    for (std::size_t d = 0; d < WeekdayCount; ++d)
        sum += m_dayHours[d] * counts[d];
    return sum;
}

// Works like WeeklyTarget with calendar months: whole months at the monthly hours, the days before
// and after them at the daily hours.
double CWorkingTimeModel::MonthlyTarget(std::uint32_t from, std::uint32_t to)
{
    const YearMonth start = Split(from);
    const YearMonth end = Split(to);
    const std::uint32_t lastOfEnd = LastDayOfMonth(end.month, end.year);
    // Part of a single month is paid by the day. Without this exit, the parts below would each
    // reach beyond the range. A full month goes on and counts as one.
    if (start.month == end.month && start.year == end.year && (start.day != 1 || to != lastOfEnd))
        return CountWorkdays(from, to) * m_dailyHours;
    double days = 0.0;
    if (start.day != 1) {
        const std::uint32_t lastOfStart = LastDayOfMonth(start.month, start.year);
        days += CountWorkdays(from, lastOfStart);
        from = lastOfStart + 1;
    }
    if (to != lastOfEnd) {
        const std::uint32_t firstOfEnd = DateToDayNumber(end.month, 1, end.year);
        days += CountWorkdays(firstOfEnd, to);
        to = firstOfEnd - 1;
    }
    double months = 0.0;
    // If no whole month is left, the start now lies one day after the end: 10 January to 20
    // February leaves 1 February and 31 January, and months stays 0.
    if (from < to) {
        const YearMonth a = Split(from);
        const YearMonth b = Split(to);
        // Both end months count: November to February of the next year gives 12 + 2 - 11 + 1 = 4.
        months = 12.0 * (double(b.year) - double(a.year)) + double(b.month) - double(a.month) + 1.0;
        if (m_subtractHolidays)
            days -= CountHolidayDays(from, to);
    }
    return m_dailyHours * days + m_monthlyHours * months;
}

// Spreads the total hours over the workdays of the employee's assignment and returns the share of
// the range. With 120 hours, 60 workdays in the assignment and 5 in the range, the result is 120 *
// 5 / 60 = 10. Without an employee, an employment period or an assignment on the first day it is
// 0.
double CWorkingTimeModel::TotalTarget(std::uint32_t from, std::uint32_t to, IEmployee* employee)
{
    if (employee == nullptr)
        return 0.0;
    IEmploymentPeriods* employment = employee->GetEmploymentPeriods();
    IIndividualWorkingTimes* assignments = employee->GetIndividualWorkingTimes();
    if (employment == nullptr || assignments == nullptr || employment->GetCount() == 0)
        return 0.0;
    // The last assignment in force on `from`.
    std::vector<IIndividualWorkingTime*> inForce(assignments->GetCountInRange(from, from));
    if (inForce.empty())
        return 0.0;
    // The vector was sized by the count for the same day, so it has room for the items copied
    // here.
    assignments->GetItemsInRange(inForce.data(), from, from);
    IIndividualWorkingTime* assignment = inForce.back();
    std::uint32_t start = assignment->GetDate();
    // An assignment without a start or end borrows the first start or last end of the employment.
    // If a limit is still open after that, there is no span to spread the hours over.
    if (start == 0)
        start = employment->GetFirstStart();
    std::uint32_t end = assignment->GetEnd();
    if (end == 0)
        end = employment->GetLastEnd();
    if (start == 0 || end == 0)
        return 0.0;
    // A range that covers the whole assignment owes the full total, with no counting or rounding.
    if (from <= start && to >= end)
        return m_totalHours;
    const double w = CountWorkdays(from, to);
    const std::uint32_t count = employment->GetIntervalCount(start, end);
    std::vector<std::uint32_t> starts(count), ends(count);
    employment->GetIntervals(starts.data(), ends.data(), start, end);
    double workdays = 0.0;
    double length = 0.0;
    for (std::uint32_t i = 0; i < count; ++i) {
        // Workdays are summed over the employment intervals, so gaps between them do not lower the
        // hours per workday.
        workdays += CountWorkdays(starts[i], ends[i]);
        length += double(days::WalkableDayCount(starts[i], ends[i]));
    }
    if (std::fabs(workdays) < Epsilon) {
        // No day at all within the assignment: nothing to spread over.
        if (length == 0.0)
            return 0.0;
        // Without workdays the hours are spread over calendar days: 100 hours over 50 days give 10
        // for a range of 5.
        return m_totalHours * double(to - from + 1) / length;
    }
    return m_totalHours * w / workdays;
}

double CWorkingTimeModel::GetTargetHours(std::uint32_t from, std::uint32_t to, IEmployee* employee)
{
    // Reversed and open ranges owe nothing.
    const auto range = days::WalkableDays(from, to);
    if (!range)
        return 0.0;
    // The calculations below subtract unsigned day numbers and so rely on this checked, ordered
    // range.
    from = range->start;
    to = range->end;
    switch (m_basicType) {
    case BasicTypeDaily:
        return CountWorkdays(from, to) * m_dailyHours;
    case BasicTypeWeekly:
        return WeeklyTarget(from, to);
    case BasicTypeWeekdays:
        return WeekdayTarget(from, to);
    case BasicTypeMonthly:
        return MonthlyTarget(from, to);
    case BasicTypeTotal:
        return TotalTarget(from, to, employee);
    default:
        return 0.0;
    }
}

void CWorkingTimeModel::CopyFrom(IWorkingTimeModel* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetPosition(other->GetPosition());
    SetName(other->GetName());
    SetBasicType(other->GetBasicType());
    SetDailyHours(other->GetDailyHours());
    SetWeeklyHours(other->GetWeeklyHours());
    SetMonthlyHours(other->GetMonthlyHours());
    SetTotalHours(other->GetTotalHours());
    // IsWorkday gives the days in effect for the source's basic type, so a model with hours per
    // weekday passes on flags derived from those hours.
    for (std::int32_t day = 0; day < std::int32_t(DayIndexCount); ++day)
        SetWorkday(day, other->IsWorkday(day));
    SetSubtractHolidays(other->GetSubtractHolidays());
    for (std::int32_t day = 0; day < std::int32_t(WeekdayCount); ++day)
        SetDayHours(day, other->GetDayHours(day));
    SetHidden(other->IsHidden());
}

std::span<const codec::Field<CWorkingTimeModel>> CWorkingTimeModel::Fields()
{
    static constexpr codec::Field<CWorkingTimeModel> fields[] = {
        codec::IntField(u"basic_type", &CWorkingTimeModel::m_basicType),
        codec::DoubleField(u"daily_hours", &CWorkingTimeModel::m_dailyHours),
        codec::BoolField(u"hidden", &CWorkingTimeModel::m_hidden),
        codec::DoubleField(u"monthly_hours", &CWorkingTimeModel::m_monthlyHours),
        codec::TextField(u"name", &CWorkingTimeModel::m_name),
        codec::IntField(u"position", &CWorkingTimeModel::m_position),
        codec::BoolField(u"subtract_holidays", &CWorkingTimeModel::m_subtractHolidays),
        codec::DoubleField(u"total_hours", &CWorkingTimeModel::m_totalHours),
        codec::DoubleField(u"weekly_hours", &CWorkingTimeModel::m_weeklyHours),
    };
    return fields;
}

void CWorkingTimeModel::ReadFields(const qmt_json::CJSONObject& object)
{
    codec::ReadFieldTable(object, *this, Fields());
    // The current hours are passed as the fallback for each weekday's own key.
    for (std::size_t d = 0; d < WeekdayCount; ++d)
        m_dayHours[d] = codec::ReadDouble(object, kDayHourKeys[d], m_dayHours[d]);
    ReadDayFlags(object, u"workdays", m_workdays);
}

void CWorkingTimeModel::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteFieldTable(object, *this, Fields());
    for (std::size_t d = 0; d < WeekdayCount; ++d)
        codec::WriteDouble(object, kDayHourKeys[d], m_dayHours[d]);
    // The workdays as IsWorkday gives them, not the stored flags.
    codec::WriteText(object, u"workdays", DayFlagsText([this](std::int32_t d) { return IsWorkday(d); }));
}

void CWorkingTimeModels::RemoveDependants(CWorkingTimeModel* model)
{
    // Individual working times of employees refer to a model, so those that refer to this one are
    // removed with it.
    m_context->TopLevel(TypeEmployee).RemoveChildrenReferring(model, {TypeIndividualWorkingTime});
}

} // namespace qmt_data
