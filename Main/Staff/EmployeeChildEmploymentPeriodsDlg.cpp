/*
 * Edits an employee's employment periods as a working set that reaches the data changes only in
 * SaveChanges. The small dialog turns two pairs of radio buttons and two date fields into a
 * DateRangeEdit, and EditPeriod copies its result into a period. New periods are created through
 * the scratch employee's collection and then appended to m_periods. Once an edit is accepted, the
 * list is refilled and the host is told to refresh its employment information. In these values a
 * day number of 0 means that the side is open.
 */
#include "EmployeeChildEmploymentPeriodsDlg.h"

#include "StaffSettings.h"

#include <ControlHelpers.h>
#include <ControlWrappers.h>
#include <CustomListCtrl.h>
#include <DialogHelpers.h>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <SmallDialogs.h>
#include <qmt_data_employees.h>

namespace qmt_staff {

namespace {

Period PeriodOf(qmt_data::IEmploymentPeriod* period)
{
    return {period->GetStart(), period->GetEnd()};
}

} // namespace

CEmploymentPeriodDlg::CEmploymentPeriodDlg(bool isNew, const DateRangeEdit& range, QWidget* parent)
    : CEmploymentPeriodDlg(TemplateId, isNew, range, parent)
{
}

CEmploymentPeriodDlg::CEmploymentPeriodDlg(int templateId, bool isNew, const DateRangeEdit& range, QWidget* parent)
    : CDialog(qmt_controls::TemplateWithControls(templateId), parent), m_new(isNew), m_range(range)
{
    // Each side has two radio buttons with consecutive ids, 1133 and 1134 for the start, 1135 and
    // 1136 for the end. A click on one of the four re-evaluates both sides.
    for (int id : {NoStartId, NoStartId + 1, NoEndId, NoEndId + 1})
        OnCommand(id, BN_CLICKED, [this] { UpdateControls(); });
    OnCommand(StartCalendarId, BN_CLICKED, [this] { OnCalendar(DateRangeEdit::Start); });
    OnCommand(EndCalendarId, BN_CLICKED, [this] { OnCalendar(DateRangeEdit::End); });
}

bool CEmploymentPeriodDlg::OnInitDialog()
{
    setWindowTitle(qmt_platform::LoadResString(m_new ? 9100 : 9101));
    auto* start = Control<CDateEdit>(StartId);
    auto* end = Control<CDateEdit>(EndId);
    if (start != nullptr && end != nullptr)
        qmt_controls::LinkDateEdits(*start, *end);
    CDialog::OnInitDialog();
    // Comes after the base class's initialisation, because UpdateControls reads the controls back
    // into m_range and they must hold the preset values by then.
    UpdateControls();
    return true;
}

void CEmploymentPeriodDlg::DoDataExchange(CDataExchange& dx)
{
    // Index 0 of a radio pair stands for an open side and index 1 for a dated one. A range with a
    // start but no end therefore shows the choices 1 and 0.
    int startChoice = m_range.dated[DateRangeEdit::Start] ? 1 : 0;
    int endChoice = m_range.dated[DateRangeEdit::End] ? 1 : 0;
    DDX_Radio(dx, NoStartId, startChoice);
    DDX_Radio(dx, NoEndId, endChoice);
    // The dates are exchanged even for an open side, so a date stays in its field while the user
    // switches the radio buttons back and forth.
    DDX_DayNumber(dx, StartId, m_range.date[DateRangeEdit::Start]);
    DDX_DayNumber(dx, EndId, m_range.date[DateRangeEdit::End]);
    if (dx.IsSaving()) {
        m_range.dated[DateRangeEdit::Start] = startChoice == 1;
        m_range.dated[DateRangeEdit::End] = endChoice == 1;
    }
}

void CEmploymentPeriodDlg::UpdateControls()
{
    UpdateData(true);
    const bool start = m_range.dated[DateRangeEdit::Start];
    const bool end = m_range.dated[DateRangeEdit::End];
    // The offsets differ because the ids are laid out differently: the start's calendar button is
    // StartId + 1, so its third control is StartId + 2, whereas the end's calendar button is EndId
    // + 2 and its third control EndId + 1.
    for (int id : {StartId, StartId + 2, StartCalendarId})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(start);
    for (int id : {EndId, EndId + 1, EndCalendarId})
        if (QWidget* control = GetDlgItem(id))
            control->setEnabled(end);
    qmt_controls::FocusIfNoControlFocused(*this, 1);
}

// A single picked day, or a popup that gives no pick, ends here. For a longer pick the edits are
// read into m_range, ApplyCalendarPick adjusts it, and the result is written back before the
// controls are enabled to match. Without the first read, the adjustment would work on outdated
// dates.
void CEmploymentPeriodDlg::OnCalendar(int side)
{
    auto* edit = Control<CDateEdit>(side == DateRangeEdit::Start ? StartId : EndId);
    qmt_controls::CalendarPick pick;
    if (edit == nullptr || !::OpenCalendarPopup(*edit, this, &pick) || pick.kind == qmt_controls::PickDay)
        return;
    // A week, month or year went into both edits: both sides count now.
    UpdateData(true);
    m_range.ApplyCalendarPick(side, pick);
    UpdateData(false);
    UpdateControls();
}

CEmployeeChildEmploymentPeriodsDlg::CEmployeeChildEmploymentPeriodsDlg(const EmployeePageSetup& setup)
    : CChildListPage(
          {qmt_controls::TemplateWithControls(TemplateId), setup.readOnly, setup.services.settings, {}}),
      m_host(setup.host), m_scratch(setup.scratch)
{
    if (m_scratch != nullptr &&
        SettingBool(setup.services.settings, "EmployeeChildEmploymentPeriodsDlgAutoCreateEmploymentPeriod",
                    true))
        m_periods.Append(m_scratch->GetEmploymentPeriods()->CreateItem());
}

bool CEmployeeChildEmploymentPeriodsDlg::LoadFromEmployee(qmt_data::IEmployee* employee, bool asCopy)
{
    qmt_data::IEmploymentPeriods* periods = employee->GetEmploymentPeriods();
    std::vector<qmt_data::IEmploymentPeriod*> items(periods->GetCount());
    // The vector is sized from GetCount and then cut to the number GetItems reports, so no
    // unfilled null entries reach Load.
    items.resize(periods->GetItems(items.data()));
    return m_periods.Load(items, asCopy, m_scratch->GetEmploymentPeriods());
}

bool CEmployeeChildEmploymentPeriodsDlg::SaveChanges(qmt_rest::CScheduleDataChanges& changes,
                                                     qmt_data::IEmployee*)
{
    return m_periods.AddChanges(changes);
}

bool CEmployeeChildEmploymentPeriodsDlg::HasOverlappingPeriods() const
{
    std::vector<Period> periods;
    for (qmt_data::IEmploymentPeriod* period : m_periods.Working())
        periods.push_back(PeriodOf(period));
    // The namespace qualifier is needed: inside the class the plain name finds this member, which
    // takes no arguments.
    return qmt_staff::HasOverlappingPeriods(periods);
}

qmt_data::IEmploymentPeriod* CEmployeeChildEmploymentPeriodsDlg::GetCurrentPeriod() const
{
    const DayNumber today = GetToday();
    for (qmt_data::IEmploymentPeriod* period : m_periods.Working()) {
        const Period p = PeriodOf(period);
        // Both ends are inclusive, and 0 lifts the limit on its side. With today at 150, a period
        // from 100 to 0 matches, one from 100 to 150 still matches, and one from 100 to 149 does
        // not.
        if ((p.start == 0 || p.start <= today) && (p.end == 0 || p.end >= today))
            return period;
    }
    return nullptr;
}

void CEmployeeChildEmploymentPeriodsDlg::SetUpColumns(CCustomListCtrl& list)
{
    list.InsertColumn(1, qmt_platform::LoadResString(8600), Qt::AlignRight, 100);
    list.InsertColumn(2, qmt_platform::LoadResString(8601), Qt::AlignRight, 100);
}

void CEmployeeChildEmploymentPeriodsDlg::AppendRows(CCustomListCtrl& list, const ChildListFilter&)
{
    // Sorts the working set itself, not just the rows, so GetCurrentPeriod also meets the periods
    // in this order after a fill.
    m_periods.SortWorking([](qmt_data::IEmploymentPeriod* a, qmt_data::IEmploymentPeriod* b) {
        return PeriodLess(PeriodOf(a), PeriodOf(b));
    });
    for (qmt_data::IEmploymentPeriod* period : m_periods.Working()) {
        const int row = list.InsertItem(list.GetItemCount());
        list.SetItemText(row, 1,
                         qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(period->GetStart(), {})));
        list.SetItemText(row, 2,
                         qmt_platform::ToQString(qmt_controls::FormatDateOrDefault(period->GetEnd(), {})));
        list.SetItemData(row, period);
    }
}

void CEmployeeChildEmploymentPeriodsDlg::EditItem(void* item, bool isNew)
{
    EditPeriod(static_cast<qmt_data::IEmploymentPeriod*>(item), isNew);
}

// With isNew set, a given period only supplies the preset dates and a separate item receives the
// result; otherwise the period itself is changed. Without a period the preset comes from today.
// Nothing is created or altered until the dialog has ended with OK, so Cancel leaves the working
// set and m_modified as they were.
void CEmployeeChildEmploymentPeriodsDlg::EditPeriod(qmt_data::IEmploymentPeriod* period, bool isNew)
{
    if (IsReadOnly() || m_scratch == nullptr)
        return;
    const DayNumber today = GetToday();
    const DateRangeEdit range = period != nullptr
                                    ? DateRangeEdit::ForItem(period->GetStart(), period->GetEnd(), today)
                                    : DateRangeEdit::ForNewItem(today);
    CEmploymentPeriodDlg dialog(isNew, range, this);
    if (dialog.DoModal() != qmt_platform::IDOK)
        return;
    // No period together with isNew off leaves no target, and the accepted input is then dropped.
    qmt_data::IEmploymentPeriod* target = isNew ? m_scratch->GetEmploymentPeriods()->CreateItem() : period;
    if (target == nullptr)
        return;
    target->SetStart(dialog.m_range.ItemStart());
    target->SetEnd(dialog.m_range.ItemEnd());
    if (isNew)
        m_periods.Append(target);
    m_modified = true;
    Refill(target);
    UpdateButtons();
    OnItemsChanged();
}

bool CEmployeeChildEmploymentPeriodsDlg::RemoveItem(void* item)
{
    // A negative result means that nothing was removed, so the page is not marked as modified.
    if (m_periods.Remove(static_cast<qmt_data::IEmploymentPeriod*>(item)) < 0)
        return false;
    m_modified = true;
    return true;
}

void CEmployeeChildEmploymentPeriodsDlg::OnItemsChanged()
{
    if (m_host != nullptr)
        m_host->UpdateEmploymentInfo();
}

} // namespace qmt_staff
