/*
 * Lists the employees that belong to the selected groups. The base constructor does the main work:
 * it resolves the selection into employees, drops those the user may not see, and stores each with
 * a display name in m_entries. For print and HTML it also builds m_table from these entries,
 * whereas export writes its own columns straight from them. Since all this happens during
 * construction, later changes to the selection or settings do not reach an existing report object.
 */
#include "GroupsMembers.h"

#include "GroupReportKit.h"

#include <MasterDataHelpers.h>
#include <PlanItemHelpers.h>
#include <ReportsApp.h>
#include <SelectionState.h>
#include <qmt_data.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>
#include <utility>

namespace qmt_reports {

namespace {

constexpr const char* kPrefix = "ReportGroupsMembers";
constexpr int kTitleString = 52901;
constexpr int kNoMembersString = 50901;
constexpr int kEmployeeIdTitle = 51029;
constexpr int kNameTitle = 51010;
constexpr int kLastNameTitle = 51011;
constexpr int kFirstNameTitle = 51012;
constexpr int kPersonnelNumberTitle = 51013;
constexpr int kGroupTitle = 51026;
constexpr int kGroupIdTitle = 51027;

} // namespace

CReportGroupsMembersBase::CReportGroupsMembersBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    CReportBase::GetSelectedGroups(m_selected, m_union);
    // Stays empty when no group is selected; the caption then shows the label alone.
    if (!m_selected.empty())
        m_groupText = qmt_plan::GetGroupsDisplayName(m_selected, m_union);

    qmt_data::IData* data = GetHostData();
    // With no data or no selected group there are no entries, and print and HTML are left with a
    // table without rows.
    if (data != nullptr && !m_selected.empty()) {
        // Local to this block, so whatever the report needs later has to be copied out of it into
        // m_entries.
        qmt_toolkit::CSelectionState state(data, Settings());
        state.m_selectedGroups = m_selected;
        // The list and the set must hold the same groups.
        state.m_selectedGroupSet.insert(m_selected.begin(), m_selected.end());
        state.m_union = m_union;
        // Turns off the period and the group view, so that membership alone is asked for, whatever
        // view settings exist.
        state.m_usePeriod = false;
        state.m_readGroupViewSetting = false;
        state.m_groupView = false;
        state.m_employeeTemplateKey = "ReportsEmployeeDisplayNameFormat";
        // Has to follow the assignments above, since the employees and names read below are its
        // result.
        state.Update();
        for (qmt_data::IEmployee* employee : state.m_employees) {
            // Nobody whose master data the current user may not see.
            if (!IsMasterDataVisible(data, employee))
                continue;
            const auto name = state.m_names.find(employee);
            // An employee without a stored name is still listed, with an empty name.
            m_entries.emplace_back(employee, name != state.m_names.end() ? name->second : std::u16string());
        }
    }

    // Export stops here because it never reads m_table; its entries are already complete.
    if (kind == qmt_app_api::ReportOutputExport)
        return;
    m_table.titles = {LoadResourceString(kNameTitle), LoadResourceString(kPersonnelNumberTitle)};
    // The order and number of cells must match the two titles above and the two column widths of
    // the print class.
    for (const auto& [employee, name] : m_entries)
        m_table.rows.push_back({name, GroupText(employee->GetPersonnelNumber())});
}

HtmlCaptionLines CReportGroupsMembersBase::GetCaption() const
{
    return {{GroupSelectionLabel(m_selected.size()), m_groupText}};
}

int CReportGroupsMembersExport::Run()
{
    return RunExport([this] { WriteRows(); });
}

// Last and first name are separate columns here, so the formatted display name in each entry is
// not used.
void CReportGroupsMembersExport::WriteRows()
{
    if (m_exportHeaderRow) {
        NewRow();
        if (m_exportDatabaseId)
            AddResourceCell(kEmployeeIdTitle);
        AddResourceCell(kLastNameTitle);
        AddResourceCell(kFirstNameTitle);
        AddResourceCell(kPersonnelNumberTitle);
        AddResourceCell(kGroupTitle);
        if (m_exportDatabaseId)
            AddResourceCell(kGroupIdTitle);
    }
    for (const auto& [employee, name] : GetEntries()) {
        NewRow();
        if (m_exportDatabaseId)
            AddIntegerCell(employee->GetID());
        AddCell(GroupText(employee->GetLastname()));
        AddCell(GroupText(employee->GetFirstname()));
        AddCell(GroupText(employee->GetPersonnelNumber()));
        // The same text in each row: it names the whole selection, not the particular group an
        // employee belongs to.
        AddCell(GetGroupText());
        if (m_exportDatabaseId) {
            // One ID can stand only for a single selected group. For two or more the cell is
            // written empty, so that the row keeps its six cells under the six header cells.
            if (GetSelectedGroups().size() == 1)
                AddIntegerCell(GetSelectedGroups().front()->GetID());
            else
                AddCell(u"");
        }
    }
    WriteExportExtraText(*this, *this);
}

int CReportGroupsMembersHtml::Run()
{
    m_reportStyleSheet = ReadString("HtmlCSS", u"");
    return WriteListPage(*this, *this, GetCaption(), m_table, kNoMembersString);
}

CReportGroupsMembersPrint::CReportGroupsMembersPrint(CReportsApp& app)
    : CReportGroupsMembersBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintTableBase(app)
{
    LoadColumnWidths();
}

CReportGroupsMembersPrint::CReportGroupsMembersPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                                     const ReportResourceIds* ids, PrintSession session)
    : CReportGroupsMembersBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintTableBase(host.settings, resources, ids, std::move(session))
{
    LoadColumnWidths();
}

void CReportGroupsMembersPrint::LoadColumnWidths()
{
    // By default the name column gets three parts of the width and the personnel number one; the
    // setting can override this.
    m_relativeColumnWidths = ApplyWidthOverrides({3, 1}, ReadString("PrintDataTableRelativeColumnWidth", u""));
}

std::u16string CReportGroupsMembersPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

int CReportGroupsMembersPrint::GetCaptionItems(CaptionItems& items, bool continuation,
                                               qmt_data::IEmployee* const*)
{
    // On a continuation page the group text goes through the caption format for continued pages,
    // while the label stays the same.
    items.emplace_back(GroupSelectionLabel(GetSelectedGroups().size()),
                       continuation ? FormatPrintEmployeeCaption(GetGroupText()) : GetGroupText());
    return static_cast<int>(items.size());
}

bool CReportGroupsMembersPrint::FillTable(qmt_print_lib::ITable& table, int& messageId)
{
    // On false the table is left unstyled and messageId is passed on to the caller;
    // kNoMembersString is the message meant for an empty list.
    if (!FillListPrintTable(table, m_table, {}, kNoMembersString, messageId))
        return false;
    table.GetBody()->GetStyle()->SetWordWrap(1);
    return true;
}

// Adds no controls or settings of its own to the common page, which is why only the orientation
// key is marked below.
CReportGroupsMembersDlg::CReportGroupsMembersDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportGroupsMembersEntry::Row, kTitleString)
{
}

void CReportGroupsMembersEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    settings.MarkKeyToSave("ReportGroupsMembersPrinterOrientation");
}

int CReportGroupsMembersEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                     qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportGroupsMembersPrint>(app, document, dc, attributeDc);
}

int CReportGroupsMembersEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportGroupsMembersHtml>(app);
}

int CReportGroupsMembersEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportGroupsMembersExport>(app);
}

} // namespace qmt_reports
