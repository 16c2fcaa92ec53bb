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

bool HasByteOrderMark(std::string_view bytes)
{
    return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF") ||
           bytes.starts_with("\xEF\xBB\xBF");
}

// The text of the bytes by the encoding rules, carriage returns removed.
std::u16string DecodeWithoutReturns(std::string_view bytes)
{
    std::u16string text;
    if (HasByteOrderMark(bytes)) {
        // The file says what it is: a bad UTF-8 sequence becomes U+FFFD
        // rather than a guess.
        text = ftk::DecodeText(bytes);
    } else {
        // UTF-8 unless the bytes that belong to no valid sequence outnumber
        // the valid sequences of two to four bytes: then the file is text in
        // windows-1252, whose letters only now and then happen to form a
        // valid sequence. In a UTF-8 file each such byte is the windows-1252
        // character of its own, so one pasted character never turns the rest
        // of the file over.
        qmt_unicode_lib::Utf8Census census;
        text = qmt_unicode_lib::Utf8WithAnsiBytesToWide(bytes, census);
        if (census.strayBytes > census.sequences)
            text = DecodeLegacy(bytes);
    }
    std::erase(text, u'\r');
    return text;
}

// The whole file read into a buffer that is not zeroed first. False when
// the file cannot be opened or read, is no regular file, is larger than
// maxSize or shrinks while it is read.
bool ReadWholeFile(const std::u16string& path, std::uint64_t maxSize, std::unique_ptr<char[]>& bytes,
                   std::size_t& size)
{
    const int handle = ::open(qmt_unicode_lib::WideToUtf8(path, false).c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0)
        return false;
    struct stat status
    {
    };
    bool read = ::fstat(handle, &status) == 0 && S_ISREG(status.st_mode) &&
                static_cast<std::uint64_t>(status.st_size) <= maxSize &&
                static_cast<std::uint64_t>(status.st_size) <= std::numeric_limits<std::size_t>::max() / 4;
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
    return read;
}

} // namespace

CDelimitedTextFile::CDelimitedTextFile(char16_t delimiter, char16_t quotation, std::uint64_t maxFileSize)
    : m_delimiter(delimiter), m_quotation(quotation), m_maxFileSize(maxFileSize)
{
}

std::u16string CDelimitedTextFile::Decode(std::string_view bytes)
{
    return DecodeWithoutReturns(bytes);
}

bool CDelimitedTextFile::Load(const std::u16string& path, std::size_t maxRows)
{
    Clear();
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    if (!ReadWholeFile(path, m_maxFileSize, bytes, size))
        return false;
    std::u16string text;
    try {
        text = DecodeWithoutReturns(std::string_view(bytes.get(), size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    bytes.reset();
    return ParseText(text, maxRows);
}

bool CDelimitedTextFile::Parse(std::u16string_view text, std::size_t maxRows)
{
    if (text.find(u'\r') == std::u16string_view::npos)
        return ParseText(text, maxRows);
    std::u16string copy(text);
    std::erase(copy, u'\r');
    return ParseText(copy, maxRows);
}

bool CDelimitedTextFile::ParseText(std::u16string_view text, std::size_t maxRows)
{
    Clear();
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
                if (found == nullptr) {
                    Clear();
                    return false; // never closed
                }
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
