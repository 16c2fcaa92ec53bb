#pragma once
// Request bodies read as JSON within bounds: nested no deeper than a body
// needs, and every member name at most once in an object (otherwise the last
// one would win unseen). The data of a change post and of a restore slice
// are read apart: their items are kept as compact JSON texts, one after the
// other, instead of as one tree of every value, so that the memory that reads
// and checks a document stays a small multiple of its size; each item is
// bounded on the way in.

#include "DataTypes.h"

#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm::server {

// How deep a body may nest arrays and objects, so that no body can exhaust
// the stack when it is written back out.
inline constexpr int kMaxBodyDepth = 64;

// The bounds of one item as it is posted, updated or restored, far above
// what a planner's items hold (an employee, the largest type, has fewer than
// fifty members of its own): its compact JSON text, its members (its own and
// any others it carries), the length of a member's name.
inline constexpr std::size_t kMaxItemBytes = 1024 * 1024;
inline constexpr std::size_t kMaxItemMembers = 256;
inline constexpr std::size_t kMaxMemberNameBytes = 64;
// The items (created, updated, deleted and undeleted) of one change document:
// what a large import posts at once (a year of notes for two thousand
// employees) fits.
inline constexpr std::size_t kMaxDocumentItems = 1'000'000;

// Reads `text` as one JSON value: invalid_data when it is no JSON, nests
// deeper than kMaxBodyDepth or names a member twice in one object.
nlohmann::json readJson(std::string_view text);

// The data of a change document (or of a restore slice), item by item.
struct ChangeDocument
{
    struct Item
    {
        std::size_t offset = 0; // in `texts`
        std::size_t size = 0;
        std::int64_t id = 0; // its "id" when it names one, else 0
    };
    struct Lists
    {
        std::vector<Item> created, updated; // "c", "u"
        std::vector<std::int64_t> deleted, undeleted; // "d", "ud"
    };
    std::array<Lists, kLastDataType + 1> types;
    std::string texts; // every item's compact JSON text, one after the other
    std::size_t items = 0;

    std::string_view text(const Item& item) const { return std::string_view(texts).substr(item.offset, item.size); }
    nlohmann::json parse(const Item& item) const { return nlohmann::json::parse(text(item)); }
};

// A change post: its body without "schedule_data", and the data when the
// post carries them (absent or null: none). The data must be an object of
// data-type keys, each an object of the lists "c" and "u" (items, objects)
// and "d" and "ud" (ids, integers); every item within the bounds above, at
// most kMaxDocumentItems of them. Throws invalid_data naming what is wrong
// (its key, list or member quoted at most about a hundred characters).
struct ChangePost
{
    nlohmann::json body = nlohmann::json::object();
    std::optional<ChangeDocument> changes;
};
ChangePost readChangePost(std::string_view text);

// A restore slice `{"type": {"c": [items]}, ...}` read the same way (empty:
// none); the caller checks that it holds nothing but "c" lists.
std::optional<ChangeDocument> readRestoreSlice(std::string_view text);

// Refuses (invalid_data, naming its data type) an item beyond the bounds of
// one item; `textBytes` is the size of its compact JSON text.
void checkItemBounds(DataType type, const nlohmann::json& item, std::size_t textBytes);

} // namespace vm::server
