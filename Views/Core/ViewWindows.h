#pragma once
// ViewWindows.h: what the view windows share as Qt widgets: answering the
// private window messages, becoming a hidden child of their owner, the
// cursor position inside a window, and colours between the drawing layer
// and Qt.

#include "qmt_drawing.h"

#include <QColor>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string_view>

class QEvent;
class QPaintEvent;
class QRect;
class QWidget;

namespace qmt_data {
class IData;
}
namespace mxt {
struct CPaintBuffer;
}

// Codes of a vertical scroll request, as the scroll bar sends them.
enum ScrollCode : int
{
    ScrollLineUp = 0,
    ScrollLineDown = 1,
    ScrollPageUp = 2,
    ScrollPageDown = 3,
    ScrollThumbPosition = 4,
    ScrollThumbTrack = 5,
    ScrollTop = 6,
    ScrollBottom = 7,
};

// A window's answer to a private message, or nothing for a message it does
// not take.
using WindowMessageHandler = std::function<std::optional<std::intptr_t>(
    unsigned message, std::uintptr_t wParam, std::intptr_t lParam)>;

// True when the event is a private window message: the handler's answer is
// set (an exception is logged under `what` and answers 0). False for every
// other event, which the caller passes on.
bool DispatchWindowMessage(QEvent* event, std::u16string_view what, const WindowMessageHandler& handler);

// The window becomes a hidden child of the parent, of no size, named by its
// window class: the owner places and shows it.
void MakeHiddenChild(QWidget& window, QWidget* parent, const char* windowClass);

// Places a child and shows it, or hides it when it is switched off or its
// rectangle is empty.
void PlaceChild(QWidget* child, const QRect& rect, bool shown = true);

// Marks the window and its children for repainting, all but `kept`: a
// descendant that repaints itself when what it shows changes (a scroll bar
// as tall as the pane costs as much to paint as a tenth of the plan). Null
// keeps nothing out.
void UpdateAllBut(QWidget& window, const QWidget* kept);

// Paints the window through a memory image with the context's state saved
// and restored: `draw` gets the client rectangle and the rectangle to
// repaint. Nothing for an empty window or region; a failure is logged under
// `what` and leaves the rest undrawn.
// `coversClient`: `draw` paints every pixel of the client (a plan grid), so
// the image is not made white first. `buffer`: the window's own image and
// text cache, kept between its paints (else a shared spare image and a text
// cache of this paint alone).
void PaintBuffered(QWidget& window, QPaintEvent* event, std::u16string_view what,
                   const std::function<void(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client,
                                            const qmt_draw::RECT& clip)>& draw,
                   bool coversClient = false, mxt::CPaintBuffer* buffer = nullptr);

// The cursor position in the window's coordinates when the window is shown
// and the cursor lies inside it.
std::optional<QPoint> CursorInside(const QWidget& window);

// True when the last load or update of the data object changed any of the
// data types (by key); false without a data object.
bool AnyDataTypeChanged(qmt_data::IData* data, std::initializer_list<const char16_t*> typeKeys);

qmt_draw::COLORREF ColorOf(const QColor& colour);
QColor QtColor(qmt_draw::COLORREF colour);
