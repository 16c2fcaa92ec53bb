// The free-range roster report over a month (March 2025) of the generated
// 500-employee, three-year schedule, printed on a device context over an A4
// image at 150 dpi (real font metrics), landscape, seven days a period.
//
// BM_RosterMonthLayout: the report data (staff, the roster list loaded for
// every day of the month, the notes) and the print layout (periods, pieces,
// captions, header and footer) with the data module's caches emptied first;
// goal: at most 1 s. BM_RosterFirstPageDrawn: one page of the laid-out
// document drawn (time bar, row header and grid of its first piece, cell
// contents built on the way); goal: at most 100 ms. Beside them, the floor
// they are measured against, BM_RosterMonthQueries: the data module's day
// schedules of the month for every employee, asked once and released.
// peak_rss_MB: the process's peak resident size after the run, the loaded
// schedule included.

#include "PlanReportsBenchKit.h"

#include <RosterReports.h>

namespace {

using namespace qmt_reports;

using vm::bench::EnsureGuiApplication;
using vm::bench::PeakResidentMegabytes;

const DayNumber kFirst = DateToDayNumber(3, 1, 2025);
const DayNumber kLast = DateToDayNumber(3, 31, 2025);

void Configure(CSettings& settings)
{
    settings.SetDate("ReportRosterMiscStartDate", int(kFirst));
    settings.SetDate("ReportRosterMiscEndDate", int(kLast));
    settings.SetBool("ReportRosterMiscListNotes", true);
}

void BM_RosterMonthLayout(benchmark::State& state)
{
    EnsureGuiApplication();
    vm::bench::PrintSurface surface;
    CSettings settings;
    Configure(settings);
    const ReportHost host = vm::bench::LoggedInHost(settings); // the schedule is loaded before the clock runs
    int pages = 0;
    std::size_t pieces = 0;
    int rows = 0;
    for (auto _ : state) {
        vm::bench::LoggedInSchedule().InvalidateCaches();
        qmt_print_lib::CReport document;
        CReportRosterMiscPrint print(host, nullptr, nullptr, PrintSession{});
        if (print.Print(&document, &surface.dc, nullptr) != 0)
            state.SkipWithError("the print run failed");
        pages = document.GetPageCount();
        pieces = print.GetPieces().size();
        rows = print.GetTotalRows(kFirst, kLast);
    }
    state.counters["pages"] = pages;
    state.counters["pieces"] = double(pieces);
    state.counters["rows"] = rows;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_RosterMonthLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RosterFirstPageDrawn(benchmark::State& state)
{
    CSettings settings;
    Configure(settings);
    vm::bench::MeasureFirstPageDrawn<CReportRosterMiscPrint>(state, settings);
}
BENCHMARK(BM_RosterFirstPageDrawn)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RosterMonthQueries(benchmark::State& state)
{
    vm::bench::MeasureScheduleItemQueries(state, kFirst, kLast);
}
BENCHMARK(BM_RosterMonthQueries)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
