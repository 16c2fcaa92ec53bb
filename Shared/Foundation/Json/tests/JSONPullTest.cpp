#include "JSONParser.h"
#include "Unicode.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

using namespace qmt_json;

namespace {

struct ValueDeleter
{
    void operator()(CJSONValue* value) const { value->Delete(); }
};
using ValuePtr = std::unique_ptr<CJSONValue, ValueDeleter>;

std::string Narrow(const std::u16string& text)
{
    return std::string(text.begin(), text.end()); // the fixtures are ASCII
}

// How a document is read: as a tree, or pulled with each kind of step.
enum class Way
{
    Tree,
    Pull,     // containers entered, scalars read
    PullSkip, // containers entered, scalars skipped
    Skip,     // the whole value skipped
    Reuse,    // objects read into one reused object, the rest entered
};

void Pull(CJSONParser& parser, Way way, CJSONObject& reused)
{
    const char16_t next = parser.Peek();
    if (next == u'{' && way == Way::Reuse) {
        parser.ReadObjectInto(reused);
    } else if (next == u'{') {
        parser.EnterObject();
        std::u16string name;
        while (parser.NextMember(name))
            Pull(parser, way, reused);
    } else if (next == u'[') {
        parser.EnterArray();
        while (parser.NextElement())
            Pull(parser, way, reused);
    } else if (way == Way::PullSkip) {
        parser.SkipValue();
    } else {
        ValuePtr(parser.ReadValue());
    }
}

// The error of reading the text one way, or none.
template <class TText> std::optional<CJSONException> ErrorOf(const TText& text, Way way)
{
    // A buffer of exactly the text's length, so that a read beyond the end
    // is caught by the address sanitizer.
    using Unit = typename TText::value_type;
    auto exact = std::make_unique<Unit[]>(text.size());
    std::copy(text.begin(), text.end(), exact.get());
    CJSONParser parser(exact.get(), text.size());
    CJSONObject reused(nullptr, true);
    try {
        if (way == Way::Tree)
            parser.Parse();
        else if (way == Way::Skip)
            parser.SkipValue();
        else
            Pull(parser, way, reused);
    } catch (const CJSONException& error) {
        return error;
    }
    return std::nullopt;
}

// Every prefix of the document and every single-character replacement from
// a set of troublemakers, read every way, in UTF-16 and as UTF-8.
TEST(JSONPull, ErrorsAsTheTreeParserReportsThem)
{
    const std::u16string document =
        u"{\"a\": [1, -2.5e3, \"x\\n\\uD83D\\uDE00\", true],\n \"b\": {\"c\": null, \"d\": [[], {}]},"
        u"\r\n \"e\": false, \"f\": \"\\u00e9\"}";
    std::vector<std::u16string> texts;
    for (std::size_t size = 0; size <= document.size(); ++size)
        texts.push_back(document.substr(0, size));
    for (std::size_t at = 0; at < document.size(); ++at)
        for (char16_t c : std::u16string(u",]}:\"\\x0 -e")) {
            std::u16string changed = document;
            changed[at] = c;
            texts.push_back(changed);
        }
    std::size_t failures = 0;
    for (const std::u16string& text : texts) {
        const std::optional<CJSONException> tree = ErrorOf(text, Way::Tree);
        failures += tree.has_value() ? 1 : 0;
        for (Way way : {Way::Pull, Way::PullSkip, Way::Skip, Way::Reuse}) {
            for (const std::optional<CJSONException>& pulled :
                 {ErrorOf(text, way), ErrorOf(Narrow(text), way)}) {
                ASSERT_EQ(pulled.has_value(), tree.has_value()) << Narrow(text) << " way " << int(way);
                if (!tree)
                    continue;
                EXPECT_EQ(pulled->code, tree->code) << Narrow(text) << " way " << int(way);
                EXPECT_EQ(pulled->line, tree->line) << Narrow(text) << " way " << int(way);
                EXPECT_EQ(pulled->column, tree->column) << Narrow(text) << " way " << int(way);
            }
        }
    }
    EXPECT_GT(failures, texts.size() / 2); // the table exercises errors, not only good text
}

// Numbers that are members of a reused object are read as the tree parser
// reads them: the same values and the same errors, whole numbers of every
// length, with leading zeros, fractions, exponents and signs, and numbers
// that the end of the text cuts off, in UTF-16 and as UTF-8.
TEST(JSONPull, ReusedObjectReadsNumbersAsTheTree)
{
    const std::u16string numbers[] = {u"0",         u"7",          u"42",   u"123456789", u"999999999",
                                      u"1234567890", u"9999999999", u"00",   u"01",        u"0.5",
                                      u"7.",         u"12e2",       u"3E1",  u"-3",        u"-0",
                                      u"5x",         u"5 ",         u"5.25", u"1e",        u"100000000000000000000"};
    for (const std::u16string& number : numbers) {
        for (const std::u16string& text : {u"{\"n\": " + number + u"}", u"{\"n\": " + number,
                                           u"{\"m\": 1, \"n\": " + number + u", \"o\": 2}"}) {
            SCOPED_TRACE(Narrow(text));
            const std::optional<CJSONException> tree = ErrorOf(text, Way::Tree);
            for (const std::optional<CJSONException>& pulled :
                 {ErrorOf(text, Way::Reuse), ErrorOf(Narrow(text), Way::Reuse)}) {
                ASSERT_EQ(pulled.has_value(), tree.has_value());
                if (tree) {
                    EXPECT_EQ(pulled->code, tree->code);
                    EXPECT_EQ(pulled->column, tree->column);
                }
            }
            if (tree)
                continue;
            CJSONParser whole(text.data(), text.size());
            const auto* expected = static_cast<const CJSONObject*>(whole.Parse());
            const std::string narrow = Narrow(text);
            for (int unit = 0; unit < 2; ++unit) {
                CJSONParser parser = unit == 0 ? CJSONParser(text.data(), text.size())
                                               : CJSONParser(narrow.data(), narrow.size());
                CJSONObject reused(nullptr, true);
                parser.ReadObjectInto(reused);
                ASSERT_EQ(reused.ToString(false), expected->ToString(false));
                const CJSONValue* value = reused.Find(u"n");
                ASSERT_NE(value, nullptr);
                ASSERT_EQ(value->type, CJSONValue::Number);
                const double read = static_cast<const CJSONNumber*>(value)->value;
                const double wanted = static_cast<const CJSONNumber*>(expected->Find(u"n"))->value;
                EXPECT_EQ(read, wanted);
                EXPECT_EQ(std::signbit(read), std::signbit(wanted));
            }
        }
    }
}

TEST(JSONPull, NestingLimitCountsEnteredContainers)
{
    std::u16string text;
    for (std::int32_t i = 0; i <= CJSONParser::maxDepth; ++i)
        text += u"[";
    const std::optional<CJSONException> tree = ErrorOf(text, Way::Tree);
    ASSERT_TRUE(tree.has_value());
    EXPECT_EQ(tree->code, CJSONException::TooDeep);
    for (Way way : {Way::Pull, Way::Skip}) {
        const std::optional<CJSONException> pulled = ErrorOf(text, way);
        ASSERT_TRUE(pulled.has_value());
        EXPECT_EQ(pulled->code, CJSONException::TooDeep);
        EXPECT_EQ(pulled->column, tree->column);
    }
}

// One object reused for a run of objects of changing shape reads each as
// the tree parser does: members replaced, dropped, added, re-sorted and
// deduplicated, values changing kind.
TEST(JSONPull, ReusedObjectReadsEveryShape)
{
    const std::u16string items[] = {
        u"{\"a\": 1, \"b\": \"text\", \"c\": true}",
        u"{\"a\": \"now text\", \"b\": 2, \"c\": null, \"d\": [1, {\"e\": 2}]}",
        u"{\"a\": 3}",
        u"{\"z\": 1, \"a\": 2, \"z\": 3, \"m\": {\"n\": false}}",
        u"{}",
        u"{\"b\": \"a longer text than before, to grow the buffer\", \"c\": false}",
        // Names written with escapes, and names that hold what needs one.
        u"{\"\\u0062\": 1, \"c\\\"\": 2}",
        u"{\"b\": 3, \"c\\\"\": 4}",
        u"{\"b\\\\\": 5, \"\u00e9\": 6}",
        u"{\"b\\\\\": 7, \"\u00e9\": 8}",
        // A value that stays a boolean keeps its slot and takes the new value.
        u"{\"c\": true}",
        u"{\"c\": false}",
        u"{\"c\": true}",
        // Names that stay in their places need no comparing, but a new slot
        // or a name out of order behind them must still be sorted in.
        u"{\"c\": 1, \"\": 2}",
        u"{\"c\": 1, \"\": 2, \"\": 3}",
        u"{\"a\": 1, \"b\": 2, \"c\": 3}",
        u"{\"a\": 1, \"b\": 2, \"a\": 3}",
        u"{\"a\": 1, \"b\": 2, \"c\": 3, \"b\": 4}",
        // Long names are compared eight units at a time with a last block
        // that overlaps: each differs from the one before in one place only
        // (first block, last unit, the overlap) or holds what is no plain
        // text there (an escape, a unit beyond ASCII) behind the eighth unit.
        u"{\"employee_id\": 1, \"shift_type_identifier\": 2, \"workplace\": 3}",
        u"{\"employee_id\": 1, \"shift_type_identifier\": 2, \"workplace\": 3}",
        u"{\"employee_ie\": 1, \"shift_type_identifies\": 2, \"workplacf\": 3}",
        u"{\"employee_ie\": 1, \"shift_type_idfntifies\": 2, \"xorkplacf\": 3}",
        u"{\"employee_ie\": 1, \"shift_type_idfntifies\": 2, \"xorkplacf\": 3}",
        u"{\"employee\\u005fie\": 1, \"shift_type_idfntifie\\\"\": 2, \"xorkplac\u00e9\": 3}",
        u"{\"employee_ie\": 1, \"shift_type_idfntifie\\\"\": 2, \"xorkplac\u00e9\": 3}",
        u"{\"employee_ie\": 1, \"shift_type_idfntifie\\\\\": 2, \"xorkplac\u00ea\": 3}",
        u"{\"abcdefgh\": 1, \"abcdefghijklmnop\": 2}",
        u"{\"abcdefgh\": 1, \"abcdefghijklmnop\": 2}",
        u"{\"abcdefgi\": 1, \"abcdefghijklmnoq\": 2}",
        // The backslash of a name read before is no text where the same
        // bytes begin an escape.
        u"{\"abcdefgh\\\\\": 1}",
        u"{\"abcdefgh\\\"\": 2}",
    };
    // Read from UTF-16 and from UTF-8 text, each in a buffer of exactly its
    // length, so that a read beyond the end is caught by the address
    // sanitizer.
    std::u16string text = u"[";
    for (const std::u16string& item : items)
        text += item + u",";
    text.back() = u']';
    const std::string utf8 = qmt_unicode_lib::WideToUtf8(text, true);
    auto wide = std::make_unique<char16_t[]>(text.size());
    std::copy(text.begin(), text.end(), wide.get());
    auto narrow = std::make_unique<char[]>(utf8.size());
    std::copy(utf8.begin(), utf8.end(), narrow.get());
    CJSONParser fromWide(wide.get(), text.size());
    CJSONParser fromUtf8(narrow.get(), utf8.size());
    for (CJSONParser* parser : {&fromWide, &fromUtf8}) {
        CJSONObject reused(nullptr, true);
        parser->EnterArray();
        for (const std::u16string& item : items) {
            ASSERT_TRUE(parser->NextElement());
            parser->ReadObjectInto(reused);
            CJSONParser tree(item.data(), item.size());
            EXPECT_EQ(reused.ToString(false), tree.Parse()->ToString(false))
                << Narrow(item) << (parser == &fromUtf8 ? " (UTF-8)" : "");
            for (const auto& [name, value] : reused.members)
                EXPECT_EQ(value->parent, &reused);
        }
        EXPECT_FALSE(parser->NextElement());
    }
}

TEST(JSONPull, ReusedObjectLeavesDetachedValuesToTheirHolder)
{
    const std::u16string text = u"[{\"a\": \"kept\"}, {\"a\": \"next\"}]";
    CJSONParser parser(text.data(), text.size());
    CJSONObject reused(nullptr, true);
    parser.EnterArray();
    ASSERT_TRUE(parser.NextElement());
    parser.ReadObjectInto(reused);
    ValuePtr kept(reused.Find(u"a"));
    kept->detached = true;
    ASSERT_TRUE(parser.NextElement());
    parser.ReadObjectInto(reused);
    EXPECT_EQ(static_cast<CJSONString*>(kept.get())->text, u"kept");
    EXPECT_EQ(static_cast<CJSONString*>(reused.Find(u"a"))->text, u"next");
    EXPECT_NE(reused.Find(u"a"), kept.get());
}

TEST(JSONPull, FailedReadLeavesTheObjectEmpty)
{
    const std::u16string text = u"[{\"a\": 1, \"b\": 2}, {\"a\": 1, \"b\": ]";
    CJSONParser parser(text.data(), text.size());
    CJSONObject reused(nullptr, true);
    parser.EnterArray();
    ASSERT_TRUE(parser.NextElement());
    parser.ReadObjectInto(reused);
    ASSERT_TRUE(parser.NextElement());
    EXPECT_THROW(parser.ReadObjectInto(reused), CJSONException);
    EXPECT_TRUE(reused.members.empty());
}

TEST(JSONPull, MarkAndSeekComeBack)
{
    const std::u16string text = u"{\"first\": [1, 2],\n \"second\": {\"x\": \"y\"}}";
    CJSONParser parser(text.data(), text.size());
    parser.EnterObject();
    std::u16string name;
    ASSERT_TRUE(parser.NextMember(name));
    EXPECT_EQ(name, u"first");
    const CJSONParser::Mark first = parser.Here();
    parser.SkipValue();
    ASSERT_TRUE(parser.NextMember(name));
    EXPECT_EQ(name, u"second");
    const CJSONParser::Mark second = parser.Here();
    parser.SkipValue();
    EXPECT_FALSE(parser.NextMember(name));

    parser.Seek(second);
    EXPECT_EQ(parser.Line(), 1);
    EXPECT_EQ(ValuePtr(parser.ReadValue())->ToString(false), u"{\"x\": \"y\"}");
    parser.Seek(first);
    EXPECT_EQ(ValuePtr(parser.ReadValue())->ToString(false), u"[1, 2]");
    EXPECT_EQ(parser.Line(), 0);
}

// UTF-8 read directly gives the tree of its UTF-16 conversion, ill-formed
// bytes included (each becomes U+FFFD as the converter makes it).
TEST(JSONPull, Utf8ReadsAsItsConversion)
{
    const std::string texts[] = {
        "{\"name\": \"B\xC3\xA4"
        "cker \xE2\x82\xAC \xF0\x9F\x98\x80\", \"n\": 1.5}",
        "[\"caf\xC3\xA9\", \"\\u00e9\\n\", \"plain ascii text longer than sixteen bytes\"]",
        "[\"bad \xC3 lead\", \"stray \x80 byte\", \"cut \xE2\x82\", \"overlong \xC0\xAF\"]",
        "{\"\xC3\xA4\": \"key\"}",
        // Plain text widened in stretches: one of 64 bytes, more than two.
        "[\"" + std::string(64, 'a') + "\", \"" + std::string(150, 'b') + "c\\n" + std::string(130, 'd') + "\"]",
    };
    for (const std::string& utf8 : texts) {
        CJSONParser direct(utf8.data(), utf8.size());
        const std::u16string wide = qmt_unicode_lib::Utf8ToWide(utf8.data(), utf8.size(), true);
        CJSONParser converted(wide.data(), wide.size());
        EXPECT_EQ(direct.Parse()->ToString(false), converted.Parse()->ToString(false)) << utf8;
    }
}

} // namespace

namespace {

// A reused name is kept only when the bytes spell it: the byte 0xE9 on its own
// is no "é" in UTF-8 (it is ill-formed and reads as U+FFFD), in a short name
// and at the end of a long one.
TEST(JSONPull, ReusedNamesInUtf8)
{
    for (const std::string prefix : {"", "abcdefghij"}) {
        const std::string text =
            "[{\"" + prefix + "\xC3\xA9\": 1}, {\"" + prefix + "\xE9\": 2}, {\"" + prefix + "\xC3\xA9\": 3}]";
        CJSONParser parser(text.data(), text.size());
        CJSONObject reused(nullptr, true);
        parser.EnterArray();
        const std::u16string wide(prefix.begin(), prefix.end());
        for (const std::u16string& name : {wide + u"\u00e9", wide + u"\uFFFD", wide + u"\u00e9"}) {
            ASSERT_TRUE(parser.NextElement());
            parser.ReadObjectInto(reused);
            ASSERT_EQ(reused.members.size(), 1u);
            EXPECT_EQ(reused.members.begin()->first, name) << prefix;
        }
    }
}

TEST(JSONPull, LeavingAContainerGivesItsLevelBack)
{
    // Twice as many sibling objects, each holding an array, as the nesting
    // limit allows levels: every one is entered and left again.
    const std::int32_t siblings = 2 * CJSONParser::maxDepth;
    std::u16string text = u"[";
    for (std::int32_t i = 0; i < siblings; ++i)
        text += u"{\"a\": []},";
    text.back() = u']';
    CJSONParser parser(text.data(), text.size());
    parser.EnterArray();
    std::u16string name;
    std::int32_t read = 0;
    while (parser.NextElement()) {
        parser.EnterObject();
        ASSERT_TRUE(parser.NextMember(name));
        parser.EnterArray();
        EXPECT_EQ(parser.Here().depth, 3);
        EXPECT_FALSE(parser.NextElement());
        EXPECT_FALSE(parser.NextMember(name));
        EXPECT_EQ(parser.Here().depth, 1);
        ++read;
    }
    EXPECT_EQ(read, siblings);
    EXPECT_EQ(parser.Here().depth, 0);
}

} // namespace
