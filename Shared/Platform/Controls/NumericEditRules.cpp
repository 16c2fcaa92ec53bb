/*
 * Turns the text of the integer, decimal and duration edits into numbers and back. The text is the
 * only store of the value: GetValue parses it, and SetValue clamps a number to the range and
 * writes it. Validate and StepBy are built on that pair, so a step or a check starts from what the
 * edit shows and ends in canonical text.
 */
#include "NumericEditRules.h"

#include "NumberText.h"
#include "StringToolkit.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qmt_controls {

namespace {

// std::clamp demands ordered limits, while this order of min and max is defined for any pair: 5
// with minimum 10 and maximum 3 gives 10.
template <typename T> T Clamp(T value, bool active, T minimum, T maximum)
{
    // max(min(v, maximum), minimum): a minimum above the maximum wins.
    return active ? std::max(std::min(value, maximum), minimum) : value;
}

// Narrows without wrapping: 2147483647 plus one step of 1 stays 2147483647 instead of turning
// negative.
std::int32_t Saturate(std::int64_t value)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
}

// The decimal text of the value with the user's separator swapped in.
std::u16string FormatDecimal(double value, std::int32_t precision, char16_t separator)
{
    std::u16string text = stk::FormatDouble(value, precision);
    if (separator != u'.') {
        if (const auto point = text.find(u'.'); point != std::u16string::npos)
            text[point] = separator;
    }
    return text;
}

// The number of a decimal text, reading the first `separator` as the point.
double ReadDecimal(std::u16string text, char16_t separator)
{
    if (const auto at = text.find(separator); at != std::u16string::npos)
        text[at] = u'.';
    // A text without the separator reaches the parser unchanged, so with ',' as separator both
    // "7,5" and "7.5" read as 7.5.
    return stk::ParseLeadingDouble(text);
}

bool IsDigit(char16_t character)
{
    return character >= u'0' && character <= u'9';
}

} // namespace

// --- integer edit ----------------------------------------------------------

std::int32_t CIntEditRules::GetValue() const
{
    // Blank text never reaches the parser. Where blank is allowed it reads as 0, even if
    // m_blankValue holds another number.
    if (IsBlank())
        return m_blankAllowed ? 0 : m_blankValue;
    return stk::ParseLeadingInteger(GetWindowText());
}

std::int32_t CIntEditRules::SetValue(std::int32_t value)
{
    value = Clamp(value, m_rangeActive, m_minimum, m_maximum);
    SetWindowText(stk::FormatInteger(value));
    return value;
}

void CIntEditRules::SetRange(std::int32_t minimum, std::int32_t maximum)
{
    // The limits must be stored before SetValue runs, since it clamps by these members. A blank
    // edit stays blank and meets the range at its next write.
    m_minimum = minimum;
    m_maximum = maximum;
    m_rangeActive = true;
    if (!IsBlank())
        SetValue(GetValue());
}

bool CIntEditRules::Validate()
{
    if (IsBlank()) {
        if (m_blankAllowed)
            return true;
        SetValue(m_blankValue);
        return false;
    }
    // The text is rewritten even when the value is in range. With a range of 1 to 10, "15" becomes
    // "10" and answers false, while "7" answers true.
    const std::int32_t value = GetValue();
    return SetValue(value) == value;
}

void CIntEditRules::StepBy(std::int32_t count)
{
    // The product of two 32-bit numbers plus a third fits in 64 bits, so nothing overflows before
    // Saturate narrows the sum. SetValue then applies the edit's own range; a negative count steps
    // down.
    SetValue(Saturate(std::int64_t(GetValue()) + std::int64_t(count) * m_step));
}

bool CIntEditRules::AcceptsChar(char16_t character)
{
    return IsDigit(character) || character == u'-' || IsControlChar(character);
}

// --- decimal edit ----------------------------------------------------------

double CDoubleEditRules::GetValue() const
{
    if (IsBlank())
        return m_blankAllowed ? 0 : m_blankValue;
    return ReadDecimal(GetWindowText(), m_decimalSeparator);
}

double CDoubleEditRules::SetValue(double value)
{
    value = Clamp(value, m_rangeActive, m_minimum, m_maximum);
    SetWindowText(FormatDecimal(value, m_precision, m_decimalSeparator));
    return value;
}

bool CDoubleEditRules::Validate()
{
    if (IsBlank()) {
        if (m_blankAllowed)
            return true;
        SetValue(m_blankValue);
        return false;
    }
    // Compares the number read with the number clamped, not with the text written, so digits lost
    // to m_precision do not count as a change.
    const double value = GetValue();
    return SetValue(value) == value;
}

void CDoubleEditRules::StepBy(std::int32_t count)
{
    // A blank edit steps from the number blank stands for: with blank not allowed, m_blankValue 2
    // and a step of 0.5, one step up shows 2.5.
    SetValue(GetValue() + count * m_step);
}

bool CDoubleEditRules::AcceptsChar(char16_t character) const
{
    return IsDigit(character) || character == u',' || character == u'-' || character == u'.' ||
           character == m_decimalSeparator || IsControlChar(character);
}

// --- duration edit ---------------------------------------------------------

std::u16string FormatHoursMinutes(double hours)
{
    // Beyond this a count of minutes is no longer exact in a double; such
    // durations only come from pasted nonsense and are shown at the limit.
    constexpr double kLimit = 9.0e15;
    // Rounds the whole duration before it is split, so that the minutes can carry into the hours:
    // 1.999 hours are 119.94 minutes, hence 120 and "2:00", never "1:60".
    double minutes = std::round(hours * 60.0);
    // Must precede the cast: infinity and NaN have no integer value, and the clamp below would let
    // NaN through. Both show as "0:00".
    if (!std::isfinite(minutes))
        minutes = 0;
    minutes = std::clamp(minutes, -kLimit, kLimit);
    const auto whole = static_cast<std::int64_t>(minutes);
    // The sign is written apart because a quotient of 0 would lose it (-30 / 60 is 0) and the
    // remainder would be negative. -90 minutes become "-", 1 and 30.
    const std::int64_t magnitude = whole < 0 ? -whole : whole;
    std::u16string text = whole < 0 ? u"-" : u"";
    text += stk::FormatInteger(magnitude / 60);
    text += u':';
    text += stk::FormatInteger(magnitude % 60, 2);
    return text;
}

double ParseHoursMinutes(std::u16string_view text)
{
    bool negative = false;
    // The sign is taken off first and applied to the sum, so "-1:30" gives -(1 + 0.5) = -1.5; a
    // negative hour with the minutes added would give -0.5.
    if (!text.empty() && text.front() == u'-') {
        negative = true;
        text.remove_prefix(1);
    }
    const auto colon = text.find(u':');
    // Without a colon the position is npos and substr takes the whole text, so "7" reads as seven
    // hours.
    const std::int32_t wholeHours = stk::ParseLeadingInteger(text.substr(0, colon));
    const std::int32_t minutes = colon == std::u16string_view::npos ? 0 : stk::ParseLeadingInteger(text.substr(colon + 1));
    const double hours = wholeHours + minutes / 60.0;
    return negative ? -hours : hours;
}

double CDurationEditRules::GetValue() const
{
    if (IsBlank())
        return m_blankAllowed ? 0 : m_blankValue;
    std::u16string text = GetWindowText();
    std::u16string trimmed;
    // ParseHoursMinutes looks for "-" at the very first character, so surrounding space has to go
    // before it is called.
    stk::TrimString(trimmed, text);
    if (m_decimalMode) {
        // The edit's own separator, which it writes itself, reads as the
        // point (7.5 hours must not read back as 7 when the focus leaves);
        // without it ',' does, and '.' always does.
        const bool own = trimmed.find(m_decimalSeparator) != std::u16string::npos;
        return ReadDecimal(trimmed, own ? m_decimalSeparator : u',');
    }
    return ParseHoursMinutes(trimmed);
}

double CDurationEditRules::SetValue(double hours)
{
    hours = Clamp(hours, m_rangeActive, m_minimum, m_maximum);
    SetWindowText(m_decimalMode ? FormatDecimal(hours, m_precision, m_decimalSeparator) : FormatHoursMinutes(hours));
    return hours;
}

bool CDurationEditRules::Validate()
{
    if (IsBlank()) {
        if (m_blankAllowed)
            return true;
        SetValue(m_blankValue);
        return false;
    }
    // Minutes above 59 are only respelled: without a range "1:75" reads as 2.25, is rewritten as
    // "2:15" and answers true.
    const double hours = GetValue();
    return SetValue(hours) == hours;
}

void CDurationEditRules::StepBy(std::int32_t count)
{
    // Steps count in hours in both modes: from "7:45" a step of 0.5 gives 8.25, shown as "8:15".
    SetValue(GetValue() + count * m_step);
}

bool CDurationEditRules::AcceptsChar(char16_t character) const
{
    if (IsDigit(character) || IsControlChar(character))
        return true;
    if (m_decimalMode)
        return character == u',' || character == u'-' || character == u'.' || character == m_decimalSeparator;
    return character == u':';
}

} // namespace qmt_controls
