/*
 * Feeds the steps of long work to a progress model and does to the window what the model answers.
 * Runs nest: each constructor saves the current run and sink and takes their place, and the
 * destructor puts them back, so runs must end in the reverse order of their start.
 */
#include "ProgressRun.h"

#include "ProgressWnd.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <UnattendedMessageBox.h>

namespace qmt_controls {

namespace {

CProgressRun*& CurrentRun()
{
    static CProgressRun* run = nullptr;
    return run;
}

// Whether somebody can see the window and press its button.
bool Watched()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           !qmt_platform::IsUnattendedRun();
}

} // namespace

// The model's cancel setting is read from m_texts, not from the moved-from parameter, so m_texts
// must stay declared before m_model.
CProgressRun::CProgressRun(ProgressRunTexts texts, QWidget* owner, qmt_toolkit::WorkProgressTiming timing,
                           qmt_toolkit::CWorkProgress::Clock clock)
    : m_texts(std::move(texts)), m_owner(owner),
      m_model(Watched(), !m_texts.cancel.isEmpty(), timing, std::move(clock)), m_previousRun(CurrentRun()),
      m_previousSink(qmt_toolkit::SetWorkProgressSink(&CProgressRun::Sink))
{
    CurrentRun() = this;
}

CProgressRun::~CProgressRun()
{
    if (m_window != nullptr)
        m_window->DestroyWindow();
    m_window.reset();
    CurrentRun() = m_previousRun;
    qmt_toolkit::SetWorkProgressSink(m_previousSink);
}

CProgressRun* CProgressRun::Current()
{
    return CurrentRun();
}

bool CProgressRun::Sink(std::int64_t done, std::int64_t total, int flags)
{
    CProgressRun* run = CurrentRun();
    // With no run alive the answer is true, so the work simply goes on.
    return run == nullptr || run->Step(done, total, flags);
}

bool CProgressRun::Step(std::int64_t done, std::int64_t total, int flags)
{
    // The order matters: events are pumped before the cancel flag is read, and the flag is read
    // before GoOn, so a click takes effect in the same step.
    const qmt_toolkit::CWorkProgress::Action action = m_model.Step(done, total, flags);
    if (action.show)
        ShowWindow();
    else if (action.update)
        UpdateWindow();
    if (action.pump && m_window != nullptr)
        m_window->PeekAndPump();
    // The button noted the click while events went through.
    if (m_window != nullptr && m_window->m_cancelled)
        m_model.Cancel();
    return m_model.GoOn();
}

void CProgressRun::SetText(const QString& text)
{
    // Kept even without a window, since ShowWindow takes the line from here when the window
    // appears later.
    m_texts.text = text;
    if (m_window != nullptr && m_window->TextControl() != nullptr)
        m_window->TextControl()->setText(text);
}

void CProgressRun::ShowWindow()
{
    m_window = std::make_unique<CProgressWnd>(m_texts.caption, m_texts.cancel);
    // A window that fails to open is dropped, and the work continues without one; the null checks
    // elsewhere rely on this.
    if (!m_window->Create(m_owner) || !m_window->Show()) {
        m_window.reset();
        return;
    }
    m_window->TextControl()->setText(m_texts.text);
    UpdateWindow();
}

void CProgressRun::UpdateWindow()
{
    if (m_window == nullptr || m_window->ProgressBar() == nullptr)
        return;
    const int percent = m_model.Percent();
    // Until the work is measured the bar shows that it is busy, and the
    // title has no percentage to tell.
    m_window->m_percentageInCaption = percent >= 0;
    if (percent < 0) {
        // An empty range is Qt's busy indicator, so the other branch must restore 0 to 100 before
        // it sets a position.
        m_window->ProgressBar()->setRange(0, 0);
        m_window->UpdateText();
    } else {
        m_window->ProgressBar()->setRange(0, 100);
        m_window->SetPos(percent);
    }
    m_window->SetCancelAllowed(m_model.CancelAllowed());
}

} // namespace qmt_controls
