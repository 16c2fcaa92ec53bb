#pragma once
// StaffUtilizationList.h: the row model of the utilisation pane under the
// schedule grid: an ordered list of rows, each naming one group and the shift
// types or the leave types whose planned or absent members it counts, per
// day. The rows are generated, one per group and type, or come from the
// user's own list of utilisation rows. The utilisation grid computes the
// cells; the schedule reports build their rows with the same list.
//
// Rows point into the data module: load again after every data change.

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace qmt_data {
class IGroup;
class ILeaveType;
class IShiftType;
} // namespace qmt_data
namespace qmt_filters {
class IFilter;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_plan {

// One utilisation row.
struct CStaffUtilizationListItem
{
    CStaffUtilizationListItem() = default;
    // A generated row with empty type lists and the default separators.
    CStaffUtilizationListItem(bool isShiftTypeItem, qmt_data::IGroup* group);

    // The names of the row's types joined by the data-type separator, then
    // the group separator and the group's name.
    std::u16string GetDisplayText() const;

    qmt_data::IGroup* group = nullptr;
    int isShiftTypeItem = 1;
    std::vector<qmt_data::IShiftType*> shiftTypes;
    std::vector<qmt_data::ILeaveType*> leaveTypes;
    std::u16string name;
    std::u16string dataTypeSeparator = u", ";
    std::u16string groupSeparator = u" - ";
};

class CStaffUtilizationList
{
public:
    // How the pane finds its selected row again after a load.
    struct Key
    {
        int isShiftTypeItem = 1;
        std::int32_t groupId = 0;
        std::set<std::int32_t> typeIds;
    };
    using Items = std::vector<std::unique_ptr<CStaffUtilizationListItem>>;

    // The settings of the plan services; no rows, no groups.
    CStaffUtilizationList();

    // Deletes the rows; custom selection becomes true.
    void Clear();
    // Rebuilds the rows for the groups (sorted into tree order first); the
    // filter is the active one or null.
    void Load(qmt_filters::IFilter* filter);
    // The row shown on a grid line (a shift-type row takes two lines with the
    // requirement line shown); -1 for a negative line or one past the rows.
    int GetItemIndexAtRow(int line) const;
    // The first row equal to the key, or the end.
    Items::const_iterator FindItem(const Key& key) const;
    // Drops the rows of which the filter hides any type; the rest keep order.
    void RemoveFilteredItems(qmt_filters::IFilter* filter);
    // Gives every row the separators of the settings.
    void SetSeparators();

    bool showShiftRequirement = false;
    qmt_settings::ISettings* settings;
    bool customSelection = true;
    int dataTypes = 0; // 0 shift types, 1 leave types, 2 both
    Items items;
    std::vector<qmt_data::IGroup*> groups;
};

} // namespace qmt_plan
