/*
 * Holds one stretch of an employee's employment and answers date questions about the whole
 * collection. Dates are day numbers, and 0 as an end means still employed. The interval queries go
 * through CollectIntervals, which merges the periods before cutting them to a range, so callers
 * see runs of employment rather than the stored periods. GetFirstStart and GetLastEnd read the
 * stored periods directly.
 */
#include "EmploymentPeriod.h"

#include "DayNumber.h"
#include "Employee.h"

namespace qmt_data {

bool CEmploymentPeriod::References(IItem* other)
{
    return other != nullptr && other == static_cast<IItem*>(GetEmployee());
}

// The employee is not copied, because it follows from the collection the item belongs to. A null
// source leaves the item unchanged.
void CEmploymentPeriod::CopyFrom(IEmploymentPeriod* other)
{
    if (other == nullptr)
        return;
    SetID(other->GetID());
    SetStart(other->GetStart());
    SetEnd(other->GetEnd());
    SetDescription(other->GetDescription());
}

std::span<const codec::Field<CEmploymentPeriod>> CEmploymentPeriod::Fields()
{
    // An open end and a missing start are null.
    static constexpr codec::Field<CEmploymentPeriod> fields[] = {
        codec::TextField(u"description", &CEmploymentPeriod::m_description),
        codec::DateField(u"end", &CEmploymentPeriod::m_end, true),
        codec::DateField(u"start", &CEmploymentPeriod::m_start, true),
    };
    return fields;
}

void CEmploymentPeriod::ReadFields(const qmt_json::CJSONObject& object)
{
    codec::ReadFieldTable(object, *this, Fields());
}

void CEmploymentPeriod::WriteFields(qmt_json::CJSONObjectWriter& object)
{
    codec::WriteFieldTable(object, *this, Fields());
    // Written for readers of the document only: ReadFields does not take it back, since the owner
    // comes from the collection.
    codec::WriteInt(object, u"employee_id", GetEmployee()->GetID());
}

std::uint32_t CEmploymentPeriods::GetFirstStart()
{
    if (Items().empty())
        return DateToDayNumber(12, 31, 9999);
    // The collection is sorted by start, so the first item has the smallest. A period without a
    // start (0) sorts first and makes the result 0.
    return (*Items().begin())->GetStart();
}

std::uint32_t CEmploymentPeriods::GetLastEnd()
{
    if (Items().empty())
        return DateToDayNumber(1, 1, 1601);
    std::uint32_t last = 0;
    for (CEmploymentPeriod* period : Items()) {
        // An open end is numerically the smallest value, so the maximum would lose it. Ends 100
        // and 250 give 250, but 100 and 0 give 0.
        if (period->GetEnd() == 0)
            return 0;
        last = std::max(last, period->GetEnd());
    }
    return last;
}

std::uint32_t CEmploymentPeriods::GetIntervals(std::uint32_t* starts, std::uint32_t* ends, std::uint32_t from,
                                               std::uint32_t to)
{
    DateIntervals intervals;
    CollectIntervals(intervals, from, to);
    return CopyIntervals(intervals, starts, ends);
}

bool CEmploymentPeriods::GetIntervalAt(std::uint32_t* start, std::uint32_t* end, std::uint32_t date)
{
    DateIntervals intervals;
    // No range is given, so the caller gets the full merged run around the date, and an end of 0
    // if it is open.
    CollectIntervals(intervals, 0, 0);
    for (const DateInterval& interval : intervals) {
        if (interval.flag || !days::Contains(interval.start, interval.end, date))
            continue;
        if (start != nullptr)
            *start = interval.start;
        if (end != nullptr)
            *end = interval.end;
        return true;
    }
    return false;
}

std::uint32_t CEmploymentPeriods::CollectIntervals(DateIntervals& intervals, std::uint32_t from,
                                                   std::uint32_t to) const
{
    if (Items().empty())
        return std::uint32_t(intervals.size());
    // Merging happens in a separate list so that entries the caller already has are left alone.
    // Periods 10 to 20 and 15 to 30 become one run 10 to 30, which the range 12 to 25 cuts to a
    // single entry 12 to 25.
    DateIntervals merged;
    for (CEmploymentPeriod* period : Items())
        InsertInterval(merged, DateInterval{false, period->GetStart(), period->GetEnd(), nullptr});
    MergeIntervals(merged);
    for (const DateInterval& run : merged) {
        if (run.flag)
            continue;
        if (const auto clipped = days::Clip(run.start, run.end, from, to))
            InsertInterval(intervals, DateInterval{false, clipped->start, clipped->end, nullptr});
    }
    return std::uint32_t(intervals.size());
}

// Either array may be null; with both null this only counts, which is how GetIntervalCount uses
// it. An array that is given needs room for the whole list.
std::uint32_t CopyIntervals(const DateIntervals& intervals, std::uint32_t* starts, std::uint32_t* ends)
{
    std::uint32_t count = 0;
    for (const DateInterval& interval : intervals) {
        if (starts != nullptr)
            starts[count] = interval.start;
        if (ends != nullptr)
            ends[count] = interval.end;
        ++count;
    }
    return count;
}

void CollectEmploymentIntervals(IEmployee* owner, DateIntervals& intervals, std::uint32_t from,
                                std::uint32_t to)
{
    if (owner != nullptr)
        static_cast<CEmployee*>(owner)->EmploymentPeriods().CollectIntervals(intervals, from, to);
}

} // namespace qmt_data
