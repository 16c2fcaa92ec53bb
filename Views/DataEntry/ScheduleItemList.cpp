#include "ScheduleItemList.h"

#include <DataInputItemLists.h>
#include <PlanItemHelpers.h>
#include <algorithm>
#include <qmt_data.h>

void ScheduleItemList::Collect(const EmployeeVector& employees, std::uint32_t first, std::uint32_t last,
                               std::int32_t planType, std::uint32_t kindMask)
{
    // The plan drawing's collector fetches the items; this list takes them
    // over and keeps the whole of them in the schedule-item order, so that
    // checks, questions and deletions meet them by date whatever the order
    // of the employees.
    qmt_plan::ScheduleItemList collected(false);
    collected.Collect(employees, first, last, planType, nullptr, false, false, kindMask);
    m_items.insert(m_items.end(), collected.items.begin(), collected.items.end());
    std::sort(m_items.begin(), m_items.end(), qmt_plan::CompareScheduleItems);
}

void ScheduleItemList::Clear()
{
    for (qmt_data::IScheduleItem* item : m_items)
        item->Release();
    m_items.clear();
}
