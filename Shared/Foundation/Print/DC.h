#pragma once
// A device context made of two: the drawing context, on which everything is
// drawn, and the attribute context, which answers questions about the device
// and the text (metrics, extents, device capabilities). When they are
// different contexts (a preview on the screen that lays out text as the
// printer would), selections, colours, modes and positions go to both so
// that both stay in step. With one context for both, this is a thin
// pass-through.

#include "qmt_drawing.h"

namespace qmt_print_lib {

class CDC final : public qmt_draw::IDeviceContext
{
public:
    CDC(qmt_draw::IDeviceContext& drawing, qmt_draw::IDeviceContext* attribute);

    qmt_draw::IDeviceContext& Drawing() { return m_drawing; }
    qmt_draw::IDeviceContext& Attribute() { return m_attribute; }

    int GetDeviceCaps(int index) const override;
    int SetMapMode(int mode) override;
    int GetMapMode() const override;
    void DPtoLP(qmt_draw::POINT* points, int count) const override;
    void LPtoDP(qmt_draw::POINT* points, int count) const override;
    int SaveDC() override;
    bool RestoreDC(int savedDC) override;
    qmt_draw::LOGFONT SelectFont(const qmt_draw::LOGFONT& font) override;
    qmt_draw::LOGPEN SelectPen(const qmt_draw::LOGPEN& pen) override;
    qmt_draw::LOGBRUSH SelectBrush(const qmt_draw::LOGBRUSH& brush) override;
    qmt_draw::COLORREF SetTextColor(qmt_draw::COLORREF colour) override;
    qmt_draw::COLORREF GetTextColor() const override;
    qmt_draw::COLORREF SetBkColor(qmt_draw::COLORREF colour) override;
    qmt_draw::COLORREF GetBkColor() const override;
    int SetBkMode(int mode) override;
    int GetBkMode() const override;
    qmt_draw::TEXTMETRIC GetTextMetrics() const override;
    qmt_draw::SIZE GetTextExtent(std::u16string_view text) const override;
    int DrawText(std::u16string_view text, qmt_draw::RECT* rect, unsigned format) override;
    bool TextOut(int x, int y, std::u16string_view text) override;
    qmt_draw::POINT MoveTo(int x, int y) override;
    bool LineTo(int x, int y) override;
    bool Rectangle(int left, int top, int right, int bottom) override;
    void FillRect(const qmt_draw::RECT& rect, const qmt_draw::LOGBRUSH& brush) override;
    void FillSolidRect(const qmt_draw::RECT& rect, qmt_draw::COLORREF colour) override;
    bool StretchBitmap(const qmt_draw::Bitmap& bitmap, int x, int y, int width, int height, int srcX,
                       int srcY, int srcWidth, int srcHeight) override;
    bool IntersectClipRect(const qmt_draw::RECT& rect) override;
    bool GetClipBox(qmt_draw::RECT* rect) const override;
    bool Polygon(const qmt_draw::POINT* points, int count) override;
    bool Ellipse(int left, int top, int right, int bottom) override;

private:
    bool Separate() const { return &m_drawing != &m_attribute; }

    qmt_draw::IDeviceContext& m_drawing;
    qmt_draw::IDeviceContext& m_attribute;
};

} // namespace qmt_print_lib
