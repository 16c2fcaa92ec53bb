#pragma once
// Every question of the program that the planner answers with Yes or No, in
// one table: its text (a string id of the resource library), its icon and
// the answer that Enter gives.
//
// The rule of the table: a question that starts the work the planner asked
// for ("Import the file now?", "Open the new schedule?") takes Yes on Enter;
// one whose Yes deletes, discards or overrides something, or lets through
// what a check has just warned about, takes No, so that nothing is lost
// without a deliberate Yes. Where the description of the dialog states the
// default button, the table keeps it.
//
// Questions are asked only through AskQuestion (the resource lint checks
// that no other Yes-and-No box is built), so a question added to the
// program comes with its row here.

#include "MessageBox.h"

#include <QString>
#include <QStringList>
#include <span>

class QWidget;

namespace qmt_platform {

struct QuestionStyle
{
    int stringId = 0;
    MessageIcon icon = MessageIcon::Question;
    // The answer Enter gives: IDYES or IDNO.
    int defaultCode = IDNO;
};

// The rows of the table, by string id.
std::span<const QuestionStyle> Questions();

// The row of the question; a question the table lacks (a fault, logged)
// is asked with the question icon and No on Enter.
QuestionStyle FindQuestion(int stringId);

// Asks the question (its text formatted with the arguments) with Yes and
// No, the table's icon and default; true when the planner chose Yes. In an
// unattended run it takes the default answer at once (MessageBox.h).
bool AskQuestion(int stringId, QWidget* parent = nullptr, const QStringList& arguments = {});

} // namespace qmt_platform
