/*
 * Turns rows of personnel number, date and text into created, updated or deleted notes of a
 * schedule change document. ValidateCell checks single cells and gathers each row's employee and
 * day in m_keysByRow, FinishCheck compares these pairs across rows, and AddRow finds employee and
 * date anew from the cells. PrepareImport empties the map so that pairs of an earlier check do not
 * count as repeats.
 */
#include "ImportScheduleNotes.h"

#include <ScheduleDataChanges.h>
#include <qmt_data.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>
#include <set>

namespace qmt_import {

CImportScheduleNotes::CImportScheduleNotes(bool automatic, ImportServices services)
    : CImportBase(automatic, std::move(services))
{
    BuildColumns();
    LoadKindSettings("ScheduleNotes");
}

bool CImportScheduleNotes::HasImportRights()
{
    return CurrentUserMayWrite();
}

void CImportScheduleNotes::BuildColumns()
{
    AddColumn(PersonnelNumber, 44720, true);
    AddColumn(Date, 44721, true);
    AddDeletingColumn(Text, 44722);
}

bool CImportScheduleNotes::PrepareImport(bool /*quiet*/)
{
    m_keysByRow.clear();
    return true;
}

void CImportScheduleNotes::ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                                        std::vector<ImportError>& errors)
{
    if (column.id == PersonnelNumber) {
        ValidateWritableEmployee(column, cell, row, errors);
        m_keysByRow[row].first = cell;
    } else if (column.id == Date) {
        const std::uint32_t date = ParseImportDate(cell, DateFormat());
        // The 0 is stored below all the same; it marks the pair as incomplete for FinishCheck.
        if (date == 0)
            errors.push_back(DateError(column, cell, row));
        m_keysByRow[row].second = date;
    } else if (column.id == Text && CountCharacters(cell) > MaxTextLength) {
        errors.push_back({row, column.caption, cell, ImportTooLongStringId});
    }
}

bool CImportScheduleNotes::FinishCheck(std::vector<ImportError>& errors, bool /*quiet*/)
{
    std::set<std::pair<std::u16string, std::uint32_t>> seen;
    const std::u16string& caption = GetColumns()[PersonnelNumber].caption;
    for (const auto& [row, key] : m_keysByRow) {
        // Incomplete pairs are skipped, so two unreadable dates of one employee are not also
        // called repeats. With A1 on the same day in rows 2 and 5, only row 5 is listed, as the
        // map runs in row order.
        if (!key.first.empty() && key.second != 0 && !seen.insert(key).second)
            errors.push_back({row, caption, key.first, ImportKeyRepeatedStringId});
    }
    return true;
}

bool CImportScheduleNotes::AddRow(qmt_rest::CScheduleDataChanges& document,
                                  const std::map<int, std::u16string>& cells)
{
    qmt_data::IEmployee* employee = FindEmployeeByPersonnelNumber(cells.at(PersonnelNumber));
    const std::uint32_t date = ParseImportDate(cells.at(Date), DateFormat());
    qmt_data::INotes* notes = employee != nullptr ? employee->GetNotes() : nullptr;
    if (notes == nullptr || date == 0)
        return false;
    qmt_data::INote* existing = notes->FindByDate(date);
    const std::u16string& text = cells.at(Text);
    if (text.empty()) {
        // Deleting a note that does not exist succeeds and changes nothing.
        if (existing != nullptr)
            qmt_rest::CScheduleDataChanges::AddItem(document.deleted, existing);
        return true;
    }
    qmt_data::INote* note = notes->CreateItem();
    if (note == nullptr)
        return false;
    // Copied before the setters run, so that the row's date and text have the last word.
    if (existing != nullptr)
        note->CopyFrom(existing);
    // Owned by the document from here.
    qmt_rest::CScheduleDataChanges::AddItem(existing != nullptr ? document.updated : document.created, note);
    note->SetDate(date);
    note->SetText(text.c_str());
    return true;
}

} // namespace qmt_import
