/*
 * Checks the conversions between UTF-16 text and code pages, mostly with tables of inputs and
 * exact expected results. The encoding tests go through Encode, which folds the buffer and count
 * into one string so that a missing buffer can stand in a table like any other result. Other tests
 * cover the availability of the code pages, long texts and the stop at the first NUL.
 */
#include "Unicode.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Gives "<null>" when no buffer comes back, which keeps that outcome apart from real bytes in the
// tables.
std::string Encode(std::u16string_view text, std::uint32_t codePage)
{
    // Starts at a value other than 0, so that the check below fails if the call leaves the count
    // untouched.
    std::size_t count = 99;
    const auto buffer = WideToCodePage(text, codePage, count);
    if (!buffer) {
        EXPECT_EQ(count, 0u);
        return "<null>";
    }
    // Built from the count, not up to a NUL: "AB" in 1200 is the four bytes 41 00 42 00.
    return std::string(buffer.get(), count);
}

struct CodePageEncodeCase
{
    std::u16string text;
    std::uint32_t codePage;
    std::string bytes;
};

TEST(WideToCodePage, EncodesInTheCodePage)
{
    using namespace std::string_literals;
    const std::u16string loneSurrogate(1, char16_t(0xD800));
    // The `s` suffix keeps NULs inside the literals; a plain literal would end at its first NUL
    // when it becomes a string.
    const CodePageEncodeCase cases[] = {
        {u"AB", 1201, "\0A\0B"s},
        {u"AB", 1200, "A\0B\0"s},
        // UTF-16 is written as it stands: NULs and unpaired surrogates too.
        {u"A\0"s + loneSurrogate, 1200, "A\0\0\0\0\xD8"s},
        {u"A\0"s + loneSurrogate, 1201, "\0A\0\0\xD8\0"s},
        {u"\u20AC\u00E4", 1252, "\x80\xE4"},
        {u"\u20AC\u00E4", 0, "\x80\xE4"},
        {u"A\0B"s, 1252, "A\0B"s},
        {u"\u0410", 1251, "\xC0"},
        {u"\u20AC", 28605, "\xA4"},
        {u"\u3042", 932, "\x82\xA0"},
        {u"\u00E4", 65001, "\xC3\xA4"},
        // Characters the code page cannot hold become one "?" each.
        {u"a\u4E2Db", 1252, "a?b"},
        {u"a\U0001F600b", 1252, "a?b"},
        {u"a" + loneSurrogate + u"b", 1252, "a?b"},
        {u"a" + loneSurrogate, 1252, "a?"},
        {u"\u20AC", 20127, "?"},
        // Failures and empty results give no buffer.
        {u"", 1252, "<null>"},
        {u"", 1200, "<null>"},
        {u"AB", 12345, "<null>"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Encode(c.text, c.codePage), c.bytes) << "code page " << c.codePage;
    }
}

TEST(WideToCodePage, EveryNamedCodePageIsAvailable)
{
    // These letters and digits have the same single bytes in each code page listed, so one
    // expected value serves them all. 1200 and 1201 are left out because MultiByteToWide does not
    // support them.
    const std::uint32_t codePages[] = {0,     437,   850,   932,   936,   949,   950,   1250,  1251,  1252,
                                       1253,  1254,  1255,  1256,  1257,  1258,  20127, 28591, 28592, 28593,
                                       28594, 28595, 28596, 28597, 28598, 28599, 28603, 28605, 65001};
    for (const std::uint32_t codePage : codePages) {
        EXPECT_EQ(Encode(u"Az09", codePage), "Az09") << "code page " << codePage;
        EXPECT_EQ(MultiByteToWide("Az09", codePage), u"Az09") << "code page " << codePage;
    }
}

TEST(WideToCodePage, LongTextIsConvertedWholeBothWays)
{
    // Each of the 20000 characters is one byte, E4, in windows-1252, so a conversion that stopped
    // early would show as a shorter result.
    const std::u16string text(20000, u'\u00E4');
    EXPECT_EQ(Encode(text, 1252), std::string(20000, '\xE4'));
    EXPECT_EQ(MultiByteToWide(std::string(20000, '\xE4'), 1252), text);
}

TEST(WideToAnsi, StopsAtTheFirstNulAndUsesWindows1252)
{
    using namespace std::string_literals;
    // The literal is split because a hex escape takes every hex digit that follows: the "e" would
    // otherwise belong to \xDF.
    EXPECT_EQ(WideToAnsi(u"Gr\u00FC\u00DFe"), "Gr\xFC\xDF"
                                              "e");
    EXPECT_EQ(WideToAnsi(u"a\0b"s), "a");
    EXPECT_EQ(WideToAnsi(u"\u4E2D"), "?");
    EXPECT_EQ(WideToAnsi(u""), "");
}

struct CodePageDecodeCase
{
    std::string bytes;
    std::uint32_t codePage;
    std::u16string text;
};

TEST(MultiByteToWide, DecodesUpToTheFirstNul)
{
    using namespace std::string_literals;
    const std::u16string bad(1, char16_t(0xFFFD));
    // The same byte A4 appears under 28591 and 28605 with different results, which shows that the
    // number really selects the table. Unlike encoding, decoding ends at a NUL, so "a\0b" gives
    // only "a".
    const CodePageDecodeCase cases[] = {
        {"\x80\xE4", 1252, u"\u20AC\u00E4"},
        {"\x80\xE4", 0, u"\u20AC\u00E4"},
        {"a\0b"s, 1252, u"a"},
        {"\xC0", 1251, u"\u0410"},
        {"\xA4", 28591, u"\u00A4"},
        {"\xA4", 28605, u"\u20AC"},
        {"\x82\xA0", 932, u"\u3042"},
        {"\xC3\xA4\xFF", 65001, u"\u00E4" + bad},
        // A double-byte sequence cut short, and a byte outside the code page.
        {"a\x82", 932, u"a" + bad},
        {"a\x80"
         "b",
         20127, u"a" + bad + u"b"},
        {"abc", 12345, u""},
        {"", 1252, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MultiByteToWide(c.bytes, c.codePage), c.text) << "code page " << c.codePage;
    }
}

} // namespace
