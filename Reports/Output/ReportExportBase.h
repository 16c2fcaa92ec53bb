#pragma once
// CReportExportBase: the export side of a report. It turns the rows and
// cells a report produces into one file of the format "ReportsExportFormat"
// names: tab-separated text (1), CSV (2), an xlsx workbook (4) or an
// iCalendar file (8). It owns the document for one run, enforces the limits
// of the format, writes the caption rows that precede the data and reports
// every failure as a result code carried by CReportsException.
//
// A report's export class derives from its data class and from this base and
// implements Run, usually as RunExport with a function that writes its rows
// (or, for format 8, its events). The order is always: construct, Begin,
// rows and cells (or events), Save. The rows go to the format's writer as
// they come, which writes them a batch at a time to a temporary file in the
// target folder (the text formats to a scratch file, since a row is filled
// to the widest row of the file); Save finishes that file and renames it
// over the target. A failure keeps an older file, and a file that cannot be
// written is answered when the rows are done, after the codes of the rows.

#include "ReportBase.h"
#include "ReportOutputBase.h"

#include <DelimitedTextWriter.h>
#include <ICalCalendar.h>
#include <SharedHelpers.h>
#include <Workbook.h>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace qmt_filters {
class IFilter;
}
namespace qmt_data {
class IEmployee;
class IGroup;
}

namespace qmt_reports {

class CReportExportBase : public CReportOutputBase
{
public:
    using LogFunction = std::function<void(const std::u16string&)>;

    // Reads the export settings (with the user override). `log` receives the
    // writers' notes (texts cut to what a cell holds); none drops them.
    CReportExportBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                      const ReportResourceIds* ids, LogFunction log = {});
    // The host's settings and resources, the plug-in's tables and its log.
    explicit CReportExportBase(CReportsApp& app);
    ~CReportExportBase() override;

    // The report's export: a result code (0 written).
    virtual int Run() = 0;

    // Begin, the rows (or events) written by `write`, Save: 0, or the code of
    // the CReportsException raised on the way, or 3 for any other exception.
    // The writer and its temporary files are gone when it returns.
    int RunExport(const std::function<void()>& write) noexcept;

    // Begins the file of the configured format (code 8 for an unknown
    // format) with its writer, and takes the user's current date and time
    // formats. Without "ReportsExportPath" the rows are made and dropped.
    void Begin();
    // Whether a blank row follows the caption rows (on unless a report
    // writes rows of its own there).
    void SetBlankRowAfterCaption(bool blank) { m_blankRowAfterCaption = blank; }
    // A new row (xlsx: code 2 beyond row 1048576; iCalendar: code 8).
    void NewRow();
    // Cells appended to the current row (xlsx: code 2 beyond row 1048576 or
    // column 16384; iCalendar: code 8).
    void AddCell(std::u16string_view text);
    void AddResourceCell(int stringId);
    void AddIntegerCell(std::int32_t value);
    // Infinite and NaN values give an empty cell in every format.
    void AddNumberCell(double value);
    // The empty date (1) and the invalid date (0) give an empty text cell.
    void AddDateCell(DayNumber day);
    // An empty time gives an empty text cell.
    void AddTimeCell(const qmt_date_time::TTime& time);

    // The caption rows: group, period and filter lines as their switches say,
    // then a blank row; nothing when "ReportsExportCaption" is off.
    void AddCaption(std::u16string_view groupText, bool severalGroups, DayNumber start, DayNumber end,
                    qmt_filters::IFilter* filter);

    // AddCaption with the names of the groups joined as captions join them
    // (FormatGroupNames: union or intersection separators and brackets);
    // "several groups" when more than one is given.
    void AddCaptionWithGroups(const std::vector<qmt_data::IGroup*>& groups, bool unionMode, DayNumber start,
                              DayNumber end, qmt_filters::IFilter* filter);

    // Text formats: the cells of the widest row so far; xlsx: the highest
    // column used; iCalendar: 0.
    std::int32_t GetColumnCount() const;

    // The calendar of format 8 (code 8 for any other format).
    CICalCalendar& GetCalendar();
    // Writes an event to the calendar (code 8 for any other format).
    void AddEvent(std::unique_ptr<CICalEvent> event);

    // The most rows (or events) the run's writer held at once before it
    // wrote them: a batch, whatever the length of the file.
    std::size_t GetPeakRowsHeld() const;
    // Cuts a period to the window of "ReportsExportCalendarMinDate" and
    // "...MaxDate" (an open start or end, 0 or 1, reaches the window's edge);
    // false when the period lies outside it or ends before it starts.
    bool ClipToCalendarWindow(DayNumber& start, DayNumber& end) const;
    // (employee, display name) by "ReportsExportCalendarEmployeeDisplayNameFormat",
    // the default template when that does not parse.
    void GetCalendarEmployeeNames(const std::vector<qmt_data::IEmployee*>& employees,
                                  std::vector<std::pair<qmt_data::IEmployee*, std::u16string>>& names) const;

    // Finishes the file and puts it in place of "ReportsExportPath": code 6
    // when the path is empty, 5 when the file cannot be written (the older
    // file stays; the log names the reason), 8 for an unknown format.
    void Save();

    static constexpr const char16_t* kDefaultCalendarEmployeeNameFormat =
        u"${firstname!=\"\";\"%{lastname}, %{firstname}\";\"%{lastname}\"}";

    // The settings, as read by the constructor.
    std::u16string m_exportPath;
    std::int32_t m_exportFormat = qmt_app_api::ReportExportXlsx;
    bool m_exportHeaderRow = true;
    bool m_exportDatabaseId = true;
    bool m_exportExtraText = true;
    bool m_caption = true;
    bool m_captionGroup = true;
    bool m_captionPeriod = true;
    bool m_captionFilter = true;
    std::u16string m_invalidDay = u"///";
    std::u16string m_itemSeparator = u" | ";
    char16_t m_csvDelimiter = u',';
    char16_t m_csvQuote = u'"';
    std::int32_t m_csvCodePage = 65001;
    bool m_csvNewLineAfterLastRecord = false;
    bool m_csvLocalizedDate = true;
    bool m_csvLocalizedTime = true;
    bool m_csvLocalizedDecimalSeparator = true;
    std::int32_t m_csvDecimalPrecision = -10;
    std::int32_t m_excelDecimalPrecision = 10;
    DayNumber m_calendarMinDate;
    DayNumber m_calendarMaxDate;
    std::u16string m_calendarEmployeeNameFormat = kDefaultCalendarEmployeeNameFormat;

private:
    void ReadSettings();
    // The xlsx row and column of the next cell (code 2 beyond the sheet's
    // limits); moves to the column after it.
    std::pair<std::int32_t, std::int32_t> NextXlsxCell();
    // Appends a cell that is text in the text formats.
    void AddTextCell(std::u16string text);
    // Hands the text row being made to the writer.
    void EndTextRow();
    // Counts a row or event begun and tells the progress now and then.
    void StepEveryFewRows();
    std::u16string FormatTextNumber(double value) const;
    // Keeps what the writer held and lets it go with its temporary files.
    void EndWriters();
    // Hands `what` and the failure's reason to the log, if there is one.
    void Log(std::u16string_view what, const std::exception& e) const noexcept;

    std::unique_ptr<qmt_writers::CDelimitedTextWriter> m_textFile;
    // The quoting of a text row's cells, and the cells of the row being made.
    qmt_toolkit::CCsvTable m_textFormat;
    qmt_toolkit::CCsvTable::Row m_textRow;
    bool m_textRowOpen = false;
    std::unique_ptr<qmt_excel::CWorkbook> m_workbook;
    std::unique_ptr<CICalCalendar> m_calendar;
    std::size_t m_peakRowsHeld = 0;
    std::int64_t m_rowsBegun = 0;
    bool m_blankRowAfterCaption = true;
    std::int32_t m_currentRow = 0;
    std::int32_t m_nextColumn = 1;
    LogFunction m_log;
};

// The export of a report that needs nothing of its own to be built: the
// report's data class `Data` (built from the output kind and the host) made
// for the export, with the export over it. The report writes its rows in
// Run.
template <class Data> class TReportExportOf : public Data, public CReportExportBase
{
public:
    explicit TReportExportOf(CReportsApp& app)
        : Data(qmt_app_api::ReportOutputExport, ReportHost::FromApp(app)), CReportExportBase(app)
    {
    }
    // Without the plug-in: the host's services, resources and tables given.
    TReportExportOf(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                    const ReportResourceIds* ids)
        : Data(qmt_app_api::ReportOutputExport, host), CReportExportBase(host.settings, resources, ids)
    {
    }
};

} // namespace qmt_reports
