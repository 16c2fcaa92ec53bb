#pragma once
// RowHeaderBase.h: CRowHeaderBase draws the column of captions left of a
// plan grid: one line per grid line, filled with a background colour and an
// optional caption, separated by the grid's kinds of row borders. Derived
// classes answer each line's text, colours and border.

#include "DrawBase.h"

#include <string>

namespace qmt_plan {

// What a derived row header tells about one line.
struct RowHeaderRowInfo
{
    std::u16string text;
    bool bold = false;
    COLORREF backgroundColor = qmt_draw::RGB(255, 255, 255);
    COLORREF textColor = qmt_draw::RGB(0, 0, 0);
    int alignment = AlignLeft;
    int indent = 0; // device units, from the left (left alignment) or the right (right alignment)
};

class CRowHeaderBase : public CDrawBase
{
public:
    // The continuation caption is the string of the id (none for 0 or below);
    // its "%1" takes the caption of a row continued from above.
    explicit CRowHeaderBase(int continuationCaptionId = 0);
    ~CRowHeaderBase() override = default;

    void LoadSettings(bool restoreDefaults);
    void SetRowHeaderDefaults();
    // Makes the normal and bold fonts of the font name at font size × ratio
    // for the context and the font row height (line height × minimum row
    // height ratio).
    void UpdateFonts(qmt_draw::IDeviceContext& dc);
    // The continuation caption with the text in place of its placeholder.
    std::u16string FormatContinuationText(const std::u16string& text) const;

    // Draws the lines from firstRow in the header rectangle as far as the
    // clipping rectangle reaches; nothing while the row height is 0.
    virtual void Draw(qmt_draw::IDeviceContext& dc, int firstRow, const qmt_draw::RECT& header,
                      const qmt_draw::RECT& clip, bool firstLine, const void* context, bool dropLastBorder);
    virtual void DrawRow(qmt_draw::IDeviceContext& dc, int row, const qmt_draw::RECT& rowRect,
                         const qmt_draw::RECT& clip, bool firstVisible, const void* context,
                         RowBorderLines& borders);
    // Fills the line's record; the default leaves it as it is.
    virtual void GetRowText(int row, RowHeaderRowInfo& info, bool firstVisible, const void* context);
    virtual bool IsRowHighlighted(int row);
    virtual int GetRowBorderType(int row, const void* context);

    qmt_draw::LOGFONT m_normalFont;
    qmt_draw::LOGFONT m_boldFont;
    bool m_hasFonts = false;
    int m_rowHeight = 0;
    std::u16string m_continuationCaption;
    std::u16string m_fontName = u"Arial";
    double m_fontSize = 9.0;
    int m_fontSizeRatio = 100;
    int m_minRowHeightRatio = 130;
    COLORREF m_textColor = qmt_draw::RGB(0, 0, 0);
    COLORREF m_backgroundColor = qmt_draw::RGB(255, 255, 255);
    bool m_boldText = false;
    COLORREF m_highlightedItemBackgroundColor = qmt_draw::RGB(255, 255, 0);
    COLORREF m_highlightedItemTextColor = qmt_draw::RGB(0, 0, 0);
    int m_itemIndentRatio = 25;
    int m_subItemIndentRatio = 50;
    int m_fontRowHeight = 0;
};

} // namespace qmt_plan
