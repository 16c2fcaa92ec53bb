// The utilisation grid under the schedule on the real data module: which grid
// line belongs to which utilisation row when shift-type rows carry their
// requirement line, where a selection may start, and what a finished
// selection opens.

#include "ScheduleBottomUtilizationGridWnd.h"

#include "InfoBarTextFormatter.h"
#include "PlanTestKit.h"
#include "Trackers.h"
#include "TestApplication.h"
#include "TextWnd.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>
#include <qmt_data.h>
#include <qmt_data_groups.h>
#include <qmt_data_leave.h>
#include <qmt_data_shift_types.h>
#include <vector>

using namespace plan_test;

namespace {

using view_test::EnsureApplication;

CFixtureSchedule Schedule()
{
    const std::uint32_t jan1 = Day(2025, 1, 1);
    CFixtureSchedule s;
    s.Group(1, "Root").Group(2, "Ward", 1, 1);
    s.Employee(1, "Ash").Employment(1, 1, jan1).Membership(1, 1, 2, jan1);
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8);
    s.ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8);
    s.LeaveType(1, "Vacation", "V");
    // Ash works Early on 2 January and is on vacation on the 3rd.
    s.FixedShift(1, 1, 1, Day(2025, 1, 2));
    s.Absence(1, 1, 1, Day(2025, 1, 3));
    return s;
}

struct Opened
{
    qmt_data::IShiftType* shiftType;
    qmt_data::IGroup* group;
    DayNumber first;
    DayNumber last;
};

class UtilizationGridTest : public ::testing::Test
{
protected:
    static constexpr int kRowHeight = 20;
    static constexpr int kDayWidth = 30;

    UtilizationGridTest() : env((EnsureApplication(), Schedule()))
    {
        env.LogIn(40, 0);
        qmt_data::IData& data = env.data;
        ward = data.GetGroups()->GetByID(2);
        early = data.GetShiftTypes()->GetByID(1);
        late = data.GetShiftTypes()->GetByID(2);
        // Early, Late, Vacation, then a row counting both shift types.
        AddRow(true, {early});
        AddRow(true, {late});
        AddRow(false, {});
        list.items.back()->leaveTypes.push_back(data.GetLeaveTypes()->GetByID(1));
        AddRow(true, {early, late});
        list.showShiftRequirement = true;

        // The end codes of what a selection opened go no further: the
        // dialog has handed its send's result to the host itself.
        DataEntryHost host;
        host.onDataDialogResult = [this](int code) { endCodes.push_back(code); };
        grid = std::make_unique<CScheduleBottomUtilizationGridWnd>(list, host, nullptr);
        grid->SetRowHeight(kRowHeight);
        grid->SetDayWidth(kDayWidth);
        grid->SetFirstVisibleDate(Day(2025, 1, 1));
        grid->resize(10 * kDayWidth, 10 * kRowHeight);
        grid->openDialog = [this](const DataEntryHost&, qmt_data::IShiftType* type, qmt_data::IGroup* group,
                                  DayNumber first, DayNumber last) {
            opened.push_back({type, group, first, last});
            return 1;
        };
        grid->show();
    }

    void AddRow(bool shifts, std::vector<qmt_data::IShiftType*> types)
    {
        list.items.push_back(std::make_unique<qmt_plan::CStaffUtilizationListItem>(shifts, ward));
        list.items.back()->shiftTypes = std::move(types);
    }
    // The middle of a cell: day index from the first visible date, grid line.
    static QPoint Cell(int day, int line)
    {
        return {day * kDayWidth + kDayWidth / 2, line * kRowHeight + kRowHeight / 2};
    }

    CPlanTestEnvironment env;
    qmt_data::IGroup* ward = nullptr;
    qmt_data::IShiftType* early = nullptr;
    qmt_data::IShiftType* late = nullptr;
    qmt_plan::CStaffUtilizationList list;
    std::unique_ptr<CScheduleBottomUtilizationGridWnd> grid;
    std::vector<Opened> opened;
    std::vector<int> endCodes;
};

TEST_F(UtilizationGridTest, RequirementLinesGiveShiftTypeRowsTwoLines)
{
    // Early 0-1, Late 2-3, Vacation 4, Early and Late 5-6, nothing from 7.
    const int rowOfLine[] = {0, 0, 1, 1, 2, 3, 3, -1};
    for (int line = 0; line < 8; ++line)
        EXPECT_EQ(list.GetItemIndexAtRow(line), rowOfLine[line]) << "line " << line;

    list.showShiftRequirement = false;
    const int withoutRequirement[] = {0, 1, 2, 3, -1};
    for (int line = 0; line < 5; ++line)
        EXPECT_EQ(list.GetItemIndexAtRow(line), withoutRequirement[line]) << "line " << line;
}

TEST_F(UtilizationGridTest, SelectionStartsOnlyOnRowsCountingOneShiftType)
{
    struct Case
    {
        int line;
        bool starts;
        int row;
    };
    const Case cases[] = {
        {0, true, 0},  {1, true, 0},  // Early's requirement and planned lines
        {3, true, 1},                 // the fourth line: the second shift-type row
        {4, false, -1},               // a leave-type row
        {5, false, -1},               // two shift types
        {7, false, -1},               // below the rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line);
        QTest::mousePress(grid.get(), Qt::LeftButton, {}, Cell(2, c.line));
        EXPECT_EQ(grid->m_selectionPresent, c.starts);
        EXPECT_EQ(grid->m_selectionStartRow, c.row);
        grid->ClearSelection();
    }
}

TEST_F(UtilizationGridTest, LeftReleaseOpensTheRequirementDialogForTheSelectedDays)
{
    // Dragged backwards over the fourth line, from the 6th to the 3rd.
    QTest::mousePress(grid.get(), Qt::LeftButton, {}, Cell(5, 3));
    QTest::mouseMove(grid.get(), Cell(2, 3));
    EXPECT_TRUE(grid->IsCellSelected(Day(2025, 1, 4), 2));
    EXPECT_FALSE(grid->IsCellSelected(Day(2025, 1, 4), 1));
    QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, Cell(2, 3));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].shiftType, late);
    EXPECT_EQ(opened[0].group, ward);
    EXPECT_EQ(opened[0].first, Day(2025, 1, 3));
    EXPECT_EQ(opened[0].last, Day(2025, 1, 6));
    EXPECT_TRUE(endCodes.empty()) << "the host heard of the send from the dialog";
    EXPECT_FALSE(grid->m_selectionPresent);
    EXPECT_EQ(grid->m_selectionStartRow, -1);
}

TEST_F(UtilizationGridTest, DragPastAnEdgeStepsTheDaysOnePerTickAndKeepsTheRow)
{
    // The schedule window's part: it takes the date and hands it back.
    std::vector<DayNumber> moves;
    grid->moveFirstVisibleDate = [&](DayNumber date) {
        moves.push_back(date);
        grid->SetFirstVisibleDate(date);
    };
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button) {
        QMouseEvent event(type, QPointF(at), grid->mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, {});
        QApplication::sendEvent(grid.get(), &event);
    };
    const DayNumber jan1 = Day(2025, 1, 1);
    send(QEvent::MouseButtonPress, Cell(2, 1), Qt::LeftButton);
    qmt_plan::SelectionTracker* tracker = grid->GetTracker();
    ASSERT_TRUE(tracker->IsTracking());
    EXPECT_EQ(tracker->scrollDelay, 150u);

    // Above and below the grid: no scrolling, the row stays.
    send(QEvent::MouseMove, {Cell(3, 1).x(), -40}, Qt::NoButton);
    EXPECT_EQ(tracker->TimerTick(), 0u);
    send(QEvent::MouseMove, {Cell(3, 1).x(), 2000}, Qt::NoButton);
    EXPECT_EQ(tracker->TimerTick(), 0u);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(grid->m_selectionEndDay, jan1 + 3);
    EXPECT_EQ(grid->m_selectionEndRow, 0);

    // Left of the client: every tick moves the days back one and the
    // selection follows to the first visible day.
    send(QEvent::MouseMove, {-30, Cell(0, 1).y()}, Qt::NoButton);
    EXPECT_EQ(tracker->TimerTick(), qmt_plan::kTrackerScrollLeft);
    EXPECT_EQ(tracker->TimerTick(), qmt_plan::kTrackerScrollLeft);
    EXPECT_EQ(moves, (std::vector<DayNumber>{jan1 - 1, jan1 - 2}));
    EXPECT_EQ(grid->m_selectionEndDay, jan1 - 2);
    EXPECT_TRUE(grid->IsCellSelected(jan1 - 2, 1));
    EXPECT_TRUE(grid->IsCellSelected(jan1 + 2, 0));
    EXPECT_FALSE(grid->IsCellSelected(jan1 + 2, 2)) << "another row";

    // Right of the client: forward, the end day at the last visible day.
    send(QEvent::MouseMove, {grid->width() + 30, Cell(0, 1).y()}, Qt::NoButton);
    EXPECT_EQ(tracker->TimerTick(), qmt_plan::kTrackerScrollRight);
    EXPECT_EQ(moves.back(), jan1 - 1);
    EXPECT_EQ(grid->m_selectionEndDay, jan1 - 1 + 9);

    // Released outside: the dialog opens for the whole range.
    send(QEvent::MouseButtonRelease, {grid->width() + 30, 2000}, Qt::LeftButton);
    EXPECT_FALSE(tracker->IsTracking());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].shiftType, early);
    EXPECT_EQ(opened[0].first, jan1 + 2);
    EXPECT_EQ(opened[0].last, jan1 + 8);
    EXPECT_FALSE(grid->m_selectionPresent);
}

TEST_F(UtilizationGridTest, RightReleaseOpensTheCellMenuForTheSelectedDays)
{
    std::vector<std::vector<int>> menus; // shift type id, group id, first, last
    grid->openMenu = [&](std::int32_t shiftType, std::int32_t group, DayNumber first, DayNumber last) {
        menus.push_back({shiftType, group, int(first - Day(2025, 1, 1)) + 1, int(last - Day(2025, 1, 1)) + 1});
        return 7;
    };
    QTest::mousePress(grid.get(), Qt::RightButton, {}, Cell(4, 1));
    QTest::mouseMove(grid.get(), Cell(1, 1));
    QTest::mouseRelease(grid.get(), Qt::RightButton, {}, Cell(1, 1));
    EXPECT_EQ(menus, (std::vector<std::vector<int>>{{1, 2, 2, 5}}));
    EXPECT_TRUE(opened.empty()) << "the menu, not the dialog";
    EXPECT_TRUE(endCodes.empty()) << "the host heard of the send from the dialog";
    EXPECT_FALSE(grid->m_selectionPresent);

    // With "ShowContextMenuAlwaysAfterSelection" the left button opens it too.
    grid->m_contextMenuAlways = true;
    QTest::mousePress(grid.get(), Qt::LeftButton, {}, Cell(0, 3));
    QTest::mouseRelease(grid.get(), Qt::LeftButton, {}, Cell(0, 3));
    ASSERT_EQ(menus.size(), 2u);
    EXPECT_EQ(menus[1], (std::vector<int>{2, 2, 1, 1}));
    EXPECT_TRUE(opened.empty());
}

TEST_F(UtilizationGridTest, APressThatStartsNoSelectionOpensNothing)
{
    int menus = 0;
    grid->openMenu = [&](std::int32_t, std::int32_t, DayNumber, DayNumber) { return ++menus; };
    // A leave-type row, a row of two shift types, below the rows.
    for (const int line : {4, 5, 8}) {
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
            QTest::mousePress(grid.get(), button, {}, Cell(1, line));
            QTest::mouseRelease(grid.get(), button, {}, Cell(1, line));
        }
    }
    EXPECT_EQ(menus, 0);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(endCodes.empty());
}

TEST_F(UtilizationGridTest, CountedDaysStopShortOfDaysAlreadyCounted)
{
    const DayNumber day = Day(2025, 3, 1);
    // Nothing counted yet: the look-back and look-ahead days.
    EXPECT_EQ(grid->GetCellDateRange(day, 0), std::make_pair(day - 20, day + 30));
    qmt_plan::UtilizationValues values;
    ASSERT_TRUE(grid->GetValues(day, 0, values));
    // Forty days on, the range starts after the last day counted; ten days
    // back, it ends before the first.
    EXPECT_EQ(grid->GetCellDateRange(day + 40, 0), std::make_pair(day + 31, day + 70));
    EXPECT_EQ(grid->GetCellDateRange(day - 30, 0), std::make_pair(day - 50, day - 21));
    // Another row has nothing counted.
    EXPECT_EQ(grid->GetCellDateRange(day + 40, 1), std::make_pair(day + 20, day + 70));
}

// The hover text of a cell carries the figures the cell shows, in the text
// of its row's kind.
TEST_F(UtilizationGridTest, HoverTextsGiveTheCountsOfTheirRowsKind)
{
    grid->LoadSettings();
    qmt_plan::CInfoBarTextFormatter formatter;
    formatter.LoadSettings();
    const struct
    {
        int day; // from 1 January
        int line;
        int count;
    } cases[] = {
        {1, 1, 1}, // Early on the 2nd: Ash
        {1, 3, 0}, // Late on the 2nd: nobody
        {2, 1, 0}, // Early on the 3rd: Ash is away
        {2, 4, 1}, // Vacation on the 3rd: Ash
        {1, 4, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "day " << c.day << ", line " << c.line);
        const DayNumber day = Day(2025, 1, 1) + DayNumber(c.day);
        qmt_plan::UtilizationValues values;
        ASSERT_TRUE(grid->GetValues(day, c.line, values));
        EXPECT_EQ(values.count, c.count);
        const qmt_plan::CStaffUtilizationListItem& row = *list.items[std::size_t(list.GetItemIndexAtRow(c.line))];
        const std::u16string expected =
            row.isShiftTypeItem != 0
                ? formatter.GetUtilizationShiftTypeText(row.GetDisplayText(), day, c.count, values.minimum,
                                                        values.maximum, 0)
                : formatter.GetUtilizationLeaveTypeText(row.GetDisplayText(), day, c.count, 0);
        EXPECT_EQ(grid->HoverText(Cell(c.day, c.line)), expected);
    }
}

// After a change under a resting cursor the info bar shows the text of the
// cell under it again; with the cursor elsewhere the bar keeps its text.
TEST_F(UtilizationGridTest, ARefreshShowsTheTextOfTheCellUnderTheCursor)
{
    grid->LoadSettings();
    qmt_plan::CTextWnd infoBar{"UtilizationInfoBar"};
    grid->SetInfoBar(&infoBar);
    QCursor::setPos(grid->mapToGlobal(Cell(1, 1)));
    ASSERT_EQ(grid->mapFromGlobal(QCursor::pos()), Cell(1, 1));
    grid->RefreshHover();
    EXPECT_FALSE(infoBar.GetText().empty());
    EXPECT_EQ(infoBar.GetText(), grid->HoverText(Cell(1, 1)));

    infoBar.SetText(u"kept");
    QCursor::setPos(grid->mapToGlobal(QPoint(-20, -20)));
    grid->RefreshHover();
    EXPECT_EQ(infoBar.GetText(), u"kept");
    grid->SetInfoBar(nullptr);
}

TEST_F(UtilizationGridTest, DaysAreClampedToTheClient)
{
    EXPECT_EQ(grid->DayAt(-50), Day(2025, 1, 1));
    EXPECT_EQ(grid->DayAt(kDayWidth), Day(2025, 1, 2));
    EXPECT_EQ(grid->DayAt(10'000), Day(2025, 1, 10));
}

} // namespace
