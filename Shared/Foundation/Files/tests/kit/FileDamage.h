#pragma once
// One table of structural damage for the tests of every reader of outside
// files: the kinds of damage, the outcomes a reader may answer with, and
// the damage that every line-based text file can suffer, generated from a
// sound file. A reader's test runs each damage of the generator and of its
// own format (a row twice, a column named twice, a cut inside a quoted
// cell, ...; named with the same kinds) and compares what the reader did
// with its own table of expected outcomes, which must name every damage the
// generator makes: a damage added here fails every reader's test until its
// table says what the reader does with it.
//
// The sound file is given as lines of UTF-8 text. A line may hold the
// marker "~" once in all the file: where damage inside a value goes (a
// zero byte, a byte that is no UTF-8, a control character); the sound file
// has nothing there. The last line should hold a character of two or more
// UTF-8 bytes, for the cut inside a character.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace file_damage {

// The kinds of damage, as every reader's table names them.
enum class Kind
{
    NameTwice,    // a key, name or record twice
    AfterTheEnd,  // content after the end (a second copy, trailing bytes)
    Cut,          // the file ends at a structural point
    Encoding,     // another encoding, with or without its mark, a mark inside, bytes no text holds
    Reference,    // a reference to nothing, a cycle
    Count,        // counts that disagree with what follows (cells in a row)
    Size,         // a value over its limit, a line without an end
    WrongKind,    // a value of the wrong kind
};

inline const char* KindName(Kind kind)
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

// What a reader did with a damaged file: read it whole (everything the file
// says stored as it says it), refused it with its reason shown, or read it
// and named what it left out or changed. Anything else (success with
// something lost, changed or hidden) is a fault.
enum class Outcome
{
    Whole,
    Refused,
    Left,
};

inline char OutcomeLetter(Outcome outcome)
{
    return outcome == Outcome::Whole ? 'W' : outcome == Outcome::Refused ? 'R' : 'L';
}

struct Damage
{
    Kind kind;
    std::string name; // unique within a reader's damage
    std::string bytes;
};

namespace detail {

inline std::u32string Utf32Of(std::string_view utf8)
{
    std::u32string text;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const int length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]) & 0x3F);
        text.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return text;
}

inline void PutUnit(std::string& bytes, unsigned unit, bool bigEndian)
{
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    bytes += bigEndian ? std::string{high, low} : std::string{low, high};
}

} // namespace detail

// The UTF-8 text in UTF-16 of either byte order, with or without its mark.
inline std::string Utf16(std::string_view utf8, bool bigEndian, bool mark)
{
    std::string bytes;
    if (mark)
        detail::PutUnit(bytes, 0xFEFF, bigEndian);
    for (const char32_t c : detail::Utf32Of(utf8)) {
        if (c >= 0x10000) {
            detail::PutUnit(bytes, 0xD800 + ((c - 0x10000) >> 10), bigEndian);
            detail::PutUnit(bytes, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian);
        } else {
            detail::PutUnit(bytes, c, bigEndian);
        }
    }
    return bytes;
}

// The UTF-8 text in UTF-32 of either byte order, with or without its mark.
inline std::string Utf32(std::string_view utf8, bool bigEndian, bool mark)
{
    std::string bytes;
    const auto put = [&](char32_t c) {
        const char b[4] = {static_cast<char>(c >> 24), static_cast<char>((c >> 16) & 0xFF),
                           static_cast<char>((c >> 8) & 0xFF), static_cast<char>(c & 0xFF)};
        bytes += bigEndian ? std::string{b[0], b[1], b[2], b[3]} : std::string{b[3], b[2], b[1], b[0]};
    };
    if (mark)
        put(0xFEFF);
    for (const char32_t c : detail::Utf32Of(utf8))
        put(c);
    return bytes;
}

// The UTF-8 text in windows-1252 (its letters from U+00A0 to U+00FF only).
inline std::string Windows1252(std::string_view utf8)
{
    std::string bytes;
    for (const char32_t c : detail::Utf32Of(utf8))
        bytes.push_back(static_cast<char>(c));
    return bytes;
}

// The lines joined, each ended by lineEnd; the marker put as `atMarker`.
inline std::string Join(const std::vector<std::string>& lines, std::string_view lineEnd,
                        std::string_view atMarker = {})
{
    std::string text;
    for (const std::string& line : lines) {
        const std::size_t marker = line.find('~');
        text += marker == std::string::npos ? line
                                            : line.substr(0, marker) + std::string(atMarker) + line.substr(marker + 1);
        text += lineEnd;
    }
    return text;
}

// The damage every line-based text file can suffer, made from its sound
// lines (see the head of this file).
inline std::vector<Damage> TextDamage(const std::vector<std::string>& lines, std::string_view lineEnd = "\n")
{
    const std::string sound = Join(lines, lineEnd);
    std::vector<std::string> allButLast(lines.begin(), lines.end() - 1);
    const std::string last = Join({lines.back()}, "");
    std::vector<Damage> damage = {
        {Kind::Encoding, "UTF-16 LE with its mark", Utf16(sound, false, true)},
        {Kind::Encoding, "UTF-16 BE with its mark", Utf16(sound, true, true)},
        {Kind::Encoding, "UTF-16 LE without a mark", Utf16(sound, false, false)},
        {Kind::Encoding, "UTF-16 BE without a mark", Utf16(sound, true, false)},
        {Kind::Encoding, "UTF-32 LE with its mark", Utf32(sound, false, true)},
        {Kind::Encoding, "UTF-32 BE with its mark", Utf32(sound, true, true)},
        {Kind::Encoding, "UTF-32 LE without a mark", Utf32(sound, false, false)},
        {Kind::Encoding, "UTF-32 BE without a mark", Utf32(sound, true, false)},
        {Kind::Encoding, "a UTF-8 mark before the last line",
         Join(allButLast, lineEnd) + "\xEF\xBB\xBF" + last + std::string(lineEnd)},
        {Kind::Encoding, "the last line in UTF-16 of the other order, with its mark",
         Utf16(Join(allButLast, lineEnd), false, true) + Utf16(last + std::string(lineEnd), true, true)},
        {Kind::Encoding, "a zero byte inside a value", Join(lines, lineEnd, std::string_view("\0", 1))},
        {Kind::Encoding, "a byte that is no UTF-8 inside a value", Join(lines, lineEnd, "\xFF")},
        {Kind::Encoding, "a control character inside a value", Join(lines, lineEnd, "\x01")},
        {Kind::Encoding, "windows-1252 with a byte it does not define inside a value", [&] {
             std::string bytes = Windows1252(Join(lines, lineEnd, "~"));
             if (const std::size_t marker = bytes.find('~'); marker != std::string::npos)
                 bytes[marker] = '\x81';
             return bytes;
         }()},
        {Kind::Encoding, "UTF-16 with a surrogate without its pair inside a value", [&] {
             std::string bytes = Utf16(Join(lines, lineEnd, "~"), false, true);
             for (std::size_t at = 2; at + 1 < bytes.size(); at += 2) {
                 if (bytes[at] == '~' && bytes[at + 1] == '\0') {
                     bytes[at] = '\0';
                     bytes[at + 1] = '\xD8'; // U+D800 alone
                     break;
                 }
             }
             return bytes;
         }()},
        {Kind::Encoding, "windows-1252", Windows1252(sound)},
        {Kind::Cut, "cut inside the last line", sound.substr(0, sound.size() - lineEnd.size() - last.size() / 2)},
        {Kind::AfterTheEnd, "the whole file twice", sound + sound},
        {Kind::AfterTheEnd, "an end-of-file byte after the last line", sound + "\x1A"},
        {Kind::AfterTheEnd, "blank lines after the last line", sound + std::string(lineEnd) + "   " +
                                                                   std::string(lineEnd)},
    };
    // Cut inside the last character of two or more bytes.
    for (std::size_t at = sound.size(); at > 0; --at) {
        if ((static_cast<unsigned char>(sound[at - 1]) & 0xC0) == 0xC0) {
            damage.push_back({Kind::Cut, "cut inside a character of several bytes", sound.substr(0, at)});
            break;
        }
    }
    // UTF-16 cut after the first byte of its last character (the last line
    // without its line end, so that the half is of a letter).
    const std::string utf16 = Utf16(sound.substr(0, sound.size() - lineEnd.size()), false, true);
    damage.push_back({Kind::Cut, "UTF-16 cut inside its last character", utf16.substr(0, utf16.size() - 1)});
    return damage;
}

} // namespace file_damage
