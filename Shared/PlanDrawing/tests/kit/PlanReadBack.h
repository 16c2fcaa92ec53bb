#pragma once
// Plans read back as their reader sees them, cell by cell: what a printed,
// previewed or shown plan draws, placed into the grid of its row captions and
// its day columns by where it stands on the device. A plan becomes a map from
// a cell (its row's key and its date) to the texts the cell shows, which a
// test compares whole with what the schedule holds: a shift drawn one row or
// one day off, a block drawn without its cells or a row missing all show as
// a cell that differs. (The reports' tests read exported plans into the same
// map.)

#include <DayNumber.h>
#include <RecordingDC.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plan_read {

// A cell: its row's key (an employee, an item, a month) and its date.
using CellKey = std::pair<std::u16string, DayNumber>;
// The texts of every cell that shows any, in the order they were drawn or
// written.
using PlanCells = std::map<CellKey, std::vector<std::u16string>>;

// A text the plan drawing bases put on the device, with its extent there.
struct PlacedText
{
    std::u16string text;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    double CentreX() const { return left + width / 2; }
    double CentreY() const { return top + height / 2; }
};

// The lines that the plan drawers wrote among a page's or a window's calls,
// moved by (dx, dy) on the device: every line written by TextOut. Lines
// written by DrawText (the document's tables and text lines: captions, the
// legend, notes, the date-range corner) are left out.
std::vector<PlacedText> PlanTexts(const std::vector<qmt_draw::RecordedCall>& calls, double dx = 0, double dy = 0);

// A block of a drawn plan: a time bar whose day row (the day numbers, left
// to right) heads the columns, the row captions below it, top to bottom, and
// every text below the day row that stands in one of the columns, in the row
// of the last caption at or above it (a row header names an item on its
// first line only).
struct DrawnCell
{
    int row = 0;
    int column = 0;
    std::u16string text;
};
struct DrawnBlock
{
    std::vector<int> days;
    std::vector<std::u16string> rows;
    std::vector<DrawnCell> cells;
};
// The blocks of the texts, top to bottom. A day row is a run of at least
// two day numbers on one line that follow each other (after the 28th to the
// 31st comes the 1st); a block reaches down to the next block's time bar,
// which stands as high above its day row as the first block's.
std::vector<DrawnBlock> ReadDrawnBlocks(const std::vector<PlacedText>& texts);

// The cells of the blocks of one plan, in the order they were drawn, whose
// range begins at `first`. A block's columns are the days from the first
// date not before the previous block's first that has its day numbers in
// that order: the same date where the block continues the rows of the one
// before (its first caption is not the plan's first), a later one where it
// starts them again. `rowKey` turns a caption into the row's key; an empty
// key marks a row that continues the previous block's last row (a row
// header's mark of an item continued from the page before). A block whose
// days fit no date within a year is added to `problems`.
PlanCells DatedCells(const std::vector<DrawnBlock>& blocks, DayNumber first, std::vector<std::string>& problems,
                     const std::function<std::u16string(const std::u16string&)>& rowKey = {});

// The cells of a year calendar: a row for each month of the year (captions
// are not read), a column for each day of the month.
PlanCells CalendarCells(const DrawnBlock& block, int year, const std::u16string& key,
                        std::vector<std::string>& problems);

// Where two plans differ, one line a cell, expected then read ("Adams, Ann
// 2024-01-08: E | -"), the first twelve and the count of the others; empty
// when they are equal.
std::string Differences(const PlanCells& expected, const PlanCells& actual);

} // namespace plan_read
