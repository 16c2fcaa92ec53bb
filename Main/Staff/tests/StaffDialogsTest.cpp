// The staff dialogs on their real templates from the program's resource
// library, driven by control id: the move dialog, the group dialog, the
// staff administration and the two group-wide leave runs. Screenshots go to
// build/screenshots/.

#include "StaffDialogs.h"

#include "GroupDlg.h"
#include "LeaveRunDlgs.h"
#include "MoveGroupDlg.h"
#include "OrganisationTestSupport.h"
#include "StaffAdministrationDlg.h"
#include "StaffDialogTestSupport.h"
#include "StaffTestData.h"

#include <CheckControls.h>
#include <ControlHelpers.h>
#include <CustomListCtrl.h>
#include <DateTimeEdits.h>
#include <DialogHelpers.h>
#include <ImageTextComboBox.h>
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <RequestResults.h>
#include <ResourceLibrary.h>
#include <SettingKinds.h>
#include <Settings.h>
#include <UserFormats.h>
#include <functional>
#include <gtest/gtest.h>
#include <qmt_data_groups.h>

using namespace qmt_staff;
using namespace qmt_platform;
using organisation_test::CAnsweredBoxes;
using organisation_test::Enabled;
using organisation_test::SaveScreenshot;
using staff_test::CStaffData;

namespace {

// Runs the staff dialogs modally under scripts that press controls by id, then checks what came
// out: the dialog's end code, the ids of the message boxes and the change sets posted to the
// service. A test builds a CStaffData, puts the user's actions into a CModalScript, constructs the
// dialog on that data and calls DoModal, so the script has to exist before DoModal starts. The
// message recorder and the settings belong to the fixture and outlive a single round, which is why
// table-driven tests clear the boxes, and set answers and settings where a case depends on them,
// before each dialog.
class StaffDialogs : public staff_test::CStaffDialogTest
{
};

void SelectGroup(CDialog& dialog, int treeId, qmt_data::IGroup* group)
{
    staff_test::SelectTreeGroup(dialog, treeId, group);
}

} // namespace

TEST_F(StaffDialogs, TheMoveDialogRefusesTheGroupsOwnSubtreeAndPostsAMoveElsewhere)
{
    // The group being moved is 4, Night, whose parent is 2. An end code of 0 in a row means that
    // OK left the dialog open. The posts column tells a refusal made by the dialog itself (0
    // posts) from one made by the service (1 post).
    const struct
    {
        int target;
        std::vector<int> messages;
        int endCode;
        std::size_t posts;
        // Rows that leave this out get 0, the accepted answer. Only the last two rows let the
        // service turn the move down, and they expect different end codes: 1000 for answer 4, but
        // 0 for answer 5.
        int result = 0; // the service's answer to the move
    } cases[] = {
        {4, {CMoveGroupDlg::OwnSubtreeStringId}, 0, 0}, // itself: the dialog stays open
        {6, {CMoveGroupDlg::OwnSubtreeStringId}, 0, 0}, // its child
        {3, {CMoveGroupDlg::NameTakenStringId}, 0, 0},  // Ward B has a Night
        {2, {}, IDOK, 0},                               // its parent already: nothing to post
        {5, {}, IDOK, 1},
        {1, {}, IDOK, 1},
        {5, {CMoveGroupDlg::RefusedStringId}, 1000, 1, 4}, // refused: the caller reloads the schedule
        {5, {}, 0, 1, 5},                                   // failed and reported: stays open
    };
    for (const auto& c : cases) {
        // Fresh data for each case keeps the post count at what this one move sent.
        CStaffData t;
        // The answer has to be in place before DoModal, because the move is posted while OK is
        // handled inside the script.
        t.rest.result = c.result;
        messages.boxes.clear();
        CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(dialog.Control<QLineEdit>(CMoveGroupDlg::GroupTextId)->text(), "Night (Ward A)");
            SelectGroup(dialog, CMoveGroupDlg::TreeId, t.Group(c.target));
            if (c.target == 6)
                SaveScreenshot(dialog, "move-group");
            dialog.ClickControl(IDOK);
            // Handing the end code back as the script's result makes DoModal return it, so the
            // check after the loop sees 0 when OK did not close the dialog.
            return dialog.GetEndCode();
        }});
        CMoveGroupDlg dialog(Services(t), t.Group(4), u"Night (Ward A)");
        // An ASSERT, because without the template there are no controls for the script to find by
        // id.
        ASSERT_TRUE(dialog.HasTemplate());
        // The target id is added to the message because group 5 and the others share this one
        // line; group 5 occurs three times, so the end code is needed to tell those rows apart.
        EXPECT_EQ(dialog.DoModal(), c.endCode) << c.target;
        EXPECT_EQ(messages.Ids(), c.messages) << c.target;
        EXPECT_EQ(t.rest.posts.size(), c.posts) << c.target;
    }
}

// The group is Night below Ward A. The first OK has to fail on the taken name and leave the dialog
// open, since the same script goes on to correct the name and presses OK again.
TEST_F(StaffDialogs, TheGroupDialogChecksSiblingsAndPostsTwoChangedFields)
{
    CStaffData t;
    CModalScript script({[&](CDialog& dialog) {
        EXPECT_EQ(dialog.Control<QLineEdit>(1041)->text(), "Night");
        dialog.Control<QLineEdit>(1041)->setText("Day");
        dialog.ClickControl(IDOK);
        // Checked between the two clicks, so the box is known to come from the first OK. A later
        // check could not tell which click raised it.
        EXPECT_EQ(messages.Ids(), std::vector<int>{7921}) << "Day is a sibling's name";
        dialog.Control<QLineEdit>(1041)->setText("Late");
        dialog.Control<QLineEdit>(1042)->setText("L");
        SaveScreenshot(dialog, "group");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    // The arguments after the services are the parent group, the group itself, the copy switch and
    // the read-only switch. Here both switches are off, so this edits group 4 in place.
    CGroupDlg dialog(Services(t), t.Group(2), t.Group(4), false, false);
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Exactly one post also shows that the refused first OK sent nothing. The ASSERT protects the
    // access to posts[0] on the next line.
    ASSERT_EQ(t.rest.posts.size(), 1u);
    // Only fragments are searched for, so the order of the fields and any further content of the
    // change set are left open.
    const std::u16string& posted = t.rest.posts[0].changes;
    EXPECT_NE(posted.find(u"\"name\":\"Late\""), std::u16string::npos);
    EXPECT_NE(posted.find(u"\"short_name\":\"L\""), std::u16string::npos);
    // Existing items that changed are posted under "u", new ones under "c" and removed ids under
    // "d". An edited group has to appear as a change, not as a new group.
    EXPECT_NE(posted.find(u"\"u\""), std::u16string::npos);

    CModalScript readOnly({[&](CDialog& dialog) {
        EXPECT_FALSE(Enabled(dialog, IDOK)) << "nothing can be saved read-only";
        return int(IDCANCEL);
    }});
    // The same group with the read-only switch on. The script cancels, as OK is disabled and could
    // not end the dialog.
    CGroupDlg shown(Services(t), t.Group(2), t.Group(4), false, true);
    EXPECT_EQ(shown.DoModal(), IDCANCEL);
}

// Two users are tried on the same kind of data, each in a block of its own, so that the first
// dialog, its script and its data are gone before the second set is built.
TEST_F(StaffDialogs, TheStaffAdministrationFollowsTheUsersRights)
{
    {
        CStaffData t; // the administrator
        CModalScript script({[&](CDialog& dialog) {
            auto* list = dialog.Control<CCustomListCtrl>(CStaffAdministrationDlg::EmployeeListId);
            EXPECT_FALSE(Enabled(dialog, CStaffAdministrationDlg::DeleteGroupId)) << "the root is selected first";
            EXPECT_FALSE(Enabled(dialog, CStaffAdministrationDlg::MoveGroupId));
            // The count follows the selected group and everything below it: 3 employees at the
            // root, then 2 after the selection moves to Ward A.
            EXPECT_EQ(list->GetItemCount(), 3) << "the root lists everybody";
            SelectGroup(dialog, CStaffAdministrationDlg::TreeId, t.Group(2));
            EXPECT_EQ(list->GetItemCount(), 2) << "Ward A and the groups below it";
            EXPECT_TRUE(Enabled(dialog, CStaffAdministrationDlg::DeleteGroupId));
            EXPECT_TRUE(Enabled(dialog, CStaffAdministrationDlg::MoveGroupId));
            EXPECT_TRUE(Enabled(dialog, CStaffAdministrationDlg::EditEmployeeId));
            // Name and number fill the list, also after the dialog grew.
            dialog.show();
            // Showing and resizing only queue part of the layout work. The events have to be
            // processed before the widths are read, here and again after the resize.
            QApplication::processEvents();
            // A lambda rather than a stored number, so that the second check measures the columns
            // anew after the dialog grew. Column 0 is not counted: columns 1 and 2 together have
            // to equal the viewport's width.
            const auto columnsWidth = [list] { return list->columnWidth(1) + list->columnWidth(2); };
            EXPECT_EQ(columnsWidth(), list->viewport()->width());
            dialog.resize(dialog.width() + 150, dialog.height());
            QApplication::processEvents();
            EXPECT_EQ(columnsWidth(), list->viewport()->width()) << "after growing";
            SaveScreenshot(dialog, "staff-administration");
            return int(IDOK);
        }});
        CStaffAdministrationDlg dialog(Services(t), {});
        ASSERT_TRUE(dialog.HasTemplate());
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    {
        CStaffData t(7, false); // restricted: Ward B and Cy only readable
        // Collects the read-only flag of each opening in the order they happen, to be compared as
        // a whole after the dialog has closed.
        std::vector<bool> readOnlyOpenings;
        StaffAdministrationHooks hooks;
        // Takes the place of the employee dialog, so no further modal dialog opens and the script
        // needs no step for one. Returning IDCANCEL reports that nothing was edited.
        hooks.openEmployee = [&](qmt_data::IEmployee*, bool, bool readOnly, std::int32_t&) {
            readOnlyOpenings.push_back(readOnly);
            return int(IDCANCEL);
        };
        CModalScript script({[&](CDialog& dialog) {
            // The cast holds because the only dialog this script meets is the
            // CStaffAdministrationDlg constructed below it.
            auto& staff = static_cast<CStaffAdministrationDlg&>(dialog);
            EXPECT_FALSE(Enabled(dialog, CStaffAdministrationDlg::NewGroupId)) << "restricted users make no groups";
            SelectGroup(dialog, CStaffAdministrationDlg::TreeId, t.Group(3));
            // The expected captions are loaded from the resources instead of being written out, so
            // the check does not depend on the wording of the strings.
            EXPECT_EQ(dialog.GetDlgItem(CStaffAdministrationDlg::EditGroupId)->property("text").toString(),
                      LoadResString(7831));
            EXPECT_EQ(dialog.GetDlgItem(CStaffAdministrationDlg::EditEmployeeId)->property("text").toString(),
                      LoadResString(7833)) << "Cy is only readable";
            // First opening, through the button: Cy in Ward B is only readable, so the hook has to
            // receive true.
            dialog.ClickControl(CStaffAdministrationDlg::EditEmployeeId);
            SelectGroup(dialog, CStaffAdministrationDlg::TreeId, t.Group(2));
            // Second opening, by direct call: the employee selected after the change to Ward A may
            // be edited, so the hook receives false even though the user is restricted. Together
            // the two openings give {true, false}.
            staff.OpenEmployeeDialog(staff.SelectedEmployee(), false);
            return int(IDOK);
        }});
        CStaffAdministrationDlg dialog(Services(t), hooks);
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_EQ(readOnlyOpenings, (std::vector<bool>{true, false})) << "read-only exactly where the button says Show";
    }
}

// "StaffAdministrationDlgShowAllEmployees": off, the employees who left are
// dropped from the list as the retired-employees settings say.
TEST_F(StaffDialogs, TheEmployeeListLeavesOutWhoLeftOnlyWhenTheSettingSays)
{
    // Hiding has to be on for the test to say anything: the dialog's own show-all setting is what
    // overrides it in the first case.
    settings.SetBool("HideRetiredEmployees", true);
    // The display sources are set through a free function and so reach beyond this test. They hold
    // a pointer to the fixture's settings, which must not stay registered once the test is over.
    qmt_toolkit::SetDisplaySources({&settings, nullptr});
    // The reset sits in a destructor because ASSERT_NE below returns from the test at once on
    // failure, and a plain call at the end would then be skipped.
    const struct CEndSources
    {
        ~CEndSources() { qmt_toolkit::SetDisplaySources({}); }
    } endSources;
    const struct
    {
        bool showAll;
        int listed;
    } cases[] = {{true, 3}, {false, 2}};
    for (const auto& c : cases) {
        CStaffData t;
        // Gives employee 3, Cy, an employment period that ended on 2021-12-31. That makes one of
        // the three employees a former one: 3 are listed with show-all on, 3 - 1 = 2 with it off.
        qmt_data::ITransactionLog* log = t.data.Apply(
            uR"({"employment_period": {"cu": [{"id": 12, "employee_id": 3, "start": "2020-01-01", "end": "2021-12-31"}]}})",
            false, nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        // Apply hands out a reference that the caller has to give back. The null check comes first
        // because Release is called through the pointer.
        log->Release();
        settings.SetBool("StaffAdministrationDlgShowAllEmployees", c.showAll);
        CModalScript script({[&](CDialog& dialog) {
            auto* list = dialog.Control<CCustomListCtrl>(CStaffAdministrationDlg::EmployeeListId);
            EXPECT_EQ(list->GetItemCount(), c.listed) << "Cy left in 2021; show all: " << c.showAll;
            return int(IDOK);
        }});
        CStaffAdministrationDlg dialog(Services(t), {});
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
}

// "StaffAdministrationDlgConfirmDeleteEmployee": the question comes only
// while it is on, and Enter deletes nothing.
TEST_F(StaffDialogs, DeletingAnEmployeeAsksAsTheSettingSays)
{
    // The last row answers No and still expects a post: with the question switched off the answer
    // is never looked at. The Enter row shows that the default button of the question is not the
    // one that deletes.
    const struct
    {
        bool confirm;
        int answer;
        std::vector<int> asked;
        std::size_t posts;
    } cases[] = {
        {true, IDYES, {7811}, 1},
        {true, IDNO, {7811}, 0},
        {true, kPressEnter, {7811}, 0},
        {false, IDNO, {}, 1},
    };
    for (const auto& c : cases) {
        CStaffData t;
        settings.SetBool("StaffAdministrationDlgConfirmDeleteEmployee", c.confirm);
        // Boxes from the case before would otherwise still be in the list that is compared with
        // this row's expectation.
        messages.boxes.clear();
        messages.answer = c.answer;
        CModalScript script({[&](CDialog& dialog) {
            auto* list = dialog.Control<CCustomListCtrl>(CStaffAdministrationDlg::EmployeeListId);
            // The deletion works on the current row, so one has to be chosen before the button is
            // pressed.
            list->setCurrentItem(list->topLevelItem(0));
            dialog.ClickControl(CStaffAdministrationDlg::DeleteEmployeeId);
            return int(IDOK);
        }});
        CStaffAdministrationDlg dialog(Services(t), {});
        dialog.DoModal();
        EXPECT_EQ(messages.Ids(), c.asked) << c.confirm << ' ' << c.answer;
        EXPECT_EQ(t.rest.posts.size(), c.posts) << c.confirm << ' ' << c.answer;
    }
}

// The fake service answers with the whole effect of the deletion, and the dialog then has to find
// a new selection, as the group it had selected is gone from the data.
TEST_F(StaffDialogs, DeletingAGroupHandsItsChildrenToItsParentAndSelectsTheParent)
{
    CStaffData t;
    // Lets the service's answer change the data the dialog works on. Without it the tree would
    // still hold group 2 and there would be no reason to select another group.
    t.rest.applyTo = &t.data;
    // Group 2 disappears and its children 4 and 5 get parent 1, the former parent of group 2.
    t.rest.answer = uR"({"group": {"d": [2], "cu": [{"id": 4, "parent_group_id": 1}, {"id": 5, "parent_group_id": 1}]}})";
    CModalScript script({[&](CDialog& dialog) {
        auto& staff = static_cast<CStaffAdministrationDlg&>(dialog);
        SelectGroup(dialog, CStaffAdministrationDlg::TreeId, t.Group(2));
        dialog.ClickControl(CStaffAdministrationDlg::DeleteGroupId);
        // No answer is set in this test, so the fixture's own default has to let the deletion go
        // on after the question.
        EXPECT_EQ(messages.Ids(), std::vector<int>{7810});
        EXPECT_EQ(staff.SelectedGroup(), t.Group(1)) << "the former parent";
        return int(IDOK);
    }});
    CStaffAdministrationDlg dialog(Services(t), {});
    dialog.DoModal();
    ASSERT_EQ(t.rest.posts.size(), 1u);
    // The deletion itself has to be in what the dialog sent, not only in the answer that the test
    // wrote.
    EXPECT_NE(t.rest.posts[0].changes.find(u"\"d\":[2]"), std::u16string::npos);
}

// A deletion the service refuses (the group is still in use) is told as
// such, and the group stays where it was.
TEST_F(StaffDialogs, AGroupDeletionTheServiceRefusesIsTold)
{
    CStaffData t;
    t.rest.result = qmt_results::kDuplicate;
    messages.boxes.clear();
    messages.answer = IDYES;
    // Filled inside the script, because the selection of interest is the one right after the
    // refusal, while the dialog is still open.
    qmt_data::IGroup* selected = nullptr;
    CModalScript script({[&](CDialog& dialog) {
        SelectGroup(dialog, CStaffAdministrationDlg::TreeId, t.Group(2));
        dialog.ClickControl(CStaffAdministrationDlg::DeleteGroupId);
        selected = static_cast<CStaffAdministrationDlg&>(dialog).SelectedGroup();
        return int(IDOK);
    }});
    CStaffAdministrationDlg dialog(Services(t), {});
    dialog.DoModal();
    // The order matters: first the question whether to delete, then the report that the service
    // refused.
    EXPECT_EQ(messages.Ids(), (std::vector<int>{7810, 7850}));
    // Needed beside the next check: if the group were gone and nothing were selected, both sides
    // there would be null and compare equal.
    EXPECT_NE(t.Group(2), nullptr);
    EXPECT_EQ(selected, t.Group(2));
}

// All rows send the run once and differ only in the answer. The success box 8705 may appear for
// the accepted one alone, and box 8700 comes first in each row.
TEST_F(StaffDialogs, TheLeaveRunsReportSuccessOnlyWhenTheServiceAccepted)
{
    // The arguments are month, day, year. The dialog proposes the year before this date, so 15
    // March 2027 puts 2026 into the year edit.
    const DayNumber today = DateToDayNumber(3, 15, 2027);
    const struct
    {
        int result;
        std::vector<int> messages;
        int endCode;
    } cases[] = {
        {qmt_results::kSuccess, {8700, 8705}, IDOK},
        {qmt_results::kDuplicate, {8700, 8706}, 0}, // refused: said so, the dialog stays open
        {qmt_results::kNotSent, {8700}, 0},         // the client reported it
        {qmt_results::kLoginLost, {8700}, 1001},
    };
    for (const auto& c : cases) {
        CStaffData t;
        t.rest.result = c.result;
        messages.boxes.clear();
        CModalScript script({[&](CDialog& dialog) {
            // The dialog is constructed without a group, and it then stands on the top group,
            // Hospital.
            EXPECT_EQ(dialog.Control<QLineEdit>(CLeaveRunDlg::GroupTextId)->text(), "Hospital");
            EXPECT_EQ(dialog.Control<QLineEdit>(CAnnualLeaveStatementDlg::YearId)->text(), "2026");
            if (c.result == 0)
                SaveScreenshot(dialog, "annual-leave-statement");
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }});
        CAnnualLeaveStatementDlg dialog(Services(t), nullptr, today);
        ASSERT_TRUE(dialog.HasTemplate());
        EXPECT_EQ(dialog.DoModal(), c.endCode) << c.result;
        EXPECT_EQ(messages.Ids(), c.messages) << c.result;
        // One post in every row, also in the refused and lost ones: the failure is known only from
        // the service's answer, never decided beforehand by the dialog.
        EXPECT_EQ(t.rest.posts.size(), 1u);
    }
}

// The leave runs of the main window start with the first selected group in
// tree order: the names key before the ids key, the root group when nothing
// valid is selected.
TEST_F(StaffDialogs, TheLeaveRunsStartWithTheFirstSelectedGroupInTreeOrder)
{
    // "7,4" gives 4 although 7 is written first, and "3,5" gives 5 because that group lies below
    // Ward A, ahead of Ward B. With the name "Ward B" present, the id 4 is ignored and group 3
    // wins. Id 99 matches no group, so the root is returned.
    const struct
    {
        const char16_t* names; // null: the key is not there
        const char16_t* ids;
        std::int32_t first;
    } cases[] = {
        {nullptr, nullptr, 1},
        {nullptr, u"7,4", 4},
        {nullptr, u"3,5", 5},
        {u"Ward B", u"4", 3},
        {nullptr, u"99", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ids != nullptr ? masterdata_test::Narrow(c.ids) : "none");
        CStaffData t;
        // A new store for each case, so a key that a row leaves out is really absent and not left
        // over from the row before.
        CFakeSettings selection;
        if (c.names != nullptr)
            selection.SetString("ViewSelectedGroupsByName", c.names);
        if (c.ids != nullptr)
            selection.SetString("ViewSelectedGroupsByID", c.ids);
        qmt_data::IGroup* first = FirstSelectedGroup(&t.data, &selection);
        // The id is read through the pointer on the next line, so a null result has to end the
        // test here.
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->GetID(), c.first);
    }
    // Without data there is no root to fall back to, and the result is null instead of a group.
    EXPECT_EQ(FirstSelectedGroup(nullptr, &settings), nullptr);
}

// Five ways in which OK must end without a post. The blocks share the fixture's recorder, so from
// the second one on each clears the boxes first and sets the answer it needs.
TEST_F(StaffDialogs, ALeaveRunStopsBeforeItBuildsAnything)
{
    {
        CStaffData t(7, false); // Cy is only readable for this user
        CModalScript script({[&](CDialog& dialog) {
            dialog.ClickControl(IDOK);
            // OK leaves the dialog open in this test, so the script closes it with IDCANCEL.
            return int(IDCANCEL);
        }});
        CRemainingLeaveEntitlementExpirationDlg dialog(Services(t), nullptr, DateToDayNumber(3, 31, 2027));
        ASSERT_TRUE(dialog.HasTemplate());
        dialog.DoModal();
        // The run covers all groups here, and one employee who is only readable is enough to stop
        // it. The question 8730 is not reached.
        EXPECT_EQ(messages.Ids(), std::vector<int>{8740});
        EXPECT_TRUE(t.rest.posts.empty());
    }
    {
        CStaffData t;
        messages.boxes.clear();
        // With No as the answer the question is the last thing that happens, so 8730 is the only
        // box.
        messages.answer = IDNO;
        CModalScript script({[&](CDialog& dialog) {
            SaveScreenshot(dialog, "remaining-leave-expiry");
            dialog.ClickControl(IDOK);
            return int(IDCANCEL);
        }});
        CRemainingLeaveEntitlementExpirationDlg dialog(Services(t), t.Group(2), DateToDayNumber(3, 31, 2027));
        dialog.DoModal();
        EXPECT_EQ(messages.Ids(), std::vector<int>{8730});
        ASSERT_EQ(messages.boxes.size(), 1u);
        // The year named is the one before the expiry date: 31 March 2027 ends the remaining leave
        // of 2026.
        EXPECT_TRUE(messages.boxes[0].text.contains("2026")) << "the year whose remaining leave lapses";
        EXPECT_TRUE(t.rest.posts.empty());
        EXPECT_FALSE(settings.Exists(CRemainingLeaveEntitlementExpirationDlg::DateKey, true))
            << "answering no keeps the stored date";
    }
    {
        // An emptied date stops the expiry at its edit: nothing is asked,
        // the dialog stays open.
        CStaffData t;
        messages.boxes.clear();
        messages.answer = IDYES;
        // Starts at a value that the check below does not accept, so a script that never ran
        // cannot pass for a dialog that stayed open.
        int endCode = -1;
        CModalScript script({[&](CDialog& dialog) {
            dialog.Control<CDateEdit>(CRemainingLeaveEntitlementExpirationDlg::DateId)->SetWindowText(u"");
            dialog.ClickControl(IDOK);
            // Read before the script returns, since its IDCANCEL then closes the dialog and the
            // result of DoModal would no longer show whether OK had closed it.
            endCode = dialog.GetEndCode();
            return int(IDCANCEL);
        }});
        CRemainingLeaveEntitlementExpirationDlg dialog(Services(t), t.Group(2), DateToDayNumber(3, 31, 2027));
        dialog.DoModal();
        EXPECT_EQ(endCode, 0);
        const std::vector<int> asked = messages.Ids();
        // Only the question is counted. The list as a whole is not compared, so the date edit is
        // free to report the empty date with a box of its own.
        EXPECT_EQ(std::count(asked.begin(), asked.end(), 8730), 0) << "no question asked";
        EXPECT_TRUE(t.rest.posts.empty());
    }
    {
        // The statement asks for the year and the year after it; an emptied
        // year edit stands for the year shown at opening. No keeps the
        // check box's state unsaved.
        CStaffData t;
        messages.boxes.clear();
        messages.answer = IDNO;
        CModalScript script({[&](CDialog& dialog) {
            dialog.Control<QLineEdit>(CAnnualLeaveStatementDlg::YearId)->setText("");
            // Changes the check box first, so that there is a new state which a run answered with
            // Yes would have to store.
            dialog.ClickControl(CAnnualLeaveStatementDlg::SameEntitlementsId);
            dialog.ClickControl(IDOK);
            return int(IDCANCEL);
        }});
        CAnnualLeaveStatementDlg dialog(Services(t), t.Group(2), DateToDayNumber(3, 31, 2027));
        dialog.DoModal();
        EXPECT_EQ(messages.Ids(), std::vector<int>{CAnnualLeaveStatementDlg::QuestionStringId});
        ASSERT_EQ(messages.boxes.size(), 1u);
        // The emptied edit falls back to 2026, the year before the date passed in, and the year
        // after it is 2027. Both have to be named.
        EXPECT_TRUE(messages.boxes[0].text.contains("2026") && messages.boxes[0].text.contains("2027"))
            << messages.boxes[0].text.toStdString();
        EXPECT_TRUE(t.rest.posts.empty());
        EXPECT_FALSE(settings.Exists(CAnnualLeaveStatementDlg::SameEntitlementsKey, true))
            << "answering no keeps the stored choice";
    }
    {
        // Ada's 2027 is kept in hours and she has no working-time model: her
        // remaining days of 2026 cannot be carried into it (unless the year's
        // entitlement is repeated, unit and all), and nothing is posted.
        CStaffData t;
        // Switches entitlement 61 of employee 1, Ada, from days to hours before the dialog is
        // built on this data.
        qmt_data::ITransactionLog* log = t.data.Apply(
            uR"({"leave_entitlement": {"cu": [{"id": 61, "employee_id": 1, "in_days": false}]}})", false,
            nullptr, nullptr);
        ASSERT_NE(log, nullptr);
        log->Release();
        messages.boxes.clear();
        messages.answer = IDYES;
        CModalScript script({[&](CDialog& dialog) {
            dialog.Control<QLineEdit>(CAnnualLeaveStatementDlg::YearId)->setText("2026");
            auto* same = dialog.Control<QAbstractButton>(CAnnualLeaveStatementDlg::SameEntitlementsId);
            // The box may open in either state, and a click only toggles it. It is clicked only
            // when checked, so that it ends up off; repeating the entitlement would avoid the
            // conflict this block is after.
            if (same != nullptr && same->isChecked())
                dialog.ClickControl(CAnnualLeaveStatementDlg::SameEntitlementsId);
            dialog.ClickControl(IDOK);
            return int(IDCANCEL);
        }});
        CAnnualLeaveStatementDlg dialog(Services(t), t.Group(2), DateToDayNumber(3, 31, 2027));
        dialog.DoModal();
        // Yes was answered, so the run gets past the question and stops only when it meets Ada's
        // entitlement.
        EXPECT_EQ(messages.Ids(), (std::vector<int>{CAnnualLeaveStatementDlg::QuestionStringId,
                                                    CAnnualLeaveStatementDlg::NotCarriedStringId}));
        ASSERT_EQ(messages.boxes.size(), 2u);
        // The box has to say who and what stopped the run: the employee, the kind of leave and the
        // year it could not be carried into.
        EXPECT_TRUE(messages.boxes[1].text.contains("Ada") && messages.boxes[1].text.contains("Holiday") &&
                    messages.boxes[1].text.contains("2027"))
            << messages.boxes[1].text.toStdString();
        EXPECT_TRUE(t.rest.posts.empty());
    }
}

// Each row performs one edit on the pages of Ward A's dialog, presses OK and looks into the single
// change set. `posted` lists fragments that must occur, `absent` those that must not, which shows
// that untouched lists stay out of it.
TEST_F(StaffDialogs, TheGroupPagesListTheirItemsInOrderAndPostOnlyWhatChanged)
{
    const struct
    {
        const char* what;
        std::function<void(CGroupDlg&)> edit;
        std::vector<std::u16string_view> posted;
        std::vector<std::u16string_view> absent;
        // One step for each item dialog, in the order they open. Rows that only delete open none
        // and leave this empty.
        std::vector<CModalScript::Step> nested; // the item dialogs the edit opens
    } cases[] = {
        {"nothing on the pages", [](CGroupDlg&) {},
         {u"\"group\":{\"u\":[{"}, {u"leave_ban", u"special_period"}, {}},
        {"one leave ban removed",
         [](CGroupDlg& dialog) {
             auto& page = dialog.LeaveBansPage();
             // GetItemData turns the row into the item that SelectItem expects. The row numbers
             // rely on the sorted order Christmas, Audit, summer that the script checks before it
             // calls the edit.
             page.SelectItem(page.List()->GetItemData(1)); // Audit, the second row
             page.ClickControl(CChildListPage::DeleteId);
             EXPECT_EQ(page.List()->GetItemCount(), 2);
             // Of the rows 0, 1, 2 the middle one goes, so summer moves up from row 2 to row 1 and
             // has to be selected there.
             EXPECT_EQ(page.List()->GetSelectedIndex(), 1) << "the row that took its place";
         },
         {u"\"leave_ban\":{\"d\":[32]}"}, {u"special_period"}, {}},
        {"every leave ban removed, one after the other from the top",
         [](CGroupDlg& dialog) {
             auto& page = dialog.LeaveBansPage();
             // The list closes up after each deletion, so row 0 is looked up anew every time. The
             // expected counts are 2, 1 and 0. The ids 30, 31 and 32 are searched for one by one,
             // which leaves their order in the post open.
             for (int left = 3; left > 0; --left) {
                 page.SelectItem(page.List()->GetItemData(0));
                 page.ClickControl(CChildListPage::DeleteId);
                 EXPECT_EQ(page.List()->GetItemCount(), left - 1) << "after removing the top row of " << left;
             }
         },
         {u"\"leave_ban\":{\"d\":[", u"30", u"31", u"32"}, {u"special_period", u"\"leave_ban\":{\"c\""}, {}},
        {"a special period's colour changed",
         [](CGroupDlg& dialog) {
             auto& page = dialog.SpecialPeriodsPage();
             page.SelectItem(page.List()->GetItemData(0));
             page.ClickControl(CChildListPage::EditId);
         },
         {u"\"special_period\":{\"u\":[{\"color\":\"00FF00\""}, {u"leave_ban", u"\"c\""},
         {[](CDialog& period) {
             EXPECT_EQ(period.Control<QLineEdit>(CSpecialPeriodDlg::NameId)->text(), "Audit");
             // Set directly on the button, which avoids opening a colour picker that the script
             // would also have to serve. The value is posted as six hexadecimal digits, "00FF00".
             period.Control<CColorPickerButton>(CSpecialPeriodDlg::ColourId)->m_color = 0x00FF00;
             period.ClickControl(IDOK);
             return period.GetEndCode();
         }}},
        {"a special period's end changed",
         [](CGroupDlg& dialog) {
             auto& page = dialog.SpecialPeriodsPage();
             page.SelectItem(page.List()->GetItemData(0));
             page.ClickControl(CChildListPage::EditId);
         },
         {u"\"special_period\":{\"u\":[{", u"2025-04-15"}, {u"leave_ban", u"\"c\""},
         {[](CDialog& period) {
             // Only the end is touched, and the period has to be posted as a change with the date
             // written 2025-04-15.
             period.Control<CDateEdit>(CSpecialPeriodDlg::EndId)->SetDate(DateToDayNumber(4, 15, 2025));
             period.ClickControl(IDOK);
             return period.GetEndCode();
         }}},
        {"a leave ban's filter changed",
         [](CGroupDlg& dialog) {
             auto& page = dialog.LeaveBansPage();
             page.SelectItem(page.List()->GetItemData(0)); // Christmas, filter 1
             page.ClickControl(CChildListPage::EditId);
         },
         {u"\"leave_ban\":{\"u\":[{", u"\"filter\":0"}, {u"special_period", u"\"c\""},
         {[](CDialog& ban) {
             // Christmas starts with filter 1 and the first button stands for 0, so the click
             // makes a real difference and "filter":0 has to be posted.
             ban.ClickControl(CLeaveBanDlg::FilterId); // the first button of the group
             ban.ClickControl(IDOK);
             return ban.GetEndCode();
         }}},
        {"a leave ban copied with Ctrl and a double click",
         [](CGroupDlg& dialog) {
             auto& page = dialog.LeaveBansPage();
             page.SelectItem(page.List()->GetItemData(0));
             // The argument says that Ctrl is held, which makes the double click copy the ban
             // instead of editing it. The copy goes through the ban dialog first, served by the
             // nested step.
             page.OnDoubleClick(true);
             EXPECT_EQ(page.List()->GetItemCount(), 4);
             // Column 3 holds the description. Original and copy have the same start, end and
             // text, so they sort next to each other at the top.
             EXPECT_EQ(page.List()->GetItemText(0, 3), "Christmas");
             EXPECT_EQ(page.List()->GetItemText(1, 3), "Christmas");
         },
         {u"\"leave_ban\":{\"c\":[{", u"Christmas"}, {u"special_period", u"\"d\"", u"\"leave_ban\":{\"u\""},
         {[](CDialog& ban) {
             EXPECT_EQ(ban.Control<QLineEdit>(CLeaveBanDlg::DescriptionId)->text(), "Christmas");
             // Nothing is changed before OK, yet the ban has to be posted under "c": a copy is a
             // new item even when it equals its original.
             ban.ClickControl(IDOK);
             return ban.GetEndCode();
         }}},
        {"a new leave ban of the same start is ordered by its end before its text",
         [](CGroupDlg& dialog) {
             auto& page = dialog.LeaveBansPage();
             page.ClickControl(CChildListPage::AddId);
             // zeta starts on the same day as Audit but ends earlier, on 15 July, so it comes
             // first. Ordered by text before end, Audit would stand above it.
             const QStringList expected = {"Christmas", "zeta", "Audit", "summer"};
             for (int row = 0; row < expected.size(); ++row)
                 EXPECT_EQ(page.List()->GetItemText(row, 3), expected[row]) << row;
         },
         {u"\"leave_ban\":{\"c\":[{", u"zeta"}, {u"special_period", u"\"d\""},
         {[](CDialog& ban) {
             ban.Control<CDateEdit>(CLeaveBanDlg::StartId)->SetDate(DateToDayNumber(7, 1, 2025));
             ban.Control<CDateEdit>(CLeaveBanDlg::EndId)->SetDate(DateToDayNumber(7, 15, 2025));
             ban.Control<QLineEdit>(CLeaveBanDlg::DescriptionId)->setText("zeta");
             ban.ClickControl(IDOK);
             return ban.GetEndCode();
         }}},
        {"a new special period takes its name and the default colour",
         [](CGroupDlg& dialog) {
             auto& page = dialog.SpecialPeriodsPage();
             page.ClickControl(CChildListPage::AddId);
         },
         {u"\"special_period\":{\"c\":[{", u"\"name\":\"Fair\"", u"\"color\":\"FFE8E0\""}, {u"leave_ban"},
         {[](CDialog& period) {
             period.Control<QLineEdit>(CSpecialPeriodDlg::NameId)->setText("Fair");
             // The colour is left alone on purpose: "FFE8E0" in the post then has to be the
             // default that the dialog supplied.
             period.ClickControl(IDOK);
             return period.GetEndCode();
         }}},
    };
    for (const auto& c : cases) {
        CStaffData t;
        // This step is still running when the edit opens an item dialog, since that dialog is
        // modal inside it. The steps appended below serve those inner dialogs.
        std::vector<CModalScript::Step> steps{[&](CDialog& dialog) {
            auto& group = static_cast<CGroupDlg&>(dialog);
            CCustomListCtrl* bans = group.LeaveBansPage().List();
            // Checks the starting order in every round, because the edits address the bans by row.
            EXPECT_EQ(bans->GetItemCount(), 3);
            // By start, then end, then the description ignoring case.
            EXPECT_EQ(bans->GetItemText(0, 3), "Christmas");
            EXPECT_EQ(bans->GetItemText(1, 3), "Audit");
            EXPECT_EQ(bans->GetItemText(2, 3), "summer");
            c.edit(group);
            dialog.ClickControl(IDOK);
            return dialog.GetEndCode();
        }};
        steps.insert(steps.end(), c.nested.begin(), c.nested.end());
        CModalScript script(steps);
        // Parent 1 and group 2, neither as a copy nor read-only, so Ward A itself is edited.
        CGroupDlg dialog(Services(t), t.Group(1), t.Group(2), false, false);
        EXPECT_EQ(dialog.DoModal(), IDOK) << c.what;
        // Also holds for the row that edits nothing: OK posts the group once even then, just
        // without any list of the pages.
        ASSERT_EQ(t.rest.posts.size(), 1u) << c.what;
        for (std::u16string_view part : c.posted)
            EXPECT_NE(t.rest.posts[0].changes.find(part), std::u16string::npos)
                << c.what << ": " << masterdata_test::Narrow(t.rest.posts[0].changes);
        for (std::u16string_view part : c.absent)
            EXPECT_EQ(t.rest.posts[0].changes.find(part), std::u16string::npos) << c.what;
    }
}

// The copy has no entries on the service yet, so both lists must be sent in full under "c". A "d"
// anywhere would mean that the entries of the original were being removed.
TEST_F(StaffDialogs, ACopyOfAGroupPostsItsEntriesAsNewItemsAndNoDeletion)
{
    CStaffData t;
    settings.SetInt("GroupDlgLastChildWindow", 5); // beyond the last page: the last one
    CModalScript script({[&](CDialog& dialog) {
        auto& group = static_cast<CGroupDlg&>(dialog);
        // isHidden is used because the dialog is not shown yet. isVisible would be false for both
        // pages at this point, whichever one was chosen.
        EXPECT_TRUE(group.LeaveBansPage().isHidden());
        EXPECT_FALSE(group.SpecialPeriodsPage().isHidden());
        // The page's columns fill its list, as every list's do.
        CCustomListCtrl* periods = group.SpecialPeriodsPage().List();
        dialog.show();
        QApplication::processEvents();
        int columns = 0;
        // Column 0 is left out of the sum, so the remaining columns alone have to fill the
        // viewport.
        for (int column = 1; column < periods->GetColumnCount(); ++column)
            columns += periods->columnWidth(column);
        EXPECT_EQ(columns, periods->viewport()->width());
        SaveScreenshot(dialog, "group-special-periods");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    // The fourth argument is what makes this a copy of Ward A below the same parent, and it is why
    // the name posted is "Ward A (copy)" without anything being typed.
    CGroupDlg dialog(Services(t), t.Group(1), t.Group(2), true, false);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    ASSERT_EQ(t.rest.posts.size(), 1u);
    const std::u16string& posted = t.rest.posts[0].changes;
    EXPECT_NE(posted.find(u"\"leave_ban\":{\"c\":[{"), std::u16string::npos) << masterdata_test::Narrow(posted);
    EXPECT_NE(posted.find(u"\"special_period\":{\"c\":[{"), std::u16string::npos);
    EXPECT_EQ(posted.find(u"\"d\""), std::u16string::npos);
    EXPECT_NE(posted.find(u"Ward A (copy)"), std::u16string::npos);
}

namespace {

// The group dialog's list of pages shows every page name whole, also at a
// larger font and with the dialog at its smallest. CTest runs it once more
// on a screen of 120 dots per inch, where the layout squeezed the list and
// cut "Special periods".
TEST_F(StaffDialogs, ThePageListShowsEveryPageNameWhole)
{
    // The font is set for the whole application, so the original is kept to be put back after each
    // round.
    const QFont original = QApplication::font();
    for (const double scale : {1.0, 1.25}) {
        // Each round starts from the original, so the factors do not multiply up. A font of 8
        // points gives 8 and then 10.
        QFont scaled = original;
        scaled.setPointSizeF(original.pointSizeF() * scale);
        // Has to happen before the dialog is constructed, so that it is laid out with the larger
        // font from the start.
        QApplication::setFont(scaled);
        CStaffData t;
        std::vector<QString> cut;
        // Stays 0 if the script gives up early or never runs. The check for 2 pages then fails,
        // where an empty list of cut names alone would look like success.
        int pages = 0;
        CModalScript script({[&](CDialog& dialog) {
            auto* list = dialog.Control<QListWidget>(CGroupDlg::PageListId);
            EXPECT_NE(list, nullptr);
            // An ASSERT cannot be used here, because it returns without a value and the lambda has
            // to return an int. The plain return keeps the null pointer from being used below.
            if (list == nullptr)
                return int(IDCANCEL);
            dialog.show();
            // Qt limits the request to the dialog's minimum size, so this gives the smallest
            // layout without the test having to know its measures.
            dialog.resize(1, 1); // the smallest the dialog allows
            QApplication::processEvents();
            pages = list->count();
            for (int row = 0; row < list->count(); ++row) {
                // Asks at the centre of each row and gets an empty string when the name is shown
                // whole, so only cut names are collected.
                const QString text =
                    qmt_controls::CutItemText(*list, list->visualItemRect(list->item(row)).center());
                if (!text.isEmpty())
                    cut.push_back(text);
            }
            EXPECT_GE(list->width(), qmt_controls::ListItemsWidth(*list)) << scale;
            return int(IDCANCEL);
        }});
        CGroupDlg dialog(Services(t), t.Group(2), t.Group(4), false, false);
        dialog.DoModal();
        // Put back before the checks, so the larger font does not last beyond the dialog it was
        // meant for.
        QApplication::setFont(original);
        EXPECT_EQ(pages, 2) << scale;
        EXPECT_TRUE(cut.empty()) << scale << ": "
                                 << (cut.empty() ? std::string() : cut.front().toStdString());
    }
}

} // namespace

namespace {

// A leave run over Ward A on 31 March 2027 whose question is answered Yes:
// `opened` looks at the dialog as it opens, then OK runs it.
// Its keys: `own` and the dialog's two switches, both on.
template <typename Dialog>
setting_kinds::Case LeaveRunCase(std::string what, const std::string& dialogName, setting_kinds::Row own,
                                 organisation_test::CAnsweredBoxes& messages,
                                 std::function<void(Dialog&)> opened)
{
    // With both switches at "1" the run asks first and reports its success afterwards, which is
    // why the question has to be answered with Yes below.
    std::vector<setting_kinds::Row> rows{own,
                                         {dialogName + "Confirm", setting_kinds::Kind::Flag, u"1"},
                                         {dialogName + "ShowSuccess", setting_kinds::Kind::Flag, u"1"}};
    // The function is kept in the case and called later, after this one has returned. It therefore
    // copies `what` and `opened`, while `messages` is held by reference and has to outlive the
    // case.
    return {what, std::move(rows), [what, &messages, opened](qmt_settings::ISettings* store) {
                CStaffData t;
                messages.boxes.clear();
                messages.answer = IDYES;
                CModalScript script({[&](CDialog& dialog) {
                    opened(static_cast<Dialog&>(dialog));
                    dialog.ClickControl(IDOK);
                    return dialog.GetEndCode();
                }});
                // The dialog gets the store handed in by the caller instead of the fixture's
                // settings, so reading and writing both go to the store that is being examined.
                Dialog dialog({&t.rest, store, &t.data}, t.Group(2), DateToDayNumber(3, 31, 2027));
                // Yes was answered and the service accepts, so the run goes through to the end.
                // That matters here, as a run that stops early does not store its settings.
                EXPECT_EQ(dialog.DoModal(), IDOK) << what;
                EXPECT_EQ(t.rest.posts.size(), 1u) << what;
            }};
}

} // namespace

// The two runs read their settings as the kind they keep them in, and keep
// what they ran with: the expiry its date, the statement the choice of its
// check box (here off).
TEST_F(StaffDialogs, TheLeaveRunsKeepTheirSettingsAsTheyReadThem)
{
    using setting_kinds::Kind;
    // Each case names its keys with kind and text. Both runs finish without changing their
    // options, so the texts that were set beforehand have to be there again afterwards.
    setting_kinds::ExpectCasesReadBackAsWritten<CSettings>({
        LeaveRunCase<CRemainingLeaveEntitlementExpirationDlg>(
            "expiry", "RemainingLeaveEntitlementExpirationDlg",
            {"RemainingLeaveEntitlementExpirationDlgDate", Kind::Date, u"20270115"}, messages,
            [](CRemainingLeaveEntitlementExpirationDlg& dialog) {
                // The stored text 20270115 is 15 January 2027, while the day passed to the
                // constructor is 31 March 2027, so the two cannot be confused.
                EXPECT_EQ(dialog.m_date, DateToDayNumber(1, 15, 2027)) << "the stored date, not today";
            }),
        LeaveRunCase<CAnnualLeaveStatementDlg>(
            "statement", "AnnualLeaveStatementDlg",
            {"AnnualLeaveStatementDlgSameEntitlementsNextYear", Kind::Flag, u"0"}, messages,
            [](CAnnualLeaveStatementDlg& dialog) {
                auto* same = dialog.Control<QAbstractButton>(CAnnualLeaveStatementDlg::SameEntitlementsId);
                // The flag is stored as "0", so the box has to open unchecked, and the run then
                // keeps "0" again. The pointer is tested first because a missing control would be
                // null.
                EXPECT_TRUE(same != nullptr && !same->isChecked()) << "the stored choice";
            }),
    });
}
