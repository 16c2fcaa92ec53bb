#pragma once
// CLineTextStream: the reading of the line-text backup formats over the
// file's bytes in memory.
//
// A line is the bytes up to the next line feed. In text mode (format 4) a
// carriage return in front of a line feed belongs to the line end; without
// it (formats 2 and 3) it stays part of the line. Numbers are read in the
// classic syntax after skipping white space (line feeds included), and the
// rest of their line is skipped.
//
// A value that cannot be read (no digits, a truth value other than 0 or 1,
// the end of the file) raises CRestoreBackupException DamagedFile naming the
// line: nothing more is read from a stream that failed once. A single value
// followed on its line by more than blanks ("7,5" read as 7) is read as the
// formats have it, and `onTrailingText` hears of it; a row of numbers skips
// the rest of its line without a word, as some records keep values there
// that are discarded on purpose.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qmt_backup {

class CLineTextStream
{
public:
    CLineTextStream(std::string bytes, bool textMode);

    std::size_t Position() const { return m_position; }
    std::size_t Size() const { return m_bytes.size(); }
    bool AtEnd() const { return m_position >= m_bytes.size(); }
    // The bytes from the position to the end of the file.
    std::string_view Rest() const { return std::string_view(m_bytes).substr(std::min(m_position, m_bytes.size())); }
    // Moves to a position taken from Position().
    void Seek(std::size_t position);

    // The next line without its end; false at the end of the file (nothing
    // is consumed then).
    bool TryReadLine(std::string& line);
    // The next line; the end of the file raises.
    std::string ReadLine();
    void SkipLine() { ReadLine(); }
    void SkipLines(std::size_t count);
    // Skips up to and including the next line feed.
    void SkipRestOfLine();

    std::int32_t ReadInt();
    std::uint32_t ReadUnsigned();
    std::uint64_t ReadCount();
    double ReadDouble();
    bool ReadBool();
    // Several numbers on one line, the rest of the line skipped after the last.
    void ReadIntRow(std::int32_t* values, std::size_t count);
    void ReadDoubleRow(double* values, std::size_t count);
    void ReadBoolRow(bool* values, std::size_t count);

    // The 1-based line number of the current position (for messages). Counted
    // on from the last position asked for, so that asking record by record
    // costs one pass over the file.
    std::size_t LineNumber() const;
    // The line of the value read last: the line before the current position
    // when that begins a line (reading a value skips the rest of its line).
    std::size_t LastReadLine() const
    {
        const std::size_t line = LineNumber();
        return line > 1 && m_position > 0 && m_position <= m_bytes.size() && m_bytes[m_position - 1] == '\n'
                   ? line - 1
                   : line;
    }
    [[noreturn]] void Fail() const;

    // Called with the line number, the text of the line from the value on
    // and the value's own text, when a single value's line holds more.
    std::function<void(std::size_t line, std::string_view text, std::string_view value)> onTrailingText;

private:
    // Skips white space to where a value begins; its position.
    std::size_t ValueStart();
    // Skips the rest of the line of a single value that began at `start`.
    void SkipRestOfValueLine(std::size_t start);
    // The characters of a number at the current position after white space;
    // raises when there is none.
    std::string_view NumberToken(bool decimal);
    std::int64_t ReadInteger(std::int64_t low, std::int64_t high);

    std::string m_bytes;
    std::size_t m_position = 0;
    bool m_textMode;
    // The line of a position counted before.
    mutable std::size_t m_countedPosition = 0;
    mutable std::size_t m_countedLine = 1;
};

} // namespace qmt_backup
