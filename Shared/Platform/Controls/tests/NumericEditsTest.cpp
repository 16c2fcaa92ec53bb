/*
 * Tests number edits in two layers: rule objects that work on text alone, and the widgets, which
 * need ControlsApp and real key, focus and mouse events. In the rules, SetWindowText stands for
 * typing, GetValue reads the text, and Validate, run when the focus leaves, pulls the value into
 * the range, rewrites the text and answers whether the value was acceptable. SetValue goes the
 * other way, from number to text. Most tests are tables whose rows each get a fresh edit, so no
 * row depends on another.
 */
#include "NumericEdits.h"

#include "ControlsTestSupport.h"
#include "QtText.h"

#include <QFocusEvent>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

// Converts to UTF-8 so that a failed comparison prints readable text.
std::string Narrow(const std::u16string& text)
{
    return qmt_platform::ToQString(text).toStdString();
}

// Typing, then leaving the edit: the text shown and what Validate answered.
struct IntCase
{
    const char16_t* typed;
    const char16_t* shown;
    bool valid;
};

// The answer is about the value, not the spelling: "007" reads 7, lies within 1 to 10 and is valid
// although its text is rewritten, while 15 becomes 10 and is refused. Reading stops at the first
// character that does not belong to the number, so "3abc" gives 3.
TEST(IntEditRules, ValidateClampsToTheRangeAndRewritesTheText)
{
    const IntCase cases[] = {
        {u"0", u"1", false}, {u"15", u"10", false}, {u"5", u"5", true},
        {u"007", u"7", true}, {u"3abc", u"3", true}, {u"abc", u"1", false}, // unreadable reads 0
        {u"-4", u"1", false},
    };
    for (const IntCase& c : cases) {
        CIntEditRules edit;
        edit.SetRange(1, 10);
        edit.SetWindowText(c.typed);
        EXPECT_EQ(edit.Validate(), c.valid) << Narrow(c.typed);
        EXPECT_EQ(Narrow(edit.GetWindowText()), Narrow(c.shown)) << Narrow(c.typed);
    }
}

TEST(IntEditRules, BlankTextAndAReversedRange)
{
    // When blank text is not allowed, m_blankValue stands in for it: GetValue already returns 8,
    // and Validate refuses the blank and writes the 8 into the edit.
    CIntEditRules refused;
    refused.m_blankValue = 8;
    EXPECT_EQ(refused.GetValue(), 8); // before the focus leaves
    EXPECT_FALSE(refused.Validate());
    EXPECT_EQ(Narrow(refused.GetWindowText()), "8");

    // With blank text allowed, the same m_blankValue has no effect: the edit stays empty and reads
    // 0.
    CIntEditRules allowed;
    allowed.m_blankAllowed = true;
    allowed.m_blankValue = 8;
    EXPECT_TRUE(allowed.Validate());
    EXPECT_TRUE(allowed.IsBlank());
    EXPECT_EQ(allowed.GetValue(), 0);

    // A new range pulls a value already shown into it; a blank edit stays blank.
    CIntEditRules shown;
    shown.SetWindowText(u"42");
    shown.SetRange(1, 10);
    EXPECT_EQ(Narrow(shown.GetWindowText()), "10");
    allowed.SetRange(1, 10);
    EXPECT_TRUE(allowed.IsBlank());

    CIntEditRules reversed;
    // With the bounds reversed, the first one, 5, wins for every value tried, even for 4, which
    // lies between them. SetValue returns the value after the range was applied.
    reversed.SetRange(5, 3);
    for (const std::int32_t value : {-100, 3, 4, 5, 6, 100})
        EXPECT_EQ(reversed.SetValue(value), 5) << value;
    EXPECT_EQ(Narrow(reversed.GetWindowText()), "5");
}

TEST(IntEditRules, StepsAndSaturates)
{
    // The change is step times count: 10 * 3 takes 5 to 35, and a negative count lowers the value.
    // The last two rows pass the ends of the 32-bit range, where the value must stop instead of
    // wrapping round.
    const struct
    {
        const char16_t* text;
        std::int32_t step;
        std::int32_t count;
        const char16_t* expected;
    } cases[] = {
        {u"5", 1, 1, u"6"},        {u"5", 1, -1, u"4"},       {u"5", 10, 3, u"35"},
        {u"2147483647", 1, 1, u"2147483647"}, {u"-2147483648", 5, -1, u"-2147483648"},
    };
    for (const auto& c : cases) {
        CIntEditRules edit;
        edit.m_step = c.step;
        edit.SetWindowText(c.text);
        edit.StepBy(c.count);
        EXPECT_EQ(Narrow(edit.GetWindowText()), Narrow(c.expected)) << Narrow(c.text);
    }
    // Stepping respects a set range as well, not just the limits of the integer type.
    CIntEditRules atMaximum;
    atMaximum.SetRange(0, 10);
    atMaximum.SetValue(10);
    atMaximum.StepBy(1);
    EXPECT_EQ(Narrow(atMaximum.GetWindowText()), "10");
}

TEST(DoubleEditRules, FormatsWithPrecisionAndSeparator)
{
    const struct
    {
        double value;
        char16_t separator;
        const char16_t* shown;
        // Counts significant digits, not decimal places: 1234.5678 with 6 gives 1234.57. With 2
        // digits, 1234.5 has more whole digits than may be shown, so the text turns to an
        // exponent, 1,2e+03.
        std::int32_t precision = 10;
    } cases[] = {
        {2.5, u',', u"2,5"},           {2.5, u'.', u"2.5"},
        {0.1 + 0.2, u'.', u"0.3"},     {1e12, u'.', u"1e+12"},
        {-0.25, u',', u"-0,25"},       {3.0, u',', u"3"},
        {2.0 / 3, u',', u"0,667", 3},  {1234.5678, u'.', u"1234.57", 6},
        {1234.5, u',', u"1,2e+03", 2},
    };
    for (const auto& c : cases) {
        CDoubleEditRules edit;
        edit.m_decimalSeparator = c.separator;
        edit.m_precision = c.precision;
        // Only the text is rounded; the value returned is the exact one passed in.
        EXPECT_EQ(edit.SetValue(c.value), c.value);
        EXPECT_EQ(Narrow(edit.GetWindowText()), Narrow(c.shown));
    }
}

TEST(DoubleEditRules, ReadsEitherSeparatorAndValidatesTheRange)
{
    // A comma edit also reads a point, but not the other way round: with a point as separator,
    // "2,5" ends at the comma and gives 2. Unreadable text gives 0.
    const struct
    {
        char16_t separator;
        const char16_t* text;
        double value;
    } reads[] = {
        {u',', u"2,5", 2.5}, {u',', u"2.5", 2.5}, {u'.', u"2.5", 2.5}, {u'.', u"2,5", 2.0},
        {u',', u"x", 0.0},   {u',', u"-1,5e2", -150.0},
    };
    for (const auto& c : reads) {
        CDoubleEditRules edit;
        edit.m_decimalSeparator = c.separator;
        edit.SetWindowText(c.text);
        EXPECT_DOUBLE_EQ(edit.GetValue(), c.value) << Narrow(c.text);
    }

    CDoubleEditRules ranged;
    // The limits are switched on by this flag. 30 then drops to 24 and is refused, while "7.50" is
    // accepted and just loses its trailing zero.
    ranged.m_rangeActive = true;
    ranged.m_minimum = 0;
    ranged.m_maximum = 24;
    ranged.SetWindowText(u"30");
    EXPECT_FALSE(ranged.Validate());
    EXPECT_EQ(Narrow(ranged.GetWindowText()), "24");
    ranged.SetWindowText(u"7.50");
    EXPECT_TRUE(ranged.Validate());
    EXPECT_EQ(Narrow(ranged.GetWindowText()), "7.5");

    CDoubleEditRules blank;
    blank.m_blankValue = 1.5;
    EXPECT_DOUBLE_EQ(blank.GetValue(), 1.5);
    EXPECT_FALSE(blank.Validate());
    EXPECT_EQ(Narrow(blank.GetWindowText()), "1.5");
}

TEST(DurationEditRules, HoursAndMinutesTexts)
{
    // Hours are rounded to whole minutes for display: 1.999 hours are 119.94 minutes, so 120,
    // shown as 2:00. The minus sign must survive when the hour part is zero, as in -0:30.
    const std::pair<double, const char16_t*> written[] = {
        {1.5, u"1:30"}, {-0.5, u"-0:30"}, {1.999, u"2:00"}, {0.0, u"0:00"}, {90.0, u"90:00"},
        {1.0 / 120, u"0:01"}, // half a minute rounds away from zero
        {-1.0 / 120, u"-0:01"},
    };
    for (const auto& [hours, text] : written) {
        CDurationEditRules edit;
        edit.m_decimalMode = false;
        EXPECT_DOUBLE_EQ(edit.SetValue(hours), hours); // the hours are kept unrounded
        EXPECT_EQ(Narrow(edit.GetWindowText()), Narrow(text)) << hours;
    }
    // A minus before the hours covers the whole time, so -1:30 is -1.5; a minus before the minutes
    // affects them alone, so 1:-30 is 1 - 0.5 = 0.5. Minutes above 59 carry over: 1:75 is 2.25.
    // Text without a colon is whole hours, and missing hours count as 0.
    const std::pair<const char16_t*, double> read[] = {
        {u"-1:30", -1.5}, {u"1:-30", 0.5}, {u"1:75", 2.25}, {u"7", 7.0}, {u" 2:15 ", 2.25}, {u":30", 0.5},
    };
    for (const auto& [text, hours] : read) {
        CDurationEditRules edit;
        edit.m_decimalMode = false;
        edit.SetWindowText(text);
        EXPECT_DOUBLE_EQ(edit.GetValue(), hours) << Narrow(text);
    }
}

TEST(DurationEditRules, ValidateRewritesAndDecimalModeReadsBothSeparators)
{
    // Ranged: 0 to 24 hours, as the working-time dialog sets it. Blank text
    // is not allowed and stands for 8 hours.
    const struct
    {
        bool decimal;
        char16_t separator;
        bool ranged;
        const char16_t* typed;
        const char16_t* shown;
        bool valid;
    } cases[] = {
        {false, u',', false, u"1:75", u"2:15", true},
        {false, u',', false, u"90", u"90:00", true},
        {true, u',', false, u"7,5", u"7,5", true},
        {true, u',', false, u"7.5", u"7,5", true},
        {true, u'.', false, u"7,5", u"7.5", true}, // a comma reads as the point whatever the separator
        {true, u'\u066B', false, u"7\u066B5", u"7\u066B5", true}, // the edit reads its own separator
        {true, u'\u066B', false, u"7,5", u"7\u066B5", true},
        {false, u',', true, u"30:00", u"24:00", false},
        {true, u',', true, u"-1", u"0", false},
        {false, u',', true, u"23:59", u"23:59", true},
        {false, u',', true, u"", u"8:00", false},
        {true, u',', true, u" ", u"8", false},
    };
    for (const auto& c : cases) {
        CDurationEditRules edit;
        edit.m_decimalMode = c.decimal;
        edit.m_decimalSeparator = c.separator;
        edit.m_rangeActive = c.ranged;
        // Set for every row but in force only with m_rangeActive, which is why "90" may stay
        // 90:00. The lower limit is not set here; "-1" coming back as "0" shows that it starts at
        // 0.
        edit.m_maximum = 24;
        // A single space counts as blank too, so the last two rows both fall back to 8 hours,
        // written in the form of their mode: 8:00 or 8.
        edit.m_blankValue = 8;
        edit.SetWindowText(c.typed);
        EXPECT_EQ(edit.Validate(), c.valid) << Narrow(c.typed);
        EXPECT_EQ(Narrow(edit.GetWindowText()), Narrow(c.shown)) << Narrow(c.typed);
    }
    CDurationEditRules open;
    open.m_blankAllowed = true;
    open.m_blankValue = 8;
    EXPECT_EQ(open.GetValue(), 0.0);
    EXPECT_TRUE(open.Validate());
    EXPECT_TRUE(open.IsBlank());

    // One step is half an hour here: 8:00 goes to 8:30, and three steps down take off 1.5 hours,
    // giving 7:00.
    CDurationEditRules stepped;
    stepped.m_decimalMode = false;
    stepped.SetWindowText(u"8:00");
    stepped.StepBy(1);
    EXPECT_EQ(Narrow(stepped.GetWindowText()), "8:30");
    stepped.StepBy(-3);
    EXPECT_EQ(Narrow(stepped.GetWindowText()), "7:00");
}

// The filters judge one typed character and not the text as a whole. They are narrower than the
// reading rules: 'e' is refused although "-1,5e2" can be read, and '-' is refused in minutes mode
// although "-1:30" can. Backspace has to pass, or typed text could not be deleted.
TEST(CustomEditRules, CharacterFilters)
{
    CDoubleEditRules decimal;
    decimal.m_decimalSeparator = u'\u066B'; // an unusual separator is typeable too
    CDurationEditRules hoursDecimal;
    CDurationEditRules hoursMinutes;
    hoursMinutes.m_decimalMode = false;
    const struct
    {
        char16_t character;
        bool integer, decimal, durationDecimal, durationMinutes;
    } cases[] = {
        {u'7', true, true, true, true},       {u'-', true, true, true, false},
        {u'.', false, true, true, false},     {u',', false, true, true, false},
        {u':', false, false, false, true},    {u'+', false, false, false, false},
        {u'e', false, false, false, false},   {u'\b', true, true, true, true},
        {u'\u066B', false, true, false, false},
    };
    for (const auto& c : cases) {
        // The integer filter is static, since it depends on no setting; the other two follow the
        // separator or the mode of their object.
        EXPECT_EQ(CIntEditRules::AcceptsChar(c.character), c.integer) << int(c.character);
        EXPECT_EQ(decimal.AcceptsChar(c.character), c.decimal) << int(c.character);
        EXPECT_EQ(hoursDecimal.AcceptsChar(c.character), c.durationDecimal) << int(c.character);
        EXPECT_EQ(hoursMinutes.AcceptsChar(c.character), c.durationMinutes) << int(c.character);
    }
}

TEST(NumericEdits, TypingFiltersAndLeavingValidates)
{
    ControlsApp();
    QWidget window;
    auto* edit = new CIntEdit(&window);
    edit->SetRange(1, 10);
    window.show();
    edit->setFocus();
    // The filter drops the x, but the range does not restrict typing: 15 stands until the focus
    // leaves.
    QTest::keyClicks(edit, QStringLiteral("1x5"));
    EXPECT_EQ(edit->text(), QStringLiteral("15"));
    // Losing the focus validates: the range pulls 15 down to 10.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    // sendEvent delivers the event before it returns, so the text can be checked at once.
    QApplication::sendEvent(edit, &out);
    EXPECT_EQ(edit->text(), QStringLiteral("10"));
}

TEST(NumericEdits, SpinUpRaisesAndDownLowersItsBuddy)
{
    ControlsApp();
    QWidget window;
    auto* edit = new CDurationEdit(&window);
    edit->m_decimalMode = false;
    edit->SetValue(1.0);
    // Declared after window and therefore destroyed before it, which takes the spin control out of
    // window's children. In the reverse order window would delete an object on the stack.
    CCustomSpinButtonCtrl spin(&window);
    spin.SetBuddy(edit);
    QTest::mouseClick(spin.UpButton(), Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("1:30"));
    QTest::mouseClick(spin.DownButton(), Qt::LeftButton);
    QTest::mouseClick(spin.DownButton(), Qt::LeftButton);
    EXPECT_EQ(edit->text(), QStringLiteral("0:30"));
    // The sign is turned round: a delta of -1 means up, from 0:30 to 1:00. The answer is 1 for a
    // plain line edit as well, where nothing is changed.
    EXPECT_EQ(spin.OnDeltaPos(-1), 1);
    EXPECT_EQ(edit->text(), QStringLiteral("1:00"));

    QLineEdit plain(&window); // not a custom edit: left alone
    plain.setText(QStringLiteral("4"));
    spin.SetBuddy(&plain);
    EXPECT_EQ(spin.OnDeltaPos(-1), 1);
    EXPECT_EQ(plain.text(), QStringLiteral("4"));
}

} // namespace
