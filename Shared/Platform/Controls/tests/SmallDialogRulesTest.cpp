/*
 * Checks the rules behind the small dialogs as plain functions on strings, with no widgets. The
 * find history is a list with the newest search first, cut to a limit and stored as one joined
 * string; the about box's texts are derived from an application name and a version with commas.
 */
#include "SmallDialogRules.h"

#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

using History = std::vector<std::u16string>;

TEST(FindHistory, UpdateTable)
{
    struct Case
    {
        const char* name;
        History before;
        std::u16string text;
        int maxCount;
        History after;
    } const cases[] = {
        {"known entry moves to the front", {u"b", u"a"}, u"a", 20, {u"a", u"b"}},
        {"comparison counts case", {u"Smith"}, u"smith", 20, {u"smith", u"Smith"}},
        {"limit cuts the oldest", {u"b", u"a"}, u"c", 1, {u"c"}},
        {"limit 0 leaves it empty", {u"b"}, u"c", 0, {}},
        {"negative limit: no limit", {u"b", u"a"}, u"c", -1, {u"c", u"b", u"a"}},
        {"empty history", {}, u"x", 20, {u"x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UpdateFindHistory(c.before, c.text, c.maxCount), c.after) << c.name;
}

TEST(FindHistory, ThreeSearchesWithLimitOneKeepTheLast)
{
    History history;
    // Each result is fed back in, so the limit must cut again at every step.
    for (const char16_t* text : {u"one", u"two", u"three"})
        history = UpdateFindHistory(history, text, 1);
    EXPECT_EQ(history, History{u"three"});
}

TEST(FindHistory, StoredFormRoundTrips)
{
    const std::u16string stored = u"b\uE000a";
    EXPECT_EQ(SplitFindHistory(stored), (History{u"b", u"a"}));
    EXPECT_EQ(JoinFindHistory({u"b", u"a"}), stored);
    EXPECT_TRUE(SplitFindHistory(u"").empty());
    EXPECT_EQ(JoinFindHistory({}), u"");
}

TEST(AboutTexts, NameAndVersion)
{
    struct Case
    {
        std::u16string in, name;
    } const names[] = {{u"Example 6 Plus", u"Example"}, {u"  Velmora ", u"Velmora"}, {u"6", u""}, {u"", u""}};
    // The name ends before the first digit and loses its outer blanks; one that begins with a
    // digit leaves nothing.
    for (const auto& c : names)
        EXPECT_EQ(ApplicationNameBeforeDigit(c.in), c.name);
    EXPECT_EQ(AboutVersionText(u"6, 1, 0, 12"), u"6.1.0.12");
    EXPECT_EQ(AboutVersionText(u""), u"");
}

} // namespace
