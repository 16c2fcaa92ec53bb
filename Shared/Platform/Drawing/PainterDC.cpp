#include "PainterDC.h"

#include "QtText.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>

namespace qmt_draw {
namespace {

// Size of a font whose height is 0: ten points.
constexpr double kDefaultPoints = 10.0;

QColor ToQColor(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

QRectF ToQRect(const DeviceRect& rect)
{
    return QRectF(QPointF(rect.left, rect.top), QPointF(rect.right, rect.bottom));
}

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

std::u16string_view FaceName(const LOGFONT& font)
{
    size_t length = 0;
    while (length < LF_FACESIZE && font.lfFaceName[length] != 0)
        ++length;
    return std::u16string_view(font.lfFaceName, length);
}

} // namespace

DeviceMetrics CPainterDC::MetricsOf(const QPaintDevice& device)
{
    DeviceMetrics metrics;
    metrics.dpiX = device.logicalDpiX();
    metrics.dpiY = device.logicalDpiY();
    if (const auto* paged = dynamic_cast<const QPagedPaintDevice*>(&device)) {
        const QPageLayout layout = paged->pageLayout();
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

CPainterDC::CPainterDC(QPainter& painter)
    : CDeviceContextBase(MetricsOf(*painter.device())), m_painter(painter)
{
    FontChanged();
}

namespace {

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

} // namespace

void CPainterDC::FontChanged()
{
    const LOGFONT& description = CurrentState().font;
    const double height = FontDeviceHeight();
    for (const CachedFont& cached : m_fontCache) {
        if (cached.deviceHeight == height && SameFont(cached.description, description)) {
            m_font = cached.font;
            return;
        }
    }
    const QPaintDevice* device = m_painter.device();
    const double dpiY = Metrics().dpiY;
    QFont font;
    const std::u16string_view face = FaceName(description);
    if (!face.empty())
        font.setFamily(qmt_platform::ToQString(face));
    const int weight =
        description.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp(description.lfWeight, 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(description.lfItalic != 0);
    font.setUnderline(description.lfUnderline != 0);
    font.setStrikeOut(description.lfStrikeOut != 0);
    if (height == 0) {
        font.setPointSizeF(kDefaultPoints);
    } else {
        font.setPointSizeF(std::abs(height) * 72.0 / dpiY);
        if (height > 0) {
            // A positive height is the cell height: scale the em so that
            // ascent + descent come out at that height.
            const QFontMetricsF metrics(font, device);
            const double cell = metrics.ascent() + metrics.descent();
            if (cell > 0)
                font.setPointSizeF(font.pointSizeF() * height / cell);
        }
    }
    m_font = font;
    if (m_fontCache.size() >= kFontCacheSize)
        m_fontCache.erase(m_fontCache.begin());
    m_fontCache.push_back({description, height, font});
}

TEXTMETRIC CPainterDC::GetTextMetrics() const
{
    const QFontMetricsF metrics(m_font, m_painter.device());
    TEXTMETRIC result;
    result.tmAscent = ToLogicalLengthY(metrics.ascent());
    result.tmDescent = ToLogicalLengthY(metrics.descent());
    result.tmHeight = result.tmAscent + result.tmDescent;
    const double em = m_font.pointSizeF() * Metrics().dpiY / 72.0;
    result.tmInternalLeading = std::max(0, result.tmHeight - ToLogicalLengthY(em));
    result.tmExternalLeading = ToLogicalLengthY(std::max(0.0, metrics.leading()));
    result.tmAveCharWidth = ToLogicalLengthX(metrics.averageCharWidth());
    result.tmMaxCharWidth = ToLogicalLengthX(metrics.maxWidth());
    return result;
}

double CPainterDC::MeasureDeviceText(std::u16string_view text) const
{
    const QFontMetricsF metrics(m_font, m_painter.device());
    return metrics.horizontalAdvance(qmt_platform::ToQString(text));
}

void CPainterDC::ApplyClip()
{
    if (const auto& clip = CurrentState().clip)
        m_painter.setClipRect(ToQRect(*clip), Qt::IntersectClip);
}

void CPainterDC::DeviceLine(double x1, double y1, double x2, double y2)
{
    const LOGPEN& pen = CurrentState().pen;
    if (pen.lopnStyle == PS_NULL)
        return;
    m_painter.save();
    ApplyClip();
    QPen qpen(ToQColor(pen.lopnColor));
    qpen.setWidthF(pen.lopnWidth <= 0 ? 0.0 : ToDeviceLengthX(pen.lopnWidth));
    qpen.setStyle(ToQPenStyle(pen.lopnStyle));
    qpen.setCapStyle(Qt::RoundCap);
    m_painter.setPen(qpen);
    m_painter.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    m_painter.restore();
}

void CPainterDC::DeviceRectangle(const DeviceRect& rect)
{
    const State& state = CurrentState();
    m_painter.save();
    ApplyClip();
    if (state.brush.lbStyle == BS_HATCHED && state.bkMode == OPAQUE)
        m_painter.fillRect(ToQRect(rect), ToQColor(state.bkColour));
    ApplyPenAndBrush();
    m_painter.drawRect(ToQRect(rect));
    m_painter.restore();
}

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

void CPainterDC::DevicePolygon(const std::vector<double>& xy)
{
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
    m_painter.save();
    ApplyClip();
    ApplyPenAndBrush();
    m_painter.drawEllipse(ToQRect(box));
    m_painter.restore();
}

void CPainterDC::DeviceFill(const DeviceRect& rect, const LOGBRUSH& brush)
{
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
        if (target.IsEmpty())
            return;
    }
    if (brush.lbStyle == BS_HATCHED && state.bkMode == OPAQUE)
        m_painter.fillRect(ToQRect(target), ToQColor(state.bkColour));
    m_painter.fillRect(ToQRect(target), ToQBrush(brush));
}

void CPainterDC::DeviceText(double x, double y, std::u16string_view text, const DeviceRect* clip)
{
    const State& state = CurrentState();
    const QString qtext = qmt_platform::ToQString(text);
    const QFontMetricsF metrics(m_font, m_painter.device());
    m_painter.save();
    ApplyClip();
    if (clip)
        m_painter.setClipRect(ToQRect(*clip), Qt::IntersectClip);
    if (state.bkMode == OPAQUE)
        m_painter.fillRect(QRectF(x, y, metrics.horizontalAdvance(qtext), metrics.height()),
                           ToQColor(state.bkColour));
    m_painter.setFont(m_font);
    m_painter.setPen(ToQColor(state.textColour));
    m_painter.drawText(QPointF(x, y + metrics.ascent()), qtext);
    m_painter.restore();
}

void CPainterDC::DeviceBitmap(const Bitmap& bitmap, const DeviceRect& target, int srcX, int srcY,
                              int srcWidth, int srcHeight)
{
    const QImage image(reinterpret_cast<const uchar*>(bitmap.pixels.data()), bitmap.width, bitmap.height,
                       static_cast<qsizetype>(bitmap.width) * 4, QImage::Format_RGB32);
    m_painter.save();
    ApplyClip();
    m_painter.drawImage(ToQRect(target), image, QRectF(srcX, srcY, srcWidth, srcHeight));
    m_painter.restore();
}

CImageDC::CImageDC(int width, int height, double dpi)
    : m_image(std::max(1, width), std::max(1, height), QImage::Format_RGB32)
{
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    m_image.setDotsPerMeterX(dotsPerMeter);
    m_image.setDotsPerMeterY(dotsPerMeter);
    m_image.fill(Qt::white);
    m_painter = std::make_unique<QPainter>(&m_image);
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    m_dc = std::make_unique<CPainterDC>(*m_painter);
}

CImageDC::~CImageDC()
{
    m_dc.reset();
    if (m_painter)
        m_painter->end();
}

IDeviceContext& CImageDC::DC()
{
    return *m_dc;
}

const QImage& CImageDC::Finish()
{
    m_dc.reset();
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
    return m_image;
}

} // namespace qmt_draw
