#pragma once
// The special periods report: the special periods of the selected groups
// (and of the groups below them when asked) that overlap a date range, with
// their colour when asked (the colour bar in the period's colour).

#include "GroupsPeriodLists.h"

namespace qmt_reports {

class CReportGroupsSpecialPeriodsBase : public CGroupPeriodListBase
{
public:
    CReportGroupsSpecialPeriodsBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);
    std::u16string FormatOption(const GroupPeriod& period) const override;
    // The colour bars in the periods' colours.
    DecorateHtmlTable GetHtmlTableDecoration() const override;
    // Word wrap in the whole table but the colour bars, which are cut at
    // their column's edge.
    void StylePrintTable(qmt_print_lib::ITable& table) const override;
};

using CReportGroupsSpecialPeriodsExport = CGroupPeriodListExport<CReportGroupsSpecialPeriodsBase>;
using CReportGroupsSpecialPeriodsHtml = CGroupPeriodListHtml<CReportGroupsSpecialPeriodsBase>;
using CReportGroupsSpecialPeriodsPrint = CGroupPeriodListPrint<CReportGroupsSpecialPeriodsBase>;

class CReportGroupsSpecialPeriodsDlg final : public CGroupPeriodListPage
{
    Q_OBJECT
public:
    explicit CReportGroupsSpecialPeriodsDlg(qmt_app_api::CPluginApp& app);
};

struct CReportGroupsSpecialPeriodsEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportGroupsSpecialPeriods"));
    using Page = CReportGroupsSpecialPeriodsDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                     qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
