#pragma once
// The shift cycles report: each cycle as a grid of seven day columns, a row
// a week (a cycle in weeks, Monday to Sunday) or a row of seven consecutive
// days (a cycle in days), each cell the shift type planned on that day and,
// where set, its workplace; for a cycle in weeks optionally the planned
// hours of each week and their average. Print and HTML give one table a
// cycle; the export one row a cycle element.

#include "OrganizationOutputs.h"
#include "OrganizationPage.h"

#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <ReportHtmlBase.h>
#include <ReportPrintBase.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class QListWidget;

namespace qmt_data {
class IShiftCycle;
class IShiftCycleElement;
class IShiftCycles;
} // namespace qmt_data

namespace qmt_reports {

// The cycles (without the hidden ones when asked) by position, then name
// ignoring case in the locale of "LocaleName", then id.
std::vector<qmt_data::IShiftCycle*> CollectShiftCycles(qmt_data::IShiftCycles* cycles, bool excludeHidden);

// A cycle is measured in weeks when its unit is 1, in days otherwise.
bool IsWeeklyShiftCycle(qmt_data::IShiftCycle& cycle);
// The days a cycle covers: its length, times seven in weeks (0 for a
// negative length).
int ShiftCycleDayCount(qmt_data::IShiftCycle& cycle);
// The grid rows: a row a week, or a row a started seven days (one row even
// for a cycle in days of length 0).
int ShiftCycleRowCount(qmt_data::IShiftCycle& cycle);
// The first element on the day index, or null.
qmt_data::IShiftCycleElement* FindShiftCycleElement(qmt_data::IShiftCycle& cycle, int day);
// The planned hours of week w: the actual hours of each day's shift type on
// its weekday; 0 past the cycle's length.
double GetShiftCycleWeekHours(qmt_data::IShiftCycle& cycle, int week);
// The week hours' average over the cycle's weeks (0 without a week).
double GetShiftCycleAverageHours(qmt_data::IShiftCycle& cycle);

class CReportOrganizationShiftCyclesBase : public CReportBase
{
public:
    CReportOrganizationShiftCyclesBase(qmt_app_api::ReportOutputKind kind, const ReportHost& host);

    const std::vector<qmt_data::IShiftCycle*>& GetCycles() const { return m_cycles; }
    // The sum column and average row: asked for and a cycle in weeks.
    bool ShowsSums(qmt_data::IShiftCycle& cycle) const;
    // The short name of the day's shift type, with the workplace's by the
    // user's template when the element has one; empty for a day without an
    // element or past the cycle.
    std::u16string FormatShiftCycleDayText(qmt_data::IShiftCycle& cycle, int day) const;
    // The head of the seven day columns: the weekday names in weeks, 1 to 7
    // in days.
    std::vector<std::u16string> DayColumnTitles(qmt_data::IShiftCycle& cycle) const;

private:
    bool m_showSums = false;
    std::u16string m_shiftTypeWorkplaceFormat = u"%1/%2";
    std::u16string m_shiftTypeFormat = u"%s";
    std::vector<qmt_data::IShiftCycle*> m_cycles;
};

class CReportOrganizationShiftCyclesExport final : public TReportExportOf<CReportOrganizationShiftCyclesBase>
{
public:
    using TReportExportOf::TReportExportOf;
    int Run() override;
};

class CReportOrganizationShiftCyclesHtml final : public TReportHtmlOf<CReportOrganizationShiftCyclesBase>
{
public:
    using TReportHtmlOf::TReportHtmlOf;
    int Run() override;
    static const char16_t* const kDefaultStyleSheet;

private:
    using CReportOrganizationShiftCyclesBase::LoadResourceString;
};

class CReportOrganizationShiftCyclesPrint final : public CReportOrganizationShiftCyclesBase, public CReportPrintBase
{
public:
    explicit CReportOrganizationShiftCyclesPrint(CReportsApp& app);
    // Without the plug-in: the host's services, resources and tables given.
    CReportOrganizationShiftCyclesPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                        const ReportResourceIds* ids, PrintSession session);

    // One table a cycle, one below the other; a table that does not fit
    // below the one before starts on a new page.
    int PrintContents(qmt_print_lib::IReport& document) override;
    std::u16string GetTitle() override { return CReportOrganizationShiftCyclesBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override;

    // Row number, seven days, sum.
    const std::vector<int>& GetRelativeColumnWidths() const { return m_relativeColumnWidths; }

private:
    using CReportOrganizationShiftCyclesBase::LoadResourceString;
    qmt_print_lib::ITable* AddCycleTable(qmt_print_lib::IReport& document, qmt_data::IShiftCycle& cycle, int top);
    void LoadPrintSettings();

    std::vector<int> m_relativeColumnWidths;
    std::int32_t m_tableSpacing = 200;
    std::uint32_t m_headerCellBackground = 0xF8F8F8;
    std::uint32_t m_invalidCellBackground = 0xE0E0E0;
};

// The page: the cycles to list (all ticked unless a selection is saved),
// the week hours' sums, the common controls and the orientation.
class CReportOrganizationShiftCyclesDlg : public COrganizationPage
{
    Q_OBJECT
public:
    explicit CReportOrganizationShiftCyclesDlg(qmt_app_api::CPluginApp& app);

    void LoadSettings() override;
    void SaveSettings() override;
    // False, with the reason in a message box, when there is no cycle or
    // none is ticked.
    bool IsSelectionValid(int groupCount, int employeeCount) override;

    bool m_showSums = false;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange& dx) override;
    // The lines of the check list: each cycle's name and id, in report order
    // (without the hidden ones unless "ReportOrganizationShiftCyclesExcludeHidden"
    // is off).
    virtual std::vector<std::pair<std::u16string, std::int32_t>> CollectCycleLines();

private:
    QListWidget* List() const;

    std::vector<std::int32_t> m_cycleIds; // the ids of the list's lines
};

struct CReportOrganizationShiftCyclesEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(u"VM6ReportOrganizationShiftCycles"));
    using Page = CReportOrganizationShiftCyclesDlg;

    static void MarkSettingKeys(qmt_settings::ISettings& settings);
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc);
    static int CreateHtml(qmt_app_api::CPluginApp& app);
    static int Export(qmt_app_api::CPluginApp& app);
};

} // namespace qmt_reports
