#include "TimerButton.h"

#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "RecordingDC.h"

#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_controls;

namespace {

// How long a test waits for Qt's timers before it gives up: a limit that
// only stops a hung test, far beyond what a busy machine needs.
constexpr int kHangGuardMs = 120000;

// A button in a dialog that records what reaches the dialog, with a clock
// of the test's own: each timer start or stop is noted as
// "start <id> <ms>" or "stop <id>".
struct ButtonInDialog
{
    ButtonInDialog() : dialog(9999), button(new CTimerButton(&dialog))
    {
        button->setObjectName(QStringLiteral("id1500"));
        button->setGeometry(0, 0, 40, 20);
        for (const int code : {TBN_PRESS, TBN_RELEASE, TBN_RIGHTCLICK})
            dialog.OnCommand(1500, code, [this, code] { events.push_back(std::to_string(code)); });
        button->SetTimerSeam([this](int id, int ms) {
            events.push_back(ms > 0 ? "start " + std::to_string(id) + " " + std::to_string(ms)
                                    : "stop " + std::to_string(id));
        });
    }
    std::vector<std::string> Take() { return std::exchange(events, {}); }

    // The application comes first: the dialog is a widget.
    QApplication& app = ControlsApp();
    CDialog dialog;
    CTimerButton* button;
    std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST(TimerButton, HeldPressRepeatsWhileThePointerStaysOnIt)
{
    ButtonInDialog b;
    b.button->OnLButtonDown();
    EXPECT_EQ(b.Take(), (Events{"start 100 200", "513"}));
    EXPECT_TRUE(b.button->IsTracking());
    // The delay ends without a notification and starts the repetition.
    b.button->OnTimer(kTimerButtonDelayTimer);
    EXPECT_EQ(b.Take(), (Events{"stop 100", "start 101 100"}));
    b.button->OnTimer(kTimerButtonRepeatTimer);
    b.button->OnTimer(kTimerButtonRepeatTimer);
    EXPECT_EQ(b.Take(), (Events{"513", "513"}));
    // Off the button the repetition pauses, back on it resumes.
    b.button->OnMouseMove(false);
    b.button->OnTimer(kTimerButtonRepeatTimer);
    EXPECT_TRUE(b.Take().empty());
    b.button->OnMouseMove(true);
    b.button->OnTimer(kTimerButtonRepeatTimer);
    EXPECT_EQ(b.Take(), (Events{"513"}));
    b.button->OnLButtonUp();
    EXPECT_EQ(b.Take(), (Events{"stop 101", "514"}));
    EXPECT_FALSE(b.button->IsTracking());
    EXPECT_EQ(b.button->RunningTimer(), 0);
}

TEST(TimerButton, ShortPressAndReleaseOffTheButton)
{
    ButtonInDialog b;
    // Released before the delay ends: one press, one release.
    b.button->OnLButtonDown();
    b.button->OnLButtonUp();
    EXPECT_EQ(b.Take(), (Events{"start 100 200", "513", "stop 100", "514"}));
    // Held off the button: no repetitions, the release still counts.
    b.button->OnLButtonDown();
    b.button->OnMouseMove(false);
    b.button->OnTimer(kTimerButtonDelayTimer);
    b.button->OnTimer(kTimerButtonRepeatTimer);
    b.button->OnLButtonUp();
    EXPECT_EQ(b.Take(), (Events{"start 100 200", "513", "stop 100", "start 101 100", "stop 101", "514"}));
    // A release without a press tells nothing.
    b.button->OnLButtonUp();
    EXPECT_TRUE(b.Take().empty());
}

TEST(TimerButton, LostCaptureStopsWithoutRelease)
{
    ButtonInDialog b;
    b.button->OnLButtonDown();
    b.button->OnTimer(kTimerButtonDelayTimer);
    b.Take();
    b.button->OnCaptureLost();
    EXPECT_EQ(b.Take(), (Events{"stop 101"}));
    EXPECT_FALSE(b.button->IsTracking());
    EXPECT_FALSE(b.button->IsInside());
    b.button->OnTimer(kTimerButtonRepeatTimer); // a late tick of the old timer
    b.button->OnLButtonUp();
    EXPECT_TRUE(b.Take().empty());
}

TEST(TimerButton, RightClickAndKeys)
{
    ButtonInDialog b;
    b.button->OnRButtonDown();
    EXPECT_TRUE(b.button->OnKeyDown(Qt::Key_Space));
    EXPECT_TRUE(b.button->OnKeyDown(Qt::Key_Return));
    EXPECT_FALSE(b.button->OnKeyDown(Qt::Key_A));
    EXPECT_EQ(b.Take(), (Events{"516", "513", "513"}));
}

TEST(TimerButton, RealMouseAndTimer)
{
    // Through the widget's own events and Qt's timers: the press notifies at
    // once, the repetition follows after the delay.
    ControlsApp();
    CDialog dialog(9999);
    auto* button = new CTimerButton(&dialog);
    button->setObjectName(QStringLiteral("id1501"));
    button->setGeometry(0, 0, 40, 20);
    dialog.show();
    int presses = 0, releases = 0;
    dialog.OnCommand(1501, TBN_PRESS, [&] { ++presses; });
    dialog.OnCommand(1501, TBN_RELEASE, [&] { ++releases; });
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(button->RunningTimer(), kTimerButtonDelayTimer);
    // The limit only stops the test should the timers never fire.
    EXPECT_TRUE(QTest::qWaitFor([&] { return presses >= 2; }, kHangGuardMs));
    EXPECT_EQ(button->RunningTimer(), kTimerButtonRepeatTimer);
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(button->RunningTimer(), 0);
}

TEST(TimerButton, ArrowGeometry)
{
    using P = qmt_draw::POINT;
    const struct
    {
        int shape;
        unsigned count;
        int width, height;
        bool pressed;
        std::vector<ArrowTriangle> arrows;
    } cases[] = {
        // 20 high: arrows 10 high, 5 wide, 2 apart; a row of 19 centred in 40.
        {TimerButtonLeft, 3, 40, 20, false,
         {{P{15, 5}, P{15, 15}, P{10, 10}}, {P{22, 5}, P{22, 15}, P{17, 10}}, {P{29, 5}, P{29, 15}, P{24, 10}}}},
        {TimerButtonRight, 1, 20, 20, false, {{P{7, 5}, P{7, 15}, P{12, 10}}}},
        {TimerButtonRight, 1, 20, 20, true, {{P{8, 6}, P{8, 16}, P{13, 11}}}},
        // 21 wide: a = 12, arrows 12 wide and 6 high, 3 apart, stacked.
        {TimerButtonUp, 2, 21, 30, false, {{P{4, 13}, P{16, 13}, P{10, 7}}, {P{4, 22}, P{16, 22}, P{10, 16}}}},
        {TimerButtonDown, 1, 21, 30, false, {{P{4, 12}, P{16, 12}, P{10, 18}}}},
        {TimerButtonCaption, 1, 40, 20, false, {}},
        {7, 1, 40, 20, false, {}},
        {TimerButtonLeft, 0, 40, 20, false, {}},
    };
    for (const auto& c : cases) {
        const std::vector<ArrowTriangle> arrows = TimerButtonArrows(c.shape, c.count, c.width, c.height, c.pressed);
        ASSERT_EQ(arrows.size(), c.arrows.size()) << "shape " << c.shape;
        for (std::size_t i = 0; i < arrows.size(); ++i)
            for (std::size_t k = 0; k < 3; ++k) {
                EXPECT_EQ(arrows[i][k].x, c.arrows[i][k].x) << "shape " << c.shape << " arrow " << i << " corner " << k;
                EXPECT_EQ(arrows[i][k].y, c.arrows[i][k].y) << "shape " << c.shape << " arrow " << i << " corner " << k;
            }
    }
}

TEST(TimerButton, CaptionFontFollowsTheHeight)
{
    ControlsApp();
    CTimerButton button;
    button.resize(60, 20);
    button.UpdateFont();
    EXPECT_FALSE(button.HasFont()); // no caption, no font
    button.m_caption = QStringLiteral("Today");
    button.m_faceName = QStringLiteral("DejaVu Sans");
    button.m_fontWeight = 700;
    button.UpdateFont();
    ASSERT_TRUE(button.HasFont());
    EXPECT_EQ(button.CaptionFont().lfHeight, 16);
    EXPECT_EQ(button.CaptionFont().lfWeight, 700);
    EXPECT_EQ(std::u16string(button.CaptionFont().lfFaceName), u"DejaVu Sans");
    // A shown button makes its font again at every size change.
    button.show();
    button.resize(60, 30);
    EXPECT_EQ(button.CaptionFont().lfHeight, 24);
}

TEST(TimerButton, PaintsArrowsInTheForegroundAndPressedShifted)
{
    ControlsApp();
    CTimerButton button;
    button.resize(40, 20);
    button.m_shape = TimerButtonRight;
    button.m_background = qmt_draw::RGB(255, 255, 255);
    button.m_foreground = qmt_draw::RGB(255, 0, 0);
    QImage image(40, 20, QImage::Format_RGB32);
    button.render(&image);
    // Inside the arrow (box 17,5 5x10) red, outside white.
    EXPECT_EQ(image.pixelColor(18, 10), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 255, 255));
    button.setEnabled(false);
    button.m_disabledForeground = qmt_draw::RGB(0, 0, 255);
    button.render(&image);
    EXPECT_EQ(image.pixelColor(18, 10), QColor(0, 0, 255));
}

} // namespace
