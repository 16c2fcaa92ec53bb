/*
 * Filters each new action against those still queued, then appends it; an action already popped no
 * longer counts, so it can be queued again.
 */
#include "ActionQueue.h"

#include <algorithm>

namespace qmt_rest {

void CActionQueue::Push(DeferredAction action)
{
    const auto queued = [this](DeferredAction which) {
        return std::find(m_actions.begin(), m_actions.end(), which) != m_actions.end();
    };
    if (queued(action))
        return;
    if (action == DeferredAction::CloseSchedule && queued(DeferredAction::Logout))
        return;
    m_actions.push_back(action);
}

bool CActionQueue::Pop(DeferredAction& action)
{
    // `action` keeps its old value here.
    if (m_actions.empty())
        return false;
    action = m_actions.front();
    m_actions.erase(m_actions.begin());
    return true;
}

} // namespace qmt_rest
