#pragma once
// Printing a report's print document: a new document is composed for the
// printer's page by the report's print function, then its pages go to the
// printer (any printer of the print dialog, or a PDF file) or into the
// preview's records. Application events 20 and 21 bracket every run,
// whatever its outcome, so that the temporary settings of a report run are
// in force while the document is filled and restored afterwards.

#include <WorkProgress.h>
#include <functional>
#include <memory>
#include <qmt_drawing.h>

class QPageLayout;
class QPrinter;

class QWidget;

namespace qmt_app_api {
class IAppEvents;
}
namespace qmt_controls {
class CProgressRun;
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

// The progress window of a report output (ReportOutputKind; a print to the
// preview or to the printer) over the owner while the object lives: the
// output's steps move it, and its Cancel stops the output, which then
// answers ReportResultCancelled. Nothing shows in an unattended run.
std::unique_ptr<qmt_controls::CProgressRun> WatchReportOutput(int outputKind, bool preview, QWidget* owner,
                                                              qmt_toolkit::WorkProgressTiming timing = {});

// Composes and prints: pages fromPage to toPage (from 1; toPage 0 or past
// the end: to the last page). Answers the print function's code, or
// kPrinterFailed, or ReportResultCancelled when the planner cancelled it in
// the progress window (a printer's job is aborted); pageCount (if given)
// gets the document's page count. A PDF file is written beside its target
// and put in its place only when whole: a failed or cancelled print keeps
// an older file and leaves no part of the new one.
int PrintReport(QPrinter& printer, const FillPrintDocument& fill, qmt_app_api::IAppEvents* events,
                int fromPage = 1, int toPage = 0, int* pageCount = nullptr);

// The resolution, in dots per inch, a preview's document is composed at; the
// preview draws its pages with the fonts and text widths of that resolution
// at every zoom, so that it shows what was laid out.
inline constexpr int kPreviewResolution = 1200;

// The pages of a preview. Each page is recorded as the report releases it,
// drawn once at the preview's resolution into a record of its drawing calls
// in a temporary file, and freed; a page shown is read back and its record
// played on the window's image. So a report that composes a page at a time
// holds one page however many it has, and the preview a record's index.
class CPreviewDocument
{
public:
    CPreviewDocument();
    ~CPreviewDocument();
    CPreviewDocument(const CPreviewDocument&) = delete;
    CPreviewDocument& operator=(const CPreviewDocument&) = delete;

    int PageCount() const;
    // Draws the page (from 0) on the context in tenths of a millimetre from
    // the corner of the printable region, with the context's fonts (those
    // of kPreviewResolution, for the texts to stand where they were laid
    // out); false for a page that is not there or whose record cannot be read.
    bool DrawPage(int index, qmt_draw::IDeviceContext& dc);
    // The most pages the composition held at once.
    int PeakPagesHeld() const { return m_peakPages; }

private:
    friend std::unique_ptr<CPreviewDocument> ComposeForPreview(const QPageLayout&, const FillPrintDocument&,
                                                               qmt_app_api::IAppEvents*, int&);
    struct Records;
    std::unique_ptr<Records> m_records;
    int m_peakPages = 0;
};

// Composes a document for the page layout without printing it, for the
// preview: composed as a print is, each page recorded as it is released;
// null with the code in `result` when the print function failed (or the
// records could not be written: kPrinterFailed; or the planner cancelled
// the composition: ReportResultCancelled). Fires event 20; event 21
// fires at once on failure, else when the caller's preview ends
// (CPrintPreviewDlg does).
std::unique_ptr<CPreviewDocument> ComposeForPreview(const QPageLayout& layout, const FillPrintDocument& fill,
                                                    qmt_app_api::IAppEvents* events, int& result);

} // namespace vm_filters
