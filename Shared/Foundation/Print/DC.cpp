/*
 * Splits the calls of one device context between two. Setters go to both contexts, output and
 * clipping go to the drawing context, and measuring, coordinate conversion and device questions go
 * to the attribute context. Setters return what the drawing context reports, so a caller that
 * later passes this value back restores both contexts to the drawing context's state.
 */
#include "DC.h"

namespace qmt_print_lib {

using namespace qmt_draw;

// Without an attribute context the drawing context fills both roles and Separate() is false. Both
// are held by reference, so they must outlive this object.
CDC::CDC(IDeviceContext& drawing, IDeviceContext* attribute)
    : m_drawing(drawing), m_attribute(attribute ? *attribute : drawing)
{
}

int CDC::GetDeviceCaps(int index) const
{
    return m_attribute.GetDeviceCaps(index);
}

int CDC::SetMapMode(int mode)
{
    if (Separate())
        m_attribute.SetMapMode(mode);
    return m_drawing.SetMapMode(mode);
}

int CDC::GetMapMode() const
{
    return m_attribute.GetMapMode();
}
void CDC::DPtoLP(POINT* points, int count) const
{
    m_attribute.DPtoLP(points, count);
}
void CDC::LPtoDP(POINT* points, int count) const
{
    m_attribute.LPtoDP(points, count);
}

// The level returned is the drawing context's, and RestoreDC hands that number to both. Saving on
// one context directly would let their levels drift apart.
int CDC::SaveDC()
{
    if (Separate())
        m_attribute.SaveDC();
    return m_drawing.SaveDC();
}

bool CDC::RestoreDC(int savedDC)
{
    bool restored = true;
    if (Separate())
        restored = m_attribute.RestoreDC(savedDC);
    // The drawing call stands left of &&, so it runs even if the attribute context failed to
    // restore.
    return m_drawing.RestoreDC(savedDC) && restored;
}

LOGFONT CDC::SelectFont(const LOGFONT& font)
{
    // Skipped for a single context: a second selection there would return the new font as the
    // previous one, and callers could not restore the old.
    if (Separate())
        m_attribute.SelectFont(font);
    return m_drawing.SelectFont(font);
}

LOGPEN CDC::SelectPen(const LOGPEN& pen)
{
    if (Separate())
        m_attribute.SelectPen(pen);
    return m_drawing.SelectPen(pen);
}

LOGBRUSH CDC::SelectBrush(const LOGBRUSH& brush)
{
    if (Separate())
        m_attribute.SelectBrush(brush);
    return m_drawing.SelectBrush(brush);
}

COLORREF CDC::SetTextColor(COLORREF colour)
{
    if (Separate())
        m_attribute.SetTextColor(colour);
    return m_drawing.SetTextColor(colour);
}

COLORREF CDC::GetTextColor() const
{
    return m_drawing.GetTextColor();
}

COLORREF CDC::SetBkColor(COLORREF colour)
{
    if (Separate())
        m_attribute.SetBkColor(colour);
    return m_drawing.SetBkColor(colour);
}

COLORREF CDC::GetBkColor() const
{
    return m_drawing.GetBkColor();
}

int CDC::SetBkMode(int mode)
{
    if (Separate())
        m_attribute.SetBkMode(mode);
    return m_drawing.SetBkMode(mode);
}

int CDC::GetBkMode() const
{
    return m_drawing.GetBkMode();
}
TEXTMETRIC CDC::GetTextMetrics() const
{
    return m_attribute.GetTextMetrics();
}
SIZE CDC::GetTextExtent(std::u16string_view text) const
{
    return m_attribute.GetTextExtent(text);
}
int CDC::DrawText(std::u16string_view text, RECT* rect, unsigned format)
{
    // Goes to the drawing context even with DT_CALCRECT, so code that needs the attribute
    // context's metrics must measure on Attribute().
    return m_drawing.DrawText(text, rect, format);
}
bool CDC::TextOut(int x, int y, std::u16string_view text)
{
    return m_drawing.TextOut(x, y, text);
}

POINT CDC::MoveTo(int x, int y)
{
    if (Separate())
        m_attribute.MoveTo(x, y);
    return m_drawing.MoveTo(x, y);
}

bool CDC::LineTo(int x, int y)
{
    // Moves the attribute context to the end point without drawing there, so both positions agree.
    if (Separate())
        m_attribute.MoveTo(x, y);
    return m_drawing.LineTo(x, y);
}

bool CDC::Rectangle(int left, int top, int right, int bottom)
{
    return m_drawing.Rectangle(left, top, right, bottom);
}
void CDC::FillRect(const RECT& rect, const LOGBRUSH& brush)
{
    m_drawing.FillRect(rect, brush);
}
void CDC::FillSolidRect(const RECT& rect, COLORREF colour)
{
    m_drawing.FillSolidRect(rect, colour);
}

bool CDC::StretchBitmap(const Bitmap& bitmap, int x, int y, int width, int height, int srcX, int srcY,
                        int srcWidth, int srcHeight)
{
    return m_drawing.StretchBitmap(bitmap, x, y, width, height, srcX, srcY, srcWidth, srcHeight);
}

bool CDC::IntersectClipRect(const RECT& rect)
{
    // Clipping is kept on the drawing context alone, and GetClipBox asks that same context.
    return m_drawing.IntersectClipRect(rect);
}
bool CDC::GetClipBox(RECT* rect) const
{
    return m_drawing.GetClipBox(rect);
}
bool CDC::Polygon(const POINT* points, int count)
{
    return m_drawing.Polygon(points, count);
}
bool CDC::Ellipse(int left, int top, int right, int bottom)
{
    return m_drawing.Ellipse(left, top, right, bottom);
}

} // namespace qmt_print_lib
