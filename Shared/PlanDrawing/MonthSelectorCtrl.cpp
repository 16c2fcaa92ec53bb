/*
 * Shows twelve month buttons in a grid and tells the parent window which one was pressed. The
 * constructor fetches the month texts and colours; RecalcLayout then derives the button
 * rectangles, the shown texts and the font, which DrawContent paints from and HitTest partly
 * shares. A resize runs RecalcLayout, but after a change to the rows, the font name, the bold flag
 * or the height ratio it has to be called explicitly. A click leaves m_currentMonth alone, so
 * moving the selection is up to the receiver of the message.
 */
#include "MonthSelectorCtrl.h"

#include "ControlHelpers.h"
#include "DrawBase.h"
#include "PainterDC.h"
#include "PlanFonts.h"
#include "PlanServices.h"
#include "QtText.h"
#include "ShortForms.h"
#include "UserFormats.h"
#include "WindowMessage.h"

#include <QApplication>
#include <QFont>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <exception>

namespace qmt_plan {

namespace {

qmt_draw::COLORREF ToColorRef(const QColor& colour)
{
    return qmt_draw::RGB(colour.red(), colour.green(), colour.blue());
}

// Each of red, green and blue below 224 raised by 32, the others 255.
qmt_draw::COLORREF Lighten(qmt_draw::COLORREF colour)
{
    // The limit keeps the sum within a byte: 223 gives 255, while 224 would give 256.
    const auto up = [](int v) { return v < 224 ? v + 32 : 255; };
    return qmt_draw::RGB(up(qmt_draw::GetRValue(colour)), up(qmt_draw::GetGValue(colour)),
                         up(qmt_draw::GetBValue(colour)));
}

// A two-unit edge: raised buttons lit from the top left, sunken ones from
// the bottom right.
void DrawEdge(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& r, bool sunken, const QPalette& palette)
{
    const qmt_draw::COLORREF light = ToColorRef(palette.color(QPalette::Light));
    const qmt_draw::COLORREF midlight = ToColorRef(palette.color(QPalette::Midlight));
    const qmt_draw::COLORREF dark = ToColorRef(palette.color(QPalette::Dark));
    const qmt_draw::COLORREF shadow = ToColorRef(palette.color(QPalette::Shadow));
    // Sunken swaps the light and dark sides of both frames, so the same two calls below draw
    // either state.
    const qmt_draw::COLORREF outerTopLeft = sunken ? dark : midlight;
    const qmt_draw::COLORREF outerBottomRight = sunken ? light : shadow;
    const qmt_draw::COLORREF innerTopLeft = sunken ? shadow : light;
    const qmt_draw::COLORREF innerBottomRight = sunken ? midlight : dark;
    const auto frame = [&dc](const qmt_draw::RECT& f, qmt_draw::COLORREF topLeft,
                             qmt_draw::COLORREF bottomRight) {
        // The inner frame of a button two units wide or high is empty and is left out.
        if (f.right - f.left < 1 || f.bottom - f.top < 1)
            return;
        dc.FillSolidRect({f.left, f.top, f.right, f.top + 1}, topLeft);
        dc.FillSolidRect({f.left, f.top, f.left + 1, f.bottom}, topLeft);
        // Bottom and right are filled last, so the top right and bottom left corners take their
        // colour.
        dc.FillSolidRect({f.left, f.bottom - 1, f.right, f.bottom}, bottomRight);
        dc.FillSolidRect({f.right - 1, f.top, f.right, f.bottom}, bottomRight);
    };
    frame(r, outerTopLeft, outerBottomRight);
    frame({r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, innerTopLeft, innerBottomRight);
}

// What a button needs beside its text: the two-unit edges on either side,
// the unit the current month's text moves right, and one unit of air.
constexpr int kButtonEdges = 6;

} // namespace

CMonthSelectorCtrl::CMonthSelectorCtrl(QWidget* parent, int id) : QWidget(parent), m_id(id)
{
    setObjectName(QStringLiteral("id%1").arg(id));
    // Qt then does not erase the background before a paint, so DrawContent has to cover the whole
    // widget itself, which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 0; i < 12; ++i) {
        // The twelve locale constants are consecutive, so i picks the month. Without a name the
        // month's number from 1 to 12 stands in.
        const std::u16string name = qmt_toolkit::QueryLocaleInfo({}, LOCALE_SABBREVMONTHNAME1 + i);
        if (name.empty()) {
            const std::string digits = std::to_string(i + 1);
            m_monthTexts[i] = std::u16string(digits.begin(), digits.end());
        } else {
            // The first character; a surrogate pair stays whole.
            const bool pair = name.size() > 1 && name[0] >= 0xD800 && name[0] < 0xDC00;
            m_monthTexts[i] = name.substr(0, pair ? 2 : 1);
        }
    }
    const QPalette& colours = palette();
    // The colour group is named explicitly, so the result does not depend on whether the control
    // is active or enabled at this moment.
    m_textColor = ToColorRef(colours.color(QPalette::Active, QPalette::ButtonText));
    m_selectedTextColor = m_textColor;
    m_backgroundColor = ToColorRef(colours.color(QPalette::Active, QPalette::Button));
    m_selectedBackgroundColor = Lighten(ToColorRef(colours.color(QPalette::Active, QPalette::Midlight)));
    m_disabledBackgroundColor = m_backgroundColor;
    m_disabledTextColor = ToColorRef(colours.color(QPalette::Disabled, QPalette::Text));
    m_fontName = qmt_platform::FromQString(QApplication::font().family());
    // Gives DrawContent texts to show even before the first RecalcLayout.
    m_shownTexts = m_monthTexts;
}

void CMonthSelectorCtrl::RecalcLayout()
{
    const int width = this->width();
    const int height = this->height();
    // Without an area or rows the former rectangles stay, which also avoids a division by zero.
    // The grid holds all twelve months when m_rows divides 12: 2 rows give 6 columns.
    if (width > 0 && height > 0 && m_rows > 0) {
        const int rows = m_rows;
        const int columns = 12 / rows;
        const int rowHeight = height / rows;
        const int columnWidth = std::max(1, width / columns);
        const int tallerRows = rowHeight > 0 ? height % rowHeight : 0;
        // Left-over units go to the first columns, one each: width 250 in 6 columns gives 41 each
        // and 250 % 41 = 4, so four are 42 wide and two 41, together 250. Rows work alike.
        const int widerColumns = width % columnWidth;
        int top = 0;
        for (int r = 0; r < rows; ++r) {
            const int h = rowHeight + (r < tallerRows ? 1 : 0);
            int left = 0;
            for (int k = 0; k < columns; ++k) {
                const int w = width / columns + (k < widerColumns ? 1 : 0);
                m_buttons[r * columns + k] = {left, top, left + w, top + h};
                left += w;
            }
            top += h;
        }
    }

    // A one-pixel image is enough, as it serves only to measure texts at this widget's resolution
    // outside a paint event.
    qmt_draw::CImageDC measure(1, 1, logicalDpiY());
    qmt_draw::IDeviceContext& dc = measure.DC();

    // The longest form of the texts that fits every button at the user's
    // font, else the shortest.
    QFont userFont = QApplication::font();
    userFont.setFamily(qmt_platform::ToQString(m_fontName));
    userFont.setBold(m_bold);
    const qmt_draw::LOGFONT previousFont = dc.SelectFont(qmt_controls::ToLogFont(userFont));
    const auto forms = qmt_toolkit::ShortForms(
        std::vector<std::u16string>(m_monthTexts.begin(), m_monthTexts.end()), {3, 1});
    // The index i is the month's, so each text is measured against its own button. At a width of
    // 40 a text may take 34. The chosen form must have one text per month, since the copy fills
    // m_shownTexts from it.
    const std::vector<std::u16string>& shown =
        forms[qmt_toolkit::LongestFittingForm(forms, [&](std::size_t i, const std::u16string& text) {
            const qmt_draw::RECT& b = m_buttons[i];
            return dc.GetTextExtent(text).cx + kButtonEdges <= b.right - b.left;
        })];
    std::copy(shown.begin(), shown.end(), m_shownTexts.begin());
    dc.SelectFont(previousFont);

    // The largest font, in steps of 5 %, whose texts fit their buttons
    // clear of the edges.
    const int buttonHeight = m_buttons[11].bottom - m_buttons[11].top;
    double x = 1.0;
    while (true) {
        // With a ratio of 60 and buttons 40 high the first try is 24, the second 22.8, cut to 22.
        const int fontHeight = static_cast<int>(m_textHeightRatio * x * 0.01 * buttonHeight);
        m_font = qmt_plan::CreateHeightFont(m_fontName, fontHeight, m_bold);
        m_fontScale = x;
        const qmt_draw::LOGFONT previous = dc.SelectFont(m_font);
        bool fits = true;
        for (int i = 0; i < 12 && fits; ++i) {
            const qmt_draw::SIZE extent = dc.GetTextExtent(m_shownTexts[i]);
            const qmt_draw::RECT& b = m_buttons[i];
            fits = extent.cx + kButtonEdges <= b.right - b.left && extent.cy <= b.bottom - b.top;
        }
        dc.SelectFont(previous);
        if (fits)
            break;
        x *= 0.95;
        // Ends the search after 90 tries at the latest, as 0.95 to the power of 90 is just below
        // 0.01. The last font tried then stays in m_font even though its texts do not fit.
        if (x <= 0.01)
            break;
    }
    update();
}

void CMonthSelectorCtrl::DrawContent(qmt_draw::IDeviceContext& dc) const
{
    const bool enabled = isEnabled();
    dc.FillSolidRect({0, 0, width(), height()}, enabled ? m_backgroundColor : m_disabledBackgroundColor);
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    const qmt_draw::LOGFONT previous = dc.SelectFont(m_font);
    for (int i = 0; i < 12; ++i) {
        const bool current = i == m_currentMonth;
        const qmt_draw::RECT& button = m_buttons[i];
        qmt_draw::COLORREF background = current ? m_selectedBackgroundColor : m_backgroundColor;
        qmt_draw::COLORREF text = current ? m_selectedTextColor : m_textColor;
        // Disabled buttons share one pair of colours, so the current month is then marked by its
        // sunken edge and shifted text alone.
        if (!enabled) {
            background = m_disabledBackgroundColor;
            text = m_disabledTextColor;
        }
        dc.FillSolidRect(button, background);
        dc.SetTextColor(text);
        qmt_draw::RECT textRect = button;
        if (current) {
            // The text rectangle moves by one unit without changing size, which makes the button
            // look pressed; kButtonEdges already allows for the move.
            textRect.left += 1;
            textRect.top += 1;
            textRect.right += 1;
            textRect.bottom += 1;
        }
        DrawFittedText(dc, m_shownTexts[i], textRect);
        // Drawn after the fill, which covers the full button and would otherwise paint over the
        // edge.
        DrawEdge(dc, button, current, palette());
    }
    dc.SelectFont(previous);
}

int CMonthSelectorCtrl::HitTest(const QPoint& point) const
{
    for (int i = 0; i < 12; ++i) {
        const qmt_draw::RECT& b = m_buttons[i];
        // Right and bottom are exclusive, so a point on the border of two buttons belongs to one:
        // with 0 to 42 and 42 to 84, x = 42 hits the second.
        if (point.x() >= b.left && point.x() < b.right && point.y() >= b.top && point.y() < b.bottom)
            return i;
    }
    return -1;
}

void CMonthSelectorCtrl::paintEvent(QPaintEvent* event)
{
    // Exceptions must not leave a Qt event handler, so a failed paint is logged and ends here. The
    // memory context is declared after the painter and is therefore destroyed while the painter
    // still exists.
    try {
        QPainter painter(this);
        mxt::CMemoryDC memory(painter, event->rect());
        DrawContent(memory.DC());
    } catch (const std::exception& e) {
        LogDrawingFailure(u"Painting the month selector", e);
    }
}

void CMonthSelectorCtrl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const int month = HitTest(event->position().toPoint());
    // The month is sent counting from 0, so January is 0 and the test must include it; -1 means
    // that no button was hit.
    if (month >= 0)
        qmt_controls::SendWindowMessage(parentWidget(), kMonthSelectedMessage,
                                        static_cast<std::uintptr_t>(m_id), month);
}

void CMonthSelectorCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RecalcLayout();
}

void CMonthSelectorCtrl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A repaint is enough, because the enabled state changes colours but neither rectangles nor
    // font.
    if (event->type() == QEvent::EnabledChange)
        update();
}

} // namespace qmt_plan
