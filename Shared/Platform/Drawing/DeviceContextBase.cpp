/*
 * Maps logical drawing calls to device pixels and passes them to the virtual Device primitives
 * that a derived class implements. Mapping mode, font, pen, brush, colours, current position and
 * clip sit together in one state, which SaveDC copies onto a stack and RestoreDC brings back
 * whole. Logical values are ints and device values doubles, so fractions survive until a value is
 * handed back as an int. A selected font, an accepted mapping mode and a restored state end in
 * FontChanged, which lets a derived class renew what depends on the font.
 */
#include "DeviceContextBase.h"

#include "TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

namespace qmt_draw {
namespace {

// MM_LOMETRIC counts tenths of a millimetre, and an inch is 25.4 mm.
constexpr double kLometricPerInch = 254.0;

// Coordinates are ints: a width, a height or a far edge beyond them (a
// rectangle from one end of their range to the other) stands at the nearest
// end of the range instead of wrapping around.
int Saturated(std::int64_t value)
{
    // A rectangle from -2147483648 to 2147483647 is 4294967295 wide, which fits 64 bits and comes
    // out as 2147483647.
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
int Saturated(double value)
{
    // Clamping has to come first: converting a double outside the int range is undefined
    // behaviour.
    return static_cast<int>(
        std::clamp<double>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

CDeviceContextBase::CDeviceContextBase(const DeviceMetrics& metrics) : m_metrics(metrics)
{
    // The conversions to logical units divide by the resolution, so zero or less is replaced here,
    // before they can use it.
    if (m_metrics.dpiX <= 0)
        m_metrics.dpiX = 96.0;
    if (m_metrics.dpiY <= 0)
        m_metrics.dpiY = 96.0;
}

int CDeviceContextBase::GetDeviceCaps(int index) const
{
    switch (index) {
    case HORZRES:
        return m_metrics.printableWidth;
    case VERTRES:
        return m_metrics.printableHeight;
    case LOGPIXELSX:
        return static_cast<int>(std::lround(m_metrics.dpiX));
    case LOGPIXELSY:
        return static_cast<int>(std::lround(m_metrics.dpiY));
    case PHYSICALWIDTH:
        return m_metrics.physicalWidth;
    case PHYSICALHEIGHT:
        return m_metrics.physicalHeight;
    case PHYSICALOFFSETX:
        return m_metrics.offsetX;
    case PHYSICALOFFSETY:
        return m_metrics.offsetY;
    default:
        return 0;
    }
}

int CDeviceContextBase::SetMapMode(int mode)
{
    const int previous = m_state.mapMode;
    if (mode == MM_TEXT || mode == MM_LOMETRIC) {
        m_state.mapMode = mode;
        FontChanged(); // font heights are logical units
    }
    return previous;
}

int CDeviceContextBase::GetMapMode() const
{
    return m_state.mapMode;
}

double CDeviceContextBase::ToDeviceX(int x) const
{
    return ToDeviceLengthX(x);
}

double CDeviceContextBase::ToDeviceY(int y) const
{
    // Logical y grows upwards in MM_LOMETRIC and device y downwards, hence the sign: at 96 dpi,
    // -254 lands 96 pixels below the origin.
    return m_state.mapMode == MM_LOMETRIC ? -ToDeviceLengthY(y) : static_cast<double>(y);
}

double CDeviceContextBase::ToDeviceLengthX(double length) const
{
    return m_state.mapMode == MM_LOMETRIC ? length * m_metrics.dpiX / kLometricPerInch : length;
}

double CDeviceContextBase::ToDeviceLengthY(double length) const
{
    return m_state.mapMode == MM_LOMETRIC ? length * m_metrics.dpiY / kLometricPerInch : length;
}

int CDeviceContextBase::ToLogicalLengthX(double length) const
{
    // At 96 dpi 10 pixels are 26.46 units, returned as 27; rounded down, the box would be narrower
    // than the text measured for it.
    const double logical =
        m_state.mapMode == MM_LOMETRIC ? length * kLometricPerInch / m_metrics.dpiX : length;
    // A hair of tolerance keeps exact values from rounding up through float noise.
    return Saturated(std::ceil(logical - 1e-6));
}

int CDeviceContextBase::ToLogicalLengthY(double length) const
{
    const double logical =
        m_state.mapMode == MM_LOMETRIC ? length * kLometricPerInch / m_metrics.dpiY : length;
    return Saturated(std::ceil(logical - 1e-6));
}

DeviceRect CDeviceContextBase::ToDeviceRect(const RECT& rect) const
{
    const double x1 = ToDeviceX(rect.left), x2 = ToDeviceX(rect.right);
    const double y1 = ToDeviceY(rect.top), y2 = ToDeviceY(rect.bottom);
    // Sorting the ends keeps DeviceRect's order although MM_LOMETRIC flips y: top 0 and bottom
    // -254 become 0 and 96 at 96 dpi. Swapped input corners are put in order the same way.
    return DeviceRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

double CDeviceContextBase::FontDeviceHeight() const
{
    // Converted as a length, not as a y coordinate: the sign of lfHeight tells character height
    // from cell height and must not flip.
    return ToDeviceLengthY(m_state.font.lfHeight);
}

void CDeviceContextBase::DPtoLP(POINT* points, int count) const
{
    for (int i = 0; points && i < count; ++i) {
        if (m_state.mapMode == MM_LOMETRIC) {
            points[i].x = static_cast<int>(std::lround(points[i].x * kLometricPerInch / m_metrics.dpiX));
            points[i].y = static_cast<int>(std::lround(-points[i].y * kLometricPerInch / m_metrics.dpiY));
        }
    }
}

void CDeviceContextBase::LPtoDP(POINT* points, int count) const
{
    for (int i = 0; points && i < count; ++i) {
        points[i].x = static_cast<int>(std::lround(ToDeviceX(points[i].x)));
        points[i].y = static_cast<int>(std::lround(ToDeviceY(points[i].y)));
    }
}

int CDeviceContextBase::SaveDC()
{
    // The depth after the push is the number RestoreDC takes, so the first saved state is 1.
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool CDeviceContextBase::RestoreDC(int savedDC)
{
    const int count = static_cast<int>(m_saved.size());
    // A negative number counts back from the newest: with three states saved, -1 becomes 3 and -3
    // becomes 1.
    if (savedDC < 0)
        savedDC = count + 1 + savedDC;
    if (savedDC < 1 || savedDC > count)
        return false;
    // The restored state and those saved after it leave the stack: going back to 2 of 3 keeps just
    // state 1. The copy must precede the resize, which destroys the source.
    m_state = m_saved[static_cast<size_t>(savedDC - 1)];
    m_saved.resize(static_cast<size_t>(savedDC - 1));
    FontChanged();
    return true;
}

LOGFONT CDeviceContextBase::SelectFont(const LOGFONT& font)
{
    LOGFONT previous = m_state.font;
    m_state.font = font;
    // A face name that fills the whole array would otherwise have no terminator.
    m_state.font.lfFaceName[LF_FACESIZE - 1] = 0;
    FontChanged();
    return previous;
}

LOGPEN CDeviceContextBase::SelectPen(const LOGPEN& pen)
{
    return std::exchange(m_state.pen, pen);
}
LOGBRUSH CDeviceContextBase::SelectBrush(const LOGBRUSH& brush)
{
    return std::exchange(m_state.brush, brush);
}
COLORREF CDeviceContextBase::SetTextColor(COLORREF colour)
{
    return std::exchange(m_state.textColour, colour);
}
COLORREF CDeviceContextBase::GetTextColor() const
{
    return m_state.textColour;
}
COLORREF CDeviceContextBase::SetBkColor(COLORREF colour)
{
    return std::exchange(m_state.bkColour, colour);
}
COLORREF CDeviceContextBase::GetBkColor() const
{
    return m_state.bkColour;
}

int CDeviceContextBase::SetBkMode(int mode)
{
    const int previous = m_state.bkMode;
    if (mode == TRANSPARENT || mode == OPAQUE)
        m_state.bkMode = mode;
    return previous;
}

int CDeviceContextBase::GetBkMode() const
{
    return m_state.bkMode;
}

int CDeviceContextBase::MeasureLogicalText(std::u16string_view text) const
{
    return text.empty() ? 0 : ToLogicalLengthX(MeasureDeviceText(text));
}

SIZE CDeviceContextBase::GetTextExtent(std::u16string_view text) const
{
    return SIZE{MeasureLogicalText(text), GetTextMetrics().tmHeight};
}

// Returns a height in logical units, or 0 for a null rectangle. A single line that needs no
// reshaping is placed directly; other text goes through LayoutTextLines first. Both ways place
// text in device coordinates, where y grows downwards in either mapping mode.
int CDeviceContextBase::DrawText(std::u16string_view text, RECT* rect, unsigned format)
{
    if (!rect)
        return 0;
    constexpr unsigned kReshaping = DT_CALCRECT | DT_WORD_ELLIPSIS | DT_END_ELLIPSIS;
    constexpr unsigned kEllipsis = DT_WORD_ELLIPSIS | DT_END_ELLIPSIS;
    // A line that fits its box needs no ellipsis: it stands as it is.
    const int width = Saturated(std::int64_t(rect->right) - rect->left);
    const bool fits = (format & DT_SINGLELINE) && (format & kEllipsis) && !(format & DT_CALCRECT) &&
                      MeasureLogicalText(text) <= width;
    if ((format & DT_SINGLELINE) && (!(format & kReshaping) || fits)) {
        // One line as it stands, the case of every table cell: placed
        // without splitting or copying the text (a table draws thousands).
        if (text.empty())
            return 0;
        const int lineHeight = GetTextMetrics().tmHeight;
        const DeviceRect box = ToDeviceRect(*rect);
        double y = box.top;
        if (format & (DT_VCENTER | DT_BOTTOM)) {
            // A 20 pixel box and a 14 pixel line leave 6: centred text starts 3 down, bottom text
            // 6. With a line taller than the box, room is negative and the text starts above it.
            const double room = (box.bottom - box.top) - ToDeviceLengthY(lineHeight);
            y += (format & DT_BOTTOM) ? room : room / 2;
        }
        double x = box.left;
        if (format & (DT_CENTER | DT_RIGHT)) {
            const double lineWidth = MeasureDeviceText(text);
            x = (format & DT_CENTER) ? x + ((box.right - box.left) - lineWidth) / 2 : box.right - lineWidth;
        }
        DeviceText(x, y, text, (format & DT_NOCLIP) ? nullptr : &box);
        return lineHeight;
    }
    const MeasureFunction measure = [this](std::u16string_view s) { return MeasureLogicalText(s); };
    const int lineHeight = GetTextMetrics().tmHeight;
    const std::vector<std::u16string> lines = LayoutTextLines(text, format, width, measure);
    const int height = Saturated(std::int64_t(lineHeight) * std::int64_t(lines.size()));
    const bool upwards = m_state.mapMode == MM_LOMETRIC;

    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const auto& line : lines)
            widest = std::max(widest, measure(line));
        rect->right = Saturated(std::int64_t(rect->left) + widest);
        // Down the page means smaller y in MM_LOMETRIC: a top of 0 and a height of 42 give a
        // bottom of -42. The left and top stay where the caller put them.
        rect->bottom =
            Saturated(upwards ? std::int64_t(rect->top) - height : std::int64_t(rect->top) + height);
        return height;
    }

    const DeviceRect box = ToDeviceRect(*rect);
    const double deviceLineHeight = ToDeviceLengthY(lineHeight);
    double y = box.top;
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) {
        const double room = (box.bottom - box.top) - deviceLineHeight;
        y += (format & DT_BOTTOM) ? room : room / 2;
    }
    const DeviceRect* clip = (format & DT_NOCLIP) ? nullptr : &box;
    for (const auto& line : lines) {
        std::u16string shown = line;
        if (format & DT_WORD_ELLIPSIS)
            shown = ElideAtWord(line, width, measure);
        else if (format & DT_END_ELLIPSIS)
            shown = ElideAtEnd(line, width, measure);
        const double lineWidth = shown.empty() ? 0.0 : MeasureDeviceText(shown);
        double x = box.left;
        if (format & DT_CENTER)
            x += ((box.right - box.left) - lineWidth) / 2;
        else if (format & DT_RIGHT)
            x = box.right - lineWidth;
        if (!shown.empty())
            DeviceText(x, y, shown, clip);
        // Advancing in fractions of a pixel keeps rounding from adding up over many lines; a blank
        // line takes its height too.
        y += deviceLineHeight;
    }
    return height;
}

bool CDeviceContextBase::TextOut(int x, int y, std::u16string_view text)
{
    if (!text.empty())
        DeviceText(ToDeviceX(x), ToDeviceY(y), text, nullptr);
    return true;
}

POINT CDeviceContextBase::MoveTo(int x, int y)
{
    // Kept in logical units, so changing the mapping mode before LineTo moves the starting point
    // on the device.
    return std::exchange(m_state.position, POINT{x, y});
}

bool CDeviceContextBase::LineTo(int x, int y)
{
    const POINT from = m_state.position;
    m_state.position = POINT{x, y};
    DeviceLine(ToDeviceX(from.x), ToDeviceY(from.y), ToDeviceX(x), ToDeviceY(y));
    return true;
}

bool CDeviceContextBase::Rectangle(int left, int top, int right, int bottom)
{
    DeviceRectangle(ToDeviceRect(RECT{left, top, right, bottom}));
    return true;
}

void CDeviceContextBase::FillRect(const RECT& rect, const LOGBRUSH& brush)
{
    const DeviceRect target = ToDeviceRect(rect);
    if (!target.IsEmpty() && brush.lbStyle != BS_NULL)
        DeviceFill(target, brush);
}

void CDeviceContextBase::FillSolidRect(const RECT& rect, COLORREF colour)
{
    // The colour stays as the background colour afterwards, even if the rectangle is empty and
    // nothing is filled.
    m_state.bkColour = colour;
    FillRect(rect, LOGBRUSH{BS_SOLID, colour, 0});
}

bool CDeviceContextBase::StretchBitmap(const Bitmap& bitmap, int x, int y, int width, int height, int srcX,
                                       int srcY, int srcWidth, int srcHeight)
{
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() < static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.height))
        return false;
    // Subtracting from the bitmap size avoids the overflow that srcX + srcWidth could run into:
    // with width 10 and srcX 4, up to 6 columns are allowed.
    if (srcWidth <= 0 || srcHeight <= 0 || srcX < 0 || srcY < 0 || srcWidth > bitmap.width - srcX ||
        srcHeight > bitmap.height - srcY)
        return false;
    // The height is added to y, so in MM_LOMETRIC a positive height reaches up from y; a negative
    // width or height merely swaps corners.
    const DeviceRect target =
        ToDeviceRect(RECT{x, y, Saturated(std::int64_t(x) + width), Saturated(std::int64_t(y) + height)});
    if (target.IsEmpty())
        return false;
    DeviceBitmap(bitmap, target, srcX, srcY, srcWidth, srcHeight);
    return true;
}

bool CDeviceContextBase::IntersectClipRect(const RECT& rect)
{
    DeviceRect clip = ToDeviceRect(rect);
    // The clip is kept in device pixels, so a later mapping mode leaves it in place. It can shrink
    // but not grow here; RestoreDC brings back a wider one.
    if (m_state.clip) {
        clip.left = std::max(clip.left, m_state.clip->left);
        clip.top = std::max(clip.top, m_state.clip->top);
        clip.right = std::min(clip.right, m_state.clip->right);
        clip.bottom = std::min(clip.bottom, m_state.clip->bottom);
    }
    // Areas that don't meet leave right before left: 0 to 10 with 20 to 30 gives 20 to 10. That
    // becomes an empty rectangle, since clearing the clip would mean the whole device.
    if (clip.IsEmpty())
        clip = DeviceRect{clip.left, clip.top, clip.left, clip.top};
    m_state.clip = clip;
    return !clip.IsEmpty();
}

bool CDeviceContextBase::Polygon(const POINT* points, int count)
{
    if (points == nullptr || count < 2)
        return false;
    std::vector<double> xy;
    xy.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        xy.push_back(ToDeviceX(points[i].x));
        xy.push_back(ToDeviceY(points[i].y));
    }
    DevicePolygon(xy);
    return true;
}

bool CDeviceContextBase::Ellipse(int left, int top, int right, int bottom)
{
    DeviceEllipse(ToDeviceRect(RECT{left, top, right, bottom}));
    return true;
}

bool CDeviceContextBase::GetClipBox(RECT* rect) const
{
    const DeviceRect box = m_state.clip.value_or(DeviceRect{
        0, 0, static_cast<double>(m_metrics.printableWidth), static_cast<double>(m_metrics.printableHeight)});
    if (rect) {
        // Rounded outwards so that partly covered pixels count: 2.3 to 7.1 becomes 2 to 8.
        POINT corners[2] = {
            {static_cast<int>(std::floor(box.left)), static_cast<int>(std::floor(box.top))},
            {static_cast<int>(std::ceil(box.right)), static_cast<int>(std::ceil(box.bottom))}};
        DPtoLP(corners, 2);
        *rect = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    return !box.IsEmpty();
}

} // namespace qmt_draw
