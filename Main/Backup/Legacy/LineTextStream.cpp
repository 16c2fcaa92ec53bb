/*
 * Reads lines and numbers from a file held in memory, with one cursor, m_position, that all
 * reading moves forward and only Seek can set back. A single value is read in three steps:
 * ValueStart notes where it begins, NumberToken cuts out its characters for std::from_chars, and
 * SkipRestOfValueLine reports anything behind it and goes to the next line. Rows take several
 * tokens before they skip. Parsing does not depend on the locale, so the decimal separator is a
 * point.
 */
#include "LineTextStream.h"

#include <algorithm>
#include <charconv>
#include <qmt_backup.h>

namespace qmt_backup {

namespace {

// Written out because std::isspace depends on the locale and is undefined for negative char
// values, which bytes above 127 can be.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

CLineTextStream::CLineTextStream(std::string bytes, bool textMode)
    : m_bytes(std::move(bytes)), m_textMode(textMode)
{
}

void CLineTextStream::Seek(std::size_t position)
{
    m_position = std::min(position, m_bytes.size());
}

bool CLineTextStream::TryReadLine(std::string& line)
{
    // Only the true end gives false. An empty line gives true with an empty text, and a line feed
    // at the end of the file starts no further line: "a\n" holds one line.
    if (AtEnd())
        return false;
    const std::size_t end = m_bytes.find('\n', m_position);
    const std::size_t stop = end == std::string::npos ? m_bytes.size() : end;
    line.assign(m_bytes, m_position, stop - m_position);
    // A carriage return is dropped only before a line feed that was found; on a last line without
    // one it stays. Without text mode "abc\r\n" is read as "abc\r".
    if (m_textMode && end != std::string::npos && !line.empty() && line.back() == '\r')
        line.pop_back();
    m_position = end == std::string::npos ? m_bytes.size() : end + 1;
    return true;
}

std::string CLineTextStream::ReadLine()
{
    std::string line;
    if (!TryReadLine(line))
        Fail();
    return line;
}

void CLineTextStream::SkipLines(std::size_t count)
{
    // Raises when the file has fewer lines left, whereas SkipRestOfLine stops quietly at the end.
    for (std::size_t i = 0; i < count; ++i)
        SkipLine();
}

void CLineTextStream::SkipRestOfLine()
{
    const std::size_t end = m_bytes.find('\n', m_position);
    m_position = end == std::string::npos ? m_bytes.size() : end + 1;
}

std::size_t CLineTextStream::ValueStart()
{
    while (!AtEnd() && IsSpace(m_bytes[m_position]))
        ++m_position;
    return m_position;
}

void CLineTextStream::SkipRestOfValueLine(std::size_t start)
{
    // npos is the largest size_t, so the minimum turns a missing line feed into the end of the
    // file.
    const std::size_t end = std::min(m_bytes.find('\n', m_position), m_bytes.size());
    const bool blank = std::all_of(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_position),
                                   m_bytes.begin() + static_cast<std::ptrdiff_t>(end), IsSpace);
    // For "7,5" read as an integer the cursor stands on the comma: the handler gets "7,5" as the
    // text and "7" as the value. It is called before the line is skipped, so that LineNumber still
    // gives the value's line. Both views point into m_bytes.
    if (!blank && onTrailingText) {
        std::string_view text = std::string_view(m_bytes).substr(start, end - start);
        while (!text.empty() && IsSpace(text.back()))
            text.remove_suffix(1);
        onTrailingText(LineNumber(), text, std::string_view(m_bytes).substr(start, m_position - start));
    }
    SkipRestOfLine();
}

std::string_view CLineTextStream::NumberToken(bool decimal)
{
    // Line feeds count as white space here, so blank lines before a number are passed over.
    while (!AtEnd() && IsSpace(m_bytes[m_position]))
        ++m_position;
    const std::size_t start = m_position;
    std::size_t at = start;
    const std::size_t size = m_bytes.size();
    if (at < size && (m_bytes[at] == '+' || m_bytes[at] == '-'))
        ++at;
    std::size_t digits = 0;
    while (at < size && IsDigit(m_bytes[at]))
        ++at, ++digits;
    if (decimal) {
        // Digits on either side of the point count together: ".5" and "5." are numbers, a lone "."
        // is not.
        if (at < size && m_bytes[at] == '.') {
            ++at;
            while (at < size && IsDigit(m_bytes[at]))
                ++at, ++digits;
        }
        // The exponent is taken only when a digit follows. "2e+5" is one token, while "3e" gives
        // "3" and leaves the cursor on the "e".
        if (digits > 0 && at < size && (m_bytes[at] == 'e' || m_bytes[at] == 'E')) {
            std::size_t exponent = at + 1;
            if (exponent < size && (m_bytes[exponent] == '+' || m_bytes[exponent] == '-'))
                ++exponent;
            if (exponent < size && IsDigit(m_bytes[exponent])) {
                while (exponent < size && IsDigit(m_bytes[exponent]))
                    ++exponent;
                at = exponent;
            }
        }
    }
    // Fails before the cursor moves, so the message names the line where the number was expected.
    if (digits == 0)
        Fail();
    m_position = at;
    return std::string_view(m_bytes).substr(start, at - start);
}

std::int64_t CLineTextStream::ReadInteger(std::int64_t low, std::int64_t high)
{
    std::string_view token = NumberToken(false);
    // std::from_chars does not accept a leading plus sign. It reports a number beyond 64 bits as
    // an error, and the limits then keep the callers' narrowing casts free of loss.
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size() || value < low || value > high)
        Fail();
    return value;
}

std::int32_t CLineTextStream::ReadInt()
{
    const std::size_t start = ValueStart();
    const auto value = static_cast<std::int32_t>(ReadInteger(INT32_MIN, INT32_MAX));
    SkipRestOfValueLine(start);
    return value;
}

std::uint32_t CLineTextStream::ReadUnsigned()
{
    const std::size_t start = ValueStart();
    const auto value = static_cast<std::uint32_t>(ReadInteger(0, UINT32_MAX));
    SkipRestOfValueLine(start);
    return value;
}

std::uint64_t CLineTextStream::ReadCount()
{
    // A count can never exceed the bytes left: every record has a line.
    const std::size_t start = ValueStart();
    const auto value = static_cast<std::uint64_t>(ReadInteger(0, INT64_MAX));
    SkipRestOfValueLine(start);
    // Compared after the count's own line has been skipped, so that a damaged count cannot drive a
    // long loop: 1000 records with 200 bytes left raise at once.
    if (value > m_bytes.size() - m_position)
        Fail();
    return value;
}

double CLineTextStream::ReadDouble()
{
    const std::size_t start = ValueStart();
    std::string_view token = NumberToken(true);
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // A number outside the range of double, such as 1e999, ends here too.
    if (error != std::errc() || end != token.data() + token.size())
        Fail();
    SkipRestOfValueLine(start);
    return value;
}

bool CLineTextStream::ReadBool()
{
    const std::size_t start = ValueStart();
    const std::int64_t value = ReadInteger(0, 1);
    SkipRestOfValueLine(start);
    return value == 1;
}

void CLineTextStream::ReadIntRow(std::int32_t* values, std::size_t count)
{
    // Each number may stand on a new line, since white space before it includes line feeds. Only
    // the rest of the last number's line is skipped, and a count of 0 still skips one line.
    for (std::size_t i = 0; i < count; ++i)
        values[i] = static_cast<std::int32_t>(ReadInteger(INT32_MIN, INT32_MAX));
    SkipRestOfLine();
}

void CLineTextStream::ReadDoubleRow(double* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        std::string_view token = NumberToken(true);
        if (!token.empty() && token.front() == '+')
            token.remove_prefix(1);
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), values[i]);
        if (error != std::errc() || end != token.data() + token.size())
            Fail();
    }
    SkipRestOfLine();
}

void CLineTextStream::ReadBoolRow(bool* values, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        values[i] = ReadInteger(0, 1) == 1;
    SkipRestOfLine();
}

std::size_t CLineTextStream::LineNumber() const
{
    const std::size_t position = std::min(m_position, m_bytes.size());
    if (position < m_countedPosition) {
        m_countedPosition = 0;
        m_countedLine = 1;
    }
    m_countedLine += static_cast<std::size_t>(std::count(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_countedPosition),
                                                         m_bytes.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
    m_countedPosition = position;
    return m_countedLine;
}

void CLineTextStream::Fail() const
{
    // The message says "near" because the cursor may have left the line already, as it has when
    // ReadCount refuses a count. Digits are ASCII, so they can be widened one by one.
    const std::string number = std::to_string(LineNumber());
    throw CRestoreBackupException(CRestoreBackupException::DamagedFile,
                                  u"Unreadable value near line " +
                                      std::u16string(number.begin(), number.end()) + u".");
}

} // namespace qmt_backup
