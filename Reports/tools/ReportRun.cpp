// vm-report-run: runs one report of a reports plug-in without a display, the
// way the host runs it: loads the plug-in by path and initialises it against
// this program's host functions, opens a generated sample schedule, sets the
// report settings of the command line and calls the report's print, HTML or
// export output by its identifier. A print goes into a PDF file; HTML and
// export write the file the settings name; a preview is composed as the
// program's print preview composes it and its first and last page are shown
// in the preview dialog, each written as a picture into the folder named,
// with how long it took and how much memory the run held by then. The exit
// code is the report's result code (0 written), or one of the program's own
// codes (100 and up) when the report could not be started. Usage: see
// Usage() below.

#include "PluginHost.h"
#include "PluginList.h"
#include "PluginRegistries.h"

#include <AppEvents.h>
#include <Clock.h>
#include <Data.h>
#include <DataDocument.h>
#include <DayNumber.h>
#include <Dialog.h>
#include <MessageBox.h>
#include <PainterDC.h>
#include <PrintPreview.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QPainter>
#include <QPageLayout>
#include <QPrinter>
#include <Report.h>
#include <ReportPrinting.h>
#include <ResourceLibrary.h>
#include <Settings.h>
#include <UserFormats.h>
#include <cstdio>
#include <charconv>
#include <chrono>
#include <cstring>
#include <ctime>
#include <sys/resource.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// The program's own exit codes, above every report result code.
enum RunExitCode : int
{
    ExitUsage = 100,        // the command line is incomplete or wrong
    ExitNotLoaded = 101,    // the plug-in or the resources could not be loaded
    ExitNoSuchReport = 102, // the plug-in registered no report of that identifier
    ExitNoOutput = 103,     // the print could not be written to the PDF file
};

void Usage()
{
    std::fputs(
        "usage: vm-report-run --plugin FILE --report IDENTIFIER --output print|html|export|preview --out FILE\n"
        "                     [--resources FILE] [--format 1|2|4|8] [--today YYYY-MM-DD]\n"
        "                     [--employees N] [--days N] [--year YYYY] [--set KEY=VALUE]...\n"
        "A preview's FILE is a folder: first.png and last.png, the first and the last page as the\n"
        "preview dialog shows them at its opening zoom, and shown.txt: the pages, then for each of\n"
        "the two the processor seconds, the seconds and the peak resident megabytes of the run when\n"
        "it was shown.\n",
        stderr);
}

struct Options
{
    std::string plugin, resources, report, output, out;
    int format = 4;
    std::string today;
    int employees = 20, days = 62, year = 2024;
    std::vector<std::pair<std::string, std::string>> settings;
};

std::optional<Options> ParseArguments(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        if (i + 1 >= argc)
            return std::nullopt;
        const std::string value = argv[++i];
        try {
            if (name == "--plugin")
                options.plugin = value;
            else if (name == "--resources")
                options.resources = value;
            else if (name == "--report")
                options.report = value;
            else if (name == "--output")
                options.output = value;
            else if (name == "--out")
                options.out = value;
            else if (name == "--format")
                options.format = std::stoi(value);
            else if (name == "--today")
                options.today = value;
            else if (name == "--employees")
                options.employees = std::stoi(value);
            else if (name == "--days")
                options.days = std::stoi(value);
            else if (name == "--year")
                options.year = std::stoi(value);
            else if (name == "--set" && value.find('=') != std::string::npos)
                options.settings.emplace_back(value.substr(0, value.find('=')), value.substr(value.find('=') + 1));
            else
                return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    const bool knownOutput = options.output == "print" || options.output == "html" || options.output == "export" ||
                             options.output == "preview";
    if (options.plugin.empty() || options.report.empty() || !knownOutput || options.out.empty() ||
        options.employees < 1 || options.employees > 5000 || options.days < 1 || options.days > 3 * 366)
        return std::nullopt;
    return options;
}

std::u16string Wide(const std::string& text)
{
    return QString::fromUtf8(text.c_str()).toStdU16String();
}

// The host as the plug-in sees it through the host functions.
class CRunHost final : public IPluginHost
{
public:
    qmt_data::IData* GetData() override { return &data; }
    qmt_rest_api::IRestAPI* GetRestAPI() override { return nullptr; }
    qmt_settings::ISettings* GetSettings() override { return &settings; }
    qmt_shortcuts::IShortcuts* GetShortcuts() override { return nullptr; }
    qmt_app_api::IAppEvents* GetAppEvents() override { return &events; }
    qmt_filters::IFilters* GetFilters() override { return nullptr; }
    qmt_app_api::WindowHandle GetActiveViewWnd(bool) override { return nullptr; }
    bool OnRequestResult(int result) override { return result == 0; }
    bool OnDataDialogResult(int) override { return false; }
    void CreateReport() override {}
    void LogMessage(const char16_t* text) override
    {
        std::fprintf(stderr, "%s\n", QString::fromStdU16String(text).toUtf8().constData());
    }
    CRegistries& GetRegistries() override { return registries; }

    qmt_data::CData data;
    CAppEvents events;
    CSettings settings;
    CRegistries registries;
};

// The printer of a run: a PDF file, A4 in the report's orientation.
void SetUpPrinter(QPrinter& printer, int orientation)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
}

// The pages of the report in the PDF file at path.
int PrintToPdfFile(qmt_app_api::ReportRegistration& record, const QString& path, int orientation)
{
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, orientation);
    printer.setOutputFileName(path);
    QPainter painter(&printer);
    if (!painter.isActive())
        return ExitNoOutput;
    qmt_draw::CPainterDC dc(painter);
    qmt_print_lib::CReport document;
    // Each page is drawn as the report releases it (every page left at the
    // end is released then): a report that composes a page at a time holds
    // one page however many it has.
    bool first = true;
    document.SetPageWriter([&](qmt_print_lib::CPage& page, int) {
        if (!first)
            printer.newPage();
        first = false;
        qmt_print_lib::CDC context(dc, nullptr);
        page.Draw(context);
    });
    document.BeginDC(&dc, nullptr);
    const int result = record.Print(&document, &dc, nullptr);
    document.EndDC();
    if (result != 0)
        return result;
    document.ReleasePages(document.GetPageCount());
    return painter.end() ? 0 : ExitNoOutput;
}

// Prints the report into a PDF file: the document is filled for the
// printer's page, then every page drawn. The pages go to a temporary file
// beside the target, renamed over it only when the report succeeded and
// every page was written: a failed print leaves no PDF (and keeps an older
// one).
int PrintToPdf(qmt_app_api::ReportRegistration& record, const QString& path, int orientation)
{
    const QString partial = path + QStringLiteral(".part");
    const int result = PrintToPdfFile(record, partial, orientation);
    if (result != 0) {
        QFile::remove(partial);
        return result;
    }
    QFile::remove(path);
    if (!QFile::rename(partial, path)) {
        QFile::remove(partial);
        return ExitNoOutput;
    }
    return 0;
}

// The processor seconds (user and system), the seconds since start and the
// peak resident megabytes of the run so far.
struct RunMeasures
{
    double cpuSeconds = 0;
    double seconds = 0;
    double peakMegabytes = 0;
};

const std::chrono::steady_clock::time_point kStart = std::chrono::steady_clock::now();

RunMeasures MeasureRun()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    RunMeasures measures;
    measures.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    measures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
    measures.peakMegabytes = double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
    return measures;
}

std::string Figure(double value)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr;
    return std::string(text, end);
}

// The print preview as the program opens it (Main/Frame/FrameReports.cpp):
// the document composed for the printer's page (as the print's, A4 in the
// report's orientation) and the preview dialog, where a script in place of
// the user looks at the first page at the opening zoom, then goes to the
// last. Each is measured when shown, then goes as a picture of the dialog
// into the folder, and shown.txt says when.
int Preview(qmt_app_api::ReportRegistration& record, const QString& folder, int orientation)
{
    if (!QDir().mkpath(folder))
        return ExitNoOutput;
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, orientation);
    const QPageLayout layout = printer.pageLayout();
    const vm_filters::FillPrintDocument fill = record.Print;
    int result = 0;
    std::unique_ptr<vm_filters::CPreviewDocument> document =
        vm_filters::ComposeForPreview(layout, fill, nullptr, result);
    if (document == nullptr)
        return result;
    QImage firstPage, lastPage;
    RunMeasures first, last;
    int pages = 0;
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        dialog.resize(800, 1000);
        firstPage = dialog.grab().toImage();
        first = MeasureRun();
        dialog.ClickControl(vm_filters::CPrintPreviewDlg::LastPageId);
        lastPage = dialog.grab().toImage();
        last = MeasureRun();
        pages = static_cast<vm_filters::CPrintPreviewDlg&>(dialog).Preview().State().PageCount();
        return int(qmt_platform::IDCANCEL); // closed
    }});
    vm_filters::CPrintPreviewDlg dialog(*document, layout, nullptr, nullptr);
    if (!dialog.HasTemplate())
        return ExitNotLoaded;
    dialog.DoModal();
    const QDir into(folder);
    if (!firstPage.save(into.filePath(QStringLiteral("first.png"))) ||
        !lastPage.save(into.filePath(QStringLiteral("last.png"))))
        return ExitNoOutput;
    FILE* shown = std::fopen(into.filePath(QStringLiteral("shown.txt")).toLocal8Bit().constData(), "w");
    if (shown == nullptr)
        return ExitNoOutput;
    std::fprintf(shown, "pages %d\n", pages);
    for (const auto& [name, measures] : {std::pair{"first", first}, std::pair{"last", last}})
        std::fprintf(shown, "%s %s %s %s\n", name, Figure(measures.cpuSeconds).c_str(),
                     Figure(measures.seconds).c_str(), Figure(measures.peakMegabytes).c_str());
    return std::fclose(shown) == 0 ? 0 : ExitNoOutput;
}

int Run(const Options& options)
{
    std::optional<qmt_clock::CFixedClock> clock;
    if (!options.today.empty()) {
        const DayNumber today = ParseDate(Wide(options.today), u"Y-m-d");
        if (today <= EmptyDayNumber)
            return ExitUsage;
        std::uint32_t month = 0, day = 0, year = 0;
        DayNumberToDate(today, month, day, year);
        clock.emplace(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day));
    }

    CRunHost host;
    SetPluginHost(&host);
    qmt_toolkit::SetDisplaySources({&host.settings, nullptr});

    vm::bench::GeneratorOptions schedule;
    schedule.employees = options.employees;
    schedule.days = options.days;
    schedule.firstYear = options.year;
    const std::string document = vm::bench::generateDataDocument(schedule);
    if (!host.data.LoadUtf8(document.data(), document.size(), true, nullptr, nullptr)) {
        std::fprintf(stderr, "the sample schedule did not load\n");
        return ExitNotLoaded;
    }
    host.data.SetCurrentUser(1, true, 0);

    const QString out = QFileInfo(QString::fromStdString(options.out)).absoluteFilePath();
    const int kind = options.output == "print" ? 0 : options.output == "export" ? 1 : 2;
    host.settings.SetString("ReportName", Wide(options.report).c_str());
    host.settings.SetInt("ReportsOutput", kind);
    host.settings.SetInt("ReportsExportFormat", options.format);
    host.settings.SetString(kind == 1 ? "ReportsExportPath" : "ReportsHtmlPath", out.toStdU16String().c_str());
    for (const auto& [key, value] : options.settings)
        host.settings.SetString(key.c_str(), Wide(value).c_str());

    qmt_platform::CResourceLibrary resources;
    const std::u16string resourcesPath =
        QFileInfo(QString::fromStdString(options.resources)).absoluteFilePath().toStdU16String();
    if (!options.resources.empty() && !resources.Load(resourcesPath)) {
        std::fprintf(stderr, "the resources %s did not load\n", options.resources.c_str());
        return ExitNotLoaded;
    }
    qmt_platform::SetCurrentResources(&resources);

    CPluginList plugins;
    PluginLoadContext context;
    context.registries = &host.registries;
    context.resources = &resources;
    context.settings = &host.settings;
    context.log = [](std::u16string_view line) {
        std::fprintf(stderr, "%s\n", QString::fromStdU16String(std::u16string(line)).toUtf8().constData());
    };
    auto record = std::make_unique<PluginRecord>();
    const std::u16string pluginPath = QFileInfo(QString::fromStdString(options.plugin)).absoluteFilePath().toStdU16String();
    if (plugins.LoadPlugin(*record, pluginPath, context) != CPluginList::LoadResult::Loaded) {
        std::fprintf(stderr, "the plug-in %s did not load\n", options.plugin.c_str());
        return ExitNotLoaded;
    }
    plugins.AddPlugin(std::move(record), context);
    plugins.CallOnStart();
    plugins.CallOnInitialized();

    qmt_app_api::ReportRegistration* report = nullptr;
    for (qmt_app_api::ReportRegistration* registered : host.registries.GetReports())
        if (std::u16string_view(registered->Identifier) == Wide(options.report))
            report = registered;
    if (report == nullptr) {
        std::fprintf(stderr, "no report %s\n", options.report.c_str());
        return ExitNoSuchReport;
    }
    // A missing output is what the host answers with "output missing".
    constexpr int outputMissing = qmt_app_api::ReportResultOutputMissing;
    int result = outputMissing;
    if (options.output == "preview" && report->Print)
        result = Preview(*report, out, report->GetPrinterOrientation ? report->GetPrinterOrientation() : 1);
    else if (kind == 0 && report->Print)
        result = PrintToPdf(*report, out,
                            report->GetPrinterOrientation ? report->GetPrinterOrientation() : 1);
    else if (kind == 1 && report->Export)
        result = (report->ExportFormats & options.format) != 0 ? report->Export() : 8;
    else if (kind == 2 && report->CreateHtml)
        result = report->CreateHtml();
    plugins.CallOnExit();
    SetPluginHost(nullptr);
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options) {
        Usage();
        return ExitUsage;
    }
    // No display: the offscreen platform unless the caller chose one.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt reads options of its own from the command line ("-plugin"): it
    // gets the program name alone.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    try {
        const int result = Run(*options);
        std::printf("%d\n", result);
        return result;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vm-report-run: %s\n", e.what());
    }
    return qmt_app_api::ReportResultUnexpectedFailure;
}
