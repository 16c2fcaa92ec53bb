#pragma once
// The print document: a report of pages, each page a list of drawable
// objects (text lines, text boxes, lines, rectangles, bitmaps, caller-drawn
// areas and the pieces of tables), drawn on a device context of the drawing
// layer.
//
// The host creates the report and hands it as IReport* to a report's print
// function in the reports plug-in, which fills it; the host then draws the
// pages. The objects cross that boundary only as these abstract interfaces,
// so the order of the operations of each interface is a fixed contract: do
// not reorder, insert or remove operations.
//
// Units: every length is in tenths of a millimetre. Page coordinates (what
// callers pass and receive) have their origin at the top-left corner of the
// margin box, y downwards. Objects store logical coordinates of the device
// context (MM_LOMETRIC: origin at the top-left corner of the printable
// region, y upwards) and convert with the margins in force at the moment of
// the call. Texts are null-terminated UTF-16.

#include "qmt_drawing.h"

namespace qmt_print_lib {

using qmt_draw::COLORREF;

// Side codes of margins, frames, borders and cell spacing.
enum Side : int
{
    SideLeft = 1,
    SideTop = 2,
    SideRight = 4,
    SideBottom = 8
};

// A table-style field holding this value inherits from the next style up.
constexpr int kInherit = 2147483647;
// Colour fields: inherit, and no background.
constexpr COLORREF kInheritColour = static_cast<COLORREF>(-2);
constexpr COLORREF kNoColour = static_cast<COLORREF>(-1);

class IReport;
class IPage;
class ITextLine;
class ITextBox;
class ILine;
class ISolidRect;
class IRectangle;
class IBitmapImage;
class IPageCallback;
class ITable;
class ITablePart;
class ITableRow;
class ITableCell;
class ITableCellStyle;
class ITableRowSource;

// Called with its context when the report is destroyed, before any page.
using ReportCallback = void (*)(void* context);

// Base of the contexts that callers attach to caller-drawn areas.
class IPageCallbackInfoBase
{
public:
    virtual ~IPageCallbackInfoBase() = default;
};

// Paints a caller-drawn area: the device context drawn on, the page's index
// and the area's context. The result is ignored.
using PageDrawCallback = bool (*)(qmt_draw::IDeviceContext* dc, int pageIndex,
                                  IPageCallbackInfoBase* context);

// Paints a caller-drawn table cell: the device context, the logical x and y of
// the content's top-left corner and the cell's context. The result is ignored.
using CellDrawCallback = bool (*)(qmt_draw::IDeviceContext* dc, int x, int y, void* context);

class IReport
{
public:
    virtual ~IReport() = default;
    // Takes the device context to measure and compose on (the attribute
    // context measures; null means the drawing context does both), puts it
    // into MM_LOMETRIC, reads the paper size and sets the margins to the
    // unprintable offsets.
    virtual void BeginDC(qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attribDC) = 0;
    virtual void EndDC() = 0;
    // Draws a page on a context already in MM_LOMETRIC; nothing for an index out of range.
    virtual void DrawPage(int index, qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attribDC) = 0;
    virtual void AddCallback(ReportCallback fn, void* context) = 0;
    virtual qmt_draw::IDeviceContext* GetDC() = 0; // null outside BeginDC .. EndDC
    virtual IPage* AddPage() = 0;
    virtual IPage* InsertPage(int index) = 0; // index clamped: below 0 inserts first, past the end appends
    virtual IPage* GetPage(int index) = 0;    // null out of range
    virtual IPage* GetLastPage() = 0;
    virtual int GetPageCount() = 0;
    // Fonts: height in tenths of a millimetre (negative: character height,
    // positive: cell height), or in tenths of a point. Return the font index.
    virtual int AddFont(const char16_t* face, int height, int weight, bool italic, bool underline,
                        bool strikeOut) = 0;
    virtual int AddPointFont(const char16_t* face, int height, int weight, bool italic, bool underline,
                             bool strikeOut) = 0;
    virtual int AddPen(int style, int width, COLORREF colour) = 0;
    virtual int AddBrush(COLORREF colour, int hatch) = 0; // hatch < 0: solid
    // Takes ownership of a heap-allocated bitmap (null is kept as an empty entry).
    virtual int AddBitmap(qmt_draw::Bitmap* bitmap) = 0;
    virtual ITextLine* CreateTextLine(const char16_t* text, int x, int y, int font, COLORREF colour) = 0;
    virtual ITextBox* CreateTextBox(const char16_t* text, int x, int y, int width, int height, int font,
                                    COLORREF colour) = 0;
    virtual ILine* CreateLine(int x1, int y1, int x2, int y2, int pen) = 0;
    virtual ISolidRect* CreateSolidRect(int x, int y, int width, int height, COLORREF colour) = 0;
    virtual IRectangle* CreateRectangle(int x, int y, int width, int height, int pen, int brush) = 0;
    virtual ITable* CreateTable(int x, int top, int bottom, int firstPageTop) = 0;
    virtual IBitmapImage* CreateBitmapImage(int x, int y, int width, int height, int bitmap) = 0;
    virtual IPageCallback* CreatePageCallback(PageDrawCallback fn, IPageCallbackInfoBase* context,
                                              bool ownsContext) = 0;
    virtual void SetMargin(int side, int value) = 0;
    virtual void SetMargins(int left, int top, int right, int bottom) = 0;
    virtual int GetMargin(int side) = 0;
    virtual int GetPageWidth() = 0;
    virtual int GetPageHeight() = 0;
    virtual int GetPrintableWidth() = 0;
    virtual int GetPrintableHeight() = 0;
    virtual int GetTextWidth(int font, const char16_t* text) = 0;
    virtual int GetFontHeight(int font) = 0;
    virtual int ToLogicalX(int x) = 0;
    virtual int ToLogicalY(int y) = 0;
    virtual int FromLogicalX(int x) = 0;
    virtual int FromLogicalY(int y) = 0;

    // Composing a page at a time (after the operations above, whose order
    // stays).
    // Whether the document writes its pages as they are released (a print, a
    // PDF file, the preview's page records) rather than keeping every page.
    virtual bool WritesPages() = 0;
    // The pages before index `count` are finished. A writing document draws
    // each (unless it is counting) and frees it with every object on it:
    // GetPage answers null for it, while the page count and the indexes of
    // the later pages stay. A document that keeps its pages keeps them.
    virtual void ReleasePages(int count) = 0;
    // While counting, released pages go unwritten: a composition that only
    // learns how many pages there are. Turning counting off starts the
    // composition over on an empty document: its pages go; its fonts, pens,
    // brushes and bitmaps stay, and so do the column widths its tables with
    // a row source fitted, which the same tables of the next composition
    // take instead of measuring their rows again.
    virtual void SetCounting(bool counting) = 0;
};

class IPage
{
public:
    virtual ~IPage() = default;
    virtual IReport* GetReport() = 0;
    virtual int GetIndex() = 0; // -1 when the page is not in its report
    virtual int GetObjectCount() = 0;
    // Places the table on this page and the pages it needs after it; false
    // for a table without rows.
    virtual bool AddTable(ITable* table) = 0;
    // Each Add appends an object that stands on no page yet; one that
    // already stands on a page is left alone.
    virtual void Add(IPageCallback* object) = 0;
    virtual void Add(IBitmapImage* object) = 0;
    virtual void Add(ITextBox* object) = 0;
    virtual void Add(ITextLine* object) = 0;
    virtual void Add(IRectangle* object) = 0;
    virtual void Add(ISolidRect* object) = 0;
    virtual void Add(ILine* object) = 0;
    virtual void MoveObject(int from, int to) = 0;
    virtual void Remove() = 0; // takes the page out of its report and destroys it
};

class ITextLine
{
public:
    virtual ~ITextLine() = default;
    virtual IReport* GetReport() = 0;
    virtual IPage* GetPage() = 0;
    virtual void SetText(const char16_t* text) = 0;
    virtual const char16_t* GetText() = 0;
    virtual void SetFont(int font) = 0;
    virtual int GetFont() = 0;
    virtual void SetColor(COLORREF colour) = 0;
    virtual COLORREF GetColor() = 0;
    virtual void SetX(int x) = 0;
    virtual int GetX() = 0;
    virtual void SetY(int y) = 0;
    virtual int GetY() = 0;
    virtual int GetWidth() = 0;
    virtual void Remove() = 0;
};

class ITextBox
{
public:
    virtual ~ITextBox() = default;
    virtual IReport* GetReport() = 0;
    virtual IPage* GetPage() = 0;
    virtual void SetText(const char16_t* text) = 0;
    virtual const char16_t* GetText() = 0;
    virtual void SetFont(int font) = 0;
    virtual int GetFont() = 0;
    virtual void SetColor(COLORREF colour) = 0;
    virtual COLORREF GetColor() = 0;
    virtual void SetX(int x) = 0;
    virtual int GetX() = 0;
    virtual void SetY(int y) = 0;
    virtual int GetY() = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() = 0;
    virtual void SetHeight(int height) = 0; // negative: as high as the text
    virtual int GetHeight() = 0;
    virtual void SetHorizontalAlignment(int alignment) = 0; // 0 left, DT_CENTER, DT_RIGHT
    virtual int GetHorizontalAlignment() = 0;
    virtual void SetVerticalAlignment(int alignment) = 0; // 0 top, DT_BOTTOM, other: centred
    virtual int GetVerticalAlignment() = 0;
    virtual void SetWordWrap(bool wordWrap) = 0;
    virtual bool GetWordWrap() = 0;
    virtual void SetEllipsis(bool ellipsis) = 0;
    virtual bool GetEllipsis() = 0;
    virtual int GetTextHeight() = 0;
    virtual void Remove() = 0;
};

class ILine
{
public:
    virtual ~ILine() = default;
    virtual IReport* GetReport() = 0;
    virtual IPage* GetPage() = 0;
    virtual void SetPen(int pen) = 0; // negative: the last pen added
    virtual int GetPen() = 0;
    virtual void SetX1(int x) = 0;
    virtual int GetX1() = 0;
    virtual void SetY1(int y) = 0;
    virtual int GetY1() = 0;
    virtual void SetX2(int x) = 0;
    virtual int GetX2() = 0;
    virtual void SetY2(int y) = 0;
    virtual int GetY2() = 0;
    virtual void Remove() = 0;
};

class ISolidRect
{
public:
    virtual ~ISolidRect() = default;
    virtual IReport* GetReport() = 0;
    virtual IPage* GetPage() = 0;
    virtual void SetX(int x) = 0;
    virtual int GetX() = 0;
    virtual void SetY(int y) = 0;
    virtual int GetY() = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() = 0;
    virtual void SetColor(COLORREF colour) = 0;
    virtual COLORREF GetColor() = 0;
    virtual void Remove() = 0;
};

class IRectangle
{
public:
    virtual ~IRectangle() = default;
    virtual IReport* GetReport() = 0;
    virtual IPage* GetPage() = 0;
    virtual void SetPen(int pen) = 0; // negative: no frame
    virtual int GetPen() = 0;
    virtual void SetBrush(int brush) = 0; // negative: no fill
    virtual int GetBrush() = 0;
    virtual void SetX(int x) = 0;
    virtual int GetX() = 0;
    virtual void SetY(int y) = 0;
    virtual int GetY() = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() = 0;
    virtual void Remove() = 0;
};

class IBitmapImage
{
public:
    virtual ~IBitmapImage() = default;
    virtual IReport* GetReport() = 0;
    virtual IPage* GetPage() = 0;
    virtual void SetBitmap(int bitmap) = 0; // negative: the last bitmap added
    virtual int GetBitmap() = 0;
    virtual void SetX(int x) = 0;
    virtual int GetX() = 0;
    virtual void SetY(int y) = 0;
    virtual int GetY() = 0;
    virtual void SetWidth(int width) = 0;
    virtual int GetWidth() = 0;
    virtual void SetHeight(int height) = 0;
    virtual int GetHeight() = 0;
    virtual void Remove() = 0;
};

class IPageCallback
{
public:
    virtual ~IPageCallback() = default;
    virtual IReport* GetReport() = 0;
    virtual IPage* GetPage() = 0;
    virtual void SetCallback(PageDrawCallback fn) = 0;
    virtual PageDrawCallback GetCallback() = 0;
    virtual void SetContext(IPageCallbackInfoBase* context) = 0;
    virtual IPageCallbackInfoBase* GetContext() = 0;
    virtual void SetOwnsContext(bool owns) = 0;
    virtual bool GetOwnsContext() = 0;
    virtual void Remove() = 0;
};

// Operations returning several elements take an array (or null to ask for
// the count) and return the count.
class ITable
{
public:
    virtual ~ITable() = default;
    virtual IReport* GetReport() = 0;
    virtual ITablePart* GetHeader() = 0;
    virtual ITablePart* GetBody() = 0;
    virtual ITableCellStyle* GetStyle() = 0;
    virtual void SetX(int x) = 0;
    virtual int GetX() = 0;
    virtual void SetTop(int top) = 0;
    virtual int GetTop() = 0;
    virtual void SetBottom(int bottom) = 0;
    virtual int GetBottom() = 0;
    virtual void SetFirstPageTop(int top) = 0;
    virtual int GetFirstPageTop() = 0;
    virtual void SetBorder(int side, int pen) = 0;
    virtual void SetBorders(int left, int top, int right, int bottom) = 0;
    virtual int GetBorder(int side) = 0;
    virtual void SetColumnHorizontalAlignment(int column, int value) = 0;
    virtual void SetColumnWordWrap(int column, int value) = 0;
    virtual void SetColumnCount(int count) = 0;
    virtual int GetColumnCount() = 0;
    virtual void SetColumnWidthsByWeights(const int* weights, int total) = 0;
    virtual void SetColumnWidths(const int* widths) = 0;
    virtual int GetColumnWidth(int column) = 0; // 0 outside the columns
    virtual void GetColumnWidths(int* out) = 0;
    virtual int GetCellCountInColumn(int column) = 0;
    virtual int GetCellCount() = 0;
    virtual int GetCellsInColumn(ITableCell** out, int column) = 0;
    virtual int GetCells(ITableCell** out) = 0;
    virtual void AddTag(const char16_t* tag) = 0;
    virtual void RemoveTag(const char16_t* tag) = 0;
    virtual int GetTagCount() = 0;
    virtual const char16_t* GetTags() = 0;
    virtual bool HasTag(const char16_t* tag) = 0;
    virtual int GetWidth() = 0;
    virtual int GetPageRange(int* first, int* last) = 0;
    virtual int GetLastPageIndex() = 0;
    virtual int GetPlacement(int pageIndex, int* x, int* y, int* width, int* height) = 0;
    virtual int GetHeightOnPage(int pageIndex) = 0;
    virtual int GetEndY() = 0;
    virtual int GetHeight() = 0;
    virtual int GetRowCountWithTag(const char16_t* tag) = 0;
    virtual int GetRowsWithTag(ITableRow** out, const char16_t* tag) = 0;
    virtual int GetCellCountWithTag(const char16_t* tag) = 0;
    virtual int GetCellsWithTag(ITableCell** out, const char16_t* tag) = 0;
    virtual int SetNaturalColumnWidths(int total, int extra) = 0;
    virtual void Remove() = 0;
    // Rows a batch at a time (after the operations above, whose order
    // stays): the body's rows come from the source when the table is
    // placed, the header's are the table's own. Placing asks for the batches
    // twice, to fit the columns (unless a counting composition fitted them)
    // and to place the rows, and keeps of them only what the pages not yet
    // released show and the rows still to be repeated: a table of any
    // length holds a page of rows and a batch on a writing document. The
    // source must outlive the placing; null: rows as added.
    virtual void SetRowSource(ITableRowSource* source) = 0;
};

// The body rows of a table, a batch at a time (an employee's rows, say).
class ITableRowSource
{
public:
    virtual ~ITableRowSource() = default;
    virtual int GetBatchCount() = 0;
    // Appends the batch's body rows to the table, styled as they are to be
    // drawn; the batches are asked for in order.
    virtual void AddBatch(ITable* table, int batch) = 0;
    // The table goes on on a new page at the index: the pages before it
    // hold nothing more of the table, so they may be finished and released.
    virtual void OnPageBegun(int pageIndex) = 0;
};

class ITablePart
{
public:
    virtual ~ITablePart() = default;
    virtual IReport* GetReport() = 0;
    virtual ITable* GetTable() = 0;
    virtual ITableCellStyle* GetStyle() = 0;
    virtual bool IsHeader() = 0;
    virtual ITableRow* GetRow(int index) = 0;
    virtual int GetRowCount() = 0;
    virtual int GetRows(ITableRow** out) = 0;
    virtual int GetCellCountInColumn(int column) = 0;
    virtual int GetCellCount() = 0;
    virtual int GetCellsInColumn(ITableCell** out, int column) = 0;
    virtual int GetCells(ITableCell** out) = 0;
    virtual void SetBorder(int side, int pen) = 0;
    virtual void SetBorders(int left, int top, int right, int bottom) = 0;
    virtual int GetBorder(int side) = 0;
    virtual void SetColumnHorizontalAlignment(int column, int value) = 0;
    virtual void SetColumnWordWrap(int column, int value) = 0;
    virtual void AddTag(const char16_t* tag) = 0;
    virtual void RemoveTag(const char16_t* tag) = 0;
    virtual int GetTagCount() = 0;
    virtual const char16_t* GetTags() = 0;
    virtual bool HasTag(const char16_t* tag) = 0;
    virtual int GetHeight() = 0;
    virtual int GetRowCountWithTag(const char16_t* tag) = 0;
    virtual int GetRowsWithTag(ITableRow** out, const char16_t* tag) = 0;
    virtual int GetCellCountWithTag(const char16_t* tag) = 0;
    virtual int GetCellsWithTag(ITableCell** out, const char16_t* tag) = 0;
    virtual ITableRow* AddRow(int index) = 0; // negative or past the end: appends
};

class ITableRow
{
public:
    virtual ~ITableRow() = default;
    virtual IReport* GetReport() = 0;
    virtual ITable* GetTable() = 0;
    virtual ITablePart* GetPart() = 0;
    virtual int GetCellCount() = 0;
    virtual int GetCells(ITableCell** out) = 0;
    virtual ITableCell* GetCell(int index) = 0;
    virtual ITableCellStyle* GetStyle() = 0;
    virtual void SetSpaceAbove(int space) = 0;
    virtual int GetSpaceAbove() = 0;
    virtual void SetSpaceBelow(int space) = 0;
    virtual int GetSpaceBelow() = 0;
    // For how many following body rows this row is repeated at the top of a page.
    virtual void SetRepeatSpan(int span) = 0;
    virtual int GetRepeatSpan() = 0;
    // Whether a page may end after this row.
    virtual void SetBreakAfter(bool breakAfter) = 0;
    virtual bool GetBreakAfter() = 0;
    virtual void SetBorder(int side, int pen) = 0;
    virtual void SetBorders(int left, int top, int right, int bottom) = 0;
    virtual int GetBorder(int side) = 0;
    virtual void SetCellHorizontalAlignment(int index, int value) = 0;
    virtual void SetCellWordWrap(int index, int value) = 0;
    virtual void AddTag(const char16_t* tag) = 0;
    virtual void RemoveTag(const char16_t* tag) = 0;
    virtual int GetTagCount() = 0;
    virtual const char16_t* GetTags() = 0;
    virtual bool HasTag(const char16_t* tag) = 0;
    virtual int GetHeight() = 0;
    virtual ITableCell* AddCell(const char16_t* text, int index) = 0; // negative or past the end: appends
    virtual void Remove() = 0;
    virtual int GetCellCountWithTag(const char16_t* tag) = 0;
    virtual int GetCellsWithTag(ITableCell** out, const char16_t* tag) = 0;
};

class ITableCell
{
public:
    virtual ~ITableCell() = default;
    virtual IReport* GetReport() = 0;
    virtual ITable* GetTable() = 0;
    virtual ITablePart* GetPart() = 0;
    virtual ITableRow* GetRow() = 0;
    virtual ITableCellStyle* GetStyle() = 0;
    virtual void SetText(const char16_t* text) = 0;
    virtual const char16_t* GetText() = 0;
    // Shown instead of the text when the row is the first one continued on a new page.
    virtual void SetContinuedText(const char16_t* text) = 0;
    virtual const char16_t* GetContinuedText() = 0;
    // Shown instead of the text when the row is repeated at the top of a page.
    virtual void SetRepeatedText(const char16_t* text) = 0;
    virtual const char16_t* GetRepeatedText() = 0;
    virtual void SetCallback(CellDrawCallback fn, void* context) = 0;
    virtual CellDrawCallback GetCallback() = 0;
    virtual void* GetCallbackContext() = 0;
    virtual void SetCallbackWidth(int width) = 0;
    virtual int GetCallbackWidth() = 0;
    virtual void SetCallbackHeight(int height) = 0;
    virtual int GetCallbackHeight() = 0;
    virtual void SetCallbackContent(CellDrawCallback fn, void* context, int width, int height) = 0;
    virtual void SetColumnSpan(int span) = 0;
    virtual int GetColumnSpan() = 0;
    virtual void AddTag(const char16_t* tag) = 0;
    virtual void RemoveTag(const char16_t* tag) = 0;
    virtual int GetTagCount() = 0;
    virtual const char16_t* GetTags() = 0;
    virtual bool HasTag(const char16_t* tag) = 0;
    virtual int GetWidth() = 0;
    virtual void Remove() = 0;
};

// Setters store the raw value, getters return the stored value (kInherit or
// kInheritColour when unset), never the effective one.
class ITableCellStyle
{
public:
    virtual ~ITableCellStyle() = default;
    virtual void SetFont(int font) = 0;
    virtual int GetFont() = 0;
    virtual void SetTextColor(COLORREF colour) = 0;
    virtual COLORREF GetTextColor() = 0;
    virtual void SetBackgroundColor(COLORREF colour) = 0; // kNoColour: no background
    virtual COLORREF GetBackgroundColor() = 0;
    virtual void SetHorizontalAlignment(int alignment) = 0;
    virtual int GetHorizontalAlignment() = 0;
    virtual void SetVerticalAlignment(int alignment) = 0;
    virtual int GetVerticalAlignment() = 0;
    virtual void SetBorderPens(int pen) = 0;
    virtual void SetBorderPen(int side, int pen) = 0;
    virtual void SetBorderPens(int left, int top, int right, int bottom) = 0;
    virtual int GetBorderPen(int side) = 0;
    virtual void SetInnerMargin(int side, int value) = 0;
    virtual void SetInnerMargins(const int* values, int count) = 0;
    virtual void SetInnerMargins(int left, int top, int right, int bottom) = 0;
    virtual int GetInnerMargin(int side) = 0;
    virtual void SetBorderInsets(int value) = 0;
    virtual void SetBorderInset(int side, int value) = 0;
    virtual int GetBorderInset(int side) = 0;
    virtual void SetWordWrap(int wordWrap) = 0;
    virtual int GetWordWrap() = 0;
    virtual void SetEllipsis(int ellipsis) = 0;
    virtual int GetEllipsis() = 0;
    virtual void CopyFrom(ITableCellStyle* source) = 0;
    virtual void Reset() = 0;
};

} // namespace qmt_print_lib
