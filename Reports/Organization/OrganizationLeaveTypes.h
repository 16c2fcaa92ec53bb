#pragma once
// The leave types report: name, abbreviation, how an absence is charged,
// the default entitlement and its carry-over, whether all days count,
// optionally the three colours and, when any leave type has one, the
// category. Printed (landscape unless chosen otherwise), as an HTML page and
// exported as a table.

#include "OrganizationOutputs.h"
#include "OrganizationPage.h"

#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintTableBase.h>

#include <cstdint>
#include <vector>

namespace qmt_data {
class ILeaveType;
}

namespace qmt_reports {

// A body cell shown in a colour (0x00BBGGRR).
struct ColorCellMark
{
    std::uint32_t color = 0;
    int column = 0;
    int row = 0;
};

class CReportOrganizationLeaveTypesBase : public CReportBase
{
public:
    CReportOrganizationLeaveTypesBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    bool GetColors() const { return m_colors; }
    bool HasCategories() const { return m_hasCategories; }
    const std::vector<qmt_data::ILeaveType*>& GetLeaveTypes() const { return m_leaveTypes; }
    // The charge of a leave type as text: type 1 and types other than 2
    // their fixed texts, type 2 the hours.
    std::u16string FormatCharge(qmt_data::ILeaveType& leaveType) const;
    const std::u16string& YesNo(bool value) const { return value ? m_yes : m_no; }

    // Print and HTML only.
    ListTable m_table;
    std::vector<ColorCellMark> m_colorMarks;

protected:
    std::u16string m_chargeTexts[2]; // strings 52350 (days) and 52351
    std::u16string m_yes;
    std::u16string m_no;

private:
    bool m_colors = false;
    bool m_hasCategories = false;
    std::vector<qmt_data::ILeaveType*> m_leaveTypes;
};

class CReportOrganizationLeaveTypesExport final : public TReportExportOf<CReportOrganizationLeaveTypesBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;
};

class CReportOrganizationLeaveTypesHtml final : public TReportHtmlOf<CReportOrganizationLeaveTypesBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;
};

class CReportOrganizationLeaveTypesPrint final : public CReportOrganizationLeaveTypesBase,
                                                 public CReportPrintTableBase
{
public:
    explicit CReportOrganizationLeaveTypesPrint(CReportsApp& app);
    // Without the plug-in: the host's services, resources and tables given.
    CReportOrganizationLeaveTypesPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                       const ReportResourceIds* ids, PrintSession session);

    std::u16string GetTitle() override { return CReportOrganizationLeaveTypesBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    bool FillTable(qmt_print_lib::ITable& table, int& messageId) override;

private:
    void LoadColumnWidths();
};

// The page: the common controls and the colours check 1340.
class CReportOrganizationLeaveTypesDlg : public COrganizationColorsPage
{
    Q_OBJECT
public:
    explicit CReportOrganizationLeaveTypesDlg(qmt_app_api::CPluginApp& app);
};

struct CReportOrganizationLeaveTypesEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportOrganizationLeaveTypes"));
    using Page = CReportOrganizationLeaveTypesDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
