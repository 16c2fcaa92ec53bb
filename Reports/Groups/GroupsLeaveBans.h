#pragma once
// The leave bans report: the leave bans of the selected groups (and of the
// groups below them when asked) that overlap a date range, with their filter
// when asked.

#include "GroupsPeriodLists.h"

namespace qmt_reports {

class CReportGroupsLeaveBansBase : public CGroupPeriodListBase
{
public:
    CReportGroupsLeaveBansBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);
    std::u16string FormatOption(const GroupPeriod& period) const override;
};

using CReportGroupsLeaveBansExport = CGroupPeriodListExport<CReportGroupsLeaveBansBase>;
using CReportGroupsLeaveBansHtml = CGroupPeriodListHtml<CReportGroupsLeaveBansBase>;
using CReportGroupsLeaveBansPrint = CGroupPeriodListPrint<CReportGroupsLeaveBansBase>;

class CReportGroupsLeaveBansDlg final : public CGroupPeriodListPage
{
    Q_OBJECT
public:
    explicit CReportGroupsLeaveBansDlg(qmt_app_api::CPluginApp& app);
};

struct CReportGroupsLeaveBansEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportGroupsLeaveBans"));
    using Page = CReportGroupsLeaveBansDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                     qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
