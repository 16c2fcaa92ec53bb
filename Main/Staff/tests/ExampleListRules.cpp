/*
 * Computes both answers from the arguments alone, with no state.
 */
#include "ExampleListRules.h"

#include <algorithm>

namespace example_staff {

ListButtons ListButtonStates(bool readOnly, int entryCount, int selectedIndex)
{
    const bool selected = selectedIndex >= 0 && selectedIndex < entryCount;
    return {!readOnly, selected, !readOnly && selected, !readOnly && entryCount >= 2};
}

int SelectionAfterDeletion(int selectedIndex, int countBefore)
{
    // Row 4 of 5 gives min(4, 3) = 3; row 0 of 1 gives max(0, -1) = 0.
    return std::max(0, std::min(selectedIndex, countBefore - 2));
}

} // namespace example_staff
