// Large changes: a change document that creates more items than one slice
// holds is written a slice per write transaction, so that the writers of
// other schedules (and logins) get in between its slices, and made visible at
// once when it is published (see StagedChange in ScheduleData.h).
//
// Its schedule is claimed for it first: `staged_revision` in the schedule's
// data state names the change's revision, and the schedule's staging lock
// (Database::lockStaging) is held until the change is published or its new
// items are gone again. Every other write of the schedule's data waits for
// that lock (DataSession), so that nothing else changes the schedule while
// its slices are written: the state they are checked against is the state the
// change is published on. A claim whose change ended without being published
// (a failure on the way that could not clean up, a stop, a crash) is found by
// the next writer of the schedule, which drops what the change left behind
// before it writes.
#include "ChangeIds.h"
#include "Endpoints.h"

#include <cstdio>
#include <vector>

namespace vm::server {

using namespace endpoints;

namespace {

// The new items of a large change of the schedule that ended without being
// published, a slice per transaction, then its claim; nothing when the
// schedule has no claim. Its caller holds the schedule's staging lock. The
// new items are those of a revision above the data revision; their ids,
// those after the stored counters when they were written, are one run per
// data type that holds no other item.
void dropStagedItems(Connection& data, std::int64_t scheduleId)
{
    std::int64_t published = 0;
    {
        auto row =
            data.query("SELECT data_revision, staged_revision FROM schedule_data WHERE schedule_id = ?");
        row.bind(1, scheduleId);
        if (!row.step() || row.getInt(1) == 0)
            return;
        published = row.getInt(0);
    }
    struct Run
    {
        std::int64_t type, first, last;
    };
    std::vector<Run> runs;
    {
        auto row =
            data.query("SELECT type, MIN(id), MAX(id) FROM items WHERE schedule_id = ? AND revision > ? "
                       "GROUP BY type");
        row.bind(1, scheduleId).bind(2, published);
        while (row.step())
            runs.push_back({row.getInt(0), row.getInt(1), row.getInt(2)});
    }
    const auto slice = static_cast<std::int64_t>(kItemsPerSlice);
    for (const auto& run : runs)
        for (auto from = run.first; from <= run.last; from += slice) {
            // The rows of items [from, from + slice) of the run's type.
            const auto inSlice = [&](const char* sql) {
                auto statement = data.query(sql);
                statement.bind(1, scheduleId).bind(2, run.type).bind(3, from).bind(4, from + slice);
                return statement;
            };
            Transaction transaction(data, Transaction::Kind::OwnRows);
            inSlice(
                "DELETE FROM item_references WHERE schedule_id = ? AND source_type = ? AND source_id >= ? "
                "AND source_id < ?")
                .run();
            inSlice("DELETE FROM items WHERE schedule_id = ? AND type = ? AND id >= ? AND id < ? AND "
                    "revision > ?")
                .bind(5, published)
                .run();
            transaction.commit();
        }
    Transaction transaction(data, Transaction::Kind::Write);
    data.query("UPDATE schedule_data SET staged_revision = 0 WHERE schedule_id = ?")
        .bind(1, scheduleId)
        .run();
    transaction.commit();
}

// In a slice's transaction: the schedule is still claimed by the change of
// `revision` (it may have been deleted meanwhile).
void checkClaim(Connection& data, std::int64_t scheduleId, std::int64_t revision)
{
    auto row = data.query("SELECT staged_revision FROM schedule_data WHERE schedule_id = ?");
    row.bind(1, scheduleId);
    if (!row.step())
        throw scheduleNotFound();
    if (row.getInt(0) != revision)
        throw StoreError("the large change of schedule " + std::to_string(scheduleId) + " lost its claim");
}

} // namespace

bool Service::writeInSlices(Call& call, const std::string& apiId, const ChangeDocument& document,
                            const ChangeCheck& checked,
                            const std::function<CallerRole(DataSession&)>& roleInSession,
                            const std::optional<std::string>& changeId, ChangeOutcome& outcome)
{
    // Every slice goes through the connection to the schedule's data, the
    // one that holds the staging lock on MariaDB.
    Connection* data = nullptr;
    Database* store = nullptr;
    std::int64_t scheduleId = 0;
    {
        const auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay, true);
        data = &dataOf(call, access.schedule);
        store = access.schedule.selfHosted() ? call.selfHostedStore.get() : &m_database;
        scheduleId = access.schedule.id;
    }
    const auto lock = store->lockStaging(*data, scheduleId);
    dropStagedItems(*data, scheduleId);
    const auto session = [&] {
        return DataSession(*this, call, apiId, Transaction::Kind::Write, Inactive::NobodyMay, true,
                           DataSession::Require::Collaborator, DataSession::Staged::Own);
    };
    std::optional<StagedChange> change;
    {
        auto claim = session();
        if (claim.data != data || claim.access.schedule.id != scheduleId)
            throw StoreError("the schedule " + apiId + " moved while its large change began");
        auto role = roleInSession(claim);
        if (changeId && changeStoredBefore(*data, scheduleId, *changeId, now())) {
            claim.commit();
            return false;
        }
        change.emplace(*data, std::move(role), document, checked, claim.access.schedule.dataRevision, now());
        data->query("UPDATE schedule_data SET staged_revision = ? WHERE schedule_id = ?")
            .bind(1, change->revision())
            .bind(2, scheduleId)
            .run();
        claim.commit();
    }
    // The slices' commits do not wait for the disk on SQLite: the commit
    // that publishes the change does, and takes every slice with it (SQLite
    // writes its log in order); slices that a power loss takes back go with
    // their claim, which was written durably before them.
    struct Durable
    {
        Connection& data;
        Durability durability;
        ~Durable()
        {
            try {
                data.setDurability(durability);
            } catch (const StoreError&) {
                // The connection goes with its failure.
            }
        }
    } durable{*data, store->durability()};
    try {
        data->setDurability(Durability::Normal);
        // A slice is checked before its transaction, so that the store's
        // writer lock is held for its statements alone (on SQLite; on
        // MariaDB other writers do not wait for it at all).
        while (change->checkSlice()) {
            Transaction transaction(*data, Transaction::Kind::OwnRows);
            checkClaim(*data, scheduleId, change->revision());
            change->writeSlice();
            transaction.commit();
            if (m_options.betweenSlices)
                m_options.betweenSlices();
        }
        data->setDurability(store->durability());
        // The markers and the role are checked again where the change is
        // published: the caller may have lost its place meanwhile.
        auto publishing = session();
        roleInSession(publishing);
        checkClaim(*data, scheduleId, change->revision());
        if (publishing.access.schedule.dataRevision + 1 != change->revision())
            throw StoreError("the schedule " + apiId + " was written while its large change was");
        outcome = change->publish(publishing.access.schedule.changeLog);
        data->query("UPDATE schedule_data SET staged_revision = 0 WHERE schedule_id = ?")
            .bind(1, scheduleId)
            .run();
        if (changeId)
            rememberChange(*data, scheduleId, *changeId, now());
        publishing.commit();
    } catch (...) {
        try {
            dropStagedItems(*data, scheduleId);
        } catch (const std::exception& error) {
            // The schedule's next writer drops them.
            std::fprintf(stderr,
                         "the new items of a large change of schedule %lld stay until its next write: %s\n",
                         static_cast<long long>(scheduleId), error.what());
        }
        throw;
    }
    return true;
}

void Service::waitForLargeChange(Call& call, const ScheduleRow& schedule)
{
    auto& data = dataOf(call, schedule);
    Database& store = schedule.selfHosted() ? *call.selfHostedStore : m_database;
    const auto lock = store.lockStaging(data, schedule.id);
    dropStagedItems(data, schedule.id);
}

} // namespace vm::server
