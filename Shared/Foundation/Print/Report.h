#pragma once
// The report and its pages: the print document that reports fill and the
// host draws. The report owns its pages and its fonts, pens, brushes and
// bitmaps (an object's index in its list is its handle); a page owns the
// objects on its drawing list.
//
// A document with a page writer (a print, a PDF file, the preview's page
// records) hands each page the report releases to the writer and frees it, so
// a report that releases its pages as it finishes them holds one page at a
// time however many it has; a document without one keeps every page.

#include "DC.h"
#include "qmt_print_lib.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qmt_print_lib {

class CPage;
class CReport;

// The drawable base of everything that can stand on a page.
class CPageObject
{
public:
    virtual ~CPageObject() = default;
    virtual void Draw(CDC& dc) = 0;

    CPage* m_page = nullptr; // the page whose drawing list holds the object
};

class CPage final : public IPage
{
public:
    explicit CPage(CReport& report);
    ~CPage() override;

    IReport* GetReport() override;
    int GetIndex() override;
    int GetObjectCount() override;
    bool AddTable(ITable* table) override;
    void Add(IPageCallback* object) override;
    void Add(IBitmapImage* object) override;
    void Add(ITextBox* object) override;
    void Add(ITextLine* object) override;
    void Add(IRectangle* object) override;
    void Add(ISolidRect* object) override;
    void Add(ILine* object) override;
    void MoveObject(int from, int to) override;
    void Remove() override;

    // Appends an object that stands on no page; false when it already does.
    bool Append(CPageObject* object);
    // Takes an object off the drawing list without destroying it.
    void Detach(CPageObject* object);
    void Draw(CDC& dc);
    CReport& Report() { return m_report; }

private:
    CReport& m_report;
    std::vector<CPageObject*> m_objects; // owned, in drawing order
};

// What a table with a row source learned of its columns while a counting
// composition placed it: the next composition's table of the same place in
// the order of tables takes it instead of measuring its rows again.
struct TableColumnFit
{
    std::vector<int> columnWidths;
    int fontScale = 100;
};

// What a document holds at most at once, for the tests of composing a page
// at a time: its pages and the objects on them.
struct DocumentPeaks
{
    int pages = 0;
    int pageObjects = 0;
};

class CReport final : public IReport
{
public:
    CReport();
    ~CReport() override;
    CReport(const CReport&) = delete;
    CReport& operator=(const CReport&) = delete;

    void BeginDC(qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attribDC) override;
    void EndDC() override;
    void DrawPage(int index, qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attribDC) override;
    void AddCallback(ReportCallback fn, void* context) override;
    qmt_draw::IDeviceContext* GetDC() override;
    IPage* AddPage() override;
    IPage* InsertPage(int index) override;
    IPage* GetPage(int index) override;
    IPage* GetLastPage() override;
    int GetPageCount() override;
    int AddFont(const char16_t* face, int height, int weight, bool italic, bool underline,
                bool strikeOut) override;
    int AddPointFont(const char16_t* face, int height, int weight, bool italic, bool underline,
                     bool strikeOut) override;
    int AddPen(int style, int width, COLORREF colour) override;
    int AddBrush(COLORREF colour, int hatch) override;
    int AddBitmap(qmt_draw::Bitmap* bitmap) override;
    ITextLine* CreateTextLine(const char16_t* text, int x, int y, int font, COLORREF colour) override;
    ITextBox* CreateTextBox(const char16_t* text, int x, int y, int width, int height, int font,
                            COLORREF colour) override;
    ILine* CreateLine(int x1, int y1, int x2, int y2, int pen) override;
    ISolidRect* CreateSolidRect(int x, int y, int width, int height, COLORREF colour) override;
    IRectangle* CreateRectangle(int x, int y, int width, int height, int pen, int brush) override;
    ITable* CreateTable(int x, int top, int bottom, int firstPageTop) override;
    IBitmapImage* CreateBitmapImage(int x, int y, int width, int height, int bitmap) override;
    IPageCallback* CreatePageCallback(PageDrawCallback fn, IPageCallbackInfoBase* context,
                                      bool ownsContext) override;
    void SetMargin(int side, int value) override;
    void SetMargins(int left, int top, int right, int bottom) override;
    int GetMargin(int side) override;
    int GetPageWidth() override;
    int GetPageHeight() override;
    int GetPrintableWidth() override;
    int GetPrintableHeight() override;
    int GetTextWidth(int font, const char16_t* text) override;
    int GetFontHeight(int font) override;
    int ToLogicalX(int x) override;
    int ToLogicalY(int y) override;
    int FromLogicalX(int x) override;
    int FromLogicalY(int y) override;
    bool WritesPages() override;
    void ReleasePages(int count) override;
    void SetCounting(bool counting) override;

    // Draws a released page; its index is the page's in the document. The
    // writer draws on its own context (the report's may be composing).
    using PageWriter = std::function<void(CPage& page, int index)>;
    void SetPageWriter(PageWriter writer) { m_writer = std::move(writer); }
    // The pages released so far: the first page still held has this index.
    int ReleasedPageCount() const { return m_released; }
    bool IsCounting() const { return m_counting; }
    // The ordinal of the next table created since the composition began.
    int TakeTableOrdinal() { return m_tablesCreated++; }
    // The column fit a counting composition kept for a table's ordinal; null
    // when there is none.
    const TableColumnFit* FindColumnFit(int ordinal) const;
    void KeepColumnFit(int ordinal, TableColumnFit fit);
    // Called by pages as objects come onto and leave them.
    void CountPageObjects(int change);
    const DocumentPeaks& Peaks() const { return m_peaks; }

    // The report's context between BeginDC and EndDC, null otherwise.
    CDC* Context() { return m_dc.get(); }
    // The height in logical units of a font of the given size in tenths of
    // a point, as AddPointFont makes it.
    int PointHeight(int tenthsOfPoint) const;
    // The objects by index; null for an index that names none.
    const qmt_draw::LOGFONT* Font(int index) const;
    const qmt_draw::LOGPEN* Pen(int index) const;
    const qmt_draw::LOGBRUSH* Brush(int index) const;
    const qmt_draw::Bitmap* BitmapAt(int index) const;
    // The font to draw and measure with: the font at the index, or the
    // default font when there is none.
    qmt_draw::LOGFONT FontOrDefault(int index) const;
    int PenCount() const { return static_cast<int>(m_pens.size()); }
    int BitmapCount() const { return static_cast<int>(m_bitmaps.size()); }
    // Called by a page's Remove: takes the page out of the list and destroys it.
    void DestroyPage(CPage* page);

private:
    qmt_draw::LOGFONT MakeFont(const char16_t* face, int height, int weight, bool italic, bool underline,
                               bool strikeOut) const;

    std::unique_ptr<CDC> m_dc;
    int m_pageWidth = 0;
    int m_pageHeight = 0;
    int m_offsetX = 0;
    int m_offsetY = 0;
    int m_marginLeft = 0;
    int m_marginRight = 0;
    int m_marginTop = 0;
    int m_marginBottom = 0;
    std::vector<CPage*> m_pages; // owned, in page order: the pages not yet released
    int m_released = 0;          // pages released before the first in m_pages
    bool m_counting = false;
    PageWriter m_writer;
    int m_tablesCreated = 0;
    std::map<int, TableColumnFit> m_columnFits;
    int m_pageObjects = 0;
    DocumentPeaks m_peaks;
    std::vector<qmt_draw::LOGFONT> m_fonts;
    std::vector<qmt_draw::LOGPEN> m_pens;
    std::vector<qmt_draw::LOGBRUSH> m_brushes;
    std::vector<std::unique_ptr<qmt_draw::Bitmap>> m_bitmaps;
    std::vector<std::pair<ReportCallback, void*>> m_callbacks;
};

// Index of a side code in arrays of four (left, top, right, bottom); -1 for
// any other value.
int SideIndex(int side);

} // namespace qmt_print_lib
