/*
 * Checks how single members of a JSON object turn into typed values and how such values are
 * written back. A reader takes the object, a key and a current value, and the tables show which
 * inputs replace that value, which leave it alone and which give 0. ParsedObject owns the text and
 * the parser behind the object that a reader sees. The last two tests go the other way, through
 * the object writer and through colour text and back.
 */
#include "FieldCodec.h"

#include "DataError.h"
#include "DayNumber.h"
#include "JSONParser.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace qmt_data;

namespace {

// Parses a JSON object text for the readers.
class ParsedObject
{
public:
    explicit ParsedObject(const std::u16string& text) : m_text(text), m_parser(m_text.data(), m_text.size())
    {
        m_parser.Parse();
    }
    const qmt_json::CJSONObject& operator*() const
    {
        // The cast is unchecked, so the text must have an object at its root; the cases here are
        // all written in braces.
        return *static_cast<qmt_json::CJSONObject*>(m_parser.Root());
    }

private:
    // Must stay declared before the parser: members are initialised in declaration order, and the
    // parser is constructed from this string's buffer.
    std::u16string m_text;
    qmt_json::CJSONParser m_parser;
};

struct IntCase
{
    const char16_t* json;
    std::int32_t expected;
};

TEST(FieldCodec, ReadsIntegersByTheIntegerConvention)
{
    // 77 is the current value and no other expected result, so it shows that the member was
    // ignored: null, an array, an object or no member. Text without a leading number gives 0
    // instead, and fractions are cut towards zero, so -2.5 gives -2.
    const IntCase cases[] = {
        {u"{\"v\": \"12\"}", 12},    {u"{\"v\": \"x\"}", 0}, {u"{\"v\": null}", 77},
        {u"{\"v\": 3.9}", 3},        {u"{\"v\": -2.5}", -2}, {u"{\"v\": true}", 1},
        {u"{\"v\": false}", 0},      {u"{\"v\": []}", 77},   {u"{}", 77},
        {u"{\"v\": \"15abc\"}", 15}, {u"{\"v\": {}}", 77},
        {u"{\"v\": \"-12\"}", -12},  {u"{\"v\": \" 7\"}", 7},
    };
    for (const IntCase& c : cases) {
        ParsedObject object(c.json);
        EXPECT_EQ(codec::ReadInt(*object, u"v", 77), c.expected) << "case " << (&c - cases);
    }
}

struct BoolCase
{
    const char16_t* json;
    bool current;
    bool expected;
};

TEST(FieldCodec, ReadsBooleansByTheBoolConvention)
{
    // The array appears with both current values to show that it keeps either one. 0.5 is true
    // because it is not zero; cutting it to an integer first would make it false.
    const BoolCase cases[] = {
        {u"{\"v\": \"1\"}", false, true}, {u"{\"v\": 0}", true, false},   {u"{\"v\": []}", true, true},
        {u"{\"v\": []}", false, false},   {u"{\"v\": 0.5}", false, true}, {u"{\"v\": \"0\"}", true, false},
        {u"{\"v\": true}", false, true},  {u"{\"v\": null}", true, true}, {u"{}", false, false},
    };
    for (const BoolCase& c : cases) {
        ParsedObject object(c.json);
        EXPECT_EQ(codec::ReadBool(*object, u"v", c.current), c.expected);
    }
}

TEST(FieldCodec, ReadsDoublesAndFailsOnTextThatIsNoNumber)
{
    // The temporary ParsedObject lives until the end of the full expression, so the object it
    // lends out is valid during the read.
    EXPECT_DOUBLE_EQ(codec::ReadDouble(*ParsedObject(u"{\"v\": 2.5}"), u"v", 0), 2.5);
    EXPECT_DOUBLE_EQ(codec::ReadDouble(*ParsedObject(u"{\"v\": \"7.25\"}"), u"v", 0), 7.25);
    // Unlike ReadInt, which turns true into 1, the double reader keeps the current value for a
    // boolean.
    EXPECT_DOUBLE_EQ(codec::ReadDouble(*ParsedObject(u"{\"v\": true}"), u"v", 4), 4);
    EXPECT_DOUBLE_EQ(codec::ReadDouble(*ParsedObject(u"{}"), u"v", 4), 4);
    try {
        codec::ReadDouble(*ParsedObject(u"{\"v\": \"abc\"}"), u"v", 0);
        FAIL() << "no failure";
    } catch (const CDataException& error) {
        EXPECT_EQ(error.Code(), ErrorGeneral);
        EXPECT_EQ(error.Message(), u"Invalid number text for \"v\".");
    }
}

TEST(FieldCodec, ReadsTextOnlyFromStrings)
{
    EXPECT_EQ(codec::ReadText(*ParsedObject(u"{\"v\": \"a\\tb\"}"), u"v", u"old"), u"a\tb");
    EXPECT_EQ(codec::ReadText(*ParsedObject(u"{\"v\": 5}"), u"v", u"old"), u"old");
    EXPECT_EQ(codec::ReadText(*ParsedObject(u"{\"v\": null}"), u"v", u"old"), u"old");
    EXPECT_EQ(codec::ReadText(*ParsedObject(u"{\"v\": \"\"}"), u"v", u"old"), u"");
}

struct DateCase
{
    const char16_t* json;
    bool nullable;
    DayNumber expected;
};

TEST(FieldCodec, ReadsDates)
{
    // The arguments are month, day, year. This date differs from 0 and from the dates in the
    // table, so a kept value cannot be mistaken for a read one.
    const DayNumber current = DateToDayNumber(1, 1, 2020);
    const DateCase cases[] = {
        {u"{\"v\": \"2024-03-03\"}", false, DateToDayNumber(3, 3, 2024)},
        {u"{\"v\": \"2024/03/03\"}", false, DateToDayNumber(3, 3, 2024)}, // separators not checked
        {u"{\"v\": \"2024-02-30\"}", false, 0},                           // impossible date
        {u"{\"v\": \"2024-13-01\"}", false, 0},
        {u"{\"v\": \"0075-06-15\"}", false, DateToDayNumber(6, 15, 1975)}, // two-digit years are windowed
        {u"{\"v\": \"0024-06-15\"}", false, DateToDayNumber(6, 15, 2024)},
        {u"{\"v\": \"2024-2-29\"}", false, DateToDayNumber(2, 29, 2024)}, // through ParseDate
        {u"{\"v\": \"2024-2-30\"}", false, 0},
        {u"{\"v\": null}", true, 0},
        {u"{\"v\": null}", false, current},
        {u"{\"v\": \"\"}", true, current},
        {u"{\"v\": 20240303}", false, current},
        {u"{}", true, current},
    };
    for (const DateCase& c : cases) {
        ParsedObject object(c.json);
        EXPECT_EQ(codec::ReadDate(*object, u"v", current, c.nullable), c.expected) << "case " << (&c - cases);
    }
}

struct TimeCase
{
    const char16_t* json;
    std::int32_t expected;
};

TEST(FieldCodec, ReadsTimesOfDay)
{
    // Results are minutes after midnight: 07:05 is 7 * 60 + 5 = 425. Hours and minutes are not
    // limited, so 25:99 gives 25 * 60 + 99 = 1599, and seconds are dropped.
    const TimeCase cases[] = {
        {u"{\"v\": \"07:05\"}", 425},    {u"{\"v\": \"25:99\"}", 1599},
        {u"{\"v\": \"08:30:59\"}", 510}, {u"{\"v\": \"7:05\"}", 425},
        {u"{\"v\": \"7 pm\"}", 1140},    {u"{\"v\": \"\"}", 33},
        {u"{\"v\": 510}", 33},           {u"{}", 33},
    };
    for (const TimeCase& c : cases) {
        ParsedObject object(c.json);
        EXPECT_EQ(codec::ReadTime(*object, u"v", 33), c.expected) << "case " << (&c - cases);
    }
}

struct ColourCase
{
    const char16_t* json;
    std::uint32_t expected;
};

TEST(FieldCodec, ReadsColoursAsRedGreenBlue)
{
    // The text runs red, green, blue, while the number holds red in its lowest byte, so 0000FF
    // becomes 0xFF0000. Pairs are taken from the left: FF alone is red, giving 0x0000FF.
    const ColourCase cases[] = {
        {u"{\"v\": \"0000FF\"}", 0xFF0000},
        {u"{\"v\": \"A0C0E0\"}", 0xE0C0A0},
        {u"{\"v\": \"a0c0e0\"}", 0xE0C0A0},
        {u"{\"v\": \"FF\"}", 0x0000FF},
        {u"{\"v\": \"\"}", 0x123456},
        {u"{\"v\": 255}", 0x123456},
        {u"{\"v\": \"zz\"}", 0},
    };
    for (const ColourCase& c : cases) {
        ParsedObject object(c.json);
        EXPECT_EQ(codec::ReadColour(*object, u"v", 0x123456), c.expected) << "case " << (&c - cases);
    }
}

TEST(FieldCodec, WritesEveryKindInKeyOrder)
{
    qmt_json::CJSONObjectWriter object;
    codec::WriteText(object, u"text", u"a\"b");
    codec::WriteInt(object, u"int", -7);
    codec::WriteDouble(object, u"double", 2.5);
    codec::WriteBool(object, u"bool", true);
    codec::WriteDate(object, u"date", DateToDayNumber(3, 3, 2024), false);
    codec::WriteDate(object, u"empty_date", 0, true);
    codec::WriteTime(object, u"time", 510);
    // Times wrap around the day of 1440 minutes: 1501 leaves 61, written 01:01, and -30 becomes
    // 1410, written 23:30.
    codec::WriteTime(object, u"late", 1440 + 61);
    codec::WriteTime(object, u"negative", -30);
    codec::WriteColour(object, u"colour", 0xE0C0A0);
    EXPECT_EQ(object.ToString(),
              u"{\"bool\": true,\"colour\": \"A0C0E0\",\"date\": \"2024-03-03\",\"double\": 2.5,"
              u"\"empty_date\": null,\"int\": -7,\"late\": \"01:01\",\"negative\": \"23:30\","
              u"\"text\": \"a\\\"b\",\"time\": \"08:30\"}");
}

TEST(FieldCodec, ColourTextRoundTrips)
{
    for (std::uint32_t colour : {0x000000u, 0xFF0000u, 0x00FF00u, 0x0000FFu, 0x123456u})
        EXPECT_EQ(codec::ColourFromText(codec::ColourText(colour)), colour);
    // The round trip would also pass if both directions swapped red and blue, so this fixes the
    // byte order itself.
    EXPECT_EQ(codec::ColourText(0xFF0000), u"0000FF");
}

} // namespace
