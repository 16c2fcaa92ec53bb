#pragma once
// Schedule data: change documents applied in one transaction
// (ApplyChanges.cpp), visibility of restricted collaborators (Visibility.cpp),
// and the data documents streamed to the client (DocumentStream.cpp).
//
// Storage: every item of every schedule is one row of `items` keyed by
// (schedule, data type, id) holding the item's JSON text; `owner_id` is the
// employee, group or collaborator the item belongs to (for rights filtering);
// `item_references` holds one row per cascading reference (parent keys
// included), so that deletions cascade and undeletions are checked by a join
// instead of per-type code. Everything is driven by the table of DataTypes.h.

#include "DataTypes.h"
#include "Store.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_set>
#include <utility>
#include <vector>

namespace vm::server {

enum class Rights
{
    Full,
    ReadOnly,
    Restricted
};
std::string_view rightsText(Rights rights);
std::optional<Rights> rightsFromText(std::string_view text);

// What a restricted collaborator may see and change.
struct RestrictedView
{
    std::map<std::int64_t, int> employeeLevels; // employee id -> 1 read-only, 2 read-and-write
    std::unordered_set<std::int64_t> groups;    // visible groups
    std::map<std::int64_t, int> groupLevels;    // group id -> 1 or 2, from the group accesses
    bool createEmployees = false;
    bool updateEmployeeMasterData = false;
    bool deleteEmployees = false;
    bool scheduleCustomShifts = false;
    bool scheduleOvertimes = false;
    std::set<std::int64_t> categories; // the categories the collaborator holds
};

struct CallerRole
{
    std::int64_t scheduleId = 0;
    std::int64_t collaboratorId = 0;
    bool ownerOrAdmin = false;
    Rights rights = Rights::Full;
    std::optional<RestrictedView> view; // set for restricted callers only
};

// Effective rights: full for the owner and admins; otherwise the rights of the
// collaborator's user permit; otherwise the rights of the invitation.
Rights effectiveRights(Connection& connection, std::int64_t scheduleId, std::int64_t collaboratorId,
                       bool ownerOrAdmin, std::string_view invitationRights);
RestrictedView loadRestrictedView(Connection& connection, std::int64_t scheduleId,
                                  std::int64_t collaboratorId);

using ItemKey = std::pair<DataType, std::int64_t>;

struct ChangeOutcome
{
    std::set<ItemKey> requested; // items this request created, updated, deleted or undeleted
    std::int64_t revision = 0;   // data revision after the change
};

// A change document is checked before its write takes the store's lock, and
// written under the lock with the checks that depend on the stored state
// run again:
//
// checkChanges runs every check of applyChanges on the schedule's data as
// they are (no transaction, no lock) and writes nothing. New items get
// provisional ids after the stored counters; what the document creates,
// undeletes or updates before counts as there. The items as the document
// would store them (new, updated as merged with the stored item, undeleted)
// are read as clients read them (ClientReader), kItemsPerReading at a time.
// It throws the refusal applyChanges would throw on that state, or returns
// what it read from the store for the write to compare.
//
// applyChanges then writes the document inside the caller's write
// transaction: undeletes, creations and updates in processing order, then
// deletions with their cascades; with `changeLog` every changed item is
// logged. `dataRevision` is the schedule's data revision as this transaction
// read it. Every check that reads the store (items that must exist, rights,
// owners, categories) runs again on the state it writes to, an update merges
// with the item as stored then, and the client's reading runs again for the
// items whose stored version the check did not read (updated or undeleted
// meanwhile); a new item is read once, in the check (its reading depends on
// its members and on the items it names, not on its id). Throws ApiError
// (invalid_data, missing_user_rights); the caller rolls back.
//
// How many items the client's reading takes at once: its memory grows with
// them, so a larger document is read in parts, each with stand-ins for what
// it names outside itself (as restore slices are).
inline constexpr std::size_t kItemsPerReading = 20'000;

struct ChangeCheck
{
    // The stored items whose update or undelete the check read, with the
    // revision they had, sorted.
    std::vector<std::tuple<DataType, std::int64_t, std::int64_t>> read;
    bool readAlready(DataType type, std::int64_t id, std::int64_t revision) const;
};
struct ChangeDocument;
// `beforeLastReading`, when set, runs once the items are taken, before the
// last of them are read.
ChangeCheck checkChanges(Connection& connection, const CallerRole& caller, const ChangeDocument& document,
                         const std::function<void()>& beforeLastReading = {});
ChangeOutcome applyChanges(Connection& connection, const CallerRole& caller, bool changeLog,
                           std::int64_t dataRevision, const ChangeDocument& document, std::int64_t now,
                           const ChangeCheck& checked);

// A change document of more items than one slice holds (of any kind:
// creations, updates, deletions, undeletes) is written a slice per write
// transaction, so that other schedules' writers get in between (see
// Service::writeInSlices): its parts in the order of applyChanges, each
// slice checked again as applyChanges checks it and written with the
// change's revision, above the schedule's data revision, where no reader
// sees it; the published version of every stored row it writes over is kept
// in `replaced_items` for the readers meanwhile (every statement that reads
// the items of a schedule as they stand reads them as published, see
// items::publishedItems); its change-log rows carry its revision. The
// transaction that publishes it moves the id counters and sets the data
// revision, which shows the whole change at once. While it is written, its
// schedule's other writers wait for it, so the state that its slices are
// checked against is the state it is published on, and the ids after the
// stored counters stay its own.
inline constexpr std::size_t kItemsPerSlice = 1'000;
bool writtenInSlices(const ChangeDocument& document);

// On SQLite, where a slice holds the store's one writer lock and every other
// account's change waits for it, a slice is kept to a time
// (ServiceOptions::sliceTime) rather than to a number of items: how long a
// thousand items take depends on what they are (an update with the change
// log on writes three rows an item) and on how busy the machine is. The
// slice after one that planned `planned` items, took `taken` of them (fewer
// at the end of a part) and held the lock for `held`, takes those that fit
// `target` at that pace: never more than twice `planned` (one quick slice
// after slow ones does not undo them at once), at least kFewestItemsPerSlice
// (each slice's own statements are worth their items), kItemsPerSlice at
// most.
inline constexpr std::size_t kFewestItemsPerSlice = 50;
// The time a slice may hold a SQLite store's writer lock, unless the
// service is given another (ServiceOptions::sliceTime); the drops of what a
// large write left keep to it too.
inline constexpr std::chrono::milliseconds kSliceTime{40};
std::size_t itemsForNextSlice(std::size_t planned, std::size_t taken, std::chrono::nanoseconds held,
                              std::chrono::nanoseconds target);

class StagedChange
{
public:
    // In the write transaction that claims the schedule for the change,
    // whose data revision is `dataRevision`: the change takes the revision
    // after it and the ids after the stored counters (not moved until it is
    // published). `changeLog`: whether its slices write change-log rows.
    StagedChange(Connection& data, CallerRole caller, const ChangeDocument& document,
                 const ChangeCheck& checked, std::int64_t dataRevision, std::int64_t now, bool changeLog);
    ~StagedChange();
    StagedChange(const StagedChange&) = delete;
    StagedChange& operator=(const StagedChange&) = delete;

    std::int64_t revision() const;
    // The next slice, up to kItemsPerSlice items of one part and one data
    // type (fewer after fitSlices), on the same connection outside a
    // transaction (nothing but this change writes the schedule's data while
    // it is claimed): new and updated items checked again as applyChanges
    // checks them. False once the whole document is written.
    bool takeSlice();
    // The slices after the one just written hold the items that fit
    // `target` (see itemsForNextSlice): that one held the store's writer
    // lock for `held`.
    void fitSlices(std::chrono::nanoseconds held, std::chrono::nanoseconds target);
    // In a write transaction of its own on the same connection: the slice
    // that takeSlice took (undeletes and deletions checked here, with their
    // cascades).
    void writeSlice();
    // In the write transaction that publishes the change, once every slice
    // is written: the id counters past its new items, the data revision.
    ChangeOutcome publish();

private:
    struct Writer;
    std::unique_ptr<Writer> m_writer;
};

// Stores an item with the id it carries (demo data, later restores); keeps
// the id counter above it. The caller validates the order of items.
void importItem(Connection& connection, std::int64_t scheduleId, DataType type, nlohmann::json item,
                std::int64_t revision);

// Whether the user permit or the accesses of the caller changed after
// `revision`: what a restricted collaborator sees may then differ from what
// its client holds.
bool restrictionsChangedSince(Connection& connection, const CallerRole& caller, std::int64_t revision);

// Number of live items that a full document sends to the caller.
std::int64_t countVisibleItems(Connection& connection, const CallerRole& caller);

// Deleted items older than the keep time are dropped; the schedules remember
// from which data revision on deletions are no longer complete.
void dropExpiredDeletions(Connection& connection, std::int64_t olderThan);

// Streams a data document piece by piece from one read snapshot. The data
// members come in processing order, then "timestamps", "user", "schedule",
// for restricted callers "restricted_access", and "notification" when set.
class DocumentStream
{
public:
    struct Params
    {
        CallerRole caller;
        std::optional<std::int64_t> sinceRevision; // empty: full document
        std::set<ItemKey> requested;               // marked "user_request": 1
        std::string userJson;
        std::string scheduleJson;
        std::int64_t epoch = 1;
        std::string adbMarker;
        std::string notificationJson; // empty: no "notification" member
    };
    // What comes from the document's snapshot beside its items: called
    // once the snapshot is taken, before an item is read, on its connection,
    // to fill in the params that must show the same state as the items (the
    // caller's role, the schedule's record, the client's revision once its
    // markers are checked against the snapshot's). May throw a refusal.
    using InSnapshot = std::function<void(Connection& data, Params& params)>;
    // Reads through `connection`; `store` (a self-hosted schema's pool) is
    // kept as long as the stream needs the connection.
    DocumentStream(PooledConnection connection, Params params, const InSnapshot& inSnapshot = {},
                   std::shared_ptr<Database> store = {});
    // The "notification" member, before the first piece is taken.
    void setNotification(std::string json) { m_params.notificationJson = std::move(json); }
    // Appends the next piece to `out`; false once the document is complete.
    bool next(std::string& out);

private:
    bool visible(DataType type, std::int64_t ownerId, std::string_view body) const;
    void findChangedItems();
    void writeItem(std::string& out, std::int64_t id, std::int64_t ownerId, std::string_view body);
    void writeTail(std::string& out);

    std::shared_ptr<Database> m_store;
    PooledConnection m_connection;
    std::optional<Transaction> m_snapshot;
    Params m_params;
    std::int64_t m_revision = 0;
    bool m_replaced = false; // whether a large write not yet published replaced rows of the snapshot
    DataType m_type = kFirstDataType;
    bool m_deletedPass = false;
    std::int64_t m_lastId = 0;
    bool m_memberOpen = false;
    bool m_listOpen = false;
    bool m_firstInList = true;
    bool m_anyMember = false;
    bool m_memberHasList = false;
    bool m_started = false;
    bool m_done = false;
    bool m_groupItemsInFull = false; // every item of the visible groups, not only the changed ones
    // Of an incremental document: per type, the ids of the items written
    // ([0]) or deleted ([1]) after the client's revision, sorted; and how
    // many of the current list were sent.
    std::array<std::array<std::vector<std::int64_t>, 2>, kLastDataType + 1> m_changed;
    std::size_t m_nextChanged = 0;
};

} // namespace vm::server
