#pragma once
// What the endpoint files share: one request as the handlers see it, the
// records layer (rows of accounts, schedules and collaborators to structs and
// to their JSON), the envelopes, access to a schedule and the checks of
// request bodies. Internal to the service.

#include "ApiError.h"
#include "DataTypes.h"
#include "RequestBody.h"
#include "ScheduleData.h"
#include "Service.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vm::server {

namespace endpoints {

using Json = nlohmann::json;

inline constexpr std::int64_t kPersistentLifetime = 90LL * 24 * 3600;
inline constexpr std::int64_t kSessionLifetime = 24LL * 3600;
inline constexpr std::size_t kMaxInvitations = 100;
inline constexpr std::size_t kMinPasswordLength = 6;
inline constexpr std::size_t kMaxPasswordLength = 1024;

std::string lowerCase(std::string text);

bool validApiId(const std::string& apiId);

bool plausibleEmail(const std::string& email);

std::string dumpJson(const Json& value);

// ---- members of request bodies ------------------------------------------

std::optional<std::string> optionalText(const Json& body, const char* member);

std::optional<bool> optionalFlag(const Json& body, const char* member);

std::optional<std::int64_t> optionalInteger(const Json& body, const char* member);

// ---- rows --------------------------------------------------------------

struct UserRow
{
    std::int64_t id = -1;
    std::string email, name, note, languageCode, timezone, dateFormat, timeFormat, weekNumbering,
        decimalSeparator;
    std::int64_t firstDayOfWeek = 0;
    bool allowCollaboration = true, activated = true, blocked = false;
    std::string passwordHash;
    std::int64_t revision = 0;
};

inline constexpr const char* kUserColumns =
    "SELECT id, email, name, note, language_code, timezone, date_format, time_format, week_numbering_system, "
    "first_day_of_week, decimal_separator, allow_collaboration, activated, blocked, password_hash, revision "
    "FROM users ";

std::optional<UserRow> readUserRow(Statement& row);

std::optional<UserRow> loadUser(Connection& c, std::int64_t id);

std::optional<UserRow> loadUserByEmail(Connection& c, const std::string& email);

Json userJson(const UserRow& user);

// The settings of a self-hosted schedule's database server; `schema` is
// assigned by the service, the password is kept sealed under its secret key.
struct SelfHostedServer
{
    std::string schema, name, description, address, username, sealedPassword;
    std::int64_t port = 3306;
};

struct ScheduleRow
{
    std::int64_t id = -1;
    std::string apiId;
    std::int64_t ownerId = -1;
    std::string name, description, link;
    bool active = true, suspended = false, changeLog = false;
    std::int64_t recordRevision = 0;
    SelfHostedServer server;
    bool selfHosted() const { return !server.address.empty(); }
    // The state of the data, kept with the data (see loadDataState).
    std::int64_t epoch = 1;
    bool epochByPurge = false;
    std::int64_t dataRevision = 0, keptDeletionsFrom = 0;
    // The revision of a large change being written a slice at a time (0:
    // none); see Service::writeInSlices.
    std::int64_t stagedRevision = 0;
};

inline constexpr const char* kScheduleColumns =
    "SELECT id, api_id, owner_id, name, description, link, active, suspended, change_log, record_revision, "
    "schema_name, sh_server_name, sh_server_description, sh_server_address, sh_server_port, "
    "sh_server_username, sh_server_password FROM schedules ";

std::optional<ScheduleRow> readScheduleRow(Statement& row);

std::optional<ScheduleRow> loadSchedule(Connection& c, const std::string& apiId);

// Reads the epoch and revisions of the schedule's data from the store that
// holds the data (inside the caller's transaction there). A self-hosted
// schema without the schedule's data is a SelfHostedError.
void loadDataState(Connection& data, ScheduleRow& schedule);

struct CollaboratorRow
{
    std::int64_t id = -1;
    std::int64_t scheduleId = -1;
    std::string email;
    std::optional<std::int64_t> userId;
    std::string note;
    bool admin = false;
    std::string rights;
};

inline constexpr const char* kCollaboratorColumns =
    "SELECT id, schedule_id, email, user_id, note, admin, rights FROM collaborators ";

std::vector<CollaboratorRow> readCollaborators(Statement& row);

std::optional<CollaboratorRow> collaboratorOfUser(Connection& c, std::int64_t scheduleId,
                                                  std::int64_t userId);

std::optional<CollaboratorRow> loadCollaborator(Connection& c, std::int64_t scheduleId, std::int64_t id);

Json accountSummary(const UserRow& user);

// `data`: the connection to the schedule's data, where a collaborator's user
// permit decides its rights; without it (a self-hosted schedule in a list)
// the rights of the invitation are given. `known`: an account already read
// for this request, used instead of reading it again when it is the
// collaborator's.
Json collaboratorJson(Connection& c, Connection* data, const CollaboratorRow& row,
                      const ScheduleRow& schedule, const UserRow* known = nullptr);

void bumpRecordRevision(Connection& c, std::int64_t scheduleId);

ApiError scheduleNotFound();
ApiError forbiddenRequest(const std::string& message);
ApiError resourceNotFound(const std::string& message);
ApiError wrongPassword();

struct Marker
{
    std::int64_t epoch = 0;
    std::int64_t revision = 0;
};

std::optional<Marker> parseMarker(const Json& query, const char* member);

void sendEnvelope(HttpResponse& response, bool success, const Json& body);

void sendData(HttpResponse& response, const Json& data);

void sendError(HttpResponse& response, const ApiError& error);

struct Access
{
    ScheduleRow schedule;
    CollaboratorRow own;
    bool isOwner = false;
};

enum class Inactive
{
    OwnerMay,
    NobodyMay
};

Access openSchedule(Connection& c, const std::string& apiId, std::int64_t userId, Inactive inactive,
                    bool scheduleIsOpen = false);

// The caller's role, from the schedule's data (`data`).
CallerRole roleOf(Connection& data, const Access& access);

void requireOwnerOrAdmin(const Access& access);

void requireOwner(const Access& access);

struct RecordOptions
{
    bool collaboratorCount = false;
    bool recordCount = false;
    bool selfHosted = false;
    // The caller's account when the request already read it: the owner's or
    // the collaborator's account is then not read again when it is this one.
    const UserRow* caller = nullptr;
};

Json scheduleJson(Connection& c, Connection* data, const ScheduleRow& s, const CollaboratorRow* own,
                  RecordOptions options = {}, const CallerRole* role = nullptr);

// A failure of a self-hosted schedule's database server, saying why.
ApiError selfHostedFailure(const std::string& why);

// The address, port and account of a self-hosted server in a request body,
// checked (missing_data, invalid_data); the password is left to the caller.
MariaDbAddress checkedServer(const Json& body);
// The same with the server's name and description, as stored settings.
SelfHostedServer serverSettings(const Json& body);

// New settings of a self-hosted schedule's server in an update body: null
// when the body changes none. An absent or empty password keeps the stored
// one. A schedule does not move between the service's store and a server
// (self_hosted_server_error).
struct ServerChange
{
    SelfHostedServer settings; // without schema and password
    std::optional<std::string> password;
};
std::optional<ServerChange> changedServer(const ScheduleRow& schedule, const Json& body);

bool nameTaken(Connection& c, std::int64_t ownerId, const std::string& name, std::int64_t exceptSchedule);

void checkPassword(const UserRow& user, const Json& body);

std::string adbMarker(const ScheduleRow& s, const UserRow& user);

// Drops the restores started a day or more before `now`, with their staged
// items; inside the caller's write transaction.
void dropExpiredRestores(Connection& c, std::int64_t now);

// "Bearer <token>": the token ("" when empty); nullopt for another scheme.
std::optional<std::string> bearerToken(std::string_view header);

} // namespace endpoints

// ---- one request -----------------------------------------------------------

struct Service::Call
{
    using Json = endpoints::Json;

    HttpRequest& request;
    HttpResponse& response;
    std::string method;
    PooledConnection connection;
    std::int64_t userId = -1;
    TokenClaims claims;
    std::string* authenticatedToken = nullptr; // receives the id of the checked token
    // The self-hosted schema of the schedule this request works on, and a
    // session of it; see Service::dataOf.
    std::shared_ptr<Database> selfHostedStore;
    std::optional<PooledConnection> selfHostedConnection;
    // While a change of this request runs in a write group of the service's
    // store: the group's connection, which stands in for the request's own.
    Connection* grouped = nullptr;

    Connection& db() { return grouped ? *grouped : *connection; }

    Json body() const { return request.body.empty() ? Json() : readJson(request.body); }
    Json objectBody() const
    {
        Json parsed = body();
        if (parsed.is_null())
            return Json::object();
        if (!parsed.is_object())
            throw invalidData("The request body must be a JSON object.");
        return parsed;
    }
    bool flag(const char* name) const { return request.parameter(name) == "1"; }
    const std::string& parameter(std::size_t index) const { return request.pathParameters.at(index); }
};

// A schedule opened for work on its data: the caller's access checked in the
// service's store, then a transaction of `kind` on the store of the data with
// the data's state read. For a schedule of the service's store both are one
// transaction; for a self-hosted one the service's store is only read, and
// every data write goes to the self-hosted schema alone. Inside a write
// group (Service::changeData) the group's transaction is the one used.
//
// A write waits while a large change of the schedule is written a slice at
// a time (see Service::writeInSlices), and then opens the schedule again; in
// a write group it throws LargeChangeAhead instead, which changeData waits
// for outside the group. The large change's own sessions pass `Staged::Own`.
struct Service::DataSession
{
    enum class Require
    {
        Collaborator,
        OwnerOrAdmin,
        Owner
    };
    enum class Staged
    {
        Wait,
        Own
    };
    DataSession(Service& service, Call& call, const std::string& apiId, Transaction::Kind kind,
                endpoints::Inactive inactive, bool scheduleIsOpen, Require require = Require::Collaborator,
                Staged staged = Staged::Wait);
    // Commits the data, then the service's side.
    void commit();

    endpoints::Access access;
    Connection* data = nullptr;

private:
    void open(Service& service, Call& call, const std::string& apiId, Transaction::Kind kind,
              endpoints::Inactive inactive, bool scheduleIsOpen, Require require);
    std::optional<Transaction> m_service, m_data;
};

// A large write of a schedule's data (a large change, a restore's finish),
// written a slice per transaction under the schedule's staging lock
// (Database::lockStaging), which it takes when it is made, dropping first
// what a write before it left unpublished (a stop, a crash). The write
// claims the schedule in a transaction of its own (`staged_revision` names
// its revision, the one after the data revision), writes its slices, each in
// a transaction of its own that checks the claim, and publishes itself in
// one transaction that sets the data revision. A write that fails on the way
// drops what it wrote (drop) before the lock goes; a published one leaves
// the published versions it kept for the readers, which go once its answer
// has left (dropReplacedLater).
struct Service::LargeWrite
{
    LargeWrite(Service& service, Call& call, const std::string& apiId);
    ~LargeWrite();
    LargeWrite(const LargeWrite&) = delete;
    LargeWrite& operator=(const LargeWrite&) = delete;

    Connection& data() const { return *m_data; }
    std::int64_t scheduleId() const { return m_scheduleId; }
    // A write session of the schedule that does not wait for this write:
    // the one that claims it, then the one that publishes it.
    DataSession session(DataSession::Require require);
    // In `claim` (a session): the schedule is claimed for the write of
    // `revision`; commits it.
    void claim(DataSession& claim, std::int64_t revision);
    // Runs `write` in a transaction of its own that checks the claim.
    // Returns how long the transaction held the store's writer lock until
    // its commit (on MariaDB, where it holds none that others wait for,
    // zero).
    std::chrono::nanoseconds slice(const std::function<void()>& write);
    // In `publishing` (a session), before the write publishes itself: its
    // claim holds and the schedule is at the revision before it.
    void checkPublishing(DataSession& publishing);
    // The claim is over; commits `publishing`.
    void publish(DataSession& publishing);
    // After a failure: what the write wrote goes, a slice per transaction
    // (when that fails too, the schedule's next writer drops it).
    void drop() noexcept;

private:
    void checkSession(const DataSession& session) const;

    Service& m_service;
    Call& m_call;
    std::string m_apiId;
    Connection* m_data = nullptr;
    Database* m_store = nullptr;
    std::int64_t m_scheduleId = 0;
    std::int64_t m_revision = 0;
    std::optional<StagingLock> m_lock;
};

// Thrown by a write of a schedule in a write group while a large change of
// the schedule is written: the writer waits for it outside the group.
class LargeChangeAhead : public std::runtime_error
{
public:
    explicit LargeChangeAhead(endpoints::ScheduleRow ahead)
        : std::runtime_error("a large change of the schedule is being written"), schedule(std::move(ahead))
    {
    }
    endpoints::ScheduleRow schedule;
};

} // namespace vm::server
