// What a planner waits for when the calendar view repaints: the calendar
// window of the real view (frame, window) showing a whole year of one
// employee of the generated 500-employee, three-year schedule, as the screen
// asks it to. Beside it, as the reference doing the same work in the same
// run, the schedule view's grid painting the same number of cells: 12 rows
// × 31 days of employees of the same schedule. With warm caches a repaint
// only draws; with cold caches the per-day records and every cell content
// are built again first, as after a data update. The goal for a repaint is
// one frame, 16 ms.

#include "CalendarView.h"
#include "CalendarWnd.h"
#include "Data.h"
#include "GeneratedSchedule.h"
#include "PlanServices.h"
#include "PlanViewFrame.h"
#include "QtBenchmarkMain.h"
#include "ScheduleTopGridWnd.h"
#include "ScheduleTopWnd.h"
#include "ScheduleView.h"
#include "ScheduleWnd.h"
#include "StaffRowAnswer.h"
#include "ViewFactory.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kEmployees = vm::bench::kGeneratedEmployees;
constexpr int kDayWidth = 45;

struct ShownView
{
    vm::bench::StaffRowAnswer mainWindow;
    QWidget pane;
    CPlanViewFrame* frame = nullptr;
    ~ShownView() { delete frame; }
};

std::unique_ptr<ShownView> ShowView(int viewIndex, int width, int height)
{
    auto view = std::make_unique<ShownView>();
    ViewServices services;
    services.plan = qmt_plan::GetPlanServices();
    services.host.mainWindow = &view->mainWindow;
    view->frame = static_cast<CPlanViewFrame*>(CViewFactory(services).CreateViewFrame(viewIndex, &view->pane));
    if (view->frame == nullptr)
        return nullptr;
    view->pane.resize(width, height);
    view->pane.show();
    view->frame->setGeometry(view->pane.rect());
    view->frame->show();
    qmt_controls::SendWindowMessage(view->frame, kViewActivationMessage, 1, 0);
    QCoreApplication::processEvents();
    return view;
}

bool ScheduleLoaded(benchmark::State& state)
{
    if (vm::bench::GeneratedSchedule().GetEmployees()->GetCount() == kEmployees)
        return true;
    state.SkipWithError("the generated schedule did not load");
    return false;
}

void CalendarRepaint(benchmark::State& state, bool cold)
{
    if (!ScheduleLoaded(state))
        return;
    qmt_plan::SetPlanServices({&vm::bench::GeneratedSchedule(), nullptr, {}, {}});
    {
        // A full-screen calendar: 31 day columns of about the schedule's width.
        std::unique_ptr<ShownView> view = ShowView(CalendarViewIndex, 100 + kDayWidth * 31, 720);
        if (view == nullptr) {
            state.SkipWithError("the calendar view was not made");
            return;
        }
        CCalendarWnd& wnd = *static_cast<CCalendarView&>(*view->frame).GetCalendarWnd();
        wnd.ShowDate(DateToDayNumber(3, 1, 2025));
        wnd.repaint();
        if (wnd.GetStaffRowKey().employee == nullptr) {
            state.SkipWithError("the calendar shows no employee");
            return;
        }
        for (auto _ : state) {
            if (cold)
                wnd.ClearCaches();
            wnd.repaint();
        }
        state.counters["columns"] = double(wnd.m_columnSpans.size());
    }
    qmt_plan::SetPlanServices({});
}

void ScheduleRepaint(benchmark::State& state, bool cold)
{
    if (!ScheduleLoaded(state))
        return;
    qmt_plan::SetPlanServices({&vm::bench::GeneratedSchedule(), nullptr, {}, {}});
    {
        std::unique_ptr<ShownView> view = ShowView(ScheduleViewIndex, 200 + 25 + kDayWidth * 31, 720);
        if (view == nullptr) {
            state.SkipWithError("the schedule view was not made");
            return;
        }
        CScheduleWnd& wnd = *static_cast<CScheduleView&>(*view->frame).GetScheduleWnd();
        CScheduleTopGridWnd& grid = *wnd.GetTopWnd()->GetGrid();
        wnd.m_dayColumnWidth = kDayWidth;
        grid.SetDayWidth(kDayWidth);
        wnd.SetFirstVisibleDate(DateToDayNumber(3, 1, 2025), false);
        grid.resize(kDayWidth * 31, grid.m_rowHeight * 12);
        grid.repaint();
        for (auto _ : state) {
            if (cold)
                grid.ClearCellCache();
            grid.repaint();
        }
        state.counters["cells"] = double(grid.GetCachedContentCount());
    }
    qmt_plan::SetPlanServices({});
}

void BM_CalendarYearRepaint(benchmark::State& state)
{
    CalendarRepaint(state, false);
}
BENCHMARK(BM_CalendarYearRepaint)->Unit(benchmark::kMillisecond);

void BM_CalendarYearRepaintColdCaches(benchmark::State& state)
{
    CalendarRepaint(state, true);
}
BENCHMARK(BM_CalendarYearRepaintColdCaches)->Unit(benchmark::kMillisecond);

void BM_ReferenceScheduleGridRepaint(benchmark::State& state)
{
    ScheduleRepaint(state, false);
}
BENCHMARK(BM_ReferenceScheduleGridRepaint)->Unit(benchmark::kMillisecond);

void BM_ReferenceScheduleGridRepaintColdCaches(benchmark::State& state)
{
    ScheduleRepaint(state, true);
}
BENCHMARK(BM_ReferenceScheduleGridRepaintColdCaches)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vm::bench::RunQtBenchmarks<QApplication>(argc, argv);
}
