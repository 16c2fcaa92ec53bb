#pragma once
// Setting or removing the workplace of planned shifts. A fixed, modified or
// custom shift is sent as an updated copy (same id) with the new workplace;
// a shift from a shift cycle has no item of its own, so it becomes a fixed
// shift of the same shift type with the workplace plus an exception that
// suppresses the cycle on that date. Absences carry no workplace.

#include "AccessChecks.h"
#include "DialogBarInput.h"

#include <cstdint>

namespace qmt_data {
class IItem;
class IWorkplace;
} // namespace qmt_data
namespace qmt_filters {
class IFilter;
}

// Appends the items whose workplace the current user may change (custom
// shifts only with the custom-shift right, shift types only of held
// categories); the vector's size.
std::size_t FilterChangeableScheduleItems(const DataEntryHost& host, ScheduleItemVector& out,
                                          const ScheduleItemVector& items);
// Appends the detached items that give the schedule item the workplace
// (null removes it); the number of items appended to both vectors.
int ChangeItemWorkplace(std::vector<qmt_data::IItem*>& created, std::vector<qmt_data::IItem*>& updated,
                        qmt_data::IScheduleItem* item, qmt_data::IWorkplace* workplace);
// After the deletability check of the items: one document (description
// 27120, 27121 for no workplace), sent when it holds anything. The result
// code, or -1 when nothing was sent.
int SetWorkplaceOfItems(const DataEntryHost& host, const ScheduleItemVector& items,
                        qmt_data::IWorkplace* workplace);
// The same for those items that have a workplace.
int RemoveWorkplaceOfItems(const DataEntryHost& host, const ScheduleItemVector& items);
// The workplace removed from every shift of the employees in the range that
// the filter shows.
int RemoveWorkplaceInRange(const DataEntryHost& host, const EmployeeVector& employees, std::uint32_t first,
                           std::uint32_t last, std::int32_t planType, qmt_filters::IFilter* filter);
// The set-workplace dialog over the items the user may change (one
// employee's shifts on one date); Sent when it sent a change.
DataInputOutcome OpenSetWorkplaceDialog(const DataEntryHost& host, const ScheduleItemVector& items);
