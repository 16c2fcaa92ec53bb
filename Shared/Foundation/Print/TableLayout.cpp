#include "TableLayout.h"

#include "PageObjects.h"

#include <algorithm>
#include <numeric>
#include <optional>
#include <tuple>
#include <utility>

namespace qmt_print_lib {

using namespace qmt_draw;

namespace {

// A frame line of one piece; layers draw in order: 1 cell borders, 2 row
// frames, 3 part frames, 4 table frames.
struct FrameLine
{
    int pen;
    int x1, y1, x2, y2;
    int layer;
};

enum
{
    kLayerCell = 1,
    kLayerRow = 2,
    kLayerPart = 3,
    kLayerTable = 4
};

// Adds the sides of a frame whose pen is set: left, top, right, bottom.
void AddFrame(std::vector<FrameLine>& lines, const SideValues& pens, int left, int top, int right, int bottom,
              int layer)
{
    if (pens[0] >= 0)
        lines.push_back({pens[0], left, top, left, bottom, layer});
    if (pens[1] >= 0)
        lines.push_back({pens[1], left, top, right, top, layer});
    if (pens[2] >= 0)
        lines.push_back({pens[2], right, top, right, bottom, layer});
    if (pens[3] >= 0)
        lines.push_back({pens[3], left, bottom, right, bottom, layer});
}

// Whether the frame lines of one layer may be drawn in any order: every one
// solid and of one colour, so that whichever comes last at a crossing draws
// the same pixels.
bool AnyOrderDrawsTheSame(std::vector<FrameLine>::const_iterator first, std::vector<FrameLine>::const_iterator last,
                          const CReport& report)
{
    const LOGPEN* model = first != last ? report.Pen(first->pen) : nullptr;
    return std::all_of(first, last, [&report, model](const FrameLine& line) {
        const LOGPEN* pen = report.Pen(line.pen);
        return pen != nullptr && pen->lopnStyle == PS_SOLID && pen->lopnColor == model->lopnColor;
    });
}

// The lines of each layer (in layer order), each border once where the
// layer's order does not matter: a border that neighbours share (the right
// of one cell and the left of the next, the bottom of a row and the top of
// the next) is one line, and lines of one pen that continue each other along
// a row or a column are one line, which covers the same pixels as its pieces
// and stands where the first of them stood. A page of a large table holds a
// thousand borders, and a PDF writes every line into the page. Other lines
// (slanted, dashed, of several colours in a layer) stay as they are.
std::vector<FrameLine> JoinFrameLines(const std::vector<FrameLine>& lines, const CReport& report)
{
    // A straight line as its pen, its direction and the coordinate it keeps,
    // with the range it covers along the other and where it stood.
    struct Piece
    {
        int pen;
        bool vertical;
        int at;
        int from, to;
        std::size_t index;
        bool SameLine(const Piece& other) const
        {
            return pen == other.pen && vertical == other.vertical && at == other.at;
        }
    };
    std::vector<FrameLine> joined;
    joined.reserve(lines.size());
    for (auto first = lines.begin(); first != lines.end();) {
        const auto last = std::find_if(first, lines.end(),
                                       [layer = first->layer](const FrameLine& line) { return line.layer != layer; });
        if (!AnyOrderDrawsTheSame(first, last, report)) {
            joined.insert(joined.end(), first, last);
            first = last;
            continue;
        }
        std::vector<Piece> pieces;
        std::vector<std::pair<std::size_t, FrameLine>> runs; // where it stood, the line
        std::vector<int> pens; // one index for each pen of the layer
        for (auto line = first; line != last; ++line) {
            const auto index = static_cast<std::size_t>(line - first);
            const auto same = std::find_if(pens.begin(), pens.end(), [&report, &line](int pen) {
                return *report.Pen(pen) == *report.Pen(line->pen);
            });
            const int pen = same != pens.end() ? *same : pens.emplace_back(line->pen);
            if (line->y1 == line->y2)
                pieces.push_back(
                    {pen, false, line->y1, std::min(line->x1, line->x2), std::max(line->x1, line->x2), index});
            else if (line->x1 == line->x2)
                pieces.push_back(
                    {pen, true, line->x1, std::min(line->y1, line->y2), std::max(line->y1, line->y2), index});
            else
                runs.emplace_back(index, *line);
        }
        std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
            return std::tie(a.pen, a.vertical, a.at, a.from) < std::tie(b.pen, b.vertical, b.at, b.from);
        });
        for (std::size_t i = 0; i < pieces.size();) {
            Piece run = pieces[i];
            for (++i; i < pieces.size() && pieces[i].SameLine(run) && pieces[i].from <= run.to; ++i) {
                run.to = std::max(run.to, pieces[i].to);
                run.index = std::min(run.index, pieces[i].index);
            }
            // Drawn in the direction of the pieces: down and to the right.
            if (run.vertical)
                runs.emplace_back(run.index, FrameLine{run.pen, run.at, run.to, run.at, run.from, first->layer});
            else
                runs.emplace_back(run.index, FrameLine{run.pen, run.from, run.at, run.to, run.at, first->layer});
        }
        std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [index, line] : runs)
            joined.push_back(line);
        first = last;
    }
    return joined;
}

CReport& ReportOf(CTableCell& cell)
{
    return cell.Row().Part().Table().Report();
}

// The cell's font at the table's font scale; nothing for a missing or
// invalid font (nothing is written).
std::optional<LOGFONT> FontOf(CTableCell& cell, const EffectiveStyle& style)
{
    const LOGFONT* font = ReportOf(cell).Font(style.font);
    if (font == nullptr)
        return std::nullopt;
    LOGFONT scaled = *font;
    const int scale = cell.Row().Part().Table().FontScale();
    if (scale != 100 && scaled.lfHeight != 0) {
        const int height = static_cast<int>(static_cast<long long>(scaled.lfHeight) * scale / 100);
        scaled.lfHeight = height != 0 ? height : (scaled.lfHeight < 0 ? -1 : 1);
    }
    return scaled;
}

int ContentHeight(CTableCell& cell, CDC* dc, const EffectiveStyle& style, bool continued, bool repeated)
{
    if (cell.GetCallback())
        return cell.GetCallbackHeight();
    const std::optional<LOGFONT> font = FontOf(cell, style);
    if (!font || !dc)
        return 0;
    const int width = CellWidth(cell) - style.innerMargins[0] - style.innerMargins[2];
    const LOGFONT previous = dc->SelectFont(*font);
    std::vector<std::u16string> lines;
    const int count =
        WrapTextLines(lines, cell.TextFor(continued, repeated), dc->Attribute(), width, style.wordWrap);
    const TEXTMETRIC metrics = dc->Attribute().GetTextMetrics();
    dc->SelectFont(previous);
    return (metrics.tmHeight + metrics.tmExternalLeading) * count;
}

// Draws one cell at (x, y) with the row's height h; returns its width.
int DrawCell(CTableCell& cell, CDC& dc, std::vector<FrameLine>& lines, int x, int y, int h, bool continued,
             bool repeated)
{
    const int w = CellWidth(cell);
    const EffectiveStyle style = cell.Style().Resolve();
    if (style.backgroundColour != kNoColour)
        dc.FillSolidRect(RECT{x, y, x + w, y - h}, style.backgroundColour);

    const int innerLeft = x + style.innerMargins[0];
    const int innerTop = y - style.innerMargins[1];
    const int innerRight = x + w - style.innerMargins[2];
    const int innerBottom = y - h + style.innerMargins[3];
    const int innerWidth = innerRight - innerLeft;
    const int innerHeight = innerTop - innerBottom;
    if (innerWidth > 0 && innerHeight > 0) {
        if (CellDrawCallback callback = cell.GetCallback()) {
            int x0 = innerLeft;
            if (style.horizontalAlignment == 1)
                x0 = innerLeft + (innerWidth - cell.GetCallbackWidth()) / 2;
            else if (style.horizontalAlignment == 2)
                x0 = innerRight - cell.GetCallbackWidth();
            int y0 = innerTop;
            if (style.verticalAlignment == 4)
                y0 = innerTop + (innerBottom - innerTop + cell.GetCallbackHeight()) / 2;
            else if (style.verticalAlignment == 8)
                y0 = innerBottom + cell.GetCallbackHeight();
            callback(&dc, x0, y0, cell.GetCallbackContext());
        } else {
            const std::u16string& text = cell.TextFor(continued, repeated);
            const std::optional<LOGFONT> font = FontOf(cell, style);
            if (!text.empty() && font) {
                TextBlock block;
                block.text = text;
                block.font = *font;
                block.colour = style.textColour;
                block.x = innerLeft;
                block.y = innerTop;
                block.width = innerWidth;
                block.height = innerHeight;
                block.horizontalAlignment = style.horizontalAlignment;
                block.verticalAlignment = style.verticalAlignment;
                block.wordWrap = style.wordWrap;
                block.ellipsis = style.ellipsis;
                DrawTextBlock(dc, block);
            }
        }
    }

    const int left = style.borderInsets[0] != -1 ? innerLeft : x;
    const int top = style.borderInsets[1] != -1 ? innerTop : y;
    const int right = style.borderInsets[2] != -1 ? innerRight : x + w;
    const int bottom = style.borderInsets[3] != -1 ? innerBottom : y - h;
    if (right - left > 0 && top - bottom > 0)
        AddFrame(lines, style.borderPens, left, top, right, bottom, kLayerCell);
    return w;
}

// Draws one row with its top at y; returns its height with the spaces.
int DrawRow(CTableRow& row, CDC& dc, std::vector<FrameLine>& lines, int y, bool continued, bool repeated)
{
    const int left = row.Part().Table().LogicalX();
    const int top = y - row.GetSpaceAbove();
    int h = 0;
    for (const auto& cell : row.Cells())
        h = std::max(h, CellHeight(*cell, &dc, continued, repeated));
    int x = left;
    for (const auto& cell : row.Cells())
        x += DrawCell(*cell, dc, lines, x, top, h, continued, repeated);
    AddFrame(lines, row.Borders(), left, top, x, top - h, kLayerRow);
    return h + row.GetSpaceAbove() + row.GetSpaceBelow();
}

CTableRow* BodyRow(CTable& table, int index)
{
    const auto& rows = table.Body().Rows();
    return index >= 0 && index < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(index)].get()
                                                               : nullptr;
}

CPageTable* AddPiece(CTable& table, CPage& page, int top, int firstRow, int rowCount,
                     std::vector<int> repeated)
{
    auto* piece = new CPageTable(table, top, firstRow, rowCount, std::move(repeated));
    page.Append(piece);
    table.Pieces().push_back(piece);
    return piece;
}

CPage& NewPageAfter(CPage& page)
{
    return static_cast<CPage&>(*page.Report().InsertPage(page.GetIndex() + 1));
}

// The widest run of characters between spaces and line breaks.
int WidestWord(IDeviceContext& dc, std::u16string_view text)
{
    int widest = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        while (start < text.size() && IsWideSpace(text[start]))
            ++start;
        std::size_t end = start;
        while (end < text.size() && !IsWideSpace(text[end]))
            ++end;
        if (end > start)
            widest = std::max(widest, MeasureTextWidth(dc, text.substr(start, end - start)));
        start = end;
    }
    return widest;
}

} // namespace

// --- fitting columns to their words ----------------------------------------

std::vector<int> FitWidthsToWords(const std::vector<int>& widths, const std::vector<int>& wordWidths)
{
    const std::size_t count = std::min(widths.size(), wordWidths.size());
    long long deficit = 0, room = 0;
    for (std::size_t i = 0; i < count; ++i) {
        deficit += std::max(0, wordWidths[i] - widths[i]);
        room += std::max(0, widths[i] - wordWidths[i]);
    }
    if (deficit == 0)
        return widths;
    std::vector<int> fitted = widths;
    if (room >= deficit) {
        // Every narrow column gets its word width; the roomy ones give in
        // proportion to their room, the remainder of the rounding from the
        // roomiest on.
        long long given = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (wordWidths[i] > widths[i]) {
                fitted[i] = wordWidths[i];
            } else if (widths[i] > wordWidths[i]) {
                const long long cut = deficit * (widths[i] - wordWidths[i]) / room;
                fitted[i] = widths[i] - static_cast<int>(cut);
                given += cut;
            }
        }
        for (long long rest = deficit - given; rest > 0;) {
            std::size_t roomiest = 0;
            for (std::size_t i = 1; i < count; ++i)
                if (fitted[i] - wordWidths[i] > fitted[roomiest] - wordWidths[roomiest])
                    roomiest = i;
            const long long cut = std::min<long long>(rest, fitted[roomiest] - wordWidths[roomiest]);
            if (cut <= 0)
                break;
            fitted[roomiest] -= static_cast<int>(cut);
            rest -= cut;
        }
        return fitted;
    }
    // Not room enough: the roomy columns keep their word widths and the
    // narrow ones share what is left by their word widths.
    long long share = 0, narrowWords = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (wordWidths[i] > widths[i]) {
            share += widths[i];
            narrowWords += wordWidths[i];
        } else {
            share += widths[i] - wordWidths[i];
            fitted[i] = wordWidths[i];
        }
    }
    long long left = share;
    std::size_t lastNarrow = count;
    for (std::size_t i = 0; i < count; ++i)
        if (wordWidths[i] > widths[i]) {
            fitted[i] = static_cast<int>(narrowWords > 0 ? share * wordWidths[i] / narrowWords : 0);
            left -= fitted[i];
            lastNarrow = i;
        }
    if (lastNarrow < count)
        fitted[lastNarrow] += static_cast<int>(left);
    return fitted;
}

std::vector<int> FitWidthsToLines(const std::vector<int>& widths, const std::vector<int>& lineWidths)
{
    const std::size_t count = std::min(widths.size(), lineWidths.size());
    long long room = 0;
    std::vector<std::size_t> wanting;
    for (std::size_t i = 0; i < count; ++i) {
        if (lineWidths[i] > widths[i])
            wanting.push_back(i);
        else
            room += widths[i] - lineWidths[i];
    }
    // The columns that need least first, each whole or not at all: a column
    // widened only part of the way would still wrap.
    std::stable_sort(wanting.begin(), wanting.end(), [&](std::size_t a, std::size_t b) {
        return lineWidths[a] - widths[a] < lineWidths[b] - widths[b];
    });
    std::vector<int> targets = widths;
    for (std::size_t i = 0; i < count; ++i)
        if (lineWidths[i] <= widths[i])
            targets[i] = lineWidths[i];
    bool any = false;
    for (std::size_t i : wanting) {
        const long long extra = lineWidths[i] - widths[i];
        if (extra > room)
            break;
        room -= extra;
        targets[i] = lineWidths[i];
        any = true;
    }
    return any ? FitWidthsToWords(widths, targets) : widths;
}

bool CTable::MeasureRows(CDC& dc, std::size_t headerFrom, std::size_t bodyFrom)
{
    const int columns = static_cast<int>(m_columnWidths.size());
    bool wider = false;
    const auto widen = [&wider](std::vector<int>& widths, std::size_t slot, int width) {
        if (width > widths[slot]) {
            widths[slot] = width;
            wider = true;
        }
    };
    const auto measure = [&](CTablePart& part, std::size_t from, bool body) {
        for (std::size_t r = from; r < part.Rows().size(); ++r) {
            int column = 0;
            for (const auto& cell : part.Rows()[r]->Cells()) {
                const int span = std::clamp(cell->GetColumnSpan(), 0, columns);
                if (cell->GetCallback()) {
                    m_hasDrawnCells = true;
                } else if (const auto texts = cell->ShownTexts(); span == 1 && column < columns &&
                           std::any_of(texts.begin(), texts.end(), [](auto text) { return !text.empty(); })) {
                    const EffectiveStyle style = cell->Style().Resolve();
                    if (const std::optional<LOGFONT> font = FontOf(*cell, style)) {
                        // The height of the font itself, whatever the scale.
                        const LOGFONT* own = m_report.Font(style.font);
                        const int height = own ? std::abs(own->lfHeight) : 0;
                        if (height > 0 && (m_smallestFontHeight == 0 || height < m_smallestFontHeight))
                            m_smallestFontHeight = height;
                        const LOGFONT previous = dc.SelectFont(*font);
                        const int margins = style.innerMargins[0] + style.innerMargins[2];
                        const auto slot = static_cast<std::size_t>(column);
                        std::vector<std::u16string> lines;
                        for (const std::u16string_view text : texts) {
                            if (style.wordWrap && !text.empty())
                                widen(body ? m_wordWidths : m_headerWordWidths, slot,
                                      WidestWord(dc.Attribute(), text) + margins);
                            WrapTextLines(lines, text, dc.Attribute(), 0, false);
                        }
                        for (const std::u16string& line : lines) {
                            const int width = MeasureTextWidth(dc.Attribute(), line) + margins;
                            widen(m_lineWidths, slot, width);
                            // A caption that cannot wrap counts with the rows.
                            if (body || !style.wordWrap)
                                widen(m_firstLineWidths, slot, width);
                            // A text that cannot wrap (a date, a time, a
                            // figure) asks for its whole line, whether it
                            // would end in an ellipsis or run on uncut.
                            if (!style.wordWrap)
                                widen(style.ellipsis ? m_cutLineWidths : m_wholeWidths, slot, width);
                        }
                        dc.SelectFont(previous);
                    }
                }
                column += span;
            }
        }
    };
    measure(*m_header, headerFrom, false);
    measure(*m_body, bodyFrom, true);
    return wider;
}

namespace {

long long Sum(const std::vector<int>& values)
{
    return std::accumulate(values.begin(), values.end(), 0LL);
}

std::vector<int> Widest(const std::vector<int>& a, const std::vector<int>& b)
{
    std::vector<int> widest = a;
    for (std::size_t i = 0; i < widest.size() && i < b.size(); ++i)
        widest[i] = std::max(widest[i], b[i]);
    return widest;
}

} // namespace

int CTable::SmallestFontScale() const
{
    if (m_smallestFontHeight <= 0)
        return kHalfFontScale;
    const long long legible = m_report.PointHeight(kSmallestFontSize);
    return static_cast<int>(std::clamp<long long>((100 * legible + m_smallestFontHeight - 1) / m_smallestFontHeight,
                                                  1, kHalfFontScale));
}

long long CTable::FontNeed(int smallestScale) const
{
    // The texts that cannot wrap whole and the words of those that can; a
    // text that would end in an ellipsis only where even the smallest font
    // would leave it its line beside the others: a long name or note is cut
    // rather than the whole table made small for it.
    const std::vector<int> words = Widest(m_wholeWidths, Widest(m_wordWidths, m_headerWordWidths));
    const long long base = Sum(words);
    const long long room = Sum(m_setColumnWidths) * m_fontScale;
    long long need = base;
    for (std::size_t i = 0; i < words.size() && i < m_cutLineWidths.size(); ++i) {
        const long long extra = m_cutLineWidths[i] - words[i];
        if (extra > 0 && (base + extra) * smallestScale <= room)
            need += extra;
    }
    return need;
}

void CTable::FitMeasuredWidths()
{
    // What the columns need, most wanted first: texts that cannot be cut,
    // texts that would end in an ellipsis, the rows' words, the captions'
    // words. Where they do not all fit (at the smallest font), each is
    // served in that order from the room beyond what the columns before it
    // need: a date keeps its line while a note's word breaks.
    const std::vector<int> unbroken = Widest(m_wholeWidths, m_cutLineWidths);
    const std::vector<int> rowWords = Widest(unbroken, m_wordWidths);
    const std::vector<int> words = Widest(rowWords, m_headerWordWidths);
    const std::vector<int> fitted =
        Sum(words) <= Sum(m_setColumnWidths)
            ? FitWidthsToWords(m_setColumnWidths, words)
            : FitWidthsToLines(
                  FitWidthsToLines(FitWidthsToLines(FitWidthsToWords(m_setColumnWidths, m_wholeWidths), unbroken),
                                   rowWords),
                  words);
    // Then the rows' lines, each column keeping its widest word: where the
    // width cannot hold every line, a caption breaks at its spaces before a
    // name of the rows does. Then the captions' lines from the room that is
    // left.
    m_columnWidths = FitWidthsToLines(FitWidthsToLines(fitted, Widest(m_firstLineWidths, words)), m_lineWidths);
}

void CTable::FitColumnsToWords(CDC* dc)
{
    const std::size_t headerRows = m_header->Rows().size();
    const std::size_t bodyRows = m_body->Rows().size();
    if (!m_measuredRowsChanged && headerRows == m_fittedHeaderRows && bodyRows == m_fittedBodyRows)
        return;
    if (dc == nullptr || m_columnWidths.empty())
        return;
    if (m_measuredRowsChanged || headerRows < m_fittedHeaderRows || bodyRows < m_fittedBodyRows) {
        // Rows went, came between measured ones or changed: the measures
        // are not those of the rows, so measure all again from the widths
        // as they were set.
        m_columnWidths = m_setColumnWidths;
        ResetColumnFit();
    }
    bool wider = MeasureRows(*dc, m_fittedHeaderRows, m_fittedBodyRows);
    m_fittedHeaderRows = headerRows;
    m_fittedBodyRows = bodyRows;
    if (m_hasDrawnCells) {
        m_columnWidths = m_setColumnWidths;
        return;
    }
    // Texts that do not fit the width at this size: a smaller font, by the
    // share that is missing (margins do not shrink, so measure again), until
    // they fit or the font is as small as a table's font gets.
    const long long total = Sum(m_setColumnWidths);
    const int smallest = SmallestFontScale();
    for (long long need = FontNeed(smallest); need > total && m_fontScale > smallest; need = FontNeed(smallest)) {
        const long long estimate = static_cast<long long>(m_fontScale) * total / need;
        m_fontScale = static_cast<int>(std::clamp<long long>(estimate, smallest, m_fontScale - 1));
        ClearColumnMeasures();
        MeasureRows(*dc, 0, 0);
        m_fittedHeaderRows = headerRows;
        m_fittedBodyRows = bodyRows;
        wider = true;
    }
    if (wider)
        FitMeasuredWidths();
}

// --- measures --------------------------------------------------------------

int CellWidth(CTableCell& cell)
{
    const std::vector<int>& columns = cell.Row().Part().Table().ColumnWidths();
    const int count = static_cast<int>(columns.size());
    int start = 0;
    for (const auto& other : cell.Row().Cells()) {
        if (other.get() == &cell)
            break;
        start += std::clamp(other->GetColumnSpan(), 0, count);
        start = std::min(start, count);
    }
    if (start >= count)
        return 0;
    const int end = start + std::clamp(cell.GetColumnSpan(), 0, count - start);
    int width = 0;
    for (int column = start; column < end; ++column)
        width += columns[static_cast<size_t>(column)];
    return width;
}

int CellHeight(CTableCell& cell, CDC* dc, bool continued, bool repeated)
{
    cell.Row().Part().Table().FitColumnsToWords(dc);
    const EffectiveStyle style = cell.Style().Resolve();
    return ContentHeight(cell, dc, style, continued, repeated) + style.innerMargins[1] +
           style.innerMargins[3];
}

int RowHeight(CTableRow& row, CDC* dc, bool continued, bool repeated)
{
    int height = 0;
    for (const auto& cell : row.Cells())
        height = std::max(height, CellHeight(*cell, dc, continued, repeated));
    return height + row.GetSpaceAbove() + row.GetSpaceBelow();
}

int PartHeight(CTablePart& part, CDC* dc)
{
    int height = 0;
    for (const auto& row : part.Rows())
        height += RowHeight(*row, dc, false, false);
    return height;
}

int PieceHeight(CPageTable& piece, CDC* dc)
{
    CTable& table = piece.Table();
    int height = PartHeight(table.Header(), dc);
    for (int index : piece.RepeatedRows())
        if (CTableRow* row = BodyRow(table, index))
            height += RowHeight(*row, dc, true, true);
    for (int i = 0; i < piece.RowCount(); ++i)
        if (CTableRow* row = BodyRow(table, piece.FirstRow() + i))
            height += RowHeight(*row, dc, i == 0 && piece.FirstRow() > 0, false);
    return height;
}

int NaturalCellWidth(CTableCell& cell, CDC* dc)
{
    const EffectiveStyle style = cell.Style().Resolve();
    int content = 0;
    if (cell.GetCallback()) {
        content = cell.GetCallbackWidth();
    } else if (const std::optional<LOGFONT> font = FontOf(cell, style); font && dc) {
        const LOGFONT previous = dc->SelectFont(*font);
        std::vector<std::u16string> lines;
        WrapTextLines(lines, cell.OwnText(), dc->Attribute(), 0, false);
        for (const auto& line : lines)
            content = std::max(content, MeasureTextWidth(dc->Attribute(), line));
        dc->SelectFont(previous);
    }
    return content + style.innerMargins[0] + style.innerMargins[2];
}

int NaturalColumnWidths(CTable& table, std::vector<int>& widths, int total, int extra)
{
    const int count = static_cast<int>(widths.size());
    if (count == 0)
        return 0; // no columns, no width, whatever the total
    CDC* dc = table.Report().Context();
    const int measured = total > 0 ? count - 1 : count;
    int sum = 0;
    for (int column = 0; column < measured; ++column) {
        int widest = 0;
        for (CTablePart* part : {&table.Header(), &table.Body()})
            for (const auto& row : part->Rows())
                if (column < static_cast<int>(row->Cells().size()))
                    widest =
                        std::max(widest, NaturalCellWidth(*row->Cells()[static_cast<size_t>(column)], dc));
        widths[static_cast<size_t>(column)] = widest + extra;
        sum += widest + extra;
    }
    if (total > 0) {
        widths[static_cast<size_t>(count - 1)] = std::max(0, total - sum);
        return total;
    }
    return sum;
}

// --- placement -------------------------------------------------------------

bool PlaceTable(CTable& table, CPage& page)
{
    if (!table.Pieces().empty())
        return true;
    const int bodyRows = static_cast<int>(table.Body().Rows().size());
    if (table.Header().Rows().empty() && bodyRows == 0)
        return false;

    CDC* dc = page.Report().Context();
    table.FitColumnsToWords(dc);
    const int headerHeight = PartHeight(table.Header(), dc);
    const int top = table.LogicalTop();
    const int bottom = table.LogicalBottom();
    const int firstPageTop = table.LogicalFirstPageTop();

    if (bodyRows == 0) {
        if (headerHeight > firstPageTop - bottom && top > firstPageTop)
            AddPiece(table, NewPageAfter(page), top, 0, 0, {});
        else
            AddPiece(table, page, firstPageTop, 0, 0, {});
        return true;
    }

    CPage* current = &page;
    int start = 0;
    for (;;) {
        const int pageTop = current == &page ? firstPageTop : top;
        int used = headerHeight;
        std::vector<int> repeated;
        for (int i = 0; i < start; ++i) {
            CTableRow& row = *BodyRow(table, i);
            if (i + row.GetRepeatSpan() >= start) {
                repeated.push_back(i);
                used += RowHeight(row, dc, true, true);
            }
        }
        int fitting = 0;
        for (int r = start;; ++r) {
            used += RowHeight(*BodyRow(table, r), dc, r == start && start > 0, false);
            if (pageTop - used < bottom) {
                fitting = r - start;
                // Rows that keep with the next one move to the next page with it.
                while (fitting > 0 && !BodyRow(table, start + fitting - 1)->GetBreakAfter())
                    --fitting;
                break;
            }
            ++fitting;
            if (r == bodyRows - 1)
                break;
        }
        bool place = true;
        if (fitting == 0) {
            if (pageTop < top)
                place = false; // a new page offers more room
            else
                fitting = 1; // higher than any page: placed alone, running past the bottom
        }
        if (place) {
            AddPiece(table, *current, pageTop, start, fitting, std::move(repeated));
            start += fitting;
            if (start == bodyRows)
                return true;
        }
        current = &NewPageAfter(*current);
    }
}

// --- pieces ----------------------------------------------------------------

CPageTable::CPageTable(CTable& table, int top, int firstRow, int rowCount, std::vector<int> repeatedRows)
    : m_table(table), m_top(top), m_firstRow(firstRow), m_rowCount(rowCount),
      m_repeatedRows(std::move(repeatedRows))
{
}

CPageTable::~CPageTable()
{
    m_table.PieceDestroyed(this);
}

void CPageTable::Draw(CDC& dc)
{
    CTable& table = m_table;
    CReport& report = table.Report();
    table.FitColumnsToWords(&dc);
    const int left = table.LogicalX();
    const int right = left + table.GetWidth();
    int y = m_top;
    std::vector<FrameLine> lines;

    bool firstHeaderRow = true;
    for (const auto& row : table.Header().Rows()) {
        y -= DrawRow(*row, dc, lines, y, firstHeaderRow && m_firstRow > 0, false);
        firstHeaderRow = false;
    }
    const int headerBottom = y;
    AddFrame(lines, table.Header().Borders(), left, m_top, right, headerBottom, kLayerPart);

    for (int index : m_repeatedRows)
        if (CTableRow* row = BodyRow(table, index))
            y -= DrawRow(*row, dc, lines, y, true, true);
    for (int i = 0; i < m_rowCount; ++i)
        if (CTableRow* row = BodyRow(table, m_firstRow + i))
            y -= DrawRow(*row, dc, lines, y, i == 0 && m_firstRow > 0, false);

    AddFrame(lines, table.Body().Borders(), left, headerBottom, right, y, kLayerPart);
    AddFrame(lines, table.Borders(), left, m_top, right, y, kLayerTable);

    std::stable_sort(lines.begin(), lines.end(),
                     [](const FrameLine& a, const FrameLine& b) { return a.layer < b.layer; });
    // An index that names no pen draws no line.
    std::erase_if(lines, [&report](const FrameLine& line) { return report.Pen(line.pen) == nullptr; });
    lines = JoinFrameLines(lines, report);
    const LOGPEN previous = dc.SelectPen(NullPen());
    for (const FrameLine& line : lines) {
        const LOGPEN* pen = report.Pen(line.pen);
        dc.SelectPen(*pen);
        dc.MoveTo(line.x1, line.y1);
        dc.LineTo(line.x2, line.y2);
    }
    dc.SelectPen(previous);
}

} // namespace qmt_print_lib
