/*
 * Produces a table of employee contact data as a print, an HTML page or an export. The shared base
 * constructor collects the employees, filters them by visibility and, except for the export, fills
 * m_table with titles and rows. The HTML and print classes pass that table on, while the export
 * goes through the visible employees itself and can add an ID column. The column order is one
 * agreement between the titles, the cells, the print widths and the print column list, so a change
 * to it has to be made in all four.
 */
#include "EmployeesAddresses.h"

#include <MasterDataHelpers.h>
#include <ReportsApp.h>
#include <qmt_data_employees.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr const char* kPrefix = "ReportEmployeesAddresses";
constexpr int kTitleString = 53601;
constexpr int kNoDataString = 50900;
constexpr int kIdTitle = 51000;

} // namespace

CReportEmployeesAddressesBase::CReportEmployeesAddressesBase(qmt_app_api::ReportOutputKind kind,
                                                             const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    GetReportEmployees(m_reportEmployees, "");
    // Rows and export both work from this filtered list; the unfiltered selection is not used
    // beyond this point.
    m_visibleEmployees = MasterDataVisibleEmployees(GetHostData(), m_reportEmployees);
    // The export writes its cells straight from the employees in Run, so building the table for it
    // would be wasted work.
    if (kind == qmt_app_api::ReportOutputExport)
        return;
    for (int id : ColumnTitleIds())
        m_table.titles.push_back(LoadResourceString(id));
    for (qmt_data::IEmployee* employee : m_visibleEmployees)
        m_table.rows.push_back(Cells(*employee));
}

const std::vector<int>& CReportEmployeesAddressesBase::ColumnTitleIds()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<int> ids{51011, 51012, 53630, 51013, 53631, 53632, 53633, 53634, 53635};
    return ids;
}

std::vector<std::u16string> CReportEmployeesAddressesBase::Cells(qmt_data::IEmployee& employee)
{
    // The position decides the title: the third text, the salutation, stands under the third id,
    // 53630. ItemText turns a missing value into an empty cell, so each row has nine texts and
    // later columns do not shift.
    return {ItemText(employee.GetLastname()), ItemText(employee.GetFirstname()),
            ItemText(employee.GetSalutation()), ItemText(employee.GetPersonnelNumber()),
            ItemText(employee.GetStreet()), ItemText(employee.GetZip()),
            ItemText(employee.GetTown()), ItemText(employee.GetPhone0()),
            ItemText(employee.GetPhone1())};
}

int CReportEmployeesAddressesExport::Run()
{
    return RunExport([this] {
        if (m_exportHeaderRow) {
            NewRow();
            // The ID column depends on the same flag here and in the rows below. If the two
            // differed, nine titles would stand over ten cells or the reverse.
            if (m_exportDatabaseId)
                AddResourceCell(kIdTitle);
            for (int id : ColumnTitleIds())
                AddResourceCell(id);
        }
        // With nobody visible the loop adds nothing, and the export consists of the header row and
        // the extra text, as far as these are switched on.
        for (qmt_data::IEmployee* employee : GetVisibleEmployees()) {
            NewRow();
            if (m_exportDatabaseId)
                AddIntegerCell(employee->GetID());
            for (const std::u16string& text : Cells(*employee))
                AddCell(text);
        }
        WriteExportExtraText(*this, *this);
    });
}

int CReportEmployeesAddressesHtml::Run()
{
    m_reportStyleSheet = ReadString("HtmlCSS", u"");
    return WriteListPage(*this, *this, {}, m_table, kNoDataString);
}

CReportEmployeesAddressesPrint::CReportEmployeesAddressesPrint(CReportsApp& app)
    : CReportEmployeesAddressesBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintTableBase(app)
{
    // Both constructors have to make this call, since neither delegates to the other; it runs once
    // both base classes are complete.
    LoadColumnWidths();
}

CReportEmployeesAddressesPrint::CReportEmployeesAddressesPrint(const ReportHost& host,
                                                               qmt_app_api::IResourceModule* resources,
                                                               const ReportResourceIds* ids,
                                                               PrintSession session)
    : CReportEmployeesAddressesBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintTableBase(host.settings, resources, ids, std::move(session))
{
    LoadColumnWidths();
}

void CReportEmployeesAddressesPrint::LoadColumnWidths()
{
    // One width for each column, in the order of Cells: salutation and zip start with 1, the
    // others with 2. The setting is applied on top of these defaults.
    m_relativeColumnWidths =
        ApplyWidthOverrides({2, 2, 1, 2, 2, 1, 2, 2, 2}, ReadString("PrintDataTableRelativeColumnWidth", u""));
}

std::u16string CReportEmployeesAddressesPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

bool CReportEmployeesAddressesPrint::FillTable(qmt_print_lib::ITable& table, int& messageId)
{
    // The list names the columns of m_table to print, here the nine from 0 to 8 in their own
    // order.
    return FillListPrintTable(table, m_table, {0, 1, 2, 3, 4, 5, 6, 7, 8}, kNoDataString, messageId);
}

CReportEmployeesAddressesDlg::CReportEmployeesAddressesDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportEmployeesAddressesEntry::Row, kTitleString)
{
}

void CReportEmployeesAddressesEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    // The key is kPrefix followed by "PrinterOrientation", written out in full, so a change of the
    // prefix has to be repeated here.
    settings.MarkKeyToSave("ReportEmployeesAddressesPrinterOrientation");
}

int CReportEmployeesAddressesEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                          qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportEmployeesAddressesPrint>(app, document, dc, attributeDc);
}

int CReportEmployeesAddressesEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportEmployeesAddressesHtml>(app);
}

int CReportEmployeesAddressesEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportEmployeesAddressesExport>(app);
}

} // namespace qmt_reports
