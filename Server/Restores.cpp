// Restores: items of a backup are staged under the restore's id slice by
// slice and replace the schedule's data in one transaction at the finish.
#include "Endpoints.h"
#include "StoredItems.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

namespace vm::server {

using namespace endpoints;
using namespace items;

namespace {

constexpr std::int64_t kRestoreLifetime = 24LL * 3600;

std::int64_t restoreId(const std::string& segment)
{
    std::int64_t id = -1;
    const auto [end, error] = std::from_chars(segment.data(), segment.data() + segment.size(), id);
    if (error != std::errc() || end != segment.data() + segment.size() || id < 0)
        throw resourceNotFound("There is no such restore.");
    return id;
}

struct StagedRestore
{
    std::int64_t id = 0;
    std::string minDate; // "" without a minimum date
    std::int64_t slices = 0;
};

// The live restore `id` of the schedule; unfinished restores older than a
// day are gone.
StagedRestore findRestore(Connection& c, std::int64_t scheduleId, std::int64_t id, std::int64_t now)
{
    auto row = c.query("SELECT id, COALESCE(min_date, ''), slices FROM restores WHERE id = ? "
                       "AND schedule_id = ? AND started_at > ?");
    row.bind(1, id).bind(2, scheduleId).bind(3, now - kRestoreLifetime);
    if (!row.step())
        throw resourceNotFound("There is no such restore.");
    return {row.getInt(0), row.getText(1), row.getInt(2)};
}

bool isBlank(std::string_view text)
{
    for (const char ch : text)
        if (!std::isspace(static_cast<unsigned char>(ch)))
            return false;
    return true;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The slice inside an upload body `{"schedule_data": <slice>}`. The client
// writes the slice verbatim, and an empty slice leaves nothing after the
// colon, so the envelope is taken apart by hand. Null for an empty slice.
Json sliceOfBody(std::string_view body)
{
    const auto refuse = [] {
        return invalidData("The body must be an object with the single member schedule_data.");
    };
    body = trimmed(body);
    constexpr std::string_view kMember = "\"schedule_data\"";
    if (body.size() < 2 || body.front() != '{' || body.back() != '}')
        throw refuse();
    body = trimmed(body.substr(1, body.size() - 2));
    if (body.substr(0, kMember.size()) != kMember)
        throw refuse();
    body = trimmed(body.substr(kMember.size()));
    if (body.empty() || body.front() != ':')
        throw refuse();
    body.remove_prefix(1);
    if (isBlank(body))
        return Json();
    // Nested no deeper than a slice needs: data type, list, item, member values.
    constexpr int kMaxDepth = 64;
    if (nestedDeeperThan(body, kMaxDepth))
        throw refuse();
    Json slice = Json::parse(body, nullptr, false);
    if (slice.is_discarded())
        throw refuse();
    return slice;
}

// The end of a dated item, which decides whether it is before the minimum
// date: "end" of a period (open when null), else its "date". Null for an
// item without an end.
const Json* endOf(DataType type, const Json& item)
{
    const auto& dates = dataType(type).dates;
    for (const char* member : {"end", "date"}) {
        if (std::find(dates.begin(), dates.end(), std::string_view(member)) == dates.end())
            continue;
        auto found = item.find(member);
        return found == item.end() ? nullptr : &*found;
    }
    return nullptr;
}

// One item of a slice as it is staged: what the finish needs besides the body.
struct StagedItem
{
    DataType type;
    std::int64_t id;
    std::string body;
    OwnerByMembers owner;
    std::optional<std::string> end; // compared with the minimum date; none keeps the item
    std::vector<ItemKey> references;
};

// Rows go in multi-row statements of 64, 32, ... 1 rows, so that a slice
// costs a few statements and each connection caches a few texts per table.
constexpr std::size_t kRowsPerStatement = 64;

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

constexpr std::string_view kStagedItemsHead = "INSERT INTO restore_items (restore_id, type, id, body, owner_id, "
                                              "owner_type, end_date, slice)";
constexpr std::string_view kReplaceStaged =
    " ON CONFLICT (restore_id, type, id) DO UPDATE SET body = excluded.body, "
    "owner_id = excluded.owner_id, owner_type = excluded.owner_type, "
    "end_date = excluded.end_date, slice = excluded.slice";

// Stages the items of one slice. An item that an earlier slice staged
// already is replaced, and the references staged with it go at once, so
// that the finish copies the staged references as they are.
void stageItems(Connection& c, std::int64_t restore, std::int64_t slice, const std::vector<StagedItem>& items)
{
    const bool mariaDb = c.kind() == Connection::Kind::MariaDb;
    inRuns(items.size(), [&](std::size_t first, std::size_t count) {
        // Whether the run met staged items: MariaDB counts a replaced row
        // twice (its slice always differs), SQLite counts it once, so there
        // the run first goes in without replacing and is written again only
        // when some of it was there already.
        bool replaced = false;
        if (mariaDb) {
            auto upsert = c.query(rowsSql(kStagedItemsHead, 8, count, kReplaceStaged));
            bindStagedItems(upsert, restore, slice, items, first, count);
            upsert.run();
            replaced = c.changes() != static_cast<std::int64_t>(count);
        } else {
            auto insert = c.query(
                rowsSql(kStagedItemsHead, 8, count, " ON CONFLICT (restore_id, type, id) DO NOTHING"));
            bindStagedItems(insert, restore, slice, items, first, count);
            insert.run();
            replaced = c.changes() != static_cast<std::int64_t>(count);
            if (replaced) {
                auto upsert = c.query(rowsSql(kStagedItemsHead, 8, count, kReplaceStaged));
                bindStagedItems(upsert, restore, slice, items, first, count);
                upsert.run();
            }
        }
        if (!replaced)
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
// slice that staged it last, its owner as its members tell, and whether the
// minimum date keeps it.
struct FinalItem
{
    std::int64_t slice = 0;
    std::int64_t ownerId = 0;
    bool kept = true;
};

std::string missingTarget(const PackedItem& source, const ItemKey& target)
{
    return "The restored " + std::string(dataType(source.type).key) + " " + std::to_string(source.id) +
           " points at the missing " + std::string(dataType(target.first).key) + " " +
           std::to_string(target.second) + ".";
}

// The finish on SQLite: the staged slices replace the schedule's items and
// references, read twice. The first reading, in the order they came, learns
// which slice staged each item last (a repeated id replaces the staged
// item with its references) and whether the minimum date keeps it; the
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
                finals[{item.type, item.id}] = {number, item.ownerId,
                                                !item.dated || item.end >= staged.minDate};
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
        insertRows(c, "INSERT INTO items (schedule_id, type, id, owner_id, revision, body)", 6, itemRows,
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
                   5, referenceRows, [&](Statement& insert, int at, const ReferenceRow& row) {
                       insert.bind(at, scheduleId)
                           .bind(at + 1, row.sourceType)
                           .bind(at + 2, row.sourceId)
                           .bind(at + 3, row.target.first)
                           .bind(at + 4, row.target.second);
                   });
    });
    for (const auto& [type, lastId] : lastIds)
        c.query("INSERT INTO id_counters (schedule_id, type, last_id) VALUES (?, ?, ?) "
                "ON CONFLICT (schedule_id, type) DO UPDATE SET last_id = MAX(last_id, excluded.last_id)")
            .bind(1, scheduleId)
            .bind(2, type)
            .bind(3, lastId)
            .run();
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

} // namespace

void endpoints::dropExpiredRestores(Connection& c, std::int64_t now)
{
    c.query("DELETE FROM restores WHERE started_at <= ?").bind(1, now - kRestoreLifetime).run();
}

void Service::startRestore(Call& call, const std::string& apiId)
{
    const Json body = call.objectBody();
    std::optional<std::int64_t> backedUp;
    if (auto found = body.find("backed_up_schedule_id"); found != body.end() && !found->is_null()) {
        const auto value = readInteger(*found);
        if (!value)
            throw invalidData("backed_up_schedule_id must be a number or null.");
        backedUp = *value;
    }
    const auto creator = optionalText(body, "creator").value_or("");
    const auto minDate = optionalText(body, "min_date");
    if (minDate && !isCalendarDate(*minDate))
        throw invalidData("min_date must be a date (YYYY-MM-DD).");
    DataSession session(*this, call, apiId, Transaction::Kind::Write, Inactive::NobodyMay, true,
                        DataSession::Require::OwnerOrAdmin);
    auto& data = *session.data;
    const auto& access = session.access;
    // Restores that are over (finished or expired) are dropped once the
    // answer has left, a batch at a time, rather than all in this
    // transaction: the rows of a large one would hold the writer for seconds.
    std::vector<std::int64_t> over;
    {
        auto row = data.query("SELECT id FROM restores WHERE started_at <= ?");
        row.bind(1, now() - kRestoreLifetime);
        while (row.step())
            over.push_back(row.getInt(0));
    }
    auto insert = data.query("INSERT INTO restores (schedule_id, backed_up_schedule_id, creator, min_date, "
                             "started_at) VALUES (?, ?, ?, ?, ?)");
    insert.bind(1, access.schedule.id);
    if (backedUp)
        insert.bind(2, *backedUp);
    else
        insert.bindNull(2);
    insert.bind(3, creator);
    if (minDate)
        insert.bind(4, *minDate);
    else
        insert.bindNull(4);
    insert.bind(5, now());
    insert.run();
    const auto id = data.lastInsertId();
    session.commit();
    sendData(call.response, {{"id", id}});
    if (over.empty())
        return;
    HttpResponse answer = std::move(call.response);
    call.response = HttpResponse();
    call.response.deferred = [this, answer = std::move(answer), store = call.selfHostedStore,
                              over = std::move(over)](const std::function<void(HttpResponse)>& done) {
        done(answer);
        for (const auto restoreId : over)
            dropStagedRestore(store, restoreId);
    };
}

void Service::uploadRestoreData(Call& call, const std::string& apiId, const std::string& restore)
{
    const auto id = restoreId(restore);
    const Json slice = sliceOfBody(call.request.body);
    if (!slice.is_null() && !slice.is_object())
        throw invalidData("A restore slice must be an object of data types.");
    DataSession session(*this, call, apiId, Transaction::Kind::Write, Inactive::NobodyMay, true,
                        DataSession::Require::OwnerOrAdmin);
    auto& data = *session.data;
    const auto staged = findRestore(data, session.access.schedule.id, id, now());
    if (slice.is_null()) {
        session.commit();
        sendData(call.response, Json::object());
        return;
    }
    // A repeated id replaces the staged item: within the slice the last one
    // counts, and the slice's number marks which references are its own.
    // The items are staged in the order of the schedule's keys, in which
    // the finish writes them best.
    std::vector<StagedItem> staging;
    for (const auto& [key, lists] : slice.items()) {
        const auto type = dataTypeByKey(key);
        if (!type)
            throw invalidData("Unknown data type key in a restore slice: " + key);
        if (!lists.is_object() || lists.size() != 1 || !lists.contains("c") || !lists["c"].is_array())
            throw invalidData("The restore slice of " + key + " must hold only c with an array.");
        for (const auto& item : lists["c"]) {
            if (!item.is_object())
                throw invalidData("The items of " + key + " in a restore slice must be objects.");
            const auto itemId = item.contains("id") ? readId(item["id"]) : std::nullopt;
            if (!itemId || *itemId <= 0)
                throw invalidData("An item of " + key + " in a restore slice has no valid id.");
            StagedItem entry{*type,          *itemId,
                             dumpJson(item), ownerByMembers(*type, *itemId, item),
                             std::nullopt,   cascadingTargets(*type, item)};
            if (const Json* end = endOf(*type, item); end && end->is_string())
                entry.end = end->get<std::string>();
            staging.push_back(std::move(entry));
        }
    }
    const auto keyOf = [](const StagedItem& item) { return ItemKey{item.type, item.id}; };
    std::stable_sort(staging.begin(), staging.end(),
                     [&](const StagedItem& a, const StagedItem& b) { return keyOf(a) < keyOf(b); });
    // Of the items with one key, the last one stays.
    const auto last =
        std::unique(staging.rbegin(), staging.rend(),
                    [&](const StagedItem& a, const StagedItem& b) { return keyOf(a) == keyOf(b); });
    staging.erase(staging.begin(), last.base());
    const auto sliceNumber = staged.slices + 1;
    data.query("UPDATE restores SET slices = ? WHERE id = ?").bind(1, sliceNumber).bind(2, staged.id).run();
    if (data.kind() == Connection::Kind::Sqlite)
        data.query("INSERT INTO restore_slices (restore_id, slice, items) VALUES (?, ?, ?)")
            .bind(1, staged.id)
            .bind(2, sliceNumber)
            .bindBlob(3, packedSlice(staging))
            .run();
    else
        stageItems(data, staged.id, sliceNumber, staging);
    session.commit();
    sendData(call.response, Json::object());
}

void Service::finishRestore(Call& call, const std::string& apiId, const std::string& restore)
{
    const auto id = restoreId(restore);
    DataSession session(*this, call, apiId, Transaction::Kind::Write, Inactive::NobodyMay, true,
                        DataSession::Require::OwnerOrAdmin);
    auto& data = *session.data;
    const auto& access = session.access;
    const auto staged = findRestore(data, access.schedule.id, id, now());
    const auto scheduleId = access.schedule.id;
    // Everything the schedule held goes, kept deletions included; the id
    // counters stay, so that no id is handed out twice.
    data.query("DELETE FROM item_references WHERE schedule_id = ?").bind(1, scheduleId).run();
    data.query("DELETE FROM items WHERE schedule_id = ?").bind(1, scheduleId).run();
    const auto revision = access.schedule.dataRevision + 1;
    if (data.kind() == Connection::Kind::Sqlite)
        finishFromSlices(data, scheduleId, staged, revision);
    else
        finishFromStagedRows(data, scheduleId, staged, revision);
    // A new epoch: every other session's markers are outdated.
    data.query("UPDATE schedule_data SET epoch = epoch + 1, epoch_started_by_purge = 0, data_revision = ?, "
               "kept_deletions_from = ? WHERE schedule_id = ?")
        .bind(1, revision)
        .bind(2, revision)
        .bind(3, scheduleId)
        .run();
    // The restore is over: from now on it is found no more, as an expired
    // one. Its staged rows go once the answer has left, so that the client
    // does not wait for them; a service that stops before drops them at its
    // next start, as every expired restore's.
    data.query("UPDATE restores SET started_at = ? WHERE id = ?")
        .bind(1, std::min<std::int64_t>(0, now() - kRestoreLifetime))
        .bind(2, staged.id)
        .run();
    session.commit();
    sendData(call.response, Json::object());
    HttpResponse answer = std::move(call.response);
    call.response = HttpResponse();
    call.response.deferred = [this, answer = std::move(answer), store = call.selfHostedStore,
                              restoreId = staged.id](const std::function<void(HttpResponse)>& done) {
        done(answer);
        dropStagedRestore(store, restoreId);
    };
}

void Service::dropStagedRestore(const std::shared_ptr<Database>& store, std::int64_t restoreId) noexcept
{
    // A few thousand rows (on SQLite a few slices) per transaction, so that
    // the writers of other requests (the slices of the next restore among
    // them) get in between.
    // A service stopped halfway drops the rest at its next start.
    constexpr std::int64_t kRowsPerTransaction = 4000;
    const std::pair<const Database*, std::int64_t> key{store ? store.get() : &m_database, restoreId};
    {
        std::lock_guard lock(m_droppingMutex);
        if (!m_droppingRestores.insert(key).second)
            return;
    }
    struct Dropped
    {
        Service& service;
        std::pair<const Database*, std::int64_t> key;
        ~Dropped()
        {
            std::lock_guard lock(service.m_droppingMutex);
            service.m_droppingRestores.erase(key);
        }
    } dropped{*this, key};
    try {
        // The restore is over in the store already, so its rows need not
        // outlast a power loss: one lost here goes again at the next start.
        // On SQLite they go on a connection of their own whose commits do
        // not wait for the disk (it shares the store's writer lock).
        Database& database = store ? *store : m_database;
        const bool mariaDb = database.kind() == Connection::Kind::MariaDb;
        std::optional<PooledConnection> pooled;
        std::unique_ptr<Connection> own;
        if (mariaDb)
            pooled.emplace(database.acquire());
        else
            own = openSqlite(database.path(), Durability::Normal, database.acquire()->writers());
        Connection* c = own ? own.get() : &**pooled;
        if (mariaDb) {
            for (const char* batch : {"DELETE FROM restore_references WHERE restore_id = ? LIMIT ?",
                                      "DELETE FROM restore_items WHERE restore_id = ? LIMIT ?"})
                for (std::int64_t dropped = kRowsPerTransaction; dropped == kRowsPerTransaction;) {
                    Transaction transaction(*c, Transaction::Kind::Write);
                    c->query(batch).bind(1, restoreId).bind(2, kRowsPerTransaction).run();
                    dropped = c->changes();
                    transaction.commit();
                    std::this_thread::yield();
                }
        } else {
            // A slice is one row of up to a body's limit: a few per transaction.
            constexpr std::int64_t kSlicesPerTransaction = 4;
            for (std::int64_t dropped = kSlicesPerTransaction; dropped == kSlicesPerTransaction;) {
                Transaction transaction(*c, Transaction::Kind::Write);
                c->query("DELETE FROM restore_slices WHERE restore_id = ? AND slice IN (SELECT slice "
                         "FROM restore_slices WHERE restore_id = ? ORDER BY slice LIMIT ?)")
                    .bind(1, restoreId)
                    .bind(2, restoreId)
                    .bind(3, kSlicesPerTransaction)
                    .run();
                dropped = c->changes();
                transaction.commit();
                std::this_thread::yield();
            }
        }
        Transaction transaction(*c, Transaction::Kind::Write);
        c->query("DELETE FROM restores WHERE id = ?").bind(1, restoreId).run();
        transaction.commit();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "the staged rows of restore %lld stay until the next start: %s\n",
                     static_cast<long long>(restoreId), error.what());
    }
}

} // namespace vm::server
