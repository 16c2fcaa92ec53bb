#pragma once
// How a restore's slices are staged and moved into the schedule at its
// finish: on SQLite a slice is one packed row (RestoreSlices.cpp), on MariaDB
// the items and their references are staged row by row (RestoreRows.cpp).

#include "DataTypes.h"
#include "StoredItems.h"
#include "Store.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vm::server::staging {

// A restore in progress as its slices and its finish need it.
struct StagedRestore
{
    std::int64_t id = 0;
    std::string minDate; // "" without a minimum date
    std::int64_t slices = 0;
};

// One item of a slice as it is staged: what the finish needs besides the body.
struct StagedItem
{
    DataType type;
    std::int64_t id;
    std::string body;
    items::OwnerByMembers owner;
    std::optional<std::string> end; // compared with the minimum date; none keeps the item
    std::vector<ItemKey> references;
};

// The refusal of a restore whose slices hold two different items of one id:
// the later would replace the earlier in silence.
std::string twoItemsOfOneId(DataType type, std::int64_t id);

// An INSERT of `rows` rows of `columns` parameters each: `head` VALUES (?, ...), ... `tail`.
std::string rowsSql(std::string_view head, std::size_t columns, std::size_t rows, std::string_view tail);

// Rows go in multi-row statements of 64, 32, ... 1 rows, so that a slice
// costs a few statements and each connection caches a few texts per table.
inline constexpr std::size_t kRowsPerStatement = 64;


// Calls `insert(first, count)` for runs of rows of the sizes above.
template <class Insert> void inRuns(std::size_t total, Insert insert)
{
    std::size_t first = 0;
    for (std::size_t size = kRowsPerStatement; size > 0; size /= 2)
        while (total - first >= size) {
            insert(first, size);
            first += size;
        }
}

// Writes `rows` in statements of `rowsSql`; `bindRow(statement, at, row)`
// binds the columns of one row from parameter `at` on.
template <class Row, class BindRow>
void insertRows(Connection& c, std::string_view head, std::size_t columns, const std::vector<Row>& rows,
                BindRow bindRow)
{
    inRuns(rows.size(), [&](std::size_t first, std::size_t count) {
        auto insert = c.query(rowsSql(head, columns, count, ""));
        int at = 1;
        for (std::size_t i = first; i < first + count; ++i, at += static_cast<int>(columns))
            bindRow(insert, at, rows[i]);
        insert.run();
    });
}

// New rows of a schedule's items (of `revision`) and of their references,
// written in statements of many rows.
struct ItemRow
{
    DataType type;
    std::int64_t id, ownerId;
    std::string_view body;
};
struct ReferenceRow
{
    DataType sourceType;
    std::int64_t sourceId;
    ItemKey target;
};
void insertItems(Connection& c, std::int64_t scheduleId, std::int64_t revision,
                 const std::vector<ItemRow>& items, const std::vector<ReferenceRow>& references);

// Refuses (invalid_data) a restored schedule that the schedule's readers would
// show otherwise than the backup holds it: groups that form no tree (a
// group its own parent, a cycle of parents, a second top group). Called by
// the finish once the restored items are in place, inside its transaction.
void checkRestoredSchedule(Connection& c, std::int64_t scheduleId);

// ---- SQLite: a slice is one row
// The items of a slice packed one after the other, in the order given.
std::string packedSlice(const std::vector<StagedItem>& items);
// The staged slices replace the schedule's items and references.
void finishFromSlices(Connection& c, std::int64_t scheduleId, const StagedRestore& staged, std::int64_t revision);

// ---- MariaDB: the items and references of a slice staged row by row
void stageItems(Connection& c, std::int64_t restore, std::int64_t slice, const std::vector<StagedItem>& items);
// The staged rows move into place with a few set-based statements.
void finishFromStagedRows(Connection& c, std::int64_t scheduleId, const StagedRestore& staged,
                          std::int64_t revision);

} // namespace vm::server::staging
