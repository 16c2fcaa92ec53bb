// Large writes: a change document of many items and a restore's finish are
// written a slice per write transaction, so that the writers of other
// schedules (and logins) get in between their slices, and made visible at
// once when they are published (see StagedChange in ScheduleData.h and
// Service::LargeWrite).
//
// The schedule is claimed for the write first: `staged_revision` in the
// schedule's data state names the write's revision, and the schedule's
// staging lock (Database::lockStaging) is held until the write is published
// or what it wrote is gone again. Every other write of the schedule's data
// waits for that lock (DataSession), so that nothing else changes the
// schedule while its slices are written: the state they are checked against
// is the state the write is published on. A claim whose write ended without
// being published (a failure on the way that could not clean up, a stop, a
// crash) is found by the next writer of the schedule, which drops what the
// write left behind before it writes.
//
// What a write leaves until it is published: rows of `items` of its
// revision (new ones, and new versions of stored ones), the published
// versions of the rows it wrote over or removed in `replaced_items` under its
// revision, and its change-log rows of its revision. The drop takes the first
// out, puts the second back and takes the third out, a slice per
// transaction; readers, who read the items as published, see the same
// schedule before, meanwhile and after.
#include "ChangeIds.h"
#include "Endpoints.h"
#include "RestoreStaging.h"
#include "StoredItems.h"

#include <atomic>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace vm::server {

using namespace endpoints;
using namespace items;

namespace {

constexpr auto kNoBound = std::numeric_limits<std::int64_t>::max();

// The rows of each transaction of a drop (of what a large write left): on
// SQLite as many as fit kSliceTime at the pace of the last transaction (see
// itemsForNextSlice), so that other accounts' writers, which wait for each,
// wait no longer than for a slice of a large write; on MariaDB, where they
// do not wait for it, kItemsPerSlice.
class DropSlices
{
public:
    explicit DropSlices(const Connection& data) : m_fitted(data.kind() == Connection::Kind::Sqlite) {}
    // In the slice's transaction, before its statements: its rows at most.
    std::int64_t begin()
    {
        m_began = std::chrono::steady_clock::now();
        return static_cast<std::int64_t>(m_rows);
    }
    // After its statements, before its commit: it took `rows`. Whether it
    // took as many as it might (there may be more).
    bool took(std::int64_t rows)
    {
        const bool full = rows >= static_cast<std::int64_t>(m_rows);
        if (m_fitted)
            m_rows = itemsForNextSlice(m_rows, static_cast<std::size_t>(std::max<std::int64_t>(rows, 0)),
                                       std::chrono::steady_clock::now() - m_began, kSliceTime);
        return full;
    }

private:
    bool m_fitted;
    std::size_t m_rows = kItemsPerSlice;
    std::chrono::steady_clock::time_point m_began;
};

// The rows of `items` of revision `staged` (an unpublished write's), a slice
// per transaction, type by type, with their references.
void dropWrittenRows(Connection& data, std::int64_t scheduleId, std::int64_t staged)
{
    DropSlices slices(data);
    for (DataType type = kFirstDataType; type <= kLastDataType; ++type)
        for (bool more = true; more;) {
            Transaction transaction(data, Transaction::Kind::OwnRows);
            const auto rows = slices.begin();
            // The last id of the slice: the rows of the revision are in the
            // order of their ids in the revision index.
            std::int64_t last = kNoBound;
            {
                auto bound = data.query("SELECT id FROM items WHERE schedule_id = ? AND type = ? AND "
                                        "revision = ? ORDER BY id LIMIT 1 OFFSET ?");
                bound.bind(1, scheduleId).bind(2, type).bind(3, staged).bind(4, rows - 1);
                if (bound.step())
                    last = bound.getInt(0);
                bound.run();
            }
            data.query("DELETE FROM item_references WHERE schedule_id = ? AND source_type = ? AND source_id IN "
                       "(SELECT id FROM items WHERE schedule_id = ? AND type = ? AND revision = ? AND id <= ?)")
                .bind(1, scheduleId)
                .bind(2, type)
                .bind(3, scheduleId)
                .bind(4, type)
                .bind(5, staged)
                .bind(6, last)
                .run();
            data.query("DELETE FROM items WHERE schedule_id = ? AND type = ? AND revision = ? AND id <= ?")
                .bind(1, scheduleId)
                .bind(2, type)
                .bind(3, staged)
                .bind(4, last)
                .run();
            more = slices.took(data.changes());
            transaction.commit();
        }
}

// The published versions that the unpublished write of `staged` kept go
// back into `items` with their references, a slice per transaction.
void putBackReplaced(Connection& data, std::int64_t scheduleId, std::int64_t staged)
{
    DropSlices slices(data);
    while (true) {
        Transaction transaction(data, Transaction::Kind::OwnRows);
        const auto most = slices.begin();
        struct Row
        {
            DataType type;
            std::int64_t id, owner, revision, deleted, deletedAt, batch, root;
            std::string body;
        };
        std::vector<Row> rows;
        {
            auto row = data.query("SELECT type, id, owner_id, revision, deleted, deleted_at, deletion_batch, "
                                  "deletion_root, body FROM replaced_items WHERE schedule_id = ? AND "
                                  "replaced_at = ? ORDER BY type, id LIMIT ?");
            row.bind(1, scheduleId).bind(2, staged).bind(3, most);
            while (row.step())
                rows.push_back({static_cast<DataType>(row.getInt(0)), row.getInt(1), row.getInt(2), row.getInt(3),
                                row.getInt(4), row.getInt(5), row.getInt(6), row.getInt(7), row.getText(8)});
        }
        if (rows.empty())
            break;
        staging::insertRows(data,
                            "INSERT INTO items (schedule_id, type, id, owner_id, revision, deleted, deleted_at, "
                            "deletion_batch, deletion_root, body)",
                            10, rows, [&](Statement& insert, int at, const Row& r) {
                                insert.bind(at, scheduleId)
                                    .bind(at + 1, r.type)
                                    .bind(at + 2, r.id)
                                    .bind(at + 3, r.owner)
                                    .bind(at + 4, r.revision)
                                    .bind(at + 5, r.deleted)
                                    .bind(at + 6, r.deletedAt)
                                    .bind(at + 7, r.batch)
                                    .bind(at + 8, r.root)
                                    .bind(at + 9, r.body);
                            });
        std::vector<staging::ReferenceRow> references;
        for (const auto& r : rows)
            for (const auto& target : cascadingTargets(r.type, nlohmann::json::parse(r.body)))
                references.push_back({r.type, r.id, target});
        staging::insertItems(data, scheduleId, 0, {}, references);
        const auto& last = rows.back();
        data.query("DELETE FROM replaced_items WHERE schedule_id = ? AND replaced_at = ? AND (type < ? OR "
                   "(type = ? AND id <= ?))")
            .bind(1, scheduleId)
            .bind(2, staged)
            .bind(3, last.type)
            .bind(4, last.type)
            .bind(5, last.id)
            .run();
        const bool more = slices.took(static_cast<std::int64_t>(rows.size()));
        transaction.commit();
        if (!more)
            break;
    }
}

// The rows of `replaced_items` under `replacedAt`, a slice per transaction.
void dropReplaced(Connection& data, std::int64_t scheduleId, std::int64_t replacedAt)
{
    DropSlices slices(data);
    for (bool more = true; more;) {
        Transaction transaction(data, Transaction::Kind::OwnRows);
        const auto rows = slices.begin();
        std::int64_t lastType = kNoBound, lastId = kNoBound;
        {
            auto bound = data.query("SELECT type, id FROM replaced_items WHERE schedule_id = ? AND replaced_at = ? "
                                    "ORDER BY type, id LIMIT 1 OFFSET ?");
            bound.bind(1, scheduleId).bind(2, replacedAt).bind(3, rows - 1);
            if (bound.step()) {
                lastType = bound.getInt(0);
                lastId = bound.getInt(1);
            }
            bound.run();
        }
        data.query("DELETE FROM replaced_items WHERE schedule_id = ? AND replaced_at = ? AND (type < ? OR "
                   "(type = ? AND id <= ?))")
            .bind(1, scheduleId)
            .bind(2, replacedAt)
            .bind(3, lastType)
            .bind(4, lastType)
            .bind(5, lastId)
            .run();
        more = slices.took(data.changes());
        transaction.commit();
    }
}

// The change-log rows of revision `staged`, a slice per transaction.
void dropLogRows(Connection& data, std::int64_t scheduleId, std::int64_t staged)
{
    DropSlices slices(data);
    for (bool more = true; more;) {
        Transaction transaction(data, Transaction::Kind::OwnRows);
        const auto rows = slices.begin();
        std::int64_t last = kNoBound;
        {
            auto bound = data.query("SELECT id FROM change_log WHERE schedule_id = ? AND revision = ? ORDER BY id "
                                    "LIMIT 1 OFFSET ?");
            bound.bind(1, scheduleId).bind(2, staged).bind(3, rows - 1);
            if (bound.step())
                last = bound.getInt(0);
            bound.run();
        }
        data.query("DELETE FROM change_log WHERE schedule_id = ? AND revision = ? AND id <= ?")
            .bind(1, scheduleId)
            .bind(2, staged)
            .bind(3, last)
            .run();
        more = slices.took(data.changes());
        transaction.commit();
    }
}

// What the large write of the schedule that ended without being published
// left, a slice per transaction, then its claim; nothing when the schedule
// has no claim. Its caller holds the schedule's staging lock.
void dropStagedWrite(Connection& data, std::int64_t scheduleId)
{
    std::int64_t staged = 0;
    {
        auto row = data.query("SELECT staged_revision FROM schedule_data WHERE schedule_id = ?");
        row.bind(1, scheduleId);
        if (!row.step() || row.getInt(0) == 0)
            return;
        staged = row.getInt(0);
        row.run();
    }
    // Its own rows go before the published versions come back in their place.
    dropWrittenRows(data, scheduleId, staged);
    putBackReplaced(data, scheduleId, staged);
    dropLogRows(data, scheduleId, staged);
    Transaction transaction(data, Transaction::Kind::Write);
    data.query("UPDATE schedule_data SET staged_revision = 0 WHERE schedule_id = ?").bind(1, scheduleId).run();
    transaction.commit();
}

// The published versions kept by large writes of the schedule that are
// published (no reader of a revision since reads them), a slice per
// transaction.
void dropPublishedVersions(Connection& data, std::int64_t scheduleId)
{
    while (true) {
        std::int64_t replacedAt = 0;
        {
            auto row = data.query("SELECT MIN(r.replaced_at) FROM replaced_items r JOIN schedule_data s ON "
                                  "s.schedule_id = r.schedule_id WHERE r.schedule_id = ? AND r.replaced_at <= "
                                  "s.data_revision");
            row.bind(1, scheduleId);
            if (!row.step() || row.isNull(0))
                return;
            replacedAt = row.getInt(0);
            row.run();
        }
        dropReplaced(data, scheduleId, replacedAt);
    }
}

// In a slice's transaction: the schedule is still claimed by the write of
// `revision` (it may have been deleted meanwhile).
void checkClaim(Connection& data, std::int64_t scheduleId, std::int64_t revision)
{
    auto row = data.query("SELECT staged_revision FROM schedule_data WHERE schedule_id = ?");
    row.bind(1, scheduleId);
    if (!row.step())
        throw scheduleNotFound();
    if (row.getInt(0) != revision)
        throw StoreError("the large write of schedule " + std::to_string(scheduleId) + " lost its claim");
}

} // namespace

Service::LargeWrite::LargeWrite(Service& service, Call& call, const std::string& apiId)
    : m_service(service), m_call(call), m_apiId(apiId)
{
    // Every slice goes through the connection to the schedule's data, the
    // one that holds the staging lock on MariaDB.
    const auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay, true);
    m_data = &service.dataOf(call, access.schedule);
    m_store = access.schedule.selfHosted() ? call.selfHostedStore.get() : &service.m_database;
    m_scheduleId = access.schedule.id;
    m_lock.emplace(m_store->lockStaging(*m_data, m_scheduleId));
    dropStagedWrite(*m_data, m_scheduleId);
}

Service::LargeWrite::~LargeWrite()
{
    try {
        m_data->setDurability(m_store->durability());
    } catch (const StoreError&) {
        // The connection goes with its failure.
    }
}

Service::DataSession Service::LargeWrite::session(DataSession::Require require)
{
    // The session that publishes the write (one after its claim) commits
    // durably again, and takes every slice with it.
    if (m_revision != 0)
        m_data->setDurability(m_store->durability());
    return DataSession(m_service, m_call, m_apiId, Transaction::Kind::Write, Inactive::NobodyMay, true, require,
                       DataSession::Staged::Own);
}

void Service::LargeWrite::checkSession(const DataSession& session) const
{
    if (session.data != m_data || session.access.schedule.id != m_scheduleId)
        throw StoreError("the schedule " + m_apiId + " moved while its large write was written");
}

void Service::LargeWrite::claim(DataSession& claim, std::int64_t revision)
{
    checkSession(claim);
    m_revision = revision;
    m_data->query("UPDATE schedule_data SET staged_revision = ? WHERE schedule_id = ?")
        .bind(1, revision)
        .bind(2, m_scheduleId)
        .run();
    claim.commit();
    // The slices' commits do not wait for the disk on SQLite: the commit
    // that publishes the write does, and takes every slice with it (SQLite
    // writes its log in order); slices that a power loss takes back go with
    // their claim, which was written durably before them.
    m_data->setDurability(Durability::Normal);
}

std::chrono::nanoseconds Service::LargeWrite::slice(const std::function<void()>& write)
{
    // On SQLite the slice queues for the store's writer lock for its
    // statements alone; on MariaDB other writers do not wait for it at all.
    Transaction transaction(*m_data, Transaction::Kind::OwnRows);
    const auto locked = std::chrono::steady_clock::now();
    checkClaim(*m_data, m_scheduleId, m_revision);
    write();
    const auto held = std::chrono::steady_clock::now() - locked;
    transaction.commit();
    if (m_service.m_options.betweenSlices)
        m_service.m_options.betweenSlices();
    return m_data->kind() == Connection::Kind::Sqlite ? held : std::chrono::nanoseconds::zero();
}

void Service::LargeWrite::checkPublishing(DataSession& publishing)
{
    checkSession(publishing);
    checkClaim(*m_data, m_scheduleId, m_revision);
    if (publishing.access.schedule.dataRevision + 1 != m_revision)
        throw StoreError("the schedule " + m_apiId + " was written while its large write was");
}

void Service::LargeWrite::publish(DataSession& publishing)
{
    m_data->query("UPDATE schedule_data SET staged_revision = 0 WHERE schedule_id = ?")
        .bind(1, m_scheduleId)
        .run();
    publishing.commit();
}

void Service::LargeWrite::drop() noexcept
{
    try {
        dropStagedWrite(*m_data, m_scheduleId);
    } catch (const std::exception& error) {
        // The schedule's next writer drops it.
        std::fprintf(stderr, "what a large write of schedule %lld wrote stays until its next write: %s\n",
                     static_cast<long long>(m_scheduleId), error.what());
    }
}

bool Service::writeInSlices(Call& call, const std::string& apiId, const ChangeDocument& document,
                            const ChangeCheck& checked,
                            const std::function<CallerRole(DataSession&)>& roleInSession,
                            const std::optional<std::string>& changeId, ChangeOutcome& outcome)
{
    LargeWrite write(*this, call, apiId);
    std::optional<StagedChange> change;
    {
        auto claim = write.session(DataSession::Require::Collaborator);
        auto role = roleInSession(claim);
        if (changeId && changeStoredBefore(write.data(), write.scheduleId(), *changeId, now())) {
            claim.commit();
            return false;
        }
        change.emplace(write.data(), std::move(role), document, checked, claim.access.schedule.dataRevision, now(),
                       claim.access.schedule.changeLog);
        write.claim(claim, change->revision());
    }
    try {
        // A slice is checked before its transaction where it can be, so
        // that the store's writer lock is held for its statements alone.
        while (change->takeSlice()) {
            const auto held = write.slice([&] { change->writeSlice(); });
            if (held > std::chrono::nanoseconds::zero())
                change->fitSlices(held, m_options.sliceTime);
        }
        // The markers and the role are checked again where the change is
        // published: the caller may have lost its place meanwhile.
        auto publishing = write.session(DataSession::Require::Collaborator);
        roleInSession(publishing);
        write.checkPublishing(publishing);
        outcome = change->publish();
        if (changeId)
            rememberChange(write.data(), write.scheduleId(), *changeId, now());
        write.publish(publishing);
    } catch (...) {
        write.drop();
        throw;
    }
    return true;
}

void Service::waitForLargeChange(Call& call, const ScheduleRow& schedule)
{
    auto& data = dataOf(call, schedule);
    Database& store = schedule.selfHosted() ? *call.selfHostedStore : m_database;
    const auto lock = store.lockStaging(data, schedule.id);
    dropStagedWrite(data, schedule.id);
}

namespace {
std::atomic<std::size_t> g_replacedDrops{0};
}

std::size_t Service::replacedDropsPending()
{
    return g_replacedDrops.load();
}

void Service::dropReplacedLater(Call& call, std::int64_t scheduleId)
{
    ++g_replacedDrops;
    struct Pending
    {
        ~Pending() { --g_replacedDrops; }
    };
    HttpResponse answer = std::move(call.response);
    call.response = HttpResponse();
    call.response.deferred = [this, answer = std::move(answer), store = call.selfHostedStore, scheduleId,
                              pending = std::make_shared<Pending>()](
                                 const std::function<void(HttpResponse)>& done) {
        done(answer);
        try {
            // No reader needs them, so their drop need not outlast a power
            // loss: one taken back goes with the next large write. On SQLite
            // they go on a connection of their own whose commits do not wait
            // for the disk (it shares the store's writer lock).
            Database& database = store ? *store : m_database;
            std::optional<PooledConnection> pooled;
            std::unique_ptr<Connection> own;
            if (database.kind() == Connection::Kind::MariaDb)
                pooled.emplace(database.acquire());
            else
                own = openSqlite(database.path(), Durability::Normal, database.acquire()->writers());
            dropPublishedVersions(own ? *own : **pooled, scheduleId);
        } catch (const std::exception& error) {
            // The next large write of the schedule drops them.
            std::fprintf(stderr, "the replaced items of schedule %lld stay until its next large write: %s\n",
                         static_cast<long long>(scheduleId), error.what());
        }
    };
}

} // namespace vm::server
