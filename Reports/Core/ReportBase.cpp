#include "ReportBase.h"

#include <qmt_settings.h>
#include <utility>

namespace qmt_reports {

CReportBase::CReportBase(std::string prefix, qmt_app_api::ReportOutputKind outputKind,
                         qmt_settings::ISettings* settings)
    : m_prefix(std::move(prefix)), m_outputKind(outputKind), m_settings(settings)
{
}

std::u16string CReportBase::ReadString(const char* name, const std::u16string& defaultValue) const
{
    if (m_settings == nullptr)
        return defaultValue;
    const char16_t* value = m_settings->GetSetting(Key(name).c_str(), true)->GetString(defaultValue.c_str());
    return value ? std::u16string(value) : defaultValue;
}

bool CReportBase::ReadBool(const char* name, bool defaultValue) const
{
    return m_settings ? m_settings->GetSetting(Key(name).c_str(), true)->GetBool(defaultValue) : defaultValue;
}

void CReportBase::LoadSettings()
{
    m_title = ReadString("Title", m_title);
    if (ReadBool("EmptyTitle", false))
        m_title.clear();
    m_extraText = ReadString("ExtraText", m_extraText);
    m_showExtraText = ReadBool("ShowExtraText", m_showExtraText);
    m_showExtraTextOnEachPage = ReadBool("ShowExtraTextOnEachPage", m_showExtraTextOnEachPage);
}

} // namespace qmt_reports
