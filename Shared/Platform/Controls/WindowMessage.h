#pragma once
// WindowMessage.h: the private window messages between the main frame, the
// dialog bar and the plug-ins, as a synchronous call to a widget: a custom
// event carrying the message number, wParam and lParam, and the answer. A
// widget answers in its event() override; an unhandled message answers 0.

#include <QEvent>
#include <cstdint>

class QWidget;

namespace qmt_controls {

class CWindowMessageEvent : public QEvent
{
public:
    CWindowMessageEvent(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
    // The same number in the program and in every plug-in.
    static QEvent::Type EventType();

    unsigned message;
    std::uintptr_t wParam;
    std::intptr_t lParam;
    std::intptr_t result = 0;
};

// Delivers the message to the widget at once; its answer, or 0 for a null
// widget or an unhandled message.
std::intptr_t SendWindowMessage(QWidget* window, unsigned message, std::uintptr_t wParam,
                                std::intptr_t lParam);

} // namespace qmt_controls
