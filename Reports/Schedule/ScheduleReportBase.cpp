/*
 * Carries the data side of a schedule report from stored settings to finished tables and legend.
 * The constructor installs the plan services and reads the settings; the dates are set from
 * outside before Prepare, because the staff list, notes and hours are all cut to them. Prepare
 * narrows one shared staff selection step by step, and the top grid, the utilisation rows, the
 * names and both tables then work from what is left. CollectLegend comes last: it walks the grids'
 * cells again and notes which symbols and warnings occur in the requested part.
 */
#include "ScheduleReportBase.h"

#include <InsertTemplate.h>
#include <MasterDataHelpers.h>
#include <PlanItemHelpers.h>
#include <ReportPlanLegend.h>
#include <ReportSelection.h>
#include <ScheduleTopGridBase.h>
#include <UserFormats.h>
#include <UtilizationGridBase.h>
#include <qmt_data.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>
#include <qmt_data_users.h>
#include <qmt_settings.h>

#include <algorithm>
#include <set>

namespace qmt_reports {

namespace {

// Names the format for the staff list; the notes and statistics tables take theirs from a separate
// key, so the same employee can read differently in the plan and in the tables.
constexpr const char* kEmployeeNameKey = "ReportScheduleEmployeeDisplayNameFormat";
constexpr int kPeriodCaptionString = 56210;
constexpr int kEmployeeTitle = 51010;
constexpr int kPersonnelNumberTitle = 51013;
constexpr int kDateTitle = 51001;
constexpr int kNoteTitle = 51034;
constexpr int kPlannedTitle = 55620;
constexpr int kTargetTitle = 55621;
constexpr int kDifferenceTitle = 55622;
constexpr int kLongWeekdayNames = 1000;

// Turns a null text into an empty string, since building a std::u16string from a null pointer is
// undefined behaviour.
std::u16string Text(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

int AccessLevel(qmt_data::IEmployee* employee)
{
    return employee->GetAccessLevel();
}

} // namespace

// Members are built in the order the class declares them, not the order written here.
// m_planServices stands before m_selection and m_utilizationList there, so the host's services are
// in place before either is created and are put back only after both are destroyed. Keep that
// declaration order.
CReportScheduleBase::CReportScheduleBase(qmt_app_api::ReportOutputKind kind, std::string prefix,
                                         const ReportHost& host)
    : CReportBase(std::move(prefix), kind, host), m_tableEmployeeNameFormat(kDefaultEmployeeNameFormat),
      m_planServices(host), m_selection(std::make_unique<qmt_toolkit::CSelectionState>(host.data, host.settings)),
      m_utilizationList(std::make_unique<qmt_plan::CStaffUtilizationList>())
{
    m_utilizationList->settings = host.settings;
    LoadScheduleSettings();
}

CReportScheduleBase::~CReportScheduleBase() = default;

// Starts from the services already installed and replaces only what the host supplies, so a host
// without data or settings leaves the earlier ones in force. As the destructor puts back the copy
// held in previous, scopes must end in the reverse order of their creation: if the older of two
// ended first, the newer would bring the older one's services back.
CReportScheduleBase::PlanServicesScope::PlanServicesScope(const ReportHost& host)
    : previous(qmt_plan::GetPlanServices())
{
    qmt_plan::PlanServices services = previous;
    if (host.data != nullptr)
        services.data = host.data;
    if (host.settings != nullptr)
        services.settings = host.settings;
    // Serves only as a fallback when no loader is installed. The lambda captures nothing, so it
    // does not depend on this report staying alive.
    if (!services.loadString)
        services.loadString = [](int id) { return CReportBase::LoadResourceString(id); };
    qmt_plan::SetPlanServices(services);
}

CReportScheduleBase::PlanServicesScope::~PlanServicesScope()
{
    qmt_plan::SetPlanServices(previous);
}

void CReportScheduleBase::LoadScheduleSettings()
{
    LoadSettings();
    m_activeMembersOnly = ReadKeyBool("ReportsListActiveGroupMembersOnly", m_activeMembersOnly);
    m_statisticsPlanType = ReadInt("StatisticsTablePlanType", m_statisticsPlanType);
    m_hideEmptyEmployees = ReadBool("HideEmptyEmployees", m_hideEmptyEmployees);
    m_anonymizeAbsences = ReadBool("AnonymizeAbsences", m_anonymizeAbsences);
    {
        // The requirement line follows the schedule's own setting only while
        // the utilisation list takes its settings from the schedule.
        const bool fromDatabase = ReadKeyBool("StaffUtilizationListGetSettingsFromDatabase", true);
        if (qmt_settings::ISettings* settings = Settings())
            m_showShiftRequirement = settings->GetSetting("StaffUtilizationListShowShiftRequirement", fromDatabase)
                                         ->GetBool(m_showShiftRequirement);
    }
    m_utilization = ReadBool("Utilization", m_utilization);
    m_legend = ReadBool("Legend", m_legend);
    m_listNotes = ReadBool("ListNotes", m_listNotes);
    m_sortNotesByEmployee = ReadKeyBool("ReportScheduleSortNotesByEmployee", m_sortNotesByEmployee);
    m_statisticsTable = ReadBool("StatisticsTable", m_statisticsTable);
    m_tableEmployeeNameFormat =
        ReadKeyString("ReportScheduleTableEmployeeDisplayNameFormat", m_tableEmployeeNameFormat);
    m_filterSelection = ReadInt("FilterSelection", m_filterSelection);
    // Only selection 3 looks up a saved filter, by its stored id and name. For the other
    // selections m_savedFilterId keeps its earlier value, which is -1 at first.
    if (m_filterSelection == 3) {
        m_savedFilterId = GetSavedFilterId(Settings(), Key("SavedFilterID").c_str(), Key("SavedFilterName").c_str(),
                                           m_savedFilterId, HostSavedFilters(GetHostFilters()));
    }
    // The caption switches have one pair of keys per output kind. The print pair is the starting
    // choice and stays for every kind other than export and HTML.
    const char* groupsKey = "ReportsPrintPlanShowSelectedGroupsInCaption";
    const char* filterKey = "ReportsPrintPlanShowActiveFilterInCaption";
    if (GetOutputKind() == qmt_app_api::ReportOutputExport) {
        groupsKey = "ReportsExportPlanShowSelectedGroupsInCaption";
        filterKey = "ReportsExportPlanShowActiveFilterInCaption";
    } else if (GetOutputKind() == qmt_app_api::ReportOutputHtml) {
        groupsKey = "ReportsHtmlPlanShowSelectedGroupsInCaption";
        filterKey = "ReportsHtmlPlanShowActiveFilterInCaption";
    }
    m_showGroupsInCaption = ReadKeyBool(groupsKey, m_showGroupsInCaption);
    m_showFilterInCaption = ReadKeyBool(filterKey, m_showFilterInCaption);
    m_maximumDays = ReadMaximumDays("ReportScheduleMaximumDays", m_maximumDays);
}

std::int32_t CReportScheduleBase::GetDayCount() const
{
    // Both ends count, so days 100 to 106 give 7 and a range of one day gives 1. A start of 0
    // means that no date is set yet. The order of the dates is checked before the subtraction, so
    // a reversed range never reaches it.
    if (m_startDate == 0 || m_endDate < m_startDate)
        return 0;
    return static_cast<std::int32_t>(m_endDate - m_startDate + 1);
}

std::u16string CReportScheduleBase::GetPeriodCaption() const
{
    return qmt_toolkit::ExpandPrintfTemplateOr(LoadResourceString(kPeriodCaptionString), u"%s - %s",
                                               {FormatDate(m_startDate, GetDateFormat().c_str()),
                                                FormatDate(m_endDate, GetDateFormat().c_str())});
}

// Must run before Prepare, which reads the dates for the staff, the notes and the hours. The flag
// describes the range as it was at this call; dates set later are neither cut nor reflected in it.
void CReportScheduleBase::CapRange()
{
    m_rangeCapped = CapRangeToBound(m_startDate, m_endDate, m_maximumDays);
}

void CReportScheduleBase::Prepare(qmt_plan::CScheduleTopGridBase& topGrid)
{
    m_filter = m_filterSelection == 0 ? ReportFilter() : GetReportFilter(m_filterSelection, m_savedFilterId);
    topGrid.m_creator->anonymizeAbsences = m_anonymizeAbsences;
    // The grid gets a plain pointer while the report keeps ownership, so the grid must not read
    // its rows after the report is gone. Later removals from the selection reach the grid through
    // the same pointer.
    topGrid.m_rows = m_selection.get();
    // Active membership can only be judged against a period. The dates are therefore passed on
    // only when that option is set and the range has days; otherwise both go in as 0.
    const bool period = m_activeMembersOnly && GetDayCount() > 0;
    LoadReportStaffList(*m_selection, period ? m_startDate : 0, period ? m_endDate : 0, kEmployeeNameKey);
    // Has to come before RemoveEmptyEmployees, which reads the days of every employee row still in
    // the grid.
    RemoveHiddenEmployees();
    topGrid.ClearCellCache();
    if (m_hideEmptyEmployees)
        RemoveEmptyEmployees(topGrid);

    // The flag, the groups and their order are in place before Load, which works from them and the
    // filter. The groups come from the selection, so the staff list has to be loaded first.
    m_utilizationList->showShiftRequirement = m_showShiftRequirement;
    m_utilizationList->groups = m_selection->m_selectedGroups;
    qmt_plan::SortGroupsByHierarchy(m_utilizationList->groups);
    m_utilizationList->Load(m_filter.get());

    // Both tables look names up in this map, so it is filled before either is built, and after the
    // removals so that it covers only the remaining staff.
    m_employeeNames.clear();
    FormatReportEmployeeNames(Settings(), "ReportScheduleTableEmployeeDisplayNameFormat", m_selection->m_employees,
                              m_employeeNames);
    if (m_listNotes)
        BuildNotesTable();
    if (m_statisticsTable)
        BuildStatisticsTable();
}

void CReportScheduleBase::RemoveHiddenEmployees()
{
    // Nothing of an employee the user has no access to is read: such
    // employees leave the selection before any of their days is built.
    std::vector<qmt_data::IEmployee*> hidden;
    // Collects first and removes afterwards, because RemoveEmployees changes the very list this
    // loop runs over.
    for (qmt_data::IEmployee* employee : m_selection->m_employees) {
        if (!IsPlanReportEmployee(GetHostData(), employee))
            hidden.push_back(employee);
    }
    if (!hidden.empty())
        m_selection->RemoveEmployees(hidden);
}

// Keeps an employee as soon as one day in one of their rows is filled. Whoever has no row in the
// grid is never marked and leaves as well, and with a day count of 0 nobody is marked, so the
// selection ends up empty.
void CReportScheduleBase::RemoveEmptyEmployees(qmt_plan::CScheduleTopGridBase& topGrid)
{
    std::set<qmt_data::IEmployee*> filled;
    const std::int32_t days = GetDayCount();
    for (int line = 0;; ++line) {
        qmt_plan::ScheduleRowKey key;
        int kind = 0;
        std::u16string name;
        if (!topGrid.GetRowInfo(line, key, kind, name))
            break;
        // Rows without an employee are group rows. An employee can have several rows, and once one
        // has proved filled the others need no look at their days.
        if (key.employee == nullptr || filled.count(key.employee) != 0)
            continue;
        for (std::int32_t k = 0; k < days; ++k) {
            const qmt_plan::CEmployeeScheduleDateData* day =
                topGrid.GetEmployeeData(key, m_startDate + static_cast<DayNumber>(k), line, kind);
            // Only schedule items and overtime make a day count as filled; a day record holding
            // anything else does not keep the employee in the report.
            if (day != nullptr && (!day->scheduleItems.empty() || day->overtime != nullptr)) {
                filled.insert(key.employee);
                break;
            }
        }
    }
    std::vector<qmt_data::IEmployee*> empty;
    for (qmt_data::IEmployee* employee : m_selection->m_employees) {
        if (filled.count(employee) == 0)
            empty.push_back(employee);
    }
    if (!empty.empty())
        m_selection->RemoveEmployees(empty);
    // The walk above asked for cells by row number, and the removal moves later rows up, so cells
    // cached on the way may no longer belong to their row.
    topGrid.ClearCellCache();
}

// Collects and sorts the notes for every output kind, then builds the text table for print and
// HTML only. Without a current user or without days the list stays empty and the table has just
// its header.
void CReportScheduleBase::BuildNotesTable()
{
    m_notes.clear();
    qmt_data::IData* data = GetHostData();
    qmt_data::IUserPermit* user = data != nullptr ? data->GetCurrentUser() : nullptr;
    const std::int32_t days = GetDayCount();
    std::map<qmt_data::IEmployee*, std::size_t> position;
    if (user != nullptr && days > 0) {
        const bool readOnlyNotes = user->GetShowReadOnlyNotes();
        for (qmt_data::IEmployee* employee : m_selection->m_employees) {
            // The map's size before the insertion is the employee's rank in the selection: 0, 1, 2
            // and so on. Employees skipped below use up a rank too, which does no harm because
            // only the order of ranks matters.
            position.emplace(employee, position.size());
            // Notes of employees the user may write; of read-only employees
            // only with the right to see them; never of any other.
            const int level = AccessLevel(employee);
            if (level != qmt_data::AccessReadWrite && !(level == qmt_data::AccessReadOnly && readOnlyNotes))
                continue;
            qmt_data::INotes* notes = employee->GetNotes();
            if (notes == nullptr)
                continue;
            std::vector<qmt_data::INote*> found(notes->GetCountInEmployment(m_startDate, m_endDate));
            if (found.empty())
                continue;
            // The buffer is sized by the count and then cut to the number really delivered, so no
            // null entries reach the sort, which dereferences each note.
            found.resize(notes->GetItemsInEmployment(found.data(), m_startDate, m_endDate));
            m_notes.insert(m_notes.end(), found.begin(), found.end());
        }
    }
    const bool byEmployee = m_sortNotesByEmployee;
    // Example: employee 0 has a note on day 12 and employee 1 one on day 10. By employee the order
    // is 12, 10; by date it is 10, 12, with the rank deciding between equal dates. The stable sort
    // leaves notes of one employee and day in the order they were read.
    std::stable_sort(m_notes.begin(), m_notes.end(), [&](qmt_data::INote* a, qmt_data::INote* b) {
        const std::size_t pa = position[a->GetEmployee()];
        const std::size_t pb = position[b->GetEmployee()];
        if (byEmployee)
            return pa != pb ? pa < pb : a->GetDate() < b->GetDate();
        return a->GetDate() != b->GetDate() ? a->GetDate() < b->GetDate() : pa < pb;
    });
    if (GetOutputKind() == qmt_app_api::ReportOutputExport)
        return;

    ScheduleTable& table = m_notesTable;
    table = {};
    const std::u16string employee = LoadResourceString(kEmployeeTitle);
    const std::u16string number = LoadResourceString(kPersonnelNumberTitle);
    const std::u16string date = LoadResourceString(kDateTitle);
    const std::u16string note = LoadResourceString(kNoteTitle);
    // Header, alignments and the row texts pushed below must keep the same column order in each of
    // the two layouts; a column moved in one place has to move in all three.
    if (byEmployee) {
        table.header = {employee, number, date, note};
        table.alignments = {0, 0, 2, 0};
    } else {
        table.header = {date, employee, number, note};
        table.alignments = {2, 0, 0, 0};
    }
    for (qmt_data::INote* item : m_notes) {
        qmt_data::IEmployee* owner = item->GetEmployee();
        const auto name = m_employeeNames.find(owner);
        std::u16string nameText = name != m_employeeNames.end() ? name->second : std::u16string();
        std::u16string numberText = Text(owner->GetPersonnelNumber());
        std::u16string dateText = FormatDateWithWeekday(item->GetDate(), kLongWeekdayNames);
        std::u16string noteText = Text(item->GetText());
        if (byEmployee)
            table.rows.push_back({std::move(nameText), std::move(numberText), std::move(dateText), std::move(noteText)});
        else
            table.rows.push_back({std::move(dateText), std::move(nameText), std::move(numberText), std::move(noteText)});
    }
}

// Fills the hours map for every output kind, then the text rows for print and HTML. An employee
// the statistics restriction excludes gets no map entry, and that absence is what keeps them out
// of the rows below.
void CReportScheduleBase::BuildStatisticsTable()
{
    m_hoursByEmployee.clear();
    if (GetDayCount() > 0) {
        for (qmt_data::IEmployee* employee : m_selection->m_employees) {
            if (!IsStatisticsAllowedForEmployee(employee))
                continue;
            m_hoursByEmployee[employee] = {employee->GetPlannedHours(m_startDate, m_endDate, m_statisticsPlanType, 0, 0),
                                           employee->GetTargetHours(m_startDate, m_endDate)};
        }
    }
    if (GetOutputKind() == qmt_app_api::ReportOutputExport)
        return;
    ScheduleTable& table = m_statisticsTableRows;
    table = {};
    table.header = {LoadResourceString(kEmployeeTitle), LoadResourceString(kPersonnelNumberTitle),
                    LoadResourceString(kPlannedTitle), LoadResourceString(kTargetTitle),
                    LoadResourceString(kDifferenceTitle)};
    table.alignments = {0, 0, 2, 2, 2};
    const qmt_toolkit::CNumberFormatter& numbers = GetNumberFormatter();
    // Runs over the selection rather than the map, because the map is ordered by pointer value and
    // would list the staff in an arbitrary order.
    for (qmt_data::IEmployee* employee : m_selection->m_employees) {
        const auto hours = m_hoursByEmployee.find(employee);
        if (hours == m_hoursByEmployee.end())
            continue;
        const auto name = m_employeeNames.find(employee);
        const auto [planned, target] = hours->second;
        // The difference is taken from the unformatted hours: 38 planned against 40 target gives
        // -2, so negative means fewer hours planned than due.
        table.rows.push_back({name != m_employeeNames.end() ? name->second : std::u16string(),
                              Text(employee->GetPersonnelNumber()), numbers.Format(planned), numbers.Format(target),
                              numbers.Format(planned - target)});
    }
}

std::unique_ptr<CReportPlanLegend> CReportScheduleBase::CollectLegend(
    qmt_plan::CScheduleTopGridBase& topGrid, qmt_plan::CScheduleBottomUtilizationGridBase* utilizationGrid,
    bool collectMode, DayNumber firstDay, DayNumber lastDay, int firstRow, int rowCount, int firstUtilizationRow,
    int utilizationRowCount)
{
    auto legend = std::make_unique<CReportPlanLegend>(static_cast<int>(GetOutputKind()), *topGrid.m_creator,
                                                      topGrid.m_drawer->maxEntries, Settings());
    const DayNumber first = firstDay == 0 ? m_startDate : firstDay;
    const DayNumber last = lastDay == 0 ? m_endDate : lastDay;
    // Computed in 64 bits so that a first row of 5 with kAllRows cannot overflow an int. The end
    // comes from the first row as given, before it is raised to 0: first row -2 with 5 rows covers
    // rows 0 to 2. A negative count covers none.
    const std::int64_t rowEnd = static_cast<std::int64_t>(firstRow) + std::max(rowCount, 0);
    for (std::int64_t line = std::max(firstRow, 0); line < rowEnd; ++line) {
        qmt_plan::ScheduleRowKey key;
        int kind = 0;
        std::u16string name;
        if (!topGrid.GetRowInfo(static_cast<int>(line), key, kind, name))
            break;
        // The test for 0 keeps the loop from running when no start date is set, since first is
        // then still 0.
        for (DayNumber day = first; day != 0 && day <= last; ++day) {
            if (key.employee != nullptr) {
                if (const auto* data = topGrid.GetEmployeeData(key, day, static_cast<int>(line), kind))
                    legend->CollectItems(*data, collectMode);
                continue;
            }
            const qmt_plan::CGroupScheduleDateData* data = topGrid.GetGroupData(key, day, static_cast<int>(line));
            if (data == nullptr)
                continue;
            // Negative numbers are left out of the comparison. An attendance of 2 against a
            // requirement of 3 sets the flag, 3 against 3 does not.
            if (data->staffingKnown && topGrid.m_creator->formatGroupUnderstaffing && data->attendanceCount >= 0 &&
                data->requirement >= 0 && data->attendanceCount < data->requirement)
                legend->m_understaffedGroupCell = true;
            if (!data->leaveBans.empty())
                legend->m_leaveBan = true;
            for (qmt_data::ISpecialPeriod* period : data->specialPeriods)
                legend->AddSpecialPeriod(period);
        }
    }
    if (m_utilization && utilizationGrid != nullptr) {
        // kAllRows is taken as the end itself and not added to the first row; the loop then stops
        // at the first line MapLine cannot place.
        const std::int64_t end = utilizationRowCount == kAllRows
                                     ? std::int64_t{kAllRows}
                                     : static_cast<std::int64_t>(firstUtilizationRow) + std::max(utilizationRowCount, 0);
        for (std::int64_t line = std::max(firstUtilizationRow, 0); line < end; ++line) {
            int item = 0;
            int lineInItem = 0;
            if (!utilizationGrid->MapLine(static_cast<int>(line), item, lineInItem))
                break;
            // MapLine's item number is used as an index into this report's own list, so the
            // utilisation grid passed in must show that same list, unchanged since Prepare loaded
            // it.
            const auto& row = m_utilizationList->items[static_cast<std::size_t>(item)];
            if (!row->isShiftTypeItem)
                continue;
            for (DayNumber day = first; day != 0 && day <= last; ++day) {
                qmt_plan::UtilizationValues values;
                if (!utilizationGrid->GetValues(day, static_cast<int>(line), values) || values.count < 0)
                    continue;
                if (!topGrid.m_creator->utilizationShowUnderOverStaffing)
                    continue;
                // A negative bound takes no part. With a minimum of 2 and a maximum of 4, a count
                // of 1 marks understaffing, 5 marks overstaffing, and 2 to 4 mark nothing.
                if (values.minimum >= 0 && values.count < values.minimum)
                    legend->m_understaffed = true;
                if (values.minimum >= 0 && values.maximum >= 0 && values.count > values.maximum)
                    legend->m_overstaffed = true;
            }
        }
    }
    return legend;
}

} // namespace qmt_reports
