#include "AppEvents.h"

#include <Assert.h>
#include <tuple>

using namespace qmt_app_api;

CAppEvents::CAppEvents() = default;
CAppEvents::~CAppEvents() = default;

bool CAppEvents::Order::operator()(const Subscription& a, const Subscription& b) const
{
    // Higher priority first; then the lower callback address, then the lower
    // user pointer. Addresses are compared as integers: comparing unrelated
    // pointers with < is unspecified.
    const auto key = [](const Subscription& s) {
        return std::make_tuple(-static_cast<std::int64_t>(s.priority),
                               reinterpret_cast<std::uintptr_t>(s.callback),
                               reinterpret_cast<std::uintptr_t>(s.user));
    };
    return key(a) < key(b);
}

void CAppEvents::Subscribe(int eventId, AppEventCallback callback, void* user, int priority)
{
    QMT_ASSERT(callback != nullptr, return );
    m_events[eventId].insert(Subscription{callback, user, priority});
}

void CAppEvents::Unsubscribe(int eventId, AppEventCallback callback)
{
    const auto it = m_events.find(eventId);
    if (it == m_events.end())
        return;
    std::erase_if(it->second, [callback](const Subscription& s) { return s.callback == callback; });
}

void CAppEvents::Fire(int eventId, bool chain)
{
    if (const auto it = m_events.find(eventId); it != m_events.end()) {
        // Callbacks may change the subscriptions of this very event, so walk
        // a copy and call an entry only while it is still subscribed. The map
        // node stays valid: entries are never removed.
        const SubscriptionSet& live = it->second;
        const std::vector<Subscription> snapshot(live.begin(), live.end());
        for (const Subscription& subscription : snapshot) {
            if (live.contains(subscription))
                subscription.callback(subscription.user);
        }
    }
    if (!chain)
        return;
    if (eventId == AppEventLoginChanged)
        Fire(AppEventUserChanged, true);
    else if (eventId == AppEventUserChanged)
        Fire(AppEventSettingsChanged, false);
}

void OnDataChanged(IAppEvents& events, int mode,
                   const std::function<bool(std::u16string_view key)>& isDataTypeChanged)
{
    int dataEvent = 0; // an unknown mode fires 0, to which nothing subscribes
    switch (mode) {
    case 0:
        dataEvent = AppEventDataLoaded;
        break;
    case 1:
        dataEvent = AppEventDataUpdated;
        break;
    case 2:
        dataEvent = AppEventDataCleared;
        break;
    default:
        break;
    }
    events.Fire(dataEvent, false);
    events.Fire(AppEventDataChanged, false);

    const bool settingsChanged = isDataTypeChanged && isDataTypeChanged(u"user_setting");
    if (settingsChanged)
        events.Fire(AppEventSettingsChanged, false);
    if (isDataTypeChanged && isDataTypeChanged(u"user"))
        events.Fire(AppEventUserChanged, !settingsChanged);
    if (isDataTypeChanged && isDataTypeChanged(u"schedule"))
        events.Fire(AppEventScheduleChanged, false);
}
