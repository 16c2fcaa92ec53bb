/*
 * Connects the pop-up calendar to the date edit it serves and to that edit's linked partner.
 * OnInitDialog loads the edit's day into the calendar and places the window; after that the dialog
 * waits for notifications. A choice goes through PickFromNotification, which turns the code and
 * the selected day into a period. The result is stored in the public fields and written to the
 * edits before EndDialog, so the caller finds both ready.
 */
#include "CalendarDlg.h"

#include "CalendarCtrl.h"
#include "CalendarModel.h"
#include "ControlHelpers.h"
#include "DateTimeEdits.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace qmt_controls {

std::optional<CalendarPick> PickFromNotification(int code, DayNumber selected, int firstDayOfWeek)
{
    CalendarPick pick;
    pick.picked = selected;
    pick.first = selected;
    pick.last = selected;
    std::uint32_t month = 0, day = 0, year = 0;
    switch (code) {
    case CALN_DAYCHOSEN:
        pick.kind = PickDay;
        pick.first = pick.last = EmptyDayNumber;
        return pick;
    case CALN_WEEKCHOSEN: {
        pick.kind = PickWeek;
        const std::uint32_t weekday = selected % 7;
        const std::uint32_t first = std::uint32_t(std::clamp(firstDayOfWeek, 0, 6));
        // The added 7 keeps the unsigned difference from wrapping below zero. With a Wednesday (2)
        // and weeks from Sunday (6), (2 + 7 - 6) % 7 = 3, so the week starts three days earlier.
        pick.first = selected - (weekday + 7 - first) % 7;
        pick.last = pick.first + 6;
        return pick;
    }
    case CALN_MONTHCHOSEN:
        pick.kind = PickMonth;
        FirstDayOfMonth(pick.first);
        SetToLastDayOfMonth(pick.last);
        return pick;
    case CALN_YEARCHOSEN:
        pick.kind = PickYear;
        DayNumberToDate(selected, month, day, year);
        pick.first = DateToDayNumber(1, 1, year);
        pick.last = DateToDayNumber(12, 31, year);
        return pick;
    default:
        return std::nullopt;
    }
}

QRect PlaceCalendarPopup(const QRect& popup, const QRect& edit, const std::optional<QRect>& workArea)
{
    QRect placed(QPoint(edit.left(), edit.bottom() + 1), popup.size());
    if (!workArea)
        return placed;
    const QRect& area = *workArea;
    // QRect's right and bottom are inclusive; compare the edges past them.
    if (placed.x() + placed.width() > area.x() + area.width())
        placed.moveLeft(area.x() + area.width() - placed.width());
    // Checked after the right edge so that a pop-up wider than the work area keeps its left side
    // visible; the top edge comes last for the same reason.
    if (placed.x() < area.x())
        placed.moveLeft(area.x());
    if (placed.y() + placed.height() > area.y() + area.height())
        placed.moveTop(area.y() + area.height() - placed.height());
    if (placed.y() < area.y())
        placed.moveTop(area.y());
    return placed;
}

} // namespace qmt_controls

using namespace qmt_controls;

CCalendarDlg::CCalendarDlg(QWidget* parent) : CDialog(TemplateWithControls(kTemplateId), parent), m_pickedDate(GetToday())
{
    // A pop-up below its edit, without a title bar; a click outside it
    // closes it as Cancel.
    setWindowFlags(Qt::Popup);
    // The template's first control is the calendar.
    m_calendar = findChild<CCalendarCtrl*>();
    if (m_calendar != nullptr) {
        m_calendarId = ControlId(m_calendar);
        // CALN_DATESET is not in the list, so moving the selection by arrow keys or wheel leaves
        // the pop-up open.
        for (const int code : {CALN_RIGHTCLICK, CALN_DAYCHOSEN, CALN_WEEKCHOSEN, CALN_MONTHCHOSEN, CALN_YEARCHOSEN})
            OnCommand(m_calendarId, code, [this, code] { OnCalendarNotification(code); });
    }
}

bool CCalendarDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_dateEdit == nullptr || m_calendar == nullptr)
        return true;
    // SetDate ignores both of these markers, so an edit without a date needs today put in their
    // place.
    DayNumber date = m_dateEdit->GetDate();
    if (date == InvalidDayNumber || date == EmptyDayNumber)
        date = GetToday();
    m_calendar->SetDate(date);
    // The model lays out the Month and Year buttons only while m_rangeChoice is set, so the layout
    // is computed again after the change.
    if (m_dateEdit->m_linked != nullptr) {
        m_calendar->m_rangeChoice = true;
        m_calendar->RecalcLayout();
        m_calendar->update();
    }
    const QRect edit(m_dateEdit->mapToGlobal(QPoint(0, 0)), m_dateEdit->size());
    std::optional<QRect> workArea;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        workArea = screen->availableGeometry();
    adjustSize();
    move(PlaceCalendarPopup(QRect(pos(), size()), edit, workArea).topLeft());
    return true;
}

void CCalendarDlg::OnCalendarNotification(int code)
{
    if (code == CALN_RIGHTCLICK) {
        EndDialog(qmt_platform::IDCANCEL);
        return;
    }
    const auto pick = PickFromNotification(code, m_calendar->GetDate(), m_calendar->m_firstDayOfWeek);
    if (!pick)
        return;
    m_pickKind = pick->kind;
    m_pickedDate = pick->picked;
    m_firstDate = pick->first;
    m_lastDate = pick->last;
    if (m_dateEdit != nullptr) {
        // A day goes to this edit alone, even in a linked pair. A period is split by role: with
        // May picked from the pair's last edit, the linked edit gets 1 May and this one 31 May.
        if (pick->kind == PickDay) {
            m_dateEdit->SetDate(pick->picked);
        } else if (m_dateEdit->m_isFirstDate || m_dateEdit->m_linked == nullptr) {
            m_dateEdit->SetDate(pick->first);
            if (m_dateEdit->m_linked != nullptr)
                m_dateEdit->m_linked->SetDate(pick->last);
        } else {
            m_dateEdit->m_linked->SetDate(pick->first);
            m_dateEdit->SetDate(pick->last);
        }
    }
    EndDialog(qmt_platform::IDOK);
}
