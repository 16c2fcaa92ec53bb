// The calendar view on the real data module: its frame as the factory makes
// it, the plan year and its title, the day columns, the day under a point,
// the staff row that a stand-in of the staff view answers (kept by ids and
// asked for again only after a data event has run through every view), the
// selection and what it hands to the data input, and one picture.

#include "CalendarView.h"

#include "CalendarWnd.h"
#include "PlanTestKit.h"
#include "StaffViewStandIn.h"
#include "TextWnd.h"
#include "ViewFactory.h"
#include "ViewFrameFixture.h"
#include "ViewRegistration.h"

#include <CellContextMenu.h>
#include <algorithm>
#include "DataEntryTestSupport.h"
#include <DialogBarComboController.h>
#include <MainWindowControls.h>
#include <QComboBox>
#include <AppEvents.h>
#include <Clock.h>
#include <MessageBox.h>
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <RecordingDC.h>
#include <functional>
#include <TimerButton.h>
#include <Shortcuts.h>
#include <WindowMessage.h>
#include <UserFormats.h>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using namespace plan_test;

namespace {

using qmt_controls::SendWindowMessage;

// Ward (2) holds Ash (employed all year) and Birch (employed from 1 March
// 2025); Ash works Early on 2 to 6 June 2025 and is on vacation on 10 June.
CFixtureSchedule Schedule()
{
    const std::uint32_t start = Day(2024, 1, 1);
    CFixtureSchedule s;
    s.Group(1, "Root").Group(2, "Ward", 1, 1);
    s.Employee(1, "Ash", "Anna").Employment(1, 1, start).Membership(1, 1, 2, start);
    s.Employee(2, "Birch").Employment(2, 2, Day(2025, 3, 1)).Membership(2, 2, 2, start);
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8,
                "\"color_text\": \"000000\", \"color_bk\": \"FFFF00\", \"color_bar\": \"00A000\"");
    s.LeaveType(1, "Vacation", "V", "\"color_text\": \"000000\", \"color_bk\": \"80FF80\"");
    for (int day = 2; day <= 6; ++day)
        s.FixedShift(day, 1, 1, Day(2025, 6, day));
    s.Absence(1, 1, 1, Day(2025, 6, 10));
    return s;
}

using view_test::StaffViewStandIn;

class CalendarViewTest : public view_test::ViewFrameFixture<CCalendarView, CalendarViewIndex>
{
protected:
    CalendarViewTest() : ViewFrameFixture("vm_calendar_view_tests", [] { return Schedule(); }, 40, 0)
    {
        services.dataEntry.data = services.plan.data;
        services.dataEntry.settings = services.plan.settings;
        services.host.mainWindow = &mainWindow;
        env.settings.SetInt("CalendarWndYear", 2025);
    }
    // The frame goes while the main window it was handed still exists.
    ~CalendarViewTest() override
    {
        delete frame;
        frame = nullptr;
    }
    CCalendarWnd& Wnd() { return *frame->GetCalendarWnd(); }

public:
    void Settings() { events.Fire(qmt_app_api::AppEventSettingsChanged, false); }
    void ShowEmployee(int id)
    {
        mainWindow.row = {nullptr, env.Employee(id), env.Group(2)};
    }
protected:
    // The middle of a day's cell in the window.
    QPoint PointOf(std::uint32_t day) { return Wnd().GetDayRect(day).center(); }
    void Click(Qt::MouseButton button, QEvent::Type type, const QPoint& at,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QMouseEvent event(type, QPointF(at), Wnd().mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, modifiers);
        QApplication::sendEvent(&Wnd(), &event);
    }

    StaffViewStandIn mainWindow;
};

// ---- frame, plan year and title

TEST_F(CalendarViewTest, TheFactoryMakesTheFrameWithItsNamedWindow)
{
    Show();
    EXPECT_EQ(frame->objectName(), u"VM6ViewsCalendarView");
    EXPECT_EQ(frame->parentWidget(), &pane);
    ASSERT_NE(frame->findChild<CCalendarWnd*>(QStringLiteral("VM6ViewsCalendarWnd")), nullptr);
    EXPECT_EQ(Wnd().y(), frame->GetInfoBar()->height() + frame->GetNotesBar()->height());
    auto* next = Wnd().findChild<CTimerButton*>(QStringLiteral("NextYearButton"));
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(next->isVisible());
    // Holding the button steps once at the press and again with each
    // repetition.
    const int year = Wnd().GetYear();
    next->SetTimerSeam([](int, int) {});
    next->OnLButtonDown();
    next->OnTimer(qmt_controls::kTimerButtonDelayTimer);
    next->OnTimer(qmt_controls::kTimerButtonRepeatTimer);
    next->OnLButtonUp();
    EXPECT_EQ(Wnd().GetYear(), year + 2);
}

TEST_F(CalendarViewTest, MonthStart8AndThe2024Slash25Title)
{
    env.settings.SetInt("CalendarViewMonthStart", 8);
    env.settings.SetInt("CalendarWndYear", 2024);
    Show();
    EXPECT_EQ(Wnd().GetFirstDay(), Day(2024, 9, 1));
    EXPECT_EQ(Wnd().GetTitle(Wnd().GetYear()), u"2024/25");
    // The date asked for by the go-to-date dialog is the first shown day.
    int asked = 0;
    SendWindowMessage(frame, kGoToDateAskMessage, 0, reinterpret_cast<std::intptr_t>(&asked));
    EXPECT_EQ(std::uint32_t(asked), Day(2024, 9, 1));

    struct Case
    {
        std::uint32_t date;
        int year;
    } cases[] = {{Day(2025, 3, 15), 2024}, {Day(2025, 9, 15), 2025}, {Day(2025, 8, 31), 2024}};
    for (const Case& c : cases) {
        SendWindowMessage(frame, kGoToDateMessage, c.date, 0);
        EXPECT_EQ(Wnd().GetYear(), c.year) << c.date;
        EXPECT_EQ(env.settings.GetSetting("CalendarWndYear", true)->GetInt(0), c.year);
    }

    env.settings.SetInt("CalendarViewMonthStart", 0);
    Settings();
    EXPECT_EQ(Wnd().GetTitle(2025), u"2025");
    env.settings.SetString("CalendarCaptionGroupDoubleYearFormat", u"%1-%2");
    env.settings.SetInt("CalendarCaptionGroupDoubleYearDigits", 4);
    env.settings.SetInt("CalendarViewMonthStart", 3);
    Settings();
    EXPECT_EQ(Wnd().GetTitle(2025), u"2025-2026");
}

// The frame adds Ctrl+0, Ctrl+Left and Ctrl+Right for the year to the host's
// shortcuts, aimed at itself, unless the setting turns them off.
TEST_F(CalendarViewTest, YearShortcutsUnlessTheSettingIgnoresThem)
{
    const struct
    {
        bool ignore;
        int count;
    } cases[] = {{false, 3}, {true, 0}};
    for (const auto& c : cases) {
        delete frame;
        frame = nullptr;
        shortcuts.Clear();
        env.settings.SetBool("CalendarViewIgnoreShortcuts", c.ignore);
        Show();
        EXPECT_EQ(shortcuts.GetCount(), c.count) << c.ignore;
        if (c.ignore)
            continue;
        const std::pair<int, int> keys[] = {{48, 1024}, {37, 1025}, {39, 1026}};
        for (const auto& [key, command] : keys) {
            qmt_shortcuts::IShortcut* shortcut = shortcuts.FindByCommand(command, static_cast<QWidget*>(frame));
            ASSERT_NE(shortcut, nullptr) << command;
            EXPECT_EQ(shortcut->GetKey(), key) << command;
            EXPECT_EQ(shortcut->GetModifiers(), qmt_shortcuts::ModifierCtrl) << command;
        }
    }
}

TEST_F(CalendarViewTest, YearStepsStayWithinTheLimitsAndCrossedLimitsGiveTheMinimum)
{
    env.settings.SetInt("CalendarViewMinYear", 2024);
    env.settings.SetInt("CalendarViewMaxYear", 2026);
    Show();
    Wnd().StepYear(true);
    Wnd().StepYear(true);
    EXPECT_EQ(Wnd().GetYear(), 2026);
    for (int i = 0; i < 5; ++i)
        SendWindowMessage(frame, kCommandMessage, 1025, 0);
    EXPECT_EQ(Wnd().GetYear(), 2024);

    env.settings.SetInt("CalendarViewMinYear", 2000);
    env.settings.SetInt("CalendarViewMaxYear", 1999);
    Settings();
    EXPECT_EQ(Wnd().GetYear(), 2000);
    Wnd().StepYear(true);
    EXPECT_EQ(Wnd().GetYear(), 2000);
    Wnd().StepYear(false);
    EXPECT_EQ(Wnd().GetYear(), 2000);
    Wnd().ShowDate(Day(2025, 6, 1));
    EXPECT_EQ(Wnd().GetYear(), 2000);
}

// Limits from the configuration outside the calendar's years are bounded:
// the window shows only dates from 1601 to 9999, also when its plan year
// starts after January.
TEST_F(CalendarViewTest, YearLimitsOutsideTheCalendarAreBounded)
{
    const struct
    {
        int minYear;
        int maxYear;
        int monthStart;
        int stored;
        int year;
        std::uint32_t firstDay;
    } cases[] = {
        {-5, 9999, 0, -5, 1601, Day(1601, 1, 1)},
        {0, 9999, 0, 0, 1601, Day(1601, 1, 1)},
        {1601, 15000, 0, 15000, 9999, Day(9999, 1, 1)},
        {1601, 9999, 8, 9999, 9998, Day(9998, 9, 1)},
        {15000, -5, 0, 2025, 9999, Day(9999, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minYear << " " << c.maxYear << " " << c.monthStart);
        env.settings.SetInt("CalendarViewMinYear", c.minYear);
        env.settings.SetInt("CalendarViewMaxYear", c.maxYear);
        env.settings.SetInt("CalendarViewMonthStart", c.monthStart);
        env.settings.SetInt("CalendarWndYear", c.stored);
        delete frame;
        frame = nullptr;
        Show();
        EXPECT_EQ(Wnd().GetYear(), c.year);
        EXPECT_EQ(Wnd().GetFirstDay(), c.firstDay);
        for (const bool forward : {true, false}) {
            for (int step = 0; step < 3; ++step)
                Wnd().StepYear(forward);
            const std::pair<DayNumber, DayNumber> shown = Wnd().GetPlanYearRange(Wnd().GetFirstDay());
            EXPECT_GE(shown.first, Day(1601, 1, 1)) << forward;
            EXPECT_LE(shown.second, Day(9999, 12, 31)) << forward;
        }
    }
}

// ---- columns and the day under a point

TEST_F(CalendarViewTest, WeekdayColumnsAndTheWidthRemainder)
{
    struct Case
    {
        bool dayOrder;
        int columns;
    } cases[] = {{true, 31}, {false, 37}};
    for (const Case& c : cases) {
        env.settings.SetBool("CalendarViewDayOrder", c.dayOrder);
        for (int width : {900, 901, 937, 613}) {
            pane.resize(width, 420);
            Show();
            const auto& spans = Wnd().m_columnSpans;
            ASSERT_EQ(int(spans.size()), c.columns);
            // Adjacent, the wider columns first, never more than one pixel
            // apart, together filling the room right of the month names.
            const int narrow = spans.back().second - spans.back().first;
            int wide = 0;
            for (std::size_t i = 0; i < spans.size(); ++i) {
                const int w = spans[i].second - spans[i].first;
                EXPECT_TRUE(w == narrow || w == narrow + 1) << width << "/" << i;
                if (w == narrow + 1) {
                    EXPECT_EQ(int(i), wide) << "a wider column after a narrower one";
                    ++wide;
                }
                if (i > 0) {
                    EXPECT_EQ(spans[i].first, spans[i - 1].second);
                }
            }
            const int available = Wnd().m_calendarRect.right - Wnd().m_penWidth - Wnd().m_calendarRect.left -
                                  Wnd().m_rowHeaderWidth;
            EXPECT_EQ(spans.back().second - spans.front().first, available) << width;
        }
        if (!c.dayOrder) {
            // June 2025 begins on a Sunday: with Monday first it starts in
            // the seventh column, and its 1st lies there.
            EXPECT_EQ(Wnd().GetFirstColumn(Day(2025, 6, 1)), (6 - qmt_toolkit::GetUserFirstDayOfWeek() + 7) % 7);
            const QRect first = Wnd().GetDayRect(Day(2025, 6, 1));
            EXPECT_EQ(first.left(), Wnd().m_columnSpans[std::size_t(Wnd().GetFirstColumn(Day(2025, 6, 1)))].first);
            EXPECT_EQ(Wnd().DayFromPoint(first.center(), false), Day(2025, 6, 1));
        }
    }
}

TEST_F(CalendarViewTest, DayFromPointWithAndWithoutClamping)
{
    Show();
    CCalendarWnd& w = Wnd();
    const auto& columns = w.m_columnSpans;
    const auto& rows = w.m_rowSpans;
    const int juneMiddle = (rows[5].first + rows[5].second) / 2;     // June, 30 days
    const int februaryMiddle = (rows[1].first + rows[1].second) / 2; // February 2025, 28 days
    const int column31 = (columns[30].first + columns[30].second) / 2;
    const int column10 = (columns[9].first + columns[9].second) / 2;
    struct Case
    {
        const char* what;
        QPoint point;
        std::optional<std::uint32_t> plain;
        std::uint32_t clamped;
    } cases[] = {
        {"10 June", {column10, juneMiddle}, Day(2025, 6, 10), Day(2025, 6, 10)},
        {"left of the first column", {columns[0].first - 2, juneMiddle}, std::nullopt, Day(2025, 6, 1)},
        {"the slot after the 30th", {column31, juneMiddle}, std::nullopt, Day(2025, 6, 30)},
        {"the slots after the 28th", {column31, februaryMiddle}, std::nullopt, Day(2025, 2, 28)},
        {"right of the grid", {columns.back().second + 3, juneMiddle}, std::nullopt, Day(2025, 6, 30)},
        {"above the grid", {column10, rows[0].first - 2}, std::nullopt, Day(2025, 1, 10)},
        {"below the grid", {column10, rows[11].second + 40}, std::nullopt, Day(2025, 12, 10)},
        {"a row's lower border", {column10, rows[5].second}, Day(2025, 7, 10), Day(2025, 7, 10)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(w.DayFromPoint(c.point, false), c.plain) << c.what;
        EXPECT_EQ(w.DayFromPoint(c.point, true), std::optional<std::uint32_t>(c.clamped)) << c.what;
    }
    // Inside the grid, a point on the lower border line belongs to the next
    // month's row.
    EXPECT_EQ(w.DayFromPoint({column10, rows[4].second}, false), Day(2025, 6, 10));
    // Outside the twelve months the rectangle is the whole grid.
    EXPECT_EQ(w.GetDayRect(Day(2026, 1, 1)), w.GetDayRect(Day(2024, 12, 31)));
}

// ---- the staff row

TEST_F(CalendarViewTest, TheStaffRowIsKeptByIdsAndAskedForAgainAfterADataEvent)
{
    ShowEmployee(1);
    Show();
    Wnd().grab();
    EXPECT_EQ(Wnd().GetStaffRow(), (StaffRowIds{0, 1, 2}));
    EXPECT_EQ(Wnd().GetCaptionName(), u"Ash, Anna");
    const int asked = mainWindow.asked;
    Wnd().GetStaffRow();
    Wnd().GetDayText(Day(2025, 6, 3));
    EXPECT_EQ(mainWindow.asked, asked) << "asked again without a reset";

    // A data event: the staff view rebuilds its rows on it, and may do so
    // after the calendar was called. Until the event is over, the calendar
    // does not ask; afterwards it takes the rebuilt row.
    events.Subscribe(
        qmt_app_api::AppEventDataUpdated,
        [](void* user) { static_cast<CalendarViewTest*>(user)->ShowEmployee(2); }, this,
        qmt_app_api::AppEventPriorityDefault - 1);
    events.Fire(qmt_app_api::AppEventDataUpdated, false);
    EXPECT_TRUE(Wnd().GetStaffRow().IsEmpty()) << "an answer from rows about to be rebuilt";
    EXPECT_EQ(mainWindow.asked, asked);
    QCoreApplication::processEvents();
    Wnd().grab();
    EXPECT_EQ(Wnd().GetStaffRow(), (StaffRowIds{0, 2, 2}));
    EXPECT_EQ(Wnd().GetCaptionName(), u"Birch");

    // A group row, then no row at all.
    mainWindow.row = {env.Group(2), nullptr, nullptr};
    events.Fire(qmt_app_api::AppEventStaffSelectionChanged, false);
    QCoreApplication::processEvents();
    EXPECT_EQ(Wnd().GetStaffRow(), (StaffRowIds{2, 0, 0}));
    EXPECT_EQ(Wnd().GetCaptionName(), u"Ward");
    mainWindow.row = {};
    events.Fire(qmt_app_api::AppEventStaffSelectionChanged, false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(Wnd().GetStaffRow().IsEmpty());
    EXPECT_EQ(Wnd().GetStaffRowKey().employee, nullptr);
}

// ---- selection and data input

TEST_F(CalendarViewTest, SelectionStartsOnlyOnEmployedDaysAndEndsInTheDataInput)
{
    ShowEmployee(2); // employed from 1 March
    Show();
    Wnd().grab();
    EXPECT_FALSE(Wnd().BeginSelection(PointOf(Day(2025, 2, 10))));
    EXPECT_FALSE(Wnd().HasSelection());

    // A drag from 3 to 5 March, then beyond the grid: the range is clamped
    // to the last day of the month row under the pointer.
    const QRect grid = Wnd().GetDayRect(Day(2026, 1, 1));
    Click(Qt::LeftButton, QEvent::MouseButtonPress, PointOf(Day(2025, 3, 3)));
    Click(Qt::NoButton, QEvent::MouseMove, PointOf(Day(2025, 3, 5)));
    EXPECT_EQ(Wnd().GetSelectedRange(), std::make_pair(Day(2025, 3, 3), Day(2025, 3, 5)));
    EXPECT_TRUE(Wnd().IsCellSelected(Day(2025, 3, 4)));
    EXPECT_FALSE(Wnd().IsCellSelected(Day(2025, 3, 6)));
    Click(Qt::NoButton, QEvent::MouseMove, QPoint(grid.right() + 30, PointOf(Day(2025, 3, 5)).y()));
    EXPECT_EQ(Wnd().GetSelectedRange(), std::make_pair(Day(2025, 3, 3), Day(2025, 3, 31)));
    EXPECT_FALSE(frame->GetInfoBar()->GetText().empty());

    // Without a dialog-bar entry nothing is entered and nothing is asked.
    int boxes = 0;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest&) {
        ++boxes;
        return 1;
    });
    Click(Qt::LeftButton, QEvent::MouseButtonRelease, PointOf(Day(2025, 3, 5)));
    EXPECT_FALSE(Wnd().HasSelection());
    EXPECT_EQ(boxes, 0);

    // A right click selects one day and ends at once with the employee's
    // cell menu; dismissed, nothing happens.
    int menus = 0;
    CScopedCellMenuChooser chooser([&](const CCellContextMenu& menu) {
        menus += menu.Root().children.empty() ? 0 : 1;
        return 0u;
    });
    Click(Qt::RightButton, QEvent::MouseButtonPress, PointOf(Day(2025, 3, 12)));
    EXPECT_FALSE(Wnd().HasSelection());
    EXPECT_EQ(menus, 1);
    EXPECT_EQ(boxes, 0);
}

// A drag enters the dialog bar's entry on every day of its range, in one
// change: Early for Ash from Monday 16 to Wednesday 18 June 2025.
TEST_F(CalendarViewTest, ADragEntersTheDialogBarEntryOnEveryDayOfTheRange)
{
    views_test::CRecordingRest rest;
    rest.data = &env.data;
    services.dataEntry.rest = &rest;
    CDialogBarEx bar(&env.settings);
    DialogBarComboController controller(&bar, services.dataEntry, &events, [] { return int(ViewCalendar); });
    bar.show();
    services.host.dialogBarController = [&controller] { return &controller; };
    const auto& shiftTypes = controller.GetCombos().Combo(CDialogBarCombos::kShiftTypes).items;
    const auto early = std::find_if(shiftTypes.begin(), shiftTypes.end(),
                                    [](const DialogBarComboItem& item) { return item.itemId == 1; });
    ASSERT_NE(early, shiftTypes.end());
    const int index = int(early - shiftTypes.begin());
    QComboBox* box = bar.GetComboBox(CDialogBarCombos::kShiftTypes);
    box->setCurrentIndex(index);
    emit box->activated(index);
    ASSERT_EQ(controller.GetCurrentEntry().entry, DialogBarEntry::ShiftType);

    ShowEmployee(1);
    Show();
    Wnd().grab();
    Click(Qt::LeftButton, QEvent::MouseButtonPress, PointOf(Day(2025, 6, 16)));
    Click(Qt::NoButton, QEvent::MouseMove, PointOf(Day(2025, 6, 18)));
    Click(Qt::LeftButton, QEvent::MouseButtonRelease, PointOf(Day(2025, 6, 18)));
    ASSERT_EQ(rest.posts.size(), 1u);
    const std::u16string& changes = rest.posts[0].changes;
    for (int day = 16; day <= 18; ++day) {
        const std::u16string date = u"\"date\": " + qmt_rest::test::Wide(CFixtureSchedule::Date(Day(2025, 6, day)));
        EXPECT_EQ(views_test::CountOf(changes, date), 1u) << "June " << day;
    }
    EXPECT_EQ(views_test::CountOf(changes, u"\"shift_type_id\": 1"), 3u) << qmt_rest::test::Narrow(changes);
    delete frame; // before the controller it was handed
    frame = nullptr;
}

// The mouse taken away during a drag (another window grabs it, another
// widget of the same window grabs it, or the main window is deactivated)
// drops the selection and repaints: the release that follows enters nothing.
TEST_F(CalendarViewTest, LosingTheMouseDuringADragDropsTheSelection)
{
    ShowEmployee(1);
    Show();
    Wnd().grab();
    int boxes = 0;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest&) {
        ++boxes;
        return 1;
    });
    QWidget sibling(&pane);
    sibling.setGeometry(0, 0, 10, 10);
    sibling.show();
    const auto sendTo = [](QWidget& widget, QEvent::Type type) {
        QEvent event(type);
        QApplication::sendEvent(&widget, &event);
    };
    const struct
    {
        const char* how;
        std::function<void()> takeAway;
    } cases[] = {
        {"another window grabs it", [&] { sendTo(Wnd(), QEvent::UngrabMouse); }},
        {"the window is deactivated", [&] { sendTo(Wnd(), QEvent::WindowDeactivate); }},
        {"a widget of the same window grabs it",
         [&] {
             sibling.grabMouse();
             QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), sibling.mapToGlobal(QPointF(2, 2)),
                              Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&sibling, &move);
             sibling.releaseMouse();
         }},
    };
    const QPoint day = PointOf(Day(2025, 6, 3));
    const QRgb unselected = Wnd().grab().toImage().pixel(day);
    for (const auto& c : cases) {
        Click(Qt::LeftButton, QEvent::MouseButtonPress, day);
        Click(Qt::NoButton, QEvent::MouseMove, PointOf(Day(2025, 6, 5)));
        ASSERT_TRUE(Wnd().HasSelection()) << c.how;
        EXPECT_EQ(QWidget::mouseGrabber(), &Wnd()) << c.how << ": the drag holds the mouse";
        EXPECT_NE(Wnd().grab().toImage().pixel(day), unselected) << c.how << ": the drag shows its days";
        c.takeAway();
        EXPECT_FALSE(Wnd().HasSelection()) << c.how;
        EXPECT_EQ(Wnd().grab().toImage().pixel(day), unselected) << c.how << ": repainted without it";
        Click(Qt::LeftButton, QEvent::MouseButtonRelease, PointOf(Day(2025, 6, 5)));
        EXPECT_FALSE(Wnd().HasSelection()) << c.how;
    }
    EXPECT_EQ(boxes, 0);
}

TEST_F(CalendarViewTest, LeavingDuringASelectionKeepsTheInfoText)
{
    ShowEmployee(1);
    Show();
    Wnd().grab();
    Wnd().UpdateInfoBars(PointOf(Day(2025, 6, 3)));
    const std::u16string dayText = frame->GetInfoBar()->GetText();
    EXPECT_NE(dayText.find(u"Early"), std::u16string::npos) << std::string(dayText.begin(), dayText.end());
    ASSERT_TRUE(Wnd().BeginSelection(PointOf(Day(2025, 6, 3))));
    frame->GetNotesBar()->SetText(u"note");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&Wnd(), &leave);
    EXPECT_FALSE(frame->GetInfoBar()->GetText().empty());
    EXPECT_TRUE(frame->GetNotesBar()->GetText().empty());
    Wnd().ClearSelection();
    QApplication::sendEvent(&Wnd(), &leave);
    EXPECT_TRUE(frame->GetInfoBar()->GetText().empty());
}

// Laid out again under a resting cursor, the frame's info bar shows the
// day under it.
TEST_F(CalendarViewTest, ALayoutShowsTheTextOfTheDayUnderTheCursor)
{
    ShowEmployee(1);
    Show();
    Wnd().grab();
    QCursor::setPos(Wnd().mapToGlobal(PointOf(Day(2025, 6, 3))));
    frame->GetInfoBar()->SetText(u"");
    frame->Layout();
    const std::u16string text = frame->GetInfoBar()->GetText();
    EXPECT_NE(text.find(u"Early"), std::u16string::npos) << std::string(text.begin(), text.end());
}

// ---- the picture

// The whole view of Ash's 2025 at 96 dpi with the bundled font, kept
// (VM_PLAN_TEST_IMAGES) to be looked at: the caption with the name and the
// year between its buttons, twelve month rows, Early on 2 to 6 June and
// the vacation on 10 June.
// The day columns are narrower than a shift with its workplace: the view
// draws such a text smaller instead of into the next day's (the drawer's
// fitting, tested with the drawer), also after the settings changed.
TEST_F(CalendarViewTest, DayTextsAreFittedToTheirCells)
{
    ShowEmployee(1);
    Show();
    EXPECT_TRUE(Wnd().m_drawer->shrinkTextToFit);
    Settings();
    EXPECT_TRUE(Wnd().m_drawer->shrinkTextToFit);
}

TEST_F(CalendarViewTest, TheCalendarIsFilledWithItsStoredColourUnlessMinusOne)
{
    // A colour as the settings store writes colours ("#RRGGBB" or a decimal
    // COLORREF) fills the calendar rectangle; -1 leaves it unfilled, so its
    // paint has one fill less.
    const struct
    {
        const char16_t* value;
        bool filled;
    } cases[] = {{u"#00FF00", true}, {u"65280", true}, {u"-1", false}};
    std::vector<std::size_t> fills;
    for (const auto& c : cases) {
        delete frame;
        frame = nullptr;
        env.settings.SetString("CalendarWndCalendarBackgroundColor", c.value);
        Show();
        const QRect area = Wnd().rect();
        const qmt_draw::RECT client{0, 0, area.width(), area.height()};
        qmt_draw::CRecordingDC dc;
        Wnd().Paint(dc, client, client);
        const auto isFill = [](const qmt_draw::RecordedCall& call) {
            return call.kind == qmt_draw::RecordedCall::Kind::Fill;
        };
        const bool green = std::any_of(dc.Calls().begin(), dc.Calls().end(), [&](const qmt_draw::RecordedCall& call) {
            return isFill(call) && call.brush.lbColor == 0x00FF00;
        });
        EXPECT_EQ(green, c.filled) << std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value));
        fills.push_back(static_cast<std::size_t>(std::count_if(dc.Calls().begin(), dc.Calls().end(), isFill)));
    }
    EXPECT_EQ(fills[2] + 1, fills[0]);
}

TEST_F(CalendarViewTest, TheWholeViewDraws)
{
    qmt_clock::SetClock([]() -> std::time_t { return 1736899200; }); // 15 January 2025
    ShowEmployee(1);
    Show();
    QCoreApplication::processEvents();
    const QImage drawn = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    qmt_clock::SetClock(nullptr);
    KeepTestImage(drawn, "calendar-view");
    // The June cells of the shift days are not the plain background.
    const QRect june3 = Wnd().GetDayRect(Day(2025, 6, 3)).translated(Wnd().pos());
    const QRect june20 = Wnd().GetDayRect(Day(2025, 6, 20)).translated(Wnd().pos());
    EXPECT_NE(drawn.pixel(june3.center()), drawn.pixel(june20.center()));
}

} // namespace
