#pragma once
// The rules of the numeric custom edits, apart from their windows: the
// integer edit, the decimal edit and the duration edit (hours, shown as a
// decimal number or as hours and minutes). Each can carry a range, a value
// that blank text stands for, and a step; the members are public and set by
// the dialog after construction.
//
// Reading never fails: text that cannot be read gives 0 (or its readable
// prefix). Writing pulls a value outside an active range to the nearer
// limit (a minimum above the maximum wins). Validating rewrites the text in
// canonical form and answers false when it had to change the value (a blank
// text that is not allowed, a value outside the range).
//
// Numbers go through the C-locale number helper of the string toolkit; the
// user's decimal separator is swapped in when writing and read as a point.

#include "EditText.h"

#include <cstdint>

namespace qmt_controls {

class CIntEditRules : public CEditText
{
public:
    std::int32_t GetValue() const;
    // Shows the value clamped; the value shown.
    std::int32_t SetValue(std::int32_t value);
    // Stores and activates the range; a non-blank edit shows its value
    // clamped to it.
    void SetRange(std::int32_t minimum, std::int32_t maximum);
    bool Validate();
    // Moves the value by count steps (saturating at the 32-bit range).
    void StepBy(std::int32_t count);
    static bool AcceptsChar(char16_t character);

    std::int32_t m_step = 1;
    std::int32_t m_blankValue = 0;
    std::int32_t m_minimum = 0;
    std::int32_t m_maximum = 0;
    bool m_rangeActive = false;
    bool m_blankAllowed = false;
};

// What the decimal and the duration edit both carry.
class CDecimalEditSettings : public CEditText
{
public:
    // Significant digits shown (the duration edit: in decimal mode).
    std::int32_t m_precision = 10;
    double m_step = 0.5;
    double m_blankValue = 0;
    double m_minimum = 0;
    double m_maximum = 0;
    bool m_rangeActive = false;
    bool m_blankAllowed = false;
    char16_t m_decimalSeparator = u'.';
};

class CDoubleEditRules : public CDecimalEditSettings
{
public:
    double GetValue() const;
    // Shows the value clamped with the precision and separator; the value
    // shown.
    double SetValue(double value);
    bool Validate();
    void StepBy(std::int32_t count);
    bool AcceptsChar(char16_t character) const;
};

class CDurationEditRules : public CDecimalEditSettings
{
public:
    // Hours.
    double GetValue() const;
    // Shows the hours clamped (in hours-and-minutes mode rounded to whole
    // minutes for the text only); the hours kept, not rounded.
    double SetValue(double hours);
    bool Validate();
    void StepBy(std::int32_t count);
    bool AcceptsChar(char16_t character) const;

    // True shows decimal hours ("7.5"), false hours and minutes ("7:30").
    bool m_decimalMode = true;
};

// The text of a duration in hours and minutes: the hours rounded to whole
// minutes (halves away from zero), "-" in front of a negative result
// (-0.5 gives "-0:30", 1.999 gives "2:00").
std::u16string FormatHoursMinutes(double hours);
// Reads "h:mm" (also "-h:mm", "h" and minutes above 59: "1:75" is 2.25).
double ParseHoursMinutes(std::u16string_view text);

} // namespace qmt_controls
