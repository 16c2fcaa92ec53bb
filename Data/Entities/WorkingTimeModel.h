#pragma once
// Working-time models (key "working_time_model"): a top-level collection in
// insertion order. A model answers the hours of a workday and the target
// hours of a range by its basic type (daily, fixed weekly, per weekday,
// monthly, total over an assignment). Workdays are counted in whole weeks plus
// a remainder, holidays fetched once per call by a range query.

#include "DayIndex.h"
#include "FieldTable.h"
#include "Item.h"
#include "VectorItems.h"
#include "qmt_data_working_times.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace qmt_data {

class CHolidays;

class CWorkingTimeModel final : public CItem<IWorkingTimeModel, IWorkingTimeModels>
{
public:
    using CItem::CItem;

    const char16_t* GetTypeKey() override { return u"working_time_model"; }
    using CItem::ToJSONString;
    const char16_t* ToJSONString(std::int32_t mode) override;

    std::int32_t GetPosition() override { return m_position; }
    void SetPosition(std::int32_t position) override { m_position = position; }
    const char16_t* GetName() override { return m_name.c_str(); }
    void SetName(const char16_t* name) override { m_name = name != nullptr ? name : u""; }
    std::int32_t GetBasicType() override { return m_basicType; }
    void SetBasicType(std::int32_t basicType) override { m_basicType = basicType; }
    double GetDailyHours() override { return m_dailyHours; }
    void SetDailyHours(double hours) override { m_dailyHours = hours; }
    double GetWeeklyHours() override { return m_weeklyHours; }
    void SetWeeklyHours(double hours) override { m_weeklyHours = hours; }
    double GetMonthlyHours() override { return m_monthlyHours; }
    void SetMonthlyHours(double hours) override { m_monthlyHours = hours; }
    double GetTotalHours() override { return m_totalHours; }
    void SetTotalHours(double hours) override { m_totalHours = hours; }
    bool IsWorkday(std::int32_t day) override;
    void SetWorkday(std::int32_t day, bool workday) override;
    bool GetSubtractHolidays() override { return m_subtractHolidays; }
    void SetSubtractHolidays(bool subtract) override { m_subtractHolidays = subtract; }
    double GetDayHours(std::int32_t weekday) override;
    void SetDayHours(std::int32_t weekday, double hours) override;
    bool IsHidden() override { return m_hidden; }
    void SetHidden(bool hidden) override { m_hidden = hidden; }
    double GetDailyHoursOn(std::uint32_t date) override;
    double GetBasicHours() override;
    double GetAverageDailyHours() override;
    double GetTargetHours(std::uint32_t from, std::uint32_t to, IEmployee* employee) override;
    void CopyFrom(IWorkingTimeModel* other) override;

    // Workdays of [from, to] less the holidays on them (unless holidays are
    // workdays); 0 for a reversed or open range.
    double CountWorkdays(std::uint32_t from, std::uint32_t to);
    // Holidays of [from, to] on the model's workdays: 1 per whole holiday, 0.5
    // per half one; two entries on one date both count.
    double CountHolidayDays(std::uint32_t from, std::uint32_t to);

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    static std::span<const codec::Field<CWorkingTimeModel>> Fields();
    CHolidays* Holidays();
    double WeeklyTarget(std::uint32_t from, std::uint32_t to);
    double WeekdayTarget(std::uint32_t from, std::uint32_t to);
    double MonthlyTarget(std::uint32_t from, std::uint32_t to);
    double TotalTarget(std::uint32_t from, std::uint32_t to, IEmployee* employee);

    std::int32_t m_position = 0;
    std::u16string m_name;
    std::int32_t m_basicType = BasicTypeWeekdays;
    double m_dailyHours = 8.0;
    double m_weeklyHours = 40.0;
    double m_monthlyHours = 154.0;
    double m_totalHours = 0.0;
    std::array<bool, DayIndexCount> m_workdays{true, true, true, true, true, true, true, true};
    bool m_subtractHolidays = true;
    std::array<double, WeekdayCount> m_dayHours{8.0, 8.0, 8.0, 8.0, 8.0, 0.0, 0.0};
    bool m_hidden = false;
};

class CWorkingTimeModels final
    : public CTopLevelItems<CWorkingTimeModel, IWorkingTimeModel, IWorkingTimeModels>
{
public:
    using CTopLevelItems::CTopLevelItems;

protected:
    void RemoveDependants(CWorkingTimeModel* model) override;
};

} // namespace qmt_data
