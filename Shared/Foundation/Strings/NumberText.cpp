#include "NumberText.h"

#include "StringToolkit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace stk {

namespace {

std::u16string Widen(const char* first, const char* last)
{
    return std::u16string(first, last);
}

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v';
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Significant digits past this many cannot change the double a decimal
// number is rounded to, only whether one of them is not 0 can: every number
// half-way between two doubles has at most 768 significant digits.
constexpr std::size_t kDecisiveDigits = 768;
// An exponent is read up to this size: a larger one gives the same result
// (the text would have to be longer than memory to bring it back in range).
constexpr std::int64_t kExponentBound = 1'000'000'000'000'000;
// Digits times 10 to more than this is beyond the range of double either way
// (the digits are below 10 to 769).
constexpr std::int64_t kScaleBound = 100'000;

} // namespace

std::u16string FormatInteger(std::int64_t value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return Widen(buffer, result.ptr);
}

std::u16string FormatInteger(std::int64_t value, int width)
{
    std::u16string digits = FormatInteger(value);
    const bool negative = !digits.empty() && digits.front() == u'-';
    const std::size_t count = digits.size() - (negative ? 1 : 0);
    if (width > 0 && count < std::size_t(width))
        digits.insert(negative ? 1 : 0, std::size_t(width) - count, u'0');
    return digits;
}

std::u16string FormatDouble(double value, int precision)
{
    precision = std::clamp(precision, 1, 99);
    // Room for 99 significant digits, the sign, the point and a 3-digit
    // exponent with its sign.
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
    if (result.ec != std::errc())
        return u"0";
    // to_chars writes the exponent with at least two digits, as printf does.
    return Widen(buffer, result.ptr);
}

double ParseLeadingDouble(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    // The number: digits with at most one point, then an exponent when a
    // digit follows its letter and sign.
    const std::size_t integerBegin = i;
    while (i < text.size() && IsDigit(text[i]))
        ++i;
    const std::size_t integerEnd = i;
    std::size_t fractionBegin = i;
    std::size_t fractionEnd = i;
    if (i < text.size() && text[i] == u'.') {
        fractionBegin = fractionEnd = i + 1;
        while (fractionEnd < text.size() && IsDigit(text[fractionEnd]))
            ++fractionEnd;
        i = fractionEnd;
    }
    if (integerBegin == integerEnd && fractionBegin == fractionEnd)
        return 0.0;
    std::int64_t exponent = 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-')) {
            negativeExponent = text[j] == u'-';
            ++j;
        }
        for (; j < text.size() && IsDigit(text[j]); ++j)
            if (exponent < kExponentBound)
                exponent = exponent * 10 + (text[j] - u'0');
        if (negativeExponent)
            exponent = -exponent;
    }

    // from_chars reads the number from its significant digits and the
    // place of the point, in a buffer of fixed size whatever the length of
    // the text: the value is 0.<digits> times 10 to (point + exponent).
    char buffer[kDecisiveDigits + 2 + 24];
    std::size_t count = 0;
    std::int64_t point = std::int64_t(integerEnd - integerBegin);
    bool droppedNonZero = false;
    const auto take = [&](char16_t c) {
        if (count == 0 && c == u'0') {
            --point; // a leading zero moves the point, nothing else
            return;
        }
        if (count < kDecisiveDigits)
            buffer[count++] = char(c);
        else if (c != u'0')
            droppedNonZero = true;
    };
    for (std::size_t k = integerBegin; k < integerEnd; ++k)
        take(text[k]);
    for (std::size_t k = fractionBegin; k < fractionEnd; ++k)
        take(text[k]);
    if (count == 0)
        return negative ? -0.0 : 0.0;
    // Digits past the decisive ones only tell whether the value lies above
    // the digits kept: one digit 1 after them tells it as well.
    if (droppedNonZero)
        buffer[count++] = '1';
    // A number this far beyond the range of double stays beyond it.
    const std::int64_t scale =
        std::clamp<std::int64_t>(point - std::int64_t(count) + exponent, -kScaleBound, kScaleBound);
    std::size_t length = count;
    buffer[length++] = 'e';
    const auto written = std::to_chars(buffer + length, buffer + sizeof buffer, scale);
    length = std::size_t(written.ptr - buffer);

    double value = 0.0;
    const auto result = std::from_chars(buffer, buffer + length, value, std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

std::int32_t ParseLeadingInteger(std::u16string_view text)
{
    return LeadingInt32(text);
}

} // namespace stk
