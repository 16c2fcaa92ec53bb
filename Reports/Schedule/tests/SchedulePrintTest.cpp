// The printed schedule plan: how the range is cut into periods, how wide the
// columns become, how rows are grouped and flow over pages (always moving on,
// even with a unit taller than a page or heights of 0), the statistics
// widths and the caption kept with the table, and one whole print of the
// small schedule of ScheduleFixture.h drawn into a recording context.

#include "ScheduleFixture.h"

#include <PlanServices.h>
#include <RecordingDC.h>
#include <Report.h>
#include <SchedulePeriodReports.h>
#include <algorithm>
#include <ReportTestKit.h>
#include <gtest/gtest.h>
#include <variant>

using namespace qmt_reports;
using namespace schedule_test;

using report_test::PageTexts;

namespace {

// Codes of the period units as the functions under test take them. 0 stands for no unit:
// SchedulePeriodNominalDays(0, 5) below has to give 0 days.
constexpr int kYear = 1;
constexpr int kQuarter = 3;
constexpr int kMonth = 4;
constexpr int kWeek = 5;
constexpr int kDay = 6;

// The cases expect two rules. A range of up to 31 days stays one period with a month per page,
// even over a month end: 15 January to 14 February is 17 + 14 = 31 days. A longer range is cut at
// calendar ends, so 15 January to 10 March, 56 days, gives three pieces, of which the first and
// the last are partial.
TEST(SchedulePrintPeriods, RangesAreCutAtCalendarEnds)
{
    const struct
    {
        const char* name;
        DayNumber first, last;
        // A partial first unit counts as a full one: with two weeks from Wednesday 3 January 2024
        // the first piece ends on Sunday the 14th, after 12 days, and only the following pieces
        // have 14. The weekStart of 0 means Monday here, as the next piece starts on Monday the
        // 15th.
        int unit, count, weekStart;
        // Both ends of a period belong to it, so the next one starts on the day after. A range
        // whose end lies before its start gives no period at all.
        std::vector<SchedulePeriod> periods;
    } cases[] = {
        {"28 days of one month",
         Day(2023, 2, 1),
         Day(2023, 2, 28),
         kMonth,
         1,
         0,
         {{Day(2023, 2, 1), Day(2023, 2, 28)}}},
        {"a whole month",
         Day(2024, 1, 1),
         Day(2024, 1, 31),
         kMonth,
         1,
         0,
         {{Day(2024, 1, 1), Day(2024, 1, 31)}}},
        {"15 January to 10 March",
         Day(2024, 1, 15),
         Day(2024, 3, 10),
         kMonth,
         1,
         0,
         {{Day(2024, 1, 15), Day(2024, 1, 31)},
          {Day(2024, 2, 1), Day(2024, 2, 29)},
          {Day(2024, 3, 1), Day(2024, 3, 10)}}},
        {"31 days over a month end stay one",
         Day(2024, 1, 15),
         Day(2024, 2, 14),
         kMonth,
         1,
         0,
         {{Day(2024, 1, 15), Day(2024, 2, 14)}}},
        {"22 days over a month end stay one",
         Day(2024, 1, 20),
         Day(2024, 2, 10),
         kMonth,
         1,
         0,
         {{Day(2024, 1, 20), Day(2024, 2, 10)}}},
        {"two weeks from a Wednesday",
         Day(2024, 1, 3),
         Day(2024, 1, 31),
         kWeek,
         2,
         0,
         {{Day(2024, 1, 3), Day(2024, 1, 14)},
          {Day(2024, 1, 15), Day(2024, 1, 28)},
          {Day(2024, 1, 29), Day(2024, 1, 31)}}},
        {"quarters of a year",
         Day(2023, 1, 1),
         Day(2023, 12, 31),
         kQuarter,
         1,
         0,
         {{Day(2023, 1, 1), Day(2023, 3, 31)},
          {Day(2023, 4, 1), Day(2023, 6, 30)},
          {Day(2023, 7, 1), Day(2023, 9, 30)},
          {Day(2023, 10, 1), Day(2023, 12, 31)}}},
        {"two months per page",
         Day(2024, 1, 15),
         Day(2024, 4, 30),
         kMonth,
         2,
         0,
         {{Day(2024, 1, 15), Day(2024, 2, 29)}, {Day(2024, 3, 1), Day(2024, 4, 30)}}},
        {"days",
         Day(2024, 1, 1),
         Day(2024, 1, 5),
         kDay,
         2,
         0,
         {{Day(2024, 1, 1), Day(2024, 1, 2)},
          {Day(2024, 1, 3), Day(2024, 1, 4)},
          {Day(2024, 1, 5), Day(2024, 1, 5)}}},
        {"a year in one",
         Day(2024, 1, 1),
         Day(2024, 12, 31),
         kYear,
         1,
         0,
         {{Day(2024, 1, 1), Day(2024, 12, 31)}}},
        {"end before start", Day(2024, 2, 1), Day(2024, 1, 1), kMonth, 1, 0, {}},
    };
    // One loop runs all cases, so the name is added to each failure to tell which of them it was.
    for (const auto& c : cases)
        EXPECT_EQ(CutSchedulePeriods(c.first, c.last, c.unit, c.count, c.weekStart), c.periods) << c.name;
}

// Counts come from stored settings and can be as large as an int holds. The days of that many
// years do not fit an int, so the result has to stop at the largest int instead of wrapping to a
// small or negative length.
TEST(SchedulePrintPeriods, HugeCountsDoNotWrap)
{
    EXPECT_EQ(SchedulePeriodNominalDays(kYear, 2147483647), 2147483647);
    EXPECT_EQ(SchedulePeriodNominalDays(0, 5), 0);
    // Six years lie well inside the huge period, so one piece is left. An end date that wrapped
    // round would cut the range in the wrong place.
    EXPECT_EQ(CutSchedulePeriods(Day(2024, 1, 1), Day(2030, 1, 1), kYear, 2147483647, 0).size(), 1u);
}

// The width left for the days is the page less the divider and the row header, shared by the
// nominal days of the period, 31 for a month. When a day would get less than the minimum, the
// layout falls back to day columns, as many as fit.
TEST(SchedulePrintColumns, ThresholdsOfWidthsAndBorders)
{
    const struct
    {
        const char* name;
        // Filled by position. By the sums in the cases the values are: the page width, the
        // divider, the row header width, whether that is metric, unit, count, the minimum width of
        // a day, the width from which days are bordered, and the entries wanted per cell.
        ScheduleColumnInput input;
        // In tenths of a millimetre. A header of 300 hundredths of an inch becomes 300 * 2.54 =
        // 762. A header too wide for the page shrinks until one day of the minimum width fits
        // beside it, 1000 - 10 - 2 = 988, and it becomes 0 when no room is left for it.
        int rowHeader;
        // Not rounded to whole units: 1550 / 31 is exactly 50 and still gets borders, while 1549 /
        // 31 is just below 50 and does not.
        double dayWidth;
        // These differ from the input when the month is too narrow: 400 - 300 leaves 100, which is
        // about 3 for each of 31 days, so with a minimum of 20 the result is 5 single days of 20
        // each.
        int unit, count;
        bool bordered;
        // The last two cases differ only in the minimum width: with 50 the three entries asked for
        // come down to 2, with 2 all three remain.
        int entries;
    } cases[] = {
        // 2770 - 5 - 300 = 2465 over 31 days.
        {"a month on a landscape page",
         {2770, 5, 300, true, kMonth, 1, 2, 50, 1},
         300,
         2465.0 / 31,
         kMonth,
         1,
         true,
         1},
        {"row header in hundredths of an inch",
         {2770, 5, 300, false, kMonth, 1, 2, 50, 1},
         762,
         2003.0 / 31,
         kMonth,
         1,
         true,
         1},
        {"exactly the bordered width",
         {1850, 0, 300, true, kMonth, 1, 2, 50, 1},
         300,
         50,
         kMonth,
         1,
         true,
         1},
        {"just below the bordered width",
         {1849, 0, 300, true, kMonth, 1, 2, 50, 1},
         300,
         1549.0 / 31,
         kMonth,
         1,
         false,
         1},
        {"too narrow: days of the minimum width",
         {400, 0, 300, true, kMonth, 1, 20, 50, 1},
         300,
         20,
         kDay,
         5,
         false,
         1},
        {"row header wider than the page",
         {1000, 10, 5000, true, kMonth, 1, 2, 50, 1},
         988,
         2,
         kDay,
         1,
         false,
         1},
        {"minimum below 1 counts as 1",
         {1000, 0, 969, true, kMonth, 1, 0, 50, 1},
         969,
         1,
         kMonth,
         1,
         false,
         1},
        // A hand-edited minimum beyond the page: one column as wide as the
        // page, not one whose edges run out of the coordinates.
        {"minimum wider than the page",
         {1000, 10, 300, true, kMonth, 1, 2000000000, 50, 1},
         0,
         990,
         kDay,
         1,
         true,
         1},
        // One unit left beside the divider: a day column of that unit, not
        // of the minimum, and no room for the row header.
        {"a page one unit wider than the divider",
         {11, 10, 300, true, kMonth, 1, 2, 50, 1},
         0,
         1,
         kDay,
         1,
         false,
         1},
        {"entries limited by what fits",
         {2770, 5, 300, true, kMonth, 1, 50, 50, 3},
         300,
         2465.0 / 31,
         kMonth,
         1,
         true,
         2},
        {"entries limited by the setting",
         {2770, 5, 300, true, kMonth, 1, 2, 50, 3},
         300,
         2465.0 / 31,
         kMonth,
         1,
         true,
         3},
    };
    for (const auto& c : cases) {
        const ScheduleColumnLayout layout = ComputeScheduleColumnLayout(c.input);
        EXPECT_EQ(layout.rowHeaderWidth, c.rowHeader) << c.name;
        // The width is the result of a division, so it is compared with the small tolerance that
        // GoogleTest allows for doubles.
        EXPECT_DOUBLE_EQ(layout.dayWidth, c.dayWidth) << c.name;
        EXPECT_EQ(layout.unit, c.unit) << c.name;
        EXPECT_EQ(layout.count, c.count) << c.name;
        EXPECT_EQ(layout.bordered, c.bordered) << c.name;
        EXPECT_EQ(layout.entriesPerCell, c.entries) << c.name;
    }
}

using Units = std::vector<std::pair<int, int>>;
// Turns the units into pairs of ints, which EXPECT_EQ can both compare and print.
Units Pairs(const std::vector<ScheduleRowUnit>& units)
{
    Units pairs;
    for (const ScheduleRowUnit& unit : units)
        pairs.emplace_back(unit.first, unit.count);
    return pairs;
}

// If the row with the most lines fits the available height, each row becomes one unit that is not
// split: 3 lines of 10 fit 100. If it does not, as with 30 in a height of 20, all rows are broken
// into single lines, including those that would have fitted.
TEST(SchedulePrintRows, RowsStayTogetherWhenTheLargestFits)
{
    const struct
    {
        const char* name;
        std::vector<int> spans;
        int available, rowHeight;
        Units units;
    } cases[] = {
        {"group row and two employees of three lines", {1, 3, 3}, 100, 10, {{0, 1}, {1, 3}, {4, 3}}},
        {"an employee taller than a page",
         {1, 3, 3},
         20,
         10,
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
        {"single lines stay single", {1, 1}, 100, 10, {{0, 1}, {1, 1}}},
        {"nothing", {}, 100, 10, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pairs(MakeScheduleRowUnits(c.spans, c.available, c.rowHeight)), c.units) << c.name;
}

// Makes units of one line each, numbered on from `first`: Singles(3) gives {0, 1}, {1, 1}, {2, 1}.
// With these the layout may break the page after any line.
std::vector<ScheduleRowUnit> Singles(int count, int first = 0)
{
    std::vector<ScheduleRowUnit> units;
    for (int k = 0; k < count; ++k)
        units.push_back({first + k, 1});
    return units;
}

// A page of 100 with a time bar of 10, dividers of 5 and rows of 10.
SchedulePlanFrame Page()
{
    // Returned by value, so a test can change its copy without touching the other cases.
    SchedulePlanFrame frame;
    frame.top = 0;
    frame.bottom = 100;
    frame.timeBarHeight = 10;
    frame.dividerHeight = 5;
    frame.employeeRowHeight = 10;
    frame.utilizationRowHeight = 10;
    // The gap between two periods on the same page. It counts only where multiplePeriodsPerPage is
    // set.
    frame.planSpacing = 10;
    return frame;
}

// The part of a SchedulePlanBlock that the layout tests compare. The dates of the period are left
// out, so two periods with the same rows look alike here except for `top` and `newPage`.
struct BlockRow
{
    int top, firstEmployee, employees, firstUtilization, utilizations;
    bool newPage;
    bool operator==(const BlockRow&) const = default;
};
// GoogleTest finds this operator through the type's namespace and uses it to print the blocks of a
// failed comparison in words instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const BlockRow& b)
{
    return out << "{top " << b.top << ", employees " << b.firstEmployee << "+" << b.employees
               << ", utilisation " << b.firstUtilization << "+" << b.utilizations
               << (b.newPage ? ", new page}" : "}");
}
// The values are filled in by position, so their order has to follow the members of BlockRow. Five
// of them are ints, and a swapped pair would still compile.
std::vector<BlockRow> Rows(const std::vector<SchedulePlanBlock>& blocks)
{
    std::vector<BlockRow> rows;
    for (const SchedulePlanBlock& b : blocks)
        rows.push_back({b.top, b.firstEmployeeRow, b.employeeRowCount, b.firstUtilizationRow,
                        b.utilizationRowCount, b.newPage});
    return rows;
}

const std::vector<SchedulePeriod> kOnePeriod{{Day(2024, 1, 1), Day(2024, 1, 31)}};
const std::vector<SchedulePeriod> kTwoPeriods{{Day(2024, 1, 1), Day(2024, 1, 31)},
                                              {Day(2024, 2, 1), Day(2024, 2, 29)}};

// A block is the time bar, a divider and the rows under it. When the next unit no longer fits, a
// new block starts at the top of a new page and repeats the time bar, which is why ten rows end at
// 10 + 5 + 2 * 10 = 35 on the second page.
TEST(SchedulePrintBlocks, RowsFlowOverPagesAndAlwaysMoveOn)
{
    SchedulePlanFrame multiple = Page();
    multiple.multiplePeriodsPerPage = true;
    // Each row height of 0 or less counts as 1, so the layout still moves down: with no time bar
    // and no dividers, 3 employee rows and 2 utilisation rows end at 5.
    SchedulePlanFrame flat = Page();
    flat.timeBarHeight = 0;
    flat.dividerHeight = 0;
    flat.employeeRowHeight = 0;
    flat.utilizationRowHeight = -4;
    // With a time bar of 15, six employee rows end at 80. The second divider and one utilisation
    // row reach 95, and another row would need 105, so it goes to the next page.
    SchedulePlanFrame taller = Page();
    taller.timeBarHeight = 15;
    // Reserve and margin together take 35 from the height, so 65 - 15 = 50 is left for rows: five
    // of the six fit and the sixth starts a page.
    SchedulePlanFrame legend = Page();
    legend.legendReserve = 30;
    legend.legendMargin = 5;
    const struct
    {
        const char* name;
        SchedulePlanFrame frame;
        std::vector<SchedulePeriod> periods;
        std::vector<ScheduleRowUnit> employees, utilization;
        // A unit taller than a page is placed on its own and runs over the bottom. Waiting for a
        // page on which it fits would never end. A continued block goes on with the row numbers,
        // while a new period starts again at row 0.
        std::vector<BlockRow> blocks;
        // The lower end of the last block, measured on its own page. For the single utilisation
        // unit of 20 rows that is 15 + 200 = 215, beyond the page's 100.
        int endY;
    } cases[] = {
        // 100 - 10 - 5 leaves room for 8 rows.
        {"ten rows over two pages",
         Page(),
         kOnePeriod,
         Singles(10),
         {},
         {{0, 0, 8, 0, 0, false}, {0, 8, 2, 0, 0, true}},
         35},
        {"every period on a page of its own",
         Page(),
         kTwoPeriods,
         Singles(2),
         {},
         {{0, 0, 2, 0, 0, false}, {0, 0, 2, 0, 0, true}},
         35},
        {"a unit taller than a page is placed alone",
         Page(),
         kOnePeriod,
         {{0, 20}, {20, 1}},
         {},
         {{0, 0, 20, 0, 0, false}, {0, 20, 1, 0, 0, true}},
         25},
        {"utilisation under the employees after one more divider",
         Page(),
         kOnePeriod,
         Singles(7),
         Singles(2),
         {{0, 0, 7, 0, 1, false}, {0, 0, 0, 1, 1, true}},
         25},
        // 100 - 15 - 5 - 60 leaves 20, less the divider above the
        // utilisation: room for one of its rows.
        {"the divider above the utilisation takes room",
         taller,
         kOnePeriod,
         Singles(6),
         Singles(2),
         {{0, 0, 6, 0, 1, false}, {0, 0, 0, 1, 1, true}},
         30},
        {"a utilisation unit taller than a page is placed alone",
         Page(),
         kOnePeriod,
         {},
         {{0, 20}},
         {{0, 0, 0, 0, 20, false}},
         215},
        {"an employee unit that does not fit moves whole",
         Page(),
         kOnePeriod,
         {{0, 3}, {3, 3}, {6, 3}},
         {},
         {{0, 0, 6, 0, 0, false}, {0, 6, 3, 0, 0, true}},
         45},
        {"periods share a page after the plan spacing",
         multiple,
         kTwoPeriods,
         Singles(2),
         {},
         {{0, 0, 2, 0, 0, false}, {45, 0, 2, 0, 0, false}},
         80},
        {"a period that does not fit the rest starts a page",
         multiple,
         kTwoPeriods,
         Singles(6),
         {},
         {{0, 0, 6, 0, 0, false}, {0, 0, 6, 0, 0, true}},
         75},
        {"without rows one block a period",
         Page(),
         kTwoPeriods,
         {},
         {},
         {{0, 0, 0, 0, 0, false}, {0, 0, 0, 0, 0, true}},
         15},
        {"heights of 0 or less still move on",
         flat,
         kOnePeriod,
         Singles(3),
         Singles(2),
         {{0, 0, 3, 0, 2, false}},
         5},
        {"the legend reserve shortens every page",
         legend,
         kOnePeriod,
         Singles(6),
         {},
         {{0, 0, 5, 0, 0, false}, {0, 5, 1, 0, 0, true}},
         25},
    };
    for (const auto& c : cases) {
        // The layout reports through `y` where it ended. The start value of -1 is not the end of
        // any case, so a call that leaves `y` alone fails, and so does one that continues from it.
        int y = -1;
        const std::vector<SchedulePlanBlock> blocks =
            LayoutSchedulePlanBlocks(c.periods, c.frame, c.employees, c.utilization, nullptr, y);
        EXPECT_EQ(Rows(blocks), c.blocks) << c.name;
        EXPECT_EQ(y, c.endY) << c.name;
    }
}

// The function passed in is told of each placed block and returns the y below what it put under
// it, such as a legend. The layout has to continue from that value instead of from the block's own
// end.
TEST(SchedulePrintBlocks, WhatIsPlacedUnderABlockCountsForTheNext)
{
    SchedulePlanFrame frame = Page();
    frame.multiplePeriodsPerPage = true;
    // Each block carries 40 below it: the second period no longer fits.
    int y = 0;
    const std::vector<SchedulePlanBlock> blocks = LayoutSchedulePlanBlocks(
        kTwoPeriods, frame, Singles(2), {},
        [&](const SchedulePlanBlock& block) {
            // The first block ends at 35 and its addition at 75. With the spacing of 10 the next
            // period would start at 85 and need 35 more, which is beyond 100, so it moves to a new
            // page and ends at 75 there. Without the addition it would start at 45 on the same
            // page.
            return block.top +
                   SchedulePlanBlockHeight(frame, block.employeeRowCount, block.utilizationRowCount) + 40;
        },
        y);
    EXPECT_EQ(Rows(blocks), (std::vector<BlockRow>{{0, 0, 2, 0, 0, false}, {0, 0, 2, 0, 0, true}}));
    EXPECT_EQ(y, 75);
}

// The time bar and the first divider are there even without rows, 10 + 5 = 15. The second divider
// separates employees from utilisation, so only the last case has it: 15 + 20 + 5 + 20 = 60.
TEST(SchedulePrintBlocks, BlockHeightCountsTheSecondDividerOnlyWithBothParts)
{
    const SchedulePlanFrame frame = Page();
    EXPECT_EQ(SchedulePlanBlockHeight(frame, 0, 0), 15);
    EXPECT_EQ(SchedulePlanBlockHeight(frame, 2, 0), 35);
    EXPECT_EQ(SchedulePlanBlockHeight(frame, 0, 2), 35);
    EXPECT_EQ(SchedulePlanBlockHeight(frame, 2, 2), 60);
}

// The defaults are 2, 1, 1, 1, 1. Each entry of the comma list replaces the default at its own
// position. An entry that is blank or no number keeps the default without shifting those after it,
// blanks round a number are ignored, and entries after the fifth are dropped.
TEST(SchedulePrintStatistics, StoredWidthsReplaceTheDefaultsByPosition)
{
    const struct
    {
        const char16_t* stored;
        std::vector<int> widths;
    } cases[] = {
        {u"", {2, 1, 1, 1, 1}},    {u"5,1", {5, 1, 1, 1, 1}},     {u"3,4,5,6,7,8,9", {3, 4, 5, 6, 7}},
        {u"x,9", {2, 9, 1, 1, 1}}, {u" 4 , ,6", {4, 1, 6, 1, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScheduleStatisticsColumnWidths(c.stored), c.widths);
}

// With the area from 100 to 1000, a need of 150 still fits from 850 but not from 851. At the top
// of the area the answer has to be no whatever is needed, because a new page would offer no more
// room and the caption would move on for ever.
TEST(SchedulePrintStatistics, CaptionMovesWithHeaderAndFirstRow)
{
    const struct
    {
        const char* name;
        int y, needed;
        bool newPage;
    } cases[] = {
        {"at the top of the area it stays even when short", 100, 5000, false},
        {"enough room stays", 800, 150, false},
        {"exactly enough stays", 850, 150, false},
        {"too little moves", 851, 150, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScheduleStatisticsNeedsNewPage(c.y, 100, 1000, c.needed), c.newPage) << c.name;
}

// Looks for part of a drawn text, so that "Adams" is found in "Adams, Ann". The later helpers
// compare whole texts instead.
bool Contains(const std::vector<std::u16string>& texts, const std::u16string& text)
{
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::u16string& drawn) { return drawn.find(text) != std::u16string::npos; });
}

TEST(SchedulePrintDocument, HalfYearPrintsAMonthPerPageAndDrawsItsRows)
{
    Fixture f;
    f.Set("ReportScheduleHalfYearUtilization", true);
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportScheduleHalfYearPrint print(f.Host(), &f.resources, nullptr, PrintSession{});
    ASSERT_EQ(print.Print(&document, &dc, nullptr), 0);
    ASSERT_EQ(print.GetPeriods().size(), 6u);
    EXPECT_EQ(print.GetPeriods().front(), SchedulePeriod(Day(2024, 1, 1), Day(2024, 1, 31)));
    EXPECT_EQ(print.GetPeriods().back(), SchedulePeriod(Day(2024, 6, 1), Day(2024, 6, 30)));
    // At least one block for each month. There can be more, as a month whose rows do not fit one
    // page continues in another block.
    ASSERT_GE(print.GetBlocks().size(), 6u);
    EXPECT_GE(document.GetPageCount(), 6);
    const SchedulePlanBlock& first = print.GetBlocks().front();
    // The first block uses the page that is already there. Code that counts pages by this flag can
    // therefore start at page 0.
    EXPECT_FALSE(first.newPage);
    EXPECT_GT(first.employeeRowCount, 0);
    document.BeginDC(&dc, nullptr);
    const std::vector<std::u16string> texts = PageTexts(document, 0);
    // The visible employees' rows and the shift of 8 January; never Dan,
    // whom the user may not see.
    EXPECT_TRUE(Contains(texts, u"Adams"));
    EXPECT_TRUE(Contains(texts, u"Baker"));
    EXPECT_FALSE(Contains(texts, u"Dunn"));
    EXPECT_TRUE(Contains(texts, u"E"));
}

// The time bar's simple format ("ReportSchedulePrinterTimeBarSimpleFormat",
// on unless set off) draws the week row plain whatever colour the view's
// settings give it.
TEST(SchedulePrintDocument, TheTimeBarIsPlainUnlessTheSimpleFormatIsOff)
{
    // Any colour other than black would do: it shows whether the stored colour reached the drawing
    // or the plain format replaced it.
    constexpr COLORREF kBlue = qmt_draw::RGB(0, 0, 200);
    const struct
    {
        const char* name;
        // Three states are needed, as a setting that was never stored has to act like one that is
        // on.
        int simpleFormat; // -1: not set
        COLORREF weekText;
    } cases[] = {
        {"default", -1, qmt_draw::RGB(0, 0, 0)},
        {"on", 1, qmt_draw::RGB(0, 0, 0)},
        {"off", 0, kBlue},
    };
    for (const auto& c : cases) {
        // A new fixture for each case, so that the setting of one case cannot reach the next and
        // "default" really finds nothing stored.
        Fixture f;
        f.environment.settings.SetColor("TimeBarRowTextColor4", kBlue);
        if (c.simpleFormat >= 0)
            f.Set("ReportSchedulePrinterTimeBarSimpleFormat", c.simpleFormat != 0);
        qmt_draw::CRecordingDC dc;
        qmt_print_lib::CReport document;
        CReportScheduleHalfYearPrint print(f.Host(), &f.resources, nullptr, PrintSession{});
        ASSERT_EQ(print.Print(&document, &dc, nullptr), 0) << c.name;
        document.BeginDC(&dc, nullptr);
        const std::vector<COLORREF> weeks = report_test::TextColours(document, 0, u"S1040"); // the week caption
        // Without this check the loop below would pass when no week caption was drawn at all.
        EXPECT_FALSE(weeks.empty()) << c.name;
        for (const COLORREF colour : weeks)
            EXPECT_EQ(colour, c.weekText) << c.name;
    }
}

// A setting of a print and its value.
struct PrintSetting
{
    const char* key;
    // The type of the value given chooses the alternative, true for bool, 450 for int and u"2m"
    // for text. Text is held as a pointer only, so it has to outlive the setting, as literals do.
    std::variant<bool, int, const char16_t*> value;
};

// The fixture's half year printed with the settings given, ready to be drawn.
struct PrintedHalfYear
{
    // Members are initialised in the order of their declaration, not of this list: dc and document
    // exist before Print uses them, and `print` is built from a host whose settings are already
    // stored. The caller keeps the fixture alive, because the print is given a pointer to its
    // resources.
    PrintedHalfYear(Fixture& f, const std::vector<PrintSetting>& settings)
        : print(Configured(f, settings), &f.resources, nullptr, PrintSession{}),
          result(print.Print(&document, &dc, nullptr))
    {
        document.BeginDC(&dc, nullptr);
    }
    // Static, because it runs while the object is still being built. It stores the settings first
    // and only then asks for the host, so that the print finds them from its constructor on.
    static ReportHost Configured(Fixture& f, const std::vector<PrintSetting>& settings)
    {
        for (const PrintSetting& setting : settings)
            std::visit([&](auto value) { f.Set(setting.key, value); }, setting.value);
        return f.Host();
    }
    // These four have to stay in this order: `print` and `result` depend on what is declared above
    // them, and destruction runs the other way round, the print first and the recording context
    // last.
    qmt_draw::CRecordingDC dc;
    qmt_print_lib::CReport document;
    CReportScheduleHalfYearPrint print;
    // What Print returned, 0 for success. Callers check it with ASSERT_EQ themselves, since the
    // ASSERT macros return from the function and cannot be used in a constructor.
    int result;
};

// All texts the document draws, page after page.
std::vector<std::u16string> DocumentTexts(qmt_print_lib::CReport& document)
{
    // The order of drawing is kept within a page as well, which FindInOrder relies on.
    std::vector<std::u16string> texts;
    for (int page = 0; page < document.GetPageCount(); ++page)
        for (std::u16string& text : PageTexts(document, page))
            texts.push_back(std::move(text));
    return texts;
}

// Where `cells` stand one after another in `texts` from `from` on (each cell
// the next text equal to it); npos when they do not.
std::size_t FindInOrder(const std::vector<std::u16string>& texts, const std::vector<std::u16string>& cells,
                        std::size_t from)
{
    // Other texts may stand between the cells: for the cells a, b in the texts a, x, b the result
    // is 3, one past the last match, ready to be passed as the next `from`. `from` must not exceed
    // the number of texts, so a caller has to check for npos before searching on.
    std::size_t at = from;
    for (const std::u16string& cell : cells) {
        while (at < texts.size() && texts[at] != cell)
            ++at;
        if (at == texts.size())
            return std::u16string::npos;
        // Steps past the match, so that equal cells each need a text of their own. A row with
        // "0.00" three times is not satisfied by a single "0.00".
        ++at;
    }
    return at;
}

// The settings the printed plan reads: the period per page (a text that does
// not parse, or gives no days, keeps one month), several periods per page and
// the show-all legend (both put the legend after the plan), the name
// column's width in either unit and the width from which day columns are
// bordered.
TEST(SchedulePrintDocument, PrintSettingsShapeThePlan)
{
    const std::vector<SchedulePeriod> months{
        {Day(2024, 1, 1), Day(2024, 1, 31)}, {Day(2024, 2, 1), Day(2024, 2, 29)}, {Day(2024, 3, 1), Day(2024, 3, 31)},
        {Day(2024, 4, 1), Day(2024, 4, 30)}, {Day(2024, 5, 1), Day(2024, 5, 31)}, {Day(2024, 6, 1), Day(2024, 6, 30)}};
    const std::vector<SchedulePeriod> twoMonths{{Day(2024, 1, 1), Day(2024, 2, 29)},
                                                {Day(2024, 3, 1), Day(2024, 4, 30)},
                                                {Day(2024, 5, 1), Day(2024, 6, 30)}};
    const std::vector<SchedulePeriod> quarters{{Day(2024, 1, 1), Day(2024, 3, 31)},
                                               {Day(2024, 4, 1), Day(2024, 6, 30)}};
    std::vector<SchedulePeriod> days;
    // One period for each of the 182 days of the half year. This is what is left when the minimum
    // day width exceeds the page: a single day column per page, bordered, without a name column.
    for (DayNumber day = Day(2024, 1, 1); day <= Day(2024, 6, 30); ++day)
        days.emplace_back(day, day);
    const struct
    {
        const char* name;
        std::vector<PrintSetting> settings;
        std::vector<SchedulePeriod> periods;
        // Expected to be true in three ways: asked for directly, or as a result of several periods
        // per page or of a legend that shows all items.
        bool summaryLegendOnly;
        int rowHeaderWidth;
        // Cases that leave out the last values get these defaults, which are also what is expected
        // with nothing stored: 4 legend columns and no borders.
        int legendColumns = 4;
        bool bordered = false;
    } cases[] = {
        {"nothing stored", {}, months, false, 300},
        {"two months a page", {{"ReportScheduleHalfYearPrinterDatePeriodPerPage", u"2m"}}, twoMonths, false, 300},
        {"a quarter a page", {{"ReportScheduleHalfYearPrinterDatePeriodPerPage", u"1q"}}, quarters, false, 300},
        {"a text that does not parse", {{"ReportScheduleHalfYearPrinterDatePeriodPerPage", u"x"}}, months, false, 300},
        {"a period of no days", {{"ReportScheduleHalfYearPrinterDatePeriodPerPage", u"0y"}}, months, false, 300},
        {"several periods a page",
         {{"ReportScheduleHalfYearPrinterEnableMultiplePeriodsPerPage", true}},
         months,
         true,
         300},
        {"the legend shows all items", {{"ReportSchedulePrinterLegendShowAllItems", true}}, months, true, 300},
        {"the summary legend asked for", {{"ReportSchedulePrinterLegendSummaryOnly", true}}, months, true, 300},
        {"the name column in hundredths of an inch",
         {{"ReportScheduleHalfYearPrinterRowHeaderWidthMetricSystem", false}},
         months,
         false,
         762},
        {"a wider name column", {{"ReportScheduleHalfYearPrinterRowHeaderWidth", 450}}, months, false, 450},
        {"day columns as wide as the page",
         {{"ReportSchedulePrinterMinDayColumnWidth", 2000000000}},
         days,
         false,
         0,
         4,
         true},
        {"two legend columns", {{"ReportSchedulePrinterLegendColumnCount", 2}}, months, false, 300, 2},
        // A hand-edited count beyond what a page holds: one column per
        // tenth of a millimetre of the page area's width (1800 here).
        {"more legend columns than the page has room for",
         {{"ReportSchedulePrinterLegendColumnCount", 2000000000}},
         months,
         false,
         300,
         1800},
        // A month's day columns (some 48 tenths of a millimetre here) get
        // their borders once the stored width for them is narrower.
        {"bordered day columns from a narrower width",
         {{"ReportSchedulePrinterMinBorderedDayColumnWidth", 40}},
         months,
         false,
         300,
         4,
         true},
    };
    for (const auto& c : cases) {
        // The settings are written into the fixture, so each case needs its own.
        Fixture f;
        PrintedHalfYear printed(f, c.settings);
        ASSERT_EQ(printed.result, 0) << c.name;
        const CReportScheduleHalfYearPrint& print = printed.print;
        EXPECT_EQ(print.GetPeriods(), c.periods) << c.name;
        EXPECT_EQ(print.IsSummaryLegendOnly(), c.summaryLegendOnly) << c.name;
        EXPECT_EQ(print.GetColumns().rowHeaderWidth, c.rowHeaderWidth) << c.name;
        EXPECT_EQ(print.GetLegendColumnCount(), c.legendColumns) << c.name;
        EXPECT_EQ(print.GetColumns().bordered, c.bordered) << c.name;
    }
}

// The pages on which the document draws the text.
std::vector<int> PagesWith(qmt_print_lib::CReport& document, const std::u16string& text)
{
    // Page numbers start at 0. Only a text equal to `text` as a whole counts, and a page is listed
    // once however often it draws it.
    std::vector<int> pages;
    for (int page = 0; page < document.GetPageCount(); ++page) {
        const std::vector<std::u16string> texts = PageTexts(document, page);
        if (std::find(texts.begin(), texts.end(), text) != texts.end())
            pages.push_back(page);
    }
    return pages;
}

// The notes and statistics tables read back from the printed pages, each
// printed when asked for and only then: the statistics under their caption
// with every row of the report, cell by cell in column order, and the notes
// the user may see.
TEST(SchedulePrintDocument, TheNotesAndStatisticsTablesArePrintedRowByRow)
{
    // Ann and Bob: one Early shift of 8 hours each and no target; Cid nothing.
    const std::vector<std::vector<std::u16string>> statistics{
        {u"Adams, Ann", u"A1", u"8.00", u"0.00", u"8.00"},
        {u"Baker, Bob", u"B2", u"8.00", u"0.00", u"8.00"},
        {u"Cole, Cid", u"C3", u"0.00", u"0.00", u"0.00"},
    };
    const std::u16string statisticsCaption = u"2024-01-01 - 2024-06-30:";
    const struct
    {
        const char* name;
        bool notes, statistics;
    } cases[] = {
        {"both tables", true, true},
        {"the notes alone", true, false},
        {"the statistics alone", false, true},
        {"neither", false, false},
    };
    for (const auto& c : cases) {
        Fixture f("\"statistics_restriction\": 0, \"show_read_only_notes\": false");
        PrintedHalfYear run(f, {{"ReportScheduleHalfYearListNotes", c.notes},
                                {"ReportScheduleHalfYearStatisticsTable", c.statistics}});
        ASSERT_EQ(run.result, 0) << c.name;
        const CReportScheduleHalfYearPrint& print = run.print;
        const std::vector<std::u16string> texts = DocumentTexts(run.document);
        // Searches the whole document for a text equal to the one given, so a false result means
        // that no page draws it.
        const auto printed = [&](const std::u16string& text) {
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        };

        // Checked in both directions: the caption has to be missing when the table is switched
        // off.
        EXPECT_EQ(printed(statisticsCaption), c.statistics) << c.name;
        if (c.statistics) {
            // Below the plan on the last block's page, which has room for it.
            EXPECT_EQ(PagesWith(run.document, statisticsCaption), std::vector<int>{5}) << c.name;
            EXPECT_EQ(print.m_statisticsTableRows.rows, statistics) << c.name;
            // The search starts at the caption, because the same names are also drawn in the plan
            // above and could be taken for rows of the table. If the caption is missing, `at` is
            // the number of texts and the search for the header fails.
            std::size_t at = static_cast<std::size_t>(
                std::find(texts.begin(), texts.end(), statisticsCaption) - texts.begin());
            at = FindInOrder(texts, print.m_statisticsTableRows.header, at);
            ASSERT_NE(at, std::u16string::npos) << c.name << ": the statistics header";
            for (const auto& row : statistics) {
                // Each row is searched from the end of the one before, so the rows have to be
                // drawn in the order of the report. The check below keeps an npos from becoming
                // the next start.
                at = FindInOrder(texts, row, at);
                ASSERT_NE(at, std::u16string::npos) << c.name << ": " << std::string(row[0].begin(), row[0].end());
            }
        }

        // Notes of the employees the user may write (Ann, Cid); Bob is
        // read-only without the right to his notes, Dan not visible at all.
        for (const char16_t* note : {u"Ann first", u"Ann later", u"Cid's"})
            EXPECT_EQ(printed(note), c.notes) << c.name;
        // Expected to be missing in all four cases, also when the notes table is printed.
        for (const char16_t* note : {u"Bob's", u"Dan's"})
            EXPECT_FALSE(printed(note)) << c.name;
        if (c.notes) {
            // An empty table would let the loop below pass without checking anything.
            ASSERT_FALSE(print.m_notesTable.rows.empty()) << c.name;
            // Each row is searched from the start of the document: its cells have to be in order,
            // but the order of the rows among themselves is left open.
            for (const auto& row : print.m_notesTable.rows)
                EXPECT_NE(FindInOrder(texts, row, 0), std::u16string::npos) << c.name;
        }
    }
}

// The legend of the small schedule (its one shift type, Early, used in
// January) under the January block, or once after the plan: on the page of
// the last block, or on a page of its own.
TEST(SchedulePrintDocument, TheLegendStandsUnderItsBlockOrOnceAfterThePlan)
{
    const struct
    {
        const char* name;
        std::vector<PrintSetting> settings;
        // Pages count from 0 with one month each, so 0 is January, 5 is June with the last block,
        // and 6 is a page added after the plan. February to June do not use the shift type and
        // show no entry for it.
        std::vector<int> pages;
    } cases[] = {
        {"under every block", {}, {0}},
        {"a summary after the plan", {{"ReportSchedulePrinterLegendSummaryOnly", true}}, {5}},
        {"a summary on a page of its own",
         {{"ReportSchedulePrinterLegendSummaryOnly", true}, {"ReportSchedulePrinterPageBreakBeforeSummaryLegend", true}},
         {6}},
        {"a summary when the legend shows all items", {{"ReportSchedulePrinterLegendShowAllItems", true}}, {5}},
        {"no legend", {{"ReportScheduleHalfYearLegend", false}}, {}},
    };
    for (const auto& c : cases) {
        Fixture f;
        // Stored before the settings of the case, which PrintedHalfYear applies afterwards, so the
        // "no legend" case can switch it off again.
        f.Set("ReportScheduleHalfYearLegend", true);
        PrintedHalfYear printed(f, c.settings);
        ASSERT_EQ(printed.result, 0) << c.name;
        EXPECT_EQ(PagesWith(printed.document, u"Early"), c.pages) << c.name;
    }
}

// The frame of a block: its right side is as long as its left one, past the
// utilisation rows when they are shown.
TEST(SchedulePrintDocument, TheFrameClosesEachBlockOnTheRight)
{
    // A colour given to the frame alone, by which its lines are picked out from the other lines of
    // the page.
    constexpr COLORREF kFrame = qmt_draw::RGB(200, 0, 0);
    for (const bool utilization : {false, true}) {
        Fixture f;
        f.environment.settings.SetColor("ReportRosterPrintPlanFrameColor", kFrame);
        PrintedHalfYear printed(f, {{"ReportScheduleHalfYearUtilization", utilization}});
        ASSERT_EQ(printed.result, 0) << utilization;
        std::vector<int> sides; // the length of each vertical side
        // A line is vertical when both ends have the same x. The first page holds only the block
        // of January, so exactly two such lines are expected, the left and the right side.
        for (const auto& call : report_test::PageCalls(printed.document, 0))
            if (call.kind == qmt_draw::RecordedCall::Kind::Line && call.pen.lopnColor == kFrame &&
                call.from.x == call.to.x)
                sides.push_back(std::abs(call.from.y - call.to.y));
        // Stops the test here when the count is wrong, as the next line reads both elements.
        ASSERT_EQ(sides.size(), 2u) << utilization;
        EXPECT_EQ(sides[0], sides[1]) << utilization;
    }
}

// A period whose rows flow over several pages: each page's block draws its
// own rows, so every employee is drawn once over the period's pages.
TEST(SchedulePrintDocument, EachPageDrawsTheRowsOfItsBlock)
{
    plan_test::CFixtureSchedule schedule = Schedule("\"statistics_restriction\": 0");
    std::vector<std::u16string> names{u"Adams, Ann", u"Baker, Bob"};
    for (int k = 0; k < 60; ++k) {
        const int id = 100 + k;
        // The number is padded to two digits, N00 to N59, so the sixty names are all different and
        // of equal length.
        const std::string first = (k < 10 ? "N0" : "N") + std::to_string(k);
        // The employment starts on the first day of the half year, so each of these employees
        // already belongs to January, the period that is examined below.
        schedule.Employee(id, "Extra", first)
            .Employment(id, id, Day(2024, 1, 1))
            .Membership(id, id, 2)
            .EmployeeAccess(id, 7, id, "read-and-write");
        names.push_back(u"Extra, " + std::u16string(first.begin(), first.end()));
    }
    // The position in the list does not matter, as both lists are sorted before they are compared.
    names.push_back(u"Cole, Cid");
    Fixture f(schedule);
    PrintedHalfYear printed(f, {});
    ASSERT_EQ(printed.result, 0);
    std::vector<int> januaryPages;
    // Rebuilds the page number of each block from its flag. The first block does not set it, so
    // counting starts at page 0.
    int page = 0;
    for (const SchedulePlanBlock& block : printed.print.GetBlocks()) {
        if (block.newPage)
            ++page;
        // A block that continues a period on the next page keeps the start date of that period, so
        // this finds all pages of January. Periods do not share a page here, so no names of
        // another month get in.
        if (block.first == Day(2024, 1, 1))
            januaryPages.push_back(page);
    }
    // With a single page the test would say nothing about how rows are divided between blocks.
    ASSERT_GE(januaryPages.size(), 2u) << "the rows should need more than one page";
    // Repeated names are kept on purpose: comparing the sorted lists then fails both for an
    // employee who is missing and for one drawn on two pages.
    std::vector<std::u16string> drawn;
    for (const int januaryPage : januaryPages)
        for (const std::u16string& text : PageTexts(printed.document, januaryPage))
            if (std::find(names.begin(), names.end(), text) != names.end())
                drawn.push_back(text);
    std::sort(drawn.begin(), drawn.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(drawn, names);
}

} // namespace
