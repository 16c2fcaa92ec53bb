#pragma once
// CDelimitedTextFile: the reader of import files, delimited text (comma-,
// semicolon- or tab-separated values) read into rows of text fields. The
// engine reads whole files with it, the import page the first row for the
// column names and the whole file for the preview.
//
// The file format:
// - Encoding by the first bytes: FF FE UTF-16 little-endian, FE FF UTF-16
//   big-endian (an odd last byte is ignored), EF BB BF UTF-8. Without a mark
//   the bytes are UTF-8 when they hold at least one valid sequence of two to
//   four bytes (or none above 0x7F); bytes from 0x80 up that form no valid
//   sequence at all are text in the legacy code page (windows-1252) of the
//   spreadsheets that wrote such files. In UTF-8 each bad byte sequence is
//   replaced alone by U+FFFD, so a pasted or damaged byte never turns the
//   rest of the file over; so is a UTF-16 surrogate without its pair, and a
//   byte windows-1252 does not define. ReplacedRows() names the rows that
//   held such replacements. An empty file and a file that holds only a
//   byte-order mark (of any encoding) read alike: no rows.
// - What no text holds refuses the whole file, with its reason (Fault) and,
//   where it stands in a row, that row (FaultRow): a zero byte (a UTF-16 or
//   UTF-32 text saved without its mark, or no text at all: read as UTF-8
//   every cell would hold zero bytes, and a cell is stored only up to its
//   first); a UTF-32 mark (the import reads no UTF-32); a byte-order mark
//   after the start (another file appended there, in a byte order of its
//   own); a file that ends inside a character (a UTF-16 file of an odd
//   length, or ending in the first half of a surrogate pair, a UTF-8 file
//   ending inside a sequence: cut short). An odd last byte that can only be
//   the first byte of a line end (a line feed, carriage return or zero byte)
//   is the one exception: it is dropped, nothing of the text is lost.
// - Every carriage return is removed first; line feeds end rows.
// - Fields are separated by the delimiter. A field that begins with the
//   quotation character runs to the next quotation character that is not
//   doubled; delimiters and line feeds inside it are ordinary, a doubled
//   quotation character stands for one, and text between the closing
//   quotation character and the next delimiter or line feed is dropped. A
//   quotation character elsewhere is ordinary. A quoted field that is never
//   closed makes the whole file unreadable: it would swallow every row after
//   it. When the delimiter equals the quotation character nothing is quoted.
// - A final line feed adds no row; an empty line is a row of one empty
//   field; a delimiter at the end of a line gives an empty last field, at the
//   end of the whole text none.
// - Files larger than the reader's size limit (64-bit sizes) are refused.
// - Whether the text ends with a line feed is kept (LastRowUnended): a last
//   row without one may have been cut, which the engine can tell from the
//   cells such a row lacks.
//
// Every line of the file is a row, so a row's index in Rows() is its 0-based
// position in the file, empty lines and a header line included: the index
// by which the engine reports errors.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_import {

using ImportRow = std::vector<std::u16string>;

// Why the reader refused a file.
enum class ImportFileFault
{
    None,
    CannotOpen,    // missing, no regular file, or a read failed
    TooLarge,      // above the size limit
    UnclosedQuote, // a quoted field that is never closed (FaultRow: where it opens)
    ZeroByte,      // a zero byte or NUL character (FaultRow: its row)
    Utf32,         // a UTF-32 byte-order mark
    MarkInside,    // a byte-order mark after the start (FaultRow: its row)
    CutCharacter,  // the file ends inside a character
};

class CDelimitedTextFile
{
public:
    static constexpr std::uint64_t DefaultMaxFileSize = std::uint64_t{200} << 20;

    // quotation 0: fields are never quoted.
    CDelimitedTextFile(char16_t delimiter, char16_t quotation,
                       std::uint64_t maxFileSize = DefaultMaxFileSize);

    // Reads, decodes and parses the whole file; maxRows 0 is no limit. False
    // when the file cannot be opened or read, is larger than the limit, or
    // holds what no text holds (Fault says which); the rows are then empty.
    // With a row limit, what stands after the last row read is not looked at.
    bool Load(const std::u16string& path, std::size_t maxRows);
    // Replaces the rows by those of the text; false (and no rows) for an
    // unclosed quoted field. maxRows 0 is no limit; otherwise parsing stops
    // as soon as that many rows are stored.
    bool Parse(std::u16string_view text, std::size_t maxRows);
    void Clear()
    {
        m_rows.clear();
        m_replacedRows.clear();
        m_fault = ImportFileFault::None;
        m_faultRow = 0;
        m_lastRowUnended = false;
    }

    // Why the last Load or Parse failed (None after a success).
    ImportFileFault Fault() const { return m_fault; }
    // The 0-based row where the fault stands (UnclosedQuote, ZeroByte,
    // MarkInside).
    std::size_t FaultRow() const { return m_faultRow; }
    // The text's last row ends without a line feed.
    bool LastRowUnended() const { return m_lastRowUnended; }

    const std::vector<ImportRow>& Rows() const { return m_rows; }
    // The rows (their indices in Rows(), ascending) whose text holds a U+FFFD
    // that stands for bytes which were no text of the file's encoding (Load
    // only; none after Parse). A U+FFFD that the file itself encodes is no
    // replacement.
    const std::vector<std::size_t>& ReplacedRows() const { return m_replacedRows; }
    std::vector<ImportRow> TakeRows() { return std::move(m_rows); }

    // The text of a file's bytes by the encoding rules above (what no text
    // holds stays in it).
    static std::u16string Decode(std::string_view bytes);

private:
    // `replaced`: the positions of replaced characters in the text,
    // ascending. rowOfPosition (when given) receives the row in which the
    // text's `position` stands, npos when no row read holds it.
    bool ParseText(std::u16string_view text, std::size_t maxRows, const std::vector<std::size_t>& replaced,
                   std::size_t position = std::u16string_view::npos, std::size_t* rowOfPosition = nullptr);
    bool Fail(ImportFileFault fault, std::size_t row = 0);

    char16_t m_delimiter;
    char16_t m_quotation;
    std::uint64_t m_maxFileSize;
    std::vector<ImportRow> m_rows;
    std::vector<std::size_t> m_replacedRows;
    ImportFileFault m_fault = ImportFileFault::None;
    std::size_t m_faultRow = 0;
    bool m_lastRowUnended = false;
};

} // namespace qmt_import
