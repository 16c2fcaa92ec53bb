#pragma once
// A device context that draws nothing and records every drawing call, with
// fixed font metrics so that layouts can be checked to the unit:
// - every character (a surrogate pair is one) is charWidth logical units wide;
// - tmHeight is |lfHeight| logical units (defaultFontHeight for 0), the ascent
//   four fifths of it, and tmExternalLeading is externalLeading.
// The default device is a page of 2100 × 2970 pixels at 254 pixels per inch
// (one pixel is a tenth of a millimetre) with a printable region 50 pixels in
// from each edge.

#include "DeviceContextBase.h"

#include <string>
#include <vector>

namespace qmt_draw {

struct RecordingMetrics
{
    int charWidth = 10;
    int defaultFontHeight = 40;
    int externalLeading = 0;
};

// One recorded call, with the state it was drawn with. Coordinates are the
// logical ones of the call, except for TextLine (the device position of one
// line that DrawText or TextOut wrote, after elision).
struct RecordedCall
{
    enum class Kind
    {
        DrawText,
        TextLine,
        Line,
        Rectangle,
        Fill,
        Bitmap,
        Polygon,
        Ellipse
    };
    Kind kind = Kind::DrawText;
    std::u16string text;
    RECT rect;
    unsigned format = 0;
    POINT from;
    POINT to;
    std::vector<POINT> points; // Polygon
    double deviceX = 0;
    double deviceY = 0;
    // TextLine: the line's width and height on the device.
    double deviceWidth = 0;
    double deviceHeight = 0;
    bool clipped = false;
    LOGFONT font;
    LOGPEN pen;
    LOGBRUSH brush;
    COLORREF textColour = 0;
    COLORREF bkColour = 0;
    int bkMode = 0;
};

class CRecordingDC final : public CDeviceContextBase
{
public:
    static DeviceMetrics DefaultPage();

    explicit CRecordingDC(const DeviceMetrics& device = DefaultPage(), const RecordingMetrics& metrics = {});

    TEXTMETRIC GetTextMetrics() const override;
    int DrawText(std::u16string_view text, RECT* rect, unsigned format) override;
    bool LineTo(int x, int y) override;
    bool Rectangle(int left, int top, int right, int bottom) override;
    bool Polygon(const POINT* points, int count) override;
    bool Ellipse(int left, int top, int right, int bottom) override;
    void FillRect(const RECT& rect, const LOGBRUSH& brush) override;
    bool StretchBitmap(const Bitmap& bitmap, int x, int y, int width, int height, int srcX, int srcY,
                       int srcWidth, int srcHeight) override;

    const std::vector<RecordedCall>& Calls() const { return m_calls; }
    std::vector<RecordedCall> CallsOfKind(RecordedCall::Kind kind) const;
    void ClearCalls() { m_calls.clear(); }
    RecordingMetrics& FixedMetrics() { return m_fixed; }

protected:
    double MeasureDeviceText(std::u16string_view text) const override;
    void DeviceLine(double, double, double, double) override {}
    void DeviceRectangle(const DeviceRect&) override {}
    void DeviceFill(const DeviceRect&, const LOGBRUSH&) override {}
    void DeviceText(double x, double y, std::u16string_view text, const DeviceRect* clip) override;
    void DeviceBitmap(const Bitmap&, const DeviceRect&, int, int, int, int) override {}
    void DevicePolygon(const std::vector<double>&) override {}
    void DeviceEllipse(const DeviceRect&) override {}

private:
    RecordedCall& Record(RecordedCall::Kind kind);

    RecordingMetrics m_fixed;
    std::vector<RecordedCall> m_calls;
};

} // namespace qmt_draw
