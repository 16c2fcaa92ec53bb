#pragma once
// Waiting for the schedule service without freezing the window. The calling
// code stays synchronous: RunWithoutFreezing returns when the work is done
// (passing on its exception), but on the GUI thread of a Qt application the
// work runs on a worker thread while a local event loop handles everything
// except user input (paint, timers, hand-overs). Elsewhere (no application,
// another thread) the work simply runs on the calling thread.

#include <WaitCursor.h>
#include <functional>
#include <memory>
#include <string>

class QProgressDialog;

namespace qmt_rest {

void RunWithoutFreezing(const std::function<void()>& work, const std::function<void()>& tick = {});

// Handles waiting events except user input; on the GUI thread only.
void PumpEvents();

// The wait cursor for the lifetime of the object (the one class of
// Shared/Platform, under the name the client's callers know).
using CWaitCursor = qmt_platform::CWaitCursor;

// The modal progress window of a full load (0 to 100, no cancel button),
// shown over the active window while the object lives; nothing without a
// widget application.
class CProgressWindow
{
public:
    CProgressWindow(const std::u16string& caption, const std::u16string& text);
    ~CProgressWindow();
    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;
    void SetPosition(int position);
    int Position() const { return m_position; }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
    int m_position = 0;
};

} // namespace qmt_rest
