/*
 * Turns request result codes into a stop flag and an end code, formats a date or its substitute
 * text, tests e-mail addresses and writes rows as delimited text. The address test bounds the
 * length and counts the "@" before it leaves the shape to the pattern test. Saving a table runs in
 * stages: Encode finds the widest row, FormatRow pads the rows to it, and the text is converted
 * row by row. The old file is replaced by a rename after all bytes are written.
 */
#include "SharedHelpers.h"

#include "Unicode.h"
#include "UserFormats.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace qmt_toolkit {
namespace {

bool IsBlank(char16_t c)
{
    // ECMAScript \s: white space and line terminators.
    switch (c) {
    case u' ':
    case u'\t':
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case u'\u00a0':
    case u'\u1680':
    case u'\u2028':
    case u'\u2029':
    case u'\u202f':
    case u'\u205f':
    case u'\u3000':
    case u'\ufeff':
        return true;
    default:
        return c >= u'\u2000' && c <= u'\u200a';
    }
}

} // namespace

RequestResultReaction ReactToRequestResult(int result, bool stopOnHandledFailure)
{
    const qmt_results::ResultRule rule = qmt_results::RuleForResult(result);
    // The caller's flag counts only where the rule leaves the choice to it; the end code is handed
    // on whatever the stop flag says.
    const bool stop = rule.dialogStops == qmt_results::DialogStop::Yes ||
                      (rule.dialogStops == qmt_results::DialogStop::AsCallerSays && stopOnHandledFailure);
    return {stop, rule.dialogEndCode};
}

std::u16string FormatDateOrDefault(DayNumber date, std::u16string_view format,
                                   std::u16string_view missingText)
{
    if (date == InvalidDayNumber)
        return std::u16string(missingText);
    // FormatDate gets a bare pointer, and a view need not end in a terminator, hence the copy.
    const std::u16string used = format.empty() ? GetUserDateFormat() : std::u16string(format);
    return FormatDate(date, used.c_str());
}

bool MatchesEmailPattern(std::u16string_view text)
{
    // ^\S+@\S+\.\S+$ without a regular-expression engine: a blank-free text
    // with an "@" that has something before it, and after it a "." with
    // something on both sides. Backtracking over several "@" or "." gives the
    // same answer as the pattern: some "@" at i > 0 and some "." at j with
    // i + 1 < j < size - 1.
    if (text.empty())
        return false;
    for (char16_t c : text)
        if (IsBlank(c))
            return false;
    const std::size_t at = text.find(u'@', 1);
    if (at == std::u16string_view::npos)
        return false;
    // The first "." past the character after the "@": a later one can only
    // sit closer to the end.
    const std::size_t dot = text.find(u'.', at + 2);
    // "a@b." has its "." at 3 and fails, since 4 is not below the size 4.
    return dot != std::u16string_view::npos && dot + 1 < text.size();
}

bool IsValidEmailAddress(std::u16string_view text)
{
    if (text.empty() || text.size() >= 200)
        return false;
    std::size_t ats = 0;
    for (char16_t c : text)
        ats += c == u'@' ? 1 : 0;
    return ats == 1 && MatchesEmailPattern(text);
}

CCsvTable::~CCsvTable()
{
    // Owned rows must come from new, and no row may stand in the list twice.
    if (m_ownsRows)
        for (Row* row : m_rows)
            delete row;
}

std::u16string CCsvTable::FormatRow(const Row& row, std::size_t columnCount) const
{
    // A count below the row's own size would drop the cells beyond it; Encode passes the widest
    // row's size.
    const std::size_t count = columnCount == 0 ? row.size() : columnCount;
    std::u16string text;
    for (std::size_t i = 0; i < count; ++i) {
        if (i < row.size()) {
            const std::u16string& cell = row[i];
            const bool quote =
                m_quote != 0 &&
                cell.find_first_of(std::u16string{u'\n', m_quote, m_delimiter}) != std::u16string::npos;
            if (quote) {
                text.push_back(m_quote);
                for (char16_t c : cell) {
                    text.push_back(c);
                    // With the default quote and delimiter, the cell a"b;c becomes "a""b;c".
                    if (c == m_quote)
                        text.push_back(c);
                }
                text.push_back(m_quote);
            } else {
                text += cell;
            }
        }
        if (i + 1 < count)
            text.push_back(m_delimiter);
    }
    return text;
}

bool CCsvTable::Encode(std::string& bytes) const
{
    bytes.clear();
    std::size_t columns = 0;
    for (const Row* row : m_rows)
        columns = std::max(columns, row != nullptr ? row->size() : 0);
    if (m_codePage == kCodePageUtf16LE)
        bytes = "\xFF\xFE";
    else if (m_codePage == kCodePageUtf16BE)
        bytes = "\xFE\xFF";
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        // A null row becomes an empty line without delimiters, while a row without cells still
        // gets columns - 1 of them.
        std::u16string text = m_rows[r] != nullptr ? FormatRow(*m_rows[r], columns) : std::u16string();
        if (r + 1 < m_rows.size() || m_lineBreakAfterLastRow)
            text.push_back(u'\n');
        // Only the last row can be empty here, as the earlier ones end in a line feed, so nothing
        // is skipped.
        if (text.empty())
            break;
        std::size_t count = 0;
        const std::unique_ptr<char[]> converted = WideToCodePage(text, m_codePage, count);
        // On failure the bytes converted so far stay in the output, so a caller must not use them.
        if (converted == nullptr)
            return false;
        bytes.append(converted.get(), count);
    }
    return true;
}

bool CCsvTable::SaveToFile(const std::string& path) const
{
    std::string bytes;
    if (!Encode(bytes))
        return false;
    const std::string temporary = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file)
            return false;
        file.write(bytes.data(), std::streamsize(bytes.size()));
        file.flush();
        // The flush brings buffered write errors into the stream's state before it is tested.
        if (!file) {
            file.close();
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace qmt_toolkit
