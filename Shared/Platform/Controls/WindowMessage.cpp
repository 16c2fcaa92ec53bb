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
    // A fixed number, not one registered at run time: the program and each
    // plug-in hold their own copy of this code, and the messages cross
    // between them. Qt hands out registered numbers from the top of the user
    // range downwards, so this one stays clear of them.
    return QEvent::Type(QEvent::User + 6000);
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
