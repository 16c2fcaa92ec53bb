/*
 * Makes damaged encodings of a text and collects what readers did with damaged input into a
 * printable table. Table::Add stores outcomes as letters in one cell per reader and kind; Letters
 * puts a cell's letters in a fixed order, and Text builds its rows from Letters. Reencoded and
 * Windows1252 share no state with the table. Both decode through CodePoints first, so a byte that
 * is no UTF-8 becomes a code point of its own instead of stopping the conversion.
 */
#include "DamageTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace damage {

namespace {

// The code points of UTF-8 text; bytes that are no UTF-8 each stand for
// their own code point (as in ISO 8859-1), so that single-byte texts keep
// their characters.
std::u32string CodePoints(std::string_view bytes)
{
    std::u32string points;
    for (std::size_t at = 0; at < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        // Length 0 marks a byte that cannot start a sequence: a continuation byte (0x80 to 0xBF),
        // 0xC0 and 0xC1, which could start only overlong forms, and anything above 0xF4.
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        // A sequence cut off by the end of the text is not whole, which also keeps the loop below
        // from reading past the end.
        bool whole = length > 0 && at + length <= bytes.size();
        char32_t point = length == 1   ? lead
                         : length == 2 ? lead & 0x1F
                         : length == 3 ? lead & 0x0F
                                       : lead & 0x07;
        // Each continuation byte adds six bits: C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = U+00E9.
        for (std::size_t k = 1; whole && k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[at + k]);
            whole = (next & 0xC0) == 0x80;
            point = point << 6 | (next & 0x3F);
        }
        // Only the lead is consumed, so the bytes after it are decoded afresh: C3 41 gives U+00C3
        // and then U+0041.
        if (!whole) {
            points += static_cast<char32_t>(lead);
            ++at;
            continue;
        }
        points += point;
        at += length;
    }
    return points;
}

void PutUnit(std::string& out, std::uint32_t unit, int bytes, bool bigEndian)
{
    // The low byte goes first unless bigEndian is set: 0xFEFF in two bytes is FF FE or FE FF, in
    // four FF FE 00 00 or 00 00 FE FF.
    for (int k = 0; k < bytes; ++k) {
        const int shift = 8 * (bigEndian ? bytes - 1 - k : k);
        out += static_cast<char>(unit >> shift & 0xFF);
    }
}

} // namespace

const char* Name(Kind kind)
{
    switch (kind) {
    case Kind::NameTwice:
        return "a name twice";
    case Kind::AfterTheEnd:
        return "content after the end";
    case Kind::Cut:
        return "a cut";
    case Kind::Encoding:
        return "encodings";
    case Kind::Reference:
        return "references";
    case Kind::Count:
        return "counts";
    case Kind::Size:
        return "sizes";
    case Kind::WrongKind:
        return "wrong kinds";
    }
    return "?";
}

char Letter(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Whole:
        return 'W';
    case Outcome::LeftOut:
        return 'L';
    case Outcome::Refused:
        return 'R';
    case Outcome::Fault:
        return 'X';
    }
    return '?';
}

void Table::Add(const std::string& reader, Kind kind, Outcome outcome)
{
    const char letter = Letter(outcome);
    // Readers are kept in the order of their first outcome, which is the order of the rows in
    // Text.
    if (std::find(m_readers.begin(), m_readers.end(), reader) == m_readers.end())
        m_readers.push_back(reader);
    // A cell holds each letter once however often the outcome is seen, in order of arrival;
    // Letters sorts them when they are read.
    for (auto& [key, letters] : m_cells)
        if (key.first == reader && key.second == kind) {
            if (letters.find(letter) == std::string::npos)
                letters += letter;
            return;
        }
    m_cells.push_back({{reader, kind}, std::string(1, letter)});
}

std::string Table::Letters(const std::string& reader, Kind kind) const
{
    for (const auto& [key, letters] : m_cells)
        if (key.first == reader && key.second == kind) {
            std::string ordered;
            // Walking the outcomes in this order fixes that of the letters: a cell stored as "WR"
            // is returned as "RW".
            for (const Outcome outcome : {Outcome::Refused, Outcome::LeftOut, Outcome::Whole, Outcome::Fault})
                if (letters.find(Letter(outcome)) != std::string::npos)
                    ordered += Letter(outcome);
            return ordered;
        }
    return "-";
}

std::string Table::Text() const
{
    std::string text = "reader";
    for (const Kind kind : kKinds)
        text += " | " + std::string(Name(kind));
    text += "\n";
    for (const std::string& reader : m_readers) {
        text += reader;
        // Heading and rows both walk kKinds, so the columns stay aligned, and a kind without an
        // outcome still fills its column with "-".
        for (const Kind kind : kKinds)
            text += " | " + Letters(reader, kind);
        text += "\n";
    }
    return text;
}

const char* Name(Unicode encoding)
{
    switch (encoding) {
    case Unicode::Utf16LE:
        return "UTF-16 LE";
    case Unicode::Utf16BE:
        return "UTF-16 BE";
    case Unicode::Utf32LE:
        return "UTF-32 LE";
    case Unicode::Utf32BE:
        return "UTF-32 BE";
    }
    return "?";
}

std::string Reencoded(std::string_view utf8, Unicode encoding, bool mark)
{
    const bool wide = encoding == Unicode::Utf32LE || encoding == Unicode::Utf32BE;
    const bool bigEndian = encoding == Unicode::Utf16BE || encoding == Unicode::Utf32BE;
    std::string out;
    if (mark)
        PutUnit(out, 0xFEFF, wide ? 4 : 2, bigEndian);
    for (const char32_t point : CodePoints(utf8)) {
        if (wide || point < 0x10000) {
            PutUnit(out, point, wide ? 4 : 2, bigEndian);
        } else {
            // Code points from 0x10000 up need a surrogate pair in UTF-16. U+1F600 leaves 0xF600:
            // its upper bits 0x3D give D83D, its lower ten bits 0x200 give DE00.
            PutUnit(out, 0xD800 + ((point - 0x10000) >> 10), 2, bigEndian);
            PutUnit(out, 0xDC00 + ((point - 0x10000) & 0x3FF), 2, bigEndian);
        }
    }
    return out;
}

std::string Windows1252(std::string_view utf8)
{
    std::string bytes;
    // The cast keeps the low eight bits, so the text should hold no code point above U+00FF: C3 A9
    // becomes the single byte E9.
    for (const char32_t point : CodePoints(utf8))
        bytes.push_back(static_cast<char>(point));
    return bytes;
}

} // namespace damage
