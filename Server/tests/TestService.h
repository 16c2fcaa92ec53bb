#pragma once
// A real service on a free loopback port with a temporary database, and a
// small client that speaks the protocol to it.

#include "Server.h"
#include "Service.h"
#include "Store.h"

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>

namespace vm::server::test {

using Json = nlohmann::json;

// How long a test's client waits for a service: as long as the service takes
// (a loaded machine, a sanitizer build, password hashes, a large demo), so
// that no test depends on the machine's speed; only a service that never
// answers ends the wait.
constexpr std::time_t kHangLimitSeconds = 300;

// Gives `client` (plain or TLS) the hang limit for connecting, reading and
// writing, in place of the library's few seconds.
template <class HttpClient> HttpClient& waitingForTheService(HttpClient& client)
{
    client.set_connection_timeout(kHangLimitSeconds, 0);
    client.set_read_timeout(kHangLimitSeconds, 0);
    client.set_write_timeout(kHangLimitSeconds, 0);
    return client;
}

// A client of the service on loopback `port` that waits as long as it takes.
httplib::Client serviceClient(int port);

// Waits until `reached` holds, looking every few milliseconds, however long
// the machine takes; only the hang limit ends the wait. Whether it holds.
bool waitUntil(const std::function<bool()>& reached);

struct Answer
{
    int httpStatus = 0;
    std::string qmtStatus;
    std::string sorted;
    httplib::Headers headers;
    std::string body;
    Json json;

    // The error code of an error envelope, or "" for a success.
    std::string errorCode() const;
    const Json& data() const { return json.at("data"); }
};

enum class StoreKind
{
    Sqlite,
    MariaDb,
    SelfHosted // the service on SQLite, the schedules' data in schemas on the test MariaDB server
};
std::string storeName(const ::testing::TestParamInfo<StoreKind>& info);

// The MariaDB server of the tests: the address (without a schema) from
// VM_TEST_MARIADB, or from the file that VM_TEST_MARIADB_FILE names (written
// by the CTest fixture that starts a throw-away server). Empty with `why`
// set when there is none.
std::string testMariaDbServer(std::string& why);

// A store of its own for one test: a temporary SQLite file, or a fresh schema
// on the test MariaDB server that goes again at the end.
class TestStore
{
public:
    // Not ready, with the reason, when MariaDB is asked for and no server is
    // there: the test is then skipped with that reason.
    explicit TestStore(StoreKind kind);
    ~TestStore();
    TestStore(const TestStore&) = delete;
    TestStore& operator=(const TestStore&) = delete;
    bool ready() const { return !m_location.empty(); }
    // A file name or a mysql:// address for Database.
    const std::string& location() const { return m_location; }
    // The test MariaDB server (mysql://user@host:port) for self-hosted schedules.
    const std::string& server() const { return m_server; }
    const std::filesystem::path& folder() const { return m_folder; }
    const std::string& skipReason() const { return m_skipReason; }

private:
    StoreKind m_kind;
    std::filesystem::path m_folder;
    std::string m_server, m_schema, m_location, m_skipReason;
};

class ServiceFixture : public ::testing::Test
{
protected:
    // The store the service runs on; parameterised fixtures answer theirs.
    virtual StoreKind storeKind() const { return StoreKind::Sqlite; }

    void SetUp() override;
    void TearDown() override;
    // The service on the test's store (m_store), on a free port (SetUp's
    // second half).
    void startService();
    // Stops the service and serves the store again, as after a restart
    // (with the options the fixture holds now): the store is brought to the
    // current version on the way.
    void reopenStore();

    // Sends a request; `method` is the protocol's method (GET, POST, PUT,
    // DELETE) and goes on the wire as the client sends it (POST + override).
    // `extra` headers go with it.
    Answer call(const std::string& method, const std::string& path, const std::string& token,
                const std::string& body = "", const httplib::Headers& extra = {});
    Answer call(const std::string& method, const std::string& path, const std::string& token,
                const Json& body, const httplib::Headers& extra = {})
    {
        return call(method, path, token, body.dump(), extra);
    }

    // A service with the tests' options (cheap password hashes, three failed
    // logins, the test clock), and a front for it on a free loopback port.
    std::unique_ptr<Service> makeService(Database& database);
    static std::unique_ptr<HttpServer> makeServer(Service& service);

    std::int64_t addUser(const std::string& email, const std::string& password = "secret-1");
    std::string login(const std::string& email, const std::string& password = "secret-1",
                      bool remember = false);
    // Creates a schedule owned by the holder of `token`, with the service's
    // sample data when `sampleData`; returns its api id. On
    // StoreKind::SelfHosted it keeps its data on the test MariaDB server.
    std::string createSchedule(const std::string& token, const std::string& name = "Plan",
                               bool sampleData = false);
    // The settings members of a self-hosted schedule on the test MariaDB server.
    Json selfHostedSettings() const;
    // A session of the store that holds the data of the schedule `apiId`.
    PooledConnection dataOf(const std::string& apiId);
    // The schedule's id in the store (its data are kept under it), -1 when
    // there is no such schedule.
    std::int64_t scheduleIdOf(const std::string& apiId);
    // Invites `email` with `rights` and returns the collaborator id.
    std::int64_t invite(const std::string& ownerToken, const std::string& apiId, const std::string& email,
                        const std::string& rights, bool admin = false);
    // The update query of a client that holds the markers of `document`.
    static Json updateQuery(const Json& document, bool admin, const std::string& rights,
                            const Json& restricted = Json());

    std::unique_ptr<TestStore> m_store;
    std::filesystem::path m_folder;
    std::unique_ptr<Database> m_database;
    std::map<std::string, std::unique_ptr<Database>> m_dataStores; // self-hosted schemas by name
    std::set<std::string> m_selfHostedSchemas; // made by createSchedule, dropped at the end
    std::unique_ptr<Service> m_service;
    std::unique_ptr<HttpServer> m_server;
    std::thread m_thread;
    int m_port = 0;
    std::int64_t m_now = 1'800'000'000;
    // Runs while the service checks a posted change document (see
    // ServiceOptions::whileCheckingChanges), when a test sets it.
    std::function<void()> m_whileCheckingChanges;
    // Runs between the slices of a large change (see
    // ServiceOptions::betweenSlices), when a test sets it.
    std::function<void()> m_betweenSlices;
    // How long a slice may hold the store's writer lock (see
    // ServiceOptions::sliceTime), read when the service is made: long
    // enough that every slice holds kItemsPerSlice items, as the tests count
    // them, however slow the machine.
    std::chrono::nanoseconds m_sliceTime = std::chrono::hours(1);
    // Runs once an answer of schedule data has read the caller's role (see
    // ServiceOptions::whileAnswering), when a test sets it.
    std::function<void()> m_whileAnswering;
};

// Holds the service where it runs `seam` (the check of the next posted
// change document through ServiceFixture::m_whileCheckingChanges, a large
// change between its slices through m_betweenSlices) until released. A guard lets go
// after a minute: only a service that keeps something waiting for the hold
// (a check under the store's lock) ever meets it, and the test then sees
// that the hold had ended.
class CheckHold
{
public:
    explicit CheckHold(std::function<void()>& seam) : m_seam(seam)
    {
        m_seam = [this] {
            std::unique_lock lock(m_mutex);
            if (m_reached)
                return; // the next document only
            m_reached = m_holding = true;
            m_changed.notify_all();
            m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_released; });
            m_holding = false;
        };
    }
    ~CheckHold()
    {
        release();
        m_seam = nullptr;
    }
    CheckHold(const CheckHold&) = delete;
    CheckHold& operator=(const CheckHold&) = delete;

    // Waits until a check is held (or the service would never hold one).
    bool reached()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(kHangLimitSeconds),
                                  [this] { return m_reached; });
    }
    bool holding()
    {
        std::lock_guard lock(m_mutex);
        return m_holding;
    }
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }

private:
    std::function<void()>& m_seam;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_reached = false, m_holding = false, m_released = false;
};

// A service on a MariaDB store of its own (skipped when there is no server).
class MariaDbFixture : public ServiceFixture
{
protected:
    StoreKind storeKind() const override { return StoreKind::MariaDb; }
};

// A service fixture that runs on each store in turn: derive from it, write
// TEST_P and instantiate with `VM_ON_BOTH_STORES(Fixture)`.
class BothStoresFixture : public ServiceFixture, public ::testing::WithParamInterface<StoreKind>
{
protected:
    StoreKind storeKind() const override { return GetParam(); }
};

// A fixture on each store in turn whose owner (owner@example.org, logged in
// as `owner`) has one schedule (`apiId`).
class OwnedScheduleFixture : public BothStoresFixture
{
protected:
    void SetUp() override
    {
        ServiceFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        addUser("owner@example.org");
        owner = login("owner@example.org");
        apiId = createSchedule(owner);
    }

    std::string owner, apiId;
};

// The suites of schedule data run on a self-hosted schedule as well.
#define VM_ON_EVERY_STORE(fixture)                                                                           \
    INSTANTIATE_TEST_SUITE_P(Stores, fixture,                                                                \
                             ::testing::Values(::vm::server::test::StoreKind::Sqlite,                        \
                                               ::vm::server::test::StoreKind::MariaDb,                       \
                                               ::vm::server::test::StoreKind::SelfHosted),                   \
                             ::vm::server::test::storeName)

#define VM_ON_BOTH_STORES(fixture)                                                                           \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Stores, fixture,                                                                                     \
        ::testing::Values(::vm::server::test::StoreKind::Sqlite, ::vm::server::test::StoreKind::MariaDb),    \
        ::vm::server::test::storeName)

} // namespace vm::server::test
