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
// freed) and then paints. The calendar view (a year of the first employee)
// and the staff view (the list of the 500 employees with their figures of
// 2025) are measured the same way in the same run: a repaint, and the data
// module's load event followed by the paint. The goal for a repaint is one
// frame, 16 ms; for the first paint after opening 50 ms. Each figure comes
// with the machine's load (the one-minute average) when it was taken; run
// with --benchmark_repetitions=3 for the medians.

#include "CalendarView.h"
#include "CalendarWnd.h"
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
#include "Settings.h"
#include "StaffListWnd.h"
#include "StaffRowAnswer.h"
#include "StaffView.h"
#include "ViewFactory.h"
#include "ViewRegistration.h"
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
// activated as the host does.
struct ShownView
{
    vm::bench::StaffRowAnswer mainWindow;
    QWidget pane;
    QWidget* frame = nullptr;
    ~ShownView() { delete frame; }
};

std::unique_ptr<ShownView> ShowView(int viewIndex, const QSize& size)
{
    auto view = std::make_unique<ShownView>();
    ViewServices services;
    services.plan = qmt_plan::GetPlanServices();
    services.host.mainWindow = &view->mainWindow;
    view->frame = static_cast<QWidget*>(CViewFactory(services).CreateViewFrame(viewIndex, &view->pane));
    if (view->frame == nullptr)
        return nullptr;
    view->pane.resize(size);
    view->pane.show();
    view->frame->setGeometry(view->pane.rect());
    view->frame->show();
    qmt_controls::SendWindowMessage(view->frame, kViewActivationMessage, 1, 0);
    QCoreApplication::processEvents();
    return view;
}

// Room for the grids of 300 lines × 31 days beside their row headers.
const QSize kPlanPaneSize(200 + 5 + 20 + kDayWidth * kDays, 200 + 20 * kLines);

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

// Shows the view over the generated schedule (with the settings given) and
// lets `measure` run the iterations on it; the machine's load goes with the
// figures.
template <class Measure>
void MeasureView(benchmark::State& state, int viewIndex, const QSize& size, qmt_settings::ISettings* settings,
                 Measure measure)
{
    const double load = vm::bench::machineLoad();
    if (Schedule().GetEmployees()->GetCount() != kEmployees) {
        state.SkipWithError("the generated schedule did not load");
        return;
    }
    qmt_plan::SetPlanServices({&Schedule(), settings, {}, {}});
    {
        std::unique_ptr<ShownView> view = ShowView(viewIndex, size);
        if (view == nullptr)
            state.SkipWithError("the view was not made");
        else
            measure(*view);
        state.counters["load"] = (load + vm::bench::machineLoad()) / 2;
    }
    qmt_plan::SetPlanServices({});
}

void RosterRepaint(benchmark::State& state, Paint paint)
{
    MeasureView(state, RosterViewIndex, kPlanPaneSize, nullptr, [&](ShownView& view) {
        auto& roster = static_cast<CRosterView&>(*view.frame);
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
        state.counters["lines"] = double(planner.TotalLines(grid.VisiblePeriod()));
        state.counters["shown lines"] = double(grid.height() / std::max(1, grid.m_rowHeight));
        state.counters["cells"] = double(grid.GetCachedContentCount());
    });
}

void ScheduleRepaint(benchmark::State& state, Paint paint)
{
    MeasureView(state, ScheduleViewIndex, kPlanPaneSize, nullptr, [&](ShownView& view) {
        auto& schedule = static_cast<CScheduleView&>(*view.frame);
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
        state.counters["shown lines"] = double(grid.height() / std::max(1, grid.m_rowHeight));
        state.counters["cells"] = double(grid.GetCachedContentCount());
    });
}

// The calendar view: a year of the first employee in a window of the
// roster's grid width.
void CalendarRepaint(benchmark::State& state, Paint paint)
{
    MeasureView(state, CalendarViewIndex, QSize(100 + kDayWidth * kDays, 720), nullptr, [&](ShownView& view) {
        auto& calendar = static_cast<CCalendarView&>(*view.frame);
        CCalendarWnd& wnd = *calendar.GetCalendarWnd();
        wnd.ShowDate(DateToDayNumber(3, 1, 2025));
        wnd.repaint();
        if (wnd.GetStaffRowKey().employee == nullptr) {
            state.SkipWithError("the calendar shows no employee");
            return;
        }
        for (auto _ : state) {
            if (paint == Paint::Cold) {
                wnd.ClearCaches();
            } else if (paint == Paint::AfterOpening) {
                calendar.OnDataChanged();
                // The staff row is asked for again once the event has run
                // through every view: a queued call to the window.
                QCoreApplication::sendPostedEvents(&wnd, QEvent::MetaCall);
            }
            wnd.repaint();
        }
        state.counters["columns"] = double(wnd.m_columnSpans.size());
    });
}

// The staff view of the lower pane: the 500 employees with the default
// columns for the evaluation year 2025, a full-screen list.
void StaffRepaint(benchmark::State& state, Paint paint)
{
    CSettings settings;
    settings.SetDate("ViewEvaluationPeriodStart", int(DateToDayNumber(1, 1, 2025)));
    settings.SetDate("ViewEvaluationPeriodEnd", int(DateToDayNumber(12, 31, 2025)));
    MeasureView(state, StaffViewIndex, QSize(1600, 900), &settings, [&](ShownView& view) {
        auto& staff = static_cast<CStaffView&>(*view.frame);
        CStaffListWnd& list = *staff.GetListWnd();
        list.repaint();
        for (auto _ : state) {
            if (paint == Paint::AfterOpening)
                staff.OnDataChanged();
            list.repaint();
        }
        state.counters["rows"] = double(staff.GetSelection().m_rows.size());
        state.counters["shown lines"] =
            double(std::max(0, list.height() - list.GetHeaderHeight()) / std::max(1, list.GetRowHeight()));
    });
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
BENCHMARK(BM_RosterFirstPaintAfterOpening)->MinTime(2.0)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_ReferenceScheduleFirstPaintAfterOpening)->MinTime(2.0)->Unit(benchmark::kMillisecond);

void BM_CalendarYearRepaint(benchmark::State& state)
{
    CalendarRepaint(state, Paint::Warm);
}
BENCHMARK(BM_CalendarYearRepaint)->Unit(benchmark::kMillisecond);

void BM_CalendarFirstPaintAfterOpening(benchmark::State& state)
{
    CalendarRepaint(state, Paint::AfterOpening);
}
BENCHMARK(BM_CalendarFirstPaintAfterOpening)->Unit(benchmark::kMillisecond);

void BM_StaffListRepaint(benchmark::State& state)
{
    StaffRepaint(state, Paint::Warm);
}
BENCHMARK(BM_StaffListRepaint)->Unit(benchmark::kMillisecond);

void BM_StaffListFirstPaintAfterOpening(benchmark::State& state)
{
    StaffRepaint(state, Paint::AfterOpening);
}
BENCHMARK(BM_StaffListFirstPaintAfterOpening)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vm::bench::RunQtBenchmarks<QApplication>(argc, argv);
}
