/*
 * Makes the damaged forms of a line-based file from its sound lines. TextDamage joins the lines
 * once without the marker and derives the re-encodings, cuts and additions from that; damage
 * inside a value comes from joining the lines again with other text at the marker. The cuts inside
 * a character are appended after the list, because one needs a search and the other a converted
 * text. The lines must not be empty, since the last one is taken without a check.
 */
#include "TextFileDamage.h"

#include <cstddef>

namespace damage {

std::string Join(const std::vector<std::string>& lines, std::string_view lineEnd, std::string_view atMarker)
{
    std::string text;
    for (const std::string& line : lines) {
        // Only the first "~" of a line is replaced; a further one in the same line stays as text.
        const std::size_t marker = line.find('~');
        text += marker == std::string::npos
                    ? line
                    : line.substr(0, marker) + std::string(atMarker) + line.substr(marker + 1);
        text += lineEnd;
    }
    return text;
}

std::vector<Variant> TextDamage(const std::vector<std::string>& lines, std::string_view lineEnd)
{
    const std::string sound = Join(lines, lineEnd);
    std::vector<std::string> allButLast(lines.begin(), lines.end() - 1);
    // Its length also sets the cut inside the last line, which drops the line end and half of
    // these bytes, rounded down: "name=Zoé" has 9 bytes, so with "\n" 5 bytes go and "name=" is
    // left.
    const std::string last = Join({lines.back()}, "");
    // The zero byte is passed with its length because a plain C string would end before it and put
    // nothing at the marker. If no line has a marker, the zero, 0xFF and control character
    // variants equal the sound file.
    std::vector<Variant> variants = {
        {Kind::Encoding, "UTF-16 LE with its mark", Reencoded(sound, Unicode::Utf16LE, true)},
        {Kind::Encoding, "UTF-16 BE with its mark", Reencoded(sound, Unicode::Utf16BE, true)},
        {Kind::Encoding, "UTF-16 LE without a mark", Reencoded(sound, Unicode::Utf16LE, false)},
        {Kind::Encoding, "UTF-16 BE without a mark", Reencoded(sound, Unicode::Utf16BE, false)},
        {Kind::Encoding, "UTF-32 LE with its mark", Reencoded(sound, Unicode::Utf32LE, true)},
        {Kind::Encoding, "UTF-32 BE with its mark", Reencoded(sound, Unicode::Utf32BE, true)},
        {Kind::Encoding, "UTF-32 LE without a mark", Reencoded(sound, Unicode::Utf32LE, false)},
        {Kind::Encoding, "UTF-32 BE without a mark", Reencoded(sound, Unicode::Utf32BE, false)},
        {Kind::Encoding, "a UTF-8 mark before the last line",
         Join(allButLast, lineEnd) + "\xEF\xBB\xBF" + last + std::string(lineEnd)},
        {Kind::Encoding, "the last line in UTF-16 of the other order, with its mark",
         Reencoded(Join(allButLast, lineEnd), Unicode::Utf16LE, true) +
             Reencoded(last + std::string(lineEnd), Unicode::Utf16BE, true)},
        {Kind::Encoding, "a zero byte inside a value", Join(lines, lineEnd, std::string_view("\0", 1))},
        {Kind::Encoding, "a byte that is no UTF-8 inside a value", Join(lines, lineEnd, "\xFF")},
        {Kind::Encoding, "a control character inside a value", Join(lines, lineEnd, "\x01")},
        {Kind::Encoding, "windows-1252 with a byte it does not define inside a value",
         [&] {
             // The marker is kept through the conversion so that its place can be found in the
             // single-byte text; without one the result is plain windows-1252.
             std::string bytes = Windows1252(Join(lines, lineEnd, "~"));
             if (const std::size_t marker = bytes.find('~'); marker != std::string::npos)
                 bytes[marker] = '\x81';
             return bytes;
         }()},
        {Kind::Encoding, "UTF-16 with a surrogate without its pair inside a value",
         [&] {
             std::string bytes = Reencoded(Join(lines, lineEnd, "~"), Unicode::Utf16LE, true);
             // Starts after the two-byte mark and moves by whole units, so that 7E 00 is matched
             // only as a "~" and never across two neighbouring units.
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
        {Kind::Cut, "cut inside the last line",
         sound.substr(0, sound.size() - lineEnd.size() - last.size() / 2)},
        {Kind::AfterTheEnd, "the whole file twice", sound + sound},
        {Kind::AfterTheEnd, "an end-of-file byte after the last line", sound + "\x1A"},
        {Kind::AfterTheEnd, "blank lines after the last line",
         sound + std::string(lineEnd) + "   " + std::string(lineEnd)},
    };
    // Cut inside the last character of two or more bytes.
    for (std::size_t at = sound.size(); at > 0; --at) {
        // Both top bits set means a lead byte. The cut keeps it and drops what follows: a text
        // ending in C3 A9 0A then ends in C3. Text of ASCII alone has no such byte and gets no
        // variant of this name.
        if ((static_cast<unsigned char>(sound[at - 1]) & 0xC0) == 0xC0) {
            variants.push_back({Kind::Cut, "cut inside a character of several bytes", sound.substr(0, at)});
            break;
        }
    }
    // UTF-16 cut after the first byte of its last character (the last line
    // without its line end, so that the half is of a letter).
    const std::string utf16 =
        Reencoded(sound.substr(0, sound.size() - lineEnd.size()), Unicode::Utf16LE, true);
    // Units are two bytes long, so dropping one byte leaves an odd length: a final "é", E9 00,
    // ends as E9. The mark guarantees at least two bytes, so the subtraction cannot wrap.
    variants.push_back(
        {Kind::Cut, "UTF-16 cut inside its last character", utf16.substr(0, utf16.size() - 1)});
    return variants;
}

} // namespace damage
