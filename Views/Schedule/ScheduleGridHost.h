#pragma once
// ScheduleGridHost.h: what the schedule grid asks of the windows around it.
// The top pane answers for the rows (the vertical position and the current
// row) and passes date changes on to the schedule window, which owns the
// first visible date; tests answer with their own host.

#include "DayNumber.h"

class IScheduleGridHost
{
public:
    virtual ~IScheduleGridHost() = default;

    // The grid line shown at the top of the rows area.
    virtual int FirstVisibleLine() const = 0;
    // The index of the current row in the row list, -1 for none.
    virtual int CurrentRow() const = 0;
    // The schedule window's first visible date.
    virtual DayNumber GetFirstVisibleDate() const = 0;
    // Moves the first visible date of the schedule window (clamped and stored
    // there); the time bar and every grid follow, and with repaint the view is
    // drawn at once.
    virtual void SetFirstVisibleDate(DayNumber date, bool repaint) = 0;
};
