#include "NumberText.h"

#include <Unicode.h>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {
std::string WideToUtf8(std::u16string_view text)
{
    return qmt_unicode_lib::WideToUtf8(text, false);
}
} // namespace

namespace {

TEST(NumberText, FormatsIntegersWithAndWithoutPadding)
{
    const struct
    {
        std::int64_t value;
        int width;
        std::u16string expected;
    } cases[] = {
        {0, 0, u"0"},     {7, 0, u"7"},      {-12, 0, u"-12"},   {5, 2, u"05"},
        {30, 2, u"30"},   {123, 2, u"123"},  {-5, 2, u"-05"},    {2147483647, 0, u"2147483647"},
        {std::numeric_limits<std::int64_t>::min(), 0, u"-9223372036854775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stk::FormatInteger(c.value, c.width), c.expected) << c.value << " width " << c.width;
    EXPECT_EQ(stk::FormatInteger(-3), u"-3");
}

TEST(NumberText, FormatsDoublesLikeTheGeneralConversion)
{
    const struct
    {
        double value;
        int precision;
        std::u16string expected;
    } cases[] = {
        {0.1 + 0.2, 10, u"0.3"},  {1e12, 10, u"1e+12"},   {2.5, 10, u"2.5"},      {-0.5, 10, u"-0.5"},
        {0.0, 10, u"0"},          {7.0, 10, u"7"},         {1.0 / 3, 4, u"0.3333"}, {123456.0, 3, u"1.23e+05"},
        {0.0001, 10, u"0.0001"},  {0.00001, 10, u"1e-05"}, {2.5, 0, u"2"},          {1234567890.0, 10, u"1234567890"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WideToUtf8(stk::FormatDouble(c.value, c.precision)), WideToUtf8(c.expected))
            << c.value << " precision " << c.precision;
}

TEST(NumberText, ReadsTheLeadingNumberInTheCConventions)
{
    const struct
    {
        std::u16string text;
        double expected;
    } cases[] = {
        {u"2.5", 2.5},    {u"  -7.25xyz", -7.25}, {u"+3", 3.0},     {u"1e3", 1000.0}, {u"1e", 1.0},
        {u".5", 0.5},     {u"2,5", 2.0},          {u"", 0.0},       {u"abc", 0.0},    {u"-", 0.0},
        {u"--1", 0.0},    {u"+-1", 0.0},          {u"1-2", 1.0},    {u"inf", 0.0},    {u"nan", 0.0},
        {u"1e999", 0.0},  {u"12.5.3", 12.5},      {u"\t9", 9.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(stk::ParseLeadingDouble(c.text), c.expected) << WideToUtf8(c.text);
}

TEST(NumberText, IgnoresTheProcessLocale)
{
    // A German locale writes and reads a decimal comma in the C library; the
    // helper must not. Skipped quietly where the locale is not installed: the
    // conversions are locale-free by construction, the check only guards it.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    EXPECT_EQ(WideToUtf8(stk::FormatDouble(2.5, 10)), "2.5");
    EXPECT_DOUBLE_EQ(stk::ParseLeadingDouble(u"2.5"), 2.5);
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(NumberText, ReadsTheLeadingIntegerSaturated)
{
    const std::pair<std::u16string, std::int32_t> cases[] = {
        {u"007", 7}, {u" -12ab", -12}, {u"", 0}, {u"x1", 0}, {u"99999999999", 2147483647}, {u"-99999999999", -2147483647 - 1},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(stk::ParseLeadingInteger(text), expected) << WideToUtf8(text);
}

} // namespace
