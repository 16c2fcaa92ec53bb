#pragma once
// What the three schedule-item lists (notes, schedule items, surcharge
// times) share: the data of a period list per employee over a date range
// (the selection, the range, hide-empty and individual pages, the columns
// and rows of print and HTML, the amount rows), the employee part of their
// calendar events, and their print, HTML and export outputs, which combine a
// report's data class with the framework's output bases.
//
// A report class for these outputs derives from CReportScheduleItemsListBase,
// has a constructor (ReportOutputKind, const ReportHost&), and implements
// DefaultPrintWidths, WriteExportRows and WriteEvents.

#include <HtmlPeriodEmployeeListTableBase.h>
#include <MasterDataHelpers.h>
#include <PeriodEmployeeListTableBase.h>
#include <PrintPeriodEmployeeListTableBase.h>
#include <ReportBase.h>
#include <ReportExportBase.h>
#include <ReportsApp.h>
#include <StatisticsReportKit.h>

#include <string>
#include <vector>

namespace qmt_data {
class IGroup;
}
namespace qmt_print_lib {
class IReport;
class ITable;
}
namespace qmt_draw {
class IDeviceContext;
}

namespace qmt_reports {

class CReportScheduleItemsListBase : public CReportBase
{
public:
    // Sets the title (string titleStringId) and the current month, reads the
    // common keys, the selected groups and employees, then the prefixed
    // "StartDate", "EndDate", "MaximumDays" (the bound of the range, default
    // three years: a longer range is cut), "HideEmpty" and "IndividualPages".
    CReportScheduleItemsListBase(const char* prefix, int titleStringId, qmt_app_api::ReportOutputKind kind,
                                 const ReportHost& host);

    // The relative print widths before the report's width setting.
    virtual std::vector<int> DefaultPrintWidths() const = 0;
    // The table rows of the text, CSV and xlsx exports, and the events of
    // the calendar export.
    virtual void WriteExportRows(CReportExportBase& out) const = 0;
    virtual void WriteEvents(CReportExportBase& out) const = 0;
    // The filter the list runs with, for the captions; none in the base.
    virtual qmt_filters::IFilter* GetFilter() const { return nullptr; }
    // A list that makes an employee's rows when print or HTML asks for them
    // (instead of m_rows) gives where from; none in the base.
    virtual PeriodListRowSource RowSource() const { return {}; }
    // The printed table's own styling of the rows given (the header's, then
    // each batch of body rows), before and after the list style of the
    // period lists; the base leaves the table as the list style makes it.
    virtual void StylePrintTableBeforeList(qmt_print_lib::ITable&,
                                           const std::vector<qmt_print_lib::ITableRow*>&) const
    {
    }
    virtual void StylePrintTableAfterList(qmt_print_lib::ITable&,
                                          const std::vector<qmt_print_lib::ITableRow*>&) const
    {
    }

    // A stored end before the start leaves the range empty: nothing is
    // collected for it.
    bool HasRange() const { return m_start <= m_end; }
    // Whether the range was longer than its bound and cut to it.
    bool IsRangeCapped() const { return m_rangeCapped; }
    std::int32_t GetMaximumDays() const { return m_maximumDays; }
    // The range as plain dates.
    std::u16string FormatRange() const { return FormatPeriod(m_start, m_end, -1); }
    // "name (number)" for the employee's calendar name; the name alone
    // without a number.
    std::u16string EventEmployeePart(const CReportExportBase& out, qmt_data::IEmployee* employee,
                                     const std::u16string& calendarName) const;
    // The prefixed "CalendarExportSummaryFormat" expanded with the inserts;
    // the default when the stored format does not fit them.
    std::u16string FormatSummary(const char16_t* defaultFormat,
                                 const std::vector<qmt_toolkit::TemplateInsert>& inserts) const;
    // The caption rows of a table export, and the row that says the range
    // was cut.
    void WriteExportCaption(CReportExportBase& out) const;
    // Drops the employees the predicate refuses, keeping the order.
    template <typename Predicate> void KeepEmployees(Predicate keep)
    {
        std::erase_if(m_employees, [&](qmt_data::IEmployee* employee) { return !keep(employee); });
    }

    std::vector<qmt_data::IGroup*> m_groups;
    bool m_unionMode = true;
    // The selection in its order, reduced by the report's own rules.
    std::vector<qmt_data::IEmployee*> m_employees;
    DayNumber m_start = 0;
    DayNumber m_end = 0;
    std::int32_t m_maximumDays = kDefaultMaximumReportDays;
    bool m_rangeCapped = false;
    bool m_hideEmpty = false;
    bool m_individualPages = false;

    // Print and HTML only.
    std::vector<PeriodListColumn> m_columns;
    PeriodListRows m_rows;
    bool m_amountPerEmployee = false;
    bool m_amountTotal = false;
    PeriodListAmounts m_amountRows;
    std::vector<std::u16string> m_totalRow;
};

// Printed list styling of the lists with amounts, on the rows given: the
// first cell of every body row but the amount rows is indented; the body's
// texts stay on one line (cut with or without an ellipsis) while its
// subheadings wrap.
void IndentPrintRowsWithoutAmounts(const std::vector<qmt_print_lib::ITableRow*>& rows);
void KeepPrintBodyOnOneLine(qmt_print_lib::ITable& table, const std::vector<qmt_print_lib::ITableRow*>& rows,
                            bool ellipsis);

// What a list's print and HTML take from its data besides the rows given:
// the note of a cut range and, for a list that makes an employee's rows when
// asked, its row source.
void PrepareListOutput(const CReportScheduleItemsListBase& report,
                       CReportPeriodEmployeeListTableBase& output);

// The employee's last name, first name and personnel number as text cells.
void AddEmployeeNameCells(CReportExportBase& out, qmt_data::IEmployee* employee);
// Minutes as a time cell of the export (taken modulo one day).
void AddMinutesCell(CReportExportBase& out, std::int32_t minutes);
// A time-of-day end of 0 stands for 24:00.
inline std::int32_t EndMinutes(std::int32_t end)
{
    return end == 0 ? 1440 : end;
}

template <typename Report> class CScheduleItemsExport final : public Report, public CReportExportBase
{
public:
    explicit CScheduleItemsExport(CReportsApp& app)
        : Report(qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)), CReportExportBase(app)
    {
    }
    CScheduleItemsExport(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                         const ReportResourceIds* ids)
        : Report(qmt_app_api::ReportOutputExport, host), CReportExportBase(host.settings, resources, ids)
    {
    }
    int Run() override
    {
        return RunExport([this] {
            if (m_exportFormat == qmt_app_api::ReportExportICalendar)
                Report::WriteEvents(*this);
            else
                Report::WriteExportRows(*this);
        });
    }
};

template <typename Report> class CScheduleItemsHtml final : public Report, public CReportHtmlPeriodEmployeeListTableBase
{
public:
    explicit CScheduleItemsHtml(CReportsApp& app)
        : Report(qmt_app_api::ReportOutputHtml, ReportHost::FromApp(app)),
          CReportHtmlPeriodEmployeeListTableBase(app, Report::m_employees, Report::FormatRange(),
                                                 Report::m_individualPages, Report::m_columns, Report::m_rows,
                                                 this->CReportBase::GetTitle(), this->CReportBase::GetExtraText(),
                                                 this->CReportBase::GetShowExtraText())
    {
        Prepare();
    }
    CScheduleItemsHtml(const ReportHost& host, qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids)
        : Report(qmt_app_api::ReportOutputHtml, host),
          CReportHtmlPeriodEmployeeListTableBase(host.settings, resources, ids, Report::m_employees,
                                                 Report::FormatRange(), Report::m_individualPages,
                                                 Report::m_columns, Report::m_rows, this->CReportBase::GetTitle(),
                                                 this->CReportBase::GetExtraText(),
                                                 this->CReportBase::GetShowExtraText())
    {
        Prepare();
    }

private:
    void Prepare()
    {
        SetItems(Report::m_amountPerEmployee, Report::m_amountTotal, Report::m_amountRows, Report::m_totalRow);
        SetActiveFilter(Report::GetFilter());
        PrepareListOutput(*this, *this);
        m_reportStyleSheet = this->CReportBase::ReadString("HtmlCSS", u"");
    }
};

template <typename Report>
class CScheduleItemsPrint final : public Report, public CReportPrintPeriodEmployeeListTableBase
{
public:
    explicit CScheduleItemsPrint(CReportsApp& app)
        : Report(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)),
          CReportPrintPeriodEmployeeListTableBase(
              app, Report::m_employees, Report::FormatRange(), Report::m_individualPages, Report::m_columns,
              Report::m_rows, this->CReportBase::GetTitle(), this->CReportBase::GetExtraText(),
              this->CReportBase::GetShowExtraText(), this->CReportBase::GetShowExtraTextOnEachPage())
    {
        SetItems(Report::m_amountPerEmployee, Report::m_amountTotal, Report::m_amountRows, Report::m_totalRow);
        SetActiveFilter(Report::GetFilter());
        PrepareListOutput(*this, *this);
        m_relativeColumnWidths = ApplyWidthOverrides(
            Report::DefaultPrintWidths(), this->CReportBase::ReadString("PrintDataTableRelativeColumnWidth", u""));
    }
    void OnBeforeListStyle(qmt_print_lib::ITable& table,
                           const std::vector<qmt_print_lib::ITableRow*>& rows) override
    {
        Report::StylePrintTableBeforeList(table, rows);
    }
    void OnAfterListStyle(qmt_print_lib::ITable& table,
                          const std::vector<qmt_print_lib::ITableRow*>& rows) override
    {
        Report::StylePrintTableAfterList(table, rows);
    }
    // The period list's title and extra text, not the data class's.
    std::u16string GetTitle() override { return CReportPrintPeriodEmployeeListTableBase::GetTitle(); }
    std::u16string GetExtraText(bool& onEachPage) override
    {
        return CReportPrintPeriodEmployeeListTableBase::GetExtraText(onEachPage);
    }
};

// The print, HTML and export entries of a schedule-item list.
template <typename Report> struct ScheduleItemsOutputs
{
    static int Print(qmt_app_api::CPluginApp& app, qmt_print_lib::IReport* document, qmt_draw::IDeviceContext* dc,
                     qmt_draw::IDeviceContext* attributeDc)
    {
        if (document == nullptr)
            throw CReportsException(qmt_app_api::ReportResultUnexpectedFailure);
        CScheduleItemsPrint<Report> output(StatisticsReportsApp(app));
        return output.Print(document, dc, attributeDc);
    }
    static int CreateHtml(qmt_app_api::CPluginApp& app)
    {
        CScheduleItemsHtml<Report> output(StatisticsReportsApp(app));
        return output.Run();
    }
    static int Export(qmt_app_api::CPluginApp& app)
    {
        CScheduleItemsExport<Report> output(StatisticsReportsApp(app));
        return output.Run();
    }
};

} // namespace qmt_reports
