// The note dialog offscreen on the real data module: what OK sends for new
// notes and for an existing one, and what keeps the dialog open.
#include "CellEntryFixture.h"

#include <Dialog.h>
#include <NoteDlg.h>
#include <NotesInput.h>
#include <QComboBox>
#include <ResourceLibrary.h>

using namespace views_test;
using qmt_platform::CModalScript;
using qmt_platform::IDCANCEL;
using qmt_platform::IDNO;
using qmt_platform::IDOK;
using qmt_platform::IDYES;

namespace {

// A scripted answer: the shown text is recorded, the typed one entered,
// then OK pressed; the dialog's end code (0 while it stays open).
CModalScript::Step TypeAndConfirm(std::u16string typed, std::u16string* shown = nullptr,
                                  QString* title = nullptr)
{
    // The lambda keeps its own copy of the typed text but only the addresses of shown and title,
    // so both strings must outlive the script that runs this step.
    return [typed, shown, title](CDialog& dialog) -> int {
        auto* combo = dialog.Control<QComboBox>(CNoteDlg::kTextId);
        if (combo == nullptr)
            return IDCANCEL;
        // Read before the typed text goes in: this is the text the dialog opened with, and
        // setEditText below would overwrite it.
        if (shown != nullptr)
            *shown = qmt_platform::FromQString(combo->currentText());
        if (title != nullptr)
            *title = dialog.windowTitle();
        // Only with this environment variable set is a picture saved, and it too shows the dialog
        // before the typing.
        if (const char* path = std::getenv("VM_NOTE_DIALOG_PICTURE"))
            dialog.grab().save(QString::fromLocal8Bit(path));
        combo->setEditText(qmt_platform::ToQString(typed));
        dialog.ClickControl(qmt_platform::IDOK);
        // The click is handled before ClickControl returns, so the end code already tells whether
        // OK was accepted.
        return dialog.GetEndCode();
    };
}

} // namespace

// The range is given backwards, and Jan(0) is Dec 31. Employee 1 is employed on all three days and
// employee 2 only up to Jan 1, so 3 + 2 = 5 notes carry the text, all in one post.
TEST(NoteDialog, NewNotesAreWrittenOnEveryEmployedDayAndRemembered)
{
    CCellRig rig;
    CPromptRecorder prompts;
    QString title;
    CModalScript script({TypeAndConfirm(u"away", nullptr, &title)});
    EXPECT_EQ(OpenNewNoteDialog(rig.host, {rig.Employee(1), rig.Employee(2)}, Jan(2), Jan(0)),
              DataInputOutcome::Sent);
    // The title is filled with 2, the number of employees passed in, not the three days or the
    // five notes.
    EXPECT_EQ(title, qmt_platform::FormatResString(29001, {"2"}));
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27000));
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"text\": \"away\""), 5u);
    EXPECT_EQ(rig.results, std::vector<int>{0});
    // The history starts empty in a fresh rig, so the one entry comes from this successful send.
    EXPECT_EQ(LoadNotesHistory(rig.host), std::vector<std::u16string>{u"away"});
}

// With one employee and one day the dialog behaves like an edit: the text of Jan 4 is preset, and
// OK updates note 2 instead of creating a second note on that day.
TEST(NoteDialog, OneDayOfOneEmployeeShowsItsNoteAndKeepsItsId)
{
    CCellRig rig;
    CPromptRecorder prompts;
    std::u16string shown;
    CModalScript script({TypeAndConfirm(u"call later", &shown)});
    EXPECT_EQ(OpenNewNoteDialog(rig.host, {rig.Employee(1)}, Jan(4), Jan(4)), DataInputOutcome::Sent);
    EXPECT_EQ(shown, u"call back");
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    // The entry has to stand first under "u", the updated items; a note created in its place would
    // be listed under "c".
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"note\": {\"u\": [{\"date\": \"2024-01-04\""), 1u)
        << qmt_rest::test::Narrow(rig.rest.posts[0].changes);
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"id\": 2"), 1u);

    // A day after Birch left (he was employed until Jan 1): the dialog opens
    // without the note that day holds.
    qmt_data::ITransactionLog* log = rig.data.Apply(
        uR"({"note": {"cu": [{"id": 9, "employee_id": 2, "date": "2024-01-04", "text": "gone"}]}})", false,
        nullptr, nullptr);
    ASSERT_NE(log, nullptr);
    // The log that Apply returned is the test's to release; only its not being null mattered.
    log->Release();
    // Makes sure the note is stored. Without it an empty text in the dialog would prove nothing
    // about the employment check.
    ASSERT_NE(rig.Employee(2)->GetNotes()->FindByDate(Jan(4)), nullptr);
    // A marker no dialog would show: if the step never ran, the comparison with the empty text
    // below fails instead of passing by accident.
    shown = u"not opened";
    const auto readAndCancel = [&](CDialog& dialog) {
        if (auto* combo = dialog.Control<QComboBox>(CNoteDlg::kTextId))
            shown = qmt_platform::FromQString(combo->currentText());
        return int(IDCANCEL);
    };
    // One step for each of the two dialogs opened below. Both cancel, hence the outcome Nothing in
    // both cases.
    CModalScript afterLeaving({readAndCancel, readAndCancel});
    EXPECT_EQ(OpenNewNoteDialog(rig.host, {rig.Employee(2)}, Jan(4), Jan(4)), DataInputOutcome::Nothing);
    EXPECT_EQ(shown, u"");

    // Ash over Jan 4 and 5: no day's note is preset for the range.
    shown = u"not opened";
    EXPECT_EQ(OpenNewNoteDialog(rig.host, {rig.Employee(1)}, Jan(4), Jan(5)), DataInputOutcome::Nothing);
    EXPECT_EQ(shown, u"");
}

// Two ways to end up without changes: an empty text where there is no note to delete, and a text
// for employee 2 on Jan 8 and 9, after the last employed day Jan 1. Neither may post or enter the
// history.
TEST(NoteDialog, OkWithoutAnythingToWriteSendsNothing)
{
    const struct
    {
        const char* what;
        std::int32_t employee;
        int from;
        int to;
        std::u16string typed;
    } cases[] = {
        {"empty text", 3, 8, 8, u""},
        {"nobody employed", 2, 8, 9, u"text"},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        CModalScript script({TypeAndConfirm(c.typed)});
        EXPECT_EQ(OpenNewNoteDialog(rig.host, {rig.Employee(c.employee)}, Jan(c.from), Jan(c.to)),
                  DataInputOutcome::Nothing)
            << c.what;
        EXPECT_TRUE(rig.rest.posts.empty()) << c.what;
        EXPECT_TRUE(LoadNotesHistory(rig.host).empty()) << c.what;
    }
}

TEST(NoteDialog, EmptyingAnExistingNoteDeletesItAfterTheQuestion)
{
    CCellRig rig;
    CPromptRecorder prompts;
    // Turns the question before deleting on, so that the recorded box answer decides what OK does.
    rig.settings.SetBool("ViewDataInputConfirmDeleteItem", true);
    prompts.boxAnswer = IDNO;
    // The same pointer serves both edits. That holds because the first one, answered with No,
    // leaves the note in the data.
    qmt_data::INote* note = rig.Employee(1)->GetNotes()->GetByID(2);
    {
        // No keeps the dialog open with nothing sent; the planner cancels.
        CModalScript script({[](CDialog& dialog) -> int {
            // The step is called directly and its return value dropped, because the end code has
            // to be read before Cancel is pressed as well.
            TypeAndConfirm(u"")(dialog);
            const int open = dialog.GetEndCode();
            dialog.ClickControl(IDCANCEL);
            return open == 0 ? dialog.GetEndCode() : -1;
        }});
        EXPECT_EQ(EditNote(rig.host, note), DataInputOutcome::Nothing);
    }
    // Exactly one question so far, and Cancel asked none of its own.
    EXPECT_EQ(prompts.boxIds, std::vector<int>{27010});
    EXPECT_TRUE(rig.rest.posts.empty());
    prompts.boxAnswer = IDYES;
    // The first script ended with its block, so this one alone answers the second dialog.
    CModalScript script({TypeAndConfirm(u"")});
    EXPECT_EQ(EditNote(rig.host, note), DataInputOutcome::Sent);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    // A deletion sends only the id, listed under "d", with no text or date.
    EXPECT_EQ(CountOf(rig.rest.posts[0].changes, u"\"note\": {\"d\": [2]}"), 1u);
    EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27002));
}

// Result 1 ends the dialog with the code 1001, while 5 and 9 leave it open with code 0. In all
// three cases the caller gets Nothing and the typed text is not remembered.
TEST(NoteDialog, AFailedSendKeepsTheDialogAndTheHistory)
{
    for (const int result : {1, 5, 9}) {
        CCellRig rig;
        CPromptRecorder prompts;
        rig.rest.result = result;
        int endCode = 0;
        CModalScript script({[&](CDialog& dialog) -> int {
            TypeAndConfirm(u"late")(dialog);
            endCode = dialog.GetEndCode();
            // A dialog still open has to be cancelled here, or the modal run would not end.
            return endCode != 0 ? endCode : IDCANCEL;
        }});
        EXPECT_EQ(OpenNewNoteDialog(rig.host, {rig.Employee(3)}, Jan(8), Jan(8)), DataInputOutcome::Nothing)
            << result;
        EXPECT_EQ(endCode, result == 1 ? 1001 : 0) << result;
        EXPECT_EQ(rig.results, std::vector<int>{result}) << result;
        EXPECT_TRUE(LoadNotesHistory(rig.host).empty()) << result;
    }
}

// A send that fails and keeps the dialog open (result 4): OK pressed again
// still changes or deletes the same existing note, with its own description.
TEST(NoteDialog, OkAgainAfterAFailedSendStillWritesTheExistingNote)
{
    const struct
    {
        const char* what;
        std::u16string typed;
        const char16_t* sent;
        int description;
    } cases[] = {
        {"emptied: deleted", u"", u"\"note\": {\"d\": [2]}", 27002},
        {"edited: changed", u"call at noon", u"\"text\": \"call at noon\"", 27001},
    };
    for (const auto& c : cases) {
        CCellRig rig;
        CPromptRecorder prompts;
        rig.rest.result = 4;
        // Starts at -1 because 0 is the expected value: a step that never ran cannot pass for a
        // dialog that stayed open.
        int firstEnd = -1;
        CModalScript script({[&](CDialog& dialog) -> int {
            TypeAndConfirm(c.typed)(dialog);
            firstEnd = dialog.GetEndCode();
            // Set between the two clicks, so the first send is refused with 4 and the second one
            // succeeds.
            rig.rest.result = 0;
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode() != 0 ? dialog.GetEndCode() : int(IDCANCEL);
        }});
        EXPECT_EQ(EditNote(rig.host, rig.Employee(1)->GetNotes()->GetByID(2)), DataInputOutcome::Sent) << c.what;
        EXPECT_EQ(firstEnd, 0) << c.what << ": the failed send keeps the dialog open";
        ASSERT_EQ(rig.rest.posts.size(), 2u) << c.what;
        // Both posts are checked, the refused one and the repeated one: the second OK must build
        // the same change again from the note's id.
        for (const auto& post : rig.rest.posts) {
            EXPECT_EQ(post.description, qmt_platform::ResString(c.description)) << c.what;
            EXPECT_EQ(CountOf(post.changes, c.sent), 1u) << c.what << "\n" << qmt_rest::test::Narrow(post.changes);
            // Guards against the repeated OK taking the note for a new one, which would put it
            // under "c" and leave two notes on the day.
            EXPECT_EQ(CountOf(post.changes, u"\"c\""), 0u) << c.what << ": no new note";
        }
        EXPECT_EQ(rig.results, (std::vector<int>{4, 0})) << c.what;
    }
}

// The note is deleted meanwhile: the answer to a failed send took it away.
// OK pressed again says so, sends nothing more and ends the dialog with
// Cancel, so nothing is reported as entered.
TEST(NoteDialog, ANoteDeletedMeanwhileIsReportedAndTheDialogCancels)
{
    CCellRig rig;
    CPromptRecorder prompts;
    rig.rest.result = 4;
    // The changes in the answer are applied although the send was refused, which removes note 2
    // while its dialog is open.
    rig.rest.answer = uR"({"note": {"d": [{"id": 2}]}})";
    int firstEnd = -1;
    int secondEnd = -1;
    CModalScript script({[&](CDialog& dialog) -> int {
        TypeAndConfirm(u"call at noon")(dialog);
        firstEnd = dialog.GetEndCode();
        rig.rest.answer.clear();
        dialog.ClickControl(IDOK);
        secondEnd = dialog.GetEndCode();
        // A dialog still open is ended with OK, not Cancel, so that the step does not itself bring
        // about the cancel the test expects.
        return secondEnd != 0 ? secondEnd : int(IDOK);
    }});
    EXPECT_EQ(EditNote(rig.host, rig.Employee(1)->GetNotes()->GetByID(2)), DataInputOutcome::Nothing);
    EXPECT_EQ(firstEnd, 0) << "the failed send keeps the dialog open";
    // Looked up again by id: the pointer passed to EditNote must not be used once the note is
    // deleted.
    ASSERT_EQ(rig.Employee(1)->GetNotes()->GetByID(2), nullptr) << "the answer deleted the note";
    EXPECT_EQ(prompts.boxIds, (std::vector<int>{27045, 27012})) << "the refused send, then the vanished note";
    EXPECT_EQ(secondEnd, int(IDCANCEL));
    EXPECT_EQ(rig.rest.posts.size(), 1u) << "nothing sent for the vanished note";
    // One result only, as the second OK stops before sending.
    EXPECT_EQ(rig.results, std::vector<int>{4});
    EXPECT_TRUE(LoadNotesHistory(rig.host).empty());
}

TEST(NoteDialog, TheMenusEditEntryOpensTheDialogOnTheNote)
{
    CCellRig rig;
    CPromptRecorder prompts;
    CMenuRecorder menus;
    // Picks the entry 30001 as soon as the menu is shown. The range is the single day Jan 2, where
    // employee 1 has a note.
    menus.choose = "30001";
    std::u16string shown;
    CModalScript script({TypeAndConfirm(u"https://example.org/other", &shown)});
    EXPECT_EQ(ShowEmployeeCellContextMenu(rig.host, 1, Jan(2), Jan(2), 0, nullptr), DataInputOutcome::Sent);
    EXPECT_EQ(shown, u"https://example.org/plan see there");
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    // An existing note with a new text is described by 27001, unlike 27000 for new notes and 27002
    // for a deletion.
    EXPECT_EQ(rig.rest.posts[0].description, qmt_platform::ResString(27001));
}
