/*
 * Converts a shift type between its stored form and the fields a dialog edits, and holds the rules
 * for its days. FieldsOf and ApplyFields are the two directions, with days indexed 0 to 7
 * throughout. In between, ApplyTimes and ClearDays change the days, and GroupDays turns them into
 * display entries by means of SameTimes and DisplayPosition. A part count of 0 is what marks a day
 * without times, and the other functions rely on it.
 */
#include "ShiftTypeRules.h"

#include "ItemLook.h"
#include "SurchargeTypeRules.h"

#include <algorithm>
#include <qmt_data_shift_types.h>

namespace qmt_organisation {

// Everything but the look keeps the defaults of the struct: no parts on any day, no category, not
// hidden.
ShiftTypeFields NewShiftTypeFields(qmt_settings::ISettings* settings)
{
    ShiftTypeFields fields;
    ReadDefaultLook(fields, settings, "ShiftTypeDlg");
    return fields;
}

// A null shift type gives default fields.
ShiftTypeFields FieldsOf(qmt_data::IShiftType* shiftType)
{
    ShiftTypeFields fields;
    if (shiftType == nullptr)
        return fields;
    ReadLook(fields, shiftType);
    for (int day = 0; day < kDayCount; ++day) {
        DayTimes& times = fields.days[std::size_t(day)];
        // The arrays hold three parts, so the stored count is limited before it serves as the loop
        // bound.
        times.parts = std::clamp(shiftType->GetPartCount(day), 0, 3);
        for (int part = 0; part < times.parts; ++part) {
            times.starts[std::size_t(part)] = {MinutesOfDay(shiftType->GetStartAt(day, part)), false};
            times.ends[std::size_t(part)] = {MinutesOfDay(shiftType->GetEndAt(day, part)), false};
        }
        times.actualHours = shiftType->GetActualHours(day);
    }
    fields.noSurcharge = shiftType->GetNoSurcharge();
    const std::int32_t category = shiftType->GetCategory();
    // A stored category of 0 or less means none. The number is still raised to 1 so that the field
    // holds a valid value if the user switches the category on: 0 becomes off with 1, 5 becomes on
    // with 5.
    fields.hasCategory = category > 0;
    fields.category = std::max(category, 1);
    fields.hidden = shiftType->IsHidden();
    return fields;
}

// Counterpart of FieldsOf. For each day the part count is set before the times, and only the parts
// in use are written.
void ApplyFields(const ShiftTypeFields& fields, qmt_data::IShiftType* scratch)
{
    if (scratch == nullptr)
        return;
    WriteLook(fields, scratch);
    for (int day = 0; day < kDayCount; ++day) {
        const DayTimes& times = fields.days[std::size_t(day)];
        scratch->SetPartCount(day, times.parts);
        for (int part = 0; part < times.parts; ++part) {
            scratch->SetStartAt(day, part, times.starts[std::size_t(part)].minutes);
            scratch->SetEndAt(day, part, times.ends[std::size_t(part)].minutes);
        }
        scratch->SetActualHours(day, times.actualHours);
    }
    scratch->SetNoSurcharge(fields.noSurcharge);
    // No category is stored as 0, which FieldsOf reads back as off. Otherwise the number is forced
    // into 1 to 20, so 25 is saved as 20.
    scratch->SetCategory(fields.hasCategory ? std::clamp(fields.category, 1, 20) : 0);
    scratch->SetHidden(fields.hidden);
}

// Compares only the parts in use, so leftovers in unused array places do not matter. An empty time
// differs from midnight even though both have 0 minutes, because the flag is compared too.
bool SameTimes(const DayTimes& a, const DayTimes& b)
{
    if (a.parts != b.parts || a.actualHours != b.actualHours)
        return false;
    for (int part = 0; part < a.parts; ++part) {
        if (!(a.starts[std::size_t(part)] == b.starts[std::size_t(part)]) ||
            !(a.ends[std::size_t(part)] == b.ends[std::size_t(part)]))
            return false;
    }
    return true;
}

int DisplayPosition(int day, int firstDayOfWeek)
{
    if (day == kHolidayIndex)
        return kHolidayIndex;
    // Adding 7 before the second remainder keeps the result from being negative. Monday (0) in a
    // week starting on Sunday (6) gives -6 % 7 = -6, then 1, the second place.
    return ((day - firstDayOfWeek) % 7 + 7) % 7;
}

// Inverse of DisplayPosition for the same first day: with Sunday (6) first, column 1 gives 7 % 7 =
// 0, which is Monday.
int DayOfColumn(int column, int firstDayOfWeek)
{
    if (column == kHolidayIndex)
        return kHolidayIndex;
    return ((column + firstDayOfWeek) % 7 + 7) % 7;
}

// Each pass takes the first remaining day and all days equal to it, and leaves the rest for the
// next pass. Days need not be adjacent to share a group, and days without parts appear in none.
std::vector<std::vector<int>> GroupDays(const WeekTimes& days, int firstDayOfWeek)
{
    std::vector<int> remaining;
    for (int day = 0; day < kDayCount; ++day) {
        if (days[std::size_t(day)].parts > 0)
            remaining.push_back(day);
    }
    std::vector<std::vector<int>> groups;
    while (!remaining.empty()) {
        const int first = remaining.front();
        std::vector<int> group;
        std::vector<int> rest;
        for (int day : remaining) {
            if (SameTimes(days[std::size_t(day)], days[std::size_t(first)]))
                group.push_back(day);
            else
                rest.push_back(day);
        }
        groups.push_back(std::move(group));
        remaining = std::move(rest);
    }
    const auto position = [&](const std::vector<int>& group) {
        // Starts at the last position, 7, which is also the right answer for a group holding only
        // the holiday.
        int smallest = kHolidayIndex;
        for (int day : group)
            smallest = std::min(smallest, DisplayPosition(day, firstDayOfWeek));
        return smallest;
    };
    // With equal times on Monday to Friday and others on the weekend, a week starting on Sunday
    // puts the weekend first: its smallest position is 0, that of the weekdays is 1.
    std::stable_sort(groups.begin(), groups.end(),
                     [&](const auto& a, const auto& b) { return position(a) < position(b); });
    return groups;
}

// Resets the actual hours along with the parts. Indexes outside 0 to 7 are ignored.
void ClearDays(WeekTimes& days, const std::vector<int>& which)
{
    for (int day : which) {
        if (day >= 0 && day < kDayCount)
            days[std::size_t(day)] = DayTimes{};
    }
}

int ApplyTimes(WeekTimes& days, const std::array<bool, kDayCount>& marked, int mode,
               const qmt_controls::ShiftRanges& ranges, double hours)
{
    int last = -1;
    for (int day = 0; day < kDayCount; ++day) {
        if (!marked[std::size_t(day)])
            continue;
        DayTimes& times = days[std::size_t(day)];
        // The day is reset first, so nothing of its earlier times survives; for a mode other than
        // 1 this reset is the whole change. Unmarked days are left untouched.
        times = DayTimes{};
        if (mode != 1)
            continue;
        times.parts = 1 + (ranges[1].start.empty ? 0 : 1) + (ranges[2].start.empty ? 0 : 1);
        for (int part = 0; part < times.parts; ++part) {
            const qmt_controls::ShiftRange& range = ranges[std::size_t(part)];
            times.starts[std::size_t(part)] = {range.start.empty ? 0 : range.start.minutes, range.start.empty};
            times.ends[std::size_t(part)] = {range.end.empty ? 0 : range.end.minutes, range.end.empty};
        }
        times.actualHours = hours;
        last = day;
    }
    // The highest day that received times, for instance 2 when Monday and Wednesday were marked.
    // The caller uses it to find the entry to select.
    return last;
}

bool AnyDayWithTimes(const WeekTimes& days)
{
    return std::any_of(days.begin(), days.end(), [](const DayTimes& d) { return d.parts > 0; });
}

bool AnyDayWithoutTimes(const WeekTimes& days)
{
    return std::any_of(days.begin(), days.end(), [](const DayTimes& d) { return d.parts == 0; });
}

// Looks only at whether a day lost all its parts. A day going from two parts to one is not
// dropped, while Monday going from one part to none returns 0.
int FirstDroppedDay(qmt_data::IShiftType* stored, const WeekTimes& days)
{
    if (stored == nullptr)
        return -1;
    for (int day = 0; day < kDayCount; ++day) {
        if (stored->GetPartCount(day) > 0 && days[std::size_t(day)].parts == 0)
            return day;
    }
    return -1;
}

} // namespace qmt_organisation
