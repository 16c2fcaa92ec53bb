#pragma once
// CCalendarModel: everything the month calendar decides, apart from its
// window: the selected day and its bounds, the layout of the header, the
// twelve months, the weekday row with six weeks of days (and optionally
// ISO week numbers) and the bar with the "Today", "Month" and "Year"
// buttons, all by fixed ratios of the client size; which day, month or
// button a click hits; the keys and the wheel. The calendar control
// (CalendarCtrl.h) paints this and forwards its input here.
//
// The calendar tells its owner what happened through the notification
// function with the codes below; a SetDate notifies CALN_DATESET every time,
// also when the day did not change.

#include "DayNumber.h"
#include "qmt_drawing.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace qmt_controls {

// Notification codes of the calendar.
inline constexpr int CALN_DAYCHOSEN = 1034;
inline constexpr int CALN_DATESET = 1035;
inline constexpr int CALN_WEEKCHOSEN = 1036;
inline constexpr int CALN_MONTHCHOSEN = 1037;
inline constexpr int CALN_YEARCHOSEN = 1038;
inline constexpr int CALN_DOUBLECLICK = 515;
inline constexpr int CALN_RIGHTCLICK = 516;

// The keys the calendar reads, by their virtual-key numbers.
enum CalendarKey : int
{
    CalendarKeyReturn = 0x0D,
    CalendarKeySpace = 0x20,
    CalendarKeyPageUp = 0x21,
    CalendarKeyPageDown = 0x22,
    CalendarKeyEnd = 0x23,
    CalendarKeyHome = 0x24,
    CalendarKeyLeft = 0x25,
    CalendarKeyUp = 0x26,
    CalendarKeyRight = 0x27,
    CalendarKeyDown = 0x28,
    CalendarKeyW = 0x57,
    CalendarKeyF6 = 0x75,
    CalendarKeyF7 = 0x76,
    CalendarKeyF8 = 0x77,
};

struct CalendarLayout
{
    qmt_draw::RECT header, yearCaption, monthArea, monthGrid, dayArea, dayGrid, bar, todayButton, monthButton,
        yearButton;
    // The year arrow buttons (previous year, next year).
    qmt_draw::RECT previousButton, nextButton;
    // Cells of the grids.
    int monthCellWidth = 0, monthCellHeight = 0;
    int dayColumns = 7, dayColumnWidth = 0, dayRowHeight = 0;
};

struct CalendarColors
{
    qmt_draw::COLORREF controlBackground = qmt_draw::RGB(255, 128, 0);
    qmt_draw::COLORREF headerBackground, headerText, monthAreaBackground, monthCellsBackground, monthText,
        selectedMonthBackground, selectedMonthText, monthGridLines, dayAreaBackground, weekdayRowBackground,
        weekdayRowText, weekdayRule;
    qmt_draw::COLORREF weekNumberBackground = qmt_draw::RGB(192, 192, 192);
    qmt_draw::COLORREF weekNumberText = qmt_draw::RGB(128, 128, 128);
    qmt_draw::COLORREF weekNumberRule = qmt_draw::RGB(128, 128, 128);
    qmt_draw::COLORREF dayCellsBackground, dayText;
    qmt_draw::COLORREF todayBackground = qmt_draw::RGB(232, 192, 128);
    qmt_draw::COLORREF todayText = qmt_draw::RGB(0, 0, 0);
    qmt_draw::COLORREF selectedDayBackground, selectedDayText;
    qmt_draw::COLORREF otherMonthBackground = qmt_draw::RGB(224, 224, 224);
    qmt_draw::COLORREF otherMonthText;
    qmt_draw::COLORREF barBackground, barButtonFace, barButtonText, barButtonBorder, disabledBackground,
        disabledHeaderText;
};

// The system colours the calendar's defaults come from.
struct SystemColors
{
    qmt_draw::COLORREF buttonFace = qmt_draw::RGB(240, 240, 240);
    qmt_draw::COLORREF buttonText = qmt_draw::RGB(0, 0, 0);
    qmt_draw::COLORREF buttonShadow = qmt_draw::RGB(160, 160, 160);
    qmt_draw::COLORREF window = qmt_draw::RGB(255, 255, 255);
    qmt_draw::COLORREF highlight = qmt_draw::RGB(0, 120, 215);
    qmt_draw::COLORREF highlightText = qmt_draw::RGB(255, 255, 255);
    qmt_draw::COLORREF grayText = qmt_draw::RGB(109, 109, 109);
};
CalendarColors DefaultCalendarColors(const SystemColors& system);

class CCalendarModel
{
public:
    CCalendarModel();

    // Selects the day: 0 and 1 are ignored; with clamp on, a day outside a
    // bound that is not 1 becomes that bound. Notifies CALN_DATESET.
    void SetDate(DayNumber date);
    DayNumber GetDate() const { return m_selected; }

    // The week-number column is shown: week numbers on, weeks starting on
    // Monday and ISO 8601 numbering.
    bool HasWeekColumn() const;
    // The first day of the week the grid and the weekday row both use: the
    // property, a value below 0 taken as Monday and one above 6 as Sunday (a
    // preference is stored as any number), so that the names above the
    // columns always name the days below them.
    std::int32_t FirstDayOfWeek() const;
    // The weekday (0 Monday ... 6 Sunday) of a day column (0 to 6).
    std::uint32_t WeekdayOfColumn(int dayColumn) const;
    // The first day the day grid shows: the first of the selected month
    // moved back to the first day of the week on or before it.
    DayNumber GridStart() const;
    // The day of a grid cell (row 1 to 6, day column 0 to 6).
    DayNumber DayAt(int row, int dayColumn) const { return GridStart() + DayNumber(7 * (row - 1) + dayColumn); }

    // Computes the layout rectangles for a client of width x height.
    void RecalcLayout(int width, int height);
    // Places the year caption and the two arrow buttons in the header, given
    // the width of the text "2000" in the header font.
    void PlaceButtons(int sampleYearWidth);
    const CalendarLayout& Layout() const { return m_layout; }
    // Font heights (pixels of the character cell) by the layout.
    int HeaderFontHeight() const;
    int MonthFontHeight() const;
    int DayFontHeight() const;
    int BarFontHeight() const;

    // Input. Each answers whether the calendar handled it.
    void OnLButtonDown(int x, int y);
    bool OnKeyDown(int key, bool control);
    void OnMouseWheel(int delta);
    void OnRButtonDown() { Notify(CALN_RIGHTCLICK); }
    void OnLButtonDblClk() { Notify(CALN_DOUBLECLICK); }
    // The year buttons' repeat notification: button 100 one year back,
    // 101 one year forward.
    void OnYearButton(int buttonId);
    // Enter chooses the selected day.
    void OnReturn() { Notify(CALN_DAYCHOSEN); }

    // Properties.
    bool m_rangeChoice = false;
    bool m_clamp = false;
    DayNumber m_lowerBound;
    DayNumber m_upperBound;
    bool m_showTodayBar = true;
    bool m_showWeekNumbers = false;
    double m_horizontalMarginRatio = 0.0125;
    double m_barMarginRatio = 0.2;
    bool m_focusFeedback = true;
    // 0 Monday ... 6 Sunday.
    std::int32_t m_firstDayOfWeek = 0;
    // The user's week numbering system; 0 is ISO 8601.
    std::int32_t m_weekNumbering = 0;
    // Locale of the month and weekday names; none: the user's default.
    std::optional<std::string> m_localeName;
    std::array<std::u16string, 12> m_monthNames;
    std::array<std::u16string, 7> m_weekdayNames;
    // "Today", "Month", "Year".
    std::array<std::u16string, 3> m_captions{u"Today", u"Month", u"Year"};
    CalendarColors m_colors;

    // Receives the notification codes; empty: nobody listens.
    std::function<void(int code)> m_notify;

private:
    void Notify(int code) const;
    // The day moved into another month of the same year (1 to 12), its day
    // of the month cut to the month's length; 0 for a month outside 1 to 12.
    static DayNumber MoveToMonth(DayNumber date, std::uint32_t month);

    DayNumber m_selected;
    CalendarLayout m_layout;
};

// A point inside a rectangle (right and bottom edges excluded).
bool Contains(const qmt_draw::RECT& rect, int x, int y);

} // namespace qmt_controls
