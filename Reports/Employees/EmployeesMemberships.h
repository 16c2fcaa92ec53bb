#pragma once
// The employee memberships report: for each employee the groups the
// employee belongs to, each as its branch of the group tree (root down to
// the group) with the membership's period. Print and HTML show a block per
// employee; the export writes a row per membership, or an all-day event per
// membership in the calendar format.

#include "EmployeeMasterDataKit.h"

#include <OrganizationOutputs.h>
#include <OrganizationPage.h>
#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintBase.h>

#include <map>
#include <string>
#include <vector>

namespace qmt_data {
class IGroup;
class IMembership;
} // namespace qmt_data

namespace qmt_reports {

class CReportEmployeesMembershipsBase : public CReportBase
{
public:
    CReportEmployeesMembershipsBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    // The group's names from the root down to the membership's group (the
    // root group for null) joined by the separator; the group's own name
    // with "name only" on.
    std::u16string FormatGroupBranch(qmt_data::IMembership* membership) const;
    // The group of a line: the membership's, the root group for null.
    qmt_data::IGroup* GetLineGroup(qmt_data::IMembership* membership) const;
    // The period of a line; empty without a membership or without both days.
    std::u16string FormatLinePeriod(qmt_data::IMembership* membership) const;

    bool GetShowPeriod() const { return m_showPeriod; }
    const std::vector<qmt_data::IEmployee*>& GetVisibleEmployees() const { return m_visibleEmployees; }
    const EmployeeDisplayNames& GetDisplayNames() const { return m_displayNames; }
    // The lines of an employee in output order: by the group tree, each
    // group's memberships in collection order; one null line for an employee
    // without memberships.
    const std::vector<qmt_data::IMembership*>& GetLines(qmt_data::IEmployee* employee) const;

private:
    void CollectMemberships(const std::vector<qmt_data::IEmployee*>& employees);

    bool m_showPeriod = true;
    std::u16string m_separator = u" / ";
    bool m_nameOnly = false;
    qmt_data::IGroup* m_rootGroup = nullptr;
    std::vector<qmt_data::IEmployee*> m_visibleEmployees;
    EmployeeDisplayNames m_displayNames;
    std::map<qmt_data::IEmployee*, std::vector<qmt_data::IMembership*>> m_memberships;
};

class CReportEmployeesMembershipsExport final : public CReportEmployeesMembershipsBase, public CReportExportBase
{
public:
    explicit CReportEmployeesMembershipsExport(CReportsApp& app);
    CReportEmployeesMembershipsExport(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                      const ReportResourceIds* ids);
    int Run() override;

private:
    void WriteEvents();
    void WriteTable();

    std::u16string m_summaryFormat;
};

class CReportEmployeesMembershipsHtml final : public TReportHtmlOf<CReportEmployeesMembershipsBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;
};

class CReportEmployeesMembershipsPrint final : public CReportEmployeesMembershipsBase, public CReportPrintBase
{
public:
    explicit CReportEmployeesMembershipsPrint(CReportsApp& app);
    CReportEmployeesMembershipsPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                     const ReportResourceIds* ids, PrintSession session);

    int PrintContents(qmt_print_lib::IReport& document) override;
    std::u16string GetTitle() override { return CReportEmployeesMembershipsBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    // The group's and the period's, after the width setting.
    const std::vector<int>& GetRelativeColumnWidths() const { return m_relativeColumnWidths; }

private:
    void LoadColumnWidths();

    std::vector<int> m_relativeColumnWidths{2, 1};
};

class CReportEmployeesMembershipsDlg : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportEmployeesMembershipsDlg(qmt_app_api::CPluginApp& app);
};

struct CReportEmployeesMembershipsEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportEmployeesMemberships"));
    using Page = CReportEmployeesMembershipsDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
