/*
 * Checks that the two conversions are exact inverses, then compares one result with Qt's own UTF-8
 * decoder, since a round trip alone would not notice an error that both directions share.
 */
#include "QtText.h"

#include <gtest/gtest.h>

using qmt_platform::FromQString;
using qmt_platform::ToQString;

TEST(QtText, RoundTripKeepsEveryCodeUnit)
{
    const std::u16string cases[] = {
        u"",
        u"Müller, Zoë",
        u"tab\tand\nnewline",
        std::u16string(u"nul\0inside", 10),
        u"\U0001F600 emoji",
        std::u16string(1, char16_t(0xD800)), // unpaired high surrogate
    };
    for (const auto& text : cases) {
        const QString q = ToQString(text);
        EXPECT_EQ(q.size(), static_cast<qsizetype>(text.size()));
        EXPECT_EQ(FromQString(q), text);
    }
}

TEST(QtText, ConvertsToTheSameTextAsQtsOwnUtf8Reader)
{
    EXPECT_EQ(ToQString(u"Grüße"), QString::fromUtf8("Grüße"));
}
