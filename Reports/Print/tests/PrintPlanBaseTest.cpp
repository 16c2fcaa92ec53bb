// The plan reports' print base: the legend's layout (rows, used columns,
// column-major entries, the last caption's span), its metrics and column
// widths, the notes table's column order, and the date-range header beside
// the time bar read back from a PDF with pdftotext.

#include "PdfOutput.h"
#include "PeriodListSample.h"
#include "ReportPrintPlanBase.h"

#include <PainterDC.h>
#include <PlanServices.h>
#include <RecordingDC.h>
#include <Report.h>
#include <Settings.h>
#include <UserFormats.h>

#include <QPainter>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>

using namespace qmt_reports;
using namespace qmt_print_lib;

namespace {

class CTestPlanPrint final : public CReportPrintPlanBase
{
public:
    CTestPlanPrint(CSettings& settings, period_sample::CSampleResources& resources)
        : CReportPrintPlanBase(&settings, &resources, period_sample::SampleIds(), PrintSession{})
    {
    }
    int PrintContents(IReport& document) override
    {
        if (contents)
            return contents(document);
        CreateLegendFont(document);
        if (ITable* legend = AddLegendTable(document, entries, true)) {
            legendTable = legend;
            legend->SetTop(GetBodyTop());
            legend->SetFirstPageTop(GetBodyTop());
            document.GetLastPage()->AddTable(legend);
        }
        notesEnd = AddTableWithColumnWidths(document, {u"Date", u"Employee", u"Kind", u"Note"},
                                            {{u"1.3.", u"Ann", u"x", u"a long note"}}, {0, 0, 1, 0}, GetBodyTop(),
                                            GetContentBottom(), GetBodyTop() + 500, keepOrder);
        return notesEnd;
    }
    std::u16string GetTitle() override { return u"Plan"; }
    std::u16string GetExtraText(bool& onEachPage) override
    {
        onEachPage = false;
        return {};
    }

    // Replaces the legend and notes when set.
    std::function<int(IReport&)> contents;
    PrintLegendItems entries;
    ITable* legendTable = nullptr;
    int notesEnd = 0;
    bool keepOrder = false;
};

TEST(PrintLegendLayout, RowsColumnsAndEntries)
{
    const struct
    {
        const char* name;
        int entries, columns, maxRows;
        bool showAll, byRow;
        int rows, used;
        std::vector<std::vector<int>> layout;
    } cases[] = {
        {"five by row", 5, 4, 4, false, true, 4, 2, {{0, 4}, {1, -1}, {2, -1}, {3, -1}}},
        {"five not by row", 5, 4, 4, false, false, 2, 3, {{0, 2, 4}, {1, 3, -1}}},
        {"twenty, only sixteen fit", 20, 4, 4, false, true, 4, 4,
         {{0, 4, 8, 12}, {1, 5, 9, 13}, {2, 6, 10, 14}, {3, 7, 11, 15}}},
        {"twenty, all shown", 20, 4, 0, true, true, 5, 4,
         {{0, 5, 10, 15}, {1, 6, 11, 16}, {2, 7, 12, 17}, {3, 8, 13, 18}, {4, 9, 14, 19}}},
        {"no columns", 5, 0, 4, false, true, 0, 0, {}},
        {"no rows allowed", 5, 4, 0, false, true, 0, 0, {}},
        {"no entries", 0, 4, 4, false, true, 0, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const LegendLayout layout = ComputeLegendLayout(c.entries, c.columns, c.maxRows, c.showAll, c.byRow);
        EXPECT_EQ(layout.rows, c.rows);
        EXPECT_EQ(layout.usedColumns, c.used);
        EXPECT_EQ(layout.entries, c.layout);
    }
}

class PrintPlanBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 5; ++i) {
            auto item = std::make_unique<CReportPlanLegendItem>();
            item->caption = u"Shift " + std::u16string(1, char16_t(u'A' + i));
            item->sample = std::make_unique<qmt_plan::CCellContent>();
            item->sample->firstHalfColor = item->sample->secondHalfColor = 0x3060C0;
            samples.push_back(std::move(item));
        }
    }
    std::vector<std::unique_ptr<CReportPlanLegendItem>> samples;
    CSettings settings;
    period_sample::CSampleResources resources;
    qmt_draw::CRecordingDC dc;
    CReport document;
};

TEST_F(PrintPlanBase, LegendTableCellsSpansAndWidths)
{
    CTestPlanPrint print(settings, resources);
    for (const auto& item : samples)
        print.entries.push_back(item.get());
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    ASSERT_NE(print.legendTable, nullptr);
    ITable& legend = *print.legendTable;
    EXPECT_EQ(legend.GetColumnCount(), 8);
    EXPECT_EQ(legend.GetBody()->GetRowCount(), 4);
    ITableRow* first = legend.GetBody()->GetRow(0);
    ASSERT_EQ(first->GetCellCount(), 4);
    EXPECT_EQ(std::u16string(first->GetCell(1)->GetText()), u"Shift A");
    EXPECT_EQ(std::u16string(first->GetCell(3)->GetText()), u"Shift E");
    EXPECT_EQ(first->GetCell(3)->GetColumnSpan(), 3);
    EXPECT_NE(first->GetCell(0)->GetCallback(), nullptr);
    EXPECT_EQ(first->GetCell(0)->GetCallbackWidth(), print.GetLegendImageWidth());
    ITableRow* second = legend.GetBody()->GetRow(1);
    EXPECT_EQ(std::u16string(second->GetCell(2)->GetText()), u"");
    EXPECT_EQ(second->GetCell(3)->GetColumnSpan(), 3);

    // Metrics from the legend font's height h: image 240 % by 130 %.
    document.BeginDC(&dc, nullptr);
    const int h = document.GetFontHeight(print.GetLegendFont());
    EXPECT_EQ(print.GetLegendImageWidth(), h * 240 / 100);
    EXPECT_EQ(print.GetLegendImageHeight(), h * 130 / 100);
    int widths[8] = {};
    legend.GetColumnWidths(widths);
    const int w = print.GetPrintableWidth();
    EXPECT_EQ(widths[0], print.GetLegendImageWidth());
    EXPECT_EQ(widths[1], w / 4 - widths[0] + w % 4);
    EXPECT_EQ(widths[3], w / 4 - widths[0]);
    // Drawing the page runs the image callbacks.
    qmt_draw::CRecordingDC target;
    target.SetMapMode(qmt_draw::MM_LOMETRIC);
    document.DrawPage(0, &target, nullptr);
    int rectangles = 0;
    for (const auto& call : target.Calls())
        rectangles += call.kind == qmt_draw::RecordedCall::Kind::Rectangle ||
                      call.kind == qmt_draw::RecordedCall::Kind::Fill;
    EXPECT_GE(rectangles, 5);
}

// The frame around each legend image is drawn in its colour; a colour that is
// not set is the library's default, black.
TEST_F(PrintPlanBase, LegendImageFrameInItsColour)
{
    const struct
    {
        const char* name;
        COLORREF setting;
        COLORREF drawn;
    } cases[] = {
        {"blue", 0xFF0000, 0xFF0000},
        {"not set", kColourNotSet, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings files keep "not set" in its decimal form.
        settings.SetString("ReportsPrintPlanLegendImageBorderColor",
                           QString::number(c.setting).toStdU16String().c_str());
        CTestPlanPrint print(settings, resources);
        print.entries.push_back(samples.front().get());
        CReport doc;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        qmt_draw::CRecordingDC target;
        target.SetMapMode(qmt_draw::MM_LOMETRIC);
        doc.DrawPage(0, &target, nullptr);
        int frames = 0;
        for (const auto& call : target.CallsOfKind(qmt_draw::RecordedCall::Kind::Rectangle)) {
            if (call.brush.lbStyle != qmt_draw::BS_NULL)
                continue;
            ++frames;
            EXPECT_EQ(call.pen.lopnColor, c.drawn);
        }
        EXPECT_EQ(frames, 1);
    }
}

TEST_F(PrintPlanBase, NotesTableColumnOrder)
{
    settings.SetString("ReportRosterPrintPlanTableNotesRelativeColumnWidth", u"40,20");
    for (bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        CReport doc;
        CTestPlanPrint print(settings, resources);
        print.keepOrder = keep;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        EXPECT_GT(print.notesEnd, print.GetBodyTop());
        EXPECT_EQ(print.GetNotesColumnWeights(4, keep),
                  keep ? std::vector<int>({40, 20, 25, 80}) : std::vector<int>({25, 40, 20, 80}));
    }
}

// --- the date-range header ------------------------------------------------

// The month names of the time bar, everything else a placeholder.
class DateRangeHeader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        period_sample::EnsureGuiApplication();
        qmt_plan::PlanServices services;
        services.settings = &settings;
        services.loadString = [](int id) -> std::u16string {
            static const char16_t* months[] = {u"January", u"February", u"March",     u"April",
                                               u"May",     u"June",     u"July",      u"August",
                                               u"September", u"October", u"November", u"December"};
            return id >= 900 && id < 912 ? months[id - 900] : u"?";
        };
        qmt_plan::SetPlanServices(services);
        qmt_toolkit::SetDisplaySources({&settings, nullptr});
        settings.SetString("DateFormatAlways", u"d.m.Y");
        settings.SetString("TimeBarDateRangeHeaderSeparator", u" /");
    }
    void TearDown() override
    {
        qmt_toolkit::SetDisplaySources({});
        qmt_plan::SetPlanServices({});
    }

    CSettings settings;
    period_sample::CSampleResources resources;
};

TEST_F(DateRangeHeader, FontPenFillAndTextByTheBarAndTheBackground)
{
    qmt_draw::CRecordingDC dc;
    qmt_plan::CTimeBarBase bar;
    bar.LoadSettings();
    constexpr COLORREF kWhite = 0xFFFFFF, kYellow = qmt_draw::RGB(255, 255, 128);
    const struct
    {
        const char* name;
        bool withBar;
        std::vector<int> layout;
        COLORREF background;
        bool header;
        int objects; // on the page: the fill, the text
        COLORREF frame = 0;     // setting of the plan frame pen's colour
        COLORREF framePen = 0;  // the colour it is made in
    } cases[] = {
        {"no time bar", false, {qmt_plan::kTimeBarDay}, kWhite, false, 0},
        {"no time bar, coloured", false, {qmt_plan::kTimeBarDay}, kYellow, false, 1},
        {"a bar that writes no row", true, {qmt_plan::kTimeBarEnd, qmt_plan::kTimeBarDay}, kWhite, false, 0},
        {"a header on white", true, {qmt_plan::kTimeBarDay}, kWhite, true, 1, 0x0000FF, 0x0000FF},
        {"a header on yellow", true, {qmt_plan::kTimeBarDay}, kYellow, true, 2},
        {"a header on a background not set, its frame colour not set", true, {qmt_plan::kTimeBarDay},
         kColourNotSet, true, 1, kColourNotSet, 0},
        {"a header on no background", true, {qmt_plan::kTimeBarDay}, kColourNone, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings files keep "not set" in its decimal form.
        settings.SetString("ReportRosterPrintPlanTimeBarDateRangeHeaderBackgroundColor",
                           QString::number(c.background).toStdU16String().c_str());
        settings.SetString("ReportRosterPrintPlanFrameColor", QString::number(c.frame).toStdU16String().c_str());
        bar.m_rowLayout = c.layout;
        CReport document;
        CTestPlanPrint print(settings, resources);
        print.m_timeBar = c.withBar ? &bar : nullptr;
        int objects = -1;
        print.contents = [&](IReport& doc) {
            print.CreateDateRangeHeaderFont(doc);
            print.AddDateRangeHeader(doc, DateToDayNumber(3, 1, 2026), DateToDayNumber(3, 31, 2026), 0, 0, 400, 100);
            objects = doc.GetLastPage()->GetObjectCount();
            return 100;
        };
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
        EXPECT_EQ(print.GetDateRangeHeaderFont() >= 0, c.header);
        EXPECT_EQ(print.GetPlanFramePen() >= 0, c.header);
        EXPECT_EQ(objects, c.objects);
        if (c.header) {
            ASSERT_NE(document.Pen(print.GetPlanFramePen()), nullptr);
            EXPECT_EQ(document.Pen(print.GetPlanFramePen())->lopnColor, c.framePen);
        }
    }
}

TEST_F(DateRangeHeader, LongTextWhereItFitsShortTextWhereNotReadBackFromThePdf)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    ASSERT_FALSE(pdftotext.isEmpty()) << "install poppler-utils";
    CPdfOutput output("date-range-header.pdf");
    ASSERT_TRUE(output.IsValid());
    const QString& pdf = output.Path();

    settings.SetColor("ReportRosterPrintPlanTimeBarDateRangeHeaderBackgroundColor", qmt_draw::RGB(255, 255, 128));
    qmt_plan::CTimeBarBase bar;
    bar.LoadSettings();
    bar.m_fontName = u"DejaVu Sans";
    // Month names and days: the bar does not write the year, the header does.
    bar.m_rowLayout = {qmt_plan::kTimeBarMonth, qmt_plan::kTimeBarDay};
    const DayNumber may1 = DateToDayNumber(5, 1, 2026), sep30 = DateToDayNumber(9, 30, 2026);
    {
        QPainter painter(&output.Printer());
        ASSERT_TRUE(painter.isActive());
        qmt_draw::CPainterDC dc(painter);
        CReport document;
        CTestPlanPrint print(settings, resources);
        print.m_timeBar = &bar;
        print.contents = [&](IReport& doc) {
            print.CreateDateRangeHeaderFont(doc);
            const int font = print.GetDateRangeHeaderFont();
            EXPECT_GE(font, 0);
            EXPECT_GE(print.GetPlanFramePen(), 0);
            // The first line of the long text fits the middle box, its last
            // line does not: the short text stands there.
            const int firstLine = doc.GetTextWidth(font, u"1 May 2026 /");
            const int lastLine = doc.GetTextWidth(font, u"30 September 2026");
            const int shortLine = doc.GetTextWidth(font, u"30.09.2026");
            EXPECT_LT(shortLine, firstLine);
            EXPECT_LT(firstLine, lastLine);
            const int top = print.GetBodyTop();
            print.AddDateRangeHeader(doc, may1, sep30, 0, top, lastLine + 40, top + 300);
            print.AddDateRangeHeader(doc, may1, sep30, 0, top + 600, (firstLine + lastLine) / 2, top + 900);
            print.AddDateRangeHeader(doc, may1, may1, 0, top + 1200, lastLine + 40, top + 1500);
            return top + 1500;
        };
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
        ASSERT_EQ(document.GetPageCount(), 1);
        document.DrawPage(0, &dc, nullptr);
        painter.end();
    }
    const QString text = period_sample::RunTool(pdftotext, {"-layout", pdf, "-"});
    const QStringList lines = text.split('\n', Qt::SkipEmptyParts);
    QStringList found;
    for (const QString& line : lines)
        found << line.trimmed();
    const QStringList expected = {"1 May 2026 /", "30 September 2026", "01.05.2026 /", "30.09.2026", "1 May 2026"};
    for (const QString& line : expected)
        EXPECT_TRUE(found.contains(line)) << line.toStdString() << " in\n" << text.toStdString();
    EXPECT_EQ(found.indexOf("30 September 2026"), found.indexOf("1 May 2026 /") + 1) << text.toStdString();
    EXPECT_EQ(found.indexOf("30.09.2026"), found.indexOf("01.05.2026 /") + 1) << text.toStdString();
    EXPECT_EQ(text.count("September"), 1) << "the narrow box shows the short text only";
}

} // namespace
