#pragma once
// CReportHtmlPeriodEmployeeListTableBase: writes a period list per employee
// as HTML: one page with a list of every employee, or with individual pages
// an index page, one page per employee (numbered 1 to E) and a page of the
// total (E + 1).

#include "PeriodEmployeeListTableBase.h"
#include "ReportHtmlBase.h"

namespace qmt_reports {

class CReportHtmlPeriodEmployeeListTableBase : public CReportHtmlBase, public CReportPeriodEmployeeListTableBase
{
public:
    CReportHtmlPeriodEmployeeListTableBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                                           const ReportResourceIds* ids,
                                           const std::vector<qmt_data::IEmployee*>& employees, std::u16string periodText,
                                           bool individualPages, const std::vector<PeriodListColumn>& columns,
                                           const PeriodListRows& rows, std::u16string title, std::u16string extraText,
                                           bool showExtraText);
    CReportHtmlPeriodEmployeeListTableBase(CReportsApp& app, const std::vector<qmt_data::IEmployee*>& employees,
                                           std::u16string periodText, bool individualPages,
                                           const std::vector<PeriodListColumn>& columns, const PeriodListRows& rows,
                                           std::u16string title, std::u16string extraText, bool showExtraText);

    // 0, the code of a CReportsException, or 3 for any other failure.
    int Run() override;

    std::u16string FormatIndexPage();
    std::u16string FormatAllEmployeesPage();
    std::u16string FormatEmployeePage(qmt_data::IEmployee* employee);
    std::u16string FormatTotalPage();
    std::u16string FormatPeriodListPage(const std::u16string& body) const;
    std::u16string FormatCaption(qmt_data::IEmployee* employee, bool total);
    std::u16string FormatListTable(qmt_data::IEmployee* employee, bool total);
    void AddEmployeeRows(htk::CHtmlTable& table, qmt_data::IEmployee* employee, bool indented) const;

private:
    // Each page as the Format function above makes it, written to `out` as
    // it is made: the list table an employee's rows at a time.
    void Build();
    void WritePeriodListPage(const HtmlText& out, const std::u16string& caption,
                             const std::function<void(const HtmlText&)>& body) const;
    // The page of all employees (null), of one employee, or of the total.
    void WriteListPage(const HtmlText& out, qmt_data::IEmployee* employee, bool total);
    void WriteListTable(const HtmlText& out, qmt_data::IEmployee* employee, bool total);
};

// Amount rows: unless it is the total, a separator row (an hr of class
// "amount", "indented" on request) first; then a row of class "amount".
void AddHtmlAmountRows(htk::CHtmlTable& table, const std::vector<std::u16string>& texts, bool indented, bool total);

} // namespace qmt_reports
