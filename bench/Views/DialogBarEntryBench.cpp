// One dialog-bar entry as a planner makes it in the schedule view, against a
// local velmora-server over HTTPS with a kept-alive connection, holding the
// generated 500-employee × 3-year schedule ("velmora-server demo").
//
// BM_DialogBarEntry: a mouse press and release on a free cell of a full-size
// schedule grid (1600 × 900 pixels: 40 days × 45 employee lines) with the
// shift type chosen in the dialog bar: the checks and the change document of
// the data input, the post, the answer applied to the data module (its
// transaction log goes to the undo list), the grid's caches dropped by the
// data change as the view frame does, and the repaint of the whole grid.
// Entering and deleting the shift alternate, so the schedule does not grow;
// both count.
//
// With other planners (Arg 7): seven more clients, each with its own login,
// connection and data module, change their own employees all the time; the
// service is busier and the answers carry their changes too.
//
// BM_BareRequest, the reference in the same run: the same two changes posted
// by the same REST client without the view (answer applied, transaction log
// taken), so that the view's own share shows.
//
// BM_GridRepaintAfterChange: the part of the view's share that is the
// repaint: caches dropped and the full grid drawn again, nothing posted.
//
// Reported: p50_ms and p90_ms of one entry (manual time, the mean is the
// benchmark's own time). Goal: a median of 50 ms or less.

#include "QtBenchmarkMain.h"

#include <AppEvents.h>
#include <Data.h>
#include <DayNumber.h>
#include <DialogBarComboController.h>
#include <MainWindowControls.h>
#include <PlanServices.h>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPointer>
#include <RestAPI.h>
#include <ScheduleTopGridWnd.h>
#include <SelectionState.h>
#include <ServiceProcess.h>
#include <Settings.h>
#include <ShiftTypeInput.h>
#include <TextWnd.h>
#include <Unicode.h>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kEmployees = 500;
constexpr int kYears = 3;
constexpr int kWidth = 1600;
constexpr int kHeight = 900;
constexpr int kDayWidth = 40;
constexpr int kRowHeight = 20;
constexpr int kVisibleDays = kWidth / kDayWidth;
constexpr int kVisibleLines = kHeight / kRowHeight;

std::u16string Wide(const std::string& text)
{
    return qmt_unicode_lib::Utf8ToWide(text.data(), text.size(), false);
}

// The top pane's side of the grid: no scrolling during the benchmark.
class CPaneHost final : public IScheduleGridHost
{
public:
    int FirstVisibleLine() const override { return 0; }
    int CurrentRow() const override { return -1; }
    DayNumber GetFirstVisibleDate() const override { return firstDate; }
    void SetFirstVisibleDate(DayNumber date, bool) override { firstDate = date; }
    DayNumber firstDate = 0;
};

// The view frame's answer to a change of the data module.
void DropGridCaches(void* grid, std::int32_t)
{
    if (auto* window = static_cast<QPointer<CScheduleTopGridWnd>*>(grid); *window)
        (*window)->ClearCellCache();
}

// The service with the generated schedule, for the whole run.
struct World
{
    World() : service(qmt_rest::test::FindServer()), demo(service.AddDemo(kEmployees, kYears)) {}

    qmt_rest::test::CServiceProcess service;
    qmt_rest::test::CServiceProcess::DemoLogin demo;
};

World& GetWorld()
{
    static World world;
    return world;
}

// One planner as the program has them: settings, data module, REST client
// with the undo list, the dialog bar and the schedule grid over all
// employees, with a free cell to enter a shift type into.
struct Planner
{
    explicit Planner(World& world)
    {
        settings.SetString("ServiceUrl", Wide(world.service.Url()).c_str());
        settings.SetString("ServiceCaFile", Wide(world.service.CaFile()).c_str());
        settings.SetBool("ShowRequestErrorMessage", false);
        settings.SetBool("ViewDataInputIgnoreShiftTypeRestrictions", true);
        settings.SetInt("ViewDataInputExistingItemHandling", 1);
        qmt_rest::RestEnvironment environment;
        environment.data = &data;
        environment.settings = &settings;
        environment.languageCode = u"en";
        environment.pushUndo = [this](std::u16string_view, qmt_data::ITransactionLog* log) {
            ++undoEntries;
            log->Release();
        };
        client = std::make_unique<qmt_rest::CRestAPI>(std::move(environment));
        client->SetTimeouts(60000, 60000, 60000);
        if (client->Login(Wide(world.demo.email).c_str(), Wide(world.demo.password).c_str(), false) != 0 ||
            client->OpenSchedule(Wide(world.demo.scheduleApiId).c_str(), u"", -1) != 0)
            throw std::runtime_error("login or open failed");
        qmt_plan::SetPlanServices({&data, &settings, {}, {}});

        entryHost.data = &data;
        entryHost.settings = &settings;
        entryHost.rest = client.get();
        entryHost.onRequestResult = [this](int result) { lastResult = result; };
        bar = std::make_unique<CDialogBarEx>(&settings);
        controller = std::make_unique<DialogBarComboController>(bar.get(), entryHost, &events,
                                                                [] { return int(ViewSchedule); });
        bar->show();

        rows = std::make_unique<qmt_toolkit::CSelectionState>(&data, nullptr);
        rows->m_groupTemplate = u"%1";
        rows->m_selectedGroups = {data.GetGroups()->GetRootGroup()};
        rows->Update();
        ViewServices services;
        services.dataEntry = entryHost;
        services.host.dialogBarController = [this] { return controller.get(); };
        grid = std::make_unique<CScheduleTopGridWnd>(host, rows.get(), &infoBar, &notesBar, services);
        grid->LoadSettings();
        grid->SetRowHeight(kRowHeight);
        grid->SetDayWidth(kDayWidth);
        grid->resize(kWidth, kHeight);
        grid->show();
        changedGrid = grid.get();
        data.AddListener(&DropGridCaches, &changedGrid);
        if (!FindFreeCell())
            throw std::runtime_error("no free cell in the visible grid");
        grid->SetFirstVisibleDate(host.firstDate);
    }

    ~Planner() { qmt_plan::SetPlanServices({}); }

    // A writable employee's free day of employment among the visible lines
    // and days, with a shift type valid on it, around today.
    bool FindFreeCell()
    {
        const DayNumber today = GetToday();
        for (const DayNumber first : {today, today - 365, today + 365}) {
            for (int line = 0; line < kVisibleLines && line < int(rows->m_rows.size()); ++line) {
                qmt_data::IEmployee* employee = rows->m_rows[std::size_t(line)]->employee;
                if (employee == nullptr || employee->GetAccessLevel() != qmt_data::AccessReadWrite)
                    continue;
                for (int d = 0; d < kVisibleDays; ++d) {
                    const DayNumber date = first + DayNumber(d);
                    if (!employee->IsEmployedOn(date) ||
                        employee->GetScheduleItemCount(date, date, 0, 31) != 0)
                        continue;
                    qmt_data::IShiftTypes* types = data.GetShiftTypes();
                    for (std::int32_t s = 0; s < types->GetCount(); ++s) {
                        qmt_data::IShiftType* type = types->GetAt(s);
                        if (type->IsHidden() || !type->IsValidOnDay(GetDayIndex(entryHost, date)))
                            continue;
                        host.firstDate = first;
                        cellLine = line;
                        cellDate = date;
                        employeeId = employee->GetID();
                        shiftTypeId = type->GetID();
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // Chooses the shift type (enter) or "delete shifts" in the dialog bar.
    void Choose(bool enter)
    {
        QComboBox* box = bar->GetComboBox(CDialogBarCombos::kShiftTypes);
        int index = 0;
        if (enter) {
            const auto& items = controller->GetCombos().Combo(CDialogBarCombos::kShiftTypes).items;
            for (std::size_t i = 0; i < items.size(); ++i)
                if (items[i].itemId == shiftTypeId)
                    index = int(i);
        }
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Press and release on the cell, then the repaint the change asks for.
    void ClickCellAndRepaint()
    {
        const QPointF at((cellDate - host.firstDate) * kDayWidth + kDayWidth / 2,
                         cellLine * kRowHeight + kRowHeight / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(grid.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid.get(), &release);
        grid->repaint();
    }

    // Deletes what a run left in the cell, so the next run starts free.
    void FreeCell()
    {
        if (ShiftsInCell() != 0) {
            Choose(false);
            ClickCellAndRepaint();
        }
    }

    std::uint32_t ShiftsInCell()
    {
        qmt_data::IEmployee* employee = data.GetEmployees()->GetByID(employeeId);
        return employee == nullptr ? 0 : employee->GetFixedShifts()->GetCountInRange(cellDate, cellDate, 0);
    }

    CSettings settings;
    qmt_data::CData data;
    std::unique_ptr<qmt_rest::CRestAPI> client;
    int undoEntries = 0;
    int lastResult = -1;
    DataEntryHost entryHost;
    CAppEvents events;
    std::unique_ptr<CDialogBarEx> bar;
    std::unique_ptr<DialogBarComboController> controller;
    std::unique_ptr<qmt_toolkit::CSelectionState> rows;
    CPaneHost host;
    qmt_plan::CTextWnd infoBar{"ScheduleInfoBar"};
    qmt_plan::CTextWnd notesBar{"ScheduleNotesBar"};
    std::unique_ptr<CScheduleTopGridWnd> grid;
    QPointer<CScheduleTopGridWnd> changedGrid;
    int cellLine = -1;
    DayNumber cellDate = 0;
    std::int32_t employeeId = 0;
    std::int32_t shiftTypeId = 0;
};

// Made on first use; ended before the application object.
std::unique_ptr<Planner>& PlannerSlot()
{
    static std::unique_ptr<Planner> planner;
    return planner;
}

Planner& GetPlanner()
{
    if (!PlannerSlot())
        PlannerSlot() = std::make_unique<Planner>(GetWorld());
    return *PlannerSlot();
}

// Other planners at work: each posts a change of its own employee (a note
// of the employee record) again and again until the object ends.
class COtherPlanners
{
public:
    COtherPlanners(World& world, const std::vector<std::int32_t>& employeeIds)
    {
        for (std::int32_t employeeId : employeeIds)
            m_threads.emplace_back([this, &world, employeeId] { Work(world, employeeId); });
        while (m_ready.load() < int(employeeIds.size()) && !m_failed.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ~COtherPlanners()
    {
        m_stop = true;
        for (std::thread& thread : m_threads)
            thread.join();
    }
    bool Failed() const { return m_failed.load(); }
    long Posts() const { return m_posts.load(); }

private:
    void Work(World& world, std::int32_t employeeId)
    {
        CSettings settings;
        settings.SetString("ServiceUrl", Wide(world.service.Url()).c_str());
        settings.SetString("ServiceCaFile", Wide(world.service.CaFile()).c_str());
        settings.SetBool("ShowRequestErrorMessage", false);
        qmt_data::CData data;
        qmt_rest::RestEnvironment environment;
        environment.data = &data;
        environment.settings = &settings;
        environment.languageCode = u"en";
        qmt_rest::CRestAPI client(std::move(environment));
        client.SetTimeouts(60000, 60000, 60000);
        if (client.Login(Wide(world.demo.email).c_str(), Wide(world.demo.password).c_str(), false) != 0 ||
            client.OpenSchedule(Wide(world.demo.scheduleApiId).c_str(), u"", -1) != 0) {
            m_failed = true;
            return;
        }
        ++m_ready;
        for (int n = 1; !m_stop.load(); ++n) {
            const std::u16string change = u"{\"employee\": {\"u\": [{\"id\": " +
                                          Wide(std::to_string(employeeId)) + u", \"note\": \"round " +
                                          Wide(std::to_string(n)) + u"\"}]}}";
            qmt_data::ITransactionLog* log = nullptr;
            if (client.PostScheduleData(change.c_str(), u"", &log) != 0) {
                m_failed = true;
                return;
            }
            if (log != nullptr)
                log->Release();
            ++m_posts;
        }
    }

    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_failed{false};
    std::atomic<int> m_ready{0};
    std::atomic<long> m_posts{0};
};

// Employees other than the planner's, for the other planners.
std::vector<std::int32_t> OtherEmployees(Planner& planner, int count)
{
    std::vector<std::int32_t> ids;
    qmt_data::IEmployees* employees = planner.data.GetEmployees();
    for (std::int32_t e = 0; e < employees->GetCount() && int(ids.size()) < count; ++e)
        if (employees->GetAt(e)->GetID() != planner.employeeId)
            ids.push_back(employees->GetAt(e)->GetID());
    return ids;
}

void ReportPercentiles(benchmark::State& state, std::vector<double> latencies)
{
    if (latencies.empty())
        return;
    std::sort(latencies.begin(), latencies.end());
    state.counters["p50_ms"] = latencies[latencies.size() / 2];
    state.counters["p90_ms"] = latencies[std::min(latencies.size() - 1, latencies.size() * 9 / 10)];
}

void BM_DialogBarEntry(benchmark::State& state)
{
    Planner& planner = GetPlanner();
    const COtherPlanners others(GetWorld(), OtherEmployees(planner, int(state.range(0))));
    if (others.Failed()) {
        state.SkipWithError("another planner could not open the schedule");
        return;
    }
    std::vector<double> latencies;
    bool enter = true;
    for (auto _ : state) {
        planner.Choose(enter);
        planner.lastResult = -1;
        const auto start = std::chrono::steady_clock::now();
        planner.ClickCellAndRepaint();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1000.0);
        if (planner.lastResult != 0 || planner.ShiftsInCell() != (enter ? 1u : 0u)) {
            state.SkipWithError("the entry did not reach the schedule");
            break;
        }
        enter = !enter;
    }
    planner.FreeCell();
    ReportPercentiles(state, std::move(latencies));
    state.counters["others_posts"] = double(others.Posts());
    state.counters["rows"] = double(planner.rows->m_rows.size());
    state.counters["cells_drawn"] = double(planner.grid->GetCachedContentCount());
}
BENCHMARK(BM_DialogBarEntry)
    ->ArgName("other_planners")
    ->Arg(0)
    ->Arg(7)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(5.0);

void BM_GridRepaintAfterChange(benchmark::State& state)
{
    Planner& planner = GetPlanner();
    std::vector<double> latencies;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        planner.grid->ClearCellCache();
        planner.grid->repaint();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1000.0);
    }
    ReportPercentiles(state, std::move(latencies));
}
BENCHMARK(BM_GridRepaintAfterChange)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);

// The same change without the view: the fixed shift created, then deleted
// by its id, each posted, applied from the answer, transaction log taken.
void BM_BareRequest(benchmark::State& state)
{
    Planner& planner = GetPlanner();
    if (planner.ShiftsInCell() != 0) {
        state.SkipWithError("the cell is not free");
        return;
    }
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(planner.cellDate, month, day, year);
    char date[16];
    std::snprintf(date, sizeof date, "%04u-%02u-%02u", year, month, day);
    const std::u16string create = Wide(
        "{\"fixed_shift\": {\"c\": [{\"id\": -1, \"employee_id\": " + std::to_string(planner.employeeId) +
        ", \"shift_type_id\": " + std::to_string(planner.shiftTypeId) + ", \"date\": \"" + date +
        "\", \"plan_type\": 0}]}}");
    std::vector<double> latencies;
    bool enter = true;
    for (auto _ : state) {
        std::u16string change = create;
        if (!enter) {
            qmt_data::IEmployee* employee = planner.data.GetEmployees()->GetByID(planner.employeeId);
            qmt_data::IFixedShift* shift = nullptr;
            if (employee == nullptr || employee->GetFixedShifts()->GetItemsInRange(
                                           &shift, planner.cellDate, planner.cellDate, 0) != 1) {
                state.SkipWithError("the created shift is missing");
                break;
            }
            change = u"{\"fixed_shift\": {\"d\": [" + Wide(std::to_string(shift->GetID())) + u"]}}";
        }
        qmt_data::ITransactionLog* log = nullptr;
        const auto start = std::chrono::steady_clock::now();
        const int result = planner.client->PostScheduleData(change.c_str(), u"", &log);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1000.0);
        if (log != nullptr)
            log->Release();
        if (result != 0 || planner.ShiftsInCell() != (enter ? 1u : 0u)) {
            state.SkipWithError("the post failed");
            break;
        }
        enter = !enter;
    }
    planner.FreeCell();
    ReportPercentiles(state, std::move(latencies));
}
BENCHMARK(BM_BareRequest)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5.0);

} // namespace

int main(int argc, char** argv)
{
    return vm::bench::RunQtBenchmarks<QApplication>(argc, argv, [] { PlannerSlot().reset(); });
}
