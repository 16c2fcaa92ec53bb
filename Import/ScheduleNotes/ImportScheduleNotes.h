#pragma once
// CImportScheduleNotes: the dated notes of employees from a file:
// personnel number, date and text. A row is the wanted state of the
// employee's note of that day: a text replaces the note or creates it, an
// empty text deletes it. The text column must be mapped and present in
// every row (an unmapped column or a row too short to hold it is an error,
// never a deletion), and a file that names the same employee and day twice
// is refused.

#include <ImportBase.h>

namespace qmt_import {

class CImportScheduleNotes final : public CImportBase
{
public:
    enum Column : int
    {
        PersonnelNumber = 0,
        Date = 1,
        Text = 2,
    };
    static constexpr std::size_t MaxTextLength = 500;

    CImportScheduleNotes(bool automatic, ImportServices services);

    bool HasImportRights() override;
    void BuildColumns() override;
    bool PrepareImport(bool quiet) override;
    void ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                      std::vector<ImportError>& errors) override;
    bool FinishCheck(std::vector<ImportError>& errors, bool quiet) override;
    bool AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells) override;

private:
    // The personnel number and day of each row, for repeated keys.
    std::map<int, std::pair<std::u16string, std::uint32_t>> m_keysByRow;
};

} // namespace qmt_import
