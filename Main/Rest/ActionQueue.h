#pragma once
// CActionQueue: what the client was asked to do while a request was in
// flight, kept in the order it was asked for until that request has ended,
// so that nothing the waiting caller holds (the login, the open schedule) is
// freed under it.
//
// A logout closes the open schedule itself: a close asked for after a logout
// adds nothing and is dropped; a close asked for before a logout stays in
// front of it (the schedule closes, then the login ends). Asking twice for
// the same action queues it once.

#include <cstddef>
#include <vector>

namespace qmt_rest {

enum class DeferredAction
{
    CloseSchedule,
    Logout,
};

class CActionQueue
{
public:
    void Push(DeferredAction action);
    // Removes the first action into `action`; false when none is queued.
    bool Pop(DeferredAction& action);
    bool Empty() const { return m_actions.empty(); }
    std::size_t Size() const { return m_actions.size(); }

private:
    std::vector<DeferredAction> m_actions;
};

} // namespace qmt_rest
