#include "ScheduleHalfYear.h"

#include <ReportsApp.h>
#include <qmt_settings.h>

#include <algorithm>

namespace qmt_reports {

namespace {

constexpr const char* kPrefix = "ReportScheduleHalfYear";
constexpr int kTitleString = 55941;
constexpr std::int32_t kFirstYear = 1601;
constexpr std::int32_t kLastYear = 9999;

CReportsApp& ScheduleReportsApp(qmt_app_api::CPluginApp& app)
{
    auto* reports = dynamic_cast<CReportsApp*>(&app);
    if (reports == nullptr)
        throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
    return *reports;
}

} // namespace

void AddScheduleReportSettingKeys(qmt_settings::ISettings& settings, const std::string& prefix)
{
    static constexpr const char* kKeys[] = {
        "HideEmptyEmployees",     "AnonymizeAbsences",
        "Utilization",            "Legend",
        "ListNotes",              "StatisticsTable",
        "PrinterOrientation",     "PrinterFontSize",
        "PrinterRowHeaderWidth",  "PrinterRowHeaderWidthMetricSystem",
        "PrinterDatePeriodPerPage", "PrinterEnableMultiplePeriodsPerPage",
        "HtmlImageWidth",         "HtmlImageRowHeaderWidth",
        "HtmlImageFontSize",
    };
    for (const char* key : kKeys)
        settings.MarkKeyToSave((prefix + key).c_str());
}

void CReportScheduleHalfYearBase::HalfYearRange(std::int32_t half, std::int32_t year, DayNumber& start,
                                                DayNumber& end)
{
    start = DateToDayNumber(static_cast<std::uint32_t>(half * 6 + 1), 1, static_cast<std::uint32_t>(year));
    end = start;
    AddMonths(end, 6);
    --end;
}

CReportScheduleHalfYearBase::CReportScheduleHalfYearBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportScheduleBase(kind, kPrefix, host)
{
    SetDefaultTitle(LoadResourceString(kTitleString));
    DayNumber monthStart = 0;
    DayNumber monthEnd = 0;
    GetCurrentMonthRange(monthStart, monthEnd);
    std::uint32_t month = 0;
    std::uint32_t day = 0;
    std::uint32_t year = 0;
    DayNumberToDate(monthStart, month, day, year);
    const std::int32_t todayHalf = month <= 6 ? 0 : 1;
    LoadScheduleSettings();

    m_half = ReadInt("HalfYear", todayHalf);
    // Only 0 and 1 name a half; anything else (possible only by editing the
    // configuration) counts as the first half.
    if (m_half != 0 && m_half != 1)
        m_half = 0;
    m_year = std::clamp(ReadInt("Year", static_cast<std::int32_t>(year)), kFirstYear, kLastYear);
    HalfYearRange(m_half, m_year, m_startDate, m_endDate);
}

CReportScheduleHalfYearExport::CReportScheduleHalfYearExport(CReportsApp& app)
    : CReportScheduleHalfYearBase(qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)),
      CReportScheduleExportBase(static_cast<CReportScheduleHalfYearBase&>(*this), app)
{
}

CReportScheduleHalfYearExport::CReportScheduleHalfYearExport(const ReportHost& host,
                                                             qmt_app_api::IResourceModule* resources,
                                                             const ReportResourceIds* ids)
    : CReportScheduleHalfYearBase(qmt_app_api::ReportOutputExport, host),
      CReportScheduleExportBase(static_cast<CReportScheduleHalfYearBase&>(*this), host.settings, resources, ids)
{
}

void CReportScheduleHalfYearEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    AddScheduleReportSettingKeys(settings, kPrefix);
}

int CReportScheduleHalfYearEntry::Export(qmt_app_api::CPluginApp& app)
{
    CReportScheduleHalfYearExport output(ScheduleReportsApp(app));
    return output.Run();
}

} // namespace qmt_reports
