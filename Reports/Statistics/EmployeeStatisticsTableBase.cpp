#include "EmployeeStatisticsTableBase.h"

#include <EmployeeLists.h>
#include <ReportBase.h>
#include <qmt_settings.h>
#include <utility>

namespace qmt_reports {

CReportEmployeeStatisticsTableBase::CReportEmployeeStatisticsTableBase(qmt_settings::ISettings* settings,
                                                                       std::vector<qmt_data::IEmployee*> employees)
    : m_employees(std::move(employees)), m_displayNameFormat(qmt_toolkit::kDefaultEmployeeTemplate)
{
    m_displayNameFormat = ReadSettingText(settings, "ReportsStatisticsTableEmployeeDisplayNameFormat", m_displayNameFormat);
    m_showAmountRowAlways = ReadSettingFlag(settings, "ReportsEmployeeStatisticsTableShowAmountRowAlways", false);
    qmt_toolkit::EmployeeNameList names;
    qmt_toolkit::FormatEmployeeNames(names, m_employees, m_displayNameFormat, qmt_toolkit::kDefaultEmployeeTemplate);
    for (auto& [employee, name] : names)
        m_displayNames[employee] = std::move(name);
}

const std::u16string& CReportEmployeeStatisticsTableBase::GetDisplayName(qmt_data::IEmployee* employee) const
{
    static const std::u16string none;
    const auto found = m_displayNames.find(employee);
    return found != m_displayNames.end() ? found->second : none;
}

} // namespace qmt_reports
