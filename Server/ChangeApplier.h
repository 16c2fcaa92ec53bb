#pragma once
// The applier of change documents that the check before a write, the write
// in one transaction and a large change written a slice per transaction
// share (see checkChanges, applyChanges and StagedChange in ScheduleData.h):
// the document's parts in their order and the store's rows they write
// (ApplyChanges.cpp), the checks of each item against the store, its
// references, owners and the caller's rights (ChangeChecks.cpp), and the
// slices of a large change (StagedChanges.cpp). Internal to the service.

#include "ClientReader.h"
#include "RequestBody.h"
#include "ScheduleData.h"
#include "StoredItems.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_set>
#include <vector>

namespace vm::server {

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

    ChangeCheck check(const std::function<void()>& beforeLastReading);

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
    void beginStaged(bool changeLog);

    // Takes the next slice of the document, up to kItemsPerSlice items of
    // one part and one data type, outside a transaction (nothing else
    // writes the schedule while it is claimed): new and updated items are
    // checked and read here, and only written by writeSlice; undeletes and
    // deletions, whose checks follow their own cascades, run in the slice's
    // transaction. False once the document is written.
    bool takeSlice();
    // The items the slices after the one taken last hold (see
    // StagedChange::fitSlices).
    void fitSlices(std::chrono::nanoseconds held, std::chrono::nanoseconds target);

    // In the slice's write transaction: the slice takeSlice took.
    void writeSlice();

    // Once every slice is written, in the transaction that publishes the
    // change: the id counters past its new items and the data revision.
    ChangeOutcome publish();

    std::int64_t revision() const { return m_revision; }

private:
    ChangeOutcome written();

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

    void run();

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
    void findRepeatedUpdates();

    // The first of `count` new ids of `type`, one after the other. The check
    // takes the ones after the stored counter without moving it.
    std::int64_t allocateIds(DataType type, std::size_t count);

    std::int64_t storedLastId(DataType type);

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
    void resolveNewReference(DataType type, nlohmann::json& item, std::string_view member, DataType target);

    void checkParent(DataType type, nlohmann::json& item);

    // Checks the references that `item` carries (an update checks only the
    // members it sends: the others were checked when they were stored).
    void checkReferences(DataType type, const nlohmann::json& item);

    // Asks in one statement which of the items that `withParent` names as its
    // parent and `withReferences` names in its references are live; the
    // checks that follow take the answers until forgetLive().
    void findLive(DataType type, const nlohmann::json& withParent, const nlohmann::json& withReferences);
    void forgetLive() { m_live.clear(); }

    // Until the deletions, an item found live stays live: the document only
    // undeletes and creates before them.
    bool live(DataType type, std::int64_t id);

    // Whom an item belongs to; in the check, an item whose owner is that of
    // its parent may have a new parent, whose owner the check kept.
    std::int64_t ownerOfItem(DataType type, std::int64_t id, const nlohmann::json& item);

    void checkRights(Operation operation, DataType type, std::int64_t owner);

    // What a restricted collaborator's item may name: a shift type or a
    // leave type only when its category is 0 or one of the collaborator's
    // categories; a shift cycle only when that holds for the shift type of
    // every element; the group of a membership only when the collaborator may
    // write that group.
    void checkNamedItems(DataType type, const nlohmann::json& item);

    std::int64_t categoryOf(DataType type, std::int64_t id);

    // The shift types that the live elements of a shift cycle name.
    const std::vector<std::int64_t>& shiftTypesOfCycle(std::int64_t cycle);

    void create(DataType type, nlohmann::json item, std::int64_t id);

public:
    // The new items taken so far and their references, in statements of
    // many rows.
    void writeNewRows();

private:
    void update(DataType type, const nlohmann::json& incoming);

    // The stored item, from the items read ahead for the ids at hand when
    // they were.
    std::optional<items::StoredItem> storedItem(DataType type, std::int64_t id);

    // Updates [first, end) of `type` in the document's order, their stored
    // items read a list at a time: checked, read as clients read them when
    // need be, and kept for writeUpdates.
    void takeUpdates(DataType type, std::size_t first, std::size_t end);

    // The updates of a slice, in statements of many rows: the published
    // version of each item kept, then the item, its references (those of its
    // last update in the slice) and its change-log rows.
    void writeUpdates();

    void deleteReferences(DataType type, const std::vector<std::int64_t>& ids);

    // Before a large change writes over stored items: their published
    // versions, for the schedule's readers until the change is published
    // (once per item, and none for an item the change made itself). The
    // items are found by their keys ("+revision" keeps the store from the
    // revision index, which would read every item of the type).
    void keepPublished(DataType type, const std::vector<std::int64_t>& ids);

    void remove(DataType type, std::int64_t id);

    // A large change's deletions [first, end) of `type`, read and checked
    // before the slice's transaction (nothing else writes the schedule while
    // it is claimed): as remove() deletes them one after the other (each root
    // with its cascade, an item deleted already left alone), the cascade of a
    // root leaving out what those before it marked. The slice ends after the
    // root with which its marks reach the slice's items (m_sliceItems). Returns the index after
    // the last root taken; writeDeletions writes the marks in the slice's
    // transaction, in statements of many rows.
    std::size_t takeDeletions(DataType type, std::size_t first, std::size_t end);
    void writeDeletions();

    // The deletion marks of a slice: the published version of each item
    // kept, its change-log row, its mark.
    class Marks;
    std::shared_ptr<Marks> m_marks;
    std::int64_t m_nextBatch = 0;

    // Change-log rows of a large change, in statements of many rows.
    struct LogRow
    {
        DataType type;
        std::int64_t id;
        const char* operation;
        std::string_view details;
    };
    void insertLogRows(const std::vector<LogRow>& rows);

    // When the change happened, as its change-log rows name it.
    std::string logStamp() const;

    // One record per changed item while the schedule keeps a change log; the
    // details are the item's JSON text as stored (for a deletion, as it was),
    // read from the store unless given.
    void logChange(DataType type, std::int64_t id, const char* operation,
                   std::optional<std::string_view> stored = std::nullopt);

    void markDeleted(DataType type, std::int64_t id, std::int64_t batch, bool root);

    void undelete(DataType type, std::int64_t id);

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
    const std::map<std::int64_t, items::StoredItem>* m_readAhead = nullptr;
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
    std::size_t m_sliceItems = kItemsPerSlice; // the items a slice takes at most
    std::size_t m_sliceTaken = 0;              // the items of the slice taken last
    std::size_t stageSize() const;
    // The parts in the order of run(): undeletes of every type, the
    // creations and updates of each type, deletions children first.
    void nextStage();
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
    std::map<ItemKey, items::StoredItem> m_updatedHere;
};

} // namespace vm::server
