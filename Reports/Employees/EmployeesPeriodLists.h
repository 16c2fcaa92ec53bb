#pragma once
// The employee period-list reports: for each employee the user may see, the
// dated entries of one of its lists that meet a date range: employment
// periods, individual working times (the model from a date on) and
// shift-cycle assignments (cycle and start day). Printed and as HTML as
// period lists, exported as a table or as whole-day calendar events cut to
// the export's calendar window.

#include "EmployeeReportKit.h"

#include <HtmlPeriodEmployeeListTableBase.h>
#include <PrintPeriodEmployeeListTableBase.h>
#include <ReportBase.h>
#include <ReportEntry.h>
#include <ReportExportBase.h>

#include <cstdint>
#include <map>
#include <vector>

namespace qmt_reports {

enum class EmployeePeriodList
{
    EmploymentPeriods,
    IndividualWorkingTimes,
    ShiftCycleAssignments,
};

// One entry of an employee's list as the reports show it.
struct EmployeePeriodEntry
{
    std::int32_t id = 0;
    DayNumber start = 0;
    DayNumber end = 0;          // 0: open
    std::u16string name;        // the model or the cycle; empty for employment periods
    std::int32_t nameId = 0;    // the model's or the cycle's id
    std::int32_t startDay = 0;  // shift cycles: the start offset + 1
};

class CReportEmployeesPeriodListBase : public CReportBase
{
public:
    CReportEmployeesPeriodListBase(EmployeePeriodList list, qmt_app_api::ReportOutputKind kind,
                                   const ReportHost& host);

    EmployeePeriodList GetList() const { return m_list; }
    DayNumber GetStart() const { return m_start; }
    DayNumber GetEnd() const { return m_end; }
    const std::vector<qmt_data::IEmployee*>& GetIncludedEmployees() const { return m_includedEmployees; }
    const std::vector<EmployeePeriodEntry>& GetEntries(qmt_data::IEmployee* employee) const;

protected:
    std::vector<qmt_data::IGroup*> m_selectedGroups;
    bool m_groupsUnion = true;
    bool m_hideEmpty = false;
    bool m_individualPagesOn = false;
public:
    // Print and HTML only.
    std::vector<PeriodListColumn> m_columnList;
    PeriodListRows m_rowsByEmployee;

private:
    EmployeePeriodList m_list;
    std::vector<qmt_data::IEmployee*> m_reportEmployees;
    DayNumber m_start = 0;
    DayNumber m_end = 0;
    std::vector<qmt_data::IEmployee*> m_includedEmployees;
    std::map<qmt_data::IEmployee*, std::vector<EmployeePeriodEntry>> m_entries;
};

class CReportEmployeesPeriodListExport final : public CReportEmployeesPeriodListBase, public CReportExportBase
{
public:
    CReportEmployeesPeriodListExport(EmployeePeriodList list, CReportsApp& app);
    CReportEmployeesPeriodListExport(EmployeePeriodList list, const ReportHost& host,
                                     qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids);
    int Run() override;

private:
    void WriteRows();
    void WriteEvents();
    // An open or missing date: the integer 0 for the lists that have always
    // written it so, else an empty cell.
    void AddPeriodDateCell(DayNumber day);

    std::u16string m_summaryFormat;
};

class CReportEmployeesPeriodListHtml final : public CReportEmployeesPeriodListBase,
                                             public CReportHtmlPeriodEmployeeListTableBase
{
public:
    CReportEmployeesPeriodListHtml(EmployeePeriodList list, CReportsApp& app);
    CReportEmployeesPeriodListHtml(EmployeePeriodList list, const ReportHost& host,
                                   qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids);
};

class CReportEmployeesPeriodListPrint final : public CReportEmployeesPeriodListBase,
                                              public CReportPrintPeriodEmployeeListTableBase
{
public:
    CReportEmployeesPeriodListPrint(EmployeePeriodList list, CReportsApp& app);
    CReportEmployeesPeriodListPrint(EmployeePeriodList list, const ReportHost& host,
                                    qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
                                    PrintSession session);

    std::u16string GetTitle() override { return CReportPrintPeriodEmployeeListTableBase::GetTitle(); }

private:
    // The list's column widths, whichever way it was built.
    void SetUpTable();
};

// The report's identifier, default summary format and page title string.
const char16_t* PeriodListIdentifier(EmployeePeriodList list);

class CReportEmployeesPeriodListDlg : public CEmployeeRangePage
{
    Q_OBJECT
public:
    CReportEmployeesPeriodListDlg(qmt_app_api::CPluginApp& app, EmployeePeriodList list);
};

template <EmployeePeriodList List> class CReportEmployeesPeriodListVariantDlg final : public CReportEmployeesPeriodListDlg
{
public:
    explicit CReportEmployeesPeriodListVariantDlg(qmt_app_api::CPluginApp& app)
        : CReportEmployeesPeriodListDlg(app, List)
    {
    }
};

void MarkReportEmployeesPeriodListSettingKeys(qmt_settings::ISettings& settings, EmployeePeriodList list);
int PrintReportEmployeesPeriodList(EmployeePeriodList list, qmt_app_api::CPluginApp& app,
                                   qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                                   qmt_draw::IDeviceContext* attributeDc);
int WriteReportEmployeesPeriodListHtml(EmployeePeriodList list, qmt_app_api::CPluginApp& app);
int ExportReportEmployeesPeriodList(EmployeePeriodList list, qmt_app_api::CPluginApp& app);

template <EmployeePeriodList List> struct CReportEmployeesPeriodListEntry
{
    static constexpr ReportTableRow Row = kReportTable.at(ReportRowIndex(
        List == EmployeePeriodList::EmploymentPeriods        ? u"VM6ReportEmployeesEmploymentPeriods"
        : List == EmployeePeriodList::IndividualWorkingTimes ? u"VM6ReportEmployeesIndividualWorkingTimes"
                                                             : u"VM6ReportEmployeesShiftCycleAssignments"));
    using Page = CReportEmployeesPeriodListVariantDlg<List>;

    static void MarkSettingKeys(qmt_settings::ISettings& settings)
    {
        MarkReportEmployeesPeriodListSettingKeys(settings, List);
    }
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc)
    {
        return PrintReportEmployeesPeriodList(List, app, document, dc, attributeDc);
    }
    static int CreateHtml(qmt_app_api::CPluginApp& app) { return WriteReportEmployeesPeriodListHtml(List, app); }
    static int Export(qmt_app_api::CPluginApp& app) { return ExportReportEmployeesPeriodList(List, app); }
};

using CReportEmployeesEmploymentPeriodsEntry = CReportEmployeesPeriodListEntry<EmployeePeriodList::EmploymentPeriods>;
using CReportEmployeesIndividualWorkingTimesEntry =
    CReportEmployeesPeriodListEntry<EmployeePeriodList::IndividualWorkingTimes>;
using CReportEmployeesShiftCycleAssignmentsEntry =
    CReportEmployeesPeriodListEntry<EmployeePeriodList::ShiftCycleAssignments>;

} // namespace qmt_reports
