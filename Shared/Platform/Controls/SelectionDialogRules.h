#pragma once
// The rules of the selection dialogs (group, group and employee, item and
// saved-filter selection) in plain classes that tests reach without a
// widget; the dialogs are thin shells over them.

#include <functional>
#include <string>
#include <vector>

namespace qmt_controls {

// Which tree a group dialog shows and whether it offers the options menu,
// worked out once when the dialog starts.
struct GroupSelectionMode
{
    bool multipleAllowed = false; // the options button is shown
    bool severalGroups = false;   // the check tree is shown, else the single tree
    bool unionOfGroups = true;    // employees of any chosen group count
};

// What the group dialogs read when they start.
struct GroupSelectionInput
{
    bool singleOnly = false;              // the caller never wants several groups
    bool enableMultipleSetting = false;   // "DialogEnableMultipleGroupSelection"
    bool multipleKeySetting = false;      // the caller's several-groups key (false when the key is empty)
    bool unionKeySetting = true;          // the caller's union key (true when the key is empty)
    std::size_t preselectedCount = 0;     // groups handed in
};

// Several groups are offered when the caller allows them and either the
// user enabled them or the caller already handed in more than one group;
// the check tree is used when the caller's key says so or more than one
// group came in, but never when several groups are not offered.
GroupSelectionMode StartGroupSelection(const GroupSelectionInput& input);

// The options menu of the group dialogs.
enum : int
{
    ID_GROUPSEL_SEVERAL_GROUPS = 32878,
    ID_GROUPSEL_UNION = 32887,
};

struct OptionsMenuState
{
    bool severalChecked = false;
    bool unionChecked = false;
    bool unionEnabled = false; // the union only means something with several groups
};
OptionsMenuState GetOptionsMenuState(const GroupSelectionMode& mode);

// Check states of the employee rows of the group-and-employee dialog: at the
// first filling a row is checked when its employee was handed in checked; at
// every later filling (the group choice changed) every row is checked.
template <typename Employee, typename Contains>
std::vector<bool> EmployeeRowChecks(const std::vector<Employee>& rows, bool firstFilling, Contains checkedInput)
{
    std::vector<bool> checks;
    checks.reserve(rows.size());
    for (const Employee& employee : rows)
        checks.push_back(firstFilling ? static_cast<bool>(checkedInput(employee)) : true);
    return checks;
}

// The row a saved-filter list selects: the row of the filter with the id,
// else the first row, else none (-1).
int SavedFilterRowToSelect(const std::vector<int>& rowFilterIds, int filterId);

// Orders names the way the saved-filter list shows them (ignoring case in the
// locale); returns the indexes of `names` in that order.
std::vector<std::size_t> SortedNameOrder(const std::vector<std::u16string>& names, const char16_t* localeName);

} // namespace qmt_controls
