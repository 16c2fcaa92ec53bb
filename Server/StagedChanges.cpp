// A large change written a slice per transaction (StagedChange): its parts
// in the order of the write, each slice checked and written with the
// change's revision, the published versions of the rows it writes over kept
// for the schedule's readers, its change-log rows written with it; the
// transaction that publishes it moves the id counters and the data revision
// alone (see Service::writeInSlices for the claim, the slices' transactions
// and the drop).
#include "ChangeApplier.h"

#include "RestoreStaging.h"

#include <algorithm>
#include <deque>

namespace vm::server {

using namespace items;

// The deletions of one slice, roots and the items that cascade from them. takeDeletions fills it
// while it reads, and writeDeletions writes it out in one go, so between the two the table still
// shows these items as live and only marked() tells that they are taken.
class ChangeApplier::Marks
{
public:
    explicit Marks(ChangeApplier& applier) : m_applier(applier) {}
    std::size_t count() const { return m_marked.size(); }
    bool marked(const ItemKey& key) const { return m_marked.count(key) != 0; }
    // The set ignores a repeated key but the row list does not, so the caller tests marked()
    // first; otherwise the item would be logged and written twice.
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
        // A cascade can cross types, while keepPublished copies the ids of one type at a time.
        std::map<DataType, std::vector<std::int64_t>> byType;
        for (const auto& row : m_rows)
            byType[row.key.first].push_back(row.key.second);
        // The copy comes before the upsert below: once a row carries this change's revision,
        // keepPublished passes over it and its published version would be lost to the readers.
        for (const auto& [type, ids] : byType)
            a.keepPublished(type, ids);
        if (a.m_changeLog) {
            std::vector<LogRow> log;
            for (const auto& row : m_rows)
                log.push_back({row.key.first, row.key.second, "delete", row.body});
            a.insertLogRows(log);
        }
        staging::inRuns(m_rows.size(), [&](std::size_t first, std::size_t count) {
            // The marked rows were found live in items, so the conflict branch is the one expected
            // to run. It sets the deletion columns and the revision, and leaves the stored owner
            // and body as they are.
            auto mark = a.m_c.query(staging::rowsSql(
                "INSERT INTO items (schedule_id, type, id, owner_id, revision, body, deleted, deleted_at, "
                "deletion_batch, deletion_root)",
                10, count,
                " ON CONFLICT (schedule_id, type, id) DO UPDATE SET deleted = 1, deleted_at = "
                "excluded.deleted_at, deletion_batch = excluded.deletion_batch, deletion_root = "
                "excluded.deletion_root, revision = excluded.revision"));
            // SQL parameters count from 1 and a row takes ten of them, so the third row of a run
            // starts at 21.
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
        // Only the rows go; m_marked stays, so count() and marked() answer as before the write.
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
    // Roots and dependants alike; its size is what limits a deletion slice.
    std::set<ItemKey> m_marked;
    std::vector<Row> m_rows;
};

// Runs once before the first takeSlice. The ids of new items are foreseen here without moving the
// stored counter: with 40 as the last id of a type, its creations are written as 41, 42 and so on,
// and publish checks that the counter still agrees.
void ChangeApplier::beginStaged(bool changeLog)
{
    m_staged = true;
    m_changeLog = changeLog;
    findRepeatedUpdates();
    for (DataType t = kFirstDataType; t <= kLastDataType; ++t)
        if (!lists(t).created.empty())
            m_firstId[t] = storedLastId(t) + 1;
}

// Picks the next range of the current stage and prepares it; writeSlice then writes it. For
// undeletes only the range is set here, and writeSlice moves m_stageNext, so each call that
// returns true needs its writeSlice before the next one. False means that no stage is left.
bool ChangeApplier::takeSlice()
{
    // A loop, since the next stage may have an empty list too. Done has size 0 and would satisfy
    // the second test forever, so it is tested first.
    while (m_stage != Stage::Done && m_stageNext >= stageSize())
        nextStage();
    if (m_stage == Stage::Done)
        return false;
    // With 2500 entries and 1000 items a slice, the ranges end at 1000, 2000 and 2500; a slice
    // does not reach into the next stage.
    m_sliceEnd = std::min(m_stageNext + m_sliceItems, stageSize());
    m_sliceTaken = m_sliceEnd - m_stageNext;
    if (m_stage == Stage::Creations) {
        const auto& created = lists(m_stageType).created;
        for (; m_stageNext < m_sliceEnd; ++m_stageNext) {
            // The id follows from the position among all creations of the type, across slices:
            // with a first id of 41 and two items created so far, this one is 43.
            create(m_stageType, m_document.parse(created[m_stageNext]),
                   m_firstId[m_stageType] + m_createdSoFar[m_stageType]);
            ++m_createdSoFar[m_stageType];
        }
    } else if (m_stage == Stage::Updates) {
        takeUpdates(m_stageType, m_stageNext, m_sliceEnd);
        m_stageNext = m_sliceEnd;
    } else if (m_stage == Stage::Deletions) {
        // Cascades may fill the slice before its range ends; the next slice then resumes at the
        // first root not looked at.
        m_stageNext = takeDeletions(m_stageType, m_stageNext, m_sliceEnd);
        // Counts the rows to be written instead of the deletions named, so that fitSlices relates
        // the held time to the real work. It is 0 when all the named items were unknown or deleted
        // already.
        m_sliceTaken = m_marks->count();
    }
    readTaken();
    return true;
}

// Uses the count left by the latest takeSlice, so it is called after that slice is timed and
// before the next one is taken.
void ChangeApplier::fitSlices(std::chrono::nanoseconds held, std::chrono::nanoseconds target)
{
    m_sliceItems = itemsForNextSlice(m_sliceItems, m_sliceTaken, held, target);
}

// Undeletes are carried out here in full, while the other stages write what takeSlice gathered.
void ChangeApplier::writeSlice()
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
        writeDeletions();
        break;
    case Stage::Done:
        break;
    }
}

// The rows already stand under ids counted from m_firstId, so the counters must hand out exactly
// those ranges. If another writer took id 41 in the meantime, allocateIds answers 42 instead of 41
// and the change is refused. Types without creations have no first id and are skipped.
ChangeOutcome ChangeApplier::publish()
{
    for (DataType t = kFirstDataType; t <= kLastDataType; ++t) {
        const auto count = lists(t).created.size();
        if (count != 0 && allocateIds(t, count) != m_firstId[t])
            throw StoreError("the ids of " + std::string(dataType(t).key) +
                             " were handed out while its new items were written");
    }
    return written();
}

// Reads the stored items of the range together and lends them to update() through m_readAhead, in
// place of a read for each item.
void ChangeApplier::takeUpdates(DataType type, std::size_t first, std::size_t end)
{
    const auto& updated = lists(type).updated;
    std::vector<std::int64_t> ids;
    // Entries without a positive id have no stored row to look up by it; they still go through
    // update() below.
    for (auto i = first; i < end; ++i)
        if (updated[i].id > 0)
            ids.push_back(updated[i].id);
    const auto stored = loadItems(m_c, m_schedule, type, ids);
    m_readAhead = &stored;
    m_readAheadType = type;
    // The map is a local of this method, so the pointer to it must be cleared on every way out,
    // also when update() or the parsing throws.
    struct Forget
    {
        const std::map<std::int64_t, StoredItem>*& readAhead;
        ~Forget() { readAhead = nullptr; }
    } forget{m_readAhead};
    for (auto i = first; i < end; ++i)
        update(type, m_document.parse(updated[i]));
}

// Writes the gathered updates in a fixed order: published versions kept, rows written over,
// references replaced, log rows added. The list is cleared last, because the map of last updates
// points into it.
void ChangeApplier::writeUpdates()
{
    if (m_updates.empty())
        return;
    const auto type = m_updates.front().type; // a slice holds one type
    std::vector<std::int64_t> ids;
    for (const auto& update : m_updates)
        ids.push_back(update.id);
    keepPublished(type, ids);
    staging::inRuns(m_updates.size(), [&](std::size_t first, std::size_t count) {
        // The conflict branch also clears the deletion columns, so a written row ends up live
        // whatever it was before.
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
    // All old references of these items go before the new ones are inserted, so a target that the
    // new body no longer names does not linger.
    deleteReferences(type, ids);
    // An item updated twice in the slice keeps the references of its later update alone, since the
    // later entry replaces the earlier one in the map.
    std::map<std::int64_t, const PendingRow*> last;
    for (const auto& update : m_updates)
        last[update.id] = &update;
    std::vector<staging::ReferenceRow> references;
    for (const auto& [id, update] : last)
        for (const auto& target : update->references)
            references.push_back({type, id, target});
    // The item list is empty because the rows were upserted above; only the references are
    // inserted.
    staging::insertItems(m_c, m_schedule, m_revision, {}, references);
    if (m_changeLog) {
        std::vector<LogRow> log;
        // One log row for each update, so an item updated twice is logged twice.
        for (const auto& update : m_updates)
            log.push_back({type, update.id, "update", update.body});
        insertLogRows(log);
    }
    m_updates.clear();
}

// Removes the references that go out from these items; those of other items that point at them
// stay.
void ChangeApplier::deleteReferences(DataType type, const std::vector<std::int64_t>& ids)
{
    forIdLists(
        m_c, "DELETE FROM item_references WHERE schedule_id = ? AND source_type = ? AND source_id IN (", ")", ids,
        [&](Statement& statement) {
            // The two fixed values take parameters 1 and 2; the returned 3 is where the ids of the
            // list begin.
            statement.bind(1, m_schedule).bind(2, type);
            return 3;
        },
        [](Statement& statement) { statement.run(); });
}

// Copies the current rows to replaced_items before they are written over. For a change of revision
// 12, a row at revision 9 is copied with replaced_at 12, while a row already at 12 is this
// change's own work and is left out. Ids without a row copy nothing, and a copy that exists
// already is kept. The unary plus keeps SQLite from using an index for the revision term.
void ChangeApplier::keepPublished(DataType type, const std::vector<std::int64_t>& ids)
{
    forIdLists(
        m_c,
        "INSERT OR IGNORE INTO replaced_items (schedule_id, type, id, replaced_at, owner_id, revision, deleted, "
        "deleted_at, deletion_batch, deletion_root, body) SELECT schedule_id, type, id, ?, owner_id, revision, "
        "deleted, deleted_at, deletion_batch, deletion_root, body FROM items WHERE schedule_id = ? AND type = ? "
        "AND +revision < ? AND id IN (",
        ")", ids,
        [&](Statement& keep) {
            keep.bind(1, m_revision).bind(2, m_schedule).bind(3, type).bind(4, m_revision);
            return 5;
        },
        [](Statement& keep) { keep.run(); });
}

// Marks the named items and all that depends on them, without writing, and returns the index of
// the first entry not handled.
std::size_t ChangeApplier::takeDeletions(DataType type, std::size_t first, std::size_t end)
{
    const auto& deleted = lists(type).deleted;
    const std::vector<std::int64_t> ids(deleted.begin() + static_cast<std::ptrdiff_t>(first),
                                        deleted.begin() + static_cast<std::ptrdiff_t>(end));
    const auto stored = loadItems(m_c, m_schedule, type, ids);
    // The roots with live items that cascade from them.
    std::set<std::int64_t> cascading;
    // Asked once for the whole range, so that the roots nothing live refers to skip the cascade
    // query further down.
    forIdLists(
        m_c,
        "SELECT DISTINCT r.target_id FROM item_references r JOIN items i ON i.schedule_id = r.schedule_id AND "
        "i.type = r.source_type AND i.id = r.source_id WHERE r.schedule_id = ? AND r.target_type = ? AND "
        "i.deleted = 0 AND r.target_id IN (",
        ")", ids,
        [&](Statement& row) {
            row.bind(1, m_schedule).bind(2, type);
            return 3;
        },
        [&](Statement& row) {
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
    m_marks = std::make_shared<Marks>(*this);
    auto& marks = *m_marks;
    auto at = first;
    // The limit is tested between roots only, so a cascade stays whole in one slice. With a limit
    // of 100, a root with 149 dependants gives 150 marks and ends the slice there.
    for (; at < end && marks.count() < m_sliceItems; ++at) {
        const auto id = deleted[at];
        const auto found = stored.find(id);
        // An item deleted by an earlier slice is read back as deleted; one marked in this slice as
        // a dependant of another root keeps that root's batch.
        if (found == stored.end() || found->second.deleted || marks.marked({type, id}))
            continue; // the client ignores deletions of unknown items too
        checkRights(Operation::Delete, type, found->second.ownerId);
        checkNamedItems(type, found->second.body);
        // A root and its cascade share one batch number: from a stored 5, the first root and its
        // dependants get 5 and the next root 6. Skipped entries use up none.
        const auto batch = nextBatch++;
        marks.add({type, id}, batch, true, found->second.ownerId, found->second.body.dump());
        m_requested.emplace(type, id);
        m_changed = true;
        if (cascading.count(id) == 0)
            continue;
        // The cascade goes breadth first through references of any type. An item is queued only
        // when it is first marked, so references in a circle come to an end.
        std::deque<ItemKey> pending{{type, id}};
        while (!pending.empty()) {
            const auto [targetType, targetId] = pending.front();
            pending.pop_front();
            // What this slice marked is not written yet: the cascade leaves
            // it out by its marks.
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
    // Kept for writeDeletions, which stores it along with the marks.
    m_nextBatch = nextBatch;
    return at;
}

// Stores the batch counter together with the marks. The next takeDeletions reads it from the
// table, so taking another slice before this write would give the same numbers out again. Without
// marks there is nothing to store.
void ChangeApplier::writeDeletions()
{
    if (!m_marks)
        return;
    m_marks->write();
    m_marks.reset();
    m_c.query("UPDATE schedule_data SET next_deletion_batch = ? WHERE schedule_id = ?")
        .bind(1, m_nextBatch)
        .bind(2, m_schedule)
        .run();
}

void ChangeApplier::insertLogRows(const std::vector<LogRow>& rows)
{
    // Taken once, so all the rows of one call carry the same time.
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

// The length of the current type's list for the current stage; m_stageNext counts within it.
std::size_t ChangeApplier::stageSize() const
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

// Goes through the undeletes of all types first, then the creations and updates type by type, then
// the deletions from the last type back to the first. With types 1 and 2 that is: undeletes 1, 2;
// creations 1, updates 1, creations 2, updates 2; deletions 2, 1.
void ChangeApplier::nextStage()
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

// Counts the entries the document names, not the dependants that its deletions will take along.
// Exactly kItemsPerSlice entries do not count as large yet.
bool writtenInSlices(const ChangeDocument& document)
{
    std::size_t items = 0;
    for (const auto& lists : document.types)
        items += lists.created.size() + lists.updated.size() + lists.deleted.size() + lists.undeleted.size();
    return items > kItemsPerSlice;
}

// Scales the last slice to the target time: 400 items held for 200 ms against a target of 50 ms
// give 100, within the bounds. Growth is at most a doubling of the plan, so one quick slice does
// not lead to a huge one, while shrinking goes straight to the measured size.
std::size_t itemsForNextSlice(std::size_t planned, std::size_t taken, std::chrono::nanoseconds held,
                              std::chrono::nanoseconds target)
{
    const auto most = std::min(2 * std::max(planned, kFewestItemsPerSlice), kItemsPerSlice);
    // Without items or a measured time there is no rate to work out, and the division below would
    // have a zero divisor.
    if (taken == 0 || held <= std::chrono::nanoseconds::zero())
        return most;
    // In floating point: a target of hours over a held time of nanoseconds
    // overflows an integer product.
    const double fit =
        static_cast<double>(taken) * static_cast<double>(target.count()) / static_cast<double>(held.count());
    // The fraction is cut off after clamping, so the result stays within the two bounds.
    return static_cast<std::size_t>(
        std::clamp(fit, static_cast<double>(kFewestItemsPerSlice), static_cast<double>(most)));
}

struct StagedChange::Writer
{
    Writer(Connection& data, CallerRole role, const ChangeDocument& document, const ChangeCheck& checked,
           std::int64_t dataRevision, std::int64_t now)
        : caller(std::move(role)),
          applier(ChangeApplier::Mode::Apply, data, caller, document, &checked, false, dataRevision, now)
    {
    }
    // Declared before the applier, which is built from this member and not from the constructor's
    // argument, already moved from by then.
    CallerRole caller;
    ChangeApplier applier;
};

// Ready for takeSlice as soon as it is built. Each slice taken is then written, and publish comes
// after takeSlice has returned false, since it allocates ids for all creations of the document.
StagedChange::StagedChange(Connection& data, CallerRole caller, const ChangeDocument& document,
                           const ChangeCheck& checked, std::int64_t dataRevision, std::int64_t now, bool changeLog)
    : m_writer(std::make_unique<Writer>(data, std::move(caller), document, checked, dataRevision, now))
{
    m_writer->applier.beginStaged(changeLog);
}

// Defaulted here, where Writer is a complete type, as the unique_ptr needs in order to delete it.
StagedChange::~StagedChange() = default;

std::int64_t StagedChange::revision() const
{
    return m_writer->applier.revision();
}

bool StagedChange::takeSlice()
{
    return m_writer->applier.takeSlice();
}

void StagedChange::fitSlices(std::chrono::nanoseconds held, std::chrono::nanoseconds target)
{
    m_writer->applier.fitSlices(held, target);
}

void StagedChange::writeSlice()
{
    m_writer->applier.writeSlice();
}

ChangeOutcome StagedChange::publish()
{
    return m_writer->applier.publish();
}

} // namespace vm::server
