// The statistics column right of the schedule grid on the real data module:
// the figures of each plan line (planned and target hours and their
// difference over the evaluation period, as the data module answers them),
// their precision and separator, who may see them, the line kinds, the
// caption, and the column's place in the top pane.

#include "ScheduleStatisticsWnd.h"

#include "PlanTestKit.h"
#include "RecordingMainWindow.h"
#include "TestApplication.h"
#include "ScheduleTopGridWnd.h"
#include "ScheduleTopWnd.h"
#include "ScheduleView.h"
#include "ScheduleTopRowHeaderWnd.h"
#include "ScheduleWnd.h"
#include "TextWnd.h"
#include "TimeBarWnd.h"
#include "ViewFactory.h"
#include "ViewTestResources.h"

#include <AppEvents.h>
#include <PainterDC.h>
#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScrollBar>
#include <QtText.h>
#include <ResourceLibrary.h>
#include <Shortcuts.h>
#include <WindowMessage.h>
#include <gtest/gtest.h>
#include <string>

using namespace plan_test;

namespace {

using view_test::EnsureApplication;

// Ward holds Ash (Early, 8 h, on the 1st, 2nd, 3rd, 6th and 7th of January:
// 40 h in the first week) and Birch (one Late shift of 7.5 h on the 2nd).
// Planner 60 sees statistics only of employees he may change: Ash, not Birch;
// planner 61 sees none. With a model, Birch works 8 hours on weekdays.
CFixtureSchedule Schedule(bool withModel = false)
{
    const std::uint32_t jan1 = Day(2025, 1, 1);
    CFixtureSchedule s;
    s.Group(1, "Root").Group(2, "Ward", 1, 1);
    s.Employee(1, "Ash").Employment(1, 1, jan1).Membership(1, 1, 2, jan1);
    s.Employee(2, "Birch").Employment(2, 2, jan1).Membership(2, 2, 2, jan1);
    s.ShiftType(1, "Early", "E", 6 * 60, 14 * 60, 8);
    s.ShiftType(2, "Late", "L", 14 * 60, 21 * 60 + 30, 7.5);
    int item = 1;
    for (int day : {1, 2, 3, 6, 7})
        s.FixedShift(item++, 1, 1, Day(2025, 1, day));
    s.FixedShift(item++, 2, 2, Day(2025, 1, 2));
    s.User(60, 60, "restricted", "\"statistics_restriction\": 1");
    s.EmployeeAccess(1, 60, 1, "read-and-write");
    s.EmployeeAccess(2, 60, 2, "read-only");
    s.User(61, 61, "restricted", "\"statistics_restriction\": 2");
    s.EmployeeAccess(3, 61, 1, "read-and-write");
    s.EmployeeAccess(4, 61, 2, "read-and-write");
    if (withModel)
        s.Model(1, "11111000", 8).WorkingTime(1, 2, 1, jan1);
    return s;
}

class ScheduleStatisticsTest : public ::testing::Test
{
protected:
    explicit ScheduleStatisticsTest(const CFixtureSchedule& schedule = Schedule())
        : env((EnsureApplication(), schedule))
    {
        env.LogIn(40, 0); // a planner with every right
        services.plan = qmt_plan::GetPlanServices();
        services.host.events = &events;
        services.host.shortcuts = &shortcuts;
        env.settings.SetInt("ViewGroupEmployees", 1);
        env.settings.SetDate("ScheduleWndFirstVisibleDate", int(Day(2025, 1, 1)));
        env.settings.SetDate("ViewEvaluationPeriodStart", int(Day(2025, 1, 1)));
        env.settings.SetDate("ViewEvaluationPeriodEnd", int(Day(2025, 1, 7)));
        env.settings.SetBool("ScheduleTopWndShowStatisticsWindow", true);
        pane.resize(900, 420);
    }
    ~ScheduleStatisticsTest() override { delete frame; }

    CScheduleView& Show()
    {
        if (frame == nullptr)
            frame = static_cast<CScheduleView*>(CViewFactory(services).CreateViewFrame(ScheduleViewIndex, &pane));
        pane.show();
        frame->setGeometry(pane.rect());
        frame->show();
        qmt_controls::SendWindowMessage(frame, kViewActivationMessage, 1, 0);
        return *frame;
    }
    CScheduleTopWnd& Top() { return *frame->GetScheduleWnd()->GetTopWnd(); }
    CScheduleStatisticsWnd& Statistics() { return *Top().GetStatisticsWnd(); }
    qmt_data::IEmployee* Employee(int id) { return env.data.GetEmployees()->GetByID(id); }

    CPlanTestEnvironment env;
    CAppEvents events;
    CShortcuts shortcuts;
    ViewServices services;
    QWidget pane;
    CScheduleView* frame = nullptr;
};

TEST_F(ScheduleStatisticsTest, FiguresFollowThePrecisionAndTheDecimalSeparator)
{
    struct Case
    {
        int precision;
        const char16_t* separator;
        int employee;
        const char16_t* planned;
    };
    // Without a working-time model the target is 0 and the difference the
    // planned hours.
    const Case cases[] = {
        {2, u".", 1, u"40.00"}, {2, u".", 2, u"7.50"},  {-3, u".", 1, u"40"},
        {-3, u".", 2, u"7.5"},  {0, u".", 2, u"8"},     {2, u",", 2, u"7,50"},
        {-3, u",", 2, u"7,5"},  {1, u",", 1, u"40,0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "precision " << c.precision << ", employee " << c.employee);
        env.settings.SetInt("ScheduleStatisticsWndValuePrecision", c.precision);
        env.settings.SetString("DecimalSeparatorAlways", c.separator);
        Show();
        StatisticsFigures figures;
        ASSERT_TRUE(Statistics().GetFigures(Employee(c.employee), 0, figures));
        EXPECT_EQ(figures.planType, 0);
        EXPECT_EQ(figures.planned, c.planned);
        EXPECT_EQ(figures.difference, c.planned);
        EXPECT_EQ(figures.target, Statistics().m_valueFormatter.Format(0.0));
    }
}

TEST_F(ScheduleStatisticsTest, RestrictedUserSeesFiguresOnlyOfEmployeesHeMayChange)
{
    const struct
    {
        int user;
        int employee;
        const char16_t* planned; // empty: the line shows no numbers
    } cases[] = {
        {60, 1, u"40.00"}, // may change Ash
        {60, 2, u""},      // may only read Birch
        {61, 1, u""},      // sees no statistics at all
        {61, 2, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "user " << c.user << ", employee " << c.employee);
        env.LogIn(c.user, 2);
        Show();
        StatisticsFigures figures;
        // The line stays a plan line, only without numbers.
        ASSERT_TRUE(Statistics().GetFigures(Employee(c.employee), 0, figures));
        EXPECT_EQ(figures.planned, c.planned);
        if (figures.planned.empty()) {
            EXPECT_TRUE(figures.target.empty());
            EXPECT_TRUE(figures.difference.empty());
        }
    }

    env.LogOut();
    Show();
    StatisticsFigures nobody;
    EXPECT_TRUE(Statistics().GetFigures(Employee(1), 0, nobody));
    EXPECT_TRUE(nobody.planned.empty());
}

TEST_F(ScheduleStatisticsTest, TargetLineFirstThenActualThenNoFigures)
{
    // Predefined selection 4: target plan, actual plan, difference.
    env.settings.SetInt("ScheduleViewPredefinedEmployeeRowsSelection", 4);
    Show();
    ASSERT_EQ(Statistics().m_employeeRowKinds, (std::vector<int>{1, 0, 2}));
    StatisticsFigures target, actual, third;
    third.planned = u"untouched";
    ASSERT_TRUE(Statistics().GetFigures(Employee(1), 0, target));
    ASSERT_TRUE(Statistics().GetFigures(Employee(1), 1, actual));
    EXPECT_FALSE(Statistics().GetFigures(Employee(1), 2, third));
    EXPECT_EQ(target.planType, 1);
    EXPECT_EQ(target.planned, u"0.00"); // nothing in the target plan
    EXPECT_EQ(actual.planType, 0);
    EXPECT_EQ(actual.planned, u"40.00");
    EXPECT_EQ(third.planned, u"untouched");
}

// With three lines per employee the column's lines belong to the rows the
// grid's lines belong to: the current row is highlighted on each of its
// lines and a thick border ends every row.
TEST_F(ScheduleStatisticsTest, LinesBelongToTheRowsOfTheGridsLines)
{
    env.settings.SetInt("ScheduleViewPredefinedEmployeeRowsSelection", 4);
    Show();
    const int rows = int(Top().GetRowList()->m_rows.size());
    ASSERT_GE(rows, 3);
    const int lines = Top().LineOfRow(rows);
    ASSERT_EQ(lines, rows + 2 * 2) << "two employee rows of three lines";
    for (int line = 0; line < lines; ++line) {
        const bool lastOfRow = Top().RowOfLine(line + 1) != Top().RowOfLine(line);
        EXPECT_EQ(Statistics().GetRowBorderType(line, nullptr), lastOfRow ? 2 : 1) << "line " << line;
    }
    for (int row = 0; row < rows; ++row) {
        Top().SelectRow(row, false);
        for (int line = 0; line <= lines; ++line)
            EXPECT_EQ(Statistics().IsRowHighlighted(line), Top().RowOfLine(line) == row)
                << "row " << row << ", line " << line;
    }
}

TEST(StatisticsCaption, OnlyTheFirstTwoPlaceholdersTakeTheDates)
{
    struct Case
    {
        const char16_t* format;
        const char16_t* expected;
    };
    const Case cases[] = {
        {u"%s - %s", u"1/1/2025 - 1/7/2025"},
        {u"from %s", u"from 1/1/2025"},
        {u"%s to %s %s %d %n", u"1/1/2025 to 1/7/2025 %s %d %n"},
        {u"100% %", u"100% %"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatStatisticsCaption(c.format, u"1/1/2025", u"1/7/2025"), c.expected) << "format";
}

TEST_F(ScheduleStatisticsTest, ColumnTakesItsWidthRightOfTheGrid)
{
    env.settings.SetInt("ScheduleTopWndStatisticsWindowWidth", 180);
    Show();
    CScheduleStatisticsWnd& statistics = Statistics();
    ASSERT_TRUE(statistics.isVisible());
    EXPECT_EQ(statistics.width(), 180);
    const QWidget& grid = *reinterpret_cast<QWidget*>(Top().GetGrid());
    // The statistics splitter bar lies between the grid and the column.
    EXPECT_EQ(grid.geometry().right() + 1 + frame->GetScheduleWnd()->m_splitterBarWidth,
              statistics.geometry().left());
    // Narrower than three value columns: it scrolls by columns.
    ASSERT_GT(statistics.ValueColumnWidth(), 0);
    ASSERT_LT(180, 3 * statistics.ValueColumnWidth());
    EXPECT_EQ(statistics.HorizontalMaximum(), 3 * statistics.ValueColumnWidth() - 1);
    EXPECT_EQ(statistics.FirstVisibleColumn(), 0);
    EXPECT_TRUE(statistics.OnHScroll(ScrollLineDown));
    EXPECT_EQ(statistics.FirstVisibleColumn(), 1);
    statistics.OnHScroll(ScrollBottom);
    EXPECT_EQ(statistics.HorizontalPosition(), statistics.LastHorizontalPosition());
    EXPECT_FALSE(statistics.OnHScroll(ScrollLineDown));

    env.settings.SetBool("ScheduleTopWndShowStatisticsWindow", false);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_FALSE(statistics.isVisible());
    EXPECT_EQ(grid.geometry().right() + 1, Top().ClientRect().right() + 1);
}

// Until the planner sets a width, the column is as wide as its three value
// columns: at the default size it shows all three titles and figures whole,
// without a scroll bar.
TEST_F(ScheduleStatisticsTest, WithoutAStoredWidthTheThreeValuesShowWhole)
{
    // The program's own titles, so that their real widths are measured.
    ASSERT_TRUE(view_test::UseProgramResources());
    struct Stubs
    {
        ~Stubs() { qmt_platform::SetCurrentResources(nullptr); }
    } stubsAfterwards;
    qmt_plan::PlanServices program = qmt_plan::GetPlanServices();
    program.loadString = [](int id) { return qmt_platform::ResString(id); };
    qmt_plan::SetPlanServices(program);
    Show();
    CScheduleStatisticsWnd& statistics = Statistics();
    ASSERT_TRUE(statistics.isVisible());
    const int w = statistics.ValueColumnWidth();
    ASSERT_GT(w, 0);
    EXPECT_GE(statistics.width(), 3 * w);
    EXPECT_EQ(statistics.HorizontalMaximum(), 0);
    EXPECT_FALSE(statistics.GetHorizontalScrollBar()->isVisible());
    EXPECT_FALSE(env.settings.Exists("ScheduleTopWndStatisticsWindowWidth", false))
        << "nothing stored by itself";

    // Each title in the header font and each figure in the bold font, moved
    // in by the indent, fits its value column.
    qmt_draw::CImageDC measure(1, 1, statistics.logicalDpiY());
    qmt_draw::IDeviceContext& dc = measure.DC();
    const int indent = statistics.m_itemIndentRatio * statistics.m_rowHeight / 100;
    dc.SelectFont(statistics.HeaderFont());
    for (int title = 25200; title <= 25202; ++title) {
        const std::u16string text = qmt_plan::LoadPlanString(title);
        ASSERT_EQ(text.find(u"25"), std::u16string::npos) << "the program's title";
        EXPECT_LE(dc.GetTextExtent(text).cx + indent, w) << qmt_platform::ToQString(text).toStdString();
    }
    StatisticsFigures figures;
    ASSERT_TRUE(statistics.GetFigures(Employee(1), 0, figures));
    EXPECT_EQ(figures.difference, u"40.00") << "no target hours in the fixture";
    dc.SelectFont(statistics.m_boldFont);
    for (const std::u16string& figure :
         {figures.planned, figures.target, figures.difference, std::u16string(u"-9999.99")})
        EXPECT_LE(dc.GetTextExtent(figure).cx + indent, w) << qmt_platform::ToQString(figure).toStdString();
    plan_test::KeepTestImage(Top().grab().toImage(), "schedule-statistics-default");
}

TEST_F(ScheduleStatisticsTest, ANarrowColumnScrollsWithItsOwnBarAndShortensTheRowsPage)
{
    env.settings.SetInt("ScheduleTopWndStatisticsWindowWidth", 180);
    Show();
    CScheduleStatisticsWnd& statistics = Statistics();
    QScrollBar* bar = statistics.GetHorizontalScrollBar();
    const QScrollBar* rowsBar = Top().GetVerticalScrollBar();
    ASSERT_NE(bar, nullptr);
    const int w = statistics.ValueColumnWidth();
    ASSERT_LT(180, 3 * w);
    const int narrowPage = rowsBar->pageStep();

    // The bar lies along the bottom, under the rows, as wide as the column.
    ASSERT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->geometry().bottom(), statistics.height() - 1);
    EXPECT_EQ(bar->width(), statistics.width());
    EXPECT_EQ(statistics.RowsRect().bottom() + 1, bar->geometry().top());
    EXPECT_EQ(bar->maximum(), statistics.LastHorizontalPosition());
    plan_test::KeepTestImage(Top().grab().toImage(), "schedule-statistics-narrow");

    // The bar moves the columns, and scrolling requests move the bar.
    bar->setValue(bar->maximum());
    EXPECT_EQ(statistics.HorizontalPosition(), statistics.LastHorizontalPosition());
    EXPECT_GT(statistics.FirstVisibleColumn(), 0);
    EXPECT_TRUE(statistics.OnHScroll(ScrollTop));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(statistics.FirstVisibleColumn(), 0);

    // Wide enough for the three values: no bar, and the rows page of the
    // top pane is longer by the bar's height.
    env.settings.SetInt("ScheduleTopWndStatisticsWindowWidth", 3 * w + 10);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    ASSERT_EQ(statistics.width(), 3 * w + 10);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(statistics.HorizontalMaximum(), 0);
    EXPECT_EQ(rowsBar->pageStep(), narrowPage + statistics.HorizontalScrollBarHeight());
    EXPECT_EQ(statistics.RowsRect().bottom(), statistics.height() - 1);
}

TEST_F(ScheduleStatisticsTest, ScrolledToTheEndTheDifferenceIsInView)
{
    Show();
    CScheduleStatisticsWnd& statistics = Statistics();
    const int w = statistics.ValueColumnWidth();
    ASSERT_GT(w, 1);
    // Pages narrower than one value column, than two, than three.
    for (const int page : {w / 2, w + w / 2, 2 * w + w / 2}) {
        SCOPED_TRACE(testing::Message() << "page " << page << ", column " << w);
        statistics.SetLayout(QRect(0, 0, page, 10), QRect(0, 10, page, 10), QRect(0, 20, page, 2),
                             QRect(0, 22, page, 100));
        statistics.OnHScroll(ScrollTop);
        for (const int code : {int(ScrollBottom), int(ScrollPageDown), int(ScrollLineDown)}) {
            statistics.OnHScroll(code);
            const int first = statistics.FirstVisibleColumn();
            // The difference is the first column drawn or fits beside the
            // ones before it, and never scrolled out.
            EXPECT_LE(first, 2) << code;
            EXPECT_TRUE(first == 2 || (3 - first) * w <= page) << code;
        }
        // Dragging the bar's thumb past the end stops there too.
        statistics.OnHScroll(ScrollThumbTrack, statistics.HorizontalMaximum());
        EXPECT_LE(statistics.FirstVisibleColumn(), 2);
    }
}

TEST_F(ScheduleStatisticsTest, TheSplitterBeforeTheColumnSetsAndStoresItsWidth)
{
    env.settings.SetInt("ScheduleTopWndStatisticsWindowWidth", 180);
    Show();
    const int bar = frame->GetScheduleWnd()->m_splitterBarWidth;
    const int half = bar / 2;
    const QRect splitter = Top().StatisticsSplitterRect();
    ASSERT_EQ(splitter.width(), bar);
    // Time bar | splitter | column; the separator band ends at the splitter.
    EXPECT_EQ(Top().GetTimeBar()->geometry().right() + 1, splitter.left());
    EXPECT_EQ(Statistics().geometry().left(), splitter.right() + 1);
    EXPECT_EQ(Top().SeparatorBand().right() + 1, splitter.left());
    const int right = Top().ClientRect().right() + 1;
    mxt::CLineTracker& tracker = Top().GetStatisticsTracker();
    auto stored = [&] { return env.settings.GetSetting("ScheduleTopWndStatisticsWindowWidth", false)->GetInt(0); };

    // Escape keeps the width.
    Top().TrackStatisticsSplitter(Top().mapToGlobal(splitter.center()));
    ASSERT_TRUE(tracker.IsTracking());
    tracker.MouseMove(QPoint(splitter.center().x() - 100, 10));
    tracker.KeyPress(Qt::Key_Escape);
    EXPECT_EQ(Top().m_statisticsWidth, 180);
    EXPECT_EQ(Statistics().width(), 180);

    // Dragged to the left, the column widens; the width is stored.
    const int x = splitter.center().x() - 60;
    Top().TrackStatisticsSplitter(Top().mapToGlobal(splitter.center()));
    tracker.LeftButtonUp(QPoint(x, 10));
    EXPECT_EQ(Top().m_statisticsWidth, right - x - half);
    EXPECT_EQ(stored(), right - x - half);
    EXPECT_EQ(Statistics().width(), right - x - half);

    // Dragged past the right edge, it stops at the minimum width.
    Top().TrackStatisticsSplitter(Top().mapToGlobal(Top().StatisticsSplitterRect().center()));
    tracker.LeftButtonUp(QPoint(right + 50, 10));
    EXPECT_EQ(Top().m_statisticsWidth, Top().m_minStatisticsWidth);
    EXPECT_EQ(stored(), Top().m_minStatisticsWidth);

    // A double click fits the three value columns.
    const QPoint centre = Top().StatisticsSplitterRect().center();
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(centre), QPointF(Top().mapToGlobal(centre)),
                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Top(), &doubleClick);
    EXPECT_EQ(Top().m_statisticsWidth, 3 * Statistics().ValueColumnWidth());
    EXPECT_EQ(stored(), 3 * Statistics().ValueColumnWidth());
    EXPECT_EQ(Statistics().width(), 3 * Statistics().ValueColumnWidth());

    // Hidden: no splitter, and the band reaches the right edge.
    env.settings.SetBool("ScheduleTopWndShowStatisticsWindow", false);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_TRUE(Top().StatisticsSplitterRect().isEmpty());
    EXPECT_EQ(Top().SeparatorBand().right(), Top().ClientRect().right());
}

TEST_F(ScheduleStatisticsTest, TheRowHeadersStopBeforeTheColumn)
{
    env.settings.SetInt("ScheduleTopWndStatisticsWindowWidth", 180);
    Show();
    CScheduleWnd& wnd = *frame->GetScheduleWnd();
    wnd.TrackRowHeaderSplitter(Top().mapToGlobal(Top().RowHeaderSplitterRect().center()));
    ASSERT_TRUE(wnd.GetTracker().IsTracking());
    wnd.GetTracker().LeftButtonUp(QPoint(wnd.width() - 1, 10));
    EXPECT_EQ(Statistics().width(), 180);
    EXPECT_LT(Top().GetRowHeader()->geometry().right(), Top().StatisticsSplitterRect().left());
}

TEST_F(ScheduleStatisticsTest, RowsAreAsHighAsTheColumnsFontNeedsWhileItIsShown)
{
    env.settings.SetInt("ScheduleStatisticsWndMinRowHeightRatio", 300);
    Show();
    const int rowHeight = Top().GetGrid()->m_rowHeight;
    EXPECT_GE(rowHeight, Statistics().m_fontRowHeight);
    EXPECT_EQ(Statistics().m_rowHeight, rowHeight);
    EXPECT_EQ(Top().GetRowHeader()->m_rowHeight, rowHeight);

    env.settings.SetBool("ScheduleTopWndShowStatisticsWindow", false);
    events.Fire(qmt_app_api::AppEventSettingsChanged, false);
    EXPECT_LT(Top().GetGrid()->m_rowHeight, Statistics().m_fontRowHeight);
}

// Clicks in the column choose rows as the row header's do and tell the
// host's main window the views were handed: a click makes a row current
// (6126), a second click clears it and still tells, a double click asks for
// the employee's (6227) or the group's (6226) dialog.
TEST_F(ScheduleStatisticsTest, ClicksChooseRowsAndTellTheHostsMainWindow)
{
    view_test::CRecordingMainWindow mainWindow;
    services.host.mainWindow = &mainWindow;
    Show();
    CScheduleStatisticsWnd& statistics = Statistics();
    const auto& rows = Top().GetRowList()->m_rows;
    const auto rowOf = [&](const void* item) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if ((rows[i]->employee != nullptr ? static_cast<const void*>(rows[i]->employee)
                                              : static_cast<const void*>(rows[i]->group)) == item)
                return int(i);
        return -1;
    };
    qmt_data::IGroup* ward = env.data.GetGroups()->GetByID(2);
    const int ash = rowOf(Employee(1));
    const int wardRow = rowOf(ward);
    ASSERT_GE(ash, 0);
    ASSERT_GE(wardRow, 0);
    const int h = statistics.m_rowHeight;
    ASSERT_GT(h, 0);
    const auto click = [&](int row, QEvent::Type type) {
        const QPointF at(10, statistics.RowsRect().top() + row * h + h / 2);
        QMouseEvent event(type, at, statistics.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&statistics, &event);
    };
    using Message = std::pair<unsigned, std::uintptr_t>;
    mainWindow.messages.clear(); // what the view's activation told it
    click(ash, QEvent::MouseButtonPress);
    EXPECT_EQ(Top().CurrentRow(), ash);
    EXPECT_EQ(mainWindow.messages, (std::vector<Message>{{6126u, 0u}}));
    click(ash, QEvent::MouseButtonPress);
    EXPECT_EQ(Top().CurrentRow(), -1);
    EXPECT_EQ(mainWindow.messages, (std::vector<Message>{{6126u, 0u}, {6126u, 0u}}));
    mainWindow.messages.clear();
    click(ash, QEvent::MouseButtonDblClick);
    EXPECT_EQ(Top().CurrentRow(), ash);
    click(wardRow, QEvent::MouseButtonDblClick);
    EXPECT_EQ(mainWindow.messages,
              (std::vector<Message>{{6227u, reinterpret_cast<std::uintptr_t>(Employee(1))},
                                    {6226u, reinterpret_cast<std::uintptr_t>(ward)}}));
}

TEST_F(ScheduleStatisticsTest, TheColumnRedoesItsHoverTextWhenTheDateMoves)
{
    Show();
    // The column's rows start level with the grid's.
    const int line = Top().GetGrid()->y() + Top().GetGrid()->m_rowHeight * 3 / 2;
    QCursor::setPos(Statistics().mapToGlobal(QPoint(Statistics().width() / 2, line)));
    ASSERT_GE(Statistics().RowAt(Statistics().mapFromGlobal(QCursor::pos())), 0);
    frame->GetInfoBar()->SetText(u"");
    frame->GetScheduleWnd()->SetFirstVisibleDate(Day(2025, 1, 2), true);
    EXPECT_FALSE(frame->GetInfoBar()->GetText().empty());
}

// Birch works 8 hours on weekdays from 1 January (Monday to Friday): the
// target differs from the planned hours, so the difference shows which is
// taken from which, over exactly the evaluation period.
class ScheduleStatisticsModelTest : public ScheduleStatisticsTest
{
protected:
    ScheduleStatisticsModelTest() : ScheduleStatisticsTest(Schedule(true)) {}
};

TEST_F(ScheduleStatisticsModelTest, TheDifferenceIsPlannedLessTargetOverTheEvaluationPeriod)
{
    struct Case
    {
        int firstDay, lastDay; // of January 2025 (the 1st a Wednesday)
        const char16_t* planned;
        const char16_t* target;
        const char16_t* difference;
    };
    const Case cases[] = {
        {1, 7, u"7.50", u"40.00", u"-32.50"}, // five weekdays
        {1, 6, u"7.50", u"32.00", u"-24.50"}, // the Tuesday left out
        {2, 2, u"7.50", u"8.00", u"-0.50"},   // the day of the shift alone
        {3, 5, u"0.00", u"8.00", u"-8.00"},   // a Friday and a weekend
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "1 to 31 January: " << c.firstDay << " to " << c.lastDay);
        env.settings.SetDate("ViewEvaluationPeriodStart", int(Day(2025, 1, c.firstDay)));
        env.settings.SetDate("ViewEvaluationPeriodEnd", int(Day(2025, 1, c.lastDay)));
        Show();
        StatisticsFigures figures;
        ASSERT_TRUE(Statistics().GetFigures(Employee(2), 0, figures));
        EXPECT_EQ(figures.planned, c.planned);
        EXPECT_EQ(figures.target, c.target);
        EXPECT_EQ(figures.difference, c.difference);
    }
}

} // namespace
