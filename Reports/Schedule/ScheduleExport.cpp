/*
 * Turns a schedule report into rows of cells, for the base class to store as a text table or
 * workbook. Init builds the two grids over the report and then has the report complete its data,
 * so an object is ready to run once constructed. WriteScheduleExport fixes the column layout with
 * the caption and header row, then adds the employee rows and whichever further sections the
 * report's options ask for. The sections share the base class's current row, so cells must be
 * added strictly from left to right. Whether a group column exists is decided once, before the
 * header, and the later rows rely on it to stay under their titles.
 */
#include "ScheduleExport.h"

#include <ReportBase.h>
#include <ReportPlanLegend.h>
#include <ReportSelection.h>
#include <ReportsApp.h>
#include <StringToolkit.h>
#include <NumberText.h>
#include <qmt_data.h>
#include <qmt_data_accounts.h>
#include <qmt_data_employees.h>
#include <qmt_data_groups.h>
#include <qmt_settings.h>

#include <algorithm>
#include <set>

namespace qmt_reports {

namespace {

// Numbers of string resources, looked up at run time through AddResourceCell or
// LoadResourceString. The titles therefore come from the resources, and only their numbers are
// fixed here.
constexpr int kGroupTitle = 51026;
constexpr int kGroupIdTitle = 51027;
constexpr int kLastNameTitle = 51011;
constexpr int kFirstNameTitle = 51012;
constexpr int kPersonnelNumberTitle = 51013;
constexpr int kEmployeeIdTitle = 51029;
constexpr int kNoteIdTitle = 51000;
constexpr int kDateTitle = 51001;
constexpr int kNoteTitle = 51034;
constexpr int kPlannedTitle = 55620;
constexpr int kTargetTitle = 55621;
constexpr int kDifferenceTitle = 55622;
constexpr int kPlannedRowLabel = 31100;
constexpr int kRequirementRowLabel = 31101;
constexpr int kLegendCaption = 51280;
constexpr int kNotesCaption = 51290;
constexpr int kStatisticsCaption = 51295;

// Null becomes an empty string, so a missing name or note text still fills its cell and the cells
// after it keep their columns.
std::u16string Text(const char16_t* text)
{
    return text != nullptr ? std::u16string(text) : std::u16string();
}

} // namespace

// The report is held by reference and is used again in Run, so it must outlive this object. Its
// date range has to be set beforehand, because Init already completes the data for it.
CReportScheduleExportBase::CReportScheduleExportBase(CReportScheduleBase& report, qmt_settings::ISettings* settings,
                                                     qmt_app_api::IResourceModule* resources,
                                                     const ReportResourceIds* ids)
    : CReportExportBase(settings, resources, ids), m_report(report)
{
    Init(settings);
}

CReportScheduleExportBase::CReportScheduleExportBase(CReportScheduleBase& report, CReportsApp& app)
    : CReportExportBase(app), m_report(report)
{
    Init(ReportHost::FromApp(app).settings);
}

CReportScheduleExportBase::~CReportScheduleExportBase() = default;

// Prepare comes last because it works on the top grid, which must exist by then. The divider
// passes its current value as the fallback, so "---" stays when the setting is missing.
void CReportScheduleExportBase::Init(qmt_settings::ISettings* settings)
{
    m_topGrid = std::make_unique<CReportScheduleTopGrid>(m_report);
    m_utilizationGrid = std::make_unique<CReportScheduleUtilizationGrid>(m_report);
    m_divider = ReadSettingText(settings, "ReportScheduleExportTopBottomDivider", m_divider);
    m_report.Prepare(*m_topGrid);
}

// The whole export is passed to RunExport as a callback, and its result code is returned
// unchanged.
int CReportScheduleExportBase::Run()
{
    return RunExport([this] { WriteScheduleExport(); });
}

void CReportScheduleExportBase::WriteScheduleExport()
{
    qmt_toolkit::CSelectionState& selection = m_report.GetSelection();
    // Collects the distinct groups in the order of the selection: the set only answers whether a
    // group was seen, the vector keeps the order. A selection of A, B, A gives A, B. The list
    // stays empty when the caption shows no groups.
    std::vector<qmt_data::IGroup*> groups;
    if (m_report.m_showGroupsInCaption) {
        std::set<qmt_data::IGroup*> seen;
        for (qmt_data::IGroup* group : selection.m_selectedGroups) {
            if (seen.insert(group).second)
                groups.push_back(group);
        }
    }
    const std::u16string groupText = groups.empty() ? std::u16string()
                                                    : FormatGroupNames(GetOutputSettings(), groups, selection.m_union);
    // The flag is true from two distinct groups on; duplicates were dropped above and don't count.
    // A null filter is passed when the report doesn't show its filter.
    AddCaption(groupText, groups.size() >= 2, m_report.m_startDate, m_report.m_endDate,
               m_report.m_showFilterInCaption ? m_report.GetFilter() : nullptr);
    if (m_report.IsRangeCapped()) {
        NewRow();
        AddCell(RangeCappedCaptionEntry(m_report.GetMaximumDays()).second);
    }

    // A row without an employee stands for a group. One such row is enough to give the whole table
    // a group column, so this must be known before the header is written.
    m_hasGroupRows = std::any_of(selection.m_rows.begin(), selection.m_rows.end(),
                                 [](const auto& row) { return row->employee == nullptr; });
    NewRow();
    AddCell(u"");
    if (m_hasGroupRows) {
        AddResourceCell(kGroupTitle);
        if (m_exportDatabaseId)
            AddResourceCell(kGroupIdTitle);
    }
    AddResourceCell(kLastNameTitle);
    AddResourceCell(kFirstNameTitle);
    AddResourceCell(kPersonnelNumberTitle);
    if (m_exportDatabaseId)
        AddResourceCell(kEmployeeIdTitle);
    const std::int32_t days = m_report.GetDayCount();
    for (std::int32_t k = 0; k < days; ++k)
        AddDateCell(m_report.m_startDate + static_cast<DayNumber>(k));

    WriteTopRows();
    if (m_report.m_utilization) {
        // As wide as the widest row so far.
        const std::int32_t width = GetColumnCount();
        NewRow();
        AddCell(u"");
        // Starts at 1 because the empty first cell already fills a column: a width of 9 gives one
        // empty cell and eight dividers.
        for (std::int32_t k = 1; k < width; ++k)
            AddCell(m_divider);
        WriteUtilizationRows();
    }
    if (m_report.m_legend)
        WriteLegendRows();
    if (m_report.m_listNotes && !m_report.GetNotes().empty())
        WriteNotesRows();
    if (m_report.m_statisticsTable && !m_report.GetHoursByEmployee().empty())
        WriteStatisticsRows();
    // Both the report and the export settings must allow the extra text. The first of the two
    // NewRow calls gets no cells and so sets the text apart from what precedes it.
    if (m_report.GetShowExtraText() && m_exportExtraText && !m_report.GetExtraText().empty()) {
        NewRow();
        NewRow();
        AddCell(m_report.GetExtraText());
    }
}

// Adds exactly three cells, in the order of the header's last name, first name and personnel
// number titles. Code that writes a row without an employee must add three empty cells instead.
void CReportScheduleExportBase::WriteEmployeeNames(qmt_data::IEmployee* employee)
{
    AddCell(Text(employee->GetLastname()));
    AddCell(Text(employee->GetFirstname()));
    AddCell(Text(employee->GetPersonnelNumber()));
}

// Walks the grid line by line until GetRowInfo reports that there is no such line, so the number
// of rows isn't needed in advance. Each row fills the same columns as the header: group cells if
// present, names, the employee ID if exported, then one cell a day.
void CReportScheduleExportBase::WriteTopRows()
{
    const std::int32_t days = m_report.GetDayCount();
    for (int line = 0;; ++line) {
        qmt_plan::ScheduleRowKey key;
        int kind = 0;
        std::u16string name;
        if (!m_topGrid->GetRowInfo(line, key, kind, name))
            break;
        NewRow();
        AddCell(u"");
        const bool groupRow = key.employee == nullptr;
        // Employee rows get empty cells here rather than none; otherwise their names would slide
        // under the group titles.
        if (m_hasGroupRows) {
            AddCell(groupRow && key.group != nullptr ? Text(key.group->GetName()) : std::u16string());
            if (m_exportDatabaseId) {
                if (groupRow && key.group != nullptr)
                    AddIntegerCell(key.group->GetID());
                else
                    AddCell(u"");
            }
        }
        if (groupRow) {
            AddCell(u"");
            AddCell(u"");
            AddCell(u"");
        } else {
            WriteEmployeeNames(key.employee);
        }
        if (m_exportDatabaseId) {
            if (groupRow)
                AddCell(u"");
            else
                AddIntegerCell(key.employee->GetID());
        }
        for (std::int32_t k = 0; k < days; ++k) {
            std::u16string text;
            // A day without content still adds its empty cell, so later days stay under their
            // dates. Several entries are joined with the separator between them, none before the
            // first or after the last.
            if (const qmt_plan::CCellContent* content =
                    m_topGrid->GetCellContent(m_report.m_startDate + static_cast<DayNumber>(k), line, nullptr)) {
                for (std::size_t n = 0; n < content->entries.size(); ++n) {
                    if (n > 0)
                        text += m_itemSeparator;
                    text += content->entries[n]->text;
                }
            }
            AddCell(text);
        }
    }
}

// MapLine turns the running line into an item and a line within that item, and ends the loop when
// it finds none. The item's name and a row label come first, then empty cells up to the first day
// column.
void CReportScheduleExportBase::WriteUtilizationRows()
{
    const qmt_plan::CStaffUtilizationList& list = m_report.GetUtilizationList();
    const std::int32_t days = m_report.GetDayCount();
    const int ids = m_exportDatabaseId ? 1 : 0;
    // Empty cells needed to reach the day columns after the three cells written before them. With
    // group rows and exported IDs the header has 1 + 2 + 3 + 1 = 7 cells before the first day, and
    // here 3 + (2 + 1) + 1 = 7. With neither it has 4, and here 3 + 1 = 4. A change to the
    // header's leading columns has to be matched here.
    const int gap = (m_hasGroupRows ? 2 + ids : 1) + ids;
    for (int line = 0;; ++line) {
        int item = 0;
        int lineInItem = 0;
        if (!m_utilizationGrid->MapLine(line, item, lineInItem))
            break;
        const qmt_plan::CStaffUtilizationListItem& row = *list.items[static_cast<std::size_t>(item)];
        NewRow();
        AddCell(u"");
        AddCell(!row.name.empty() ? row.name : row.GetDisplayText());
        // Only the first line of a shift type item holds the requirement, and only while the list
        // shows it; its other lines and all other items are labelled as planned.
        const bool requirementLine = row.isShiftTypeItem && list.showShiftRequirement && lineInItem == 0;
        AddResourceCell(requirementLine ? kRequirementRowLabel : kPlannedRowLabel);
        for (int k = 0; k < gap; ++k)
            AddCell(u"");
        for (std::int32_t k = 0; k < days; ++k) {
            const qmt_plan::CCellContent* content =
                m_utilizationGrid->GetCellContent(m_report.m_startDate + static_cast<DayNumber>(k), line, nullptr);
            if (content == nullptr || content->entries.empty()) {
                AddCell(u"");
                continue;
            }
            // Only the first entry of a cell is exported. If its trimmed text is an integer it
            // goes out as a number, so " 3 " becomes 3; other text is written untrimmed.
            const std::u16string& text = content->entries.front()->text;
            std::u16string source = text;
            std::u16string trimmed;
            stk::TrimString(trimmed, source);
            if (stk::IsInteger(trimmed))
                AddIntegerCell(stk::ParseLeadingInteger(trimmed));
            else
                AddCell(text);
        }
    }
}

void CReportScheduleExportBase::WriteLegendRows()
{
    std::unique_ptr<CReportPlanLegend> legend = m_report.CollectLegend(
        *m_topGrid, m_utilizationGrid.get(), true, 0, 0, 0, CReportScheduleBase::kAllRows, 0,
        CReportScheduleBase::kAllRows);
    // Checked before the caption is written, so an empty legend leaves no heading behind.
    if (legend->IsEmpty())
        return;
    NewRow();
    AddCell(u"");
    NewRow();
    AddCell(CReportBase::LoadResourceString(kLegendCaption) + u":");
    std::vector<const CReportPlanLegendItem*> items;
    legend->GetItems(items);
    for (const CReportPlanLegendItem* item : items) {
        // The first entry's text is what identifies the item in the table, so an item without a
        // sample or without entries has nothing to show and is skipped.
        if (!item->sample || item->sample->entries.empty())
            continue;
        NewRow();
        AddCell(u"");
        AddCell(item->sample->entries.front()->text);
        AddCell(item->caption);
    }
}

void CReportScheduleExportBase::WriteNotesRows()
{
    NewRow();
    AddCell(u"");
    NewRow();
    AddCell(CReportBase::LoadResourceString(kNotesCaption) + u":");
    // Chooses between two column orders, employee first or date first. The header below and the
    // loop over the notes branch on it separately, so a column moved in one must be moved in the
    // other.
    const bool byEmployee = m_report.m_sortNotesByEmployee;
    NewRow();
    AddCell(u"");
    if (byEmployee) {
        if (m_exportDatabaseId) {
            AddResourceCell(kNoteIdTitle);
            AddResourceCell(kEmployeeIdTitle);
        }
        AddResourceCell(kLastNameTitle);
        AddResourceCell(kFirstNameTitle);
        AddResourceCell(kPersonnelNumberTitle);
        AddResourceCell(kDateTitle);
    } else {
        if (m_exportDatabaseId)
            AddResourceCell(kNoteIdTitle);
        AddResourceCell(kDateTitle);
        if (m_exportDatabaseId)
            AddResourceCell(kEmployeeIdTitle);
        AddResourceCell(kLastNameTitle);
        AddResourceCell(kFirstNameTitle);
        AddResourceCell(kPersonnelNumberTitle);
    }
    AddResourceCell(kNoteTitle);
    for (qmt_data::INote* note : m_report.GetNotes()) {
        qmt_data::IEmployee* employee = note->GetEmployee();
        NewRow();
        AddCell(u"");
        if (byEmployee) {
            if (m_exportDatabaseId) {
                AddIntegerCell(note->GetID());
                AddIntegerCell(employee->GetID());
            }
            WriteEmployeeNames(employee);
            AddDateCell(note->GetDate());
        } else {
            if (m_exportDatabaseId)
                AddIntegerCell(note->GetID());
            AddDateCell(note->GetDate());
            if (m_exportDatabaseId)
                AddIntegerCell(employee->GetID());
            WriteEmployeeNames(employee);
        }
        AddCell(Text(note->GetText()));
    }
}

void CReportScheduleExportBase::WriteStatisticsRows()
{
    NewRow();
    AddCell(u"");
    NewRow();
    AddCell(CReportBase::LoadResourceString(kStatisticsCaption) + u":");
    NewRow();
    AddCell(u"");
    if (m_exportDatabaseId)
        AddResourceCell(kEmployeeIdTitle);
    AddResourceCell(kLastNameTitle);
    AddResourceCell(kFirstNameTitle);
    AddResourceCell(kPersonnelNumberTitle);
    AddResourceCell(kPlannedTitle);
    AddResourceCell(kTargetTitle);
    AddResourceCell(kDifferenceTitle);
    const auto& hours = m_report.GetHoursByEmployee();
    // Goes through the selection and looks the hours up, rather than through the hours themselves,
    // so the rows follow the selection's order. Employees without hours get no row.
    for (qmt_data::IEmployee* employee : m_report.GetSelection().m_employees) {
        const auto it = hours.find(employee);
        if (it == hours.end())
            continue;
        NewRow();
        AddCell(u"");
        if (m_exportDatabaseId)
            AddIntegerCell(employee->GetID());
        WriteEmployeeNames(employee);
        AddNumberCell(it->second.first);
        AddNumberCell(it->second.second);
        // Planned minus target, so a shortfall is negative: 38.5 planned against 40 gives -1.5.
        AddNumberCell(it->second.first - it->second.second);
    }
}

} // namespace qmt_reports
