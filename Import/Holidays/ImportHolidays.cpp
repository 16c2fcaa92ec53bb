/*
 * Turns rows of a name and a date into new holidays in the change document. ValidateCell reports
 * names that are too long and leaves dates to the base class; AddRow then parses the date again
 * with the same import's date format. No state is kept between rows, so equal rows are not
 * noticed.
 */
#include "ImportHolidays.h"

#include <ScheduleDataChanges.h>
#include <qmt_data.h>
#include <qmt_data_shift_types.h>

namespace qmt_import {

CImportHolidays::CImportHolidays(bool automatic, ImportServices services)
    : CImportBase(automatic, std::move(services))
{
    BuildColumns();
    LoadKindSettings("Holidays");
}

bool CImportHolidays::HasImportRights()
{
    return Data() != nullptr && Data()->IsCurrentUserFull();
}

void CImportHolidays::BuildColumns()
{
    AddColumn(Name, NameCaptionStringId, true);
    AddColumn(Date, DateCaptionStringId, true);
}

void CImportHolidays::ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                                   std::vector<ImportError>& errors)
{
    // The limit is inclusive: 100 characters pass, 101 do not.
    if (column.id == Name && CountCharacters(cell) > MaxNameLength)
        errors.push_back({row, column.caption, cell, NameTooLongStringId});
    else if (column.id == Date)
        ValidateDateCell(column, cell, row, true, errors);
}

bool CImportHolidays::AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells)
{
    const std::uint32_t date = ParseImportDate(cells.at(Date), DateFormat());
    qmt_data::IHolidays* holidays = Data() != nullptr ? Data()->GetHolidays() : nullptr;
    // A date of 0 means that the text could not be parsed. It is tested before CreateItem, so a
    // bad row fails without creating an item.
    qmt_data::IHoliday* holiday = date != 0 && holidays != nullptr ? holidays->CreateItem() : nullptr;
    if (holiday == nullptr)
        return false;
    holiday->SetName(cells.at(Name).c_str());
    holiday->SetDate(date);
    qmt_rest::CScheduleDataChanges::AddItem(document.created, holiday);
    return true;
}

} // namespace qmt_import
