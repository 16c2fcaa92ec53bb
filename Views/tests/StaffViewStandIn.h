#pragma once
// Stands in for the host's main window and the staff view behind it, as the
// calendar view asks them: it answers the question for the current staff row
// with the row it is told, and counts the questions.

#include "CalendarWnd.h"

#include <QEvent>
#include <QWidget>
#include <WindowMessage.h>

namespace view_test {

class StaffViewStandIn : public QWidget
{
public:
    qmt_plan::ScheduleRowKey row;
    int asked = 0;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == qmt_controls::CWindowMessageEvent::EventType()) {
            auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
            if (message->message == kStaffRowAskMessage) {
                ++asked;
                *reinterpret_cast<qmt_plan::ScheduleRowKey*>(message->lParam) = row;
                message->result = 1;
                return true;
            }
        }
        return QWidget::event(event);
    }
};

} // namespace view_test
