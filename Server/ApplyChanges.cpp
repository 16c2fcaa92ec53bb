// Change documents: checked before their write (checkChanges) and applied in
// one transaction (applyChanges): undeletes, creations and updates in
// processing order, deletions with their cascades. One applier serves both:
// the check runs every check on the store as it is, without the lock, and
// writes nothing; the write runs the checks that read the store again, under
// the lock, and writes.
#include "ChangeApplier.h"

#include "ApiError.h"
#include "RestoreStaging.h"

#include <algorithm>
#include <deque>

namespace vm::server {

using namespace items;

namespace {

// Whether items of some type take their owner from an item of `type` (a
// shift-cycle exception from its assignment), so that the check keeps the
// owners of new items of `type` for them.
bool ownsChildren(DataType type)
{
    for (DataType child = kFirstDataType; child <= kLastDataType; ++child) {
        // The type table is searched for a child type that names `type` as its parent and has
        // employee or group scope. Employee is left out because create makes a new employee its
        // own owner and notes it in m_createdEmployees.
        const auto& info = dataType(child);
        if (info.parent == type && type != type::Employee && type != type::Group &&
            (info.scope == Scope::Employee || info.scope == Scope::Group))
            return true;
    }
    return false;
}

} // namespace

ChangeCheck ChangeApplier::check(const std::function<void()>& beforeLastReading)
{
    // Has to come before run, because update consults m_repeated to decide which merged items it
    // must remember.
    findRepeatedUpdates();
    // Only the address is kept, so the caller's function has to live until run returns.
    m_beforeLastReading = &beforeLastReading;
    run();
    ChangeCheck result;
    result.read = std::move(m_read);
    // readAlready finds its entries by binary search, which needs this order by type, id and
    // revision.
    std::sort(result.read.begin(), result.read.end());
    return result;
}

// Closes a write and says which revision the schedule has now. It moves m_requested out, so it
// belongs at the very end. m_revision is the number given to the rows of this write, and it
// becomes the schedule's revision only if something changed: with m_revision 8, a document without
// effect stores nothing and reports 7.
ChangeOutcome ChangeApplier::written()
{
    ChangeOutcome outcome;
    outcome.requested = std::move(m_requested);
    if (m_changed) {
        m_c.query("UPDATE schedule_data SET data_revision = ? WHERE schedule_id = ?")
            .bind(1, m_revision)
            .bind(2, m_schedule)
            .run();
        outcome.revision = m_revision;
    } else {
        outcome.revision = m_revision - 1;
    }
    return outcome;
}

void ChangeApplier::run()
{
    // Undeletes of all types come first, so that the creations and updates below can refer to or
    // change an item this document brings back.
    for (DataType t = kFirstDataType; t <= kLastDataType; ++t)
        for (auto id : lists(t).undeleted)
            undelete(t, id);
    // Every type gets its block of ids before the first item is created, so the ids of all new
    // items are fixed by then. Item i of a type gets m_firstId + i: three items from 41 on become
    // 41, 42 and 43.
    for (DataType t = kFirstDataType; t <= kLastDataType; ++t)
        m_firstId[t] = allocateIds(t, lists(t).created.size());
    for (DataType t = kFirstDataType; t <= kLastDataType; ++t) {
        const auto& created = lists(t).created;
        for (std::size_t i = 0; i < created.size(); ++i) {
            create(t, m_document.parse(created[i]), m_firstId[t] + static_cast<std::int64_t>(i));
            // Raised only after create has returned, so that while an item is being created the
            // count covers the items of its type before it, but not the item itself.
            ++m_createdSoFar[t];
        }
        writeNewRows(); // before anything reads them
        // The check reads the stored items a list at a time.
        const auto& updated = lists(t).updated;
        if (checking())
            for (std::size_t first = 0; first < updated.size(); first += kPageSize)
                takeUpdates(t, first, std::min(updated.size(), first + kPageSize));
        else
            for (const auto& item : updated)
                update(t, m_document.parse(item));
    }
    // Every item undeleted, created or updated, read as clients will read it.
    if (m_beforeLastReading && *m_beforeLastReading)
        (*m_beforeLastReading)();
    readTaken();
    // Children before parents, so that an item the user deleted himself is
    // marked as his deletion rather than swallowed by a parent's cascade.
    for (DataType t = kLastDataType; t >= kFirstDataType; --t) {
        const auto& deleted = lists(t).deleted;
        if (!checking()) {
            for (auto id : deleted)
                remove(t, id);
            continue;
        }
        // Pages are half-open ranges and the last may be short: if kPageSize were 500, 1200 ids
        // would be taken as 0 to 500, 500 to 1000 and 1000 to 1200.
        for (std::size_t first = 0; first < deleted.size(); first += kPageSize) {
            const std::vector<std::int64_t> ids(
                deleted.begin() + static_cast<std::ptrdiff_t>(first),
                deleted.begin() + static_cast<std::ptrdiff_t>(std::min(deleted.size(), first + kPageSize)));
            const auto stored = loadItems(m_c, m_schedule, t, ids);
            // From here storedItem answers from this page instead of querying once per item.
            m_readAhead = &stored;
            m_readAheadType = t;
            for (auto id : ids)
                remove(t, id);
            // `stored` ends with this iteration, so the pointer must not outlast it.
            m_readAhead = nullptr;
        }
    }
}

// Collects the items that a document updates more than once. After sorting, equal ids are
// neighbours: 7, 3, 7 becomes 3, 7, 7 and yields 7. Only for these does update keep the merged
// body in m_updatedHere, which spares a copy of every other item.
void ChangeApplier::findRepeatedUpdates()
{
    for (DataType t = kFirstDataType; t <= kLastDataType; ++t) {
        std::vector<std::int64_t> ids;
        for (const auto& item : lists(t).updated)
            ids.push_back(item.id);
        std::sort(ids.begin(), ids.end());
        for (std::size_t i = 1; i < ids.size(); ++i)
            if (ids[i] == ids[i - 1])
                m_repeated.emplace(t, ids[i]);
    }
}

// Returns the first of `count` consecutive ids. The write raises the counter by the whole count
// and then reads it back: from 40, three items lead to 43, and 43 - 3 + 1 gives 41. The check
// leaves the counter alone and returns 40 + 1, the same number unless another write comes between.
// With no items the result is 0, which no item uses.
std::int64_t ChangeApplier::allocateIds(DataType type, std::size_t count)
{
    if (count == 0)
        return 0;
    const auto n = static_cast<std::int64_t>(count);
    if (!checking())
        m_c.query("INSERT INTO id_counters (schedule_id, type, last_id) VALUES (?, ?, ?) "
                  "ON CONFLICT (schedule_id, type) DO UPDATE SET last_id = last_id + excluded.last_id")
            .bind(1, m_schedule)
            .bind(2, type)
            .bind(3, n)
            .run();
    const auto last = storedLastId(type);
    return checking() ? last + 1 : last - n + 1;
}

std::int64_t ChangeApplier::storedLastId(DataType type)
{
    auto row = m_c.query("SELECT last_id FROM id_counters WHERE schedule_id = ? AND type = ?");
    row.bind(1, m_schedule).bind(2, type);
    // A type without a counter row counts as 0, so its first id is 1.
    const auto last = row.step() ? row.getInt(0) : 0;
    row.run();
    return last;
}

void ChangeApplier::create(DataType type, nlohmann::json item, std::int64_t id)
{
    const auto& info = dataType(type);
    // The client's own id is dropped in favour of the allocated one, which is put in only after
    // the checks.
    item.erase("id");
    item.erase("user_request");
    ClientReader::checkMembers(type, id, item, ClientReader::Origin::Created);
    // References are resolved before anything looks at them: the checks and ownerOfItem below work
    // on the resolved item, and the rights depend on the owner found there.
    if (info.parent)
        resolveNewReference(type, item, info.parentMember, info.parent);
    for (const auto& reference : info.references)
        resolveNewReference(type, item, reference.member, reference.target);
    findLive(type, item, item);
    checkParent(type, item);
    checkReferences(type, item);
    // Ends what findLive loaded for checkParent and checkReferences; both have to run between the
    // two calls.
    forgetLive();
    const auto owner = type == type::Employee ? id : ownerOfItem(type, id, item);
    checkRights(Operation::Create, type, owner);
    checkNamedItems(type, item);
    item["id"] = id;
    if (type == type::Employee)
        m_createdEmployees.insert(id);
    if (checking()) {
        // A new item is read here only: its reading does not depend on
        // the id it gets, which the write may number otherwise.
        if (ownsChildren(type))
            m_createdOwners.emplace(ItemKey{type, id}, owner);
        auto text = item.dump();
        checkItemBounds(type, item, text.size()); // with its id
        read(type, id, item, std::move(text), ClientReader::Origin::Created);
        return;
    }
    // The text is handed to logChange because the row is still waiting in m_newRows: without it,
    // logChange would look for the body in the items table and find none.
    auto text = item.dump();
    // A change written a slice at a time logs its new items with their
    // slice (writeNewRows).
    if (!m_staged)
        logChange(type, id, "create", text);
    m_newRows.push_back({type, id, owner, std::move(text), cascadingTargets(type, item)});
    // Writing in portions limits how many bodies wait in memory. What is left over at the end of a
    // type is written by run.
    if (!m_staged && m_newRows.size() >= kNewRowsPerWrite)
        writeNewRows();
    m_requested.emplace(type, id);
    m_changed = true;
}

// Writes the waiting items and their references together and empties the queue, so calling it
// again with nothing new does nothing.
void ChangeApplier::writeNewRows()
{
    if (m_newRows.empty())
        return;
    std::vector<staging::ItemRow> items;
    std::vector<staging::ReferenceRow> references;
    for (const auto& row : m_newRows) {
        items.push_back({row.type, row.id, row.owner, row.body});
        for (const auto& target : row.references)
            references.push_back({row.type, row.id, target});
    }
    staging::insertItems(m_c, m_schedule, m_revision, items, references);
    // The counterpart of the test in create: a staged change is logged here, any other one there,
    // so each new item is logged once.
    if (m_staged && m_changeLog) {
        std::vector<LogRow> log;
        for (const auto& row : m_newRows)
            log.push_back({row.type, row.id, "create", row.body});
        insertLogRows(log);
    }
    m_newRows.clear();
}

void ChangeApplier::update(DataType type, const nlohmann::json& incoming)
{
    const auto id = incoming.contains("id") ? readId(incoming["id"]) : std::nullopt;
    if (!id || *id <= 0)
        throw invalidData("Item id missing or invalid in an update of " +
                          std::string(dataType(type).key) + ".");
    const ItemKey key{type, *id};
    // The check sees its own earlier update of the item, as the write
    // does (and a slice its own, which it has not written yet).
    std::optional<StoredItem> stored;
    // An item updated twice in one document must build on its first update. Otherwise the second
    // would merge with the old stored body and lose the members that the first one changed.
    const auto earlier = m_updatedHere.find(key);
    if (earlier != m_updatedHere.end())
        stored = earlier->second;
    else
        stored = storedItem(type, *id);
    // A deleted item is accepted only in the check, where an undelete is merely noted in
    // m_undeleted. In the write the row itself is live again by now.
    if (!stored || (stored->deleted && !(checking() && m_undeleted.count(key))))
        throw invalidData("Unknown " + describe(type, *id) + " in an update.");
    const auto storedRevision = stored->revision;
    const auto storedOwner = stored->ownerId;
    // Rights are asked for the present owner here and again below if the merge changes the owner,
    // so moving an item from one employee to another needs the right for both.
    checkRights(Operation::Update, type, storedOwner);
    checkNamedItems(type, stored->body);
    // The members it sends; the others were checked when they were stored.
    ClientReader::checkMembers(type, *id, incoming, ClientReader::Origin::Updated);
    nlohmann::json merged = std::move(stored->body);
    // Members are replaced whole, not merged in depth: {"a":1,"b":2} updated with {"b":null,"c":3}
    // becomes {"a":1,"b":null,"c":3}. A null is therefore stored as a value and does not remove
    // the member.
    for (const auto& [member, value] : incoming.items())
        if (member != "id" && member != "user_request")
            merged[member] = value;
    findLive(type, merged, incoming);
    checkParent(type, merged);
    // Only the references the update sends are checked here, whereas the parent check above sees
    // the merged item, since the parent may come from the stored part.
    checkReferences(type, incoming);
    forgetLive();
    const auto owner = ownerOfItem(type, *id, merged);
    if (owner != storedOwner)
        checkRights(Operation::Update, type, owner);
    checkNamedItems(type, merged);
    merged["id"] = *id;
    auto text = merged.dump();
    checkItemBounds(type, merged, text.size());
    // What is stored is the merged item, and that is what clients read:
    // in the check, and again in the write when the stored item is no
    // longer the one the check merged with.
    if (checking()) {
        // Only the first update merges with a stored revision; a later one builds on the kept
        // result, so it has no revision to note.
        if (earlier == m_updatedHere.end())
            m_read.emplace_back(type, *id, storedRevision);
        if (m_repeated.count(key))
            m_updatedHere[key] = StoredItem{owner, false, 0, false, 0, merged};
        read(type, *id, merged, std::move(text), ClientReader::Origin::Updated);
        return;
    }
    // When the stored revision is the one the check saw, say 12 both times, the merge gives the
    // same item and is not read again. A staged change passes a copy of the text because it still
    // needs it for m_updates below.
    if (!m_checked->readAlready(type, *id, storedRevision))
        read(type, *id, merged, m_staged ? text : std::move(text), ClientReader::Origin::Updated);
    m_requested.emplace(type, *id);
    m_changed = true;
    if (m_staged) {
        // Written with its slice (writeUpdates).
        if (m_repeated.count(key))
            m_updatedHere[key] = StoredItem{owner, false, 0, false, 0, merged};
        m_updates.push_back({type, *id, owner, std::move(text), cascadingTargets(type, merged)});
        return;
    }
    // Stored before it is logged: logChange gets no text here and reads the body back from the
    // table, which must already be the merged one.
    storeItem(m_c, m_schedule, type, *id, merged, m_revision);
    logChange(type, *id, "update");
}

std::optional<StoredItem> ChangeApplier::storedItem(DataType type, std::int64_t id)
{
    if (m_readAhead && m_readAheadType == type) {
        const auto found = m_readAhead->find(id);
        // A miss in the page means that the item does not exist; there is no second look in the
        // database. The page must therefore have been loaded with every id that is asked for while
        // it is set.
        if (found == m_readAhead->end())
            return std::nullopt;
        return found->second;
    }
    return loadItem(m_c, m_schedule, type, id);
}

// Deletes an item and everything that depends on it, directly or through other items. If B points
// at A and C at B, deleting A marks all three with one batch number, but only A as root; undelete
// relies on both marks. The check stops after the rights and marks nothing.
void ChangeApplier::remove(DataType type, std::int64_t id)
{
    auto stored = storedItem(type, id);
    if (!stored || stored->deleted)
        return; // the client ignores deletions of unknown items too
    checkRights(Operation::Delete, type, stored->ownerId);
    checkNamedItems(type, stored->body);
    if (checking())
        return;
    std::int64_t batch = 0;
    {
        // The counter holds the next free number, so it is raised first and the number taken is
        // one less: 5 becomes 6 and this deletion is batch 5.
        m_c.query("UPDATE schedule_data SET next_deletion_batch = next_deletion_batch + 1 "
                  "WHERE schedule_id = ?")
            .bind(1, m_schedule)
            .run();
        auto row = m_c.query("SELECT next_deletion_batch - 1 FROM schedule_data WHERE schedule_id = ?");
        row.bind(1, m_schedule);
        row.step();
        batch = row.getInt(0);
        row.run();
    }
    markDeleted(type, id, batch, true);
    std::deque<ItemKey> pending{{type, id}};
    // The walk goes level by level and ends even if items point at each other in a circle, because
    // each one is marked before it is queued and the query returns only items not yet deleted.
    while (!pending.empty()) {
        const auto [targetType, targetId] = pending.front();
        pending.pop_front();
        // Collected in full before any is marked, since marking changes the very rows that the
        // query filters on.
        std::vector<ItemKey> dependants;
        {
            auto row = m_c.query(
                "SELECT r.source_type, r.source_id FROM item_references r JOIN items i "
                "ON i.schedule_id = r.schedule_id AND i.type = r.source_type AND i.id = r.source_id "
                "WHERE r.schedule_id = ? AND r.target_type = ? AND r.target_id = ? AND i.deleted = 0");
            row.bind(1, m_schedule).bind(2, targetType).bind(3, targetId);
            while (row.step())
                dependants.emplace_back(static_cast<DataType>(row.getInt(0)), row.getInt(1));
        }
        for (const auto& dependant : dependants) {
            markDeleted(dependant.first, dependant.second, batch, false);
            pending.push_back(dependant);
        }
    }
    m_requested.emplace(type, id);
    m_changed = true;
}

// Formats m_now in UTC, so all log rows of one change carry the same time, whenever they are
// written. A time of 0 gives "1970-01-01 00:00:00".
std::string ChangeApplier::logStamp() const
{
    char stamp[32];
    const std::time_t when = static_cast<std::time_t>(m_now);
    std::tm parts{};
    gmtime_r(&when, &parts);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
    return stamp;
}

// `stored` is the body to log when the caller has it at hand. Without it the body is read from the
// items table, so the row must already hold what the log is to show; a missing row is logged as
// "{}".
void ChangeApplier::logChange(DataType type, std::int64_t id, const char* operation,
               std::optional<std::string_view> stored)
{
    if (!m_changeLog)
        return;
    std::string details;
    if (stored) {
        details = *stored;
    } else {
        auto body = m_c.query("SELECT body FROM items WHERE schedule_id = ? AND type = ? AND id = ?");
        body.bind(1, m_schedule).bind(2, type).bind(3, id);
        details = body.step() ? body.getText(0) : "{}";
    }
    const auto stamp = logStamp();
    m_c.query("INSERT INTO change_log (schedule_id, table_name, record_id, collaborator_id, operation, "
              "details, created_at, revision) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, m_schedule)
        .bind(2, "data_" + std::string(dataType(type).key))
        .bind(3, id)
        .bind(4, m_caller.collaboratorId)
        .bind(5, operation)
        .bind(6, details)
        .bind(7, stamp)
        .bind(8, m_revision)
        .run();
}

// The row keeps its body, and its references stay in place: undelete needs both. `root` is true
// only for the item that the document names, false for those its cascade reaches.
void ChangeApplier::markDeleted(DataType type, std::int64_t id, std::int64_t batch, bool root)
{
    logChange(type, id, "delete");
    m_c.query("UPDATE items SET deleted = 1, deleted_at = ?, deletion_batch = ?, deletion_root = ?, "
              "revision = ? WHERE schedule_id = ? AND type = ? AND id = ?")
        .bind(1, m_now)
        .bind(2, batch)
        .bind(3, root ? 1 : 0)
        .bind(4, m_revision)
        .bind(5, m_schedule)
        .bind(6, type)
        .bind(7, id)
        .run();
}

void ChangeApplier::undelete(DataType type, std::int64_t id)
{
    auto stored = loadItem(m_c, m_schedule, type, id);
    if (!stored)
        throw invalidData("Unknown " + describe(type, id) + " to undelete.");
    // In the check a restored item still looks deleted in the store, so m_undeleted tells whether
    // an earlier undelete of this document has already brought it back.
    if (!stored->deleted || (checking() && m_undeleted.count({type, id})))
        return;
    checkRights(Operation::Create, type, stored->ownerId);
    checkNamedItems(type, stored->body);
    // What comes back is read as clients will read it (stored by a
    // service that did not read items first, perhaps): in the check, and
    // again in the write for an item written meanwhile.
    std::vector<ItemKey> restored;
    const auto take = [&](const ItemKey& key, std::int64_t revision, const nlohmann::json& body,
                          std::string text) {
        restored.push_back(key);
        if (checking())
            m_read.emplace_back(key.first, key.second, revision);
        else if (m_checked->readAlready(key.first, key.second, revision))
            return;
        read(key.first, key.second, body, std::move(text), ClientReader::Origin::Undeleted);
    };
    // Undeleting a root brings back what is still deleted of its batch; any other item comes back
    // alone. With A as root of a batch holding B and C, undeleting A restores all three, while
    // undeleting B restores only B, and fails below if B points at the deleted A.
    if (stored->root) {
        auto row = m_c.query("SELECT type, id, body, revision FROM items WHERE schedule_id = ? AND "
                             "deletion_batch = ? AND deleted = 1");
        row.bind(1, m_schedule).bind(2, stored->batch);
        while (row.step())
            take({static_cast<DataType>(row.getInt(0)), row.getInt(1)}, row.getInt(3),
                 nlohmann::json::parse(row.getTextView(2)), row.getText(2));
    } else {
        take({type, id}, stored->revision, stored->body, stored->body.dump());
    }
    if (checking()) {
        m_undeleted.insert(restored.begin(), restored.end());
    } else {
        // The rows are changed only after the query over the batch has finished, because it
        // selects by the columns set here. Clearing the batch and root marks detaches the items
        // from the old deletion.
        for (const auto& [restoredType, restoredId] : restored) {
            if (m_staged)
                keepPublished(restoredType, {restoredId});
            m_c.query("UPDATE items SET deleted = 0, deleted_at = 0, deletion_batch = 0, deletion_root = "
                      "0, revision = ? WHERE schedule_id = ? AND type = ? AND id = ?")
                .bind(1, m_revision)
                .bind(2, m_schedule)
                .bind(3, restoredType)
                .bind(4, restoredId)
                .run();
            logChange(restoredType, restoredId, "undelete");
        }
    }
    // Everything the restored items point at must exist again (in the
    // check: or come back with this document).
    for (const auto& [restoredType, restoredId] : restored) {
        // Runs after the whole batch is back, so items of a batch may point at each other. The
        // left join also finds targets whose row is gone altogether, as after
        // dropExpiredDeletions.
        auto row = m_c.query(
            "SELECT r.target_type, r.target_id FROM item_references r LEFT JOIN items i "
            "ON i.schedule_id = r.schedule_id AND i.type = r.target_type AND i.id = r.target_id "
            "WHERE r.schedule_id = ? AND r.source_type = ? AND r.source_id = ? "
            "AND (i.id IS NULL OR i.deleted <> 0)");
        row.bind(1, m_schedule).bind(2, restoredType).bind(3, restoredId);
        while (row.step()) {
            const ItemKey target{static_cast<DataType>(row.getInt(0)), row.getInt(1)};
            if (checking() && m_undeleted.count(target))
                continue;
            throw invalidData("Cannot undelete " + describe(restoredType, restoredId) + ": its " +
                              describe(target.first, target.second) + " no longer exists.");
        }
    }
    // Only the item that was asked for is noted as requested, not the others that came back with
    // its batch.
    m_requested.emplace(type, id);
    m_changed = true;
}

// True only if the check read the item at exactly this revision; an item written since then has
// another revision and has to be read again. Relies on the order that check gives to `read`.
bool ChangeCheck::readAlready(DataType type, std::int64_t id, std::int64_t revision) const
{
    return std::binary_search(read.begin(), read.end(), std::make_tuple(type, id, revision));
}

ChangeCheck checkChanges(Connection& connection, const CallerRole& caller, const ChangeDocument& document,
                         const std::function<void()>& beforeLastReading)
{
    // The check has no earlier check to lean on and writes nothing, so it gets no ChangeCheck, no
    // change log, and 0 for the revision and the time.
    return ChangeApplier(ChangeApplier::Mode::Check, connection, caller, document, nullptr, false, 0, 0)
        .check(beforeLastReading);
}

ChangeOutcome applyChanges(Connection& connection, const CallerRole& caller, bool changeLog,
                           std::int64_t dataRevision, const ChangeDocument& document, std::int64_t now,
                           const ChangeCheck& checked)
{
    // `checked` must come from a check of this same document: its entries decide which readings
    // the write leaves out.
    return ChangeApplier(ChangeApplier::Mode::Apply, connection, caller, document, &checked, changeLog,
                         dataRevision, now)
        .apply();
}

// Stores an item under the id it brings along, without the checks for rights and references that
// create makes. A missing id reads as 0 and is refused like a negative one.
void importItem(Connection& connection, std::int64_t scheduleId, DataType type, nlohmann::json item,
                std::int64_t revision)
{
    const auto id = memberInteger(item, "id", 0);
    if (id <= 0)
        throw invalidData("An imported item needs an id.");
    storeItem(connection, scheduleId, type, id, item, revision);
    connection
        .query("INSERT INTO id_counters (schedule_id, type, last_id) VALUES (?, ?, ?) "
               "ON CONFLICT (schedule_id, type) DO UPDATE SET last_id = MAX(last_id, excluded.last_id)")
        .bind(1, scheduleId)
        .bind(2, type)
        .bind(3, id)
        .run();
}

// Removes for good the items deleted before `olderThan`; one deleted exactly then stays. The three
// steps depend on their order, since the first two find their rows through the items that the last
// one removes, and they share one transaction.
void dropExpiredDeletions(Connection& connection, std::int64_t olderThan)
{
    Transaction transaction(connection, Transaction::Kind::Write);
    // Notes per schedule the highest revision among the deletions about to go: from 12, with
    // expired rows at 15 and 18, it becomes 18. The outer WHERE limits this to schedules that have
    // such rows, because for the others the inner MAX would be NULL and so would the result.
    connection
        .query("UPDATE schedule_data SET kept_deletions_from = MAX(kept_deletions_from, "
               "(SELECT MAX(revision) FROM items i WHERE i.schedule_id = schedule_data.schedule_id "
               "AND i.deleted = 1 AND i.deleted_at < ?)) WHERE schedule_id IN (SELECT schedule_id FROM items "
               "WHERE deleted = 1 AND deleted_at < ?)")
        .bind(1, olderThan)
        .bind(2, olderThan)
        .run();
    connection
        .query("DELETE FROM item_references WHERE (schedule_id, source_type, source_id) IN "
               "(SELECT schedule_id, type, id FROM items WHERE deleted = 1 AND deleted_at < ?)")
        .bind(1, olderThan)
        .run();
    connection.query("DELETE FROM items WHERE deleted = 1 AND deleted_at < ?").bind(1, olderThan).run();
    transaction.commit();
}

} // namespace vm::server
