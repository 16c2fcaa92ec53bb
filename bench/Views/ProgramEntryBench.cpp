// One dialog-bar entry in the whole program, as a planner makes it: the
// program started with the demo account's configuration against a local
// velmora-server holding the generated 500-employee × 3-year schedule, the
// schedule view in the upper pane, a shift type chosen in the host's dialog
// bar, and a mouse press and release on a free cell of the schedule grid.
// Timed from the press until the event loop is idle again: the data input,
// the post over the kept-alive connection, the answer applied to the data
// module, the undo entry, the application events with the view frame's data
// refresh and the dialog bar's refill, and the repaint of the view.
// Entering and deleting the shift alternate, so the schedule does not grow.
//
// Reported: p50_ms and p90_ms of one entry. Goal: a median of 50 ms or less.
// The grid alone and the bare request are measured by
// vm_dialog_bar_entry_bench.

#include <DayNumber.h>
#include <MainApp.h>
#include <MainFrame.h>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtText.h>
#include <ServiceProcess.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_shifts.h>
#include <qmt_rest_api.h>
#include <string>
#include <vector>

namespace {

constexpr int kEmployees = 500;
constexpr int kYears = 3;
constexpr int kDayWidth = 45;

struct Program
{
    Program() : service(qmt_rest::test::FindServer()), demo(service.AddDemo(kEmployees, kYears))
    {
        const QString config = user.path() + "/bench.cfg";
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(("ServiceUrl = " + service.Url() + "\r\nServiceCaFile = " + service.CaFile() +
                    "\r\nAutoLoginEmail = " + demo.email + "\r\nAutoLoginPassword = " + demo.password +
                    "\r\nOpenScheduleApiID = " + demo.scheduleApiId +
                    "\r\nTopStartViewName = VM6ScheduleView\r\nViewDataInputExistingItemHandling = 1"
                    "\r\nViewDataInputIgnoreShiftTypeRestrictions = 1"
                    "\r\nViewDataInputCheckValidShiftTypeWeekday = 0\r\nShowRequestErrorMessage = 0"
                    "\r\nMainWindowMaximized = 0\r\nMainWindowRect = 0 0 1820 1240\r\nMainWindowTopHeight = "
                    "1100\r\n")
                       .c_str());
        file.close();
        StartupSeams seams;
        seams.programFolder = qmt_platform::FromQString(QStringLiteral(VM_BINARY_FOLDER));
        seams.userConfigFolder = qmt_platform::FromQString(user.path());
        seams.claimSingleInstance = [](const QStringList&) { return true; };
        seams.createMainFrame = &CreateMainFrame;
        app = std::make_unique<CMainApp>(seams);
        if (!app->InitInstance({"-mu", "-cf", config}))
            return;
        for (int i = 0; i < 6000 && !app->GetRestAPI()->IsScheduleOpen(); ++i)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        frame = dynamic_cast<CMainFrame*>(app->GetMainWindow());
        if (frame == nullptr || !app->GetRestAPI()->IsScheduleOpen())
            return;
        QApplication::processEvents();
        grid = frame->findChild<QWidget*>(QStringLiteral("VM6ViewsScheduleTopGridWnd"));
        shiftTypes = frame->findChild<QComboBox*>(QStringLiteral("id603"));
        if (grid != nullptr && shiftTypes != nullptr && shiftTypes->count() > 2)
            FindFreeCell();
    }
    ~Program()
    {
        if (frame != nullptr)
            frame->close();
        if (app)
            app->ExitInstance();
    }

    bool Ready() const { return employeeId != 0; }

    void Choose(bool enter)
    {
        const int index = enter ? shiftTypes->count() - 1 : 0;
        shiftTypes->setCurrentIndex(index);
        emit shiftTypes->activated(index);
    }
    void Click(int day)
    {
        const QPoint at(day * kDayWidth + kDayWidth / 2, 5);
        QMouseEvent press(QEvent::MouseButtonPress, at, grid->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(grid, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(QWidget::mouseGrabber() ? QWidget::mouseGrabber() : grid, &release);
        QApplication::processEvents();
    }
    std::uint32_t ShiftsOf(std::int32_t id, std::uint32_t date) const
    {
        qmt_data::IEmployee* employee = app->GetData()->GetEmployees()->GetByID(id);
        return employee == nullptr ? 0 : employee->GetFixedShifts()->GetCountInRange(date, date, 0);
    }
    std::uint32_t ShiftsInCell() const { return ShiftsOf(employeeId, firstDate + std::uint32_t(day)); }

    // The employee of the first line is the one whose shifts a click there
    // changes; then a day of the view on which that employee has nothing.
    void FindFreeCell()
    {
        qmt_data::IEmployees* employees = app->GetData()->GetEmployees();
        firstDate = GetToday();
        std::vector<std::uint32_t> before;
        for (std::int32_t i = 0; i < employees->GetCount(); ++i)
            before.push_back(ShiftsOf(employees->GetAt(i)->GetID(), firstDate));
        Choose(true);
        Click(0);
        std::int32_t found = 0;
        for (std::int32_t i = 0; i < employees->GetCount() && found == 0; ++i)
            if (ShiftsOf(employees->GetAt(i)->GetID(), firstDate) != before[std::size_t(i)])
                found = employees->GetAt(i)->GetID();
        if (found == 0 || !frame->RunCommand(qmt_frame::CommandUndo))
            return;
        QApplication::processEvents();
        qmt_data::IEmployee* employee = employees->GetByID(found);
        const int days = grid->width() / kDayWidth;
        for (int d = 0; d < days; ++d) {
            const std::uint32_t date = firstDate + std::uint32_t(d);
            if (employee->IsEmployedOn(date) && employee->GetScheduleItemCount(date, date, 0, 31) == 0) {
                employeeId = found;
                day = d;
                return;
            }
        }
    }

    QTemporaryDir user;
    qmt_rest::test::CServiceProcess service;
    qmt_rest::test::CServiceProcess::DemoLogin demo;
    std::unique_ptr<CMainApp> app;
    CMainFrame* frame = nullptr;
    QWidget* grid = nullptr;
    QComboBox* shiftTypes = nullptr;
    std::uint32_t firstDate = 0;
    std::int32_t employeeId = 0;
    int day = 0;
};

Program* g_program = nullptr;

void BM_DialogBarEntryInTheProgram(benchmark::State& state)
{
    Program& program = *g_program;
    if (!program.Ready()) {
        state.SkipWithError("the program did not show the demo schedule with a free cell");
        return;
    }
    std::vector<double> latencies;
    bool enter = true;
    for (auto _ : state) {
        program.Choose(enter);
        const auto start = std::chrono::steady_clock::now();
        program.Click(program.day);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        latencies.push_back(seconds * 1000.0);
        if (program.ShiftsInCell() != (enter ? 1u : 0u)) {
            state.SkipWithError("the entry did not reach the schedule");
            break;
        }
        enter = !enter;
    }
    if (!enter) {
        program.Choose(false);
        program.Click(program.day);
    }
    std::sort(latencies.begin(), latencies.end());
    if (!latencies.empty()) {
        state.counters["p50_ms"] = latencies[latencies.size() / 2];
        state.counters["p90_ms"] = latencies[latencies.size() * 9 / 10];
    }
    state.counters["grid_width"] = program.grid->width();
    state.counters["grid_height"] = program.grid->height();
}
BENCHMARK(BM_DialogBarEntryInTheProgram)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(5.0);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The program lives inside the application object's lifetime.
    Program program;
    g_program = &program;
    benchmark::RunSpecifiedBenchmarks();
    g_program = nullptr;
    benchmark::Shutdown();
    return 0;
}
