// Every question of the program: the icon it shows and the answer Enter
// gives, as the dialog that asks it is described. A question that starts
// the work the planner asked for takes Yes; one whose Yes deletes, discards
// or overrides takes No.

#include "Questions.h"

#include "StandardErrorCapture.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>

using namespace qmt_platform;

namespace {

// One described question. The last field is only printed when a check fails.
struct Expected
{
    int stringId;
    MessageIcon icon;
    int enter; // the answer Enter gives
    const char* what;
};

constexpr MessageIcon Q = MessageIcon::Question;
constexpr MessageIcon W = MessageIcon::Warning;

// Kept by hand apart from the table behind Questions(), so a question added, removed or changed
// there needs the same change here. The icon does not settle the answer: 7922 is a warning that
// takes Yes, 780 a plain question that takes No. Rows may stand in any order, but an id may appear
// only once.
const Expected kExpected[] = {
    {42040, Q, IDYES, "Import the file now?"},
    {750, Q, IDYES, "try the stored login again"},
    {8270, Q, IDYES, "keep a personnel number another employee has"},
    {11461, Q, IDYES, "open the schedule just created"},
    {7922, W, IDYES, "a group name the service refused: correct it"},
    {7283, W, IDYES, "a workplace name the service refused: correct it"},
    {7583, W, IDYES, "a leave type the service refused: correct it"},
    {7333, W, IDYES, "a working-time model the service refused: correct it"},
    {7183, W, IDYES, "a surcharge type the service refused: correct it"},
    {7453, W, IDYES, "a shift cycle the service refused: correct it"},
    {7686, W, IDYES, "a shift type the service refused: correct it"},
    {780, Q, IDNO, "purge the schedule"},
    {2120, W, IDNO, "undo a change whose employees a restricted user loses"},
    {6610, Q, IDNO, "delete a collaborator"},
    {6830, Q, IDNO, "activate a schedule"},
    {6455, W, IDNO, "restore a backup over the schedule"},
    {6456, W, IDNO, "restore a backup from a date on"},
    {6900, Q, IDNO, "hand the schedule over"},
    {7011, Q, IDNO, "delete a holiday"},
    {7150, Q, IDNO, "delete a surcharge type"},
    {7250, Q, IDNO, "delete a workplace"},
    {7251, W, IDNO, "delete a workplace in use"},
    {7300, Q, IDNO, "delete a working-time model"},
    {7301, W, IDNO, "delete a working-time model in use"},
    {7400, Q, IDNO, "delete a shift cycle"},
    {7401, W, IDNO, "delete a shift cycle in use"},
    {7550, Q, IDNO, "delete a leave type"},
    {7551, W, IDNO, "delete a leave type in use"},
    {7600, Q, IDNO, "delete a shift type"},
    {7601, W, IDNO, "delete a shift type in use"},
    {7695, Q, IDNO, "drop a shift type's weekdays"},
    {7810, Q, IDNO, "delete a group"},
    {7811, Q, IDNO, "delete an employee"},
    {7812, Q, IDNO, "delete an employee, restricted"},
    {8271, W, IDNO, "save an employee despite a warning"},
    {8272, W, IDNO, "save an employee despite a warning"},
    {8273, W, IDNO, "save an employee without a personnel number"},
    {8700, Q, IDNO, "write the annual leave statement"},
    {8730, Q, IDNO, "let remaining leave expire"},
    {9225, W, IDNO, "overlapping memberships"},
    {9620, Q, IDNO, "a filter that filters nothing"},
    {9800, Q, IDNO, "delete a saved filter"},
    {11210, W, IDNO, "delete the schedule"},
    {11300, W, IDNO, "leave the schedule"},
    {11810, W, IDNO, "delete the account"},
    {11440, Q, IDNO, "deactivate the open schedule"},
    {27010, Q, IDNO, "delete a note"},
    {27011, Q, IDNO, "delete notes"},
    {27050, Q, IDNO, "delete an absence"},
    {27051, Q, IDNO, "delete absences"},
    {27060, Q, IDNO, "an absence in a leave ban"},
    {27062, Q, IDNO, "a change over a very wide selection"},
    {27090, Q, IDNO, "delete a shift"},
    {27091, Q, IDNO, "delete shifts"},
    {27150, Q, IDNO, "delete an item of both kinds"},
    {27151, Q, IDNO, "delete items of both kinds"},
    {27160, Q, IDNO, "delete a roster item"},
    {27161, Q, IDNO, "delete roster items"},
    {44360, Q, IDNO, "import employees without a personnel number"},
    {44361, Q, IDNO, "import employees whose numbers repeat"},
};

TEST(Questions, EachQuestionShowsItsIconAndEnterGivesItsAnswer)
{
    MessageBoxRequest shown;
    // Takes the place of the shown box: it keeps the request for the checks and answers Yes. It
    // holds a reference to the variable above, which therefore has to be declared first and
    // outlive it.
    CScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
        shown = request;
        return IDYES;
    });
    for (const Expected& e : kExpected) {
        // Cleared for each row, so a question that never reaches the hook cannot pass on the
        // values of the row before.
        shown = {};
        // The hook's Yes must come back as true, also where Enter would give No. For 780 the
        // result is true while defaultCode is IDNO, so the answer and the default are checked
        // apart. The single argument is there for texts with a placeholder; the text itself is not
        // compared.
        EXPECT_TRUE(AskQuestion(e.stringId, nullptr, {QStringLiteral("x")})) << e.what;
        EXPECT_EQ(shown.stringId, e.stringId) << e.what;
        EXPECT_EQ(shown.buttons, MessageButtons::YesNo) << e.what;
        EXPECT_EQ(shown.icon, e.icon) << e.stringId << ": " << e.what;
        EXPECT_EQ(shown.defaultCode, e.enter) << e.stringId << ": " << e.what;
    }
}

// Compares the two tables in both directions, so that neither can hold a question the other lacks.
// The checks do not stop the test, and one run names every difference.
TEST(Questions, TheTableHoldsEachQuestionOnceAndNothingElse)
{
    std::map<int, const Expected*> expected;
    // emplace reports false when the id is already a key, which is how a repeated row shows.
    for (const Expected& e : kExpected)
        EXPECT_TRUE(expected.emplace(e.stringId, &e).second) << "listed twice here: " << e.stringId;
    std::set<int> seen;
    for (const QuestionStyle& q : Questions()) {
        EXPECT_TRUE(seen.insert(q.stringId).second) << "in the table twice: " << q.stringId;
        EXPECT_TRUE(expected.count(q.stringId) != 0) << "a question nobody described here: " << q.stringId;
        // The box has just Yes and No, so Enter must stand for one of them; a default of 0 would
        // name no button.
        EXPECT_TRUE(q.defaultCode == IDYES || q.defaultCode == IDNO) << q.stringId;
    }
    // The loop above cannot notice a question missing from Questions(), as it only visits what is
    // there. If 780 were dropped, this loop alone would report it.
    for (const Expected& e : kExpected)
        EXPECT_TRUE(seen.count(e.stringId) != 0) << "described but not in the table: " << e.stringId;
}

// An id without an entry must still be asked, with the cautious default, so that a stray Enter
// does not confirm something nobody has classified.
TEST(Questions, AQuestionTheTableLacksAnswersNoOnEnterAndIsLogged)
{
    MessageBoxRequest shown;
    CScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
        shown = request;
        return IDNO;
    });
    QString written;
    {
        // The capture covers just this one call. Its text is read while it still lives and kept in
        // a string declared outside the block.
        CStandardErrorCapture errors;
        EXPECT_FALSE(AskQuestion(99999));
        written = errors.Text();
    }
    EXPECT_EQ(shown.defaultCode, IDNO);
    EXPECT_EQ(shown.icon, MessageIcon::Question);
    // Looks only for the source file's name, so the rest of the message may be reworded, but the
    // name has to stay in it.
    EXPECT_TRUE(written.contains(QStringLiteral("Questions.cpp"))) << written.toStdString();
}

} // namespace
