/*
 * Writes the rows of a statistics export into an export that has already been begun: an optional
 * caption, a notice when the range was cut, an optional header, the employees' rows, the totals
 * and the extra text. The cells common to the reports are made here, and the report's callbacks
 * add their own at the end of a row. Header and data rows test the same conditions for the
 * database id and the period dates, so the columns line up. Value sets are asked for one employee
 * at a time and written before the next request.
 */
#include "StatisticsExport.h"

#include <ReportEntry.h>
#include <ReportExportBase.h>
#include <qmt_data_employees.h>

namespace qmt_reports {

namespace {

constexpr int kDatabaseIdHeader = 51029;
constexpr int kLastNameHeader = 51011;
constexpr int kFirstNameHeader = 51012;
constexpr int kPersonnelNumberHeader = 51013;
constexpr int kPeriodStartHeader = 51050;
constexpr int kPeriodEndHeader = 51051;
constexpr int kTotalText = 50910;

const char16_t* Text(const char16_t* text)
{
    return text ? text : u"";
}

// Adds the two dates only when there are several periods. January to March cut by month has four,
// the whole range being the last, so its rows get dates; an uncut range has one and gets none,
// matching the header.
void AddPeriodCells(CReportExportBase& out, const CReportStatisticsBase& statistics,
                    const CReportStatisticsBase::CPeriodValueSets& entry)
{
    const std::vector<StatisticsPeriod>& periods = statistics.GetPeriods();
    if (periods.size() < 2 || entry.periodIndex >= periods.size())
        return;
    out.AddDateCell(periods[entry.periodIndex].first);
    out.AddDateCell(periods[entry.periodIndex].second);
}

} // namespace

void WriteStatisticsExportRows(CReportExportBase& out, const CReportStatisticsBase& statistics,
                               const StatisticsExportCells& cells)
{
    const bool severalPeriods = statistics.GetPeriods().size() >= 2;
    if (out.m_caption)
        out.AddCaptionWithGroups(statistics.GetReportGroups(), statistics.GetReportGroupsUnion(),
                                 statistics.GetStartDate(), statistics.GetEndDate(), nullptr);
    if (statistics.IsRangeCapped()) {
        out.NewRow();
        out.AddCell(RangeCappedCaptionEntry(statistics.GetMaximumDays()).second);
    }
    if (out.m_exportHeaderRow) {
        out.NewRow();
        if (out.m_exportDatabaseId)
            out.AddResourceCell(kDatabaseIdHeader);
        for (int header : {kLastNameHeader, kFirstNameHeader, kPersonnelNumberHeader})
            out.AddResourceCell(header);
        if (severalPeriods) {
            out.AddResourceCell(kPeriodStartHeader);
            out.AddResourceCell(kPeriodEndHeader);
        }
        if (cells.header)
            cells.header(out);
    }
    const std::vector<qmt_data::IEmployee*>& employees = statistics.GetIncludedEmployees();
    for (std::size_t done = 0; done < employees.size(); ++done) {
        qmt_data::IEmployee* employee = employees[done];
        StepReportOutput(static_cast<std::int64_t>(done), static_cast<std::int64_t>(employees.size()));
        // The answer lasts only until the next call, so these rows must be written before the loop
        // moves on.
        const CReportStatisticsBase::CPeriods* periods = statistics.ComputeEntryPeriods(employee);
        if (periods == nullptr)
            continue;
        for (const auto& entry : periods->entries) {
            out.NewRow();
            if (out.m_exportDatabaseId)
                out.AddIntegerCell(employee->GetID());
            out.AddCell(Text(employee->GetLastname()));
            out.AddCell(Text(employee->GetFirstname()));
            out.AddCell(Text(employee->GetPersonnelNumber()));
            AddPeriodCells(out, statistics, *entry);
            if (cells.values)
                cells.values(out, *entry);
        }
    }
    // With a single employee the totals would repeat that employee's rows, so they are left out.
    if (statistics.GetAmountTotal() && statistics.GetIncludedEmployees().size() >= 2)
        for (const auto& entry : statistics.GetTotalPeriods().entries) {
            out.NewRow();
            if (out.m_exportDatabaseId)
                out.AddCell(u"");
            out.AddResourceCell(kTotalText);
            // Blanks stand in for first name and personnel number, keeping the dates and values in
            // their columns.
            out.AddCell(u"");
            out.AddCell(u"");
            AddPeriodCells(out, statistics, *entry);
            if (cells.values)
                cells.values(out, *entry);
        }
    if (statistics.GetShowExtraText() && out.m_exportExtraText && !statistics.GetExtraText().empty()) {
        out.NewRow();
        out.NewRow();
        out.AddCell(statistics.GetExtraText());
    }
}

} // namespace qmt_reports
