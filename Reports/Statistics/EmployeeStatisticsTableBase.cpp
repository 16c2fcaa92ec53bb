/*
 * Turns computed employee statistics into table rows and feeds them, cell by cell, to a sink that
 * does the actual output. Two private walkers produce the rows, one for the side-by-side layout (a
 * row per period) and one for the stacked layout (a row per value), and both the Build functions
 * and WalkEntryRows go through them, so lists and tables agree. A caller takes the entries from
 * GetTableEntries, walks the header once and then walks the rows of each entry. Without a
 * statistics object the walks emit nothing and only the display names are of use.
 */
#include "EmployeeStatisticsTableBase.h"

#include <ReportBase.h>
#include <ReportSelection.h>
#include <StatisticsBase.h>
#include <qmt_settings.h>
#include <utility>

namespace qmt_reports {

// Members are initialised in the order the class declares them, so m_employees and m_displayNames
// have to be declared ahead of m_displayNameFormat, whose initialiser is passed both.
CReportEmployeeStatisticsTableBase::CReportEmployeeStatisticsTableBase(qmt_settings::ISettings* settings,
                                                                       std::vector<qmt_data::IEmployee*> employees)
    : m_employees(std::move(employees)),
      m_displayNameFormat(FormatReportEmployeeNames(settings, "ReportsStatisticsTableEmployeeDisplayNameFormat",
                                                    m_employees, m_displayNames)),
      m_showAmountRowAlways(ReadSettingFlag(settings, "ReportsEmployeeStatisticsTableShowAmountRowAlways", false))
{
}

CReportEmployeeStatisticsTableBase::CReportEmployeeStatisticsTableBase(const CReportStatisticsBase& statistics,
                                                                       qmt_settings::ISettings* settings)
    : CReportEmployeeStatisticsTableBase(settings, statistics.GetIncludedEmployees())
{
    // Only the address is kept, so the statistics must outlive this object.
    m_statistics = &statistics;
}

bool CReportEmployeeStatisticsTableBase::IsAmountColumnShown() const
{
    // A single value column gets an amount beside it only when the "show always" setting is on;
    // from two columns on, the per-employee amount option is enough.
    return m_statistics && m_statistics->GetAmountPerEmployee() &&
           (m_statistics->GetColumnCaptions().size() >= 2 || m_showAmountRowAlways);
}

// Calls row(index, count, cells, lastIsTotalPeriod) once per period entry. The cells are a buffer
// reused for the next row, so a callback that wants to keep them must copy them.
template <class Row>
void CReportEmployeeStatisticsTableBase::ForEachSideBySideRow(qmt_data::IEmployee* employee, Row&& row) const
{
    const CReportStatisticsBase::CPeriods* periods = m_statistics ? m_statistics->GetEntryPeriods(employee) : nullptr;
    if (periods == nullptr)
        return;
    const std::vector<std::u16string>& captions = m_statistics->GetPeriodCaptions();
    const std::size_t columns = m_statistics->GetColumnCaptions().size();
    const bool amount = IsAmountColumnShown();
    const auto& entries = periods->entries;
    // The last entry is the total period when it belongs to the last caption: with 4 captions,
    // period index 3 gives true and index 2 gives false. A lone period with one caption also gives
    // true, which is why WalkEntryRows checks for two captions as well.
    const bool lastIsTotalPeriod = !entries.empty() && captions.size() == entries.back()->periodIndex + 1;
    StatisticsSideBySideRow cells; // made again in place for each row
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const CReportStatisticsBase::CPeriodValueSets& entry = *entries[index];
        cells.clear();
        // With fewer than two captions there is no period column, and the row starts directly with
        // its values. WalkHeaderRow uses the same threshold, which keeps headers and cells
        // aligned.
        if (captions.size() >= 2 && entry.periodIndex < captions.size())
            cells.push_back(captions[entry.periodIndex]);
        for (std::size_t column = 0; column < columns; ++column)
            m_statistics->AppendColumnTexts(entry, column, cells);
        if (amount && entry.rowTotal)
            entry.rowTotal->AppendText(cells);
        row(index, entries.size(), cells, lastIsTotalPeriod);
    }
}

// Calls row(index, count, model) for each stacked row: per entry an optional period row, a row for
// each column that has values, and an optional amount row. As in the side-by-side walk, the model
// is reused between calls.
template <class Row>
void CReportEmployeeStatisticsTableBase::ForEachStackedRow(qmt_data::IEmployee* employee,
                                                           const std::u16string& amountLabel, Row&& row) const
{
    const CReportStatisticsBase::CPeriods* periods = m_statistics ? m_statistics->GetEntryPeriods(employee) : nullptr;
    if (periods == nullptr)
        return;
    const std::vector<std::u16string>& captions = m_statistics->GetPeriodCaptions();
    const std::vector<std::u16string>& columnCaptions = m_statistics->GetColumnCaptions();
    const auto columnsOf = [&](const CReportStatisticsBase::CPeriodValueSets& entry) {
        std::size_t present = 0;
        for (std::size_t column = 0; column < columnCaptions.size(); ++column)
            if (entry.Find(static_cast<std::int64_t>(column)) != nullptr)
                ++present;
        return present;
    };
    // Counts the columns present in this entry, not all captions, so one employee may have an
    // amount row in one period and none in another.
    const auto amountShown = [&](std::size_t present) {
        return m_statistics->GetAmountPerEmployee() && (present >= 2 || m_showAmountRowAlways);
    };
    // The rows of the entry, counted first: each row learns how many there are.
    std::size_t count = 0;
    // This pass must count exactly what the second one emits. Here a column counts if Find returns
    // something, there if AppendColumnTexts returns true, so the two have to agree. An entry with
    // a period caption, 3 present columns and an amount counts 1 + 3 + 1 = 5.
    for (const auto& entry : periods->entries) {
        const std::size_t present = columnsOf(*entry);
        count += (captions.size() >= 2 && entry->periodIndex < captions.size() ? 1 : 0) + present +
                 (amountShown(present) ? 1 : 0);
    }
    std::size_t index = 0;
    StatisticsStackedRow model; // made again in place for each row
    for (const auto& entry : periods->entries) {
        const bool totalPeriod = captions.size() == entry->periodIndex + 1;
        if (captions.size() >= 2 && entry->periodIndex < captions.size()) {
            model = {StatisticsRowKind::Period, {captions[entry->periodIndex]}, totalPeriod};
            row(index++, count, model);
        }
        std::size_t present = 0;
        for (std::size_t column = 0; column < columnCaptions.size(); ++column) {
            model.kind = StatisticsRowKind::Value;
            model.totalPeriod = totalPeriod;
            // Starts the row afresh with its caption; this also discards what a skipped column or
            // the previous row left in the buffer.
            model.cells.assign(1, columnCaptions[column]);
            if (!m_statistics->AppendColumnTexts(*entry, column, model.cells))
                continue;
            ++present;
            row(index++, count, model);
        }
        if (amountShown(present)) {
            model.kind = StatisticsRowKind::Amount;
            model.totalPeriod = totalPeriod;
            model.cells.assign(1, amountLabel);
            // Without a row total the amount row is still emitted, holding just its label, because
            // the count already includes it.
            if (entry->rowTotal)
                entry->rowTotal->AppendText(model.cells);
            row(index++, count, model);
        }
    }
}

// Appends to rows without clearing it, so the returned size includes whatever the caller had in
// there. The flag is reset first and stays false for an employee without entries.
std::size_t CReportEmployeeStatisticsTableBase::BuildSideBySideRows(qmt_data::IEmployee* employee,
                                                                   std::vector<StatisticsSideBySideRow>& rows,
                                                                   bool& lastIsTotalPeriod) const
{
    lastIsTotalPeriod = false;
    ForEachSideBySideRow(employee, [&](std::size_t, std::size_t, const StatisticsSideBySideRow& cells, bool lastIsTotal) {
        rows.push_back(cells);
        lastIsTotalPeriod = lastIsTotal;
    });
    return rows.size();
}

// Appends as well, and returns the size of the whole vector.
std::size_t CReportEmployeeStatisticsTableBase::BuildStackedRows(qmt_data::IEmployee* employee,
                                                                std::vector<StatisticsStackedRow>& rows,
                                                                const std::u16string& amountLabel) const
{
    ForEachStackedRow(employee, amountLabel,
                      [&](std::size_t, std::size_t, const StatisticsStackedRow& row) { rows.push_back(row); });
    return rows.size();
}

std::vector<qmt_data::IEmployee*> CReportEmployeeStatisticsTableBase::GetTableEntries() const
{
    if (!m_statistics)
        return {};
    std::vector<qmt_data::IEmployee*> entries = m_statistics->GetIncludedEmployees();
    // A null entry at the end stands for the total over all employees; it is added only for two or
    // more of them, so callers must expect a null pointer.
    if (m_statistics->GetAmountTotal() && entries.size() >= 2)
        entries.push_back(nullptr);
    return entries;
}

void CReportEmployeeStatisticsTableBase::WalkHeaderRow(bool allEmployees, const StatisticsTableCaptions& captions,
                                                       IStatisticsTableSink& sink) const
{
    if (!m_statistics)
        return;
    // WalkEntryRows emits no cells for these two leading columns; the caller has to supply them.
    if (allEmployees) {
        sink.AddHeaderCell(captions.name, StatisticsCellAlignment::Left);
        sink.AddHeaderCell(captions.personnelNumber, StatisticsCellAlignment::Left);
    }
    if (m_statistics->GetLayoutSideBySide()) {
        if (m_statistics->GetPeriodCaptions().size() >= 2)
            sink.AddHeaderCell(captions.period, StatisticsCellAlignment::Left);
        for (const std::u16string& caption : m_statistics->GetColumnCaptions())
            sink.AddHeaderCell(caption, StatisticsCellAlignment::Right);
        if (IsAmountColumnShown())
            sink.AddHeaderCell(captions.amount, StatisticsCellAlignment::Right);
        return;
    }
    // The stacked layout has no amount header, since the amount is a row there and not a column.
    sink.AddHeaderCell(m_statistics->GetFirstColumnHeader(), StatisticsCellAlignment::Left);
    for (const std::u16string& header : m_statistics->GetValueHeaders())
        sink.AddHeaderCell(header, StatisticsCellAlignment::Right);
}

void CReportEmployeeStatisticsTableBase::WalkEntryRows(qmt_data::IEmployee* entry,
                                                       const StatisticsTableCaptions& captions,
                                                       IStatisticsTableSink& sink) const
{
    if (!m_statistics)
        return;
    const bool periods = m_statistics->GetPeriodCaptions().size() >= 2;
    if (m_statistics->GetLayoutSideBySide()) {
        const bool amount = IsAmountColumnShown();
        ForEachSideBySideRow(entry, [&](std::size_t r, std::size_t count, const StatisticsSideBySideRow& cells,
                                        bool lastIsTotalPeriod) {
            sink.BeginRow(r, count);
            // The walker reports the same flag with each row, so it is narrowed to the last one
            // here: with 3 rows only r = 2 can be marked.
            const bool totalPeriod = periods && lastIsTotalPeriod && r + 1 == count;
            for (std::size_t c = 0; c < cells.size(); ++c) {
                StatisticsTableCell cell{cells[c]};
                cell.alignment = c == 0 && periods ? StatisticsCellAlignment::Left : StatisticsCellAlignment::Right;
                cell.amount = amount && c + 1 == cells.size();
                cell.totalPeriod = totalPeriod;
                sink.AddCell(cell);
            }
            sink.EndRow(false);
        });
        return;
    }
    ForEachStackedRow(entry, captions.amount, [&](std::size_t r, std::size_t count, const StatisticsStackedRow& model) {
        const bool periodRow = model.kind == StatisticsRowKind::Period;
        sink.BeginRow(r, count);
        for (std::size_t c = 0; c < model.cells.size(); ++c) {
            const bool first = c == 0;
            StatisticsTableCell cell{model.cells[c]};
            cell.alignment = first ? (periodRow ? StatisticsCellAlignment::Centre : StatisticsCellAlignment::Left)
                                   : StatisticsCellAlignment::Right;
            if (first && periodRow) {
                // The period caption is the only cell of its row and spans the caption column and
                // the value columns: 3 value headers give a span of 4.
                cell.columnSpan = static_cast<int>(m_statistics->GetValueHeaders().size()) + 1;
                cell.period = true;
            }
            cell.amount = model.kind == StatisticsRowKind::Amount;
            cell.totalPeriod = periods && model.totalPeriod;
            sink.AddCell(cell);
        }
        sink.EndRow(periodRow);
    });
}

const std::u16string& CReportEmployeeStatisticsTableBase::GetDisplayName(qmt_data::IEmployee* employee) const
{
    // The result is a reference, so an employee without an entry in the map needs an empty string
    // that outlives the call.
    static const std::u16string none;
    const auto found = m_displayNames.find(employee);
    return found != m_displayNames.end() ? found->second : none;
}

} // namespace qmt_reports
