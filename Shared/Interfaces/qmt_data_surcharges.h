#pragma once
// Surcharge types (key "surcharge_type"): a window of the day in which work
// earns a surcharge, on chosen weekdays and by a rule for holidays (0 holidays
// do not matter, 1 only on holidays, 2 not on holidays; a half holiday narrows
// the window to its half), or on one single date. Minutes are half-open
// [start, end); an end of 0 stands for 24:00.

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class ISurchargeType : public IItem
{
public:
    virtual ISurchargeTypes* GetCollection() = 0;
    virtual std::int32_t GetPosition() = 0;
    virtual void SetPosition(std::int32_t position) = 0;
    virtual const char16_t* GetName() = 0;
    virtual void SetName(const char16_t* name) = 0;
    virtual std::int32_t GetStartAt() = 0;
    virtual void SetStartAt(std::int32_t minutes) = 0;
    virtual std::int32_t GetEndAt() = 0;
    virtual void SetEndAt(std::int32_t minutes) = 0;
    // Weekday 0 Monday to 6 Sunday; another index reads false and is not stored.
    virtual bool IsOnDay(std::int32_t weekday) = 0;
    virtual void SetOnDay(std::int32_t weekday, bool on) = 0;
    virtual std::int32_t GetHolidayRule() = 0;
    virtual void SetHolidayRule(std::int32_t rule) = 0;
    // The single date; 0 or 1: none.
    virtual std::uint32_t GetDate() = 0;
    virtual void SetDate(std::uint32_t date) = 0;
    virtual bool IsHidden() = 0;
    virtual void SetHidden(bool hidden) = 0;
    // The pieces (at most two, ascending) of the working stretch [from, to) on
    // the date that lie in the window; returns their number.
    virtual std::int32_t GetSurchargeIntervals(std::int32_t* starts, std::int32_t* ends, std::uint32_t date,
                                               std::int32_t from, std::int32_t to,
                                               bool ignoreHolidayTimeOfDay) = 0;
    // Copies id, position, name, start, end, weekdays, holiday rule, date and
    // hidden.
    virtual void CopyFrom(ISurchargeType* other) = 0;
    virtual bool HasDate() = 0;
};

// In document order, then surcharge types created by later updates.
class ISurchargeTypes
{
public:
    virtual IData* GetData() = 0;
    virtual ISurchargeType* CreateItem() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual std::int32_t GetItems(ISurchargeType** out) = 0;
    virtual ISurchargeType* GetAt(std::int32_t index) = 0;
    virtual ISurchargeType* GetByID(std::int32_t id) = 0;
    virtual ~ISurchargeTypes() = default;
};

} // namespace qmt_data
