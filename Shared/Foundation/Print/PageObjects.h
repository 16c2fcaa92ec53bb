#pragma once
// The simple page objects: text line, text box, line, solid rectangle,
// framed rectangle, bitmap and caller-drawn area; and the line breaking that
// text boxes and table cells share.

#include "Report.h"

#include <string>
#include <string_view>
#include <vector>

namespace qmt_print_lib {

// Breaks a text into lines: carriage returns dropped, split at line feeds,
// trailing white space removed, and with wordWrap each line wider than width
// broken at its last fitting blank (a word wider than width is cut between
// characters, never inside a surrogate pair). Measures on dc with the font
// selected there. Appends to lines and returns their count afterwards.
int WrapTextLines(std::vector<std::u16string>& lines, std::u16string_view text, qmt_draw::IDeviceContext& dc,
                  int width, bool wordWrap);
// The lines WrapTextLines gives without word wrap, counted without making them.
int CountTextLines(std::u16string_view text);

// Width of one line of text in the selected font, measured as DrawText's
// DT_CALCRECT does.
int MeasureTextWidth(qmt_draw::IDeviceContext& dc, std::u16string_view text, unsigned extraFormat = 0);

// White space as the wide character classification of the C library knows it.
bool IsWideSpace(char16_t c);
std::u16string_view TrimWideSpace(std::u16string_view text);
std::u16string_view TrimTrailingWideSpace(std::u16string_view text);

// The layout of a block of text in a box, shared by text boxes and table
// cells. Lengths are logical; y is the box's top, height negative for a box
// as high as the text.
struct TextBlock
{
    std::u16string_view text;
    qmt_draw::LOGFONT font;
    COLORREF colour = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = -1;
    int horizontalAlignment = 0;
    int verticalAlignment = 0;
    bool wordWrap = false;
    bool ellipsis = true;
};
void DrawTextBlock(CDC& dc, const TextBlock& block);

// Common part of every page object: its report, its page and Remove.
template <class Interface> class CPageObjectBase : public Interface, public CPageObject
{
public:
    explicit CPageObjectBase(CReport& report) : m_report(report) {}
    IReport* GetReport() override { return &m_report; }
    IPage* GetPage() override { return m_page; }
    void Remove() override
    {
        if (m_page)
            m_page->Detach(this);
        delete this;
    }

protected:
    CReport& m_report;
};

// A page object placed at a point (x, y): stored as logical coordinates,
// converted with the margins of the moment.
template <class Interface> class CPlacedObject : public CPageObjectBase<Interface>
{
public:
    CPlacedObject(CReport& report, int x, int y) : CPageObjectBase<Interface>(report)
    {
        SetX(x);
        SetY(y);
    }
    void SetX(int x) override { m_x = this->m_report.ToLogicalX(x); }
    int GetX() override { return this->m_report.FromLogicalX(m_x); }
    void SetY(int y) override { m_y = this->m_report.ToLogicalY(y); }
    int GetY() override { return this->m_report.FromLogicalY(m_y); }

protected:
    int m_x = 0;
    int m_y = 0;
};

class CTextLine final : public CPlacedObject<ITextLine>
{
public:
    CTextLine(CReport& report, const char16_t* text, int x, int y, int font, COLORREF colour);
    void SetText(const char16_t* text) override;
    const char16_t* GetText() override { return m_text.c_str(); }
    void SetFont(int font) override { m_font = font; }
    int GetFont() override { return m_font; }
    void SetColor(COLORREF colour) override { m_colour = colour; }
    COLORREF GetColor() override { return m_colour; }
    int GetWidth() override;
    void Draw(CDC& dc) override;

private:
    std::u16string m_text;
    int m_font;
    COLORREF m_colour;
};

class CTextBox final : public CPlacedObject<ITextBox>
{
public:
    CTextBox(CReport& report, const char16_t* text, int x, int y, int width, int height, int font,
             COLORREF colour);
    void SetText(const char16_t* text) override;
    const char16_t* GetText() override { return m_text.c_str(); }
    void SetFont(int font) override { m_font = font; }
    int GetFont() override { return m_font; }
    void SetColor(COLORREF colour) override { m_colour = colour; }
    COLORREF GetColor() override { return m_colour; }
    void SetWidth(int width) override { m_width = width; }
    int GetWidth() override { return m_width; }
    void SetHeight(int height) override { m_height = height; }
    int GetHeight() override { return m_height; }
    void SetHorizontalAlignment(int alignment) override { m_horizontalAlignment = alignment; }
    int GetHorizontalAlignment() override { return m_horizontalAlignment; }
    void SetVerticalAlignment(int alignment) override { m_verticalAlignment = alignment; }
    int GetVerticalAlignment() override { return m_verticalAlignment; }
    void SetWordWrap(bool wordWrap) override { m_wordWrap = wordWrap; }
    bool GetWordWrap() override { return m_wordWrap; }
    void SetEllipsis(bool ellipsis) override { m_ellipsis = ellipsis; }
    bool GetEllipsis() override { return m_ellipsis; }
    int GetTextHeight() override;
    void Draw(CDC& dc) override;

private:
    std::u16string m_text;
    int m_font;
    COLORREF m_colour;
    int m_width;
    int m_height;
    int m_horizontalAlignment = 0;
    int m_verticalAlignment = 0;
    bool m_wordWrap = false;
    bool m_ellipsis = true;
};

class CLine final : public CPageObjectBase<ILine>
{
public:
    CLine(CReport& report, int x1, int y1, int x2, int y2, int pen);
    void SetPen(int pen) override;
    int GetPen() override { return m_pen; }
    void SetX1(int x) override;
    int GetX1() override;
    void SetY1(int y) override;
    int GetY1() override;
    void SetX2(int x) override;
    int GetX2() override;
    void SetY2(int y) override;
    int GetY2() override;
    void Draw(CDC& dc) override;

private:
    int m_pen = -1;
    int m_x1 = 0;
    int m_y1 = 0;
    int m_x2 = 0;
    int m_y2 = 0;
};

class CSolidRect final : public CPlacedObject<ISolidRect>
{
public:
    CSolidRect(CReport& report, int x, int y, int width, int height, COLORREF colour);
    void SetWidth(int width) override { m_width = width; }
    int GetWidth() override { return m_width; }
    void SetHeight(int height) override { m_height = height; }
    int GetHeight() override { return m_height; }
    void SetColor(COLORREF colour) override { m_colour = colour; }
    COLORREF GetColor() override { return m_colour; }
    void Draw(CDC& dc) override;

private:
    int m_width;
    int m_height;
    COLORREF m_colour;
};

class CRectangle final : public CPlacedObject<IRectangle>
{
public:
    CRectangle(CReport& report, int x, int y, int width, int height, int pen, int brush);
    void SetPen(int pen) override { m_pen = pen; }
    int GetPen() override { return m_pen; }
    void SetBrush(int brush) override { m_brush = brush; }
    int GetBrush() override { return m_brush; }
    void SetWidth(int width) override { m_width = width; }
    int GetWidth() override { return m_width; }
    void SetHeight(int height) override { m_height = height; }
    int GetHeight() override { return m_height; }
    void Draw(CDC& dc) override;

private:
    int m_pen;
    int m_brush;
    int m_width;
    int m_height;
};

class CBitmapImage final : public CPlacedObject<IBitmapImage>
{
public:
    CBitmapImage(CReport& report, int x, int y, int width, int height, int bitmap);
    void SetBitmap(int bitmap) override;
    int GetBitmap() override { return m_bitmap; }
    void SetWidth(int width) override { m_width = width; }
    int GetWidth() override { return m_width; }
    void SetHeight(int height) override { m_height = height; }
    int GetHeight() override { return m_height; }
    void Draw(CDC& dc) override;

private:
    int m_bitmap = -1;
    int m_width;
    int m_height;
};

class CPageCallback final : public CPageObjectBase<IPageCallback>
{
public:
    CPageCallback(CReport& report, PageDrawCallback fn, IPageCallbackInfoBase* context, bool ownsContext);
    ~CPageCallback() override;
    void SetCallback(PageDrawCallback fn) override { m_callback = fn; }
    PageDrawCallback GetCallback() override { return m_callback; }
    void SetContext(IPageCallbackInfoBase* context) override { m_context = context; }
    IPageCallbackInfoBase* GetContext() override { return m_context; }
    void SetOwnsContext(bool owns) override { m_ownsContext = owns; }
    bool GetOwnsContext() override { return m_ownsContext; }
    void Draw(CDC& dc) override;

private:
    PageDrawCallback m_callback;
    IPageCallbackInfoBase* m_context;
    bool m_ownsContext;
};

} // namespace qmt_print_lib
