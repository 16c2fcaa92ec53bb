/*
 * Translates grid cells into (shift type, day) pairs and reads or changes the employee's
 * restriction for each pair in the set of working copies. SetRows has to come before CellValue and
 * Apply, because both take the shift type from m_rows once the grid accepts the row. Find refills
 * one detached key item for each lookup, so lookups on the same object share state although Find
 * is const.
 */
#include "ShiftTypeRestrictionRules.h"

#include <algorithm>
#include <qmt_data_employees.h>

namespace qmt_staff {

CShiftTypeRestrictionRules::CShiftTypeRestrictionRules(qmt_data::IEmployee* scratch, int firstDayOfWeek)
    : m_scratch(scratch != nullptr ? scratch->GetShiftTypeRestrictions() : nullptr), m_grid(firstDayOfWeek, 1)
{
    // Without a scratch collection the key stays null, and Find then answers null for every pair.
    if (m_scratch != nullptr)
        m_key = m_scratch->CreateItem();
}

CShiftTypeRestrictionRules::~CShiftTypeRestrictionRules()
{
    if (m_key != nullptr)
        m_key->ReleaseIfDetached();
}

bool CShiftTypeRestrictionRules::Load(qmt_data::IEmployee* employee, bool asCopy)
{
    if (employee == nullptr)
        return false;
    qmt_data::IShiftTypeRestrictions* restrictions = employee->GetShiftTypeRestrictions();
    // The buffer is sized by GetCount, then cut to the number GetItems reports as written.
    std::vector<qmt_data::IShiftTypeRestriction*> items(restrictions->GetCount());
    items.resize(restrictions->GetItems(items.data()));
    return m_items.Load(items, asCopy, m_scratch);
}

void CShiftTypeRestrictionRules::SetRows(std::vector<qmt_data::IShiftType*> shiftTypes)
{
    m_rows = std::move(shiftTypes);
    m_grid.SetRowCount(static_cast<int>(m_rows.size()));
    for (int row = 0; row < static_cast<int>(m_rows.size()); ++row) {
        qmt_data::IShiftType* shiftType = m_rows[static_cast<std::size_t>(row)];
        for (int day = 0; day < kGridDays; ++day)
            m_grid.SetEnabled(row, day, shiftType != nullptr && shiftType->IsValidOnDay(day));
    }
}

qmt_data::IShiftTypeRestriction* CShiftTypeRestrictionRules::Find(qmt_data::IShiftType* shiftType, int day) const
{
    if (m_key == nullptr)
        return nullptr;
    m_key->SetShiftType(shiftType);
    m_key->SetWeekday(day);
    return m_items.Find(m_key);
}

int CShiftTypeRestrictionRules::CellValue(int row, int column) const
{
    const int day = m_grid.DayOfColumn(column);
    if (day < 0 || !m_grid.IsEnabled(row, day))
        return -1;
    qmt_data::IShiftTypeRestriction* found = Find(m_rows[static_cast<std::size_t>(row)], day);
    return found != nullptr ? found->GetRestriction() : 0;
}

bool CShiftTypeRestrictionRules::ApplyToDay(qmt_data::IShiftType* shiftType, int day, int value)
{
    qmt_data::IShiftTypeRestriction* found = Find(shiftType, day);
    if (found != nullptr) {
        if (value != 0)
            found->SetRestriction(value);
        else
            m_items.Remove(found);
        return true;
    }
    // Clearing a pair that has no working copy is already done, so nothing is created for it.
    if (value == 0)
        return true;
    qmt_data::IShiftTypeRestriction* created = m_scratch != nullptr ? m_scratch->CreateItem() : nullptr;
    if (created == nullptr)
        return false;
    created->SetShiftType(shiftType);
    created->SetWeekday(day);
    created->SetRestriction(value);
    // A copy the set did not take still belongs to this method and is released here.
    if (!m_items.Insert(created))
        created->ReleaseIfDetached();
    return true;
}

bool CShiftTypeRestrictionRules::Apply(const std::vector<std::pair<int, int>>& cells, int value)
{
    // A value of 5 becomes 2 and -1 becomes 0.
    value = std::clamp(value, 0, kRestrictionValues - 1);
    for (const auto& [row, column] : cells) {
        const int day = m_grid.DayOfColumn(column);
        if (day < 0 || !m_grid.IsEnabled(row, day))
            continue;
        // A failure stops the loop; cells handled before it keep their new value.
        if (!ApplyToDay(m_rows[static_cast<std::size_t>(row)], day, value))
            return false;
    }
    return true;
}

} // namespace qmt_staff
