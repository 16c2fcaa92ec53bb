#pragma once
// The drawing layer: a GDI-style device context and its plain records.
//
// Everything that draws (the print document, plan views, reports) draws
// through qmt_draw::IDeviceContext. The records mirror the Windows ones that
// the drawing code was written against (LOGFONT, LOGPEN, LOGBRUSH, RECT,
// TEXTMETRIC) so that coordinates, font heights and text flags keep their
// familiar meaning. Colours are COLORREF values 0x00BBGGRR.
//
// Two mapping modes exist: MM_TEXT (one logical unit is one device pixel, y
// grows downwards) and MM_LOMETRIC (one logical unit is a tenth of a
// millimetre, y grows upwards, so points below the origin have a negative y).
// In both, the logical origin is the device origin: the top-left corner of
// the device's printable region.
//
// GDI objects are not handles here: a font, pen or brush is selected by its
// description, and each Select operation returns the description it replaced
// so that the caller can select it back. Operation order is part of the
// interface (the print document hands device contexts across deliverables).

#include <cstdint>
#include <string_view>
#include <vector>

namespace qmt_draw {

using COLORREF = std::uint32_t;

constexpr COLORREF RGB(int r, int g, int b)
{
    return static_cast<COLORREF>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c)
{
    return static_cast<int>(c & 0xFF);
}
constexpr int GetGValue(COLORREF c)
{
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c)
{
    return static_cast<int>((c >> 16) & 0xFF);
}

struct POINT
{
    int x = 0;
    int y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE
{
    int cx = 0;
    int cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

// A rectangle in logical coordinates. In MM_LOMETRIC top is above bottom,
// so top > bottom for a rectangle of positive height.
struct RECT
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

// Mapping modes.
constexpr int MM_TEXT = 1;
constexpr int MM_LOMETRIC = 2;

// GetDeviceCaps indices. Lengths are device pixels.
constexpr int HORZRES = 8;           // width of the printable region
constexpr int VERTRES = 10;          // height of the printable region
constexpr int LOGPIXELSX = 88;       // pixels per inch, horizontally
constexpr int LOGPIXELSY = 90;       // pixels per inch, vertically
constexpr int PHYSICALWIDTH = 110;   // paper width
constexpr int PHYSICALHEIGHT = 111;  // paper height
constexpr int PHYSICALOFFSETX = 112; // left edge of the printable region from the paper's edge
constexpr int PHYSICALOFFSETY = 113; // top edge of the printable region from the paper's edge

// Font weights (lfWeight); 0 means the normal weight.
constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

constexpr std::uint8_t DEFAULT_CHARSET = 1;
constexpr int LF_FACESIZE = 32;

// A font description. lfHeight is in logical units: negative for the
// character (em) height, positive for the cell height (ascent + descent),
// 0 for a default size.
struct LOGFONT
{
    std::int32_t lfHeight = 0;
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char16_t lfFaceName[LF_FACESIZE] = {}; // null-terminated
};

// The description of the proportional system font that stands in when a font
// cannot be made (the stock ANSI_VAR_FONT of GDI).
inline LOGFONT DefaultFont()
{
    LOGFONT font;
    font.lfHeight = 0;
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    const char16_t face[] = u"Sans Serif";
    for (int i = 0; face[i] != 0 && i < LF_FACESIZE - 1; ++i)
        font.lfFaceName[i] = face[i];
    return font;
}

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_DASHDOT = 3;
constexpr int PS_DASHDOTDOT = 4;
constexpr int PS_NULL = 5;
constexpr int PS_INSIDEFRAME = 6;

// A pen: style, width in logical units (0 is one device pixel), colour.
struct LOGPEN
{
    int lopnStyle = PS_SOLID;
    int lopnWidth = 0;
    COLORREF lopnColor = 0;
    friend bool operator==(const LOGPEN&, const LOGPEN&) = default;
};

// Brush styles and hatch styles.
constexpr int BS_SOLID = 0;
constexpr int BS_NULL = 1;
constexpr int BS_HATCHED = 2;

constexpr int HS_HORIZONTAL = 0; // -----
constexpr int HS_VERTICAL = 1;   // |||||
constexpr int HS_FDIAGONAL = 2;  // \\\\\ (falling to the right)
constexpr int HS_BDIAGONAL = 3;  // ///// (rising to the right)
constexpr int HS_CROSS = 4;      // +++++
constexpr int HS_DIAGCROSS = 5;  // xxxxx

struct LOGBRUSH
{
    int lbStyle = BS_SOLID;
    COLORREF lbColor = 0;
    int lbHatch = 0; // hatch style for BS_HATCHED
    friend bool operator==(const LOGBRUSH&, const LOGBRUSH&) = default;
};

// The stock objects that drawing code selects to switch frames or fills off.
inline LOGPEN NullPen()
{
    return LOGPEN{PS_NULL, 0, 0};
}
inline LOGBRUSH NullBrush()
{
    return LOGBRUSH{BS_NULL, 0, 0};
}

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text metrics of the selected font, in logical units.
struct TEXTMETRIC
{
    int tmHeight = 0; // ascent + descent
    int tmAscent = 0;
    int tmDescent = 0;
    int tmInternalLeading = 0;
    int tmExternalLeading = 0;
    int tmAveCharWidth = 0;
    int tmMaxCharWidth = 0;
};

// DrawText format flags.
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4; // with DT_SINGLELINE
constexpr unsigned DT_BOTTOM = 0x8;  // with DT_SINGLELINE
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_EXPANDTABS = 0x40;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_CALCRECT = 0x400; // measure only: widen or heighten the rectangle, draw nothing
constexpr unsigned DT_NOPREFIX = 0x800; // '&' is an ordinary character
constexpr unsigned DT_END_ELLIPSIS = 0x8000;
constexpr unsigned DT_WORD_ELLIPSIS = 0x40000;

// A device-independent bitmap: width × height pixels, top row first, each
// pixel 0xFFRRGGBB (opaque).
struct Bitmap
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// A GDI-style device context. Coordinates are logical (see the mapping mode);
// the current font, pen, brush, colours and background mode are state of the
// context, kept by SaveDC and restored by RestoreDC together with the mapping
// mode, the current position and the clipping region. A new context is in
// MM_TEXT with DefaultFont(), a black solid pen of width 0, a white solid
// brush, black text on a white background in OPAQUE mode and no clipping.
class IDeviceContext
{
public:
    virtual ~IDeviceContext() = default;

    // Device and mapping.
    virtual int GetDeviceCaps(int index) const = 0; // 0 for an unknown index
    virtual int SetMapMode(int mode) = 0;           // returns the previous mode; unknown modes change nothing
    virtual int GetMapMode() const = 0;
    virtual void DPtoLP(POINT* points, int count) const = 0;
    virtual void LPtoDP(POINT* points, int count) const = 0;

    // State. SaveDC returns the level of the saved state (1 for the first);
    // RestoreDC takes such a level, or -1 for the most recent one, and
    // drops every state saved after it. False when no such state exists.
    virtual int SaveDC() = 0;
    virtual bool RestoreDC(int savedDC) = 0;

    // Objects and attributes; each setter returns the previous value.
    virtual LOGFONT SelectFont(const LOGFONT& font) = 0;
    virtual LOGPEN SelectPen(const LOGPEN& pen) = 0;
    virtual LOGBRUSH SelectBrush(const LOGBRUSH& brush) = 0;
    virtual COLORREF SetTextColor(COLORREF colour) = 0;
    virtual COLORREF GetTextColor() const = 0;
    virtual COLORREF SetBkColor(COLORREF colour) = 0;
    virtual COLORREF GetBkColor() const = 0;
    virtual int SetBkMode(int mode) = 0;
    virtual int GetBkMode() const = 0;

    // Text in the selected font.
    virtual TEXTMETRIC GetTextMetrics() const = 0;
    virtual SIZE GetTextExtent(std::u16string_view text) const = 0;
    // Draws text into a rectangle (clipped to it unless DT_NOCLIP), or with
    // DT_CALCRECT only measures it: right becomes left + the text width and
    // bottom lies the text height below top. Returns the text height.
    virtual int DrawText(std::u16string_view text, RECT* rect, unsigned format) = 0;
    // Writes text with its top-left corner at (x, y).
    virtual bool TextOut(int x, int y, std::u16string_view text) = 0;

    // Lines and areas.
    virtual POINT MoveTo(int x, int y) = 0; // returns the previous position
    virtual bool LineTo(int x, int y) = 0;  // with the pen; the end point becomes the current position
    virtual bool Rectangle(int left, int top, int right,
                           int bottom) = 0; // framed with the pen, filled with the brush
    virtual void FillRect(const RECT& rect, const LOGBRUSH& brush) = 0;
    // Fills with a colour, which also becomes the background colour.
    virtual void FillSolidRect(const RECT& rect, COLORREF colour) = 0;
    // Copies the source part of the bitmap (bitmap pixels, y downwards) stretched
    // onto the destination; a negative height extends the destination downwards
    // in MM_LOMETRIC. False when nothing was drawn.
    virtual bool StretchBitmap(const Bitmap& bitmap, int x, int y, int width, int height, int srcX, int srcY,
                               int srcWidth, int srcHeight) = 0;

    // Clipping: drawing is limited to the intersection of the current region
    // and the rectangle. GetClipBox gives the bounding rectangle of the region
    // (the whole device when there is none); both return false for an empty region.
    virtual bool IntersectClipRect(const RECT& rect) = 0;
    virtual bool GetClipBox(RECT* rect) const = 0;

    // A closed polygon through the points, framed with the pen and filled
    // with the brush (the small triangles of cell indicators and arrows).
    // False for fewer than two points.
    virtual bool Polygon(const POINT* points, int count) = 0;
    // The ellipse inside the bounding rectangle, framed with the pen and
    // filled with the brush (select NullBrush() for an outline).
    virtual bool Ellipse(int left, int top, int right, int bottom) = 0;
};

} // namespace qmt_draw
