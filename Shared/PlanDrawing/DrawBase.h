#pragma once
// DrawBase.h: CDrawBase, the root of the plan drawing classes, and the small
// drawing helpers they share.
//
// A plan is drawn either in MM_TEXT (screen pixels, y downwards) or in any
// other mapping mode, which counts as MM_LOMETRIC (tenths of a millimetre,
// y upwards: rows further down have smaller y). Each line width therefore
// has a pixel and a print setting, and the context's mapping mode picks one
// when drawing.
//
// CDrawBase draws the horizontal row borders and the vertical column borders
// of a grid after its cells. A cell drawn as selected is framed on its right
// and bottom edges in the selection colours, over the normal borders.

#include "CellContent.h"
#include "qmt_drawing.h"
#include "qmt_settings.h"

#include <cstdint>
#include <exception>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

namespace qmt_data {
class IHoliday;
}

namespace qmt_plan {

// Row border types.
inline constexpr int kRowBorderNone = 0;
inline constexpr int kRowBorderNormal = 1;
inline constexpr int kRowBorderThick = 2;

// The row borders of one drawing pass: (border type, colour) to the y of
// each border line, in the order added. Ordered by type first, so every
// normal line is drawn before any thick one.
using RowBorderLines = std::map<std::pair<int, COLORREF>, std::vector<int>>;
// The cells drawn as selected in one drawing pass, in drawing order.
using SelectedCellRects = std::vector<qmt_draw::RECT>;

// True when the context draws in screen pixels; every other mode is print.
inline bool IsTextMapMode(const qmt_draw::IDeviceContext& dc)
{
    return dc.GetMapMode() == qmt_draw::MM_TEXT;
}

class CDrawBase
{
public:
    // Takes the configuration store of the host binding (may be null).
    CDrawBase();
    virtual ~CDrawBase() = default;
    CDrawBase(const CDrawBase&) = delete;
    CDrawBase& operator=(const CDrawBase&) = delete;

    // Restores the defaults, then reads the border settings ("GridRowBorder...",
    // "ThickHighlightedItemBorder", "HighlightedItemBorderColor",
    // "CellSelection...BorderColor").
    void LoadSettings();
    void SetDrawBaseDefaults();

    // Each border line one unit inside its row: y - 1 on screen, y + 1 in
    // print; the selected cells whose bottom lies on a line get their
    // segment again in the cell selection row border colour.
    virtual void DrawRowBorders(qmt_draw::IDeviceContext& dc, const RowBorderLines& lines, int left,
                                int right, const SelectedCellRects& selected);
    // Each line exactly at its x; the selected cells whose right edge lies on
    // a line get their segment again in the cell selection column colour.
    virtual void DrawColumnBorders(qmt_draw::IDeviceContext& dc, const std::vector<int>& xs, int top,
                                   int bottom, int width, COLORREF colour, const SelectedCellRects& selected);

    // The pen width of a row border type in the context's mapping mode.
    int GetRowBorderWidth(const qmt_draw::IDeviceContext& dc, int type) const;
    // The colour of a row border type (normal or thick).
    COLORREF GetRowBorderColor(int type) const;
    // The border under a row from its own type and whether it and the row
    // below are highlighted: the edge of a highlighted block takes the
    // highlight colour (thick when "ThickHighlightedItemBorder" is on).
    // Answers false for type 0 (no border).
    bool ChooseRowBorder(int type, bool highlighted, bool nextHighlighted, int& outType,
                         COLORREF& outColour) const;

    qmt_settings::ISettings* m_settings = nullptr;
    int m_rowBorderWidth = 1;
    int m_rowBorderLometricWidth = 2;
    int m_thickRowBorderWidth = 2;
    int m_thickRowBorderLometricWidth = 4;
    COLORREF m_rowBorderColor = qmt_draw::RGB(192, 192, 192);
    COLORREF m_thickRowBorderColor = qmt_draw::RGB(0, 0, 0);
    bool m_thickHighlightedItemBorder = true;
    COLORREF m_highlightedItemBorderColor = qmt_draw::RGB(128, 128, 0);
    COLORREF m_cellSelectionColumnBorderColor = qmt_draw::RGB(255, 255, 255);
    COLORREF m_cellSelectionRowBorderColor = qmt_draw::RGB(255, 255, 255);
};

// The day columns of a plan: an integer width, or a fractional one whose
// edges are truncated one by one so that neighbouring cells share them and
// rounding never drifts.
struct ColumnLayout
{
    int width = 0;
    bool fractional = false;
    double fractionalWidth = 0.0;

    // The width that decides whether anything is drawn.
    int IntegerWidth() const { return fractional ? static_cast<int>(fractionalWidth) : width; }
    // The x of the left edge of column `index` (0 the first date).
    int Edge(int left, int index) const
    {
        return fractional ? left + static_cast<int>(index * fractionalWidth) : left + index * width;
    }
};

// Row e of a plan stacked from `top`: e row heights further down (on
// screen downwards, in print to smaller y), spanning left to right.
qmt_draw::RECT PlanRowRect(bool screen, int left, int top, int right, int e, int rowHeight);
// The row lies at or beyond the clipping rectangle's lower edge: it and
// every row after it are invisible.
bool IsRowPastClip(bool screen, const qmt_draw::RECT& row, const qmt_draw::RECT& clip);
// The row lies wholly above the clipping rectangle.
bool IsRowBeforeClip(bool screen, const qmt_draw::RECT& row, const qmt_draw::RECT& clip);

// The rectangle with its corners ordered (smaller x left, smaller y top).
qmt_draw::RECT NormalizedRect(const qmt_draw::RECT& rect);
// True when the ordered rectangle has no width or no height.
bool IsNormalizedRectEmpty(const qmt_draw::RECT& rect);
// True when the two ordered rectangles overlap.
bool NormalizedRectsIntersect(const qmt_draw::RECT& a, const qmt_draw::RECT& b);

// One line, vertically centred, ampersands literal; centred horizontally
// when it fits, else from the left edge. Nothing for an empty text.
void DrawFittedText(qmt_draw::IDeviceContext& dc, std::u16string_view text, const qmt_draw::RECT& rect);

// One line placed in the rectangle by the alignment (never starting left of
// it), vertically centred in either mapping mode, cut at the clipping
// rectangle. Nothing for an empty text.
void DrawAlignedText(qmt_draw::IDeviceContext& dc, std::u16string_view text, const qmt_draw::RECT& rect,
                     const qmt_draw::RECT& clip, int alignment);

// The row that holds a line when row r takes linesOf(r) lines (0 for a row
// that takes none) and the line's index within it; false (row -1) for a
// negative line or one past the rows.
template <typename LinesOf>
bool FindLineInRows(std::size_t rowCount, LinesOf linesOf, int line, int& row, int& lineInRow)
{
    row = -1;
    lineInRow = 0;
    if (line < 0)
        return false;
    int first = 0;
    for (std::size_t r = 0; r < rowCount; ++r) {
        const int lines = linesOf(r);
        if (line < first + lines) {
            row = static_cast<int>(r);
            lineInRow = line - first;
            return true;
        }
        first += lines;
    }
    return false;
}

// The data module's holiday on the date while it reports itself loaded
// (the plan services' data object), else null.
qmt_data::IHoliday* FindLoadedHoliday(std::uint32_t date);

// Logs "<what> failed: <the exception's description>" in the host's log: a
// paint catches everything, logs it and leaves the rest undrawn.
void LogDrawingFailure(std::u16string_view what, const std::exception& error) noexcept;

// Drops one occurrence of the outermost border: the smallest y for a
// direction of 0 or less, else the largest; from the first list (in map
// order) that holds it. An entry whose list empties goes too.
void RemoveOutermostRowBorder(RowBorderLines& lines, int direction);

} // namespace qmt_plan
