#pragma once
// Printing a report's print document: a new document is composed for the
// printer's page by the report's print function, then its pages go to the
// printer (any printer of the print dialog, or a PDF file). Application
// events 20 and 21 bracket every run, whatever its outcome, so that the
// temporary settings of a report run are in force while the document is
// filled and restored afterwards.

#include <functional>
#include <memory>
#include <qmt_drawing.h>

class QPageLayout;
class QPrinter;

namespace qmt_app_api {
class IAppEvents;
}
namespace qmt_print_lib {
class IReport;
}

namespace vm_filters {

// The report's print function: fills the document for the context (and the
// attribute context, which measures); 0 on success, else the report's code.
using FillPrintDocument =
    std::function<int(qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                      qmt_draw::IDeviceContext* attributeDc)>;

// Fires "report output begins" now and "report output ended" when it goes,
// whatever the end of the run between them (events may be null).
class CReportOutputBracket
{
public:
    explicit CReportOutputBracket(qmt_app_api::IAppEvents* events);
    ~CReportOutputBracket();
    CReportOutputBracket(const CReportOutputBracket&) = delete;
    CReportOutputBracket& operator=(const CReportOutputBracket&) = delete;

private:
    qmt_app_api::IAppEvents* m_events;
};

// The result of a run that could not open the printer.
inline constexpr int kPrinterFailed = 3;

// Composes and prints: pages fromPage to toPage (from 1; toPage 0 or past
// the end: to the last page). Answers the print function's code, or
// kPrinterFailed; pageCount (if given) gets the document's page count.
int PrintReport(QPrinter& printer, const FillPrintDocument& fill, qmt_app_api::IAppEvents* events,
                int fromPage = 1, int toPage = 0, int* pageCount = nullptr);

// The resolution, in dots per inch, a preview's document is composed at; the
// preview draws its pages with the fonts and text widths of that resolution
// at every zoom, so that it shows what was laid out.
inline constexpr int kPreviewResolution = 1200;

// Composes a document for the page layout without printing it, for the
// preview; null with the code in `result` when the print function failed.
// Fires event 20; event 21 fires at once on failure, else when the caller's
// preview ends (CPrintPreviewDlg does).
std::unique_ptr<qmt_print_lib::IReport> ComposeForPreview(const QPageLayout& layout, const FillPrintDocument& fill,
                                                          qmt_app_api::IAppEvents* events, int& result);

} // namespace vm_filters
