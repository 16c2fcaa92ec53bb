// Backup and restore of the generated 500-employee x 3-year schedule as a
// planner runs them, against a local velmora-server over HTTPS.
//
// BM_WriteBackup: the backup writer, from the loaded data module to the
// finished file (collecting the items, their JSON chunks, deflate, the zip
// records, the flush to disk and the rename), beside BM_ZipReference: the
// zip program at -6 packing the very same entries (the writer's own
// output, unpacked once) from the page cache into a new archive. Both
// report bytes_per_second of the uncompressed entries, so the ratio of the
// two rates is the writer's share of zip's throughput.
//
// BM_RestoreBackup: the restore of that backup into another schedule of the
// service through the REST client (format detection, every entry unpacked
// and checked, start, one upload per entry, finish).

#include <BackupWriter.h>
#include <Data.h>
#include <RestAPI.h>
#include <RestoreDriver.h>
#include <RestoreReaders.h>
#include <ServiceProcess.h>
#include <Settings.h>
#include <Unicode.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using qmt_rest::CRestAPI;

constexpr int kEmployees = 500;
constexpr int kYears = 3;

std::u16string Wide(const std::string& text)
{
    return qmt_unicode_lib::Utf8ToWide(text);
}

std::string Command(const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        throw std::runtime_error("cannot run " + command);
    char buffer[4096];
    while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, read);
    if (::pclose(pipe) != 0)
        throw std::runtime_error("failed: " + command);
    return output;
}

std::string ValueAfter(const std::string& text, const std::string& label)
{
    const std::size_t at = text.find(label);
    if (at == std::string::npos)
        throw std::runtime_error("no " + label + " in: " + text);
    const std::size_t start = at + label.size();
    return text.substr(start, text.find('\n', start) - start);
}

// The service with the demo schedule, loaded into one client, and one
// backup of it written once for the reference and the restore.
struct World
{
    World() : service(qmt_rest::test::FindServer())
    {
        const std::string demo = Command("'" + qmt_rest::test::FindServer() + "' demo --db '" + service.Folder() +
                                         "/service.db' --employees " + std::to_string(kEmployees) + " --years " +
                                         std::to_string(kYears));
        email = ValueAfter(demo, "Demo e-mail: ");
        password = ValueAfter(demo, "Demo password: ");
        const std::string apiId = ValueAfter(demo, "Demo schedule: ");

        settings.SetString("ServiceUrl", Wide(service.Url()).c_str());
        settings.SetString("ServiceCaFile", Wide(service.CaFile()).c_str());
        settings.SetBool("ShowRequestErrorMessage", false);
        settings.SetBool("RestoreBackupShowProgressWindow", false);
        qmt_rest::RestEnvironment environment;
        environment.data = &data;
        environment.settings = &settings;
        environment.languageCode = u"en";
        client = std::make_unique<CRestAPI>(std::move(environment));
        client->SetTimeouts(600000, 60000, 600000);
        client->restoreReaders = qmt_backup_io::CreateRestoreBackup;
        client->restoreDriver = &qmt_backup_io::RestoreDriver();
        if (client->Login(Wide(email).c_str(), Wide(password).c_str(), false) != 0 ||
            client->OpenSchedule(Wide(apiId).c_str(), u"", -1) != 0)
            throw std::runtime_error("login or open failed");

        folder = service.Folder() + "/backups";
        std::filesystem::create_directories(folder + "/entries");
        backup = folder + "/schedule.zip";
        std::u16string error;
        if (!Write(backup, error))
            throw std::runtime_error(qmt_unicode_lib::WideToUtf8(error, false));
        Command("unzip -q -o '" + backup + "' -d '" + folder + "/entries'");
        for (const auto& entry : std::filesystem::directory_iterator(folder + "/entries")) {
            entryBytes += static_cast<std::int64_t>(entry.file_size());
            ++entryCount;
        }
    }

    bool Write(const std::string& path, std::u16string& error)
    {
        qmt_backup_io::ScheduleBackupParameters parameters;
        parameters.data = &data;
        parameters.path = Wide(path);
        parameters.schedule = client->GetOpenSchedule();
        parameters.creator = u"Velmora 6";
        const bool written = qmt_backup_io::WriteScheduleBackup(parameters);
        error = parameters.errorText;
        return written;
    }

    qmt_rest::test::CServiceProcess service;
    std::string email;
    std::string password;
    CSettings settings;
    qmt_data::CData data;
    std::unique_ptr<CRestAPI> client;
    std::string folder;
    std::string backup;
    std::int64_t entryBytes = 0;
    int entryCount = 0;
};

World& TheWorld()
{
    static World world;
    return world;
}

void BM_WriteBackup(benchmark::State& state)
{
    World& world = TheWorld();
    const std::string path = world.folder + "/written.zip";
    std::u16string error;
    for (auto _ : state)
        if (!world.Write(path, error))
            state.SkipWithError(qmt_unicode_lib::WideToUtf8(error, false).c_str());
    state.SetBytesProcessed(state.iterations() * world.entryBytes);
    state.counters["entries"] = world.entryCount;
    state.counters["json_mib"] = static_cast<double>(world.entryBytes) / (1024.0 * 1024.0);
    state.counters["file_mib"] = static_cast<double>(std::filesystem::file_size(path)) / (1024.0 * 1024.0);
}
BENCHMARK(BM_WriteBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_ZipReference(benchmark::State& state)
{
    World& world = TheWorld();
    const std::string command = "cd '" + world.folder + "/entries' && rm -f ../reference.zip && zip -q -6 ../reference.zip *.json";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("zip failed");
    state.SetBytesProcessed(state.iterations() * world.entryBytes);
    state.counters["file_mib"] =
        static_cast<double>(std::filesystem::file_size(world.folder + "/reference.zip")) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ZipReference)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_RestoreBackup(benchmark::State& state)
{
    World& world = TheWorld();
    // A schedule of its own to restore into, so the source stays as it is.
    qmt_rest::CApiSchedule record(u"en");
    record.m_name = u"Restore target";
    std::u16string body;
    record.ToJSON(body);
    char16_t apiId[101] = {};
    qmt_data::CData targetData;
    qmt_rest::RestEnvironment environment;
    environment.data = &targetData;
    environment.settings = &world.settings;
    environment.languageCode = u"en";
    auto target = std::make_unique<CRestAPI>(std::move(environment));
    target->SetTimeouts(600000, 60000, 600000);
    target->restoreReaders = qmt_backup_io::CreateRestoreBackup;
    target->restoreDriver = &qmt_backup_io::RestoreDriver();
    if (target->Login(Wide(world.email).c_str(), Wide(world.password).c_str(), false) != 0 ||
        target->CreateSchedule(body.c_str(), apiId) != 0) {
        state.SkipWithError("cannot create the target schedule");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        // The restore replaced the schedule's data: open it again (outside
        // the measured time), as the program does after a restore.
        target->CloseSchedule();
        const int opened = target->OpenSchedule(apiId, u"", -1);
        state.ResumeTiming();
        int restResult = 0;
        if (opened != 0 || target->RestoreBackup(Wide(world.backup), nullptr, &restResult, 0) != 0)
            state.SkipWithError("restore failed");
    }
    state.SetBytesProcessed(state.iterations() * world.entryBytes);
    state.counters["entries"] = world.entryCount;
}
BENCHMARK(BM_RestoreBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
