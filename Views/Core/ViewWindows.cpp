#include "ViewWindows.h"

#include "DrawBase.h"
#include "WindowMessage.h"

#include <QCursor>
#include <QWidget>
#include <exception>

bool DispatchWindowMessage(QEvent* event, std::u16string_view what, const WindowMessageHandler& handler)
{
    if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
        return false;
    auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
    try {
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
    return QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
}
