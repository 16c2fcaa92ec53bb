/*
 * Holds a print document: its pages with their drawing lists, the fonts, pens, brushes and bitmaps
 * named by index, and the page geometry in tenths of a millimetre. BeginDC comes first, because it
 * reads the page size and unprintable offset from the device and resets the margins, on which the
 * coordinate conversions rest. Drawing objects are created on their own and pass to a page when
 * added, which from then on frees them. Pages leave through DestroyPage or, when there is a
 * writer, through ReleasePages, which works from the front while the released pages stay counted
 * in the page indexes. A counting composition takes the same path without writing, and its column
 * fits outlive it for the composition that follows.
 */
#include "Report.h"

#include "PageObjects.h"
#include "Table.h"
#include "TableLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace qmt_print_lib {

using namespace qmt_draw;

namespace {

// Resolution of the screen that point fonts are sized for before BeginDC.
constexpr int kScreenPixelsPerInch = 96;

// a × b ÷ c with a 64-bit intermediate, rounded half away from zero; -1 for c = 0.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    // Adding half the divisor before the truncating division does the rounding: 5 × 1 ÷ 2 gives (5
    // + 1) / 2 = 3. The sign is worked out apart and put back last, so -5 × 1 ÷ 2 gives -3.
    const std::int64_t half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const std::int64_t quotient = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int>(negative ? -quotient : quotient);
}

// Device pixels to tenths of a millimetre, rounded half away from zero.
int PixelsToLometric(int pixels, int pixelsPerInch)
{
    if (pixelsPerInch <= 0)
        return 0;
    // For example 4960 pixels at 600 per inch are 8.267 inches, times 254 gives 2099.7, so 2100
    // tenths of a millimetre.
    return static_cast<int>(std::lround(static_cast<double>(pixels) / pixelsPerInch * 254.0));
}

// The pointer leads into the vector's own storage, so adding another item to the list may
// invalidate it.
template <class T> const T* At(const std::vector<T>& items, int index)
{
    return index >= 0 && index < static_cast<int>(items.size()) ? &items[static_cast<size_t>(index)]
                                                                : nullptr;
}

} // namespace

int SideIndex(int side)
{
    switch (side) {
    case SideLeft:
        return 0;
    case SideTop:
        return 1;
    case SideRight:
        return 2;
    case SideBottom:
        return 3;
    default:
        return -1;
    }
}

// --- page ------------------------------------------------------------------

CPage::CPage(CReport& report) : m_report(report) {}

CPage::~CPage()
{
    // The objects are counted off in one step, because the loop below deletes them without going
    // through Detach.
    m_report.CountPageObjects(-static_cast<int>(m_objects.size()));
    for (CPageObject* object : m_objects) {
        // Cleared before the delete, so that the object's destructor finds no page to turn to.
        object->m_page = nullptr;
        delete object;
    }
}

IReport* CPage::GetReport()
{
    return &m_report;
}

// Searches the held pages in turn. A page already taken out of the list gets -1, which is the case
// while it is being destroyed, since the report removes a page before deleting it.
int CPage::GetIndex()
{
    // Released pages are gone: the search starts at the first page held.
    for (int i = m_report.ReleasedPageCount(); i < m_report.GetPageCount(); ++i)
        if (m_report.GetPage(i) == this)
            return i;
    return -1;
}

int CPage::GetObjectCount()
{
    return static_cast<int>(m_objects.size());
}

bool CPage::AddTable(ITable* table)
{
    return table && PlaceTable(static_cast<CTable&>(*table), *this);
}

// The overloads cast to the concrete class because Append takes a CPageObject. They drop its
// result, so adding a null object or one that already stands on a page changes nothing.
void CPage::Add(IPageCallback* object)
{
    if (object)
        Append(static_cast<CPageCallback*>(object));
}
void CPage::Add(IBitmapImage* object)
{
    if (object)
        Append(static_cast<CBitmapImage*>(object));
}
void CPage::Add(ITextBox* object)
{
    if (object)
        Append(static_cast<CTextBox*>(object));
}
void CPage::Add(ITextLine* object)
{
    if (object)
        Append(static_cast<CTextLine*>(object));
}
void CPage::Add(IRectangle* object)
{
    if (object)
        Append(static_cast<CRectangle*>(object));
}
void CPage::Add(ISolidRect* object)
{
    if (object)
        Append(static_cast<CSolidRect*>(object));
}
void CPage::Add(ILine* object)
{
    if (object)
        Append(static_cast<CLine*>(object));
}

bool CPage::Append(CPageObject* object)
{
    // An object on two drawing lists would be deleted by both pages, so the first page keeps it.
    if (object->m_page)
        return false;
    object->m_page = this;
    m_objects.push_back(object);
    m_report.CountPageObjects(1);
    return true;
}

// The caller owns the object afterwards and has to delete it or append it again. An object that is
// not on this page is left as it is.
void CPage::Detach(CPageObject* object)
{
    const auto found = std::find(m_objects.begin(), m_objects.end(), object);
    if (found != m_objects.end()) {
        m_objects.erase(found);
        object->m_page = nullptr;
        m_report.CountPageObjects(-1);
    }
}

void CPage::MoveObject(int from, int to)
{
    if (from < 0 || from >= static_cast<int>(m_objects.size()))
        return;
    CPageObject* object = m_objects[static_cast<size_t>(from)];
    m_objects.erase(m_objects.begin() + from);
    // The target counts in the list without the moved object: moving 0 to 2 in A B C D leaves B C
    // D and then gives B C A D. A negative target means the front, one past the end the back.
    const int target = std::max(0, to);
    if (target < static_cast<int>(m_objects.size()))
        m_objects.insert(m_objects.begin() + target, object);
    else
        m_objects.push_back(object);
}

void CPage::Remove()
{
    // This deletes the page itself, so nothing of it may be used once the call returns.
    m_report.DestroyPage(this);
}

void CPage::Draw(CDC& dc)
{
    // The size is read again on each round, so an object appended while another one draws is still
    // drawn in the same pass.
    for (size_t i = 0; i < m_objects.size(); ++i)
        m_objects[i]->Draw(dc);
}

// --- report ----------------------------------------------------------------

CReport::CReport() = default;

CReport::~CReport()
{
    // The callbacks run before anything is torn down, so the pages and the fonts and pens still
    // exist while they do.
    for (const auto& [fn, context] : m_callbacks)
        if (fn)
            fn(context);
    // Pages one at a time from the front, so that a page being destroyed
    // never sees a destroyed page in the list.
    while (!m_pages.empty()) {
        CPage* page = m_pages.front();
        m_pages.erase(m_pages.begin());
        delete page;
    }
}

void CReport::BeginDC(IDeviceContext* dc, IDeviceContext* attribDC)
{
    if (!dc)
        return;
    m_dc = std::make_unique<CDC>(*dc, attribDC);
    // In this mode a logical unit is a tenth of a millimetre and y grows upwards, so positions
    // down the page are negative. ToLogicalY relies on it.
    m_dc->SetMapMode(MM_LOMETRIC);
    IDeviceContext& attribute = m_dc->Attribute();
    const int dpiX = attribute.GetDeviceCaps(LOGPIXELSX);
    const int dpiY = attribute.GetDeviceCaps(LOGPIXELSY);
    m_pageWidth = PixelsToLometric(attribute.GetDeviceCaps(PHYSICALWIDTH), dpiX);
    m_pageHeight = PixelsToLometric(attribute.GetDeviceCaps(PHYSICALHEIGHT), dpiY);
    m_offsetX = PixelsToLometric(attribute.GetDeviceCaps(PHYSICALOFFSETX), dpiX);
    m_offsetY = PixelsToLometric(attribute.GetDeviceCaps(PHYSICALOFFSETY), dpiY);
    // Overwrites margins set earlier, so SetMargin and SetMargins belong after this call. The
    // right and bottom margins start from the left and top offsets.
    m_marginLeft = m_marginRight = m_offsetX;
    m_marginTop = m_marginBottom = m_offsetY;
}

void CReport::EndDC()
{
    // The page size, offsets and margins stay. Text and font measurements return 0 from here on,
    // and PointHeight goes back to screen pixels.
    m_dc.reset();
}

void CReport::DrawPage(int index, IDeviceContext* dc, IDeviceContext* attribDC)
{
    CPage* page = static_cast<CPage*>(GetPage(index));
    if (page == nullptr || !dc)
        return;
    // A context of its own, not m_dc, so drawing a page needs no BeginDC and leaves the composing
    // context's selections alone.
    CDC context(*dc, attribDC);
    page->Draw(context);
}

void CReport::AddCallback(ReportCallback fn, void* context)
{
    // Kept until the report is destroyed, when the callbacks run in the order they were added.
    m_callbacks.emplace_back(fn, context);
}

IDeviceContext* CReport::GetDC()
{
    return m_dc.get();
}

IPage* CReport::AddPage()
{
    m_pages.push_back(new CPage(*this));
    // The peak counts the pages held, not those released, so it stays low when pages are released
    // as they are finished.
    m_peaks.pages = std::max(m_peaks.pages, static_cast<int>(m_pages.size()));
    return m_pages.back();
}

IPage* CReport::InsertPage(int index)
{
    // The index counts released pages too. With 3 released and 2 held, index 4 goes between the
    // two held pages, index 1 goes before the first held one, and 5 or more appends.
    if (index >= GetPageCount())
        return AddPage();
    auto* page = new CPage(*this);
    // A released page stays released: nothing goes before the first page held.
    m_pages.insert(m_pages.begin() + std::max(0, index - m_released), page);
    m_peaks.pages = std::max(m_peaks.pages, static_cast<int>(m_pages.size()));
    return page;
}

IPage* CReport::GetPage(int index)
{
    // With 3 pages released, index 3 is the first element of m_pages and index 2 gives null.
    return index >= m_released && index < GetPageCount() ? m_pages[static_cast<size_t>(index - m_released)]
                                                         : nullptr;
}

IPage* CReport::GetLastPage()
{
    return m_pages.empty() ? nullptr : m_pages.back();
}

int CReport::GetPageCount()
{
    return m_released + static_cast<int>(m_pages.size());
}

void CReport::DestroyPage(CPage* page)
{
    // Taken out of the list before the delete, so that nothing run by the page's destructor can
    // find it there.
    const auto found = std::find(m_pages.begin(), m_pages.end(), page);
    if (found != m_pages.end())
        m_pages.erase(found);
    delete page;
}

bool CReport::WritesPages()
{
    return static_cast<bool>(m_writer);
}

void CReport::ReleasePages(int count)
{
    if (!m_writer)
        return;
    // The count is a total from the start of the document, not a number of further pages: after 3
    // have been released, ReleasePages(3) does nothing and ReleasePages(5) frees two more.
    while (m_released < count && !m_pages.empty()) {
        CPage* page = m_pages.front();
        // Written while the page is still in the list and before m_released goes up, so the index
        // passed equals the page's own GetIndex.
        if (!m_counting)
            m_writer(*page, m_released);
        // Taken out first: the page's pieces of tables find it gone.
        m_pages.erase(m_pages.begin());
        ++m_released;
        delete page;
    }
}

void CReport::SetCounting(bool counting)
{
    // Leaving the counting composition throws away its remaining pages and starts the page and
    // table numbers at 0 again. The column fits are kept on purpose. They match only if the next
    // composition creates its tables in the same order.
    if (!counting && m_counting) {
        while (!m_pages.empty()) {
            CPage* page = m_pages.front();
            m_pages.erase(m_pages.begin());
            delete page;
        }
        m_released = 0;
        m_tablesCreated = 0;
    }
    m_counting = counting;
}

const TableColumnFit* CReport::FindColumnFit(int ordinal) const
{
    const auto found = m_columnFits.find(ordinal);
    return found != m_columnFits.end() ? &found->second : nullptr;
}

void CReport::KeepColumnFit(int ordinal, TableColumnFit fit)
{
    m_columnFits[ordinal] = std::move(fit);
}

void CReport::CountPageObjects(int change)
{
    m_pageObjects += change;
    // Pages report removals as negative changes, which lower the running number but not the peak.
    m_peaks.pageObjects = std::max(m_peaks.pageObjects, m_pageObjects);
}

LOGFONT CReport::MakeFont(const char16_t* face, int height, int weight, bool italic, bool underline,
                          bool strikeOut) const
{
    LOGFONT font;
    font.lfHeight = height;
    font.lfWeight = weight;
    font.lfItalic = italic ? 1 : 0;
    font.lfUnderline = underline ? 1 : 0;
    font.lfStrikeOut = strikeOut ? 1 : 0;
    font.lfCharSet = DEFAULT_CHARSET;
    // The face is copied bounded to 31 units with the terminator, so it keeps
    // at most 30 characters; a longer name is cut, never between the halves
    // of a surrogate pair.
    size_t length = 0;
    while (face && face[length] != 0 && length < LF_FACESIZE - 2)
        ++length;
    // Only a name that was cut has a character left at face[length]. If the last unit kept is then
    // the first half of a surrogate pair, it is dropped too, and 30 units become 29.
    if (length > 0 && face[length] != 0 && face[length - 1] >= 0xD800 && face[length - 1] <= 0xDBFF)
        --length;
    std::copy(face, face + length, font.lfFaceName);
    return font;
}

int CReport::AddFont(const char16_t* face, int height, int weight, bool italic, bool underline,
                     bool strikeOut)
{
    m_fonts.push_back(MakeFont(face, height, weight, italic, underline, strikeOut));
    // The index stays good for the life of the report, since fonts are only ever appended. Equal
    // fonts are not merged.
    return static_cast<int>(m_fonts.size()) - 1;
}

int CReport::AddPointFont(const char16_t* face, int height, int weight, bool italic, bool underline,
                          bool strikeOut)
{
    LOGFONT font = MakeFont(face, height, weight, italic, underline, strikeOut);
    // In a LOGFONT a negative height asks for the character height without internal leading, which
    // is what a point size means. The height is fixed here, so a font added before BeginDC keeps
    // its screen size.
    font.lfHeight = -PointHeight(height);
    m_fonts.push_back(font);
    return static_cast<int>(m_fonts.size()) - 1;
}

int CReport::PointHeight(int tenthsOfPoint) const
{
    if (m_dc) {
        IDeviceContext& attribute = m_dc->Attribute();
        // A point is 1/72 inch, hence 720 for tenths: size 120 at 600 pixels per inch is 100
        // pixels. Converting a second point at 0 and subtracting cancels any shift of the origin.
        POINT points[2] = {{0, MulDiv(attribute.GetDeviceCaps(LOGPIXELSY), tenthsOfPoint, 720)}, {0, 0}};
        attribute.DPtoLP(points, 2);
        return std::abs(points[0].y - points[1].y);
    }
    // The screen in pixels, as before a printer is known.
    return std::abs(MulDiv(kScreenPixelsPerInch, tenthsOfPoint, 720));
}

int CReport::AddPen(int style, int width, COLORREF colour)
{
    m_pens.push_back(LOGPEN{style, width, colour});
    return static_cast<int>(m_pens.size()) - 1;
}

int CReport::AddBrush(COLORREF colour, int hatch)
{
    // A negative hatch asks for a solid brush, and any other value is passed on as the hatch
    // style.
    m_brushes.push_back(hatch < 0 ? LOGBRUSH{BS_SOLID, colour, 0} : LOGBRUSH{BS_HATCHED, colour, hatch});
    return static_cast<int>(m_brushes.size()) - 1;
}

int CReport::AddBitmap(Bitmap* bitmap)
{
    // The report takes ownership of the bitmap and deletes it at its own end, so the caller must
    // not.
    m_bitmaps.emplace_back(bitmap);
    return static_cast<int>(m_bitmaps.size()) - 1;
}

const LOGFONT* CReport::Font(int index) const
{
    return At(m_fonts, index);
}
const LOGPEN* CReport::Pen(int index) const
{
    return At(m_pens, index);
}
const LOGBRUSH* CReport::Brush(int index) const
{
    return At(m_brushes, index);
}

const Bitmap* CReport::BitmapAt(int index) const
{
    return index >= 0 && index < BitmapCount() ? m_bitmaps[static_cast<size_t>(index)].get() : nullptr;
}

LOGFONT CReport::FontOrDefault(int index) const
{
    const LOGFONT* font = Font(index);
    // Returned by value, so drawing and measuring always have a font, even for an index such as -1
    // that names none.
    return font ? *font : DefaultFont();
}

ITextLine* CReport::CreateTextLine(const char16_t* text, int x, int y, int font, COLORREF colour)
{
    // Like the other Create methods, this stores nothing in the report. The object must be added
    // to a page, which then frees it.
    return new CTextLine(*this, text, x, y, font, colour);
}

ITextBox* CReport::CreateTextBox(const char16_t* text, int x, int y, int width, int height, int font,
                                 COLORREF colour)
{
    return new CTextBox(*this, text, x, y, width, height, font, colour);
}

ILine* CReport::CreateLine(int x1, int y1, int x2, int y2, int pen)
{
    return new CLine(*this, x1, y1, x2, y2, pen);
}

ISolidRect* CReport::CreateSolidRect(int x, int y, int width, int height, COLORREF colour)
{
    return new CSolidRect(*this, x, y, width, height, colour);
}

IRectangle* CReport::CreateRectangle(int x, int y, int width, int height, int pen, int brush)
{
    return new CRectangle(*this, x, y, width, height, pen, brush);
}

ITable* CReport::CreateTable(int x, int top, int bottom, int firstPageTop)
{
    // The constructor takes the next table ordinal, so the order of these calls decides which kept
    // column fit belongs to which table.
    return new CTable(*this, x, top, bottom, firstPageTop);
}

IBitmapImage* CReport::CreateBitmapImage(int x, int y, int width, int height, int bitmap)
{
    return new CBitmapImage(*this, x, y, width, height, bitmap);
}

IPageCallback* CReport::CreatePageCallback(PageDrawCallback fn, IPageCallbackInfoBase* context,
                                           bool ownsContext)
{
    return new CPageCallback(*this, fn, context, ownsContext);
}

void CReport::SetMargin(int side, int value)
{
    // Margins are measured from the edge of the paper, and an unknown side is ignored. Positions
    // already converted to logical units do not move with a new margin.
    switch (side) {
    case SideLeft:
        m_marginLeft = value;
        break;
    case SideTop:
        m_marginTop = value;
        break;
    case SideRight:
        m_marginRight = value;
        break;
    case SideBottom:
        m_marginBottom = value;
        break;
    default:
        break;
    }
}

void CReport::SetMargins(int left, int top, int right, int bottom)
{
    m_marginLeft = left;
    m_marginTop = top;
    m_marginRight = right;
    m_marginBottom = bottom;
}

int CReport::GetMargin(int side)
{
    switch (side) {
    case SideLeft:
        return m_marginLeft;
    case SideTop:
        return m_marginTop;
    case SideRight:
        return m_marginRight;
    case SideBottom:
        return m_marginBottom;
    default:
        return 0;
    }
}

int CReport::GetPageWidth()
{
    return m_pageWidth;
}
int CReport::GetPageHeight()
{
    return m_pageHeight;
}
int CReport::GetPrintableWidth()
{
    return m_pageWidth - m_marginRight - m_marginLeft;
}
int CReport::GetPrintableHeight()
{
    return m_pageHeight - m_marginBottom - m_marginTop;
}

int CReport::GetTextWidth(int font, const char16_t* text)
{
    if (!m_dc)
        return 0;
    // The previous font is selected again after measuring, so a caller in the middle of drawing on
    // this context keeps its selection.
    const LOGFONT previous = m_dc->SelectFont(FontOrDefault(font));
    const int width = MeasureTextWidth(
        m_dc->Drawing(), text ? std::u16string_view(text) : std::u16string_view(), DT_SINGLELINE);
    m_dc->SelectFont(previous);
    return width;
}

int CReport::GetFontHeight(int font)
{
    if (!m_dc)
        return 0;
    const LOGFONT previous = m_dc->SelectFont(FontOrDefault(font));
    const TEXTMETRIC metrics = m_dc->Attribute().GetTextMetrics();
    m_dc->SelectFont(previous);
    // The external leading is included, so the result is the distance from one line to the next
    // rather than the height of the characters alone.
    return metrics.tmHeight + metrics.tmExternalLeading;
}

int CReport::ToLogicalX(int x)
{
    // The device's origin lies at the unprintable offset, not at the paper's edge, so the offset
    // is taken off the margin: with margin 200 and offset 50, x = 0 becomes 150.
    return x + m_marginLeft - m_offsetX;
}
int CReport::ToLogicalY(int y)
{
    return m_offsetY - y - m_marginTop;
}
int CReport::FromLogicalX(int x)
{
    return x + m_offsetX - m_marginLeft;
}
int CReport::FromLogicalY(int y)
{
    // The same formula as ToLogicalY, because subtracting from a constant undoes itself: with
    // margin 200 and offset 50, 100 becomes -250 and -250 becomes 100 again.
    return m_offsetY - y - m_marginTop;
}

} // namespace qmt_print_lib
