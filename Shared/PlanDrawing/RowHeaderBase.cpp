#include "RowHeaderBase.h"

#include "InsertTemplate.h"
#include "PlanDrawingHost.h"
#include "PlanFonts.h"
#include "PlanSettings.h"

using qmt_plan_drawing::ReadColorSetting;
using qmt_plan_drawing::ReadSetting;

CRowHeaderBase::CRowHeaderBase(int continuationCaptionId)
    : m_continuationCaption(qmt_plan_drawing::LoadHostString(continuationCaptionId))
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
    if (restoreDefaults)
        SetRowHeaderDefaults();
    // The border keys always restore their own defaults first.
    CDrawBase::LoadSettings();
    ReadSetting(m_settings, "RowHeaderFontSizeRatio", m_fontSizeRatio);
    ReadSetting(m_settings, "RowHeaderFontMinRowHeightRatio", m_minRowHeightRatio);
    ReadColorSetting(m_settings, "RowHeaderTextColor", m_textColor);
    ReadColorSetting(m_settings, "RowHeaderBackgroundColor", m_backgroundColor);
    ReadSetting(m_settings, "RowHeaderBoldText", m_boldText);
    ReadColorSetting(m_settings, "HighlightedItemTextColor", m_highlightedItemTextColor);
    ReadColorSetting(m_settings, "HighlightedItemHeaderBackgroundColor", m_highlightedItemBackgroundColor);
    ReadSetting(m_settings, "RowHeaderItemIndentRatio", m_itemIndentRatio);
    ReadSetting(m_settings, "RowHeaderSubItemIndentRatio", m_subItemIndentRatio);
}

void CRowHeaderBase::UpdateFonts(qmt_draw::IDeviceContext& dc)
{
    const int size = static_cast<int>(m_fontSize * 10 * m_fontSizeRatio / 100);
    m_normalFont = qmt_plan_drawing::CreatePointSizeFont(dc, m_fontName, size, false);
    m_boldFont = qmt_plan_drawing::CreatePointSizeFont(dc, m_fontName, size, true);
    m_hasFonts = true;
    m_fontRowHeight = qmt_plan_drawing::MeasureLineHeight(dc, m_boldFont) * m_minRowHeightRatio / 100;
}

std::u16string CRowHeaderBase::FormatContinuationText(const std::u16string& text) const
{
    return qmt_toolkit::ExpandInsertTemplate(m_continuationCaption, {text});
}

void CRowHeaderBase::Draw(qmt_draw::IDeviceContext& dc, int firstRow, const qmt_draw::RECT& header,
                          const qmt_draw::RECT& clip, bool firstLine, const void* context, bool dropLastBorder)
{
    if (m_rowHeight <= 0)
        return;
    const bool screen = IsTextMapMode(dc);
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    RowBorderLines borders;
    for (int e = 0;; ++e) {
        const qmt_draw::RECT row = PlanRowRect(screen, header.left, header.top, header.right, e, m_rowHeight);
        if (IsRowPastClip(screen, row, clip))
            break;
        if (IsRowBeforeClip(screen, row, clip))
            continue;
        DrawRow(dc, firstRow + e, row, clip, firstLine && e == 0, context, borders);
    }
    if (dropLastBorder)
        RemoveOutermostRowBorder(borders, screen ? 1 : 0);
    DrawRowBorders(dc, borders, header.left, header.right, {});
}

void CRowHeaderBase::DrawRow(qmt_draw::IDeviceContext& dc, int row, const qmt_draw::RECT& rowRect,
                             const qmt_draw::RECT& /*clip*/, bool firstVisible, const void* context,
                             RowBorderLines& borders)
{
    RowHeaderRowInfo info;
    GetRowText(row, info, firstVisible, context);
    const bool highlighted = IsRowHighlighted(row);
    if (highlighted) {
        info.backgroundColor = m_highlightedItemBackgroundColor;
        info.textColor = m_highlightedItemTextColor;
    }
    dc.FillSolidRect(rowRect, info.backgroundColor);
    if (!info.text.empty()) {
        const qmt_draw::LOGFONT previous = dc.SelectFont(info.bold ? m_boldFont : m_normalFont);
        dc.SetTextColor(info.textColor);
        qmt_draw::RECT textRect = rowRect;
        if (info.alignment == kAlignLeft)
            textRect.left += info.indent;
        else if (info.alignment == kAlignRight)
            textRect.right -= info.indent;
        DrawAlignedText(dc, info.text, textRect, textRect, info.alignment);
        dc.SelectFont(previous);
    }
    int type = kRowBorderNone;
    COLORREF colour = 0;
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
