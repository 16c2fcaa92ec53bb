// The staff view: the column model without a window (selected kinds, stored
// pairs, the leave cell, the find's case folding, the period's steps and
// title forms), then the view as the factory makes it on the real data
// module: rows and columns, selection and find, the messages of the host,
// the notice after the rows were rebuilt, and a picture of the view.

#include "StaffView.h"

#include "PlanTestKit.h"
#include "RecordingMainWindow.h"
#include "ScheduleTopGridBase.h"
#include "SelectionState.h"
#include "StaffListColumns.h"
#include "StaffListWnd.h"
#include "StaffTitleWnd.h"
#include "StaffViewSettingsPage.h"
#include "ViewFactory.h"
#include "ViewRegistration.h"
#include "ViewTestResources.h"
#include "ViewWindows.h"

#include <AppEvents.h>
#include <CheckControls.h>
#include <Clock.h>
#include <FakeSettings.h>
#include <MessageBox.h>
#include <NumericEdits.h>
#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <Shortcuts.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace plan_test;

namespace {

using qmt_controls::SendWindowMessage;

std::string Narrow(const std::u16string& text)
{
    return QString::fromStdU16String(text).toStdString();
}

// ---- the column model

TEST(StaffListColumnsTest, SelectedKindsAreReadPieceByPiece)
{
    const struct
    {
        std::u16string text;
        std::set<int> kinds;
    } cases[] = {
        {u"", {0, 2, 19, 20, 21, 22, 23, 29, 30, 31, 32, 33, 34}},
        {u"5, abc, 40, -1, 5", {0, 5}},
        {u"5, abc, 40, \u22121, 5", {0, 5}}, // a typographic minus is no number
        {u"34,3,3, 33 ", {0, 3, 33, 34}},
        {u"35", {0}},
        {u",,", {0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseStaffListColumns(c.text), c.kinds) << Narrow(c.text);
    EXPECT_EQ(FormatStaffListColumns({33, 5}), u"0,5,33");
}

TEST(StaffListColumnsTest, PairsNeedAKeyAValueAndAnAcceptedKey)
{
    auto isKind = [](int kind) { return kind >= 0 && kind <= 34; };
    const std::map<int, int> pairs =
        ParseStaffListPairs(u"1:50, 2 : 70,:5, 3:, 4, 40:10, 1:55, 34:-1", isKind);
    EXPECT_EQ(pairs, (std::map<int, int>{{1, 55}, {2, 70}, {34, -1}}));
    EXPECT_EQ(FormatStaffListPairs(pairs), u"1:55,2:70,34:-1");
    EXPECT_EQ(ParseStaffListPairs(FormatStaffListPairs(pairs), isKind), pairs);
}

std::u16string LeaveCell(const StaffLeaveFigures& figures, std::u16string format = u"%1 / %3")
{
    StaffLeaveFormat f;
    f.number = [](double value) { return qmt_toolkit::CNumberFormatter(u".", 2, false).Format(value); };
    f.withEntitlement = std::move(format);
    return FormatStaffLeaveCell(figures, f);
}

TEST(StaffListColumnsTest, TheLeaveCellShowsTakenEntitlementAndRemainder)
{
    const struct
    {
        const char* what;
        StaffLeaveFigures figures;
        std::u16string format;
        std::u16string text;
    } cases[] = {
        {"days, no entitlement", {true, false, 0, true, 8, 3, 24}, u"%1 / %3", u"3.00"},
        {"hours, no entitlement", {false, false, 0, true, 8, 3, 24}, u"%1 / %3", u"24.00h"},
        {"days entitlement in days", {true, true, 30, true, 8, 5, 40}, u"%1 / %3", u"5.00 / 25.00"},
        {"days entitlement shown in hours",
         {false, true, 30, true, 8, 5, 40},
         u"%1 / %3",
         u"40.00h / 200.00h"},
        // Without a working-time model the days cannot become hours: the
        // cell stays in days instead of 0.00h and a negative remainder.
        {"days entitlement without a model", {false, true, 30, true, 0, 5, 40}, u"%1 / %3", u"5.00 / 25.00"},
        {"hours entitlement", {true, true, 160, false, 8, 5, 40}, u"%1 / %3", u"40.00h / 120.00h"},
        {"all three", {true, true, 30, true, 8, 5, 40}, u"%1 of %2, %3 left", u"5.00 of 30.00, 25.00 left"},
        {"a format with printf conversions", {true, true, 30, true, 8, 5, 40}, u"%s%n", u"5.00 / 25.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeaveCell(c.figures, c.format), c.text) << c.what;
}

TEST(StaffListColumnsTest, TheFindFoldsCaseByUnicodeRules)
{
    const struct
    {
        QString candidate;
        QString search;
        bool prefix;
        bool match;
    } cases[] = {
        {"Ärger", "ä", true, true},     {"Straße", "STRASSE", true, true}, {"Østergaard", "øst", true, true},
        {"Σίσυφος", "ΣΊΣ", true, true}, {"İnce", "i", true, true},         {"Birch", "irc", true, false},
        {"Birch", "IRC", false, true},  {"Birch", "", true, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StaffFindMatches(FoldForStaffFind(c.candidate), FoldForStaffFind(c.search), c.prefix),
                  c.match)
            << c.candidate.toStdString() << " / " << c.search.toStdString();
}

TEST(StaffListColumnsTest, ThePeriodMovesByItsOwnLength)
{
    const struct
    {
        std::uint32_t start, end;
        bool forward;
        std::uint32_t newStart, newEnd;
    } cases[] = {
        {Day(2024, 2, 1), Day(2024, 3, 31), true, Day(2024, 4, 1), Day(2024, 5, 31)},
        {Day(2024, 2, 1), Day(2024, 3, 31), false, Day(2023, 12, 1), Day(2024, 1, 31)},
        {Day(2024, 3, 10), Day(2024, 3, 16), true, Day(2024, 3, 17), Day(2024, 3, 23)},
        {Day(2024, 1, 31), Day(2024, 1, 31), true, Day(2024, 2, 1), Day(2024, 2, 1)},
        {Day(2024, 2, 1), Day(2024, 2, 29), true, Day(2024, 3, 1), Day(2024, 3, 31)},
        {Day(2024, 1, 1), Day(2024, 12, 31), true, Day(2025, 1, 1), Day(2025, 12, 31)},
        {Day(1601, 1, 1), Day(1601, 12, 31), false, Day(1601, 1, 1), Day(1601, 1, 1)},
        {Day(9999, 12, 1), Day(9999, 12, 31), true, Day(9999, 12, 31), Day(9999, 12, 31)},
    };
    for (const auto& c : cases) {
        DayNumber start = c.start, end = c.end;
        StepStaffPeriod(start, end, c.forward);
        EXPECT_EQ(start, c.newStart) << Narrow(FormatDate(c.start))
                                     << (c.forward ? " forwards" : " backwards");
        EXPECT_EQ(end, c.newEnd) << Narrow(FormatDate(c.start)) << (c.forward ? " forwards" : " backwards");
    }
}

TEST(StaffListColumnsTest, TheTitleNamesAYearOrAMonthOnlyWhenAsked)
{
    const struct
    {
        std::uint32_t start, end;
        bool startEnd;
        StaffPeriodForm form;
    } cases[] = {
        {Day(2024, 1, 1), Day(2024, 12, 31), false, StaffPeriodForm::Year},
        {Day(2024, 1, 1), Day(2024, 12, 31), true, StaffPeriodForm::StartEnd},
        {Day(2024, 2, 1), Day(2024, 2, 29), false, StaffPeriodForm::Month},
        {Day(2024, 2, 1), Day(2024, 2, 28), false, StaffPeriodForm::StartEnd},
        {Day(2024, 2, 1), Day(2024, 3, 31), false, StaffPeriodForm::StartEnd},
        {Day(2024, 1, 1), Day(2024, 12, 30), false, StaffPeriodForm::StartEnd},
        {Day(2024, 1, 1), Day(2025, 12, 31), false, StaffPeriodForm::StartEnd},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetStaffPeriodForm(c.start, c.end, c.startEnd), c.form) << Narrow(FormatDate(c.start));
}

// ---- the view

void EnsureApplication()
{
    if (QApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "vm_staff_view_tests";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

// Group 2 Ward holds Ash, Birch, Bramble and Cedar; Office (3) holds Fir.
// Early shifts in January 2025, Birch with two days of Vacation.
CFixtureSchedule Schedule()
{
    const std::uint32_t jan1 = Day(2025, 1, 1);
    CFixtureSchedule s;
    s.Group(1, "Root").Group(2, "Ward", 1, 1).Group(3, "Office", 1, 2);
    const char* const names[] = {"Ash", "Birch", "Bramble", "Cedar", "Fir"};
    for (int id = 1; id <= 5; ++id)
        s.Employee(id, names[id - 1]).Employment(id, id, jan1).Membership(id, id, id == 5 ? 3 : 2, jan1);
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8);
    s.LeaveType(1, "Vacation", "V");
    for (int day = 2; day <= 4; ++day)
        s.FixedShift(day, 1, 1, Day(2025, 1, day));
    s.Absence(1, 2, 1, Day(2025, 1, 6)).Absence(2, 2, 1, Day(2025, 1, 7));
    return s;
}

class StaffViewTest : public ::testing::Test
{
protected:
    explicit StaffViewTest(const CFixtureSchedule& schedule = Schedule())
        : env((EnsureApplication(), schedule)), font(RegisterTestFont())
    {
        env.LogIn(40, 0);
        env.settings.scheduleId = "7"; // the open schedule
        services.plan = qmt_plan::GetPlanServices();
        services.host.events = &events;
        services.host.shortcuts = &shortcuts;
        env.settings.SetString("ScreenFontName", font.c_str());
        env.settings.SetString("ScreenFontSize", u"9");
        env.settings.SetDate("ViewEvaluationPeriodStart", int(Day(2025, 1, 1)));
        env.settings.SetDate("ViewEvaluationPeriodEnd", int(Day(2025, 1, 31)));
        env.settings.SetString("StaffListWndSelectedColumns", u"0,1,22,33,34");
        events.Subscribe(qmt_app_api::AppEventStaffSelectionChanged, &CountSelectionChange, this, 0);
        pane.resize(700, 300);
    }
    ~StaffViewTest() override
    {
        events.Unsubscribe(qmt_app_api::AppEventStaffSelectionChanged, &CountSelectionChange);
        delete frame;
    }

    static void CountSelectionChange(void* test) { ++static_cast<StaffViewTest*>(test)->selectionChanges; }

    CStaffView& Show()
    {
        frame = static_cast<CStaffView*>(CViewFactory(services).CreateViewFrame(StaffViewIndex, &pane));
        EXPECT_NE(frame, nullptr);
        pane.show();
        frame->setGeometry(pane.rect());
        frame->show();
        EXPECT_EQ(SendWindowMessage(frame, 6044, 1, 0), 1);
        return *frame;
    }

    CStaffListWnd& List() { return *frame->GetListWnd(); }
    std::vector<int> ColumnKinds()
    {
        std::vector<int> kinds;
        for (const StaffListColumn& column : List().GetColumns())
            kinds.push_back(column.kind);
        return kinds;
    }
    const qmt_toolkit::SelectionRow& CurrentRow()
    {
        return *frame->GetSelection().m_rows.at(std::size_t(List().GetCurrentRow()));
    }
    std::u16string Cell(const std::u16string& rowText, std::size_t column)
    {
        for (const auto& row : frame->GetSelection().m_rows)
            if (row->text == rowText) {
                int align = 0;
                return List().GetCellText(*row, List().GetColumns().at(column), align);
            }
        ADD_FAILURE() << "no row " << Narrow(rowText);
        return {};
    }

    CPlanTestEnvironment env;
    std::u16string font;
    CAppEvents events;
    CShortcuts shortcuts;
    ViewServices services;
    QWidget pane;
    CStaffView* frame = nullptr;
    int selectionChanges = 0;
};

TEST_F(StaffViewTest, TheViewListsTheSelectedGroupsWithTheChosenColumns)
{
    Show();
    ASSERT_EQ(frame->objectName(), "VM6ViewsStaffWnd");
    EXPECT_EQ(List().objectName(), "VM6ViewsStaffListWnd");
    std::vector<std::u16string> texts;
    for (const auto& row : frame->GetSelection().m_rows)
        texts.push_back(row->text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Birch"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Fir"), texts.end());
    // Name, id, shift hours, one column per shift type and per leave type.
    const auto& columns = List().GetColumns();
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[3].header, u"Early");
    EXPECT_EQ(columns[4].header, u"Vacation");
    EXPECT_EQ(Cell(u"Ash", 2), u"24.00");
    EXPECT_EQ(Cell(u"Ash", 3), u"3");
    // January is no calendar year: only the leave taken, in days.
    EXPECT_EQ(Cell(u"Birch", 4), u"2.00");
    EXPECT_EQ(List().GetCurrentRow(), 0);

    // Another choice of groups is read again with the settings: Office alone.
    env.settings.SetString("ViewSelectedGroupsByID", u"3");
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    texts.clear();
    for (const auto& row : frame->GetSelection().m_rows)
        texts.push_back(row->text);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), u"Birch"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), u"Fir"), texts.end());
}

TEST_F(StaffViewTest, TheLetterSearchWrapsAndLeavesModifiedKeys)
{
    Show();
    ASSERT_TRUE(List().SelectRowByKey({false, 2, 2}));
    EXPECT_EQ(CurrentRow().text, u"Birch");
    EXPECT_TRUE(StaffViewLetterSearch('B', false, false, false, nullptr));
    EXPECT_EQ(CurrentRow().text, u"Bramble");
    EXPECT_TRUE(StaffViewLetterSearch('B', false, false, false, nullptr));
    EXPECT_EQ(CurrentRow().text, u"Birch") << "wraps to the first row from the top";
    EXPECT_FALSE(StaffViewLetterSearch('C', false, true, false, nullptr)) << "Ctrl+C is passed on";
    EXPECT_FALSE(StaffViewLetterSearch('5', false, false, false, nullptr));
    EXPECT_EQ(CurrentRow().text, u"Birch");
    // The host's find: contained text, case folded.
    EXPECT_EQ(SendWindowMessage(frame, kStaffFindMessage, std::uintptr_t(u"EDA"), 0), 1);
    EXPECT_EQ(CurrentRow().text, u"Cedar");
    EXPECT_EQ(SendWindowMessage(frame, kStaffFindMessage, std::uintptr_t(u"EDA"), 1), 0) << "not a prefix";
    EXPECT_EQ(CurrentRow().text, u"Cedar");
}

TEST_F(StaffViewTest, TheHostReadsAndSetsTheCurrentRowByKey)
{
    Show();
    qmt_plan::ScheduleRowKey key{nullptr, env.Employee(5), env.Group(3)};
    EXPECT_EQ(SendWindowMessage(frame, kStaffSelectRowMessage, 0, std::intptr_t(&key)), 1);
    EXPECT_EQ(CurrentRow().text, u"Fir");
    qmt_plan::ScheduleRowKey answer;
    EXPECT_EQ(SendWindowMessage(frame, kStaffCurrentRowMessage, 0, std::intptr_t(&answer)), 1);
    EXPECT_EQ(answer.employee, env.Employee(5));
    const int before = selectionChanges;
    EXPECT_EQ(SendWindowMessage(frame, 6044, 0, 0), 1);
    EXPECT_EQ(selectionChanges, before + 1) << "hiding tells the calendar once";
}

TEST_F(StaffViewTest, ARebuildOfTheRowsIsAnnouncedAfterTheCurrentRowIsBack)
{
    Show();
    ASSERT_TRUE(List().SelectRowByKey({false, 4, 2}));
    QSignalSpy rebuilt(frame, &CStaffView::RowsRebuilt);
    qmt_plan::ScheduleRowKey seen;
    // A queued receiver, as the calendar connects.
    QObject::connect(
        frame, &CStaffView::RowsRebuilt, frame,
        [&] { SendWindowMessage(frame, kStaffCurrentRowMessage, 0, std::intptr_t(&seen)); },
        Qt::QueuedConnection);
    env.settings.SetString("StaffListWndSelectedColumns", u"0");
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_EQ(rebuilt.count(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.employee, env.Employee(4)) << "the remembered row is current again";
    EXPECT_EQ(List().GetColumns().size(), 1u);
}

TEST_F(StaffViewTest, ThePeriodButtonsStepThePeriodAndTheTitleFollows)
{
    env.settings.SetBool("StaffTitleWndShowButtons", true);
    Show();
    CStaffTitleWnd& title = *frame->GetTitleWnd();
    EXPECT_NE(title.GetTitle().find(u"(5)"), std::u16string::npos) << Narrow(title.GetTitle());
    title.StepPeriod(true);
    EXPECT_EQ(DayNumber(env.settings.GetSetting("ViewEvaluationPeriodStart", true)->GetDate(0)),
              Day(2025, 2, 1));
    EXPECT_EQ(DayNumber(env.settings.GetSetting("ViewEvaluationPeriodEnd", true)->GetDate(0)),
              Day(2025, 2, 28));
}

// The title names the period as a year, a month or its first and last day;
// without a stored period it is the whole of this year.
TEST_F(StaffViewTest, TheTitleNamesThePeriod)
{
    ASSERT_TRUE(view_test::UseProgramResources());
    const qmt_clock::CFixedClock clock(2026, 7, 15);
    env.settings.SetBool("StaffTitleWndPeriodStartEnd", false);
    const struct
    {
        DayNumber start;
        DayNumber end;
        std::u16string period;
    } cases[] = {
        {0, 0, u"Year 2026"},
        {Day(2025, 1, 1), Day(2025, 12, 31), u"Year 2025"},
        {Day(2025, 2, 1), Day(2025, 2, 28), u"February 2025"},
    };
    for (const auto& c : cases) {
        if (c.start == 0) {
            env.settings.Remove("ViewEvaluationPeriodStart");
            env.settings.Remove("ViewEvaluationPeriodEnd");
        } else {
            env.settings.SetDate("ViewEvaluationPeriodStart", int(c.start));
            env.settings.SetDate("ViewEvaluationPeriodEnd", int(c.end));
        }
        delete frame;
        frame = nullptr;
        Show();
        const std::u16string title = frame->GetTitleWnd()->GetTitle();
        EXPECT_EQ(title.substr(0, title.find(u" / ")), c.period) << Narrow(title);
    }
    qmt_platform::SetCurrentResources(nullptr);
}

// The whole view with the bundled font, kept (VM_PLAN_TEST_IMAGES) to be
// looked at.
// Name 200, id 100, shift hours 100, Early 100, Vacation 120 pixels; the
// name column stays at the left.
TEST_F(StaffViewTest, HorizontalScrollingMovesByWholeScrollableColumns)
{
    pane.resize(400, 300);
    Show();
    ASSERT_EQ(List().GetColumns().size(), 5u);
    const QScrollBar* horizontal = List().findChild<QScrollBar*>(QStringLiteral("HorizontalScrollBar"));
    ASSERT_NE(horizontal, nullptr);
    EXPECT_FALSE(horizontal->isHidden());
    // The page right of the name column shows 200 of the 420 scrollable pixels.
    EXPECT_EQ(List().GetHorizontalMaximum(), 220);

    const struct
    {
        int code;
        int position;
        int skipped;
        int columnAt250; // the column under x = 250, right of the name column
    } steps[] = {
        {ScrollLineDown, 100, 1, 2}, // from 0 exactly the first scrollable column
        {ScrollLineDown, 200, 2, 3}, {ScrollLineUp, 100, 1, 2}, {ScrollBottom, 220, 3, 4},
        {ScrollLineDown, 220, 3, 4}, // nothing further right
        {ScrollPageUp, 20, 1, 2},    {ScrollTop, 0, 0, 1},      {ScrollLineUp, 0, 0, 1},
    };
    for (const auto& step : steps) {
        List().OnHScroll(step.code);
        SCOPED_TRACE(testing::Message() << "code " << step.code);
        EXPECT_EQ(List().GetHorizontalPosition(), step.position);
        EXPECT_EQ(List().SkippedColumns(), step.skipped);
        EXPECT_EQ(List().ColumnAt(250, false), step.columnAt250);
        EXPECT_EQ(List().ColumnAt(50, false), 0) << "the name column stays";
        EXPECT_EQ(horizontal->value(), step.position);
    }
    // The arrow keys scroll by columns too.
    QTest::keyClick(&List(), Qt::Key_Right);
    EXPECT_EQ(List().GetHorizontalPosition(), 100);
    QTest::keyClick(&List(), Qt::Key_Left);
    EXPECT_EQ(List().GetHorizontalPosition(), 0);

    // Wide enough for every column: no bar, position 0.
    pane.resize(700, 300);
    frame->setGeometry(pane.rect());
    QCoreApplication::processEvents();
    EXPECT_TRUE(horizontal->isHidden());
    EXPECT_EQ(List().GetHorizontalMaximum(), 0);
}

TEST_F(StaffViewTest, DraggingAHeaderBorderSetsAndWritesTheColumnWidth)
{
    Show();
    const int y = List().GetHeaderHeight() / 2;
    auto drag = [&](int from, int to) {
        QTest::mousePress(&List(), Qt::LeftButton, {}, QPoint(from, y));
        QTest::mouseMove(&List(), QPoint(to, y));
        QTest::mouseRelease(&List(), Qt::LeftButton, {}, QPoint(to, y));
    };
    // A press beside a border starts nothing; on the id column's right edge
    // (299) it does.
    EXPECT_EQ(List().ColumnAt(250, true), -1);
    EXPECT_EQ(List().ColumnAt(301, true), 1);
    drag(299, 299);
    EXPECT_FALSE(env.settings.Exists("StaffListWndPredefinedColumnWidth", false))
        << "no change, nothing written";

    drag(299, 259);
    EXPECT_EQ(List().GetColumnWidth(List().GetColumns()[1]), 60);
    EXPECT_EQ(env.settings.GetSetting("StaffListWndPredefinedColumnWidth", false)->GetString(u""),
              std::u16string(u"1:60"));

    // Far to the left the drag stops at the column's minimum width.
    drag(259, 5);
    EXPECT_EQ(List().GetColumnWidth(List().GetColumns()[1]), 7);
    // A shift-type column's width goes to the schedule's own key.
    const int earlyRight = 200 + 7 + 100 + 100 - 1;
    drag(earlyRight, earlyRight + 30);
    EXPECT_EQ(List().GetColumnWidth(List().GetColumns()[3]), 130);
    const char* key = env.settings.GetScheduleKey("StaffListWndShiftTypeColumnWidth");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(env.settings.GetSetting(key, false)->GetString(u""), std::u16string(u"1:130"));
}

TEST_F(StaffViewTest, CtrlEnterAndCtrlShiftHAreHostShortcutsOfTheList)
{
    struct CMainWindow : QWidget
    {
        std::vector<std::pair<std::uintptr_t, qmt_plan::ScheduleRowKey>> shown;
        bool event(QEvent* event) override
        {
            if (event->type() != qmt_controls::CWindowMessageEvent::EventType())
                return QWidget::event(event);
            auto* message = static_cast<qmt_controls::CWindowMessageEvent*>(event);
            if (message->message == 6135)
                shown.emplace_back(message->wParam,
                                   *reinterpret_cast<const qmt_plan::ScheduleRowKey*>(message->lParam));
            message->result = 1;
            message->accept();
            return true;
        }
    } mainWindow;
    services.host.mainWindow = &mainWindow;
    services.dataEntry.data = &env.data;
    services.dataEntry.settings = &env.settings;
    Show();
    auto commandOf = [&](int key, bool shift) {
        std::vector<qmt_shortcuts::IShortcut*> found(
            std::size_t(shortcuts.FindKeyCount(key, false, true, shift)));
        shortcuts.FindKey(key, false, true, shift, found.data());
        return found.size() == 1 && found[0]->GetTarget() == &List() ? found[0]->GetCommand() : -1;
    };
    EXPECT_EQ(commandOf(13, false), 1033);
    EXPECT_EQ(commandOf('H', true), 1034);

    ASSERT_TRUE(List().SelectRowByKey({false, 2, 2}));
    SendWindowMessage(&List(), kCommandMessage, 1034, 0);
    ASSERT_EQ(mainWindow.shown.size(), 1u);
    EXPECT_EQ(mainWindow.shown[0].first, 1u);
    EXPECT_EQ(mainWindow.shown[0].second.employee, env.Employee(2));

    // Ctrl+Enter opens the absences dialog for the current row; cancelled,
    // it changes nothing and says nothing.
    std::vector<int> boxes;
    qmt_platform::CScopedMessageBoxHook hook([&](const qmt_platform::MessageBoxRequest& request) {
        boxes.push_back(request.stringId);
        return qmt_platform::IDOK;
    });
    qmt_platform::CModalScript cancel({[](CDialog&) { return int(qmt_platform::IDCANCEL); }});
    SendWindowMessage(&List(), kCommandMessage, 1033, 0);
    EXPECT_EQ(cancel.Remaining(), 0u) << "the absences dialog did not open";
    EXPECT_TRUE(boxes.empty());
}

TEST_F(StaffViewTest, TheListsShortcutsCanBeSwitchedOff)
{
    env.settings.SetBool("StaffListWndIgnoreShortcuts", true);
    Show();
    EXPECT_EQ(shortcuts.FindKeyCount(13, false, true, false), 0);
    EXPECT_EQ(shortcuts.FindKeyCount('H', false, true, true), 0);
}

TEST_F(StaffViewTest, TheViewPaints)
{
    ASSERT_TRUE(view_test::UseProgramResources());
    env.settings.SetBool("StaffTitleWndShowButtons", true);
    Show();
    ASSERT_TRUE(List().SelectRowByKey({false, 2, 2}));
    QCoreApplication::processEvents();
    const QImage drawn = frame->grab().toImage().convertToFormat(QImage::Format_RGB32);
    KeepTestImage(drawn, "staff-view");
    EXPECT_EQ(drawn.size(), QSize(700, 300));
    // The title bar's yellow at its left edge, the selected row black.
    EXPECT_EQ(drawn.pixel(2, 2), qRgb(255, 255, 128));
}

// With custom colours the current row shows its employee's own colours in a
// frame of the selection colour.
TEST_F(StaffViewTest, CustomColoursFrameTheCurrentRowsFirstCell)
{
    env.settings.SetBool("StaffListWndCustomColors", true);
    Show();
    ASSERT_TRUE(List().SelectRowByKey({false, 2, 2}));
    env.Employee(2)->SetColorNameBk(0x0000FF); // red
    const QImage drawn = List().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int y =
        List().GetHeaderHeight() + List().GetRowHeight() * List().GetCurrentRow() + List().GetRowHeight() / 2;
    EXPECT_EQ(drawn.pixel(0, y), qRgb(0, 0, 0)) << "the frame";
    EXPECT_EQ(drawn.pixel(List().GetColumnWidth(List().GetColumns()[0]) - 4, y), qRgb(255, 0, 0)) << "inside";
    EXPECT_EQ(drawn.pixel(List().GetColumnWidth(List().GetColumns()[0]) + 20, y), qRgb(0, 0, 0))
        << "the next cell";
}

// Every setting of the list's and the title's look, one at a time on a new
// view: the drawn pixel or the font it changes. Birch is the current row,
// below a group's row and beside other employees' rows; columns
// Name 0-199, id 200-299, shift hours, Early 400-499, Vacation 500-619;
// right of them the unused space.
TEST_F(StaffViewTest, EverySettingOfTheLooksIsReadAndDrawn)
{
    pane.resize(700, 320);
    env.settings.SetString("ViewGroupEmployees", u"1"); // group rows with their employees
    struct Probe
    {
        QImage list, title;
        CStaffListWnd* wnd;
        int header, row, current, group, employee;
        int Mid(int index) const { return header + row * index + row / 2; }
        QColor At(int x, int y) const { return list.pixelColor(x, y); }
        // Pixels of an area that are clearly red, or clearly dark (text is
        // drawn smoothed: only its cores have the full colour).
        int Count(const QRect& area, const std::function<bool(const QColor&)>& is) const
        {
            int count = 0;
            for (int y = area.top(); y <= area.bottom(); ++y)
                for (int x = area.left(); x <= area.right(); ++x)
                    count += is(list.pixelColor(x, y)) ? 1 : 0;
            return count;
        }
        int Red(const QRect& area) const
        {
            return Count(area, [](const QColor& c) { return c.red() > 150 && c.green() < 100 && c.blue() < 100; });
        }
        int Dark(const QRect& area) const
        {
            return Count(area, [](const QColor& c) { return c.lightness() < 100; });
        }
        QRect RowArea(int index, int left = 0, int right = 199) const
        {
            return QRect(QPoint(left, header + row * index + 2), QPoint(right, header + row * (index + 1) - 3));
        }
    };
    const QColor green(0, 160, 0), blue(0, 0, 255);
    const struct
    {
        const char* key;
        const char16_t* value;
        std::function<bool(const Probe&)> shows;
    } cases[] = {
        {"StaffListWndHeaderFontName", u"Other Face",
         [](const Probe& p) { return p.wnd->GetHeaderFont().family() == "Other Face"; }},
        {"StaffListWndHeaderFontSizeRatio", u"200",
         [](const Probe& p) { return p.wnd->GetHeaderFont().pointSizeF() == 18.0; }},
        {"StaffListWndHeaderBoldFont", u"1", [](const Probe& p) { return p.wnd->GetHeaderFont().bold(); }},
        {"StaffListWndHeaderItalicFont", u"1", [](const Probe& p) { return p.wnd->GetHeaderFont().italic(); }},
        {"StaffListWndListRowFontSizeRatio", u"150",
         [](const Probe& p) { return p.wnd->GetRowFont().pointSizeF() == 13.5; }},
        {"StaffListWndListRowItalicFont", u"1", [](const Probe& p) { return p.wnd->GetRowFont().italic(); }},
        {"StaffListWndHeaderTextColor", u"#FF0000",
         [&](const Probe& p) { return p.Red(QRect(0, 1, 190, p.header - 3)) > 0; }},
        {"StaffListWndHeaderBackgroundColor", u"#0000FF", [&](const Probe& p) { return p.At(1, 1) == blue; }},
        {"StaffListWndHeaderVerticalBorderColor", u"#0000FF",
         [&](const Probe& p) { return p.At(199, p.header / 2) == blue; }},
        {"StaffListWndHeaderVerticalBorderWidth", u"5",
         [&](const Probe& p) { return p.At(197, p.header / 2) == QColor(Qt::black); }},
        {"StaffListWndHeaderHorizontalBorderColor", u"#0000FF",
         [&](const Probe& p) { return p.At(150, p.header - 1) == blue; }},
        {"StaffListWndHeaderHorizontalBorderWidth", u"5",
         [&](const Probe& p) { return p.At(150, p.header - 3) == QColor(Qt::black); }},
        {"StaffListWndHeaderAlign", u"2",
         [&](const Probe& p) {
             return p.Dark(QRect(0, 1, 60, p.header - 3)) == 0 && p.Dark(QRect(120, 1, 75, p.header - 3)) > 0;
         }},
        {"StaffListWndListRowVerticalBorderColor", u"#0000FF",
         [&](const Probe& p) { return p.At(199, p.Mid(p.employee)) == blue; }},
        {"StaffListWndListRowVerticalBorderWidth", u"5",
         [&](const Probe& p) { return p.At(197, p.Mid(p.employee)) == QColor(Qt::black); }},
        {"StaffListWndListRowHorizontalBorderColor", u"#0000FF",
         [&](const Probe& p) { return p.At(150, p.header + p.row * (p.employee + 1) - 1) == blue; }},
        {"StaffListWndListRowHorizontalBorderWidth", u"5",
         [&](const Probe& p) { return p.At(150, p.header + p.row * (p.employee + 1) - 3) == QColor(Qt::black); }},
        {"StaffListWndListRowGroupTextColor", u"#FF0000",
         [&](const Probe& p) { return p.Red(p.RowArea(p.group)) > 0; }},
        {"StaffListWndListRowGroupBackgroundColor", u"#00A000",
         [&](const Probe& p) { return p.At(1, p.Mid(p.group)) == green; }},
        {"StaffListWndListRowEmployeeTextColor", u"#FF0000",
         [&](const Probe& p) { return p.Red(p.RowArea(p.employee)) > 0; }},
        {"StaffListWndListRowEmployeeBackgroundColor", u"#00A000",
         [&](const Probe& p) { return p.At(1, p.Mid(p.employee)) == green; }},
        {"StaffListWndListRowSelectedTextColor", u"#FF0000",
         [&](const Probe& p) { return p.Red(p.RowArea(p.current)) > 0; }},
        {"StaffListWndListRowSelectedBackgroundColor", u"#00A000",
         [&](const Probe& p) { return p.At(1, p.Mid(p.current)) == green; }},
        {"StaffListWndUnusedSpaceBkColor", u"#00A000",
         [&](const Probe& p) { return p.At(p.list.width() - 5, 2) == green; }},
        {"StaffTitleWndBorderColor", u"#0000FF",
         [&](const Probe& p) { return p.title.pixelColor(10, p.title.height() - 1) == blue; }},
        {"StaffTitleWndBorderWidth", u"5",
         [&](const Probe& p) { return p.title.pixelColor(10, p.title.height() - 2) == QColor(Qt::black); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        env.settings.SetString(c.key, c.value);
        Show();
        ASSERT_TRUE(List().SelectRowByKey({false, 2, 2})); // Birch, below the group's row
        QCoreApplication::processEvents();
        Probe probe{List().grab().toImage().convertToFormat(QImage::Format_RGB32),
                    frame->GetTitleWnd()->grab().toImage().convertToFormat(QImage::Format_RGB32),
                    &List(),
                    List().GetHeaderHeight(),
                    List().GetRowHeight(),
                    List().GetCurrentRow(),
                    -1,
                    -1};
        const auto& rows = frame->GetSelection().m_rows;
        for (int i = 0; i < int(rows.size()); ++i) {
            if (i == probe.current)
                continue;
            int& kind = rows[std::size_t(i)]->group != nullptr ? probe.group : probe.employee;
            if (kind < 0)
                kind = i;
        }
        ASSERT_GT(probe.current, 0);
        ASSERT_GE(probe.group, 0);
        ASSERT_GE(probe.employee, 0);
        EXPECT_TRUE(c.shows(probe));
        KeepTestImage(probe.list, (std::string("staff-list-") + c.key).c_str());
        env.settings.Remove(c.key);
        delete frame;
        frame = nullptr;
    }
}

TEST_F(StaffViewTest, ADoubleClickOnATypeColumnsHeaderOpensThatTypesDialog)
{
    view_test::CRecordingMainWindow mainWindow;
    services.host.mainWindow = &mainWindow;
    Show();
    const int header = List().GetHeaderHeight() / 2;
    const int row = List().GetHeaderHeight() + List().GetRowHeight() / 2;
    const struct
    {
        QPoint at;
        unsigned message; // 0: none
        std::uintptr_t item;
    } cases[] = {
        {{450, header}, 6224, std::uintptr_t(env.data.GetShiftTypes()->GetByID(1))},
        {{550, header}, 6225, std::uintptr_t(env.data.GetLeaveTypes()->GetByID(1))},
        {{50, header}, 0, 0},  // the name column's header
        {{250, header}, 0, 0}, // the id column's header
        {{650, header}, 0, 0}, // right of the last column
        {{650, row}, 0, 0},    // a row, but right of the last column
    };
    for (const auto& c : cases) {
        mainWindow.messages.clear();
        QTest::mouseDClick(&List(), Qt::LeftButton, {}, c.at);
        if (c.message == 0) {
            EXPECT_TRUE(mainWindow.messages.empty()) << c.at.x() << "," << c.at.y();
            continue;
        }
        ASSERT_EQ(mainWindow.messages.size(), 1u) << c.at.x();
        EXPECT_EQ(mainWindow.messages[0].first, c.message);
        EXPECT_EQ(mainWindow.messages[0].second, c.item);
    }
    // A row inside a column opens the row's own dialog.
    mainWindow.messages.clear();
    QTest::mouseDClick(&List(), Qt::LeftButton, {}, QPoint(50, row));
    ASSERT_EQ(mainWindow.messages.size(), 1u);
    EXPECT_TRUE(mainWindow.messages[0].first == 6226 || mainWindow.messages[0].first == 6227);
}

// Closing a schedule drops its type columns' widths and starts the list at
// its top left; opening one starts it there too, also while hidden.
TEST_F(StaffViewTest, OpeningOrClosingAScheduleStartsTheListAtItsTopLeft)
{
    pane.resize(400, 110);
    Show();
    auto scrollAway = [&] {
        List().OnHScroll(ScrollBottom);
        List().SelectRow(int(frame->GetSelection().m_rows.size()) - 1);
        EXPECT_GT(List().GetHorizontalPosition(), 0);
        EXPECT_GT(List().GetScrollPosition(), 0);
    };
    const StaffListColumn vacation = List().GetColumns().at(4);
    List().SetColumnWidth(vacation, 150);
    scrollAway();
    events.Fire(qmt_app_api::AppEventScheduleClosing, false);
    EXPECT_EQ(List().GetHorizontalPosition(), 0);
    EXPECT_EQ(List().GetScrollPosition(), 0);
    EXPECT_EQ(List().GetColumnWidth(vacation), 120) << "the closed schedule's width is gone";

    scrollAway();
    SendWindowMessage(frame, 6044, 0, 0); // hidden
    events.Fire(qmt_app_api::AppEventScheduleOpened, false);
    EXPECT_EQ(List().GetHorizontalPosition(), 0);
    EXPECT_EQ(List().GetScrollPosition(), 0);
}

// Stored widths come back from their own keys: the kinds' widths from
// their key (not from the order of the columns), the type columns' from the
// schedule's keys, each held within the minimum and maximum width.
TEST_F(StaffViewTest, StoredColumnWidthsAreReadBackFromTheirKeys)
{
    pane.resize(900, 300);
    env.settings.SetString("StaffListWndColumnSortOrder", u"1:3,22:2");
    env.settings.SetString("StaffListWndPredefinedColumnWidth", u"1:60,22:1000");
    for (const auto& [key, pairs] : {std::pair{"StaffListWndShiftTypeColumnWidth", u"1:1"},
                                     std::pair{"StaffListWndLeaveTypeColumnWidth", u"1:90"}}) {
        const char* scheduleKey = env.settings.GetScheduleKey(key);
        ASSERT_NE(scheduleKey, nullptr);
        env.settings.SetString(scheduleKey, pairs);
    }
    Show();
    // Read again now that the list knows its width (the maximum follows it).
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    auto widthOf = [&](int kind) {
        for (const StaffListColumn& column : List().GetColumns())
            if (column.kind == kind)
                return List().GetColumnWidth(column);
        ADD_FAILURE() << "no column of kind " << kind;
        return -1;
    };
    const struct
    {
        int kind;
        int width;
    } widths[] = {
        {0, 200},  // no stored width: the name column's default
        {1, 60},   // stored
        {22, 750}, // stored 1000, lowered to the maximum
        {33, 6},   // stored 1, raised to twice the border capture width
        {34, 90},  // stored under the schedule's key
    };
    for (const auto& w : widths)
        EXPECT_EQ(widthOf(w.kind), w.width) << "kind " << w.kind;

    // A width set in the list is written and read again after a reload.
    for (const StaffListColumn& column : List().GetColumns())
        if (column.kind == 1)
            List().SetColumnWidth(column, 75);
    EXPECT_EQ(env.settings.GetSetting("StaffListWndPredefinedColumnWidth", false)->GetString(u""),
              std::u16string(u"1:75,22:1000"));
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_EQ(widthOf(1), 75);
    EXPECT_EQ(widthOf(34), 90);

    // The least width is the stored minimum (3) or twice the border capture
    // width, whichever is more; a capture below 2 counts as 1.
    const struct
    {
        int capture;
        int width;
    } captures[] = {{0, 3}, {1, 3}, {2, 4}, {5, 10}};
    for (const auto& c : captures) {
        env.settings.SetInt("StaffListWndBorderRangeCapture", c.capture);
        events.Fire(qmt_app_api::AppEventSettingsChanged, false);
        EXPECT_EQ(widthOf(33), c.width) << "capture " << c.capture;
    }
    env.settings.Remove("StaffListWndBorderRangeCapture");
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);

    // Without an open schedule the schedule's keys are neither read nor
    // written.
    env.settings.scheduleId.clear();
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_EQ(widthOf(33), 100);
    EXPECT_EQ(widthOf(34), 120);
    for (const StaffListColumn& column : List().GetColumns())
        if (column.kind == kStaffColumnShiftTypes)
            List().SetColumnWidth(column, 80);
    EXPECT_FALSE(env.settings.Exists("", false));
}

// The reload after a settings change runs under the wait cursor and gives
// the cursor back when it ends.
TEST_F(StaffViewTest, TheSettingsReloadRunsUnderTheWaitCursor)
{
    Show();
    std::vector<bool> waiting;
    QObject::connect(frame, &CStaffView::RowsRebuilt, frame, [&] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        waiting.push_back(cursor != nullptr && cursor->shape() == Qt::WaitCursor);
    });
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_EQ(waiting, std::vector<bool>{true});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Every employee works under a model of its own basic type, each model
// holding different figures in every field, so that a figure read from the
// wrong field or shown for the wrong type shows.
CFixtureSchedule WorkingTimeSchedule()
{
    CFixtureSchedule s = Schedule();
    for (int type = 1; type <= 5; ++type)
        s.Add(
             "working_time_model",
             "\"id\": " + std::to_string(type) + ", \"name\": \"Type " + std::to_string(type) +
                 "\", \"basic_type\": " + std::to_string(type) +
                 ", \"daily_hours\": 8, \"weekly_hours\": 40, \"monthly_hours\": 154, \"total_hours\": 1500, "
                 "\"monday_hours\": 9, \"tuesday_hours\": 9, \"wednesday_hours\": 8, \"thursday_hours\": 8, "
                 "\"friday_hours\": 4, \"saturday_hours\": 0.5, \"sunday_hours\": 0, "
                 "\"workdays\": \"11111000\"")
            .WorkingTime(type, type, type, Day(2025, 1, 1));
    return s;
}

class StaffWorkingTimeTest : public StaffViewTest
{
protected:
    StaffWorkingTimeTest() : StaffViewTest(WorkingTimeSchedule()) {}
};

// Daily hours for the daily, weekly, monthly and total types; weekly hours
// for the weekly type and the sum of the day hours for the per-weekday
// type; monthly and total hours for their own type only.
TEST_F(StaffWorkingTimeTest, TheWorkingTimeColumnsFollowTheModelsBasicType)
{
    const qmt_clock::CFixedClock clock(2025, 3, 3);
    env.settings.SetString("StaffListWndSelectedColumns", u"13,14,15,16");
    Show();
    ASSERT_EQ(List().GetColumns().size(), 5u);
    const struct
    {
        const char16_t* employee;
        const char16_t* daily;
        const char16_t* weekly;
        const char16_t* monthly;
        const char16_t* total;
    } rows[] = {
        {u"Ash", u"8.00", u"", u"", u""},         // daily
        {u"Birch", u"8.00", u"40.00", u"", u""},  // weekly
        {u"Bramble", u"", u"38.50", u"", u""},    // per weekday
        {u"Cedar", u"8.00", u"", u"154.00", u""}, // monthly
        {u"Fir", u"8.00", u"", u"", u"1500.00"},  // total
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(Narrow(row.employee));
        EXPECT_EQ(Narrow(Cell(row.employee, 1)), Narrow(row.daily));
        EXPECT_EQ(Narrow(Cell(row.employee, 2)), Narrow(row.weekly));
        EXPECT_EQ(Narrow(Cell(row.employee, 3)), Narrow(row.monthly));
        EXPECT_EQ(Narrow(Cell(row.employee, 4)), Narrow(row.total));
    }
    KeepTestImage(frame->grab().toImage(), "staff-working-times");
}

// Annual leave is entitled: Birch holds 30 days and 2 carried over for 2025
// and took two days in February; Ash has no entitlement of its own and
// takes the type's default of 25 days.
CFixtureSchedule EntitlementSchedule()
{
    CFixtureSchedule s = Schedule();
    s.LeaveType(2, "Annual", "A", "\"entitled\": true, \"default_entitlement_in_days\": 25")
        .Absence(3, 2, 2, Day(2025, 2, 3))
        .Absence(4, 2, 2, Day(2025, 2, 4))
        .Add("leave_entitlement",
             "\"id\": 1, \"employee_id\": 2, \"leave_type_id\": 2, \"year\": 2025, "
             "\"entitlement\": 30, \"remaining_from_previous_year\": 2, \"in_days\": true");
    return s;
}

class StaffEntitlementTest : public StaffViewTest
{
protected:
    StaffEntitlementTest() : StaffViewTest(EntitlementSchedule()) {}
};

// Over one calendar year an entitled leave type shows the days taken and
// what remains of the entitlement (with the carried-over days); over any
// other period, or for a type without entitlement, only the days taken.
TEST_F(StaffEntitlementTest, LeaveCellsShowTheRemainderOnlyOverOneCalendarYear)
{
    env.settings.SetString("StaffListWndSelectedColumns", u"34");
    const struct
    {
        DayNumber end;
        const char* birchAnnual;
        const char* ashAnnual;
    } cases[] = {
        {Day(2025, 12, 31), "2.00 / 30.00", "0.00 / 25.00"},
        {Day(2025, 12, 30), "2.00", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.birchAnnual);
        env.settings.SetDate("ViewEvaluationPeriodEnd", int(c.end));
        delete frame;
        frame = nullptr;
        Show();
        ASSERT_EQ(List().GetColumns().size(), 3u);
        ASSERT_EQ(List().GetColumns()[1].header, u"Annual");
        EXPECT_EQ(Narrow(Cell(u"Birch", 1)), c.birchAnnual);
        EXPECT_EQ(Narrow(Cell(u"Ash", 1)), c.ashAnnual);
        EXPECT_EQ(Narrow(Cell(u"Birch", 2)), "2.00") << "Vacation carries no entitlement";
    }
}

// Birch (two days of Vacation) may only be read by the restricted users 50
// to 52, who see such absences as they are (0), anonymised (1) or not at
// all (2); Ash may be written.
CFixtureSchedule RestrictedUsersSchedule()
{
    CFixtureSchedule s = Schedule();
    for (int display = 0; display <= 2; ++display) {
        const int user = 50 + display;
        s.User(user, user, "restricted", "\"read_only_absences_display\": " + std::to_string(display))
            .EmployeeAccess(2 * user, user, 1, "read-and-write")
            .EmployeeAccess(2 * user + 1, user, 2, "read-only");
    }
    // Users whose rights narrow the columns; the restricted ones write Ash
    // and read Birch.
    const struct
    {
        int user;
        const char* rights;
        const char* extra;
    } users[] = {
        {60, "restricted", "\"staff_table_minimized\": true"},
        {61, "restricted", "\"employee_master_data_visibility_restriction\": 2"},
        {62, "restricted", "\"statistics_restriction\": 2"},
        {63, "read-only", "\"read_only_absences_display\": 1"},
        {64, "read-only",
         "\"employee_master_data_visibility_restriction\": 1, \"read_only_absences_display\": 0"},
        {65, "restricted", "\"employee_master_data_visibility_restriction\": 1"},
    };
    for (const auto& u : users) {
        s.User(u.user, u.user, u.rights, u.extra);
        if (std::string(u.rights) == "restricted")
            s.EmployeeAccess(2 * u.user, u.user, 1, "read-and-write")
                .EmployeeAccess(2 * u.user + 1, u.user, 2, "read-only");
    }
    return s;
}

class StaffRestrictedUserTest : public StaffViewTest
{
protected:
    StaffRestrictedUserTest() : StaffViewTest(RestrictedUsersSchedule()) {}
};

// The leave cells of an employee the user may only read are empty unless
// the user sees such absences as they are; the other statistics stay.
TEST_F(StaffRestrictedUserTest, LeaveCellsOfReadOnlyEmployeesFollowTheAbsencesDisplay)
{
    const struct
    {
        int collaborator;
        int rights;
        const char16_t* birchLeave;
        const char16_t* ashLeave;
    } cases[] = {
        {50, 2, u"2.00", u"0.00"}, // display 0: shown as they are
        {51, 2, u"", u"0.00"},     // display 1: anonymised, not counted
        {52, 2, u"", u"0.00"},     // display 2: not shown
        {40, 0, u"2.00", u"0.00"}, // full rights: every employee may be written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collaborator);
        delete frame;
        frame = nullptr;
        env.LogIn(c.collaborator, c.rights);
        Show();
        ASSERT_EQ(List().GetColumns().size(), 5u);
        ASSERT_EQ(List().GetColumns()[4].kind, kStaffColumnLeaveTypes);
        EXPECT_EQ(Narrow(Cell(u"Birch", 4)), Narrow(c.birchLeave));
        EXPECT_EQ(Narrow(Cell(u"Ash", 4)), Narrow(c.ashLeave));
        EXPECT_EQ(Narrow(Cell(u"Birch", 3)), "0") << "the shift counts stay";
    }
}

// The user's rights decide the columns: no user shows no type columns, a
// minimised staff table only the name; a restriction of 2 (or of 1 for a
// user who is read-only everywhere) takes the master data or the
// statistics away, and absences shown read-only to such a user the leave
// columns. A restriction of 1 for a restricted user keeps the column and
// empties the cells of the employees it may only read.
TEST_F(StaffRestrictedUserTest, TheUsersRightsDecideTheColumnsAndTheirCells)
{
    env.settings.SetString("StaffListWndSelectedColumns", u"0,3,22,33,34");
    const struct
    {
        int collaborator; // -1: nobody logged in
        int rights;
        std::vector<int> kinds;
        const char* birchGroups; // the groups column of a read-only employee
    } cases[] = {
        {40, 0, {0, 3, 22, 33, 34}, "Ward"}, {-1, 0, {0, 3, 22}, ""},         {60, 2, {0}, nullptr},
        {61, 2, {0, 22, 33, 34}, nullptr},   {62, 2, {0, 3}, "Ward"},         {63, 1, {0, 3, 22, 33}, "Ward"},
        {64, 1, {0, 22, 33, 34}, nullptr},   {65, 2, {0, 3, 22, 33, 34}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.collaborator);
        delete frame;
        frame = nullptr;
        if (c.collaborator < 0)
            env.LogOut();
        else
            env.LogIn(c.collaborator, c.rights);
        Show();
        const std::vector<int> kinds = ColumnKinds();
        EXPECT_EQ(kinds, c.kinds);
        if (c.birchGroups != nullptr && kinds.size() > 1 && kinds[1] == 3) {
            EXPECT_EQ(Narrow(Cell(u"Birch", 1)), c.birchGroups);
        }
    }
}

// An order value below the name column's puts the leave-type columns first;
// the first of them is then the fixed column.
TEST_F(StaffViewTest, AnOrderValueBelowTheNamesPutsTheLeaveTypesFirst)
{
    env.settings.SetString("StaffListWndColumnSortOrder", u"34:-1");
    Show();
    EXPECT_EQ(ColumnKinds(), (std::vector<int>{34, 0, 1, 22, 33}));
    List().OnHScroll(ScrollBottom);
    EXPECT_EQ(List().ColumnAt(5, false), 0) << "the leave-type column stays in place";
}

// ---- the settings page, in a host dialog of the test's own

class StaffSettingsPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        ASSERT_TRUE(view_test::UseProgramResources());
    }
    void TearDown() override { qmt_platform::SetCurrentResources(nullptr); }

    CViewSettingsChildStaffViewDlg& Open()
    {
        std::array<char16_t, 512> names{};
        auto* page = static_cast<CViewSettingsChildStaffViewDlg*>(
            CreateViewSettingsPage<CViewSettingsChildStaffViewDlg>(&host, names.data(), &settings, 28000,
                                                                   28001));
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(std::u16string(names.data() + 256), qmt_platform::ResString(28001));
        EXPECT_EQ(SendWindowMessage(page, kPageLoadMessage, 0, 0), 1);
        return *page;
    }
    void Ok(CViewSettingsChildStaffViewDlg& page)
    {
        bool may = false;
        EXPECT_EQ(SendWindowMessage(&page, kPageMayApplyMessage, reinterpret_cast<std::uintptr_t>(&may), 0),
                  1);
        EXPECT_TRUE(may);
        EXPECT_EQ(SendWindowMessage(&page, kPageSaveMessage, 0, 0), 1);
    }
    static QListWidgetItem* Item(CViewSettingsChildStaffViewDlg& page, int kind)
    {
        return page.Control<CCheckListBoxCtrl>(1187)->List().item(kind);
    }

    QWidget host;
    CFakeSettings settings;
};

TEST_F(StaffSettingsPageTest, OpeningAndOkWritesNothing)
{
    settings.SetString("StaffListWndSelectedColumns", u"2, 5, abc");
    settings.SetInt("StaffListWndDefaultLeaveTypeColumnWidth", 90);
    const int before = settings.GetCount();
    auto& page = Open();
    EXPECT_EQ(page.Control<CCheckListBoxCtrl>(1187)->List().count(), 35);
    EXPECT_EQ(Item(page, 5)->checkState(), Qt::Checked);
    EXPECT_EQ(Item(page, 19)->checkState(), Qt::Unchecked);
    EXPECT_FALSE(Item(page, 0)->flags() & Qt::ItemIsEnabled) << "the name column cannot be left out";
    KeepTestImage(page.grab().toImage(), "staff-view-settings");
    Ok(page);
    EXPECT_EQ(settings.GetCount(), before);
    EXPECT_EQ(
        QString::fromStdU16String(settings.GetSetting("StaffListWndSelectedColumns", true)->GetString(u"")),
        "2, 5, abc");
}

TEST_F(StaffSettingsPageTest, SavingWritesTheCheckedColumnsAndChangedValues)
{
    auto& page = Open();
    for (int kind = 0; kind < 35; ++kind)
        Item(page, kind)->setCheckState(kind == 5 || kind == 33 ? Qt::Checked : Qt::Unchecked);
    page.Control<CIntEdit>(1202)->setText("150");
    page.Control<CIntEdit>(1200)->setText("5000");
    page.Control<QCheckBox>(1185)->setChecked(false);
    Ok(page);
    EXPECT_EQ(settings.GetSetting("StaffListWndDefaultShiftTypeColumnWidth", true)->GetInt(0), 750)
        << "the widths' maximum";
    EXPECT_EQ(
        QString::fromStdU16String(settings.GetSetting("StaffListWndSelectedColumns", true)->GetString(u"")),
        "0,5,33");
    EXPECT_EQ(settings.GetSetting("StaffListWndDefaultLeaveTypeColumnWidth", true)->GetInt(0), 150);
    EXPECT_FALSE(settings.GetSetting("StaffTitleWndPeriodStartEnd", true)->GetBool(true));
    EXPECT_FALSE(settings.Exists("StaffListWndDefaultPredefinedColumnWidth", true));
    EXPECT_FALSE(settings.Exists("StaffListWndCustomColors", true));
}

} // namespace
