/*
 * Checks that an error's message and code, joined by a tab in one text, come apart again unchanged
 * even when the message contains tabs itself.
 */
#include "DataError.h"

#include <gtest/gtest.h>
#include <string>

using namespace qmt_data;

namespace {

struct SplitCase
{
    const char* text;
    const char16_t* message;
    std::int32_t code;
};

TEST(DataError, FailureTextsSplitAtTheLastTab)
{
    // Where no number follows the last tab, the whole text stays the message, tab included, and
    // the code is 3000. The accented letter takes two bytes in UTF-8, and each byte becomes a
    // question mark.
    const SplitCase cases[] = {
        {"Invalid JSON string.\t3001", u"Invalid JSON string.", 3001},
        {"Unknown JSON data type key: a\tb\t3003", u"Unknown JSON data type key: a\tb", 3003},
        {"JSON parser error at line 0, column 7: unexpected character",
         u"JSON parser error at line 0, column 7: "
         u"unexpected character",
         3000},
        {"name\twith tab", u"name\twith tab", 3000},
        {"trailing tab\t", u"trailing tab\t", 3000},
        {"caf\xc3\xa9\t3002", u"caf??", 3002},
    };
    for (const SplitCase& c : cases) {
        const SplitError split = SplitErrorText(c.text);
        EXPECT_EQ(split.message, c.message) << c.text;
        EXPECT_EQ(split.code, c.code) << c.text;
    }
}

TEST(DataError, ExceptionKeepsMessageAndCodeApart)
{
    // This message itself ends in a tab and a number, so a split at any but the last tab would
    // return the wrong code.
    const CDataException error(u"Unknown JSON data type key: a\t7", ErrorUnknownKey);
    EXPECT_EQ(error.Message(), u"Unknown JSON data type key: a\t7");
    EXPECT_EQ(error.Code(), ErrorUnknownKey);
    EXPECT_STREQ(error.what(), "Unknown JSON data type key: a\t7\t3003");
    // The text form splits back into the same two parts.
    const SplitError split = SplitErrorText(error.what());
    EXPECT_EQ(split.message, error.Message());
    EXPECT_EQ(split.code, ErrorUnknownKey);
}

} // namespace
