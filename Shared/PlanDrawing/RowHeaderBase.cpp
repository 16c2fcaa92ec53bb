/*
 * Paints the column of captions beside a plan grid and keeps the settings and fonts it needs.
 * LoadSettings fills the ratios and colours, and UpdateFonts turns them into two fonts and a
 * measured line height. Draw then walks the lines within the clip and hands each to DrawRow, which
 * asks the virtual methods for text, highlight and border. DrawRow paints fill and text at once
 * but merely collects the border, and Draw paints the collected borders at the end. UpdateFonts
 * has to run before a line with text is drawn, because DrawRow selects the fonts it made.
 */
#include "RowHeaderBase.h"

#include "InsertTemplate.h"
#include "PlanFonts.h"
#include "PlanServices.h"
#include "PlanSettings.h"

#include <exception>

namespace qmt_plan {

using namespace qmt_plan::settings_detail;

CRowHeaderBase::CRowHeaderBase(int continuationCaptionId)
    : m_continuationCaption(continuationCaptionId > 0 ? qmt_plan::LoadPlanString(continuationCaptionId)
                                                      : std::u16string())
{
}

void CRowHeaderBase::SetRowHeaderDefaults()
{
    m_fontSizeRatio = 100;
    m_minRowHeightRatio = 130;
    m_textColor = qmt_draw::RGB(0, 0, 0);
    m_backgroundColor = qmt_draw::RGB(255, 255, 255);
    m_boldText = false;
    m_highlightedItemBackgroundColor = qmt_draw::RGB(255, 255, 0);
    m_highlightedItemTextColor = qmt_draw::RGB(0, 0, 0);
    m_itemIndentRatio = 25;
    m_subItemIndentRatio = 50;
}

void CRowHeaderBase::LoadSettings(bool restoreDefaults)
{
    // Has to precede the reads below, which pass the current member values along; without it those
    // are the values of an earlier load.
    if (restoreDefaults)
        SetRowHeaderDefaults();
    // The border keys always restore their own defaults first.
    CDrawBase::LoadSettings();
    m_fontSizeRatio = ReadInt(m_settings, "RowHeaderFontSizeRatio", m_fontSizeRatio);
    m_minRowHeightRatio = ReadInt(m_settings, "RowHeaderFontMinRowHeightRatio", m_minRowHeightRatio);
    m_textColor = ReadColor(m_settings, "RowHeaderTextColor", m_textColor);
    m_backgroundColor = ReadColor(m_settings, "RowHeaderBackgroundColor", m_backgroundColor);
    m_boldText = ReadBool(m_settings, "RowHeaderBoldText", m_boldText);
    m_highlightedItemTextColor =
        ReadColor(m_settings, "HighlightedItemTextColor", m_highlightedItemTextColor);
    m_highlightedItemBackgroundColor =
        ReadColor(m_settings, "HighlightedItemHeaderBackgroundColor", m_highlightedItemBackgroundColor);
    m_itemIndentRatio = ReadInt(m_settings, "RowHeaderItemIndentRatio", m_itemIndentRatio);
    m_subItemIndentRatio = ReadInt(m_settings, "RowHeaderSubItemIndentRatio", m_subItemIndentRatio);
}

void CRowHeaderBase::UpdateFonts(qmt_draw::IDeviceContext& dc)
{
    // Size in tenths, cut to a whole number: 9.0 at ratio 100 gives 90, at ratio 75 it gives 67
    // (from 67.5).
    const int size = static_cast<int>(m_fontSize * 10 * m_fontSizeRatio / 100);
    m_normalFont = qmt_plan::CreatePointSizeFont(dc, m_fontName, size, false);
    m_boldFont = qmt_plan::CreatePointSizeFont(dc, m_fontName, size, true);
    m_hasFonts = true;
    // Measured with the bold font; a line height of 15 at ratio 130 gives 19. Draw steps by
    // m_rowHeight, so this value alone does not change the spacing.
    m_fontRowHeight = qmt_plan::MeasureLineHeight(dc, m_boldFont) * m_minRowHeightRatio / 100;
}

std::u16string CRowHeaderBase::FormatContinuationText(const std::u16string& text) const
{
    return qmt_toolkit::ExpandInsertTemplate(m_continuationCaption, {text});
}

void CRowHeaderBase::Draw(qmt_draw::IDeviceContext& dc, int firstRow, const qmt_draw::RECT& header,
                          const qmt_draw::RECT& clip, bool firstLine, const void* context,
                          bool dropLastBorder)
{
    // Lines without height would not advance, so the loop below might never get past the clip.
    if (m_rowHeight <= 0)
        return;
    const bool screen = IsTextMapMode(dc);
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    RowBorderLines borders;
    int failed = 0;
    // No row count is known here: the clip alone ends the loop, so the virtual methods must cope
    // with row numbers beyond the last caption.
    for (int e = 0;; ++e) {
        const qmt_draw::RECT row = PlanRowRect(screen, header.left, header.top, header.right, e, m_rowHeight);
        if (IsRowPastClip(screen, row, clip))
            break;
        if (IsRowBeforeClip(screen, row, clip))
            continue;
        try {
            DrawRow(dc, firstRow + e, row, clip, firstLine && e == 0, context, borders);
        } catch (const std::exception& error) {
            // The line stays as far as it got; the others are drawn.
            ++failed;
            // One log entry per call is enough, even if many lines fail.
            if (failed == 1)
                LogDrawingFailure(u"Drawing a row header line", error);
        }
    }
    if (dropLastBorder)
        RemoveOutermostRowBorder(borders, screen ? 1 : 0);
    // Drawn after all the fills, so that the background of the next line cannot cover a border.
    DrawRowBorders(dc, borders, header.left, header.right, {});
}

void CRowHeaderBase::DrawRow(qmt_draw::IDeviceContext& dc, int row, const qmt_draw::RECT& rowRect,
                             const qmt_draw::RECT& /*clip*/, bool firstVisible, const void* context,
                             RowBorderLines& borders)
{
    // Starts from the record's own defaults; m_textColor, m_backgroundColor and m_boldText take
    // effect only if GetRowText copies them in.
    RowHeaderRowInfo info;
    GetRowText(row, info, firstVisible, context);
    const bool highlighted = IsRowHighlighted(row);
    // Comes after GetRowText so that the highlight colours win over those it set.
    if (highlighted) {
        info.backgroundColor = m_highlightedItemBackgroundColor;
        info.textColor = m_highlightedItemTextColor;
    }
    dc.FillSolidRect(rowRect, info.backgroundColor);
    if (!info.text.empty()) {
        const qmt_draw::LOGFONT previous = dc.SelectFont(info.bold ? m_boldFont : m_normalFont);
        dc.SetTextColor(info.textColor);
        qmt_draw::RECT textRect = rowRect;
        if (info.alignment == AlignLeft)
            textRect.left += info.indent;
        else if (info.alignment == AlignRight)
            textRect.right -= info.indent;
        DrawAlignedText(dc, info.text, textRect, textRect, info.alignment);
        dc.SelectFont(previous);
    }
    int type = kRowBorderNone;
    COLORREF colour = 0;
    // The next line's highlight counts too, so IsRowHighlighted is also asked about the row after
    // the last one drawn.
    if (ChooseRowBorder(GetRowBorderType(row, context), highlighted, IsRowHighlighted(row + 1), type, colour))
        borders[{type, colour}].push_back(rowRect.bottom);
}

void CRowHeaderBase::GetRowText(int, RowHeaderRowInfo&, bool, const void*) {}

bool CRowHeaderBase::IsRowHighlighted(int)
{
    return false;
}

int CRowHeaderBase::GetRowBorderType(int, const void*)
{
    return kRowBorderNone;
}

} // namespace qmt_plan
