#include "RosterView.h"

#include "RosterGridWnd.h"
#include "RosterPlannerWnd.h"
#include "RosterWnd.h"
#include "ViewWindows.h"

#include <QScrollBar>
#include <qmt_data.h>

namespace {

const PlanViewFrameKeys kRosterViewKeys{"VM6ViewsRosterView", "RosterWndInfoBar", "RosterWndNotesBar",
                                        "RosterViewShowInfoBar", "RosterViewShowNotesBar"};

// The data types whose change decides which employees are listed.
bool EmployeesMayHaveChanged(qmt_data::IData* data)
{
    return AnyDataTypeChanged(data,
                              {u"user_specification", u"user_setting", u"employee_access", u"group_access",
                               u"group", u"employee", u"membership", u"restricted_access"});
}

// The data types whose change decides the roster rows.
bool RowsMayHaveChanged(qmt_data::IData* data)
{
    return AnyDataTypeChanged(data, {u"user_specification", u"user_setting", u"shift_type", u"leave_type"});
}

} // namespace

CRosterView::CRosterView(const ViewServices& services)
    : CPlanViewFrame(kRosterViewKeys, CallbacksOf<CRosterView>(), services)
{
}

CRosterView::~CRosterView() = default;

QWidget* CRosterView::ViewWindow() const
{
    return m_windowCreated ? m_rosterWnd : nullptr;
}

void CRosterView::CreateViewWindow()
{
    m_rosterWnd = new CRosterWnd(m_services);
    m_windowCreated = m_rosterWnd->Create(this, m_infoBar, m_notesBar);
    if (!m_windowCreated) {
        delete m_rosterWnd;
        m_rosterWnd = nullptr;
    }
}

void CRosterView::ActivateViewWindow()
{
    m_rosterWnd->Reload(true);
}

void CRosterView::DeactivateViewWindow()
{
    m_rosterWnd->Reload(false);
}

void CRosterView::LayoutViewWindow()
{
    m_rosterWnd->RecalcLayout();
}

void CRosterView::RefreshHover()
{
    if (m_rosterWnd != nullptr)
        m_rosterWnd->GetPlanner()->RefreshHover();
}

void CRosterView::ResetScrolling()
{
    m_rosterWnd->GetPlanner()->ScrollToTop();
}

void CRosterView::ClearSelection()
{
    if (CRosterGridWnd* grid = m_rosterWnd->GetPlanner()->GetGrid())
        grid->ClearSelection();
}

void CRosterView::RefreshData()
{
    CRosterPlannerWnd* planner = m_rosterWnd->GetPlanner();
    qmt_data::IData* data = m_services.plan.data;
    planner->ClearCellData();
    // The rows hold items of the data module: they are built again as far as
    // the changed types ask, and the selected row is found by kind and id.
    planner->Reload(EmployeesMayHaveChanged(data), EmployeesMayHaveChanged(data) || RowsMayHaveChanged(data),
                    true);
    if (CRosterGridWnd* grid = planner->GetGrid())
        grid->ClearCellCache();
    planner->RecalcLayout();
    // Everything but the scroll bar, which repaints itself when its range
    // changes.
    UpdateAllBut(*this, planner->GetVerticalScrollBar());
    planner->RefreshHover();
}

void CRosterView::ReloadViewSettings()
{
    CRosterPlannerWnd* planner = m_rosterWnd->GetPlanner();
    m_rosterWnd->LoadSettings();
    planner->ClearCellData();
    planner->LoadSettings();
    planner->Reload(true, true, true);
    m_rosterWnd->LoadChildSettings();
    m_rosterWnd->ApplyStoredFirstVisibleDate();
}

DayNumber CRosterView::GoToDateStart() const
{
    return m_rosterWnd != nullptr ? m_rosterWnd->GetFirstVisibleDate() : GetToday();
}

void CRosterView::GoToDate(DayNumber date)
{
    m_rosterWnd->SetFirstVisibleDate(date, true);
}
