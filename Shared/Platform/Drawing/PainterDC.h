#pragma once
// The device context over a QPainter: screen widgets, QImage memory
// contexts, QPrinter and PDF. The painter's coordinate system (with any
// transform the owner set, such as a preview's scaling) is the device space;
// the device's size and resolution come from the painter's paint device.
// For a paged device (QPrinter, QPdfWriter) the printable region is the page
// layout's paint rectangle, where the painter's origin lies; for anything
// else it is the whole surface.
//
// The painter must stay active for the life of the context; the context
// leaves the painter's own state as it found it after each call.

#include "DeviceContextBase.h"

#include <QFont>
#include <QImage>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace qmt_draw {

class CPainterDC final : public CDeviceContextBase
{
public:
    explicit CPainterDC(QPainter& painter);

    static DeviceMetrics MetricsOf(const QPaintDevice& device);

    TEXTMETRIC GetTextMetrics() const override;

protected:
    double MeasureDeviceText(std::u16string_view text) const override;
    void DeviceLine(double x1, double y1, double x2, double y2) override;
    void DeviceRectangle(const DeviceRect& rect) override;
    void DeviceFill(const DeviceRect& rect, const LOGBRUSH& brush) override;
    void DeviceText(double x, double y, std::u16string_view text, const DeviceRect* clip) override;
    void DeviceBitmap(const Bitmap& bitmap, const DeviceRect& target, int srcX, int srcY, int srcWidth,
                      int srcHeight) override;
    void DevicePolygon(const std::vector<double>& xy) override;
    void DeviceEllipse(const DeviceRect& box) override;
    void FontChanged() override;

private:
    // Sets the clipping of the current state on the painter (after a save).
    void ApplyClip();
    // The pen and brush of the current state on the painter (after a save).
    void ApplyPenAndBrush();

    QPainter& m_painter;
    QFont m_font;
    // The fonts made lately: drawing code selects the same few descriptions
    // again and again (each cell saves and restores the context), and making
    // a QFont is costly.
    struct CachedFont
    {
        LOGFONT description;
        double deviceHeight;
        QFont font;
    };
    std::vector<CachedFont> m_fontCache;
};

// A memory device context: an image of the given size in pixels, white,
// with the given resolution, and a device context drawing on it.
class CImageDC
{
public:
    CImageDC(int width, int height, double dpi = 96.0);
    ~CImageDC();
    CImageDC(const CImageDC&) = delete;
    CImageDC& operator=(const CImageDC&) = delete;

    IDeviceContext& DC();
    // The image; ends painting, so the context must not be used afterwards.
    const QImage& Finish();

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<CPainterDC> m_dc;
};

} // namespace qmt_draw
