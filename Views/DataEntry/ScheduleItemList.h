#pragma once
// ScheduleItemList: the computed schedule items of some employees, owned by
// the list and released exactly once (by Clear or the destructor). The
// items point into the data module, so a list is cleared before anything is
// sent: the answer of the service replaces the items they refer to.

#include "AccessChecks.h"

#include <cstdint>

class ScheduleItemList
{
public:
    ScheduleItemList() = default;
    ~ScheduleItemList() { Clear(); }
    ScheduleItemList(const ScheduleItemList&) = delete;
    ScheduleItemList& operator=(const ScheduleItemList&) = delete;

    // Appends every item of the kinds in kindMask (31 all) of each employee
    // from first to last in the plan type; the whole list is then in the
    // schedule-item order (by date, shifts before absences).
    void Collect(const EmployeeVector& employees, std::uint32_t first, std::uint32_t last,
                 std::int32_t planType, std::uint32_t kindMask);
    void Clear();

    const ScheduleItemVector& Items() const { return m_items; }
    bool Empty() const { return m_items.empty(); }

private:
    ScheduleItemVector m_items;
};
