/*
 * Turns a statistics report into print tables, either one for all employees or one per section on
 * pages of its own. PrintContents chooses the form; both forms create the table, add its header
 * row at once and leave the body to an EntryRows source, which is asked for one entry at a time
 * while the table is being placed. The inherited walk over the table model drives a TableSink,
 * which turns model cells into print cells. A null entry stands for the totals throughout.
 * Captions are opened before a table is made and closed after it is placed.
 */
#include "PrintEmployeeStatisticsTableBase.h"

#include "StatisticsBase.h"

#include <ReportEntry.h>
#include <qmt_data_employees.h>
#include <memory>

namespace qmt_reports {

using namespace qmt_print_lib;

namespace {

constexpr int kAlignLeft = 0;
constexpr int kAlignCentre = 1;
constexpr int kAlignRight = 2;

constexpr int kValueColumnWeight = 10;

// Null becomes an empty string, because a std::u16string must not be built from a null pointer.
const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

ITableCell* AddCell(ITableRow& row, const std::u16string& text, int alignment)
{
    ITableCell* cell = row.AddCell(text.c_str(), -1);
    cell->GetStyle()->SetHorizontalAlignment(alignment);
    return cell;
}

void TagCells(ITableRow& row, const char16_t* tag)
{
    for (int i = 0; i < row.GetCellCount(); ++i)
        row.GetCell(i)->AddTag(tag);
}

// The alignments in the order of StatisticsCellAlignment.
static_assert(kAlignCentre == kAlignLeft + 1 && kAlignRight == kAlignLeft + 2);
// The cast relies on the enumerators counting up from 0 in the order left, centre, right: value 2
// gives 0 + 2 = kAlignRight. Reordering them would change the printed alignment without an error
// here.
int Alignment(StatisticsCellAlignment alignment)
{
    return kAlignLeft + static_cast<int>(alignment);
}

} // namespace

// The header row goes to the table's header, an entry's rows to its body,
// each with the name cells in the table for all employees; a period's caption
// row keeps to the row after it.
class CReportPrintEmployeeStatisticsTableBase::TableSink final : public IStatisticsTableSink
{
public:
    TableSink(CReportPrintEmployeeStatisticsTableBase& output, ITable& table, bool allEmployees,
              qmt_data::IEmployee* entry)
        : m_output(output), m_table(table), m_allEmployees(allEmployees), m_entry(entry)
    {
    }

    // Has to come before the header walk: m_row is null until a row is begun, and AddHeaderCell
    // dereferences it.
    void BeginHeaderRow() { m_row = m_table.GetHeader()->AddRow(-1); }

    void AddHeaderCell(const std::u16string& text, StatisticsCellAlignment alignment) override
    {
        ::qmt_reports::AddCell(*m_row, text, Alignment(alignment));
    }

    void BeginRow(std::size_t index, std::size_t count) override
    {
        m_row = m_table.GetBody()->AddRow(-1);
        m_added.push_back(m_row);
        // The name cells go in before any model cell, so that they take the first two columns.
        // With a count of 3, index 0 is the first row and index 2 the last; with a count of 1, the
        // single row is both.
        if (m_allEmployees)
            m_output.AddLeadingCells(*m_row, m_entry, index == 0, index + 1 == count);
    }

    void AddCell(const StatisticsTableCell& model) override
    {
        ITableCell* cell = ::qmt_reports::AddCell(*m_row, model.text, Alignment(model.alignment));
        // The three flags are tested independently, so one cell can carry several tags. The
        // model's column span is applied to period cells only.
        if (model.period) {
            cell->SetColumnSpan(model.columnSpan);
            cell->AddTag(u"period");
        }
        if (model.amount)
            cell->AddTag(u"amount");
        if (model.totalPeriod)
            cell->AddTag(u"total-period");
    }

    void EndRow(bool periodRow) override
    {
        if (periodRow)
            m_row->SetBreakAfter(false);
    }

    const std::vector<ITableRow*>& AddedRows() const { return m_added; }

private:
    CReportPrintEmployeeStatisticsTableBase& m_output;
    ITable& m_table;
    bool m_allEmployees;
    qmt_data::IEmployee* m_entry;
    ITableRow* m_row = nullptr;
    std::vector<ITableRow*> m_added;
};

// The entries of a table a batch each: an entry's rows are made, styled
// and placed as the table goes down the pages, each page finished as the
// table leaves it.
class CReportPrintEmployeeStatisticsTableBase::EntryRows final : public ITableRowSource
{
public:
    EntryRows(CReportPrintEmployeeStatisticsTableBase& output, IReport& document,
              std::vector<qmt_data::IEmployee*> entries, bool allEmployees)
        : m_output(output), m_document(document), m_entries(std::move(entries)), m_allEmployees(allEmployees)
    {
    }

    // The totals' null entry counts as a batch like any other; a section passes a single entry and
    // so has one batch.
    int GetBatchCount() override { return static_cast<int>(m_entries.size()); }

    void AddBatch(ITable* table, int batch) override
    {
        StepReportOutput(batch, GetBatchCount());
        // Only the rows of this batch are styled, and only after AddEntryRows has put on their
        // tags and border pens.
        const std::vector<ITableRow*> rows =
            m_output.AddEntryRows(*table, m_allEmployees, m_entries[static_cast<std::size_t>(batch)]);
        m_output.ApplyStatisticsRowStyle(rows);
    }

    // PrintSections makes the same call after adding a page itself, also with the index of the
    // page just begun.
    void OnPageBegun(int pageIndex) override { m_output.FinishPages(m_document, pageIndex); }

private:
    CReportPrintEmployeeStatisticsTableBase& m_output;
    IReport& m_document;
    std::vector<qmt_data::IEmployee*> m_entries;
    bool m_allEmployees;
};

CReportPrintEmployeeStatisticsTableBase::CReportPrintEmployeeStatisticsTableBase(
    qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
    PrintSession session, const CReportStatisticsBase& statistics)
    : CReportPrintBase(settings, resources, ids, std::move(session)),
      CReportEmployeeStatisticsTableBase(statistics, settings), m_statistics(statistics)
{
}

// Bases are built in the order the class declares them, so CReportPrintBase is complete before
// GetOutputSettings() is evaluated for the second base.
CReportPrintEmployeeStatisticsTableBase::CReportPrintEmployeeStatisticsTableBase(
    CReportsApp& app, const CReportStatisticsBase& statistics)
    : CReportPrintBase(app), CReportEmployeeStatisticsTableBase(statistics, GetOutputSettings()),
      m_statistics(statistics)
{
}

std::u16string CReportPrintEmployeeStatisticsTableBase::GetTitle()
{
    return m_statistics.GetTitle();
}

std::u16string CReportPrintEmployeeStatisticsTableBase::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(m_statistics, onEachPage);
}

// The employee argument has three states: a null pointer means the table for all employees, a
// pointer to null the totals section, and a pointer to an employee that employee's section. The
// result is the size of the whole list, including items the caller had already put in.
int CReportPrintEmployeeStatisticsTableBase::GetCaptionItems(CaptionItems& items, bool continuation,
                                                             qmt_data::IEmployee* const* employee)
{
    const std::size_t first = items.size();
    if (employee != nullptr) {
        if (*employee != nullptr) {
            items.emplace_back(LoadCaptionString(StatisticsEmployeeCaption) + u":",
                               GetDisplayName(*employee));
            items.emplace_back(LoadCaptionString(StatisticsPersonnelNumberCaption) + u":",
                               Text((*employee)->GetPersonnelNumber()));
        } else {
            // The totals: one line across both columns, then a blank line.
            items.emplace_back(u"", LoadCaptionString(StatisticsTotalCaption));
            items.emplace_back(u" ", u" ");
        }
    }
    for (const auto& line : m_statistics.GetCaptionLines())
        items.push_back(line);
    // Only the first item added here is marked, not one that was in the list before. Without a
    // section and without caption lines nothing is added, and items[first] would lie past the end.
    if (continuation && items.size() > first)
        items[first].second = FormatPrintEmployeeCaption(items[first].second);
    return static_cast<int>(items.size());
}

// Builds one weight per column, so the result also fixes the column count. For example, widths
// {30, 15, 20} side by side with one period, four column captions and the amount column give {30,
// 15} and five times 10, seven columns; without names the five remain.
std::vector<int> CReportPrintEmployeeStatisticsTableBase::ColumnWeights(bool withNames) const
{
    std::vector<int> weights = m_relativeColumnWidths;
    // Brings the report's widths to exactly three, filling missing ones with 10 and cutting off
    // extra ones, so that the steps below can count on name, number and period positions.
    weights.resize(3, kValueColumnWeight);
    if (m_statistics.GetLayoutSideBySide()) {
        // With fewer than two periods the side by side layout has no period column, so the third
        // weight goes. Two are still left, which is what the erase below needs.
        if (m_statistics.GetPeriodCaptions().size() < 2)
            weights.pop_back();
        weights.insert(weights.end(), m_statistics.GetColumnCaptions().size(), kValueColumnWeight);
        if (IsAmountColumnShown())
            weights.push_back(kValueColumnWeight);
    } else {
        weights.insert(weights.end(), m_statistics.GetValueHeaders().size(), kValueColumnWeight);
    }
    if (!withNames)
        weights.erase(weights.begin(), weights.begin() + 2);
    return weights;
}

ITable* CReportPrintEmployeeStatisticsTableBase::CreateTable(IReport& document, qmt_data::IEmployee* const* section)
{
    const auto [firstTop, laterTop] = CaptionContentTops(document, section);
    ITable* table = document.CreateTable(0, laterTop, GetContentBottom(), firstTop);
    // The count comes from the same function as the widths in FinishTable, so the section argument
    // here and withNames there must agree: null goes with true, a section with false.
    table->SetColumnCount(static_cast<int>(ColumnWeights(section == nullptr).size()));
    return table;
}

void CReportPrintEmployeeStatisticsTableBase::AddHeaderRow(ITable& table, bool allEmployees)
{
    // The header needs no entry, as the sink reads it only in BeginRow, for body rows.
    TableSink sink(*this, table, allEmployees, nullptr);
    sink.BeginHeaderRow();
    WalkHeaderRow(allEmployees, StatisticsTableCaptions::Load(*this), sink);
}

// Fills exactly two columns in each row, either with two cells or, for the totals, with one cell
// spanning both, so that the model's cells after them stay in their columns.
void CReportPrintEmployeeStatisticsTableBase::AddLeadingCells(ITableRow& row, qmt_data::IEmployee* entry,
                                                              bool firstRow, bool lastRow)
{
    const std::u16string name = entry ? GetDisplayName(entry) : LoadCaptionString(StatisticsTotalCaption);
    std::vector<ITableCell*> cells;
    if (firstRow) {
        cells.push_back(AddCell(row, name, kAlignLeft));
        if (entry != nullptr)
            cells.push_back(AddCell(row, Text(entry->GetPersonnelNumber()), kAlignLeft));
        else
            cells.back()->SetColumnSpan(2);
    } else {
        // Empty below the first row; the name shows again when the entry
        // continues on a new page.
        const std::u16string continued = FormatPrintEmployeeCaption(name);
        cells.push_back(AddCell(row, u"", kAlignLeft));
        cells.back()->SetContinuedText(continued.c_str());
        if (entry != nullptr)
            cells.push_back(AddCell(row, u"", kAlignLeft));
        else
            cells.back()->SetColumnSpan(2);
    }
    // In an entry of three rows, the first two get pen -1 at top and bottom and the third only at
    // the top. Its bottom pen is left for AddEntryRows to set.
    for (ITableCell* cell : cells) {
        cell->GetStyle()->SetBorderPen(SideTop, -1);
        if (!lastRow)
            cell->GetStyle()->SetBorderPen(SideBottom, -1);
    }
}

std::vector<ITableRow*> CReportPrintEmployeeStatisticsTableBase::AddEntryRows(ITable& table,
                                                                              bool allEmployees,
                                                                              qmt_data::IEmployee* entry)
{
    const bool periods = m_statistics.GetPeriodCaptions().size() >= 2;
    const bool sideBySide = m_statistics.GetLayoutSideBySide();
    TableSink sink(*this, table, allEmployees, entry);
    WalkEntryRows(entry, StatisticsTableCaptions::Load(*this), sink);
    const std::vector<ITableRow*>& added = sink.AddedRows();
    // The totals tag goes on each cell of these rows, the name cells included, in addition to the
    // tags the sink has set.
    if (entry == nullptr)
        for (ITableRow* row : added)
            TagCells(*row, u"total-period");
    // The thick line closes an entry in the stacked layout, or side by side with two or more
    // periods; side by side with one period goes without it. The check for empty protects back(),
    // which needs at least one row.
    if (allEmployees && !added.empty() && (periods || !sideBySide)) {
        ITableRow* last = added.back();
        for (int i = 0; i < last->GetCellCount(); ++i)
            last->GetCell(i)->GetStyle()->SetBorderPen(SideBottom, Resources().dataTableThickPen);
    }
    // This copies the list, which belongs to the sink and ends with it.
    return added;
}

bool CReportPrintEmployeeStatisticsTableBase::ComposesPageAtATime() const
{
    return true;
}

// The widths and the table style have to be set before AddTable, since the rows are composed while
// the table is placed. The end position is read last, when the body is known.
int CReportPrintEmployeeStatisticsTableBase::FinishTable(ITable& table, bool withNames)
{
    const std::vector<int> weights = ColumnWeights(withNames);
    SetColumnWidthsByWeights(table, weights, GetPrintableWidth());
    ApplyStatisticsTableStyle(table);
    table.GetReport()->GetLastPage()->AddTable(&table);
    return table.GetEndY();
}

int CReportPrintEmployeeStatisticsTableBase::PrintContents(IReport& document)
{
    const std::size_t count = m_statistics.GetIncludedEmployees().size();
    // No employees leads to the single table path, which prints the no-data text; one employee
    // gets a section even if individual pages are off.
    const bool sections = count > 0 && (m_statistics.GetIndividualPages() || count == 1);
    return sections ? PrintSections(document) : PrintOneTable(document);
}

int CReportPrintEmployeeStatisticsTableBase::PrintOneTable(IReport& document)
{
    const int firstPage = document.GetPageCount() - 1;
    int y = CaptionContentTops(document, nullptr).first;
    BeginPageCaptions(firstPage);
    if (m_statistics.GetIncludedEmployees().empty()) {
        y = AddResourceTextRow(document, firstPage, y, kStatisticsNoDataStringId);
    } else {
        ITable* table = CreateTable(document, nullptr);
        // The page owns the table once it is added; a row that fails before
        // then must not leave it behind.
        std::unique_ptr<ITable> pending(table);
        AddHeaderRow(*table, true);
        EntryRows entries(*this, document, GetTableEntries(), true);
        // The source is a local of this block, so it can serve the table only while FinishTable
        // runs.
        table->SetRowSource(&entries);
        y = FinishTable(*table, true);
        pending.release();
    }
    EndPageCaptions(document);
    return y;
}

int CReportPrintEmployeeStatisticsTableBase::PrintSections(IReport& document)
{
    // This mode places the extra text itself, after each section, so the flag is set before the
    // first one.
    m_extraTextPlaced = true;
    const std::vector<qmt_data::IEmployee*> sections = GetTableEntries();
    int y = GetBodyTop();
    bool first = true;
    std::int64_t done = 0;
    // The loop variable is a reference so that &section points into the vector, which lasts until
    // the method ends. That pointer is never null, while the entry it points to is null for the
    // totals.
    for (qmt_data::IEmployee* const& section : sections) {
        StepReportOutput(done++, static_cast<std::int64_t>(sections.size()));
        if (!first) {
            // Each section begins a page: the pages before it are finished.
            document.AddPage();
            FinishPages(document, document.GetPageCount() - 1);
        }
        first = false;
        // Read afresh for each section, because the one before may have run over several pages.
        const int firstPage = document.GetPageCount() - 1;
        BeginPageCaptions(firstPage, &section);
        ITable* table = CreateTable(document, &section);
        std::unique_ptr<ITable> pending(table);
        AddHeaderRow(*table, false);
        EntryRows entry(*this, document, {section}, false);
        table->SetRowSource(&entry);
        y = FinishTable(*table, false);
        pending.release();
        EndPageCaptions(document);
        y = PlaceExtraTextAfterSection(document, y);
    }
    return y;
}

} // namespace qmt_reports
