#pragma once
// CReportPrintPeriodEmployeeListTableBase: prints a period list per
// employee: one list table of every selected employee under employee
// subheadings (list mode), or one section per employee, each on new pages
// (section mode: individual pages, or exactly one employee), with a caption
// on every page, amount rows, a total, and in section mode the extra text
// after each section.

#include "PeriodEmployeeListTableBase.h"
#include "ReportPrintBase.h"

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
    std::u16string GetTitle() override;
    std::u16string GetExtraText(bool& onEachPage) override;
    int GetCaptionItems(CaptionItems& items, bool continuation, qmt_data::IEmployee* const* employee) override;
    virtual void OnBeforeListStyle(qmt_print_lib::ITable& table);
    virtual void OnAfterListStyle(qmt_print_lib::ITable& table);

    void AddHeaderRows(qmt_print_lib::ITable& table, bool withEmployeeLine);
    void AddEmployeeRows(qmt_print_lib::ITable& table, qmt_data::IEmployee* employee, bool indented);
    int FinishListTable(qmt_print_lib::ITable& table);

    // The relative column widths: the report's defaults, then its setting.
    std::vector<int> m_relativeColumnWidths;

private:
    int ColumnCount() const;
    qmt_print_lib::ITable* CreateListTable(qmt_print_lib::IReport& document, int firstTop, int laterTop);
    int PrintListMode(qmt_print_lib::IReport& document);
    int PrintSectionMode(qmt_print_lib::IReport& document);
};

// An amount row: class "amount", one cell per text, the first indented on request.
void AddPrintAmountRow(qmt_print_lib::ITable& table, const std::vector<std::u16string>& texts, bool indented);

} // namespace qmt_reports
