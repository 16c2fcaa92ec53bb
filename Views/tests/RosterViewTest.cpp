// The roster view on the real data module: its frame as the factory makes it,
// the roster window (first visible date, navigation, widths, layout), the
// planner (rows by the visible days, the selected row by kind and id,
// scrolling, month selector), the row header's clicks, the grid's selection
// of lines of one day and what it hands to the data input, and one picture of
// the whole view.

#include "RosterView.h"

#include "MonthSelectorCtrl.h"
#include "NavigationBarWnd.h"
#include "PlanTestKit.h"
#include "RecordingMainWindow.h"
#include "RosterEmployeeSelectionDlg.h"
#include "RosterGridWnd.h"
#include "RosterList.h"
#include "RosterPlannerWnd.h"
#include "RosterRowHeaderWnd.h"
#include "RosterWnd.h"
#include "TextWnd.h"
#include "TimeBarWnd.h"
#include "UnpaintedPixels.h"
#include "ViewFactory.h"
#include "ViewFrameFixture.h"
#include "ViewRegistration.h"
#include "ViewTestResources.h"
#include "ViewWindows.h"

#include <AppEvents.h>
#include <CellContextMenu.h>
#include <CheckControls.h>
#include <DialogBarComboController.h>
#include <Clock.h>
#include <ControlHelpers.h>
#include <Dialog.h>
#include <MessageBox.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <Shortcuts.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <MainWindowControls.h>
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace plan_test;

namespace {

using qmt_controls::SendWindowMessage;

// Group 2 Ward holds Ash, Birch, Cedar and, when asked, more employees who
// all work Early on 2 January 2025. Early: Ash every weekday 1 to 10 January,
// Birch on 2 and 3 January (two lines there); Late: Cedar on 2 to 4 January;
// a custom shift of Birch on 27 January; Cedar on vacation on 6 January.
CFixtureSchedule Schedule(int extraEmployees = 0)
{
    const std::uint32_t jan1 = Day(2025, 1, 1);
    CFixtureSchedule s;
    s.Group(1, "Root").Group(2, "Ward", 1, 1);
    const char* const names[] = {"Ash", "Birch", "Cedar"};
    for (int id = 1; id <= 3; ++id)
        s.Employee(id, names[id - 1]).Employment(id, id, jan1).Membership(id, id, 2, jan1);
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8,
                "\"color_text\": \"000000\", \"color_bk\": \"FFFF00\", \"color_bar\": \"00A000\"");
    s.ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8,
                "\"color_text\": \"FFFFFF\", \"color_bk\": \"0000C0\", \"color_bar\": \"0000C0\"");
    s.LeaveType(1, "Vacation", "V", "\"color_text\": \"000000\", \"color_bk\": \"80FF80\"");
    int item = 1;
    for (int day = 1; day <= 10; ++day)
        if (day != 4 && day != 5)
            s.FixedShift(item++, 1, 1, Day(2025, 1, day));
    s.FixedShift(item++, 2, 1, Day(2025, 1, 2));
    s.FixedShift(item++, 2, 1, Day(2025, 1, 3));
    for (int day = 2; day <= 4; ++day)
        s.FixedShift(item++, 3, 2, Day(2025, 1, day));
    s.CustomShift(1, 2, Day(2025, 1, 27), "Fair", "F", 9 * 60, 12 * 60, 3);
    // For the employee selection: Dogwood starts in February, user 50 may
    // only read Elder; Office holds Fir and Gale.
    s.Employee(4, "Dogwood").Employment(4, 4, Day(2025, 2, 1)).Membership(4, 4, 2, jan1);
    s.Employee(5, "Elder").Employment(5, 5, jan1).Membership(5, 5, 2, jan1);
    s.Group(3, "Office", 1, 2).Employee(6, "Fir").Employment(6, 6, jan1).Membership(6, 6, 3, jan1);
    // Gale left Office after 10 January.
    s.Employee(7, "Gale").Employment(7, 7, jan1, Day(2025, 1, 10)).Membership(7, 7, 3, jan1);
    s.User(50, 50, "restricted");
    for (int employee = 1; employee <= 7; ++employee)
        s.EmployeeAccess(employee, 50, employee, employee == 5 ? "read-only" : "read-and-write");
    s.Absence(1, 3, 1, Day(2025, 1, 6));
    for (int n = 0; n < extraEmployees; ++n) {
        const int id = 10 + n;
        s.Employee(id, "Extra" + std::to_string(n)).Employment(id, id, jan1).Membership(id, id, 2, jan1);
        s.FixedShift(item++, id, 1, Day(2025, 1, 2));
    }
    return s;
}

// A planner with every right.
class RosterViewTest : public view_test::ViewFrameFixture<CRosterView, RosterViewIndex>
{
protected:
    explicit RosterViewTest(int extraEmployees = 0)
        : ViewFrameFixture("vm_roster_view_tests", [extraEmployees] { return Schedule(extraEmployees); }, 40, 0)
    {
        services.dataEntry.data = services.plan.data;
        services.dataEntry.settings = services.plan.settings;
        env.settings.SetDate("RosterWndFirstVisibleDate", int(Day(2025, 1, 1)));
    }

    CRosterWnd& Wnd() { return *frame->GetRosterWnd(); }
    CRosterPlannerWnd& Planner() { return *Wnd().GetPlanner(); }
    CRosterGridWnd& Grid() { return *Planner().GetGrid(); }
    qmt_plan::CRosterList& List() { return *Planner().GetRosterList(); }
    std::vector<std::u16string> RowNames()
    {
        std::vector<std::u16string> names;
        for (const auto& row : List().items)
            names.push_back(row->text);
        return names;
    }
    int RowNamed(const std::u16string& name)
    {
        for (std::size_t i = 0; i < List().items.size(); ++i)
            if (List().items[i]->text == name)
                return int(i);
        return -1;
    }
    // The first grid line of a roster row in the visible period.
    int FirstLineOf(int row)
    {
        const qmt_plan::RosterPeriod period = Planner().GetVisiblePeriod(false);
        int line = 0;
        for (int i = 0; i < row; ++i)
            line +=
                int(List().GetItemRowCount(List().items[std::size_t(i)].get(), period.first, period.last));
        return line;
    }
    // A client point of the grid in the middle of a day and a line.
    QPoint GridPoint(std::uint32_t day, int line)
    {
        const int h = Grid().m_rowHeight;
        return {int(day - Wnd().GetFirstVisibleDate()) * Grid().m_columns.width + 5,
                (line - Planner().FirstVisibleLine()) * h + h / 2};
    }

};

// ---- the frame and the roster window

TEST_F(RosterViewTest, TheFactoryMakesTheFrameWithItsNamedWindows)
{
    Show();
    EXPECT_EQ(frame->objectName(), u"VM6ViewsRosterView");
    EXPECT_EQ(frame->parentWidget(), &pane);
    for (const char* name :
         {"VM6ViewsRosterWnd", "VM6ViewsRosterPlannerWnd", "VM6ViewsRosterRowHeaderWnd",
          "VM6ViewsRosterGridWnd", "VM6ViewsTimeBarWnd", "VM6ViewsNavigationBarWnd", "MonthSelectorCtrl"})
        EXPECT_NE(frame->findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(RowNames(), (std::vector<std::u16string>{u"Early", u"Late", u"S31500", u"Vacation"}));
    EXPECT_EQ(Wnd().y(), frame->GetInfoBar()->height() + frame->GetNotesBar()->height());
}

TEST_F(RosterViewTest, BarsFollowTheRosterKeyElseTheGeneralKey)
{
    env.settings.SetBool("ViewShowInfoBar", false);
    Show();
    EXPECT_FALSE(frame->IsInfoBarShown());
    EXPECT_EQ(Wnd().y(), frame->GetNotesBar()->height());
    env.settings.SetBool("RosterViewShowInfoBar", true);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_TRUE(frame->IsInfoBarShown());
}

TEST_F(RosterViewTest, DayColumnWidthAndRowHeaderWidthSettings)
{
    struct Case
    {
        int selection;
        int custom; // -1: not set
        int width;
    } cases[] = {{0, -1, 45}, {1, -1, 90}, {2, -1, 150}, {3, -1, 90}, {3, 0, 1}, {7, 120, 120}};
    Show();
    for (const Case& c : cases) {
        env.settings.SetInt("RosterWndDayColumnWidthSelection", c.selection);
        if (c.custom >= 0)
            env.settings.SetInt("RosterWndCustomDayColumnWidth", c.custom);
        else
            env.settings.Remove("RosterWndCustomDayColumnWidth");
        events.Fire(qmt_app_api::AppEventSettingsChanged, false);
        EXPECT_EQ(Wnd().m_dayColumnWidth, c.width) << c.selection << "/" << c.custom;
        EXPECT_EQ(Grid().m_columns.width, c.width);
    }
    env.settings.SetInt("RosterWndRowHeaderWidth", 30);
    env.settings.SetInt("RosterWndSplitterBarWidth", 9);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_EQ(Wnd().m_rowHeaderWidth, 50) << "the minimum row header width";
    EXPECT_EQ(Grid().x() - Planner().GetRowHeader()->geometry().right() - 1, 9) << "the splitter bar between";
}

// With "ViewListActiveGroupMembersOnly" the roster lists the members of the
// evaluation period only: everybody joined Ward in 2025.
TEST_F(RosterViewTest, ActiveMembersOnlyFollowTheEvaluationPeriod)
{
    env.settings.SetString("ViewSelectedGroupsByID", u"2");
    env.settings.SetBool("ViewListActiveGroupMembersOnly", true);
    env.settings.SetDate("ViewEvaluationPeriodStart", int(Day(2024, 1, 1)));
    env.settings.SetDate("ViewEvaluationPeriodEnd", int(Day(2024, 12, 31)));
    Show();
    EXPECT_TRUE(List().employees->m_employees.empty());
    env.settings.SetDate("ViewEvaluationPeriodEnd", int(Day(2025, 12, 31)));
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_EQ(List().employees->m_employees.size(), 5u) << "Ward's five members";
}

// The rows follow the active filter while it is switched on, and the members
// of every selected group are listed unless the selection asks for those in
// all of them.
TEST_F(RosterViewTest, RowsFollowTheActiveFilterAndEmployeesTheGroupUnion)
{
    plan_test::CItemFilter hideLate([](qmt_data::IScheduleItem*, bool) { return false; }, {2});
    view_test::CActiveFilterStore filters(hideLate);
    services.host.filters = &filters;
    env.settings.SetString("ViewSelectedGroupsByID", u"2,3");
    Show();
    EXPECT_GE(RowNamed(u"Late"), 0) << "the filter is off";
    const auto listed = [this](int employee) {
        const auto& employees = List().employees->m_employees;
        return std::find(employees.begin(), employees.end(), env.Employee(employee)) != employees.end();
    };
    EXPECT_TRUE(listed(1)) << "Ash of Ward";
    EXPECT_TRUE(listed(6)) << "Fir of Office";

    env.settings.SetBool("ViewFilterActive", true);
    env.settings.SetBool("ViewSelectedGroupsUnion", false);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_EQ(RowNamed(u"Late"), -1);
    EXPECT_GE(RowNamed(u"Early"), 0);
    EXPECT_FALSE(listed(1)) << "nobody is a member of both groups";
    EXPECT_FALSE(listed(6));
}

TEST_F(RosterViewTest, FirstVisibleDateNavigationAndItsLimits)
{
    env.settings.SetDate("RosterWndFirstVisibleDate", int(Day(2024, 12, 1)));
    env.settings.SetDate("ViewWndMinFirstVisibleDate", int(Day(2025, 1, 1)));
    Show();
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2025, 1, 1)) << "a stored date before the lowest one";
    SendWindowMessage(&Wnd(), kNavigationStepMessage, NavigateDayBack, 0);
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2025, 1, 1)) << "navigation stops at the lowest date";

    struct Case
    {
        std::uint32_t from;
        int step;
        std::uint32_t to;
    } cases[] = {
        {Day(2025, 3, 31), NavigateMonthBack, Day(2025, 2, 28)},
        {Day(2025, 1, 31), NavigateMonthForward, Day(2025, 2, 28)},
        {Day(2025, 3, 10), NavigateWeekForward, Day(2025, 3, 17)},
        {Day(2025, 3, 10), NavigateWeekBack, Day(2025, 3, 3)},
        {Day(2025, 3, 10), NavigateDayForward, Day(2025, 3, 11)},
    };
    for (const Case& c : cases) {
        Wnd().SetFirstVisibleDate(c.from, false);
        EXPECT_EQ(SendWindowMessage(&Wnd(), kNavigationStepMessage, std::uintptr_t(c.step), 0), 1);
        EXPECT_EQ(Wnd().GetFirstVisibleDate(), c.to) << "step " << c.step;
        EXPECT_EQ(env.settings.GetSetting("RosterWndFirstVisibleDate", true)->GetDate(0), int(c.to));
        EXPECT_EQ(Grid().GetFirstVisibleDate(), c.to);
    }
}

TEST_F(RosterViewTest, SynchronisedDatesAlsoMoveTheSchedule)
{
    env.settings.SetDate("ScheduleWndFirstVisibleDate", int(Day(2020, 1, 1)));
    Show();
    Wnd().SetFirstVisibleDate(Day(2025, 2, 3), false);
    EXPECT_EQ(env.settings.GetSetting("ScheduleWndFirstVisibleDate", true)->GetDate(0), int(Day(2020, 1, 1)));
    env.settings.SetBool("ScheduleRosterWndSynchronizeFirstVisibleDate", true);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    Wnd().SetFirstVisibleDate(Day(2025, 2, 4), false);
    EXPECT_EQ(env.settings.GetSetting("ScheduleWndFirstVisibleDate", true)->GetDate(0), int(Day(2025, 2, 4)));
}

TEST_F(RosterViewTest, WithoutTheNavigationBarThePlannerFillsTheWindow)
{
    Show();
    EXPECT_LT(Planner().height(), Wnd().height());
    EXPECT_TRUE(Wnd().GetNavigationBar()->isVisible());
    env.settings.SetBool("RosterWndShowNavigationBar", false);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_EQ(Planner().geometry(), Wnd().rect());
    EXPECT_TRUE(Wnd().GetNavigationBar()->isHidden());
}

TEST_F(RosterViewTest, GoToDateAnswersAndMovesTheView)
{
    Show();
    int asked = 1;
    EXPECT_EQ(SendWindowMessage(frame, kGoToDateAskMessage, 0, reinterpret_cast<std::intptr_t>(&asked)), 1);
    EXPECT_EQ(asked, int(Day(2025, 1, 1)));
    EXPECT_EQ(SendWindowMessage(frame, kGoToDateMessage, Day(2025, 5, 6), 0), 1);
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2025, 5, 6));
}

// ---- the planner

TEST_F(RosterViewTest, HiddenEmptyRowsComeAndGoWithTheVisibleDays)
{
    env.settings.SetBool("RosterViewHideEmptyItems", true);
    Show();
    const qmt_plan::RosterPeriod period = Planner().GetVisiblePeriod(false);
    ASSERT_LT(period.last, Day(2025, 1, 27)) << "the custom shift lies outside the first days";
    const int custom = RowNamed(u"S31500");
    ASSERT_GE(custom, 0);
    EXPECT_EQ(List().GetItemRowCount(List().items[std::size_t(custom)].get(), period.first, period.last), 0u);
    // Early (2 lines on the 2nd and 3rd), Late, Vacation.
    EXPECT_EQ(Planner().TotalLines(period), 4);

    Wnd().SetFirstVisibleDate(Day(2025, 1, 25), true);
    const qmt_plan::RosterPeriod later = Planner().GetVisiblePeriod(false);
    EXPECT_EQ(Planner().TotalLines(later), 1) << "only the custom shifts on the 27th";
    EXPECT_EQ(List().GetItemIndexAtRow(0, later.first, later.last), custom);
    Wnd().SetFirstVisibleDate(Day(2025, 1, 1), true);
    EXPECT_EQ(Planner().TotalLines(Planner().GetVisiblePeriod(false)), 4);
}

TEST_F(RosterViewTest, TheSelectedRowIsKeptByKindAndIdWhenRowsComeBeforeIt)
{
    Show();
    Planner().SetSelectedRow(RowNamed(u"Late"));
    ASSERT_EQ(Planner().GetSelectedRow(), 1);
    // A shift type placed before the others adds a row in front.
    ApplyUpdate(u"{\"shift_type\": {\"cu\": [{\"id\": 3, \"name\": \"Dawn\", \"short_name\": \"D\", "
                u"\"position\": 0}]}, \"timestamps\": {}}");
    ASSERT_EQ(RowNamed(u"Dawn"), 0);
    EXPECT_EQ(Planner().GetSelectedRow(), RowNamed(u"Late"));
    EXPECT_EQ(Planner().GetSelectedRow(), 2);
    // The single rows are found by their kind.
    Planner().SetSelectedRow(RowNamed(u"S31500"));
    ApplyUpdate(u"{\"shift_type\": {\"cu\": [{\"id\": 4, \"name\": \"Eve\", \"short_name\": \"V\", "
                u"\"position\": 0}]}, \"timestamps\": {}}");
    EXPECT_EQ(Planner().GetSelectedRow(), RowNamed(u"S31500"));
    // A leave-type row by its leave type, also when another leave type's row
    // comes before it.
    Planner().SetSelectedRow(RowNamed(u"Vacation"));
    ApplyUpdate(u"{\"leave_type\": {\"cu\": [{\"id\": 2, \"name\": \"Absent\", \"short_name\": \"A\", "
                u"\"position\": 0}]}, \"timestamps\": {}}");
    ASSERT_LT(RowNamed(u"Absent"), RowNamed(u"Vacation"));
    EXPECT_EQ(Planner().GetSelectedRow(), RowNamed(u"Vacation"));
    // Hidden, the roster keeps no cells; shown again, it starts without a
    // selected row.
    ASSERT_FALSE(List().loadedDates.empty());
    SendWindowMessage(frame, kViewActivationMessage, 0, 0);
    EXPECT_TRUE(List().loadedDates.empty());
    EXPECT_TRUE(List().items[0]->cells.empty());
    Show();
    EXPECT_EQ(Planner().GetSelectedRow(), -1);
}

TEST_F(RosterViewTest, SelectedRowHighlightsAllItsLines)
{
    Show();
    CRosterRowHeaderWnd& header = *Planner().GetRowHeader();
    Planner().SetSelectedRow(RowNamed(u"Early"));
    // Early takes lines 0 and 1 in the first week.
    EXPECT_TRUE(header.IsRowHighlighted(0));
    EXPECT_TRUE(header.IsRowHighlighted(1));
    EXPECT_TRUE(Grid().IsRowHighlighted(1));
    EXPECT_FALSE(Grid().IsRowHighlighted(2));
    Planner().SetSelectedRow(99);
    EXPECT_EQ(Planner().GetSelectedRow(), -1) << "an index outside the list selects nothing";
}

TEST_F(RosterViewTest, TheMonthSelectorMovesToTheFirstOfTheMonthOfTheShownYear)
{
    Show();
    Wnd().SetFirstVisibleDate(Day(2025, 11, 20), false);
    EXPECT_EQ(Planner().GetMonthSelector()->m_currentMonth, 10);
    EXPECT_EQ(SendWindowMessage(&Planner(), qmt_plan::kMonthSelectedMessage, 100, 2), 1);
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2025, 3, 1));
    EXPECT_EQ(Planner().GetMonthSelector()->m_currentMonth, 2);
}

TEST_F(RosterViewTest, AnEmptyRosterHasNoScrollRange)
{
    env.settings.SetBool("RosterViewHideEmptyItems", true);
    env.settings.SetDate("RosterWndFirstVisibleDate", int(Day(2030, 1, 1)));
    Show();
    EXPECT_EQ(Planner().TotalLines(Planner().GetVisiblePeriod(true)), 0);
    EXPECT_EQ(Planner().GetScrollMaximum(), 0);
    EXPECT_FALSE(Planner().OnVScroll(ScrollLineDown));
    EXPECT_FALSE(Planner().OnVScroll(ScrollBottom));
    EXPECT_TRUE(Planner().GetVerticalScrollBar()->isHidden());
}

class LongRosterViewTest : public RosterViewTest
{
protected:
    LongRosterViewTest() : RosterViewTest(40) {}
};

TEST_F(LongRosterViewTest, ScrollingFromTheShortcutTable)
{
    Show();
    const int h = Planner().RowHeight();
    ASSERT_GT(h, 0);
    ASSERT_GT(Planner().GetScrollMaximum(), 0) << "42 lines of Early on the 2nd";
    const int area = Planner().ClientRect().height() - Planner().GetTimeBar()->height() -
                     Planner().m_timeBarSeparatorWidth;
    EXPECT_EQ(SendWindowMessage(&Planner(), kCommandMessage, 1025, 0), 1); // Ctrl+Down
    EXPECT_EQ(Planner().GetScrollPosition(), h);
    EXPECT_EQ(Planner().FirstVisibleLine(), 1);
    SendWindowMessage(&Planner(), kCommandMessage, 1027, 0); // Ctrl+Page Down
    EXPECT_EQ(Planner().GetScrollPosition(), h + area);
    SendWindowMessage(&Planner(), kCommandMessage, 1028, 0); // Ctrl+Home
    EXPECT_EQ(Planner().GetScrollPosition(), 0);
    SendWindowMessage(&Planner(), kCommandMessage, 1024, 0); // Ctrl+Up at the top
    EXPECT_EQ(Planner().GetScrollPosition(), 0);
    // Closing the schedule scrolls back to the top.
    SendWindowMessage(&Planner(), kCommandMessage, 1025, 0);
    events.Fire(qmt_app_api::AppEventScheduleClosing, false);
    EXPECT_EQ(Planner().GetScrollPosition(), 0);
}

// A row is as tall as its fullest visible day: the scroll range follows the
// first visible date.
TEST_F(LongRosterViewTest, TheScrollRangeFollowsTheVisibleDays)
{
    Show();
    const int withTheSecond = Planner().GetScrollMaximum();
    ASSERT_GT(withTheSecond, 0) << "42 lines of Early on the 2nd";
    Wnd().SetFirstVisibleDate(Day(2025, 2, 10), true);
    EXPECT_EQ(Planner().GetScrollMaximum(), 0);
    Wnd().SetFirstVisibleDate(Day(2025, 1, 1), true);
    EXPECT_EQ(Planner().GetScrollMaximum(), withTheSecond);
}

// ---- the row header

using view_test::CRecordingMainWindow;

TEST_F(RosterViewTest, RowHeaderClicksSelectRowsAndDoubleClicksOpenTypeDialogs)
{
    CRecordingMainWindow mainWindow;
    services.host.mainWindow = &mainWindow;
    Show();
    CRosterRowHeaderWnd& header = *Planner().GetRowHeader();
    const int h = header.m_rowHeight;
    ASSERT_GT(h, 0);
    auto click = [&](int line, QEvent::Type type) {
        const QPointF at(10, line * h + h / 2);
        QMouseEvent event(type, at, header.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&header, &event);
    };
    const int late = RowNamed(u"Late");
    EXPECT_EQ(header.GetItemIndexAtY(h + h / 2), RowNamed(u"Early")) << "Early's second line";
    click(FirstLineOf(late), QEvent::MouseButtonPress);
    EXPECT_EQ(Planner().GetSelectedRow(), late);
    click(FirstLineOf(late), QEvent::MouseButtonPress);
    EXPECT_EQ(Planner().GetSelectedRow(), -1) << "a click on the selected row clears it";
    click(FirstLineOf(late), QEvent::MouseButtonPress);
    click(50, QEvent::MouseButtonPress);
    EXPECT_EQ(Planner().GetSelectedRow(), -1) << "a click below the rows clears the selection";

    struct Case
    {
        std::u16string row;
        unsigned message; // 0: none
        std::uintptr_t type;
    } cases[] = {
        {u"Early", 6224, reinterpret_cast<std::uintptr_t>(List().items[0]->shiftType)},
        {u"Vacation", 6225, reinterpret_cast<std::uintptr_t>(List().items[3]->leaveType)},
        {u"S31500", 0, 0},
    };
    for (const Case& c : cases) {
        mainWindow.messages.clear();
        const int row = RowNamed(c.row);
        click(FirstLineOf(row), QEvent::MouseButtonDblClick);
        click(FirstLineOf(row), QEvent::MouseButtonDblClick);
        EXPECT_EQ(Planner().GetSelectedRow(), row) << "a double click selects, never toggles";
        if (c.message == 0) {
            EXPECT_TRUE(mainWindow.messages.empty());
        } else {
            ASSERT_EQ(mainWindow.messages.size(), 2u);
            EXPECT_EQ(mainWindow.messages[0].first, c.message);
            EXPECT_EQ(mainWindow.messages[0].second, c.type);
        }
    }
}

// ---- the grid's selection

// Records the text ids of the entries of every cell menu that opens, as one
// text per menu, and dismisses the menu.
struct CMenuEntryRecorder
{
    std::vector<std::string> menus;
    CScopedCellMenuChooser chooser{[this](const CCellContextMenu& menu) {
        std::string entries;
        for (const auto& entry : menu.Root().children)
            entries += std::to_string(entry->textId) + " ";
        menus.push_back(entries);
        return 0u;
    }};
};

TEST_F(RosterViewTest, ADragAcrossRowsEntersTheRowOfItsAnchorLine)
{
    Show();
    CRosterGridWnd& grid = Grid();
    const std::uint32_t jan2 = Day(2025, 1, 2);
    const int late = RowNamed(u"Late");
    // From Birch, the second line of Early on the 2nd, down into Late.
    ASSERT_TRUE(grid.BeginSelection(GridPoint(jan2, 1)));
    grid.ExtendSelection(GridPoint(jan2 + 3, FirstLineOf(late))); // sideways as well
    EXPECT_EQ(grid.GetSelectionDay(), jan2) << "the day never changes";
    RosterCellSelection selection = grid.CollectSelection();
    ASSERT_EQ(selection.rows.size(), 2u);
    EXPECT_EQ(selection.rows[0]->text, u"Early");
    EXPECT_EQ(selection.rows[1]->text, u"Late");
    EXPECT_EQ(selection.anchorRow, selection.rows[0]);
    ASSERT_EQ(selection.cells.size(), 2u);
    EXPECT_EQ(selection.cells[0]->employee, env.Employee(2));
    EXPECT_EQ(selection.cells[1]->employee, env.Employee(3));
    EXPECT_EQ(selection.day, jan2);
    EXPECT_NE(grid.GetSelectionText().find(u"Early, Late"), std::u16string::npos);

    // Below the last line the selection stops at the last line; lines
    // without a cell on the day give their row but no cell.
    grid.ExtendSelection(QPoint(5, grid.height() + 200));
    EXPECT_EQ(grid.GetSelectionEndLine(), Planner().TotalLines(grid.VisiblePeriod()) - 1);
    selection = grid.CollectSelection();
    EXPECT_EQ(selection.rows.size(), 4u);
    EXPECT_EQ(selection.anchorRow->text, u"Early");
    EXPECT_EQ(selection.cells.size(), 2u) << "Vacation and the custom shifts have nobody on the 2nd";
    grid.EndSelection(false, false);
    EXPECT_FALSE(grid.HasSelection());

    // Dragged upwards, the anchor is where the drag started.
    ASSERT_TRUE(grid.BeginSelection(GridPoint(jan2, FirstLineOf(late))));
    grid.ExtendSelection(GridPoint(jan2, 0));
    selection = grid.CollectSelection();
    EXPECT_EQ(selection.anchorRow->text, u"Late");
    EXPECT_EQ(selection.rows.front()->text, u"Early") << "rows in line order";
    grid.EndSelection(false, false);

    // The cell menu of a drag from Birch's Early shift into Late offers to
    // delete Birch's shift alone: Cedar's Late shift is not the anchor row's.
    CMenuEntryRecorder recorder;
    const std::vector<std::string>& menus = recorder.menus;
    ASSERT_TRUE(grid.BeginSelection(GridPoint(jan2, 1)));
    grid.ExtendSelection(GridPoint(jan2, FirstLineOf(late)));
    grid.EndSelection(true, true);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_NE(menus[0].find("30301 "), std::string::npos) << menus[0];
    EXPECT_EQ(menus[0].find("30302 "), std::string::npos) << menus[0];
}

// Ctrl held over a cell takes its item into the dialog bar instead of
// entering the bar's item.
TEST_F(RosterViewTest, CtrlTakesTheItemOfTheSelectedCellIntoTheDialogBar)
{
    CDialogBarEx bar(&env.settings);
    DialogBarComboController controller(&bar, services.dataEntry, &events, [] { return int(ViewRoster); });
    services.host.dialogBarController = [&controller] { return &controller; };
    bar.show();
    Show();
    // Answers any message the bar's own entry might give.
    qmt_platform::CScopedMessageBoxHook hook([](const qmt_platform::MessageBoxRequest&) { return 1; });
    QComboBox* general = bar.GetComboBox(CDialogBarCombos::kRosterGeneral);
    ASSERT_NE(general, nullptr);
    general->setCurrentIndex(1);
    emit general->activated(1);
    ASSERT_EQ(controller.GetCurrentEntry().entry, DialogBarEntry::DeleteNotes);
    // Cedar's Late shift on the 2nd: in the roster a shift picks adding
    // employees to its row.
    const QPoint at = GridPoint(Day(2025, 1, 2), FirstLineOf(RowNamed(u"Late")));
    const auto send = [this, at](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), Grid().mapToGlobal(QPointF(at)), Qt::LeftButton, buttons,
                          Qt::ControlModifier);
        QApplication::sendEvent(&Grid(), &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    EXPECT_FALSE(Grid().HasSelection());
    EXPECT_EQ(controller.GetCurrentEntry().entry, DialogBarEntry::AddEmployees);
}

TEST_F(RosterViewTest, SelectionsStartOnlyOnRosterLinesOfALoadedSchedule)
{
    Show();
    EXPECT_FALSE(Grid().BeginSelection(GridPoint(Day(2025, 1, 2), 40))) << "below the last line";
    env.data.Clear();
    EXPECT_FALSE(Grid().BeginSelection(GridPoint(Day(2025, 1, 2), 0))) << "no schedule";
}

TEST_F(RosterViewTest, EnteringIntoRosterCellsAppliesTheBarsEntryAndTheCellMenuOpens)
{
    std::vector<int> boxes;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        boxes.push_back(request.stringId);
        return 1;
    });
    CMenuEntryRecorder recorder;
    const std::vector<std::string>& menus = recorder.menus;
    Show();
    // Without a dialog bar entry a selection enters nothing and says nothing.
    ASSERT_TRUE(Grid().BeginSelection(GridPoint(Day(2025, 1, 2), 0)));
    Grid().EndSelection(true, false);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(Grid().HasSelection());
    // The cell menu of the Early row's first cell: adding employees, deleting
    // the cell's shift; dismissed, nothing happens.
    ASSERT_TRUE(Grid().BeginSelection(GridPoint(Day(2025, 1, 2), 0)));
    Grid().EndSelection(true, true);
    ASSERT_EQ(menus.size(), 1u);
    EXPECT_EQ(menus[0].rfind("30300 30301 ", 0), 0u) << menus[0];
    EXPECT_TRUE(boxes.empty());
    // Escape: nothing at all.
    ASSERT_TRUE(Grid().BeginSelection(GridPoint(Day(2025, 1, 2), 0)));
    Grid().EndSelection(false, false);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(RosterViewTest, HoverTextsNameTheRowTheEmployeeAndTheNote)
{
    Show();
    CRosterGridWnd& grid = Grid();
    grid.UpdateHoverText(GridPoint(Day(2025, 1, 2), 1));
    const std::u16string info = frame->GetInfoBar()->GetText();
    EXPECT_NE(info.find(u"Early"), std::u16string::npos) << std::string(info.begin(), info.end());
    EXPECT_NE(info.find(u"Birch"), std::u16string::npos) << std::string(info.begin(), info.end());
    grid.UpdateHoverText(QPoint(-5, -5));
    EXPECT_TRUE(frame->GetInfoBar()->GetText().empty());
}

// The grid's window draws on an image that is not made white first: every
// pixel must be painted, also below the last line and in the part of a day
// cut off at the right.
TEST_F(RosterViewTest, TheGridPaintsEveryPixelOfItsClient)
{
    Show();
    CRosterGridWnd& grid = Grid();
    const qmt_plan::RosterPeriod period = grid.VisiblePeriod();
    const QSize size(grid.width() + 37, grid.height() + 200);
    EXPECT_EQ(view_test::UnpaintedPixels(size,
                                         [&](qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client) {
                                             grid.Draw(dc, grid.GetFirstVisibleDate(), Planner().FirstVisibleLine(),
                                                       client, client, true, &period);
                                         }),
              0);
}

// The grid's window keeps its image, the shapes of its texts and its cell
// contents from one paint to the next. Whatever it kept, a paint must show
// what a drawing from nothing shows (cells built again, a new image and new
// text shapes): at the first paint, at a repaint, and after a data change
// that puts Ash before Cedar in the Late row on 3 January and gives Birch a
// late shift on 8 January.
TEST_F(RosterViewTest, PaintsWithKeptCachesMatchAFreshDrawingAlsoAfterADataChange)
{
    Show();
    QCoreApplication::processEvents();
    const auto painted = [this] { return Grid().grab().toImage().convertToFormat(QImage::Format_RGB32); };
    const auto fresh = [this] {
        CRosterGridWnd& grid = Grid();
        grid.ClearCellCache();
        List().ClearCellData();
        const qmt_plan::RosterPeriod period = grid.VisiblePeriod();
        qmt_draw::CImageDC image(grid.width(), grid.height());
        const qmt_draw::RECT client{0, 0, grid.width(), grid.height()};
        grid.Draw(image.DC(), grid.GetFirstVisibleDate(), Planner().FirstVisibleLine(), client, client, true,
                  &period);
        return image.Finish().convertToFormat(QImage::Format_RGB32);
    };
    const QImage first = painted();
    const QImage repainted = painted();
    const QImage before = fresh();
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(CountDifferingPixels(first, before, 0), 0);
    EXPECT_EQ(CountDifferingPixels(repainted, before, 0), 0);

    painted(); // every cache filled again from the data before the change
    ApplyUpdate(uR"({"fixed_shift": {"cu": [
        {"id": 90, "employee_id": 1, "shift_type_id": 2, "date": "2025-01-03", "plan_type": 0},
        {"id": 91, "employee_id": 2, "shift_type_id": 2, "date": "2025-01-08", "plan_type": 0}]}})");
    const QImage changed = painted();
    const QImage changedRepainted = painted();
    const QImage after = fresh();
    EXPECT_GT(CountDifferingPixels(after, before, 0), 0) << "the change shows nowhere";
    EXPECT_EQ(CountDifferingPixels(changed, after, 0), 0);
    EXPECT_EQ(CountDifferingPixels(changedRepainted, after, 0), 0);
}

// What a roster cell holds, comparable between two lists.
using CellRecord = std::tuple<std::size_t, std::uint32_t, std::size_t, int, qmt_data::IEmployee*,
                              std::int32_t, std::uint32_t, void*, void*, qmt_data::INote*, bool, bool>;

std::vector<CellRecord> CellRecords(qmt_plan::CRosterList& list, const std::set<std::uint32_t>& dates)
{
    std::vector<CellRecord> records;
    for (std::uint32_t date : dates) {
        list.EnsureDateLoaded(date);
        for (std::size_t row = 0; row < list.items.size(); ++row) {
            const qmt_plan::CRosterListItem::Cells* cells = list.items[row]->CellsOn(date);
            for (std::size_t n = 0; cells != nullptr && n < cells->size(); ++n) {
                const qmt_plan::CRosterCellData& cell = *(*cells)[n];
                qmt_data::IScheduleItem* item = cell.scheduleItem;
                // The entry an item stands for: its own record, or the cycle
                // element of a cycle shift.
                void* entry = nullptr;
                if (item != nullptr)
                    entry =
                        item->GetFixedShift() != nullptr      ? static_cast<void*>(item->GetFixedShift())
                        : item->GetModifiedShift() != nullptr ? static_cast<void*>(item->GetModifiedShift())
                        : item->GetCustomShift() != nullptr   ? static_cast<void*>(item->GetCustomShift())
                        : item->GetAbsence() != nullptr       ? static_cast<void*>(item->GetAbsence())
                                                        : static_cast<void*>(item->GetShiftCycleElement());
                records.emplace_back(row, date, n, cell.kind, cell.employee,
                                     item != nullptr ? item->GetKind() : -1,
                                     item != nullptr ? item->GetDate() : 0, entry,
                                     item != nullptr ? static_cast<void*>(item->GetEmployee()) : nullptr,
                                     cell.note, cell.birthday, cell.anonymised);
            }
        }
    }
    return records;
}

// The block load keeps cells and items from one load for the next: what the
// view's list holds after a change and after scrolling back past its first
// block must be what a list made afresh holds.
TEST_F(RosterViewTest, CellsAfterChangesAndScrollingEqualThoseOfAFreshList)
{
    env.settings.SetBool("RosterViewShowNonWorkingEmployees", true);
    Show();
    QCoreApplication::processEvents();
    const auto freshRecords = [this] {
        qmt_plan::CRosterList& shown = List();
        qmt_plan::CRosterList fresh(u"Custom", u"Absences", u"Free");
        fresh.data = shown.data;
        fresh.settings = shown.settings;
        fresh.employees->m_selectedGroups = shown.employees->m_selectedGroups;
        fresh.employees->m_union = shown.employees->m_union;
        fresh.employees->Update();
        fresh.planType = shown.planType;
        fresh.hideEmptyItems = shown.hideEmptyItems;
        fresh.Load(shown.filter);
        return CellRecords(fresh, shown.loadedDates);
    };
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        Grid().grab();
        ASSERT_FALSE(List().loadedDates.empty());
        const std::vector<CellRecord> shown = CellRecords(List(), List().loadedDates);
        EXPECT_FALSE(shown.empty());
        EXPECT_EQ(shown, freshRecords());
    };
    check("after opening");

    // A note and a birthday come, shifts go and move to other rows, Ash is on
    // vacation in place of a shift, Birch was employed earlier: the cells of
    // the first load are used for other entries.
    ApplyUpdate(uR"({"employee": {"cu": [
        {"id": 2, "lastname": "Birch", "birthday": "1990-01-03"}]},
        "employment_period": {"cu": [{"id": 2, "employee_id": 2, "start": "2024-11-01", "end": null}]},
        "note": {"cu": [{"id": 1, "employee_id": 3, "date": "2025-01-03", "text": "Keys"}]},
        "absence": {"cu": [{"id": 2, "employee_id": 1, "leave_type_id": 1, "date": "2025-01-07",
                            "plan_type": 0}]},
        "fixed_shift": {"cu": [
            {"id": 90, "employee_id": 1, "shift_type_id": 2, "date": "2025-01-03", "plan_type": 0},
            {"id": 91, "employee_id": 2, "shift_type_id": 2, "date": "2024-12-20", "plan_type": 0},
            {"id": 92, "employee_id": 3, "shift_type_id": 1, "date": "2025-03-12", "plan_type": 0}],
            "d": [{"id": 1}, {"id": 2}, {"id": 3}]}})");
    check("after a change");

    Wnd().SetFirstVisibleDate(Day(2025, 3, 1), true);
    check("a block further on");
    Wnd().SetFirstVisibleDate(Day(2024, 12, 1), true);
    check("back past the first block");

    ApplyUpdate(uR"({"fixed_shift": {"d": [{"id": 4}, {"id": 5}, {"id": 6}, {"id": 7}, {"id": 8}, {"id": 9},
                                           {"id": 10}, {"id": 90}]}})");
    check("after a change that leaves fewer cells");
}

// The names in the cells are the employee list's after a change, not those
// the grid took for its contents before.
TEST_F(RosterViewTest, ARenamedEmployeeShowsTheNewNameAfterTheChange)
{
    Show();
    QCoreApplication::processEvents();
    const auto textAt = [this](std::uint32_t date) {
        Grid().grab();
        const qmt_plan::RosterPeriod period = Grid().VisiblePeriod();
        const qmt_plan::CCellContent* content =
            Grid().GetCellContent(date, FirstLineOf(RowNamed(u"Late")), &period);
        return content != nullptr && !content->entries.empty() ? content->entries.front()->text : u"";
    };
    EXPECT_EQ(textAt(Day(2025, 1, 2)), u"Cedar");
    ApplyUpdate(uR"({"employee": {"cu": [{"id": 3, "lastname": "Cypress"}]}})");
    EXPECT_EQ(textAt(Day(2025, 1, 2)), u"Cypress");
}

// A data change repaints the view but not the scroll bar beside the rows,
// whose range stayed (a bar as tall as the pane is slow to paint).
TEST_F(LongRosterViewTest, ADataChangeLeavesTheScrollBarUnpainted)
{
    Show();
    QCoreApplication::processEvents();
    QScrollBar* bar = Planner().GetVerticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    struct CountPaints : QObject
    {
        std::map<QObject*, int> counts;
        bool eventFilter(QObject* receiver, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++counts[receiver];
            return false;
        }
    } paints;
    qApp->installEventFilter(&paints);
    const int range = bar->maximum();
    ApplyUpdate(uR"({"fixed_shift": {"cu": [
        {"id": 90, "employee_id": 1, "shift_type_id": 2, "date": "2025-01-08", "plan_type": 0}]}})");
    QCoreApplication::processEvents(); // the repaints the change asked for
    qApp->removeEventFilter(&paints);
    EXPECT_EQ(bar->maximum(), range);
    EXPECT_FALSE(paints.counts.empty()) << "the change repainted nothing";
    EXPECT_EQ(paints.counts.count(bar), 0u);
}

// ---- the picture

// The whole view at 96 dpi with the bundled font, kept (VM_PLAN_TEST_IMAGES)
// to be looked at and compared with the stored picture: bars on top, the
// month selector and the time bar from 1 January 2025 with 90-pixel days, the
// rows Early (two lines), Late, custom shifts and Vacation, the Late row
// selected, the navigation bar at the bottom.
TEST_F(RosterViewTest, TheRosterViewMatchesTheStoredPicture)
{
    qmt_clock::SetClock([]() -> std::time_t { return 1736899200; }); // 15 January 2025
    Show();
    QCoreApplication::processEvents();
    Planner().SetSelectedRow(RowNamed(u"Late"));
    frame->GetInfoBar()->SetText(u"Info bar");
    const QImage drawn = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    qmt_clock::SetClock(nullptr);
    KeepTestImage(drawn, "roster-view");
    const QImage stored =
        QImage(QStringLiteral(VM_VIEWS_TEST_DATA "/roster-view.png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(stored.size(), drawn.size()) << "tests/data/roster-view.png is missing or of another size";
    EXPECT_LE(CountDifferingPixels(drawn, stored), drawn.width() * drawn.height() / 50);
}

// ---- the employee selection dialog

class EmployeeSelectionTest : public RosterViewTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(view_test::UseProgramResources());
        env.LogIn(50, 2);
        list = std::make_unique<qmt_plan::CRosterList>(u"Custom", u"Absences", u"Free");
        list->Load(nullptr);
    }
    void TearDown() override { qmt_platform::SetCurrentResources(nullptr); }

    const qmt_plan::CRosterListItem& Row(int kind)
    {
        for (const auto& row : list->items)
            if (row->kind == kind)
                return *row;
        throw std::runtime_error("no roster row of the kind");
    }
    static std::vector<std::u16string> Listed(CDialog& dialog, bool checkedOnly = false)
    {
        std::vector<std::u16string> names;
        QListWidget& items =
            dialog.Control<CCheckListBoxCtrl>(CRosterEmployeeSelectionDlg::kEmployeesId)->List();
        for (int i = 0; i < items.count(); ++i)
            if (!checkedOnly || items.item(i)->checkState() == Qt::Checked)
                names.push_back(qmt_platform::FromQString(items.item(i)->text()));
        return names;
    }
    static void SelectGroup(CDialog& dialog, const QString& name)
    {
        auto* tree = dialog.Control<QTreeWidget>(CRosterEmployeeSelectionDlg::kGroupTreeId);
        const QList<QTreeWidgetItem*> found = tree->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(found.size(), 1);
        tree->setCurrentItem(found.front());
    }
    static QString OkText(CDialog& dialog) { return dialog.Control<QPushButton>(1)->text(); }

    std::unique_ptr<qmt_plan::CRosterList> list;
    std::vector<qmt_platform::MessageBoxRequest> boxes;
    qmt_platform::CScopedMessageBoxHook hook{[this](const qmt_platform::MessageBoxRequest& request) {
        boxes.push_back(request);
        return 1;
    }};
};

TEST_F(EmployeeSelectionTest, ListsWritableEmployeesOfTheDayAndRemembersTheChoice)
{
    const std::uint32_t jan2 = Day(2025, 1, 2);
    qmt_platform::CModalScript script({[&](CDialog& dialog) {
        EXPECT_TRUE(dialog.Control<QCheckBox>(CRosterEmployeeSelectionDlg::kAllDayId)->isHidden())
            << "only a leave-type row offers all day";
        EXPECT_EQ(dialog.Control<QLabel>(CRosterEmployeeSelectionDlg::kRowCaptionId)->text(), "Early");
        EXPECT_TRUE(
            dialog.Control<QLabel>(CRosterEmployeeSelectionDlg::kDayTextId)->text().startsWith("Thursday"));
        EXPECT_TRUE(Listed(dialog).empty()) << "no group remembered, none chosen";
        SelectGroup(dialog, "Ward");
        // Elder may only be read, Dogwood starts in February.
        EXPECT_EQ(Listed(dialog), (std::vector<std::u16string>{u"Ash", u"Birch", u"Cedar"}));
        KeepTestImage(dialog.grab().toImage(), "roster-employee-selection");
        dialog.ClickControl(1);
        EXPECT_EQ(dialog.GetEndCode(), 0) << "nobody ticked";
        EXPECT_EQ(boxes.size(), 1u);
        QListWidget& items =
            dialog.Control<CCheckListBoxCtrl>(CRosterEmployeeSelectionDlg::kEmployeesId)->List();
        items.item(0)->setCheckState(Qt::Checked);
        items.item(2)->setCheckState(Qt::Checked);
        dialog.ClickControl(1);
        return dialog.GetEndCode();
    }});
    {
        CRosterEmployeeSelectionDlg dialog(Row(qmt_plan::RosterShiftType), jan2, &env.data, &env.settings,
                                           &events);
        ASSERT_EQ(dialog.DoModal(), int(qmt_platform::IDOK));
        ASSERT_EQ(dialog.GetResult().size(), 2u);
        EXPECT_EQ(dialog.GetResult()[0], env.Employee(1));
        EXPECT_EQ(dialog.GetResult()[1], env.Employee(3));
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].stringId, 29310);
    EXPECT_EQ(env.settings.GetSetting("RosterEmployeeSelectionDlgLastSelectedGroupID", true)->GetInt(0), 2);
    EXPECT_EQ(
        std::u16string(env.settings.GetSetting("RosterEmployeeSelectionDlgLastSelectedEmployeeID", true)
                           ->GetString(u"")),
        u"1,3");
    EXPECT_NE(
        std::u16string(env.settings.GetSetting("RosterEmployeeSelectionDlgLastSize", true)->GetString(u"")),
        u"");

    // The next dialog starts with the remembered group and ticks; another
    // group clears every tick.
    qmt_platform::CModalScript again({[&](CDialog& dialog) {
        EXPECT_EQ(Listed(dialog, true), (std::vector<std::u16string>{u"Ash", u"Cedar"}));
        SelectGroup(dialog, "Office");
        EXPECT_EQ(Listed(dialog), (std::vector<std::u16string>{u"Fir", u"Gale"}));
        SelectGroup(dialog, "Ward");
        EXPECT_TRUE(Listed(dialog, true).empty());
        return int(qmt_platform::IDCANCEL);
    }});
    CRosterEmployeeSelectionDlg(Row(qmt_plan::RosterShiftType), jan2, &env.data, &env.settings, &events)
        .DoModal();

    // Clearing the data forgets the choice.
    events.Fire(qmt_app_api::AppEventDataCleared, false);
    for (const char* key :
         {"RosterEmployeeSelectionDlgLastSelectedGroupID", "RosterEmployeeSelectionDlgLastSelectedEmployeeID",
          "RosterEmployeeSelectionDlgLastAllDayOption"})
        EXPECT_FALSE(env.settings.Exists(key, true)) << key;
}

// The remembered employees are a list of decimal ids; pieces that are no
// number tick nobody.
TEST_F(EmployeeSelectionTest, RememberedIdsTickTheirEmployees)
{
    const struct
    {
        const char16_t* stored;
        std::vector<std::u16string> ticked;
    } cases[] = {
        {u"1,3", {u"Ash", u"Cedar"}},
        {u" 3,x,,1", {u"Ash", u"Cedar"}},
        {u"\u0131,\u0133", {}}, // letters whose low bytes are the digits 1 and 3
        {u"99", {}},
    };
    env.settings.SetInt("RosterEmployeeSelectionDlgLastSelectedGroupID", 2);
    for (const auto& c : cases) {
        env.settings.SetString("RosterEmployeeSelectionDlgLastSelectedEmployeeID", c.stored);
        std::vector<std::u16string> ticked;
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            ticked = Listed(dialog, true);
            return int(qmt_platform::IDCANCEL);
        }});
        CRosterEmployeeSelectionDlg(Row(qmt_plan::RosterShiftType), Day(2025, 1, 2), &env.data, &env.settings,
                                    &events)
            .DoModal();
        EXPECT_EQ(ticked, c.ticked) << qmt_platform::ToQString(c.stored).toStdString();
    }
}

// A leave-type row remembers the all-day choice with the group and the
// employees; with "RosterEmployeeSelectionDlgRememberLastSelection" off an OK
// remembers nothing.
TEST_F(EmployeeSelectionTest, OkRemembersTheAllDayChoiceUnlessRememberingIsOff)
{
    const auto tickAshAllDayOff = [](CDialog& dialog) {
        SelectGroup(dialog, "Ward");
        dialog.Control<CCheckListBoxCtrl>(CRosterEmployeeSelectionDlg::kEmployeesId)
            ->List()
            .item(0)
            ->setCheckState(Qt::Checked);
        dialog.Control<QCheckBox>(CRosterEmployeeSelectionDlg::kAllDayId)->click();
        dialog.ClickControl(1);
        return dialog.GetEndCode();
    };
    for (const bool remember : {false, true}) {
        env.settings.SetBool("RosterEmployeeSelectionDlgRememberLastSelection", remember);
        qmt_platform::CModalScript script({tickAshAllDayOff});
        CRosterEmployeeSelectionDlg dialog(Row(qmt_plan::RosterLeaveType), Day(2025, 1, 2), &env.data,
                                           &env.settings, &events);
        ASSERT_EQ(dialog.DoModal(), int(qmt_platform::IDOK));
        EXPECT_FALSE(dialog.IsAllDay());
        for (const char* key : {"RosterEmployeeSelectionDlgLastAllDayOption",
                                "RosterEmployeeSelectionDlgLastSelectedGroupID",
                                "RosterEmployeeSelectionDlgLastSelectedEmployeeID"})
            EXPECT_EQ(env.settings.Exists(key, true), remember) << key;
    }
    EXPECT_FALSE(env.settings.GetSetting("RosterEmployeeSelectionDlgLastAllDayOption", true)->GetBool(true));
    EXPECT_EQ(std::u16string(env.settings.GetSetting("RosterEmployeeSelectionDlgLastSelectedEmployeeID", true)
                                 ->GetString(u"")),
              u"1");
}

// The members are named by "DialogEmployeeFormat" and sorted by the sort
// settings; with "HideRetiredEmployees" those who left before
// "HideRetiredEmployeesDate" are left out, though employed on the day.
TEST_F(EmployeeSelectionTest, TheListFollowsTheNameFormatTheSortAndTheRetiredSetting)
{
    const struct
    {
        const char* key;
        const char16_t* value;
        std::vector<std::u16string> listed; // the settings of the rows before stay
    } cases[] = {
        {nullptr, nullptr, {u"Fir", u"Gale"}},
        {"SortEmployeesAsc", u"0", {u"Gale", u"Fir"}},
        {"DialogEmployeeFormat", u"<%{lastname}>", {u"<Gale>", u"<Fir>"}},
        {"HideRetiredEmployees", u"1", {u"<Fir>"}},
    };
    env.settings.SetDate("HideRetiredEmployeesDate", int(Day(2025, 2, 1)));
    for (const auto& c : cases) {
        if (c.key != nullptr)
            env.settings.SetString(c.key, c.value);
        std::vector<std::u16string> listed;
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            SelectGroup(dialog, "Office");
            listed = Listed(dialog);
            return int(qmt_platform::IDCANCEL);
        }});
        CRosterEmployeeSelectionDlg(Row(qmt_plan::RosterShiftType), Day(2025, 1, 2), &env.data, &env.settings,
                                    &events)
            .DoModal();
        EXPECT_EQ(listed, c.listed) << (c.key != nullptr ? c.key : "defaults");
    }
}

TEST_F(EmployeeSelectionTest, TheOkCaptionSaysWhenAnotherDialogFollows)
{
    struct Case
    {
        int kind;
        bool allDay;
        bool alternative;
    } cases[] = {
        {qmt_plan::RosterShiftType, true, false},
        {qmt_plan::RosterCustomShifts, true, true},
        {qmt_plan::RosterLeaveType, true, false},
        {qmt_plan::RosterLeaveType, false, true},
    };
    for (const Case& c : cases) {
        env.settings.SetBool("RosterEmployeeSelectionDlgLastAllDayOption", c.allDay);
        qmt_platform::CModalScript script({[&](CDialog& dialog) {
            const QString own = qmt_platform::LoadResString(29300);
            EXPECT_EQ(OkText(dialog) == own, c.alternative) << c.kind << "/" << c.allDay;
            if (c.kind == qmt_plan::RosterLeaveType) {
                // Clicking all day flips the caption.
                auto* allDay = dialog.Control<QCheckBox>(CRosterEmployeeSelectionDlg::kAllDayId);
                EXPECT_EQ(allDay->isChecked(), c.allDay);
                allDay->click();
                EXPECT_EQ(OkText(dialog) == own, !c.alternative);
            }
            return int(qmt_platform::IDCANCEL);
        }});
        CRosterEmployeeSelectionDlg(Row(c.kind), Day(2025, 1, 2), &env.data, &env.settings, &events)
            .DoModal();
    }
    EXPECT_EQ(CRosterEmployeeSelectionDlg::JoinIntegers({5, 40, -1}, u", "), u"5, 40, -1");
    EXPECT_EQ(CRosterEmployeeSelectionDlg::JoinIntegers({}, u","), u"");
}

} // namespace
