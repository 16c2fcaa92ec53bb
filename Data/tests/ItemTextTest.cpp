// The text of an item (what a change document or a backup carries for it) is
// written straight from its fields. It must stay the text that a JSON value
// tree holding the same members writes: members in name order, each name
// once, the writer's escapes and number format. Items of every type are
// loaded from the fixtures and a generated schedule whose texts and numbers
// are replaced by seeded awkward ones (escapes, control characters,
// multi-byte and lone surrogates, long and empty texts, extreme numbers);
// the loader's log of an update hands back every item's text.
#include "DataDocument.h"
#include "EntityTestSupport.h"

#include <JSONObject.h>
#include <JSONParser.h>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace qmt_data;

namespace {

// Placeholders for what UTF-8 cannot carry: lone surrogates, written raw
// into the UTF-16 document (the parser refuses them as escapes).
constexpr char kLoneHighSurrogate[] = "@lone-high@";
constexpr char kLoneLowSurrogate[] = "@lone-low@";

const std::vector<std::string>& AwkwardTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> list = {
            "",
            "plain",
            "quote \" backslash \\ slash /",
            "tab\t line\n return\r back\b feed\f",
            std::string("\x01\x02\x1f\x7f", 4) + std::string(1, '\0') + "nul",
            "Zoë Müller – Köln, 日本語, 😀 and 𝄞",
            std::string("high ") + kLoneHighSurrogate + " and low " + kLoneLowSurrogate + kLoneHighSurrogate,
            "\xE2\x80\xA8 line and paragraph \xE2\x80\xA9 separators, </script>",
            "  blanks around  ",
        };
        std::string longText;
        for (int i = 0; i < 300; ++i)
            longText += "Lang \"Text\" ö\\ 😀 ";
        list.push_back(longText);
        return list;
    }();
    return texts;
}

const std::vector<double>& AwkwardNumbers()
{
    static const std::vector<double> numbers = {0.0,
                                                -0.0,
                                                0.1,
                                                -2.5,
                                                1e-7,
                                                4.9999995e-7,
                                                123456.7890123,
                                                1e21,
                                                9007199254740993.0,
                                                -9007199254740992.0,
                                                1e300,
                                                std::numeric_limits<double>::max(),
                                                -std::numeric_limits<double>::max(),
                                                std::numeric_limits<double>::denorm_min()};
    return numbers;
}

// Texts of this shape carry dates, times and colours; they stay as they are,
// so that the items keep their places and references.
bool IsCodedText(const std::string& text)
{
    if (text.size() == 10 && text[4] == '-' && text[7] == '-')
        return true; // date
    if ((text.size() == 5 || text.size() == 8) && text[2] == ':')
        return true; // time
    return text.size() == 6 && text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// Texts that name rights, categories, setting keys or day flags.
bool IsEnumeratedText(const std::string& key)
{
    static const std::set<std::string> keys = {
        "permissions", "rights", "categories", "key", "valid_days", "workdays", "statistics_restriction"};
    return keys.count(key) > 0;
}

void MakeAwkward(nlohmann::json& document, std::mt19937& random)
{
    const auto& texts = AwkwardTexts();
    const auto& numbers = AwkwardNumbers();
    for (auto& [type, lists] : document.items()) {
        for (auto& [list, items] : lists.items()) {
            for (auto& item : items) {
                for (auto& [key, value] : item.items()) {
                    if (value.is_string() && !IsCodedText(value.get<std::string>()) && !IsEnumeratedText(key))
                        value = texts[random() % texts.size()] + texts[random() % texts.size()];
                    else if (value.is_number_float())
                        value = numbers[random() % numbers.size()];
                }
            }
        }
    }
}

std::u16string ToDocument(const nlohmann::json& document)
{
    std::u16string text = qmt_unicode_lib::Utf8ToWide(document.dump());
    const auto replaceAll = [&text](std::u16string_view placeholder, std::u16string_view replacement) {
        for (std::size_t at = text.find(placeholder); at != std::u16string::npos;
             at = text.find(placeholder, at + replacement.size()))
            text.replace(at, placeholder.size(), replacement);
    };
    replaceAll(qmt_unicode_lib::Utf8ToWide(kLoneHighSurrogate), std::u16string(1, char16_t(0xD800)));
    replaceAll(qmt_unicode_lib::Utf8ToWide(kLoneLowSurrogate), std::u16string(1, char16_t(0xDC00)));
    return text;
}

// The text a value tree of the same members writes.
std::u16string TreeText(const std::u16string& text)
{
    qmt_json::CJSONParser parser(text.data(), text.size());
    const qmt_json::CJSONValue* root = parser.Parse();
    return root != nullptr ? root->ToString(false) : u"(not parsed)";
}

struct Source
{
    const char* name;
    std::string utf8;
};

std::vector<Source> Sources()
{
    vm::bench::GeneratorOptions options;
    options.employees = 30;
    options.days = 60;
    options.seed = 11;
    std::vector<Source> sources = {{"generated schedule", vm::bench::generateDataDocument(options)}};
    for (const char* fixture : {"users.json", "organisation.json", "plan.json", "staffing.json",
                                "cycles.json", "hours_and_leave.json"})
        sources.push_back({fixture, qmt_unicode_lib::WideToUtf8(test_support::ReadFixture(fixture), false)});
    sources.push_back({"surcharge types",
                       R"({"surcharge_type": {"cu": [
             {"id": 1, "name": "Night", "start_at": "22:00", "end_at": "06:00", "position": 2, "hidden": true},
             {"id": 2, "name": "Eve", "date": "2024-12-24", "on_tuesday": false, "holiday_rule": 1},
             {"id": 3, "name": "Weekend", "on_monday": false, "date": null}]}})"});
    return sources;
}

TEST(ItemText, EveryTypeWritesTheTextOfItsValueTree)
{
    std::mt19937 random(64);
    std::set<std::u16string> typesSeen;
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.name);
        nlohmann::json document = nlohmann::json::parse(source.utf8);
        MakeAwkward(document, random);
        entity_test::TestData test;
        test.Load(ToDocument(document));
        if (HasFatalFailure())
            return;
        // The same items again as the user's update: the log keeps the text
        // of every item as it stood.
        for (auto& [type, lists] : document.items())
            for (auto& [list, items] : lists.items())
                for (auto& item : items)
                    item["user_request"] = 1;
        const std::u16string update = ToDocument(document);
        test_support::LogPtr log(test.data.Apply(update.c_str(), false, nullptr, nullptr));
        ASSERT_NE(log, nullptr) << entity_test::Narrow(test.data.GetLastErrorMessage());
        for (std::int32_t type = 0; type < log->GetUpdatedTypeCount(); ++type) {
            char16_t key[64] = {};
            log->GetUpdatedType(type, key, 64);
            typesSeen.insert(key);
            for (std::int32_t i = 0; i < log->GetUpdatedCount(key); ++i) {
                const std::int32_t length = log->GetUpdatedJSON(key, i, nullptr, 0);
                std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
                ASSERT_EQ(log->GetUpdatedJSON(key, i, text.data(), length + 1), length);
                text.resize(static_cast<std::size_t>(length));
                const std::u16string tree = TreeText(text);
                ASSERT_TRUE(text == tree) << entity_test::Narrow(text.c_str()) << "\n"
                                          << entity_test::Narrow(tree.c_str()) << "\n"
                                          << entity_test::Narrow(key) << " #" << i;
            }
        }
    }
    for (std::int32_t type = qmt_data_types::FirstItemType; type <= qmt_data_types::LastItemType; ++type)
        EXPECT_EQ(typesSeen.count(std::u16string(GetDataTypeInfo(type).key)), 1u)
            << entity_test::Narrow(std::u16string(GetDataTypeInfo(type).key).c_str());
}

// The items of a type: those of its top-level collection, or of the child
// collections of every item of its parent type.
std::vector<CItemBase*> ItemsOfType(CData& data, std::int32_t type)
{
    std::vector<CItemBase*> items;
    const DataTypeInfo& info = GetDataTypeInfo(type);
    if (info.parentType == TypeUnknown) {
        data.TopLevel(type).ForEach([&](CItemBase* item) { items.push_back(item); });
        return items;
    }
    for (CItemBase* parent : ItemsOfType(data, info.parentType))
        if (CItemsBase* children = parent->GetChildCollection(type))
            children->ForEach([&](CItemBase* item) { items.push_back(item); });
    return items;
}

// Every item answers the key of its type, the key under which change
// documents and backups carry it.
TEST(ItemText, EveryItemAnswersTheKeyOfItsType)
{
    std::set<std::int32_t> typesSeen;
    for (const Source& source : Sources()) {
        SCOPED_TRACE(source.name);
        entity_test::TestData test;
        test.Load(qmt_unicode_lib::Utf8ToWide(source.utf8));
        if (HasFatalFailure())
            return;
        for (std::int32_t type = qmt_data_types::FirstItemType; type <= qmt_data_types::LastItemType; ++type)
            for (CItemBase* item : ItemsOfType(test.data, type)) {
                typesSeen.insert(type);
                EXPECT_EQ(std::u16string(item->AsItem()->GetTypeKey()), GetDataTypeInfo(type).key);
            }
    }
    for (std::int32_t type = qmt_data_types::FirstItemType; type <= qmt_data_types::LastItemType; ++type)
        EXPECT_EQ(typesSeen.count(type), 1u) << entity_test::Narrow(std::u16string(GetDataTypeInfo(type).key).c_str());
}

} // namespace
