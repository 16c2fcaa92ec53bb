#pragma once
// The host's saved plan filters as the plug-ins see them: the filter that is
// switched on for the views, and the tests the views and reports make with
// it. The host owns every filter; callers never free one.
//
// The order of the operations below is part of the binary contract with the
// plug-ins: add nothing in between.

#include <cstdint>

namespace qmt_data {
class ILeaveType;
class IScheduleItem;
class IShiftType;
} // namespace qmt_data

namespace qmt_filters {

class IFilter
{
public:
    // True when the filter hides the schedule item by its shift-type,
    // workplace or leave-type rules; `anonymised` tells that absences are
    // shown without their leave type (a hint only).
    virtual bool TestItem(qmt_data::IScheduleItem* item, bool anonymised) = 0;
    // Rule 1 hides every shift type, rule 4 those not listed.
    virtual bool IsShiftTypeHidden(qmt_data::IShiftType* shiftType) = 0;
    // Rule 1 hides every leave type, a rule other than 0 and 1 those not listed.
    virtual bool IsLeaveTypeHidden(qmt_data::ILeaveType* leaveType) = 0;
    virtual std::int32_t GetShiftTypeRule() = 0;
    virtual std::int32_t GetLeaveTypeRule() = 0;
    // Not 0 when the filter hides overtime entries.
    virtual std::int32_t GetOvertimeRule() = 0;
    // The filter's name, or its generated description when the name is empty.
    virtual const char16_t* GetDisplayName() = 0;
    virtual ~IFilter() = default;
};

class IFilters
{
public:
    // The filter switched on for the views, or null.
    virtual IFilter* GetActiveFilter() = 0;
    virtual ~IFilters() = default;
};

} // namespace qmt_filters
