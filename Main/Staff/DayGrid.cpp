/*
 * Maps between grid columns and days and keeps one byte of enabled bits per row, where bit n
 * stands for day n. SetRowCount has to run before SetEnabled can have an effect, because rows
 * outside the count are ignored. DragCells combines the column mapping with the enabled bits.
 */
#include "DayGrid.h"

#include <algorithm>

namespace qmt_staff {

CDayGrid::CDayGrid(int firstDayOfWeek, int labelColumns)
    : m_firstDay(firstDayOfWeek >= 0 && firstDayOfWeek < 7 ? firstDayOfWeek : 0),
      m_labelColumns(std::max(labelColumns, 0))
{
}

int CDayGrid::DayOfColumn(int column) const
{
    const int k = column - m_labelColumns;
    if (k < 0 || k >= kGridDays)
        return -1;
    // With first day 6 and one label column, column 1 gives day 6 and column 2 gives (6 + 1) % 7 =
    // 0.
    return k == kHolidayDay ? kHolidayDay : (m_firstDay + k) % 7;
}

int CDayGrid::ColumnOfDay(int day) const
{
    if (day < 0 || day > kHolidayDay)
        return -1;
    if (day == kHolidayDay)
        return m_labelColumns + kHolidayDay;
    // Adding 7 keeps the remainder from going negative: day 0 with first day 6 gives 1, not -6.
    return m_labelColumns + (day - m_firstDay + 7) % 7;
}

void CDayGrid::SetRowCount(int rows)
{
    // Replaces the whole vector, so cells disabled earlier are enabled again.
    m_enabled.assign(static_cast<std::size_t>(std::max(rows, 0)), 0xFF);
}

void CDayGrid::SetEnabled(int row, int day, bool enabled)
{
    if (row < 0 || row >= RowCount() || day < 0 || day > kHolidayDay)
        return;
    const auto bit = static_cast<std::uint8_t>(1u << day);
    auto& cells = m_enabled[static_cast<std::size_t>(row)];
    cells = enabled ? static_cast<std::uint8_t>(cells | bit) : static_cast<std::uint8_t>(cells & ~bit);
}

bool CDayGrid::IsEnabled(int row, int day) const
{
    if (row < 0 || row >= RowCount() || day < 0 || day > kHolidayDay)
        return false;
    return (m_enabled[static_cast<std::size_t>(row)] & (1u << day)) != 0;
}

std::vector<DayCell> CDayGrid::DragCells(int row, int fromColumn, int toColumn) const
{
    std::vector<DayCell> cells;
    if (row < 0 || row >= RowCount())
        return cells;
    const int firstDayColumn = m_labelColumns;
    const int lastDayColumn = m_labelColumns + kGridDays - 1;
    // Tested before clamping, or a drag wholly inside the label columns would select the first
    // day.
    if (std::max(fromColumn, toColumn) < firstDayColumn || std::min(fromColumn, toColumn) > lastDayColumn)
        return cells;
    const int from = std::clamp(std::min(fromColumn, toColumn), firstDayColumn, lastDayColumn);
    const int to = std::clamp(std::max(fromColumn, toColumn), firstDayColumn, lastDayColumn);
    for (int column = from; column <= to; ++column) {
        const int day = DayOfColumn(column);
        if (IsEnabled(row, day))
            cells.push_back({row, day});
    }
    return cells;
}

} // namespace qmt_staff
