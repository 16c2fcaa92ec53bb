#pragma once
// CProgressRun: one piece of long work on the user-interface thread (a
// report's print, preview or export, an import, a restore) watched in the
// toolkit's progress window (CProgressWnd) over the shared model of
// progress and cancel (qmt_toolkit::CWorkProgress, WorkProgress.h).
//
// While the object lives it is the process's progress sink, so the work
// reports to it wherever it runs (a plug-in's copy of the sink forwards to
// the host's). The window appears once the work has taken a moment, over
// the owner, which it disables; from then on each step lets waiting events
// through now and then (the window paints, the cancel button answers), and
// a step answers false once the planner pressed Cancel.
//
// In an unattended run (UnattendedMessageBox.h) and without a widget
// application nothing shows and nothing cancels: the work runs to its end.

#include <WorkProgress.h>

#include <QPointer>
#include <QString>
#include <memory>

class CProgressWnd;
class QWidget;

namespace qmt_controls {

struct ProgressRunTexts
{
    QString caption; // the window's title
    QString text;    // the line above the bar
    QString cancel;  // the cancel button's text; empty: the work cannot be cancelled
};

class CProgressRun
{
public:
    // owner null: the application's main window.
    CProgressRun(ProgressRunTexts texts, QWidget* owner = nullptr, qmt_toolkit::WorkProgressTiming timing = {},
                 qmt_toolkit::CWorkProgress::Clock clock = {});
    // Closes the window (the owner takes input again) and gives the sink
    // back to the run or the nobody before it.
    ~CProgressRun();
    CProgressRun(const CProgressRun&) = delete;
    CProgressRun& operator=(const CProgressRun&) = delete;

    // A step of the work (WorkProgress.h); false: the planner cancelled.
    bool Step(std::int64_t done, std::int64_t total, int flags = 0);
    // The part of the bar that the steps from now on fill.
    void SetSpan(int fromPercent, int toPercent) { m_model.SetSpan(fromPercent, toPercent); }
    // Changes the line above the bar.
    void SetText(const QString& text);

    bool Cancelled() const { return m_model.Cancelled(); }
    const qmt_toolkit::CWorkProgress& Model() const { return m_model; }
    // The window, once shown; null before and in an unattended run.
    CProgressWnd* Window() const { return m_window.get(); }

    // The run that the process's sink reports to now, if any.
    static CProgressRun* Current();

private:
    static bool Sink(std::int64_t done, std::int64_t total, int flags);
    void ShowWindow();
    void UpdateWindow();

    ProgressRunTexts m_texts;
    QPointer<QWidget> m_owner;
    qmt_toolkit::CWorkProgress m_model;
    std::unique_ptr<CProgressWnd> m_window;
    CProgressRun* m_previousRun;
    qmt_toolkit::WorkProgressSink m_previousSink;
};

} // namespace qmt_controls
