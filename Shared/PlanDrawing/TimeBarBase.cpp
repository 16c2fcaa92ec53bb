/*
 * Draws the date header of a plan as a stack of rows, each splitting the same day columns into
 * years, months, weeks or days, and formats the caption for a date range. Settings fill one look
 * per row kind; UpdateFonts turns the looks into fonts, pens and row heights for one device
 * context, and GetHeight and Draw rely on those. The order is therefore LoadSettings, optionally
 * SimplifyFormat, then UpdateFonts, then Draw on a device context with the same mapping. The row
 * layout picks which kinds appear and in what order; the maps keyed by kind hold everything else
 * about a row.
 */
#include "TimeBarBase.h"

#include "InsertTemplate.h"
#include "PlanFonts.h"
#include "PlanServices.h"
#include "PlanSettings.h"
#include "UserFormats.h"
#include "qmt_data.h"
#include "qmt_data_shift_types.h"

#include <algorithm>
#include <exception>
#include <string>

namespace qmt_plan {

using namespace settings_detail;

namespace {

std::u16string Decimal(std::uint32_t value)
{
    // std::to_string yields only ASCII characters here, so widening them one by one gives valid
    // UTF-16.
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::string KindKey(const char* prefix, int kind)
{
    return prefix + std::to_string(kind);
}

// The day after the span of the kind that starts at the day.
DayNumber SpanEnd(int kind, DayNumber day, int weekSystem)
{
    std::uint32_t month = 0, dayOfMonth = 0, year = 0;
    DayNumberToDate(day, month, dayOfMonth, year);
    switch (kind) {
    case kTimeBarYear:
        return DateToDayNumber(1, 1, year + 1);
    case kTimeBarMonthYear:
    case kTimeBarMonth:
        // December has no month 13 to step to, so it rolls over to 1 January of the next year.
        return month == 12 ? DateToDayNumber(1, 1, year + 1) : DateToDayNumber(month + 1, 1, year);
    case kTimeBarWeek: {
        const std::uint32_t first = GetFirstWeekday(weekSystem);
        // The modulo counts the days since the week began, and the added 7 keeps the subtraction
        // from going below zero. With weekday 0 as the first, weekday 2 gives day + 5; with
        // weekday 6 as the first, it gives day + 4. On the first weekday itself the result is a
        // full 7 days on, so the end is always later than the start.
        return day + 7 - (GetWeekday(day) + 7 - first) % 7;
    }
    default:
        return day + 1;
    }
}

qmt_draw::RECT Intersect(const qmt_draw::RECT& a, const qmt_draw::RECT& b)
{
    // Outside text mapping a row's bottom lies below its top in value, so both rectangles are
    // normalised before the larger and smaller edges are compared. Rectangles that do not overlap
    // give inverted edges, not a zero rectangle; the day cells passed by DrawRow start inside the
    // bar and so do overlap it horizontally.
    const qmt_draw::RECT r = NormalizedRect(a);
    const qmt_draw::RECT s = NormalizedRect(b);
    return {std::max(r.left, s.left), std::max(r.top, s.top), std::min(r.right, s.right),
            std::min(r.bottom, s.bottom)};
}

} // namespace

std::vector<int> ParseTimeBarRowLayout(std::u16string_view text)
{
    // Turns a comma-separated list into row kinds without rejecting anything: each piece gives one
    // entry, and a piece without leading digits gives 0. "2,,5" becomes 2, 0, 5 and "3," becomes
    // 3, 0; only a wholly empty text gives no entries.
    std::vector<int> kinds;
    if (text.empty())
        return kinds;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further comma the piece runs to the end of the text, and start then becomes
        // size + 1, which ends the loop.
        const std::size_t comma = std::min(text.find(u',', start), text.size());
        const std::u16string_view piece = text.substr(start, comma - start);
        std::size_t i = 0;
        while (i < piece.size() && piece[i] == u' ')
            ++i;
        bool negative = false;
        if (i < piece.size() && (piece[i] == u'-' || piece[i] == u'+'))
            negative = piece[i++] == u'-';
        // Reading stops once the value reaches 1000, so a long run of digits cannot overflow; at
        // most 9999 gets through, and the clamp below brings it into range. Negative numbers all
        // end as 0, and characters after the digits are ignored.
        long value = 0;
        for (; i < piece.size() && piece[i] >= u'0' && piece[i] <= u'9' && value < 1000; ++i)
            value = value * 10 + (piece[i] - u'0');
        kinds.push_back(std::clamp(static_cast<int>(negative ? -value : value), 0, kTimeBarKindCount - 1));
        start = comma + 1;
    }
    return kinds;
}

CTimeBarBase::CTimeBarBase() : m_settings(GetPlanServices().settings)
{
    // The names are loaded once, at construction, and neither SetDefaults nor LoadSettings
    // refreshes them. Months are stored from index 0, so drawing looks them up with month - 1;
    // weekdays are indexed directly by GetWeekday.
    for (int i = 0; i < 12; ++i) {
        m_monthNames[i] = LoadPlanString(920 + i);
        m_fullMonthNames[i] = LoadPlanString(900 + i);
    }
    for (int i = 0; i < 7; ++i) {
        m_shortWeekdayNames[i] = LoadPlanString(1020 + i);
        m_weekdayNames[i] = LoadPlanString(1000 + i);
    }
    m_weekCaption = LoadPlanString(1040);
    SetDefaults();
}

CTimeBarBase::~CTimeBarBase()
{
    FreeFonts();
}

void CTimeBarBase::SetDefaults()
{
    m_fontName = u"Arial";
    m_fontSize = 9.0;
    m_horizontalLineWidth = 1;
    m_horizontalLineLometricWidth = 2;
    m_verticalLineWidth = 1;
    m_verticalLineLometricWidth = 2;
    m_defaultHorizontalLineColor = qmt_draw::RGB(0, 0, 0);
    m_defaultVerticalLineColor = qmt_draw::RGB(192, 192, 192);
    struct KindDefaults
    {
        int fontRatio, rowRatio;
        bool bold;
        COLORREF text;
    };
    // Indexed by row kind, so the entries must stay in the order of the kind numbers.
    const KindDefaults defaults[kTimeBarKindCount] = {
        {100, 130, false, qmt_draw::RGB(0, 0, 0)},  {105, 130, true, qmt_draw::RGB(0, 0, 128)},
        {105, 130, true, qmt_draw::RGB(0, 0, 128)}, {105, 130, true, qmt_draw::RGB(0, 0, 128)},
        {90, 130, false, qmt_draw::RGB(0, 0, 0)},   {100, 130, false, qmt_draw::RGB(0, 0, 0)},
        {90, 130, false, qmt_draw::RGB(0, 0, 0)},   {85, 105, false, qmt_draw::RGB(0, 0, 0)},
    };
    // Clearing first also returns the fields that the table does not cover, such as background and
    // border colours, to the initial values of TimeBarRow.
    m_rows.clear();
    for (int kind = 0; kind < kTimeBarKindCount; ++kind) {
        TimeBarRow& row = m_rows[kind];
        row.fontHeightRatio = defaults[kind].fontRatio;
        row.rowHeightRatio = defaults[kind].rowRatio;
        row.boldText = defaults[kind].bold;
        row.textColor = defaults[kind].text;
    }
    for (int day = 0; day < 5; ++day)
        m_weekdayBackgroundColors[day] = qmt_draw::RGB(255, 255, 255);
    m_weekdayBackgroundColors[5] = qmt_draw::RGB(128, 255, 0);
    m_weekdayBackgroundColors[6] = qmt_draw::RGB(128, 255, 0);
    m_holidayBackgroundColor = qmt_draw::RGB(255, 255, 128);
    m_todayBackgroundColor = qmt_draw::RGB(255, 204, 128);
    m_showCalendarWeek = true;
    // LoadSettings reads no layout but comes through here, so it puts this one back; a different
    // layout has to be assigned after LoadSettings.
    m_rowLayout = {kTimeBarMonthYear, kTimeBarWeek, kTimeBarDayOverWeekday};
    m_dateRangeHeaderFontHeightRatio = 125;
    m_dateRangeHeaderSeparator = u"/";
}

void CTimeBarBase::LoadSettings()
{
    // The reads below use the current values as fallbacks, so they must start from the defaults
    // and not from an earlier load.
    SetDefaults();
    qmt_settings::ISettings* s = m_settings;
    m_horizontalLineWidth = ReadInt(s, "TimeBarHorizontalLineWidth", m_horizontalLineWidth);
    m_horizontalLineLometricWidth =
        ReadInt(s, "TimeBarHorizontalLineLometricWidth", m_horizontalLineLometricWidth);
    m_verticalLineWidth = ReadInt(s, "TimeBarVerticalLineWidth", m_verticalLineWidth);
    m_verticalLineLometricWidth = ReadInt(s, "TimeBarVerticalLineLometricWidth", m_verticalLineLometricWidth);
    m_defaultHorizontalLineColor =
        ReadColor(s, "TimeBarDefaultHorizontalLineColor", m_defaultHorizontalLineColor);
    m_defaultVerticalLineColor = ReadColor(s, "TimeBarDefaultVerticalLineColor", m_defaultVerticalLineColor);
    for (const int kind : m_kindOrder) {
        TimeBarRow& row = m_rows[kind];
        row.fontHeightRatio =
            ReadInt(s, KindKey("TimeBarRowFontHeightRatio", kind).c_str(), row.fontHeightRatio);
        row.rowHeightRatio =
            ReadInt(s, KindKey("TimeBarRowRowHeightRatio", kind).c_str(), row.rowHeightRatio);
        row.boldText = ReadBool(s, KindKey("TimeBarRowBoldText", kind).c_str(), row.boldText);
        row.backgroundColor =
            ReadColor(s, KindKey("TimeBarRowBackgroundColor", kind).c_str(), row.backgroundColor);
        row.textColor = ReadColor(s, KindKey("TimeBarRowTextColor", kind).c_str(), row.textColor);
        // A row without its own border colours takes the general line colours, which is why those
        // two are read before this loop.
        row.horizontalBorderColor = ReadColor(s, KindKey("TimeBarRowHorizontalBorderColor", kind).c_str(),
                                              m_defaultHorizontalLineColor);
        row.verticalBorderColor =
            ReadColor(s, KindKey("TimeBarRowVerticalBorderColor", kind).c_str(), m_defaultVerticalLineColor);
    }
    const char* weekdayKeys[7] = {"MondayBackgroundColor",    "TuesdayBackgroundColor",
                                  "WednesdayBackgroundColor", "ThursdayBackgroundColor",
                                  "FridayBackgroundColor",    "SaturdayBackgroundColor",
                                  "SundayBackgroundColor"};
    for (int day = 0; day < 7; ++day)
        m_weekdayBackgroundColors[day] = ReadColor(s, weekdayKeys[day], m_weekdayBackgroundColors[day]);
    m_holidayBackgroundColor = ReadColor(s, "HolidayBackgroundColor", m_holidayBackgroundColor);
    m_todayBackgroundColor = ReadColor(s, "TodayCellBackgroundColor", m_todayBackgroundColor);
    m_showCalendarWeek = ReadBool(s, "ViewTimeBarCalendarWeek", m_showCalendarWeek);
    m_dateRangeHeaderFontHeightRatio =
        ReadInt(s, "TimeBarDateRangeHeaderFontHeightRatio", m_dateRangeHeaderFontHeightRatio);
    m_dateRangeHeaderSeparator = ReadString(s, "TimeBarDateRangeHeaderSeparator", m_dateRangeHeaderSeparator);
}

void CTimeBarBase::SimplifyFormat()
{
    // Flattens the year, month and week rows to plain black on white; the three day kinds and all
    // border colours stay as they are. Call it after LoadSettings, which would undo it, and before
    // UpdateFonts, because the bold flag only takes effect when the fonts are created.
    for (auto& [kind, row] : m_rows) {
        if (kind == kTimeBarDay || kind == kTimeBarWeekdayDay || kind == kTimeBarDayOverWeekday)
            continue;
        row.backgroundColor = qmt_draw::RGB(255, 255, 255);
        row.textColor = qmt_draw::RGB(0, 0, 0);
        row.boldText = false;
    }
}

void CTimeBarBase::FreeFonts()
{
    // The row heights are kept, so GetHeight still answers from the last UpdateFonts.
    m_fonts.clear();
    m_horizontalPens.clear();
    m_verticalPens.clear();
}

void CTimeBarBase::UpdateFonts(qmt_draw::IDeviceContext& dc)
{
    FreeFonts();
    // Text mapping counts in pixels and takes the plain line widths; other mappings take the
    // separate Lometric widths.
    const bool screen = IsTextMapMode(dc);
    for (const int kind : m_kindOrder) {
        const TimeBarRow& row = m_rows[kind];
        // Both steps cut to integers. At size 9.0 and font ratio 105 the size is 94; a measured
        // line height of 15 at row ratio 130 then gives a row of 19.
        const int size = static_cast<int>(m_fontSize * 10 * row.fontHeightRatio / 100);
        m_fonts[kind] = CreatePointSizeFont(dc, m_fontName, size, row.boldText);
        int height = MeasureLineHeight(dc, m_fonts[kind]) * row.rowHeightRatio / 100;
        // This kind stacks two lines of text, the day above the weekday.
        if (kind == kTimeBarDayOverWeekday)
            height *= 2;
        m_rowHeights[kind] = height;
        m_horizontalPens[kind] = {qmt_draw::PS_SOLID,
                                  screen ? m_horizontalLineWidth : m_horizontalLineLometricWidth,
                                  row.horizontalBorderColor};
        m_verticalPens[kind] = {qmt_draw::PS_SOLID,
                                screen ? m_verticalLineWidth : m_verticalLineLometricWidth,
                                row.verticalBorderColor};
    }
}

int CTimeBarBase::GetHeight() const
{
    // Heights come from UpdateFonts, so the sum is 0 before its first call. A kind listed twice
    // counts twice, and one without a height adds nothing.
    int height = 0;
    for (const int kind : m_rowLayout) {
        const auto it = m_rowHeights.find(kind);
        if (it != m_rowHeights.end())
            height += it->second;
    }
    return height;
}

void CTimeBarBase::Draw(qmt_draw::IDeviceContext& dc, DayNumber firstDate, const qmt_draw::RECT& bar)
{
    // DrawRow steps from span to span until an edge reaches the right side of the bar; columns
    // without width would never get there.
    if (m_columns.IntegerWidth() < 1)
        return;
    const bool screen = IsTextMapMode(dc);
    dc.SetBkMode(qmt_draw::TRANSPARENT);
    const int weekSystem = qmt_toolkit::GetUserWeekNumberingSystem();
    int y = bar.top;
    for (const int kind : m_rowLayout) {
        const auto height = m_rowHeights.find(kind);
        if (height == m_rowHeights.end()) {
            // A kind without a font (outside 0 to 7) takes no room.
            LogPlanMessage(u"Time bar: row kind " + Decimal(static_cast<std::uint32_t>(kind)) + u" skipped");
            continue;
        }
        // Vertical values grow downwards on the screen and upwards in the other mappings: from top
        // 0, a row of 30 ends at 30 or at -30.
        const int bottom = screen ? y + height->second : y - height->second;
        const qmt_draw::RECT row{bar.left, y, bar.right, bottom};
        dc.FillSolidRect(row, m_rows[kind].backgroundColor);
        // The end marker still gets its background, but no content, and no row after it is drawn.
        if (kind == kTimeBarEnd)
            break;
        try {
            DrawRow(dc, kind, firstDate, bar, row, weekSystem);
        } catch (const std::exception& error) {
            // The row keeps its background; the rows below are drawn.
            LogDrawingFailure(u"Drawing a time bar row", error);
        }
        y = bottom;
    }

    // Horizontal lines under every row of the layout but the last.
    y = bar.top;
    // A second pass, because the background of the next row would paint over a line drawn along
    // its top edge. Comparing i + 1 avoids size() - 1, which would wrap around for an empty
    // layout.
    for (std::size_t i = 0; i + 1 < m_rowLayout.size(); ++i) {
        const int kind = m_rowLayout[i];
        const auto height = m_rowHeights.find(kind);
        if (height == m_rowHeights.end())
            continue;
        y = screen ? y + height->second : y - height->second;
        const qmt_draw::LOGPEN previous = dc.SelectPen(m_horizontalPens[kind]);
        dc.MoveTo(bar.left, y);
        dc.LineTo(bar.right, y);
        dc.SelectPen(previous);
    }
}

bool CTimeBarBase::GetDateRangeHeader(TimeBarDateRangeHeader& header) const
{
    header = {};
    header.fontSizePercent = m_dateRangeHeaderFontHeightRatio;
    int finest = kTimeBarEnd;
    for (const int kind : m_rowLayout) {
        if (kind == kTimeBarEnd)
            break;
        if (kind < kTimeBarYear || kind >= kTimeBarKindCount)
            continue;
        // The highest kind number in the layout counts as the finest row. The default layout thus
        // gives the day-over-weekday kind as mode, with barShowsYear set by its month-and-year
        // row. An empty layout, or one that begins with the end marker, answers false.
        finest = std::max(finest, kind);
        header.barShowsYear = header.barShowsYear || kind == kTimeBarYear || kind == kTimeBarMonthYear;
    }
    header.mode = finest;
    return finest != kTimeBarEnd;
}

std::u16string CTimeBarBase::FormatDateRange(DayNumber first, DayNumber last, const TimeBarDateRangeHeader& header,
                                             bool longForm) const
{
    if (first <= EmptyDayNumber || last <= EmptyDayNumber || last < first)
        return {};
    const auto join = [&](const std::u16string& a, const std::u16string& b) {
        // Ends that read the same are written once; otherwise the second goes on its own line
        // after the separator.
        return a == b ? a : a + m_dateRangeHeaderSeparator + u"\n" + b;
    };
    if (!longForm) {
        const std::u16string format = qmt_toolkit::GetUserDateFormat();
        const char16_t* letters = format.empty() ? nullptr : format.c_str();
        return join(FormatDate(first, letters), FormatDate(last, letters));
    }
    std::uint32_t m1 = 0, d1 = 0, y1 = 0, m2 = 0, d2 = 0, y2 = 0;
    DayNumberToDate(first, m1, d1, y1);
    DayNumberToDate(last, m2, d2, y2);
    // True for any run of complete months, not just one: 1 January to 31 March qualifies.
    const bool wholeMonths = d1 == 1 && last == LastDayOfMonth(m2, y2);
    const bool monthsOnly = header.mode >= kTimeBarYear && header.mode <= kTimeBarMonth && wholeMonths;
    // The year is dropped only if the bar shows it and both ends share it. So 1 to 31 March 2024
    // reads "1 March/", then "31 March", under a day row with a year above. With a month row as
    // the finest it is "March 2024" once, since months alone always carry their year.
    const bool withYear = !(header.barShowsYear && y1 == y2);
    const auto text = [&](std::uint32_t month, std::uint32_t day, std::uint32_t year) {
        std::u16string result = monthsOnly ? std::u16string() : Decimal(day) + u" ";
        result += m_fullMonthNames[month - 1];
        if (withYear || monthsOnly)
            result += u" " + Decimal(year);
        return result;
    };
    return join(text(m1, d1, y1), text(m2, d2, y2));
}

void CTimeBarBase::DrawRow(qmt_draw::IDeviceContext& dc, int kind, DayNumber firstDate,
                           const qmt_draw::RECT& bar, const qmt_draw::RECT& row, int weekSystem)
{
    const TimeBarRow& look = m_rows[kind];
    const qmt_draw::LOGFONT previousFont = dc.SelectFont(m_fonts[kind]);
    dc.SetTextColor(look.textColor);
    // The bar's weekday names, or the short ones for the whole row when one
    // of the full names does not fit a day's column (a cut "Wednesda" reads
    // as a fault, and mixed long and short names as an accident).
    bool shortWeekdays = false;
    if (kind == kTimeBarWeekdayDay || kind == kTimeBarDayOverWeekday) {
        const int column = m_columns.Edge(0, 1) - m_columns.Edge(0, 0);
        for (const std::u16string& name : m_weekdayNames) {
            // "00" stands in for a two-digit day number, so the choice does not depend on which
            // dates are shown.
            const std::u16string widest = kind == kTimeBarWeekdayDay ? name + u" 00" : name;
            shortWeekdays = shortWeekdays || dc.GetTextExtent(widest).cx > column - 2;
        }
    }
    std::vector<int> edges;
    // The first span starts at firstDate even in the middle of a week or month, so it may be
    // shorter than the rest; later ones begin on their natural boundary. SpanEnd always moves
    // forward, which lets the loop end.
    for (DayNumber a = firstDate;;) {
        const int left = m_columns.Edge(bar.left, static_cast<int>(a - firstDate));
        if (left >= bar.right)
            break;
        const DayNumber e = SpanEnd(kind, a, weekSystem);
        const int right = m_columns.Edge(bar.left, static_cast<int>(e - firstDate));
        const qmt_draw::RECT cell{left, row.top, right, row.bottom};
        std::uint32_t month = 0, day = 0, year = 0;
        DayNumberToDate(a, month, day, year);
        const std::u16string& weekday = (shortWeekdays ? m_shortWeekdayNames : m_weekdayNames)[GetWeekday(a)];
        std::u16string text;
        switch (kind) {
        case kTimeBarYear:
            text = Decimal(year);
            break;
        case kTimeBarMonthYear:
            text = m_monthNames[month - 1] + u" " + Decimal(year);
            break;
        case kTimeBarMonth:
            text = m_monthNames[month - 1];
            break;
        case kTimeBarWeek: {
            // Taken from the first day drawn, which for a shortened first span is not the day the
            // week began.
            const std::uint32_t week = GetWeekNumber(a, weekSystem);
            text = m_weekNumberOnly
                       ? Decimal(week)
                       : qmt_toolkit::ExpandInsertTemplate(m_weekCaption, {static_cast<std::int32_t>(week)});
            break;
        }
        case kTimeBarDay:
            text = Decimal(day);
            break;
        case kTimeBarWeekdayDay:
            text = weekday + u" " + Decimal(day);
            break;
        // The day-over-weekday kind leaves text empty, since it draws its two lines separately
        // below.
        default:
            break;
        }
        if (kind >= kTimeBarDay) {
            // The last column may run past the bar, so its fill and text are limited to the part
            // inside.
            const qmt_draw::RECT visible = Intersect(cell, bar);
            FillDayBackground(dc, a, visible);
            if (kind == kTimeBarDayOverWeekday) {
                // Halving the signed difference works in both directions: rows from 0 to 30 and
                // from 0 to -30 split at 15 and -15.
                const int middle = row.top + (row.bottom - row.top) / 2;
                DrawAlignedText(dc, Decimal(day), {left, row.top, right, middle}, visible, AlignCentre);
                DrawAlignedText(dc, weekday, {left, middle, right, row.bottom}, visible, AlignCentre);
            } else {
                DrawAlignedText(dc, text, cell, visible, AlignCentre);
            }
        } else {
            // A year, month or week label only where it fits its span's
            // visible part: one spilling over its neighbours' reads as a
            // garbled caption ("WeeW1W2").
            const qmt_draw::RECT inside{left, row.top, std::min(right, bar.right), row.bottom};
            if (dc.GetTextExtent(text).cx <= inside.right - inside.left)
                DrawAlignedText(dc, text, inside, {bar.left, row.top, bar.right, row.bottom}, AlignCentre);
        }
        // Edges are collected and drawn after all cells, because the next day's background would
        // cover a line on its left edge. An edge beyond the bar gets no line.
        if (right <= bar.right)
            edges.push_back(right);
        a = e;
    }
    const qmt_draw::LOGPEN previousPen = dc.SelectPen(m_verticalPens[kind]);
    for (const int x : edges) {
        dc.MoveTo(x, row.top);
        dc.LineTo(x, row.bottom);
    }
    dc.SelectPen(previousPen);
    dc.SelectFont(previousFont);
}

void CTimeBarBase::FillDayBackground(qmt_draw::IDeviceContext& dc, DayNumber day,
                                     const qmt_draw::RECT& cell) const
{
    // Today outranks a holiday, and a holiday outranks the weekday colour.
    if (m_formatTodayCell && day == GetToday()) {
        dc.FillSolidRect(cell, m_todayBackgroundColor);
        return;
    }
    const COLORREF weekday = m_weekdayBackgroundColors[GetWeekday(day)];
    qmt_data::IHoliday* holiday = FindLoadedHoliday(day);
    if (holiday == nullptr) {
        dc.FillSolidRect(cell, weekday);
        return;
    }
    // An odd width gives the spare unit to the right half: a cell from 10 to 31 splits at 20. The
    // cases below fill the whole cell first and then this half, so no gap can show between the two
    // colours.
    const qmt_draw::RECT rightHalf{cell.left + (cell.right - cell.left) / 2, cell.top, cell.right,
                                   cell.bottom};
    switch (holiday->GetTimeOfDay()) {
    // With 1 the holiday colour stays on the left half, with 2 it goes on the right half; every
    // other value colours the whole cell.
    case 1:
        dc.FillSolidRect(cell, m_holidayBackgroundColor);
        dc.FillSolidRect(rightHalf, weekday);
        break;
    case 2:
        dc.FillSolidRect(cell, weekday);
        dc.FillSolidRect(rightHalf, m_holidayBackgroundColor);
        break;
    default:
        dc.FillSolidRect(cell, m_holidayBackgroundColor);
        break;
    }
}

} // namespace qmt_plan
