// What a planner waits for when the roster view repaints: the roster grid of
// the real view (frame, roster window, planner) showing 300 lines × 31 days
// of a month of the generated 500-employee, three-year schedule, painted by
// the window as the screen asks it to. Beside it, as the reference doing the
// same work in the same run, the schedule view's grid of 300 employee rows ×
// 31 days of the same month. With warm caches a repaint only draws; with cold
// caches the roster cells (and the schedule's per-day records) and every
// cell content are built again first, as after a data update. The first
// paint after opening a schedule does what the view does on the data
// module's load event (the rows built again from the groups, every cell
// freed) and then paints. The goal for a repaint is one frame, 16 ms; for
// the first paint after opening 50 ms. Each figure comes with the machine's
// load (the one-minute average) when it was taken.

#include "GeneratedSchedule.h"
#include "PlanServices.h"
#include "PlanViewFrame.h"
#include "../Json/MachineLoad.h"
#include "QtBenchmarkMain.h"
#include "RosterGridWnd.h"
#include "RosterList.h"
#include "RosterPlannerWnd.h"
#include "RosterView.h"
#include "RosterWnd.h"
#include "ScheduleTopGridWnd.h"
#include "ScheduleTopWnd.h"
#include "ScheduleView.h"
#include "ScheduleWnd.h"
#include "ViewFactory.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kEmployees = vm::bench::kGeneratedEmployees;
constexpr int kLines = 300;
constexpr int kDays = 31;
constexpr int kDayWidth = 45; // the narrow day columns of both views

qmt_data::CData& Schedule()
{
    return vm::bench::GeneratedSchedule();
}

// A view made by the plug-in's factory in a pane of its own, shown and
// activated as the host does, its grid sized to the lines and days asked.
struct ShownView
{
    QWidget pane;
    CPlanViewFrame* frame = nullptr;
    QWidget* grid = nullptr;
    ~ShownView() { delete frame; }
};

std::unique_ptr<ShownView> ShowView(int viewIndex, int rowHeightGuess)
{
    auto view = std::make_unique<ShownView>();
    ViewServices services;
    services.plan = qmt_plan::GetPlanServices();
    view->frame =
        static_cast<CPlanViewFrame*>(CViewFactory(services).CreateViewFrame(viewIndex, &view->pane));
    if (view->frame == nullptr)
        return nullptr;
    view->pane.resize(200 + 5 + 20 + kDayWidth * kDays, 200 + rowHeightGuess * kLines);
    view->pane.show();
    view->frame->setGeometry(view->pane.rect());
    view->frame->show();
    qmt_controls::SendWindowMessage(view->frame, kViewActivationMessage, 1, 0);
    QCoreApplication::processEvents();
    return view;
}

void SetRosterMonth(CRosterView& view, int lines)
{
    CRosterWnd& wnd = *view.GetRosterWnd();
    wnd.m_dayColumnWidth = kDayWidth;
    wnd.GetPlanner()->GetGrid()->SetDayWidth(kDayWidth);
    wnd.SetFirstVisibleDate(DateToDayNumber(3, 1, 2025), false);
    CRosterGridWnd& grid = *wnd.GetPlanner()->GetGrid();
    grid.resize(kDayWidth * kDays, grid.m_rowHeight * lines);
}

void SetScheduleMonth(CScheduleView& view, int rows)
{
    CScheduleWnd& wnd = *view.GetScheduleWnd();
    CScheduleTopGridWnd& grid = *wnd.GetTopWnd()->GetGrid();
    wnd.m_dayColumnWidth = kDayWidth;
    grid.SetDayWidth(kDayWidth);
    wnd.SetFirstVisibleDate(DateToDayNumber(3, 1, 2025), false);
    grid.resize(kDayWidth * kDays, grid.m_rowHeight * rows);
}

// Warm caches, cold caches, or after opening: the view takes the data
// module's load as a change of every type (the frame's data event, as the
// views' data handler calls it after a load) and then paints.
enum class Paint
{
    Warm,
    Cold,
    AfterOpening,
};

bool ScheduleLoaded(benchmark::State& state)
{
    if (Schedule().GetEmployees()->GetCount() == kEmployees)
        return true;
    state.SkipWithError("the generated schedule did not load");
    return false;
}

void RosterRepaint(benchmark::State& state, Paint paint)
{
    const double load = vm::bench::machineLoad();
    if (!ScheduleLoaded(state))
        return;
    qmt_plan::SetPlanServices({&Schedule(), nullptr, {}, {}});
    {
        std::unique_ptr<ShownView> view = ShowView(RosterViewIndex, 20);
        if (view == nullptr) {
            state.SkipWithError("the roster view was not made");
            return;
        }
        auto& roster = static_cast<CRosterView&>(*view->frame);
        SetRosterMonth(roster, kLines);
        CRosterPlannerWnd& planner = *roster.GetRosterWnd()->GetPlanner();
        CRosterGridWnd& grid = *planner.GetGrid();
        grid.repaint();
        for (auto _ : state) {
            if (paint == Paint::Cold) {
                planner.GetRosterList()->ClearCellData();
                grid.ClearCellCache();
            } else if (paint == Paint::AfterOpening) {
                roster.OnDataChanged();
            }
            grid.repaint();
        }
        state.counters["load"] = (load + vm::bench::machineLoad()) / 2;
        state.counters["lines"] = double(planner.TotalLines(grid.VisiblePeriod()));
        state.counters["shown lines"] = double(grid.height() / std::max(1, grid.m_rowHeight));
        state.counters["cells"] = double(grid.GetCachedContentCount());
    }
    qmt_plan::SetPlanServices({});
}

void ScheduleRepaint(benchmark::State& state, Paint paint)
{
    const double load = vm::bench::machineLoad();
    if (!ScheduleLoaded(state))
        return;
    qmt_plan::SetPlanServices({&Schedule(), nullptr, {}, {}});
    {
        std::unique_ptr<ShownView> view = ShowView(ScheduleViewIndex, 20);
        if (view == nullptr) {
            state.SkipWithError("the schedule view was not made");
            return;
        }
        auto& schedule = static_cast<CScheduleView&>(*view->frame);
        SetScheduleMonth(schedule, kLines);
        CScheduleTopGridWnd& grid = *schedule.GetScheduleWnd()->GetTopWnd()->GetGrid();
        grid.repaint();
        for (auto _ : state) {
            if (paint == Paint::Cold)
                grid.ClearCellCache();
            else if (paint == Paint::AfterOpening)
                schedule.OnDataChanged();
            grid.repaint();
        }
        state.counters["load"] = (load + vm::bench::machineLoad()) / 2;
        state.counters["shown lines"] = double(grid.height() / std::max(1, grid.m_rowHeight));
        state.counters["cells"] = double(grid.GetCachedContentCount());
    }
    qmt_plan::SetPlanServices({});
}

void BM_RosterGridRepaint(benchmark::State& state)
{
    RosterRepaint(state, Paint::Warm);
}
BENCHMARK(BM_RosterGridRepaint)->Unit(benchmark::kMillisecond);

void BM_RosterGridRepaintColdCaches(benchmark::State& state)
{
    RosterRepaint(state, Paint::Cold);
}
BENCHMARK(BM_RosterGridRepaintColdCaches)->Unit(benchmark::kMillisecond);

void BM_RosterFirstPaintAfterOpening(benchmark::State& state)
{
    RosterRepaint(state, Paint::AfterOpening);
}
BENCHMARK(BM_RosterFirstPaintAfterOpening)->Unit(benchmark::kMillisecond);

void BM_ReferenceScheduleGridRepaint(benchmark::State& state)
{
    ScheduleRepaint(state, Paint::Warm);
}
BENCHMARK(BM_ReferenceScheduleGridRepaint)->Unit(benchmark::kMillisecond);

void BM_ReferenceScheduleGridRepaintColdCaches(benchmark::State& state)
{
    ScheduleRepaint(state, Paint::Cold);
}
BENCHMARK(BM_ReferenceScheduleGridRepaintColdCaches)->Unit(benchmark::kMillisecond);

void BM_ReferenceScheduleFirstPaintAfterOpening(benchmark::State& state)
{
    ScheduleRepaint(state, Paint::AfterOpening);
}
BENCHMARK(BM_ReferenceScheduleFirstPaintAfterOpening)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vm::bench::RunQtBenchmarks<QApplication>(argc, argv);
}
