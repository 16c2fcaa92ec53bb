/*
 * Breaks text into lines, lays out text blocks and draws the simple page objects. Objects store
 * logical coordinates, in which y falls towards the bottom of the page, so heights are subtracted
 * throughout. Fonts, pens, brushes and bitmaps are kept as indexes and looked up in the report
 * when needed. Drawing selects what it needs into the CDC and puts the previous state back. Text
 * is measured on the attribute context with the font selected there, so a font must be selected
 * before any line breaking.
 */
#include "PageObjects.h"

namespace qmt_print_lib {

using namespace qmt_draw;

namespace {

bool IsHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The end of the character that starts at index i of s (a surrogate pair is
// one character).
size_t CharacterEnd(std::u16string_view s, size_t i)
{
    // The size test comes first so that s[i + 1] is never read past the end. A surrogate without
    // its partner counts as one character.
    if (i + 1 < s.size() && IsHighSurrogate(s[i]) && IsLowSurrogate(s[i + 1]))
        return i + 2;
    return i + 1;
}

std::u16string_view Text(const char16_t* text)
{
    // A null pointer becomes an empty text, since building a view from null is not allowed.
    return text ? std::u16string_view(text) : std::u16string_view();
}

// Breaks one line that is too wide: the part that stays on the line. It is
// the longest beginning that ends before a blank (trailing white space
// dropped) and fits, or the shortest such beginning when none fits; when
// that holds no blank but at its start (or there is none), the longest
// beginning of whole characters that fits, at least one character.
//
// A longer beginning of a line is never narrower than a shorter one, so the
// beginnings are measured from the shortest up until one is too wide: a line
// costs as many measures as fit on it, not as many as the whole rest of the
// text holds (which made a long note in a narrow column take minutes).
std::u16string FittingPart(const std::u16string& line, IDeviceContext& dc, int width)
{
    const std::u16string_view text(line);
    // The beginnings before a blank, longest first, as far as one is empty.
    std::vector<size_t> ends;
    // Walks back from the end and stores lengths. For "ab cd  ef" the last blank is at 6 and
    // trimming gives 5, then the blank at 2 gives 2, so ends holds 5 and 2. Each length is below
    // the previous end, so the loop finishes.
    for (size_t end = text.size();;) {
        const size_t blank = text.substr(0, end).rfind(u' ');
        if (blank == std::u16string_view::npos)
            break;
        std::u16string_view p = text.substr(0, blank);
        // A beginning made of blanks alone is left untrimmed, so leading blanks still count as
        // places to break.
        if (p.find_first_not_of(u' ') != std::u16string_view::npos)
            p = TrimTrailingWideSpace(p);
        if (p.empty())
            break;
        ends.push_back(p.size());
        end = p.size();
    }
    size_t kept = text.size();
    if (!ends.empty()) {
        // The shortest beginning is the fallback and stays even if it is too wide itself; the test
        // further down then decides whether to cut it between characters.
        kept = ends.back();
        for (auto end = ends.rbegin(); end != ends.rend(); ++end) {
            if (MeasureTextWidth(dc, text.substr(0, *end)) > width)
                break;
            kept = *end;
        }
    }
    const std::u16string_view s = text.substr(0, kept);
    const size_t blank = s.rfind(u' ');
    // The whole line is known to be too wide: it is measured once only.
    if ((blank == std::u16string_view::npos || blank == 0) &&
        (kept == text.size() || MeasureTextWidth(dc, s) > width)) {
        // Whole characters, at least one.
        kept = CharacterEnd(s, 0);
        for (size_t next = kept; next < s.size();) {
            next = CharacterEnd(s, next);
            if (MeasureTextWidth(dc, s.substr(0, next)) > width)
                break;
            kept = next;
        }
    }
    return std::u16string(text.substr(0, kept));
}

} // namespace

// Includes the no-break spaces 0xA0 and 0x202F, which are therefore trimmed at line ends, although
// FittingPart breaks at the plain blank alone.
bool IsWideSpace(char16_t c)
{
    switch (c) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
        return true;
    default:
        return c >= 0x2000 && c <= 0x200A;
    }
}

// The result is a view into the caller's characters, so it is valid only as long as they are.
std::u16string_view TrimTrailingWideSpace(std::u16string_view text)
{
    while (!text.empty() && IsWideSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u16string_view TrimWideSpace(std::u16string_view text)
{
    while (!text.empty() && IsWideSpace(text.front()))
        text.remove_prefix(1);
    return TrimTrailingWideSpace(text);
}

int MeasureTextWidth(IDeviceContext& dc, std::u16string_view text, unsigned extraFormat)
{
    RECT rect{0, 0, 0, 0};
    // DT_CALCRECT makes DrawText size the rectangle instead of drawing, and DT_NOPREFIX makes an
    // ampersand count as an ordinary character.
    dc.DrawText(text, &rect, DT_CALCRECT | DT_NOPREFIX | extraFormat);
    return rect.right - rect.left;
}

// Text after the last line feed counts as a line, but a closing line feed opens no new one: "a\n"
// gives 1, "a\n\nb" gives 3, and empty text or lone carriage returns give 0.
int CountTextLines(std::u16string_view text)
{
    int count = 0;
    bool open = false; // a line has begun since the last line feed
    for (char16_t c : text) {
        if (c == u'\r')
            continue;
        if (c == u'\n') {
            ++count;
            open = false;
        } else {
            open = true;
        }
    }
    return count + (open ? 1 : 0);
}

int WrapTextLines(std::vector<std::u16string>& lines, std::u16string_view text, IDeviceContext& dc, int width,
                  bool wordWrap)
{
    // Lines already in the vector are not wrapped again, though the returned count includes them.
    const size_t first = lines.size();
    if (text.find_first_of(u"\r\n") == std::u16string_view::npos) {
        // One line, as most are.
        if (!text.empty())
            lines.emplace_back(TrimTrailingWideSpace(text));
    } else {
        std::u16string copy;
        copy.reserve(text.size());
        for (char16_t c : text)
            if (c != u'\r')
                copy.push_back(c);
        size_t start = 0;
        // Empty lines in the middle are kept, while a final line feed adds none: "a\r\nb\n" gives
        // "a" and "b".
        while (start < copy.size()) {
            size_t end = copy.find(u'\n', start);
            if (end == std::u16string::npos)
                end = copy.size();
            lines.emplace_back(TrimTrailingWideSpace(std::u16string_view(copy).substr(start, end - start)));
            start = end + 1;
        }
    }
    if (!wordWrap)
        return static_cast<int>(lines.size());

    // The size is read again on each pass because the rest of a broken line is inserted right
    // after it and is itself checked next.
    for (size_t i = first; i < lines.size(); ++i) {
        if (lines[i].empty() || MeasureTextWidth(dc, lines[i]) <= width)
            continue;
        const std::u16string line = lines[i];
        std::u16string kept = FittingPart(line, dc, width);
        // Trimming drops the blanks at the break. If five characters fit, "ab cd ef" becomes "ab
        // cd" and "ef".
        std::u16string rest(TrimWideSpace(std::u16string_view(line).substr(kept.size())));
        lines[i] = std::move(kept);
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(rest));
    }
    return static_cast<int>(lines.size());
}

void DrawTextBlock(CDC& dc, const TextBlock& block)
{
    if (block.text.empty())
        return;
    const LOGFONT previousFont = dc.SelectFont(block.font);
    const COLORREF previousColour = dc.SetTextColor(block.colour);
    const int previousMode = dc.SetBkMode(TRANSPARENT);

    std::vector<std::u16string> lines;
    // Breaks lines by the attribute context's metrics, which works because SelectFont above gave
    // the font to both contexts.
    WrapTextLines(lines, block.text, dc.Attribute(), block.width, block.wordWrap);
    const TEXTMETRIC metrics = dc.Attribute().GetTextMetrics();
    const int lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    const int total = lineHeight * static_cast<int>(lines.size());

    RECT rect{block.x, block.y, block.x + block.width, block.y - lineHeight};
    // Applies only to a box of fixed height that the text does not fill. With height 100 and text
    // 40 high, DT_BOTTOM moves the first line down by 60 and any other nonzero alignment by 30.
    if (block.height >= 0 && total < block.height && block.verticalAlignment != 0) {
        const int shift = block.verticalAlignment == static_cast<int>(DT_BOTTOM) ? block.height - total
                                                                                 : (block.height - total) / 2;
        rect.top -= shift;
        rect.bottom -= shift;
    }
    // A negative height means the box is as high as its text, so no line is cut off.
    const int lowest = block.height >= 0 ? block.y - block.height : block.y - total;

    for (const auto& line : lines) {
        unsigned format = 0;
        // A line wider than the box ignores the alignment and starts at the left edge, so that its
        // beginning stays visible.
        if (block.horizontalAlignment != 0 && MeasureTextWidth(dc.Attribute(), line) <= block.width)
            format = static_cast<unsigned>(block.horizontalAlignment);
        if (rect.top < lowest)
            break;
        if (rect.bottom < lowest)
            rect.bottom = lowest;
        format |= DT_NOPREFIX | DT_SINGLELINE;
        // Wrapped lines already fit as far as breaking allows, so the ellipsis is left to
        // unwrapped text.
        if (!block.wordWrap && block.ellipsis)
            format |= DT_WORD_ELLIPSIS;
        // DrawText takes a pointer it may write through, so it gets a copy and rect keeps stepping
        // evenly.
        RECT lineRect = rect;
        dc.DrawText(line, &lineRect, format);
        rect.top -= lineHeight;
        rect.bottom -= lineHeight;
    }

    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
}

// ---------------------------------------------------------------------------

CTextLine::CTextLine(CReport& report, const char16_t* text, int x, int y, int font, COLORREF colour)
    : CPlacedObject(report, x, y), m_text(Text(text)), m_font(font), m_colour(colour)
{
}

void CTextLine::SetText(const char16_t* text)
{
    m_text = Text(text);
}

// Needs the report's context to measure on and returns 0 when there is none.
int CTextLine::GetWidth()
{
    CDC* dc = m_report.Context();
    if (!dc)
        return 0;
    const LOGFONT previous = dc->SelectFont(m_report.FontOrDefault(m_font));
    // DT_SINGLELINE keeps line feeds in the text from splitting it, so the width is that of one
    // continuous line.
    const int width = MeasureTextWidth(dc->Attribute(), m_text, DT_SINGLELINE);
    dc->SelectFont(previous);
    return width;
}

void CTextLine::Draw(CDC& dc)
{
    const LOGFONT previousFont = dc.SelectFont(m_report.FontOrDefault(m_font));
    const COLORREF previousColour = dc.SetTextColor(m_colour);
    const int previousMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(m_x, m_y, m_text);
    dc.SetBkMode(previousMode);
    dc.SetTextColor(previousColour);
    dc.SelectFont(previousFont);
}

// ---------------------------------------------------------------------------

CTextBox::CTextBox(CReport& report, const char16_t* text, int x, int y, int width, int height, int font,
                   COLORREF colour)
    : CPlacedObject(report, x, y), m_text(Text(text)), m_font(font), m_colour(colour), m_width(width),
      m_height(height)
{
}

void CTextBox::SetText(const char16_t* text)
{
    m_text = Text(text);
}

// The height the whole text needs at the current width, whatever the box's own height; 0 without a
// context or text.
int CTextBox::GetTextHeight()
{
    CDC* dc = m_report.Context();
    if (!dc || m_text.empty())
        return 0;
    const LOGFONT previous = dc->SelectFont(m_report.FontOrDefault(m_font));
    std::vector<std::u16string> lines;
    const int count = WrapTextLines(lines, m_text, dc->Attribute(), m_width, m_wordWrap);
    const TEXTMETRIC metrics = dc->Attribute().GetTextMetrics();
    dc->SelectFont(previous);
    return (metrics.tmHeight + metrics.tmExternalLeading) * count;
}

void CTextBox::Draw(CDC& dc)
{
    TextBlock block;
    // A view, not a copy: m_text stays in place for the whole call.
    block.text = m_text;
    block.font = m_report.FontOrDefault(m_font);
    block.colour = m_colour;
    block.x = m_x;
    block.y = m_y;
    block.width = m_width;
    block.height = m_height;
    block.horizontalAlignment = m_horizontalAlignment;
    block.verticalAlignment = m_verticalAlignment;
    block.wordWrap = m_wordWrap;
    block.ellipsis = m_ellipsis;
    DrawTextBlock(dc, block);
}

// ---------------------------------------------------------------------------

CLine::CLine(CReport& report, int x1, int y1, int x2, int y2, int pen) : CPageObjectBase(report)
{
    SetPen(pen);
    SetX1(x1);
    SetY1(y1);
    SetX2(x2);
    SetY2(y2);
}

void CLine::SetPen(int pen)
{
    // A negative index picks the last pen at this moment: with 3 pens it stores 2, and pens added
    // later do not change it. With no pens the result is -1.
    m_pen = pen < 0 ? m_report.PenCount() - 1 : pen;
}
void CLine::SetX1(int x)
{
    m_x1 = m_report.ToLogicalX(x);
}
int CLine::GetX1()
{
    return m_report.FromLogicalX(m_x1);
}
void CLine::SetY1(int y)
{
    m_y1 = m_report.ToLogicalY(y);
}
int CLine::GetY1()
{
    return m_report.FromLogicalY(m_y1);
}
void CLine::SetX2(int x)
{
    m_x2 = m_report.ToLogicalX(x);
}
int CLine::GetX2()
{
    return m_report.FromLogicalX(m_x2);
}
void CLine::SetY2(int y)
{
    m_y2 = m_report.ToLogicalY(y);
}
int CLine::GetY2()
{
    return m_report.FromLogicalY(m_y2);
}

void CLine::Draw(CDC& dc)
{
    const LOGPEN* pen = m_report.Pen(m_pen);
    if (!pen)
        return; // no such pen: nothing to draw with
    const LOGPEN previous = dc.SelectPen(*pen);
    dc.MoveTo(m_x1, m_y1);
    dc.LineTo(m_x2, m_y2);
    dc.SelectPen(previous);
}

// ---------------------------------------------------------------------------

CSolidRect::CSolidRect(CReport& report, int x, int y, int width, int height, COLORREF colour)
    : CPlacedObject(report, x, y), m_width(width), m_height(height), m_colour(colour)
{
}

void CSolidRect::Draw(CDC& dc)
{
    // The lower edge is y minus the height because y falls down the page.
    dc.FillSolidRect(RECT{m_x, m_y, m_x + m_width, m_y - m_height}, m_colour);
}

// ---------------------------------------------------------------------------

CRectangle::CRectangle(CReport& report, int x, int y, int width, int height, int pen, int brush)
    : CPlacedObject(report, x, y), m_pen(pen), m_brush(brush), m_width(width), m_height(height)
{
}

void CRectangle::Draw(CDC& dc)
{
    // An index that names no pen or brush counts as none: no frame, no fill.
    const LOGPEN* pen = m_report.Pen(m_pen);
    const LOGBRUSH* brush = m_report.Brush(m_brush);
    const RECT rect{m_x, m_y, m_x + m_width, m_y - m_height};
    if (!pen && !brush)
        return;
    // Without a pen, Rectangle would frame the area with whatever pen is selected, so only the
    // fill is done.
    if (!pen) {
        dc.FillRect(rect, *brush);
        return;
    }
    const LOGPEN previousPen = dc.SelectPen(*pen);
    // Without a brush the null brush is selected, so that the brush left in the context does not
    // fill the inside.
    const LOGBRUSH previousBrush = dc.SelectBrush(brush ? *brush : NullBrush());
    dc.Rectangle(rect.left, rect.top, rect.right, rect.bottom);
    dc.SelectBrush(previousBrush);
    dc.SelectPen(previousPen);
}

// ---------------------------------------------------------------------------

CBitmapImage::CBitmapImage(CReport& report, int x, int y, int width, int height, int bitmap)
    : CPlacedObject(report, x, y), m_width(width), m_height(height)
{
    SetBitmap(bitmap);
}

void CBitmapImage::SetBitmap(int bitmap)
{
    // As with CLine's pen, a negative index means the bitmap that is last now, not the last one at
    // drawing time.
    m_bitmap = bitmap < 0 ? m_report.BitmapCount() - 1 : bitmap;
}

void CBitmapImage::Draw(CDC& dc)
{
    const Bitmap* bitmap = m_report.BitmapAt(m_bitmap);
    if (!bitmap)
        return; // no such bitmap, or an empty entry: skipped
    // The height is negated so that the image extends down the page from y; the source is the
    // entire bitmap.
    dc.StretchBitmap(*bitmap, m_x, m_y, m_width, -m_height, 0, 0, bitmap->width, bitmap->height);
}

// ---------------------------------------------------------------------------

CPageCallback::CPageCallback(CReport& report, PageDrawCallback fn, IPageCallbackInfoBase* context,
                             bool ownsContext)
    : CPageObjectBase(report), m_callback(fn), m_context(context), m_ownsContext(ownsContext)
{
}

// Ownership is read here, at destruction, so the flag as last set by SetOwnsContext decides.
CPageCallback::~CPageCallback()
{
    if (m_ownsContext)
        delete m_context;
}

void CPageCallback::Draw(CDC& dc)
{
    // An object that is on no page passes -1 as the page index.
    if (m_callback)
        m_callback(&dc, m_page ? m_page->GetIndex() : -1, m_context);
}

} // namespace qmt_print_lib
