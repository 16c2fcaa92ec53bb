/*
 * Decides both rules from its arguments alone and keeps no state between calls.
 */
#include "ExampleFilterRules.h"

#include <algorithm>

namespace example_filters {

bool ShiftTypeListEnabled(ShiftRule rule)
{
    return rule == ShiftRule::SelectedShiftTypes;
}

bool CanSaveUnder(const std::u16string& name, const std::u16string& ownName,
                  const std::vector<std::u16string>& savedNames)
{
    if (name.empty())
        return false;
    // The own name passes first, because savedNames may hold it too when a saved filter is edited.
    return name == ownName || std::find(savedNames.begin(), savedNames.end(), name) == savedNames.end();
}

} // namespace example_filters
