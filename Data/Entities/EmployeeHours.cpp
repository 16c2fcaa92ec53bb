// The employee's hour answers that rest on working-time models: target hours
// and the working-day type; the cache is emptied with the others.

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

} // namespace qmt_data
