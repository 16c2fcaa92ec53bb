/*
 * Reads the workplaces once, in the base constructor, and feeds three outputs from them. The
 * export walks the workplace pointers itself, while HTML and print show the ready text rows of
 * m_table. The entry functions at the end start the output that is asked for. Since the
 * constructor does the reading, the settings and the host's data have to be in place before an
 * output object is made; later changes do not reach its list.
 */
#include "OrganizationWorkplaces.h"

#include <DataInputItemLists.h>
#include <MasterDataHelpers.h>
#include <ReportsApp.h>
#include <qmt_data.h>
#include <qmt_data_workplaces.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr const char* kPrefix = "ReportOrganizationWorkplaces";
constexpr int kTitleString = 52501;
constexpr int kNoDataString = 50901;
constexpr int kIdTitle = 51000;
constexpr int kNameTitle = 52520;
constexpr int kShortNameTitle = 52521;

// Turns a null text into an empty one, because building a std::u16string from a null pointer is
// undefined.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

} // namespace

CReportOrganizationWorkplacesBase::CReportOrganizationWorkplacesBase(qmt_app_api::ReportOutputKind kind,
                                                                     const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    const bool excludeHidden = ReadBool("ExcludeHidden", true);
    // Without data or without a workplace collection the list stays empty and construction goes
    // on.
    if (qmt_data::IData* data = GetHostData(); data != nullptr && data->GetWorkplaces() != nullptr) {
        qmt_plan::DisplayList<qmt_data::IWorkplace> list;
        // Each workplace comes with a display text, which is dropped here. The pointers kept are
        // not owned by the report and must not be used once the host's data is gone.
        qmt_plan::GetWorkplaceList(data->GetWorkplaces(), list, u"%1", excludeHidden);
        for (const auto& [workplace, text] : list)
            m_workplaces.push_back(workplace);
    }
    // The export takes its cells straight from the workplaces, so m_table stays empty for it.
    if (kind == qmt_app_api::ReportOutputExport)
        return;
    // Titles, alignments and the cells of a row share one order: name, short name. A new column
    // has to be added to all three, to the default widths, to the columns given to the print table
    // and to the export.
    m_table.titles = {LoadResourceString(kNameTitle), LoadResourceString(kShortNameTitle)};
    m_table.alignments = {0, 0};
    for (qmt_data::IWorkplace* workplace : m_workplaces)
        m_table.rows.push_back({Text(workplace->GetName()), Text(workplace->GetShortName())});
}

int CReportOrganizationWorkplacesExport::Run()
{
    return RunExport([this] {
        if (m_exportHeaderRow) {
            NewRow();
            if (m_exportDatabaseId)
                AddResourceCell(kIdTitle);
            AddResourceCell(kNameTitle);
            AddResourceCell(kShortNameTitle);
        }
        for (qmt_data::IWorkplace* workplace : GetWorkplaces()) {
            NewRow();
            // Has to test the same flag as the header row above; otherwise the titles would stand
            // one column beside their values.
            if (m_exportDatabaseId)
                AddIntegerCell(workplace->GetID());
            AddCell(Text(workplace->GetName()));
            AddCell(Text(workplace->GetShortName()));
        }
        // Runs after the loop, so the extra text follows the last row and is also reached when
        // there are no workplaces.
        WriteExportExtraText(*this, *this);
    });
}

int CReportOrganizationWorkplacesHtml::Run()
{
    m_reportStyleSheet = ReadString("HtmlCSS", u"");
    return WriteListPage(*this, *this, {}, m_table, kNoDataString);
}

CReportOrganizationWorkplacesPrint::CReportOrganizationWorkplacesPrint(CReportsApp& app)
    : CReportOrganizationWorkplacesBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintTableBase(app)
{
    // Needs both bases complete: the setting is read through the report base, the widths are
    // stored in the print base.
    LoadColumnWidths();
}

CReportOrganizationWorkplacesPrint::CReportOrganizationWorkplacesPrint(const ReportHost& host,
                                                                       qmt_app_api::IResourceModule* resources,
                                                                       const ReportResourceIds* ids,
                                                                       PrintSession session)
    : CReportOrganizationWorkplacesBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintTableBase(host.settings, resources, ids, std::move(session))
{
    LoadColumnWidths();
}

void CReportOrganizationWorkplacesPrint::LoadColumnWidths()
{
    // By default the name gets 6 of 9 shares of the width and the short name 3, so two thirds and
    // one third.
    m_relativeColumnWidths = ApplyWidthOverrides({6, 3}, ReadString("PrintDataTableRelativeColumnWidth", u""));
}

std::u16string CReportOrganizationWorkplacesPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

bool CReportOrganizationWorkplacesPrint::FillTable(qmt_print_lib::ITable& table, int& messageId)
{
    return FillListPrintTable(table, m_table, {0, 1}, kNoDataString, messageId);
}

CReportOrganizationWorkplacesDlg::CReportOrganizationWorkplacesDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportOrganizationWorkplacesEntry::Row, kTitleString)
{
}

void CReportOrganizationWorkplacesEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    // The key is written out in full because it goes directly to the settings; it has to follow
    // kPrefix if that changes.
    settings.MarkKeyToSave("ReportOrganizationWorkplacesPrinterOrientation");
}

int CReportOrganizationWorkplacesEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                              qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportOrganizationWorkplacesPrint>(app, document, dc, attributeDc);
}

int CReportOrganizationWorkplacesEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationWorkplacesHtml>(app);
}

int CReportOrganizationWorkplacesEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationWorkplacesExport>(app);
}

} // namespace qmt_reports
