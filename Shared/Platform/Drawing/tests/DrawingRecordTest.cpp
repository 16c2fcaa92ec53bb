#include "DrawingRecord.h"

#include "GuiApp.h"
#include "PainterDC.h"
#include "RecordingDC.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_draw;

namespace {

// A page of a bit of everything: fonts, texts that wrap, are cut with an
// ellipsis or centred, lines in two pens, frames, fills, a bitmap, a clip
// kept until restored, a polygon and an ellipse. It answers what the
// drawing asked the context (heights and widths), as layout code does.
std::vector<int> DrawSample(IDeviceContext& dc)
{
    std::vector<int> answers;
    dc.SetMapMode(MM_LOMETRIC);
    LOGFONT font = DefaultFont();
    const std::u16string_view face = u"Arial";
    std::copy(face.begin(), face.end(), font.lfFaceName);
    font.lfFaceName[face.size()] = 0;
    font.lfHeight = -32;
    dc.SelectFont(font);
    answers.push_back(dc.GetTextExtent(u"Thursday 2026-01-01").cx);
    RECT wrapped{20, -20, 420, -400};
    answers.push_back(dc.DrawText(u"Berger, Anna: early shift on the ward, then the late one at the desk",
                                  &wrapped, DT_WORDBREAK | DT_NOPREFIX));
    RECT cut{20, -420, 260, -480};
    answers.push_back(
        dc.DrawText(u"Printed on 2026-01-15 at 12:00 PM", &cut, DT_SINGLELINE | DT_END_ELLIPSIS));
    RECT measured{20, -500, 20, -500};
    answers.push_back(dc.DrawText(u"Friday 2026-12-25", &measured, DT_CALCRECT | DT_SINGLELINE));
    answers.push_back(measured.right);
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(RECT{600, -20, 900, -300});
    dc.SetTextColor(RGB(200, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    font.lfWeight = FW_BOLD;
    dc.SelectFont(font);
    RECT centred{500, -40, 1100, -120};
    answers.push_back(dc.DrawText(u"Part of the day", &centred, DT_SINGLELINE | DT_CENTER | DT_VCENTER));
    dc.FillSolidRect(RECT{550, -150, 1000, -250}, RGB(0, 120, 200));
    dc.RestoreDC(saved);
    dc.TextOut(20, -560, u"1987-07-01");
    dc.SelectPen(LOGPEN{PS_SOLID, 5, RGB(0, 128, 0)});
    dc.MoveTo(20, -620);
    dc.LineTo(1000, -620);
    dc.SelectPen(LOGPEN{PS_DASH, 0, RGB(0, 0, 0)});
    dc.LineTo(1000, -900);
    dc.SelectBrush(LOGBRUSH{BS_HATCHED, RGB(90, 0, 90), HS_DIAGCROSS});
    dc.Rectangle(40, -660, 400, -880);
    dc.FillRect(RECT{420, -660, 560, -880}, LOGBRUSH{BS_SOLID, RGB(250, 200, 0), 0});
    Bitmap bitmap;
    bitmap.width = 4;
    bitmap.height = 2;
    bitmap.pixels = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000,
                     0xFF808080, 0xFFFFFF00, 0xFF00FFFF, 0xFFFF00FF};
    answers.push_back(dc.StretchBitmap(bitmap, 600, -660, 200, -100, 0, 0, 4, 2) ? 1 : 0);
    const POINT triangle[] = {{620, -800}, {800, -800}, {710, -950}};
    dc.SelectBrush(LOGBRUSH{BS_SOLID, RGB(0, 200, 100), 0});
    dc.Polygon(triangle, 3);
    dc.Ellipse(820, -760, 1000, -940);
    return answers;
}

constexpr double kScreen = 96.0;
constexpr double kLayout = 1200.0;

DeviceMetrics MetricsOf(IDeviceContext& dc)
{
    return static_cast<CDeviceContextBase&>(dc).Metrics();
}

} // namespace

// A drawing recorded over a context that measures as the target would and
// played on the target sets the pixels the drawing sets when drawn there
// itself, and the drawing is answered alike while it is recorded.
TEST(DrawingRecord, APlayedRecordDrawsWhatTheDrawingDrew)
{
    EnsureGuiApplication();
    CImageDC direct(440, 400, kScreen, kLayout);
    const std::vector<int> directAnswers = DrawSample(direct.DC());
    const QImage expected = direct.Finish();

    CImageDC played(440, 400, kScreen, kLayout);
    CMeasuringDC measuring(MetricsOf(played.DC()));
    CDrawingRecorder recorder(measuring.DC());
    EXPECT_EQ(DrawSample(recorder), directAnswers);
    const std::vector<std::byte> record = recorder.Take();
    EXPECT_TRUE(recorder.Record().empty());
    ASSERT_TRUE(PlayDrawingRecord(record.data(), record.size(), played.DC()));
    const QImage shown = played.Finish();
    EXPECT_EQ(shown, expected);
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            inked += shown.pixel(x, y) != qRgb(255, 255, 255);
    EXPECT_GT(inked, 1000) << "the sample draws";
}

// A record cut short plays the calls before the cut and says so; so does
// one that holds what no recorder writes.
TEST(DrawingRecord, ABrokenRecordIsRefused)
{
    EnsureGuiApplication();
    CMeasuringDC measuring(CPainterDC::MetricsOf(QImage(100, 100, QImage::Format_RGB32)));
    CDrawingRecorder recorder(measuring.DC());
    DrawSample(recorder);
    const std::vector<std::byte> record = recorder.Take();
    CImageDC target(100, 100);
    for (std::size_t cut : {std::size_t(1), record.size() - 1})
        EXPECT_FALSE(PlayDrawingRecord(record.data(), cut, target.DC())) << cut;
    const std::byte unknown[] = {std::byte{0xEE}};
    EXPECT_FALSE(PlayDrawingRecord(unknown, 1, target.DC()));
    EXPECT_TRUE(PlayDrawingRecord(record.data(), 0, target.DC())) << "nothing drawn is a whole record";
}

namespace {

// The record of what `draw` does, recorded over a context that draws nothing.
std::vector<std::byte> RecordOf(const std::function<void(IDeviceContext&)>& draw)
{
    CRecordingDC measuring;
    CDrawingRecorder recorder(measuring);
    draw(recorder);
    return recorder.Take();
}

// The record with the 32-bit value at `at` replaced, cut after `size` bytes
// when that is given.
std::vector<std::byte> Patched(std::vector<std::byte> record, std::size_t at, std::int64_t value,
                               std::size_t size = 0)
{
    const auto bits = static_cast<std::uint32_t>(value);
    std::memcpy(record.data() + at, &bits, sizeof bits);
    if (size != 0)
        record.resize(size);
    return record;
}

} // namespace

// Records that claim more than they hold or name what no recorder writes:
// each is refused after the calls before it were made, without reading past
// its end. The offsets are those of the call's fields after its one byte.
TEST(DrawingRecord, ARecordThatClaimsWhatItDoesNotHoldIsRefused)
{
    const std::vector<std::byte> line = RecordOf([](IDeviceContext& dc) {
        dc.MoveTo(0, 0);
        dc.LineTo(10, 10);
    });
    const auto textOut = RecordOf([](IDeviceContext& dc) { dc.TextOut(1, 2, u"abc"); });
    const auto drawText = RecordOf([](IDeviceContext& dc) {
        RECT rect{0, 0, 100, 20};
        dc.DrawText(u"abc", &rect, DT_SINGLELINE);
    });
    LOGFONT other = DefaultFont();
    other.lfHeight = -20;
    const auto oneFont = RecordOf([&](IDeviceContext& dc) { dc.SelectFont(other); });
    const std::byte selectFont = oneFont[0];
    const auto font = [&](std::uint32_t number) {
        std::vector<std::byte> record = oneFont;
        record.push_back(selectFont);
        record.resize(record.size() + sizeof number);
        std::memcpy(record.data() + record.size() - sizeof number, &number, sizeof number);
        return record;
    };
    Bitmap pixel;
    pixel.width = pixel.height = 1;
    pixel.pixels = {0xFF0000FF};
    const auto bitmap =
        RecordOf([&](IDeviceContext& dc) { dc.StretchBitmap(pixel, 0, 0, 10, 10, 0, 0, 1, 1); });
    const auto bitmapOf = [&](std::int64_t width, std::int64_t height) {
        return Patched(Patched(bitmap, 1 + 8 * sizeof(int), width), 1 + 9 * sizeof(int), height);
    };
    const POINT triangle[] = {{0, 0}, {10, 0}, {5, 5}};
    const auto polygon = RecordOf([&](IDeviceContext& dc) { dc.Polygon(triangle, 3); });

    const struct
    {
        const char* what;
        std::vector<std::byte> call;
        bool whole;
    } cases[] = {
        {"a text as recorded", textOut, true},
        {"a text a character longer than the record", Patched(textOut, 1 + sizeof(POINT), 4), false},
        {"a text of 2^32 - 1 characters", Patched(textOut, 1 + sizeof(POINT), 0xFFFFFFFF), false},
        {"a drawn text as recorded", drawText, true},
        {"a drawn text longer than the record", Patched(drawText, 1 + sizeof(RECT) + 4, 4), false},
        {"the recorded font by its number", font(0), true},
        {"a font number past the fonts read", font(2), false},
        {"a font number past the fonts read, far", font(0xFFFFFFFF), false},
        {"a new font cut short", font(1), false},
        {"a bitmap as recorded", bitmap, true},
        {"a bitmap of -1 x -1", bitmapOf(-1, -1), false},
        {"a bitmap of 0 x 1", bitmapOf(0, 1), false},
        {"a bitmap of 1 x -1", bitmapOf(1, -1), false},
        {"a bitmap larger than the record", bitmapOf(2, 1), false},
        {"a bitmap of 2^31 - 1 squared", bitmapOf(0x7FFFFFFF, 0x7FFFFFFF), false},
        {"a polygon as recorded", polygon, true},
        {"a polygon of no points", Patched(polygon, 1, 0, 1 + 4), false},
        {"a polygon of a point more than the record", Patched(polygon, 1, 4), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::byte> record = line;
        record.insert(record.end(), c.call.begin(), c.call.end());
        CRecordingDC target;
        EXPECT_EQ(PlayDrawingRecord(record.data(), record.size(), target), c.whole);
        EXPECT_EQ(target.CallsOfKind(RecordedCall::Kind::Line).size(), 1u) << "the line before it is drawn";
    }
}
