/*
 * Checks the stk string helpers, the formatter, the system error texts and the handle guard
 * against expected results written out by hand. Tables of cases run through one loop per test, and
 * special situations, such as output and source being the same string, follow as single calls. The
 * tests share no state and can run in any order. UTF-16 text goes through WideToUtf8 so that a
 * failing case can be printed and found in its table.
 */
#include "StringToolkit.h"

#include <Unicode.h>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

using qmt_unicode_lib::WideToUtf8;

namespace {

using Pieces = std::vector<std::u16string>;

// The argument is changed in place: " a b " loses its last space but keeps the first, and a text
// of nothing but spaces ends up empty.
TEST(Trim, TrimRightRemovesOnlyTrailingWhiteSpace)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"", u""},
        {u"   ", u""},
        {u"a \t\r\n\f\v", u"a"},
        {u" a b ", u" a b"},
        {u"a", u"a"},
        {u"a\u00A0", u"a\u00A0"}, // no-break space is not white space here
    };
    for (const auto& [text, expected] : cases) {
        std::u16string copy = text;
        // Equal addresses show that TrimRight hands back the very string it was given, so a caller
        // may go on working with the result.
        EXPECT_EQ(&stk::TrimRight(copy), &copy);
        EXPECT_EQ(copy, expected) << WideToUtf8(text, false);
    }
}

// The trimmed text goes to the first argument. The source changes only when the third argument is
// true, and leaving that argument out means false.
TEST(Trim, TrimStringWritesBackOnlyWhenAsked)
{
    std::u16string source = u" \t name \n";
    std::u16string out;
    EXPECT_EQ(stk::TrimString(out, source), u"name");
    EXPECT_EQ(source, u" \t name \n");

    EXPECT_EQ(stk::TrimString(out, source, true), u"name");
    EXPECT_EQ(source, u"name");

    std::u16string same = u"  both  ";
    // With one string as both output and source, the trimmed text still arrives although
    // write-back is off, because the string is the output as well.
    stk::TrimString(same, same, false);
    EXPECT_EQ(same, u"both");

    std::u16string blank = u" \v\f ";
    EXPECT_EQ(stk::TrimString(out, blank), u"");
}

// Blank is one thing whatever the locale in force (this program runs in the
// "C" locale): the white space of the C library's UTF-8 locales, the
// ideographic, Ogham and line separators among them, not the no-break spaces.
TEST(Trim, WhiteSpaceAndBlankTextWhateverTheLocale)
{
    // The second column serves two checks: it is the expected trimmed text, and where it is empty
    // IsBlank must be true. Empty text therefore counts as blank, while a lone no-break space does
    // not.
    const struct
    {
        std::u16string text;
        std::u16string trimmed;
    } cases[] = {
        {u"\u3000", u""},
        {u"\u1680", u""},
        {u"\u2028", u""},
        {u"\u2029\u205F\u2000\u200A", u""},
        {u"\u3000x\u2028", u"x"},
        {u" \t\r\n\f\v", u""},
        {u"\u00A0", u"\u00A0"},
        {u"\u2007x\u202F", u"\u2007x\u202F"},
        {u"\u200Bx", u"\u200Bx"}, // a zero-width space is no white space
        {u"", u""},
    };
    for (const auto& c : cases) {
        std::u16string source = c.text;
        std::u16string out;
        EXPECT_EQ(stk::TrimString(out, source), c.trimmed) << WideToUtf8(c.text, false);
        EXPECT_EQ(stk::IsBlank(c.text), c.trimmed.empty()) << WideToUtf8(c.text, false);
    }
}

// Unlike TrimString, the narrow form takes no flag here and changes its source on a plain call, so
// a caller that needs the original must copy it first.
TEST(Trim, TrimStringAAlwaysWritesBack)
{
    std::string source = "\t narrow \r\n";
    std::string out;
    EXPECT_EQ(stk::TrimStringA(out, source), "narrow");
    EXPECT_EQ(source, "narrow");
    std::string same = "  x ";
    EXPECT_EQ(stk::TrimStringA(same, same), "x");
}

TEST(ToLower, FoldsAsciiAndKeepsEverythingElse)
{
    // The signs @ and [ are the neighbours of A to Z, and ` and { those of a to z, so a range that
    // is off by one at either end shows up here.
    EXPECT_EQ(stk::ToLower(u"AbC-XYZ 019 @[`{"), u"abc-xyz 019 @[`{");
    // U+1F600 takes two UTF-16 code units, a surrogate pair. Both must come through unchanged
    // between the letters that are folded.
    const std::u16string astral = u"A\U0001F600B";
    EXPECT_EQ(stk::ToLower(astral), u"a\U0001F600b");
    EXPECT_EQ(stk::ToLower(u""), u"");
}

// A separator ends a piece, and what follows the last separator is a piece only if it is not
// empty. So "a;" gives one piece, "a;;" gives "a" and an empty one, and empty text gives none.
TEST(Split, SplitStringReadsLikeLines)
{
    struct Case
    {
        std::u16string text;
        char16_t separator;
        Pieces expected;
    };
    const Case cases[] = {
        {u"a;;b", u';', {u"a", u"", u"b"}},
        {u"a;", u';', {u"a"}},
        {u"", u';', {}},
        {u";", u';', {u""}},
        {u";a", u';', {u"", u"a"}},
        {u"a;;", u';', {u"a", u""}},
        {u"abc", u';', {u"abc"}},
        {u"x y z", u' ', {u"x", u"y", u"z"}},
    };
    for (const Case& c : cases) {
        Pieces out;
        EXPECT_EQ(stk::SplitString(out, c.text, c.separator), c.expected.size()) << WideToUtf8(c.text, false);
        EXPECT_EQ(out, c.expected) << WideToUtf8(c.text, false);
    }
    // New pieces are appended and the list is not cleared. The return value is the size of the
    // whole list: one piece kept plus two new ones makes 3.
    Pieces out{u"kept"};
    EXPECT_EQ(stk::SplitString(out, u"1,2", u','), 3u);
    EXPECT_EQ(out, (Pieces{u"kept", u"1", u"2"}));
}

// In contrast to SplitString, empty pieces vanish wherever they occur: "a, b,,c" gives three
// pieces, and ",,," gives none.
TEST(Split, SplitByRegexDropsEmptyPieces)
{
    struct Case
    {
        std::u16string text;
        std::u16string regex;
        Pieces expected;
    };
    const Case cases[] = {
        {u"a, b,,c", u",\\s*", {u"a", u"b", u"c"}},
        {u"  x  y ", u"\\s+", {u"x", u"y"}},
        {u"", u",", {}},
        {u",,,", u",", {}},
        {u"Zoë\U0001F600|Åsa", u"\\|", {u"Zoë\U0001F600", u"Åsa"}},
        {u"one", u"(", {u"one"}}, // an invalid expression leaves the text whole
    };
    for (const Case& c : cases) {
        Pieces out;
        EXPECT_EQ(stk::SplitByRegex(out, c.text, c.regex), c.expected.size()) << WideToUtf8(c.text, false);
        EXPECT_EQ(out, c.expected) << WideToUtf8(c.text, false);
    }
}

// A run keeps its leading zeros, so "003" stays three characters long, and a sign is not part of
// it, so "-7 pm" gives "7". The pieces are text, not numbers.
TEST(Split, ExtractNumbersFindsDigitRuns)
{
    const std::pair<std::u16string, Pieces> cases[] = {
        {u"8.30.45", {u"8", u"30", u"45"}},
        {u"a12b003c4", {u"12", u"003", u"4"}},
        {u"abc", {}},
        {u"", {}},
        {u"-7 pm", {u"7"}},
        {u"\u0663\u0664 12", {u"12"}}, // only 0-9 count as digits
    };
    for (const auto& [text, expected] : cases) {
        Pieces out;
        EXPECT_EQ(stk::ExtractNumbers(out, text), expected.size());
        EXPECT_EQ(out, expected) << WideToUtf8(text, false);
    }
}

// White space around the number is accepted, then at most one sign, then at least one digit from 0
// to 9. A space between digits, a fraction or an exponent makes the answer false.
TEST(IsInteger, Table)
{
    const std::pair<std::u16string, bool> cases[] = {
        {u" -12 ", true}, {u"+7", true},   {u"0", true},    {u"\t42\n", true}, {u"007", true},
        {u"-", false},    {u"+", false},   {u"", false},    {u"  ", false},    {u"1.5", false},
        {u"12a", false},  {u"+-1", false}, {u"1 2", false}, {u"1e3", false},   {u"\u0663", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(stk::IsInteger(text), expected) << WideToUtf8(text, false);
}

TEST(Replace, ReplaceCharAndLineBreaks)
{
    struct Case
    {
        std::u16string text;
        char16_t ch;
        std::u16string replacement;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"a,b,,c", u',', u"; ", u"a; b; ; c"},
        {u"aXa", u'a', u"aa", u"aaXaa"}, // scanning goes on behind the replacement
        {u"a-b-", u'-', u"", u"ab"},
        {u"", u'x', u"y", u""},
    };
    for (const Case& c : cases) {
        // The old content must disappear: ReplaceChar sets its output rather than adding to it,
        // even when the source is empty.
        std::u16string out = u"old";
        EXPECT_EQ(stk::ReplaceChar(out, c.text, c.ch, c.replacement), c.expected)
            << WideToUtf8(c.text, false);
    }
    // Output and source are the same string here and the replacement is longer than the character
    // it replaces. Writing over text not yet read would spoil the result.
    std::u16string inPlace = u"1.2.3";
    stk::ReplaceChar(inPlace, inPlace, u'.', u"::");
    EXPECT_EQ(inPlace, u"1::2::3");

    std::u16string out;
    // A CR LF pair counts as one break and a lone LF as another, while a CR without an LF is
    // dropped. That is why "c\r\rd" turns into "cd" with no replacement in it.
    EXPECT_EQ(stk::ReplaceLineBreaks(out, u"a\r\nb\nc\r\rd", u"<br>"), u"a<br>b<br>cd");
    EXPECT_EQ(stk::ReplaceLineBreaks(out, u"\n", u" "), u" ");
    std::u16string lines = u"x\r\ny";
    stk::ReplaceLineBreaks(lines, lines, u" | ");
    EXPECT_EQ(lines, u"x | y");
}

// The prefix must start at the first character and ends at the first closing bracket, so "[a]b]c"
// splits into "a" and "b]c". Without a complete prefix the text comes back whole, even when only
// the rest is asked for.
TEST(SplitBracketPrefix, Table)
{
    struct Case
    {
        std::u16string text;
        bool restOnly;
        std::u16string expected;
    };
    const Case cases[] = {
        {u"[ab]cd", false, u"abcd"}, {u"[ab]cd", true, u"cd"},    {u"[abcd", false, u"[abcd"},
        {u"[abcd", true, u"[abcd"},  {u"x[a]b", false, u"x[a]b"}, {u"[a]b]c", false, u"ab]c"},
        {u"[a]b]c", true, u"b]c"},   {u"[]", true, u""},          {u"", false, u""},
    };
    for (const Case& c : cases) {
        std::u16string out;
        EXPECT_EQ(stk::SplitBracketPrefix(out, c.text, c.restOnly), c.expected) << WideToUtf8(c.text, false);
    }
}

// Red sits in the low byte, green in the next and blue in the third. "#FF8000" is therefore 255 +
// 128 * 256 = 33023, the same value as the decimal text "33023".
TEST(StringToColor, Table)
{
    // A text that is one plain number is taken whole and stops at 0xFFFFFFFF when it is too large.
    // Digit runs found in other text are cut to their low byte: "#12345" gives 12345 - 48 * 256 =
    // 57.
    const std::pair<std::u16string, std::uint32_t> cases[] = {
        {u"#FF8000", 33023},
        {u"255, 128, 0", 33023},
        {u"33023", 33023},
        {u"  #ff8000 ", 33023},
        {u"", 0},
        {u"   ", 0},
        {u"rgb(1,2,3)", 1 + 2 * 256 + 3 * 65536},
        {u"10 20", 10 + 20 * 256},
        {u"256;257;513", 0 + 1 * 256 + 1 * 65536}, // each component keeps its low byte
        {u"1 2 3 4", 1 + 2 * 256 + 3 * 65536},     // a fourth number is ignored
        {u"#12345", 12345 & 0xFF},                 // not "#" and six digits: digit runs
        {u"#1020304", 1020304 & 0xFF},             // nor "#" and seven
        {u"#0000FF", 0xFF0000},
        {u"#GG0001", 0x010000}, // unreadable pairs count as 0
        {u"red", 0},
        {u"99999999999", 0xFFFFFFFF},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(stk::StringToColor(text), expected) << WideToUtf8(text, false);
}

TEST(BytesToHex, UpperCaseTwoDigitsPerByte)
{
    // The bytes include values below 0x10, whose leading zero must be kept, and values from 0x80
    // up, which would go wrong if treated as signed. Sixteen bytes give 32 digits.
    const std::uint8_t bytes[16] = {0x00, 0x01, 0x0A, 0x10, 0x7F, 0x80, 0xAB, 0xFF,
                                    0xDE, 0xAD, 0xBE, 0xEF, 0x0F, 0xF0, 0x55, 0x09};
    EXPECT_EQ(stk::BytesToHex(bytes), u"00010A107F80ABFFDEADBEEF0FF05509");
}

TEST(DecodeBase64, Table)
{
    struct Case
    {
        std::string input;
        std::string expected;
    };
    // Line breaks may fall inside a group of four and are skipped. A single leftover character
    // holds just six bits, too few for a byte, so "T" decodes to nothing and still succeeds.
    const Case cases[] = {
        {"TWE=", "Ma"},
        {"TWFu", "Man"},
        {"TQ==", "M"},
        {"TWFuIGlz", "Man is"},
        {"TW\r\nFu\nIGlz", "Man is"},
        {"T", ""},
        {"", ""},
        {"====", ""},
        {std::string("TWFu\0TWFu", 9), "Man"}, // a NUL byte ends the input
        {"/+/+", "\xFF\xEF\xFE"},
    };
    for (const Case& c : cases) {
        std::uint8_t buffer[32] = {};
        // The size goes in as the room in the buffer and comes back as the decoded length, so it
        // has to be set afresh for each case.
        std::size_t size = sizeof buffer;
        const auto* input = reinterpret_cast<const std::uint8_t*>(c.input.data());
        EXPECT_TRUE(stk::DecodeBase64(input, c.input.size(), buffer, &size)) << c.input;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), size), c.expected) << c.input;
    }
}

TEST(DecodeBase64, SizeQueriesAndShortBuffers)
{
    const std::string text = "TWFuTWFuTQ==";
    const auto* input = reinterpret_cast<const std::uint8_t*>(text.data());

    // A null buffer asks for the size. The call returns false but still reports the 7 bytes
    // needed: two full groups of 3 and one byte from "TQ==".
    std::size_t size = 0;
    EXPECT_FALSE(stk::DecodeBase64(input, text.size(), nullptr, &size));
    EXPECT_EQ(size, 7u);

    // Writing stops before the first group that does not fit; counting goes on.
    std::uint8_t buffer[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    // Five bytes hold the first group but not the second, which would end at 6. The zero behind
    // "Man" shows that the last group, a single byte, is not squeezed into the free space either.
    size = 5;
    EXPECT_FALSE(stk::DecodeBase64(input, text.size(), buffer, &size));
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), 4), std::string("Man\0", 4));

    size = 7;
    EXPECT_TRUE(stk::DecodeBase64(input, text.size(), buffer, &size));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer), size), "ManManM");

    // A null input or a null size pointer makes the call fail, whatever the other arguments are.
    EXPECT_FALSE(stk::DecodeBase64(nullptr, 4, buffer, &size));
    EXPECT_FALSE(stk::DecodeBase64(input, text.size(), buffer, nullptr));
}

// Formats into a fresh buffer; the count and the text written.
template <typename... Args> std::pair<int, std::u16string> Format(const char16_t* format, Args... args)
{
    char16_t buffer[128];
    // Filling with a visible character means that a terminator found later was written by the call
    // and was not there by chance.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    const int count = stk::FormatBuffer(buffer, 128, format, args...);
    return {count, std::u16string(buffer)};
}

TEST(FormatBuffer, Conversions)
{
    // Some results need working out: 70000 as a short is 70000 - 65536 = 4464, the sign of -7
    // counts towards the width of 5, and 2.25 lies exactly between 2.2 and 2.3 and goes to the
    // even digit.
    const std::pair<std::pair<int, std::u16string>, std::u16string> cases[] = {
        {Format(u"%d|%5d|%-5d|%05d|%+d", 42, 7, 7, -7, 3), u"42|    7|7    |-0007|+3"},
        {Format(u"%u %x %X %o %#x", 4000000000u, 255u, 255u, 8u, 255u), u"4000000000 ff FF 10 0xff"},
        {Format(u"%lld %ld %I64d %zu %hd", -9000000000LL, -5L, 12LL, std::size_t{9}, 70000),
         u"-9000000000 -5 12 9 4464"},
        {Format(u"%.2f %8.3f %e %g", 3.14159, -2.5, 1234.5, 0.5), u"3.14   -2.500 1.234500e+03 0.5"},
        {Format(u"%s|%ls|%ws|%6s|%-6s|%.2s", u"Zoë", u"a", u"b", u"ab", u"ab", u"wide"),
         u"Zoë|a|b|    ab|ab    |wi"},
        {Format(u"%hs|%S", "na\xC3\xAFve", "x"), u"naïve|x"},
        {Format(u"%c%c|%3c|%hc", u'ü', u'\u20AC', u'x', 'y'), u"ü€|  x|y"},
        {Format(u"%*d|%-*d|%.*f", 4, 1, 3, 2, 1, 2.25), u"   1|2  |2.2"},
        {Format(u"%*d|", -4, 7), u"7   |"}, // a negative width pads on the right
        {Format(u"100%% %s", static_cast<const char16_t*>(nullptr)), u"100% (null)"},
        {Format(u""), u""},
    };
    for (const auto& [result, expected] : cases) {
        EXPECT_EQ(result.second, expected);
        // The count is in UTF-16 code units without the terminator, so "ü€|  x|y" counts 8,
        // although its UTF-8 form is longer.
        EXPECT_EQ(result.first, static_cast<int>(expected.size())) << WideToUtf8(expected, false);
    }
}

TEST(FormatBuffer, OverflowAndRefusedFormats)
{
    char16_t buffer[8];
    // Secure form: a text that does not fit is an error, not a cut text.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // Seven characters and the terminator fill the 8 units exactly. One character more gives -1
    // and an empty string, as the first unit is set to 0.
    EXPECT_EQ(stk::FormatBuffer(buffer, 8, u"%s", u"1234567"), 7);
    EXPECT_EQ(std::u16string(buffer), u"1234567");
    EXPECT_EQ(stk::FormatBuffer(buffer, 8, u"%s", u"12345678"), -1);
    EXPECT_EQ(buffer[0], 0);

    // %n would write through an argument; it is refused, as are unknown conversions.
    int count = 0;
    EXPECT_EQ(stk::FormatBuffer(buffer, 8, u"ab%n", &count), -1);
    // The variable must still be 0, which shows that the format was refused before anything was
    // stored through the pointer.
    EXPECT_EQ(count, 0);
    EXPECT_EQ(stk::FormatBuffer(buffer, 8, u"%k", 1), -1);
    EXPECT_EQ(stk::FormatBuffer(buffer, 8, u"%", 1), -1);
    EXPECT_EQ(stk::FormatBuffer(buffer, 8, nullptr), -1);

    // Bounded form: keeps what fits, terminated.
    EXPECT_EQ(stk::FormatBufferBounded(buffer, 8, u"%d", 1234567), 7);
    EXPECT_EQ(std::u16string(buffer), u"1234567");
    // Nine digits do not fit: the first seven stay, terminated, and -1 tells the caller that the
    // text was cut.
    EXPECT_EQ(stk::FormatBufferBounded(buffer, 8, u"%d", 123456789), -1);
    EXPECT_EQ(std::u16string(buffer), u"1234567");

    // Counted form: cut to the count when the count is below the size...
    EXPECT_EQ(stk::FormatBufferCounted(buffer, 8, 3, u"%s", u"abcdef"), -1);
    EXPECT_EQ(std::u16string(buffer), u"abc");
    EXPECT_EQ(stk::FormatBufferCounted(buffer, 8, 6, u"%s", u"abcdef"), 6);
    EXPECT_EQ(std::u16string(buffer), u"abcdef");
    // ...and an error, with an empty buffer, when the buffer is too small.
    EXPECT_EQ(stk::FormatBufferCounted(buffer, 8, 100, u"%s", u"abcdefghij"), -1);
    EXPECT_EQ(buffer[0], 0);
    // A count equal to the size leaves no room for the terminator: the
    // buffer's size decides, and nothing is written past it.
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(stk::FormatBufferCounted(buffer, 4, 4, u"%s", u"abcdef"), -1);
    EXPECT_EQ(buffer[0], 0);
    EXPECT_EQ(buffer[4], u'#');
}

TEST(GetSystemErrorMessage, KnownAndUnknownCodes)
{
    // The test program never sets a locale, so the texts are the C library's English ones.
    EXPECT_EQ(stk::GetSystemErrorMessage(ENOENT), u"No such file or directory");
    EXPECT_EQ(stk::GetSystemErrorMessage(EACCES), u"Permission denied");
    // A code the system does not know gives empty text, so a caller can tell it from a real
    // message by testing for emptiness.
    EXPECT_EQ(stk::GetSystemErrorMessage(987654), u"");
    EXPECT_EQ(stk::GetSystemErrorMessage(-1), u"");
}

TEST(HandleGuard, ClosesValidHandlesOnce)
{
    // Reading the descriptor flags fails on a closed descriptor, which makes this a test for
    // openness that changes nothing.
    const auto isOpen = [](int fd) { return fcntl(fd, F_GETFD) != -1; };
    int fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        stk::CHandleGuard guard(fd);
        stk::CHandleGuard moved(std::move(guard));
        // The source of a move must give up the descriptor. Otherwise both guards would close it
        // at the end of the block, and the second close could hit a descriptor opened in the
        // meantime.
        EXPECT_EQ(guard.Get(), stk::CHandleGuard::InvalidHandle);
        EXPECT_EQ(moved.Get(), fd);
        EXPECT_TRUE(isOpen(fd));
    }
    EXPECT_FALSE(isOpen(fd));

    fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    stk::CHandleGuard guard(fd);
    stk::CloseHandleIfValid(guard);
    EXPECT_FALSE(isOpen(fd));
    // The guard lives on to the end of the test, while a later open may be given the same number
    // again. Resetting it keeps its destructor from closing that new descriptor.
    EXPECT_EQ(guard.Get(), stk::CHandleGuard::InvalidHandle);
    stk::CloseHandleIfValid(guard); // the invalid handle is left alone

    fd = open("/dev/null", O_RDONLY);
    ASSERT_GE(fd, 0);
    {
        stk::CHandleGuard released(fd);
        // Release hands the descriptor back to the caller, so it outlives the guard and has to be
        // closed by hand below.
        EXPECT_EQ(released.Release(), fd);
    }
    EXPECT_TRUE(isOpen(fd));
    close(fd);
}

} // namespace
