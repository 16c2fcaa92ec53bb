#include "WindowMessage.h"

#include <QCoreApplication>
#include <QWidget>

namespace qmt_controls {

CWindowMessageEvent::CWindowMessageEvent(unsigned message_, std::uintptr_t wParam_, std::intptr_t lParam_)
    : QEvent(EventType()), message(message_), wParam(wParam_), lParam(lParam_)
{
}

QEvent::Type CWindowMessageEvent::EventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

std::intptr_t SendWindowMessage(QWidget* window, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam)
{
    if (window == nullptr)
        return 0;
    CWindowMessageEvent event(message, wParam, lParam);
    event.setAccepted(false);
    QCoreApplication::sendEvent(window, &event);
    return event.isAccepted() ? event.result : 0;
}

} // namespace qmt_controls
