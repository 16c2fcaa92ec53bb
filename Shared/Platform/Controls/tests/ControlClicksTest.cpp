// Clicks where a user clicks and menus run to their end: the check-box group
// laid out in a window, each box hit at its label and at its square as the
// group's columns place them, the right button over every box, and the real
// context menu shown by the window's right-button press, an entry clicked
// where the menu lays it out or the menu dismissed with Escape.

#include "CheckBoxGroup.h"
#include "ControlsTestSupport.h"

#include <MenuUser.h>
#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using qmt_platform::CMenuUser;

// A group of the seven weekdays, laid out in a shown window.
struct GroupInWindow
{
    GroupInWindow() : group(new CCheckBoxGroup(&window))
    {
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(group);
        for (const char* day : {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"})
            group->AddCheckBox(QString::fromLatin1(day), 0);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The column of a box as the group lays it out; the middle of its label
    // (the upper half) and of its square (the lower half).
    std::pair<int, int> Column(int box) const
    {
        return CCheckBoxGroup::Columns(int(group->m_boxes.size()), group->width())[std::size_t(box)];
    }
    QPoint Label(int box) const
    {
        const auto [left, right] = Column(box);
        return {(left + right) / 2, group->height() / 4};
    }
    QPoint Square(int box) const
    {
        const auto [left, right] = Column(box);
        return {(left + right) / 2, group->height() * 3 / 4};
    }
    // The boxes as "x" checked and "." clear, and set from such a text.
    std::string States() const
    {
        std::string states;
        for (const CCheckBoxItem& box : group->m_boxes)
            states += box.checked ? 'x' : '.';
        return states;
    }
    void Set(const std::string& states)
    {
        for (std::size_t i = 0; i < states.size(); ++i)
            group->m_boxes[i].checked = states[i] == 'x';
    }

    QWidget window;
    CCheckBoxGroup* group;
};

class ControlClicks : public ::testing::Test
{
protected:
    void SetUp() override { ControlsApp(); }
};

TEST_F(ControlClicks, ALeftClickTogglesTheBoxOfItsColumnAndARightClickNone)
{
    GroupInWindow g;
    // The layout gave the group the room its names need, not a width the
    // test chose.
    ASSERT_GE(g.group->width(), g.group->minimumWidth());
    const std::string start = "x.x..x.";
    for (int box = 0; box < 7; ++box) {
        SCOPED_TRACE("box " + std::to_string(box));
        g.Set(start);
        std::string toggled = start;
        toggled[std::size_t(box)] = start[std::size_t(box)] == 'x' ? '.' : 'x';
        // The label and the square of a column both toggle its box.
        qmt_platform::LeftClick(*g.group, g.Label(box));
        EXPECT_EQ(g.States(), toggled);
        EXPECT_EQ(g.group->m_focusedBox, box);
        qmt_platform::LeftClick(*g.group, g.Square(box));
        EXPECT_EQ(g.States(), start);
        // The first and the last pixel of the column belong to it.
        const auto [left, right] = g.Column(box);
        qmt_platform::LeftClick(*g.group, {left, g.group->height() / 2});
        qmt_platform::LeftClick(*g.group, {right - 1, g.group->height() / 2});
        EXPECT_EQ(g.States(), start);
        // The right button toggles nothing, on the label or on the square;
        // its menu, dismissed, changes nothing either.
        CMenuUser user({{}, {}});
        qmt_platform::RightClick(*g.group, g.Label(box));
        qmt_platform::RightClick(*g.group, g.Square(box));
        EXPECT_EQ(g.States(), start);
        EXPECT_EQ(user.Menus().size(), 2u) << "the press opens the group's menu";
        EXPECT_EQ(user.Overruns(), 0);
    }
}

TEST_F(ControlClicks, TheCheckBoxGroupsMenuChecksOrClearsAllOrNothingWhenDismissed)
{
    GroupInWindow g;
    g.group->m_selectAllText = QStringLiteral("&Every day");
    g.group->m_selectNoneText = QStringLiteral("&No day");
    struct Case
    {
        const char* what;
        QStringList answer; // empty: dismissed
        std::string after;
    } cases[] = {
        {"every day chosen", {"Every day"}, "xxxxxxx"},
        {"no day chosen", {"No day"}, "......."},
        {"the menu dismissed", {}, ".xx.x.x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int box : {0, 3, 6}) {
            g.Set(".xx.x.x");
            CMenuUser user({c.answer});
            qmt_platform::RightClick(*g.group, g.Square(box));
            ASSERT_EQ(user.Menus().size(), 1u);
            EXPECT_EQ(user.Menus()[0], (QStringList{"Every day", "No day"}));
            EXPECT_TRUE(user.Missing().isEmpty());
            EXPECT_EQ(g.States(), c.after) << "box " << box;
        }
    }
}

} // namespace
