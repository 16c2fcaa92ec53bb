#pragma once
// CReportHtmlEmployeeStatisticsTableBase: writes the result of a statistics
// report as HTML: one page with a table for all employees, or with
// individual pages an index page, one page per employee (numbered 1 to E) and
// a page of the totals (E + 1); a single employee gets his page alone. The
// table is side by side (a row per employee and period) or stacked (a row per
// column of each period), as the report says.

#include "EmployeeStatisticsTableBase.h"
#include "ReportHtmlBase.h"

namespace qmt_reports {

class CReportStatisticsBase;

class CReportHtmlEmployeeStatisticsTableBase : public CReportHtmlBase, public CReportEmployeeStatisticsTableBase
{
public:
    // The statistics are borrowed and must outlive the output.
    CReportHtmlEmployeeStatisticsTableBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                                           const ReportResourceIds* ids, const CReportStatisticsBase& statistics);
    CReportHtmlEmployeeStatisticsTableBase(CReportsApp& app, const CReportStatisticsBase& statistics);

    // 0, the code of a CReportsException, or 3 for any other failure.
    int Run() override;

    std::u16string FormatCombinedPage();
    std::u16string FormatIndexPage();
    std::u16string FormatEmployeePage(qmt_data::IEmployee* employee);
    std::u16string FormatTotalPage();
    // The employee's name and personnel number (or the totals' heading),
    // then the report's caption lines.
    std::u16string FormatPageCaption(qmt_data::IEmployee* employee, bool total);
    // The table for all employees (allEmployees), or of one entry (null:
    // the totals); the no-data note when nobody is included.
    std::u16string FormatStatisticsTable(bool allEmployees, qmt_data::IEmployee* entry);

private:
    // Each page as the Format function above makes it, written to `out` as
    // it is made: the statistics table an entry's rows at a time.
    void Build();
    void WritePage(const HtmlText& out, const std::u16string& caption,
                   const std::function<void(const HtmlText&)>& content) const;
    void WriteCombinedPage(const HtmlText& out);
    void WriteEmployeePage(const HtmlText& out, qmt_data::IEmployee* employee);
    void WriteTotalPage(const HtmlText& out);
    void WriteStatisticsTable(const HtmlText& out, bool allEmployees, qmt_data::IEmployee* entry);
    // The name cells of an entry's first row in the table for all employees.
    void AddLeadingCells(htk::CHtmlTableRow& row, qmt_data::IEmployee* entry, int rowCount) const;

    class TableSink;

    const CReportStatisticsBase& m_statistics;
};

} // namespace qmt_reports
