#pragma once
// The shift cycle as its dialog edits it, without a widget: the length in
// days or weeks, the elements by day index (a day without one is free), the
// grid of weeks they are painted into, the planned hours of each week, and
// the element changes a save sends with the cycle (compared by position:
// removed ones in "d", changed ones in "u" under their stored id, new ones
// in "c").

#include <ScheduleDataChanges.h>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qmt_data {
class IShiftCycle;
class IShiftCycleElement;
class IShiftCycleElements;
class IData;
class IEmployee;
class IShiftType;
class IWorkplace;
} // namespace qmt_data

namespace qmt_organisation {

inline constexpr int kMaxCycleLength = 200;
inline constexpr int kUnitDays = 0;
inline constexpr int kUnitWeeks = 1;

struct CycleElement
{
    qmt_data::IShiftType* shiftType = nullptr;
    qmt_data::IWorkplace* workplace = nullptr;
};
// By day index within the cycle, at most one per day.
using CycleElements = std::map<int, CycleElement>;

// The setting "ShiftCycleDlgMaxLength" held within 1 to 200.
int EffectiveMaxLength(int setting);
// The days a cycle of the length covers (the length held within 1 and the maximum).
int CycleDays(int length, int unit, int maxLength = kMaxCycleLength);

// The elements of a stored cycle.
CycleElements ElementsOf(qmt_data::IShiftCycle* cycle);

// Drops the elements past the cycle's days and, in a weekly cycle, those
// whose shift type is not valid on their weekday.
void TrimElements(CycleElements& elements, int days, bool weekly);

// The grid of a cycle: one body row per started week; in a daily cycle the
// last row's days after (days mod 7) are disabled.
struct CycleGrid
{
    int rows = 1;
    int daysInLastRow = 7;
    bool weekly = true; // with the week-hours column and the footer
};
CycleGrid GridOf(int days, bool weekly);

// The planned hours of each week (the actual hours of the element's shift
// type on its weekday), and their average.
std::vector<double> WeekHours(const CycleElements& elements, int weeks);
double AverageHours(const std::vector<double>& weeks);

// Paints the selected body cells (row, day column 1 to 7) with the shift
// type, or frees them with null. In a weekly cycle a shift type not valid on
// the cell's weekday leaves the cell as it was. New elements have no
// workplace.
void PaintCells(CycleElements& elements, const std::vector<std::pair<int, int>>& cells,
                qmt_data::IShiftType* shiftType, bool weekly, int days);

// The element changes into the document: `stored` are the edited cycle's
// elements (empty for a new cycle or a copy); new elements are made in
// `newElements`, the scratch cycle's collection.
void AddElementChanges(const std::vector<qmt_data::IShiftCycleElement*>& stored, const CycleElements& working,
                       qmt_data::IShiftCycleElements* newElements, qmt_rest::CScheduleDataChanges& changes);

// The cycles the assignments dialog offers, in list order: hidden ones only
// when the preselected cycle is hidden itself; for a user with restricted
// rights only those whose shift types all lie in the user's categories.
std::vector<qmt_data::IShiftCycle*> AssignableCycles(qmt_data::IData* data, qmt_data::IShiftCycle* preselected,
                                                     std::u16string_view displayTemplate, const char16_t* localeName,
                                                     std::vector<std::u16string>* texts = nullptr);

// The start offset (1-based) held within 1 and the cycle's length.
int ClampStartOffset(int offset, int cycleLength);

// One new assignment per employee, in order, into "c": the cycle from start
// to end, starting with unit `offset` (1-based; stored from 0).
void AddAssignments(qmt_rest::CScheduleDataChanges& changes, const std::vector<qmt_data::IEmployee*>& employees,
                    qmt_data::IShiftCycle* cycle, std::uint32_t start, std::uint32_t end, int offset);

} // namespace qmt_organisation
