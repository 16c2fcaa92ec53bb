// The shift-times dialog offscreen: times typed into the edits give the
// hours of the compute button and the answer of SaveTimes with its message
// and focus; the hours are written with the user's separator.
#include "ShiftTimesBaseDlg.h"

#include "ControlWrappers.h"

#include "ControlsTestSupport.h"
#include "DialogSnapshot.h"
#include "ResourceLibrary.h"
#include "ToolkitTestData.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace qmt_controls;
using namespace qmt_platform;

namespace {

class ShiftTimesBaseDlg : public toolkit_test::CToolkitFixture
{
protected:
    void SetUp() override
    {
        // Runs first, as Qt widgets cannot be built before an application object exists.
        ControlsApp();
        CToolkitFixture::SetUp();
    }
};

// One row of the table: what is typed, and what the dialog must show and answer for it. In an
// accepted row message and focus are 0.
struct Typed
{
    const char* name;
    const char* times[6]; // start 0, end 0, start 1, end 1, start 2, end 2
    const char* hours;    // after the compute button
    bool accepted;
    // String id of the one message box expected, 0 for none.
    int message;
    // Id of the control that must hold the focus after a refusal.
    int focus;
};

TEST_F(ShiftTimesBaseDlg, TypedTimesComputeAndCheck)
{
    // Both formats are fixed so that the expected texts hold: eight and a quarter hours read
    // "8,25" and not "8.25".
    settings.SetString("DecimalSeparatorAlways", u",");
    settings.SetString("TimeFormatAlways", u"G:i");
    // The hours are the sum of the ranges, while message 7732 depends on the span from the first
    // start to the last end. 8:00 to 16:00 and 7:00 to 9:00 add up to 8 + 2 = 10 hours, but the
    // second range can only lie on the next day, so the span is 25 hours. An equal start and end
    // counts as 24 hours: 4 + 24 = 28. A span of exactly 24 hours, 4 + 8 + 12, still passes.
    const Typed cases[] = {
        {"full day", {"8:00", "8:00", "", "", "", ""}, "24", true, 0, 0},
        {"blank first range reads as midnight", {"", "", "", "", "", ""}, "24", true, 0, 0},
        {"quarter hours", {"8:00", "12:15", "13:00", "17:00", "", ""}, "8,25", true, 0, 0},
        {"second range start only", {"8:00", "12:00", "13:00", "", "", ""}, "4", false, 7730, 1271},
        {"third without second", {"8:00", "12:00", "", "", "13:00", "14:00"}, "5", false, 7731, 1251},
        {"span over a day", {"20:00", "23:00", "1:00", "22:00", "", ""}, "24", false, 7732, 1250},
        {"second range end only", {"8:00", "12:00", "", "13:00", "", ""}, "4", false, 7730, 1251},
        {"third range start only", {"8:00", "12:00", "13:00", "14:00", "15:00", ""}, "5", false, 7730, 1272},
        {"past midnight and on", {"22:00", "2:00", "3:00", "6:00", "", ""}, "7", true, 0, 0},
        {"second range starts the next day", {"8:00", "16:00", "7:00", "9:00", "", ""}, "10", false, 7732, 1250},
        {"after a range to midnight the next day", {"16:00", "0:00", "17:00", "18:00", "", ""}, "9", false, 7732, 1250},
        {"a full day after a range", {"8:00", "12:00", "13:00", "13:00", "", ""}, "28", false, 7732, 1250},
        {"to midnight of the next day", {"20:00", "23:00", "1:00", "0:00", "", ""}, "26", false, 7732, 1250},
        {"three ranges of exactly a day", {"8:00", "12:00", "12:00", "20:00", "20:00", "8:00"}, "24", true, 0, 0},
        // A range of nothing but (Unicode) blanks is no range, not 0:00 to 0:00.
        {"blank second range", {"8:00", "12:00", "\u3000", "\u2028", "", ""}, "4", true, 0, 0},
    };
    for (const Typed& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<int> messages;
        // Takes the place of the message boxes and notes their string ids, so that no box waits
        // for a click.
        CScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
            messages.push_back(request.stringId);
            return IDOK;
        });
        // The script runs inside DoModal, when the controls exist; the value it returns ends the
        // dialog.
        CModalScript script({[&](CDialog& base) {
            auto& dialog = static_cast<CShiftTimesBaseDlg&>(base);
            // Range i of the row lies at 2 * i and 2 * i + 1, so range 2 takes times[4] and
            // times[5].
            for (int i = 0; i < 3; ++i)
            {
                dialog.Control<QLineEdit>(StartEditId(i))->setText(c.times[2 * i]);
                dialog.Control<QLineEdit>(EndEditId(i))->setText(c.times[2 * i + 1]);
            }
            // Computing gives hours for refused rows too: with only 13:00 as the second start, the
            // first range still makes "4".
            dialog.ClickControl(CShiftTimesBaseDlg::ComputeButtonId);
            EXPECT_EQ(dialog.Control<QLineEdit>(CShiftTimesBaseDlg::HoursEditId)->text(), QString(c.hours));
            EXPECT_EQ(dialog.SaveTimes(), c.accepted);
            // An accepted row compares the focus with itself, which leaves it open; a refused one
            // must land on the given control.
            EXPECT_EQ(dialog.focusWidget(), c.accepted ? dialog.focusWidget() : dialog.GetDlgItem(c.focus));
            return IDCANCEL;
        }});
        CShiftTimesBaseDlg dialog;
        ASSERT_TRUE(dialog.HasTemplate());
        dialog.DoModal();
        // Comparing the whole list also catches a second message, or one in an accepted row.
        EXPECT_EQ(messages, c.message == 0 ? std::vector<int>{} : std::vector<int>{c.message});
    }
}

TEST_F(ShiftTimesBaseDlg, StartsWithTheDefaultsInTheApplicationsEdits)
{
    settings.SetString("DecimalSeparatorAlways", u",");
    settings.SetString("TimeFormatAlways", u"G:i");
    CModalScript script({[&](CDialog& base) {
        auto& dialog = static_cast<CShiftTimesBaseDlg&>(base);
        SaveDialogSnapshot(dialog, CShiftTimesBaseDlg::TemplateId);
        EXPECT_EQ(dialog.Control<QLineEdit>(StartEditId(0))->text(), QStringLiteral("8:00"));
        EXPECT_EQ(dialog.Control<QLineEdit>(EndEditId(0))->text(), QStringLiteral("16:00"));
        EXPECT_EQ(dialog.Control<QLineEdit>(StartEditId(1))->text(), QString());
        auto* hours = dialog.Control<QLineEdit>(CShiftTimesBaseDlg::HoursEditId);
        EXPECT_EQ(hours->text(), QStringLiteral("8"));
        // The times still make 8 hours, so SaveTimes must take the hours as typed and not compute
        // them again.
        hours->setText(QStringLiteral("7,5"));
        EXPECT_TRUE(dialog.SaveTimes());
        EXPECT_DOUBLE_EQ(dialog.m_hours, 7.5);
        // The edits are the application's, each with its spin button; the
        // hours step by a quarter, ranges 1 and 2 may stay blank.
        EXPECT_NE(dialog.Control<CVM6TimeEdit>(StartEditId(0)), nullptr);
        EXPECT_FALSE(dialog.Control<CTimeEdit>(EndEditId(0))->m_blankAllowed);
        EXPECT_TRUE(dialog.Control<CTimeEdit>(EndEditId(2))->m_blankAllowed);
        EXPECT_EQ(dialog.Control<CDoubleEdit>(CShiftTimesBaseDlg::HoursEditId)->m_step, 0.25);
        EXPECT_EQ(dialog.Control<CCustomSpinButtonCtrl>(1222)->GetBuddy(), hours);
        EXPECT_EQ(dialog.Control<CCustomSpinButtonCtrl>(1281)->GetBuddy(), dialog.GetDlgItem(EndEditId(1)));
        // The compute button explains itself.
        EXPECT_EQ(dialog.GetDlgItem(CShiftTimesBaseDlg::ComputeButtonId)->toolTip(),
                  LoadResString(CShiftTimesBaseDlg::ComputeToolTipId));
        // A text that is no number is the edit's to correct: no refusal.
        hours->setText(QStringLiteral("seven"));
        EXPECT_TRUE(dialog.SaveTimes());
        EXPECT_EQ(hours->text(), QStringLiteral("0"));
        return IDCANCEL;
    }});
    CShiftTimesBaseDlg dialog;
    dialog.DoModal();
}

} // namespace
