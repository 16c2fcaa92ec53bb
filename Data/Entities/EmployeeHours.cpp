// The employee's hour answers: planned, target and overtime hours and the
// working-day type, with their caches, emptied with the others.

#include "DateRange.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "Holiday.h"
#include "WorkingTimeModel.h"

namespace qmt_data {

void CEmployee::InvalidateCache()
{
    m_allGroups.clear();
    m_targetHours.clear();
    m_plannedHours.clear();
    m_overtimeHours.clear();
    m_leaveTakenHours.clear();
    m_leaveTakenDays.clear();
}

double CEmployee::GetTargetHours(std::uint32_t from, std::uint32_t to)
{
    const RangeKey key{from, to};
    if (const auto cached = m_targetHours.find(key); cached != m_targetHours.end())
        return cached->second;
    DateIntervals employment;
    m_employmentPeriods.CollectIntervals(employment, from, to);
    DateIntervals periods;
    m_individualWorkingTimes.CollectModelPeriods(periods);
    // The pieces in which one model applies during employment.
    DateIntervals pieces;
    for (const DateInterval& a : employment) {
        for (const DateInterval& b : periods) {
            if (b.flag || !days::Overlaps(b.start, b.end, a.start, a.end))
                continue;
            const DateInterval piece{false, days::LaterStart(a.start, b.start),
                                     days::EarlierEnd(a.end, b.end), b.value};
            InsertInterval(pieces, piece);
            if (piece.end == a.end)
                break;
        }
    }
    double sum = 0.0;
    for (const DateInterval& piece : pieces) {
        // A period without a model owes nothing.
        auto* model = static_cast<IWorkingTimeModel*>(const_cast<void*>(piece.value));
        if (model != nullptr)
            sum += model->GetTargetHours(piece.start, piece.end, this);
    }
    const double result = m_bookings.GetTotal(from, to, 1) + sum;
    m_targetHours.emplace(key, result);
    return result;
}

std::int32_t CEmployee::GetWorkingDayType(std::uint32_t date)
{
    if (!IsEmployedOn(date))
        return -1;
    IWorkingTimeModel* model = m_individualWorkingTimes.GetWorkingTimeModelAt(date);
    if (model == nullptr || !model->IsWorkday(std::int32_t(GetWeekday(date))))
        return -1;
    CHolidays* holidays = HolidaysOf(m_context);
    IHoliday* holiday = holidays != nullptr ? holidays->FindByDate(date) : nullptr;
    if (holiday == nullptr || model->IsWorkday(7))
        return 0;
    switch (holiday->GetTimeOfDay()) {
    case 0:
        return -1;
    case 1:
        return 2;
    default:
        return 1;
    }
}

double CEmployee::GetPlannedHours(std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                  double* shiftHours, double* absenceHours)
{
    const PlanRangeKey key{from, to, planType};
    auto cached = m_plannedHours.find(key);
    if (cached == m_plannedHours.end()) {
        double shifts = 0.0;
        double absences = 0.0;
        DateIntervals employment;
        m_employmentPeriods.CollectIntervals(employment, from, to);
        for (const DateInterval& a : employment) {
            const double fixed = m_fixedShifts.GetHoursInRange(a.start, a.end, planType);
            const double modified = m_modifiedShifts.SumActualHours(a.start, a.end, planType);
            const double custom = m_customShifts.SumActualHours(a.start, a.end, planType);
            const double cycle = m_cycleAssignments.SumCycleHours(a.start, a.end, planType);
            shifts = shifts + fixed + modified + custom + cycle;
            const auto [first, last] = m_absences.Range(a.start, a.end, planType);
            for (auto it = first; it != last; ++it)
                absences += (*it)->GetChargedHours();
        }
        const double booked = m_bookings.GetTotal(from, to, 0);
        cached =
            m_plannedHours.emplace(key, PlannedHours{(absences + shifts) + booked, shifts, absences}).first;
    }
    if (shiftHours != nullptr)
        *shiftHours = cached->second.shifts;
    if (absenceHours != nullptr)
        *absenceHours = cached->second.absences;
    return cached->second.total;
}

double CEmployee::GetOvertimeHours(std::uint32_t from, std::uint32_t to, std::int32_t planType)
{
    const PlanRangeKey key{from, to, planType};
    if (const auto cached = m_overtimeHours.find(key); cached != m_overtimeHours.end())
        return cached->second;
    const double overtime = m_overtimes.SumInEmployment(from, to);
    const double booked = m_bookings.GetTotal(from, to, 2);
    const double deducted = m_absences.GetDeductedOvertimeHours(from, to, planType);
    const double result = (booked + overtime) - deducted;
    m_overtimeHours.emplace(key, result);
    return result;
}

} // namespace qmt_data
