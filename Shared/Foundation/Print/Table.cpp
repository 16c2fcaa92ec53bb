/*
 * Holds the content of a table, a header and a body of rows and cells, together with its styles,
 * column widths and position, and answers where it ended up once placed. Styles form a chain from
 * cell to row to part to table, and Resolve takes the nearest value that is set. Changes to cells
 * or rows that may already have been measured are reported to the table, while setting the columns
 * anew starts the measuring from the beginning. On the pages the table is represented by pieces,
 * and it deletes itself when the last piece goes, unless it is being placed at that moment. Body
 * rows can be dropped from the front during placement, and their numbers still count.
 */
#include "Table.h"

#include "PageObjects.h"
#include "TableLayout.h"

#include <algorithm>

namespace qmt_print_lib {

namespace {

// A null pointer counts as empty text, since a string view cannot be made from null.
std::u16string_view Text(const char16_t* text)
{
    return text ? std::u16string_view(text) : std::u16string_view();
}

std::u16string TrimmedTag(const char16_t* tag)
{
    // Adding, removing and looking up a tag all trim it the same way, so a tag matches whatever
    // space surrounds it.
    return std::u16string(TrimWideSpace(Text(tag)));
}

// Writes the elements into a caller's array when there is one; returns the count.
template <class Interface, class Element> int Output(Interface** out, const std::vector<Element*>& elements)
{
    // The array must have room for the whole count. A caller can learn the count first by passing
    // null.
    if (out)
        std::copy(elements.begin(), elements.end(), out);
    return static_cast<int>(elements.size());
}

void SetSide(SideValues& values, int side, int value)
{
    // An unknown side code is ignored, so a wrong side leaves all four values unchanged.
    const int index = SideIndex(side);
    if (index >= 0)
        values[static_cast<size_t>(index)] = value;
}

int GetSide(const SideValues& values, int side, int otherwise)
{
    const int index = SideIndex(side);
    return index >= 0 ? values[static_cast<size_t>(index)] : otherwise;
}

// Inserts before the index; a negative index or one past the end appends.
template <class T> T* InsertAt(std::vector<std::unique_ptr<T>>& items, int index, std::unique_ptr<T> item)
{
    // Taken before the pointer is moved into the list. It stays valid as the list grows, because
    // the vector moves its owning pointers and not the elements.
    T* raw = item.get();
    if (index < 0 || index >= static_cast<int>(items.size()))
        items.push_back(std::move(item));
    else
        items.insert(items.begin() + index, std::move(item));
    return raw;
}

template <class T> void Erase(std::vector<std::unique_ptr<T>>& items, T* item)
{
    const auto found =
        std::find_if(items.begin(), items.end(), [item](const auto& p) { return p.get() == item; });
    if (found != items.end())
        items.erase(found);
}

std::vector<CTableCell*> CellsInColumn(CTablePart& part, int column)
{
    std::vector<CTableCell*> cells;
    for (const auto& row : part.Rows())
        if (column >= 0 && column < static_cast<int>(row->Cells().size()))
            cells.push_back(row->Cells()[static_cast<size_t>(column)].get());
    return cells;
}

std::vector<CTableCell*> AllCells(CTablePart& part)
{
    std::vector<CTableCell*> cells;
    for (const auto& row : part.Rows())
        for (const auto& cell : row->Cells())
            cells.push_back(cell.get());
    return cells;
}

std::vector<CTableCell*> CellsWithTag(const std::vector<std::unique_ptr<CTableCell>>& from,
                                      const char16_t* tag)
{
    std::vector<CTableCell*> cells;
    for (const auto& cell : from)
        if (cell->HasTag(tag))
            cells.push_back(cell.get());
    return cells;
}

std::vector<CTableCell*> CellsWithTag(CTablePart& part, const char16_t* tag)
{
    std::vector<CTableCell*> cells;
    for (const auto& row : part.Rows()) {
        const auto found = CellsWithTag(row->Cells(), tag);
        cells.insert(cells.end(), found.begin(), found.end());
    }
    return cells;
}

std::vector<CTableRow*> RowsWithTag(CTablePart& part, const char16_t* tag)
{
    std::vector<CTableRow*> rows;
    for (const auto& row : part.Rows())
        if (row->HasTag(tag))
            rows.push_back(row.get());
    return rows;
}

template <class T> std::vector<T*> Concatenated(std::vector<T*> first, const std::vector<T*>& second)
{
    // The first list is passed by value and extended. The table's methods pass the header's
    // elements first, so these come before the body's in every result.
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// The buffers behind GetTags, one per element class: valid until the next
// GetTags on an element of the same class.
std::u16string g_tableTags;
std::u16string g_partTags;
std::u16string g_rowTags;
std::u16string g_cellTags;

} // namespace

// --- tags ------------------------------------------------------------------

void CTags::Add(const char16_t* tag)
{
    m_tags.insert(TrimmedTag(tag));
}
void CTags::Remove(const char16_t* tag)
{
    m_tags.erase(TrimmedTag(tag));
}
bool CTags::Has(const char16_t* tag) const
{
    // Asking for the empty set first saves trimming the tag for elements that have none.
    return !m_tags.empty() && m_tags.find(TrimWideSpace(Text(tag))) != m_tags.end();
}

std::u16string CTags::Joined() const
{
    std::u16string joined;
    for (const auto& tag : m_tags) {
        // The first tag is recognised by its address. A line break goes before each of the others,
        // so there is none at the end, and no tags give an empty string.
        if (&tag != &*m_tags.begin())
            joined += u'\n';
        joined += tag;
    }
    return joined;
}

// --- style -----------------------------------------------------------------

void CTableCellStyle::SetBorderPens(int pen)
{
    m_borderPens.fill(pen);
}
void CTableCellStyle::SetBorderPen(int side, int pen)
{
    SetSide(m_borderPens, side, pen);
}
void CTableCellStyle::SetBorderPens(int left, int top, int right, int bottom)
{
    m_borderPens = {left, top, right, bottom};
}
int CTableCellStyle::GetBorderPen(int side)
{
    return GetSide(m_borderPens, side, -1);
}
void CTableCellStyle::SetInnerMargin(int side, int value)
{
    SetSide(m_innerMargins, side, value);
}

void CTableCellStyle::SetInnerMargins(const int* values, int count)
{
    // Values come in the order left, top, right, bottom. A count of 2 sets only left and top,
    // values past the fourth are ignored, and a null array changes nothing.
    for (int i = 0; values && i < count && i < 4; ++i)
        m_innerMargins[static_cast<size_t>(i)] = values[i];
}

void CTableCellStyle::SetInnerMargins(int left, int top, int right, int bottom)
{
    m_innerMargins = {left, top, right, bottom};
}

int CTableCellStyle::GetInnerMargin(int side)
{
    return GetSide(m_innerMargins, side, 0);
}
void CTableCellStyle::SetBorderInsets(int value)
{
    m_borderInsets.fill(value);
}
void CTableCellStyle::SetBorderInset(int side, int value)
{
    SetSide(m_borderInsets, side, value);
}
int CTableCellStyle::GetBorderInset(int side)
{
    return GetSide(m_borderInsets, side, -1);
}

void CTableCellStyle::CopyFrom(ITableCellStyle* source)
{
    // Copying a style onto itself is skipped. The parent is not copied, so this style keeps its
    // own place in the chain of its table.
    if (!source || source == this)
        return;
    m_font = source->GetFont();
    m_textColour = source->GetTextColor();
    m_backgroundColour = source->GetBackgroundColor();
    m_horizontalAlignment = source->GetHorizontalAlignment();
    m_verticalAlignment = source->GetVerticalAlignment();
    constexpr int sides[4] = {SideLeft, SideTop, SideRight, SideBottom};
    for (size_t i = 0; i < 4; ++i) {
        m_borderPens[i] = source->GetBorderPen(sides[i]);
        m_innerMargins[i] = source->GetInnerMargin(sides[i]);
        m_borderInsets[i] = source->GetBorderInset(sides[i]);
    }
    m_wordWrap = source->GetWordWrap();
    m_ellipsis = source->GetEllipsis();
}

void CTableCellStyle::Reset()
{
    // The assignment replaces every member, so the parent is saved and handed to the fresh style.
    // Without it the style would stop inheriting from its row, part or table.
    const CTableCellStyle* parent = m_parent;
    *this = CTableCellStyle(parent);
}

// Walks from this style up through its parents and settles each property, and each side, on its
// own. If a cell sets only its left border pen to 3 and its row sets all four to 1, the result is
// 3 on the left and 1 elsewhere. What no style sets keeps the default of EffectiveStyle.
EffectiveStyle CTableCellStyle::Resolve() const
{
    EffectiveStyle result;
    // The flag is needed because the target holds a default from the start, so its value alone
    // cannot tell whether a nearer style has already decided it.
    auto pick = [](auto& target, auto value, auto inherit, bool& found) {
        if (!found && value != inherit) {
            target = value;
            found = true;
        }
    };
    bool font = false, text = false, background = false, horizontal = false, vertical = false, wrap = false,
         ellipsis = false;
    bool pens[4] = {}, margins[4] = {}, insets[4] = {};
    // These are the results when no style in the chain decides: wrapping ends up off and the
    // ellipsis on, because only -1 counts as off below.
    int wordWrap = -1, ellipsisValue = 1;
    for (const CTableCellStyle* style = this; style; style = style->m_parent) {
        pick(result.font, style->m_font, kInherit, font);
        pick(result.textColour, style->m_textColour, kInheritColour, text);
        pick(result.backgroundColour, style->m_backgroundColour, kInheritColour, background);
        pick(result.horizontalAlignment, style->m_horizontalAlignment, kInherit, horizontal);
        pick(result.verticalAlignment, style->m_verticalAlignment, kInherit, vertical);
        for (size_t i = 0; i < 4; ++i) {
            pick(result.borderPens[i], style->m_borderPens[i], kInherit, pens[i]);
            pick(result.innerMargins[i], style->m_innerMargins[i], kInherit, margins[i]);
            pick(result.borderInsets[i], style->m_borderInsets[i], kInherit, insets[i]);
        }
        pick(wordWrap, style->m_wordWrap, kInherit, wrap);
        pick(ellipsisValue, style->m_ellipsis, kInherit, ellipsis);
    }
    result.wordWrap = wordWrap != -1;
    result.ellipsis = ellipsisValue != -1;
    return result;
}

// --- cell ------------------------------------------------------------------

CTableCell::CTableCell(CTableRow& row, const char16_t* text)
    : m_row(row), m_style(&row.Style()), m_text(Text(text))
{
}

IReport* CTableCell::GetReport()
{
    return m_row.GetReport();
}
ITable* CTableCell::GetTable()
{
    return m_row.GetTable();
}
ITablePart* CTableCell::GetPart()
{
    return m_row.GetPart();
}
ITableRow* CTableCell::GetRow()
{
    return &m_row;
}
void CTableCell::SetText(const char16_t* text)
{
    m_text = Text(text);
    // Widths measured from the old text may no longer hold. The continued and repeated texts are
    // set without this report.
    m_row.Part().Table().MeasuredRowsChanged();
}
void CTableCell::SetContinuedText(const char16_t* text)
{
    m_continuedText = Text(text);
}
void CTableCell::SetRepeatedText(const char16_t* text)
{
    m_repeatedText = Text(text);
}

void CTableCell::SetCallback(CellDrawCallback fn, void* context)
{
    m_callback = fn;
    m_callbackContext = context;
}

void CTableCell::SetCallbackContent(CellDrawCallback fn, void* context, int width, int height)
{
    // Sets the same callback as SetCallback and in addition records a width and height for what it
    // draws.
    SetCallback(fn, context);
    m_callbackWidth = width;
    m_callbackHeight = height;
}

const char16_t* CTableCell::GetTags()
{
    g_cellTags = m_tags.Joined();
    return g_cellTags.c_str();
}

int CTableCell::GetWidth()
{
    return CellWidth(*this);
}
void CTableCell::Remove()
{
    // The row destroys this cell during the call, so nothing of it may be used afterwards.
    m_row.DestroyCell(this);
}

const std::u16string& CTableCell::TextFor(bool continued, bool repeated) const
{
    const std::u16string* text = &m_text;
    if (continued && !m_continuedText.empty())
        text = &m_continuedText;
    // Checked last, so the repeated text wins when both flags are set. An empty alternative counts
    // as not set: with both flags true and only a continued text given, the continued text is
    // used.
    if (repeated && !m_repeatedText.empty())
        text = &m_repeatedText;
    return *text;
}

// --- row -------------------------------------------------------------------

CTableRow::CTableRow(CTablePart& part) : m_part(part), m_style(&part.Style()) {}

CTableRow::~CTableRow() = default;

IReport* CTableRow::GetReport()
{
    return m_part.GetReport();
}
ITable* CTableRow::GetTable()
{
    return m_part.GetTable();
}
ITablePart* CTableRow::GetPart()
{
    return &m_part;
}

int CTableRow::GetCells(ITableCell** out)
{
    std::vector<CTableCell*> cells;
    for (const auto& cell : m_cells)
        cells.push_back(cell.get());
    return Output(out, cells);
}

ITableCell* CTableRow::GetCell(int index)
{
    // The column setters below rely on null for a missing cell, which lets one call run over rows
    // of different lengths.
    if (index < 0 || index >= static_cast<int>(m_cells.size()))
        return nullptr;
    return m_cells[static_cast<size_t>(index)].get();
}

void CTableRow::SetBorder(int side, int pen)
{
    SetSide(m_borderPens, side, pen);
}
void CTableRow::SetBorders(int left, int top, int right, int bottom)
{
    m_borderPens = {left, top, right, bottom};
}
int CTableRow::GetBorder(int side)
{
    return GetSide(m_borderPens, side, -1);
}

void CTableRow::SetCellHorizontalAlignment(int index, int value)
{
    if (ITableCell* cell = GetCell(index))
        cell->GetStyle()->SetHorizontalAlignment(value);
}

void CTableRow::SetCellWordWrap(int index, int value)
{
    if (ITableCell* cell = GetCell(index))
        cell->GetStyle()->SetWordWrap(value);
}

const char16_t* CTableRow::GetTags()
{
    g_rowTags = m_tags.Joined();
    return g_rowTags.c_str();
}

int CTableRow::GetHeight()
{
    // The context is null outside BeginDC and EndDC, and the height is then worked out without
    // one.
    return RowHeight(*this, m_part.Table().Report().Context(), false, false);
}

ITableCell* CTableRow::AddCell(const char16_t* text, int index)
{
    // Reported even for a cell at the end of the row, because the row itself may already have been
    // measured.
    m_part.Table().MeasuredRowsChanged();
    return InsertAt(m_cells, index, std::make_unique<CTableCell>(*this, text));
}

void CTableRow::Remove()
{
    m_part.DestroyRow(this);
}

int CTableRow::GetCellsWithTag(ITableCell** out, const char16_t* tag)
{
    return Output(out, CellsWithTag(m_cells, tag));
}

void CTableRow::DestroyCell(CTableCell* cell)
{
    Erase(m_cells, cell);
    // The cells after the removed one move one column to the left, so what was measured for those
    // columns may no longer fit.
    m_part.Table().MeasuredRowsChanged();
}

// --- part ------------------------------------------------------------------

CTablePart::CTablePart(CTable& table, bool isHeader)
    : m_table(table), m_style(&table.Style()), m_isHeader(isHeader)
{
}

CTablePart::~CTablePart() = default;

IReport* CTablePart::GetReport()
{
    return &m_table.Report();
}
ITable* CTablePart::GetTable()
{
    return &m_table;
}

ITableRow* CTablePart::GetRow(int index)
{
    // The index counts the rows held now. After rows have been dropped from the front it differs
    // from the body row number that CTable::BodyRowAt takes.
    if (index < 0 || index >= static_cast<int>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<size_t>(index)].get();
}

int CTablePart::GetRows(ITableRow** out)
{
    std::vector<CTableRow*> rows;
    for (const auto& row : m_rows)
        rows.push_back(row.get());
    return Output(out, rows);
}

int CTablePart::GetCellsInColumn(ITableCell** out, int column)
{
    return Output(out, CellsInColumn(*this, column));
}
int CTablePart::GetCells(ITableCell** out)
{
    return Output(out, AllCells(*this));
}
void CTablePart::SetBorder(int side, int pen)
{
    SetSide(m_borderPens, side, pen);
}
void CTablePart::SetBorders(int left, int top, int right, int bottom)
{
    m_borderPens = {left, top, right, bottom};
}
int CTablePart::GetBorder(int side)
{
    return GetSide(m_borderPens, side, -1);
}

void CTablePart::SetColumnHorizontalAlignment(int column, int value)
{
    // Reaches only the rows that exist now, so a row added later does not get the setting. Call it
    // after the rows are filled.
    for (const auto& row : m_rows)
        row->SetCellHorizontalAlignment(column, value);
}

void CTablePart::SetColumnWordWrap(int column, int value)
{
    for (const auto& row : m_rows)
        row->SetCellWordWrap(column, value);
}

const char16_t* CTablePart::GetTags()
{
    g_partTags = m_tags.Joined();
    return g_partTags.c_str();
}

int CTablePart::GetHeight()
{
    return PartHeight(*this, m_table.Report().Context());
}

int CTablePart::GetRowsWithTag(ITableRow** out, const char16_t* tag)
{
    return Output(out, RowsWithTag(*this, tag));
}
int CTablePart::GetCellsWithTag(ITableCell** out, const char16_t* tag)
{
    return Output(out, CellsWithTag(*this, tag));
}

ITableRow* CTablePart::AddRow(int index)
{
    // Only a row inserted before an existing one is reported. An appended row comes after all rows
    // measured so far and leaves their measures valid, which allows measuring to go on as rows are
    // added.
    if (index >= 0 && index < static_cast<int>(m_rows.size()))
        m_table.MeasuredRowsChanged();
    return InsertAt(m_rows, index, std::make_unique<CTableRow>(*this));
}

void CTablePart::DestroyRow(CTableRow* row)
{
    Erase(m_rows, row);
    // Reported whatever the row's position, since its text may have set the width of a column.
    m_table.MeasuredRowsChanged();
}

void CTablePart::DropRows(std::size_t from, std::size_t count)
{
    // Limiting the start first keeps the unsigned subtraction on the next step from wrapping
    // round. With 5 rows, from 3 and count 10, the count becomes 2.
    from = std::min(from, m_rows.size());
    count = std::min(count, m_rows.size() - from);
    const auto first = m_rows.begin() + static_cast<std::ptrdiff_t>(from);
    // Unlike DestroyRow this does not report a change, so what was measured from the dropped rows
    // stays in force for the rows that follow.
    m_rows.erase(first, first + static_cast<std::ptrdiff_t>(count));
}

// --- table -----------------------------------------------------------------

CTable::CTable(CReport& report, int x, int top, int bottom, int firstPageTop)
    : m_report(report), m_style(std::make_unique<CTableCellStyle>(nullptr)),
      m_header(std::make_unique<CTablePart>(*this, true)), m_body(std::make_unique<CTablePart>(*this, false)),
      m_ordinal(report.TakeTableOrdinal())
{
    // The setters convert to logical units with the report's present margins and offsets, so these
    // must be set before the table is created.
    SetX(x);
    SetTop(top);
    SetBottom(bottom);
    SetFirstPageTop(firstPageTop);
}

CTable::~CTable() = default;

void CTable::SetX(int x)
{
    // Stored in logical units, so a later margin change does not move the table but does change
    // what GetX returns. With offset 50 and margin 200, x = 0 is stored as 150, and after the
    // margin becomes 300 GetX gives -100.
    m_x = m_report.ToLogicalX(x);
}
int CTable::GetX()
{
    return m_report.FromLogicalX(m_x);
}
void CTable::SetTop(int top)
{
    m_top = m_report.ToLogicalY(top);
}
int CTable::GetTop()
{
    return m_report.FromLogicalY(m_top);
}
void CTable::SetBottom(int bottom)
{
    // Logical y grows upwards, so a bottom further down the page is stored as a smaller number
    // than the top.
    m_bottom = m_report.ToLogicalY(bottom);
}
int CTable::GetBottom()
{
    return m_report.FromLogicalY(m_bottom);
}
void CTable::SetFirstPageTop(int top)
{
    m_firstPageTop = m_report.ToLogicalY(top);
}
int CTable::GetFirstPageTop()
{
    return m_report.FromLogicalY(m_firstPageTop);
}
void CTable::SetBorder(int side, int pen)
{
    SetSide(m_borderPens, side, pen);
}
void CTable::SetBorders(int left, int top, int right, int bottom)
{
    m_borderPens = {left, top, right, bottom};
}
int CTable::GetBorder(int side)
{
    return GetSide(m_borderPens, side, -1);
}

void CTable::SetColumnHorizontalAlignment(int column, int value)
{
    m_header->SetColumnHorizontalAlignment(column, value);
    m_body->SetColumnHorizontalAlignment(column, value);
}

void CTable::SetColumnWordWrap(int column, int value)
{
    m_header->SetColumnWordWrap(column, value);
    m_body->SetColumnWordWrap(column, value);
}

void CTable::SetColumnCount(int count)
{
    // Existing widths are kept and new columns start at width 0. A negative count is taken as no
    // columns.
    m_columnWidths.resize(static_cast<size_t>(std::max(0, count)), 0);
    ResetColumnFit();
}

void CTable::ResetColumnFit()
{
    // Records the present widths as the set ones, so this has to run after the widths have been
    // changed, as it does in each of the width setters.
    m_setColumnWidths = m_columnWidths;
    ClearColumnMeasures();
    m_fontScale = 100;
}

void CTable::ClearColumnMeasures()
{
    // All these lists must have one entry for each column, so they are sized from m_columnWidths
    // whenever the number of columns may have changed. A further list of measures has to be reset
    // here too.
    m_wholeWidths.assign(m_columnWidths.size(), 0);
    m_wordWidths.assign(m_columnWidths.size(), 0);
    m_headerWordWidths.assign(m_columnWidths.size(), 0);
    m_cutLineWidths.assign(m_columnWidths.size(), 0);
    m_lineWidths.assign(m_columnWidths.size(), 0);
    m_firstLineWidths.assign(m_columnWidths.size(), 0);
    // With both counts at 0 no row counts as measured, so measuring begins again with the first
    // one. The widths and the font scale are left alone here.
    m_fittedHeaderRows = 0;
    m_fittedBodyRows = 0;
    m_smallestFontHeight = 0;
    m_measuredRowsChanged = false;
    m_hasDrawnCells = false;
}

// Splits the total in proportion to the weights, of which there must be one for each column.
void CTable::SetColumnWidthsByWeights(const int* weights, int total)
{
    const size_t count = m_columnWidths.size();
    if (count == 0)
        return;
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += weights ? weights[i] : 0;
    // Also reached with null weights, which add up to 0, so the loop further down neither divides
    // by 0 nor reads a null array. The first column then takes the whole width.
    if (sum == 0) {
        std::fill(m_columnWidths.begin(), m_columnWidths.end(), 0);
        m_columnWidths[0] = total;
        ResetColumnFit();
        return;
    }
    int assigned = 0;
    for (size_t i = 0; i + 1 < count; ++i) {
        m_columnWidths[i] = static_cast<int>(static_cast<double>(weights[i]) * total / sum);
        assigned += m_columnWidths[i];
    }
    // The last column takes what the rounding down left over, so the widths add up to the total
    // exactly: weights 1, 1, 1 and a total of 100 give 33, 33 and 34.
    m_columnWidths[count - 1] = total - assigned;
    ResetColumnFit();
}

void CTable::SetColumnWidths(const int* widths)
{
    // The array must hold a width for each column. With null the widths stay as they are, but the
    // measures and the font scale are still reset.
    if (widths)
        std::copy(widths, widths + m_columnWidths.size(), m_columnWidths.begin());
    ResetColumnFit();
}

int CTable::GetColumnWidth(int column)
{
    if (column < 0 || column >= static_cast<int>(m_columnWidths.size()))
        return 0;
    return m_columnWidths[static_cast<size_t>(column)];
}

void CTable::GetColumnWidths(int* out)
{
    if (out)
        std::copy(m_columnWidths.begin(), m_columnWidths.end(), out);
}

int CTable::GetCellsInColumn(ITableCell** out, int column)
{
    return Output(out, Concatenated(CellsInColumn(*m_header, column), CellsInColumn(*m_body, column)));
}

int CTable::GetCells(ITableCell** out)
{
    return Output(out, Concatenated(AllCells(*m_header), AllCells(*m_body)));
}

const char16_t* CTable::GetTags()
{
    g_tableTags = m_tags.Joined();
    return g_tableTags.c_str();
}

int CTable::GetWidth()
{
    int width = 0;
    for (int w : m_columnWidths)
        width += w;
    return width;
}

int CTable::GetPageRange(int* first, int* last)
{
    int firstIndex = -1;
    int lastIndex = -1;
    // The pieces are taken to be in page order, so the first and last give the range: pages 2 to 4
    // return 3. A table with no pieces gives -1 for both and returns 0. A piece that has been
    // destroyed no longer counts.
    if (!m_pieces.empty()) {
        firstIndex = m_pieces.front()->Page().GetIndex();
        lastIndex = m_pieces.back()->Page().GetIndex();
    }
    if (first)
        *first = firstIndex;
    if (last)
        *last = lastIndex;
    return m_pieces.empty() ? 0 : lastIndex - firstIndex + 1;
}

int CTable::GetLastPageIndex()
{
    int last = -1;
    GetPageRange(nullptr, &last);
    return last;
}

int CTable::GetPlacement(int pageIndex, int* x, int* y, int* width, int* height)
{
    for (CPageTable* piece : m_pieces) {
        // The first piece found on the page decides. When there is none, 0 is returned and the
        // caller's variables are not written, so they need a value beforehand.
        if (piece->Page().GetIndex() != pageIndex)
            continue;
        const int pieceHeight = PieceHeight(*piece, m_report.Context());
        if (x)
            *x = GetX();
        if (y)
            *y = m_report.FromLogicalY(piece->Top());
        if (width)
            *width = GetWidth();
        if (height)
            *height = pieceHeight;
        return pieceHeight;
    }
    return 0;
}

int CTable::GetHeightOnPage(int pageIndex)
{
    return GetPlacement(pageIndex, nullptr, nullptr, nullptr, nullptr);
}

int CTable::GetEndY()
{
    if (m_pieces.empty())
        return 0;
    int y = 0;
    const int height = GetPlacement(m_pieces.back()->Page().GetIndex(), nullptr, &y, nullptr, nullptr);
    // Report coordinates grow downwards, so a last piece at 300 with height 450 ends at 750. That
    // is where content below the table can begin. A table with no pieces gives 0.
    return y + height;
}

int CTable::GetHeight()
{
    // The header counts once, however many pages repeat it, and body rows already dropped are not
    // included.
    return m_header->GetHeight() + m_body->GetHeight();
}

int CTable::GetRowsWithTag(ITableRow** out, const char16_t* tag)
{
    return Output(out, Concatenated(RowsWithTag(*m_header, tag), RowsWithTag(*m_body, tag)));
}

int CTable::GetCellsWithTag(ITableCell** out, const char16_t* tag)
{
    return Output(out, Concatenated(CellsWithTag(*m_header, tag), CellsWithTag(*m_body, tag)));
}

int CTable::SetNaturalColumnWidths(int total, int extra)
{
    const int width = NaturalColumnWidths(*this, m_columnWidths, total, extra);
    // Comes after the widths are worked out, so that the new ones are recorded as the set widths.
    ResetColumnFit();
    return width;
}

void CTable::Remove()
{
    if (m_pieces.empty()) {
        delete this;
        return;
    }
    // The last piece destroys the table: work on a copy of the list.
    const std::vector<CPageTable*> pieces = m_pieces;
    for (CPageTable* piece : pieces) {
        // The piece is taken off its page before it is deleted, otherwise the page would keep a
        // dangling pointer and delete it a second time.
        piece->Page().Detach(piece);
        delete piece;
    }
}

void CTable::PieceDestroyed(CPageTable* piece)
{
    // Runs for a piece that is going away, so that GetPageRange and GetPlacement no longer look at
    // it.
    m_pieces.erase(std::remove(m_pieces.begin(), m_pieces.end(), piece), m_pieces.end());
    // While the table is being placed it must survive without pieces, for example when the page
    // with its only piece is released before the next piece exists. Otherwise the table is gone
    // when this returns, and the caller may not touch it.
    if (m_pieces.empty() && !m_placing)
        delete this;
}

CTableRow* CTable::BodyRowAt(int index)
{
    const auto& rows = m_body->Rows();
    // The index counts from the first body row ever added. With 10 rows dropped and 5 held, index
    // 12 is the third row held, while 9 and 15 give null.
    const int local = index - m_droppedBodyRows;
    return local >= 0 && local < static_cast<int>(rows.size()) ? rows[static_cast<std::size_t>(local)].get()
                                                               : nullptr;
}

int CTable::BodyRowEnd() const
{
    // One past the last row number, so with 10 dropped and 5 held it is 15. Dropping rows does not
    // change it.
    return m_droppedBodyRows + static_cast<int>(m_body->Rows().size());
}

void CTable::DropBodyRowsBefore(int index)
{
    // Limited to the rows that exist. With 10 dropped and 5 held, index 12 drops 2 rows, index 20
    // drops all 5, and index 8 drops none because those rows are already gone.
    const int count = std::min(index, BodyRowEnd()) - m_droppedBodyRows;
    if (count <= 0)
        return;
    m_body->DropRows(0, static_cast<std::size_t>(count));
    // Must grow by exactly the number of rows removed, or BodyRowAt would return the wrong row for
    // every later index.
    m_droppedBodyRows += count;
}

void CTable::SetPlacing(bool placing)
{
    // Only the flag changes. A table that lost its last piece in the meantime is not deleted here.
    m_placing = placing;
}

void CTable::TakeColumnFit(const TableColumnFit& fit)
{
    // Widths kept for a different number of columns are not taken, so that m_columnWidths stays in
    // step with the lists of measures. The font scale is taken either way, and the set widths are
    // left untouched.
    if (fit.columnWidths.size() == m_columnWidths.size())
        m_columnWidths = fit.columnWidths;
    m_fontScale = fit.fontScale;
    m_columnsFixed = true;
}

} // namespace qmt_print_lib
