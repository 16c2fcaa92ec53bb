/*
 * Gathers the formats, templates and string tables of one report run and turns them into text. The
 * constructor copies the tables and reads the settings once; after that the Load methods look
 * texts up in the resources and the Format methods fill the two templates. Only the date and time
 * formats can be read again later. A missing store, table entry or text ends in a default or an
 * empty string, so callers get a usable string without testing for null.
 */
#include "ReportOutputBase.h"

#include <InsertTemplate.h>
#include <qmt_app_api_host.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

// The text of an index of a table; an index the table does not hold (id 0)
// gives an empty text, never the resources' "#0".
std::u16string LoadTableString(qmt_app_api::IResourceModule* resources, qmt_app_api::CResourceIdTable& table,
                               int index)
{
    const int id = table[index];
    if (id == 0 || resources == nullptr)
        return {};
    const char16_t* text = resources->GetString(id);
    // A std::u16string must not be built from a null pointer, so a null answer becomes an empty
    // text.
    return text ? std::u16string(text) : std::u16string();
}

} // namespace

CReportOutputBase::CReportOutputBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                                     const ReportResourceIds* ids)
    : m_today(::GetToday()), m_settings(settings), m_resources(resources)
{
    if (ids) {
        m_captionIds = ids->captions;
        m_printIds = ids->printStrings;
    }
    ReloadUserFormats();
    // The member initialiser has already set the default format, so passing the member as its own
    // default keeps "%1 (%2)" when the setting gives nothing.
    m_personnelNumberFormat =
        ReadOutputString("ReportsEmployeeDisplayNamePersonnelNumberFormat", m_personnelNumberFormat);
    m_noRecordsFormat = ReadOutputString("ReportsSubheadingEmployeeNoRecordsAvailableFormat", m_noRecordsFormat);
}

CReportOutputBase::CReportOutputBase(CReportsApp& app)
    : CReportOutputBase(app.GetSettings(), app.GetResources(), &app.GetResourceIds())
{
}

void CReportOutputBase::ReloadUserFormats()
{
    m_dateFormat = qmt_toolkit::GetUserDateFormat();
    m_timeFormat = qmt_toolkit::GetUserTimeFormat();
}

std::u16string CReportOutputBase::ReadOutputString(const char* key, const std::u16string& defaultValue) const
{
    if (m_settings == nullptr)
        return defaultValue;
    const qmt_settings::ISetting* setting = m_settings->GetSetting(key, true);
    // The default goes in as a pointer into defaultValue; the answer is copied into a string of
    // its own before the method returns.
    const char16_t* value = setting ? setting->GetString(defaultValue.c_str()) : nullptr;
    return value ? std::u16string(value) : defaultValue;
}

std::u16string CReportOutputBase::LoadCaptionString(int index) const
{
    return LoadTableString(m_resources, m_captionIds, index);
}

std::u16string CReportOutputBase::LoadPrintString(int index) const
{
    return LoadTableString(m_resources, m_printIds, index);
}

std::u16string CReportOutputBase::LoadResourceString(int stringId) const
{
    if (stringId == 0 || m_resources == nullptr)
        return {};
    const char16_t* text = m_resources->GetString(stringId);
    return text ? std::u16string(text) : std::u16string();
}

std::u16string CReportOutputBase::FormatEmployeeName(std::u16string_view name,
                                                     std::u16string_view personnelNumber) const
{
    // Without this case the default format would show "Ann" with no number as "Ann ()"; with
    // number 17 it gives "Ann (17)".
    if (personnelNumber.empty())
        return std::u16string(name);
    return qmt_toolkit::ExpandMessageTemplateOr(m_personnelNumberFormat, kDefaultPersonnelNumberFormat,
                                                {std::u16string(name), std::u16string(personnelNumber)});
}

std::u16string CReportOutputBase::FormatNoRecordsSubheading(std::u16string_view name,
                                                            std::u16string_view personnelNumber,
                                                            std::u16string_view message) const
{
    // The name is formatted first and then becomes %1 here: "Ann", "17" and "No entries" give "Ann
    // (17) - No entries" with both default formats.
    return qmt_toolkit::ExpandMessageTemplateOr(m_noRecordsFormat, kDefaultNoRecordsFormat,
                                                {FormatEmployeeName(name, personnelNumber), std::u16string(message)});
}

} // namespace qmt_reports
