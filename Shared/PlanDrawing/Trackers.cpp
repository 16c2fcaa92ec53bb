/*
 * Runs a mouse drag from the program's event loop: Track takes the mouse grab and installs the
 * tracker as an event filter on the application, and RouteDragEvent turns the events that matter
 * into tracker steps. The selection tracker forwards moves to its window as messages and adds
 * scroll requests from a timer, while the line tracker keeps a clamped position and has the line
 * repainted. Both finish in End, which removes the filter and the grab before it calls onEnd.
 */
#include "Trackers.h"

#include "WindowMessage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace qmt_plan {

bool MouseTakenFrom(const QObject* window)
{
    const QWidget* grabber = QWidget::mouseGrabber();
    return grabber != nullptr && grabber != window;
}

// The 16-bit casts keep the negative coordinates of a cursor left of or above the window: (-5, 20)
// packs to 0x0014FFFB, and PointFromParam turns 0xFFFB back into -5. Values outside -32768 to
// 32767 wrap.
std::intptr_t MakePointParam(const QPoint& point)
{
    const auto low = static_cast<std::uint16_t>(point.x());
    const auto high = static_cast<std::uint16_t>(point.y());
    return static_cast<std::intptr_t>(static_cast<std::uint32_t>(low) |
                                      (static_cast<std::uint32_t>(high) << 16));
}

QPoint PointFromParam(std::intptr_t param)
{
    const auto bits = static_cast<std::uint32_t>(param);
    return {static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
}

namespace {

// What a drag does with the events of its window and the key presses of the
// whole program.
enum class DragEvent
{
    None,
    Move,
    LeftUp,
    RightDown,
    Key,
    GrabLost
};

// The application filter sees the events of other objects too, so mouse and grab events count only
// when they are the window's own, while keys count wherever they go.
DragEvent Classify(QObject* watched, QObject* window, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
        return DragEvent::Key;
    case QEvent::MouseMove:
        return watched == window ? DragEvent::Move : DragEvent::None;
    case QEvent::MouseButtonRelease:
        return watched == window && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton
                   ? DragEvent::LeftUp
                   : DragEvent::None;
    case QEvent::MouseButtonPress:
        return watched == window && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton
                   ? DragEvent::RightDown
                   : DragEvent::None;
    case QEvent::WindowDeactivate:
    case QEvent::UngrabMouse:
        return watched == window ? DragEvent::GrabLost : DragEvent::None;
    default:
        return DragEvent::None;
    }
}

QPoint ClientPoint(QEvent* event)
{
    return static_cast<QMouseEvent*>(event)->position().toPoint();
}

// Hands an event of the drag to the tracker's step; true when the event is
// the drag's (it then reaches nobody else).
template <typename Tracker>
bool RouteDragEvent(Tracker& tracker, QObject* watched, QObject* window, QEvent* event)
{
    // Checked before the event is classified, so that an event of any object can reveal a lost
    // grab; the event itself then goes on to its receiver.
    if (MouseTakenFrom(window)) {
        tracker.GrabLost();
        return false;
    }
    switch (Classify(watched, window, event)) {
    case DragEvent::Key:
        // A ShortcutOverride is consumed without a step and only the KeyPress reaches the tracker,
        // so one press of Escape is not handled twice.
        if (event->type() == QEvent::KeyPress)
            tracker.KeyPress(static_cast<QKeyEvent*>(event)->key());
        return true;
    case DragEvent::Move:
        tracker.MouseMove(ClientPoint(event));
        return true;
    case DragEvent::LeftUp:
        tracker.LeftButtonUp(ClientPoint(event));
        return true;
    case DragEvent::RightDown:
        tracker.RightButtonDown();
        return true;
    case DragEvent::GrabLost:
        tracker.GrabLost();
        return false;
    case DragEvent::None:
        return false;
    }
    return false;
}

} // namespace

SelectionTracker::SelectionTracker()
{
    m_timer.callOnTimeout(this, [this] { TimerTick(); });
}

SelectionTracker::~SelectionTracker()
{
    if (m_tracking) {
        // With the callback gone, End still gives back the timer, filter and grab but does not
        // call into an owner that may be partly destroyed.
        onEnd = nullptr;
        End(kTrackerCancelled);
    }
}

bool SelectionTracker::Track()
{
    if (window == nullptr || QWidget::mouseGrabber() != nullptr) {
        if (onEnd)
            onEnd(kTrackerCancelled);
        return false;
    }
    m_tracking = true;
    // Lets TimerTick judge the cursor before the first mouse move arrives.
    m_cursor = window->mapFromGlobal(QCursor::pos());
    window->grabMouse();
    window->update();
    m_timer.setInterval(static_cast<int>(scrollDelay));
    m_timer.start();
    qApp->installEventFilter(this);
    return true;
}

void SelectionTracker::MouseMove(const QPoint& client)
{
    if (!m_tracking)
        return;
    m_cursor = client;
    window->setCursor(Qt::ArrowCursor);
    qmt_controls::SendWindowMessage(window, kTrackerMoveMessage, 0, MakePointParam(client));
}

void SelectionTracker::LeftButtonUp(const QPoint& client)
{
    if (!m_tracking)
        return;
    // The window gets the release point as a last move before onEnd runs, so the selection can end
    // where the button was let go.
    MouseMove(client);
    End(kTrackerLeftRelease);
}

void SelectionTracker::RightButtonDown()
{
    if (m_tracking)
        End(kTrackerRightPress);
}

bool SelectionTracker::KeyPress(int key)
{
    if (m_tracking && key == Qt::Key_Escape)
        End(kTrackerCancelled);
    return true;
}

unsigned SelectionTracker::TimerTick()
{
    if (!m_tracking)
        return 0;
    const QRect client = window->rect();
    if (client.contains(m_cursor))
        return 0;
    // Each axis gives at most one flag and the two combine: in a 200 by 100 client area with both
    // directions on, a cursor at (200, -3) gives 2 | 4 = 6. If the direction needed is switched
    // off, the flags stay 0 and nothing is sent.
    unsigned flags = 0;
    if (horizontalScrolling) {
        if (m_cursor.x() < client.left())
            flags |= kTrackerScrollLeft;
        else if (m_cursor.x() >= client.left() + client.width())
            flags |= kTrackerScrollRight;
    }
    if (verticalScrolling) {
        if (m_cursor.y() < client.top())
            flags |= kTrackerScrollUp;
        else if (m_cursor.y() >= client.top() + client.height())
            flags |= kTrackerScrollDown;
    }
    if (flags != 0)
        qmt_controls::SendWindowMessage(window, kTrackerScrollMessage, flags, MakePointParam(m_cursor));
    return flags;
}

void SelectionTracker::GrabLost()
{
    if (m_tracking)
        End(kTrackerCancelled);
}

bool SelectionTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_tracking)
        return false;
    return RouteDragEvent(*this, watched, window, event);
}

void SelectionTracker::End(int result)
{
    // Cleared first so that an event raised while the grab is released finds no drag to end again.
    // onEnd comes last, when the tracker is ready for a new Track.
    m_tracking = false;
    m_timer.stop();
    qApp->removeEventFilter(this);
    if (window && QWidget::mouseGrabber() == window)
        window->releaseMouse();
    if (onEnd)
        onEnd(result);
}

} // namespace qmt_plan

namespace mxt {

using namespace qmt_plan;

CLineTracker::~CLineTracker()
{
    if (m_tracking) {
        onEnd = nullptr;
        End();
    }
}

bool CLineTracker::Track(QWidget* window, int start, int lineStart, int lineEnd, const QCursor& cursor,
                         int width)
{
    if (window == nullptr || QWidget::mouseGrabber() != nullptr)
        return false;
    if (m_minimum != -1 && m_maximum != -1 && m_maximum < m_minimum)
        return false;
    m_window = window;
    m_start = start;
    m_position = start;
    m_lineStart = lineStart;
    m_lineEnd = lineEnd;
    m_width = width;
    m_cursor = cursor;
    m_tracking = true;
    window->grabMouse(cursor);
    qApp->installEventFilter(this);
    Invalidate();
    return true;
}

void CLineTracker::MouseMove(const QPoint& client)
{
    Follow(client, false);
}

void CLineTracker::LeftButtonUp(const QPoint& client)
{
    Follow(client, true);
}

void CLineTracker::Follow(const QPoint& client, bool released)
{
    if (!m_tracking)
        return;
    m_window->setCursor(m_cursor);
    int p = m_vertical ? client.x() : client.y();
    if (m_minimum != -1 && p < m_minimum)
        p = m_minimum;
    if (m_maximum != -1 && p > m_maximum)
        p = m_maximum;
    // The repaint area is derived from m_position, so the old place must be invalidated before the
    // assignment and the new one after it. A release does this even without a move, because the
    // line has to vanish once DrawLine stops painting it.
    if (p != m_position || released) {
        Invalidate();
        m_position = p;
        Invalidate();
    }
    if (released)
        End();
}

void CLineTracker::RightButtonDown()
{
    if (!m_tracking)
        return;
    // Marks the dragged place for repaint before the position goes back; End then finds m_position
    // equal to m_start and reports false.
    Invalidate();
    m_position = m_start;
    End();
}

bool CLineTracker::KeyPress(int key)
{
    if (m_tracking && key == Qt::Key_Escape)
        RightButtonDown();
    return true;
}

void CLineTracker::GrabLost()
{
    if (m_tracking)
        End();
}

qmt_draw::RECT CLineTracker::GetLineRect() const
{
    // The half is rounded down and the far side takes the rest, which keeps the full width: width
    // 5 at position 100 spans 98 to 103, width 1 spans 100 to 101.
    const int half = m_width / 2;
    if (m_vertical)
        return {m_position - half, m_lineStart, m_position + m_width - half, m_lineEnd};
    return {m_lineStart, m_position - half, m_lineEnd, m_position + m_width - half};
}

void CLineTracker::DrawLine(qmt_draw::IDeviceContext& dc) const
{
    if (!m_tracking)
        return;
    // A mid grey reads on light and dark content alike, as the inverted
    // half-tone line of a splitter did.
    const qmt_draw::LOGBRUSH brush =
        m_width <= 1
            ? qmt_draw::LOGBRUSH{qmt_draw::BS_SOLID, qmt_draw::RGB(0, 0, 0), 0}
            : qmt_draw::LOGBRUSH{qmt_draw::BS_HATCHED, qmt_draw::RGB(64, 64, 64), qmt_draw::HS_DIAGCROSS};
    dc.FillRect(GetLineRect(), brush);
}

void CLineTracker::Invalidate() const
{
    if (!m_window)
        return;
    // A QRect built from two corners includes the second one, and normalized copes with a line end
    // that lies before its start.
    const qmt_draw::RECT r = GetLineRect();
    m_window->update(
        QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom)).normalized().adjusted(-1, -1, 1, 1));
}

bool CLineTracker::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_tracking)
        return false;
    return RouteDragEvent(*this, watched, m_window.data(), event);
}

void CLineTracker::End()
{
    m_tracking = false;
    qApp->removeEventFilter(this);
    if (m_window && QWidget::mouseGrabber() == m_window)
        m_window->releaseMouse();
    if (onEnd)
        onEnd(m_position != m_start);
}

} // namespace mxt
