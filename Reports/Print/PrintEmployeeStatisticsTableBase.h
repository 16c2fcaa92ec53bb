#pragma once
// CReportPrintEmployeeStatisticsTableBase: prints the result of a statistics
// report as the tables of the statistics outputs: one table for all
// employees (names and personnel numbers in the first two columns, the totals
// last), or each employee (and then the totals) in a section of its own pages
// when individual pages are asked for or only one employee is counted. The
// layout, side by side or stacked, is the report's; the rows come from the
// table model the HTML output reads as well.

#include "EmployeeStatisticsTableBase.h"
#include "ReportPrintBase.h"

namespace qmt_reports {

class CReportStatisticsBase;

class CReportPrintEmployeeStatisticsTableBase : public CReportPrintBase, public CReportEmployeeStatisticsTableBase
{
public:
    // The statistics are borrowed and must outlive the output.
    CReportPrintEmployeeStatisticsTableBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                                            const ReportResourceIds* ids, PrintSession session,
                                            const CReportStatisticsBase& statistics);
    CReportPrintEmployeeStatisticsTableBase(CReportsApp& app, const CReportStatisticsBase& statistics);

    int PrintContents(qmt_print_lib::IReport& document) override;
    // The rows of an entry come a batch each, pages finished as they fill.
    bool ComposesPageAtATime() const override;
    std::u16string GetTitle() override;
    std::u16string GetExtraText(bool& onEachPage) override;
    // For a section: the employee's name and personnel number (the totals'
    // heading for null), then the report's caption lines; the first value
    // marked as continued on later pages.
    int GetCaptionItems(CaptionItems& items, bool continuation, qmt_data::IEmployee* const* employee) override;

    // The column weights of the whole table (name, personnel number, period
    // or first column, then one per value cell); without the name columns
    // when each entry has pages of its own.
    std::vector<int> ColumnWeights(bool withNames) const;

    // The report's three relative widths (name, personnel number, period or
    // first column); the report fills them before printing.
    std::vector<int> m_relativeColumnWidths;

private:
    void AddHeaderRow(qmt_print_lib::ITable& table, bool allEmployees);
    // Answers the rows added.
    std::vector<qmt_print_lib::ITableRow*> AddEntryRows(qmt_print_lib::ITable& table, bool allEmployees,
                                                        qmt_data::IEmployee* entry);
    // The name cells of one row of an entry in the table for all employees.
    void AddLeadingCells(qmt_print_lib::ITableRow& row, qmt_data::IEmployee* entry, bool firstRow, bool lastRow);
    qmt_print_lib::ITable* CreateTable(qmt_print_lib::IReport& document, qmt_data::IEmployee* const* section);
    int FinishTable(qmt_print_lib::ITable& table, bool withNames);
    int PrintOneTable(qmt_print_lib::IReport& document);
    int PrintSections(qmt_print_lib::IReport& document);

    class TableSink;
    class EntryRows;

    const CReportStatisticsBase& m_statistics;
};

} // namespace qmt_reports
