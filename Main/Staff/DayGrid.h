#pragma once
// DayGrid.h: the model of the weekday grids of the staff dialogs (one row
// per item such as a shift type, one column per weekday and one for
// holidays), without Qt. Days are 0 Monday to 6 Sunday and 7 holidays; the
// grid shows the seven weekdays from the user's first day of the week, the
// holidays last, after the label columns. A cell can be disabled (a shift
// type not valid on that day); a drag along one row selects the enabled
// day cells between the pressed and the current column.

#include <cstdint>
#include <vector>

namespace qmt_staff {

inline constexpr int kHolidayDay = 7;
inline constexpr int kGridDays = 8;

struct DayCell
{
    int row = 0;
    int day = 0;
    friend bool operator==(const DayCell&, const DayCell&) = default;
};

class CDayGrid
{
public:
    // firstDayOfWeek 0 Monday to 6 Sunday (anything else counts as Monday);
    // labelColumns columns before the first day (the row's name).
    explicit CDayGrid(int firstDayOfWeek = 0, int labelColumns = 1);

    int FirstDayOfWeek() const { return m_firstDay; }
    int LabelColumns() const { return m_labelColumns; }
    int ColumnCount() const { return m_labelColumns + kGridDays; }

    // The day a column shows; -1 for a label column or a column outside.
    int DayOfColumn(int column) const;
    // The column that shows the day (0 to 7); -1 for another value.
    int ColumnOfDay(int day) const;

    // Rows start with every day cell enabled.
    void SetRowCount(int rows);
    int RowCount() const { return static_cast<int>(m_enabled.size()); }
    void SetEnabled(int row, int day, bool enabled);
    bool IsEnabled(int row, int day) const;

    // The enabled day cells of a drag in one row from one column to
    // another (either order), in column order; a label column or a column
    // outside is clamped to the day columns.
    std::vector<DayCell> DragCells(int row, int fromColumn, int toColumn) const;

private:
    int m_firstDay;
    int m_labelColumns;
    std::vector<std::uint8_t> m_enabled; // one bit per day, by row
};

} // namespace qmt_staff
