// The five statistics reports end to end as a user gets them: each run is the
// report driver (vm-report-run) in a process of its own, which loads the
// reports plug-in as the host does, opens a generated schedule and writes the
// report's output to a file: print as a PDF with every page drawn (A4 in the
// report's orientation), HTML as its page. The time of a run is the
// processor time (user and system) of that process; wall_s is its wall time.
//
// BM_Statistics/<report>/<output>/Issue: 50 employees, by day from 1 January
// 2024 to 1 January 2025 (367 days, cut to the bound), side by side with the
// amount per employee and the totals, the general statistics with all
// thirteen figures: the run of the issue.
// BM_Statistics/<report>/<output>/WholeCalendar500: the generated
// 500-employee, three-year schedule over the whole calendar by day, the same
// settings: the largest run the bound allows side by side.
// BM_Statistics/<report>/print/Stacked500: the same stacked, the bound
// counting a caption line and a line per figure (the leave entitlements are
// always stacked).
//
// Beside them, the reference: BM_DriverFloor/<schedule>, the same driver on
// the same schedule up to the report (it asks for an output the leave request
// form does not have, answered before any work): start, schedule and
// plug-in. report_s is a run's processor time less that of the floor run just
// before it, the report's own share, what a user waits for with the schedule
// open.
//
// Each is run five times, one run a repetition, and reported as the median
// (and mean and spread) of the five. Goal: every run of the issue at most
// 2 s, and report_s at most 2 s for every run. pages counts the PDF's pages.
//
// The bound of a range cut into days or weeks, run once each (the general
// statistics with all thirteen figures, the amounts per employee and the
// totals, as the default settings page shows them):
// BM_Bound/<employees>/<Day|Week>/<Year|WholeCalendar>/<SideBySide|Stacked>/<output>:
// 50 employees (a year and a day) or the generated 500; 2024 (366 days) or
// 1601 ... 9999; print (a PDF), html, csv, xlsx (an export writes a row per
// employee and period in either layout). days: what the output covers (the
// note of a cut range, else the range), pages and ms_per_page (the run's
// processor time per printed page), peak_MB the driver's peak resident size
// beside floor_peak_MB, its own start on the same schedule; an xlsx run
// beside zip6_s and zip6_peak_MB, zip -6 of its sheet's XML (sheet_MB), the
// reference of the workbook's deflate. Goal for the exports: a year by day
// and by week for 500 employees whole, at most 300 MB.
// BM_Stored/500/Day/Year/<output>: the same side by side with
// "ReportsEmployeeStatisticsMaximumDays" 367 stored, the year whole: the
// largest run a stored bound asks for. Goal: at most 300 MB, at most 5 ms of
// processor time per printed page.
// BM_Subdivision/<7|-1>/500/WholeCalendar/print: a stored subdivision outside
// 1 ... 4, which counts as days, side by side: cut as days are.
//
// The memory of every statistics report at any staff size:
// BM_Memory/<report>/<500|1000|2000>/NotStored/<One|All>/<output>: the
// generated 500, 1,000 or 2,000 employees (three years from 2024), by day
// from 1 January 2024 to 9999 (so that the bound decides the days: a year
// and a day, fewer where the rows would pass kStatisticsMaximumRows), side
// by side with the amounts per employee and the totals, nothing stored; the
// columns of one type (one figure of the general statistics) or all of them;
// print (a PDF), preview (the driver's, composed as the program's print
// preview), html, csv, xlsx. BM_Memory/<report>/2000/Stored367/...: the same
// with "ReportsEmployeeStatisticsMaximumDays" stored at 367, which lifts the
// rows' bound: the year for 2,000. peak_MB beside floor_peak_MB, the
// driver's own start on the same schedule (both in MiB: the resident size
// the system gives in KiB, divided by 1,024), days what the output covers
// and the time (report_s) what it costs. Goal: 1,000 employees whole over
// the year in every report and output, every run of 1,000 under 300 MiB.
// BM_BytesBound/General/50/<output>: 50 employees by day over the whole
// calendar with every figure and 1,000,000 days stored, so that the bytes a
// run holds (kStatisticsMaximumBytesHeld: the figures of one employee and of
// the totals, printed or as HTML an entry's table rows too) decide the days,
// 34,093 exported and 11,668 printed: what the largest range a stored bound
// allows holds.

#include "DriverRunKit.h"

#include <string>
#include <vector>

namespace {

using namespace report_run_bench;

constexpr Schedule kIssue{"Issue", 50, 367};
constexpr Schedule kGenerated{"WholeCalendar500", 500, 3 * 365 + 1};

// 1601-01-01 ... 9999-12-31
constexpr double kWholeCalendarDays = 3067671;

enum class Layout
{
    SideBySide,
    Stacked
};

const std::vector<std::string> kAllFigures{"AmountPerEmployee=1", "AmountTotal=1",
                                           "DataTypeSelection=0,1,2,3,4,5,6,7,8,9,10,11,12"};

void BM_Statistics(benchmark::State& state, const std::string& report, const std::string& output,
                   Schedule schedule, Layout layout)
{
    const std::filesystem::path out = OutputFolder() / (report + OutputSuffix(output));
    const bool issue = schedule.employees == kIssue.employees;
    std::vector<std::string> settings{
        "StartDate=" + std::string(issue ? "2024-01-01" : "1601-01-01"),
        "EndDate=" + std::string(issue ? "2025-01-01" : "9999-12-31"), "Date=2024-12-31", "Subdivision=1",
        std::string("LayoutSideBySide=") + (layout == Layout::SideBySide ? "1" : "0")};
    settings.insert(settings.end(), kAllFigures.begin(), kAllFigures.end());
    RunReport(state, ReportArguments(report, output, out, schedule, settings), schedule, out,
              output == "print", issue ? 367 : kWholeCalendarDays);
}

void BM_Bound(benchmark::State& state, Schedule schedule, int subdivision, bool wholeCalendar, Layout layout,
              const std::string& output, const std::vector<std::string>& keys)
{
    const std::string report = "VM6ReportStatisticsGeneral";
    const std::filesystem::path out = OutputFolder() / ("bound" + std::string(OutputSuffix(output)));
    std::vector<std::string> settings{"StartDate=" + std::string(wholeCalendar ? "1601-01-01" : "2024-01-01"),
                                      "EndDate=" + std::string(wholeCalendar ? "9999-12-31" : "2024-12-31"),
                                      "Subdivision=" + std::to_string(subdivision),
                                      std::string("LayoutSideBySide=") +
                                          (layout == Layout::SideBySide ? "1" : "0")};
    settings.insert(settings.end(), kAllFigures.begin(), kAllFigures.end());
    RunReport(state, ReportArguments(report, output, out, schedule, settings, keys), schedule, out,
              output == "print", wholeCalendar ? kWholeCalendarDays : 366);
}

// The settings of a memory run: the report's columns of one type or all.
std::vector<std::string> MemorySettings(const std::string& report, bool oneColumn)
{
    std::vector<std::string> settings{"StartDate=2024-01-01", "EndDate=9999-12-31", "Date=2024-12-31",
                                      "Subdivision=1",        "LayoutSideBySide=1", "AmountPerEmployee=1",
                                      "AmountTotal=1"};
    if (report == "VM6ReportStatisticsGeneral")
        settings.push_back(oneColumn ? "DataTypeSelection=0" : kAllFigures.back());
    else if (!oneColumn)
        return settings; // nothing stored: every type
    else if (report == "VM6ReportStatisticsShifts")
        settings.push_back("ShiftTypeSelection=1");
    else if (report == "VM6ReportStatisticsSurchargeTimes")
        settings.push_back("SurchargeTypeSelection=1");
    else
        settings.push_back("LeaveTypeSelection=1");
    return settings;
}

void BM_Memory(benchmark::State& state, const std::string& report, Schedule schedule, int storedDays,
               bool oneColumn, const std::string& output)
{
    const std::filesystem::path out = OutputFolder() / ("memory" + std::string(OutputSuffix(output)));
    const std::vector<std::string> keys =
        storedDays > 0 ? std::vector<std::string>{"ReportsEmployeeStatisticsMaximumDays=" + std::to_string(storedDays)}
                       : std::vector<std::string>{};
    RunReport(state, ReportArguments(report, output, out, schedule, MemorySettings(report, oneColumn), keys), schedule,
              out, output == "print", kWholeCalendarDays);
}

const bool kRegistered = [] {
    for (const Schedule& schedule : {kIssue, kGenerated})
        Timed(benchmark::RegisterBenchmark((std::string("BM_DriverFloor/") + schedule.name).c_str(),
                                           BM_DriverFloor, schedule),
              5);
    const char* const reports[] = {"VM6ReportStatisticsAbsences", "VM6ReportStatisticsShifts",
                                   "VM6ReportStatisticsGeneral", "VM6ReportStatisticsLeaveEntitlements",
                                   "VM6ReportStatisticsSurchargeTimes"};
    const auto add = [](const std::string& report, const std::string& output, Schedule schedule, Layout layout) {
        const std::string name = "BM_Statistics/" + report.substr(19) + "/" + output + "/" +
                                 (layout == Layout::Stacked ? "Stacked500" : schedule.name);
        Timed(benchmark::RegisterBenchmark(name.c_str(), BM_Statistics, report, output, schedule, layout), 5);
    };
    for (const Schedule& schedule : {kIssue, kGenerated})
        for (const char* report : reports)
            for (const char* output : {"print", "html"})
                add(report, output, schedule, Layout::SideBySide);
    for (const char* report : reports)
        if (std::string(report) != "VM6ReportStatisticsLeaveEntitlements") // always stacked
            add(report, "print", kGenerated, Layout::Stacked);

    for (const Schedule& schedule : {kYearOf50, kGenerated500})
        for (int subdivision : {1, 2})
            for (bool wholeCalendar : {false, true})
                for (Layout layout : {Layout::SideBySide, Layout::Stacked})
                    for (const char* output : {"print", "html", "csv", "xlsx"}) {
                        const std::string name = std::string("BM_Bound/") + schedule.name + "/" +
                                                 (subdivision == 1 ? "Day" : "Week") + "/" +
                                                 (wholeCalendar ? "WholeCalendar" : "Year") + "/" +
                                                 (layout == Layout::Stacked ? "Stacked" : "SideBySide") +
                                                 "/" + output;
                        Timed(benchmark::RegisterBenchmark(name.c_str(), BM_Bound, schedule, subdivision,
                                                           wholeCalendar, layout, output,
                                                           std::vector<std::string>{}),
                              1);
                    }
    for (const char* output : {"print", "html"})
        Timed(benchmark::RegisterBenchmark(
                  (std::string("BM_Stored/500/Day/Year/") + output).c_str(), BM_Bound, kGenerated500, 1,
                  false, Layout::SideBySide, output,
                  std::vector<std::string>{"ReportsEmployeeStatisticsMaximumDays=367"}),
              1);
    for (const char* report : reports)
        for (const Schedule& schedule : {kGenerated500, kGenerated1000, kGenerated2000})
            for (int storedDays : {0, 367})
                for (bool oneColumn : {true, false})
                    for (const char* output : {"print", "preview", "html", "csv", "xlsx"}) {
                        if (storedDays > 0 && schedule.employees != kGenerated2000.employees)
                            continue; // the rows' bound cuts no year of fewer
                        const std::string name = std::string("BM_Memory/") + (report + 19) + "/" + schedule.name +
                                                 "/" + (storedDays > 0 ? "Stored367" : "NotStored") + "/" +
                                                 (oneColumn ? "One" : "All") + "/" + output;
                        Timed(benchmark::RegisterBenchmark(name.c_str(), BM_Memory, std::string(report), schedule,
                                                           storedDays, oneColumn, std::string(output)),
                              1);
                    }
    for (const char* output : {"print", "html", "csv"})
        Timed(benchmark::RegisterBenchmark((std::string("BM_BytesBound/General/50/") + output).c_str(),
                                           BM_Memory, std::string("VM6ReportStatisticsGeneral"), kYearOf50,
                                           1000000, false, std::string(output)),
              1);
    for (int subdivision : {7, -1})
        Timed(benchmark::RegisterBenchmark(
                  ("BM_Subdivision/" + std::to_string(subdivision) + "/500/WholeCalendar/print").c_str(),
                  BM_Bound, kGenerated500, subdivision, true, Layout::SideBySide, std::string("print"),
                  std::vector<std::string>{}),
              1);
    return true;
}();

} // namespace

BENCHMARK_MAIN();
