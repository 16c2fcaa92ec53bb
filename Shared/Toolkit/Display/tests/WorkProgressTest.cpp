/*
 * Checks the model behind a progress window and the process-wide sink through which work reports
 * its progress. The model reads time through a function it is given, so the tests move a clock by
 * hand and need not wait. Each step passes a done count and a total, and the returned action says
 * whether to show the window, let events through or redraw the bar. Percentage, visibility and
 * cancel state stay in the model and are asked for separately. The sink is global, so its test
 * puts the earlier one back at the end.
 */
#include "WorkProgress.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace qmt_toolkit;

namespace {

// A clock the test moves by hand.
struct ManualClock
{
    // Starting above zero matters: a delay of 700 measured from zero, and not from the model's
    // creation, would already be over at 1000.
    std::int64_t now = 1000;
    CWorkProgress::Clock Function()
    {
        // The function keeps a pointer to this clock, so the clock has to outlive the model that
        // uses it.
        return [this] { return now; };
    }
};

TEST(WorkProgress, ThePercentageFollowsTheMeasuredStepsAndNeverGoesBack)
{
    // A percent of -1 means that no measured step has come yet. The update flag is expected only
    // when the step changes the percentage.
    struct Step
    {
        std::int64_t done, total;
        int percent;
        bool update;
    };
    // A span maps the percentage onto part of the bar: 5 of 10 within 50 to 100 gives 50 + 25 =
    // 75. In the last row, multiplying done by 100 first would overflow 64 bits.
    struct Case
    {
        const char* what;
        int spanFrom, spanTo;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"steps without a measure leave the bar busy", 0, 100, {{5, 0, -1, false}, {9, -1, -1, false}}},
        {"done of total", 0, 100, {{0, 4, 0, true}, {1, 4, 25, true}, {1, 4, 25, false}, {4, 4, 100, true}}},
        {"a later step without a measure keeps the percentage", 0, 100, {{1, 2, 50, true}, {7, 0, 50, false}}},
        {"a second pass that starts over does not move the bar back", 0, 100, {{3, 4, 75, true}, {1, 4, 75, false}}},
        {"done beyond the total stops at the end", 0, 100, {{9, 4, 100, true}}},
        {"done below zero counts as nothing done", 0, 100, {{-3, 4, 0, true}}},
        {"a span fills its part of the bar", 50, 100, {{0, 10, 50, true}, {5, 10, 75, true}, {10, 10, 100, true}}},
        {"a span out of order is held within the bar", 80, 20, {{1, 1, 80, true}}},
        {"counts near the 64-bit limit", 0, 100, {{INT64_MAX / 4, INT64_MAX, 25, true}}},
    };
    for (const Case& c : cases) {
        ManualClock clock;
        CWorkProgress model(true, true, {}, clock.Function());
        model.SetSpan(c.spanFrom, c.spanTo);
        for (const Step& s : c.steps) {
            const CWorkProgress::Action action = model.Step(s.done, s.total);
            EXPECT_EQ(model.Percent(), s.percent) << c.what << " at " << s.done << "/" << s.total;
            EXPECT_EQ(action.update, s.update) << c.what << " at " << s.done << "/" << s.total;
        }
    }
}

TEST(WorkProgress, TheWindowAppearsOnlyForWorkThatTakesAWhileAndLetsEventsThroughNowAndThen)
{
    ManualClock clock;
    // The window waits 700 milliseconds, and at least 40 must pass between two turns of letting
    // events through.
    CWorkProgress model(true, true, {700, 40}, clock.Function());
    // Quick work shows nothing and lets nothing through: no window, no
    // input reaches the windows it works for.
    clock.now += 699;
    CWorkProgress::Action action = model.Step(1, 10);
    EXPECT_FALSE(action.show);
    EXPECT_FALSE(action.pump);
    EXPECT_FALSE(model.Shown());
    clock.now += 1;
    // Exactly 700 milliseconds have now passed, so reaching the limit is enough.
    action = model.Step(2, 10);
    EXPECT_TRUE(action.show);
    EXPECT_TRUE(action.pump) << "the new window is painted at once";
    EXPECT_TRUE(model.Shown());
    // Shown once; events let through at most every 40 milliseconds.
    clock.now += 39;
    action = model.Step(3, 10);
    EXPECT_FALSE(action.show);
    EXPECT_FALSE(action.pump);
    clock.now += 1;
    action = model.Step(3, 10);
    EXPECT_TRUE(action.pump);
    // The clock has not moved since events were last let through, so progress alone does not do it
    // again.
    action = model.Step(4, 10);
    EXPECT_FALSE(action.pump);
    // A step that takes the cancel away is shown at once.
    action = model.Step(5, 10, WorkStepCannotCancel);
    EXPECT_TRUE(action.pump);
    EXPECT_TRUE(action.update);
}

TEST(WorkProgress, AWindowShownAtTheFirstStep)
{
    ManualClock clock;
    CWorkProgress model(true, false, {0, 40}, clock.Function());
    // With no delay even a step without a measure, at the very moment of creation, brings up the
    // window.
    EXPECT_TRUE(model.Step(0, 0).show);
    EXPECT_TRUE(model.Shown());
}

TEST(WorkProgress, AnUnwatchedRunShowsNothingAndCannotBeCancelled)
{
    ManualClock clock;
    // The first argument says that nobody watches. Both time limits are zero and the clock runs
    // far ahead, so waiting cannot be the reason that nothing appears.
    CWorkProgress model(false, true, {0, 0}, clock.Function());
    clock.now += 100000;
    const CWorkProgress::Action action = model.Step(1, 2);
    EXPECT_FALSE(action.show);
    EXPECT_FALSE(action.pump);
    EXPECT_EQ(model.Percent(), 50);
    EXPECT_FALSE(model.CancelAllowed());
    // The cancel is ignored although the second argument would allow it: an unwatched run has no
    // one to give it.
    model.Cancel();
    EXPECT_FALSE(model.Cancelled());
    EXPECT_TRUE(model.GoOn());
}

TEST(WorkProgress, CancelStopsTheWorkOnlyWhileItMayStop)
{
    struct Case
    {
        const char* what;
        bool cancelAllowed;
        bool noReturnFirst; // the work passed its point of no return before the cancel
        bool cancelled;
    };
    const Case cases[] = {
        {"a cancel the run allows", true, false, true},
        {"a run without a cancel button", false, false, false},
        {"a cancel after the point of no return", true, true, false},
    };
    for (const Case& c : cases) {
        ManualClock clock;
        CWorkProgress model(true, c.cancelAllowed, {0, 0}, clock.Function());
        // The delay is zero, so this step already shows the window. That is why the last step of
        // each case must not ask to show it again.
        model.Step(1, 4);
        if (c.noReturnFirst)
            model.Step(3, 4, WorkStepCannotCancel);
        model.Cancel();
        EXPECT_EQ(model.Cancelled(), c.cancelled) << c.what;
        EXPECT_EQ(model.GoOn(), !c.cancelled) << c.what;
        EXPECT_FALSE(model.Step(4, 4).show) << c.what;
    }
    // A cancel that came before the point of no return is answered there:
    // the work stops before it sends anything.
    ManualClock clock;
    CWorkProgress model(true, true, {0, 0}, clock.Function());
    model.Step(1, 4);
    model.Cancel();
    model.Step(3, 4, WorkStepCannotCancel);
    // The earlier cancel is remembered: the flag refuses new cancels but does not take back one
    // already accepted.
    EXPECT_FALSE(model.GoOn());
    EXPECT_FALSE(model.CancelAllowed());
}

// The sink is a plain function without a context argument, so its record has to live outside the
// test.
std::vector<std::string>& SinkCalls()
{
    static std::vector<std::string> calls;
    return calls;
}

// Writes each call as done/total:flags and asks the work to stop once done reaches 3.
bool StopAtThree(std::int64_t done, std::int64_t total, int flags)
{
    SinkCalls().push_back(std::to_string(done) + "/" + std::to_string(total) + ":" + std::to_string(flags));
    return done < 3;
}

TEST(WorkProgress, TheProcessSinkHearsTheWorkAndAnswersForIt)
{
    // Setting a sink returns the one before. Starting from null gives the test a known state, and
    // the saved sink is restored in its last line.
    const WorkProgressSink before = SetWorkProgressSink(nullptr);
    EXPECT_TRUE(ReportWorkProgress(99, 100)) << "nobody watches: the work goes on";
    EXPECT_EQ(SetWorkProgressSink(&StopAtThree), nullptr);
    EXPECT_EQ(GetWorkProgressSink(), &StopAtThree);
    SinkCalls().clear();
    EXPECT_TRUE(ReportWorkProgress(2, 10));
    EXPECT_FALSE(ReportWorkProgress(3, 0, WorkStepCannotCancel));
    // The call without flags arrives as 0 and the cannot-cancel flag as 1. The call made while no
    // sink was set is not recorded.
    EXPECT_EQ(SinkCalls(), (std::vector<std::string>{"2/10:0", "3/0:1"}));
    EXPECT_EQ(SetWorkProgressSink(before), &StopAtThree);
}

} // namespace
