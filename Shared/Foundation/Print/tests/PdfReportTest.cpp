// Renders a multi-page table report to PDF through QPrinter and checks the
// file with the poppler tools: the page count, and that a page carries ink.
// Set VM_PRINT_TEST_OUTPUT to a folder to keep the PDF and the page image.
// Text is also measured with real fonts on an image, and a table fitted with
// them.

#include "PainterDC.h"
#include "Report.h"
#include "Table.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>

using namespace qmt_print_lib;
using namespace qmt_draw;

namespace {

// Helpers start one GUI application, run the poppler tools and compose a staff list that the PDF
// test draws page by page through a CPainterDC over a QPrinter. Composition happens between
// BeginDC and EndDC because it measures text, while DrawPage is handed the context again
// afterwards. The PainterReport fixture uses the same classes over a QImage, and its tests check
// measured widths and how a table fits its columns and font. All of it needs EnsureGuiApplication
// first, since Qt fonts depend on the application object.
void EnsureGuiApplication()
{
    if (QGuiApplication::instance())
        return;
    // QGuiApplication keeps references to argc and argv, so these are static and live as long as
    // the application does.
    static int argc = 1;
    static char name[] = "vm_print_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A tool that cannot start, runs longer than five minutes or exits non-zero gives an empty
    // string. So does one that succeeds silently, so a caller after a written file has to check
    // the file instead.
    if (!process.waitForFinished(300000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::u16string Digits(int value)
{
    const std::string text = std::to_string(value);
    // Decimal digits and the minus sign are ASCII, so widening each char to one char16_t is a
    // correct conversion.
    return std::u16string(text.begin(), text.end());
}

bool PaintBadge(IDeviceContext* dc, int, IPageCallbackInfoBase*)
{
    dc->SelectBrush(LOGBRUSH{BS_SOLID, RGB(40, 90, 160), 0});
    dc->SelectPen(NullPen());
    // Logical y runs upwards, so positions down the page are negative. The badge is 300 wide and
    // 60 high in tenths of a millimetre, that is 30 by 6 mm.
    dc->Rectangle(1500, -100, 1800, -160);
    return true;
}

// A staff list: title, a table of 120 employees in groups over several
// pages with a repeated header and group rows, and a footer on every page.
void ComposeStaffList(CReport& report)
{
    // Margins come first: the printable width and height read below depend on them, and changing
    // them later would shift the page coordinates of objects already created.
    report.SetMargins(150, 150, 150, 150);
    const int title = report.AddFont(u"Arial", -60, FW_BOLD, false, false, false);
    // AddPointFont takes tenths of a point, so 90 is 9 point, while AddFont above takes a height
    // in tenths of a millimetre.
    const int text = report.AddPointFont(u"Arial", 90, FW_NORMAL, false, false, false);
    const int bold = report.AddPointFont(u"Arial", 90, FW_BOLD, false, false, false);
    const int thin = report.AddPen(PS_SOLID, 2, RGB(120, 120, 120));
    const int thick = report.AddPen(PS_SOLID, 6, RGB(0, 0, 0));

    IPage* first = report.AddPage();
    first->Add(report.CreateTextLine(u"Staff list", 0, 0, title, RGB(0, 0, 0)));
    ITextBox* intro =
        report.CreateTextBox(u"Everyone employed on 1 March, by group. Hours are contracted weekly hours; "
                             u"rows continue on the following pages under the same header.",
                             0, 90, report.GetPrintableWidth(), -1, text, RGB(60, 60, 60));
    // Wrapping has to be on before GetTextHeight is read for the table, or the height would not
    // count the broken lines.
    intro->SetWordWrap(true);
    first->Add(intro);
    first->Add(report.CreatePageCallback(PaintBadge, nullptr, false));

    const int printableHeight = report.GetPrintableHeight();
    // The last argument clears the intro, which starts at 90, by a gap of 40. The 100 kept free at
    // the bottom holds the footer: with a printable height of 2670 the table may reach 2570, the
    // footer rule is at 2600 and its text starts at 2610.
    ITable* table = report.CreateTable(0, 0, printableHeight - 100, 90 + intro->GetTextHeight() + 40);
    table->SetColumnCount(4);
    // The weights add up to 8, so a printable width of 1800 is shared out as 225, 675, 675 and
    // 225.
    const int weights[] = {1, 3, 3, 1};
    table->SetColumnWidthsByWeights(weights, report.GetPrintableWidth());
    table->SetBorders(thick, thick, thick, thick);
    ITableCellStyle* style = table->GetStyle();
    style->SetFont(text);
    style->SetInnerMargins(15, 8, 15, 8);
    style->SetBorderPen(SideBottom, thin);

    ITableRow* header = table->GetHeader()->AddRow(-1);
    for (const char16_t* caption : {u"No.", u"Name", u"Group", u"Hours"})
        header->AddCell(caption, -1)->SetContinuedText((std::u16string(caption) + u" (cont.)").c_str());
    header->GetStyle()->SetFont(bold);
    header->GetStyle()->SetBackgroundColor(RGB(220, 228, 240));
    table->GetHeader()->SetBorder(SideBottom, thick);

    const char16_t* groups[] = {u"Ward A", u"Ward B", u"Night service", u"Outpatients"};
    int number = 1;
    for (const char16_t* group : groups) {
        ITableRow* groupRow = table->GetBody()->AddRow(-1);
        ITableCell* cell = groupRow->AddCell(group, -1);
        cell->SetColumnSpan(4);
        cell->SetRepeatedText((std::u16string(group) + u" (continued)").c_str());
        groupRow->GetStyle()->SetFont(bold);
        groupRow->GetStyle()->SetBackgroundColor(RGB(240, 240, 240));
        // Asks for no page break after the group row, so that a group's title is not left alone at
        // the foot of a page.
        groupRow->SetBreakAfter(false);
        // This span must equal the number of employee rows added by the loop below, so that the
        // group title is repeated for its own rows and no others.
        groupRow->SetRepeatSpan(30);
        // The counter i restarts in each group while number runs on, giving 1 to 120 over the four
        // groups.
        for (int i = 0; i < 30; ++i, ++number) {
            ITableRow* row = table->GetBody()->AddRow(-1);
            row->AddCell(Digits(number).c_str(), -1);
            // The letter wraps after Z, so i = 26 gives A again and the last four names of a group
            // repeat its first four. The cast is needed because the sum is an int.
            const std::u16string name =
                u"Employee " + std::u16string(1, char16_t(u'A' + i % 26)) + u". Example";
            row->AddCell(name.c_str(), -1);
            row->AddCell(group, -1);
            row->AddCell(i % 3 == 0 ? u"38.5" : u"20.0", -1);
        }
    }
    table->SetColumnHorizontalAlignment(3, DT_RIGHT);
    first->AddTable(table);

    // Only one page was added by hand; the others come from placing the table. The total for "Page
    // 1 of n" can therefore be read only after AddTable.
    const int pages = report.GetPageCount();
    for (int i = 0; i < pages; ++i) {
        const std::u16string footer = u"Page " + Digits(i + 1) + u" of " + Digits(pages);
        ITextBox* box = report.CreateTextBox(footer.c_str(), 0, printableHeight - 60,
                                             report.GetPrintableWidth(), 60, text, RGB(0, 0, 0));
        box->SetHorizontalAlignment(DT_CENTER);
        report.GetPage(i)->Add(box);
        report.GetPage(i)->Add(report.CreateLine(0, printableHeight - 70, report.GetPrintableWidth(),
                                                 printableHeight - 70, thin));
    }
}

} // namespace

TEST(PdfReport, MultiPageTableReportRendersToPdf)
{
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    // Missing tools fail the test rather than skip it; findExecutable returns an empty string for
    // a program not on the path.
    ASSERT_FALSE(pdfinfo.isEmpty() || pdftoppm.isEmpty()) << "install poppler-utils (pdfinfo, pdftoppm)";
    EnsureGuiApplication();
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString folder = qEnvironmentVariableIsSet("VM_PRINT_TEST_OUTPUT")
                               ? qEnvironmentVariable("VM_PRINT_TEST_OUTPUT")
                               : temporary.path();
    QDir().mkpath(folder);
    const QString pdf = QDir(folder).filePath("staff-list.pdf");

    int pageCount = 0;
    {
        // The printer, painter and report live in this inner block so that the PDF is complete and
        // closed before the tools read it. Only pageCount is carried out.
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        QPainter painter(&printer);
        // The painter stays inactive if the printer cannot open the output file.
        ASSERT_TRUE(painter.isActive());
        CPainterDC dc(painter);

        CReport report;
        // With no separate attribute context, text is measured on the same context that draws it.
        // Composing outside BeginDC and EndDC would have nothing to measure on.
        report.BeginDC(&dc, nullptr);
        ComposeStaffList(report);
        report.EndDC();
        pageCount = report.GetPageCount();
        ASSERT_GE(pageCount, 3);
        for (int i = 0; i < pageCount; ++i) {
            // A QPrinter already stands on its first page, so a new page is started only between
            // pages; otherwise the page count would be one too high.
            if (i > 0)
                printer.newPage();
            report.DrawPage(i, &dc, nullptr);
        }
        painter.end();
    }

    const QString info = RunTool(pdfinfo, {pdf});
    ASSERT_FALSE(info.isEmpty()) << "pdfinfo could not read " << pdf.toStdString();
    const QRegularExpressionMatch pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    ASSERT_TRUE(pages.hasMatch()) << info.toStdString();
    EXPECT_EQ(pages.captured(1).toInt(), pageCount);

    const QString image = QDir(folder).filePath("page-2");
    // With -singlefile the tool adds only ".png" to the given name, without a page number. It
    // prints nothing useful, so success is judged by loading the image.
    RunTool(pdftoppm, {"-png", "-r", "60", "-f", "2", "-l", "2", "-singlefile", pdf, image});
    QImage page(image + ".png");
    ASSERT_FALSE(page.isNull()) << "pdftoppm wrote no page image";
    int ink = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                ++ink;
    // At 60 dots per inch an A4 page is about 496 by 702 pixels, so one percent is roughly 3480
    // dark pixels.
    EXPECT_GT(ink, page.width() * page.height() / 100) << "the second page is blank";
}

// A report on an image painted with real fonts.
class PainterReport : public ::testing::Test
{
protected:
    // Runs before any fixture object is constructed, so the application exists when the painter
    // member is.
    static void SetUpTestSuite() { EnsureGuiApplication(); }
    PainterReport() : painter(&image), dc(painter) { report.BeginDC(&dc, nullptr); }
    ~PainterReport() override { report.EndDC(); }

    // A table of two columns of the given widths in the font, on a page.
    ITable* AddTable(int first, int second, int font)
    {
        ITable* table = report.CreateTable(0, 0, 2000, 0);
        table->SetColumnCount(2);
        const int widths[] = {first, second};
        table->SetColumnWidths(widths);
        table->GetStyle()->SetFont(font);
        table->GetStyle()->SetWordWrap(-1);
        return table;
    }
    std::vector<int> Widths(ITable& table)
    {
        // GetColumnWidths fills a caller's buffer, which must hold one int per column.
        std::vector<int> widths(static_cast<std::size_t>(table.GetColumnCount()));
        table.GetColumnWidths(widths.data());
        return widths;
    }

    // The order of these members matters: the painter opens on the image and the context wraps the
    // painter. Destruction runs backwards, so the report goes first.
    QImage image{400, 400, QImage::Format_ARGB32_Premultiplied};
    QPainter painter;
    CPainterDC dc;
    CReport report;
};

TEST_F(PainterReport, TextIsMeasuredInTheFontAskedFor)
{
    // Real fonts: twice the height is about twice the width.
    const int small = report.AddFont(u"Arial", -50, FW_NORMAL, false, false, false);
    const int large = report.AddFont(u"Arial", -100, FW_NORMAL, false, false, false);
    ITextLine* smallLine = report.CreateTextLine(u"Duty roster", 0, 0, small, 0);
    ITextLine* largeLine = report.CreateTextLine(u"Duty roster", 0, 0, large, 0);
    struct Case
    {
        const char* what;
        int small;
        int large;
    };
    const Case cases[] = {
        {"text width", report.GetTextWidth(small, u"Duty roster"),
         report.GetTextWidth(large, u"Duty roster")},
        {"text line width", smallLine->GetWidth(), largeLine->GetWidth()},
        {"font height", report.GetFontHeight(small), report.GetFontHeight(large)},
    };
    for (const auto& c : cases) {
        EXPECT_GT(c.small, 0) << c.what;
        // The bounds of 1.5 and 2.5 times leave room for hinting and rounding in real fonts: a
        // small width of 100 accepts 151 to 249.
        EXPECT_GT(c.large, c.small * 3 / 2) << c.what;
        EXPECT_LT(c.large, c.small * 5 / 2) << c.what;
    }
    smallLine->Remove();
    largeLine->Remove();
}

TEST_F(PainterReport, ATableMakesItsFontSmallerJustEnoughToKeepADateWhole)
{
    // Real fonts: a smaller font is narrower, so a date that does not fit
    // its column is kept whole by a font only as small as it needs.
    const int font = report.AddFont(u"Arial", -100, FW_NORMAL, false, false, false);
    const char16_t* date = u"Wednesday 01/03/2024";
    const int dateWidth = report.GetTextWidth(font, date);
    ASSERT_GT(dateWidth, 0);
    IPage* page = report.AddPage();
    // With a date 1000 wide the columns are 600 and 300. Their sum of 900 is less than the date,
    // so moving width between columns cannot be enough and the font has to shrink.
    ITable* table = AddTable(dateWidth * 6 / 10, dateWidth * 3 / 10, font);
    ITableRow* row = table->GetBody()->AddRow(-1);
    row->AddCell(date, -1);
    // This cell may wrap between its words, so its column needs room only for a single word,
    // checked below with "back".
    row->AddCell(u"Call back", -1)->GetStyle()->SetWordWrap(1);
    page->AddTable(table);

    const int scale = static_cast<CTable*>(table)->FontScale();
    EXPECT_LT(scale, 100);
    EXPECT_GT(scale, static_cast<CTable*>(table)->SmallestFontScale()) << "no smaller than it needs";
    // FontScale is a percentage: a scale of 80 gives a height of -80, the font in which the fitted
    // widths are then checked.
    const int scaled = report.AddFont(u"Arial", -100 * scale / 100, FW_NORMAL, false, false, false);
    const std::vector<int> fitted = Widths(*table);
    EXPECT_GE(fitted[0], report.GetTextWidth(scaled, date)) << "the date whole";
    EXPECT_GE(fitted[1], report.GetTextWidth(scaled, u"back")) << "a word of the note whole";
    // The sum repeats the two truncated divisions instead of using nine tenths: a date 1009 wide
    // gives 605 + 302 = 907, not 908.
    EXPECT_EQ(fitted[0] + fitted[1], dateWidth * 6 / 10 + dateWidth * 3 / 10) << "the table keeps its width";
}

TEST_F(PainterReport, BoldTotalsAreFittedInTheirBoldFont)
{
    // Real fonts: a bold figure with its hours suffix is wider than the
    // same figure in the table's font (the digits alone are as wide in both
    // weights of Arial); a total row styled bold after the rows were added
    // (as the statistics tables style theirs) gets the width of its bold
    // figure.
    const int normal = report.AddFont(u"Arial", -100, FW_NORMAL, false, false, false);
    const int bold = report.AddFont(u"Arial", -100, FW_BOLD, false, false, false);
    const char16_t* total = u"88243.00 hrs";
    ASSERT_GT(report.GetTextWidth(bold, total), report.GetTextWidth(normal, total));
    IPage* page = report.AddPage();
    // The first column fits the total exactly in the normal font, so the bold one needs more. The
    // second has width to spare, so the table can widen the first without shrinking the font,
    // hence the scale of 100 expected below.
    ITable* table = AddTable(report.GetTextWidth(normal, total), 4 * report.GetTextWidth(normal, total), normal);
    table->GetStyle()->SetEllipsis(-1);
    for (const char16_t* figure : {u"1060.50 hrs", total}) {
        ITableRow* row = table->GetBody()->AddRow(-1);
        row->AddCell(figure, -1);
        row->AddCell(u"Call back", -1);
    }
    // Row 1 is the total. It turns bold after its cells exist but before the table is placed, so a
    // width taken from the normal font would be too small.
    table->GetBody()->GetRow(1)->GetStyle()->SetFont(bold);
    page->AddTable(table);
    EXPECT_EQ(static_cast<CTable*>(table)->FontScale(), 100);
    EXPECT_GE(Widths(*table)[0], report.GetTextWidth(bold, total));
}
