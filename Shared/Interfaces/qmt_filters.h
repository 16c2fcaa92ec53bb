#pragma once
// The host's saved plan filters as the plug-ins see them: the filter that is
// switched on for the views, the reports dialog's filter, the saved filters
// by id or name, and the tests the views and reports make with them. The
// host owns its two working filters (active and reports); a saved filter
// looked up by id or name is made for the caller, who gives it back with
// IFilter::Release.
//
// The order of the operations below is part of the binary contract with the
// plug-ins: new operations go at the end, nothing in between.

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
    // The id of the saved filter this filter shows, -1 when it shows none.
    virtual std::int32_t GetID() const = 0;
    // Gives back a filter made for the caller (it is freed); no effect on the
    // host's working filters.
    virtual void Release() = 0;
};

class IFilters
{
public:
    // The filter switched on for the views, or null.
    virtual IFilter* GetActiveFilter() = 0;
    virtual ~IFilters() = default;
    // The filter the reports dialog edits for the reports (never null).
    virtual IFilter* GetReportsFilter() = 0;
    // The saved filter of the id, made for the caller, or null (always for an
    // id of 0 or less).
    virtual IFilter* GetByID(std::int32_t id) = 0;
    // The first saved filter whose name is exactly the text (letter case
    // counts), made for the caller, or null (also for a null text).
    virtual IFilter* GetByName(const char16_t* name) = 0;
};

} // namespace qmt_filters
