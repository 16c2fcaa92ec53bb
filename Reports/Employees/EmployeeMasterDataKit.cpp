/*
 * Supplies the steps that employee reports build their output from, as free functions without
 * state of their own. The employee list is first filtered by visibility and then turned into
 * names. For HTML, a heading and a page end go around the report's own content, and WriteHtmlPage
 * wraps the finished body in a document and has it written.
 */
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
    // Seven characters and the terminator fill the buffer exactly, as the masks hold each part to
    // two digits. The value 0x0080FF has red FF, green 80 and blue 00 and becomes "#FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned(colour & 0xFF), unsigned((colour >> 8) & 0xFF),
                  unsigned((colour >> 16) & 0xFF));
    return std::u16string(text, text + 7);
}

std::u16string FormatTitleHeading(const CReportHtmlBase& html, const std::u16string& title)
{
    htk::CHtmlHeading heading(1);
    heading.text = htk::EscapeMultilineText(title);
    return heading.ToString(html.IsPretty()) + u"\n";
}

std::u16string FormatPageEnd(const CReportHtmlBase& html, const CReportBase& data)
{
    std::u16string out;
    // The extra text precedes the footer; with both switched off the result is empty.
    if (data.GetShowExtraText())
        out += html.FormatExtraText(data.GetExtraText());
    if (html.GetFooterFlag())
        out += html.FormatFooter();
    return out;
}

int WriteHtmlPage(CReportHtmlBase& html, const std::u16string& title, const std::u16string& body)
{
    // The page must be entered under its path before WriteFiles runs, as that call is not handed
    // the document.
    html.m_outputFiles[html.GetHtmlPath()] = html.FormatDocument(title, body);
    html.WriteFiles();
    return qmt_app_api::ReportResultWritten;
}

} // namespace qmt_reports
