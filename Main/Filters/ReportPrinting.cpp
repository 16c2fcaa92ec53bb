#include "ReportPrinting.h"

#include "ReportCreation.h"

#include <DrawingRecord.h>
#include <PainterDC.h>
#include <ProgressRun.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>
#include <Report.h>
#include <ResourceLibrary.h>
#include <WorkProgress.h>
#include <qmt_app_api.h>
#include <qmt_app_api_host.h>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vm_filters {

CReportOutputBracket::CReportOutputBracket(qmt_app_api::IAppEvents* events) : m_events(events)
{
    if (m_events != nullptr)
        m_events->Fire(qmt_app_api::AppEventReportOutputBegins, false);
}

CReportOutputBracket::~CReportOutputBracket()
{
    if (m_events != nullptr)
        m_events->Fire(qmt_app_api::AppEventReportOutputEnded, false);
}

std::unique_ptr<qmt_controls::CProgressRun> WatchReportOutput(int outputKind, bool preview, QWidget* owner,
                                                              qmt_toolkit::WorkProgressTiming timing)
{
    const int text = outputKind == qmt_app_api::ReportOutputExport ? TextWritingExport
                     : outputKind == qmt_app_api::ReportOutputHtml ? TextWritingHtml
                     : preview                                     ? TextComposingPreview
                                                                   : TextPrinting;
    return std::make_unique<qmt_controls::CProgressRun>(
        qmt_controls::ProgressRunTexts{qmt_platform::LoadResString(TextProgressCaption),
                                       qmt_platform::LoadResString(text),
                                       qmt_platform::LoadResString(TextCancelOutput)},
        owner, timing);
}

namespace {

// The pages drawn after the composition (a report that composes all its
// pages before any is written): each a step of the run's progress, in the
// part of the bar the composition left, and a step the planner can cancel
// the print at, after which no further page is drawn.
class CPagesLeft
{
public:
    // Called as the writer draws each page; false: draw no more.
    bool Next()
    {
        ++m_written;
        if (m_cancelled || !m_drawingRest)
            return !m_cancelled;
        if (!qmt_toolkit::ReportWorkProgress(m_written - m_before, m_total))
            m_cancelled = true;
        return !m_cancelled;
    }
    // The composition is done: the `pages` of the document not yet drawn
    // fill what is left of the bar.
    void BeginRest(int pages)
    {
        m_drawingRest = true;
        m_before = m_written;
        m_total = std::max(0, pages - m_written);
        if (qmt_controls::CProgressRun* run = qmt_controls::CProgressRun::Current())
            run->SetSpan(std::max(0, run->Model().Percent()), 100);
    }
    bool Cancelled() const { return m_cancelled; }

private:
    bool m_drawingRest = false;
    bool m_cancelled = false;
    int m_written = 0;
    int m_before = 0;
    int m_total = 0;
};

// A PDF file is written beside its target and put in its place only when
// the print is whole: a print that fails or is cancelled keeps an older file
// and leaves no part of the new one.
class CPdfBesideTarget
{
public:
    explicit CPdfBesideTarget(QPrinter& printer) : m_printer(printer)
    {
        if (printer.outputFormat() != QPrinter::PdfFormat || printer.outputFileName().isEmpty())
            return;
        m_target = printer.outputFileName();
        const QFileInfo target(m_target);
        m_scratch = std::make_unique<QTemporaryFile>(target.absoluteDir().filePath(
            QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
        if (!m_scratch->open()) {
            m_scratch.reset(); // the printer writes the target as it would have
            return;
        }
        m_scratch->close();
        printer.setOutputFileName(m_scratch->fileName());
    }
    ~CPdfBesideTarget()
    {
        if (m_scratch != nullptr)
            m_printer.setOutputFileName(m_target);
    }
    CPdfBesideTarget(const CPdfBesideTarget&) = delete;
    CPdfBesideTarget& operator=(const CPdfBesideTarget&) = delete;

    // After a whole print: the file in the target's place. False when it
    // could not be put there (the older file stays).
    bool Commit()
    {
        if (m_scratch == nullptr)
            return true;
        // A temporary file is its owner's alone; the PDF gets the older
        // file's permissions, or those a new file of the user gets.
        const QFileDevice::Permissions permissions =
            QFileInfo::exists(m_target) ? QFile::permissions(m_target)
                                        : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                              QFileDevice::ReadOther;
        QFile::setPermissions(m_scratch->fileName(), permissions);
        std::error_code error;
        std::filesystem::rename(m_scratch->fileName().toStdString(), m_target.toStdString(), error);
        if (error)
            return false;
        m_scratch->setAutoRemove(false);
        return true;
    }

private:
    QPrinter& m_printer;
    QString m_target;
    std::unique_ptr<QTemporaryFile> m_scratch;
};

// The print function's code; an exception from it is a failed conversion.
int Fill(const FillPrintDocument& fill, qmt_print_lib::IReport& document, qmt_draw::IDeviceContext& dc)
{
    if (!fill)
        return 7; // no print function
    try {
        return fill(&document, &dc, nullptr);
    } catch (const std::exception&) {
        return kPrinterFailed;
    }
}

} // namespace

int PrintReport(QPrinter& printer, const FillPrintDocument& fill, qmt_app_api::IAppEvents* events, int fromPage,
                int toPage, int* pageCount)
{
    CReportOutputBracket bracket(events);
    if (pageCount != nullptr)
        *pageCount = 0;
    CPdfBesideTarget pdf(printer);
    QPainter painter;
    if (!painter.begin(&printer))
        return kPrinterFailed;
    qmt_draw::CPainterDC dc(painter);
    qmt_print_lib::CReport document;
    // The pages of the range are printed as the report releases them (the
    // pages left at the end are released then), so a report that composes a
    // page at a time holds one page however many it has.
    const int first = std::max(fromPage, 1);
    bool printed = false, failed = false;
    CPagesLeft pagesLeft;
    document.SetPageWriter([&](qmt_print_lib::CPage& page, int index) {
        const int number = index + 1;
        if (!pagesLeft.Next() || number < first || (toPage > 0 && number > toPage) || failed)
            return;
        if (printed && !printer.newPage()) {
            failed = true;
            return;
        }
        printed = true;
        dc.SetMapMode(qmt_draw::MM_LOMETRIC);
        qmt_print_lib::CDC context(dc, nullptr);
        page.Draw(context);
    });
    const int result = Fill(fill, document, dc);
    if (result != 0) {
        printer.abort();
        return result;
    }
    pagesLeft.BeginRest(document.GetPageCount());
    document.ReleasePages(document.GetPageCount());
    if (pageCount != nullptr)
        *pageCount = document.GetPageCount();
    if (pagesLeft.Cancelled()) {
        printer.abort();
        return qmt_app_api::ReportResultCancelled;
    }
    if (failed)
        return kPrinterFailed;
    return painter.end() && pdf.Commit() ? 0 : kPrinterFailed;
}

struct CPreviewDocument::Records
{
    QTemporaryFile file;
    // Where each page's record starts in the file, and after the last the
    // file's end.
    std::vector<qint64> starts{0};
    std::vector<std::byte> buffer; // the page read last
};

CPreviewDocument::CPreviewDocument() : m_records(std::make_unique<Records>()) {}

CPreviewDocument::~CPreviewDocument() = default;

int CPreviewDocument::PageCount() const
{
    return static_cast<int>(m_records->starts.size()) - 1;
}

bool CPreviewDocument::DrawPage(int index, qmt_draw::IDeviceContext& dc)
{
    if (index < 0 || index >= PageCount())
        return false;
    Records& records = *m_records;
    const qint64 start = records.starts[static_cast<std::size_t>(index)];
    const qint64 size = records.starts[static_cast<std::size_t>(index) + 1] - start;
    records.buffer.resize(static_cast<std::size_t>(size));
    if (!records.file.seek(start) ||
        records.file.read(reinterpret_cast<char*>(records.buffer.data()), size) != size)
        return false;
    return qmt_draw::PlayDrawingRecord(records.buffer.data(), records.buffer.size(), dc);
}

std::unique_ptr<CPreviewDocument> ComposeForPreview(const QPageLayout& layout, const FillPrintDocument& fill,
                                                    qmt_app_api::IAppEvents* events, int& result)
{
    if (events != nullptr)
        events->Fire(qmt_app_api::AppEventReportOutputBegins, false);
    const auto failed = [events, &result](int code) {
        result = code;
        if (events != nullptr)
            events->Fire(qmt_app_api::AppEventReportOutputEnded, false);
        return nullptr;
    };
    // Composed on a PDF writer into memory: a paged device with the page's
    // layout and a fine resolution, without a printer or a file. Nothing is
    // drawn on it: the pages are drawn into their records.
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(kPreviewResolution);
    writer.setPageLayout(layout);
    QPainter painter(&writer);
    auto preview = std::make_unique<CPreviewDocument>();
    CPreviewDocument::Records& records = *preview->m_records;
    if (!painter.isActive() || !records.file.open())
        return failed(kPrinterFailed);
    qmt_draw::CPainterDC dc(painter);
    // A page is drawn as the print draws it, on a context that measures as
    // the printer's page (the record is played on contexts that measure so).
    const qmt_draw::DeviceMetrics page = qmt_draw::CPainterDC::MetricsOf(writer);
    const std::shared_ptr<qmt_draw::CPainterDC::TextCache> texts = qmt_draw::CPainterDC::MakeTextCache();
    bool written = true;
    CPagesLeft pagesLeft;
    qmt_print_lib::CReport document;
    document.SetPageWriter([&](qmt_print_lib::CPage& released, int) {
        if (!pagesLeft.Next() || !written)
            return;
        qmt_draw::CMeasuringDC measuring(page, texts);
        qmt_draw::CDrawingRecorder recorder(measuring.DC());
        recorder.SetMapMode(qmt_draw::MM_LOMETRIC);
        qmt_print_lib::CDC context(recorder, nullptr);
        released.Draw(context);
        const std::vector<std::byte>& record = recorder.Record();
        const auto size = static_cast<qint64>(record.size());
        written = records.file.write(reinterpret_cast<const char*>(record.data()), size) == size;
        records.starts.push_back(records.starts.back() + size);
    });
    result = Fill(fill, document, dc);
    if (result == 0) {
        pagesLeft.BeginRest(document.GetPageCount());
        document.ReleasePages(document.GetPageCount());
    }
    document.EndDC();
    painter.end();
    if (result == 0 && pagesLeft.Cancelled())
        result = qmt_app_api::ReportResultCancelled;
    if (result != 0)
        return failed(result);
    if (!written || !records.file.flush())
        return failed(kPrinterFailed);
    preview->m_peakPages = document.Peaks().pages;
    return preview;
}

} // namespace vm_filters
