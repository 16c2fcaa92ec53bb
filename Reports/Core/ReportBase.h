#pragma once
// CReportBase: the root of every report's data class. A report's data class
// (named after the report with the ending Base, CReportCalendarBase) derives
// from it, collects what the report shows as rows, and its outputs derive
// from the data class. One object serves one output run: constructed, loaded
// (LoadSettings, then the report's own keys), used and destroyed.
//
// Settings are read through the host's store with the user override; a
// missing key gives the default. The period, weekday and time-span texts,
// the number formats and the dynamic date ranges join this class with the
// first report that shows them.

#include <qmt_app_api_host.h>
#include <string>

namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

class CReportBase
{
public:
    // settings: the host's store, borrowed for the object's life; null reads
    // every key as its default.
    CReportBase(std::string prefix, qmt_app_api::ReportOutputKind outputKind, qmt_settings::ISettings* settings);
    virtual ~CReportBase() = default;

    // Reads the common report keys (prefix + "Title", "ExtraText",
    // "ShowExtraText", "ShowExtraTextOnEachPage"); a true prefix +
    // "EmptyTitle" empties the title.
    void LoadSettings();

    const std::string& GetPrefix() const { return m_prefix; }
    qmt_app_api::ReportOutputKind GetOutputKind() const { return m_outputKind; }
    const std::u16string& GetTitle() const { return m_title; }
    const std::u16string& GetExtraText() const { return m_extraText; }
    bool GetShowExtraText() const { return m_showExtraText; }
    bool GetShowExtraTextOnEachPage() const { return m_showExtraTextOnEachPage; }

protected:
    // The prefixed key (prefix immediately followed by name).
    std::string Key(const char* name) const { return m_prefix + name; }
    qmt_settings::ISettings* Settings() const { return m_settings; }
    // Typed reads of a prefixed key with the user override.
    std::u16string ReadString(const char* name, const std::u16string& defaultValue) const;
    bool ReadBool(const char* name, bool defaultValue) const;

private:
    std::string m_prefix;
    qmt_app_api::ReportOutputKind m_outputKind;
    qmt_settings::ISettings* m_settings;
    std::u16string m_title;
    std::u16string m_extraText;
    bool m_showExtraText = false;
    bool m_showExtraTextOnEachPage = true;
};

} // namespace qmt_reports
