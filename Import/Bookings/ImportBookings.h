#pragma once
// Bookings of the employees' hour accounts from a file: personnel number,
// date, hours and description. A row with hours adds a booking to the kind's
// account on that day; a row whose mapped hours cell is empty deletes every
// booking of that account, employee and day. Existing bookings are never
// updated. The hours column must be mapped and present in every row: an
// unmapped column or a row too short to hold it is an error, never a
// deletion. Hours are a decimal number or "h:mm".

#include <ImportBase.h>

namespace qmt_import {

class CImportBookingsBase : public CImportBase
{
public:
    enum Column : int
    {
        PersonnelNumber = 0,
        Date = 1,
        Hours = 2,
        Description = 3,
    };
    static constexpr std::size_t MaxDescriptionLength = 100;

    bool HasImportRights() override;
    void BuildColumns() override;
    void ValidateCell(const ImportColumn& column, const std::u16string& cell, int row,
                      std::vector<ImportError>& errors) override;
    bool AddRow(qmt_rest::CScheduleDataChanges& document, const std::map<int, std::u16string>& cells) override;

    std::int32_t Account() const { return m_account; }
    // Reads the kind's path, header-row and mapping keys again as the
    // constructor does, each with the value held now as its default.
    virtual void ReloadSettings() = 0;

protected:
    // kind: the name of the settings keys ("ActualHoursBookings").
    CImportBookingsBase(bool automatic, ImportServices services, std::int32_t account, const std::string& kind);

private:
    std::int32_t m_account;
};

// Account 0.
class CImportActualHoursBookings final : public CImportBookingsBase
{
public:
    CImportActualHoursBookings(bool automatic, ImportServices services);
    void ReloadSettings() override;
};

// Account 1.
class CImportTargetHoursBookings final : public CImportBookingsBase
{
public:
    CImportTargetHoursBookings(bool automatic, ImportServices services);
    void ReloadSettings() override;
};

} // namespace qmt_import
