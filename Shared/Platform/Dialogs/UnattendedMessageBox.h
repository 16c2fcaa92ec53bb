#pragma once
// Message boxes that never wait: for runs that nobody attends (an automatic
// import started by a job), which must end on their own. They go through
// the one message box of MessageBox.h, its test hook included.

#include "MessageBox.h"

namespace qmt_platform {

// Show the text with an OK button and return at once: the box stays until
// the user closes it or its parent goes. A hook sees them like any other
// box; under the offscreen platform nothing is shown.
void MessageBoxByIdWithoutWaiting(int stringId, MessageIcon icon, QWidget* parent = nullptr,
                                  const QStringList& arguments = {});
void MessageBoxTextWithoutWaiting(const QString& text, MessageIcon icon, QWidget* parent = nullptr);

} // namespace qmt_platform
