#pragma once
// CReportOutputBase: what the print, HTML and export sides of a report have
// in common. One object is built per report run, beside the report's data
// class, and gathers once the values every output formats with: the user's
// date and time formats, a number formatter, today's date and the time of
// day (both taken at construction, so every date and time of one run is the
// same), the host's settings store, the two display formats of employee
// subheadings and the caption and print string tables.
//
// The two formats come from settings and are expanded by the one safe
// expander (%1 and %2 only); a stored format that names any other insert or
// percent sequence falls back to its default.

#include "ReportsApp.h"

#include <DayNumber.h>
#include <Time.h>
#include <UserFormats.h>
#include <string>
#include <string_view>

namespace qmt_settings {
class ISettings;
}
namespace qmt_app_api {
class IResourceModule;
}

namespace qmt_reports {

class CReportOutputBase
{
public:
    // The settings store and the resources are borrowed for the object's
    // life; a null store reads every key as its default, null resources give
    // empty texts. The string tables are copied from `ids` (none: every index
    // gives an empty text).
    CReportOutputBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                      const ReportResourceIds* ids);
    // The host's settings store and resources and the plug-in's tables.
    explicit CReportOutputBase(CReportsApp& app);
    virtual ~CReportOutputBase() = default;
    CReportOutputBase(const CReportOutputBase&) = delete;
    CReportOutputBase& operator=(const CReportOutputBase&) = delete;

    // The caption text of the index (0 to 15); an index the table does not
    // hold gives an empty text.
    std::u16string LoadCaptionString(int index) const;
    // The print text of the index; an unknown index gives an empty text.
    std::u16string LoadPrintString(int index) const;
    // The text of a string id of the resources; 0 gives an empty text.
    std::u16string LoadResourceString(int stringId) const;

    // The employee as the personnel-number format shows it (name and
    // personnel number), or the name alone when the number is empty.
    std::u16string FormatEmployeeName(std::u16string_view name, std::u16string_view personnelNumber) const;
    // The subheading of an employee without records: the no-records format
    // applied to (FormatEmployeeName, message).
    std::u16string FormatNoRecordsSubheading(std::u16string_view name, std::u16string_view personnelNumber,
                                             std::u16string_view message) const;

    const std::u16string& GetDateFormat() const { return m_dateFormat; }
    const std::u16string& GetTimeFormat() const { return m_timeFormat; }
    DayNumber GetToday() const { return m_today; }
    const qmt_date_time::TTime& GetNow() const { return m_now; }
    qmt_settings::ISettings* GetOutputSettings() const { return m_settings; }
    const std::u16string& GetPersonnelNumberFormat() const { return m_personnelNumberFormat; }
    const std::u16string& GetNoRecordsFormat() const { return m_noRecordsFormat; }

    static constexpr const char16_t* kDefaultPersonnelNumberFormat = u"%1 (%2)";
    static constexpr const char16_t* kDefaultNoRecordsFormat = u"%1 - %2";

protected:
    // Reloads the user's date and time formats (the export re-reads them
    // when it begins).
    void ReloadUserFormats();
    // A text setting with the user override; the default without a store.
    std::u16string ReadOutputString(const char* key, const std::u16string& defaultValue) const;

    std::u16string m_dateFormat;
    std::u16string m_timeFormat;
    qmt_toolkit::CNumberFormatter m_numberFormatter;
    DayNumber m_today;
    qmt_date_time::TTime m_now;

private:
    qmt_settings::ISettings* m_settings;
    qmt_app_api::IResourceModule* m_resources;
    // Reading an index adds it to the table, hence mutable.
    mutable qmt_app_api::CResourceIdTable m_captionIds;
    mutable qmt_app_api::CResourceIdTable m_printIds;
    std::u16string m_personnelNumberFormat = kDefaultPersonnelNumberFormat;
    std::u16string m_noRecordsFormat = kDefaultNoRecordsFormat;
};

} // namespace qmt_reports
