/*
 * Builds the drop-down menus of a split button from menu ids and checks which commands are
 * enabled, which menus give nothing, and that a chosen command reaches the dialog. The button
 * remembers the disabled commands and applies them when it builds a menu, so the tests build a new
 * one after a change.
 */
#include "SplitButtonEx.h"

#include "ControlsTestSupport.h"
#include "Dialog.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

// The enabled state of every command of a menu at any depth, as "id:0/1 ".
std::string States(const QMenu& menu)
{
    std::string states;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        // A sub-menu's own entry is left out and its commands stand in brackets, so 32861 in the
        // menu and 32861 in the sub-menu can be told apart.
        if (QMenu* sub = action->menu())
            states += "[" + States(*sub) + "]";
        else
            states += std::to_string(action->data().toInt()) + (action->isEnabled() ? ":1 " : ":0 ");
    }
    return states;
}

TEST(SplitButtonEx, DisabledCommandsAreGreyedInSubMenusToo)
{
    ControlsApp();
    CSplitButtonEx button;
    EXPECT_EQ(button.BuildDropDownMenu(), nullptr); // no menu yet
    button.SetMenu(9200);
    button.EnableMenuItem(32861, false);
    button.EnableMenuItem(32861, false);
    std::unique_ptr<QMenu> menu = button.BuildDropDownMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(States(*menu), "32860:1 32861:0 [32861:0 32862:1 ]");
    // Disabled twice, enabled once: enabled.
    button.EnableMenuItem(32861, true);
    EXPECT_EQ(States(*button.BuildDropDownMenu()), "32860:1 32861:1 [32861:1 32862:1 ]");
}

TEST(SplitButtonEx, SubMenuIndexAndMissingMenus)
{
    ControlsApp();
    CSplitButtonEx button;
    button.SetMenu(9200, 1);
    std::unique_ptr<QMenu> other = button.BuildDropDownMenu();
    ASSERT_NE(other, nullptr);
    ASSERT_EQ(other->actions().size(), 1);
    EXPECT_EQ(other->actions()[0]->text(), QStringLiteral("Resource text")); // a string id as its text
    // Menu 9200 has no sub-menu at index 2, and 9299 below gives no menu at all; both end in null.
    button.SetMenu(9200, 2);
    EXPECT_EQ(button.BuildDropDownMenu(), nullptr);
    button.SetMenu(9299);
    EXPECT_EQ(button.BuildDropDownMenu(), nullptr);
    button.EnableMenuItem(5, false);
    // Drops the menu and the disabled commands together, so command 5 does not stay greyed for a
    // later menu.
    button.ResetMenu();
    EXPECT_EQ(button.MenuId(), -1);
    EXPECT_TRUE(button.DisabledCommands().empty());
}

TEST(SplitButtonEx, ChosenCommandReachesTheDialog)
{
    ControlsApp();
    CDialog dialog(9999);
    // The dialog is the parent and deletes the button.
    auto* button = new CSplitButtonEx(&dialog);
    button->SetMenu(9200);
    int chosen = 0;
    dialog.OnCommand(32862, BN_CLICKED, [&] { chosen = 32862; });
    // The button's menu is filled as it is about to show.
    emit button->menu()->aboutToShow();
    QAction* import = button->menu()->findChild<QAction*>(QStringLiteral("id32862"));
    ASSERT_NE(import, nullptr);
    import->trigger();
    EXPECT_EQ(chosen, 32862);
}

} // namespace
