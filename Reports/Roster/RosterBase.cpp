/*
 * Loads the settings of a roster report, builds its row model and prepares the notes list and
 * caption entries. The constructor reads the settings; BuildRoster then limits the date range,
 * resolves filter and groups, loads staff and rows, and gathers the notes last, because they are
 * found by walking the loaded rows. The row lookups share m_rosterList and report no rows until
 * BuildRoster has created it. The caption entries likewise draw on the filter, the groups and the
 * capped flag that BuildRoster leaves behind.
 */
#include "RosterBase.h"

#include <DrawBase.h>
#include <EmployeeLists.h>
#include <InsertTemplate.h>
#include <MasterDataHelpers.h>
#include <PlanDrawingHost.h>
#include <ReportEntry.h>
#include <ReportSelection.h>
#include <SelectionState.h>
#include <qmt_data.h>
#include <qmt_filters.h>
#include <qmt_settings.h>

#include <algorithm>
#include <map>

namespace qmt_reports {

namespace {

constexpr int kCustomShiftsRow = 31500;
constexpr int kAbsencesRow = 31501;
constexpr int kNonWorkingRow = 31502;
constexpr int kOneGroupLabel = 51200;
constexpr int kGroupsLabel = 51201;
constexpr int kFilterLabel = 51260;
constexpr int kEmployeeTitle = 51010;
constexpr int kPersonnelNumberTitle = 51013;
constexpr int kDateTitle = 51001;
constexpr int kNoteTitle = 51034;
// Unlike the string ids above, this value is handed to FormatDateWithWeekday.
constexpr int kLongWeekdayNames = 1000;

// Turns null into an empty string, because building a std::u16string from a null pointer is
// undefined.
const char16_t* Text(const char16_t* text)
{
    return text != nullptr ? text : u"";
}

// Print and HTML have their own pair of keys; every other output kind shares the export pair.
const char* CaptionKey(qmt_app_api::ReportOutputKind kind, bool groups)
{
    switch (kind) {
    case qmt_app_api::ReportOutputPrint:
        return groups ? "ReportsPrintPlanShowSelectedGroupsInCaption" : "ReportsPrintPlanShowActiveFilterInCaption";
    case qmt_app_api::ReportOutputHtml:
        return groups ? "ReportsHtmlPlanShowSelectedGroupsInCaption" : "ReportsHtmlPlanShowActiveFilterInCaption";
    default:
        return groups ? "ReportsExportPlanShowSelectedGroupsInCaption" : "ReportsExportPlanShowActiveFilterInCaption";
    }
}

} // namespace

// Only an empty workplace drops its separator. The other parts keep theirs, so "Lee", an empty
// first name and "7" joined with ", " give "Lee, , 7".
std::u16string FormatRosterEntry(std::u16string_view lastName, std::u16string_view firstName,
                                 std::u16string_view personnelNumber, std::u16string_view workplace,
                                 std::u16string_view separator)
{
    std::u16string text(lastName);
    text.append(separator).append(firstName).append(separator).append(personnelNumber);
    if (!workplace.empty())
        text.append(separator).append(workplace);
    return text;
}

// The unselected criterion breaks ties. Notes at position 1 on day 5 and position 0 on day 9 come
// out as day 9, day 5 by employee, and as day 5, day 9 by date. The sort is stable, so notes equal
// in both stay in the row order in which CollectNotes found them.
void SortRosterNotes(std::vector<RosterNote>& notes, bool byEmployee)
{
    std::stable_sort(notes.begin(), notes.end(), [byEmployee](const RosterNote& a, const RosterNote& b) {
        if (byEmployee)
            return a.staffPosition != b.staffPosition ? a.staffPosition < b.staffPosition : a.date < b.date;
        return a.date != b.date ? a.date < b.date : a.staffPosition < b.staffPosition;
    });
}

CReportRosterBase::CReportRosterBase(qmt_app_api::ReportOutputKind kind, std::string prefix, const ReportHost& host)
    : CReportBase(std::move(prefix), kind, host), tableEmployeeNameFormat(qmt_toolkit::kDefaultEmployeeTemplate)
{
    ServePlanDrawing(host);
    LoadRosterSettings();
}

CReportRosterBase::~CReportRosterBase() = default;

// The ReadKey calls take complete key names, while ReadInt and ReadBool get short names such as
// ListNotes, which AddRosterReportSettingKeys marks for saving behind the report's prefix.
void CReportRosterBase::LoadRosterSettings()
{
    LoadSettings();
    activeMembersOnly = ReadKeyBool("ReportsListActiveGroupMembersOnly", false);
    planType = ReadInt("PlanType", 0);
    hideEmptyItems = ReadKeyBool("RosterViewHideEmptyItems", false);
    showWorkplaces = ReadKeyBool("RosterGridShowWorkplaces", false);
    listNotes = ReadBool("ListNotes", false);
    sortNotesByEmployee = ReadKeyBool("ReportRosterSortNotesByEmployee", true);
    tableEmployeeNameFormat =
        ReadKeyString("ReportRosterTableEmployeeDisplayNameFormat", qmt_toolkit::kDefaultEmployeeTemplate);
    showGroupsInCaption = ReadKeyBool(CaptionKey(GetOutputKind(), true), true);
    showFilterInCaption = ReadKeyBool(CaptionKey(GetOutputKind(), false), true);
    filterSelection = ReadInt("FilterSelection", 0);
    // The saved filter's id is looked up only for selection 3; for other selections savedFilterId
    // keeps its earlier value.
    if (filterSelection == 3)
        savedFilterId = GetSavedFilterId(Settings(), Key("SavedFilterID").c_str(), Key("SavedFilterName").c_str(),
                                         -1, HostSavedFilters(GetHostFilters()));
    m_maximumDays = ReadMaximumDays("ReportRosterMaximumDays", kDefaultRosterMaximumDays);
}

void CReportRosterBase::BuildRoster()
{
    // Must come first: the staff list, the look-ahead and the notes loop all work with startDate
    // and endDate.
    m_rangeCapped = CapRangeToBound(startDate, endDate, m_maximumDays);
    m_filter = GetReportFilter(filterSelection, savedFilterId);
    GetSelectedGroups(m_groups, m_groupsUnion);

    // Building again replaces the whole list, so a pointer obtained from GetEntry must not be kept
    // across a call.
    m_rosterList = std::make_unique<qmt_plan::CRosterList>(
        LoadResourceString(kCustomShiftsRow), LoadResourceString(kAbsencesRow), LoadResourceString(kNonWorkingRow));
    m_rosterList->data = GetHostData();
    m_rosterList->settings = Settings();
    m_rosterList->planType = planType;
    m_rosterList->hideEmptyItems = hideEmptyItems;
    m_rosterList->employees = std::make_unique<qmt_toolkit::CSelectionState>(GetHostData(), Settings());
    // Needs the selection state created just above, and has to finish before Load so that the rows
    // are loaded with the reduced staff in place.
    LoadStaff();
    m_rosterList->Load(m_filter.get());
    // The first request loads the whole range at once.
    m_rosterList->lookBackDays = 0;
    // The difference leaves out the start day itself: a range from day 100 to day 130 gives 30,
    // which together with day 100 covers 31 days.
    m_rosterList->lookAheadDays = endDate - startDate;
    m_rosterList->EnsureDateLoaded(startDate);
    if (listNotes)
        CollectNotes();
}

// Passes the report's range only when active group members are wanted; otherwise both dates are 0.
void CReportRosterBase::LoadStaff()
{
    qmt_toolkit::CSelectionState& state = *m_rosterList->employees;
    if (activeMembersOnly)
        LoadReportStaffList(state, startDate, endDate, "ReportRosterEmployeeDisplayNameFormat");
    else
        LoadReportStaffList(state, 0, 0, "ReportRosterEmployeeDisplayNameFormat");
    // Nobody the current user has no access to.
    qmt_data::IData* data = GetHostData();
    auto hidden = [data](qmt_data::IEmployee* employee) { return !IsPlanReportEmployee(data, employee); };
    std::erase_if(state.m_employees, hidden);
    // Copied after the removal, so the indexes in m_staff, which CollectNotes uses as sort
    // positions, count only the employees that remain.
    m_staff.assign(state.m_employees.begin(), state.m_employees.end());
}

unsigned CReportRosterBase::GetLineCount(const qmt_plan::CRosterListItem* item, DayNumber first,
                                         DayNumber last) const
{
    return m_rosterList ? m_rosterList->GetItemRowCount(item, first, last) : 0;
}

// Items with 2, 1 and 3 lines give 6, so valid rows run from 0 to 5. The line counts depend on the
// range, so MapRow must be given the same dates.
int CReportRosterBase::GetTotalRows(DayNumber first, DayNumber last) const
{
    if (!m_rosterList)
        return 0;
    int total = 0;
    for (const auto& item : m_rosterList->items)
        total += static_cast<int>(GetLineCount(item.get(), first, last));
    return total;
}

bool CReportRosterBase::MapRow(int row, DayNumber first, DayNumber last, int& item, int& line) const
{
    // Preset so that the caller gets defined values even when there is no roster and the result is
    // false.
    item = -1;
    line = 0;
    if (!m_rosterList)
        return false;
    const auto linesOf = [&](std::size_t i) {
        return static_cast<int>(GetLineCount(m_rosterList->items[i].get(), first, last));
    };
    return qmt_plan::FindLineInRows(m_rosterList->items.size(), linesOf, row, item, line);
}

// Null stands for an empty cell as well as for an index out of range: a day can hold fewer cells
// than the item has lines over the whole range.
const qmt_plan::CRosterCellData* CReportRosterBase::GetEntry(int item, DayNumber day, int line) const
{
    if (!m_rosterList || item < 0 || static_cast<std::size_t>(item) >= m_rosterList->items.size() || line < 0)
        return nullptr;
    const auto* cells = m_rosterList->items[static_cast<std::size_t>(item)]->CellsOn(day);
    if (cells == nullptr || static_cast<std::size_t>(line) >= cells->size())
        return nullptr;
    return (*cells)[static_cast<std::size_t>(line)].get();
}

void CReportRosterBase::CollectNotes()
{
    notes.clear();
    // Maps each employee to the index in m_staff, which becomes the sort position of that
    // employee's notes.
    std::map<qmt_data::IEmployee*, int> positions;
    for (std::size_t i = 0; i < m_staff.size(); ++i)
        positions.emplace(m_staff[i], static_cast<int>(i));

    const int total = GetTotalRows(startDate, endDate);
    for (int row = 0; row < total; ++row) {
        int item = 0;
        int line = 0;
        if (!MapRow(row, startDate, endDate, item, line))
            continue;
        // The end day is included.
        for (DayNumber day = startDate; day <= endDate; ++day) {
            const qmt_plan::CRosterCellData* entry = GetEntry(item, day, line);
            if (entry == nullptr || entry->note == nullptr)
                continue;
            const auto position = positions.find(entry->employee);
            // An employee outside m_staff gets the position after the last one: with 12 people the
            // known positions are 0 to 11 and such notes get 12, sorting behind the others.
            notes.push_back({entry->note, day, position != positions.end() ? position->second : int(m_staff.size())});
        }
    }
    SortRosterNotes(notes, sortNotesByEmployee);
    // Export ends with the sorted notes; the header, alignments and text rows below are filled for
    // the other output kinds only.
    if (GetOutputKind() == qmt_app_api::ReportOutputExport)
        return;

    std::map<qmt_data::IEmployee*, std::u16string> names;
    FormatReportEmployeeNames(Settings(), "ReportRosterTableEmployeeDisplayNameFormat", m_staff, names);
    const std::u16string employeeTitle = LoadResourceString(kEmployeeTitle);
    const std::u16string numberTitle = LoadResourceString(kPersonnelNumberTitle);
    const std::u16string dateTitle = LoadResourceString(kDateTitle);
    const std::u16string noteTitle = LoadResourceString(kNoteTitle);
    // The leading sort criterion also leads the columns. Header, alignments and the rows pushed
    // below must keep the same order; the value 2 belongs to the date column in both layouts.
    if (sortNotesByEmployee) {
        notesHeader = {employeeTitle, numberTitle, dateTitle, noteTitle};
        notesColumnAlignments = {0, 0, 2, 0};
    } else {
        notesHeader = {dateTitle, employeeTitle, numberTitle, noteTitle};
        notesColumnAlignments = {2, 0, 0, 0};
    }
    notesRows.clear();
    for (const RosterNote& note : notes) {
        qmt_data::IEmployee* employee = note.note->GetEmployee();
        // A note whose employee has no entry in names keeps its row, with an empty name.
        const auto name = names.find(employee);
        std::u16string displayName = name != names.end() ? name->second : std::u16string();
        std::u16string number = employee != nullptr ? Text(employee->GetPersonnelNumber()) : u"";
        std::u16string date = FormatDateWithWeekday(note.date, kLongWeekdayNames);
        std::u16string text = Text(note.note->GetText());
        if (sortNotesByEmployee)
            notesRows.push_back({std::move(displayName), std::move(number), std::move(date), std::move(text)});
        else
            notesRows.push_back({std::move(date), std::move(displayName), std::move(number), std::move(text)});
    }
}

// Takes the text half of the same entry that GetCaptionEntries adds, so both show the same
// wording.
std::u16string CReportRosterBase::FormatRangeCappedText() const
{
    return RangeCappedCaptionEntry(m_maximumDays).second;
}

// Entries come in a fixed order: groups, filter, range limit. Groups and filter each have a
// setting that hides them, but a shortened range is reported regardless.
std::vector<std::pair<std::u16string, std::u16string>> CReportRosterBase::GetCaptionEntries() const
{
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    if (std::u16string groups = FormatGroupNames(Settings(), m_groups, m_groupsUnion);
        showGroupsInCaption && !groups.empty())
        entries.emplace_back(LoadResourceString(m_groups.size() > 1 ? kGroupsLabel : kOneGroupLabel) + u":",
                             std::move(groups));
    if (m_filter && showFilterInCaption)
        entries.emplace_back(LoadResourceString(kFilterLabel) + u":", Text(m_filter->GetDisplayName()));
    if (m_rangeCapped)
        entries.push_back(RangeCappedCaptionEntry(m_maximumDays));
    return entries;
}

// Joins prefix and name directly, so the prefix "ReportRoster" marks "ReportRosterListNotes".
void CReportRosterBase::AddRosterReportSettingKeys(qmt_settings::ISettings& settings, const std::string& prefix)
{
    for (const char* name : {"PrinterOrientation", "ListNotes", "PrinterFontSize", "PrinterRowHeaderWidth",
                             "PrinterRowHeaderWidthMetricSystem", "PrinterDaysPerPage",
                             "PrinterEnableMultiplePeriodsPerPage"})
        settings.MarkKeyToSave((prefix + name).c_str());
}

} // namespace qmt_reports
