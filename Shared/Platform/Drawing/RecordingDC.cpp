/*
 * Keeps a list of the drawing calls made on the context, each with a copy of the state it was
 * drawn with, and leaves the usual work to CDeviceContextBase. Record adds an entry, and the
 * calling method fills in what belongs to its call. Texts leave entries at two levels: DrawText
 * notes the request, DeviceText each line that reaches the device. Sizes of text come from the
 * fixed metrics and the selected font's height.
 */
#include "RecordingDC.h"

#include "TextLayout.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace qmt_draw {

DeviceMetrics CRecordingDC::DefaultPage()
{
    DeviceMetrics page;
    page.dpiX = 254.0;
    page.dpiY = 254.0;
    page.physicalWidth = 2100;
    page.physicalHeight = 2970;
    // Offsets and printable size must agree with the physical size: 50 + 2000 + 50 = 2100 across,
    // 50 + 2870 + 50 = 2970 down.
    page.offsetX = 50;
    page.offsetY = 50;
    page.printableWidth = 2000;
    page.printableHeight = 2870;
    return page;
}

CRecordingDC::CRecordingDC(const DeviceMetrics& device, const RecordingMetrics& metrics)
    : CDeviceContextBase(device), m_fixed(metrics)
{
}

TEXTMETRIC CRecordingDC::GetTextMetrics() const
{
    const int height = CurrentState().font.lfHeight;
    TEXTMETRIC metrics;
    // (The most negative height has no positive counterpart.)
    metrics.tmHeight = height == 0 ? m_fixed.defaultFontHeight : std::abs(std::max(height, -INT_MAX));
    // Multiplied in 64 bits, since four times a large height overflows an int. The descent takes
    // what the rounding leaves: a height of 32 gives 25 and 7.
    metrics.tmAscent = static_cast<int>(std::int64_t(metrics.tmHeight) * 4 / 5);
    metrics.tmDescent = metrics.tmHeight - metrics.tmAscent;
    metrics.tmExternalLeading = m_fixed.externalLeading;
    metrics.tmAveCharWidth = m_fixed.charWidth;
    metrics.tmMaxCharWidth = m_fixed.charWidth;
    return metrics;
}

double CRecordingDC::MeasureDeviceText(std::u16string_view text) const
{
    return ToDeviceLengthX(static_cast<double>(m_fixed.charWidth) * CountCharacters(text));
}

// The reference points into m_calls, so the next Record may invalidate it; callers fill in the
// entry before they call anything that could record again.
RecordedCall& CRecordingDC::Record(RecordedCall::Kind kind)
{
    RecordedCall& call = m_calls.emplace_back();
    const State& state = CurrentState();
    call.kind = kind;
    call.font = state.font;
    call.pen = state.pen;
    call.brush = state.brush;
    call.textColour = state.textColour;
    call.bkColour = state.bkColour;
    call.bkMode = state.bkMode;
    return call;
}

int CRecordingDC::DrawText(std::u16string_view text, RECT* rect, unsigned format)
{
    // A measuring call or one without a rectangle leaves no entry. The entry is made before the
    // base class lays out the text, so it precedes those of its lines.
    if (rect && !(format & DT_CALCRECT)) {
        RecordedCall& call = Record(RecordedCall::Kind::DrawText);
        call.text = text;
        call.rect = *rect;
        call.format = format;
    }
    return CDeviceContextBase::DrawText(text, rect, format);
}

void CRecordingDC::DeviceText(double x, double y, std::u16string_view text, const DeviceRect* clip)
{
    RecordedCall& call = Record(RecordedCall::Kind::TextLine);
    call.text = text;
    call.deviceX = x;
    call.deviceY = y;
    call.deviceWidth = MeasureDeviceText(text);
    call.deviceHeight = std::abs(ToDeviceLengthY(GetTextMetrics().tmHeight));
    call.clipped = clip != nullptr;
}

bool CRecordingDC::LineTo(int x, int y)
{
    RecordedCall& call = Record(RecordedCall::Kind::Line);
    // The start of the line has to be read before the base call moves the current position.
    call.from = CurrentState().position;
    call.to = POINT{x, y};
    return CDeviceContextBase::LineTo(x, y);
}

bool CRecordingDC::Rectangle(int left, int top, int right, int bottom)
{
    Record(RecordedCall::Kind::Rectangle).rect = RECT{left, top, right, bottom};
    return CDeviceContextBase::Rectangle(left, top, right, bottom);
}

bool CRecordingDC::Polygon(const POINT* points, int count)
{
    // Without points there is nothing to record, but the base class still decides the result.
    if (points != nullptr && count > 0)
        Record(RecordedCall::Kind::Polygon).points.assign(points, points + count);
    return CDeviceContextBase::Polygon(points, count);
}

bool CRecordingDC::Ellipse(int left, int top, int right, int bottom)
{
    Record(RecordedCall::Kind::Ellipse).rect = RECT{left, top, right, bottom};
    return CDeviceContextBase::Ellipse(left, top, right, bottom);
}

void CRecordingDC::FillRect(const RECT& rect, const LOGBRUSH& brush)
{
    RecordedCall& call = Record(RecordedCall::Kind::Fill);
    call.rect = rect;
    // Replaces the selected brush that Record copied, because this fill uses its own.
    call.brush = brush;
    CDeviceContextBase::FillRect(rect, brush);
}

bool CRecordingDC::StretchBitmap(const Bitmap& bitmap, int x, int y, int width, int height, int srcX,
                                 int srcY, int srcWidth, int srcHeight)
{
    const bool drawn =
        CDeviceContextBase::StretchBitmap(bitmap, x, y, width, height, srcX, srcY, srcWidth, srcHeight);
    // Recorded only after the base class accepts the bitmap, so a refused one leaves no entry.
    if (drawn) {
        RecordedCall& call = Record(RecordedCall::Kind::Bitmap);
        call.rect =
            RECT{x, y, static_cast<int>(std::int64_t(x) + width), static_cast<int>(std::int64_t(y) + height)};
        // For a bitmap these are the corners of the source part: 4 × 2 pixels from (0, 0) give (0,
        // 0) and (4, 2).
        call.from = POINT{srcX, srcY};
        call.to = POINT{srcX + srcWidth, srcY + srcHeight};
    }
    return drawn;
}

std::vector<RecordedCall> CRecordingDC::CallsOfKind(RecordedCall::Kind kind) const
{
    std::vector<RecordedCall> result;
    for (const auto& call : m_calls)
        if (call.kind == kind)
            result.push_back(call);
    return result;
}

} // namespace qmt_draw
