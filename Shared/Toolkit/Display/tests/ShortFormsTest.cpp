#include "ShortForms.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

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

// Texts with their own short forms: form k takes each text's k-th form, its
// last one where it has fewer; as many forms as the text with the most has.
TEST(ShortForms, EachTextGivesItsOwnFormsToTheSet)
{
    const std::u16string monday = u"Monday", holiday = u"Holiday", note = u"Note";
    const std::vector<std::u16string> mondayForms = {u"Mon", u"Mo"}, holidayForms = {u"Hol"}, none;
    using Forms = std::vector<std::vector<std::u16string>>;
    struct Case
    {
        const char* what;
        std::vector<TextWithShortForms> texts;
        Forms expected;
    };
    const Case cases[] = {
        {"no texts, no forms", {}, {}},
        {"one text without short forms", {{&note, &none}}, {{u"Note"}}},
        {"the one with fewer forms keeps its last",
         {{&monday, &mondayForms}, {&holiday, &holidayForms}, {&note, &none}},
         {{u"Monday", u"Holiday", u"Note"}, {u"Mon", u"Hol", u"Note"}, {u"Mo", u"Hol", u"Note"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormsOf(c.texts), c.expected) << c.what;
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

// The end that tells a name from the others of its set: "Team 10" from
// "Team 20" by its last two characters, from "Team 1" by its last two.
TEST(ShortForms, DistinguishingEndsOfASetOfNames)
{
    const struct
    {
        const char* what;
        std::vector<std::u16string> names;
        std::vector<std::size_t> lengths;
    } cases[] = {
        {"numbered teams", {u"Team 1", u"Team 10", u"Team 11", u"Team 20", u"Company"}, {2, 2, 2, 2, 1}},
        {"one name", {u"Ward"}, {1}},
        {"the same name twice", {u"Ward", u"Ward"}, {4, 4}},
        {"a name that ends another", {u"North 1", u"Ward North 1"}, {7, 8}},
        {"a pair that counts as one character", {u"A\U0001F600", u"B\U0001F600"}, {2, 2}},
        {"pairs that share their second half", {u"A\U0001F600", u"A\U0001F601"}, {1, 1}},
        {"an empty name", {u"", u"Ward"}, {0, 1}},
        {"none", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DistinguishingEndLengths(c.names), c.lengths) << c.what;
}

// A name that does not fit is cut in its middle and keeps the end that tells
// it apart; a name that fits stays whole.
TEST(ShortForms, MiddleCutFormsKeepTheDistinguishingEnd)
{
    const struct
    {
        const char* what;
        std::u16string name;
        std::size_t endLength;
        std::size_t room; // in characters of FitsIn's font (UTF-16 units)
        std::u16string expected;
    } cases[] = {
        {"fits", u"Team 10", 2, 7, u"Team 10"},
        {"cut, start and end about half each", u"Intensive care north", 1, 11, u"Inten\u2026north"},
        {"the end as long as it must be", u"Team 10", 2, 5, u"Te\u202610"},
        {"a long distinguishing end", u"Ward North 1", 8, 10, u"W\u2026 North 1"},
        {"nothing but the end fits", u"Team 10", 2, 1, u"\u202610"},
        {"a pair stays whole", u"\U0001F600\U0001F601\U0001F602", 1, 5, u"\U0001F600\u2026\U0001F602"},
        {"one character", u"W", 1, 0, u"\u2026W"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MiddleCutForm(c.name, c.endLength,
                                [&](const std::u16string& form) { return FitsIn(5 * c.room, form); }),
                  c.expected)
            << c.what;
}

// The twenty teams of the demo cut into any room read differently, whether
// the room cuts all of them or some.
TEST(ShortForms, TeamsCutIntoAnyRoomStayApart)
{
    std::vector<std::u16string> names = {u"Company"};
    for (int team = 1; team <= 20; ++team) {
        const std::string digits = std::to_string(team);
        names.push_back(u"Team " + std::u16string(digits.begin(), digits.end()));
    }
    names.push_back(u"Team 1, night staff of the intensive care unit");
    names.push_back(u"Team 1, night staff of the emergency unit");
    const std::vector<std::size_t> lengths = DistinguishingEndLengths(names);
    for (std::size_t room = 1; room <= 12; ++room) {
        std::vector<std::u16string> shown;
        for (std::size_t i = 0; i < names.size(); ++i)
            shown.push_back(MiddleCutForm(names[i], lengths[i],
                                          [&](const std::u16string& f) { return FitsIn(5 * room, f); }));
        std::vector<std::u16string> sorted = shown;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "room " << room;
    }
}

// A row of day names shortens only to lengths at which the days still read
// differently.
TEST(ShortForms, DistinctShortFormsLeaveOutLengthsThatMergeNames)
{
    using Forms = std::vector<std::vector<std::u16string>>;
    EXPECT_EQ(DistinctShortForms({u"Monday", u"Tuesday", u"Holiday"}, {3, 2}),
              (Forms{{u"Mon", u"Mo"}, {u"Tue", u"Tu"}, {u"Hol", u"Ho"}}));
    // At two letters "Samedi" and "Sabbat" both read "Sa": the row keeps
    // three.
    EXPECT_EQ(DistinctShortForms({u"Mardi", u"Mercredi", u"Samedi", u"Sabbat"}, {3, 2}),
              (Forms{{u"Mar"}, {u"Mer"}, {u"Sam"}, {u"Sab"}}));
    EXPECT_EQ(DistinctShortForms({u"Tuesday", u"Thursday"}, {1}), (Forms{{}, {}}));
    EXPECT_EQ(DistinctShortForms({}, {3}), Forms{});
}

} // namespace
