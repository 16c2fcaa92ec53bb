/*
 * Turns an exported table, delimited text or a workbook sheet, into plan cells keyed by row key
 * and day. Two readers bring their format to the same rows of UTF-16 texts, and TableCells then
 * picks the cells out of these through the caller's callbacks. The readers share no state, and one
 * takes the file's bytes while the other takes a path. Workbook dates arrive as "Y-m-d" texts, so
 * the caller's dateOf has to read that form.
 */
#include "ExportReadBack.h"

#include <Unicode.h>
#include <WrittenFiles.h>

namespace plan_read {

PlanCells TableCells(const TableRows& rows, const std::function<std::optional<DayNumber>(const std::u16string&)>& dateOf,
                     const std::function<std::optional<std::u16string>(const std::vector<std::u16string>&)>& keyOf,
                     const std::function<std::vector<std::u16string>(const std::u16string&)>& cellTexts)
{
    PlanCells cells;
    std::map<std::size_t, DayNumber> dated;
    std::size_t r = 0;
    // The whole header row is scanned before dated is tested again, and r has then moved past it,
    // so the next loop starts at the first row below. Without a date in any row, r reaches the end
    // and the result is empty.
    for (; r < rows.size() && dated.empty(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            if (const std::optional<DayNumber> date = dateOf(rows[r][c]))
                dated[c] = *date;
    for (; r < rows.size(); ++r) {
        const std::optional<std::u16string> key = keyOf(rows[r]);
        if (!key)
            continue;
        for (const auto& [column, date] : dated) {
            // Rows may be shorter than the header, so the column is checked before it is indexed.
            if (column >= rows[r].size() || rows[r][column].empty())
                continue;
            // Rows with the same key add to one list per day instead of replacing it.
            std::vector<std::u16string>& texts = cells[{*key, date}];
            if (cellTexts) {
                for (std::u16string& text : cellTexts(rows[r][column]))
                    texts.push_back(std::move(text));
            } else {
                texts.push_back(rows[r][column]);
            }
        }
    }
    return cells;
}

TableRows ReadDelimitedRows(const std::string& bytes, char16_t delimiter)
{
    std::u16string text = qmt_unicode_lib::Utf8ToWide(bytes);
    if (!text.empty() && text.front() == u'\uFEFF')
        text.erase(0, 1);
    TableRows rows;
    std::vector<std::u16string> row;
    std::u16string field;
    bool quoted = false;
    // Tells a row begun since the last line break from the end of the text: "a\n" gives one row,
    // while a last line of just "" still gives a row with one empty field.
    bool any = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"')
                field += u'"', ++i;
            else if (c == u'"')
                quoted = false;
            else
                field += c;
        } else if (c == u'"' && field.empty()) {
            // A quote opens quoting only at the start of a field; later in an unquoted field it is
            // kept as a character.
            quoted = true;
        } else if (c == delimiter) {
            row.push_back(std::move(field));
            field.clear();
        } else if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row.push_back(std::move(field));
            field.clear();
            rows.push_back(std::move(row));
            row.clear();
            any = false;
            continue;
        } else {
            field += c;
        }
        any = true;
    }
    if (any || !field.empty()) {
        row.push_back(std::move(field));
        rows.push_back(std::move(row));
    }
    return rows;
}

TableRows ReadWorkbookRows(const std::string& path)
{
    TableRows rows;
    for (const auto& [place, cell] : written_files::ReadWorkbookCells(path)) {
        const auto [row, column] = place;
        // Rows and columns count from 1 and the sheet may leave gaps, which stay as empty rows or
        // texts so that positions hold.
        if (rows.size() < static_cast<std::size_t>(row))
            rows.resize(static_cast<std::size_t>(row));
        std::vector<std::u16string>& cells = rows[static_cast<std::size_t>(row - 1)];
        if (cells.size() < static_cast<std::size_t>(column))
            cells.resize(static_cast<std::size_t>(column));
        std::u16string text = qmt_unicode_lib::Utf8ToWide(cell.value);
        if (cell.kind == 'd') {
            // The serial counts a 29 February 1900 that was not.
            const long serial = std::stol(cell.value);
            // Serial 1 becomes day 2415021, 1 January 1900; from 61 on one day is taken off, so 61
            // becomes 2415080, 1 March 1900.
            text = FormatDate(static_cast<DayNumber>(serial + 2415020 - (serial > 60 ? 1 : 0)), u"Y-m-d");
        }
        cells[static_cast<std::size_t>(column - 1)] = std::move(text);
    }
    return rows;
}

} // namespace plan_read
