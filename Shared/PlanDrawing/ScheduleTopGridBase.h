#pragma once
// ScheduleTopGridBase.h: CScheduleTopGridBase, the grid of the schedule
// view: a line per group row (or several) and one line per employee row
// kind for each employee row. The per-day data behind the cells is built for
// a range of days at once (the window widens the range) and cached per line
// and day, like the contents.

#include "GridBase.h"
#include "ScheduleDateData.h"
#include "SelectionState.h"

#include <map>
#include <qmt_view_rows.h>
#include <utility>
#include <vector>

namespace qmt_filters {
class IFilter;
}

namespace qmt_plan {

// Employee row kinds: what a line of an employee row shows.
inline constexpr int kRowKindActualPlan = 0;
inline constexpr int kRowKindTargetPlan = 1;
inline constexpr int kRowKindDifference = 2;
inline constexpr int kRowKindNotes = 3;
inline constexpr int kRowKindEmpty = 4;

// The row kinds of the settings: "ScheduleViewCustomEmployeeRows" (comma-
// separated kinds) when it exists, else the predefined selection of
// "ScheduleViewPredefinedEmployeeRowsSelection" followed by
// "ScheduleViewAdditionalEmptyRowCount" empty lines; never empty (at least
// [0]). Answers the number of kinds.
std::size_t LoadScheduleEmployeeRowKinds(std::vector<int>& kinds);

// The row of a schedule that owns a line, where a group row takes
// `linesPerGroupRow` lines and an employee row `linesPerEmployee` (each at
// least 1), with the line's index within the row and the row's line count;
// null for a line outside the rows.
const qmt_toolkit::SelectionRow* FindScheduleRow(const qmt_toolkit::CSelectionState* rows, int line,
                                                 int linesPerGroupRow, int linesPerEmployee, int& lineInRow,
                                                 int& lineCount);

// The key of a schedule row: group, employee and the group the employee is
// listed under; the record the views' row messages carry.
using ScheduleRowKey = qmt_app_api::ViewRowRecord;

class CScheduleTopGridBase : public CGridBase
{
public:
    CScheduleTopGridBase();
    ~CScheduleTopGridBase() override;

    void SetDefaults();
    // The row of the list that owns the line: its key, the line's employee
    // row kind (unchanged for group rows) and the row's name. False and an
    // empty key for a line outside the rows.
    bool GetRowInfo(int line, ScheduleRowKey& key, int& kind, std::u16string& name) const;
    CGroupScheduleDateData* GetGroupData(const ScheduleRowKey& key, DayNumber date, int line);
    CEmployeeScheduleDateData* GetEmployeeData(const ScheduleRowKey& key, DayNumber date, int line, int kind);

    CCellContent* GetCellContent(DayNumber date, int line, const void* context) override;
    int GetRowBorderType(int line, const void* context) override;
    void ClearCellCache() override;

    // The active filter, or null (the window answers).
    virtual qmt_filters::IFilter* GetActiveFilter() = 0;
    // The days whose data is built on a miss of the date; the window widens
    // it to the days around the date that are not cached yet.
    virtual std::pair<DayNumber, DayNumber> GetCellDateRange(DayNumber date, int line, bool groupRow);
    // Whether the per-day data of the line and date is built already (group
    // lines and employee lines are cached apart).
    bool IsDayDataCached(int line, DayNumber date, bool groupRow) const;

    qmt_toolkit::CSelectionState* m_rows = nullptr; // not owned
    int m_linesPerGroupRow = 1;
    bool m_withOvertimes = false;
    bool m_withStaffing = false;
    std::uint32_t m_kindMask = kKindEverything;
    std::int32_t m_planType = 0;
    std::vector<int> m_employeeRowKinds{kRowKindActualPlan};
    bool m_noItemBorder = true;

private:
    std::map<std::pair<int, DayNumber>, std::unique_ptr<CGroupScheduleDateData>> m_groupData;
    std::map<std::pair<int, DayNumber>, std::unique_ptr<CEmployeeScheduleDateData>> m_employeeData;
};

} // namespace qmt_plan
