#pragma once
// Absences (key "absence"): an employee away on a date for a leave type, for
// the whole day, one half of it or a time range, in one plan type. A child
// collection of the employee ordered by plan type, then date; absences equal
// in both keep load order. Hours, days and charged hours come from the model
// of the employee's individual working times on the date and the holidays;
// nothing is cached.

#include "DatedItems.h"
#include "FieldTable.h"
#include "Item.h"
#include "qmt_data_leave.h"

#include <cstdint>
#include <span>
#include <tuple>
#include <vector>

namespace qmt_data {

class CAbsence final : public CItem<IAbsence, IAbsences>
{
public:
    using CItem::CItem;

    struct Less
    {
        bool operator()(const CAbsence* a, const CAbsence* b) const { return a->SortKey() < b->SortKey(); }
    };
    std::tuple<std::int32_t, std::uint32_t> SortKey() const { return {m_planType, m_date}; }
    std::int32_t GroupKey() const { return m_planType; }
    void SetGroupKey(std::int32_t planType) { m_planType = planType; }

    const char16_t* GetTypeKey() override { return u"absence"; }
    bool References(IItem* other) override;

    IEmployee* GetEmployee() override { return m_collection->GetOwner(); }
    std::uint32_t GetDate() override { return m_date; }
    void SetDate(std::uint32_t date) override { m_date = date; }
    ILeaveType* GetLeaveType() override { return m_leaveType; }
    void SetLeaveType(ILeaveType* leaveType) override { m_leaveType = leaveType; }
    std::int32_t GetTimeOfDay() override { return m_timeOfDay; }
    void SetTimeOfDay(std::int32_t timeOfDay) override { m_timeOfDay = timeOfDay; }
    std::int32_t GetStartAt() override { return m_startAt; }
    void SetStartAt(std::int32_t minutes) override { m_startAt = minutes; }
    std::int32_t GetEndAt() override { return m_endAt; }
    void SetEndAt(std::int32_t minutes) override { m_endAt = minutes; }
    std::int32_t GetPlanType() override { return m_planType; }
    void SetPlanType(std::int32_t planType) override { m_planType = planType; }
    double GetHours() override;
    double GetDays() override;
    double GetChargedHours() override;
    void CopyFrom(IAbsence* other) override;

protected:
    void ReadFields(const qmt_json::CJSONObject& object) override;
    void WriteFields(qmt_json::CJSONObjectWriter& object) override;

private:
    // The part of the day that counts, after a half holiday narrowed it.
    struct DayPart
    {
        std::int32_t timeOfDay;
        std::int32_t start;
        std::int32_t end;
    };
    IWorkingTimeModel* ModelOnDate();
    bool AdjustToWorkingDay(IWorkingTimeModel* model, DayPart& part);
    // Steps shared by hours and days: the part of the day that counts, or
    // false when the absence counts nothing on its date.
    bool CountedPart(IWorkingTimeModel* model, DayPart& part);

    std::uint32_t m_date = 0;
    ILeaveType* m_leaveType = nullptr;
    std::int32_t m_timeOfDay = 0;
    std::int32_t m_startAt = 0;
    std::int32_t m_endAt = 0;
    std::int32_t m_planType = 0;
};

class CAbsences final : public CPlanItems<CAbsence, IAbsence, IAbsences>
{
public:
    using CPlanItems::CPlanItems;

    double GetDeductedOvertimeHours(std::uint32_t from, std::uint32_t to, std::int32_t planType) override;
};

} // namespace qmt_data
