#pragma once
// The group structure report: the tree below each selected group, the
// selected group in bold and every group below it on a line of its own,
// indented by its depth, with its short name when asked. Printed and as an
// HTML page as that indented tree; exported as a table of the whole tree's
// groups that lie within a selected group, each with its parent's name.

#include <OrganizationOutputs.h>
#include <OrganizationPage.h>
#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintBase.h>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qmt_data {
class IGroup;
}

namespace qmt_reports {

class CReportGroupsGroupStructureBase : public CReportBase
{
public:
    CReportGroupsGroupStructureBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    bool GetShortNames() const { return m_shortNames; }
    // The selected groups in tree order.
    const std::vector<qmt_data::IGroup*>& GetOrderedSelectedGroups() const { return m_orderedSelected; }
    // With short names on and a short name present, "name (short name)" by
    // its format; else the name through the format without short name.
    std::u16string FormatGroupName(qmt_data::IGroup* group) const;
    // Each selected group in tree order, then every group below it (depth
    // first, siblings by position, then name), with its depth below the
    // selected group. A group selected inside another selected one is met
    // in both walks.
    void
    WalkSelectedTrees(const std::function<void(qmt_data::IGroup* group, std::uint32_t depth)>& visit) const;

private:
    bool m_shortNames = false;
    std::u16string m_noShortNameFormat = u"%s";
    std::u16string m_shortNameFormat = u"%1 (%2)";
    std::vector<qmt_data::IGroup*> m_selected;
    std::vector<qmt_data::IGroup*> m_orderedSelected;
};

class CReportGroupsGroupStructureExport final : public TReportExportOf<CReportGroupsGroupStructureBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;

private:
    void WriteRows();
};

class CReportGroupsGroupStructureHtml final : public TReportHtmlOf<CReportGroupsGroupStructureBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;

    static const char16_t* const kDefaultStyleSheet;
};

class CReportGroupsGroupStructurePrint final : public CReportGroupsGroupStructureBase, public CReportPrintBase
{
public:
    explicit CReportGroupsGroupStructurePrint(CReportsApp& app);
    CReportGroupsGroupStructurePrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                     const ReportResourceIds* ids, PrintSession session);

    // The indented tree, a new page whenever a line would pass the bottom
    // of the content area.
    int PrintContents(qmt_print_lib::IReport& document) override;
    std::u16string GetTitle() override { return CReportGroupsGroupStructureBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;

private:
    void LoadLayout();

    // Percentages of the bold body font's height.
    std::int32_t m_maxIndent = 200;
    std::int32_t m_distanceBetweenSelectedGroups = 100;
    std::int32_t m_lineHeightRatio = 125;
};

class CReportGroupsGroupStructureDlg final : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportGroupsGroupStructureDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;

    bool m_shortNames = false;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

struct CReportGroupsGroupStructureEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportGroupsGroupStructure"));
    using Page = CReportGroupsGroupStructureDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                     qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
