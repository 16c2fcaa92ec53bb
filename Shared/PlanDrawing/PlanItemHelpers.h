#pragma once
// PlanItemHelpers.h: small operations on plan items that the drawing model,
// the data entry and the view windows share: the order of an employee's
// schedule items of a day, the employee items of a date range (notes,
// overtimes, leave bans), the employees behind a grid row, and the order and
// display name of a set of groups. Free functions without state; the data
// object and the settings come from the plan services. Results point into the
// data module: keep them no longer than until its next update.

#include <cstdint>
#include <string>
#include <vector>

namespace qmt_data {
class IEmployee;
class IGroup;
class ILeaveBan;
class INote;
class IOvertime;
class IScheduleItem;
} // namespace qmt_data

namespace qmt_plan {

// A grid row: a group row has the group set, an employee row the employee.
struct RowReference
{
    qmt_data::IGroup* group = nullptr;
    qmt_data::IEmployee* employee = nullptr;
};

// Day class of a date: 7 when the data object reports a holiday, else the
// weekday 0 Monday to 6 Sunday.
int GetDayClass(std::uint32_t date);
// The weekday of a day number, 0 Monday to 6 Sunday.
constexpr int GetWeekdayOf(std::uint32_t date)
{
    return int(((date + 1) % 7 + 6) % 7);
}

// The time of day (minutes taken modulo a day) in a time format ("H:i"
// when empty).
std::u16string FormatTimeOfDay(std::int32_t minutes, std::u16string_view format);

// The numbers of a comma-separated list, empty pieces included: each piece
// read as a leading decimal number (blanks before it allowed), 0 when it
// holds none. An empty text gives an empty list.
std::vector<std::int32_t> ParseNumberList(std::u16string_view text);

// Strict weak order of schedule items: by date; on one date shifts before
// absences; shifts by start time, then custom, then modified, then shift-type
// position, short name, kind and id; absences by their time window, then
// leave-type position, short name and id.
bool CompareScheduleItems(qmt_data::IScheduleItem* a, qmt_data::IScheduleItem* b);
// Minutes after midnight of a shift entry's first part.
int GetScheduleItemStartTime(qmt_data::IScheduleItem* item);

// The employee's notes within his employment between the dates (both
// included), appended; with `onlyIfWritable` nothing unless the user may
// write the employee. Answers the list's new length.
std::size_t AppendEmployeeItemsInRange(std::vector<qmt_data::INote*>& list, qmt_data::IEmployee* employee,
                                       std::uint32_t first, std::uint32_t last, bool onlyIfWritable);
// The employee's overtime entries within his employment, appended.
std::size_t AppendEmployeeOvertimesInRange(std::vector<qmt_data::IOvertime*>& list,
                                           qmt_data::IEmployee* employee, std::uint32_t first,
                                           std::uint32_t last);
// For each employment interval within the dates, the leave bans of the
// employee's groups; each ban once.
std::size_t GetEmployeeLeaveBansInRange(std::vector<qmt_data::ILeaveBan*>& list,
                                        qmt_data::IEmployee* employee, std::uint32_t first,
                                        std::uint32_t last);
// Every member of a group row (any dates), or the employee of an employee row.
std::size_t GetRowEmployees(std::vector<qmt_data::IEmployee*>& list, const RowReference& row);

// Asks the resource text as a yes/no question (the question icon); true
// when the user chose Yes. Closing the box, or a box nobody can answer,
// counts as No.
bool AskQuestion(int stringId);

// Reorders the groups into group-tree order; groups outside the tree follow
// in their previous order. Answers the count.
std::size_t SortGroupsByHierarchy(std::vector<qmt_data::IGroup*>& groups);
// The names of the groups in tree order joined by the union or intersection
// separator, inside the mode's brackets template when there are two or more.
std::u16string GetGroupsDisplayName(const std::vector<qmt_data::IGroup*>& groups, bool groupsUnion);

} // namespace qmt_plan
