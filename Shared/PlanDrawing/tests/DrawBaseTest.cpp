// The drawing base: border lines one unit inside their row in both mapping
// modes, selection edges over the borders, aligned and fitted text, the
// rectangle tests and the removal of the outermost border.

#include "DrawBase.h"

#include "PlanBaseTestHost.h"
#include "RecordingDC.h"

#include <gtest/gtest.h>

using namespace qmt_plan;
using qmt_draw::CRecordingDC;
using qmt_draw::RecordedCall;

namespace {

struct DrawnLine
{
    qmt_draw::POINT from, to;
    int width;
    COLORREF colour;
};

// Keeps the order of drawing, on which several tests rely, because a later line paints over an
// earlier one.
std::vector<DrawnLine> Lines(const CRecordingDC& dc)
{
    std::vector<DrawnLine> lines;
    for (const RecordedCall& call : dc.CallsOfKind(RecordedCall::Kind::Line))
        lines.push_back({call.from, call.to, call.pen.lopnWidth, call.pen.lopnColor});
    return lines;
}

class DrawBaseTest : public ::testing::Test
{
protected:
    // Built before the test body runs, so it is in place when LoadSettings reads the settings.
    // GoogleTest makes a new fixture object, and with it a new host, for each test.
    PlanBaseTestHost host;
};

} // namespace

TEST_F(DrawBaseTest, RowBorderLiesOneUnitInsideTheRowInBothMappingModes)
{
    struct Case
    {
        int mapMode, y, drawnAt, width;
    };
    // On screen y grows downwards, so inside a row ending at 100 means 99. In print y grows
    // upwards and the row ends at -100, so inside means -99. The default width differs as well: 1
    // on screen and 2 in print.
    const Case cases[] = {{qmt_draw::MM_TEXT, 100, 99, 1}, {qmt_draw::MM_LOMETRIC, -100, -99, 2}};
    for (const Case& c : cases) {
        CDrawBase base;
        base.LoadSettings();
        CRecordingDC dc;
        dc.SetMapMode(c.mapMode);
        RowBorderLines lines;
        // Lines are grouped under type and colour, and each group lists the y values of its row
        // ends, not yet moved inwards.
        lines[{kRowBorderNormal, base.m_rowBorderColor}].push_back(c.y);
        base.DrawRowBorders(dc, lines, 0, 50, {});
        const auto drawn = Lines(dc);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].from, (qmt_draw::POINT{0, c.drawnAt}));
        EXPECT_EQ(drawn[0].to, (qmt_draw::POINT{50, c.drawnAt}));
        EXPECT_EQ(drawn[0].width, c.width);
        EXPECT_EQ(drawn[0].colour, qmt_draw::RGB(192, 192, 192));
    }
}

TEST_F(DrawBaseTest, NormalLinesComeBeforeThickOnesWhateverTheirColours)
{
    CDrawBase base;
    base.LoadSettings();
    CRecordingDC dc;
    RowBorderLines lines;
    // The thick line goes in first, to show that the order of insertion does not matter.
    lines[{kRowBorderThick, qmt_draw::RGB(0, 0, 0)}].push_back(20);
    lines[{kRowBorderNormal, qmt_draw::RGB(255, 0, 0)}].push_back(40);
    lines[{kRowBorderNormal, qmt_draw::RGB(0, 0, 255)}].push_back(60);
    base.DrawRowBorders(dc, lines, 0, 10, {});
    const auto drawn = Lines(dc);
    ASSERT_EQ(drawn.size(), 3u);
    // Two entries of type 1 with their own pens, then the thick line.
    EXPECT_EQ(drawn[0].from.y, 39);
    // Red before blue fits keys sorted by type and then by colour value: as a COLORREF red is 255,
    // while blue is 0xFF0000.
    EXPECT_EQ(drawn[0].colour, qmt_draw::RGB(255, 0, 0));
    EXPECT_EQ(drawn[1].from.y, 59);
    EXPECT_EQ(drawn[1].colour, qmt_draw::RGB(0, 0, 255));
    EXPECT_EQ(drawn[2].from.y, 19);
    EXPECT_EQ(drawn[2].width, 2);
}

TEST_F(DrawBaseTest, SelectedCellOnAThickBorderGetsTheSelectionColourAtTheThickWidth)
{
    // Has to be set before LoadSettings, which copies the settings into the drawing base.
    host.settings->SetColor("CellSelectionRowBorderColor", qmt_draw::RGB(255, 0, 255));
    CDrawBase base;
    base.LoadSettings();
    CRecordingDC dc;
    RowBorderLines lines;
    lines[{kRowBorderThick, base.m_thickRowBorderColor}].push_back(30);
    // Both cells touch y 30, but only the first ends there. The second begins at 30 and ends at
    // 50, where no border is listed, so it adds no line.
    base.DrawRowBorders(dc, lines, 0, 100, {{20, 10, 40, 30}, {40, 30, 60, 50}});
    const auto drawn = Lines(dc);
    ASSERT_EQ(drawn.size(), 2u);
    // Drawn second and so over the border, from x 20 to 40 of the first cell. The 30 moves inwards
    // to 29 just like the border itself.
    EXPECT_EQ(drawn[1].from, (qmt_draw::POINT{20, 29}));
    EXPECT_EQ(drawn[1].to, (qmt_draw::POINT{40, 29}));
    EXPECT_EQ(drawn[1].width, 2);
    EXPECT_EQ(drawn[1].colour, qmt_draw::RGB(255, 0, 255));
}

TEST_F(DrawBaseTest, ColumnBordersLieExactlyAtXWithTheSelectedCellsRightEdges)
{
    CDrawBase base;
    base.LoadSettings();
    CRecordingDC dc;
    base.DrawColumnBorders(dc, {20, 40}, 0, 100, 1, qmt_draw::RGB(1, 2, 3), {{0, 10, 20, 30}});
    const auto drawn = Lines(dc);
    // Two borders and one selection edge. The edge follows directly after the border at its own x
    // 20 and covers y 10 to 30 of the cell; x is not moved inwards as the y of row borders is.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0].from, (qmt_draw::POINT{20, 0}));
    EXPECT_EQ(drawn[0].to, (qmt_draw::POINT{20, 100}));
    EXPECT_EQ(drawn[1].from, (qmt_draw::POINT{20, 10}));
    EXPECT_EQ(drawn[1].to, (qmt_draw::POINT{20, 30}));
    EXPECT_EQ(drawn[1].colour, qmt_draw::RGB(255, 255, 255));
    EXPECT_EQ(drawn[2].from.x, 40);
    EXPECT_EQ(drawn[2].colour, qmt_draw::RGB(1, 2, 3));
}

TEST_F(DrawBaseTest, SettingsAreReadAndAKeyRemovedFallsBackToItsDefault)
{
    host.settings->SetInt("GridRowBorderWidth", 3);
    host.settings->SetBool("ThickHighlightedItemBorder", false);
    CDrawBase base;
    base.LoadSettings();
    EXPECT_EQ(base.m_rowBorderWidth, 3);
    EXPECT_FALSE(base.m_thickHighlightedItemBorder);
    host.settings->Remove("GridRowBorderWidth");
    // Loading a second time into the same object must overwrite the 3 read before, even though the
    // key is now gone.
    base.LoadSettings();
    EXPECT_EQ(base.m_rowBorderWidth, 1);
}

TEST_F(DrawBaseTest, TheEdgeOfAHighlightedBlockTakesTheHighlightBorder)
{
    CDrawBase base;
    base.LoadSettings();
    int type = 0;
    COLORREF colour = 0;
    // Without a border there is nothing to choose, even where the two highlight flags differ.
    EXPECT_FALSE(base.ChooseRowBorder(kRowBorderNone, false, true, type, colour));
    // The flags differ, so this is the edge of a block: a normal border becomes thick and takes
    // the highlight colour. With both flags true the line lies inside the block and stays normal
    // and grey.
    ASSERT_TRUE(base.ChooseRowBorder(kRowBorderNormal, false, true, type, colour));
    EXPECT_EQ(type, kRowBorderThick);
    EXPECT_EQ(colour, qmt_draw::RGB(128, 128, 0));
    ASSERT_TRUE(base.ChooseRowBorder(kRowBorderNormal, true, true, type, colour));
    EXPECT_EQ(type, kRowBorderNormal);
    EXPECT_EQ(colour, qmt_draw::RGB(192, 192, 192));
    base.m_thickHighlightedItemBorder = false;
    ASSERT_TRUE(base.ChooseRowBorder(kRowBorderThick, true, false, type, colour));
    // With the setting off the edge is normal even though a thick border was asked for.
    EXPECT_EQ(type, kRowBorderNormal);
}

TEST_F(DrawBaseTest, AlignedTextPlacement)
{
    // The recording context measures 10 units per character, 40 units high.
    struct Case
    {
        const char16_t* text;
        int mapMode;
        qmt_draw::RECT rect;
        int alignment;
        qmt_draw::POINT at;
    };
    // "abc" is 30 wide and 40 high. In a rectangle of 100 by 60 it starts at (100 - 30) / 2 = 35
    // when centred and at 70 on the right, with its top at (60 - 40) / 2 = 10. In print the middle
    // is -130, and half the height above it is -110.
    const Case cases[] = {
        {u"abc", qmt_draw::MM_TEXT, {0, 0, 100, 60}, AlignLeft, {0, 10}},
        {u"abc", qmt_draw::MM_TEXT, {0, 0, 100, 60}, AlignCentre, {35, 10}},
        {u"abc", qmt_draw::MM_TEXT, {0, 0, 100, 60}, AlignRight, {70, 10}},
        // Wider than the rectangle: starts at its left edge, cut on the right.
        {u"abcdefghijkl", qmt_draw::MM_TEXT, {5, 0, 100, 60}, AlignCentre, {5, 10}},
        {u"abcdefghijkl", qmt_draw::MM_TEXT, {5, 0, 100, 60}, AlignRight, {5, 10}},
        // In print y grows upwards: the text's top lies half its height above the middle.
        {u"abc", qmt_draw::MM_LOMETRIC, {0, -100, 100, -160}, AlignCentre, {35, -110}},
    };
    for (const Case& c : cases) {
        CRecordingDC dc;
        dc.SetMapMode(c.mapMode);
        DrawAlignedText(dc, c.text, c.rect, c.rect, c.alignment);
        const auto texts = dc.CallsOfKind(RecordedCall::Kind::DrawText);
        const auto lines = dc.CallsOfKind(RecordedCall::Kind::TextLine);
        ASSERT_EQ(lines.size(), 1u) << std::string(c.text, c.text + 3);
        qmt_draw::POINT at{c.at};
        // The context records text in device units, so the expected logical point is converted the
        // same way. LPtoDP changes the point in place, hence the copy of the constant case.
        dc.LPtoDP(&at, 1);
        EXPECT_DOUBLE_EQ(lines[0].deviceX, at.x);
        EXPECT_DOUBLE_EQ(lines[0].deviceY, at.y);
    }
    CRecordingDC dc;
    DrawAlignedText(dc, u"", {0, 0, 10, 10}, {0, 0, 10, 10}, AlignLeft);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST_F(DrawBaseTest, FittedTextExactlyAsWideAsItsRectangleIsCentred)
{
    CRecordingDC dc;
    // Three characters of 10 units fill the 30 exactly, and this limit still counts as fitting.
    // The ampersand takes up width like any character, as DT_NOPREFIX keeps it from marking an
    // underline.
    DrawFittedText(dc, u"a&b", {0, 0, 30, 20});
    const auto texts = dc.CallsOfKind(RecordedCall::Kind::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_TRUE(texts[0].format & qmt_draw::DT_CENTER);
    EXPECT_TRUE(texts[0].format & qmt_draw::DT_NOPREFIX);
    EXPECT_TRUE(texts[0].format & qmt_draw::DT_SINGLELINE);
    // Without clearing, index 0 below would still be the first text. The second one needs 40 units
    // in a width of 30 and is not centred.
    dc.ClearCalls();
    DrawFittedText(dc, u"a&bc", {0, 0, 30, 20});
    EXPECT_FALSE(dc.CallsOfKind(RecordedCall::Kind::DrawText)[0].format & qmt_draw::DT_CENTER);
}

TEST_F(DrawBaseTest, RectangleTestsOrderTheCornersFirst)
{
    // The corners are given in reverse and still span 10 by 10. The next rectangle has equal left
    // and right edges, so it is empty despite its height.
    EXPECT_FALSE(IsNormalizedRectEmpty({10, 10, 0, 0}));
    EXPECT_TRUE(IsNormalizedRectEmpty({10, 0, 10, 20}));
    // Print coordinates, with the top above the bottom: the two share x 40 to 50 and y -150 to
    // -160. The pair after it merely touches at x 10, which is no intersection.
    EXPECT_TRUE(NormalizedRectsIntersect({0, -100, 50, -200}, {40, -150, 60, -160}));
    EXPECT_FALSE(NormalizedRectsIntersect({0, 0, 10, 10}, {10, 0, 20, 10}));
}

TEST_F(DrawBaseTest, RemoveOutermostRowBorderDropsOneOccurrence)
{
    RowBorderLines lines;
    lines[{1, 5}] = {40, 20};
    lines[{2, 0}] = {40};
    // The greatest height is 40 and occurs under both keys; just the one under the first key goes.
    RemoveOutermostRowBorder(lines, 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[(std::pair<int, COLORREF>{1, 5})], std::vector<int>{20});
    EXPECT_EQ(lines[(std::pair<int, COLORREF>{2, 0})], std::vector<int>{40});
    RemoveOutermostRowBorder(lines, 1);
    // Now the 40 under the second key was the outermost, and its emptied entry went with it. The
    // 20 left over is taken by the next call, and a call on no lines at all changes nothing.
    EXPECT_EQ(lines.size(), 1u);
    RemoveOutermostRowBorder(lines, 0);
    EXPECT_TRUE(lines.empty());
    RemoveOutermostRowBorder(lines, 0);
    EXPECT_TRUE(lines.empty());
    // The same height twice in one list: one of them goes.
    lines[{1, 5}] = {40, 20, 40};
    RemoveOutermostRowBorder(lines, 1);
    // Of the two equal heights the first goes: dropping the last would have left {40, 20}.
    EXPECT_EQ(lines[(std::pair<int, COLORREF>{1, 5})], (std::vector<int>{20, 40}));
}
