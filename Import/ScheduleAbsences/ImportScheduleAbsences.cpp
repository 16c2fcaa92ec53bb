/*
 * Turns file rows into new absences, each built from a personnel number, a date and a leave type.
 * ValidateCell checks one cell at a time and appends problems to the error list. AddRow looks the
 * values up again for a whole row and puts the new absence among the document's created items.
 */
#include "ImportScheduleAbsences.h"

#include <ScheduleDataChanges.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>

namespace qmt_import {

CImportScheduleAbsences::CImportScheduleAbsences(bool automatic, ImportServices services)
    : CImportBase(automatic, std::move(services))
{
    BuildColumns();
    LoadKindSettings("ScheduleAbsences");
}

bool CImportScheduleAbsences::HasImportRights()
{
    return CurrentUserMayWrite();
}

void CImportScheduleAbsences::BuildColumns()
{
    AddColumn(PersonnelNumber, 44820, true);
    AddColumn(Date, 44821, true);
    AddColumn(LeaveType, 44822, true);
}

void CImportScheduleAbsences::ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                                           std::vector<ImportError>& errors)
{
    if (column.id == PersonnelNumber)
        ValidateWritableEmployee(column, cell, row, errors);
    else if (column.id == Date && !IsValidDate(cell, true))
        errors.push_back({row, column.caption, cell, ImportDateInvalidStringId});
    else if (column.id == LeaveType)
        ValidatePlannableType(Data() != nullptr ? Data()->GetLeaveTypes() : nullptr, column, cell, row,
                              ImportLeaveTypeUnknownStringId, errors);
}

// The map must hold all three column ids, as at() throws for a missing one.
bool CImportScheduleAbsences::AddRow(qmt_rest::CScheduleDataChanges& document,
                                     const std::map<int, std::u16string>& cells)
{
    qmt_data::IEmployee* employee = FindEmployeeByPersonnelNumber(cells.at(PersonnelNumber));
    const std::uint32_t date = ParseImportDate(cells.at(Date), DateFormat());
    qmt_data::ILeaveType* type =
        FindItemByNameOrShortName(Data() != nullptr ? Data()->GetLeaveTypes() : nullptr, cells.at(LeaveType));
    qmt_data::IAbsences* absences = employee != nullptr ? employee->GetAbsences() : nullptr;
    // Created only when employee, type and date are all known, so a failed row returns false and
    // adds nothing to the document. A date of 0 counts as no date.
    qmt_data::IAbsence* absence = absences != nullptr && type != nullptr && date != 0 ? absences->CreateItem() : nullptr;
    if (absence == nullptr)
        return false;
    qmt_rest::CScheduleDataChanges::AddItem(document.created, absence); // owned by the document from here
    // Set after the hand-over, so the document already owns the absence if a setter throws.
    absence->SetDate(date);
    absence->SetLeaveType(type);
    return true;
}

} // namespace qmt_import
