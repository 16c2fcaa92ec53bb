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

#include "DriverRunKit.h"

#include <string>
#include <vector>

namespace {

using namespace report_run_bench;

// 1601-01-01 ... 9999-12-31
constexpr double kWholeCalendarDays = 3067671;

void BM_ScheduleItems(benchmark::State& state, Schedule schedule, bool wholeCalendar,
                      const std::string& output, bool stored)
{
    const std::filesystem::path out = OutputFolder() / ("items" + std::string(OutputSuffix(output)));
    std::vector<std::string> settings{"StartDate=" + std::string(wholeCalendar ? "1601-01-01" : "2024-01-01"),
                                      "EndDate=" + std::string(wholeCalendar ? "9999-12-31" : "2024-12-31"),
                                      "AmountPerEmployee=1", "AmountTotal=1"};
    if (stored)
        settings.push_back("MaximumDays=3067671");
    const std::vector<std::string> arguments =
        ReportArguments("VM6ReportScheduleItemsScheduleItems", output, out, schedule, settings);
    RunReport(state, arguments, schedule, out, output == "print", wholeCalendar ? kWholeCalendarDays : 366);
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
    return true;
}();

} // namespace

BENCHMARK_MAIN();
