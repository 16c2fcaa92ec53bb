#include "DelimitedTextFile.h"

#include <FileToolkit.h>
#include <Unicode.h>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace qmt_import {

namespace {

// windows-1252, NUL bytes kept (the code page conversion stops at a NUL).
std::u16string DecodeLegacy(std::string_view bytes)
{
    std::u16string text;
    text.reserve(bytes.size());
    std::size_t start = 0;
    while (start <= bytes.size()) {
        std::size_t nul = bytes.find('\0', start);
        if (nul == std::string_view::npos)
            nul = bytes.size();
        text += MultiByteToWide(bytes.substr(start, nul - start), kCodePageWindows1252);
        if (nul < bytes.size())
            text.push_back(u'\0');
        start = nul + 1;
    }
    return text;
}

bool IsHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool IsLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Replaces each surrogate of a UTF-16 text that is not part of a pair by
// U+FFFD (no character can be written with it), noting where.
void ReplaceLoneSurrogates(std::u16string& text, std::vector<std::size_t>& replaced)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1])) {
            ++at;
        } else if (IsHighSurrogate(text[at]) || IsLowSurrogate(text[at])) {
            text[at] = u'\uFFFD';
            replaced.push_back(at);
        }
    }
}

// The text of the bytes by the encoding rules, carriage returns removed;
// `replaced` receives the positions in it of the U+FFFD that stand for bytes
// which are no text of the file's encoding, ascending. `fault` is set for a
// file the encoding rules refuse as a whole (a UTF-32 mark, a file that ends
// inside a character); the text is then empty.
std::u16string DecodeWithoutReturns(std::string_view bytes, std::vector<std::size_t>& replaced,
                                    ImportFileFault& fault)
{
    replaced.clear();
    fault = ImportFileFault::None;
    std::u16string text;
    // A UTF-32 mark begins like the little-endian UTF-16 one: it is told by
    // the two zero bytes after it (a UTF-16 text does not begin with NUL).
    if (bytes.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
        bytes.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
        fault = ImportFileFault::Utf32;
        return text;
    }
    const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    const bool utf8Mark = bytes.starts_with("\xEF\xBB\xBF");
    if (utf16) {
        // An odd last byte is half a character: the file was cut, unless
        // it can only be the first byte of a line end (of either byte
        // order, or appended by a tool that wrote it as one byte).
        if (bytes.size() % 2 != 0 && bytes.back() != '\n' && bytes.back() != '\r' && bytes.back() != '\0') {
            fault = ImportFileFault::CutCharacter;
            return text;
        }
        text = ftk::DecodeText(bytes);
        if (!text.empty() && IsHighSurrogate(text.back())) {
            fault = ImportFileFault::CutCharacter; // cut between the halves of a pair
            text.clear();
            return text;
        }
        ReplaceLoneSurrogates(text, replaced);
    } else {
        // The file says that it is UTF-8 with its mark, or holds at least
        // one valid sequence of two to four bytes: UTF-8, each bad byte
        // sequence alone replaced by U+FFFD (a character pasted from
        // elsewhere or a damaged byte never turns the rest of the file
        // over). Without a mark and without any valid sequence, bytes from
        // 0x80 up are text in windows-1252 (the legacy code page), as a
        // spreadsheet's text export writes them.
        qmt_unicode_lib::Utf8Census census;
        qmt_unicode_lib::Utf8Replacements replacements;
        text = qmt_unicode_lib::Utf8ToWideMarked(utf8Mark ? bytes.substr(3) : bytes, census, replacements);
        if (!utf8Mark && census.sequences == 0 && census.strayBytes > 0) {
            // A file whose one letter of three or four bytes was cut is no
            // windows-1252: "â‚" closes no text.
            if (qmt_unicode_lib::EndsInsideUtf8Sequence(bytes, true)) {
                fault = ImportFileFault::CutCharacter;
                text.clear();
                return text;
            }
            text = DecodeLegacy(bytes);
            // The five bytes windows-1252 does not define; it has no U+FFFD
            // of its own.
            for (std::size_t at = text.find(u'\uFFFD'); at != std::u16string::npos; at = text.find(u'\uFFFD', at + 1))
                replaced.push_back(at);
        } else if (qmt_unicode_lib::EndsInsideUtf8Sequence(bytes)) {
            // Read as UTF-8 and ending inside a sequence: cut short. (In
            // windows-1252 every byte is a whole character.)
            fault = ImportFileFault::CutCharacter;
            text.clear();
            return text;
        } else {
            replaced = std::move(replacements.positions);
        }
    }
    // Carriage returns go; the positions move with the text.
    std::size_t kept = 0;
    std::size_t mark = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] == u'\r')
            continue;
        if (mark < replaced.size() && replaced[mark] == at)
            replaced[mark++] = kept;
        text[kept++] = text[at];
    }
    text.resize(kept);
    return text;
}

// The first character of the text that no text holds: a NUL, or a
// byte-order mark (of either order) after the start. npos when none.
std::size_t FirstForeignCharacter(std::u16string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char16_t c = text[at];
        if (c == u'\0' || c == u'\uFEFF' || c == u'\uFFFE')
            return at;
    }
    return std::u16string_view::npos;
}

// The whole file read into a buffer that is not zeroed first. CannotOpen
// when the file cannot be opened or read, is no regular file or shrinks
// while it is read; TooLarge above maxSize.
ImportFileFault ReadWholeFile(const std::u16string& path, std::uint64_t maxSize, std::unique_ptr<char[]>& bytes,
                              std::size_t& size)
{
    const int handle = ::open(qmt_unicode_lib::WideToUtf8(path, false).c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return ImportFileFault::CannotOpen;
    struct stat status
    {
    };
    bool read = ::fstat(handle, &status) == 0 && S_ISREG(status.st_mode);
    if (read && (static_cast<std::uint64_t>(status.st_size) > maxSize ||
                 static_cast<std::uint64_t>(status.st_size) > std::numeric_limits<std::size_t>::max() / 4)) {
        ::close(handle);
        return ImportFileFault::TooLarge;
    }
    if (read) {
        size = static_cast<std::size_t>(status.st_size);
        bytes.reset(new (std::nothrow) char[size + 1]);
        read = bytes != nullptr;
        for (std::size_t done = 0; read && done < size;) {
            const ssize_t count = ::read(handle, bytes.get() + done, size - done);
            if (count < 0 && errno == EINTR)
                continue;
            read = count > 0;
            done += read ? static_cast<std::size_t>(count) : 0;
        }
    }
    ::close(handle);
    return read ? ImportFileFault::None : ImportFileFault::CannotOpen;
}

} // namespace

CDelimitedTextFile::CDelimitedTextFile(char16_t delimiter, char16_t quotation, std::uint64_t maxFileSize)
    : m_delimiter(delimiter), m_quotation(quotation), m_maxFileSize(maxFileSize)
{
}

std::u16string CDelimitedTextFile::Decode(std::string_view bytes)
{
    std::vector<std::size_t> replaced;
    ImportFileFault fault = ImportFileFault::None;
    return DecodeWithoutReturns(bytes, replaced, fault);
}

bool CDelimitedTextFile::Fail(ImportFileFault fault, std::size_t row)
{
    Clear();
    m_fault = fault;
    m_faultRow = row;
    return false;
}

bool CDelimitedTextFile::Load(const std::u16string& path, std::size_t maxRows)
{
    Clear();
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    if (const ImportFileFault read = ReadWholeFile(path, m_maxFileSize, bytes, size); read != ImportFileFault::None)
        return Fail(read);
    std::u16string text;
    std::vector<std::size_t> replaced;
    ImportFileFault fault = ImportFileFault::None;
    try {
        text = DecodeWithoutReturns(std::string_view(bytes.get(), size), replaced, fault);
    } catch (const std::bad_alloc&) {
        return Fail(ImportFileFault::CannotOpen);
    }
    bytes.reset();
    if (fault != ImportFileFault::None)
        return Fail(fault);
    // What no text holds, in a row that was read, refuses the file.
    const std::size_t foreign = FirstForeignCharacter(text);
    std::size_t foreignRow = std::u16string::npos;
    if (!ParseText(text, maxRows, replaced, foreign, &foreignRow))
        return false;
    if (foreignRow != std::u16string::npos)
        return Fail(text[foreign] == u'\0' ? ImportFileFault::ZeroByte : ImportFileFault::MarkInside, foreignRow);
    return true;
}

bool CDelimitedTextFile::Parse(std::u16string_view text, std::size_t maxRows)
{
    if (text.find(u'\r') == std::u16string_view::npos)
        return ParseText(text, maxRows, {});
    std::u16string copy(text);
    std::erase(copy, u'\r');
    return ParseText(copy, maxRows, {});
}

bool CDelimitedTextFile::ParseText(std::u16string_view text, std::size_t maxRows,
                                   const std::vector<std::size_t>& replaced, std::size_t position,
                                   std::size_t* rowOfPosition)
{
    Clear();
    m_lastRowUnended = !text.empty() && text.back() != u'\n';
    std::size_t mark = 0;
    const std::size_t n = text.size();
    const char16_t* const data = text.data();
    const char16_t delimiter = m_delimiter;
    const char16_t quotation = m_quotation;
    // The end of an unquoted run: the next delimiter or line feed, or n.
    const auto runEnd = [&](std::size_t p) {
        while (p < n && data[p] != delimiter && data[p] != u'\n')
            ++p;
        return p;
    };
    std::size_t p = 0;
    ImportRow row;
    while (p < n) {
        const char16_t c = data[p];
        if (c == delimiter || c == u'\n') {
            row.emplace_back();
        } else if (quotation != 0 && c == quotation) {
            std::u16string field;
            std::size_t q = p + 1;
            std::size_t copied = q;
            for (;;) {
                const char16_t* found =
                    static_cast<const char16_t*>(std::char_traits<char16_t>::find(data + q, n - q, quotation));
                if (found == nullptr)
                    return Fail(ImportFileFault::UnclosedQuote, m_rows.size()); // never closed
                q = static_cast<std::size_t>(found - data);
                if (q + 1 < n && data[q + 1] == quotation) {
                    field.append(data + copied, q + 1 - copied); // one of the pair
                    q += 2;
                    copied = q;
                    continue;
                }
                break;
            }
            field.append(data + copied, q - copied);
            row.push_back(std::move(field));
            p = runEnd(q);
        } else {
            const std::size_t end = runEnd(p);
            row.emplace_back(data + p, end - p);
            p = end;
        }
        if (p + 1 < n && data[p] != u'\n') {
            ++p; // past the delimiter: the next field of this row
            continue;
        }
        const std::size_t fields = row.size();
        // The row's text ends at p: the replaced characters before it are its own.
        if (mark < replaced.size() && replaced[mark] <= p) {
            m_replacedRows.push_back(m_rows.size());
            while (mark < replaced.size() && replaced[mark] <= p)
                ++mark;
        }
        if (rowOfPosition != nullptr && *rowOfPosition == std::u16string_view::npos && position <= p)
            *rowOfPosition = m_rows.size();
        m_rows.push_back(std::move(row));
        row = ImportRow();
        row.reserve(fields);
        if (maxRows != 0 && m_rows.size() >= maxRows)
            break;
        ++p;
    }
    return true;
}

} // namespace qmt_import
