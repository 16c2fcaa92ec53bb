#pragma once
// ShiftTypeRestrictionRules.h: the employee dialog's shift-type restrictions
// page without Qt. One grid row per visible shift type, one column per
// weekday from the user's first day of the week and one for holidays (the
// weekday grid of DayGrid.h); a cell holds the employee's restriction for
// that shift type and day: 0 none, or the values 1 and 2. A cell is enabled
// only on the days the shift type is valid on.
//
// The page keeps the restrictions as loaded and detached working copies,
// one per (shift type, day); applying a value to cells changes, creates or
// (value 0) removes working copies. At OK the two sets are diffed by key, so
// removing a restriction and setting it again is an update of the loaded
// one, or nothing when the value is the same. Restrictions of shift types
// without a row and of disabled cells are never touched.

#include "ChildItemTraits.h"
#include "ChildItems.h"
#include "DayGrid.h"

#include <vector>

namespace qmt_staff {

using ShiftTypeRestrictionSet = CChildItemSet<ShiftTypeRestrictionTraits>;

// The values a cell can take, the first of them "no restriction".
inline constexpr int kRestrictionValues = 3;

class CShiftTypeRestrictionRules
{
public:
    // scratch: the dialog's scratch employee; its restriction collection
    // makes the working copies and the key item. firstDayOfWeek 0 Monday
    // to 6 Sunday.
    CShiftTypeRestrictionRules(qmt_data::IEmployee* scratch, int firstDayOfWeek);
    ~CShiftTypeRestrictionRules();
    CShiftTypeRestrictionRules(const CShiftTypeRestrictionRules&) = delete;
    CShiftTypeRestrictionRules& operator=(const CShiftTypeRestrictionRules&) = delete;

    // Takes the employee's restrictions (collection order, the first of a
    // key wins): unless asCopy as loaded ones, and a working copy of each
    // (id -1 asCopy). False when a copy could not be made.
    bool Load(qmt_data::IEmployee* employee, bool asCopy);

    // The grid's rows, one per shift type in row order; a cell is enabled
    // when the shift type is valid on its day.
    void SetRows(std::vector<qmt_data::IShiftType*> shiftTypes);
    const std::vector<qmt_data::IShiftType*>& Rows() const { return m_rows; }
    const CDayGrid& Grid() const { return m_grid; }

    // The value a day cell shows: the working restriction's, 0 without one;
    // -1 for a disabled cell, a label column or a cell outside the grid.
    int CellValue(int row, int column) const;

    // Sets the value (clamped to 0..2) on the cells given as (row, column):
    // cells outside, in a label column or disabled are skipped. Answers
    // false when a working copy could not be made.
    bool Apply(const std::vector<std::pair<int, int>>& cells, int value);

    const ShiftTypeRestrictionSet& Restrictions() const { return m_items; }
    bool AddChanges(qmt_rest::CScheduleDataChanges& changes) const { return m_items.AddChanges(changes); }

private:
    qmt_data::IShiftTypeRestriction* Find(qmt_data::IShiftType* shiftType, int day) const;
    bool ApplyToDay(qmt_data::IShiftType* shiftType, int day, int value);

    qmt_data::IShiftTypeRestrictions* m_scratch = nullptr;
    qmt_data::IShiftTypeRestriction* m_key = nullptr;
    CDayGrid m_grid;
    std::vector<qmt_data::IShiftType*> m_rows;
    ShiftTypeRestrictionSet m_items;
};

} // namespace qmt_staff
