#pragma once
// The row layout of a report: the data class produces its rows as plain
// records of the report's own Row type, and one column table says, for every
// column in order, its caption and how a row's cell reads. The print, HTML
// and export outputs walk the same table, so the three cannot drift apart.

#include <span>
#include <string>
#include <vector>

namespace qmt_reports {

template <typename Row> struct ReportColumn
{
    int captionStringId;
    std::u16string (*cell)(const Row& row);
};

// The cells of one row, in column order.
template <typename Row>
std::vector<std::u16string> ReportCells(const Row& row, std::span<const ReportColumn<Row>> columns)
{
    std::vector<std::u16string> cells;
    cells.reserve(columns.size());
    for (const ReportColumn<Row>& column : columns)
        cells.push_back(column.cell(row));
    return cells;
}

} // namespace qmt_reports
