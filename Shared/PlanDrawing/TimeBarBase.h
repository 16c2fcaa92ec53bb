#pragma once
// TimeBarBase.h: CTimeBarBase draws the date bar above a plan grid: a stack
// of rows, each of one kind (year, month, calendar week, day, ...), with one
// cell per span of days aligned to the grid's day columns. Day rows colour
// weekends, holidays and today.

#include "DayNumber.h"
#include "DrawBase.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace qmt_plan {

// Row kinds of the time bar.
inline constexpr int kTimeBarEnd = 0;            // ends the rows: nothing below it is written
inline constexpr int kTimeBarYear = 1;           // a calendar year: the year
inline constexpr int kTimeBarMonthYear = 2;      // a month: its name and the year
inline constexpr int kTimeBarMonth = 3;          // a month: its name
inline constexpr int kTimeBarWeek = 4;           // a calendar week: the week caption
inline constexpr int kTimeBarDay = 5;            // a day: the day of the month
inline constexpr int kTimeBarWeekdayDay = 6;     // a day: weekday name and day of the month
inline constexpr int kTimeBarDayOverWeekday = 7; // a day: the day above the weekday name
inline constexpr int kTimeBarKindCount = 8;

struct TimeBarRow
{
    int fontHeightRatio = 100;
    int rowHeightRatio = 130;
    bool boldText = false;
    COLORREF backgroundColor = qmt_draw::RGB(255, 255, 255);
    COLORREF textColor = qmt_draw::RGB(0, 0, 0);
    COLORREF horizontalBorderColor = qmt_draw::RGB(0, 0, 0);
    COLORREF verticalBorderColor = qmt_draw::RGB(192, 192, 192);
};

// What a plan print shows in the date-range header beside the bar (the
// corner above the row header).
struct TimeBarDateRangeHeader
{
    int mode = kTimeBarDay;    // the finest kind among the rows the bar writes
    bool barShowsYear = false; // a year or month-and-year row writes the year
    int fontSizePercent = 100; // of the bar's font size
};

// A row layout from its setting text: comma-separated decimal kinds, each
// kept within 0 to 7 (a stored value outside falls back to the nearest
// kind). An empty text gives an empty list.
std::vector<int> ParseTimeBarRowLayout(std::u16string_view text);

class CTimeBarBase
{
public:
    // Loads the month and weekday names and the week caption, takes the
    // configuration store and applies the defaults.
    CTimeBarBase();
    virtual ~CTimeBarBase();
    CTimeBarBase(const CTimeBarBase&) = delete;
    CTimeBarBase& operator=(const CTimeBarBase&) = delete;

    void SetDefaults();
    // The defaults, then the "TimeBar..." keys, the per-kind keys (the key
    // prefix followed by the kind), the day colours and the calendar week.
    void LoadSettings();
    // The simple format of printed and exported plans: every row that is not
    // a day row (kinds 5 to 7) gets a white background, black text and
    // normal weight. Call it after LoadSettings and before UpdateFonts.
    void SimplifyFormat();
    // Fonts, pens and row heights of every kind for the context.
    void UpdateFonts(qmt_draw::IDeviceContext& dc);
    void FreeFonts();
    // The sum of the row heights of the layout (a kind without a height
    // counts 0).
    int GetHeight() const;
    // Draws the rows of the layout from the bar's top, the first column at
    // the first date. Nothing while the column width is below 1. A year,
    // month or week label is drawn only where it fits its span's visible
    // part; a day row's texts are cut at their cell.
    void Draw(qmt_draw::IDeviceContext& dc, DayNumber firstDate, const qmt_draw::RECT& bar);

    // Whether the bar has a date-range header: it has one when its layout
    // writes a row before any end row. The header's font size is
    // "TimeBarDateRangeHeaderFontHeightRatio" percent of the bar's.
    bool GetDateRangeHeader(TimeBarDateRangeHeader& header) const;
    // The text of the header for the days first to last, its lines separated
    // by line feeds; empty for days that are no dates or a range that ends
    // before it starts.
    // Long form: the days with the full month names, the first followed by
    // the separator ("TimeBarDateRangeHeaderSeparator") and a line feed, the
    // last below ("1 March 2026/\n31 March 2026"); one day alone. The year
    // is left out when the bar writes it and both days share it. When the
    // bar's finest row names months or years and the days cover whole
    // months, the months alone ("March 2026/\nMay 2026").
    // Short form: the same days in the user's date format.
    std::u16string FormatDateRange(DayNumber first, DayNumber last, const TimeBarDateRangeHeader& header,
                                   bool longForm) const;

    std::array<std::u16string, 12> m_monthNames;       // 920 ...: the bar's month texts
    std::array<std::u16string, 12> m_fullMonthNames;   // 900 ...
    std::array<std::u16string, 7> m_shortWeekdayNames; // 1020 ...
    std::array<std::u16string, 7> m_weekdayNames;      // 1000 ...: the bar's weekday texts
    std::u16string m_weekCaption;                      // 1040, "%1" the week number
    std::map<int, qmt_draw::LOGFONT> m_fonts;
    std::map<int, qmt_draw::LOGPEN> m_horizontalPens;
    std::map<int, qmt_draw::LOGPEN> m_verticalPens;
    std::array<int, kTimeBarKindCount> m_kindOrder{0, 1, 2, 3, 4, 5, 6, 7};
    ColumnLayout m_columns;
    qmt_settings::ISettings* m_settings = nullptr;
    std::u16string m_fontName = u"Arial";
    double m_fontSize = 9.0;
    std::map<int, TimeBarRow> m_rows;
    COLORREF m_defaultHorizontalLineColor = qmt_draw::RGB(0, 0, 0);
    COLORREF m_defaultVerticalLineColor = qmt_draw::RGB(192, 192, 192);
    int m_horizontalLineWidth = 1;
    int m_horizontalLineLometricWidth = 2;
    int m_verticalLineWidth = 1;
    int m_verticalLineLometricWidth = 2;
    std::array<COLORREF, 7> m_weekdayBackgroundColors{};
    COLORREF m_holidayBackgroundColor = qmt_draw::RGB(255, 255, 128);
    bool m_formatTodayCell = false;
    COLORREF m_todayBackgroundColor = qmt_draw::RGB(255, 204, 128);
    bool m_showCalendarWeek = true;
    std::vector<int> m_rowLayout{2, 4, 7};
    int m_dateRangeHeaderFontHeightRatio = 125;
    std::u16string m_dateRangeHeaderSeparator = u"/";
    std::map<int, int> m_rowHeights;
    bool m_weekNumberOnly = false;

private:
    void DrawRow(qmt_draw::IDeviceContext& dc, int kind, DayNumber firstDate, const qmt_draw::RECT& bar,
                 const qmt_draw::RECT& row, int weekSystem);
    void FillDayBackground(qmt_draw::IDeviceContext& dc, DayNumber day, const qmt_draw::RECT& cell) const;
};

} // namespace qmt_plan
