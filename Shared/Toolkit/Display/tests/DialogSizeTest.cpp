/*
 * Checks the text form of a dialog's size and the rectangle a dialog is restored to. Both tests
 * run tables of cases through free functions, so they need no window or screen.
 */
#include "DialogSize.h"

#include <gtest/gtest.h>

using namespace qmt_toolkit;

namespace {

TEST(DialogSize, ParseSizeText)
{
    const std::pair<const char16_t*, std::optional<std::pair<int, int>>> cases[] = {
        {u"900 700", std::make_pair(900, 700)},
        {u"  900\t700 ", std::make_pair(900, 700)},
        {u"-5 -7", std::make_pair(-5, -7)},
        {u"900 700 12", std::make_pair(900, 700)},
        {u"900 700px", std::make_pair(900, 700)},
        {u"900", std::nullopt},
        {u"abc def", std::nullopt},
        {u"900 x", std::nullopt},
        {u"", std::nullopt},
        {u"   ", std::nullopt},
        {u"99999999999 5", std::nullopt},
    };
    // The failure message prints the text's length, which is enough to find the row.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ParseSizeText(text), expected) << std::u16string(text).size();
    EXPECT_EQ(FormatSizeText(640, 480), u"640 480");
}

TEST(DialogSize, ClampAndCentre)
{
    struct Case
    {
        int width, height;
        bool horizontal, vertical;
        WindowRect expected;
    } cases[] = {
        {900, 700, true, true, {510, 190, 900, 700}},  // centred on 1920 x 1080
        {-5, -7, true, true, {810, 390, 300, 300}},    // raised to the minimum
        {4000, 3000, true, true, {0, 0, 1920, 1080}},  // cut to the screen
        {900, 700, true, false, {510, 390, 900, 300}}, // height fixed at the minimum
        {900, 700, false, true, {810, 190, 300, 700}},
        {301, 301, true, true, {809, 389, 301, 301}}, // halves truncated
    };
    // The two 300s are the minimum size. For 900 x 700 on 1920 x 1080 the corner is (1920 - 900) /
    // 2 = 510 and (1080 - 700) / 2 = 190; for 301 the halves 809.5 and 389.5 drop their fraction.
    for (const Case& c : cases)
        EXPECT_EQ(ComputeRestoredRect(c.width, c.height, 300, 300, c.horizontal, c.vertical, 1920, 1080),
                  c.expected)
            << "case " << (&c - cases);
}

} // namespace
