#pragma once
// Groups (key "group"): the nodes of the organisation tree into which the
// staff is divided, with their special periods (key "special_period") and
// leave bans (key "leave_ban"), and the depth-first walk over a group and the
// groups below it.
//
// Dates are day numbers; in a range (from, to) 0 leaves that side open.

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class IAbsence;
class IGroupIterator;
class ILeaveBan;
class ILeaveType;
class ILeaveBans;
class IMembership;
class ISpecialPeriod;
class ISpecialPeriods;
class IShiftRequirements;
class ISpecialShiftRequirements;
class ISpecialWeekdayRequirements;
class IShiftType;

class IGroup : public IItem
{
public:
    virtual IGroups* GetCollection() = 0;
    // The special periods of this group and of every group above it that
    // overlap the range: the group's own first, the root's last. 0 for a group
    // outside the tree.
    virtual std::uint32_t GetEffectiveSpecialPeriods(ISpecialPeriod** out, std::uint32_t from,
                                                     std::uint32_t to) = 0;
    virtual ISpecialPeriods* GetSpecialPeriods() = 0;
    // The same for leave bans.
    virtual std::uint32_t GetEffectiveLeaveBans(ILeaveBan** out, std::uint32_t from, std::uint32_t to) = 0;
    virtual ILeaveBans* GetLeaveBans() = 0;
    // Staffing requirement collections.
    virtual ISpecialWeekdayRequirements* GetSpecialWeekdayRequirements() = 0;
    virtual IShiftRequirements* GetShiftRequirements() = 0;
    virtual ISpecialShiftRequirements* GetSpecialShiftRequirements() = 0;
    // Sort key among sibling groups.
    virtual std::int32_t GetPosition() = 0;
    virtual void SetPosition(std::int32_t position) = 0;
    // Null for the root and for groups without a known parent. The setter only
    // stores the pointer; the tree is rebuilt from loaded data.
    virtual IGroup* GetParentGroup() = 0;
    virtual void SetParentGroup(IGroup* parent) = 0;
    // Texts stay valid until they are changed.
    virtual const char16_t* GetName() = 0;
    virtual void SetName(const char16_t* name) = 0;
    virtual const char16_t* GetShortName() = 0;
    virtual void SetShortName(const char16_t* shortName) = 0;
    virtual const char16_t* GetDescription() = 0;
    virtual void SetDescription(const char16_t* description) = 0;
    // Colours are 0x00BBGGRR.
    virtual std::uint32_t GetColorNameFg() = 0;
    virtual void SetColorNameFg(std::uint32_t colour) = 0;
    virtual std::uint32_t GetColorNameBk() = 0;
    virtual void SetColorNameBk(std::uint32_t colour) = 0;
    virtual std::uint32_t GetColorScheduleFg() = 0;
    virtual void SetColorScheduleFg(std::uint32_t colour) = 0;
    virtual std::uint32_t GetColorScheduleBk() = 0;
    virtual void SetColorScheduleBk(std::uint32_t colour) = 0;
    virtual bool GetBoldText() = 0;
    virtual void SetBoldText(bool bold) = 0;
    // Staff required per day: 0 Monday .. 6 Sunday, 7 holiday. Other days read
    // 0 and are not stored.
    virtual std::int32_t GetRequirement(std::uint32_t day) = 0;
    virtual void SetRequirement(std::uint32_t day, std::int32_t value) = 0;
    virtual bool IsRoot() = 0;
    // The root, or a group below it.
    virtual bool IsInTree() = 0;
    // True when the group is in the tree and is `group` or lies below it.
    virtual bool IsWithin(IGroup* group) = 0;
    virtual std::uint32_t GetChildGroupCount() = 0;
    // The groups whose parent is this one, in collection order.
    virtual std::uint32_t GetChildGroups(IGroup** out) = 0;
    virtual std::uint32_t GetMembershipCount() = 0;
    // The memberships in exactly this group, of every employee.
    virtual std::uint32_t GetMemberships(IMembership** out) = 0;
    virtual std::uint32_t GetMemberCount(std::uint32_t from, std::uint32_t to, bool employedOnly) = 0;
    virtual std::uint32_t GetAllMemberCount() = 0;
    // The employees with a membership in this group or a group below it that
    // overlaps the range (every employee for the root), each once, in no
    // defined order. `employedOnly`: only those employed on a day of the
    // membership's part of the range.
    virtual std::uint32_t GetMembers(IEmployee** out, std::uint32_t from, std::uint32_t to,
                                     bool employedOnly) = 0;
    // Every member whatever the dates.
    virtual std::uint32_t GetAllMembers(IEmployee** out) = 0;
    // A walk over this group and every group below it; siblings ordered by
    // position, then by name in the named locale ignoring case (null: the
    // user's default locale; the caller keeps the text alive as long as the
    // iterator). The caller releases the iterator.
    virtual IGroupIterator* CreateIterator(const char16_t* localeName) = 0;
    virtual std::uint32_t GetEffectiveSpecialPeriodCount(std::uint32_t from, std::uint32_t to) = 0;
    // True when a leave ban of this group or a group above it covers the date
    // and bans every leave (filter 0) or the given filter. False outside the tree.
    virtual bool IsLeaveBanned(std::uint32_t date, std::int32_t filter) = 0;
    virtual std::uint32_t GetEffectiveLeaveBanCount(std::uint32_t from, std::uint32_t to) = 0;
    // Staffing counts. A range (from, to) is inclusive and needs both ends with
    // from <= to; an array receives one value per day, index 0 for `from`, and
    // needs room for to - from + 1 values. A range without both ends, or a
    // reversed one, fills nothing. Counts cover the members of this group and
    // of the groups below it on the days of their membership and employment.
    //
    // The members available on each day: the smallest number, over the
    // minutes of the day, of members employed on the day, whose working-time
    // model works on the weekday (and on a whole holiday, on holidays) and who
    // are not absent at that minute (half-day holidays and absences of the
    // plan type count; leave types marked "no absence" do not). The absences
    // in `ignored` are left out and those in `extra` are counted as if they
    // were in the data; counts asked without either are kept for the
    // single-day question below, counts with them are hypothetical and never
    // kept. `out` may be null.
    virtual void GetAvailableStaffCounts(std::uint32_t* out, std::uint32_t from, std::uint32_t to,
                                         std::int32_t planType, IAbsence* const* ignored,
                                         std::uint32_t ignoredCount, IAbsence* const* extra,
                                         std::uint32_t extraCount) = 0;
    // One day's available members, from the kept counts; a miss computes a
    // window of about `prefetchDays` days around the date, growing away from
    // days already known (0: the date alone).
    virtual std::uint32_t GetAvailableStaffCount(std::uint32_t date, std::int32_t planType,
                                                 std::uint32_t prefetchDays) = 0;
    // The staff required on each day; returns the largest.
    virtual std::uint32_t GetDailyRequirements(std::uint32_t* out, std::uint32_t from, std::uint32_t to) = 0;
    // The staff required on the date: the largest value of the special weekday
    // requirements whose period holds the date, else the group's own value,
    // for the date's weekday (7 on a holiday). Parent groups are not asked.
    virtual std::uint32_t GetRequirementOn(std::uint32_t date) = 0;
    // Fixed, cycle and modified shifts of the shift type worked by members at
    // the workplace (null: shifts without a workplace) on each day. Not kept.
    virtual void GetShiftCountsAtWorkplace(std::uint32_t* out, IShiftType* shiftType, IWorkplace* workplace,
                                           std::uint32_t from, std::uint32_t to, std::int32_t planType) = 0;
    // Fixed, cycle and modified shifts of the shift type worked by members on
    // each day (custom shifts and absences do not count); the counts of every
    // shift type of the range are kept. `out` may be null.
    virtual void GetShiftCounts(std::uint32_t* out, IShiftType* shiftType, std::uint32_t from,
                                std::uint32_t to, std::int32_t planType) = 0;
    virtual std::uint32_t GetShiftCountAtWorkplace(std::uint32_t date, IShiftType* shiftType,
                                                   IWorkplace* workplace, std::int32_t planType) = 0;
    // One day's count of GetShiftCounts, windowed as GetAvailableStaffCount;
    // 0 for a shift type the data does not hold.
    virtual std::uint32_t GetShiftCount(std::uint32_t date, IShiftType* shiftType, std::int32_t planType,
                                        std::uint32_t prefetchDays) = 0;
    // The minimum of the shift type's requirement on the date (a special shift
    // requirement of the date first, else the one of its weekday, 7 on a
    // holiday); `maximum` (may be null) receives its maximum. Without a
    // requirement 0, and -1 for no maximum.
    virtual std::int32_t GetShiftRequirementOn(std::uint32_t date, IShiftType* shiftType,
                                               std::int32_t* maximum) = 0;
    // The members employed on the date with an absence of the plan type of one
    // of the leave types on it.
    virtual std::uint32_t GetAbsentCount(ILeaveType* const* leaveTypes, std::uint32_t count,
                                         std::uint32_t date, std::int32_t planType) = 0;
    // Members absent with the leave type on each day, each member once per
    // day; the counts of every leave type of the range are kept. `out` may be
    // null.
    virtual void GetLeaveCounts(std::uint32_t* out, ILeaveType* leaveType, std::uint32_t from,
                                std::uint32_t to, std::int32_t planType) = 0;
    // One day's count of GetLeaveCounts, windowed as GetAvailableStaffCount;
    // 0 for a leave type the data does not hold.
    virtual std::uint32_t GetLeaveCount(std::uint32_t date, ILeaveType* leaveType, std::int32_t planType,
                                        std::uint32_t prefetchDays) = 0;
    // Copies id, position, parent, the texts, colours, bold flag and the eight
    // requirements; not the child collections or the tree flags.
    virtual void CopyFrom(IGroup* other) = 0;
};

// Depth-first over a group and the groups below it, each group before its
// children. A new iterator stands on its start group.
class IGroupIterator
{
public:
    virtual IGroup* GetCurrent() = 0;
    // The next group, or null at the end (and from then on until Reset).
    virtual IGroup* Next() = 0;
    // Back to the start group, which it returns.
    virtual IGroup* Reset() = 0;
    // 0 on the start group, 1 on its children, and so on.
    virtual std::uint32_t GetDepth() = 0;
    virtual void Release() = 0;
    virtual ~IGroupIterator() = default;
};

// In document order, then groups created by later updates; never sorted.
class IGroups
{
public:
    virtual IData* GetData() = 0;
    virtual IGroup* CreateItem() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual std::int32_t GetItems(IGroup** items) = 0;
    virtual IGroup* GetAt(std::int32_t index) = 0;
    virtual IGroup* GetByID(std::int32_t id) = 0;
    // The root of the tree, or null when there is none.
    virtual IGroup* GetRootGroup() = 0;
    virtual ~IGroups() = default;
};

class ILeaveBan : public IItem
{
public:
    virtual ILeaveBans* GetCollection() = 0;
    virtual IGroup* GetGroup() = 0;
    // 0 bans every absence; any other value bans only what asks for that value.
    virtual std::int32_t GetFilter() = 0;
    virtual void SetFilter(std::int32_t filter) = 0;
    virtual const char16_t* GetDescription() = 0;
    virtual void SetDescription(const char16_t* description) = 0;
    virtual std::uint32_t GetStart() = 0;
    virtual void SetStart(std::uint32_t start) = 0;
    // 0: open end.
    virtual std::uint32_t GetEnd() = 0;
    virtual void SetEnd(std::uint32_t end) = 0;
    // Copies id, filter, description, start and end.
    virtual void CopyFrom(ILeaveBan* other) = 0;
};

// Ordered by start, then end (an open end first); equal bans keep load order.
class ILeaveBans
{
public:
    virtual IData* GetData() = 0;
    virtual IGroup* GetOwner() = 0;
    virtual ILeaveBan* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetCount() = 0;
    // The bans that overlap the range, in collection order.
    virtual std::uint32_t GetItemsInRange(ILeaveBan** out, std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetItems(ILeaveBan** out) = 0;
    virtual ILeaveBan* GetAt(std::uint32_t index) = 0;
    virtual ILeaveBan* GetByID(std::int32_t id) = 0;
    virtual ~ILeaveBans() = default;
};

class ISpecialPeriod : public IItem
{
public:
    virtual ISpecialPeriods* GetCollection() = 0;
    virtual IGroup* GetGroup() = 0;
    virtual const char16_t* GetName() = 0;
    virtual void SetName(const char16_t* name) = 0;
    virtual std::uint32_t GetStart() = 0;
    virtual void SetStart(std::uint32_t start) = 0;
    // 0: open end.
    virtual std::uint32_t GetEnd() = 0;
    virtual void SetEnd(std::uint32_t end) = 0;
    virtual std::uint32_t GetColor() = 0;
    virtual void SetColor(std::uint32_t colour) = 0;
    // Copies id, name, start, end and colour.
    virtual void CopyFrom(ISpecialPeriod* other) = 0;
};

// Ordered by start, then end (an open end first); equal periods keep load order.
class ISpecialPeriods
{
public:
    virtual IData* GetData() = 0;
    virtual IGroup* GetOwner() = 0;
    virtual ISpecialPeriod* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetCount() = 0;
    // The periods that overlap the range, in collection order.
    virtual std::uint32_t GetItemsInRange(ISpecialPeriod** out, std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetItems(ISpecialPeriod** out) = 0;
    virtual ISpecialPeriod* GetAt(std::uint32_t index) = 0;
    virtual ISpecialPeriod* GetByID(std::int32_t id) = 0;
    virtual ~ISpecialPeriods() = default;
};

} // namespace qmt_data
