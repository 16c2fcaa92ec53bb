#pragma once
// Exported plans read back into the cells of PlanReadBack.h: the rows of a
// text, CSV or xlsx file, each dated column of its header row a day of the
// plan.

#include <PlanReadBack.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plan_read {

// An exported plan's rows of cells. The first row with a cell that `dateOf`
// reads as a date is the header: its dated columns are the plan's days. Each
// row after it for which `keyOf` answers a key gives its non-empty cells of
// those columns; `cellTexts` splits a cell into what it shows (by default
// the cell as a whole).
using TableRows = std::vector<std::vector<std::u16string>>;
PlanCells TableCells(const TableRows& rows, const std::function<std::optional<DayNumber>(const std::u16string&)>& dateOf,
                     const std::function<std::optional<std::u16string>(const std::vector<std::u16string>&)>& keyOf,
                     const std::function<std::vector<std::u16string>(const std::u16string&)>& cellTexts = {});

// The rows of a delimited text file in UTF-8 (with or without its byte-order
// mark): fields split at the delimiter, quoted fields as CSV quotes them.
TableRows ReadDelimitedRows(const std::string& bytes, char16_t delimiter);
// The rows of the first sheet of a workbook, each cell's text or number as
// written, a date cell's date as "Y-m-d".
TableRows ReadWorkbookRows(const std::string& path);

} // namespace plan_read
