#pragma once
// CReportBase: the root of every report's data class. A report's data class
// (named after the report with the ending Base, CReportCalendarBase) derives
// from it, collects what the report shows as rows, and its outputs derive
// from the data class. One object serves one output run: constructed, loaded
// (LoadSettings, then the report's own keys), used and destroyed.
//
// Settings are read through the host's store with the user override; a
// missing key gives the default. Formats read from settings are expanded by
// the one safe expander (InsertTemplate.h): only the inserts given here, a
// format that does not fit them falls back to its default. "Today" is the
// one clock's (Clock.h).

#include <InsertTemplate.h>
#include <ResourceIdTable.h>
#include <UserFormats.h>
#include <qmt_app_api_host.h>

#include <DayNumber.h>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qmt_app_api {
class CPluginApp;
}
namespace qmt_data {
class IData;
class IEmployee;
class IGroup;
class ILeaveType;
} // namespace qmt_data
namespace qmt_filters {
class IFilter;
class IFilters;
} // namespace qmt_filters
namespace qmt_settings {
class ISettings;
}

namespace qmt_reports {

// Reads of one key with the user override; a null store, a missing key or a
// missing value gives the fallback.
std::u16string ReadSettingText(qmt_settings::ISettings* settings, const std::string& key,
                               const std::u16string& fallback);
bool ReadSettingFlag(qmt_settings::ISettings* settings, const std::string& key, bool fallback);
std::int32_t ReadSettingInt(qmt_settings::ISettings* settings, const std::string& key, std::int32_t fallback);
// A date key; the fallback also when the key holds no date.
DayNumber ReadSettingDate(qmt_settings::ISettings* settings, const std::string& key, DayNumber fallback);

// The longest range a report over a stored or free range covers unless its
// "...MaximumDays" key says otherwise: three years. A wrong stored date
// (1601 ... 9999) must not lay out millions of days or take gigabytes.
inline constexpr std::int32_t kDefaultMaximumReportDays = 3 * 365 + 1;

// Moves end onto start when it lies before it, then cuts the range to at
// most maxDays days (values below 1 count as 1). True when it was cut.
bool CapReportRange(DayNumber start, DayNumber& end, std::int32_t maxDays);

// The caption entry that says a range was cut: the label "Range:" and the
// text "Only the first N days of the range are shown." (strings 55852,
// 55851).
std::pair<std::u16string, std::u16string> RangeCappedCaptionEntry(std::int32_t maxDays);

// "Show extra text on each page" when nothing is stored: the one default of
// the data classes and the settings pages.
inline constexpr bool kDefaultShowExtraTextOnEachPage = false;

// The string-id table of the report texts, as the plug-in's application
// object keeps it (index 0 a missing date, 1 to 3 the fixed time-span kinds).
class IReportTextIds
{
public:
    virtual qmt_app_api::CResourceIdTable& ReportTextIds() = 0;

protected:
    ~IReportTextIds() = default;
};

// Gives a saved filter that the host made for the report back to it; the
// host's own working filters are only borrowed.
struct ReleaseFoundFilter
{
    bool found = false;
    void operator()(qmt_filters::IFilter* filter) const;
};
// A filter a report runs with.
using ReportFilter = std::unique_ptr<qmt_filters::IFilter, ReleaseFoundFilter>;

// What a report run reads from the host, handed in so that tests build a
// report without a host. Any member may be null: a missing store reads every
// key as its default, missing data selects nobody, missing filters find none.
struct ReportHost
{
    qmt_settings::ISettings* settings = nullptr;
    qmt_data::IData* data = nullptr;
    qmt_filters::IFilters* filters = nullptr;
    // The period and time-span texts (index 0 a missing date, 1 to 3 the
    // fixed time-span kinds); null reads every index as string id 0.
    qmt_app_api::CResourceIdTable* reportTexts = nullptr;

    // The services of the plug-in's bound host (and its report texts when
    // the application object keeps them).
    static ReportHost FromApp(const qmt_app_api::CPluginApp& app);
};

class CReportBase
{
public:
    CReportBase(std::string prefix, qmt_app_api::ReportOutputKind outputKind, const ReportHost& host);
    // A report without host data, filters or texts: only its settings.
    CReportBase(std::string prefix, qmt_app_api::ReportOutputKind outputKind, qmt_settings::ISettings* settings);
    virtual ~CReportBase();
    CReportBase(const CReportBase&) = delete;
    CReportBase& operator=(const CReportBase&) = delete;

    // Every report answers true.
    virtual bool IsValid() const { return true; }

    // Reads the common keys, each with its current value as the default: the
    // prefixed "Title", "ExtraText", "ShowExtraText" and
    // "ShowExtraTextOnEachPage" (a true prefixed "EmptyTitle" empties the
    // title), then the shared "Reports..." formats and texts; sets the
    // number formatter's precision.
    void LoadSettings();

    const std::string& GetPrefix() const { return m_prefix; }
    qmt_app_api::ReportOutputKind GetOutputKind() const { return m_outputKind; }
    const std::u16string& GetTitle() const { return m_title; }
    const std::u16string& GetExtraText() const { return m_extraText; }
    bool GetShowExtraText() const { return m_showExtraText; }
    bool GetShowExtraTextOnEachPage() const { return m_showExtraTextOnEachPage; }
    bool GetShowErrorMessages() const { return m_showErrorMessages; }
    const std::u16string& GetColorBar() const { return m_colorBar; }
    const std::u16string& GetHoursSuffix() const { return m_hoursSuffix; }
    const std::u16string& GetValueNotAvailable() const { return m_valueNotAvailable; }
    const std::u16string& GetHolidayWeekdayNameFormat() const { return m_holidayWeekdayNameFormat; }
    const qmt_toolkit::CNumberFormatter& GetNumberFormatter() const { return *m_numberFormatter; }
    const std::u16string& GetDateFormat() const { return m_dateFormat; }
    const std::u16string& GetTimeFormat() const { return m_timeFormat; }
    int GetFirstDayOfWeek() const { return m_firstDayOfWeek; }

    // "start - end" by the period format. A day of 0 shows the missing-date
    // text; weekdayNames 0 or less gives plain dates, else the string id of
    // Monday's name (1000 the long names) for FormatDateWithWeekday.
    std::u16string FormatPeriod(DayNumber start, DayNumber end, int weekdayNames) const;
    // The weekday name format with insert 1 the name (string weekdayNames +
    // weekday) and insert 2 the date.
    std::u16string FormatDateWithWeekday(DayNumber day, int weekdayNames) const;
    // Kinds 0 to 2: their fixed texts; kind 3: both times of day (taken
    // modulo one day) by the time span format; any other kind: empty.
    std::u16string FormatTimeSpan(int kind, std::int32_t startMinutes, std::int32_t endMinutes) const;

    // 1 January to 31 December, and the first to the last of the month, of
    // today.
    static void GetCurrentYearRange(DayNumber& start, DayNumber& end);
    static void GetCurrentMonthRange(DayNumber& start, DayNumber& end);

    // Evaluates the two expressions (an empty one keeps the caller's day, an
    // invalid one gives today), clamps both into 1601-01-01 ... 9999-12-31,
    // moves an end before the start onto the start and answers the number of
    // days.
    static std::int32_t ResolveDynamicDateRange(std::u16string_view startExpression,
                                                std::u16string_view endExpression, DayNumber& start,
                                                DayNumber& end);

    static std::u16string LoadResourceString(int stringId);
    std::u16string LoadReportText(int index) const;

    // The host's selection: the stored groups (by name when the names key
    // exists, else by id; the root group when none is left) and the union
    // flag. Answers the number of groups.
    std::size_t GetSelectedGroups(std::vector<qmt_data::IGroup*>& groups, bool& unionMode) const;
    // The selected employees in display order (employees removed one by one
    // taken out); displayNameKey empty: "ReportsEmployeeDisplayNameFormat".
    std::size_t GetReportEmployees(std::vector<qmt_data::IEmployee*>& employees,
                                   const std::string& displayNameKey) const;

    // The filter of a report's filter choice: 0 none, 1 the reports filter,
    // 2 the active view filter, any other the saved filter of the id (given
    // back to the host when the handle goes). Null when there is none.
    ReportFilter GetReportFilter(int filterChoice, std::int32_t savedFilterId) const;

    // The groups' names joined in union mode (FormatGroupNames); with a
    // string id above 0, that string as a printf-style format with the names
    // as its one text.
    std::u16string FormatGroupsCaption(const std::vector<qmt_data::IGroup*>& groups, int stringId) const;

    // Whether the current user may see the employee's statistics: never for
    // an employee the user has no access to or without a current user; by the
    // user's restriction 0 all, 1 only employees the user may write, else
    // none.
    bool IsStatisticsAllowedForEmployee(qmt_data::IEmployee* employee) const;

    qmt_data::IData* GetHostData() const { return m_host.data; }
    qmt_filters::IFilters* GetHostFilters() const { return m_host.filters; }

protected:
    // The report's own title, set before LoadSettings reads the stored one.
    void SetTitle(std::u16string title) { m_title = std::move(title); }
    // The prefixed key (prefix immediately followed by name).
    std::string Key(const char* name) const { return m_prefix + name; }
    qmt_settings::ISettings* Settings() const { return m_host.settings; }
    // Typed reads of a prefixed key with the user override.
    std::u16string ReadString(const char* name, const std::u16string& defaultValue) const;
    bool ReadBool(const char* name, bool defaultValue) const;
    std::int32_t ReadInt(const char* name, std::int32_t defaultValue) const;
    // The same for a whole key.
    std::u16string ReadKeyString(const std::string& key, const std::u16string& defaultValue) const;
    bool ReadKeyBool(const std::string& key, bool defaultValue) const;
    std::int32_t ReadKeyInt(const std::string& key, std::int32_t defaultValue) const;
    // The bound of a report's range from its "...MaximumDays" key: a stored
    // value below 1 counts as one day, so the cut and the caption that says
    // so agree.
    std::int32_t ReadMaximumDays(const std::string& key, std::int32_t defaultDays) const;
    // Cuts the range to at most maxDays days (CapReportRange) and tells the
    // host when it did: qmt_app_api::ReportRangeCutKey gets the text the
    // output shows (RangeCappedCaptionEntry), for an automatic run to say
    // that its result is not whole. True when the range was cut.
    bool CapRangeToBound(DayNumber start, DayNumber& end, std::int32_t maxDays) const;
    // A prefixed date key; the default when the key holds nothing.
    DayNumber ReadDate(const char* name, DayNumber defaultValue) const;
    DayNumber ReadKeyDate(const std::string& key, DayNumber defaultValue) const;
    // The title the report has until its settings give another (before
    // LoadSettings).
    void SetDefaultTitle(std::u16string title) { m_title = std::move(title); }

private:
    std::u16string FormatDay(DayNumber day, int weekdayNames) const;

    std::string m_prefix;
    qmt_app_api::ReportOutputKind m_outputKind;
    ReportHost m_host;
    std::u16string m_dateFormat;
    std::u16string m_timeFormat;
    int m_firstDayOfWeek = 0;
    std::unique_ptr<qmt_toolkit::CNumberFormatter> m_numberFormatter;
    bool m_showErrorMessages = true;
    std::int32_t m_decimalPrecision = 2;
    std::u16string m_title;
    std::u16string m_extraText;
    bool m_showExtraText = false;
    bool m_showExtraTextOnEachPage = kDefaultShowExtraTextOnEachPage;
    std::u16string m_colorBar = u"\u2588\u2588\u2588\u2588";
    std::u16string m_periodFormat = u"%s - %s";
    std::u16string m_timeSpanFormat = u"%s - %s";
    std::u16string m_weekdayNameFormat = u"%1 %2";
    std::u16string m_holidayWeekdayNameFormat = u"%1 %2 (%3)";
    std::u16string m_hoursSuffix = u"h";
    std::u16string m_valueNotAvailable = u"--";
};

} // namespace qmt_reports
