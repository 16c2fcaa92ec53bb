#pragma once
// ScheduleItemHelpers.h: what several data-entry dialogs and view windows
// share: the last input of the custom shift and absence dialogs remembered
// in the settings, the groups a view shows read from the settings, and
// questions about computed schedule items (their employees, categories and
// time ranges, and whether two hold the same entry). No state; the data
// object and the settings come from the plan services.

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace qmt_data {
class IAbsence;
class ICustomShift;
class IEmployee;
class IGroup;
class IScheduleItem;
} // namespace qmt_data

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

} // namespace qmt_plan
