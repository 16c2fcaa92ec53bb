/*
 * Builds the common behaviour of a plan view's frame: two text bars stacked above one view window
 * that a derived class supplies through virtual hooks. Control arrives by two routes: application
 * events through plain callbacks that get the frame as a void pointer, and host messages through
 * event() into OnMessage. Both end in the same few steps, which read the settings, reload the
 * bars, call the view's hooks and lay everything out. The active flag, set and cleared by the
 * activation message, decides which of these steps run.
 */
#include "PlanViewFrame.h"

#include "DialogBarComboController.h"
#include "DrawBase.h"
#include "TextWnd.h"
#include "ViewWindows.h"
#include "WindowMessage.h"

#include <QResizeEvent>
#include <exception>
#include <qmt_app_api.h>
#include <qmt_settings.h>

namespace {

constexpr int kSelectionChanged = 1;
constexpr int kActivationClick = 1274;

// The visibility of a bar: its own key when it exists, else the general one.
bool ReadShown(qmt_settings::ISettings* settings, const char* key, const char* fallbackKey)
{
    // Without settings the bar counts as shown.
    return settings == nullptr || settings->GetSettingOr(key, fallbackKey, true)->GetBool(true);
}

} // namespace

void plan_view_frame_detail::CallGuarded(void* frame, void (CPlanViewFrame::*handler)())
{
    // The pointer must come from a CPlanViewFrame*, as the constructor passes it, because a cast
    // from void* adjusts nothing. Standard exceptions are logged here and do not reach the event
    // bus.
    try {
        (static_cast<CPlanViewFrame*>(frame)->*handler)();
    } catch (const std::exception& e) {
        qmt_plan::LogDrawingFailure(u"A view's reaction to an application event", e);
    }
}

// The callback table is kept by reference and used again to unsubscribe, so it must outlive the
// frame; CallbacksOf returns a static one. The keys are copied as pointers only, so their strings
// must last as well.
CPlanViewFrame::CPlanViewFrame(const PlanViewFrameKeys& keys, const PlanViewFrameCallbacks& callbacks,
                               const ViewServices& services)
    : m_services(services), m_settings(services.plan.settings), m_keys(keys), m_callbacks(callbacks),
      m_events(services.host.events)
{
    // Subscribing happens before Create has made any window, which is one reason the handlers test
    // ViewWindow() first.
    if (m_events != nullptr) {
        using namespace qmt_app_api;
        m_events->Subscribe(AppEventScheduleOpened, m_callbacks.scheduleOpened, this,
                            AppEventPriorityDefault);
        m_events->Subscribe(AppEventScheduleClosing, m_callbacks.scheduleClosing, this,
                            AppEventPriorityDefault);
        m_events->Subscribe(AppEventDataCleared, m_callbacks.dataChanged, this, AppEventPriorityDefault);
        m_events->Subscribe(AppEventDataUpdated, m_callbacks.dataChanged, this, AppEventPriorityDefault);
        m_events->Subscribe(AppEventSettingsChanged, m_callbacks.settingsChanged, this,
                            AppEventPriorityDefault);
    }
}

CPlanViewFrame::~CPlanViewFrame()
{
    Unsubscribe();
}

void CPlanViewFrame::Unsubscribe()
{
    if (m_events == nullptr)
        return;
    using namespace qmt_app_api;
    m_events->Unsubscribe(AppEventScheduleOpened, m_callbacks.scheduleOpened);
    m_events->Unsubscribe(AppEventScheduleClosing, m_callbacks.scheduleClosing);
    m_events->Unsubscribe(AppEventDataCleared, m_callbacks.dataChanged);
    m_events->Unsubscribe(AppEventDataUpdated, m_callbacks.dataChanged);
    m_events->Unsubscribe(AppEventSettingsChanged, m_callbacks.settingsChanged);
    // A second call then finds no bus and does nothing.
    m_events = nullptr;
}

bool CPlanViewFrame::Create(QWidget* pane)
{
    if (pane == nullptr)
        return false;
    MakeHiddenChild(*this, pane, m_keys.windowClass);
    // A click anywhere in the view takes the keyboard focus from whatever
    // control had it (a dialog-bar combo eats Ctrl keys as a type-ahead
    // search); the view leaves every key it does not handle to its parents,
    // so the main window's shortcuts keep working.
    setFocusPolicy(Qt::ClickFocus);
    m_infoBar = new qmt_plan::CTextWnd(m_keys.infoBarPrefix);
    if (!m_infoBar->Create(this, 101))
        return false;
    m_notesBar = new qmt_plan::CTextWnd(m_keys.notesBarPrefix);
    if (!m_notesBar->Create(this, 102))
        return false;
    // The bars exist by now, so the view can be given them. Its failure does not change the
    // answer: Create still returns true and ViewWindow() stays null.
    CreateViewWindow();
    return true;
}

void CPlanViewFrame::ReadBarVisibility()
{
    m_showInfoBar = ReadShown(m_settings, m_keys.showInfoBarKey, "ViewShowInfoBar");
    m_showNotesBar = ReadShown(m_settings, m_keys.showNotesBarKey, "ViewShowNotesBar");
}

void CPlanViewFrame::ReloadBars()
{
    for (qmt_plan::CTextWnd* bar : {m_infoBar, m_notesBar}) {
        if (bar == nullptr)
            continue;
        bar->LoadSettings();
        bar->UpdateFont();
    }
}

void CPlanViewFrame::Layout()
{
    // Resize events also lead here, so an inactive frame ignores them.
    if (!m_active)
        return;
    int y = 0;
    const int width = this->width();
    // Each shown bar moves y down by its height, a hidden one takes no room. With bars of 20 and
    // 30 pixels the notes bar starts at 20 and the view at 50; in a frame 40 high the view's
    // height is clamped from -10 to 0 and it is hidden.
    auto placeBar = [&](qmt_plan::CTextWnd* bar, bool shown) {
        if (bar == nullptr)
            return;
        if (shown) {
            const int height = bar->GetWantedHeight();
            bar->setGeometry(0, y, width, height);
            y += height;
            bar->show();
        } else {
            bar->hide();
        }
    };
    placeBar(m_infoBar, m_showInfoBar);
    placeBar(m_notesBar, m_showNotesBar);
    if (QWidget* view = ViewWindow()) {
        const QRect area(0, y, width, std::max(0, height() - y));
        view->setGeometry(area);
        view->setVisible(!area.isEmpty());
        LayoutViewWindow();
    }
    update();
    // Comes last, since the windows may have moved under a resting mouse.
    RefreshHover();
}

void CPlanViewFrame::Activate()
{
    // Set before Layout, which returns at once while the flag is false.
    m_active = true;
    ReadBarVisibility();
    ReloadBars();
    if (ViewWindow() != nullptr)
        ActivateViewWindow();
    Layout();
}

void CPlanViewFrame::Deactivate()
{
    m_active = false;
    if (m_infoBar != nullptr)
        m_infoBar->SetText(u"");
    if (m_notesBar != nullptr)
        m_notesBar->SetText(u"");
    if (ViewWindow() != nullptr)
        DeactivateViewWindow();
}

void CPlanViewFrame::OnScheduleOpened()
{
    if (ViewWindow() != nullptr)
        ResetScrolling();
}

void CPlanViewFrame::OnScheduleClosing()
{
    if (ViewWindow() == nullptr)
        return;
    ClearSelection();
    ResetScrolling();
}

void CPlanViewFrame::OnDataChanged()
{
    if (m_active && ViewWindow() != nullptr)
        RefreshData();
}

void CPlanViewFrame::OnSettingsChanged()
{
    if (!m_active)
        return;
    ReadBarVisibility();
    ReloadBars();
    if (ViewWindow() != nullptr)
        ReloadViewSettings();
    // Follows the reloads because it asks the bars for their wanted heights.
    Layout();
}

bool CPlanViewFrame::OnViewMessage(unsigned, std::uintptr_t, std::intptr_t, std::intptr_t&)
{
    return false;
}

std::intptr_t CPlanViewFrame::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (message) {
    case kViewActivationMessage:
        if (wParam != 0)
            Activate();
        else
            Deactivate();
        return 1;
    case kDialogBarComboMessage: {
        DialogBarComboController* controller = m_services.host.DialogBarController();
        const int code = int(lParam);
        // Other notification codes are dropped, yet still answered with 1.
        if (controller != nullptr && (code == kSelectionChanged || code == kActivationClick))
            controller->OnComboNotification(int(wParam), code);
        return 1;
    }
    case kGoToDateAskMessage:
        // Here lParam carries the address of the caller's int, which receives the day number; a
        // null address is skipped.
        if (auto* date = reinterpret_cast<int*>(lParam))
            *date = int(GoToDateStart());
        return 1;
    case kGoToDateMessage:
        if (ViewWindow() != nullptr)
            GoToDate(DayNumber(wParam));
        return 1;
    default: {
        std::intptr_t result = 0;
        // A result counts only when the view claims the message; otherwise the answer is 0.
        return OnViewMessage(message, wParam, lParam, result) ? result : 0;
    }
    }
}

bool CPlanViewFrame::event(QEvent* event)
{
    const bool message = DispatchWindowMessage(
        event, u"A message to a view",
        [this](unsigned id, std::uintptr_t wParam, std::intptr_t lParam) -> std::optional<std::intptr_t> {
            return OnMessage(id, wParam, lParam);
        });
    // Everything else, resizes included, needs the base class to reach its own handler.
    return message || QWidget::event(event);
}

void CPlanViewFrame::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}
