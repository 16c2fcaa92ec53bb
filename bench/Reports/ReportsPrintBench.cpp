// Laying out a period list of about 300 printed pages: the absences of the
// generated 500-employee, three-year schedule, one row per absence under
// each employee's subheading, with amount rows, a total, captions, header,
// footer and placeholders (CReportPrintPeriodEmployeeListTableBase::Print),
// measured on a device context over an A4 image at 150 dpi (real font
// metrics). The reference fills the print document with the same rows as
// one plain table, without captions, styles or decorations: what the print
// base adds is the difference.

#include "Data.h"
#include "PrintPeriodEmployeeListTableBase.h"
#include "ScheduleGenerator.h"
#include "Unicode.h"

#include <PainterDC.h>
#include <Report.h>
#include <Settings.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

namespace {

using namespace qmt_reports;

// Two benchmarks lay out the same Sample, which TheSample fills on its first call and then hands
// out read-only. Each first makes sure a QGuiApplication exists, then takes the sample and a
// Surface, all ahead of the timed loop, so generating the schedule is not measured. Inside the
// loop a new document is built and filled in every iteration, and the page count of the last one
// is reported. The employee pointers and the keys of the rows come from the sample's own data
// member, so they are usable only as long as that object lives.
struct Sample
{
    qmt_data::CData data;
    std::vector<qmt_data::IEmployee*> employees;
    std::vector<PeriodListColumn> columns{{u"From", 0}, {u"To", 0}, {u"Leave type", 0}, {u"Days", 2}};
    PeriodListRows rows;
    std::size_t rowCount = 0;
};

std::u16string Wide(const std::string& text)
{
    return qmt_unicode_lib::Utf8ToWide(text.data(), text.size(), false);
}

const Sample& TheSample()
{
    static Sample s;
    // The initialiser of a local static runs once, so the lambda fills s on the first call and
    // later calls skip it. It fills s in place because the pointers it stores belong to s.data.
    static const bool filled = [] {
        vm::bench::GeneratorOptions options;
        options.employees = 500;
        options.days = 3 * 365;
        nlohmann::json employees = nlohmann::json::array();
        // Keyed by employee id, so one equal_range yields an employee's absences, in the order
        // they were generated.
        std::multimap<int, nlohmann::json> absences;
        vm::bench::generateSchedule(options, [&](std::string_view kind, const nlohmann::json& item) {
            if (kind == "employee")
                employees.push_back(item);
            else if (kind == "absence")
                absences.emplace(item.value("employee_id", 0), item);
        });
        // The braces make nested objects, {"employee": {"cu": [...]}}. Only employees are loaded
        // into the data module; the absences go straight into the rows.
        nlohmann::json document = {{"employee", {{"cu", employees}}}};
        const std::u16string text = Wide(document.dump());
        s.data.Load(text.c_str(), false, nullptr, nullptr);
        for (const nlohmann::json& employee : employees) {
            qmt_data::IEmployee* item = s.data.GetEmployees()->GetByID(employee.value("id", 0));
            if (item == nullptr)
                continue;
            s.employees.push_back(item);
            // The index creates an entry even for an employee without absences, which
            // ReferencePlainTable relies on when it calls at().
            auto& list = s.rows[item];
            const auto [first, last] = absences.equal_range(employee.value("id", 0));
            for (auto it = first; it != last; ++it) {
                const nlohmann::json& absence = it->second;
                // Four cells in the order of the columns. An absence with leave type 3 gives its
                // start, its end, "Leave type 3" and "1.0", the last being fixed whatever the
                // length.
                list.push_back({Wide(absence.value("start", std::string())), Wide(absence.value("end", std::string())),
                                u"Leave type " + Wide(std::to_string(absence.value("leave_type_id", 0))), u"1.0"});
                ++s.rowCount;
            }
        }
        return true;
    }();
    (void)filled;
    return s;
}

void EnsureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    // QGuiApplication keeps a reference to argc and uses argv for as long as it lives, so these
    // are static like the application itself.
    static int argc = 1;
    static char name[] = "vm_reports_print_bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// An A4 page at 150 dpi to measure on.
struct Surface
{
    // A4 is 210 by 297 mm, and 210 / 25.4 * 150 gives about 1240 pixels, 297 / 25.4 * 150 about
    // 1754. The members are declared in the order they depend on each other, so the painter is
    // destroyed before its image.
    Surface() : image(1240, 1754, QImage::Format_RGB32), painter(&image), dc(painter) {}
    QImage image;
    QPainter painter;
    qmt_draw::CPainterDC dc;
};

void PrintBasePeriodList(benchmark::State& state)
{
    EnsureGuiApplication();
    const Sample& sample = TheSample();
    Surface surface;
    CSettings settings;
    settings.SetString("ReportsPrintFooterInfoCenterUserDefinedText", u"Page {p} of {P}");
    settings.SetInt("ReportsPrintFooterInfoCenter", 99);
    settings.SetDouble("ReportsPrintFontSize", 11.0);
    int pages = 0;
    for (auto _ : state) {
        qmt_print_lib::CReport document;
        CReportPrintPeriodEmployeeListTableBase list(&settings, nullptr, nullptr, PrintSession{}, sample.employees,
                                                     u"1 January 2024 - 31 December 2026", false, sample.columns,
                                                     sample.rows, u"Absences", u"", false, false);
        list.m_relativeColumnWidths = {25, 25, 35, 15};
        PeriodListAmounts amounts;
        // Fixed figures, not sums of the rows: 1.0 for each employee, and a total of 500.0 for 500
        // employees.
        for (qmt_data::IEmployee* employee : sample.employees)
            amounts[employee] = {u"", u"", u"", u"1.0"};
        std::vector<std::u16string> totals{u"", u"", u"", u"500.0"};
        list.SetItems(true, true, amounts, totals);
        if (list.Print(&document, &surface.dc, nullptr) != 0)
            state.SkipWithError("the print run failed");
        pages = document.GetPageCount();
    }
    state.counters["pages"] = pages;
    state.counters["rows"] = static_cast<double>(sample.rowCount);
}

void ReferencePlainTable(benchmark::State& state)
{
    EnsureGuiApplication();
    const Sample& sample = TheSample();
    Surface surface;
    int pages = 0;
    for (auto _ : state) {
        qmt_print_lib::CReport document;
        document.BeginDC(&surface.dc, nullptr);
        document.SetMargins(150, 150, 150, 150);
        const int font = document.AddPointFont(u"Arial", 110, 400, false, false, false);
        qmt_print_lib::ITable* table = document.CreateTable(0, 100, document.GetPrintableHeight() - 100, 100);
        table->SetColumnCount(4);
        // The same proportions as m_relativeColumnWidths in PrintBasePeriodList, so text wraps in
        // comparably divided columns. They add up to 100, which gives the first column a quarter
        // of the width.
        const int weights[] = {25, 25, 35, 15};
        table->SetColumnWidthsByWeights(weights, document.GetPrintableWidth());
        table->GetStyle()->SetFont(font);
        table->GetStyle()->SetInnerMargins(10, 10, 10, 10);
        qmt_print_lib::ITableRow* header = table->GetHeader()->AddRow(-1);
        for (const PeriodListColumn& column : sample.columns)
            header->AddCell(column.title.c_str(), -1);
        for (qmt_data::IEmployee* employee : sample.employees) {
            // The subheading is one cell across the table, so its span has to match the column
            // count set above.
            table->GetBody()->AddRow(-1)->AddCell(employee->GetLastname(), -1)->SetColumnSpan(4);
            for (const PeriodListRow& cells : sample.rows.at(employee)) {
                qmt_print_lib::ITableRow* row = table->GetBody()->AddRow(-1);
                for (const std::u16string& text : cells)
                    row->AddCell(text.c_str(), -1);
            }
        }
        document.AddPage()->AddTable(table);
        // Read after the filled table is added and before EndDC closes the run on the device
        // context.
        pages = document.GetPageCount();
        document.EndDC();
    }
    state.counters["pages"] = pages;
}

BENCHMARK(PrintBasePeriodList)->Unit(benchmark::kMillisecond);
BENCHMARK(ReferencePlainTable)->Unit(benchmark::kMillisecond);

} // namespace

// Expands to main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
