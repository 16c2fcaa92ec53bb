// The employee's work days, the working minutes of a day (a night shift split
// at midnight between the day it starts and the day it reaches) and the
// minutes worked inside each surcharge type's windows, cached with the other
// hour answers.

#include "DateRange.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "ShiftParts.h"
#include "ShiftType.h"
#include "SurchargeType.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <vector>

namespace qmt_data {
namespace {

using WorkIntervals = std::vector<WorkInterval>;

constexpr std::int32_t kMinutesPerDay = 1440;

// Whether a shift of the schedule earns surcharges: a custom shift by its own
// flag, any other shift by its shift type's; a shift with neither earns none.
bool IsSurchargeable(const ScheduleEntry& entry)
{
    if (entry.customShift != nullptr)
        return !entry.customShift->GetNoSurcharge();
    IShiftType* shiftType = ShiftTypeOf(entry);
    return shiftType != nullptr && !shiftType->GetNoSurcharge();
}

template <class TShift> void AppendShiftParts(WorkIntervals& list, TShift* shift)
{
    const std::int32_t count =
        std::clamp<std::int32_t>(shift->GetPartCount(), 0, std::int32_t(MaxShiftParts));
    for (std::int32_t p = 0; p < count; ++p)
        list.push_back(
            WorkInterval{0, shift->GetStartAt(std::uint32_t(p)), shift->GetEndAt(std::uint32_t(p)), 0});
}

// Appends the working minute ranges of one schedule entry, in part order, as
// stored; returns the number appended.
std::size_t GetScheduleItemParts(IData* data, const ScheduleEntry& entry, WorkIntervals& list)
{
    const std::size_t before = list.size();
    switch (entry.kind) {
    case KindFixedShift:
    case KindCycleShift:
        if (auto* shiftType = static_cast<CShiftType*>(ShiftTypeOf(entry)))
            shiftType->AppendDayIntervals(list, DayIndexOf(data, entry.date));
        break;
    case KindModifiedShift:
        if (entry.modifiedShift != nullptr)
            AppendShiftParts(list, entry.modifiedShift);
        break;
    case KindCustomShift:
        if (entry.customShift != nullptr)
            AppendShiftParts(list, entry.customShift);
        break;
    default:
        break;
    }
    return list.size() - before;
}

// True when the part begins on the day after the one before it ended.
bool StartsNextDay(const WorkInterval& previous, const WorkInterval& part)
{
    return previous.end == 0 || part.start < previous.end;
}

// True when the part runs over midnight (an end equal to the start is 24 hours).
bool CrossesMidnight(const WorkInterval& part)
{
    return part.end != 0 && part.end <= part.start;
}

// The number of midnights the parts of one item pass.
std::uint32_t DaySteps(const WorkIntervals& parts)
{
    std::uint32_t steps = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0 && StartsNextDay(parts[i - 1], parts[i]))
            ++steps;
        if (CrossesMidnight(parts[i]))
            ++steps;
    }
    return steps;
}

// Appends the pieces of one item's consecutive parts that fall on the item's
// own day (offset 0) or on the next day (offset 1).
void SplitPartsByDay(const WorkIntervals& parts, WorkIntervals& list, std::uint32_t offset)
{
    std::uint32_t day = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const WorkInterval& part = parts[i];
        if (i > 0 && StartsNextDay(parts[i - 1], part)) {
            if (++day > offset)
                return;
        }
        if (CrossesMidnight(part)) {
            if (day == offset)
                list.push_back(WorkInterval{part.flag, part.start, 0, part.tag});
            if (++day > offset)
                return;
            if (day == offset)
                list.push_back(WorkInterval{part.flag, 0, part.end, part.tag});
        } else if (day == offset) {
            list.push_back(part);
        }
    }
}

// Sorts the ranges (by start, then end, an end of 0 last) and merges those
// that overlap or touch; a run keeps the flag, start and tag of its first.
void MergeWorkIntervals(WorkIntervals& list)
{
    if (list.size() < 2)
        return;
    const auto endKey = [](std::int32_t end) { return end == 0 ? kMinutesPerDay + 1 : end; };
    std::sort(list.begin(), list.end(), [&](const WorkInterval& a, const WorkInterval& b) {
        return a.start != b.start ? a.start < b.start : endKey(a.end) < endKey(b.end);
    });
    WorkIntervals runs{list.front()};
    for (std::size_t i = 1; i < list.size(); ++i) {
        WorkInterval& run = runs.back();
        if (run.end == 0)
            break;
        const WorkInterval& next = list[i];
        if (next.start > run.end)
            runs.push_back(next);
        else if (next.end == 0 || next.end > run.end)
            run.end = next.end;
    }
    list = std::move(runs);
}

} // namespace

void CEmployee::CollectWorkDays(std::set<std::uint32_t>& days, std::uint32_t from, std::uint32_t to,
                                std::int32_t planType, bool surchargeableOnly)
{
    DateIntervals employment;
    m_employmentPeriods.CollectIntervals(employment, from, to);
    ScheduleEntries entries;
    WorkIntervals parts;
    for (const DateInterval& interval : employment) {
        // The day before the interval brings the night shifts that reach into
        // its first day; an interval without a start has no day before it.
        const std::uint32_t dayBefore = interval.start > 1 ? interval.start - 1 : interval.start;
        entries.clear();
        CollectScheduleEntries(entries, dayBefore, interval.end, planType, MaskAllShifts);
        for (const ScheduleEntry& entry : entries) {
            if (surchargeableOnly && !IsSurchargeable(entry))
                continue;
            if (entry.date >= interval.start)
                days.insert(entry.date);
            // A night shift on the interval's last day reaches past it; with
            // an open end every next day belongs to the interval.
            if (interval.end != 0 && entry.date >= interval.end)
                continue;
            parts.clear();
            GetScheduleItemParts(GetData(), entry, parts);
            if (DaySteps(parts) != 0 && entry.date < days::LastDay)
                days.insert(entry.date + 1);
        }
    }
}

std::uint32_t CEmployee::GetWorkDays(std::uint32_t* out, std::uint32_t from, std::uint32_t to,
                                     std::int32_t planType, bool surchargeableOnly)
{
    std::set<std::uint32_t> days;
    CollectWorkDays(days, from, to, planType, surchargeableOnly);
    if (out != nullptr)
        std::copy(days.begin(), days.end(), out);
    return std::uint32_t(days.size());
}

void CEmployee::CollectWorkIntervals(std::vector<WorkInterval>& intervals, std::uint32_t date,
                                     std::int32_t planType, bool surchargeableOnly)
{
    if (!days::WalkableDays(date, date) || !IsEmployedOn(date))
        return;
    ScheduleEntries entries;
    CollectScheduleInEmployment(entries, date - 1, date, planType, MaskAllShifts);
    WorkIntervals parts;
    for (const ScheduleEntry& entry : entries) {
        if (surchargeableOnly && !IsSurchargeable(entry))
            continue;
        parts.clear();
        GetScheduleItemParts(GetData(), entry, parts);
        SplitPartsByDay(parts, intervals, entry.date == date ? 0 : 1);
    }
    MergeWorkIntervals(intervals);
}

std::uint32_t CEmployee::GetWorkIntervals(std::int32_t* starts, std::int32_t* ends, std::uint32_t date,
                                          std::int32_t planType, bool surchargeableOnly)
{
    WorkIntervals intervals;
    CollectWorkIntervals(intervals, date, planType, surchargeableOnly);
    for (std::size_t i = 0; i < intervals.size(); ++i) {
        if (starts != nullptr)
            starts[i] = intervals[i].start;
        if (ends != nullptr)
            ends[i] = intervals[i].end;
    }
    return std::uint32_t(intervals.size());
}

std::uint32_t CEmployee::GetSurchargeMinutes(ISurchargeType* surchargeType, std::uint32_t from,
                                             std::uint32_t to, std::int32_t planType,
                                             bool ignoreHolidayTimeOfDay)
{
    // Minutes are counted day by day, so only a range with both ends.
    if (!days::WalkableDays(from, to))
        return 0;
    const SurchargeKey key{from, to, planType, ignoreHolidayTimeOfDay};
    auto cached = m_surchargeMinutes.find(key);
    if (cached == m_surchargeMinutes.end()) {
        std::map<ISurchargeType*, std::uint32_t> minutes;
        std::vector<CSurchargeType*> types;
        if (CSurchargeTypes* surchargeTypes = SurchargeTypesOf(m_context))
            types.assign(surchargeTypes->Items().begin(), surchargeTypes->Items().end());
        for (CSurchargeType* type : types)
            minutes[type] = 0;
        std::set<std::uint32_t> workDays;
        CollectWorkDays(workDays, from, to, planType, true);
        WorkIntervals intervals;
        std::array<std::int32_t, 2> starts{};
        std::array<std::int32_t, 2> ends{};
        for (std::uint32_t day : workDays) {
            intervals.clear();
            CollectWorkIntervals(intervals, day, planType, true);
            for (CSurchargeType* type : types)
                for (const WorkInterval& interval : intervals) {
                    const std::int32_t pieces =
                        type->GetSurchargeIntervals(starts.data(), ends.data(), day, interval.start,
                                                    interval.end, ignoreHolidayTimeOfDay);
                    for (std::int32_t i = 0; i < std::clamp(pieces, 0, 2); ++i) {
                        const std::int32_t end =
                            ends[std::size_t(i)] == 0 ? kMinutesPerDay : ends[std::size_t(i)];
                        minutes[type] += std::uint32_t(std::max(end - starts[std::size_t(i)], 0));
                    }
                }
        }
        cached = m_surchargeMinutes.emplace(key, std::move(minutes)).first;
    }
    const auto found = cached->second.find(surchargeType);
    return found != cached->second.end() ? found->second : 0;
}

} // namespace qmt_data
