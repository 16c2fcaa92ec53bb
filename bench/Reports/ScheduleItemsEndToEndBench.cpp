// The schedule items list end to end as a user gets it: each run is the
// report driver (vm-report-run) in a process of its own, which loads the
// reports plug-in as the host does, opens a generated schedule and writes the
// list to a file: print as a PDF with every page drawn (A4 in the report's
// orientation), HTML as its page, the export as CSV and as xlsx. The time of
// a run is the processor time (user and system) of that process; an xlsx run
// is beside zip6_s and zip6_peak_MB, zip -6 of its sheet's XML (sheet_MB),
// the reference of the workbook's deflate.
//
// BM_ScheduleItems/<employees>/<Year|WholeCalendar>/<output>: 50 employees
// (a year and a day) or the generated 500 (three years), over 2024 or over
// 1601 ... 9999, at the page's default columns with the amounts per employee
// and the total. days: what the output covers (the note of a cut range, else
// the range asked for), pages and ms_per_page (the run's processor time per
// printed page), peak_MB the driver's peak resident size, floor_peak_MB
// beside it: BM_DriverFloor/<employees>, the same driver on the same schedule
// up to the report, its own start. report_s is a run's processor time less
// that of the floor run just before it.
//
// BM_ScheduleItemsStored/500/WholeCalendar/<output>: the same with
// "ReportScheduleItemsScheduleItemsMaximumDays" stored past the whole
// calendar: every item of the three years listed, the largest list there is.
//
// Goal: at most 300 MB for every run, at most 5 ms of processor time per
// printed page; a range over the whole calendar cut to the list's bound and
// said so.
//
// BM_ScheduleItemsPreview/500/<Year|StoredRange>: the print preview of the
// list of the generated 500 employees over 2024, and over the whole calendar
// with the bound stored past it (every item of the three years), as the
// program opens it: composed for the printer's page, the first page shown in
// the preview dialog at its opening zoom, then the last (the driver's
// preview). first_shown_s and last_shown_s: the run's processor time when
// the first and when the last page was shown (the benchmark's time is the
// last); first_peak_MB: the run's peak resident size by the first page,
// peak_MB by the end, beside floor_peak_MB, the driver's own start on the
// schedule. Goal: the peak near the floor's plus a page, however many pages.
// Composed with every page kept: 3,528 pages, first page 1.5 s, 339 MB
// (year) and 10,485 pages, 4.1 s, 763 MB (stored range); each page recorded
// as it is released: 2.3 s, 130 MB and 5.3 s, 132 MB (floor 96 MB), the time
// the recording of every page (the drawing a print does) adds.

#include "DriverRunKit.h"

#include <charconv>
#include <string>
#include <vector>

namespace {

using namespace report_run_bench;

// 1601-01-01 ... 9999-12-31
constexpr double kWholeCalendarDays = 3067671;

// The list's settings: 2024 or the whole calendar, the amounts per employee
// and in total, and with stored the range bound set past the whole calendar.
std::vector<std::string> ItemsSettings(bool wholeCalendar, bool stored)
{
    std::vector<std::string> settings{"StartDate=" + std::string(wholeCalendar ? "1601-01-01" : "2024-01-01"),
                                      "EndDate=" + std::string(wholeCalendar ? "9999-12-31" : "2024-12-31"),
                                      "AmountPerEmployee=1", "AmountTotal=1"};
    if (stored)
        settings.push_back("MaximumDays=3067671");
    return settings;
}

void BM_ScheduleItems(benchmark::State& state, Schedule schedule, bool wholeCalendar,
                      const std::string& output, bool stored)
{
    const std::filesystem::path out = OutputFolder() / ("items" + std::string(OutputSuffix(output)));
    const std::vector<std::string> arguments = ReportArguments("VM6ReportScheduleItemsScheduleItems", output, out,
                                                               schedule, ItemsSettings(wholeCalendar, stored));
    RunReport(state, arguments, schedule, out, output == "print", wholeCalendar ? kWholeCalendarDays : 366);
}

// A figure of the preview's shown.txt: the line's value at the position.
double ShownFigure(const std::string& shown, const std::string& line, int position)
{
    const std::size_t at = shown.find(line + " ");
    if (at == std::string::npos)
        return -1;
    const char* first = shown.data() + at + line.size() + 1;
    const char* end = shown.data() + shown.size();
    double value = -1;
    for (int i = 0; i <= position && first < end; ++i) {
        const auto parsed = std::from_chars(first, end, value);
        first = parsed.ptr + 1;
    }
    return value;
}

void BM_ScheduleItemsPreview(benchmark::State& state, bool storedRange)
{
    const std::filesystem::path folder = OutputFolder() / "preview";
    const std::vector<std::string> arguments = ReportArguments("VM6ReportScheduleItemsScheduleItems", "preview",
                                                               folder, kGenerated500,
                                                               ItemsSettings(storedRange, storedRange));
    const std::vector<std::string> floorArguments = FloorArguments(kGenerated500);
    double firstShown = 0, lastShown = 0, firstPeak = 0, peak = 0, floorPeak = 0, pages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const RunResult floor = RunDriver(floorArguments);
        state.ResumeTiming();
        std::filesystem::remove_all(folder);
        const RunResult run = RunDriver(arguments);
        if (run.exitCode != 0)
            state.SkipWithError(("the driver answered " + std::to_string(run.exitCode)).c_str());
        const std::string shown = ReadWholeFile(folder / "shown.txt");
        pages = ShownFigure(shown, "pages", 0);
        firstShown = ShownFigure(shown, "first", 0);
        firstPeak = ShownFigure(shown, "first", 2);
        lastShown = ShownFigure(shown, "last", 0);
        state.SetIterationTime(lastShown);
        peak = run.peakMegabytes;
        floorPeak = floor.peakMegabytes;
    }
    state.counters["pages"] = pages;
    state.counters["first_shown_s"] = firstShown;
    state.counters["last_shown_s"] = lastShown;
    state.counters["first_peak_MB"] = firstPeak;
    state.counters["peak_MB"] = peak;
    state.counters["floor_peak_MB"] = floorPeak;
    state.counters["load"] = vm::bench::machineLoad();
}

const bool kRegistered = [] {
    for (const Schedule& schedule : {kYearOf50, kGenerated500}) {
        Timed(benchmark::RegisterBenchmark((std::string("BM_DriverFloor/") + schedule.name).c_str(),
                                           BM_DriverFloor, schedule),
              1);
        for (bool wholeCalendar : {false, true})
            for (const char* output : {"print", "html", "csv", "xlsx"})
                Timed(benchmark::RegisterBenchmark((std::string("BM_ScheduleItems/") + schedule.name + "/" +
                                                    (wholeCalendar ? "WholeCalendar" : "Year") + "/" + output)
                                                       .c_str(),
                                                   BM_ScheduleItems, schedule, wholeCalendar,
                                                   std::string(output), false),
                      1);
    }
    for (const char* output : {"print", "html", "csv", "xlsx"})
        Timed(benchmark::RegisterBenchmark(
                  (std::string("BM_ScheduleItemsStored/500/WholeCalendar/") + output).c_str(),
                  BM_ScheduleItems, kGenerated500, true, std::string(output), true),
              1);
    for (bool storedRange : {false, true})
        Timed(benchmark::RegisterBenchmark(
                  (std::string("BM_ScheduleItemsPreview/500/") + (storedRange ? "StoredRange" : "Year")).c_str(),
                  BM_ScheduleItemsPreview, storedRange),
              3);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
