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
#include "ViewFrameFixture.h"

#include <PlanFixture.h>
#include <PlanReadBack.h>
#include <RecordingDC.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace plan_fixture;
using plan_read::PlanCells;

namespace {

// What the window paints, on the device of `top`'s client.
std::vector<plan_read::PlacedText> PaintedTexts(QWidget& top, std::initializer_list<QWidget*> windows,
                                                const std::function<void(QWidget&, qmt_draw::IDeviceContext&,
                                                                         const qmt_draw::RECT&)>& paint)
{
    std::vector<plan_read::PlacedText> texts;
    for (QWidget* window : windows) {
        qmt_draw::CRecordingDC dc;
        const qmt_draw::RECT client{0, 0, window->width(), window->height()};
        paint(*window, dc, client);
        const QPoint at = window->mapTo(&top, QPoint(0, 0));
        for (plan_read::PlacedText& text : plan_read::PlanTexts(dc.Calls(), at.x(), at.y()))
            texts.push_back(std::move(text));
    }
    return texts;
}

// The cells of the read plan on the dates it shows, beside the schedule's
// cells of those dates, for the rows of the staff (a view adds rows of its
// own, such as a group's).
struct ShownPlan
{
    PlanCells shown;
    PlanCells expected;
    DayNumber first = 0;
    DayNumber last = 0;
};

ShownPlan Compare(const std::vector<plan_read::DrawnBlock>& blocks, DayNumber firstShown,
                  const std::function<PlanCells(DayNumber, DayNumber)>& expectedOf,
                  std::vector<std::string>& problems,
                  const std::function<std::u16string(const std::u16string&)>& rowKey = {})
{
    ShownPlan plan;
    if (blocks.size() != 1) {
        problems.push_back(std::to_string(blocks.size()) + " day rows on screen");
        return plan;
    }
    plan.first = firstShown;
    plan.last = firstShown + static_cast<DayNumber>(blocks.front().days.size()) - 1;
    plan.expected = expectedOf(plan.first, plan.last);
    PlanCells read = plan_read::DatedCells(blocks, firstShown, problems, rowKey);
    for (auto& [key, texts] : read) {
        bool ofTheStaff = false;
        for (const auto& [expectedKey, unused] : plan.expected)
            ofTheStaff = ofTheStaff || expectedKey.first == key.first;
        if (ofTheStaff)
            plan.shown[key] = texts;
    }
    plan.shown = Sorted(plan.shown);
    return plan;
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
    const auto texts = PaintedTexts(top, {top.GetTimeBar(), top.GetRowHeader(), top.GetGrid()},
                                    [](QWidget& window, qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client) {
                                        if (auto* bar = dynamic_cast<CTimeBarWnd*>(&window))
                                            bar->Paint(dc, client, client);
                                        else if (auto* header = dynamic_cast<CScheduleTopRowHeaderWnd*>(&window))
                                            header->Paint(dc, client, client);
                                        else
                                            static_cast<CScheduleTopGridWnd&>(window).Paint(dc, client, client);
                                    });
    std::vector<std::string> problems;
    const ShownPlan plan =
        Compare(plan_read::ReadDrawnBlocks(texts), plan_test::Day(2024, 2, 26),
                [](DayNumber first, DayNumber last) { return ScheduleCells(3, first, last); }, problems);
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
    EXPECT_GE(plan.last, plan_test::Day(2024, 3, 3)) << "a week and more on screen";
    EXPECT_EQ(plan_read::Differences(plan.expected, plan.shown), "");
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
    const auto texts = PaintedTexts(planner, {planner.GetTimeBar(), planner.GetRowHeader(), planner.GetGrid()},
                                    [](QWidget& window, qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client) {
                                        if (auto* bar = dynamic_cast<CTimeBarWnd*>(&window))
                                            bar->Paint(dc, client, client);
                                        else if (auto* header = dynamic_cast<CRosterRowHeaderWnd*>(&window))
                                            header->Paint(dc, client, client);
                                        else
                                            static_cast<CRosterGridWnd&>(window).Paint(dc, client, client);
                                    });
    std::vector<std::string> problems;
    const ShownPlan plan =
        Compare(plan_read::ReadDrawnBlocks(texts), plan_test::Day(2024, 2, 26),
                [](DayNumber first, DayNumber last) { return RosterCells(3, first, last); }, problems);
    for (const std::string& problem : problems)
        ADD_FAILURE() << problem;
    EXPECT_GE(plan.last, plan_test::Day(2024, 3, 3)) << "a week and more on screen";
    EXPECT_EQ(plan_read::Differences(plan.expected, plan.shown), "");
}

// The host's staff view as the calendar asks it for the employee whose year
// it shows.
class CStaffRowAnswer : public QWidget
{
public:
    qmt_plan::ScheduleRowKey row;

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        if (message->message != kStaffRowAskMessage)
            return QWidget::event(event);
        *reinterpret_cast<qmt_plan::ScheduleRowKey*>(message->lParam) = row;
        message->result = 1;
        return true;
    }
};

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

    CStaffRowAnswer staffView;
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
        const auto texts = PaintedTexts(calendar, {&calendar},
                                        [](QWidget& window, qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client) {
                                            static_cast<CCalendarWnd&>(window).Paint(dc, client, client);
                                        });
        const std::vector<plan_read::DrawnBlock> blocks = plan_read::ReadDrawnBlocks(texts);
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
