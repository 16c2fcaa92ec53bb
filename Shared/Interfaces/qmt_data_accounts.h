#pragma once
// An employee's notes (key "note", a text on a date), overtimes (key
// "overtime", hours worked over on a date) and bookings (key "booking", hours
// booked to an account on a date: 0 planned hours, 1 target hours, 2 overtime
// hours). `to` 0 in a range means no upper bound; `out` may be null to count.

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class INotes;
class IOvertimes;
class IBookings;

class INote : public IItem
{
public:
    virtual INotes* GetCollection() = 0;
    virtual IEmployee* GetEmployee() = 0;
    virtual std::uint32_t GetDate() = 0;
    virtual void SetDate(std::uint32_t date) = 0;
    // Stays valid until it is changed; the setter copies (null: empty).
    virtual const char16_t* GetText() = 0;
    virtual void SetText(const char16_t* text) = 0;
    // Copies id, date and text.
    virtual void CopyFrom(INote* other) = 0;
};

// Ordered by date, notes of one date in load order.
class INotes
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual INote* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetCount() = 0;
    virtual std::uint32_t GetItemsInRange(INote** out, std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetItems(INote** out) = 0;
    virtual INote* GetAt(std::uint32_t index) = 0;
    virtual INote* GetByID(std::int32_t id) = 0;
    // The first note of the date, or null.
    virtual INote* FindByDate(std::uint32_t date) = 0;
    virtual std::uint32_t GetCountInEmployment(std::uint32_t from, std::uint32_t to) = 0;
    // Those of the range that lie in the employee's employment.
    virtual std::uint32_t GetItemsInEmployment(INote** out, std::uint32_t from, std::uint32_t to) = 0;
    virtual ~INotes() = default;
};

class IOvertime : public IItem
{
public:
    virtual IOvertimes* GetCollection() = 0;
    virtual IEmployee* GetEmployee() = 0;
    virtual std::uint32_t GetDate() = 0;
    virtual void SetDate(std::uint32_t date) = 0;
    virtual double GetValue() = 0;
    virtual void SetValue(double hours) = 0;
    // Copies id, date and value.
    virtual void CopyFrom(IOvertime* other) = 0;
};

// Ordered by date, overtimes of one date in load order.
class IOvertimes
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual IOvertime* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetCount() = 0;
    virtual std::uint32_t GetItemsInRange(IOvertime** out, std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetItems(IOvertime** out) = 0;
    virtual IOvertime* GetAt(std::uint32_t index) = 0;
    virtual IOvertime* GetByID(std::int32_t id) = 0;
    virtual IOvertime* FindByDate(std::uint32_t date) = 0;
    virtual std::uint32_t GetCountInEmployment(std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetItemsInEmployment(IOvertime** out, std::uint32_t from, std::uint32_t to) = 0;
    virtual ~IOvertimes() = default;
};

class IBooking : public IItem
{
public:
    virtual IBookings* GetCollection() = 0;
    virtual IEmployee* GetEmployee() = 0;
    virtual std::uint32_t GetDate() = 0;
    virtual void SetDate(std::uint32_t date) = 0;
    // Hours; negative values book hours off.
    virtual double GetValue() = 0;
    virtual void SetValue(double hours) = 0;
    virtual std::int32_t GetAccount() = 0;
    virtual void SetAccount(std::int32_t account) = 0;
    virtual const char16_t* GetDescription() = 0;
    virtual void SetDescription(const char16_t* description) = 0;
    // Copies id, date, value, account and description.
    virtual void CopyFrom(IBooking* other) = 0;
};

// Ordered by account, then date; bookings equal in both in load order.
class IBookings
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual IBooking* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to, std::int32_t account) = 0;
    virtual std::uint32_t GetCountOfAccount(std::int32_t account) = 0;
    virtual std::uint32_t GetCount() = 0;
    // The bookings of the account with from <= date <= to, by date.
    virtual std::uint32_t GetItemsInRange(IBooking** out, std::uint32_t from, std::uint32_t to,
                                          std::int32_t account) = 0;
    virtual std::uint32_t GetItemsOfAccount(IBooking** out, std::int32_t account) = 0;
    virtual std::uint32_t GetItems(IBooking** out) = 0;
    virtual IBooking* GetAt(std::uint32_t index) = 0;
    virtual IBooking* GetByID(std::int32_t id) = 0;
    // The sum of the values of GetItemsInRange.
    virtual double GetTotal(std::uint32_t from, std::uint32_t to, std::int32_t account) = 0;
    virtual ~IBookings() = default;
};

} // namespace qmt_data
