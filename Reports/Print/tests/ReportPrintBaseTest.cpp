// The print base on a recording device context (page 2100 × 2970, printable
// area 50 in from each edge, every character 10 wide): the page frame with
// and without header and footer, margins in inches, placeholders, caption
// tables, the data table's top on the first and later pages, the extra text,
// and a rendered PDF read back with pdftotext.

#include "PdfOutput.h"
#include "PeriodListSample.h"
#include "ReportPrintTableBase.h"

#include <PainterDC.h>
#include <RecordingDC.h>
#include <Report.h>
#include <Settings.h>
#include <Table.h>

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <map>

using namespace qmt_reports;
using namespace qmt_print_lib;

namespace {

using CFakeResources = period_sample::CSampleResources;

// A table report of the tests' own: a caption of `captionLines` lines on the
// first page and one line on later pages, and `rows` numbered rows.
class CTestTablePrint final : public CReportPrintTableBase
{
public:
    CTestTablePrint(CSettings& settings, CFakeResources& resources, PrintSession session = {})
        : CReportPrintTableBase(&settings, &resources, period_sample::SampleIds(), std::move(session))
    {
        m_relativeColumnWidths = {1, 3};
    }

    std::u16string GetTitle() override { return title; }
    std::u16string GetExtraText(bool& onEachPage) override
    {
        onEachPage = extraOnEachPage;
        return extraText;
    }
    int GetCaptionItems(CaptionItems& items, bool continuation, qmt_data::IEmployee* const*) override
    {
        if (!captionItems.empty()) {
            items = captionItems;
            return static_cast<int>(items.size());
        }
        const int lines = continuation ? continuationLines : captionLines;
        for (int i = 0; i < lines; ++i)
            items.emplace_back(i == 0 ? firstKey : u"Key:", u"Value " + std::u16string(1, char16_t(u'A' + i)));
        return static_cast<int>(items.size());
    }
    void OnCaptionTable(ITable& table) override { seenCaption = &table; }
    bool FillTable(ITable& table, int& messageId) override
    {
        if (rows == 0) {
            messageId = 50900;
            return false;
        }
        std::vector<std::vector<std::u16string>> cells;
        for (int i = 0; i < rows; ++i)
            cells.push_back({u"row", u"text"});
        FillPrintTable(table, {u"No.", u"Text"}, cells, {0, 2});
        dataTable = &table;
        return true;
    }
    int PrintContents(IReport& document) override
    {
        const int y = CReportPrintTableBase::PrintContents(document);
        endY = y;
        return y;
    }

    std::u16string title = u"Duty list";
    std::u16string extraText;
    bool extraOnEachPage = false;
    std::u16string firstKey = u"Group:";
    int captionLines = 3;
    int continuationLines = 1;
    // When set, the caption of every page instead of the numbered lines.
    CaptionItems captionItems;
    int rows = 10;
    ITable* dataTable = nullptr;
    // The last caption table the report was shown.
    ITable* seenCaption = nullptr;
    int endY = 0;
};

class PrintBase : public ::testing::Test
{
protected:
    int Print(CTestTablePrint& print) { return print.Print(&document, &dc, nullptr); }

    // The y of the table's top on a page (page coordinates); -1 when absent.
    int TableTopOnPage(ITable& table, int page)
    {
        int y = 0;
        if (table.GetPlacement(page, nullptr, &y, nullptr, nullptr) <= 0)
            return -1;
        return y;
    }

    CSettings settings;
    CFakeResources resources;
    qmt_draw::CRecordingDC dc;
    CReport document;
};

TEST_F(PrintBase, BodyFrameFollowsHeaderAndFooter)
{
    const struct
    {
        bool header;
        bool footer;
    } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "header " << c.header << ", footer " << c.footer);
        CSettings local;
        local.SetBool("ReportsPrintShowHeader", c.header);
        local.SetBool("ReportsPrintShowFooter", c.footer);
        CReport doc;
        qmt_draw::CRecordingDC context;
        CTestTablePrint print(local, resources);
        ASSERT_EQ(print.Print(&doc, &context, nullptr), 0);
        doc.BeginDC(&context, nullptr); // measures again after composing
        const int height = print.GetPrintableHeight();
        const int headerFont = c.header ? doc.GetFontHeight(print.Resources().headerFont) : 0;
        const int footerFont = c.footer ? doc.GetFontHeight(print.Resources().footerFont) : 0;
        EXPECT_EQ(print.GetBodyTop(), c.header ? 6 + 50 + 6 + headerFont : 0);
        EXPECT_EQ(print.GetBodyBottom(), c.footer ? height - (3 + 20 + 0 + footerFont) : height);
        if (c.header) {
            EXPECT_GT(headerFont, 0);
        }
        // The caption starts at the body top.
        EXPECT_EQ(print.GetExtraTextTop(), print.GetBodyBottom());
    }
}

TEST_F(PrintBase, MarginsInInchesAreConverted)
{
    const struct
    {
        const char* name;
        bool metric;
        bool minimal;
        int stored;
        int expected; // -1: the document's own margin
    } cases[] = {
        {"metric", true, false, 150, 150},
        {"inches", false, false, 150, 381},
        {"inches truncated", false, false, 33, 83},
        {"minimal margins ignore the settings", false, true, 150, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSettings local;
        local.SetBool("ReportsPrintMarginMetricSystem", c.metric);
        local.SetBool("ReportsPrintMinimalMargins", c.minimal);
        for (const char* key : {"ReportsPrintMarginLeft", "ReportsPrintMarginTop", "ReportsPrintMarginRight",
                                "ReportsPrintMarginBottom"})
            local.SetInt(key, c.stored);
        CReport doc;
        qmt_draw::CRecordingDC context;
        doc.BeginDC(&context, nullptr);
        const int own = doc.GetMargin(SideLeft);
        doc.EndDC();
        CTestTablePrint print(local, resources);
        ASSERT_EQ(print.Print(&doc, &context, nullptr), 0);
        for (int side : {SideLeft, SideTop, SideRight, SideBottom})
            EXPECT_EQ(doc.GetMargin(side), c.expected < 0 ? own : c.expected);
    }
}

TEST_F(PrintBase, HeaderFontTakesWholePointsTheBaseFontTenths)
{
    // The heights of the fonts made from each size, compared with those made
    // from the expected size.
    const auto heights = [this](double base, double header) {
        CSettings local;
        local.SetDouble("ReportsPrintFontSize", base);
        local.SetDouble("ReportsPrintHeaderFontSize", header);
        CReport doc;
        qmt_draw::CRecordingDC context;
        CTestTablePrint print(local, resources);
        EXPECT_EQ(print.Print(&doc, &context, nullptr), 0);
        return std::pair{doc.Font(print.Resources().normalFont)->lfHeight,
                         doc.Font(print.Resources().headerFont)->lfHeight};
    };
    const struct
    {
        double base, header;
        double sameBase, sameHeader;
    } cases[] = {
        {10.5, 14.5, 10.5, 14}, // the header drops the half point
        {20, 14.9, 20, 14},
        {10.5, 30, 10.5, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.base << ", header " << c.header);
        EXPECT_EQ(heights(c.base, c.header), heights(c.sameBase, c.sameHeader));
    }
    EXPECT_NE(heights(10.5, 14).first, heights(10, 14).first) << "the base font keeps its tenths";
}

TEST_F(PrintBase, DataTableTextsWrapOnlyWhenAskedFor)
{
    const struct
    {
        const char* stored; // null: unset
        int wordWrap; // 1 wraps, -1 does not
    } cases[] = {{nullptr, -1}, {"0", -1}, {"1", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "unset");
        CSettings local;
        if (c.stored)
            local.SetBool("ReportsPrintDataTableWrapText", *c.stored == '1');
        CReport doc;
        qmt_draw::CRecordingDC context;
        CTestTablePrint print(local, resources);
        ASSERT_EQ(print.Print(&doc, &context, nullptr), 0);
        std::unique_ptr<ITable> table(doc.CreateTable(0, 0, 1000, 0));
        print.ApplyTableStyle(*table);
        EXPECT_EQ(table->GetStyle()->GetWordWrap(), c.wordWrap);
    }
}

TEST_F(PrintBase, FourIntSettingsReplaceLeadingValues)
{
    const struct
    {
        const char16_t* text;
        FourInts expected;
    } cases[] = {
        {u"", {1, 2, 3, 4}},          {u"9", {9, 2, 3, 4}},          {u"9,8,7,6,5", {9, 8, 7, 6}},
        {u"x,8", {0, 8, 3, 4}},       {u" 5 , -6", {5, -6, 3, 4}},
    };
    for (const auto& c : cases) {
        const FourInts got = ParseFourInts(c.text, {1, 2, 3, 4});
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.top, c.expected.top);
        EXPECT_EQ(got.right, c.expected.right);
        EXPECT_EQ(got.bottom, c.expected.bottom);
    }
}

TEST_F(PrintBase, PlaceholdersExpandOnceFromLeftToRight)
{
    PrintSession session;
    session.hasUser = true;
    session.userId = 7;
    session.userEmail = u"ann@example.org";
    session.userName = u"Ann";
    session.hasSchedule = true;
    session.scheduleId = 12;
    session.scheduleName = u"Ward {p}";
    settings.SetString("ReportsPrintUserDisplayNameFormat", u"%{name} <%{email}>");
    CTestTablePrint print(settings, resources, session);
    const struct
    {
        const char16_t* text;
        const char16_t* title;
        const char16_t* expected;
    } cases[] = {
        {u"Page {p} of {P}", u"", u"Page 3 of 9"},
        {u"{p}{P}{p}", u"", u"393"},
        {u"{title}", u"Plan {p}", u"Plan {p}"}, // an inserted title is not expanded again
        {u"{sn} #{sid}", u"", u"Ward {p} #12"},
        {u"by {u}", u"", u"by Ann <ann@example.org>"},
        {u"line\r\nbreak", u"", u"line break"},
        {u"{P", u"", u"{P"},
        {u"{x}", u"", u"{x}"},
        {u"", u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(print.ExpandPlaceholders(c.text, c.title, 2, 9), c.expected);

    // A user template that cannot be parsed still shows the name.
    settings.SetString("ReportsPrintUserDisplayNameFormat", u"%{name");
    CTestTablePrint broken(settings, resources, session);
    EXPECT_EQ(broken.ExpandPlaceholders(u"{u}", u"", 0, 1), u"Ann");
    // Without a session the user and schedule texts are empty.
    CTestTablePrint alone(settings, resources);
    EXPECT_EQ(alone.ExpandPlaceholders(u"[{u}|{sn}|{sid}]", u"", 0, 1), u"[||]");
}

TEST_F(PrintBase, FieldTexts)
{
    CTestTablePrint print(settings, resources);
    EXPECT_EQ(print.GetHeaderFooterFieldText(0, u"x"), u"");
    EXPECT_EQ(print.GetHeaderFooterFieldText(1, u"x"), u"{title}");
    EXPECT_EQ(print.GetHeaderFooterFieldText(2, u"x"), u"Report");
    EXPECT_EQ(print.GetHeaderFooterFieldText(3, u"x"), u"Page {p} of {P}");
    EXPECT_EQ(print.GetHeaderFooterFieldText(6, u"x"), u"Printed {d}");
    EXPECT_EQ(print.GetHeaderFooterFieldText(7, u"mine"), u"mine");
}

TEST_F(PrintBase, DataTableTopOnFirstAndLaterPages)
{
    // Three caption lines on the first page, one on the following pages: the
    // data table starts below each page's own caption.
    CTestTablePrint print(settings, resources);
    print.rows = 400;
    ASSERT_EQ(Print(print), 0);
    ASSERT_GE(document.GetPageCount(), 3);
    ASSERT_NE(print.dataTable, nullptr);
    const FourInts margin = print.PrintSettings().captionMargin;
    document.BeginDC(&dc, nullptr); // measures again after composing, with the margins of the run
    document.SetMargins(150, 150, 150, 150);
    ITable* firstCaption = print.AddTable(document, false);
    const int firstHeight = firstCaption->GetHeight();
    firstCaption->Remove();
    const int laterHeight = print.MeasureCaptionHeight(document, true);
    ASSERT_LT(laterHeight, firstHeight);

    const int bodyTop = print.GetBodyTop();
    EXPECT_EQ(TableTopOnPage(*print.dataTable, 0), bodyTop + margin.top + firstHeight + margin.bottom);
    for (int page = 1; page < document.GetPageCount(); ++page)
        EXPECT_EQ(TableTopOnPage(*print.dataTable, page), bodyTop + margin.top + laterHeight + margin.bottom)
            << "page " << page;
    EXPECT_EQ(print.endY, print.dataTable->GetEndY());

    // Without caption items there is no caption: the table starts at the
    // body top on every page.
    CReport plain;
    CTestTablePrint uncaptioned(settings, resources);
    uncaptioned.captionLines = 0;
    uncaptioned.continuationLines = 0;
    uncaptioned.rows = 400;
    ASSERT_EQ(uncaptioned.Print(&plain, &dc, nullptr), 0);
    ASSERT_GE(plain.GetPageCount(), 2);
    for (int page = 0; page < plain.GetPageCount(); ++page)
        EXPECT_EQ(TableTopOnPage(*uncaptioned.dataTable, page), uncaptioned.GetBodyTop()) << "page " << page;
}

TEST_F(PrintBase, CaptionTitleLineAndLineBreaks)
{
    CTestTablePrint print(settings, resources);
    print.firstKey = u"";
    print.rows = 1;
    ASSERT_EQ(Print(print), 0);
    document.BeginDC(&dc, nullptr);
    ITable* caption = print.AddTable(document, false);
    ASSERT_NE(caption, nullptr);
    ITableRow* first = caption->GetBody()->GetRow(0);
    ASSERT_EQ(first->GetCellCount(), 1);
    EXPECT_EQ(std::u16string(first->GetCell(0)->GetText()), u"Value A");
    EXPECT_EQ(first->GetCell(0)->GetColumnSpan(), 2);
    EXPECT_EQ(first->GetCell(0)->GetStyle()->GetInnerMargin(SideLeft),
              print.PrintSettings().captionKeyPadding.left);
    EXPECT_EQ(caption->GetBody()->GetRowCount(), 3);
    caption->Remove();
}

// The caption's cells: texts on one line (a carriage return dropped, a line
// feed one blank), the key column as wide as its widest key with its
// padding, the value column the rest of the caption's width, and fonts and
// colours by their keys.
TEST_F(PrintBase, CaptionCellsOnOneLineInTheirColumns)
{
    const struct
    {
        const char* what;
        bool keyBold, valueBold;
    } cases[] = {
        {"plain", false, false},
        {"bold keys", true, false},
        {"bold values", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CSettings caseSettings;
        caseSettings.SetBool("ReportsPrintCaptionKeyCellBoldText", c.keyBold);
        caseSettings.SetBool("ReportsPrintCaptionValueCellBoldText", c.valueBold);
        caseSettings.SetColor("ReportsPrintCaptionKeyCellTextColor", 0x000041);
        caseSettings.SetColor("ReportsPrintCaptionValueCellTextColor", 0x000042);
        caseSettings.SetString("ReportsPrintCaptionKeyCellPadding", u"5,0,7,10");
        caseSettings.SetString("ReportsPrintCaptionValueCellPadding", u"50,0,3,10");
        caseSettings.SetString("ReportsPrintCaptionMargin", u"30,0,20,20");
        CTestTablePrint print(caseSettings, resources);
        print.captionItems = {{u"Ward:", u"North\r\nwing"}, {u"Planned\nby:", u"Ann"}};
        print.rows = 1;
        CReport doc;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        doc.BeginDC(&dc, nullptr);
        ITable* caption = print.AddTable(doc, false);
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(print.seenCaption, caption) << "the report sees its caption table";
        auto cell = [&](int row, int column) {
            return static_cast<CTableCell*>(caption->GetBody()->GetRow(row)->GetCell(column));
        };
        EXPECT_EQ(std::u16string(cell(0, 1)->GetText()), u"North wing");
        EXPECT_EQ(std::u16string(cell(1, 0)->GetText()), u"Planned by:");
        const PrintResources& r = print.Resources();
        const int keyFont = c.keyBold ? r.captionBoldFont : r.captionFont;
        const int valueFont = c.valueBold ? r.captionBoldFont : r.captionFont;
        const EffectiveStyle key = cell(1, 0)->Style().Resolve(), value = cell(1, 1)->Style().Resolve();
        EXPECT_EQ(key.font, keyFont);
        EXPECT_EQ(value.font, valueFont);
        EXPECT_EQ(key.textColour, 0x000041u);
        EXPECT_EQ(value.textColour, 0x000042u);
        EXPECT_EQ(value.innerMargins[0], 50);
        EXPECT_EQ(caption->GetX(), 30);
        const int keyWidth = doc.GetTextWidth(keyFont, u"Planned by:") + 5 + 7;
        EXPECT_EQ(caption->GetColumnWidth(0), keyWidth);
        EXPECT_EQ(caption->GetColumnWidth(1), print.GetPrintableWidth() - 20 - 30 - keyWidth);
        caption->Remove();
    }
}

TEST_F(PrintBase, EmptyTableShowsTheMessage)
{
    settings.SetString("ReportsPrintMessageTextMargin", u"15,25,0,35");
    settings.SetColor("ReportsPrintMessageTextColor", 0x000051);
    CTestTablePrint print(settings, resources);
    print.rows = 0;
    ASSERT_EQ(Print(print), 0);
    EXPECT_EQ(print.dataTable, nullptr);
    EXPECT_EQ(document.GetPageCount(), 1);
    // The message line below the caption, in its margins, font and colour.
    document.BeginDC(&dc, nullptr);
    const int below = print.CaptionContentTops(document).first;
    const int fontHeight = document.GetFontHeight(print.Resources().messageFont);
    EXPECT_EQ(print.endY, below + 25 + fontHeight + 35);
    document.EndDC();
    qmt_draw::CRecordingDC target;
    target.SetMapMode(qmt_draw::MM_LOMETRIC);
    document.DrawPage(0, &target, nullptr);
    // The caption's first key stands at the printable area's left edge.
    double left = -1;
    for (const auto& call : target.CallsOfKind(qmt_draw::RecordedCall::Kind::TextLine))
        if (call.text == u"Group:")
            left = call.deviceX;
    ASSERT_GE(left, 0);
    int messages = 0;
    for (const auto& call : target.CallsOfKind(qmt_draw::RecordedCall::Kind::TextLine))
        if (call.text == u"No records") {
            ++messages;
            EXPECT_EQ(call.textColour, 0x000051u);
            EXPECT_EQ(call.deviceX, left + 15);
        }
    EXPECT_EQ(messages, 1);
}

TEST_F(PrintBase, ExtraTextAsAppendixAndOnEachPage)
{
    {
        // An empty extra text creates nothing.
        CTestTablePrint print(settings, resources);
        ASSERT_EQ(Print(print), 0);
        EXPECT_EQ(print.GetExtraTextHeight(), 0);
        EXPECT_EQ(print.Resources().extraTextFont, -1);
    }
    {
        // On each page: above the footer on every page, contents above it.
        CReport doc;
        CTestTablePrint print(settings, resources);
        print.extraText = u"Signed off by the ward manager.";
        print.extraOnEachPage = true;
        print.rows = 300;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        EXPECT_GT(print.GetExtraTextHeight(), 0);
        EXPECT_EQ(print.GetExtraTextTop(), print.GetBodyBottom() - print.GetExtraTextHeight());
        EXPECT_LE(print.dataTable->GetEndY(), print.GetExtraTextTop());
    }
    {
        // A very long text on each page never takes more than half the body.
        CReport doc;
        CTestTablePrint print(settings, resources);
        print.extraText = std::u16string(2000, u'x') + u"\n";
        for (int i = 0; i < 200; ++i)
            print.extraText += u"line\n";
        print.extraOnEachPage = true;
        print.rows = 100;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        EXPECT_LE(print.GetExtraTextHeight(), (print.GetBodyBottom() - print.GetBodyTop()) / 2);
        EXPECT_LT(doc.GetPageCount(), 100);
    }
}

TEST_F(PrintBase, ListStyleKeepsSubheadingsWithTheirRows)
{
    CTestTablePrint print(settings, resources);
    print.rows = 1;
    ASSERT_EQ(Print(print), 0);
    document.BeginDC(&dc, nullptr);
    ITable* table = document.CreateTable(0, 0, 1000, 0);
    table->SetColumnCount(2);
    ITableRow* announcing = table->GetBody()->AddRow(-1);
    announcing->AddTag(u"subheading");
    announcing->SetRepeatSpan(2);
    ITableRow* alone = table->GetBody()->AddRow(-1);
    alone->AddTag(u"subheading");
    ITableRow* amount = table->GetBody()->AddRow(-1);
    amount->AddTag(u"amount");
    ITableCell* indented = amount->AddCell(u"8.0", -1);
    indented->AddTag(u"indented");
    print.ApplyListTableStyle(*table);
    EXPECT_FALSE(announcing->GetBreakAfter());
    EXPECT_TRUE(alone->GetBreakAfter());
    EXPECT_EQ(amount->GetStyle()->GetHorizontalAlignment(), static_cast<int>(qmt_draw::DT_RIGHT));
    EXPECT_EQ(amount->GetStyle()->GetBorderPen(SideTop), print.Resources().defaultPen);
    EXPECT_EQ(indented->GetStyle()->GetBorderInset(SideLeft), 0);
    EXPECT_EQ(indented->GetStyle()->GetInnerMargin(SideLeft),
              document.GetFontHeight(print.Resources().listTableBodyFont) * 300 / 100);
    // Rows and captions wrap at spaces: a caption wider than its column is
    // never cut to an ellipsis.
    EXPECT_EQ(table->GetBody()->GetStyle()->GetWordWrap(), 1);
    EXPECT_EQ(table->GetHeader()->GetStyle()->GetWordWrap(), 1);
    table->Remove();
}

// The table styles switch wrapping and the ellipsis off where they mean
// off, as the cells resolve them: caption keys on one line, uncut values
// without an ellipsis, data-table texts wrapping only by their setting,
// statistics figures neither wrapping nor ending in an ellipsis while their
// captions wrap at their spaces.
TEST_F(PrintBase, TableStylesResolveWrapAndEllipsisAsMeant)
{
    struct Case
    {
        const char* what;
        bool wrapSetting;
        int style; // 0 caption, 1 data table, 2 statistics table
        bool header;
        int column;
        bool wraps;
        bool ellipsis;
    };
    const Case cases[] = {
        {"caption key", false, 0, false, 0, false, false},
        {"caption value", false, 0, false, 1, true, false},
        {"data table", false, 1, false, 0, false, true},
        {"data table with wrapping set", true, 1, false, 0, true, true},
        {"statistics figure", false, 2, false, 1, false, false},
        {"statistics caption", false, 2, true, 1, true, false},
    };
    for (const Case& c : cases) {
        CSettings caseSettings;
        caseSettings.SetBool("ReportsPrintDataTableWrapText", c.wrapSetting);
        CTestTablePrint print(caseSettings, resources);
        print.rows = 1;
        CReport doc;
        ASSERT_EQ(print.Print(&doc, &dc, nullptr), 0);
        doc.BeginDC(&dc, nullptr);
        ITable* table = nullptr;
        if (c.style == 0) {
            table = print.AddTable(doc, false);
        } else {
            table = doc.CreateTable(0, 0, 1000, 0);
            table->SetColumnCount(2);
            for (ITablePart* part : {table->GetHeader(), table->GetBody()}) {
                ITableRow* row = part->AddRow(-1);
                row->AddCell(u"Name", -1);
                row->AddCell(u"1060.50", -1);
            }
            if (c.style == 1)
                print.ApplyTableStyle(*table);
            else
                print.ApplyStatisticsTableStyle(*table);
        }
        ASSERT_NE(table, nullptr) << c.what;
        ITablePart* part = c.header ? table->GetHeader() : table->GetBody();
        auto* cell = static_cast<CTableCell*>(part->GetRow(0)->GetCell(c.column));
        const EffectiveStyle resolved = cell->Style().Resolve();
        EXPECT_EQ(resolved.wordWrap, c.wraps) << c.what;
        EXPECT_EQ(resolved.ellipsis, c.ellipsis) << c.what;
        table->Remove();
    }
}

// Every colour, padding, font and pen of the three table styles lands where
// its setting says, as the cells resolve it: a header colour never in the
// body, a subheading's font never on an amount row, a statistics colour that
// is not set leaving the cell's own in force.
TEST_F(PrintBase, TableStylesPutEachSettingWhereItBelongs)
{
    const struct
    {
        const char* key;
        COLORREF colour;
    } colours[] = {
        {"ReportsPrintDataTableHeaderTextColor", 0x000011},
        {"ReportsPrintDataTableHeaderBackgroundColor", 0x000012},
        {"ReportsPrintDataTableBodyTextColor", 0x000013},
        {"ReportsPrintDataTableBodyBackgroundColor", 0x000014},
        {"ReportsPrintListTableHeaderTextColor", 0x000021},
        {"ReportsPrintListTableHeaderBackgroundColor", 0x000022},
        {"ReportsPrintListTableBodyTextColor", 0x000023},
        {"ReportsPrintListTableBodyBackgroundColor", 0x000024},
        {"ReportsPrintListTableSubheadingTextColor", 0x000025},
        {"ReportsPrintListTableSubheadingBackgroundColor", 0x000026},
        {"ReportsPrintListTableAmountTextColor", 0x000027},
        {"ReportsPrintListTableAmountBackgroundColor", 0x000028},
        // The period and amount text colours stay at their default, not set.
        {"ReportsPrintStatisticsTablePeriodBackgroundColor", 0x000032},
        {"ReportsPrintStatisticsTableAmountBackgroundColor", 0x000034},
    };
    for (const auto& c : colours)
        settings.SetColor(c.key, c.colour);
    settings.SetString("ReportsPrintDataTableCellPadding", u"11,12,13,14");
    settings.SetString("ReportsPrintListTableCellPadding", u"21,22,23,24");
    settings.SetInt("ReportsPrintListTableSubheadingPaddingTopRatio", 50);
    settings.SetInt("ReportsPrintListTableAmountPaddingTopRatio", 25);
    settings.SetInt("ReportsPrintListTableCellIndentationRatio", 200);
    settings.SetBool("ReportsPrintStatisticsTableBoldPeriodText", true);
    settings.SetBool("ReportsPrintStatisticsTableBoldTotalPeriodCellText", false);
    settings.SetBool("ReportsPrintStatisticsTableBoldAmountText", true);
    CTestTablePrint print(settings, resources);
    print.rows = 1;
    ASSERT_EQ(Print(print), 0);
    document.BeginDC(&dc, nullptr);
    const PrintResources& r = print.Resources();

    // A table of two columns: a header row and the body rows tagged as given.
    auto makeTable = [&](std::vector<const char16_t*> rowTags) {
        ITable* table = document.CreateTable(0, 0, 2000, 0);
        table->SetColumnCount(2);
        ITableRow* header = table->GetHeader()->AddRow(-1);
        header->AddCell(u"Name", -1);
        header->AddCell(u"Hours", -1);
        for (const char16_t* tag : rowTags) {
            ITableRow* row = table->GetBody()->AddRow(-1);
            row->AddCell(u"Ann", -1);
            row->AddCell(u"8.0", -1);
            if (*tag != u'\0')
                row->AddTag(tag);
        }
        return table;
    };
    ITable* data = makeTable({u""});
    print.ApplyTableStyle(*data);
    ITable* list = makeTable({u"subheading", u"", u"amount"});
    list->GetBody()->GetRow(1)->GetCell(0)->AddTag(u"indented");
    print.ApplyListTableStyle(*list);
    ITable* statistics = makeTable({u"", u""});
    statistics->GetBody()->GetRow(0)->GetCell(0)->AddTag(u"period");
    statistics->GetBody()->GetRow(0)->GetCell(1)->AddTag(u"amount");
    statistics->GetBody()->GetRow(1)->GetCell(0)->AddTag(u"total-period");
    print.ApplyStatisticsTableStyle(*statistics);

    auto resolved = [](ITable* table, bool header, int row, int column) {
        ITablePart* part = header ? table->GetHeader() : table->GetBody();
        return static_cast<CTableCell*>(part->GetRow(row)->GetCell(column))->Style().Resolve();
    };
    const int subheadingHeight = document.GetFontHeight(r.listTableSubheadingFont);
    const int amountHeight = document.GetFontHeight(r.listTableAmountFont);
    const int bodyHeight = document.GetFontHeight(r.listTableBodyFont);
    const EffectiveStyle dataHeader = resolved(data, true, 0, 1), dataBody = resolved(data, false, 0, 1);
    const EffectiveStyle listHeader = resolved(list, true, 0, 1), subheading = resolved(list, false, 0, 1);
    const EffectiveStyle indented = resolved(list, false, 1, 0), listBody = resolved(list, false, 1, 1);
    const EffectiveStyle amount = resolved(list, false, 2, 1);
    const EffectiveStyle period = resolved(statistics, false, 0, 0), statAmount = resolved(statistics, false, 0, 1);
    const EffectiveStyle totalPeriod = resolved(statistics, false, 1, 0), plain = resolved(statistics, false, 1, 1);
    const struct
    {
        const char* what;
        long long actual;
        long long expected;
    } cases[] = {
        {"data padding left", dataBody.innerMargins[0], 11},
        {"data padding top", dataBody.innerMargins[1], 12},
        {"data padding right", dataBody.innerMargins[2], 13},
        {"data padding bottom", dataBody.innerMargins[3], 14},
        {"data cell pen left", dataBody.borderPens[0], r.dataTableCellPen},
        {"data cell pen bottom", dataBody.borderPens[3], r.dataTableCellPen},
        {"data header text", dataHeader.textColour, 0x000011},
        {"data header background", dataHeader.backgroundColour, 0x000012},
        {"data header font", dataHeader.font, r.dataTableHeaderFont},
        {"data header frame below", data->GetHeader()->GetBorder(SideBottom), r.dataTableHeaderBottomPen},
        {"data body text", dataBody.textColour, 0x000013},
        {"data body background", dataBody.backgroundColour, 0x000014},
        {"data body font", dataBody.font, r.dataTableBodyFont},
        {"list padding left", listBody.innerMargins[0], 21},
        {"list padding bottom", listBody.innerMargins[3], 24},
        {"list header text", listHeader.textColour, 0x000021},
        {"list header background", listHeader.backgroundColour, 0x000022},
        {"list header font", listHeader.font, r.listTableHeaderFont},
        {"list header frame below", list->GetHeader()->GetBorder(SideBottom), r.listTableHeaderBottomPen},
        {"list body text", listBody.textColour, 0x000023},
        {"list body background", listBody.backgroundColour, 0x000024},
        {"list body font", listBody.font, r.listTableBodyFont},
        {"subheading font", subheading.font, r.listTableSubheadingFont},
        {"subheading text", subheading.textColour, 0x000025},
        {"subheading background", subheading.backgroundColour, 0x000026},
        {"subheading padding top", subheading.innerMargins[1], subheadingHeight * 50 / 100},
        {"subheading line below", subheading.borderPens[3], r.listTableCellPen},
        {"indented padding left", indented.innerMargins[0], bodyHeight * 200 / 100},
        {"amount font", amount.font, r.listTableAmountFont},
        {"amount text", amount.textColour, 0x000027},
        {"amount background", amount.backgroundColour, 0x000028},
        {"amount padding top", amount.innerMargins[1], amountHeight * 25 / 100},
        {"amount line above", amount.borderPens[1], r.defaultPen},
        {"amount right-aligned", amount.horizontalAlignment, static_cast<int>(qmt_draw::DT_RIGHT)},
        {"statistics frame below", statistics->GetBorder(SideBottom), r.dataTableCellPen},
        {"statistics body font", plain.font, r.dataTableBodyFont},
        {"period text not set", period.textColour, 0x000013},
        {"period background", period.backgroundColour, 0x000032},
        {"period bold", period.font, r.dataTableBodyBoldFont},
        {"total period not bold", totalPeriod.font, r.dataTableBodyFont},
        {"amount text not set", statAmount.textColour, 0x000013},
        {"amount background", statAmount.backgroundColour, 0x000034},
        {"amount bold", statAmount.font, r.dataTableBodyBoldFont},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
    for (ITable* table : {data, list, statistics})
        table->Remove();
}

// A width setting replaces the defaults in order with its numbers above 0;
// a piece of 0 or below or no number keeps its default, so no column of a
// printed table is ever 0 or less wide (a negative weight would make its
// neighbours wider than the page).
TEST_F(PrintBase, RelativeWidthsFromSettings)
{
    const struct
    {
        const char16_t* text;
        std::vector<int> defaults;
        std::vector<int> expected;
    } cases[] = {
        {u"10,x,30,99", {40, 20, 25}, {10, 20, 30}},
        {u"", {40, 20}, {40, 20}},
        {u" 7 , 8", {40, 20, 25}, {7, 8, 25}},
        {u"-10,0,5", {40, 20, 25}, {40, 20, 5}},
        {u",,", {40, 20}, {40, 20}},
    };
    for (const auto& c : cases) {
        CSettings caseSettings;
        caseSettings.SetString("ReportTestPrintDataTableRelativeColumnWidth", c.text);
        CTestTablePrint print(caseSettings, resources);
        print.m_relativeColumnWidths = c.defaults;
        print.LoadRelativeColumnWidths("ReportTestPrintDataTableRelativeColumnWidth");
        EXPECT_EQ(print.m_relativeColumnWidths, c.expected) << QString::fromStdU16String(c.text).toStdString();
    }
    EXPECT_EQ(DistributeWidth({1, 1, 1}, 100), (std::vector<int>{33, 33, 34}));
    EXPECT_EQ(DistributeWidth({0, 0}, 100), (std::vector<int>{0, 100}));
}

// --- rendered to PDF ------------------------------------------------------

using period_sample::EnsureGuiApplication;
using period_sample::RunTool;

TEST(PrintBasePdf, PageNumbersInTheFooterReadBackWithPdftotext)
{
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    const QString pdfinfo = QStandardPaths::findExecutable("pdfinfo");
    ASSERT_FALSE(pdftotext.isEmpty() || pdfinfo.isEmpty()) << "install poppler-utils";
    EnsureGuiApplication();
    CPdfOutput output("list.pdf");
    ASSERT_TRUE(output.IsValid());
    const QString& pdf = output.Path();

    CSettings settings;
    settings.SetInt("ReportsPrintFooterInfoCenter", 99);
    settings.SetString("ReportsPrintFooterInfoCenterUserDefinedText", u"Sheet {p}/{P}");
    settings.SetString("ReportsPrintFontName", u"DejaVu Sans");
    CFakeResources resources;
    int pages = 0;
    {
        QPrinter& printer = output.Printer();
        QPainter painter(&printer);
        ASSERT_TRUE(painter.isActive());
        qmt_draw::CPainterDC dc(painter);
        CReport document;
        CTestTablePrint print(settings, resources);
        print.title = u"Night duties";
        print.rows = 150;
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
        pages = document.GetPageCount();
        ASSERT_GE(pages, 3);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                printer.newPage();
            document.DrawPage(i, &dc, nullptr);
        }
        painter.end();
    }
    const QString info = RunTool(pdfinfo, {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages)))) << info.toStdString();
    for (int page = 1; page <= pages; ++page) {
        const QString text =
            RunTool(pdftotext, {"-f", QString::number(page), "-l", QString::number(page), "-layout", pdf, "-"});
        EXPECT_TRUE(text.contains(QStringLiteral("Sheet %1/%2").arg(page).arg(pages))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Night duties")));
        EXPECT_TRUE(text.contains(QStringLiteral("Value A"))) << "every page carries a caption";
        EXPECT_TRUE(text.contains(QStringLiteral("No."))) << "every page repeats the column titles";
        if (page > 1) {
            EXPECT_FALSE(text.contains(QStringLiteral("Value B"))) << "later pages carry the short caption";
        }
    }
}

} // namespace
