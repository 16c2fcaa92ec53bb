#include "EmployeeStatisticsTableBase.h"

#include <ReportBase.h>
#include <ReportSelection.h>
#include <qmt_settings.h>
#include <utility>

namespace qmt_reports {

CReportEmployeeStatisticsTableBase::CReportEmployeeStatisticsTableBase(qmt_settings::ISettings* settings,
                                                                       std::vector<qmt_data::IEmployee*> employees)
    : m_employees(std::move(employees)),
      m_displayNameFormat(FormatReportEmployeeNames(settings, "ReportsStatisticsTableEmployeeDisplayNameFormat",
                                                    m_employees, m_displayNames)),
      m_showAmountRowAlways(ReadSettingFlag(settings, "ReportsEmployeeStatisticsTableShowAmountRowAlways", false))
{
}

const std::u16string& CReportEmployeeStatisticsTableBase::GetDisplayName(qmt_data::IEmployee* employee) const
{
    static const std::u16string none;
    const auto found = m_displayNames.find(employee);
    return found != m_displayNames.end() ? found->second : none;
}

} // namespace qmt_reports
