/*
 * Gathers what the schedule-item lists have in common and turns it into captions, export cells and
 * print styling. The base constructor settles range, selection and switches, so a derived
 * constructor can collect its rows from finished members, which the output classes then read. The
 * free functions work on the export, table or rows handed to them and keep no report state.
 */
#include "ScheduleItemsKit.h"

#include <InsertTemplate.h>
#include <initializer_list>
#include <Time.h>
#include <qmt_data_employees.h>
#include <qmt_print_lib.h>

namespace qmt_reports {

CReportScheduleItemsListBase::CReportScheduleItemsListBase(const char* prefix, int titleStringId,
                                                           qmt_app_api::ReportOutputKind kind,
                                                           const ReportHost& host)
    : CReportBase(prefix, kind, host)
{
    SetTitle(LoadResourceString(titleStringId));
    // The month is set first because its dates are the defaults handed to the two ReadDate calls
    // below.
    GetCurrentMonthRange(m_start, m_end);
    LoadSettings();
    GetSelectedGroups(m_groups, m_unionMode);
    GetReportEmployees(m_employees, "");
    m_start = ReadDate("StartDate", m_start);
    m_end = ReadDate("EndDate", m_end);
    // A range longer than the bound is cut and says so; a reversed one
    // stays empty.
    m_maximumDays = ReadMaximumDays(Key("MaximumDays"), kDefaultMaximumReportDays);
    // Needs both dates and the bound, so it follows their reads. A reversed range skips the cut
    // and leaves the flag false.
    m_rangeCapped = HasRange() && CapRangeToBound(m_start, m_end, m_maximumDays);
    m_hideEmpty = ReadBool("HideEmpty", m_hideEmpty);
    m_individualPages = ReadBool("IndividualPages", m_individualPages);
}

std::u16string CReportScheduleItemsListBase::EventEmployeePart(const CReportExportBase& out,
                                                               qmt_data::IEmployee* employee,
                                                               const std::u16string& calendarName) const
{
    const char16_t* number = employee->GetPersonnelNumber();
    return out.FormatEmployeeName(calendarName, number ? number : u"");
}

std::u16string CReportScheduleItemsListBase::FormatSummary(const char16_t* defaultFormat,
                                                           const std::vector<qmt_toolkit::TemplateInsert>& inserts) const
{
    // The default goes in twice: for a setting that is missing and for a stored format that the
    // inserts do not fit.
    return qmt_toolkit::ExpandMessageTemplateOr(ReadString("CalendarExportSummaryFormat", defaultFormat),
                                                defaultFormat, inserts);
}

void CReportScheduleItemsListBase::WriteExportCaption(CReportExportBase& out) const
{
    out.AddCaptionWithGroups(m_groups, m_unionMode, m_start, m_end, GetFilter());
    if (m_rangeCapped) {
        out.NewRow();
        out.AddCell(RangeCappedCaptionEntry(m_maximumDays).second);
    }
}

void PrepareListOutput(const CReportScheduleItemsListBase& report, CReportPeriodEmployeeListTableBase& output)
{
    if (report.IsRangeCapped())
        output.SetRangeNote(RangeCappedCaptionEntry(report.GetMaximumDays()));
    // An empty source leaves the output on the rows it was constructed with.
    if (PeriodListRowSource source = report.RowSource())
        output.SetRowSource(std::move(source));
}

void AddEmployeeNameCells(CReportExportBase& out, qmt_data::IEmployee* employee)
{
    // A null text still makes a cell, so the cells after it stay in their columns.
    for (const char16_t* text : {employee->GetLastname(), employee->GetFirstname(), employee->GetPersonnelNumber()})
        out.AddCell(text ? text : u"");
}

void AddMinutesCell(CReportExportBase& out, std::int32_t minutes)
{
    // A time built by default reads the clock; the one copied here was built once.
    static const qmt_date_time::TTime prototype;
    qmt_date_time::TTime time = prototype;
    // The second modulo lifts negative values into the day, as % keeps the sign: -30 becomes 1410,
    // 1500 becomes 60 and 1440 becomes 0.
    time.minutes = ((minutes % 1440) + 1440) % 1440;
    time.empty = false;
    out.AddTimeCell(time);
}

void IndentPrintRowsWithoutAmounts(const std::vector<qmt_print_lib::ITableRow*>& rows)
{
    for (qmt_print_lib::ITableRow* row : rows) {
        if (row->GetPart()->IsHeader() || row->HasTag(u"amount"))
            continue;
        // A row without a first cell is passed over.
        if (qmt_print_lib::ITableCell* first = row->GetCell(0))
            first->AddTag(u"indented");
    }
}

void KeepPrintBodyOnOneLine(qmt_print_lib::ITable& table, const std::vector<qmt_print_lib::ITableRow*>& rows,
                            bool ellipsis)
{
    qmt_print_lib::ITableCellStyle& body = *table.GetBody()->GetStyle();
    // Set for the whole body; the subheading rows get a wrap of their own below, which has to win
    // over this one.
    body.SetWordWrap(-1);
    body.SetEllipsis(ellipsis ? 1 : -1);
    for (qmt_print_lib::ITableRow* row : rows)
        if (row->HasTag(u"subheading"))
            row->GetStyle()->SetWordWrap(1);
}

} // namespace qmt_reports
