#pragma once
// CImportHolidays: public holidays from a file, one whole-day holiday per
// row with its name and date. Existing holidays are neither matched nor
// changed: every row adds a holiday, also on a date that already has one.
// Only users with full rights may run it.

#include <ImportBase.h>

namespace qmt_import {

class CImportHolidays final : public CImportBase
{
public:
    enum Column : int
    {
        Name = 0,
        Date = 1,
    };
    static constexpr int NameCaptionStringId = 44010;
    static constexpr int DateCaptionStringId = 44011;
    static constexpr int NameTooLongStringId = 45021;
    static constexpr int DateInvalidStringId = 45022;
    static constexpr std::size_t MaxNameLength = 100;

    CImportHolidays(bool automatic, ImportServices services);

    bool HasImportRights() override;
    void BuildColumns() override;
    void ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                      std::vector<ImportError>& errors) override;
    bool AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells) override;
};

} // namespace qmt_import
