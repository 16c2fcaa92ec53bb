// The schedule reports of the generated 500-employee, three-year schedule,
// all groups from the root, utilisation rows, notes and legend on.
//
// The year report (2025) printed on a device context over an A4 image at
// 150 dpi (real font metrics), landscape, one month a page:
// BM_ScheduleYearLayout: the report data (staff, utilisation rows, notes,
// statistics) and the print layout (periods, blocks over pages, captions,
// header and footer) with the data module's caches emptied first; goal: at
// most 2 s. BM_ScheduleFirstPageDrawn: one page of the laid-out document
// drawn (time bar, row headers and the cells of its first block, built on
// the way); goal: at most 100 ms.
// BM_ScheduleQuarterHtml: the third quarter of 2025 (92 days) as HTML, the
// report data, the plan images (cut where they grow past the largest single
// image), the legend image and the page, written into "schedule-bench"
// below the working folder and removed afterwards; goal: at most 3 s.
// Beside them, the floors they are measured against, BM_ScheduleYearQueries
// and BM_ScheduleQuarterQueries: the data module's schedule items of the
// range for every employee, asked once and released.
// peak_rss_MB: the process's peak resident size after the run, the loaded
// schedule included.

#include "PlanReportsBenchKit.h"

#include <SchedulePeriodReports.h>
#include <qmt_data_groups.h>

namespace {

using namespace qmt_reports;
using vm::bench::EnsureGuiApplication;
using vm::bench::PeakResidentMegabytes;

const DayNumber kFirst = DateToDayNumber(1, 1, 2025);
const DayNumber kLast = DateToDayNumber(12, 31, 2025);
const DayNumber kQuarterFirst = DateToDayNumber(7, 1, 2025);
const DayNumber kQuarterLast = DateToDayNumber(9, 30, 2025);

qmt_data::CData& Schedule()
{
    return vm::bench::LoggedInSchedule();
}

void Configure(CSettings& settings)
{
    vm::bench::SelectRootGroups(settings);
    settings.SetInt("ReportScheduleYearYear", 2025);
    settings.SetString("ReportScheduleYearPrinterDatePeriodPerPage", u"1m");
    settings.SetBool("ReportScheduleYearUtilization", true);
    settings.SetBool("ReportScheduleYearListNotes", true);
    settings.SetBool("ReportScheduleYearStatisticsTable", true);
    settings.SetInt("ReportScheduleQuarterYear", 2025);
    settings.SetInt("ReportScheduleQuarterQuarter", 2);
    settings.SetBool("ReportScheduleQuarterUtilization", true);
    settings.SetBool("ReportScheduleQuarterLegend", true);
    settings.SetBool("ReportScheduleQuarterListNotes", true);
}

void BM_ScheduleYearLayout(benchmark::State& state)
{
    EnsureGuiApplication();
    vm::bench::PrintSurface surface;
    CSettings settings;
    Configure(settings);
    const ReportHost host = vm::bench::LoggedInHost(settings); // the schedule is loaded before the clock runs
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
    CSettings settings;
    Configure(settings);
    vm::bench::MeasureFirstPageDrawn<CReportScheduleYearPrint>(state, settings);
}
BENCHMARK(BM_ScheduleFirstPageDrawn)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ScheduleYearQueries(benchmark::State& state)
{
    vm::bench::MeasureScheduleItemQueries(state, kFirst, kLast);
}
BENCHMARK(BM_ScheduleYearQueries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScheduleQuarterHtml(benchmark::State& state)
{
    EnsureGuiApplication();
    CSettings settings;
    Configure(settings);
    const vm::bench::OutputFolder folder("schedule-bench");
    settings.SetString("ReportsHtmlPath", folder.PathOf("quarter.html").c_str());
    const ReportHost host = vm::bench::LoggedInHost(settings);
    std::int32_t days = 0;
    std::size_t images = 0;
    for (auto _ : state) {
        Schedule().InvalidateCaches();
        CReportScheduleQuarterHtml html(host, nullptr, nullptr);
        if (html.Run() != 0)
            state.SkipWithError("the HTML run failed");
        days = html.GetDayCount();
        images = html.GetImageParts().size();
    }
    state.counters["days"] = days;
    state.counters["images"] = double(images);
    state.counters["files"] = double(folder.FileCount());
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_ScheduleQuarterHtml)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void BM_ScheduleQuarterQueries(benchmark::State& state)
{
    vm::bench::MeasureScheduleItemQueries(state, kQuarterFirst, kQuarterLast);
}
BENCHMARK(BM_ScheduleQuarterQueries)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
