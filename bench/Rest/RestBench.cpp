// The REST client as a planner uses it, against a local velmora-server over
// HTTPS with kept-alive connections.
//
// BM_OpenSchedule: opening the generated 500-employee x 3-year schedule
// (transfer of the data document and its load into the data module), beside
// BM_DataModuleLoad, the data module's own load of the same document text.
// Limitation: the data module reads 16 of the 33 data types so far, so the
// schedule holds only the generator's items of those types (workplaces,
// groups, employees, memberships, employment periods; about 1,500 items).
// Shift types, absences and the 3 years of fixed shifts would fail the load
// with "unrecognised key" until the data module reads them, so this measures
// a much smaller document than the full schedule will be.
//
// BM_OpenScheduleAnswer: the program's own open path without the network,
// answer -> data module: the client receives the generated 3-year schedule
// of 100, 500 and 2,000 employees (the argument "employees") from a transport
// that hands the service's body over in 100 KiB stretches, checks each piece
// and loads it into the data module while it arrives, as OpenSchedule does
// (the body is never held whole). Beside it in the same run RapidJSON's DOM
// parse of the same body (held whole, as it needs it): x_rapidjson
// (processor time of the thread, the transfer runs on it without a GUI),
// x_rapidjson_wall (wall time), best_x_rapidjson and best_x_rapidjson_wall
// (the fastest open beside RapidJSON's fastest parse), x_rapidjson_paired and
// x_rapidjson_paired_wall (the median of each open's time over that of one
// parse of RapidJSON taken right after it: on a busy machine the two then
// share their neighbours, where the figures above set a mean taken at one
// moment beside a best taken at another), peak_x_doc (the highest heap use of an open
// as a multiple of the body) and rj_peak_x_doc (RapidJSON's, with the body),
// load (the machine's one-minute load average when the figures were taken),
// faults and rj_faults (pages touched for the first time in one open and in
// RapidJSON's best parse: the heap is kept between runs, but a block larger
// than the C library ever keeps, such as the body of 2,000 employees, is
// fresh memory at every open, and on some virtual machines a first touch
// costs tens of microseconds a page).
//
// BM_ChangeRoundTrip: one change (an employee's note) posted, applied from
// the answer and its transaction log taken, by 1 and by 8 clients at once on
// the same schedule, each with its own login, connection and data module.
// Reported: p50_ms (median round trip of a client) and changes_per_s (all
// clients together).

#include <Data.h>
#include <DataDocument.h>
#include <GeneratedSchedule.h>
#include <HTTPClient.h>
#include <PeakMemory.h>
#include <QByteArray>
#include <Reference.h>
#include <RestAPI.h>
#include <ServiceProcess.h>
#include <Settings.h>
#include <Unicode.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using qmt_rest::CRestAPI;

constexpr int kEmployees = 500;
constexpr int kDays = 3 * 365;
constexpr char kEmail[] = "bench@velmora.test";
constexpr char kPassword[] = "bench-secret-1";

std::u16string Wide(const std::string& text)
{
    return qmt_unicode_lib::Utf8ToWide(text.data(), text.size(), false);
}

// One client as the program has it: settings, data module, REST client.
struct Client
{
    explicit Client(const qmt_rest::test::CServiceProcess& service)
    {
        settings.SetString("ServiceUrl", Wide(service.Url()).c_str());
        settings.SetString("ServiceCaFile", Wide(service.CaFile()).c_str());
        settings.SetBool("ShowRequestErrorMessage", false);
        qmt_rest::RestEnvironment environment;
        environment.data = &data;
        environment.settings = &settings;
        environment.languageCode = u"en";
        client = std::make_unique<CRestAPI>(std::move(environment));
        client->SetTimeouts(60000, 60000, 60000);
    }

    void LogInAndOpen(const std::u16string& apiId)
    {
        if (client->Login(Wide(kEmail).c_str(), Wide(kPassword).c_str(), false) != 0 ||
            client->OpenSchedule(apiId.c_str(), u"", -1) != 0)
            throw std::runtime_error("login or open failed");
    }

    CSettings settings;
    qmt_data::CData data;
    std::unique_ptr<CRestAPI> client;
};

// One service with one filled schedule for the whole run.
struct World
{
    World() : service(qmt_rest::test::FindServer())
    {
        service.AddUser(kEmail, kPassword, "Bench");
        Client owner(service);
        if (owner.client->Login(Wide(kEmail).c_str(), Wide(kPassword).c_str(), false) != 0)
            throw std::runtime_error("login failed");
        char16_t id[101] = {};
        if (owner.client->CreateSchedule(u"{\"name\": \"Bench plan\"}", id) != 0)
            throw std::runtime_error("creating the schedule failed");
        apiId = id;
        if (owner.client->OpenSchedule(id, u"", -1) != 0 ||
            qmt_rest::test::PostGeneratedSchedule(*owner.client, kEmployees, kDays) != 0)
            throw std::runtime_error("filling the schedule failed");
        employees = owner.data.GetEmployees()->GetCount();
        token = owner.client->GetLogin()->GetToken();
        // The data document of a full load exactly as the service sends it.
        qmt_http::CHTTPClient http(u"QMT-HTTPClient");
        http.caFile = Wide(service.CaFile());
        auto* connection = http.Connect(u"127.0.0.1", static_cast<std::uint16_t>(service.Port()));
        auto request =
            http.OpenRequest(connection, u"v1/schedules/" + apiId + u"/data", u"rok=1&lang=en", u"POST");
        http.requestHeaders[u"X-HTTP-Method-Override"] = u"GET";
        std::string bytes;
        http.SendRequest(bytes, request, {}, token, nullptr, nullptr);
        documentBytes = bytes.size();
        document = qmt_unicode_lib::Utf8ToWide(bytes.data(), bytes.size(), false);
    }

    qmt_rest::test::CServiceProcess service;
    std::u16string apiId;
    std::u16string token;
    std::u16string document;
    std::size_t documentBytes = 0;
    int employees = 0;
};

World& GetWorld()
{
    static World world;
    return world;
}

void BM_OpenSchedule(benchmark::State& state)
{
    World& world = GetWorld();
    Client client(world.service);
    client.LogInAndOpen(world.apiId);
    for (auto _ : state) {
        if (client.client->OpenSchedule(world.apiId.c_str(), u"", -1) != 0)
            state.SkipWithError("open failed");
    }
    state.counters["employees"] = client.data.GetEmployees()->GetCount();
    state.counters["document_kib"] = static_cast<double>(world.documentBytes) / 1024.0;
}
BENCHMARK(BM_OpenSchedule)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the data module's own load of the same text, without the
// transfer (its info keys are taken as they come).
void BM_DataModuleLoad(benchmark::State& state)
{
    World& world = GetWorld();
    qmt_data::CData data;
    data.SetMetaDataHandler([](void*, const char16_t*, const char16_t*, qmt_data::IData*) { return true; },
                            nullptr);
    for (auto _ : state) {
        data.Clear();
        if (!data.Load(world.document.c_str(), true, nullptr, nullptr))
            state.SkipWithError("load failed");
    }
    state.counters["employees"] = data.GetEmployees()->GetCount();
}
BENCHMARK(BM_DataModuleLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

// A transport without a network: the login answer for the login, the data
// document for every other request, each in stretches of 100 KiB as libcurl
// hands them on.
class CAnswerTransport final : public qmt_http::ITransport
{
public:
    CAnswerTransport(std::string loginAnswer, const std::string& document)
        : m_login(std::move(loginAnswer)), m_document(document)
    {
    }
    qmt_http::TransportError Open() override { return {}; }
    std::unique_ptr<qmt_http::ITransportConnection> OpenConnection(const std::string&, std::uint16_t, bool,
                                                                   qmt_http::TransportError&) override
    {
        return std::make_unique<Connection>(*this);
    }

private:
    struct Connection final : qmt_http::ITransportConnection
    {
        explicit Connection(CAnswerTransport& owner) : transport(owner) {}
        qmt_http::TransportError Perform(const qmt_http::TransportRequest& request,
                                         qmt_http::ITransportReceiver& receiver) override
        {
            const bool login = request.target.find("/v1/login") != std::string::npos;
            const std::string& body = login ? transport.m_login : transport.m_document;
            qmt_http::HeaderList headers = {{"QMT-Status", "success"}};
            if (!login)
                headers.emplace_back("QMT-JSON-Sorted", "1");
            qmt_http::TransportError error;
            if (!receiver.OnResponse(200, headers)) {
                error.error = 23;
                return error;
            }
            constexpr std::size_t kStretch = 102400;
            for (std::size_t at = 0; at < body.size(); at += kStretch) {
                if (!receiver.OnBody(body.data() + at, std::min(kStretch, body.size() - at))) {
                    error.error = 23;
                    return error;
                }
            }
            return error;
        }
        CAnswerTransport& transport;
    };

    std::string m_login;
    const std::string& m_document;
};

std::string Base64(const std::string& bytes)
{
    return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

// The full data document of the generated 3-year schedule of a size, with
// the members a full load carries after the items (markers, the caller's
// user record and the schedule record with the caller as its owner), made
// once.
const std::string& OpenAnswer(std::int64_t employees)
{
    static std::map<std::int64_t, std::string> bodies;
    auto found = bodies.find(employees);
    if (found != bodies.end())
        return found->second;
    vm::bench::GeneratorOptions options;
    options.employees = int(employees);
    options.days = kDays;
    std::string body = vm::bench::generateDataDocument(options);
    body.pop_back(); // the closing brace
    body += R"(,"timestamps":{"adb":"1:1","sdb":"1:1"},"user":{"id":7,"email":"bench@velmora.test"},)"
            R"("schedule":{"id":4,"api_id":"abc","name":"Bench plan","owner":{"id":7,"email":"bench@velmora.test"},)"
            R"("collaborator":{"id":1,"schedule_id":4,"admin":true,"initial_user_rights":"full",)"
            R"("user":{"id":7,"email":"bench@velmora.test"}}}})";
    return bodies.emplace(employees, std::move(body)).first->second;
}

void BM_OpenScheduleAnswer(benchmark::State& state)
{
    const std::string& body = OpenAnswer(state.range(0));
    const std::string token =
        Base64(R"({"alg": "HS256"})") + "." + Base64(R"({"persistent": false})") + ".c2lnbmF0dXJl";
    CSettings settings;
    settings.SetString("ServiceUrl", u"http://127.0.0.1:9/");
    settings.SetBool("ShowRequestErrorMessage", false);
    qmt_data::CData data;
    qmt_rest::RestEnvironment environment;
    environment.data = &data;
    environment.settings = &settings;
    environment.languageCode = u"en";
    environment.transport = std::make_unique<CAnswerTransport>(
        R"({"data": {"token": ")" + token + R"(", "user": {"id": 7, "email": "bench@velmora.test"}}})", body);
    CRestAPI client(std::move(environment));
    if (client.Login(u"bench@velmora.test", u"pw", false) != 0 || client.OpenSchedule(u"abc", u"", -1) != 0) {
        state.SkipWithError("login or open failed");
        return;
    }
    const double loadBefore = vm::bench::machineLoad();
    vm::bench::MeasuredLoop loop;
    std::vector<double> paired;
    std::vector<double> pairedWall;
    for (auto _ : state) {
        client.CloseSchedule(); // every open starts from a client without a schedule
        loop.StartIteration();
        if (client.OpenSchedule(u"abc", u"", -1) != 0)
            state.SkipWithError("open failed");
        loop.EndIteration();
        state.PauseTiming();
        const vm::bench::ReferenceFigures beside = vm::bench::rapidJsonParseOnce(body);
        paired.push_back(loop.LastSeconds() / beside.seconds);
        pairedWall.push_back(loop.LastWallSeconds() / beside.wallSeconds);
        state.ResumeTiming();
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t half = values.size() / 2;
        return values.empty() ? 0.0 : values.size() % 2 == 1 ? values[half] : (values[half - 1] + values[half]) / 2;
    };
    state.counters["x_rapidjson_paired"] = median(paired);
    state.counters["x_rapidjson_paired_wall"] = median(pairedWall);
    const vm::bench::ReferenceFigures reference = vm::bench::rapidJsonParse(body);
    const double document = double(body.size());
    state.counters["employees"] = data.GetEmployees()->GetCount();
    state.counters["x_rapidjson"] = loop.SecondsPerIteration() / reference.seconds;
    state.counters["ms"] = loop.SecondsPerIteration() * 1e3;
    state.counters["rj_ms"] = reference.seconds * 1e3;
    state.counters["x_rapidjson_wall"] = loop.WallSecondsPerIteration() / reference.wallSeconds;
    state.counters["wall_ms"] = loop.WallSecondsPerIteration() * 1e3;
    state.counters["rj_wall_ms"] = reference.wallSeconds * 1e3;
    state.counters["best_x_rapidjson"] = loop.BestSeconds() / reference.seconds;
    state.counters["best_x_rapidjson_wall"] = loop.BestWallSeconds() / reference.wallSeconds;
    state.counters["load"] = (loadBefore + vm::bench::machineLoad()) / 2;
    // Everything the client holds during an open is inside the measured peak
    // (the transport's copy of the body stands for the network).
    state.counters["peak_MB"] = double(loop.PeakBytes()) / 1e6;
    state.counters["peak_x_doc"] = double(loop.PeakBytes()) / document;
    state.counters["rj_peak_x_doc"] = (double(reference.peakBytes) + document) / document;
    state.counters["doc_MB"] = document / 1e6;
    state.counters["faults"] = loop.PageFaultsPerIteration();
    state.counters["rj_faults"] = reference.pageFaults;
}
// A dozen opens where they are cheap: the heap settles during the first
// open after the warm-up one (all fresh pages of the run fall into it), and
// three opens would weigh that one as a third of what a planner sees.
BENCHMARK(BM_OpenScheduleAnswer)
    ->ArgName("employees")
    ->Arg(100)
    ->Arg(500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(12);
BENCHMARK(BM_OpenScheduleAnswer)->ArgName("employees")->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

// One change of one client: an update of one employee's note, posted with
// the update query, applied from the answer, transaction log taken.
void BM_ChangeRoundTrip(benchmark::State& state)
{
    World& world = GetWorld();
    Client client(world.service);
    client.LogInAndOpen(world.apiId);
    const int employee = 1 + state.thread_index() * 37 % std::max(1, world.employees);
    std::vector<double> latencies;
    int n = 0;
    for (auto _ : state) {
        const std::u16string change = u"{\"employee\": {\"u\": [{\"id\": " + Wide(std::to_string(employee)) +
                                      u",\"note\": \"round " + Wide(std::to_string(++n)) + u"\"}]}}";
        qmt_data::ITransactionLog* log = nullptr;
        const auto start = std::chrono::steady_clock::now();
        const int result = client.client->PostScheduleData(change.c_str(), u"", &log);
        latencies.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        if (result != 0 || !log) {
            state.SkipWithError("post failed");
            break;
        }
        log->Release();
    }
    if (!latencies.empty()) {
        std::nth_element(latencies.begin(), latencies.begin() + latencies.size() / 2, latencies.end());
        state.counters["p50_ms"] =
            benchmark::Counter(latencies[latencies.size() / 2], benchmark::Counter::kAvgThreads);
    }
    state.counters["changes_per_s"] =
        benchmark::Counter(static_cast<double>(latencies.size()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ChangeRoundTrip)
    ->Threads(1)
    ->Threads(8)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
