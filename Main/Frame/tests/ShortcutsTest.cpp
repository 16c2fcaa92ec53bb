// The shortcut set: the text form, the order and ownership of the set, the
// key lookup and the menu text.

#include <RestTestSupport.h>
#include <Shortcuts.h>
#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(Shortcuts, ParseTable)
{
    struct Case
    {
        const char16_t* text;
        bool ok;
        int command;
        int modifiers;
        int key;
    };
    const Case cases[] = {
        {u"32794 CTRL \"L\"", true, 32794, 2, 76},
        {u"32794 CTRL \"l\"", true, 32794, 2, 108}, // lower case keeps its own code
        {u"100 ctrl shift \"F5\"", true, 100, 6, 116},
        {u"100 Shift Alt \"f24\"", true, 100, 5, 135},
        {u"100 \"F01\"", true, 100, 0, 112},
        {u"100 \"F0\"", false, 0, 0, -1},
        {u"100 \"F25\"", false, 0, 0, -1},
        {u"100 \"f\"", true, 100, 0, 102},
        {u"  7 \"Delete\"  ", true, 7, 0, 46},
        {u"7 \"PRIOR\"", true, 7, 0, 33},
        {u"7 \"insert\"", true, 7, 0, 45},
        {u"7 \"pgup\"", false, 0, 0, -1},
        {u"7 \"9\"", true, 7, 0, 57},
        {u"ctrl \"L\"", false, 0, 0, -1},   // no leading digits
        {u"32794", false, 0, 0, -1},        // digits only
        {u"32794 CTRL L", false, 0, 0, -1}, // no quoted key
        {u"32794 \"page up\"", false, 0, 0, -1},
        {u"32794 \"+\"", false, 0, 0, -1},
        {u"", false, 0, 0, -1},
        {u"   ", false, 0, 0, -1},
        {u"5 \"x\" \"y\"", true, 5, 0, 120}, // the first quoted word
    };
    for (const Case& c : cases) {
        CShortcut shortcut;
        EXPECT_EQ(shortcut.Parse(c.text), c.ok) << qmt_rest::test::Narrow(c.text);
        if (c.ok) {
            EXPECT_EQ(shortcut.GetCommand(), c.command) << qmt_rest::test::Narrow(c.text);
            EXPECT_EQ(shortcut.GetModifiers(), c.modifiers) << qmt_rest::test::Narrow(c.text);
        } else {
            EXPECT_EQ(shortcut.GetCommand(), -1) << "unchanged: " << qmt_rest::test::Narrow(c.text);
        }
        EXPECT_EQ(shortcut.GetKey(), c.key) << qmt_rest::test::Narrow(c.text);
    }

    // A reset shortcut holds no key, command, modifier or target again, and
    // answers 0.
    CShortcut shortcut;
    ASSERT_TRUE(shortcut.Parse(u"100 ctrl shift \"F5\""));
    int target = 0;
    shortcut.SetTarget(&target);
    EXPECT_EQ(shortcut.Reset(), 0);
    EXPECT_EQ(shortcut.GetKey(), -1);
    EXPECT_EQ(shortcut.GetCommand(), -1);
    EXPECT_EQ(shortcut.GetModifiers(), 0);
    EXPECT_EQ(shortcut.GetTarget(), nullptr);
}

TEST(Shortcuts, SetOrderReplacementAndLookup)
{
    CShortcuts set;
    EXPECT_TRUE(set.AddText(u"20 CTRL \"S\""));
    EXPECT_TRUE(set.AddText(u"10 CTRL \"S\""));
    EXPECT_TRUE(set.AddText(u"30 \"S\""));
    EXPECT_FALSE(set.AddText(u"nothing"));
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.GetAt(0)->GetCommand(), 30) << "no modifiers first";
    EXPECT_EQ(set.GetAt(3), nullptr);
    EXPECT_EQ(set.FindKeyCount('S', false, true, false), 2);
    qmt_shortcuts::IShortcut* found[2] = {};
    ASSERT_EQ(set.FindKey('S', false, true, false, found), 2);
    EXPECT_EQ(found[0]->GetCommand(), 10);
    EXPECT_EQ(found[1]->GetCommand(), 20);
    EXPECT_EQ(set.FindKeyCount('S', false, true, true), 0) << "exactly these modifiers";

    // An equal entry is replaced; the set owns the new object.
    qmt_shortcuts::IShortcut* again = set.CreateShortcut();
    ASSERT_TRUE(again->Parse(u"10 CTRL \"S\""));
    set.Add(again);
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.FindByCommand(10, nullptr), again);
    EXPECT_EQ(again->GetOwner(), &set);

    // Adding the same object twice keeps it alive and in the set.
    set.Add(again);
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.FindByCommand(10, nullptr)->GetKey(), 'S');

    // A target window makes another entry; the finder tells them apart.
    int window = 0;
    qmt_shortcuts::IShortcut* targeted = set.CreateShortcut();
    targeted->Parse(u"40 \"F2\"");
    targeted->SetTarget(&window);
    set.Add(targeted);
    EXPECT_EQ(set.FindByCommand(40, nullptr), nullptr);
    EXPECT_EQ(set.FindByCommand(40, &window), targeted);

    // Release takes a shortcut out of its set.
    again->Release();
    EXPECT_EQ(set.GetCount(), 3);
    EXPECT_EQ(set.FindByCommand(10, nullptr), nullptr);
    // Remove by an equal, unowned shortcut destroys the entry only.
    qmt_shortcuts::IShortcut* probe = set.CreateShortcut();
    probe->Parse(u"30 \"S\"");
    set.Remove(probe);
    EXPECT_EQ(set.GetCount(), 2);
    probe->Release();
    set.Clear();
    EXPECT_EQ(set.GetCount(), 0);
}

TEST(Shortcuts, MenuText)
{
    qmt_rest::test::EnsureApplication();
    CShortcut shortcut;
    ASSERT_TRUE(shortcut.Parse(u"1 CTRL \"S\""));
    EXPECT_EQ(std::u16string(shortcut.GetMenuText(u"Save")), u"Save\tCtrl+S");
    ASSERT_TRUE(shortcut.Parse(u"1 alt ctrl shift \"F5\""));
    EXPECT_EQ(std::u16string(shortcut.GetMenuText(u"Save")), u"Save\tAlt+Ctrl+Shift+F5");
    ASSERT_TRUE(shortcut.Parse(u"1 \"F24\""));
    EXPECT_EQ(std::u16string(shortcut.GetMenuText(u"Save")), u"Save\tF24") << "the last function key";
    ASSERT_TRUE(shortcut.Parse(u"1 CTRL \"delete\""));
    EXPECT_EQ(std::u16string(shortcut.GetMenuText(u"Save")), u"Save") << "no text for the key: none at all";
}

} // namespace
