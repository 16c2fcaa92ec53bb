// Reports over the whole calendar, 1601-01-01 ... 9999-12-31, on the generated
// schedule (500 employees, three years from 2024): each must end within
// seconds and a small memory, either cut to its bound (said on the page) or
// refused with its code or message before anything is computed.
//
// BM_ScheduleMiscPrintWholeCalendar: the free-range schedule report laid out
// for print (utilisation, notes and legend on); the range is cut to
// "ReportScheduleMaximumDays". Beside it BM_ScheduleMiscPrintCutRange: the
// same report over the cut range given directly, the work the bound leaves.
// BM_GeneralDaysXlsxWholeCalendar: the general statistics in days as xlsx;
// cut to "ReportsEmployeeStatisticsMaximumDays" like every other output and
// written. Beside it BM_GeneralDaysXlsxMonth: the same export of one month
// in days.
// BM_GeneralYearsPrintWholeCalendar: the general statistics in years
// printed; the range is cut to "ReportsEmployeeStatisticsMaximumDays".
// Beside it BM_GeneralYearsPrintCutRange: the cut range given directly.
// BM_GeneralDaysPrintWholeCalendar: the general statistics in days printed,
// cut to its bound (for 500 employees side by side a year and a day, the
// rows and figures it holds being within theirs; stacked, its rows cut it to
// 111 days), the largest print a bound leaves; laid out a page at a time,
// each page dropped once finished (nothing drawn):
// StatisticsEndToEndBench.cpp runs the statistics end to end to a file.
// BM_WholeCalendar/<report>: every other report over a free range, its data
// class as each of its outputs builds it (the rows, figures or roster of the
// range): the other statistics by day, the roster, the schedule-item lists,
// the bookings, the employee period lists, the group period lists and the
// leave request form (refused: "refused" 1). Beside them BM_Year/<report>:
// the same over 2025, a range users ask for.
//
// Goal: each whole-calendar run at most 2 s and at most 200 MB, but the
// statistics by day printed, which the bound leaves a year long: at most
// 300 MB and 5 ms of processor time a page. peak_rss_MB
// is the process's peak resident size after the run, the loaded schedule
// included; schedule_MB the resident size with the schedule loaded, before
// any run: run each benchmark in a process of its own (--benchmark_filter)
// and the difference is the run's own memory.

#include "PlanReportsBenchKit.h"

#include <EmployeesBookings.h>
#include <EmployeesLeaveRequest.h>
#include <EmployeesPeriodLists.h>
#include <GroupsExtraPeriods.h>
#include <GroupsLeaveBans.h>
#include <PrintEmployeeStatisticsTableBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <RosterReports.h>
#include <ScheduleItemsNotes.h>
#include <ScheduleItemsScheduleItems.h>
#include <ScheduleItemsSurchargeTimes.h>
#include <SchedulePeriodReports.h>
#include <StatisticsAbsences.h>
#include <StatisticsGeneral.h>
#include <StatisticsShifts.h>
#include <StatisticsSurchargeTimes.h>
#include <qmt_data_groups.h>

#include <fstream>

namespace {

using namespace qmt_reports;
using vm::bench::EnsureGuiApplication;
using vm::bench::PeakResidentMegabytes;

const DayNumber kFirstDay = DateToDayNumber(1, 1, 1601);
const DayNumber kLastDay = DateToDayNumber(12, 31, 9999);

qmt_data::CData& Schedule()
{
    return vm::bench::LoggedInSchedule();
}

// The resident size now (VmRSS), in megabytes.
double ResidentMegabytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void MeasureSchedulePrint(benchmark::State& state, DayNumber first, DayNumber last)
{
    EnsureGuiApplication();
    const double scheduleMegabytes = (Schedule(), ResidentMegabytes());
    vm::bench::PrintSurface surface;
    CSettings settings;
    vm::bench::SelectRootGroups(settings);
    settings.SetDate("ReportScheduleMiscStartDate", int(first));
    settings.SetDate("ReportScheduleMiscEndDate", int(last));
    settings.SetBool("ReportScheduleMiscUtilization", true);
    settings.SetBool("ReportScheduleMiscListNotes", true);
    settings.SetBool("ReportScheduleMiscLegend", true);
    const ReportHost host = vm::bench::LoggedInHost(settings);
    int pages = 0;
    std::int32_t days = 0;
    bool cut = false;
    for (auto _ : state) {
        Schedule().InvalidateCaches();
        qmt_print_lib::CReport document;
        CReportScheduleMiscPrint print(host, nullptr, nullptr, PrintSession{});
        if (print.Print(&document, &surface.dc, nullptr) != 0)
            state.SkipWithError("the print run failed");
        pages = document.GetPageCount();
        days = print.GetDayCount();
        cut = print.IsRangeCapped();
    }
    state.counters["pages"] = pages;
    state.counters["days"] = days;
    state.counters["cut"] = cut ? 1 : 0;
    state.counters["schedule_MB"] = scheduleMegabytes;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

void BM_ScheduleMiscPrintWholeCalendar(benchmark::State& state)
{
    MeasureSchedulePrint(state, kFirstDay, kLastDay);
}
BENCHMARK(BM_ScheduleMiscPrintWholeCalendar)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScheduleMiscPrintCutRange(benchmark::State& state)
{
    MeasureSchedulePrint(state, kFirstDay, kFirstDay + kDefaultScheduleMaximumDays - 1);
}
BENCHMARK(BM_ScheduleMiscPrintCutRange)->Unit(benchmark::kMillisecond)->Iterations(3);

void ConfigureGeneral(CSettings& settings, DayNumber first, DayNumber last, int subdivision)
{
    vm::bench::SelectRootGroups(settings);
    settings.SetDate("ReportStatisticsGeneralStartDate", int(first));
    settings.SetDate("ReportStatisticsGeneralEndDate", int(last));
    settings.SetInt("ReportStatisticsGeneralSubdivision", subdivision);
    settings.SetBool("ReportStatisticsGeneralAmountTotal", true);
    settings.SetBool("ReportStatisticsGeneralLayoutSideBySide", true);
    settings.SetInt("ReportsExportFormat", qmt_app_api::ReportExportXlsx);
}

// The general statistics export as its entry builds it, over a host.
class CGeneralExport final : public CReportStatisticsGeneralBase, public CReportExportBase
{
public:
    explicit CGeneralExport(const ReportHost& host)
        : CReportStatisticsGeneralBase(qmt_app_api::ReportOutputExport, host),
          CReportExportBase(host.settings, nullptr, nullptr)
    {
    }
    int Run() override
    {
        return RunExport([this] { WriteExportRows(*this); });
    }
};

void MeasureGeneralXlsx(benchmark::State& state, DayNumber first, DayNumber last)
{
    const double scheduleMegabytes = (Schedule(), ResidentMegabytes());
    CSettings settings;
    ConfigureGeneral(settings, first, last, StatisticsDays);
    const vm::bench::OutputFolder folder("bounds-bench");
    settings.SetString("ReportsExportPath", folder.PathOf("general.xlsx").c_str());
    const ReportHost host = vm::bench::LoggedInHost(settings);
    int code = -1;
    for (auto _ : state) {
        Schedule().InvalidateCaches();
        // What the export entry does: the data class computes in its
        // constructor, the writer runs after it; a refusal is a code.
        try {
            CGeneralExport output(host);
            code = output.Run();
        } catch (const CReportsException& e) {
            code = e.GetCode();
        }
    }
    state.counters["code"] = code;
    state.counters["schedule_MB"] = scheduleMegabytes;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

void BM_GeneralDaysXlsxWholeCalendar(benchmark::State& state)
{
    MeasureGeneralXlsx(state, kFirstDay, kLastDay);
}
BENCHMARK(BM_GeneralDaysXlsxWholeCalendar)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GeneralDaysXlsxMonth(benchmark::State& state)
{
    MeasureGeneralXlsx(state, DateToDayNumber(3, 1, 2025), DateToDayNumber(3, 31, 2025));
}
BENCHMARK(BM_GeneralDaysXlsxMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

void MeasureGeneralPrint(benchmark::State& state, DayNumber first, DayNumber last, int subdivision,
                         bool sideBySide = true)
{
    EnsureGuiApplication();
    const double scheduleMegabytes = (Schedule(), ResidentMegabytes());
    vm::bench::PrintSurface surface;
    CSettings settings;
    ConfigureGeneral(settings, first, last, subdivision);
    settings.SetBool("ReportStatisticsGeneralLayoutSideBySide", sideBySide);
    const ReportHost host = vm::bench::LoggedInHost(settings);
    int pages = 0;
    std::size_t periods = 0;
    for (auto _ : state) {
        Schedule().InvalidateCaches();
        // A writing document, as a print or a PDF is: its pages go as they
        // are finished.
        qmt_print_lib::CReport document;
        document.SetPageWriter([](qmt_print_lib::CPage&, int) {});
        CReportStatisticsGeneralBase data(qmt_app_api::ReportOutputPrint, host);
        CReportPrintEmployeeStatisticsTableBase print(&settings, nullptr, nullptr, PrintSession{}, data);
        if (print.Print(&document, &surface.dc, nullptr) != 0)
            state.SkipWithError("the print run failed");
        document.ReleasePages(document.GetPageCount());
        pages = document.GetPageCount();
        periods = data.GetPeriods().size();
    }
    state.counters["pages"] = pages;
    state.counters["periods"] = double(periods);
    state.counters["schedule_MB"] = scheduleMegabytes;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

void BM_GeneralYearsPrintWholeCalendar(benchmark::State& state)
{
    MeasureGeneralPrint(state, kFirstDay, kLastDay, StatisticsYears);
}
BENCHMARK(BM_GeneralYearsPrintWholeCalendar)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GeneralYearsPrintCutRange(benchmark::State& state)
{
    MeasureGeneralPrint(state, kFirstDay, kFirstDay + kDefaultMaximumReportDays - 1, StatisticsYears);
}
BENCHMARK(BM_GeneralYearsPrintCutRange)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GeneralDaysPrintWholeCalendar(benchmark::State& state)
{
    MeasureGeneralPrint(state, kFirstDay, kLastDay, StatisticsDays);
}
BENCHMARK(BM_GeneralDaysPrintWholeCalendar)->Unit(benchmark::kMillisecond)->Iterations(3);

// The default layout: each day of each employee a caption line and a line
// per figure.
void BM_GeneralDaysStackedPrintWholeCalendar(benchmark::State& state)
{
    MeasureGeneralPrint(state, kFirstDay, kLastDay, StatisticsDays, false);
}
BENCHMARK(BM_GeneralDaysStackedPrintWholeCalendar)->Unit(benchmark::kMillisecond)->Iterations(3);

// A report's data class over a range: what each of its outputs builds
// before it writes. Report(kind, host) or, for the reports of several
// variants, the variant first.
template <class Report, auto... Variant>
void MeasureData(benchmark::State& state, const char* prefix, DayNumber first, DayNumber last)
{
    const double scheduleMegabytes = (Schedule(), ResidentMegabytes());
    CSettings settings;
    vm::bench::SelectRootGroups(settings);
    const std::string stem = prefix;
    settings.SetDate((stem + "StartDate").c_str(), int(first));
    settings.SetDate((stem + "EndDate").c_str(), int(last));
    settings.SetInt((stem + "Subdivision").c_str(), StatisticsDays);
    settings.SetInt("ReportEmployeesLeaveRequestLeaveTypeID", 1);
    settings.SetDate("ReportEmployeesLeaveRequestRequestStartDate", int(first));
    settings.SetDate("ReportEmployeesLeaveRequestRequestEndDate", int(last));
    settings.SetBool("ReportStatisticsShiftsCustomShiftSelection", true);
    const ReportHost host = vm::bench::LoggedInHost(settings);
    bool refused = false;
    for (auto _ : state) {
        Schedule().InvalidateCaches();
        Report report(Variant..., qmt_app_api::ReportOutputExport, host);
        benchmark::DoNotOptimize(&report);
        if constexpr (requires { report.IsRequestTooLong(); })
            refused = report.IsRequestTooLong();
    }
    state.counters["refused"] = refused ? 1 : 0;
    state.counters["schedule_MB"] = scheduleMegabytes;
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// Registers a report's two runs, BM_WholeCalendar/<name> and BM_Year/<name>.
template <class Report, auto... Variant> void RegisterRanges(const std::string& name, const char* prefix)
{
    benchmark::RegisterBenchmark(("BM_WholeCalendar/" + name).c_str(),
                                 [prefix](benchmark::State& state) {
                                     MeasureData<Report, Variant...>(state, prefix, kFirstDay, kLastDay);
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
    benchmark::RegisterBenchmark(("BM_Year/" + name).c_str(),
                                 [prefix](benchmark::State& state) {
                                     MeasureData<Report, Variant...>(state, prefix, DateToDayNumber(1, 1, 2025),
                                                                     DateToDayNumber(12, 31, 2025));
                                 })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
}

using EmployeePeriods = CReportEmployeesPeriodListBase;

const bool kRangesRegistered = [] {
    RegisterRanges<CReportStatisticsAbsencesBase>("StatisticsAbsences", "ReportStatisticsAbsences");
    RegisterRanges<CReportStatisticsGeneralBase>("StatisticsGeneral", "ReportStatisticsGeneral");
    RegisterRanges<CReportStatisticsShiftsBase>("StatisticsShifts", "ReportStatisticsShifts");
    RegisterRanges<CReportStatisticsSurchargeTimesBase>("StatisticsSurchargeTimes", "ReportStatisticsSurchargeTimes");
    RegisterRanges<CReportRosterMiscBase>("RosterMisc", "ReportRosterMisc");
    RegisterRanges<CReportScheduleItemsNotesBase>("NotesList", "ReportScheduleItemsNotes");
    RegisterRanges<CReportScheduleItemsScheduleItemsBase>("ScheduleItemsList", "ReportScheduleItemsScheduleItems");
    RegisterRanges<CReportScheduleItemsSurchargeTimesBase>("SurchargeTimesList", "ReportScheduleItemsSurchargeTimes");
    RegisterRanges<CReportEmployeesBookingsBase, 0>("Bookings0", "ReportEmployeesBookings0");
    RegisterRanges<CReportEmployeesBookingsBase, 1>("Bookings1", "ReportEmployeesBookings1");
    RegisterRanges<EmployeePeriods, EmployeePeriodList::EmploymentPeriods>("EmploymentPeriods",
                                                                           "ReportEmployeesEmploymentPeriods");
    RegisterRanges<EmployeePeriods, EmployeePeriodList::IndividualWorkingTimes>(
        "IndividualWorkingTimes", "ReportEmployeesIndividualWorkingTimes");
    RegisterRanges<EmployeePeriods, EmployeePeriodList::ShiftCycleAssignments>(
        "ShiftCycleAssignments", "ReportEmployeesShiftCycleAssignments");
    RegisterRanges<CReportGroupsLeaveBansBase>("GroupLeaveBans", "ReportGroupsLeaveBans");
    RegisterRanges<CReportGroupsSpecialPeriodsBase>("GroupSpecialPeriods", "ReportGroupsSpecialPeriods");
    RegisterRanges<CReportEmployeesLeaveRequestBase>("LeaveRequest", "ReportEmployeesLeaveRequest");
    return true;
}();

} // namespace

BENCHMARK_MAIN();
