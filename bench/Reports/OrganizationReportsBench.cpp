// The organisation reports over the generated 500-employee, three-year
// schedule, each in its largest output (the xlsx export and the HTML page),
// beside the bare walk over the data module that collects the same items:
// what the report adds (settings, texts, the file) is the difference.

#include "GeneratedSchedule.h"
#include "OrganizationHolidays.h"
#include "OrganizationLeaveTypes.h"
#include "OrganizationShiftTypes.h"
#include "OrganizationWorkplaces.h"

#include <DataInputItemLists.h>
#include <DayNumber.h>
#include <Settings.h>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <qmt_data_leave.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_workplaces.h>
#include <string>

namespace {

using namespace qmt_reports;

using report_bench::TheSchedule;

// An output run with the organisation reports' own keys.
struct Run : report_bench::OutputRun
{
    // The base constructor sets paths, format and host; the keys here are added for every report,
    // whichever of them it reads.
    explicit Run(const char* name, int format = qmt_app_api::ReportExportXlsx) : OutputRun(name, format)
    {
        // The same year as the range in ReferenceDataWalk. If only one is changed, report and
        // reference read different holidays.
        settings.SetInt("ReportOrganizationHolidaysYear", 2025);
        settings.SetInt("ReportOrganizationLeaveTypesColors", 1);
    }
};

// These overloads let RunReport count the items of any report here: an export or HTML class
// converts to its base, and the base picks the list. They have to stand above RunReport, since
// ordinary lookup in a template sees only earlier declarations and lookup by argument type
// searches the report's own namespace, not this unnamed one. A report on another base needs its
// own overload.
std::size_t Items(const CReportOrganizationHolidaysBase& report)
{
    return report.GetHolidays().size();
}
std::size_t Items(const CReportOrganizationLeaveTypesBase& report)
{
    return report.GetLeaveTypes().size();
}
std::size_t Items(const CReportOrganizationWorkplacesBase& report)
{
    return report.GetWorkplaces().size();
}
std::size_t Items(const CReportOrganizationShiftTypesBase& report)
{
    return report.GetShiftTypes().size();
}

// Each iteration builds a report, runs it and notes its item count. The Run object is made before
// the loop, which keeps settings and the first load of the schedule out of the time.
template <class Report> void RunReport(benchmark::State& state, const char* name, int format)
{
    Run run(name, format);
    std::size_t items = 0;
    for (auto _ : state) {
        Report report(run.host, nullptr, nullptr);
        if (report.Run() != 0)
            state.SkipWithError("the report run failed");
        // Has to be read here, because the report is gone at the end of the iteration. The count
        // is replaced and not added up, so the counter shows one run's items.
        items = Items(report);
    }
    state.counters["items"] = static_cast<double>(items);
    // The file still exists at this point; it is removed when run goes out of scope.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(run.path));
}

void HolidaysXlsx(benchmark::State& state)
{
    RunReport<CReportOrganizationHolidaysExport>(state, "holidays.xlsx", qmt_app_api::ReportExportXlsx);
}
// Differs from the xlsx run in file name and format alone, so the two times compare the output
// formats over the same holidays.
void HolidaysICalendar(benchmark::State& state)
{
    RunReport<CReportOrganizationHolidaysExport>(state, "holidays.ics", qmt_app_api::ReportExportICalendar);
}
void HolidaysHtml(benchmark::State& state)
{
    RunReport<CReportOrganizationHolidaysHtml>(state, "holidays.html", 0);
}
void LeaveTypesXlsx(benchmark::State& state)
{
    RunReport<CReportOrganizationLeaveTypesExport>(state, "leavetypes.xlsx", qmt_app_api::ReportExportXlsx);
}
void LeaveTypesHtml(benchmark::State& state)
{
    RunReport<CReportOrganizationLeaveTypesHtml>(state, "leavetypes.html", 0);
}
void WorkplacesXlsx(benchmark::State& state)
{
    RunReport<CReportOrganizationWorkplacesExport>(state, "workplaces.xlsx", qmt_app_api::ReportExportXlsx);
}
void WorkplacesHtml(benchmark::State& state)
{
    RunReport<CReportOrganizationWorkplacesHtml>(state, "workplaces.html", 0);
}

// The reference: the holidays of the year, the sorted leave types and
// workplaces, read
// from the data module as the reports read them, and their texts touched.
void ReferenceDataWalk(benchmark::State& state)
{
    qmt_data::CData& data = TheSchedule();
    // 1 January to 31 December 2025, which is 365 days, worked out once before the loop.
    const DayNumber first = DateToDayNumber(1, 1, 2025);
    const DayNumber last = DateToDayNumber(12, 31, 2025);
    std::size_t characters = 0;
    for (auto _ : state) {
        std::vector<qmt_data::IHoliday*> holidays(data.GetHolidays()->GetCountInRange(first, last));
        // Cuts the vector to the number really fetched, so the loop below meets no unfilled null
        // pointer.
        holidays.resize(data.GetHolidays()->GetItemsInRange(holidays.data(), first, last));
        for (qmt_data::IHoliday* holiday : holidays)
            characters += std::char_traits<char16_t>::length(holiday->GetName());
        // The list is created anew in each iteration and so starts empty. Building it is part of
        // the measured time, as it is work the reports have to do too.
        qmt_plan::DisplayList<qmt_data::ILeaveType> leaveTypes;
        qmt_plan::GetLeaveTypeList(data.GetLeaveTypes(), leaveTypes, u"%1", true);
        for (const auto& entry : leaveTypes)
            characters += entry.second.size();
        qmt_plan::DisplayList<qmt_data::IWorkplace> workplaces;
        qmt_plan::GetWorkplaceList(data.GetWorkplaces(), workplaces, u"%1", true);
        for (const auto& entry : workplaces)
            characters += entry.second.size();
        // Keeps the compiler from dropping the reads; the sum itself is not reported and grows
        // over the iterations.
        benchmark::DoNotOptimize(characters);
    }
}

// Benchmarks run in the order of registration, so in a full run the reference comes first and the
// schedule is loaded there, ahead of its loop.
BENCHMARK(ReferenceDataWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(HolidaysXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(HolidaysICalendar)->Unit(benchmark::kMillisecond);
BENCHMARK(HolidaysHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(LeaveTypesXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(LeaveTypesHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkplacesXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(WorkplacesHtml)->Unit(benchmark::kMillisecond);

void ShiftTypesXlsx(benchmark::State& state)
{
    RunReport<CReportOrganizationShiftTypesExport>(state, "shifttypes.xlsx", qmt_app_api::ReportExportXlsx);
}
void ShiftTypesHtml(benchmark::State& state)
{
    RunReport<CReportOrganizationShiftTypesHtml>(state, "shifttypes.html", 0);
}
// The reference of the shift types: the sorted shift types read from the
// data module, every part of every day touched.
void ReferenceShiftTypesWalk(benchmark::State& state)
{
    qmt_data::CData& data = TheSchedule();
    // A running sum over all iterations, kept in 64 bits so that many repetitions have room.
    std::int64_t minutes = 0;
    for (auto _ : state) {
        std::vector<qmt_data::IShiftType*> shiftTypes;
        CollectShiftTypes(data.GetShiftTypes(), shiftTypes, true);
        // Visits day 0 to 7 of every shift type; a day without parts adds nothing. Start and end
        // are added, not subtracted: 480 and 960 would give 1440, which is no duration but merely
        // proof that both were read.
        for (qmt_data::IShiftType* shiftType : shiftTypes)
            for (int day = 0; day < 8; ++day)
                for (int part = 0; part < shiftType->GetPartCount(day); ++part)
                    minutes += shiftType->GetStartAt(day, part) + shiftType->GetEndAt(day, part);
        benchmark::DoNotOptimize(minutes);
    }
}
// Shift types have a reference of their own because ReferenceDataWalk does not read them; compare
// the two runs below with this one.
BENCHMARK(ReferenceShiftTypesWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(ShiftTypesXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(ShiftTypesHtml)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies main() for this program and therefore stands at global scope, after the registrations
// above.
BENCHMARK_MAIN();
