// Restores: items of a backup are staged under the restore's id slice by
// slice and replace the schedule's data in one transaction at the finish.
#include "ClientReader.h"
#include "Endpoints.h"
#include "RestoreStaging.h"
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
using namespace staging;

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

// The slice inside an upload body `{"schedule_data": <slice>}`, read item
// by item. The client writes the slice verbatim, and an empty slice leaves
// nothing after the colon, so the envelope is taken apart by hand. None for
// an empty slice.
std::optional<ChangeDocument> sliceOfBody(std::string_view body)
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
        return std::nullopt;
    return readRestoreSlice(body);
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
    const auto slice = sliceOfBody(call.request.body);
    // The slice is checked and read as clients will read it before the
    // store is touched, so that no writer waits for it. An id the slice
    // holds twice refuses it: the second item would replace the first, and a
    // backup that names two employees 101 would restore one of them. An item
    // a later slice stages again must be the same item (a slice sent again
    // does no harm); a different item of that id refuses the restore
    // (`twoItemsOfOneId`). The items are staged in the order of the
    // schedule's keys, in which the finish writes them best.
    std::vector<StagedItem> staging;
    if (slice) {
        ClientReader reader;
        for (DataType type = kFirstDataType; type <= kLastDataType; ++type) {
            for (const auto& entry : slice->types[static_cast<std::size_t>(type)].created) {
                if (entry.id <= 0)
                    throw invalidData("An item of " + std::string(dataType(type).key) +
                                      " in a restore slice has no valid id.");
                const Json item = slice->parse(entry);
                StagedItem staged{type,
                                  entry.id,
                                  std::string(slice->text(entry)),
                                  ownerByMembers(type, entry.id, item),
                                  std::nullopt,
                                  cascadingTargets(type, item)};
                if (const Json* end = endOf(type, item); end && end->is_string())
                    staged.end = end->get<std::string>();
                reader.add(type, entry.id, item, staged.body, ClientReader::Origin::Restored);
                staging.push_back(std::move(staged));
            }
        }
        // A slice refused here stages nothing: the client sends no finish
        // after it, and the schedule stays as it was.
        reader.check();
    }
    const auto keyOf = [](const StagedItem& item) { return ItemKey{item.type, item.id}; };
    std::stable_sort(staging.begin(), staging.end(),
                     [&](const StagedItem& a, const StagedItem& b) { return keyOf(a) < keyOf(b); });
    const auto repeated = std::adjacent_find(staging.begin(), staging.end(), [&](const StagedItem& a,
                                                                                   const StagedItem& b) {
        return keyOf(a) == keyOf(b);
    });
    if (repeated != staging.end())
        throw invalidData("The restore slice holds " + std::string(dataType(repeated->type).key) + " " +
                          std::to_string(repeated->id) + " more than once.");
    DataSession session(*this, call, apiId, Transaction::Kind::Write, Inactive::NobodyMay, true,
                        DataSession::Require::OwnerOrAdmin);
    auto& data = *session.data;
    const auto staged = findRestore(data, session.access.schedule.id, id, now());
    if (!slice) {
        session.commit();
        sendData(call.response, Json::object());
        return;
    }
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
    checkRestoredSchedule(data, scheduleId);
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
    const auto claim = m_restoreDrops.claim({store ? store.get() : &m_database, restoreId});
    if (!claim)
        return;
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
