#pragma once
// CCalendarDlg: the pop-up month calendar that a dialog opens below a date
// edit (template 134, whose one control is the calendar). The user picks a
// day; for a linked pair of date edits also a week, a month or a year,
// which sets both edits. A right click cancels.
//
// The pick itself (kind and period) and where the pop-up goes are plain
// functions, tested without a window.

#include "Dialog.h"
#include "DayNumber.h"

#include <QRect>
#include <optional>

class CCalendarCtrl;
class CDateEdit;

namespace qmt_controls {

enum CalendarPickKind : int
{
    PickDay = 0,
    PickWeek = 1,
    PickMonth = 2,
    PickYear = 3,
};

struct CalendarPick
{
    int kind = PickDay;
    DayNumber picked = EmptyDayNumber;
    DayNumber first = EmptyDayNumber;
    DayNumber last = EmptyDayNumber;
};

// What a notification of the calendar picks from its selected day: the day
// (1034), its week from the first day of the week (1036), its month (1037)
// or its year (1038). Any other code picks nothing (none).
std::optional<CalendarPick> PickFromNotification(int code, DayNumber selected, int firstDayOfWeek);

// The pop-up's rectangle: its top-left corner at the edit's bottom-left
// corner, then moved inside the work area (right, then left, then bottom,
// then top edge). Without a work area it stays below the edit.
QRect PlaceCalendarPopup(const QRect& popup, const QRect& edit, const std::optional<QRect>& workArea);

} // namespace qmt_controls

class CCalendarDlg : public CDialog
{
    Q_OBJECT
public:
    static constexpr int kTemplateId = 134;

    explicit CCalendarDlg(QWidget* parent = nullptr);

    CCalendarCtrl* Calendar() const { return m_calendar; }

    // The date edit served, not owned; set before DoModal.
    CDateEdit* m_dateEdit = nullptr;
    // After IDOK: what was picked (PickDay ... PickYear) and the dates.
    int m_pickKind = qmt_controls::PickDay;
    DayNumber m_pickedDate;
    DayNumber m_firstDate = EmptyDayNumber;
    DayNumber m_lastDate = EmptyDayNumber;

protected:
    bool OnInitDialog() override;

private:
    void OnCalendarNotification(int code);

    CCalendarCtrl* m_calendar = nullptr;
    int m_calendarId = -1;
};
