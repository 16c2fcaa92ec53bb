#pragma once
// StaffUtilizationList.h: the row model of the utilisation pane under the
// schedule grid: an ordered list of rows, each naming one group and the shift
// types or the leave types whose planned or absent members it counts, per
// day. The rows are generated, one per group and type, or come from the
// user's own list of utilisation rows. The utilisation grid computes the
// cells; the schedule reports build their rows with the same list.
//
// Rows point into the data module: load again after every data change.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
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

// One utilisation row. A generated row names one type; the user's own rows
// are stored as small JSON documents in the configuration store:
// {"id": [3, 7],"meta": {"group_id": 2,"name": "Nights","type": "s"}}
// ("s" shift types, "l" leave types).
struct CStaffUtilizationListItem
{
    CStaffUtilizationListItem() = default;
    // A generated row with empty type lists and the default separators.
    CStaffUtilizationListItem(bool isShiftTypeItem, qmt_data::IGroup* group);

    // Reads a stored row from the open schedule's data. False for an empty
    // or malformed document, a type other than "s" and "l", a group that
    // does not exist or is not in the tree, or when none of the ids names a
    // type of the row's kind (ids without one are skipped). The name is kept
    // when the document has none.
    bool FromJSON(std::u16string_view text);
    // The stored document; empty without a group.
    std::u16string ToJSON() const;
    // Adds the ids of the row's types of its kind; answers the group's id,
    // -1 without a group.
    std::int32_t CollectItemIDs(std::set<std::int32_t>& ids) const;

    // The names of the row's types (several in the display-list order)
    // joined by the data-type separator, then, with a group, the group
    // separator and the group's name.
    std::u16string GetDisplayText() const;

    qmt_data::IGroup* group = nullptr;
    int isShiftTypeItem = 1;
    std::vector<qmt_data::IShiftType*> shiftTypes;
    std::vector<qmt_data::ILeaveType*> leaveTypes;
    std::u16string name;
    std::u16string dataTypeSeparator = u", ";
    std::u16string groupSeparator = u" - ";
};

using StaffUtilizationItems = std::vector<std::unique_ptr<CStaffUtilizationListItem>>;

// Appends the user's own rows of the configuration store that read well
// ("CustomStaffUtilizationListItemCount" rows, each from
// "CustomStaffUtilizationListItem_<n>"), only while a schedule is loaded.
// Answers the number of rows in the list afterwards.
std::size_t LoadStaffUtilizationListItems(StaffUtilizationItems& items);

// Reorders shift types or leave types into the display-list order (position,
// then the display text of the template ignoring letter case in the user's
// locale, then the id). Answers the number of items.
std::size_t SortItemsInListOrder(std::vector<qmt_data::IShiftType*>& items, std::u16string_view templateText);
std::size_t SortItemsInListOrder(std::vector<qmt_data::ILeaveType*>& items, std::u16string_view templateText);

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
    using Items = StaffUtilizationItems;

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
