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

class CReportGroupsLeaveBansExport final : public CReportGroupsLeaveBansBase, public CReportExportBase
{
public:
    explicit CReportGroupsLeaveBansExport(CReportsApp& app);
    // Without the plug-in: the host's services, resources and tables given.
    CReportGroupsLeaveBansExport(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                 const ReportResourceIds* ids);
    int Run() override;

private:
    std::u16string m_summaryFormat;
};

class CReportGroupsLeaveBansHtml final : public CReportGroupsLeaveBansBase, public CReportHtmlBase
{
public:
    explicit CReportGroupsLeaveBansHtml(CReportsApp& app);
    CReportGroupsLeaveBansHtml(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                               const ReportResourceIds* ids);
    int Run() override;
};

class CReportGroupsLeaveBansPrint final : public CReportGroupsLeaveBansBase, public CReportPrintTableBase
{
public:
    explicit CReportGroupsLeaveBansPrint(CReportsApp& app);

    std::u16string GetTitle() override { return CReportGroupsLeaveBansBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    int GetCaptionItems(CaptionItems& items, bool continuation,
                        qmt_data::IEmployee* const* employee) override;
    bool FillTable(qmt_print_lib::ITable& table, int& messageId) override;
};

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
