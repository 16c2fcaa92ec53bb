/*
 * Gathers items in maps by type key and writes them as JSON text, either the whole document or a
 * slice of the created items. The maps iterate in table order, which decides what a slice holds,
 * while the text lists its keys in code-unit order, so both writers sort again before writing.
 * Compact text is appended straight to the caller's buffer and pretty text goes through the JSON
 * library's value tree; the two branches must describe the same content. Items are raw pointers
 * that must stay alive until the last write and, in an owning document, until destruction.
 */
#include "ScheduleDataChanges.h"

#include <JSONArray.h>
#include <JSONObject.h>
#include <algorithm>
#include <set>
#include <string>

using namespace qmt_json;

namespace qmt_rest {

// Scans the table from the front and returns the first match. An unknown key gets the table's
// size, 33, and so sorts behind every known type. The maps' comparison calls this twice per pair
// of keys.
std::size_t DataTypeTablePosition(std::u16string_view key)
{
    for (std::size_t i = 0; i < kDataTypeTableOrder.size(); ++i)
        if (qmt_data_types::Info(kDataTypeTableOrder[i]).key16 == key)
            return i;
    return kDataTypeTableOrder.size();
}

CScheduleDataChanges::CScheduleDataChanges(bool owns) : ownsItems(owns) {}

// The deleted list is left out on purpose: an owning document takes over only what it creates or
// updates. The flag is read here and nowhere earlier, so its value at destruction decides.
CScheduleDataChanges::~CScheduleDataChanges()
{
    if (ownsItems) {
        ReleaseItems(created);
        ReleaseItems(updated);
    }
}

// A null item is ignored. Duplicates are not detected: an item added twice is written twice and,
// in an owning document, released twice.
void CScheduleDataChanges::AddItem(ItemMap& map, qmt_data::IItem* item)
{
    if (item)
        map[item->GetTypeKey()].push_back(item);
}

std::size_t CScheduleDataChanges::CountItems(const ItemMap& map)
{
    std::size_t count = 0;
    for (const auto& [key, items] : map)
        count += items.size();
    return count;
}

// Walks the lists in table order and uses up start first, then count. With 3 groups and 3
// employees, start 2 and count 2 give the run 2 to 3 of the groups and 0 to 1 of the employees.
// The runs point into the map, so they hold only while it is unchanged.
std::vector<CScheduleDataChanges::ItemSlice>
CScheduleDataChanges::SliceItems(const ItemMap& map, std::size_t start, std::size_t count)
{
    std::vector<ItemSlice> slices;
    for (auto entry = map.begin(); entry != map.end() && count > 0; ++entry) {
        const auto& items = entry->second;
        // An empty list lands here too, since 0 >= 0, which is why no run is ever empty.
        if (start >= items.size()) {
            start -= items.size();
            continue;
        }
        const std::size_t taken = std::min(count, items.size() - start);
        slices.push_back({&entry->first, &items, start, start + taken});
        count -= taken;
        // Once a run has been taken, the slice continues at the front of the next list.
        start = 0;
    }
    return slices;
}

// Clearing afterwards drops pointers that may be dead by then and turns a second call into a
// no-op.
void CScheduleDataChanges::ReleaseItems(ItemMap& map)
{
    for (auto& [key, items] : map)
        for (qmt_data::IItem* item : items)
            item->ReleaseIfDetached();
    map.clear();
}

namespace {

using ItemIterator = std::vector<qmt_data::IItem*>::const_iterator;

// The compact text of the JSON writer is written straight into one buffer
// here, without a value tree: object members as "name": value separated by
// ",", array elements separated by ", ". A change document or a backup
// chunk holds tens of thousands of items, and copying each item's text
// into a tree and out again cost as much as writing the items.

void AppendName(std::u16string& out, const std::u16string& name)
{
    // Type keys are plain, but the writer's escapes keep any key valid JSON.
    out += CJSONString(name).ToString(false);
    out += u": ";
}

// Each item's text goes in verbatim, so it has to be valid JSON by itself.
void AppendItems(std::u16string& out, ItemIterator first, ItemIterator last, std::int32_t mode)
{
    out += u'[';
    for (auto it = first; it != last; ++it) {
        if (it != first)
            out += u", ";
        out += (*it)->ToJSONString(mode);
    }
    out += u']';
}

void AppendIds(std::u16string& out, const std::vector<qmt_data::IItem*>& items)
{
    out += u'[';
    for (auto it = items.begin(); it != items.end(); ++it) {
        if (it != items.begin())
            out += u", ";
        const std::string id = std::to_string((*it)->GetID());
        // Decimal digits and the minus sign are ASCII, so widening char by char gives the right
        // UTF-16 text.
        out.append(id.begin(), id.end());
    }
    out += u']';
}

// The items of the map under the key, or null.
const std::vector<qmt_data::IItem*>* Find(const CScheduleDataChanges::ItemMap& map, const std::u16string& key)
{
    const auto found = map.find(key);
    return found != map.end() ? &found->second : nullptr;
}

} // namespace

// Unlike the Append helpers, this replaces what the buffer held. An empty range still gives an
// array.
std::u16string& CScheduleDataChanges::ItemsToJSON(ItemIterator first, ItemIterator last, std::u16string& out) const
{
    if (pretty) {
        CJSONArray array;
        for (auto it = first; it != last; ++it)
            array.Add(new CJSONLiteral((*it)->ToJSONString(mode)));
        out = array.ToString(true);
        return out;
    }
    out.clear();
    AppendItems(out, first, last, mode);
    return out;
}

std::u16string& CScheduleDataChanges::ToJSON(std::u16string& out) const
{
    // Object members stand in ascending order of their keys.
    std::set<std::u16string> keys;
    // A key may occur in just one of the three maps, so the set takes the union of their keys; it
    // also replaces the maps' table order with code-unit order.
    for (const ItemMap* map : {&created, &updated, &deleted})
        for (const auto& [key, items] : *map)
            keys.insert(key);
    if (pretty) {
        CJSONObject document;
        std::u16string text;
        for (const auto& key : keys) {
            CJSONObject type;
            if (const auto* items = Find(created, key))
                type.AddLiteral(u"c", ItemsToJSON(items->begin(), items->end(), text));
            if (const auto* items = Find(updated, key))
                type.AddLiteral(u"u", ItemsToJSON(items->begin(), items->end(), text));
            if (const auto* items = Find(deleted, key)) {
                CJSONArray ids;
                for (qmt_data::IItem* item : *items)
                    ids.Add(new CJSONNumber(item->GetID()));
                type.AddLiteral(u"d", ids.ToString(true));
            }
            document.AddLiteral(key, type.ToString(true));
        }
        out = document.ToString(true);
        return out;
    }
    out.clear();
    out += u'{';
    for (const auto& key : keys) {
        // A size of 1 means that only the opening brace is there, so the first key gets no comma.
        if (out.size() > 1)
            out += u',';
        AppendName(out, key);
        out += u'{';
        // "c", "d", "u": the members in key order.
        const std::size_t members = out.size();
        // Writes a comma only if this type's object already has a member. A type with deleted
        // items alone thus starts with "d" directly.
        const auto separate = [&] {
            if (out.size() > members)
                out += u',';
        };
        if (const auto* items = Find(created, key)) {
            AppendName(out, u"c");
            AppendItems(out, items->begin(), items->end(), mode);
        }
        if (const auto* items = Find(deleted, key)) {
            separate();
            AppendName(out, u"d");
            AppendIds(out, *items);
        }
        if (const auto* items = Find(updated, key)) {
            separate();
            AppendName(out, u"u");
            AppendItems(out, items->begin(), items->end(), mode);
        }
        out += u'}';
    }
    out += u'}';
    return out;
}

std::u16string& CScheduleDataChanges::ToJSONChunk(std::u16string& out, std::size_t start,
                                                  std::size_t count) const
{
    // Table order picks the items and the sort below only arranges their keys. Sorting before
    // slicing would move items between chunks.
    std::vector<ItemSlice> slices = SliceItems(created, start, count);
    out.clear();
    // An empty slice leaves the text empty instead of "{}", so a caller can tell that nothing was
    // in the range.
    if (slices.empty())
        return out;
    // Object members stand in ascending order of their keys.
    std::sort(slices.begin(), slices.end(), [](const ItemSlice& a, const ItemSlice& b) { return *a.key < *b.key; });
    if (pretty) {
        CJSONObject document;
        std::u16string text;
        for (const ItemSlice& slice : slices) {
            const auto first = slice.items->begin();
            CJSONObject type;
            type.AddLiteral(u"c", ItemsToJSON(first + static_cast<std::ptrdiff_t>(slice.first),
                                              first + static_cast<std::ptrdiff_t>(slice.last), text));
            document.AddLiteral(*slice.key, type.ToString(true));
        }
        out = document.ToString(true);
        return out;
    }
    out += u'{';
    for (std::size_t i = 0; i < slices.size(); ++i) {
        if (i > 0)
            out += u',';
        AppendName(out, *slices[i].key);
        out += u'{';
        AppendName(out, u"c");
        const auto first = slices[i].items->begin();
        AppendItems(out, first + static_cast<std::ptrdiff_t>(slices[i].first),
                    first + static_cast<std::ptrdiff_t>(slices[i].last), mode);
        out += u'}';
    }
    out += u'}';
    return out;
}

} // namespace qmt_rest
