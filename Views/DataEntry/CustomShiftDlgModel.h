#pragma once
// What the custom shift dialog decides, without a widget: the values it
// starts from (those of the edited shift, or for new shifts the remembered
// ones, else the defaults of the settings), the workplaces it offers, and
// what OK sends: one updated copy of the edited shift, or a new custom
// shift for every employee on every date of the range on which the
// employee is employed, with the items already there kept or replaced as
// the existing-item decision says.

#include "AccessChecks.h"

#include <ShiftTimesRules.h>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class ICustomShift;
class IWorkplace;
} // namespace qmt_data
struct DataDialogConfirmation;

// The values of a custom shift as the dialog edits them.
struct CustomShiftInput
{
    static constexpr std::size_t kMaxNameLength = 100;

    std::u16string name;
    std::u16string shortName;
    std::uint32_t textColor = 0x000000;
    std::uint32_t barColor = 0x80FF00; // red 0, green 255, blue 128
    std::uint32_t backgroundColor = 0xFFFFFF;
    bool bold = false;
    qmt_controls::ShiftRanges ranges{};
    double hours = 8;
    qmt_data::IWorkplace* workplace = nullptr;
    bool noSurcharge = false;
};

// The number of time ranges in use: range 0, then 1 and 2 while they have
// a start (the times check has made sure that they follow each other).
std::int32_t UsedRangeCount(const qmt_controls::ShiftRanges& ranges);

class CCustomShiftDlgModel
{
public:
    static constexpr int kNameId = 1041;

    // New shifts for the employees (shift null; the opener then sets the
    // dates), or the existing shift to edit.
    CCustomShiftDlgModel(DataEntryHost host, EmployeeVector employees, std::int32_t planType,
                         qmt_data::ICustomShift* shift);

    std::uint32_t first = 0;
    std::uint32_t last = 0;
    CustomShiftInput input;

    const DataEntryHost& Host() const { return m_host; }
    bool Editing() const { return m_shift != nullptr; }
    std::u16string Caption() const;
    // The edited shift's date in the user's date format (empty for new shifts).
    std::u16string DateText() const;
    // Empty when the schedule has no workplace (the dialog hides the row);
    // else (null, the "no workplace" text) and the workplaces.
    const std::vector<std::pair<qmt_data::IWorkplace*, std::u16string>>& Workplaces() const { return m_workplaces; }
    // The entry of input.workplace, else the first.
    int WorkplaceSelection() const;

    // After the dialog's times check: builds and sends the change; remembers
    // the values after a change that went through.
    DataDialogConfirmation Confirm();

private:
    void ReadRemembered();

    DataEntryHost m_host;
    EmployeeVector m_employees;
    std::int32_t m_planType;
    qmt_data::ICustomShift* m_shift;
    std::vector<std::pair<qmt_data::IWorkplace*, std::u16string>> m_workplaces;
};
