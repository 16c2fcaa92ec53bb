// The master data sheet, the memberships, the shift-type restrictions and the
// leave request form over the generated 500-employee, three-year schedule,
// each in its largest output (xlsx, HTML, iCalendar; the form's data, a
// week of leave requested by every employee), beside the bare walk over the
// data module that reads the same items: what the reports add (rights,
// names, texts, the file) is the difference.

#include "Data.h"
#include "EmployeesLeaveRequest.h"
#include "EmployeesMasterData.h"
#include "EmployeesMemberships.h"
#include "EmployeesShiftTypeRestrictions.h"
#include "ScheduleGenerator.h"

#include <DataDocument.h>
#include <DayNumber.h>
#include <Settings.h>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_shifts.h>
#include <string>

namespace {

using namespace qmt_reports;

// Generates and loads the schedule on the first call and hands out the same object afterwards.
// Callers outside the timing loops should come first, or the load would be measured.
qmt_data::CData& Schedule()
{
    static qmt_data::CData data;
    // The initialiser of a local static runs once, which makes this lambda the one-time loading
    // step. It can use data without a capture because data is static too, and it must follow it so
    // that the object exists before it is filled.
    static const bool loaded = [] {
        vm::bench::GeneratorOptions options;
        options.employees = 500;
        // Gives 1095 days, with no extra day for a leap year.
        options.days = 3 * 365;
        const std::string document = vm::bench::generateDataDocument(options);
        const bool ok = data.LoadUtf8(document.data(), document.size(), true, nullptr, nullptr);
        data.SetCurrentUser(1, true, 0);
        return ok;
    }();
    (void)loaded;
    return data;
}

// Both ends belong to the request: 11 to 17 March is 7 days, which the walk below steps through
// with <=. The settings in Run use the same two constants.
const DayNumber kRequestStart = DateToDayNumber(3, 11, 2025);
const DayNumber kRequestEnd = DateToDayNumber(3, 17, 2025);

// Settings of one output run into a file beside the program.
struct Run
{
    Run(const char* name, int format) : path(std::filesystem::current_path() / name)
    {
        // Both keys get the same path, so one Run serves export and HTML reports alike. The
        // temporary string lives until the end of the statement, long enough for the call.
        settings.SetString("ReportsExportPath", path.u16string().c_str());
        settings.SetString("ReportsHtmlPath", path.u16string().c_str());
        settings.SetInt("ReportsExportFormat", format);
        // The walk below fetches its leave type by the same ID 1; change both together.
        settings.SetInt("ReportEmployeesLeaveRequestLeaveTypeID", 1);
        settings.SetDate("ReportEmployeesLeaveRequestRequestStartDate", int(kRequestStart));
        settings.SetDate("ReportEmployeesLeaveRequestRequestEndDate", int(kRequestEnd));
        // The host keeps a pointer to this object's own member. A copied Run would still point at
        // the settings of the first one, and both destructors would remove the same path, so keep
        // it as a local and do not copy it.
        host.settings = &settings;
        host.data = &Schedule();
    }
    // Removing a path that does not exist is no error, so a run that wrote no file ends normally
    // as well.
    ~Run() { std::filesystem::remove(path); }

    std::filesystem::path path;
    // Declared before host, so it is destroyed after the host that points to it.
    CSettings settings;
    ReportHost host;
};

template <class Report> void RunReport(benchmark::State& state, const char* name, int format)
{
    Run run(name, format);
    for (auto _ : state) {
        // A fresh report for each iteration, so building and destroying it counts towards the
        // time, while the settings are shared by all iterations.
        Report report(run.host, nullptr, nullptr);
        if (report.Run() != 0)
            state.SkipWithError("the report run failed");
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(run.path));
}

void MasterDataXlsx(benchmark::State& state)
{
    RunReport<CReportEmployeesMasterDataExport>(state, "masterdata.xlsx", qmt_app_api::ReportExportXlsx);
}
void MasterDataHtml(benchmark::State& state)
{
    RunReport<CReportEmployeesMasterDataHtml>(state, "masterdata.html", 0);
}
void MembershipsXlsx(benchmark::State& state)
{
    RunReport<CReportEmployeesMembershipsExport>(state, "memberships.xlsx", qmt_app_api::ReportExportXlsx);
}
// The same export class as for the xlsx file; the format in the settings makes the difference, not
// the file extension.
void MembershipsICalendar(benchmark::State& state)
{
    RunReport<CReportEmployeesMembershipsExport>(state, "memberships.ics", qmt_app_api::ReportExportICalendar);
}
void MembershipsHtml(benchmark::State& state)
{
    RunReport<CReportEmployeesMembershipsHtml>(state, "memberships.html", 0);
}
void ShiftTypeRestrictionsXlsx(benchmark::State& state)
{
    RunReport<CReportEmployeesShiftTypeRestrictionsExport>(state, "restrictions.xlsx",
                                                           qmt_app_api::ReportExportXlsx);
}
void ShiftTypeRestrictionsHtml(benchmark::State& state)
{
    RunReport<CReportEmployeesShiftTypeRestrictionsHtml>(state, "restrictions.html", 0);
}
// The form's rows: rights, merged employment periods, entitlement, taken
// leave and the requested week counted day by day.
void LeaveRequestRows(benchmark::State& state)
{
    // Needed for its settings and host; the report's Run() is not called here, so the time covers
    // building the report and collecting the rows.
    Run run("leaverequest", 0);
    std::size_t rows = 0;
    for (auto _ : state) {
        CReportEmployeesLeaveRequestBase report(qmt_app_api::ReportOutputPrint, run.host);
        // Overwritten in each iteration, so the counter shows the rows of one report and not a
        // total.
        rows = report.GetRows().size();
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// The reference: every employee's master data texts, memberships, shift-type
// restrictions per shift type and day kind, employment periods, the
// entitlement and the requested week, read from the data module.
void ReferenceDataWalk(benchmark::State& state)
{
    qmt_data::CData& data = Schedule();
    qmt_data::IEmployees* employees = data.GetEmployees();
    // Employees, shift types and the leave type are collected once before the loop, so the
    // measured time is that of reading from them, not of listing them.
    std::vector<qmt_data::IEmployee*> staff(employees->GetCount());
    staff.resize(employees->GetItems(staff.data()));
    std::vector<qmt_data::IShiftType*> shiftTypes(data.GetShiftTypes()->GetCount());
    shiftTypes.resize(data.GetShiftTypes()->GetItems(shiftTypes.data()));
    qmt_data::ILeaveType* leaveType = data.GetLeaveTypes()->GetByID(1);
    double figures = 0;
    for (auto _ : state) {
        for (qmt_data::IEmployee* employee : staff) {
            figures += std::char_traits<char16_t>::length(employee->GetLastname()) +
                       std::char_traits<char16_t>::length(employee->GetPersonnelNumber());
            // Reads the fields with index 0 to 7.
            for (std::uint32_t i = 0; i < 8; ++i)
                figures += std::char_traits<char16_t>::length(employee->GetCustomFieldValue(i));
            qmt_data::IMemberships* memberships = employee->GetMemberships();
            for (std::uint32_t i = 0; i < memberships->GetCount(); ++i)
                figures += memberships->GetAt(i)->GetStart();
            // Eight lookups per shift type, for day 0 to 7. With 10 shift types that would make 80
            // per employee and 40,000 for 500 employees, so this part grows fastest when shift
            // types are added.
            for (qmt_data::IShiftType* shiftType : shiftTypes)
                for (int day = 0; day <= 7; ++day)
                    figures += employee->GetShiftTypeRestrictions()->Find(shiftType, day);
            figures += employee->GetEmploymentPeriods()->GetCountInRange(kRequestStart, kRequestEnd);
            // Reset for each employee, so no figure carries over from the one before. The call
            // fills them through the pointers, while its return value is what goes into the sum.
            double entitlement = 0, remaining = 0;
            bool inDays = true;
            // The year is that of the requested week; move it along with the request dates.
            figures += employee->GetLeaveEntitlement(leaveType, 2025, &entitlement, &remaining, &inDays);
            for (DayNumber day = kRequestStart; day <= kRequestEnd; ++day) {
                if (!employee->IsEmployedOn(day))
                    continue;
                // Date and leave type are set before the days are asked for. The absence is a
                // scratch object that nothing here adds to the employee's collection.
                qmt_data::IAbsence* absence = employee->GetAbsences()->CreateItem();
                absence->SetDate(day);
                absence->SetLeaveType(leaveType);
                figures += absence->GetDays();
                // Gives the scratch absence back in the same pass. Without it up to 7 per
                // employee, or 3,500 for 500 employees, could pile up in each iteration.
                absence->ReleaseIfDetached();
            }
        }
        benchmark::DoNotOptimize(figures);
    }
}

BENCHMARK(ReferenceDataWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDataXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(MasterDataHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(MembershipsXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(MembershipsICalendar)->Unit(benchmark::kMillisecond);
BENCHMARK(MembershipsHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(ShiftTypeRestrictionsXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(ShiftTypeRestrictionsHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(LeaveRequestRows)->Unit(benchmark::kMillisecond);

} // namespace

// Defines main(), hence its place outside the unnamed namespace.
BENCHMARK_MAIN();
