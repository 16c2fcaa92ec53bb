#pragma once
// Keeping a window on its screen: its outer rectangle, the frame that the
// window system draws around it included, never larger than the screen's
// available area (without the panels) and moved inside it.

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace qmt_platform {

struct FittedWindow
{
    QSize size;       // the window's inside
    QPoint framePos;  // the top-left corner of its frame
};

// The inside size and frame position of a window whose frame (its inside
// grown by `decoration`) lies within `area`; the inside never shrinks below
// `minimum`, and a window already inside stays as it is.
FittedWindow FitFrameInto(const QRect& area, QPoint framePos, QSize inner, QSize minimum,
                          const QMargins& decoration);

// The frame around the window's inside. The window system tells a window's
// frame only once the window is on the screen, so before that the frame of
// the window it belongs to stands in, or that of another shown window: a
// dialog gets the same frame as they. A maximised or full-screen window
// stands in only when no other does, since the window system takes its
// borders off. Pop-ups and frameless windows have none.
QMargins WindowDecoration(const QWidget& window);

// True once the window system has told the window's own frame (it is on
// the screen); a pop-up or frameless window has none to wait for.
bool HasOwnFrame(const QWidget& window);

// The room for a window's inside on its screen: the available area less the
// frame; empty when the window has no screen.
QSize AvailableRoom(const QWidget& window);

} // namespace qmt_platform
