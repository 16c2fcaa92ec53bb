#pragma once
// ChildItemTraits.h: the child items of an employee as the staff dialogs'
// pages and their diff (ChildItemDiff.h) see them: the item interface, the
// fields whose change makes an item count as changed (Same), and for pages
// matched by key the order of the key (KeyLess). Fields not compared (the
// employee, a membership's group, a booking's account) never make an item
// count as changed; a changed item is still posted whole.
//
// Texts compare whole and case-sensitively, a missing text as empty;
// doubles compare exactly (7.5 equals 7.50); referenced master-data items
// (a leave type, a shift type, a cycle, a model) compare by identity.

#include <cstdint>
#include <functional>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_shifts.h>
#include <qmt_data_working_times.h>
#include <string_view>
#include <tuple>

namespace qmt_staff {

inline bool SameText(const char16_t* a, const char16_t* b)
{
    return std::u16string_view(a != nullptr ? a : u"") == std::u16string_view(b != nullptr ? b : u"");
}

// A total order on referenced items that stands for identity: by id, so
// that documents list keys in a repeatable order, then by address, so that
// two distinct items never share a key.
inline bool ReferenceLess(qmt_data::IItem* a, qmt_data::IItem* b)
{
    const std::int32_t idA = a != nullptr ? a->GetID() : 0;
    const std::int32_t idB = b != nullptr ? b->GetID() : 0;
    if (idA != idB)
        return idA < idB;
    return std::less<qmt_data::IItem*>()(a, b);
}

// Matched by id.
struct MembershipTraits
{
    using Item = qmt_data::IMembership;
    static bool Same(Item* a, Item* b)
    {
        return a->GetStart() == b->GetStart() && a->GetEnd() == b->GetEnd() && a->GetRate() == b->GetRate();
    }
};

// Matched by id.
struct EmploymentPeriodTraits
{
    using Item = qmt_data::IEmploymentPeriod;
    static bool Same(Item* a, Item* b)
    {
        return a->GetStart() == b->GetStart() && a->GetEnd() == b->GetEnd() &&
               SameText(a->GetDescription(), b->GetDescription());
    }
};

// Matched by key: the date.
struct IndividualWorkingTimeTraits
{
    using Item = qmt_data::IIndividualWorkingTime;
    static bool KeyLess(Item* a, Item* b) { return a->GetDate() < b->GetDate(); }
    static bool Same(Item* a, Item* b)
    {
        return a->GetWorkingTimeModel() == b->GetWorkingTimeModel() &&
               SameText(a->GetDescription(), b->GetDescription());
    }
};

// Matched by key: the leave type, then the year.
struct LeaveEntitlementTraits
{
    using Item = qmt_data::ILeaveEntitlement;
    static bool KeyLess(Item* a, Item* b)
    {
        if (a->GetLeaveType() != b->GetLeaveType())
            return ReferenceLess(a->GetLeaveType(), b->GetLeaveType());
        return a->GetYear() < b->GetYear();
    }
    static bool Same(Item* a, Item* b)
    {
        return a->GetEntitlement() == b->GetEntitlement() &&
               a->GetRemainingFromPreviousYear() == b->GetRemainingFromPreviousYear() &&
               a->IsInDays() == b->IsInDays();
    }
};

// Matched by id.
struct ShiftCycleAssignmentTraits
{
    using Item = qmt_data::IShiftCycleAssignment;
    static bool Same(Item* a, Item* b)
    {
        return a->GetStart() == b->GetStart() && a->GetEnd() == b->GetEnd() &&
               a->GetStartOffset() == b->GetStartOffset() && a->GetShiftCycle() == b->GetShiftCycle();
    }
};

// Matched by key: the shift type, then the weekday (7 holidays).
struct ShiftTypeRestrictionTraits
{
    using Item = qmt_data::IShiftTypeRestriction;
    static bool KeyLess(Item* a, Item* b)
    {
        if (a->GetShiftType() != b->GetShiftType())
            return ReferenceLess(a->GetShiftType(), b->GetShiftType());
        return a->GetWeekday() < b->GetWeekday();
    }
    static bool Same(Item* a, Item* b) { return a->GetRestriction() == b->GetRestriction(); }
};

// Matched by id.
struct BookingTraits
{
    using Item = qmt_data::IBooking;
    static bool Same(Item* a, Item* b)
    {
        return a->GetDate() == b->GetDate() && a->GetValue() == b->GetValue() &&
               SameText(a->GetDescription(), b->GetDescription());
    }
};

} // namespace qmt_staff
