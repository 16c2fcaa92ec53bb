// The row header base: lines stacked in both mapping modes, background,
// indented aligned captions, highlight colours, borders under highlighted
// blocks, the dropped last border and the continuation caption.

#include "RowHeaderBase.h"

#include "PlanBaseTestHost.h"
#include "RecordingDC.h"

#include <gtest/gtest.h>
#include <set>
#include <stdexcept>

using namespace qmt_plan;
using qmt_draw::CRecordingDC;
using qmt_draw::RecordedCall;

namespace {

// Lines with a caption each; line 2 is highlighted; every line ends with a
// normal border.
class CTestRowHeader : public CRowHeaderBase
{
public:
    explicit CTestRowHeader(int captionId = 0) : CRowHeaderBase(captionId) {}
    // Stands in for a real caption source: the base calls it for a row and draws what it leaves in
    // info. A row outside 0 to rows - 1 leaves info untouched.
    void GetRowText(int row, RowHeaderRowInfo& info, bool firstVisible, const void*) override
    {
        if (row < 0 || row >= rows)
            return;
        // With failing at its default of -1 this never matches, because negative rows have already
        // returned above.
        if (row == failing)
            throw std::runtime_error("no caption");
        // The two texts differ so that a test can tell which row was asked for as the first
        // visible one.
        info.text = firstVisible ? FormatContinuationText(u"row") : u"line";
        info.alignment = alignment;
        // Integer arithmetic on the height set by the test: at 25 %, a height of 20 gives 5 and a
        // height of 40 gives 10.
        info.indent = m_rowHeight * m_itemIndentRatio / 100;
    }
    bool IsRowHighlighted(int row) override { return highlighted.count(row) > 0; }
    // Rows ask for a normal border even when highlighted, so any highlight border in the recorded
    // calls comes from the base class.
    int GetRowBorderType(int, const void*) override { return kRowBorderNormal; }

    // More rows than any test here draws, so each drawn line has a caption.
    int rows = 10;
    int alignment = AlignLeft;
    int failing = -1;
    std::set<int> highlighted;
};

class RowHeaderBaseTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so settings, strings and log entries don't
    // carry over from one test to the next.
    PlanBaseTestHost host;
};

} // namespace

TEST_F(RowHeaderBaseTest, NothingIsDrawnWithoutARowHeight)
{
    CTestRowHeader header;
    header.LoadSettings(true);
    CRecordingDC dc;
    // The arguments are the context, the first row, the header rectangle, the clip rectangle, the
    // first-visible flag, the data pointer and the flag that drops the last border.
    header.Draw(dc, 0, {0, 0, 100, 100}, {0, 0, 100, 100}, false, nullptr, false);
    EXPECT_TRUE(dc.Calls().empty());
}

TEST_F(RowHeaderBaseTest, LinesFillTheClipWithIndentedCaptionsInBothMappingModes)
{
    struct Case
    {
        int mapMode;
        qmt_draw::RECT header, clip;
        std::vector<qmt_draw::RECT> rows;
        std::vector<int> borders;
    };
    // Rows are 20 high and counted from the header's top, not the clip's. In the first case the
    // clip starts at 25, inside row 1, which is still filled whole from 20 to 40, while row 0 is
    // skipped. In the second case y falls downwards: row 0 covers -10 to -30 and lies outside the
    // clip. Borders sit one unit inside the bottom edge, at 40 - 1 = 39 or -50 + 1 = -49.
    const Case cases[] = {
        {qmt_draw::MM_TEXT,
         {0, 0, 100, 200},
         {0, 25, 100, 60},
         {{0, 20, 100, 40}, {0, 40, 100, 60}},
         {39, 59}},
        {qmt_draw::MM_LOMETRIC,
         {0, -10, 100, -210},
         {0, -35, 100, -70},
         {{0, -30, 100, -50}, {0, -50, 100, -70}},
         {-49, -69}},
    };
    for (const Case& c : cases) {
        CTestRowHeader header;
        header.LoadSettings(true);
        header.m_rowHeight = 20;
        CRecordingDC dc;
        dc.SetMapMode(c.mapMode);
        header.UpdateFonts(dc);
        header.Draw(dc, 0, c.header, c.clip, false, nullptr, false);
        const auto fills = dc.CallsOfKind(RecordedCall::Kind::Fill);
        // Stops the test on a wrong count, since the loop below indexes both lists.
        ASSERT_EQ(fills.size(), c.rows.size());
        for (std::size_t i = 0; i < fills.size(); ++i)
            EXPECT_EQ(fills[i].rect, c.rows[i]);
        const auto lines = dc.CallsOfKind(RecordedCall::Kind::Line);
        ASSERT_EQ(lines.size(), c.borders.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].from.y, c.borders[i]);
        // The caption starts at the indent: 25 % of the row height.
        const auto texts = dc.CallsOfKind(RecordedCall::Kind::TextLine);
        ASSERT_EQ(texts.size(), 2u);
        qmt_draw::POINT at{5, 0};
        // The recorded position is in device units, so the expected logical x is converted with
        // the same context and mapping mode.
        dc.LPtoDP(&at, 1);
        EXPECT_DOUBLE_EQ(texts[0].deviceX, at.x);
    }
}

TEST_F(RowHeaderBaseTest, RightAlignedCaptionEndsTheIndentLeftOfTheEdge)
{
    CTestRowHeader header;
    header.LoadSettings(true);
    header.m_rowHeight = 40;
    header.alignment = AlignRight;
    CRecordingDC dc;
    header.Draw(dc, 0, {0, 0, 200, 40}, {0, 0, 200, 40}, false, nullptr, false);
    const auto texts = dc.CallsOfKind(RecordedCall::Kind::TextLine);
    ASSERT_EQ(texts.size(), 1u);
    // "line" is 40 units wide; the indent is 10.
    qmt_draw::POINT at{150, 0};
    // Counted from the right edge: 200 - 10 for the indent - 40 for the text = 150.
    dc.LPtoDP(&at, 1);
    EXPECT_DOUBLE_EQ(texts[0].deviceX, at.x);
}

TEST_F(RowHeaderBaseTest, HighlightedRowTakesItsColoursAndTheBorderAboveItTheHighlightEdge)
{
    CTestRowHeader header;
    header.LoadSettings(true);
    header.m_rowHeight = 10;
    header.highlighted = {1};
    CRecordingDC dc;
    header.Draw(dc, 0, {0, 0, 50, 30}, {0, 0, 50, 30}, false, nullptr, false);
    const auto fills = dc.CallsOfKind(RecordedCall::Kind::Fill);
    ASSERT_EQ(fills.size(), 3u);
    EXPECT_EQ(fills[0].brush.lbColor, qmt_draw::RGB(255, 255, 255));
    EXPECT_EQ(fills[1].brush.lbColor, qmt_draw::RGB(255, 255, 0));
    // Under row 2 a normal border; under rows 0 and 1 (both edges of the
    // highlighted block) the thick highlight border, drawn after it.
    const auto lines = dc.CallsOfKind(RecordedCall::Kind::Line);
    ASSERT_EQ(lines.size(), 3u);
    // The indices follow drawing order, not position: the border of row 2 at 30 - 1 comes first,
    // then those of rows 0 and 1.
    EXPECT_EQ(lines[0].from.y, 29);
    EXPECT_EQ(lines[0].pen.lopnColor, qmt_draw::RGB(192, 192, 192));
    EXPECT_EQ(lines[1].from.y, 9);
    EXPECT_EQ(lines[1].pen.lopnColor, qmt_draw::RGB(128, 128, 0));
    EXPECT_EQ(lines[1].pen.lopnWidth, 2);
    EXPECT_EQ(lines[2].from.y, 19);
}

TEST_F(RowHeaderBaseTest, DropLastBorderLeavesNoLineUnderTheLastRow)
{
    for (const int mapMode : {qmt_draw::MM_TEXT, qmt_draw::MM_LOMETRIC}) {
        CTestRowHeader header;
        header.LoadSettings(true);
        header.m_rowHeight = 10;
        CRecordingDC dc;
        dc.SetMapMode(mapMode);
        // MM_LOMETRIC has y growing upwards, so a header that extends downwards needs negative
        // coordinates; the sign mirrors both the rectangle and the expected border.
        const int sign = mapMode == qmt_draw::MM_TEXT ? 1 : -1;
        const qmt_draw::RECT rect{0, 0, 50, 20 * sign};
        header.Draw(dc, 0, rect, rect, false, nullptr, true);
        const auto lines = dc.CallsOfKind(RecordedCall::Kind::Line);
        // Two rows of 10 fit, but only the first keeps its border, at 9 or -9; the one at 19 or
        // -19 is dropped.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].from.y, 9 * sign);
    }
}

TEST_F(RowHeaderBaseTest, FirstVisibleLineShowsTheContinuationCaption)
{
    host.strings[31510] = u"%1 (cont.)";
    CTestRowHeader header(31510);
    header.LoadSettings(true);
    header.m_rowHeight = 10;
    CRecordingDC dc;
    // Drawing starts at row 3 with the first-visible flag set. Only that row gets the continuation
    // caption; row 4 below it gets the ordinary one.
    header.Draw(dc, 3, {0, 0, 500, 20}, {0, 0, 500, 20}, true, nullptr, false);
    const auto texts = dc.CallsOfKind(RecordedCall::Kind::TextLine);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, u"row (cont.)");
    EXPECT_EQ(texts[1].text, u"line");
    // A caption without a placeholder, or with a printf conversion, is shown as it stands.
    host.strings[5] = u"%s more";
    EXPECT_EQ(CRowHeaderBase(5).FormatContinuationText(u"x"), u"%s more");
    // Id 0, the default of the test header, yields an empty caption whatever text is passed.
    EXPECT_EQ(CRowHeaderBase(0).FormatContinuationText(u"x"), u"");
}

TEST_F(RowHeaderBaseTest, FontRowHeightIsTheBoldLineHeightTimesTheRatio)
{
    // Set before LoadSettings, which takes the ratio over into the header.
    host.settings->SetInt("RowHeaderFontMinRowHeightRatio", 150);
    CTestRowHeader header;
    header.LoadSettings(true);
    CRecordingDC dc;
    header.UpdateFonts(dc);
    // 9 points at 254 dpi: 31.75 pixels, 32 units high in the recording context.
    EXPECT_EQ(header.m_boldFont.lfWeight, qmt_draw::FW_BOLD);
    EXPECT_EQ(header.m_fontRowHeight, 32 * 150 / 100);
    // The size ratio scales both fonts: 18 points are 63.5 pixels.
    host.settings->SetInt("RowHeaderFontSizeRatio", 200);
    // The changed ratio needs a new load first, then UpdateFonts to rebuild the fonts and the row
    // height from it.
    header.LoadSettings(true);
    header.UpdateFonts(dc);
    // A negative lfHeight asks for a character height rather than a cell height; 63.5 is rounded
    // to 64.
    EXPECT_EQ(header.m_normalFont.lfHeight, -64);
    EXPECT_EQ(header.m_boldFont.lfHeight, -64);
    // The row height ratio of 150 still applies, giving 96.
    EXPECT_EQ(header.m_fontRowHeight, 64 * 150 / 100);
}

TEST_F(RowHeaderBaseTest, ALineWhoseCaptionFailsIsSkippedAndLogged)
{
    CTestRowHeader header;
    header.LoadSettings(true);
    header.m_rowHeight = 10;
    header.failing = 1;
    CRecordingDC dc;
    EXPECT_NO_THROW(header.Draw(dc, 0, {0, 0, 50, 30}, {0, 0, 50, 30}, false, nullptr, false));
    // Rows 0 and 2 keep their captions, so the exception from row 1 ends only that line and not
    // the whole drawing.
    EXPECT_EQ(dc.CallsOfKind(RecordedCall::Kind::TextLine).size(), 2u);
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], u"Drawing a row header line failed: no caption");
}
