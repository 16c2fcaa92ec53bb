#pragma once
// What the plan report benchmarks share: the generated schedule with its
// first user logged in (so that the rights of a real user shape the
// reports), the process's peak resident size, a GUI application for the
// fonts, and the floor they are measured against: the data module's
// schedule items of a period for every employee, asked once and released.

#include <DayNumber.h>
#include <GeneratedSchedule.h>

#include <QGuiApplication>
#include <qmt_data_employees.h>
#include <qmt_data_shifts.h>
#include <sys/resource.h>

#include <algorithm>
#include <vector>

namespace vm::bench {

inline qmt_data::CData& LoggedInSchedule()
{
    static const bool loggedIn = [] {
        GeneratedSchedule().SetCurrentUser(1, true, 0);
        return true;
    }();
    (void)loggedIn;
    return GeneratedSchedule();
}

inline double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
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

} // namespace vm::bench
