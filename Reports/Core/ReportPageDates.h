#pragma once
// The date edits of report settings pages: a day number shown in a QDateEdit
// (a calendar pop-up of its own) or in the application's date edit with its
// spin and calendar buttons, and read back from it.

#include <ControlWrappers.h>
#include <DayNumber.h>
#include <Dialog.h>
#include <NumericEdits.h>
#include <QDate>
#include <QDateEdit>
#include <SmallDialogs.h>
#include <initializer_list>

namespace qmt_reports {

inline QDate ToQDate(DayNumber day)
{
    std::uint32_t month = 0, dayOfMonth = 0, year = 0;
    DayNumberToDate(day, month, dayOfMonth, year);
    return QDate(static_cast<int>(year), static_cast<int>(month), static_cast<int>(dayOfMonth));
}

// The date an edit shows; the given one when the edit holds none.
inline DayNumber FromQDate(const QDate& date, DayNumber fallback)
{
    if (!date.isValid() || date.year() < 1)
        return fallback;
    const DayNumber day =
        DateToDayNumber(static_cast<std::uint32_t>(date.month()), static_cast<std::uint32_t>(date.day()),
                        static_cast<std::uint32_t>(date.year()));
    return day != 0 ? day : fallback;
}

// The day into the date edit of the control id, or (saving) back from it;
// saving keeps the day when the edit holds none.
inline void ExchangeDate(CDataExchange& dx, int controlId, DayNumber& day)
{
    auto* edit = dx.Dialog().Control<QDateEdit>(controlId);
    if (edit == nullptr) {
        if (dx.Dialog().Control<CDateEdit>(controlId) != nullptr)
            DDX_DayNumber(dx, controlId, day);
        return;
    }
    if (dx.IsSaving())
        day = FromQDate(edit->date(), day);
    else
        edit->setDate(ToQDate(day));
}

// The application's date edits of a page, each with its spin button and its
// calendar button (ids of edit, spin, calendar); nothing for a missing one.
struct DateEditButtons
{
    int edit;
    int spin;
    int calendar;
};

inline void InitDateEditButtons(CDialog& page, std::initializer_list<DateEditButtons> edits)
{
    for (const DateEditButtons& ids : edits) {
        if (page.Control<CDateEdit>(ids.edit) == nullptr)
            continue;
        if (auto* spin = page.Control<CCustomSpinButtonCtrl>(ids.spin))
            spin->SetBuddy(page.GetDlgItem(ids.edit));
        const int editId = ids.edit;
        page.OnCommand(ids.calendar, BN_CLICKED, [&page, editId] {
            if (auto* dateEdit = page.Control<CDateEdit>(editId))
                OpenCalendarPopup(*dateEdit, &page);
        });
    }
}

// The date range of a page: from 1062 (spin 1064, calendar 1063) to 1065
// (spin 1066, calendar 1067).
inline void InitDateRangeButtons(CDialog& page)
{
    InitDateEditButtons(page, {{1062, 1064, 1063}, {1065, 1066, 1067}});
}

} // namespace qmt_reports
