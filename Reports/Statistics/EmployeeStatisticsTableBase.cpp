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

using CellTexts = std::map<std::uint64_t, std::map<std::int64_t, std::vector<std::u16string>>>;
using RowTotalTexts = std::map<std::uint64_t, std::vector<std::u16string>>;

// The cell and row-total texts of an employee, or of the totals for null;
// an employee without any gives empty maps.
std::pair<const CellTexts*, const RowTotalTexts*> TextsOf(const CReportStatisticsBase& statistics,
                                                         qmt_data::IEmployee* employee)
{
    static const CellTexts noCells;
    static const RowTotalTexts noTotals;
    if (!employee)
        return {&statistics.GetTotalCellTexts(), &statistics.GetTotalRowTotalTexts()};
    const auto cells = statistics.GetCellTexts().find(employee);
    const auto totals = statistics.GetRowTotalTexts().find(employee);
    return {cells != statistics.GetCellTexts().end() ? &cells->second : &noCells,
            totals != statistics.GetRowTotalTexts().end() ? &totals->second : &noTotals};
}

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
    const auto [cells, totals] = TextsOf(*m_statistics, employee);
    const bool amount = IsAmountColumnShown();
    for (const auto& [period, columns] : *cells) {
        StatisticsSideBySideRow& row = rows.emplace_back();
        if (captions.size() >= 2 && period < captions.size())
            row.push_back(captions[period]);
        for (const auto& [column, texts] : columns)
            row.insert(row.end(), texts.begin(), texts.end());
        if (amount)
            AppendRowTotal(*totals, period, row);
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
    const auto [cells, totals] = TextsOf(*m_statistics, employee);
    for (const auto& [period, columns] : *cells) {
        const bool totalPeriod = captions.size() == period + 1;
        if (captions.size() >= 2 && period < captions.size())
            rows.push_back({StatisticsRowKind::Period, {captions[period]}, totalPeriod});
        for (const auto& [column, texts] : columns) {
            StatisticsStackedRow& row = rows.emplace_back();
            row.totalPeriod = totalPeriod;
            row.cells.push_back(column >= 0 && static_cast<std::size_t>(column) < columnCaptions.size()
                                    ? columnCaptions[static_cast<std::size_t>(column)]
                                    : std::u16string());
            row.cells.insert(row.cells.end(), texts.begin(), texts.end());
        }
        if (m_statistics->GetAmountPerEmployee() && (columns.size() >= 2 || m_showAmountRowAlways)) {
            StatisticsStackedRow& row = rows.emplace_back();
            row.kind = StatisticsRowKind::Amount;
            row.totalPeriod = totalPeriod;
            row.cells.push_back(amountLabel);
            AppendRowTotal(*totals, period, row.cells);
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

const std::u16string& CReportEmployeeStatisticsTableBase::GetDisplayName(qmt_data::IEmployee* employee) const
{
    static const std::u16string none;
    const auto found = m_displayNames.find(employee);
    return found != m_displayNames.end() ? found->second : none;
}

} // namespace qmt_reports
