#pragma once
// CImportLeaveEntitlements: the yearly leave entitlements of employees from
// a file: personnel number, leave type (name or short name), year,
// entitlement and remaining leave from the previous year, both in days. A
// row updates the entitlement of that employee, leave type and year or
// creates it; an empty value cell keeps the current value (converted to
// days with the average daily hours of the entitlement's own year), and a row
// with both empty changes nothing. Value cells are decimal numbers; the year
// is four digits. A file that names the same employee, leave type and year
// twice is refused, and so is a row that keeps a value in hours of a year
// without daily hours.

#include <ImportBase.h>

#include <tuple>

namespace qmt_data {
class ILeaveType;
}

namespace qmt_import {

class CImportLeaveEntitlements final : public CImportBase
{
public:
    enum Column : int
    {
        PersonnelNumber = 0,
        LeaveType = 1,
        Year = 2,
        Entitlement = 3,
        Remaining = 4,
    };
    static constexpr int YearInvalidStringId = 45023;
    static constexpr int NotEntitledStringId = 44430;
    static constexpr int NoDailyHoursStringId = 45032;

    CImportLeaveEntitlements(bool automatic, ImportServices services);

    bool HasImportRights() override;
    void BuildColumns() override;
    bool PrepareImport(bool quiet) override;
    void ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                      std::vector<ImportError>& errors) override;
    bool FinishCheck(std::vector<ImportError>& errors, bool quiet) override;
    bool AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells) override;

private:
    // The employee's number, the leave type and the year of each row, for
    // repeated keys; a cell that did not pass leaves null or 0. Beside them
    // the year's text and which value cells are empty, for the values the
    // row keeps.
    struct RowKey
    {
        std::u16string number;
        qmt_data::ILeaveType* leaveType = nullptr;
        int year = 0;
        std::u16string yearText;
        bool entitlementEmpty = true;
        bool remainingEmpty = true;
        bool operator<(const RowKey& other) const
        {
            return std::tie(number, leaveType, year) < std::tie(other.number, other.leaveType, other.year);
        }
    };
    std::map<int, RowKey> m_keysByRow;
};

} // namespace qmt_import
