/*
 * Shows shift cycles as grids of seven day columns in print and HTML, and as one row per element
 * in the export; it also holds the settings page on which cycles are ticked. Free functions turn a
 * cycle's unit and length into days and grid rows and find the element of a day, and both grids
 * and the hour totals rest on them. The report base collects and filters the cycles once, in its
 * constructor, and the outputs read that list. The page stores its ticks as ids under
 * kSelectionKey, which the base reads back; without ids the report takes every collected cycle.
 */
#include "OrganizationShiftCycles.h"

#include <ControlHelpers.h>
#include <NameCuts.h>
#include <HtmlElements.h>
#include <InsertTemplate.h>
#include <MasterDataHelpers.h>
#include <NumberText.h>
#include <QListWidget>
#include <QtText.h>
#include <ReportsApp.h>
#include <StringToolkit.h>
#include <qmt_data.h>
#include <qmt_data_shift_cycles.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_workplaces.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

#include <algorithm>
#include <limits>

namespace qmt_reports {

namespace {

constexpr const char* kPrefix = "ReportOrganizationShiftCycles";
// This key does not start with kPrefix ("Cycle", not "Cycles"), so it is read and written by its
// whole name and not through Key().
constexpr const char* kSelectionKey = "ReportOrganizationShiftCycleSelection";
constexpr int kTitleString = 52801;
constexpr int kNoDataString = 50901;
constexpr int kIdTitle = 51000;
constexpr int kShiftTypeTitle = 51020;
constexpr int kShiftTypeIdTitle = 51021;
constexpr int kWorkplaceTitle = 51024;
constexpr int kWorkplaceIdTitle = 51025;
constexpr int kUnitTitle = 51070;
constexpr int kUnitDays = 51072;
constexpr int kUnitWeeks = 51073;
constexpr int kCycleTitle = 52820;
constexpr int kLengthTitle = 52821;
constexpr int kPositionTitle = 52827;
constexpr int kRowTitle = 52828;
constexpr int kSumTitle = 52829;
constexpr int kAverageTitle = 52850;
constexpr int kNoCycles = 52880;
constexpr int kNoCycleTicked = 52881;
constexpr int kWeekdayNames = 1000; // 1000 Monday to 1006 Sunday
constexpr int kDays = 7;
constexpr int kCycleList = 1341;
constexpr int kSumCheckBox = 1342;

// Null becomes an empty text because the results are turned into std::u16string, which must not be
// built from a null pointer.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

std::u16string Number(std::int64_t value)
{
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Reads back the form SaveSettings writes: "3,7,12" gives the ids 3, 7 and 12. An empty text gives
// no ids, which the report and the page both take as "no selection".
std::vector<std::int32_t> ParseIds(std::u16string_view text)
{
    std::vector<std::int32_t> ids;
    if (text.empty())
        return ids;
    std::vector<std::u16string> pieces;
    stk::SplitString(pieces, text, u',');
    for (const std::u16string& piece : pieces)
        ids.push_back(stk::ParseLeadingInteger(piece));
    return ids;
}

} // namespace

// The report and the settings page both collect through this function, so the page lists the
// cycles in the order the report shows them.
std::vector<qmt_data::IShiftCycle*> CollectShiftCycles(qmt_data::IShiftCycles* cycles, bool excludeHidden)
{
    return CollectOrderedItems<qmt_data::IShiftCycle>(cycles, excludeHidden);
}

// Only unit 1 counts in weeks; any other unit counts in days, as the data
// module counts a cycle's days when it applies the cycle to the plan, so the
// grid, its headers and the exported unit show the days the plan uses.
bool IsWeeklyShiftCycle(qmt_data::IShiftCycle& cycle)
{
    return cycle.GetUnit() == 1;
}

int ShiftCycleDayCount(qmt_data::IShiftCycle& cycle)
{
    // The length is held so that the days fit an int.
    const std::int64_t length = std::clamp<std::int64_t>(cycle.GetLength(), 0, std::numeric_limits<int>::max() / kDays);
    // Four weeks give 28 days, a length of 10 in days gives 10, and a negative length gives 0. The
    // largest length kept, 306783378, times 7 is 2147483646, which is just below the int maximum.
    return static_cast<int>(IsWeeklyShiftCycle(cycle) ? length * kDays : length);
}

int ShiftCycleRowCount(qmt_data::IShiftCycle& cycle)
{
    // The day count of a weekly cycle is a multiple of 7, so the division is exact. A weekly cycle
    // of length 0 has no rows.
    if (IsWeeklyShiftCycle(cycle))
        return ShiftCycleDayCount(cycle) / kDays;
    const int days = ShiftCycleDayCount(cycle);
    // Rounds up to whole rows: 7 days give 1 row, 8 give 2, and 10 give (10 - 1) / 7 + 1 = 2.
    // Subtracting 1 first, instead of adding 6, keeps a very large day count from overflowing.
    // Zero days still give one row, whose cells all lie past the end of the cycle.
    return days == 0 ? 1 : (days - 1) / kDays + 1;
}

// Positions count from 0. The search is linear and runs once for each cell, and when several
// elements share a position the first one stored wins. Null means that nothing is planned for the
// day.
qmt_data::IShiftCycleElement* FindShiftCycleElement(qmt_data::IShiftCycle& cycle, int day)
{
    qmt_data::IShiftCycleElements* elements = cycle.GetElements();
    if (elements == nullptr)
        return nullptr;
    for (std::uint32_t i = 0; i < elements->GetCount(); ++i)
        if (qmt_data::IShiftCycleElement* element = elements->GetAt(i);
            element != nullptr && element->GetPosition() == day)
            return element;
    return nullptr;
}

double GetShiftCycleWeekHours(qmt_data::IShiftCycle& cycle, int week)
{
    // Only full weeks count: a cycle of 10 days has week 0 alone, and any other week answers 0.
    // The check also keeps week * kDays within the range of an int.
    if (week < 0 || week >= ShiftCycleDayCount(cycle) / kDays)
        return 0;
    double hours = 0;
    // The day serves twice, as the offset into the cycle and as the weekday whose hours are asked
    // for. In week 2, day 3 looks up position 17 and asks its shift type for the hours of weekday
    // 3. Days without an element or a shift type add nothing.
    for (int day = 0; day < kDays; ++day)
        if (qmt_data::IShiftCycleElement* element = FindShiftCycleElement(cycle, week * kDays + day);
            element != nullptr && element->GetShiftType() != nullptr)
            hours += element->GetShiftType()->GetActualHours(day);
    return hours;
}

double GetShiftCycleAverageHours(qmt_data::IShiftCycle& cycle)
{
    const int weeks = ShiftCycleDayCount(cycle) / kDays;
    // Keeps the division below from running with zero weeks. Two weeks of 40 and 32 hours average
    // 36.
    if (weeks <= 0)
        return 0;
    double sum = 0;
    for (int week = 0; week < weeks; ++week)
        sum += GetShiftCycleWeekHours(cycle, week);
    return sum / weeks;
}

CReportOrganizationShiftCyclesBase::CReportOrganizationShiftCyclesBase(qmt_app_api::ReportOutputKind kind,
                                                                       const ReportHost& host)
    : CReportBase(kPrefix, kind, host)
{
    SetTitle(LoadResourceString(kTitleString));
    LoadSettings();
    const bool excludeHidden = ReadBool("ExcludeHidden", true);
    const std::vector<std::int32_t> selected = ParseIds(ReadKeyString(kSelectionKey, u""));
    m_showSums = ReadBool("Sum", m_showSums);
    m_shiftTypeWorkplaceFormat = ReadKeyString("FormatScheduleItemShiftTypeWorkplace", m_shiftTypeWorkplaceFormat);
    m_shiftTypeFormat = ReadKeyString("FormatScheduleItemShiftType", m_shiftTypeFormat);
    if (qmt_data::IData* data = GetHostData(); data != nullptr)
        m_cycles = CollectShiftCycles(data->GetShiftCycles(), excludeHidden);
    // Cycles are removed, never reordered, so the display order stays whatever the order of the
    // stored ids. Hidden cycles were dropped before this, so a selected id does not bring one
    // back, and an id without a cycle has no effect. An empty selection skips the filter and keeps
    // them all.
    if (!selected.empty())
        std::erase_if(m_cycles, [&selected](qmt_data::IShiftCycle* cycle) {
            return std::find(selected.begin(), selected.end(), cycle->GetID()) == selected.end();
        });
}

// The hours of a shift type are asked for by weekday, with the column as the weekday. Only in a
// weekly cycle does a column stand for the same weekday in each row, so other cycles get no sum
// column and no average.
bool CReportOrganizationShiftCyclesBase::ShowsSums(qmt_data::IShiftCycle& cycle) const
{
    return m_showSums && IsWeeklyShiftCycle(cycle);
}

std::u16string CReportOrganizationShiftCyclesBase::FormatShiftCycleDayText(qmt_data::IShiftCycle& cycle,
                                                                           int day) const
{
    // The last row of a cycle counted in days can run past its end. With 10 days the second row
    // covers days 7 to 13, and days 10 to 13 stay empty even if an element holds such a position.
    if (day < 0 || day >= ShiftCycleDayCount(cycle))
        return {};
    qmt_data::IShiftCycleElement* element = FindShiftCycleElement(cycle, day);
    if (element == nullptr)
        return {};
    const std::u16string shiftType = element->GetShiftType() ? Text(element->GetShiftType()->GetShortName()) : u"";
    // The two formats use different placeholders: %1 and %2 for shift type and workplace, %s for
    // the shift type alone. With "%1/%2", shift type F at workplace W1 reads "F/W1". An element
    // without a shift type passes an empty text in its place.
    if (qmt_data::IWorkplace* workplace = element->GetWorkplace(); workplace != nullptr)
        return qmt_toolkit::ExpandMessageTemplateOr(m_shiftTypeWorkplaceFormat, u"%1/%2",
                                                    {shiftType, std::u16string(Text(workplace->GetShortName()))});
    return qmt_toolkit::ExpandPrintfTemplateOr(m_shiftTypeFormat, u"%s", {shiftType});
}

std::vector<std::u16string> CReportOrganizationShiftCyclesBase::DayColumnTitles(qmt_data::IShiftCycle& cycle) const
{
    std::vector<std::u16string> titles;
    // Weekly cycles take the weekday names from seven consecutive string ids, Monday first. Other
    // cycles number the columns 1 to 7, so row 2 under column 3 is the tenth day, found at
    // position 9.
    for (int day = 0; day < kDays; ++day)
        titles.push_back(IsWeeklyShiftCycle(cycle) ? LoadResourceString(kWeekdayNames + day) : Number(day + 1));
    return titles;
}

int CReportOrganizationShiftCyclesExport::Run()
{
    return RunExport([this] {
        // The title cells must keep the order of the data cells below, including the three id
        // columns that appear only with m_exportDatabaseId. A column added in one place has to be
        // added in the other.
        if (m_exportHeaderRow) {
            NewRow();
            if (m_exportDatabaseId)
                AddResourceCell(kIdTitle);
            for (int id : {kCycleTitle, kLengthTitle, kUnitTitle, kPositionTitle, kShiftTypeTitle})
                AddResourceCell(id);
            if (m_exportDatabaseId)
                AddResourceCell(kShiftTypeIdTitle);
            AddResourceCell(kWorkplaceTitle);
            if (m_exportDatabaseId)
                AddResourceCell(kWorkplaceIdTitle);
        }
        // The export follows the stored elements, not the grid. A day without an element gives no
        // row, and an element is written even if its position lies past the cycle's length.
        for (qmt_data::IShiftCycle* cycle : GetCycles()) {
            qmt_data::IShiftCycleElements* elements = cycle->GetElements();
            if (elements == nullptr)
                continue;
            std::vector<qmt_data::IShiftCycleElement*> items(elements->GetCount());
            // The list is cut to the number GetItems reports. If that is more than GetCount gave,
            // resize fills up with null pointers, which the next line removes along with any null
            // among the items.
            items.resize(elements->GetItems(items.data()));
            std::erase(items, nullptr);
            // The sort is stable, so elements that share a position keep their stored order.
            std::stable_sort(items.begin(), items.end(),
                             [](qmt_data::IShiftCycleElement* a, qmt_data::IShiftCycleElement* b) {
                                 return a->GetPosition() < b->GetPosition();
                             });
            for (qmt_data::IShiftCycleElement* element : items) {
                qmt_data::IShiftType* shiftType = element->GetShiftType();
                qmt_data::IWorkplace* workplace = element->GetWorkplace();
                NewRow();
                if (m_exportDatabaseId)
                    AddIntegerCell(cycle->GetID());
                AddCell(Text(cycle->GetName()));
                AddIntegerCell(cycle->GetLength());
                AddResourceCell(IsWeeklyShiftCycle(*cycle) ? kUnitWeeks : kUnitDays);
                // The position is written as stored, counting from 0, while the rows and numbered
                // columns of the grid count from 1.
                AddIntegerCell(element->GetPosition());
                AddCell(shiftType ? Text(shiftType->GetName()) : u"");
                // A missing shift type or workplace still fills its cells, with an empty name and
                // the id 0, so that the columns after it stay in place.
                if (m_exportDatabaseId)
                    AddIntegerCell(shiftType ? shiftType->GetID() : 0);
                AddCell(workplace ? Text(workplace->GetName()) : u"");
                if (m_exportDatabaseId)
                    AddIntegerCell(workplace ? workplace->GetID() : 0);
            }
        }
        WriteExportExtraText(*this, *this);
    });
}

const char16_t* const CReportOrganizationShiftCyclesHtml::kDefaultStyleSheet =
    u"table.shift-cycles { border-collapse: collapse; margin-bottom: 2em; }\n"
    u"table.shift-cycles th, table.shift-cycles td{ border: 1px solid black; padding: 5px; }\n"
    u"table.shift-cycle { border-collapse: collapse;}\n"
    u"table.shift-cycle th, table.shift-cycle td{ border: 1px solid black; padding: 5px; }\n"
    u"table.shift-cycle th:not(.content), table.shift-cycle td:not(.content) { background-color: #f8f8f8; "
    u"font-weight: bold;}\n"
    u"table.shift-cycle td.invalid { background-color: #e8e8e8;}\n"
    u"h2:not(:first-of-type) {margin-top: 2em; }";

int CReportOrganizationShiftCyclesHtml::Run()
{
    m_reportStyleSheet = ReadString("HtmlCSS", kDefaultStyleSheet);
    const auto escaped = [](const std::u16string& text) { return htk::EscapeMultilineText(text); };
    const std::vector<qmt_data::IShiftCycle*>& cycles = GetCycles();
    std::vector<std::u16string> names;
    std::u16string sections;
    for (std::size_t i = 0; i < cycles.size(); ++i) {
        qmt_data::IShiftCycle& cycle = *cycles[i];
        // The name is added in the same pass as its section, and also for an empty name, so that
        // entry i of the index and section i belong together.
        names.emplace_back(Text(cycle.GetName()));
        htk::CHtmlHeading heading(3);
        // This id is the target of the index link that WriteSectionsPage builds from the same
        // position.
        heading.SetId(SectionAnchor(i));
        heading.text = escaped(names.back());
        sections += heading.ToString(IsPretty()) + u"\n";
        const bool sums = ShowsSums(cycle);
        const int days = ShiftCycleDayCount(cycle);
        htk::CHtmlTable table;
        table.AddClass(u"shift-cycle");
        htk::CHtmlTableRow* head = table.head.AddRow();
        head->AddCell(escaped(LoadResourceString(kRowTitle)));
        for (const std::u16string& title : DayColumnTitles(cycle))
            head->AddCell(escaped(title));
        if (sums)
            head->AddCell(escaped(LoadResourceString(kSumTitle)));
        for (int r = 0; r < ShiftCycleRowCount(cycle); ++r) {
            htk::CHtmlTableRow* row = table.body.AddRow();
            row->AddCell(Number(r + 1))->SetStyle(u"text-align", u"center");
            for (int column = 0; column < kDays; ++column) {
                const int day = r * kDays + column;
                htk::CHtmlTableCell* cell = row->AddCell(escaped(FormatShiftCycleDayText(cycle, day)));
                cell->SetStyle(u"text-align", u"center");
                // Cells past the end of the cycle are marked so that the style sheet can grey
                // them. With 10 days these are the last four cells of the second row.
                cell->AddClass(day < days ? u"content" : u"invalid");
            }
            if (sums)
                row->AddCell(escaped(GetNumberFormatter().Format(GetShiftCycleWeekHours(cycle, r))))
                    ->SetStyle(u"text-align", u"right");
        }
        if (sums) {
            htk::CHtmlTableRow* row = table.body.AddRow();
            htk::CHtmlTableCell* label = row->AddCell(escaped(LoadResourceString(kAverageTitle) + u":"));
            // The label spans the row number and the seven days, eight columns in all, which puts
            // the average under the weekly sums.
            label->colspan = kDays + 1;
            label->SetStyle(u"text-align", u"right");
            row->AddCell(escaped(GetNumberFormatter().Format(GetShiftCycleAverageHours(cycle))))
                ->SetStyle(u"text-align", u"right");
        }
        sections += table.ToString(IsPretty()) + u"\n";
    }
    return WriteSectionsPage(*this, *this, u"shift-cycles", LoadResourceString(kCycleTitle), names, sections,
                             kNoDataString);
}


CReportOrganizationShiftCyclesPrint::CReportOrganizationShiftCyclesPrint(CReportsApp& app)
    : CReportOrganizationShiftCyclesBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
      CReportPrintBase(app)
{
    LoadPrintSettings();
}

CReportOrganizationShiftCyclesPrint::CReportOrganizationShiftCyclesPrint(const ReportHost& host,
                                                                         qmt_app_api::IResourceModule* resources,
                                                                         const ReportResourceIds* ids,
                                                                         PrintSession session)
    : CReportOrganizationShiftCyclesBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintBase(host.settings, resources, ids, std::move(session))
{
    LoadPrintSettings();
}

void CReportOrganizationShiftCyclesPrint::LoadPrintSettings()
{
    // Nine weights: the row number, the seven days and the sum. A grid without sums uses the first
    // eight, so the sum has to stay last.
    m_relativeColumnWidths =
        ApplyWidthOverrides({3, 2, 2, 2, 2, 2, 2, 2, 3}, ReadString("PrintDataTableRelativeColumnWidth", u""));
    m_tableSpacing = ReadInt("PrintTableSpacing", m_tableSpacing);
    if (qmt_settings::ISettings* settings = CReportBase::Settings()) {
        // When no setting is found the colour keeps the value it already has, which also serves as
        // the fallback for GetColor.
        if (const qmt_settings::ISetting* setting =
                settings->GetSetting(Key("PrintHeaderCellBackgroundColor").c_str(), true))
            m_headerCellBackground = setting->GetColor(m_headerCellBackground);
        if (const qmt_settings::ISetting* setting =
                settings->GetSetting(Key("PrintInvalidCellBackgroundColor").c_str(), true))
            m_invalidCellBackground = setting->GetColor(m_invalidCellBackground);
    }
}

std::u16string CReportOrganizationShiftCyclesPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

// Builds the table but puts it on no page. PlaceStackedTables takes ownership of the result, may
// move its start to a new page and then adds it, so the table must not be added here as well.
qmt_print_lib::ITable* CReportOrganizationShiftCyclesPrint::AddCycleTable(qmt_print_lib::IReport& document,
                                                                          qmt_data::IShiftCycle& cycle, int top)
{
    constexpr int kCentre = 1;
    constexpr int kRight = 2;
    const bool sums = ShowsSums(cycle);
    const int columns = sums ? kDays + 2 : kDays + 1;
    qmt_print_lib::ITable* table = document.CreateTable(0, GetBodyTop(), GetContentBottom(), top);
    ApplyTableStyle(*table);
    // Bold and centred are the table's defaults. The day cells switch back to the normal font one
    // by one, and the caption and the totals set their own alignment.
    table->GetStyle()->SetFont(Resources().boldFont);
    table->GetStyle()->SetHorizontalAlignment(kCentre);
    table->GetStyle()->SetWordWrap(-1);
    table->SetColumnCount(columns);
    // Takes one weight a column from the front, so m_relativeColumnWidths must hold at least as
    // many entries as the grid has columns.
    std::vector<int> weights(m_relativeColumnWidths.begin(), m_relativeColumnWidths.begin() + columns);
    int total = 0;
    for (int weight : weights)
        total += weight;
    // The weights are spread over the printable width; the last column takes
    // what rounding leaves.
    std::vector<int> widths(static_cast<std::size_t>(columns));
    int used = 0;
    // With a width of 1000 and no sums the weights 3, 2, 2, 2, 2, 2, 2, 2 add up to 17: the first
    // column gets 176, the next six 117 each, and the last the remaining 122. The product is taken
    // in 64 bits so that it cannot overflow before the division.
    for (int i = 0; i + 1 < columns; ++i) {
        widths[static_cast<std::size_t>(i)] =
            static_cast<int>(static_cast<std::int64_t>(GetPrintableWidth()) * weights[static_cast<std::size_t>(i)] / total);
        used += widths[static_cast<std::size_t>(i)];
    }
    widths.back() = GetPrintableWidth() - used;
    table->SetColumnWidths(widths.data());

    const std::u16string name = Text(cycle.GetName());
    qmt_print_lib::ITableRow* caption = table->GetHeader()->AddRow(-1);
    qmt_print_lib::ITableCell* captionCell = caption->AddCell(name.c_str(), -1);
    captionCell->SetColumnSpan(columns);
    captionCell->GetStyle()->SetHorizontalAlignment(0);
    // One text serves as both the continued and the repeated caption, so the two cannot differ for
    // the same cycle.
    const std::u16string continued = FormatPrintEmployeeCaption(name);
    captionCell->SetContinuedText(continued.c_str());
    captionCell->SetRepeatedText(continued.c_str());
    caption->GetStyle()->SetBorderPens(-1, -1, -1, -1);

    // Shades titles, row numbers, sums and the average alike, and hands the cell back so that its
    // alignment can be set in the same statement.
    const auto header = [this](qmt_print_lib::ITableCell* cell) {
        cell->GetStyle()->SetBackgroundColor(m_headerCellBackground);
        return cell;
    };
    qmt_print_lib::ITableRow* titles = table->GetHeader()->AddRow(-1);
    header(titles->AddCell(LoadResourceString(kRowTitle).c_str(), -1));
    for (const std::u16string& title : DayColumnTitles(cycle))
        header(titles->AddCell(title.c_str(), -1));
    if (sums)
        header(titles->AddCell(LoadResourceString(kSumTitle).c_str(), -1))->GetStyle()->SetHorizontalAlignment(kRight);

    const int days = ShiftCycleDayCount(cycle);
    for (int r = 0; r < ShiftCycleRowCount(cycle); ++r) {
        qmt_print_lib::ITableRow* row = table->GetBody()->AddRow(-1);
        header(row->AddCell(Number(r + 1).c_str(), -1));
        for (int column = 0; column < kDays; ++column) {
            const int day = r * kDays + column;
            qmt_print_lib::ITableCell* cell = row->AddCell(FormatShiftCycleDayText(cycle, day).c_str(), -1);
            cell->GetStyle()->SetFont(Resources().normalFont);
            // The same bound as the "invalid" class of the HTML page, so both outputs grey the
            // same cells.
            if (day >= days)
                cell->GetStyle()->SetBackgroundColor(m_invalidCellBackground);
        }
        if (sums)
            header(row->AddCell(GetNumberFormatter().Format(GetShiftCycleWeekHours(cycle, r)).c_str(), -1))
                ->GetStyle()
                ->SetHorizontalAlignment(kRight);
    }
    if (sums) {
        qmt_print_lib::ITableRow* row = table->GetBody()->AddRow(-1);
        qmt_print_lib::ITableCell* label =
            header(row->AddCell((LoadResourceString(kAverageTitle) + u":").c_str(), -1));
        // The row has just two cells: this label over the first eight columns, and the average
        // below the sums.
        label->SetColumnSpan(kDays + 1);
        label->GetStyle()->SetHorizontalAlignment(kRight);
        header(row->AddCell(GetNumberFormatter().Format(GetShiftCycleAverageHours(cycle)).c_str(), -1))
            ->GetStyle()
            ->SetHorizontalAlignment(kRight);
    }
    return table;
}

int CReportOrganizationShiftCyclesPrint::PrintContents(qmt_print_lib::IReport& document)
{
    // Without cycles no table is built, and the message goes to the top of the body on the
    // document's last page.
    if (GetCycles().empty())
        return AddResourceTextRow(document, document.GetPageCount() - 1, GetBodyTop(), kNoDataString);
    // The lambda captures by reference, which holds because PlaceStackedTables calls it only while
    // it runs. The result is the y below the last grid.
    return PlaceStackedTables(*this, document, m_tableSpacing, GetCycles().size(), [&](std::size_t index, int start) {
        return AddCycleTable(document, *GetCycles()[index], start);
    });
}

// The page's controls stand in this template.
constexpr int kPageTemplateId = 30897;
// Ties the constant to the report's table row, so that changing the template id in one place alone
// stops the build.
static_assert(kPageTemplateId == CReportOrganizationShiftCyclesEntry::Row.pageTemplateId);

CReportOrganizationShiftCyclesDlg::CReportOrganizationShiftCyclesDlg(qmt_app_api::CPluginApp& app)
    : COrganizationPage(app, CReportOrganizationShiftCyclesEntry::Row, kTitleString)
{
}

QListWidget* CReportOrganizationShiftCyclesDlg::List() const
{
    return Control<QListWidget>(kCycleList);
}

bool CReportOrganizationShiftCyclesDlg::OnInitDialog()
{
    const bool result = COrganizationPage::OnInitDialog();
    if (QListWidget* list = List()) {
        qmt_controls::TellNamesApart(*list);
        for (const auto& [name, id] : CollectCycleLines()) {
            // Constructing the item with the list as parent appends it, and the list then owns it.
            auto* item = new QListWidgetItem(qmt_platform::ToQString(name), list);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Each row starts ticked, and LoadSettings only takes ticks away, so the rows must
            // exist before a stored selection is applied.
            item->setCheckState(Qt::Checked);
            // Entry i of m_cycleIds is the id of list row i. Loading and saving both rely on this,
            // so rows must not be sorted, added or removed without changing the ids in step.
            m_cycleIds.push_back(id);
        }
        if (list->count() > 0)
            list->setCurrentRow(0);
    }
    return result;
}

std::vector<std::pair<std::u16string, std::int32_t>> CReportOrganizationShiftCyclesDlg::CollectCycleLines()
{
    std::vector<std::pair<std::u16string, std::int32_t>> lines;
    qmt_data::IData* data = ReportHost::FromApp(App()).data;
    if (data == nullptr)
        return lines;
    // The same setting with the same default as in the report's constructor, so the page offers
    // the cycles the report would collect.
    const bool excludeHidden = ReadSettingFlag(Settings(), Key("ExcludeHidden"), true);
    for (qmt_data::IShiftCycle* cycle : CollectShiftCycles(data->GetShiftCycles(), excludeHidden))
        lines.emplace_back(Text(cycle->GetName()), cycle->GetID());
    return lines;
}

void CReportOrganizationShiftCyclesDlg::DoDataExchange(CDataExchange& dx)
{
    COrganizationPage::DoDataExchange(dx);
    DDX_Check(dx, kSumCheckBox, m_showSums);
}

void CReportOrganizationShiftCyclesDlg::LoadSettings()
{
    // Must be read before the base class loads, as that call moves the members into the controls.
    m_showSums = ReadSettingFlag(Settings(), Key("Sum"), m_showSums);
    const std::vector<std::int32_t> selection = ParseIds(ReadSettingText(Settings(), kSelectionKey, u""));
    // Unticks the rows whose id is not in the selection; stored ids without a row are passed over.
    // An empty selection leaves all rows ticked.
    if (QListWidget* list = List(); list != nullptr && !selection.empty())
        for (int i = 0; i < list->count(); ++i) {
            const std::int32_t id = m_cycleIds[static_cast<std::size_t>(i)];
            if (std::find(selection.begin(), selection.end(), id) == selection.end())
                list->item(i)->setCheckState(Qt::Unchecked);
        }
    COrganizationPage::LoadSettings();
}

void CReportOrganizationShiftCyclesDlg::SaveSettings()
{
    if (Settings() == nullptr)
        return;
    // Comes first because it moves the controls into the members; saving the sums flag before it
    // would store the old value.
    COrganizationPage::SaveSettings();
    Settings()->SetBool(Key("Sum").c_str(), m_showSums);
    std::u16string ticked;
    // Stays true when there is no list or it has no rows, so the key is removed in that case too.
    bool all = true;
    if (QListWidget* list = List())
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() != Qt::Checked) {
                all = false;
                continue;
            }
            // The comma goes before each id but the first, so rows with ids 3 and 7 give "3,7",
            // the form ParseIds splits.
            ticked += (ticked.empty() ? u"" : u",") + Number(m_cycleIds[static_cast<std::size_t>(i)]);
        }
    // Every cycle ticked: no selection, so cycles added later are listed too.
    if (all)
        Settings()->Remove(kSelectionKey);
    else
        Settings()->SetString(kSelectionKey, ticked.c_str());
}

// One tick is enough. The message tells a page without cycles from one where none is ticked. The
// second case has to be refused, because saving it would store an empty text, which is read back
// as no selection and so as every cycle.
bool CReportOrganizationShiftCyclesDlg::IsSelectionValid(int, int)
{
    QListWidget* list = List();
    int messageId = kNoCycles;
    if (list != nullptr && list->count() > 0) {
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                return true;
        messageId = kNoCycleTicked;
    }
    MessageBox(messageId, qmt_platform::MessageIcon::Error);
    if (list != nullptr)
        list->setFocus();
    return false;
}

// There is no report or page object here to build the keys, so they are written out whole and must
// be changed together with kPrefix.
void CReportOrganizationShiftCyclesEntry::MarkSettingKeys(qmt_settings::ISettings& settings)
{
    settings.MarkKeyToSave("ReportOrganizationShiftCyclesSum");
    settings.MarkKeyToSave("ReportOrganizationShiftCyclesPrinterOrientation");
}

int CReportOrganizationShiftCyclesEntry::Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document,
                                               qmt_draw::IDeviceContext* dc, qmt_draw::IDeviceContext* attributeDc)
{
    // Each call builds a new output object, whose constructor reads the settings and collects the
    // cycles again, so nothing carries over from an earlier run. The HTML page and the export work
    // in the same way.
    return RunPrintOutput<CReportOrganizationShiftCyclesPrint>(app, document, dc, attributeDc);
}

int CReportOrganizationShiftCyclesEntry::CreateHtml(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationShiftCyclesHtml>(app);
}

int CReportOrganizationShiftCyclesEntry::Export(qmt_app_api::CPluginApp& app)
{
    return RunFileOutput<CReportOrganizationShiftCyclesExport>(app);
}

} // namespace qmt_reports
