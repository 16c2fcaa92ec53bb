#include "ShortForms.h"

#include <gtest/gtest.h>

using namespace qmt_toolkit;

namespace {

// Widths of a fixed-width font: every character five units.
bool FitsIn(std::size_t room, const std::u16string& text)
{
    return text.size() * 5 <= room;
}

TEST(ShortForms, TheLongestFormThatFitsEveryTextOfTheSet)
{
    const std::vector<std::u16string> days = {u"Monday", u"Tuesday", u"Wednesday", u"Holiday"};
    const auto forms = ShortForms(days, {3, 2});
    ASSERT_EQ(forms.size(), 3u);
    EXPECT_EQ(forms[1], (std::vector<std::u16string>{u"Mon", u"Tue", u"Wed", u"Hol"}));
    EXPECT_EQ(forms[2], (std::vector<std::u16string>{u"Mo", u"Tu", u"We", u"Ho"}));
    struct Case
    {
        std::size_t room;
        std::size_t form;
    };
    const Case cases[] = {
        {45, 0},                  // "Wednesday" whole
        {44, 1},                  // one text too long shortens them all
        {15, 1}, {14, 2}, {1, 2}, // nothing fits: the shortest form
    };
    for (const Case& c : cases)
        EXPECT_EQ(LongestFittingForm(forms,
                                     [&](std::size_t, const std::u16string& t) { return FitsIn(c.room, t); }),
                  c.form)
            << c.room;
    // Each text is asked in its own room.
    const std::size_t rooms[] = {30, 35, 45, 35};
    EXPECT_EQ(LongestFittingForm(forms,
                                 [&](std::size_t i, const std::u16string& t) { return FitsIn(rooms[i], t); }),
              0u);
    EXPECT_EQ(LongestFittingForm({}, [](std::size_t, const std::u16string&) { return false; }), 0u);
}

TEST(ShortForms, ASurrogatePairIsNeverCut)
{
    const std::u16string text = u"A\U0001F600B";
    EXPECT_EQ(FirstCharacters(text, 2), u"A\U0001F600");
    EXPECT_EQ(FirstCharacters(text, 1), u"A");
    EXPECT_EQ(FirstCharacters(u"Mo", 3), u"Mo");
    EXPECT_EQ(FirstCharacters(u"", 3), u"");
    EXPECT_EQ(FirstCharacters(u"\U0001F600 Sick", 1), u"\U0001F600");
    // A cut to a length keeps one unit less rather than half a pair.
    EXPECT_EQ(CutToLength(text, 2), u"A");
    EXPECT_EQ(CutToLength(text, 3), u"A\U0001F600");
    EXPECT_EQ(CutToLength(text, 9), text);
    EXPECT_EQ(CutToLength(u"\U0001F600", 1), u"");
}

} // namespace
