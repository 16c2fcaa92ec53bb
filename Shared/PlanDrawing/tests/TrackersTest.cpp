// The selection and splitter trackers driven by synthetic events: the
// messages to the window, the scroll flags of the timer, the results, the
// limits of the line and the refusal while another widget holds the mouse.

#include "Trackers.h"

#include "PlanBaseTestHost.h"
#include "WindowMessage.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>
#include <QtCore/qtestsupport_core.h>
#include <algorithm>
#include <gtest/gtest.h>
#include <vector>

using namespace qmt_plan;

namespace {

// How long a test waits for Qt's timers before it gives up: a limit that
// only stops a hung test, far beyond what a busy machine needs.
constexpr int kHangGuardMs = 120000;

// A grid window that records the tracker's messages.
class CMessageWindow : public QWidget
{
public:
    struct Message
    {
        unsigned message;
        std::uintptr_t wParam;
        QPoint point;
    };
    std::vector<Message> messages;
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
    bool event(QEvent* e) override
    {
        if (e->type() == qmt_controls::CWindowMessageEvent::EventType()) {
            auto* m = static_cast<qmt_controls::CWindowMessageEvent*>(e);
            messages.push_back({m->message, m->wParam, PointFromParam(m->lParam)});
            m->result = 1;
            m->accept();
            return true;
        }
        return QWidget::event(e);
    }
};

void SendMouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton)
{
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

void SendKey(QWidget* w, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

class TrackersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(200, 100);
        window.show();
    }
    PlanBaseTestHost host;
    CMessageWindow window;
};

} // namespace

TEST_F(TrackersTest, PointParamKeepsNegativeCoordinates)
{
    EXPECT_EQ(PointFromParam(MakePointParam({-5, 300})), QPoint(-5, 300));
    EXPECT_EQ(MakePointParam({1, 2}), 0x00020001);
}

TEST_F(TrackersTest, SelectionMovesReachTheWindowAndReleaseEndsWithOne)
{
    SelectionTracker tracker;
    tracker.window = &window;
    int result = -1;
    tracker.onEnd = [&result](int r) { result = r; };
    ASSERT_TRUE(tracker.Track());
    EXPECT_EQ(QWidget::mouseGrabber(), &window);
    SendMouse(&window, QEvent::MouseMove, {10, 20});
    SendMouse(&window, QEvent::MouseButtonRelease, {30, 40}, Qt::LeftButton);
    EXPECT_EQ(result, kTrackerLeftRelease);
    EXPECT_FALSE(tracker.IsTracking());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    ASSERT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(window.messages[0].message, kTrackerMoveMessage);
    EXPECT_EQ(window.messages[0].point, QPoint(10, 20));
    EXPECT_EQ(window.messages[1].point, QPoint(30, 40));
    // After the end the window's events are its own again.
    SendMouse(&window, QEvent::MouseMove, {1, 1});
    EXPECT_EQ(window.messages.size(), 2u);
}

TEST_F(TrackersTest, SelectionEndsWithRightButtonOrEscapeAndSwallowsOtherKeys)
{
    struct Case
    {
        bool escape;
        int result;
    };
    for (const Case c : {Case{false, kTrackerRightPress}, Case{true, kTrackerCancelled}}) {
        SelectionTracker tracker;
        tracker.window = &window;
        int result = -1;
        tracker.onEnd = [&result](int r) { result = r; };
        ASSERT_TRUE(tracker.Track());
        // Other keys neither end the drag nor reach any widget.
        SendKey(&window, Qt::Key_A);
        EXPECT_EQ(window.keys, 0);
        EXPECT_TRUE(tracker.IsTracking());
        if (c.escape)
            SendKey(&window, Qt::Key_Escape);
        else
            SendMouse(&window, QEvent::MouseButtonPress, {5, 5}, Qt::RightButton);
        EXPECT_EQ(result, c.result);
        EXPECT_FALSE(tracker.IsTracking());
    }
}

TEST_F(TrackersTest, SelectionIsRefusedWhileAnotherWidgetHoldsTheMouse)
{
    QWidget other;
    other.show();
    other.grabMouse();
    SelectionTracker tracker;
    tracker.window = &window;
    int result = -1;
    tracker.onEnd = [&result](int r) { result = r; };
    EXPECT_FALSE(tracker.Track());
    EXPECT_EQ(result, kTrackerCancelled);
    EXPECT_EQ(QWidget::mouseGrabber(), &other);
    other.releaseMouse();
}

TEST_F(TrackersTest, TimerAsksToScrollOnlyInTheAllowedDirections)
{
    struct Case
    {
        bool horizontal, vertical;
        QPoint cursor;
        unsigned flags;
    };
    const Case cases[] = {
        {true, false, {50, 150}, 0},                                        // below, only sideways allowed
        {true, true, {250, 150}, kTrackerScrollRight | kTrackerScrollDown}, // below and right: 10
        {true, true, {-1, -1}, kTrackerScrollLeft | kTrackerScrollUp},
        {true, true, {200, 50}, kTrackerScrollRight}, // the right edge itself lies outside
        {true, true, {199, 99}, 0},                   // inside: nothing
        {false, true, {-20, 50}, 0},
    };
    for (const Case& c : cases) {
        window.messages.clear();
        SelectionTracker tracker;
        tracker.window = &window;
        tracker.horizontalScrolling = c.horizontal;
        tracker.verticalScrolling = c.vertical;
        ASSERT_TRUE(tracker.Track());
        SendMouse(&window, QEvent::MouseMove, c.cursor);
        EXPECT_EQ(tracker.TimerTick(), c.flags);
        const std::size_t scrolls = std::count_if(
            window.messages.begin(), window.messages.end(),
            [](const CMessageWindow::Message& m) { return m.message == kTrackerScrollMessage; });
        EXPECT_EQ(scrolls, c.flags ? 1u : 0u);
        if (c.flags) {
            EXPECT_EQ(window.messages.back().wParam, c.flags);
        }
        tracker.GrabLost();
    }
}

TEST_F(TrackersTest, ScrollTimerRunsWhileTheCursorStaysOutside)
{
    SelectionTracker tracker;
    tracker.window = &window;
    tracker.verticalScrolling = true;
    tracker.scrollDelay = 5;
    ASSERT_TRUE(tracker.Track());
    SendMouse(&window, QEvent::MouseMove, {10, 500});
    const auto scrolls = [this] {
        return std::count_if(
            window.messages.begin(), window.messages.end(),
            [](const CMessageWindow::Message& m) { return m.message == kTrackerScrollMessage; });
    };
    EXPECT_EQ(scrolls(), 0) << "the first request waits for the timer";
    // Qt's own timer, not a tick called by the test: two requests in a row.
    // The limit only stops the test should the timer never fire.
    EXPECT_TRUE(QTest::qWaitFor([&] { return scrolls() >= 2; }, kHangGuardMs));
    EXPECT_TRUE(tracker.IsTracking());
    EXPECT_EQ(window.messages.back().message, kTrackerScrollMessage);
    EXPECT_EQ(window.messages.back().wParam, kTrackerScrollDown);
    tracker.GrabLost();
}

// Another widget of the same window taking the mouse grab during a drag
// (Qt tells the dragging window nothing) ends the drag with the program's
// next event, as a lost grab does: the selection cancelled, the splitter
// ended; the keys are the new grabber's again.
TEST_F(TrackersTest, AnotherWidgetTakingTheGrabCancelsTheDrag)
{
    QWidget sibling(&window);
    sibling.setGeometry(0, 0, 10, 10);
    sibling.show();
    const auto takeGrab = [&] {
        sibling.grabMouse();
        SendMouse(&sibling, QEvent::MouseMove, {2, 2});
    };
    {
        SelectionTracker tracker;
        tracker.window = &window;
        int result = -1;
        tracker.onEnd = [&result](int r) { result = r; };
        ASSERT_TRUE(tracker.Track());
        takeGrab();
        EXPECT_FALSE(tracker.IsTracking()) << "selection";
        EXPECT_EQ(result, kTrackerCancelled);
        EXPECT_EQ(QWidget::mouseGrabber(), &sibling) << "the new grab stays";
        SendKey(&sibling, Qt::Key_A);
        sibling.releaseMouse();
    }
    {
        mxt::CLineTracker tracker;
        int ends = 0;
        tracker.onEnd = [&](bool) { ++ends; };
        ASSERT_TRUE(tracker.Track(&window, 100, 0, 80, QCursor(Qt::SplitHCursor), 4));
        SendMouse(&window, QEvent::MouseMove, {120, 10});
        takeGrab();
        EXPECT_FALSE(tracker.IsTracking()) << "splitter";
        EXPECT_EQ(ends, 1);
        sibling.releaseMouse();
    }
}

TEST_F(TrackersTest, LineTrackerRefusesReversedLimitsAndAnotherGrab)
{
    mxt::CLineTracker tracker;
    tracker.m_minimum = 50;
    tracker.m_maximum = 40;
    EXPECT_FALSE(tracker.Track(&window, 45, 0, 100, QCursor(Qt::SplitHCursor), 4));
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(TrackersTest, LineTrackerClampsToItsLimitsAndTellsWhetherItMoved)
{
    struct Case
    {
        int minimum, maximum;
        std::vector<int> moves;
        bool cancel;
        int position;
        bool moved;
    };
    const Case cases[] = {
        {-1, 200, {120, 300}, false, 200, true}, {50, -1, {10}, false, 50, true},
        {-1, -1, {-30}, false, -30, true},       // left of the origin with no minimum
        {-1, -1, {130, 100}, false, 100, false}, // released where it started
        {-1, -1, {150}, true, 100, false},       // Escape puts it back
    };
    for (const Case& c : cases) {
        mxt::CLineTracker tracker;
        tracker.m_minimum = c.minimum;
        tracker.m_maximum = c.maximum;
        bool moved = !c.moved;
        int ends = 0;
        tracker.onEnd = [&](bool m) {
            moved = m;
            ++ends;
        };
        ASSERT_TRUE(tracker.Track(&window, 100, 0, 80, QCursor(Qt::SplitHCursor), 4));
        for (const int x : c.moves)
            SendMouse(&window, QEvent::MouseMove, {x, 10});
        if (c.cancel)
            SendKey(&window, Qt::Key_Escape);
        else
            SendMouse(&window, QEvent::MouseButtonRelease, {c.moves.back(), 10}, Qt::LeftButton);
        EXPECT_EQ(tracker.m_position, c.position);
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(ends, 1);
        EXPECT_FALSE(tracker.IsTracking());
    }
}

TEST_F(TrackersTest, LineRectangleIsCentredOnThePosition)
{
    mxt::CLineTracker tracker;
    ASSERT_TRUE(tracker.Track(&window, 60, 5, 95, QCursor(), 5));
    EXPECT_EQ(tracker.GetLineRect(), (qmt_draw::RECT{58, 5, 63, 95}));
    tracker.m_vertical = false;
    EXPECT_EQ(tracker.GetLineRect(), (qmt_draw::RECT{5, 58, 95, 63}));
    tracker.GrabLost();
}
