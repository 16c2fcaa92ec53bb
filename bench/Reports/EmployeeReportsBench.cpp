// The employee reports over the generated 500-employee, three-year schedule,
// each in its largest output (the xlsx export and the HTML page) over the
// whole schedule, beside the bare walk over the data module that reads the
// same employees, bookings and list entries: what the report adds (the
// selection, settings, texts, the file) is the difference.

#include "EmployeesAddresses.h"
#include "EmployeesBirthdays.h"
#include "EmployeesBookings.h"
#include "EmployeesPeriodLists.h"
#include "GeneratedSchedule.h"

#include <DayNumber.h>
#include <benchmark/benchmark.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_working_times.h>
#include <string>

namespace {

using namespace qmt_reports;

// Dates go in as month, day, year. The span covers 366 + 365 + 365 = 1096 days with both ends
// counted. The report settings in Run and the reads in ReferenceDataWalk share these bounds, so a
// change here keeps the two sides comparable.
const DayNumber kFirst = DateToDayNumber(1, 1, 2024);
const DayNumber kLast = DateToDayNumber(12, 31, 2026);

// An output run over the schedule's three years.
struct Run : report_bench::OutputRun
{
    // The base constructor has already set the paths, the format and the host when this body runs,
    // so it only adds keys. The host points at the same settings object and therefore sees them
    // too.
    Run(const char* name, int format) : OutputRun(name, format)
    {
        for (const char* prefix : {"ReportEmployeesBookings", "ReportEmployeesEmploymentPeriods",
                                   "ReportEmployeesIndividualWorkingTimes", "ReportEmployeesShiftCycleAssignments"}) {
            // Only the bookings keys carry a variant number: the loop writes
            // "ReportEmployeesBookingsStartDate0" but "ReportEmployeesEmploymentPeriodsStartDate".
            // Wrapping the prefix in a std::string makes this a comparison of text and not of
            // pointers.
            const std::string variant = std::string(prefix) == "ReportEmployeesBookings" ? "0" : "";
            settings.SetDate((std::string(prefix) + "StartDate" + variant).c_str(), static_cast<int>(kFirst));
            settings.SetDate((std::string(prefix) + "EndDate" + variant).c_str(), static_cast<int>(kLast));
        }
        settings.SetBool("ReportEmployeesBookingsAmountPerEmployee0", true);
        settings.SetBool("ReportEmployeesBookingsAmountTotal0", true);
    }
};

// The extra arguments go to the report's constructor ahead of the host: none for addresses and
// birthdays, a 0 for bookings, the list for period lists. They are passed on as plain copies and
// not moved, because each iteration needs them again.
template <class Report, class... Arguments>
void RunReport(benchmark::State& state, const char* name, int format, Arguments... arguments)
{
    // Built before the loop, so that loading the schedule on first use stays out of the measured
    // time.
    Run run(name, format);
    for (auto _ : state) {
        Report report(arguments..., run.host, nullptr, nullptr);
        if (report.Run() != 0)
            state.SkipWithError("the report run failed");
    }
    // Read while run is still alive, because its destructor removes the file.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(run.path));
}

constexpr int kXlsx = qmt_app_api::ReportExportXlsx;

void AddressesXlsx(benchmark::State& state)
{
    RunReport<CReportEmployeesAddressesExport>(state, "addresses.xlsx", kXlsx);
}
void AddressesHtml(benchmark::State& state)
{
    RunReport<CReportEmployeesAddressesHtml>(state, "addresses.html", 0);
}
void BirthdaysXlsx(benchmark::State& state)
{
    RunReport<CReportEmployeesBirthdaysExport>(state, "birthdays.xlsx", kXlsx);
}
void BirthdaysHtml(benchmark::State& state)
{
    RunReport<CReportEmployeesBirthdaysHtml>(state, "birthdays.html", 0);
}
void BookingsXlsx(benchmark::State& state)
{
    RunReport<CReportEmployeesBookingsExport>(state, "bookings.xlsx", kXlsx, 0);
}
// The first 0 is the format, the second goes to the report's constructor; the bookings keys set in
// Run end in the same number.
void BookingsHtml(benchmark::State& state)
{
    RunReport<CReportEmployeesBookingsHtml>(state, "bookings.html", 0, 0);
}
// The benchmark argument is cast to the enum unchecked, so the range registered below has to stay
// within the values of EmployeePeriodList.
void PeriodListXlsx(benchmark::State& state)
{
    const auto list = static_cast<EmployeePeriodList>(state.range(0));
    RunReport<CReportEmployeesPeriodListExport>(state, "periods.xlsx", kXlsx, list);
}
void PeriodListHtml(benchmark::State& state)
{
    const auto list = static_cast<EmployeePeriodList>(state.range(0));
    RunReport<CReportEmployeesPeriodListHtml>(state, "periods.html", 0, list);
}

// Item has to be named by the caller, while Collection is deduced. What is added to characters is
// the number of entries, not the length of any text.
template <class Item, class Collection> std::size_t CountTexts(Collection* collection, std::size_t& characters)
{
    std::vector<Item*> items(collection->GetCountInRange(kFirst, kLast));
    // The vector is sized by the count and then cut to what was really fetched, so no unfilled
    // null pointers are counted.
    items.resize(collection->GetItemsInRange(items.data(), kFirst, kLast));
    characters += items.size();
    return items.size();
}

// The reference: every employee's texts, its bookings of account 0 and the
// entries of its three lists in the range, read from the data module.
void ReferenceDataWalk(benchmark::State& state)
{
    qmt_data::CData& data = report_bench::TheSchedule();
    // Runs on across the iterations without a reset; it serves as a sink for the reads and is not
    // reported.
    std::size_t characters = 0;
    for (auto _ : state) {
        qmt_data::IEmployees* employees = data.GetEmployees();
        for (std::int32_t i = 0; i < employees->GetCount(); ++i) {
            qmt_data::IEmployee* employee = employees->GetAt(i);
            for (const char16_t* text : {employee->GetLastname(), employee->GetFirstname(),
                                         employee->GetPersonnelNumber(), employee->GetStreet()})
                characters += std::char_traits<char16_t>::length(text);
            // The remainder keeps the addend below 7 while the birthday still has to be read.
            characters += employee->GetBirthday() % 7;
            qmt_data::IBookings* bookings = employee->GetBookings();
            std::vector<qmt_data::IBooking*> items(bookings->GetCountInRange(kFirst, kLast, 0));
            items.resize(bookings->GetItemsInRange(items.data(), kFirst, kLast, 0));
            for (qmt_data::IBooking* booking : items)
                characters += std::char_traits<char16_t>::length(booking->GetDescription());
            CountTexts<qmt_data::IEmploymentPeriod>(employee->GetEmploymentPeriods(), characters);
            CountTexts<qmt_data::IIndividualWorkingTime>(employee->GetIndividualWorkingTimes(), characters);
            CountTexts<qmt_data::IShiftCycleAssignment>(employee->GetShiftCycleAssignments(), characters);
        }
        // Makes the compiler treat the sum as used; otherwise it could drop reads whose results go
        // nowhere.
        benchmark::DoNotOptimize(characters);
    }
}

BENCHMARK(ReferenceDataWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(AddressesXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(AddressesHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BirthdaysXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BirthdaysHtml)->Unit(benchmark::kMillisecond);
BENCHMARK(BookingsXlsx)->Unit(benchmark::kMillisecond);
BENCHMARK(BookingsHtml)->Unit(benchmark::kMillisecond);
// 0 employment periods, 1 individual working times, 2 shift-cycle assignments.
BENCHMARK(PeriodListXlsx)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
// DenseRange includes both ends, so this registers three runs, with 0, 1 and 2.
BENCHMARK(PeriodListHtml)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

// Expands to main(), so it has to stand outside the unnamed namespace, and each benchmark file
// with this line needs a program of its own.
BENCHMARK_MAIN();
