/*
 * Ties one group period list to three outputs and a settings page. The report base extends the
 * shared list with its own option text, and the export, HTML and print classes each join it to the
 * base of their output. Export and HTML do their work in Run(), while print overrides the calls
 * for title, extra text, caption and table. The entry struct names the report's table row and page
 * type for registration.
 */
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
};

// The bases are constructed in the order listed, so the period list exists before the output base
// and outlives it.
class CReportGroupsSpecialPeriodsExport final : public CReportGroupsSpecialPeriodsBase,
                                                public CReportExportBase
{
public:
    explicit CReportGroupsSpecialPeriodsExport(CReportsApp& app);
    // Without the plug-in: the host's services, resources and tables given.
    CReportGroupsSpecialPeriodsExport(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                      const ReportResourceIds* ids);
    int Run() override;

private:
    std::u16string m_summaryFormat;
};

class CReportGroupsSpecialPeriodsHtml final : public CReportGroupsSpecialPeriodsBase, public CReportHtmlBase
{
public:
    explicit CReportGroupsSpecialPeriodsHtml(CReportsApp& app);
    CReportGroupsSpecialPeriodsHtml(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                    const ReportResourceIds* ids);
    int Run() override;
};

class CReportGroupsSpecialPeriodsPrint final : public CReportGroupsSpecialPeriodsBase,
                                               public CReportPrintTableBase
{
public:
    explicit CReportGroupsSpecialPeriodsPrint(CReportsApp& app);

    // The qualified name picks the report base's title; an unqualified call would find this
    // override again and recurse without end.
    std::u16string GetTitle() override { return CReportGroupsSpecialPeriodsBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    int GetCaptionItems(CaptionItems& items, bool continuation,
                        qmt_data::IEmployee* const* employee) override;
    bool FillTable(qmt_print_lib::ITable& table, int& messageId) override;
};

// Adds only a constructor: loading, saving and the option fields are left to CGroupPeriodListPage.
class CReportGroupsSpecialPeriodsDlg final : public CGroupPeriodListPage
{
    Q_OBJECT
public:
    explicit CReportGroupsSpecialPeriodsDlg(qmt_app_api::CPluginApp& app);
};

struct CReportGroupsSpecialPeriodsEntry
{
    // Looked up by name while compiling, so the string must match a row of kReportTable; an index
    // past its end does not compile.
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportGroupsSpecialPeriods"));
    using Page = CReportGroupsSpecialPeriodsDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                     qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
