/*
 * Reads report settings, bounds date ranges and turns days, periods and times of day into text.
 * The constructor keeps the host's pointers and takes the user's date and time formats;
 * LoadSettings then lays the stored values over the member defaults. The Format methods work from
 * those members, so text made before LoadSettings uses the built-in formats. The member readers go
 * through the free ReadSetting functions, which answer with the fallback when there is no store,
 * so a report can also be built and loaded without a host.
 */
#include "ReportBase.h"

#include "RelativeDates.h"

#include <Clock.h>
#include <PluginApp.h>
#include <ResourceLibrary.h>
#include <Time.h>
#include <algorithm>
#include <qmt_settings.h>
#include <utility>

namespace qmt_reports {

using qmt_toolkit::ExpandInsertTemplate;
using qmt_toolkit::ExpandPrintfTemplateOr;

ReportHost ReportHost::FromApp(const qmt_app_api::CPluginApp& app)
{
    ReportHost host;
    host.settings = app.GetSettings();
    // Data and filters stay null both when there is no API and when the API leaves that entry
    // null.
    if (qmt_app_api::CVM6AppAPI* api = app.GetApi()) {
        host.data = api->GetData ? api->GetData() : nullptr;
        host.filters = api->GetFilters ? api->GetFilters() : nullptr;
    }
    // A sideways cast: the texts are found when the application object also implements
    // IReportTextIds, and stay null otherwise. The const has to go because ReportTextIds is not a
    // const method.
    if (auto* texts = dynamic_cast<IReportTextIds*>(const_cast<qmt_app_api::CPluginApp*>(&app)))
        host.reportTexts = &texts->ReportTextIds();
    return host;
}

CReportBase::CReportBase(std::string prefix, qmt_app_api::ReportOutputKind outputKind, const ReportHost& host)
    : m_prefix(std::move(prefix)), m_outputKind(outputKind), m_host(host),
      m_dateFormat(qmt_toolkit::GetUserDateFormat()), m_timeFormat(qmt_toolkit::GetUserTimeFormat()),
      m_firstDayOfWeek(qmt_toolkit::GetUserFirstDayOfWeek()),
      m_numberFormatter(std::make_unique<qmt_toolkit::CNumberFormatter>())
{
}

// With no text table, LoadReportText asks for string id 0 whatever the index.
CReportBase::CReportBase(std::string prefix, qmt_app_api::ReportOutputKind outputKind,
                         qmt_settings::ISettings* settings)
    : CReportBase(std::move(prefix), outputKind, ReportHost{settings, nullptr, nullptr, nullptr})
{
}

CReportBase::~CReportBase() = default;

std::u16string ReadSettingText(qmt_settings::ISettings* settings, const std::string& key,
                               const std::u16string& fallback)
{
    if (settings == nullptr)
        return fallback;
    const char16_t* value = settings->GetSetting(key.c_str(), true)->GetString(fallback.c_str());
    // The text is copied into a string of its own here, so callers do not depend on how long the
    // store keeps its buffer.
    return value ? std::u16string(value) : fallback;
}

bool ReadSettingFlag(qmt_settings::ISettings* settings, const std::string& key, bool fallback)
{
    return settings ? settings->GetSetting(key.c_str(), true)->GetBool(fallback) : fallback;
}

std::int32_t ReadSettingInt(qmt_settings::ISettings* settings, const std::string& key, std::int32_t fallback)
{
    return settings ? settings->GetSetting(key.c_str(), true)->GetInt(fallback) : fallback;
}

std::u16string CReportBase::ReadKeyString(const std::string& key, const std::u16string& defaultValue) const
{
    return ReadSettingText(m_host.settings, key, defaultValue);
}

bool CReportBase::ReadKeyBool(const std::string& key, bool defaultValue) const
{
    return ReadSettingFlag(m_host.settings, key, defaultValue);
}

std::int32_t CReportBase::ReadKeyInt(const std::string& key, std::int32_t defaultValue) const
{
    return ReadSettingInt(m_host.settings, key, defaultValue);
}

std::int32_t CReportBase::ReadMaximumDays(const std::string& key, std::int32_t defaultDays) const
{
    // A stored 0 or -5 gives 1, so the bound handed to CapRangeToBound is at least one day.
    return std::max<std::int32_t>(ReadKeyInt(key, defaultDays), 1);
}

std::u16string CReportBase::ReadString(const char* name, const std::u16string& defaultValue) const
{
    return ReadKeyString(Key(name), defaultValue);
}

bool CReportBase::ReadBool(const char* name, bool defaultValue) const
{
    return ReadKeyBool(Key(name), defaultValue);
}

std::int32_t CReportBase::ReadInt(const char* name, std::int32_t defaultValue) const
{
    return ReadKeyInt(Key(name), defaultValue);
}

bool CapReportRange(DayNumber start, DayNumber& end, std::int32_t maxDays)
{
    // A reversed range is straightened before its length is taken. It then holds one day, which
    // fits every bound, so moving the end alone answers false.
    if (end < start)
        end = start;
    const DayNumber allowed = static_cast<DayNumber>(std::max<std::int32_t>(maxDays, 1));
    if (end - start + 1 <= allowed)
        return false;
    // Both ends count: with start 100, end 109 and maxDays 7 the range has 10 days, so end becomes
    // 106 and days 100 to 106 remain.
    end = start + allowed - 1;
    return true;
}

bool CReportBase::CapRangeToBound(DayNumber start, DayNumber& end, std::int32_t maxDays) const
{
    // Past this point end has already been shortened. The note for the host needs a store, but the
    // answer reports the cut with or without one.
    if (!CapReportRange(start, end, maxDays))
        return false;
    if (m_host.settings != nullptr)
        m_host.settings->SetString(qmt_app_api::ReportRangeCutKey, RangeCappedCaptionEntry(maxDays).second.c_str());
    return true;
}

std::pair<std::u16string, std::u16string> RangeCappedCaptionEntry(std::int32_t maxDays)
{
    constexpr int kRangeCappedLabel = 55852;
    constexpr int kRangeCappedText = 55851;
    return {CReportBase::LoadResourceString(kRangeCappedLabel) + u":",
            qmt_toolkit::ExpandInsertTemplate(CReportBase::LoadResourceString(kRangeCappedText), {maxDays})};
}

DayNumber ReadSettingDate(qmt_settings::ISettings* settings, const std::string& key, DayNumber fallback)
{
    if (settings == nullptr)
        return fallback;
    const qmt_settings::ISetting* setting = settings->GetSetting(key.c_str(), true);
    const char16_t* value = setting->GetValue();
    if (!setting->Exists() || value == nullptr || *value == u'\0')
        return fallback;
    // An empty value reads as today by the store; it keeps the caller's own
    // default instead. A value that holds no date reads as the store reads
    // it, as today.
    const int day = setting->GetDate(-1);
    // Zero and negative results, the -1 passed as the default included, give the fallback, so a
    // negative number is not cast to a day.
    return day > 0 ? static_cast<DayNumber>(day) : fallback;
}

DayNumber CReportBase::ReadDate(const char* name, DayNumber defaultValue) const
{
    return ReadSettingDate(m_host.settings, Key(name), defaultValue);
}

DayNumber CReportBase::ReadKeyDate(const std::string& key, DayNumber defaultValue) const
{
    return ReadSettingDate(m_host.settings, key, defaultValue);
}

void CReportBase::LoadSettings()
{
    m_showErrorMessages = ReadKeyBool("ReportsCreationShowErrorMessages", m_showErrorMessages);
    m_decimalPrecision = ReadKeyInt("ReportsCustomDecimalPrecision", m_decimalPrecision);
    m_title = ReadString("Title", m_title);
    // Has to follow the read of "Title": cleared earlier, the title would be filled again by a
    // stored one.
    if (ReadBool("EmptyTitle", false))
        m_title.clear();
    m_extraText = ReadString("ExtraText", m_extraText);
    m_showExtraText = ReadBool("ShowExtraText", m_showExtraText);
    m_showExtraTextOnEachPage = ReadBool("ShowExtraTextOnEachPage", m_showExtraTextOnEachPage);
    m_colorBar = ReadKeyString("ReportsColorBar", m_colorBar);
    m_periodFormat = ReadKeyString("ReportsPeriodFormat", m_periodFormat);
    m_timeSpanFormat = ReadKeyString("ReportsTimeOfDayStartEndFormat", m_timeSpanFormat);
    m_weekdayNameFormat = ReadKeyString("ReportsWeekdayNameFormat", m_weekdayNameFormat);
    m_holidayWeekdayNameFormat = ReadKeyString("ReportsWeekdayNameHolidayFormat", m_holidayWeekdayNameFormat);
    m_hoursSuffix = ReadKeyString("HoursSuffix", m_hoursSuffix);
    m_valueNotAvailable = ReadKeyString("ReportsValueNotAvailable", m_valueNotAvailable);
    // The formatter holds its own precision, so it is set after m_decimalPrecision has been read;
    // a later change of the member alone would not reach it.
    m_numberFormatter->m_precision = m_decimalPrecision;
}

std::u16string CReportBase::FormatDay(DayNumber day, int weekdayNames) const
{
    // Day 0 stands for a missing date and is caught first, because the weekday arithmetic would
    // otherwise take it for a Monday.
    if (day == 0)
        return LoadReportText(0);
    if (weekdayNames <= 0)
        return FormatDate(day, m_dateFormat.c_str());
    return FormatDateWithWeekday(day, weekdayNames);
}

std::u16string CReportBase::FormatPeriod(DayNumber start, DayNumber end, int weekdayNames) const
{
    return ExpandPrintfTemplateOr(m_periodFormat, u"%s - %s",
                                  {FormatDay(start, weekdayNames), FormatDay(end, weekdayNames)});
}

// The seven names must have consecutive string ids from Monday to Sunday. With weekdayNames 1000,
// day 5373484 (9999-12-31) leaves 4 when divided by 7, so string 1004 is loaded, the name of a
// Friday.
std::u16string CReportBase::FormatDateWithWeekday(DayNumber day, int weekdayNames) const
{
    // Day numbers divisible by 7 are Mondays.
    const std::u16string name = LoadResourceString(weekdayNames + static_cast<int>(day % 7));
    return ExpandInsertTemplate(m_weekdayNameFormat, {name, FormatDate(day, m_dateFormat.c_str())});
}

std::u16string CReportBase::FormatTimeSpan(int kind, std::int32_t startMinutes, std::int32_t endMinutes) const
{
    // Shifted by one because index 0 of the report texts is the missing date: kind 0 reads index
    // 1, kind 2 reads index 3.
    if (kind >= 0 && kind <= 2)
        return LoadReportText(kind + 1);
    if (kind != 3)
        return {};
    auto format = [this](std::int32_t minutes) {
        // A time built by default reads the clock; the one copied here was
        // built once.
        static const qmt_date_time::TTime prototype;
        qmt_date_time::TTime time = prototype;
        // The remainder keeps the sign of the minutes, so a day is added and the remainder taken
        // again: -30 becomes 1410 (23:30) and 1500 becomes 60 (01:00). An end of 1440 becomes 0,
        // the same as the start of the day.
        time.minutes = (minutes % 1440 + 1440) % 1440;
        time.empty = false;
        return time.Format(m_timeFormat.c_str());
    };
    return ExpandPrintfTemplateOr(m_timeSpanFormat, u"%s - %s", {format(startMinutes), format(endMinutes)});
}

void CReportBase::GetCurrentYearRange(DayNumber& start, DayNumber& end)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    start = DateToDayNumber(1, 1, year);
    end = DateToDayNumber(12, 31, year);
}

void CReportBase::GetCurrentMonthRange(DayNumber& start, DayNumber& end)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(GetToday(), month, day, year);
    start = DateToDayNumber(month, 1, year);
    // The month's length depends on the year because of February, so the year goes along with the
    // month.
    end = LastDayOfMonth(month, year);
}

std::int32_t CReportBase::ResolveDynamicDateRange(std::u16string_view startExpression,
                                                  std::u16string_view endExpression, DayNumber& start,
                                                  DayNumber& end)
{
    // Read once, so that two invalid expressions fall back to the same day.
    const DayNumber today = GetToday();
    auto resolve = [today](std::u16string_view expression, DayNumber& day) {
        if (expression.empty())
            return;
        const DayNumber evaluated = EvaluateDynamicDate(expression);
        // An invalid expression evaluates to 0; a result of 1 is treated the same way.
        day = evaluated < 2 ? today : evaluated;
    };
    resolve(startExpression, start);
    resolve(endExpression, end);
    // Clamping also covers a day the caller passed in and an empty expression kept, so a start of
    // 0 becomes 1601-01-01. It limits the count below to 3067671 days, which fits the 32-bit
    // result.
    start = std::clamp(start, kFirstReportDay, kLastReportDay);
    end = std::clamp(end, kFirstReportDay, kLastReportDay);
    if (end < start)
        end = start;
    // Both ends count, so "w" and "w+6d" give 7. For "m" and "m-1d" the end was moved onto the
    // start, which gives 1.
    return static_cast<std::int32_t>(end - start + 1);
}

std::u16string CReportBase::LoadResourceString(int stringId)
{
    return qmt_platform::ResString(stringId);
}

std::u16string CReportBase::LoadReportText(int index) const
{
    // The index reaches the table unchecked here; the calls in this class use 0 to 3.
    return LoadResourceString(m_host.reportTexts ? (*m_host.reportTexts)[index] : 0);
}

} // namespace qmt_reports
