#pragma once
// The group shift requirements report: for each listed group (the selection,
// with the groups below it when asked, in tree order) how many employees
// each shift type needs on each weekday and on holidays: the minimum and,
// when asked, the maximum. Print and HTML give one table a group (a row a
// shift type, the weekdays from the user's first day of the week, then
// holidays); the export gives one row a group and shift type, Monday to
// Sunday, then holidays.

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
class IGroup;
class IShiftType;
} // namespace qmt_data

namespace qmt_reports {

// One cell of a group's table: its text, and whether it holds a requirement
// (shown bold). An empty text: the shift type has no part on that day.
struct ShiftRequirementCell
{
    std::u16string text;
    bool required = false;
};

class CReportGroupsShiftRequirementsBase : public CReportBase
{
public:
    CReportGroupsShiftRequirementsBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    bool GetShowMaximum() const { return m_showMaximum; }
    const std::vector<qmt_data::IGroup*>& GetGroups() const { return m_groups; }
    const std::vector<qmt_data::IShiftType*>& GetShiftTypes() const { return m_shiftTypes; }
    // Day kind 0 Monday ... 6 Sunday, 7 holidays.
    ShiftRequirementCell FormatShiftRequirementCell(qmt_data::IGroup* group, qmt_data::IShiftType* shiftType,
                                                    int day) const;
    // The day kinds of the print and HTML columns: the weekdays from the
    // user's first day of the week, then holidays.
    std::array<int, 8> DayColumns() const;
    // Their titles.
    std::vector<std::u16string> DayColumnTitles() const;

private:
    bool m_excludeHidden = true;
    bool m_childGroups = false;
    bool m_showMaximum = true;
    std::u16string m_minMaxFormat = u"%1 / %2";
    std::u16string m_minFormat = u"%1";
    std::u16string m_noMaximumMarker = u"-";
    std::vector<qmt_data::IGroup*> m_groups;
    std::vector<qmt_data::IShiftType*> m_shiftTypes;
};

class CReportGroupsShiftRequirementsExport final : public TReportExportOf<CReportGroupsShiftRequirementsBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;

private:
    void WriteRows();
};

class CReportGroupsShiftRequirementsHtml final : public TReportHtmlOf<CReportGroupsShiftRequirementsBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;

    static const char16_t* const kDefaultStyleSheet;
};

class CReportGroupsShiftRequirementsPrint final : public CReportGroupsShiftRequirementsBase,
                                                  public CReportPrintBase
{
public:
    explicit CReportGroupsShiftRequirementsPrint(CReportsApp& app);
    // Without the application object: the host's settings and data, the
    // resources and string tables, the session of the header and footer.
    CReportGroupsShiftRequirementsPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                        const ReportResourceIds* ids, PrintSession session);

    // One table a group, one below the other; a table that does not fit
    // below the one before starts on a new page.
    int PrintContents(qmt_print_lib::IReport& document) override;
    std::u16string GetTitle() override { return CReportGroupsShiftRequirementsBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;

private:
    void LoadPrintSettings();
    qmt_print_lib::ITable* AddGroupTable(qmt_print_lib::IReport& document, qmt_data::IGroup* group, int top);

    std::vector<int> m_relativeColumnWidths;
    std::int32_t m_tableSpacing = 200;
    std::uint32_t m_invalidCellBackground = 0xE0E0E0;
};

class CReportGroupsShiftRequirementsDlg final : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportGroupsShiftRequirementsDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;

    bool m_childGroups = false;
    bool m_showMaximum = true;

protected:
    void DoDataExchange(CDataExchange& dx) override;
};

struct CReportGroupsShiftRequirementsEntry
{
    static constexpr ReportTableRow Row =
        kReportTable.at(ReportRowIndex(u"VM6ReportGroupsShiftRequirements"));
    using Page = CReportGroupsShiftRequirementsDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                     qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
