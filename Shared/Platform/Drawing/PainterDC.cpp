/*
 * Draws the logical drawing calls of a device context through a QPainter, on images, paged devices
 * or a one-pixel image used only for measuring. Selecting a font resolves it to an entry of a font
 * cache; measuring and drawing text both go through Shape, which keeps advances and glyph runs
 * under the text and the font's id. Lines, fills and texts first try a route that leaves the
 * painter's clip alone, and otherwise save the painter, narrow its clip, draw and restore. The
 * image and measuring contexts own their painter and must drop the device context before ending
 * it.
 */
#include "PainterDC.h"

#include "QtText.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <QRawFont>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace qmt_draw {
namespace {

// Size of a font whose height is 0: ten points.
constexpr double kDefaultPoints = 10.0;

QColor ToQColor(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

// The right and bottom edges are exclusive here: a rectangle from 0 to 10 becomes a QRectF of
// width 10, not 11.
QRectF ToQRect(const DeviceRect& rect)
{
    return QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom));
}

// An unknown hatch falls back to a solid fill in the brush's colour, so the shape is still
// painted.
Qt::BrushStyle HatchStyle(int hatch)
{
    switch (hatch) {
    case HS_HORIZONTAL:
        return Qt::HorPattern;
    case HS_VERTICAL:
        return Qt::VerPattern;
    case HS_FDIAGONAL:
        return Qt::FDiagPattern;
    case HS_BDIAGONAL:
        return Qt::BDiagPattern;
    case HS_CROSS:
        return Qt::CrossPattern;
    case HS_DIAGCROSS:
        return Qt::DiagCrossPattern;
    default:
        return Qt::SolidPattern;
    }
}

// Any style other than solid or hatched gives no brush, which leaves the inside of a shape
// unpainted.
QBrush ToQBrush(const LOGBRUSH& brush)
{
    switch (brush.lbStyle) {
    case BS_SOLID:
        return QBrush(ToQColor(brush.lbColor), Qt::SolidPattern);
    case BS_HATCHED:
        return QBrush(ToQColor(brush.lbColor), HatchStyle(brush.lbHatch));
    default:
        return QBrush(Qt::NoBrush);
    }
}

Qt::PenStyle ToQPenStyle(int style)
{
    switch (style) {
    case PS_DASH:
        return Qt::DashLine;
    case PS_DOT:
        return Qt::DotLine;
    case PS_DASHDOT:
        return Qt::DashDotLine;
    case PS_DASHDOTDOT:
        return Qt::DashDotDotLine;
    case PS_NULL:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

// The name may fill the whole array without a terminating zero, so the scan stops at LF_FACESIZE
// as well. The view points into the font passed in and must not outlive it.
std::u16string_view FaceName(const LOGFONT& font)
{
    size_t length = 0;
    while (length < LF_FACESIZE && font.lfFaceName[length] != 0)
        ++length;
    return std::u16string_view(font.lfFaceName, length);
}

} // namespace

// For a paged device the sizes come from the page layout: with a page of 612 by 792 points, 36
// point margins in the standard layout mode and 72 dpi, the offset is 36 and the printable width
// 540. Other devices have no margins, so the physical and printable sizes are the same.
DeviceMetrics CPainterDC::MetricsOf(const QPaintDevice& device)
{
    DeviceMetrics metrics;
    metrics.dpiX = device.logicalDpiX();
    metrics.dpiY = device.logicalDpiY();
    if (const auto* paged = dynamic_cast<const QPagedPaintDevice*>(&device)) {
        const QPageLayout layout = paged->pageLayout();
        // The horizontal resolution converts both axes of the page, because the layout takes a
        // single number.
        const int resolution = device.logicalDpiX();
        const QRect full = layout.fullRectPixels(resolution);
        const QRect paint = layout.paintRectPixels(resolution);
        metrics.physicalWidth = full.width();
        metrics.physicalHeight = full.height();
        metrics.offsetX = paint.left();
        metrics.offsetY = paint.top();
        metrics.printableWidth = paint.width();
        metrics.printableHeight = paint.height();
    } else {
        metrics.physicalWidth = metrics.printableWidth = device.width();
        metrics.physicalHeight = metrics.printableHeight = device.height();
    }
    return metrics;
}

CPainterDC::CPainterDC(QPainter& painter) : CPainterDC(painter, MakeTextCache()) {}

std::shared_ptr<CPainterDC::TextCache> CPainterDC::MakeTextCache()
{
    return std::make_shared<TextCache>();
}

// The metrics are read from the painter's device, so the painter must already be active on one.
CPainterDC::CPainterDC(QPainter& painter, std::shared_ptr<TextCache> cache)
    : CPainterDC(painter, MetricsOf(*painter.device()), std::move(cache))
{
}

CPainterDC::CPainterDC(QPainter& painter, const DeviceMetrics& device)
    : CPainterDC(painter, device, MakeTextCache())
{
}

// The font list, the id counter and the shaped texts are references into m_cache, so m_cache must
// be set before they are bound. A null cache is replaced by a new one. The painter is only
// referenced and must outlive this object.
CPainterDC::CPainterDC(QPainter& painter, const DeviceMetrics& device, std::shared_ptr<TextCache> cache)
    : CDeviceContextBase(device), m_painter(painter), m_callerPen(painter.pen()),
      m_cache(cache ? std::move(cache) : MakeTextCache()), m_fontCache(m_cache->fonts),
      m_nextFontId(m_cache->nextFontId), m_shapedTexts(m_cache->shapedTexts), m_lookupKey{0, {}},
      m_lastShapedKey{0, {}}
{
    // Fonts and shapes are made for a resolution: another one starts afresh
    // (the font ids go on counting, so no old shape matches a new font).
    const DeviceMetrics& metrics = Metrics();
    if (m_cache->dpiX != metrics.dpiX || m_cache->dpiY != metrics.dpiY) {
        m_cache->fonts.clear();
        m_cache->shapedTexts.clear();
        m_cache->dpiX = metrics.dpiX;
        m_cache->dpiY = metrics.dpiY;
    }
    // No font of the cache is current yet: FontChanged looks the state's up.
    m_currentFont = m_fontCache.size();
    // GetTextMetrics and Shape index the font cache without a check, so a font has to be current
    // before the constructor ends. The index set just above lies past the end, which makes the
    // call skip its test of the current font.
    FontChanged();
}

// The quick routes of DeviceLine and DeviceText leave their pen in the painter, so the caller's
// pen is put back here. A painter that was already ended is left alone.
CPainterDC::~CPainterDC()
{
    if (m_painter.isActive())
        m_painter.setPen(m_callerPen);
}

namespace {

// The whole face array is compared, including what follows the terminating zero. Two equal names
// with different leftovers count as different fonts, which costs an extra cache entry but never
// mixes up fonts.
bool SameFont(const LOGFONT& a, const LOGFONT& b)
{
    return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
           a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
           a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
           a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
           a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
           std::equal(std::begin(a.lfFaceName), std::end(a.lfFaceName), std::begin(b.lfFaceName));
}

constexpr std::size_t kFontCacheSize = 16;
// Shaped texts kept at most; past that the cache starts again.
constexpr std::size_t kShapedTextCacheSize = 4096;
// Room around a text's glyph outlines for anti-aliased edge pixels.
constexpr double kInkMargin = 2.0;

} // namespace

// Makes m_font and m_currentFont match the font of the state: it tries the current entry, then the
// rest of the cache, and only then builds a QFont. The device height is part of the match, so one
// description at two heights gets two entries.
void CPainterDC::FontChanged()
{
    const LOGFONT& description = CurrentState().font;
    const double height = FontDeviceHeight();
    if (m_currentFont < m_fontCache.size()) {
        const CachedFont& current = m_fontCache[m_currentFont];
        if (current.deviceHeight == height && SameFont(current.description, description))
            return;
    }
    for (std::size_t i = 0; i < m_fontCache.size(); ++i) {
        const CachedFont& cached = m_fontCache[i];
        if (cached.deviceHeight == height && SameFont(cached.description, description)) {
            m_font = cached.font;
            m_currentFont = i;
            return;
        }
    }
    const QPaintDevice* device = m_painter.device();
    const double dpiY = Metrics().dpiY;
    QFont font;
    const std::u16string_view face = FaceName(description);
    if (!face.empty())
        font.setFamily(qmt_platform::ToQString(face));
    // QFont takes weights from 1 to 1000, so an unspecified weight becomes normal and anything
    // else is clamped into that range.
    const int weight =
        description.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp(description.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(description.lfItalic != 0);
    font.setUnderline(description.lfUnderline != 0);
    font.setStrikeOut(description.lfStrikeOut != 0);
    if (height == 0) {
        font.setPointSizeF(kDefaultPoints);
    } else {
        // Points are 1/72 inch: a height of -20 at 96 dpi gives 20 * 72 / 96 = 15 points. For a
        // negative height this is final, as its size is that of the em.
        font.setPointSizeF(std::abs(height) * 72.0 / dpiY);
        if (height > 0) {
            // A positive height is the cell height: scale the em so that
            // ascent + descent come out at that height.
            const QFontMetricsF metrics(font, device);
            // With a height of 20 at 96 dpi the first try is 15 points; if ascent and descent then
            // add up to 24, the size becomes 15 * 20 / 24 = 12.5 points. A cell of zero would
            // divide by zero, so the first size is kept then.
            const double cell = metrics.ascent() + metrics.descent();
            if (cell > 0)
                font.setPointSizeF(font.pointSizeF() * height / cell);
        }
    }
    m_font = font;
    // The entry added first is dropped, however recently it was used. This comes before the push
    // so that the new entry's index, taken from the size afterwards, is right.
    if (m_fontCache.size() >= kFontCacheSize)
        m_fontCache.erase(m_fontCache.begin());
    // Each built font gets a fresh id, even when its description was cached and dropped before.
    // Shapes stored under the dropped entry's id are then simply no longer found.
    m_fontCache.push_back({description, height, font, QFontMetricsF(font, device), m_nextFontId++});
    m_currentFont = m_fontCache.size() - 1;
}

// The result is kept with the font for one mapping mode, the last one asked for, since the logical
// lengths depend on the mode. Switching back and forth between modes computes it again each time.
TEXTMETRIC CPainterDC::GetTextMetrics() const
{
    const CachedFont& cached = m_fontCache[m_currentFont];
    const int mode = GetMapMode();
    if (cached.textMetricsMode == mode)
        return cached.textMetrics;
    const QFontMetricsF& metrics = cached.metrics;
    TEXTMETRIC result;
    result.tmAscent = ToLogicalLengthY(metrics.ascent());
    result.tmDescent = ToLogicalLengthY(metrics.descent());
    // The height is the sum of the two converted values rather than a conversion of their sum, so
    // ascent plus descent equals it exactly despite rounding.
    result.tmHeight = result.tmAscent + result.tmDescent;
    // The em in device pixels, the reverse of the point size computed in FontChanged. Internal
    // leading is what the cell has beyond the em, and is held at zero when the em is the larger.
    const double em = m_font.pointSizeF() * Metrics().dpiY / 72.0;
    result.tmInternalLeading = std::max(0, result.tmHeight - ToLogicalLengthY(em));
    result.tmExternalLeading = ToLogicalLengthY(std::max(0.0, metrics.leading()));
    result.tmAveCharWidth = ToLogicalLengthX(metrics.averageCharWidth());
    result.tmMaxCharWidth = ToLogicalLengthX(metrics.maxWidth());
    cached.textMetrics = result;
    cached.textMetricsMode = mode;
    return result;
}

std::size_t CPainterDC::TextKeyHash::operator()(const TextKey& key) const
{
    return std::hash<std::u16string>()(key.text) ^ (std::hash<std::uint64_t>()(key.font) * 31);
}

// Looks at the last text first, then in the cache, and shapes only when both miss. The reference
// returned stays good until the cache is cleared. m_lastShaped keeps an element's address across
// later insertions, so the container must not move its elements as it grows.
const CPainterDC::ShapedText& CPainterDC::Shape(std::u16string_view text) const
{
    const CachedFont& cached = m_fontCache[m_currentFont];
    if (m_lastShaped != nullptr && m_lastShapedKey.font == cached.id && m_lastShapedKey.text == text)
        return *m_lastShaped;
    // The key is a member so that its string buffer is used again from one lookup to the next.
    m_lookupKey.font = cached.id;
    m_lookupKey.text.assign(text);
    const auto remember = [this](const ShapedText& shaped) -> const ShapedText& {
        m_lastShaped = &shaped;
        m_lastShapedKey.font = m_lookupKey.font;
        m_lastShapedKey.text = m_lookupKey.text;
        return shaped;
    };
    if (const auto it = m_shapedTexts.find(m_lookupKey); it != m_shapedTexts.end())
        return remember(it->second);
    if (m_shapedTexts.size() >= kShapedTextCacheSize) {
        // The pointer refers into the map, so it is reset before the map is emptied; otherwise the
        // next call could return a destroyed element.
        m_lastShaped = nullptr;
        m_shapedTexts.clear();
    }

    ShapedText shaped;
    const QString qtext = qmt_platform::ToQString(text);
    shaped.advance = cached.metrics.horizontalAdvance(qtext);
    // Tabs and decorations are left to drawText, which places them its own way.
    const bool plain = !m_font.underline() && !m_font.strikeOut() && !m_font.overline() &&
                       !qtext.contains(QLatin1Char('\t'));
    if (plain) {
        QTextLayout layout(qtext, m_font, m_painter.device());
        QTextOption option;
        option.setTextDirection(m_painter.layoutDirection());
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid()) {
            // The width is far beyond that of a text, and setting it is what makes Qt lay out the
            // line.
            line.setLineWidth(1e9);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        if (line.isValid()) {
            // Glyph positions are counted from the top of the line. Taking off the ascent counts
            // them from the baseline: with an ascent of 12, a glyph at (7, 12) moves to (7, 0),
            // and drawing the run at (100, 50) puts it at (107, 50).
            const double baseline = line.ascent();
            QRectF ink;
            for (QGlyphRun run : layout.glyphRuns()) {
                const QList<quint32> glyphs = run.glyphIndexes();
                QList<QPointF> positions = run.positions();
                const QRawFont rawFont = run.rawFont();
                for (qsizetype i = 0; i < positions.size(); ++i) {
                    positions[i].ry() -= baseline;
                    if (i < glyphs.size())
                        ink |= rawFont.boundingRect(glyphs[i]).translated(positions[i]);
                }
                run.setPositions(positions);
                // An empty rectangle makes Qt work out the bounds from the glyphs, as the one
                // stored in the run belongs to the positions before the move.
                run.setBoundingRect(QRectF());
                shaped.runs.push_back(run);
            }
            shaped.ink = ink.adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
        }
    }
    return remember(m_shapedTexts.emplace(m_lookupKey, std::move(shaped)).first->second);
}

// Measuring shapes the text as well, so drawing it afterwards in the same font finds the glyph
// runs ready.
double CPainterDC::MeasureDeviceText(std::u16string_view text) const
{
    return Shape(text).advance;
}

// Returns false without drawing when the line does not qualify, and the caller then strokes it.
bool CPainterDC::FillAsRect(double x1, double y1, double x2, double y2, double width, const LOGPEN& pen)
{
    // A solid one-pixel line along a pixel row or column covers the pixels
    // from one end to the other, the last one included, the same as filling
    // them; filling skips the stroker's work per pixel (a grid's borders run
    // thousands of pixels).
    if (pen.lopnStyle != PS_SOLID || width != 1.0 || m_painter.testRenderHint(QPainter::Antialiasing) ||
        m_painter.transform().type() > QTransform::TxTranslate)
        return false;
    // Coordinates and translation must be whole, or the fill would not match whole pixels, and the
    // limit of 1e7 keeps the conversions to int in range.
    const QTransform& transform = m_painter.transform();
    const double values[] = {x1, y1, x2, y2, transform.dx(), transform.dy()};
    for (const double value : values)
        if (value != std::floor(value) || std::abs(value) > 1e7)
            return false;
    if (x1 != x2 && y1 != y2)
        return false;
    const int left = static_cast<int>(std::min(x1, x2));
    const int top = static_cast<int>(std::min(y1, y2));
    const int right = static_cast<int>(std::max(x1, x2));
    const int bottom = static_cast<int>(std::max(y1, y2));
    // The added 1 includes the end pixel: a line from (3, 5) to (10, 5) fills 8 by 1 pixels
    // starting at (3, 5).
    m_painter.fillRect(QRect(left, top, right - left + 1, bottom - top + 1), ToQColor(pen.lopnColor));
    return true;
}

// True when the box lies within both the state's clip and the extra one; touching edges count as
// inside, and a clip that is not set does not limit.
bool CPainterDC::InsideClip(const QRectF& box, const DeviceRect* extra) const
{
    const auto inside = [&box](const DeviceRect& clip) {
        return box.left() >= clip.left && box.top() >= clip.top && box.right() <= clip.right &&
               box.bottom() <= clip.bottom;
    };
    if (const auto& clip = CurrentState().clip; clip && !inside(*clip))
        return false;
    return !extra || inside(*extra);
}

// This can only narrow the painter's clip, so callers save the painter before it and restore it
// after.
void CPainterDC::ApplyClip()
{
    if (const auto& clip = CurrentState().clip)
        m_painter.setClipRect(ToQRect(*clip), Qt::IntersectClip);
}

void CPainterDC::DeviceLine(double x1, double y1, double x2, double y2)
{
    if (m_measuringOnly)
        return;
    const LOGPEN& pen = CurrentState().pen;
    if (pen.lopnStyle == PS_NULL)
        return;
    QPen qpen(ToQColor(pen.lopnColor));
    // A width of zero or less becomes Qt's cosmetic pen, one pixel wide under any transform. It is
    // not 1.0, so such a line is stroked and not filled by FillAsRect.
    const double width = pen.lopnWidth <= 0 ? 0.0 : ToDeviceLengthX(pen.lopnWidth);
    qpen.setWidthF(width);
    qpen.setStyle(ToQPenStyle(pen.lopnStyle));
    qpen.setCapStyle(Qt::RoundCap);
    // Grid lines lie inside their clip: no clipping then, and the pen stays
    // for the next line (saving the whole painter state costs more than the
    // line).
    const double reach = width / 2 + 1;
    const QRectF box(QPointF(std::min(x1, x2) - reach, std::min(y1, y2) - reach),
                     QPointF(std::max(x1, x2) + reach, std::max(y1, y2) + reach));
    if (InsideClip(box)) {
        if (FillAsRect(x1, y1, x2, y2, width, pen))
            return;
        m_painter.setPen(qpen);
        m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
        return;
    }
    m_painter.save();
    ApplyClip();
    m_painter.setPen(qpen);
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    m_painter.restore();
}

void CPainterDC::DeviceRectangle(const DeviceRect& rect)
{
    if (m_measuringOnly)
        return;
    const State& state = CurrentState();
    m_painter.save();
    ApplyClip();
    // Qt leaves the gaps between hatch lines transparent, so in opaque mode the background colour
    // has to be laid down first.
    if (state.brush.lbStyle == BS_HATCHED && state.bkMode == OPAQUE)
        m_painter.fillRect(ToQRect(rect), ToQColor(state.bkColour));
    ApplyPenAndBrush();
    m_painter.drawRect(ToQRect(rect));
    m_painter.restore();
}

// Changes the painter's pen and brush without putting them back, so it is called between save and
// restore. The miter join keeps the corners of rectangles and polygons sharp.
void CPainterDC::ApplyPenAndBrush()
{
    const State& state = CurrentState();
    if (state.pen.lopnStyle == PS_NULL) {
        m_painter.setPen(Qt::NoPen);
    } else {
        QPen qpen(ToQColor(state.pen.lopnColor));
        qpen.setWidthF(state.pen.lopnWidth <= 0 ? 0.0 : ToDeviceLengthX(state.pen.lopnWidth));
        qpen.setStyle(ToQPenStyle(state.pen.lopnStyle));
        qpen.setJoinStyle(Qt::MiterJoin);
        m_painter.setPen(qpen);
    }
    m_painter.setBrush(ToQBrush(state.brush));
}

// The points come as a flat list of x and y pairs: {0, 0, 10, 0, 10, 10} is a triangle. A last
// value without a partner is ignored, and drawPolygon closes the outline.
void CPainterDC::DevicePolygon(const std::vector<double>& xy)
{
    if (m_measuringOnly)
        return;
    QPolygonF polygon;
    for (size_t i = 0; i + 1 < xy.size(); i += 2)
        polygon << QPointF(xy[i], xy[i + 1]);
    m_painter.save();
    ApplyClip();
    ApplyPenAndBrush();
    m_painter.drawPolygon(polygon);
    m_painter.restore();
}

void CPainterDC::DeviceEllipse(const DeviceRect& box)
{
    if (m_measuringOnly)
        return;
    m_painter.save();
    ApplyClip();
    ApplyPenAndBrush();
    m_painter.drawEllipse(ToQRect(box));
    m_painter.restore();
}

void CPainterDC::DeviceFill(const DeviceRect& rect, const LOGBRUSH& brush)
{
    if (m_measuringOnly)
        return;
    // The clip of the state is a rectangle: filling the part of the
    // rectangle inside it is the same as filling under it, and leaves the
    // painter's state alone (plans fill thousands of cells a paint).
    const State& state = CurrentState();
    DeviceRect target = rect;
    if (const auto& clip = state.clip) {
        target.left = std::max(target.left, clip->left);
        target.top = std::max(target.top, clip->top);
        target.right = std::min(target.right, clip->right);
        target.bottom = std::min(target.bottom, clip->bottom);
        // Nothing of the rectangle is left inside the clip, so there is nothing to fill.
        if (target.IsEmpty())
            return;
    }
    if (brush.lbStyle == BS_HATCHED && state.bkMode == OPAQUE)
        m_painter.fillRect(ToQRect(target), ToQColor(state.bkColour));
    // A solid colour takes the painter's fast fill, without making a brush.
    if (brush.lbStyle == BS_SOLID)
        m_painter.fillRect(ToQRect(target), ToQColor(brush.lbColor));
    else
        m_painter.fillRect(ToQRect(target), ToQBrush(brush));
}

// Tries three routes in turn: a copied picture, the glyph runs without clipping, and last a saved
// painter with both clips applied. The last one also serves opaque backgrounds and texts without
// glyph runs. The y passed in is the top of the text, while glyphs are drawn from the baseline,
// hence the added ascent.
void CPainterDC::DeviceText(double x, double y, std::u16string_view text, const DeviceRect* clip)
{
    if (m_measuringOnly)
        return;
    const State& state = CurrentState();
    const QFontMetricsF& metrics = m_fontCache[m_currentFont].metrics;
    const ShapedText& shaped = Shape(text);
    const QPointF baseline(x, y + metrics.ascent());
    const bool transparent = state.bkMode != OPAQUE;
    if (transparent && !shaped.runs.isEmpty()) {
        // The cell texts: the part inside their clip copied from a picture
        // of the text on the cell's colour.
        std::optional<DeviceRect> limit = state.clip;
        if (clip) {
            if (limit) {
                limit->left = std::max(limit->left, clip->left);
                limit->top = std::max(limit->top, clip->top);
                limit->right = std::min(limit->right, clip->right);
                limit->bottom = std::min(limit->bottom, clip->bottom);
            } else {
                limit = *clip;
            }
        }
        if (DrawAsPicture(shaped, baseline, ToQColor(state.textColour), limit ? &*limit : nullptr))
            return;
    }
    if (transparent && !shaped.runs.isEmpty() && InsideClip(shaped.ink.translated(baseline), clip)) {
        // All of the text inside its clip: drawn from the shaped glyphs in
        // the text's pen, which stays for the next text.
        m_painter.setPen(ToQColor(state.textColour));
        for (const QGlyphRun& run : shaped.runs)
            m_painter.drawGlyphRun(baseline, run);
        return;
    }
    m_painter.save();
    ApplyClip();
    if (clip)
        m_painter.setClipRect(ToQRect(*clip), Qt::IntersectClip);
    // The background covers the text's advance by the full font height, not just the glyphs, and
    // goes on before them.
    if (!transparent)
        m_painter.fillRect(QRectF(x, y, shaped.advance, metrics.height()), ToQColor(state.bkColour));
    m_painter.setPen(ToQColor(state.textColour));
    // Without runs, as with tabs or underlines, Qt lays out the text itself and needs the font set
    // on the painter; glyph runs carry their own.
    if (shaped.runs.isEmpty()) {
        m_painter.setFont(m_font);
        m_painter.drawText(baseline, qmt_platform::ToQString(text));
    } else {
        for (const QGlyphRun& run : shaped.runs)
            m_painter.drawGlyphRun(baseline, run);
    }
    m_painter.restore();
}

// True means the text is dealt with, even if none of it was visible; false means nothing was drawn
// and the caller must use another route. The picture has the background baked in, so it is used
// only where the image shows one opaque colour under the visible part of the text.
bool CPainterDC::DrawAsPicture(const ShapedText& shaped, const QPointF& baseline, const QColor& colour,
                               const DeviceRect* clip)
{
    // Only on an image without the owner's clipping, moved by whole pixels:
    // there a picture of the same pixels can be copied in.
    QPaintDevice* device = m_painter.device();
    if (device == nullptr || device->devType() != QInternal::Image || m_painter.hasClipping() ||
        m_painter.compositionMode() != QPainter::CompositionMode_SourceOver || m_painter.opacity() != 1.0)
        return false;
    const QTransform& transform = m_painter.transform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()))
        return false;
    const QImage& target = *static_cast<const QImage*>(device);
    const QImage::Format format = target.format();
    // Both formats hold one 32-bit value per pixel, which the reads through QRgb pointers below
    // depend on.
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QRectF ink = shaped.ink.translated(baseline);
    // The box is rounded outwards, and a QRect built from two points includes its last one, hence
    // the -1: ink from 3.2 to 10.5 covers pixels 3 to 10, eight in all.
    const QRect box(
        QPoint(static_cast<int>(std::floor(ink.left())), static_cast<int>(std::floor(ink.top()))),
        QPoint(static_cast<int>(std::ceil(ink.right())) - 1, static_cast<int>(std::ceil(ink.bottom())) - 1));
    // Clipping by whole pixels keeps exactly the pixels inside.
    QRect shown = box;
    if (clip) {
        const double edges[] = {clip->left, clip->top, clip->right, clip->bottom};
        for (const double edge : edges)
            if (edge != std::floor(edge) || std::abs(edge) > 1e7)
                return false;
        shown &= QRect(QPoint(static_cast<int>(clip->left), static_cast<int>(clip->top)),
                       QPoint(static_cast<int>(clip->right) - 1, static_cast<int>(clip->bottom) - 1));
        if (shown.isEmpty())
            return true;
    }
    const QRect onImage =
        shown.translated(static_cast<int>(transform.dx()), static_cast<int>(transform.dy()));
    // This check must come before the scan lines are read: it keeps the row and column indexes
    // below within the image.
    if (box.isEmpty() || !target.rect().contains(onImage))
        return false;
    const QRgb background =
        reinterpret_cast<const QRgb*>(target.constScanLine(onImage.top()))[onImage.left()];
    // On an opaque background every pixel of the picture is opaque and replaces what is there; a
    // translucent one would be blended over itself.
    if (qAlpha(background) != 255)
        return false;
    // Each line of the box against a line of the background colour: a block
    // compare, where a loop stopping at the first other pixel goes pixel by
    // pixel (the check costs more than copying the picture in).
    thread_local std::vector<QRgb> plain;
    plain.assign(static_cast<std::size_t>(onImage.width()), background);
    const std::size_t lineBytes = plain.size() * sizeof(QRgb);
    for (int y = onImage.top(); y <= onImage.bottom(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(target.constScanLine(y));
        if (std::memcmp(line + onImage.left(), plain.data(), lineBytes) != 0)
            return false;
    }
    // The baseline within the picture keeps its fraction: at x 100.25 with the box starting at 98
    // it is 2.25. Texts at other subpixel offsets therefore need pictures of their own.
    const QPointF inPicture = baseline - QPointF(box.topLeft());
    const ShapedText::Picture* picture = nullptr;
    for (const ShapedText::Picture& made : shaped.pictures)
        if (made.background == background && made.colour == colour && made.baseline == inPicture &&
            made.hints == m_painter.renderHints() && made.image.format() == format &&
            made.image.size() == box.size()) {
            picture = &made;
            break;
        }
    if (picture == nullptr) {
        // When a text has eight pictures, further combinations are drawn from glyphs; the pictures
        // stay until the shaped text is dropped from the cache.
        constexpr std::size_t kPicturesPerText = 8;
        if (shaped.pictures.size() >= kPicturesPerText)
            return false;
        QImage image(box.size(), format);
        image.fill(background);
        QPainter painter(&image);
        painter.setRenderHints(m_painter.renderHints());
        painter.setPen(colour);
        for (const QGlyphRun& run : shaped.runs)
            painter.drawGlyphRun(inPicture, run);
        // The painter must let go of the image before it is moved into the list.
        painter.end();
        shaped.pictures.push_back({background, colour, inPicture, m_painter.renderHints(), std::move(image)});
        picture = &shaped.pictures.back();
    }
    // The source part is counted from the picture's corner: with the box starting at 98 and the
    // clip at 101, copying starts at column 3.
    m_painter.drawImage(shown.topLeft(), picture->image, shown.translated(-box.topLeft()));
    return true;
}

// The QImage wraps the bitmap's pixels without copying them, so they must stay valid during the
// call and hold width * height values of 4 bytes, with no padding between rows.
void CPainterDC::DeviceBitmap(const Bitmap& bitmap, const DeviceRect& target, int srcX, int srcY,
                              int srcWidth, int srcHeight)
{
    if (m_measuringOnly)
        return;
    const QImage image(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                       static_cast<qsizetype>(bitmap.width) * 4, QImage::Format_RGB32);
    m_painter.save();
    ApplyClip();
    m_painter.drawImage(ToQRect(target), image, QRectF(srcX, srcY, srcWidth, srcHeight));
    m_painter.restore();
}

// With a layout resolution of its own, the drawing is laid out at that one and scaled to the
// image: 800 pixels at 192 dpi with a layout of 96 dpi give a scale of 2 and a logical width of
// 800 * 96 / 192 = 400. The size is at least one pixel each way, so the painter has an image to
// open.
CImageDC::CImageDC(int width, int height, double dpi, double layoutDpi)
    : m_image(std::max(1, width), std::max(1, height), QImage::Format_RGB32)
{
    // Fonts are measured at the image's resolution: the layout's, when there
    // is one.
    const bool scaled = layoutDpi > 0 && dpi > 0 && layoutDpi != dpi;
    // An inch is 0.0254 metres, so 96 dpi is stored as 3780 dots per metre.
    const int dotsPerMeter = static_cast<int>(std::lround((scaled ? layoutDpi : dpi) / 0.0254));
    m_image.setDotsPerMeterX(dotsPerMeter);
    m_image.setDotsPerMeterY(dotsPerMeter);
    m_image.fill(Qt::white);
    m_painter = std::make_unique<QPainter>(&m_image);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    if (!scaled) {
        m_dc = std::make_unique<CPainterDC>(*m_painter);
        return;
    }
    DeviceMetrics metrics = CPainterDC::MetricsOf(m_image);
    // The scale divides by the whole dpi read back from the image, the value the fonts are sized
    // with, and not by the layoutDpi passed in.
    m_painter->scale(dpi / metrics.dpiX, dpi / metrics.dpiY);
    metrics.physicalWidth = metrics.printableWidth =
        static_cast<int>(std::lround(m_image.width() * metrics.dpiX / dpi));
    metrics.physicalHeight = metrics.printableHeight =
        static_cast<int>(std::lround(m_image.height() * metrics.dpiY / dpi));
    m_dc = std::make_unique<CPainterDC>(*m_painter, metrics);
}

CImageDC::~CImageDC()
{
    // The context's destructor sets a pen on the painter, so it has to run while the painter is
    // still there.
    m_dc.reset();
    if (m_painter)
        m_painter->end();
}

// Valid only until Finish, which destroys the context.
IDeviceContext& CImageDC::DC()
{
    return *m_dc;
}

// Ends the drawing and hands out the image, which this object still owns. A second call finds
// nothing left to end and returns the same image.
const QImage& CImageDC::Finish()
{
    m_dc.reset();
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
    return m_image;
}

// The one-pixel image only gives the painter a device with the right resolution for fonts; the
// sizes reported are those passed in. With a cache shared with a drawing context of the same dpi,
// texts measured here need no shaping there.
CMeasuringDC::CMeasuringDC(const DeviceMetrics& device, std::shared_ptr<CPainterDC::TextCache> cache)
    : m_image(1, 1, QImage::Format_RGB32)
{
    m_image.setDotsPerMeterX(static_cast<int>(std::lround(device.dpiX / 0.0254)));
    m_image.setDotsPerMeterY(static_cast<int>(std::lround(device.dpiY / 0.0254)));
    m_painter = std::make_unique<QPainter>(&m_image);
    m_dc = std::make_unique<CPainterDC>(*m_painter, device, std::move(cache));
    // From here on the Device calls that draw return at once, while measuring goes on as usual.
    m_dc->SetMeasuringOnly();
}

CMeasuringDC::~CMeasuringDC()
{
    m_dc.reset();
    if (m_painter)
        m_painter->end();
}

} // namespace qmt_draw
