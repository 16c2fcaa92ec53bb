/*
 * Checks the UTF-8 conversions in both directions, first with tables of named cases and then with
 * larger generated inputs. The tables fix exact results for valid, cut and invalid input, together
 * with the counts and positions that the marked and mixed decodings report. The generated tests
 * rest on round trips instead: what one direction writes, the other must read back. Their random
 * engines have fixed seeds, so a failing index can be reproduced.
 */
#include "Unicode.h"

#include <gtest/gtest.h>
#include <iterator>
#include <random>
#include <string>
#include <vector>

using qmt_unicode_lib::CUnicodeException;
using qmt_unicode_lib::Utf8ToWide;
using qmt_unicode_lib::WideToUtf8;

namespace {

// The bytes are a std::string so that a row can hold NULs; `name` is printed when the row fails.
struct DecodeCase
{
    const char* name;
    std::string bytes;
    std::u16string text;
};

// One replacement character; rows repeat it once for each invalid subpart they expect.
const std::u16string kBad(1, char16_t(0xFFFD));

TEST(Utf8ToWide, DecodesValidAndInvalidSequences)
{
    using namespace std::string_literals;
    // The number of replacements follows from where a sequence breaks. E2 82 at the end is a valid
    // beginning, so it is one subpart; in E0 80 AF the 80 is already outside the range allowed
    // after E0, so each of the three bytes is replaced by itself.
    const DecodeCase cases[] = {
        {"ascii", "AB", u"AB"},
        {"embedded NUL kept", "A\0B"s, u"A\0B"s},
        {"two bytes", "\xC3\xA4", u"\u00E4"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"four bytes become a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
        {"highest code point", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"byte-order mark kept",
         "\xEF\xBB\xBF"
         "A",
         u"\uFEFFA"},
        {"stray continuation byte",
         "A\x80"
         "B",
         u"A" + kBad + u"B"},
        {"invalid lead byte", "\xFF", kBad},
        {"two-byte sequence cut at the end", "A\xC3", u"A" + kBad},
        {"three-byte sequence cut at the end is one replacement", "\xE2\x82", kBad},
        {"four-byte sequence cut at the end is one replacement", "\xF0\x9F\x98", kBad},
        {"sequence cut by an ASCII byte keeps that byte",
         "\xE2\x82"
         "A",
         kBad + u"A"},
        {"overlong two-byte form", "\xC0\xAF", kBad + kBad},
        {"overlong three-byte form", "\xE0\x80\xAF", kBad + kBad + kBad},
        {"encoded high surrogate", "\xED\xA0\x80", kBad + kBad + kBad},
        {"encoded low surrogate", "\xED\xBF\xBF", kBad + kBad + kBad},
        {"above U+10FFFF", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},
        {"NUL inside a broken sequence", "\xC3\0"s, kBad + u"\0"s},
        // Eight bytes are looked at together while they are ASCII.
        {"invalid byte before seven ASCII bytes",
         "\xFF"
         "abcdefg",
         kBad + u"abcdefg"},
        {"two bytes amid ASCII runs", "abcdefgh\xC3\xA4ijklmnop", u"abcdefgh\u00E4ijklmnop"},
    };
    for (const auto& c : cases) {
        // Both settings of the flag must give the same text: invalid bytes are no failure, so
        // nothing is raised for them.
        EXPECT_EQ(Utf8ToWide(c.bytes.data(), c.bytes.size(), true), c.text) << c.name;
        EXPECT_EQ(Utf8ToWide(c.bytes.data(), c.bytes.size(), false), c.text) << c.name;
    }
}

// Bytes that are UTF-8 but for a few: every byte outside a valid sequence
// is a windows-1252 character of its own, and the census counts both.
TEST(Utf8WithAnsiBytesToWide, ReadsStrayBytesOnTheirOwn)
{
    using namespace std::string_literals;
    const struct
    {
        const char* name;
        std::string bytes;
        std::u16string text;
        // Expected census. AB D6 BB, for example, has one stray byte, AB, and one valid pair, D6
        // BB, which makes U+05BB, although windows-1252 could read all three bytes as letters and
        // signs.
        std::size_t sequences, strayBytes;
    } cases[] = {
        {"UTF-8", "M\xC3\xBCller \xE2\x82\xAC \xF0\x9F\x98\x80", u"Müller € \U0001F600", 3, 0},
        {"ASCII", "Miller", u"Miller", 0, 0},
        {"one stray byte after valid sequences", "Gar\xC3\xA7on\xA0;M\xC3\xBCller", u"Garçon\u00A0;Müller", 2,
         1},
        {"windows-1252 only", "M\xFCller \x80 5", u"Müller € 5", 0, 2},
        {"a windows-1252 pair that is valid UTF-8", "\xAB\xD6\xBB", u"«\u05BB", 1, 1},
        {"a subpart is read byte by byte",
         "\xE2\x82"
         "A",
         u"â‚A", 0, 2},
        {"overlong form", "\xC0\xAC", u"À¬", 0, 2},
        {"encoded surrogate", "\xED\xA0\x80", u"í\u00A0€", 0, 3},
        {"a byte windows-1252 does not define", "\x81", u"\uFFFD", 0, 1},
        {"NUL kept", "a\0\xE9"s, u"a\0é"s, 0, 1},
        {"cut at the end", "\xC3\xA4\xC3", u"äÃ", 1, 1},
    };
    for (const auto& c : cases) {
        qmt_unicode_lib::Utf8Census census;
        // A leftover value that would spoil the comparison below if the call only added to it.
        census.strayBytes = 99; // every call counts afresh
        EXPECT_EQ(qmt_unicode_lib::Utf8WithAnsiBytesToWide(c.bytes, census), c.text) << c.name;
        EXPECT_EQ(census.sequences, c.sequences) << c.name;
        EXPECT_EQ(census.strayBytes, c.strayBytes) << c.name;
    }
}

// The text is Utf8ToWide's; the positions are those of the U+FFFD written
// for invalid bytes, never of one the bytes encode; past the limit they are
// counted only.
TEST(Utf8ToWideMarked, NamesWhereInvalidBytesWereReplaced)
{
    using namespace std::string_literals;
    const struct
    {
        const char* name;
        std::string bytes;
        // Counted in UTF-16 units, not bytes: after the four bytes of U+1F600 a stray byte is
        // replaced at position 2, since the pair takes two units.
        std::vector<std::size_t> positions;
        std::size_t count, sequences;
    } cases[] = {
        {"clean", "M\xC3\xBCller", {}, 0, 1},
        {"a stray byte after a pair", "\xC3\xBC\xFFx", {1}, 1, 1},
        {"an encoded U+FFFD is text", "\xEF\xBF\xBD\xFF", {1}, 1, 1},
        {"a surrogate pair before a stray byte", "\xF0\x9F\x98\x80\x80", {2}, 1, 1},
        {"an overlong form, two subparts", "a\xC0\xAFb", {1, 2}, 2, 0},
        {"a sequence cut short is one", "a\xE2\x82", {1}, 1, 0},
        {"ASCII runs before and after", std::string(20, 'a') + "\xFF" + std::string(20, 'b'), {20}, 1, 0},
    };
    for (const auto& c : cases) {
        qmt_unicode_lib::Utf8Census census;
        qmt_unicode_lib::Utf8Replacements replacements;
        replacements.positions = {99}; // every call starts afresh
        const std::u16string text = qmt_unicode_lib::Utf8ToWideMarked(c.bytes, census, replacements);
        // Marking must not change the text, so the plain decoding serves as the expected value.
        EXPECT_EQ(text, Utf8ToWide(c.bytes)) << c.name;
        EXPECT_EQ(replacements.positions, c.positions) << c.name;
        EXPECT_EQ(replacements.count, c.count) << c.name;
        EXPECT_EQ(census.sequences, c.sequences) << c.name;
        // Ties the positions to the text itself, so they cannot merely agree with the table.
        for (const std::size_t at : replacements.positions)
            EXPECT_EQ(text[at], u'\uFFFD') << c.name;
    }
    qmt_unicode_lib::Utf8Census census;
    qmt_unicode_lib::Utf8Replacements limited;
    // Four invalid bytes against a limit of two: positions 0 and 1 are listed, while the count
    // still reaches 4.
    limited.limit = 2;
    qmt_unicode_lib::Utf8ToWideMarked("\xFF\xFF\xFF\xFF", census, limited);
    EXPECT_EQ(limited.positions, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(limited.count, 4u);
}

// A count of 0 is fine with or without a pointer, even when failures are to be raised; a null
// pointer with a count above 0 is the one case where the flag matters.
TEST(Utf8ToWide, EmptyInputAndNullPointer)
{
    EXPECT_EQ(Utf8ToWide(nullptr, 0, true), u"");
    EXPECT_EQ(Utf8ToWide("abc", 0, true), u"");
    EXPECT_EQ(Utf8ToWide(nullptr, 3, false), u"");
    try {
        Utf8ToWide(nullptr, 3, true);
        // Reached only if the call above returns, which makes a missing exception a failure of the
        // test.
        FAIL() << "no exception";
    } catch (const CUnicodeException& e) {
        EXPECT_STREQ(e.what(), "MultiByteToWideChar failed.");
    }
}

// The reverse of DecodeCase: `text` goes in and `bytes` must come out.
struct EncodeCase
{
    const char* name;
    std::u16string text;
    std::string bytes;
};

TEST(WideToUtf8, EncodesWholeTextAndReplacesUnpairedSurrogates)
{
    using namespace std::string_literals;
    // Unpaired halves appear at the end, at the start, before a letter and in reversed order. The
    // reversed pair gives two replacements, because a low half never joins the high half that
    // follows it.
    const EncodeCase cases[] = {
        {"empty", u"", ""},
        {"embedded NUL kept", u"A\0B"s, "A\0B"s},
        {"two bytes", u"\u00E4", "\xC3\xA4"},
        {"three bytes", u"\u20AC", "\xE2\x82\xAC"},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"U+FFFF", u"\uFFFF", "\xEF\xBF\xBF"},
        {"lone high surrogate at the end", u"A" + std::u16string(1, char16_t(0xD800)), "A\xEF\xBF\xBD"},
        {"lone low surrogate", std::u16string(1, char16_t(0xDC00)) + u"A",
         "\xEF\xBF\xBD"
         "A"},
        {"high surrogate before a letter", std::u16string(1, char16_t(0xDBFF)) + u"A",
         "\xEF\xBF\xBD"
         "A"},
        {"reversed pair", std::u16string{char16_t(0xDC00), char16_t(0xD800)}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WideToUtf8(c.text, true), c.bytes) << c.name;
        EXPECT_EQ(WideToUtf8(c.text, false), c.bytes) << c.name;
    }
    // A view that ends between the halves of a pair ends in an unpaired
    // surrogate: what follows the view is not read.
    const std::u16string whole = u"A\U0001F600";
    // The view holds "A" and D83D; DE00 lies just behind it in the same string and must not
    // complete the pair.
    EXPECT_EQ(WideToUtf8(std::u16string_view(whole).substr(0, 2), false), "A\xEF\xBF\xBD");
}

// Puts all code points into one text, so each is also encoded and decoded next to its neighbours.
TEST(WideToUtf8, EveryCodePointSurvivesARoundTrip)
{
    std::u16string text;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are no characters of their own and would come back as U+FFFD, which would
        // break the comparison.
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        if (c < 0x10000) {
            text.push_back(static_cast<char16_t>(c));
        } else {
            // Builds the pair by hand, apart from the code under test. The last one, U+10FFFF,
            // leaves 0xFFFFF and gives DBFF DFFF.
            text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        }
    }
    const std::string bytes = WideToUtf8(text, true);
    EXPECT_EQ(Utf8ToWide(bytes.data(), bytes.size(), true), text);
}

// Generated texts of surrogate halves, pairs and plain units: encoding keeps
// every pair and turns each unpaired half into U+FFFD, and decoding gives
// exactly that text back.
TEST(WideToUtf8, GeneratedTextsRoundTripWithUnpairedSurrogatesReplaced)
{
    // The fixed seed makes each run test the same texts.
    std::mt19937 random(12);
    // Values at the edges: 07FF is the last to take two bytes and 0800 the first to take three,
    // and both ends of the high and low surrogate ranges are there. FFFD checks that a real
    // replacement character passes through unchanged, and 0 that a NUL does not end the text.
    const char16_t units[] = {u'a',   0x00E9, 0x07FF, 0x0800, 0xFFFD, 0xFFFF,
                              0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0};
    for (int i = 0; i < 2000; ++i) {
        std::u16string text;
        // Lengths run from 0 to 11, so empty texts occur too.
        for (std::size_t n = random() % 12; n > 0; --n)
            text += units[random() % std::size(units)];
        std::u16string expected;
        for (std::size_t k = 0; k < text.size(); ++k) {
            const bool high = text[k] >= 0xD800 && text[k] <= 0xDBFF;
            const bool low = text[k] >= 0xDC00 && text[k] <= 0xDFFF;
            // A pair is taken as a whole and its second half skipped; otherwise that half would be
            // judged again as unpaired.
            if (high && k + 1 < text.size() && text[k + 1] >= 0xDC00 && text[k + 1] <= 0xDFFF) {
                expected += text.substr(k, 2);
                ++k;
            } else {
                expected += (high || low) ? char16_t(0xFFFD) : text[k];
            }
        }
        EXPECT_EQ(Utf8ToWide(WideToUtf8(text, false)), expected) << i;
    }
}

// Generated bytes, valid or not: the decoded text encodes to valid UTF-8
// that decodes to the same text again.
TEST(Utf8ToWide, GeneratedBytesDecodeToATextThatRoundTrips)
{
    std::mt19937 random(34);
    // Bytes at the borders of the decoder's ranges: leads that are never valid (C0, F5, FF), leads
    // with a narrowed second byte (E0, ED, F0, F4), and 90, 9F and A0, where those narrowed ranges
    // begin or end.
    const unsigned char bytes[] = {'a',  0x00, 0x7F, 0x80, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0,
                                   0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF, 0xA0, 0x9F, 0x90};
    for (int i = 0; i < 5000; ++i) {
        std::string input;
        for (std::size_t n = random() % 10; n > 0; --n)
            input += static_cast<char>(bytes[random() % std::size(bytes)]);
        // The overload without a flag is compared with the one that may raise, which must not do
        // so for any of these bytes.
        const std::u16string text = Utf8ToWide(input);
        EXPECT_EQ(text, Utf8ToWide(input.data(), input.size(), true)) << i;
        // Holds for broken input too: decoding leaves no unpaired surrogates, so encoding the text
        // loses nothing.
        EXPECT_EQ(Utf8ToWide(WideToUtf8(text, false)), text) << i;
        // Without stray bytes the two readings agree; with them, each stray
        // byte is one character of its own.
        qmt_unicode_lib::Utf8Census census;
        const std::u16string mixed = qmt_unicode_lib::Utf8WithAnsiBytesToWide(input, census);
        if (census.strayBytes == 0) {
            EXPECT_EQ(mixed, text) << i;
        }
        // Each stray byte gives one unit, and valid sequences can only add to that.
        EXPECT_GE(mixed.size(), census.strayBytes) << i;
        // No byte gives more than one unit; even four-byte sequences give only two.
        EXPECT_LE(mixed.size(), input.size()) << i;
    }
}

} // namespace
