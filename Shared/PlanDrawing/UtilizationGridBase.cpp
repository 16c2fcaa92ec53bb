/*
 * Supplies the cells of a grid whose lines show, by date, the staffing of shift types or the
 * number of absences. A line is first mapped to a list item, GetValues fetches and stores that
 * item's numbers per day, and GetCellContent has the creator build a cell from them. Numbers are
 * stored per item but cells per line, so the two lines of a shift type item share one fetch.
 * ClearCellCache has to run after a change of the data or the list, or old numbers stay in use.
 */
#include "UtilizationGridBase.h"

#include "PlanServices.h"
#include "qmt_data.h"
#include "qmt_data_groups.h"
#include "qmt_data_shift_types.h"
#include "qmt_data_users.h"

#include <algorithm>
#include <vector>

namespace qmt_plan {

namespace {

// Absent counts are for users who may see absences as they are.
bool MaySeeAbsentCounts()
{
    // Without a data service or a current user the answer is no.
    qmt_data::IData* data = GetPlanServices().data;
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    if (user == nullptr)
        return false;
    return user->GetRights() == 0 || user->GetReadOnlyAbsencesDisplay() == 0;
}

} // namespace

bool CScheduleBottomUtilizationGridBase::MapLine(int line, int& item, int& lineInItem) const
{
    item = -1;
    lineInItem = 0;
    if (line < 0 || m_list == nullptr)
        return false;
    if (!m_list->showShiftRequirement) {
        if (static_cast<std::size_t>(line) >= m_list->items.size())
            return false;
        item = line;
        return true;
    }
    return FindLineInRows(
        m_list->items.size(), [this](std::size_t r) { return m_list->items[r]->isShiftTypeItem ? 2 : 1; },
        line, item, lineInItem);
}

std::pair<DayNumber, DayNumber> CScheduleBottomUtilizationGridBase::GetCellDateRange(DayNumber date, int)
{
    return {date, date};
}

bool CScheduleBottomUtilizationGridBase::GetValues(DayNumber date, int line, UtilizationValues& values)
{
    int item = -1, lineInItem = 0;
    if (!MapLine(line, item, lineInItem))
        return false;
    if (const auto it = m_values.find({item, date}); it != m_values.end()) {
        values = it->second;
        return true;
    }
    auto [first, last] = GetCellDateRange(date, item);
    // Widening the range to hold the requested date keeps n at 1 or more and ensures that the last
    // loop stores an entry for that date: a range of 10 to 16 with date 18 becomes 10 to 18, so n
    // is 9.
    first = std::min(first, date);
    last = std::max(last, date);
    const std::size_t n = last - first + 1;
    std::vector<UtilizationValues> days(n);
    const CStaffUtilizationListItem& row = *m_list->items[static_cast<std::size_t>(item)];
    qmt_data::IGroup* group = row.group;
    if (group != nullptr && row.isShiftTypeItem) {
        std::vector<std::uint32_t> counts(n);
        for (qmt_data::IShiftType* shiftType : row.shiftTypes) {
            group->GetShiftCounts(counts.data(), shiftType, first, last, m_planType);
            for (std::size_t k = 0; k < n; ++k)
                days[k].count += static_cast<int>(counts[k]);
        }
        // The requirement is read for a single shift type, so an item that sums several keeps the
        // default minimum and maximum.
        if (row.shiftTypes.size() == 1) {
            for (std::size_t k = 0; k < n; ++k) {
                std::int32_t maximum = -1;
                days[k].minimum = group->GetShiftRequirementOn(first + static_cast<DayNumber>(k),
                                                               row.shiftTypes[0], &maximum);
                days[k].maximum = maximum;
            }
        }
    } else if (group != nullptr) {
        if (!MaySeeAbsentCounts()) {
            // Keeps a withheld count apart from a real count of 0.
            for (UtilizationValues& day : days)
                day.count = -1;
        } else if (row.leaveTypes.size() == 1) {
            std::vector<std::uint32_t> counts(n);
            group->GetLeaveCounts(counts.data(), row.leaveTypes[0], first, last, m_planType);
            for (std::size_t k = 0; k < n; ++k)
                days[k].count = static_cast<int>(counts[k]);
        } else {
            // The whole list goes into one call per day. An item without leave types also comes
            // here, with a size of 0.
            for (std::size_t k = 0; k < n; ++k)
                days[k].count = static_cast<int>(group->GetAbsentCount(
                    row.leaveTypes.data(), static_cast<std::uint32_t>(row.leaveTypes.size()),
                    first + static_cast<DayNumber>(k), m_planType));
        }
    }
    for (std::size_t k = 0; k < n; ++k)
        m_values[{item, first + static_cast<DayNumber>(k)}] = days[k];
    values = m_values[{item, date}];
    return true;
}

CCellContent* CScheduleBottomUtilizationGridBase::GetCellContent(DayNumber date, int line, const void*)
{
    const CellKey key{line, 0, date};
    if (CCellContent* cached = FindCachedContent(key))
        return cached;
    qmt_data::IHoliday* holiday = FindLoadedHoliday(date);
    std::unique_ptr<CCellContent> content;
    int item = -1, lineInItem = 0;
    UtilizationValues values;
    if (MapLine(line, item, lineInItem) && GetValues(date, line, values)) {
        if (m_list->items[static_cast<std::size_t>(item)]->isShiftTypeItem)
            content = m_creator->CreateForUtilization(date, values.count, values.minimum, values.maximum,
                                                      m_list->showShiftRequirement && lineInItem == 0,
                                                      holiday, m_planType);
        else
            content = m_creator->CreateForAbsentCount(date, values.count, holiday, m_planType);
    } else {
        content = m_creator->CreateEmpty(date, holiday, 0);
    }
    // A null from the creator is not stored, so the next request for the cell tries again.
    return content ? StoreContent(key, std::move(content)) : nullptr;
}

int CScheduleBottomUtilizationGridBase::GetRowBorderType(int line, const void*)
{
    int item = -1, lineInItem = 0;
    if (!MapLine(line, item, lineInItem))
        return m_noItemBorder ? kRowBorderNormal : kRowBorderNone;
    if (!m_list->showShiftRequirement)
        return kRowBorderNormal;
    // The thick border closes an item: it lies on the second line of a shift type item and on the
    // only line of the others.
    const bool twoLines = m_list->items[static_cast<std::size_t>(item)]->isShiftTypeItem != 0;
    return twoLines && lineInItem == 0 ? kRowBorderNormal : kRowBorderThick;
}

void CScheduleBottomUtilizationGridBase::ClearCellCache()
{
    CGridBase::ClearCellCache();
    m_values.clear();
}

} // namespace qmt_plan
