/*
 * Stores schedule items as JSON bodies in SQL rows, applies change documents to them under the
 * caller's rights, and streams them back as JSON. applyChanges runs a ChangeApplier, which
 * undeletes, creates, updates and finally deletes, stamping the written rows with one new
 * revision. DocumentStream later selects rows by that revision, and dropExpiredDeletions records
 * how far back deletions can still be listed. Cascades and undeletion rest on item_references,
 * which storeItem rewrites together with the body. The RestrictedView built by loadRestrictedView
 * serves checkRights on writing and visibleTo on reading.
 */
#include "ScheduleData.h"

#include "ApiError.h"

#include <array>
#include <ctime>
#include <deque>
#include <unordered_map>
#include <vector>

namespace vm::server {

namespace {

// A threshold rather than a limit: DocumentStream::next tests it between pages, so a piece may
// exceed 64 KiB by a page of bodies and the tail.
constexpr std::size_t kPieceSize = 64 * 1024;
// A page with exactly this many rows means that more may follow, so the LIMIT and the row count
// test in DocumentStream::next must use the same number.
constexpr int kPageSize = 1000;

// A row of items with its body parsed. The owner is stored beside the body so that rights and
// visibility can be judged without following the parent again.
struct StoredItem
{
    std::int64_t ownerId = 0;
    bool deleted = false;
    // Items deleted by one remove() share this number; storing or restoring an item sets it back
    // to 0.
    std::int64_t batch = 0;
    // True for the item that remove() was called for, false for those its cascade took along.
    // undelete() restores a whole batch only from its root.
    bool root = false;
    nlohmann::json body;
};

// Returns deleted rows as well, so callers have to look at the deleted flag themselves; nullopt
// means that there is no row at all.
std::optional<StoredItem> loadItem(Connection& c, std::int64_t schedule, DataType type, std::int64_t id)
{
    auto row = c.query("SELECT owner_id, deleted, deletion_batch, deletion_root, body FROM items "
                       "WHERE schedule_id = ? AND type = ? AND id = ?");
    row.bind(1, schedule).bind(2, type).bind(3, id);
    if (!row.step())
        return std::nullopt;
    StoredItem item;
    item.ownerId = row.getInt(0);
    item.deleted = row.getInt(1) != 0;
    item.batch = row.getInt(2);
    item.root = row.getInt(3) != 0;
    item.body = nlohmann::json::parse(row.getTextView(4));
    return item;
}

bool isLive(Connection& c, std::int64_t schedule, DataType type, std::int64_t id)
{
    auto row = c.query("SELECT 1 FROM items WHERE schedule_id = ? AND type = ? AND id = ? AND deleted = 0");
    row.bind(1, schedule).bind(2, type).bind(3, id);
    return row.step();
}

// A missing member and one that readInteger cannot read both give the fallback, so callers pass
// either a real default or a value that matches no item, such as -1.
std::int64_t memberInteger(const nlohmann::json& item, std::string_view member, std::int64_t fallback)
{
    auto found = item.find(member);
    if (found == item.end())
        return fallback;
    return readInteger(*found).value_or(fallback);
}

// Texts and other values fail differently: a text that readInteger cannot read counts as 0 and
// gives false, while an unreadable value of another kind gives the fallback.
bool readFlag(const nlohmann::json& item, std::string_view member, bool fallback)
{
    auto found = item.find(member);
    if (found == item.end())
        return fallback;
    if (found->is_string()) // a decimal text: true unless its value is 0
        return readInteger(*found).value_or(0) != 0;
    auto value = readInteger(*found);
    return value ? *value != 0 : fallback;
}

// The levels are ordered so that callers can compare them: 2 may write, 1 may only see, and 0 is
// no access, which also covers a missing or unknown text.
int accessLevel(const nlohmann::json& item)
{
    auto found = item.find("permissions");
    if (found == item.end() || !found->is_string())
        return 0;
    const auto& text = found->get_ref<const std::string&>();
    return text == "read-and-write" ? 2 : text == "read-only" ? 1 : 0;
}

// The employee, group or collaborator an item belongs to (0 for schedule-wide items).
std::int64_t ownerOf(Connection& c, std::int64_t schedule, DataType type, std::int64_t id,
                     const nlohmann::json& item)
{
    const auto& info = dataType(type);
    switch (info.scope) {
    case Scope::Schedule:
        return 0;
    case Scope::Collaborator:
        return memberInteger(item, "collaborator_id", -1);
    case Scope::Group:
    case Scope::Employee:
        break;
    }
    // An item whose type has no parent is its own owner, so item 7 gets owner 7.
    if (!info.parent)
        return id;
    const std::int64_t parentId = memberInteger(item, info.parentMember, -1);
    if (info.parent == type::Employee || info.parent == type::Group)
        return parentId;
    // Shift-cycle exceptions belong to the employee of their assignment.
    auto row = c.query("SELECT owner_id FROM items WHERE schedule_id = ? AND type = ? AND id = ?");
    // The owner is copied from the parent's row, so the parent has to be stored before the child;
    // without that row the result is -1.
    row.bind(1, schedule).bind(2, info.parent).bind(3, parentId);
    return row.step() ? row.getInt(0) : -1;
}

void writeReferences(Connection& c, std::int64_t schedule, DataType type, std::int64_t id,
                     const nlohmann::json& item)
{
    // The old rows go first, so that a reference which an update changed or dropped no longer
    // pulls this item into a cascade.
    c.query("DELETE FROM item_references WHERE schedule_id = ? AND source_type = ? AND source_id = ?")
        .bind(1, schedule)
        .bind(2, type)
        .bind(3, id)
        .run();
    auto insert = [&](DataType target, std::int64_t targetId) {
        c.query("INSERT OR IGNORE INTO item_references (schedule_id, source_type, source_id, target_type, "
                "target_id) VALUES (?, ?, ?, ?, ?)")
            .bind(1, schedule)
            .bind(2, type)
            .bind(3, id)
            .bind(4, target)
            .bind(5, targetId)
            .run();
    };
    const auto& info = dataType(type);
    if (info.parent)
        insert(info.parent, memberInteger(item, info.parentMember, -1));
    for (const auto& reference : info.references) {
        // A reference that does not cascade gets no row. Deleting its target therefore leaves this
        // item alive, and undelete() does not ask for that target either.
        if (!reference.cascades)
            continue;
        auto found = item.find(reference.member);
        if (found == item.end())
            continue;
        if (auto target = referencedId(reference, *found))
            insert(reference.target, *target);
    }
}

// The upsert also clears the deletion columns, so storing over a deleted row brings it back to
// life; update() looks at the deleted flag first for that reason. The references are rewritten
// from the same body, which keeps cascades in step with what is stored.
void storeItem(Connection& c, std::int64_t schedule, DataType type, std::int64_t id,
               const nlohmann::json& item, std::int64_t revision)
{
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

// Applies one document for one caller. It opens no transaction and throws at the first invalid
// item, possibly after others were written, so it has to run inside a write transaction that is
// rolled back on an exception. The collected lists and the revision belong to one document, so an
// instance is good for a single run().
class ChangeApplier
{
public:
    ChangeApplier(Connection& c, const CallerRole& caller, std::int64_t now)
        : m_c(c), m_caller(caller), m_schedule(caller.scheduleId), m_now(now)
    {
    }

    ChangeOutcome run(const nlohmann::json& document)
    {
        // The shape of the whole document is checked before the first write. Ids, references,
        // dates and rights are checked later, item by item, against the rows as they are by then.
        parse(document);
        {
            auto row = m_c.query("SELECT data_revision, change_log FROM schedules WHERE id = ?");
            row.bind(1, m_schedule);
            row.step();
            // Rows are stamped with the next revision while the schedule still holds the old one.
            // With 41 stored, changes carry 42, and 42 is saved and reported at the end; if
            // nothing changed, 41 is reported and the schedule is left alone.
            m_revision = row.getInt(0) + 1;
            m_changeLog = row.getInt(1) != 0;
        }
        // Undeletion comes first, so that created and updated items may refer to what it restores.
        // Going up through the types brings a parent back before a child that was deleted on its
        // own.
        for (DataType t = kFirstDataType; t <= kLastDataType; ++t)
            for (auto id : m_changes[t].undeleted)
                undelete(t, id);
        // Ids are handed out for all types before the first item is created, so that
        // resolveNewReference sees how many items of the target type the document creates.
        for (DataType t = kFirstDataType; t <= kLastDataType; ++t)
            for (std::size_t i = 0; i < m_changes[t].created.size(); ++i)
                m_createdIds[t].push_back(nextId(t));
        // checkParent and checkReferences look for live rows, so targets must be stored before the
        // items that point at them. Ascending type order puts parents before children.
        for (DataType t = kFirstDataType; t <= kLastDataType; ++t) {
            for (std::size_t i = 0; i < m_changes[t].created.size(); ++i)
                create(t, m_changes[t].created[i], m_createdIds[t][i]);
            for (const auto& item : m_changes[t].updated)
                update(t, item);
        }
        // Children before parents, so that an item the user deleted himself is
        // marked as his deletion rather than swallowed by a parent's cascade.
        for (DataType t = kLastDataType; t >= kFirstDataType; --t)
            for (auto id : m_changes[t].deleted)
                remove(t, id);
        ChangeOutcome outcome;
        outcome.requested = std::move(m_requested);
        if (m_changed) {
            m_c.query("UPDATE schedules SET data_revision = ? WHERE id = ?")
                .bind(1, m_revision)
                .bind(2, m_schedule)
                .run();
            outcome.revision = m_revision;
        } else {
            outcome.revision = m_revision - 1;
        }
        return outcome;
    }

private:
    // The four lists of one type. They are collected first because each operation runs over all
    // types before the next one starts, whatever the order of keys in the document.
    struct TypeChanges
    {
        std::vector<nlohmann::json> created, updated;
        std::vector<std::int64_t> deleted, undeleted;
    };
    enum class Operation
    {
        Create,
        Update,
        Delete
    };

    void parse(const nlohmann::json& document)
    {
        if (!document.is_object())
            throw invalidData("The schedule data must be a JSON object.");
        for (const auto& [key, lists] : document.items()) {
            const auto type = dataTypeByKey(key);
            if (!type)
                throw invalidData("Unknown data type key: " + key);
            if (!lists.is_object())
                throw invalidData("The changes of " + key + " must be an object.");
            auto& changes = m_changes[*type];
            // The lists c and u hold objects to create and update, d and ud hold ids to delete and
            // undelete. An unknown list name is refused even if its array is empty.
            for (const auto& [list, elements] : lists.items()) {
                if (!elements.is_array())
                    throw invalidData("The list " + list + " of " + key + " must be an array.");
                const bool items = list == "c" || list == "u";
                if (!items && list != "d" && list != "ud")
                    throw invalidData("Unknown change list " + list + " of " + key + ".");
                for (const auto& element : elements) {
                    if (items) {
                        if (!element.is_object())
                            throw invalidData("The items of " + key + " must be objects.");
                        (list == "c" ? changes.created : changes.updated).push_back(element);
                    } else {
                        if (!element.is_number_integer())
                            throw invalidData("The ids in " + list + " of " + key + " must be integers.");
                        (list == "d" ? changes.deleted : changes.undeleted)
                            .push_back(element.get<std::int64_t>());
                    }
                }
            }
        }
    }

    // Takes ids from a counter per schedule and type. The first statement adds the counter at 0 if
    // there is none, so the first id is 1; with last_id at 7 the next id is 8. Deletions do not
    // lower the counter, so the id of a deleted item is not handed out again.
    std::int64_t nextId(DataType type)
    {
        m_c.query("INSERT INTO id_counters (schedule_id, type, last_id) VALUES (?, ?, 0) "
                  "ON CONFLICT DO NOTHING")
            .bind(1, m_schedule)
            .bind(2, type)
            .run();
        auto row =
            m_c.query("UPDATE id_counters SET last_id = last_id + 1 WHERE schedule_id = ? AND type = ? "
                      "RETURNING last_id");
        row.bind(1, m_schedule).bind(2, type);
        row.step();
        const auto id = row.getInt(0);
        row.run();
        return id;
    }

    // A -1 in a created item names the one item of that type created by the
    // same document.
    void resolveNewReference(DataType type, nlohmann::json& item, std::string_view member, DataType target)
    {
        auto found = item.find(member);
        if (found == item.end() || !found->is_number() || readInteger(*found) != -1)
            return;
        const auto& created = m_createdIds[target];
        // Without a new item of the target type the -1 stays, and checkParent then refuses it as a
        // parent id. It also stays if this item is the only new one of its own type, as it would
        // otherwise point at itself.
        if (created.empty() || (target == type && created.size() == 1))
            return;
        // With two or more candidates there is no telling which one is meant, even when one of
        // them is the item itself.
        if (created.size() > 1)
            throw invalidData("The reference " + std::string(member) + " = -1 of a new " +
                              std::string(dataType(type).key) + " is ambiguous: the document creates " +
                              std::to_string(created.size()) + " items of " +
                              std::string(dataType(target).key) + ".");
        *found = created.front();
    }

    void checkDates(DataType type, const nlohmann::json& item)
    {
        // Absent and null dates both pass, so a client can clear a date by sending null; other
        // values must be texts that isCalendarDate accepts.
        for (const auto member : dataType(type).dates) {
            auto found = item.find(member);
            if (found == item.end() || found->is_null())
                continue;
            if (!found->is_string() || !isCalendarDate(found->get_ref<const std::string&>()))
                throw invalidData("The " + std::string(member) + " of " + std::string(dataType(type).key) +
                                  " is not a date (YYYY-MM-DD).");
        }
    }

    void checkParent(DataType type, nlohmann::json& item)
    {
        const auto& info = dataType(type);
        if (!info.parent)
            return;
        auto found = item.find(info.parentMember);
        std::optional<long long> parent;
        if (found != item.end())
            parent = readId(*found);
        if (!parent || *parent < 0)
            throw invalidData("Foreign key ID missing or invalid for " + std::string(info.key) + ".");
        // The parent must be live, not merely present, or the item would hang below a deleted one.
        // The id is then written back as an integer, so the stored body holds a number whatever
        // form readId accepted.
        if (!isLive(m_c, m_schedule, info.parent, *parent))
            throw invalidData("No item for foreign key ID: " + describe(info.parent, *parent) + " (in " +
                              std::string(info.key) + ").");
        *found = *parent;
    }

    // Checks the references that `item` carries (an update checks only the
    // members it sends: the others were checked when they were stored).
    void checkReferences(DataType type, const nlohmann::json& item)
    {
        for (const auto& reference : dataType(type).references) {
            auto found = item.find(reference.member);
            if (found == item.end())
                continue;
            // Where referencedId finds no id in the value, there is nothing to look up and the
            // member is accepted as it is.
            auto target = referencedId(reference, *found);
            if (target && !isLive(m_c, m_schedule, reference.target, *target))
                throw invalidData("Unknown " + std::string(dataType(reference.target).key) + " id " +
                                  std::to_string(*target) + " for " + std::string(dataType(type).key) + ".");
        }
    }

    // Throws unless the caller may do this to an item of this owner. The first rule that matches
    // decides, so the order of the tests matters. A read-only caller who is neither owner nor
    // admin gets through only for his own user settings.
    void checkRights(Operation operation, DataType type, std::int64_t owner)
    {
        const auto refuse = [&]() {
            throw missingRights("The collaborator may not change " + std::string(dataType(type).key) +
                                " items.");
        };
        // These types decide what collaborators may do, so full rights are not enough. The test
        // has to come before the one for Rights::Full, or a collaborator with full rights could
        // change his own specification.
        if (type == type::UserSpecification || type == type::EmployeeAccess || type == type::GroupAccess) {
            if (!m_caller.ownerOrAdmin)
                refuse();
            return;
        }
        if (m_caller.rights == Rights::Full)
            return;
        if (type == type::UserSetting) {
            if (owner != m_caller.collaboratorId)
                refuse();
            return;
        }
        // What is left is for restricted collaborators and items that belong to an employee;
        // schedule-wide items and groups are refused here.
        if (m_caller.rights != Rights::Restricted || !m_caller.view ||
            dataType(type).scope != Scope::Employee)
            refuse();
        const auto& view = *m_caller.view;
        const auto level = view.employeeLevels.find(owner);
        // An employee created by this document has no entry in the view, which was loaded before.
        // m_createdEmployees lets the rest of the document add items to him.
        const bool writable = (level != view.employeeLevels.end() && level->second == 2) ||
                              m_createdEmployees.count(owner) != 0;
        // Creating needs just its flag, as a new employee cannot have an access level yet.
        // Updating and deleting need their flag and write access to that very employee.
        if (type == type::Employee) {
            const bool allowed = operation == Operation::Create   ? view.createEmployees
                                 : operation == Operation::Update ? view.updateEmployeeMasterData && writable
                                                                  : view.deleteEmployees && writable;
            if (!allowed)
                refuse();
            return;
        }
        if (!writable || (type == type::CustomShift && !view.scheduleCustomShifts) ||
            (type == type::Overtime && !view.scheduleOvertimes))
            refuse();
    }

    // The order of steps matters: -1 is resolved before checkParent, which refuses negative ids,
    // and the rights come after it, because ownerOf derives the owner from the parent id.
    void create(DataType type, nlohmann::json item, std::int64_t id)
    {
        const auto& info = dataType(type);
        // The sent id gives way to the allocated one. user_request is a mark that DocumentStream
        // adds on output; if it were stored, a marked item would carry the member twice.
        item.erase("id");
        item.erase("user_request");
        if (info.parent)
            resolveNewReference(type, item, info.parentMember, info.parent);
        for (const auto& reference : info.references)
            resolveNewReference(type, item, reference.member, reference.target);
        checkParent(type, item);
        checkReferences(type, item);
        checkDates(type, item);
        checkRights(Operation::Create, type,
                    type == type::Employee ? id : ownerOf(m_c, m_schedule, type, id, item));
        item["id"] = id;
        storeItem(m_c, m_schedule, type, id, item, m_revision);
        logChange(type, id, "create");
        if (type == type::Employee)
            m_createdEmployees.insert(id);
        m_requested.emplace(type, id);
        m_changed = true;
    }

    // Merges the sent members into the stored body, so a client may send only what changed: a = 1,
    // b = 2 updated with b = 3 gives a = 1, b = 3. A member sent as null is stored as null, not
    // removed. Unlike create(), it does not replace -1 by a new id.
    void update(DataType type, const nlohmann::json& incoming)
    {
        const auto id = incoming.contains("id") ? readId(incoming["id"]) : std::nullopt;
        if (!id || *id <= 0)
            throw invalidData("Item id missing or invalid in an update of " +
                              std::string(dataType(type).key) + ".");
        auto stored = loadItem(m_c, m_schedule, type, *id);
        if (!stored || stored->deleted)
            throw invalidData("Unknown " + describe(type, *id) + " in an update.");
        checkRights(Operation::Update, type, stored->ownerId);
        // The body can be moved out because only the owner id of stored is read after this.
        nlohmann::json merged = std::move(stored->body);
        for (const auto& [member, value] : incoming.items())
            if (member != "id" && member != "user_request")
                merged[member] = value;
        // The parent is checked on the merged item, as an update need not send it and ownerOf
        // below depends on it.
        checkParent(type, merged);
        checkReferences(type, incoming);
        checkDates(type, incoming);
        const auto owner = ownerOf(m_c, m_schedule, type, *id, merged);
        // Moving an item needs rights on both sides: to move it from employee 4 to employee 9, a
        // restricted caller needs write access to 4, checked above, and to 9.
        if (owner != stored->ownerId)
            checkRights(Operation::Update, type, owner);
        merged["id"] = *id;
        storeItem(m_c, m_schedule, type, *id, merged, m_revision);
        logChange(type, *id, "update");
        m_requested.emplace(type, *id);
        m_changed = true;
    }

    // Marks an item and everything that reaches it through item_references as deleted, breadth
    // first and under one batch number. Rights are checked for the named item; its dependants
    // follow from it.
    void remove(DataType type, std::int64_t id)
    {
        auto stored = loadItem(m_c, m_schedule, type, id);
        if (!stored || stored->deleted)
            return; // the client ignores deletions of unknown items too
        checkRights(Operation::Delete, type, stored->ownerId);
        std::int64_t batch = 0;
        {
            // The statement returns the counter as it was before the step: 7 becomes 8 and this
            // deletion gets batch 7. undelete() selects rows by this number, so two deletions must
            // not share one.
            auto row = m_c.query("UPDATE schedules SET next_deletion_batch = next_deletion_batch + 1 "
                                 "WHERE id = ? RETURNING next_deletion_batch - 1");
            row.bind(1, m_schedule);
            row.step();
            batch = row.getInt(0);
            row.run();
        }
        markDeleted(type, id, batch, true);
        std::deque<ItemKey> pending{{type, id}};
        while (!pending.empty()) {
            const auto [targetType, targetId] = pending.front();
            pending.pop_front();
            // Dependants are collected before they are marked, so the query is not reading items
            // while markDeleted changes them. It selects live rows only, and rows are marked
            // before they are queued, so a loop of references comes to an end.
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

    // One record per changed item while the schedule keeps a change log; the
    // details are the item's JSON text (for a deletion, as it was).
    void logChange(DataType type, std::int64_t id, const char* operation)
    {
        if (!m_changeLog)
            return;
        // The text is read back from the table, so create() and update() have to store the item
        // before they log it, or the record would show the previous text or none.
        auto body = m_c.query("SELECT body FROM items WHERE schedule_id = ? AND type = ? AND id = ?");
        body.bind(1, m_schedule).bind(2, type).bind(3, id);
        const std::string details = body.step() ? body.getText(0) : "{}";
        char stamp[32];
        const std::time_t when = static_cast<std::time_t>(m_now);
        std::tm parts{};
        // The stamp is in UTC, and m_now has to be in Unix seconds. gmtime_r fills the local
        // struct instead of shared storage, so threads do not disturb each other.
        gmtime_r(&when, &parts);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
        m_c.query("INSERT INTO change_log (schedule_id, table_name, record_id, collaborator_id, operation, "
                  "details, "
                  "created_at) VALUES (?, ?, ?, ?, ?, ?, ?)")
            .bind(1, m_schedule)
            .bind(2, "data_" + std::string(dataType(type).key))
            .bind(3, id)
            .bind(4, m_caller.collaboratorId)
            .bind(5, operation)
            .bind(6, details)
            .bind(7, stamp)
            .run();
    }

    // The row keeps its body and gets the new revision. An incremental document can therefore list
    // the deletion, and undelete() can reverse it, until dropExpiredDeletions removes the row.
    void markDeleted(DataType type, std::int64_t id, std::int64_t batch, bool root)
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

    void undelete(DataType type, std::int64_t id)
    {
        auto stored = loadItem(m_c, m_schedule, type, id);
        if (!stored)
            throw invalidData("Unknown " + describe(type, id) + " to undelete.");
        if (!stored->deleted)
            return;
        // Restoring counts as creating, so a restricted caller needs the flag for creating
        // employees to bring one back. No employee has been created yet at this point, so for
        // other items his stored access level decides.
        checkRights(Operation::Create, type, stored->ownerId);
        std::vector<ItemKey> restored;
        // A root brings back its whole batch, other items come back alone. If item 9 went along
        // when its parent 4 was deleted, undeleting 4 restores both, while undeleting just 9 fails
        // in the check below because 4 is still deleted.
        if (stored->root) {
            auto row = m_c.query("SELECT type, id FROM items WHERE schedule_id = ? AND deletion_batch = ? "
                                 "AND deleted = 1");
            row.bind(1, m_schedule).bind(2, stored->batch);
            while (row.step())
                restored.emplace_back(static_cast<DataType>(row.getInt(0)), row.getInt(1));
        } else {
            restored.emplace_back(type, id);
        }
        for (const auto& [restoredType, restoredId] : restored) {
            m_c.query("UPDATE items SET deleted = 0, deleted_at = 0, deletion_batch = 0, deletion_root = 0, "
                      "revision = ? WHERE schedule_id = ? AND type = ? AND id = ?")
                .bind(1, m_revision)
                .bind(2, m_schedule)
                .bind(3, restoredType)
                .bind(4, restoredId)
                .run();
            logChange(restoredType, restoredId, "undelete");
        }
        // Everything the restored items point at must exist again.
        for (const auto& [restoredType, restoredId] : restored) {
            // This waits until the whole batch is live, as its items may point at one another in
            // any order. The LEFT JOIN also catches targets whose rows are gone altogether.
            auto row = m_c.query(
                "SELECT r.target_type, r.target_id FROM item_references r LEFT JOIN items i "
                "ON i.schedule_id = r.schedule_id AND i.type = r.target_type AND i.id = r.target_id "
                "WHERE r.schedule_id = ? AND r.source_type = ? AND r.source_id = ? "
                "AND (i.id IS NULL OR i.deleted <> 0) LIMIT 1");
            row.bind(1, m_schedule).bind(2, restoredType).bind(3, restoredId);
            if (row.step())
                throw invalidData("Cannot undelete " + describe(restoredType, restoredId) + ": its " +
                                  describe(static_cast<DataType>(row.getInt(0)), row.getInt(1)) +
                                  " no longer exists.");
        }
        m_requested.emplace(type, id);
        m_changed = true;
    }

    Connection& m_c;
    // Held by reference, so the caller's role and its view have to outlive the applier.
    const CallerRole& m_caller;
    std::int64_t m_schedule;
    std::int64_t m_now;
    std::int64_t m_revision = 0;
    bool m_changed = false;
    bool m_changeLog = false;
    // Indexed by the type number itself, hence one slot more than the last number.
    std::array<TypeChanges, kLastDataType + 1> m_changes;
    // Parallel to the created lists: entry i is the id of created item i of that type.
    std::array<std::vector<std::int64_t>, kLastDataType + 1> m_createdIds;
    std::unordered_set<std::int64_t> m_createdEmployees;
    // The items that the document named and that were really changed. Items reached through a
    // cascade or restored with a batch are not entered.
    std::set<ItemKey> m_requested;
};

// Splices the mark in as text, which saves parsing the body: {"id":5} becomes
// {"user_request":1,"id":5}. This relies on the compact dump() in storeItem, where the brace comes
// first and an empty object is exactly two characters, the case that must get no comma.
void appendMarkedItem(std::string& out, std::string_view body, bool marked)
{
    if (!marked || body.size() < 2) {
        out.append(body);
        return;
    }
    out.append(body.size() == 2 ? "{\"user_request\":1" : "{\"user_request\":1,");
    out.append(body.substr(1));
}

} // namespace

// rightsFromText reads the same texts back, so a new value has to be added to both functions.
std::string_view rightsText(Rights rights)
{
    switch (rights) {
    case Rights::Full:
        return "full";
    case Rights::ReadOnly:
        return "read-only";
    case Rights::Restricted:
        return "restricted";
    }
    return "";
}

std::optional<Rights> rightsFromText(std::string_view text)
{
    if (text == "full")
        return Rights::Full;
    if (text == "read-only")
        return Rights::ReadOnly;
    if (text == "restricted")
        return Rights::Restricted;
    return std::nullopt;
}

// Owner or admin comes first, then the collaborator's own specification, then the invitation. A
// missing or unknown text falls through to the next source and in the end to Restricted.
Rights effectiveRights(Connection& c, std::int64_t scheduleId, std::int64_t collaboratorId, bool ownerOrAdmin,
                       std::string_view invitationRights)
{
    if (ownerOrAdmin)
        return Rights::Full;
    // Among several specifications the one with the lowest id counts. loadRestrictedView picks by
    // the same rule, so rights and flags come from the same item.
    auto row = c.query("SELECT body FROM items WHERE schedule_id = ? AND type = ? AND deleted = 0 "
                       "AND owner_id = ? ORDER BY id LIMIT 1");
    row.bind(1, scheduleId).bind(2, type::UserSpecification).bind(3, collaboratorId);
    if (row.step()) {
        const auto body = nlohmann::json::parse(row.getTextView(0));
        if (auto found = body.find("rights"); found != body.end() && found->is_string())
            if (auto rights = rightsFromText(found->get_ref<const std::string&>()))
                return *rights;
    }
    return rightsFromText(invitationRights).value_or(Rights::Restricted);
}

RestrictedView loadRestrictedView(Connection& c, std::int64_t scheduleId, std::int64_t collaboratorId)
{
    RestrictedView view;
    // Defaults of a user specification, for a collaborator that has none.
    view.updateEmployeeMasterData = view.scheduleCustomShifts = view.scheduleOvertimes = true;
    {
        auto row = c.query("SELECT body FROM items WHERE schedule_id = ? AND type = ? AND deleted = 0 "
                           "AND owner_id = ? ORDER BY id LIMIT 1");
        row.bind(1, scheduleId).bind(2, type::UserSpecification).bind(3, collaboratorId);
        if (row.step()) {
            const auto spec = nlohmann::json::parse(row.getTextView(0));
            // Where the fallback is true it repeats the default set above, so a specification
            // without that member acts like no specification at all.
            view.createEmployees = readFlag(spec, "create_employees", false);
            view.updateEmployeeMasterData = readFlag(spec, "update_employee_master_data", true);
            view.deleteEmployees = readFlag(spec, "delete_employees", false);
            view.scheduleCustomShifts = readFlag(spec, "schedule_custom_shifts", true);
            view.scheduleOvertimes = readFlag(spec, "schedule_overtimes", true);
        }
    }
    // Accesses of this collaborator; the first one loaded for an item counts.
    auto accesses = [&](DataType type, std::string_view member) {
        std::map<std::int64_t, int> levels;
        auto row = c.query("SELECT body FROM items WHERE schedule_id = ? AND type = ? AND deleted = 0 "
                           "AND owner_id = ? ORDER BY id");
        row.bind(1, scheduleId).bind(2, type).bind(3, collaboratorId);
        while (row.step()) {
            const auto access = nlohmann::json::parse(row.getTextView(0));
            // emplace keeps the first entry of a key. If accesses 3 and 8 name the same employee,
            // access 3 counts, even when its level is 0.
            levels.emplace(memberInteger(access, member, -1), accessLevel(access));
        }
        return levels;
    };
    // Entries of level 0 are dropped, so being in employeeLevels already means visible; visibleTo
    // relies on that.
    for (const auto& [employee, level] : accesses(type::EmployeeAccess, "employee_id"))
        if (level > 0)
            view.employeeLevels.emplace(employee, level);

    // A group's level is that of its own access, else its parent's, upwards.
    const auto groupLevels = accesses(type::GroupAccess, "group_id");
    std::unordered_map<std::int64_t, std::int64_t> parents;
    {
        auto row = c.query("SELECT id, body FROM items WHERE schedule_id = ? AND type = ? AND deleted = 0");
        row.bind(1, scheduleId).bind(2, type::Group);
        while (row.step())
            parents.emplace(row.getInt(0),
                            memberInteger(nlohmann::json::parse(row.getTextView(1)), "parent_group_id", 0));
    }
    for (const auto& [group, parent] : parents) {
        std::int64_t current = group;
        // The bound ends the walk if the parent ids form a loop. With 3 groups it looks at 4 ids
        // at most, which is enough for the longest chain.
        for (std::size_t depth = 0; depth <= parents.size(); ++depth) {
            // An entry of level 0 ends the climb as well. With level 2 on group 1 and level 0 on
            // its child 5, neither 5 nor a group below it without an entry of its own is added
            // here.
            if (auto found = groupLevels.find(current); found != groupLevels.end()) {
                if (found->second > 0)
                    view.groups.insert(group);
                break;
            }
            auto up = parents.find(current);
            if (up == parents.end())
                break;
            current = up->second;
        }
    }
    // The groups that visible employees are members of must be there too, or
    // the memberships would point at nothing.
    for (const auto& [employee, level] : view.employeeLevels) {
        auto row =
            c.query("SELECT r.target_id FROM item_references r JOIN items i ON i.schedule_id = r.schedule_id "
                    "AND i.type = r.source_type AND i.id = r.source_id WHERE r.schedule_id = ? "
                    "AND r.source_type = ? AND r.target_type = ? AND i.deleted = 0 AND i.owner_id = ?");
        row.bind(1, scheduleId).bind(2, type::Membership).bind(3, type::Group).bind(4, employee);
        while (row.step())
            view.groups.insert(row.getInt(0));
    }
    return view;
}

ChangeOutcome applyChanges(Connection& connection, const CallerRole& caller, const nlohmann::json& document,
                           std::int64_t now)
{
    return ChangeApplier(connection, caller, now).run(document);
}

// Stores an item under the id it brings, without the checks a change document goes through. An
// item whose owner is read from its parent's row has to be imported after that parent, or its
// owner is stored as -1.
void importItem(Connection& connection, std::int64_t scheduleId, DataType type, nlohmann::json item,
                std::int64_t revision)
{
    const auto id = memberInteger(item, "id", 0);
    if (id <= 0)
        throw invalidData("An imported item needs an id.");
    storeItem(connection, scheduleId, type, id, item, revision);
    // Lifts the counter to the highest imported id, so that nextId() does not hand out one in use.
    // Importing 7 and then 3 into an empty schedule leaves 7, and the next new item gets 8.
    connection
        .query("INSERT INTO id_counters (schedule_id, type, last_id) VALUES (?, ?, ?) "
               "ON CONFLICT (schedule_id, type) DO UPDATE SET last_id = MAX(last_id, excluded.last_id)")
        .bind(1, scheduleId)
        .bind(2, type)
        .bind(3, id)
        .run();
}

namespace {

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
    if (ownerId != caller.collaboratorId)
        return false;
    // An access entry is shown only together with its employee or group, since the caller would
    // otherwise receive ids that his document does not explain. The body is parsed for these two
    // types alone.
    if (type == type::EmployeeAccess || type == type::GroupAccess) {
        const auto access = nlohmann::json::parse(body);
        if (type == type::EmployeeAccess)
            return view.employeeLevels.count(memberInteger(access, "employee_id", -1)) != 0;
        return view.groups.count(memberInteger(access, "group_id", -1)) != 0;
    }
    return true;
}

} // namespace

// Deleted rows count too, because withdrawing an access changes the view as much as granting one.
// Items that become visible this way keep their old revision, so an incremental document would
// miss them.
bool restrictionsChangedSince(Connection& connection, const CallerRole& caller, std::int64_t revision)
{
    auto row =
        connection.query("SELECT 1 FROM items WHERE schedule_id = ? AND type IN (?, ?, ?) AND owner_id = ? "
                         "AND revision > ? LIMIT 1");
    row.bind(1, caller.scheduleId)
        .bind(2, type::UserSpecification)
        .bind(3, type::GroupAccess)
        .bind(4, type::EmployeeAccess)
        .bind(5, caller.collaboratorId)
        .bind(6, revision);
    return row.step();
}

std::int64_t countVisibleItems(Connection& connection, const CallerRole& caller)
{
    // Without restrictions all live rows are visible and the database can count them; otherwise
    // each row has to go through visibleTo.
    if (caller.rights != Rights::Restricted) {
        auto row = connection.query("SELECT COUNT(*) FROM items WHERE schedule_id = ? AND deleted = 0");
        row.bind(1, caller.scheduleId);
        row.step();
        return row.getInt(0);
    }
    // visibleTo parses the body only for the two access types, so other rows are spared the text.
    // The numbers in the SQL have to cover both of those types.
    auto row = connection.query("SELECT type, owner_id, CASE WHEN type IN (12, 13) THEN body ELSE '' END "
                                "FROM items WHERE schedule_id = ? AND deleted = 0");
    row.bind(1, caller.scheduleId);
    std::int64_t count = 0;
    while (row.step())
        if (visibleTo(caller, static_cast<DataType>(row.getInt(0)), row.getInt(1), row.getTextView(2)))
            ++count;
    return count;
}

// Removes rows deleted before olderThan for good, after which they can be neither undeleted nor
// listed. The three statements share a transaction because each selects by the deleted rows, which
// go last.
void dropExpiredDeletions(Connection& connection, std::int64_t olderThan)
{
    Transaction transaction(connection, Transaction::Kind::Write);
    // Remembers the highest revision about to be forgotten; a document since an earlier revision
    // could lack deletions. The WHERE matters: SQLite's two-argument MAX gives NULL if one
    // argument is NULL, which would wipe the value of schedules with nothing expired.
    connection
        .query("UPDATE schedules SET kept_deletions_from = MAX(kept_deletions_from, "
               "(SELECT MAX(revision) FROM items i WHERE i.schedule_id = schedules.id AND i.deleted = 1 "
               "AND i.deleted_at < ?1)) WHERE id IN (SELECT schedule_id FROM items WHERE deleted = 1 "
               "AND deleted_at < ?1)")
        .bind(1, olderThan)
        .run();
    connection
        .query("DELETE FROM item_references WHERE (schedule_id, source_type, source_id) IN "
               "(SELECT schedule_id, type, id FROM items WHERE deleted = 1 AND deleted_at < ?)")
        .bind(1, olderThan)
        .run();
    connection.query("DELETE FROM items WHERE deleted = 1 AND deleted_at < ?").bind(1, olderThan).run();
    transaction.commit();
}

DocumentStream::DocumentStream(Database& database, Params params)
    : m_connection(database.acquire()), m_params(std::move(params))
{
    // The transaction is opened before the revision is read and held until the tail is written, so
    // the pages and the revision in the tail describe the same state even if changes are committed
    // between calls of next().
    m_snapshot.emplace(*m_connection, Transaction::Kind::Read);
    auto row = m_connection->query("SELECT data_revision, epoch FROM schedules WHERE id = ?");
    row.bind(1, m_params.caller.scheduleId);
    if (row.step()) {
        m_revision = row.getInt(0);
        m_params.epoch = row.getInt(1);
    }
}

bool DocumentStream::visible(DataType type, std::int64_t ownerId, std::string_view body) const
{
    return visibleTo(m_params.caller, type, ownerId, body);
}

// Appends the next piece and returns false once the document is complete. The position is kept in
// members, so a call resumes where the last one stopped. The caller has to empty out between
// calls: its whole size counts against the threshold, and a full buffer would make no progress.
bool DocumentStream::next(std::string& out)
{
    if (m_done)
        return false;
    if (!m_started) {
        out.push_back('{');
        m_started = true;
    }
    const bool incremental = m_params.sinceRevision.has_value();
    while (out.size() < kPieceSize) {
        if (m_type > kLastDataType) {
            // The tail still queries the connection, so the snapshot is released after it.
            writeTail(out);
            m_done = true;
            m_snapshot.reset();
            return true;
        }
        const auto& info = dataType(m_type);
        int rows = 0;
        {
            // A full document passes -1 as the revision: every stored item is newer.
            // A restricted collaborator gets every visible group each time: a
            // membership may have made an unchanged group visible.
            const bool everyItem = !incremental || (m_type == type::Group && !m_deletedPass &&
                                                    m_params.caller.rights == Rights::Restricted);
            // Changed items are found through the revision index: a refresh
            // after one change reads a few rows, not the whole schedule.
            auto query = m_connection->query(
                everyItem
                    ? "SELECT id, owner_id, body FROM items WHERE schedule_id = ? AND type = ? AND "
                      "deleted = ? AND revision > ? AND id > ? ORDER BY id LIMIT ?"
                    : "SELECT id, owner_id, body FROM items INDEXED BY items_changes WHERE schedule_id = ? "
                      "AND type = ? AND deleted = ? AND revision > ? AND id > ? ORDER BY id LIMIT ?");
            query.bind(1, m_params.caller.scheduleId)
                .bind(2, m_type)
                .bind(3, m_deletedPass ? 1 : 0)
                .bind(4, everyItem ? -1 : *m_params.sinceRevision)
                .bind(5, m_lastId)
                .bind(6, kPageSize);
            while (query.step()) {
                // Hidden rows count as well and move m_lastId on. If only visible rows counted, a
                // full page with a hidden row would look like the last one and the rest of the
                // type would be lost.
                ++rows;
                const auto id = query.getInt(0);
                m_lastId = id;
                const auto body = query.getTextView(2);
                if (!visible(m_type, query.getInt(1), body))
                    continue;
                // The member is opened at its first visible row, and the list likewise, so a type
                // with nothing to show leaves no trace in the document.
                if (!m_memberOpen) {
                    if (m_anyMember)
                        out.push_back(',');
                    out.append("\"").append(info.key).append("\":{");
                    m_memberOpen = true;
                    m_anyMember = true;
                    m_memberHasList = false;
                }
                if (!m_listOpen) {
                    if (m_memberHasList)
                        out.push_back(',');
                    out.append(m_deletedPass ? "\"d\":[" : "\"cu\":[");
                    m_listOpen = true;
                    m_memberHasList = true;
                    m_firstInList = true;
                }
                if (!m_firstInList)
                    out.push_back(',');
                m_firstInList = false;
                const bool marked = m_params.requested.count({m_type, id}) != 0;
                if (m_deletedPass) {
                    out.append("{\"id\":").append(std::to_string(id));
                    out.append(marked ? ",\"user_request\":1}" : "}");
                } else {
                    appendMarkedItem(out, body, marked);
                }
            }
        }
        // A full page may not be the last, so the same type and pass goes on after m_lastId. 2500
        // rows come as 1000, 1000 and 500; 2000 rows need a third, empty query to end the list.
        if (rows == kPageSize)
            continue;
        if (m_listOpen) {
            out.push_back(']');
            m_listOpen = false;
        }
        // Stored ids are positive, so 0 starts the next pass or type from its first row.
        m_lastId = 0;
        // An incremental document reads each type twice, live rows first and then deleted ones,
        // both within one member. A full document skips the second pass, as it lists just what
        // exists.
        if (incremental && !m_deletedPass) {
            m_deletedPass = true;
            continue;
        }
        if (m_memberOpen) {
            out.push_back('}');
            m_memberOpen = false;
        }
        m_deletedPass = false;
        ++m_type;
    }
    return true;
}

// Closes the root object after the items. The user, schedule and notification texts are inserted
// unparsed, so each has to be one complete JSON value; an empty notification leaves its member
// out.
void DocumentStream::writeTail(std::string& out)
{
    if (m_anyMember)
        out.push_back(',');
    // Epoch 3 and revision 42 give "3:42", with the revision read in the same snapshot as the
    // items.
    const std::string sdb = std::to_string(m_params.epoch) + ":" + std::to_string(m_revision);
    out.append("\"timestamps\":")
        .append(nlohmann::json{{"adb", m_params.adbMarker}, {"sdb", sdb}}.dump())
        .append(",\"user\":")
        .append(m_params.userJson)
        .append(",\"schedule\":")
        .append(m_params.scheduleJson);
    if (m_params.caller.rights == Rights::Restricted && m_params.caller.view) {
        nlohmann::json list = nlohmann::json::array();
        // An access may name an employee who is no longer live; such entries are skipped, so the
        // list names only employees that exist.
        for (const auto& [employee, level] : m_params.caller.view->employeeLevels)
            if (isLive(*m_connection, m_params.caller.scheduleId, type::Employee, employee))
                list.push_back(
                    {{"id", employee}, {"permissions", level == 2 ? "read-and-write" : "read-only"}});
        out.append(",\"restricted_access\":").append(list.dump());
    }
    if (!m_params.notificationJson.empty())
        out.append(",\"notification\":").append(m_params.notificationJson);
    out.push_back('}');
}

} // namespace vm::server
