// The schedule view on the real data module: its frame (bars, layout,
// activation, the row messages, go to date, the application events), the
// schedule window (first visible date, navigation, widths, layout), the top
// pane (rows, current row, scrolling, wheel, month selector, shortcuts), the
// time bar window, the registration of the view, and one picture of the
// whole view.

#include "ScheduleView.h"

#include "MonthSelectorCtrl.h"
#include "NavigationBarWnd.h"
#include "PlanTestKit.h"
#include "ScheduleBottomUtilizationGridWnd.h"
#include "ScheduleBottomUtilizationRowHeaderWnd.h"
#include "ScheduleBottomUtilizationWnd.h"
#include "ScheduleTopGridWnd.h"
#include "ScheduleTopRowHeaderWnd.h"
#include "ScheduleTopWnd.h"
#include "ScheduleWnd.h"
#include "TextWnd.h"
#include "TimeBarWnd.h"
#include "ViewFactory.h"
#include "ViewFrameFixture.h"
#include "ViewRegistration.h"

#include <AppEvents.h>
#include <Clock.h>
#include <FakeHost.h>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <qmt_data_groups.h>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <Shortcuts.h>
#include <Unicode.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <qmt_app_api_host.h>
#include <memory>
#include <string>

using namespace plan_test;

namespace {

using qmt_controls::SendWindowMessage;

using view_test::EnsureApplication;

// Groups: 1 Root with 2 Ward and 3 Office (4 Empty has nobody). Ward holds
// the employees 1 to `wardCount` (Ash, Birch, Cedar, Dogwood, ...), Office
// holds Elm; shifts in January 2025.
CFixtureSchedule Schedule(int wardCount = 3)
{
    // There are twenty-five names in alphabetical order, without Elm, which is kept for the one
    // employee of Office. RowNamed finds rows by their text, so no name may appear twice in the
    // fixture.
    static const char* const names[] = {"Ash",    "Birch",   "Cedar", "Dogwood", "Fir",   "Gum",      "Hazel",
                                        "Ivy",    "Juniper", "Kauri", "Larch",   "Maple", "Nutmeg",   "Oak",
                                        "Pine",   "Quince",  "Rowan", "Spruce",  "Teak",  "Umbrella", "Vine",
                                        "Willow", "Xylosma", "Yew",   "Zelkova"};
    const std::uint32_t jan1 = Day(2025, 1, 1);
    CFixtureSchedule s;
    s.Group(1, "Root").Group(2, "Ward", 1, 1).Group(3, "Office", 1, 2).Group(4, "Empty", 1, 3);
    int id = 1;
    for (; id <= wardCount; ++id) {
        // Ids start at 1 and the table at 0. Past 25 the names repeat with the id appended to stay
        // distinct: id 26 gives index 0 and "Ash26", id 40 gives index 14 and "Pine40".
        std::string name = names[(id - 1) % 25];
        if (id > 25)
            name += std::to_string(id);
        // The employee's id also serves as the id of his employment and of his membership. The
        // tests add records under ids 50 and 200 and Elm uses 100, so wardCount has to stay below
        // 50.
        s.Employee(id, name).Employment(id, id, jan1).Membership(id, id, 2, jan1);
    }
    s.Employee(100, "Elm").Employment(100, 100, jan1).Membership(100, 100, 3, jan1);
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8,
                "\"color_text\": \"000000\", \"color_bk\": \"FFFF00\", \"color_bar\": \"00A000\"");
    s.ShiftType(2, "Late", "L", 14 * 60, 22 * 60, 8,
                "\"color_text\": \"FFFFFF\", \"color_bk\": \"0000C0\", \"color_bar\": \"0000C0\"");
    s.LeaveType(1, "Vacation", "V");
    s.Holiday(1, Day(2025, 1, 6), "Epiphany", 0);
    int shift = 1;
    // Ash works on the days whose remainder by 7 is neither 4 nor 5, which leaves out 4, 5, 11,
    // 12, 18 and 19 January, the weekends: 14 shifts. Birch works on the days not divisible by 3,
    // also 14. The counter is shared, so the shift ids depend on wardCount.
    for (int day = 1; day <= 20; ++day) {
        if (wardCount >= 1 && day % 7 != 4 && day % 7 != 5)
            s.FixedShift(shift++, 1, 1, Day(2025, 1, day));
        if (wardCount >= 2 && day % 3 != 0)
            s.FixedShift(shift++, 2, 2, Day(2025, 1, day));
    }
    // With Ash and Birch present, 28 shifts come before this one and it gets id 29.
    // AMovedShiftIsCountedOnItsNewDayOnly moves it by that id, so a change to the loop above has
    // to be carried over there.
    s.FixedShift(shift++, 100, 2, Day(2025, 1, 3));
    return s;
}

// Fixture for the tests of the whole view. The base is given the view class, its index and a
// function that builds the schedule. The helpers here reach through the frame to the inner windows
// and read rows by their visible text, so tests need no fixed row numbers.
class ScheduleViewTest : public view_test::ViewFrameFixture<CScheduleView, ScheduleViewIndex>
{
protected:
    // The lambda holds its own copy of wardCount, so a derived fixture can ask for a longer list
    // just by passing a number.
    explicit ScheduleViewTest(int wardCount = 3)
        : ViewFrameFixture("vm_schedule_view_tests", [wardCount] { return Schedule(wardCount); })
    {
        // Settings made in a constructor are in place before Show. A test that changes one after
        // Show has to fire AppEventSettingsChanged, or call LoadSettings on the window concerned,
        // before it checks the result.
        env.settings.SetInt("ViewGroupEmployees", 1);
        env.settings.SetDate("ScheduleWndFirstVisibleDate", int(Day(2025, 1, 1)));
    }
    // Deactivates the view the way the host does, with the activation message and 0 in place of 1.
    // The widget is not hidden through Qt, so what is tested is how the view reacts to the
    // message.
    void Hide() { SendWindowMessage(frame, kViewActivationMessage, 0, 0); }

    // This and the helpers below follow pointers without a check, so they are for use after Show.
    CScheduleWnd& Wnd() { return *frame->GetScheduleWnd(); }
    CScheduleTopWnd& Top() { return *Wnd().GetTopWnd(); }
    int RowCount() { return int(Top().GetRowList()->m_rows.size()); }
    // Returns the first row with exactly this text, or -1. The text is the one displayed, so it
    // changes with the name format, and for an employee listed under two groups only the upper row
    // is found.
    int RowNamed(const std::u16string& name)
    {
        const auto& rows = Top().GetRowList()->m_rows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->text == name)
                return int(i);
        return -1;
    }
    // The name of the current row, or an empty string when there is none, so tests can compare
    // names without checking the index first.
    std::u16string CurrentName()
    {
        const int current = Top().CurrentRow();
        return current < 0 ? u"" : Top().GetRowList()->m_rows[std::size_t(current)]->text;
    }

};

// An update that adds employee 50 to Ward from 1 January. "Aaron" sorts before Ash, so every
// employee row moves down by one; the tests use that to tell a row kept by identity from one kept
// by index.
const std::u16string kNewEmployee =
    u"{\"employee\": {\"cu\": [{\"id\": 50, \"lastname\": \"Aaron\", \"firstname\": \"\"}]},"
    u" \"membership\": {\"cu\": [{\"id\": 50, \"employee_id\": 50, \"group_id\": 2, \"start\": "
    u"\"2025-01-01\"}]},"
    u" \"timestamps\": {}}";

// ---- the frame

TEST_F(ScheduleViewTest, BarsFollowTheirOwnKeyElseTheGeneralKey)
{
    // Only the general key for the info bar is set at first. The notes bar has no key at all yet
    // and is expected to show, so a missing key means shown.
    env.settings.SetBool("ViewShowInfoBar", false);
    Show();
    EXPECT_FALSE(frame->IsInfoBarShown());
    EXPECT_TRUE(frame->IsNotesBarShown());
    EXPECT_TRUE(frame->GetInfoBar()->isHidden());
    EXPECT_EQ(frame->GetNotesBar()->y(), 0);
    EXPECT_EQ(Wnd().y(), frame->GetNotesBar()->height());

    // The view's own key wins over the general key.
    env.settings.SetBool("ScheduleViewShowInfoBar", true);
    env.settings.SetBool("ViewShowNotesBar", false);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_TRUE(frame->IsInfoBarShown());
    EXPECT_FALSE(frame->IsNotesBarShown());
    EXPECT_EQ(Wnd().y(), frame->GetInfoBar()->height());
    // The equality above would also hold for a bar of height 0, so this makes sure the info bar
    // really takes up room.
    EXPECT_GT(Wnd().y(), 0);
}

TEST_F(ScheduleViewTest, AFrameShorterThanItsBarsHidesTheViewWindow)
{
    Show();
    EXPECT_TRUE(Wnd().isVisible());
    // One pixel less than both bars leaves no room for the schedule window, which must then be
    // hidden. With 100 pixels more than the bars it comes back and gets exactly those 100.
    const int bars = frame->GetInfoBar()->height() + frame->GetNotesBar()->height();
    frame->resize(pane.width(), bars - 1);
    EXPECT_TRUE(Wnd().isHidden());
    frame->resize(pane.width(), bars + 100);
    EXPECT_TRUE(Wnd().isVisible());
    EXPECT_EQ(Wnd().height(), 100);
}

TEST_F(ScheduleViewTest, RowMessagesReportAndSelectRowsByKey)
{
    Show();
    // The message's lParam is the address of this key and the frame answers through it. It starts
    // with null pointers, which is also the expected answer while no row is current.
    qmt_plan::ScheduleRowKey key{};
    SendWindowMessage(frame, kCurrentRowMessage, 0, reinterpret_cast<std::intptr_t>(&key));
    EXPECT_EQ(key.group, nullptr);
    EXPECT_EQ(key.employee, nullptr);

    // The employee under the group it is listed in.
    qmt_plan::ScheduleRowKey birch{nullptr, env.Employee(2), env.Group(2)};
    // With wParam 0 the message selects the row of the key, with 1 it toggles it. The three parts
    // of a key are the group of a group row, the employee, and the group he is listed under.
    EXPECT_EQ(SendWindowMessage(frame, kSelectRowMessage, 0, reinterpret_cast<std::intptr_t>(&birch)), 1);
    EXPECT_EQ(CurrentName(), u"Birch");
    SendWindowMessage(frame, kCurrentRowMessage, 0, reinterpret_cast<std::intptr_t>(&key));
    EXPECT_EQ(key.employee, env.Employee(2));
    EXPECT_EQ(key.rowGroup, env.Group(2));

    // A key that matches no row changes nothing.
    qmt_plan::ScheduleRowKey nobody{nullptr, env.Employee(100), env.Group(2)};
    // (the key's address stands for an employee of no row; it is only compared)
    qmt_plan::ScheduleRowKey stranger{nullptr, reinterpret_cast<qmt_data::IEmployee*>(&birch), nullptr};
    SendWindowMessage(frame, kSelectRowMessage, 0, reinterpret_cast<std::intptr_t>(&stranger));
    EXPECT_EQ(CurrentName(), u"Birch");
    // ... but an employee listed elsewhere is found by the employee alone.
    SendWindowMessage(frame, kSelectRowMessage, 0, reinterpret_cast<std::intptr_t>(&nobody));
    EXPECT_EQ(CurrentName(), u"Elm");

    // A group key selects the group's row; toggling the current row deselects it.
    qmt_plan::ScheduleRowKey ward{env.Group(2), nullptr, nullptr};
    SendWindowMessage(frame, kSelectRowMessage, 0, reinterpret_cast<std::intptr_t>(&ward));
    EXPECT_EQ(CurrentName(), u"Ward");
    // Toggling with the key of another row selects that row instead.
    SendWindowMessage(frame, kSelectRowMessage, 1, reinterpret_cast<std::intptr_t>(&birch));
    EXPECT_EQ(CurrentName(), u"Birch");
    SendWindowMessage(frame, kSelectRowMessage, 1, reinterpret_cast<std::intptr_t>(&ward));
    EXPECT_EQ(CurrentName(), u"Ward");
    SendWindowMessage(frame, kSelectRowMessage, 1, reinterpret_cast<std::intptr_t>(&ward));
    EXPECT_EQ(Top().CurrentRow(), -1);
    // Without a key the row is deselected, toggle or not.
    SendWindowMessage(frame, kSelectRowMessage, 0, reinterpret_cast<std::intptr_t>(&ward));
    SendWindowMessage(frame, kSelectRowMessage, 0, 0);
    EXPECT_EQ(Top().CurrentRow(), -1);
}

TEST_F(ScheduleViewTest, GoToDateAnswersAndMovesTheView)
{
    Show();
    // The frame writes its date over this value. It starts at 1 so that an answer that leaves it
    // alone fails the comparison below.
    int date = 1;
    EXPECT_EQ(SendWindowMessage(frame, kGoToDateAskMessage, 0, reinterpret_cast<std::intptr_t>(&date)), 1);
    EXPECT_EQ(DayNumber(date), Day(2025, 1, 1));
    // One message has to move the schedule window, the grid, the time bar, the month selector and
    // the stored setting. They are checked one by one because each holds its own copy of the date.
    EXPECT_EQ(SendWindowMessage(frame, kGoToDateMessage, Day(2025, 7, 14), 0), 1);
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2025, 7, 14));
    EXPECT_EQ(Top().GetGrid()->GetFirstVisibleDate(), Day(2025, 7, 14));
    EXPECT_EQ(Top().GetTimeBar()->GetFirstVisibleDate(), Day(2025, 7, 14));
    // Months count from 0 here, so 6 is July.
    EXPECT_EQ(Top().GetMonthSelector()->m_currentMonth, 6);
    EXPECT_EQ(DayNumber(env.settings.GetSetting("ScheduleWndFirstVisibleDate", true)->GetDate(0)),
              Day(2025, 7, 14));
}

TEST_F(ScheduleViewTest, ADataUpdateWhileHiddenWaitsForTheNextShow)
{
    Show();
    const int before = RowCount();
    Hide();
    ApplyUpdate(kNewEmployee);
    // The data already holds Aaron at this point, but the row list is not rebuilt while the view
    // is inactive. The next activation has to catch up, which gives one more row.
    EXPECT_EQ(RowCount(), before);
    EXPECT_EQ(RowNamed(u"Aaron"), -1);
    Show();
    EXPECT_EQ(RowCount(), before + 1);
    EXPECT_GE(RowNamed(u"Aaron"), 0);
}

TEST_F(ScheduleViewTest, TheCurrentRowIsKeptByIdentityAcrossADataUpdate)
{
    Show();
    Top().SelectRow(RowNamed(u"Cedar"), false);
    const int index = Top().CurrentRow();
    ApplyUpdate(kNewEmployee);
    ASSERT_GE(RowNamed(u"Aaron"), 0);
    EXPECT_EQ(CurrentName(), u"Cedar");
    // Had the index been kept instead, the current row would now be Birch: Aaron pushed Birch into
    // the place where Cedar was.
    EXPECT_EQ(Top().CurrentRow(), index + 1) << "Aaron comes first in Ward";

    // An update of another type keeps the rows as they are.
    ApplyUpdate(u"{\"workplace\": {\"cu\": []}, \"timestamps\": {}}");
    EXPECT_EQ(CurrentName(), u"Cedar");
}

// The members of every selected group are listed; an employee listed under
// two groups stays current under the group he was chosen under when rows
// come before him.
TEST_F(ScheduleViewTest, AnEmployeeListedTwiceStaysCurrentUnderTheGroupHeWasChosenUnder)
{
    env.settings.SetString("ViewSelectedGroupsByID", u"2,3");
    Show();
    EXPECT_GE(RowNamed(u"Ash"), 0) << "Ward's";
    EXPECT_GE(RowNamed(u"Elm"), 0) << "Office's";
    // Elm joins Ward as well.
    ApplyUpdate(u"{\"membership\": {\"cu\": [{\"id\": 200, \"employee_id\": 100, \"group_id\": 2, \"start\": "
                u"\"2025-01-01\"}]}, \"timestamps\": {}}");
    // RowNamed stops at the first match, so this collects every row of Elm, in list order from top
    // to bottom.
    const auto elmRows = [this] {
        std::vector<int> found;
        const auto& rows = Top().GetRowList()->m_rows;
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->text == u"Elm")
                found.push_back(int(i));
        return found;
    };
    const std::vector<int> before = elmRows();
    ASSERT_EQ(before.size(), 2u);
    // Gives the id of the group a row is listed under, or -1 for a row without one, so two rows of
    // the same employee can be told apart.
    const auto groupOfRow = [this](int row) {
        qmt_data::IGroup* group = Top().GetRowList()->m_rows[std::size_t(row)]->rowGroup;
        return group != nullptr ? group->GetID() : -1;
    };
    const int under = groupOfRow(before[1]);
    ASSERT_NE(under, groupOfRow(before[0]));
    // The lower of the two rows is chosen on purpose. A search by employee alone would stop at the
    // upper one, and the check after the update would fail.
    Top().SelectRow(before[1], false);
    ApplyUpdate(kNewEmployee); // Aaron comes first in Ward
    const std::vector<int> after = elmRows();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(Top().CurrentRow(), after[1]);
    EXPECT_EQ(groupOfRow(Top().CurrentRow()), under);
}

TEST_F(ScheduleViewTest, ClosingTheScheduleResetsTheScrolling)
{
    // At a height of 140 the rows do not fit, so there is something to scroll. The assertion below
    // keeps the test from passing merely because the position was 0 all along.
    ScheduleViewTest::pane.resize(900, 140);
    Show();
    Top().OnVScroll(ScrollBottom);
    ASSERT_GT(Top().GetScrollPosition(), 0);
    events.Fire(qmt_app_api::AppEventScheduleClosing, false);
    EXPECT_EQ(Top().GetScrollPosition(), 0);
}

// ---- the schedule window

TEST_F(ScheduleViewTest, TheFirstVisibleDateKeepsToTheLowestDate)
{
    env.settings.SetDate("ViewWndMinFirstVisibleDate", int(Day(2024, 6, 1)));
    // The stored date lies before the lowest one allowed, so the view has to open on 1 June 2024.
    env.settings.SetDate("ScheduleWndFirstVisibleDate", int(Day(2023, 5, 5)));
    Show();
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2024, 6, 1));
    // A week back would be 25 May 2024, below the limit, so the date stays. The message still
    // answers 1. The day forward afterwards shows that the view is not stuck at the limit.
    EXPECT_EQ(SendWindowMessage(&Wnd(), kNavigationStepMessage, NavigateWeekBack, 0), 1);
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2024, 6, 1));
    SendWindowMessage(&Wnd(), kNavigationStepMessage, NavigateDayForward, 0);
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2024, 6, 2));
}

TEST_F(ScheduleViewTest, NavigationSteps)
{
    Show();
    struct Case
    {
        std::uint32_t from;
        int step;
        std::uint32_t to;
    };
    // A month step keeps the day of the month where it can and otherwise takes the last day of the
    // target month: 31 March back gives 28 February, 31 January 2024 forward gives 29 February.
    // Day and week steps simply run across the ends of months and years.
    const Case cases[] = {
        {Day(2025, 3, 31), NavigateMonthBack, Day(2025, 2, 28)},
        {Day(2025, 1, 31), NavigateMonthForward, Day(2025, 2, 28)},
        {Day(2024, 1, 31), NavigateMonthForward, Day(2024, 2, 29)},
        {Day(2025, 3, 1), NavigateDayBack, Day(2025, 2, 28)},
        {Day(2025, 12, 31), NavigateDayForward, Day(2026, 1, 1)},
        {Day(2025, 1, 3), NavigateWeekBack, Day(2024, 12, 27)},
        {Day(2025, 1, 3), NavigateWeekForward, Day(2025, 1, 10)},
        {Day(2025, 1, 3), NavigateToday, GetToday()},
    };
    for (const Case& c : cases) {
        Wnd().SetFirstVisibleDate(c.from, false);
        SendWindowMessage(&Wnd(), kNavigationStepMessage, std::uintptr_t(c.step), 0);
        EXPECT_EQ(Wnd().GetFirstVisibleDate(), c.to) << "step " << c.step;
    }
    // The navigation bar's buttons send the steps.
    Wnd().SetFirstVisibleDate(Day(2025, 1, 31), false);
    // Emits the button's pressed signal directly, without a mouse event. The step hangs on the
    // press, not on the click that would follow a release.
    Wnd().GetNavigationBar()->GetButton(NavigateMonthForward)->pressed();
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2025, 2, 28));
}

TEST_F(ScheduleViewTest, SynchronisedDatesAlsoMoveTheRoster)
{
    env.settings.SetBool("ScheduleRosterWndSynchronizeFirstVisibleDate", true);
    Show();
    // Only the schedule is moved here; the roster's date is read from its own setting, so no
    // roster view needs to exist for this.
    Wnd().SetFirstVisibleDate(Day(2025, 4, 9), true);
    EXPECT_EQ(DayNumber(env.settings.GetSetting("RosterWndFirstVisibleDate", true)->GetDate(0)),
              Day(2025, 4, 9));
}

TEST_F(ScheduleViewTest, DayColumnWidthSelection)
{
    struct Case
    {
        int selection;
        const char16_t* custom; // null: no key
        int width;
    };
    // Selections 0, 1 and 2 stand for fixed widths and 3 for the custom one. A custom width below
    // 1 becomes 1, as "0" and "-5" show. Selection 9 with no custom key falls back to 45.
    const Case cases[] = {{0, nullptr, 25}, {1, nullptr, 45}, {2, nullptr, 70}, {3, u"0", 1},
                          {3, u"60", 60},   {9, nullptr, 45}, {-1, u"-5", 1}};
    Show();
    for (const Case& c : cases) {
        env.settings.SetInt("ScheduleWndDayColumnWidthSelection", c.selection);
        // Without this the custom width of an earlier case would still be there: the 60 of the
        // fifth case would be left for selection 9, which is meant to run without the key.
        env.settings.Remove("ScheduleWndCustomDayColumnWidth");
        if (c.custom)
            env.settings.SetString("ScheduleWndCustomDayColumnWidth", c.custom);
        events.Fire(qmt_app_api::AppEventSettingsChanged, false);
        EXPECT_EQ(Wnd().m_dayColumnWidth, c.width) << c.selection;
        // Time bar and grid hold their own column width. If one of them missed the change, the
        // dates would no longer stand above their day columns.
        EXPECT_EQ(Top().GetTimeBar()->m_columns.width, c.width);
        EXPECT_EQ(Top().GetGrid()->m_columns.width, c.width);
    }
}

TEST_F(ScheduleViewTest, EmployeeRowsAreNamedByTheSchedulesOwnFormat)
{
    env.settings.SetString("ScheduleTopWndEmployeeDisplayNameFormat", u"<%{lastname}>");
    Show();
    EXPECT_GE(RowNamed(u"<Birch>"), 0);
    // The plain name has to be gone, otherwise the row would have been found by its old text and
    // the format would not have been applied.
    EXPECT_LT(RowNamed(u"Birch"), 0);
    EXPECT_GE(RowNamed(u"Ward"), 0) << "group rows keep their names";
}

TEST_F(ScheduleViewTest, RowHeaderWidthKeepsItsMinimumAndLeavesRoomForTheScrollBar)
{
    // Below the minimum of 50, so 50 is used. The grid then starts after the header and the
    // splitter bar of 9, at 59.
    env.settings.SetInt("ScheduleWndRowHeaderWidth", 30);
    env.settings.SetInt("ScheduleWndSplitterBarWidth", 9);
    Show();
    EXPECT_EQ(Wnd().m_rowHeaderWidth, 50);
    EXPECT_EQ(Wnd().GetRowHeaderWidth(), 50);
    EXPECT_EQ(Top().GetRowHeader()->width(), 50);
    EXPECT_EQ(Top().GetGrid()->x(), 50 + 9) << "the splitter bar between";

    env.settings.SetInt("ScheduleWndRowHeaderWidth", 5000);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    // GetRowHeaderWidth gives the width that the window can really grant, so a stored 5000 must
    // not push the splitter bar and the grid out of the window.
    EXPECT_LT(Wnd().GetRowHeaderWidth(), Wnd().width() - Wnd().m_splitterBarWidth);
}

TEST_F(ScheduleViewTest, WithoutTheUtilisationPaneTheTopPaneFillsTheWindowAboveTheNavigationBar)
{
    env.settings.SetBool("ScheduleWndShowScheduleBottomWindow", false);
    Show();
    CNavigationBarWnd& bar = *Wnd().GetNavigationBar();
    EXPECT_EQ(Top().geometry(), QRect(0, 0, Wnd().width(), Wnd().height() - bar.GetBarHeight()));
    EXPECT_EQ(bar.geometry(), QRect(0, Top().height(), Wnd().width(), bar.GetBarHeight()));
    EXPECT_FALSE(bar.IsSplitter());
    // With no pane below there is nothing to divide, so the request to drag the bar is refused
    // with 0. With the utilisation pane shown the same message answers 1.
    EXPECT_EQ(SendWindowMessage(&Wnd(), kNavigationSplitterMessage, 0, 0), 0);
    EXPECT_TRUE(Wnd().GetUtilizationWnd()->isHidden());

    // The time bar and the grid reach the right edge (no statistics column).
    EXPECT_EQ(Top().GetTimeBar()->geometry().right(), Top().ClientRect().right());
    EXPECT_EQ(Top().GetGrid()->geometry().right(), Top().ClientRect().right());
    EXPECT_EQ(Top().GetGrid()->y(), Top().GetTimeBar()->height() + Top().m_timeBarSeparatorWidth);
    // The buttons sit centred under the grid.
    const QRect today = bar.GetButton(NavigateToday)->geometry();
    // The tolerance is the width of the today button, as the group of buttons need not have its
    // exact middle on that button.
    EXPECT_NEAR(today.center().x(), Top().GetGrid()->geometry().center().x(), today.width());
}

TEST_F(ScheduleViewTest, TheRowHeaderSplitterSetsAndStoresTheWidth)
{
    Show();
    // While dragging, the pointer stands for the middle of the splitter bar, so the header ends
    // half a bar to the left of it: released at 320, the width is 320 - half.
    const int half = Wnd().m_splitterBarWidth / 2;
    const QRect splitter = Top().RowHeaderSplitterRect();
    ASSERT_FALSE(splitter.isEmpty());
    mxt::CLineTracker& tracker = Wnd().GetTracker();

    // Escape leaves every width as it was.
    Wnd().TrackRowHeaderSplitter(Top().mapToGlobal(splitter.center()));
    ASSERT_TRUE(tracker.IsTracking());
    tracker.MouseMove(QPoint(320, 10));
    tracker.KeyPress(Qt::Key_Escape);
    EXPECT_FALSE(tracker.IsTracking());
    EXPECT_EQ(Wnd().m_rowHeaderWidth, 200);
    // A cancelled drag must not write the setting either. The 200 above is the default used as
    // long as nothing is stored.
    EXPECT_FALSE(env.settings.Exists("ScheduleWndRowHeaderWidth", false));

    Wnd().TrackRowHeaderSplitter(Top().mapToGlobal(splitter.center()));
    tracker.LeftButtonUp(QPoint(320, 10));
    EXPECT_EQ(Wnd().m_rowHeaderWidth, 320 - half);
    EXPECT_EQ(env.settings.GetSetting("ScheduleWndRowHeaderWidth", false)->GetInt(0), 320 - half);
    EXPECT_EQ(Top().GetRowHeader()->width(), 320 - half);

    // Not narrower than the minimum.
    Wnd().TrackRowHeaderSplitter(Top().mapToGlobal(splitter.center()));
    // Released at x 3, the width would come out far below the minimum, so 50 is used instead.
    tracker.LeftButtonUp(QPoint(3, 10));
    EXPECT_EQ(Wnd().m_rowHeaderWidth, 50);
}

// ---- the top pane

TEST_F(ScheduleViewTest, AnEmptyRowListHasNoScrollRange)
{
    // Group 4 has no employees. While rows are grouped its own row remains; without grouping the
    // list is really empty, which is the case this test is after.
    env.settings.SetString("ViewSelectedGroupsByID", u"4");
    Show();
    EXPECT_EQ(RowCount(), 1) << "the group row of Empty";
    env.settings.SetInt("ViewGroupEmployees", 0);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    ASSERT_EQ(RowCount(), 0);
    EXPECT_EQ(Top().GetScrollMaximum(), 0);
    // The scroll functions answer false when nothing moved. On an empty list that must hold for a
    // line step as well as for the jump to the end.
    EXPECT_FALSE(Top().OnVScroll(ScrollLineDown));
    EXPECT_FALSE(Top().OnVScroll(ScrollBottom));
    EXPECT_EQ(Top().GetScrollPosition(), 0);
    EXPECT_TRUE(Top().GetVerticalScrollBar()->isHidden());
}

class LongScheduleViewTest : public ScheduleViewTest
{
protected:
    // Forty employees in Ward and Elm in Office make 41 employee rows of three lines each, 123
    // lines without the group rows, far more than the pane can show at once.
    LongScheduleViewTest() : ScheduleViewTest(40)
    {
        // Three row kinds: actual plan, target plan and an empty line.
        env.settings.SetInt("ScheduleViewPredefinedEmployeeRowsSelection", 3);
        // Adds the third line to each employee row. The first test of this fixture asserts that it
        // really is three.
        env.settings.SetInt("ScheduleViewAdditionalEmptyRowCount", 1);
    }
};

TEST_F(LongScheduleViewTest, SelectingTheLastRowScrollsJustFarEnoughToShowItsLastLine)
{
    Show();
    ASSERT_EQ(Top().m_linesPerEmployeeRow, 3);
    const int last = RowNamed(u"Elm"); // the last employee row; the group Empty follows
    const int h = Top().RowHeight();
    // The row header is as high as the visible part of the rows, so its height is used as the
    // page.
    const int visible = Top().GetRowHeader()->height();
    ASSERT_GT(h, 0);
    Top().SelectRow(last, true);
    EXPECT_EQ(Top().CurrentRow(), last);
    ASSERT_EQ(Top().LinesOfRow(last), 3);
    const int rowEnd = (Top().LineOfRow(last) + 3) * h;
    // Scrolling goes by whole lines, so the visible part may end a little below the row, but by
    // less than one line. With lines of 20, a page of 310 and a row ending at 2500, the first line
    // has to be 110: 2200 + 310 = 2510 reaches the end, and one line less, 2490, does not.
    const int shownEnd = Top().FirstVisibleLine() * h + visible;
    EXPECT_GE(shownEnd, rowEnd) << "the third line shows";
    EXPECT_LT(shownEnd - h, rowEnd) << "no further than needed";

    // Back to the first row: it becomes the top line.
    Top().SelectRow(0, true);
    EXPECT_EQ(Top().GetScrollPosition(), 0);
}

TEST_F(LongScheduleViewTest, ScrollingFromTheShortcutTable)
{
    Show();
    // Ctrl+End is one of the six shortcuts of the pane.
    std::vector<qmt_shortcuts::IShortcut*> found(std::size_t(shortcuts.FindKeyCount(35, false, true, false)));
    // The count is asked for first so that the vector has exactly the room FindKey fills. Key code
    // 35 is End, and the flags ask for Ctrl without Shift.
    shortcuts.FindKey(35, false, true, false, found.data());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetTarget(), &Top());
    EXPECT_EQ(found[0]->GetCommand(), 1029);

    SendWindowMessage(&Top(), kCommandMessage, 1029, 0);
    // The scroll maximum is the last position counted from 0, so the total height is one more.
    const int total = Top().GetScrollMaximum() + 1;
    const int page = Top().height() - Top().m_timeBarSeparatorWidth - Top().GetTimeBar()->height();
    // At the end the page closes with the last grid line and leaves no gap under it. The scroll
    // bar is checked as well, because the scrolling came from a command and not from the bar.
    EXPECT_EQ(Top().GetScrollPosition() + page, total) << "the page ends with the last grid line";
    EXPECT_EQ(Top().GetVerticalScrollBar()->value(), Top().GetScrollPosition());
    EXPECT_FALSE(Top().OnVScroll(ScrollLineDown)) << "nothing below the end";

    SendWindowMessage(&Top(), kCommandMessage, 1028, 0); // Ctrl+Home

    EXPECT_EQ(Top().GetScrollPosition(), 0);
    SendWindowMessage(&Top(), kCommandMessage, 1025, 0); // Ctrl+Down
    EXPECT_EQ(Top().GetScrollPosition(), Top().RowHeight());
    EXPECT_EQ(Top().FirstVisibleLine(), 1);
    SendWindowMessage(&Top(), kCommandMessage, 1027, 0); // Ctrl+Page Down
    // A page is the visible height of the rows, added to the one line already scrolled. Page up
    // takes off the same amount and so comes back to that one line, not to the top.
    EXPECT_EQ(Top().GetScrollPosition(), Top().RowHeight() + Top().GetRowHeader()->height());
    SendWindowMessage(&Top(), kCommandMessage, 1026, 0); // Ctrl+Page Up: a rows area up
    EXPECT_EQ(Top().GetScrollPosition(), Top().RowHeight());
    SendWindowMessage(&Top(), kCommandMessage, 1024, 0); // Ctrl+Up
    EXPECT_EQ(Top().GetScrollPosition(), 0);
    EXPECT_FALSE(Top().OnVScroll(ScrollLineUp)) << "nothing above the top";
}

TEST_F(LongScheduleViewTest, TheWheelMovesTheDateOverTheTimeBarAndScrollsElsewhere)
{
    Show();
    // The event goes to the top pane itself, with the position of the child's centre mapped into
    // it. The pane must therefore work out from the position whether the wheel is over the time
    // bar or elsewhere.
    auto wheel = [&](QWidget* over, int delta) {
        const QPoint local(over->width() / 2, over->height() / 2);
        QWheelEvent event(QPointF(over->mapTo(&Top(), local)), QPointF(over->mapToGlobal(local)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&Top(), &event);
    };
    // Toward the user: forward.
    wheel(Top().GetTimeBar(), -120);
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2025, 1, 2));
    // One notch is 120, so 240 is two days back: from 2 January to 31 December, across the end of
    // the year.
    wheel(Top().GetTimeBar(), 240);
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2024, 12, 31));
    env.settings.SetBool("MouseWheelReverseHorizontalScrollDirection", true);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    wheel(Top().GetTimeBar(), -120);
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2024, 12, 30));

    // Two notches over the grid scroll two rows down. The reversed direction is still switched on
    // and applies to the horizontal movement only, so the rows scroll as usual and the date stays.
    wheel(Top().GetGrid(), -240);
    EXPECT_EQ(Top().GetScrollPosition(), 2 * Top().RowHeight());
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2024, 12, 30));
}

TEST_F(ScheduleViewTest, TheMonthSelectorMovesToTheFirstOfTheMonth)
{
    Show();
    Wnd().SetFirstVisibleDate(Day(2025, 11, 20), false);
    EXPECT_EQ(Top().GetMonthSelector()->m_currentMonth, 10);
    // The last argument is the month counted from 0, so 2 is March. The year is taken from the
    // visible date, here 2025, and the day always becomes the 1st.
    EXPECT_EQ(SendWindowMessage(&Top(), qmt_plan::kMonthSelectedMessage, 100, 2), 1);
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), Day(2025, 3, 1));
    EXPECT_EQ(Top().GetMonthSelector()->m_currentMonth, 2);
    EXPECT_EQ(Top().GetMonthSelector()->m_monthTexts[0], u"S920");
}

TEST_F(ScheduleViewTest, RowHeaderClicksSelectAndClearRows)
{
    Show();
    CScheduleTopRowHeaderWnd& header = *Top().GetRowHeader();
    const int h = header.m_rowHeight;
    ASSERT_GT(h, 0);
    // A point on a row's lower border belongs to that row.
    EXPECT_EQ(header.RowAt(0), 0);
    EXPECT_EQ(header.RowAt(h), 0);
    EXPECT_EQ(header.RowAt(h + 1), 1);
    EXPECT_EQ(header.RowAt(1000), -1);
    EXPECT_TRUE(header.IsRowHighlighted(1) == false);
    Top().SelectRow(1, false);
    EXPECT_TRUE(header.IsRowHighlighted(1));
    EXPECT_FALSE(header.IsRowHighlighted(0));
}

// The host's main window as the row header sees it: records the messages.
class CRecordingMainWindow : public QWidget
{
public:
    // One message as it was received. The key is a copy, because the pointer in lParam need not
    // stay valid once the sender has gone on.
    struct Message
    {
        unsigned id;
        std::uintptr_t wParam;
        qmt_plan::ScheduleRowKey key;
    };
    std::vector<Message> messages;
    // Window messages arrive as Qt events of one special type; everything else is left to QWidget.
    // Each window message gets the result 1 and is accepted, so the sender takes it as handled.
    bool event(QEvent* event) override
    {
        if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        // The layout's question for the other pane's view: no view there.
        if (message->message == 6024) {
            message->result = 1;
            message->accept();
            return true;
        }
        Message record{message->message, message->wParam, {}};
        // Only for this message is lParam known to point to a row key. For others the record keeps
        // an empty key, since reading the pointer could go wrong.
        if (message->message == 6126)
            record.key = *reinterpret_cast<const qmt_plan::ScheduleRowKey*>(message->lParam);
        messages.push_back(record);
        message->result = 1;
        message->accept();
        return true;
    }
};

TEST_F(ScheduleViewTest, RowHeaderClicksTellTheOtherPaneAndOpenDialogs)
{
    CRecordingMainWindow mainWindow;
    // Has to be set before Show, so that the view is created with this window as its host.
    services.host.mainWindow = &mainWindow;
    Show();
    CScheduleTopRowHeaderWnd& header = *Top().GetRowHeader();
    const int h = header.m_rowHeight;
    auto click = [&](int row, QEvent::Type type) {
        // Aims at the middle of the row, counted from the top of the header. That holds only while
        // the rows are not scrolled.
        const QPointF at(10, row * h + h / 2);
        QMouseEvent event(type, at, header.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&header, &event);
    };
    const int birch = RowNamed(u"Birch");
    click(birch, QEvent::MouseButtonPress);
    EXPECT_EQ(CurrentName(), u"Birch");
    ASSERT_EQ(mainWindow.messages.size(), 1u);
    EXPECT_EQ(mainWindow.messages[0].id, 6126u);
    EXPECT_EQ(mainWindow.messages[0].key.employee, env.Employee(2));
    EXPECT_EQ(mainWindow.messages[0].key.rowGroup, env.Group(2));

    // A second click clears the row and still tells the other pane.
    click(birch, QEvent::MouseButtonPress);
    EXPECT_EQ(Top().CurrentRow(), -1);
    ASSERT_EQ(mainWindow.messages.size(), 2u);
    // The row is no longer current, yet the message still carries Birch, the row that was clicked,
    // so the other pane knows which one to toggle.
    EXPECT_EQ(mainWindow.messages[1].key.employee, env.Employee(2));

    // Below the rows with no current row: nothing, and nothing sent.
    click(RowCount() + 5, QEvent::MouseButtonPress);
    EXPECT_EQ(mainWindow.messages.size(), 2u);

    // A double click opens the employee's or the group's dialog.
    Top().SelectRow(birch, false);
    // Birch is already current. Unlike a single click, the double click must not clear the row,
    // and it sends just the dialog request and no further row message.
    click(birch, QEvent::MouseButtonDblClick);
    EXPECT_EQ(CurrentName(), u"Birch");
    ASSERT_EQ(mainWindow.messages.size(), 3u);
    EXPECT_EQ(mainWindow.messages[2].id, 6227u);
    EXPECT_EQ(mainWindow.messages[2].wParam, reinterpret_cast<std::uintptr_t>(env.Employee(2)));
    click(RowNamed(u"Ward"), QEvent::MouseButtonDblClick);
    ASSERT_EQ(mainWindow.messages.size(), 4u);
    EXPECT_EQ(mainWindow.messages[3].id, 6226u);
    EXPECT_EQ(mainWindow.messages[3].wParam, reinterpret_cast<std::uintptr_t>(env.Group(2)));
}

// ---- the utilisation pane

class UtilizationPaneTest : public ScheduleViewTest
{
protected:
    UtilizationPaneTest()
    {
        // Generated rows: one per selected group and shift type (Early, Late).
        env.settings.SetInt("StaffUtilizationListSelection", 0);
        // With 0 the list holds rows for shift types only; the leave-type test sets 2 to get the
        // leave types as well. Group 3 alone then makes exactly two rows, Early - Office and Late
        // - Office.
        env.settings.SetInt("StaffUtilizationListDataTypes", 0);
        env.settings.SetString("ViewSelectedGroupsByID", u"3");
    }
    CScheduleBottomUtilizationWnd& Bottom() { return *Wnd().GetUtilizationWnd(); }
    // Reads the rows from the pane's list in display order, so an index into the result is also a
    // row number of the pane.
    std::vector<std::u16string> RowTexts()
    {
        std::vector<std::u16string> texts;
        for (const auto& item : Bottom().GetList().items)
            texts.push_back(item->GetDisplayText());
        return texts;
    }
    std::u16string CurrentText()
    {
        const int current = Bottom().CurrentRow();
        return current < 0 ? u"" : RowTexts()[std::size_t(current)];
    }
    // A press (or double click) on the row header at a grid line.
    void ClickLine(int line, QEvent::Type type = QEvent::MouseButtonPress)
    {
        CScheduleBottomUtilizationRowHeaderWnd& header = *Bottom().GetRowHeader();
        const int h = header.m_rowHeight;
        const QPointF at(10, line * h + h / 2);
        QMouseEvent event(type, at, header.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&header, &event);
    }
};

TEST_F(UtilizationPaneTest, ThePaneLiesBelowTheNavigationBarAndSharesTheRowHeaderWidth)
{
    Show();
    CNavigationBarWnd& bar = *Wnd().GetNavigationBar();
    const int N = bar.GetBarHeight();
    // With no stored height the top pane gets 75 % of the window, rounded down. The bar follows
    // directly, and the lower pane takes all that is left, so the three heights always add up to
    // the window.
    const int top = Wnd().height() * 75 / 100;
    EXPECT_EQ(Top().geometry(), QRect(0, 0, Wnd().width(), top));
    EXPECT_EQ(bar.geometry(), QRect(0, top, Wnd().width(), N));
    EXPECT_TRUE(bar.IsSplitter());
    EXPECT_EQ(Bottom().geometry(), QRect(0, top + N, Wnd().width(), Wnd().height() - top - N));
    EXPECT_EQ(Bottom().GetRowHeader()->width(), Wnd().GetRowHeaderWidth());
    EXPECT_EQ(Bottom().GetGrid()->x(), Wnd().GetRowHeaderWidth() + Wnd().m_splitterBarWidth);
    EXPECT_EQ(Bottom().GetGrid()->x(), Top().GetGrid()->x()) << "the days line up under the schedule";
    EXPECT_EQ(Bottom().GetGrid()->GetFirstVisibleDate(), Day(2025, 1, 1));
    EXPECT_EQ(Bottom().GetRowHeader()->m_rowHeight, Bottom().GetGrid()->m_rowHeight);

    // Without the navigation bar the pane follows the top pane at once.
    env.settings.SetBool("ScheduleWndShowNavigationBar", false);
    // The layout is asked for explicitly after the event, so the geometry is up to date when it is
    // compared.
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    Wnd().UpdateRowHeightsAndLayout();
    EXPECT_EQ(Bottom().y(), Top().height());

    // The grid follows the first visible date.
    Wnd().SetFirstVisibleDate(Day(2025, 1, 9), true);
    EXPECT_EQ(Bottom().GetGrid()->GetFirstVisibleDate(), Day(2025, 1, 9));
}

// The host's main window with a view in its lower pane, which it reports
// for the layout's question (6024 with wParam 0).
class CLowerPaneHost : public QWidget
{
public:
    CLowerPaneHost() { registration.window = &lowerView; }
    QWidget lowerView;
    qmt_app_api::ViewRegistration registration{};
    // The question is answered through lParam, the address of a pointer that receives the
    // registration. The address is checked first because this window gets other messages as well,
    // which just get the result 1.
    bool event(QEvent* event) override
    {
        if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
            return QWidget::event(event);
        auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
        if (message->message == 6024 && message->wParam == 0 && message->lParam != 0)
            *reinterpret_cast<qmt_app_api::ViewRegistration**>(message->lParam) = &registration;
        message->result = 1;
        message->accept();
        return true;
    }
};

// The top pane's height: "ScheduleWndTopHeightRatio" of the window until a
// height is stored, then "ScheduleWndTopHeight", but never more than the
// window and the other pane's view can give.
TEST_F(UtilizationPaneTest, TheTopHeightIsTheStoredOneElseTheRatioWithinTheRoomOfBothPanes)
{
    CLowerPaneHost host;
    // The lower view is 30 high. This is the room that the top pane may borrow from the other pane
    // in the last case below.
    host.lowerView.resize(100, 30);
    services.host.mainWindow = &host;
    env.settings.SetInt("ScheduleWndTopHeightRatio", 40);
    Show();
    const int H = Wnd().height();
    const int N = Wnd().GetNavigationBar()->GetBarHeight();
    EXPECT_EQ(Top().height(), H * 40 / 100);

    const struct
    {
        int stored;
        int height;
    } cases[] = {{120, 120}, {H - N, H - N}, {H + 500, H + 30 - N}};
    // As soon as a height is stored, the ratio of 40 % no longer counts. The largest height is the
    // window plus the 30 of the lower view, less the navigation bar: H + 500 is cut to H + 30 - N,
    // while H - N is taken as it is.
    for (const auto& c : cases) {
        env.settings.SetInt("ScheduleWndTopHeight", c.stored);
        events.Fire(qmt_app_api::AppEventSettingsChanged, false);
        Wnd().UpdateRowHeightsAndLayout();
        EXPECT_EQ(Top().height(), c.height) << "stored " << c.stored;
    }
}

TEST_F(UtilizationPaneTest, DraggingTheNavigationBarSetsAndStoresTheTopHeight)
{
    Show();
    CNavigationBarWnd& bar = *Wnd().GetNavigationBar();
    const int N = bar.GetBarHeight();
    mxt::CLineTracker& tracker = Wnd().GetTracker();
    // A point in the middle of the bar, in screen coordinates, packed into the message's last
    // parameter below.
    const QPoint start = bar.mapToGlobal(QPoint(20, N / 2));

    // Escape changes nothing.
    EXPECT_EQ(SendWindowMessage(&Wnd(), kNavigationSplitterMessage, 0, qmt_plan::MakePointParam(start)), 1);
    ASSERT_TRUE(tracker.IsTracking());
    tracker.MouseMove(QPoint(20, 100));
    tracker.KeyPress(Qt::Key_Escape);
    EXPECT_FALSE(env.settings.Exists("ScheduleWndTopHeight", false));

    SendWindowMessage(&Wnd(), kNavigationSplitterMessage, 0, qmt_plan::MakePointParam(start));
    tracker.LeftButtonUp(QPoint(20, 150));
    // The pointer stands for the middle of the bar, so released at 150 the top pane ends at 150 -
    // N / 2 and the lower pane starts one bar height further down.
    EXPECT_EQ(Wnd().m_topHeight, 150 - N / 2);
    EXPECT_EQ(env.settings.GetSetting("ScheduleWndTopHeight", false)->GetInt(0), 150 - N / 2);
    EXPECT_EQ(Top().height(), 150 - N / 2);
    EXPECT_EQ(Bottom().y(), 150 - N / 2 + N);

    // Not below the window: the top pane keeps room for the bar.
    SendWindowMessage(&Wnd(), kNavigationSplitterMessage, 0, qmt_plan::MakePointParam(start));
    tracker.LeftButtonUp(QPoint(20, Wnd().height() + 50));
    // There is no view in the other pane here to borrow room from, so the height stops where the
    // bar still fits into the window.
    EXPECT_EQ(Wnd().m_topHeight, Wnd().height() - N);
}

TEST_F(UtilizationPaneTest, RequirementLinesDoubleTheShiftTypeRows)
{
    env.settings.SetString("ViewSelectedGroupsByID", u"2,3");
    env.settings.SetBool("StaffUtilizationListShowShiftRequirement", true);
    Show();
    ASSERT_EQ(RowTexts(), (std::vector<std::u16string>{u"Early - Ward", u"Late - Ward", u"Early - Office",
                                                       u"Late - Office"}));
    // Two groups with two shift types make four rows, and each has a planned and a required line:
    // eight lines.
    EXPECT_EQ(Bottom().LineCount(), 8);
    const int h = Bottom().GetRowHeader()->m_rowHeight;
    ASSERT_GT(h, 0);
    // Each row takes two lines; a point on a line's lower border is that line's.
    const struct
    {
        int y;
        int row;
    } cases[] = {{0, 0}, {h, 0}, {h + 1, 0}, {2 * h + 1, 1}, {4 * h - 1, 1}, {7 * h + 1, 3}, {8 * h + 1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Bottom().GetRowHeader()->RowAt(c.y), c.row) << "y " << c.y;

    env.settings.SetBool("StaffUtilizationListShowShiftRequirement", false);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_EQ(Bottom().LineCount(), 4);
    // The same point now gives row 2, because with the requirement lines off each row is a single
    // line.
    EXPECT_EQ(Bottom().GetRowHeader()->RowAt(2 * h + 1), 2);
}

TEST_F(UtilizationPaneTest, TheCurrentRowIsFoundAgainByGroupAndTypesAfterRowsWereAddedBeforeIt)
{
    Show();
    ClickLine(1);
    ASSERT_EQ(CurrentText(), u"Late - Office");
    // The current row is remembered by its group and its set of type ids, since its index changes
    // whenever rows are added before it.
    EXPECT_EQ(Bottom().m_currentKey.groupId, 3);
    EXPECT_EQ(Bottom().m_currentKey.typeIds, (std::set<std::int32_t>{2}));

    // Ward's rows come before Office's.
    env.settings.SetString("ViewSelectedGroupsByID", u"2,3");
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    // Ward's two rows come first, so Late - Office moves from index 1 to 3.
    EXPECT_EQ(Bottom().CurrentRow(), 3);
    EXPECT_EQ(CurrentText(), u"Late - Office");

    // Gone from the list: no current row.
    env.settings.SetString("ViewSelectedGroupsByID", u"2");
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_EQ(Bottom().CurrentRow(), -1);
    // The key is cleared along with the row, so the old choice does not return by itself when
    // Office is selected again.
    EXPECT_EQ(Bottom().m_currentKey.groupId, -1);
    EXPECT_TRUE(Bottom().m_currentKey.typeIds.empty());

    // Shown again, both panes start without a current row.
    ClickLine(1);
    Top().SelectRow(RowNamed(u"Birch"), false);
    ASSERT_EQ(CurrentText(), u"Late - Ward");
    ASSERT_EQ(CurrentName(), u"Birch");
    // Deactivating and activating the view drops the current row of both panes, unlike a data
    // update or a settings change, which look for it again.
    Hide();
    Show();
    EXPECT_EQ(Bottom().CurrentRow(), -1);
    EXPECT_EQ(Top().CurrentRow(), -1);
}

// A leave-type row is found again as a leave-type row, not as the shift-type
// row of the same id and group.
TEST_F(UtilizationPaneTest, ALeaveTypeRowStaysCurrentAfterRowsWereAddedBeforeIt)
{
    env.settings.SetInt("StaffUtilizationListDataTypes", 2);
    Show();
    ASSERT_EQ(RowTexts(), (std::vector<std::u16string>{u"Early - Office", u"Late - Office", u"Vacation - Office"}));
    ClickLine(2);
    ASSERT_EQ(CurrentText(), u"Vacation - Office");

    env.settings.SetString("ViewSelectedGroupsByID", u"2,3");
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    // Each group now has three rows, so the vacation row of Office moves from 2 to 5. Vacation and
    // Early both have id 1; comparing only group and id would end at row 3, Early - Office.
    EXPECT_EQ(Bottom().CurrentRow(), 5);
    EXPECT_EQ(CurrentText(), u"Vacation - Office");
}

// While the filter is on, the rows of the shift types it hides are gone.
TEST_F(UtilizationPaneTest, RowsFollowTheActiveFilterWhileItIsOn)
{
    plan_test::CItemFilter hideLate([](qmt_data::IScheduleItem*, bool) { return false; }, {2});
    view_test::CActiveFilterStore filters(hideLate);
    services.host.filters = &filters;
    Show();
    // The filter is already known to the view but not switched on, so Late, shift type 2, is still
    // listed. It goes only once the setting is on.
    ASSERT_EQ(RowTexts(), (std::vector<std::u16string>{u"Early - Office", u"Late - Office"}));
    env.settings.SetBool("ViewFilterActive", true);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_EQ(RowTexts(), (std::vector<std::u16string>{u"Early - Office"}));
}

// A shift moved to another day by an update is counted on its new day and no
// longer on its old one: the pane's counts agree with the plan after the
// data change.
TEST_F(UtilizationPaneTest, AMovedShiftIsCountedOnItsNewDayOnly)
{
    Show();
    ASSERT_EQ(RowTexts(), (std::vector<std::u16string>{u"Early - Office", u"Late - Office"}));
    CScheduleBottomUtilizationGridWnd& grid = *Bottom().GetGrid();
    // Reads the count of row 1, Late - Office, for a day. Elm is the only member of Office, so her
    // shift alone decides the number.
    const auto count = [&grid](std::uint32_t day) {
        qmt_plan::UtilizationValues values;
        EXPECT_TRUE(grid.GetValues(day, 1, values));
        return values.count;
    };
    // Elm's Late shift on the 3rd, the last fixed shift of the schedule.
    const std::uint32_t jan3 = Day(2025, 1, 3), jan4 = Day(2025, 1, 4);
    ASSERT_EQ(count(jan3), 1);
    ASSERT_EQ(count(jan4), 0);
    // The update carries the id of the existing shift, so it replaces that record instead of
    // adding a second one. If the pane only added the new day, 3 January would still count 1.
    ApplyUpdate(u"{\"fixed_shift\": {\"cu\": [{\"id\": 29, \"employee_id\": 100, \"shift_type_id\": 2, \"date\": \"2025-01-04\", \"plan_type\": 0}]},"
                u" \"timestamps\": {}}");
    EXPECT_EQ(count(jan3), 0);
    EXPECT_EQ(count(jan4), 1);
}

TEST_F(UtilizationPaneTest, RowHeaderClicksSelectAndClearRowsAndDoubleClicksOpenTheTypeDialog)
{
    CRecordingMainWindow mainWindow;
    services.host.mainWindow = &mainWindow;
    Show();
    ClickLine(0);
    EXPECT_EQ(CurrentText(), u"Early - Office");
    ClickLine(0);
    EXPECT_EQ(Bottom().CurrentRow(), -1) << "a second click clears it";
    ClickLine(1);
    EXPECT_EQ(CurrentText(), u"Late - Office");
    ClickLine(6);
    EXPECT_EQ(Bottom().CurrentRow(), -1) << "a click below the rows clears it";
    // Choosing rows in this pane sends nothing to the main window, unlike in the schedule's row
    // header. The first message comes with the double click.
    EXPECT_TRUE(mainWindow.messages.empty());

    ClickLine(1, QEvent::MouseButtonDblClick);
    EXPECT_EQ(CurrentText(), u"Late - Office");
    ASSERT_EQ(mainWindow.messages.size(), 1u);
    EXPECT_EQ(mainWindow.messages[0].id, 6224u);
    EXPECT_EQ(mainWindow.messages[0].wParam,
              reinterpret_cast<std::uintptr_t>(env.data.GetShiftTypes()->GetByID(2)));
    ClickLine(6, QEvent::MouseButtonDblClick);
    EXPECT_EQ(mainWindow.messages.size(), 1u) << "nothing below the rows";
}

TEST_F(UtilizationPaneTest, CtrlShiftKeysScrollThePaneWhileCtrlKeysScrollTheTopPane)
{
    env.settings.SetString("ViewSelectedGroupsByID", u"1,2,3,4");
    env.settings.SetBool("StaffUtilizationListShowShiftRequirement", true);
    Show();
    // Four groups, two shift types and two lines for each row make 16 lines.
    ASSERT_EQ(Bottom().LineCount(), 16);
    ASSERT_GT(Bottom().GetScrollMaximum(), 0) << "sixteen lines do not fit";
    // Gives the target window and command registered for the End key with Ctrl, with or without
    // Shift. Anything but exactly one match gives a null target and -1, so a shortcut registered
    // twice also fails the test.
    auto targetOf = [&](bool shift) -> std::pair<void*, int> {
        std::vector<qmt_shortcuts::IShortcut*> found(
            std::size_t(shortcuts.FindKeyCount(35, false, true, shift)));
        shortcuts.FindKey(35, false, true, shift, found.data());
        return found.size() == 1 ? std::make_pair(found[0]->GetTarget(), found[0]->GetCommand())
                                 : std::make_pair(static_cast<void*>(nullptr), -1);
    };
    // Both panes use the same command numbers, so the target window alone decides which of them
    // scrolls.
    EXPECT_EQ(targetOf(true), std::make_pair(static_cast<void*>(&Bottom()), 1029));
    EXPECT_EQ(targetOf(false), std::make_pair(static_cast<void*>(&Top()), 1029));

    const int h = Bottom().GetRowHeader()->m_rowHeight;
    SendWindowMessage(&Bottom(), kCommandMessage, 1029, 0); // Ctrl+Shift+End
    EXPECT_EQ(Bottom().GetScrollPosition() + Bottom().height(), 16 * h) << "the page ends with the last line";
    EXPECT_EQ(Top().GetScrollPosition(), 0);
    EXPECT_FALSE(Bottom().OnVScroll(ScrollLineDown));
    SendWindowMessage(&Bottom(), kCommandMessage, 1028, 0); // Ctrl+Shift+Home
    EXPECT_EQ(Bottom().GetScrollPosition(), 0);
    SendWindowMessage(&Bottom(), kCommandMessage, 1025, 0); // Ctrl+Shift+Down
    EXPECT_EQ(Bottom().FirstVisibleLine(), 1);
    // Scrolled down by one line, the topmost line is the second line of row 0, so the point still
    // belongs to that row and not to row 1.
    EXPECT_EQ(Bottom().GetRowHeader()->RowAt(1), 0) << "the first line shown is Root's Early planned line";

    // The host asks the views to start at the top again.
    Bottom().ResetScroll();
    EXPECT_EQ(Bottom().GetScrollPosition(), 0);
}

// Switched off, the buttons go and the bar stays as the band between the panes.
TEST_F(ScheduleViewTest, NavigationButtonsCanBeSwitchedOff)
{
    Show();
    CNavigationBarWnd& bar = *Wnd().GetNavigationBar();
    // The list is taken once and used again after the switch: the buttons are hidden, not deleted,
    // and the pointers stay valid.
    const QList<QPushButton*> buttons = bar.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 7);
    for (const QPushButton* button : buttons)
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
    env.settings.SetBool("NavigationBarWndShowButtons", false);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    for (const QPushButton* button : buttons)
        EXPECT_FALSE(button->isVisible()) << button->objectName().toStdString();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_GT(bar.height(), 0);
}

TEST_F(ScheduleViewTest, NavigationShortcutsFollowTheSettings)
{
    env.settings.SetInt("NavigationBarWndKeyCodeToday", 84);
    Show();
    // The configured key, 84 for T, replaces the default key 48 rather than being added to it, so
    // Ctrl with the old key must no longer be registered.
    EXPECT_EQ(shortcuts.FindKeyCount(48, false, true, false), 0);
    std::vector<qmt_shortcuts::IShortcut*> found(std::size_t(shortcuts.FindKeyCount(84, false, true, false)));
    shortcuts.FindKey(84, false, true, false, found.data());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->GetTarget(), Wnd().GetNavigationBar());
    Wnd().SetFirstVisibleDate(Day(2020, 2, 2), false);
    SendWindowMessage(Wnd().GetNavigationBar(), kCommandMessage, std::uintptr_t(found[0]->GetCommand()), 0);
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), GetToday()) << "Ctrl+T jumps to today";
    // Command numbers belong to the window that gets them: 1025 is a day back in the navigation
    // bar but a line down in the top pane.
    SendWindowMessage(Wnd().GetNavigationBar(), kCommandMessage, 1025, 0); // Ctrl+Left
    EXPECT_EQ(Wnd().GetFirstVisibleDate(), GetToday() - 1);
}

// Keys go to the shortcut set of the main window when no control takes
// them: after a click into the grid, a control that had the focus (a
// dialog-bar combo, whose type-ahead search eats Ctrl+letter) must not keep
// it, and the view's windows pass every key on to their parents.
TEST_F(ScheduleViewTest, AfterAClickIntoTheGridKeysReachTheMainWindow)
{
    struct KeyRecorder : QObject
    {
        std::vector<QKeyCombination> keys;
        // Notes each key press except those of Ctrl and Shift alone, which the test also produces
        // when it presses a combination. Returning false lets the event go on as usual. The event
        // is read as a key event only after its type has been checked.
        bool eventFilter(QObject*, QEvent* event) override
        {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (event->type() == QEvent::KeyPress && key->key() != Qt::Key_Control &&
                key->key() != Qt::Key_Shift)
                keys.push_back(key->keyCombination());
            return false;
        }
    } recorder;
    auto* combo = new QComboBox(&pane);
    // The entries begin with the letters of the combinations sent below. If the combo kept the
    // focus, Ctrl+Z could move it to "Zone", and its index would no longer be 0.
    combo->addItems({QStringLiteral("Early"), QStringLiteral("Zone")});
    Show();
    pane.activateWindow();
    QApplication::setActiveWindow(&pane);
    combo->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), combo);
    // The filter sits on the outermost window, so it sees a key only if each window between the
    // grid and it has passed the key on.
    pane.installEventFilter(&recorder);

    CScheduleTopGridWnd& grid = *Top().GetGrid();
    const QPoint cell(grid.width() / 2, 5);
    QTest::mouseClick(&grid, Qt::LeftButton, Qt::NoModifier, cell);
    const QKeyCombination keys[] = {Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::SHIFT | Qt::Key_E,
                                    QKeyCombination(Qt::Key_F12)};
    // Without a widget QTest sends the key to the one that has the focus, which is exactly what
    // the click before was meant to change.
    for (const QKeyCombination key : keys)
        QTest::keyClick(static_cast<QWidget*>(nullptr), key.key(), key.keyboardModifiers());
    EXPECT_EQ(recorder.keys, std::vector<QKeyCombination>(std::begin(keys), std::end(keys)));
    EXPECT_EQ(combo->currentIndex(), 0) << "the combo's search took a key";
    pane.removeEventFilter(&recorder);
    delete combo;
}

// The today button is sized from its text, so "Today" is never cut off,
// whatever the bar's height; the group stays without gaps.
TEST_F(ScheduleViewTest, TheTodayButtonIsWideEnoughForItsText)
{
    Show();
    CNavigationBarWnd& bar = *Wnd().GetNavigationBar();
    QPushButton& today = *bar.GetButton(NavigateToday);
    for (const int height : {14, 19, 40}) {
        bar.resize(700, height);
        // The layout is run by hand at each height, as the bar is resized here outside the normal
        // layout of the window.
        bar.RecalcLayout();
        const int text = QFontMetrics(today.font()).horizontalAdvance(today.text());
        EXPECT_GE(today.width(), text + 2) << "height " << height;
        EXPECT_EQ(bar.GetButton(NavigateDayForward)->x(), today.x() + today.width()) << "height " << height;
        EXPECT_EQ(bar.GetButton(NavigateDayBack)->x() + bar.GetButton(NavigateDayBack)->width(), today.x());
    }
}

TEST_F(ScheduleViewTest, ShortcutsCanBeSwitchedOff)
{
    env.settings.SetBool("ScheduleTopWndIgnoreShortcuts", true);
    env.settings.SetBool("NavigationBarWndIgnoreShortcuts", true);
    env.settings.SetBool("ScheduleBottomUtilizationWndIgnoreShortcuts", true);
    Show();
    // Three windows register shortcuts and each has its own switch. A total of 0 is reached only
    // when all three settings are obeyed.
    EXPECT_EQ(shortcuts.GetCount(), 0);
}

TEST_F(ScheduleViewTest, ViewWindowsCarryTheirClassNames)
{
    Show();
    for (const char* name :
         {"VM6ViewsScheduleView", "VM6ViewsScheduleWnd", "VM6ViewsScheduleTopWnd",
          "VM6ViewsScheduleTopRowHeaderWnd", "VM6ViewsScheduleTopGridWnd", "VM6ViewsTimeBarWnd",
          "VM6ViewsNavigationBarWnd", "MonthSelectorCtrl", "VM6ViewsScheduleBottomUtilizationWnd",
          "VM6ViewsScheduleBottomUtilizationRowHeaderWnd", "VM6ViewsScheduleBottomUtilizationGridWnd"}) {
        // findChild looks only at descendants, so the frame's own name has to be compared
        // separately.
        QWidget* found = QString::fromLatin1(name) == frame->objectName()
                             ? frame
                             : frame->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
    }
}

// ---- the time bar window

TEST_F(ScheduleViewTest, TimeBarRowLayoutAndHoverTexts)
{
    Show();
    CTimeBarWnd& bar = *Top().GetTimeBar();
    env.settings.SetString("ScheduleWndTimeBarRowLayout", u"1,2,5");
    bar.LoadSettings();
    EXPECT_EQ(bar.m_rowLayout, (std::vector<int>{1, 2, 5}));
    env.settings.SetString("ScheduleWndTimeBarRowLayout", u"");
    bar.LoadSettings();
    // An empty setting means the default rows, not a bar without rows. A bar without rows comes
    // about only when the rows listed are switched off, as in the next step.
    EXPECT_EQ(bar.m_rowLayout, (std::vector<int>{2, 4, 7})) << "empty: the default layout";

    env.settings.SetString("ScheduleWndTimeBarRowLayout", u"4");
    env.settings.SetBool("ViewTimeBarCalendarWeek", false);
    bar.LoadSettings();
    bar.UpdateFonts();
    // The only row listed is the calendar week, and that is switched off, so no row is left and
    // the bar has no height.
    EXPECT_TRUE(bar.m_rowLayout.empty());
    EXPECT_EQ(bar.GetHeight(), 0);

    env.settings.SetString("ScheduleWndTimeBarRowLayout", u"2,5");
    bar.LoadSettings();
    bar.UpdateFonts();
    // The heights are indexed by the kind of row, 2 being the month row, and not by its place in
    // the layout. UpdateFonts has to run after LoadSettings for them to match the new rows.
    const int monthRow = bar.m_rowHeights[2];
    EXPECT_EQ(bar.HoverText(QPoint(10, monthRow / 2)), u"") << "the month row";
    EXPECT_EQ(bar.HoverText(QPoint(10, monthRow)), u"") << "the month row's lower edge";
    // One pixel into the third day column, so the date is 3 January, and two pixels below the edge
    // of the month row, which itself still counts as the month row.
    const std::u16string day = bar.HoverText(QPoint(bar.m_columns.width * 2 + 1, monthRow + 2));
    EXPECT_FALSE(day.empty());
    qmt_plan::CInfoBarTextFormatter formatter;
    formatter.LoadSettings();
    // The expected text comes from the formatter, so the test checks the date and not the wording
    // of the format.
    EXPECT_EQ(day, formatter.GetDateText(Day(2025, 1, 3), 0, true));

    // A move over the day row shows the day in the info bar; leaving the bar
    // empties it.
    const QPointF over(bar.m_columns.width * 2 + 1, monthRow + 2);
    QMouseEvent move(QEvent::MouseMove, over, bar.mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    EXPECT_EQ(frame->GetInfoBar()->GetText(), day);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    EXPECT_EQ(frame->GetInfoBar()->GetText(), u"");

    // The other day rows: weekday with day, day over weekday.
    for (const char16_t* layout : {u"2,6", u"2,7"}) {
        env.settings.SetString("ScheduleWndTimeBarRowLayout", layout);
        bar.LoadSettings();
        bar.UpdateFonts();
        EXPECT_EQ(bar.HoverText(QPoint(bar.m_columns.width * 2 + 1, bar.m_rowHeights[2] + 2)), day)
            << qmt_unicode_lib::WideToUtf8(layout, false);
    }
}

// ---- registration

TEST(ScheduleViewRegistration, ThePlugInRegistersAllFourViews)
{
    EnsureApplication();
    // The fake host is shared between tests, so the registrations of earlier ones have to be
    // cleared before the views are counted.
    fake_host::Reset();
    qmt_app_api::CVM6AppAPI api;
    ASSERT_TRUE(api.Bind(fake_host::Resolver()));
    QWidget upper, lower;
    CViewRegistry registry;
    const CViewFactory factory{ViewServices{}};
    EXPECT_TRUE(registry.RegisterViews(&api, &upper, &lower, factory.AsFrameFactory()));
    ASSERT_EQ(fake_host::Host().views.size(), 4u);
    struct Expected
    {
        const char16_t* identifier;
        const char* windowClass;
        int kind;
    } expected[] = {{u"VM6ScheduleView", "VM6ViewsScheduleView", 2},
                    {u"VM6RosterView", "VM6ViewsRosterView", 3},
                    {u"VM6CalendarView", "VM6ViewsCalendarView", 4}};
    // The first three records are the views of the upper pane, in the order they were registered.
    // The fourth, the staff view, lies in the lower pane and is checked separately.
    for (std::size_t i = 0; i < 3; ++i) {
        const qmt_app_api::ViewRegistration& record = *fake_host::Host().views[i];
        EXPECT_EQ(std::u16string(record.identifier), expected[i].identifier);
        EXPECT_TRUE(record.upperPane);
        EXPECT_TRUE(record.goToDate);
        auto* frame = static_cast<QWidget*>(record.window);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->objectName(), QString::fromLatin1(expected[i].windowClass));
        EXPECT_EQ(frame->parentWidget(), &upper);
        EXPECT_TRUE(frame->isHidden()) << "the host shows it";
        EXPECT_EQ(registry.ViewKindOfFrame(frame), expected[i].kind);
    }
    // The staff view in the lower pane.
    const qmt_app_api::ViewRegistration& staff = *fake_host::Host().views[3];
    EXPECT_EQ(std::u16string(staff.identifier), u"VM6StaffView");
    EXPECT_FALSE(staff.upperPane);
    auto* staffFrame = static_cast<QWidget*>(staff.window);
    ASSERT_NE(staffFrame, nullptr);
    EXPECT_EQ(staffFrame->objectName(), "VM6ViewsStaffWnd");
    EXPECT_EQ(staffFrame->parentWidget(), &lower);
    EXPECT_TRUE(staffFrame->isHidden()) << "the host shows it";
}

// ---- the picture

// The whole view of the fixture schedule at 96 dpi with the bundled font,
// compared with the stored picture within a tolerance (anti-aliasing may
// differ between builds of the font engine). Looked at by eye when stored:
// bars on top, the month selector and the time bar with January 2025, the
// rows Ward (Ash, Birch, Cedar) and Office (Elm), Early and Late shifts, the
// navigation bar, and under it the utilisation pane counting Root's Early
// and Late shifts per day.
TEST_F(ScheduleViewTest, TheScheduleViewMatchesTheStoredPicture)
{
    // The current day is fixed so that the picture does not depend on the day the test runs.
    qmt_clock::SetClock([]() -> std::time_t { return 1736899200; }); // 15 January 2025
    env.settings.SetInt("ScheduleWndDayColumnWidthSelection", 1);
    Show();
    QCoreApplication::processEvents();
    Top().SelectRow(RowNamed(u"Birch"), false);
    frame->GetInfoBar()->SetText(u"Info bar");
    const QImage drawn = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The real clock is put back before the first assertion. An assertion that fails leaves the
    // test at once, and the fixed date would then carry over into later tests.
    qmt_clock::SetClock(nullptr);
    // The picture is kept before the comparison, so it is there to look at when the test fails.
    KeepTestImage(drawn, "schedule-view");
    const QImage stored =
        QImage(QStringLiteral(VM_VIEWS_TEST_DATA "/schedule-view.png")).convertToFormat(QImage::Format_RGB32);
    // A picture that cannot be loaded has the size 0 x 0, so a missing file also ends the test
    // here, before any pixels are compared.
    ASSERT_EQ(stored.size(), drawn.size()) << "tests/data/schedule-view.png is missing or of another size";
    const int differing = CountDifferingPixels(drawn, stored);
    // Dividing by 50 gives 2 %: of 900 x 600 pixels, 10800 may differ.
    EXPECT_LE(differing, drawn.width() * drawn.height() / 50); // at most 2 % of the pixels
}

} // namespace
