#pragma once
// CImportScheduleFixedShifts: fixed shifts from a file, one per row:
// personnel number, date and shift type (name or short name), without a
// workplace. Existing fixed shifts are neither matched nor replaced. A user
// with restricted rights may import only shift types without a category or
// of a category he may plan.

#include <ImportBase.h>

namespace qmt_import {

class CImportScheduleFixedShifts final : public CImportBase
{
public:
    enum Column : int
    {
        PersonnelNumber = 0,
        Date = 1,
        ShiftType = 2,
    };

    CImportScheduleFixedShifts(bool automatic, ImportServices services);

    bool HasImportRights() override;
    void BuildColumns() override;
    void ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                      std::vector<ImportError>& errors) override;
    bool AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells) override;
};

} // namespace qmt_import
