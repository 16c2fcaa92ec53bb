// The bounds of a request body at their edges: nesting, the size of one
// item and the items of one document, in each of the three readers.
#include "ApiError.h"
#include "RequestBody.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace vm::server {
namespace {

// What a reader says of a body: "" when it takes it, else its message.
std::string BodyRefusal(const std::function<void()>& read)
{
    try {
        read();
        return "";
    } catch (const ApiError& e) {
        return e.what();
    }
}

std::string NestedArrays(int depth, const std::string& inside = "1")
{
    return std::string(static_cast<std::size_t>(depth), '[') + inside +
           std::string(static_cast<std::size_t>(depth), ']');
}

// The deepest body that may be read, and one level more, in each reader and
// wherever the levels are: in a body's own members, around a change
// document and inside its items.
TEST(RequestBodyTest, NestingIsBoundedAtItsEdge)
{
    const std::string deep = "The request body is nested too deeply.";
    const auto json = [](const std::string& text) { return [text] { readJson(text); }; };
    const auto post = [](const std::string& text) { return [text] { readChangePost(text); }; };
    const auto slice = [](const std::string& text) { return [text] { readRestoreSlice(text); }; };
    // A body, its data, a type, a list and an item are five levels.
    const auto inItem = [](int depth) {
        return R"({"schedule_data": {"note": {"c": [{"text": )" + NestedArrays(depth - 5) + "}]}}}";
    };
    const auto inSliceItem = [](int depth) {
        return R"({"note": {"c": [{"text": )" + NestedArrays(depth - 4) + "}]}}";
    };
    std::string objects = "1";
    for (int i = 0; i < kMaxBodyDepth; ++i)
        objects = R"({"a": )" + objects + "}";
    const struct
    {
        const char* what;
        std::function<void()> read;
        bool refused;
    } cases[] = {
        {"arrays", json(NestedArrays(kMaxBodyDepth)), false},
        {"arrays", json(NestedArrays(kMaxBodyDepth + 1)), true},
        {"objects", json(objects), false},
        {"objects", json("[" + objects + "]"), true},
        {"beside the data", post(R"({"update_query": )" + NestedArrays(kMaxBodyDepth - 1) + "}"), false},
        {"beside the data", post(R"({"update_query": )" + NestedArrays(kMaxBodyDepth) + "}"), true},
        {"in an item", post(inItem(kMaxBodyDepth)), false},
        {"in an item", post(inItem(kMaxBodyDepth + 1)), true},
        {"in a slice's item", slice(inSliceItem(kMaxBodyDepth)), false},
        {"in a slice's item", slice(inSliceItem(kMaxBodyDepth + 1)), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BodyRefusal(c.read), c.refused ? deep : "")
            << c.what << (c.refused ? ", one level too deep" : "");
}

// An item of exactly the bound's bytes is taken and one of a byte more is
// refused, as posted, as restored and when an update grows it.
TEST(RequestBodyTest, AnItemIsBoundedAtItsEdge)
{
    const std::string tooLarge =
        "An item of note is larger than " + std::to_string(kMaxItemBytes) + " bytes of JSON.";
    // A note whose compact text is `bytes` long.
    const auto note = [](std::size_t bytes) {
        const std::string frame = R"({"text":""})";
        return nlohmann::json{{"text", std::string(bytes - frame.size(), 'a')}};
    };
    for (const std::size_t bytes : {kMaxItemBytes, kMaxItemBytes + 1}) {
        SCOPED_TRACE(std::to_string(bytes) + " bytes");
        const nlohmann::json item = note(bytes);
        ASSERT_EQ(item.dump().size(), bytes);
        const std::string expected = bytes > kMaxItemBytes ? tooLarge : "";
        const nlohmann::json document = {{"note", {{"c", nlohmann::json::array({item})}}}};
        EXPECT_EQ(BodyRefusal([&] {
                      readChangePost(nlohmann::json{{"schedule_data", document}}.dump());
                  }),
                  expected);
        EXPECT_EQ(BodyRefusal([&] { readRestoreSlice(document.dump()); }), expected);
        EXPECT_EQ(BodyRefusal([&] { checkItemBounds(type::Note, item, bytes); }), expected);
    }
}

// A document of as many items as one may hold is read; one more is refused.
TEST(RequestBodyTest, TheItemsOfADocumentAreBoundedAtTheirEdge)
{
    const std::string tooMany =
        "The change document holds more than " + std::to_string(kMaxDocumentItems) + " items.";
    for (const std::size_t count : {kMaxDocumentItems, kMaxDocumentItems + 1}) {
        std::string ids;
        ids.reserve(count * 8);
        for (std::size_t i = 0; i < count; ++i)
            ids += (i == 0 ? "" : ",") + std::to_string(i + 1);
        // Deletions, and the one created item that makes the count.
        const std::string body = R"({"schedule_data": {"note": {"c": [{"text": "x"}], "d": [)" +
                                 ids.substr(ids.find(',') + 1) + "]}}}";
        EXPECT_EQ(BodyRefusal([&] { readChangePost(body); }), count > kMaxDocumentItems ? tooMany : "")
            << count;
    }
}

// The JSON reader takes a zero byte for the end of its input: a body that
// holds one is refused in each reader, instead of losing what follows it.
TEST(RequestBodyTest, AZeroByteRefusesTheBodyInsteadOfEndingIt)
{
    using namespace std::string_literals;
    const std::string zero = "The request body is not valid JSON: it holds a zero byte.";
    const std::string more = R"({"employee": {"c": [{"id": 7, "firstname": "Eva"}]}})";
    EXPECT_EQ(BodyRefusal([&] { readRestoreSlice(R"({"absence": {"c": []}})"s + "\0"s + more); }), zero);
    EXPECT_EQ(BodyRefusal([&] { readChangePost(R"({"schedule_data": {"note": {"c": []}}})"s + "\0"s + more); }),
              zero);
    EXPECT_EQ(BodyRefusal([&] { readJson("{\"name\": \"Ad\0ams\"}"s); }), zero);
    EXPECT_EQ(BodyRefusal([&] { readRestoreSlice(more); }), "");
}

} // namespace
} // namespace vm::server
