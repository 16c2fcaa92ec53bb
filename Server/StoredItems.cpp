/*
 * Moves items of a schedule between the `items` table and JSON bodies, and builds the SQL that
 * reads them as published. Storing goes through storeItem, which derives the owner from the item's
 * members, upserts the row and then rebuilds its rows in `item_references`. Reads come in two
 * kinds: loadItem, loadItems and isLive take the rows of `items` as they stand, while
 * publishedItems and publishedCount weigh both `items` and `replaced_items` against the schedule's
 * data revision. A statement from either of those two must be bound with bindPublished, which
 * follows their placeholder order. visibleTo then decides on the owner id and body of a row that
 * was read.
 */
#include "StoredItems.h"

#include "ApiError.h"

#include <string>
#include <vector>

namespace vm::server::items {

namespace {

// The columns of a stored item from `first` on: owner_id, deleted,
// deletion_batch, deletion_root, body, revision.
constexpr const char* kStoredItemColumns = "owner_id, deleted, deletion_batch, deletion_root, body, revision";

// `first` is the index of owner_id in the row: loadItem passes 0, loadItems passes 1 because it
// selects the id ahead of these columns. The offsets below must stay in step with the order in
// kStoredItemColumns. A body that is not valid JSON makes the parse throw.
StoredItem storedItemOf(const Statement& row, int first)
{
    StoredItem item;
    item.ownerId = row.getInt(first);
    item.deleted = row.getInt(first + 1) != 0;
    item.batch = row.getInt(first + 2);
    item.root = row.getInt(first + 3) != 0;
    item.body = nlohmann::json::parse(row.getTextView(first + 4));
    item.revision = row.getInt(first + 5);
    return item;
}

} // namespace

// Deleted rows are returned as well, so a caller that wants live items has to look at `deleted`.
std::optional<StoredItem> loadItem(Connection& c, std::int64_t schedule, DataType type, std::int64_t id)
{
    auto row = c.query(std::string("SELECT ") + kStoredItemColumns +
                       " FROM items WHERE schedule_id = ? AND type = ? AND id = ?");
    row.bind(1, schedule).bind(2, type).bind(3, id);
    if (!row.step())
        return std::nullopt;
    return storedItemOf(row, 0);
}

// Rounds up: 7 ids take a list of 10, 101 take one of 1000. A count above kPageSize still gets
// kPageSize, so longer lists must be split first, as forIdLists does.
std::size_t idListSize(std::size_t count)
{
    for (const std::size_t size : {std::size_t{1}, std::size_t{10}, std::size_t{100}})
        if (count <= size)
            return size;
    return kPageSize;
}

std::string idList(std::size_t size)
{
    std::string list = "?";
    for (std::size_t i = 1; i < size; ++i)
        list.append(", ?");
    return list;
}

void bindIds(Statement& statement, int at, const std::int64_t* ids, std::size_t count, std::size_t size)
{
    // With 3 ids in a list of 10, places 3 to 9 all get ids[2]; a repeated value inside IN (...)
    // does not repeat the row. `count` must be at least 1, since count - 1 would wrap around at 0.
    for (std::size_t i = 0; i < size; ++i)
        statement.bind(at++, ids[std::min(i, count - 1)]);
}

std::map<std::int64_t, StoredItem> loadItems(Connection& c, std::int64_t schedule, DataType type,
                                             const std::vector<std::int64_t>& ids)
{
    std::map<std::int64_t, StoredItem> items;
    forIdLists(
        c, std::string("SELECT id, ") + kStoredItemColumns + " FROM items WHERE schedule_id = ? AND type = ? AND id IN (",
        ")", ids,
        [&](Statement& row) {
            row.bind(1, schedule).bind(2, type);
            // Schedule and type take parameters 1 and 2, so the id list starts at 3.
            return 3;
        },
        [&](Statement& row) {
            while (row.step())
                items.emplace(row.getInt(0), storedItemOf(row, 1));
        });
    return items;
}

bool isLive(Connection& c, std::int64_t schedule, DataType type, std::int64_t id)
{
    auto row = c.query("SELECT 1 FROM items WHERE schedule_id = ? AND type = ? AND id = ? AND deleted = 0");
    row.bind(1, schedule).bind(2, type).bind(3, id);
    return row.step();
}

namespace {

// The two parts of a statement on the items as published: the rows of
// `items` up to the data revision, and the published versions that a large
// write not yet published replaced.
std::pair<std::string, std::string> publishedParts(std::string_view columns, std::string_view where)
{
    // This subquery has a placeholder of its own, which is why the schedule id is bound a second
    // time at the end of each part.
    const std::string dataRevision = "(SELECT data_revision FROM schedule_data WHERE schedule_id = ?)";
    // The parentheses keep an OR inside `where` from escaping the schedule condition.
    const std::string condition = where.empty() ? "" : " AND (" + std::string(where) + ")";
    // With data revision 7 and a large write at 8, a rewritten row has revision 8 and drops out of
    // the first part, while its old version, with replaced_at 8, comes from the second. Once the
    // data revision is 8 both tests flip together, so the item is still listed once.
    return {"SELECT " + std::string(columns) + " FROM items WHERE schedule_id = ?" + condition +
                " AND revision <= " + dataRevision,
            "SELECT " + std::string(columns) + " FROM replaced_items WHERE schedule_id = ?" + condition +
                " AND replaced_at > " + dataRevision};
}

} // namespace

std::string publishedItems(std::string_view columns, std::string_view where)
{
    const auto [written, replaced] = publishedParts(columns, where);
    return written + " UNION ALL " + replaced;
}

std::string publishedCount(std::string_view where)
{
    const auto [written, replaced] = publishedParts("COUNT(*)", where);
    return "SELECT (" + written + ") + (" + replaced + ")";
}

// For `where` values {type, id} the parameters are schedule, type, id, schedule, and then the same
// four again as 5 to 8. The values must come in the order of the placeholders in `where`.
void bindPublished(Statement& statement, std::int64_t scheduleId, std::initializer_list<std::int64_t> where)
{
    int at = 1;
    for (int part = 0; part < 2; ++part) {
        statement.bind(at++, scheduleId);
        for (const auto value : where)
            statement.bind(at++, value);
        statement.bind(at++, scheduleId);
    }
}

bool isPublishedLive(Connection& c, std::int64_t schedule, DataType type, std::int64_t id)
{
    auto row = c.query(publishedItems("id", "type = ? AND id = ? AND deleted = 0"));
    bindPublished(row, schedule, {type, id});
    const bool live = row.step();
    row.run();
    return live;
}

std::int64_t memberInteger(const nlohmann::json& item, std::string_view member, std::int64_t fallback)
{
    auto found = item.find(member);
    if (found == item.end())
        return fallback;
    return readInteger(*found).value_or(fallback);
}

bool readFlag(const nlohmann::json& item, std::string_view member, bool fallback)
{
    auto found = item.find(member);
    if (found == item.end())
        return fallback;
    // A text that cannot be read as an integer gives false here, whereas an unreadable value of
    // another kind gives the fallback.
    if (found->is_string()) // a decimal text: true unless its value is 0
        return readInteger(*found).value_or(0) != 0;
    auto value = readInteger(*found);
    return value ? *value != 0 : fallback;
}

// The levels are ordered so that they can be compared and the highest taken; 0 means no access,
// also for a missing or unknown text.
int accessLevel(const nlohmann::json& item)
{
    auto found = item.find("permissions");
    if (found == item.end() || !found->is_string())
        return 0;
    const auto& text = found->get_ref<const std::string&>();
    return text == "read-and-write" ? 2 : text == "read-only" ? 1 : 0;
}

OwnerByMembers ownerByMembers(DataType type, std::int64_t id, const nlohmann::json& item)
{
    const auto& info = dataType(type);
    switch (info.scope) {
    case Scope::Schedule:
        return {0, std::nullopt};
    case Scope::Collaborator:
        return {memberInteger(item, "collaborator_id", -1), std::nullopt};
    case Scope::Group:
    case Scope::Employee:
        break;
    }
    // An item of these scopes without a parent type is its own owner.
    if (!info.parent)
        return {id, std::nullopt};
    const std::int64_t parentId = memberInteger(item, info.parentMember, -1);
    if (info.parent == type::Employee || info.parent == type::Group)
        return {parentId, std::nullopt};
    // Shift-cycle exceptions belong to the employee of their assignment.
    return {parentId, info.parent};
}

std::vector<ItemKey> cascadingTargets(DataType type, const nlohmann::json& item)
{
    std::vector<ItemKey> targets;
    const auto& info = dataType(type);
    // The parent is listed even if its member is missing, then with id -1; the other references
    // are left out when they are absent or yield no id.
    if (info.parent)
        targets.emplace_back(info.parent, memberInteger(item, info.parentMember, -1));
    for (const auto& reference : info.references) {
        if (!reference.cascades)
            continue;
        auto found = item.find(reference.member);
        if (found == item.end())
            continue;
        if (auto target = referencedId(reference, *found))
            targets.emplace_back(reference.target, *target);
    }
    return targets;
}

std::int64_t ownerOf(Connection& c, std::int64_t schedule, DataType type, std::int64_t id,
                     const nlohmann::json& item)
{
    const auto owner = ownerByMembers(type, id, item);
    if (!owner.ownerOfParent)
        return owner.id;
    auto row = c.query("SELECT owner_id FROM items WHERE schedule_id = ? AND type = ? AND id = ?");
    row.bind(1, schedule).bind(2, *owner.ownerOfParent).bind(3, owner.id);
    // The parent has to be stored before its child, otherwise the owner becomes -1. A parent
    // marked as deleted still supplies its owner.
    return row.step() ? row.getInt(0) : -1;
}

void writeReferences(Connection& c, std::int64_t schedule, DataType type, std::int64_t id,
                     const nlohmann::json& item)
{
    // Old rows go first, and before the check for no targets, so that references the item has
    // dropped do not linger.
    c.query("DELETE FROM item_references WHERE schedule_id = ? AND source_type = ? AND source_id = ?")
        .bind(1, schedule)
        .bind(2, type)
        .bind(3, id)
        .run();
    const auto targets = cascadingTargets(type, item);
    if (targets.empty())
        return;
    // One statement for all of them; its text depends only on their number.
    std::string sql = "INSERT OR IGNORE INTO item_references (schedule_id, source_type, source_id, "
                      "target_type, target_id) VALUES (?, ?, ?, ?, ?)";
    for (std::size_t i = 1; i < targets.size(); ++i)
        sql += ", (?, ?, ?, ?, ?)";
    auto insert = c.query(sql);
    int first = 1;
    for (const auto& [target, targetId] : targets) {
        insert.bind(first, schedule)
            .bind(first + 1, type)
            .bind(first + 2, id)
            .bind(first + 3, target)
            .bind(first + 4, targetId);
        // Each row uses five parameters, so the third target starts at 11.
        first += 5;
    }
    insert.run();
}

void storeItem(Connection& c, std::int64_t schedule, DataType type, std::int64_t id,
               const nlohmann::json& item, std::int64_t revision)
{
    // The conflict branch resets the deletion columns, so storing an item under the id of a
    // deleted one brings it back to life. The old row is overwritten in place; nothing is copied
    // to `replaced_items` here.
    c.query("INSERT INTO items (schedule_id, type, id, owner_id, revision, body) VALUES (?, ?, ?, ?, ?, ?) "
            "ON CONFLICT (schedule_id, type, id) DO UPDATE SET owner_id = excluded.owner_id, "
            "revision = excluded.revision, deleted = 0, deleted_at = 0, deletion_batch = 0, "
            "deletion_root = 0, body = excluded.body")
        .bind(1, schedule)
        .bind(2, type)
        .bind(3, id)
        .bind(4, ownerOf(c, schedule, type, id, item))
        .bind(5, revision)
        .bind(6, item.dump())
        .run();
    writeReferences(c, schedule, type, id, item);
}

std::string describe(DataType type, std::int64_t id)
{
    return std::string(dataType(type).key) + " " + std::to_string(id);
}

void appendMarkedItem(std::string& out, std::string_view body, bool marked)
{
    // The member is spliced into the text without parsing it: {"a":1} becomes
    // {"user_request":1,"a":1}. Size 2 stands for {}, where a comma would break the JSON, so
    // `body` must be an object in the compact form that dump() writes.
    if (!marked || body.size() < 2) {
        out.append(body);
        return;
    }
    out.append(body.size() == 2 ? "{\"user_request\":1" : "{\"user_request\":1,");
    out.append(body.substr(1));
}

bool visibleTo(const CallerRole& caller, DataType type, std::int64_t ownerId, std::string_view body)
{
    if (caller.rights != Rights::Restricted || !caller.view)
        return true;
    const auto& view = *caller.view;
    switch (dataType(type).scope) {
    case Scope::Schedule:
        return true;
    case Scope::Group:
        return view.groups.count(ownerId) != 0;
    case Scope::Employee:
        return view.employeeLevels.count(ownerId) != 0;
    case Scope::Collaborator:
        break;
    }
    // Items of collaborator scope are shown to their own collaborator alone.
    if (ownerId != caller.collaboratorId)
        return false;
    // An access item is also hidden when the employee or group it names is not in the view, so the
    // caller gets no reference to something it cannot see. `body` is parsed for these two types
    // only; for others its content does not matter.
    if (type == type::EmployeeAccess || type == type::GroupAccess) {
        const auto access = nlohmann::json::parse(body);
        if (type == type::EmployeeAccess)
            return view.employeeLevels.count(memberInteger(access, "employee_id", -1)) != 0;
        return view.groups.count(memberInteger(access, "group_id", -1)) != 0;
    }
    return true;
}

} // namespace vm::server::items
