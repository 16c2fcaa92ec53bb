/*
 * Tests the rules behind a dialog with a tree of pages, with no window or application object.
 * Names may carry a bracketed prefix that orders them but is not displayed; the layout sorts
 * groups and pages by it and picks the page to open first. The switcher turns a selection into a
 * list of steps for the caller to carry out, and remembers the current page between calls.
 */
#include "ParentDialogRules.h"

#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

// The key drops the brackets but keeps what they hold, so [2]General sorts as 2General and is
// displayed as General.
TEST(BracketedName, DisplayAndOrderingKey)
{
    struct Case
    {
        std::u16string text, display, key;
    } const cases[] = {
        {u"[2]General", u"General", u"2General"},
        {u"[1]Print", u"Print", u"1Print"},
        {u"Report [A]", u"Report [A]", u"Report [A]"}, // bracket not at the start
        {u"[A", u"[A", u"[A"},                         // no closing bracket
        {u"Plain", u"Plain", u"Plain"},
        {u"[]Empty", u"Empty", u"Empty"},
    };
    for (const Case& c : cases)
    {
        const BracketedName name = SplitBracketedName(c.text);
        EXPECT_EQ(name.display, c.display);
        EXPECT_EQ(name.key, c.key);
    }
}

std::vector<std::u16string> Texts(const CPageTreeLayout::Group& group)
{
    std::vector<std::u16string> texts;
    for (const auto& page : group.pages)
        texts.push_back(page.text);
    return texts;
}

TEST(PageTreeLayout, PrefixesOrderGroupsAndPages)
{
    CPageTreeLayout layout;
    layout.AddPage(u"[2]Output", u"Appearance");
    layout.AddPage(u"[2]Output", u"[1]Print");
    layout.AddPage(u"[10]Fonts", u"Sizes");
    layout.AddPage(u"[2]Output", u"report");
    const auto tree = layout.Build(u"en-US");
    ASSERT_EQ(tree.size(), 2u);
    // Keys compare as text: "10Fonts" before "2Output".
    EXPECT_EQ(tree[0].text, u"Fonts");
    EXPECT_EQ(tree[1].text, u"Output");
    EXPECT_EQ(Texts(tree[1]), (std::vector<std::u16string>{u"Print", u"Appearance", u"report"}));
    // A page's index is its place in the order of adding, not in the tree: Print was added second,
    // so it keeps index 1 although it now comes first.
    EXPECT_EQ(tree[1].pages[0].index, 1);
}

TEST(PageTreeLayout, GroupsDifferingInCaseStayApart)
{
    CPageTreeLayout layout;
    layout.AddPage(u"General", u"A");
    layout.AddPage(u"general", u"B");
    EXPECT_EQ(layout.Build(nullptr).size(), 2u);
}

TEST(PageTreeLayout, InitialPage)
{
    CPageTreeLayout layout;
    layout.AddPage(u"B", u"x");
    layout.AddPage(u"A", u"y");
    layout.AddPage(u"A", u"z");
    const auto tree = layout.Build(u"en-US");
    // The pages x, y and z have the indexes 0, 1 and 2. Group A sorts before B, so the fallback is
    // y with index 1, not the page added first. An empty tree gives -1.
    EXPECT_EQ(CPageTreeLayout::InitialPage(tree, 2), 2);
    EXPECT_EQ(CPageTreeLayout::InitialPage(tree, 9), 1); // unknown: first page of the first group
    EXPECT_EQ(CPageTreeLayout::InitialPage(tree, -1), 1);
    EXPECT_EQ(CPageTreeLayout::InitialPage({}, 0), -1);
}

// Width is pixels * 4 / x and height is pixels * 8 / y: 300 * 4 / 6 = 200, and 200 * 8 / 13 = 123
// after rounding. If either base unit is zero or negative, both results are 0, which also avoids a
// division by zero.
TEST(PlaceholderDialogUnits, ConvertsOrGivesZero)
{
    struct Case
    {
        int w, h, x, y;
        int ew, eh;
    } const cases[] = {
        {300, 200, 6, 13, 200, 123},
        {300, 200, 0, 13, 0, 0},
        {300, 200, 6, -1, 0, 0},
    };
    for (const Case& c : cases)
    {
        const DialogUnitSize size = PlaceholderDialogUnits(c.w, c.h, c.x, c.y);
        EXPECT_EQ(size.width, c.ew);
        EXPECT_EQ(size.height, c.eh);
    }
}

TEST(PageSwitcher, MessagesAroundEverySwitch)
{
    using S = PageStep;
    CPageSwitcher switcher(true);
    // The page number -1 marks steps that concern the note and no page. Selecting the current page
    // again gives no steps, so a page is not told twice that it is shown.
    EXPECT_EQ(switcher.Select(0), (std::vector<S>{{S::Show, 0}, {S::NotifyShown, 0}, {S::HideEmptyNote, -1}}));
    EXPECT_TRUE(switcher.Select(0).empty());
    EXPECT_EQ(switcher.Select(2), (std::vector<S>{{S::NotifyHiding, 0},
                                                  {S::Hide, 0},
                                                  {S::Show, 2},
                                                  {S::NotifyShown, 2},
                                                  {S::HideEmptyNote, -1}}));
    // A group item: the page is told before it is hidden, the note shows.
    EXPECT_EQ(switcher.Select(-1), (std::vector<S>{{S::NotifyHiding, 2}, {S::Hide, 2}, {S::ShowEmptyNote, -1}}));
    EXPECT_EQ(switcher.CurrentPage(), -1);

    CPageSwitcher withoutNote(false);
    EXPECT_EQ(withoutNote.Select(1), (std::vector<S>{{S::Show, 1}, {S::NotifyShown, 1}}));
}

} // namespace
