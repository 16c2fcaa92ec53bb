#pragma once
// Leave types (key "leave_type"): kinds of absence with their charge rules and
// entitlement rules; leave entitlements (key "leave_entitlement"): an
// employee's yearly entitlement of a leave type; absences (key "absence"): an
// employee away on a date for a leave type.
//
// Day indexes are 0 Monday to 6 Sunday and 7 holiday; an index outside the
// range reads as false and is not stored.

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class IAbsences;
class ILeaveEntitlements;

// How an absence is charged: 0 not at all, 1 its own hours, any other value
// the charge hours per day in proportion to the day's hours.
enum LeaveChargeType : std::int32_t
{
    ChargeNone = 0,
    ChargeOwnHours = 1,
    ChargeFixedHours = 2,
};

// 0 whole day, 1 first half (until 12:00), 2 second half, 3 a time range.
enum TimeOfDay : std::int32_t
{
    WholeDay = 0,
    FirstHalf = 1,
    SecondHalf = 2,
    TimeRange = 3,
};

class ILeaveType : public IItem
{
public:
    virtual ILeaveTypes* GetCollection() = 0;
    virtual std::int32_t GetPosition() = 0;
    virtual void SetPosition(std::int32_t position) = 0;
    virtual const char16_t* GetName() = 0;
    virtual void SetName(const char16_t* name) = 0;
    virtual const char16_t* GetShortName() = 0;
    virtual void SetShortName(const char16_t* shortName) = 0;
    virtual std::uint32_t GetColorText() = 0;
    virtual void SetColorText(std::uint32_t colour) = 0;
    virtual std::uint32_t GetColorBar() = 0;
    virtual void SetColorBar(std::uint32_t colour) = 0;
    virtual std::uint32_t GetColorBk() = 0;
    virtual void SetColorBk(std::uint32_t colour) = 0;
    virtual bool GetBoldText() = 0;
    virtual void SetBoldText(bool bold) = 0;
    virtual std::int32_t GetChargeType() = 0;
    virtual void SetChargeType(std::int32_t chargeType) = 0;
    virtual double GetChargeHours() = 0;
    virtual void SetChargeHours(double hours) = 0;
    virtual bool GetEntitled() = 0;
    virtual void SetEntitled(bool entitled) = 0;
    virtual double GetDefaultEntitlementInDays() = 0;
    virtual void SetDefaultEntitlementInDays(double days) = 0;
    virtual bool GetEntitlementCarryOver() = 0;
    virtual void SetEntitlementCarryOver(bool carryOver) = 0;
    // Absences count on every day; otherwise only on the model's workdays.
    virtual bool GetCountAll() = 0;
    virtual void SetCountAll(bool countAll) = 0;
    virtual bool GetNoAbsence() = 0;
    virtual void SetNoAbsence(bool noAbsence) = 0;
    virtual bool GetDeductOvertimeHours() = 0;
    virtual void SetDeductOvertimeHours(bool deduct) = 0;
    virtual std::int32_t GetCategory() = 0;
    virtual void SetCategory(std::int32_t category) = 0;
    virtual bool IsValidDay(std::int32_t day) = 0;
    virtual void SetValidDay(std::int32_t day, bool valid) = 0;
    virtual bool IsHidden() = 0;
    virtual void SetHidden(bool hidden) = 0;
    // Copies every field, the id included, through the setters.
    virtual void CopyFrom(ILeaveType* other) = 0;
    // IsValidDay(7) on a holiday (whole or half), else that of the weekday.
    virtual bool IsValidOn(std::uint32_t date) = 0;
};

// In document order, then leave types created by later updates; never sorted.
class ILeaveTypes
{
public:
    virtual IData* GetData() = 0;
    virtual ILeaveType* CreateItem() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual std::int32_t GetItems(ILeaveType** items) = 0;
    virtual ILeaveType* GetAt(std::int32_t index) = 0;
    virtual ILeaveType* GetByID(std::int32_t id) = 0;
    virtual ~ILeaveTypes() = default;
};

class ILeaveEntitlement : public IItem
{
public:
    virtual ILeaveEntitlements* GetCollection() = 0;
    virtual IEmployee* GetEmployee() = 0;
    // Null only in a fresh detached item or one read without a leave type.
    virtual ILeaveType* GetLeaveType() = 0;
    virtual void SetLeaveType(ILeaveType* leaveType) = 0;
    virtual std::int32_t GetYear() = 0;
    virtual void SetYear(std::int32_t year) = 0;
    virtual double GetEntitlement() = 0;
    virtual void SetEntitlement(double entitlement) = 0;
    virtual double GetRemainingFromPreviousYear() = 0;
    virtual void SetRemainingFromPreviousYear(double remaining) = 0;
    // True: both amounts are days; false: hours.
    virtual bool IsInDays() = 0;
    virtual void SetInDays(bool inDays) = 0;
    // Copies id, leave type, year, both amounts and the in-days flag.
    virtual void CopyFrom(ILeaveEntitlement* other) = 0;
};

// Ordered by leave type, then year; equal entries keep load order.
class ILeaveEntitlements
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual ILeaveEntitlement* CreateItem() = 0;
    virtual std::uint32_t GetCount() = 0;
    virtual std::uint32_t GetItems(ILeaveEntitlement** out) = 0;
    // The first entitlement of exactly that leave type and year, or null.
    virtual ILeaveEntitlement* Find(ILeaveType* leaveType, std::int32_t year) = 0;
    virtual ILeaveEntitlement* GetAt(std::uint32_t index) = 0;
    virtual ILeaveEntitlement* GetByID(std::int32_t id) = 0;
    virtual ~ILeaveEntitlements() = default;
};

class IAbsence : public IItem
{
public:
    virtual IAbsences* GetCollection() = 0;
    virtual IEmployee* GetEmployee() = 0;
    virtual std::uint32_t GetDate() = 0;
    virtual void SetDate(std::uint32_t date) = 0;
    // Null only in a fresh detached item or one read without a leave type;
    // such an absence counts nothing.
    virtual ILeaveType* GetLeaveType() = 0;
    virtual void SetLeaveType(ILeaveType* leaveType) = 0;
    virtual std::int32_t GetTimeOfDay() = 0;
    virtual void SetTimeOfDay(std::int32_t timeOfDay) = 0;
    // Minutes after midnight, used with a time range; an end not after the
    // start is on the next day (0: midnight at the end of the day).
    virtual std::int32_t GetStartAt() = 0;
    virtual void SetStartAt(std::int32_t minutes) = 0;
    virtual std::int32_t GetEndAt() = 0;
    virtual void SetEndAt(std::int32_t minutes) = 0;
    // 0 actual plan, 1 target plan.
    virtual std::int32_t GetPlanType() = 0;
    virtual void SetPlanType(std::int32_t planType) = 0;
    // The hours, days and charged hours the absence is worth, by the model of
    // the employee's individual working times on the date and the holidays.
    virtual double GetHours() = 0;
    virtual double GetDays() = 0;
    virtual double GetChargedHours() = 0;
    // Copies id, leave type, date, time of day, start, end and plan type.
    virtual void CopyFrom(IAbsence* other) = 0;
};

// Ordered by plan type, then date; absences of one plan type and date keep
// load order. `to` 0: no upper bound.
class IAbsences
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual IAbsence* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to, std::int32_t planType) = 0;
    virtual std::uint32_t GetCount() = 0;
    // The absences of the plan type with from <= date <= to, by date.
    virtual std::uint32_t GetItemsInRange(IAbsence** out, std::uint32_t from, std::uint32_t to,
                                          std::int32_t planType) = 0;
    virtual std::uint32_t GetItems(IAbsence** out) = 0;
    virtual IAbsence* GetAt(std::uint32_t index) = 0;
    virtual IAbsence* GetByID(std::int32_t id) = 0;
    virtual std::uint32_t GetCountInEmployment(std::uint32_t from, std::uint32_t to,
                                               std::int32_t planType) = 0;
    // Those of the range that lie in the employee's employment.
    virtual std::uint32_t GetItemsInEmployment(IAbsence** out, std::uint32_t from, std::uint32_t to,
                                               std::int32_t planType) = 0;
    // The hours of those in employment whose leave type deducts overtime.
    virtual double GetDeductedOvertimeHours(std::uint32_t from, std::uint32_t to, std::int32_t planType) = 0;
    virtual ~IAbsences() = default;
};

} // namespace qmt_data
