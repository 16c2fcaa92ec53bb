/*
 * Draws the lines between a plan's rows and columns and supplies the geometry, text, holiday and
 * logging helpers around them. Widths and colours start from defaults and are replaced by
 * LoadSettings; ChooseRowBorder then settles type and colour for one row, and DrawRowBorders draws
 * the collected lines grouped by that pair. Both border methods draw a whole line first and then
 * repeat the parts under selected cells in a selection colour, so they have to run after the cells
 * are painted. Print coordinates grow upwards, which is why several helpers take a `screen` flag
 * or order the corners first.
 */
#include "DrawBase.h"

#include "ControlHelpers.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "qmt_data.h"
#include "qmt_data_shift_types.h"

#include <Unicode.h>
#include <algorithm>

namespace qmt_plan {

using namespace qmt_plan::settings_detail;

// Takes only the store pointer; the members keep their initial values until LoadSettings runs. A
// store bound to the plan services later does not reach this object by itself.
CDrawBase::CDrawBase() : m_settings(qmt_plan::GetPlanServices().settings) {}

// Repeats the member initialisers of the class, so a changed default has to be changed in both
// places. The Lometric widths are tenths of a millimetre: 2 is a line of 0.2 mm.
void CDrawBase::SetDrawBaseDefaults()
{
    m_rowBorderWidth = 1;
    m_rowBorderLometricWidth = 2;
    m_thickRowBorderWidth = 2;
    m_thickRowBorderLometricWidth = 4;
    m_rowBorderColor = qmt_draw::RGB(192, 192, 192);
    m_thickRowBorderColor = qmt_draw::RGB(0, 0, 0);
    m_thickHighlightedItemBorder = true;
    m_highlightedItemBorderColor = qmt_draw::RGB(128, 128, 0);
    m_cellSelectionColumnBorderColor = qmt_draw::RGB(255, 255, 255);
    m_cellSelectionRowBorderColor = qmt_draw::RGB(255, 255, 255);
}

void CDrawBase::LoadSettings()
{
    // Has to come first: each read below passes the member's current value as its fallback, which
    // would otherwise be the value of an earlier load.
    SetDrawBaseDefaults();
    m_rowBorderWidth = ReadInt(m_settings, "GridRowBorderWidth", m_rowBorderWidth);
    m_rowBorderLometricWidth = ReadInt(m_settings, "GridRowBorderLometricWidth", m_rowBorderLometricWidth);
    m_thickRowBorderWidth = ReadInt(m_settings, "GridThickRowBorderWidth", m_thickRowBorderWidth);
    m_thickRowBorderLometricWidth =
        ReadInt(m_settings, "GridThickRowBorderLometricWidth", m_thickRowBorderLometricWidth);
    m_rowBorderColor = ReadColor(m_settings, "GridRowBorderColor", m_rowBorderColor);
    m_thickRowBorderColor = ReadColor(m_settings, "GridThickRowBorderColor", m_thickRowBorderColor);
    m_thickHighlightedItemBorder =
        ReadBool(m_settings, "ThickHighlightedItemBorder", m_thickHighlightedItemBorder);
    m_highlightedItemBorderColor =
        ReadColor(m_settings, "HighlightedItemBorderColor", m_highlightedItemBorderColor);
    m_cellSelectionColumnBorderColor =
        ReadColor(m_settings, "CellSelectionColumnBorderColor", m_cellSelectionColumnBorderColor);
    m_cellSelectionRowBorderColor =
        ReadColor(m_settings, "CellSelectionRowBorderColor", m_cellSelectionRowBorderColor);
}

// Any type other than normal gets the thick width, even kRowBorderNone, while GetRowBorderColor
// gives any type other than thick the normal colour. Type 0 should therefore be sorted out
// beforehand, as ChooseRowBorder does.
int CDrawBase::GetRowBorderWidth(const qmt_draw::IDeviceContext& dc, int type) const
{
    const bool screen = IsTextMapMode(dc);
    if (type == kRowBorderNormal)
        return screen ? m_rowBorderWidth : m_rowBorderLometricWidth;
    return screen ? m_thickRowBorderWidth : m_thickRowBorderLometricWidth;
}

COLORREF CDrawBase::GetRowBorderColor(int type) const
{
    return type == kRowBorderThick ? m_thickRowBorderColor : m_rowBorderColor;
}

// On false both outputs are left untouched, so the caller must not use them. A row without a
// border gets none even at the edge of a highlighted block.
bool CDrawBase::ChooseRowBorder(int type, bool highlighted, bool nextHighlighted, int& outType,
                                COLORREF& outColour) const
{
    if (type == kRowBorderNone)
        return false;
    outType = type;
    outColour = GetRowBorderColor(type);
    // Only a change between neighbours counts. With rows 1 to 3 highlighted, the borders under
    // rows 0 and 3 take the highlight colour, and those under rows 1 and 2 keep their own. With
    // the thick setting off, even a thick border becomes normal there.
    if (highlighted != nextHighlighted) {
        outColour = m_highlightedItemBorderColor;
        outType = m_thickHighlightedItemBorder ? kRowBorderThick : kRowBorderNormal;
    }
    return true;
}

// Selects one pen per (type, colour) entry and puts the former pen back after each, so the context
// leaves with the pen it came with.
void CDrawBase::DrawRowBorders(qmt_draw::IDeviceContext& dc, const RowBorderLines& lines, int left, int right,
                               const SelectedCellRects& selected)
{
    // One unit inside the row: the row below starts right at y.
    const int offset = IsTextMapMode(dc) ? 1 : -1;
    for (const auto& [key, ys] : lines) {
        const int width = GetRowBorderWidth(dc, key.first);
        const qmt_draw::LOGPEN previous = dc.SelectPen({qmt_draw::PS_SOLID, width, key.second});
        for (const int y : ys) {
            // On screen a border at y 40 is drawn at 39; in print one at y -400 is drawn at -399.
            // Both lie inside the row above the border.
            dc.MoveTo(left, y - offset);
            dc.LineTo(right, y - offset);
            bool selectionPen = false;
            for (const qmt_draw::RECT& cell : selected) {
                // Compares with the unshifted y, so the cell rectangles and the border lines must
                // come from the same row arithmetic; a bottom that is one unit off gets no
                // selection segment.
                if (cell.bottom != y)
                    continue;
                if (!selectionPen) {
                    dc.SelectPen({qmt_draw::PS_SOLID, width, m_cellSelectionRowBorderColor});
                    selectionPen = true;
                }
                dc.MoveTo(cell.left, y - offset);
                dc.LineTo(cell.right, y - offset);
            }
            // The next y of this entry expects the normal pen again. Lines that no selected cell
            // touches cause no pen change at all.
            if (selectionPen)
                dc.SelectPen({qmt_draw::PS_SOLID, width, key.second});
        }
        dc.SelectPen(previous);
    }
}

// Width and colour come from the caller, and the selection segments use the same width, so they
// cover the normal line fully. No offset is applied, hence no question about the mapping mode.
void CDrawBase::DrawColumnBorders(qmt_draw::IDeviceContext& dc, const std::vector<int>& xs, int top,
                                  int bottom, int width, COLORREF colour, const SelectedCellRects& selected)
{
    const qmt_draw::LOGPEN normal{qmt_draw::PS_SOLID, width, colour};
    const qmt_draw::LOGPEN selection{qmt_draw::PS_SOLID, width, m_cellSelectionColumnBorderColor};
    const qmt_draw::LOGPEN previous = dc.SelectPen(normal);
    for (const int x : xs) {
        dc.MoveTo(x, top);
        dc.LineTo(x, bottom);
        bool selectionPen = false;
        for (const qmt_draw::RECT& cell : selected) {
            if (cell.right != x)
                continue;
            if (!selectionPen) {
                dc.SelectPen(selection);
                selectionPen = true;
            }
            dc.MoveTo(x, cell.top);
            dc.LineTo(x, cell.bottom);
        }
        if (selectionPen)
            dc.SelectPen(normal);
    }
    dc.SelectPen(previous);
}

// With top 100, row height 20 and e = 2, the row runs from 140 to 160 on screen and from 60 down
// to 40 in print. A print row thus has its bottom below its top in value, and code that compares
// edges directly must allow for that.
qmt_draw::RECT PlanRowRect(bool screen, int left, int top, int right, int e, int rowHeight)
{
    if (screen) {
        const int rowTop = top + e * rowHeight;
        return {left, rowTop, right, rowTop + rowHeight};
    }
    const int rowTop = top - e * rowHeight;
    return {left, rowTop, right, rowTop - rowHeight};
}

// Touching counts as past: a screen row starting at 200 is invisible under a clip ending at 200.
// The clip must have the same orientation as the row, so in print its top is the larger y; do not
// pass normalised rectangles there.
bool IsRowPastClip(bool screen, const qmt_draw::RECT& row, const qmt_draw::RECT& clip)
{
    return screen ? row.top >= clip.bottom : row.top <= clip.bottom;
}

// A row ending exactly at the clip's top counts as before it. Unlike with IsRowPastClip, later
// rows may still be visible, so a loop may skip this row but not stop.
bool IsRowBeforeClip(bool screen, const qmt_draw::RECT& row, const qmt_draw::RECT& clip)
{
    return screen ? row.bottom <= clip.top : row.bottom >= clip.top;
}

// In print the resulting `top` is the smaller y and so the lower edge on paper; use the result for
// comparing, not for telling up from down.
qmt_draw::RECT NormalizedRect(const qmt_draw::RECT& rect)
{
    return {std::min(rect.left, rect.right), std::min(rect.top, rect.bottom), std::max(rect.left, rect.right),
            std::max(rect.top, rect.bottom)};
}

// A rectangle with swapped corners is not empty, since ordering comes first; only equal left and
// right or equal top and bottom make it so.
bool IsNormalizedRectEmpty(const qmt_draw::RECT& rect)
{
    const qmt_draw::RECT r = NormalizedRect(rect);
    return r.right <= r.left || r.bottom <= r.top;
}

bool NormalizedRectsIntersect(const qmt_draw::RECT& a, const qmt_draw::RECT& b)
{
    const qmt_draw::RECT r = NormalizedRect(a);
    const qmt_draw::RECT s = NormalizedRect(b);
    // The common part has its edges crossed or equal when the two do not overlap. Spans 0 to 10
    // and 10 to 20 meet at 10 with no width, so rectangles that only touch do not intersect.
    const qmt_draw::RECT both{std::max(r.left, s.left), std::max(r.top, s.top), std::min(r.right, s.right),
                              std::min(r.bottom, s.bottom)};
    return both.right > both.left && both.bottom > both.top;
}

void DrawFittedText(qmt_draw::IDeviceContext& dc, std::u16string_view text, const qmt_draw::RECT& rect)
{
    qmt_controls::DrawTextFit(dc, text, rect);
}

void DrawAlignedText(qmt_draw::IDeviceContext& dc, std::u16string_view text, const qmt_draw::RECT& rect,
                     const qmt_draw::RECT& clip, int alignment)
{
    qmt_controls::DrawTextAligned(dc, text, rect, clip, alignment);
}

qmt_data::IHoliday* FindLoadedHoliday(std::uint32_t date)
{
    qmt_data::IData* data = GetPlanServices().data;
    // The order matters: each test guards the call after it, and the collection is asked for only
    // once the data reports itself loaded.
    if (data == nullptr || !data->IsLoaded() || data->GetHolidays() == nullptr)
        return nullptr;
    return data->GetHolidays()->FindByDate(date);
}

void LogDrawingFailure(std::u16string_view what, const std::exception& error) noexcept
{
    // Building or converting the text can itself throw, and an exception leaving a noexcept
    // function ends the program. A message that cannot be built or logged is dropped instead.
    try {
        std::u16string text(what);
        text += u" failed: ";
        text += qmt_unicode_lib::Utf8ToWide(error.what());
        LogPlanMessage(text);
    } catch (...) {
    }
}

// Works on y values, not on what is seen as top or bottom: a positive direction removes the lowest
// line on screen but the highest one in print. With normal lines at 20 and 40 and a thick one at
// 60, direction 1 removes 60 and its entry, direction 0 removes 20. Empty input stays unchanged.
void RemoveOutermostRowBorder(RowBorderLines& lines, int direction)
{
    bool found = false;
    int outermost = 0;
    for (const auto& entry : lines) {
        for (const int y : entry.second) {
            if (!found || (direction <= 0 ? y < outermost : y > outermost))
                outermost = y;
            found = true;
        }
    }
    if (!found)
        return;
    // When two entries hold the same y, the one with the lower type loses it, then the one with
    // the lower colour value; the other line stays and is still drawn.
    for (auto it = lines.begin(); it != lines.end(); ++it) {
        auto& ys = it->second;
        const auto at = std::find(ys.begin(), ys.end(), outermost);
        if (at == ys.end())
            continue;
        ys.erase(at);
        // Erasing the entry invalidates `it` and `ys`, so the function has to leave the loop right
        // after.
        if (ys.empty())
            lines.erase(it);
        return;
    }
}

} // namespace qmt_plan
