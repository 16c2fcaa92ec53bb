#pragma once
// StaffRowAnswer.h: the host's main window as far as the calendar view asks
// it, for the benchmarks that show the calendar: the staff list's current
// row (message 6125) is the first employee of the generated schedule.

#include "CalendarWnd.h"
#include "GeneratedSchedule.h"
#include "WindowMessage.h"

#include <QEvent>
#include <QWidget>

namespace vm::bench {

class StaffRowAnswer : public QWidget
{
protected:
    bool event(QEvent* event) override
    {
        if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        if (message->message != kStaffRowAskMessage)
            return QWidget::event(event);
        auto* row = reinterpret_cast<qmt_plan::ScheduleRowKey*>(message->lParam);
        *row = {};
        if (GeneratedSchedule().GetEmployees()->GetCount() > 0)
            row->employee = GeneratedSchedule().GetEmployees()->GetAt(0);
        message->result = 1;
        return true;
    }
};

} // namespace vm::bench
