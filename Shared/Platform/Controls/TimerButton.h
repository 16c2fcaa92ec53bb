#pragma once
// CTimerButton: a small owner-drawn push button that repeats its click while
// it is held: it tells its owner once at the press, then, after a delay of
// 200 ms, every 100 ms while the pointer stays on it, and once at the
// release. It shows one or more arrows (left, right, up, down) or a caption.
// Notifications: TBN_PRESS at the press, each repetition and each Space or
// Return key press; TBN_RELEASE at the release of a press (not when the
// mouse capture is taken away); TBN_RIGHTCLICK for the right button. They
// go to the dialog above the button as commands of its control id and, for
// owners that are not dialogs, out of the Notified signal.
//
// The two timers run through a seam (SetTimerSeam) so that tests drive the
// repetition without waiting; the arrow geometry is a plain function.

#include "qmt_drawing.h"

#include <QBasicTimer>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

namespace qmt_controls {

inline constexpr int TBN_PRESS = 513;
inline constexpr int TBN_RELEASE = 514;
inline constexpr int TBN_RIGHTCLICK = 516;

// The timer ids: the initial delay and the repetition; 0 is none.
inline constexpr int kTimerButtonDelayTimer = 100;
inline constexpr int kTimerButtonRepeatTimer = 101;
inline constexpr int kTimerButtonDelayMs = 200;
inline constexpr int kTimerButtonRepeatMs = 100;

enum TimerButtonShape
{
    TimerButtonLeft = 0,
    TimerButtonRight = 1,
    TimerButtonUp = 2,
    TimerButtonDown = 3,
    TimerButtonCaption = 4,
};

using ArrowTriangle = std::array<qmt_draw::POINT, 3>;

// The triangles of `count` arrows of the shape in a client of the size,
// moved one pixel right and down when pressed. Left and right arrows stand
// side by side: with the height H, the arrow size a = 2H/3 - 2 made even,
// each a/2 wide and a high, H/7 apart, the row centred; up and down arrows
// the same over the width, stacked. Empty for the caption shape, any other
// shape or a count of 0.
std::vector<ArrowTriangle> TimerButtonArrows(int shape, unsigned count, int width, int height, bool pressed);

} // namespace qmt_controls

class CTimerButton : public QWidget
{
    Q_OBJECT
public:
    explicit CTimerButton(QWidget* parent = nullptr);
    ~CTimerButton() override;

    // The owner sets these directly and calls update() (UpdateFont after a
    // new caption, face or weight).
    int m_shape = qmt_controls::TimerButtonCaption;
    unsigned m_arrowCount = 1;
    QString m_caption;
    QString m_faceName;
    int m_fontWeight = 400;
    qmt_draw::COLORREF m_background;
    qmt_draw::COLORREF m_foreground;
    qmt_draw::COLORREF m_disabledBackground;
    qmt_draw::COLORREF m_disabledForeground;
    bool m_drawBorder = false;
    qmt_draw::COLORREF m_borderColor = 0;
    bool m_drawFocusRect = true;

    // Re-creates the caption font: the default GUI font (with the face name
    // when one is set) at the font weight, 0.8 times the client height.
    // Nothing for an empty caption or client.
    void UpdateFont();
    bool HasFont() const { return m_hasFont; }
    const qmt_draw::LOGFONT& CaptionFont() const { return m_font; }

    bool IsTracking() const { return m_tracking; }
    bool IsInside() const { return m_inside; }
    // The running timer: kTimerButtonDelayTimer, kTimerButtonRepeatTimer or 0.
    int RunningTimer() const { return m_timer; }

    // Starts (milliseconds > 0) or stops (0) a timer by its id. The default
    // runs a Qt timer that calls OnTimer; tests put their own clock here.
    using TimerSeam = std::function<void(int timerId, int milliseconds)>;
    void SetTimerSeam(TimerSeam seam) { m_timerSeam = std::move(seam); }

    // The mouse and timer handling, as the events deliver it; `inside` is
    // whether the pointer is over the button.
    void OnLButtonDown();
    void OnMouseMove(bool inside);
    void OnTimer(int timerId);
    void OnLButtonUp();
    void OnCaptureLost();
    void OnRButtonDown();
    // Space or Return: one press notification; true when the key was one.
    bool OnKeyDown(int key);

    void Paint(qmt_draw::IDeviceContext& dc) const;

signals:
    void Notified(int code);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;

private:
    void Notify(int code);
    // Stops a running press: false when none ran.
    bool EndPress();
    void StartTimer(int timerId, int milliseconds);
    void StopTimer();

    bool m_tracking = false;
    bool m_inside = false;
    int m_timer = 0;
    bool m_hasFont = false;
    qmt_draw::LOGFONT m_font;
    TimerSeam m_timerSeam;
    QBasicTimer m_qtTimer;
};
