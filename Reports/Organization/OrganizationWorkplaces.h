#pragma once
// The workplaces report: the workplaces of the organisation with name and
// short name, printed, as an HTML page and exported as a table.

#include "OrganizationOutputs.h"
#include "OrganizationPage.h"

#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintTableBase.h>

#include <vector>

namespace qmt_data {
class IWorkplace;
}

namespace qmt_reports {

class CReportOrganizationWorkplacesBase : public CReportBase
{
public:
    CReportOrganizationWorkplacesBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    // By position, then name ignoring case in the configured locale, then id;
    // the hidden ones only when "...ExcludeHidden" is off.
    const std::vector<qmt_data::IWorkplace*>& GetWorkplaces() const { return m_workplaces; }

    // Print and HTML only.
    ListTable m_table;

private:
    std::vector<qmt_data::IWorkplace*> m_workplaces;
};

class CReportOrganizationWorkplacesExport final : public TReportExportOf<CReportOrganizationWorkplacesBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;
};

class CReportOrganizationWorkplacesHtml final : public TReportHtmlOf<CReportOrganizationWorkplacesBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;
};

class CReportOrganizationWorkplacesPrint final : public CReportOrganizationWorkplacesBase,
                                                 public CReportPrintTableBase
{
public:
    explicit CReportOrganizationWorkplacesPrint(CReportsApp& app);
    CReportOrganizationWorkplacesPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                       const ReportResourceIds* ids, PrintSession session);

    std::u16string GetTitle() override { return CReportOrganizationWorkplacesBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    bool FillTable(qmt_print_lib::ITable& table, int& messageId) override;

private:
    void LoadColumnWidths();
};

class CReportOrganizationWorkplacesDlg : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportOrganizationWorkplacesDlg(qmt_app_api::CPluginApp& app);
};

struct CReportOrganizationWorkplacesEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportOrganizationWorkplaces"));
    using Page = CReportOrganizationWorkplacesDlg;

    // The orientation chosen on the page is kept beside the common keys.
    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
