#pragma once
// The holidays report: the holidays of one calendar year with their date and
// weekday, name and the part of the day that is free. Printed, as an HTML
// page, exported as a table and as an iCalendar file (one event a holiday:
// a whole day, or the first or second half as a timed event).

#include "OrganizationOutputs.h"
#include "OrganizationPage.h"

#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintTableBase.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qmt_data {
class IHoliday;
}

namespace qmt_reports {

class CReportOrganizationHolidaysBase : public CReportBase
{
public:
    CReportOrganizationHolidaysBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    std::int32_t GetYear() const { return m_year; }
    const std::vector<qmt_data::IHoliday*>& GetHolidays() const { return m_holidays; }
    // The part of the day that is free (empty for an unknown value).
    std::u16string FormatPartOfDay(const qmt_data::IHoliday& holiday) const;

    // Print and HTML only: the column titles, one row of texts a holiday and
    // the alignments (the date right-aligned).
    ListTable m_table;

private:
    std::int32_t m_year = 0;
    std::vector<qmt_data::IHoliday*> m_holidays;
};

class CReportOrganizationHolidaysExport final : public CReportOrganizationHolidaysBase, public CReportExportBase
{
public:
    explicit CReportOrganizationHolidaysExport(CReportsApp& app);
    // Without the plug-in: the host's services, resources and tables given.
    CReportOrganizationHolidaysExport(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                      const ReportResourceIds* ids);
    int Run() override;

    static constexpr const char16_t* kDefaultSummaryFormat = u"%1 - %2";

private:
    void WriteRows();
    void WriteEvents();

    std::u16string m_summaryFormat;
};

class CReportOrganizationHolidaysHtml final : public TReportHtmlOf<CReportOrganizationHolidaysBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;
};

class CReportOrganizationHolidaysPrint final : public CReportOrganizationHolidaysBase, public CReportPrintTableBase
{
public:
    explicit CReportOrganizationHolidaysPrint(CReportsApp& app);
    // Without the plug-in: the host's services, resources and tables given.
    CReportOrganizationHolidaysPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                     const ReportResourceIds* ids, PrintSession session);

    std::u16string GetTitle() override { return CReportOrganizationHolidaysBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    int GetCaptionItems(CaptionItems& items, bool continuation, qmt_data::IEmployee* const* employee) override;
    bool FillTable(qmt_print_lib::ITable& table, int& messageId) override;

private:
    void LoadColumnWidths();
};

// The settings page: the common controls and the year (edit 1033 with its
// spin button 1034, 1601 to 9999).
class CReportOrganizationHolidaysDlg : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportOrganizationHolidaysDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;

    std::int32_t m_year;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
};

struct CReportOrganizationHolidaysEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportOrganizationHolidays"));
    using Page = CReportOrganizationHolidaysDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
