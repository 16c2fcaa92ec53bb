// Pixels of cells drawn into images through the painter context, on a 96 dpi
// screen image in pixels and on a 254 dpi page in tenths of a millimetre
// (where one unit is one pixel), with the bundled font.
#include "CellContentCreator.h"
#include "CellDrawer.h"
#include "PlanFixture.h"
#include "PlanTestKit.h"
#include "ScheduleDateData.h"

#include <QImage>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace qmt_plan;
using namespace plan_test;

namespace {

constexpr COLORREF kGrey = 0xC0C0C0;
constexpr COLORREF kPixelWeekend = 0x00FF80;
constexpr COLORREF kBlue = 0xFF0000;
constexpr COLORREF kRed = 0x0000FF;

std::unique_ptr<CCellContent> SampleContent()
{
    auto owned = std::make_unique<CCellContent>();
    CCellContent& content = *owned;
    content.firstHalfColor = kGrey;
    content.secondHalfColor = kPixelWeekend;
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
    EXPECT_EQ(PixelAt(pixels, 90, 22), kPixelWeekend);
    EXPECT_EQ(PixelAt(pixels, 60, 11), kBlue); // the bar: rows 11 to 16
    EXPECT_EQ(PixelAt(pixels, 60, 16), kBlue);
    EXPECT_EQ(PixelAt(pixels, 60, 17), kPixelWeekend); // the second half starts at 10 + 50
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
    EXPECT_EQ(PixelAt(pixels, 300, 100), kPixelWeekend);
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

namespace {

// A week of Ash's row as the schedule grid draws it: contents from the
// creator, cells by the drawer, on a 96 dpi image with the bundled font,
// compared with the stored picture within a tolerance (anti-aliasing of the
// text may differ between builds of the font engine).
TEST(CellScene, AWeekOfAnEmployeeRowMatchesTheStoredPicture)
{
    CPlanTestEnvironment env(PlanFixture());
    env.LogIn(40, 0);
    env.settings.SetString("DecimalSeparatorAlways", u",");
    CCellContentCreator creator;
    creator.LoadSettings();
    creator.formatTodayCell = false;
    CCellDrawer drawer(false);
    drawer.LoadSettings();
    drawer.fontName = RegisterTestFont();
    drawer.maxEntries = 2;
    const int width = 60, height = 24;
    drawer.UpdateFonts(height);
    CEmployeeScheduleDateData::Records records;
    const std::uint32_t first = Day(2024, 1, 2);
    CEmployeeScheduleDateData::CreateRange(records, env.Employee(1), first, first + 7, nullptr, 0,
                                           {env.Group(2)}, true, kKindEverything, true, false);
    qmt_draw::CImageDC image(8 * width, height, 96.0);
    for (int day = 0; day < 8; ++day) {
        const auto content =
            creator.CreateForEmployee(*records[std::size_t(day)], first + std::uint32_t(day), 0, false);
        drawer.Draw(image.DC(), *content, qmt_draw::RECT{day * width, 0, (day + 1) * width, height}, day == 5,
                    false, true);
    }
    const QImage drawn = image.Finish().convertToFormat(QImage::Format_RGB32);
    KeepTestImage(drawn, "scene-week");
    const QImage stored =
        QImage(QStringLiteral(VM_PLAN_TEST_DATA "/scene-week.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(stored.size(), drawn.size()) << "tests/data/scene-week.png is missing or of another size";
    int differing = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            const QRgb a = drawn.pixel(x, y), b = stored.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 64 || std::abs(qGreen(a) - qGreen(b)) > 64 ||
                std::abs(qBlue(a) - qBlue(b)) > 64)
                ++differing;
        }
    EXPECT_LE(differing, drawn.width() * drawn.height() / 50); // at most 2 % of the pixels
    // The selected Sunday is black; Monday the 8th carries the blue overtime text on white.
    EXPECT_EQ(PixelAt(drawn, 5 * width + 2, height - 2), 0x000000u);
    EXPECT_EQ(PixelAt(drawn, 6 * width + 2, 2), 0xFFFFFFu);
}

} // namespace
