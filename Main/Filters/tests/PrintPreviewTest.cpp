// Printing and previewing a print document of the tests' own (numbered lines,
// one page per line): a PDF checked with pdftotext, the output events around
// every run, and a preview that draws only the page it shows.

#include "PrintPreview.h"

#include "PdfTools.h"
#include "ProgramResources.h"
#include "ReportPrinting.h"

#include <PainterDC.h>
#include <QAbstractButton>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <ProgressRun.h>
#include <ProgressWnd.h>
#include <QPushButton>
#include <RecordingDC.h>
#include <WorkProgress.h>
#include <Report.h>
#include <algorithm>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <qmt_app_api.h>
#include <qmt_app_api_host.h>
#include <qmt_drawing.h>
#include <qmt_print_lib.h>
#include <string>
#include <vector>

using namespace vm_filters;

namespace {

// Records the events fired, in order.
class CEventLog final : public qmt_app_api::IAppEvents
{
public:
    void Subscribe(int, qmt_app_api::AppEventCallback, void*, int) override {}
    void Unsubscribe(int, qmt_app_api::AppEventCallback) override {}
    void Fire(int eventId, bool) override { fired.push_back(eventId); }
    int Reserved() override { return 0; }
    std::vector<int> fired;
};

// A print function of the tests' own: one page per line, "Line <n>" on it,
// from line `first` on.
FillPrintDocument Lines(int count, int result = 0, int first = 1)
{
    return [count, result, first](qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                                  qmt_draw::IDeviceContext* attributeDc) {
        document->BeginDC(dc, attributeDc);
        const int font = document->AddFont(u"DejaVu Sans", -50, 400, false, false, false);
        for (int i = first; i < first + count; ++i) {
            qmt_print_lib::IPage* page = document->AddPage();
            const std::string text = "Line " + std::to_string(i);
            page->Add(document->CreateTextLine(std::u16string(text.begin(), text.end()).c_str(), 100,
                                                       100, font, 0));
        }
        return result;
    };
}

// What a page's drawing context measures in a report's font: the widths of
// a holiday list's and a birthday list's texts and the height of a line, in
// tenths of a millimetre. Where they are what the page was laid out with, a
// text is cut, wrapped and placed where the layout put it.
struct TextMeasures
{
    std::vector<int> widths;
    int lineHeight = 0;
    bool operator==(const TextMeasures&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TextMeasures& measures)
{
    out << "line " << measures.lineHeight << ", widths";
    for (int width : measures.widths)
        out << ' ' << width;
    return out;
}

TextMeasures MeasureTexts(qmt_draw::IDeviceContext& dc)
{
    qmt_draw::LOGFONT font = qmt_draw::DefaultFont();
    const std::u16string_view face = u"Arial";
    std::copy(face.begin(), face.end(), font.lfFaceName);
    font.lfFaceName[face.size()] = 0;
    font.lfHeight = -32; // 9 points
    const qmt_draw::LOGFONT previous = dc.SelectFont(font);
    TextMeasures measures;
    for (const char16_t* text : {u"Thursday 2026-01-01", u"Friday 2026-12-25", u"Part of the day",
                                 u"Berger, Anna", u"1987-07-01", u"Printed on 2026-01-15 at 12:00 PM"})
        measures.widths.push_back(dc.GetTextExtent(text).cx);
    const qmt_draw::TEXTMETRIC metrics = dc.GetTextMetrics();
    measures.lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    dc.SelectFont(previous);
    return measures;
}

// A page that measures when it is composed and again each time it is drawn.
struct MeasuredPage final : qmt_print_lib::IPageCallbackInfoBase
{
    TextMeasures composed;
    std::vector<TextMeasures> drawn;
};

bool MeasureWhenDrawn(qmt_draw::IDeviceContext* dc, int, qmt_print_lib::IPageCallbackInfoBase* context)
{
    static_cast<MeasuredPage*>(context)->drawn.push_back(MeasureTexts(*dc));
    return true;
}

FillPrintDocument Measured(MeasuredPage& page)
{
    return [&page](qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                   qmt_draw::IDeviceContext* attributeDc) {
        document->BeginDC(dc, attributeDc);
        page.composed = MeasureTexts(*document->GetDC());
        document->AddPage()->Add(document->CreatePageCallback(MeasureWhenDrawn, &page, false));
        return 0;
    };
}

// A staff list of the tests' own that composes a page at a time, as the
// reports do: a table whose rows come a batch at a time (names cut with an
// ellipsis, notes that wrap, a bold row on grey every tenth, hours aligned
// right), each page finished as the table leaves it (a footer with its page
// number, a rule, a framed box and a bitmap) and released.
class CStaffRows final : public qmt_print_lib::ITableRowSource
{
public:
    CStaffRows(int rows, int bold, std::function<void(int)> onPage)
        : m_rows(rows), m_bold(bold), m_onPage(std::move(onPage))
    {
    }
    int GetBatchCount() override { return (m_rows + 4) / 5; }
    void AddBatch(qmt_print_lib::ITable* table, int batch) override
    {
        for (int i = batch * 5; i < std::min(m_rows, batch * 5 + 5); ++i) {
            qmt_print_lib::ITableRow* row = table->GetBody()->AddRow(-1);
            const std::u16string number = Text(std::to_string(i + 1));
            row->AddCell((number + u". Konstantinopoulou-Berger, Anna-Maria").c_str(), -1);
            row->AddCell(i % 3 == 0 ? u"Early shift on the ward, then the late one at the front desk"
                                    : u"Night",
                         -1)
                ->GetStyle()
                ->SetWordWrap(1);
            row->AddCell(i % 2 == 0 ? u"38.50" : u"7.25", -1);
            if (i % 10 == 9) {
                row->GetStyle()->SetFont(m_bold);
                row->GetStyle()->SetBackgroundColor(qmt_draw::RGB(225, 225, 225));
            }
        }
    }
    void OnPageBegun(int pageIndex) override { m_onPage(pageIndex); }

    static std::u16string Text(const std::string& text) { return std::u16string(text.begin(), text.end()); }

private:
    int m_rows;
    int m_bold;
    std::function<void(int)> m_onPage;
};

FillPrintDocument StaffList(int rows)
{
    return [rows](qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                  qmt_draw::IDeviceContext* attributeDc) {
        document->BeginDC(dc, attributeDc);
        const int text = document->AddPointFont(u"Arial", 90, qmt_draw::FW_NORMAL, false, false, false);
        const int bold = document->AddPointFont(u"Arial", 90, qmt_draw::FW_BOLD, false, false, false);
        const int pen = document->AddPen(qmt_draw::PS_SOLID, 3, qmt_draw::RGB(60, 60, 60));
        auto* badge = new qmt_draw::Bitmap{2, 2, {0xFFCC0000, 0xFF00AA00, 0xFF0000CC, 0xFFEEEE00}};
        const int bitmap = document->AddBitmap(badge);
        const int width = document->GetPrintableWidth();
        const int height = document->GetPrintableHeight();
        int finished = 0;
        const auto finishPagesBefore = [&](int pageIndex) {
            for (; finished < pageIndex; ++finished) {
                qmt_print_lib::IPage* page = document->GetPage(finished);
                if (page == nullptr)
                    continue;
                const std::u16string footer =
                    u"Staff list, page " + CStaffRows::Text(std::to_string(finished + 1));
                qmt_print_lib::ITextBox* box =
                    document->CreateTextBox(footer.c_str(), 0, height - 60, width, 60, text, 0);
                box->SetHorizontalAlignment(qmt_draw::DT_CENTER);
                page->Add(box);
                page->Add(document->CreateLine(0, height - 80, width, height - 80, pen));
                page->Add(document->CreateRectangle(width - 300, height - 60, 200, 50, pen, -1));
                page->Add(document->CreateBitmapImage(width - 80, height - 60, 60, 50, bitmap));
            }
            document->ReleasePages(pageIndex);
        };
        CStaffRows source(rows, bold, finishPagesBefore);
        qmt_print_lib::ITable* table = document->CreateTable(0, 0, height - 120, 0);
        table->SetColumnCount(3);
        const int weights[] = {2, 3, 1};
        table->SetColumnWidthsByWeights(weights, width);
        table->GetStyle()->SetFont(text);
        table->GetStyle()->SetInnerMargins(15, 8, 15, 8);
        table->GetStyle()->SetBorderPen(qmt_print_lib::SideBottom, pen);
        table->GetStyle()->SetEllipsis(1);
        qmt_print_lib::ITableRow* header = table->GetHeader()->AddRow(-1);
        for (const char16_t* caption : {u"Name", u"Note", u"Hours"})
            header->AddCell(caption, -1);
        header->GetStyle()->SetFont(bold);
        table->SetColumnHorizontalAlignment(2, qmt_draw::DT_RIGHT);
        table->SetRowSource(&source);
        document->AddPage()->AddTable(table);
        finishPagesBefore(document->GetPageCount());
        return 0;
    };
}

// The texts a page of the preview draws, in order.
std::vector<std::u16string> PageTexts(CPreviewDocument& document, int index)
{
    qmt_draw::CRecordingDC dc;
    dc.SetMapMode(qmt_draw::MM_LOMETRIC);
    EXPECT_TRUE(document.DrawPage(index, dc)) << index;
    std::vector<std::u16string> texts;
    for (const qmt_draw::RecordedCall& call : dc.CallsOfKind(qmt_draw::RecordedCall::Kind::TextLine))
        texts.push_back(call.text);
    return texts;
}

QPageLayout A4()
{
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

} // namespace

TEST(ReportPrinting, APrintedReportIsAPdfWithItsText)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty()) << "install poppler-utils (pdftotext)";
    ProgramResources();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = QDir(folder.path()).filePath("lines.pdf");
    CEventLog events;
    int pages = 0;
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageLayout(A4());
        EXPECT_EQ(PrintReport(printer, Lines(4), &events, 2, 3, &pages), 0);
    }
    EXPECT_EQ(pages, 4);
    EXPECT_EQ(events.fired, (std::vector<int>{qmt_app_api::AppEventReportOutputBegins,
                                              qmt_app_api::AppEventReportOutputEnded}));
    const QString text = RunPdfTool("pdftotext", {pdf, "-"});
    EXPECT_FALSE(text.contains("Line 1")) << text.toStdString();
    EXPECT_TRUE(text.contains("Line 2")) << text.toStdString();
    EXPECT_TRUE(text.contains("Line 3")) << text.toStdString();
    EXPECT_FALSE(text.contains("Line 4")) << "only the pages asked for";
}

TEST(ReportPrinting, EveryEndingClosesTheOutputBracket)
{
    ProgramResources();
    QTemporaryDir folder;
    struct Case
    {
        const char* what;
        FillPrintDocument fill;
        int result;
    };
    const Case cases[] = {
        {"the report refuses", Lines(2, 5), 5},
        {"no print function", FillPrintDocument{}, 7},
        {"the print function throws", [](qmt_print_lib::IReport*, qmt_draw::IDeviceContext*,
                                         qmt_draw::IDeviceContext*) -> int { throw std::runtime_error("boom"); },
         kPrinterFailed},
    };
    for (const Case& c : cases) {
        CEventLog events;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir(folder.path()).filePath("failed.pdf"));
        EXPECT_EQ(PrintReport(printer, c.fill, &events), c.result) << c.what;
        EXPECT_EQ(events.fired, (std::vector<int>{qmt_app_api::AppEventReportOutputBegins,
                                                  qmt_app_api::AppEventReportOutputEnded}))
            << c.what;

        CEventLog previewEvents;
        int result = -1;
        EXPECT_EQ(ComposeForPreview(A4(), c.fill, &previewEvents, result), nullptr) << c.what;
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_EQ(previewEvents.fired.size(), 2u) << c.what;
    }
}

namespace {

// The progress window's sink of the tests: counts the steps and stops the
// work at the step asked for (0: never).
struct StopAtStep
{
    static inline int steps = 0;
    static inline int stopAt = 0;
    static bool Sink(std::int64_t, std::int64_t, int)
    {
        ++steps;
        return stopAt == 0 || steps < stopAt;
    }
};

// A report that composes a page at a time as a plug-in's does: each page a
// step of the progress, and the planner's cancel ends it with its code.
FillPrintDocument StepwiseLines(int count)
{
    return [count](qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                   qmt_draw::IDeviceContext* attributeDc) {
        document->BeginDC(dc, attributeDc);
        const int font = document->AddFont(u"DejaVu Sans", -50, 400, false, false, false);
        for (int i = 1; i <= count; ++i) {
            if (!qmt_toolkit::ReportWorkProgress(i, count))
                return int(qmt_app_api::ReportResultCancelled);
            qmt_print_lib::IPage* page = document->AddPage();
            const std::string text = "Line " + std::to_string(i);
            page->Add(document->CreateTextLine(std::u16string(text.begin(), text.end()).c_str(), 100, 100, font, 0));
            document->ReleasePages(document->GetPageCount() - 1);
        }
        return 0;
    };
}

QStringList FolderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

// A print to a PDF file goes beside its target and takes its place only when
// whole: a print the report refuses, one the planner cancels while the
// report composes and one cancelled while the pages composed at once are
// drawn each keep the older file and leave nothing beside it.
TEST(ReportPrinting, APdfTakesItsPlaceOnlyWhenThePrintIsWhole)
{
    ProgramResources();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = QDir(folder.path()).filePath("report.pdf");
    const qmt_toolkit::WorkProgressSink before = qmt_toolkit::SetWorkProgressSink(&StopAtStep::Sink);
    struct Case
    {
        const char* what;
        FillPrintDocument fill;
        int stopAt;
        int result;
    };
    const Case cases[] = {
        {"the report refuses", Lines(3, 5), 0, 5},
        {"cancelled while the report composes", StepwiseLines(40), 5, qmt_app_api::ReportResultCancelled},
        {"cancelled while the pages are drawn", Lines(40), 5, qmt_app_api::ReportResultCancelled},
        {"whole", StepwiseLines(40), 0, 0},
    };
    for (const Case& c : cases) {
        {
            QFile older(pdf);
            ASSERT_TRUE(older.open(QIODevice::WriteOnly));
            older.write("older");
        }
        StopAtStep::steps = 0;
        StopAtStep::stopAt = c.stopAt;
        int pages = 0;
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageLayout(A4());
            EXPECT_EQ(PrintReport(printer, c.fill, nullptr, 1, 0, &pages), c.result) << c.what;
            EXPECT_EQ(printer.outputFileName(), pdf) << c.what << ": the printer names the target again";
        }
        EXPECT_EQ(FolderEntries(folder.path()), QStringList{QStringLiteral("report.pdf")}) << c.what;
        QFile written(pdf);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        if (c.result == 0) {
            EXPECT_TRUE(bytes.startsWith("%PDF")) << c.what;
            EXPECT_EQ(pages, 40);
        } else {
            EXPECT_EQ(bytes, QByteArray("older")) << c.what;
        }
    }
    qmt_toolkit::SetWorkProgressSink(before);
}

// The preview's composition, cancelled while the report composes or while
// the pages composed at once are recorded, shows nothing and says nothing.
TEST(PrintPreview, ACancelledCompositionShowsNothing)
{
    ProgramResources();
    const qmt_toolkit::WorkProgressSink before = qmt_toolkit::SetWorkProgressSink(&StopAtStep::Sink);
    for (const FillPrintDocument& fill : {StepwiseLines(40), Lines(40)}) {
        StopAtStep::steps = 0;
        StopAtStep::stopAt = 5;
        CEventLog events;
        int result = -1;
        EXPECT_EQ(ComposeForPreview(A4(), fill, &events, result), nullptr);
        EXPECT_EQ(result, qmt_app_api::ReportResultCancelled);
        EXPECT_EQ(events.fired.size(), 2u) << "the output's bracket is closed";
    }
    qmt_toolkit::SetWorkProgressSink(before);
}

namespace {

// An export or HTML output of the tests' own: a thousand rows, each a step
// of the progress, stopped with its code when the planner cancels.
int ThousandRows()
{
    for (int row = 0; row < 1000; ++row)
        if (!qmt_toolkit::ReportWorkProgress(row, 1000))
            return qmt_app_api::ReportResultCancelled;
    return 0;
}

// At the step asked for, the progress window as the planner sees it: saved
// to VM_FILTERS_SNAPSHOTS when that names a folder, then its Cancel pressed.
struct WindowAtStep
{
    static inline int steps = 0;
    static inline int pressAt = 0;
    static inline QString title, text, snapshot;
    static inline bool cancelShown = false;
    static bool Sink(std::int64_t done, std::int64_t total, int flags)
    {
        qmt_controls::CProgressRun* run = qmt_controls::CProgressRun::Current();
        if (++steps == pressAt && run != nullptr && run->Window() != nullptr) {
            CProgressWnd& window = *run->Window();
            title = window.windowTitle();
            text = window.TextControl()->text();
            cancelShown = window.CancelButton() != nullptr && window.CancelButton()->isVisible();
            if (const QString folder = qEnvironmentVariable("VM_FILTERS_SNAPSHOTS"); !folder.isEmpty())
                window.grab().save(QDir(folder).filePath(snapshot));
            window.CancelButton()->click();
        }
        return run == nullptr || run->Step(done, total, flags);
    }
};

} // namespace

// A long print, preview, export or HTML output shows its progress in the
// toolkit's window over the main window, with the output's text, the share
// done in the title and a Cancel that stops it: the output then answers
// ReportResultCancelled.
TEST(ReportPrinting, ALongOutputShowsItsProgressAndStopsAtItsCancel)
{
    ProgramResources();
    QWidget owner;
    owner.show();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char* what;
        int outputKind;
        bool preview;
        const char* text;
        const char* snapshot;
        std::function<int()> run;
    };
    const Case cases[] = {
        {"a preview", qmt_app_api::ReportOutputPrint, true, "Composing the print preview...", "progress-preview.png",
         [] {
             int result = -1;
             ComposeForPreview(A4(), StepwiseLines(200), nullptr, result);
             return result;
         }},
        {"a print to PDF", qmt_app_api::ReportOutputPrint, false, "Printing the report...", "progress-print.png",
         [&] {
             QPrinter printer(QPrinter::HighResolution);
             printer.setOutputFormat(QPrinter::PdfFormat);
             printer.setOutputFileName(QDir(folder.path()).filePath("report.pdf"));
             printer.setPageLayout(A4());
             return PrintReport(printer, StepwiseLines(200), nullptr);
         }},
        {"an export", qmt_app_api::ReportOutputExport, false, "Writing the export file...", "progress-export.png",
         &ThousandRows},
        {"an HTML output", qmt_app_api::ReportOutputHtml, false, "Writing the HTML pages...", "progress-html.png",
         &ThousandRows},
    };
    for (const Case& c : cases) {
        WindowAtStep::steps = 0;
        WindowAtStep::pressAt = 80;
        WindowAtStep::title.clear();
        WindowAtStep::snapshot = QString::fromUtf8(c.snapshot);
        int result = -1;
        {
            const auto progress = WatchReportOutput(c.outputKind, c.preview, &owner, {0, 0});
            // The test's sink sees each step before the window's run does.
            const qmt_toolkit::WorkProgressSink window = qmt_toolkit::SetWorkProgressSink(&WindowAtStep::Sink);
            result = c.run();
            qmt_toolkit::SetWorkProgressSink(window);
            EXPECT_FALSE(owner.isEnabled()) << c.what << ": nothing else takes input meanwhile";
        }
        EXPECT_TRUE(owner.isEnabled()) << c.what;
        EXPECT_EQ(result, qmt_app_api::ReportResultCancelled) << c.what;
        EXPECT_EQ(WindowAtStep::text, QString::fromUtf8(c.text)) << c.what;
        EXPECT_TRUE(WindowAtStep::title.startsWith(QStringLiteral("Creating the report ["))) << c.what << ": "
                                                                                         << WindowAtStep::title.toStdString();
        EXPECT_TRUE(WindowAtStep::cancelShown) << c.what;
    }
    EXPECT_FALSE(QFile::exists(QDir(folder.path()).filePath("report.pdf"))) << "no part of a cancelled PDF";
}

TEST(PrintPreview, OnlyTheShownPageIsDrawnAndTheBarFollows)
{
    ProgramResources();
    CEventLog events;
    int result = -1;
    std::unique_ptr<CPreviewDocument> document = ComposeForPreview(A4(), Lines(300), &events, result);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->PageCount(), 300);
    {
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            auto& preview = static_cast<CPrintPreviewDlg&>(dialog);
            CPrintPreviewWnd& window = preview.Preview();
            dialog.resize(600, 800);
            (void)window.grab();
            EXPECT_EQ(window.PagesDrawn(), 1) << "the first page only";
            auto* text = dialog.Control<QLabel>(CPrintPreviewDlg::PageTextId);
            EXPECT_EQ(text->text(), "1/300");
            EXPECT_FALSE(dialog.GetDlgItem(CPrintPreviewDlg::FirstPageId)->isEnabled());

            dialog.ClickControl(CPrintPreviewDlg::LastPageId);
            (void)window.grab();
            EXPECT_EQ(text->text(), "300/300");
            EXPECT_FALSE(dialog.GetDlgItem(CPrintPreviewDlg::LastPageId)->isEnabled()) << "on the last page";
            EXPECT_TRUE(dialog.GetDlgItem(CPrintPreviewDlg::FirstPageId)->isEnabled());
            EXPECT_EQ(window.PagesDrawn(), 2);

            QWheelEvent back(QPointF(100, 100), QPointF(100, 100), QPoint(), QPoint(0, 240), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(&window, &back);
            EXPECT_EQ(text->text(), "298/300");
            EXPECT_TRUE(dialog.GetDlgItem(CPrintPreviewDlg::LastPageId)->isEnabled());
            (void)window.grab();
            if (const char* folder = std::getenv("VM_FILTER_TEST_IMAGES"))
                dialog.grab().save(QString::fromUtf8(folder) + "/print-preview.png");
            EXPECT_EQ(window.PagesDrawn(), 3) << "one more page, drawn once";
            dialog.ClickControl(CPrintPreviewDlg::PrintId);
            return dialog.GetEndCode();
        }});
        CPrintPreviewDlg dialog(*document, A4(), nullptr, &events);
        ASSERT_TRUE(dialog.HasTemplate());
        EXPECT_EQ(dialog.DoModal(), CPrintPreviewDlg::PrintChosenEndCode);
        EXPECT_TRUE(dialog.PrintChosen());
    }
    EXPECT_EQ(events.fired, (std::vector<int>{qmt_app_api::AppEventReportOutputBegins,
                                              qmt_app_api::AppEventReportOutputEnded}))
        << "the preview's end closes the bracket";
}

// The window shows the page it names: each page of a document, shown, is
// the one-page document of that page's line, shown; and the pages differ.
TEST(PrintPreview, TheWindowShowsThePageItNames)
{
    ProgramResources();
    const auto shown = [](CPreviewDocument& document, int page) {
        CPrintPreviewWnd window(document, A4());
        window.resize(300, 420);
        for (int i = 1; i < page; ++i)
            window.State().Next();
        window.StateChanged();
        QImage image(300, 420, QImage::Format_RGB32);
        image.fill(Qt::white);
        window.render(&image);
        return image;
    };
    int result = -1;
    std::unique_ptr<CPreviewDocument> document = ComposeForPreview(A4(), Lines(3), nullptr, result);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(document->PageCount(), 3);
    for (int page = 1; page <= 3; ++page) {
        std::unique_ptr<CPreviewDocument> single = ComposeForPreview(A4(), Lines(1, 0, page), nullptr, result);
        ASSERT_NE(single, nullptr);
        EXPECT_TRUE(shown(*document, page) == shown(*single, 1)) << "page " << page;
    }
    EXPECT_FALSE(shown(*document, 1) == shown(*document, 2)) << "the pages are told apart";
}

// The bar shows the library's 32 x 32 icons in place of its words, which
// become tool tips; over the page the cursor is the magnifier until the
// largest zoom, where it is the arrow, and the magnifier again after the
// click that goes back to the whole page.
TEST(PrintPreview, TheBarShowsIconsAndTheCursorFollowsTheZoom)
{
    ProgramResources();
    CEventLog events;
    int result = -1;
    std::unique_ptr<CPreviewDocument> document = ComposeForPreview(A4(), Lines(90), &events, result);
    ASSERT_NE(document, nullptr);
    const QImage magnifier = QImage(qmt_platform::ResourceEntryPath("cursors", 30978, "png"));
    ASSERT_FALSE(magnifier.isNull());
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        const std::pair<int, int> icons[] = {
            {CPrintPreviewDlg::FirstPageId, 166}, {CPrintPreviewDlg::PreviousPageId, 158},
            {CPrintPreviewDlg::NextPageId, 151},  {CPrintPreviewDlg::LastPageId, 165},
            {CPrintPreviewDlg::ZoomInId, 161},    {CPrintPreviewDlg::ZoomOutId, 162},
            {CPrintPreviewDlg::PrintId, 150},
        };
        for (const auto& [control, icon] : icons) {
            auto* button = dialog.Control<QAbstractButton>(control);
            EXPECT_NE(button, nullptr) << control;
            if (button == nullptr)
                continue;
            const QImage expected =
                QImage(qmt_platform::ResourceEntryPath("icons", icon, "png")).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(expected.size(), QSize(32, 32)) << icon;
            EXPECT_EQ(button->iconSize(), QSize(32, 32)) << control;
            EXPECT_EQ(button->icon().pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected)
                << control;
            EXPECT_TRUE(button->text().isEmpty()) << control;
            EXPECT_FALSE(button->toolTip().isEmpty()) << control;
        }

        CPrintPreviewWnd& window = static_cast<CPrintPreviewDlg&>(dialog).Preview();
        auto isMagnifier = [&] {
            const QCursor cursor = window.cursor();
            return cursor.shape() == Qt::BitmapCursor &&
                   cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                       magnifier.convertToFormat(QImage::Format_ARGB32_Premultiplied) &&
                   cursor.hotSpot() == QPoint(magnifier.text("HotX").toInt(), magnifier.text("HotY").toInt());
        };
        auto click = [&] {
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 50), window.mapToGlobal(QPointF(50, 50)),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &press);
        };
        EXPECT_EQ(window.State().Zoom(), 0);
        EXPECT_TRUE(isMagnifier()) << "whole page";
        click();
        EXPECT_EQ(window.State().Zoom(), 1);
        EXPECT_TRUE(isMagnifier()) << "zoomed once";
        click();
        EXPECT_EQ(window.State().Zoom(), 2);
        EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor) << "largest zoom";
        dialog.ClickControl(CPrintPreviewDlg::ZoomOutId);
        EXPECT_TRUE(isMagnifier()) << "zoomed out by the bar";
        dialog.ClickControl(CPrintPreviewDlg::ZoomInId);
        EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor) << "zoomed in by the bar";
        click();
        EXPECT_EQ(window.State().Zoom(), 0);
        EXPECT_TRUE(isMagnifier()) << "back to the whole page";
        dialog.resize(700, 820);
        if (const char* folder = std::getenv("VM_FILTER_TEST_IMAGES"))
            dialog.grab().save(QString::fromUtf8(folder) + "/print-preview-bar.png");
        dialog.ClickControl(qmt_platform::IDCANCEL);
        return dialog.GetEndCode();
    }});
    CPrintPreviewDlg dialog(*document, A4(), nullptr, &events);
    ASSERT_TRUE(dialog.HasTemplate());
    dialog.DoModal();
}

// The preview draws a page with the fonts it was laid out with, at its
// opening zoom as zoomed in and whatever the window's size: it shows the
// print's texts, never one cut to "Thursday..." or a row running into the
// footer because a screen's few pixels measure otherwise. The print draws
// with the same measures.
TEST(PrintPreview, APageIsDrawnWithTheMeasuresItWasLaidOutWith)
{
    ProgramResources();
    MeasuredPage previewed;
    int result = -1;
    std::unique_ptr<CPreviewDocument> document =
        ComposeForPreview(A4(), Measured(previewed), nullptr, result);
    ASSERT_NE(document, nullptr);
    ASSERT_EQ(previewed.composed.widths.size(), 6u);
    EXPECT_GT(previewed.composed.lineHeight, 0);
    {
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            CPrintPreviewWnd& window = static_cast<CPrintPreviewDlg&>(dialog).Preview();
            (void)window.grab();
            EXPECT_EQ(previewed.drawn.size(), 1u);
            if (previewed.drawn.empty())
                return dialog.GetEndCode();
            EXPECT_EQ(previewed.drawn.back(), previewed.composed) << "at the opening zoom";
            for (int zoom = 1; zoom <= 2; ++zoom) {
                dialog.ClickControl(CPrintPreviewDlg::ZoomInId);
                (void)window.grab();
                EXPECT_EQ(previewed.drawn.back(), previewed.composed) << "zoom " << zoom;
            }
            dialog.ClickControl(CPrintPreviewDlg::ZoomOutId);
            dialog.ClickControl(CPrintPreviewDlg::ZoomOutId);
            for (const QSize& size : {QSize(420, 560), QSize(555, 700), QSize(777, 1020)}) {
                dialog.resize(size);
                (void)window.grab();
                EXPECT_EQ(previewed.drawn.back(), previewed.composed)
                    << size.width() << " x " << size.height();
            }
            EXPECT_EQ(previewed.drawn.size(), 1u) << "recorded once, as it was composed";
            EXPECT_EQ(window.PagesDrawn(), 6) << "each zoom and size drawn once, from the page's record";
            dialog.ClickControl(qmt_platform::IDCANCEL);
            return dialog.GetEndCode();
        }});
        CPrintPreviewDlg dialog(*document, A4(), nullptr, nullptr);
        ASSERT_TRUE(dialog.HasTemplate());
        dialog.DoModal();
    }

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    MeasuredPage printed;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(folder.path()).filePath("measured.pdf"));
    printer.setPageLayout(A4());
    ASSERT_EQ(PrintReport(printer, Measured(printed), nullptr), 0);
    ASSERT_EQ(printed.drawn.size(), 1u);
    EXPECT_EQ(printed.drawn.back(), printed.composed);
    EXPECT_EQ(printed.composed, previewed.composed) << "the preview measures as the print";
}

// A report that composes a page at a time is previewed a page at a time: the
// composition holds the same few pages for a short list as for one of
// thirty times its rows, and every page shows its own rows and footer.
TEST(PrintPreview, AReportComposedAPageAtATimeIsHeldAPageAtATime)
{
    ProgramResources();
    struct Run
    {
        int pages = 0;
        int peakPages = 0;
    };
    const auto preview = [](int rows) {
        Run run;
        int result = -1;
        std::unique_ptr<CPreviewDocument> document =
            ComposeForPreview(A4(), StaffList(rows), nullptr, result);
        EXPECT_EQ(result, 0) << rows;
        if (document == nullptr)
            return run;
        run.pages = document->PageCount();
        run.peakPages = document->PeakPagesHeld();
        for (int index : {0, run.pages / 2, run.pages - 1}) {
            const std::vector<std::u16string> texts = PageTexts(*document, index);
            const std::u16string footer = u"Staff list, page " + CStaffRows::Text(std::to_string(index + 1));
            EXPECT_NE(std::find(texts.begin(), texts.end(), footer), texts.end())
                << rows << " rows, page " << index;
        }
        const std::vector<std::u16string> last = PageTexts(*document, run.pages - 1);
        const std::u16string lastRow = CStaffRows::Text(std::to_string(rows)) + u". ";
        EXPECT_TRUE(std::any_of(last.begin(), last.end(),
                                [&](const std::u16string& text) { return text.starts_with(lastRow); }))
            << rows << " rows: the last row on the last page";
        return run;
    };
    const Run shortList = preview(60);
    const Run longList = preview(1800);
    ASSERT_GE(shortList.pages, 2);
    ASSERT_GE(longList.pages, 15 * shortList.pages);
    EXPECT_LE(longList.peakPages, 2) << "peak " << longList.peakPages << " of " << longList.pages;
    EXPECT_EQ(longList.peakPages, shortList.peakPages) << "the same pages held however many there are";
}

// A page the preview shows from its record is the page the print draws: the
// same pixels as the page drawn as it is released on the print's device, at
// the preview's image, and the texts the printed PDF holds on that page.
TEST(PrintPreview, AShownPageIsThePagePrinted)
{
    ProgramResources();
    const FillPrintDocument fill = StaffList(150);
    int result = -1;
    std::unique_ptr<CPreviewDocument> document = ComposeForPreview(A4(), fill, nullptr, result);
    ASSERT_NE(document, nullptr);
    const int pages = document->PageCount();
    ASSERT_GE(pages, 3);

    const QRectF paint = A4().paintRect(QPageLayout::Millimeter);
    const int width = 600;
    const int height = int(width * paint.height() / paint.width());
    const double dpi = width / (paint.width() / 25.4);
    const auto pageImage = [&](const std::function<void(qmt_draw::IDeviceContext&)>& draw) {
        qmt_draw::CImageDC image(width, height, dpi, kPreviewResolution);
        image.DC().SetMapMode(qmt_draw::MM_LOMETRIC);
        draw(image.DC());
        return QImage(image.Finish());
    };
    std::vector<QImage> printed;
    {
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        QPdfWriter writer(&sink);
        writer.setResolution(kPreviewResolution);
        writer.setPageLayout(A4());
        QPainter painter(&writer);
        qmt_draw::CPainterDC dc(painter);
        qmt_print_lib::CReport print;
        print.SetPageWriter([&](qmt_print_lib::CPage& page, int) {
            printed.push_back(pageImage([&](qmt_draw::IDeviceContext& target) {
                qmt_print_lib::CDC context(target, nullptr);
                page.Draw(context);
            }));
        });
        ASSERT_EQ(fill(&print, &dc, nullptr), 0);
        print.ReleasePages(print.GetPageCount());
    }
    ASSERT_EQ(int(printed.size()), pages);
    for (int index = 0; index < pages; ++index)
        EXPECT_TRUE(pageImage([&](qmt_draw::IDeviceContext& dc) { document->DrawPage(index, dc); }) ==
                    printed[static_cast<std::size_t>(index)])
            << "page " << index + 1;

    ASSERT_FALSE(QStandardPaths::findExecutable("pdftotext").isEmpty())
        << "install poppler-utils (pdftotext)";
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString pdf = QDir(folder.path()).filePath("staff.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setPageLayout(A4());
    int printedPages = 0;
    ASSERT_EQ(PrintReport(printer, fill, nullptr, 1, 0, &printedPages), 0);
    EXPECT_EQ(printedPages, pages);
    const auto squeezed = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    for (int index : {0, pages - 1}) {
        const QString number = QString::number(index + 1);
        const QString text = squeezed(RunPdfTool("pdftotext", {"-f", number, "-l", number, pdf, "-"}));
        for (const std::u16string& shown : PageTexts(*document, index))
            EXPECT_TRUE(text.contains(squeezed(QString::fromStdU16String(shown))))
                << "page " << number.toStdString() << ": " << QString::fromStdU16String(shown).toStdString();
    }
}

// On a screen with more pixels than the window has (1.25 for each at 120
// dpi, 2 here) the page is drawn for the screen's pixels: a page drawn for
// the window's pixels and enlarged would repeat its rows.
TEST(PrintPreview, APageIsDrawnForTheScreensPixels)
{
    ProgramResources();
    int result = -1;
    std::unique_ptr<CPreviewDocument> document = ComposeForPreview(A4(), StaffList(40), nullptr, result);
    ASSERT_NE(document, nullptr);
    CPrintPreviewWnd window(*document, A4());
    window.resize(400, 560);
    QImage screen(800, 1120, QImage::Format_RGB32);
    screen.setDevicePixelRatio(2);
    screen.fill(Qt::white);
    window.render(&screen);
    const auto rowPairsDiffering = [&](int first) {
        int differing = 0;
        for (int y = first; y + 1 < screen.height(); y += 2)
            differing += std::memcmp(screen.constScanLine(y), screen.constScanLine(y + 1),
                                     static_cast<std::size_t>(screen.bytesPerLine())) != 0;
        return differing;
    };
    EXPECT_GT(std::min(rowPairsDiffering(0), rowPairsDiffering(1)), 100);
}
