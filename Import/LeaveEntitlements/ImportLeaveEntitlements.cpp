/*
 * Checks and imports rows of yearly leave entitlements. During the check ValidateCell judges
 * single cells and gathers the key of the row in m_keysByRow; FinishCheck then compares the
 * gathered rows with each other and with the stored entitlements. PrepareImport has to empty that
 * map before a new check, or rows of an earlier file would count as repeats. AddRow does not use
 * the map: it resolves the cells again and puts a new or copied entitlement into the change
 * document, with both values in days.
 */
#include "ImportLeaveEntitlements.h"

#include <EmployeeLists.h>
#include <ScheduleDataChanges.h>
#include <cmath>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_leave.h>
#include <set>

namespace qmt_import {

namespace {

// The employee's current entitlement and remainder of the leave type and
// year, in days: values kept in hours are worth the average daily hours of
// the entitlement's own year. False when they are kept in hours, the year
// has no daily hours and the value the row keeps (the entitlement when
// `keepEntitlement`, else the remainder) is not 0: it cannot be turned into
// days.
bool CurrentValuesInDays(qmt_data::IEmployee* employee, qmt_data::ILeaveType* type, int year,
                         bool keepEntitlement, double& entitlement, double& remaining)
{
    bool inDays = true;
    employee->GetLeaveEntitlement(type, year, &entitlement, &remaining, &inDays);
    if (inDays)
        return true;
    // An entitlement of 160 hours in a year with 8 daily hours on average becomes 20 days. Without
    // an average, 0 hours are still 0 days, so a kept value of about 0 passes; the other value is
    // replaced by the row and does not matter.
    const std::optional<double> daily = qmt_toolkit::AverageDailyHoursOfYear(employee, year);
    if (!daily)
        return std::fabs(keepEntitlement ? entitlement : remaining) < 0.000001;
    entitlement /= *daily;
    remaining /= *daily;
    return true;
}

} // namespace

CImportLeaveEntitlements::CImportLeaveEntitlements(bool automatic, ImportServices services)
    : CImportBase(automatic, std::move(services))
{
    BuildColumns();
    LoadKindSettings("LeaveEntitlements");
}

bool CImportLeaveEntitlements::HasImportRights()
{
    return CurrentUserMayWrite();
}

void CImportLeaveEntitlements::BuildColumns()
{
    // FinishCheck finds captions by GetColumns()[PersonnelNumber] and [Year], so the order added
    // here must match the Column values.
    AddColumn(PersonnelNumber, 44410, true);
    AddColumn(LeaveType, 44411, true);
    AddColumn(Year, 44412, true);
    AddColumn(Entitlement, 44413, false);
    AddColumn(Remaining, 44414, false);
}

bool CImportLeaveEntitlements::PrepareImport(bool /*quiet*/)
{
    m_keysByRow.clear();
    return true;
}

void CImportLeaveEntitlements::ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                                            std::vector<ImportError>& errors)
{
    switch (column.id) {
    case PersonnelNumber:
        ValidateWritableEmployee(column, cell, row, errors);
        // Kept even when the employee was refused, so that a repeated number can still be reported
        // as a repeated key.
        m_keysByRow[row].number = cell;
        break;
    case LeaveType: {
        qmt_data::ILeaveType* type =
            FindItemByNameOrShortName(Data() != nullptr ? Data()->GetLeaveTypes() : nullptr, cell);
        if (type == nullptr)
            errors.push_back({row, column.caption, cell, ImportLeaveTypeUnknownStringId});
        else if (!type->GetEntitled())
            errors.push_back({row, column.caption, cell, NotEntitledStringId});
        m_keysByRow[row].leaveType = type;
        break;
    }
    case Year:
        m_keysByRow[row].year = ParseImportYear(cell);
        m_keysByRow[row].yearText = cell;
        if (m_keysByRow[row].year == 0)
            errors.push_back({row, column.caption, cell, YearInvalidStringId});
        break;
    case Entitlement:
    case Remaining:
        (column.id == Entitlement ? m_keysByRow[row].entitlementEmpty : m_keysByRow[row].remainingEmpty) =
            cell.empty();
        if (!cell.empty() && !ParseDecimal(cell))
            errors.push_back({row, column.caption, cell, ImportNumberInvalidStringId});
        break;
    default:
        break;
    }
}

bool CImportLeaveEntitlements::FinishCheck(std::vector<ImportError>& errors, bool /*quiet*/)
{
    // RowKey compares number, leave type and year, but not the year's text or the empty flags.
    // With the same key in rows 3 and 7, the map's row order lets row 3 pass and reports row 7.
    std::set<RowKey> seen;
    const std::u16string& caption = GetColumns()[PersonnelNumber].caption;
    for (const auto& [row, key] : m_keysByRow) {
        if (key.number.empty() || key.leaveType == nullptr || key.year == 0)
            continue;
        if (!seen.insert(key).second)
            errors.push_back({row, caption, key.number, ImportKeyRepeatedStringId});
        // A row that keeps one of the current values needs them in days.
        qmt_data::IEmployee* employee = FindEmployeeByPersonnelNumber(key.number);
        // The values matter when exactly one cell is empty: with both filled nothing is kept, with
        // both empty nothing changes. The converted values are dropped here; AddRow computes them
        // again.
        double entitlement = 0;
        double remaining = 0;
        if (key.entitlementEmpty != key.remainingEmpty && employee != nullptr &&
            !CurrentValuesInDays(employee, key.leaveType, key.year, key.entitlementEmpty, entitlement,
                                 remaining))
            errors.push_back({row, GetColumns()[Year].caption, key.yearText, NoDailyHoursStringId});
    }
    return true;
}

bool CImportLeaveEntitlements::AddRow(qmt_rest::CScheduleDataChanges& document,
                                      const std::map<int, std::u16string>& cells)
{
    // at() throws for a column that is absent from the map, so the caller has to pass all five,
    // empty ones too.
    qmt_data::IEmployee* employee = FindEmployeeByPersonnelNumber(cells.at(PersonnelNumber));
    qmt_data::ILeaveType* type =
        FindItemByNameOrShortName(Data() != nullptr ? Data()->GetLeaveTypes() : nullptr, cells.at(LeaveType));
    const int year = ParseImportYear(cells.at(Year));
    if (employee == nullptr || type == nullptr || year == 0)
        return false;
    const std::u16string& entitlementCell = cells.at(Entitlement);
    const std::u16string& remainingCell = cells.at(Remaining);
    if (entitlementCell.empty() && remainingCell.empty())
        return true; // nothing to change
    double entitlement = 0;
    double remaining = 0;
    // The current values come first and the filled cells overwrite them. With 200 and 16 hours
    // stored, 8 hours a day and a row that gives just 30 as the entitlement, the result is 30 and
    // 2 days.
    if ((entitlementCell.empty() || remainingCell.empty()) &&
        !CurrentValuesInDays(employee, type, year, entitlementCell.empty(), entitlement, remaining))
        return false; // the check refused it
    if (!entitlementCell.empty()) {
        const std::optional<double> value = ParseDecimal(entitlementCell);
        if (!value)
            return false;
        entitlement = *value;
    }
    if (!remainingCell.empty()) {
        const std::optional<double> value = ParseDecimal(remainingCell);
        if (!value)
            return false;
        remaining = *value;
    }
    qmt_data::ILeaveEntitlements* entitlements = employee->GetLeaveEntitlements();
    qmt_data::ILeaveEntitlement* item = entitlements != nullptr ? entitlements->CreateItem() : nullptr;
    if (item == nullptr)
        return false;
    // The entitlement found is not changed itself: its copy goes into the document, and the
    // setters below replace the imported part.
    qmt_data::ILeaveEntitlement* existing = entitlements->Find(type, year);
    if (existing != nullptr)
        item->CopyFrom(existing);
    // Owned by the document from here.
    qmt_rest::CScheduleDataChanges::AddItem(existing != nullptr ? document.updated : document.created, item);
    item->SetLeaveType(type);
    item->SetYear(year);
    item->SetEntitlement(entitlement);
    item->SetRemainingFromPreviousYear(remaining);
    // Needed for a copy of an entitlement kept in hours, whose values are days by now.
    item->SetInDays(true);
    return true;
}

} // namespace qmt_import
