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
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPaintDevice;

namespace qmt_draw {

class CPainterDC final : public CDeviceContextBase
{
public:
    explicit CPainterDC(QPainter& painter);
    // The fonts and shaped texts that a context makes, for an owner that
    // paints again and again (a control): the next context over the cache
    // finds them made. One context at a time uses a cache; a device of
    // another resolution starts it afresh.
    struct TextCache;
    static std::shared_ptr<TextCache> MakeTextCache();
    CPainterDC(QPainter& painter, std::shared_ptr<TextCache> cache);
    // A context whose device is the painter's coordinate system as its owner
    // scaled it, of the size and resolution the metrics give; the paint
    // device's own resolution is the one fonts are measured at.
    CPainterDC(QPainter& painter, const DeviceMetrics& device);
    // The same over a cache, for a context made again and again on one
    // painter (a page after page).
    CPainterDC(QPainter& painter, const DeviceMetrics& device, std::shared_ptr<TextCache> cache);
    // While the context lives the painter's pen is the context's: a line or a
    // text sets the pen it draws with and leaves it there, so a run of them
    // in one pen changes the painter's state once (a PDF writes each change
    // of pen into the page, and a table's borders and texts alternate). The
    // caller's pen is put back when the context ends.
    ~CPainterDC() override;

    static DeviceMetrics MetricsOf(const QPaintDevice& device);
    // From now on the context measures and keeps its state as before but
    // draws nothing.
    void SetMeasuringOnly() { m_measuringOnly = true; }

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
    // Whether a drawing whose pixels all lie in box needs no clipping: the
    // box is inside the clip of the state and the extra clip, if any.
    bool InsideClip(const QRectF& box, const DeviceRect* extra = nullptr) const;
    // Draws a line of the pen as a filled rectangle where that sets the
    // same pixels; false when it does not.
    bool FillAsRect(double x1, double y1, double x2, double y2, double width, const LOGPEN& pen);

    // A line of text shaped once in one font: plans draw the same few short
    // texts thousands of times a paint.
    struct ShapedText
    {
        double advance = 0;
        // Glyphs with the baseline at y = 0 and the text starting at x = 0;
        // none when the text is drawn by QPainter::drawText itself.
        QList<QGlyphRun> runs;
        // Where the glyphs' pixels can lie, relative to the same origin.
        QRectF ink;
        // The text drawn on a plain background: the pixels of its ink box.
        struct Picture
        {
            QRgb background;
            QColor colour;
            QPointF baseline; // in the picture
            QPainter::RenderHints hints;
            QImage image;
        };
        mutable std::vector<Picture> pictures; // made as they are needed
    };
    const ShapedText& Shape(std::u16string_view text) const;
    // Draws the shaped text in the colour, clipped to clip when given, as a
    // picture of the text on the background it lands on when that is one
    // colour everywhere under the shown part of its ink box (as in a plan's
    // cells); false when it does not.
    bool DrawAsPicture(const ShapedText& shaped, const QPointF& baseline, const QColor& colour,
                       const DeviceRect* clip);

    QPainter& m_painter;
    const QPen m_callerPen;
    bool m_measuringOnly = false;
    QFont m_font;
    // The fonts made lately: drawing code selects the same few descriptions
    // again and again (each cell saves and restores the context), and making
    // a QFont is costly.
    struct CachedFont
    {
        LOGFONT description;
        double deviceHeight;
        QFont font;
        QFontMetricsF metrics;
        std::uint64_t id;
        // The metrics in logical units of the mapping mode they were made for.
        mutable int textMetricsMode = -1;
        mutable TEXTMETRIC textMetrics{};
    };
    struct TextKey
    {
        std::uint64_t font;
        std::u16string text;
        bool operator==(const TextKey&) const = default;
    };
    struct TextKeyHash
    {
        std::size_t operator()(const TextKey& key) const;
    };

public:
    struct TextCache
    {
        double dpiX = 0;
        double dpiY = 0;
        std::vector<CachedFont> fonts;
        std::uint64_t nextFontId = 0;
        std::unordered_map<TextKey, ShapedText, TextKeyHash> shapedTexts;
    };

private:
    std::shared_ptr<TextCache> m_cache;
    std::vector<CachedFont>& m_fontCache;
    std::size_t m_currentFont = 0; // index in m_fontCache
    std::uint64_t& m_nextFontId;
    std::unordered_map<TextKey, ShapedText, TextKeyHash>& m_shapedTexts;
    mutable TextKey m_lookupKey; // reused so that a hit allocates nothing
    // The text shaped last: a text is measured and then drawn, or drawn in
    // cell after cell, so the next call often asks for it again.
    mutable const ShapedText* m_lastShaped = nullptr;
    mutable TextKey m_lastShapedKey;
};

// A memory device context: an image of the given size in pixels, white,
// with the given resolution, and a device context drawing on it.
//
// With a layout resolution (above 0) the context is a device of that
// resolution scaled down onto the image: fonts, text widths, line heights
// and positions are those of that device (a printer's page), however few
// pixels the image has, so a preview shows the texts, the cuts and the line
// breaks of the print at every zoom.
class CImageDC
{
public:
    CImageDC(int width, int height, double dpi = 96.0, double layoutDpi = 0.0);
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

// A context that measures as a device of the given size and resolution and
// draws nothing: the measuring side of a recording
// (CDrawingRecorder) for a device that is not there. The cache may be
// shared by the contexts of one resolution made one after the other.
class CMeasuringDC
{
public:
    explicit CMeasuringDC(const DeviceMetrics& device,
                          std::shared_ptr<CPainterDC::TextCache> cache = CPainterDC::MakeTextCache());
    ~CMeasuringDC();
    CMeasuringDC(const CMeasuringDC&) = delete;
    CMeasuringDC& operator=(const CMeasuringDC&) = delete;

    IDeviceContext& DC() { return *m_dc; }

private:
    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::unique_ptr<CPainterDC> m_dc;
};

} // namespace qmt_draw
