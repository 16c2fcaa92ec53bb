/*
 * Turns a client size into rectangles and turns clicks, keys and wheel steps into a new selected
 * day, without touching a window. Input handlers work out a day and pass it to SetDate, which
 * applies the bounds, stores it and notifies; a choice is notified after that, so the listener can
 * read the chosen day with GetDate. The day grid is not stored but derived from the selected day,
 * so it follows each selection into another month. RecalcLayout has to run before PlaceButtons,
 * the font heights and the hit tests, which read its rectangles.
 */
#include "CalendarModel.h"

#include <algorithm>

namespace qmt_controls {

// Because right and bottom are excluded, neighbouring rectangles may share an edge without both
// being hit, and an empty rectangle is never hit.
bool Contains(const qmt_draw::RECT& rect, int x, int y)
{
    return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

// Sets the colours that have no initializer in CalendarColors; the others, such as those for today
// and the week numbers, keep their fixed values. A new colour without an initializer needs a line
// here, or it stays undefined.
CalendarColors DefaultCalendarColors(const SystemColors& system)
{
    CalendarColors c;
    c.headerBackground = system.buttonFace;
    c.headerText = system.buttonText;
    c.monthAreaBackground = system.buttonFace;
    c.monthCellsBackground = system.window;
    c.monthText = system.buttonText;
    c.selectedMonthBackground = system.buttonText;
    c.selectedMonthText = system.window;
    c.monthGridLines = system.buttonShadow;
    c.dayAreaBackground = system.buttonFace;
    c.weekdayRowBackground = system.buttonFace;
    c.weekdayRowText = system.buttonText;
    c.weekdayRule = system.buttonText;
    c.dayCellsBackground = system.window;
    c.dayText = system.buttonText;
    c.selectedDayBackground = system.highlight;
    c.selectedDayText = system.highlightText;
    c.otherMonthText = system.buttonShadow;
    c.barBackground = system.buttonFace;
    c.barButtonFace = system.buttonFace;
    c.barButtonText = system.buttonText;
    c.barButtonBorder = system.buttonShadow;
    c.disabledBackground = system.buttonFace;
    c.disabledHeaderText = system.grayText;
    return c;
}

// Both bounds start as today, so turning m_clamp on before setting them forces each selection to
// today. m_selected copies m_lowerBound, which works because the bound is declared earlier.
CCalendarModel::CCalendarModel()
    : m_lowerBound(GetToday()), m_upperBound(m_lowerBound), m_colors(DefaultCalendarColors({})),
      m_selected(m_lowerBound)
{
}

void CCalendarModel::Notify(int code) const
{
    if (m_notify)
        m_notify(code);
}

void CCalendarModel::SetDate(DayNumber date)
{
    if (date == InvalidDayNumber || date == EmptyDayNumber)
        return;
    // EmptyDayNumber leaves that side open. The upper bound is applied last, so it wins if the two
    // are crossed.
    if (m_clamp) {
        if (m_lowerBound != EmptyDayNumber && date < m_lowerBound)
            date = m_lowerBound;
        if (m_upperBound != EmptyDayNumber && date > m_upperBound)
            date = m_upperBound;
    }
    m_selected = date;
    Notify(CALN_DATESET);
}

// RecalcLayout stores the column count this answer leads to, while OnLButtonDown asks again. After
// a change to one of these properties the layout must be recomputed, or clicks land in the wrong
// column.
bool CCalendarModel::HasWeekColumn() const
{
    return m_showWeekNumbers && FirstDayOfWeek() == 0 && m_weekNumbering == 0;
}

std::int32_t CCalendarModel::FirstDayOfWeek() const
{
    return std::clamp(m_firstDayOfWeek, 0, 6);
}

std::uint32_t CCalendarModel::WeekdayOfColumn(int dayColumn) const
{
    return std::uint32_t(FirstDayOfWeek() + dayColumn) % 7;
}

DayNumber CCalendarModel::GridStart() const
{
    DayNumber first = m_selected;
    FirstDayOfMonth(first);
    // Days from the week's first day to the 1st, from 0 to 6. If the 1st is a Thursday (3) and
    // weeks start on Sunday (6), (3 + 7 - 6) % 7 = 4.
    const std::uint32_t back = (GetWeekday(first) + 7 - std::uint32_t(FirstDayOfWeek())) % 7;
    return first - back;
}

void CCalendarModel::RecalcLayout(int width, int height)
{
    const int W = std::max(width, 0);
    const int H = std::max(height, 0);
    CalendarLayout& l = m_layout;
    // Starting from empty rectangles keeps a hidden bar, or Month and Year buttons without range
    // choice, from being hit at an old place. It also clears the caption and arrows, so
    // PlaceButtons must follow.
    l = CalendarLayout{};
    // Worked for H = 210 with the bar: c = 39, d = 117 cut to 112 and dayHeight = 119, which
    // leaves 52, shared as 26 for the header and 26 for the bar. An odd rest gives its extra pixel
    // to the bar.
    const int c = static_cast<int>(H * (m_showTodayBar ? 0.19 : 0.22));
    const int d = static_cast<int>(H * (m_showTodayBar ? 0.56 : 0.62)) / 7 * 7;
    const int dayHeight = d + 7;
    const int rest = H - dayHeight - c;
    const int g = m_showTodayBar ? rest / 2 : rest;
    l.header = {0, 0, W, g};
    l.monthArea = {0, g, W, g + c};
    l.dayArea = {0, g + c, W, g + c + dayHeight};

    const int m = static_cast<int>(W * m_horizontalMarginRatio);
    l.monthCellWidth = (W - 2 * m) / 6;
    const int monthGridWidth = 6 * l.monthCellWidth;
    const int monthGridHeight = (c - 2 * m) / 2 * 2;
    l.monthCellHeight = monthGridHeight / 2;
    const int monthLeft = (W - monthGridWidth) / 2;
    const int monthTop = g + (c - monthGridHeight) / 2;
    l.monthGrid = {monthLeft, monthTop, monthLeft + monthGridWidth, monthTop + monthGridHeight};

    l.dayColumns = HasWeekColumn() ? 8 : 7;
    const int inner = W - 2 * m;
    // The grid is cut to a whole number of columns and the remainder becomes margin: W = 250 gives
    // m = 3 and inner = 244, so eight columns take 240 (30 each) and seven take 238 (34 each).
    const int dayGridWidth = inner - inner % l.dayColumns;
    const int dayGridHeight = (dayHeight - 2 * m) / 7 * 7;
    const int dayLeft = (W - dayGridWidth) / 2;
    const int dayTop = g + c + (dayHeight - dayGridHeight) / 2;
    l.dayGrid = {dayLeft, dayTop, dayLeft + dayGridWidth, dayTop + dayGridHeight};
    l.dayColumnWidth = dayGridWidth / l.dayColumns;
    l.dayRowHeight = dayGridHeight / 7;

    if (m_showTodayBar) {
        const int b = H - g - dayHeight - c;
        const int top = l.dayArea.bottom;
        l.bar = {0, top, W, top + b};
        const int v = static_cast<int>(b * m_barMarginRatio);
        const int buttonWidth = (W - 4 * v) / 3;
        const int buttonTop = top + v;
        const int buttonBottom = buttonTop + (b - 2 * v);
        l.todayButton = {W - v - buttonWidth, buttonTop, W - v, buttonBottom};
        if (m_rangeChoice) {
            // The year button is centred and the month button fills the space left of it, taking
            // up the rounding. With W = 250 and v = 5, the buttons span 5 to 82, 87 to 163 and 169
            // to 245.
            const int yearLeft = (W - buttonWidth) / 2;
            l.yearButton = {yearLeft, buttonTop, yearLeft + buttonWidth, buttonBottom};
            l.monthButton = {v, buttonTop, yearLeft - v, buttonBottom};
        }
    }
}

void CCalendarModel::PlaceButtons(int sampleYearWidth)
{
    CalendarLayout& l = m_layout;
    const int headerHeight = l.header.bottom - l.header.top;
    const int width = l.header.right - l.header.left;
    const int captionWidth = static_cast<int>(1.5 * sampleYearWidth);
    const int captionLeft = l.header.left + (width - captionWidth) / 2;
    l.yearCaption = {captionLeft, l.header.top, captionLeft + captionWidth, l.header.bottom};
    // The arrows are squares of 0.8 of the header height that touch the caption on both sides; a
    // header of 26 gives a side of 20, set 3 below the top.
    const int side = static_cast<int>(0.8 * headerHeight);
    const int top = l.header.top + (headerHeight - side) / 2;
    l.previousButton = {captionLeft - side, top, captionLeft, top + side};
    l.nextButton = {l.yearCaption.right, top, l.yearCaption.right + side, top + side};
}

int CCalendarModel::HeaderFontHeight() const
{
    return static_cast<int>((m_layout.header.bottom - m_layout.header.top) * 0.6);
}

int CCalendarModel::MonthFontHeight() const
{
    return static_cast<int>((m_layout.monthGrid.bottom - m_layout.monthGrid.top) / 2 * 0.6);
}

int CCalendarModel::DayFontHeight() const
{
    return static_cast<int>((m_layout.dayArea.bottom - m_layout.dayArea.top) / 7 * 0.6);
}

// Gives 0 while the bar is hidden, because the today button is then empty.
int CCalendarModel::BarFontHeight() const
{
    return static_cast<int>((m_layout.todayButton.bottom - m_layout.todayButton.top) * 0.7);
}

DayNumber CCalendarModel::MoveToMonth(DayNumber date, std::uint32_t month)
{
    // A month outside 1 to 12 is no month: it must never pick a month name
    // or a month length by index.
    if (month < 1 || month > 12)
        return InvalidDayNumber;
    std::uint32_t oldMonth = 0, day = 0, year = 0;
    DayNumberToDate(date, oldMonth, day, year);
    // Cutting the day keeps the date valid: 31 January moved to February 2023 becomes the 28th.
    // The old day is not remembered, so going on to March gives 28 March.
    return DateToDayNumber(month, std::min(day, DaysInMonth(month, year)), year);
}

void CCalendarModel::OnLButtonDown(int x, int y)
{
    const CalendarLayout& l = m_layout;
    if (Contains(l.dayArea, x, y)) {
        // A small client can leave cells of no size, which would make the divisions below divide
        // by zero.
        if (!Contains(l.dayGrid, x, y) || l.dayRowHeight <= 0 || l.dayColumnWidth <= 0)
            return;
        const int row = (y - l.dayGrid.top) / l.dayRowHeight;
        const int column = (x - l.dayGrid.left) / l.dayColumnWidth;
        // Row 0 holds the weekday names, so the days begin at row 1.
        if (row < 1 || row > 6 || column >= l.dayColumns)
            return;
        const bool weekColumn = HasWeekColumn();
        if (weekColumn && column == 0) {
            if (!m_rangeChoice)
                return;
            // A selected day already in this week is kept; otherwise the row's first day is
            // selected, so that the listener derives the week from a day inside it.
            const DayNumber first = DayAt(row, 0);
            if (m_selected < first || m_selected > first + 6)
                SetDate(first);
            Notify(CALN_WEEKCHOSEN);
            return;
        }
        SetDate(DayAt(row, weekColumn ? column - 1 : column));
        Notify(CALN_DAYCHOSEN);
        return;
    }
    if (Contains(l.monthArea, x, y)) {
        if (!Contains(l.monthGrid, x, y) || l.monthCellWidth <= 0 || l.monthCellHeight <= 0)
            return;
        // Column plus six per row: column 2 in the second row gives 8, which is September. The 1
        // taken off counts a cell's first pixel to the cell before it; at the grid's own edge, -1
        // divided by a larger cell size is still 0.
        const int index = (x - l.monthGrid.left - 1) / l.monthCellWidth + (y - l.monthGrid.top - 1) / l.monthCellHeight * 6;
        if (index < 0 || index > 11)
            return;
        SetDate(MoveToMonth(m_selected, std::uint32_t(index + 1)));
        return;
    }
    if (m_showTodayBar && Contains(l.bar, x, y)) {
        if (Contains(l.monthButton, x, y))
            Notify(CALN_MONTHCHOSEN);
        else if (Contains(l.yearButton, x, y))
            Notify(CALN_YEARCHOSEN);
        else if (Contains(l.todayButton, x, y)) {
            SetDate(GetToday());
            Notify(CALN_DAYCHOSEN);
        }
    }
}

bool CCalendarModel::OnKeyDown(int key, bool control)
{
    DayNumber copy = m_selected;
    bool choose = false;
    // Signed 64-bit arithmetic lets a step below zero show up, and the floor of 2 keeps clear of
    // the two marker values: day 5 moved by -7 gives 2.
    auto moveDays = [&copy](std::int64_t days) {
        copy = static_cast<DayNumber>(std::max<std::int64_t>(2, std::int64_t(copy) + days));
    };
    switch (key) {
    case CalendarKeyPageUp:
        control ? SubtractYears(copy, 1) : SubtractMonths(copy, 1);
        break;
    case CalendarKeyPageDown:
        control ? AddYears(copy, 1) : AddMonths(copy, 1);
        break;
    case CalendarKeyHome:
        FirstDayOfMonth(copy);
        break;
    case CalendarKeyEnd:
        SetToLastDayOfMonth(copy);
        break;
    case CalendarKeyLeft:
        moveDays(-1);
        break;
    case CalendarKeyRight:
        moveDays(1);
        break;
    case CalendarKeyUp:
        moveDays(-7);
        break;
    case CalendarKeyDown:
        moveDays(7);
        break;
    case CalendarKeySpace:
        choose = true;
        break;
    case CalendarKeyF8:
        copy = GetToday();
        choose = true;
        break;
    case CalendarKeyW:
        if (control)
            Notify(CALN_WEEKCHOSEN);
        return true;
    case CalendarKeyF6:
        Notify(CALN_MONTHCHOSEN);
        return true;
    case CalendarKeyF7:
        Notify(CALN_YEARCHOSEN);
        return true;
    default:
        return false;
    }
    // An unchanged day, such as Home on the 1st, sends no CALN_DATESET; the wheel and the year
    // buttons call SetDate without this test.
    if (copy != m_selected)
        SetDate(copy);
    if (choose)
        Notify(CALN_DAYCHOSEN);
    return true;
}

void CCalendarModel::OnMouseWheel(int delta)
{
    DayNumber copy = m_selected;
    // Turning forward goes back in time: a delta of 120 is one month back, -240 two months on. A
    // delta smaller than 120 divides to 0 months.
    AddMonths(copy, -(delta / 120));
    SetDate(copy);
}

void CCalendarModel::OnYearButton(int buttonId)
{
    DayNumber copy = m_selected;
    // These numbers must match kPreviousYearButton and kNextYearButton in CCalendarCtrl; another
    // id changes nothing and sends nothing.
    if (buttonId == 100)
        SubtractYears(copy, 1);
    else if (buttonId == 101)
        AddYears(copy, 1);
    else
        return;
    SetDate(copy);
}

} // namespace qmt_controls
