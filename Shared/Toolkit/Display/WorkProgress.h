#pragma once
// WorkProgress.h: long work on the user-interface thread (a report's print,
// preview or export, an import, a restore) and whoever watches it. The work
// says how far it is; the watcher shows it and may ask the work to stop.
//
// The work reports through the one sink of the process (ReportWorkProgress):
// the host's sink is the progress window of the run in hand, and each
// plug-in's copy of this library forwards to the host's. With no sink set
// (an automatic run, a test, a run without a window) the work always goes on.
//
// CWorkProgress is the watcher's model, without a window: the bar's
// percentage, when the window appears, when waiting events are let through,
// and the planner's cancel.

#include <cstdint>
#include <functional>

namespace qmt_toolkit {

// Flags of a step.
enum WorkStepFlags : int
{
    // From this step on the work can no longer stop (its result is being
    // sent as one change): the cancel button is disabled. The step itself is
    // the work's last chance to stop, so it still answers a cancel that came
    // before it.
    WorkStepCannotCancel = 1,
};

// What the work calls: `done` of `total` units (a total of 0 or less: the
// work lives on without a measure of how far it is); answers false when the
// work is to stop.
using WorkProgressSink = bool (*)(std::int64_t done, std::int64_t total, int flags);

// Sets the process's sink (null: nobody watches) and answers the previous.
WorkProgressSink SetWorkProgressSink(WorkProgressSink sink);
WorkProgressSink GetWorkProgressSink();
// Tells the sink; true (go on) without one.
bool ReportWorkProgress(std::int64_t done, std::int64_t total, int flags = 0);

struct WorkProgressTiming
{
    // The window appears once the work has run this long, so that work done
    // within a moment shows nothing; 0 shows it at the first step.
    std::int64_t showAfterMs = 700;
    // Waiting events (painting, the cancel button) are let through at most
    // this often: letting them through on every row would cost more than the
    // rows.
    std::int64_t pumpEveryMs = 40;
};

class CWorkProgress
{
public:
    // Milliseconds from any start, never going back.
    using Clock = std::function<std::int64_t()>;

    // showWindow false: the run is watched by nobody (an automatic run):
    // nothing shows, nothing is let through, nothing cancels it. Without a
    // clock the steady clock of the system.
    CWorkProgress(bool showWindow, bool cancelAllowed, WorkProgressTiming timing = {}, Clock clock = {});

    // What the watcher does after a step.
    struct Action
    {
        bool show = false;   // show the window now (answered once)
        bool pump = false;   // let waiting events through now (only while shown)
        bool update = false; // the percentage or the cancel button changed
    };
    Action Step(std::int64_t done, std::int64_t total, int flags = 0);

    // The part of the bar that the steps from now on fill, from and to in
    // percent: a run of several passes gives each its part (a count of the
    // pages, then the pages). The whole bar until then.
    void SetSpan(int fromPercent, int toPercent);

    // 0 to 100, never going back; -1 while no step has measured the work
    // (the bar shows that it is busy).
    int Percent() const { return m_percent; }
    bool Shown() const { return m_shown; }
    // Whether the planner may cancel now (the enabled button).
    bool CancelAllowed() const { return m_cancelAllowed; }
    // The planner's cancel: ignored while it is not allowed.
    void Cancel();
    bool Cancelled() const { return m_cancelled; }
    // What the step answers the work: go on unless cancelled.
    bool GoOn() const { return !m_cancelled; }

private:
    bool m_showWindow;
    bool m_cancelAllowed;
    WorkProgressTiming m_timing;
    Clock m_clock;
    std::int64_t m_start = 0;
    std::int64_t m_lastPump = 0;
    int m_spanFrom = 0;
    int m_spanTo = 100;
    int m_percent = -1;
    bool m_shown = false;
    bool m_cancelled = false;
};

} // namespace qmt_toolkit
