#pragma once
// Shift types (key "shift_type"): named kinds of duty with their colours and,
// for each weekday and for holidays, up to three time ranges and the hours one
// shift counts; and holidays (key "holiday"), ordered by date.
//
// Day indexes are 0 Monday to 6 Sunday and 7 holiday; part indexes 0 to 2.
// An index outside its range reads as 0 (false) and is not stored.

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class IShiftType : public IItem
{
public:
    virtual IShiftTypes* GetCollection() = 0;
    virtual std::int32_t GetPosition() = 0;
    virtual void SetPosition(std::int32_t position) = 0;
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
    // The number of time ranges on that kind of day as stored; 0: the shift
    // type is not valid on it. Only the first parts (at most three) count.
    virtual std::int32_t GetPartCount(std::int32_t day) = 0;
    virtual void SetPartCount(std::int32_t day, std::int32_t count) = 0;
    // Minutes since midnight; an end at or before the start is on the next day.
    virtual std::int32_t GetStartAt(std::int32_t day, std::int32_t part) = 0;
    virtual void SetStartAt(std::int32_t day, std::int32_t part, std::int32_t minutes) = 0;
    virtual std::int32_t GetEndAt(std::int32_t day, std::int32_t part) = 0;
    virtual void SetEndAt(std::int32_t day, std::int32_t part, std::int32_t minutes) = 0;
    // The hours one shift counts on that kind of day (not derived from the times).
    virtual double GetActualHours(std::int32_t day) = 0;
    virtual void SetActualHours(std::int32_t day, double hours) = 0;
    virtual bool GetNoSurcharge() = 0;
    virtual void SetNoSurcharge(bool noSurcharge) = 0;
    virtual std::int32_t GetCategory() = 0;
    virtual void SetCategory(std::int32_t category) = 0;
    virtual bool IsHidden() = 0;
    virtual void SetHidden(bool hidden) = 0;
    // Copies every field, the id included, through the setters.
    virtual void CopyFrom(IShiftType* other) = 0;
    // True when the day has at least one part.
    virtual bool IsValidOnDay(std::int32_t day) = 0;
    // IsValidOnDay of the date's day index: 7 when any holiday (whole or half)
    // falls on it, else its weekday.
    virtual bool IsValidOn(std::uint32_t date) = 0;
};

// In document order, then shift types created by later updates; never sorted.
class IShiftTypes
{
public:
    virtual IData* GetData() = 0;
    virtual IShiftType* CreateItem() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual std::int32_t GetItems(IShiftType** items) = 0;
    virtual IShiftType* GetAt(std::int32_t index) = 0;
    virtual IShiftType* GetByID(std::int32_t id) = 0;
    virtual ~IShiftTypes() = default;
};

class IHoliday : public IItem
{
public:
    virtual IHolidays* GetCollection() = 0;
    virtual std::uint32_t GetDate() = 0;
    virtual void SetDate(std::uint32_t date) = 0;
    virtual const char16_t* GetName() = 0;
    virtual void SetName(const char16_t* name) = 0;
    // 0 the whole day is free, 1 the first half, 2 the second half.
    virtual std::int32_t GetTimeOfDay() = 0;
    virtual void SetTimeOfDay(std::int32_t timeOfDay) = 0;
    // Copies id, name, date and time of day.
    virtual void CopyFrom(IHoliday* other) = 0;
};

// Ordered by date; holidays of one date keep load order (each one counts).
class IHolidays
{
public:
    virtual IData* GetData() = 0;
    virtual IHoliday* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetCount() = 0;
    // The holidays with from <= date <= to (to 0: no upper bound), by date.
    virtual std::uint32_t GetItemsInRange(IHoliday** out, std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetItems(IHoliday** out) = 0;
    virtual IHoliday* GetAt(std::uint32_t index) = 0;
    virtual IHoliday* GetByID(std::int32_t id) = 0;
    // The first holiday of the date, or null.
    virtual IHoliday* FindByDate(std::uint32_t date) = 0;
    virtual ~IHolidays() = default;
};

} // namespace qmt_data
