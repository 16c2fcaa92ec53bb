#pragma once
// A drawing kept as a compact record to be drawn again later: CDrawingRecorder
// stands between drawing code and a measuring context. Every call goes on to
// that context, which answers the questions (text extents and metrics, device
// capabilities, the clip box) and keeps the state; the calls that draw or
// change what later drawing looks like are written into the record (a
// selection of what is selected already changes nothing and is left out). Playing
// the record on another context makes the same calls in the same order, so a
// context that measures as the measuring one did lays out, cuts and wraps the
// texts as they were when recorded (a print preview's pages, laid out at the
// printer's resolution and drawn at any zoom).
//
// A record is a byte string of this process: it is read back only by the
// program that wrote it.

#include "qmt_drawing.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qmt_draw {

class CDrawingRecorder final : public IDeviceContext
{
public:
    explicit CDrawingRecorder(IDeviceContext& measuring);

    // The calls recorded so far; Take empties the record, and the next
    // calls make a record of their own.
    const std::vector<std::byte>& Record() const { return m_record; }
    std::vector<std::byte> Take();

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
    TEXTMETRIC GetTextMetrics() const override;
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

private:
    IDeviceContext& m_measuring;
    std::vector<std::byte> m_record;
    std::vector<LOGFONT> m_fonts; // the fonts of the record, by number
};

// Makes the recorded calls on the context; false when the record is cut
// short or holds what no recorder writes (then the calls before it are made).
bool PlayDrawingRecord(const std::byte* record, std::size_t size, IDeviceContext& dc);

} // namespace qmt_draw
