// Benchmarks of velmora-server over loopback HTTP (HTTPS for the logins of
// an office) with a temporary database, measured as desktop clients work:
// each client keeps one connection open for its whole run and follows the
// markers of the answers it receives. Beside the service, SQLite (and
// MariaDB, for the MariaDB store and for a self-hosted schedule's schema) run
// the same inserts directly, so that the service's own share of a change is
// visible.
#include "../Json/ChildProcess.h"
#include "ClientReader.h"
#include "DataTypes.h"
#include "Server.h"
#include "Service.h"
#include "Store.h"
#include "StoredItems.h"

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <benchmark/benchmark.h>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <httplib.h>
#include <latch>
#include <map>
#include <memory>
#include <mutex>
#include <mysql.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <stdexcept>
#include <string_view>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>

namespace {

// One and eight clients, one run each, timed by the wall clock.
void oneAndEightClients(benchmark::internal::Benchmark* run)
{
    run->ArgNames({"clients"})->Arg(1)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

using Json = nlohmann::json;
using Clock = std::chrono::steady_clock;
using namespace vm::server;

constexpr int kYears = 3;
constexpr int kChangesPerClient = 200;

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Loopback, every client of a benchmark from one address.
ListenOptions loopback()
{
    ListenOptions listen;
    listen.port = 0;
    listen.logRequests = false;
    listen.maxConnectionsPerAddress = 5000;
    return listen;
}

// A service on `database`, served on a free port by a thread of its own until
// it goes.
class ServedService
{
public:
    ServedService(Database& database, const ServiceOptions& options, const ListenOptions& listen)
        : service(database, options), m_server(service, listen)
    {
        port = m_server.bind();
        m_thread = std::thread([this] { m_server.run(); });
    }
    ~ServedService()
    {
        m_server.stop();
        m_thread.join();
    }
    ServedService(const ServedService&) = delete;
    ServedService& operator=(const ServedService&) = delete;

    Service service;
    int port = 0;

private:
    HttpServer m_server;
    std::thread m_thread;
};

// One service with one generated schedule of `employees` × three years.
class Environment
{
public:
    explicit Environment(int employees) : employees(employees)
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("vm-server-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_folder);
        databasePath = (m_folder / "bench.db").string();
        m_database = std::make_unique<Database>(databasePath);
        ServiceOptions options;
        options.passwordCost = PasswordCost::minimal();
        m_served = std::make_unique<ServedService>(*m_database, options, loopback());
        port = m_served->port;
        // The same file served with synchronous=NORMAL, for the comparison.
        m_normalDatabase = std::make_unique<Database>(databasePath, Durability::Normal);
        m_normalServed = std::make_unique<ServedService>(*m_normalDatabase, options, loopback());
        normalPort = m_normalServed->port;
        auto& service = m_served->service;
        const auto owner = service.addUser("bench@example.org", "Bench", "bench-password");
        apiId = service.createSchedule(owner, "Bench", "");
        service.fillWithSampleData(apiId, employees, kYears * 365, 2024);
        auto connection = m_database->acquire();
        auto row = connection->query("SELECT id FROM schedules WHERE api_id = ?");
        row.bind(1, apiId);
        row.step();
        scheduleId = row.getInt(0);
    }
    ~Environment()
    {
        m_normalServed.reset();
        m_normalDatabase.reset();
        m_served.reset();
        m_database.reset();
        std::filesystem::remove_all(m_folder);
    }

    int employees;
    int port = 0;
    int normalPort = 0;
    std::string apiId;
    std::int64_t scheduleId = 0;
    std::string databasePath;

private:
    std::filesystem::path m_folder;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<ServedService> m_served;
    std::unique_ptr<Database> m_normalDatabase;
    std::unique_ptr<ServedService> m_normalServed;
};

Environment& environment(int employees)
{
    static std::map<int, std::unique_ptr<Environment>> environments;
    if (!environments.count(employees))
        environments[employees] = std::make_unique<Environment>(employees);
    return *environments[employees];
}

// A desktop client: one kept-alive connection for all its requests.
class Client
{
public:
    explicit Client(int port) : m_client("127.0.0.1", port) { keepAlive(); }
    // Over HTTPS, trusting only the certificate in `caFile`.
    Client(int port, const std::string& caFile) : m_client("https://127.0.0.1:" + std::to_string(port))
    {
        keepAlive();
        m_client.set_ca_cert_path(caFile.c_str());
        m_client.enable_server_certificate_verification(true);
    }

    // Opens the connection (and its TLS session) with a request that needs
    // no login, so that what follows measures the requests alone.
    bool greet()
    {
        auto result = m_client.Get("/version");
        if (!result)
            m_lastError = "no answer: " + httplib::to_string(result.error());
        return result && result->status == 200;
    }

    // Sends a request and returns its answer's body once its last byte has
    // arrived; nothing (and lastError says why) when the exchange broke.
    std::optional<std::string> exchange(const std::string& method, const std::string& path,
                                        const std::string& body)
    {
        httplib::Headers headers;
        if (!m_token.empty())
            headers.emplace("Authorization", "Bearer " + m_token);
        if (method != "POST")
            headers.emplace("X-HTTP-Method-Override", method);
        auto result =
            m_client.Post(("/v1/" + path + "?rok=1&lang=en").c_str(), headers, body, "application/json");
        if (!result) {
            m_lastError = "no answer: " + httplib::to_string(result.error());
            return std::nullopt;
        }
        if (result->status != 200)
            m_lastError = "HTTP " + std::to_string(result->status);
        return std::move(result->body);
    }

    Json request(const std::string& method, const std::string& path, const std::string& body)
    {
        const auto text = exchange(method, path, body);
        if (!text)
            return Json();
        auto answer = Json::parse(*text, nullptr, false);
        if (answer.is_object() && answer.contains("error"))
            m_lastError = answer["error"].dump();
        else if (answer.is_discarded())
            m_lastError = "not JSON: " + text->substr(0, 200);
        return answer;
    }

    // Why the last refused request was refused (the error envelope, or what
    // broke the exchange).
    const std::string& lastError() const { return m_lastError; }

    const std::string& token() const { return m_token; }
    // The update query of the markers the client holds.
    const Json& updateQuery() const { return m_query; }

    bool login(const std::string& email = "bench@example.org", const std::string& password = "bench-password")
    {
        auto answer = request("POST", "login", Json{{"email", email}, {"password", password}}.dump());
        if (!answer.contains("data"))
            return false;
        m_token = answer["data"]["token"].get<std::string>();
        return true;
    }

    // Opens the schedule (a full load) and keeps its markers.
    bool open(const std::string& apiId)
    {
        auto document = request("GET", "schedules/" + apiId + "/data", "");
        if (!document.contains("timestamps"))
            return false;
        m_query = {{"admin", true},
                   {"rights", "full"},
                   {"tsadb", document["timestamps"]["adb"]},
                   {"tssdb", document["timestamps"]["sdb"]}};
        return true;
    }

    // Posts a change and follows the markers of the incremental answer.
    bool post(const std::string& apiId, const Json& change)
    {
        return follow(request("POST", "schedules/" + apiId + "/data",
                              Json{{"schedule_data", change}, {"update_query", m_query}}.dump()));
    }

    // Takes the markers of an incremental answer; false for any other answer.
    bool follow(const Json& answer)
    {
        if (!answer.contains("timestamps"))
            return false;
        m_query["tsadb"] = answer["timestamps"]["adb"];
        m_query["tssdb"] = answer["timestamps"]["sdb"];
        return true;
    }

private:
    void keepAlive()
    {
        m_client.set_keep_alive(true);
        m_client.set_tcp_nodelay(true); // as curl, the desktop client's transport, does
        m_client.set_read_timeout(600, 0);
    }

    httplib::Client m_client;
    std::string m_token;
    Json m_query;
    std::string m_lastError;
};

// A new absence of one employee on one day; `round` walks through the days.
Json absenceChange(int employees, int client, int round)
{
    const int employee = 1 + (client * 37 + round) % employees;
    char date[16];
    std::snprintf(date, sizeof date, "2027-%02d-%02d", 1 + (round / 28) % 12, 1 + round % 28);
    return {{"absence",
             {{"c", Json::array({{{"employee_id", employee},
                                  {"leave_type_id", 2},
                                  {"date", date},
                                  {"time_of_day", 0},
                                  {"plan_type", 0}}})}}}};
}

double percentile(std::vector<double> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void reportLatencies(benchmark::State& state, const std::vector<double>& milliseconds, double seconds)
{
    state.counters["p50_ms"] = percentile(milliseconds, 0.5);
    state.counters["p99_ms"] = percentile(milliseconds, 0.99);
    state.counters["changes_per_s"] = seconds > 0 ? static_cast<double>(milliseconds.size()) / seconds : 0;
}

// Runs `work(client)` on `clients` threads at once; each returns its
// latencies in milliseconds. Adds them to `latencies` and returns the wall
// time in seconds.
template <class Work> double runClients(int clients, std::vector<double>& latencies, Work work)
{
    std::mutex mutex;
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int i = 0; i < clients; ++i)
        threads.emplace_back([&, i] {
            auto own = work(i);
            std::lock_guard lock(mutex);
            latencies.insert(latencies.end(), own.begin(), own.end());
        });
    for (auto& thread : threads)
        thread.join();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The round trips of `clients` clients, client i on ports[i % ports.size()]:
// each logs in, opens the schedule and posts kChangesPerClient new absences
// on its kept-alive connection, reading the incremental answers.
void runChangeRoundTrips(benchmark::State& state, const std::vector<int>& ports, const std::string& apiId,
                         int employees, int clients, std::atomic<int>& generation, int firstRound)
{
    std::vector<double> latencies;
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<Client>> connections;
        for (int i = 0; i < clients; ++i) {
            connections.push_back(std::make_unique<Client>(ports[i % ports.size()]));
            if (!connections.back()->login() || !connections.back()->open(apiId)) {
                state.SkipWithError("cannot open the schedule");
                return;
            }
        }
        const int base = firstRound + generation.fetch_add(1) * clients * kChangesPerClient;
        std::atomic<bool> failed{false};
        seconds += runClients(clients, latencies, [&](int i) {
            std::vector<double> own;
            for (int round = 0; round < kChangesPerClient && !failed; ++round) {
                const auto before = Clock::now();
                if (!connections[i]->post(apiId, absenceChange(employees, i, base + round))) {
                    failed = true;
                    break;
                }
                own.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            }
            return own;
        });
        if (failed)
            state.SkipWithError("a change was refused");
    }
    reportLatencies(state, latencies, seconds);
}

// Change round trips: `clients` clients (range 1) on the schedule of range(0)
// employees.
void BM_ChangeRoundTrip(benchmark::State& state)
{
    auto& env = environment(static_cast<int>(state.range(0)));
    const int clients = static_cast<int>(state.range(1));
    const int port = state.range(2) != 0 ? env.port : env.normalPort;
    static std::atomic<int> generation{0};
    runChangeRoundTrips(state, {port}, env.apiId, env.employees, clients, generation, 0);
}
BENCHMARK(BM_ChangeRoundTrip)
    ->ArgNames({"employees", "clients", "sync_full"})
    ->ArgsProduct({{100, 500, 2000}, {1, 8}, {1, 0}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One client's change round trips while 2,000 idle keep-alive connections
// and 200 slow senders (half a header, or a declared body never sent) hold
// connections to the same service.
void BM_ChangeRoundTripUnderHostileLoad(benchmark::State& state)
{
    auto& env = environment(500);
    std::vector<int> held;
    const auto connect = [&](const std::string& first) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(env.port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return;
        }
        if (!first.empty() && ::send(fd, first.data(), first.size(), MSG_NOSIGNAL) < 0) {
            ::close(fd);
            return;
        }
        held.push_back(fd);
    };
    for (int i = 0; i < 2000; ++i)
        connect("");
    for (int i = 0; i < 200; ++i)
        connect(i % 2 ? "POST /v1/login HTTP/1.1\r\nHost: x\r\n"
                      : "POST /v1/login HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{");
    std::vector<double> latencies;
    double seconds = 0;
    for (auto _ : state) {
        Client client(env.port);
        if (!client.login() || !client.open(env.apiId)) {
            state.SkipWithError("cannot open the schedule");
            break;
        }
        const auto start = Clock::now();
        for (int round = 0; round < kChangesPerClient; ++round) {
            const auto before = Clock::now();
            if (!client.post(env.apiId, absenceChange(env.employees, 77, 50000 + round))) {
                state.SkipWithError("a change was refused");
                break;
            }
            latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    state.counters["held_connections"] = static_cast<double>(held.size());
    for (int fd : held)
        ::close(fd);
    reportLatencies(state, latencies, seconds);
}
BENCHMARK(BM_ChangeRoundTripUnderHostileLoad)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the same new rows written by SQLite itself, one transaction
// per change (the item, the schedule's data revision), with `clients`
// connections at once, on the same database file as the service.
void BM_SqliteDirectInserts(benchmark::State& state)
{
    auto& env = environment(static_cast<int>(state.range(0)));
    const int clients = static_cast<int>(state.range(1));
    const bool full = state.range(2) != 0;
    static std::atomic<std::int64_t> nextId{50'000'000};
    std::vector<double> latencies;
    double seconds = 0;
    for (auto _ : state) {
        std::atomic<bool> failed{false};
        seconds += runClients(clients, latencies, [&](int i) {
            std::vector<double> own;
            sqlite3* db = nullptr;
            if (sqlite3_open(env.databasePath.c_str(), &db) != SQLITE_OK) {
                failed = true;
                sqlite3_close(db);
                return own;
            }
            sqlite3_busy_timeout(db, 30000);
            sqlite3_exec(db, full ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL", nullptr, nullptr,
                         nullptr);
            sqlite3_stmt* insert = nullptr;
            sqlite3_prepare_v2(db,
                               "INSERT INTO items (schedule_id, type, id, owner_id, revision, body) "
                               "VALUES (?, 0, ?, ?, 1, ?)",
                               -1, &insert, nullptr);
            sqlite3_stmt* bump = nullptr;
            sqlite3_prepare_v2(db,
                               "UPDATE schedule_data SET data_revision = data_revision WHERE schedule_id = ?",
                               -1, &bump, nullptr);
            for (int round = 0; round < kChangesPerClient && !failed; ++round) {
                const auto before = Clock::now();
                const auto id = nextId.fetch_add(1);
                const std::string body = absenceChange(env.employees, i, round)["absence"]["c"][0].dump();
                bool ok = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
                sqlite3_bind_int64(insert, 1, env.scheduleId);
                sqlite3_bind_int64(insert, 2, id);
                sqlite3_bind_int64(insert, 3, 1);
                sqlite3_bind_text(insert, 4, body.c_str(), -1, SQLITE_TRANSIENT);
                ok = ok && sqlite3_step(insert) == SQLITE_DONE;
                sqlite3_reset(insert);
                sqlite3_bind_int64(bump, 1, env.scheduleId);
                ok = ok && sqlite3_step(bump) == SQLITE_DONE;
                sqlite3_reset(bump);
                ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
                if (!ok) {
                    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                    failed = true;
                    break;
                }
                own.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            }
            sqlite3_finalize(insert);
            sqlite3_finalize(bump);
            // The reference rows must not show up in the service's documents.
            sqlite3_exec(db, "DELETE FROM items WHERE type = 0 AND id >= 50000000", nullptr, nullptr,
                         nullptr);
            sqlite3_close(db);
            return own;
        });
        if (failed)
            state.SkipWithError("SQLite refused an insert");
    }
    reportLatencies(state, latencies, seconds);
}
BENCHMARK(BM_SqliteDirectInserts)
    ->ArgNames({"employees", "clients", "sync_full"})
    ->ArgsProduct({{100, 500, 2000}, {1, 8}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- restore ---------------------------------------------------------------------
//
// The backup of the 500-employee schedule as the client holds it (the items
// of its full document, per data type), restored through the service into a
// schedule of its own: start, slices as the client sends them, finish.
// Beside it, the same rows written by SQLite itself into that schedule in one
// transaction.

struct Backup
{
    struct Slice
    {
        DataType type;
        std::string text;                                        // {"key": {"c": [...]}}
        std::vector<std::pair<std::int64_t, std::string>> items; // id, body
        // The cascading references of the items, as the service stores them.
        std::vector<std::tuple<std::int64_t, DataType, std::int64_t>> references; // source id, target
    };
    std::vector<Slice> slices;
    std::size_t items = 0;
};

constexpr std::size_t kItemsPerSlice = 5000;

const Backup& backupOf(Environment& env)
{
    static std::map<int, Backup> backups;
    auto& backup = backups[env.employees];
    if (!backup.slices.empty())
        return backup;
    Client client(env.port);
    if (!client.login())
        return backup;
    const auto document = client.request("GET", "schedules/" + env.apiId + "/data", "");
    for (const auto& [key, lists] : document.items()) {
        const auto type = dataTypeByKey(key);
        if (!type || !lists.contains("cu"))
            continue;
        const auto& all = lists["cu"];
        for (std::size_t first = 0; first < all.size(); first += kItemsPerSlice) {
            Backup::Slice slice{*type, {}, {}, {}};
            Json part = Json::array();
            for (std::size_t i = first; i < std::min(all.size(), first + kItemsPerSlice); ++i) {
                part.push_back(all[i]);
                const auto id = all[i]["id"].get<std::int64_t>();
                slice.items.emplace_back(id, all[i].dump());
                for (const auto& [targetType, targetId] : items::cascadingTargets(*type, all[i]))
                    slice.references.emplace_back(id, targetType, targetId);
            }
            slice.text = Json{{key, {{"c", part}}}}.dump();
            backup.items += slice.items.size();
            backup.slices.push_back(std::move(slice));
        }
    }
    return backup;
}

// The backup and the schedule that the restores of the benchmark replace,
// made once; without a backup (the benchmark skipped) when the service does
// not give them.
struct RestoreSetup
{
    const Backup* backup = nullptr;
    std::string target;
    std::int64_t targetId = 0;
};

RestoreSetup restoreSetup(benchmark::State& state, Environment& env)
{
    static RestoreSetup setup;
    if (!setup.backup) {
        Client client(env.port);
        const auto& backup = backupOf(env);
        auto created =
            client.login() ? client.request("POST", "schedules", Json{{"name", "Restored"}}.dump()) : Json();
        if (!backup.slices.empty() && created.contains("data"))
            setup = {&backup, created["data"]["api_id"].get<std::string>(),
                     created["data"]["id"].get<std::int64_t>()};
    }
    if (!setup.backup)
        state.SkipWithError("cannot read the backup");
    return setup;
}

// Restores into a new schedule and into the one that holds the rows, two runs each.
void newAndFilled(benchmark::internal::Benchmark* run)
{
    run->ArgName("filled")->Arg(0)->Arg(1)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// A new schedule for a restore into one (range 0 of the restores: 0), made
// while the clock is stopped; its api id and record id.
std::pair<std::string, std::int64_t> newRestoreTarget(benchmark::State& state, Client& client)
{
    state.PauseTiming();
    static int made = 0;
    auto created = client.request("POST", "schedules",
                                  Json{{"name", "Restored anew " + std::to_string(++made)}}.dump());
    state.ResumeTiming();
    if (!created.contains("data"))
        return {};
    return {created["data"]["api_id"].get<std::string>(), created["data"]["id"].get<std::int64_t>()};
}

// Waits (the clock stopped) until the staged rows of the restores before
// are gone: the service drops them after its answer to the finish, and a
// restore or a reference measured meanwhile would share the store's writer
// with that drop. False when they are still there after two minutes.
bool stagedRowsGone(benchmark::State& state, Environment& env)
{
    state.PauseTiming();
    sqlite3* db = nullptr;
    bool gone = false;
    if (sqlite3_open_v2(env.databasePath.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 30000);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM restores", -1, &count, nullptr);
        for (int round = 0; count && !gone && round < 1200; ++round) {
            gone = sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) == 0;
            sqlite3_reset(count);
            if (!gone)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        sqlite3_finalize(count);
    }
    sqlite3_close(db);
    state.ResumeTiming();
    if (!gone)
        state.SkipWithError("the staged rows of an earlier restore are still there");
    return gone;
}

// A restore as the client sends it: start, the slices, finish. Adds the
// finish's seconds; false with the reason given to `state` when refused.
bool restoreThroughTheService(benchmark::State& state, Client& client, const Backup& backup,
                              const std::string& target, double& finishSeconds)
{
    const auto started = client.request("POST", "schedules/" + target + "/restore/start",
                                        Json{{"backed_up_schedule_id", nullptr}, {"creator", "bench"}}.dump());
    if (!started.contains("data")) {
        state.SkipWithError("cannot start the restore");
        return false;
    }
    const auto path = "schedules/" + target + "/restore/" + std::to_string(started["data"]["id"].get<int>());
    for (const auto& slice : backup.slices)
        if (!client.request("POST", path + "/data", "{\"schedule_data\":" + slice.text + "}").contains("data")) {
            state.SkipWithError("a slice was refused");
            return false;
        }
    const auto before = Clock::now();
    if (!client.request("POST", path + "/finish", "").contains("data")) {
        state.SkipWithError("the finish was refused");
        return false;
    }
    finishSeconds += std::chrono::duration<double>(Clock::now() - before).count();
    return true;
}

// Range 0 ("filled"): 0 restores into a new schedule each time, 1 into the
// schedule that holds the backup already (restored once before the clock runs).
void BM_RestoreThroughTheService(benchmark::State& state)
{
    auto& env = environment(500);
    const auto setup = restoreSetup(state, env);
    Client client(env.port);
    if (!setup.backup || !client.login())
        return;
    const bool filled = state.range(0) != 0;
    double finishSeconds = 0;
    static bool targetFilled = false;
    if (filled && !targetFilled) {
        double ignored = 0;
        if (!restoreThroughTheService(state, client, *setup.backup, setup.target, ignored))
            return;
        targetFilled = true;
    }
    for (auto _ : state) {
        if (!stagedRowsGone(state, env))
            return;
        const auto target = filled ? setup.target : newRestoreTarget(state, client).first;
        if (target.empty()) {
            state.SkipWithError("cannot create the schedule");
            return;
        }
        if (!restoreThroughTheService(state, client, *setup.backup, target, finishSeconds))
            return;
    }
    state.counters["items"] = static_cast<double>(setup.backup->items);
    state.counters["finish_s"] = finishSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RestoreThroughTheService)->Apply(newAndFilled);

// The reference: SQLite's own prepared statements write the same rows in one
// transaction, into a new schedule (range 0) or replacing the items and
// references of the schedule that holds them (range 1): the items alone
// (range 1 "references" 0), or with the cascading references that a restore
// writes beside them (1), the same rows as the service's; in the order of
// the schedule's keys, which is SQLite's fastest.
void BM_SqliteBulkInsertOfTheBackup(benchmark::State& state)
{
    auto& env = environment(500);
    const auto setup = restoreSetup(state, env);
    Client client(env.port);
    if (!setup.backup || !client.login())
        return;
    const auto& backup = *setup.backup;
    const bool filled = state.range(0) != 0;
    const bool withReferences = state.range(1) != 0;
    sqlite3* db = nullptr;
    if (sqlite3_open(env.databasePath.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        state.SkipWithError("cannot open the database");
        return;
    }
    sqlite3_busy_timeout(db, 30000);
    sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO items (schedule_id, type, id, owner_id, revision, body) VALUES (?, ?, ?, 0, 1, ?)",
        -1, &insert, nullptr);
    sqlite3_stmt* insertReference = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT OR IGNORE INTO item_references (schedule_id, source_type, source_id, target_type, "
        "target_id) VALUES (?, ?, ?, ?, ?)",
        -1, &insertReference, nullptr);
    // SQLite's best order: the slices by the keys of the items table (data
    // type, id), each slice's items, then their references.
    std::vector<const Backup::Slice*> inKeyOrder;
    for (const auto& slice : backup.slices)
        inKeyOrder.push_back(&slice);
    std::stable_sort(inKeyOrder.begin(), inKeyOrder.end(), [](const auto* a, const auto* b) {
        return std::pair(a->type, a->items.front().first) < std::pair(b->type, b->items.front().first);
    });
    std::size_t references = 0;
    for (auto _ : state) {
        if (!stagedRowsGone(state, env))
            break;
        const auto scheduleId = filled ? setup.targetId : newRestoreTarget(state, client).second;
        bool ok = scheduleId > 0 && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
        const auto clear = "DELETE FROM item_references WHERE schedule_id = " + std::to_string(scheduleId) +
                           "; DELETE FROM items WHERE schedule_id = " + std::to_string(scheduleId);
        ok = ok && sqlite3_exec(db, clear.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
        for (const auto* slice : inKeyOrder) {
            for (const auto& [id, body] : slice->items) {
                sqlite3_bind_int64(insert, 1, scheduleId);
                sqlite3_bind_int64(insert, 2, slice->type);
                sqlite3_bind_int64(insert, 3, id);
                sqlite3_bind_text(insert, 4, body.data(), static_cast<int>(body.size()), SQLITE_STATIC);
                ok = ok && sqlite3_step(insert) == SQLITE_DONE;
                sqlite3_reset(insert);
            }
            if (!withReferences)
                continue;
            for (const auto& [sourceId, targetType, targetId] : slice->references) {
                sqlite3_bind_int64(insertReference, 1, scheduleId);
                sqlite3_bind_int64(insertReference, 2, slice->type);
                sqlite3_bind_int64(insertReference, 3, sourceId);
                sqlite3_bind_int64(insertReference, 4, targetType);
                sqlite3_bind_int64(insertReference, 5, targetId);
                ok = ok && sqlite3_step(insertReference) == SQLITE_DONE;
                sqlite3_reset(insertReference);
                ++references;
            }
        }
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (!ok) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            state.SkipWithError("SQLite refused the rows");
            break;
        }
    }
    sqlite3_finalize(insertReference);
    sqlite3_finalize(insert);
    sqlite3_close(db);
    state.counters["items"] = static_cast<double>(backup.items);
    state.counters["references"] =
        static_cast<double>(references) / static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}
BENCHMARK(BM_SqliteBulkInsertOfTheBackup)
    ->ArgNames({"filled", "references"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The service's check of a restore's slices before it stages them, without
// the store and without parsing them (which costs some 4 µs an item): the
// items of each slice checked as a restore's upload does. Range 0 "check":
// 0 the items read by the client's data module alone, what an item cost
// before its members were checked; 1 every item checked member by member and
// read; 2 the member check alone.
void BM_CheckSlicesAsRestored(benchmark::State& state)
{
    const auto& backup = backupOf(environment(500));
    if (backup.slices.empty()) {
        state.SkipWithError("cannot read the backup");
        return;
    }
    static const auto parsed = [&] {
        std::vector<std::pair<DataType, Json>> slices;
        for (const auto& slice : backup.slices)
            slices.emplace_back(slice.type, Json::parse(slice.text).begin().value()["c"]);
        return slices;
    }();
    const auto check = state.range(0);
    const auto origin = check == 1 ? ClientReader::Origin::Restored : ClientReader::Origin::Created;
    for (auto _ : state) {
        for (const auto& [type, items] : parsed) {
            ClientReader reader;
            for (const auto& item : items) {
                const auto id = item["id"].get<std::int64_t>();
                if (check == 2)
                    ClientReader::checkMembers(type, id, item, ClientReader::Origin::Restored);
                else
                    reader.add(type, id, item, origin);
            }
            reader.check();
        }
    }
    state.counters["items"] = static_cast<double>(backup.items);
    state.counters["items_per_s"] =
        benchmark::Counter(static_cast<double>(backup.items * static_cast<std::size_t>(state.iterations())),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CheckSlicesAsRestored)
    ->ArgName("check")
    ->DenseRange(0, 2)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- MariaDB as the service's store ---------------------------------------------
//
// The server comes from VM_BENCH_MARIADB (or VM_TEST_MARIADB),
// mysql://user@host:port, the password from VELMORA_DB_PASSWORD; without one
// these benchmarks are skipped. tools/mariadb-test-server.sh starts a server
// that commits durably (innodb_flush_log_at_trx_commit=1), as the reference
// below does on the same server.

std::string benchMariaDbServer()
{
    for (const char* name : {"VM_BENCH_MARIADB", "VM_TEST_MARIADB"})
        if (const char* value = std::getenv(name); value && *value)
            return value;
    return "";
}

// Two service instances on one MariaDB store holding the generated schedule.
class MariaDbEnvironment
{
public:
    MariaDbEnvironment(const std::string& server, int employees) : employees(employees)
    {
        const char* password = std::getenv("VELMORA_DB_PASSWORD");
        m_password = password ? password : "";
        schema = "vm_bench_" + std::to_string(std::random_device{}());
        location = server + "/" + schema;
        ServiceOptions options;
        options.passwordCost = PasswordCost::minimal();
        for (int i = 0; i < 2; ++i) {
            auto& instance = m_instances[i];
            instance.database =
                std::make_unique<Database>(location, Durability::Full, Database::Missing::Create, m_password);
            instance.served = std::make_unique<ServedService>(*instance.database, options, loopback());
            ports[i] = instance.served->port;
        }
        auto& service = m_instances[0].served->service;
        const auto owner = service.addUser("bench@example.org", "Bench", "bench-password");
        apiId = service.createSchedule(owner, "Bench", "");
        service.fillWithSampleData(apiId, employees, kYears * 365, 2024);
        auto connection = m_instances[0].database->acquire();
        auto row = connection->query("SELECT id FROM schedules WHERE api_id = ?");
        row.bind(1, apiId);
        row.step();
        scheduleId = row.getInt(0);
    }
    ~MariaDbEnvironment()
    {
        for (auto& instance : m_instances) {
            instance.served.reset();
            instance.database.reset();
        }
        auto address = parseMariaDbAddress(location);
        address.password = m_password;
        openMariaDbServer(address)->exec(("DROP DATABASE IF EXISTS `" + schema + "`").c_str());
    }

    MariaDbAddress address() const
    {
        auto result = parseMariaDbAddress(location);
        result.password = m_password;
        return result;
    }

    int employees;
    int ports[2] = {0, 0};
    std::string schema, location, apiId;
    std::int64_t scheduleId = 0;

private:
    struct Instance
    {
        std::unique_ptr<Database> database;
        std::unique_ptr<ServedService> served;
    };
    std::string m_password;
    Instance m_instances[2];
};

// The one environment of its kind on the MariaDB server of the benchmark,
// made on first use for the 500-employee schedule; null (the benchmark
// skipped with the reason) when no server is named.
template <class Environment> Environment* sharedMariaDbEnvironment(benchmark::State& state)
{
    static std::unique_ptr<Environment> environment;
    const auto server = benchMariaDbServer();
    if (server.empty()) {
        state.SkipWithError("no MariaDB server: set VM_BENCH_MARIADB=mysql://user@host:port");
        return nullptr;
    }
    if (!environment)
        environment = std::make_unique<Environment>(server, 500);
    return environment.get();
}

// Change round trips of 8 clients on the 500-employee schedule in a MariaDB
// store, served by one instance or by two (range 0): each client keeps its
// connection, and the clients are spread over the instances as a load
// balancer spreads connections.
void BM_MariaDbChangeRoundTrip(benchmark::State& state)
{
    auto* env = sharedMariaDbEnvironment<MariaDbEnvironment>(state);
    if (!env)
        return;
    const int instances = static_cast<int>(state.range(0));
    const int clients = static_cast<int>(state.range(1));
    static std::atomic<int> generation{0};
    std::vector<int> ports(env->ports, env->ports + instances);
    runChangeRoundTrips(state, ports, env->apiId, env->employees, clients, generation, 100000);
}
BENCHMARK(BM_MariaDbChangeRoundTrip)
    ->ArgNames({"instances", "clients"})
    ->ArgsProduct({{1, 2}, {1, 8}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The reference: the same new rows written by MariaDB's own prepared
// statements through the C client, one transaction per change (the item, the
// schedule's data revision), `clients` sessions at once, on the same server
// and schema with the same durability.
void runMariaDbDirectInserts(benchmark::State& state, const MariaDbAddress& address,
                             std::int64_t scheduleIdOf, int employees, int clients)
{
    static std::atomic<std::int64_t> nextId{50'000'000};
    std::vector<double> latencies;
    double seconds = 0;
    for (auto _ : state) {
        std::atomic<bool> failed{false};
        seconds += runClients(clients, latencies, [&](int i) {
            std::vector<double> own;
            MYSQL* db = mysql_init(nullptr);
            if (!mysql_real_connect(db, address.host.c_str(), address.user.c_str(), address.password.c_str(),
                                    address.schema.c_str(), address.port, nullptr, 0)) {
                failed = true;
                mysql_close(db);
                return own;
            }
            const std::string insertSql =
                "INSERT INTO items (schedule_id, type, id, owner_id, revision, body) "
                "VALUES (?, 0, ?, 1, 1, ?)";
            const std::string bumpSql =
                "UPDATE schedule_data SET data_revision = data_revision WHERE schedule_id = ?";
            MYSQL_STMT* insert = mysql_stmt_init(db);
            MYSQL_STMT* bump = mysql_stmt_init(db);
            mysql_stmt_prepare(insert, insertSql.data(), insertSql.size());
            mysql_stmt_prepare(bump, bumpSql.data(), bumpSql.size());
            long long scheduleId = scheduleIdOf;
            long long id = 0;
            std::string body;
            unsigned long bodyLength = 0;
            MYSQL_BIND params[3]{};
            params[0].buffer_type = MYSQL_TYPE_LONGLONG;
            params[0].buffer = &scheduleId;
            params[1].buffer_type = MYSQL_TYPE_LONGLONG;
            params[1].buffer = &id;
            params[2].buffer_type = MYSQL_TYPE_STRING;
            params[2].length = &bodyLength;
            MYSQL_BIND bumpParam[1]{};
            bumpParam[0].buffer_type = MYSQL_TYPE_LONGLONG;
            bumpParam[0].buffer = &scheduleId;
            mysql_stmt_bind_param(bump, bumpParam);
            for (int round = 0; round < kChangesPerClient && !failed; ++round) {
                const auto before = Clock::now();
                id = nextId.fetch_add(1);
                body = absenceChange(employees, i, round)["absence"]["c"][0].dump();
                bodyLength = body.size();
                params[2].buffer = body.data();
                params[2].buffer_length = body.size();
                mysql_stmt_bind_param(insert, params);
                // The schedule's row first, as the service's writers lock first:
                // concurrent writers queue instead of deadlocking.
                bool ok = mysql_query(db, "START TRANSACTION") == 0;
                ok = ok && mysql_stmt_execute(bump) == 0;
                ok = ok && mysql_stmt_execute(insert) == 0;
                ok = ok && mysql_query(db, "COMMIT") == 0;
                if (!ok) {
                    mysql_query(db, "ROLLBACK");
                    failed = true;
                    break;
                }
                own.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
            }
            mysql_stmt_close(insert);
            mysql_stmt_close(bump);
            // The reference rows must not show up in the service's documents.
            mysql_query(db, "DELETE FROM items WHERE type = 0 AND id >= 50000000");
            mysql_close(db);
            return own;
        });
        if (failed)
            state.SkipWithError("MariaDB refused an insert");
    }
    reportLatencies(state, latencies, seconds);
}

void BM_MariaDbDirectInserts(benchmark::State& state)
{
    auto* env = sharedMariaDbEnvironment<MariaDbEnvironment>(state);
    if (!env)
        return;
    runMariaDbDirectInserts(state, env->address(), env->scheduleId, env->employees,
                            static_cast<int>(state.range(0)));
}
BENCHMARK(BM_MariaDbDirectInserts)->Apply(oneAndEightClients);

// ---- a self-hosted schedule ------------------------------------------------------
//
// The service on its own SQLite store, the 500-employee schedule's data in a
// schema that the service made on the MariaDB server above (as a customer's
// server would hold it), with its account and password as settings.
class SelfHostedEnvironment
{
public:
    SelfHostedEnvironment(const std::string& server, int employees) : employees(employees)
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("vm-server-bench-sh-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_folder);
        m_database = std::make_unique<Database>((m_folder / "service.db").string());
        ServiceOptions options;
        options.passwordCost = PasswordCost::minimal();
        options.secretKeyFile = m_folder / "secret.key";
        m_served = std::make_unique<ServedService>(*m_database, options, loopback());
        port = m_served->port;
        m_served->service.addUser("bench@example.org", "Bench", "bench-password");
        m_address = parseMariaDbAddress(server + "/x");
        const char* password = std::getenv("VELMORA_DB_PASSWORD");
        m_address.password = password ? password : "";
        Client client(port);
        if (!client.login())
            throw std::runtime_error("cannot log in");
        auto created = client.request("POST", "schedules",
                                      Json{{"name", "Bench"},
                                           {"active", true},
                                           {"sh_server_address", m_address.host},
                                           {"sh_server_port", m_address.port},
                                           {"sh_server_username", m_address.user},
                                           {"sh_server_password", m_address.password}}
                                          .dump());
        if (!created.contains("data"))
            throw std::runtime_error("cannot create the self-hosted schedule: " + created.dump());
        apiId = created["data"]["api_id"].get<std::string>();
        scheduleId = created["data"]["id"].get<std::int64_t>();
        m_served->service.fillWithSampleData(apiId, employees, kYears * 365, 2024);
        auto connection = m_database->acquire();
        auto row = connection->query("SELECT schema_name FROM schedules WHERE api_id = ?");
        row.bind(1, apiId);
        row.step();
        m_address.schema = row.getText(0);
    }
    ~SelfHostedEnvironment()
    {
        m_served.reset();
        m_database.reset();
        if (isPlainIdentifier(m_address.schema))
            openMariaDbServer(m_address)->exec(
                ("DROP DATABASE IF EXISTS `" + m_address.schema + "`").c_str());
        std::filesystem::remove_all(m_folder);
    }

    const MariaDbAddress& address() const { return m_address; }

    int employees;
    int port = 0;
    std::string apiId;
    std::int64_t scheduleId = 0;

private:
    std::filesystem::path m_folder;
    MariaDbAddress m_address;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<ServedService> m_served;
};

// Change round trips of `clients` clients on the self-hosted 500-employee
// schedule, each on its kept-alive connection.
void BM_SelfHostedChangeRoundTrip(benchmark::State& state)
{
    auto* env = sharedMariaDbEnvironment<SelfHostedEnvironment>(state);
    if (!env)
        return;
    static std::atomic<int> generation{0};
    runChangeRoundTrips(state, {env->port}, env->apiId, env->employees, static_cast<int>(state.range(0)),
                        generation, 200000);
}
BENCHMARK(BM_SelfHostedChangeRoundTrip)->Apply(oneAndEightClients);

// The reference: MariaDB's own statements writing the same rows into the
// self-hosted schema, one transaction per change.
void BM_SelfHostedDirectInserts(benchmark::State& state)
{
    auto* env = sharedMariaDbEnvironment<SelfHostedEnvironment>(state);
    if (!env)
        return;
    runMariaDbDirectInserts(state, env->address(), env->scheduleId, env->employees,
                            static_cast<int>(state.range(0)));
}
BENCHMARK(BM_SelfHostedDirectInserts)->Apply(oneAndEightClients);

// The full load of the 500-employee schedule, read as the client reads it:
// block by block on its kept-alive connection, without keeping the document.
void BM_FullDocumentStreaming(benchmark::State& state)
{
    auto& env = environment(500);
    Client client(env.port);
    if (!client.login()) {
        state.SkipWithError("cannot log in");
        return;
    }
    const long peakBefore = peakKilobytes();
    httplib::Client connection("127.0.0.1", env.port);
    connection.set_keep_alive(true);
    connection.set_read_timeout(600, 0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::size_t received = 0;
        httplib::Request request;
        request.method = "POST";
        request.path = "/v1/schedules/" + env.apiId + "/data?rok=1&lang=en";
        request.headers = {{"Authorization", "Bearer " + client.token()}, {"X-HTTP-Method-Override", "GET"}};
        request.content_receiver = [&](const char*, std::size_t length, uint64_t, uint64_t) {
            received += length;
            return true;
        };
        auto result = connection.send(request);
        if (!result || result->status != 200)
            state.SkipWithError("full load failed");
        bytes = received;
    }
    state.counters["document_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["peak_growth_MB"] = static_cast<double>(peakKilobytes() - peakBefore) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_FullDocumentStreaming)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// ---- a login flood --------------------------------------------------------------
//
// 300 logins at once from one client address, each on a connection of its
// own, against a service that hashes with the interactive Argon2id cost (64
// MiB per hash) and its default hashing pool and queue; meanwhile one
// logged-in client reads its account (GET /v1/user) over and over on its
// kept-alive connection. The same reads without the flood, in the same run,
// are the reference. Range 0 is the limit of failed logins per client
// address: the default 100, and 1000 as for users behind one proxy, where
// every attempt reaches the hashing queue.

// A memory figure of this process (or of the process `pid`), in MiB: by
// default its resident memory now, "VmHWM" its peak since it started or
// since resetPeak.
double residentMegabytes(pid_t pid = 0, std::string_view field = "VmRSS")
{
    const std::string status = pid > 0 ? "/proc/" + std::to_string(pid) + "/status" : "/proc/self/status";
    std::ifstream file(status);
    std::string line;
    while (std::getline(file, line)) {
        if (line.size() <= field.size() || line.compare(0, field.size(), field) != 0 ||
            line[field.size()] != ':')
            continue;
        const auto digits = line.find_first_not_of(" \t", field.size() + 1);
        long kilobytes = 0;
        if (digits != std::string::npos)
            std::from_chars(line.data() + digits, line.data() + line.size(), kilobytes);
        return static_cast<double>(kilobytes) / 1024.0;
    }
    return 0;
}

// The peak resident memory of the process `pid` starts again from its
// resident memory now.
void resetPeak(pid_t pid)
{
    std::ofstream("/proc/" + std::to_string(pid) + "/clear_refs") << "5";
}

// Reads GET /v1/user until `stop`, returning the latencies in milliseconds.
std::vector<double> readUserUntil(Client& client, const std::atomic<bool>& stop, bool& failed)
{
    std::vector<double> latencies;
    while (!stop) {
        const auto before = Clock::now();
        if (!client.request("GET", "user", "").contains("data")) {
            failed = true;
            break;
        }
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - before).count());
    }
    return latencies;
}

void BM_UserReadDuringLoginFlood(benchmark::State& state)
{
    constexpr int kLogins = 300;
    const auto folder = std::filesystem::temp_directory_path() /
                        ("vm-server-bench-flood-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    {
        Database database((folder / "flood.db").string());
        ServiceOptions options; // the interactive Argon2id cost, the default hashing pool
        options.maxFailedLoginsPerAddress = static_cast<int>(state.range(0));
        ListenOptions listen;
        listen.port = 0;
        listen.logRequests = false;
        ServedService served(database, options, listen);
        const int port = served.port;
        served.service.addUser("bench@example.org", "Bench", "bench-password");
        Client reader(port);
        bool failed = !reader.login();
        std::vector<double> idle, flooded;
        double rssBefore = 0, rssPeak = 0, floodSeconds = 0;
        std::atomic<int> tokens{0}, refused{0}, busy{0}, other{0};
        for (auto _ : state) {
            if (failed)
                break;
            // The reference: the same reads on an idle service.
            {
                std::atomic<bool> stop{false};
                std::thread timer([&] {
                    std::this_thread::sleep_for(std::chrono::seconds(2));
                    stop = true;
                });
                idle = readUserUntil(reader, stop, failed);
                timer.join();
            }
            rssBefore = residentMegabytes();
            rssPeak = rssBefore;
            std::atomic<bool> floodDone{false};
            std::thread sampler([&] {
                while (!floodDone) {
                    rssPeak = std::max(rssPeak, residentMegabytes());
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            });
            std::vector<double> readLatencies;
            std::thread reading([&] { readLatencies = readUserUntil(reader, floodDone, failed); });
            const auto start = Clock::now();
            std::vector<std::thread> logins;
            for (int i = 0; i < kLogins; ++i)
                logins.emplace_back([&, i] {
                    Client client(port);
                    const auto answer = client.request(
                        "POST", "login",
                        Json{{"email", "flood" + std::to_string(i) + "@example.org"}, {"password", "wrong"}}
                            .dump());
                    const auto code = answer.contains("error") ? answer["error"].value("code", std::string())
                                                               : std::string();
                    if (answer.contains("data"))
                        ++tokens;
                    else if (code == "invalid_credentials")
                        ++refused;
                    else if (code == "too_may_requests")
                        ++busy;
                    else
                        ++other;
                });
            for (auto& login : logins)
                login.join();
            floodSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            floodDone = true;
            reading.join();
            sampler.join();
            flooded = std::move(readLatencies);
        }
        if (failed)
            state.SkipWithError("a read of the account failed");
        state.counters["idle_p50_ms"] = percentile(idle, 0.5);
        state.counters["idle_p99_ms"] = percentile(idle, 0.99);
        state.counters["flood_p50_ms"] = percentile(flooded, 0.5);
        state.counters["flood_p99_ms"] = percentile(flooded, 0.99);
        state.counters["flood_reads"] = static_cast<double>(flooded.size());
        state.counters["flood_s"] = floodSeconds;
        state.counters["rss_before_MB"] = rssBefore;
        state.counters["rss_peak_MB"] = rssPeak;
        state.counters["hashed_refused"] = tokens.load() + refused.load();
        state.counters["busy_or_limited"] = busy.load();
        state.counters["other_answers"] = other.load();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_UserReadDuringLoginFlood)
    ->ArgNames({"per_address_limit"})
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- right logins of an office at once ------------------------------------------------
//
// Planners behind one office address who log in at the same moment: each has
// a kept-alive HTTPS connection, opened before, and an account of its own
// (one_account:0) or all the same account (one_account:1: a planner on
// several devices, a team that shares its login); all post their login together,
// against the interactive Argon2id cost and the service's own hashing pool,
// queue and limits. The time until the last of them is answered is the
// benchmark's time, and how many of them got in (got_in); beside it, in the
// same run, the same logins one after another on the same connections
// (one_after_another_ms), and the ratio of the two (speedup). Range 0 is the
// number of planners: up to the queue's share of one address (32), which
// all get in.

constexpr int kMostPlanners = 32;

std::string plannerEmail(int planner)
{
    return "planner" + std::to_string(planner) + "@example.org";
}
constexpr const char* kPlannerPassword = "planner-password";

// The service over HTTPS with a certificate of its own for 127.0.0.1, and
// the accounts of kMostPlanners planners, made once for every run.
class OfficeEnvironment
{
public:
    OfficeEnvironment()
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("vm-server-bench-office-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_folder);
        caFile = (m_folder / "cert.pem").string();
        const auto key = (m_folder / "key.pem").string();
        const std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 "
            "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
            key + "' -out '" + caFile + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            failure = "openssl could not make the certificate";
            return;
        }
        m_database = std::make_unique<Database>((m_folder / "office.db").string());
        auto listen = loopback();
        listen.certificateFile = caFile;
        listen.keyFile = key;
        // The interactive cost, the default hashing pool and queue.
        m_served = std::make_unique<ServedService>(*m_database, ServiceOptions(), listen);
        port = m_served->port;
        for (int i = 0; i < kMostPlanners; ++i)
            m_served->service.addUser(plannerEmail(i), "Planner " + std::to_string(i), kPlannerPassword);
    }
    ~OfficeEnvironment()
    {
        m_served.reset();
        m_database.reset();
        std::filesystem::remove_all(m_folder);
    }

    int port = 0;
    std::string caFile;
    std::string failure; // why the service could not start
private:
    std::filesystem::path m_folder;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<ServedService> m_served;
};

void BM_SimultaneousLoginsFromOneAddress(benchmark::State& state)
{
    static OfficeEnvironment env;
    if (!env.failure.empty()) {
        state.SkipWithError(env.failure.c_str());
        return;
    }
    const int planners = static_cast<int>(state.range(0));
    const bool oneAccount = state.range(1) != 0;
    const auto email = [oneAccount](int planner) { return plannerEmail(oneAccount ? 0 : planner); };
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < planners; ++i) {
        clients.push_back(std::make_unique<Client>(env.port, env.caFile));
        if (!clients.back()->greet()) {
            state.SkipWithError(("no HTTPS connection: " + clients.back()->lastError()).c_str());
            return;
        }
    }
    std::string refusal;
    std::mutex mutex;
    double together = 0, oneAfterAnother = 0;
    int gotIn = 0;
    for (auto _ : state) {
        // Together: every planner waits at the start line on its open
        // connection, then all post their login at once.
        std::latch waiting(planners), go(1);
        std::vector<Clock::time_point> in(static_cast<std::size_t>(planners));
        std::vector<std::thread> threads;
        for (int i = 0; i < planners; ++i)
            threads.emplace_back([&, i] {
                waiting.count_down();
                go.wait();
                const bool ok = clients[static_cast<std::size_t>(i)]->login(email(i), kPlannerPassword);
                in[static_cast<std::size_t>(i)] = Clock::now();
                std::lock_guard lock(mutex);
                if (ok)
                    ++gotIn;
                else
                    refusal = email(i) + ": " + clients[static_cast<std::size_t>(i)]->lastError();
            });
        waiting.wait();
        const auto start = Clock::now();
        go.count_down();
        for (auto& thread : threads)
            thread.join();
        const double allIn =
            std::chrono::duration<double>(*std::max_element(in.begin(), in.end()) - start).count();
        state.SetIterationTime(allIn);
        together += allIn;
        // The reference: the same logins one after another.
        const auto before = Clock::now();
        for (int i = 0; i < planners; ++i)
            if (!clients[static_cast<std::size_t>(i)]->login(email(i), kPlannerPassword))
                refusal = email(i) + ": " + clients[static_cast<std::size_t>(i)]->lastError();
        oneAfterAnother += std::chrono::duration<double>(Clock::now() - before).count();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["got_in"] = gotIn / runs;
    state.counters["one_after_another_ms"] = 1000 * oneAfterAnother / runs;
    state.counters["speedup"] = together > 0 ? oneAfterAnother / together : 0;
    if (!refusal.empty())
        state.SetLabel("refused: " + refusal);
}
BENCHMARK(BM_SimultaneousLoginsFromOneAddress)
    ->ArgNames({"planners", "one_account"})
    ->ArgsProduct({{8, 16, kMostPlanners}, {0, 1}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// ---- clients in processes of their own ---------------------------------------------
//
// The same change round trips as BM_ChangeRoundTrip on the 500-employee
// schedule, each client in a process of its own (this program again, started
// with --change-client), as desktop clients are. Every client logs in and
// opens the schedule (the full document) first; the changes start together
// once all have opened it, so that changes_per_s counts the changes alone
// and open_s says what the opening of all of them took before.

// The client side: waits for a line on standard input after opening, posts
// its changes, then prints how many went through.
int runChangeClient(int port, const std::string& apiId, int employees, int client, int base)
{
    Client connection(port);
    // The clients start together, all from loopback; should the service
    // answer some of them too_may_requests (more logins of one address at
    // once than its share of the hashing queue), they try again as a user
    // would.
    bool loggedIn = connection.login();
    for (int attempt = 1; !loggedIn && attempt < 50 &&
                          connection.lastError().find("\"too_may_requests\"") != std::string::npos;
         ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        loggedIn = connection.login();
    }
    if (!loggedIn || !connection.open(apiId)) {
        std::fprintf(stderr, "client %d: cannot open the schedule: %s\n", client, connection.lastError().c_str());
        return 1;
    }
    std::printf("open\n");
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin))
        return 1;
    int done = 0;
    for (int round = 0; round < kChangesPerClient; ++round, ++done)
        if (!connection.post(apiId, absenceChange(employees, client, base + round))) {
            std::fprintf(stderr, "client %d: change %d refused: %s\n", client, round,
                         connection.lastError().c_str());
            break;
        }
    std::printf("%d\n", done);
    return done == kChangesPerClient ? 0 : 1;
}

std::string g_program; // this program, for the clients' processes

struct ClientProcess
{
    pid_t pid = -1;
    FILE* toChild = nullptr;
    FILE* fromChild = nullptr;
};

ClientProcess startClient(const std::vector<std::string>& arguments)
{
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0)
        return {};
    const pid_t pid = vm::bench::startChild(arguments, [&] {
        ::dup2(in[0], STDIN_FILENO);
        ::dup2(out[1], STDOUT_FILENO);
        ::close(in[0]);
        ::close(in[1]);
        ::close(out[0]);
        ::close(out[1]);
    });
    ::close(in[0]);
    ::close(out[1]);
    return {pid, ::fdopen(in[1], "w"), ::fdopen(out[0], "r")};
}

void BM_ChangeRoundTripFromProcesses(benchmark::State& state)
{
    auto& env = environment(500);
    const int clients = static_cast<int>(state.range(0));
    static int generation = 0;
    double seconds = 0, openSeconds = 0;
    int changes = 0;
    for (auto _ : state) {
        const int base = 500000 + generation++ * clients * kChangesPerClient;
        const auto opening = Clock::now();
        std::vector<ClientProcess> processes;
        for (int i = 0; i < clients; ++i)
            processes.push_back(startClient({g_program, "--change-client", std::to_string(env.port), env.apiId,
                                             std::to_string(env.employees), std::to_string(i),
                                             std::to_string(base)}));
        bool opened = true;
        char line[32];
        for (auto& process : processes)
            opened = opened && process.fromChild && std::fgets(line, sizeof line, process.fromChild) &&
                     std::string(line) == "open\n";
        const auto start = Clock::now();
        openSeconds += std::chrono::duration<double>(start - opening).count();
        for (auto& process : processes)
            if (process.toChild) {
                std::fputs("go\n", process.toChild);
                std::fflush(process.toChild);
            }
        for (auto& process : processes) {
            if (process.fromChild && std::fgets(line, sizeof line, process.fromChild))
                changes += std::atoi(line);
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        // Each client says on standard error (shared with this process) why
        // it failed; here, which one and how it ended.
        std::string failures = opened ? "" : " (not every client opened the schedule)";
        for (std::size_t i = 0; i < processes.size(); ++i) {
            auto& process = processes[i];
            if (process.toChild)
                std::fclose(process.toChild);
            if (process.fromChild)
                std::fclose(process.fromChild);
            int status = 0;
            if (process.pid > 0)
                ::waitpid(process.pid, &status, 0);
            if (process.pid <= 0)
                failures += " client " + std::to_string(i) + ": not started;";
            else if (WIFSIGNALED(status))
                failures += " client " + std::to_string(i) + ": signal " + std::to_string(WTERMSIG(status)) + ";";
            else if (WEXITSTATUS(status) != 0)
                failures += " client " + std::to_string(i) + ": exit " + std::to_string(WEXITSTATUS(status)) + ";";
        }
        if (!failures.empty()) {
            state.SkipWithError(("a client process failed:" + failures).c_str());
            break;
        }
    }
    state.counters["changes_per_s"] = seconds > 0 ? changes / seconds : 0;
    state.counters["open_s"] = openSeconds / static_cast<double>(state.iterations());
}
BENCHMARK(BM_ChangeRoundTripFromProcesses)->Apply(oneAndEightClients);

// ---- changes beside one large document ----------------------------------------------
//
// One client posts a change document of a million notes (about 63 MB, within
// the upload limit), which the service refuses at its last note (a date that
// does not exist; range 1 is 0) or takes (range 1 is 1); meanwhile another
// account changes its own schedule (the 500-employee one, as
// BM_ChangeRoundTrip) on its kept-alive connection and logs in again and
// again on fresh connections. The same changes and logins on the idle
// service, in the same run, are the reference. The service runs in a process
// of its own (this program again, started with --large-document-service), so
// that its resident memory is its own: idle (after the reference), the
// highest while the document is posted, checked and (when taken) written,
// and a second after the answer. document_s is the large change's own time,
// from its first byte sent to the last byte of its answer.

constexpr int kLargeDocumentNotes = 1'000'000;

// The service side: the store at `location` (a file, or a MariaDB schema
// that goes again at the end), the poster's schedule (20 employees, a year),
// the other account's generated 500-employee schedule and a second poster's
// schedule (as the first's); prints the port and the three api ids, then
// serves until standard input closes.
int runLargeDocumentService(const std::string& location)
{
    const char* password = std::getenv("VELMORA_DB_PASSWORD");
    {
        Database database(location, Durability::Full, Database::Missing::Create, password ? password : "");
        ServiceOptions options;
        options.passwordCost = PasswordCost::minimal();
        ServedService served(database, options, loopback());
        auto& service = served.service;
        const auto poster = service.addUser("poster@example.org", "Poster", "bench-password");
        const auto posterApi = service.createSchedule(poster, "Import", "");
        service.fillWithSampleData(posterApi, 20, 365, 2024);
        const auto other = service.addUser("bench@example.org", "Bench", "bench-password");
        const auto otherApi = service.createSchedule(other, "Bench", "");
        service.fillWithSampleData(otherApi, 500, kYears * 365, 2024);
        // A second poster, for two large writes at once.
        const auto poster2 = service.addUser("poster2@example.org", "Poster 2", "bench-password");
        const auto poster2Api = service.createSchedule(poster2, "Import 2", "");
        service.fillWithSampleData(poster2Api, 20, 365, 2024);
        std::printf("%d %s %s %s\n", served.port, posterApi.c_str(), otherApi.c_str(), poster2Api.c_str());
        std::fflush(stdout);
        char line[16];
        while (std::fgets(line, sizeof line, stdin)) {
        }
    }
    if (isMariaDbAddress(location)) {
        auto address = parseMariaDbAddress(location);
        address.password = password ? password : "";
        openMariaDbServer(address)->exec(("DROP DATABASE IF EXISTS `" + address.schema + "`").c_str());
    }
    return 0;
}

// A posted body of `count` notes of the poster's 20 employees over 2024,
// each with a text of its own; with `lastRefused` the last one on a date
// that does not exist.
std::string notesChangeBody(const Json& updateQuery, int count, bool lastRefused)
{
    std::string notes;
    notes.reserve(static_cast<std::size_t>(count) * 80);
    for (int i = 0; i < count; ++i) {
        char note[160];
        const bool refused = lastRefused && i + 1 == count;
        std::snprintf(note, sizeof note,
                      "%s{\"employee_id\":%d,\"date\":\"2024-%02d-%02d\",\"text\":\"Swap late shift, call "
                      "%07d\"}",
                      i == 0 ? "" : ",", 1 + i % 20, refused ? 2 : 1 + (i / 20) % 12,
                      refused ? 30 : 1 + (i / 240) % 28, i);
        notes += note;
    }
    return "{\"schedule_data\":{\"note\":{\"c\":[" + notes + "]}},\"update_query\":" + updateQuery.dump() +
           "}";
}

// Another account as its user works: a change every 50 ms on its kept-alive
// connection, a login on a fresh connection every 200 ms, until `stop`. Each
// latency counts from the moment the change (or login) was due, so that a
// change that could not start while the one before it waited counts the
// wait as well, as the user who clicked sees it.
struct OtherAccountRun
{
    std::vector<double> changes, logins; // milliseconds
    std::vector<std::string> loginsRefused; // the error of each
    bool changeRefused = false;
};

template <class Work>
void everyInterval(std::chrono::milliseconds interval, const std::function<bool()>& stop,
                   std::vector<double>& latencies, Work work)
{
    auto due = Clock::now();
    while (!stop()) {
        std::this_thread::sleep_until(due);
        if (!work())
            return;
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - due).count());
        due += interval;
    }
}

OtherAccountRun otherAccountUntil(Client& client, int port, const std::string& apiId, int& round,
                                  const std::function<bool()>& stop)
{
    OtherAccountRun run;
    std::thread logins([&] {
        everyInterval(std::chrono::milliseconds(200), stop, run.logins, [&] {
            Client fresh(port);
            if (!fresh.login())
                run.loginsRefused.push_back(fresh.lastError());
            return true;
        });
    });
    everyInterval(std::chrono::milliseconds(50), stop, run.changes, [&] {
        run.changeRefused = !client.post(apiId, absenceChange(500, 0, 700000 + round++));
        return !run.changeRefused;
    });
    logins.join();
    return run;
}

// The other account's changes and logins on the idle service and during
// the large write, as the benchmarks below report them.
void reportOtherAccount(benchmark::State& state, const OtherAccountRun& idle, const OtherAccountRun& during)
{
    state.counters["idle_p50_ms"] = percentile(idle.changes, 0.5);
    state.counters["idle_p99_ms"] = percentile(idle.changes, 0.99);
    state.counters["during_p50_ms"] = percentile(during.changes, 0.5);
    state.counters["during_p99_ms"] = percentile(during.changes, 0.99);
    state.counters["during_max_ms"] = percentile(during.changes, 1.0);
    state.counters["during_changes"] = static_cast<double>(during.changes.size());
    state.counters["idle_logins_refused"] = static_cast<double>(idle.loginsRefused.size());
    state.counters["during_logins"] = static_cast<double>(during.logins.size());
    state.counters["during_login_max_ms"] = percentile(during.logins, 1.0);
    state.counters["during_logins_refused"] = static_cast<double>(during.loginsRefused.size());
}

// The service of the benchmarks below in a process of its own (this program
// again, started with --large-document-service), on a new store: a SQLite
// file in a folder of its own, or a new schema on the benchmark's MariaDB
// server. Stopped (its store removed) when it goes.
class ServiceProcess
{
public:
    // Empty `why` once it serves; otherwise why it does not.
    explicit ServiceProcess(bool mariaDb)
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("vm-server-bench-large-" + std::to_string(std::random_device{}()));
        location = (m_folder / "large.db").string();
        if (mariaDb) {
            const auto server = benchMariaDbServer();
            if (server.empty()) {
                why = "no MariaDB server: set VM_BENCH_MARIADB=mysql://user@host:port";
                return;
            }
            location = server + "/vm_bench_large_" + std::to_string(std::random_device{}());
        }
        std::filesystem::create_directories(m_folder);
        m_process = startClient({g_program, "--large-document-service", location});
        char line[256] = {};
        char poster[64] = {}, other[64] = {}, poster2[64] = {};
        if (!m_process.fromChild || !std::fgets(line, sizeof line, m_process.fromChild) ||
            std::sscanf(line, "%d %63s %63s %63s", &port, poster, other, poster2) != 4) {
            why = "the service did not start";
            return;
        }
        posterApi = poster;
        otherApi = other;
        poster2Api = poster2;
    }
    ~ServiceProcess()
    {
        if (m_process.toChild)
            std::fclose(m_process.toChild);
        if (m_process.fromChild)
            std::fclose(m_process.fromChild);
        if (m_process.pid > 0) {
            int status = 0;
            ::waitpid(m_process.pid, &status, 0);
        }
        std::filesystem::remove_all(m_folder);
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    pid_t pid() const { return m_process.pid; }

    std::string why;
    std::string location; // the store: a file, or a mysql:// address
    int port = 0;
    std::string posterApi, otherApi, poster2Api;

private:
    std::filesystem::path m_folder;
    ClientProcess m_process;
};

// What the answer to a large change was: "taken" for a data document, the
// error code of an error envelope, or why there was none.
std::string answerOfALargeChange(const httplib::Result& result)
{
    if (!result)
        return "no answer: " + httplib::to_string(result.error());
    const auto& body = result->body;
    // A data document begins with its items; an error envelope is small.
    if (body.size() > (1 << 20))
        return body.find("\"timestamps\"") != std::string::npos ? "taken" : "not a document";
    const auto answer = Json::parse(body, nullptr, false);
    if (answer.is_object() && answer.contains("error"))
        return answer["error"].value("code", std::string("?"));
    return answer.is_object() && answer.contains("timestamps") ? "taken" : "not a document";
}

// Range 0: 1 on MariaDB; range 1: 1 when the document is taken.
void BM_ChangesBesideALargeDocument(benchmark::State& state)
{
    const bool accepted = state.range(1) != 0;
    const ServiceProcess service(state.range(0) != 0);
    if (!service.why.empty()) {
        state.SkipWithError(service.why.c_str());
        return;
    }
    const int port = service.port;
    const char* posterApi = service.posterApi.c_str();
    const char* otherApi = service.otherApi.c_str();
    Client other(port), poster(port);
    std::string failure;
    if (!other.login() || !other.open(otherApi) || !poster.login("poster@example.org") || !poster.open(posterApi))
        failure = "cannot open the schedules: " + other.lastError() + poster.lastError();
    OtherAccountRun idle, during;
    double rssIdle = 0, rssPeak = 0, rssAfter = 0, documentSeconds = 0, documentMegabytes = 0;
    std::string answerError;
    int round = 0;
    for (auto _ : state) {
        if (!failure.empty())
            break;
        // The reference: the same changes and logins on the idle service.
        {
            const auto until = Clock::now() + std::chrono::seconds(5);
            idle = otherAccountUntil(other, port, otherApi, round, [&] { return Clock::now() >= until; });
        }
        rssIdle = residentMegabytes(service.pid());
        rssPeak = rssIdle;
        const std::string body = notesChangeBody(poster.updateQuery(), kLargeDocumentNotes, !accepted);
        documentMegabytes = static_cast<double>(body.size()) / (1024.0 * 1024.0);
        std::atomic<bool> answered{false};
        std::thread sampler([&] {
            while (!answered) {
                rssPeak = std::max(rssPeak, residentMegabytes(service.pid()));
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        std::thread posting([&] {
            const auto start = Clock::now();
            httplib::Client connection("127.0.0.1", port);
            connection.set_read_timeout(1800, 0);
            connection.set_write_timeout(1800, 0);
            auto result = connection.Post(("/v1/schedules/" + std::string(posterApi) + "/data?rok=1&lang=en").c_str(),
                                          {{"Authorization", "Bearer " + poster.token()}}, body,
                                          "application/json");
            documentSeconds = std::chrono::duration<double>(Clock::now() - start).count();
            answerError = answerOfALargeChange(result);
            answered = true;
        });
        during = otherAccountUntil(other, port, otherApi, round, [&] { return answered.load(); });
        posting.join();
        sampler.join();
        std::this_thread::sleep_for(std::chrono::seconds(1));
        rssAfter = residentMegabytes(service.pid());
    }
    if (!failure.empty() || idle.changeRefused || during.changeRefused) {
        state.SkipWithError(failure.empty() ? ("a change was refused: " + other.lastError()).c_str()
                                            : failure.c_str());
        return;
    }
    reportOtherAccount(state, idle, during);
    state.counters["idle_login_max_ms"] = percentile(idle.logins, 1.0);
    state.counters["document_MB"] = documentMegabytes;
    state.counters["document_s"] = documentSeconds;
    state.counters["rss_idle_MB"] = rssIdle;
    state.counters["rss_peak_MB"] = rssPeak;
    state.counters["rss_after_MB"] = rssAfter;
    std::string label = "document answered " + answerError;
    if (!during.loginsRefused.empty())
        label += "; a login refused: " + during.loginsRefused.front();
    state.SetLabel(label);
}
BENCHMARK(BM_ChangesBesideALargeDocument)
    ->ArgNames({"mariadb", "accepted"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- changes beside every kind of large write ------------------------------------------
//
// One or two accounts (range 3) each write one large write on a schedule of
// their own: a change that creates, updates or deletes `items` notes (range
// 0: 0, 1, 2), with the schedule's change log on or off (range 1), or the
// finish of a restore of as many notes (range 0: 3); meanwhile another
// account changes its own 500-employee schedule every 50 ms on its
// kept-alive connection and logs in every 200 ms on fresh connections, each
// latency counted from when it was due (as BM_ChangesBesideALargeDocument).
// The same changes and logins on the idle service, in the same run, are the
// reference. What a write needs before it (the notes it updates or deletes,
// the restore's staged slices) is made first and not measured. write_s is
// the longest write's own time, from its first byte sent to the last byte
// of its answer. The service runs in a process of its own, on SQLite or on
// MariaDB (range 2). `items` is 100,000 unless --large-write-items=N says
// otherwise (1,000,000: the full size).

int g_largeWriteItems = 100'000;

const char* const kLargeWriteKinds[] = {"creates", "updates", "deletes", "restore finish"};

// The markers of an answer's "timestamps" (a data document of any size,
// whose items are not parsed).
Json markersOf(const std::string& document)
{
    const auto at = document.rfind("\"timestamps\":{");
    if (at == std::string::npos)
        return Json();
    const auto from = document.find('{', at);
    return Json::parse(document.substr(from, document.find('}', from) + 1 - from), nullptr, false);
}

// The id of the first note an answer lists (a large change's new notes have
// ids one after the other).
std::int64_t firstNoteId(const std::string& document)
{
    const auto list = document.find("\"note\":{\"cu\":[");
    const auto id = list == std::string::npos ? list : document.find("\"id\":", list);
    return id == std::string::npos ? 0 : std::atoll(document.c_str() + id + 5);
}

// `count` items of a list, each written by `item(i)`, as a JSON array's text.
template <class Item> std::string listOf(int count, Item item)
{
    std::string text = "[";
    text.reserve(static_cast<std::size_t>(count) * 64);
    for (int i = 0; i < count; ++i) {
        if (i != 0)
            text += ',';
        text += item(i);
    }
    return text + "]";
}

// One writer: its account, its schedule, its connection, what it posts.
struct LargeWriter
{
    std::string email, apiId;
    std::unique_ptr<Client> client;
    std::string path, body; // the large write
    double seconds = 0;
    std::string answer;
};

// Makes what the writer's large write of `kind` needs, and the write: false
// (and `why`) when the service refused a step.
bool prepareLargeWrite(LargeWriter& writer, int kind, bool changeLog, int items, std::string& why)
{
    auto& client = *writer.client;
    const auto data = "schedules/" + writer.apiId + "/data";
    if (changeLog && client.request("PUT", "schedules/" + writer.apiId, Json{{"change_log", true}}.dump())
                         .is_null()) {
        why = "change log: " + client.lastError();
        return false;
    }
    if (!client.open(writer.apiId)) {
        why = "open: " + client.lastError();
        return false;
    }
    if (kind == 0) {
        writer.path = data;
        writer.body = notesChangeBody(client.updateQuery(), items, false);
        return true;
    }
    if (kind == 3) {
        const auto started = client.request(
            "POST", "schedules/" + writer.apiId + "/restore/start",
            Json{{"backed_up_schedule_id", nullptr}, {"creator", "bench"}, {"min_date", nullptr}}.dump());
        if (!started.contains("data")) {
            why = "restore start: " + client.lastError();
            return false;
        }
        const auto restore = "schedules/" + writer.apiId + "/restore/" + started["data"]["id"].dump();
        constexpr int kNotesPerSlice = 50'000;
        for (int first = 0; first < items; first += kNotesPerSlice) {
            std::string slice = "{\"schedule_data\":{";
            if (first == 0)
                slice += "\"employee\":{\"c\":" + listOf(20, [](int i) {
                             return "{\"id\":" + std::to_string(i + 1) + ",\"firstname\":\"Planner " +
                                    std::to_string(i + 1) + "\"}";
                         }) + "},";
            slice += "\"note\":{\"c\":" + listOf(std::min(kNotesPerSlice, items - first), [&](int i) {
                         char note[160];
                         const int n = first + i;
                         std::snprintf(note, sizeof note,
                                       "{\"id\":%d,\"employee_id\":%d,\"date\":\"2024-%02d-%02d\",\"text\":\"Restored "
                                       "note %07d\"}",
                                       n + 1, 1 + n % 20, 1 + (n / 20) % 12, 1 + (n / 240) % 28, n);
                         return std::string(note);
                     }) + "}}}";
            if (client.request("POST", restore + "/data", slice).is_null()) {
                why = "restore slice: " + client.lastError();
                return false;
            }
        }
        writer.path = restore + "/finish";
        writer.body = "{}";
        return true;
    }
    // The notes to update or delete, written by a large change first.
    const auto created = client.exchange("POST", data, notesChangeBody(client.updateQuery(), items, false));
    const auto first = created ? firstNoteId(*created) : 0;
    if (first <= 0 || !client.follow(Json{{"timestamps", markersOf(*created)}})) {
        why = "notes to change: " + client.lastError();
        return false;
    }
    const auto list = kind == 1 ? listOf(items,
                                         [&](int i) {
                                             return "{\"id\":" + std::to_string(first + i) +
                                                    ",\"text\":\"Swap early shift, call " + std::to_string(i) +
                                                    "\"}";
                                         })
                                : listOf(items, [&](int i) { return std::to_string(first + i); });
    writer.path = data;
    writer.body = "{\"schedule_data\":{\"note\":{\"" + std::string(kind == 1 ? "u" : "d") + "\":" + list +
                  "}},\"update_query\":" + client.updateQuery().dump() + "}";
    return true;
}

void BM_ChangesBesideALargeWrite(benchmark::State& state)
{
    const auto kind = static_cast<int>(state.range(0));
    const bool changeLog = state.range(1) != 0;
    const ServiceProcess service(state.range(2) != 0);
    const auto writerCount = static_cast<std::size_t>(state.range(3));
    const int items = g_largeWriteItems;
    if (!service.why.empty()) {
        state.SkipWithError(service.why.c_str());
        return;
    }
    const int port = service.port;
    Client other(port);
    std::string failure;
    if (!other.login() || !other.open(service.otherApi))
        failure = "cannot open the other schedule: " + other.lastError();
    std::vector<LargeWriter> writers;
    writers.push_back({"poster@example.org", service.posterApi, nullptr, "", "", 0, ""});
    if (writerCount > 1)
        writers.push_back({"poster2@example.org", service.poster2Api, nullptr, "", "", 0, ""});
    for (auto& writer : writers) {
        writer.client = std::make_unique<Client>(port);
        if (failure.empty() && !writer.client->login(writer.email))
            failure = "login of " + writer.email + ": " + writer.client->lastError();
        if (failure.empty())
            prepareLargeWrite(writer, kind, changeLog, items, failure);
    }
    OtherAccountRun idle, during;
    int round = 0;
    for (auto _ : state) {
        if (!failure.empty())
            break;
        {
            const auto until = Clock::now() + std::chrono::seconds(5);
            idle = otherAccountUntil(other, port, service.otherApi, round, [&] { return Clock::now() >= until; });
        }
        std::atomic<std::size_t> answered{0};
        std::vector<std::thread> posting;
        for (auto& writer : writers)
            posting.emplace_back([&, &writer = writer] {
                const auto start = Clock::now();
                httplib::Client connection("127.0.0.1", port);
                connection.set_read_timeout(3600, 0);
                connection.set_write_timeout(3600, 0);
                auto result = connection.Post(("/v1/" + writer.path + "?rok=1&lang=en").c_str(),
                                              {{"Authorization", "Bearer " + writer.client->token()}}, writer.body,
                                              "application/json");
                writer.seconds = std::chrono::duration<double>(Clock::now() - start).count();
                writer.answer = !result                                           ? "no answer"
                                : result->get_header_value("QMT-Status") == "success" ? "taken"
                                                                                      : result->body.substr(0, 200);
                ++answered;
            });
        during = otherAccountUntil(other, port, service.otherApi, round,
                                   [&] { return answered.load() == writers.size(); });
        for (auto& thread : posting)
            thread.join();
    }
    if (!failure.empty() || idle.changeRefused || during.changeRefused) {
        state.SkipWithError(failure.empty() ? ("a change was refused: " + other.lastError()).c_str()
                                            : failure.c_str());
        return;
    }
    state.counters["items"] = items;
    reportOtherAccount(state, idle, during);
    double longest = 0;
    std::string label = std::string(kLargeWriteKinds[kind]) + (changeLog ? ", change log on" : "");
    for (const auto& writer : writers) {
        longest = std::max(longest, writer.seconds);
        label += "; " + writer.answer;
    }
    state.counters["write_s"] = longest;
    if (!during.loginsRefused.empty())
        label += "; a login refused: " + during.loginsRefused.front();
    state.SetLabel(label);
}
BENCHMARK(BM_ChangesBesideALargeWrite)
    ->ArgNames({"kind", "change_log", "mariadb", "writers"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}, {1, 2}})
    ->ArgsProduct({{3}, {0}, {0, 1}, {1, 2}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// ---- the answer of a large change, and the full load ------------------------------------
//
// A planner's import of 20,000, 60,000 or 200,000 rows: as many new notes of
// the poster's 20 employees in one change document, taken. Measured: the time
// until the last byte of its answer (the incremental document that carries
// every new note back to the poster) and the service's peak resident memory
// meanwhile; the same notes as the refresh of another client that held the
// markers from before them (its time and peak); and, as the reference in the
// same run, the store's own statement reading the same rows in the same
// order (SQLite's C interface on the file, or MariaDB's client library on the
// schema), and the store's own statements writing as many notes with their
// references in one transaction (store_write_s). Beside it, the full load
// of the generated 500-employee × 3-year schedule, the road every client
// takes when it opens a schedule: time to its last byte and the service's
// peak, beside the store's own statement reading the same rows in the same
// order. The service runs in a process of its own, one per store shared by
// these benchmarks, so that its memory is its own.

ServiceProcess* sharedServiceProcess(benchmark::State& state, bool mariaDb)
{
    static std::map<bool, std::unique_ptr<ServiceProcess>> processes;
    auto& process = processes[mariaDb];
    if (!process)
        process = std::make_unique<ServiceProcess>(mariaDb);
    if (!process->why.empty()) {
        state.SkipWithError(process->why.c_str());
        return nullptr;
    }
    return process.get();
}

// What the store's own statement read: its rows, the bytes of their texts,
// the first column of its first row, and the time it took; `ok` false when
// the store could not be read.
struct StoreRead
{
    bool ok = false;
    std::size_t rows = 0, bytes = 0;
    std::int64_t first = 0;
    double seconds = 0;
};

// Runs `sql` (numbers only, written by the benchmark) on the store at
// `location` through the store's own library and reads every row to its end.
StoreRead readDirectly(const std::string& location, const std::string& sql)
{
    StoreRead read;
    const auto start = Clock::now();
    const auto count = [&](std::size_t column, const char* text, std::size_t length) {
        if (read.rows == 0 && column == 0)
            std::from_chars(text, text + length, read.first);
        read.bytes += length;
    };
    if (!isMariaDbAddress(location)) {
        sqlite3* db = nullptr;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_open_v2(location.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
                for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
                    count(static_cast<std::size_t>(column), text ? text : "",
                          static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
                }
                ++read.rows;
            }
            read.ok = rc == SQLITE_DONE;
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
    } else {
        const auto address = parseMariaDbAddress(location);
        const char* password = std::getenv("VELMORA_DB_PASSWORD");
        MYSQL* db = mysql_init(nullptr);
        if (mysql_real_connect(db, address.host.c_str(), address.user.c_str(), password ? password : "",
                               address.schema.c_str(), address.port, nullptr, 0) &&
            mysql_real_query(db, sql.data(), sql.size()) == 0) {
            if (MYSQL_RES* result = mysql_use_result(db)) {
                const unsigned columns = mysql_num_fields(result);
                while (MYSQL_ROW row = mysql_fetch_row(result)) {
                    const unsigned long* lengths = mysql_fetch_lengths(result);
                    for (unsigned column = 0; column < columns; ++column)
                        count(column, row[column] ? row[column] : "", lengths[column]);
                    ++read.rows;
                }
                read.ok = mysql_errno(db) == 0;
                mysql_free_result(result);
            }
        }
        mysql_close(db);
    }
    read.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return read;
}

// The reference of a large change's write: `count` new notes of the
// schedule `scheduleId` (its first 20 employees, as notesChangeBody writes
// them, with ids from 50,000,000 that the service never hands out) and the
// reference of each to its employee, written by the store's own library in
// one durable transaction, in multi-row statements (SQLite's prepared
// statements of 64 rows; MariaDB's statements of 1,000 rows). The time it
// took, or a negative one when the store refused. The rows go again
// afterwards, outside the time.
double writeDirectly(const std::string& location, std::int64_t scheduleId, int count)
{
    constexpr std::int64_t kFirstId = 50'000'000;
    const auto bodyOf = [](int i) {
        char body[160];
        std::snprintf(body, sizeof body,
                      "{\"date\":\"2024-%02d-%02d\",\"employee_id\":%d,\"id\":%lld,\"text\":\"Swap late "
                      "shift, call %07d\"}",
                      1 + (i / 20) % 12, 1 + (i / 240) % 28, 1 + i % 20, static_cast<long long>(kFirstId + i),
                      i);
        return std::string(body);
    };
    const auto idRange = " AND id >= " + std::to_string(kFirstId);
    const auto start = Clock::now();
    bool ok = true;
    double seconds = 0;
    if (!isMariaDbAddress(location)) {
        constexpr int kRows = 64;
        sqlite3* db = nullptr;
        ok = sqlite3_open(location.c_str(), &db) == SQLITE_OK;
        sqlite3_busy_timeout(db, 60000);
        const auto rows = [](const char* head, int columns, int n) {
            std::string sql = head;
            for (int r = 0; r < n; ++r) {
                sql += r == 0 ? " VALUES (" : ", (";
                for (int c = 0; c < columns; ++c)
                    sql += c == 0 ? "?" : ", ?";
                sql += ")";
            }
            return sql;
        };
        ok = ok && sqlite3_exec(db, "PRAGMA synchronous=FULL; BEGIN IMMEDIATE", nullptr, nullptr, nullptr) ==
                       SQLITE_OK;
        for (int first = 0; ok && first < count;) {
            const int n = count - first >= kRows ? kRows : 1;
            sqlite3_stmt* items = nullptr;
            sqlite3_stmt* references = nullptr;
            sqlite3_prepare_v2(
                db, rows("INSERT INTO items (schedule_id, type, id, owner_id, revision, body)", 6, n).c_str(),
                -1, &items, nullptr);
            sqlite3_prepare_v2(db,
                               rows("INSERT INTO item_references (schedule_id, source_type, source_id, "
                                    "target_type, target_id)",
                                    5, n)
                                   .c_str(),
                               -1, &references, nullptr);
            for (int r = 0; r < n; ++r) {
                const int i = first + r;
                const std::string body = bodyOf(i);
                sqlite3_bind_int64(items, r * 6 + 1, scheduleId);
                sqlite3_bind_int64(items, r * 6 + 2, type::Note);
                sqlite3_bind_int64(items, r * 6 + 3, kFirstId + i);
                sqlite3_bind_int64(items, r * 6 + 4, 1 + i % 20);
                sqlite3_bind_int64(items, r * 6 + 5, 0);
                sqlite3_bind_text(items, r * 6 + 6, body.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(references, r * 5 + 1, scheduleId);
                sqlite3_bind_int64(references, r * 5 + 2, type::Note);
                sqlite3_bind_int64(references, r * 5 + 3, kFirstId + i);
                sqlite3_bind_int64(references, r * 5 + 4, type::Employee);
                sqlite3_bind_int64(references, r * 5 + 5, 1 + i % 20);
            }
            ok = sqlite3_step(items) == SQLITE_DONE && sqlite3_step(references) == SQLITE_DONE;
            sqlite3_finalize(items);
            sqlite3_finalize(references);
            first += n;
        }
        ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!ok)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        const auto drop = "DELETE FROM item_references WHERE schedule_id = " + std::to_string(scheduleId) +
                          " AND source_id >= " + std::to_string(kFirstId) +
                          "; DELETE FROM items WHERE schedule_id = " + std::to_string(scheduleId) + idRange;
        sqlite3_exec(db, drop.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
    } else {
        constexpr int kRows = 1000;
        const auto address = parseMariaDbAddress(location);
        const char* password = std::getenv("VELMORA_DB_PASSWORD");
        MYSQL* db = mysql_init(nullptr);
        ok = mysql_real_connect(db, address.host.c_str(), address.user.c_str(), password ? password : "",
                                address.schema.c_str(), address.port, nullptr, 0) != nullptr;
        ok = ok && mysql_query(db, "START TRANSACTION") == 0;
        std::string items, references, escaped;
        for (int first = 0; ok && first < count; first += kRows) {
            items = "INSERT INTO items (schedule_id, type, id, owner_id, revision, body) VALUES ";
            references = "INSERT INTO item_references (schedule_id, source_type, source_id, target_type, "
                         "target_id) VALUES ";
            for (int i = first; i < std::min(count, first + kRows); ++i) {
                const auto body = bodyOf(i);
                escaped.resize(body.size() * 2 + 1);
                escaped.resize(mysql_real_escape_string(db, escaped.data(), body.data(), body.size()));
                const auto id = std::to_string(kFirstId + i);
                const auto employee = std::to_string(1 + i % 20);
                const char* comma = i == first ? "" : ",";
                items += comma + ("(" + std::to_string(scheduleId) + "," + std::to_string(type::Note) + "," +
                                  id + "," + employee + ",0,'" + escaped + "')");
                references +=
                    comma + ("(" + std::to_string(scheduleId) + "," + std::to_string(type::Note) + "," + id +
                             "," + std::to_string(type::Employee) + "," + employee + ")");
            }
            ok = mysql_real_query(db, items.data(), items.size()) == 0 &&
                 mysql_real_query(db, references.data(), references.size()) == 0;
        }
        ok = ok && mysql_query(db, "COMMIT") == 0;
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (!ok)
            mysql_query(db, "ROLLBACK");
        for (const auto& drop :
             {"DELETE FROM item_references WHERE schedule_id = " + std::to_string(scheduleId) +
                  " AND source_id >= " + std::to_string(kFirstId),
              "DELETE FROM items WHERE schedule_id = " + std::to_string(scheduleId) + idRange})
            mysql_real_query(db, drop.data(), drop.size());
        mysql_close(db);
    }
    return ok ? seconds : -1;
}

// One data request of `client` read to its last byte, with the time it took
// and the service's peak resident memory meanwhile (from its memory before).
struct TimedAnswer
{
    std::optional<std::string> body;
    double seconds = 0, peakMegabytes = 0;
};

TimedAnswer timedAnswer(Client& client, pid_t service, const std::string& method, const std::string& path,
                        const std::string& body)
{
    resetPeak(service);
    const auto start = Clock::now();
    TimedAnswer answer;
    answer.body = client.exchange(method, path, body);
    answer.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    answer.peakMegabytes = residentMegabytes(service, "VmHWM");
    return answer;
}

// The items of type `key` that a data document lists as changed or new.
std::size_t listedItems(const Json& document, const char* key)
{
    return document.contains(key) && document[key].contains("cu") ? document[key]["cu"].size() : 0;
}

// Range 0: the notes of the change; range 1: 1 on MariaDB.
void BM_AnswerOfManyNewNotes(benchmark::State& state)
{
    const int notes = static_cast<int>(state.range(0));
    auto* service = sharedServiceProcess(state, state.range(1) != 0);
    if (!service)
        return;
    Client poster(service->port), reader(service->port);
    if (!poster.login("poster@example.org") || !poster.open(service->posterApi) ||
        !reader.login("poster@example.org")) {
        state.SkipWithError(("cannot open the schedule: " + poster.lastError()).c_str());
        return;
    }
    const auto scheduleId = readDirectly(service->location, "SELECT id FROM schedules WHERE api_id = '" +
                                                                service->posterApi + "'")
                                .first;
    const auto path = "schedules/" + service->posterApi + "/data";
    TimedAnswer answer, refresh;
    StoreRead reference;
    double idleMegabytes = 0, storeWriteSeconds = 0;
    for (auto _ : state) {
        const auto before = poster.updateQuery();
        const auto body = notesChangeBody(before, notes, false);
        idleMegabytes = residentMegabytes(service->pid());
        answer = timedAnswer(poster, service->pid(), "POST", path, body);
        const auto document = answer.body ? Json::parse(*answer.body, nullptr, false) : Json();
        if (!poster.follow(document) || listedItems(document, "note") != static_cast<std::size_t>(notes)) {
            state.SkipWithError(("the change was not taken: " + poster.lastError() +
                                 (answer.body ? answer.body->substr(0, 300) : ""))
                                    .c_str());
            break;
        }
        state.SetIterationTime(answer.seconds);
        refresh = timedAnswer(reader, service->pid(), "GET", path, Json{{"update_query", before}}.dump());
        const auto refreshed = refresh.body ? Json::parse(*refresh.body, nullptr, false) : Json();
        if (listedItems(refreshed, "note") != static_cast<std::size_t>(notes)) {
            state.SkipWithError(("the refresh did not list the notes: " + reader.lastError()).c_str());
            break;
        }
        const auto marker = before["tssdb"].get<std::string>();
        reference = readDirectly(
            service->location,
            "SELECT id, owner_id, body FROM items WHERE schedule_id = " + std::to_string(scheduleId) +
                " AND type = " + std::to_string(type::Note) + " AND deleted = 0 AND revision > " +
                marker.substr(marker.find(':') + 1) + " ORDER BY id");
        if (!reference.ok || reference.rows != static_cast<std::size_t>(notes)) {
            state.SkipWithError("the store's own statement did not read the notes");
            break;
        }
        storeWriteSeconds = writeDirectly(service->location, scheduleId, notes);
        if (storeWriteSeconds < 0) {
            state.SkipWithError("the store's own statements did not write the notes");
            break;
        }
    }
    state.counters["answer_s"] = answer.seconds;
    state.counters["answer_MB"] = answer.body ? static_cast<double>(answer.body->size()) / 1048576.0 : 0;
    state.counters["idle_MB"] = idleMegabytes;
    state.counters["answer_peak_MB"] = answer.peakMegabytes;
    state.counters["refresh_s"] = refresh.seconds;
    state.counters["refresh_peak_MB"] = refresh.peakMegabytes;
    state.counters["store_read_s"] = reference.seconds;
    state.counters["refresh_to_store_read"] = reference.seconds > 0 ? refresh.seconds / reference.seconds : 0;
    state.counters["store_write_s"] = storeWriteSeconds;
}
BENCHMARK(BM_AnswerOfManyNewNotes)
    ->ArgNames({"notes", "mariadb"})
    ->ArgsProduct({{20'000, 60'000, 200'000}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Range 0: 1 on MariaDB.
void BM_FullLoadOfTheGeneratedSchedule(benchmark::State& state)
{
    auto* service = sharedServiceProcess(state, state.range(0) != 0);
    if (!service)
        return;
    Client client(service->port);
    if (!client.login() || !client.greet()) {
        state.SkipWithError(("cannot log in: " + client.lastError()).c_str());
        return;
    }
    const auto scheduleId =
        readDirectly(service->location, "SELECT id FROM schedules WHERE api_id = '" + service->otherApi + "'")
            .first;
    TimedAnswer load;
    StoreRead reference;
    double idleMegabytes = 0;
    for (auto _ : state) {
        idleMegabytes = residentMegabytes(service->pid());
        load = timedAnswer(client, service->pid(), "GET", "schedules/" + service->otherApi + "/data", "");
        if (!load.body || load.body->size() < 1000 ||
            load.body->find("\"timestamps\"") == std::string::npos) {
            state.SkipWithError(("the full load failed: " + client.lastError()).c_str());
            break;
        }
        state.SetIterationTime(load.seconds);
        reference = readDirectly(service->location,
                                 "SELECT id, owner_id, body FROM items WHERE schedule_id = " +
                                     std::to_string(scheduleId) + " AND deleted = 0 ORDER BY type, id");
        if (!reference.ok) {
            state.SkipWithError("the store's own statement failed");
            break;
        }
    }
    state.counters["document_MB"] = load.body ? static_cast<double>(load.body->size()) / 1048576.0 : 0;
    state.counters["items"] = static_cast<double>(reference.rows);
    state.counters["idle_MB"] = idleMegabytes;
    state.counters["peak_MB"] = load.peakMegabytes;
    state.counters["store_read_s"] = reference.seconds;
    state.counters["to_store_read"] = reference.seconds > 0 ? load.seconds / reference.seconds : 0;
}
BENCHMARK(BM_FullLoadOfTheGeneratedSchedule)
    ->ArgName("mariadb")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::string(argv[1]) == "--large-document-service")
        return runLargeDocumentService(argv[2]);
    if (argc == 7 && std::string(argv[1]) == "--change-client")
        return runChangeClient(std::atoi(argv[2]), argv[3], std::atoi(argv[4]), std::atoi(argv[5]),
                               std::atoi(argv[6]));
    g_program = std::filesystem::canonical("/proc/self/exe").string();
    // --large-write-items=N: the size of BM_ChangesBesideALargeWrite's writes.
    for (int i = 1; i < argc; ++i)
        if (std::string_view argument(argv[i]); argument.starts_with("--large-write-items=")) {
            g_largeWriteItems = std::max(1, std::atoi(argv[i] + argument.find('=') + 1));
            std::copy(argv + i + 1, argv + argc + 1, argv + i);
            --argc;
            --i;
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
