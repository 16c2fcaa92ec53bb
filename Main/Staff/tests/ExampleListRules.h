#pragma once
// The example of how a list dialog of the master data is made here: its
// rules in a plain class that the tests reach without a widget (this file),
// the dialog a thin shell over it (ExampleListDlg.h). The rules: which
// buttons a list dialog enables, and which entry it selects after a
// deletion.

namespace example_staff {

struct ListButtons
{
    bool create = false;
    bool edit = false;
    bool remove = false;
    bool sort = false;
};

// Edit also opens an item for viewing when the list is read-only; Sort needs
// two entries.
ListButtons ListButtonStates(bool readOnly, int entryCount, int selectedIndex);

// The entry to select after the selected one was deleted from a list of
// countBefore entries: the one that followed it, or the new last.
int SelectionAfterDeletion(int selectedIndex, int countBefore);

} // namespace example_staff
