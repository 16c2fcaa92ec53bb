/*
 * Paints one CCellContent into a rectangle of a device context, in layers where later ones cover
 * earlier ones: background, entry columns with their bars, texts and signs, corner indicators and
 * overflow arrow, and last the selection frame. The constructor only sets the built-in values;
 * LoadSettings replaces them with configured ones, and UpdateFonts turns the ratios into fonts for
 * one cell height. Drawing uses these fonts as they are, so UpdateFonts has to run again after a
 * change of height or settings. Offsets measured from an edge go through a direction factor, since
 * y grows downward in MM_TEXT and upward in metric map modes.
 */
#include "CellDrawer.h"

#include "DrawBase.h"
#include "PlanServices.h"
#include "PlanSettings.h"

#include <ControlHelpers.h>
#include <algorithm>
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

namespace qmt_plan {
namespace {

using namespace settings_detail;
using qmt_draw::IDeviceContext;
using qmt_draw::LOGBRUSH;
using qmt_draw::LOGFONT;
using qmt_draw::LOGPEN;
using qmt_draw::POINT;
using qmt_draw::RECT;

std::u16string DefaultFaceName()
{
    return qmt_draw::DefaultFont().lfFaceName;
}

// Draws with a solid pen of width 1 and a solid brush of one colour (the
// triangles of indicators and of the overflow arrow).
void FillTriangle(IDeviceContext& dc, const POINT (&points)[3], COLORREF colour)
{
    // The pen has the brush's colour because Polygon strokes the outline with the pen and fills
    // the inside with the brush.
    const LOGPEN pen = dc.SelectPen(LOGPEN{qmt_draw::PS_SOLID, 1, colour});
    const LOGBRUSH brush = dc.SelectBrush(LOGBRUSH{qmt_draw::BS_SOLID, colour, 0});
    dc.Polygon(points, 3);
    dc.SelectBrush(brush);
    dc.SelectPen(pen);
}

// Selects smaller sizes of the font while the text is wider than the width,
// down to half the font's height: cut at the cell's edge a text loses its
// last characters and reads as another ("S/S2" as "S/S").
void ShrinkFontToWidth(IDeviceContext& dc, std::u16string_view text, int width, LOGFONT font)
{
    // The font must already be selected, since the first measurement uses whatever the context
    // holds. The function may leave a smaller font selected; restoring the earlier one is the
    // caller's task.
    const int height = std::abs(font.lfHeight);
    const int smallest = std::max(1, height / 2);
    int extent = dc.GetTextExtent(text).cx;
    for (int size = height; extent > 0 && extent > width && size > smallest;) {
        // Scales by the ratio of room to extent: size 20, extent 100 and width 60 give 12, within
        // the limits 10 and 19. The loop measures again because glyph widths don't scale exactly.
        // As size is above smallest here, the clamp's range is valid, and a width below zero
        // counts as 0 and leads straight to the smallest size.
        const long long scaled = static_cast<long long>(size) * std::max(0, width) / extent;
        size = static_cast<int>(std::clamp<long long>(scaled, smallest, size - 1));
        // The sign is kept because it decides what the height means: negative is the character
        // height, positive the cell height including internal leading.
        font.lfHeight = font.lfHeight < 0 ? -size : size;
        dc.SelectFont(font);
        extent = dc.GetTextExtent(text).cx;
    }
}

// What one Draw call works with.
struct CellFrame
{
    RECT rect;
    int height = 0; // H
    int width = 0;  // W
    // Adding dir times a distance to the top, or subtracting it from the bottom, moves into the
    // cell in either map mode.
    int dir = 1;    // +1 MM_TEXT, -1 otherwise
    bool text = true;
    bool selection = false;
};

} // namespace

// Reads no keys: until LoadSettings runs, the drawer works with the built-in values.
CCellDrawer::CCellDrawer(bool fixedFontMode)
    : fixedFontMode(fixedFontMode), settings(GetPlanServices().settings)
{
    SetDefaults();
}

CCellDrawer::~CCellDrawer() = default;

// The ratios are percentages of the cell's height, except overflowArrowWidthRatio, which refers to
// its width. Lengths come in pairs: the plain one applies in MM_TEXT, the Lometric one in any
// other map mode.
void CCellDrawer::SetDefaults()
{
    fontName = DefaultFaceName();
    fontHeightRatio = 67;
    barFontHeightRatio = 55;
    textIndent = 4;
    textLometricIndent = 10;
    selectionForegroundColor = 0xFFFFFF;
    selectionBackgroundColor = 0x000000;
    highlightedBackgroundColor = 0x80FFFF;
    barHeightRatio = 33;
    barWithTextHeightRatio = 20;
    barWithTextBottomPadding = 1;
    barWithTextBottomLometricPadding = 3;
    signHeightRatio = 22;
    signPenWidth = 1;
    signPenLometricWidth = 2;
    indicatorHeightRatio = 25;
    overflowArrowColor = 0x000000;
    overflowArrowHeightRatio = 18;
    overflowArrowWidthRatio = 25;
    overflowArrowPaddingRight = 2;
    overflowArrowPaddingLometricRight = 6;
    overflowArrowPaddingBottom = 2;
    overflowArrowPaddingLometricBottom = 6;
    barOverflowArrowSpacing = 1;
    barOverflowArrowLometricSpacing = 3;
}

// Starting from the defaults matters because each read passes the member's current value along;
// without the reset, values of an earlier load would take that place. The font name is reset too
// but not read here, so a name set before is lost. The fonts keep their old sizes until the next
// UpdateFonts.
void CCellDrawer::LoadSettings()
{
    SetDefaults();
    qmt_settings::ISettings* s = settings;
    fontHeightRatio = ReadInt(s, "CellFontHeightRatio", fontHeightRatio);
    barFontHeightRatio = ReadInt(s, "CellBarFontHeightRatio", barFontHeightRatio);
    textIndent = ReadInt(s, "CellTextIndent", textIndent);
    textLometricIndent = ReadInt(s, "CellTextLometricIndent", textLometricIndent);
    selectionForegroundColor = ReadColor(s, "CellSelectionForegroundColor", selectionForegroundColor);
    selectionBackgroundColor = ReadColor(s, "CellSelectionBackgroundColor", selectionBackgroundColor);
    highlightedBackgroundColor =
        ReadColor(s, "HighlightedItemCellBackgroundColor", highlightedBackgroundColor);
    barHeightRatio = ReadInt(s, "CellBarHeightRatio", barHeightRatio);
    barWithTextHeightRatio = ReadInt(s, "CellBarWithTextHeightRatio", barWithTextHeightRatio);
    barWithTextBottomPadding = ReadInt(s, "CellBarWithTextBottomPadding", barWithTextBottomPadding);
    barWithTextBottomLometricPadding =
        ReadInt(s, "CellBarWithTextBottomLometricPadding", barWithTextBottomLometricPadding);
    signHeightRatio = ReadInt(s, "CellSignHeightRatio", signHeightRatio);
    signPenWidth = ReadInt(s, "CellSignPenWidth", signPenWidth);
    signPenLometricWidth = ReadInt(s, "CellSignPenLometricWidth", signPenLometricWidth);
    indicatorHeightRatio = ReadInt(s, "CellIndicatorHeightRatio", indicatorHeightRatio);
    overflowArrowColor = ReadColor(s, "CellOverflowArrowColor", overflowArrowColor);
    overflowArrowHeightRatio = ReadInt(s, "CellOverflowArrowHeightRatio", overflowArrowHeightRatio);
    overflowArrowWidthRatio = ReadInt(s, "CellOverflowArrowWidthRatio", overflowArrowWidthRatio);
    overflowArrowPaddingRight = ReadInt(s, "CellOverflowArrowPaddingRight", overflowArrowPaddingRight);
    overflowArrowPaddingLometricRight =
        ReadInt(s, "CellOverflowArrowPaddingLometricRight", overflowArrowPaddingLometricRight);
    overflowArrowPaddingBottom = ReadInt(s, "CellOverflowArrowPaddingBottom", overflowArrowPaddingBottom);
    overflowArrowPaddingLometricBottom =
        ReadInt(s, "CellOverflowArrowPaddingLometricBottom", overflowArrowPaddingLometricBottom);
    barOverflowArrowSpacing = ReadInt(s, "CellBarOverflowArrowSpacing", barOverflowArrowSpacing);
    barOverflowArrowLometricSpacing =
        ReadInt(s, "CellBarOverflowArrowLometricSpacing", barOverflowArrowLometricSpacing);
}

// With an empty name the default font is returned as it is, and height and weight are ignored.
LOGFONT CCellDrawer::MakeFont(std::u16string_view faceName, int height, int weight)
{
    if (faceName.empty())
        return qmt_draw::DefaultFont();
    LOGFONT font;
    // A negative lfHeight asks for a character height, without the internal leading.
    font.lfHeight = -height;
    font.lfWeight = weight;
    font.lfCharSet = qmt_draw::DEFAULT_CHARSET;
    // One element stays free for the terminating zero, so a longer name is cut rather than written
    // past the array.
    const std::size_t length = std::min<std::size_t>(faceName.size(), qmt_draw::LF_FACESIZE - 1);
    std::copy_n(faceName.begin(), length, font.lfFaceName);
    font.lfFaceName[length] = 0;
    return font;
}

// Sizes are whole numbers rounded down: with the default ratios a cell height of 30 gives 30 * 67
// / 100 = 20 for texts and 30 * 55 / 100 = 16 for bar texts. In fixed font mode the normal and
// bold fonts stay untouched, and if they were never set, drawing falls back to the default font.
void CCellDrawer::UpdateFonts(int cellHeight)
{
    if (!fixedFontMode) {
        normalFont = MakeFont(fontName, cellHeight * fontHeightRatio / 100, qmt_draw::FW_NORMAL);
        boldFont = MakeFont(fontName, cellHeight * fontHeightRatio / 100, qmt_draw::FW_BOLD);
    }
    barFont = MakeFont(fontName, cellHeight * barFontHeightRatio / 100, qmt_draw::FW_NORMAL);
}

// An exception derived from any type is logged and ends here, so a caller painting many cells goes
// on with the next one; what was painted before it stays visible.
void CCellDrawer::Draw(IDeviceContext& dc, const CCellContent& content, const RECT& rect, bool selected,
                       bool highlighted, bool details) const
{
    const int saved = dc.SaveDC();
    try {
        DrawContent(dc, content, rect, selected, highlighted, details);
    } catch (const std::exception& e) {
        const std::string what = e.what();
        LogPlanMessage(u"Plan drawing: a cell could not be drawn: " +
                       std::u16string(what.begin(), what.end()));
    } catch (...) {
        LogPlanMessage(u"Plan drawing: a cell could not be drawn");
    }
    // Reached after success and failure alike. It also undoes the background mode, the text colour
    // and whatever pen, brush or font was still selected when an exception interrupted the
    // drawing.
    dc.RestoreDC(saved);
}

void CCellDrawer::DrawContent(IDeviceContext& dc, const CCellContent& content, const RECT& rect,
                              bool selected, bool highlighted, bool details) const
{
    CellFrame cell;
    cell.rect = rect;
    // In metric modes top is greater than bottom, hence the absolute value.
    cell.height = std::abs(rect.top - rect.bottom);
    cell.width = rect.right - rect.left;
    cell.text = dc.GetMapMode() == qmt_draw::MM_TEXT;
    cell.dir = cell.text ? 1 : -1;
    // Content that isn't selectable is painted as if it were not selected.
    cell.selection = selected && content.selectable;
    const int H = cell.height, W = cell.width, dir = cell.dir;

    // Colour order for texts, bars, signs, indicators and the arrow: the selection first, then the
    // content's override, then the element's own colour.
    const auto foreground = [&](COLORREF own) {
        if (cell.selection)
            return selectionForegroundColor;
        return content.foregroundOverride != kNoColor ? content.foregroundOverride : own;
    };

    // Background.
    if (cell.selection) {
        dc.FillSolidRect(rect, selectionBackgroundColor);
    } else if (content.backgroundOverride != kNoColor) {
        dc.FillSolidRect(rect, content.backgroundOverride);
    } else {
        // Highlighting replaces the row colour as tint instead of adding to it. Selection and
        // background override skip this branch, so a highlight doesn't show on such cells.
        const COLORREF tint = highlighted ? highlightedBackgroundColor : content.rowColor;
        const COLORREF first = DarkenColor(content.firstHalfColor, tint);
        const COLORREF second = DarkenColor(content.secondHalfColor, tint);
        dc.FillSolidRect(rect, first);
        if (second != first)
            dc.FillSolidRect(RECT{rect.left + W / 2, rect.top, rect.right, rect.bottom}, second);
    }

    // The overflow arrow's square; its top edge also limits bars.
    const int arrowSide = std::min(H * overflowArrowHeightRatio / 100, W * overflowArrowWidthRatio / 100);
    const int arrowPadRight = cell.text ? overflowArrowPaddingRight : overflowArrowPaddingLometricRight;
    const int arrowPadBottom = cell.text ? overflowArrowPaddingBottom : overflowArrowPaddingLometricBottom;
    const int arrowX = rect.right - 2 * arrowSide - arrowPadRight;
    // The arrow is a triangle 2 * arrowSide wide and arrowSide high, and arrowY is its flat upper
    // edge. With the defaults in MM_TEXT, a cell 30 high and 40 wide gives a side of min(5, 10) =
    // 5, so the edge lies 8 above the bottom and the tip 3 above it.
    const int arrowY = rect.bottom - dir * (arrowSide + arrowPadBottom + 1);

    const int n = int(content.entries.size());
    // A negative maxEntries means no limit. With a limit of 2, two entries are shown without an
    // arrow, and three entries show two plus the arrow, the latter only with details.
    int shown = maxEntries;
    bool overflow = false;
    if (maxEntries < 0 || n < maxEntries)
        shown = n;
    else if (maxEntries < n && details)
        overflow = true;

    dc.SetBkMode(qmt_draw::TRANSPARENT);
    // Also keeps the column width from being divided by zero when there are no entries or the
    // limit is 0.
    if (shown >= 1) {
        const int indent = cell.text ? textIndent : textLometricIndent;
        const int columnWidth = W / shown;
        for (int i = 0; i < shown; ++i) {
            const CCellContentEntry& entry = *content.entries[std::size_t(i)];
            // The last column runs to the cell's right edge and takes the rounding remainder: a
            // width of 40 with three entries gives 13, 13 and 14.
            RECT area{rect.left + i * columnWidth, rect.top,
                      i == shown - 1 ? rect.right : rect.left + (i + 1) * columnWidth, rect.bottom};
            // Only a sole entry can sit in its half of the cell; with several entries the columns
            // decide the place and the part is ignored.
            if (shown == 1 && entry.part == PartFirstHalf)
                area.right = rect.left + W / 2;
            else if (shown == 1 && entry.part == PartSecondHalf)
                area.left = rect.left + W / 2;

            // Selection and override must win here as well, or the entry's own background would
            // cover them. With kNoColor nothing is filled and the cell's halves stay visible.
            COLORREF areaColour = kNoColor;
            if (cell.selection)
                areaColour = selectionBackgroundColor;
            else if (content.backgroundOverride != kNoColor)
                areaColour = content.backgroundOverride;
            else
                areaColour = entry.backgroundColor;
            if (areaColour != kNoColor)
                dc.FillSolidRect(area, areaColour);

            const auto drawText = [&](const RECT& textArea, const LOGFONT& font) {
                RECT box = textArea;
                // The indent applies only where the column touches the cell's border, not between
                // neighbouring columns.
                if (entry.alignment == AlignLeft && box.left == rect.left)
                    box.left += indent;
                if (entry.alignment == AlignRight && box.right == rect.right)
                    box.right -= indent;
                const LOGFONT previous = dc.SelectFont(font);
                // Fitted, the text keeps the indent's room from the cell's
                // borders, half of it on either side when centred.
                if (shrinkTextToFit)
                    ShrinkFontToWidth(dc, entry.text, box.right - box.left - indent, font);
                dc.SetTextColor(foreground(entry.textColor));
                qmt_controls::DrawTextAligned(dc, entry.text, box, rect, entry.alignment);
                // Puts back the font from before the call, whichever size the shrinking selected
                // last.
                dc.SelectFont(previous);
            };

            const int kind = details ? entry.fullKind : entry.compactKind;
            if (kind == EntryText) {
                const std::optional<LOGFONT>& font = entry.bold ? boldFont : normalFont;
                drawText(area, font.value_or(qmt_draw::DefaultFont()));
            } else if (kind == EntryBar || kind == EntryBarWithText) {
                const int ratio = kind == EntryBar ? barHeightRatio : barWithTextHeightRatio;
                const int bar = std::min(H, H * ratio / 100);
                int barBottom = 0;
                const LOGFONT barText = barFont.value_or(qmt_draw::DefaultFont());
                if (kind == EntryBar) {
                    // Centres the bar: a height of 30 at 33 percent gives a bar of 9, its bottom
                    // edge 11 above the cell's bottom and its top edge 10 below the cell's top.
                    barBottom = rect.bottom - dir * ((H - bar) / 2 + 1);
                } else {
                    // Text metrics describe the selected font, so the bar font has to be in the
                    // context while they are read.
                    const LOGFONT previous = dc.SelectFont(barText);
                    const qmt_draw::TEXTMETRIC metrics = dc.GetTextMetrics();
                    dc.SelectFont(previous);
                    const int textHeight = metrics.tmHeight + metrics.tmExternalLeading;
                    // Text and bar are centred as one block: height 30, text 16 and bar 6 put the
                    // bar's bottom edge 5 above the cell's. With a tall text the offset can reach
                    // zero or go negative, which would push the bar out of the cell; the clamp
                    // below keeps at least the bottom padding.
                    barBottom = rect.bottom - dir * ((H - textHeight - bar) / 2 + 1);
                    if (cell.text)
                        barBottom = std::min(barBottom, rect.bottom - barWithTextBottomPadding);
                    else
                        barBottom = std::max(barBottom, rect.bottom + barWithTextBottomLometricPadding);
                }
                if (overflow) {
                    // Lifts a bar that would reach into the arrow's height, in every column and
                    // not just the one under the arrow. In the example of the 30 by 40 cell the
                    // limit is 9 above the bottom: a plain bar at 11 stays, a bar with text at 5
                    // moves up.
                    const int limit = arrowY - dir * (cell.text ? barOverflowArrowSpacing
                                                                : barOverflowArrowLometricSpacing);
                    if (cell.text ? barBottom >= limit : barBottom <= limit)
                        barBottom = limit;
                }
                int barTop = barBottom - dir * bar;
                // A lifted bar may pass the cell's top edge; it is then shortened instead of
                // painting into the cell above.
                barTop = cell.text ? std::max(barTop, rect.top) : std::min(barTop, rect.top);
                dc.FillSolidRect(RECT{area.left, barTop, area.right, barBottom}, foreground(entry.barColor));
                if (kind == EntryBarWithText)
                    drawText(RECT{area.left, rect.top, area.right, barTop}, barText);
            }

            if (details && entry.hasSign) {
                // An odd size gives the plus equal arms on both sides of its middle: 30 * 22 / 100
                // = 6 becomes 7. A size of 0 becomes 1 and is then skipped, so very small cells
                // show no sign.
                int size = std::min(H * signHeightRatio / 100, (area.right - area.left) / 2);
                if (size % 2 == 0)
                    ++size;
                if (size > 1) {
                    const int pen = cell.text ? signPenWidth : signPenLometricWidth;
                    const COLORREF colour = foreground(entry.signColor);
                    const LOGPEN previousPen = dc.SelectPen(LOGPEN{qmt_draw::PS_SOLID, pen, colour});
                    const int x0 = area.left + pen;
                    const int x1 = x0 + size;
                    const int xm = x0 + size / 2;
                    const int ym = rect.top + dir * (size / 2 + 2 * pen);
                    if (entry.sign == SignMinus || entry.sign == SignPlus) {
                        dc.MoveTo(x0, ym);
                        dc.LineTo(x1, ym);
                    }
                    if (entry.sign == SignPlus) {
                        dc.MoveTo(xm, ym - dir * (size / 2));
                        // LineTo leaves out its end point, so the stroke goes the full size and
                        // not size - 1.
                        dc.LineTo(xm, ym - dir * (size / 2) + dir * size);
                    }
                    if (entry.sign == SignCircle) {
                        // Without a fill the circle shows the entry's background inside.
                        const LOGBRUSH previousBrush = dc.SelectBrush(qmt_draw::NullBrush());
                        dc.Ellipse(x0, rect.top + dir * 2 * pen, x1, rect.top + dir * 2 * pen + dir * size);
                        dc.SelectBrush(previousBrush);
                    }
                    dc.SelectPen(previousPen);
                }
            }
        }
    }

    if (details) {
        int size = H * indicatorHeightRatio / 100;
        // Half of the shorter side at most, so that triangles in neighbouring corners don't
        // overlap.
        size = std::min(size, std::min(H, W) / 2);
        const int c = dir * size;
        // The rectangle's right edge is exclusive; the last column of the cell is one to its left.
        const int right = rect.right - 1;
        for (const auto& [position, colour] : content.indicators) {
            const COLORREF fill = foreground(colour);
            switch (position) {
            case CornerTopLeft:
                FillTriangle(dc,
                             {{rect.left + size, rect.top}, {rect.left, rect.top}, {rect.left, rect.top + c}},
                             fill);
                break;
            case CornerTopRight:
                FillTriangle(dc, {{right - size, rect.top}, {right, rect.top}, {right, rect.top + c}}, fill);
                break;
            case CornerBottomLeft:
                FillTriangle(
                    dc,
                    {{rect.left + size, rect.bottom}, {rect.left, rect.bottom}, {rect.left, rect.bottom - c}},
                    fill);
                break;
            case CornerBottomRight:
                FillTriangle(
                    dc, {{right - size, rect.bottom}, {right, rect.bottom}, {right, rect.bottom - c}}, fill);
                break;
            default:
                break;
            }
        }
        // Drawn after entries and indicators, so the arrow lies on top of them.
        if (overflow)
            FillTriangle(dc,
                         {{arrowX, arrowY},
                          {arrowX + 2 * arrowSide, arrowY},
                          {arrowX + arrowSide, arrowY + dir * arrowSide}},
                         foreground(overflowArrowColor));
    }

    // The selection fill hides the day's colours; the frame brings them back as an outline one
    // unit inside the cell. It is left out with a background override.
    if (drawSelectionFrame && cell.selection && details && content.backgroundOverride == kNoColor) {
        const int top = rect.top + dir;
        const int bottom = rect.bottom - 1;
        const int left = rect.left + 1;
        const int right = rect.right - 1;
        const auto outline = [&](COLORREF colour, const POINT* points, int count) {
            const LOGPEN previous = dc.SelectPen(LOGPEN{qmt_draw::PS_SOLID, 1, colour});
            dc.MoveTo(points[0].x, points[0].y);
            for (int i = 1; i < count; ++i)
                dc.LineTo(points[i].x, points[i].y);
            dc.SelectPen(previous);
        };
        // Compares the untinted colours, so row colour and highlighting have no influence on the
        // frame.
        if (content.firstHalfColor == content.secondHalfColor) {
            if (content.firstHalfColor != kNoColor) {
                const POINT closed[5] = {
                    {left, top}, {right, top}, {right, bottom}, {left, bottom}, {left, top}};
                outline(content.firstHalfColor, closed, 5);
            }
        } else {
            // Each half gets an outline open at the middle, so no line divides the cell, and a
            // half without a colour gets none.
            const int middle = rect.left + W / 2;
            if (content.firstHalfColor != kNoColor) {
                const POINT half[4] = {{middle, bottom}, {left, bottom}, {left, top}, {middle, top}};
                outline(content.firstHalfColor, half, 4);
            }
            if (content.secondHalfColor != kNoColor) {
                const POINT half[4] = {{middle, bottom}, {right, bottom}, {right, top}, {middle, top}};
                outline(content.secondHalfColor, half, 4);
            }
        }
    }
}

} // namespace qmt_plan
