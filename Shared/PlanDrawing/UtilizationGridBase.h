#pragma once
// UtilizationGridBase.h: CScheduleBottomUtilizationGridBase, the grid of the
// utilisation pane under the schedule: per row of the utilisation list and
// day the number of the group's members planned with the row's shift types
// (beside the requirement line when it is shown) or absent with its leave
// types. The counts are computed for a range of days on a miss and cached.

#include "GridBase.h"
#include "StaffUtilizationList.h"

#include <map>
#include <utility>

namespace qmt_plan {

struct UtilizationValues
{
    int count = 0;    // planned or absent members; -1 not available
    int minimum = -1; // -1: none
    int maximum = -1;
};

class CScheduleBottomUtilizationGridBase : public CGridBase
{
public:
    // The row (index) and its line (0, or 1 for the planned line of a
    // shift-type row under its requirement line); false outside the rows.
    bool MapLine(int line, int& item, int& lineInItem) const;
    bool GetValues(DayNumber date, int line, UtilizationValues& values);
    // Whether the counts of the row (index) on the date are in the cache.
    bool IsCached(int item, DayNumber date) const { return m_values.count({item, date}) != 0; }

    CCellContent* GetCellContent(DayNumber date, int line, const void* context) override;
    int GetRowBorderType(int line, const void* context) override;
    void ClearCellCache() override;
    // The days counted on a miss of the date; the window widens it.
    virtual std::pair<DayNumber, DayNumber> GetCellDateRange(DayNumber date, int item);

    CStaffUtilizationList* m_list = nullptr; // not owned
    std::int32_t m_planType = 0;
    bool m_noItemBorder = true;

private:
    std::map<std::pair<int, DayNumber>, UtilizationValues> m_values;
};

} // namespace qmt_plan
