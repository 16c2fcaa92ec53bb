#pragma once
// CImportScheduleAbsences: whole-day absences from a file, one per row:
// personnel number, date and leave type (name or short name). Existing
// absences are neither matched nor replaced. A user with restricted rights
// may import only leave types without a category or of a category he may
// plan.

#include <ImportBase.h>

namespace qmt_import {

class CImportScheduleAbsences final : public CImportBase
{
public:
    enum Column : int
    {
        PersonnelNumber = 0,
        Date = 1,
        LeaveType = 2,
    };

    CImportScheduleAbsences(bool automatic, ImportServices services);

    bool HasImportRights() override;
    void BuildColumns() override;
    void ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                      std::vector<ImportError>& errors) override;
    bool AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells) override;
};

} // namespace qmt_import
