#pragma once
// The REST endpoints of the schedule service: accounts and login, schedules,
// collaborators and schedule data, with the protocol's envelopes, status
// header, error codes and rights. Every endpoint is one entry of the route
// table (method, path pattern, login, body limit, handler); the envelopes,
// errors and notifications are handled in one place.

#include "ApiError.h"
#include "Crypto.h"
#include "JobPool.h"
#include "LoginLimiter.h"
#include "RestoreDrops.h"
#include "ScheduleData.h"
#include "Server.h"
#include "Store.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vm::server {

namespace endpoints {
struct ScheduleRow;
struct SelfHostedServer;
} // namespace endpoints
struct CallerRole;
struct ChangeCheck;
struct ChangeDocument;
struct ChangeOutcome;

struct ServiceOptions
{
    PasswordCost passwordCost = PasswordCost::interactive();
    std::string version = "6.0.0";
    int maxFailedLogins = 10;                 // per e-mail address
    int maxFailedLoginsPerAddress = 100;      // per client address: users behind one proxy share it
    std::int64_t failedLoginWindow = 15 * 60; // seconds
    std::int64_t deletionKeepTime = 30 * 24 * 3600;
    std::function<std::int64_t()> clock; // Unix seconds; the system clock when empty
    // The key file that seals the database passwords of self-hosted
    // schedules (see SecretKey); without one, or with one that is refused,
    // self-hosted schedules are refused.
    std::filesystem::path secretKeyFile;
    // Password hashes run on threads of their own (each hash holds the
    // cost's memory), several at once; logins beyond the queue are refused
    // without hashing. One client address (an office behind one proxy) has
    // up to half the queue (beyond it its logins are refused at once) and
    // runs on all threads but one, so that its logins are checked side by
    // side while a flood from one address never holds back another
    // address's login.
    int passwordHashThreads = 4;
    std::size_t passwordHashQueue = 64;
    std::size_t passwordHashQueuePerAddress = 32; // queued or running
    // Waits on other servers (connection tests, self-hosted schedules) run
    // on threads of their own, never on the front's workers.
    int outboundThreads = 16;
    std::size_t outboundQueue = 256;
    int connectionTestsPerAccount = 2; // at once; more are answered at once
    int connectionTestSeconds = 10;    // connect and each answer of a connection test
    std::size_t selfHostedRequestsPerServer = 4;  // running at once
    std::size_t selfHostedWaitingPerServer = 32;  // queued or running; more are refused
    int outboundWaitSeconds = 30; // in the queue, before a request is answered as failed
    // Runs while a posted change document is checked, before the last of
    // its items are read as clients read them (tests hold the check there).
    std::function<void()> whileCheckingChanges;
    // How long a slice of a large change may hold a SQLite store's writer
    // lock, which every other account's change waits for: the slices take
    // as many items as fit (see itemsForNextSlice). On MariaDB a slice
    // holds no lock that others wait for, and takes kItemsPerSlice items.
    std::chrono::nanoseconds sliceTime = kSliceTime;
    // Runs after each slice of a large change written a slice at a time is
    // committed, before the next one (tests hold the write there).
    std::function<void()> betweenSlices;
    // Runs once a data document or a schedule's record count has read the
    // caller's role, before it reads the items (tests hold the answer there).
    std::function<void()> whileAnswering;
};

// The bounds of the pool that checks passwords, as `options` give them: one
// client address's logins run on all its threads but one.
JobPool::Limits passwordHashLimits(const ServiceOptions& options);

// The size of a generated schedule: `days` days from 1 January of `firstYear`.
struct SampleData
{
    int employees = 20;
    int days = 365;
    int firstYear = 2024;
};

class Service : public RequestHandler
{
    struct Call;
    struct DataSession;
    struct LargeWrite;

public:
    explicit Service(Database& database, ServiceOptions options = {});

    enum class Login
    {
        None,
        Required
    };
    enum class Kind
    {
        Page, // plain text or HTML outside the API
        Api   // envelopes, data documents, errors of the protocol
    };
    // What the caller must be on the schedule of the path (its first
    // parameter) for the body to be read at all; the handler checks it
    // again with the rest.
    enum class Guard
    {
        None,
        Collaborator,
        OwnerOrAdmin
    };
    struct Route
    {
        const char* method;  // as meant, after "X-HTTP-Method-Override"
        const char* pattern; // "{}" stands for one path segment
        Login login;
        std::size_t bodyLimit; // the front caps it at its largest body
        Kind kind;
        void (*handler)(Service&, Call&);
        Guard guard = Guard::None;
    };
    const std::vector<Route>& routes() const { return m_routes; }

    // The front's side: the body limit of the route a request goes to, and
    // the answer to a complete request. A request on a self-hosted schedule
    // is answered from the threads of outbound waits.
    std::size_t bodyLimit(const HttpRequest& request) const override;
    // Before a body is read: the route, the token, and the caller's place on
    // the schedule where the route has a guard.
    std::optional<HttpResponse> admit(HttpRequest& request) override;
    // The uploads together are at the front's bound: `server_maintenance`
    // with Retry-After, as when the store cannot be reached.
    HttpResponse overloaded(const HttpRequest& request) override;
    HttpResponse handle(HttpRequest& request) override;

    // Administration from the command line. Throw ApiError on refusals.
    std::int64_t addUser(const std::string& email, const std::string& name, const std::string& password);
    struct Account
    {
        std::int64_t id;
        std::string email, name;
    };
    std::vector<Account> listUsers();
    bool userExists(const std::string& email);
    // Sets the password of an account and revokes its login tokens.
    void setPassword(const std::string& email, const std::string& password);
    // Creates a schedule owned by `ownerId`, with generated data when asked,
    // in one transaction, and returns its api id.
    std::string createSchedule(std::int64_t ownerId, const std::string& name, const std::string& description,
                               std::optional<SampleData> sample = std::nullopt);
    // Fills a schedule with generated demo data.
    void fillWithSampleData(const std::string& apiId, int employees, int days, int firstYear);
    // The notification that every login token receives once, with its first
    // answer after this call: texts per language code, `type` "information",
    // "warning" or "error". Replaces the one set before and returns its id.
    std::string setNotification(const nlohmann::json& messages, const std::string& type,
                                bool successfulRequestOnly, bool skipErrorMessage);
    void clearNotification();
    std::optional<nlohmann::json> notification();

    std::int64_t now() const;
    Database& database() { return m_database; }
    // Why self-hosted schedules are refused (the key file's problem); empty
    // when they are served. Reads the key file, or makes it, when that has
    // not happened yet.
    std::string selfHostedProblem() const;
    // The drops of the published versions kept by large writes that answers
    // of this process have scheduled and that have not ended yet (for
    // tests, which wait for a state).
    static std::size_t replacedDropsPending();

private:
    struct NewSchedule
    {
        std::string name, description, languageCode;
        bool active = true, changeLog = false;
        std::optional<SampleData> sample;
    };
    // The schedule's record inside the caller's write transaction on the
    // service's store, `server` given for a self-hosted one (its data state
    // is then not made here); returns the new api id and the record's id.
    std::pair<std::string, std::int64_t> insertSchedule(Connection& c, std::int64_t ownerId,
                                                        const NewSchedule& schedule,
                                                        const endpoints::SelfHostedServer* server = nullptr);
    // The data state of a new schedule and its sample data, inside the
    // caller's write transaction on the store of its data.
    void startScheduleData(Connection& data, std::int64_t scheduleId, const NewSchedule& schedule);
    void importSampleData(Connection& data, std::int64_t scheduleId, const SampleData& sample);

    // ---- self-hosted schedules (SelfHosted.cpp)
    // The connection to a schedule's data: the request's own for a schedule
    // of the service's store, a session of its self-hosted schema otherwise
    // (kept in the call). Failures there are SelfHostedError.
    Connection& dataOf(Call& call, const endpoints::ScheduleRow& schedule);
    // The same, or null when the self-hosted server cannot be reached (for
    // answers that can do without the data).
    Connection* dataIfReachable(Call& call, const endpoints::ScheduleRow& schedule);
    // The pool of a self-hosted schema, opened (and made, unless refused)
    // once per server, account, password and schema.
    std::shared_ptr<Database> selfHostedStore(const endpoints::SelfHostedServer& server,
                                              Database::Missing missing);
    void forgetSelfHostedStore(const endpoints::SelfHostedServer& server);
    const SecretKey& secretKey() const;
    // The stored password of a self-hosted schedule; the caller wipes it.
    std::string openPassword(const endpoints::SelfHostedServer& server) const;
    // Where the schema is and the account with its stored password; the
    // caller wipes the password.
    MariaDbAddress addressOf(const endpoints::SelfHostedServer& server) const;
    // Creates the schema on the server the body names, then the record.
    void createSelfHostedSchedule(Call& call, const NewSchedule& schedule, const nlohmann::json& body);
    // Runs `change`, which opens a write DataSession of the schedule `apiId`:
    // for a schedule of the service's store in a write group, so that
    // concurrent changes share one commit; for a self-hosted one on its own.
    void changeData(Call& call, const std::string& apiId, const std::function<void()>& change);

    // ---- large writes (LargeChanges.cpp)
    // Writes a change document that writtenInSlices() takes a slice per
    // transaction, as a LargeWrite: a transaction that checks the markers
    // and the role (`roleInSession`) and claims the schedule, the slices, a
    // transaction that checks them again and publishes the change. A change
    // that fails on the way leaves nothing: what it wrote goes again before
    // the lock does. False (and nothing written) when the change was stored
    // before under `changeId`.
    bool writeInSlices(Call& call, const std::string& apiId, const ChangeDocument& document,
                       const ChangeCheck& checked,
                       const std::function<CallerRole(DataSession&)>& roleInSession,
                       const std::optional<std::string>& changeId, ChangeOutcome& outcome);
    // Waits until no large write of `schedule` is written, and drops what one
    // left behind that ended without being published (a stop, a crash).
    void waitForLargeChange(Call& call, const endpoints::ScheduleRow& schedule);
    // Once the answer of a published large write of schedule `scheduleId`
    // has left: the published versions it kept for the readers meanwhile go,
    // a slice per transaction.
    void dropReplacedLater(Call& call, std::int64_t scheduleId);
    std::vector<Route> buildRoutes();
    const Route* findRoute(HttpRequest& request) const;
    HttpResponse handleHere(HttpRequest& request);
    // The server ("host:port") of the self-hosted schedule that a request
    // works on, or of the one that it creates; empty for every other request.
    std::string selfHostedServerOf(HttpRequest& request, const Route& route);
    // An error envelope, without the notification of a token.
    HttpResponse errorAnswer(const ApiError& error) const;
    // Finishes the request on `pool`: the front's worker is free meanwhile.
    // `work` fills the answer there as a handler does (throwing ApiError and
    // the like); when the pool refuses the job or gives it up, the answer is
    // `refusal`.
    void answerLater(Call& call, JobPool& pool, const std::string& key, std::size_t perKey,
                     std::function<void(HttpResponse&)> work, ApiError refusal,
                     std::function<void()> onRefused = {});
    // The answer to a failure while handling a request (an exception in
    // flight): its error envelope. Returns the HTTP status the error stands
    // for (the envelope's `status_code`).
    int answerFailure(const HttpRequest& request, HttpResponse& response);
    static std::int64_t collaboratorId(const std::string& segment);
    // Checks the bearer token (form, signature, expiry, revocation, account).
    void authenticate(Call& call);

    // accounts
    void loginWithToken(Call& call);
    void login(Call& call);
    void readUser(Call& call);
    void updateUser(Call& call);
    void changePassword(Call& call);
    void deleteUser(Call& call);
    // schedules
    void listSchedules(Call& call);
    void readSchedule(Call& call, const std::string& apiId);
    void createScheduleEndpoint(Call& call);
    void updateSchedule(Call& call, const std::string& apiId);
    void deleteSchedule(Call& call, const std::string& apiId);
    void transferSchedule(Call& call, const std::string& apiId);
    // The grants of an account on a MariaDB/MySQL server, or why it cannot connect.
    void testConnection(Call& call);
    // collaborators
    void listCollaborators(Call& call, const std::string& apiId);
    void addCollaborators(Call& call, const std::string& apiId);
    void updateCollaborator(Call& call, const std::string& apiId, std::int64_t collaboratorId);
    void leaveSchedule(Call& call, const std::string& apiId, std::int64_t collaboratorId);
    void removeCollaborator(Call& call, const std::string& apiId);
    void updateCollaborators(Call& call, const std::string& apiId);
    // schedule data
    void scheduleData(Call& call, const std::string& apiId);
    void readChangeLog(Call& call, const std::string& apiId);
    void purgeSchedule(Call& call, const std::string& apiId);
    void startRestore(Call& call, const std::string& apiId);
    void uploadRestoreData(Call& call, const std::string& apiId, const std::string& restore);
    // A slice of a restore as the route takes it: a slice refused for its
    // data ends its restore, which can then never finish (RestoreChecks.cpp).
    void uploadRestoreSlice(Call& call, const std::string& apiId, const std::string& restore);
    void endRefusedRestore(Call& call, const std::string& apiId, const std::string& restore) noexcept;
    void finishRestore(Call& call, const std::string& apiId, const std::string& restore);
    // Drops the staged rows of a restore that is over (finished or expired)
    // from the store of its schedule's data (the service's own when `store`
    // is null), a few thousand rows per transaction; a failure is logged,
    // and the rows go at the next start. A restore that is being dropped
    // already (its finish and the next start both ask) is left to that drop.
    void dropStagedRestore(const std::shared_ptr<Database>& store, std::int64_t restoreId) noexcept;

    struct PendingNotification
    {
        std::string tokenId;
        std::string id;
        nlohmann::json body;
    };
    // The notification for the token with this id when the token has not
    // received it yet and no other answer is carrying it to the token now.
    std::optional<PendingNotification> pendingNotification(const std::string& tokenId);
    // Marks it received once `response` went out completely; releases it otherwise.
    void deliverWith(HttpResponse& response, PendingNotification pending);
    void notificationSent(const PendingNotification& pending, bool sent);
    // Adds the token's notification to an envelope answer.
    void attachNotification(HttpResponse& response, const std::string& tokenId);

    Database& m_database;
    ServiceOptions m_options;
    std::string m_secret;
    std::string m_dummyHash; // verified against when an address is unknown, so timing tells nothing
    // Failed logins: in the process on SQLite (one process holds the file),
    // in the store on MariaDB (instances share it).
    LoginLimiter m_limiter;
    std::optional<SharedLoginLimiter> m_sharedLimiter;
    // Whether `key` has reached `limit` failed logins within the window.
    bool loginBlocked(const std::string& key, int limit);
    // Counts a login whose password was found wrong.
    void loginFailed(const std::string& key, int limit);
    // Refuses (too_may_requests, logged) a login whose e-mail or client
    // address has reached its limit.
    void refuseBlockedLogin(const std::string& emailKey, const std::string& addressKey);
    void loginSucceeded(const std::string& key);
    std::vector<Route> m_routes;

    mutable std::mutex m_secretKeyMutex;
    mutable std::optional<SecretKey> m_secretKey;
    mutable std::string m_secretKeyProblem;
    std::mutex m_selfHostedMutex;
    std::map<std::string, std::shared_ptr<Database>> m_selfHostedStores;
    RestoreDrops m_restoreDrops;
    // Last, so that they stop (and their jobs end) before anything the
    // jobs use goes.
    std::unique_ptr<JobPool> m_hashPool;
    std::unique_ptr<JobPool> m_outboundPool;
};

} // namespace vm::server
