#pragma once
// The example of how a dialog with dependent controls is made here: its
// rules in a plain class that the tests reach without a widget (this file),
// the dialog a thin shell over it (ExampleFilterDlg.h). The rules: a rule
// chosen in a combo box decides whether the list of items it names can be
// edited, and a filter is saved only under a name that is not empty and not
// another saved filter's.

#include <string>
#include <vector>

namespace example_filters {

enum class ShiftRule : int
{
    AllShifts = 0,
    NoShifts = 1,
    SelectedShiftTypes = 4, // only this rule reads the list of shift types
};

// The rules in the order the combo box shows them.
inline constexpr ShiftRule ShiftRulesShown[] = {ShiftRule::AllShifts, ShiftRule::NoShifts,
                                                ShiftRule::SelectedShiftTypes};

// Whether the list of shift types is enabled under the rule.
bool ShiftTypeListEnabled(ShiftRule rule);

// Whether a filter may be saved under name: not empty, not the name of
// another saved filter (letter case counts); ownName is the filter's stored
// name when it is edited, empty for a new one.
bool CanSaveUnder(const std::u16string& name, const std::u16string& ownName,
                  const std::vector<std::u16string>& savedNames);

} // namespace example_filters
