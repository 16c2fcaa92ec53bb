#include "EmployeeStatisticsTableBase.h"

#include <ReportBase.h>
#include <ReportSelection.h>
#include <StatisticsBase.h>
#include <qmt_settings.h>
#include <utility>

namespace qmt_reports {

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
    m_statistics = &statistics;
}

bool CReportEmployeeStatisticsTableBase::IsAmountColumnShown() const
{
    return m_statistics && m_statistics->GetAmountPerEmployee() &&
           (m_statistics->GetColumnCaptions().size() >= 2 || m_showAmountRowAlways);
}

namespace {

using RowTotalTexts = std::map<std::uint64_t, std::vector<std::u16string>>;

void AppendRowTotal(const RowTotalTexts& totals, std::uint64_t period, std::vector<std::u16string>& cells)
{
    if (const auto found = totals.find(period); found != totals.end())
        cells.insert(cells.end(), found->second.begin(), found->second.end());
}

} // namespace

std::size_t CReportEmployeeStatisticsTableBase::BuildSideBySideRows(qmt_data::IEmployee* employee,
                                                                   std::vector<StatisticsSideBySideRow>& rows,
                                                                   bool& lastIsTotalPeriod) const
{
    lastIsTotalPeriod = false;
    if (!m_statistics)
        return rows.size();
    const std::vector<std::u16string>& captions = m_statistics->GetPeriodCaptions();
    const CReportStatisticsBase::EntryTexts texts = m_statistics->GetEntryTexts(employee);
    const bool amount = IsAmountColumnShown();
    for (const auto& [period, columns] : texts.cells) {
        StatisticsSideBySideRow& row = rows.emplace_back();
        if (captions.size() >= 2 && period < captions.size())
            row.push_back(captions[period]);
        for (const auto& [column, cellTexts] : columns)
            row.insert(row.end(), cellTexts.begin(), cellTexts.end());
        if (amount)
            AppendRowTotal(texts.rowTotals, period, row);
        lastIsTotalPeriod = captions.size() == period + 1;
    }
    return rows.size();
}

std::size_t CReportEmployeeStatisticsTableBase::BuildStackedRows(qmt_data::IEmployee* employee,
                                                                std::vector<StatisticsStackedRow>& rows,
                                                                const std::u16string& amountLabel) const
{
    if (!m_statistics)
        return rows.size();
    const std::vector<std::u16string>& captions = m_statistics->GetPeriodCaptions();
    const std::vector<std::u16string>& columnCaptions = m_statistics->GetColumnCaptions();
    const CReportStatisticsBase::EntryTexts texts = m_statistics->GetEntryTexts(employee);
    for (const auto& [period, columns] : texts.cells) {
        const bool totalPeriod = captions.size() == period + 1;
        if (captions.size() >= 2 && period < captions.size())
            rows.push_back({StatisticsRowKind::Period, {captions[period]}, totalPeriod});
        for (const auto& [column, cellTexts] : columns) {
            StatisticsStackedRow& row = rows.emplace_back();
            row.totalPeriod = totalPeriod;
            row.cells.push_back(column >= 0 && static_cast<std::size_t>(column) < columnCaptions.size()
                                    ? columnCaptions[static_cast<std::size_t>(column)]
                                    : std::u16string());
            row.cells.insert(row.cells.end(), cellTexts.begin(), cellTexts.end());
        }
        if (m_statistics->GetAmountPerEmployee() && (columns.size() >= 2 || m_showAmountRowAlways)) {
            StatisticsStackedRow& row = rows.emplace_back();
            row.kind = StatisticsRowKind::Amount;
            row.totalPeriod = totalPeriod;
            row.cells.push_back(amountLabel);
            AppendRowTotal(texts.rowTotals, period, row.cells);
        }
    }
    return rows.size();
}

std::vector<qmt_data::IEmployee*> CReportEmployeeStatisticsTableBase::GetTableEntries() const
{
    if (!m_statistics)
        return {};
    std::vector<qmt_data::IEmployee*> entries = m_statistics->GetIncludedEmployees();
    if (m_statistics->GetAmountTotal() && entries.size() >= 2)
        entries.push_back(nullptr);
    return entries;
}

void CReportEmployeeStatisticsTableBase::WalkHeaderRow(bool allEmployees, const StatisticsTableCaptions& captions,
                                                       IStatisticsTableSink& sink) const
{
    if (!m_statistics)
        return;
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
        std::vector<StatisticsSideBySideRow> rows;
        bool lastIsTotalPeriod = false;
        BuildSideBySideRows(entry, rows, lastIsTotalPeriod);
        const bool amount = IsAmountColumnShown();
        for (std::size_t r = 0; r < rows.size(); ++r) {
            sink.BeginRow(r, rows.size());
            const bool totalPeriod = periods && lastIsTotalPeriod && r + 1 == rows.size();
            for (std::size_t c = 0; c < rows[r].size(); ++c) {
                StatisticsTableCell cell{rows[r][c]};
                cell.alignment = c == 0 && periods ? StatisticsCellAlignment::Left : StatisticsCellAlignment::Right;
                cell.amount = amount && c + 1 == rows[r].size();
                cell.totalPeriod = totalPeriod;
                sink.AddCell(cell);
            }
            sink.EndRow(false);
        }
        return;
    }
    std::vector<StatisticsStackedRow> rows;
    BuildStackedRows(entry, rows, captions.amount);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const StatisticsStackedRow& model = rows[r];
        const bool periodRow = model.kind == StatisticsRowKind::Period;
        sink.BeginRow(r, rows.size());
        for (std::size_t c = 0; c < model.cells.size(); ++c) {
            const bool first = c == 0;
            StatisticsTableCell cell{model.cells[c]};
            cell.alignment = first ? (periodRow ? StatisticsCellAlignment::Centre : StatisticsCellAlignment::Left)
                                   : StatisticsCellAlignment::Right;
            if (first && periodRow) {
                cell.columnSpan = static_cast<int>(m_statistics->GetValueHeaders().size()) + 1;
                cell.period = true;
            }
            cell.amount = model.kind == StatisticsRowKind::Amount;
            cell.totalPeriod = periods && model.totalPeriod;
            sink.AddCell(cell);
        }
        sink.EndRow(periodRow);
    }
}

const std::u16string& CReportEmployeeStatisticsTableBase::GetDisplayName(qmt_data::IEmployee* employee) const
{
    static const std::u16string none;
    const auto found = m_displayNames.find(employee);
    return found != m_displayNames.end() ? found->second : none;
}

} // namespace qmt_reports
