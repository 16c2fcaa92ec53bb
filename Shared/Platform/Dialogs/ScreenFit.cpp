#include "ScreenFit.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <vector>

namespace qmt_platform {

namespace {

QMargins OwnDecoration(const QWidget& window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

// A frame the window system has told: some room around the inside, none
// negative (a window not yet created answers nonsense).
bool IsKnown(const QMargins& frame)
{
    return !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
}

} // namespace

FittedWindow FitFrameInto(const QRect& area, QPoint framePos, QSize inner, QSize minimum,
                          const QMargins& decoration)
{
    FittedWindow fitted{inner, framePos};
    const QSize room = area.size().shrunkBy(decoration);
    if (room.isEmpty())
        return fitted;
    fitted.size = inner.boundedTo(room).expandedTo(minimum);
    QRect outer(framePos, fitted.size.grownBy(decoration));
    if (outer.right() > area.right())
        outer.moveRight(area.right());
    if (outer.bottom() > area.bottom())
        outer.moveBottom(area.bottom());
    if (outer.left() < area.left())
        outer.moveLeft(area.left());
    if (outer.top() < area.top())
        outer.moveTop(area.top());
    fitted.framePos = outer.topLeft();
    return fitted;
}

namespace {

bool IsFrameless(const QWidget& window)
{
    return window.windowType() == Qt::Popup || window.windowType() == Qt::ToolTip ||
           window.windowFlags().testFlag(Qt::FramelessWindowHint);
}

} // namespace

QMargins WindowDecoration(const QWidget& window)
{
    // Pop-ups and frameless windows get no frame.
    if (IsFrameless(window))
        return {};
    const QMargins own = OwnDecoration(window);
    if (IsKnown(own))
        return own;
    // The window it belongs to first, then any other shown window; a
    // maximised one only when no other tells a frame (a dialog has the
    // borders a maximised window lost).
    std::vector<const QWidget*> others;
    if (const QWidget* parent = window.parentWidget(); parent != nullptr && parent->window()->isVisible())
        others.push_back(parent->window());
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible() &&
            (other->windowType() == Qt::Window || other->windowType() == Qt::Dialog))
            others.push_back(other);
    for (const bool maximised : {false, true})
        for (const QWidget* other : others) {
            if (other->isMaximized() || other->isFullScreen()) {
                if (!maximised)
                    continue;
            } else if (maximised) {
                continue;
            }
            const QMargins theirs = OwnDecoration(*other);
            if (IsKnown(theirs))
                return theirs;
        }
    return {};
}

bool HasOwnFrame(const QWidget& window)
{
    return IsFrameless(window) || IsKnown(OwnDecoration(window));
}

QSize AvailableRoom(const QWidget& window)
{
    const QScreen* screen = window.screen();
    if (screen == nullptr)
        return {};
    return screen->availableGeometry().size().shrunkBy(WindowDecoration(window));
}

} // namespace qmt_platform
