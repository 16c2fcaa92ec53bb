#pragma once
// Runs that nobody attends (an automatic report or import started by a job)
// must end on their own whatever they have to say. While a CUnattendedRun
// lives, every message box of the module goes one road: its text is written
// to standard error for the job that started the program, and the box is
// shown without waiting (it stays until the user closes it or its parent
// goes); a question takes its default answer at once. The boxes still go
// through the test hook of MessageBox.h, which sees them but answers
// nothing.
//
// The state belongs to the module that links this library: the program and
// each plug-in have their own, so the program opens a scope around its
// automatic runs and the import plug-in one around an import run with
// automatic = true.

#include "MessageBox.h"

class QWidget;

namespace qmt_platform {

class CUnattendedRun
{
public:
    CUnattendedRun();
    ~CUnattendedRun();
    CUnattendedRun(const CUnattendedRun&) = delete;
    CUnattendedRun& operator=(const CUnattendedRun&) = delete;
};

// Whether a CUnattendedRun of this module is open.
bool IsUnattendedRun();

// Shows a window (a box, a list) without waiting: not modal, deleted when
// closed, and it never keeps the program running: the program ends when its
// main window closes, and a window still open then goes with it.
void ShowWindowWithoutWaiting(QWidget* window);

// Writes the text to standard error as one line per line of the text, each
// led by the program's name ("Velmora6: ..."), with its control characters
// escaped (a NUL as "\x00", U+0085 as "\u0085"; a line break is LF or CR LF).
void WriteToStandardError(const QString& text);

} // namespace qmt_platform
