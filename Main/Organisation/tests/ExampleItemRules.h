#pragma once
// The example of how an item dialog of the master data is made here: its
// rules in a plain class that the tests reach without a widget (this file),
// the dialog a thin shell over it (ExampleItemDlg.h). A real dialog keeps the
// same split: <Kind>Rules.h beside <Kind>Dlg.h in its room.
//
// The rules are those every item dialog shares on save: the name must not
// be empty, no other item of the collection may carry the same name (letter
// case counts), the short name must not be empty; and a copy's name.

#include <string>
#include <vector>

namespace example_organisation {

// What stops a save, in the order it is checked.
enum class ItemNameProblem
{
    None,
    EmptyName,
    SameName,
    EmptyShortName,
};

class CExampleItemRules
{
public:
    // names: the names of the collection's items; editedIndex: the item the
    // dialog edits among them, -1 for a new item.
    CExampleItemRules(std::vector<std::u16string> names, int editedIndex)
        : m_names(std::move(names)), m_editedIndex(editedIndex)
    {
    }

    bool IsNameEmpty(const std::u16string& name) const { return name.empty(); }
    bool IsNameUsedByAnother(const std::u16string& name) const;
    ItemNameProblem Check(const std::u16string& name, const std::u16string& shortName) const;

    // The name of a copy: the name cut so that name and suffix fit in
    // maxLength, then the suffix.
    static std::u16string CopyName(const std::u16string& name, const std::u16string& suffix, std::size_t maxLength);

private:
    std::vector<std::u16string> m_names;
    int m_editedIndex;
};

} // namespace example_organisation
