#pragma once
// RosterGridBase.h: CRosterGridBase, the grid of the roster: one line per
// listed employee of a roster row in the visible period, the rows of the
// roster list one after the other, a thin border between the lines of a row
// and a thick one under its last line.

#include "GridBase.h"
#include "RosterList.h"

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
    int GetRowBorderType(int line, const void* context) override;
    virtual qmt_filters::IFilter* GetActiveFilter() { return nullptr; }

    CRosterList* m_rosterList = nullptr; // not owned
    bool m_noItemBorder = true;
};

} // namespace qmt_plan
