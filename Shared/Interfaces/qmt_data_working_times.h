#pragma once
// Working-time models (key "working_time_model"): how many hours an employee
// owes, by the day, the week, the weekday, the month or as one total for an
// assignment; and individual working times (key "individual_working_time"):
// from which date an employee works under which model.
//
// Ranges include both ends. Day indexes are 0 Monday to 6 Sunday and 7
// holiday; an index outside the range reads as false (0) and is not stored.

#include "qmt_data_item.h"

#include <cstdint>

namespace qmt_data {

class IIndividualWorkingTimes;

// The kind of a model; any other value gives 0 for every figure.
enum WorkingTimeBasicType : std::int32_t
{
    BasicTypeDaily = 1,
    BasicTypeWeekly = 2,
    BasicTypeWeekdays = 3,
    BasicTypeMonthly = 4,
    BasicTypeTotal = 5,
};

class IWorkingTimeModel : public IItem
{
public:
    virtual IWorkingTimeModels* GetCollection() = 0;
    virtual std::int32_t GetPosition() = 0;
    virtual void SetPosition(std::int32_t position) = 0;
    virtual const char16_t* GetName() = 0;
    virtual void SetName(const char16_t* name) = 0;
    virtual std::int32_t GetBasicType() = 0;
    virtual void SetBasicType(std::int32_t basicType) = 0;
    virtual double GetDailyHours() = 0;
    virtual void SetDailyHours(double hours) = 0;
    virtual double GetWeeklyHours() = 0;
    virtual void SetWeeklyHours(double hours) = 0;
    virtual double GetMonthlyHours() = 0;
    virtual void SetMonthlyHours(double hours) = 0;
    virtual double GetTotalHours() = 0;
    virtual void SetTotalHours(double hours) = 0;
    // Type 0: never; type 3: the weekdays with hours (never index 7); other
    // types: the stored flag (index 7: holidays count as workdays).
    virtual bool IsWorkday(std::int32_t day) = 0;
    virtual void SetWorkday(std::int32_t day, bool workday) = 0;
    virtual bool GetSubtractHolidays() = 0;
    virtual void SetSubtractHolidays(bool subtract) = 0;
    // Weekdays 0 to 6.
    virtual double GetDayHours(std::int32_t weekday) = 0;
    virtual void SetDayHours(std::int32_t weekday, double hours) = 0;
    virtual bool IsHidden() = 0;
    virtual void SetHidden(bool hidden) = 0;
    // The hours of a workday on the date.
    virtual double GetDailyHoursOn(std::uint32_t date) = 0;
    // The hours of the period the basic type names.
    virtual double GetBasicHours() = 0;
    virtual double GetAverageDailyHours() = 0;
    // The hours owed in [from, to]; type 5 needs the employee.
    virtual double GetTargetHours(std::uint32_t from, std::uint32_t to, IEmployee* employee) = 0;
    // Copies every field, the id included; the workday flags as IsWorkday
    // gives them.
    virtual void CopyFrom(IWorkingTimeModel* other) = 0;
};

// In document order, then models created by later updates; never sorted.
class IWorkingTimeModels
{
public:
    virtual IData* GetData() = 0;
    virtual IWorkingTimeModel* CreateItem() = 0;
    virtual std::int32_t GetCount() = 0;
    virtual std::int32_t GetItems(IWorkingTimeModel** items) = 0;
    virtual IWorkingTimeModel* GetAt(std::int32_t index) = 0;
    virtual IWorkingTimeModel* GetByID(std::int32_t id) = 0;
    virtual ~IWorkingTimeModels() = default;
};

class IIndividualWorkingTime : public IItem
{
public:
    virtual IIndividualWorkingTimes* GetCollection() = 0;
    virtual IEmployee* GetEmployee() = 0;
    // Null only in a fresh detached item or one read without a model; such an
    // item applies on no day.
    virtual IWorkingTimeModel* GetWorkingTimeModel() = 0;
    virtual void SetWorkingTimeModel(IWorkingTimeModel* model) = 0;
    // 0: from the beginning.
    virtual std::uint32_t GetDate() = 0;
    virtual void SetDate(std::uint32_t date) = 0;
    virtual const char16_t* GetDescription() = 0;
    virtual void SetDescription(const char16_t* description) = 0;
    // Copies id, model, date and description.
    virtual void CopyFrom(IIndividualWorkingTime* other) = 0;
    // The last day the item applies: 0 open (the last item), 1 no day at all
    // (a later item of the same date is in force, or the item is detached).
    virtual std::uint32_t GetEnd() = 0;
};

// Ordered by date, then id; of several items of one date the largest id is in
// force.
class IIndividualWorkingTimes
{
public:
    virtual IData* GetData() = 0;
    virtual IEmployee* GetOwner() = 0;
    virtual IIndividualWorkingTime* CreateItem() = 0;
    virtual std::uint32_t GetCountInRange(std::uint32_t from, std::uint32_t to) = 0;
    virtual std::uint32_t GetCount() = 0;
    // The items that apply on a day of [from, to], in order.
    virtual std::uint32_t GetItemsInRange(IIndividualWorkingTime** out, std::uint32_t from,
                                          std::uint32_t to) = 0;
    virtual std::uint32_t GetItems(IIndividualWorkingTime** out) = 0;
    virtual IIndividualWorkingTime* GetAt(std::uint32_t index) = 0;
    virtual IIndividualWorkingTime* GetByID(std::int32_t id) = 0;
    // The model in force on the date, or null.
    virtual IWorkingTimeModel* GetWorkingTimeModelAt(std::uint32_t date) = 0;
    // The model in force on from, else that of the first item applying within
    // the range, or null.
    virtual IWorkingTimeModel* GetWorkingTimeModel(std::uint32_t from, std::uint32_t to) = 0;
    virtual ~IIndividualWorkingTimes() = default;
};

} // namespace qmt_data
