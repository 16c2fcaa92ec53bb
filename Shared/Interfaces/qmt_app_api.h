#pragma once
// The host API offered to the plug-ins.
//
// The order of the operations of every interface below is part of the binary
// contract with the plug-ins: add nothing in between.

namespace qmt_app_api {

// Application events. An event carries no data: a subscriber reads what
// changed from the data object, the REST client or the settings.
enum AppEvent : int
{
    AppEventLoginChanged = 1,     // logged in, logged out, password changed
    AppEventUserChanged = 2,      // the user's record changed
    AppEventScheduleOpened = 3,   // a schedule was opened and its data loaded
    AppEventScheduleClosing = 4,  // a schedule is about to close
    AppEventScheduleClosed = 5,   // the schedule was closed
    AppEventDataCleared = 6,      // the schedule data was cleared
    AppEventDataLoaded = 7,       // the schedule data was loaded in full
    AppEventDataUpdated = 8,      // the schedule data was updated incrementally
    AppEventDataChanged = 9,      // the schedule data changed in any way
    AppEventScheduleChanged = 10, // the open schedule's record changed
    AppEventGroupSelectionChanged = 11,
    AppEventStaffSelectionChanged = 12,
    AppEventSettingsChanged = 13,
    AppEventStartupFinished = 14,
    AppEventTopViewChanged = 15,
    AppEventBottomViewChanged = 16,
    AppEventMainFrameClosing = 17,
    AppEventImportBegins = 18,
    AppEventImportEnded = 19,
    AppEventReportOutputBegins = 20,
    AppEventReportOutputEnded = 21,
    AppEventUndoListChanged = 22,
};

// Subscription priorities in use: higher priorities are called first.
inline constexpr int AppEventPrioritySavedFilters = 1000;
inline constexpr int AppEventPriorityViewData = 100;
inline constexpr int AppEventPriorityDefault = 0;

// A subscriber: called with the user pointer given at subscription.
using AppEventCallback = void (*)(void* user);

// The application event bus. Subscribers of one event are called in
// descending priority, then in ascending order of callback address and user
// pointer. Subscribing and unsubscribing are allowed inside a callback.
class IAppEvents
{
public:
    // Adds a subscription; the same callback, user and priority twice are one.
    virtual void Subscribe(int eventId, AppEventCallback callback, void* user, int priority) = 0;
    // Removes every subscription of the callback for the event, whatever its
    // user pointer and priority.
    virtual void Unsubscribe(int eventId, AppEventCallback callback) = 0;
    // Calls the event's subscribers. With chain set, "login changed" goes on
    // with "user changed" (chained), and "user changed" with "settings changed".
    virtual void Fire(int eventId, bool chain) = 0;
    virtual int Reserved() = 0;
    virtual ~IAppEvents() = default;
};

} // namespace qmt_app_api
