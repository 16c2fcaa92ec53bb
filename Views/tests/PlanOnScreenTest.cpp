// The plan views on screen read back cell by cell with the reports' reading
// kit, on the schedule the printed plans are read on (PlanFixture.h): each
// cell of the schedule view, the roster view and the calendar view must hold
// what the schedule has for its row's employee or item on its column's date,
// as the printed, previewed and exported plans must (Reports/tests,
// PlanOutputsTest.cpp). So screen and print are compared cell by cell
// through the one schedule.

#include "CalendarView.h"
#include "CalendarWnd.h"
#include "RosterGridWnd.h"
#include "RosterPlannerWnd.h"
#include "RosterRowHeaderWnd.h"
#include "RosterView.h"
#include "RosterWnd.h"
#include "ScheduleTopGridWnd.h"
#include "ScheduleTopRowHeaderWnd.h"
#include "ScheduleTopWnd.h"
#include "ScheduleView.h"
#include "ScheduleWnd.h"
#include "TimeBarWnd.h"
#include "StaffViewStandIn.h"
#include "ViewFrameFixture.h"

#include <PlanFixture.h>
#include <PlanReadBack.h>
#include <RecordingDC.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace plan_fixture;
using plan_read::PlanCells;

namespace {

// What the windows paint through their Paint, on the device of `top`'s
// client.
template <class... Windows> std::vector<plan_read::PlacedText> PaintedTexts(QWidget& top, Windows*... windows)
{
    std::vector<plan_read::PlacedText> texts;
    const auto paint = [&](auto* window) {
        qmt_draw::CRecordingDC dc;
        const qmt_draw::RECT client{0, 0, window->width(), window->height()};
        window->Paint(dc, client, client);
        const QPoint at = window->mapTo(&top, QPoint(0, 0));
        for (plan_read::PlacedText& text : plan_read::PlanTexts(dc.Calls(), at.x(), at.y()))
            texts.push_back(std::move(text));
    };
    (paint(windows), ...);
    return texts;
}

// The plan of one day row read from the texts, from `firstShown` on, must
// show on the rows of the staff (a view adds rows of its own, such as a
// group's) what the schedule has on the dates it shows, over a week and more.
void ExpectShown(const std::vector<plan_read::PlacedText>& texts, DayNumber firstShown,
                 const std::function<PlanCells(DayNumber, DayNumber)>& expectedOf)
{
    const std::vector<plan_read::DrawnBlock> blocks = plan_read::ReadDrawnBlocks(texts);
    ASSERT_EQ(blocks.size(), 1u) << "day rows on screen";
    const DayNumber last = firstShown + static_cast<DayNumber>(blocks.front().days.size()) - 1;
    EXPECT_GE(last, firstShown + 7) << "a week and more on screen";
    const PlanCells expected = expectedOf(firstShown, last);
    std::vector<std::string> problems;
    PlanCells shown;
    for (auto& [key, texts] : plan_read::DatedCells(blocks, firstShown, problems)) {
        const auto ofTheStaff = [&key](const auto& cell) { return cell.first.first == key.first; };
        if (std::any_of(expected.begin(), expected.end(), ofTheStaff))
            shown[key] = texts;
    }
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
    EXPECT_EQ(plan_read::Differences(expected, Sorted(shown)), "");
}

class ScheduleOnScreen : public view_test::ViewFrameFixture<CScheduleView, ScheduleViewIndex>
{
protected:
    ScheduleOnScreen() : ViewFrameFixture("vm_roster_view_tests", [] { return PlanSchedule(3); }, 40, 0)
    {
        env.settings.SetDate("ScheduleWndFirstVisibleDate", int(plan_test::Day(2024, 2, 26)));
    }
};

TEST_F(ScheduleOnScreen, EveryCellShowsItsEmployeesItemOfItsDate)
{
    Show();
    CScheduleTopWnd& top = *frame->GetScheduleWnd()->GetTopWnd();
    ExpectShown(PaintedTexts(top, top.GetTimeBar(), top.GetRowHeader(), top.GetGrid()), plan_test::Day(2024, 2, 26),
                [](DayNumber first, DayNumber last) { return ScheduleCells(3, first, last); });
}

class RosterOnScreen : public view_test::ViewFrameFixture<CRosterView, RosterViewIndex>
{
protected:
    RosterOnScreen() : ViewFrameFixture("vm_roster_view_tests", [] { return PlanSchedule(3); }, 40, 0)
    {
        services.dataEntry.data = services.plan.data;
        services.dataEntry.settings = services.plan.settings;
        env.settings.SetDate("RosterWndFirstVisibleDate", int(plan_test::Day(2024, 2, 26)));
    }
};

TEST_F(RosterOnScreen, EveryCellShowsTheEmployeesOfItsItemOnItsDate)
{
    Show();
    CRosterPlannerWnd& planner = *frame->GetRosterWnd()->GetPlanner();
    ExpectShown(PaintedTexts(planner, planner.GetTimeBar(), planner.GetRowHeader(), planner.GetGrid()),
                plan_test::Day(2024, 2, 26),
                [](DayNumber first, DayNumber last) { return RosterCells(3, first, last); });
}

class CalendarOnScreen : public view_test::ViewFrameFixture<CCalendarView, CalendarViewIndex>
{
protected:
    CalendarOnScreen() : ViewFrameFixture("vm_roster_view_tests", [] { return PlanSchedule(3); }, 40, 0)
    {
        services.dataEntry.data = services.plan.data;
        services.dataEntry.settings = services.plan.settings;
        services.host.mainWindow = &staffView;
        env.settings.SetInt("CalendarWndYear", 2024);
    }
    ~CalendarOnScreen() override
    {
        delete frame;
        frame = nullptr;
    }

    view_test::StaffViewStandIn staffView;
};

TEST_F(CalendarOnScreen, EveryDayShowsTheEmployeesItemOfThatDate)
{
    const std::vector<Person> staff = Staff(3);
    for (std::size_t e = 0; e < staff.size(); ++e) {
        delete frame;
        frame = nullptr;
        staffView.row = {nullptr, env.Employee(staff[e].id), env.Group(1)};
        Show();
        CCalendarWnd& calendar = *frame->GetCalendarWnd();
        calendar.grab();
        const std::vector<plan_read::DrawnBlock> blocks = plan_read::ReadDrawnBlocks(PaintedTexts(calendar, &calendar));
        ASSERT_EQ(blocks.size(), 1u) << staff[e].last;
        std::vector<std::string> problems;
        PlanCells shown = plan_read::CalendarCells(blocks.front(), 2024, staff[e].Name(), problems);
        for (const std::string& problem : problems)
            ADD_FAILURE() << problem;
        // The year's cells of this employee alone.
        PlanCells expected;
        for (auto& [key, texts] : ScheduleCells(3, plan_test::Day(2024, 1, 1), plan_test::Day(2024, 12, 31)))
            if (key.first == staff[e].Name())
                expected[key] = texts;
        EXPECT_EQ(plan_read::Differences(expected, Sorted(shown)), "") << staff[e].last;
    }
}

} // namespace
