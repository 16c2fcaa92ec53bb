#include "EmployeeMasterDataKit.h"

#include <EmployeeLists.h>
#include <MasterDataHelpers.h>

#include <cstdio>

namespace qmt_reports {

std::vector<qmt_data::IEmployee*> KeepMasterDataVisible(qmt_data::IData* data,
                                                        const std::vector<qmt_data::IEmployee*>& employees)
{
    std::vector<qmt_data::IEmployee*> visible;
    for (qmt_data::IEmployee* employee : employees)
        if (IsMasterDataVisible(data, employee))
            visible.push_back(employee);
    return visible;
}

EmployeeDisplayNames FormatDisplayNames(qmt_settings::ISettings* settings,
                                        const std::vector<qmt_data::IEmployee*>& employees)
{
    const std::u16string format =
        ReadSettingText(settings, "ReportsEmployeeDisplayNameFormat", qmt_toolkit::kDefaultEmployeeTemplate);
    qmt_toolkit::EmployeeNameList names;
    qmt_toolkit::FormatEmployeeNames(names, employees, format, qmt_toolkit::kDefaultEmployeeTemplate);
    return EmployeeDisplayNames(names.begin(), names.end());
}

std::u16string FormatColorHex(std::uint32_t colour)
{
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                  unsigned((colour >> 16) & 0xFF));
    return std::u16string(text, text + 7);
}

} // namespace qmt_reports
