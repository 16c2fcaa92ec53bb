// The staffing of a group per day: staff required, members available, members
// working a shift type and members absent with a leave type. The range
// queries walk every member once for the whole range and keep each day's
// count; the single-day queries answer from what is kept and, on a miss,
// compute a window of days around the date.

#include "DateRange.h"
#include "Employee.h"
#include "EntityCollections.h"
#include "Group.h"
#include "Holiday.h"
#include "LeaveType.h"
#include "ShiftParts.h"
#include "ShiftType.h"
#include "WorkingTimeModel.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace qmt_data {
namespace {

constexpr std::int32_t kEndOfDay = 1440;

// Minutes since midnight, with the start included and the end not, so 0 to 720 and 720 to 1440
// meet without sharing a minute.
struct MinuteRange
{
    std::int32_t start;
    std::int32_t end; // 1440 for the end of the day
};

// The busy minutes of an absence on its own date. A time range whose end is
// not after its start runs on into the next day; on its date it is busy to
// the end of the day.
std::optional<MinuteRange> BusyRangeOf(IAbsence* absence)
{
    switch (absence->GetTimeOfDay()) {
    case 0:
        return MinuteRange{0, kEndOfDay};
    case 1:
        return MinuteRange{0, 720};
    case 2:
        return MinuteRange{720, kEndOfDay};
    case 3: {
        // Clamping keeps both ends within the day. A range from 1320 to 360 (22:00 to 06:00) has
        // its end before its start and becomes 1320 to 1440.
        const std::int32_t start = std::clamp(absence->GetStartAt(), 0, kEndOfDay);
        std::int32_t end = std::clamp(absence->GetEndAt(), 0, kEndOfDay);
        if (end == 0 || end <= start)
            end = kEndOfDay;
        return MinuteRange{start, end};
    }
    default:
        // An absence with another value makes no minute busy, so it does not lower the count.
        return std::nullopt;
    }
}

// Whether an absence keeps its employee away: not without a leave type, nor
// with one that marks no absence, nor when the adjustments leave it out.
bool KeepsAway(IAbsence* absence, const AbsenceAdjustments& adjustments)
{
    ILeaveType* leaveType = absence->GetLeaveType();
    if (leaveType == nullptr || leaveType->GetNoAbsence())
        return false;
    // Absences are matched by address; a copy with the same contents is not left out.
    return std::find(adjustments.ignored.begin(), adjustments.ignored.end(), absence) ==
           adjustments.ignored.end();
}

// Appends the free minutes of a day whose busy ranges are given (sorted and
// merged here); nothing when the day is busy throughout.
void AppendFreeRanges(std::vector<MinuteRange>& busy, std::vector<MinuteRange>& free)
{
    // The sweep below needs the ranges in order of their start to find the gaps in one pass.
    std::sort(busy.begin(), busy.end(), [](const MinuteRange& a, const MinuteRange& b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    // Everything before this minute is dealt with. Busy 0 to 720 and 600 to 900 moves it to 720,
    // then 900, and leaves 900 to 1440 free.
    std::int32_t reached = 0;
    for (const MinuteRange& range : busy) {
        if (range.start > reached)
            free.push_back(MinuteRange{reached, range.start});
        // The maximum keeps a range that lies inside an earlier one from moving the mark back and
        // freeing busy minutes.
        reached = std::max(reached, range.end);
        if (reached >= kEndOfDay)
            return;
    }
    free.push_back(MinuteRange{reached, kEndOfDay});
}

// The smallest number of free ranges that cover one minute of the day.
std::uint32_t LeastCoverage(const std::vector<MinuteRange>& free)
{
    if (free.empty())
        return 0;
    // Coverage changes only where a range starts or ends, so it is enough to look at those
    // minutes. Free ranges 0 to 720 and 720 to 1440 give the steps +1 at 0, 0 at 720 and -1 at
    // 1440: coverage is 1 all day and so is the result.
    std::map<std::int32_t, std::int32_t> steps;
    for (const MinuteRange& range : free) {
        ++steps[range.start];
        --steps[range.end];
    }
    std::int32_t coverage = 0;
    // When the first range starts after minute 0, nobody covers the minutes before it and the
    // least is 0 already.
    std::int32_t least = steps.begin()->first == 0 ? std::numeric_limits<std::int32_t>::max() : 0;
    for (const auto& [minute, step] : steps) {
        coverage += step;
        // The step at 1440 closes the last ranges. It lies after the day, and counting it would
        // pull every result down to 0.
        if (minute < kEndOfDay)
            least = std::min(least, coverage);
    }
    return std::uint32_t(std::max(least, 0));
}

// The days to compute on a miss of the single-day key at `date`: a window of
// about `prefetch` days that grows away from neighbours already known, cut to
// the days that can be walked.
days::DayRange PrefetchWindow(std::uint32_t date, std::uint32_t prefetch, bool beforeHeld, bool afterHeld)
{
    // Signed 64-bit values let the window reach below 0 or past the last day before it is cut;
    // unsigned ones would wrap round.
    std::int64_t from = date;
    std::int64_t to = date;
    if (prefetch != 0) {
        // With date 100 and a prefetch of 7, the window is 97 to 104 when neither neighbour is
        // held, 100 to 107 when the day before is, and 93 to 100 when the day after is. With both
        // held it is the date alone.
        if (!beforeHeld && !afterHeld) {
            from = std::int64_t(date) - prefetch / 2;
            to = std::int64_t(date) + (prefetch + 1) / 2;
        } else if (beforeHeld && !afterHeld) {
            to = std::int64_t(date) + prefetch;
        } else if (!beforeHeld && afterHeld) {
            from = std::int64_t(date) - prefetch;
        }
    }
    from = std::max<std::int64_t>(from, 2);
    to = std::min<std::int64_t>(to, days::LastDay);
    return days::DayRange{std::uint32_t(from), std::uint32_t(to)};
}

// Looks the key of the date up in the cache; on a miss, fills a window of
// days around it and looks again. A key still missing (a type the data does
// not hold) is entered as 0.
template <class TCache, class TKeyOf, class TFill>
std::uint32_t CachedDay(TCache& cache, std::uint32_t date, std::uint32_t prefetch, TKeyOf keyOf, TFill fill)
{
    // A date that cannot be walked answers 0 and leaves no entry in the cache.
    if (!days::WalkableDays(date, date))
        return 0;
    if (const auto found = cache.find(keyOf(date)); found != cache.end())
        return found->second;
    // The neighbours hint at the direction the caller is moving in, so the window covers the days
    // likely to be asked for next.
    const bool beforeHeld = cache.count(keyOf(date - 1)) != 0;
    const bool afterHeld = date < days::LastDay && cache.count(keyOf(date + 1)) != 0;
    const days::DayRange window = PrefetchWindow(date, prefetch, beforeHeld, afterHeld);
    fill(window.start, window.end);
    // The fill is expected to have stored the date in this same cache, and try_emplace leaves such
    // a value as it is. The 0 entered otherwise spares the next query for the key another walk
    // over the members.
    return cache.try_emplace(keyOf(date), 0).first->second;
}

// CachedDay for the counts of a shift or leave type: the range query fills
// the counts of every type at once.
template <class TCache, class TType, class TRangeQuery>
std::uint32_t CachedTypedDay(TCache& cache, TType* type, std::uint32_t date, std::int32_t planType,
                             std::uint32_t prefetch, TRangeQuery rangeQuery)
{
    using Key = typename TCache::key_type;
    // The range query gets a null output because its result is wanted in the cache, not in an
    // array. The plan type is part of the key, so counts of different plan types do not mix.
    return CachedDay(
        cache, date, prefetch,
        [&](std::uint32_t day) {
            return Key{type, day, planType};
        },
        [&](std::uint32_t from, std::uint32_t to) { rangeQuery(nullptr, type, from, to, planType); });
}

// Every member's days of membership and employment within the range; those
// without any are left out.
std::vector<std::pair<CEmployee*, DateIntervals>> MemberDays(CGroup& group, const days::DayRange& range)
{
    CGroup::MemberIntervals intervals;
    group.BuildMemberIntervals(intervals, range.start, range.end);
    std::vector<std::pair<CEmployee*, DateIntervals>> members;
    // The intervals are moved out of the map, which is discarded on return.
    for (auto& [employee, days] : intervals)
        if (!days.empty())
            members.emplace_back(static_cast<CEmployee*>(employee), std::move(days));
    return members;
}

// Looks at the intervals one by one, so their order does not matter; an empty list has no day.
bool HasDay(const DateIntervals& intervals, std::uint32_t date)
{
    return std::any_of(intervals.begin(), intervals.end(),
                       [date](const DateInterval& i) { return days::Contains(i.start, i.end, date); });
}

// The fixed, cycle and modified shifts of each member on its member days.
ScheduleEntries MemberShifts(CGroup& group, const days::DayRange& range, std::int32_t planType)
{
    // Collecting per interval leaves out the days between two memberships, so a member who left
    // and came back adds no shifts for the gap.
    ScheduleEntries entries;
    for (auto& [employee, intervals] : MemberDays(group, range))
        for (const DateInterval& interval : intervals)
            employee->CollectScheduleEntries(entries, interval.start, interval.end, planType,
                                             MaskFixedShifts | MaskCycleShifts | MaskModifiedShifts);
    return entries;
}

// A null output is allowed, for callers that want the cache filled and nothing copied. Otherwise
// the array needs room for all the counts.
template <class TOut> void CopyCounts(const std::vector<std::uint32_t>& counts, TOut* out)
{
    if (out != nullptr)
        std::copy(counts.begin(), counts.end(), out);
}

} // namespace

// Employees free all day are counted at once; the others add their free ranges, and the least
// coverage of these is added at the end. With two people there all day, one busy until 720 and one
// busy from 720, that is 2 + 1 = 3. Employees who are not employed, have no working time model or
// do not work on that weekday count nowhere.
std::uint32_t CountAvailableStaff(IEntityContext* context, const AbsenceAdjustments& adjustments,
                                  std::span<IEmployee* const> employees, std::uint32_t date,
                                  std::int32_t planType)
{
    if (employees.empty())
        return 0;
    const std::int32_t weekday = std::int32_t(GetWeekday(date));
    CHolidays* holidays = HolidaysOf(context);
    IHoliday* holiday = holidays != nullptr ? holidays->FindByDate(date) : nullptr;
    std::uint32_t full = 0;
    std::vector<MinuteRange> free;
    std::vector<MinuteRange> busy;
    for (IEmployee* item : employees) {
        auto* employee = static_cast<CEmployee*>(item);
        if (employee == nullptr || !employee->IsEmployedOn(date))
            continue;
        IWorkingTimeModel* model = employee->IndividualWorkingTimes().GetWorkingTimeModelAt(date);
        if (model == nullptr || !model->IsWorkday(weekday))
            continue;
        // The busy ranges belong to one employee and start empty for each, while the free ranges
        // gather over all of them.
        busy.clear();
        // Index 7 is asked for on holidays only. A model that has it as a workday treats the
        // holiday like any other day; for the rest the holiday takes away the whole day or one
        // half.
        if (holiday != nullptr && !model->IsWorkday(7)) {
            const std::int32_t timeOfDay = holiday->GetTimeOfDay();
            if (timeOfDay == 0)
                continue;
            if (timeOfDay == 1)
                busy.push_back(MinuteRange{0, 720});
            else if (timeOfDay == 2)
                busy.push_back(MinuteRange{720, kEndOfDay});
        }
        // Stored and extra absences pass through the same test, so an extra one that is also on
        // the ignored list has no effect.
        const auto addBusy = [&](IAbsence* absence) {
            if (!KeepsAway(absence, adjustments))
                return;
            if (const auto range = BusyRangeOf(absence))
                busy.push_back(*range);
        };
        const auto [first, last] = employee->Absences().Range(date, date, planType);
        for (auto it = first; it != last; ++it)
            addBusy(*it);
        // The extra list may mix employees, dates and plan types and may hold nulls; what does not
        // fit this employee, date and plan type is passed over.
        for (IAbsence* extra : adjustments.extra)
            if (extra != nullptr && extra->GetEmployee() == item && extra->GetDate() == date &&
                extra->GetPlanType() == planType)
                addBusy(extra);
        // Counting here equals adding a free range of 0 to 1440. An employee whose busy ranges
        // fill the day adds neither a count nor a range.
        if (busy.empty())
            ++full;
        else
            AppendFreeRanges(busy, free);
    }
    return full + LeastCoverage(free);
}

// The list is taken as given, with no check of group membership, and an employee listed twice
// counts twice.
std::uint32_t CEmployees::CountAvailableStaffOf(IEmployee* const* employees, std::uint32_t count,
                                                std::uint32_t date, std::int32_t planType)
{
    if (employees == nullptr)
        return 0;
    return CountAvailableStaff(m_context, AbsenceAdjustments{}, std::span(employees, count), date, planType);
}

// Drops everything derived from the data. The single-day queries trust what they find in these
// maps, so they would go on giving old counts if this were not called after a change.
void CGroup::InvalidateCache()
{
    m_subTreeGroups.clear();
    m_availableStaff.clear();
    m_shiftCounts.clear();
    m_leaveCounts.clear();
}

// Special weekday requirements on the date replace the group's own value instead of adding to it,
// and the largest of them wins: with 5 for the group and specials of 2 and 3 the result is 3.
std::uint32_t CGroup::GetRequirementOn(std::uint32_t date)
{
    const std::uint32_t day = std::uint32_t(DayIndexOf(GetData(), date));
    const std::uint32_t count = m_specialWeekdayRequirements.GetCountInRange(date, date);
    if (count == 0)
        return std::uint32_t(GetRequirement(day));
    // The count and the fetch must use the same range, because the count sizes the array that the
    // fetch writes to.
    std::vector<ISpecialWeekdayRequirement*> found(count);
    m_specialWeekdayRequirements.GetItemsInRange(found.data(), date, date);
    std::uint32_t largest = 0;
    for (ISpecialWeekdayRequirement* requirement : found)
        largest = std::max(largest, std::uint32_t(requirement->GetRequirement(day)));
    return largest;
}

// Returns the largest requirement of the range and, if an array is given, each day's value, with
// index 0 for the first day of the walkable range.
std::uint32_t CGroup::GetDailyRequirements(std::uint32_t* out, std::uint32_t from, std::uint32_t to)
{
    const auto range = days::WalkableDays(from, to);
    if (!range)
        return 0;
    std::uint32_t largest = 0;
    for (std::uint32_t date = range->start; date <= range->end; ++date) {
        const std::uint32_t required = GetRequirementOn(date);
        if (out != nullptr)
            out[date - range->start] = required;
        largest = std::max(largest, required);
    }
    return largest;
}

// A special requirement for the date comes before the regular one for its day, and minimum and
// maximum are taken from the same source. With neither, the minimum is 0 and the maximum -1.
std::int32_t CGroup::GetShiftRequirementOn(std::uint32_t date, IShiftType* shiftType, std::int32_t* maximum)
{
    std::int32_t minimum = 0;
    std::int32_t most = -1;
    if (ISpecialShiftRequirement* special = m_specialShiftRequirements.Find(date, shiftType)) {
        minimum = special->GetMinimum();
        most = special->GetMaximum();
    } else if (IShiftRequirement* requirement =
                   m_shiftRequirements.Find(DayIndexOf(GetData(), date), shiftType)) {
        minimum = requirement->GetMinimum();
        most = requirement->GetMaximum();
    }
    if (maximum != nullptr)
        *maximum = most;
    return minimum;
}

void CGroup::GetAvailableStaffCounts(std::uint32_t* out, std::uint32_t from, std::uint32_t to,
                                     std::int32_t planType, IAbsence* const* ignored,
                                     std::uint32_t ignoredCount, IAbsence* const* extra,
                                     std::uint32_t extraCount)
{
    const auto range = days::WalkableDays(from, to);
    if (!range)
        return;
    AbsenceAdjustments adjustments;
    // A null list stays an empty span whatever its count says.
    if (ignored != nullptr)
        adjustments.ignored = std::span(ignored, ignoredCount);
    if (extra != nullptr)
        adjustments.extra = std::span(extra, extraCount);
    // Membership is worked out once for the whole range; the loop below then only tests each day
    // against the intervals.
    const auto members = MemberDays(*this, *range);
    // Both ends belong to the range, so days 10 to 12 need 3 counts.
    std::vector<std::uint32_t> counts(range->end - range->start + 1);
    std::vector<IEmployee*> present;
    for (std::uint32_t date = range->start; date <= range->end; ++date) {
        // The list is built anew for each date because members can join or leave within the range.
        present.clear();
        for (const auto& [employee, intervals] : members)
            if (HasDay(intervals, date))
                present.push_back(employee);
        counts[date - range->start] = CountAvailableStaff(m_context, adjustments, present, date, planType);
    }
    // Counts with adjustments answer "what if"; they never stand for the data.
    if (adjustments.Empty())
        for (std::uint32_t date = range->start; date <= range->end; ++date)
            m_availableStaff[StaffKey{date, planType}] = counts[date - range->start];
    CopyCounts(counts, out);
}

std::uint32_t CGroup::GetAvailableStaffCount(std::uint32_t date, std::int32_t planType,
                                             std::uint32_t prefetchDays)
{
    return CachedDay(
        m_availableStaff, date, prefetchDays,
        [planType](std::uint32_t day) {
            return StaffKey{day, planType};
        },
        [&](std::uint32_t from, std::uint32_t to) {
            // The adjustments must be empty here: with any, the range query would store nothing
            // and CachedDay would enter 0 for the date.
            GetAvailableStaffCounts(nullptr, from, to, planType, nullptr, 0, nullptr, 0);
        });
}

void CGroup::GetShiftCounts(std::uint32_t* out, IShiftType* shiftType, std::uint32_t from, std::uint32_t to,
                            std::int32_t planType)
{
    const auto range = days::WalkableDays(from, to);
    if (!range)
        return;
    const std::uint32_t dayCount = range->end - range->start + 1;
    // Each known type starts with a row of zeros, so days without a shift are cached as 0 and not
    // looked up as missing again.
    std::map<IShiftType*, std::vector<std::uint32_t>> table;
    if (CShiftTypes* shiftTypes = ShiftTypesOf(m_context))
        for (CShiftType* type : shiftTypes->Items())
            table[type].assign(dayCount, 0);
    for (const ScheduleEntry& entry : MemberShifts(*this, *range, planType)) {
        IShiftType* type = ShiftTypeOf(entry);
        if (type == nullptr)
            continue;
        auto& counts = table[type];
        // Gives a type that had no row yet its zeros; rows that already have the full length are
        // unchanged.
        counts.resize(dayCount);
        // This counts entries, not members: two entries of one type on the same day add 2. The
        // index stays within the row because shifts are collected on member days inside the range.
        ++counts[entry.date - range->start];
    }
    if (CShiftTypes* shiftTypes = ShiftTypesOf(m_context))
        for (CShiftType* type : shiftTypes->Items()) {
            const auto& counts = table[type];
            for (std::uint32_t i = 0; i < dayCount; ++i)
                m_shiftCounts[TypedKey<IShiftType>{type, range->start + i, planType}] = counts[i];
        }
    if (out != nullptr) {
        // A type without a row, such as null, gets zeros for the whole range.
        const auto found = table.find(shiftType);
        if (found != table.end())
            CopyCounts(found->second, out);
        else
            std::fill(out, out + dayCount, 0);
    }
}

std::uint32_t CGroup::GetShiftCount(std::uint32_t date, IShiftType* shiftType, std::int32_t planType,
                                    std::uint32_t prefetchDays)
{
    // One miss stores all known types for the window, so asking for another type on the same date
    // needs no second walk.
    return CachedTypedDay(m_shiftCounts, shiftType, date, planType, prefetchDays,
                          [this](auto... arguments) { GetShiftCounts(arguments...); });
}

// Nothing is cached, so each call walks the members again. A null shift type matches no entry,
// while a null workplace matches the entries that have none.
void CGroup::GetShiftCountsAtWorkplace(std::uint32_t* out, IShiftType* shiftType, IWorkplace* workplace,
                                       std::uint32_t from, std::uint32_t to, std::int32_t planType)
{
    const auto range = days::WalkableDays(from, to);
    // Returns before the array is touched, so callers who need zeros for an unwalkable range must
    // set them beforehand.
    if (!range || out == nullptr)
        return;
    std::fill(out, out + (range->end - range->start + 1), 0);
    for (const ScheduleEntry& entry : MemberShifts(*this, *range, planType))
        if (shiftType != nullptr && ShiftTypeOf(entry) == shiftType && WorkplaceOf(entry) == workplace)
            ++out[entry.date - range->start];
}

void CGroup::GetLeaveCounts(std::uint32_t* out, ILeaveType* leaveType, std::uint32_t from, std::uint32_t to,
                            std::int32_t planType)
{
    const auto range = days::WalkableDays(from, to);
    if (!range)
        return;
    const std::uint32_t dayCount = range->end - range->start + 1;
    // The members absent with each leave type on each day, each once.
    std::map<std::pair<ILeaveType*, std::uint32_t>, std::set<CEmployee*>> absent;
    // A member with two absences of the same type on one day, such as a morning and an afternoon,
    // counts once; with two different types, once under each. Types that mark no absence are
    // counted as well.
    for (auto& [employee, intervals] : MemberDays(*this, *range))
        for (const DateInterval& interval : intervals) {
            const auto [first, last] = employee->Absences().Range(interval.start, interval.end, planType);
            for (auto it = first; it != last; ++it)
                if (ILeaveType* type = (*it)->GetLeaveType())
                    absent[{type, (*it)->GetDate()}].insert(employee);
        }
    // Storing the zeros too lets a later single-day query tell a day without absences from one not
    // yet computed.
    if (CLeaveTypes* leaveTypes = LeaveTypesOf(m_context))
        for (CLeaveType* type : leaveTypes->Items())
            for (std::uint32_t date = range->start; date <= range->end; ++date) {
                const auto found = absent.find({type, date});
                m_leaveCounts[TypedKey<ILeaveType>{type, date, planType}] =
                    found != absent.end() ? std::uint32_t(found->second.size()) : 0;
            }
    // The output is read from the cache just filled. A type with no entry there is given 0, and
    // that entry stays.
    if (out != nullptr)
        for (std::uint32_t i = 0; i < dayCount; ++i)
            out[i] = m_leaveCounts.try_emplace(TypedKey<ILeaveType>{leaveType, range->start + i, planType}, 0)
                         .first->second;
}

std::uint32_t CGroup::GetLeaveCount(std::uint32_t date, ILeaveType* leaveType, std::int32_t planType,
                                    std::uint32_t prefetchDays)
{
    return CachedTypedDay(m_leaveCounts, leaveType, date, planType, prefetchDays,
                          [this](auto... arguments) { GetLeaveCounts(arguments...); });
}

// Counts members, not absences: someone with two of the listed types on the date counts once,
// whereas adding up GetLeaveCount per type would count them twice.
std::uint32_t CGroup::GetAbsentCount(ILeaveType* const* leaveTypes, std::uint32_t count, std::uint32_t date,
                                     std::int32_t planType)
{
    if (leaveTypes == nullptr || count == 0)
        return 0;
    const std::span<ILeaveType* const> wanted(leaveTypes, count);
    // The first call only counts, to size the array for the second. Both need the same arguments,
    // or the second could write past the end.
    const std::uint32_t memberCount = GetMembers(nullptr, date, date, true);
    std::vector<IEmployee*> members(memberCount);
    GetMembers(members.data(), date, date, true);
    std::uint32_t absent = 0;
    for (IEmployee* member : members) {
        const auto [first, last] = static_cast<CEmployee*>(member)->Absences().Range(date, date, planType);
        // An absence without a leave type never matches, even if the wanted list holds a null.
        const bool isAbsent = std::any_of(first, last, [&](CAbsence* absence) {
            ILeaveType* type = absence->GetLeaveType();
            return type != nullptr && std::find(wanted.begin(), wanted.end(), type) != wanted.end();
        });
        if (isAbsent)
            ++absent;
    }
    return absent;
}

} // namespace qmt_data
