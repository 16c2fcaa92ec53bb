#include "NumberText.h"

#include <Unicode.h>
#include <charconv>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <limits>
#include <random>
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

// A run of one character.
std::u16string Repeated(std::size_t count, char16_t c)
{
    return std::u16string(count, c);
}

// The decimal digits of factor × 5^power: with "e-<power>" after them, the
// exact decimal text of factor / 2^power.
std::u16string TimesPowerOfFive(std::uint64_t factor, int power)
{
    std::u16string digits; // least significant first
    for (; factor != 0; factor /= 10)
        digits += char16_t(u'0' + factor % 10);
    for (int i = 0; i < power; ++i) {
        unsigned carry = 0;
        for (char16_t& digit : digits) {
            const unsigned value = unsigned(digit - u'0') * 5 + carry;
            digit = char16_t(u'0' + value % 10);
            carry = value / 10;
        }
        if (carry != 0)
            digits += char16_t(u'0' + carry);
    }
    return std::u16string(digits.rbegin(), digits.rend());
}

TEST(NumberText, ReadsTheLeadingNumberInTheCConventions)
{
    // 1 + 2^-53, half-way between 1 and the next double: rounded to even (1)
    // unless any later digit is not 0.
    const std::u16string halfWay = u"1.00000000000000011102230246251565404236316680908203125";
    const double aboveOne = std::nextafter(1.0, 2.0);
    // 3 / 2^1075, half-way between the two smallest subnormals, has 752
    // significant digits: rounded to even (the second) only when every one
    // of them is read; one less in the last place lies below half-way.
    const double smallest = std::numeric_limits<double>::denorm_min();
    const std::u16string subnormalHalfWay = TimesPowerOfFive(3, 1075);
    std::u16string belowHalfWay = subnormalHalfWay;
    --belowHalfWay.back();
    // (2^54 - 1) / 2^1075, half-way between the largest double below 2^-1021
    // and 2^-1021, has 768, as many as any half-way point has: read whole,
    // rounded to even (up).
    const double edge = std::ldexp(1.0, -1021);
    const std::u16string longestHalfWay = TimesPowerOfFive((std::uint64_t(1) << 54) - 1, 1075);
    std::u16string belowLongest = longestHalfWay;
    --belowLongest.back();
    const struct
    {
        std::u16string text;
        double expected;
    } cases[] = {
        {u"2.5", 2.5},
        {u"  -7.25xyz", -7.25},
        {u"+3", 3.0},
        {u"1e3", 1000.0},
        {u"1e", 1.0},
        {u".5", 0.5},
        {u"2,5", 2.0},
        {u"", 0.0},
        {u"abc", 0.0},
        {u"-", 0.0},
        {u"--1", 0.0},
        {u"+-1", 0.0},
        {u"1-2", 1.0},
        {u"inf", 0.0},
        {u"nan", 0.0},
        {u"1e999", 0.0},
        {u"12.5.3", 12.5},
        {u"\t9", 9.0},
        {u"1.e2", 100.0},
        {u"1e+", 1.0},
        // Numbers of any length, read to their last digit and their exponent.
        {Repeated(400, u'0') + u"7", 7.0},
        {Repeated(100000, u'0') + u"7.5 hours", 7.5},
        {u"1" + Repeated(500, u'0') + u"e-500", 1.0},
        {u"-0." + Repeated(450, u'0') + u"25e452", -25.0},
        {u"0." + Repeated(500, u'3'), 1.0 / 3},
        {halfWay, 1.0},
        {halfWay + Repeated(400, u'0') + u"1", aboveOne},
        {halfWay + Repeated(1000, u'0') + u"1", aboveOne},
        {halfWay + Repeated(1000, u'0'), 1.0},
        {u"1" + Repeated(400, u'0'), 0.0}, // beyond the range of double
        {u"0." + Repeated(400, u'0') + u"1", 0.0},
        {u"1e" + Repeated(30, u'9'), 0.0},
        {u"1e-" + Repeated(30, u'9'), 0.0},
        {u"0e" + Repeated(30, u'9'), 0.0},
        {u"1" + Repeated(30, u'0') + u"e-" + Repeated(29, u'0') + u"30", 1.0},
        {subnormalHalfWay + u"e-1075", 2 * smallest},
        {u"0." + subnormalHalfWay + u"e-323", 2 * smallest},
        {belowHalfWay + u"e-1075", smallest},
        {TimesPowerOfFive(1, 1075) + u"e-1075", 0.0}, // half-way between 0 and the smallest
        {TimesPowerOfFive(1, 1075) + u"1e-1076", smallest},
        {longestHalfWay + u"e-1075", edge},
        {belowLongest + u"e-1075", std::nextafter(edge, 0.0)},
        {belowLongest + Repeated(300, u'9') + u"e-1375", std::nextafter(edge, 0.0)},
        // Exponents past what 64 bits hold.
        {u"1e18446744073709551616", 0.0},
        {u"1e-18446744073709551616", 0.0},
        {u"1e9223372036854775808", 0.0},
        {u"0." + Repeated(20, u'0') + u"1e18446744073709551637", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stk::ParseLeadingDouble(c.text), c.expected) << WideToUtf8(c.text.substr(0, 80));
}

// Long numbers of every shape against what std::from_chars reads of their
// whole text: runs of zeros and nines around the point (where rounding
// decides on the last digit), exponents of every size.
TEST(NumberText, ReadsWhatFromCharsReadsOfTheWholeText)
{
    std::mt19937 random(20240611);
    const auto pick = [&](int count) { return int(random() % unsigned(count)); };
    const char16_t digits[] = u"0000099999123456789";
    for (int round = 0; round < 600; ++round) {
        std::string narrow;
        const int length = pick(4) == 0 ? 1 + pick(20) : 1 + pick(2500);
        const int point = pick(length + 1);
        for (int i = 0; i < length; ++i) {
            if (i == point)
                narrow += '.';
            narrow += char(digits[pick(int(std::size(digits)) - 1)]);
        }
        if (pick(2) == 0)
            narrow += (pick(2) == 0 ? "e-" : "e") + std::to_string(pick(3000));
        double expected = 0.0;
        const auto read = std::from_chars(narrow.data(), narrow.data() + narrow.size(), expected);
        ASSERT_EQ(read.ptr, narrow.data() + narrow.size());
        if (read.ec != std::errc() || !std::isfinite(expected))
            expected = 0.0;
        const std::u16string text(narrow.begin(), narrow.end());
        EXPECT_EQ(stk::ParseLeadingDouble(text + u" h"), expected)
            << narrow.substr(0, 80) << "... (" << narrow.size() << " characters)";
        EXPECT_EQ(stk::ParseLeadingDouble(u"-" + text), -expected) << narrow.substr(0, 80);
    }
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
