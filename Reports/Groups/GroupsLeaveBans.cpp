/*
 * Collects the leave bans of each group as GroupPeriod records for the shared period list and
 * words their filter. The constructor does the collecting and stores the filter number in the
 * record's general value field; FormatOption later turns that number into text. The entry struct
 * starts the print, HTML and export variants, which add nothing of their own here.
 */
#include "GroupsLeaveBans.h"

#include "GroupReportKit.h"

#include <MasterDataHelpers.h>
#include <ReportsApp.h>
#include <qmt_data_groups.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr int kEveryLeaveString = 53550;
constexpr int kFilteredLeaveString = 53551;

// Shared by the report and its settings page. The prefix and the option name Filter also appear in
// the literals of MarkSettingKeys and must stay the same there.
const GroupPeriodListKind kLeaveBans{"ReportGroupsLeaveBans", 53501, "Filter", true, 53530, 2, 0, 53531};

} // namespace

CReportGroupsLeaveBansBase::CReportGroupsLeaveBansBase(qmt_app_api::ReportOutputKind kind,
                                                       const ReportHost& host)
    : CGroupPeriodListBase(kLeaveBans, kind, host)
{
    // Called for one group at a time; a group with no ban collection, or with no ban in the date
    // range, adds nothing.
    Collect([this](qmt_data::IGroup* group, std::vector<GroupPeriod>& out) {
        qmt_data::ILeaveBans* bans = group->GetLeaveBans();
        if (bans == nullptr)
            return;
        std::vector<qmt_data::ILeaveBan*> items(bans->GetCountInRange(GetReportStart(), GetReportEnd()));
        if (items.empty())
            return;
        // Counting and fetching are separate calls, so the vector is set to the number really
        // fetched before its pointers are used.
        items.resize(bans->GetItemsInRange(items.data(), GetReportStart(), GetReportEnd()));
        for (qmt_data::ILeaveBan* ban : items)
            out.push_back({group, ban->GetID(), ban->GetStart(), ban->GetEnd(),
                           GroupText(ban->GetDescription()), static_cast<std::uint32_t>(ban->GetFilter())});
    });
}

// Tells only whether a filter is set: 0 gives the first text, while 1 and 7 both give the second.
std::u16string CReportGroupsLeaveBansBase::FormatOption(const GroupPeriod& period) const
{
    return LoadResourceString(period.value == 0 ? kEveryLeaveString : kFilteredLeaveString);
}

CReportGroupsLeaveBansDlg::CReportGroupsLeaveBansDlg(qmt_app_api::CPluginApp& app)
    : CGroupPeriodListPage(app, CReportGroupsLeaveBansEntry::Row, kLeaveBans, 1345)
{
}

void CReportGroupsLeaveBansEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    settings.MarkKeyToSave("ReportGroupsLeaveBansChildGroups");
    settings.MarkKeyToSave("ReportGroupsLeaveBansFilter");
    settings.MarkKeyToSave("ReportGroupsLeaveBansPrinterOrientation");
}

int CReportGroupsLeaveBansEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                       qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    return RunPrintOutput<CReportGroupsLeaveBansPrint>(app, document, dc, attributeDc);
}

int CReportGroupsLeaveBansEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportGroupsLeaveBansHtml>(app);
}

int CReportGroupsLeaveBansEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportGroupsLeaveBansExport>(app);
}

} // namespace qmt_reports
