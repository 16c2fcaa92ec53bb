#pragma once
// CellContent.h: what one plan cell shows, independent of any device: the
// colours of its two halves, its entries side by side (text, bar, bar with
// text or a coloured block), the signs of modified shifts, the corner
// indicators and the colour overrides. The content creator fills it, the grids
// cache it and the cell drawer paints it. Nothing in it refers to the data
// module, so a cached content may be drawn after the data changed.
//
// Colours are COLORREF values (0x00BBGGRR); kNoColor (white) stands for "none"
// where a member says so.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qmt_plan {

using COLORREF = std::uint32_t;

// White, which stands for "no colour" in contents.
inline constexpr COLORREF kNoColor = 0xFFFFFF;

// The two colours combined by taking the smaller of each of red, green and
// blue: white is neutral, and darkening never brightens a channel.
constexpr COLORREF DarkenColor(COLORREF a, COLORREF b)
{
    COLORREF result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const COLORREF ca = (a >> shift) & 0xFF;
        const COLORREF cb = (b >> shift) & 0xFF;
        result |= (ca < cb ? ca : cb) << shift;
    }
    return result;
}

// How an entry is drawn.
enum EntryKind : int
{
    EntryText = 0,
    EntryBar = 1,
    EntryBarWithText = 2,
    EntryBackgroundOnly = 3,
};

// The part of the day an entry covers.
enum EntryPart : int
{
    PartFirstHalf = 0,
    PartWholeDay = 1,
    PartSecondHalf = 2,
};

// Text alignments of entries.
enum EntryAlignment : int
{
    AlignLeft = 0,
    AlignCentre = 1,
    AlignRight = 2,
};

// Signs of modified shifts.
enum EntrySign : int
{
    SignMinus = -1,
    SignCircle = 0,
    SignPlus = 1,
};

// Corner codes of indicators; any other code draws nothing.
enum IndicatorCorner : int
{
    CornerTopLeft = 0,
    CornerTopRight = 2,
    CornerBottomLeft = 8,
    CornerBottomRight = 10,
};

// One entry of a cell, owned by its content.
struct CCellContentEntry
{
    int fullKind = EntryText;   // drawn with details
    int compactKind = EntryBar; // drawn without details
    std::u16string text;
    COLORREF textColor = 0;
    bool bold = false;
    int alignment = AlignCentre;
    bool hasSign = false; // a sign at the entry's top left corner
    int sign = SignCircle;
    COLORREF signColor = 0;
    COLORREF barColor = 0xFF0000; // pure blue
    COLORREF backgroundColor = kNoColor;
    int part = PartWholeDay;
};

class CCellContent
{
public:
    CCellContent() = default;
    virtual ~CCellContent();
    CCellContent(const CCellContent&) = delete;
    CCellContent& operator=(const CCellContent&) = delete;

    // Deletes the entries and empties the entry and indicator lists; the
    // colours and the selectable flag stay.
    void Clear();
    // Removes an indicator of the same corner (the later ones move up), then
    // appends this one; answers the number of indicators. A later indicator
    // at a corner thus replaces an earlier one and is drawn last.
    std::size_t SetIndicator(int position, COLORREF colour);
    // Appends a new entry with the initial values and answers it.
    CCellContentEntry& AddEntry();

    COLORREF firstHalfColor = kNoColor;
    COLORREF secondHalfColor = kNoColor;
    COLORREF rowColor = kNoColor;           // combined with both halves when drawn
    COLORREF foregroundOverride = kNoColor; // unless none: every foreground colour of the cell
    COLORREF backgroundOverride = kNoColor; // unless none: fills the cell and every entry
    bool selectable = true;
    std::vector<std::unique_ptr<CCellContentEntry>> entries; // in drawing order, left to right
    std::vector<std::pair<int, COLORREF>> indicators;        // (corner, colour) in drawing order
};

} // namespace qmt_plan
