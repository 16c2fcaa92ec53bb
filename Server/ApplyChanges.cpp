// Change documents: checked before their write (checkChanges) and applied in
// one transaction (applyChanges): undeletes, creations and updates in
// processing order, deletions with their cascades. One applier serves both:
// the check runs every check on the store as it is, without the lock, and
// writes nothing; the write runs the checks that read the store again, under
// the lock, and writes.
#include "ApiError.h"
#include "ClientReader.h"
#include "RequestBody.h"
#include "RestoreStaging.h"
#include "StoredItems.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace vm::server {

using namespace items;

namespace {

// Whether items of some type take their owner from an item of `type` (a
// shift-cycle exception from its assignment), so that the check keeps the
// owners of new items of `type` for them.
bool ownsChildren(DataType type)
{
    for (DataType child = kFirstDataType; child <= kLastDataType; ++child) {
        const auto& info = dataType(child);
        if (info.parent == type && type != type::Employee && type != type::Group &&
            (info.scope == Scope::Employee || info.scope == Scope::Group))
            return true;
    }
    return false;
}

class ChangeApplier
{
public:
    enum class Mode
    {
        Check, // before the write, without the lock: writes nothing
        Apply  // inside the write transaction
    };

    ChangeApplier(Mode mode, Connection& c, const CallerRole& caller, const ChangeDocument& document,
                  const ChangeCheck* checked, bool changeLog, std::int64_t dataRevision, std::int64_t now)
        : m_mode(mode), m_c(c), m_caller(caller), m_document(document), m_checked(checked),
          m_schedule(caller.scheduleId), m_now(now), m_revision(dataRevision + 1), m_changeLog(changeLog)
    {
    }

    ChangeCheck check(const std::function<void()>& beforeLastReading)
    {
        findRepeatedUpdates();
        m_beforeLastReading = &beforeLastReading;
        run();
        ChangeCheck result;
        result.read = std::move(m_read);
        std::sort(result.read.begin(), result.read.end());
        return result;
    }

    ChangeOutcome apply()
    {
        run();
        return written();
    }

    // ---- a large change written a slice per transaction (StagedChange):
    // its parts in the order of the write (undeletes, the creations and then
    // the updates of each type, deletions children first), each slice
    // checked again and written with the change's revision, above the data
    // revision; the published version of every row it replaces is kept for
    // the schedule's readers; the transaction that publishes it then moves
    // the id counters and the data revision alone.

    // The ids after the stored counters, which stay where they are until
    // the change is published. `changeLog`: whether its slices write
    // change-log rows (as the schedule kept it when the change was claimed).
    void beginStaged(bool changeLog)
    {
        m_staged = true;
        m_changeLog = changeLog;
        findRepeatedUpdates();
        for (DataType t = kFirstDataType; t <= kLastDataType; ++t)
            if (!lists(t).created.empty())
                m_firstId[t] = storedLastId(t) + 1;
    }

    // Takes the next slice of the document, up to kItemsPerSlice items of
    // one part and one data type, outside a transaction (nothing else
    // writes the schedule while it is claimed): new and updated items are
    // checked and read here, and only written by writeSlice; undeletes and
    // deletions, whose checks follow their own cascades, run in the slice's
    // transaction. False once the document is written.
    bool takeSlice()
    {
        while (m_stage != Stage::Done && m_stageNext >= stageSize())
            nextStage();
        if (m_stage == Stage::Done)
            return false;
        m_sliceEnd = std::min(m_stageNext + kItemsPerSlice, stageSize());
        if (m_stage == Stage::Creations) {
            const auto& created = lists(m_stageType).created;
            for (; m_stageNext < m_sliceEnd; ++m_stageNext) {
                create(m_stageType, m_document.parse(created[m_stageNext]),
                       m_firstId[m_stageType] + m_createdSoFar[m_stageType]);
                ++m_createdSoFar[m_stageType];
            }
        } else if (m_stage == Stage::Updates) {
            takeUpdates(m_stageType, m_stageNext, m_sliceEnd);
            m_stageNext = m_sliceEnd;
        }
        readTaken();
        return true;
    }

    // In the slice's write transaction: the slice takeSlice took.
    void writeSlice()
    {
        switch (m_stage) {
        case Stage::Undeletes:
            for (; m_stageNext < m_sliceEnd; ++m_stageNext)
                undelete(m_stageType, lists(m_stageType).undeleted[m_stageNext]);
            readTaken();
            break;
        case Stage::Creations:
            writeNewRows();
            break;
        case Stage::Updates:
            writeUpdates();
            break;
        case Stage::Deletions:
            m_stageNext = removeRoots(m_stageType, m_stageNext, m_sliceEnd);
            break;
        case Stage::Done:
            break;
        }
    }

    // Once every slice is written, in the transaction that publishes the
    // change: the id counters past its new items and the data revision.
    ChangeOutcome publish()
    {
        for (DataType t = kFirstDataType; t <= kLastDataType; ++t) {
            const auto count = lists(t).created.size();
            if (count != 0 && allocateIds(t, count) != m_firstId[t])
                throw StoreError("the ids of " + std::string(dataType(t).key) +
                                 " were handed out while its new items were written");
        }
        return written();
    }

    std::int64_t revision() const { return m_revision; }

private:
    ChangeOutcome written()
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

    enum class Operation
    {
        Create,
        Update,
        Delete
    };

    bool checking() const { return m_mode == Mode::Check; }
    const ChangeDocument::Lists& lists(DataType type) const
    {
        return m_document.types[static_cast<std::size_t>(type)];
    }

    void run()
    {
        for (DataType t = kFirstDataType; t <= kLastDataType; ++t)
            for (auto id : lists(t).undeleted)
                undelete(t, id);
        for (DataType t = kFirstDataType; t <= kLastDataType; ++t)
            m_firstId[t] = allocateIds(t, lists(t).created.size());
        for (DataType t = kFirstDataType; t <= kLastDataType; ++t) {
            const auto& created = lists(t).created;
            for (std::size_t i = 0; i < created.size(); ++i) {
                create(t, m_document.parse(created[i]), m_firstId[t] + static_cast<std::int64_t>(i));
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
            for (std::size_t first = 0; first < deleted.size(); first += kPageSize) {
                const std::vector<std::int64_t> ids(
                    deleted.begin() + static_cast<std::ptrdiff_t>(first),
                    deleted.begin() + static_cast<std::ptrdiff_t>(std::min(deleted.size(), first + kPageSize)));
                const auto stored = loadItems(m_c, m_schedule, t, ids);
                m_readAhead = &stored;
                m_readAheadType = t;
                for (auto id : ids)
                    remove(t, id);
                m_readAhead = nullptr;
            }
        }
    }

    // Hands an item to the client's reading; a part is read once it is full.
    void read(DataType type, std::int64_t id, const nlohmann::json& item, std::string text,
              ClientReader::Origin origin)
    {
        m_reader.add(type, id, item, std::move(text), origin);
        if (++m_taken >= kItemsPerReading)
            readTaken();
    }
    void readTaken()
    {
        m_reader.check();
        m_taken = 0;
    }

    // The check's stand-in for the updates of one item that come one after
    // the other: the second merges with the first, as in the write.
    void findRepeatedUpdates()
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

    // The first of `count` new ids of `type`, one after the other. The check
    // takes the ones after the stored counter without moving it.
    std::int64_t allocateIds(DataType type, std::size_t count)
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

    std::int64_t storedLastId(DataType type)
    {
        auto row = m_c.query("SELECT last_id FROM id_counters WHERE schedule_id = ? AND type = ?");
        row.bind(1, m_schedule).bind(2, type);
        const auto last = row.step() ? row.getInt(0) : 0;
        row.run();
        return last;
    }

    // Whether the item was created by this document so far (in the write
    // it may not be written yet: new items go a batch of rows at a time).
    bool createdHere(DataType type, std::int64_t id) const
    {
        return m_createdSoFar[type] > 0 && id >= m_firstId[type] &&
               id < m_firstId[type] + m_createdSoFar[type];
    }
    // Whether the item is live as far as this document knows without the
    // store: found live before, created by it, or (in the check) undeleted by it.
    bool knownLive(const ItemKey& key) const
    {
        return m_knownLive.count(key) != 0 || createdHere(key.first, key.second) ||
               (checking() && m_undeleted.count(key) != 0);
    }

    // A -1 in a created item names the one item of that type created by the
    // same document.
    void resolveNewReference(DataType type, nlohmann::json& item, std::string_view member, DataType target)
    {
        auto found = item.find(member);
        if (found == item.end() || !found->is_number() || readInteger(*found) != -1)
            return;
        const auto created = lists(target).created.size();
        if (created == 0 || (target == type && created == 1))
            return;
        if (created > 1)
            throw invalidData("The reference " + std::string(member) + " = -1 of a new " +
                              std::string(dataType(type).key) + " is ambiguous: the document creates " +
                              std::to_string(created) + " items of " + std::string(dataType(target).key) +
                              ".");
        *found = m_firstId[target];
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
        if (!live(info.parent, *parent))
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
            auto target = referencedId(reference, *found);
            if (target && !live(reference.target, *target))
                throw invalidData("Unknown " + std::string(dataType(reference.target).key) + " id " +
                                  std::to_string(*target) + " in " + std::string(reference.member) + " of " +
                                  std::string(dataType(type).key) + ".");
        }
    }

    // Asks in one statement which of the items that `withParent` names as its
    // parent and `withReferences` names in its references are live; the
    // checks that follow take the answers until forgetLive().
    void findLive(DataType type, const nlohmann::json& withParent, const nlohmann::json& withReferences)
    {
        m_live.clear();
        std::vector<ItemKey> keys;
        const auto& info = dataType(type);
        if (info.parent) {
            auto found = withParent.find(info.parentMember);
            if (found != withParent.end())
                if (auto parent = readId(*found); parent && *parent >= 0)
                    keys.emplace_back(info.parent, *parent);
        }
        for (const auto& reference : info.references) {
            auto found = withReferences.find(reference.member);
            if (found == withReferences.end())
                continue;
            if (auto target = referencedId(reference, *found))
                keys.emplace_back(reference.target, *target);
        }
        keys.erase(std::remove_if(keys.begin(), keys.end(), [&](const ItemKey& key) { return knownLive(key); }),
                   keys.end());
        if (keys.size() < 2)
            return; // one check is one statement anyway
        // One key lookup per item, so that both stores read by the key.
        std::string sql;
        for (std::size_t i = 0; i < keys.size(); ++i)
            sql += std::string(i == 0 ? "" : " UNION ALL ") +
                   "SELECT type, id FROM items WHERE schedule_id = ? AND type = ? AND id = ? AND deleted = 0";
        auto row = m_c.query(sql);
        int first = 1;
        for (const auto& [keyType, keyId] : keys) {
            row.bind(first, m_schedule).bind(first + 1, keyType).bind(first + 2, keyId);
            first += 3;
            m_live[{keyType, keyId}] = false;
        }
        while (row.step())
            m_live[{static_cast<DataType>(row.getInt(0)), row.getInt(1)}] = true;
    }
    void forgetLive() { m_live.clear(); }

    // Until the deletions, an item found live stays live: the document only
    // undeletes and creates before them.
    bool live(DataType type, std::int64_t id)
    {
        const ItemKey key{type, id};
        if (knownLive(key))
            return true;
        const auto found = m_live.find(key);
        const bool isLiveNow = found != m_live.end() ? found->second : isLive(m_c, m_schedule, type, id);
        if (isLiveNow)
            m_knownLive.insert(key);
        return isLiveNow;
    }

    // Whom an item belongs to; in the check, an item whose owner is that of
    // its parent may have a new parent, whose owner the check kept.
    std::int64_t ownerOfItem(DataType type, std::int64_t id, const nlohmann::json& item)
    {
        if (checking()) {
            const auto owner = ownerByMembers(type, id, item);
            if (owner.ownerOfParent)
                if (auto created = m_createdOwners.find({*owner.ownerOfParent, owner.id});
                    created != m_createdOwners.end())
                    return created->second;
        }
        return ownerOf(m_c, m_schedule, type, id, item);
    }

    void checkRights(Operation operation, DataType type, std::int64_t owner)
    {
        const auto refuse = [&]() {
            throw missingRights("The collaborator may not change " + std::string(dataType(type).key) +
                                " items.");
        };
        if (type == type::UserPermit || type == type::EmployeeAccess || type == type::GroupAccess) {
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
        if (m_caller.rights != Rights::Restricted || !m_caller.view ||
            dataType(type).scope != Scope::Employee)
            refuse();
        const auto& view = *m_caller.view;
        const auto level = view.employeeLevels.find(owner);
        const bool writable = (level != view.employeeLevels.end() && level->second == 2) ||
                              m_createdEmployees.count(owner) != 0;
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

    // What a restricted collaborator's item may name: a shift type or a
    // leave type only when its category is 0 or one of the collaborator's
    // categories; a shift cycle only when that holds for the shift type of
    // every element; the group of a membership only when the collaborator may
    // write that group.
    void checkNamedItems(DataType type, const nlohmann::json& item)
    {
        if (m_caller.rights != Rights::Restricted || !m_caller.view)
            return;
        const auto& view = *m_caller.view;
        for (const auto& reference : dataType(type).references) {
            auto found = item.find(reference.member);
            if (found == item.end())
                continue;
            const auto target = referencedId(reference, *found);
            if (!target)
                continue;
            if (reference.target == type::ShiftType || reference.target == type::LeaveType) {
                const auto category = categoryOf(reference.target, *target);
                if (category != 0 && view.categories.count(category) == 0)
                    throw missingRights(
                        "The collaborator may not use the " + std::string(dataType(reference.target).key) +
                        " " + std::to_string(*target) + " of category " + std::to_string(category) + ".");
            } else if (reference.target == type::ShiftCycle) {
                for (const auto shiftType : shiftTypesOfCycle(*target)) {
                    const auto category = categoryOf(type::ShiftType, shiftType);
                    if (category != 0 && view.categories.count(category) == 0)
                        throw missingRights("The collaborator may not use the shift_cycle " +
                                            std::to_string(*target) + ": its shift_type " +
                                            std::to_string(shiftType) + " is of category " +
                                            std::to_string(category) + ".");
                }
            } else if (type == type::Membership && reference.target == type::Group) {
                const auto level = view.groupLevels.find(*target);
                if (level == view.groupLevels.end() || level->second != 2)
                    throw missingRights("The collaborator may not change memberships in group " +
                                        std::to_string(*target) + ".");
            }
        }
    }

    std::int64_t categoryOf(DataType type, std::int64_t id)
    {
        const ItemKey key{type, id};
        if (auto known = m_categories.find(key); known != m_categories.end())
            return known->second;
        auto stored = loadItem(m_c, m_schedule, type, id);
        const auto category = stored ? memberInteger(stored->body, "category", 0) : 0;
        m_categories.emplace(key, category);
        return category;
    }

    // The shift types that the live elements of a shift cycle name.
    const std::vector<std::int64_t>& shiftTypesOfCycle(std::int64_t cycle)
    {
        if (auto known = m_cycleShiftTypes.find(cycle); known != m_cycleShiftTypes.end())
            return known->second;
        std::vector<std::int64_t> shiftTypes;
        auto row =
            m_c.query("SELECT i.body FROM item_references r JOIN items i ON i.schedule_id = "
                      "r.schedule_id AND i.type = r.source_type AND i.id = r.source_id WHERE "
                      "r.schedule_id = ? AND r.source_type = ? AND r.target_type = ? AND r.target_id = ? "
                      "AND i.deleted = 0");
        row.bind(1, m_schedule).bind(2, type::ShiftCycleElement).bind(3, type::ShiftCycle).bind(4, cycle);
        while (row.step()) {
            const auto shiftType =
                memberInteger(nlohmann::json::parse(row.getTextView(0)), "shift_type_id", 0);
            if (shiftType > 0)
                shiftTypes.push_back(shiftType);
        }
        return m_cycleShiftTypes.emplace(cycle, std::move(shiftTypes)).first->second;
    }

    void create(DataType type, nlohmann::json item, std::int64_t id)
    {
        const auto& info = dataType(type);
        item.erase("id");
        item.erase("user_request");
        ClientReader::checkMembers(type, id, item, ClientReader::Origin::Created);
        if (info.parent)
            resolveNewReference(type, item, info.parentMember, info.parent);
        for (const auto& reference : info.references)
            resolveNewReference(type, item, reference.member, reference.target);
        findLive(type, item, item);
        checkParent(type, item);
        checkReferences(type, item);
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
        auto text = item.dump();
        // A change written a slice at a time logs its new items with their
        // slice (writeNewRows).
        if (!m_staged)
            logChange(type, id, "create", text);
        m_newRows.push_back({type, id, owner, std::move(text), cascadingTargets(type, item)});
        if (!m_staged && m_newRows.size() >= kNewRowsPerWrite)
            writeNewRows();
        m_requested.emplace(type, id);
        m_changed = true;
    }

public:
    // The new items taken so far and their references, in statements of
    // many rows.
    void writeNewRows()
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
        if (m_staged && m_changeLog) {
            std::vector<LogRow> log;
            for (const auto& row : m_newRows)
                log.push_back({row.type, row.id, "create", row.body});
            insertLogRows(log);
        }
        m_newRows.clear();
    }

private:
    void update(DataType type, const nlohmann::json& incoming)
    {
        const auto id = incoming.contains("id") ? readId(incoming["id"]) : std::nullopt;
        if (!id || *id <= 0)
            throw invalidData("Item id missing or invalid in an update of " +
                              std::string(dataType(type).key) + ".");
        const ItemKey key{type, *id};
        // The check sees its own earlier update of the item, as the write
        // does (and a slice its own, which it has not written yet).
        std::optional<StoredItem> stored;
        const auto earlier = m_updatedHere.find(key);
        if (earlier != m_updatedHere.end())
            stored = earlier->second;
        else
            stored = storedItem(type, *id);
        if (!stored || (stored->deleted && !(checking() && m_undeleted.count(key))))
            throw invalidData("Unknown " + describe(type, *id) + " in an update.");
        const auto storedRevision = stored->revision;
        const auto storedOwner = stored->ownerId;
        checkRights(Operation::Update, type, storedOwner);
        checkNamedItems(type, stored->body);
        // The members it sends; the others were checked when they were stored.
        ClientReader::checkMembers(type, *id, incoming, ClientReader::Origin::Updated);
        nlohmann::json merged = std::move(stored->body);
        for (const auto& [member, value] : incoming.items())
            if (member != "id" && member != "user_request")
                merged[member] = value;
        findLive(type, merged, incoming);
        checkParent(type, merged);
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
            if (earlier == m_updatedHere.end())
                m_read.emplace_back(type, *id, storedRevision);
            if (m_repeated.count(key))
                m_updatedHere[key] = StoredItem{owner, false, 0, false, 0, merged};
            read(type, *id, merged, std::move(text), ClientReader::Origin::Updated);
            return;
        }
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
        storeItem(m_c, m_schedule, type, *id, merged, m_revision);
        logChange(type, *id, "update");
    }

    // The stored item, from the items read ahead for the ids at hand when
    // they were.
    std::optional<StoredItem> storedItem(DataType type, std::int64_t id)
    {
        if (m_readAhead && m_readAheadType == type) {
            const auto found = m_readAhead->find(id);
            if (found == m_readAhead->end())
                return std::nullopt;
            return found->second;
        }
        return loadItem(m_c, m_schedule, type, id);
    }

    // Updates [first, end) of `type` in the document's order, their stored
    // items read a list at a time: checked, read as clients read them when
    // need be, and kept for writeUpdates.
    void takeUpdates(DataType type, std::size_t first, std::size_t end)
    {
        const auto& updated = lists(type).updated;
        std::vector<std::int64_t> ids;
        for (auto i = first; i < end; ++i)
            if (updated[i].id > 0)
                ids.push_back(updated[i].id);
        const auto stored = loadItems(m_c, m_schedule, type, ids);
        m_readAhead = &stored;
        m_readAheadType = type;
        struct Forget
        {
            const std::map<std::int64_t, StoredItem>*& readAhead;
            ~Forget() { readAhead = nullptr; }
        } forget{m_readAhead};
        for (auto i = first; i < end; ++i)
            update(type, m_document.parse(updated[i]));
    }

    // The updates of a slice, in statements of many rows: the published
    // version of each item kept, then the item, its references (those of its
    // last update in the slice) and its change-log rows.
    void writeUpdates()
    {
        if (m_updates.empty())
            return;
        const auto type = m_updates.front().type; // a slice holds one type
        std::vector<std::int64_t> ids;
        for (const auto& update : m_updates)
            ids.push_back(update.id);
        keepPublished(type, ids);
        staging::inRuns(m_updates.size(), [&](std::size_t first, std::size_t count) {
            auto upsert = m_c.query(staging::rowsSql(
                "INSERT INTO items (schedule_id, type, id, owner_id, revision, body)", 6, count,
                " ON CONFLICT (schedule_id, type, id) DO UPDATE SET owner_id = excluded.owner_id, "
                "revision = excluded.revision, deleted = 0, deleted_at = 0, deletion_batch = 0, "
                "deletion_root = 0, body = excluded.body"));
            int at = 1;
            for (auto i = first; i < first + count; ++i, at += 6) {
                const auto& update = m_updates[i];
                upsert.bind(at, m_schedule)
                    .bind(at + 1, type)
                    .bind(at + 2, update.id)
                    .bind(at + 3, update.owner)
                    .bind(at + 4, m_revision)
                    .bind(at + 5, update.body);
            }
            upsert.run();
        });
        deleteReferences(type, ids);
        std::map<std::int64_t, const PendingRow*> last;
        for (const auto& update : m_updates)
            last[update.id] = &update;
        std::vector<staging::ReferenceRow> references;
        for (const auto& [id, update] : last)
            for (const auto& target : update->references)
                references.push_back({type, id, target});
        staging::insertItems(m_c, m_schedule, m_revision, {}, references);
        if (m_changeLog) {
            std::vector<LogRow> log;
            for (const auto& update : m_updates)
                log.push_back({type, update.id, "update", update.body});
            insertLogRows(log);
        }
        m_updates.clear();
    }

    void deleteReferences(DataType type, const std::vector<std::int64_t>& ids)
    {
        inIdLists(ids, [&](const std::int64_t* list, std::size_t count) {
            const auto size = idListSize(count);
            auto statement = m_c.query("DELETE FROM item_references WHERE schedule_id = ? AND source_type = ? "
                                       "AND source_id IN (" +
                                       idList(size) + ")");
            statement.bind(1, m_schedule).bind(2, type);
            bindIds(statement, 3, list, count, size);
            statement.run();
        });
    }

    // Before a large change writes over stored items: their published
    // versions, for the schedule's readers until the change is published
    // (once per item, and none for an item the change made itself). The
    // items are found by their keys ("+revision" keeps the store from the
    // revision index, which would read every item of the type).
    void keepPublished(DataType type, const std::vector<std::int64_t>& ids)
    {
        inIdLists(ids, [&](const std::int64_t* list, std::size_t count) {
            const auto size = idListSize(count);
            auto keep = m_c.query("INSERT OR IGNORE INTO replaced_items (schedule_id, type, id, replaced_at, "
                                  "owner_id, revision, deleted, deleted_at, deletion_batch, deletion_root, body) "
                                  "SELECT schedule_id, type, id, ?, owner_id, revision, deleted, deleted_at, "
                                  "deletion_batch, deletion_root, body FROM items WHERE schedule_id = ? AND "
                                  "type = ? AND +revision < ? AND id IN (" +
                                  idList(size) + ")");
            keep.bind(1, m_revision).bind(2, m_schedule).bind(3, type).bind(4, m_revision);
            bindIds(keep, 5, list, count, size);
            keep.run();
        });
    }

    void remove(DataType type, std::int64_t id)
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
        while (!pending.empty()) {
            const auto [targetType, targetId] = pending.front();
            pending.pop_front();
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

    // A large change's deletions [first, end) of `type`, in the slice's
    // transaction: as remove() deletes them one after the other (each root
    // with its cascade, an item deleted already left alone), their rows
    // written in statements of many rows; the cascade of a root reads the
    // store as those before it left it. The slice ends after the root with
    // which its marks reach kItemsPerSlice. Returns the index after the last
    // root taken.
    std::size_t removeRoots(DataType type, std::size_t first, std::size_t end)
    {
        const auto& deleted = lists(type).deleted;
        const std::vector<std::int64_t> ids(deleted.begin() + static_cast<std::ptrdiff_t>(first),
                                            deleted.begin() + static_cast<std::ptrdiff_t>(end));
        const auto stored = loadItems(m_c, m_schedule, type, ids);
        // The roots with live items that cascade from them.
        std::set<std::int64_t> cascading;
        inIdLists(ids, [&](const std::int64_t* list, std::size_t count) {
            const auto size = idListSize(count);
            auto row = m_c.query(
                "SELECT DISTINCT r.target_id FROM item_references r JOIN items i ON i.schedule_id = r.schedule_id "
                "AND i.type = r.source_type AND i.id = r.source_id WHERE r.schedule_id = ? AND r.target_type = ? "
                "AND i.deleted = 0 AND r.target_id IN (" +
                idList(size) + ")");
            row.bind(1, m_schedule).bind(2, type);
            bindIds(row, 3, list, count, size);
            while (row.step())
                cascading.insert(row.getInt(0));
        });
        std::int64_t nextBatch = 0;
        {
            auto row = m_c.query("SELECT next_deletion_batch FROM schedule_data WHERE schedule_id = ?");
            row.bind(1, m_schedule);
            row.step();
            nextBatch = row.getInt(0);
            row.run();
        }
        Marks marks(*this);
        auto at = first;
        for (; at < end && marks.count() < kItemsPerSlice; ++at) {
            const auto id = deleted[at];
            const auto found = stored.find(id);
            if (found == stored.end() || found->second.deleted || marks.marked({type, id}))
                continue; // the client ignores deletions of unknown items too
            checkRights(Operation::Delete, type, found->second.ownerId);
            checkNamedItems(type, found->second.body);
            const auto batch = nextBatch++;
            marks.add({type, id}, batch, true, found->second.ownerId, found->second.body.dump());
            m_requested.emplace(type, id);
            m_changed = true;
            if (cascading.count(id) == 0)
                continue;
            std::deque<ItemKey> pending{{type, id}};
            while (!pending.empty()) {
                const auto [targetType, targetId] = pending.front();
                pending.pop_front();
                marks.write(); // the cascade reads what is marked before it
                auto row = m_c.query(
                    "SELECT r.source_type, r.source_id, i.owner_id, i.body FROM item_references r JOIN items i "
                    "ON i.schedule_id = r.schedule_id AND i.type = r.source_type AND i.id = r.source_id "
                    "WHERE r.schedule_id = ? AND r.target_type = ? AND r.target_id = ? AND i.deleted = 0");
                row.bind(1, m_schedule).bind(2, targetType).bind(3, targetId);
                while (row.step()) {
                    const ItemKey dependant{static_cast<DataType>(row.getInt(0)), row.getInt(1)};
                    if (marks.marked(dependant))
                        continue;
                    marks.add(dependant, batch, false, row.getInt(2), row.getText(3));
                    pending.push_back(dependant);
                }
            }
        }
        marks.write();
        m_c.query("UPDATE schedule_data SET next_deletion_batch = ? WHERE schedule_id = ?")
            .bind(1, nextBatch)
            .bind(2, m_schedule)
            .run();
        return at;
    }

    // The deletion marks of a slice, written in statements of many rows: the
    // published version of each item kept, its change-log row, its mark.
    class Marks
    {
    public:
        explicit Marks(ChangeApplier& applier) : m_applier(applier) {}
        std::size_t count() const { return m_marked.size(); }
        bool marked(const ItemKey& key) const { return m_marked.count(key) != 0; }
        void add(const ItemKey& key, std::int64_t batch, bool root, std::int64_t owner, std::string body)
        {
            m_marked.insert(key);
            m_rows.push_back({key, batch, root, owner, std::move(body)});
        }
        void write()
        {
            if (m_rows.empty())
                return;
            auto& a = m_applier;
            std::map<DataType, std::vector<std::int64_t>> byType;
            for (const auto& row : m_rows)
                byType[row.key.first].push_back(row.key.second);
            for (const auto& [type, ids] : byType)
                a.keepPublished(type, ids);
            if (a.m_changeLog) {
                std::vector<LogRow> log;
                for (const auto& row : m_rows)
                    log.push_back({row.key.first, row.key.second, "delete", row.body});
                a.insertLogRows(log);
            }
            staging::inRuns(m_rows.size(), [&](std::size_t first, std::size_t count) {
                auto mark = a.m_c.query(staging::rowsSql(
                    "INSERT INTO items (schedule_id, type, id, owner_id, revision, body, deleted, deleted_at, "
                    "deletion_batch, deletion_root)",
                    10, count,
                    " ON CONFLICT (schedule_id, type, id) DO UPDATE SET deleted = 1, deleted_at = "
                    "excluded.deleted_at, deletion_batch = excluded.deletion_batch, deletion_root = "
                    "excluded.deletion_root, revision = excluded.revision"));
                int at = 1;
                for (auto i = first; i < first + count; ++i, at += 10) {
                    const auto& row = m_rows[i];
                    mark.bind(at, a.m_schedule)
                        .bind(at + 1, row.key.first)
                        .bind(at + 2, row.key.second)
                        .bind(at + 3, row.owner)
                        .bind(at + 4, a.m_revision)
                        .bind(at + 5, row.body)
                        .bind(at + 6, 1)
                        .bind(at + 7, a.m_now)
                        .bind(at + 8, row.batch)
                        .bind(at + 9, row.root ? 1 : 0);
                }
                mark.run();
            });
            m_rows.clear();
        }

    private:
        struct Row
        {
            ItemKey key;
            std::int64_t batch;
            bool root;
            std::int64_t owner;
            std::string body;
        };
        ChangeApplier& m_applier;
        std::set<ItemKey> m_marked;
        std::vector<Row> m_rows;
    };

    // Change-log rows of a large change, in statements of many rows.
    struct LogRow
    {
        DataType type;
        std::int64_t id;
        const char* operation;
        std::string_view details;
    };
    void insertLogRows(const std::vector<LogRow>& rows)
    {
        const auto stamp = logStamp();
        staging::insertRows(m_c,
                            "INSERT INTO change_log (schedule_id, table_name, record_id, collaborator_id, "
                            "operation, details, created_at, revision)",
                            8, rows, [&](Statement& insert, int at, const LogRow& row) {
                                insert.bind(at, m_schedule)
                                    .bind(at + 1, "data_" + std::string(dataType(row.type).key))
                                    .bind(at + 2, row.id)
                                    .bind(at + 3, m_caller.collaboratorId)
                                    .bind(at + 4, row.operation)
                                    .bind(at + 5, row.details)
                                    .bind(at + 6, stamp)
                                    .bind(at + 7, m_revision);
                            });
    }

    // When the change happened, as its change-log rows name it.
    std::string logStamp() const
    {
        char stamp[32];
        const std::time_t when = static_cast<std::time_t>(m_now);
        std::tm parts{};
        gmtime_r(&when, &parts);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &parts);
        return stamp;
    }

    // One record per changed item while the schedule keeps a change log; the
    // details are the item's JSON text as stored (for a deletion, as it was),
    // read from the store unless given.
    void logChange(DataType type, std::int64_t id, const char* operation,
                   std::optional<std::string_view> stored = std::nullopt)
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
        m_requested.emplace(type, id);
        m_changed = true;
    }

    const Mode m_mode;
    Connection& m_c;
    const CallerRole& m_caller;
    const ChangeDocument& m_document;
    const ChangeCheck* m_checked; // what the check read (the write only)
    const std::function<void()>* m_beforeLastReading = nullptr; // (the check only)
    std::int64_t m_schedule;
    std::int64_t m_now;
    std::int64_t m_revision = 0;
    bool m_changed = false;
    bool m_changeLog = false;
    // New items waiting to be written, a batch of rows at a time, and the
    // updates of a large change's slice.
    struct PendingRow
    {
        DataType type;
        std::int64_t id;
        std::int64_t owner;
        std::string body;
        std::vector<ItemKey> references;
    };
    static constexpr std::size_t kNewRowsPerWrite = 1024;
    std::vector<PendingRow> m_newRows;
    std::vector<PendingRow> m_updates;
    // The stored items of the ids at hand, read ahead a list at a time.
    const std::map<std::int64_t, StoredItem>* m_readAhead = nullptr;
    DataType m_readAheadType = 0;
    // Written a slice at a time: the part and type written next, the next
    // item of its list, and the end of the slice taken.
    enum class Stage
    {
        Undeletes,
        Creations,
        Updates,
        Deletions,
        Done
    };
    bool m_staged = false;
    Stage m_stage = Stage::Undeletes;
    DataType m_stageType = kFirstDataType;
    std::size_t m_stageNext = 0;
    std::size_t m_sliceEnd = 0;
    std::size_t stageSize() const
    {
        const auto& l = lists(m_stageType);
        switch (m_stage) {
        case Stage::Undeletes:
            return l.undeleted.size();
        case Stage::Creations:
            return l.created.size();
        case Stage::Updates:
            return l.updated.size();
        case Stage::Deletions:
            return l.deleted.size();
        case Stage::Done:
            break;
        }
        return 0;
    }
    // The parts in the order of run(): undeletes of every type, the
    // creations and updates of each type, deletions children first.
    void nextStage()
    {
        m_stageNext = 0;
        switch (m_stage) {
        case Stage::Undeletes:
            if (m_stageType < kLastDataType) {
                ++m_stageType;
            } else {
                m_stage = Stage::Creations;
                m_stageType = kFirstDataType;
            }
            return;
        case Stage::Creations:
            m_stage = Stage::Updates;
            return;
        case Stage::Updates:
            if (m_stageType < kLastDataType) {
                ++m_stageType;
                m_stage = Stage::Creations;
            } else {
                m_stage = Stage::Deletions;
                m_stageType = kLastDataType;
            }
            return;
        case Stage::Deletions:
            if (m_stageType > kFirstDataType)
                --m_stageType;
            else
                m_stage = Stage::Done;
            return;
        case Stage::Done:
            return;
        }
    }
    // The first new id of each type, and how many of its new items were
    // created so far.
    std::array<std::int64_t, kLastDataType + 1> m_firstId{};
    std::array<std::int64_t, kLastDataType + 1> m_createdSoFar{};
    std::unordered_set<std::int64_t> m_createdEmployees;
    std::set<ItemKey> m_requested;
    std::map<ItemKey, bool> m_live;               // whether items are live, found for one item's checks
    std::set<ItemKey> m_knownLive;                // found live by this document, before its deletions
    std::map<ItemKey, std::int64_t> m_categories; // of shift and leave types, as loaded
    std::map<std::int64_t, std::vector<std::int64_t>>
        m_cycleShiftTypes; // shift cycle -> its elements' shift types
    ClientReader m_reader; // the undeleted, created and updated items, as clients read them
    std::size_t m_taken = 0; // items the reader holds, not read yet
    // The check's own: the stored items it read with their revisions, the
    // items it undeleted, the owners of its new items that others take
    // theirs from, and the items updated more than once with their last merge.
    std::vector<std::tuple<DataType, std::int64_t, std::int64_t>> m_read;
    std::set<ItemKey> m_undeleted;
    std::map<ItemKey, std::int64_t> m_createdOwners;
    std::set<ItemKey> m_repeated;
    std::map<ItemKey, StoredItem> m_updatedHere;
};

} // namespace

bool ChangeCheck::readAlready(DataType type, std::int64_t id, std::int64_t revision) const
{
    return std::binary_search(read.begin(), read.end(), std::make_tuple(type, id, revision));
}

ChangeCheck checkChanges(Connection& connection, const CallerRole& caller, const ChangeDocument& document,
                         const std::function<void()>& beforeLastReading)
{
    return ChangeApplier(ChangeApplier::Mode::Check, connection, caller, document, nullptr, false, 0, 0)
        .check(beforeLastReading);
}

ChangeOutcome applyChanges(Connection& connection, const CallerRole& caller, bool changeLog,
                           std::int64_t dataRevision, const ChangeDocument& document, std::int64_t now,
                           const ChangeCheck& checked)
{
    return ChangeApplier(ChangeApplier::Mode::Apply, connection, caller, document, &checked, changeLog,
                         dataRevision, now)
        .apply();
}

bool writtenInSlices(const ChangeDocument& document)
{
    std::size_t items = 0;
    for (const auto& lists : document.types)
        items += lists.created.size() + lists.updated.size() + lists.deleted.size() + lists.undeleted.size();
    return items > kItemsPerSlice;
}

struct StagedChange::Writer
{
    Writer(Connection& data, CallerRole role, const ChangeDocument& document, const ChangeCheck& checked,
           std::int64_t dataRevision, std::int64_t now)
        : caller(std::move(role)),
          applier(ChangeApplier::Mode::Apply, data, caller, document, &checked, false, dataRevision, now)
    {
    }
    CallerRole caller;
    ChangeApplier applier;
};

StagedChange::StagedChange(Connection& data, CallerRole caller, const ChangeDocument& document,
                           const ChangeCheck& checked, std::int64_t dataRevision, std::int64_t now, bool changeLog)
    : m_writer(std::make_unique<Writer>(data, std::move(caller), document, checked, dataRevision, now))
{
    m_writer->applier.beginStaged(changeLog);
}

StagedChange::~StagedChange() = default;

std::int64_t StagedChange::revision() const
{
    return m_writer->applier.revision();
}

bool StagedChange::takeSlice()
{
    return m_writer->applier.takeSlice();
}

void StagedChange::writeSlice()
{
    m_writer->applier.writeSlice();
}

ChangeOutcome StagedChange::publish()
{
    return m_writer->applier.publish();
}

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

void dropExpiredDeletions(Connection& connection, std::int64_t olderThan)
{
    Transaction transaction(connection, Transaction::Kind::Write);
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
