/*
 * Exercises the JSON parser from outside, with small tables of texts run through it and the
 * results compared with fixed values. Accepted texts are judged by the tree left in the parser:
 * its compact text, a number's double, a string's code units, or the parent links. Refused texts
 * are judged by the exception's code, line and column. Each case builds its own parser, so no
 * state passes from one to the next. A parser gets a pointer and a length, so the text is kept in
 * a variable that outlives the reading. Reading is lenient unless a test calls SetStrict before it
 * parses.
 */
#include "JSONParser.h"

#include <charconv>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace qmt_json;

namespace {

// Drops the value that Parse returns; callers fetch the tree through Root() afterwards, or expect
// an exception to pass through here.
void ParseDocument(CJSONParser& parser)
{
    parser.Parse();
}

// The compact text of the document read from text.
std::u16string Reparse(const std::u16string& text)
{
    // Bound to the caller's string, which outlives this parser. The tree belongs to the parser, so
    // the text is returned by value before both go.
    CJSONParser parser(text.data(), text.size());
    ParseDocument(parser);
    return parser.Root()->ToString(false);
}

// Returns the double itself rather than its written form, because writing rounds to six decimals
// and would hide small reading errors.
double ParseNumber(const std::u16string& text)
{
    CJSONParser parser(text.data(), text.size());
    ParseDocument(parser);
    EXPECT_EQ(parser.Root()->type, CJSONValue::Number) << std::string(text.begin(), text.end());
    return static_cast<CJSONNumber*>(parser.Root())->value;
}

// One refused text and the place where it is refused. The codes used in the table are 3 for an
// unexpected end, 4 for an unexpected character, 5 for an invalid escape, 6 for a missing trail
// surrogate and 7 for an invalid codepoint.
struct ErrorCase
{
    std::u16string text;
    std::int32_t code;
    std::int32_t line;
    std::int32_t column;
};

// The error raised for text, copied into a buffer of exactly its length so
// that a read beyond the end would be caught by the address sanitizer.
CJSONException ParseError(const std::u16string& text)
{
    // For an empty text this is still a non-null pointer to zero units, which keeps the case apart
    // from the null text tested separately.
    auto exact = std::make_unique<char16_t[]>(text.size());
    std::copy(text.begin(), text.end(), exact.get());
    CJSONParser parser(exact.get(), text.size());
    try {
        ParseDocument(parser);
    } catch (const CJSONException& error) {
        return error;
    }
    // Reached when the text was read without an error. The failure is recorded here, and the line
    // and column of -1 match no expected place, so the caller's comparisons fail too.
    ADD_FAILURE() << "no error for " << std::string(text.begin(), text.end());
    return CJSONException(0, -1, -1);
}

} // namespace

TEST(JSONParser, ErrorsWithLineAndColumn)
{
    const ErrorCase cases[] = {
        {u"", 3, 0, 0},
        {u"   ", 3, 0, 3},
        {u" \n \n", 3, 2, 1},
        {u"[1 ", 3, 0, 3},
        {u"x", 4, 0, 0},
        {u"[1,]", 4, 0, 3},
        {u"[1,,2]", 4, 0, 3},
        {u"[,]", 4, 0, 2},
        {u"{\"a\": 1,}", 4, 0, 8},
        {u"{x}", 4, 0, 1},
        {u"{\n\"a\": 1,\nx: 2}", 4, 2, 1},
        {u"{\"a\" 1}", 4, 0, 5},
        {u"{\"ab\": x}", 4, 0, 7},
        {u"{\"a\":", 3, 0, 5},
        {u"{\"a\": 1", 3, 0, 7},
        {u"{\"b\": 1, \"a\": {\"d\": 1, \"c\": [2 x]}}", 4, 0, 31}, // nothing built so far leaks
        {u"-", 3, 0, 1},
        {u"-x", 4, 0, 1},
        {u"1e", 3, 0, 2},
        {u"1e+", 3, 0, 3},
        {u"1ex", 4, 0, 2},
        {u"[1.5E-", 3, 0, 6},
        {u"tru", 3, 0, 3},
        {u"trux", 4, 0, 3},
        {u"nul", 3, 0, 3},
        {u"[fals]", 4, 0, 5},
        {u"\"abc", 3, 0, 4},
        {u"\"a\nb", 3, 0, 4}, // a line feed inside a string is no new line
        {u"\"\\q\"", 5, 0, 2},
        {u"\"\\u00G0\"", 5, 0, 5},
        {u"\"\\u12", 3, 0, 5},
        {u"\"\\uD83Dx\"", 6, 0, 7},
        {u"\"\\uD83D\\n\"", 6, 0, 7},
        {u"\"\\uD83D\\u0041\"", 7, 0, 13},
        {u"\"\\uDE00\"", 7, 0, 7},
        {u"\"\\uD83D", 3, 0, 7},
        {u"\"\\uD83D\\", 3, 0, 8},
        {u"\"\\", 3, 0, 2},
    };
    for (const auto& c : cases) {
        const CJSONException error = ParseError(c.text);
        EXPECT_EQ(error.code, c.code) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(error.line, c.line) << std::string(c.text.begin(), c.text.end());
        EXPECT_EQ(error.column, c.column) << std::string(c.text.begin(), c.text.end());
    }
}

TEST(JSONParser, NullTextIsAnUnexpectedEnd)
{
    // The length of 10 is deliberately not zero: a null pointer must count as empty text whatever
    // length comes with it, and the error is placed at the very start.
    CJSONParser parser(static_cast<const char16_t*>(nullptr), 10);
    try {
        ParseDocument(parser);
        FAIL() << "no error";
    } catch (const CJSONException& error) {
        EXPECT_EQ(error.code, CJSONException::UnexpectedEnd);
        EXPECT_EQ(error.line, 0);
        EXPECT_EQ(error.column, 0);
    }
}

TEST(JSONParser, ErrorMessages)
{
    const struct
    {
        std::u16string text;
        const char* message;
    } cases[] = {
        {u"{\"ab\": x}", "JSON parser error at line 0, column 7: unexpected character"},
        {u"[\n", "JSON parser error at line 1, column 1: unexpected end of file"},
        {u"\"\\x\"", "JSON parser error at line 0, column 2: invalid escape sequence"},
        {u"\"\\uD800 ", "JSON parser error at line 0, column 7: no Unicode trail surrogate"},
        {u"\"\\uDC00\"", "JSON parser error at line 0, column 7: invalid Unicode codepoint"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(ParseError(c.text).what(), c.message);
}

TEST(JSONParser, LenientCommasAndRepeatedNames)
{
    // Commas between values may be missing, and one may stand before the first. A number ends
    // after a leading zero, so [01] gives the two elements 0 and 1. The first member of a name
    // wins, and members are written sorted by code unit: b, a, b, a, c, a comes out as a: 2, b: 1,
    // c: 5, and B sorts before a. Parse stops after the first complete value, which is why nullx
    // is read as null.
    const struct
    {
        std::u16string text;
        std::u16string compact;
    } cases[] = {
        {u"[1 2]", u"[1, 2]"},
        {u"[,1]", u"[1]"},
        {u"[01]", u"[0, 1]"},
        {u"[ , 1 , 2 ]", u"[1, 2]"},
        {u"{\"a\": 1 \"b\": 2}", u"{\"a\": 1,\"b\": 2}"},
        {u"{,\"a\": 1}", u"{\"a\": 1}"},
        {u"{\"a\": 1, \"a\": [2]}", u"{\"a\": 1}"},
        {u"{\"b\": 1, \"a\": 2, \"b\": {}, \"a\": [4], \"c\": 5, \"a\": 6}", u"{\"a\": 2,\"b\": 1,\"c\": 5}"},
        {u"{\"b\": 1, \"a\": 2, \"B\": 3}", u"{\"B\": 3,\"a\": 2,\"b\": 1}"},
        {u"nullx", u"null"},
        {u"[true,false,null]", u"[true, false, null]"},
        {u" \t\r\n[ ]", u"[]"},
        {u"{}", u"{}"},
        {u"\"a\\/b\\\"\\\\\"", u"\"a/b\\\"\\\\\""},
        {u"[[[]],{\"x\":{}}]", u"[[[]], {\"x\": {}}]"},
        {u"7 trailing text is not examined", u"7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Reparse(c.text), c.compact) << std::string(c.text.begin(), c.text.end());
}

TEST(JSONParser, Numbers)
{
    // Values out of range are no errors: too large gives infinity with the sign kept, too small
    // gives zero, and a zero mantissa stays zero under any exponent. 9007199254740993 is 2^53 + 1,
    // which no double holds; it lies halfway between two doubles and rounds to the even one,
    // 9007199254740992.
    const struct
    {
        std::u16string text;
        double value;
    } cases[] = {
        {u"0", 0.0},
        {u"3", 3.0},
        {u"-2.25", -2.25},
        {u"0.3", 0.3}, // correctly rounded, not 3 x 0.1
        {u"1.", 1.0},
        {u"1.e2", 100.0},
        {u"1.5e3", 1500.0},
        {u"1E2", 100.0},
        {u"5e-1", 0.5},
        {u"25e+1", 250.0},
        {u"2147483647", 2147483647.0},
        {u"-2147483648", -2147483648.0},
        // Beyond 32 bits the reader carries on in a wider type.
        {u"2147483648", 2147483648.0},
        {u"9007199254740993", 9007199254740992.0},
        {u"99999999999999999999", 1e20},
        {u"-123456789012345678901234567890.5", -1.2345678901234568e29},
        {u"1" + std::u16string(400, u'0'), std::numeric_limits<double>::infinity()},
        {u"1e400", std::numeric_limits<double>::infinity()},
        {u"-1e400", -std::numeric_limits<double>::infinity()},
        {u"1e-400", 0.0},
        {u"1e99999999999999999999", std::numeric_limits<double>::infinity()},
        {u"0e99999999999999999999", 0.0},
        {u"1e-99999999999999999999", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseNumber(c.text), c.value) << std::string(c.text.begin(), c.text.end());

    // Long fractions are read correctly rounded as well.
    EXPECT_EQ(ParseNumber(u"12.345678901234567890123"), 12.345678901234567890123);
    EXPECT_EQ(ParseNumber(u"0.000000000000000000000000000000042"), 4.2e-32);
    // Four hundred nines lie closer to 4 than to the double just below it, so correct rounding
    // must carry into the integer part.
    EXPECT_EQ(ParseNumber(u"3." + std::u16string(400, u'9')), 4.0);
    // The digit 1 stands at place 401 after the point, so the value is 1e-401 times 1e500, or
    // 1e99. Judging the fraction or the exponent alone would give zero or infinity.
    EXPECT_EQ(ParseNumber(u"0." + std::u16string(400, u'0') + u"1e500"), 1e99);
    // The sign bit is asked for because -0.0 == 0.0 holds, so EXPECT_EQ would accept a lost sign.
    EXPECT_TRUE(std::signbit(ParseNumber(u"-0")));
    EXPECT_EQ(ParseNumber(u"0.000001"), 1e-6);
}

// A number written and read again keeps its value: values with ten integer
// digits and six decimals (written with six decimals) used to drift when
// fraction digits were added one at a time.
TEST(JSONParser, NumbersSurviveReadWriteRead)
{
    const std::u16string texts[] = {
        u"9007198070.850946", u"1234567890.123456", u"4294967295.999999", u"0.1",
        u"-999999999.000001", u"2147483647.5",      u"0.000001",          u"123.456",
    };
    for (const std::u16string& text : texts) {
        const double first = ParseNumber(text);
        const std::u16string written = CJSONNumber(first).ToString(false);
        // The texts have at most six decimals and no trailing zeros, which is the form the writer
        // produces, so here even the text must come back unchanged.
        EXPECT_EQ(written, text);
        EXPECT_EQ(ParseNumber(written), first) << std::string(text.begin(), text.end());
    }
    // A sweep of the values that drifted most: ten integer digits, six decimals.
    std::uint64_t state = 12345;
    // The fixed seed gives the same 20000 values in every run, so a failure can be repeated.
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // The remainder is below 9000000000, so the sum runs from 1000000000 to 9999999999 and has
        // ten digits throughout. The shift leaves out the low bits, which repeat with short
        // periods in a generator of this kind.
        const std::uint64_t integer = 1000000000ULL + (state >> 20) % 9000000000ULL;
        const std::uint64_t fraction = (state >> 8) % 1000000ULL;
        std::string digits = std::to_string(fraction);
        // Restores the leading zeros that to_string leaves out: 42 must become 000042, or the
        // fraction would be .42 instead of .000042.
        digits.insert(0, 6 - digits.size(), '0');
        const std::string text = std::to_string(integer) + "." + digits;
        const double first = ParseNumber(std::u16string(text.begin(), text.end()));
        const std::u16string written = CJSONNumber(first).ToString(false);
        // Compares values, not texts. A fraction such as .500000 is written as .5, and from 2^33
        // up neighbouring doubles are about 1.9e-6 apart, so two texts with six decimals can mean
        // the same double.
        ASSERT_EQ(ParseNumber(written), first) << text;
    }
}

// Decimals are read as the C++ library reads their text, whatever their
// number of digits and exponent: short ones, those at the border of exact
// doubles (15 and 16 digits, powers of ten up to 22 and beyond) and long
// ones, in both UTF-8 and UTF-16 text.
TEST(JSONParser, DecimalsReadAsTheLibraryReadsThem)
{
    std::vector<std::string> texts = {"8.0", "-4.0", "1.5", "0.1", "0.30000000000000004", "123456789012345.6",
                                      "12345678901234.5", "999999999999999", "9999999999999999.0", "1e22", "1e23",
                                      "4.35e-20", "5e-22", "5e-23", "123.456e21", "0.000000000000000000001",
                                      "0.0000000000000000000001", "-0.0", "7.0e-0"};
    std::uint64_t state = 2024;
    for (int i = 0; i < 20000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const int digits = 1 + int((state >> 33) % 17);    // 1 to 17 digits
        const int point = int((state >> 40) % (digits + 1)); // digits before the point
        // Runs from -30 to 30, so powers of ten on both sides of 22 occur, while with at most 17
        // digits the values stay far inside the range of a double.
        const int exponent = int((state >> 48) % 61) - 30;
        std::string text = std::to_string(state % 100000000000000000ULL);
        // The number may have fewer digits than were drawn; without the minimum, resize would fill
        // the text up with null characters.
        text.resize(std::min<std::size_t>(text.size(), std::size_t(digits)));
        // The point goes strictly inside the digits, so that one stands on each side of it: 1234
        // with point 2 becomes 12.34. With point 0, or a point at or beyond the end, the text
        // stays an integer.
        if (point > 0 && point < int(text.size()))
            text.insert(std::size_t(point), ".");
        if ((state >> 60) % 2 == 1)
            text += "e" + std::to_string(exponent);
        if ((state >> 61) % 2 == 1)
            text.insert(0, "-");
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        double expected = 0;
        // from_chars does not depend on the locale and rounds correctly, which makes it a fit
        // reference for exact comparison.
        std::from_chars(text.data(), text.data() + text.size(), expected);
        const std::u16string wide(text.begin(), text.end());
        EXPECT_EQ(ParseNumber(wide), expected) << text;
        CJSONParser utf8(text.data(), text.size());
        // Must hold before the cast in the next line, so it is an ASSERT and ends the test at
        // once.
        ASSERT_EQ(utf8.Parse()->type, CJSONValue::Number);
        EXPECT_EQ(static_cast<CJSONNumber*>(utf8.Root())->value, expected) << text;
        EXPECT_EQ(std::signbit(ParseNumber(wide)), std::signbit(expected)) << text;
    }
}

TEST(JSONParser, StringsKeepEveryCodeUnit)
{
    const struct
    {
        std::u16string text;
        std::u16string value;
    } cases[] = {
        {u"\"\\uD83D\\uDE00\"", u"\xD83D\xDE00"},
        {u"\"\\ud83d\\ude00\"", u"\xD83D\xDE00"},
        {u"\"\\u0000\"", std::u16string(1, u'\0')},
        {u"\"\\u00e9\\u20AC\"", u"\u00e9\u20ac"},
        {u"\"\\b\\f\\n\\r\\t\"", u"\b\f\n\r\t"},
        {u"\"a\nb\x01\"", u"a\nb\x01"},         // raw control characters are taken as they are
        {u"\"\xD83D\xDE00\"", u"\xD83D\xDE00"}, // so are raw surrogates
        {u"\"\"", u""},
    };
    for (const auto& c : cases) {
        CJSONParser parser(c.text.data(), c.text.size());
        ParseDocument(parser);
        ASSERT_EQ(parser.Root()->type, CJSONValue::String);
        EXPECT_EQ(static_cast<CJSONString*>(parser.Root())->text, c.value);
    }
}

TEST(JSONParser, EscapesAndEndsAtEveryOffsetOfLongStrings)
{
    // Strings are scanned several code units at a time: an escape or the end
    // of the text at any offset must be found, and nothing beyond read.
    for (std::size_t offset = 0; offset < 40; ++offset) {
        const std::u16string before(offset, u'a');
        const std::u16string after(40 - offset, u'b');
        // The runs before and after the escape add up to 40 units, so the text keeps its length of
        // 44 while the escaped quote moves through it one unit at a time.
        const std::u16string text = u"\"" + before + u"\\\"" + after + u"\"";
        CJSONParser parser(text.data(), text.size());
        ParseDocument(parser);
        EXPECT_EQ(static_cast<CJSONString*>(parser.Root())->text, before + u"\"" + after);
        // The column equals the length when the closing quote was the last unit taken; stopping at
        // the escaped quote would leave it smaller.
        EXPECT_EQ(parser.Column(), static_cast<std::int32_t>(text.size()));

        const CJSONException error = ParseError(u"\"" + before);
        EXPECT_EQ(error.code, CJSONException::UnexpectedEnd);
        // One more than the offset because of the opening quote: with 7 letters the text has 8
        // units and ends at column 8.
        EXPECT_EQ(error.column, static_cast<std::int32_t>(offset + 1));
    }
}

TEST(JSONParser, LinesCountOnlyLineFeedsBetweenValues)
{
    const std::u16string text = u"[\"a\nb\",\r\n 1,\n\n  2]";
    CJSONParser parser(text.data(), text.size());
    ParseDocument(parser);
    // The line feed inside the string is left out, so the one after the first comma and the two
    // after the second make 3.
    EXPECT_EQ(parser.Line(), 3);
    // Counted from the last line feed as column 0: two blanks, the 2 and the bracket take columns
    // 1 to 4, and the parser stands behind them at 5.
    EXPECT_EQ(parser.Column(), 5);
    EXPECT_EQ(parser.Position(), text.size());
}

TEST(JSONParser, TreeLinksAndOwnership)
{
    const std::u16string text = u"{\"a\": [1, {\"b\": null}], \"c\": \"d\"}";
    CJSONParser parser(text.data(), text.size());
    ParseDocument(parser);
    auto* root = static_cast<CJSONObject*>(parser.Root());
    // The root has no parent even though the parser owns it; parent links lead to containers.
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_TRUE(root->ownsChildren);
    auto* array = static_cast<CJSONArray*>(root->Find(u"a"));
    ASSERT_EQ(array->type, CJSONValue::Array);
    EXPECT_TRUE(array->ownsChildren);
    EXPECT_EQ(array->parent, root);
    ASSERT_EQ(array->elements.size(), 2u);
    EXPECT_EQ(array->elements[1]->parent, array);
    EXPECT_EQ(static_cast<CJSONObject*>(array->elements[1])->Find(u"b")->parent, array->elements[1]);

    // A caller that keeps the whole tree takes the root out of the parser.
    std::unique_ptr<CJSONValue> kept(parser.TakeRoot());
    EXPECT_EQ(kept.get(), root);
    // After TakeRoot the parser holds no root, so the unique_ptr is the sole owner and the tree is
    // not deleted twice.
    EXPECT_EQ(parser.Root(), nullptr);
}

// The limit counts open containers, arrays and objects alike: a nesting of exactly maxDepth is
// read, one more is refused.
TEST(JSONParser, NestingDepthIsBounded)
{
    const auto nested = [](std::size_t depth, const std::u16string& open, const std::u16string& close) {
        std::u16string text;
        for (std::size_t i = 0; i < depth; ++i)
            text += open;
        for (std::size_t i = 0; i < depth; ++i)
            text += close;
        return text;
    };
    const std::size_t limit = CJSONParser::maxDepth;

    EXPECT_NO_THROW(Reparse(nested(limit, u"[", u"]")));
    std::u16string objects = nested(limit - 1, u"{\"a\":", u"}");
    // Each opening {"a": has 5 units, so this index lies between the openers and the closing
    // braces. The inserted {} is the last level and brings the depth to exactly the limit.
    objects.insert(5 * (limit - 1), u"{}"); // the innermost value
    EXPECT_NO_THROW(Reparse(objects));

    const struct
    {
        std::u16string text;
        std::int32_t column;
    } tooDeep[] = {
        {nested(limit + 1, u"[", u"]"), static_cast<std::int32_t>(limit)},
        {nested(limit + 1, u"{\"a\": ", u"}"), static_cast<std::int32_t>(6 * limit)},
        // Far deeper than any stack would take unbounded.
        {nested(1000000, u"[", u"]"), static_cast<std::int32_t>(limit)},
    };
    for (const auto& c : tooDeep) {
        const CJSONException error = ParseError(c.text);
        EXPECT_EQ(error.code, CJSONException::TooDeep);
        EXPECT_EQ(error.column, c.column);
    }
    EXPECT_STREQ(ParseError(nested(limit + 1, u"[", u"]")).what(),
                 "JSON parser error at line 0, column 512: nesting too deep");
}

TEST(JSONParser, EveryTruncationIsAnUnexpectedEnd)
{
    // An object at the top keeps every proper prefix incomplete; a bare number would not do, since
    // 2 is a complete text cut from 25. The cuts fall inside literals, numbers, escapes and a
    // surrogate pair.
    const std::u16string text =
        u"{\"a\": [1, 2.5e1, -0.5, \"x\\n\\uD83D\\uDE00\"], \"b\": true, \"c\": null, \"d\": {\"e\": false}}";
    ASSERT_NO_THROW(Reparse(text));
    for (std::size_t size = 0; size < text.size(); ++size) {
        const CJSONException error = ParseError(text.substr(0, size));
        EXPECT_EQ(error.code, CJSONException::UnexpectedEnd) << size;
    }
}

// Read strictly, a text from outside is taken only as it stands whole:
// what the lenient reading keeps, replaces or drops unseen is an error at
// its place, in UTF-8 and UTF-16 text alike, in the tree and in
// ReadObjectInto.
TEST(JSONParser, StrictReadingRefusesWhatTheLenientOneHides)
{
    const struct
    {
        std::string utf8;
        std::int32_t code; // 0: read without an error
        std::int32_t column;
    } cases[] = {
        {R"({"a": 1, "b": 2, "a": 3})", CJSONException::RepeatedName, 24},
        {R"([{"x": {"a": [], "a": {}}}])", CJSONException::RepeatedName, 25},
        {R"({"a": 1, "b": {"a": 1}})", 0, 0},
        {std::string("[\"Ad\0ams\"]", 10), CJSONException::ControlCharacter, 4},
        {"[\"Ad\tams\"]", CJSONException::ControlCharacter, 4},
        {"[\"Ad\\tams\", \"Ad\\u0000ams\"]", 0, 0},
        {"[\"Ad\xFF" "ams\"]", CJSONException::InvalidUtf8, 4},
        {"[\"Ad\xC3\"]", CJSONException::InvalidUtf8, 4},
        {"[\"Ad\xED\xA0\x80ms\"]", CJSONException::InvalidUtf8, 4},
        {"[\"Ad\xC3\xA4ms\"]", 0, 0},
        {"{\"n\xFF\": 1}", CJSONException::InvalidUtf8, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        CJSONParser parser(c.utf8.data(), c.utf8.size());
        // Set before Parse, since it governs how the text is read.
        parser.SetStrict(true);
        try {
            parser.Parse();
            parser.ExpectEnd();
            // Reached when nothing was thrown, so a case that expects an error fails here; one
            // that expects none fails in the handler if an error comes.
            EXPECT_EQ(c.code, 0);
        } catch (const CJSONException& e) {
            EXPECT_EQ(e.code, c.code);
            EXPECT_EQ(e.column, c.column);
        }
        // The lenient reading takes each of them.
        CJSONParser lenient(c.utf8.data(), c.utf8.size());
        EXPECT_NO_THROW(lenient.Parse());
    }
    // UTF-16: a lone surrogate inside a string.
    const std::u16string lone = u"[\"A\xD800" u"b\"]";
    CJSONParser wide(lone.data(), lone.size());
    wide.SetStrict(true);
    try {
        wide.Parse();
        ADD_FAILURE() << "a lone surrogate is taken";
    } catch (const CJSONException& e) {
        EXPECT_EQ(e.code, CJSONException::InvalidCodepoint);
    }
    // One object read into another, as the pull interface does.
    const std::string twice = R"({"id": 1, "id": 2})";
    CJSONParser pull(twice.data(), twice.size());
    pull.SetStrict(true);
    CJSONObject item(nullptr, true);
    EXPECT_THROW(pull.ReadObjectInto(item), CJSONException);
    // The refused object leaves nothing behind, not even its first id, so the caller cannot take a
    // half-read item for a whole one.
    EXPECT_TRUE(item.members.empty());
}

TEST(JSONParser, ExpectEndRefusesMoreAfterTheValue)
{
    // Blanks, tabs and line ends may follow the value, but a null character counts as content: it
    // is reported at column 8, right after the 8 units of the first object. That text is built
    // with its length of 17 so that it does not end at the null.
    const struct
    {
        std::string utf8;
        std::int32_t line, column; // line -1: nothing follows but blanks
    } cases[] = {
        {"{\"a\": 1} \r\n\t ", -1, 0},
        {"{\"a\": 1}", -1, 0},
        {std::string("{\"a\": 1}\0{\"b\": 2}", 17), 0, 8},
        {"{\"a\": 1}\n{\"b\": 2}", 1, 1},
        {"7 trailing", 0, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.utf8);
        CJSONParser parser(c.utf8.data(), c.utf8.size());
        // Parse succeeds in all of these cases, as it leaves what follows the value unread; the
        // refusal comes from ExpectEnd, which therefore has to be called after it.
        parser.Parse();
        try {
            parser.ExpectEnd();
            EXPECT_EQ(c.line, -1);
        } catch (const CJSONException& e) {
            EXPECT_EQ(e.code, CJSONException::TrailingContent);
            EXPECT_EQ(e.line, c.line);
            EXPECT_EQ(e.column, c.column);
            EXPECT_STREQ(e.what(), ("JSON parser error at line " + std::to_string(c.line) + ", column " +
                                    std::to_string(c.column) + ": more after the value")
                                       .c_str());
        }
    }
}
