// The object writer gives the text a value tree gives for the same adds:
// seeded runs of random members (names that sort by code unit, prefixes,
// repeats, escapes; texts with control characters, quotes, multi-byte text
// and lone surrogates; extreme, negative-zero and non-finite numbers;
// literals) are added to both, and the texts compared. One writer serves
// every run, cleared in between, as the items of a document reuse it, and
// runs repeat the names of the one before.
#include "JSONObjectWriter.h"

#include "JSONObject.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace qmt_json;

namespace {

const std::vector<std::u16string> kNames = {u"",
                                            u"a",
                                            u"ab",
                                            u"b",
                                            u"B",
                                            u"id",
                                            u"employee_id",
                                            u"é",
                                            u"\u00ff",
                                            u"\uffff",
                                            u"😀",
                                            u"\xD800",
                                            u"q\"",
                                            u"back\\slash",
                                            u"tab\t",
                                            u"ctl\x01",
                                            std::u16string(u"a\0b", 3)};

std::vector<std::u16string> Texts()
{
    std::vector<std::u16string> texts = {u"",
                                         u"plain",
                                         u"quote \" backslash \\ slash /",
                                         u"\t\n\r\b\f",
                                         std::u16string(u"\x01\x1f\x7f\x00 nul", 8),
                                         u"Zoë Müller – 日本語 😀 𝄞",
                                         u"lone \xD800 high, \xDC00 low, reversed \xDC00\xD800",
                                         u"\u2028\u2029 </script>"};
    std::u16string longText;
    for (int i = 0; i < 200; ++i)
        longText += u"Lang \"Text\" ö\\ 😀 ";
    texts.push_back(longText);
    return texts;
}

const std::vector<double> kNumbers = {0.0,
                                      -0.0,
                                      1,
                                      -7,
                                      0.1,
                                      -2.5,
                                      1e-7,
                                      4.9999995e-7,
                                      5e-7,
                                      123456.7890123,
                                      2147483647.0,
                                      -2147483648.0,
                                      1e21,
                                      9007199254740992.0,
                                      9007199254740993.0,
                                      -9007199254740994.0,
                                      1e300,
                                      std::numeric_limits<double>::max(),
                                      -std::numeric_limits<double>::max(),
                                      std::numeric_limits<double>::denorm_min(),
                                      std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity(),
                                      -std::numeric_limits<double>::infinity()};

const std::vector<std::u16string> kLiterals = {u"[]", u"{}", u"[1, 2]", u"{\"k\": null}", u"\"x\"", u""};

TEST(JSONObjectWriter, WritesTheTextOfTheValueTreeForTheSameAdds)
{
    const std::vector<std::u16string> texts = Texts();
    std::mt19937 random(2026);
    CJSONObjectWriter writer;
    std::vector<std::u16string> names;
    for (int run = 0; run < 3000; ++run) {
        CJSONObject tree;
        writer.Clear();
        // Every other run adds the names of the run before, with other
        // values, as the items of one type do.
        if (run % 2 == 0) {
            names.resize(random() % 24);
            for (std::u16string& name : names)
                name = kNames[random() % kNames.size()];
        }
        for (const std::u16string& name : names) {
            switch (random() % 5) {
            case 0: {
                const std::u16string& text = texts[random() % texts.size()];
                tree.AddString(name, std::u16string_view(text));
                writer.AddString(name, text);
                break;
            }
            case 1: {
                const double number = kNumbers[random() % kNumbers.size()];
                tree.AddNumber(name, number);
                writer.AddNumber(name, number);
                break;
            }
            case 2: {
                const bool flag = random() % 2 == 0;
                tree.AddBool(name, flag);
                writer.AddBool(name, flag);
                break;
            }
            case 3:
                tree.AddNull(name);
                writer.AddNull(name);
                break;
            default: {
                const std::u16string& literal = kLiterals[random() % kLiterals.size()];
                tree.AddLiteral(name, literal);
                writer.AddLiteral(name, literal);
                break;
            }
            }
        }
        const std::u16string expected = tree.ToString(false);
        std::u16string written = u"prefix ";
        writer.AppendTo(written);
        ASSERT_TRUE(written == u"prefix " + expected) << "run " << run;
    }
}

// Objects written one after the other by one writer: the order made for
// one is taken again only for the very same names in the same order.
TEST(JSONObjectWriter, TakesTheOrderOfThePreviousObjectOnlyForTheSameNames)
{
    const std::vector<std::vector<std::u16string>> objects = {
        {u"b", u"a"},
        {u"a", u"b"}, // the same names added in another order
        {u"a", u"c"}, // a name of the same length
        {u"ab", u"ba"},
        {u"ba", u"ab"}, // the same letters
        {u"x", u"y", u"z"},
        {u"x", u"y"}, // a name less
        {u"a", u"a"},
        {u"a", u"b"},
        {u"a", u"b"}, // a repeat, then the same names twice
        {},
        {u"a"}};
    CJSONObjectWriter writer;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        CJSONObject tree;
        writer.Clear();
        for (std::size_t m = 0; m < objects[i].size(); ++m) {
            tree.AddNumber(objects[i][m], double(m));
            writer.AddNumber(objects[i][m], double(m));
        }
        EXPECT_TRUE(writer.ToString() == tree.ToString(false)) << "object " << i;
    }
}

TEST(JSONObjectWriter, FirstMemberOfANameWinsAndEmptyObjectIsBraces)
{
    CJSONObjectWriter writer;
    EXPECT_EQ(writer.ToString(), u"{}");
    writer.AddNumber(u"b", 2);
    writer.AddString(u"a", u"first");
    writer.AddString(u"a", u"second");
    writer.AddNull(u"b");
    EXPECT_EQ(writer.ToString(), u"{\"a\": \"first\",\"b\": 2}");
    writer.Clear();
    writer.AddBool(u"z", false);
    EXPECT_EQ(writer.ToString(), u"{\"z\": false}");
}

} // namespace
