#pragma once
// The files the export writers wrote, read back for the tests: a zip
// package's entries, a workbook's cells with its shared strings looked up,
// a calendar's events as their content lines. Header only; the reading of
// the zip records is the zip toolkit's own.

#include <CentralDirectoryFileHeader.h>
#include <Compression.h>
#include <EndOfCentralDirectoryRecord.h>
#include <ZipException.h>

#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace written_files {

inline std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The entries of a zip file in the order of its directory: each name and its
// inflated bytes. Raises ztk::CZipException for a damaged file.
inline std::vector<std::pair<std::string, std::string>> ReadZipEntries(const std::filesystem::path& path)
{
    struct File
    {
        int handle;
        ~File() { ::close(handle); }
    } file{::open(path.c_str(), O_RDONLY)};
    if (file.handle < 0)
        throw ztk::CZipException(ztk::kZipFileError);
    const std::uint64_t size = std::filesystem::file_size(path);
    ztk::CEndOfCentralDirectoryRecord end;
    if (!end.Read(file.handle, size))
        throw ztk::CZipException(ztk::kZipTruncated);
    std::vector<std::pair<std::string, std::string>> entries;
    std::uint64_t offset = end.centralDirectoryOffset;
    for (int i = 0; i < end.totalCentralDirectoryRecords; ++i) {
        ztk::CCentralDirectoryFileHeader header;
        header.Read(file.handle, offset);
        const std::vector<std::uint8_t> data = ztk::ReadEntryData(file.handle, size, header.localHeaderOffset);
        entries.emplace_back(std::string(header.fileName.begin(), header.fileName.end()),
                             std::string(data.begin(), data.end()));
        offset += ztk::CCentralDirectoryFileHeader::kFixedSize + header.fileName.size() + header.extraField.size() +
                  header.fileComment.size();
    }
    return entries;
}

// The entry of that name; empty when there is none.
inline std::string ZipEntry(const std::vector<std::pair<std::string, std::string>>& entries, std::string_view name)
{
    for (const auto& [entryName, bytes] : entries)
        if (entryName == name)
            return bytes;
    return {};
}

// Element text as written: the four entities undone (an _xHHHH_ escape
// stays as it is).
inline std::string XmlText(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out.push_back(text[i]);
            continue;
        }
        for (const auto& [entity, c] : {std::pair<std::string_view, char>{"&lt;", '<'}, {"&gt;", '>'},
                                        {"&amp;", '&'}, {"&quot;", '"'}})
            if (text.substr(i, entity.size()) == entity) {
                out.push_back(c);
                i += entity.size() - 1;
                break;
            }
    }
    return out;
}

// The text between `open`'s end and `close` from `at` on; `at` moves past it.
inline std::string_view Between(std::string_view xml, std::size_t& at, std::string_view open, std::string_view close)
{
    const std::size_t start = xml.find(open, at);
    if (start == std::string_view::npos) {
        at = std::string_view::npos;
        return {};
    }
    const std::size_t end = xml.find(close, start + open.size());
    at = end == std::string_view::npos ? end : end + close.size();
    return xml.substr(start + open.size(), end - start - open.size());
}

// A cell read back: its kind ('i' an integer, 'n' a number, 'd' a date,
// 't' a time, 's' a text, shared or inline) and its value (a text's text).
struct WorkbookCell
{
    char kind = 0;
    std::string value;
    bool inlineText = false;
};

// The cells of a workbook's sheet by (row, column).
inline std::map<std::pair<int, int>, WorkbookCell> ReadWorkbookCells(const std::filesystem::path& path)
{
    const auto entries = ReadZipEntries(path);
    std::vector<std::string> strings;
    const std::string table = ZipEntry(entries, "xl/sharedStrings.xml");
    for (std::size_t at = 0; at != std::string::npos;) {
        const std::string_view item = Between(table, at, "<si><t", "</t></si>");
        if (at != std::string::npos)
            strings.push_back(XmlText(item.substr(item.find('>') + 1)));
    }
    const std::string sheet = ZipEntry(entries, "xl/worksheets/sheet1.xml");
    std::map<std::pair<int, int>, WorkbookCell> cells;
    for (std::size_t at = sheet.find("<c r=\""); at != std::string::npos; at = sheet.find("<c r=\"", at)) {
        at += 6;
        int column = 0;
        for (; sheet[at] >= 'A' && sheet[at] <= 'Z'; ++at)
            column = column * 26 + (sheet[at] - 'A' + 1);
        int row = 0;
        for (; sheet[at] >= '0' && sheet[at] <= '9'; ++at)
            row = row * 10 + (sheet[at] - '0');
        const std::size_t tagEnd = sheet.find('>', at);
        const std::string_view attributes = std::string_view(sheet).substr(at, tagEnd - at);
        WorkbookCell cell;
        cell.kind = attributes.find("t=\"") != std::string_view::npos ? 's'
                    : attributes.find("s=\"1\"") != std::string_view::npos ? 'n'
                    : attributes.find("s=\"2\"") != std::string_view::npos ? 'd'
                    : attributes.find("s=\"3\"") != std::string_view::npos ? 't'
                                                                           : 'i';
        cell.inlineText = attributes.find("t=\"inlineStr\"") != std::string_view::npos;
        if (attributes.ends_with("/")) {
            at = tagEnd;
        } else if (cell.inlineText) {
            const std::string_view text = Between(sheet, at, "<t", "</t>");
            cell.value = XmlText(text.substr(text.find('>') + 1));
        } else {
            cell.value = std::string(Between(sheet, at, "<v>", "</v>"));
            if (cell.kind == 's')
                cell.value = strings.at(std::stoul(cell.value));
        }
        cells[{row, column}] = std::move(cell);
    }
    return cells;
}

// The cells row by row, a tab between columns, each its kind and value
// ("i12", "n2", "d45292", "sAdams"); an empty place in a row stays empty.
inline std::string WorkbookRows(const std::filesystem::path& path)
{
    const auto cells = ReadWorkbookCells(path);
    int columns = 0;
    int rows = 0;
    for (const auto& [place, cell] : cells) {
        rows = std::max(rows, place.first);
        columns = std::max(columns, place.second);
    }
    std::string text;
    for (int row = 1; row <= rows; ++row) {
        if (row > 1)
            text += '\n';
        for (int column = 1; column <= columns; ++column) {
            if (column > 1)
                text += '\t';
            const auto found = cells.find({row, column});
            if (found != cells.end())
                text += found->second.kind + found->second.value;
        }
    }
    return text;
}

// The content lines of each event of a calendar file, unfolded, in order.
inline std::vector<std::vector<std::string>> ReadCalendarEvents(const std::filesystem::path& path)
{
    const std::string text = FileBytes(path);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        const std::string line = text.substr(at, end - at);
        if (!line.empty() && line.front() == ' ' && !lines.empty())
            lines.back() += line.substr(1);
        else
            lines.push_back(line);
        at = end == std::string::npos ? text.size() : end + 2;
    }
    std::vector<std::vector<std::string>> events;
    bool inside = false;
    for (const std::string& line : lines) {
        if (line == "BEGIN:VEVENT")
            events.emplace_back();
        else if (line == "END:VEVENT")
            inside = false;
        else if (inside)
            events.back().push_back(line);
        inside = inside || line == "BEGIN:VEVENT";
    }
    return events;
}

} // namespace written_files
