/*
 * Paints one line of text on a coloured bar, its look computed from the settings store.
 * LoadSettings fills in names, sizes and ratios, and UpdateFont turns them into the font, text
 * height and indent that painting and the wanted height use, so UpdateFont must follow each
 * LoadSettings. SetText only stores the line and asks Qt for a repaint; paintEvent then draws it
 * through DrawContent.
 */
#include "TextWnd.h"

#include "ControlHelpers.h"
#include "DrawBase.h"
#include "PainterDC.h"
#include "PlanFonts.h"
#include "PlanServices.h"
#include "PlanSettings.h"

#include <QPaintEvent>
#include <QPainter>
#include <exception>

namespace qmt_plan {

using namespace qmt_plan::settings_detail;

namespace {

constexpr int kStaticEdge = 0x20000;

} // namespace

CTextWnd::CTextWnd(std::string prefix)
    : m_settings(qmt_plan::GetPlanServices().settings), m_prefix(std::move(prefix))
{
    SetDefaults();
}

bool CTextWnd::Create(QWidget* parent, int id)
{
    if (parent == nullptr)
        return false;
    int exStyle = kStaticEdge;
    exStyle = ReadInt(m_settings, Key("WindowExStyle").c_str(), exStyle);
    setParent(parent);
    setObjectName(QStringLiteral("id%1").arg(id));
    setFrameStyle((exStyle & kStaticEdge) ? (QFrame::Panel | QFrame::Sunken) : QFrame::NoFrame);
    setLineWidth(1);
    setGeometry(0, 0, 0, 0);
    hide();
    return true;
}

void CTextWnd::SetDefaults()
{
    m_fontName = u"Arial";
    m_bold = false;
    m_italic = false;
    m_fontSize = 9.0;
    m_fontSizeRatio = 100;
    m_backgroundColor = qmt_draw::RGB(224, 224, 224);
    m_textColor = qmt_draw::RGB(0, 0, 0);
    m_windowHeightRatio = 130;
    m_indentRatio = 25;
    m_alignment = 0;
}

void CTextWnd::LoadSettings()
{
    // Each read below passes the current member as its fallback, so without this reset a setting
    // that has since been removed would keep its earlier value.
    SetDefaults();
    if (m_settings)
        m_fontName = m_settings->GetSettingOr(Key("FontName").c_str(), "ScreenFontName", true)
                         ->GetString(m_fontName.c_str());
    m_fontSize = ReadDouble(m_settings, "ScreenFontSize", m_fontSize);
    m_fontSizeRatio = ReadInt(m_settings, Key("FontSizeRatio").c_str(), m_fontSizeRatio);
    m_bold = ReadBool(m_settings, Key("BoldFont").c_str(), m_bold);
    m_italic = ReadBool(m_settings, Key("ItalicFont").c_str(), m_italic);
    m_textColor = ReadColor(m_settings, Key("TextColor").c_str(), m_textColor);
    m_backgroundColor = ReadColor(m_settings, Key("BackgroundColor").c_str(), m_backgroundColor);
    m_windowHeightRatio = ReadInt(m_settings, Key("WindowHeightRatio").c_str(), m_windowHeightRatio);
    m_indentRatio = ReadInt(m_settings, Key("IndentRatio").c_str(), m_indentRatio);
    m_alignment = ReadInt(m_settings, Key("TextAlign").c_str(), m_alignment);
}

void CTextWnd::UpdateFont()
{
    // Measured at the widget's own resolution, as its paint will draw.
    qmt_draw::CImageDC measure(1, 1, logicalDpiY());
    // Ten times the size, scaled by the ratio and cut to an integer: 9.0 at 100 gives 90, 9.5 at
    // 75 gives 71.
    const int size = static_cast<int>(m_fontSize * 10 * m_fontSizeRatio / 100);
    m_font = qmt_plan::CreatePointSizeFont(measure.DC(), m_fontName, size, m_bold, m_italic);
    m_textHeight = qmt_plan::MeasureLineHeight(measure.DC(), m_font);
    m_indent = m_textHeight * m_indentRatio / 100;
}

void CTextWnd::SetText(std::u16string_view text)
{
    m_text.clear();
    for (const char16_t c : text) {
        // A carriage return plus line feed thus leaves one blank, two line feeds leave two.
        if (c == u'\r')
            continue;
        m_text.push_back(c == u'\n' ? u' ' : c);
    }
    update();
}

void CTextWnd::DrawContent(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client) const
{
    if (IsNormalizedRectEmpty(client))
        return;
    mxt::CSaveDC saved(dc);
    dc.FillSolidRect(client, m_backgroundColor);
    dc.SelectFont(m_font);
    dc.SetTextColor(m_textColor);
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    // Only the side the text is aligned to moves in; centred text keeps the full width.
    qmt_draw::RECT textRect = client;
    if (m_alignment == AlignLeft)
        textRect.left += m_indent;
    else if (m_alignment == AlignRight)
        textRect.right -= m_indent;
    DrawAlignedText(dc, m_text, textRect, client, m_alignment);
}

void CTextWnd::paintEvent(QPaintEvent* event)
{
    if (event->region().isEmpty())
        return;
    QFrame::paintEvent(event);
    // Qt does not support exceptions leaving an event handler, so a failed drawing is logged here
    // and goes no further.
    try {
        QPainter painter(this);
        const QRect area = contentsRect();
        mxt::CMemoryDC memory(painter, area);
        // RECT ends are exclusive, whereas QRect::right() is left + width - 1, so the ends are
        // computed from width and height.
        DrawContent(memory.DC(),
                    {area.left(), area.top(), area.left() + area.width(), area.top() + area.height()});
    } catch (const std::exception& e) {
        LogDrawingFailure(u"Painting the text bar", e);
    }
}

} // namespace qmt_plan
