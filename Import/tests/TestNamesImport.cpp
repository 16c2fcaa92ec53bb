/*
 * The constructor sets up columns, path, header flag and mapping; after that, cells are checked
 * one by one and rows are recorded in memory.
 */
#include "TestNamesImport.h"

#include <qmt_settings.h>

namespace test_import {

CTestNamesImport::CTestNamesImport(bool automatic, qmt_import::ImportServices services)
    : CImportBase(automatic, std::move(services))
{
    // Inside a constructor this virtual call runs this class's own version, which the base
    // constructor could not reach.
    BuildColumns();
    if (Settings() != nullptr) {
        const char16_t* path = Settings()->GetSetting("ImportTestNamesPath", true)->GetString(u"");
        m_path = path ? path : u"";
        m_headerRow = Settings()->GetSetting("ImportTestNamesColumnHeader", true)->GetBool(m_headerRow);
    }
    LoadMapping("ImportTestNamesMapping");
}

void CTestNamesImport::BuildColumns()
{
    AddColumn(Number, u"Number", true);
    AddColumn(Name, u"Name", false);
}

void CTestNamesImport::ValidateCell(const qmt_import::ImportColumn& column, const std::u16string& cell, int row,
                                    std::vector<qmt_import::ImportError>& errors)
{
    // An empty cell passes, as no character offends; "12a" and "-5" are both reported.
    if (column.id == Number && cell.find_first_not_of(u"0123456789") != std::u16string::npos)
        errors.push_back({row, column.caption, cell, NotANumberStringId});
}

bool CTestNamesImport::AddRow(qmt_rest::CScheduleDataChanges&, const std::map<int, std::u16string>& cells)
{
    // Recorded before the answer, so a row refused through failLookUp is still in the list.
    added.push_back(cells);
    return !failLookUp;
}

} // namespace test_import
