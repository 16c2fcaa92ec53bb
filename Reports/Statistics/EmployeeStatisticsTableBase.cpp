#include "EmployeeStatisticsTableBase.h"

#include <EmployeeLists.h>
#include <qmt_settings.h>
#include <utility>

namespace qmt_reports {

CReportEmployeeStatisticsTableBase::CReportEmployeeStatisticsTableBase(qmt_settings::ISettings* settings,
                                                                       std::vector<qmt_data::IEmployee*> employees)
    : m_employees(std::move(employees)), m_displayNameFormat(qmt_toolkit::kDefaultEmployeeTemplate)
{
    if (settings != nullptr) {
        const char16_t* format = settings->GetSetting("ReportsStatisticsTableEmployeeDisplayNameFormat", true)
                                     ->GetString(m_displayNameFormat.c_str());
        if (format != nullptr)
            m_displayNameFormat = format;
        m_showAmountRowAlways =
            settings->GetSetting("ReportsEmployeeStatisticsTableShowAmountRowAlways", true)->GetBool(false);
    }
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
