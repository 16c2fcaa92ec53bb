// The example list dialog of the staff room: its rules without a widget (as
// tables of cases), then the shell over them.

#include "ExampleListDlg.h"

#include <DialogTestApplication.h>
#include <QListWidget>
#include <ResourceLibrary.h>
#include <gtest/gtest.h>
#include <tuple>

using namespace example_staff;

TEST(ExampleListRules, ButtonsFollowTheRightsTheEntriesAndTheSelection)
{
    struct Case
    {
        bool readOnly;
        int count;
        int selected;
        bool create, edit, remove, sort;
    };
    // Create and remove need write access, edit needs only a valid selection. In the read-only
    // case with 3 entries and row 1 selected, edit alone stays enabled.
    const Case cases[] = {
        {false, 0, -1, true, false, false, false}, {false, 1, 0, true, true, true, false},
        {false, 2, -1, true, false, false, true},  {true, 3, 1, false, true, false, false},
        {false, 2, 5, true, false, false, true}, // a stale selection selects nothing
    };
    for (const Case& c : cases) {
        const ListButtons b = ListButtonStates(c.readOnly, c.count, c.selected);
        EXPECT_EQ((std::tuple{b.create, b.edit, b.remove, b.sort}), (std::tuple{c.create, c.edit, c.remove, c.sort}))
            << c.readOnly << " " << c.count << " " << c.selected;
    }
}

TEST(ExampleListRules, ADeletionSelectsTheFollowingOrTheNewLastEntry)
{
    struct Case
    {
        int selected, countBefore, expected;
    };
    // Row 4 of 5 was the last, so the selection moves to 3, while row 2 of 5 stays at 2, where the
    // next entry has moved up. Deleting the only entry still answers 0, and the caller must not
    // select a row in the empty list.
    for (const Case& c : {Case{0, 5, 0}, Case{4, 5, 3}, Case{2, 5, 2}, Case{0, 1, 0}})
        EXPECT_EQ(SelectionAfterDeletion(c.selected, c.countBefore), c.expected) << c.selected << " of " << c.countBefore;
}

namespace {

// A control that does not exist counts as disabled, so a true answer also proves that it is there.
bool Enabled(CDialog& dialog, int id)
{
    return dialog.GetDlgItem(id) != nullptr && dialog.GetDlgItem(id)->isEnabled();
}

} // namespace

TEST(ExampleListDlg, TheShellAppliesTheRulesToItsButtonsAndItsSelection)
{
    EnsureDialogTestApplication(); // the test's own templates
    std::vector<int> removed;
    auto remove = [&](int index, std::vector<std::u16string>& entries) {
        // Recorded before the refusal below, so that failed attempts appear in the list of calls
        // too.
        removed.push_back(index);
        if (entries[index] == u"Kept")
            return false; // the post failed: the list stays as it is
        entries.erase(entries.begin() + index);
        return true;
    };
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        auto* list = dialog.Control<QListWidget>(CExampleListDlg::ListId);
        EXPECT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_TRUE(Enabled(dialog, CExampleListDlg::SortId));
        // Row 2 is Zoe. After her deletion the selection is min(2, 3 - 2) = 1, which is Kept, the
        // entry the next click tries to delete.
        list->setCurrentRow(2);
        dialog.ClickControl(CExampleListDlg::DeleteId);
        EXPECT_EQ(list->count(), 2);
        EXPECT_EQ(list->currentRow(), 1) << "the new last entry";
        dialog.ClickControl(CExampleListDlg::DeleteId);
        EXPECT_EQ(list->count(), 2) << "a failed removal keeps the list";
        // Moves off the refused entry to Anna; deleting her leaves Kept as the only row.
        list->setCurrentRow(0);
        dialog.ClickControl(CExampleListDlg::DeleteId);
        EXPECT_EQ(list->count(), 1);
        EXPECT_FALSE(Enabled(dialog, CExampleListDlg::SortId)) << "one entry cannot be sorted";
        return static_cast<int>(qmt_platform::IDCANCEL);
    }});
    CExampleListDlg dialog({u"Anna", u"Kept", u"Zoe"}, false, remove);
    ASSERT_TRUE(dialog.HasTemplate());
    dialog.DoModal();
    // Three calls with these indexes show that the script ran to its end and that the refused
    // deletion of row 1 did reach the remove function.
    EXPECT_EQ(removed, (std::vector<int>{2, 1, 0}));

    qmt_platform::CModalScript readOnly({[&](CDialog& shown) {
        EXPECT_TRUE(Enabled(shown, CExampleListDlg::EditId)) << "read-only lists still open entries";
        EXPECT_FALSE(Enabled(shown, CExampleListDlg::DeleteId));
        EXPECT_FALSE(Enabled(shown, CExampleListDlg::NewId));
        return static_cast<int>(qmt_platform::IDCANCEL);
    }});
    // The selected first row would allow a deletion in a writable list, so the disabled Delete
    // button comes from the read-only flag alone.
    CExampleListDlg viewer({u"Anna", u"Zoe"}, true, remove);
    viewer.DoModal();
}
