/*
 * Collects the special periods of each group as GroupPeriod records and adds the colour handling
 * to the shared period list. The constructor fills the list through Collect; later the HTML and
 * print hooks walk the table rows and the collected periods side by side to colour the option
 * column. This relies on row i of the table belonging to period i. The entry struct at the end
 * starts the print, HTML and export variants.
 */
#include "GroupsExtraPeriods.h"

#include "GroupReportKit.h"

#include <HtmlElements.h>
#include <MasterDataHelpers.h>
#include <ReportsApp.h>
#include <qmt_data_groups.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

// Given to both the report and its settings page, so the two agree on the key prefix and on the
// option called Colors.
const GroupPeriodListKind kSpecialPeriods{
    "ReportGroupsSpecialPeriods", 53401, "Colors", false, 51065, 1, 1, 53420};

} // namespace

CReportGroupsSpecialPeriodsBase::CReportGroupsSpecialPeriodsBase(qmt_app_api::ReportOutputKind kind,
                                                                 const ReportHost& host)
    : CGroupPeriodListBase(kSpecialPeriods, kind, host)
{
    // Runs for one group at a time and appends to the shared list; a group without a period
    // collection adds nothing.
    Collect([this](qmt_data::IGroup* group, std::vector<GroupPeriod>& out) {
        qmt_data::ISpecialPeriods* periods = group->GetSpecialPeriods();
        if (periods == nullptr)
            return;
        // The first call only counts, so that the vector has room for the second call to fill.
        std::vector<qmt_data::ISpecialPeriod*> items(
            periods->GetCountInRange(GetReportStart(), GetReportEnd()));
        if (items.empty())
            return;
        // Cuts the vector to the number really delivered: with 5 counted and 4 filled, the null
        // left at the end is dropped before the loop uses the pointers.
        items.resize(periods->GetItemsInRange(items.data(), GetReportStart(), GetReportEnd()));
        for (qmt_data::ISpecialPeriod* period : items)
            out.push_back({group, period->GetID(), period->GetStart(), period->GetEnd(),
                           GroupText(period->GetName()), period->GetColor()});
    });
}

// An export has no cell styling to carry the colour, so it gets the value as text instead of the
// bar.
std::u16string CReportGroupsSpecialPeriodsBase::FormatOption(const GroupPeriod& period) const
{
    // Print and HTML show the colour bar in the period's colour.
    if (GetOutputKind() != qmt_app_api::ReportOutputExport)
        return GetColorBar();
    return FormatColourText(period.value);
}

// Returns an empty decoration when the option is off. Otherwise the callback captures this and
// reads the periods when it is called, so the report must outlive it.
DecorateHtmlTable CReportGroupsSpecialPeriodsBase::GetHtmlTableDecoration() const
{
    if (!GetOption())
        return {};
    return [this](htk::CHtmlTable& table) {
        auto period = GetPeriods().begin();
        for (htk::CHtmlTableRow& row : table.body.Rows()) {
            // Stops at the first row without a matching period, and at a row too short to have a
            // second cell from the end.
            if (period == GetPeriods().end() || row.Cells().size() < 2)
                break;
            // The colour bar is the second cell from the end: in a row of five cells, the one at
            // index 3.
            std::next(row.Cells().end(), -2)->SetColor(period->value);
            ++period;
        }
    };
}

void CReportGroupsSpecialPeriodsBase::StylePrintTable(qmt_print_lib::ITable& table) const
{
    table.GetStyle()->SetWordWrap(1);
    if (!GetOption())
        return;
    // The colour bar is cut at its column's edge, neither wrapped nor
    // shortened with an ellipsis.
    const int column = static_cast<int>(m_table.titles.size()) - 2;
    qmt_print_lib::ITablePart* body = table.GetBody();
    // Bounded by both counts, so a row that stands for no period keeps its plain style.
    for (int i = 0; i < body->GetRowCount() && static_cast<std::size_t>(i) < GetPeriods().size(); ++i) {
        qmt_print_lib::ITableCell* cell = body->GetRow(i)->GetCell(column);
        if (cell == nullptr)
            continue;
        cell->GetStyle()->SetTextColor(GetPeriods()[static_cast<std::size_t>(i)].value);
        cell->GetStyle()->SetWordWrap(-1);
        cell->GetStyle()->SetEllipsis(-1);
    }
}

CReportGroupsSpecialPeriodsDlg::CReportGroupsSpecialPeriodsDlg(qmt_app_api::CPluginApp& app)
    : CGroupPeriodListPage(app, CReportGroupsSpecialPeriodsEntry::Row, kSpecialPeriods, 1340)
{
}

// These literals repeat the prefix and option name of kSpecialPeriods and must change together
// with them.
void CReportGroupsSpecialPeriodsEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    settings.MarkKeyToSave("ReportGroupsSpecialPeriodsChildGroups");
    settings.MarkKeyToSave("ReportGroupsSpecialPeriodsColors");
    settings.MarkKeyToSave("ReportGroupsSpecialPeriodsPrinterOrientation");
}

int CReportGroupsSpecialPeriodsEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                            qmt_draw::IDeviceContext* dc,
                                            qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportGroupsSpecialPeriodsPrint>(app, document, dc, attributeDc);
}

int CReportGroupsSpecialPeriodsEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportGroupsSpecialPeriodsHtml>(app);
}

int CReportGroupsSpecialPeriodsEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportGroupsSpecialPeriodsExport>(app);
}

} // namespace qmt_reports
