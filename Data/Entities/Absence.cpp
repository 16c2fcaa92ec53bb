/*
 * Works out how much an absence on a single date counts, in hours, in days and in hours charged.
 * ModelOnDate finds the working time model valid on that date, and CountedPart reduces the stored
 * day part to what is left after free days and holidays. GetHours and GetDays turn that part into
 * amounts, and GetChargedHours builds on GetHours. The collection's overtime sum uses GetHours
 * too.
 */
#include "Absence.h"

#include "DateInterval.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "Holiday.h"
#include "LeaveType.h"
#include "ReferenceField.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qmt_data {
namespace {

// Daily hours closer to zero than this count as zero, which keeps them from being a divisor.
constexpr double Epsilon = 0.000001;
constexpr std::int32_t Noon = 720;
constexpr std::int32_t MinutesPerDay = 1440;

// The length of a time range in minutes; an end not after the start lies on
// the next day (start equal to end: 24 hours).
std::int32_t RangeMinutes(std::int32_t start, std::int32_t end)
{
    // From 22:00 to 06:00 is 360 - 1320 = -960, and adding 1440 gives 480 minutes.
    std::int32_t minutes = end - start;
    if (minutes <= 0)
        minutes += MinutesPerDay;
    return minutes;
}

} // namespace

bool CAbsence::References(IItem* other)
{
    return other != nullptr &&
           (other == static_cast<IItem*>(GetEmployee()) || (m_leaveType != nullptr && other == m_leaveType));
}

void CAbsence::CopyFrom(IAbsence* other)
{
    if (other == nullptr)
        return;
    // The id is copied too, but the employee is not: the absence stays with the one it has.
    SetID(other->GetID());
    SetLeaveType(other->GetLeaveType());
    SetDate(other->GetDate());
    SetTimeOfDay(other->GetTimeOfDay());
    SetStartAt(other->GetStartAt());
    SetEndAt(other->GetEndAt());
    SetPlanType(other->GetPlanType());
}

IWorkingTimeModel* CAbsence::ModelOnDate()
{
    IEmployee* employee = GetEmployee();
    IIndividualWorkingTimes* assignments =
        employee != nullptr ? employee->GetIndividualWorkingTimes() : nullptr;
    return assignments != nullptr ? assignments->GetWorkingTimeModelAt(m_date) : nullptr;
}

// Narrows `part` in place and returns false when nothing of it counts. The value of `part` is then
// of no use to the caller.
bool CAbsence::AdjustToWorkingDay(IWorkingTimeModel* model, DayPart& part)
{
    if (model == nullptr || !model->IsWorkday(std::int32_t(GetWeekday(m_date))))
        return false;
    CHolidays* holidays = HolidaysOf(m_context);
    IHoliday* holiday = holidays != nullptr ? holidays->FindByDate(m_date) : nullptr;
    if (holiday == nullptr)
        return true;
    const std::int32_t h = holiday->GetTimeOfDay();
    // Day number 7 asks the model about holidays. If they are worked, a holiday takes nothing
    // away.
    const bool holidaysWorked = model->IsWorkday(7);
    if (h == 0)
        return holidaysWorked;
    if (holidaysWorked)
        return true;
    bool counts = true;
    // With the morning free, 09:00 to 15:00 becomes 12:00 to 15:00. With the afternoon free, 10:00
    // to 16:00 becomes 10:00 to 12:00. There an end of 0 means midnight and has to become noon
    // explicitly, because the minimum of 0 and 720 would stay 0.
    if (h == 1) {
        // The first half is free: what is left is the afternoon.
        if (part.timeOfDay == WholeDay)
            part.timeOfDay = SecondHalf;
        else if (part.timeOfDay == FirstHalf)
            counts = false;
        else if (part.timeOfDay == TimeRange)
            part.start = std::max(part.start, Noon);
    } else {
        // The second half is free: what is left is the morning.
        if (part.timeOfDay == WholeDay)
            part.timeOfDay = FirstHalf;
        else if (part.timeOfDay == SecondHalf)
            counts = false;
        else if (part.timeOfDay == TimeRange)
            part.end = part.end == 0 ? Noon : std::min(part.end, Noon);
    }
    // Catches a range lying wholly in the free half: 08:00 to 11:00 with the morning free has
    // become 720 to 660. An end of 0 is midnight and is not before the start.
    if (part.end != 0 && part.start > part.end)
        return false;
    // With the morning free, 08:00 to 12:00 shrinks to 720 to 720. Left in, RangeMinutes would
    // read it as 24 hours.
    if (part.start == part.end && part.start != 0)
        return false;
    return counts;
}

bool CAbsence::CountedPart(IWorkingTimeModel* model, DayPart& part)
{
    part = DayPart{m_timeOfDay, m_startAt, m_endAt};
    // An absence without a leave type counts nothing.
    if (m_leaveType == nullptr)
        return false;
    // A leave type that counts all skips the working day test, so the part stays as stored and the
    // model may be null.
    return m_leaveType->GetCountAll() || AdjustToWorkingDay(model, part);
}

double CAbsence::GetHours()
{
    IWorkingTimeModel* model = ModelOnDate();
    DayPart part{};
    if (!CountedPart(model, part))
        return 0.0;
    if (part.timeOfDay == TimeRange)
        return RangeMinutes(part.start, part.end) / 60.0;
    // Reached without a model only for leave types that count all; a whole or half day then has no
    // daily hours to be measured by.
    if (model == nullptr)
        return 0.0;
    const double daily = model->GetDailyHoursOn(m_date);
    return part.timeOfDay == FirstHalf || part.timeOfDay == SecondHalf ? daily * 0.5 : daily;
}

double CAbsence::GetDays()
{
    IWorkingTimeModel* model = ModelOnDate();
    DayPart part{};
    if (!CountedPart(model, part))
        return 0.0;
    if (part.timeOfDay == WholeDay)
        return 1.0;
    if (part.timeOfDay == FirstHalf || part.timeOfDay == SecondHalf)
        return 0.5;
    // Only time ranges get here; whole and half days need no model. Four hours on a day of eight
    // give 4 / 8 = 0.5.
    if (model == nullptr)
        return 0.0;
    const double daily = model->GetDailyHoursOn(m_date);
    if (std::fabs(daily) < Epsilon)
        return 0.0;
    return (RangeMinutes(part.start, part.end) / 60.0) / daily;
}

double CAbsence::GetChargedHours()
{
    if (m_leaveType == nullptr)
        return 0.0;
    const std::int32_t charge = m_leaveType->GetChargeType();
    if (charge == ChargeNone)
        return 0.0;
    const double hours = GetHours();
    if (charge == ChargeOwnHours)
        return hours;
    // Other charge types scale the leave type's own hours by the share of the day taken: with 6
    // charge hours, 4 of 8 daily hours charge 6 * 0.5 = 3.
    IWorkingTimeModel* model = ModelOnDate();
    if (model == nullptr)
        return 0.0;
    const double daily = model->GetDailyHoursOn(m_date);
    if (std::fabs(daily) < Epsilon)
        return 0.0;
    return m_leaveType->GetChargeHours() * (hours / daily);
}

void CAbsence::ReadFields(const qmt_json::CJSONObject& object)
{
    // The id is resolved among the leave types already held, so these must be read before the
    // absences.
    m_leaveType = ReadReference<ILeaveType>(object, u"leave_type_id", LeaveTypesOf(m_context), m_leaveType, 0,
                                            u"Unknown leave type id for absence.");
    m_date = codec::ReadDate(object, u"date", m_date, false);
    m_timeOfDay = codec::ReadInt(object, u"time_of_day", m_timeOfDay);
    m_startAt = codec::ReadTime(object, u"start_at", m_startAt);
    m_endAt = codec::ReadTime(object, u"end_at", m_endAt);
    m_planType = codec::ReadInt(object, u"plan_type", m_planType);
}

void CAbsence::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    // The employee is used without a check: only an absence that belongs to one may be written.
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
    codec::WriteInt(object, u"leave_type_id", ReferenceId(m_leaveType));
    codec::WriteDate(object, u"date", m_date, false);
    codec::WriteInt(object, u"time_of_day", m_timeOfDay);
    // The times have a meaning for time ranges only, so other absences are written without them.
    if (m_timeOfDay == TimeRange) {
        codec::WriteTime(object, u"start_at", m_startAt);
        codec::WriteTime(object, u"end_at", m_endAt);
    }
    codec::WriteInt(object, u"plan_type", m_planType);
}

double CAbsences::GetDeductedOvertimeHours(std::uint32_t from, std::uint32_t to, std::int32_t planType)
{
    List list;
    CollectInEmployment(list, from, to, planType);
    double hours = 0.0;
    // Adds the counted hours, not the charged ones, and passes over absences without a leave type.
    for (CAbsence* absence : list)
        if (ILeaveType* leaveType = absence->GetLeaveType();
            leaveType != nullptr && leaveType->GetDeductOvertimeHours())
            hours += absence->GetHours();
    return hours;
}

} // namespace qmt_data
