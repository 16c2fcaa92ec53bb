// The backup of the service's SQLite store as an operator takes it: a store
// of several hundred MB (generated 500-employee × 3-year schedules) served
// by `velmora-server serve`, planners writing changes steadily over kept-alive
// connections, and meanwhile `velmora-server backup` (SQLite's online backup
// of every page in one step, one read transaction), timed from its start to
// its end, beside the SQLite shell's `.backup` (the same backup, 100 pages a
// step, which starts over whenever another process commits between two
// steps) under the same writes, cut off after a minute. Counted as well:
// the store's size, the changes per second meanwhile, the changes
// acknowledged before the backup began and how many of them its copy holds.
//
// The store is made once and kept (the temporary folder's
// vm-store-backup-bench/); a first run spends a minute or two on it.
#include "../Json/ChildProcess.h"
#include "../Json/MachineLoad.h"
#include "DataTypes.h"
#include "Service.h"
#include "Store.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <httplib.h>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <signal.h>
#include <sqlite3.h>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;
using namespace vm::server;

constexpr int kEmployees = 500;
constexpr int kYears = 3;
constexpr auto kShellBackupCutOff = std::chrono::seconds(60);
constexpr int kWarmUpChanges = 25; // per planner, before the backup begins
const char* const kEmail = "anna@example.org";
const char* const kPassword = "secret-1";

const std::string kServer = VM_BINARY_DIR "/bin/velmora-server";

double seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// A store of `schedules` generated schedules owned by Anna, made once and
// kept between runs; made under another name and renamed when complete.
std::filesystem::path storeOf(int schedules)
{
    const auto folder = std::filesystem::temp_directory_path() / "vm-store-backup-bench";
    std::filesystem::create_directories(folder);
    const auto store = folder / ("store-" + std::to_string(schedules) + "x500x3.db");
    if (std::filesystem::exists(store))
        return store;
    const auto making = folder / "making.db";
    for (const char* suffix : {"", "-wal", "-shm"})
        std::filesystem::remove(making.string() + suffix);
    {
        Database database(making.string());
        ServiceOptions options;
        options.passwordCost = PasswordCost::minimal();
        Service service(database, options);
        const auto owner = service.addUser(kEmail, "Anna", kPassword);
        for (int s = 0; s < schedules; ++s)
            service.createSchedule(owner, "Plan " + std::to_string(s + 1), "",
                                   SampleData{kEmployees, kYears * 365, 2024});
    }
    std::filesystem::rename(making, store);
    return store;
}

// The served store: `velmora-server serve` in a process of its own.
class ServedStore
{
public:
    explicit ServedStore(const std::filesystem::path& store)
    {
        int out[2];
        if (::pipe(out) != 0)
            throw std::runtime_error("no pipe");
        m_pid = vm::bench::startChild({kServer, "serve", "--db", store.string(), "--listen", "127.0.0.1:0"}, [&] {
            ::dup2(out[1], STDOUT_FILENO);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDERR_FILENO); // a log line per request
            ::close(out[0]);
            ::close(out[1]);
        });
        ::close(out[1]);
        std::string line;
        for (char c = 0; ::read(out[0], &c, 1) == 1 && c != '\n';)
            line += c;
        ::close(out[0]);
        const auto at = line.find("http://127.0.0.1:");
        if (at == std::string::npos) {
            stop();
            throw std::runtime_error("velmora-server did not start: " + line);
        }
        port = std::atoi(line.c_str() + at + 17);
    }
    ~ServedStore() { stop(); }
    ServedStore(const ServedStore&) = delete;
    ServedStore& operator=(const ServedStore&) = delete;

    int port = 0;

private:
    void stop()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
    }
    pid_t m_pid = -1;
};

// Planners writing steadily: each on a connection of its own, a change of
// one new absence at a time (its own employees, a day each), as fast as the
// service answers or at `perSecond` changes per second together.
class Planners
{
public:
    Planners(int port, int clients, double perSecond) : m_port(port)
    {
        // The schedules' api ids and the markers of each, read once.
        httplib::Client client("127.0.0.1", port);
        client.set_read_timeout(300, 0);
        const auto token = login(client);
        const auto list = client.Get("/v1/schedules", {{"Authorization", "Bearer " + token}});
        if (!list)
            throw std::runtime_error("no schedule list");
        const auto listed = Json::parse(list->body);
        for (const auto& schedule : listed["data"])
            m_schedules.push_back(schedule["api_id"].get<std::string>());
        if (m_schedules.empty())
            throw std::runtime_error("no schedule: " + list->body.substr(0, 300));
        for (int c = 0; c < clients; ++c)
            m_threads.emplace_back([this, c, clients, perSecond] { write(c, clients, perSecond); });
        // Under way once every planner has had changes acknowledged.
        while (m_started < clients && !m_failed)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        while (acknowledged().size() < static_cast<std::size_t>(kWarmUpChanges * clients) && !m_failed)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (m_failed) {
            stop();
            throw std::runtime_error("a planner could not write: " + m_failure);
        }
    }
    ~Planners() { stop(); }
    Planners(const Planners&) = delete;
    Planners& operator=(const Planners&) = delete;

    // The changes acknowledged so far, each as "schedule employee date".
    std::vector<std::string> acknowledged()
    {
        std::lock_guard lock(m_mutex);
        return m_acknowledged;
    }
    const std::vector<std::string>& schedules() const { return m_schedules; }
    bool failed() const { return m_failed; }

private:
    void stop()
    {
        m_stop = true;
        for (auto& thread : m_threads)
            if (thread.joinable())
                thread.join();
    }

    static std::string login(httplib::Client& client)
    {
        const auto answer =
            client.Post("/v1/login", Json{{"email", kEmail}, {"password", kPassword}}.dump(), "application/json");
        if (!answer || answer->get_header_value("QMT-Status") != "success")
            throw std::runtime_error("login refused");
        return Json::parse(answer->body)["data"]["token"].get<std::string>();
    }

    void write(int c, int clients, double perSecond)
    {
        try {
            httplib::Client client("127.0.0.1", m_port);
            client.set_keep_alive(true);
            client.set_read_timeout(300, 0);
            const httplib::Headers headers = {{"Authorization", "Bearer " + login(client)}};
            const auto& schedule = m_schedules[static_cast<std::size_t>(c) % m_schedules.size()];
            auto loading = headers;
            loading.emplace("X-HTTP-Method-Override", "GET");
            const auto document = client.Post("/v1/schedules/" + schedule + "/data", loading, "", "application/json");
            if (!document)
                throw std::runtime_error("no document");
            auto markers = Json::parse(document->body)["timestamps"];
            const auto pause = perSecond > 0 ? std::chrono::duration<double>(clients / perSecond)
                                             : std::chrono::duration<double>(0);
            auto due = Clock::now();
            for (int round = 0; !m_stop; ++round) {
                // 50 employees of its own, a new day every 50 changes.
                const int employee = c * 50 % kEmployees + round % 50 + 1;
                using namespace std::chrono;
                const year_month_day day{sys_days{2040y / January / 1} + days{round / 50}};
                char date[16];
                std::snprintf(date, sizeof date, "%04d-%02u-%02u", static_cast<int>(day.year()),
                              static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
                const Json change = {
                    {"schedule_data",
                     {{"absence",
                       {{"c", Json::array({{{"employee_id", employee}, {"leave_type_id", 1}, {"date", date}}})}}}}},
                    {"update_query",
                     {{"admin", true}, {"rights", "full"}, {"tsadb", markers["adb"]}, {"tssdb", markers["sdb"]}}}};
                const auto answer =
                    client.Post("/v1/schedules/" + schedule + "/data", headers, change.dump(), "application/json");
                if (!answer || answer->get_header_value("QMT-Status") != "success")
                    throw std::runtime_error(answer ? answer->body.substr(0, 300) : "no answer");
                markers = Json::parse(answer->body)["timestamps"];
                {
                    std::lock_guard lock(m_mutex);
                    m_acknowledged.push_back(schedule + " " + std::to_string(employee) + " " + date);
                }
                if (round == 0)
                    ++m_started;
                due += std::chrono::duration_cast<Clock::duration>(pause);
                std::this_thread::sleep_until(due);
            }
        } catch (const std::exception& failure) {
            std::lock_guard lock(m_mutex);
            m_failure = failure.what();
            m_failed = true;
        }
    }

    int m_port;
    std::vector<std::string> m_schedules;
    std::vector<std::thread> m_threads;
    std::atomic<int> m_started{0};
    std::atomic<bool> m_stop{false}, m_failed{false};
    std::mutex m_mutex;
    std::string m_failure;
    std::vector<std::string> m_acknowledged;
};

// The new absences (from 2040 on) that a copy of the store holds, as Planners
// names them.
std::set<std::string> absencesIn(const std::filesystem::path& copy)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("the copy cannot be opened");
    }
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT s.api_id, json_extract(i.body, '$.employee_id'), json_extract(i.body, '$.date') "
                       "FROM items i JOIN schedules s ON s.id = i.schedule_id "
                       "WHERE i.type = ? AND i.deleted = 0 AND json_extract(i.body, '$.date') >= '2040'",
                       -1, &rows, nullptr);
    sqlite3_bind_int64(rows, 1, static_cast<sqlite3_int64>(type::Absence));
    std::set<std::string> absences;
    while (sqlite3_step(rows) == SQLITE_ROW)
        absences.insert(std::string(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0))) + " " +
                        std::to_string(sqlite3_column_int64(rows, 1)) + " " +
                        reinterpret_cast<const char*>(sqlite3_column_text(rows, 2)));
    sqlite3_finalize(rows);
    sqlite3_close(db);
    return absences;
}

// Runs `command` to its end, or until `cutOff` when it is not zero (then
// stopped): its time, and whether it finished with 0.
std::pair<double, bool> timed(const std::vector<std::string>& command, Clock::duration cutOff = {})
{
    const auto start = Clock::now();
    const pid_t pid = vm::bench::startChild(
        command,
        [] {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
        },
        true);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (cutOff != Clock::duration{} && Clock::now() - start > cutOff) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return {seconds(Clock::now() - start), false};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {seconds(Clock::now() - start), WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

void BM_BackupWhilePlannersWrite(benchmark::State& state)
{
    const int schedules = static_cast<int>(state.range(0));
    const int clients = static_cast<int>(state.range(1));
    const double perSecond = static_cast<double>(state.range(2));
    try {
        const auto store = storeOf(schedules);
        const auto folder = store.parent_path() / ("run-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder);
        ServedStore served(store);
        Planners planners(served.port, clients, perSecond);
        for (auto _ : state) {
            const auto copy = folder / "backup.db";
            const auto before = planners.acknowledged().size();
            const auto [backupSeconds, backedUp] = timed({kServer, "backup", "--db", store.string(), "--to", copy.string()});
            const auto during = planners.acknowledged().size() - before;
            if (!backedUp)
                throw std::runtime_error("velmora-server backup failed");
            state.SetIterationTime(backupSeconds);

            // The SQLite shell's online backup under the same writes.
            const auto shellCopy = folder / "shell-backup.db";
            const auto shellStart = planners.acknowledged().size();
            const auto [shellSeconds, shellFinished] =
                timed({"sqlite3", store.string(), ".backup " + shellCopy.string()}, kShellBackupCutOff);
            const auto shellDuring = planners.acknowledged().size() - shellStart;
            if (planners.failed())
                throw std::runtime_error("a planner's change failed meanwhile");

            const auto acknowledged = planners.acknowledged();
            const auto held = absencesIn(copy);
            std::size_t kept = 0;
            for (std::size_t n = 0; n < before; ++n)
                kept += held.count(acknowledged[n]);
            state.counters["store_mb"] = static_cast<double>(std::filesystem::file_size(store)) / 1e6;
            state.counters["copy_mb"] = static_cast<double>(std::filesystem::file_size(copy)) / 1e6;
            state.counters["changes_per_s"] = static_cast<double>(during) / backupSeconds;
            state.counters["acknowledged_before"] = static_cast<double>(before);
            state.counters["in_copy"] = static_cast<double>(kept);
            state.counters["shell_backup_s"] = shellSeconds;
            state.counters["shell_finished"] = shellFinished ? 1 : 0;
            state.counters["shell_changes_per_s"] = static_cast<double>(shellDuring) / shellSeconds;
            state.counters["load"] = vm::bench::machineLoad();
            std::filesystem::remove(copy);
            std::filesystem::remove(shellCopy);
        }
        std::filesystem::remove_all(folder);
    } catch (const std::exception& failure) {
        state.SkipWithError(failure.what());
    }
}

} // namespace

// Five generated schedules (some 350 MB); nobody writing (where the shell's
// backup finishes too: the same work), eight planners as fast as the
// service answers them, and an office writing 16 changes a second.
BENCHMARK(BM_BackupWhilePlannersWrite)
    ->ArgNames({"schedules", "clients", "per_second"})
    ->Args({5, 0, 0})
    ->Args({5, 8, 0})
    ->Args({5, 2, 16})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();

BENCHMARK_MAIN();
