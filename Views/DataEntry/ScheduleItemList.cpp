#include "ScheduleItemList.h"

#include <algorithm>
#include <qmt_data.h>

void ScheduleItemList::Collect(const EmployeeVector& employees, std::uint32_t first, std::uint32_t last,
                               std::int32_t planType, std::uint32_t kindMask)
{
    for (qmt_data::IEmployee* employee : employees) {
        const std::uint32_t count = employee->GetScheduleItemCount(first, last, planType, kindMask);
        if (count == 0)
            continue;
        ScheduleItemVector items(count);
        const std::uint32_t written =
            employee->GetScheduleItems(items.data(), first, last, planType, kindMask);
        m_items.insert(m_items.end(), items.begin(), items.begin() + std::min(written, count));
    }
}

void ScheduleItemList::Clear()
{
    for (qmt_data::IScheduleItem* item : m_items)
        item->Release();
    m_items.clear();
}
