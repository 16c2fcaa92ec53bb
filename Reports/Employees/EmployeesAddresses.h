#pragma once
// The employee addresses report: name, salutation, personnel number, postal
// address and two phone numbers of each employee the user may see, one
// employee a row; printed, as an HTML page and exported as a table.

#include "EmployeeReportKit.h"

#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintTableBase.h>

#include <vector>

namespace qmt_reports {

class CReportEmployeesAddressesBase : public CReportBase
{
public:
    CReportEmployeesAddressesBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    // The nine texts of an employee, in column order, as stored.
    static std::vector<std::u16string> Cells(qmt_data::IEmployee& employee);
    // The string ids of the nine column titles.
    static const std::vector<int>& ColumnTitleIds();

    const std::vector<qmt_data::IEmployee*>& GetVisibleEmployees() const { return m_visibleEmployees; }

    // Print and HTML only.
    ListTable m_table;

private:
    std::vector<qmt_data::IEmployee*> m_reportEmployees;
    std::vector<qmt_data::IEmployee*> m_visibleEmployees;
};

class CReportEmployeesAddressesExport final : public TReportExportOf<CReportEmployeesAddressesBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;
};

class CReportEmployeesAddressesHtml final : public TReportHtmlOf<CReportEmployeesAddressesBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;
};

class CReportEmployeesAddressesPrint final : public CReportEmployeesAddressesBase, public CReportPrintTableBase
{
public:
    explicit CReportEmployeesAddressesPrint(CReportsApp& app);
    CReportEmployeesAddressesPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                   const ReportResourceIds* ids, PrintSession session);

    std::u16string GetTitle() override { return CReportEmployeesAddressesBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    bool FillTable(qmt_print_lib::ITable& table, int& messageId) override;

private:
    void LoadColumnWidths();
};

class CReportEmployeesAddressesDlg : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportEmployeesAddressesDlg(qmt_app_api::CPluginApp& app);
};

struct CReportEmployeesAddressesEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportEmployeesAddresses"));
    using Page = CReportEmployeesAddressesDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
