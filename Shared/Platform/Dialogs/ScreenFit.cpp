#include "ScreenFit.h"

#include <QApplication>
#include <QWidget>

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

QMargins WindowDecoration(const QWidget& window)
{
    // Pop-ups and frameless windows get no frame.
    if (window.windowType() == Qt::Popup || window.windowType() == Qt::ToolTip ||
        window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    const QMargins own = OwnDecoration(window);
    if (IsKnown(own))
        return own;
    if (const QWidget* parent = window.parentWidget(); parent != nullptr && parent->window()->isVisible()) {
        const QMargins theirs = OwnDecoration(*parent->window());
        if (IsKnown(theirs))
            return theirs;
    }
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() ||
            (other->windowType() != Qt::Window && other->windowType() != Qt::Dialog))
            continue;
        const QMargins theirs = OwnDecoration(*other);
        if (IsKnown(theirs))
            return theirs;
    }
    return {};
}

} // namespace qmt_platform
