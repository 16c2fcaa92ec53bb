#pragma once
// The shift type as its dialog edits it, without a widget: the look, the
// times of each day (0 Monday ... 6 Sunday, 7 the holiday; up to three parts
// a day and the day's actual hours), the grouping of days with equal times
// into the entries of the times list, what the times dialog's answer does
// to the days, and the days an edit drops.

#include "ShiftTimesRules.h"

#include <array>
#include "ItemLook.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qmt_data {
class IShiftType;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_organisation {

inline constexpr int kDayCount = 8; // the weekdays and the holiday
inline constexpr int kHolidayIndex = 7;

// A time of a part: minutes 0 to 1439, or empty.
struct PartTime
{
    std::int32_t minutes = 0;
    bool empty = false;
    bool operator==(const PartTime&) const = default;
};

struct DayTimes
{
    int parts = 0; // 0: the shift type is not valid on the day
    std::array<PartTime, 3> starts{};
    std::array<PartTime, 3> ends{};
    double actualHours = 0;
};
using WeekTimes = std::array<DayTimes, kDayCount>;

struct ShiftTypeFields : LookFields
{
    WeekTimes days{};
    bool noSurcharge = false;
    bool hasCategory = false;
    int category = 1;
    bool hidden = false;
};

// A new shift type: no times, the look from the settings (may be null).
ShiftTypeFields NewShiftTypeFields(qmt_settings::ISettings* settings);
// The fields of a stored shift type (times reduced into 0 to 1439).
ShiftTypeFields FieldsOf(qmt_data::IShiftType* shiftType);
// Sets the fields on the scratch item in the dialog's order.
void ApplyFields(const ShiftTypeFields& fields, qmt_data::IShiftType* scratch);

// Equal part count, equal actual hours and equal times of every part.
bool SameTimes(const DayTimes& a, const DayTimes& b);

// Where a day shows: its place after the first day of the week (0 to 6),
// the holiday always last (7).
int DisplayPosition(int day, int firstDayOfWeek);
// The day shown in the day column (0 to 7).
int DayOfColumn(int column, int firstDayOfWeek);

// The days with times grouped by equal times, each group's days ascending,
// the groups by the display position of their first shown day.
std::vector<std::vector<int>> GroupDays(const WeekTimes& days, int firstDayOfWeek);

// The times dialog's answer: in mode 1 the marked days get the ranges and
// the hours (parts: range 1, and 2 and 3 when their starts are set); in any
// other mode they lose their times. The last day set, or -1.
int ApplyTimes(WeekTimes& days, const std::array<bool, kDayCount>& marked, int mode,
               const qmt_controls::ShiftRanges& ranges, double hours);

// Resets the days to no times.
void ClearDays(WeekTimes& days, const std::vector<int>& which);

bool AnyDayWithTimes(const WeekTimes& days);
bool AnyDayWithoutTimes(const WeekTimes& days);

// The first day on which the stored shift type has parts and the fields
// have none; -1 when the edit drops no day (or there is no stored item).
int FirstDroppedDay(qmt_data::IShiftType* stored, const WeekTimes& days);

} // namespace qmt_organisation
