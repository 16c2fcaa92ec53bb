#include "DelimitedTextFile.h"

#include <Unicode.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace qmt_import {

namespace {

// Decoded text in a buffer that is not zeroed first (the files are large).
struct DecodedText
{
    std::unique_ptr<char16_t[]> data;
    std::size_t size = 0;
    std::u16string_view View() const { return {data.get(), size}; }
};

// Strict UTF-8 to UTF-16 without carriage returns: false at the first
// invalid sequence (a stray continuation byte, a truncated or overlong
// sequence, a surrogate, a value above U+10FFFF).
bool DecodeUtf8Strict(std::string_view bytes, DecodedText& out)
{
    out.data.reset(new char16_t[bytes.size() + 1]); // never more code units than bytes
    char16_t* target = out.data.get();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        // ASCII runs, eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            for (int i = 0; i < 8; ++i) {
                *target = p[i];
                target += p[i] != '\r';
            }
            p += 8;
        }
        if (p == end)
            break;
        const unsigned lead = *p;
        if (lead < 0x80) {
            *target = static_cast<char16_t>(lead);
            target += lead != '\r';
            ++p;
            continue;
        }
        int length;
        std::uint32_t value;
        std::uint32_t minimum;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, value = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, value = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, value = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (end - p < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (p[i] & 0x3F);
        }
        if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        p += length;
        if (value >= 0x10000) {
            value -= 0x10000;
            *target++ = static_cast<char16_t>(0xD800 + (value >> 10));
            *target++ = static_cast<char16_t>(0xDC00 + (value & 0x3FF));
        } else {
            *target++ = static_cast<char16_t>(value);
        }
    }
    out.size = static_cast<std::size_t>(target - out.data.get());
    return true;
}

DecodedText FromText(std::u16string_view text)
{
    DecodedText out;
    out.data.reset(new char16_t[text.size() + 1]);
    char16_t* target = out.data.get();
    for (char16_t c : text) {
        *target = c;
        target += c != u'\r';
    }
    out.size = static_cast<std::size_t>(target - out.data.get());
    return out;
}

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

} // namespace

CDelimitedTextFile::CDelimitedTextFile(char16_t delimiter, char16_t quotation, std::uint64_t maxFileSize)
    : m_delimiter(delimiter), m_quotation(quotation), m_maxFileSize(maxFileSize)
{
}

namespace {

// The text of the bytes by the encoding rules, carriage returns removed.
DecodedText DecodeWithoutReturns(std::string_view bytes)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((byteAt(0) == 0xFF && byteAt(1) == 0xFE) || (byteAt(0) == 0xFE && byteAt(1) == 0xFF))) {
        const bool bigEndian = byteAt(0) == 0xFE;
        const std::size_t units = (bytes.size() - 2) / 2;
        DecodedText out;
        out.data.reset(new char16_t[units + 1]);
        char16_t* target = out.data.get();
        for (std::size_t i = 0; i < units; ++i) {
            const unsigned first = byteAt(2 + 2 * i);
            const unsigned second = byteAt(3 + 2 * i);
            *target = static_cast<char16_t>(bigEndian ? (first << 8) | second : (second << 8) | first);
            target += *target != u'\r';
        }
        out.size = static_cast<std::size_t>(target - out.data.get());
        return out;
    }
    if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
        // Declared UTF-8: a bad sequence becomes U+FFFD rather than a guess.
        return FromText(qmt_unicode_lib::Utf8ToWide(bytes.data() + 3, bytes.size() - 3, false));
    }
    DecodedText out;
    if (DecodeUtf8Strict(bytes, out))
        return out;
    return FromText(DecodeLegacy(bytes));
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

std::u16string CDelimitedTextFile::Decode(std::string_view bytes)
{
    const DecodedText text = DecodeWithoutReturns(bytes);
    return std::u16string(text.View());
}

bool CDelimitedTextFile::Load(const std::u16string& path, std::size_t maxRows)
{
    Clear();
    std::unique_ptr<char[]> bytes;
    std::size_t size = 0;
    if (!ReadWholeFile(path, m_maxFileSize, bytes, size))
        return false;
    DecodedText text;
    try {
        text = DecodeWithoutReturns(std::string_view(bytes.get(), size));
    } catch (const std::bad_alloc&) {
        return false;
    }
    bytes.reset();
    return ParseText(text.View(), maxRows);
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
