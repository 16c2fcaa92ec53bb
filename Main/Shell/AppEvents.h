#pragma once
// The application event bus: components of the host and the plug-ins
// subscribe with a callback and are called when an event fires. One bus is
// owned by the application object. User-interface thread only; nothing is
// locked.

#include <cstdint>
#include <functional>
#include <map>
#include <qmt_app_api.h>
#include <set>
#include <string_view>
#include <vector>

class CAppEvents : public qmt_app_api::IAppEvents
{
public:
    CAppEvents();
    ~CAppEvents() override;

    void Subscribe(int eventId, qmt_app_api::AppEventCallback callback, void* user, int priority) override;
    void Unsubscribe(int eventId, qmt_app_api::AppEventCallback callback) override;
    // Calls the event's subscribers in their order; a callback may subscribe,
    // unsubscribe or fire further events. Subscriptions added during a fire
    // take part from the next fire on; a subscription removed during a fire
    // is not called afterwards. With chain set, event 1 goes on with event 2
    // (chained) and event 2 with event 13, whether or not the first event
    // has subscribers.
    void Fire(int eventId, bool chain) override;
    int Reserved() override { return 0; }

private:
    struct Subscription
    {
        qmt_app_api::AppEventCallback callback;
        void* user;
        int priority;
    };
    struct Order
    {
        bool operator()(const Subscription& a, const Subscription& b) const;
    };
    using SubscriptionSet = std::set<Subscription, Order>;

    // An event's entry is created by its first subscription and kept.
    std::map<int, SubscriptionSet> m_events;
};

// The data module's change notification turned into events: mode 0 (full
// load) fires 7, mode 1 (incremental update) 8, mode 2 (cleared) 6, then 9;
// 13 when the document held user settings, 2 when it held the user record
// (chained only when 13 did not fire, so 13 fires once) and 10 when it held
// the schedule record. isDataTypeChanged answers whether the last document
// held a data-type or info key.
void OnDataChanged(qmt_app_api::IAppEvents& events, int mode,
                   const std::function<bool(std::u16string_view key)>& isDataTypeChanged);
