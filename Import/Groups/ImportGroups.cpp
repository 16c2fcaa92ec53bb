/*
 * Adds new groups below parents that the schedule already has. The check gathers the name and
 * parent of a row cell by cell in m_rows, and FinishCheck then compares these records with the
 * schedule and with one another. The posting pass does not use the records: AddRow finds the
 * parent again from its cells. PrepareImport has to come before the cells are checked, and
 * BeforeAddRows before the first AddRow, because they reset m_rows and m_nextPosition.
 */
#include "ImportGroups.h"

#include <ScheduleDataChanges.h>
#include <algorithm>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <set>

namespace qmt_import {

qmt_data::IGroup* FindGroupByNameOrShortName(qmt_data::IGroups* groups, std::u16string_view text)
{
    return FindItemByNameOrShortName(groups, text);
}

CImportGroups::CImportGroups(bool automatic, ImportServices services)
    : CImportBase(automatic, std::move(services))
{
    // The base constructor could not reach this override, so the columns are built here.
    BuildColumns();
    LoadKindSettings("Groups");
}

qmt_data::IGroups* CImportGroups::Groups() const
{
    return Data() != nullptr ? Data()->GetGroups() : nullptr;
}

bool CImportGroups::HasImportRights()
{
    return Data() != nullptr && Data()->IsCurrentUserFull();
}

void CImportGroups::BuildColumns()
{
    AddColumn(Name, 44210, true);
    AddColumn(ShortName, 44211, false);
    AddColumn(Parent, 44212, true);
}

bool CImportGroups::PrepareImport(bool /*quiet*/)
{
    // Rows left from an earlier check would otherwise show up as duplicates in FinishCheck.
    m_rows.clear();
    return true;
}

void CImportGroups::ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                                 std::vector<ImportError>& errors)
{
    // A text of exactly 100 characters passes, one of 101 is reported.
    if ((column.id == Name || column.id == ShortName) && CountCharacters(cell) > MaxLength)
        errors.push_back({row, column.caption, cell, ImportTooLongStringId});
    if (column.id == Name) {
        m_rows[row].name = cell;
    } else if (column.id == Parent) {
        qmt_data::IGroup* parent = FindGroupByNameOrShortName(Groups(), cell);
        if (parent == nullptr)
            errors.push_back({row, column.caption, cell, ParentUnknownStringId});
        // An unknown parent is stored as null, which makes FinishCheck skip the row instead of
        // reporting it twice.
        m_rows[row].parent = parent;
    }
}

bool CImportGroups::FinishCheck(std::vector<ImportError>& errors, bool /*quiet*/)
{
    // The key is name plus parent, so the same name may occur under different parents. A group
    // without a name counts as one with an empty name.
    std::set<std::pair<std::u16string, qmt_data::IGroup*>> taken;
    if (qmt_data::IGroups* groups = Groups()) {
        for (std::int32_t i = 0; qmt_data::IGroup* group = groups->GetAt(i); ++i) {
            const char16_t* name = group->GetName();
            taken.emplace(name != nullptr ? name : u"", group->GetParentGroup());
        }
    }
    // Indexing with Name works because BuildColumns adds that column first.
    const std::u16string& caption = GetColumns()[Name].caption;
    for (const auto& [row, record] : m_rows) {
        if (record.parent == nullptr)
            continue; // its parent is reported already
        // The map runs in ascending row order, so the later of two equal rows gets the error: with
        // the same name and parent in rows 2 and 5, row 5 is reported.
        if (!taken.emplace(record.name, record.parent).second)
            errors.push_back({row, caption, record.name, GroupExistsStringId});
    }
    return true;
}

void CImportGroups::BeforeAddRows()
{
    // Starting from 0 gives the first group of an empty schedule position 1; existing positions 3
    // and 7 lead to 8, then 9 for the next row.
    std::int32_t largest = 0;
    if (qmt_data::IGroups* groups = Groups()) {
        for (std::int32_t i = 0; qmt_data::IGroup* group = groups->GetAt(i); ++i)
            largest = std::max(largest, group->GetPosition());
    }
    m_nextPosition = largest + 1;
}

bool CImportGroups::AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells)
{
    qmt_data::IGroups* groups = Groups();
    qmt_data::IGroup* parent = FindGroupByNameOrShortName(groups, cells.at(Parent));
    // The parent is checked before the item is created, so a failed lookup leaves no group behind.
    qmt_data::IGroup* group = parent != nullptr ? groups->CreateItem() : nullptr;
    if (group == nullptr)
        return false;
    qmt_rest::CScheduleDataChanges::AddItem(document.created, group); // owned by the document from here
    group->SetName(cells.at(Name).c_str());
    // The optional column needs an entry in the map too, since at throws for a missing key.
    group->SetShortName(cells.at(ShortName).c_str());
    group->SetParentGroup(parent);
    group->SetPosition(m_nextPosition++);
    return true;
}

} // namespace qmt_import
