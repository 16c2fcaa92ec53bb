/*
 * Works out, without touching a widget, the starting mode of the group dialogs, their menu state,
 * and the order and selected row of the saved-filter list.
 */
#include "SelectionDialogRules.h"

#include "Collation.h"

#include <algorithm>
#include <numeric>

namespace qmt_controls {

GroupSelectionMode StartGroupSelection(const GroupSelectionInput& input)
{
    GroupSelectionMode mode;
    const bool severalHandedIn = input.preselectedCount > 1;
    // severalGroups builds on this flag, so singleOnly with three groups handed in gives false for
    // both.
    mode.multipleAllowed = !input.singleOnly && (input.enableMultipleSetting || severalHandedIn);
    mode.severalGroups = mode.multipleAllowed && (input.multipleKeySetting || severalHandedIn);
    mode.unionOfGroups = input.unionKeySetting;
    return mode;
}

OptionsMenuState GetOptionsMenuState(const GroupSelectionMode& mode)
{
    return {mode.severalGroups, mode.unionOfGroups, mode.severalGroups};
}

int SavedFilterRowToSelect(const std::vector<int>& rowFilterIds, int filterId)
{
    // With row ids 7, 3 and 9, id 3 gives row 1 and an unknown id gives row 0.
    const auto found = std::find(rowFilterIds.begin(), rowFilterIds.end(), filterId);
    if (found != rowFilterIds.end())
        return static_cast<int>(found - rowFilterIds.begin());
    return rowFilterIds.empty() ? -1 : 0;
}

std::vector<std::size_t> SortedNameOrder(const std::vector<std::u16string>& names, const char16_t* localeName)
{
    // Each key is built once because the sort compares it repeatedly. Names with equal keys have
    // no fixed order among themselves.
    std::vector<std::string> keys;
    keys.reserve(names.size());
    for (const std::u16string& name : names)
        keys.push_back(qmt_collation::GetSortKeyIgnoreCase(localeName, name));
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    return order;
}

} // namespace qmt_controls
