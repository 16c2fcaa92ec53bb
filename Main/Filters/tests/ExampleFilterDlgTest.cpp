// The example filter dialog of the filters room: its rules without a widget
// (as tables of cases), then the shell over them.

#include "ExampleFilterDlg.h"

#include <DialogTestApplication.h>
#include <MessageBox.h>
#include <QComboBox>
#include <QLineEdit>
#include <ResourceLibrary.h>
#include <gtest/gtest.h>

using namespace example_filters;

// Covers each rule with its expected answer; the number printed on a failure is the rule's enum
// value.
TEST(ExampleFilterRules, OnlyTheRuleThatReadsTheListEnablesIt)
{
    for (const auto& [rule, enabled] : {std::pair{ShiftRule::AllShifts, false}, std::pair{ShiftRule::NoShifts, false},
                                        std::pair{ShiftRule::SelectedShiftTypes, true}})
        EXPECT_EQ(ShiftTypeListEnabled(rule), enabled) << static_cast<int>(rule);
}

// With "Nights" and "Weekend" saved, "Nights" is accepted only when it is the filter's own name,
// and "Weekend" is refused to the filter named "Nights". "nights" passes because the comparison
// respects letter case, and an empty name is refused.
TEST(ExampleFilterRules, AFilterIsSavedUnderAFreeOrItsOwnName)
{
    const std::vector<std::u16string> saved{u"Nights", u"Weekend"};
    struct Case
    {
        std::u16string name, own;
        bool expected;
    };
    const Case cases[] = {
        {u"Days", u"", true},         {u"", u"", false},           {u"Nights", u"", false},
        {u"Nights", u"Nights", true}, {u"nights", u"", true},      {u"Weekend", u"Nights", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CanSaveUnder(c.name, c.own, saved), c.expected) << std::string(c.name.begin(), c.name.end());
}

TEST(ExampleFilterDlg, TheShellFollowsTheRuleAndRefusesANameInUse)
{
    EnsureDialogTestApplication(); // the test's own templates
    std::vector<int> messages;
    // Answers the message box in place of a user and records its string id for the check at the
    // end.
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        messages.push_back(request.stringId);
        return static_cast<int>(qmt_platform::IDOK);
    });
    // Set up before DoModal, since the steps act on the dialog while it is running.
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        auto* combo = dialog.Control<QComboBox>(CExampleFilterDlg::RuleComboId);
        QWidget* list = dialog.GetDlgItem(CExampleFilterDlg::ShiftTypeListId);
        EXPECT_FALSE(list->isEnabled()) << "all shifts read no list";
        combo->setCurrentIndex(2);
        // The command is routed by hand because it is what makes the dialog run UpdateControls.
        dialog.RouteCommand(CExampleFilterDlg::RuleComboId, CBN_SELCHANGE);
        EXPECT_TRUE(list->isEnabled());
        dialog.Control<QLineEdit>(CExampleFilterDlg::NameEditId)->setText("Weekend");
        dialog.ClickControl(qmt_platform::IDOK);
        // No end code has been set yet: the refused name made OnOK return before EndDialog.
        EXPECT_EQ(dialog.GetEndCode(), 0) << "the dialog stays open";
        dialog.Control<QLineEdit>(CExampleFilterDlg::NameEditId)->setText("Days");
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    CExampleFilterDlg dialog(u"Nights", {u"Nights", u"Weekend"});
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    // Exactly one entry shows that "Weekend" was refused once and that the second OK, with "Days",
    // raised no message.
    EXPECT_EQ(messages, (std::vector<int>{CExampleFilterDlg::NameRefusedStringId}));
    EXPECT_EQ(dialog.m_name, u"Days");
    // Index 2, chosen in the script, has come back through ShiftRulesShown as this rule.
    EXPECT_EQ(dialog.m_rule, ShiftRule::SelectedShiftTypes);
}
