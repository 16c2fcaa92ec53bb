#include "PageObjects.h"
#include "ReportFixture.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace qmt_print_lib;
using namespace qmt_draw;

namespace {

DeviceMetrics PrinterAt600()
{
    DeviceMetrics metrics;
    metrics.dpiX = metrics.dpiY = 600;
    metrics.physicalWidth = 4961; // 2100.16 tenths of a millimetre
    metrics.physicalHeight = 7016;
    metrics.offsetX = 100; // 42.33
    metrics.offsetY = 150; // 63.5: a half rounds away from zero
    metrics.printableWidth = 4761;
    metrics.printableHeight = 6716;
    return metrics;
}

} // namespace

TEST(Report, BeginReadsThePaperAndSetsTheMarginsToTheOffsets)
{
    CRecordingDC printer(PrinterAt600());
    CReport report;
    EXPECT_EQ(report.GetDC(), nullptr);
    EXPECT_EQ(report.GetPageWidth(), 0);
    report.BeginDC(&printer, nullptr);
    EXPECT_NE(report.GetDC(), nullptr);
    EXPECT_EQ(printer.GetMapMode(), MM_LOMETRIC);
    EXPECT_EQ(report.GetPageWidth(), 2100);
    EXPECT_EQ(report.GetPageHeight(), 2970);
    EXPECT_EQ(report.GetMargin(SideLeft), 42);
    EXPECT_EQ(report.GetMargin(SideRight), 42);
    EXPECT_EQ(report.GetMargin(SideTop), 64);
    EXPECT_EQ(report.GetMargin(SideBottom), 64);
    EXPECT_EQ(report.GetPrintableWidth(), 2100 - 2 * 42);
    EXPECT_EQ(report.GetPrintableHeight(), 2970 - 2 * 64);
    report.EndDC();
    EXPECT_EQ(report.GetDC(), nullptr);
    EXPECT_EQ(report.GetTextWidth(0, u"abc"), 0); // nothing to measure on

    // 600 by 300 pixels per inch: each direction with its own resolution.
    DeviceMetrics draft = PrinterAt600();
    draft.dpiY = 300;
    draft.physicalHeight = 3508; // 2970.1
    draft.offsetY = 75;          // 63.5
    draft.printableHeight = 3358;
    CRecordingDC draftPrinter(draft);
    CReport onDraft;
    onDraft.BeginDC(&draftPrinter, nullptr);
    EXPECT_EQ(onDraft.GetPageWidth(), 2100);
    EXPECT_EQ(onDraft.GetPageHeight(), 2970);
    EXPECT_EQ(onDraft.GetMargin(SideLeft), 42);
    EXPECT_EQ(onDraft.GetMargin(SideTop), 64);
    // Ten points are 42 pixels at 300 per inch: 35.6 tenths of a millimetre.
    EXPECT_EQ(onDraft.Font(onDraft.AddPointFont(u"Sans", 100, 0, false, false, false))->lfHeight, -36);
}

TEST_F(ReportFixture, PagesAreFoundAndInsertedByClampedIndex)
{
    EXPECT_EQ(report.GetLastPage(), nullptr);
    IPage* a = report.AddPage();
    IPage* b = report.AddPage();
    IPage* first = report.InsertPage(-3);
    IPage* last = report.InsertPage(7);
    EXPECT_EQ(report.GetPageCount(), 4);
    EXPECT_EQ(report.GetPage(0), first);
    EXPECT_EQ(report.GetPage(1), a);
    EXPECT_EQ(report.GetPage(2), b);
    EXPECT_EQ(report.GetLastPage(), last);
    EXPECT_EQ(report.GetPage(-1), nullptr);
    EXPECT_EQ(report.GetPage(4), nullptr);
    EXPECT_EQ(b->GetIndex(), 2);
    EXPECT_EQ(b->GetReport(), &report);

    a->Remove();
    EXPECT_EQ(report.GetPageCount(), 3);
    EXPECT_EQ(b->GetIndex(), 1);
    report.DrawPage(3, &dc, nullptr); // the page count: draws nothing
    report.DrawPage(-1, &dc, nullptr);
    EXPECT_TRUE(dc.Calls().empty());
}

// A document that writes its pages: once pages are released, a page inserted
// at an index still held stands at that index, one asked for before the
// first page held goes there (a written page stays written), and every page
// is written once, in order, under its own index.
TEST(Report, APageInsertedAfterReleasedPagesStandsWhereAskedAmongThoseHeld)
{
    const struct
    {
        int index;
        const char* written; // page names and indices in writing order
    } cases[] = {
        {3, "A0 B1 C2 X3 D4"},  {2, "A0 B1 X2 C3 D4"}, {1, "A0 B1 X2 C3 D4"},
        {-1, "A0 B1 X2 C3 D4"}, {4, "A0 B1 C2 D3 X4"}, {9, "A0 B1 C2 D3 X4"},
    };
    for (const auto& c : cases) {
        CRecordingDC dc;
        CReport document;
        std::string written;
        document.SetPageWriter([&written](CPage& page, int index) {
            CRecordingDC target;
            target.SetMapMode(MM_LOMETRIC);
            CDC context(target, nullptr);
            page.Draw(context);
            for (const RecordedCall& call : target.Calls())
                if (call.kind == RecordedCall::Kind::TextLine)
                    written += (written.empty() ? "" : " ") + std::string(call.text.begin(), call.text.end()) +
                               std::to_string(index);
        });
        document.BeginDC(&dc, nullptr);
        const int font = document.AddFont(u"Sans", -40, FW_NORMAL, false, false, false);
        const auto named = [&](IPage* page, const char16_t* name) {
            page->Add(document.CreateTextLine(name, 0, 0, font, 0));
            return page;
        };
        for (const char16_t* name : {u"A", u"B", u"C", u"D"})
            named(document.AddPage(), name);
        document.ReleasePages(2);
        IPage* inserted = named(document.InsertPage(c.index), u"X");
        const int expectedIndex = std::clamp(c.index, 2, 4);
        EXPECT_EQ(document.GetPageCount(), 5) << c.index;
        EXPECT_EQ(inserted->GetIndex(), expectedIndex) << c.index;
        EXPECT_EQ(document.GetPage(expectedIndex), inserted) << c.index;
        document.ReleasePages(document.GetPageCount());
        EXPECT_EQ(written, c.written) << c.index;
    }
}

TEST_F(ReportFixture, MarginsTakeOnlyKnownSides)
{
    report.SetMargins(10, 20, 30, 40);
    report.SetMargin(3, 999);
    report.SetMargin(SideLeft, 15);
    report.SetMargin(SideTop, 25);
    report.SetMargin(SideRight, 35);
    report.SetMargin(SideBottom, 45);
    const int expected[][2] = {{SideLeft, 15},   {SideTop, 25}, {SideRight, 35},
                               {SideBottom, 45}, {3, 0},        {16, 0}};
    for (const auto& [side, value] : expected)
        EXPECT_EQ(report.GetMargin(side), value) << side;
    EXPECT_EQ(report.GetPrintableWidth(), 2100 - 15 - 35);
    EXPECT_EQ(report.GetPrintableHeight(), 2970 - 25 - 45);
}

TEST_F(ReportFixture, ConversionsAreInverseForAnyMargins)
{
    const int margins[][4] = {{50, 50, 50, 50}, {0, 0, 0, 0}, {250, 170, 80, 300}, {-20, -40, 0, 0}};
    for (const auto& m : margins) {
        report.SetMargins(m[0], m[1], m[2], m[3]);
        for (int value : {-500, 0, 1, 1234}) {
            EXPECT_EQ(report.FromLogicalX(report.ToLogicalX(value)), value);
            EXPECT_EQ(report.FromLogicalY(report.ToLogicalY(value)), value);
        }
        EXPECT_EQ(report.ToLogicalX(0), m[0] - 50); // the margin box's left edge
        EXPECT_EQ(report.ToLogicalY(0), 50 - m[1]); // and its top edge, y upwards
        EXPECT_EQ(report.ToLogicalY(100), -50 - m[1]);
    }
}

TEST_F(ReportFixture, ObjectsKeepTheirLogicalPositionWhenMarginsChange)
{
    ITextLine* line = report.CreateTextLine(u"x", 100, 200, 0, 0);
    report.SetMargins(150, 80, 50, 50);
    EXPECT_EQ(line->GetX(), 0);   // 100 minus the 100 the left margin grew by
    EXPECT_EQ(line->GetY(), 170); // 200 minus the 30 the top margin grew by
    line->Remove();
}

TEST_F(ReportFixture, ObjectStaysOnTheFirstPageItIsAddedTo)
{
    IPage* one = report.AddPage();
    IPage* two = report.AddPage();
    ILine* line = report.CreateLine(0, 0, 10, 10, -1);
    EXPECT_EQ(line->GetPage(), nullptr);
    one->Add(line);
    two->Add(line);
    EXPECT_EQ(line->GetPage(), one);
    EXPECT_EQ(one->GetObjectCount(), 1);
    EXPECT_EQ(two->GetObjectCount(), 0);
    line->Remove();
    EXPECT_EQ(one->GetObjectCount(), 0);
}

TEST_F(ReportFixture, MoveObjectReordersTheDrawingList)
{
    struct Case
    {
        int from;
        int to;
        std::vector<std::u16string> order;
    };
    const Case cases[] = {
        {0, 100, {u"b", u"c", u"a"}}, {2, -1, {u"c", u"a", u"b"}},
        {1, 1, {u"a", u"b", u"c"}},   {3, 0, {u"a", u"b", u"c"}}, // no such entry
        {-1, 0, {u"a", u"b", u"c"}},
    };
    for (const auto& c : cases) {
        CReport fresh;
        fresh.BeginDC(&dc, nullptr);
        IPage* page = fresh.AddPage();
        const int font = fresh.AddFont(u"Sans", -40, FW_NORMAL, false, false, false);
        for (const char16_t* text : {u"a", u"b", u"c"})
            page->Add(fresh.CreateTextBox(text, 0, 0, 100, -1, font, 0));
        page->MoveObject(c.from, c.to);
        CRecordingDC target;
        target.SetMapMode(MM_LOMETRIC);
        fresh.DrawPage(0, &target, nullptr);
        EXPECT_EQ(Texts(target.Calls()), c.order) << c.from << " -> " << c.to;
    }
}

namespace {

std::vector<std::string>* g_events = nullptr;

struct RecordedContext : IPageCallbackInfoBase
{
    ~RecordedContext() override { g_events->push_back("context destroyed"); }
};

void RecordCallback(void* context)
{
    g_events->push_back(static_cast<const char*>(context));
}

} // namespace

TEST(Report, DestructionCallsCallbacksBeforeDestroyingObjects)
{
    std::vector<std::string> events;
    g_events = &events;
    {
        CReport report;
        report.AddPage()->Add(report.CreatePageCallback(nullptr, new RecordedContext, true));
        report.AddCallback(RecordCallback, const_cast<char*>("first"));
        report.AddCallback(RecordCallback, const_cast<char*>("second"));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"first", "second", "context destroyed"}));
    g_events = nullptr;
}

TEST_F(ReportFixture, FontsFollowTheHeightRules)
{
    const int plain = report.AddFont(u"Sans", -40, FW_BOLD, true, false, true);
    const LOGFONT* font = report.Font(plain);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->lfHeight, -40);
    EXPECT_EQ(font->lfWeight, FW_BOLD);
    EXPECT_EQ(font->lfItalic, 1);
    EXPECT_EQ(font->lfStrikeOut, 1);
    EXPECT_EQ(font->lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(std::u16string(font->lfFaceName), u"Sans");

    // 31 or more characters: cut to 30, a surrogate pair kept whole or dropped.
    const std::u16string longFace(40, u'x');
    EXPECT_EQ(
        std::u16string(report.Font(report.AddFont(longFace.c_str(), 0, 0, false, false, false))->lfFaceName),
        std::u16string(30, u'x'));
    const std::u16string pairAtTheCut = std::u16string(29, u'y') + u"\U0001F600z";
    EXPECT_EQ(std::u16string(
                  report.Font(report.AddFont(pairAtTheCut.c_str(), 0, 0, false, false, false))->lfFaceName),
              std::u16string(29, u'y'));

    // Ten points on a 600 pixels per inch printer: 83 pixels, 35 tenths of a millimetre.
    CRecordingDC printer(PrinterAt600());
    CReport onPrinter;
    onPrinter.BeginDC(&printer, nullptr);
    EXPECT_EQ(onPrinter.Font(onPrinter.AddPointFont(u"Sans", 100, 0, false, false, false))->lfHeight, -35);
    // Before BeginDC: screen pixels at 96 per inch.
    CReport unbegun;
    EXPECT_EQ(unbegun.Font(unbegun.AddPointFont(u"Sans", 100, 0, false, false, false))->lfHeight, -13);
}

TEST_F(ReportFixture, MeasuresTextAndLineHeight)
{
    dc.FixedMetrics().externalLeading = 6;
    const int font = report.AddFont(u"Sans", -40, 0, false, false, false);
    EXPECT_EQ(report.GetTextWidth(font, u"abc\U0001F600"), 40);
    EXPECT_EQ(dc.SelectFont(DefaultFont()).lfHeight, 0); // the measuring font is not left selected
    EXPECT_EQ(report.GetFontHeight(font), 46);
    // A font index that names no font measures with the default font.
    EXPECT_EQ(report.GetTextWidth(99, u"ab"), 20);
    EXPECT_EQ(report.GetFontHeight(-1), 46);
    EXPECT_EQ(dc.SelectFont(DefaultFont()).lfHeight, 0); // the previous font is selected back
}

TEST(Report, TextIsLaidOutOnTheAttributeContextAndDrawnOnTheDrawingContext)
{
    // A preview: the screen draws, the printer decides where lines break.
    CRecordingDC printer(CRecordingDC::DefaultPage(), RecordingMetrics{20, 40, 0});
    CRecordingDC screen;
    CReport report;
    report.BeginDC(&printer, nullptr);
    const int font = report.AddFont(u"Sans", -40, 0, false, false, false);
    ITextBox* box = report.CreateTextBox(u"abcdefghij", 0, 0, 100, -1, font, 0);
    box->SetWordWrap(true);
    report.AddPage()->Add(box);
    EXPECT_EQ(box->GetTextHeight(), 80); // two lines at 20 per character
    report.EndDC();

    screen.SetMapMode(MM_LOMETRIC);
    printer.ClearCalls();
    report.DrawPage(0, &screen, &printer);
    std::vector<std::u16string> drawn;
    for (const auto& call : screen.CallsOfKind(RecordedCall::Kind::DrawText))
        drawn.push_back(call.text);
    EXPECT_EQ(drawn, (std::vector<std::u16string>{u"abcde", u"fghij"}));
    EXPECT_TRUE(printer.Calls().empty());                     // nothing is drawn on the attribute context
    EXPECT_EQ(printer.SelectFont(DefaultFont()).lfHeight, 0); // both got their font back
    EXPECT_EQ(screen.SelectFont(DefaultFont()).lfHeight, 0);
}

TEST_F(ReportFixture, FontFlagsGoToTheirOwnFields)
{
    struct Case
    {
        bool italic;
        bool underline;
        bool strikeOut;
    };
    const Case cases[] = {
        {true, false, false}, // italic
        {false, true, false}, // underlined
        {false, false, true}, // struck out
        {true, true, true},   // all three
        {false, false, false},
    };
    for (const auto& c : cases) {
        const LOGFONT* font =
            report.Font(report.AddFont(u"Sans", -40, FW_NORMAL, c.italic, c.underline, c.strikeOut));
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font->lfItalic, c.italic ? 1 : 0) << c.italic << c.underline << c.strikeOut;
        EXPECT_EQ(font->lfUnderline, c.underline ? 1 : 0) << c.italic << c.underline << c.strikeOut;
        EXPECT_EQ(font->lfStrikeOut, c.strikeOut ? 1 : 0) << c.italic << c.underline << c.strikeOut;
        // Nothing else is asked for: width, angles, precisions, quality and pitch stay 0.
        EXPECT_EQ(font->lfWidth | font->lfEscapement | font->lfOrientation, 0);
        EXPECT_EQ(font->lfOutPrecision | font->lfClipPrecision | font->lfQuality | font->lfPitchAndFamily, 0);
    }
}

TEST(Report, PointFontsAreSizedForTheDeviceThatMeasures)
{
    enum class Device
    {
        None,    // before BeginDC: the screen, 96 pixels per inch
        Printer, // 600 pixels per inch
        Preview, // drawn on a 96 per inch screen, measured on the printer
    };
    struct Case
    {
        Device device;
        int points; // tenths of a point
        int height;
    };
    const Case cases[] = {
        {Device::Printer, 100, -35},  // 83.3 pixels: 35.1 tenths of a millimetre
        {Device::Printer, 75, -27},   // 62.5 pixels round up to 63: 26.7
        {Device::Printer, -100, -35}, // the sign asked for does not matter
        {Device::Preview, 100, -35},  // the screen would give 13 pixels: 34.4
        {Device::None, 100, -13},     // 13.3 pixels
        {Device::None, 80, -11},      // 10.7 pixels
        {Device::None, -80, -11},     // the sign asked for does not matter
    };
    for (const auto& c : cases) {
        CRecordingDC printer(PrinterAt600());
        CRecordingDC screen{DeviceMetrics{}};
        CReport report;
        if (c.device == Device::Printer)
            report.BeginDC(&printer, nullptr);
        else if (c.device == Device::Preview)
            report.BeginDC(&screen, &printer);
        const int font = report.AddPointFont(u"Sans", c.points, 0, false, false, false);
        EXPECT_EQ(report.Font(font)->lfHeight, c.height) << static_cast<int>(c.device) << " " << c.points;
    }
}

namespace {

// A context that measures text from inside a caller-drawn area.
struct MeasuredInArea : IPageCallbackInfoBase
{
    int width = 0;
    int height = 0;
};

bool MeasureInArea(IDeviceContext* dc, int, IPageCallbackInfoBase* context)
{
    auto* measured = static_cast<MeasuredInArea*>(context);
    LOGFONT font = DefaultFont();
    font.lfHeight = -30;
    const LOGFONT previous = dc->SelectFont(font);
    measured->width = dc->GetTextExtent(u"abc").cx;
    const TEXTMETRIC metrics = dc->GetTextMetrics();
    measured->height = metrics.tmHeight + metrics.tmExternalLeading;
    dc->SelectFont(previous);
    return true;
}

} // namespace

TEST(Report, EachMeasureAsksTheContextItIsMadeFor)
{
    // The drawing context: 10 per character, 40 high by default, no leading.
    // The attribute context: 20 per character, 50 high by default, leading 6.
    CRecordingDC screen;
    CRecordingDC printer(CRecordingDC::DefaultPage(), RecordingMetrics{20, 50, 6});
    CReport report;
    report.BeginDC(&screen, &printer);
    const int font = report.AddFont(u"Sans", -30, 0, false, false, false);
    ITextLine* line = report.CreateTextLine(u"abc", 0, 0, font, 0);
    ITextLine* twoLines = report.CreateTextLine(u"a\nbc", 0, 0, font, 0);
    ITextBox* box = report.CreateTextBox(u"abcdefghij", 0, 0, 100, -1, font, 0);
    box->SetWordWrap(true);
    MeasuredInArea measured;
    IPage* page = report.AddPage();
    page->Add(report.CreatePageCallback(MeasureInArea, &measured, false));

    struct Case
    {
        const char* what;
        int measured;
        int expected;
    };
    const Case cases[] = {
        {"the report's text width: the drawing context", report.GetTextWidth(font, u"abc"), 30},
        {"a line feed is measured as one line", report.GetTextWidth(font, u"a\nbc"), 40},
        {"a text line's width: the attribute context", line->GetWidth(), 60},
        {"a text line with a line feed: one line", twoLines->GetWidth(), 80},
        {"the font height: the attribute context, in the font", report.GetFontHeight(font), 36},
        {"a text box's height: broken and measured on the attribute context", box->GetTextHeight(), 72},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.measured, c.expected) << c.what;

    // A caller-drawn area drawn on the screen measures on the printer, in
    // the font it selects.
    report.EndDC();
    report.DrawPage(0, &screen, &printer);
    EXPECT_EQ(measured.width, 60);
    EXPECT_EQ(measured.height, 36);
    line->Remove();
    twoLines->Remove();
    box->Remove();
}
