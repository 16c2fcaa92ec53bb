#pragma once
// The shift-type restrictions report: per employee a grid of the visible
// shift types against the weekdays and holidays, each cell the employee's
// restriction (allowed, ask, never) or empty where the shift type is not
// valid on that kind of day. Print and HTML show a grid per employee,
// optionally on a page or in a file of its own; the export writes a row per
// employee and shift type.

#include "EmployeeMasterDataKit.h"

#include <OrganizationOutputs.h>
#include <OrganizationPage.h>
#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintBase.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qmt_data {
class IShiftType;
}

namespace qmt_reports {

// What a grid cell shows: the text and its colour (red in the low byte; -1
// none).
struct RestrictionCell
{
    std::u16string text;
    std::int32_t colour = -1;
};

// The cell of the employee, shift type and day kind (0 Monday ... 6 Sunday,
// 7 holiday): empty where the shift type has no part on that day kind; else
// by the stored restriction (none stored reads 0): 0 a green check mark
// ("1" when plain), 1 a blue "?", 2 a red "X", any other value empty.
RestrictionCell GetRestrictionCell(qmt_data::IEmployee* employee, qmt_data::IShiftType* shiftType, int dayKind,
                                   bool plain);

// The day kinds of the eight grid columns: the weekdays from the user's first
// day of the week (0 Monday ... 6 Sunday), then holidays (7).
std::array<int, 8> GetDayColumnKinds(int firstDayOfWeek);

class CReportEmployeesShiftTypeRestrictionsBase : public CReportBase
{
public:
    CReportEmployeesShiftTypeRestrictionsBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    bool GetIndividualPages() const { return m_individualPages; }
    const std::vector<qmt_data::IEmployee*>& GetVisibleEmployees() const { return m_visibleEmployees; }
    const EmployeeDisplayNames& GetDisplayNames() const { return m_displayNames; }
    // Without the hidden ones, by position, name and id.
    const std::vector<qmt_data::IShiftType*>& GetShiftTypes() const { return m_shiftTypes; }

private:
    bool m_individualPages = false;
    std::vector<qmt_data::IEmployee*> m_visibleEmployees;
    EmployeeDisplayNames m_displayNames;
    std::vector<qmt_data::IShiftType*> m_shiftTypes;
};

class CReportEmployeesShiftTypeRestrictionsExport final
    : public TReportExportOf<CReportEmployeesShiftTypeRestrictionsBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;
};

class CReportEmployeesShiftTypeRestrictionsHtml final
    : public TReportHtmlOf<CReportEmployeesShiftTypeRestrictionsBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;

private:
    std::u16string FormatEmployeeBlock(qmt_data::IEmployee* employee, const std::u16string& name, int index);
};

class CReportEmployeesShiftTypeRestrictionsPrint final : public CReportEmployeesShiftTypeRestrictionsBase,
                                                         public CReportPrintBase
{
public:
    explicit CReportEmployeesShiftTypeRestrictionsPrint(CReportsApp& app);
    CReportEmployeesShiftTypeRestrictionsPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                               const ReportResourceIds* ids, PrintSession session);

    int PrintContents(qmt_print_lib::IReport& document) override;
    std::u16string GetTitle() override { return CReportEmployeesShiftTypeRestrictionsBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;
    // The shift type's and the eight days', after the width setting.
    const std::vector<int>& GetRelativeColumnWidths() const { return m_relativeColumnWidths; }

private:
    // The widths, the spacing and the invalid cells' colour from the settings.
    void LoadPrintSettings();
    qmt_print_lib::ITable* CreateGrid(qmt_print_lib::IReport& document, qmt_data::IEmployee* employee,
                                      const std::u16string& name, int y);

    std::vector<int> m_relativeColumnWidths{3, 1, 1, 1, 1, 1, 1, 1, 1};
    int m_tableSpacing = 200;
    std::uint32_t m_invalidCellBackground = 0xE0E0E0;
};

class CReportEmployeesShiftTypeRestrictionsDlg : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportEmployeesShiftTypeRestrictionsDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;
    // Hides the individual-pages option for the export.
    void UpdateControls() override;

protected:
    void DoDataExchange(CDataExchange& dx) override;

private:
    bool m_individualPages = false;
};

struct CReportEmployeesShiftTypeRestrictionsEntry
{
    static constexpr ReportTableRow Row =
        kReportTable.at(ReportRowIndex(u"VM6ReportEmployeesShiftTypeRestrictions"));
    using Page = CReportEmployeesShiftTypeRestrictionsDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
