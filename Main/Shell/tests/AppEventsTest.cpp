/*
 * Checks the order and number of callback calls that CAppEvents makes. Callbacks append a name to
 * a journal vector, so one comparison with the expected vector finds a missing, an extra and a
 * misplaced call alike. A subscription carries an untyped user pointer to a recorder, which leads
 * back to the journal of the running test or case. The tests go from ordering, duplicates and
 * removal through chained events and changes made during a firing to the events that OnDataChanged
 * derives from a data change.
 */
#include "AppEvents.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_app_api;

namespace {

// Each recorder notes its name in a shared journal when called.
struct Recorder
{
    std::vector<std::string>* journal;
    std::string name;
};

void Record(void* user)
{
    // The cast is unchecked: a subscription of this callback must pass a Recorder as its user,
    // whereas Reenter needs a Reentrant.
    auto* recorder = static_cast<Recorder*>(user);
    recorder->journal->push_back(recorder->name);
}

// A second and third callback with their own addresses.
void RecordAgain(void* user)
{
    Record(user);
}
// The address must differ from that of RecordAgain: were they equal, unsubscribing this callback
// in the removal test would also drop "c".
void RecordOnceMore(void* user)
{
    Record(user);
}

// The order of two unrelated function addresses differs between builds, and "<" on such pointers
// gives no dependable result, so they are compared as integers.
bool Before(AppEventCallback a, AppEventCallback b)
{
    return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
}

TEST(AppEvents, HigherPriorityFirstThenCallbackAddressThenUser)
{
    std::vector<std::string> journal;
    Recorder low{&journal, "0"}, mid{&journal, "100"}, high{&journal, "1000"};
    CAppEvents events;
    // Subscribed as 0, 1000, 100, so that neither the order of subscription nor its reverse gives
    // the expected result.
    events.Subscribe(AppEventDataCleared, Record, &low, 0);
    events.Subscribe(AppEventDataCleared, Record, &high, 1000);
    events.Subscribe(AppEventDataCleared, Record, &mid, 100);
    events.Fire(AppEventDataCleared, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"1000", "100", "0"}));

    // Equal priority: the lower callback address first, then the lower user.
    journal.clear();
    // An array, because its elements have ascending addresses; two separate locals would have no
    // known order.
    Recorder users[2] = {{&journal, "first user"}, {&journal, "second user"}};
    CAppEvents same;
    same.Subscribe(1, RecordAgain, &users[0], 0);
    same.Subscribe(1, Record, &users[1], 0);
    same.Subscribe(1, Record, &users[0], 0);
    same.Fire(1, false);
    // Which callback has the lower address is known only at run time, so both results are spelled
    // out. In either, Record calls the first user before the second, although the second was
    // subscribed first.
    const std::vector<std::string> recordFirst{"first user", "second user", "first user"};
    const std::vector<std::string> againFirst{"first user", "first user", "second user"};
    EXPECT_EQ(journal, Before(Record, RecordAgain) ? recordFirst : againFirst);
}

TEST(AppEvents, SameSubscriptionTwiceIsCalledOnce)
{
    std::vector<std::string> journal;
    Recorder r{&journal, "r"};
    CAppEvents events;
    events.Subscribe(5, Record, &r, 0);
    events.Subscribe(5, Record, &r, 0);
    events.Subscribe(5, Record, &r, 1); // another priority is another subscription
    events.Fire(5, false);
    EXPECT_EQ(journal.size(), 2u);
}

TEST(AppEvents, NullCallbackIsRefused)
{
    // Refused: it is never called and neither hides nor removes the real
    // subscription beside it.
    std::vector<std::string> journal;
    Recorder a{&journal, "a"};
    CAppEvents events;
    events.Subscribe(3, nullptr, &a, 100);
    events.Subscribe(3, Record, &a, 0);
    events.Fire(3, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"a"}));
    events.Unsubscribe(3, nullptr);
    events.Fire(3, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "a"}));
}

TEST(AppEvents, UnsubscribeRemovesEveryUserOfTheCallback)
{
    std::vector<std::string> journal;
    Recorder a{&journal, "a"}, b{&journal, "b"}, c{&journal, "c"};
    CAppEvents events;
    events.Subscribe(4, Record, &a, 0);
    events.Subscribe(4, Record, &b, 100);
    events.Subscribe(4, RecordAgain, &c, 0);
    events.Subscribe(5, Record, &a, 0);
    // No user or priority is given, so both "a" at 0 and "b" at 100 leave event 4, while the
    // subscription of "a" to event 5 stays.
    events.Unsubscribe(4, Record);
    events.Unsubscribe(4, RecordOnceMore); // never subscribed
    events.Unsubscribe(99, Record);        // no such event
    events.Fire(4, false);
    events.Fire(5, false);
    EXPECT_EQ(journal, (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(events.Reserved(), 0);
}

TEST(AppEvents, Chaining)
{
    struct Case
    {
        int fired;
        bool chain;
        std::vector<int> subscribed;
        std::vector<std::string> expected;
    };
    // The rows show the chain 1, 2, 13: firing 1 goes on to 2 and 13, firing 2 goes on to 13, and
    // 13 ends it, so a subscriber of 14 hears nothing. Without chaining just the fired event is
    // called.
    const Case cases[] = {
        {AppEventLoginChanged, true, {1, 2, 13}, {"1", "2", "13"}},
        {AppEventUserChanged, true, {1, 2, 13}, {"2", "13"}},
        {AppEventUserChanged, false, {2, 13}, {"2"}},
        {AppEventLoginChanged, false, {1, 2, 13}, {"1"}},
        {AppEventSettingsChanged, true, {13, 14}, {"13"}},
        // Chained events fire whether or not the first event has subscribers.
        {AppEventLoginChanged, true, {2, 13}, {"2", "13"}},
        {AppEventLoginChanged, true, {13}, {"13"}},
        {AppEventUserChanged, true, {13}, {"13"}},
        {AppEventLoginChanged, true, {}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> journal;
        std::vector<Recorder> recorders;
        // The subscriptions keep pointers to the elements, so the vector must not reallocate while
        // it is filled.
        recorders.reserve(c.subscribed.size());
        CAppEvents events;
        for (const int id : c.subscribed) {
            recorders.push_back(Recorder{&journal, std::to_string(id)});
            events.Subscribe(id, Record, &recorders.back(), 0);
        }
        events.Fire(c.fired, c.chain);
        EXPECT_EQ(journal, c.expected) << c.fired << (c.chain ? " chained" : "");
    }
}

// A subscriber that changes the subscriptions of the event while it fires.
struct Reentrant
{
    CAppEvents* events;
    std::vector<std::string>* journal;
    Recorder* other;
    int action; // 0 unsubscribe itself, 1 unsubscribe the next one, 2 subscribe a new one, 3 fire another
                // event
};

// Notes itself before it acts, so that a nested firing shows up after "reentrant". The events 7
// and 8 must match the subscriptions of the test below.
void Reenter(void* user)
{
    auto* r = static_cast<Reentrant*>(user);
    r->journal->push_back("reentrant");
    switch (r->action) {
    case 0:
        r->events->Unsubscribe(7, Reenter);
        break;
    case 1:
        r->events->Unsubscribe(7, RecordAgain);
        break;
    case 2:
        // Priority -5 puts the new subscriber after "next" at 0. The second firing subscribes it
        // again, yet "other" is expected once.
        r->events->Subscribe(7, RecordOnceMore, r->other, -5);
        break;
    case 3:
        r->events->Fire(8, false);
        break;
    }
}

TEST(AppEvents, CallbacksMayChangeSubscriptionsWhileTheEventFires)
{
    struct Case
    {
        int action;
        std::vector<std::string> firstFire;
        std::vector<std::string> secondFire;
    };
    // A subscriber removed during a firing is not called any more in it (action 1), one added
    // waits for the next firing (action 2), and a nested firing is finished before the outer one
    // goes on (action 3).
    const Case cases[] = {
        {0, {"reentrant", "next"}, {"next"}},
        {1, {"reentrant"}, {"reentrant"}},
        {2, {"reentrant", "next"}, {"reentrant", "next", "other"}},
        {3, {"reentrant", "nested", "next"}, {"reentrant", "nested", "next"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> journal;
        CAppEvents events;
        Recorder next{&journal, "next"}, other{&journal, "other"}, nested{&journal, "nested"};
        Reentrant reentrant{&events, &journal, &other, c.action};
        // The higher priority makes this run before "next"; otherwise action 1 would remove "next"
        // after its call.
        events.Subscribe(7, Reenter, &reentrant, 10);
        events.Subscribe(7, RecordAgain, &next, 0);
        events.Subscribe(8, Record, &nested, 0);
        events.Fire(7, false);
        EXPECT_EQ(journal, c.firstFire) << c.action;
        // The subscriptions are kept, so the second firing shows the lasting effect of the change.
        journal.clear();
        events.Fire(7, false);
        EXPECT_EQ(journal, c.secondFire) << c.action;
    }
}

TEST(AppEvents, DataChangesBecomeEvents)
{
    struct Case
    {
        int mode;
        std::vector<std::u16string> touched;
        std::vector<std::string> expected;
    };
    // Modes 0, 1 and 2 give 7, 8 and 6, followed by 9. A touched "user" alone adds 2 and then 13;
    // with "user_setting" as well, 13 comes before 2 and is not repeated after it.
    const Case cases[] = {
        {0, {}, {"7", "9"}},
        {1, {}, {"8", "9"}},
        {2, {}, {"6", "9"}},
        {5, {}, {"0", "9"}}, // an unknown mode fires 0
        {1, {u"user_setting", u"user"}, {"8", "9", "13", "2"}},
        {1, {u"user_setting", u"user", u"schedule"}, {"8", "9", "13", "2", "10"}},
        {1, {u"user"}, {"8", "9", "2", "13"}},
        {0, {u"schedule"}, {"7", "9", "10"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> journal;
        std::vector<Recorder> recorders;
        recorders.reserve(32);
        CAppEvents events;
        // An event outside this list would go unnoticed; 0 is in it to catch the unknown mode.
        for (const int id : {0, 2, 6, 7, 8, 9, 10, 13}) {
            recorders.push_back(Recorder{&journal, std::to_string(id)});
            events.Subscribe(id, Record, &recorders.back(), 0);
        }
        const auto touched = [&c](std::u16string_view key) {
            return std::find(c.touched.begin(), c.touched.end(), key) != c.touched.end();
        };
        OnDataChanged(events, c.mode, touched);
        EXPECT_EQ(journal, c.expected) << c.mode << " " << c.touched.size();
    }
}

} // namespace
