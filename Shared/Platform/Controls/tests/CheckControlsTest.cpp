/*
 * Sends simulated mouse clicks, key presses and context-menu events to a check tree, a check list
 * with All and None buttons and a check-box group, then reads back ticks, focus and notification
 * counts. The tree tests share one dialog fixture whose handler counts the notifications, while
 * the list and group tests build their control on the stack. Steps within a test build on each
 * other: a tick or count left by one step is the starting point of the next, so reordering them
 * changes what the expectations prove. Pictures are written only when VM_SCREENSHOT_DIR is set.
 */
#include "CheckControls.h"

#include "CheckBoxGroup.h"
#include "ControlHelpers.h"
#include "ControlsTestSupport.h"
#include "Dialog.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Only the addresses are used, as distinct item data pointers; the numbers themselves are never
// read.
int kObjects[8];

class CheckControls : public ::testing::Test
{
protected:
    // Runs ahead of each test body because Qt widgets cannot be constructed before the application
    // object exists.
    void SetUp() override { ControlsApp(); }
};

// A dialog holding a check tree named as control 1200, counting the tree's
// notifications.
struct TreeInDialog
{
    // Members are initialised in the order of their declaration, so dialog has to stay declared
    // before tree, which takes its address.
    TreeInDialog() : dialog(9999), tree(new CCheckTreeCtrl(&dialog))
    {
        // The number in the name has to match the one given to OnCommand below, or the handler
        // never hears of this tree.
        tree->setObjectName(QStringLiteral("id1200"));
        // Ticking one item must leave its parent and children alone; TreeDepthFirstOrder ticks the
        // root and A1 and expects A to stay out of the result.
        tree->m_independentChecks = true;
        dialog.OnCommand(1200, qmt_controls::CTN_CHECKCHANGED, [this] { ++notifications; });
        root = tree->InsertItem(QStringLiteral("Company"), &kObjects[0]);
        a = tree->InsertItem(QStringLiteral("A"), &kObjects[1], root);
        a1 = tree->InsertItem(QStringLiteral("A1"), &kObjects[2], a);
        b = tree->InsertItem(QStringLiteral("B"), &kObjects[3], root);
        second = tree->InsertItem(QStringLiteral("Second root"), &kObjects[4]);
        // Items below a collapsed parent have no visual rectangle, and the click tests need one
        // for A and B.
        tree->ExpandAll(root);
        tree->resize(300, 200);
        dialog.resize(300, 200);
        dialog.show();
    }
    CDialog dialog;
    CCheckTreeCtrl* tree;
    QTreeWidgetItem *root, *a, *a1, *b, *second;
    int notifications = 0;
};

TEST_F(CheckControls, TreeBoxClickTicksLabelClickSelects)
{
    TreeInDialog t;
    // Mouse events go to the viewport, whose coordinates the item rectangles use; key events go to
    // the tree itself.
    const QPoint box = t.tree->CheckBoxRect(t.a).center();
    QTest::mouseClick(t.tree->viewport(), Qt::LeftButton, {}, box);
    EXPECT_TRUE(CCheckTreeCtrl::GetCheck(t.a));
    EXPECT_NE(t.tree->currentItem(), t.a); // the box click selects nothing
    EXPECT_EQ(t.notifications, 1);

    const QRect itemRect = t.tree->visualItemRect(t.b);
    // Twenty pixels right of the box's edge lands on the label, at the row's mid height.
    const QPoint label(t.tree->CheckBoxRect(t.b).right() + 20, itemRect.center().y());
    QTest::mouseClick(t.tree->viewport(), Qt::LeftButton, {}, label);
    EXPECT_EQ(t.tree->currentItem(), t.b);
    EXPECT_FALSE(CCheckTreeCtrl::GetCheck(t.b)); // the label click ticks nothing
    EXPECT_EQ(t.notifications, 1);

    // Space flips the selected item.
    QTest::keyClick(t.tree, Qt::Key_Space);
    EXPECT_TRUE(CCheckTreeCtrl::GetCheck(t.b));
    EXPECT_EQ(t.notifications, 2);
}

TEST_F(CheckControls, SpaceWithoutSelectionAndSetCheckToTheSameState)
{
    TreeInDialog t;
    // A caret item whose selection was taken away is not flipped either.
    t.tree->setCurrentItem(t.b);
    // Clearing the selection leaves B the current item, so this separates being current from being
    // selected.
    t.tree->clearSelection();
    QTest::keyClick(t.tree, Qt::Key_Space);
    EXPECT_FALSE(CCheckTreeCtrl::GetCheck(t.b));
    t.tree->setCurrentItem(nullptr);
    QTest::keyClick(t.tree, Qt::Key_Space);
    // Covers both Space presses, the one with an unselected current item and the one with no
    // current item at all.
    EXPECT_EQ(t.notifications, 0);

    EXPECT_TRUE(t.tree->SetCheck(t.a1, true));
    EXPECT_EQ(t.notifications, 1);
    // The result is true although nothing changed: it does not tell whether a tick was flipped,
    // only the notification count does.
    EXPECT_TRUE(t.tree->SetCheck(t.a1, true)); // already ticked: nothing sent
    EXPECT_EQ(t.notifications, 1);
    EXPECT_FALSE(t.tree->SetCheck(nullptr, true));
}

TEST_F(CheckControls, TreeDepthFirstOrder)
{
    TreeInDialog t;
    // Ticked out of tree order on purpose, so that the order of the result can only come from
    // walking the tree.
    for (QTreeWidgetItem* item : {t.second, t.a1, t.root, t.b})
        t.tree->SetCheck(item, true);
    std::vector<void*> data{&kObjects[7]};
    // The return value is the size of the whole vector: one entry already there plus four ticked
    // items gives 5.
    EXPECT_EQ(t.tree->GetCheckedItemData(data), 5u); // appended after what was there
    EXPECT_EQ(data,
              (std::vector<void*>{&kObjects[7], &kObjects[0], &kObjects[2], &kObjects[3], &kObjects[4]}));
    EXPECT_EQ(t.tree->GetNextItemInTree(t.a1), t.b);     // up to the ancestor's sibling
    EXPECT_EQ(t.tree->GetNextItemInTree(t.b), t.second); // on to the next root
    EXPECT_EQ(t.tree->GetNextItemInTree(t.second), nullptr);
    EXPECT_EQ(FindTreeItemByData(t.tree, &kObjects[2]), t.a1);
    // No item was inserted with this address, so the search runs through the whole tree and ends
    // with null.
    EXPECT_EQ(FindTreeItemByData(t.tree, &kObjects[6]), nullptr);
}

TEST_F(CheckControls, CheckListAllNoneAndShortcuts)
{
    CCheckListBoxCtrl control;
    control.resize(200, 160);
    for (int i = 0; i < 4; ++i)
        control.List().AddItem(QStringLiteral("Item %1").arg(i), &kObjects[i]);
    control.show();
    // Two buttons of half the width each along the bottom.
    EXPECT_EQ(control.AllButton().width(), 100);
    EXPECT_EQ(control.NoneButton().width(), 100);
    EXPECT_EQ(control.NoneButton().x(), 100);
    // List and buttons share the full height of 160 with neither gap nor overlap.
    EXPECT_EQ(control.List().height() + control.AllButton().height(), 160);

    std::vector<void*> data;
    EXPECT_EQ(control.GetCheckedItemData(data), 0u);
    QTest::mouseClick(&control.AllButton(), Qt::LeftButton);
    EXPECT_EQ(control.GetCheckedItemData(data), 4u);
    QTest::mouseClick(&control.NoneButton(), Qt::LeftButton);
    // Emptied so that the four entries of the call before cannot enter the next count.
    data.clear();
    EXPECT_EQ(control.GetCheckedItemData(data), 0u);

    QTest::keyClick(&control.List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(control.GetCheckedItemData(data), 4u);
    QTest::keyClick(&control.List(), Qt::Key_N, Qt::ControlModifier);
    data.clear();
    EXPECT_EQ(control.GetCheckedItemData(data), 0u);
    // The same keys while a button holds the focus.
    QTest::keyClick(&control.NoneButton(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(control.GetCheckedItemData(data), 4u);
    QTest::keyClick(&control.AllButton(), Qt::Key_N, Qt::ControlModifier);
    data.clear();
    EXPECT_EQ(control.GetCheckedItemData(data), 0u);
    control.m_keyboardShortcuts = false;
    QTest::keyClick(&control.List(), Qt::Key_A, Qt::ControlModifier);
    // The boxes were cleared just before, so a count of 0 shows that Ctrl+A no longer ticks
    // anything.
    EXPECT_EQ(control.GetCheckedItemData(data), 0u);
}

TEST_F(CheckControls, CheckListTextClickFlipsWithoutNotification)
{
    CCheckListBoxCtrl control;
    control.resize(200, 160);
    control.List().AddItem(QStringLiteral("Early"), &kObjects[0]);
    control.List().AddItem(QStringLiteral("Late"), &kObjects[1]);
    control.show();
    int notified = 0;
    QObject::connect(&control.List(), &CCustomCheckListBox::checkChanged, [&] { ++notified; });
    const QRect second = control.List().visualItemRect(control.List().item(1));
    // Ten pixels inside the row's right end is well away from the box at the other side, so this
    // hits the text area of "Late".
    QTest::mouseClick(control.List().viewport(), Qt::LeftButton, {},
                      QPoint(second.right() - 10, second.center().y()));
    std::vector<void*> data;
    EXPECT_EQ(control.GetCheckedItemData(data), 1u);
    EXPECT_EQ(data.front(), &kObjects[1]);
    EXPECT_EQ(notified, 0);
    QTest::mouseClick(control.List().viewport(), Qt::LeftButton, {}, control.List().CheckBoxRect(0).center());
    EXPECT_EQ(notified, 1); // the box itself notifies
}

// Answers the group's context menu from a variable instead of opening one, which would block the
// test waiting for a user. The group still handles the event and acts on the returned command as
// usual.
class CScriptedGroup : public CCheckBoxGroup
{
public:
    // The command the next menu returns; 0 stands for a dismissed menu.
    int menuAnswer = 0;
    int menus = 0;

protected:
    int TrackContextMenu(const QPoint&) override
    {
        ++menus;
        return menuAnswer;
    }
};

TEST_F(CheckControls, CheckBoxGroup)
{
    // 100 divided by 7 is 14 with 2 left over, and the first two columns take one extra pixel
    // each: 15, 15, then five times 14. The pairs are half-open, each end being the next start.
    EXPECT_EQ(CCheckBoxGroup::Columns(7, 100),
              (std::vector<std::pair<int, int>>{
                  {0, 15}, {15, 30}, {30, 44}, {44, 58}, {58, 72}, {72, 86}, {86, 100}}));
    CScriptedGroup group;
    group.resize(100, 40);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(group.AddCheckBox(QStringLiteral("D%1").arg(i), 0), i);
    EXPECT_EQ(group.m_focusedBox, 0);
    group.show();
    // The columns as the group lays them out at the width its names gave it.
    const auto columns = CCheckBoxGroup::Columns(7, group.width());
    const auto middle = [&](int box) { return (columns[std::size_t(box)].first + columns[std::size_t(box)].second) / 2; };
    QTest::mouseClick(&group, Qt::LeftButton, {}, QPoint(middle(1), group.height() / 4)); // the second label
    EXPECT_TRUE(group.m_boxes[1].checked);
    EXPECT_EQ(group.m_focusedBox, 1);
    // A column's left edge belongs to it, its right edge to the next one.
    EXPECT_EQ(group.BoxAt(columns[1].first), 1);
    EXPECT_EQ(group.BoxAt(columns[1].first - 1), 0);
    EXPECT_EQ(group.BoxAt(group.width() - 1), 6);
    // The width itself is one past the last pixel, so no box is there.
    EXPECT_EQ(group.BoxAt(group.width()), -1);
    // Only a checked box has a mark: more ink in its column's lower half
    // than in an unchecked box's.
    {
        // Column positions are used directly as image x positions, which holds at a device pixel
        // ratio of 1.
        const QImage image = group.grab().toImage();
        const auto ink = [&](int box) {
            int count = 0;
            for (int y = image.height() / 2; y < image.height(); ++y)
                for (int x = columns[std::size_t(box)].first; x < columns[std::size_t(box)].second; ++x)
                    count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
            return count;
        };
        EXPECT_GT(ink(1), ink(0)); // box 1 is checked, box 0 is not
        // Neither box 0 nor box 2 is checked or focused, so their lower halves must hold the same
        // amount of ink.
        EXPECT_EQ(ink(0), ink(2));
    }

    // The arrows wrap around: right from the last box reaches 0, left from 0 reaches 6.
    group.m_focusedBox = 6;
    QTest::keyClick(&group, Qt::Key_Right);
    EXPECT_EQ(group.m_focusedBox, 0);
    QTest::keyClick(&group, Qt::Key_Left);
    EXPECT_EQ(group.m_focusedBox, 6);
    QTest::keyClick(&group, Qt::Key_Space);
    EXPECT_TRUE(group.m_boxes[6].checked);
    QTest::keyClick(&group, Qt::Key_Home);
    EXPECT_EQ(group.m_focusedBox, 0);
    // Up and Page Up move to the next box, Down and Page Down to the one
    // before, End to the last.
    const std::pair<Qt::Key, int> moves[] = {
        {Qt::Key_Up, 1}, {Qt::Key_PageUp, 2}, {Qt::Key_Down, 1}, {Qt::Key_PageDown, 0}, {Qt::Key_End, 6},
    };
    // Each key starts from the box the one before reached, beginning at 0 after Home, so the order
    // of the table matters.
    for (const auto& [key, focused] : moves) {
        QTest::keyClick(&group, key);
        EXPECT_EQ(group.m_focusedBox, focused) << "key " << key;
    }

    // Boxes 1 and 6 are checked at this point, which gives Ctrl+N something to clear.
    QTest::keyClick(&group, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(std::none_of(group.m_boxes.begin(), group.m_boxes.end(), [](auto& b) { return b.checked; }));
    QTest::keyClick(&group, Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(std::all_of(group.m_boxes.begin(), group.m_boxes.end(), [](auto& b) { return b.checked; }));
    group.m_shortcuts = false;
    QTest::keyClick(&group, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(group.m_boxes[0].checked); // passed on, not acted on

    // menuAnswer is still 0 here, so this menu counts as dismissed.
    QContextMenuEvent noChoice(QContextMenuEvent::Mouse, QPoint(5, 5), group.mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&group, &noChoice);
    EXPECT_TRUE(group.m_boxes[0].checked); // dismissed: nothing changes
    group.menuAnswer = CCheckBoxGroup::MenuSelectNone;
    // A menu opened from the keyboard carries a position outside the group, which must not keep
    // the choice from being applied.
    QContextMenuEvent none(QContextMenuEvent::Keyboard, QPoint(-1, -1), group.mapToGlobal(QPoint(-1, -1)));
    QApplication::sendEvent(&group, &none);
    EXPECT_FALSE(group.m_boxes[0].checked);
    EXPECT_EQ(group.menus, 2);
    // A right click toggles nothing by itself (its menu is dismissed here).
    group.menuAnswer = 0;
    // The menu cleared all boxes, so box 5 is checked again to make a wrong toggle visible, while
    // box 6 stays clear as its neighbour.
    group.m_boxes[5].checked = true;
    QTest::mouseClick(&group, Qt::RightButton, {}, QPoint(middle(5), group.height() * 3 / 4)); // box 5's square
    EXPECT_TRUE(group.m_boxes[5].checked);
    EXPECT_FALSE(group.m_boxes[6].checked);

    if (const char* folder = std::getenv("VM_SCREENSHOT_DIR")) {
        group.m_boxes[2].checked = true;
        const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
        for (int i = 0; i < 7; ++i)
            group.m_boxes[std::size_t(i)].text = QString::fromLatin1(days[i]);
        group.m_boxes[6].textColor = qmt_draw::RGB(128, 0, 0);
        // 280 pixels give each of the seven columns 40, room for the short day names.
        group.resize(280, 44);
        group.setFocus();
        group.grab().toImage().save(QString::fromLocal8Bit(folder) + QStringLiteral("/check_box_group.png"));
    }
}

TEST_F(CheckControls, TreeScreenshot)
{
    TreeInDialog t;
    t.tree->SetCheck(t.a, true);
    t.tree->SetCheck(t.second, true);
    t.tree->setCurrentItem(t.b);
    if (const char* folder = std::getenv("VM_SCREENSHOT_DIR"))
        t.tree->grab().toImage().save(QString::fromLocal8Bit(folder) + QStringLiteral("/check_tree.png"));
    // Checked whether or not a folder is set, so the painting code runs in every test run.
    EXPECT_FALSE(t.tree->grab().isNull());
}

} // namespace
