#pragma once
// What the plan print benchmarks share: the generated schedule with its
// first user logged in (the rights of a real user shape the plans), a
// landscape A4 page at 150 dpi to print on (real font metrics), the GUI
// application that painting text needs, the process's peak resident size,
// and the floor the reports are measured against: the data module's
// schedule items of a range for every employee, asked once and released.

#include <DayNumber.h>
#include <GeneratedSchedule.h>
#include <PainterDC.h>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <qmt_data_employees.h>
#include <qmt_data_shifts.h>
#include <sys/resource.h>
#include <vector>

namespace plan_print_bench {

inline qmt_data::CData& Schedule()
{
    static const bool loggedIn = [] {
        vm::bench::GeneratedSchedule().SetCurrentUser(1, true, 0);
        return true;
    }();
    (void)loggedIn;
    return vm::bench::GeneratedSchedule();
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
    static char name[] = "vm_plan_print_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

struct Surface
{
    Surface() : image(1754, 1240, QImage::Format_RGB32), painter(&image), dc(painter) {}
    QImage image;
    QPainter painter;
    qmt_draw::CPainterDC dc;
};

// The schedule items of first ... last of every employee, with the data
// module's caches emptied first; answers their number.
inline std::size_t QueryScheduleItems(DayNumber first, DayNumber last)
{
    qmt_data::CData& data = Schedule();
    qmt_data::IEmployees* employees = data.GetEmployees();
    data.InvalidateCaches();
    std::size_t items = 0;
    for (std::int32_t i = 0; i < employees->GetCount(); ++i) {
        qmt_data::IEmployee* employee = employees->GetAt(i);
        std::vector<qmt_data::IScheduleItem*> list(employee->GetScheduleItemCount(first, last, 0, 31));
        list.resize(
            std::min<std::size_t>(list.size(), employee->GetScheduleItems(list.data(), first, last, 0, 31)));
        items += list.size();
        for (qmt_data::IScheduleItem* item : list)
            item->Release();
    }
    return items;
}

} // namespace plan_print_bench
