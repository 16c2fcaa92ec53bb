// The calendar report of the year 2025 for all 500 employees of the
// generated three-year schedule.
//
// BM_CalendarYearHtml: the report data and the HTML output, one 1200 × 350
// PNG image per employee (drawn one after the other, encoded and written on
// worker threads), an index page and a page per employee, written into
// "calendar-bench" below the working folder and removed afterwards; goal: at
// most 10 s. BM_CalendarYearPrint: the report data and the print layout of
// the 500 employees (caption, year, calendar placed, legend) on an A4 image
// at 150 dpi, landscape, then the first employee's page drawn. Beside them,
// the floor they are measured against, BM_CalendarYearQueries: the data
// module's schedule items of the year for every employee, asked once and
// released. peak_rss_MB: the process's peak resident size after the run,
// the loaded schedule included.

#include "PlanReportsBenchKit.h"

#include <CalendarReports.h>

namespace {

using namespace qmt_reports;

constexpr int kYear = 2025;
const DayNumber kFirst = DateToDayNumber(1, 1, kYear);
const DayNumber kLast = DateToDayNumber(12, 31, kYear);

using vm::bench::EnsureGuiApplication;
using vm::bench::PeakResidentMegabytes;

void Configure(CSettings& settings)
{
    settings.SetInt("ReportCalendarYear", kYear);
    settings.SetBool("ReportCalendarLegend", true);
    settings.SetBool("ReportCalendarListLeaveEntitlements", true);
}

void BM_CalendarYearHtml(benchmark::State& state)
{
    EnsureGuiApplication();
    CSettings settings;
    Configure(settings);
    const vm::bench::OutputFolder folder("calendar-bench");
    settings.SetString("ReportsHtmlPath", folder.PathOf("calendar.html").c_str());
    const ReportHost host = vm::bench::LoggedInHost(settings); // the schedule is loaded before the clock runs
    std::size_t employees = 0;
    for (auto _ : state) {
        vm::bench::LoggedInSchedule().InvalidateCaches();
        CReportCalendarHtml html(host, nullptr, nullptr);
        if (html.Run() != 0)
            state.SkipWithError("the HTML run failed");
        employees = html.employees.size();
    }
    state.counters["employees"] = double(employees);
    state.counters["files"] = double(folder.FileCount());
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_CalendarYearHtml)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_CalendarYearPrint(benchmark::State& state)
{
    EnsureGuiApplication();
    vm::bench::PrintSurface surface;
    CSettings settings;
    Configure(settings);
    const ReportHost host = vm::bench::LoggedInHost(settings);
    int pages = 0;
    for (auto _ : state) {
        vm::bench::LoggedInSchedule().InvalidateCaches();
        qmt_print_lib::CReport document;
        CReportCalendarPrint print(host, nullptr, nullptr, PrintSession{});
        if (print.Print(&document, &surface.dc, nullptr) != 0)
            state.SkipWithError("the print run failed");
        document.BeginDC(&surface.dc, nullptr);
        document.DrawPage(0, &surface.dc, nullptr);
        document.EndDC();
        pages = document.GetPageCount();
    }
    state.counters["pages"] = pages;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_CalendarYearPrint)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CalendarYearQueries(benchmark::State& state)
{
    vm::bench::MeasureScheduleItemQueries(state, kFirst, kLast);
}
BENCHMARK(BM_CalendarYearQueries)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
