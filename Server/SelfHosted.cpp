// Self-hosted schedules: their data in a schema of their own on the MariaDB
// or MySQL server that their settings name, reached through one pool per
// server, account and schema; the database password sealed under the
// service's secret key.
#include "Endpoints.h"

#include <cstdio>
#include <sodium.h>
#include <tuple>

namespace vm::server {

using namespace endpoints;

namespace {

// The pool's key: where it connects and as whom, and a hash of the
// password, so that new settings get a pool of their own.
std::string storeKey(const MariaDbAddress& address)
{
    // The key stays in the map as long as its pool, so it carries a digest and not the password
    // itself. The digest takes no key, and equal passwords therefore give equal pool keys across
    // calls.
    unsigned char hash[crypto_generichash_BYTES];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(address.password.data()),
                       address.password.size(), nullptr, 0);
    // Two hex digits per byte and the closing zero: 32 bytes need 65 characters.
    char hex[sizeof hash * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
    return address.user + "@" + address.host + ":" + std::to_string(address.port) + "/" + address.schema +
           "#" + hex;
}

} // namespace

// Returns an empty string when the secret key is ready, otherwise the reason it is not. The key is
// loaded at the first call and the outcome is kept: after success or a recorded failure, later
// calls return at once, so a mended key file is not noticed by this Service object.
std::string Service::selfHostedProblem() const
{
    std::lock_guard lock(m_secretKeyMutex);
    if (m_secretKey || !m_secretKeyProblem.empty())
        return m_secretKeyProblem;
    if (m_options.secretKeyFile.empty()) {
        m_secretKeyProblem = "no key file for database passwords is set";
    } else {
        try {
            m_secretKey.emplace(SecretKey::loadOrCreate(m_options.secretKeyFile));
        } catch (const std::runtime_error& failure) {
            m_secretKeyProblem = failure.what();
        }
    }
    // Reached just by the call that tried to load the key, so the reason is logged once and not
    // with every request.
    if (!m_secretKeyProblem.empty())
        std::fprintf(stderr, "self-hosted schedules are refused: %s\n", m_secretKeyProblem.c_str());
    return m_secretKeyProblem;
}

// Calling selfHostedProblem first is what loads the key. It does not replace a key that is set, so
// the reference can be used after its lock is released.
const SecretKey& Service::secretKey() const
{
    if (!selfHostedProblem().empty())
        throw ApiError(503, "self_hosted_server_error",
                       "This service cannot keep database passwords safely, so it serves no self-hosted "
                       "schedules; its administrator has to set up its key file.");
    return *m_secretKey;
}

// Returns the password in plain text, and the caller has to wipe it after use. A password sealed
// under another key ends in SelfHostedError, which dataIfReachable treats like an unreachable
// server.
std::string Service::openPassword(const SelfHostedServer& server) const
{
    auto password = secretKey().open(server.sealedPassword);
    if (!password)
        throw SelfHostedError("the stored database password cannot be opened with this service's key");
    return std::move(*password);
}

// The result carries the plain password; selfHostedStore and forgetSelfHostedStore overwrite it
// once they have their key or connection.
MariaDbAddress Service::addressOf(const SelfHostedServer& server) const
{
    MariaDbAddress address;
    address.host = server.address;
    address.port = static_cast<unsigned>(server.port);
    address.user = server.username;
    address.schema = server.schema;
    address.password = openPassword(server);
    return address;
}

// Finds the pool for these settings or makes one. The map is locked for the look-up and again for
// the insertion, not for the connecting in between, so two calls may build the same pool at once.
// The last line settles which one is kept.
std::shared_ptr<Database> Service::selfHostedStore(const SelfHostedServer& server, Database::Missing missing)
{
    auto address = addressOf(server);
    const auto key = storeKey(address);
    {
        std::lock_guard lock(m_selfHostedMutex);
        if (auto found = m_selfHostedStores.find(key); found != m_selfHostedStores.end()) {
            sodium_memzero(address.password.data(), address.password.size());
            return found->second;
        }
    }
    // Connecting may take up to the connect time-out: no lock is held meanwhile.
    std::shared_ptr<Database> store;
    // The password is wiped on both handled failures as well as after success. A StoreError is
    // passed on as SelfHostedError, the type by which callers tell a failing server from a failure
    // of the service's own store.
    try {
        store = std::make_shared<Database>(address, missing);
    } catch (const SelfHostedError&) {
        sodium_memzero(address.password.data(), address.password.size());
        throw;
    } catch (const StoreError& failure) {
        sodium_memzero(address.password.data(), address.password.size());
        throw SelfHostedError(failure.what());
    }
    sodium_memzero(address.password.data(), address.password.size());
    {
        // Deleted items past their keep time and stale restores go, as in the
        // service's store at its start.
        auto c = store->acquire();
        dropExpiredDeletions(*c, now() - m_options.deletionKeepTime);
        Transaction transaction(*c, Transaction::Kind::Write);
        dropExpiredRestores(*c, now());
        transaction.commit();
    }
    std::lock_guard lock(m_selfHostedMutex);
    // If another call has stored a pool under this key meanwhile, emplace leaves that one in place
    // and it is returned; the pool made here is dropped.
    return m_selfHostedStores.emplace(key, std::move(store)).first->second;
}

// Removes the pool from the map, while calls that share it keep it alive until they finish. If the
// password cannot be opened, the key cannot be formed and there is nothing to look up, so the
// method returns quietly.
void Service::forgetSelfHostedStore(const SelfHostedServer& server)
{
    MariaDbAddress address;
    try {
        address = addressOf(server);
    } catch (const std::exception&) {
        return;
    }
    const auto key = storeKey(address);
    sodium_memzero(address.password.data(), address.password.size());
    std::lock_guard lock(m_selfHostedMutex);
    m_selfHostedStores.erase(key);
}

// Gives the connection that holds the schedule's items. A self-hosted connection is made at first
// use and kept in the call without noting its schedule, so one call must not ask for the data of
// two self-hosted schedules.
Connection& Service::dataOf(Call& call, const ScheduleRow& schedule)
{
    if (!schedule.selfHosted())
        return call.db();
    if (!call.selfHostedConnection) {
        // The call keeps the store as well, so that the pool outlives the borrowed connection even
        // if forgetSelfHostedStore removes it from the map.
        call.selfHostedStore = selfHostedStore(schedule.server, Database::Missing::Refuse);
        call.selfHostedConnection.emplace(call.selfHostedStore->acquire());
    }
    return **call.selfHostedConnection;
}

// Null stands for a server that cannot be reached and also for a service without a usable secret
// key, which secretKey reports as ApiError. Callers must be able to answer without data.
Connection* Service::dataIfReachable(Call& call, const ScheduleRow& schedule)
{
    try {
        return &dataOf(call, schedule);
    } catch (const SelfHostedError&) {
        return nullptr;
    } catch (const ApiError&) {
        return nullptr;
    }
}

Service::DataSession::DataSession(Service& service, Call& call, const std::string& apiId,
                                  Transaction::Kind kind, Inactive inactive, bool scheduleIsOpen,
                                  Require require, Staged staged)
{
    while (true) {
        open(service, call, apiId, kind, inactive, scheduleIsOpen, require);
        // A stagedRevision other than 0 means that a large change is being written in slices.
        // Another writer must wait for it; readers and the large change's own sessions
        // (Staged::Own) go on.
        if (kind != Transaction::Kind::Write || staged == Staged::Own || access.schedule.stagedRevision == 0)
            return;
        // Waiting here would keep the group's writer lock from the very change being waited for,
        // so changeData catches this and waits outside.
        if (call.grouped)
            throw LargeChangeAhead(access.schedule);
        // Both transactions are given up before the wait, and the loop then opens everything anew,
        // since the access and the data state read before are out of date by then.
        m_data.reset();
        m_service.reset();
        service.waitForLargeChange(call, access.schedule);
    }
}

void Service::DataSession::open(Service& service, Call& call, const std::string& apiId,
                                Transaction::Kind kind, Inactive inactive, bool scheduleIsOpen,
                                Require require)
{
    // Where the data live decides the transactions; a schedule never moves
    // between the service's store and a self-hosted server (a write group
    // holds only schedules of the service's store).
    bool selfHosted = false;
    // Looked up before any transaction starts, because the answer decides its kind: for a
    // self-hosted schedule the service's store is merely read, and the write transaction belongs
    // on the other server.
    if (!call.grouped && validApiId(apiId))
        if (auto schedule = loadSchedule(call.db(), apiId))
            selfHosted = schedule->selfHosted();
    // In a write group the group's transaction holds the whole change.
    if (!call.grouped)
        m_service.emplace(call.db(), selfHosted ? Transaction::Kind::Read : kind);
    access = openSchedule(call.db(), apiId, call.userId, inactive, scheduleIsOpen);
    if (require == Require::OwnerOrAdmin)
        requireOwnerOrAdmin(access);
    else if (require == Require::Owner)
        requireOwner(access);
    data = &service.dataOf(call, access.schedule);
    // For a schedule of the service's store both pointers are equal, and the transaction above, or
    // the group's, already covers the data.
    if (data != &call.db())
        m_data.emplace(*data, kind);
    // Read inside the transaction, so that the revision a change builds on is the one it will
    // replace.
    loadDataState(*data, access.schedule);
}

// The data are committed before the service's transaction. In a write group neither is set, and
// nothing is committed here.
void Service::DataSession::commit()
{
    if (m_data)
        m_data->commit();
    if (m_service)
        m_service->commit();
}

// Runs the change, grouped with other writes if it goes to the service's store. The change may run
// more than once, as it starts over after waiting for a large change, so it must set its results
// afresh and keep nothing from a failed run.
void Service::changeData(Call& call, const std::string& apiId, const std::function<void()>& change)
{
    if (validApiId(apiId))
        if (auto schedule = loadSchedule(call.db(), apiId); schedule && schedule->selfHosted()) {
            change();
            return;
        }
    while (true) {
        try {
            m_database.writeInGroup([&](Connection& group) {
                // Clears call.grouped even when the change throws; otherwise the wait and the next
                // attempt would still take the call to be in a group that has ended.
                struct Restore
                {
                    Call& call;
                    ~Restore() { call.grouped = nullptr; }
                } restore{call};
                call.grouped = &group;
                change();
            });
            return;
        } catch (const LargeChangeAhead& ahead) {
            // Waited for outside the group, which must not hold the store's
            // writer lock from the large change's slices.
            waitForLargeChange(call, ahead.schedule);
        }
    }
}

// Leaves schema and sealedPassword unset: the caller fills them in, from a new schedule's values
// or from the current settings.
SelfHostedServer endpoints::serverSettings(const Json& body)
{
    const auto address = checkedServer(body);
    SelfHostedServer server;
    server.name = optionalText(body, "sh_server_name").value_or("");
    server.description = optionalText(body, "sh_server_description").value_or("");
    server.address = address.host;
    server.port = address.port;
    server.username = address.user;
    return server;
}

std::optional<ServerChange> endpoints::changedServer(const ScheduleRow& schedule, const Json& body)
{
    static constexpr const char* kMembers[] = {"sh_server_name",     "sh_server_description",
                                               "sh_server_address",  "sh_server_port",
                                               "sh_server_username", "sh_server_password"};
    // A member sent as null counts as not sent.
    bool any = false;
    for (const char* member : kMembers)
        any = any || (body.contains(member) && !body[member].is_null());
    if (!any)
        return std::nullopt;
    if (!schedule.selfHosted()) {
        if (optionalText(body, "sh_server_address").value_or("").empty())
            return std::nullopt; // a schedule of this store has no server settings to change
        throw selfHostedFailure("the schedule keeps its data in the service's own store and cannot move "
                                "to a self-hosted server");
    }
    // The current settings are the base and the sent members replace theirs, so that
    // serverSettings checks a complete set. A body with just sh_server_port 3307 keeps the stored
    // address and user name and changes the port.
    Json merged = {{"sh_server_name", schedule.server.name},
                   {"sh_server_description", schedule.server.description},
                   {"sh_server_address", schedule.server.address},
                   {"sh_server_port", schedule.server.port},
                   {"sh_server_username", schedule.server.username}};
    for (const char* member : kMembers)
        if (body.contains(member) && !body[member].is_null() &&
            std::string_view(member) != "sh_server_password")
            merged[member] = body[member];
    if (optionalText(merged, "sh_server_address").value_or("").empty())
        throw selfHostedFailure("the schedule keeps its data on its self-hosted server, whose address cannot "
                                "be removed");
    ServerChange change;
    change.settings = serverSettings(merged);
    // An empty password means no change; updateSchedule then keeps the sealed one.
    if (auto password = optionalText(body, "sh_server_password"); password && !password->empty())
        change.password = std::move(*password);
    return change;
}

// Creates a schedule across two databases: the schema is made first, then the record is committed
// in the service's store, then the data state is written to the schema. The name is tested before
// the schema is made and again by insertSchedule, since another request may take it in between.
void Service::createSelfHostedSchedule(Call& call, const NewSchedule& schedule, const Json& body)
{
    auto server = serverSettings(body);
    {
        auto password = optionalText(body, "sh_server_password").value_or("");
        server.sealedPassword = secretKey().seal(password);
        sodium_memzero(password.data(), password.size());
    }
    // The schema's name is the service's own, never the caller's.
    server.schema = "velmora_" + randomHex(12);
    if (!isPlainIdentifier(server.schema))
        throw StoreError("an assigned schema name is not plain: " + server.schema);
    {
        // The name is checked before the schema is made on the server.
        Transaction transaction(call.db(), Transaction::Kind::Read);
        if (schedule.name.empty())
            throw missingData("The schedule needs a name.");
        if (nameTaken(call.db(), call.userId, schedule.name, -1))
            throw ApiError(409, "forbidden_duplicate", "The owner already has a schedule with this name.");
        transaction.commit();
    }
    // Made before the write transaction begins, so that a slow server does not hold up the store's
    // writers.
    auto store = selfHostedStore(server, Database::Missing::Create);
    std::string apiId;
    std::int64_t scheduleId = 0;
    {
        Transaction transaction(call.db(), Transaction::Kind::Write);
        std::tie(apiId, scheduleId) = insertSchedule(call.db(), call.userId, schedule, &server);
        transaction.commit();
    }
    // The record stays only once its data state (and sample data) are in the
    // schema: a failure there takes it back.
    try {
        auto data = store->acquire();
        Transaction transaction(*data, Transaction::Kind::Write);
        startScheduleData(*data, scheduleId, schedule);
        transaction.commit();
    } catch (...) {
        // The record is already committed and cannot be rolled back, so it is deleted in a
        // transaction of its own, and the first error then goes on to the caller.
        Transaction transaction(call.db(), Transaction::Kind::Write);
        call.db().query("DELETE FROM schedules WHERE id = ?").bind(1, scheduleId).run();
        transaction.commit();
        throw;
    }
    auto created = loadSchedule(call.db(), apiId);
    auto own = collaboratorOfUser(call.db(), created->id, call.userId);
    sendData(call.response, scheduleJson(call.db(), dataIfReachable(call, *created), *created, &*own));
}

} // namespace vm::server
