#pragma once
// The first and last date of a data dialog that covers a range of days:
// two date edits with spin buttons and calendar buttons under fixed ids,
// linked so that moving one past the other moves the other along.

class CDialog;

struct DateRangeControls
{
    static constexpr int kFirstDateId = 1062;
    static constexpr int kFirstCalendarId = 1063;
    static constexpr int kFirstSpinId = 1064;
    static constexpr int kLastDateId = 1065;
    static constexpr int kLastSpinId = 1066;
    static constexpr int kLastCalendarId = 1067;

    // In the dialog's constructor: the calendar buttons open the calendar
    // pop-up on their date edit.
    static void RouteCalendarButtons(CDialog& dialog);
    // In OnInitDialog: the spin buttons step their edits, the edits are linked.
    static void SetUp(CDialog& dialog);
};
