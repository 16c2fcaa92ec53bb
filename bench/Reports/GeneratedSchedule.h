#pragma once
// The generated 500-employee, three-year schedule the report benchmarks run
// over, loaded once into the data module with user 1 (an administrator) as
// the current user, as the host opens a schedule; and the settings of an
// output run.

#include "../Views/GeneratedSchedule.h"
#include "ReportBase.h"

#include <Settings.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>

namespace report_bench {

// The views' generated schedule (one loader for every benchmark) with its
// first user logged in, so that the rights of a real user shape the reports.
inline qmt_data::CData& TheSchedule()
{
    static const bool loggedIn = [] {
        vm::bench::GeneratedSchedule().SetCurrentUser(1, true, 0);
        return true;
    }();
    (void)loggedIn;
    return vm::bench::GeneratedSchedule();
}

// The process's peak resident size in MB.
inline double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// Settings of one output run over the schedule into a file beside the
// program, removed afterwards.
struct OutputRun
{
    explicit OutputRun(const char* name, int format) : path(std::filesystem::current_path() / name)
    {
        settings.SetString("ReportsExportPath", path.u16string().c_str());
        settings.SetString("ReportsHtmlPath", path.u16string().c_str());
        settings.SetInt("ReportsExportFormat", format);
        host.settings = &settings;
        host.data = &TheSchedule();
    }
    ~OutputRun() { std::filesystem::remove(path); }

    std::filesystem::path path;
    CSettings settings;
    qmt_reports::ReportHost host;
};

} // namespace report_bench
