/*
 * Checks the calendar in three layers: the model's layout, dates and input handling without a
 * window, the pop-up that turns a choice into a date or period for the edits, and the control's
 * painting and year buttons. Most tests walk a table of cases, build a fresh object for each and
 * compare the resulting date with the list of notification codes, in order. A fixed clock stands
 * in for today where the result depends on it and must be alive while the calendar is used.
 * Painting is checked on grabbed pixels or on the calls a recording device context has kept, with
 * cell positions worked out from the calendar's own layout.
 */
#include "CalendarCtrl.h"
#include "CalendarDlg.h"
#include "DateTimeEdits.h"
#include "Dialog.h"
#include "TimerButton.h"

#include "Clock.h"
#include "ControlHelpers.h"
#include "ControlsTestSupport.h"
#include "DialogUnits.h"
#include "RecordingDC.h"

#include <QFontMetrics>
#include <QTest>
#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <vector>

using namespace qmt_controls;

namespace {

// Takes year, month, day, the order in which the tables are read, and hands them on as month, day,
// year. Calling DateToDayNumber directly with this order would mix up the fields.
DayNumber Date(std::uint32_t year, std::uint32_t month, std::uint32_t day)
{
    return DateToDayNumber(month, day, year);
}

// A model with its notifications recorded.
struct RecordingCalendar
{
    // The callback holds the address of this object, so a copy would go on writing into the codes
    // of the original. The tests therefore create it in place and pass on references to its model.
    RecordingCalendar()
    {
        model.m_notify = [this](int code) { codes.push_back(code); };
    }
    CCalendarModel model;
    std::vector<int> codes;
};

TEST(CalendarModel, LayoutRatiosWithAndWithoutTheBar)
{
    // At height 200 with the bar, the months get 38 and 56 % is 112, which is 16 times 7, so the
    // days get 112 + 7 = 119. Of the remaining 43 the header gets 21 and the bar 22. At 202 the
    // day share of 113 is cut to 112 first, which leaves 45, split into 22 and 23. Without the
    // bar, 62 % is 124, cut to 119, plus 7 is 126.
    const struct
    {
        bool bar;
        int width, height;
        int headerHeight, monthHeight, dayHeight, barHeight;
    } cases[] = {
        // 19 % months, 56 % days (in whole weeks of 7 pixels, plus 7), the
        // rest split between header and bar (the bar gets the odd pixel).
        {true, 280, 200, 21, 38, 119, 22},
        {true, 280, 202, 22, 38, 119, 23},
        // 22 % months, 62 % days, the header takes the rest.
        {false, 280, 200, 30, 44, 126, 0},
    };
    for (const auto& c : cases) {
        CCalendarModel model;
        model.m_showTodayBar = c.bar;
        model.RecalcLayout(c.width, c.height);
        const CalendarLayout& l = model.Layout();
        EXPECT_EQ(l.header.bottom - l.header.top, c.headerHeight) << c.height;
        EXPECT_EQ(l.monthArea.bottom - l.monthArea.top, c.monthHeight) << c.height;
        EXPECT_EQ(l.dayArea.bottom - l.dayArea.top, c.dayHeight) << c.height;
        EXPECT_EQ(l.bar.bottom - l.bar.top, c.barHeight) << c.height;
        // The two areas must touch: a gap or an overlap would leave a strip that belongs to
        // neither or to both.
        EXPECT_EQ(l.dayArea.top, l.monthArea.bottom);
    }
}

// The bar holds three button places even while "Today" is alone, so switching the range choice on
// does not move that button. The week column turns seven day columns into eight.
TEST(CalendarModel, BarButtonsAndWeekColumn)
{
    CCalendarModel model;
    model.RecalcLayout(280, 200);
    const CalendarLayout& plain = model.Layout();
    EXPECT_EQ(plain.monthButton.right - plain.monthButton.left, 0); // only "Today" without range choice
    // b = 22, v = 4, button width (280 - 16) / 3 = 88, ending v left of the edge.
    EXPECT_EQ(plain.todayButton.right, 276);
    EXPECT_EQ(plain.todayButton.left, 188);
    // The bar's height of 22 less a margin of 4 above and below.
    EXPECT_EQ(plain.todayButton.bottom - plain.todayButton.top, 14);
    EXPECT_EQ(plain.dayColumns, 7);

    model.m_rangeChoice = true;
    model.m_showWeekNumbers = true;
    model.RecalcLayout(280, 200);
    const CalendarLayout& ranged = model.Layout();
    // From the left: month from 4 to 92, a gap of 4, year from 96 to 184, another gap of 4, and
    // today from 188 to 276. Together with the outer margins the four gaps make up the 16 pixels
    // taken off the width.
    EXPECT_EQ(ranged.yearButton.left, 96);
    EXPECT_EQ(ranged.monthButton.left, 4);
    EXPECT_EQ(ranged.monthButton.right, 92);
    EXPECT_EQ(ranged.dayColumns, 8);
    // The grid's width is a whole multiple of the column count, so equal columns fill it with no
    // pixels left over.
    EXPECT_EQ((ranged.dayGrid.right - ranged.dayGrid.left) % 8, 0);

    // Week numbers need Monday weeks and ISO numbering.
    const struct
    {
        bool show;
        int firstDay, numbering;
        bool column;
    } columns[] = {{true, 0, 0, true}, {true, 6, 0, false}, {true, 0, 1, false}, {false, 0, 0, false}};
    // The first case meets all three conditions and each of the others breaks one. No new layout
    // is calculated in between, so HasWeekColumn has to answer from the settings themselves.
    for (const auto& c : columns) {
        model.m_showWeekNumbers = c.show;
        model.m_firstDayOfWeek = c.firstDay;
        model.m_weekNumbering = c.numbering;
        EXPECT_EQ(model.HasWeekColumn(), c.column);
    }
}

TEST(CalendarModel, GridOriginFollowsTheFirstDayOfTheWeek)
{
    // The first day counts from 0 for Monday to 6 for Sunday. The grid starts on the last such
    // weekday that is not after the first of the month: 1 May 2024 is a Wednesday, so weeks from
    // Monday go back two days to 29 April, weeks from Sunday three days to 28 April, and weeks
    // from Wednesday none at all.
    const struct
    {
        DayNumber selected;
        int firstDay;
        DayNumber start;
    } cases[] = {
        {Date(2024, 4, 17), 0, Date(2024, 4, 1)},  // 1 April 2024 is a Monday: the grid starts on it
        {Date(2024, 4, 17), 6, Date(2024, 3, 31)}, // weeks from Sunday
        {Date(2024, 5, 15), 0, Date(2024, 4, 29)}, // 1 May 2024 is a Wednesday
        {Date(2024, 5, 15), 2, Date(2024, 5, 1)},  // weeks from Wednesday
        {Date(2024, 9, 30), 6, Date(2024, 9, 1)},  // 1 September 2024 is a Sunday
        // A stored first day outside 0 to 6: below as Monday, above as Sunday.
        {Date(2024, 5, 15), 7, Date(2024, 4, 28)},
        {Date(2024, 5, 15), -1, Date(2024, 4, 29)},
        {Date(2024, 5, 15), 9, Date(2024, 4, 28)},
    };
    for (const auto& c : cases) {
        CCalendarModel model;
        model.m_firstDayOfWeek = c.firstDay;
        model.SetDate(c.selected);
        EXPECT_EQ(model.GridStart(), c.start) << c.selected << " first day " << c.firstDay;
        // The weekday row names the days below it.
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(model.WeekdayOfColumn(column), GetWeekday(model.DayAt(1, column)))
                << " first day " << c.firstDay << " column " << column;
    }
}

TEST(CalendarModel, SetDateIgnoresInvalidAndClampsToBoundsThatAreSet)
{
    // Declared before the calendar because a new model starts on the clock's day, which the first
    // GetDate below relies on.
    const qmt_clock::CFixedClock clock(2024, 6, 15);
    RecordingCalendar calendar;
    CCalendarModel& model = calendar.model;
    model.SetDate(InvalidDayNumber);
    model.SetDate(EmptyDayNumber);
    EXPECT_TRUE(calendar.codes.empty());
    EXPECT_EQ(model.GetDate(), Date(2024, 6, 15));
    model.m_clamp = true;
    // An empty bound means no limit on that side. That is why 1990 passes here although clamping
    // is on, while 1 January 2025 is pulled back to the upper bound.
    model.m_lowerBound = EmptyDayNumber;
    model.m_upperBound = Date(2024, 12, 31);
    model.SetDate(Date(1990, 1, 1));
    EXPECT_EQ(model.GetDate(), Date(1990, 1, 1));
    model.SetDate(Date(2025, 1, 1));
    EXPECT_EQ(model.GetDate(), Date(2024, 12, 31));
    model.SetDate(Date(2024, 12, 31)); // unchanged, still notified
    // Three codes for three valid calls: the free one, the clamped one and the one that changed
    // nothing. The two invalid dates at the start added none.
    EXPECT_EQ(calendar.codes, (std::vector<int>{CALN_DATESET, CALN_DATESET, CALN_DATESET}));
    // A lower bound that is set lifts an earlier day; no upper bound lets a
    // later day through.
    model.m_lowerBound = Date(2024, 1, 1);
    model.m_upperBound = EmptyDayNumber;
    model.SetDate(Date(1990, 1, 1));
    EXPECT_EQ(model.GetDate(), Date(2024, 1, 1));
    model.SetDate(Date(2030, 1, 1));
    EXPECT_EQ(model.GetDate(), Date(2030, 1, 1));
}

// Clicks the middle of a cell or button and checks both the date and the exact sequence of codes.
// The sequence matters because the date is set before the choice is reported, so a receiver that
// reads the date on the second code gets the new one.
TEST(CalendarModel, Clicks)
{
    const qmt_clock::CFixedClock clock(2024, 6, 15);
    struct Click
    {
        const char* what;
        bool rangeChoice, weekNumbers;
        DayNumber selected;
        // Where: 'd' a day cell (row, column), 'm' a month cell (index), 'b' a bar button (0 today, 1 month, 2 year).
        char area;
        // For a day cell, a is the row and b the column, and both count the names row and the week
        // column if there is one. For months and buttons a is the index and b is not used.
        int a, b;
        DayNumber expected;
        std::vector<int> codes;
    };
    // In May 2024 the grid starts on 29 April, so row 1, column 0 is that day. With the week
    // column shown, column 3 is Wednesday, and row 3 is the week of the 13th, which gives the
    // 15th. A week number moves the selection to the first day of its row unless the selected day
    // is already in that week, even as its last day. A month cell keeps the day of the month as
    // far as the new month has it.
    const Click clicks[] = {
        {"day",
         false,
         false,
         Date(2024, 5, 15),
         'd',
         1,
         0,
         Date(2024, 4, 29),
         {CALN_DATESET, CALN_DAYCHOSEN}},
        {"day with week column",
         false,
         true,
         Date(2024, 5, 15),
         'd',
         3,
         3,
         Date(2024, 5, 15),
         {CALN_DATESET, CALN_DAYCHOSEN}},
        {"weekday names", false, false, Date(2024, 5, 15), 'd', 0, 3, Date(2024, 5, 15), {}},
        {"week number without range", false, true, Date(2024, 5, 15), 'd', 2, 0, Date(2024, 5, 15), {}},
        {"week number, another week",
         true,
         true,
         Date(2024, 5, 15),
         'd',
         4,
         0,
         Date(2024, 5, 20),
         {CALN_DATESET, CALN_WEEKCHOSEN}},
        {"week number, its own week",
         true,
         true,
         Date(2024, 5, 15),
         'd',
         3,
         0,
         Date(2024, 5, 15),
         {CALN_WEEKCHOSEN}},
        {"week number, its own last day",
         true,
         true,
         Date(2024, 5, 19),
         'd',
         3,
         0,
         Date(2024, 5, 19),
         {CALN_WEEKCHOSEN}},
        {"February from 31 March",
         false,
         false,
         Date(2023, 3, 31),
         'm',
         1,
         0,
         Date(2023, 2, 28),
         {CALN_DATESET}},
        {"February of a leap year",
         false,
         false,
         Date(2024, 3, 31),
         'm',
         1,
         0,
         Date(2024, 2, 29),
         {CALN_DATESET}},
        {"December", false, false, Date(2024, 3, 31), 'm', 11, 0, Date(2024, 12, 31), {CALN_DATESET}},
        {"today",
         false,
         false,
         Date(2020, 1, 1),
         'b',
         0,
         0,
         Date(2024, 6, 15),
         {CALN_DATESET, CALN_DAYCHOSEN}},
        {"month button", true, false, Date(2020, 1, 1), 'b', 1, 0, Date(2020, 1, 1), {CALN_MONTHCHOSEN}},
        {"year button", true, false, Date(2020, 1, 1), 'b', 2, 0, Date(2020, 1, 1), {CALN_YEARCHOSEN}},
        {"header", true, false, Date(2020, 1, 1), 'h', 0, 0, Date(2020, 1, 1), {}},
    };
    for (const Click& c : clicks) {
        RecordingCalendar calendar;
        CCalendarModel& model = calendar.model;
        model.m_rangeChoice = c.rangeChoice;
        model.m_showWeekNumbers = c.weekNumbers;
        // Setting the date sends a code of its own, so the list is cleared before the click. The
        // switches are set before the layout is calculated because they decide on the week column
        // and the bar's buttons.
        model.SetDate(c.selected);
        model.RecalcLayout(280, 200);
        calendar.codes.clear();
        const CalendarLayout& l = model.Layout();
        int x = 0, y = 0;
        if (c.area == 'd') {
            // Half a cell is added to reach the middle, so rounding at the cell borders cannot put
            // the click into a neighbour.
            x = l.dayGrid.left + c.b * l.dayColumnWidth + l.dayColumnWidth / 2;
            y = l.dayGrid.top + c.a * l.dayRowHeight + l.dayRowHeight / 2;
        } else if (c.area == 'm') {
            // The months stand in two rows of six: December, index 11, is in column 5 of row 1.
            x = l.monthGrid.left + (c.a % 6) * l.monthCellWidth + l.monthCellWidth / 2;
            y = l.monthGrid.top + (c.a / 6) * l.monthCellHeight + l.monthCellHeight / 2;
        } else if (c.area == 'b') {
            const qmt_draw::RECT& r = c.a == 0 ? l.todayButton : c.a == 1 ? l.monthButton : l.yearButton;
            x = (r.left + r.right) / 2;
            y = (r.top + r.bottom) / 2;
        } else {
            // A point close to the top left corner, inside the header, where a click must change
            // nothing and send nothing.
            x = 2;
            y = 2;
        }
        model.OnLButtonDown(x, y);
        EXPECT_EQ(model.GetDate(), c.expected) << c.what;
        EXPECT_EQ(calendar.codes, c.codes) << c.what;
    }
}

// Page Up and Page Down move by a month, with Control by a year, and shorten the day where the
// target month is too short: 31 March goes back to 29 February in 2024, and 29 February 2024 goes
// forward to 28 February 2025. The arrows move by a day or a week and cross month ends.
TEST(CalendarModel, Keys)
{
    const qmt_clock::CFixedClock clock(2024, 6, 15);
    // Unlike SetDate, a key that leaves the date as it is sends no CALN_DATESET, as Home on the
    // first of the month shows. The week, month and year keys report their choice although the
    // range choice is off and the bar has no buttons for them.
    const struct
    {
        DayNumber selected;
        int key;
        bool control;
        DayNumber expected;
        std::vector<int> codes;
    } cases[] = {
        {Date(2024, 3, 31), CalendarKeyPageUp, false, Date(2024, 2, 29), {CALN_DATESET}},
        {Date(2024, 2, 29), CalendarKeyPageDown, true, Date(2025, 2, 28), {CALN_DATESET}},
        {Date(2024, 1, 31), CalendarKeyPageDown, false, Date(2024, 2, 29), {CALN_DATESET}},
        {Date(2024, 2, 29), CalendarKeyPageUp, true, Date(2023, 2, 28), {CALN_DATESET}},
        {Date(2024, 5, 15), CalendarKeyHome, false, Date(2024, 5, 1), {CALN_DATESET}},
        {Date(2024, 2, 10), CalendarKeyEnd, false, Date(2024, 2, 29), {CALN_DATESET}},
        {Date(2024, 5, 1), CalendarKeyLeft, false, Date(2024, 4, 30), {CALN_DATESET}},
        {Date(2024, 5, 31), CalendarKeyRight, false, Date(2024, 6, 1), {CALN_DATESET}},
        {Date(2024, 5, 15), CalendarKeyUp, false, Date(2024, 5, 8), {CALN_DATESET}},
        {Date(2024, 5, 15), CalendarKeyDown, false, Date(2024, 5, 22), {CALN_DATESET}},
        {Date(2024, 5, 1), CalendarKeyHome, false, Date(2024, 5, 1), {}}, // no change, no set
        {Date(2024, 5, 15), CalendarKeySpace, false, Date(2024, 5, 15), {CALN_DAYCHOSEN}},
        {Date(2024, 5, 15), CalendarKeyF8, false, Date(2024, 6, 15), {CALN_DATESET, CALN_DAYCHOSEN}},
        {Date(2024, 5, 15), CalendarKeyW, true, Date(2024, 5, 15), {CALN_WEEKCHOSEN}},
        {Date(2024, 5, 15), CalendarKeyW, false, Date(2024, 5, 15), {}},
        {Date(2024, 5, 15), CalendarKeyF6, false, Date(2024, 5, 15), {CALN_MONTHCHOSEN}},
        {Date(2024, 5, 15), CalendarKeyF7, false, Date(2024, 5, 15), {CALN_YEARCHOSEN}},
    };
    for (const auto& c : cases) {
        RecordingCalendar calendar;
        calendar.model.SetDate(c.selected);
        calendar.codes.clear();
        // The key counts as handled even where nothing follows from it, such as W without Control.
        // A key the calendar does not know, like the 'A' below, is refused.
        EXPECT_TRUE(calendar.model.OnKeyDown(c.key, c.control)) << c.key;
        EXPECT_EQ(calendar.model.GetDate(), c.expected) << c.key;
        EXPECT_EQ(calendar.codes, c.codes) << c.key;
    }
    RecordingCalendar other;
    EXPECT_FALSE(other.model.OnKeyDown('A', false));
}

TEST(CalendarModel, WheelMovesMonthsAndAlwaysSets)
{
    // One wheel step is 120. A delta of -360 is three steps forward, from 31 March to June, which
    // has 30 days. A delta of 60 is less than a step, so the date stays.
    const struct
    {
        int delta;
        DayNumber expected;
    } cases[] = {
        {120, Date(2024, 2, 29)}, // away from the user: back in time
        {-120, Date(2024, 4, 30)},
        {-360, Date(2024, 6, 30)},
        {60, Date(2024, 3, 31)}, // a partial step changes nothing but still sets
    };
    for (const auto& c : cases) {
        RecordingCalendar calendar;
        calendar.model.SetDate(Date(2024, 3, 31));
        calendar.codes.clear();
        calendar.model.OnMouseWheel(c.delta);
        EXPECT_EQ(calendar.model.GetDate(), c.expected) << c.delta;
        EXPECT_EQ(calendar.codes, std::vector<int>{CALN_DATESET}) << c.delta;
    }
    // The lost day does not come back: 29 February 2024 becomes 28 February 2025, and a year back
    // from there is 28 February 2024.
    RecordingCalendar years;
    years.model.SetDate(Date(2024, 2, 29));
    years.model.OnYearButton(CCalendarCtrl::kNextYearButton);
    EXPECT_EQ(years.model.GetDate(), Date(2025, 2, 28));
    years.model.OnYearButton(CCalendarCtrl::kPreviousYearButton);
    EXPECT_EQ(years.model.GetDate(), Date(2024, 2, 28));
}

TEST(CalendarPopup, PicksAndPlacement)
{
    // 15 May 2024 is a Wednesday, so its week runs from the 13th to the 19th when weeks start on
    // Monday and from the 12th to the 18th when they start on Sunday. A single day has no period,
    // so both ends stay empty.
    const struct
    {
        int code;
        DayNumber selected;
        int firstDay;
        int kind;
        DayNumber first, last;
    } picks[] = {
        {CALN_WEEKCHOSEN, Date(2024, 5, 15), 0, PickWeek, Date(2024, 5, 13), Date(2024, 5, 19)},
        {CALN_WEEKCHOSEN, Date(2024, 5, 15), 6, PickWeek, Date(2024, 5, 12), Date(2024, 5, 18)},
        {CALN_MONTHCHOSEN, Date(2024, 2, 10), 0, PickMonth, Date(2024, 2, 1), Date(2024, 2, 29)},
        {CALN_YEARCHOSEN, Date(2024, 2, 10), 0, PickYear, Date(2024, 1, 1), Date(2024, 12, 31)},
        {CALN_DAYCHOSEN, Date(2024, 2, 10), 0, PickDay, EmptyDayNumber, EmptyDayNumber},
    };
    for (const auto& p : picks) {
        const auto pick = PickFromNotification(p.code, p.selected, p.firstDay);
        // Stops the test here, because the lines below read the value inside the optional.
        ASSERT_TRUE(pick.has_value()) << p.code;
        EXPECT_EQ(pick->kind, p.kind);
        EXPECT_EQ(pick->picked, p.selected);
        EXPECT_EQ(pick->first, p.first) << p.code;
        EXPECT_EQ(pick->last, p.last) << p.code;
    }
    // Merely moving the selection is no pick; otherwise the pop-up would take an arrow key for a
    // choice.
    EXPECT_FALSE(PickFromNotification(CALN_DATESET, Date(2024, 2, 10), 0).has_value());

    const QRect work(0, 0, 1000, 800);
    const QRect popup(0, 0, 260, 250);
    const struct
    {
        QRect edit;
        std::optional<QRect> area;
        QPoint expected;
    } places[] = {
        {QRect(100, 100, 120, 20), work, QPoint(100, 120)},
        {QRect(100, 700, 120, 20), work, QPoint(100, 550)},  // near the bottom: above the work area's bottom
        {QRect(900, 100, 120, 20), work, QPoint(740, 120)},  // near the right edge: moved left
        {QRect(-50, 100, 120, 20), work, QPoint(0, 120)},
        {QRect(100, 700, 120, 20), std::nullopt, QPoint(100, 720)},
    };
    for (const auto& p : places)
        EXPECT_EQ(PlaceCalendarPopup(popup, p.edit, p.area).topLeft(), p.expected) << p.edit.x() << "," << p.edit.y();
}

TEST(CalendarPopup, AWeekPickSetsBothEditsOfThePeriod)
{
    ControlsApp();
    const qmt_clock::CFixedClock clock(2024, 6, 15);
    // The pop-up serves either edit of the pair; an edit whose text is no
    // date opens the calendar on today.
    const struct
    {
        // Whichever edit the pop-up was opened for, the start of the week goes into the first one
        // and the end into the second. In the last case the calendar opens on the clock's
        // Saturday, 15 June 2024, whose week is the 10th to the 16th.
        bool servesFirst;
        const char* text;
        DayNumber opensOn;
        const char* first;
        const char* last;
    } cases[] = {
        {false, "2024-05-15", Date(2024, 5, 15), "2024-05-13", "2024-05-19"},
        {true, "2024-05-15", Date(2024, 5, 15), "2024-05-13", "2024-05-19"},
        {false, "2024-99-99", Date(2024, 6, 15), "2024-06-10", "2024-06-16"},
    };
    for (const auto& c : cases) {
        QWidget window;
        // The window owns both edits and deletes them. It is declared before the pop-up, so the
        // edits outlive the pointer the pop-up keeps to one of them.
        auto* first = new CDateEdit(&window);
        auto* last = new CDateEdit(&window);
        LinkDateEdits(*first, *last);
        CDateEdit* served = c.servesFirst ? first : last;
        served->setText(QString::fromUtf8(c.text));
        // DoModal would wait for a user, so the script acts in the user's place while the dialog
        // runs. It has to exist before DoModal is called.
        const qmt_platform::CModalScript script({[&c](CDialog& dialog) {
            auto& popup = static_cast<CCalendarDlg&>(dialog);
            EXPECT_EQ(popup.windowType(), Qt::Popup) << "a pop-up, not a window with a title bar";
            EXPECT_NE(popup.Calendar(), nullptr);
            // An EXPECT does not end the function, so without this return the next line would use
            // the null pointer. The cancel code then also fails the check for IDOK.
            if (popup.Calendar() == nullptr)
                return int(qmt_platform::IDCANCEL);
            EXPECT_TRUE(popup.Calendar()->m_rangeChoice);
            EXPECT_EQ(popup.Calendar()->GetDate(), c.opensOn) << c.text;
            // Control and W picks the week and closes the pop-up. The script returns the end code
            // the dialog has by then, so IDOK below shows that the key itself ended it.
            QTest::keyClick(popup.Calendar(), Qt::Key_W, Qt::ControlModifier);
            return popup.GetEndCode();
        }});
        CCalendarDlg popup;
        popup.m_dateEdit = served;
        EXPECT_EQ(popup.DoModal(), qmt_platform::IDOK);
        EXPECT_EQ(popup.m_pickKind, PickWeek);
        EXPECT_EQ(first->text(), QString::fromUtf8(c.first)) << c.servesFirst << " " << c.text;
        EXPECT_EQ(last->text(), QString::fromUtf8(c.last)) << c.servesFirst << " " << c.text;
    }
}

TEST(CalendarPopup, EnterChoosesTheDayAndARightClickCancels)
{
    ControlsApp();
    const qmt_clock::CFixedClock clock(2024, 6, 15);
    QWidget window;
    auto* edit = new CDateEdit(&window);
    edit->SetDate(Date(2024, 5, 15));
    // One step for each DoModal below, in the same order: the first moves from the 15th to the
    // 16th and accepts with Enter, the second cancels with a right click.
    const qmt_platform::CModalScript script({
        [](CDialog& dialog) {
            auto& popup = static_cast<CCalendarDlg&>(dialog);
            QTest::keyClick(popup.Calendar(), Qt::Key_Right);
            QTest::keyClick(popup.Calendar(), Qt::Key_Return);
            return popup.GetEndCode();
        },
        [](CDialog& dialog) {
            auto& popup = static_cast<CCalendarDlg&>(dialog);
            QTest::mouseClick(popup.Calendar(), Qt::RightButton, {}, popup.Calendar()->rect().center());
            return popup.GetEndCode();
        },
    });
    CCalendarDlg pick;
    pick.m_dateEdit = edit;
    EXPECT_EQ(pick.DoModal(), qmt_platform::IDOK);
    EXPECT_EQ(pick.m_pickKind, PickDay);
    EXPECT_EQ(edit->text(), QStringLiteral("2024-05-16"));
    CCalendarDlg cancel;
    cancel.m_dateEdit = edit;
    EXPECT_EQ(cancel.DoModal(), qmt_platform::IDCANCEL);
    // Still the day from the first pop-up: cancelling must not write to the edit.
    EXPECT_EQ(edit->text(), QStringLiteral("2024-05-16"));
}

// Drives the arrow buttons by calling their handlers directly instead of waiting for real timers.
// It follows one press from the first step through the delay and the repeats to the release, and
// checks that the dialog around the calendar hears nothing of it.
TEST(CalendarCtrl, YearButtonsAreTimerButtonsThatRepeatWhileHeld)
{
    ControlsApp();
    CDialog dialog(9999);
    dialog.resize(300, 260);
    auto* calendar = new CCalendarCtrl(&dialog);
    calendar->resize(280, 240);
    std::vector<int> leaked; // the buttons' ids are the calendar's, not the dialog's
    // Handlers on the dialog for the same ids and codes. If a button's notification went past the
    // calendar to the dialog, it would end up in this list, which must be empty at the end.
    for (const int id : {CCalendarCtrl::kPreviousYearButton, CCalendarCtrl::kNextYearButton})
        for (const int code : {TBN_PRESS, TBN_RELEASE, TBN_RIGHTCLICK})
            dialog.OnCommand(id, code, [&leaked, code] { leaked.push_back(code); });
    std::vector<int> codes;
    calendar->m_notify = [&codes](int code) { codes.push_back(code); };
    calendar->SetDate(Date(2024, 2, 29));
    dialog.show();
    dialog.activateWindow();
    // The focus checks further down need an active window, since hasFocus is false in an inactive
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));

    CTimerButton* previous = calendar->ArrowButton(CCalendarCtrl::kPreviousYearButton);
    CTimerButton* next = calendar->ArrowButton(CCalendarCtrl::kNextYearButton);
    ASSERT_TRUE(previous != nullptr && next != nullptr);
    EXPECT_EQ(previous->m_shape, TimerButtonLeft);
    EXPECT_EQ(next->m_shape, TimerButtonRight);
    EXPECT_EQ(next->m_background, calendar->m_colors.headerBackground);
    EXPECT_FALSE(next->m_drawFocusRect);
    std::vector<int> timers;
    // Replaces the real timers with a record: starting one is noted as its id, stopping it as the
    // negative id.
    next->SetTimerSeam([&timers](int id, int ms) { timers.push_back(ms > 0 ? id : -id); });

    next->OnLButtonDown(); // the press moves a year at once
    EXPECT_EQ(calendar->GetDate(), Date(2025, 2, 28));
    next->OnTimer(kTimerButtonDelayTimer); // the delay ends without a step
    EXPECT_EQ(calendar->GetDate(), Date(2025, 2, 28));
    // Each tick of the repeat timer moves one more year: the press gave 2025, so two ticks give
    // 2027.
    next->OnTimer(kTimerButtonRepeatTimer);
    next->OnTimer(kTimerButtonRepeatTimer);
    EXPECT_EQ(calendar->GetDate(), Date(2027, 2, 28));
    EXPECT_FALSE(calendar->hasFocus());
    next->OnLButtonUp(); // the release takes the focus, no step
    EXPECT_EQ(calendar->GetDate(), Date(2027, 2, 28));
    EXPECT_TRUE(calendar->hasFocus());
    // The press starts the delay timer. When that fires it is stopped and the repeat timer takes
    // over, and the release stops the repeat timer. A missing negative entry would mean a timer
    // that keeps running.
    EXPECT_EQ(timers, (std::vector<int>{kTimerButtonDelayTimer, -kTimerButtonDelayTimer,
                                        kTimerButtonRepeatTimer, -kTimerButtonRepeatTimer}));

    // Ignores the timer requests, so no real timer can add a step. The press alone goes back from
    // 2027 to 2026.
    previous->SetTimerSeam([](int, int) {});
    previous->OnLButtonDown();
    previous->OnLButtonUp();
    EXPECT_EQ(calendar->GetDate(), Date(2026, 2, 28));
    codes.clear();
    previous->OnRButtonDown(); // a right click on the calendar
    EXPECT_EQ(codes, std::vector<int>{CALN_RIGHTCLICK});
    EXPECT_EQ(calendar->GetDate(), Date(2026, 2, 28));
    EXPECT_TRUE(leaked.empty());
}

TEST(CalendarCtrl, RendersOffscreen)
{
    ControlsApp();
    const qmt_clock::CFixedClock clock(2024, 6, 15);
    CCalendarCtrl calendar;
    calendar.m_rangeChoice = true;
    calendar.m_showWeekNumbers = true;
    calendar.resize(280, 240);
    calendar.SetDate(Date(2024, 5, 15));
    const QImage image = calendar.grab().toImage();
    // Saves the picture for a look by eye when the variable names a folder. The result of the test
    // does not depend on it.
    if (const char* folder = std::getenv("VM_CONTROLS_SNAPSHOTS"))
        image.save(QString::fromUtf8(folder) + QStringLiteral("/calendar.png"));
    // The selected day's cell is filled with the highlight colour.
    const CalendarLayout& l = calendar.Layout();
    const DayNumber start = calendar.GridStart();
    // 15 May is 16 days after the grid's start on 29 April. 16 % 7 gives day column 2, moved one
    // to the right by the week column, and 16 / 7 gives week 2, moved one down by the names row.
    // The pixel read lies two in from the cell's corner.
    const int index = int(Date(2024, 5, 15) - start);
    const int x = l.dayGrid.left + (1 + index % 7) * l.dayColumnWidth + 2;
    const int y = l.dayGrid.top + (1 + index / 7) * l.dayRowHeight + 2;
    EXPECT_EQ(qmt_controls::ToColorRef(image.pixelColor(x, y)), calendar.m_colors.selectedDayBackground);
}

// The weekday row names the days painted below it, whatever first day of
// the week is stored; the week numbers are those of each row's first day.
TEST(CalendarCtrl, WeekdayRowNamesThePaintedDays)
{
    ControlsApp();
    const qmt_clock::CFixedClock clock(2024, 6, 15);
    // The names are given to the calendar from Monday on in all cases, so it has to turn the row
    // itself to match the stored first day. 29 April 2024 begins ISO week 18. The value 7 must
    // look like 6, and -1 like 0, including whether there is a week column.
    const struct
    {
        int firstDay;
        std::vector<std::u16string> names;
        std::vector<std::u16string> firstWeek;
        std::u16string firstWeekNumber; // empty: no week column
    } cases[] = {
        {0,
         {u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa", u"Su"},
         {u"29", u"30", u"1", u"2", u"3", u"4", u"5"},
         u"18"},
        {6,
         {u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"},
         {u"28", u"29", u"30", u"1", u"2", u"3", u"4"},
         u""},
        {7,
         {u"Su", u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa"},
         {u"28", u"29", u"30", u"1", u"2", u"3", u"4"},
         u""},
        {-1,
         {u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa", u"Su"},
         {u"29", u"30", u"1", u"2", u"3", u"4", u"5"},
         u"18"},
    };
    for (const auto& c : cases) {
        CCalendarCtrl calendar;
        calendar.m_weekdayNames = {u"Mo", u"Tu", u"We", u"Th", u"Fr", u"Sa", u"Su"};
        calendar.m_showWeekNumbers = true;
        calendar.m_firstDayOfWeek = c.firstDay;
        calendar.resize(280, 240);
        calendar.RecalcLayout();
        calendar.SetDate(Date(2024, 5, 15));
        if (const char* folder = std::getenv("VM_CONTROLS_SNAPSHOTS"))
            calendar.grab().save(QStringLiteral("%1/calendar-first-day-%2.png")
                                     .arg(QString::fromUtf8(folder))
                                     .arg(c.firstDay));
        // Keeps the drawing calls with their texts and rectangles, so the test can read what was
        // written where instead of comparing pixels.
        qmt_draw::CRecordingDC dc;
        calendar.Paint(dc, calendar.rect());
        const CalendarLayout& l = calendar.Layout();
        // The texts of a grid row, left to right.
        const auto rowTexts = [&](int row, bool weekColumn) {
            std::vector<std::pair<int, std::u16string>> texts;
            for (const qmt_draw::RecordedCall& call :
                 dc.CallsOfKind(qmt_draw::RecordedCall::Kind::DrawText)) {
                // This means something only while there is a week column. Without one the leftmost
                // column holds days, which is why the condition below skips the comparison in that
                // case.
                const bool inWeekColumn = call.rect.left < l.dayGrid.left + l.dayColumnWidth;
                if (call.rect.top == l.dayGrid.top + row * l.dayRowHeight &&
                    call.rect.left >= l.dayGrid.left &&
                    (!calendar.HasWeekColumn() || inWeekColumn == weekColumn))
                    texts.emplace_back(call.rect.left, call.text);
            }
            // Sorting by the left edge makes the result independent of the order in which the
            // cells were painted.
            std::sort(texts.begin(), texts.end());
            std::vector<std::u16string> result;
            for (const auto& text : texts)
                result.push_back(text.second);
            return result;
        };
        EXPECT_EQ(rowTexts(0, false), c.names) << "first day " << c.firstDay;
        EXPECT_EQ(rowTexts(1, false), c.firstWeek) << "first day " << c.firstDay;
        EXPECT_EQ(calendar.HasWeekColumn(), !c.firstWeekNumber.empty()) << "first day " << c.firstDay;
        if (calendar.HasWeekColumn()) {
            // Comparing with a list of one also shows that the row's number is drawn exactly once.
            EXPECT_EQ(rowTexts(1, true), std::vector<std::u16string>{c.firstWeekNumber})
                << "first day " << c.firstDay;
        }
    }
}

// The colours of the painted cells: the selected day above a day of
// another month above today; the selected day's month; the year caption of
// the selected day, not of today.
TEST(CalendarCtrl, PaintedCellsTakeTheColoursOfTheirState)
{
    ControlsApp();
    // The values are used as indexes into the array of expected colours below, so both must keep
    // the same order.
    enum Fill
    {
        Plain,
        Today,
        OtherMonth
    };
    // The selected day is 15 May 2024 in all cases and only today changes. 30 April is both today
    // and a day of another month, and the other month's colour must win. In the last case today is
    // not in the grid, and neither 21 May nor the year caption may be affected by it.
    const struct
    {
        DayNumber today;
        DayNumber day; // a day of the grid
        Fill fill;
    } cases[] = {
        {Date(2024, 5, 20), Date(2024, 5, 20), Today},
        {Date(2024, 4, 30), Date(2024, 4, 30), OtherMonth}, // today, in the first row but of April
        {Date(2025, 1, 10), Date(2024, 5, 21), Plain},      // today in another year
    };
    for (const auto& c : cases) {
        std::uint32_t month = 0, day = 0, year = 0;
        // This returns month, day, year, while the clock takes year, month, day.
        DayNumberToDate(c.today, month, day, year);
        const qmt_clock::CFixedClock clock(year, month, day);
        CCalendarCtrl calendar;
        calendar.resize(280, 240);
        calendar.RecalcLayout();
        calendar.SetDate(Date(2024, 5, 15));
        qmt_draw::CRecordingDC dc;
        calendar.Paint(dc, calendar.rect());
        const CalendarLayout& l = calendar.Layout();
        // The colour of the last fill of exactly that rectangle, -1 for none.
        const auto fillOf = [&dc](const qmt_draw::RECT& rect) {
            // Keeps the last match rather than the first, since a later fill covers an earlier one
            // of the same rectangle.
            qmt_draw::COLORREF colour = qmt_draw::COLORREF(-1);
            for (const qmt_draw::RecordedCall& call : dc.CallsOfKind(qmt_draw::RecordedCall::Kind::Fill))
                if (call.rect.left == rect.left && call.rect.top == rect.top &&
                    call.rect.right == rect.right && call.rect.bottom == rect.bottom)
                    colour = call.brush.lbColor;
            return colour;
        };
        const auto dayCell = [&](DayNumber date) {
            // There is no week column here, so the remainder is the column as it stands. The extra
            // 1 in the row skips the weekday names. For 20 May the index is 21, which gives column
            // 0 of row 4.
            const int index = int(date - calendar.GridStart());
            const int left = l.dayGrid.left + (index % 7) * l.dayColumnWidth;
            const int top = l.dayGrid.top + (1 + index / 7) * l.dayRowHeight;
            return qmt_draw::RECT{left, top, left + l.dayColumnWidth, top + l.dayRowHeight};
        };
        const auto monthCell = [&](int index) {
            const int left = l.monthGrid.left + (index % 6) * l.monthCellWidth;
            const int top = l.monthGrid.top + (index / 6) * l.monthCellHeight;
            return qmt_draw::RECT{left, top, left + l.monthCellWidth, top + l.monthCellHeight};
        };
        const qmt_draw::COLORREF none = qmt_draw::COLORREF(-1);
        EXPECT_EQ(fillOf(dayCell(Date(2024, 5, 15))), calendar.m_colors.selectedDayBackground);
        EXPECT_EQ(fillOf(dayCell(Date(2024, 4, 29))), calendar.m_colors.otherMonthBackground);
        const qmt_draw::COLORREF fills[] = {none, calendar.m_colors.todayBackground,
                                            calendar.m_colors.otherMonthBackground};
        EXPECT_EQ(fillOf(dayCell(c.day)), fills[c.fill]) << c.today;
        // The index counts from 0, so 4 is May, the selected month. April and June beside it must
        // have no fill of their own, also when today falls in April.
        EXPECT_EQ(fillOf(monthCell(4)), calendar.m_colors.selectedMonthBackground) << c.today;
        EXPECT_EQ(fillOf(monthCell(3)), none) << c.today;
        EXPECT_EQ(fillOf(monthCell(5)), none) << c.today;
        bool caption = false;
        // The year caption is recognised by its rectangle, which spans the header's full height.
        // In the last case today is in 2025, so finding 2024 shows that the caption follows the
        // selected day.
        for (const qmt_draw::RecordedCall& call : dc.CallsOfKind(qmt_draw::RecordedCall::Kind::DrawText))
            if (call.rect.top == l.header.top && call.rect.bottom == l.header.bottom)
                caption = caption || call.text == u"2024";
        EXPECT_TRUE(caption) << c.today;
    }
}

// A calendar with week numbers at the pop-up's size (140 x 143 dialog
// units) in the parent, whose font becomes the default times the scale.
CCalendarCtrl* PopupSizedCalendar(QWidget& parent, double scale)
{
    // The scale applies to the font the parent has now, so a second call for the same parent would
    // enlarge it again. Each use therefore passes a new parent, which also owns the calendar.
    QFont font = parent.font();
    font.setPointSizeF(font.pointSizeF() * scale);
    parent.setFont(font);
    auto* calendar = new CCalendarCtrl(&parent);
    calendar->m_showWeekNumbers = true;
    // The units come from the enlarged font, so the calendar grows with the text, as a dialog
    // built from a template would.
    const qmt_platform::CDialogUnits units(font);
    calendar->resize(units.ToPixelsX(140), units.ToPixelsY(143));
    calendar->RecalcLayout();
    return calendar;
}

// Disabled, the day cells are filled with the disabled background, not left
// in the day area's colour; no day has a fill of its own.
TEST(CalendarCtrl, DisabledDayCellsTakeTheDisabledBackground)
{
    ControlsApp();
    const qmt_clock::CFixedClock clock(2024, 5, 20);
    CCalendarCtrl calendar;
    calendar.resize(280, 240);
    calendar.SetDate(Date(2024, 5, 15));
    // Two clearly different colours, so that a cell left unfilled, which would show the day area's
    // colour, cannot pass for a disabled one.
    calendar.m_colors.dayAreaBackground = qmt_draw::RGB(200, 10, 10);
    calendar.m_colors.disabledBackground = qmt_draw::RGB(10, 200, 10);
    calendar.setEnabled(false);
    const QImage image = calendar.grab().toImage();
    const CalendarLayout& l = calendar.Layout();
    const DayNumber start = calendar.GridStart();
    // One day for each state that has its own colour in an enabled calendar or none: the selected
    // day, today, a plain day and, as the grid's start, 29 April of the month before.
    for (const DayNumber day : {Date(2024, 5, 15), Date(2024, 5, 20), Date(2024, 5, 2), start}) {
        const int index = int(day - start);
        const int x = l.dayGrid.left + (index % 7) * l.dayColumnWidth + 2;
        const int y = l.dayGrid.top + (1 + index / 7) * l.dayRowHeight + 2;
        EXPECT_EQ(qmt_controls::ToColorRef(image.pixelColor(x, y)), calendar.m_colors.disabledBackground)
            << "day " << index;
    }
    // A look at a disabled calendar in its own colours at the default font
    // and at 1.25 times it.
    if (const char* folder = std::getenv("VM_CONTROLS_SNAPSHOTS"))
        for (const double scale : {1.0, 1.25}) {
            QWidget parent;
            CCalendarCtrl* shown = PopupSizedCalendar(parent, scale);
            shown->SetDate(Date(2024, 5, 15));
            shown->setEnabled(false);
            shown->grab().save(QStringLiteral("%1/calendar-disabled-%2.png").arg(QString::fromUtf8(folder)).arg(scale));
        }
}

// The names come whole from the resource library ("February", "Wednesday");
// each row of them is drawn in the longest form whose every name fits its
// cell: the names as given, else cut to three, two or one characters. In
// the pop-up, at the default font and at 1.25 times it, three letters.
TEST(CalendarCtrl, NamesTakeTheLongestFormThatFitsTheirCells)
{
    ControlsApp();
    const std::array<std::u16string, 12> months = {u"January", u"February", u"March",     u"April",
                                                   u"May",     u"June",     u"July",      u"August",
                                                   u"September", u"October", u"November", u"December"};
    const std::array<std::u16string, 7> weekdays = {u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                                    u"Friday", u"Saturday", u"Sunday"};
    // Measures with the parent's font at the given pixel height and asks for 2 pixels to spare in
    // the cell. One name that is too wide is enough to fail the row.
    const auto fitsItsCells = [](const CCalendarCtrl& calendar, const std::vector<std::u16string>& names,
                                 int cellWidth, int fontHeight) {
        QFont font = calendar.parentWidget()->font();
        font.setPixelSize(fontHeight);
        const QFontMetrics metrics(font);
        for (const std::u16string& name : names)
            if (metrics.horizontalAdvance(QString::fromStdU16String(name)) + 2 > cellWidth)
                return false;
        return true;
    };
    for (const double scale : {1.0, 1.25}) {
        // The week column is on here, so eight columns share the width and the cells are narrower
        // than with days alone.
        QWidget popup;
        CCalendarCtrl* calendar = PopupSizedCalendar(popup, scale);
        calendar->m_monthNames = months;
        calendar->m_weekdayNames = weekdays;
        const CalendarLayout& l = calendar->Layout();
        const std::vector<std::u16string> shownMonths = calendar->ShownMonthNames();
        const std::vector<std::u16string> shownDays = calendar->ShownWeekdayNames();
        // The checks below read fixed positions, so a list of the wrong length has to stop the
        // test first.
        ASSERT_EQ(shownMonths.size(), 12u);
        ASSERT_EQ(shownDays.size(), 7u);
        // September and Wednesday are the longest names of their rows. Cut to three letters they
        // show that the row was shortened, and the width checks show that this form fits.
        EXPECT_EQ(shownMonths[1], u"Feb") << scale;
        EXPECT_EQ(shownMonths[8], u"Sep") << scale;
        EXPECT_EQ(shownDays[0], u"Mon") << scale;
        EXPECT_EQ(shownDays[2], u"Wed") << scale;
        EXPECT_TRUE(fitsItsCells(*calendar, shownMonths, l.monthCellWidth, calendar->MonthFontHeight())) << scale;
        EXPECT_TRUE(fitsItsCells(*calendar, shownDays, l.dayColumnWidth, calendar->DayFontHeight())) << scale;
    }
    // Room enough: the names whole.
    QWidget wide;
    // At 2000 pixels a sixth of the width is about 333 for a month and a seventh about 285 for a
    // day, far more than the longest names need, so nothing may be cut.
    auto* calendar = new CCalendarCtrl(&wide);
    calendar->m_monthNames = months;
    calendar->m_weekdayNames = weekdays;
    calendar->resize(2000, 500);
    calendar->RecalcLayout();
    EXPECT_EQ(calendar->ShownMonthNames()[8], u"September");
    EXPECT_EQ(calendar->ShownWeekdayNames()[2], u"Wednesday");
}

} // namespace
