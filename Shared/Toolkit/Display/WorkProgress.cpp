/*
 * Passes progress reports to the one sink of the process and models the progress window's state
 * without drawing anything. CWorkProgress takes its start time when constructed; each Step then
 * updates percentage and cancel state and says what the window has to do. Neither the sink nor the
 * model takes a lock, so both belong to one thread.
 */
#include "WorkProgress.h"

#include <algorithm>
#include <chrono>

namespace qmt_toolkit {

namespace {

WorkProgressSink& Sink()
{
    static WorkProgressSink sink = nullptr;
    return sink;
}

std::int64_t SteadyMilliseconds()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

WorkProgressSink SetWorkProgressSink(WorkProgressSink sink)
{
    // The previous sink is handed back so that a nested run can restore it when it ends.
    const WorkProgressSink previous = Sink();
    Sink() = sink;
    return previous;
}

WorkProgressSink GetWorkProgressSink()
{
    return Sink();
}

bool ReportWorkProgress(std::int64_t done, std::int64_t total, int flags)
{
    const WorkProgressSink sink = Sink();
    return sink == nullptr || sink(done, total, flags);
}

CWorkProgress::CWorkProgress(bool showWindow, bool cancelAllowed, WorkProgressTiming timing, Clock clock)
    : m_showWindow(showWindow), m_cancelAllowed(showWindow && cancelAllowed), m_timing(timing),
      m_clock(clock ? std::move(clock) : Clock(&SteadyMilliseconds))
{
    m_start = m_clock();
    m_lastPump = m_start;
}

void CWorkProgress::SetSpan(int fromPercent, int toPercent)
{
    m_spanFrom = std::clamp(fromPercent, 0, 100);
    m_spanTo = std::clamp(toPercent, m_spanFrom, 100);
}

CWorkProgress::Action CWorkProgress::Step(std::int64_t done, std::int64_t total, int flags)
{
    Action action;
    if (total > 0) {
        const std::int64_t within = std::clamp<std::int64_t>(done, 0, total);
        // As a share, so that counts near the 64-bit limit cannot overflow.
        const double share = static_cast<double>(within) / static_cast<double>(total);
        // For a span of 50 to 100, 3 of 4 units give 50 + int(0.75 * 50) = 87.
        const int percent = m_spanFrom + static_cast<int>(share * (m_spanTo - m_spanFrom));
        if (percent > m_percent) {
            m_percent = percent;
            action.update = true;
        }
    }
    // Only the permission is withdrawn: m_cancelled stays as it is, so an earlier cancel still
    // makes GoOn answer false.
    if ((flags & WorkStepCannotCancel) != 0 && m_cancelAllowed) {
        m_cancelAllowed = false;
        action.update = true;
    }
    if (!m_showWindow)
        return action;
    // One reading serves both comparisons, so showing and pumping are judged at the same moment.
    const std::int64_t now = m_clock();
    if (!m_shown && now - m_start >= m_timing.showAfterMs) {
        m_shown = true;
        action.show = true;
    }
    // A step that changes what the window shows is let through at once, so
    // that the disabled button is seen before the work goes on without it.
    if (m_shown && (action.show || now - m_lastPump >= m_timing.pumpEveryMs ||
                    (flags & WorkStepCannotCancel) != 0)) {
        m_lastPump = now;
        action.pump = true;
    }
    return action;
}

void CWorkProgress::Cancel()
{
    if (m_cancelAllowed)
        m_cancelled = true;
}

} // namespace qmt_toolkit
