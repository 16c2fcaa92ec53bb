#include "Questions.h"

#include "ResourceLibrary.h"

#include <Assert.h>
#include <algorithm>
#include <array>

namespace qmt_platform {

namespace {

constexpr MessageIcon Q = MessageIcon::Question;
constexpr MessageIcon W = MessageIcon::Warning;

// By string id. Yes on Enter: the question starts what the planner asked
// for; No: its Yes deletes, discards or overrides something, or lets through
// what a check warned about.
constexpr std::array kQuestions{
    // Start-up: try the stored login again (asked again as long as the
    // answer is Yes; an unattended run never answers Yes).
    QuestionStyle{750, Q, IDYES},
    // Purge the open schedule.
    QuestionStyle{780, Q, IDNO},
    // Undo a change that created employees a restricted user then loses.
    QuestionStyle{2120, W, IDNO},
    // Delete a collaborator; activate a schedule that is not active.
    QuestionStyle{6610, Q, IDNO},
    QuestionStyle{6830, Q, IDNO},
    // Restore a backup over the open schedule (from a date on).
    QuestionStyle{6455, W, IDNO},
    QuestionStyle{6456, W, IDNO},
    // Hand the open schedule over to another user.
    QuestionStyle{6900, Q, IDNO},
    // Delete a holiday.
    QuestionStyle{7011, Q, IDNO},
    // Delete a surcharge type, a workplace, a working-time model, a shift
    // cycle, a leave type, a shift type (the second of a pair: it is in use).
    QuestionStyle{7150, Q, IDNO},
    QuestionStyle{7250, Q, IDNO},
    QuestionStyle{7251, W, IDNO},
    QuestionStyle{7300, Q, IDNO},
    QuestionStyle{7301, W, IDNO},
    QuestionStyle{7400, Q, IDNO},
    QuestionStyle{7401, W, IDNO},
    QuestionStyle{7550, Q, IDNO},
    QuestionStyle{7551, W, IDNO},
    QuestionStyle{7600, Q, IDNO},
    QuestionStyle{7601, W, IDNO},
    // The service refused a save as a duplicate: go back and correct the
    // entry (No ends the dialog without saving).
    QuestionStyle{7183, W, IDYES},
    QuestionStyle{7283, W, IDYES},
    QuestionStyle{7333, W, IDYES},
    QuestionStyle{7453, W, IDYES},
    QuestionStyle{7583, W, IDYES},
    QuestionStyle{7686, W, IDYES},
    QuestionStyle{7922, W, IDYES},
    // A shift type loses the times of weekdays.
    QuestionStyle{7695, Q, IDNO},
    // Delete a group, an employee (a restricted user's own question).
    QuestionStyle{7810, Q, IDNO},
    QuestionStyle{7811, Q, IDNO},
    QuestionStyle{7812, Q, IDNO},
    // Save an employee with a personnel number another employee has.
    QuestionStyle{8270, Q, IDYES},
    // Save an employee without a personnel number, with the warnings of
    // its data.
    QuestionStyle{8271, W, IDNO},
    QuestionStyle{8272, W, IDNO},
    QuestionStyle{8273, W, IDNO},
    // Write the annual leave statement; let remaining leave expire.
    QuestionStyle{8700, Q, IDNO},
    QuestionStyle{8730, Q, IDNO},
    // Save memberships whose periods overlap.
    QuestionStyle{9225, W, IDNO},
    // Save a filter that filters nothing; delete a saved filter.
    QuestionStyle{9620, Q, IDNO},
    QuestionStyle{9800, Q, IDNO},
    // Delete the open schedule, leave it, delete the account.
    QuestionStyle{11210, W, IDNO},
    QuestionStyle{11300, W, IDNO},
    QuestionStyle{11810, W, IDNO},
    // Deactivate the open schedule; open the schedule just created.
    QuestionStyle{11440, Q, IDNO},
    QuestionStyle{11461, Q, IDYES},
    // Delete a note, notes; absences, shifts, items of both kinds (one,
    // several).
    QuestionStyle{27010, Q, IDNO},
    QuestionStyle{27011, Q, IDNO},
    QuestionStyle{27050, Q, IDNO},
    QuestionStyle{27051, Q, IDNO},
    // Enter an absence in a leave ban.
    QuestionStyle{27060, Q, IDNO},
    // Send one change over a very wide selection: the question is there to
    // catch a selection made by mistake.
    QuestionStyle{27062, Q, IDNO},
    QuestionStyle{27090, Q, IDNO},
    QuestionStyle{27091, Q, IDNO},
    QuestionStyle{27150, Q, IDNO},
    QuestionStyle{27151, Q, IDNO},
    // Delete roster items (one, several).
    QuestionStyle{27160, Q, IDNO},
    QuestionStyle{27161, Q, IDNO},
    // Import the file now?
    QuestionStyle{42040, Q, IDYES},
    // Import employees without a personnel number, with numbers that repeat.
    QuestionStyle{44360, Q, IDNO},
    QuestionStyle{44361, Q, IDNO},
};

} // namespace

std::span<const QuestionStyle> Questions()
{
    return kQuestions;
}

QuestionStyle FindQuestion(int stringId)
{
    const auto found = std::find_if(kQuestions.begin(), kQuestions.end(),
                                    [stringId](const QuestionStyle& q) { return q.stringId == stringId; });
    QMT_ASSERT(found != kQuestions.end(), return (QuestionStyle{stringId, MessageIcon::Question, IDNO}));
    return *found;
}

bool AskQuestion(int stringId, QWidget* parent, const QStringList& arguments)
{
    const QuestionStyle style = FindQuestion(stringId);
    MessageBoxRequest request;
    request.stringId = stringId;
    request.text = FormatResString(stringId, arguments);
    request.icon = style.icon;
    request.buttons = MessageButtons::YesNo;
    request.defaultCode = style.defaultCode;
    return ShowMessageBox(std::move(request), parent) == IDYES;
}

} // namespace qmt_platform
