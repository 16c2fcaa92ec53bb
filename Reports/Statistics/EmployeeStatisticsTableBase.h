#pragma once
// CReportEmployeeStatisticsTableBase: what the table outputs of the
// statistics reports (one row per employee, value columns per period) share:
// the employees in table order with their row captions, and whether an
// amount row shows for a single row. The statistics results themselves stay
// with the report that computed them; the outputs read them from there.

#include <map>
#include <string>
#include <vector>

namespace qmt_data {
class IEmployee;
}
namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

class CReportEmployeeStatisticsTableBase
{
public:
    // Reads "ReportsStatisticsTableEmployeeDisplayNameFormat" (default and
    // fallback for a format that cannot be parsed: "last, first") and
    // "ReportsEmployeeStatisticsTableShowAmountRowAlways" (null settings:
    // the defaults), then names every employee.
    CReportEmployeeStatisticsTableBase(qmt_settings::ISettings* settings,
                                       std::vector<qmt_data::IEmployee*> employees);
    virtual ~CReportEmployeeStatisticsTableBase() = default;

    const std::vector<qmt_data::IEmployee*>& GetEmployees() const { return m_employees; }
    const std::map<qmt_data::IEmployee*, std::u16string>& GetDisplayNames() const { return m_displayNames; }
    // The row caption of the employee; empty for one not in the table.
    const std::u16string& GetDisplayName(qmt_data::IEmployee* employee) const;
    const std::u16string& GetDisplayNameFormat() const { return m_displayNameFormat; }
    bool GetShowAmountRowAlways() const { return m_showAmountRowAlways; }

private:
    std::vector<qmt_data::IEmployee*> m_employees;
    std::map<qmt_data::IEmployee*, std::u16string> m_displayNames; // filled while the format is read
    std::u16string m_displayNameFormat;
    bool m_showAmountRowAlways = false;
};

} // namespace qmt_reports
