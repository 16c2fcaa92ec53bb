#include "ReportPrinting.h"

#include <DrawingRecord.h>
#include <PainterDC.h>
#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryFile>
#include <Report.h>
#include <qmt_app_api.h>

#include <cstddef>
#include <exception>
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

namespace {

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
    document.SetPageWriter([&](qmt_print_lib::CPage& page, int index) {
        const int number = index + 1;
        if (number < first || (toPage > 0 && number > toPage) || failed)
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
    document.ReleasePages(document.GetPageCount());
    if (pageCount != nullptr)
        *pageCount = document.GetPageCount();
    if (failed)
        return kPrinterFailed;
    return painter.end() ? 0 : kPrinterFailed;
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
    qmt_print_lib::CReport document;
    document.SetPageWriter([&](qmt_print_lib::CPage& released, int) {
        if (!written)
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
    if (result == 0)
        document.ReleasePages(document.GetPageCount());
    document.EndDC();
    painter.end();
    if (result != 0)
        return failed(result);
    if (!written || !records.file.flush())
        return failed(kPrinterFailed);
    preview->m_peakPages = document.Peaks().pages;
    return preview;
}

} // namespace vm_filters
