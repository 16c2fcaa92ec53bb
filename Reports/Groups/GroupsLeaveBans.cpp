#include "GroupsLeaveBans.h"

#include "GroupReportKit.h"

#include <MasterDataHelpers.h>
#include <ReportsApp.h>
#include <qmt_data_groups.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

namespace qmt_reports {

namespace {

constexpr int kNoBansString = 50900;
constexpr int kEveryLeaveString = 53550;
constexpr int kFilteredLeaveString = 53551;

const GroupPeriodListKind kLeaveBans{"ReportGroupsLeaveBans", 53501, "Filter", true, 53530, 2, 0, 53531};

} // namespace

CReportGroupsLeaveBansBase::CReportGroupsLeaveBansBase(qmt_app_api::ReportOutputKind kind,
                                                       const ReportHost& host)
    : CGroupPeriodListBase(kLeaveBans, kind, host)
{
    Collect([this](qmt_data::IGroup* group, std::vector<GroupPeriod>& out) {
        qmt_data::ILeaveBans* bans = group->GetLeaveBans();
        if (bans == nullptr)
            return;
        std::vector<qmt_data::ILeaveBan*> items(bans->GetCountInRange(GetReportStart(), GetReportEnd()));
        if (items.empty())
            return;
        items.resize(bans->GetItemsInRange(items.data(), GetReportStart(), GetReportEnd()));
        for (qmt_data::ILeaveBan* ban : items)
            out.push_back({group, ban->GetID(), ban->GetStart(), ban->GetEnd(),
                           GroupText(ban->GetDescription()), static_cast<std::uint32_t>(ban->GetFilter())});
    });
}

std::u16string CReportGroupsLeaveBansBase::FormatOption(const GroupPeriod& period) const
{
    return LoadResourceString(period.value == 0 ? kEveryLeaveString : kFilteredLeaveString);
}

CReportGroupsLeaveBansExport::CReportGroupsLeaveBansExport(CReportsApp& app)
    : CReportGroupsLeaveBansBase(qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)),
      CReportExportBase(app)
{
    m_summaryFormat = ReadString("CalendarExportSummaryFormat", u"%1 - %2");
}

CReportGroupsLeaveBansExport::CReportGroupsLeaveBansExport(const ReportHost& host,
                                                           qmt_app_api::IResourceModule* resources,
                                                           const ReportResourceIds* ids)
    : CReportGroupsLeaveBansBase(qmt_app_api::ReportOutputExport, host),
      CReportExportBase(host.settings, resources, ids)
{
    m_summaryFormat = ReadString("CalendarExportSummaryFormat", u"%1 - %2");
}

int CReportGroupsLeaveBansExport::Run()
{
    return RunExport([this] {
        if (m_exportFormat == qmt_app_api::ReportExportICalendar)
            WriteGroupPeriodEvents(*this, *this, m_summaryFormat);
        else
            WriteGroupPeriodRows(*this, *this);
    });
}

CReportGroupsLeaveBansHtml::CReportGroupsLeaveBansHtml(CReportsApp& app)
    : CReportGroupsLeaveBansBase(qmt_app_api::ReportOutputHtml, ReportHost::FromApp(app)),
      CReportHtmlBase(app)
{
}

CReportGroupsLeaveBansHtml::CReportGroupsLeaveBansHtml(const ReportHost& host,
                                                       qmt_app_api::IResourceModule* resources,
                                                       const ReportResourceIds* ids)
    : CReportGroupsLeaveBansBase(qmt_app_api::ReportOutputHtml, host),
      CReportHtmlBase(host.settings, resources, ids)
{
}

int CReportGroupsLeaveBansHtml::Run()
{
    m_reportStyleSheet = ReadString("HtmlCSS", u"");
    return WriteListPage(*this, *this, GetCaptionEntries(), m_table, kNoBansString);
}

CReportGroupsLeaveBansPrint::CReportGroupsLeaveBansPrint(CReportsApp& app)
    : CReportGroupsLeaveBansBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintTableBase(app)
{
    m_relativeColumnWidths =
        GroupPeriodPrintWidths(*this, ReadString("PrintDataTableRelativeColumnWidth", u""));
}

std::u16string CReportGroupsLeaveBansPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

int CReportGroupsLeaveBansPrint::GetCaptionItems(CaptionItems& items, bool continuation,
                                                 qmt_data::IEmployee* const*)
{
    return GetGroupPeriodCaptionItems(*this, *this, items, continuation);
}

bool CReportGroupsLeaveBansPrint::FillTable(qmt_print_lib::ITable& table, int& messageId)
{
    if (!FillListPrintTable(table, m_table, {}, kNoBansString, messageId))
        return false;
    table.GetBody()->GetStyle()->SetWordWrap(1);
    return true;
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
