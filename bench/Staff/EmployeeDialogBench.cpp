// What a planner waits for in the employee dialog of a big schedule: the
// dialog opening on an employee with three years of data in the generated
// schedule of 500 employees (every page loaded, the window built), and OK
// after one changed field, from the click to the service's answer applied
// to the data. Goals: 200 ms to open, 100 ms from OK to the answer applied.
//
// The service's answer is applied in the process (what the REST client
// does with it), so that the figures hold the dialog's own work. Beside
// each: the bare request, the same change built by hand as a document of
// the one employee item and its answer applied.

#include "EmployeeDlg.h"
#include "GeneratedSchedule.h"
#include "MasterDataTestData.h"

#include <ControlHelpers.h>
#include <Dialog.h>
#include <QApplication>
#include <QLineEdit>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <benchmark/benchmark.h>
#include <chrono>
#include <qmt_data_employees.h>
#include <qmt_data_transaction_log.h>
#include <qmt_rest_api.h>
#include <string>

namespace {

constexpr std::int32_t kEmployeeId = 250;

qmt_data::CData& Schedule()
{
    return vm::bench::GeneratedSchedule();
}

bool UseProgramResources()
{
    static int argc = 1;
    static char name[] = "vm_staff_bench";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
    static qmt_platform::CResourceLibrary library;
    static const bool loaded =
        library.Load(qmt_platform::FromQString(QStringLiteral(VM_BINARY_FOLDER "/VM6Res.rcc")));
    if (loaded) {
        qmt_platform::SetCurrentResources(&library);
        qmt_controls::RegisterControlClasses();
    }
    return loaded;
}

// The answer the service gives to a change of the employee's first name.
std::u16string Answer(std::int32_t id, const char16_t* firstName)
{
    return u"{\"employee\": {\"cu\": [{\"id\": " + qmt_platform::FromQString(QString::number(id)) +
           u", \"firstname\": \"" + firstName + u"\", \"user_request\": 1}]}}";
}

// A client whose post applies the service's answer to the data.
class CApplyingRest : public masterdata_test::CRecordingRest
{
public:
    int PostScheduleData(const char16_t*, const char16_t*, qmt_data::ITransactionLog** log) override
    {
        qmt_data::ITransactionLog* applied = applyTo->Apply(answer.c_str(), false, nullptr, nullptr);
        if (log != nullptr)
            *log = nullptr;
        if (applied != nullptr)
            applied->Release();
        return applied != nullptr ? 0 : 6;
    }
};

qmt_staff::EmployeeDlgServices Services(CApplyingRest& rest)
{
    rest.applyTo = &Schedule();
    return {{&rest, nullptr, &Schedule()}, {}};
}

// Opening: the dialog built on the employee (its pages loaded), its window
// set up, then closed.
void BM_OpenEmployeeDialog(benchmark::State& state)
{
    if (!UseProgramResources() || Schedule().GetEmployees()->GetByID(kEmployeeId) == nullptr) {
        state.SkipWithError("no resources or no schedule");
        return;
    }
    CApplyingRest rest;
    for (auto _ : state) {
        qmt_platform::CModalScript script({[](CDialog&) { return int(qmt_platform::IDCANCEL); }});
        qmt_staff::CEmployeeDlg dialog(Services(rest), Schedule().GetEmployees()->GetByID(kEmployeeId), false,
                                       false);
        benchmark::DoNotOptimize(dialog.DoModal());
    }
}
BENCHMARK(BM_OpenEmployeeDialog)->Unit(benchmark::kMillisecond);

// OK after one changed field, to the answer applied (timed by hand around
// the click, the dialog itself opened outside the time).
void BM_SaveOneChangedField(benchmark::State& state)
{
    if (!UseProgramResources()) {
        state.SkipWithError("no resources");
        return;
    }
    CApplyingRest rest;
    bool toggle = false;
    for (auto _ : state) {
        const char16_t* name = (toggle = !toggle) ? u"Alex" : u"Sam";
        rest.answer = Answer(kEmployeeId, name);
        double seconds = 0;
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            dialog.Control<QLineEdit>(qmt_staff::CEmployeeDlg::FirstNameId)
                ->setText(qmt_platform::ToQString(name));
            const auto start = std::chrono::steady_clock::now();
            dialog.ClickControl(qmt_platform::IDOK);
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            return dialog.GetEndCode();
        }});
        qmt_staff::CEmployeeDlg dialog(Services(rest), Schedule().GetEmployees()->GetByID(kEmployeeId), false,
                                       false);
        if (dialog.DoModal() != qmt_platform::IDOK) {
            state.SkipWithError("the save did not succeed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_SaveOneChangedField)->UseManualTime()->Unit(benchmark::kMillisecond);

// The reference: the same change as a document of the one employee item,
// built by hand, and the same answer applied.
void BM_BareRequestOfTheSameChange(benchmark::State& state)
{
    qmt_data::IData& data = Schedule();
    CApplyingRest rest;
    rest.applyTo = &data;
    bool toggle = false;
    for (auto _ : state) {
        const char16_t* name = (toggle = !toggle) ? u"Alex" : u"Sam";
        rest.answer = Answer(kEmployeeId, name);
        qmt_rest::CScheduleDataChanges changes(true);
        qmt_data::IEmployee* item = data.GetEmployees()->CreateItem();
        item->CopyFrom(data.GetEmployees()->GetByID(kEmployeeId));
        item->SetFirstname(name);
        qmt_rest::CScheduleDataChanges::AddItem(changes.updated, item);
        std::u16string json;
        changes.ToJSON(json);
        benchmark::DoNotOptimize(rest.PostScheduleData(json.c_str(), u"", nullptr));
    }
}
BENCHMARK(BM_BareRequestOfTheSameChange)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
