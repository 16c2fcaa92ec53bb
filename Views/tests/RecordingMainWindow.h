#pragma once
// The host's main window as the view windows see it: records the messages
// they send it (id and wParam) and answers each with 1.

#include <QWidget>
#include <WindowMessage.h>
#include <cstdint>
#include <utility>
#include <vector>

namespace view_test {

class CRecordingMainWindow : public QWidget
{
public:
    std::vector<std::pair<unsigned, std::uintptr_t>> messages;
    bool event(QEvent* event) override
    {
        if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        messages.emplace_back(message->message, message->wParam);
        message->result = 1;
        message->accept();
        return true;
    }
};

} // namespace view_test
