#include "CellDrawer.h"

#include "PlanTestKit.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace qmt_plan;
using namespace plan_test;
using qmt_draw::MM_LOMETRIC;
using qmt_draw::MM_TEXT;
using qmt_draw::POINT;
using qmt_draw::RECT;
using Kind = qmt_draw::RecordedCall::Kind;

namespace {

class CellDrawing : public ::testing::Test
{
protected:
    CellDrawing() : env(CFixtureSchedule().Group(1, "Root")), drawer(false) { drawer.LoadSettings(); }

    static CCellContentEntry& AddEntry(CCellContent& content, int kind, const char16_t* text = u"E")
    {
        CCellContentEntry& entry = content.AddEntry();
        entry.fullKind = kind;
        entry.text = text;
        return entry;
    }
    std::vector<std::vector<POINT>> Polygons(const qmt_draw::CRecordingDC& dc) const
    {
        std::vector<std::vector<POINT>> polygons;
        for (const auto& call : dc.CallsOfKind(Kind::Polygon))
            polygons.push_back(call.points);
        return polygons;
    }
    std::vector<RECT> Fills(const qmt_draw::CRecordingDC& dc) const
    {
        std::vector<RECT> fills;
        for (const auto& call : dc.CallsOfKind(Kind::Fill))
            fills.push_back(call.rect);
        return fills;
    }

    CPlanTestEnvironment env;
    CCellDrawer drawer;
};

TEST_F(CellDrawing, OverflowArrowInPixelsAndTenthsOfAMillimetre)
{
    CCellContent content;
    for (int i = 0; i < 3; ++i)
        AddEntry(content, EntryText);
    struct Case
    {
        int mapMode;
        RECT rect;
        std::vector<POINT> arrow;
    } cases[] = {
        // g = min(20 * 18 / 100, 100 * 25 / 100) = 3, x = 100 - 6 - 2, y = 20 - (3 + 2 + 1)
        {MM_TEXT, {0, 0, 100, 20}, {{92, 14}, {98, 14}, {95, 17}}},
        // g = min(200 * 18 / 100, 1000 * 25 / 100) = 36, x = 1000 - 72 - 6, y = -200 + (36 + 6 + 1)
        {MM_LOMETRIC, {0, 0, 1000, -200}, {{922, -157}, {994, -157}, {958, -193}}},
    };
    for (const Case& c : cases) {
        auto dc = MakeRecordingDC(c.mapMode);
        drawer.Draw(*dc, content, c.rect, false, false, true);
        EXPECT_EQ(Polygons(*dc), std::vector<std::vector<POINT>>{c.arrow}) << "map mode " << c.mapMode;
        // Only the first entry is drawn, across the whole cell.
        EXPECT_EQ(dc->CallsOfKind(Kind::TextLine).size(), 1u);
        // Without details neither the arrow nor more entries.
        dc->ClearCalls();
        drawer.Draw(*dc, content, c.rect, false, false, false);
        EXPECT_TRUE(Polygons(*dc).empty());
    }
}

TEST_F(CellDrawing, ABarWithTextIsLiftedAboveTheOverflowArrow)
{
    CCellContent content;
    AddEntry(content, EntryBarWithText).barColor = 0x00FF00;
    AddEntry(content, EntryText);
    drawer.UpdateFonts(40); // bar font 22 units high
    auto dc = MakeRecordingDC(MM_TEXT);
    drawer.Draw(*dc, content, RECT{0, 0, 100, 40}, false, false, true);
    // b = 8; centred it would end at 40 - ((40 - 22 - 8) / 2 + 1) = 34; the
    // arrow's top is 40 - (7 + 2 + 1) = 30, so the bar ends one pixel above it.
    const auto fills = dc->CallsOfKind(Kind::Fill);
    ASSERT_EQ(fills.size(), 2u);
    EXPECT_EQ(fills[1].rect, (RECT{0, 21, 100, 29}));
    EXPECT_EQ(fills[1].brush.lbColor, 0x00FF00u);

    // Alone in the cell the same bar keeps its centred place.
    content.entries.pop_back();
    dc->ClearCalls();
    drawer.Draw(*dc, content, RECT{0, 0, 100, 40}, false, false, true);
    EXPECT_EQ(dc->CallsOfKind(Kind::Fill).at(1).rect, (RECT{0, 26, 100, 34}));

    // In tenths of a millimetre the bar keeps at least 3 units off the bottom.
    drawer.UpdateFonts(100);
    dc = MakeRecordingDC(MM_LOMETRIC);
    drawer.Draw(*dc, content, RECT{0, 0, 300, -100}, false, false, true);
    // b = 20, t = 55: -100 + ((100 - 55 - 20) / 2 + 1) = -87.
    EXPECT_EQ(dc->CallsOfKind(Kind::Fill).at(1).rect, (RECT{0, -67, 300, -87}));
}

TEST_F(CellDrawing, EntryColumnsAndHalfDays)
{
    struct Case
    {
        int maxEntries;
        std::vector<int> parts;
        std::vector<std::pair<int, int>> areas; // left and right of each entry's background
    } cases[] = {
        {1, {PartSecondHalf}, {{50, 100}}},
        {1, {PartFirstHalf}, {{0, 50}}},
        {2, {PartSecondHalf, PartFirstHalf}, {{0, 50}, {50, 100}}}, // halves regardless of parts
        {-1, {1, 1, 1}, {{0, 33}, {33, 66}, {66, 100}}},            // the last column takes the rest
    };
    for (const Case& c : cases) {
        drawer.maxEntries = c.maxEntries;
        CCellContent content;
        for (int part : c.parts) {
            CCellContentEntry& entry = AddEntry(content, EntryBackgroundOnly);
            entry.part = part;
            entry.backgroundColor = 0x0000FF;
        }
        auto dc = MakeRecordingDC(MM_TEXT);
        drawer.Draw(*dc, content, RECT{0, 0, 100, 20}, false, false, true);
        std::vector<std::pair<int, int>> areas;
        for (const RECT& fill : Fills(*dc))
            if (fill.right - fill.left != 100)
                areas.emplace_back(fill.left, fill.right);
        EXPECT_EQ(areas, c.areas) << "case " << (&c - cases);
    }
}

TEST_F(CellDrawing, SignsAndIndicatorsHaveTheirSizes)
{
    CCellContent content;
    CCellContentEntry& entry = AddEntry(content, EntryText);
    entry.hasSign = true;
    entry.sign = SignPlus;
    entry.signColor = 0x0000FF;
    auto dc = MakeRecordingDC(MM_TEXT);
    // 20 * 22 / 100 = 4, made odd: 5. x0 = 1, ym = 0 + (2 + 2).
    drawer.Draw(*dc, content, RECT{0, 0, 100, 20}, false, false, true);
    std::vector<std::pair<POINT, POINT>> lines;
    for (const auto& call : dc->CallsOfKind(Kind::Line))
        lines.emplace_back(call.from, call.to);
    EXPECT_EQ(lines, (std::vector<std::pair<POINT, POINT>>{{{1, 4}, {6, 4}}, {{3, 2}, {3, 7}}}));
    EXPECT_EQ(dc->CallsOfKind(Kind::Line).at(0).pen.lopnColor, 0x0000FFu);

    // In a cell 8 pixels high the sign would be 1: nothing.
    dc->ClearCalls();
    drawer.Draw(*dc, content, RECT{0, 0, 100, 8}, false, false, true);
    EXPECT_TRUE(dc->CallsOfKind(Kind::Line).empty());

    // A circle in tenths of a millimetre: z = 200 * 22 / 100 = 44 -> 45, pen 2.
    entry.sign = SignCircle;
    dc = MakeRecordingDC(MM_LOMETRIC);
    drawer.Draw(*dc, content, RECT{0, 0, 1000, -200}, false, false, true);
    EXPECT_EQ(dc->CallsOfKind(Kind::Ellipse).at(0).rect, (RECT{2, -4, 47, -49}));

    // An indicator is at most half the cell's smaller side.
    CCellContent marked;
    marked.SetIndicator(CornerTopRight, 0x0000FF);
    marked.SetIndicator(CornerBottomLeft, 0xFF0000);
    dc = MakeRecordingDC(MM_TEXT);
    drawer.Draw(*dc, marked, RECT{0, 0, 10, 40}, false, false, true);
    EXPECT_EQ(Polygons(*dc),
              (std::vector<std::vector<POINT>>{{{4, 0}, {9, 0}, {9, 5}}, {{5, 40}, {0, 40}, {0, 35}}}));
    dc = MakeRecordingDC(MM_LOMETRIC);
    drawer.Draw(*dc, marked, RECT{0, 0, 400, -100}, false, false, true);
    EXPECT_EQ(Polygons(*dc).at(0), (std::vector<POINT>{{374, 0}, {399, 0}, {399, -25}}));
}

// Without details an entry takes its compact kind, and signs, indicators
// and the overflow arrow are left out.
TEST_F(CellDrawing, WithoutDetailsTheCompactKindsAndNoMarks)
{
    CCellContent content;
    CCellContentEntry& entry = AddEntry(content, EntryText, u"E");
    entry.compactKind = EntryBar;
    entry.hasSign = true;
    entry.sign = SignMinus;
    AddEntry(content, EntryText, u"L"); // one more than the drawer shows
    content.SetIndicator(CornerTopRight, 0x0000FF);
    const struct
    {
        bool details;
        std::size_t texts, fills, polygons, lines;
    } cases[] = {
        {true, 1, 1, 2, 1},  // the text, the cell; the indicator and the arrow; the minus
        {false, 0, 2, 0, 0}, // the cell and the bar only
    };
    for (const auto& c : cases) {
        auto dc = MakeRecordingDC(MM_TEXT);
        drawer.Draw(*dc, content, RECT{0, 0, 100, 20}, false, false, c.details);
        EXPECT_EQ(dc->CallsOfKind(Kind::DrawText).size() + dc->CallsOfKind(Kind::TextLine).size(), c.texts)
            << c.details;
        EXPECT_EQ(dc->CallsOfKind(Kind::Fill).size(), c.fills) << c.details;
        EXPECT_EQ(Polygons(*dc).size(), c.polygons) << c.details;
        EXPECT_EQ(dc->CallsOfKind(Kind::Line).size(), c.lines) << c.details;
    }
}

// A drawer with the selection frame outlines a selected cell in its day
// colours, each half in its own, none in white ("none").
TEST_F(CellDrawing, SelectionFrameOutlinesTheDayColoursOfTheHalves)
{
    drawer.drawSelectionFrame = true;
    constexpr COLORREF grey = 0xC0C0C0, green = 0x00FF80;
    const struct
    {
        COLORREF first, second;
        bool selected;
        std::vector<COLORREF> lines; // the pen of each line drawn
    } cases[] = {
        {grey, grey, true, {grey, grey, grey, grey}},
        {kNoColor, kNoColor, true, {}},
        {grey, kNoColor, true, {grey, grey, grey}},
        {kNoColor, green, true, {green, green, green}},
        {grey, green, true, {grey, grey, grey, green, green, green}},
        {grey, grey, false, {}},
    };
    for (const auto& c : cases) {
        CCellContent content;
        content.firstHalfColor = c.first;
        content.secondHalfColor = c.second;
        auto dc = MakeRecordingDC(MM_TEXT);
        drawer.Draw(*dc, content, RECT{0, 0, 40, 20}, c.selected, false, true);
        std::vector<COLORREF> pens;
        for (const auto& call : dc->CallsOfKind(Kind::Line))
            pens.push_back(call.pen.lopnColor);
        EXPECT_EQ(pens, c.lines) << "case " << (&c - cases);
    }
}

TEST_F(CellDrawing, SelectionHighlightAndOverrides)
{
    CCellContent content;
    content.firstHalfColor = content.secondHalfColor = 0xC0C0C0;
    content.rowColor = 0x00FFFF;
    AddEntry(content, EntryBar).barColor = 0x00FF00;
    const RECT cell{0, 0, 60, 20};
    struct Case
    {
        bool selectable, selected, highlighted;
        COLORREF background, bar;
    } cases[] = {
        {true, false, false, DarkenColor(0xC0C0C0, 0x00FFFF), 0x00FF00},
        {true, true, false, 0x000000, 0xFFFFFF},                         // black with white bars
        {false, true, false, DarkenColor(0xC0C0C0, 0x00FFFF), 0x00FF00}, // not selectable keeps its grey
        {true, false, true, DarkenColor(0xC0C0C0, 0x80FFFF),
         0x00FF00}, // the highlight replaces the row colour
    };
    for (const Case& c : cases) {
        content.selectable = c.selectable;
        auto dc = MakeRecordingDC(MM_TEXT);
        drawer.Draw(*dc, content, cell, c.selected, c.highlighted, true);
        // The cell, the entry's area when selected, the bar.
        const auto fills = dc->CallsOfKind(Kind::Fill);
        ASSERT_EQ(fills.size(), c.selected && c.selectable ? 3u : 2u) << "case " << (&c - cases);
        EXPECT_EQ(fills.front().brush.lbColor, c.background) << "case " << (&c - cases);
        EXPECT_EQ(fills.back().brush.lbColor, c.bar) << "case " << (&c - cases);
    }
    content.selectable = true;
    content.foregroundOverride = 0x606060;
    content.backgroundOverride = 0xD0E8E8;
    auto dc = MakeRecordingDC(MM_TEXT);
    drawer.Draw(*dc, content, cell, false, false, true);
    const auto fills = dc->CallsOfKind(Kind::Fill);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].brush.lbColor, 0xD0E8E8u);
    EXPECT_EQ(fills[1].brush.lbColor, 0xD0E8E8u); // the entry's area too
    EXPECT_EQ(fills[2].brush.lbColor, 0x606060u);
}

TEST_F(CellDrawing, TextsIndentAtTheCellEdgeAndCentreVertically)
{
    CCellContent content;
    AddEntry(content, EntryText, u"Left").alignment = AlignLeft;
    drawer.maxEntries = -1;
    drawer.UpdateFonts(20); // 13 units high
    auto dc = MakeRecordingDC(MM_TEXT);
    drawer.Draw(*dc, content, RECT{100, 40, 200, 60}, false, false, true);
    auto lines = dc->CallsOfKind(Kind::TextLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].deviceX, 104); // indent 4
    EXPECT_EQ(lines[0].deviceY, 44);  // 40 + 10 - 13 / 2

    content.entries[0]->alignment = AlignRight;
    dc->ClearCalls();
    drawer.Draw(*dc, content, RECT{100, 40, 200, 60}, false, false, true);
    EXPECT_EQ(dc->CallsOfKind(Kind::TextLine).at(0).deviceX, 156); // 200 - 4 - 40

    // In tenths of a millimetre on the 254 dpi page (one unit a pixel).
    content.entries[0]->alignment = AlignLeft;
    drawer.UpdateFonts(100);
    dc = MakeRecordingDC(MM_LOMETRIC);
    drawer.Draw(*dc, content, RECT{100, -200, 400, -300}, false, false, true);
    lines = dc->CallsOfKind(Kind::TextLine);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].deviceX, 110); // indent 10
    EXPECT_EQ(lines[0].deviceY, 217); // y = -250 + 67 / 2 = -217
}

// A text wider than its cell is drawn smaller when the drawer is asked to fit
// it, down to half its font's height, whole and off the cell's borders; the
// views keep cutting it at the edge.
TEST_F(CellDrawing, TextsShrinkToTheirCellWhenAsked)
{
    struct Case
    {
        const char* what;
        bool shrink;
        int width;
        int height; // of the font drawn
        int left;   // of the text line, on the page
    };
    // Cells 100 high: a font 67 high, "E/S1" 4 × 33.5 = 134 wide; a fitted
    // text keeps the indent of 10 from the borders, 5 on either side.
    const Case cases[] = {
        {"room enough: as it is", true, 200, 67, 100 + 100 - 134 / 2},
        {"too narrow: smaller, whole", true, 100, 45, 105},
        {"the views cut it", false, 100, 67, 100},
        {"never below half the height", true, 40, 33, 100},
    };
    for (const Case& c : cases) {
        CCellContent content;
        AddEntry(content, EntryText, u"E/S1").alignment = AlignCentre;
        drawer.shrinkTextToFit = c.shrink;
        drawer.UpdateFonts(100);
        CScaledTextPageDC dc;
        drawer.Draw(dc, content, RECT{100, -200, 100 + c.width, -300}, false, false, true);
        ASSERT_EQ(dc.written.size(), 1u) << c.what;
        EXPECT_EQ(dc.written[0].fontHeight, c.height) << c.what;
        EXPECT_EQ(dc.written[0].logical.left, c.left) << c.what;
    }
}

} // namespace

namespace {

// A device whose fills fail, as a lost printer or a broken paint engine might.
class CFailingDC final : public qmt_draw::CDeviceContextBase
{
public:
    CFailingDC() : CDeviceContextBase(qmt_draw::DeviceMetrics{}) {}
    qmt_draw::TEXTMETRIC GetTextMetrics() const override { return {}; }
    int saves = 0;

protected:
    double MeasureDeviceText(std::u16string_view) const override { return 0; }
    void DeviceLine(double, double, double, double) override {}
    void DeviceRectangle(const qmt_draw::DeviceRect&) override {}
    void DeviceFill(const qmt_draw::DeviceRect&, const qmt_draw::LOGBRUSH&) override
    {
        throw std::runtime_error("the device is gone");
    }
    void DeviceText(double, double, std::u16string_view, const qmt_draw::DeviceRect*) override {}
    void DeviceBitmap(const qmt_draw::Bitmap&, const qmt_draw::DeviceRect&, int, int, int, int) override {}
    void DevicePolygon(const std::vector<double>&) override {}
    void DeviceEllipse(const qmt_draw::DeviceRect&) override {}
};

TEST(CellDrawingFailure, AFailingCellIsLoggedAndLeavesTheContextAsItWas)
{
    CPlanTestEnvironment env(CFixtureSchedule().Group(1, "Root"));
    CCellDrawer drawer(false);
    drawer.LoadSettings();
    CCellContent content;
    content.AddEntry().fullKind = EntryBar;
    CFailingDC dc;
    dc.SetTextColor(0x123456);
    EXPECT_NO_THROW(drawer.Draw(dc, content, RECT{0, 0, 50, 20}, false, false, true));
    ASSERT_EQ(env.logLines.size(), 1u);
    EXPECT_NE(env.logLines[0].find(u"the device is gone"), std::u16string::npos);
    EXPECT_EQ(dc.GetTextColor(), 0x123456u);
    EXPECT_FALSE(dc.RestoreDC(-1)); // nothing left saved
}

} // namespace
