/*
 * Keeps the records of schedules in the service's own store and answers the requests that list,
 * read, create, change, delete, transfer and purge them. A schedule's record and its collaborators
 * are in that store, while its items are reached through a data connection that may lead to a
 * self-hosted server, so several methods work on two databases that no single transaction covers.
 * New records go through insertSchedule, which relies on its caller's write transaction, and
 * sample items through importSampleData. Requests that change an existing schedule open it for the
 * caller, require its owner, write, and answer after the commit.
 */
#include "Endpoints.h"
#include "ScheduleGenerator.h"

#include <ctime>
#include <sodium.h>

namespace vm::server {

using namespace endpoints;

// ---- schedules -----------------------------------------------------------------

void Service::listSchedules(Call& call)
{
    // With roso set the second parameter is 1, so "? = 0" is false and the owner clause alone
    // selects; without it, 0 = 0 lets the schedules the user collaborates in through as well.
    const bool ownedOnly = call.flag("roso");
    RecordOptions options;
    options.collaboratorCount = call.flag("rscc");
    std::vector<std::string> apiIds;
    {
        // The ids are gathered first and the statement ends with this block, so it is no longer
        // open when the loop below runs further queries on the same connection.
        auto row = call.db().query(
            "SELECT s.api_id FROM schedules s WHERE s.owner_id = ? OR (? = 0 AND EXISTS "
            "(SELECT 1 FROM collaborators c WHERE c.schedule_id = s.id AND c.user_id = ?)) ORDER BY s.id");
        row.bind(1, call.userId).bind(2, ownedOnly ? 1 : 0).bind(3, call.userId);
        while (row.step())
            apiIds.push_back(row.getText(0));
    }
    Json list = Json::array();
    for (const auto& apiId : apiIds) {
        auto schedule = loadSchedule(call.db(), apiId);
        auto own = collaboratorOfUser(call.db(), schedule->id, call.userId);
        // A list does not reach out to self-hosted servers: their records
        // show the invitation's rights.
        list.push_back(scheduleJson(call.db(), schedule->selfHosted() ? nullptr : &call.db(), *schedule,
                                    own ? &*own : nullptr, options));
    }
    sendData(call.response, list);
}

// An unreachable self-hosted server is tolerated unless the record count is asked for: dataOf then
// lets the error out, while dataIfReachable turns it into a null connection and the record is
// answered without data or role.
void Service::readSchedule(Call& call, const std::string& apiId)
{
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::OwnerMay);
    // The flags are passed by position, so their order must stay that of RecordOptions' members.
    RecordOptions options{call.flag("rscc"), call.flag("rsrc"), call.flag("rshd")};
    // Opening a schedule (with its record count) needs its data; its
    // settings can be read and mended also while its server is away.
    Connection* data =
        options.recordCount ? &dataOf(call, access.schedule) : dataIfReachable(call, access.schedule);
    // The caller's role (what a restricted collaborator sees) and the record
    // count come from one snapshot of the data, so that a change published
    // meanwhile is in both or in neither.
    std::optional<Transaction> snapshot;
    // Stays empty when the data cannot be reached; scheduleJson then gets a null role.
    std::optional<CallerRole> role;
    if (data) {
        snapshot.emplace(*data, Transaction::Kind::Read);
        role = roleOf(*data, access);
        if (options.recordCount && m_options.whileAnswering)
            m_options.whileAnswering();
    }
    const auto json = scheduleJson(call.db(), data, access.schedule, &access.own, options, role ? &*role : nullptr);
    // Ended after scheduleJson, which still reads the data and has to see the same snapshot as
    // roleOf.
    if (snapshot)
        snapshot->commit();
    sendData(call.response, json);
}

// Opens no transaction of its own: the caller must hold a write transaction on c, so that the name
// check, the record and the owner's collaborator row succeed or fail together. A null server means
// that the schedule's data are kept in c as well. Returns the public id and the row id.
std::pair<std::string, std::int64_t> Service::insertSchedule(Connection& c, std::int64_t ownerId,
                                                             const NewSchedule& schedule,
                                                             const SelfHostedServer* server)
{
    auto owner = loadUser(c, ownerId);
    if (!owner)
        throw invalidData("The owner does not exist.");
    if (schedule.name.empty())
        throw missingData("The schedule needs a name.");
    // The new schedule has no id yet, so -1 stands where updateSchedule passes the schedule's own
    // id.
    if (nameTaken(c, ownerId, schedule.name, -1))
        throw ApiError(409, "forbidden_duplicate", "The owner already has a schedule with this name.");
    const std::string apiId = randomToken(16);
    // Default settings fill the server columns of a schedule of the service's store, so one INSERT
    // serves both kinds.
    const SelfHostedServer local;
    const auto& settings = server ? *server : local;
    c.query("INSERT INTO schedules (api_id, owner_id, name, description, active, change_log, language_code, "
            "schema_name, sh_server_name, sh_server_description, sh_server_address, sh_server_port, "
            "sh_server_username, sh_server_password) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(1, apiId)
        .bind(2, ownerId)
        .bind(3, schedule.name)
        .bind(4, schedule.description)
        .bind(5, schedule.active ? 1 : 0)
        .bind(6, schedule.changeLog ? 1 : 0)
        .bind(7, schedule.languageCode)
        .bind(8, settings.schema)
        .bind(9, settings.name)
        .bind(10, settings.description)
        .bind(11, settings.address)
        .bind(12, settings.port)
        .bind(13, settings.username)
        .bind(14, settings.sealedPassword)
        .run();
    // Read before the next INSERT, whose row would otherwise supply the id.
    const auto scheduleId = c.lastInsertId();
    // The owner is a collaborator too, with admin and full rights. The creating endpoints read
    // this row back and dereference it, and transferSchedule removes the former owner by deleting
    // it.
    c.query(
         "INSERT INTO collaborators (schedule_id, email, user_id, admin, rights) VALUES (?, ?, ?, 1, 'full')")
        .bind(1, scheduleId)
        .bind(2, owner->email)
        .bind(3, ownerId)
        .run();
    // With a server given, the data belong in another database, and createSelfHostedSchedule calls
    // startScheduleData on that connection once this record is committed.
    if (!server)
        startScheduleData(c, scheduleId, schedule);
    return {apiId, scheduleId};
}

// Runs in the caller's transaction on the data connection. The schedule_data row must come first,
// because importSampleData reads its revision from it and throws when the row is missing.
void Service::startScheduleData(Connection& data, std::int64_t scheduleId, const NewSchedule& schedule)
{
    data.query("INSERT INTO schedule_data (schedule_id) VALUES (?)").bind(1, scheduleId).run();
    if (schedule.sample)
        importSampleData(data, scheduleId, *schedule.sample);
}

void Service::importSampleData(Connection& c, std::int64_t scheduleId, const SampleData& sample)
{
    // The whole import counts as one change: with a stored data_revision of 7, all items are
    // written with revision 8, and 8 is stored at the end. The caller's write transaction keeps
    // another writer from taking the same number in between.
    std::int64_t revision = 0;
    {
        auto row = c.query("SELECT data_revision FROM schedule_data WHERE schedule_id = ?");
        row.bind(1, scheduleId);
        if (!row.step())
            throw scheduleNotFound();
        revision = row.getInt(0) + 1;
        row.run();
    }
    vm::bench::GeneratorOptions options;
    options.employees = sample.employees;
    options.days = sample.days;
    options.firstYear = sample.firstYear;
    // The generator hands over its items one at a time and each is stored at once. Its keys have
    // to be known to dataTypeByKey, whose result is dereferenced.
    vm::bench::generateSchedule(options, [&](std::string_view key, const Json& item) {
        importItem(c, scheduleId, *dataTypeByKey(key), item, revision);
    });
    c.query("UPDATE schedule_data SET data_revision = ? WHERE schedule_id = ?")
        .bind(1, revision)
        .bind(2, scheduleId)
        .run();
}

// Works without a request: it takes its own connection from the pool, and the owner is given by
// id. An unknown owner, an empty name or a name already used by that owner throws before the
// commit, so no record remains.
std::string Service::createSchedule(std::int64_t ownerId, const std::string& name,
                                    const std::string& description, std::optional<SampleData> sample)
{
    auto c = m_database.acquire();
    Transaction transaction(*c, Transaction::Kind::Write);
    NewSchedule schedule;
    schedule.name = name;
    schedule.description = description;
    schedule.sample = sample;
    const auto apiId = insertSchedule(*c, ownerId, schedule).first;
    transaction.commit();
    return apiId;
}

// Adds sample items to an existing schedule, wherever its data are. The record is looked up in the
// service's store, and the write transaction is opened on the connection that holds the items.
void Service::fillWithSampleData(const std::string& apiId, int employees, int days, int firstYear)
{
    auto c = m_database.acquire();
    auto schedule = loadSchedule(*c, apiId);
    if (!schedule)
        throw scheduleNotFound();
    // Declared before the connection, so that it is destroyed after it and the pool outlives what
    // was borrowed from it.
    std::shared_ptr<Database> store;
    std::optional<PooledConnection> selfHosted;
    if (schedule->selfHosted()) {
        store = selfHostedStore(schedule->server, Database::Missing::Refuse);
        selfHosted.emplace(store->acquire());
    }
    Connection& data = selfHosted ? **selfHosted : *c;
    Transaction transaction(data, Transaction::Kind::Write);
    importSampleData(data, schedule->id, SampleData{employees, days, firstYear});
    transaction.commit();
}

void Service::createScheduleEndpoint(Call& call)
{
    const Json body = call.objectBody();
    NewSchedule schedule;
    // A missing name becomes an empty one here and is refused later, by insertSchedule or by
    // createSelfHostedSchedule.
    schedule.name = optionalText(body, "name").value_or("");
    schedule.description = optionalText(body, "description").value_or("");
    schedule.active = optionalFlag(body, "active").value_or(true);
    schedule.changeLog = optionalFlag(body, "change_log").value_or(false);
    schedule.languageCode = optionalText(body, "language_code").value_or("");
    // Sample data cover 20 employees and 365 days, starting in the current year in UTC. tm_year
    // counts from 1900, so a value of 125 gives 2025.
    if (optionalFlag(body, "sample_data").value_or(false)) {
        std::time_t t = static_cast<std::time_t>(now());
        std::tm parts{};
        gmtime_r(&t, &parts);
        schedule.sample = SampleData{20, 365, parts.tm_year + 1900};
    }
    // A non-empty address alone decides for a self-hosted schedule; with an empty or missing one
    // the other server members are not looked at.
    if (auto address = optionalText(body, "sh_server_address"); address && !address->empty()) {
        createSelfHostedSchedule(call, schedule, body);
        return;
    }
    // The record, its flags and its sample data are one transaction: a
    // failure leaves nothing behind, and a retry works.
    Transaction transaction(call.db(), Transaction::Kind::Write);
    const auto apiId = insertSchedule(call.db(), call.userId, schedule).first;
    transaction.commit();
    // Read back after the commit, so that the answer shows the values as stored, including those
    // the database filled in.
    auto created = loadSchedule(call.db(), apiId);
    auto own = collaboratorOfUser(call.db(), created->id, call.userId);
    sendData(call.response, scheduleJson(call.db(), &call.db(), *created, &*own));
}

void Service::updateSchedule(Call& call, const std::string& apiId)
{
    const Json body = call.objectBody();
    // New connection settings must reach the schedule's data before they
    // replace the ones that do; they are tried before the write, which must
    // not wait on a server.
    std::optional<SelfHostedServer> nextServer;
    {
        // This first look decides whether there are new settings to try; the permission check is
        // made here too, so that a caller who is not the owner cannot make the service connect
        // anywhere.
        auto access = openSchedule(call.db(), apiId, call.userId, Inactive::OwnerMay);
        requireOwner(access);
        const auto& current = access.schedule.server;
        if (auto server = changedServer(access.schedule, body)) {
            SelfHostedServer next = server->settings;
            // The schema is carried over from the current settings, as the caller cannot choose
            // it, and without a new password the sealed one stays as it is.
            next.schema = current.schema;
            next.sealedPassword =
                server->password ? secretKey().seal(*server->password) : current.sealedPassword;
            // Wipes the plain text once it is sealed. The optional still holds a value afterwards,
            // and the condition below relies on that to see that a password was given.
            if (server->password)
                sodium_memzero(server->password->data(), server->password->size());
            // A changed display name or description does not affect the connection, so it is
            // accepted without contacting the server.
            if (next.address != current.address || next.port != current.port ||
                next.username != current.username || server->password) {
                auto store = selfHostedStore(next, Database::Missing::Refuse);
                auto data = store->acquire();
                // A copy of the record carries the new settings, and loading the schedule's data
                // state through it tries them against the actual data, not just the login. A
                // failure here leaves the stored settings untouched.
                ScheduleRow probe = access.schedule;
                probe.server = next;
                loadDataState(*data, probe);
                // Drops the pool of the old settings. Should the write below fail, selfHostedStore
                // makes that pool again at its next use.
                forgetSelfHostedStore(current);
            }
            nextServer = std::move(next);
        }
    }
    Transaction transaction(call.db(), Transaction::Kind::Write);
    // Opened and checked again under the write lock, because the record or its owner may have
    // changed while the server was being tried.
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::OwnerMay);
    requireOwner(access);
    auto& s = access.schedule;
    // Absent members keep their stored value. The schedule's own id goes to nameTaken, so that
    // sending the current name again is no conflict.
    if (auto name = optionalText(body, "name")) {
        if (name->empty())
            throw missingData("The schedule needs a name.");
        if (nameTaken(call.db(), s.ownerId, *name, s.id))
            throw ApiError(409, "forbidden_duplicate", "The owner already has a schedule with this name.");
        s.name = *name;
    }
    if (auto description = optionalText(body, "description"))
        s.description = *description;
    if (auto active = optionalFlag(body, "active"))
        s.active = *active;
    if (auto changeLog = optionalFlag(body, "change_log"))
        s.changeLog = *changeLog;
    if (nextServer)
        s.server = std::move(*nextServer);
    // Writes the merged record whole and raises record_revision by one even when the values are
    // the same. The schema name and the language code are not among the columns and stay as
    // created.
    call.db()
        .query(
            "UPDATE schedules SET name = ?, description = ?, active = ?, change_log = ?, sh_server_name = ?, "
            "sh_server_description = ?, sh_server_address = ?, sh_server_port = ?, sh_server_username = ?, "
            "sh_server_password = ?, record_revision = record_revision + 1 WHERE id = ?")
        .bind(1, s.name)
        .bind(2, s.description)
        .bind(3, s.active ? 1 : 0)
        .bind(4, s.changeLog ? 1 : 0)
        .bind(5, s.server.name)
        .bind(6, s.server.description)
        .bind(7, s.server.address)
        .bind(8, s.server.port)
        .bind(9, s.server.username)
        .bind(10, s.server.sealedPassword)
        .bind(11, s.id)
        .run();
    transaction.commit();
    // Loaded again for the raised revision. A server that cannot be reached does not turn the
    // completed update into an error, since the answer is then built without data.
    auto schedule = loadSchedule(call.db(), apiId);
    sendData(call.response,
             scheduleJson(call.db(), dataIfReachable(call, *schedule), *schedule, &access.own));
}

void Service::deleteSchedule(Call& call, const std::string& apiId)
{
    const Json body = call.objectBody();
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    requireOwner(access);
    // The password is asked for again and checked before anything is deleted.
    checkPassword(*loadUser(call.db(), call.userId), body);
    // The record goes first and is committed by itself, so trouble with the server cannot bring
    // the schedule back. The copy in access still holds the server settings that the clean-up
    // below needs.
    Transaction transaction(call.db(), Transaction::Kind::Write);
    call.db().query("DELETE FROM schedules WHERE id = ?").bind(1, access.schedule.id).run();
    transaction.commit();
    // The data of a self-hosted schedule go from its schema when its server
    // can be reached; otherwise they stay there, and the schedule is gone
    // all the same.
    if (access.schedule.selfHosted()) {
        try {
            auto& data = dataOf(call, access.schedule);
            Transaction dataTransaction(data, Transaction::Kind::Write);
            data.query("DELETE FROM schedule_data WHERE schedule_id = ?").bind(1, access.schedule.id).run();
            dataTransaction.commit();
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "the data of the deleted schedule %s stay in %s: %s\n",
                         access.schedule.apiId.c_str(), access.schedule.server.schema.c_str(),
                         failure.what());
        }
        // Takes the pool out of the shared map; the connection this call may hold stays usable,
        // since the call keeps its own reference to the store.
        forgetSelfHostedStore(access.schedule.server);
    }
    sendData(call.response, Json::object());
}

void Service::transferSchedule(Call& call, const std::string& apiId)
{
    const Json body = call.objectBody();
    auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay);
    requireOwner(access);
    const auto caller = *loadUser(call.db(), call.userId);
    checkPassword(caller, body);
    const auto email = optionalText(body, "email");
    if (!email || email->empty())
        throw missingData("The new owner's e-mail address is missing.");
    const bool keepFormerOwner = optionalFlag(body, "keep_current_owner_as_collaborator").value_or(false);
    // The target account and its names are checked inside the write transaction, so that they
    // cannot change before the new owner is stored.
    Transaction transaction(call.db(), Transaction::Kind::Write);
    auto target = loadUserByEmail(call.db(), *email);
    if (!target)
        throw ApiError(404, "referenced_resource_not_found", "No account has this e-mail address.");
    // A transfer to oneself succeeds without effect: the transaction is left uncommitted, and the
    // former owner's row is not deleted.
    if (target->id == caller.id) {
        sendData(call.response, Json::object());
        return;
    }
    if (target->blocked)
        throw ApiError(403, "email_address_blocked", "The new owner's account is blocked.");
    if (!target->allowCollaboration)
        throw ApiError(403, "collaboration_refused", "The new owner does not accept collaboration.");
    // Names must be unique per owner, so the schedule's name is compared with those of its new
    // owner.
    if (nameTaken(call.db(), target->id, access.schedule.name, access.schedule.id))
        throw invalidData("The new owner already has a schedule with this name.");
    const auto scheduleId = access.schedule.id;
    // A collaborator is raised to the owner's rights in place. Otherwise an invitation to the same
    // address that is not yet tied to an account is removed first, so that it does not stand
    // beside the new row.
    if (auto existing = collaboratorOfUser(call.db(), scheduleId, target->id)) {
        call.db()
            .query("UPDATE collaborators SET admin = 1, rights = 'full' WHERE id = ?")
            .bind(1, existing->id)
            .run();
    } else {
        call.db()
            .query("DELETE FROM collaborators WHERE schedule_id = ? AND email = ? AND user_id IS NULL")
            .bind(1, scheduleId)
            .bind(2, target->email)
            .run();
        call.db()
            .query("INSERT INTO collaborators (schedule_id, email, user_id, admin, rights) VALUES (?, ?, ?, "
                   "1, 'full')")
            .bind(1, scheduleId)
            .bind(2, target->email)
            .bind(3, target->id)
            .run();
    }
    // When kept, the former owner's row is left unchanged, with the rights it has.
    if (!keepFormerOwner)
        call.db().query("DELETE FROM collaborators WHERE id = ?").bind(1, access.own.id).run();
    call.db()
        .query("UPDATE schedules SET owner_id = ? WHERE id = ?")
        .bind(1, target->id)
        .bind(2, scheduleId)
        .run();
    bumpRecordRevision(call.db(), scheduleId);
    transaction.commit();
    sendData(call.response, Json::object());
}

// Purging drops the change log and the kept deletions of a self-hosted
// schedule and starts a new epoch: other clients get schedule_purged and
// reopen it.
void Service::purgeSchedule(Call& call, const std::string& apiId)
{
    {
        // Refuses the wrong caller or kind of schedule before a write session is opened; the
        // session then opens the schedule anew, so both conditions are tested again on what it
        // read.
        auto access = openSchedule(call.db(), apiId, call.userId, Inactive::NobodyMay, true);
        requireOwner(access);
        if (!access.schedule.selfHosted())
            throw forbiddenRequest("Only self-hosted schedules can be purged.");
    }
    DataSession session(*this, call, apiId, Transaction::Kind::Write, Inactive::NobodyMay, true,
                        DataSession::Require::Owner);
    if (!session.access.schedule.selfHosted())
        throw forbiddenRequest("Only self-hosted schedules can be purged.");
    auto& data = *session.data;
    const auto scheduleId = session.access.schedule.id;
    data.query("DELETE FROM change_log WHERE schedule_id = ?").bind(1, scheduleId).run();
    // Must run before the items are deleted: the subquery finds the references through items still
    // marked as deleted, and would match nothing afterwards.
    data.query("DELETE FROM item_references WHERE (schedule_id, source_type, source_id) IN "
               "(SELECT schedule_id, type, id FROM items WHERE schedule_id = ? AND deleted = 1)")
        .bind(1, scheduleId)
        .run();
    data.query("DELETE FROM items WHERE schedule_id = ? AND deleted = 1").bind(1, scheduleId).run();
    // With epoch 3 and data revision 120, the purge starts epoch 4, and checkMarkers answers
    // markers of epoch 3 with schedule_purged. Deletions up to 120 are no longer recorded, so a
    // data marker below 120 in the new epoch is refused too.
    data.query("UPDATE schedule_data SET epoch = epoch + 1, epoch_started_by_purge = 1, "
               "kept_deletions_from = data_revision WHERE schedule_id = ?")
        .bind(1, scheduleId)
        .run();
    session.commit();
    sendData(call.response, Json::object());
}

} // namespace vm::server
