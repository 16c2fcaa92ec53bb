// The statistics reports on the generated schedule (500 employees, three
// years from 2024), each computed to its result (value sets, totals and the
// texts the outputs show) with the data module's caches emptied first, so
// every figure is worked out as on the first run after opening a schedule.
//
// BM_GeneralYearInMonths: the general statistics of the second year in
// months (12 periods and the year) with its eight default figures and
// totals; goal: at most 1 s. Beside it BM_GeneralYearInMonthsQueries: the
// same figures asked of the data module directly, with nothing kept: the
// floor the report is measured against.
//
// BM_GeneralYearInDays: the same year in days (365 periods and the year)
// with 20 columns (the thirteen figures, then seven of them again), targets
// on every day; goal: at most 10 s and a peak of at most 1 GB (peak_rss_MB:
// the process's peak resident size after the run, the loaded schedule
// included). Beside it BM_GeneralYearInDaysQueries.

#include <Data.h>
#include <Settings.h>
#include <StatisticsGeneral.h>
#include "GeneratedSchedule.h"

#include <benchmark/benchmark.h>

#include <qmt_data_employees.h>

namespace {

using namespace qmt_reports;


qmt_data::CData& Schedule()
{
    return report_bench::TheSchedule();
}

using report_bench::PeakResidentMegabytes;

const DayNumber kFrom = DateToDayNumber(1, 1, 2025);
const DayNumber kTo = DateToDayNumber(12, 31, 2025);

const char16_t* const kTwentyColumns = u"0,1,2,3,4,5,6,7,8,9,10,11,12,0,1,2,3,4,10,12";

void Configure(CSettings& settings, int subdivision, const char16_t* selection, bool targetsAlways)
{
    settings.SetDate("ReportStatisticsGeneralStartDate", int(kFrom));
    settings.SetDate("ReportStatisticsGeneralEndDate", int(kTo));
    settings.SetInt("ReportStatisticsGeneralSubdivision", subdivision);
    settings.SetBool("ReportStatisticsGeneralAmountTotal", true);
    settings.SetBool("ReportStatisticsGeneralLayoutSideBySide", true);
    settings.SetBool("ReportStatisticsGeneralCalculateTargetHoursAlways", targetsAlways);
    if (selection != nullptr)
        settings.SetString("ReportStatisticsGeneralDataTypeSelection", selection);
}

void RunReport(benchmark::State& state, int subdivision, const char16_t* selection, bool targetsAlways)
{
    qmt_data::CData& data = Schedule();
    CSettings settings;
    Configure(settings, subdivision, selection, targetsAlways);
    ReportHost host;
    host.settings = &settings;
    host.data = &data;
    std::size_t employees = 0;
    std::size_t periods = 0;
    for (auto _ : state) {
        data.InvalidateCaches();
        CReportStatisticsGeneralBase report(qmt_app_api::ReportOutputHtml, host);
        employees = report.GetIncludedEmployees().size();
        periods = report.GetPeriods().size();
        // The texts, an entry at a time as the outputs make them.
        std::size_t texts = 0;
        for (qmt_data::IEmployee* employee : report.GetIncludedEmployees())
            texts += report.GetEntryTexts(employee).cells.size();
        texts += report.GetEntryTexts(nullptr).cells.size();
        benchmark::DoNotOptimize(texts);
    }
    state.counters["employees"] = double(employees);
    state.counters["periods"] = double(periods);
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// The figures of the data types, in selection order, as the data module
// answers them: one call per figure and period.
void RunQueries(benchmark::State& state, int subdivision, const std::vector<int>& dataTypes, bool targetsAlways)
{
    qmt_data::CData& data = Schedule();
    const std::vector<StatisticsPeriod> periods = CutStatisticsPeriods(kFrom, kTo, subdivision, 6);
    qmt_data::IEmployees* employees = data.GetEmployees();
    double sum = 0;
    for (auto _ : state) {
        data.InvalidateCaches();
        for (std::int32_t i = 0; i < employees->GetCount(); ++i) {
            qmt_data::IEmployee* employee = employees->GetAt(i);
            for (const auto& [start, end] : periods) {
                const bool targets = targetsAlways || (start == kFrom && end == kTo);
                for (int dataType : dataTypes) {
                    double shifts = 0, absences = 0;
                    switch (dataType) {
                    case 0: sum += employee->GetPlannedHours(start, end, 0, &shifts, &absences); break;
                    case 1: sum += targets ? employee->GetTargetHours(start, end) : 0; break;
                    case 2:
                        sum += targets ? employee->GetPlannedHours(start, end, 0, &shifts, &absences) -
                                             employee->GetTargetHours(start, end)
                                       : 0;
                        break;
                    case 3:
                        employee->GetPlannedHours(start, end, 0, &shifts, &absences);
                        sum += shifts;
                        break;
                    case 4:
                        employee->GetPlannedHours(start, end, 0, &shifts, &absences);
                        sum += absences;
                        break;
                    default: sum += employee->GetShiftDayCount(dataType - 5, start, end, 0); break;
                    }
                }
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["periods"] = double(periods.size());
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

void BM_GeneralYearInMonths(benchmark::State& state)
{
    RunReport(state, StatisticsMonths, nullptr, false);
}
BENCHMARK(BM_GeneralYearInMonths)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GeneralYearInMonthsQueries(benchmark::State& state)
{
    RunQueries(state, StatisticsMonths, {0, 1, 2, 3, 4, 10, 11, 12}, false);
}
BENCHMARK(BM_GeneralYearInMonthsQueries)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GeneralYearInDaysQueries(benchmark::State& state)
{
    RunQueries(state, StatisticsDays, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1, 2, 3, 4, 10, 12}, true);
}
BENCHMARK(BM_GeneralYearInDaysQueries)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GeneralYearInDays(benchmark::State& state)
{
    RunReport(state, StatisticsDays, kTwentyColumns, true);
}
BENCHMARK(BM_GeneralYearInDays)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
