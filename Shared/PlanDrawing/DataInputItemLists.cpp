/*
 * Gathers the schedule items and the menu or combo-box entries that data entry works on. Schedule
 * items come from the employees through Collect, pass the filter in ReleaseFilteredItems and end
 * up sorted in a ScheduleItemList, which releases them when it owns them; the clone functions
 * instead hand copies to a plain vector whose caller must release them. Master-data items become
 * (item, text) pairs in MakeDisplayList, are ordered by SortDisplayList and may then be narrowed
 * by id or category, steps that keep the order. The filling functions append, so a target that
 * already holds entries keeps them; JoinStrings is the exception and starts afresh.
 */
#include "DataInputItemLists.h"

#include "PlanItemHelpers.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "ScheduleDateData.h"

#include <Collation.h>
#include <DataItems.h>
#include <InsertTemplate.h>
#include <NullSafeText.h>
#include <UserFormats.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_surcharges.h>
#include <qmt_data_working_times.h>
#include <qmt_filters.h>
#include <set>

namespace qmt_plan {
namespace {

// Declared without a general body: only the specialisations below exist, since the two item types
// name their hidden flag differently. Using GetDisplayList with another item type needs a further
// specialisation, or the program does not link.
template <class Item> bool IsHidden(Item* item);
template <> bool IsHidden(qmt_data::ILeaveType* item)
{
    return item->IsHidden();
}
template <> bool IsHidden(qmt_data::IWorkplace* item)
{
    return item->GetHidden();
}

// Hidden items go before the texts are made, so no format is expanded for them. Entries already in
// `out` stay and are sorted together with the new ones, and the size answered counts both.
template <class Item, class Collection>
std::size_t GetDisplayList(Collection* collection, DisplayList<Item>& out, std::u16string_view format,
                           bool withoutHidden)
{
    std::vector<Item*> items = qmt_toolkit::detail::AllItems<Item>(collection);
    if (withoutHidden)
        items.erase(std::remove_if(items.begin(), items.end(), [](Item* item) { return IsHidden(item); }),
                    items.end());
    MakeDisplayList(out, items, format);
    SortDisplayList(out);
    return out.size();
}

} // namespace

// With `owning` false the pointers are simply dropped, and whoever else holds them has to release
// them.
ScheduleItemList::~ScheduleItemList()
{
    if (owning)
        for (qmt_data::IScheduleItem* item : items)
            if (item != nullptr)
                item->Release();
}

// Can be called repeatedly on one list: each call appends and then sorts old and new items
// together. Access is judged per employee, so a single call may fetch absences for one employee
// and leave them out for the next.
std::size_t ScheduleItemList::Collect(const std::vector<qmt_data::IEmployee*>& employees, std::uint32_t first,
                                      std::uint32_t last, std::int32_t planType, qmt_filters::IFilter* filter,
                                      bool leaveOutAbsencesOfReadOnly, bool readOnlyHint,
                                      std::uint32_t kindMask)
{
    for (qmt_data::IEmployee* employee : employees) {
        if (employee == nullptr)
            continue;
        const bool readOnly = employee->GetAccessLevel() != qmt_data::AccessReadWrite;
        // Starts again from the caller's mask for each employee; narrowing `kindMask` itself would
        // carry one read-only employee's restriction over to those that follow.
        std::uint32_t mask = kindMask;
        if (leaveOutAbsencesOfReadOnly && readOnly)
            mask &= ~kKindAbsences;
        std::vector<qmt_data::IScheduleItem*> fetched(
            employee->GetScheduleItemCount(first, last, planType, mask));
        // The count and the fetch are two separate calls, so their answers may differ. With a
        // count of 5 and 3 items fetched the vector shrinks to 3, which drops the unfilled null
        // slots; an answer of 7 leaves it at 5, the number of slots there were.
        fetched.resize(std::min<std::size_t>(
            fetched.size(), employee->GetScheduleItems(fetched.data(), first, last, planType, mask)));
        // Only the kept front part is copied. Behind it lie leftovers that may point to released
        // items, and they vanish with `fetched`. The hint reaches the filter only for employees
        // the user may not write.
        items.insert(items.end(), fetched.begin(),
                     ReleaseFilteredItems(fetched.begin(), fetched.end(), filter, readOnlyHint && readOnly));
    }
    std::sort(items.begin(), items.end(), CompareScheduleItems);
    return items.size();
}

// A true answer from TestItem means hide. The range keeps its length, so the caller must use or
// copy only what lies before the returned iterator; the slots after it have unspecified values and
// must not be released again.
std::vector<qmt_data::IScheduleItem*>::iterator
ReleaseFilteredItems(std::vector<qmt_data::IScheduleItem*>::iterator first,
                     std::vector<qmt_data::IScheduleItem*>::iterator last, qmt_filters::IFilter* filter,
                     bool readOnlyHint)
{
    if (filter == nullptr)
        return last;
    // Releasing inside the predicate works because std::remove_if applies it exactly once to each
    // element, so no item is released twice.
    return std::remove_if(first, last, [&](qmt_data::IScheduleItem* item) {
        if (!filter->TestItem(item, readOnlyHint))
            return false;
        item->Release();
        return true;
    });
}

// Passes false for both access flags, so items of read-only employees are fetched and filtered
// like the others.
std::size_t ScheduleItemList::CollectShifts(const std::vector<qmt_data::IEmployee*>& employees,
                                            std::uint32_t first, std::uint32_t last, std::int32_t planType,
                                            qmt_filters::IFilter* filter)
{
    return Collect(employees, first, last, planType, filter, false, false, kKindAllShifts);
}

// The source list keeps its own items, and the clones need a release of their own. Clones already
// in `out` are sorted in with the new ones.
std::size_t CloneShiftItems(std::vector<qmt_data::IScheduleItem*>& out,
                            const std::vector<qmt_data::IScheduleItem*>& items)
{
    for (qmt_data::IScheduleItem* item : items)
        if (item != nullptr && !item->IsAbsence())
            out.push_back(item->Clone());
    std::sort(out.begin(), out.end(), CompareScheduleItems);
    return out.size();
}

// The workplace alone decides: whether an item is an absence is not asked here, unlike in
// CloneShiftItems.
std::size_t CloneItemsWithWorkplace(std::vector<qmt_data::IScheduleItem*>& out,
                                    const std::vector<qmt_data::IScheduleItem*>& items)
{
    for (qmt_data::IScheduleItem* item : items)
        if (item != nullptr && item->GetWorkplace() != nullptr)
            out.push_back(item->Clone());
    std::sort(out.begin(), out.end(), CompareScheduleItems);
    return out.size();
}

// Null items are skipped, so the result can be shorter than `items`, and later steps may use each
// pair's item unchecked. The format "%2: %1" turns the name "Early" with id 7 into "7: Early".
template <class Item>
std::size_t MakeDisplayList(DisplayList<Item>& out, const std::vector<Item*>& items,
                            std::u16string_view format)
{
    for (Item* item : items)
        if (item != nullptr)
            out.emplace_back(
                item, qmt_toolkit::ExpandMessageTemplateOr(
                          format, u"%1", {qmt::TextOrEmpty(item->GetName()), std::int32_t(item->GetID())}));
    return out.size();
}

// Sorts a list of indexes instead of the pairs, then rebuilds the list in that order. It reads
// position and id through each item, so no pair may hold a null item.
template <class Item> void SortDisplayList(DisplayList<Item>& list)
{
    const std::u16string locale = qmt_toolkit::GetConfiguredLocaleNameW();
    // An empty configured name is handed on as null, not as an empty string.
    const char16_t* localeName = locale.empty() ? nullptr : locale.c_str();
    // Sort keys made once: collating on every comparison is slow for long lists.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(list.size());
    // keys[i] belongs to list[i]; the comparison relies on this, so neither may be reordered
    // before the sort is done.
    for (std::size_t i = 0; i < list.size(); ++i)
        keys.emplace_back(qmt_collation::GetSortKeyIgnoreCase(localeName, list[i].second), i);
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Entries with positions 2, 1, 1 and texts "A", "c", "B" give the index order 2, 1, 0, that is
    // "B", "c", "A": position outranks text, and the id settles equal texts. Pairs equal in all
    // three keep their input order.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        Item* x = list[a].first;
        Item* y = list[b].first;
        if (x->GetPosition() != y->GetPosition())
            return x->GetPosition() < y->GetPosition();
        if (keys[a].first != keys[b].first)
            return keys[a].first < keys[b].first;
        return x->GetID() < y->GetID();
    });
    DisplayList<Item> sorted;
    sorted.reserve(list.size());
    // Each index occurs once in `order`, so no text is moved from twice.
    for (std::size_t i : order)
        sorted.push_back(std::move(list[i]));
    list = std::move(sorted);
}

// The ids only select; the order stays that of the list. "7,3,7" keeps the pairs with ids 3 and 7
// where they stand, and an id without a pair has no effect.
template <class Item> std::size_t FilterListByIDs(DisplayList<Item>& list, std::u16string_view ids)
{
    const std::vector<std::int32_t> numbers = ParseNumberList(ids);
    const std::set<std::int32_t> wanted(numbers.begin(), numbers.end());
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& pair) { return wanted.count(pair.first->GetID()) == 0; }),
               list.end());
    return list.size();
}

std::size_t GetLeaveTypeList(qmt_data::ILeaveTypes* leaveTypes, DisplayList<qmt_data::ILeaveType>& out,
                             std::u16string_view format, bool withoutHidden)
{
    return GetDisplayList<qmt_data::ILeaveType>(leaveTypes, out, format, withoutHidden);
}

std::size_t GetWorkplaceList(qmt_data::IWorkplaces* workplaces, DisplayList<qmt_data::IWorkplace>& out,
                             std::u16string_view format, bool withoutHidden)
{
    return GetDisplayList<qmt_data::IWorkplace>(workplaces, out, format, withoutHidden);
}

// Without a data object, or for an unrestricted user, the list stays as it is.
std::size_t RemoveRestrictedLeaveTypes(DisplayList<qmt_data::ILeaveType>& list)
{
    qmt_data::IData* data = GetPlanServices().data;
    if (data == nullptr || !data->IsCurrentUserRestricted())
        return list.size();
    // Without a permit nothing grants a category: category checks deny.
    qmt_data::IUserPermit* user = data->GetCurrentUser();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const auto& pair) {
                                  // A category of 0 or less counts as none and always stays. Of
                                  // types with categories 0, 2 and 5, a user holding only 2 keeps
                                  // the first two; without a permit only the first remains.
                                  const std::int32_t category = pair.first->GetCategory();
                                  return category > 0 && (user == nullptr || !user->HasCategory(category));
                              }),
               list.end());
    return list.size();
}

// Works on bare pointers rather than display pairs and drops null entries as well. The dropped
// items are not released.
std::size_t RemoveHiddenLeaveTypes(std::vector<qmt_data::ILeaveType*>& leaveTypes)
{
    leaveTypes.erase(
        std::remove_if(leaveTypes.begin(), leaveTypes.end(),
                       [](qmt_data::ILeaveType* type) { return type == nullptr || type->IsHidden(); }),
        leaveTypes.end());
    return leaveTypes.size();
}

// `out` is cleared first, so neither the strings nor the separator may refer to its text. The test
// looks at the joined text, not at the position: "", "a", "", "b" with ", " become "a, , b", so
// leading empty strings leave no trace but later ones still get their separator.
void JoinStrings(std::u16string& out, const std::vector<std::u16string>& strings,
                 std::u16string_view separator)
{
    // A separator only once some text stands before it.
    out.clear();
    for (const std::u16string& text : strings) {
        if (!out.empty())
            out += separator;
        out += text;
    }
}

// The template bodies stand only in this source, so other sources can link just the combinations
// instantiated here. A new item type needs its own lines and the header that defines the type.
template std::size_t MakeDisplayList(DisplayList<qmt_data::ILeaveType>&,
                                     const std::vector<qmt_data::ILeaveType*>&, std::u16string_view);
template std::size_t MakeDisplayList(DisplayList<qmt_data::IShiftType>&,
                                     const std::vector<qmt_data::IShiftType*>&, std::u16string_view);
template std::size_t MakeDisplayList(DisplayList<qmt_data::IWorkplace>&,
                                     const std::vector<qmt_data::IWorkplace*>&, std::u16string_view);
template void SortDisplayList(DisplayList<qmt_data::ILeaveType>&);
template void SortDisplayList(DisplayList<qmt_data::IShiftType>&);
template void SortDisplayList(DisplayList<qmt_data::IWorkplace>&);
// Surcharge types, working time models and shift cycles get building and sorting only;
// FilterListByIDs is instantiated for leave types, shift types and workplaces.
template std::size_t MakeDisplayList(DisplayList<qmt_data::ISurchargeType>&,
                                     const std::vector<qmt_data::ISurchargeType*>&, std::u16string_view);
template void SortDisplayList(DisplayList<qmt_data::ISurchargeType>&);
template std::size_t FilterListByIDs(DisplayList<qmt_data::ILeaveType>&, std::u16string_view);
template std::size_t FilterListByIDs(DisplayList<qmt_data::IShiftType>&, std::u16string_view);
template std::size_t FilterListByIDs(DisplayList<qmt_data::IWorkplace>&, std::u16string_view);
template std::size_t MakeDisplayList(DisplayList<qmt_data::IWorkingTimeModel>&,
                                     const std::vector<qmt_data::IWorkingTimeModel*>&, std::u16string_view);
template void SortDisplayList(DisplayList<qmt_data::IWorkingTimeModel>&);
template std::size_t MakeDisplayList(DisplayList<qmt_data::IShiftCycle>&,
                                     const std::vector<qmt_data::IShiftCycle*>&, std::u16string_view);
template void SortDisplayList(DisplayList<qmt_data::IShiftCycle>&);

} // namespace qmt_plan
