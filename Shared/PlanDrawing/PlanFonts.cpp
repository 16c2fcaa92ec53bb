/*
 * Fills LOGFONT records and measures them in a device context. CreatePointSizeFont turns a point
 * size into a logical height and hands it, negated, to CreateHeightFont, which sets weight and
 * style and lets SetFace copy the name.
 */
#include "PlanFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qmt_plan {

namespace {

void SetFace(qmt_draw::LOGFONT& font, std::u16string_view face)
{
    std::size_t i = 0;
    // Stops one short of the array so that a terminator always remains; longer names are cut.
    for (; i < face.size() && i < qmt_draw::LF_FACESIZE - 1; ++i)
        font.lfFaceName[i] = face[i];
    for (; i < qmt_draw::LF_FACESIZE; ++i)
        font.lfFaceName[i] = 0;
}

} // namespace

qmt_draw::LOGFONT CreateHeightFont(std::u16string_view face, int height, bool bold, bool italic)
{
    if (face.empty())
        return qmt_draw::DefaultFont();
    qmt_draw::LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = bold ? qmt_draw::FW_BOLD : qmt_draw::FW_NORMAL;
    font.lfItalic = italic ? 1 : 0;
    font.lfCharSet = qmt_draw::DEFAULT_CHARSET;
    SetFace(font, face);
    return font;
}

qmt_draw::LOGFONT CreatePointSizeFont(const qmt_draw::IDeviceContext& dc, std::u16string_view face,
                                      int tenthsOfPoint, bool bold, bool italic)
{
    if (face.empty() || tenthsOfPoint <= 0)
        return qmt_draw::DefaultFont();
    // The height in device pixels, then in logical units of the context's
    // mapping mode (a tenth of a millimetre on a printer page).
    const double pixels = tenthsOfPoint * dc.GetDeviceCaps(qmt_draw::LOGPIXELSY) / 720.0;
    // The distance between two converted points cancels any origin offset, and abs covers modes
    // whose y axis points up. For 90 tenths at 96 dpi, 90 * 96 / 720 gives 12 pixels.
    qmt_draw::POINT ends[2] = {{0, 0}, {0, static_cast<int>(std::lround(pixels))}};
    dc.DPtoLP(ends, 2);
    const int logical = std::abs(ends[1].y - ends[0].y);
    // A height of 0 would select a default size, so tiny results become 1.
    return CreateHeightFont(face, -std::max(1, logical), bold, italic);
}

int MeasureLineHeight(qmt_draw::IDeviceContext& dc, const qmt_draw::LOGFONT& font)
{
    const qmt_draw::LOGFONT previous = dc.SelectFont(font);
    const qmt_draw::TEXTMETRIC metrics = dc.GetTextMetrics();
    dc.SelectFont(previous);
    return metrics.tmHeight + metrics.tmExternalLeading;
}

} // namespace qmt_plan
