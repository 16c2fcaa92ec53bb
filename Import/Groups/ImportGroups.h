#pragma once
// CImportGroups: new groups from a file, one per row, with name, optional
// abbreviation and the parent group, named by its name or abbreviation,
// which must exist in the schedule already. Existing groups are never
// changed; a name that exists under the same parent, in the schedule or in
// an earlier row, is an error. New groups follow the largest position.
// Only users with full rights may run it.

#include <ImportBase.h>

namespace qmt_data {
class IGroup;
class IGroups;
} // namespace qmt_data

namespace qmt_import {

// The first group whose name is the text, else the first whose abbreviation
// is; exact, unit by unit. Null when none.
qmt_data::IGroup* FindGroupByNameOrShortName(qmt_data::IGroups* groups, std::u16string_view text);

class CImportGroups final : public CImportBase
{
public:
    enum Column : int
    {
        Name = 0,
        ShortName = 1,
        Parent = 2,
    };
    static constexpr std::size_t MaxLength = 100;
    static constexpr int ParentUnknownStringId = 44230;
    static constexpr int GroupExistsStringId = 44231;

    CImportGroups(bool automatic, ImportServices services);

    bool HasImportRights() override;
    void BuildColumns() override;
    bool PrepareImport(bool quiet) override;
    void ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                      std::vector<ImportError>& errors) override;
    bool FinishCheck(std::vector<ImportError>& errors, bool quiet) override;
    void BeforeAddRows() override;
    bool AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells) override;

private:
    struct RowRecord
    {
        std::u16string name;
        qmt_data::IGroup* parent = nullptr;
    };
    qmt_data::IGroups* Groups() const;

    std::int32_t m_nextPosition = 1;
    std::map<int, RowRecord> m_rows;
};

} // namespace qmt_import
