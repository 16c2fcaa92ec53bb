// The weekday grid: columns from the user's first day of the week, the
// holidays last, and a drag along one row that skips disabled cells.

#include "DayGrid.h"

#include <gtest/gtest.h>
#include <vector>

using namespace qmt_staff;

namespace {

TEST(DayGrid, ColumnsStartWithTheFirstDayOfTheWeekAndEndWithHolidays)
{
    struct Case
    {
        int firstDay;
        std::vector<int> days; // of columns 0 to 8
    };
    const Case cases[] = {
        {0, {-1, 0, 1, 2, 3, 4, 5, 6, 7}},
        {6, {-1, 6, 0, 1, 2, 3, 4, 5, 7}},
        {2, {-1, 2, 3, 4, 5, 6, 0, 1, 7}},
        {9, {-1, 0, 1, 2, 3, 4, 5, 6, 7}}, // an unknown first day counts as Monday
    };
    for (const Case& c : cases) {
        const CDayGrid grid(c.firstDay);
        std::vector<int> days;
        for (int column = 0; column < grid.ColumnCount(); ++column) {
            days.push_back(grid.DayOfColumn(column));
            if (column > 0) {
                EXPECT_EQ(grid.ColumnOfDay(days.back()), column);
            }
        }
        EXPECT_EQ(days, c.days) << "first day " << c.firstDay;
        EXPECT_EQ(grid.DayOfColumn(9), -1);
    }
}

TEST(DayGrid, DragSelectsTheEnabledDayCellsOfOneRow)
{
    CDayGrid grid(6);
    grid.SetRowCount(2);
    grid.SetEnabled(1, 5, false); // Saturday, column 7
    EXPECT_EQ(grid.DragCells(0, 1, 2), (std::vector<DayCell>{{0, 6}, {0, 0}}));
    EXPECT_EQ(grid.DragCells(1, 8, 6), (std::vector<DayCell>{{1, 4}, {1, 7}}));
    EXPECT_EQ(grid.DragCells(0, 0, 1), (std::vector<DayCell>{{0, 6}})) << "the label column is no day";
    EXPECT_TRUE(grid.DragCells(0, 0, 0).empty());
    EXPECT_TRUE(grid.DragCells(2, 1, 8).empty()) << "no such row";
    grid.SetEnabled(1, 5, true);
    EXPECT_EQ(grid.DragCells(1, 7, 7), (std::vector<DayCell>{{1, 5}}));
}

} // namespace
