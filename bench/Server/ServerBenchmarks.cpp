// Benchmarks of velmora-server over loopback HTTP with a temporary database.
#include "Server.h"
#include "Service.h"
#include "Store.h"

#include <atomic>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <httplib.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sys/resource.h>
#include <thread>

namespace {

using Json = nlohmann::json;
using namespace vm::server;

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// One service with one schedule, shared by every benchmark of a size.
class Environment
{
public:
    Environment(int employees, int days)
    {
        m_folder = std::filesystem::temp_directory_path() /
                   ("vm-server-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_folder);
        m_database = std::make_unique<Database>((m_folder / "bench.db").string());
        ServiceOptions options;
        options.passwordCost = PasswordCost::minimal();
        m_service = std::make_unique<Service>(*m_database, options);
        ListenOptions listen;
        listen.port = 0;
        listen.logRequests = false;
        m_server = std::make_unique<HttpServer>(*m_service, listen);
        port = m_server->bind();
        m_thread = std::thread([this] { m_server->run(); });
        const auto owner = m_service->addUser("bench@example.org", "Bench", "bench-password");
        apiId = m_service->createSchedule(owner, "Bench", "");
        if (employees > 0)
            m_service->fillWithSampleData(apiId, employees, days, 2024);
        token = request("POST", "login", "",
                        Json{{"email", "bench@example.org"}, {"password", "bench-password"}}.dump())
                    .at("data")
                    .at("token")
                    .get<std::string>();
    }
    ~Environment()
    {
        m_server->stop();
        m_thread.join();
        m_server.reset();
        m_service.reset();
        m_database.reset();
        std::filesystem::remove_all(m_folder);
    }

    Json request(const std::string& method, const std::string& path, const std::string& bearer,
                 const std::string& body)
    {
        httplib::Client client("127.0.0.1", port);
        httplib::Headers headers;
        if (!bearer.empty())
            headers.emplace("Authorization", "Bearer " + bearer);
        if (method != "POST")
            headers.emplace("X-HTTP-Method-Override", method);
        auto result =
            client.Post(("/v1/" + path + "?rok=1&lang=en").c_str(), headers, body, "application/json");
        return result ? Json::parse(result->body, nullptr, false) : Json();
    }

    int port = 0;
    std::string apiId;
    std::string token;

private:
    std::filesystem::path m_folder;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Service> m_service;
    std::unique_ptr<HttpServer> m_server;
    std::thread m_thread;
};

Environment& largeSchedule()
{
    static Environment environment(500, 3 * 365); // 500 employees, three years
    return environment;
}

Environment& smallSchedule()
{
    static Environment environment(50, 365);
    return environment;
}

// E21 of the large schedule, read as the client reads it: block by block,
// without keeping the document.
void BM_FullDocumentStreaming(benchmark::State& state)
{
    auto& env = largeSchedule();
    const long peakBefore = peakKilobytes();
    std::size_t bytes = 0;
    for (auto _ : state) {
        httplib::Client client("127.0.0.1", env.port);
        client.set_read_timeout(600, 0);
        client.set_decompress(false);
        httplib::Headers headers = {{"Authorization", "Bearer " + env.token},
                                    {"X-HTTP-Method-Override", "GET"}};
        std::size_t received = 0;
        httplib::Request request;
        request.method = "POST";
        request.path = "/v1/schedules/" + env.apiId + "/data?rok=1&lang=en";
        request.headers = headers;
        request.content_receiver = [&](const char*, std::size_t length, uint64_t, uint64_t) {
            received += length;
            return true;
        };
        auto result = client.send(request);
        if (!result || result->status != 200)
            state.SkipWithError("full document request failed");
        bytes = received;
    }
    state.counters["document_MB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
    state.counters["peak_RSS_MB"] = static_cast<double>(peakKilobytes()) / 1024.0;
    state.counters["peak_growth_MB"] = static_cast<double>(peakKilobytes() - peakBefore) / 1024.0;
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
}
BENCHMARK(BM_FullDocumentStreaming)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

Json openQuery(Environment& env, const std::string& token)
{
    auto document = env.request("GET", "schedules/" + env.apiId + "/data", token, "");
    return {{"admin", true},
            {"rights", "full"},
            {"tsadb", document["timestamps"]["adb"]},
            {"tssdb", document["timestamps"]["sdb"]}};
}

Json absenceChange(int employee, int round)
{
    char date[16];
    std::snprintf(date, sizeof date, "2025-%02d-%02d", 1 + round % 12, 1 + round % 28);
    return {{"absence",
             {{"c", Json::array({{{"employee_id", employee},
                                  {"leave_type_id", 2},
                                  {"date", date},
                                  {"time_of_day", 0},
                                  {"plan_type", 0}}})}}}};
}

// Posts one new absence per iteration and follows the answer's markers, as
// the client does.
void postChanges(benchmark::State& state, int round)
{
    auto& env = smallSchedule();
    Json query = openQuery(env, env.token);
    for (auto _ : state) {
        auto answer = env.request(
            "POST", "schedules/" + env.apiId + "/data", env.token,
            Json{{"schedule_data", absenceChange(1 + round % 50, round)}, {"update_query", query}}.dump());
        if (!answer.contains("timestamps")) {
            state.SkipWithError("change refused");
            break;
        }
        query["tsadb"] = answer["timestamps"]["adb"];
        query["tssdb"] = answer["timestamps"]["sdb"];
        ++round;
    }
}

// One E23: a new absence posted and the incremental answer read.
void BM_ChangeRoundTrip(benchmark::State& state)
{
    postChanges(state, 0);
}
BENCHMARK(BM_ChangeRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(200)->UseRealTime();

// Several clients posting changes at once; each keeps its own markers, so
// every answer also carries the other clients' changes.
void BM_ConcurrentChanges(benchmark::State& state)
{
    postChanges(state, state.thread_index() * 100000);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConcurrentChanges)->Threads(4)->Iterations(100)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
