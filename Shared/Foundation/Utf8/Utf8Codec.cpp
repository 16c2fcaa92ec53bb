/*
 * Converts between UTF-8 bytes and UTF-16 text, a single pass each way. DecodeUtf8 copies ASCII in
 * blocks of eight, then takes one lead byte at a time, checks the bytes it calls for and writes
 * either the character or what stands for the invalid bytes. EncodeUtf8 joins surrogate pairs into
 * code points and hands those beyond ASCII to AppendUtf8, which picks the byte length. Both
 * directions append to the caller's string and keep what it already held.
 */
#include "Utf8Codec.h"

#include <cstdint>
#include <cstring>

namespace qmt_unicode_detail {
namespace {

// Expects a code point up to 0x10FFFF that is no surrogate and checks neither; EncodeUtf8 replaces
// unpaired halves before it calls.
void AppendUtf8(std::string& out, std::uint32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint < 0x10000) {
        // U+20AC: 0x20AC >> 12 is 2, giving E2; the middle six bits are 0x02, giving 82; the low
        // six are 0x2C, giving AC.
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

} // namespace

// The counts are added to `census` and `replacements`, not set, so a caller that wants fresh
// numbers must clear them first. Positions are indexes into the whole of `out`, including any text
// that stood there before the call.
void DecodeUtf8(std::string_view bytes, std::u16string& out, const char16_t* strayBytes,
                qmt_unicode_lib::Utf8Census* census, qmt_unicode_lib::Utf8Replacements* replacements)
{
    // Never more code units than bytes: the text is written in place and the
    // string cut to its length at the end.
    const std::size_t start = out.size();
    // Room for the worst case: ASCII and stray bytes give one unit per byte, four-byte sequences
    // two units, and a replaced subpart spans at least one byte.
    out.resize(start + bytes.size());
    char16_t* target = out.data() + start;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    std::size_t sequences = 0;
    std::size_t stray = 0;
    while (p < end) {
        // ASCII runs, eight bytes at a time.
        while (end - p >= 8) {
            // The mask tests the top bit of all eight bytes at once, whatever the byte order of
            // the machine. On a hit nothing has been copied yet, and the code below goes on
            // character by character, trying a block again after each.
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL)
                break;
            for (int k = 0; k < 8; ++k)
                target[k] = p[k];
            target += 8;
            p += 8;
        }
        // The block loop may have used up the last bytes; reading the lead byte would then go past
        // the end.
        if (p == end)
            break;
        const unsigned lead = *p;
        if (lead < 0x80) {
            *target++ = static_cast<char16_t>(lead);
            ++p;
            continue;
        }
        // The range of the first continuation byte excludes overlong forms
        // (E0, F0), encoded surrogates (ED) and values above U+10FFFF (F4).
        int following = -1;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        std::uint32_t codePoint = 0;
        // Leads that match no branch (80 to C1, F5 to FF) keep `following` at -1: the loop below
        // does not run and the byte is invalid by itself.
        if (lead >= 0xC2 && lead <= 0xDF) {
            following = 1;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            following = 2;
            codePoint = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            following = 3;
            codePoint = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        }
        const unsigned char* next = p + 1;
        bool valid = following > 0;
        // A byte that does not fit is not consumed: `next` stays on it and it is read again as a
        // lead. E2 82 41 gives one U+FFFD and then "A".
        for (int k = 0; valid && k < following; ++k, ++next) {
            if (next == end || *next < low || *next > high) {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (*next & 0x3F);
            // Only the first continuation byte has a narrowed range; the later ones may be
            // anything from 80 to BF.
            low = 0x80;
            high = 0xBF;
        }
        if (valid) {
            if (codePoint < 0x10000) {
                *target++ = static_cast<char16_t>(codePoint);
            } else {
                // U+1F600 leaves 0xF600: the upper ten bits 0x3D give D83D, the lower ten 0x200
                // give DE00.
                codePoint -= 0x10000;
                *target++ = static_cast<char16_t>(0xD800 + (codePoint >> 10));
                *target++ = static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
            }
            ++sequences;
        } else if (strayBytes) {
            // The bytes from `p` to `next` are all 0x80 or above, so the index runs from 0 to 127
            // and the table needs 128 entries.
            for (const unsigned char* byte = p; byte < next; ++byte)
                *target++ = strayBytes[*byte - 0x80];
        } else {
            if (replacements) {
                // Past the limit only the list stops growing; the count goes on.
                if (replacements->positions.size() < replacements->limit)
                    replacements->positions.push_back(static_cast<std::size_t>(target - out.data()));
                ++replacements->count;
            }
            *target++ = kReplacementCharacter;
        }
        if (!valid)
            stray += static_cast<std::size_t>(next - p);
        p = next;
    }
    out.resize(static_cast<std::size_t>(target - out.data()));
    if (census) {
        census->sequences += sequences;
        census->strayBytes += stray;
    }
}

void EncodeUtf8(std::u16string_view text, std::string& out)
{
    out.reserve(out.size() + text.size());
    const std::size_t count = text.size();
    for (std::size_t i = 0; i < count; ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
            continue;
        }
        std::uint32_t codePoint = unit;
        // The test of i + 1 comes before text[i + 1] is read, so a high surrogate at the end of
        // the view counts as unpaired.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < count && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // D83D DE00: 0x3D << 10 is 0xF400, plus 0x200 and 0x10000 gives 0x1F600.
            codePoint =
                0x10000 + ((static_cast<std::uint32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // Reached by high halves without a partner and by low halves that no high half took
            // along, since complete pairs went through the branch above.
            codePoint = kReplacementCharacter;
        }
        AppendUtf8(out, codePoint);
    }
}

} // namespace qmt_unicode_detail
