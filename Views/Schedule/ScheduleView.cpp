/*
 * Connects the plan view frame to the schedule window: it creates, activates, lays out and
 * refreshes the window, and answers two messages that read or set the current row. A data refresh
 * drops the cell caches and rebuilds only the row lists whose deciding types changed, while a
 * settings reload rebuilds the upper rows in any case. Functions that test m_scheduleWnd can run
 * without a window; the others need CreateViewWindow to have succeeded.
 */
#include "ScheduleView.h"

#include "ScheduleBottomUtilizationGridWnd.h"
#include "ScheduleBottomUtilizationWnd.h"
#include "ScheduleTopGridBase.h"
#include "ScheduleTopGridWnd.h"
#include "ScheduleTopWnd.h"
#include "ScheduleWnd.h"

#include <qmt_data.h>

namespace {

const PlanViewFrameKeys kScheduleViewKeys{"VM6ViewsScheduleView", "ScheduleWndInfoBar", "ScheduleWndNotesBar",
                                          "ScheduleViewShowInfoBar", "ScheduleViewShowNotesBar"};

// The data types whose change can add, remove or rename rows.
const char16_t* const kRowDecidingTypes[] = {
    u"user_specification", u"user_setting", u"employee_access",  u"group_access", u"group",
    u"employee",           u"membership",   u"restricted_access"};

// The data types whose change can add, remove or rename utilisation rows.
const char16_t* const kUtilizationRowDecidingTypes[] = {u"user_setting", u"shift_type", u"leave_type",
                                                        u"group"};

// The array length is deduced, so a type added to a list needs no count changed. Without data
// nothing counts as changed and the rows stay as they are.
template <std::size_t N> bool AnyChanged(qmt_data::IData* data, const char16_t* const (&types)[N])
{
    if (data == nullptr)
        return false;
    for (const char16_t* type : types)
        if (data->IsDataTypeChanged(type))
            return true;
    return false;
}

bool RowsMayHaveChanged(qmt_data::IData* data)
{
    return AnyChanged(data, kRowDecidingTypes);
}

} // namespace

CScheduleView::CScheduleView(const ViewServices& services)
    : CPlanViewFrame(kScheduleViewKeys, CallbacksOf<CScheduleView>(), services)
{
}

CScheduleView::~CScheduleView() = default;

QWidget* CScheduleView::ViewWindow() const
{
    // The flag takes its value only once Create has returned, so the pointer alone does not yet
    // mean a finished window.
    return m_windowCreated ? m_scheduleWnd : nullptr;
}

void CScheduleView::CreateViewWindow()
{
    m_scheduleWnd = new CScheduleWnd(m_services);
    m_windowCreated = m_scheduleWnd->Create(this, m_infoBar, m_notesBar);
    // The pointer goes back to null so that the null tests in the other functions hold after a
    // failed creation.
    if (!m_windowCreated) {
        delete m_scheduleWnd;
        m_scheduleWnd = nullptr;
    }
}

void CScheduleView::ActivateViewWindow()
{
    m_scheduleWnd->Activate(true);
}

void CScheduleView::DeactivateViewWindow()
{
    m_scheduleWnd->Activate(false);
}

void CScheduleView::LayoutViewWindow()
{
    m_scheduleWnd->UpdateRowHeightsAndLayout();
}

void CScheduleView::RefreshHover()
{
    if (m_scheduleWnd == nullptr)
        return;
    m_scheduleWnd->GetTopWnd()->RefreshHover();
    m_scheduleWnd->GetUtilizationWnd()->RefreshHover();
}

void CScheduleView::ResetScrolling()
{
    m_scheduleWnd->GetTopWnd()->ResetScroll();
    m_scheduleWnd->GetUtilizationWnd()->ResetScroll();
}

void CScheduleView::ClearSelection()
{
    if (CScheduleTopGridWnd* grid = m_scheduleWnd->GetTopWnd()->GetGrid())
        grid->ClearSelection();
    if (CScheduleBottomUtilizationGridWnd* grid = m_scheduleWnd->GetUtilizationWnd()->GetGrid())
        grid->ClearSelection();
}

void CScheduleView::RefreshData()
{
    CScheduleTopWnd* top = m_scheduleWnd->GetTopWnd();
    // RebuildRows loads the selected groups only into an empty set, so the selection is cleared
    // first to have it read again.
    m_scheduleWnd->ClearGroupSelection();
    if (CScheduleTopGridWnd* grid = top->GetGrid())
        grid->ClearCellCache();
    // The rows hold items of the data module: after a change of a type that
    // decides them they are built again and the current row found by its ids.
    if (RowsMayHaveChanged(m_services.plan.data)) {
        top->RebuildRows(true);
        // The number of rows sets the scroll range, which RecalcLayout works out anew.
        top->RecalcLayout();
    }
    CScheduleBottomUtilizationWnd* bottom = m_scheduleWnd->GetUtilizationWnd();
    if (CScheduleBottomUtilizationGridWnd* grid = bottom->GetGrid())
        grid->ClearCellCache();
    // The lower pane has its own deciding types: a changed shift type rebuilds only this list, a
    // changed membership only the upper one, and a changed group both.
    if (AnyChanged(m_services.plan.data, kUtilizationRowDecidingTypes)) {
        bottom->RebuildRows(true);
        bottom->RecalcLayout();
    }
    update();
    m_scheduleWnd->RepaintAll();
    top->RefreshHover();
    bottom->RefreshHover();
}

// The order matters. The schedule window loads first because the top pane copies its evaluation
// period from it, and the top pane loads before RebuildRows because the row list's name format and
// period filter are set there.
void CScheduleView::ReloadViewSettings()
{
    CScheduleTopWnd* top = m_scheduleWnd->GetTopWnd();
    m_scheduleWnd->ClearGroupSelection();
    m_scheduleWnd->LoadSettings();
    top->LoadSettings();
    top->RebuildRows(true);
    m_scheduleWnd->LoadChildSettings();
    m_scheduleWnd->LoadUtilizationSettings(true);
}

DayNumber CScheduleView::GoToDateStart() const
{
    return m_scheduleWnd != nullptr ? m_scheduleWnd->GetFirstVisibleDate() : GetToday();
}

void CScheduleView::GoToDate(DayNumber date)
{
    m_scheduleWnd->SetFirstVisibleDate(date, true);
}

// The key must point to a ScheduleRowKey. It is cleared first, so without a window or a current
// row the caller gets an empty key. The pointers written are the row's own items, not copies.
void CScheduleView::WriteCurrentRow(void* key) const
{
    auto* out = static_cast<qmt_plan::ScheduleRowKey*>(key);
    *out = {};
    if (m_scheduleWnd == nullptr)
        return;
    const CScheduleTopWnd* top = m_scheduleWnd->GetTopWnd();
    const int current = top->CurrentRow();
    const auto& rows = top->GetRowList()->m_rows;
    if (current >= 0 && current < int(rows.size())) {
        const qmt_toolkit::SelectionRow& row = *rows[std::size_t(current)];
        *out = {row.group, row.employee, row.rowGroup};
    }
}

void CScheduleView::SelectRowOfKey(bool toggle, const void* keyAddress)
{
    if (m_scheduleWnd == nullptr)
        return;
    CScheduleTopWnd* top = m_scheduleWnd->GetTopWnd();
    const auto* key = static_cast<const qmt_plan::ScheduleRowKey*>(keyAddress);
    const auto& rows = top->GetRowList()->m_rows;
    const int current = top->CurrentRow();
    if (toggle && current >= 0 && current < int(rows.size())) {
        const qmt_toolkit::SelectionRow& row = *rows[std::size_t(current)];
        // In toggle mode a key that names the current row clears it, and so does a null key. A key
        // for another row falls through to the search below.
        if (key == nullptr ||
            (key->group == row.group && key->employee == row.employee && key->rowGroup == row.rowGroup)) {
            top->SelectRow(-1, false);
            return;
        }
    }
    if (key == nullptr) {
        top->SelectRow(-1, false);
        return;
    }
    int target = -1;
    // A group key matches on the group alone. An employee key looks for the same employee under
    // the same listing group first, and the second loop, which runs only if that failed, accepts
    // the employee's first row under another group.
    if (key->group != nullptr) {
        for (std::size_t i = 0; i < rows.size() && target < 0; ++i)
            if (rows[i]->group == key->group)
                target = int(i);
    } else {
        for (std::size_t i = 0; i < rows.size() && target < 0; ++i)
            if (rows[i]->group == nullptr && rows[i]->employee == key->employee &&
                rows[i]->rowGroup == key->rowGroup)
                target = int(i);
        for (std::size_t i = 0; i < rows.size() && target < 0; ++i)
            if (rows[i]->group == nullptr && rows[i]->employee == key->employee)
                target = int(i);
    }
    // A key that matches no row leaves the current row as it is, unlike a null key, which clears
    // it.
    if (target >= 0)
        top->SelectRow(target, true);
}

// lParam carries the address of a row key. Reading with a zero address writes nothing, selecting
// with one clears the current row, and a nonzero wParam asks for toggling. The result is 1 for
// both messages even if no row was found; for other messages it is left untouched.
bool CScheduleView::OnViewMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                  std::intptr_t& result)
{
    if (message == kCurrentRowMessage) {
        if (lParam != 0)
            WriteCurrentRow(reinterpret_cast<void*>(lParam));
        result = 1;
        return true;
    }
    if (message == kSelectRowMessage) {
        SelectRowOfKey(wParam != 0, reinterpret_cast<const void*>(lParam));
        result = 1;
        return true;
    }
    return false;
}
