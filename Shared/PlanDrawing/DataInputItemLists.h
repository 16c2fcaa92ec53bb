#pragma once
// DataInputItemLists.h: the lists the data entry works on again and again:
// the schedule items that lie in selected cells (to check, replace, delete
// them or change their workplace), and master-data items with display texts
// for menus and combo boxes, with the small helpers the menus and dialogs
// share: filtering by the user's own id list, dropping hidden items and items
// of categories a restricted user does not hold, joining strings.
//
// Items point into the data module; keep no list across an update of the
// data object.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IEmployee;
class ILeaveType;
class ILeaveTypes;
class IScheduleItem;
class IWorkplace;
class IWorkplaces;
} // namespace qmt_data
namespace qmt_filters {
class IFilter;
}

namespace qmt_plan {

// An owning (by default) list of computed schedule items: destroying it
// releases every item.
struct ScheduleItemList
{
    ScheduleItemList() = default;
    explicit ScheduleItemList(bool owning) : owning(owning) {}
    ~ScheduleItemList();
    ScheduleItemList(const ScheduleItemList&) = delete;
    ScheduleItemList& operator=(const ScheduleItemList&) = delete;

    // Appends the items of every employee from first to last in the plan
    // type with the kinds of the mask, releasing what the filter hides, then
    // sorts the whole list (dates first, then the schedule-item order).
    // `leaveOutAbsencesOfReadOnly` drops absences of employees the user may
    // not write; `readOnlyHint` tells the filter that such absences are shown
    // anonymised. Answers the list's size.
    std::size_t Collect(const std::vector<qmt_data::IEmployee*>& employees, std::uint32_t first,
                        std::uint32_t last, std::int32_t planType, qmt_filters::IFilter* filter,
                        bool leaveOutAbsencesOfReadOnly, bool readOnlyHint, std::uint32_t kindMask);
    // The shifts (mask 15), without access narrowing.
    std::size_t CollectShifts(const std::vector<qmt_data::IEmployee*>& employees, std::uint32_t first,
                              std::uint32_t last, std::int32_t planType, qmt_filters::IFilter* filter);

    bool owning = true;
    std::vector<qmt_data::IScheduleItem*> items;
};

// Releases the items of [first, last) that the filter hides (`readOnlyHint`:
// absences shown anonymised) and answers the end of those it keeps, in
// their order. Without a filter every item is kept.
std::vector<qmt_data::IScheduleItem*>::iterator
ReleaseFilteredItems(std::vector<qmt_data::IScheduleItem*>::iterator first,
                     std::vector<qmt_data::IScheduleItem*>::iterator last, qmt_filters::IFilter* filter,
                     bool readOnlyHint);

// Clones of the items that are not absences (that have a workplace), added to
// `out`, which is then sorted; the caller releases the clones.
std::size_t CloneShiftItems(std::vector<qmt_data::IScheduleItem*>& out,
                            const std::vector<qmt_data::IScheduleItem*>& items);
std::size_t CloneItemsWithWorkplace(std::vector<qmt_data::IScheduleItem*>& out,
                                    const std::vector<qmt_data::IScheduleItem*>& items);

// (item, display text) pairs; the items are not owned.
template <class Item> using DisplayList = std::vector<std::pair<Item*, std::u16string>>;

// The leave types (workplaces) of the collection with the format expanded
// (%1 the name, %2 the id; the bare name when the format does not fit),
// without the hidden ones when asked, in the display-list order: position,
// then text ignoring case in the locale of "LocaleName", then id.
std::size_t GetLeaveTypeList(qmt_data::ILeaveTypes* leaveTypes, DisplayList<qmt_data::ILeaveType>& out,
                             std::u16string_view format, bool withoutHidden);
std::size_t GetWorkplaceList(qmt_data::IWorkplaces* workplaces, DisplayList<qmt_data::IWorkplace>& out,
                             std::u16string_view format, bool withoutHidden);
// Display pairs of items with a name and an id, in the given order.
template <class Item>
std::size_t MakeDisplayList(DisplayList<Item>& out, const std::vector<Item*>& items,
                            std::u16string_view format);
// Sorts a display list in the display-list order.
template <class Item> void SortDisplayList(DisplayList<Item>& list);

// Keeps the pairs whose id stands in the comma-separated id text (each piece
// read as a leading decimal number, so a piece without digits is 0).
template <class Item> std::size_t FilterListByIDs(DisplayList<Item>& list, std::u16string_view ids);
// For a restricted user, drops leave types of a category the user does not
// hold (all categorised ones when the user has no permit).
std::size_t RemoveRestrictedLeaveTypes(DisplayList<qmt_data::ILeaveType>& list);
std::size_t RemoveHiddenLeaveTypes(std::vector<qmt_data::ILeaveType*>& leaveTypes);
// The strings with the separator between neighbours.
void JoinStrings(std::u16string& out, const std::vector<std::u16string>& strings,
                 std::u16string_view separator);

} // namespace qmt_plan
