#pragma once
// ScheduleItemHelpers.h: what several data-entry dialogs and view windows
// share: the last input of the custom shift and absence dialogs remembered
// in the settings, the groups a view shows read from the settings, and
// questions about computed schedule items (their employees, categories and
// time ranges, and whether two hold the same entry). No state; the data
// object and the settings come from the plan services.

#include <cstdint>
#include <qmt_data.h>
#include <set>
#include <utility>
#include <vector>

namespace qmt_plan {

// (start, end) in minutes of the day; an end of 0 is the end of the day.
using TimeRange = std::pair<std::int32_t, std::int32_t>;

// Writes the shift's name, short name, colours, bold flag, parts (times as
// "H:i" texts), actual hours, workplace id (0 without) and no-surcharge flag
// under the "CustomShiftDlgLast..." keys; nothing for null.
void RememberCustomShiftInput(qmt_data::ICustomShift* shift);
// Writes the absence's time of day, its start and end minutes for a time
// range, and its leave type's id under the "ViewAbsencesDlgLastSelected..."
// keys; nothing for null.
void RememberAbsenceInput(qmt_data::IAbsence* absence);

// The groups of the tree named by the names key (when it exists, even empty)
// or else by the ids key; the root group when none is found. Answers the
// set's size.
std::size_t LoadSelectedGroups(std::set<qmt_data::IGroup*>& groups, const char* nameKey, const char* idKey);

// The distinct employees of the items, appended in the order of their
// addresses; answers the list's size.
std::size_t GetScheduleItemEmployees(std::vector<qmt_data::IEmployee*>& employees,
                                     const std::vector<qmt_data::IScheduleItem*>& items);
// The distinct non-zero categories of the items' leave or shift types,
// appended in ascending order; answers the list's size.
std::size_t GetScheduleItemCategories(std::vector<std::int32_t>& categories,
                                      const std::vector<qmt_data::IScheduleItem*>& items);
// The time ranges the item covers, appended; answers the list's size.
std::size_t GetScheduleItemTimeRanges(std::vector<TimeRange>& ranges, qmt_data::IScheduleItem* item);
// Whether two schedule items hold the same entry: kind, shift type,
// workplace, leave type, part of the day, hours and parts, and for custom
// shifts also their names, colours and flags.
bool IsSameScheduleItem(qmt_data::IScheduleItem* a, qmt_data::IScheduleItem* b);

// Files the data items behind a schedule item into a change document so that
// sending it removes the item: the absence or the fixed shift, the modified
// shift and the custom shift as deleted items; for a shift-cycle shift a new
// exception of the cycle on the item's date and plan type as created item.
// `Changes` is a change document with the item maps `created` and `deleted`
// and a static `AddItem(map, item)` that files by data-type key (the REST
// client's CScheduleDataChanges); a template, so that the drawing model needs
// no link to the REST client.
template <class Changes> void AddScheduleItemDeletion(Changes& changes, qmt_data::IScheduleItem* item)
{
    if (item == nullptr)
        return;
    if (qmt_data::IAbsence* absence = item->GetAbsence())
        Changes::AddItem(changes.deleted, absence);
    else if (qmt_data::IFixedShift* fixed = item->GetFixedShift())
        Changes::AddItem(changes.deleted, fixed);
    if (qmt_data::IModifiedShift* modified = item->GetModifiedShift())
        Changes::AddItem(changes.deleted, modified);
    if (qmt_data::ICustomShift* custom = item->GetCustomShift()) {
        Changes::AddItem(changes.deleted, custom);
    } else if (item->IsShiftCycleShift()) {
        qmt_data::IShiftCycleAssignment* assignment = item->GetShiftCycleAssignment();
        if (assignment != nullptr)
            if (qmt_data::IShiftCycleException* exception =
                    assignment->CreateException(item->GetDate(), item->GetPlanType()))
                Changes::AddItem(changes.created, exception);
    }
}

} // namespace qmt_plan
