/*
 * Turns a built roster report into its three outputs: an export table, an HTML page and printed
 * pages. All three read the same report object, walk its grid rows and days, and append the
 * collected notes when these are asked for, so BuildRoster must have run before an output is
 * produced. The export fetches its cells straight from the report, while HTML and print hand the
 * report's roster list to a row header and a grid object that decide texts, colours and borders.
 * Print first cuts the range into pieces with plain layout functions, puts a callback per piece on
 * the pages, and the callback later draws that piece.
 */
#include "RosterOutputs.h"

#include <HtmlElements.h>
#include <InsertTemplate.h>
#include <RelativeDates.h>
#include <ReportEntry.h>
#include <UserFormats.h>
#include <qmt_data.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

#include <algorithm>
#include <cstdio>

namespace qmt_reports {

namespace {

constexpr int kEmployeeHeader = 51083;
constexpr int kNotesHeading = 51290;
constexpr int kIdTitle = 51000;
constexpr int kDatabaseIdTitle = 51029;
constexpr int kLastNameTitle = 51011;
constexpr int kFirstNameTitle = 51012;
constexpr int kPersonnelNumberTitle = 51013;
constexpr int kDateTitle = 51001;
constexpr int kNoteTitle = 51034;
// A template text: the week number is inserted into it before it becomes the heading of a week
// cell.
constexpr int kWeekCaption = 1040;
// Base of a block of consecutive strings; the value of GetWeekday is added to it, so the order of
// these strings must follow that numbering.
constexpr int kLongWeekdayNames = 1000;
constexpr int kContinuationCaption = 31510;

// Used when "ReportRosterHtmlCSS" is not set. The selectors rely on the class names roster,
// row-header and no-bottom-border that the HTML code below puts on its elements, so both must be
// renamed together.
constexpr const char16_t* kDefaultRosterCss =
    u"table.roster { border-collapse: collapse; white-space: nowrap; }\n"
    u"table.roster th, table.roster td { border: 1px solid black; padding: 5px; }\n"
    u"table.roster tr:last-child th { border-bottom: 2px solid #000000; }\n"
    u"table.roster th.row-header { border-bottom: 2px solid #000000; }\n"
    u"table.roster tr.no-bottom-border { border-bottom-style: hidden; }\n"
    u"table.roster .split { padding: 0px; height: 100%; }\n"
    u"table.roster div.split-outer { position: relative; height: 100% }\n"
    u"table.roster div.split-content { position: relative; z-index: 1; padding: 5px; }\n"
    u"table.roster div.split-left { position: absolute; left: 0px; top: 0px; width: 50%; height: 100%; }";

// The data getters return raw pointers, and building a string or string view from a null pointer
// is undefined behaviour, so null becomes an empty text first.
const char16_t* Text(const char16_t* text)
{
    return text != nullptr ? text : u"";
}

// Null settings give a null setting, which the readers below turn into their fallback, so an
// output can be built without any settings.
qmt_settings::ISetting* Get(qmt_settings::ISettings* settings, const std::string& key)
{
    return settings != nullptr ? settings->GetSetting(key.c_str(), true) : nullptr;
}
std::u16string ReadText(qmt_settings::ISettings* settings, const std::string& key, const std::u16string& fallback)
{
    return ReadSettingText(settings, key, fallback);
}
double ReadDouble(qmt_settings::ISettings* settings, const std::string& key, double fallback)
{
    qmt_settings::ISetting* setting = Get(settings, key);
    return setting != nullptr ? setting->GetDouble(fallback) : fallback;
}
COLORREF ReadColour(qmt_settings::ISettings* settings, const std::string& key, COLORREF fallback)
{
    qmt_settings::ISetting* setting = Get(settings, key);
    return setting != nullptr ? setting->GetColor(fallback) : fallback;
}

// Asks for the fixed, the modified and the custom shift in turn; the first kind that is present
// decides, even when its workplace is null. An item of none of these kinds yields null, and the
// export then leaves the workplace out.
qmt_data::IWorkplace* WorkplaceOf(qmt_data::IScheduleItem* item)
{
    if (item == nullptr)
        return nullptr;
    if (qmt_data::IFixedShift* fixed = item->GetFixedShift())
        return fixed->GetWorkplace();
    if (qmt_data::IModifiedShift* modified = item->GetModifiedShift())
        return modified->GetWorkplace();
    if (qmt_data::ICustomShift* custom = item->GetCustomShift())
        return custom->GetWorkplace();
    return nullptr;
}

// What a page callback needs to draw its piece. The piece is a copy and so does not depend on the
// list of pieces, but owner and document are plain pointers that must still be valid when the
// callback runs.
struct RosterPieceInfo final : qmt_print_lib::IPageCallbackInfoBase
{
    CReportRosterPrintBase* owner = nullptr;
    qmt_print_lib::IReport* document = nullptr;
    RosterPiece piece;
};

// The context arrives as the general base type, so the cast is checked and a foreign or null
// context just reports false.
bool DrawRosterPieceCallback(qmt_draw::IDeviceContext* dc, int, qmt_print_lib::IPageCallbackInfoBase* context)
{
    auto* info = dynamic_cast<RosterPieceInfo*>(context);
    if (dc == nullptr || info == nullptr)
        return false;
    try {
        info->owner->DrawRosterPiece(*dc, *info->document, info->piece);
    } catch (...) {
        return false; // a page callback draws nothing rather than end the print
    }
    return true;
}

} // namespace

// Cuts the range at each week start and clips the last part to the end of the range, so the day
// counts add up to the number of days. With weeks starting on Monday, ten days from a Thursday
// give 4 (Thursday to Sunday) and 6 (Monday to Saturday). A reversed range or an empty start date
// gives no cells.
std::vector<RosterWeekCell> SplitRosterWeeks(DayNumber first, DayNumber last, int weekNumberingSystem)
{
    std::vector<RosterWeekCell> cells;
    for (DayNumber day = first; day <= last && day > EmptyDayNumber;) {
        const DayNumber next = GetNextWeekStart(day, weekNumberingSystem);
        const DayNumber end = std::min<DayNumber>(next - 1, last);
        cells.push_back({day, static_cast<int>(end - day + 1)});
        day = next;
    }
    return cells;
}

// A COLORREF keeps red in its lowest byte and blue in the third, the reverse of the CSS notation,
// so the bytes are taken out one by one: 0x0000FF becomes #FF0000. The stops at 50% and 51% make a
// nearly sharp edge in the middle instead of a soft blend. The text is pure ASCII, so widening it
// char by char is enough.
std::u16string FormatSplitBackground(COLORREF left, COLORREF right)
{
    char text[96];
    std::snprintf(text, sizeof text, "linear-gradient(to right, #%02X%02X%02X 50%%, #%02X%02X%02X 51%%);",
                  unsigned(left & 0xFF), unsigned((left >> 8) & 0xFF), unsigned((left >> 16) & 0xFF),
                  unsigned(right & 0xFF), unsigned((right >> 8) & 0xFF), unsigned((right >> 16) & 0xFF));
    return std::u16string(text, text + std::char_traits<char>::length(text));
}

// Shares the width among the wanted days and, if a day would fall below the minimum, shows fewer
// days of exactly the minimum width. With 700 available and 7 days a day gets 100. With 110
// available and a minimum of 20, 7 days would get 15.7 each, so the result is 5 days of 20 and 10
// stay unused. At least one day is always kept, even if it is wider than the available space.
RosterDayLayout ComputeRosterDayLayout(int available, int daysPerPage, int minDayColumnWidth)
{
    RosterDayLayout layout;
    layout.daysPerPeriod = std::max(1, daysPerPage);
    const int minimum = std::max(1, minDayColumnWidth);
    layout.dayWidth = static_cast<double>(std::max(0, available)) / layout.daysPerPeriod;
    if (minimum > layout.dayWidth) {
        layout.daysPerPeriod = std::max(1, std::max(0, available) / minimum);
        layout.dayWidth = minimum;
    }
    return layout;
}

// Divides the range into periods of daysPerPeriod days and each period into pieces that fit a
// page; on return y is the position below the last piece, or the top if there is none. Example
// with top 100, bottom 1000, header 60 and row height 40: a page holds (900 - 60) / 40 = 21 rows,
// so 50 rows become pieces of 21, 21 and 8 starting at rows 0, 21 and 42, and y ends at 100 + 60 +
// 320 = 480.
std::vector<RosterPiece> LayoutRosterPieces(DayNumber start, DayNumber end, int daysPerPeriod,
                                            const RosterPageFrame& frame,
                                            const std::function<int(DayNumber, DayNumber)>& rowsOf, int& y)
{
    std::vector<RosterPiece> pieces;
    const int a = frame.top;
    const int b = frame.bottom;
    y = a;
    // A row height of zero would divide by zero below, and an empty or reversed range has nothing
    // to lay out.
    if (frame.rowHeight <= 0 || start > end || start <= EmptyDayNumber)
        return pieces;
    const DayNumber days = static_cast<DayNumber>(std::max(1, daysPerPeriod));
    for (DayNumber periodStart = start; periodStart <= end;) {
        // Compares the days left before adding, so periodStart + days - 1 is only calculated when
        // it cannot pass the end. Ten days at 7 per period give one period of 7 and one of 3.
        const DayNumber periodEnd = end - periodStart < days - 1 ? end : periodStart + days - 1;
        // Counted per period, because an item takes as many lines as its fullest day within the
        // days asked for; the same item can therefore be taller in one period than in the next.
        const int total = std::max(0, rowsOf(periodStart, periodEnd));
        int remaining = total;
        // The body runs at least once, so a period without rows still gets a piece with its time
        // bar.
        do {
            bool newPage = false;
            int avail = 0;
            if (!frame.multiplePeriodsPerPage) {
                // Each piece gets its own page here. The very first one finds y still at the top
                // and asks for no new page, so it goes on the page that is already there.
                if (y != a)
                    newPage = true, y = a;
                avail = b - y;
            } else {
                // Spacing is only added below an earlier piece, never at the top of a page.
                if (y != a)
                    y += frame.planSpacing;
                avail = b - y;
                // A piece moves to a new page unless its header and, if the period has rows, at
                // least one row fit into what is left; this avoids a time bar standing alone at
                // the bottom. It also ends a page that the previous piece of the same period has
                // filled. At the top of a page the check is skipped, since another page would
                // offer no more room.
                if (y != a && frame.headerHeight + (total > 0 ? frame.rowHeight : 0) > avail)
                    newPage = true, y = a, avail = b - a;
            }
            // At least one row is placed even if the page is too low for it; otherwise remaining
            // would never shrink and the loop would not end.
            const int rows = std::min(remaining, std::max(1, (avail - frame.headerHeight) / frame.rowHeight));
            pieces.push_back({periodStart, periodEnd, total - remaining, rows, y, newPage});
            y += frame.headerHeight + rows * frame.rowHeight;
            remaining -= rows;
        } while (remaining > 0);
        // Leaves before the step past the last day, so periodStart never goes beyond the end of
        // the range.
        if (periodEnd >= end)
            break;
        periodStart = periodEnd + 1;
    }
    return pieces;
}

// Export.

CReportRosterExportBase::CReportRosterExportBase(CReportRosterBase& report, CReportsApp& app)
    : CReportExportBase(app), m_report(report)
{
    // The member is its own fallback: when the setting is absent, its initial value stays.
    m_detailSeparator = ReadText(app.GetSettings(), "ReportRosterExportCellDetailSeparator", m_detailSeparator);
}

CReportRosterExportBase::CReportRosterExportBase(CReportRosterBase& report, qmt_settings::ISettings* settings,
                                                 qmt_app_api::IResourceModule* resources,
                                                 const ReportResourceIds* ids)
    : CReportExportBase(settings, resources, ids), m_report(report)
{
    m_detailSeparator = ReadText(settings, "ReportRosterExportCellDetailSeparator", m_detailSeparator);
}

int CReportRosterExportBase::Run()
{
    return RunExport([this] { WriteRosterExport(); });
}

// Writes one table row per grid row, so an item takes as many rows as its fullest day and its text
// is repeated in each of them. If three employees have a shift on Monday and one on Tuesday, there
// are three rows, and the Tuesday column is filled only in the first.
void CReportRosterExportBase::WriteRosterExport()
{
    CReportRosterBase& r = m_report;
    const std::vector<qmt_data::IGroup*> noGroups;
    // With a caption flag off, an empty group list or a null filter is passed instead, while the
    // date range is handed over in either case.
    AddCaptionWithGroups(r.showGroupsInCaption ? r.GetGroups() : noGroups, r.GetGroupsUnion(), r.startDate,
                         r.endDate, r.showFilterInCaption ? r.GetFilter() : nullptr);
    if (r.IsRangeCapped()) {
        NewRow();
        AddCell(r.FormatRangeCappedText());
    }
    NewRow();
    AddResourceCell(kEmployeeHeader);
    for (DayNumber day = r.startDate; day <= r.endDate; ++day)
        AddDateCell(day);

    const int total = r.GetTotalRows(r.startDate, r.endDate);
    qmt_plan::CRosterList* list = r.GetRosterList();
    for (int row = 0; row < total; ++row) {
        int item = 0;
        int line = 0;
        if (!r.MapRow(row, r.startDate, r.endDate, item, line))
            continue;
        NewRow();
        AddCell(list->items[static_cast<std::size_t>(item)]->text);
        for (DayNumber day = r.startDate; day <= r.endDate; ++day) {
            const qmt_plan::CRosterCellData* entry = r.GetEntry(item, day, line);
            // An empty cell is still written, so that the following days stay below their date
            // headings.
            if (entry == nullptr || entry->employee == nullptr) {
                AddCell(u"");
                continue;
            }
            qmt_data::IWorkplace* workplace = r.showWorkplaces ? WorkplaceOf(entry->scheduleItem) : nullptr;
            AddCell(FormatRosterEntry(Text(entry->employee->GetLastname()), Text(entry->employee->GetFirstname()),
                                      Text(entry->employee->GetPersonnelNumber()),
                                      workplace != nullptr ? Text(workplace->GetShortName()) : u"",
                                      m_detailSeparator));
        }
    }

    if (r.listNotes && !r.notes.empty()) {
        NewRow();
        AddCell(u"");
        NewRow();
        AddCell(CReportBase::LoadResourceString(kNotesHeading) + u":");
        NewRow();
        const bool ids = m_exportDatabaseId;
        // The column order depends on the sorting and must match the value rows below. By employee
        // it is note ID, employee ID, names, personnel number, date, text; by date it is note ID,
        // date, employee ID, names, personnel number, text. The two ID columns appear only when
        // database IDs are exported.
        if (r.sortNotesByEmployee) {
            if (ids) {
                AddResourceCell(kIdTitle);
                AddResourceCell(kDatabaseIdTitle);
            }
            for (int title : {kLastNameTitle, kFirstNameTitle, kPersonnelNumberTitle, kDateTitle, kNoteTitle})
                AddResourceCell(title);
        } else {
            if (ids)
                AddResourceCell(kIdTitle);
            AddResourceCell(kDateTitle);
            if (ids)
                AddResourceCell(kDatabaseIdTitle);
            for (int title : {kLastNameTitle, kFirstNameTitle, kPersonnelNumberTitle, kNoteTitle})
                AddResourceCell(title);
        }
        for (const RosterNote& note : r.notes) {
            // A note may have no employee; it then gets ID 0 and empty names, which keeps its date
            // and text in the right columns.
            qmt_data::IEmployee* employee = note.note->GetEmployee();
            NewRow();
            const std::int32_t employeeId = employee != nullptr ? employee->GetID() : 0;
            if (r.sortNotesByEmployee && ids) {
                AddIntegerCell(note.note->GetID());
                AddIntegerCell(employeeId);
            } else if (ids) {
                AddIntegerCell(note.note->GetID());
            }
            if (!r.sortNotesByEmployee) {
                AddDateCell(note.date);
                if (ids)
                    AddIntegerCell(employeeId);
            }
            AddCell(employee != nullptr ? Text(employee->GetLastname()) : u"");
            AddCell(employee != nullptr ? Text(employee->GetFirstname()) : u"");
            AddCell(employee != nullptr ? Text(employee->GetPersonnelNumber()) : u"");
            if (r.sortNotesByEmployee)
                AddDateCell(note.date);
            AddCell(Text(note.note->GetText()));
        }
    }

    // The extra text needs both the report's own flag and the export's, and is left out when
    // empty.
    if (r.GetShowExtraText() && m_exportExtraText && !r.GetExtraText().empty()) {
        NewRow();
        NewRow();
        AddCell(r.GetExtraText());
    }
}

// HTML.

CReportRosterHtmlBase::CReportRosterHtmlBase(CReportRosterBase& report, CReportsApp& app)
    : CReportHtmlBase(app), m_report(report)
{
    Init();
}

CReportRosterHtmlBase::CReportRosterHtmlBase(CReportRosterBase& report, qmt_settings::ISettings* settings,
                                             qmt_app_api::IResourceModule* resources, const ReportResourceIds* ids)
    : CReportHtmlBase(settings, resources, ids), m_report(report)
{
    Init();
}

CReportRosterHtmlBase::~CReportRosterHtmlBase() = default;

// Shared by both constructors. The row header and the grid keep a plain pointer to the roster list
// fetched here, so the report must outlive this object. Values that are set after LoadSettings are
// meant to win over the loaded ones.
void CReportRosterHtmlBase::Init()
{
    qmt_settings::ISettings* settings = GetOutputSettings();
    m_rowHeader = std::make_unique<qmt_plan::CRosterRowHeaderBase>();
    m_rowHeader->m_settings = settings;
    m_rowHeader->m_rosterList = m_report.GetRosterList();
    m_rowHeader->LoadSettings();
    m_grid = std::make_unique<qmt_plan::CRosterGridBase>();
    m_grid->m_settings = settings;
    m_grid->m_rosterList = m_report.GetRosterList();
    m_grid->LoadSettings(true);
    m_grid->m_noItemBorder = ReadSettingFlag(settings, "GridDrawNoItemRowBorder", true);
    m_reportStyleSheet = ReadText(settings, "ReportRosterHtmlCSS", kDefaultRosterCss);
    m_showCalendarWeek = ReadSettingFlag(settings, "ViewTimeBarCalendarWeek", true);
}

// The output path is checked before the document is formatted, and nothing is written until the
// whole page is in m_outputFiles.
int CReportRosterHtmlBase::Run()
{
    CheckOutputPath();
    m_outputFiles[GetHtmlPath()] = FormatDocument(m_report.GetTitle(), FormatRosterHtmlBody());
    WriteFiles();
    return qmt_app_api::ReportResultWritten;
}

// Joins the page parts in reading order: title, caption table, roster, notes, extra text and
// footer. Parts without content are skipped as a whole, so no empty table or lone heading appears.
std::u16string CReportRosterHtmlBase::FormatRosterHtmlBody()
{
    const bool pretty = IsPretty();
    std::u16string body;
    htk::CHtmlHeading heading(1);
    heading.text = htk::EscapeMultilineText(m_report.GetTitle());
    body += heading.ToString(pretty) + u"\n";
    if (const auto caption = m_report.GetCaptionEntries(); !caption.empty())
        body += FormatCaptionTable(caption);

    htk::CHtmlTable table;
    table.AddClass(u"roster");
    AddRosterHeaderRows(table.head);
    AddRosterBodyRows(table.body);
    body += table.ToString(pretty) + u"\n";

    if (m_report.listNotes && !m_report.notes.empty()) {
        htk::CHtmlHeading notesHeading(2);
        notesHeading.text = htk::EscapeMultilineText(CReportBase::LoadResourceString(kNotesHeading) + u":");
        body += notesHeading.ToString(pretty) + u"\n";
        htk::CHtmlTable notesTable;
        notesTable.AddClass(u"notes");
        FillDataTable(notesTable, m_report.notesHeader, m_report.notesRows, m_report.notesColumnAlignments);
        body += notesTable.ToString(pretty) + u"\n";
    }
    if (m_report.GetShowExtraText() && !m_report.GetExtraText().empty())
        body += FormatExtraText(m_report.GetExtraText());
    if (GetFooterFlag())
        body += FormatFooter();
    return body;
}

// With calendar weeks on, the head has two rows and the corner cell of the week row spans both;
// with them off, there is only the date row.
void CReportRosterHtmlBase::AddRosterHeaderRows(htk::CHtmlTablePart& head)
{
    const DayNumber first = m_report.startDate;
    const DayNumber last = m_report.endDate;
    const int weekSystem = qmt_toolkit::GetUserWeekNumberingSystem();
    if (m_showCalendarWeek) {
        htk::CHtmlTableRow* weeks = head.AddRow();
        weeks->AddClass(u"calendar-week");
        htk::CHtmlTableCell* corner = weeks->AddCell();
        corner->rowspan = 2;
        corner->AddClass(u"row-header");
        const std::u16string caption = CReportBase::LoadResourceString(kWeekCaption);
        for (const RosterWeekCell& week : SplitRosterWeeks(first, last, weekSystem)) {
            htk::CHtmlTableCell* cell = weeks->AddCell(htk::EscapeMultilineText(qmt_toolkit::ExpandInsertTemplate(
                caption, {static_cast<std::int32_t>(GetWeekNumber(week.first, weekSystem))})));
            // The week cell spans exactly its days inside the range, so the spans of a row add up
            // to the number of date columns.
            cell->colspan = week.days;
        }
    }
    htk::CHtmlTableRow* dates = head.AddRow();
    // With a week row above, its corner cell already covers this place, and another cell would
    // shift all dates one column to the right.
    if (!m_showCalendarWeek)
        dates->AddCell()->AddClass(u"row-header");
    const qmt_plan::RosterPeriod period{first, last};
    const std::u16string dateFormat = qmt_toolkit::GetUserDateFormat();
    for (DayNumber day = first; day <= last; ++day) {
        const std::u16string text = FormatDate(day, dateFormat.c_str()) + u"\n" +
                                    CReportBase::LoadResourceString(kLongWeekdayNames + int(GetWeekday(day)));
        // Row -1 asks the grid for the content of the day heading instead of a body row; the date
        // and weekday text stands unless that content brings a single entry of its own.
        MakeRosterHtmlCell(*dates, m_grid->GetCellContent(day, -1, &period), text);
    }
}

// Row numbers here are grid rows over the whole range, as one HTML table shows all days. The row
// header and the grid get the same period, so both map a row number to the same item and line.
void CReportRosterHtmlBase::AddRosterBodyRows(htk::CHtmlTablePart& body)
{
    const DayNumber first = m_report.startDate;
    const DayNumber last = m_report.endDate;
    const qmt_plan::RosterPeriod period{first, last};
    const int total = m_report.GetTotalRows(first, last);
    for (int r = 0; r < total; ++r) {
        htk::CHtmlTableRow* row = body.AddRow();
        // Border type 0 means that no line is drawn below this row, which keeps the lines of one
        // item visually together.
        if (m_rowHeader->GetRowBorderType(r, &period) == 0)
            row->AddClass(u"no-bottom-border");
        qmt_plan::RowHeaderRowInfo info;
        m_rowHeader->GetRowText(r, info, false, &period);
        htk::CHtmlTableCell* header = row->AddCell(htk::EscapeMultilineText(info.text));
        // The background has kNoColor as its mark for "not set", because 0 would be black; for the
        // text colour 0 itself counts as the default and is not written.
        if (info.backgroundColor != qmt_plan::kNoColor)
            header->SetBackgroundColor(info.backgroundColor);
        if (info.textColor != 0)
            header->SetColor(info.textColor);
        if (info.bold)
            header->SetBold();
        for (DayNumber day = first; day <= last; ++day)
            MakeRosterHtmlCell(*row, m_grid->GetCellContent(day, r, &period), u"");
    }
}

// Fills a cell from the grid content. Only a content with exactly one entry replaces the default
// text, and its background, if set, covers both half-day colours; otherwise the default text stays
// on the half-day colours. Null content gives a plain cell with the default text.
htk::CHtmlTableCell* CReportRosterHtmlBase::MakeRosterHtmlCell(htk::CHtmlTableRow& row,
                                                              const qmt_plan::CCellContent* content,
                                                              const std::u16string& defaultText) const
{
    std::u16string text = defaultText;
    COLORREF left = content != nullptr ? content->firstHalfColor : qmt_plan::kNoColor;
    COLORREF right = content != nullptr ? content->secondHalfColor : qmt_plan::kNoColor;
    bool bold = false;
    COLORREF textColour = 0;
    if (content != nullptr && content->entries.size() == 1) {
        const qmt_plan::CCellContentEntry& entry = *content->entries.front();
        text = entry.text;
        if (entry.backgroundColor != qmt_plan::kNoColor)
            left = right = entry.backgroundColor;
        bold = entry.bold;
        textColour = entry.textColor;
    }
    htk::CHtmlTableCell* cell = row.AddCell(htk::EscapeMultilineText(text));
    // Equal halves need one plain background, or none at all when both are kNoColor; different
    // halves become a left-to-right gradient.
    if (left == right) {
        if (left != qmt_plan::kNoColor)
            cell->SetBackgroundColor(left);
    } else {
        cell->SetStyle(u"background", FormatSplitBackground(left, right));
    }
    if (!text.empty()) {
        if (textColour != 0)
            cell->SetColor(textColour);
        if (bold)
            cell->SetBold();
    }
    return cell;
}

// Print.

CReportRosterPrintBase::CReportRosterPrintBase(CReportRosterBase& report, CReportsApp& app)
    : CReportPrintPlanBase(app), m_report(report)
{
    Init();
}

CReportRosterPrintBase::CReportRosterPrintBase(CReportRosterBase& report, qmt_settings::ISettings* settings,
                                               qmt_app_api::IResourceModule* resources,
                                               const ReportResourceIds* ids, PrintSession session)
    : CReportPrintPlanBase(settings, resources, ids, session), m_report(report)
{
    Init();
}

CReportRosterPrintBase::~CReportRosterPrintBase()
{
    // The base class only borrows this pointer. The time bar it points to is destroyed with this
    // class's members, before the base destructor runs, so the pointer is cleared first.
    m_timeBar = nullptr;
}

// Reads the print settings and prepares the three drawing objects. In each of them the settings
// are loaded first and the print font and line colours assigned afterwards, so the printer values
// replace those meant for the screen. Sizes that depend on a device context are left to
// PrintContents.
void CReportRosterPrintBase::Init()
{
    qmt_settings::ISettings* s = GetOutputSettings();
    const std::string& prefix = m_report.GetPrefix();
    daysPerPage = ReadSettingInt(s, prefix + "PrinterDaysPerPage", 7);
    // Zero or negative values from the settings are raised to 1.
    if (daysPerPage <= 0)
        daysPerPage = 1;
    multiplePeriodsPerPage = ReadSettingFlag(s, prefix + "PrinterEnableMultiplePeriodsPerPage", false);
    minDayColumnWidth = ReadSettingInt(s, "ReportRosterPrinterMinDayColumnWidth", 20);
    if (minDayColumnWidth <= 0)
        minDayColumnWidth = 1;
    rowHeaderWidth = ReadSettingInt(s, prefix + "PrinterRowHeaderWidth", 300);
    rowHeaderWidthMetric = ReadSettingFlag(s, prefix + "PrinterRowHeaderWidthMetricSystem", true);
    // The font falls back in two steps: the roster printer font, then the screen font, then Arial.
    const std::u16string fontName = ReadText(
        s, "ReportRosterPrinterFontName", ReadText(s, "ScreenFontName", u"Arial"));
    const double fontSize = ReadDouble(s, prefix + "PrinterFontSize", 10.0);

    m_rosterTimeBar = std::make_unique<qmt_plan::CTimeBarBase>();
    qmt_plan::CTimeBarBase& bar = *m_rosterTimeBar;
    bar.m_settings = s;
    bar.LoadSettings();
    bar.m_fontName = fontName;
    bar.m_fontSize = fontSize;
    bar.m_defaultHorizontalLineColor =
        ReadColour(s, "ReportRosterPrinterTimeBarDefaultHorizontalLineColor", 0);
    bar.m_defaultVerticalLineColor = ReadColour(s, "ReportRosterPrinterTimeBarDefaultVerticalLineColor", 0);
    std::vector<int> layout = qmt_plan::ParseTimeBarRowLayout(ReadText(s, "ReportRosterPrinterTimeBarRowLayout", u""));
    if (layout.empty())
        layout = {4, 7};
    // Row kind 4 is removed from a stored layout as well as from the default when calendar weeks
    // are off, so {4, 7} becomes {7}.
    if (!ReadSettingFlag(s, "ViewTimeBarCalendarWeek", true))
        std::erase(layout, 4);
    bar.m_rowLayout = layout;
    if (ReadSettingInt(s, "ReportRosterPrinterTimeBarSimpleFormat", 1) != 0)
        bar.SimplifyFormat();
    m_timeBar = m_rosterTimeBar.get();

    m_rowHeader = std::make_unique<qmt_plan::CRosterRowHeaderBase>();
    m_rowHeader->m_settings = s;
    m_rowHeader->m_rosterList = m_report.GetRosterList();
    m_rowHeader->LoadSettings();
    m_rowHeader->m_fontName = fontName;
    m_rowHeader->m_fontSize = fontSize;
    m_rowHeader->m_rowBorderColor = ReadColour(s, "ReportRosterPrinterRowBorderRowBorderColor", 0);
    m_rowHeader->m_thickRowBorderColor = ReadColour(s, "ReportRosterPrinterRowBorderThickRowBorderColor", 0);

    m_grid = std::make_unique<qmt_plan::CRosterGridBase>();
    m_grid->m_settings = s;
    m_grid->m_rosterList = m_report.GetRosterList();
    m_grid->LoadSettings(true);
    m_grid->m_fontName = fontName;
    m_grid->m_fontSize = fontSize;
    m_grid->m_noItemBorder = ReadSettingFlag(s, "GridDrawNoItemRowBorder", true);
    m_grid->m_dayBorderColor = ReadColour(s, "ReportRosterPrinterGridDayBorderColor", 0);
    m_grid->m_rowBorderColor = ReadColour(s, "ReportRosterPrinterGridRowBorderColor", 0);
    m_grid->m_thickRowBorderColor = ReadColour(s, "ReportRosterPrinterGridThickRowBorderColor", 0);
    // Has to follow the font assignments above, so that the cell drawer takes over the print font
    // and not the loaded one.
    m_grid->UpdateCellDrawerFont();
}

std::u16string CReportRosterPrintBase::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(m_report, onEachPage);
}

// Appends to what the list already holds and returns its total size. The entries come as a
// temporary copy, so moving out of them leaves the report unchanged.
int CReportRosterPrintBase::GetCaptionItems(CaptionItems& items, bool, qmt_data::IEmployee* const*)
{
    for (auto& entry : m_report.GetCaptionEntries())
        items.push_back(std::move(entry));
    return static_cast<int>(items.size());
}

void CReportRosterPrintBase::OnCaptionTable(qmt_print_lib::ITable& table)
{
    // A long group list stays on one line and ends at a word.
    std::vector<qmt_print_lib::ITableCell*> cells(static_cast<std::size_t>(table.GetCellCountInColumn(1)));
    table.GetCellsInColumn(cells.data(), 1);
    for (qmt_print_lib::ITableCell* cell : cells) {
        cell->GetStyle()->SetWordWrap(-1);
        cell->GetStyle()->SetEllipsis(1);
    }
    table.GetStyle()->SetFont(Resources().normalFont);
}

// Fixes all measures first, then adds the roster pages, the notes table and last the captions. The
// order matters: fonts give the row height, the widths give the days per period, and the layout
// needs both. Returns the position below the last content.
int CReportRosterPrintBase::PrintContents(qmt_print_lib::IReport& document)
{
    qmt_draw::IDeviceContext* dc = document.GetDC();
    if (dc != nullptr) {
        m_rosterTimeBar->UpdateFonts(*dc);
        m_rowHeader->UpdateFonts(*dc);
        m_grid->UpdateFonts(*dc);
    }
    // Header and grid are drawn separately, so both get the larger of their two row heights; with
    // different heights the names would drift away from their item.
    m_rowHeight = std::max(m_rowHeader->m_fontRowHeight, m_grid->m_fontRowHeight);
    m_rowHeader->m_rowHeight = m_rowHeight;
    m_grid->m_rowHeight = m_rowHeight;

    // A width that is not stored as metric is multiplied by 2.54 and cut to a whole number, so 100
    // becomes 254.
    m_rowHeaderWidthPrint = rowHeaderWidthMetric ? rowHeaderWidth : static_cast<int>(rowHeaderWidth * 2.54);
    const int available = GetPrintableWidth() - m_plan.verticalDividerWidth - m_rowHeaderWidthPrint;
    const RosterDayLayout days = ComputeRosterDayLayout(available, daysPerPage, minDayColumnWidth);
    // Overwrites the configured value with the number of days that really fit; AddRosterPages uses
    // it as the length of a period.
    daysPerPage = days.daysPerPeriod;
    m_dayWidth = days.dayWidth;
    // The time bar and the grid share one fractional day width, which keeps their columns in line
    // and avoids a growing rounding error. At 142.857 per day, three days end at 428, whereas
    // whole widths of 142 would end at 426.
    for (qmt_plan::ColumnLayout* columns : {&m_rosterTimeBar->m_columns, &m_grid->m_columns}) {
        columns->fractional = true;
        columns->fractionalWidth = m_dayWidth;
        columns->width = static_cast<int>(m_dayWidth);
    }
    m_timeBarHeight = m_rosterTimeBar->GetHeight();
    CreatePlanFramePen(document);
    CreateDateRangeHeaderFont(document);

    const auto [firstTop, laterTop] = CaptionContentTops(document);
    const int bottom = GetContentBottom();
    // The layout knows only one top for all pages, so the lower of the two caption ends is used
    // and the roster stays clear of the caption on the first page and on later ones.
    int y = AddRosterPages(document, std::max(firstTop, laterTop), bottom);
    if (m_report.listNotes && !m_report.notes.empty())
        y = AddTableWithColumnWidths(document, m_report.notesHeader, m_report.notesRows,
                                     m_report.notesColumnAlignments, laterTop, bottom, y + m_plan.notesMarginTop,
                                     m_report.sortNotesByEmployee);
    if (!m_report.GetCaptionEntries().empty())
        AddCaptionTables(document, 0);
    return y;
}

// Lays out the pieces and adds for each a drawing callback, the date range header, the divider
// lines and the left and top frame lines. The right frame line is drawn by DrawRosterPiece.
// Returns the position below the last piece.
int CReportRosterPrintBase::AddRosterPages(qmt_print_lib::IReport& document, int top, int bottom)
{
    RosterPageFrame frame;
    frame.top = top;
    frame.bottom = bottom;
    frame.headerHeight = m_plan.horizontalDividerWidth + m_timeBarHeight;
    frame.rowHeight = m_rowHeight;
    frame.planSpacing = m_plan.planSpacing;
    frame.multiplePeriodsPerPage = multiplePeriodsPerPage;
    int y = top;
    m_pieces = LayoutRosterPieces(m_report.startDate, m_report.endDate, daysPerPage, frame,
                                  [this](DayNumber first, DayNumber last) { return m_report.GetTotalRows(first, last); },
                                  y);
    // The first piece continues on the last existing page; a page is added for it only if the
    // document has none yet.
    qmt_print_lib::IPage* page = document.GetLastPage();
    for (const RosterPiece& piece : m_pieces) {
        if (piece.newPage || page == nullptr)
            page = document.AddPage();
        auto* info = new RosterPieceInfo;
        info->owner = this;
        info->document = &document;
        info->piece = piece;
        page->Add(document.CreatePageCallback(&DrawRosterPieceCallback, info, true));
        AddDateRangeHeader(document, piece.periodStart, piece.periodEnd, 0, piece.top, m_rowHeaderWidthPrint,
                           piece.top + m_timeBarHeight);
        const int pieceHeight = frame.headerHeight + piece.rowCount * m_rowHeight;
        // Must be calculated like the right edge in DrawRosterPiece, multiplying before cutting to
        // a whole number, so that the top line meets the right frame line.
        const int right = static_cast<int>((piece.periodEnd - piece.periodStart + 1) * m_dayWidth) +
                          m_plan.verticalDividerWidth + m_rowHeaderWidthPrint;
        page->Add(document.CreateSolidRect(0, piece.top + m_timeBarHeight, right, m_plan.horizontalDividerWidth,
                                           m_plan.horizontalDividerColour));
        page->Add(document.CreateSolidRect(m_rowHeaderWidthPrint, piece.top, m_plan.verticalDividerWidth, pieceHeight,
                                           m_plan.verticalDividerColour));
        page->Add(document.CreateLine(0, piece.top, 0, piece.top + pieceHeight, GetPlanFramePen()));
        page->Add(document.CreateLine(0, piece.top, right, piece.top, GetPlanFramePen()));
    }
    return y;
}

// Draws one piece: the time bar, then its row header and grid rows from firstRow on. The period is
// that of the piece, not the whole range, because the row numbers were counted for these days and
// would otherwise point to other items.
void CReportRosterPrintBase::DrawRosterPiece(qmt_draw::IDeviceContext& dc, qmt_print_lib::IReport& document,
                                             const RosterPiece& piece)
{
    const int dayLeft = m_rowHeaderWidthPrint + m_plan.verticalDividerWidth;
    const int right = dayLeft + static_cast<int>((piece.periodEnd - piece.periodStart + 1) * m_dayWidth);
    // Positions are added up in print units and only the finished edges are converted, so
    // neighbouring areas get the same converted edge.
    const auto x = [&](int v) { return document.ToLogicalX(v); };
    const auto y = [&](int v) { return document.ToLogicalY(v); };
    const qmt_draw::RECT bar{x(dayLeft), y(piece.top), x(right), y(piece.top + m_timeBarHeight)};
    m_rosterTimeBar->Draw(dc, piece.periodStart, bar);
    int bottom = piece.top + m_timeBarHeight;
    // A piece without rows shows just the time bar, and its right frame line then ends at the
    // lower edge of the bar.
    if (piece.rowCount > 0) {
        const int rowsTop = piece.top + m_timeBarHeight + m_plan.horizontalDividerWidth;
        const int rowsBottom = rowsTop + piece.rowCount * m_rowHeight;
        const qmt_plan::RosterPeriod period{piece.periodStart, piece.periodEnd};
        const qmt_draw::RECT header{x(0), y(rowsTop), x(m_rowHeaderWidthPrint), y(rowsBottom)};
        m_rowHeader->Draw(dc, piece.firstRow, header, header, true, &period, false);
        const qmt_draw::RECT grid{x(dayLeft), y(rowsTop), x(right), y(rowsBottom)};
        m_grid->Draw(dc, piece.periodStart, piece.firstRow, grid, grid, true, &period);
        bottom = rowsBottom;
    }
    // The pen is changed between saving and restoring the context, so that it does not affect what
    // is drawn afterwards; -1 restores the state saved last.
    dc.SaveDC();
    dc.SelectPen(qmt_draw::LOGPEN{qmt_draw::PS_SOLID, m_plan.planFrameWidth, m_plan.planFrameColour});
    dc.MoveTo(x(right), y(piece.top));
    dc.LineTo(x(right), y(bottom));
    dc.RestoreDC(-1);
}

} // namespace qmt_reports
