/*
 * Turns the cells and events of a report into one output document and every failure into a result
 * code. Begin creates exactly one of three writers, for text, workbook or calendar, and the row
 * and cell methods choose their path by which of these pointers is set, not by the format setting.
 * Text rows are gathered cell by cell and handed over when the next row starts or at Save, while
 * workbook cells go out at once under a running row and column. Fail raises the codes, and
 * RunExport catches them, returns them and releases the writer.
 */
#include "ReportExportBase.h"

#include "ReportEntry.h"
#include "ReportSelection.h"

#include <EmployeeLists.h>
#include <FileToolkit.h>
#include <Unicode.h>
#include <qmt_filters.h>
#include <qmt_settings.h>

#include <charconv>
#include <cmath>

namespace qmt_reports {

using qmt_app_api::ReportExportCsv;
using qmt_app_api::ReportExportICalendar;
using qmt_app_api::ReportExportText;
using qmt_app_api::ReportExportXlsx;

namespace {

// Being noreturn, it lets callers use a pointer or a counter right after their check without
// another branch.
[[noreturn]] void Fail(int code)
{
    throw CReportsException(code);
}

} // namespace

// The two calendar limits are computed here, before ReadSettings runs in the body, because
// ReadSettings passes the current value of a member as the default for its key.
CReportExportBase::CReportExportBase(qmt_settings::ISettings* settings, qmt_app_api::IResourceModule* resources,
                                     const ReportResourceIds* ids, LogFunction log)
    : CReportOutputBase(settings, resources, ids),
      m_calendarMinDate(DateToDayNumber(1, 1, 1900)),
      m_calendarMaxDate(DateToDayNumber(12, 31, 2199)),
      m_log(std::move(log))
{
    ReadSettings();
}

// The log function holds a reference to the app, so the app must outlive this object.
CReportExportBase::CReportExportBase(CReportsApp& app)
    : CReportExportBase(app.GetSettings(), app.GetResources(), &app.GetResourceIds(),
                        [&app](const std::u16string& text) { app.Log(text); })
{
}

CReportExportBase::~CReportExportBase() = default;

// Each helper hands the member's present value to the settings as the fallback, so the member
// initialisers are the defaults of the keys. Without settings they all simply stay.
void CReportExportBase::ReadSettings()
{
    qmt_settings::ISettings* settings = GetOutputSettings();
    if (settings == nullptr)
        return;
    const auto text = [&](const char* key, std::u16string& value) { value = ReadOutputString(key, value); };
    const auto flag = [&](const char* key, bool& value) {
        value = settings->GetSetting(key, true)->GetBool(value);
    };
    const auto number = [&](const char* key, std::int32_t& value) {
        value = settings->GetSetting(key, true)->GetInt(value);
    };
    // Takes the first UTF-16 unit of the text, so ";x" gives ";". An empty text keeps the former
    // character, as there is no first unit to read.
    const auto character = [&](const char* key, char16_t& value) {
        const std::u16string read = ReadOutputString(key, std::u16string(1, value));
        if (!read.empty())
            value = read.front();
    };
    const auto date = [&](const char* key, DayNumber& value) {
        value = static_cast<DayNumber>(settings->GetSetting(key, true)->GetDate(static_cast<int>(value)));
    };
    text("ReportsExportPath", m_exportPath);
    number("ReportsExportFormat", m_exportFormat);
    flag("ReportsExportHeaderRow", m_exportHeaderRow);
    flag("ReportsExportExportDatabaseID", m_exportDatabaseId);
    flag("ReportsExportExportExtraText", m_exportExtraText);
    flag("ReportsExportCaption", m_caption);
    flag("ReportsExportCaptionGroup", m_captionGroup);
    flag("ReportsExportCaptionPeriod", m_captionPeriod);
    flag("ReportsExportCaptionFilter", m_captionFilter);
    text("ReportsExportInvalidDay", m_invalidDay);
    text("ReportsExportItemSeparator", m_itemSeparator);
    character("ReportsExportCsvDelimiter", m_csvDelimiter);
    character("ReportsExportCsvQuotationCharacter", m_csvQuote);
    number("ReportsExportCsvCodepage", m_csvCodePage);
    flag("ReportsExportCsvNewLineAfterLastRecord", m_csvNewLineAfterLastRecord);
    flag("ReportsExportCsvUseLocalizedDate", m_csvLocalizedDate);
    flag("ReportsExportCsvUseLocalizedTime", m_csvLocalizedTime);
    flag("ReportsExportCsvUseLocalizedDecimalSeparator", m_csvLocalizedDecimalSeparator);
    number("ReportsExportCsvDecimalPrecision", m_csvDecimalPrecision);
    number("ReportsExportExcelDecimalPrecision", m_excelDecimalPrecision);
    date("ReportsExportCalendarMinDate", m_calendarMinDate);
    date("ReportsExportCalendarMaxDate", m_calendarMaxDate);
    text("ReportsExportCalendarEmployeeDisplayNameFormat", m_calendarEmployeeNameFormat);
}

// The code starts as the unexpected failure and changes only after Save has returned or when a
// CReportsException brings its own, so the other two handlers need not set it. EndWriters stands
// after the handlers so that it runs on success and on failure alike.
int CReportExportBase::RunExport(const std::function<void()>& write) noexcept
{
    int code = qmt_app_api::ReportResultUnexpectedFailure;
    try {
        Begin();
        write();
        Save();
        code = qmt_app_api::ReportResultWritten;
    } catch (const CReportsException& e) {
        code = e.GetCode();
    } catch (const std::exception& e) {
        Log(u"export failed: ", e);
    } catch (...) {
    }
    EndWriters();
    return code;
}

// Swallows whatever the log function or the text conversion throws, so that a failing log can't
// replace the result code of the export. An exception that isn't a file's gives its what() text,
// read as UTF-8.
void CReportExportBase::Log(std::u16string_view what, const std::exception& e) const noexcept
{
    if (!m_log)
        return;
    try {
        // A file's failure names the system's reason (no space, no right).
        const auto* file = dynamic_cast<const ftk::CFileTkException*>(&e);
        m_log(std::u16string(what) +
              (file != nullptr ? file->GetErrorDescription() : qmt_unicode_lib::Utf8ToWide(e.what())));
    } catch (...) {
    }
}

// The peak is read first because it comes from the live writer, which the resets destroy. A second
// call changes nothing: with no writer left, GetPeakRowsHeld returns the stored value.
void CReportExportBase::EndWriters()
{
    m_peakRowsHeld = GetPeakRowsHeld();
    m_textFile.reset();
    m_textRow.clear();
    m_textRowOpen = false;
    m_workbook.reset();
    m_calendar.reset();
}

std::size_t CReportExportBase::GetPeakRowsHeld() const
{
    if (m_textFile)
        return m_textFile->GetPeakRowsHeld();
    if (m_workbook)
        return m_workbook->GetPeakRowsHeld();
    if (m_calendar)
        return m_calendar->GetPeakEventsHeld();
    return m_peakRowsHeld;
}

// Clears what an earlier run left, so the object can be used again. The peak is zeroed after
// EndWriters, which would otherwise store the former writer's number again. An unknown format
// fails with no writer set.
void CReportExportBase::Begin()
{
    EndWriters();
    m_peakRowsHeld = 0;
    m_currentRow = 0;
    m_nextColumn = 1;
    switch (m_exportFormat) {
    case ReportExportText:
    case ReportExportCsv: {
        // The text format is tab-separated whatever the CSV delimiter says, but shares its
        // quotation character. The writer below gets the same delimiter that FormatRow joins the
        // cells with; the two must agree.
        m_textFormat.m_delimiter = m_exportFormat == ReportExportText ? u'\t' : m_csvDelimiter;
        m_textFormat.m_quote = m_csvQuote;
        qmt_writers::CDelimitedTextWriter::Format format;
        format.delimiter = m_textFormat.m_delimiter;
        format.codePage = static_cast<std::uint32_t>(m_csvCodePage);
        format.lineBreakAfterLastRow = m_csvNewLineAfterLastRecord;
        m_textFile = std::make_unique<qmt_writers::CDelimitedTextWriter>(m_exportPath, format);
        break;
    }
    case ReportExportXlsx:
        m_workbook = m_exportPath.empty() ? std::make_unique<qmt_excel::CWorkbook>()
                                          : std::make_unique<qmt_excel::CWorkbook>(m_exportPath);
        if (m_log)
            m_workbook->SetLog(m_log);
        break;
    case ReportExportICalendar:
        m_calendar = std::make_unique<CICalCalendar>(m_exportPath);
        break;
    default:
        Fail(qmt_app_api::ReportResultFormatNotSupported);
    }
    ReloadUserFormats();
}

// Tests the flag and not the cells, so a row begun without cells is still written. The flag is set
// only while m_textFile exists, which is why the pointer isn't checked here.
void CReportExportBase::EndTextRow()
{
    if (!m_textRowOpen)
        return;
    m_textFile->AddRow(m_textFormat.FormatRow(m_textRow, 0), m_textRow.size());
    m_textRow.clear();
    m_textRowOpen = false;
}

void CReportExportBase::NewRow()
{
    StepEveryFewRows();
    if (m_textFile) {
        EndTextRow();
        m_textRowOpen = true;
    } else if (m_workbook) {
        // Tested before the increment: from row 1048575 the last row can still be begun, from
        // 1048576 it fails.
        if (m_currentRow >= qmt_excel::kMaxRow)
            Fail(qmt_app_api::ReportResultXlsxLimitExceeded);
        ++m_currentRow;
        m_nextColumn = 1;
    } else {
        Fail(qmt_app_api::ReportResultFormatNotSupported);
    }
}

// Three calls on row 5 give (5,1), (5,2) and (5,3). Column 16384 is still handed out and leaves
// the counter at 16385, so the next call fails. Each call uses up a column, so call it once per
// cell.
std::pair<std::int32_t, std::int32_t> CReportExportBase::NextXlsxCell()
{
    // A cell is only ever added after NewRow; one that comes first starts
    // the first row rather than being overwritten by it.
    if (m_currentRow == 0)
        m_currentRow = 1;
    if (m_currentRow > qmt_excel::kMaxRow || m_nextColumn > qmt_excel::kMaxColumn)
        Fail(qmt_app_api::ReportResultXlsxLimitExceeded);
    return {m_currentRow, m_nextColumn++};
}

void CReportExportBase::AddTextCell(std::u16string text)
{
    // A cell is only ever added after NewRow; a report that forgets it gets
    // a row rather than a crash.
    m_textRowOpen = true;
    m_textRow.push_back(std::move(text));
}

// The typed cell methods end here for the text formats, and for a calendar or no document too, so
// the unsupported-format code is raised in this one place for them.
void CReportExportBase::AddCell(std::u16string_view text)
{
    if (m_textFile) {
        AddTextCell(std::u16string(text));
    } else if (m_workbook) {
        const auto [row, column] = NextXlsxCell();
        m_workbook->AddString(row, column, text);
    } else {
        Fail(qmt_app_api::ReportResultFormatNotSupported);
    }
}

void CReportExportBase::AddResourceCell(int stringId)
{
    AddCell(LoadResourceString(stringId));
}

// A workbook gets a number and not its digits as text. The digits are ASCII, so widening them one
// by one is enough for the other path.
void CReportExportBase::AddIntegerCell(std::int32_t value)
{
    if (m_workbook) {
        const auto [row, column] = NextXlsxCell();
        m_workbook->AddCell(qmt_excel::CCellInteger(row, column, value));
        return;
    }
    const std::string digits = std::to_string(value);
    AddCell(std::u16string(digits.begin(), digits.end()));
}

// The localized path changes the precision on a copy, leaving the shared formatter as it is. The
// other path always writes a point and counts significant digits, not decimals: 1234.5678 gives
// "1234.57" at the default of -10, which stands for 6 digits, and "1.23e+03" at 3. Zero becomes 1
// digit, and more than 17 is cut to 17.
std::u16string CReportExportBase::FormatTextNumber(double value) const
{
    if (m_csvLocalizedDecimalSeparator) {
        qmt_toolkit::CNumberFormatter formatter = m_numberFormatter;
        formatter.m_precision = m_csvDecimalPrecision;
        return formatter.Format(value);
    }
    const int digits = m_csvDecimalPrecision > 0 ? std::min(m_csvDecimalPrecision, 17)
                                                  : (m_csvDecimalPrecision == 0 ? 1 : 6);
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    return std::u16string(buffer, result.ptr);
}

void CReportExportBase::AddNumberCell(double value)
{
    if (m_workbook) {
        const auto [row, column] = NextXlsxCell();
        m_workbook->AddCell(qmt_excel::CCellDouble(row, column, value, m_excelDecimalPrecision));
        return;
    }
    // The empty text still takes up a cell, so the values after it keep their columns.
    AddCell(std::isfinite(value) ? FormatTextNumber(value) : std::u16string());
}

// The two special day numbers are sorted out before any format is chosen, and their empty cell
// keeps the columns aligned.
void CReportExportBase::AddDateCell(DayNumber day)
{
    if (day == EmptyDayNumber || day == InvalidDayNumber) {
        AddCell(u"");
        return;
    }
    if (m_workbook) {
        const auto [row, column] = NextXlsxCell();
        std::uint32_t month = 0;
        std::uint32_t dayOfMonth = 0;
        std::uint32_t year = 0;
        // The parts come out as month, day, year, whereas AddDate takes day, month, year.
        DayNumberToDate(day, month, dayOfMonth, year);
        m_workbook->AddDate(row, column, static_cast<std::int32_t>(dayOfMonth),
                            static_cast<std::int32_t>(month), static_cast<std::int32_t>(year));
        return;
    }
    AddCell(FormatDate(day, m_csvLocalizedDate ? m_dateFormat.c_str() : u"Ymd"));
}

void CReportExportBase::AddTimeCell(const qmt_date_time::TTime& time)
{
    if (time.empty) {
        AddCell(u"");
        return;
    }
    if (m_workbook) {
        const auto [row, column] = NextXlsxCell();
        m_workbook->AddCell(qmt_excel::CCellTime(row, column, time.minutes, 0));
        return;
    }
    AddCell(time.Format(m_csvLocalizedTime ? m_timeFormat.c_str() : u"H:i"));
}

// Appends at the current position, so call it before the data rows. With all switches on, two
// named groups, a full period and a filter, it writes five rows: groups, start, end, filter and
// the blank one. Each line is a label cell followed by a value cell.
void CReportExportBase::AddCaption(std::u16string_view groupText, bool severalGroups, DayNumber start, DayNumber end,
                                   qmt_filters::IFilter* filter)
{
    if (!m_caption)
        return;
    const auto label = [&](int index) { AddCell(LoadCaptionString(index) + u":"); };
    if (m_captionGroup && !groupText.empty()) {
        NewRow();
        label(severalGroups ? 3 : 2);
        AddCell(groupText);
    }
    // Day numbers 0 and 1 are the invalid and the empty date. If either end is one of them, both
    // period rows are left out.
    if (m_captionPeriod && start >= 2 && end >= 2) {
        NewRow();
        label(7);
        AddDateCell(start);
        NewRow();
        label(8);
        AddDateCell(end);
    }
    if (m_captionFilter && filter != nullptr) {
        NewRow();
        label(9);
        const char16_t* name = filter->GetDisplayName();
        // A string view must not be built from a null pointer, so a filter without a name gets an
        // empty cell.
        AddCell(name ? std::u16string_view(name) : std::u16string_view());
    }
    // Depends only on its own switch, so the blank row comes even when none of the lines above was
    // written.
    if (m_blankRowAfterCaption) {
        NewRow();
        AddCell(u"");
    }
}

void CReportExportBase::AddCaptionWithGroups(const std::vector<qmt_data::IGroup*>& groups, bool unionMode,
                                             DayNumber start, DayNumber end, qmt_filters::IFilter* filter)
{
    AddCaption(FormatGroupNames(GetOutputSettings(), groups, unionMode), groups.size() > 1, start, end, filter);
}

// The open text row hasn't reached the writer yet, so its cells are counted too: a widest row of 5
// and an open row of 7 give 7.
std::int32_t CReportExportBase::GetColumnCount() const
{
    if (m_textFile)
        return static_cast<std::int32_t>(std::max(m_textFile->GetColumnCount(), m_textRow.size()));
    return m_workbook ? m_workbook->GetMaxColumn() : 0;
}

CICalCalendar& CReportExportBase::GetCalendar()
{
    if (!m_calendar)
        Fail(qmt_app_api::ReportResultFormatNotSupported);
    return *m_calendar;
}

// Rows and events share the counter, so 130 of them make two steps, at 64 and at 128.
void CReportExportBase::StepEveryFewRows()
{
    // A step the planner can cancel the export at; not every row, which
    // would cost more than a short row itself.
    if (++m_rowsBegun % 64 == 0)
        StepReportOutput(m_rowsBegun, 0);
}

// A null event is counted and dropped, without raising a code even when there is no calendar. The
// event is destroyed once the call is over.
void CReportExportBase::AddEvent(std::unique_ptr<CICalEvent> event)
{
    StepEveryFewRows();
    if (event)
        GetCalendar().AddEvent(*event);
}

// Changes start and end only when it returns true. With a window of 100 to 200, the period 50 to
// 150 becomes 100 to 150, an open start with end 150 gives the same, and 250 to 300 returns false
// because 250 lies after the cut end of 200.
bool CReportExportBase::ClipToCalendarWindow(DayNumber& start, DayNumber& end) const
{
    const bool openStart = start == InvalidDayNumber || start == EmptyDayNumber;
    const bool openEnd = end == InvalidDayNumber || end == EmptyDayNumber;
    const DayNumber first = openStart ? m_calendarMinDate : std::max(start, m_calendarMinDate);
    const DayNumber last = openEnd ? m_calendarMaxDate : std::min(end, m_calendarMaxDate);
    if (first > last)
        return false;
    start = first;
    end = last;
    return true;
}

void CReportExportBase::GetCalendarEmployeeNames(
    const std::vector<qmt_data::IEmployee*>& employees,
    std::vector<std::pair<qmt_data::IEmployee*, std::u16string>>& names) const
{
    qmt_toolkit::FormatEmployeeNames(names, employees, m_calendarEmployeeNameFormat,
                                     kDefaultCalendarEmployeeNameFormat);
}

// A missing path is reported before a missing document. Any exception from the writers is logged
// where it has a reason and replaced by the file code, which RunExport then returns.
void CReportExportBase::Save()
{
    if (m_exportPath.empty())
        Fail(qmt_app_api::ReportResultNoOutputPath);
    if (!m_textFile && !m_workbook && !m_calendar)
        Fail(qmt_app_api::ReportResultFormatNotSupported);
    try {
        if (m_textFile) {
            // No NewRow follows the last row, so it is handed over here or it would be lost. This
            // stands inside the try because adding a row can fail like the saving itself.
            EndTextRow();
            m_textFile->Save();
        } else if (m_workbook) {
            m_workbook->Save();
        } else {
            m_calendar->Save();
        }
    } catch (const std::exception& e) {
        Log(u"export file not written: ", e);
        Fail(qmt_app_api::ReportResultFileNotWritten);
    } catch (...) {
        Fail(qmt_app_api::ReportResultFileNotWritten);
    }
}

} // namespace qmt_reports
