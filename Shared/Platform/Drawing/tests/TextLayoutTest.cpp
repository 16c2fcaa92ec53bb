/*
 * Tests the text layout on its own, without a device context: shortening with an ellipsis and
 * splitting into lines. The functions learn widths only through the measuring function passed in,
 * so a fixed one makes each case a matter of counting characters. A width of 120 holds 12 of them.
 */
#include "TextLayout.h"

#include "qmt_drawing.h"

#include <gtest/gtest.h>

using namespace qmt_draw;

namespace {

// Ten units per character, a surrogate pair being one character.
const MeasureFunction kMeasure = [](std::u16string_view text) { return 10 * CountCharacters(text); };

} // namespace

TEST(TextLayout, ElideAtWordKeepsWholeWordsBeforeTheEllipsis)
{
    struct Case
    {
        std::u16string text;
        int width;
        std::u16string expected;
    };
    // A text exactly as wide as the limit counts as fitting. In the last case 5 characters fit,
    // three are the dots, and two whole surrogate pairs remain.
    const Case cases[] = {
        {u"short", 100, u"short"},                    // fits: unchanged
        {u"alpha beta gamma", 130, u"alpha beta..."}, // two words and the ellipsis fit exactly
        {u"alpha beta gamma", 120, u"alpha..."},      // the second word no longer fits
        {u"alpha  beta gamma", 120, u"alpha..."},     // blanks at the cut disappear
        {u"unbreakable", 60, u"unb..."},              // one word: cut inside it
        {u"\U0001F600\U0001F600\U0001F600\U0001F600", 40, u"\U0001F600\U0001F600\U0001F600\U0001F600"},
        {u"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", 50, u"\U0001F600\U0001F600..."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElideAtWord(c.text, c.width, kMeasure), c.expected) << c.width;
}

TEST(TextLayout, ElideAtEndCutsAtAnyCharacter)
{
    // Nine characters and three dots fill the 12 places, in the middle of a word.
    EXPECT_EQ(ElideAtEnd(u"alpha beta gamma", 120, kMeasure), u"alpha bet...");
}

TEST(TextLayout, LinesFollowTheFormat)
{
    struct Case
    {
        std::u16string text;
        unsigned format;
        int width;
        std::vector<std::u16string> expected;
    };
    // An empty text has no lines, "\r\n" is one break, and DT_SINGLELINE keeps "\n" as text. A
    // word wider than the limit stays whole on its own line.
    const Case cases[] = {
        {u"", DT_WORDBREAK, 100, {}},
        {u"x\r\ny", 0, 100, {u"x", u"y"}},
        {u"x\ny", DT_SINGLELINE, 100, {u"x\ny"}},
        {u"one two three", DT_WORDBREAK, 70, {u"one two", u"three"}},
        {u"a verylongword b", DT_WORDBREAK, 50, {u"a", u"verylongword", u"b"}},
        {u"one two\nthree four", DT_WORDBREAK, 70, {u"one two", u"three", u"four"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayoutTextLines(c.text, c.format, c.width, kMeasure), c.expected);
}
