/*
 * Gives the view windows their common Qt handling: private messages, child placement, buffered
 * painting, partial repainting and colour conversion. Message handlers and draw functions are
 * passed in as callbacks and run inside a try block, so a standard exception is logged here
 * instead of reaching Qt. The functions keep no state between calls; a paint buffer that outlives
 * a paint belongs to the caller.
 */
#include "ViewWindows.h"

#include "ControlHelpers.h"
#include "DrawBase.h"
#include "WindowMessage.h"

#include <QCursor>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QWidget>
#include <exception>
#include <qmt_data.h>

bool DispatchWindowMessage(QEvent* event, std::u16string_view what, const WindowMessageHandler& handler)
{
    if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
        return false;
    auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
    try {
        // An empty answer leaves the event's result and accepted state as they were, but the
        // function still returns true.
        if (const std::optional<std::intptr_t> answer =
                handler(message->message, message->wParam, message->lParam)) {
            message->result = *answer;
            message->accept();
        }
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(what, e);
        message->result = 0;
        message->accept();
    }
    return true;
}

void PlaceChild(QWidget* child, const QRect& rect, bool shown)
{
    if (child == nullptr)
        return;
    // A hidden child keeps its previous geometry, as only a shown one is moved.
    if (!shown || rect.isEmpty()) {
        child->hide();
        return;
    }
    child->setGeometry(rect);
    child->show();
}

void PaintBuffered(QWidget& window, QPaintEvent* event, std::u16string_view what,
                   const std::function<void(qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client,
                                            const qmt_draw::RECT& clip)>& draw,
                   bool coversClient, mxt::CPaintBuffer* buffer)
{
    const QRect area = window.rect();
    if (area.isEmpty() || event->region().isEmpty())
        return;
    try {
        QPainter painter(&window);
        const auto start = coversClient ? mxt::CMemoryDC::Start::Undefined : mxt::CMemoryDC::Start::White;
        // Destruction runs in reverse order, also after an exception: first the saved state is
        // restored, then the memory context goes, and last the painter it was built on.
        std::optional<mxt::CMemoryDC> memory;
        if (buffer != nullptr)
            memory.emplace(painter, area, start, *buffer);
        else
            memory.emplace(painter, area, start);
        mxt::CSaveDC saved(memory->DC());
        // RECT edges are exclusive while QRect::right() is inclusive, so the edges come from the
        // size: left 10 and width 5 give 15, not 14.
        const QRect clip = event->rect();
        draw(memory->DC(), {0, 0, area.width(), area.height()},
             {clip.left(), clip.top(), clip.left() + clip.width(), clip.top() + clip.height()});
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(what, e);
    }
}

void UpdateAllBut(QWidget& window, const QWidget* kept)
{
    QRegion region(window.rect());
    // mapTo needs the window to be an ancestor; a hidden child covers nothing, so its area must be
    // repainted.
    if (kept != nullptr && kept->isVisible() && window.isAncestorOf(kept))
        region -= QRect(kept->mapTo(&window, QPoint(0, 0)), kept->size());
    window.update(region);
}

void MakeHiddenChild(QWidget& window, QWidget* parent, const char* windowClass)
{
    window.setParent(parent);
    window.setObjectName(QString::fromLatin1(windowClass));
    window.setGeometry(0, 0, 0, 0);
    window.hide();
}

std::optional<QPoint> CursorInside(const QWidget& window)
{
    const QPoint at = window.mapFromGlobal(QCursor::pos());
    if (!window.isVisible() || !window.rect().contains(at))
        return std::nullopt;
    return at;
}

qmt_draw::COLORREF ColorOf(const QColor& colour)
{
    return qmt_draw::RGB(colour.red(), colour.green(), colour.blue());
}

QColor QtColor(qmt_draw::COLORREF colour)
{
    // Red sits in the lowest byte: 0xFF8000 gives red 0, green 128 and blue 255.
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}

bool AnyDataTypeChanged(qmt_data::IData* data, std::initializer_list<const char16_t*> typeKeys)
{
    if (data == nullptr)
        return false;
    for (const char16_t* type : typeKeys)
        if (data->IsDataTypeChanged(type))
            return true;
    return false;
}
