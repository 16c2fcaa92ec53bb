#pragma once
// What the plan report benchmarks share: the generated schedule with its
// first user logged in (so that the rights of a real user shape the
// reports), a report host over it, a landscape A4 page at 150 dpi to print
// on (real font metrics), an output folder for HTML runs, the process's peak
// resident size, a GUI application for the fonts, and the floor the reports
// are measured against: the data module's schedule items of a period for
// every employee, asked once and released.

#include <DayNumber.h>
#include "GeneratedSchedule.h"
#include <PainterDC.h>
#include <Report.h>
#include <ReportBase.h>
#include <ReportPrintBase.h>
#include <Settings.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <qmt_data_employees.h>
#include <qmt_data_shifts.h>

#include <qmt_data_groups.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace vm::bench {

inline qmt_data::CData& LoggedInSchedule()
{
    return report_bench::TheSchedule();
}

using report_bench::PeakResidentMegabytes;

// A report host over the logged-in schedule and the settings.
inline qmt_reports::ReportHost LoggedInHost(CSettings& settings)
{
    qmt_reports::ReportHost host;
    host.settings = &settings;
    host.data = &LoggedInSchedule();
    return host;
}

// Selects the top groups of the schedule by id: the report covers everyone.
inline void SelectRootGroups(CSettings& settings)
{
    qmt_data::IGroups* groups = LoggedInSchedule().GetGroups();
    std::u16string roots;
    for (std::int32_t i = 0; i < groups->GetCount(); ++i) {
        qmt_data::IGroup* group = groups->GetAt(i);
        if (group->GetParentGroup() != nullptr)
            continue;
        if (!roots.empty())
            roots += u',';
        for (char c : std::to_string(group->GetID()))
            roots += static_cast<char16_t>(c);
    }
    settings.SetString("ReportsSelectedGroupsByID", roots.c_str());
}

inline void EnsureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "vm_plan_reports_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// A landscape A4 page at 150 dpi.
struct PrintSurface
{
    PrintSurface() : image(1754, 1240, QImage::Format_RGB32), painter(&image), dc(painter) {}
    QImage image;
    QPainter painter;
    qmt_draw::CPainterDC dc;
};

// A folder below the working folder for the files of HTML runs, removed with
// everything in it when the run ends.
class OutputFolder
{
public:
    explicit OutputFolder(const char* name) : m_folder(std::filesystem::current_path() / name)
    {
        std::filesystem::create_directories(m_folder);
    }
    ~OutputFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    std::u16string PathOf(const char* file) const { return (m_folder / file).u16string(); }
    std::size_t FileCount() const
    {
        std::size_t files = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_folder))
            ++files;
        return files;
    }

private:
    std::filesystem::path m_folder;
};

// The schedule items of the days for every employee; answers their number.
inline std::size_t QueryScheduleItems(qmt_data::CData& data, DayNumber first, DayNumber last)
{
    qmt_data::IEmployees* employees = data.GetEmployees();
    std::size_t items = 0;
    for (std::int32_t i = 0; i < employees->GetCount(); ++i) {
        qmt_data::IEmployee* employee = employees->GetAt(i);
        std::vector<qmt_data::IScheduleItem*> list(employee->GetScheduleItemCount(first, last, 0, 31));
        list.resize(std::min<std::size_t>(list.size(), employee->GetScheduleItems(list.data(), first, last, 0, 31)));
        items += list.size();
        for (qmt_data::IScheduleItem* item : list)
            item->Release();
    }
    return items;
}

// The floor benchmark: the schedule items of first ... last with the data
// module's caches emptied first, as a report's first run meets them.
inline void MeasureScheduleItemQueries(benchmark::State& state, DayNumber first, DayNumber last)
{
    qmt_data::CData& data = LoggedInSchedule();
    std::size_t items = 0;
    for (auto _ : state) {
        data.InvalidateCaches();
        items = QueryScheduleItems(data, first, last);
    }
    state.counters["items"] = double(items);
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// One page of a print report drawn, the document laid out before the clock
// runs (caches emptied first). Print is built from (host, resources, ids,
// session) and prints with Print(document, dc, progress).
template <class Print> void MeasureFirstPageDrawn(benchmark::State& state, CSettings& settings)
{
    EnsureGuiApplication();
    PrintSurface surface;
    LoggedInSchedule().InvalidateCaches();
    qmt_print_lib::CReport document;
    Print print(LoggedInHost(settings), nullptr, nullptr, qmt_reports::PrintSession{});
    if (print.Print(&document, &surface.dc, nullptr) != 0)
        state.SkipWithError("the print run failed");
    for (auto _ : state)
        document.DrawPage(0, &surface.dc, nullptr);
    state.counters["pages"] = document.GetPageCount();
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

} // namespace vm::bench
