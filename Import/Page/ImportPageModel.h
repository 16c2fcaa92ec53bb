#pragma once
// What an import page decides without a widget: the source names of a
// file's first row, whether a new file needs new sources, the assignment by
// equal names, the rows of the preview, the template header, the folder to
// remember for the file dialog, and the rows of the error list.

#include "DelimitedTextFile.h"
#include "MapModel.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_import {

struct ImportError;

// A file as it was when its columns were read: its path, size and time of
// its last change. The page reads the columns again when the stamp of the
// file now differs (another program rewrote it under the same path); a
// missing or unreadable file has size 0 and no time.
struct ImportFileStamp
{
    std::u16string path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type changed{};
    bool operator==(const ImportFileStamp&) const = default;
};
ImportFileStamp StampOfImportFile(const std::u16string& path);

// The names of the sources after the empty entry 0: the header texts when
// the first row is a header, otherwise columnName(k) for k from 1.
std::vector<std::u16string> SourceNames(const ImportRow& firstRow, bool headerRow,
                                        const std::function<std::u16string(int)>& columnName);
// Whether the first row of a new file keeps the sources: with a header row
// the same texts, one by one; without it the same number of columns.
bool SameSources(const ImportRow& firstRow, bool headerRow, const std::vector<std::u16string>& remembered);
// Fills the model's sources (the empty entry and the names) and assigns the
// stored mapping, an entry outside the sources being 0.
void RebuildSources(CMapModel& model, const std::vector<std::u16string>& names, const std::vector<int>& stored);

// The text with A to Z turned into a to z and every other unit unchanged.
std::u16string ToLowerAscii(std::u16string_view text);
// Assigns to each target the first source whose name equals its caption,
// ignoring the case of A to Z only; with skipExisting a target that has a
// source keeps it, and a target without an equal name keeps its source.
void AssignByNames(CMapModel& model, bool skipExisting);

struct PreviewTable
{
    std::vector<std::u16string> captions; // the row caption, then every target's
    std::vector<std::vector<std::u16string>> rows;
    std::vector<int> fileRows; // the file's 0-based row of each row
    // Beside rows, cell by cell: why the import refuses the cell, one
    // message a line; empty for a cell it takes.
    std::vector<std::vector<std::u16string>> refusals;
};
// The preview of the file's rows under the model's mapping: every row but
// the header row (when there is one) and rows without a field or with one
// empty field, as its number from 1 and, per target, the cell of its source
// column or an empty cell.
PreviewTable BuildPreview(const CMapModel& model, const std::vector<ImportRow>& rows, bool headerRow,
                          std::u16string rowCaption);

// Marks the cells of the preview that the import refuses: each error goes
// to the cell of its row and of the first target with its caption (an error
// of the whole row, without a caption, to none). When anything is refused,
// a last column (caption refusedCaption) says for each row what is refused
// there, as "caption: message" (a row's error as its message) joined by "; ".
void MarkRefusedCells(PreviewTable& table, const std::vector<ImportError>& errors,
                      const std::function<std::u16string(const ImportError&)>& messageText,
                      std::u16string refusedCaption);

// The target captions, one a line.
std::u16string TemplateHeader(const CMapModel& model);
// Copies text into a buffer of size units, cut (never inside a surrogate
// pair) and terminated.
void CopyToBuffer(std::u16string_view text, char16_t* buffer, std::size_t size);
// The first required target without a source (or any required target while
// there are no sources), -1 for none.
int FirstUnassignedRequired(const CMapModel& model);

// The folder of a file: the path up to its last separator ("/" or "\"),
// without the separators before it, but never shorter than its root ("/",
// "D:\"); empty without a separator.
std::u16string ImportFolderOf(std::u16string_view path);

// The rows of the error list: the errors ordered by their row (stable), each
// as the row number from 1, the caption, the value and the message text.
std::vector<std::vector<std::u16string>>
ErrorListRows(const std::vector<ImportError>& errors,
              const std::function<std::u16string(const ImportError&)>& messageText);

} // namespace qmt_import
