// What a planner waits for when the schedule view repaints: the schedule
// grid of 300 employee rows × 31 days (a month of the generated 500-employee,
// three-year schedule) drawn into an image through the painter device
// context. With warm caches a repaint only draws (scrolling back, a
// selection change); with cold caches every per-day record and cell content
// is built again first (after a data update or a settings change). The goal
// for a full repaint is one frame, 16 ms. The screen cases draw the rows a
// window of usual size shows, what one frame of scrolling costs.

#include "Data.h"
#include "GeneratedSchedule.h"
#include "PainterDC.h"
#include "PlanServices.h"
#include "QtBenchmarkMain.h"
#include "ScheduleTopGridBase.h"
#include "SelectionState.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kEmployees = vm::bench::kGeneratedEmployees;
constexpr int kRows = 300;
constexpr int kDays = 31;
constexpr int kColumnWidth = 24;
constexpr int kRowHeight = 20;

// The window's part: no filter, and the days of the visible month built
// together on the first miss of a line.
class CBenchGrid final : public qmt_plan::CScheduleTopGridBase
{
public:
    qmt_filters::IFilter* GetActiveFilter() override { return nullptr; }
    std::pair<DayNumber, DayNumber> GetCellDateRange(DayNumber, int, bool) override
    {
        return {first, first + kDays - 1};
    }
    DayNumber first = 0;
};

struct Scene
{
    std::unique_ptr<qmt_toolkit::CSelectionState> rows;
    std::unique_ptr<CBenchGrid> grid;
};

Scene MakeScene(qmt_data::CData& data)
{
    qmt_plan::SetPlanServices({&data, nullptr, {}, {}});
    Scene scene;
    scene.rows = std::make_unique<qmt_toolkit::CSelectionState>(&data, nullptr);
    scene.rows->m_groupTemplate = u"%1";
    scene.rows->m_selectedGroups = {data.GetGroups()->GetRootGroup()};
    scene.rows->Update();
    if (scene.rows->m_rows.size() > kRows)
        scene.rows->m_rows.resize(kRows);
    scene.grid = std::make_unique<CBenchGrid>();
    scene.grid->first = DateToDayNumber(3, 1, 2025);
    scene.grid->m_rows = scene.rows.get();
    scene.grid->LoadSettings(true);
    scene.grid->UpdateCellDrawerFont();
    scene.grid->m_columns.width = kColumnWidth;
    scene.grid->m_rowHeight = kRowHeight;
    return scene;
}

void Repaint(benchmark::State& state, bool cold, int rows = kRows)
{
    qmt_data::CData& data = vm::bench::GeneratedSchedule();
    if (data.GetEmployees()->GetCount() != kEmployees) {
        state.SkipWithError("the generated schedule did not load");
        return;
    }
    Scene scene = MakeScene(data);
    const qmt_draw::RECT rect{0, 0, kColumnWidth * kDays, kRowHeight * rows};
    qmt_draw::CImageDC image(rect.right, rect.bottom);
    scene.grid->UpdateFonts(image.DC());
    scene.grid->Draw(image.DC(), scene.grid->first, 0, rect, rect, true, nullptr);
    for (auto _ : state) {
        if (cold)
            scene.grid->ClearCellCache();
        scene.grid->Draw(image.DC(), scene.grid->first, 0, rect, rect, true, nullptr);
    }
    state.counters["rows"] = double(scene.rows->m_rows.size());
    state.counters["cells"] = double(scene.grid->GetCachedContentCount());
    state.SetItemsProcessed(state.iterations() * std::int64_t(scene.grid->GetCachedContentCount()));
    qmt_plan::SetPlanServices({});
}

void BM_ScheduleGridRepaint(benchmark::State& state)
{
    Repaint(state, false);
}
BENCHMARK(BM_ScheduleGridRepaint)->Unit(benchmark::kMillisecond);

void BM_ScheduleGridRepaintColdCaches(benchmark::State& state)
{
    Repaint(state, true);
}
BENCHMARK(BM_ScheduleGridRepaintColdCaches)->Unit(benchmark::kMillisecond);

// What one frame of a screen-sized view draws: the first 40 rows of the
// same month.
constexpr int kScreenRows = 40;

void BM_ScheduleGridScreenRepaint(benchmark::State& state)
{
    Repaint(state, false, kScreenRows);
}
BENCHMARK(BM_ScheduleGridScreenRepaint)->Unit(benchmark::kMillisecond);

void BM_ScheduleGridScreenRepaintColdCaches(benchmark::State& state)
{
    Repaint(state, true, kScreenRows);
}
BENCHMARK(BM_ScheduleGridScreenRepaintColdCaches)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vm::bench::RunQtBenchmarks<QGuiApplication>(argc, argv);
}
