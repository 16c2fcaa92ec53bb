#pragma once
// CReportPrintPeriodEmployeeListTableBase: prints a period list per
// employee: one list table of every selected employee under employee
// subheadings (list mode), or one section per employee, each on new pages
// (section mode: individual pages, or exactly one employee), with a caption
// on every page, amount rows, a total, and in section mode the extra text
// after each section.

#include "PeriodEmployeeListTableBase.h"
#include "ReportPrintBase.h"

#include <functional>

namespace qmt_reports {

class CReportPrintPeriodEmployeeListTableBase : public CReportPrintBase, public CReportPeriodEmployeeListTableBase
{
public:
    CReportPrintPeriodEmployeeListTableBase(qmt_settings::ISettings* settings,
                                            qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids,
                                            PrintSession session, const std::vector<qmt_data::IEmployee*>& employees,
                                            std::u16string periodText, bool individualPages,
                                            const std::vector<PeriodListColumn>& columns, const PeriodListRows& rows,
                                            std::u16string title, std::u16string extraText, bool showExtraText,
                                            bool extraTextOnEachPage);
    CReportPrintPeriodEmployeeListTableBase(CReportsApp& app, const std::vector<qmt_data::IEmployee*>& employees,
                                            std::u16string periodText, bool individualPages,
                                            const std::vector<PeriodListColumn>& columns, const PeriodListRows& rows,
                                            std::u16string title, std::u16string extraText, bool showExtraText,
                                            bool extraTextOnEachPage);

    int PrintContents(qmt_print_lib::IReport& document) override;
    // The rows come an employee at a time, pages finished as they fill.
    bool ComposesPageAtATime() const override;
    std::u16string GetTitle() override;
    std::u16string GetExtraText(bool& onEachPage) override;
    int GetCaptionItems(CaptionItems& items, bool continuation, qmt_data::IEmployee* const* employee) override;
    // A report's own styling of the rows given (the header's when the table
    // is made, then each batch's as it comes), before and after the list
    // style; the table's own styles may be set each time.
    virtual void OnBeforeListStyle(qmt_print_lib::ITable& table,
                                   const std::vector<qmt_print_lib::ITableRow*>& rows);
    virtual void OnAfterListStyle(qmt_print_lib::ITable& table,
                                  const std::vector<qmt_print_lib::ITableRow*>& rows);
    // The hooks and the list style over the rows.
    void StyleListRows(qmt_print_lib::ITable& table, const std::vector<qmt_print_lib::ITableRow*>& rows);

    void AddHeaderRows(qmt_print_lib::ITable& table, bool withEmployeeLine);
    void AddEmployeeRows(qmt_print_lib::ITable& table, qmt_data::IEmployee* employee, bool indented);
    // Adds a batch's body rows to the table.
    using AddBatchRows = std::function<void(qmt_print_lib::ITable& table, int batch)>;
    // The widths and styles, then the table placed with its body rows given
    // a batch at a time by `add`; answers the y below it.
    int FinishListTable(qmt_print_lib::ITable& table, int batches, const AddBatchRows& add);

    // The relative column widths: the report's defaults, then its setting.
    std::vector<int> m_relativeColumnWidths;

private:
    class ListRows;
    int ColumnCount() const;
    qmt_print_lib::ITable* CreateListTable(qmt_print_lib::IReport& document, int firstTop, int laterTop);
    int PrintListMode(qmt_print_lib::IReport& document);
    int PrintSectionMode(qmt_print_lib::IReport& document);
};

// An amount row: class "amount", one cell per text, the first indented on request.
qmt_print_lib::ITableRow* AddPrintAmountRow(qmt_print_lib::ITable& table,
                                            const std::vector<std::u16string>& texts, bool indented);

} // namespace qmt_reports
