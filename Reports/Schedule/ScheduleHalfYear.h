#pragma once
// The half-year schedule report: the schedule of 1 January to 30 June or of
// 1 July to 31 December of a year, by the half and the year stored for it
// (without stored values the half-year that contains today). Exported as
// tab-separated text, CSV or xlsx.

#include "ScheduleExport.h"
#include "SchedulePages.h"
#include "ScheduleReportBase.h"

#include <ReportEntry.h>
#include <ReportTable.h>

namespace qmt_reports {

class CReportScheduleHalfYearBase : public CReportScheduleBase
{
public:
    CReportScheduleHalfYearBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    // The half (0 or 1) and the year the report covers, after the stored
    // values were checked: a half other than 0 or 1 counts as the first, a
    // year is kept within 1601 ... 9999.
    std::int32_t GetHalf() const { return m_half; }
    std::int32_t GetYear() const { return m_year; }

    // The first day of a half-year and its last day.
    static void HalfYearRange(std::int32_t half, std::int32_t year, DayNumber& start, DayNumber& end);

private:
    std::int32_t m_half = 0;
    std::int32_t m_year = 0;
};

class CReportScheduleHalfYearExport final : public CReportScheduleHalfYearBase, public CReportScheduleExportBase
{
public:
    explicit CReportScheduleHalfYearExport(CReportsApp& app);
    CReportScheduleHalfYearExport(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                  const ReportResourceIds* ids);
};

// The settings page: the shared schedule options, the half (combo box 1407)
// and the year (edit 1033 with its spin button 1034, 1601 to 9999).
class CReportScheduleHalfYearDlg : public CReportScheduleBaseDlg
{
    Q_OBJECT
public:
    explicit CReportScheduleHalfYearDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;

    int m_halfIndex = 0;
    std::int32_t m_year = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

struct CReportScheduleHalfYearEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportScheduleHalfYear"));
    using Page = CReportScheduleHalfYearDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Export(qmt_app_api::CPluginApp& app);
};

// Marks the keys every schedule report saves to the configuration file: the
// common report keys, then the prefixed schedule options and the print and
// HTML image options.
void AddScheduleReportSettingKeys(qmt_settings::ISettings& settings, const std::string& prefix);

} // namespace qmt_reports
