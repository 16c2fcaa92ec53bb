#pragma once
// Print tables: a table with a header part and a body part, rows, cells and
// cell styles that inherit from cell to row to part to table. Measuring,
// placement across pages and drawing are in TableLayout.h.

#include "Report.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qmt_print_lib {

class CTable;
class CTablePart;
class CTableRow;
class CTableCell;
class CPageTable;

using SideValues = std::array<int, 4>; // left, top, right, bottom

// The tag set of a table element: trimmed texts, ascending, no duplicates.
class CTags
{
public:
    void Add(const char16_t* tag);
    void Remove(const char16_t* tag);
    int Count() const { return static_cast<int>(m_tags.size()); }
    bool Has(const char16_t* tag) const;
    // The tags joined with line feeds.
    std::u16string Joined() const;

private:
    std::set<std::u16string, std::less<>> m_tags;
};

// The values that measuring and drawing use: each field from the first style
// up the chain that sets it, or the default.
struct EffectiveStyle
{
    int font = -1; // no font: nothing is written
    COLORREF textColour = 0;
    COLORREF backgroundColour = kNoColour;
    int horizontalAlignment = 0;
    int verticalAlignment = 0;
    SideValues borderPens{-1, -1, -1, -1};
    SideValues innerMargins{0, 0, 0, 0};
    SideValues borderInsets{-1, -1, -1, -1}; // -1: on the cell's edge, other: on the inner-margin edge
    bool wordWrap = false;
    bool ellipsis = true;
};

class CTableCellStyle final : public ITableCellStyle
{
public:
    explicit CTableCellStyle(const CTableCellStyle* parent) : m_parent(parent) {}
    void SetFont(int font) override { m_font = font; }
    int GetFont() override { return m_font; }
    void SetTextColor(COLORREF colour) override { m_textColour = colour; }
    COLORREF GetTextColor() override { return m_textColour; }
    void SetBackgroundColor(COLORREF colour) override { m_backgroundColour = colour; }
    COLORREF GetBackgroundColor() override { return m_backgroundColour; }
    void SetHorizontalAlignment(int alignment) override { m_horizontalAlignment = alignment; }
    int GetHorizontalAlignment() override { return m_horizontalAlignment; }
    void SetVerticalAlignment(int alignment) override { m_verticalAlignment = alignment; }
    int GetVerticalAlignment() override { return m_verticalAlignment; }
    void SetBorderPens(int pen) override;
    void SetBorderPen(int side, int pen) override;
    void SetBorderPens(int left, int top, int right, int bottom) override;
    int GetBorderPen(int side) override;
    void SetInnerMargin(int side, int value) override;
    void SetInnerMargins(const int* values, int count) override;
    void SetInnerMargins(int left, int top, int right, int bottom) override;
    int GetInnerMargin(int side) override;
    void SetBorderInsets(int value) override;
    void SetBorderInset(int side, int value) override;
    int GetBorderInset(int side) override;
    void SetWordWrap(int wordWrap) override { m_wordWrap = wordWrap; }
    int GetWordWrap() override { return m_wordWrap; }
    void SetEllipsis(int ellipsis) override { m_ellipsis = ellipsis; }
    int GetEllipsis() override { return m_ellipsis; }
    void CopyFrom(ITableCellStyle* source) override;
    void Reset() override;

    EffectiveStyle Resolve() const;

private:
    static constexpr SideValues kInheritSides{kInherit, kInherit, kInherit, kInherit};

    const CTableCellStyle* m_parent;
    int m_font = kInherit;
    COLORREF m_textColour = kInheritColour;
    COLORREF m_backgroundColour = kInheritColour;
    int m_horizontalAlignment = kInherit;
    int m_verticalAlignment = kInherit;
    SideValues m_borderPens = kInheritSides;
    SideValues m_innerMargins = kInheritSides;
    SideValues m_borderInsets = kInheritSides;
    int m_wordWrap = kInherit;
    int m_ellipsis = kInherit;
};

class CTableCell final : public ITableCell
{
public:
    CTableCell(CTableRow& row, const char16_t* text);
    IReport* GetReport() override;
    ITable* GetTable() override;
    ITablePart* GetPart() override;
    ITableRow* GetRow() override;
    ITableCellStyle* GetStyle() override { return &m_style; }
    void SetText(const char16_t* text) override;
    const char16_t* GetText() override { return m_text.c_str(); }
    void SetContinuedText(const char16_t* text) override;
    const char16_t* GetContinuedText() override { return m_continuedText.c_str(); }
    void SetRepeatedText(const char16_t* text) override;
    const char16_t* GetRepeatedText() override { return m_repeatedText.c_str(); }
    void SetCallback(CellDrawCallback fn, void* context) override;
    CellDrawCallback GetCallback() override { return m_callback; }
    void* GetCallbackContext() override { return m_callbackContext; }
    void SetCallbackWidth(int width) override { m_callbackWidth = width; }
    int GetCallbackWidth() override { return m_callbackWidth; }
    void SetCallbackHeight(int height) override { m_callbackHeight = height; }
    int GetCallbackHeight() override { return m_callbackHeight; }
    void SetCallbackContent(CellDrawCallback fn, void* context, int width, int height) override;
    void SetColumnSpan(int span) override { m_columnSpan = span; }
    int GetColumnSpan() override { return m_columnSpan; }
    void AddTag(const char16_t* tag) override { m_tags.Add(tag); }
    void RemoveTag(const char16_t* tag) override { m_tags.Remove(tag); }
    int GetTagCount() override { return m_tags.Count(); }
    const char16_t* GetTags() override;
    bool HasTag(const char16_t* tag) override { return m_tags.Has(tag); }
    int GetWidth() override;
    void Remove() override;

    CTableRow& Row() { return m_row; }
    CTableCellStyle& Style() { return m_style; }
    // The text shown for the flags: the continued text replaces the text on
    // a continued row, the repeated text on a repeated row, where set.
    const std::u16string& TextFor(bool continued, bool repeated) const;
    const std::u16string& OwnText() const { return m_text; }
    // Every text the cell can show, as TextFor chooses them: its own, the
    // continued and the repeated text (empty where not set). The columns
    // are fitted to all of them: a name continued on a new page is as whole
    // as the name.
    std::array<std::u16string_view, 3> ShownTexts() const
    {
        return {m_text, m_continuedText, m_repeatedText};
    }

private:
    CTableRow& m_row;
    CTableCellStyle m_style;
    CTags m_tags;
    std::u16string m_text;
    std::u16string m_continuedText;
    std::u16string m_repeatedText;
    CellDrawCallback m_callback = nullptr;
    void* m_callbackContext = nullptr;
    int m_callbackWidth = 0;
    int m_callbackHeight = 0;
    int m_columnSpan = 1;
};

class CTableRow final : public ITableRow
{
public:
    explicit CTableRow(CTablePart& part);
    ~CTableRow() override;
    IReport* GetReport() override;
    ITable* GetTable() override;
    ITablePart* GetPart() override;
    int GetCellCount() override { return static_cast<int>(m_cells.size()); }
    int GetCells(ITableCell** out) override;
    ITableCell* GetCell(int index) override;
    ITableCellStyle* GetStyle() override { return &m_style; }
    void SetSpaceAbove(int space) override { m_spaceAbove = space; }
    int GetSpaceAbove() override { return m_spaceAbove; }
    void SetSpaceBelow(int space) override { m_spaceBelow = space; }
    int GetSpaceBelow() override { return m_spaceBelow; }
    void SetRepeatSpan(int span) override { m_repeatSpan = span; }
    int GetRepeatSpan() override { return m_repeatSpan; }
    void SetBreakAfter(bool breakAfter) override { m_breakAfter = breakAfter; }
    bool GetBreakAfter() override { return m_breakAfter; }
    void SetBorder(int side, int pen) override;
    void SetBorders(int left, int top, int right, int bottom) override;
    int GetBorder(int side) override;
    void SetCellHorizontalAlignment(int index, int value) override;
    void SetCellWordWrap(int index, int value) override;
    void AddTag(const char16_t* tag) override { m_tags.Add(tag); }
    void RemoveTag(const char16_t* tag) override { m_tags.Remove(tag); }
    int GetTagCount() override { return m_tags.Count(); }
    const char16_t* GetTags() override;
    bool HasTag(const char16_t* tag) override { return m_tags.Has(tag); }
    int GetHeight() override;
    ITableCell* AddCell(const char16_t* text, int index) override;
    void Remove() override;
    int GetCellCountWithTag(const char16_t* tag) override { return GetCellsWithTag(nullptr, tag); }
    int GetCellsWithTag(ITableCell** out, const char16_t* tag) override;

    CTablePart& Part() { return m_part; }
    CTableCellStyle& Style() { return m_style; }
    const std::vector<std::unique_ptr<CTableCell>>& Cells() const { return m_cells; }
    const SideValues& Borders() const { return m_borderPens; }
    // Called by a cell's Remove.
    void DestroyCell(CTableCell* cell);
    // The height of the cells measured for the flags (continued, repeated),
    // once measured on a table whose columns are fixed: -1 until then.
    int& CachedCellsHeight(bool continued, bool repeated)
    {
        return m_cellsHeights[(continued ? 1 : 0) + (repeated ? 2 : 0)];
    }

private:
    CTablePart& m_part;
    std::array<int, 4> m_cellsHeights{-1, -1, -1, -1};
    CTableCellStyle m_style;
    CTags m_tags;
    int m_spaceAbove = 0;
    int m_spaceBelow = 0;
    int m_repeatSpan = 0;
    bool m_breakAfter = true;
    SideValues m_borderPens{-1, -1, -1, -1};
    std::vector<std::unique_ptr<CTableCell>> m_cells;
};

class CTablePart final : public ITablePart
{
public:
    CTablePart(CTable& table, bool isHeader);
    ~CTablePart() override;
    IReport* GetReport() override;
    ITable* GetTable() override;
    ITableCellStyle* GetStyle() override { return &m_style; }
    bool IsHeader() override { return m_isHeader; }
    ITableRow* GetRow(int index) override;
    int GetRowCount() override { return static_cast<int>(m_rows.size()); }
    int GetRows(ITableRow** out) override;
    int GetCellCountInColumn(int column) override { return GetCellsInColumn(nullptr, column); }
    int GetCellCount() override { return GetCells(nullptr); }
    int GetCellsInColumn(ITableCell** out, int column) override;
    int GetCells(ITableCell** out) override;
    void SetBorder(int side, int pen) override;
    void SetBorders(int left, int top, int right, int bottom) override;
    int GetBorder(int side) override;
    void SetColumnHorizontalAlignment(int column, int value) override;
    void SetColumnWordWrap(int column, int value) override;
    void AddTag(const char16_t* tag) override { m_tags.Add(tag); }
    void RemoveTag(const char16_t* tag) override { m_tags.Remove(tag); }
    int GetTagCount() override { return m_tags.Count(); }
    const char16_t* GetTags() override;
    bool HasTag(const char16_t* tag) override { return m_tags.Has(tag); }
    int GetHeight() override;
    int GetRowCountWithTag(const char16_t* tag) override { return GetRowsWithTag(nullptr, tag); }
    int GetRowsWithTag(ITableRow** out, const char16_t* tag) override;
    int GetCellCountWithTag(const char16_t* tag) override { return GetCellsWithTag(nullptr, tag); }
    int GetCellsWithTag(ITableCell** out, const char16_t* tag) override;
    ITableRow* AddRow(int index) override;

    CTable& Table() { return m_table; }
    CTableCellStyle& Style() { return m_style; }
    const std::vector<std::unique_ptr<CTableRow>>& Rows() const { return m_rows; }
    const SideValues& Borders() const { return m_borderPens; }
    // Called by a row's Remove.
    void DestroyRow(CTableRow* row);
    // Destroys `count` rows from the index on: a table with a row source lets
    // go of the rows it has measured, placed and drawn.
    void DropRows(std::size_t from, std::size_t count);

private:
    CTable& m_table;
    CTableCellStyle m_style;
    CTags m_tags;
    bool m_isHeader;
    std::vector<std::unique_ptr<CTableRow>> m_rows;
    SideValues m_borderPens{-1, -1, -1, -1};
};

class CTable final : public ITable
{
public:
    CTable(CReport& report, int x, int top, int bottom, int firstPageTop);
    ~CTable() override;
    CTable(const CTable&) = delete;
    CTable& operator=(const CTable&) = delete;

    IReport* GetReport() override { return &m_report; }
    ITablePart* GetHeader() override { return m_header.get(); }
    ITablePart* GetBody() override { return m_body.get(); }
    ITableCellStyle* GetStyle() override { return m_style.get(); }
    void SetX(int x) override;
    int GetX() override;
    void SetTop(int top) override;
    int GetTop() override;
    void SetBottom(int bottom) override;
    int GetBottom() override;
    void SetFirstPageTop(int top) override;
    int GetFirstPageTop() override;
    void SetBorder(int side, int pen) override;
    void SetBorders(int left, int top, int right, int bottom) override;
    int GetBorder(int side) override;
    void SetColumnHorizontalAlignment(int column, int value) override;
    void SetColumnWordWrap(int column, int value) override;
    void SetColumnCount(int count) override;
    int GetColumnCount() override { return static_cast<int>(m_columnWidths.size()); }
    void SetColumnWidthsByWeights(const int* weights, int total) override;
    void SetColumnWidths(const int* widths) override;
    int GetColumnWidth(int column) override;
    void GetColumnWidths(int* out) override;
    int GetCellCountInColumn(int column) override { return GetCellsInColumn(nullptr, column); }
    int GetCellCount() override { return GetCells(nullptr); }
    int GetCellsInColumn(ITableCell** out, int column) override;
    int GetCells(ITableCell** out) override;
    void AddTag(const char16_t* tag) override { m_tags.Add(tag); }
    void RemoveTag(const char16_t* tag) override { m_tags.Remove(tag); }
    int GetTagCount() override { return m_tags.Count(); }
    const char16_t* GetTags() override;
    bool HasTag(const char16_t* tag) override { return m_tags.Has(tag); }
    int GetWidth() override;
    int GetPageRange(int* first, int* last) override;
    int GetLastPageIndex() override;
    int GetPlacement(int pageIndex, int* x, int* y, int* width, int* height) override;
    int GetHeightOnPage(int pageIndex) override;
    int GetEndY() override;
    int GetHeight() override;
    int GetRowCountWithTag(const char16_t* tag) override { return GetRowsWithTag(nullptr, tag); }
    int GetRowsWithTag(ITableRow** out, const char16_t* tag) override;
    int GetCellCountWithTag(const char16_t* tag) override { return GetCellsWithTag(nullptr, tag); }
    int GetCellsWithTag(ITableCell** out, const char16_t* tag) override;
    int SetNaturalColumnWidths(int total, int extra) override;
    void Remove() override;
    void SetRowSource(ITableRowSource* source) override { m_rowSource = source; }

    CReport& Report() { return m_report; }
    CTablePart& Header() { return *m_header; }
    CTablePart& Body() { return *m_body; }
    CTableCellStyle& Style() { return *m_style; }
    const SideValues& Borders() const { return m_borderPens; }
    const std::vector<int>& ColumnWidths() const { return m_columnWidths; }
    int LogicalX() const { return m_x; }
    int LogicalTop() const { return m_top; }
    int LogicalBottom() const { return m_bottom; }
    int LogicalFirstPageTop() const { return m_firstPageTop; }
    // The pieces of the placed table, in page order (each owned by its page).
    std::vector<CPageTable*>& Pieces() { return m_pieces; }

    // Rows from a source (see ITable::SetRowSource).
    ITableRowSource* RowSource() const { return m_rowSource; }
    // The table's place in the order of the composition's tables.
    int Ordinal() const { return m_ordinal; }
    // The body row at an index counted from the table's first row, dropped
    // ones included; null for a row dropped or not yet added.
    CTableRow* BodyRowAt(int index);
    // The index after the last body row added.
    int BodyRowEnd() const;
    // Lets go of the body rows before the index.
    void DropBodyRowsBefore(int index);
    // Placing from a row source: while it runs, the table stays when the
    // pages it is on so far are released.
    void SetPlacing(bool placing);
    // Fits the columns to every batch of the row source (the batches asked
    // for and let go of again, as often as a smaller font needs them
    // measured), as FitColumnsToWords fits the rows of a table; after it the
    // columns stay as they are.
    void FitColumnsToSource(CDC& dc);
    TableColumnFit ColumnFit() const { return {m_columnWidths, m_fontScale}; }
    void TakeColumnFit(const TableColumnFit& fit);
    // The height of a line in the font of the index at the table's font
    // scale (font: that font) on the context, kept for the context and the
    // scale.
    int LineHeight(CDC& dc, int fontIndex, const qmt_draw::LOGFONT& font);
    // Whether the columns are fitted for good (a table from a row source):
    // its rows' heights are then kept once measured on `device`.
    bool ColumnsFixed() const { return m_columnsFixed; }
    const void* HeightsDevice() const { return m_heightsDevice; }
    void SetHeightsDevice(const void* device) { m_heightsDevice = device; }

    // Keeps every date, time and figure whole and every word of a wrapping
    // text cell on one line where the table's width allows. Each text is
    // measured in its own font (a total in the bold one). A text that cannot
    // wrap asks for its whole line, whether it would end in an ellipsis or
    // run on uncut; a wrapping text asks for its widest word (a figure such
    // as "1060.50", a caption word such as "Wednesday"). A column narrower
    // than what it asks for is widened to it, and the width comes from the
    // columns with room to spare beyond theirs, the roomiest giving most, so
    // the table's width stays and the widths set by the report stay the
    // starting point. Where they do not all fit the width, the table's fonts
    // get smaller (down to SmallestFontScale) until they do; a text that
    // would end in an ellipsis and that not even the smallest font would
    // hold (a long name or note) is cut rather than the whole table made
    // small for it. Only where the smallest font leaves too little width are
    // they served one after the other, each column whole or not at all and
    // those that need least first: texts that cannot be cut, texts that
    // would end in an ellipsis, the rows' words, the captions' words; a word
    // left without its width breaks. Then columns whose texts would still
    // wrap are widened to their widest line while columns with empty room
    // (beyond their own widest line) can give it, so texts break at spaces
    // only where no width is left; the body's lines (and captions that
    // cannot wrap) are served before the header's, so where the width is
    // short a caption wraps rather than a row's name.
    // Tables with drawn cells (plans) keep their widths.
    // Measures only rows appended since the last call (a row inserted
    // before others or removed, a cell added or removed, a text changed make
    // it measure every row again, from the full font size); the layout calls
    // it with the report's context before measuring or drawing.
    void FitColumnsToWords(CDC* dc);
    // Called by parts, rows and cells when rows already measured may have
    // changed: a row inserted before others or removed, a cell added or
    // removed, a text set.
    void MeasuredRowsChanged() { m_measuredRowsChanged = true; }
    // Called by a piece that is being destroyed; destroys the table with its last piece.
    void PieceDestroyed(CPageTable* piece);
    // The size of the table's fonts in percent of the fonts its styles name:
    // 100 unless its texts need a smaller font to fit (FitColumnsToWords).
    int FontScale() const { return m_fontScale; }
    // As small as the table's fonts get: half their size, or less where that
    // keeps its smallest font at kSmallestFontSize (tenths of a point), so a
    // large font leaves its figures the room a default one does.
    int SmallestFontScale() const;
    static constexpr int kHalfFontScale = 50;
    static constexpr int kSmallestFontSize = 50;
    // What one cell's text asks of its column (TableLayout.cpp).
    struct CellText;

private:
    CReport& m_report;
    std::unique_ptr<CTableCellStyle> m_style;
    std::unique_ptr<CTablePart> m_header;
    std::unique_ptr<CTablePart> m_body;
    CTags m_tags;
    int m_x = 0;
    int m_top = 0;
    int m_bottom = 0;
    int m_firstPageTop = 0;
    SideValues m_borderPens{-1, -1, -1, -1};
    // Widths as the report set them, and the widest word of each column.
    void ResetColumnFit();
    void ClearColumnMeasures();
    // Measures the rows from the given ones on at the font scale; true when
    // a column's measures grew.
    bool MeasureRows(CDC& dc, std::size_t headerFrom, std::size_t bodyFrom);
    struct CellTexts;
    class FontSelection;
    // Calls measure with each text cell of a column of its own in the rows
    // from the given ones on.
    template <class Measure>
    void ForEachCellText(std::size_t headerFrom, std::size_t bodyFrom, Measure&& measure);
    // Measures one cell's text at the font scale into its column's measures;
    // true when they grew.
    bool MeasureText(CDC& dc, const CellText& cell, FontSelection& fonts);
    // The most distinct texts fitting to a row source keeps to measure again.
    static constexpr std::size_t kMaxKeptCellTexts = std::size_t(1) << 18;
    // What the measures ask of the width at the font scale, with the
    // smallest scale the font may get.
    long long FontNeed(int smallestScale) const;
    // The widths from the measures, at the font scale.
    void FitMeasuredWidths();
    // After the rows were measured (wider: their measures grew): the font
    // made smaller while the texts do not fit, every row measured again by
    // measureAgain at each size, then the widths; a table with drawn cells
    // keeps the widths set.
    template <class MeasureAgain> void FitFontAndWidths(bool wider, MeasureAgain&& measureAgain);
    std::vector<int> m_columnWidths;
    std::vector<int> m_setColumnWidths;
    std::vector<int> m_wholeWidths;      // lines of texts that can neither wrap nor end in an ellipsis
    std::vector<int> m_cutLineWidths;    // lines of texts that do not wrap and end in an ellipsis when cut
    std::vector<int> m_wordWidths;       // words of the body's wrapping texts
    std::vector<int> m_headerWordWidths; // the same of the header
    int m_fontScale = 100;
    int m_smallestFontHeight = 0; // of the texts measured, at their own size
    std::vector<int> m_lineWidths;
    std::vector<int> m_firstLineWidths; // of the body, and of captions that do not wrap
    std::size_t m_fittedHeaderRows = 0;
    std::size_t m_fittedBodyRows = 0;
    bool m_measuredRowsChanged = false; // the rows measured may not be as they were
    bool m_hasDrawnCells = false;
    std::vector<CPageTable*> m_pieces;
    ITableRowSource* m_rowSource = nullptr;
    int m_ordinal = 0;
    int m_droppedBodyRows = 0; // body rows let go of before the first held
    bool m_placing = false;
    bool m_columnsFixed = false;
    const void* m_heightsDevice = nullptr;
    std::map<int, int> m_lineHeights; // by font index
    const void* m_lineHeightsDevice = nullptr;
    int m_lineHeightsScale = 0;
};

// The widths that keep each column at least at its widest word within the
// same total: columns below their word width take it from the columns
// above theirs, in proportion to their room. When the room is short, every
// roomy column is cut to its word width and the narrow columns share what
// there is in proportion to their word widths.
std::vector<int> FitWidthsToWords(const std::vector<int>& widths, const std::vector<int>& wordWidths);
// Widens, one whole column at a time and those that need least first, the
// columns narrower than their widest line, as far as the room of the
// columns wider than their widest line allows; the total stays.
std::vector<int> FitWidthsToLines(const std::vector<int>& widths, const std::vector<int>& lineWidths);

} // namespace qmt_print_lib
