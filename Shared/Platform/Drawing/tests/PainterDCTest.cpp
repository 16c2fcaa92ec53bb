/*
 * Draws through the painter-backed device context and checks the outcome by reading pixels or by
 * comparing the measurements it reports. Tests on the fixture draw in MM_LOMETRIC through Dc()
 * onto a fresh 400 by 400 image and call Finish() before they look at it. The free-standing tests
 * wrap a QPainter of their own, on an image, a PDF printer or a PDF writer. Text is checked by
 * counting pixels in an area rather than at exact spots, since glyph shapes depend on the
 * installed fonts.
 */
#include "PainterDC.h"

#include "GuiApp.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

using namespace qmt_draw;

namespace {

// At 254 pixels per inch one pixel is a tenth of a millimetre, so logical
// (x, y) in MM_LOMETRIC is pixel (x, -y).
constexpr double kOnePixelPerUnit = 254.0;

// Google Test builds a new fixture object for each test, so map mode, pen, brush and clipping
// never carry over from one test to the next.
class PainterDCTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGuiApplication();
        // Has to follow EnsureGuiApplication(), so the image is built here and not in a member
        // initialiser.
        m_image = std::make_unique<CImageDC>(400, 400, kOnePixelPerUnit);
        Dc().SetMapMode(MM_LOMETRIC);
    }
    IDeviceContext& Dc() { return m_image->DC(); }
    // The tests call this after their last drawing step and read pixels from the reference it
    // returns.
    const QImage& Finish() { return m_image->Finish(); }

    std::unique_ptr<CImageDC> m_image;
};

// The margin up to 255 lets a faintly tinted pixel still count as untouched background.
bool IsWhite(QRgb pixel)
{
    return qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240;
}

// QRect's bottom() and right() are inclusive, hence the <= in both loops: QRect(98, 150, 5, 100)
// covers columns 98 to 102 and rows 150 to 249. The area must lie inside the image, because
// pixel() is not defined beyond it.
int DarkPixels(const QImage& image, const QRect& area)
{
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    return dark;
}

// The sign matters, as in any LOGFONT: a negative height asks for the character height, a positive
// one for the height of the whole cell.
LOGFONT PainterFontOfHeight(int height)
{
    LOGFONT font = DefaultFont();
    font.lfHeight = height;
    return font;
}

} // namespace

TEST_F(PainterDCTest, FillsInTenthsOfAMillimetreWithYUpwards)
{
    Dc().FillSolidRect(RECT{100, -100, 200, -200}, RGB(255, 0, 0));
    // FillSolidRect also changes the background colour and leaves it changed.
    EXPECT_EQ(Dc().GetBkColor(), RGB(255, 0, 0));
    const QImage& image = Finish();
    // The rectangle covers pixels 100 to 200 both ways, so (150, 150) is its middle and the other
    // two points lie diagonally outside it.
    EXPECT_EQ(image.pixel(150, 150), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(image.pixel(50, 50)));
    EXPECT_TRUE(IsWhite(image.pixel(250, 250)));
}

TEST_F(PainterDCTest, PolygonsAndEllipsesTakeThePenAndTheBrush)
{
    // A triangle pointing down and a framed circle without a fill.
    Dc().SelectPen(LOGPEN{PS_SOLID, 1, RGB(0, 0, 255)});
    // Pen and brush share one colour, so the outline cannot be told from the fill in the check
    // below.
    Dc().SelectBrush(LOGBRUSH{BS_SOLID, RGB(0, 0, 255), 0});
    const POINT triangle[3] = {{100, -100}, {300, -100}, {200, -200}};
    EXPECT_TRUE(Dc().Polygon(triangle, 3));
    // A single point makes no polygon: the call reports failure.
    EXPECT_FALSE(Dc().Polygon(triangle, 1));
    Dc().SelectPen(LOGPEN{PS_SOLID, 4, RGB(255, 0, 0)});
    Dc().SelectBrush(NullBrush());
    // The bounding box is pixels 100 to 300 across and 250 to 390 down, so the centre is (200,
    // 320) and the top of the ring lies at row 250. The pen, 4 wide, reaches about 2 to each side,
    // which puts row 251 on the ring.
    EXPECT_TRUE(Dc().Ellipse(100, -250, 300, -390));
    const QImage& image = Finish();
    EXPECT_EQ(image.pixel(200, 120), qRgb(0, 0, 255));
    // The left side runs from (100, 100) to (200, 200), so at row 180 the fill starts only at
    // column 180.
    EXPECT_TRUE(IsWhite(image.pixel(120, 180))); // outside the triangle's slope
    EXPECT_EQ(image.pixel(200, 251), qRgb(255, 0, 0));
    EXPECT_TRUE(IsWhite(image.pixel(200, 320))); // not filled
}

TEST_F(PainterDCTest, ClippingLimitsDrawingUntilRestored)
{
    // The clip is part of the saved state; without the restore below, the green fill at 300 to 400
    // would fall outside the clip of 0 to 100 and vanish.
    const int saved = Dc().SaveDC();
    Dc().IntersectClipRect(RECT{0, 0, 100, -100});
    // Asks for the whole image, but only the part within the clip may turn blue.
    Dc().FillRect(RECT{0, 0, 400, -400}, LOGBRUSH{BS_SOLID, RGB(0, 0, 255), 0});
    Dc().RestoreDC(saved);
    Dc().FillRect(RECT{300, -300, 400, -400}, LOGBRUSH{BS_SOLID, RGB(0, 255, 0), 0});
    const QImage& image = Finish();
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 0, 255));
    EXPECT_TRUE(IsWhite(image.pixel(150, 150)));
    EXPECT_EQ(image.pixel(350, 350), qRgb(0, 255, 0));
}

TEST_F(PainterDCTest, DrawsLinesAndFramedRectangles)
{
    Dc().SelectPen(LOGPEN{PS_SOLID, 4, RGB(0, 0, 0)});
    Dc().MoveTo(10, -20);
    Dc().LineTo(390, -20);
    Dc().SelectBrush(LOGBRUSH{BS_HATCHED, RGB(0, 0, 0), HS_CROSS});
    Dc().Rectangle(100, -100, 300, -300);
    Dc().SelectPen(NullPen());
    Dc().SelectBrush(NullBrush());
    Dc().Rectangle(0, -350, 400, -400); // neither frame nor fill
    const QImage& image = Finish();
    // The area has 5 rows of 380 pixels around the line at row 20. More than 380 dark ones means
    // that the line is thicker than one row, so the pen width was applied.
    EXPECT_GT(DarkPixels(image, QRect(10, 18, 380, 5)), 380);
    EXPECT_GT(DarkPixels(image, QRect(98, 150, 5, 100)), 100); // left frame
    // Starts 20 pixels inside the frame, so that only hatch lines are counted.
    const int hatch = DarkPixels(image, QRect(120, 120, 160, 160));
    EXPECT_GT(hatch, 100);           // hatched inside
    EXPECT_LT(hatch, 160 * 160 / 2); // but not filled
    // Row 355 is well below the hatched rectangle, which ends at row 300, so a dark pixel here
    // could only come from the rectangle drawn without pen and brush.
    EXPECT_EQ(DarkPixels(image, QRect(0, 355, 400, 40)), 0);
}

// The context's lines and texts keep their pens on the painter while it
// lives; the caller's pen is back when it ends. A text drawn across the line
// before it (its glyphs drawn straight onto the painter, not copied from a
// picture of the text) takes its own colour, not the line's pen.
TEST(PainterDC, GivesTheCallersPenBackWhenItEnds)
{
    EnsureGuiApplication();
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QPen callers(QColor(255, 0, 0), 3, Qt::DashLine);
    painter.setPen(callers);
    QRect text;
    int line = 0;
    {
        CPainterDC dc(painter);
        dc.SelectFont(PainterFontOfHeight(-30));
        // The measured extent gives the area to search for glyph pixels and the row for the line,
        // so the test does not rely on a certain font.
        const SIZE extent = dc.GetTextExtent(u"HH");
        text = QRect(10, 50, extent.cx, extent.cy);
        line = text.center().y();
        dc.SelectPen(LOGPEN{PS_SOLID, 0, RGB(0, 0, 255)});
        dc.MoveTo(10, line);
        dc.LineTo(190, line);
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(0, 128, 0));
        dc.TextOut(10, 50, u"HH");
        // While the context lives the painter holds another pen; this makes the check after the
        // block meaningful.
        EXPECT_NE(painter.pen(), callers);
    }
    EXPECT_EQ(painter.pen(), callers);
    painter.end();
    // Column 185 is read as a sample of the bare line, so the text has to end before it.
    ASSERT_LT(text.right(), 180) << "room for the line beside the text";
    EXPECT_EQ(image.pixel(185, line), qRgb(0, 0, 255));
    int green = 0;
    int blue = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x) {
            if (y == line)
                continue; // the line's own pixels
            const QRgb pixel = image.pixel(x, y);
            // A lead of 40 over both other channels is needed, so white and grey pixels count for
            // neither colour. The comparison adds 1 or 0.
            green += qGreen(pixel) > qRed(pixel) + 40 && qGreen(pixel) > qBlue(pixel) + 40;
            blue += qBlue(pixel) > qRed(pixel) + 40 && qBlue(pixel) > qGreen(pixel) + 40;
        }
    EXPECT_GT(green, 50);
    // A blue pixel off the line's row would mean that a glyph was drawn with the line's pen.
    EXPECT_EQ(blue, 0);
}

TEST_F(PainterDCTest, TextMetricsFollowTheFontHeight)
{
    Dc().SelectFont(PainterFontOfHeight(-100)); // 10 mm characters
    const TEXTMETRIC metrics = Dc().GetTextMetrics();
    // The requested 100 covers the characters without internal leading, so the whole cell is at
    // least that high; the upper bound leaves room for the leading of different fonts.
    EXPECT_GE(metrics.tmHeight, 100);
    EXPECT_LT(metrics.tmHeight, 170);
    EXPECT_EQ(metrics.tmHeight, metrics.tmAscent + metrics.tmDescent);
    EXPECT_GT(Dc().GetTextExtent(u"MMMM").cx, Dc().GetTextExtent(u"ii").cx);

    Dc().SelectFont(PainterFontOfHeight(120)); // cell height
    // A positive height is the cell itself; 3 units are left for rounding and font hinting.
    EXPECT_NEAR(Dc().GetTextMetrics().tmHeight, 120, 3);
}

TEST_F(PainterDCTest, TextIsDrawnInsideItsRectangleOnly)
{
    Dc().SelectFont(PainterFontOfHeight(-80));
    Dc().SetBkMode(TRANSPARENT);
    RECT rect{50, -50, 150, -150};
    // Ten wide letters at this size need far more than the 100 units of the rectangle, and without
    // DT_NOCLIP the rest has to be cut off.
    Dc().DrawText(u"WWWWWWWWWW", &rect, DT_SINGLELINE | DT_NOPREFIX);
    Dc().TextOut(50, -250, u"Hg");
    const QImage& image = Finish();
    EXPECT_GT(DarkPixels(image, QRect(50, 50, 100, 100)), 50);
    // Starts at column 152, two past the edge, and runs to the image's last column.
    EXPECT_EQ(DarkPixels(image, QRect(152, 40, 248, 120)), 0); // cut at the right edge
    EXPECT_GT(DarkPixels(image, QRect(50, 250, 150, 100)), 20);
}

TEST_F(PainterDCTest, StretchesBitmapsDownwards)
{
    Bitmap bitmap;
    bitmap.width = 2;
    bitmap.height = 2;
    // Pixels are 0xAARRGGBB, row by row from the top: red and green, then blue and white.
    bitmap.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    // With y pointing up, the negative height runs down the page. The 2 by 2 source fills pixels
    // 100 to 300, so each source pixel becomes a block of 100 by 100, and the checks read three
    // block centres.
    EXPECT_TRUE(Dc().StretchBitmap(bitmap, 100, -100, 200, -200, 0, 0, 2, 2));
    EXPECT_FALSE(Dc().StretchBitmap(bitmap, 0, 0, 10, -10, 0, 0, 3, 2)); // source outside the bitmap
    EXPECT_FALSE(Dc().StretchBitmap(Bitmap{}, 0, 0, 10, -10, 0, 0, 1, 1));
    const QImage& image = Finish();
    EXPECT_EQ(image.pixel(150, 150), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(250, 150), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(150, 250), qRgb(0, 0, 255));
}

TEST(PainterDC, PdfPrinterReportsPaperAndPrintableRegion)
{
    EnsureGuiApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(folder.filePath("metrics.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(10, 15, 10, 15), QPageLayout::Millimeter);
    QPainter painter(&printer);
    CPainterDC dc(painter);
    const double dpi = dc.GetDeviceCaps(LOGPIXELSX);
    // Converts device pixels to tenths of a millimetre, 254 to the inch: at 1200 dots per inch,
    // 9921 pixels give 2099.9, rounded to 2100.
    auto tenths = [dpi](int pixels) { return static_cast<int>(std::lround(pixels / dpi * 254.0)); };
    EXPECT_NEAR(tenths(dc.GetDeviceCaps(PHYSICALWIDTH)), 2100, 1);
    EXPECT_NEAR(tenths(dc.GetDeviceCaps(PHYSICALHEIGHT)), 2970, 1);
    // The PDF engine keeps margins in whole points: allow a few tenths.
    EXPECT_NEAR(tenths(dc.GetDeviceCaps(PHYSICALOFFSETX)), 100, 3);
    EXPECT_NEAR(tenths(dc.GetDeviceCaps(PHYSICALOFFSETY)), 150, 3);
    // The paper's 210 mm less 10 mm of margin on each side.
    EXPECT_NEAR(tenths(dc.GetDeviceCaps(HORZRES)), 1900, 5);
    painter.end();
}

// An image laid out at a printer's resolution: the context is that device,
// scaled down onto the image's pixels. Texts and lines measure as on a PDF
// page of that resolution, at any size of the image, and what is drawn lands
// where the scale puts it.
TEST(PainterDC, AnImageLaidOutAtAPrintersResolutionMeasuresAsThePrinter)
{
    EnsureGuiApplication();
    QBuffer sink;
    sink.open(QIODevice::WriteOnly);
    QPdfWriter writer(&sink);
    writer.setResolution(1200);
    QPainter pdfPainter(&writer);
    CPainterDC pdf(pdfPainter);
    pdf.SetMapMode(MM_LOMETRIC);
    const char16_t* const texts[] = {u"Thursday 2026-01-01", u"Berger, Anna", u"1060.50", u"iiii", u"WWWW"};
    for (const double dpi : {60.0, 72.0, 96.0, kOnePixelPerUnit}) {
        CImageDC image(400, 400, dpi, 1200);
        IDeviceContext& dc = image.DC();
        dc.SetMapMode(MM_LOMETRIC);
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 1200) << dpi;
        // The width is counted in layout pixels, not image pixels: 400 pixels at 96 per inch
        // become 5000 at 1200. At 72 the result is 6666.67, hence the tolerance of 1.
        EXPECT_NEAR(dc.GetDeviceCaps(HORZRES), 400 * 1200 / dpi, 1) << dpi;
        for (const int height : {-25, -32, -42, -71}) {
            for (const int weight : {FW_NORMAL, FW_BOLD}) {
                LOGFONT font = PainterFontOfHeight(height);
                const std::u16string_view face = u"Arial";
                // lfFaceName is a fixed array, so the name is copied in and ended by hand.
                std::copy(face.begin(), face.end(), font.lfFaceName);
                font.lfFaceName[face.size()] = 0;
                font.lfWeight = weight;
                pdf.SelectFont(font);
                dc.SelectFont(font);
                // Exact equality is intended: a rounding step that depended on the image's own
                // resolution would show up here as a difference of a pixel.
                EXPECT_EQ(dc.GetTextMetrics().tmHeight, pdf.GetTextMetrics().tmHeight) << dpi << " " << height;
                for (const char16_t* text : texts)
                    EXPECT_EQ(dc.GetTextExtent(text).cx, pdf.GetTextExtent(text).cx)
                        << dpi << " " << height << " " << QString::fromStdU16String(text).toStdString();
            }
        }
    }
    pdfPainter.end();

    CImageDC image(400, 400, kOnePixelPerUnit, 1200);
    image.DC().SetMapMode(MM_LOMETRIC);
    image.DC().FillSolidRect(RECT{100, -100, 200, -200}, RGB(255, 0, 0));
    const QImage& drawn = image.Finish();
    EXPECT_EQ(drawn.pixel(150, 150), qRgb(255, 0, 0));
    // Two pixels beyond the edge leave room for rounding when 1200 layout pixels per inch are
    // scaled down to 254.
    EXPECT_EQ(drawn.pixel(98, 150), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(202, 150), qRgb(255, 255, 255));
    EXPECT_EQ(drawn.pixel(150, 202), qRgb(255, 255, 255));
}
