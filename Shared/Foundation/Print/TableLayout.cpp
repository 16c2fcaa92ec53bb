#include "TableLayout.h"

#include "PageObjects.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>
#include <tuple>
#include <unordered_set>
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

// Orders straight line pieces by pen, direction, the coordinate they keep
// and where they begin. A page holds thousands: where the coordinates allow,
// each piece's order is one 64-bit number (15 bits of pen, the direction, 24
// bits for each coordinate), sorted as numbers.
template <class Piece> void SortPieces(std::vector<Piece>& pieces)
{
    constexpr int kCoordinateBits = 24;
    constexpr long long kOffset = 1LL << (kCoordinateBits - 1);
    const auto fits = [](long long value) { return value >= -kOffset && value < kOffset; };
    const bool packable = std::all_of(pieces.begin(), pieces.end(), [&](const Piece& piece) {
        return piece.pen >= 0 && piece.pen < (1 << 15) && fits(piece.at) && fits(piece.from);
    });
    if (!packable) {
        std::sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
            return std::tie(a.pen, a.vertical, a.at, a.from) < std::tie(b.pen, b.vertical, b.at, b.from);
        });
        return;
    }
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keys;
    keys.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces[i];
        const std::uint64_t key = (static_cast<std::uint64_t>(piece.pen) << 49) |
                                  (static_cast<std::uint64_t>(piece.vertical ? 1 : 0) << 48) |
                                  (static_cast<std::uint64_t>(piece.at + kOffset) << kCoordinateBits) |
                                  static_cast<std::uint64_t>(piece.from + kOffset);
        keys.emplace_back(key, static_cast<std::uint32_t>(i));
    }
    std::sort(keys.begin(), keys.end());
    std::vector<Piece> sorted;
    sorted.reserve(pieces.size());
    for (const auto& [key, index] : keys)
        sorted.push_back(pieces[index]);
    pieces = std::move(sorted);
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
        SortPieces(pieces);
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
    const std::u16string& text = cell.TextFor(continued, repeated);
    if (!style.wordWrap) {
        // The lines as they stand, each as high as the font's line.
        const int count = CountTextLines(text);
        return count > 0 ? cell.Row().Part().Table().LineHeight(*dc, style.font, *font) * count : 0;
    }
    const LOGFONT previous = dc->SelectFont(*font);
    const int width = CellWidth(cell) - style.innerMargins[0] - style.innerMargins[2];
    std::vector<std::u16string> lines;
    const int count = WrapTextLines(lines, text, dc->Attribute(), width, true);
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

// The height of the row's highest cell; kept by the row once measured on the
// device the table keeps heights for (a table whose columns are fixed).
int CellsHeight(CTableRow& row, CDC* dc, bool continued, bool repeated)
{
    CTable& table = row.Part().Table();
    const bool keep = dc != nullptr && table.ColumnsFixed() && table.HeightsDevice() == &dc->Attribute();
    if (keep && row.CachedCellsHeight(continued, repeated) >= 0)
        return row.CachedCellsHeight(continued, repeated);
    int h = 0;
    for (const auto& cell : row.Cells())
        h = std::max(h, CellHeight(*cell, dc, continued, repeated));
    if (keep)
        row.CachedCellsHeight(continued, repeated) = h;
    return h;
}

// Draws one row with its top at y; returns its height with the spaces.
int DrawRow(CTableRow& row, CDC& dc, std::vector<FrameLine>& lines, int y, bool continued, bool repeated)
{
    const int left = row.Part().Table().LogicalX();
    const int top = y - row.GetSpaceAbove();
    const int h = CellsHeight(row, &dc, continued, repeated);
    int x = left;
    for (const auto& cell : row.Cells())
        x += DrawCell(*cell, dc, lines, x, top, h, continued, repeated);
    AddFrame(lines, row.Borders(), left, top, x, top - h, kLayerRow);
    return h + row.GetSpaceAbove() + row.GetSpaceBelow();
}

CTableRow* BodyRow(CTable& table, int index)
{
    return table.BodyRowAt(index);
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

// What one cell's text asks of its column: all that its measures depend on.
struct CTable::CellText
{
    std::size_t slot = 0; // the column
    bool body = false;
    int font = -1; // the style's font index, at the table's scale
    int margins = 0;
    bool wordWrap = false;
    bool ellipsis = true;
    std::u16string_view text;

    bool operator==(const CellText&) const = default;
};

namespace {

using CellText = CTable::CellText;

// A cell text kept to be measured again (at a smaller font).
struct KeptCellText
{
    CellText Key() const
    {
        CellText key = shape;
        key.text = text;
        return key;
    }
    CellText shape;
    std::u16string text;
};

struct CellTextHash
{
    using is_transparent = void;
    std::size_t operator()(const CellText& key) const
    {
        std::size_t hash = std::hash<std::u16string_view>()(key.text);
        for (const std::size_t part :
             {key.slot, static_cast<std::size_t>(key.font), static_cast<std::size_t>(key.margins),
              static_cast<std::size_t>((key.body ? 1 : 0) | (key.wordWrap ? 2 : 0) | (key.ellipsis ? 4 : 0))})
            hash = hash * 1000003u ^ part;
        return hash;
    }
    std::size_t operator()(const KeptCellText& kept) const { return (*this)(kept.Key()); }
};

struct CellTextEqual
{
    using is_transparent = void;
    static CellText Key(const CellText& key) { return key; }
    static CellText Key(const KeptCellText& kept) { return kept.Key(); }
    template <class A, class B> bool operator()(const A& a, const B& b) const { return Key(a) == Key(b); }
};

} // namespace

// The distinct cell texts of a table's rows, as fitting its columns to a row
// source keeps them: measured again at a smaller font without the rows.
struct CTable::CellTexts
{
    std::unordered_set<KeptCellText, CellTextHash, CellTextEqual> kept;
};

// Selects a font on a context only when it differs from the one selected
// last, and puts the context's own font back at the end.
class CTable::FontSelection
{
public:
    explicit FontSelection(CDC& dc) : m_dc(dc) {}
    ~FontSelection()
    {
        if (m_selected)
            m_dc.SelectFont(m_previous);
    }
    FontSelection(const FontSelection&) = delete;
    FontSelection& operator=(const FontSelection&) = delete;
    void Select(const LOGFONT& font)
    {
        if (m_selected && std::memcmp(&*m_selected, &font, sizeof(LOGFONT)) == 0)
            return;
        const LOGFONT was = m_dc.SelectFont(font);
        if (!m_selected)
            m_previous = was;
        m_selected = font;
    }

private:
    CDC& m_dc;
    std::optional<LOGFONT> m_selected;
    LOGFONT m_previous{};
};

bool CTable::MeasureText(CDC& dc, const CellText& cell, FontSelection& fonts)
{
    const LOGFONT* own = m_report.Font(cell.font);
    if (own == nullptr)
        return false; // no font: nothing is written
    // The height of the font itself, whatever the scale.
    const int height = std::abs(own->lfHeight);
    if (height > 0 && (m_smallestFontHeight == 0 || height < m_smallestFontHeight))
        m_smallestFontHeight = height;
    LOGFONT font = *own;
    if (m_fontScale != 100 && font.lfHeight != 0) {
        const int scaled = static_cast<int>(static_cast<long long>(font.lfHeight) * m_fontScale / 100);
        font.lfHeight = scaled != 0 ? scaled : (font.lfHeight < 0 ? -1 : 1);
    }
    fonts.Select(font);
    bool wider = false;
    const auto widen = [&wider, slot = cell.slot](std::vector<int>& widths, int width) {
        if (width > widths[slot]) {
            widths[slot] = width;
            wider = true;
        }
    };
    if (cell.wordWrap)
        widen(cell.body ? m_wordWidths : m_headerWordWidths,
              WidestWord(dc.Attribute(), cell.text) + cell.margins);
    const auto measureLine = [&](std::u16string_view line) {
        const int width = MeasureTextWidth(dc.Attribute(), line) + cell.margins;
        widen(m_lineWidths, width);
        // A caption that cannot wrap counts with the rows.
        if (cell.body || !cell.wordWrap)
            widen(m_firstLineWidths, width);
        // A text that cannot wrap (a date, a time, a figure) asks for its
        // whole line, whether it would end in an ellipsis or run on uncut.
        if (!cell.wordWrap)
            widen(cell.ellipsis ? m_cutLineWidths : m_wholeWidths, width);
    };
    if (cell.text.find_first_of(u"\r\n") == std::u16string_view::npos) {
        measureLine(TrimTrailingWideSpace(cell.text));
    } else {
        std::vector<std::u16string> lines;
        WrapTextLines(lines, cell.text, dc.Attribute(), 0, false);
        for (const std::u16string& line : lines)
            measureLine(line);
    }
    return wider;
}

template <class Measure>
void CTable::ForEachCellText(std::size_t headerFrom, std::size_t bodyFrom, Measure&& measure)
{
    const int columns = static_cast<int>(m_columnWidths.size());
    const auto walk = [&](CTablePart& part, std::size_t from, bool body) {
        for (std::size_t r = from; r < part.Rows().size(); ++r) {
            int column = 0;
            for (const auto& cell : part.Rows()[r]->Cells()) {
                const int span = std::clamp(cell->GetColumnSpan(), 0, columns);
                if (cell->GetCallback()) {
                    m_hasDrawnCells = true;
                } else if (const auto texts = cell->ShownTexts(); span == 1 && column < columns &&
                           std::any_of(texts.begin(), texts.end(), [](auto text) { return !text.empty(); })) {
                    const EffectiveStyle style = cell->Style().Resolve();
                    for (const std::u16string_view text : texts)
                        if (!text.empty())
                            measure(CellText{static_cast<std::size_t>(column), body, style.font,
                                             style.innerMargins[0] + style.innerMargins[2], style.wordWrap,
                                             style.ellipsis, text});
                }
                column += span;
            }
        }
    };
    walk(*m_header, headerFrom, false);
    walk(*m_body, bodyFrom, true);
}

bool CTable::MeasureRows(CDC& dc, std::size_t headerFrom, std::size_t bodyFrom)
{
    FontSelection fonts(dc);
    bool wider = false;
    ForEachCellText(headerFrom, bodyFrom,
                    [&](const CellText& cell) { wider = MeasureText(dc, cell, fonts) || wider; });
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

int CTable::LineHeight(CDC& dc, int fontIndex, const LOGFONT& font)
{
    if (m_lineHeightsDevice != &dc.Attribute() || m_lineHeightsScale != m_fontScale) {
        m_lineHeights.clear();
        m_lineHeightsDevice = &dc.Attribute();
        m_lineHeightsScale = m_fontScale;
    }
    if (const auto found = m_lineHeights.find(fontIndex); found != m_lineHeights.end())
        return found->second;
    const LOGFONT previous = dc.SelectFont(font);
    const TEXTMETRIC metrics = dc.Attribute().GetTextMetrics();
    dc.SelectFont(previous);
    return m_lineHeights[fontIndex] = metrics.tmHeight + metrics.tmExternalLeading;
}

template <class MeasureAgain> void CTable::FitFontAndWidths(bool wider, MeasureAgain&& measureAgain)
{
    if (m_hasDrawnCells) {
        m_columnWidths = m_setColumnWidths;
        return;
    }
    // Texts that do not fit the width at this size: a smaller font, by the
    // share that is missing (margins do not shrink, so measure again), until
    // they fit or the font is as small as a table's font gets.
    const long long total = Sum(m_setColumnWidths);
    const int smallest = SmallestFontScale();
    for (long long need = FontNeed(smallest); need > total && m_fontScale > smallest;
         need = FontNeed(smallest)) {
        const long long estimate = static_cast<long long>(m_fontScale) * total / need;
        m_fontScale = static_cast<int>(std::clamp<long long>(estimate, smallest, m_fontScale - 1));
        ClearColumnMeasures();
        measureAgain();
        wider = true;
    }
    if (wider)
        FitMeasuredWidths();
}

void CTable::FitColumnsToWords(CDC* dc)
{
    if (m_columnsFixed)
        return;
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
    const bool wider = MeasureRows(*dc, m_fittedHeaderRows, m_fittedBodyRows);
    m_fittedHeaderRows = headerRows;
    m_fittedBodyRows = bodyRows;
    FitFontAndWidths(wider, [&] {
        MeasureRows(*dc, 0, 0);
        m_fittedHeaderRows = headerRows;
        m_fittedBodyRows = bodyRows;
    });
}

void CTable::FitColumnsToSource(CDC& dc)
{
    m_columnsFixed = true;
    m_heightsDevice = &dc.Attribute();
    if (m_columnWidths.empty() || m_rowSource == nullptr)
        return;
    m_columnWidths = m_setColumnWidths;
    ResetColumnFit();
    // Every row measured, a batch at a time, each distinct text once, the
    // rows let go of once measured (those already in the body stay). The
    // distinct texts are kept to be measured again at a smaller font, up to
    // a bound; past it the batches are asked for again.
    CellTexts texts;
    bool keepTexts = true;
    bool drawnCells = false;
    const int batches = m_rowSource->GetBatchCount();
    const auto measureBatches = [&] {
        FontSelection fonts(dc);
        bool wider = false;
        const auto measure = [&](const CellText& cell) {
            if (keepTexts) {
                if (texts.kept.find(cell) != texts.kept.end())
                    return;
                KeptCellText kept{cell, std::u16string(cell.text)};
                texts.kept.insert(std::move(kept));
                if (texts.kept.size() > kMaxKeptCellTexts) {
                    keepTexts = false;
                    texts.kept.clear();
                }
            }
            wider = MeasureText(dc, cell, fonts) || wider;
        };
        const std::size_t held = m_body->Rows().size();
        ForEachCellText(0, 0, measure);
        for (int batch = 0; batch < batches; ++batch) {
            m_rowSource->AddBatch(this, batch);
            ForEachCellText(m_header->Rows().size(), held, measure);
            m_body->DropRows(held, m_body->Rows().size() - held);
        }
        drawnCells = m_hasDrawnCells;
        return wider;
    };
    const auto measureAgain = [&] {
        if (!keepTexts)
            return measureBatches();
        FontSelection fonts(dc);
        for (const KeptCellText& kept : texts.kept)
            MeasureText(dc, kept.Key(), fonts);
        m_hasDrawnCells = drawnCells;
        return true;
    };
    FitFontAndWidths(measureBatches(), measureAgain);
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
    return CellsHeight(row, dc, continued, repeated) + row.GetSpaceAbove() + row.GetSpaceBelow();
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

namespace {

// The body rows as placing asks for them. With a row source the batches come
// one after the other when a row past those held is wanted, and rows go
// again once no page still held shows them and none is still to be repeated
// above later rows; without one every row is there from the start.
class CPlacedRows
{
public:
    explicit CPlacedRows(CTable& table)
        : m_table(table), m_source(table.RowSource()), m_batches(m_source ? m_source->GetBatchCount() : 0)
    {
        Registered(0);
    }

    // Whether the row exists, asking for batches until it does or none is left.
    bool Has(int index)
    {
        while (index >= m_table.BodyRowEnd() && m_next < m_batches) {
            const int end = m_table.BodyRowEnd();
            m_source->AddBatch(&m_table, m_next++);
            Registered(end);
        }
        return index < m_table.BodyRowEnd();
    }

    // The rows before `start` that a page beginning at it repeats: those
    // whose repeat span reaches it, in order.
    std::vector<int> RepeatedAt(int start)
    {
        Forget(start);
        std::vector<int> repeated;
        for (const auto& [row, span] : m_repeating)
            if (row < start)
                repeated.push_back(row);
        return repeated;
    }

    // The table goes on on a new page: the source hears of it (and may
    // release the pages before it), then the rows before the first that a
    // held piece, the page beginning at `start` or a repetition still needs
    // go.
    void PageBegun(int pageIndex, int start)
    {
        if (m_source == nullptr)
            return;
        m_source->OnPageBegun(pageIndex);
        Forget(start);
        int needed = start;
        for (const auto& [row, span] : m_repeating)
            needed = std::min(needed, row);
        for (CPageTable* piece : m_table.Pieces()) {
            needed = std::min(needed, piece->FirstRow());
            for (int row : piece->RepeatedRows())
                needed = std::min(needed, row);
        }
        m_table.DropBodyRowsBefore(needed);
    }

private:
    // Notes the repeat spans of the rows from `first` on.
    void Registered(int first)
    {
        for (int index = first; index < m_table.BodyRowEnd(); ++index)
            if (CTableRow* row = m_table.BodyRowAt(index); row && row->GetRepeatSpan() > 0)
                m_repeating.emplace_back(index, row->GetRepeatSpan());
    }
    // Rows whose span ends before a page beginning at `start` are repeated no more.
    void Forget(int start)
    {
        std::erase_if(m_repeating, [start](const auto& entry) { return entry.first + entry.second < start; });
    }

    CTable& m_table;
    ITableRowSource* m_source;
    int m_batches;
    int m_next = 0;
    std::vector<std::pair<int, int>> m_repeating; // (row, repeat span) of the rows that repeat, in order
};

// Cuts the body rows into pieces, from the page on as far as they go.
void PlaceRows(CTable& table, CPage& page, CPlacedRows& rows, int headerHeight)
{
    CDC* dc = page.Report().Context();
    const int top = table.LogicalTop();
    const int bottom = table.LogicalBottom();
    const int firstPageTop = table.LogicalFirstPageTop();
    CPage* current = &page;
    bool firstPage = true;
    int start = 0;
    for (;;) {
        const int pageTop = firstPage ? firstPageTop : top;
        int used = headerHeight;
        std::vector<int> repeated = rows.RepeatedAt(start);
        for (int index : repeated)
            used += RowHeight(*BodyRow(table, index), dc, true, true);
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
            if (!rows.Has(r + 1))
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
            if (!rows.Has(start))
                return;
        }
        // The first page may go as the next one begins.
        current = &NewPageAfter(*current);
        firstPage = false;
        rows.PageBegun(current->GetIndex(), start);
    }
}

} // namespace

bool PlaceTable(CTable& table, CPage& page)
{
    if (!table.Pieces().empty())
        return true;
    const bool streamed = table.RowSource() != nullptr;
    if (!streamed && table.Header().Rows().empty() && table.Body().Rows().empty())
        return false;

    CReport& report = page.Report();
    CDC* dc = report.Context();
    if (!streamed) {
        table.FitColumnsToWords(dc);
    } else if (const TableColumnFit* fit = report.FindColumnFit(table.Ordinal())) {
        // The columns as a counting composition fitted them.
        table.TakeColumnFit(*fit);
        if (dc != nullptr)
            table.SetHeightsDevice(&dc->Attribute());
    } else if (dc != nullptr) {
        table.FitColumnsToSource(*dc);
        if (report.IsCounting())
            report.KeepColumnFit(table.Ordinal(), table.ColumnFit());
    }
    // Placing from a source: the pages released meanwhile take their pieces
    // with them, and the table stays until its last piece goes; the source
    // is asked for nothing more afterwards.
    table.SetPlacing(true);
    struct PlacingEnds
    {
        CTable& table;
        ~PlacingEnds()
        {
            table.SetPlacing(false);
            table.SetRowSource(nullptr);
        }
    } placingEnds{table};
    CPlacedRows rows(table);
    const int headerHeight = PartHeight(table.Header(), dc);
    if (!rows.Has(0)) {
        if (table.Header().Rows().empty())
            return false;
        const int top = table.LogicalTop();
        const int firstPageTop = table.LogicalFirstPageTop();
        if (headerHeight > firstPageTop - table.LogicalBottom() && top > firstPageTop)
            AddPiece(table, NewPageAfter(page), top, 0, 0, {});
        else
            AddPiece(table, page, firstPageTop, 0, 0, {});
        return true;
    }
    try {
        PlaceRows(table, page, rows, headerHeight);
    } catch (...) {
        // A batch that fails leaves no piece behind: the table stays its
        // caller's, who destroys it.
        const std::vector<CPageTable*> pieces = table.Pieces();
        for (CPageTable* piece : pieces) {
            piece->Page().Detach(piece);
            delete piece;
        }
        throw;
    }
    return true;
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
