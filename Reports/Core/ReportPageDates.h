#pragma once
// The date edits of report settings pages: a day number shown in a QDateEdit
// and read back from it.

#include <DayNumber.h>
#include <Dialog.h>
#include <QDate>
#include <QDateEdit>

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

// The day into the date edit of the control id, or (saving) back from it.
inline void ExchangeDate(CDataExchange& dx, int controlId, DayNumber& day)
{
    auto* edit = dx.Dialog().Control<QDateEdit>(controlId);
    if (edit == nullptr)
        return;
    if (dx.IsSaving())
        day = FromQDate(edit->date(), day);
    else
        edit->setDate(ToQDate(day));
}

} // namespace qmt_reports
