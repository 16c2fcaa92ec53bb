// The employee's day schedule: the schedule items of a range, in employment.

#include "DateInterval.h"
#include "Employee.h"
#include "ScheduleItem.h"

#include <vector>

namespace qmt_data {

// Gathers an employee's shifts and absences into one flat list of entries and wraps these as
// schedule items for the caller. The lowest step appends the kinds chosen by the mask for a plain
// range; the step above it runs that once per employment interval, and the single-employee and
// many-employee queries both build on this. Entries therefore come interval by interval and,
// within each, kind by kind, not sorted by date across kinds.
void CEmployee::CollectScheduleEntries(ScheduleEntries& entries, std::uint32_t from, std::uint32_t to,
                                       std::int32_t planType, std::uint32_t mask)
{
    if ((mask & MaskFixedShifts) != 0) {
        CFixedShifts::List shifts;
        m_fixedShifts.CollectValidInRange(shifts, from, to, planType);
        for (CFixedShift* shift : shifts)
            entries.push_back(ScheduleEntry{KindFixedShift, shift, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, shift->GetDate(), shift->GetPlanType()});
    }
    if ((mask & MaskCycleShifts) != 0) {
        CycleShifts shifts;
        m_cycleAssignments.CollectCycleDays(shifts, from, to, planType);
        // A cycle shift is described by its element and assignment together, and takes its plan
        // type from the request.
        for (const CycleShift& shift : shifts)
            entries.push_back(ScheduleEntry{KindCycleShift, nullptr, nullptr, nullptr, shift.element, nullptr,
                                            shift.assignment, shift.date, planType});
    }
    if ((mask & MaskModifiedShifts) != 0) {
        const auto [first, last] = m_modifiedShifts.Range(from, to, planType);
        for (auto it = first; it != last; ++it)
            entries.push_back(ScheduleEntry{KindModifiedShift, nullptr, *it, nullptr, nullptr, nullptr,
                                            nullptr, (*it)->GetDate(), (*it)->GetPlanType()});
    }
    if ((mask & MaskCustomShifts) != 0) {
        const auto [first, last] = m_customShifts.Range(from, to, planType);
        for (auto it = first; it != last; ++it)
            entries.push_back(ScheduleEntry{KindCustomShift, nullptr, nullptr, *it, nullptr, nullptr, nullptr,
                                            (*it)->GetDate(), (*it)->GetPlanType()});
    }
    if ((mask & MaskAbsences) != 0) {
        const auto [first, last] = m_absences.Range(from, to, planType);
        for (auto it = first; it != last; ++it)
            entries.push_back(ScheduleEntry{KindAbsence, nullptr, nullptr, nullptr, nullptr, *it, nullptr,
                                            (*it)->GetDate(), (*it)->GetPlanType()});
    }
}

// Returns the size of the whole list, including what it held before the call, not the number
// appended.
std::size_t CEmployee::CollectScheduleInEmployment(ScheduleEntries& entries, std::uint32_t from,
                                                   std::uint32_t to, std::int32_t planType,
                                                   std::uint32_t mask)
{
    // With no kind selected, the employment intervals need not be collected.
    if (mask == 0)
        return entries.size();
    DateIntervals intervals;
    m_employmentPeriods.CollectIntervals(intervals, from, to);
    for (const DateInterval& interval : intervals)
        CollectScheduleEntries(entries, interval.start, interval.end, planType, mask);
    return entries.size();
}

// There is no capacity argument, so out must have room for every entry. Calling with a null out
// first gives the number needed without creating items.
std::uint32_t CEmployee::GetScheduleItems(IScheduleItem** out, std::uint32_t from, std::uint32_t to,
                                          std::int32_t planType, std::uint32_t kindMask)
{
    ScheduleEntries entries;
    CollectScheduleInEmployment(entries, from, to, planType, kindMask);
    if (out != nullptr)
        for (std::size_t i = 0; i < entries.size(); ++i)
            out[i] = new CScheduleItem(GetData(), entries[i]);
    return std::uint32_t(entries.size());
}

// Lists the items of several employees one after another in out, with ends marking where each
// employee's run stops.
std::uint32_t CEmployees::GetScheduleItemsOf(IEmployee* const* employees, const std::uint32_t* kindMasks,
                                             std::uint32_t count, std::uint32_t from, std::uint32_t to,
                                             std::int32_t planType, IScheduleItem** out,
                                             std::uint32_t capacity, std::uint32_t* ends)
{
    if (employees == nullptr || kindMasks == nullptr)
        return 0;
    // The entries of every employee first, in one array: one growing array
    // instead of one per employee (a roster's block asks for some twenty
    // thousand entries of five hundred employees at once).
    ScheduleEntries entries;
    std::vector<std::size_t> entryEnds;
    entryEnds.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        // A null employee adds no entries but still gets an end below, so ends stays aligned with
        // employees. The cast relies on every pointer being a CEmployee.
        if (auto* employee = static_cast<CEmployee*>(employees[i]))
            employee->CollectScheduleInEmployment(entries, from, to, planType, kindMasks[i]);
        // Runs of 4, 0 and 3 entries give the ends 4, 4 and 7; employee i owns the items from the
        // previous end up to its own.
        entryEnds.push_back(entries.size());
    }
    const std::uint32_t total = std::uint32_t(entries.size());
    // When the room is too small nothing is written, neither items nor ends. The caller sees a
    // result above its capacity and can call again with that much room.
    if (out == nullptr || total > capacity)
        return total;
    IData* data = GetData();
    for (std::uint32_t i = 0; i < total; ++i)
        out[i] = new CScheduleItem(data, entries[i]);
    if (ends != nullptr)
        for (std::uint32_t i = 0; i < count; ++i)
            ends[i] = std::uint32_t(entryEnds[i]);
    return total;
}

} // namespace qmt_data
