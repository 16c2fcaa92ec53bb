// The five statistics reports end to end as a user gets them: each run is the
// report driver (vm-report-run) in a process of its own, which loads the
// reports plug-in as the host does, opens a generated schedule and writes the
// report's output to a file: print as a PDF with every page drawn (A4 in the
// report's orientation), HTML as its page. The time of a run is the
// processor time (user and system) of that process; wall_s is its wall time.
//
// BM_Statistics/<report>/<output>/Issue: 50 employees, by day from 1 January
// 2024 to 1 January 2025 (367 days, cut to the bound), side by side with the
// amount per employee and the totals, the general statistics with all
// thirteen figures: the run of the issue.
// BM_Statistics/<report>/<output>/WholeCalendar500: the generated
// 500-employee, three-year schedule over the whole calendar by day, the same
// settings: the largest run the bound allows side by side.
// BM_Statistics/<report>/print/Stacked500: the same stacked, the bound
// counting a caption line and a line per figure (the leave entitlements are
// always stacked).
//
// Beside them, the reference: BM_DriverFloor/<schedule>, the same driver on
// the same schedule up to the report (it asks for an output the leave request
// form does not have, answered before any work): start, schedule and
// plug-in. report_s is a run's processor time less that of the floor run just
// before it, the report's own share, what a user waits for with the schedule
// open.
//
// Each is run five times, one run a repetition, and reported as the median
// (and mean and spread) of the five. Goal: every run of the issue at most
// 2 s, and report_s at most 2 s for every run. pages counts the PDF's pages.

#include "../Json/ChildProcess.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A generated schedule: employees over days from 1 January 2024.
struct Schedule
{
    const char* name;
    int employees;
    int days;
};

constexpr Schedule kIssue{"Issue", 50, 367};
constexpr Schedule kGenerated{"WholeCalendar500", 500, 3 * 365 + 1};

struct RunResult
{
    double cpuSeconds = 0;
    double wallSeconds = 0;
    int exitCode = -1;
};

// Runs the driver with the arguments; its processor time, wall time and exit
// code.
RunResult RunDriver(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{REPORT_RUN,  "--plugin",        REPORTS_MODULE,
                                     "--resources", RESOURCES,        "--today",
                                     "2024-03-15"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = vm::bench::startChild(command, [] {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("FONTCONFIG_FILE", VM_SOURCE_DIR "/tools/fonts.conf", 1);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
    });
    if (child < 0)
        throw std::runtime_error("fork failed");
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        throw std::runtime_error("the driver was lost");
    RunResult result;
    result.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    result.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::vector<std::string> ScheduleArguments(const Schedule& schedule)
{
    return {"--employees", std::to_string(schedule.employees), "--days", std::to_string(schedule.days), "--year",
            "2024"};
}

// The driver up to the report: the leave request form has no HTML, which
// the driver answers with 7 once schedule and plug-in are loaded.
std::vector<std::string> FloorArguments(const Schedule& schedule, const std::string& out)
{
    std::vector<std::string> arguments{"--report", "VM6ReportEmployeesLeaveRequest", "--output", "html",
                                       "--out",    out};
    const std::vector<std::string> rest = ScheduleArguments(schedule);
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    return arguments;
}

constexpr int kNoSuchOutput = 7;

// A folder for the outputs, removed when the program ends.
const std::filesystem::path& OutputFolder()
{
    static const struct Folder
    {
        Folder()
            : path(std::filesystem::temp_directory_path() / ("vm-statistics-bench-" + std::to_string(getpid())))
        {
            std::filesystem::create_directories(path);
        }
        ~Folder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
        std::filesystem::path path;
    } folder;
    return folder.path;
}

void BM_DriverFloor(benchmark::State& state, Schedule schedule)
{
    const std::string out = (OutputFolder() / "floor.html").string();
    double wall = 0;
    for (auto _ : state) {
        const RunResult run = RunDriver(FloorArguments(schedule, out));
        if (run.exitCode != kNoSuchOutput)
            state.SkipWithError("the driver did not reach the report");
        state.SetIterationTime(run.cpuSeconds);
        wall += run.wallSeconds;
    }
    state.counters["wall_s"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
}

// The pages of a PDF file: its page objects.
int PdfPages(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    int pages = 0;
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos; at = bytes.find("/Type /Page", at + 1))
        if (bytes.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

enum class Layout
{
    SideBySide,
    Stacked
};

void BM_Statistics(benchmark::State& state, const std::string& report, const std::string& output,
                   Schedule schedule, Layout layout)
{
    const std::string prefix = report.substr(3);
    const std::filesystem::path out = OutputFolder() / (report + (output == "print" ? ".pdf" : ".html"));
    std::vector<std::string> arguments{"--report", report, "--output", output, "--out", out.string()};
    const std::vector<std::string> rest = ScheduleArguments(schedule);
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    const bool issue = schedule.employees == kIssue.employees;
    const std::vector<std::string> settings{
        "StartDate=" + std::string(issue ? "2024-01-01" : "1601-01-01"),
        "EndDate=" + std::string(issue ? "2025-01-01" : "9999-12-31"),
        "Date=2024-12-31",
        "Subdivision=1",
        std::string("LayoutSideBySide=") + (layout == Layout::SideBySide ? "1" : "0"),
        "AmountPerEmployee=1",
        "AmountTotal=1",
        "DataTypeSelection=0,1,2,3,4,5,6,7,8,9,10,11,12"};
    for (const std::string& setting : settings) {
        arguments.push_back("--set");
        arguments.push_back(prefix + setting);
    }
    const std::vector<std::string> floorArguments = FloorArguments(schedule, (OutputFolder() / "floor.html").string());
    double wall = 0, reportSeconds = 0;
    int pages = 0;
    for (auto _ : state) {
        // The floor right before the run, so that both meet the same load.
        state.PauseTiming();
        const double floor = RunDriver(floorArguments).cpuSeconds;
        state.ResumeTiming();
        const RunResult run = RunDriver(arguments);
        if (run.exitCode != 0)
            state.SkipWithError(("the driver answered " + std::to_string(run.exitCode)).c_str());
        state.SetIterationTime(run.cpuSeconds);
        wall += run.wallSeconds;
        reportSeconds += run.cpuSeconds - floor;
        if (output == "print")
            pages = PdfPages(out);
    }
    state.counters["wall_s"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
    state.counters["report_s"] = benchmark::Counter(reportSeconds, benchmark::Counter::kAvgIterations);
    if (output == "print")
        state.counters["pages"] = pages;
}

const bool kRegistered = [] {
    for (const Schedule& schedule : {kIssue, kGenerated})
        benchmark::RegisterBenchmark((std::string("BM_DriverFloor/") + schedule.name).c_str(), BM_DriverFloor,
                                     schedule)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    const char* const reports[] = {"VM6ReportStatisticsAbsences", "VM6ReportStatisticsShifts",
                                   "VM6ReportStatisticsGeneral", "VM6ReportStatisticsLeaveEntitlements",
                                   "VM6ReportStatisticsSurchargeTimes"};
    const auto add = [](const std::string& report, const std::string& output, Schedule schedule, Layout layout) {
        const std::string name = "BM_Statistics/" + report.substr(19) + "/" + output + "/" +
                                 (layout == Layout::Stacked ? "Stacked500" : schedule.name);
        benchmark::RegisterBenchmark(name.c_str(), BM_Statistics, report, output, schedule, layout)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(1)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    for (const Schedule& schedule : {kIssue, kGenerated})
        for (const char* report : reports)
            for (const char* output : {"print", "html"})
                add(report, output, schedule, Layout::SideBySide);
    for (const char* report : reports)
        if (std::string(report) != "VM6ReportStatisticsLeaveEntitlements") // always stacked
            add(report, "print", kGenerated, Layout::Stacked);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
