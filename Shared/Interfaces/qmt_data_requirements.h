#pragma once
// What a group needs: shift requirements (key "shift_requirement", at least
// and at most so many shifts of a shift type on a day index: 0 Monday to 6
// Sunday, 7 holiday), special shift requirements (key
// "special_shift_requirement", the same for one date, overriding the day
// index) and special weekday requirements (key "special_weekday_requirement",
// the group's eight staff numbers replaced for a period). A maximum below 0
// means none.

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class IShiftType;
class IShiftRequirements;
class ISpecialShiftRequirements;
class ISpecialWeekdayRequirements;

class IShiftRequirement : public IItem
{
public:
    virtual IShiftRequirements* GetCollection() = 0;
    virtual IGroup* GetGroup() = 0;
    virtual IShiftType* GetShiftType() = 0;
    virtual void SetShiftType(IShiftType* shiftType) = 0;
    virtual std::int32_t GetWeekday() = 0;
    virtual void SetWeekday(std::int32_t weekday) = 0;
    virtual std::int32_t GetMinimum() = 0;
    virtual void SetMinimum(std::int32_t minimum) = 0;
    virtual std::int32_t GetMaximum() = 0;
    virtual void SetMaximum(std::int32_t maximum) = 0;
    virtual bool HasMaximum() = 0;
    // Copies id, shift type, weekday, minimum and maximum.
    virtual void CopyFrom(IShiftRequirement* other) = 0;
};

// Grouped by shift type, then by day index; equal ones in load order.
class IShiftRequirements
{
public:
    virtual IData* GetData() = 0;
    virtual IGroup* GetOwner() = 0;
    virtual IShiftRequirement* CreateItem() = 0;
    virtual std::uint32_t GetCount() = 0;
    virtual std::uint32_t GetItems(IShiftRequirement** out) = 0;
    // The first requirement of exactly that day index and shift type, or null.
    virtual IShiftRequirement* Find(std::int32_t weekday, IShiftType* shiftType) = 0;
    virtual IShiftRequirement* GetAt(std::uint32_t index) = 0;
    virtual IShiftRequirement* GetByID(std::int32_t id) = 0;
    virtual ~IShiftRequirements() = default;
};

class ISpecialShiftRequirement : public IItem
{
public:
    virtual ISpecialShiftRequirements* GetCollection() = 0;
    virtual IGroup* GetGroup() = 0;
    virtual IShiftType* GetShiftType() = 0;
    virtual void SetShiftType(IShiftType* shiftType) = 0;
    virtual std::uint32_t GetDate() = 0;
    virtual void SetDate(std::uint32_t date) = 0;
    virtual std::int32_t GetMinimum() = 0;
    virtual void SetMinimum(std::int32_t minimum) = 0;
    virtual std::int32_t GetMaximum() = 0;
    virtual void SetMaximum(std::int32_t maximum) = 0;
    virtual bool HasMaximum() = 0;
    // Copies id, shift type, date, minimum and maximum.
    virtual void CopyFrom(ISpecialShiftRequirement* other) = 0;
};

// Ordered by date, then shift type; equal ones in load order. Ranges are
// inclusive, 0 leaving a side open.
class ISpecialShiftRequirements
{
public:
    virtual IData* GetData() = 0;
    virtual IGroup* GetOwner() = 0;
    virtual ISpecialShiftRequirement* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetCountOfShiftTypeInRange(IShiftType* shiftType, std::uint32_t from,
                                                     std::uint32_t to) = 0;
    virtual std::uint32_t GetCount() = 0;
    virtual std::uint32_t GetItemsInRange(ISpecialShiftRequirement** out, std::uint32_t from,
                                          std::uint32_t to) = 0;
    virtual std::uint32_t GetItemsOfShiftTypeInRange(ISpecialShiftRequirement** out, IShiftType* shiftType,
                                                     std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetItems(ISpecialShiftRequirement** out) = 0;
    virtual ISpecialShiftRequirement* Find(std::uint32_t date, IShiftType* shiftType) = 0;
    virtual ISpecialShiftRequirement* GetAt(std::uint32_t index) = 0;
    virtual ISpecialShiftRequirement* GetByID(std::int32_t id) = 0;
    virtual ~ISpecialShiftRequirements() = default;
};

class ISpecialWeekdayRequirement : public IItem
{
public:
    virtual ISpecialWeekdayRequirements* GetCollection() = 0;
    virtual IGroup* GetGroup() = 0;
    virtual const char16_t* GetDescription() = 0;
    virtual void SetDescription(const char16_t* description) = 0;
    // Both inclusive; an end of 0 is compared like any other day.
    virtual std::uint32_t GetStart() = 0;
    virtual void SetStart(std::uint32_t start) = 0;
    virtual std::uint32_t GetEnd() = 0;
    virtual void SetEnd(std::uint32_t end) = 0;
    // Day index 0 to 7; another reads 0 and is not stored.
    virtual std::int32_t GetRequirement(std::uint32_t day) = 0;
    virtual void SetRequirement(std::uint32_t day, std::int32_t value) = 0;
    // Copies id, description, start, end and the eight values.
    virtual void CopyFrom(ISpecialWeekdayRequirement* other) = 0;
};

// Ordered by start, then end; equal ones in load order.
class ISpecialWeekdayRequirements
{
public:
    virtual IData* GetData() = 0;
    virtual IGroup* GetOwner() = 0;
    virtual ISpecialWeekdayRequirement* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetCount() = 0;
    // Those whose period overlaps [from, to] (0: open).
    virtual std::uint32_t GetItemsInRange(ISpecialWeekdayRequirement** out, std::uint32_t from,
                                          std::uint32_t to) = 0;
    virtual std::uint32_t GetItems(ISpecialWeekdayRequirement** out) = 0;
    virtual ISpecialWeekdayRequirement* GetAt(std::uint32_t index) = 0;
    virtual ISpecialWeekdayRequirement* GetByID(std::int32_t id) = 0;
    virtual ~ISpecialWeekdayRequirements() = default;
};

} // namespace qmt_data
