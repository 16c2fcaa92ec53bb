/*
 * Tests a progress run, an object that makes itself the process's progress sink while it lives.
 * Work reports its steps through ReportWorkProgress, the run shows them in a window, and the
 * answer tells the work whether to go on. When the run ends, the previous sink is back and the
 * owner takes input again. Runs can be nested, so they have to end in the reverse order of their
 * creation.
 */
#include "ProgressRun.h"

#include "ControlsTestSupport.h"
#include "ProgressWnd.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <UnattendedMessageBox.h>
#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

// A window at the first step, events through on every step.
constexpr qmt_toolkit::WorkProgressTiming kAtOnce{0, 0};

ProgressRunTexts RunTexts(bool withCancel)
{
    return {QStringLiteral("Report"), QStringLiteral("Composing the print preview"),
            withCancel ? QStringLiteral("Cancel") : QString()};
}

TEST(ProgressRun, TheWorkReportsThroughTheSinkAndStopsWhenThePlannerCancels)
{
    ControlsApp();
    QWidget owner;
    owner.show();
    // Kept so that the test can tell after the block that this very sink was put back.
    const qmt_toolkit::WorkProgressSink before = qmt_toolkit::GetWorkProgressSink();
    {
        CProgressRun run(RunTexts(true), &owner, kAtOnce);
        EXPECT_EQ(CProgressRun::Current(), &run);
        // The work, wherever it runs, reports through the process's sink.
        ASSERT_TRUE(qmt_toolkit::ReportWorkProgress(0, 0));
        CProgressWnd* window = run.Window();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(owner.isEnabled()) << "nothing else takes input while the work runs";
        EXPECT_EQ(window->TextControl()->text(), QStringLiteral("Composing the print preview"));
        // Busy until the work is measured, then the share done.
        EXPECT_EQ(window->ProgressBar()->maximum(), 0);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Report"));
        // 30 of 120 steps is 25 percent, shown by both the bar and the title.
        ASSERT_TRUE(qmt_toolkit::ReportWorkProgress(30, 120));
        EXPECT_EQ(window->ProgressBar()->maximum(), 100);
        EXPECT_EQ(window->ProgressBar()->value(), 25);
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Report [25%]"));
        ASSERT_TRUE(window->CancelButton()->isVisibleTo(window));
        // The click does not interrupt the work; the work learns of it from the answer to its next
        // report, and every later report in the run is refused too.
        QTest::mouseClick(window->CancelButton(), Qt::LeftButton);
        EXPECT_FALSE(qmt_toolkit::ReportWorkProgress(31, 120)) << "the next step stops the work";
        EXPECT_TRUE(run.Cancelled());
        EXPECT_FALSE(qmt_toolkit::ReportWorkProgress(32, 120));
    }
    EXPECT_TRUE(owner.isEnabled());
    EXPECT_EQ(qmt_toolkit::GetWorkProgressSink(), before);
    EXPECT_EQ(CProgressRun::Current(), nullptr);
    EXPECT_TRUE(qmt_toolkit::ReportWorkProgress(1, 2)) << "after the run nobody stops the work";
}

TEST(ProgressRun, PastThePointOfNoReturnTheButtonIsDisabled)
{
    ControlsApp();
    QWidget owner;
    owner.show();
    // The steps are given to the run directly, because only Step is passed the flag here.
    CProgressRun run(RunTexts(true), &owner, kAtOnce);
    ASSERT_TRUE(run.Step(1, 4));
    ASSERT_NE(run.Window(), nullptr);
    ASSERT_TRUE(run.Step(3, 4, qmt_toolkit::WorkStepCannotCancel));
    CProgressWnd& window = *run.Window();
    EXPECT_FALSE(window.CancelButton()->isVisibleTo(&window));
    EXPECT_TRUE(window.DisabledCancelButton()->isVisibleTo(&window));
    // The button is hidden by now, and a click sent to it by code must not cancel either, so the
    // next step still answers true.
    window.CancelButton()->click();
    EXPECT_TRUE(run.Step(4, 4));
    EXPECT_FALSE(run.Cancelled());
}

TEST(ProgressRun, RunsInsideEachOtherGiveTheSinkBack)
{
    ControlsApp();
    // The outer run has neither owner nor cancel text; once the inner one is gone, reports must
    // reach it again.
    CProgressRun outer(RunTexts(false), nullptr, kAtOnce);
    {
        CProgressRun inner(RunTexts(true), nullptr, kAtOnce);
        EXPECT_EQ(CProgressRun::Current(), &inner);
    }
    EXPECT_EQ(CProgressRun::Current(), &outer);
    ASSERT_TRUE(qmt_toolkit::ReportWorkProgress(1, 2));
    ASSERT_NE(outer.Window(), nullptr);
    EXPECT_EQ(outer.Window()->CancelButton(), nullptr) << "a run without a cancel text has no button";
}

TEST(ProgressRun, AnUnattendedRunShowsNothingAndIsNeverCancelled)
{
    ControlsApp();
    // Must exist before the run starts and, being declared first, also outlives it.
    qmt_platform::CUnattendedRun unattended;
    CProgressRun run(RunTexts(true), nullptr, kAtOnce);
    for (int done = 0; done <= 10; ++done)
        EXPECT_TRUE(qmt_toolkit::ReportWorkProgress(done, 10));
    EXPECT_EQ(run.Window(), nullptr);
    // Cancelling is off although the texts include one for the button: with no window there is
    // nobody to press it.
    EXPECT_FALSE(run.Model().CancelAllowed());
}

} // namespace
