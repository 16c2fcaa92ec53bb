// An employees import as a new customer runs it: 5,000 rows of a staff list
// (UTF-8, semicolon-separated, names, personnel numbers, birthdays, address,
// phone, e-mail, colours) checked and posted unattended to a local
// velmora-server over HTTPS, into a new schedule for every run; the change
// is applied to the importing client's data module from the answer. The
// goal is at most 5 s from reading the file to the applied answer.
//
// Beside it, PostEmployeesDirectly posts the same 5,000 employees built in
// memory through the same client, without the file, the check or the
// mapping: the import's own share is the difference.

#include <Data.h>
#include <Employees/ImportEmployees.h>
#include <QApplication>
#include <RestAPI.h>
#include <ScheduleDataChanges.h>
#include <ServiceProcess.h>
#include <Settings.h>
#include <Unicode.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <qmt_data_employees.h>
#include <stdexcept>
#include <string>

namespace {

constexpr int kRows = 5'000;
constexpr char kEmail[] = "import-bench@velmora.test";
constexpr char kPassword[] = "import-bench-1";

std::u16string Wide(const std::string& text)
{
    return qmt_unicode_lib::Utf8ToWide(text);
}

const std::filesystem::path& EmployeesFile()
{
    static const std::filesystem::path path = [] {
        std::filesystem::path file = std::filesystem::current_path() / "import-bench-employees.csv";
        std::ofstream out(file, std::ios::binary);
        out << "\xEF\xBB\xBFPersonnelNo;LastName;FirstName;Birthday;Street;Zip;Town;Phone;Email;Colour\r\n";
        for (int row = 0; row < kRows; ++row) {
            char line[400];
            std::snprintf(line, sizeof line,
                          "E%05d;Müller-%d;Zoë;19%02d-%02d-%02d;\"%d Long Street\";%05d;Köln;+49 221 %07d;"
                          "zoe.mueller%d@example.org;#%02X%02X%02X\r\n",
                          row, row, 50 + row % 50, row % 12 + 1, row % 28 + 1, row % 300 + 1, 10000 + row,
                          row * 7, row, row % 256, (row * 3) % 256, (row * 7) % 256);
            out << line;
        }
        return file;
    }();
    return path;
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
    explicit Client(const qmt_rest::test::CServiceProcess& service)
    {
        settings.SetString("ServiceUrl", Wide(service.Url()).c_str());
        settings.SetString("ServiceCaFile", Wide(service.CaFile()).c_str());
        settings.SetBool("ShowRequestErrorMessage", false);
        settings.SetBool("ImportShowErrorMessages", false);
        settings.SetBool("ImportShowSuccess", false);
        settings.SetString("ImportFileDelimiter", u";");
        settings.SetString("ImportDateFormat", u"Y-m-d");
        settings.SetString("ImportEmployeesPath", Wide(EmployeesFile().string()).c_str());
        settings.SetBool("ImportEmployeesColumnHeader", true);
        settings.SetString("ImportEmployeesMapping", u"2,3,1,4,5,6,7,8,0,0,0,9,0,10");
        qmt_rest::RestEnvironment environment;
        environment.data = &data;
        environment.settings = &settings;
        environment.languageCode = u"en";
        client = std::make_unique<qmt_rest::CRestAPI>(std::move(environment));
        client->SetTimeouts(60000, 60000, 60000);
        static int schedules = 0; // names must differ
        const std::u16string schedule = u"{\"name\": \"Import bench " + Wide(std::to_string(++schedules)) + u"\"}";
        char16_t id[101] = {};
        if (client->Login(Wide(kEmail).c_str(), Wide(kPassword).c_str(), false) != 0 ||
            client->CreateSchedule(schedule.c_str(), id) != 0 || client->OpenSchedule(id, u"", -1) != 0)
            throw std::runtime_error("login, create or open failed");
    }
    CSettings settings;
    qmt_data::CData data;
    std::unique_ptr<qmt_rest::CRestAPI> client;
};

void ImportEmployees(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state) {
        state.PauseTiming();
        Client client(world.service);
        state.ResumeTiming();
        qmt_import::CImportEmployees import(
            true, qmt_import::MakeImportServices(&client.data, &client.settings, nullptr, client.client.get()));
        int request = -1;
        if (import.RunImport(u"Import of employees", &request) != ImportSucceeded ||
            client.data.GetEmployees()->GetCount() != kRows) {
            state.SkipWithError("the import failed");
            return;
        }
    }
    state.counters["rows"] = kRows;
}

void PostEmployeesDirectly(benchmark::State& state)
{
    World& world = GetWorld();
    for (auto _ : state) {
        state.PauseTiming();
        Client client(world.service);
        state.ResumeTiming();
        std::u16string json;
        {
            qmt_rest::CScheduleDataChanges document(true);
            qmt_data::IEmployees* employees = client.data.GetEmployees();
            for (int row = 0; row < kRows; ++row) {
                qmt_data::IEmployee* employee = employees->CreateItem();
                qmt_rest::CScheduleDataChanges::AddItem(document.created, employee);
                employee->SetLastname((u"Müller-" + Wide(std::to_string(row))).c_str());
                employee->SetFirstname(u"Zoë");
                employee->SetPersonnelNumber(Wide("E" + std::to_string(row)).c_str());
                employee->SetStreet(u"1 Long Street");
                employee->SetTown(u"Köln");
                employee->SetEmail(Wide("zoe.mueller" + std::to_string(row) + "@example.org").c_str());
                employee->SetPosition(row + 1);
            }
            document.ToJSON(json);
        }
        if (client.client->PostScheduleData(json.c_str(), u"Employees", nullptr) != 0 ||
            client.data.GetEmployees()->GetCount() != kRows) {
            state.SkipWithError("the post failed");
            return;
        }
    }
    state.counters["rows"] = kRows;
}

} // namespace

BENCHMARK(ImportEmployees)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(PostEmployeesDirectly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv); // the import's captions come through Qt texts
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
