// Pixels of cells drawn into images through the painter context, on a 96 dpi
// screen image in pixels and on a 254 dpi page in tenths of a millimetre
// (where one unit is one pixel), with the bundled font.
#include "CellDrawer.h"
#include "PlanTestKit.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace qmt_plan;
using namespace plan_test;

namespace {

constexpr COLORREF kGrey = 0xC0C0C0;
constexpr COLORREF kWeekend = 0x00FF80;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kRed = 0x0000FF;

std::unique_ptr<CCellContent> SampleContent()
{
    auto owned = std::make_unique<CCellContent>();
    CCellContent& content = *owned;
    content.firstHalfColor = kGrey;
    content.secondHalfColor = kWeekend;
    CCellContentEntry& bar = content.AddEntry();
    bar.fullKind = EntryBar;
    bar.barColor = kBlue;
    content.SetIndicator(CornerTopLeft, kRed);
    return owned;
}

class CellPixels : public ::testing::Test
{
protected:
    CellPixels() : env(CFixtureSchedule().Group(1, "Root")), drawer(false)
    {
        drawer.LoadSettings();
        drawer.fontName = RegisterTestFont();
    }
    int DarkPixels(const QImage& image, int left, int top, int right, int bottom) const
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (qGray(image.pixel(x, y)) < 100)
                    ++count;
        return count;
    }

    CPlanTestEnvironment env;
    CCellDrawer drawer;
};

TEST_F(CellPixels, ScreenImageInPixels)
{
    ASSERT_FALSE(drawer.fontName.empty());
    qmt_draw::CImageDC image(120, 30, 96.0);
    drawer.UpdateFonts(20);
    drawer.Draw(image.DC(), *SampleContent(), qmt_draw::RECT{10, 5, 110, 25}, false, false, true);
    const QImage& pixels = image.Finish();
    KeepTestImage(pixels, "cell-96dpi");
    EXPECT_EQ(PixelAt(pixels, 30, 22), kGrey);
    EXPECT_EQ(PixelAt(pixels, 90, 22), kWeekend);
    EXPECT_EQ(PixelAt(pixels, 60, 11), kBlue); // the bar: rows 11 to 16
    EXPECT_EQ(PixelAt(pixels, 60, 16), kBlue);
    EXPECT_EQ(PixelAt(pixels, 60, 17), kWeekend); // the second half starts at 10 + 50
    EXPECT_EQ(PixelAt(pixels, 59, 10), kGrey);
    EXPECT_EQ(PixelAt(pixels, 11, 6), kRed); // the indicator in the top left corner
    EXPECT_EQ(PixelAt(pixels, 5, 2), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(pixels, 112, 15), 0xFFFFFFu);
}

TEST_F(CellPixels, PageImageInTenthsOfAMillimetre)
{
    qmt_draw::CImageDC image(400, 120, 254.0);
    image.DC().SetMapMode(qmt_draw::MM_LOMETRIC);
    drawer.UpdateFonts(100);
    drawer.Draw(image.DC(), *SampleContent(), qmt_draw::RECT{20, -10, 380, -110}, false, false, true);
    const QImage& pixels = image.Finish();
    KeepTestImage(pixels, "cell-254dpi");
    // H = 100, bar b = 33 from -43 down to -76.
    EXPECT_EQ(PixelAt(pixels, 100, 100), kGrey);
    EXPECT_EQ(PixelAt(pixels, 300, 100), kWeekend);
    EXPECT_EQ(PixelAt(pixels, 200, 45), kBlue);
    EXPECT_EQ(PixelAt(pixels, 200, 74), kBlue);
    EXPECT_NE(PixelAt(pixels, 200, 40), kBlue);
    EXPECT_NE(PixelAt(pixels, 200, 79), kBlue);
    EXPECT_EQ(PixelAt(pixels, 22, 12), kRed);
    EXPECT_EQ(PixelAt(pixels, 10, 60), 0xFFFFFFu);
}

TEST_F(CellPixels, TextIsClippedAtTheCellsEdge)
{
    CCellContent content;
    CCellContentEntry& entry = content.AddEntry();
    entry.text = u"WWWWWWWWWWWWWWWWWWWW";
    entry.alignment = AlignLeft;
    entry.textColor = 0;
    for (double dpi : {96.0, 254.0}) {
        qmt_draw::CImageDC image(200, 40, dpi);
        drawer.UpdateFonts(20);
        drawer.Draw(image.DC(), content, qmt_draw::RECT{10, 10, 90, 30}, false, false, true);
        const QImage& pixels = image.Finish();
        EXPECT_GT(DarkPixels(pixels, 10, 10, 90, 30), 20) << dpi << " dpi";
        EXPECT_EQ(DarkPixels(pixels, 90, 0, 200, 40), 0) << dpi << " dpi";
        EXPECT_EQ(DarkPixels(pixels, 0, 0, 10, 40), 0) << dpi << " dpi";
    }
}

} // namespace
