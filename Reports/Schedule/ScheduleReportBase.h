#pragma once
// CReportScheduleBase: the data side every schedule report shares. It reads
// the schedule report settings, owns the report's staff selection and its
// utilisation rows, resolves the report filter, and builds the display names,
// the notes of the range and the statistics table (planned hours, target
// hours and their difference per employee).
//
// The concrete report sets the date range; each output creates its drawers
// and calls Prepare once with its top grid.
//
// Rights: every employee the current user has access to is listed, as the
// plan views show them (the master-data visibility restriction hides master
// data, not rows of the plan); employees without access never enter the
// staff selection; notes are listed for
// employees the user may write, and for read-only employees only with the
// "show read-only notes" right; statistics follow the user's statistics
// restriction. Without a current user nobody is listed.

#include <ReportBase.h>

#include <DayNumber.h>
#include <PlanServices.h>
#include <SelectionState.h>
#include <StaffUtilizationList.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qmt_data {
class IEmployee;
class INote;
} // namespace qmt_data
namespace qmt_plan {
class CScheduleTopGridBase;
class CScheduleBottomUtilizationGridBase;
} // namespace qmt_plan

namespace qmt_reports {

class CReportPlanLegend;

// A table the print and HTML outputs show: column titles, rows of texts and
// one alignment a column (0 left, 1 centred, 2 right).
struct ScheduleTable
{
    std::vector<std::u16string> header;
    std::vector<std::vector<std::u16string>> rows;
    std::vector<int> alignments;
};

// The longest range a schedule report lays out unless
// "ReportScheduleMaximumDays" says otherwise: a year of the wall plan (a
// leap year's, and a day), which a printer or a page of images can still
// take for a large staff within seconds.
inline constexpr std::int32_t kDefaultScheduleMaximumDays = 367;

class CReportScheduleBase : public CReportBase
{
public:
    // Reads the settings once (LoadScheduleSettings); the dates stay 0 until
    // the concrete report sets them.
    CReportScheduleBase(qmt_app_api::ReportOutputKind kind, std::string prefix, const ReportHost& host);
    ~CReportScheduleBase() override;

    // The common report keys, then the schedule keys, each with the current
    // value as its default.
    void LoadScheduleSettings();

    // Completes the data once the output's drawers exist: the filter, the
    // staff selection (without the employees the user has no access to, and
    // without those who have nothing in the range when asked), the
    // utilisation rows, the names, the notes and the statistics.
    void Prepare(qmt_plan::CScheduleTopGridBase& topGrid);

    // "start - end" by string 56210, the dates in the user's format.
    std::u16string GetPeriodCaption() const;

    // The legend of a rectangle of the report: days first to last (0 for
    // the report's own first or last day), top grid rows from firstRow
    // (rowCount of them), utilisation rows likewise (kAllRows for all). The
    // utilisation grid may be null. The caller owns the legend.
    static constexpr int kAllRows = 2147483647;
    std::unique_ptr<CReportPlanLegend> CollectLegend(qmt_plan::CScheduleTopGridBase& topGrid,
                                                     qmt_plan::CScheduleBottomUtilizationGridBase* utilizationGrid,
                                                     bool collectMode, DayNumber firstDay, DayNumber lastDay,
                                                     int firstRow, int rowCount, int firstUtilizationRow,
                                                     int utilizationRowCount);

    // The number of days of the range; 0 when the end lies before the start
    // (such a report shows no days).
    std::int32_t GetDayCount() const;

    // Cuts a range longer than "ReportScheduleMaximumDays" (default
    // kDefaultScheduleMaximumDays) to that length; a report over a stored
    // or relative range calls it once its range is set. The outputs say so
    // in their captions.
    void CapRange();
    bool IsRangeCapped() const { return m_rangeCapped; }
    std::int32_t GetMaximumDays() const { return m_maximumDays; }

    qmt_filters::IFilter* GetFilter() const { return m_filter.get(); }
    qmt_toolkit::CSelectionState& GetSelection() { return *m_selection; }
    qmt_plan::CStaffUtilizationList& GetUtilizationList() { return *m_utilizationList; }
    const std::vector<qmt_data::INote*>& GetNotes() const { return m_notes; }
    const std::map<qmt_data::IEmployee*, std::pair<double, double>>& GetHoursByEmployee() const
    {
        return m_hoursByEmployee;
    }
    const std::map<qmt_data::IEmployee*, std::u16string>& GetEmployeeNames() const { return m_employeeNames; }

    DayNumber m_startDate = 0;
    DayNumber m_endDate = 0;
    bool m_activeMembersOnly = false;
    std::int32_t m_statisticsPlanType = 0;
    bool m_hideEmptyEmployees = false;
    bool m_anonymizeAbsences = false;
    bool m_showShiftRequirement = false;
    bool m_utilization = false;
    bool m_legend = false;
    bool m_listNotes = false;
    bool m_sortNotesByEmployee = true;
    bool m_statisticsTable = false;
    std::u16string m_tableEmployeeNameFormat;
    std::int32_t m_filterSelection = 0;
    std::int32_t m_savedFilterId = -1;
    bool m_showGroupsInCaption = true;
    bool m_showFilterInCaption = true;
    std::int32_t m_maximumDays = kDefaultScheduleMaximumDays;

    // Print and HTML only (the export writes its own rows).
    ScheduleTable m_notesTable;
    ScheduleTable m_statisticsTableRows;

    static constexpr const char16_t* kDefaultEmployeeNameFormat =
        u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";

private:
    bool m_rangeCapped = false;

    void RemoveHiddenEmployees();
    void RemoveEmptyEmployees(qmt_plan::CScheduleTopGridBase& topGrid);
    void BuildNotesTable();
    void BuildStatisticsTable();

    // The plan drawing classes read the schedule, settings and texts through
    // the plan services; the report installs the host's for its lifetime and
    // puts back what was there before.
    struct PlanServicesScope
    {
        explicit PlanServicesScope(const ReportHost& host);
        ~PlanServicesScope();
        PlanServicesScope(const PlanServicesScope&) = delete;
        PlanServicesScope& operator=(const PlanServicesScope&) = delete;
        qmt_plan::PlanServices previous;
    };

    PlanServicesScope m_planServices;
    ReportFilter m_filter;
    std::unique_ptr<qmt_toolkit::CSelectionState> m_selection;
    std::unique_ptr<qmt_plan::CStaffUtilizationList> m_utilizationList;
    std::map<qmt_data::IEmployee*, std::u16string> m_employeeNames;
    std::vector<qmt_data::INote*> m_notes;
    std::map<qmt_data::IEmployee*, std::pair<double, double>> m_hoursByEmployee;
};

} // namespace qmt_reports
