// The filter dialog's shell on the program's own resource library: the
// controls follow the rules, the save controls come and go with the caller,
// OK writes the rules into the filter, a refused name keeps the dialog open,
// and a screenshot for the eye (VM_FILTER_TEST_IMAGES names a folder).

#include "FilterDlg.h"
#include "Filters.h"
#include "ProgramResources.h"
#include "SavedFiltersDlg.h"

#include <FakeSettings.h>
#include <EnterAnswer.h>
#include <MasterDataTestData.h>
#include <MessageBox.h>
#include <PlanTestKit.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <ResourceLibrary.h>
#include <SelectionDialogs.h>
#include <gtest/gtest.h>
#include <qmt_data.h>

#include <cstdlib>

using namespace vm_filters;
using plan_test::CFixtureSchedule;
using plan_test::CPlanTestEnvironment;

namespace {

// Filter 11 lists shift type 2 under rule 4. Shift type 3 is hidden, which the last test needs to
// tell when hidden types are offered. The tests count on this one filter being in row 0 of the
// list.
CFixtureSchedule Schedule()
{
    CFixtureSchedule s;
    s.ShiftType(1, "Early", "E", 360, 840, 8)
        .ShiftType(2, "Late", "L", 840, 1320, 8)
        .ShiftType(3, "Old", "O", 840, 1320, 8, "\"hidden\": true")
        .Workplace(7, "Ward A", "A")
        .LeaveType(3, "Holiday", "H");
    // A setting keeps the filter as JSON inside a string, so the inner text has to be turned into
    // a string value before it goes into the outer JSON.
    s.Add("user_setting", "\"id\": 11, \"collaborator_id\": 1, \"key\": \"Filter_A\", \"value\": " +
                              CFixtureSchedule::Text(R"({"meta": {"name": "Nights"},"s": {"id": [2],"rule": 4}})"));
    return s;
}

class FilterDlgTest : public ::testing::Test
{
protected:
    FilterDlgTest() : env(Schedule())
    {
        // The resources come first, since the dialogs take their templates and the store its texts
        // from them.
        ProgramResources();
        env.LogIn(1);
        FilterServices services;
        // The service is a function that returns the data, and it holds this, so the store must
        // not outlive the fixture. The store is declared after env and so is destroyed before it.
        services.data = [this] { return static_cast<qmt_data::IData*>(&env.data); };
        services.text = [](int id) { return qmt_platform::ResString(id); };
        store = std::make_unique<CFilters>(services);
    }

    CPlanTestEnvironment env;
    std::unique_ptr<CFilters> store;
};

} // namespace

TEST_F(FilterDlgTest, TheControlsFollowTheRulesAndOkAppliesThem)
{
    CFilter& active = store->GetActive();
    active.CopyFrom(*store->FindByID(11));
    // The script plays the user. It runs inside DoModal, so it has to be in place before the
    // dialog is started, and what it returns is the result that DoModal gives back.
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        auto* shiftRule = dialog.Control<QComboBox>(CFilterDlg::ShiftRuleComboId);
        auto* shiftLabel = dialog.Control<QLabel>(CFilterDlg::ShiftTypesLabelId);
        EXPECT_EQ(shiftRule->count(), 5);
        // The index in the combo box is the number of the rule, so rule 4 of the saved filter
        // shows as index 4.
        EXPECT_EQ(shiftRule->currentIndex(), 4);
        // isVisibleTo asks whether the control would show if the dialog did, so the check does not
        // depend on the dialog being on the screen.
        EXPECT_TRUE(shiftLabel->isVisibleTo(&dialog));
        EXPECT_EQ(shiftLabel->text(), "Late");
        EXPECT_FALSE(dialog.Control<QLabel>(CFilterDlg::WorkplacesLabelId)->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.GetDlgItem(CFilterDlg::WorkplacesButtonId)->isEnabled());
        EXPECT_FALSE(dialog.GetDlgItem(CFilterDlg::NameEditId)->isEnabled()) << "not saving";
        // The save switch brings the name with it, and takes it away again.
        for (const bool saving : {true, false}) {
            // The first click switches saving on and the second off again, so the OK at the end
            // applies the filter without saving it.
            EXPECT_TRUE(dialog.ClickControl(CFilterDlg::SaveCheckId));
            EXPECT_EQ(dialog.GetDlgItem(CFilterDlg::NameEditId)->isEnabled(), saving);
            EXPECT_EQ(dialog.GetDlgItem(CFilterDlg::NameLabelId)->isEnabled(), saving);
        }
        EXPECT_EQ(dialog.Control<QPushButton>(qmt_platform::IDOK)->text(), "Apply");
        EXPECT_EQ(dialog.windowTitle(), "Filter");

        // The rule that lists items brings its list's label and button.
        const struct
        {
            // Here listed is the index of the rule that reads the list, and text is what the label
            // says while nothing has been chosen.
            int combo, listed, label, button;
            const char* text;
        } lists[] = {
            {CFilterDlg::WorkplaceRuleComboId, 3, CFilterDlg::WorkplacesLabelId, CFilterDlg::WorkplacesButtonId,
             "no workplace chosen"},
            {CFilterDlg::AbsenceRuleComboId, 2, CFilterDlg::LeaveTypesLabelId, CFilterDlg::LeaveTypesButtonId,
             "no leave type chosen"},
        };
        for (const auto& list : lists) {
            auto* label = dialog.Control<QLabel>(list.label);
            // ASSERT cannot be used here, because it returns without a value and the script has to
            // return an int. The check and the continue below do its work.
            EXPECT_NE(label, nullptr) << list.text;
            if (label == nullptr)
                continue;
            EXPECT_FALSE(label->isVisibleTo(&dialog)) << list.text;
            dialog.Control<QComboBox>(list.combo)->setCurrentIndex(list.listed);
            // The label and the button are checked before OK, so the change of selection is
            // reported to the dialog at once.
            dialog.RouteCommand(list.combo, CBN_SELCHANGE);
            EXPECT_TRUE(dialog.GetDlgItem(list.button)->isEnabled()) << list.text;
            EXPECT_TRUE(label->isVisibleTo(&dialog)) << list.text;
            EXPECT_EQ(label->text(), list.text);
        }

        // Leaving rule 4 hides the list but keeps it until OK.
        shiftRule->setCurrentIndex(0);
        // The label and button for shift types go away with the rule. The chosen types stay in the
        // dialog, as the size of 1 after OK shows.
        dialog.RouteCommand(CFilterDlg::ShiftRuleComboId, CBN_SELCHANGE);
        EXPECT_FALSE(shiftLabel->isVisibleTo(&dialog));
        EXPECT_FALSE(dialog.GetDlgItem(CFilterDlg::ShiftTypesButtonId)->isEnabled());
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    // The dialog has no service, which is enough here because nothing is saved. The last argument
    // asks for the save controls.
    CFilterDlg dialog(*store, &env.settings, nullptr, &active, false, false, true);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), 1);
    // Rules 0, 3 and 2 are the indexes the script left in the three combo boxes, so OK has carried
    // each of them over to its own rule.
    EXPECT_EQ(active.GetShiftRule(), 0);
    EXPECT_EQ(active.GetWorkplaceRule(), 3);
    EXPECT_EQ(active.GetAbsenceRule(), 2);
    EXPECT_FALSE(active.IsSaved()) << "a changed filter is no longer the saved one";
    EXPECT_EQ(active.GetShiftTypes().size(), 1u) << "the list stays, unread";
}

TEST_F(FilterDlgTest, TheReportsFilterHasNoSaveControls)
{
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        // The controls still exist in the dialog and can be looked up. They are only hidden.
        for (int id : {CFilterDlg::SaveGroupLabelId, CFilterDlg::SaveCheckId, CFilterDlg::NameLabelId,
                       CFilterDlg::NameEditId})
            EXPECT_FALSE(dialog.GetDlgItem(id)->isVisibleTo(&dialog)) << id;
        return int(qmt_platform::IDCANCEL);
    }});
    // The last argument is false, which is what takes the save controls away for the reports
    // filter.
    CFilterDlg dialog(*store, &env.settings, nullptr, &store->GetReports(), false, false, false);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
}

TEST_F(FilterDlgTest, ARefusedNameOrAFailedPostKeepsTheDialogOpen)
{
    std::vector<int> messages;
    // Messages are recorded and answered with Yes, so no box waits for a user. The hook has to be
    // in place before the dialog runs.
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        messages.push_back(request.stringId);
        return static_cast<int>(qmt_platform::IDYES);
    });
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        EXPECT_FALSE(dialog.GetDlgItem(CFilterDlg::SaveCheckId)->isEnabled()) << "saving is required";
        EXPECT_EQ(dialog.windowTitle(), "New filter");
        dialog.Control<QComboBox>(CFilterDlg::ShiftRuleComboId)->setCurrentIndex(1);
        // Nights is the name of saved filter 11, so this OK fails at the check of the name. The
        // end code of 0 means the dialog has not closed.
        dialog.Control<QLineEdit>(CFilterDlg::NameEditId)->setText("Nights");
        dialog.ClickControl(qmt_platform::IDOK);
        EXPECT_EQ(dialog.GetEndCode(), 0);
        // Without a service nothing can be saved: the dialog stays open.
        dialog.Control<QLineEdit>(CFilterDlg::NameEditId)->setText("Days");
        // Days is free, so this time the check passes and the save itself fails. The dialog stays
        // open again and the typed name is kept for another try.
        dialog.ClickControl(qmt_platform::IDOK);
        EXPECT_EQ(dialog.GetEndCode(), 0);
        EXPECT_EQ(dialog.Control<QLineEdit>(CFilterDlg::NameEditId)->text(), "Days");
        // The picture is taken only when the variable names a folder, so an ordinary run writes no
        // file.
        if (const char* folder = std::getenv("VM_FILTER_TEST_IMAGES"))
            dialog.grab().save(QString::fromUtf8(folder) + "/filter-dialog.png");
        return int(qmt_platform::IDCANCEL);
    }});
    // No filter is passed in, since a new one is made, and the null before it stands for the
    // missing service.
    CFilterDlg dialog(*store, &env.settings, nullptr, nullptr, true, true, true);
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
    // Only the refused name brought up a message through the hook. The save that failed for lack
    // of a service added none.
    EXPECT_EQ(messages, (std::vector<int>{TextNameInUse}));
    EXPECT_EQ(store->GetCount(), 1u);
}

TEST_F(FilterDlgTest, TheSavedFiltersListEnablesByItsSelectionAndApplies)
{
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        // The cast holds because the one dialog this script meets is the CSavedFiltersDlg built
        // below.
        auto& saved = static_cast<CSavedFiltersDlg&>(dialog);
        auto* list = dialog.Control<QListWidget>(CSavedFiltersDlg::ListId);
        EXPECT_EQ(list->count(), 1);
        EXPECT_EQ(list->currentRow(), 0);
        for (int id : {CSavedFiltersDlg::EditId, CSavedFiltersDlg::DeleteId, CSavedFiltersDlg::ApplyId})
            EXPECT_TRUE(dialog.GetDlgItem(id)->isEnabled()) << id;
        // Row -1 takes the selection away. Edit, delete and apply work on a line and go off with
        // it, while New needs none and stays on.
        list->setCurrentRow(-1);
        for (int id : {CSavedFiltersDlg::EditId, CSavedFiltersDlg::DeleteId, CSavedFiltersDlg::ApplyId})
            EXPECT_FALSE(dialog.GetDlgItem(id)->isEnabled()) << id;
        EXPECT_TRUE(dialog.GetDlgItem(CSavedFiltersDlg::NewId)->isEnabled());
        // Without a selected line the chosen id is -1, so a caller has to expect that value as
        // well as a real id.
        EXPECT_EQ(saved.GetChosenID(), -1);
        list->setCurrentRow(0);
        // The dialog is grabbed with a line selected, and again only when a folder is named.
        if (const char* folder = std::getenv("VM_FILTER_TEST_IMAGES"))
            dialog.grab().save(QString::fromUtf8(folder) + "/saved-filters-dialog.png");
        dialog.ClickControl(CSavedFiltersDlg::ApplyId);
        return dialog.GetEndCode();
    }});
    CSavedFiltersDlg dialog(*store, &env.settings, nullptr);
    ASSERT_TRUE(dialog.HasTemplate());
    // Apply has an end code of its own, by which the caller can tell it from closing the list. The
    // chosen id can still be read after the dialog has ended.
    EXPECT_EQ(dialog.DoModal(), CSavedFiltersDlg::ApplyEndCode);
    EXPECT_EQ(dialog.GetChosenID(), 11);
}

// New, copy and edit run the filter dialog as they say (a copy is a new
// filter named after its original); a filter saved under a new name is the
// line selected afterwards; a lost login in the filter dialog ends the list's
// dialog too; the copy command needs a selected line.
TEST_F(FilterDlgTest, TheSavedFiltersCommandsRunTheFilterDialogAsTheySay)
{
    enum class Command
    {
        New,
        Copy,
        Edit,
        DoubleClick
    };
    // The expected title and name are those the filter dialog opens with, while endCode belongs to
    // the list's dialog. The name is not compared for a copy, and the lines are compared only when
    // endCode is 1.
    const struct
    {
        const char* what;
        Command command;
        QString title;
        QString name;
        int result; // the service's answer to the filter dialog's post; -1: the filter dialog is cancelled
        int endCode;
        std::vector<std::string> lines; // afterwards; the selected one marked with "*"
    } cases[] = {
        {"new", Command::New, "New filter", "", 0, 1, {"Nights", "*Zeta"}},
        {"copy", Command::Copy, "New filter", "", -1, 1, {"*Nights"}},
        {"edit", Command::Edit, "Filter", "Nights", -1, 1, {"*Nights"}},
        {"double click", Command::DoubleClick, "Filter", "Nights", -1, 1, {"*Nights"}},
        {"a lost login", Command::Edit, "Filter", "Nights", 1, 1001, {"*Nights"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets data, settings and a store of its own. The new filter from the first case
        // would otherwise show up in the lists of the later ones, and a size kept by one case
        // would satisfy the check of the next.
        CPlanTestEnvironment local(Schedule());
        local.LogIn(1);
        FilterServices services;
        services.data = [&local] { return static_cast<qmt_data::IData*>(&local.data); };
        services.text = [](int id) { return qmt_platform::ResString(id); };
        CFilters filters(services);
        masterdata_test::CRecordingRest rest;
        // The -1 of a cancelled case is no answer of the service, so it becomes 0. Nothing is
        // posted in those cases anyway.
        rest.result = c.result < 0 ? 0 : c.result;
        rest.applyTo = &local.data;
        // The answer is fixed and does not depend on the post. It brings in filter 12 named Zeta,
        // which matches the name that the second script types.
        rest.answer = u"{\"user_setting\": {\"cu\": [{\"id\": 12, \"collaborator_id\": 1, \"key\": \"Filter_Z\", "
                      u"\"value\": \"{\\\"meta\\\": {\\\"name\\\": \\\"Zeta\\\"}}\"}]}}";
        qmt_platform::CScopedMessageBoxHook hook(
            [](const qmt_platform::MessageBoxRequest&) { return static_cast<int>(qmt_platform::IDYES); });
        QString title;
        QString name;
        std::vector<std::string> lines;
        // There is one function for each dialog, in the order they open. The first drives the
        // list, and its command opens the filter dialog that the second one drives before control
        // returns to the first.
        qmt_platform::CModalScript script({
            [&](CDialog& dialog) {
                auto* list = dialog.Control<QListWidget>(CSavedFiltersDlg::ListId);
                auto* split = dialog.Control<QToolButton>(CSavedFiltersDlg::NewId);
                // Copy is the second entry in the menu of the New button. Each link on the way is
                // checked, so a missing menu gives a failed test and not a crash.
                QAction* copy = split != nullptr && split->menu() != nullptr && split->menu()->actions().size() > 1
                                    ? split->menu()->actions().at(1)
                                    : nullptr;
                EXPECT_NE(copy, nullptr);
                if (copy == nullptr)
                    return int(qmt_platform::IDCANCEL);
                // The line is taken away and put back to see the copy command follow the
                // selection. Row 0 is then the filter that copy and edit start from.
                list->setCurrentRow(-1);
                EXPECT_FALSE(copy->isEnabled());
                list->setCurrentRow(0);
                EXPECT_TRUE(copy->isEnabled());
                switch (c.command) {
                case Command::New:
                    dialog.ClickControl(CSavedFiltersDlg::NewId);
                    break;
                case Command::Copy:
                    copy->trigger();
                    break;
                case Command::Edit:
                    dialog.ClickControl(CSavedFiltersDlg::EditId);
                    break;
                case Command::DoubleClick:
                    // The signal is sent directly, which spares the test from working out where on
                    // the screen the line lies.
                    emit list->itemDoubleClicked(list->item(0));
                    break;
                }
                // The filter dialog has closed by now, so these are the lines after the command.
                // After a save the star has moved to Zeta, and after a cancel it is still on
                // Nights.
                for (int row = 0; row < list->count(); ++row)
                    lines.push_back((row == list->currentRow() ? "*" : "") + list->item(row)->text().toStdString());
                // A lost login has already ended this dialog with 1001. Close is clicked only
                // while the end code is still 0, so that it does not replace that result.
                if (dialog.GetEndCode() == 0)
                    dialog.ClickControl(CSavedFiltersDlg::CloseId);
                return dialog.GetEndCode();
            },
            [&](CDialog& filter) {
                // Title and name are read before anything is typed, because the test compares what
                // the dialog opens with.
                title = filter.windowTitle();
                name = filter.Control<QLineEdit>(CFilterDlg::NameEditId)->text();
                if (c.result < 0) {
                    filter.ClickControl(qmt_platform::IDCANCEL);
                    return filter.GetEndCode();
                }
                filter.Control<QComboBox>(CFilterDlg::ShiftRuleComboId)->setCurrentIndex(1);
                filter.Control<QLineEdit>(CFilterDlg::NameEditId)->setText("Zeta");
                filter.ClickControl(qmt_platform::IDOK);
                // A save that did not go through leaves the dialog open with end code 0.
                // Cancelling it then lets the script come to an end.
                if (filter.GetEndCode() == 0)
                    filter.ClickControl(qmt_platform::IDCANCEL);
                return filter.GetEndCode();
            },
        });
        CSavedFiltersDlg dialog(filters, &local.settings, &rest);
        EXPECT_EQ(dialog.DoModal(), c.endCode);
        EXPECT_EQ(title, c.title);
        // The suffix comes from the program's texts, so the test asks only that the name begins
        // with the original and adds something to it.
        if (c.command == Command::Copy) {
            EXPECT_TRUE(name.startsWith("Nights") && name != "Nights") << name.toStdString();
        } else {
            EXPECT_EQ(name, c.name);
        }
        if (c.endCode == 1) {
            EXPECT_EQ(lines, c.lines);
        }
        // This holds for each way out, the lost login with its 1001 included.
        EXPECT_TRUE(local.settings.GetSetting("SavedFiltersDlgLastSize", true)->Exists()) << "the size is kept";
    }
}

// A deletion that went through fills the list again and selects the line
// that took the deleted one's place (the new last one); one that failed or
// was refused as a duplicate leaves the list as it was.
TEST_F(FilterDlgTest, DeletingRefillsTheListOnlyWhenItWentThrough)
{
    // Of these results only 0 stands for a deletion that went through. With 5 and 4 the filter has
    // to stay.
    for (const int result : {0, 5, 4}) {
        SCOPED_TRACE(result);
        CPlanTestEnvironment local(Schedule());
        local.LogIn(1);
        // Zeta goes straight into the data before the store is made. The list then shows Nights in
        // row 0 and Zeta in row 1, so the line to be deleted is the last one.
        qmt_data::ITransactionLog* log = local.data.Apply(
            u"{\"user_setting\": {\"cu\": [{\"id\": 12, \"collaborator_id\": 1, \"key\": \"Filter_Z\", "
            u"\"value\": \"{\\\"meta\\\": {\\\"name\\\": \\\"Zeta\\\"}}\"}]}}",
            false, nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        log->Release();
        FilterServices services;
        services.data = [&local] { return static_cast<qmt_data::IData*>(&local.data); };
        services.text = [](int id) { return qmt_platform::ResString(id); };
        CFilters filters(services);
        masterdata_test::CRecordingRest rest;
        rest.result = result;
        rest.applyTo = &local.data;
        // The answer removes setting 12 and is given only with result 0, so after a refusal the
        // data still holds Zeta.
        if (result == 0)
            rest.answer = u"{\"user_setting\": {\"d\": [{\"id\": 12}]}}";
        qmt_platform::CScopedMessageBoxHook hook(
            [](const qmt_platform::MessageBoxRequest&) { return static_cast<int>(qmt_platform::IDYES); });
        std::vector<std::string> lines;
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            auto* list = dialog.Control<QListWidget>(CSavedFiltersDlg::ListId);
            list->setCurrentRow(1);
            dialog.ClickControl(CSavedFiltersDlg::DeleteId);
            // The click has returned by now, with the question answered and the deletion posted,
            // so this is the list as the user would find it.
            for (int row = 0; row < list->count(); ++row)
                lines.push_back((row == list->currentRow() ? "*" : "") + list->item(row)->text().toStdString());
            dialog.ClickControl(CSavedFiltersDlg::CloseId);
            return dialog.GetEndCode();
        }});
        CSavedFiltersDlg dialog(filters, &local.settings, &rest);
        EXPECT_EQ(dialog.DoModal(), 1);
        // There is one post whatever the result, so the refused cases did reach the service and
        // the list was left alone because of its answer.
        EXPECT_EQ(rest.posts.size(), 1u);
        // With Zeta gone, row 0 is the only line and takes the selection. After a refusal both
        // lines stay and Zeta keeps the star.
        const std::vector<std::string> expected =
            result == 0 ? std::vector<std::string>{"*Nights"} : std::vector<std::string>{"Nights", "*Zeta"};
        EXPECT_EQ(lines, expected);
    }
}

// No and Enter alike: the question whose Yes deletes defaults to No.
TEST_F(FilterDlgTest, DecliningTheDeleteQuestionChangesNothing)
{
    // IDNO presses the button itself, while kPressEnter takes the default of the question. Both
    // have to come out as No.
    for (const int answer : {int(qmt_platform::IDNO), qmt_platform::kPressEnter}) {
        std::vector<int> messages;
        qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
            messages.push_back(request.stringId);
            // The question names the filter, so the user can see what would be deleted.
            EXPECT_TRUE(request.text.contains("Nights")) << request.text.toStdString();
            return qmt_platform::AnswerAs(answer, request);
        });
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            // No line is selected here first, because the list opens with row 0 selected.
            dialog.ClickControl(CSavedFiltersDlg::DeleteId);
            EXPECT_EQ(dialog.Control<QListWidget>(CSavedFiltersDlg::ListId)->count(), 1) << answer;
            // The script ends the dialog itself with 1, without a click on Close.
            return int(1);
        }});
        masterdata_test::CRecordingRest rest;
        CSavedFiltersDlg dialog(*store, &env.settings, &rest);
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(messages, std::vector<int>{TextConfirmDelete}) << answer;
        // The service is there and would have recorded a post, so an empty list shows that the
        // question comes before the request.
        EXPECT_TRUE(rest.posts.empty()) << "nothing sent to delete: " << answer;
        EXPECT_EQ(store->GetCount(), 1u) << answer;
    }
}

// A filter that hides nothing is asked about; No and Enter keep the dialog
// open and the filter as it was.
TEST_F(FilterDlgTest, DecliningTheNoRestrictionsQuestionKeepsTheFilter)
{
    for (const int answer : {int(qmt_platform::IDNO), qmt_platform::kPressEnter}) {
        CFilter& active = store->GetActive();
        // The active filter is set up anew for each answer, so both passes start from rule 4.
        active.CopyFrom(*store->FindByID(11));
        std::vector<int> messages;
        qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
            messages.push_back(request.stringId);
            return qmt_platform::AnswerAs(answer, request);
        });
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            auto* shiftRule = dialog.Control<QComboBox>(CFilterDlg::ShiftRuleComboId);
            // Rule 4 is the only restriction in filter 11, so index 0 leaves none and OK has to
            // ask.
            shiftRule->setCurrentIndex(0);
            dialog.RouteCommand(CFilterDlg::ShiftRuleComboId, CBN_SELCHANGE);
            dialog.ClickControl(qmt_platform::IDOK);
            // The script checks the end code here and then cancels, as the dialog would otherwise
            // wait for more input.
            EXPECT_EQ(dialog.GetEndCode(), 0) << "the dialog stays open: " << answer;
            return int(qmt_platform::IDCANCEL);
        }});
        CFilterDlg dialog(*store, &env.settings, nullptr, &active, false, false, true);
        EXPECT_EQ(dialog.DoModal(), qmt_platform::IDCANCEL);
        EXPECT_EQ(messages, std::vector<int>{TextConfirmNoRestrictions}) << answer;
        // Rule 4 is still in the filter although the combo box stood at 0, so OK asks its question
        // before it writes anything.
        EXPECT_EQ(active.GetShiftRule(), 4) << answer;
    }
}

TEST_F(FilterDlgTest, HiddenShiftTypesAreOfferedOnlyWhenTheListHasOne)
{
    struct Case
    {
        std::vector<int> listed;
        std::size_t offered;
    };
    // Types 1 and 2 are not hidden and type 3 is. With type 2 listed the two open ones are
    // offered. With type 3 listed the hidden one is offered as well, which makes 3, so a type
    // already in the filter can be seen and taken out.
    for (const Case& c : {Case{{2}, 2u}, Case{{3}, 3u}}) {
        CFilter& active = store->GetActive();
        // Reset clears what the pass before left in the active filter, so the list holds only the
        // types of this case.
        active.Reset();
        active.SetShiftRule(ShiftRuleListed);
        // These pointers come from env.data, which has to stay alive as long as the filter refers
        // to them.
        std::vector<qmt_data::IShiftType*> listed;
        for (int id : c.listed)
            listed.push_back(env.data.GetShiftTypes()->GetByID(id));
        active.SetShiftTypes(listed);
        std::size_t offered = 0;
        qmt_platform::CModalScript script(
            {[&](CDialog& dialog) {
                 // The click opens the selection dialog, which the second function answers before
                 // this call returns. The label checked next therefore shows the new choice
                 // already.
                 dialog.ClickControl(CFilterDlg::ShiftTypesButtonId);
                 EXPECT_EQ(dialog.Control<QLabel>(CFilterDlg::ShiftTypesLabelId)->text(), "Early, Late");
                 dialog.ClickControl(qmt_platform::IDOK);
                 return dialog.GetEndCode();
             },
             [&](CDialog& dialog) {
                 auto& selection = static_cast<CItemSelectionDlg&>(dialog);
                 // The entries are counted while the selection dialog is open, and the number is
                 // kept in a variable outside the scripts, since the dialog is gone when it is
                 // checked.
                 offered = selection.m_entries.size();
                 // The choice is put straight into the dialog and replaces the whole list. In the
                 // second case this drops the hidden type 3.
                 selection.m_selectedItems = {env.data.GetShiftTypes()->GetByID(1), env.data.GetShiftTypes()->GetByID(2)};
                 return int(qmt_platform::IDOK);
             }});
        CFilterDlg dialog(*store, &env.settings, nullptr, &active, false, false, true);
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_EQ(offered, c.offered);
        // Both cases end with types 1 and 2, whatever was listed before.
        EXPECT_EQ(active.GetShiftTypes().size(), 2u);
    }
}
