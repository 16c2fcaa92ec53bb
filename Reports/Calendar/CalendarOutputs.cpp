/*
 * Produces a year's calendar for each employee in three forms: rows of export cells, HTML pages
 * with a calendar image, and printed pages. The three classes share the settings, leave values,
 * cell contents and drawing of their calendar base. Export and HTML finish one employee at a time
 * and then clear the caches; HTML hands its images to worker threads and writes the pages at the
 * end. Print settles one calendar height for all employees first, lays out the pages, and leaves
 * the drawing to a page callback that sets the shared calendar rectangle again for its own
 * employee.
 */
#include "CalendarOutputs.h"

#include <HtmlElements.h>
#include <PainterDC.h>
#include <ReportEntry.h>
#include <UserFormats.h>
#include <qmt_data.h>
#include <qmt_filters.h>
#include <qmt_print_lib.h>
#include <qmt_settings.h>

#include <QImage>

#include <algorithm>
#include <atomic>
#include <deque>
#include <future>
#include <thread>

namespace qmt_reports {

namespace {

constexpr int kNoEmployees = 50901;
constexpr int kLastNameLabel = 51011;
constexpr int kFirstNameLabel = 51012;
constexpr int kPersonnelNumberLabel = 51013;
constexpr int kDatabaseIdLabel = 51029;
constexpr int kFilterLabel = 51260;
constexpr int kLeaveTypeTitle = 55130;
constexpr int kLeaveTypeIdTitle = 51023;
constexpr int kUnitTitle = 51070;
constexpr int kHoursUnit = 51071;
constexpr int kDaysUnit = 51072;
// The order has to match the values WriteEmployee puts under these titles: total, entitlement,
// carry-over, taken, remaining.
constexpr int kValueTitles[] = {55122, 55121, 55120, 55123, 55124};
// The first of seven consecutive ids; a weekday from 0 to 6 is added to it.
constexpr int kWeekdayNames = 1000;
// The id for month 1, so callers add the month number less one.
constexpr int kMonthNames = 920;
constexpr int kLegendLabel = 51280;
constexpr int kLegendCaptionTitle = 55720;
constexpr int kNameLabel = 51100;
constexpr int kNumberLabel = 51101;
constexpr int kYearLabel = 51255;
constexpr int kGroupsLabel = 55730;

// The encoder's quality setting for the calendar images (for PNG, 100 is no
// compression and 0 the strongest).
constexpr int kImageQuality = 80;

// The smallest calendar a page gets: twelve month rows of 5 mm.
constexpr int kMinimumCalendarHeight = 600;

constexpr const char16_t* kDefaultCalendarCss =
    u"table.leave-entitlements tr td:first-child{font-weight: bold;}\n"
    u"h2 {font-size: 1em;}\n"
    u"table.legend {border-collapse: separate;border-spacing: 0.5em 0.5em;}\n"
    u"table.legend td div.image {border: 1px solid black;}";

// Turns null into an empty text, because building a std::u16string or a view from a null pointer
// is undefined.
const char16_t* Text(const char16_t* text)
{
    return text != nullptr ? text : u"";
}

std::u16string Label(int stringId)
{
    return CReportBase::LoadResourceString(stringId) + u":";
}

std::u16string ReadText(qmt_settings::ISettings* settings, const std::string& key, const std::u16string& fallback)
{
    return ReadSettingText(settings, key, fallback);
}

// A key, or the fallback key when the first is absent, or the default.
std::u16string ReadTextOr(qmt_settings::ISettings* settings, const char* key, const char* fallbackKey,
                          const std::u16string& fallback)
{
    // Missing settings, a missing setting and a null text all end in the fallback.
    qmt_settings::ISetting* setting = settings != nullptr ? settings->GetSettingOr(key, fallbackKey, true) : nullptr;
    const char16_t* text = setting != nullptr ? setting->GetString(fallback.c_str()) : nullptr;
    // The result is a string of its own, so a caller may pass as fallback the very member it
    // assigns to, as Init does with m_fontFace.
    return text != nullptr ? std::u16string(text) : fallback;
}

COLORREF ReadColour(qmt_settings::ISettings* settings, const std::string& key, COLORREF fallback)
{
    qmt_settings::ISetting* setting = settings != nullptr ? settings->GetSetting(key.c_str(), true) : nullptr;
    return setting != nullptr ? setting->GetColor(fallback) : fallback;
}

// Accepts both kinds of slash and cuts after the last one: a/b\c.png gives c.png, and a path
// without any slash comes back whole.
std::u16string FileNameOf(const std::u16string& path)
{
    const std::size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// What a page callback needs to draw one employee's calendar after the layout has moved on. The
// pointers are plain references to objects that must still exist when the page is drawn.
struct CalendarCallbackInfo final : qmt_print_lib::IPageCallbackInfoBase
{
    CReportCalendarPrint* owner = nullptr;
    qmt_print_lib::IReport* document = nullptr;
    qmt_data::IEmployee* employee = nullptr;
    // The calendar's upper edge in document units; DrawCalendar converts it to logical ones.
    int top = 0;
};

bool DrawCalendarCallback(qmt_draw::IDeviceContext* dc, int, qmt_print_lib::IPageCallbackInfoBase* context)
{
    // The cast gives null both for a null context and for one of another type, so a single test
    // covers the two.
    auto* info = dynamic_cast<CalendarCallbackInfo*>(context);
    if (dc == nullptr || info == nullptr)
        return false;
    try {
        info->owner->DrawCalendar(*dc, *info->document, info->employee, info->top);
    } catch (...) {
        return false; // a page callback draws nothing rather than end the print
    }
    return true;
}

} // namespace

// Splits a month's row into blank cells before, days, and blank cells after. The three add up to
// 37 columns when aligned to weekdays and to 31 otherwise, so the twelve rows of a calendar have
// equal length.
CalendarMonthCells LayoutCalendarMonthCells(DayNumber firstOfMonth, bool weekdayAligned, int firstDayOfWeek)
{
    std::uint32_t month = 0, day = 0, year = 0;
    DayNumberToDate(firstOfMonth, month, day, year);
    CalendarMonthCells cells;
    cells.days = static_cast<int>(DaysInMonth(month, year));
    // Adding 7 keeps the remainder from going negative: a month starting on weekday 0 in a week
    // that starts on 1 gives (0 - 1 + 7) % 7 = 6 leading cells.
    if (weekdayAligned)
        cells.leading = (static_cast<int>(GetWeekday(firstOfMonth)) - std::clamp(firstDayOfWeek, 0, 6) + 7) % 7;
    // The widest case is 6 leading cells and 31 days, which is exactly 37, so trailing does not
    // drop below zero.
    cells.trailing = (weekdayAligned ? 37 : 31) - cells.leading - cells.days;
    return cells;
}

// Finds the calendar height that leaves room for caption, leave table and legend on one page. If
// the reserved legend leaves nothing, the legend is made floating and its room goes to the
// calendar. With top 200, bottom 2000, caption 100, leave 200 and legend 1600 the room is -100, so
// the legend floats and 1500 becomes available.
CalendarHeight ComputeCalendarHeight(const CalendarHeightInput& in)
{
    CalendarHeight result;
    result.floatingLegend = in.floatingLegend;
    // Room is held back only for a legend that has to stay on the calendar's page; a floating one,
    // or one after a page break, takes none.
    const bool reserved = in.legend && !in.floatingLegend && !in.pageBreakBeforeLegend;
    const int legend = reserved ? in.legendHeight : 0;
    // The cast on the first operand makes the whole subtraction 64 bits wide, so large settings
    // cannot overflow an int.
    long long available = static_cast<long long>(in.bottom) - legend - in.leaveHeight - in.captionHeight - in.top;
    if (available <= 0 && reserved) {
        result.floatingLegend = true;
        available += legend;
    }
    // May still be zero or negative here when there was no reserved legend to give up; the clamp
    // at the end lifts it to the minimum.
    long long height = available;
    if (in.fixedRatio)
        height = std::min<long long>(static_cast<long long>(in.fixedRatioPercent) * in.printableWidth / 100, available);
    // Never nothing or less: a calendar too small for the room left starts
    // on a page of its own.
    const long long page = std::max<long long>(1, static_cast<long long>(in.bottom) - in.top);
    // The minimum itself gives way on a short page: a minimum of 600 on a page of 400 becomes 400.
    const long long minimum = std::clamp<long long>(in.minimumHeight, 1, page);
    result.height = static_cast<int>(std::clamp<long long>(height, minimum, page));
    return result;
}

// Export.

int CReportCalendarExport::Run()
{
    return RunExport([this] { WriteCalendarExport(); });
}

void CReportCalendarExport::WriteCalendarExport()
{
    bool first = true;
    std::int64_t done = 0;
    for (qmt_data::IEmployee* employee : employees) {
        StepReportOutput(done++, static_cast<std::int64_t>(employees.size()));
        // A row with one empty cell separates employees; the first has none before it.
        if (!first) {
            NewRow();
            AddCell(u"");
        }
        first = false;
        WriteEmployee(employee);
    }
    // Written once after the last employee, not per employee. The first of the two NewRow calls
    // leaves a blank row above the text.
    if (GetShowExtraText() && m_exportExtraText && !GetExtraText().empty()) {
        NewRow();
        NewRow();
        AddCell(GetExtraText());
    }
}

// Writes one employee as a block: name rows, the leave table if there are values, twelve month
// rows and the legend. Rows below the name part start with an empty cell, so the tables are
// indented by one column, and a row holding only an empty cell divides the parts.
void CReportCalendarExport::WriteEmployee(qmt_data::IEmployee* employee)
{
    const auto labelled = [this](int label, std::u16string_view value) {
        NewRow();
        AddCell(Label(label));
        AddCell(value);
    };
    labelled(kLastNameLabel, Text(employee->GetLastname()));
    labelled(kFirstNameLabel, Text(employee->GetFirstname()));
    labelled(kPersonnelNumberLabel, Text(employee->GetPersonnelNumber()));
    // The same flag adds the id column to the leave table further down, in its heading and its
    // rows alike; changing one without the other would shift the columns.
    if (m_exportDatabaseId) {
        NewRow();
        AddCell(Label(kDatabaseIdLabel));
        AddIntegerCell(employee->GetID());
    }
    if (GetActiveFilter() != nullptr && showFilter)
        labelled(kFilterLabel, Text(GetActiveFilter()->GetDisplayName()));
    NewRow();
    AddCell(u"");

    if (!leaveTypes.empty() && HasLeaveValues(employee)) {
        NewRow();
        AddCell(u"");
        AddResourceCell(kLeaveTypeTitle);
        if (m_exportDatabaseId)
            AddResourceCell(kLeaveTypeIdTitle);
        AddResourceCell(kUnitTitle);
        for (int title : kValueTitles)
            AddResourceCell(title);
        for (qmt_data::ILeaveType* type : leaveTypes) {
            const LeaveEntitlementValues* values = GetLeaveValues(employee, type);
            // A leave type without values for this employee gets no row.
            if (values == nullptr)
                continue;
            NewRow();
            AddCell(u"");
            AddCell(Text(type->GetName()));
            if (m_exportDatabaseId)
                AddIntegerCell(type->GetID());
            AddResourceCell(values->inDays ? kDaysUnit : kHoursUnit);
            for (double value : {values->total, values->entitlement, values->carryOver, values->taken, values->remaining})
                AddNumberCell(value);
        }
        NewRow();
        AddCell(u"");
    }

    // Used for the headings and for the layout of each month below; both need the same value or
    // the days would stand under the wrong weekday.
    const int firstDayOfWeek = std::clamp(qmt_toolkit::GetUserFirstDayOfWeek(), 0, 6);
    NewRow();
    AddCell(u"");
    AddIntegerCell(m_year);
    if (m_weekdayColumns) {
        // The names repeat across the 37 columns: with first day 1, column 0 takes name 1, column
        // 6 takes name 0 and column 7 name 1 again.
        for (int column = 0; column < 37; ++column)
            AddResourceCell(kWeekdayNames + (column + firstDayOfWeek) % 7);
    } else {
        for (int day = 1; day <= 31; ++day)
            AddIntegerCell(day);
    }

    const qmt_plan::ScheduleRowKey key = EmployeeKey(employee);
    DayNumber month = GetCalendarRange().first;
    // The rows follow the calendar range from its first month, and the name comes from the date
    // itself, so a range starting in April would begin with April.
    for (int row = 0; row < 12; ++row) {
        std::uint32_t m = 0, d = 0, y = 0;
        DayNumberToDate(month, m, d, y);
        NewRow();
        AddCell(u"");
        AddResourceCell(kMonthNames + static_cast<int>(m) - 1);
        const CalendarMonthCells cells = LayoutCalendarMonthCells(month, m_weekdayColumns, firstDayOfWeek);
        for (int i = 0; i < cells.leading; ++i)
            AddCell(m_invalidDay);
        for (int i = 0; i < cells.days; ++i) {
            // Stays empty when the day has no content, but the cell is still added; otherwise the
            // following days would slide to the left.
            std::u16string text;
            if (const qmt_plan::CCellContent* content = GetCellContent(month + static_cast<DayNumber>(i), key))
                for (const auto& entry : content->entries) {
                    // The separator goes in only once there is text before it: entries A and B
                    // give A, separator, B, and an empty first entry adds no leading separator.
                    if (!text.empty())
                        text += m_itemSeparator;
                    text += entry->text;
                }
            AddCell(text);
        }
        for (int i = 0; i < cells.trailing; ++i)
            AddCell(m_invalidDay);
        // Moves month itself on to the first day of the next one for the following pass.
        AddMonths(month, 1);
    }

    if (legend) {
        NewRow();
        AddCell(u"");
        NewRow();
        AddCell(Label(kLegendLabel));
        NewRow();
        AddCell(u"");
        // The legend opens with the marker that fills the cells outside a month, followed by its
        // caption.
        AddCell(m_invalidDay);
        AddResourceCell(kLegendCaptionTitle);
        std::vector<const CReportPlanLegendItem*> items;
        GetEmployeeLegend(employee)->GetItems(items);
        for (const CReportPlanLegendItem* item : items) {
            // Without this test front() would be called on an empty list.
            if (!item->sample || item->sample->entries.empty())
                continue;
            NewRow();
            AddCell(u"");
            AddCell(item->sample->entries.front()->text);
            AddCell(item->caption);
        }
    }
    // Comes last because the cell contents, leave values and legend used above are looked up per
    // employee; nothing obtained from them is used after this.
    ClearCaches();
}

// HTML.

// Encodes and writes the calendar images beside the drawing: a few at a
// time on worker threads, so the next employee is drawn while the last is
// encoded. Remembers whether any image could not be written.
class CReportCalendarHtml::CImageWriter
{
public:
    // At least one and at most four images are in work. hardware_concurrency may return 0 when it
    // does not know, which the outer max turns into 1.
    explicit CImageWriter(std::u16string extension)
        : m_extension(std::move(extension)),
          m_limit(std::max(1u, std::min(4u, std::thread::hardware_concurrency())))
    {
    }
    // The tasks use this object's members through this, so they must end before the members are
    // destroyed, also when an exception leaves WriteCalendarPages early.
    ~CImageWriter() { Wait(); }

    // Takes image and path by value and moves them into the task, so the caller's copies may go at
    // once. When the limit is reached it blocks on the oldest image, which also bounds how many
    // images are held in memory.
    void Save(QImage image, std::u16string path)
    {
        while (m_pending.size() >= m_limit) {
            m_pending.front().wait();
            m_pending.pop_front();
        }
        m_pending.push_back(std::async(std::launch::async, [this, image = std::move(image), path = std::move(path)] {
            if (!Write(image, path))
                m_failed = true;
        }));
    }
    // Waits for every image; true when all were written.
    bool Wait()
    {
        for (auto& pending : m_pending)
            pending.wait();
        m_pending.clear();
        // The flag is not reset, so the answer covers all saves since construction.
        return !m_failed;
    }

private:
    // Runs on a worker thread and only reads; convertToFormat returns a new image and leaves the
    // queued one unchanged. The format has no alpha channel.
    bool Write(const QImage& image, const std::u16string& path) const
    {
        // A light compression: calendars are large flat areas, which it
        // packs nearly as well as the default at a fraction of the time.
        return WriteImageFile(image.convertToFormat(QImage::Format_RGB888), m_extension, path, kImageQuality);
    }

    std::u16string m_extension;
    unsigned m_limit;
    // Used only by the thread that calls Save and Wait, so it needs no lock.
    std::deque<std::future<void>> m_pending;
    // Atomic because several tasks may set it at the same time.
    std::atomic<bool> m_failed{false};
};

CReportCalendarHtml::CReportCalendarHtml(CReportsApp& app)
    : CReportCalendarBase(qmt_app_api::ReportOutputHtml, ReportHost::FromApp(app)), CReportHtmlPlanBase(app)
{
    Init();
}

CReportCalendarHtml::CReportCalendarHtml(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                         const ReportResourceIds* ids)
    : CReportCalendarBase(qmt_app_api::ReportOutputHtml, host), CReportHtmlPlanBase(host.settings, resources, ids)
{
    Init();
}

CReportCalendarHtml::~CReportCalendarHtml() = default;

// Member values serve as the defaults for the settings, so whatever they hold before this call
// stays when a key is absent. Sizes are clamped before the rectangle and the image are made from
// them.
void CReportCalendarHtml::Init()
{
    qmt_settings::ISettings* s = GetOutputSettings();
    SetReportStyleSheet(ReadText(s, "ReportCalendarHtmlCSS", kDefaultCalendarCss));
    imageSuffix = ReadFileNamePart(s, "ReportCalendarHtmlCalendarImageFilenameSuffix", imageSuffix);
    imageWidth = ReadSettingInt(s, "ReportCalendarHtmlCalendarImageWidth", imageWidth);
    imageHeight = ReadSettingInt(s, "ReportCalendarHtmlCalendarImageHeight", imageHeight);
    // An image of no pixels or of gigabytes helps nobody.
    imageWidth = std::clamp(imageWidth, 1, 8000);
    imageHeight = std::clamp(imageHeight, 1, 8000);
    m_fontFace = ReadTextOr(s, "ReportCalendarHtmlCalendarImageHeaderFontName", "ScreenFontName", m_fontFace);
    m_drawer->fontName = ReadTextOr(s, "ReportCalendarHtmlCalendarImageCellFontName", "ScreenFontName", u"Arial");
    m_calendarRect = {0, 0, imageWidth, imageHeight};
    // A temporary image that only lends UpdateFonts a device context of the same size as the
    // calendar images; nothing drawn on it is kept.
    qmt_draw::CImageDC image(imageWidth, imageHeight);
    UpdateFonts(image.DC());
}

// Turns exceptions into result codes: a CReportsException brings its own, and anything else
// becomes the general failure, so none reaches the caller.
int CReportCalendarHtml::Run()
{
    try {
        WriteCalendarPages();
    } catch (const CReportsException& failure) {
        return failure.GetCode();
    } catch (...) {
        return qmt_app_api::ReportResultUnexpectedFailure;
    }
    return qmt_app_api::ReportResultWritten;
}

// Builds the pages in m_outputFiles and writes them together at the end, so an exception on the
// way leaves them unwritten. A single employee gets the main path itself. With none or several,
// the main path holds an index page, and employees go to indexed names counted from 1.
void CReportCalendarHtml::WriteCalendarPages()
{
    CheckOutputPath();
    const std::u16string& path = GetHtmlPath();
    const bool single = employees.size() == 1;
    if (!single)
        m_outputFiles[path] = FormatDocument(CReportBase::GetTitle(), FormatFrame(FormatIndexBody()));
    {
        // The block ends the writer's life before WriteFiles, so no image task is still running
        // then.
        CImageWriter images(GetImageFileExtension());
        for (std::size_t i = 0; i < employees.size(); ++i) {
            StepReportOutput(static_cast<std::int64_t>(i), static_cast<std::int64_t>(employees.size()));
            const std::u16string pagePath = single ? path : MakeIndexedFileName(static_cast<int>(i) + 1, true);
            m_outputFiles[pagePath] =
                FormatDocument(CReportBase::GetTitle(), FormatFrame(FormatEmployeeBody(employees[i], pagePath, images)));
        }
        if (!images.Wait())
            NoteImageNotWritten();
    }
    WriteFiles();
}

// Adds title, extra text and footer around the body. The title is escaped here, while the body
// goes in as it is and must already be HTML.
std::u16string CReportCalendarHtml::FormatFrame(const std::u16string& body) const
{
    htk::CHtmlHeading heading(1);
    heading.text = htk::EscapeMultilineText(CReportBase::GetTitle());
    std::u16string frame = heading.ToString(IsPretty()) + u"\n" + body;
    if (GetShowExtraText() && !GetExtraText().empty())
        frame += FormatExtraText(GetExtraText());
    if (GetFooterFlag())
        frame += FormatFooter();
    return frame;
}

// With a null employee, as for the index page, the name and number lines are left out and the
// caption starts with the year.
std::u16string CReportCalendarHtml::FormatCaption(qmt_data::IEmployee* employee)
{
    HtmlCaptionLines lines;
    std::map<int, std::u16string> classes;
    if (employee != nullptr) {
        lines.emplace_back(Label(kNameLabel), GetDisplayName(employee));
        lines.emplace_back(Label(kNumberLabel), Text(employee->GetPersonnelNumber()));
    }
    lines.emplace_back(Label(kYearLabel), GetYearText());
    if (showGroupSelection) {
        // The size before the line is added is the index that line will get. With an employee the
        // groups line is number 3, after name, number and year; without one it is number 1.
        classes[static_cast<int>(lines.size())] = u"unhighlighted";
        lines.emplace_back(Label(kGroupsLabel), GetGroupNames());
    }
    if (GetActiveFilter() != nullptr && showFilter) {
        classes[static_cast<int>(lines.size())] = u"unhighlighted";
        lines.emplace_back(Label(kFilterLabel), Text(GetActiveFilter()->GetDisplayName()));
    }
    return FormatCaptionTable(lines, classes);
}

std::u16string CReportCalendarHtml::FormatIndexBody()
{
    std::u16string body = FormatCaption(nullptr);
    // Reached with an empty list too, since WriteCalendarPages makes an index page for any count
    // but one.
    if (employees.empty())
        body += FormatNoDataDiv(kNoEmployees);
    else
        body += FormatStaffCaption(employees, false, false);
    return body;
}

// Builds an employee's page body and queues the calendar image on the way. The returned HTML
// refers to the image by name, though the file may still be in the making.
std::u16string CReportCalendarHtml::FormatEmployeeBody(qmt_data::IEmployee* employee, const std::u16string& pagePath,
                                                       CImageWriter& images)
{
    const bool pretty = IsPretty();
    std::u16string body = FormatCaption(employee);
    if (!leaveTypes.empty() && HasLeaveValues(employee)) {
        htk::CHtmlTable table;
        table.AddClass(u"leave-entitlements");
        for (qmt_data::ILeaveType* type : leaveTypes) {
            if (GetLeaveValues(employee, type) == nullptr)
                continue;
            htk::CHtmlTableRow* row = table.body.AddRow();
            row->AddCell(htk::EscapeMultilineText(std::u16string(Text(type->GetName())) + u": "));
            row->AddCell(htk::EscapeMultilineText(FormatLeaveEntitlementText(employee, type)));
        }
        body += table.ToString(pretty) + u"\n";
    }

    // The calendar image.
    const qmt_plan::ScheduleRowKey key = EmployeeKey(employee);
    qmt_draw::CImageDC image(imageWidth, imageHeight);
    qmt_draw::IDeviceContext& dc = image.DC();
    // The whole image is filled first, so whatever the calendar does not cover has a defined
    // colour.
    dc.FillSolidRect(qmt_draw::RECT{0, 0, imageWidth, imageHeight}, outsideBackgroundColor);
    if (m_calendarRect.right > m_calendarRect.left && m_calendarRect.bottom > m_calendarRect.top) {
        dc.SetBkMode(qmt_draw::TRANSPARENT);
        // The value -1 means no background of its own; the fill above then shows through.
        if (m_calendarBackgroundColor != -1)
            dc.FillSolidRect(m_calendarRect, static_cast<COLORREF>(m_calendarBackgroundColor));
        DrawColumnHeader(dc, m_calendarRect);
        DrawRowHeader(dc, m_calendarRect);
        DrawCells(dc, key, m_calendarRect);
    }
    const std::u16string imagePath = MakeImageFileName(pagePath, imageSuffix);
    // copy gives the worker its own pixels, because the device image ends with this function.
    images.Save(image.Finish().copy(), imagePath);

    htk::CHtmlImage img;
    img.SetId(u"calendar");
    // Only the file name is used, which a browser resolves against the page, so the page and its
    // image have to lie in the same folder.
    img.src = htk::EncodeUrlPath(FileNameOf(imagePath));
    img.alt = CReportBase::GetTitle();
    img.title = CReportBase::GetTitle();
    img.width = imageWidth;
    img.height = imageHeight;
    htk::CHtmlParagraph paragraph;
    paragraph.AddClass(u"image-container");
    paragraph.text = img.ToString(pretty);
    body += paragraph.ToString(pretty) + u"\n";

    // The legend's samples take the size of the first calendar cell. The spans must not be empty
    // for front(), and a cell rounded down to nothing still counts as one pixel.
    if (legend && !m_rowSpans.empty() && !m_columnSpans.empty()) {
        const int cellHeight = m_rowSpans.front().second - m_rowSpans.front().first;
        const int cellWidth = m_columnSpans.front().second - m_columnSpans.front().first;
        body += FormatLegend(*GetEmployeeLegend(employee), m_drawer->fontName, std::max(1, cellHeight),
                             std::max(1, cellWidth), pagePath, true);
    }
    // Only after the legend, the last part that looks up this employee's data.
    ClearCaches();
    return body;
}

// Print.

CReportCalendarPrint::CReportCalendarPrint(CReportsApp& app)
    : CReportCalendarBase(qmt_app_api::ReportOutputPrint, ReportHost::FromApp(app)), CReportPrintPlanBase(app)
{
    Init();
}

CReportCalendarPrint::CReportCalendarPrint(const ReportHost& host, qmt_app_api::IResourceModule* resources,
                                           const ReportResourceIds* ids, PrintSession session)
    : CReportCalendarBase(qmt_app_api::ReportOutputPrint, host),
      CReportPrintPlanBase(host.settings, resources, ids, session)
{
    Init();
}

CReportCalendarPrint::~CReportCalendarPrint() = default;

void CReportCalendarPrint::Init()
{
    qmt_settings::ISettings* s = GetOutputSettings();
    // Sets the print default to 0, which is black as a COLORREF; it is then the fallback when the
    // border colour is read below.
    m_cellBorderColor = 0;
    yearFontSizeRatio = ReadSettingInt(s, "ReportCalendarPrinterYearFontSizeRatio", yearFontSizeRatio);
    yearColor = ReadColour(s, "ReportCalendarPrinterYearColor", yearColor);
    yearBold = ReadSettingFlag(s, "ReportCalendarPrinterYearBoldFont", yearBold);
    leaveTableFontSizeRatio =
        ReadSettingInt(s, "ReportCalendarPrinterLeaveEntitlementsTableFontSizeRatio", leaveTableFontSizeRatio);
    leaveTableMarginBottomRatio =
        ReadSettingInt(s, "ReportCalendarPrinterLeaveEntitlementsTableMarginBottomRatio", leaveTableMarginBottomRatio);
    calendarFixedRatio = ReadSettingFlag(s, "ReportCalendarPrinterCalendarFixedRatio", calendarFixedRatio);
    calendarHeightFixedRatio =
        ReadSettingInt(s, "ReportCalendarPrinterCalendarHeightFixedRatio", calendarHeightFixedRatio);
    m_legendMaxRows = ReadSettingInt(s, "ReportCalendarPrinterLegendRowCount", m_legendMaxRows);
    m_legendColumns = ReadSettingInt(s, "ReportCalendarPrinterLegendColumnCount", m_legendColumns);
    m_legendShowsAll = ReadSettingFlag(s, "ReportCalendarPrinterLegendShowAllItems", m_legendShowsAll);
    floatingLegend = ReadSettingFlag(s, "ReportCalendarPrinterFloatingLegend", floatingLegend);
    pageBreakBeforeLegend = ReadSettingFlag(s, "ReportCalendarPrinterPageBreakBeforeLegend", pageBreakBeforeLegend);
    m_cellBorderColor = ReadColour(s, "ReportCalendarPrinterCalendarCellBorderColor", m_cellBorderColor);
    m_fontFace = ReadTextOr(s, "ReportCalendarPrinterCalendarHeaderFontName", "ScreenFontName", m_fontFace);
    m_drawer->fontName = ReadTextOr(s, "ReportCalendarPrinterCalendarCellFontName", "ScreenFontName", u"Arial");
    m_cellDrawer->fontName = m_drawer->fontName;
    // Overrides the setting read above, so it must stay after it. No room is then reserved for a
    // legend whose length the row count does not limit.
    if (m_legendShowsAll)
        floatingLegend = true;
}

std::u16string CReportCalendarPrint::GetExtraText(bool& onEachPage)
{
    return GetPrintExtraText(*this, onEachPage);
}

// Name and number are added first, and OnCaptionTable relies on that order. Without an employee no
// items are added.
int CReportCalendarPrint::GetCaptionItems(CaptionItems& items, bool, qmt_data::IEmployee* const* employee)
{
    if (employee != nullptr && *employee != nullptr) {
        items.emplace_back(Label(kNameLabel), GetDisplayName(*employee));
        items.emplace_back(Label(kNumberLabel), Text((*employee)->GetPersonnelNumber()));
        if (showGroupSelection)
            items.emplace_back(Label(kGroupsLabel), GetGroupNames());
        if (GetActiveFilter() != nullptr && showFilter)
            items.emplace_back(Label(kFilterLabel), Text(GetActiveFilter()->GetDisplayName()));
    }
    return static_cast<int>(items.size());
}

void CReportCalendarPrint::OnCaptionTable(qmt_print_lib::ITable& table)
{
    // Long values stay on one line and end in an ellipsis.
    std::vector<qmt_print_lib::ITableCell*> cells(static_cast<std::size_t>(table.GetCellCountInColumn(1)));
    table.GetCellsInColumn(cells.data(), 1);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        cells[i]->GetStyle()->SetWordWrap(-1);
        cells[i]->GetStyle()->SetEllipsis(1);
        // Rows 0 and 1 are the name and number and keep their font; the group and filter lines
        // after them get the caption font.
        if (i >= 2)
            cells[i]->GetStyle()->SetFont(Resources().captionFont);
    }
}

// Fixes one calendar height for all employees, then lays out each on a new page: caption and year,
// leave table, calendar, legend, extra text. The running y is where the next part starts, and the
// last one is returned.
int CReportCalendarPrint::PrintContents(qmt_print_lib::IReport& document)
{
    const int top = GetBodyTop();
    const int bottom = GetContentBottom();
    if (employees.empty())
        return AddResourceTextRow(document, 0, top, kNoEmployees);
    m_extraTextPlaced = true;
    if (legend)
        CreateLegendFont(document);
    const int lineHeight = document.GetFontHeight(Resources().normalFont);
    // The setting is a percentage of a text line: a line of 40 at 50 gives 20.
    m_leaveTableMarginBottom = lineHeight * leaveTableMarginBottomRatio / 100;

    CalendarHeightInput in;
    in.top = top;
    in.bottom = bottom;
    // The first employee's caption stands for all of them in the height calculation.
    qmt_data::IEmployee* const first = employees.front();
    in.captionHeight = CaptionContentTops(document, &first).first - top;
    // An estimate that counts all leave types, including those an employee has no values for:
    // three types at a line of 40 and a margin of 20 give 140. The real end comes from
    // AddLeaveTable, and the page check after it catches a difference.
    in.leaveHeight = leaveTypes.empty()
                         ? 0
                         : document.GetFontHeight(Resources().boldFont) * static_cast<int>(leaveTypes.size()) +
                               m_leaveTableMarginBottom;
    // A negative row count from the settings counts as none, so it cannot add to the calendar's
    // room.
    in.legendHeight = std::max(0, m_legendMaxRows) * GetLegendRowHeight() + GetLegendTopMargin();
    in.legend = legend;
    in.floatingLegend = floatingLegend;
    in.pageBreakBeforeLegend = pageBreakBeforeLegend;
    in.fixedRatio = calendarFixedRatio;
    in.fixedRatioPercent = calendarHeightFixedRatio;
    in.printableWidth = GetPrintableWidth();
    in.minimumHeight = kMinimumCalendarHeight;
    const CalendarHeight height = ComputeCalendarHeight(in);
    m_calendarHeight = height.height;
    // Keeps the decision for placing the legends below, so a legend that left no room floats for
    // all employees.
    floatingLegend = height.floatingLegend;

    if (qmt_draw::IDeviceContext* dc = document.GetDC()) {
        // Only the size matters here, for the fonts; DrawCalendar sets the real position when a
        // page is drawn.
        m_calendarRect = {document.ToLogicalX(0), document.ToLogicalY(0), document.ToLogicalX(GetPrintableWidth()),
                          document.ToLogicalY(m_calendarHeight)};
        UpdateFonts(*dc);
    }

    // Starts afresh, so a repeated run does not add to the placements of an earlier one.
    m_placements.clear();
    int y = top;
    for (std::size_t i = 0; i < employees.size(); ++i) {
        StepReportOutput(static_cast<std::int64_t>(i), static_cast<std::int64_t>(employees.size()));
        qmt_data::IEmployee* const employee = employees[i];
        if (i > 0)
            document.AddPage();
        y = top;
        if (qmt_print_lib::ITable* caption = AddTable(document, false, &employee)) {
            caption->SetTop(top);
            caption->SetFirstPageTop(top);
            document.GetLastPage()->AddTable(caption);
            // The end is asked for only after the table has been placed on its page.
            y = caption->GetEndY() + PrintSettings().captionMargin.bottom;
        }
        // Below zero means not created yet, so the font is made once and shared by all pages. A
        // font size of 10 and a ratio of 150 pass 150, ten times the scaled size.
        if (m_yearFont < 0)
            m_yearFont = document.AddPointFont(PrintSettings().fontName.c_str(),
                                               static_cast<int>(PrintSettings().fontSize * yearFontSizeRatio * 10 / 100),
                                               yearBold ? qmt_draw::FW_BOLD : 400, false, false, false);
        const std::u16string yearText = GetYearText();
        // Right-aligned on the caption's first line: the text starts its own width before the
        // right edge.
        document.GetLastPage()->Add(document.CreateTextLine(
            yearText.c_str(), GetPrintableWidth() - document.GetTextWidth(m_yearFont, yearText.c_str()), top,
            m_yearFont, yearColor));

        y = AddLeaveTable(document, employee, y, bottom);
        // A calendar that does not fit below the leave table starts a page.
        if (y != top && y + m_calendarHeight > bottom) {
            // With y 1200, a height of 900 and bottom 2000 the calendar would end at 2100, so it
            // moves on. The test against top prevents an empty page when nothing stands above the
            // calendar.
            document.AddPage();
            y = top;
        }
        // The position and employee are stored now because the drawing happens in the callback,
        // when y and employee of this loop have moved on.
        auto* info = new CalendarCallbackInfo;
        info->owner = this;
        info->document = &document;
        info->employee = employee;
        info->top = y;
        document.GetLastPage()->Add(document.CreatePageCallback(&DrawCalendarCallback, info, true));
        // The page is recorded as a zero-based index, hence the count less one.
        m_placements.push_back({employee, document.GetPageCount() - 1, y});
        // The callback takes up no space in the layout by itself, so its height is added by hand.
        y += m_calendarHeight;

        if (legend) {
            if (qmt_print_lib::ITable* table = AddLegendTable(document, *GetEmployeeLegend(employee), true)) {
                if (pageBreakBeforeLegend) {
                    document.AddPage();
                    y = top;
                } else {
                    y += GetLegendTopMargin();
                }
                // Where the table starts on pages after its first; SetFirstPageTop puts the
                // beginning below the calendar, or at the top after a page break.
                table->SetTop(top);
                table->SetBottom(floatingLegend ? bottom : GetPrintableHeight());
                table->SetFirstPageTop(y);
                document.GetLastPage()->AddTable(table);
                y = table->GetEndY();
            }
        }
        y = PlaceExtraTextAfterSection(document, y);
    }
    return y;
}

// Returns where the next part may start. With nothing to show y comes back unchanged and without
// margin, so the caller can still tell that the page is empty down to the calendar.
int CReportCalendarPrint::AddLeaveTable(qmt_print_lib::IReport& document, qmt_data::IEmployee* employee, int y,
                                        int bottom)
{
    if (leaveTypes.empty() || !HasLeaveValues(employee))
        return y;
    // Both fonts are made together, so testing one is enough.
    if (m_leaveBoldFont < 0) {
        const int size = static_cast<int>(PrintSettings().fontSize * leaveTableFontSizeRatio * 10 / 100);
        m_leaveBoldFont =
            document.AddPointFont(PrintSettings().fontName.c_str(), size, qmt_draw::FW_BOLD, false, false, false);
        m_leaveNormalFont = document.AddPointFont(PrintSettings().fontName.c_str(), size, 400, false, false, false);
    }
    qmt_print_lib::ITable* table = document.CreateTable(0, GetBodyTop(), bottom, y);
    table->SetColumnCount(2);
    for (qmt_data::ILeaveType* type : leaveTypes) {
        if (GetLeaveValues(employee, type) == nullptr)
            continue;
        qmt_print_lib::ITableRow* row = table->GetBody()->AddRow(-1);
        const std::u16string name = std::u16string(Text(type->GetName())) + u": ";
        row->AddCell(name.c_str(), -1)->GetStyle()->SetFont(m_leaveBoldFont);
        row->AddCell(FormatLeaveEntitlementText(employee, type).c_str(), -1)->GetStyle()->SetFont(m_leaveNormalFont);
    }
    // Called after the rows are in, since the widths follow from their texts; the end position is
    // read later still, when the table is on the page.
    table->SetNaturalColumnWidths(GetPrintableWidth(), 0);
    document.GetLastPage()->AddTable(table);
    return table->GetEndY() + m_leaveTableMarginBottom;
}

// Called through DrawCalendarCallback, once the layout is done. It sets the rectangle from y
// because m_calendarRect is shared and still holds the values of another calendar or of the
// measuring step.
void CReportCalendarPrint::DrawCalendar(qmt_draw::IDeviceContext& dc, qmt_print_lib::IReport& document,
                                        qmt_data::IEmployee* employee, int y)
{
    m_calendarRect = {document.ToLogicalX(0), document.ToLogicalY(y), document.ToLogicalX(GetPrintableWidth()),
                      document.ToLogicalY(y + m_calendarHeight)};
    // The column and row positions depend on the rectangle, so they are worked out again before
    // the headers and cells are drawn over the background.
    RecalcLayout(dc);
    dc.FillSolidRect(m_calendarRect, outsideBackgroundColor);
    DrawColumnHeader(dc, m_calendarRect);
    DrawRowHeader(dc, m_calendarRect);
    DrawCells(dc, EmployeeKey(employee), m_calendarRect);
}

} // namespace qmt_reports
