#pragma once
// The device-independent half of a device context: mapping modes, the
// selected objects and attributes, the saved states, the current position,
// clipping and the layout of DrawText. A device adds text measuring and the
// drawing primitives in device coordinates.

#include "qmt_drawing.h"

#include <optional>
#include <string>
#include <vector>

namespace qmt_draw {

// Size and resolution of a device, in device pixels.
struct DeviceMetrics
{
    double dpiX = 96.0;
    double dpiY = 96.0;
    int physicalWidth = 0; // paper (or surface) width
    int physicalHeight = 0;
    int offsetX = 0; // printable region from the paper's left edge
    int offsetY = 0;
    int printableWidth = 0; // size of the printable region
    int printableHeight = 0;
};

// A rectangle in device coordinates (pixels, y downwards), left <= right and
// top <= bottom.
struct DeviceRect
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
    bool IsEmpty() const { return right <= left || bottom <= top; }
};

class CDeviceContextBase : public IDeviceContext
{
public:
    explicit CDeviceContextBase(const DeviceMetrics& metrics);

    int GetDeviceCaps(int index) const override;
    int SetMapMode(int mode) override;
    int GetMapMode() const override;
    void DPtoLP(POINT* points, int count) const override;
    void LPtoDP(POINT* points, int count) const override;

    int SaveDC() override;
    bool RestoreDC(int savedDC) override;

    LOGFONT SelectFont(const LOGFONT& font) override;
    LOGPEN SelectPen(const LOGPEN& pen) override;
    LOGBRUSH SelectBrush(const LOGBRUSH& brush) override;
    COLORREF SetTextColor(COLORREF colour) override;
    COLORREF GetTextColor() const override;
    COLORREF SetBkColor(COLORREF colour) override;
    COLORREF GetBkColor() const override;
    int SetBkMode(int mode) override;
    int GetBkMode() const override;

    SIZE GetTextExtent(std::u16string_view text) const override;
    int DrawText(std::u16string_view text, RECT* rect, unsigned format) override;
    bool TextOut(int x, int y, std::u16string_view text) override;

    POINT MoveTo(int x, int y) override;
    bool LineTo(int x, int y) override;
    bool Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(const RECT& rect, const LOGBRUSH& brush) override;
    void FillSolidRect(const RECT& rect, COLORREF colour) override;
    bool StretchBitmap(const Bitmap& bitmap, int x, int y, int width, int height, int srcX, int srcY,
                       int srcWidth, int srcHeight) override;

    bool IntersectClipRect(const RECT& rect) override;
    bool GetClipBox(RECT* rect) const override;
    bool Polygon(const POINT* points, int count) override;
    bool Ellipse(int left, int top, int right, int bottom) override;

    const DeviceMetrics& Metrics() const { return m_metrics; }

protected:
    // Width of one line of text in the selected font, device pixels.
    virtual double MeasureDeviceText(std::u16string_view text) const = 0;
    // The primitives, in device coordinates, with the state of the moment.
    virtual void DeviceLine(double x1, double y1, double x2, double y2) = 0;
    virtual void DeviceRectangle(const DeviceRect& rect) = 0;
    virtual void DeviceFill(const DeviceRect& rect, const LOGBRUSH& brush) = 0;
    // One line of text with its top-left corner at (x, y), clipped to clip when given.
    virtual void DeviceText(double x, double y, std::u16string_view text, const DeviceRect* clip) = 0;
    virtual void DeviceBitmap(const Bitmap& bitmap, const DeviceRect& target, int srcX, int srcY,
                              int srcWidth, int srcHeight) = 0;
    // A closed polygon (device points as x, y pairs) and an ellipse in its
    // box, with the pen and brush of the moment.
    virtual void DevicePolygon(const std::vector<double>& xy) = 0;
    virtual void DeviceEllipse(const DeviceRect& box) = 0;
    // Called after the selected font changed (selection or restored state).
    virtual void FontChanged() {}

    struct State
    {
        LOGFONT font = DefaultFont();
        LOGPEN pen;
        LOGBRUSH brush{BS_SOLID, RGB(255, 255, 255), 0};
        COLORREF textColour = 0;
        COLORREF bkColour = RGB(255, 255, 255);
        int bkMode = OPAQUE;
        int mapMode = MM_TEXT;
        POINT position;
        std::optional<DeviceRect> clip; // none: the whole device
    };
    const State& CurrentState() const { return m_state; }

    // Conversions between logical and device coordinates and lengths.
    double ToDeviceX(int x) const;
    double ToDeviceY(int y) const;
    double ToDeviceLengthX(double length) const;
    double ToDeviceLengthY(double length) const;
    int ToLogicalLengthX(double length) const; // rounded up, so that a measured text fits its rectangle
    int ToLogicalLengthY(double length) const;
    DeviceRect ToDeviceRect(const RECT& rect) const;
    // Font height in device pixels: negative for the character height,
    // positive for the cell height, 0 for the default.
    double FontDeviceHeight() const;

private:
    int MeasureLogicalText(std::u16string_view text) const;

    DeviceMetrics m_metrics;
    State m_state;
    std::vector<State> m_saved;
};

} // namespace qmt_draw
