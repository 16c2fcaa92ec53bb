#include "ReportPrinting.h"

#include <PainterDC.h>
#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <Report.h>
#include <qmt_app_api.h>

#include <exception>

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

std::unique_ptr<qmt_print_lib::IReport> ComposeForPreview(const QPageLayout& layout, const FillPrintDocument& fill,
                                                          qmt_app_api::IAppEvents* events, int& result)
{
    if (events != nullptr)
        events->Fire(qmt_app_api::AppEventReportOutputBegins, false);
    // Composed on a PDF writer into memory: a paged device with the page's
    // layout and a fine resolution, without a printer or a file.
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(kPreviewResolution);
    writer.setPageLayout(layout);
    QPainter painter(&writer);
    auto document = std::make_unique<qmt_print_lib::CReport>();
    if (!painter.isActive()) {
        result = kPrinterFailed;
        if (events != nullptr)
            events->Fire(qmt_app_api::AppEventReportOutputEnded, false);
        return nullptr;
    }
    qmt_draw::CPainterDC dc(painter);
    result = Fill(fill, *document, dc);
    // The objects keep what they measured; the composing context goes.
    document->EndDC();
    painter.end();
    if (result != 0) {
        if (events != nullptr)
            events->Fire(qmt_app_api::AppEventReportOutputEnded, false);
        return nullptr;
    }
    return document;
}

} // namespace vm_filters
