#pragma once
// The group members report: the employees who belong to the selected groups
// (a membership of any time in a group or below it; every employee for the
// root group), in any or in every selected group by the selection's union
// flag, in the staff list's order. Only employees whose master data the
// current user may see are listed.

#include <OrganizationOutputs.h>
#include <OrganizationPage.h>
#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintTableBase.h>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IEmployee;
class IGroup;
} // namespace qmt_data

namespace qmt_reports {

class CReportGroupsMembersBase : public CReportBase
{
public:
    CReportGroupsMembersBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    const std::vector<qmt_data::IGroup*>& GetSelectedGroups() const { return m_selected; }
    bool GetUnion() const { return m_union; }
    const std::u16string& GetGroupText() const { return m_groupText; }
    // (employee, display name) in the staff list's order.
    const std::vector<std::pair<qmt_data::IEmployee*, std::u16string>>& GetEntries() const
    {
        return m_entries;
    }
    // (selection label, groups).
    HtmlCaptionLines GetCaption() const;

    // Print and HTML only: name and personnel number.
    ListTable m_table;

private:
    std::vector<qmt_data::IGroup*> m_selected;
    bool m_union = true;
    std::u16string m_groupText;
    std::vector<std::pair<qmt_data::IEmployee*, std::u16string>> m_entries;
};

class CReportGroupsMembersExport final : public TReportExportOf<CReportGroupsMembersBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;

private:
    void WriteRows();
};

class CReportGroupsMembersHtml final : public TReportHtmlOf<CReportGroupsMembersBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;
};

class CReportGroupsMembersPrint final : public CReportGroupsMembersBase, public CReportPrintTableBase
{
public:
    explicit CReportGroupsMembersPrint(CReportsApp& app);
    // Without the application object: the host's settings and data, the
    // resources and string tables, the session of the header and footer.
    CReportGroupsMembersPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                              const ReportResourceIds* ids, PrintSession session);

    std::u16string GetTitle() override { return CReportGroupsMembersBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    int GetCaptionItems(CaptionItems& items, bool continuation,
                        qmt_data::IEmployee* const* employee) override;
    bool FillTable(qmt_print_lib::ITable& table, int& messageId) override;

private:
    void LoadColumnWidths();
};

class CReportGroupsMembersDlg final : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportGroupsMembersDlg(qmt_app_api::CPluginApp& app);
};

struct CReportGroupsMembersEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportGroupsMembers"));
    using Page = CReportGroupsMembersDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                     qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
