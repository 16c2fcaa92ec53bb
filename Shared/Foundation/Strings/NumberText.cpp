#include "NumberText.h"

#include "StringToolkit.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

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
    // Only the characters a number can hold are copied: from_chars reads a
    // narrow text, and anything else ends the number anyway.
    std::string narrow;
    for (; i < text.size() && narrow.size() < 400; ++i) {
        const char16_t c = text[i];
        if ((c >= u'0' && c <= u'9') || c == u'.' || c == u'e' || c == u'E' || c == u'+' || c == u'-')
            narrow.push_back(char(c));
        else
            break;
    }
    // from_chars takes no sign of its own after ours ("--1" is no number).
    if (narrow.empty() || narrow.front() == '+' || narrow.front() == '-')
        return 0.0;
    double value = 0.0;
    const auto result = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value,
                                        std::chars_format::general);
    if (result.ec != std::errc() || !std::isfinite(value))
        return 0.0;
    return negative ? -value : value;
}

std::int32_t ParseLeadingInteger(std::u16string_view text)
{
    return LeadingInt32(text);
}

} // namespace stk
