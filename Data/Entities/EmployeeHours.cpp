// The employee's hour answers: planned, target and overtime hours and the
// working-day type, with their caches, emptied with the others.

#include "DateRange.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "Holiday.h"
#include "ShiftType.h"
#include "WorkingTimeModel.h"

#include <array>
#include <map>
#include <set>
#include <vector>

namespace qmt_data {

// Answers questions about one employee's hours, shift days and shift counts over a date range, and
// keeps each range answer in a map keyed by the arguments. A range query looks its key up first;
// on a miss it gathers the figures from the employee's collections, mostly piece by piece over the
// employment intervals, stores the result and returns it. The working-day type is worked out
// afresh on each call. Nothing here notices that the underlying data changed, so a stored answer
// stays in use until the maps are emptied.
void CEmployee::InvalidateCache()
{
    m_allGroups.clear();
    ReleaseAnswers();
}

// Leaves m_allGroups alone, which only InvalidateCache clears. A new answer map has to be added
// both here and in HoldsAnswers, or it would outlive a release or go unreported.
void CEmployee::ReleaseAnswers()
{
    m_targetHours.clear();
    m_plannedHours.clear();
    m_overtimeHours.clear();
    m_shiftDays.clear();
    m_customShiftCounts.clear();
    m_shiftCounts.clear();
    m_surchargeMinutes.clear();
    m_leaveTakenHours.clear();
    m_leaveTakenDays.clear();
}

// Tests for entries, not values: a stored answer of 0 hours still counts as held. m_allGroups is
// not considered.
bool CEmployee::HoldsAnswers() const
{
    return !m_targetHours.empty() || !m_plannedHours.empty() || !m_overtimeHours.empty() || !m_shiftDays.empty() ||
           !m_customShiftCounts.empty() || !m_shiftCounts.empty() || !m_surchargeMinutes.empty() ||
           !m_leaveTakenHours.empty() || !m_leaveTakenDays.empty();
}

// Cuts the employment intervals against the model periods, lets each piece's model compute its own
// target, and adds the booked total.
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
            // Flagged periods are passed over, as are those that miss this employment interval.
            if (b.flag || !days::Overlaps(b.start, b.end, a.start, a.end))
                continue;
            // Employment on days 100 to 200 and a model period of 150 to 300 give the piece 150 to
            // 200. An end of 0 means open, so a plain minimum of the two ends would pick the wrong
            // one.
            const DateInterval piece{false, days::LaterStart(a.start, b.start),
                                     days::EarlierEnd(a.end, b.end), b.value};
            InsertInterval(pieces, piece);
            // The piece already reaches the end of this employment interval, so later periods can
            // add nothing. This relies on the periods arriving in ascending order.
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
    // Bookings are asked for the whole requested range, not per employment piece. The last
    // argument selects the kind: 1 here, 0 for planned hours, 2 for overtime.
    const double result = m_bookings.GetTotal(from, to, 1) + sum;
    m_targetHours.emplace(key, result);
    return result;
}

// Gives -1 for a day without work, 0 for an ordinary working day, and 1 or 2 for a working day
// changed by a holiday.
std::int32_t CEmployee::GetWorkingDayType(std::uint32_t date)
{
    if (!IsEmployedOn(date))
        return -1;
    IWorkingTimeModel* model = m_individualWorkingTimes.GetWorkingTimeModelAt(date);
    if (model == nullptr || !model->IsWorkday(std::int32_t(GetWeekday(date))))
        return -1;
    CHolidays* holidays = HolidaysOf(m_context);
    IHoliday* holiday = holidays != nullptr ? holidays->FindByDate(date) : nullptr;
    // Index 7 stands for holidays beside the weekdays. A model that works on holidays treats this
    // date as an ordinary working day.
    if (holiday == nullptr || model->IsWorkday(7))
        return 0;
    // The results do not follow the holiday's own numbering: 0 removes the working day, 1 gives 2,
    // and anything else gives 1.
    switch (holiday->GetTimeOfDay()) {
    case 0:
        return -1;
    case 1:
        return 2;
    default:
        return 1;
    }
}

// Both output pointers may be null. The parts are cached together with the total, so a call
// without them still serves a later call that wants them.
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
        // Booked hours enter the total only, not either part: shifts of 32, absences of 8 and 2
        // booked return 42, with 32 and 8 in the outputs.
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

// Employment is left to SumInEmployment, so no intervals are collected here.
double CEmployee::GetOvertimeHours(std::uint32_t from, std::uint32_t to, std::int32_t planType)
{
    const PlanRangeKey key{from, to, planType};
    if (const auto cached = m_overtimeHours.find(key); cached != m_overtimeHours.end())
        return cached->second;
    const double overtime = m_overtimes.SumInEmployment(from, to);
    const double booked = m_bookings.GetTotal(from, to, 2);
    const double deducted = m_absences.GetDeductedOvertimeHours(from, to, planType);
    // The result can be negative: 2 booked plus 5 of overtime less 8 deducted gives -1.
    const double result = (booked + overtime) - deducted;
    m_overtimeHours.emplace(key, result);
    return result;
}

// Counts the distinct dates with a shift that fall on one weekday, or for day 7 those that meet a
// holiday.
std::uint32_t CEmployee::GetShiftDayCount(std::int32_t day, std::uint32_t from, std::uint32_t to,
                                          std::int32_t planType)
{
    // Keeps the index inside the eight counters.
    if (day < 0 || day > 7)
        return 0;
    // The day is not part of the key, because one entry holds the counters of all eight.
    const PlanRangeKey key{from, to, planType};
    auto cached = m_shiftDays.find(key);
    if (cached == m_shiftDays.end()) {
        // A set, so a date with several shifts counts once.
        std::set<std::uint32_t> days;
        DateIntervals employment;
        m_employmentPeriods.CollectIntervals(employment, from, to);
        for (const DateInterval& a : employment) {
            m_fixedShifts.CollectValidDatesInRange(days, a.start, a.end, planType);
            m_modifiedShifts.CollectDatesInRange(days, a.start, a.end, planType);
            m_customShifts.CollectDatesInRange(days, a.start, a.end, planType);
            m_cycleAssignments.CollectCycleShiftDays(days, a.start, a.end, planType);
        }
        std::array<std::uint32_t, 8> counts{};
        // Every holiday entry counts, two on one date twice.
        if (CHolidays* holidays = HolidaysOf(m_context)) {
            // The count sizes the buffer, and GetItemsInRange is given no capacity, so both calls
            // must use the same range.
            const std::uint32_t count = holidays->GetCountInRange(from, to);
            std::vector<IHoliday*> found(count);
            holidays->GetItemsInRange(found.data(), from, to);
            for (IHoliday* holiday : found)
                if (days.count(holiday->GetDate()) != 0)
                    ++counts[7];
        }
        // A holiday with a shift is counted under its weekday as well, so the eight counters may
        // add up to more than the number of dates.
        for (std::uint32_t date : days)
            ++counts[GetWeekday(date)];
        cached = m_shiftDays.emplace(key, counts).first;
    }
    return cached->second[std::size_t(day)];
}

// Custom shifts are counted here because GetShiftCountOfType leaves them out.
std::uint32_t CEmployee::GetCustomShiftCount(std::uint32_t from, std::uint32_t to, std::int32_t planType)
{
    const PlanRangeKey key{from, to, planType};
    if (const auto cached = m_customShiftCounts.find(key); cached != m_customShiftCounts.end())
        return cached->second;
    std::uint32_t count = 0;
    DateIntervals employment;
    m_employmentPeriods.CollectIntervals(employment, from, to);
    for (const DateInterval& a : employment)
        count += m_customShifts.GetCountInRange(a.start, a.end, planType);
    m_customShiftCounts.emplace(key, count);
    return count;
}

// One pass counts every shift type of the range, so asking for another type with the same range
// and plan type needs only a lookup.
std::uint32_t CEmployee::GetShiftCountOfType(IShiftType* shiftType, std::uint32_t from, std::uint32_t to,
                                             std::int32_t planType)
{
    const PlanRangeKey key{from, to, planType};
    auto cached = m_shiftCounts.find(key);
    if (cached == m_shiftCounts.end()) {
        std::map<IShiftType*, std::uint32_t> counts;
        DateIntervals employment;
        m_employmentPeriods.CollectIntervals(employment, from, to);
        for (const DateInterval& a : employment) {
            m_fixedShifts.CountValidByShiftTypeInRange(counts, a.start, a.end, planType);
            m_modifiedShifts.CountByShiftTypeInRange(counts, a.start, a.end, planType);
            m_cycleAssignments.CountCycleShiftsByType(counts, a.start, a.end, planType);
        }
        // Only the shift types the data holds are answered.
        std::map<IShiftType*, std::uint32_t> held;
        if (CShiftTypes* shiftTypes = ShiftTypesOf(m_context))
            for (std::int32_t i = 0; i < shiftTypes->GetCount(); ++i) {
                IShiftType* type = shiftTypes->GetAt(i);
                // Types without a shift are stored with 0, while counts for types outside the
                // collection are dropped.
                held[type] = counts.count(type) != 0 ? counts[type] : 0;
            }
        cached = m_shiftCounts.emplace(key, std::move(held)).first;
    }
    // The pointer serves only as a lookup key; one that is not among the held types gives 0.
    const auto found = cached->second.find(shiftType);
    return found != cached->second.end() ? found->second : 0;
}

} // namespace qmt_data
