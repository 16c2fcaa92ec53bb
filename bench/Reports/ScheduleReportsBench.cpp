// The year schedule report (2025) of the generated 500-employee, three-year
// schedule, printed on a device context over an A4 image at 150 dpi (real
// font metrics), landscape, one month a page, all groups from the root.
//
// BM_ScheduleYearLayout: the report data (staff, utilisation rows, notes,
// statistics) and the print layout (periods, blocks over pages, captions,
// header and footer) with the data module's caches emptied first; goal: at
// most 2 s. BM_ScheduleFirstPageDrawn: one page of the laid-out document
// drawn (time bar, row headers and the cells of its first block, built on
// the way); goal: at most 100 ms. Beside them, the floor they are measured
// against, BM_ScheduleYearQueries: the data module's schedule items of the
// year for every employee, asked once and released.
// peak_rss_MB: the process's peak resident size after the run, the loaded
// schedule included.

#include "PlanPrintBenchKit.h"

#include <Report.h>
#include <SchedulePeriodReports.h>
#include <Settings.h>
#include <benchmark/benchmark.h>
#include <qmt_data_groups.h>
#include <string>

namespace {

using namespace qmt_reports;
using namespace plan_print_bench;

const DayNumber kFirst = DateToDayNumber(1, 1, 2025);
const DayNumber kLast = DateToDayNumber(12, 31, 2025);

void Configure(CSettings& settings)
{
    qmt_data::IGroups* groups = Schedule().GetGroups();
    std::u16string roots;
    for (std::int32_t i = 0; i < groups->GetCount(); ++i) {
        qmt_data::IGroup* group = groups->GetAt(i);
        if (group->GetParentGroup() != nullptr)
            continue;
        if (!roots.empty())
            roots += u',';
        for (char c : std::to_string(group->GetID()))
            roots += static_cast<char16_t>(c);
    }
    settings.SetString("ReportsSelectedGroupsByID", roots.c_str());
    settings.SetInt("ReportScheduleYearYear", 2025);
    settings.SetString("ReportScheduleYearPrinterDatePeriodPerPage", u"1m");
    settings.SetBool("ReportScheduleYearUtilization", true);
    settings.SetBool("ReportScheduleYearListNotes", true);
    settings.SetBool("ReportScheduleYearStatisticsTable", true);
}

ReportHost Host(CSettings& settings)
{
    ReportHost host;
    host.settings = &settings;
    host.data = &Schedule();
    return host;
}

void BM_ScheduleYearLayout(benchmark::State& state)
{
    EnsureGuiApplication();
    Surface surface;
    CSettings settings;
    Configure(settings);
    const ReportHost host = Host(settings); // the schedule is loaded before the clock runs
    int pages = 0;
    std::size_t blocks = 0;
    std::size_t periods = 0;
    for (auto _ : state) {
        Schedule().InvalidateCaches();
        qmt_print_lib::CReport document;
        CReportScheduleYearPrint print(host, nullptr, nullptr, PrintSession{});
        if (print.Print(&document, &surface.dc, nullptr) != 0)
            state.SkipWithError("the print run failed");
        pages = document.GetPageCount();
        blocks = print.GetBlocks().size();
        periods = print.GetPeriods().size();
    }
    state.counters["pages"] = pages;
    state.counters["blocks"] = double(blocks);
    state.counters["periods"] = double(periods);
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_ScheduleYearLayout)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScheduleFirstPageDrawn(benchmark::State& state)
{
    EnsureGuiApplication();
    Surface surface;
    CSettings settings;
    Configure(settings);
    Schedule().InvalidateCaches();
    qmt_print_lib::CReport document;
    CReportScheduleYearPrint print(Host(settings), nullptr, nullptr, PrintSession{});
    if (print.Print(&document, &surface.dc, nullptr) != 0)
        state.SkipWithError("the print run failed");
    for (auto _ : state)
        document.DrawPage(0, &surface.dc, nullptr);
    state.counters["pages"] = document.GetPageCount();
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_ScheduleFirstPageDrawn)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScheduleYearQueries(benchmark::State& state)
{
    std::size_t items = 0;
    for (auto _ : state)
        items = QueryScheduleItems(kFirst, kLast);
    state.counters["items"] = double(items);
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_ScheduleYearQueries)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
