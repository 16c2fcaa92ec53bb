#pragma once
// RosterGridBase.h: CRosterGridBase, the grid of the roster: one line per
// listed employee of a roster row in the visible period, the rows of the
// roster list one after the other, a thin border between the lines of a row
// and a thick one under its last line.

#include "GridBase.h"
#include "RosterList.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace qmt_filters {
class IFilter;
}

namespace qmt_plan {

// The context the roster window hands to CGridBase::Draw: its visible days.
struct RosterPeriod
{
    DayNumber first = 0;
    DayNumber last = 0;
};

class CRosterGridBase : public CGridBase
{
public:
    // The roster row (index) and the line within it that hold a grid line;
    // false (-1, 0) for a line outside the rows.
    bool MapLine(int line, const RosterPeriod& period, int& item, int& lineInItem) const;
    // The employee entry of the line on the date, or null.
    CRosterCellData* FindRosterCell(DayNumber date, int line, const RosterPeriod& period);

    CCellContent* GetCellContent(DayNumber date, int line, const void* context) override;
    // Also forgets the employees' names taken for the contents.
    void ClearCellCache() override;
    int GetRowBorderType(int line, const void* context) override;
    virtual qmt_filters::IFilter* GetActiveFilter() { return nullptr; }

    CRosterList* m_rosterList = nullptr; // not owned
    bool m_noItemBorder = true;

private:
    // The display name the employee list holds for the employee. The names
    // are copied into a hashed index on the first content after the cache
    // was cleared (every data change clears it): the list's own ordered map
    // costs a walk through scattered nodes for each of ten thousand cells.
    std::u16string_view EmployeeName(qmt_data::IEmployee* employee);

    std::unordered_map<qmt_data::IEmployee*, std::u16string> m_names;
};

} // namespace qmt_plan
