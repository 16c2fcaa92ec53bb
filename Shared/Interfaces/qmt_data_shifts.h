#pragma once
// The dated entries of an employee's plan besides absences: fixed shifts (key
// "fixed_shift", a shift type worked on a date), modified shifts (key
// "modified_shift", a shift type worked with times and hours of its own),
// custom shifts (key "custom_shift", a one-off shift with its own name,
// colours, times and hours) and shift-type restrictions (key
// "shift_type_restriction", a code for one shift type on one day index).
//
// Part indexes are 0 to 2; a part outside reads 0 and is not stored. Times are
// minutes after midnight; an end not after its start lies on the next day (0:
// midnight at the end of the day). Plan type 0 actual plan, 1 target plan.
// Dated collections are ordered by plan type, then date, entries equal in both
// in load order; `to` 0 in a range means no upper bound.

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class IShiftType;
class IFixedShifts;
class IModifiedShifts;
class ICustomShifts;
class IShiftTypeRestrictions;

class IFixedShift : public IItem
{
public:
    virtual IFixedShifts* GetCollection() = 0;
    virtual IEmployee* GetEmployee() = 0;
    // Null only in a fresh detached item or one read without a shift type;
    // such a shift is never listed or counted.
    virtual IShiftType* GetShiftType() = 0;
    virtual void SetShiftType(IShiftType* shiftType) = 0;
    virtual IWorkplace* GetWorkplace() = 0;
    virtual void SetWorkplace(IWorkplace* workplace) = 0;
    virtual std::uint32_t GetDate() = 0;
    virtual void SetDate(std::uint32_t date) = 0;
    virtual std::int32_t GetPlanType() = 0;
    virtual void SetPlanType(std::int32_t planType) = 0;
    // Copies id, shift type, workplace, date and plan type.
    virtual void CopyFrom(IFixedShift* other) = 0;
};

class IFixedShifts
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual IFixedShift* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to, std::int32_t planType) = 0;
    virtual std::uint32_t GetCount() = 0;
    // Every fixed shift of the plan type in the range, valid on its date or not.
    virtual std::uint32_t GetItemsInRange(IFixedShift** out, std::uint32_t from, std::uint32_t to,
                                          std::int32_t planType) = 0;
    virtual std::uint32_t GetItems(IFixedShift** out) = 0;
    virtual IFixedShift* GetAt(std::uint32_t index) = 0;
    virtual IFixedShift* GetByID(std::int32_t id) = 0;
    virtual std::uint32_t GetCountInEmployment(std::uint32_t from, std::uint32_t to,
                                               std::int32_t planType) = 0;
    virtual std::uint32_t GetItemsInEmployment(IFixedShift** out, std::uint32_t from, std::uint32_t to,
                                               std::int32_t planType) = 0;
    virtual ~IFixedShifts() = default;
};

class IModifiedShift : public IItem
{
public:
    virtual IModifiedShifts* GetCollection() = 0;
    virtual IEmployee* GetEmployee() = 0;
    virtual IShiftType* GetShiftType() = 0;
    virtual void SetShiftType(IShiftType* shiftType) = 0;
    virtual IWorkplace* GetWorkplace() = 0;
    virtual void SetWorkplace(IWorkplace* workplace) = 0;
    virtual std::uint32_t GetDate() = 0;
    virtual void SetDate(std::uint32_t date) = 0;
    // 1 to 3 (qmt_data_bounds::ShiftPartCount) in every item read from the
    // service; a detached item takes another count as it is given and the
    // service refuses it.
    virtual std::int32_t GetPartCount() = 0;
    virtual void SetPartCount(std::int32_t count) = 0;
    virtual std::int32_t GetStartAt(std::uint32_t part) = 0;
    virtual void SetStartAt(std::uint32_t part, std::int32_t minutes) = 0;
    virtual std::int32_t GetEndAt(std::uint32_t part) = 0;
    virtual void SetEndAt(std::uint32_t part, std::int32_t minutes) = 0;
    // The hours the day counts; stored, never computed.
    virtual double GetActualHours() = 0;
    virtual void SetActualHours(double hours) = 0;
    virtual std::int32_t GetPlanType() = 0;
    virtual void SetPlanType(std::int32_t planType) = 0;
    // The actual hours minus the shift type's hours of the date's day index (0
    // when the shift type has no part on it).
    virtual double GetActualHoursDifference() = 0;
    virtual bool IsShiftTypeValidOnDate() = 0;
    // Copies id, shift type, workplace, date, part count, the three parts,
    // actual hours and plan type.
    virtual void CopyFrom(IModifiedShift* other) = 0;
};

class IModifiedShifts
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual IModifiedShift* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to, std::int32_t planType) = 0;
    virtual std::uint32_t GetCount() = 0;
    virtual std::uint32_t GetItemsInRange(IModifiedShift** out, std::uint32_t from, std::uint32_t to,
                                          std::int32_t planType) = 0;
    virtual std::uint32_t GetItems(IModifiedShift** out) = 0;
    virtual IModifiedShift* GetAt(std::uint32_t index) = 0;
    virtual IModifiedShift* GetByID(std::int32_t id) = 0;
    virtual std::uint32_t GetCountInEmployment(std::uint32_t from, std::uint32_t to,
                                               std::int32_t planType) = 0;
    virtual std::uint32_t GetItemsInEmployment(IModifiedShift** out, std::uint32_t from, std::uint32_t to,
                                               std::int32_t planType) = 0;
    virtual ~IModifiedShifts() = default;
};

class ICustomShift : public IItem
{
public:
    virtual ICustomShifts* GetCollection() = 0;
    virtual IEmployee* GetEmployee() = 0;
    virtual IWorkplace* GetWorkplace() = 0;
    virtual void SetWorkplace(IWorkplace* workplace) = 0;
    virtual std::uint32_t GetDate() = 0;
    virtual void SetDate(std::uint32_t date) = 0;
    // Texts stay valid until they are changed; setters copy (null: empty).
    virtual const char16_t* GetName() = 0;
    virtual void SetName(const char16_t* name) = 0;
    virtual const char16_t* GetShortName() = 0;
    virtual void SetShortName(const char16_t* shortName) = 0;
    // Colours are 0x00BBGGRR.
    virtual std::uint32_t GetColorText() = 0;
    virtual void SetColorText(std::uint32_t colour) = 0;
    virtual std::uint32_t GetColorBar() = 0;
    virtual void SetColorBar(std::uint32_t colour) = 0;
    virtual std::uint32_t GetColorBk() = 0;
    virtual void SetColorBk(std::uint32_t colour) = 0;
    virtual bool GetBoldText() = 0;
    virtual void SetBoldText(bool bold) = 0;
    // As for a modified shift: 1 to 3 in every item read from the service.
    virtual std::int32_t GetPartCount() = 0;
    virtual void SetPartCount(std::int32_t count) = 0;
    virtual std::int32_t GetStartAt(std::uint32_t part) = 0;
    virtual void SetStartAt(std::uint32_t part, std::int32_t minutes) = 0;
    virtual std::int32_t GetEndAt(std::uint32_t part) = 0;
    virtual void SetEndAt(std::uint32_t part, std::int32_t minutes) = 0;
    virtual double GetActualHours() = 0;
    virtual void SetActualHours(double hours) = 0;
    virtual bool GetNoSurcharge() = 0;
    virtual void SetNoSurcharge(bool noSurcharge) = 0;
    virtual std::int32_t GetPlanType() = 0;
    virtual void SetPlanType(std::int32_t planType) = 0;
    // Copies id, workplace, date, texts, colours, bold flag, part count, the
    // three parts, actual hours, no-surcharge flag and plan type.
    virtual void CopyFrom(ICustomShift* other) = 0;
};

class ICustomShifts
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual ICustomShift* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to, std::int32_t planType) = 0;
    virtual std::uint32_t GetCount() = 0;
    virtual std::uint32_t GetItemsInRange(ICustomShift** out, std::uint32_t from, std::uint32_t to,
                                          std::int32_t planType) = 0;
    virtual std::uint32_t GetItems(ICustomShift** out) = 0;
    virtual ICustomShift* GetAt(std::uint32_t index) = 0;
    virtual ICustomShift* GetByID(std::int32_t id) = 0;
    virtual std::uint32_t GetCountInEmployment(std::uint32_t from, std::uint32_t to,
                                               std::int32_t planType) = 0;
    virtual std::uint32_t GetItemsInEmployment(ICustomShift** out, std::uint32_t from, std::uint32_t to,
                                               std::int32_t planType) = 0;
    virtual ~ICustomShifts() = default;
};

class IShiftTypeRestriction : public IItem
{
public:
    virtual IShiftTypeRestrictions* GetCollection() = 0;
    virtual IEmployee* GetEmployee() = 0;
    virtual IShiftType* GetShiftType() = 0;
    virtual void SetShiftType(IShiftType* shiftType) = 0;
    // Day index: 0 Monday to 6 Sunday, 7 holidays.
    virtual std::int32_t GetWeekday() = 0;
    virtual void SetWeekday(std::int32_t weekday) = 0;
    // 1 or 2 (stored as given); code 2 leaves out the cycle shifts of the shift
    // type on that day index.
    virtual std::int32_t GetRestriction() = 0;
    virtual void SetRestriction(std::int32_t restriction) = 0;
    // Copies id, shift type, weekday and restriction.
    virtual void CopyFrom(IShiftTypeRestriction* other) = 0;
};

// Grouped by shift type, then by day index; equal pairs in load order.
class IShiftTypeRestrictions
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual IShiftTypeRestriction* CreateItem() = 0;
    virtual std::uint32_t GetCount() = 0;
    virtual std::uint32_t GetItems(IShiftTypeRestriction** out) = 0;
    virtual IShiftTypeRestriction* GetAt(std::uint32_t index) = 0;
    virtual IShiftTypeRestriction* GetByID(std::int32_t id) = 0;
    // The code of the first restriction of the pair, 0 when there is none.
    virtual std::int32_t Find(IShiftType* shiftType, std::int32_t weekday) = 0;
    virtual ~IShiftTypeRestrictions() = default;
};

class IAbsence;
class IShiftCycleAssignment;
class IShiftCycleElement;

// One entry of an employee's day schedule, made fresh by GetScheduleItems and
// owned by the caller (Release). Kinds: 0 fixed shift, 1 modified shift, 2
// custom shift, 3 shift-cycle shift, 4 absence; the pointers of other kinds
// are null. Valid until the next Clear, Load or Apply.
class IScheduleItem
{
public:
    virtual std::int32_t GetKind() = 0;
    virtual IFixedShift* GetFixedShift() = 0;
    virtual IModifiedShift* GetModifiedShift() = 0;
    virtual ICustomShift* GetCustomShift() = 0;
    virtual IShiftCycleElement* GetShiftCycleElement() = 0;
    virtual IAbsence* GetAbsence() = 0;
    virtual IShiftCycleAssignment* GetShiftCycleAssignment() = 0;
    virtual std::uint32_t GetDate() = 0;
    virtual std::int32_t GetPlanType() = 0;
    virtual IEmployee* GetEmployee() = 0;
    virtual bool IsFixedShift() = 0;
    virtual bool IsModifiedShift() = 0;
    virtual bool IsCustomShift() = 0;
    virtual bool IsShiftCycleShift() = 0;
    virtual bool IsAbsence() = 0;
    // Null for custom shifts and absences.
    virtual IShiftType* GetShiftType() = 0;
    // Null for absences.
    virtual IWorkplace* GetWorkplace() = 0;
    // The custom shift's, else the absence's leave type's, else the shift
    // type's; empty without any.
    virtual const char16_t* GetName() = 0;
    virtual const char16_t* GetShortName() = 0;
    // The modified or custom shift's own hours, the absence's charged hours,
    // else the shift type's hours of the date's day index.
    virtual double GetActualHours() = 0;
    virtual IScheduleItem* Clone() = 0;
    virtual void CopyFrom(IScheduleItem* other) = 0;
    virtual void Release() = 0;
    virtual ~IScheduleItem() = default;
};

} // namespace qmt_data
