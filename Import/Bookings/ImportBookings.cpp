/*
 * Turns the rows of an import file into bookings that a change document creates or deletes. The
 * shared base class does all the work; the two kinds differ just in the account number and the
 * name of their settings keys. ValidateCell reports bad cells with row and caption, while AddRow
 * parses the same cells again and returns false when a row cannot be applied.
 */
#include "ImportBookings.h"

#include <ScheduleDataChanges.h>
#include <qmt_data.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>

namespace qmt_import {

CImportBookingsBase::CImportBookingsBase(bool automatic, ImportServices services, std::int32_t account,
                                         const std::string& kind)
    : CImportBase(automatic, std::move(services)), m_account(account)
{
    // A virtual call in a constructor reaches this class's own version, so an override in a
    // derived kind would not run here. The columns come first because the settings hold their
    // mapping.
    BuildColumns();
    LoadKindSettings(kind);
}

CImportActualHoursBookings::CImportActualHoursBookings(bool automatic, ImportServices services)
    : CImportBookingsBase(automatic, std::move(services), 0, "ActualHoursBookings")
{
}

CImportTargetHoursBookings::CImportTargetHoursBookings(bool automatic, ImportServices services)
    : CImportBookingsBase(automatic, std::move(services), 1, "TargetHoursBookings")
{
}

void CImportActualHoursBookings::ReloadSettings()
{
    // Must be the name the constructor passes, or a reload would read another kind's keys.
    ReloadKindSettings("ActualHoursBookings");
}

void CImportTargetHoursBookings::ReloadSettings()
{
    ReloadKindSettings("TargetHoursBookings");
}

bool CImportBookingsBase::HasImportRights()
{
    return CurrentUserMayWrite();
}

void CImportBookingsBase::BuildColumns()
{
    AddColumn(PersonnelNumber, 44600, true);
    AddColumn(Date, 44601, true);
    // Registered differently from the other columns because an empty cell is an instruction here:
    // it deletes.
    AddDeletingColumn(Hours, 44602);
    AddColumn(Description, 44603, false);
}

void CImportBookingsBase::ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                                       std::vector<ImportError>& errors)
{
    switch (column.id) {
    case PersonnelNumber:
        ValidateWritableEmployee(column, cell, row, errors);
        break;
    case Date:
        ValidateDateCell(column, cell, row, column.required, errors);
        break;
    case Hours:
        // An empty cell passes, as it asks for deletion and is not a malformed number.
        if (!cell.empty() && !ParseHours(cell))
            errors.push_back({row, column.caption, cell, ImportHoursInvalidStringId});
        break;
    case Description:
        if (CountCharacters(cell) > MaxDescriptionLength)
            errors.push_back({row, column.caption, cell, ImportTooLongStringId});
        break;
    default:
        break;
    }
}

bool CImportBookingsBase::AddRow(qmt_rest::CScheduleDataChanges& document,
                                 const std::map<int, std::u16string>& cells)
{
    // at() throws for a missing key, so the map needs an entry for each of the four columns, an
    // empty one included.
    qmt_data::IEmployee* employee = FindEmployeeByPersonnelNumber(cells.at(PersonnelNumber));
    const std::uint32_t date = ParseImportDate(cells.at(Date), DateFormat());
    qmt_data::IBookings* bookings = employee != nullptr ? employee->GetBookings() : nullptr;
    if (bookings == nullptr || date == 0)
        return false;
    const std::u16string& hours = cells.at(Hours);
    if (hours.empty()) {
        // The same date as both ends limits the range to one day.
        std::vector<qmt_data::IBooking*> existing(bookings->GetCountInRange(date, date, m_account));
        if (existing.empty())
            return true; // nothing booked that day
        // Cut to the number really delivered, so that no null pointer reaches the deleted list.
        existing.resize(bookings->GetItemsInRange(existing.data(), date, date, m_account));
        for (qmt_data::IBooking* booking : existing)
            qmt_rest::CScheduleDataChanges::AddItem(document.deleted, booking);
        return true;
    }
    const std::optional<double> value = ParseHours(hours);
    qmt_data::IBooking* booking = value ? bookings->CreateItem() : nullptr;
    if (booking == nullptr)
        return false;
    qmt_rest::CScheduleDataChanges::AddItem(document.created, booking); // owned by the document from here
    booking->SetDate(date);
    booking->SetValue(*value);
    booking->SetDescription(cells.at(Description).c_str());
    booking->SetAccount(m_account);
    return true;
}

} // namespace qmt_import
