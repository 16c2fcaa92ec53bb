// An employees import as a new customer runs it: 10,000 rows of a staff
// list (UTF-8, semicolon-separated, names, personnel numbers, birthdays with
// two-digit years, address, phone, e-mail, colours) checked and posted
// unattended through the import engine to a local velmora-server over
// HTTPS, into a new schedule for every run; the change is applied to the
// importing client's data module from the answer. Goals: at most 1.5 times
// the bare post below, also as the first import of a process
// (FirstImportBesideFirstPost), and at most 3 s on a quiet machine.
//
// PostTheSameDocument is the reference in the same run: the very change
// document that the import builds (captured once, before the runs) posted
// through the same client into a new schedule, without the file, the
// check, the conversion or the writing of the text. The import's own
// share is the difference.
//
// The writing of that document on its own: ChangeDocumentToJSON
// (CScheduleDataChanges::ToJSON, the text a post sends) beside
// BackupChunkOfTheSameItems (ToJSONChunk, the text of a backup's data
// entry) and JSONValueTree (the same text built through the JSON writer's
// value tree, as the documents were written before).

#include <Data.h>
#include <Employees/ImportEmployees.h>
#include <JSONArray.h>
#include <JSONObject.h>
#include <QApplication>
#include <QCoreApplication>
#include <QProcess>
#include <RestAPI.h>
#include <ScheduleDataChanges.h>
#include <ServiceProcess.h>
#include <Settings.h>
#include <Unicode.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <qmt_data_employees.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace {

constexpr int kRows = 10'000;
constexpr char kEmail[] = "import-bench@velmora.test";
constexpr char kPassword[] = "import-bench-1";

std::u16string Wide(const std::string& text)
{
    return qmt_unicode_lib::Utf8ToWide(text);
}

const std::filesystem::path& EmployeesFile()
{
    static const std::filesystem::path path = [] {
        std::filesystem::path file = std::filesystem::current_path() / "import-bench-employees-10k.csv";
        std::ofstream out(file, std::ios::binary);
        out << "\xEF\xBB\xBFPersonnelNo;LastName;FirstName;Birthday;Street;Zip;Town;Phone;Email;Colour\r\n";
        for (int row = 0; row < kRows; ++row) {
            char line[400];
            std::snprintf(line, sizeof line,
                          "E%05d;Müller-%d;Zoë;%d.%d.%02d;\"%d Long Street\";%05d;Köln;+49 221 %07d;"
                          "zoe.mueller%d@example.org;#%02X%02X%02X\r\n",
                          row, row, row % 28 + 1, row % 12 + 1, 51 + row % 49, row % 300 + 1, 10000 + row,
                          row * 7, row, row % 256, (row * 3) % 256, (row * 7) % 256);
            out << line;
        }
        return file;
    }();
    return path;
}

void ConfigureImport(CSettings& settings)
{
    settings.SetBool("ShowRequestErrorMessage", false);
    settings.SetBool("ImportShowErrorMessages", false);
    settings.SetBool("ImportShowSuccess", false);
    settings.SetString("ImportFileDelimiter", u";");
    settings.SetString("ImportDateFormat", u"d.m.Y");
    settings.SetString("ImportEmployeesPath", Wide(EmployeesFile().string()).c_str());
    settings.SetBool("ImportEmployeesColumnHeader", true);
    settings.SetString("ImportEmployeesMapping", u"2,3,1,4,5,6,7,8,0,0,0,9,0,10");
}

struct World
{
    World() : service(qmt_rest::test::FindServer()) { service.AddUser(kEmail, kPassword, "Bench"); }
    qmt_rest::test::CServiceProcess service;
};

World& GetWorld()
{
    static World world;
    return world;
}

// One client logged in with a new empty schedule open.
struct Client
{
    explicit Client(const qmt_rest::test::CServiceProcess& service) : Client(service.Url(), service.CaFile())
    {
    }
    Client(const std::string& url, const std::string& caFile)
    {
        settings.SetString("ServiceUrl", Wide(url).c_str());
        settings.SetString("ServiceCaFile", Wide(caFile).c_str());
        ConfigureImport(settings);
        qmt_rest::RestEnvironment environment;
        environment.data = &data;
        environment.settings = &settings;
        environment.languageCode = u"en";
        client = std::make_unique<qmt_rest::CRestAPI>(std::move(environment));
        client->SetTimeouts(60000, 60000, 60000);
        // Names must differ, also between the processes of one run.
        static int schedules = 0;
        const std::u16string schedule = u"{\"name\": \"Import bench " + Wide(std::to_string(getpid())) +
                                        u"-" + Wide(std::to_string(++schedules)) + u"\"}";
        char16_t id[101] = {};
        if (client->Login(Wide(kEmail).c_str(), Wide(kPassword).c_str(), false) != 0 ||
            client->CreateSchedule(schedule.c_str(), id) != 0 || client->OpenSchedule(id, u"", -1) != 0)
            throw std::runtime_error("login, create or open failed");
    }
    CSettings settings;
    qmt_data::CData data;
    std::unique_ptr<qmt_rest::CRestAPI> client;
};

// The change document the import builds from the file, as it posts it:
// the engine's run over an empty schedule with the post captured.
const std::u16string& ImportedDocument()
{
    static const std::u16string document = [] {
        CSettings settings;
        ConfigureImport(settings);
        qmt_data::CData data;
        data.SetLoadedHandler(
            [](void* loaded) {
                static_cast<qmt_data::CData*>(loaded)->SetCurrentUser(1, true, qmt_data::RightsFull);
            },
            &data);
        if (!data.Load(u"{}", false, nullptr, nullptr))
            throw std::runtime_error("the empty schedule did not load");
        qmt_import::ImportServices services =
            qmt_import::MakeImportServices(&data, &settings, nullptr, nullptr);
        std::u16string captured;
        services.post = [&captured](const std::u16string& changes, const std::u16string&) {
            captured = changes;
            return 0;
        };
        qmt_import::CImportEmployees import(true, std::move(services));
        int request = -1;
        if (import.RunImport(u"Import of employees", &request) != ImportSucceeded)
            throw std::runtime_error("the import did not build its document");
        return captured;
    }();
    return document;
}

void ImportEmployees(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state) {
        state.PauseTiming();
        Client client(world.service);
        state.ResumeTiming();
        qmt_import::CImportEmployees import(
            true,
            qmt_import::MakeImportServices(&client.data, &client.settings, nullptr, client.client.get()));
        int request = -1;
        if (import.RunImport(u"Import of employees", &request) != ImportSucceeded ||
            client.data.GetEmployees()->GetCount() != kRows) {
            state.SkipWithError("the import failed");
            return;
        }
    }
    state.counters["rows"] = kRows;
}

void PostTheSameDocument(benchmark::State& state)
{
    World& world = GetWorld();
    const std::u16string& document = ImportedDocument();
    for (auto _ : state) {
        state.PauseTiming();
        Client client(world.service);
        state.ResumeTiming();
        if (client.client->PostScheduleData(document.c_str(), u"Import of employees", nullptr) != 0 ||
            client.data.GetEmployees()->GetCount() != kRows) {
            state.SkipWithError("the post failed");
            return;
        }
    }
    state.counters["rows"] = kRows;
    state.counters["bytes"] = static_cast<double>(document.size());
}

// The first import of a process beside the first post of the same document
// in a process of its own: each run starts two new processes of this
// program, one importing the file and one posting the captured document,
// each logged in to a new schedule before the clock starts, in alternating
// order, so that both meet a cold heap and code that has not run yet, as a
// planner's first import after starting the program does. The time is the
// import's; "post_ms" is the post's, "ratio" the mean of each run's
// import over its post, "ratio_max" the worst run; the peaks are the growth
// of each process's resident memory during the operation alone.
struct FirstRun
{
    double ms = 0;
    double peakMB = 0;
};

FirstRun RunFirstOfAProcess(const char* kind, const std::string& documentPath)
{
    World& world = GetWorld();
    QProcess child;
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--first-of-a-process", kind, QString::fromStdString(world.service.Url()),
                 QString::fromStdString(world.service.CaFile()), QString::fromStdString(documentPath)});
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        throw std::runtime_error(std::string("the first ") + kind +
                                 " failed: " + child.readAllStandardError().right(400).toStdString());
    FirstRun run;
    std::istringstream(child.readAllStandardOutput().toStdString()) >> run.ms >> run.peakMB;
    return run;
}

void FirstImportBesideFirstPost(benchmark::State& state)
{
    // The document the post process sends, in UTF-8, written once.
    static const std::string documentPath = [] {
        const std::filesystem::path path = std::filesystem::current_path() / "import-bench-document.json";
        std::ofstream(path, std::ios::binary) << qmt_unicode_lib::WideToUtf8(ImportedDocument(), false);
        return path.string();
    }();
    double ratios = 0;
    double worst = 0;
    double posts = 0;
    double importPeaks = 0;
    double postPeaks = 0;
    int runs = 0;
    for (auto _ : state) {
        FirstRun import;
        FirstRun post;
        try {
            if (runs % 2 == 0) {
                import = RunFirstOfAProcess("import", documentPath);
                post = RunFirstOfAProcess("post", documentPath);
            } else {
                post = RunFirstOfAProcess("post", documentPath);
                import = RunFirstOfAProcess("import", documentPath);
            }
        } catch (const std::exception& failure) {
            state.SkipWithError(failure.what());
            return;
        }
        state.SetIterationTime(import.ms / 1000);
        const double ratio = post.ms > 0 ? import.ms / post.ms : 0;
        ratios += ratio;
        worst = std::max(worst, ratio);
        posts += post.ms;
        importPeaks += import.peakMB;
        postPeaks += post.peakMB;
        ++runs;
    }
    state.counters["post_ms"] = posts / runs;
    state.counters["ratio"] = ratios / runs;
    state.counters["ratio_max"] = worst;
    state.counters["import_peak_MB"] = importPeaks / runs;
    state.counters["post_peak_MB"] = postPeaks / runs;
}

// Resident memory of this process in MB: now, or its peak since the last
// reset.
double ResidentMB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::atof(line.c_str() + std::strlen(field)) / 1024;
    }
    return 0;
}

// The child of FirstImportBesideFirstPost: logs in, opens a new schedule,
// then imports the file or posts the document once and prints the
// operation's milliseconds and the growth of its resident memory.
int FirstOfAProcess(const std::string& kind, const std::string& url, const std::string& caFile,
                    const std::string& documentPath)
{
    try {
        Client client(url, caFile);
        std::u16string document;
        if (kind == "post") {
            std::ifstream in(documentPath, std::ios::binary);
            document = Wide(std::string(std::istreambuf_iterator<char>(in), {}));
        }
        std::ofstream("/proc/self/clear_refs") << "5"; // a new peak from here
        const double before = ResidentMB("VmRSS:");
        const auto start = std::chrono::steady_clock::now();
        bool done = false;
        if (kind == "import") {
            qmt_import::CImportEmployees import(
                true,
                qmt_import::MakeImportServices(&client.data, &client.settings, nullptr, client.client.get()));
            int request = -1;
            done = import.RunImport(u"Import of employees", &request) == ImportSucceeded;
        } else {
            done = client.client->PostScheduleData(document.c_str(), u"Import of employees", nullptr) == 0;
        }
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (!done || client.data.GetEmployees()->GetCount() != kRows)
            throw std::runtime_error("the " + kind + " did not take the rows");
        std::printf("%.3f %.1f\n", ms, ResidentMB("VmHWM:") - before);
        return 0;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
}

// The 10,000 employees of the file as detached items of one document.
struct Employees
{
    Employees() : changes(true)
    {
        qmt_data::IEmployees* employees = data.GetEmployees();
        for (int row = 0; row < kRows; ++row) {
            qmt_data::IEmployee* employee = employees->CreateItem();
            qmt_rest::CScheduleDataChanges::AddItem(changes.created, employee);
            employee->SetLastname((u"Müller-" + Wide(std::to_string(row))).c_str());
            employee->SetFirstname(u"Zoë");
            employee->SetPersonnelNumber(Wide("E" + std::to_string(row)).c_str());
            employee->SetBirthday(2433000 + static_cast<std::uint32_t>(row));
            employee->SetStreet(u"1 Long Street");
            employee->SetZip(Wide(std::to_string(10000 + row)).c_str());
            employee->SetTown(u"Köln");
            employee->SetPhone0(Wide("+49 221 " + std::to_string(row * 7)).c_str());
            employee->SetEmail(Wide("zoe.mueller" + std::to_string(row) + "@example.org").c_str());
            employee->SetPosition(row + 1);
        }
    }
    qmt_data::CData data;
    qmt_rest::CScheduleDataChanges changes;
};

Employees& GetEmployees()
{
    static Employees employees;
    return employees;
}

void ChangeDocumentToJSON(benchmark::State& state)
{
    Employees& employees = GetEmployees();
    std::u16string text;
    for (auto _ : state) {
        std::u16string json;
        employees.changes.ToJSON(json);
        benchmark::DoNotOptimize(json.data());
        text.swap(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

void BackupChunkOfTheSameItems(benchmark::State& state)
{
    Employees& employees = GetEmployees();
    std::u16string text;
    for (auto _ : state) {
        std::u16string json;
        employees.changes.ToJSONChunk(json, 0, kRows);
        benchmark::DoNotOptimize(json.data());
        text.swap(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

void JSONValueTree(benchmark::State& state)
{
    Employees& employees = GetEmployees();
    std::u16string text;
    for (auto _ : state) {
        qmt_json::CJSONArray items;
        for (qmt_data::IItem* item : employees.changes.created.begin()->second)
            items.Add(new qmt_json::CJSONLiteral(item->ToJSONString(0)));
        qmt_json::CJSONObject type;
        type.AddLiteral(u"c", items.ToString(false));
        qmt_json::CJSONObject document;
        document.AddLiteral(u"employee", type.ToString(false));
        std::u16string json = document.ToString(false);
        benchmark::DoNotOptimize(json.data());
        text.swap(json);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size() * 2));
}

} // namespace

BENCHMARK(ImportEmployees)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(PostTheSameDocument)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(FirstImportBesideFirstPost)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK(ChangeDocumentToJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(BackupChunkOfTheSameItems)->Unit(benchmark::kMillisecond);
BENCHMARK(JSONValueTree)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv); // the import's captions come through Qt texts
    if (argc == 6 && std::string(argv[1]) == "--first-of-a-process")
        return FirstOfAProcess(argv[2], argv[3], argv[4], argv[5]);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
