#pragma once
// PlanViewFrame.h: CPlanViewFrame, what the frames of the upper pane's plan
// views share: an info bar and a notes bar at the top and the view window
// below them; which bars are shown, the layout, activation when the host
// shows or hides the view (message 6044), the dialog-bar combos relayed by
// the host (6094), the go-to-date command (6174, 6175) and the application
// events. A view's frame derives from it and gives its view window and what
// the window does on each occasion.
//
// A frame is inactive until the host first shows it. While inactive it
// ignores the data and settings events (it still resets scrolling and
// selections when a schedule opens or closes) and does no layout; the next
// activation loads everything again.

#include "DayNumber.h"
#include "ViewServices.h"

#include <QWidget>
#include <cstdint>
#include <type_traits>

namespace qmt_plan {
class CTextWnd;
}
namespace qmt_settings {
class ISettings;
}
namespace qmt_app_api {
class IAppEvents;
}

// The per-view names of a frame.
struct PlanViewFrameKeys
{
    const char* windowClass;    // the frame's object name
    const char* infoBarPrefix;  // settings prefix of the info bar
    const char* notesBarPrefix; // settings prefix of the notes bar
    const char* showInfoBarKey; // read when it exists ...
    const char* showNotesBarKey;
};

// The event handlers of one view class: each class subscribes with its own
// functions, so that one frame unsubscribing leaves the others subscribed
// (the bus drops a callback for every user at once).
struct PlanViewFrameCallbacks
{
    void (*scheduleOpened)(void*);
    void (*scheduleClosing)(void*);
    void (*dataChanged)(void*);
    void (*settingsChanged)(void*);
};

template <typename Frame> const PlanViewFrameCallbacks& CallbacksOf();

// Messages from the host.
inline constexpr unsigned kViewActivationMessage = 6044;
inline constexpr unsigned kDialogBarComboMessage = 6094;
inline constexpr unsigned kGoToDateAskMessage = 6174;
inline constexpr unsigned kGoToDateMessage = 6175;

class CPlanViewFrame : public QWidget
{
public:
    // Keeps the services it is handed for itself and its view window and
    // subscribes to the application events of their event bus.
    CPlanViewFrame(const PlanViewFrameKeys& keys, const PlanViewFrameCallbacks& callbacks,
                   const ViewServices& services);
    ~CPlanViewFrame() override;

    // Becomes a hidden child of the pane (id 100) with both bars (ids 101,
    // 102), then makes the view window. False without a pane.
    bool Create(QWidget* pane);

    bool IsActive() const { return m_active; }
    bool IsInfoBarShown() const { return m_showInfoBar; }
    bool IsNotesBarShown() const { return m_showNotesBar; }
    qmt_plan::CTextWnd* GetInfoBar() const { return m_infoBar; }
    qmt_plan::CTextWnd* GetNotesBar() const { return m_notesBar; }

    // Places the bars and the view window (only while active).
    void Layout();
    // Handles a message of the host; the answer.
    std::intptr_t OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

    // The application events.
    void OnScheduleOpened();
    void OnScheduleClosing();
    void OnDataChanged();
    void OnSettingsChanged();

protected:
    // The view window, or null when it could not be made.
    virtual QWidget* ViewWindow() const = 0;
    // Makes the view window in the frame with the bars; a failure leaves the
    // frame without one.
    virtual void CreateViewWindow() = 0;
    virtual void ActivateViewWindow() = 0;
    virtual void DeactivateViewWindow() = 0;
    // The view window's own layout after it was placed.
    virtual void LayoutViewWindow() = 0;
    // After the layout: the hover texts at the mouse position.
    virtual void RefreshHover() = 0;
    virtual void ResetScrolling() = 0;
    virtual void ClearSelection() = 0;
    // Only called while active.
    virtual void RefreshData() = 0;
    virtual void ReloadViewSettings() = 0;
    // The date at which the host's date dialog opens, and the move there.
    virtual DayNumber GoToDateStart() const = 0;
    virtual void GoToDate(DayNumber date) = 0;
    // A message that only this view answers; false when it is not one.
    virtual bool OnViewMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                               std::intptr_t& result);

    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    // Handed on to the view window.
    const ViewServices m_services;
    qmt_plan::CTextWnd* m_infoBar = nullptr;
    qmt_plan::CTextWnd* m_notesBar = nullptr;
    qmt_settings::ISettings* m_settings = nullptr;

private:
    void ReadBarVisibility();
    void ReloadBars();
    void Activate();
    void Deactivate();
    void Unsubscribe();

    PlanViewFrameKeys m_keys;
    const PlanViewFrameCallbacks& m_callbacks;
    qmt_app_api::IAppEvents* m_events = nullptr;
    bool m_showInfoBar = true;
    bool m_showNotesBar = true;
    bool m_active = false;
};

namespace plan_view_frame_detail {
void CallGuarded(void* frame, void (CPlanViewFrame::*handler)());
}

// The handlers of the frame class `Frame`, distinct functions per class.
template <typename Frame> const PlanViewFrameCallbacks& CallbacksOf()
{
    static_assert(std::is_base_of_v<CPlanViewFrame, Frame>);
    using plan_view_frame_detail::CallGuarded;
    static const PlanViewFrameCallbacks callbacks{
        [](void* f) { CallGuarded(f, &CPlanViewFrame::OnScheduleOpened); },
        [](void* f) { CallGuarded(f, &CPlanViewFrame::OnScheduleClosing); },
        [](void* f) { CallGuarded(f, &CPlanViewFrame::OnDataChanged); },
        [](void* f) { CallGuarded(f, &CPlanViewFrame::OnSettingsChanged); },
    };
    return callbacks;
}
