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

#include <CalendarReports.h>
#include <PainterDC.h>
#include "PlanReportsBenchKit.h"
#include <Report.h>
#include <Settings.h>

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

using namespace qmt_reports;

constexpr int kYear = 2025;
const DayNumber kFirst = DateToDayNumber(1, 1, kYear);
const DayNumber kLast = DateToDayNumber(12, 31, kYear);

using vm::bench::EnsureGuiApplication;
using vm::bench::PeakResidentMegabytes;

qmt_data::CData& Schedule()
{
    return vm::bench::LoggedInSchedule();
}

void Configure(CSettings& settings)
{
    settings.SetInt("ReportCalendarYear", kYear);
    settings.SetBool("ReportCalendarLegend", true);
    settings.SetBool("ReportCalendarListLeaveEntitlements", true);
}

ReportHost Host(CSettings& settings)
{
    ReportHost host;
    host.settings = &settings;
    host.data = &Schedule();
    return host;
}

void BM_CalendarYearHtml(benchmark::State& state)
{
    EnsureGuiApplication();
    CSettings settings;
    Configure(settings);
    const std::filesystem::path folder = std::filesystem::current_path() / "calendar-bench";
    std::filesystem::create_directories(folder);
    settings.SetString("ReportsHtmlPath", (folder / "calendar.html").u16string().c_str());
    const ReportHost host = Host(settings); // the schedule is loaded before the clock runs
    std::size_t employees = 0;
    std::size_t files = 0;
    for (auto _ : state) {
        Schedule().InvalidateCaches();
        CReportCalendarHtml html(host, nullptr, nullptr);
        if (html.Run() != 0)
            state.SkipWithError("the HTML run failed");
        employees = html.employees.size();
    }
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++files;
    std::filesystem::remove_all(folder);
    state.counters["employees"] = double(employees);
    state.counters["files"] = double(files);
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_CalendarYearHtml)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

void BM_CalendarYearPrint(benchmark::State& state)
{
    EnsureGuiApplication();
    QImage image(1754, 1240, QImage::Format_RGB32);
    QPainter painter(&image);
    qmt_draw::CPainterDC dc(painter);
    CSettings settings;
    Configure(settings);
    const ReportHost host = Host(settings);
    int pages = 0;
    for (auto _ : state) {
        Schedule().InvalidateCaches();
        qmt_print_lib::CReport document;
        CReportCalendarPrint print(host, nullptr, nullptr, PrintSession{});
        if (print.Print(&document, &dc, nullptr) != 0)
            state.SkipWithError("the print run failed");
        document.BeginDC(&dc, nullptr);
        document.DrawPage(0, &dc, nullptr);
        document.EndDC();
        pages = document.GetPageCount();
    }
    state.counters["pages"] = pages;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_CalendarYearPrint)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_CalendarYearQueries(benchmark::State& state)
{
    qmt_data::CData& data = Schedule();
    std::size_t items = 0;
    for (auto _ : state) {
        data.InvalidateCaches();
        items = vm::bench::QueryScheduleItems(data, kFirst, kLast);
    }
    state.counters["items"] = double(items);
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_CalendarYearQueries)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
