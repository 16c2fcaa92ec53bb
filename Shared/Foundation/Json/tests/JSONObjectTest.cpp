#include "JSONObject.h"

#include "JSONArray.h"
#include "JSONParser.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace qmt_json;

namespace {

// An object read from text; the parser keeps owning the tree.
struct ParsedObject
{
    explicit ParsedObject(const std::u16string& json) : text(json), parser(text.data(), text.size())
    {
        object = static_cast<CJSONObject*>(parser.Parse());
    }
    std::u16string text;
    CJSONParser parser;
    CJSONObject* object;
};

const std::u16string kGetterDocument =
    u"{\"n\": 3.9, \"neg\": -3.9, \"zero\": 0, \"big\": 1e20, \"small\": -1e20,"
    u" \"s\": \" 42abc\", \"s2\": \"abc\", \"s3\": \"-7\", \"s4\": \"99999999999\","
    u" \"s5\": \"-99999999999\", \"sd\": \"\\t2.5x\", \"sp\": \"+1e3\", \"t\": true,"
    u" \"f\": false, \"nul\": null, \"arr\": [1], \"obj\": {\"a\": 1}}";

std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

} // namespace

TEST(JSONObject, GetInt)
{
    ParsedObject parsed(kGetterDocument);
    const struct
    {
        const char16_t* name;
        std::int32_t expected;
    } cases[] = {
        {u"n", 3},
        {u"neg", -3},
        {u"zero", 0},
        {u"big", std::numeric_limits<std::int32_t>::max()},
        {u"small", std::numeric_limits<std::int32_t>::min()},
        {u"s", 42},
        {u"s2", 0},
        {u"s3", -7},
        {u"s4", std::numeric_limits<std::int32_t>::max()},
        {u"s5", std::numeric_limits<std::int32_t>::min()},
        {u"t", 1},
        {u"f", 0},
        {u"nul", -5},
        {u"arr", -5},
        {u"obj", -5},
        {u"missing", -5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed.object->GetInt(c.name, -5), c.expected) << Narrow(c.name);
}

TEST(JSONObject, GetDouble)
{
    ParsedObject parsed(kGetterDocument);
    const struct
    {
        const char16_t* name;
        double expected;
    } cases[] = {
        {u"n", 3.9},     {u"big", 1e20}, {u"s", 42.0},   {u"s3", -7.0},  {u"sd", 2.5},
        {u"sp", 1000.0}, {u"t", -5.0},   {u"nul", -5.0}, {u"arr", -5.0}, {u"missing", -5.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed.object->GetDouble(c.name, -5.0), c.expected) << Narrow(c.name);

    // Text that is no number, or out of range, raises the standard conversion errors.
    ParsedObject bad(u"{\"word\": \"abc\", \"empty\": \"\", \"huge\": \"1e999\", \"tiny\": \"2e-320\", "
                     u"\"sign\": \"+-1\"}");
    EXPECT_THROW(bad.object->GetDouble(u"word", 0), std::invalid_argument);
    EXPECT_THROW(bad.object->GetDouble(u"empty", 0), std::invalid_argument);
    EXPECT_THROW(bad.object->GetDouble(u"sign", 0), std::invalid_argument);
    EXPECT_THROW(bad.object->GetDouble(u"huge", 0), std::out_of_range);
    EXPECT_THROW(bad.object->GetDouble(u"tiny", 0), std::out_of_range);
}

TEST(JSONObject, GetBool)
{
    ParsedObject parsed(kGetterDocument);
    const struct
    {
        const char16_t* name;
        bool defaultValue;
        bool expected;
    } cases[] = {
        {u"n", false, true},  {u"zero", true, false}, {u"s", false, true},
        {u"s2", true, false}, {u"t", false, true},    {u"f", true, false},
        {u"nul", true, true}, {u"arr", true, true},   {u"missing", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parsed.object->GetBool(c.name, c.defaultValue), c.expected) << Narrow(c.name);
}

TEST(JSONObject, FirstMemberOfANameWins)
{
    CJSONObject object(nullptr, true);
    auto* first = new CJSONNumber(1);
    auto* second = new CJSONNumber(2);
    EXPECT_TRUE(object.Add(u"a", first));
    EXPECT_FALSE(object.Add(u"a", second));
    EXPECT_EQ(first->parent, &object);
    EXPECT_EQ(second->parent, nullptr); // the caller keeps the rejected value
    second->Delete();

    // Adders free their rejected values themselves.
    object.AddString(u"a", u"x");
    object.AddNumber(u"b", 3);
    object.AddBool(u"b", true);
    EXPECT_EQ(object.ToString(false), u"{\"a\": 1,\"b\": 3}");
    EXPECT_EQ(object.Find(u"a"), first);
    EXPECT_EQ(object.Find(u"c"), nullptr);
}

TEST(JSONObject, ValuesItDoesNotOwnOutliveIt)
{
    auto array = std::make_unique<CJSONArray>(nullptr, false);
    auto kept = std::make_unique<CJSONNumber>(1);
    {
        CJSONObject object; // not owning, as objects built for writing are
        object.AddString(u"name", static_cast<const char16_t*>(nullptr));
        object.Add(u"list", array.get());
        array->Add(kept.get());
        EXPECT_EQ(array->parent, &object);
        EXPECT_EQ(object.ToString(false), u"{\"list\": [1],\"name\": \"\"}");
    }
    EXPECT_EQ(array->parent, nullptr);
    array.reset();
    EXPECT_EQ(kept->parent, nullptr);

    // An owning container leaves detached values alone and unlinks them.
    auto detached = std::make_unique<CJSONObject>(nullptr, true);
    {
        CJSONArray owner;
        owner.Add(detached.get());
        detached->detached = true;
    }
    EXPECT_EQ(detached->parent, nullptr);
    EXPECT_EQ(detached->ToString(true), u"{\n\n}");
}

namespace {

// Finding starts beside the member found last: every order of questions,
// absent names among them, gets the right answers, in objects small enough
// to be searched name by name and in larger ones searched in order.
TEST(JSONObject, FindAnswersQuestionsInAnyOrder)
{
    for (const std::size_t count : {std::size_t(1), std::size_t(6), std::size_t(13), std::size_t(16),
                                    std::size_t(17), std::size_t(40)}) {
        SCOPED_TRACE(count);
        CJSONObject object;
        // Two letters from a, c, e, ...: "aa", "ac", ..., "ay", "ca", ...
        std::vector<std::u16string> names;
        for (std::size_t i = 0; i < count; ++i)
            names.push_back({char16_t(u'a' + 2 * (i / 13)), char16_t(u'a' + 2 * (i % 13))});
        for (const std::u16string& name : names)
            object.AddNumber(name, double(name[0] * 100 + name[1]));
        const auto check = [&](const std::u16string& name) {
            const CJSONValue* value = object.Find(name);
            const bool present = std::find(names.begin(), names.end(), name) != names.end();
            ASSERT_EQ(value != nullptr, present) << std::string(name.begin(), name.end());
            if (present) {
                EXPECT_EQ(static_cast<const CJSONNumber*>(value)->value, double(name[0] * 100 + name[1]));
            }
        };
        for (const std::u16string& name : names)
            check(name);
        for (auto name = names.rbegin(); name != names.rend(); ++name)
            check(*name);
        // Every other letter is absent, and so are names one shorter and one
        // longer than a member's.
        std::vector<std::u16string> asked = {u"", u"0", u"zzzz", u"{"};
        for (char16_t first = u'a'; first <= u'h'; ++first)
            for (char16_t second = u'a'; second <= u'z'; ++second) {
                asked.push_back({first, second});
                asked.push_back({first});
                asked.push_back({first, second, second});
            }
        for (const std::u16string& name : asked)
            check(name);
        // Jumps back and forth, far and near, and names before the first and
        // after the last member.
        std::uint32_t state = 12345;
        for (int i = 0; i < 2000; ++i) {
            state = state * 1103515245u + 12345u;
            check(asked[(state >> 8) % asked.size()]);
        }
    }
    CJSONObject empty;
    EXPECT_EQ(empty.Find(u"aa"), nullptr);
    EXPECT_EQ(empty.Find(u""), nullptr);
}

// A reader that asks for an item's members in its own order, item after
// item, gets every answer right, also when the next item read into the same
// object has other members, fewer or more of them, or the same names in
// other places, and when it asks for absent names in between.
TEST(JSONObject, FindFollowsTheOrderOfQuestionsAcrossItems)
{
    const std::vector<std::string> items = {
        R"({"date": 1, "employee_id": 2, "id": 3, "plan_type": 4, "shift_type_id": 5, "workplace_id": 6})",
        R"({"date": 1, "employee_id": 2, "id": 3, "plan_type": 4, "shift_type_id": 5, "workplace_id": 6})",
        R"({"employee_id": 2, "id": 3, "shift_type_id": 5})",
        R"({"a": 0, "b": 0, "c": 0, "date": 1, "employee_id": 2, "id": 3, "plan_type": 4, "shift_type_id": 5,
            "workplace_id": 6, "x": 0, "y": 0})",
        R"({"date": 1, "e": 0, "id": 3, "plan_type": 4, "workplace_id": 6})",
        R"({"date": 1, "employee_id": 2, "id": 3, "plan_type": 4, "shift_type_id": 5, "workplace_id": 6})",
    };
    const std::vector<std::pair<std::u16string, int>> asked = {
        {u"employee_id", 2}, {u"id", 3},      {u"shift_type_id", 5}, {u"note", 0},
        {u"workplace_id", 6}, {u"date", 1},   {u"plan_type", 4},     {u"plan_typ", 0},
    };
    std::string text = "[";
    for (int round = 0; round < 4; ++round)
        for (const std::string& item : items)
            text += (text.size() > 1 ? "," : "") + item;
    text += "]";
    CJSONParser parser(text.data(), text.size());
    CJSONObject element(nullptr, true);
    parser.EnterArray();
    int read = 0;
    while (parser.NextElement()) {
        parser.ReadObjectInto(element);
        ++read;
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& [name, value] : asked) {
                const bool present = std::any_of(element.members.begin(), element.members.end(),
                                                 [&](const auto& member) { return member.first == name; });
                EXPECT_EQ(element.GetInt(name, 0), present ? value : 0)
                    << read << " " << std::string(name.begin(), name.end());
            }
    }
    EXPECT_EQ(read, 24);
}

// Names of every length up to twenty that differ from a member's in one unit
// only, at any place (the first, one in the middle of a block of units, the
// last), are told apart from it, in objects searched name by name and in
// larger ones.
TEST(JSONObject, FindTellsNamesApartByEveryUnit)
{
    for (const std::size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 11, 12, 13, 16, 17, 20}) {
        SCOPED_TRACE(length);
        const std::u16string base = std::u16string(u"shift_type_id_of_a_day").substr(0, length);
        for (const std::size_t members : {std::size_t(2), std::size_t(30)}) {
            CJSONObject object;
            object.AddNumber(base, 1);
            // Padding members of another length, so that the larger object is
            // searched in order.
            for (std::size_t i = 1; i < members; ++i)
                object.AddNumber(std::u16string(length + 1, char16_t(u'A' + i)), 0);
            ASSERT_NE(object.Find(base), nullptr);
            EXPECT_EQ(static_cast<const CJSONNumber*>(object.Find(base))->value, 1);
            for (std::size_t at = 0; at < length; ++at) {
                for (const char16_t unit : {u'#', char16_t(0x0100 | base[at]), char16_t(0xFF00 | base[at])}) {
                    std::u16string other = base;
                    other[at] = unit;
                    EXPECT_EQ(object.Find(other), nullptr) << at;
                }
            }
            EXPECT_EQ(object.Find(base.substr(0, length - 1)), nullptr);
            EXPECT_EQ(object.Find(base + u"x"), nullptr);
        }
    }
}

} // namespace
