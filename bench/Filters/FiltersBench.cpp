// What a planner waits for with a filter switched on and in the print
// preview of a long report.
//
// Filter: the schedule grid of 300 employee rows × 31 days of the generated
// 500-employee, three-year schedule, repainted with cold caches (every cell's
// content built again, which is where the filter tests each item), with an
// active filter whose lists hold 50 entries each (shift rule 4 and absence
// rule 2, every shift type and leave type listed, so that the same cells are
// drawn) beside the same repaint without a filter. Goal: at most 10 % slower.
//
// Preview: a document of 300 pages of lines; opening the preview (compose
// done before) and drawing its first page, and turning a page, beside
// drawing all 300 pages, which a preview that renders the whole document
// before it shows the first page pays. Goals: first page 200 ms, page turn
// 100 ms.
//
// Reports dialog: opening it with a page for each of the forty reports of
// the table (host-made pages of a few controls: the reports' own pages are
// not there yet) on the generated schedule, every group selected (500
// employees), beside the view settings dialog opening with the same forty
// pages, which is the same dialog machinery without the reports' selection.
// Goal: 300 ms.

#include "Data.h"
#include "GeneratedSchedule.h"
#include "Filter.h"
#include "Filters.h"
#include "PainterDC.h"
#include "PlanServices.h"
#include "PrintPreview.h"
#include "QtBenchmarkMain.h"
#include "ReportsDlg.h"
#include "SettingSetsDlg.h"
#include "ReportPrinting.h"
#include "ScheduleTopGridBase.h"
#include "SelectionState.h"

#include <Dialog.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <QPageLayout>
#include <benchmark/benchmark.h>
#include <qmt_print_lib.h>

#include <string>

namespace {

constexpr int kEmployees = vm::bench::kGeneratedEmployees;
constexpr int kRows = 300;
constexpr int kDays = 31;
constexpr int kColumnWidth = 24;
constexpr int kRowHeight = 20;
constexpr std::size_t kListEntries = 50;

class CFilteredGrid final : public qmt_plan::CScheduleTopGridBase
{
public:
    qmt_filters::IFilter* GetActiveFilter() override { return filter; }
    std::pair<DayNumber, DayNumber> GetCellDateRange(DayNumber, int, bool) override
    {
        return {first, first + kDays - 1};
    }
    DayNumber first = 0;
    qmt_filters::IFilter* filter = nullptr;
};

// Every item of the collection, repeated until the list has kListEntries
// entries: a long list that shows everything, so that the filter costs its
// tests but draws as much as no filter.
template <class Item, class Collection> std::vector<Item*> LongList(Collection* collection)
{
    std::vector<Item*> all(static_cast<std::size_t>(collection->GetCount()));
    all.resize(static_cast<std::size_t>(collection->GetItems(all.data())));
    std::vector<Item*> list;
    while (!all.empty() && list.size() < kListEntries)
        list.insert(list.end(), all.begin(), all.end());
    list.resize(std::min(list.size(), kListEntries));
    return list;
}

void Repaint(benchmark::State& state, bool filtered, bool hideShifts = false)
{
    qmt_data::CData& data = vm::bench::GeneratedSchedule();
    if (data.GetEmployees()->GetCount() != kEmployees) {
        state.SkipWithError("the generated schedule did not load");
        return;
    }
    qmt_plan::SetPlanServices({&data, nullptr, {}, {}});
    vm_filters::FilterServices services;
    services.data = [&data] { return static_cast<qmt_data::IData*>(&data); };
    vm_filters::CFilters store(services);
    vm_filters::CFilter& filter = store.GetActive();
    filter.SetShiftRule(vm_filters::ShiftRuleListed);
    filter.SetShiftTypes(LongList<qmt_data::IShiftType>(data.GetShiftTypes()));
    filter.SetAbsenceRule(vm_filters::AbsenceRuleListed);
    filter.SetLeaveTypes(LongList<qmt_data::ILeaveType>(data.GetLeaveTypes()));
    if (hideShifts)
        filter.SetShiftRule(vm_filters::ShiftRuleHideAll);

    qmt_toolkit::CSelectionState rows(&data, nullptr);
    rows.m_groupTemplate = u"%1";
    rows.m_selectedGroups = {data.GetGroups()->GetRootGroup()};
    rows.Update();
    if (rows.m_rows.size() > kRows)
        rows.m_rows.resize(kRows);
    CFilteredGrid grid;
    grid.first = DateToDayNumber(3, 1, 2025);
    grid.filter = filtered ? &filter : nullptr;
    grid.m_rows = &rows;
    grid.LoadSettings(true);
    grid.UpdateCellDrawerFont();
    grid.m_columns.width = kColumnWidth;
    grid.m_rowHeight = kRowHeight;
    const qmt_draw::RECT rect{0, 0, kColumnWidth * kDays, kRowHeight * kRows};
    qmt_draw::CImageDC image(rect.right, rect.bottom);
    grid.UpdateFonts(image.DC());
    for (auto _ : state) {
        grid.ClearCellCache();
        grid.Draw(image.DC(), grid.first, 0, rect, rect, true, nullptr);
    }
    state.counters["cells"] = double(grid.GetCachedContentCount());
    qmt_plan::SetPlanServices({});
}

void BM_GridRepaintWithoutFilter(benchmark::State& state)
{
    Repaint(state, false);
}
BENCHMARK(BM_GridRepaintWithoutFilter)->Unit(benchmark::kMillisecond);

void BM_GridRepaintWithFilterOf50Entries(benchmark::State& state)
{
    Repaint(state, true);
}
BENCHMARK(BM_GridRepaintWithFilterOf50Entries)->Unit(benchmark::kMillisecond);

// That the filter bites: the same grid when it hides every shift.
void BM_GridRepaintWithFilterHidingShifts(benchmark::State& state)
{
    Repaint(state, true, true);
}
BENCHMARK(BM_GridRepaintWithFilterHidingShifts)->Unit(benchmark::kMillisecond);

constexpr int kPages = 300;
constexpr int kLinesPerPage = 60;

QPageLayout A4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

std::unique_ptr<vm_filters::CPreviewDocument> LongDocument()
{
    int result = 0;
    return vm_filters::ComposeForPreview(
        A4(),
        [](qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attribute) {
            document->BeginDC(dc, attribute);
            const int font = document->AddFont(u"DejaVu Sans", -35, 400, false, false, false);
            for (int p = 0; p < kPages; ++p) {
                qmt_print_lib::IPage* page = document->AddPage();
                for (int line = 0; line < kLinesPerPage; ++line) {
                    const std::string text = "Page " + std::to_string(p + 1) + ", line " + std::to_string(line + 1) +
                                             ": Baker, Ann  Early 06:00-14:00  Ward A";
                    page->Add(document->CreateTextLine(std::u16string(text.begin(), text.end()).c_str(), 0,
                                                       line * 45, font, 0));
                }
            }
            return 0;
        },
        nullptr, result);
}

void BM_PreviewFirstPage(benchmark::State& state)
{
    std::unique_ptr<vm_filters::CPreviewDocument> document = LongDocument();
    for (auto _ : state) {
        vm_filters::CPrintPreviewWnd window(*document, A4());
        window.resize(800, 1000);
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_PreviewFirstPage)->Unit(benchmark::kMillisecond);

void BM_PreviewPageTurn(benchmark::State& state)
{
    std::unique_ptr<vm_filters::CPreviewDocument> document = LongDocument();
    vm_filters::CPrintPreviewWnd window(*document, A4());
    window.resize(800, 1000);
    (void)window.grab();
    for (auto _ : state) {
        if (!window.State().Next())
            window.State().GoFirst();
        window.StateChanged();
        benchmark::DoNotOptimize(window.grab());
    }
}
BENCHMARK(BM_PreviewPageTurn)->Unit(benchmark::kMillisecond);

// The reference: every page drawn at the same size before the first is shown.
void BM_ReferenceDrawEveryPage(benchmark::State& state)
{
    std::unique_ptr<vm_filters::CPreviewDocument> document = LongDocument();
    const QRectF paint = A4().paintRect(QPageLayout::Millimeter);
    const int width = 700;
    const int height = int(width * paint.height() / paint.width());
    const double dpi = width / (paint.width() / 25.4);
    for (auto _ : state) {
        for (int page = 0; page < document->PageCount(); ++page) {
            qmt_draw::CImageDC image(width, height, dpi);
            image.DC().SetMapMode(qmt_draw::MM_LOMETRIC);
            document->DrawPage(page, image.DC());
            benchmark::DoNotOptimize(image.Finish());
        }
    }
}
BENCHMARK(BM_ReferenceDrawEveryPage)->Unit(benchmark::kMillisecond);

constexpr int kReportPages = 40;

// A page of a label, an edit, a list and four options, as a report's page
// has.
qmt_app_api::WindowHandle MakeBenchPage(qmt_app_api::WindowHandle parent, int, int, char16_t names[512])
{
    static int made = 0;
    const int n = made++ % kReportPages;
    const std::string folder = "Family " + std::to_string(n / 5), name = "Report " + std::to_string(n);
    std::copy(folder.begin(), folder.end(), names);
    std::copy(name.begin(), name.end(), names + 256);
    auto* page = new QWidget(static_cast<QWidget*>(parent));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLineEdit(QStringLiteral("Title"), page));
    auto* list = new QComboBox(page);
    list->addItems({QStringLiteral("None"), QStringLiteral("Reports filter"), QStringLiteral("Active filter")});
    layout->addWidget(list);
    for (int i = 0; i < 4; ++i)
        layout->addWidget(new QCheckBox(QStringLiteral("Option %1").arg(i), page));
    return page;
}

int BenchPrint(qmt_print_lib::IReport*, qmt_draw::IDeviceContext*, qmt_draw::IDeviceContext*)
{
    return 0;
}

bool LoadProgramResources()
{
    static qmt_platform::CResourceLibrary resources;
    static const bool loaded = resources.Load(
        (QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/VM6Res.rcc")).toStdU16String());
    if (loaded)
        qmt_platform::SetCurrentResources(&resources);
    return loaded;
}

void BM_ReportsDialogOpen(benchmark::State& state)
{
    if (!LoadProgramResources()) {
        state.SkipWithError("VM6Res.rcc not found beside the benchmark's folder");
        return;
    }
    qmt_data::CData& data = vm::bench::GeneratedSchedule();
    data.SetCurrentUser(1, true, 0);
    std::vector<qmt_app_api::ReportRegistration> records(kReportPages);
    std::vector<qmt_app_api::ReportRegistration*> reports;
    for (int i = 0; i < kReportPages; ++i) {
        qmt_app_api::CopyToField(records[i].Identifier, (u"Report" + std::u16string(1, char16_t(u'A' + i))).c_str());
        records[i].Print = &BenchPrint;
        records[i].EmployeeSelection = true;
        records[i].CreatePage = &MakeBenchPage;
        reports.push_back(&records[i]);
    }
    CSettings settings;
    settings.SetString("ReportName", u"ReportT");
    std::size_t employees = 0;
    for (auto _ : state) {
        qmt_platform::CModalScript script({[](CDialog&) { return qmt_platform::IDCANCEL; }});
        vm_filters::CReportsDlg dialog(reports, &settings, &data, nullptr, nullptr);
        dialog.DoModal();
        employees = dialog.Selection().m_employees.size();
    }
    state.counters["employees"] = static_cast<double>(employees);
}
BENCHMARK(BM_ReportsDialogOpen)->Unit(benchmark::kMillisecond);

// The reference: the same forty pages in the view settings dialog.
void BM_ReferenceSettingsDialogOpen(benchmark::State& state)
{
    if (!LoadProgramResources()) {
        state.SkipWithError("VM6Res.rcc not found beside the benchmark's folder");
        return;
    }
    std::vector<qmt_app_api::SettingSetRegistration> records(kReportPages);
    std::vector<qmt_app_api::SettingSetRegistration*> sets;
    for (int i = 0; i < kReportPages; ++i) {
        qmt_app_api::CopyToField(records[i].name, (u"Report" + std::u16string(1, char16_t(u'A' + i))).c_str());
        records[i].create = &MakeBenchPage;
        sets.push_back(&records[i]);
    }
    CSettings settings;
    for (auto _ : state) {
        qmt_platform::CModalScript script({[](CDialog&) { return qmt_platform::IDCANCEL; }});
        vm_filters::CViewSettingsDlg dialog(sets, &settings);
        dialog.DoModal();
    }
}
BENCHMARK(BM_ReferenceSettingsDialogOpen)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vm::bench::RunQtBenchmarks<QApplication>(argc, argv);
}
