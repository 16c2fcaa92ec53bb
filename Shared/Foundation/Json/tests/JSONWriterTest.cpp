/*
 * Pins down the exact text that ToString gives for JSON values, compact when passed false and
 * indented when passed true, and checks that the parser reads such text back. Most tests build a
 * tree by hand and compare it with a literal; the number test derives its expectation from
 * snprintf instead. Trees returned by Parse belong to the parser, so they are inspected while it
 * is alive, and the last test shows how one value is taken out of that ownership.
 */
#include "JSONArray.h"
#include "JSONObject.h"
#include "JSONParser.h"

#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

using namespace qmt_json;

namespace {

// Puts a line feed between the entries but none after the last, as the writer does. An empty entry
// therefore stands for a blank line.
std::u16string Lines(const std::vector<std::u16string>& lines)
{
    std::u16string joined;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            joined += u'\n';
        joined += lines[i];
    }
    return joined;
}

// Turns each char into one code unit without decoding, which is enough for the ASCII digits, sign
// and point that snprintf prints here.
std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

// Members added as b, a, B; an array holding scalars and empty containers;
// a nested object. The root owns what is handed to Add.
struct SampleTree
{
    CJSONObject root{nullptr, true};
    SampleTree()
    {
        // Added out of order on purpose: B is 0x42, a is 0x61 and b is 0x62, so sorted output
        // differs both from insertion order and from an order that ignores case.
        root.AddNumber(u"b", 1);
        root.AddString(u"a", u"x");
        root.AddBool(u"B", true);
        auto* list = new CJSONArray();
        list->Add(new CJSONNumber(1));
        list->Add(new CJSONString(u"two"));
        list->Add(new CJSONObject(nullptr, true));
        list->Add(new CJSONArray());
        root.Add(u"list", list);
        auto* map = new CJSONObject(nullptr, true);
        map->AddNull(u"k");
        root.Add(u"map", map);
    }
};

} // namespace

TEST(JSONWriter, CompactTextOrdersMembersByCodeUnit)
{
    SampleTree tree;
    // Even compact text has fixed spacing: a space after the colon, none after the comma between
    // members, but one after the comma between array elements.
    EXPECT_EQ(tree.root.ToString(false),
              u"{\"B\": true,\"a\": \"x\",\"b\": 1,\"list\": [1, \"two\", {}, []],\"map\": {\"k\": null}}");
}

TEST(JSONWriter, PrettyTextIndentsByAncestors)
{
    SampleTree tree;
    // The indentation is not uniform. Elements of the list start at column 12 although its closing
    // bracket is at column 4, and the empty containers in it open at 12 but close at 8 with a
    // blank line between. The space after an element's comma stays at the end of the line.
    const std::u16string expected = Lines({
        u"{",
        u"    \"B\": true,",
        u"    \"a\": \"x\",",
        u"    \"b\": 1,",
        u"    \"list\": [",
        u"            1, ",
        u"            \"two\", ",
        u"            {",
        u"",
        u"        }, ",
        u"            [",
        u"",
        u"        ]",
        u"    ],",
        u"    \"map\": {",
        u"        \"k\": null",
        u"    }",
        u"}",
    });
    EXPECT_EQ(tree.root.ToString(true), expected);

    // A nested container written on its own keeps its place in the tree.
    const CJSONValue* map = tree.root.Find(u"map");
    ASSERT_NE(map, nullptr);
    // The opening brace has no indentation, but the member stays at column 8 and the closing brace
    // at column 4, as in the full text above.
    EXPECT_EQ(map->ToString(true), Lines({u"{", u"        \"k\": null", u"    }"}));
}

TEST(JSONWriter, EmptyContainers)
{
    CJSONObject object;
    CJSONArray array;
    EXPECT_EQ(object.ToString(false), u"{}");
    // Pretty form writes the line break after the opening and the one before the closing even with
    // nothing between them, hence two line feeds.
    EXPECT_EQ(object.ToString(true), u"{\n\n}");
    EXPECT_EQ(array.ToString(false), u"[]");
    EXPECT_EQ(array.ToString(true), u"[\n\n]");
}

TEST(JSONWriter, Numbers)
{
    // Values are rounded to six decimals and lose trailing zeros: 0.1234567 becomes 0.123457, and
    // 1234.5678901 becomes 1234.567890 and then 1234.56789. A negative value that rounds to zero
    // keeps its sign. Infinities and NaN, which JSON cannot express, become null.
    const struct
    {
        double value;
        const char16_t* text;
    } cases[] = {
        {0.5, u"0.5"},
        {3, u"3"},
        {-2.25, u"-2.25"},
        {1234.5678901, u"1234.56789"},
        {1234.56789, u"1234.56789"},
        {1e20, u"100000000000000000000"},
        {-0.0, u"-0"},
        {0.0, u"0"},
        {2.5, u"2.5"},
        {0.1234567, u"0.123457"},
        {0.0000001, u"0"},
        {-0.0000001, u"-0"},
        {10, u"10"},
        {-100, u"-100"},
        {2147483648.0, u"2147483648"},
        {std::numeric_limits<double>::infinity(), u"null"},
        {-std::numeric_limits<double>::infinity(), u"null"},
        {std::numeric_limits<double>::quiet_NaN(), u"null"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CJSONNumber(c.value).ToString(false), c.text) << c.value;
}

TEST(JSONWriter, NumbersMatchFixedNotationWithoutTrailingZeros)
{
    // Chosen for rounding near half of the sixth decimal, for integers around 2^53 where doubles
    // stop holding every integer, and for the extremes of the double range.
    const double values[] = {1.0 / 3,
                             -2.0 / 3,
                             0.5e-6,
                             0.49999949999999,
                             1.5e-6,
                             9007199254740991.0,
                             9007199254740992.0,
                             9007199254740993.0,
                             1e15 + 0.5,
                             -1e15 - 0.25,
                             123456789.123456789,
                             1e300,
                             -1.7976931348623157e308,
                             4.9e-324,
                             0.1 + 0.2,
                             1e22,
                             1e23,
                             2.0000005,
                             -999999.9999995};
    for (double value : values) {
        // The longest case, the lowest double, takes a sign, 309 digits, a point and six decimals:
        // 317 characters and the terminator.
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%f", value);
        std::string expected = buffer;
        // Zeros go before the point. The point stops this loop, so 10.000000 becomes 10. and then
        // 10, and zeros of the integer part survive.
        while (!expected.empty() && expected.back() == '0')
            expected.pop_back();
        while (!expected.empty() && expected.back() == '.')
            expected.pop_back();
        EXPECT_EQ(CJSONNumber(value).ToString(false), Widen(expected)) << buffer;
    }
}

TEST(JSONWriter, StringEscapes)
{
    const struct
    {
        // A string with a length rather than a pointer, because the NUL case would otherwise end
        // before its first character.
        std::u16string text;
        const char16_t* json;
    } cases[] = {
        {u"a\tb\"c\\d", u"\"a\\tb\\\"c\\\\d\""},
        {u"\r\n\b\f", u"\"\\r\\n\\b\\f\""},
        {u"\\n", u"\"\\\\n\""}, // a backslash followed by n is not a line feed
        {u"a/b", u"\"a/b\""},
        {u"\u00e9t\u00e9 \u20ac", u"\"\u00e9t\u00e9 \u20ac\""},
        {u"\xD83D\xDE00", u"\"\xD83D\xDE00\""},
        {u"\x7F", u"\"\x7F\""},
        // Other control characters go out as u-escapes, NUL included.
        {u"\x01", u"\"\\u0001\""},
        {u"x\x1Fy", u"\"x\\u001fy\""},
        {std::u16string(1, u'\0'), u"\"\\u0000\""},
        {u"\x0B", u"\"\\u000b\""},
        {u"", u"\"\""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CJSONString(c.text).ToString(false), c.json);
}

TEST(JSONWriter, EscapedStringsReadBackUnchanged)
{
    // All 128 ASCII code units, then a surrogate pair and U+FFFF: 131 units that must survive
    // writing and parsing.
    std::u16string all;
    for (char16_t c = 0; c < 0x80; ++c)
        all += c;
    all += u"\xD83D\xDE00\uFFFF";
    for (bool pretty : {false, true}) {
        CJSONArray array;
        array.Add(new CJSONString(all));
        array.Add(new CJSONNumber(-1.5));
        const std::u16string json = array.ToString(pretty);
        CJSONParser parser(json.data(), json.size());
        const auto& elements = static_cast<CJSONArray*>(parser.Parse())->elements;
        // Stops the test here on a wrong count, since the lines below index both elements and cast
        // them.
        ASSERT_EQ(elements.size(), 2u);
        ASSERT_EQ(elements[0]->type, CJSONValue::String);
        EXPECT_EQ(static_cast<CJSONString*>(elements[0])->text, all);
        EXPECT_EQ(static_cast<CJSONNumber*>(elements[1])->value, -1.5);
    }
}

// Member names are escaped like string values, so that any name the writer
// is given comes back from the parser as it was.
TEST(JSONWriter, AnyMemberNameSurvivesAReparse)
{
    std::u16string every;
    for (char16_t c = 0; c < 0x80; ++c)
        every += c;
    const std::u16string names[] = {u"a\"b",       u"back\\slash",   u"\\", u"\"",
                                    u"line\nfeed", u"\u00e9t\u00e9", every, std::u16string(1, u'\0')};
    for (bool pretty : {false, true}) {
        CJSONObject object;
        // The value is the length of the name, so a lookup that finds the wrong member is likely
        // to show: 128 for the long name, 1 for a lone quote.
        for (const std::u16string& name : names)
            object.AddNumber(name, double(name.size()));
        object.AddString(u"plain", u"value");
        const std::u16string json = object.ToString(pretty);
        CJSONParser parser(json.data(), json.size());
        const auto* read = static_cast<CJSONObject*>(parser.Parse());
        // Eight names and "plain" make nine; two names that became equal on the way would leave
        // fewer.
        ASSERT_EQ(read->members.size(), std::size(names) + 1);
        for (const std::u16string& name : names) {
            const CJSONValue* value = read->Find(name);
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(static_cast<const CJSONNumber*>(value)->value, double(name.size()));
        }
        // Writing the parsed tree again must give the same text, which also covers member order
        // and layout.
        EXPECT_EQ(read->ToString(pretty), json);
    }
}

TEST(JSONWriter, ScalarsAndLiterals)
{
    EXPECT_EQ(CJSONBoolean(true).ToString(true), u"true");
    EXPECT_EQ(CJSONBoolean(false).ToString(false), u"false");
    EXPECT_EQ(CJSONNull().ToString(true), u"null");

    // Ready JSON text from another writer is embedded unchanged.
    CJSONObject change;
    // The text is spliced in as the member's value without quotes or escapes, so it has to be
    // valid JSON already.
    change.AddLiteral(u"item", u"{\"id\": 7,\"name\": \"Ann\"}");
    change.AddNumber(u"id", 7);
    EXPECT_EQ(change.ToString(false), u"{\"id\": 7,\"item\": {\"id\": 7,\"name\": \"Ann\"}}");
}

TEST(JSONWriter, DetachedValueIsWrittenAsARoot)
{
    const std::u16string text = u"{\"reply\": {\"data\": {\"ids\": [1, 2]}}}";
    // Declared outside the block because the value has to outlive the parser.
    CJSONValue* data = nullptr;
    {
        CJSONParser parser(text.data(), text.size());
        auto* reply = static_cast<CJSONObject*>(static_cast<CJSONObject*>(parser.Parse())->Find(u"reply"));
        data = reply->Find(u"data");
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->parent, reply);
        // The flag is set while the value still hangs in the tree. It makes the parser's clean-up
        // spare this value and clear its parent link.
        data->detached = true;
    } // the parser deletes the rest of the tree

    EXPECT_EQ(data->parent, nullptr);
    // With no parent left, indentation starts from zero: ids is at column 4, not at the depth it
    // had inside reply.
    EXPECT_EQ(data->ToString(true),
              Lines({u"{", u"    \"ids\": [", u"            1, ", u"            2", u"    ]", u"}"}));
    // Nothing owns the value once the parser is gone, so the test has to free it.
    data->Delete();
}
