/*
 * Holds the calculations and rules behind the shift cycle dialogs: limits, grid shape, hours,
 * painting, and turning edited elements or chosen employees into change lists. A position counts
 * days from 0 over the whole cycle, so position / 7 is its week and position % 7 its day in that
 * week. A free day has no entry in the working elements, which is why painting it free erases its
 * key. The functions that add changes just fill the lists passed in; sending them is up to the
 * caller.
 */
#include "ShiftCycleRules.h"

#include <EmployeeLists.h>
#include <SortedLists.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_shift_types.h>

namespace qmt_organisation {

// A setting of 0 or less becomes 1. Callers use the result as an upper bound with 1 as the lower
// one, and std::clamp needs the bounds in that order.
int EffectiveMaxLength(int setting)
{
    return std::clamp(setting, 1, kMaxCycleLength);
}

int CycleDays(int length, int unit, int maxLength)
{
    const int units = std::clamp(length, 1, EffectiveMaxLength(maxLength));
    return unit == kUnitWeeks ? 7 * units : units;
}

// Reads until GetAt returns null. If two stored elements share a position, emplace keeps the
// first, as AddElementChanges does for its own map.
CycleElements ElementsOf(qmt_data::IShiftCycle* cycle)
{
    CycleElements elements;
    qmt_data::IShiftCycleElements* stored = cycle != nullptr ? cycle->GetElements() : nullptr;
    if (stored == nullptr)
        return elements;
    for (std::uint32_t index = 0; qmt_data::IShiftCycleElement* element = stored->GetAt(index); ++index)
        elements.emplace(element->GetPosition(), CycleElement{element->GetShiftType(), element->GetWorkplace()});
    return elements;
}

void TrimElements(CycleElements& elements, int days, bool weekly)
{
    std::erase_if(elements, [&](const auto& entry) {
        const auto& [position, element] = entry;
        if (position < 0 || position >= days)
            return true;
        // Only a weekly cycle ties positions to weekdays: position 9 is weekday 2 of the second
        // week. For a cycle in days the range check above is the whole test.
        return weekly && element.shiftType != nullptr && !element.shiftType->IsValidOnDay(position % 7);
    });
}

CycleGrid GridOf(int days, bool weekly)
{
    CycleGrid grid;
    // Rounds up to whole rows: 10 days give 9 / 7 + 1 = 2 rows with 3 days in the last, and 14
    // days give 13 / 7 + 1 = 2 full rows.
    grid.rows = (std::max(days, 1) - 1) / 7 + 1;
    grid.daysInLastRow = weekly || days % 7 == 0 ? 7 : days % 7;
    grid.weekly = weekly;
    return grid;
}

// Elements without a shift type, or beyond the requested weeks, add nothing, and a week without
// elements stays at 0.
std::vector<double> WeekHours(const CycleElements& elements, int weeks)
{
    std::vector<double> hours(std::size_t(std::max(weeks, 0)), 0.0);
    for (const auto& [position, element] : elements) {
        const std::size_t week = std::size_t(position / 7);
        if (element.shiftType != nullptr && week < hours.size())
            hours[week] += element.shiftType->GetActualHours(position % 7);
    }
    return hours;
}

// Weeks without shifts count too: 40 and 0 hours average 20. The check for an empty list avoids a
// division by zero.
double AverageHours(const std::vector<double>& weeks)
{
    if (weeks.empty())
        return 0;
    double sum = 0;
    for (double week : weeks)
        sum += week;
    return sum / double(weeks.size());
}

void PaintCells(CycleElements& elements, const std::vector<std::pair<int, int>>& cells,
                qmt_data::IShiftType* shiftType, bool weekly, int days)
{
    for (const auto& [row, column] : cells) {
        // Column 0 is the row number and column 8 the weekly hours, so a selection that includes
        // them paints the days alone.
        if (column < 1 || column > 7)
            continue;
        const int position = row * 7 + column - 1;
        if (position >= days)
            continue;
        // Skipped before the erase, so a day the picked type does not allow keeps what it had.
        if (weekly && shiftType != nullptr && !shiftType->IsValidOnDay(column - 1))
            continue;
        // Erased first because emplace does not replace an existing entry. The new element has no
        // workplace, so repainting a day with the same type also drops its workplace.
        elements.erase(position);
        if (shiftType != nullptr)
            elements.emplace(position, CycleElement{shiftType, nullptr});
    }
}

// Compares by position: a stored element missing from the working set is deleted, a differing one
// updated, and a position not stored before is created. Equal elements produce no change.
void AddElementChanges(const std::vector<qmt_data::IShiftCycleElement*>& stored, const CycleElements& working,
                       qmt_data::IShiftCycleElements* newElements, qmt_rest::CScheduleDataChanges& changes)
{
    std::map<int, qmt_data::IShiftCycleElement*> byPosition;
    for (qmt_data::IShiftCycleElement* element : stored)
        byPosition.emplace(element->GetPosition(), element);
    for (const auto& [position, element] : byPosition) {
        const auto found = working.find(position);
        if (found == working.end()) {
            qmt_rest::CScheduleDataChanges::AddItem(changes.deleted, element);
            continue;
        }
        if (found->second.shiftType == element->GetShiftType() && found->second.workplace == element->GetWorkplace())
            continue;
        qmt_data::IShiftCycleElements* own = element->GetCollection();
        qmt_data::IShiftCycleElement* changed = own != nullptr ? own->CreateItem() : nullptr;
        if (changed == nullptr)
            continue;
        // The stored element stays untouched; a new item takes over its data. CopyFrom has to run
        // before the setters, or it would overwrite the new shift type and workplace.
        changed->CopyFrom(element);
        changed->SetShiftType(found->second.shiftType);
        changed->SetWorkplace(found->second.workplace);
        qmt_rest::CScheduleDataChanges::AddItem(changes.updated, changed);
    }
    for (const auto& [position, element] : working) {
        // Without a collection for new elements nothing is created, while deletions and updates
        // above are still recorded.
        if (byPosition.count(position) != 0 || newElements == nullptr)
            continue;
        qmt_data::IShiftCycleElement* created = newElements->CreateItem();
        if (created == nullptr)
            continue;
        created->SetPosition(position);
        created->SetShiftType(element.shiftType);
        created->SetWorkplace(element.workplace);
        qmt_rest::CScheduleDataChanges::AddItem(changes.created, created);
    }
}

std::vector<qmt_data::IShiftCycle*> AssignableCycles(qmt_data::IData* data, qmt_data::IShiftCycle* preselected,
                                                     std::u16string_view displayTemplate, const char16_t* localeName,
                                                     std::vector<std::u16string>* texts)
{
    std::vector<qmt_data::IShiftCycle*> cycles;
    if (data == nullptr)
        return cycles;
    // When the cycle the user came from is hidden, hidden cycles are listed as well, since it
    // could not be preselected otherwise.
    const bool withHidden = preselected != nullptr && preselected->IsHidden();
    const bool restricted = data->IsCurrentUserRestricted();
    for (const qmt_masterdata::ListEntry& entry : qmt_masterdata::SortedList<qmt_data::IShiftCycle>(
             data->GetShiftCycles(), displayTemplate, !withHidden, localeName)) {
        auto* cycle = static_cast<qmt_data::IShiftCycle*>(entry.item);
        if (restricted && !qmt_toolkit::CurrentUserMayUseShiftCycle(data, cycle))
            continue;
        // Both lists grow together after the permission test, so an index in texts refers to the
        // same cycle.
        cycles.push_back(cycle);
        if (texts != nullptr)
            texts->push_back(entry.text);
    }
    return cycles;
}

int ClampStartOffset(int offset, int cycleLength)
{
    return std::clamp(offset, 1, std::max(cycleLength, 1));
}

void AddAssignments(qmt_rest::CScheduleDataChanges& changes, const std::vector<qmt_data::IEmployee*>& employees,
                    qmt_data::IShiftCycle* cycle, std::uint32_t start, std::uint32_t end, int offset)
{
    for (qmt_data::IEmployee* employee : employees) {
        qmt_data::IShiftCycleAssignments* own = employee != nullptr ? employee->GetShiftCycleAssignments() : nullptr;
        qmt_data::IShiftCycleAssignment* assignment = own != nullptr ? own->CreateItem() : nullptr;
        if (assignment == nullptr)
            continue;
        assignment->SetStart(start);
        assignment->SetEnd(end);
        assignment->SetShiftCycle(cycle);
        // The offset counts from 1 in the dialog and from 0 in the assignment: 1 is stored as 0, 3
        // as 2. The caller clamps it to the cycle's length beforehand.
        assignment->SetStartOffset(offset - 1);
        qmt_rest::CScheduleDataChanges::AddItem(changes.created, assignment);
    }
}

} // namespace qmt_organisation
