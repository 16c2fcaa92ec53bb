/*
 * Sets up the drawers a schedule report is painted with: a time bar, a row header and grid for the
 * employees, and a second such pair for the utilization. The constructor links them to the
 * report's selection and utilization list and gives them one font; UpdateFonts then settles the
 * row heights for a device and SetDayWidth the column widths. The span methods say how many lines
 * each row takes. The free functions build the caption entries and read settings, with fallbacks.
 */
#include "ScheduleDrawers.h"

#include "ScheduleReportBase.h"

#include <ReportSelection.h>
#include <qmt_filters.h>
#include <qmt_settings.h>

#include <algorithm>
#include <set>

namespace qmt_reports {

namespace {

constexpr int kPlannedLineCaption = 31100;
constexpr int kOneGroupLabel = 51200;
constexpr int kGroupsLabel = 51201;
constexpr int kFilterLabel = 51260;

// Null settings give a null result, which the two readers at the end of the file answer with their
// fallback.
qmt_settings::ISetting* Get(qmt_settings::ISettings* settings, const std::string& key)
{
    return settings != nullptr ? settings->GetSetting(key.c_str(), true) : nullptr;
}

// The report's range; a report without days asks for the one date only.
std::pair<DayNumber, DayNumber> ReportRange(const CReportScheduleBase& report, DayNumber date)
{
    if (report.GetDayCount() == 0)
        return {date, date};
    // The date is ignored here: each cell gets the whole report period, whichever day it is asked
    // for.
    return {report.m_startDate, report.m_endDate};
}

} // namespace

CReportScheduleTopGrid::CReportScheduleTopGrid(CReportScheduleBase& report) : m_report(report)
{
    LoadSettings(true);
    SetDefaults();
    // The number of kinds loaded here later becomes the number of lines per employee, in the row
    // header and in EmployeeRowSpans.
    qmt_plan::LoadScheduleEmployeeRowKinds(m_employeeRowKinds);
    // This is a pointer to the selection, not a copy, so the selection must outlive the grid.
    m_rows = &report.GetSelection();
}

qmt_filters::IFilter* CReportScheduleTopGrid::GetActiveFilter()
{
    return m_report.GetFilter();
}

std::pair<DayNumber, DayNumber> CReportScheduleTopGrid::GetCellDateRange(DayNumber date, int, bool)
{
    return ReportRange(m_report, date);
}

CReportScheduleUtilizationGrid::CReportScheduleUtilizationGrid(CReportScheduleBase& report) : m_report(report)
{
    m_list = &report.GetUtilizationList();
    LoadSettings(true);
}

std::pair<DayNumber, DayNumber> CReportScheduleUtilizationGrid::GetCellDateRange(DayNumber date, int)
{
    return ReportRange(m_report, date);
}

ScheduleDrawerSet::ScheduleDrawerSet(CReportScheduleBase& owner, qmt_settings::ISettings* settings,
                                     const std::u16string& fontName, double fontSize)
    : report(owner)
{
    timeBar = std::make_unique<qmt_plan::CTimeBarBase>();
    timeBar->m_settings = settings;
    timeBar->LoadSettings();
    // The font is set after LoadSettings, so the report's font stands whatever the loading did;
    // the drawers below keep the same order.
    timeBar->m_fontName = fontName;
    timeBar->m_fontSize = fontSize;

    // The grid has to exist before the row header, which copies its lines per group row and its
    // count of row kinds. A later change to the grid does not reach the header.
    grid = std::make_unique<CReportScheduleTopGrid>(report);
    grid->m_fontName = fontName;
    grid->m_fontSize = fontSize;
    grid->UpdateCellDrawerFont();
    rowHeader = std::make_unique<qmt_plan::CScheduleTopRowHeaderBase>();
    rowHeader->m_settings = settings;
    rowHeader->LoadSettings();
    rowHeader->m_rows = &report.GetSelection();
    rowHeader->m_linesPerGroupRow = grid->m_linesPerGroupRow;
    rowHeader->m_linesPerEmployee = static_cast<int>(grid->m_employeeRowKinds.size());
    rowHeader->m_fontName = fontName;
    rowHeader->m_fontSize = fontSize;

    utilizationGrid = std::make_unique<CReportScheduleUtilizationGrid>(report);
    utilizationGrid->m_fontName = fontName;
    utilizationGrid->m_fontSize = fontSize;
    utilizationGrid->UpdateCellDrawerFont();
    utilizationRowHeader = std::make_unique<qmt_plan::CScheduleBottomUtilizationRowHeaderBase>();
    utilizationRowHeader->m_settings = settings;
    utilizationRowHeader->LoadSettings();
    utilizationRowHeader->m_list = &report.GetUtilizationList();
    utilizationRowHeader->m_secondLineCaption = CReportBase::LoadResourceString(kPlannedLineCaption);
    utilizationRowHeader->m_fontName = fontName;
    utilizationRowHeader->m_fontSize = fontSize;
}

ScheduleDrawerSet::~ScheduleDrawerSet() = default;

void ScheduleDrawerSet::UpdateFonts(qmt_draw::IDeviceContext& dc)
{
    timeBar->UpdateFonts(dc);
    rowHeader->UpdateFonts(dc);
    grid->UpdateFonts(dc);
    utilizationRowHeader->UpdateFonts(dc);
    utilizationGrid->UpdateFonts(dc);
    // Header and grid must share one row height or their rows drift apart, so the taller font
    // wins: 14 and 17 give 17 for both. The heights are compared only after all the drawers have
    // updated their fonts.
    employeeRowHeight = std::max(rowHeader->m_fontRowHeight, grid->m_fontRowHeight);
    rowHeader->m_rowHeight = employeeRowHeight;
    grid->m_rowHeight = employeeRowHeight;
    utilizationRowHeight = std::max(utilizationRowHeader->m_fontRowHeight, utilizationGrid->m_fontRowHeight);
    utilizationRowHeader->m_rowHeight = utilizationRowHeight;
    utilizationGrid->m_rowHeight = utilizationRowHeight;
}

void ScheduleDrawerSet::SetDayWidth(double width)
{
    // The three drawers with day columns get the same width, which keeps the days aligned. The
    // whole-number width drops the fraction: 23.75 is kept as 23.75 and 23.
    for (qmt_plan::ColumnLayout* columns : {&timeBar->m_columns, &grid->m_columns, &utilizationGrid->m_columns}) {
        columns->fractional = true;
        columns->fractionalWidth = width;
        columns->width = static_cast<int>(width);
    }
}

// A row without an employee is a group row. With one line per group row and two row kinds, a group
// followed by two employees gives 1, 2, 2. The lower bound of one keeps a row from vanishing when
// no kinds are loaded.
std::vector<int> ScheduleDrawerSet::EmployeeRowSpans() const
{
    std::vector<int> spans;
    const int groupLines = std::max(1, grid->m_linesPerGroupRow);
    const int employeeLines = std::max<int>(1, static_cast<int>(grid->m_employeeRowKinds.size()));
    for (const auto& row : report.GetSelection().m_rows)
        spans.push_back(row->employee == nullptr ? groupLines : employeeLines);
    return spans;
}

std::vector<int> ScheduleDrawerSet::UtilizationRowSpans() const
{
    std::vector<int> spans;
    if (!report.m_utilization)
        return spans;
    int item = 0;
    int lineInItem = 0;
    for (int line = 0; utilizationGrid->MapLine(line, item, lineInItem); ++line) {
        if (lineInItem == 0 || spans.empty())
            spans.push_back(1);
        else
            ++spans.back();
    }
    return spans;
}

std::vector<std::pair<std::u16string, std::u16string>> ScheduleCaptionEntries(CReportScheduleBase& report,
                                                                               qmt_settings::ISettings* settings)
{
    std::vector<std::pair<std::u16string, std::u16string>> entries;
    qmt_toolkit::CSelectionState& selection = report.GetSelection();
    if (report.m_showGroupsInCaption) {
        std::vector<qmt_data::IGroup*> groups;
        // The set only detects repeats, while the vector keeps the order of selection. A group
        // selected twice counts once and so gets the singular label.
        std::set<qmt_data::IGroup*> seen;
        for (qmt_data::IGroup* group : selection.m_selectedGroups)
            if (seen.insert(group).second)
                groups.push_back(group);
        if (!groups.empty())
            entries.emplace_back(
                CReportBase::LoadResourceString(groups.size() > 1 ? kGroupsLabel : kOneGroupLabel) + u":",
                FormatGroupNames(settings, groups, selection.m_union));
    }
    if (report.m_showFilterInCaption && report.GetFilter() != nullptr) {
        const char16_t* name = report.GetFilter()->GetDisplayName();
        // A filter without a name still gets its entry, with empty text, as a string must not be
        // built from a null pointer.
        entries.emplace_back(CReportBase::LoadResourceString(kFilterLabel) + u":",
                             name != nullptr ? std::u16string(name) : std::u16string());
    }
    // The note on a capped range depends on neither caption switch and comes last.
    if (report.IsRangeCapped())
        entries.push_back(RangeCappedCaptionEntry(report.GetMaximumDays()));
    return entries;
}

double ReadScheduleSettingReal(qmt_settings::ISettings* settings, const std::string& key, double fallback)
{
    qmt_settings::ISetting* setting = Get(settings, key);
    // The fallback serves twice: when there is no setting object, and as the default handed to
    // GetDouble.
    return setting != nullptr ? setting->GetDouble(fallback) : fallback;
}

COLORREF ReadScheduleSettingColour(qmt_settings::ISettings* settings, const std::string& key, COLORREF fallback)
{
    qmt_settings::ISetting* setting = Get(settings, key);
    return setting != nullptr ? setting->GetColor(fallback) : fallback;
}

std::vector<int> ReadScheduleTimeBarLayout(qmt_settings::ISettings* settings, const char* key,
                                           std::vector<int> fallback)
{
    std::vector<int> layout = qmt_plan::ParseTimeBarRowLayout(ReadSettingText(settings, key, u""));
    // A layout that parses to no rows is replaced by the fallback as a whole; the two are never
    // merged.
    return layout.empty() ? fallback : layout;
}

} // namespace qmt_reports
