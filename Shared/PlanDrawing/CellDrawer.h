#pragma once
// CellDrawer.h: paints one CCellContent into one cell rectangle of a device
// context: the day colours, the entries side by side as texts, bars or
// coloured blocks, the signs of modified shifts, the corner indicators, the
// overflow arrow when a cell holds more entries than it may show, and the
// selection and highlight colours.
//
// It draws in both mapping modes: MM_TEXT (pixels, y down) on screen and
// MM_LOMETRIC (tenths of a millimetre, y up) for print; every distance has a
// pixel setting and a "Lometric" one, and the context's mapping mode picks
// one. Drawing leaves the context's selected objects as it found them and
// never throws.

#include "CellContent.h"

#include <optional>
#include <qmt_drawing.h>
#include <string>

namespace qmt_settings {
class ISettings;
}

namespace qmt_plan {

class CCellDrawer
{
public:
    // fixedFontMode: the owner makes normalFont and boldFont from fontName and
    // fontPointSize; otherwise they follow the cell height (UpdateFonts).
    explicit CCellDrawer(bool fixedFontMode);
    virtual ~CCellDrawer();
    CCellDrawer(const CCellDrawer&) = delete;
    CCellDrawer& operator=(const CCellDrawer&) = delete;

    // fontName and every setting back to the default, then the keys.
    void LoadSettings();
    // Cell-height fonts: normalFont and boldFont of cellHeight × the font
    // ratio; in both modes barFont of cellHeight × the bar font ratio.
    void UpdateFonts(int cellHeight);
    // Paints the content into the rectangle (logical units of the context).
    // selected: the cell is in the selection; highlighted: its row is
    // highlighted; details: full kinds, signs, indicators and the overflow
    // arrow (else the compact kinds alone).
    void Draw(qmt_draw::IDeviceContext& dc, const CCellContent& content, const qmt_draw::RECT& rect,
              bool selected, bool highlighted, bool details) const;

    // The font description of a face (at most 31 characters) with the
    // character height (negated into lfHeight) and weight.
    static qmt_draw::LOGFONT MakeFont(std::u16string_view faceName, int height, int weight);

    std::optional<qmt_draw::LOGFONT> normalFont;
    std::optional<qmt_draw::LOGFONT> boldFont;
    std::optional<qmt_draw::LOGFONT> barFont;
    std::u16string fontName;
    int fontPointSize = 90; // tenths of a point, fixed-font mode
    bool fixedFontMode;
    int maxEntries = 1; // negative: all
    bool drawSelectionFrame = false;
    // A text wider than its part of the cell (less the text indent) is
    // drawn in a smaller size of its font, down to half its height, instead
    // of being cut at the edge (the calendar report, whose day cells are
    // narrower than they are high).
    bool shrinkTextToFit = false;
    qmt_settings::ISettings* settings;

    int fontHeightRatio;
    int barFontHeightRatio;
    int textIndent;
    int textLometricIndent;
    COLORREF selectionForegroundColor;
    COLORREF selectionBackgroundColor;
    COLORREF highlightedBackgroundColor;
    int barHeightRatio;
    int barWithTextHeightRatio;
    int barWithTextBottomPadding;
    int barWithTextBottomLometricPadding;
    int signHeightRatio;
    int signPenWidth;
    int signPenLometricWidth;
    int indicatorHeightRatio;
    COLORREF overflowArrowColor;
    int overflowArrowHeightRatio;
    int overflowArrowWidthRatio;
    int overflowArrowPaddingRight;
    int overflowArrowPaddingLometricRight;
    int overflowArrowPaddingBottom;
    int overflowArrowPaddingLometricBottom;
    int barOverflowArrowSpacing;
    int barOverflowArrowLometricSpacing;

private:
    void SetDefaults();
    void DrawContent(qmt_draw::IDeviceContext& dc, const CCellContent& content, const qmt_draw::RECT& rect,
                     bool selected, bool highlighted, bool details) const;
};

} // namespace qmt_plan
