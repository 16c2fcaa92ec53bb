// Restores on MariaDB: slices staged row by row, and the finish that moves
// them into place on the server.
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


std::string twoItemsOfOneId(DataType type, std::int64_t id)
{
    return "The restore holds " + std::string(dataType(type).key) + " " + std::to_string(id) +
           " twice, as two different items.";
}

std::string rowsSql(std::string_view head, std::size_t columns, std::size_t rows, std::string_view tail)
{
    std::string row = "(?";
    for (std::size_t i = 1; i < columns; ++i)
        row += ", ?";
    row += ")";
    std::string sql(head);
    for (std::size_t i = 0; i < rows; ++i) {
        sql += i == 0 ? " VALUES " : ", ";
        sql += row;
    }
    sql += tail;
    return sql;
}

void insertItems(Connection& c, std::int64_t scheduleId, std::int64_t revision,
                 const std::vector<ItemRow>& items, const std::vector<ReferenceRow>& references)
{
    insertRows(c, "INSERT INTO items (schedule_id, type, id, owner_id, revision, body)", 6, items,
               [&](Statement& insert, int at, const ItemRow& row) {
                   insert.bind(at, scheduleId)
                       .bind(at + 1, row.type)
                       .bind(at + 2, row.id)
                       .bind(at + 3, row.ownerId)
                       .bind(at + 4, revision)
                       .bind(at + 5, row.body);
               });
    insertRows(c,
               "INSERT OR IGNORE INTO item_references (schedule_id, source_type, source_id, target_type, "
               "target_id)",
               5, references, [&](Statement& insert, int at, const ReferenceRow& row) {
                   insert.bind(at, scheduleId)
                       .bind(at + 1, row.sourceType)
                       .bind(at + 2, row.sourceId)
                       .bind(at + 3, row.target.first)
                       .bind(at + 4, row.target.second);
               });
}

namespace {

// Binds the staged rows of items[first, first + count) to a statement of
// `rowsSql` over the eight columns of `restore_items`.
void bindStagedItems(Statement& insert, std::int64_t restore, std::int64_t slice,
                     const std::vector<StagedItem>& items, std::size_t first, std::size_t count)
{
    int at = 1;
    for (std::size_t i = first; i < first + count; ++i) {
        const auto& item = items[i];
        insert.bind(at, restore).bind(at + 1, item.type).bind(at + 2, item.id).bind(at + 3, item.body);
        insert.bind(at + 4, item.owner.id);
        if (item.owner.ownerOfParent)
            insert.bind(at + 5, *item.owner.ownerOfParent);
        else
            insert.bindNull(at + 5);
        if (item.end)
            insert.bind(at + 6, *item.end);
        else
            insert.bindNull(at + 6);
        insert.bind(at + 7, slice);
        at += 8;
    }
}

// Refuses the run items[first, first + count) when an item of it has an id
// that an earlier slice staged with another text; whether any was staged.
// (Looked up by key: the changes that an insert counts cannot tell, as
// MariaDB counts a row it found unchanged.)
bool refuseOtherItemsOfStagedIds(Connection& c, std::int64_t restore, const std::vector<StagedItem>& items,
                                 std::size_t first, std::size_t count)
{
    std::string sql = "SELECT type, id, body FROM restore_items WHERE restore_id = ? AND (";
    for (std::size_t i = 0; i < count; ++i)
        sql += i == 0 ? "(type = ? AND id = ?)" : " OR (type = ? AND id = ?)";
    sql += ")";
    auto staged = c.query(sql);
    staged.bind(1, restore);
    int at = 2;
    for (std::size_t i = first; i < first + count; ++i, at += 2)
        staged.bind(at, items[i].type).bind(at + 1, items[i].id);
    bool any = false;
    while (staged.step()) {
        any = true;
        const auto type = static_cast<DataType>(staged.getInt(0));
        const auto id = staged.getInt(1);
        const auto item = std::find_if(items.begin() + static_cast<std::ptrdiff_t>(first),
                                       items.begin() + static_cast<std::ptrdiff_t>(first + count),
                                       [&](const StagedItem& it) { return it.type == type && it.id == id; });
        if (item != items.end() && item->body != staged.getTextView(2))
            throw invalidData(twoItemsOfOneId(type, id));
    }
    return any;
}

constexpr std::string_view kStagedItemsHead = "INSERT INTO restore_items (restore_id, type, id, body, owner_id, "
                                              "owner_type, end_date, slice)";
constexpr std::string_view kReplaceStaged =
    " ON CONFLICT (restore_id, type, id) DO UPDATE SET body = excluded.body, "
    "owner_id = excluded.owner_id, owner_type = excluded.owner_type, "
    "end_date = excluded.end_date, slice = excluded.slice";

} // namespace

// Stages the items of one slice. An item that an earlier slice staged
// already must be the same item (a slice sent again): it is staged again,
// and the references staged with it go at once, so that the finish copies
// the staged references as they are. Another item of a staged id refuses
// the slice: it would replace the earlier one in silence.
void stageItems(Connection& c, std::int64_t restore, std::int64_t slice, const std::vector<StagedItem>& items)
{
    inRuns(items.size(), [&](std::size_t first, std::size_t count) {
        const bool staged = refuseOtherItemsOfStagedIds(c, restore, items, first, count);
        auto upsert = c.query(rowsSql(kStagedItemsHead, 8, count, kReplaceStaged));
        bindStagedItems(upsert, restore, slice, items, first, count);
        upsert.run();
        if (!staged)
            return;
        // This slice's own references are not staged yet.
        for (std::size_t i = first; i < first + count; ++i)
            c.query("DELETE FROM restore_references WHERE restore_id = ? AND source_type = ? AND source_id = ?")
                .bind(1, restore)
                .bind(2, items[i].type)
                .bind(3, items[i].id)
                .run();
    });
    struct Reference
    {
        const StagedItem* source;
        ItemKey target;
    };
    std::vector<Reference> references;
    for (const auto& item : items)
        for (const auto& target : item.references)
            references.push_back({&item, target});
    inRuns(references.size(), [&](std::size_t first, std::size_t count) {
        auto insert = c.query(rowsSql("INSERT OR IGNORE INTO restore_references (restore_id, source_type, "
                                      "source_id, slice, target_type, target_id)",
                                      6, count, ""));
        int at = 1;
        for (std::size_t i = first; i < first + count; ++i) {
            const auto& [source, target] = references[i];
            insert.bind(at, restore)
                .bind(at + 1, source->type)
                .bind(at + 2, source->id)
                .bind(at + 3, slice)
                .bind(at + 4, target.first)
                .bind(at + 5, target.second);
            at += 6;
        }
        insert.run();
    });
}


// The finish on MariaDB: the staged rows move into place with a few
// set-based statements, however many items there are.
void finishFromStagedRows(Connection& c, std::int64_t scheduleId, const StagedRestore& staged,
                          std::int64_t revision)
{
    // The staged items move in with a few statements, however many there
    // are. Without a minimum date every end is at or after "".
    c.query("INSERT INTO items (schedule_id, type, id, owner_id, revision, body) "
            "SELECT ?, r.type, r.id, CASE WHEN r.owner_type IS NULL THEN r.owner_id "
            "ELSE COALESCE(p.owner_id, -1) END, ?, r.body FROM restore_items r "
            "LEFT JOIN restore_items p ON p.restore_id = r.restore_id AND p.type = r.owner_type "
            "AND p.id = r.owner_id WHERE r.restore_id = ? AND (r.end_date IS NULL OR r.end_date >= ?)")
        .bind(1, scheduleId)
        .bind(2, revision)
        .bind(3, staged.id)
        .bind(4, staged.minDate)
        .run();
    // The staged references are those of the staged items as they stand (a
    // replaced item's went with it); with a minimum date, those of the items
    // left out stay behind.
    if (staged.minDate.empty())
        c.query("INSERT OR IGNORE INTO item_references (schedule_id, source_type, source_id, target_type, "
                "target_id) SELECT ?, source_type, source_id, target_type, target_id "
                "FROM restore_references WHERE restore_id = ?")
            .bind(1, scheduleId)
            .bind(2, staged.id)
            .run();
    else
        c.query("INSERT OR IGNORE INTO item_references (schedule_id, source_type, source_id, target_type, "
                "target_id) SELECT ?, x.source_type, x.source_id, x.target_type, x.target_id "
                "FROM restore_references x JOIN restore_items r ON r.restore_id = x.restore_id "
                "AND r.type = x.source_type AND r.id = x.source_id "
                "WHERE x.restore_id = ? AND (r.end_date IS NULL OR r.end_date >= ?)")
            .bind(1, scheduleId)
            .bind(2, staged.id)
            .bind(3, staged.minDate)
            .run();
    // The counters are raised above the restored ids, never lowered.
    c.query("INSERT INTO id_counters (schedule_id, type, last_id) SELECT ?, type, MAX(id) FROM items "
            "WHERE schedule_id = ? GROUP BY type "
            "ON CONFLICT (schedule_id, type) DO UPDATE SET last_id = MAX(last_id, excluded.last_id)")
        .bind(1, scheduleId)
        .bind(2, scheduleId)
        .run();
    // A backup that points at items it does not hold would leave dangling
    // references behind; it is refused and the schedule stays as it was.
    // The targets are looked up once each, not once per reference.
    std::optional<std::pair<std::int64_t, std::int64_t>> missing;
    {
        auto target =
            c.query("SELECT t.target_type, t.target_id FROM (SELECT DISTINCT target_type, target_id "
                    "FROM item_references WHERE schedule_id = ?) t WHERE NOT EXISTS (SELECT 1 "
                    "FROM items i WHERE i.schedule_id = ? AND i.type = t.target_type "
                    "AND i.id = t.target_id) LIMIT 1");
        target.bind(1, scheduleId).bind(2, scheduleId);
        if (target.step())
            missing.emplace(target.getInt(0), target.getInt(1));
    }
    if (missing) {
        auto source = c.query("SELECT source_type, source_id FROM item_references WHERE schedule_id = ? "
                              "AND target_type = ? AND target_id = ? LIMIT 1");
        source.bind(1, scheduleId).bind(2, missing->first).bind(3, missing->second);
        source.step();
        throw invalidData("The restored " +
                          std::string(dataType(static_cast<DataType>(source.getInt(0))).key) + " " +
                          std::to_string(source.getInt(1)) + " points at the missing " +
                          std::string(dataType(static_cast<DataType>(missing->first)).key) + " " +
                          std::to_string(missing->second) + ".");
    }
}

} // namespace vm::server::staging
