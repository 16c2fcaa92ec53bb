// The schedule items list on the generated schedule (500 employees, three
// years from 2024): the year 2025 of every employee collected, grouped by
// date, ordered and turned into the rows print and HTML show (date, time
// parts, actual hours, name), with the amounts per employee and the total,
// the data module's caches emptied first as on the first run after opening
// a schedule; goal: at most 2 s. peak_rss_MB: the process's peak resident
// size after the run, the loaded schedule included.
//
// Beside it BM_ScheduleItemsYearQueries: the same items asked of the data
// module directly (count, fetch, order, actual hours, release), nothing
// kept and no text made: the floor the report is measured against.

#include <Data.h>
#include <PlanItemHelpers.h>
#include <ScheduleItemsScheduleItems.h>
#include <Settings.h>
#include "GeneratedSchedule.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <qmt_data_employees.h>
#include <qmt_data_shifts.h>

namespace {

using namespace qmt_reports;

const DayNumber kFrom = DateToDayNumber(1, 1, 2025);
const DayNumber kTo = DateToDayNumber(12, 31, 2025);

qmt_data::CData& Schedule()
{
    return report_bench::TheSchedule();
}

using report_bench::PeakResidentMegabytes;

void BM_ScheduleItemsYear(benchmark::State& state)
{
    qmt_data::CData& data = Schedule();
    CSettings settings;
    settings.SetDate("ReportScheduleItemsScheduleItemsStartDate", int(kFrom));
    settings.SetDate("ReportScheduleItemsScheduleItemsEndDate", int(kTo));
    settings.SetBool("ReportScheduleItemsScheduleItemsAmountPerEmployee", true);
    settings.SetBool("ReportScheduleItemsScheduleItemsAmountTotal", true);
    ReportHost host;
    host.settings = &settings;
    host.data = &data;
    std::size_t employees = 0, rows = 0;
    for (auto _ : state) {
        data.InvalidateCaches();
        CReportScheduleItemsScheduleItemsBase report(qmt_app_api::ReportOutputHtml, host);
        employees = report.m_employees.size();
        // The rows, an employee at a time as print and HTML make them.
        rows = 0;
        for (qmt_data::IEmployee* employee : report.m_employees)
            rows += report.RowsOf(employee).size();
        benchmark::DoNotOptimize(rows);
    }
    state.counters["employees"] = double(employees);
    state.counters["rows"] = double(rows);
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_ScheduleItemsYear)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScheduleItemsYearQueries(benchmark::State& state)
{
    qmt_data::CData& data = Schedule();
    qmt_data::IEmployees* employees = data.GetEmployees();
    std::size_t items = 0;
    double hours = 0;
    for (auto _ : state) {
        data.InvalidateCaches();
        items = 0;
        for (std::int32_t i = 0; i < employees->GetCount(); ++i) {
            qmt_data::IEmployee* employee = employees->GetAt(i);
            std::vector<qmt_data::IScheduleItem*> found(employee->GetScheduleItemCount(kFrom, kTo, 0, 31));
            found.resize(employee->GetScheduleItems(found.data(), kFrom, kTo, 0, 31));
            std::stable_sort(found.begin(), found.end(), qmt_plan::CompareScheduleItems);
            for (qmt_data::IScheduleItem* item : found) {
                hours += item->GetActualHours();
                item->Release();
            }
            items += found.size();
        }
    }
    benchmark::DoNotOptimize(hours);
    state.counters["items"] = double(items);
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}
BENCHMARK(BM_ScheduleItemsYearQueries)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
