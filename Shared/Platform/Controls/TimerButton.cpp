/*
 * Turns mouse, key and timer events into notifications to the owner, and paints the button from
 * the same state. A press sets the tracking and inside flags and starts the delay timer, which
 * hands over to the repeat timer; a release, or the loss of the mouse, ends both through EndPress.
 * The running timer's id doubles as the mark that a press is under way, so the order in which it
 * is set and cleared matters. The event handlers at the end only translate Qt events into these
 * calls.
 */
#include "TimerButton.h"

#include "ControlHelpers.h"
#include "Dialog.h"
#include "GridCtrl.h"
#include "QtText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

namespace qmt_controls {

// Works along the row or column and across it, then maps both to x and y. Two right arrows in 40 x
// 24: the size is 48 / 3 - 2 = 14, half 7, gap 3, so the run is 17 and starts at (40 - 17) / 2 =
// 11, with 5 above. The first triangle is (11,5), (11,19), (18,12); the second starts at x = 21.
std::vector<ArrowTriangle> TimerButtonArrows(int shape, unsigned count, int width, int height, bool pressed)
{
    std::vector<ArrowTriangle> arrows;
    if (shape < TimerButtonLeft || shape > TimerButtonDown || count == 0)
        return arrows;
    const bool across = shape == TimerButtonLeft || shape == TimerButtonRight;
    // The side the arrows are measured from: the height for a row of left
    // or right arrows, the width for a column of up or down arrows.
    const int side = across ? height : width;
    const int other = across ? width : height;
    int size = 2 * side / 3 - 2;
    // An even size puts the tip exactly halfway: a side of 26 gives 15, which becomes 14.
    size -= size % 2; // even, dropping towards zero
    const int half = size / 2;
    const int gap = side / 7;
    // A run longer than the client makes the start negative, so the group overhangs at both ends.
    const long long run = (long long)count * half + ((long long)count - 1) * gap;
    // Along the row (or column) the arrows are centred as a group; across it
    // each one is centred.
    const int along0 = int((other - run) / 2);
    const int across0 = (side - size) / 2;
    const int shift = pressed ? 1 : 0;
    arrows.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        const int offset = along0 + int(i) * (half + gap);
        const int x = (across ? offset : across0) + shift;
        const int y = (across ? across0 : offset) + shift;
        const int w = across ? half : size;
        const int h = across ? size : half;
        switch (shape) {
        case TimerButtonLeft: arrows.push_back({{{x + w, y}, {x + w, y + h}, {x, y + h / 2}}}); break;
        case TimerButtonRight: arrows.push_back({{{x, y}, {x, y + h}, {x + w, y + h / 2}}}); break;
        case TimerButtonUp: arrows.push_back({{{x, y + h}, {x + w, y + h}, {x + w / 2, y}}}); break;
        // Only the down shape gets here, as the check at the top has turned away the caption and
        // unknown shapes.
        default: arrows.push_back({{{x, y}, {x + w, y}, {x + w / 2, y + h}}}); break;
        }
    }
    return arrows;
}

} // namespace qmt_controls

using namespace qmt_controls;

CTimerButton::CTimerButton(QWidget* parent) : QWidget(parent)
{
    RegisterControlClasses();
    // Qt no longer clears the background, so Paint has to cover the whole client itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    const QPalette& colours = palette();
    // The colours are read from the palette once, here; afterwards they are the owner's to change.
    m_background = ToColorRef(colours.color(QPalette::Button));
    m_foreground = ToColorRef(colours.color(QPalette::ButtonText));
    m_disabledBackground = m_background;
    m_disabledForeground = GetSysColour(*this, SysColour::GrayText);
}

CTimerButton::~CTimerButton() = default;

// An early return keeps the font made before, if there is one.
void CTimerButton::UpdateFont()
{
    if (m_caption.isEmpty() || width() <= 0 || height() <= 0)
        return;
    qmt_draw::LOGFONT font = ToLogFont(QApplication::font(this));
    if (!m_faceName.isEmpty())
        SetFaceName(font, qmt_platform::FromQString(m_faceName));
    font.lfWeight = m_fontWeight;
    // A positive height is the character cell's.
    font.lfHeight = int(0.8 * height());
    m_font = font;
    m_hasFont = true;
}

void CTimerButton::Notify(int code)
{
    NotifyParent(this, code);
    emit Notified(code);
}

void CTimerButton::StartTimer(int timerId, int milliseconds)
{
    // This is the button's own timer id, not Qt's. It is set whichever clock runs, so OnTimer can
    // compare against it.
    m_timer = timerId;
    if (m_timerSeam)
        m_timerSeam(timerId, milliseconds);
    else
        m_qtTimer.start(milliseconds, this);
}

void CTimerButton::StopTimer()
{
    // The seam needs the id of the timer being stopped, so m_timer is cleared only afterwards.
    if (m_timerSeam)
        m_timerSeam(m_timer, 0);
    else
        m_qtTimer.stop();
    m_timer = 0;
}

// The timer starts before the owner is told, so that an owner who disables or hides the button in
// its handler finds a running press to end. A second press without a release in between starts
// again with the full delay.
void CTimerButton::OnLButtonDown()
{
    m_tracking = true;
    m_inside = true;
    if (m_timer != 0)
        StopTimer();
    StartTimer(kTimerButtonDelayTimer, kTimerButtonDelayMs);
    Notify(TBN_PRESS);
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    update();
}

// Leaving the button does not stop the timer; OnTimer just stays silent until the pointer is back.
void CTimerButton::OnMouseMove(bool inside)
{
    if (!m_tracking || inside == m_inside)
        return;
    m_inside = inside;
    update();
}

void CTimerButton::OnTimer(int timerId)
{
    if (timerId != m_timer)
        return;
    // The end of the delay sends nothing itself. A button held for 450 ms thus sends TBN_PRESS at
    // about 0, 300 and 400 ms.
    if (m_timer == kTimerButtonDelayTimer) {
        StopTimer();
        StartTimer(kTimerButtonRepeatTimer, kTimerButtonRepeatMs);
    } else if (m_tracking && m_inside) {
        Notify(TBN_PRESS);
    }
}

// Clears the state before the caller notifies, so the owner sees a press that is already over. A
// second call returns false, which is why a release after a lost capture sends no TBN_RELEASE.
bool CTimerButton::EndPress()
{
    if (m_timer == 0)
        return false;
    StopTimer();
    m_tracking = false;
    m_inside = false;
    update();
    return true;
}

// The release is sent even when the pointer has left the button.
void CTimerButton::OnLButtonUp()
{
    if (EndPress())
        Notify(TBN_RELEASE);
}

void CTimerButton::OnCaptureLost()
{
    EndPress();
}

void CTimerButton::OnRButtonDown()
{
    Notify(TBN_RIGHTCLICK);
}

// Keys start no timer and set no tracking, so they bring neither a pressed look nor a TBN_RELEASE.
bool CTimerButton::OnKeyDown(int key)
{
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    Notify(TBN_PRESS);
    return true;
}

void CTimerButton::Paint(qmt_draw::IDeviceContext& dc) const
{
    mxt::CSaveDC saved(dc);
    const bool enabled = isEnabled();
    const qmt_draw::COLORREF back = enabled ? m_background : m_disabledBackground;
    const qmt_draw::COLORREF ink = enabled ? m_foreground : m_disabledForeground;
    const qmt_draw::RECT client{0, 0, width(), height()};
    if (m_drawBorder) {
        dc.SelectPen({qmt_draw::PS_SOLID, 1, m_borderColor});
        dc.SelectBrush({qmt_draw::BS_SOLID, back, 0});
        dc.Rectangle(client.left, client.top, client.right, client.bottom);
    } else {
        dc.FillSolidRect(client, back);
    }
    // The pressed look goes while the pointer is dragged off and returns with it.
    const bool pressed = m_tracking && m_inside;
    if (m_shape == TimerButtonCaption) {
        if (!m_caption.isEmpty() && m_hasFont) {
            dc.SelectFont(m_font);
            dc.SetBkMode(qmt_draw::TRANSPARENT);
            dc.SetTextColor(ink);
            // The text moves by the same one pixel as the arrows do when pressed.
            qmt_draw::RECT rect = client;
            if (pressed) {
                rect.left += 1;
                rect.top += 1;
                rect.right += 1;
                rect.bottom += 1;
            }
            dc.DrawText(qmt_platform::FromQString(m_caption), &rect,
                        qmt_draw::DT_CENTER | qmt_draw::DT_VCENTER | qmt_draw::DT_SINGLELINE | qmt_draw::DT_NOPREFIX);
        }
    } else {
        dc.SelectPen({qmt_draw::PS_SOLID, 1, ink});
        dc.SelectBrush({qmt_draw::BS_SOLID, ink, 0});
        for (const ArrowTriangle& arrow : TimerButtonArrows(m_shape, m_arrowCount, width(), height(), pressed))
            dc.Polygon(arrow.data(), int(arrow.size()));
    }
    // Drawn last, so that the frame lies over the background and the content.
    if (m_drawFocusRect && hasFocus())
        DrawFocusFrame(dc, client, ink);
}

void CTimerButton::paintEvent(QPaintEvent* event)
{
    // The caption font is made at the first paint that needs it.
    if (m_shape == TimerButtonCaption && !m_hasFont)
        UpdateFont();
    QPainter painter(this);
    mxt::CMemoryDC memory(painter, event->rect());
    Paint(memory.DC());
}

void CTimerButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonDown();
    else if (event->button() == Qt::RightButton)
        OnRButtonDown();
    event->accept();
}

void CTimerButton::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    // Qt keeps sending moves to the pressed widget when the pointer is outside it, so the position
    // has to be tested.
    OnMouseMove(rect().contains(event->position().toPoint()));
}

void CTimerButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp();
    QWidget::mouseReleaseEvent(event);
}

void CTimerButton::keyPressEvent(QKeyEvent* event)
{
    // A held key repeats the notification with the keyboard's own repeat.
    if (OnKeyDown(event->key())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void CTimerButton::timerEvent(QTimerEvent* event)
{
    // Translates Qt's timer id into the button's own.
    if (event->timerId() == m_qtTimer.timerId())
        OnTimer(m_timer);
    else
        QWidget::timerEvent(event);
}

void CTimerButton::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    UpdateFont();
}

void CTimerButton::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange) {
        // A disabled button must not go on repeating; the press ends without TBN_RELEASE.
        if (!isEnabled())
            OnCaptureLost();
        update();
    } else if (event->type() == QEvent::ActivationChange && !isActiveWindow()) {
        // Another window (a message box, say) took the mouse.
        OnCaptureLost();
    }
}

void CTimerButton::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_drawFocusRect)
        update();
}

void CTimerButton::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (m_drawFocusRect)
        update();
}

bool CTimerButton::event(QEvent* event)
{
    // Hiding ends a held press too, or its timer would keep notifying from an invisible button.
    if (event->type() == QEvent::Hide)
        OnCaptureLost();
    return QWidget::event(event);
}
