/*
 * Puts the calendar window into a plan view frame and turns what the frame and the host report
 * into calls on that window. The frame's virtual hooks create, activate, lay out and refresh the
 * window; the constructor also subscribes to the host's staff selection event, and the destructor
 * ends that. Year shortcuts come back as command messages. A failed creation leaves the window
 * pointer null, which several hooks test before they forward a call.
 */
#include "CalendarView.h"

#include "CalendarWnd.h"
#include "PlanSettings.h"
#include "ViewHost.h"

#include <exception>
#include <qmt_app_api.h>

namespace {

const PlanViewFrameKeys kCalendarViewKeys{"VM6ViewsCalendarView", "CalendarWndInfoBar", "CalendarWndNotesBar",
                                          "CalendarViewShowInfoBar", "CalendarViewShowNotesBar"};

constexpr int kCurrentYearCommand = 1024;
constexpr int kPreviousYearCommand = 1025;
constexpr int kNextYearCommand = 1026;

void StaffSelectionChanged(void* user)
{
    // Nothing may leave an event handler of the host.
    try {
        // The user pointer is the view that the constructor hands to Subscribe, so the cast must
        // name that same type.
        static_cast<CCalendarView*>(user)->OnStaffSelectionChanged();
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"The calendar after a staff selection", e);
    } catch (...) {
        qmt_plan::LogPlanMessage(u"The calendar after a staff selection failed.");
    }
}

} // namespace

CCalendarView::CCalendarView(const ViewServices& services)
    : CPlanViewFrame(kCalendarViewKeys, CallbacksOf<CCalendarView>(), services)
{
    if (m_services.host.events != nullptr)
        m_services.host.events->Subscribe(qmt_app_api::AppEventStaffSelectionChanged, &StaffSelectionChanged,
                                          this, qmt_app_api::AppEventPriorityDefault);
}

CCalendarView::~CCalendarView()
{
    // The subscription holds a raw pointer to this view, so it has to end before the object does.
    if (m_services.host.events != nullptr)
        m_services.host.events->Unsubscribe(qmt_app_api::AppEventStaffSelectionChanged, &StaffSelectionChanged);
}

QWidget* CCalendarView::ViewWindow() const
{
    // The pointer is already set while Create still runs; the flag tells a finished window from
    // one being built.
    return m_windowCreated ? m_calendarWnd : nullptr;
}

void CCalendarView::CreateViewWindow()
{
    m_calendarWnd = new CCalendarWnd(m_infoBar, m_notesBar, m_services);
    m_windowCreated = m_calendarWnd->Create(this);
    if (!m_windowCreated) {
        delete m_calendarWnd;
        m_calendarWnd = nullptr;
        return;
    }
    if (!qmt_plan::settings_detail::ReadBool(m_services.plan.settings, "CalendarViewIgnoreShortcuts", false)) {
        // The ids given here come back in the low word of a command message, which OnViewMessage
        // handles.
        AddCtrlShortcut(m_services.host, '0', kCurrentYearCommand, this);
        AddCtrlShortcut(m_services.host, 37, kPreviousYearCommand, this); // Left
        AddCtrlShortcut(m_services.host, 39, kNextYearCommand, this);     // Right
    }
}

void CCalendarView::ActivateViewWindow()
{
    m_calendarWnd->ResetCaches();
    m_calendarWnd->LoadSettings();
}

void CCalendarView::DeactivateViewWindow()
{
    m_calendarWnd->ResetCaches();
}

void CCalendarView::LayoutViewWindow()
{
    // LayoutButtons places the buttons from the line height, caption rectangle and year width that
    // UpdateLayout computes, so this order matters.
    m_calendarWnd->UpdateLayout();
    m_calendarWnd->LayoutButtons();
    m_calendarWnd->update();
}

void CCalendarView::RefreshHover()
{
    if (m_calendarWnd != nullptr)
        m_calendarWnd->RefreshHover();
}

void CCalendarView::ResetScrolling() {}

void CCalendarView::ClearSelection()
{
    m_calendarWnd->ClearSelection();
}

void CCalendarView::RefreshData()
{
    // The staff view rebuilds its rows on the same event: its current row is
    // asked for once every view has handled it.
    m_calendarWnd->QueueStaffRowRefresh();
    m_calendarWnd->update();
}

void CCalendarView::OnStaffSelectionChanged()
{
    // An inactive view can skip this, as ActivateViewWindow drops the caches anyway.
    if (IsActive() && m_calendarWnd != nullptr)
        m_calendarWnd->QueueStaffRowRefresh();
}

void CCalendarView::ReloadViewSettings()
{
    m_calendarWnd->ResetCaches();
    m_calendarWnd->LoadSettings();
}

DayNumber CCalendarView::GoToDateStart() const
{
    return m_calendarWnd != nullptr ? m_calendarWnd->GetFirstDay() : GetToday();
}

void CCalendarView::GoToDate(DayNumber date)
{
    m_calendarWnd->ShowDate(date);
}

bool CCalendarView::OnViewMessage(unsigned message, std::uintptr_t wParam, std::intptr_t, std::intptr_t& result)
{
    if (message != kCommandMessage || m_calendarWnd == nullptr)
        return false;
    // The low 16 bits hold the command id. An id not listed returns false with result untouched.
    switch (int(wParam & 0xFFFF)) {
    case kCurrentYearCommand:
        m_calendarWnd->GoToCurrentYear();
        break;
    case kPreviousYearCommand:
        m_calendarWnd->StepYear(false);
        break;
    case kNextYearCommand:
        m_calendarWnd->StepYear(true);
        break;
    default:
        return false;
    }
    result = 1;
    return true;
}
