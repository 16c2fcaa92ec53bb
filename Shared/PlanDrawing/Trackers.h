#pragma once
// Trackers.h: the two mouse drags of the plan windows, as controllers that
// follow the window's events while a button is held (the event loop keeps
// running, so painting and other windows carry on during a drag).
//
// SelectionTracker follows a drag selection in a grid window: every mouse
// move goes to the window as message 1074, and while the cursor stays
// outside the client area a timer asks the window to scroll (message 1075).
// mxt::CLineTracker drags a splitter line between limits and tells where it
// was dropped.
//
// Both take the mouse grab for the drag and refuse to start while another
// widget holds it. While a drag runs, key presses anywhere in the program
// are swallowed; Escape cancels.

#include "qmt_drawing.h"

#include <QCursor>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <cstdint>
#include <functional>

class QWidget;

namespace qmt_plan {

// Messages from the selection tracker to its window.
inline constexpr unsigned kTrackerMoveMessage = 1074;   // wParam 0, lParam the point
inline constexpr unsigned kTrackerScrollMessage = 1075; // wParam the scroll flags, lParam the point

// Scroll flags of kTrackerScrollMessage, or-ed.
inline constexpr unsigned kTrackerScrollLeft = 1;
inline constexpr unsigned kTrackerScrollRight = 2;
inline constexpr unsigned kTrackerScrollUp = 4;
inline constexpr unsigned kTrackerScrollDown = 8;

// Results of a selection drag.
inline constexpr int kTrackerCancelled = 0;   // Escape, grab lost, or refused at the start
inline constexpr int kTrackerLeftRelease = 1; // the left button was released
inline constexpr int kTrackerRightPress = 2;  // the right button was pressed

// A client point packed as a window message's lParam: x in the low 16 bits,
// y in the high 16 bits; unpacked as signed 16-bit values.
// Whether another widget holds the mouse grab than the window: Qt tells a
// window nothing when another widget takes the grab from it, so a drag asks
// with the program's next event.
bool MouseTakenFrom(const QObject* window);

std::intptr_t MakePointParam(const QPoint& point);
QPoint PointFromParam(std::intptr_t param);

// The timer id of the scroll requests.
inline constexpr int kSelectionScrollTimerId = 100;

class SelectionTracker : public QObject
{
public:
    SelectionTracker();
    ~SelectionTracker() override;

    // Starts following the window. False when another widget holds the mouse
    // grab or there is no window: then onEnd runs with kTrackerCancelled.
    bool Track();
    bool IsTracking() const { return m_tracking; }

    // The steps of a drag, also reached through the event filter.
    void MouseMove(const QPoint& client);
    void LeftButtonUp(const QPoint& client);
    void RightButtonDown();
    // Escape ends the drag; every other key is swallowed. True: consumed.
    bool KeyPress(int key);
    // The scroll request of one timer tick; the flags sent, 0 for none.
    unsigned TimerTick();
    void GrabLost();

    // Filled by the caller before Track.
    QWidget* window = nullptr;
    unsigned scrollDelay = 50; // milliseconds between scroll requests
    bool horizontalScrolling = false;
    bool verticalScrolling = false;
    std::function<void(int result)> onEnd;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void End(int result);

    bool m_tracking = false;
    QPoint m_cursor;
    QTimer m_timer;
};

} // namespace qmt_plan

namespace mxt {

class CLineTracker : public QObject
{
public:
    CLineTracker() = default;
    ~CLineTracker() override;

    // Starts dragging a line from the start position. False without doing
    // anything when another widget holds the grab, there is no window, or
    // both limits are set and the maximum lies below the minimum.
    bool Track(QWidget* window, int start, int lineStart, int lineEnd, const QCursor& cursor, int width);
    bool IsTracking() const { return m_tracking; }

    void MouseMove(const QPoint& client);
    void LeftButtonUp(const QPoint& client);
    // Puts the line back at its start and ends the drag.
    void RightButtonDown();
    // Escape acts like the right button; other keys are swallowed.
    bool KeyPress(int key);
    // Ends the drag where the line is.
    void GrabLost();

    // The line's rectangle at the current position, centred on it.
    qmt_draw::RECT GetLineRect() const;
    // Paints the line over the window's content: the owner calls it at the
    // end of its paint while the drag runs.
    void DrawLine(qmt_draw::IDeviceContext& dc) const;

    bool m_vertical = true;
    int m_position = 0;
    int m_lineStart = 0;
    int m_lineEnd = 0;
    int m_width = 1;
    int m_minimum = -1; // -1: no limit
    int m_maximum = -1;
    // Runs at the end with whether the line was dropped away from its start.
    std::function<void(bool moved)> onEnd;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Follow(const QPoint& client, bool released);
    void Invalidate() const;
    void End();

    QPointer<QWidget> m_window;
    bool m_tracking = false;
    int m_start = 0;
    QCursor m_cursor;
};

} // namespace mxt
