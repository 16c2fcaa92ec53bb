/*
 * Finds the first problem that stops an item's save, comparing its name with the names given at
 * construction, and builds the name of a copy.
 */
#include "ExampleItemRules.h"

namespace example_organisation {

bool CExampleItemRules::IsNameUsedByAnother(const std::u16string& name) const
{
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        // An edited index of -1 equals no position, so a new item is compared with all names.
        if (static_cast<int>(i) != m_editedIndex && m_names[i] == name)
            return true;
    }
    return false;
}

ItemNameProblem CExampleItemRules::Check(const std::u16string& name, const std::u16string& shortName) const
{
    if (IsNameEmpty(name))
        return ItemNameProblem::EmptyName;
    if (IsNameUsedByAnother(name))
        return ItemNameProblem::SameName;
    if (shortName.empty())
        return ItemNameProblem::EmptyShortName;
    return ItemNameProblem::None;
}

std::u16string CExampleItemRules::CopyName(const std::u16string& name, const std::u16string& suffix,
                                           std::size_t maxLength)
{
    // The comparison keeps the unsigned subtraction from wrapping: 3 - 5 would become huge, and
    // substr would keep the whole name.
    const std::size_t room = maxLength > suffix.size() ? maxLength - suffix.size() : 0;
    return name.substr(0, room) + suffix;
}

} // namespace example_organisation
