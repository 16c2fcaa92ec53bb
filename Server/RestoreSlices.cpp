// Restores on SQLite: a slice staged as one packed row, and the finish that
// writes its items and references into place.
#include "RestoreStaging.h"
#include "Endpoints.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vm::server::staging {

using namespace endpoints;
using namespace items;

namespace {

// ---- slices packed in one row (SQLite) ----------------------------------------
//
// On SQLite a slice is staged as one row: its items packed one after the
// other, each with what the finish needs, integers as eight bytes (least
// significant first) and texts after their length. The finish reads them
// and writes each item once, into place.

void putInteger(std::string& out, std::int64_t value)
{
    auto bits = static_cast<std::uint64_t>(value);
    char bytes[8];
    for (char& byte : bytes) {
        byte = static_cast<char>(bits & 0xff);
        bits >>= 8;
    }
    out.append(bytes, sizeof bytes);
}

void putText(std::string& out, std::string_view text)
{
    putInteger(out, static_cast<std::int64_t>(text.size()));
    out.append(text);
}

} // namespace

// Per item: type, id, owner id, the parent's type whose owner it takes (0
// for none), its end (length -1 for none), its body, and its references.
std::string packedSlice(const std::vector<StagedItem>& items)
{
    std::size_t size = 0;
    for (const auto& item : items)
        size += 7 * 8 + item.body.size() + (item.end ? item.end->size() : 0) + 16 * item.references.size();
    std::string out;
    out.reserve(size);
    for (const auto& item : items) {
        putInteger(out, item.type);
        putInteger(out, item.id);
        putInteger(out, item.owner.id);
        putInteger(out, item.owner.ownerOfParent.value_or(0));
        if (item.end)
            putText(out, *item.end);
        else
            putInteger(out, -1);
        putText(out, item.body);
        putInteger(out, static_cast<std::int64_t>(item.references.size()));
        for (const auto& [type, id] : item.references) {
            putInteger(out, type);
            putInteger(out, id);
        }
    }
    return out;
}

namespace {

// One item of a packed slice, its texts inside the slice's bytes.
struct PackedItem
{
    DataType type = 0;
    std::int64_t id = 0;
    std::int64_t ownerId = 0;
    DataType ownerOfParent = 0; // 0: the item's own owner
    bool dated = false;         // whether it has an end
    std::string_view end;       // compared with the minimum date
    std::string_view body;
    std::string_view references; // 16 bytes each: type, id

    std::size_t referenceCount() const { return references.size() / 16; }
    ItemKey reference(std::size_t index) const;
};

std::int64_t unpackInteger(std::string_view bytes)
{
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = bits << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return static_cast<std::int64_t>(bits);
}

ItemKey PackedItem::reference(std::size_t index) const
{
    const auto at = references.substr(16 * index, 16);
    return {static_cast<DataType>(unpackInteger(at)), unpackInteger(at.substr(8))};
}

// Reads the items of a packed slice one after the other.
class PackedSlice
{
public:
    explicit PackedSlice(std::string_view bytes) : m_bytes(bytes) {}

    // The next item into `item`; false after the last.
    bool next(PackedItem& item)
    {
        if (m_bytes.empty())
            return false;
        item.type = static_cast<DataType>(integer());
        item.id = integer();
        item.ownerId = integer();
        item.ownerOfParent = static_cast<DataType>(integer());
        const auto endSize = integer();
        item.dated = endSize >= 0;
        item.end = item.dated ? bytes(endSize) : std::string_view();
        item.body = bytes(integer());
        const auto references = integer();
        if (references < 0 || references > std::int64_t(m_bytes.size() / 16))
            damaged();
        item.references = bytes(16 * references);
        return true;
    }

private:
    [[noreturn]] static void damaged() { throw StoreError("a staged slice of a restore is damaged"); }
    std::string_view bytes(std::int64_t size)
    {
        if (size < 0 || static_cast<std::uint64_t>(size) > m_bytes.size())
            damaged();
        const auto taken = m_bytes.substr(0, static_cast<std::size_t>(size));
        m_bytes.remove_prefix(static_cast<std::size_t>(size));
        return taken;
    }
    std::int64_t integer() { return unpackInteger(bytes(8)); }

    std::string_view m_bytes;
};

struct ItemKeyHash
{
    std::size_t operator()(const ItemKey& key) const
    {
        return std::hash<std::int64_t>()(key.second * 131 + key.first);
    }
};

// What the finish knows of a staged item once it has read every slice: the
// slice that staged it last, its owner as its members tell, whether the
// minimum date keeps it, and a hash of its text (an item that two slices
// stage must be the same item, sent again).
struct FinalItem
{
    std::int64_t slice = 0;
    std::int64_t ownerId = 0;
    bool kept = true;
    std::size_t text = 0;
};

std::string missingTarget(const PackedItem& source, const ItemKey& target)
{
    return "The restored " + std::string(dataType(source.type).key) + " " + std::to_string(source.id) +
           " points at the missing " + std::string(dataType(target.first).key) + " " +
           std::to_string(target.second) + ".";
}

} // namespace

// The finish on SQLite: the staged slices replace the schedule's items and
// references, read twice. The first reading, in the order they came, learns
// which slice staged each item last (a slice sent again stages its items
// again; another item of a staged id refuses the restore, as the second
// would replace the first in silence) and whether the minimum date keeps it; the
// second writes the kept items of their last slice in place, with their
// owners and references, and refuses a reference to an item the restore
// does not hold. The id counters are raised above the restored ids.
void finishFromSlices(Connection& c, std::int64_t scheduleId, const StagedRestore& staged,
                      std::int64_t revision)
{
    std::unordered_map<ItemKey, FinalItem, ItemKeyHash> finals;
    // Each slice's first key: the second reading takes the slices in the
    // order of their first keys, so that a backup sliced by data type
    // (whatever the order of the types) is written in the order of the
    // schedule's keys.
    std::vector<std::pair<ItemKey, std::int64_t>> order;
    {
        auto rows = c.query("SELECT slice, items FROM restore_slices WHERE restore_id = ? ORDER BY slice");
        rows.bind(1, staged.id);
        while (rows.step()) {
            const auto number = rows.getInt(0);
            PackedSlice slice(rows.getTextView(1));
            for (PackedItem item; slice.next(item);) {
                if (order.empty() || order.back().second != number)
                    order.push_back({{item.type, item.id}, number});
                const FinalItem final{number, item.ownerId, !item.dated || item.end >= staged.minDate,
                                      std::hash<std::string_view>()(item.body)};
                const auto [at, added] = finals.try_emplace({item.type, item.id}, final);
                if (added)
                    continue;
                if (at->second.text != final.text)
                    throw invalidData(twoItemsOfOneId(item.type, item.id));
                at->second = final;
            }
        }
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto eachSlice = [&](const auto& visit) {
        for (const auto& [first, number] : order) {
            auto row = c.query("SELECT items FROM restore_slices WHERE restore_id = ? AND slice = ?");
            row.bind(1, staged.id).bind(2, number);
            if (!row.step())
                throw StoreError("a staged slice of a restore went missing");
            PackedSlice slice(row.getTextView(0));
            visit(number, slice);
        }
    };
    std::map<DataType, std::int64_t> lastIds;
    // The rows of a slice go in multi-row statements once it is read.
    std::vector<ItemRow> itemRows;
    std::vector<ReferenceRow> referenceRows;
    eachSlice([&](std::int64_t number, PackedSlice& slice) {
        itemRows.clear();
        referenceRows.clear();
        for (PackedItem item; slice.next(item);) {
            const auto& final = finals.at({item.type, item.id});
            if (final.slice != number || !final.kept)
                continue;
            auto ownerId = item.ownerId;
            if (item.ownerOfParent) {
                const auto parent = finals.find({item.ownerOfParent, item.ownerId});
                ownerId = parent == finals.end() ? -1 : parent->second.ownerId;
            }
            itemRows.push_back({item.type, item.id, ownerId, item.body});
            for (std::size_t i = 0; i < item.referenceCount(); ++i) {
                const auto target = item.reference(i);
                const auto found = finals.find(target);
                if (found == finals.end() || !found->second.kept)
                    throw invalidData(missingTarget(item, target));
                referenceRows.push_back({item.type, item.id, target});
            }
            auto& lastId = lastIds[item.type];
            lastId = std::max(lastId, item.id);
        }
        insertItems(c, scheduleId, revision, itemRows, referenceRows);
    });
    for (const auto& [type, lastId] : lastIds)
        c.query("INSERT INTO id_counters (schedule_id, type, last_id) VALUES (?, ?, ?) "
                "ON CONFLICT (schedule_id, type) DO UPDATE SET last_id = MAX(last_id, excluded.last_id)")
            .bind(1, scheduleId)
            .bind(2, type)
            .bind(3, lastId)
            .run();
}

} // namespace vm::server::staging
