#pragma once
// What the master data sheet, the memberships, the shift-type restrictions
// and the leave request form share: the employees of the selection the
// current user may see, their display names and colours as text.

#include <ReportBase.h>
#include <ReportHtmlBase.h>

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

// The pages of the HTML output: the title as level-1 heading, escaped with
// its line breaks; the end of a page, the extra text when shown and the
// footer when on.
std::u16string FormatTitleHeading(const CReportHtmlBase& html, const std::u16string& title);
std::u16string FormatPageEnd(const CReportHtmlBase& html, const CReportBase& data);
// Writes the body under the title as the output file; the result code.
int WriteHtmlPage(CReportHtmlBase& html, const std::u16string& title, const std::u16string& body);

} // namespace qmt_reports
