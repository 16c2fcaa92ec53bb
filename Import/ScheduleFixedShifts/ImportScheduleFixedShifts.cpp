/*
 * Builds a new fixed shift from a row's personnel number, date and shift type. The constructor
 * sets up the three columns and then loads the settings of this kind. ValidateCell appends an
 * error for a bad cell, and AddRow resolves a whole row and adds the shift to the document.
 */
#include "ImportScheduleFixedShifts.h"

#include <ScheduleDataChanges.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_shifts.h>

namespace qmt_import {

CImportScheduleFixedShifts::CImportScheduleFixedShifts(bool automatic, ImportServices services)
    : CImportBase(automatic, std::move(services))
{
    BuildColumns();
    LoadKindSettings("ScheduleFixedShifts");
}

bool CImportScheduleFixedShifts::HasImportRights()
{
    return CurrentUserMayWrite();
}

void CImportScheduleFixedShifts::BuildColumns()
{
    AddColumn(PersonnelNumber, 44770, true);
    AddColumn(Date, 44771, true);
    AddColumn(ShiftType, 44772, true);
}

// A cell gets the check of its own column only, and a good date falls through the remaining
// conditions without an error. If Data() is null, the type check receives a null list.
void CImportScheduleFixedShifts::ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                                           std::vector<ImportError>& errors)
{
    if (column.id == PersonnelNumber)
        ValidateWritableEmployee(column, cell, row, errors);
    else if (column.id == Date && !IsValidDate(cell, true))
        errors.push_back({row, column.caption, cell, ImportDateInvalidStringId});
    else if (column.id == ShiftType)
        ValidatePlannableType(Data() != nullptr ? Data()->GetShiftTypes() : nullptr, column, cell, row,
                              ImportShiftTypeUnknownStringId, errors);
}

bool CImportScheduleFixedShifts::AddRow(qmt_rest::CScheduleDataChanges& document,
                                     const std::map<int, std::u16string>& cells)
{
    qmt_data::IEmployee* employee = FindEmployeeByPersonnelNumber(cells.at(PersonnelNumber));
    const std::uint32_t date = ParseImportDate(cells.at(Date), DateFormat());
    qmt_data::IShiftType* type =
        FindItemByNameOrShortName(Data() != nullptr ? Data()->GetShiftTypes() : nullptr, cells.at(ShiftType));
    qmt_data::IFixedShifts* shifts = employee != nullptr ? employee->GetFixedShifts() : nullptr;
    // CreateItem runs last, after every lookup has succeeded, so returning false leaves no
    // half-filled shift to remove. A date of 0 is refused like a missing employee or type.
    qmt_data::IFixedShift* shift = shifts != nullptr && type != nullptr && date != 0 ? shifts->CreateItem() : nullptr;
    if (shift == nullptr)
        return false;
    qmt_rest::CScheduleDataChanges::AddItem(document.created, shift); // owned by the document from here
    shift->SetDate(date);
    shift->SetShiftType(type);
    return true;
}

} // namespace qmt_import
