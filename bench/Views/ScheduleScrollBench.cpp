// What a planner waits for while scrolling the schedule view through a year:
// the schedule grid of the real view (frame, schedule window, top pane)
// showing 40 employee rows of the generated 500-employee, three-year schedule
// at the narrow day width, moved one day forward and repainted, day after day
// through 2025. The caches are warm: one pass over the year runs before the
// measured ones, as when a planner scrolls back over days he has seen. Every
// repaint should stay within one frame, 16 ms: the counter "slowest ms" is the
// slowest single step of the run. Beside it, as the reference doing the same
// drawing in the same run, the same grid repainted without moving.

#include "GeneratedSchedule.h"
#include "PlanServices.h"
#include "PlanViewFrame.h"
#include "QtBenchmarkMain.h"
#include "ScheduleTopGridWnd.h"
#include "ScheduleTopWnd.h"
#include "ScheduleView.h"
#include "ScheduleWnd.h"
#include "ViewFactory.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

constexpr int kEmployees = vm::bench::kGeneratedEmployees;
constexpr int kRows = 40;     // a screen's worth of employee rows
constexpr int kDays = 35;     // the days a wide window shows
constexpr int kDayWidth = 45; // the narrow day columns

qmt_data::CData& Schedule()
{
    return vm::bench::GeneratedSchedule();
}

struct ShownView
{
    QWidget pane;
    CScheduleView* frame = nullptr;
    ~ShownView() { delete frame; }
};

std::unique_ptr<ShownView> ShowSchedule()
{
    auto view = std::make_unique<ShownView>();
    ViewServices services;
    services.plan = qmt_plan::GetPlanServices();
    view->frame =
        static_cast<CScheduleView*>(CViewFactory(services).CreateViewFrame(ScheduleViewIndex, &view->pane));
    if (view->frame == nullptr)
        return nullptr;
    view->pane.resize(200 + 5 + 20 + kDayWidth * kDays, 200 + 22 * kRows);
    view->pane.show();
    view->frame->setGeometry(view->pane.rect());
    view->frame->show();
    qmt_controls::SendWindowMessage(view->frame, kViewActivationMessage, 1, 0);
    QCoreApplication::processEvents();
    CScheduleWnd& wnd = *view->frame->GetScheduleWnd();
    CScheduleTopGridWnd& grid = *wnd.GetTopWnd()->GetGrid();
    wnd.m_dayColumnWidth = kDayWidth;
    grid.SetDayWidth(kDayWidth);
    grid.resize(kDayWidth * kDays, grid.m_rowHeight * kRows);
    return view;
}

void ScrollYear(benchmark::State& state, bool move)
{
    if (Schedule().GetEmployees()->GetCount() != kEmployees) {
        state.SkipWithError("the generated schedule did not load");
        return;
    }
    qmt_plan::SetPlanServices({&Schedule(), nullptr, {}, {}});
    {
        std::unique_ptr<ShownView> view = ShowSchedule();
        if (view == nullptr) {
            state.SkipWithError("the schedule view was not made");
            return;
        }
        CScheduleWnd& wnd = *view->frame->GetScheduleWnd();
        CScheduleTopGridWnd& grid = *wnd.GetTopWnd()->GetGrid();
        const DayNumber first = DateToDayNumber(1, 1, 2025);
        const DayNumber last = DateToDayNumber(12, 31, 2025);
        // The warming pass.
        for (DayNumber day = first; day <= last; ++day) {
            wnd.SetFirstVisibleDate(day, false);
            grid.repaint();
        }
        DayNumber day = first;
        wnd.SetFirstVisibleDate(day, false);
        double slowest = 0;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            if (move) {
                day = day < last ? day + 1 : first;
                wnd.SetFirstVisibleDate(day, false);
            }
            grid.repaint();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            slowest = std::max(slowest, took.count());
        }
        state.counters["slowest ms"] = slowest;
        state.counters["cells"] = double(grid.GetCachedContentCount());
    }
    qmt_plan::SetPlanServices({});
}

void BM_ScheduleScrollYearByDays(benchmark::State& state)
{
    ScrollYear(state, true);
}
BENCHMARK(BM_ScheduleScrollYearByDays)->Unit(benchmark::kMillisecond)->Iterations(365);

void BM_ReferenceScheduleRepaintInPlace(benchmark::State& state)
{
    ScrollYear(state, false);
}
BENCHMARK(BM_ReferenceScheduleRepaintInPlace)->Unit(benchmark::kMillisecond)->Iterations(365);

} // namespace

int main(int argc, char** argv)
{
    return vm::bench::RunQtBenchmarks<QApplication>(argc, argv);
}
