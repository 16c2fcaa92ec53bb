#pragma once
// The access checks that every data input runs before it changes anything.
// Each returns true to go on; with showMessages a refusal shows its message
// (menus ask silently). A user who is read-only for the whole schedule is
// refused without any message: the inputs simply do nothing.

#include "DataEntryHost.h"

#include <cstdint>
#include <vector>

namespace qmt_data {
class IEmployee;
class IGroup;
class IScheduleItem;
} // namespace qmt_data

using EmployeeVector = std::vector<qmt_data::IEmployee*>;
using ScheduleItemVector = std::vector<qmt_data::IScheduleItem*>;

// False with message 501 for an empty list.
bool RequireEmployees(const EmployeeVector& employees);
bool CheckEmployeesWritable(const DataEntryHost& host, const EmployeeVector& employees, bool showMessages);
bool CheckGroupWritable(const DataEntryHost& host, qmt_data::IGroup* group, bool showMessages);
bool CheckCategories(const DataEntryHost& host, const std::vector<std::int32_t>& categories,
                     bool showMessages);
// The checks every entry of a type into cells starts with, all with
// messages: some employee, all of them writable, the type's category held.
bool CheckEntryAllowed(const DataEntryHost& host, const EmployeeVector& employees, std::int32_t category);
// A category is held when it is 0, the user is not restricted, or the
// user holds it (no message; menus and filters ask this).
bool HoldsCategory(const DataEntryHost& host, std::int32_t category);
bool CanScheduleCustomShifts(const DataEntryHost& host, bool showMessages);
// The items' employees writable, their categories held, the custom-shift
// right for custom shifts; for a deletion that is no replacement, the
// confirmation question when "ViewDataInputConfirmDeleteItem" is on.
bool CheckItemsDeletable(const DataEntryHost& host, const ScheduleItemVector& items, bool forDeletion,
                         bool forReplacement, bool showMessages);

// An entry that fills the days from first to last (either order) day by day
// for `rows` rows (employees; 1 for a group's requirement): true while it
// stays within the bounds of DateRange.h (CheckEntryRange); otherwise false
// after message 27063 (too many days) or 27064 (too many cells), before
// anything of the entry is built or asked.
bool CheckEntryWithinBounds(std::uint32_t first, std::uint32_t last, std::size_t rows);

// The category of a schedule item: its leave type's for an absence, else
// its shift type's; 0 without one.
std::int32_t GetScheduleItemCategory(qmt_data::IScheduleItem* item);
