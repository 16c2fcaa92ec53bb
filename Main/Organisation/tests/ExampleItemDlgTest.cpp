// The example item dialog: its rules without a widget (a table of cases),
// then the shell once through each way out.

#include "ExampleItemDlg.h"

#include <DialogTestApplication.h>
#include <MessageBox.h>
#include <QLineEdit>
#include <ResourceLibrary.h>
#include <gtest/gtest.h>
#include <string>

using namespace example_organisation;
using namespace qmt_platform;

// The cases with two problems fix the order of the checks: an empty name with an empty short name
// reports EmptyName, and the taken name "Night" with an empty short name reports SameName.
TEST(ExampleItemRules, ASaveIsStoppedByTheFirstProblem)
{
    const std::vector<std::u16string> names{u"Early", u"Night", u"Late"};
    struct Case
    {
        int editedIndex;
        std::u16string name;
        std::u16string shortName;
        ItemNameProblem expected;
    };
    const Case cases[] = {
        {-1, u"Day", u"D", ItemNameProblem::None},
        {-1, u"", u"", ItemNameProblem::EmptyName},
        {-1, u"Night", u"", ItemNameProblem::SameName},
        {-1, u"night", u"N", ItemNameProblem::None}, // letter case counts
        {1, u"Night", u"N", ItemNameProblem::None},  // the edited item itself
        {0, u"Night", u"N", ItemNameProblem::SameName},
        {-1, u"Day", u"", ItemNameProblem::EmptyShortName},
    };
    for (const Case& c : cases) {
        CExampleItemRules rules(names, c.editedIndex);
        // The names are plain ASCII, so narrowing each character for the failure text loses
        // nothing.
        EXPECT_EQ(rules.Check(c.name, c.shortName), c.expected)
            << std::string(c.name.begin(), c.name.end()) << " editing " << c.editedIndex;
    }
}

// In the second case the suffix takes 2 of the 10 characters and leaves 8 for the name; in the
// third the suffix is longer than the maximum, so no room is left for the name.
TEST(ExampleItemRules, ACopysNameFitsTheMaximumWithItsSuffix)
{
    EXPECT_EQ(CExampleItemRules::CopyName(u"Night", u" (copy)", 100), u"Night (copy)");
    EXPECT_EQ(CExampleItemRules::CopyName(u"abcdefghij", u"-c", 10), u"abcdefgh-c");
    EXPECT_EQ(CExampleItemRules::CopyName(u"abc", u"-copy", 3), u"-copy") << "the suffix alone when nothing fits";
}

TEST(ExampleItemDlg, TheShellShowsTheRulesMessageAndEndsOnlyWhenTheyAgree)
{
    EnsureDialogTestApplication(); // the test's own templates
    std::vector<int> messages;
    // Records the string id of each message box and answers it with IDOK, so the order of the
    // messages can be compared at the end.
    CScopedMessageBoxHook hook([&](const MessageBoxRequest& request) {
        messages.push_back(request.stringId);
        return IDOK;
    });
    // The steps run while DoModal is active, so the script has to exist before that call.
    CModalScript script({[&](CDialog& dialog) {
        auto* name = dialog.Control<QLineEdit>(CExampleItemDlg::NameEditId);
        auto* shortName = dialog.Control<QLineEdit>(CExampleItemDlg::ShortNameEditId);
        name->setText("Night");
        // The short name is still empty here too, but the name is checked first.
        dialog.ClickControl(IDOK); // a name in use
        shortName->setText("");
        name->setText("Day");
        dialog.ClickControl(IDOK); // no short name
        shortName->setText("D");
        dialog.ClickControl(IDOK);
        return dialog.GetEndCode();
    }});
    CExampleItemDlg dialog(CExampleItemRules({u"Night"}, -1));
    ASSERT_TRUE(dialog.HasTemplate());
    EXPECT_EQ(dialog.DoModal(), IDOK);
    // Three clicks on OK give two messages: the last one finds no problem and ends the dialog
    // silently.
    EXPECT_EQ(messages,
              (std::vector<int>{CExampleItemDlg::SameNameStringId, CExampleItemDlg::EmptyShortNameStringId}));
    EXPECT_EQ(dialog.m_name, u"Day");
    EXPECT_EQ(dialog.m_shortName, u"D");
}
