#include "Collation.h"

#include <gtest/gtest.h>

using qmt_collation::CompareIgnoreCase;

namespace {

int Sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

struct Case
{
    const char16_t* locale;
    const char16_t* a;
    const char16_t* b;
    int expected;
};

TEST(Collation, ComparesInTheNamedLocaleIgnoringCase)
{
    const Case cases[] = {
        {u"en-US", u"a", u"B", -1}, // case ignored: a before B
        {u"en-US", u"B", u"a", 1},
        {u"en-US", u"Group", u"gROUP", 0},             // equal apart from case
        {u"en-US", u"apple", u"apples", -1},           // a prefix first
        {u"de-DE", u"\u00e4rger", u"zebra", -1},       // German: a-umlaut with a
        {u"sv-SE", u"\u00e4rger", u"zebra", 1},        // Swedish: a-umlaut after z
        {u"sv_SE", u"\u00e4rger", u"zebra", 1},        // POSIX spelling of the name
        {u"en-US", u"r\u00e9sum\u00e9", u"resume", 1}, // accents count after base letters
        {u"en-US", u"", u"a", -1},
        {u"en-US", u"", u"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sign(CompareIgnoreCase(c.locale, c.a, c.b)), c.expected) << "case " << (&c - cases);
        // The sort keys order the same way as the comparison.
        const std::string ka = qmt_collation::GetSortKeyIgnoreCase(c.locale, c.a);
        const std::string kb = qmt_collation::GetSortKeyIgnoreCase(c.locale, c.b);
        EXPECT_EQ(Sign(ka.compare(kb)), c.expected) << "key case " << (&c - cases);
    }
}

TEST(Collation, NullOrEmptyNameUsesTheDefaultLocale)
{
    // The test runs with LANG=en_US.UTF-8.
    EXPECT_LT(CompareIgnoreCase(nullptr, u"a", u"B"), 0);
    EXPECT_LT(CompareIgnoreCase(u"", u"\u00e4rger", u"zebra"), 0);
    EXPECT_EQ(CompareIgnoreCase(nullptr, u"ABC", u"abc"), 0);
}

TEST(Collation, CAndPosixMeanUsEnglish)
{
    for (const char16_t* name : {u"C", u"POSIX"}) {
        EXPECT_LT(CompareIgnoreCase(name, u"a", u"B"), 0); // not capitals first
        EXPECT_EQ(CompareIgnoreCase(name, u"abc", u"ABC"), 0);
    }
}

TEST(Collation, UnknownOrOddLocaleNamesStillCompare)
{
    EXPECT_LT(CompareIgnoreCase(u"xx-unknown-name", u"a", u"B"), 0);
    EXPECT_LT(CompareIgnoreCase(u"\u00e9\u00e9", u"a", u"B"), 0);
    // Alternating locales keep giving each locale's answer.
    EXPECT_GT(CompareIgnoreCase(u"sv-SE", u"\u00e4", u"z"), 0);
    EXPECT_LT(CompareIgnoreCase(u"de-DE", u"\u00e4", u"z"), 0);
    EXPECT_GT(CompareIgnoreCase(u"sv-SE", u"\u00e4", u"z"), 0);
}

} // namespace
