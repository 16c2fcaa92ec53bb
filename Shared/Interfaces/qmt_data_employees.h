#pragma once
// Employees (key "employee"): the people whose rosters are planned, with their
// master data and the child collections that hold everything belonging to
// them; their employment periods (key "employment_period") and memberships in
// groups (key "membership").
//
// Dates are day numbers; in a range (from, to) 0 leaves that side open.

#include "qmt_data_groups.h"
#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class IAbsences;
class IBookings;
class ICustomShifts;
class IEmploymentPeriod;
class IEmploymentPeriods;
class IFixedShifts;
class IIndividualWorkingTimes;
class ILeaveEntitlement;
class ILeaveEntitlements;
class ILeaveType;
class IMemberships;
class IModifiedShifts;
class INotes;
class IOvertimes;
class IScheduleItem;
class IShiftType;
class IShiftCycleAssignments;
class IShiftTypeRestrictions;
class ISurchargeType;

class IEmployee : public IItem
{
public:
    virtual IEmployees* GetCollection() = 0;
    // The thirteen child collections.
    virtual IMemberships* GetMemberships() = 0;
    virtual IAbsences* GetAbsences() = 0;
    virtual ILeaveEntitlements* GetLeaveEntitlements() = 0;
    virtual IShiftTypeRestrictions* GetShiftTypeRestrictions() = 0;
    virtual IFixedShifts* GetFixedShifts() = 0;
    virtual IModifiedShifts* GetModifiedShifts() = 0;
    virtual IShiftCycleAssignments* GetShiftCycleAssignments() = 0;
    virtual ICustomShifts* GetCustomShifts() = 0;
    virtual INotes* GetNotes() = 0;
    virtual IBookings* GetBookings() = 0;
    virtual IEmploymentPeriods* GetEmploymentPeriods() = 0;
    virtual IOvertimes* GetOvertimes() = 0;
    virtual IIndividualWorkingTimes* GetIndividualWorkingTimes() = 0;
    virtual std::int32_t GetPosition() = 0;
    virtual void SetPosition(std::int32_t position) = 0;
    // A code stored as it is.
    virtual std::int32_t GetSex() = 0;
    virtual void SetSex(std::int32_t sex) = 0;
    // 1: no birthday.
    virtual std::uint32_t GetBirthday() = 0;
    virtual void SetBirthday(std::uint32_t birthday) = 0;
    // Texts stay valid until they are changed; setters copy (null: empty).
    virtual const char16_t* GetFirstname() = 0;
    virtual void SetFirstname(const char16_t* text) = 0;
    virtual const char16_t* GetLastname() = 0;
    virtual void SetLastname(const char16_t* text) = 0;
    virtual const char16_t* GetAlias() = 0;
    virtual void SetAlias(const char16_t* text) = 0;
    virtual const char16_t* GetPersonnelNumber() = 0;
    virtual void SetPersonnelNumber(const char16_t* text) = 0;
    virtual const char16_t* GetStreet() = 0;
    virtual void SetStreet(const char16_t* text) = 0;
    virtual const char16_t* GetZip() = 0;
    virtual void SetZip(const char16_t* text) = 0;
    virtual const char16_t* GetTown() = 0;
    virtual void SetTown(const char16_t* text) = 0;
    virtual const char16_t* GetPhone0() = 0;
    virtual void SetPhone0(const char16_t* text) = 0;
    virtual const char16_t* GetPhone1() = 0;
    virtual void SetPhone1(const char16_t* text) = 0;
    virtual const char16_t* GetSalutation() = 0;
    virtual void SetSalutation(const char16_t* text) = 0;
    virtual const char16_t* GetFunction() = 0;
    virtual void SetFunction(const char16_t* text) = 0;
    virtual const char16_t* GetEmail() = 0;
    virtual void SetEmail(const char16_t* text) = 0;
    // Custom fields 0 to 7; another index reads empty and is not stored.
    virtual const char16_t* GetCustomFieldName(std::uint32_t index) = 0;
    virtual void SetCustomFieldName(std::uint32_t index, const char16_t* text) = 0;
    virtual const char16_t* GetCustomFieldValue(std::uint32_t index) = 0;
    virtual void SetCustomFieldValue(std::uint32_t index, const char16_t* text) = 0;
    virtual const char16_t* GetNote() = 0;
    virtual void SetNote(const char16_t* text) = 0;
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
    virtual std::uint32_t GetSpecialPeriodCount(std::uint32_t from, std::uint32_t to) = 0;
    // The special periods of the employee's groups and the groups above them
    // that overlap the range, each once, in no defined order.
    virtual std::uint32_t GetSpecialPeriods(ISpecialPeriod** out, std::uint32_t from, std::uint32_t to) = 0;
    // True when a leave ban of those groups covers the date and bans every
    // leave (filter 0) or the given filter.
    virtual bool IsLeaveBannedOn(std::uint32_t date, std::int32_t filter) = 0;
    virtual std::uint32_t GetLeaveBanCount(std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetLeaveBans(ILeaveBan** out, std::uint32_t from, std::uint32_t to) = 0;
    // Shifts and charged absences of the plan type on days of employment in
    // [from, to], plus the planned-hours bookings over the whole range; each
    // out pointer may be null.
    virtual double GetPlannedHours(std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                   double* shiftHours, double* absenceHours) = 0;
    // The hours owed in [from, to]: for each piece where an individual working
    // time and the employment overlap, its model's target hours, plus the
    // bookings of account 1 over the whole range.
    virtual double GetTargetHours(std::uint32_t from, std::uint32_t to) = 0;
    // The days of employment in [from, to] with a shift of the plan type on
    // weekday `day` (0 Monday to 6 Sunday), or for 7 the holidays of the range
    // that fall on such days; 0 for another index.
    virtual std::uint32_t GetShiftDayCount(std::int32_t day, std::uint32_t from, std::uint32_t to,
                                           std::int32_t planType) = 0;
    virtual std::uint32_t GetCustomShiftCount(std::uint32_t from, std::uint32_t to,
                                              std::int32_t planType) = 0;
    // Fixed (valid), modified and cycle shifts of the shift type on days of
    // employment; 0 for a shift type the data does not hold.
    virtual std::uint32_t GetShiftCountOfType(IShiftType* shiftType, std::uint32_t from, std::uint32_t to,
                                              std::int32_t planType) = 0;
    // Hours and days of the leave type's absences of the plan type on days of
    // employment in [from, to]; 0 for null.
    virtual double GetLeaveTakenInHours(ILeaveType* leaveType, std::uint32_t from, std::uint32_t to,
                                        std::int32_t planType) = 0;
    virtual double GetLeaveTakenInDays(ILeaveType* leaveType, std::uint32_t from, std::uint32_t to,
                                       std::int32_t planType) = 0;
    // The days of employment in [from, to] on which the employee works a shift
    // of the plan type (a night shift also on the day it reaches into),
    // ascending; with `surchargeableOnly`, only shifts that earn surcharges.
    virtual std::uint32_t GetWorkDayCount(std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                          bool surchargeableOnly) = 0;
    virtual std::uint32_t GetWorkDays(std::uint32_t* out, std::uint32_t from, std::uint32_t to,
                                      std::int32_t planType, bool surchargeableOnly) = 0;
    // The merged working minutes of the date, as disjoint ascending ranges
    // (start and end minutes, an end of 0 for 24:00), with the part of the
    // previous day's night shifts after midnight; 0 on a day outside
    // employment. Arrays of 1440 entries always suffice; either may be null.
    virtual std::uint32_t GetWorkIntervalCount(std::uint32_t date, std::int32_t planType,
                                               bool surchargeableOnly) = 0;
    virtual std::uint32_t GetWorkIntervals(std::int32_t* starts, std::int32_t* ends, std::uint32_t date,
                                           std::int32_t planType, bool surchargeableOnly) = 0;
    // The surchargeable minutes worked in [from, to] inside the surcharge
    // type's windows; 0 for a surcharge type the data does not hold and for a
    // range without both ends.
    virtual std::uint32_t GetSurchargeMinutes(ISurchargeType* surchargeType, std::uint32_t from,
                                              std::uint32_t to, std::int32_t planType,
                                              bool ignoreHolidayTimeOfDay) = 0;
    // The day schedule of [from, to] on days of employment: for each
    // employment interval, the valid fixed shifts (mask bit 1), cycle shifts
    // (2), modified shifts (4), custom shifts (8) and absences (16) of the plan
    // type. With an array the caller owns and releases every item; with null
    // they are only counted.
    virtual std::uint32_t GetScheduleItems(IScheduleItem** out, std::uint32_t from, std::uint32_t to,
                                           std::int32_t planType, std::uint32_t kindMask) = 0;
    virtual std::uint32_t GetScheduleItemCount(std::uint32_t from, std::uint32_t to, std::int32_t planType,
                                               std::uint32_t kindMask) = 0;
    // Overtimes on days of employment plus the overtime bookings of the range,
    // less the hours of absences whose leave type deducts overtime.
    virtual double GetOvertimeHours(std::uint32_t from, std::uint32_t to, std::int32_t planType) = 0;
    // Entitlement plus remainder of the year; each out pointer may be null.
    // A null or not-entitled leave type gives 0 in days; without a record the
    // type's default entitlement in days.
    virtual double GetLeaveEntitlement(ILeaveType* leaveType, std::int32_t year, double* entitlement,
                                       double* remaining, bool* inDays) = 0;
    // Hours to days (toDays) or days to hours with the average daily hours of
    // the model of the year after `year` (leave of `year` carried into the
    // next year); 0 without one. Leave of a year in that year's own days is
    // converted with the model of that year (IIndividualWorkingTimes::
    // GetWorkingTimeModel over the year), not with this.
    virtual double ConvertHoursDays(double value, std::int32_t year, bool toDays) = 0;
    // A detached entitlement for year + 1 carrying over what is left of the
    // year, or null; the caller sends and releases it. A remainder that must
    // change its unit is converted with the daily hours of year + 1; null also
    // when year + 1 has none (the type carries an entitlement and is carried
    // over or kept, yet no item: the remainder cannot be carried).
    virtual ILeaveEntitlement* CreateNextYearEntitlement(ILeaveType* leaveType, std::int32_t year, bool keep,
                                                         std::int32_t planType) = 0;
    // A detached copy of the date's year entitlement whose carried-over
    // remainder is cut to what was taken by the date, or null when nothing
    // lapses.
    virtual ILeaveEntitlement* ExpireRemainingLeave(ILeaveType* leaveType, std::uint32_t date,
                                                    std::int32_t planType) = 0;
    // The current user's access to the employee: 0 none, 1 read-only, 2
    // read-and-write.
    virtual std::int32_t GetAccessLevel() = 0;
    // Employed on at least one day of the range; with `wholeRange`, on every day.
    virtual bool IsEmployed(std::uint32_t from, std::uint32_t to, bool wholeRange) = 0;
    virtual bool IsEmployedOn(std::uint32_t date) = 0;
    // True without any employment period, or when every period has ended
    // before the date.
    virtual bool HasLeftBefore(std::uint32_t date) = 0;
    // -1 no working day (not employed, no model, not a workday of the model,
    // a whole holiday), 0 a working day, 1 the first half worked, 2 the second.
    virtual std::int32_t GetWorkingDayType(std::uint32_t date) = 0;
    virtual std::uint32_t GetAllGroupCount() = 0;
    // The root group and every group of a membership (any dates) with the
    // groups above it, each once, in no defined order.
    virtual std::uint32_t GetAllGroups(IGroup** out) = 0;
    virtual std::uint32_t GetGroupCount() = 0;
    // The groups of the memberships alone, each once.
    virtual std::uint32_t GetGroups(IGroup** out) = 0;
    // Copies id, position, sex, birthday, the texts, custom fields, note,
    // colours and bold flag; no child item and not the access level.
    virtual void CopyFrom(IEmployee* other) = 0;
    // Drops the answers the employee keeps of its ranges (planned, target and
    // overtime hours, shift days and counts, surcharge minutes, leave taken);
    // the next question computes them again, with the same result while the
    // data stays. A caller that asks about many employees over many ranges
    // (the statistics reports) releases each employee it has finished with,
    // so that it holds one employee's answers at a time, not every one's.
    virtual void ReleaseAnswers() = 0;
};

// In document order, then employees created by later updates; never sorted.
class IEmployees
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* CreateItem() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual std::int32_t GetItems(IEmployee** items) = 0;
    virtual IEmployee* GetAt(std::int32_t index) = 0;
    virtual IEmployee* GetByID(std::int32_t id) = 0;
    // The members of the list available on the date for the plan type, by the
    // rule of IGroup::GetAvailableStaffCounts; no membership is consulted.
    virtual std::uint32_t CountAvailableStaffOf(IEmployee* const* employees, std::uint32_t count,
                                                std::uint32_t date, std::int32_t planType) = 0;
    // The schedule items of [from, to] of a list of employees in one question:
    // each employee's as IEmployee::GetScheduleItems gives them with its own
    // kind mask (kindMasks[i] for employees[i]), the first employee's first.
    // The items are made only when all of them fit in `capacity` (the caller
    // owns and releases each), and `ends[i]` (when not null) is then the index
    // after the last item of employees[i]. Answers how many items there are
    // either way, so a caller whose array was too small asks again once.
    virtual std::uint32_t GetScheduleItemsOf(IEmployee* const* employees, const std::uint32_t* kindMasks,
                                             std::uint32_t count, std::uint32_t from, std::uint32_t to,
                                             std::int32_t planType, IScheduleItem** out,
                                             std::uint32_t capacity, std::uint32_t* ends) = 0;
    virtual ~IEmployees() = default;
};

class IEmploymentPeriod : public IItem
{
public:
    virtual IEmploymentPeriods* GetCollection() = 0;
    virtual IEmployee* GetEmployee() = 0;
    // 0: no start (reaches back without limit).
    virtual std::uint32_t GetStart() = 0;
    virtual void SetStart(std::uint32_t start) = 0;
    // Last day, inclusive; 0: open.
    virtual std::uint32_t GetEnd() = 0;
    virtual void SetEnd(std::uint32_t end) = 0;
    virtual const char16_t* GetDescription() = 0;
    virtual void SetDescription(const char16_t* description) = 0;
    // Copies id, start, end and description.
    virtual void CopyFrom(IEmploymentPeriod* other) = 0;
};

// Ordered by start, then end (an open end last); equal periods keep load order.
class IEmploymentPeriods
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual IEmploymentPeriod* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetCount() = 0;
    // The periods that overlap the range, in collection order.
    virtual std::uint32_t GetItemsInRange(IEmploymentPeriod** out, std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetItems(IEmploymentPeriod** out) = 0;
    virtual IEmploymentPeriod* GetAt(std::uint32_t index) = 0;
    virtual IEmploymentPeriod* GetByID(std::int32_t id) = 0;
    // The smallest start (0 when a period has none); 9999-12-31 without periods.
    virtual std::uint32_t GetFirstStart() = 0;
    // 0 when a period is open, else the largest end; 1601-01-01 without periods.
    virtual std::uint32_t GetLastEnd() = 0;
    virtual std::uint32_t GetIntervalCount(std::uint32_t from, std::uint32_t to) = 0;
    // The employment as merged intervals clipped to the range; each array may
    // be null.
    virtual std::uint32_t GetIntervals(std::uint32_t* starts, std::uint32_t* ends, std::uint32_t from,
                                       std::uint32_t to) = 0;
    // The merged interval that holds the date; false when none does.
    virtual bool GetIntervalAt(std::uint32_t* start, std::uint32_t* end, std::uint32_t date) = 0;
    virtual ~IEmploymentPeriods() = default;
};

class IMembership : public IItem
{
public:
    virtual IMemberships* GetCollection() = 0;
    virtual IEmployee* GetEmployee() = 0;
    virtual IGroup* GetGroup() = 0;
    virtual void SetGroup(IGroup* group) = 0;
    // 0: no start.
    virtual std::uint32_t GetStart() = 0;
    virtual void SetStart(std::uint32_t start) = 0;
    // Last day, inclusive; 0: open.
    virtual std::uint32_t GetEnd() = 0;
    virtual void SetEnd(std::uint32_t end) = 0;
    virtual std::int32_t GetRate() = 0;
    virtual void SetRate(std::int32_t rate) = 0;
    // Copies id, group, start, end and rate.
    virtual void CopyFrom(IMembership* other) = 0;
};

// Ordered by group, then start, then end (an open end last); equal
// memberships keep load order.
class IMemberships
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual IMembership* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to, bool employedOnly) = 0;
    virtual std::uint32_t GetCount() = 0;
    // The memberships that overlap the range, in collection order;
    // `employedOnly`: only those whose part of the range meets the employment.
    virtual std::uint32_t GetItemsInRange(IMembership** out, std::uint32_t from, std::uint32_t to,
                                          bool employedOnly) = 0;
    virtual std::uint32_t GetItems(IMembership** out) = 0;
    virtual IMembership* GetAt(std::uint32_t index) = 0;
    virtual IMembership* GetByID(std::int32_t id) = 0;
    // A member of the group (or of a group below it) on the date; always for
    // the root group. Employment is not consulted.
    virtual bool IsMemberOn(IGroup* group, std::uint32_t date) = 0;
    // A member of the group or a group below it on any date; always for the root.
    virtual bool IsMemberOf(IGroup* group) = 0;
    virtual std::uint32_t GetIntervalCount(IGroup* group, std::uint32_t from, std::uint32_t to,
                                           bool employedOnly) = 0;
    // The days of membership in the group or below it, merged. Without
    // `employedOnly` the range does not limit them; with it they are
    // intersected with the employment within the range.
    virtual std::uint32_t GetIntervals(std::uint32_t* starts, std::uint32_t* ends, IGroup* group,
                                       std::uint32_t from, std::uint32_t to, bool employedOnly) = 0;
    virtual ~IMemberships() = default;
};

} // namespace qmt_data
