#pragma once
// What the end-to-end report benchmarks share: a run of the report driver
// (vm-report-run) in a process of its own, on a generated schedule, timed by
// the processor time of that process and measured by its peak resident size
// (wait4's rusage of the child), with the PDF's page count and the days the
// written output covers; beside an xlsx workbook, zip -6 of its sheet's XML
// timed the same way. Header only; the program defines REPORT_RUN,
// REPORTS_MODULE, RESOURCES and VM_SOURCE_DIR.

#include "../Json/ChildProcess.h"
#include "../Json/MachineLoad.h"

#include <benchmark/benchmark.h>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace report_run_bench {

// A generated schedule: employees over days from 1 January 2024.
struct Schedule
{
    const char* name;
    int employees;
    int days;
};

inline constexpr Schedule kYearOf50{"50", 50, 367};
inline constexpr Schedule kGenerated500{"500", 500, 3 * 365 + 1};
inline constexpr Schedule kGenerated1000{"1000", 1000, 3 * 365 + 1};
inline constexpr Schedule kGenerated2000{"2000", 2000, 3 * 365 + 1};

struct RunResult
{
    double cpuSeconds = 0;
    double wallSeconds = 0;
    double peakMegabytes = 0; // the child's peak resident size
    int exitCode = -1;
};

// Runs the command (its program found on the PATH when searchPath is set)
// in a child of its own, quiet; its processor time, wall time, peak resident
// size and exit code.
inline RunResult RunChild(const std::vector<std::string>& command, bool searchPath = false)
{
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = vm::bench::startChild(
        command,
        [] {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("FONTCONFIG_FILE", VM_SOURCE_DIR "/tools/fonts.conf", 1);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
        },
        searchPath);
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
    result.peakMegabytes = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// A program or file of this build, or of another one where the environment
// variable names it (VM_BENCH_REPORT_RUN, VM_BENCH_REPORTS_MODULE,
// VM_BENCH_RESOURCES: a copy of the driver, plug-in and resources made
// before a change, measured by the same benchmarks).
inline std::string BuiltOr(const char* variable, const char* built)
{
    const char* other = std::getenv(variable);
    return other != nullptr && *other != '\0' ? other : built;
}

// Runs the driver with the arguments.
inline RunResult RunDriver(const std::vector<std::string>& arguments)
{
    std::vector<std::string> command{BuiltOr("VM_BENCH_REPORT_RUN", REPORT_RUN),
                                     "--plugin",
                                     BuiltOr("VM_BENCH_REPORTS_MODULE", REPORTS_MODULE),
                                     "--resources",
                                     BuiltOr("VM_BENCH_RESOURCES", RESOURCES),
                                     "--today",
                                     "2024-03-15"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunChild(command);
}

inline std::vector<std::string> ScheduleArguments(const Schedule& schedule)
{
    return {"--employees", std::to_string(schedule.employees),
            "--days",      std::to_string(schedule.days),
            "--year",      "2024"};
}

// A folder for the outputs, removed when the program ends.
inline const std::filesystem::path& OutputFolder()
{
    static const struct Folder
    {
        Folder()
            : path(std::filesystem::temp_directory_path() /
                   ("vm-report-run-bench-" + std::to_string(getpid())))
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

// The driver up to the report: the leave request form has no HTML, which
// the driver answers with 7 once schedule and plug-in are loaded.
inline std::vector<std::string> FloorArguments(const Schedule& schedule)
{
    std::vector<std::string> arguments{"--report", "VM6ReportEmployeesLeaveRequest",
                                       "--output", "html",
                                       "--out",    (OutputFolder() / "floor.html").string()};
    const std::vector<std::string> rest = ScheduleArguments(schedule);
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    return arguments;
}

inline constexpr int kNoSuchOutput = 7;

// The file suffix of an output: print, html, csv or xlsx (the export in
// that format); none for a preview, whose output is a folder.
inline const char* OutputSuffix(const std::string& output)
{
    if (output == "preview")
        return "";
    return output == "print" ? ".pdf" : output == "html" ? ".html" : output == "xlsx" ? ".xlsx" : ".csv";
}

// The driver's arguments of a report run: the output into `out`, the
// schedule, then each setting ("KEY=VALUE") and each prefixed setting (the
// report's settings prefix, its identifier without "VM6", before the key).
inline std::vector<std::string> ReportArguments(const std::string& report, const std::string& output,
                                                const std::filesystem::path& out, const Schedule& schedule,
                                                const std::vector<std::string>& prefixed,
                                                const std::vector<std::string>& settings = {})
{
    const bool exported = output == "csv" || output == "xlsx";
    std::vector<std::string> arguments{
        "--report", report, "--output", exported ? "export" : output, "--out", out.string()};
    if (exported) {
        arguments.push_back("--format");
        arguments.push_back(output == "csv" ? "2" : "4");
    }
    const std::vector<std::string> rest = ScheduleArguments(schedule);
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    for (const std::string& setting : prefixed) {
        arguments.push_back("--set");
        arguments.push_back(report.substr(3) + setting);
    }
    for (const std::string& setting : settings) {
        arguments.push_back("--set");
        arguments.push_back(setting);
    }
    return arguments;
}

inline std::string ReadWholeFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The pages of a PDF file: its page objects.
inline int PdfPages(const std::filesystem::path& path)
{
    const std::string bytes = ReadWholeFile(path);
    int pages = 0;
    for (std::size_t at = bytes.find("/Type /Page"); at != std::string::npos;
         at = bytes.find("/Type /Page", at + 1))
        if (bytes.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    return pages;
}

// What the shell command writes to its standard output.
inline std::string CommandOutput(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            text.append(buffer, read);
        pclose(pipe);
    }
    return text;
}

// The text of a PDF's first page as pdftotext reads it; empty without
// pdftotext.
inline std::string PdfFirstPageText(const std::filesystem::path& path)
{
    return CommandOutput("pdftotext -f 1 -l 1 '" + path.string() + "' - 2>/dev/null");
}

inline bool IsWorkbook(const std::filesystem::path& path)
{
    return path.extension() == ".xlsx";
}

// The texts of a workbook: its string table, then its sheet (a text the
// table had no room for stands in its cell); empty without unzip.
inline std::string WorkbookTexts(const std::filesystem::path& path)
{
    return CommandOutput("unzip -p '" + path.string() + "' xl/sharedStrings.xml xl/worksheets/sheet1.xml 2>/dev/null");
}

// The days a written output covers: the count of the note a cut range
// shows ("Only the first N days of the range are shown."), else the days
// asked for. HTML and text outputs are read whole, a workbook's texts
// through unzip, a PDF's first page through pdftotext (-1 without either,
// and for a preview).
inline double DaysCovered(const std::filesystem::path& path, bool pdf, double askedDays)
{
    if (std::filesystem::is_directory(path))
        return -1; // a preview's pictures
    const std::string text = pdf ? PdfFirstPageText(path) : IsWorkbook(path) ? WorkbookTexts(path) : ReadWholeFile(path);
    if ((pdf || IsWorkbook(path)) && text.empty())
        return -1;
    constexpr std::string_view note = "Only the first ";
    const std::size_t at = text.find(note);
    if (at == std::string::npos)
        return askedDays;
    int days = 0;
    const char* first = text.data() + at + note.size();
    std::from_chars(first, text.data() + text.size(), days);
    return days;
}

// Registers a run timed by hand: one iteration per repetition.
inline benchmark::internal::Benchmark* Timed(benchmark::internal::Benchmark* benchmark, int repetitions)
{
    return benchmark->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(repetitions)
        ->ReportAggregatesOnly(repetitions > 1);
}

// The driver's own start on the schedule, the reference of the runs beside
// it: its processor time and peak resident size.
inline void BM_DriverFloor(benchmark::State& state, Schedule schedule)
{
    double wall = 0, peak = 0;
    for (auto _ : state) {
        const RunResult run = RunDriver(FloorArguments(schedule));
        if (run.exitCode != kNoSuchOutput)
            state.SkipWithError("the driver did not reach the report");
        state.SetIterationTime(run.cpuSeconds);
        wall += run.wallSeconds;
        peak = run.peakMegabytes;
    }
    state.counters["wall_s"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
    state.counters["peak_MB"] = peak;
}

// The reference of a workbook's deflate: zip -6 packing its sheet's XML
// (unpacked once beside it, from the page cache) into a new archive, in a
// child of its own; and the XML's size in megabytes.
inline RunResult ZipReference(const std::filesystem::path& workbook, double& sheetMegabytes)
{
    const std::filesystem::path sheet = OutputFolder() / "sheet1.xml";
    const std::filesystem::path archive = OutputFolder() / "reference.zip";
    std::filesystem::remove(archive);
    CommandOutput("unzip -p '" + workbook.string() + "' xl/worksheets/sheet1.xml > '" + sheet.string() + "'");
    std::error_code missing;
    sheetMegabytes = double(std::filesystem::file_size(sheet, missing)) / (1024.0 * 1024.0);
    const RunResult run = RunChild({"zip", "-q", "-6", archive.string(), sheet.string()}, true);
    std::filesystem::remove(sheet);
    std::filesystem::remove(archive);
    return run;
}

// One report run of the driver with the arguments, the floor of its
// schedule run right before it so that both meet the same load: the run's
// processor time (the benchmark's time), report_s (less the floor's),
// peak_MB and floor_peak_MB (the child's and the floor's peak resident
// size), pages and ms_per_page (print: the run's processor time per page),
// days (what the output covers of askedDays) and the machine's load; for a
// workbook zip6_s and zip6_peak_MB, zip -6 of its sheet's XML (sheet_MB).
inline void RunReport(benchmark::State& state, const std::vector<std::string>& arguments,
                      const Schedule& schedule, const std::filesystem::path& out, bool pdf, double askedDays)
{
    const std::vector<std::string> floorArguments = FloorArguments(schedule);
    double wall = 0, cpu = 0, reportSeconds = 0, peak = 0, floorPeak = 0, days = 0;
    double zipSeconds = 0, zipPeak = 0, sheetMegabytes = 0;
    int pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const RunResult floor = RunDriver(floorArguments);
        state.ResumeTiming();
        std::filesystem::remove_all(out);
        const RunResult run = RunDriver(arguments);
        if (run.exitCode != 0)
            state.SkipWithError(("the driver answered " + std::to_string(run.exitCode)).c_str());
        state.SetIterationTime(run.cpuSeconds);
        wall += run.wallSeconds;
        cpu += run.cpuSeconds;
        reportSeconds += run.cpuSeconds - floor.cpuSeconds;
        peak = run.peakMegabytes;
        floorPeak = floor.peakMegabytes;
        if (pdf)
            pages = PdfPages(out);
        days = DaysCovered(out, pdf, askedDays);
        if (IsWorkbook(out) && run.exitCode == 0) {
            state.PauseTiming();
            const RunResult zip = ZipReference(out, sheetMegabytes);
            state.ResumeTiming();
            if (zip.exitCode != 0)
                state.SkipWithError("zip -6 failed");
            zipSeconds += zip.cpuSeconds;
            zipPeak = zip.peakMegabytes;
        }
    }
    state.counters["wall_s"] = benchmark::Counter(wall, benchmark::Counter::kAvgIterations);
    state.counters["report_s"] = benchmark::Counter(reportSeconds, benchmark::Counter::kAvgIterations);
    state.counters["peak_MB"] = peak;
    state.counters["floor_peak_MB"] = floorPeak;
    state.counters["days"] = days;
    state.counters["load"] = vm::bench::machineLoad();
    if (IsWorkbook(out)) {
        state.counters["zip6_s"] = benchmark::Counter(zipSeconds, benchmark::Counter::kAvgIterations);
        state.counters["zip6_peak_MB"] = zipPeak;
        state.counters["sheet_MB"] = sheetMegabytes;
    }
    if (pdf) {
        state.counters["pages"] = pages;
        // The run's whole processor time, start included, per printed page.
        state.counters["ms_per_page"] = pages > 0 ? cpu * 1000.0 / double(state.iterations()) / pages : 0;
    }
}

} // namespace report_run_bench
