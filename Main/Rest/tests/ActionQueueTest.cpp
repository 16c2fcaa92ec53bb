// The queue of actions asked for while a request is in flight: the order
// they run in once it has ended.

#include <ActionQueue.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using qmt_rest::CActionQueue;
using qmt_rest::DeferredAction;

namespace {

constexpr DeferredAction C = DeferredAction::CloseSchedule;
constexpr DeferredAction L = DeferredAction::Logout;

std::vector<DeferredAction> Drain(CActionQueue& queue)
{
    std::vector<DeferredAction> run;
    DeferredAction action;
    while (queue.Pop(action))
        run.push_back(action);
    return run;
}

TEST(ActionQueueTest, RunsInTheOrderAskedWithALogoutSubsumingALaterClose)
{
    struct Case
    {
        const char* name;
        std::vector<DeferredAction> asked;
        std::vector<DeferredAction> run;
    };
    const Case cases[] = {
        {"nothing", {}, {}},
        {"close", {C}, {C}},
        {"logout", {L}, {L}},
        {"close then logout: both", {C, L}, {C, L}},
        {"logout then close: the logout closes", {L, C}, {L}},
        {"close twice", {C, C}, {C}},
        {"logout twice", {L, L}, {L}},
        {"close, logout, close", {C, L, C}, {C, L}},
        {"logout, close, logout", {L, C, L}, {L}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CActionQueue queue;
        for (DeferredAction action : c.asked)
            queue.Push(action);
        EXPECT_EQ(queue.Size(), c.run.size());
        EXPECT_EQ(Drain(queue), c.run);
        EXPECT_TRUE(queue.Empty());
    }
}

TEST(ActionQueueTest, AQueueDrainedOnceStartsAfresh)
{
    CActionQueue queue;
    queue.Push(L);
    EXPECT_EQ(Drain(queue), std::vector<DeferredAction>{L});
    // A close asked for after the logout has run is a close of its own.
    queue.Push(C);
    EXPECT_EQ(Drain(queue), std::vector<DeferredAction>{C});
}

} // namespace
