// The selection dialogs over the toolkit's small schedule: which tree and
// options each starts with, the switches of the options menu, the employee
// list's checks and the ways out.
#include "SelectionDialogs.h"

#include "CheckControls.h"
#include "ControlHelpers.h"
#include "ControlsTestSupport.h"
#include "DialogSnapshot.h"
#include "ToolkitTestData.h"

#include <MenuUser.h>

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qmt_controls;
using namespace qmt_platform;

namespace {

// The tests fill a dialog's public members, set up a CModalScript and call DoModal. The script
// plays the user while the dialog is open, and the value it returns becomes the result of DoModal,
// so the script has to exist before that call.
class SelectionDialogs : public toolkit_test::CToolkitFixture
{
protected:
    void SetUp() override
    {
        // Qt needs its application object before the first widget, and the control classes have to
        // be known before a template creates controls of them.
        ControlsApp();
        RegisterControlClasses();
        CToolkitFixture::SetUp();
    }

    // Several groups may be chosen; the union switch as given.
    void AllowSeveralGroups(bool unionOfGroups)
    {
        // With fewer than two groups handed in, the key counts only while the general setting is
        // on, so both are written here.
        settings.SetBool("TestMultiple", true);
        settings.SetBool("TestUnion", unionOfGroups);
        settings.SetBool("DialogEnableMultipleGroupSelection", true);
    }
    // The employee dialog on the test data with groups A1 and B chosen.
    void ChooseA1AndB(CGroupEmployeeSelectionDlg& dialog)
    {
        dialog.m_settings = &settings;
        dialog.m_data = &data;
        // Group 3 is A1 and group 4 is B. The checked employees are left to the test, because they
        // decide the ticks of the first filling.
        dialog.m_groups = {Group(3), Group(4)};
    }

    static bool Shown(CDialog& dialog, int id)
    {
        QWidget* control = dialog.GetDlgItem(id);
        // isHidden tells whether the control itself was hidden, whereas isVisible would also be
        // false while the dialog around it is not shown. An id without a control counts as not
        // shown.
        return control != nullptr && !control->isHidden();
    }
    // Gives the item data as a set, so comparisons do not depend on the order in which the tree is
    // walked.
    static std::set<void*> Ticked(CDialog& dialog)
    {
        std::vector<void*> data;
        dialog.Control<CCheckTreeCtrl>(CGroupTreeDialogBase::CheckTreeId)->GetCheckedItemData(data);
        return {data.begin(), data.end()};
    }
    // Gives text and tick of the rows from top to bottom, so comparing the result checks the
    // sorting too. A partly checked row would count as not checked.
    static std::vector<std::pair<QString, bool>> Rows(CDialog& dialog, int id)
    {
        std::vector<std::pair<QString, bool>> rows;
        CCustomCheckListBox& list = dialog.Control<CCheckListBoxCtrl>(id)->List();
        for (int row = 0; row < list.count(); ++row)
            rows.push_back({list.item(row)->text(), list.item(row)->checkState() == Qt::Checked});
        return rows;
    }
};

TEST_F(SelectionDialogs, GroupDialogStartsInTheModeOfItsInput)
{
    // Two groups handed in bring up the check tree even with the setting off, since the single
    // tree could show only one of them; singleOnly overrules that. TestMultiple is not written in
    // this test, so the last case covers an allowed option that is still off.
    struct Case
    {
        const char* name;
        bool singleOnly;
        bool enableSetting;
        std::vector<int> preselected;
        bool optionsShown;
        bool checkTree;
    } const cases[] = {
        {"one group, not enabled", false, false, {3}, false, false},
        {"two groups, not enabled", false, false, {3, 4}, true, true},
        {"single only with two groups", true, true, {3, 4}, false, false},
        {"enabled, key off", false, true, {3}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.SetBool("DialogEnableMultipleGroupSelection", c.enableSetting);
        CModalScript script({[&](CDialog& dialog) {
            EXPECT_EQ(Shown(dialog, CGroupTreeDialogBase::OptionsButtonId), c.optionsShown);
            EXPECT_EQ(Shown(dialog, CGroupTreeDialogBase::CheckTreeId), c.checkTree);
            // Exactly one of the two trees may be shown, whatever the mode.
            EXPECT_EQ(Shown(dialog, CGroupTreeDialogBase::SingleTreeId), !c.checkTree);
            return IDCANCEL;
        }});
        CGroupSelectionDlg dialog(2600, c.singleOnly, c.singleOnly ? "" : "TestMultiple",
                                  c.singleOnly ? "" : "TestUnion");
        dialog.m_settings = &settings;
        dialog.m_data = &data;
        for (int id : c.preselected)
            dialog.m_groups.insert(Group(id));
        // Copied before DoModal, so the comparison below does not depend on what the dialog does
        // with its own set.
        const std::set<qmt_data::IGroup*> handedIn = dialog.m_groups;
        ASSERT_TRUE(dialog.HasTemplate());
        dialog.DoModal();
        // Reads the dialog after it has ended; its controls live as long as the dialog object. The
        // single tree can hold one choice only, so of two groups handed in the first in set order
        // is expected, which is why the test takes begin() as well.
        if (c.checkTree)
            EXPECT_EQ(Ticked(dialog), std::set<void*>(handedIn.begin(), handedIn.end()));
        else
            EXPECT_EQ(dialog.ChosenGroups(), std::vector<qmt_data::IGroup*>{*handedIn.begin()});
    }
}

// The trees open fully expanded unless "DialogExpandGroupTree" is off; a
// tick changes no other group; a refused OK puts the focus on the tree that
// is shown; the dialog keeps its size under its own key.
TEST_F(SelectionDialogs, GroupTreesExpandTickAloneAndTheRefusalFocusesTheShownTree)
{
    std::vector<int> messages;
    // Answers the message boxes in place of a user and notes their string ids, so a refused OK can
    // be recognised without a box waiting for input.
    CScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
        messages.push_back(request.stringId);
        return IDOK;
    });
    // Walks the whole tree with a stack of its own. An empty tree counts as not expanded, so a
    // tree that was never filled cannot pass, and items without children are not asked, as they
    // have nothing to open.
    const auto allExpanded = [](QTreeWidget* tree) {
        bool expanded = tree->topLevelItemCount() > 0;
        std::vector<QTreeWidgetItem*> items;
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            items.push_back(tree->topLevelItem(i));
        while (!items.empty()) {
            QTreeWidgetItem* item = items.back();
            items.pop_back();
            if (item->childCount() > 0 && !item->isExpanded())
                expanded = false;
            for (int i = 0; i < item->childCount(); ++i)
                items.push_back(item->child(i));
        }
        return expanded;
    };
    for (const bool several : {false, true}) {
        SCOPED_TRACE(several);
        // The list outlives a pass, and each pass expects exactly one message.
        messages.clear();
        settings.SetBool("DialogEnableMultipleGroupSelection", several);
        settings.SetBool("TestMultiple", several);
        CModalScript script({[&](CDialog& dialog) {
            const int shownTree = several ? CGroupTreeDialogBase::CheckTreeId : CGroupTreeDialogBase::SingleTreeId;
            auto* tree = dialog.Control<QTreeWidget>(shownTree);
            EXPECT_TRUE(allExpanded(tree));
            if (several) {
                auto* checks = dialog.Control<CCheckTreeCtrl>(CGroupTreeDialogBase::CheckTreeId);
                checks->SetCheck(FindTreeItemByData(checks, Group(2)), true);
                EXPECT_EQ(Ticked(dialog), std::set<void*>{Group(2)}) << "A alone, not A1";
                // Takes the tick back, so that OK below finds no group and has to refuse.
                checks->SetCheck(FindTreeItemByData(checks, Group(2)), false);
            } else {
                // The single tree has no ticks; without a current item it has no chosen group
                // either.
                tree->setCurrentItem(nullptr);
            }
            // Moves the focus away from the tree first; otherwise the check after the refusal
            // would pass even if the dialog left the focus alone.
            dialog.GetDlgItem(CGroupTreeDialogBase::OptionsButtonId)->setFocus();
            dialog.ClickControl(IDOK);
            // An end code of 0 means the dialog has not been ended and is still open after the
            // refused OK.
            EXPECT_EQ(dialog.GetEndCode(), 0);
            EXPECT_EQ(dialog.focusWidget(), tree);
            dialog.ClickControl(IDCANCEL);
            return dialog.GetEndCode();
        }});
        CGroupSelectionDlg dialog(2600, false, "TestMultiple", "TestUnion");
        dialog.m_settings = &settings;
        dialog.m_data = &data;
        // Clears the size left by the pass before, so that finding the key afterwards proves that
        // this pass wrote it, even though the dialog was cancelled.
        settings.Remove("GroupSelectionDlgLastSize");
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(messages, std::vector<int>{CGroupSelectionDlg::NoGroupMessageId});
        EXPECT_TRUE(settings.GetSetting("GroupSelectionDlgLastSize", true)->Exists());
    }
    // "DialogExpandGroupTree" off: only the root open.
    settings.SetBool("DialogExpandGroupTree", false);
    // The last pass of the loop left several groups switched on. With the setting off and no group
    // handed in, the single tree is the one shown, and that is the tree the script reads.
    settings.SetBool("DialogEnableMultipleGroupSelection", false);
    // Starts as true, so the final check fails if the script never runs.
    bool expanded = true;
    CModalScript script({[&](CDialog& dialog) {
        expanded = allExpanded(dialog.Control<QTreeWidget>(CGroupTreeDialogBase::SingleTreeId));
        return IDCANCEL;
    }});
    CGroupSelectionDlg dialog(2600, false, "TestMultiple", "TestUnion");
    dialog.m_settings = &settings;
    dialog.m_data = &data;
    dialog.DoModal();
    EXPECT_FALSE(expanded);
}

// TestMultiple is not set here: the two groups handed in are enough to start with the check tree.
// The script then switches the options, is refused once, and ends with a group that was not handed
// in.
TEST_F(SelectionDialogs, GroupDialogOptionsAndOk)
{
    settings.SetBool("DialogEnableMultipleGroupSelection", true);
    std::vector<int> messages;
    CScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
        messages.push_back(request.stringId);
        return IDOK;
    });
    CModalScript script({[&](CDialog& base) {
        auto& dialog = static_cast<CGroupSelectionDlg&>(base);
        SaveDialogSnapshot(dialog, CGroupSelectionDlg::TemplateId);
        EXPECT_TRUE(dialog.Mode().severalGroups);
        EXPECT_EQ(Ticked(dialog).size(), 2u);
        // Off and on again: the check tree comes back without ticks.
        dialog.RunOptionsCommand(ID_GROUPSEL_SEVERAL_GROUPS);
        // The default given to GetBool is the opposite of the expected value, so a key that was
        // never written would fail the check. The same holds for the two reads below.
        EXPECT_FALSE(settings.GetSetting("TestMultiple", true)->GetBool(true));
        dialog.RunOptionsCommand(ID_GROUPSEL_SEVERAL_GROUPS);
        EXPECT_TRUE(settings.GetSetting("TestMultiple", true)->GetBool(false));
        EXPECT_TRUE(Ticked(dialog).empty());
        // Taken after the switches of the several groups option, so the comparison covers the
        // union command alone.
        const int notifiedBefore = settings.notifications;
        dialog.RunOptionsCommand(ID_GROUPSEL_UNION);
        EXPECT_FALSE(settings.GetSetting("TestUnion", true)->GetBool(true));
        // The views follow the union at once: the settings tell their listeners.
        EXPECT_EQ(settings.notifications, notifiedBefore + 1);
        dialog.ClickControl(IDOK); // nothing ticked: refused
        EXPECT_EQ(dialog.GetEndCode(), 0);
        auto* tree = dialog.Control<CCheckTreeCtrl>(CGroupTreeDialogBase::CheckTreeId);
        tree->SetCheck(FindTreeItemByData(tree, Group(4)), true);
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CGroupSelectionDlg dialog(2600, false, "TestMultiple", "TestUnion");
    dialog.m_settings = &settings;
    dialog.m_data = &data;
    dialog.m_groups = {Group(2), Group(3)};
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(messages, std::vector<int>{CGroupSelectionDlg::NoGroupMessageId});
    // OK replaces the set and does not add to it: groups 2 and 3 were handed in, only group 4 was
    // ticked at the end.
    EXPECT_EQ(dialog.m_groups, std::set<qmt_data::IGroup*>{Group(4)});
}

TEST_F(SelectionDialogs, EmployeeListChecksHandedInRowsFirstThenEveryRow)
{
    // Union is off, so the list starts with the employees who belong to all chosen groups.
    AllowSeveralGroups(false);
    CModalScript script({[&](CDialog& base) {
        auto& dialog = static_cast<CGroupEmployeeSelectionDlg&>(base);
        SaveDialogSnapshot(dialog, CGroupEmployeeSelectionDlg::TemplateId);
        // Without union only members of both A1 and B: Carl.
        const auto first = Rows(dialog, CGroupEmployeeSelectionDlg::EmployeeListId);
        EXPECT_EQ(first.size(), 1u);
        for (const auto& row : first)
            EXPECT_FALSE(row.second) << "not handed in checked";
        // Union on: members of either group, and every row checked now; the
        // list follows at once, nothing else is told.
        const int notifiedBefore = settings.notifications;
        dialog.RunOptionsCommand(ID_GROUPSEL_UNION);
        EXPECT_EQ(settings.notifications, notifiedBefore);
        const auto second = Rows(dialog, CGroupEmployeeSelectionDlg::EmployeeListId);
        EXPECT_GT(second.size(), 1u);
        for (const auto& row : second)
            EXPECT_TRUE(row.second) << row.first.toStdString();
        // Changes the list item directly, as a click on its box would. One cleared row out of the
        // checked ones gives the single entry expected in m_uncheckedEmployees after OK.
        dialog.Control<CCheckListBoxCtrl>(CGroupEmployeeSelectionDlg::EmployeeListId)
            ->List()
            .item(0)
            ->setCheckState(Qt::Unchecked);
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CGroupEmployeeSelectionDlg dialog("TestMultiple", "TestUnion");
    ChooseA1AndB(dialog);
    // Employee 1 is Adams, who is in A1 but not in B. The first filling lists only Carl, so the
    // employee handed in has no row and the row shown stays unchecked.
    dialog.m_checkedEmployees = {Employee(1)};
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_uncheckedEmployees.size(), 1u);
    EXPECT_FALSE(dialog.m_checkedEmployees.empty());
    EXPECT_EQ(dialog.m_groups.size(), 2u);
}

// At the first filling exactly the handed-in employees are checked, and OK
// parts the rows into the checked and the unchecked ones.
TEST_F(SelectionDialogs, EmployeeListFirstFillingChecksTheHandedInEmployees)
{
    AllowSeveralGroups(true);
    CModalScript script({[&](CDialog& dialog) {
        // With union the members of A1 or B: Adams, Cole, Evans.
        EXPECT_EQ(Rows(dialog, CGroupEmployeeSelectionDlg::EmployeeListId),
                  (std::vector<std::pair<QString, bool>>{
                      {"Adams, Xavier", false}, {"Cole, Carl", true}, {"Evans, Eve", false}}));
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CGroupEmployeeSelectionDlg dialog("TestMultiple", "TestUnion");
    ChooseA1AndB(dialog);
    // Employee 3 is Cole and has a row. Employee 2 belongs to neither chosen group, so the id
    // finds no row and is gone from the result: OK builds both sets from the listed rows only.
    dialog.m_checkedEmployees = {Employee(3), Employee(2)}; // Brown is not listed
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_checkedEmployees, std::set<qmt_data::IEmployee*>{Employee(3)});
    EXPECT_EQ(dialog.m_uncheckedEmployees, (std::set<qmt_data::IEmployee*>{Employee(1), Employee(5)}));
    EXPECT_EQ(dialog.m_groups, (std::set<qmt_data::IGroup*>{Group(3), Group(4)}));
}

// The list shows the dialogs' employee template and follows the ticks of the
// check tree; OK gives the groups ticked at the end. The union switch does
// nothing while one group is chosen.
TEST_F(SelectionDialogs, EmployeeListFollowsTheTicksAndOkGivesTheTickedGroups)
{
    AllowSeveralGroups(true);
    // The rows are sorted by the text they show: with the first name in front Carl comes before
    // Xavier, while the default form puts Adams before Cole.
    settings.SetString("DialogEmployeeFormat", u"%{firstname} %{lastname}");
    using RowList = std::vector<std::pair<QString, bool>>;
    CModalScript script({[&](CDialog& base) {
        auto& dialog = static_cast<CGroupEmployeeSelectionDlg&>(base);
        EXPECT_EQ(Rows(dialog, CGroupEmployeeSelectionDlg::EmployeeListId),
                  (RowList{{"Carl Cole", false}, {"Eve Evans", false}, {"Xavier Adams", false}}));
        // Untick B: only the members of A1 are left, every row checked.
        auto* tree = dialog.Control<CCheckTreeCtrl>(CGroupTreeDialogBase::CheckTreeId);
        // A changed tick fills the list again at once. That is a later filling, so Carl and Xavier
        // turn from unchecked to checked although nobody was handed in.
        tree->SetCheck(FindTreeItemByData(tree, Group(4)), false);
        EXPECT_EQ(Rows(dialog, CGroupEmployeeSelectionDlg::EmployeeListId),
                  (RowList{{"Carl Cole", true}, {"Xavier Adams", true}}));
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CGroupEmployeeSelectionDlg dialog("TestMultiple", "TestUnion");
    ChooseA1AndB(dialog);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_groups, std::set<qmt_data::IGroup*>{Group(3)});
    // Employees 1 and 3 are Adams and Cole, the two rows left after B was unticked.
    EXPECT_EQ(dialog.m_checkedEmployees, (std::set<qmt_data::IEmployee*>{Employee(1), Employee(3)}));

    // One group: the union command is disabled and changes nothing.
    settings.SetBool("TestMultiple", false);
    CModalScript single({[&](CDialog& base) {
        auto& dialog = static_cast<CGroupEmployeeSelectionDlg&>(base);
        dialog.RunOptionsCommand(ID_GROUPSEL_UNION);
        return IDCANCEL;
    }});
    CGroupEmployeeSelectionDlg one("TestMultiple", "TestUnion");
    one.m_settings = &settings;
    one.m_data = &data;
    one.m_groups = {Group(3)};
    one.DoModal();
    // AllowSeveralGroups stored true at the start. Reading it with false as the default shows that
    // the stored value is still there and that the disabled command did not switch it.
    EXPECT_TRUE(settings.GetSetting("TestUnion", true)->GetBool(false));
}

TEST_F(SelectionDialogs, ItemSelectionWithNothingCheckedGivesAnEmptySet)
{
    // Only the addresses of the two variables matter: they serve as the item pointers, which the
    // dialog hands back in m_selectedItems.
    int a = 0, b = 0;
    QString title;
    CModalScript script({[&](CDialog& dialog) {
        title = dialog.windowTitle();
        SaveDialogSnapshot(dialog, CItemSelectionDlg::TemplateId);
        EXPECT_EQ(Rows(dialog, CItemSelectionDlg::ListId),
                  (std::vector<std::pair<QString, bool>>{{"Early", false}, {"Late", true}}));
        // Clears the tick of "Late", which was handed in. Unlike the group dialog, this one
        // accepts OK with nothing checked and returns an empty set.
        dialog.Control<CCheckListBoxCtrl>(CItemSelectionDlg::ListId)->CheckNone();
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    // The key is a static member, so it holds for the class and not for one dialog, and it is set
    // before the dialog that stores its size under it.
    CItemSelectionDlg::s_sizeKey = "ItemSelectionDlgShiftTypesLastSize";
    CItemSelectionDlg dialog;
    dialog.m_settings = &settings;
    dialog.m_titleStringId = 9650;
    dialog.m_entries = {{&a, u"Early"}, {&b, u"Late"}};
    dialog.m_selectedItems = {&b};
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(dialog.m_selectedItems.empty());
    EXPECT_EQ(title, LoadResString(9650)) << "the title of its id";
    EXPECT_FALSE(title.isEmpty());
    EXPECT_FALSE(settings.GetSetting("ItemSelectionDlgShiftTypesLastSize", true)->GetString(u"")[0] == u'\0');
}

TEST_F(SelectionDialogs, SavedFilterUnknownIdSelectsTheFirstRowAndDoubleClickConfirms)
{
    CModalScript script({[&](CDialog& dialog) {
        SaveDialogSnapshot(dialog, CSavedFilterSelectionDlg::TemplateId);
        auto* list = dialog.Control<QListWidget>(CSavedFilterSelectionDlg::ListId);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("early staff"));
        // The signal is sent directly instead of through mouse events. The end code is read right
        // after it, so the dialog has to be ended by the time the emit returns.
        emit list->itemDoubleClicked(list->item(0));
        return dialog.GetEndCode();
    }});
    CSavedFilterSelectionDlg dialog;
    dialog.m_settings = &settings;
    dialog.m_filters = {{7, u"Night"}, {4, u"early staff"}};
    dialog.m_filterId = 99;
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Row 0 in name order is "early staff" with id 4. The first entry of m_filters has id 7, so
    // taking the row as an index into the unsorted list would give the wrong filter.
    EXPECT_EQ(dialog.m_filterId, 4);
}

TEST_F(SelectionDialogs, SavedFilterPreselectsTheRowOfItsIdAndOkTakesTheSelectedRow)
{
    // The filters are handed in as 7, 5, 4 and sorted by name to 4, 7, 5, so id 5 is expected in
    // row 2. The id -1 matches no filter and falls back to row 0, which OK then turns into id 4.
    const struct
    {
        int filterId;
        int row; // in name order: "early staff", "Night", "Weekend"
        int chosen;
        bool noRow = false; // the selection cleared: OK does nothing, the dialog stays
    } cases[] = {{7, 1, 7}, {5, 2, 5}, {4, 0, 4}, {-1, 0, 4}, {7, 1, 7, true}};
    for (const auto& c : cases) {
        CModalScript script({[&](CDialog& dialog) {
            auto* list = dialog.Control<QListWidget>(CSavedFilterSelectionDlg::ListId);
            EXPECT_EQ(list->currentRow(), c.row);
            if (c.noRow)
                list->setCurrentRow(-1);
            dialog.ClickControl(IDOK);
            if (c.noRow) {
                EXPECT_EQ(dialog.GetEndCode(), 0);
                // The script has no stated return type, so both of its returns must have the same
                // one; the cast makes this an int like the end code.
                return int(IDCANCEL);
            }
            return dialog.GetEndCode();
        }});
        CSavedFilterSelectionDlg dialog;
        dialog.m_settings = &settings;
        dialog.m_filters = {{7, u"Night"}, {5, u"Weekend"}, {4, u"early staff"}};
        dialog.m_filterId = c.filterId;
        EXPECT_EQ(dialog.DoModal(), c.noRow ? int(IDCANCEL) : int(IDOK));
        // In the case without a row the id handed in, 7, has to survive, because the dialog was
        // left without a choice.
        EXPECT_EQ(dialog.m_filterId, c.chosen) << c.filterId;
    }
}

TEST_F(SelectionDialogs, SavedFilterWithoutFiltersCannotConfirm)
{
    CModalScript script({[&](CDialog& dialog) {
        // With no filters there is no row to take, so OK is disabled from the start.
        EXPECT_FALSE(dialog.GetDlgItem(IDOK)->isEnabled());
        // Sends the command past the disabled button, so the handler itself has to refuse it as
        // well.
        dialog.RouteCommand(IDOK, BN_CLICKED);
        // If the command had ended the dialog, this would return IDOK and the check on DoModal
        // below would fail.
        return dialog.GetEndCode() == 0 ? IDCANCEL : IDOK;
    }});
    CSavedFilterSelectionDlg dialog;
    dialog.m_filterId = 3;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.m_filterId, 3);
}

} // namespace

// The options button shows the real menu: a chosen entry switches its
// option, a dismissed menu switches none; the union entry is offered only
// with several groups, and both show their state.
TEST_F(SelectionDialogs, TheOptionsMenuRunsToItsEnd)
{
    // The ampersand in the resource text marks the shortcut letter. The answers and the expected
    // menu entries are compared as plain text, so it is removed.
    const QString several = LoadResString(ID_GROUPSEL_SEVERAL_GROUPS).remove(QLatin1Char('&'));
    const QString unionOfGroups = LoadResString(ID_GROUPSEL_UNION).remove(QLatin1Char('&'));
    struct Case
    {
        const char* what;
        QStringList answer; // empty: dismissed
        bool multiple, unionAfter;
    } cases[] = {
        {"several groups switched off", {several}, false, true},
        {"the union switched off", {unionOfGroups}, true, false},
        {"dismissed", {}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set again in every round, because the case before may have switched one of the two
        // options off.
        AllowSeveralGroups(true);
        // Has to be in place before the script clicks the options button, as the menu opens during
        // that click and needs someone to answer or dismiss it.
        qmt_platform::CMenuUser user({c.answer});
        CModalScript script({[&](CDialog& dialog) {
            dialog.ClickControl(CGroupTreeDialogBase::OptionsButtonId);
            return int(IDCANCEL);
        }});
        CGroupSelectionDlg dialog(2600, false, "TestMultiple", "TestUnion");
        dialog.m_settings = &settings;
        dialog.m_data = &data;
        dialog.m_groups = {Group(2), Group(3)};
        dialog.DoModal();
        // An assertion that stops the test, because the next line reads the first menu and there
        // has to be one.
        ASSERT_EQ(user.Menus().size(), 1u);
        EXPECT_EQ(user.Menus()[0], (QStringList{several, unionOfGroups}));
        EXPECT_TRUE(user.Missing().isEmpty());
        setting_kinds::CTestsOwnReads own;
        // Both options are read in every case, so a chosen entry must switch its own option and
        // leave the other: choosing the first entry gives multiple false with the union still
        // true.
        EXPECT_EQ(settings.GetSetting("TestMultiple", true)->GetBool(false), c.multiple);
        EXPECT_EQ(settings.GetSetting("TestUnion", true)->GetBool(false), c.unionAfter);
    }
}
