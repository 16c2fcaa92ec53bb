/*
 * Checks the device context that records its calls instead of drawing, so mapping, saved state,
 * text placement and clipping can be tested without a screen or fonts. Text has fixed metrics, ten
 * units per character and lines as high as the font, so the expected numbers can be worked out by
 * hand. Each test builds its own context, draws or measures, and then looks at return values or at
 * the list from Calls() and CallsOfKind(). Measuring adds nothing to that list.
 */
#include "RecordingDC.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>

using namespace qmt_draw;

namespace {

LOGFONT FontOfHeight(int height)
{
    LOGFONT font = DefaultFont();
    font.lfHeight = height;
    return font;
}

// At 600 dots per inch, 4961 by 7016 pixels come to about 210 by 297 mm; the printable area is
// smaller than the paper, as on a real printer.
DeviceMetrics PrinterAt600()
{
    DeviceMetrics metrics;
    metrics.dpiX = metrics.dpiY = 600;
    metrics.physicalWidth = 4961;
    metrics.physicalHeight = 7016;
    metrics.printableWidth = 4800;
    metrics.printableHeight = 6800;
    return metrics;
}

} // namespace

TEST(RecordingDC, MapsTenthsOfAMillimetreWithYUpwards)
{
    CRecordingDC dc(PrinterAt600());
    POINT identity[] = {{12, 34}};
    dc.LPtoDP(identity, 1);
    EXPECT_EQ(identity[0], (POINT{12, 34})); // MM_TEXT: logical units are pixels

    // SetMapMode returns the mode that was in force before.
    EXPECT_EQ(dc.SetMapMode(MM_LOMETRIC), MM_TEXT);
    POINT points[] = {{254, -254}, {0, 0}, {-127, 508}};
    dc.LPtoDP(points, 3);
    // 254 tenths of a millimetre are one inch, thus 600 pixels, and y changes its sign. For the
    // third point, -127 gives -300 and 508 gives -1200.
    EXPECT_EQ(points[0], (POINT{600, 600}));
    EXPECT_EQ(points[1], (POINT{0, 0}));
    EXPECT_EQ(points[2], (POINT{-300, -1200}));
    dc.DPtoLP(points, 3);
    EXPECT_EQ(points[0], (POINT{254, -254}));
    EXPECT_EQ(points[2], (POINT{-127, 508}));

    EXPECT_EQ(dc.SetMapMode(99), MM_LOMETRIC); // unknown modes change nothing
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 4961);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 600);
    // An index the context does not know yields 0.
    EXPECT_EQ(dc.GetDeviceCaps(12345), 0);
}

TEST(RecordingDC, RestoreBringsBackEverySavedSetting)
{
    CRecordingDC dc;
    dc.SelectFont(FontOfHeight(-30));
    dc.SelectPen(LOGPEN{PS_DASH, 5, RGB(1, 2, 3)});
    dc.SetTextColor(RGB(9, 9, 9));
    // Levels count from 1, and the number returned is the one to hand to RestoreDC.
    const int level = dc.SaveDC();
    EXPECT_EQ(level, 1);

    // Changes each kind of setting after the save, so that one left out of the restore shows up
    // below.
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectFont(FontOfHeight(-80));
    dc.SelectPen(NullPen());
    dc.SetTextColor(RGB(200, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.IntersectClipRect(RECT{0, 0, 10, -10});
    EXPECT_EQ(dc.SaveDC(), 2);

    // Only two levels exist; the failed call must leave both in place for the next line.
    EXPECT_FALSE(dc.RestoreDC(3));
    EXPECT_TRUE(dc.RestoreDC(1)); // drops level 2 as well
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetTextMetrics().tmHeight, 30);
    // There is no getter for the pen in use here: selecting another one returns the pen that was
    // restored.
    EXPECT_EQ(dc.SelectPen(NullPen()), (LOGPEN{PS_DASH, 5, RGB(1, 2, 3)}));
    EXPECT_EQ(dc.GetTextColor(), RGB(9, 9, 9));
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    RECT box;
    EXPECT_TRUE(dc.GetClipBox(&box));
    EXPECT_EQ(box, (RECT{0, 0, 2000, 2870})); // no clipping: the printable region
    EXPECT_FALSE(dc.RestoreDC(-1));           // nothing saved any more
}

TEST(RecordingDC, MeasuresWithFixedMetrics)
{
    CRecordingDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    dc.SelectFont(FontOfHeight(-40));

    RECT single{10, -10, 10, -10};
    // The surrogate pair counts as one character, so three characters make the text 30 wide: right
    // becomes 10 + 30, and bottom -10 - 40. The return value is the height.
    EXPECT_EQ(dc.DrawText(u"ab\U0001F600", &single, DT_CALCRECT | DT_SINGLELINE), 40);
    EXPECT_EQ(single, (RECT{10, -10, 40, -50})); // the text height lies below the top

    RECT wrapped{0, 0, 50, 0};
    // "aa bb" takes 5 characters, exactly the 50 available, and stays on one line; "cc" starts a
    // second, giving 2 * 40 = 80.
    EXPECT_EQ(dc.DrawText(u"aa bb cc", &wrapped, DT_CALCRECT | DT_WORDBREAK), 80);
    EXPECT_EQ(wrapped, (RECT{0, 0, 50, -80}));

    dc.SetMapMode(MM_TEXT);
    RECT down{0, 0, 0, 0};
    dc.DrawText(u"abc", &down, DT_CALCRECT);
    // In MM_TEXT y points down, so the same calculation moves bottom to +40.
    EXPECT_EQ(down, (RECT{0, 0, 30, 40}));
    EXPECT_EQ(dc.GetTextExtent(u"abcd"), (SIZE{40, 40}));
    EXPECT_TRUE(dc.Calls().empty()); // measuring draws nothing
}

TEST(RecordingDC, PlacesLinesByTheAlignmentFlags)
{
    struct Case
    {
        unsigned format;
        std::u16string shown;
        double x;
        double y;
    };
    // "ab" is 20 wide and 40 high in a box of 100 by 100: right gives 100 - 20 = 80, centre 80 / 2
    // = 40, bottom 100 - 40 = 60 and vertical centre 60 / 2 = 30. One logical unit is one pixel on
    // the default device, so these are device coordinates too.
    const Case cases[] = {
        {DT_SINGLELINE, u"ab", 0, 0},
        {DT_SINGLELINE | DT_RIGHT, u"ab", 80, 0},
        {DT_SINGLELINE | DT_CENTER, u"ab", 40, 0},
        {DT_SINGLELINE | DT_BOTTOM, u"ab", 0, 60},
        {DT_SINGLELINE | DT_VCENTER, u"ab", 0, 30},
    };
    for (const auto& c : cases) {
        CRecordingDC dc;
        dc.SetMapMode(MM_LOMETRIC);
        dc.SelectFont(FontOfHeight(-40));
        RECT rect{0, 0, 100, -100};
        dc.DrawText(u"ab", &rect, c.format);
        const auto lines = dc.CallsOfKind(RecordedCall::Kind::TextLine);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, c.shown);
        EXPECT_DOUBLE_EQ(lines[0].deviceX, c.x) << c.format;
        EXPECT_DOUBLE_EQ(lines[0].deviceY, c.y) << c.format;
        // Without DT_NOCLIP the line is marked as cut to the rectangle.
        EXPECT_TRUE(lines[0].clipped);
    }
}

TEST(RecordingDC, WordEllipsisShortensAtAWord)
{
    CRecordingDC dc;
    RECT rect{0, 0, 120, 40};
    dc.DrawText(u"alpha beta gamma", &rect, DT_SINGLELINE | DT_WORD_ELLIPSIS | DT_NOCLIP);
    const auto calls = dc.Calls();
    // One DrawText is recorded twice: the call with its full text, then the line as it was laid
    // out.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, RecordedCall::Kind::DrawText);
    EXPECT_EQ(calls[0].text, u"alpha beta gamma");
    // 120 units hold 12 characters. "alpha beta..." needs 13, so the cut falls back to the word
    // before.
    EXPECT_EQ(calls[1].text, u"alpha...");
    EXPECT_FALSE(calls[1].clipped);
}

TEST(RecordingDC, ClippingIntersects)
{
    CRecordingDC dc;
    dc.SetMapMode(MM_LOMETRIC);
    EXPECT_TRUE(dc.IntersectClipRect(RECT{0, 0, 100, -100}));
    EXPECT_TRUE(dc.IntersectClipRect(RECT{50, -50, 200, -200}));
    RECT box;
    dc.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{50, -50, 100, -100}));
    // The new rectangle misses the current clip altogether. The false result tells that nothing is
    // left, and the clip stays empty for the query after it.
    EXPECT_FALSE(dc.IntersectClipRect(RECT{300, -300, 400, -400}));
    EXPECT_FALSE(dc.GetClipBox(&box));
}

TEST(RecordingDC, SolidFillLeavesItsColourAsBackground)
{
    CRecordingDC dc;
    dc.FillSolidRect(RECT{0, 0, 10, 10}, RGB(10, 20, 30));
    EXPECT_EQ(dc.GetBkColor(), RGB(10, 20, 30));
    // The fill goes into the list as an ordinary one with a solid brush of the given colour.
    const auto fills = dc.CallsOfKind(RecordedCall::Kind::Fill);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].brush, (LOGBRUSH{BS_SOLID, RGB(10, 20, 30), 0}));
}

// Coordinates, sizes and font heights at the ends of the int range: widths
// and far edges beyond it stand at its end rather than wrap around, and a
// bitmap's source is never taken from outside the bitmap.
TEST(RecordingDC, ValuesAtTheEndsOfTheIntRangeDoNotWrapAround)
{
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    CRecordingDC dc;
    dc.SelectFont(FontOfHeight(-40));

    // As wide as the range: two words on one line, its right edge at the end.
    RECT across{kMin + 20, 0, kMax - 20, 0};
    EXPECT_EQ(dc.DrawText(u"aa bb", &across, DT_CALCRECT | DT_WORDBREAK), 40);
    // The box is wider than an int can hold, yet the text needs only 5 * 10 = 50, so right is kMin
    // + 20 + 50.
    EXPECT_EQ(across, (RECT{kMin + 20, 0, kMin + 70, 40}));
    RECT cut{kMin + 20, 0, kMax - 20, 0};
    dc.DrawText(u"aa bb", &cut, DT_SINGLELINE | DT_END_ELLIPSIS);
    ASSERT_FALSE(dc.CallsOfKind(RecordedCall::Kind::TextLine).empty());
    EXPECT_EQ(dc.CallsOfKind(RecordedCall::Kind::TextLine).back().text, u"aa bb") << "it fits, uncut";
    // A text box that ends past the corner of the range ends at it.
    RECT low{kMax - 20, kMax - 10, kMax - 20, kMax - 10};
    EXPECT_EQ(dc.DrawText(u"abc\ncd", &low, DT_CALCRECT), 80);
    // The right edge would be kMax - 20 + 30 and the bottom kMax - 10 + 80; both stop at kMax,
    // while the returned height stays 80.
    EXPECT_EQ(low, (RECT{kMax - 20, kMax - 10, kMax, kMax}));
    // Lines higher together than the range.
    dc.SelectFont(FontOfHeight(-(1 << 30)));
    RECT high{0, 0, 0, 0};
    // Three lines of 2^30 exceed 2^31 - 1, so both the height and the bottom edge stop at kMax.
    EXPECT_EQ(dc.DrawText(u"a\nb\nc", &high, DT_CALCRECT), kMax);
    EXPECT_EQ(high.bottom, kMax);
    // A text measured wider than the range measures as wide as it.
    dc.FixedMetrics().charWidth = kMax;
    EXPECT_EQ(dc.GetTextExtent(u"ab").cx, kMax);
    dc.FixedMetrics().charWidth = 10;
    // The lowest height has no positive counterpart: the highest stands in.
    dc.SelectFont(FontOfHeight(kMin));
    EXPECT_EQ(dc.GetTextMetrics().tmHeight, kMax);
    // kMax * 4 does not fit an int, so the expected ascent is worked out in 64 bits.
    EXPECT_EQ(dc.GetTextMetrics().tmAscent, int(std::int64_t(kMax) * 4 / 5));

    Bitmap bitmap;
    bitmap.width = bitmap.height = 2;
    bitmap.pixels.assign(4, 0xFF000000);
    // In the refused rows, offset plus size lies beyond the bitmap. With kMax + 1 a plain int sum
    // would wrap to a negative number and seem to fit.
    const struct
    {
        int srcX, srcY, srcWidth, srcHeight;
        bool drawn;
    } sources[] = {
        {0, 0, 2, 2, true},
        {1, 1, 1, 1, true},
        {kMax, 0, 1, 1, false},
        {0, kMax, 1, 1, false},
        {1, 0, kMax, 1, false},
        {0, 1, 1, kMax, false},
        {kMax, kMax, kMax, kMax, false},
    };
    for (const auto& s : sources)
        EXPECT_EQ(dc.StretchBitmap(bitmap, 0, 0, 10, 10, s.srcX, s.srcY, s.srcWidth, s.srcHeight), s.drawn)
            << s.srcX << ", " << s.srcY << ", " << s.srcWidth << " x " << s.srcHeight;
    // A target that reaches past the end of the range is drawn up to it.
    EXPECT_TRUE(dc.StretchBitmap(bitmap, kMax - 5, kMax - 5, 100, 100, 0, 0, 2, 2));
}
