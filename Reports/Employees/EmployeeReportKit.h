#pragma once
// What the employee reports share: the employees of the report selection
// whose master data the current user may see, texts of the data module, the
// prefixed keys of a report with an index after the name, and the settings
// pages over a date range (bookings and the period lists).

#include <OrganizationOutputs.h>
#include <OrganizationPage.h>

#include <DayNumber.h>
#include <string>
#include <vector>

namespace qmt_data {
class IData;
class IEmployee;
} // namespace qmt_data

namespace qmt_reports {

// The employees in their order whose master data the current user may see
// (IsMasterDataVisible: nobody without a current user).
std::vector<qmt_data::IEmployee*> MasterDataVisibleEmployees(qmt_data::IData* data,
                                                            const std::vector<qmt_data::IEmployee*>& employees);

// A text of the data module; empty for null.
std::u16string ItemText(const char16_t* text);

// A day as the period texts take it: no date (0 or 1) is the open end 0,
// which FormatPeriod shows as the open-end text.
inline DayNumber OpenEndDay(DayNumber day)
{
    return day > EmptyDayNumber ? day : 0;
}

// The keys of a report whose variants keep their settings apart by an index
// after the name ("ReportEmployeesBookingsStartDate0"): stem, name, suffix.
struct ReportKeyScheme
{
    std::string stem;
    std::string suffix;
    std::string Key(const char* name) const;
};

// The settings page of a report over a date range: from 1062 and to 1065,
// hide empty 1366 and individual pages 1346 under the label 1347 (hidden for
// the export, which writes no pages), and with amounts the boxes amount per
// employee 1367 and amount total 1349; the paper orientation for print. The
// dates default to the current year.
class CEmployeeRangePage : public COrganizationPage
{
    Q_OBJECT
public:
    CEmployeeRangePage(qmt_app_api::CPluginApp& app, const ReportTableRow& row, int titleStringId,
                       ReportKeyScheme keys, bool amounts);

    void LoadSettings() override;
    void SaveSettings() override;
    void UpdateControls() override;

    DayNumber m_start = 0;
    DayNumber m_end = 0;
    bool m_hideEmpty = false;
    bool m_individualPages = false;
    bool m_amountPerEmployee = false;
    bool m_amountTotal = false;

protected:
    // The two dates as a range: one set past the other moves that along.
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;

private:
    ReportKeyScheme m_keys;
    bool m_amounts;
};

} // namespace qmt_reports
