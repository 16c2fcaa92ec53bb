#include "CustomEdit.h"

#include "ControlsTestSupport.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// Digits only, counting the beeps.
class CDigitEdit : public CCustomEdit
{
public:
    int beeps = 0;

protected:
    bool IsValidChar(char16_t character, int, Qt::KeyboardModifiers) override
    {
        return character >= u'0' && character <= u'9';
    }
    void Beep() override { ++beeps; }
};

TEST(CustomEdit, RefusedCharactersBeepAndLeaveTheText)
{
    ControlsApp();
    CDigitEdit edit;
    QTest::keyClicks(&edit, QStringLiteral("1a2"));
    EXPECT_EQ(edit.text(), QStringLiteral("12"));
    EXPECT_EQ(edit.beeps, 1);
    QTest::keyClick(&edit, Qt::Key_Backspace); // control keys are not tested
    EXPECT_EQ(edit.text(), QStringLiteral("1"));
    EXPECT_EQ(edit.beeps, 1);
}

} // namespace
