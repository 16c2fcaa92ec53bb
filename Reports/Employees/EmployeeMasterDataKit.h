#pragma once
// What the master data sheet, the memberships, the shift-type restrictions
// and the leave request form share: the employees of the selection the
// current user may see, their display names and colours as text.

#include <ReportBase.h>

#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IEmployee;
}

namespace qmt_reports {

using EmployeeDisplayNames = std::vector<std::pair<qmt_data::IEmployee*, std::u16string>>;

// The employees whose master data the current user may see
// (IsMasterDataVisible), in their order.
std::vector<qmt_data::IEmployee*> KeepMasterDataVisible(qmt_data::IData* data,
                                                        const std::vector<qmt_data::IEmployee*>& employees);

// (employee, display name) by "ReportsEmployeeDisplayNameFormat" (the
// built-in template when that does not parse), in the employees' order.
EmployeeDisplayNames FormatDisplayNames(qmt_settings::ISettings* settings,
                                        const std::vector<qmt_data::IEmployee*>& employees);

// A colour (red in the low byte) as "#RRGGBB".
std::u16string FormatColorHex(std::uint32_t colour);

} // namespace qmt_reports
