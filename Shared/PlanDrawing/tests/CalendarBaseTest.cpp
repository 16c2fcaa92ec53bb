// The calendar base: plan years and titles, the month start kept within the
// months, first columns with weekday columns, column widths with their
// remainder, cut header texts, and the cells and borders of short months.

#include "CalendarBase.h"

#include "PlanBaseTestHost.h"
#include "PlanFixture.h"
#include "RecordingDC.h"
#include "UserFormats.h"

#include <gtest/gtest.h>
#include <set>

using namespace qmt_plan;
using qmt_draw::CRecordingDC;
using qmt_draw::RecordedCall;

namespace {

// Stands in for the screen that owns the calendar. It reports no active filter, leaves the group
// set as it was passed in and sets the union flag, so no test here depends on a selection.
class CTestCalendar : public CCalendarBase
{
public:
    qmt_filters::IFilter* GetActiveFilter() override { return nullptr; }
    void GetSelectedGroups(qmt_toolkit::GroupSet&, bool& groupsUnion) override { groupsUnion = true; }
};

const char16_t* kMonths[12] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                               u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* kWeekdays[7] = {u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                u"Friday", u"Saturday", u"Sunday"};

class CalendarBaseTest : public ::testing::Test
{
protected:
    CalendarBaseTest()
    {
        // Month names sit at string ids 900 to 911 and weekday names from 1000 with Monday first.
        // The header texts expected further down, such as "Sep" and "Sunday", derive from these
        // two tables.
        for (int i = 0; i < 12; ++i)
            host.strings[900 + i] = kMonths[i];
        for (int i = 0; i < 7; ++i)
            host.strings[1000 + i] = kWeekdays[i];
        qmt_toolkit::SetDisplaySources({host.settings.get(), nullptr});
        // Zero makes Monday the first day of the week and six makes it Sunday, which decides the
        // column of the first of a month when weekday columns are on.
        host.settings->SetInt("FirstDayOfWeekAlways", 0);
    }
    // This body runs before the host member is destroyed, so the display sources are cleared while
    // the settings they point to still exist.
    ~CalendarBaseTest() override { qmt_toolkit::SetDisplaySources({}); }

    PlanBaseTestHost host;
};

} // namespace

TEST_F(CalendarBaseTest, PlanYearAndTitleFollowTheMonthStart)
{
    CTestCalendar calendar;
    // Months count from zero, so 8 is September: 15 March 2025 lies in the plan year from 1
    // September 2024 to 31 August 2025, and its title names both years.
    host.settings->SetInt("CalendarViewMonthStart", 8);
    calendar.LoadSettings();
    const auto [first, last] = calendar.GetPlanYearRange(DateToDayNumber(3, 15, 2025));
    EXPECT_EQ(first, DateToDayNumber(9, 1, 2024));
    EXPECT_EQ(last, DateToDayNumber(8, 31, 2025));
    EXPECT_EQ(calendar.GetTitle(2024), u"2024/25");
    host.settings->SetInt("CalendarViewMonthStart", 0);
    // The same calendar object is loaded again. With the start at January the plan year equals the
    // calendar year, and the title shrinks from "2024/25" to "2024".
    calendar.LoadSettings();
    EXPECT_EQ(calendar.GetTitle(2024), u"2024");
    EXPECT_EQ(calendar.GetPlanYearRange(DateToDayNumber(3, 15, 2025)).first, DateToDayNumber(1, 1, 2025));
}

TEST_F(CalendarBaseTest, MonthStartOutsideTheMonthsIsKeptWithinThem)
{
    // Pairs of stored and used value: 14 is cut to 11, -3 is raised to 0, and 5 passes unchanged.
    const std::pair<int, int> cases[] = {{14, 11}, {-3, 0}, {5, 5}};
    for (const auto& [stored, used] : cases) {
        host.settings->SetInt("CalendarViewMonthStart", stored);
        CTestCalendar calendar;
        calendar.LoadSettings();
        EXPECT_EQ(calendar.m_monthStart, used) << stored;
        EXPECT_NO_THROW(calendar.GetTitle(2024));
    }
}

TEST_F(CalendarBaseTest, FirstColumnWithWeekdayColumns)
{
    CTestCalendar calendar;
    host.settings->SetBool("CalendarViewDayOrder", false);
    calendar.LoadSettings();
    ASSERT_TRUE(calendar.m_weekdayColumns);
    // A month of 31 days that begins on the last day of the week leaves six columns empty before
    // it, so 6 + 31 = 37 columns are needed.
    EXPECT_EQ(calendar.GetColumnCount(), 37);
    EXPECT_EQ(calendar.GetFirstColumn(DateToDayNumber(9, 20, 2024)), 6); // 1 September 2024 is a Sunday
    EXPECT_EQ(calendar.GetFirstColumn(DateToDayNumber(2, 10, 2027)), 0); // 1 February 2027 is a Monday
    // There is no LoadSettings after this change, yet the next result differs: the first day of
    // the week is looked up when the column is asked for, not kept from loading.
    host.settings->SetInt("FirstDayOfWeekAlways", 6);
    EXPECT_EQ(calendar.GetFirstColumn(DateToDayNumber(9, 20, 2024)), 0);
    host.settings->SetBool("CalendarViewDayOrder", true);
    calendar.LoadSettings();
    EXPECT_EQ(calendar.GetFirstColumn(DateToDayNumber(9, 20, 2024)), 0);
}

TEST_F(CalendarBaseTest, ColumnsShareTheRemainderFromTheLeft)
{
    CTestCalendar calendar;
    calendar.LoadSettings();
    CRecordingDC dc(qmt_draw::CRecordingDC::DefaultPage());
    // A roomy rectangle for a first pass. UpdateFonts has to measure the row header before the
    // exact width below can be worked out from it.
    calendar.m_calendarRect = {0, 0, 2000, 800};
    calendar.UpdateFonts(dc);
    const int rowHeader = calendar.m_rowHeaderWidth;
    ASSERT_GT(rowHeader, 0);
    // Leaves 31 * 20 + 5 units for the days after the pen and the row header. Every column gets
    // 20, and the five left over go one each to the first five columns, making them 21 wide.
    calendar.m_calendarRect.right = 31 * 20 + calendar.m_penWidth + rowHeader + 5;
    calendar.RecalcLayout(dc);
    ASSERT_EQ(calendar.m_columnSpans.size(), 31u);
    EXPECT_EQ(calendar.m_columnSpans[0], (std::pair<int, int>{rowHeader, rowHeader + 21}));
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(calendar.m_columnSpans[i].second - calendar.m_columnSpans[i].first, i < 5 ? 21 : 20) << i;
    // Twelve rows below the column header, the first ones one unit higher.
    ASSERT_EQ(calendar.m_rowSpans.size(), 12u);
    EXPECT_EQ(calendar.m_rowSpans[0].first, calendar.m_columnHeaderHeight);
    // The height left for the twelve rows. The last row has to end exactly at this height below
    // the header, so no strip is lost to rounding.
    const int n = 800 - calendar.m_penWidth - calendar.m_columnHeaderHeight;
    EXPECT_EQ(calendar.m_rowSpans[11].second, calendar.m_columnHeaderHeight + n);
    // In print the rows stack downwards to smaller y.
    CRecordingDC print;
    // In this map mode y grows upwards, so the rectangle runs from -100 down to -900 and the
    // header height is subtracted instead of added. UpdateFonts alone recalculates the row spans
    // here.
    print.SetMapMode(qmt_draw::MM_LOMETRIC);
    calendar.m_calendarRect = {0, -100, 2000, -900};
    calendar.UpdateFonts(print);
    EXPECT_EQ(calendar.m_rowSpans[0].first, -100 - calendar.m_columnHeaderHeight);
    EXPECT_LT(calendar.m_rowSpans[11].second, calendar.m_rowSpans[0].first);
}

TEST_F(CalendarBaseTest, HeaderTextsAreCutToTheirLengthButTheRowHeaderKeepsItsWidth)
{
    CTestCalendar calendar;
    host.settings->SetBool("CalendarViewDayOrder", false);
    // With -1 the weekday names are drawn whole. The month names are still cut to three letters,
    // so the two headers have separate limits.
    host.settings->SetInt("CalendarViewColumnHeaderMaxStringLength", -1);
    calendar.LoadSettings();
    CRecordingDC dc;
    calendar.m_calendarRect = {0, 0, 3000, 1200};
    calendar.UpdateFonts(dc);
    // "September" is the widest name: 9 characters of the row header font.
    const qmt_draw::LOGFONT previous = dc.SelectFont(calendar.m_rowHeaderFont);
    const int widest = dc.GetTextExtent(u"September").cx;
    dc.SelectFont(previous);
    // The width comes from the full name "September" with 35 percent added, in integer arithmetic,
    // although the text drawn is just "Sep". Changing the cut length must not move the columns.
    EXPECT_EQ(calendar.m_rowHeaderWidth, widest * 135 / 100);
    // The row header is drawn first, so the recorded texts 0 to 11 are months and the 37 weekday
    // texts start at index 12. Index 12 + 7 begins the second week.
    calendar.DrawRowHeader(dc, calendar.m_calendarRect);
    calendar.DrawColumnHeader(dc, calendar.m_calendarRect);
    std::vector<std::u16string> texts;
    for (const RecordedCall& call : dc.CallsOfKind(RecordedCall::Kind::TextLine))
        texts.push_back(call.text);
    ASSERT_EQ(texts.size(), 12u + 37u);
    EXPECT_EQ(texts[0], u"Jan");
    EXPECT_EQ(texts[8], u"Sep");
    EXPECT_EQ(texts[12], u"Monday");
    EXPECT_EQ(texts[12 + 6], u"Sunday");
    EXPECT_EQ(texts[12 + 7], u"Monday");
}

TEST_F(CalendarBaseTest, ShortMonthsLeaveTheirLastColumnsEmptyAndWithoutBorders)
{
    struct Case
    {
        bool dayOrder;
        int year;
        int firstColumn; // of February
        int days;
    };
    // 1 February 2027 is a Monday, so February starts in column 0 with weekday columns too. 2024
    // is a leap year and must fill 29 cells.
    const Case cases[] = {{true, 2027, 0, 28}, {false, 2027, 0, 28}, {true, 2024, 0, 29}};
    for (const Case& c : cases) {
        host.settings->SetBool("CalendarViewDayOrder", c.dayOrder);
        CTestCalendar calendar;
        calendar.LoadSettings();
        calendar.m_year = c.year;
        CRecordingDC dc;
        calendar.m_calendarRect = {0, 0, 3000, 1200};
        calendar.UpdateFonts(dc);
        // Reaches beyond the calendar on all four sides, so no cell falls outside the area to be
        // drawn.
        const qmt_draw::RECT all{-10, -10, 4000, 2000};
        calendar.DrawCells(dc, {}, all);
        // Row 1 is February because this test stores no month start and the rows begin with
        // January.
        const auto [top, bottom] = calendar.m_rowSpans[1];
        // A set of left edges, so several fills starting at the same place count as one cell.
        std::set<int> cellsOfFebruary;
        for (const RecordedCall& fill : dc.CallsOfKind(RecordedCall::Kind::Fill))
            if (fill.rect.top == top && fill.rect.bottom == bottom)
                cellsOfFebruary.insert(fill.rect.left);
        EXPECT_EQ(cellsOfFebruary.size(), static_cast<std::size_t>(c.days)) << c.year;
        EXPECT_EQ(*cellsOfFebruary.begin(), calendar.m_columnSpans[c.firstColumn].first);
        // February's bottom border ends at the right of its last day (its
        // top coincides with January's bottom, which runs on).
        const int lastRight = calendar.m_columnSpans[c.firstColumn + c.days - 1].second;
        bool found = false;
        for (const RecordedCall& line : dc.CallsOfKind(RecordedCall::Kind::Line))
            found = found || (line.from.y == bottom && line.to.y == bottom && line.to.x == lastRight &&
                              line.from.x == calendar.m_columnSpans[c.firstColumn].first);
        EXPECT_TRUE(found) << c.year;
        // No vertical border of February beyond its last day.
        for (const RecordedCall& line : dc.CallsOfKind(RecordedCall::Kind::Line)) {
            // A vertical line is assigned to February by its start at the row's top. Lines up to
            // and including the right edge of the last day are allowed.
            if (line.from.x == line.to.x && line.from.y == top) {
                EXPECT_LE(line.from.x, lastRight);
            }
        }
    }
}

// Ash under Office (not his group): the calendar gathers everything, or for
// the absences calendar the absences and the overtimes, of the group the row
// lists him under.
TEST(CalendarBaseData, EmployeeDaysFollowTheItemKindsAndTheRowsGroup)
{
    using namespace plan_test;
    PlanBaseTestHost::EnsureApplication();
    CPlanTestEnvironment env(PlanFixture());
    env.LogIn(40, 0);
    // The two modes are opposites on these dates: with all kinds the shift on the 2nd is present
    // and the overtime on the 8th is not, otherwise the reverse. The absence on the 4th appears in
    // both.
    const struct
    {
        bool allItemKinds;
        std::size_t shifts; // on the 2nd
        bool overtime;      // on the 8th
    } cases[] = {{true, 1, false}, {false, 0, true}};
    for (const auto& c : cases) {
        CTestCalendar calendar;
        calendar.m_allItemKinds = c.allItemKinds;
        const ScheduleRowKey key{nullptr, env.Employee(1), env.Group(3)};
        const CEmployeeScheduleDateData* shift = calendar.GetEmployeeData(key, Day(2024, 1, 2));
        ASSERT_NE(shift, nullptr);
        EXPECT_EQ(shift->scheduleItems.size(), c.shifts) << c.allItemKinds;
        EXPECT_EQ(shift->groups, (CEmployeeScheduleDateData::GroupSet{env.Group(3)}));
        EXPECT_FALSE(shift->member);
        EXPECT_EQ(calendar.GetEmployeeData(key, Day(2024, 1, 4))->scheduleItems.size(), 1u) << "the absence";
        EXPECT_EQ(calendar.GetEmployeeData(key, Day(2024, 1, 8))->overtime != nullptr, c.overtime);
    }
}

// The calendar does not show the rows' own colours (that is the schedule
// grid's switch): a group's day is tinted with the group cell colour.
TEST(CalendarBaseData, GroupDaysTakeTheGroupTintNotTheRowsOwnColours)
{
    using namespace plan_test;
    PlanBaseTestHost::EnsureApplication();
    CPlanTestEnvironment env(PlanFixture());
    env.LogIn(40, 0);
    // Switched on before loading to show that LoadSettings does not pass this key on to the
    // calendar's creator.
    env.settings.SetBool("ScheduleViewUseRowItemColors", true);
    CTestCalendar calendar;
    calendar.LoadSettings();
    EXPECT_FALSE(calendar.m_creator->useRowItemColors);
    const ScheduleRowKey key{env.Group(2), nullptr, nullptr};
    const CCellContent* content = calendar.GetCellContent(Day(2024, 1, 8), key);
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->firstHalfColor, 0xE0E0E0u);
    EXPECT_EQ(content->rowColor, kNoColor);
}
