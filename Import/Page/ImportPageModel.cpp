/*
 * Turns a file's rows and the grid's mapping into what the page shows, working on plain data. The
 * first row gives the source names, RebuildSources puts them into the model, and AssignByNames or
 * a stored mapping links targets to them. BuildPreview reads the rows through those links, and
 * MarkRefusedCells then adds the errors to its table. Throughout, source 0 means no column and
 * source k means field k - 1 of a row, while rows count from 0 inside and from 1 in shown text.
 */
#include "ImportPageModel.h"

#include "ImportBase.h"

#include <ShortForms.h>
#include <Unicode.h>
#include <algorithm>
#include <map>

namespace qmt_import {

std::vector<std::u16string> SourceNames(const ImportRow& firstRow, bool headerRow,
                                        const std::function<std::u16string(int)>& columnName)
{
    std::vector<std::u16string> names;
    names.reserve(firstRow.size());
    for (std::size_t k = 0; k < firstRow.size(); ++k)
        names.push_back(headerRow ? firstRow[k] : columnName(static_cast<int>(k) + 1));
    return names;
}

bool SameSources(const ImportRow& firstRow, bool headerRow, const std::vector<std::u16string>& remembered)
{
    // Comparing the sizes first also keeps std::equal from reading past the end of the remembered
    // names.
    if (firstRow.size() != remembered.size())
        return false;
    return !headerRow || std::equal(firstRow.begin(), firstRow.end(), remembered.begin());
}

void RebuildSources(CMapModel& model, const std::vector<std::u16string>& names, const std::vector<int>& stored)
{
    // The order matters: the empty entry goes in first so that names[0] becomes source 1, and the
    // stored mapping comes last because its entries are judged against the sources present.
    model.ResetMapping();
    model.AddSource(u"");
    for (const std::u16string& name : names)
        model.AddSource(name);
    model.ApplyMapping(stored);
}

std::u16string ToLowerAscii(std::u16string_view text)
{
    std::u16string lower(text);
    for (char16_t& c : lower)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return lower;
}

void AssignByNames(CMapModel& model, bool skipExisting)
{
    const std::vector<std::u16string>& sources = model.Sources();
    for (int i = 0; i < model.TargetCount(); ++i) {
        const MapTarget& target = model.Targets()[i];
        if (skipExisting && target.source > 0)
            continue;
        const std::u16string caption = ToLowerAscii(target.caption);
        for (std::size_t k = 0; k < sources.size(); ++k) {
            // The first match wins: for the caption "date" and the headers "DATE" and "Date",
            // source 1 is taken. Nothing marks a source as used, so two targets with equal
            // captions get the same one.
            if (ToLowerAscii(sources[k]) == caption) {
                model.SetSource(i, static_cast<int>(k));
                break;
            }
        }
    }
}

PreviewTable BuildPreview(const CMapModel& model, const std::vector<ImportRow>& rows, bool headerRow,
                          std::u16string rowCaption)
{
    PreviewTable table;
    table.captions.push_back(std::move(rowCaption));
    for (const MapTarget& target : model.Targets())
        table.captions.push_back(target.caption);
    for (std::size_t index = 0; index < rows.size(); ++index) {
        const ImportRow& row = rows[index];
        // A row of two or more empty fields is kept; only a lone blank field counts as an empty
        // line.
        if ((index == 0 && headerRow) || row.empty() || (row.size() == 1 && TrimText(row[0]).empty()))
            continue;
        std::vector<std::u16string> cells;
        cells.reserve(model.Targets().size() + 1);
        // The number is the row's place in the file, not in the preview: below a header the first
        // data row shows 2.
        const std::string number = std::to_string(index + 1);
        cells.emplace_back(number.begin(), number.end());
        for (const MapTarget& target : model.Targets()) {
            // Rows may be shorter than the first one: source 3 in a row of 2 fields gives an empty
            // cell instead of a read past its end.
            const bool present = target.source > 0 && static_cast<std::size_t>(target.source) <= row.size();
            cells.push_back(present ? row[target.source - 1] : std::u16string());
        }
        // One empty refusal per cell, the row number's included, so that both tables share their
        // column index. The size must be taken before cells is moved away.
        table.refusals.emplace_back(cells.size());
        table.rows.push_back(std::move(cells));
        table.fileRows.push_back(static_cast<int>(index));
    }
    return table;
}

void MarkRefusedCells(PreviewTable& table, const std::vector<ImportError>& errors,
                      const std::function<std::u16string(const ImportError&)>& messageText,
                      std::u16string refusedCaption)
{
    // Skipped rows make the two countings differ: with a header in file row 0 and a blank file row
    // 2, file row 4 is preview row 2. Errors in rows the preview leaves out find no entry and are
    // passed over.
    std::map<int, std::size_t> rowOfFileRow;
    for (std::size_t i = 0; i < table.fileRows.size(); ++i)
        rowOfFileRow.emplace(table.fileRows[i], i);
    std::vector<std::u16string> reasons(table.rows.size());
    bool refused = false;
    for (const ImportError& error : errors) {
        const auto row = rowOfFileRow.find(error.row);
        if (row == rowOfFileRow.end())
            continue;
        const std::u16string message = messageText(error);
        std::u16string& reason = reasons[row->second];
        // An error of the whole row (no caption) marks no cell and is said
        // in the row's reasons alone.
        if (!error.caption.empty()) {
            // The search starts after the row caption, so a field with the same caption as the row
            // number is still found in its own column. This needs captions to hold at least that
            // first entry, as BuildPreview provides.
            const auto caption = std::find(table.captions.begin() + 1, table.captions.end(), error.caption);
            if (caption == table.captions.end())
                continue;
            const auto column = static_cast<std::size_t>(caption - table.captions.begin());
            std::u16string& cell = table.refusals[row->second][column];
            if (!cell.empty())
                cell += u'\n';
            cell += message;
        }
        if (!reason.empty())
            reason += u"; ";
        // A message "bad day" for Date followed by a row error "no employee" reads "Date: bad day;
        // no employee".
        reason += error.caption.empty() ? message : error.caption + u": " + message;
        refused = true;
    }
    if (!refused)
        return;
    table.captions.push_back(std::move(refusedCaption));
    // Each row grows by its reason, empty where nothing is refused, and its refusals by an empty
    // entry, so the widths stay equal and the reason cell itself is never marked.
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        table.rows[i].push_back(std::move(reasons[i]));
        table.refusals[i].emplace_back();
    }
}

std::u16string TemplateHeader(const CMapModel& model)
{
    std::vector<std::u16string> captions;
    for (const MapTarget& target : model.Targets())
        captions.push_back(target.caption);
    return JoinStrings(captions, u"\n");
}

void CopyToBuffer(std::u16string_view text, char16_t* buffer, std::size_t size)
{
    // Without room for even the terminator nothing is written. Otherwise one unit is reserved for
    // it, so a size of 5 takes at most 4 units of text.
    if (buffer == nullptr || size == 0)
        return;
    // Cut to the buffer's room, never between the halves of a pair.
    const std::u16string fitting = qmt_toolkit::CutToLength(text, size - 1);
    std::copy(fitting.begin(), fitting.end(), buffer);
    buffer[fitting.size()] = u'\0';
}

// Returns the index of the target, not its source. An empty source list counts as unassigned
// whatever source number a target still holds.
int FirstUnassignedRequired(const CMapModel& model)
{
    const bool noSources = model.Sources().empty();
    for (int i = 0; i < model.TargetCount(); ++i) {
        const MapTarget& target = model.Targets()[i];
        if (target.required && (noSources || target.source < 1))
            return i;
    }
    return -1;
}

std::u16string ImportFolderOf(std::u16string_view path)
{
    const auto isSeparator = [](char16_t c) { return c == u'/' || c == u'\\'; };
    std::size_t root = 0;
    if (path.size() >= 3 && path[1] == u':' && isSeparator(path[2]))
        root = 3;
    else if (!path.empty() && isSeparator(path[0]))
        root = 1;
    // First drops the file name, then the separators before it, stopping at the root:
    // "D:\in\a.csv" gives "D:\in", "D:\a.csv" gives "D:\", and "a.csv" gives an empty text.
    std::size_t end = path.size();
    while (end > 0 && !isSeparator(path[end - 1]))
        --end;
    if (end == 0)
        return {};
    while (end > root && isSeparator(path[end - 1]))
        --end;
    return std::u16string(path.substr(0, std::max(end, root)));
}

std::vector<std::vector<std::u16string>>
ErrorListRows(const std::vector<ImportError>& errors,
              const std::function<std::u16string(const ImportError&)>& messageText)
{
    std::vector<const ImportError*> sorted;
    sorted.reserve(errors.size());
    for (const ImportError& error : errors)
        sorted.push_back(&error);
    // Sorts pointers into errors rather than copies. Errors of the same row stay in the order they
    // were reported.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ImportError* a, const ImportError* b) { return a->row < b->row; });
    std::vector<std::vector<std::u16string>> rows;
    rows.reserve(sorted.size());
    for (const ImportError* error : sorted) {
        // Widened before adding 1, so that the largest int does not overflow.
        const std::string number = std::to_string(static_cast<long long>(error->row) + 1);
        rows.push_back({std::u16string(number.begin(), number.end()), error->caption, error->cell,
                        messageText(*error)});
    }
    return rows;
}

ImportFileStamp StampOfImportFile(const std::u16string& path)
{
    ImportFileStamp stamp;
    stamp.path = path;
    const std::filesystem::path file(qmt_unicode_lib::WideToUtf8(path, false));
    // The error_code overloads report a failure here instead of throwing. Their failure values are
    // replaced by 0 and the default time, so two stamps of the same missing file compare equal.
    std::error_code error;
    stamp.size = std::filesystem::file_size(file, error);
    if (error)
        stamp.size = 0;
    stamp.changed = std::filesystem::last_write_time(file, error);
    if (error)
        stamp.changed = {};
    return stamp;
}

} // namespace qmt_import
