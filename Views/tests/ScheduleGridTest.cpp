// The schedule grid window over a small schedule in the real data module:
// which cells take a selection, the drag along one row with its scrolling,
// where an ended selection goes (data input, pick, notes line, nothing), the
// hover and selection texts, the date ranges built at once, and the
// settings; one entry against a real service; and the two inputs the grid
// hands selections to besides the dialog-bar entry: picking the cells' entry
// and the notes line.
#include "UnpaintedPixels.h"
#include "CellMenuTestSupport.h"
#include "DataEntryTestSupport.h"

#include <AppEvents.h>
#include <Dialog.h>
#include <DialogBarComboController.h>
#include <InfoBarTextFormatter.h>
#include <MainWindowControls.h>
#include <PlanServices.h>
#include <PlanTestKit.h>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <ScheduleTopGridWnd.h>
#include <SelectionState.h>
#include <ServiceProcess.h>
#include <ShiftTypeInput.h>
#include <TextWnd.h>
#include <Trackers.h>
#include <memory>
#include <optional>
#include <qmt_filters.h>

using namespace views_test;
using plan_test::CFixtureSchedule;
using C = CDialogBarCombos;

namespace {

constexpr int kDayWidth = 24;
constexpr int kRowHeight = 20;

std::uint32_t D(int day)
{
    return plan_test::Day(2024, 1, 1) + static_cast<std::uint32_t>(day - 1);
}

// January 2024 (the 1st a Monday). The group Ward (under All) holds Ash (employed from
// the 1st, an Early shift on the 3rd, a shift of the hidden type Retired on
// the 4th, a note on the 5th) and Birch (employed from the 8th to the 21st).
CFixtureSchedule Fixture()
{
    CFixtureSchedule s;
    s.Group(1, "All")
        .Group(2, "Ward", 1)
        .Employee(1, "Ash", "Ann")
        .Employee(2, "Birch")
        .Employment(1, 1, D(1))
        .Employment(2, 2, D(8), D(21))
        .Membership(1, 1, 2)
        .Membership(2, 2, 2)
        .ShiftType(1, "Early", "E", 360, 840, 8, "\"color_bk\": \"20C040\", \"color_bar\": \"20C040\"")
        .ShiftType(2, "Retired", "R", 360, 840, 8, "\"hidden\": true")
        .FixedShift(1, 1, 1, D(3))
        .FixedShift(2, 1, 2, D(4))
        .Note(1, 1, D(5), "Bring keys");
    return s;
}

// The top pane's side: the first visible line, the current row and the
// schedule window's first visible date, which it passes back to the grid.
class CFakeGridHost final : public IScheduleGridHost
{
public:
    int FirstVisibleLine() const override { return firstLine; }
    int CurrentRow() const override { return currentRow; }
    DayNumber GetFirstVisibleDate() const override { return firstDate; }
    void SetFirstVisibleDate(DayNumber date, bool repaint) override
    {
        requests.emplace_back(date, repaint);
        firstDate = date;
        if (grid != nullptr)
            grid->SetFirstVisibleDate(date);
    }

    int firstLine = 0;
    int currentRow = -1;
    DayNumber firstDate = D(1);
    std::vector<std::pair<DayNumber, bool>> requests;
    CScheduleTopGridWnd* grid = nullptr;
};

// Lines with the employee rows "0,1,2,3,4": 0 the group Ward; 1 to 5 Ash
// (actual, target, difference, notes, empty); 6 to 10 Birch.
constexpr int kGroupLine = 0;
constexpr int kAshActual = 1;
constexpr int kAshTarget = 2;
constexpr int kAshDifference = 3;
constexpr int kAshNotes = 4;
constexpr int kAshEmpty = 5;
constexpr int kBirchActual = 6;

enum class Choice
{
    Early,
    DeleteShifts,
    DeleteNotes,
};

// The host's filter store with working filters that hide nothing and no
// saved filter.
class CActiveOnlyFilters final : public qmt_filters::IFilters
{
public:
    qmt_filters::IFilter* GetActiveFilter() override { return &filter; }
    qmt_filters::IFilter* GetReportsFilter() override { return &reports; }
    qmt_filters::IFilter* GetByID(std::int32_t) override { return nullptr; }
    qmt_filters::IFilter* GetByName(const char16_t*) override { return nullptr; }
    plan_test::CNamedFilter filter{u""};
    plan_test::CNamedFilter reports{u""};
};

class ScheduleGridTest : public ::testing::Test
{
protected:
    ScheduleGridTest() : env((qmt_rest::test::EnsureApplication(), Fixture()))
    {
        env.LogIn(1, 0);
        env.settings.SetString("ScheduleViewCustomEmployeeRows", u"0,1,2,3,4");
        env.settings.SetInt("ViewDataInputExistingItemHandling", 1);
        rows = std::make_unique<qmt_toolkit::CSelectionState>(&env.data, nullptr);
        rows->m_groupTemplate = u"%1";
        rows->m_groupView = true;
        rows->m_selectedGroups = {env.Group(2)};
        rows->Update();

        rest.data = &env.data;
        entryHost.data = &env.data;
        entryHost.settings = &env.settings;
        entryHost.rest = &rest;
        entryHost.onRequestResult = [this](int result) {
            results.push_back(result);
            if (onResult)
                onResult();
        };
        bar = std::make_unique<CDialogBarEx>(&env.settings);
        controller = std::make_unique<DialogBarComboController>(bar.get(), entryHost, &events,
                                                                [] { return int(ViewSchedule); });
        bar->show();

        ViewServices services;
        services.dataEntry = entryHost;
        services.host.dialogBarController = [this] { return controller.get(); };
        services.host.filters = &filters;
        grid = std::make_unique<CScheduleTopGridWnd>(host, rows.get(), &infoBar, &notesBar, services);
        host.grid = grid.get();
        grid->LoadSettings();
        grid->SetRowHeight(kRowHeight);
        grid->SetDayWidth(kDayWidth);
        grid->SetFirstVisibleDate(host.firstDate);
        grid->resize(31 * kDayWidth, 12 * kRowHeight);
        grid->show();
    }

    QPoint At(std::uint32_t day, int line) const
    {
        return {int(day - grid->GetFirstVisibleDate()) * kDayWidth + kDayWidth / 2,
                (line - host.firstLine) * kRowHeight + kRowHeight / 2};
    }

    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, QPointF(at), grid->mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : button, modifiers);
        QApplication::sendEvent(grid.get(), &event);
    }

    void Drag(std::uint32_t from, std::uint32_t to, int line, Qt::KeyboardModifiers atRelease = {})
    {
        Mouse(QEvent::MouseButtonPress, At(from, line), Qt::LeftButton);
        Mouse(QEvent::MouseMove, At(to, line), Qt::NoButton);
        Mouse(QEvent::MouseButtonRelease, At(to, line), Qt::LeftButton, atRelease);
    }

    void Choose(Choice choice)
    {
        const auto activate = [this](int comboId, int index) {
            QComboBox* box = bar->GetComboBox(comboId);
            box->setCurrentIndex(index);
            emit box->activated(index);
        };
        switch (choice) {
        case Choice::Early: {
            const auto& items = controller->GetCombos().Combo(C::kShiftTypes).items;
            for (std::size_t i = 0; i < items.size(); ++i)
                if (items[i].itemId == 1)
                    activate(C::kShiftTypes, int(i));
            break;
        }
        case Choice::DeleteShifts:
            activate(C::kShiftTypes, 0);
            break;
        case Choice::DeleteNotes:
            activate(C::kGeneral, 1);
            break;
        }
    }

    plan_test::CPlanTestEnvironment env;
    std::unique_ptr<qmt_toolkit::CSelectionState> rows;
    CFakeGridHost host;
    qmt_plan::CTextWnd infoBar{"ScheduleInfoBar"};
    qmt_plan::CTextWnd notesBar{"ScheduleNotesBar"};
    CRecordingRest rest;
    CActiveOnlyFilters filters;
    DataEntryHost entryHost;
    std::vector<int> results;
    std::function<void()> onResult;
    CAppEvents events;
    std::unique_ptr<CDialogBarEx> bar;
    std::unique_ptr<DialogBarComboController> controller;
    std::unique_ptr<CScheduleTopGridWnd> grid;
};

} // namespace

// The grid's window draws on an image that is not made white first: every
// pixel must be painted, also below the last line and in the part of a day
// cut off at the right.
TEST_F(ScheduleGridTest, TheGridPaintsEveryPixelOfItsClient)
{
    const QSize size(31 * kDayWidth + 17, 40 * kRowHeight + 5);
    EXPECT_EQ(view_test::UnpaintedPixels(size,
                                         [&](qmt_draw::IDeviceContext& dc, const qmt_draw::RECT& client) {
                                             grid->Draw(dc, grid->GetFirstVisibleDate(), host.firstLine, client,
                                                        client, true, nullptr);
                                         }),
              0);
}

TEST_F(ScheduleGridTest, SelectionBeginsOnGroupLinesAndOnEmployedSelectableLines)
{
    // The layout the cases rely on.
    qmt_plan::ScheduleRowKey key;
    int kind = -1;
    std::u16string name;
    ASSERT_TRUE(grid->GetRowInfo(kGroupLine, key, kind, name));
    ASSERT_EQ(key.employee, nullptr);
    ASSERT_TRUE(grid->GetRowInfo(kAshNotes, key, kind, name));
    ASSERT_EQ(key.employee, env.Employee(1));
    ASSERT_EQ(kind, qmt_plan::kRowKindNotes);
    ASSERT_TRUE(grid->GetRowInfo(kBirchActual, key, kind, name));
    ASSERT_EQ(key.employee, env.Employee(2));

    const struct
    {
        const char* what;
        int line;
        int day;
        bool begins;
    } cases[] = {
        {"group line", kGroupLine, 2, true},
        {"actual plan", kAshActual, 2, true},
        {"target plan", kAshTarget, 2, true},
        {"difference", kAshDifference, 2, false},
        {"notes", kAshNotes, 2, true},
        {"empty line", kAshEmpty, 2, false},
        {"before the employment", kBirchActual, 5, false},
        {"first day of the employment", kBirchActual, 8, true},
        {"after the employment", kBirchActual, 22, false},
        {"below the rows", 11, 8, false},
    };
    for (const auto& c : cases) {
        grid->ClearSelection();
        EXPECT_EQ(grid->BeginSelection(At(D(c.day), c.line)), c.begins) << c.what;
        EXPECT_EQ(grid->HasSelection(), c.begins) << c.what;
        if (c.begins) {
            EXPECT_TRUE(grid->IsCellSelected(D(c.day), c.line)) << c.what;
            EXPECT_FALSE(grid->IsCellSelected(D(c.day + 1), c.line)) << c.what;
            EXPECT_FALSE(grid->IsCellSelected(D(c.day), c.line + 1)) << c.what;
        }
    }
    grid->ClearSelection();

    // A press on a line that takes no selection starts no drag.
    Mouse(QEvent::MouseButtonPress, At(D(2), kAshDifference), Qt::LeftButton);
    EXPECT_FALSE(grid->GetTracker()->IsTracking());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // Position to cell: a point on a row's lower border belongs to that row;
    // the first visible line counts.
    host.firstLine = 3;
    EXPECT_EQ(grid->CellFromPoint({0, 0}), std::make_pair(D(1), 3));
    EXPECT_EQ(grid->CellFromPoint({kDayWidth, kRowHeight}), std::make_pair(D(2), 3));
    EXPECT_EQ(grid->CellFromPoint({kDayWidth - 1, kRowHeight + 1}), std::make_pair(D(1), 4));
    EXPECT_EQ(grid->CellFromPoint({-50, -50}), std::make_pair(D(1), 3));

    // The current row highlights every line of its row.
    host.firstLine = 0;
    host.currentRow = 1; // Ash
    for (int line = 0; line <= kBirchActual; ++line)
        EXPECT_EQ(grid->IsRowHighlighted(line), line >= kAshActual && line <= kAshEmpty) << line;
}

TEST_F(ScheduleGridTest, DragBeyondTheLeftEdgeScrollsOneDayPerTickAndKeepsTheRow)
{
    host.firstDate = D(10);
    grid->SetFirstVisibleDate(D(10));
    Choose(Choice::Early);
    Mouse(QEvent::MouseButtonPress, At(D(12), kAshActual), Qt::LeftButton);
    qmt_plan::SelectionTracker* tracker = grid->GetTracker();
    ASSERT_TRUE(tracker->IsTracking());
    EXPECT_EQ(tracker->scrollDelay, 150u);

    // Up and down out of the grid: same row, no scrolling.
    const int x = At(D(13), kAshActual).x();
    Mouse(QEvent::MouseMove, {x, -40}, Qt::NoButton);
    EXPECT_EQ(tracker->TimerTick(), 0u);
    Mouse(QEvent::MouseMove, {x, 2000}, Qt::NoButton);
    EXPECT_EQ(tracker->TimerTick(), 0u);
    EXPECT_EQ(grid->GetSelectionRow(), kAshActual);
    EXPECT_EQ(grid->GetSelectionEndDay(), D(13));
    EXPECT_TRUE(host.requests.empty());

    // Left of the client: the selection reaches the first visible day, and
    // every tick moves the schedule back one day and follows it.
    Mouse(QEvent::MouseMove, {-30, At(D(12), kAshActual).y()}, Qt::NoButton);
    EXPECT_EQ(grid->GetSelectionEndDay(), D(10));
    EXPECT_EQ(tracker->TimerTick(), qmt_plan::kTrackerScrollLeft);
    EXPECT_EQ(tracker->TimerTick(), qmt_plan::kTrackerScrollLeft);
    const std::vector<std::pair<DayNumber, bool>> expected{{D(9), true}, {D(8), true}};
    EXPECT_EQ(host.requests, expected);
    EXPECT_EQ(grid->GetFirstVisibleDate(), D(8));
    EXPECT_EQ(grid->GetSelectionEndDay(), D(8));
    EXPECT_EQ(grid->GetSelectionRow(), kAshActual);
    EXPECT_TRUE(grid->IsCellSelected(D(8), kAshActual));
    EXPECT_TRUE(grid->IsCellSelected(D(12), kAshActual));
    EXPECT_FALSE(grid->IsCellSelected(D(13), kAshActual));
    // The rectangle covers the days from the left edge, borders included.
    EXPECT_EQ(grid->GetSelectionRect(),
              QRect(QPoint(0, kRowHeight - 2), QPoint(5 * kDayWidth, 2 * kRowHeight + 1)));

    plan_test::KeepTestImage(grid->grab().toImage(), "schedule-grid-selection");

    // Released outside: the shift goes to Ash from the 8th to the 12th.
    Mouse(QEvent::MouseButtonRelease, {-30, 2000}, Qt::LeftButton);
    EXPECT_FALSE(tracker->IsTracking());
    EXPECT_FALSE(grid->HasSelection());
    ASSERT_EQ(rest.posts.size(), 1u);
    for (int day = 8; day <= 12; ++day)
        EXPECT_EQ(CountOf(rest.posts[0].changes,
                          u"\"date\": " + qmt_rest::test::Wide(CFixtureSchedule::Date(D(day)))),
                  1u)
            << day;
}

TEST_F(ScheduleGridTest, EndedSelectionGoesWhereTheButtonKeysRowAndSettingsSay)
{
    const auto plain = Qt::KeyboardModifiers();
    const struct
    {
        const char* what;
        int line;
        int from, to;
        Choice choice;
        Qt::MouseButton button;
        Qt::KeyboardModifiers atRelease;
        bool escape;
        std::optional<bool> groupInput; // none: the setting is not set
        bool menuAlways;
        std::size_t posts;
        const char16_t* posted; // a part of the document
        DialogBarEntry entryAfter;
        std::int32_t itemAfter;
    } cases[] = {
        {"left drag enters the shift", kAshActual, 8, 9, Choice::Early, Qt::LeftButton, plain, false, false,
         false, 1, u"\"fixed_shift\"", DialogBarEntry::ShiftType, 1},
        {"target plan line", kAshTarget, 8, 8, Choice::Early, Qt::LeftButton, plain, false, false, false, 1,
         u"\"plan_type\": 1", DialogBarEntry::ShiftType, 1},
        {"ctrl picks the cell's shift type", kAshActual, 3, 3, Choice::DeleteShifts, Qt::LeftButton,
         Qt::ControlModifier, false, false, false, 0, nullptr, DialogBarEntry::ShiftType, 1},
        {"ctrl on a type the combo lacks", kAshActual, 4, 4, Choice::DeleteShifts, Qt::LeftButton,
         Qt::ControlModifier, false, false, false, 0, nullptr, DialogBarEntry::NewNote, 0},
        {"ctrl on a group line", kGroupLine, 3, 3, Choice::DeleteShifts, Qt::LeftButton, Qt::ControlModifier,
         false, true, false, 0, nullptr, DialogBarEntry::DeleteShifts, 0},
        {"notes line with a shift type", kAshNotes, 8, 8, Choice::Early, Qt::LeftButton, plain, false, false,
         false, 0, nullptr, DialogBarEntry::ShiftType, 1},
        {"notes line deletes the notes", kAshNotes, 4, 6, Choice::DeleteNotes, Qt::LeftButton, plain, false,
         false, false, 1, u"\"note\": {\"d\": [1]}", DialogBarEntry::DeleteNotes, 0},
        {"group line without the setting", kGroupLine, 8, 8, Choice::Early, Qt::LeftButton, plain, false,
         false, false, 0, nullptr, DialogBarEntry::ShiftType, 1},
        {"group line with the setting", kGroupLine, 8, 8, Choice::Early, Qt::LeftButton, plain, false, true,
         false, 1, u"\"employee_id\": 2", DialogBarEntry::ShiftType, 1},
        {"group line with the setting not set", kGroupLine, 8, 8, Choice::Early, Qt::LeftButton, plain, false,
         std::nullopt, false, 0, nullptr, DialogBarEntry::ShiftType, 1},
        {"escape", kAshActual, 8, 9, Choice::Early, Qt::LeftButton, plain, true, false, false, 0, nullptr,
         DialogBarEntry::ShiftType, 1},
        {"right button", kAshActual, 8, 8, Choice::Early, Qt::RightButton, plain, false, false, false, 0,
         nullptr, DialogBarEntry::ShiftType, 1},
        {"menu after every selection", kAshActual, 8, 9, Choice::Early, Qt::LeftButton, plain, false, false,
         true, 0, nullptr, DialogBarEntry::ShiftType, 1},
    };
    CPromptRecorder prompts;
    CMenuRecorder menus; // dismisses every menu
    // The notes line with a shift type opens the note dialog: cancelled.
    qmt_platform::CModalScript noteDialog({[](CDialog&) { return int(qmt_platform::IDCANCEL); }});
    for (const auto& c : cases) {
        if (c.groupInput)
            env.settings.SetBool("ViewGroupCellEnableDataInput", *c.groupInput);
        else
            env.settings.Remove("ViewGroupCellEnableDataInput");
        env.settings.SetBool("ShowContextMenuAlwaysAfterSelection", c.menuAlways);
        grid->LoadSettings();
        Choose(c.choice);
        const std::size_t before = rest.posts.size();
        if (c.button == Qt::RightButton) {
            Mouse(QEvent::MouseButtonPress, At(D(c.from), c.line), Qt::RightButton);
        } else if (c.escape) {
            Mouse(QEvent::MouseButtonPress, At(D(c.from), c.line), Qt::LeftButton);
            Mouse(QEvent::MouseMove, At(D(c.to), c.line), Qt::NoButton);
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(grid.get(), &escape);
        } else {
            Drag(D(c.from), D(c.to), c.line, c.atRelease);
        }
        EXPECT_EQ(rest.posts.size() - before, c.posts) << c.what;
        if (c.posted != nullptr && rest.posts.size() > before) {
            EXPECT_NE(rest.posts.back().changes.find(c.posted), std::u16string::npos)
                << c.what << ": " << qmt_rest::test::Narrow(rest.posts.back().changes);
        }
        const DialogBarSelection entry = controller->GetCurrentEntry();
        EXPECT_EQ(entry.entry, c.entryAfter) << c.what;
        EXPECT_EQ(entry.itemId, c.itemAfter) << c.what;
        EXPECT_FALSE(grid->HasSelection()) << c.what;
        EXPECT_FALSE(grid->GetTracker()->IsTracking()) << c.what;
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << c.what;
    }
    // Only the notes line with a shift type opened the note dialog; no case
    // asks anything.
    EXPECT_EQ(noteDialog.Remaining(), 0u);
    EXPECT_EQ(noteDialog.Overruns(), 0);
    EXPECT_TRUE(prompts.boxIds.empty());
    // The right button and the menu after every selection opened the
    // employee's cell menu.
    EXPECT_EQ(menus.menus.size(), 2u);
}

// The cell menus open for the selected row and days: each case's menu is the
// one the cell menu builds for that row, plan and range. A group line opens
// no menu while group cells take no input.
TEST_F(ScheduleGridTest, ContextMenusOpenForTheSelectedRowAndDays)
{
    const struct
    {
        const char* what;
        Qt::MouseButton button;
        int line;
        int from, to; // press, release
        bool groupMenu;
        std::int32_t id; // employee or group; 0: no menu
        int menuFrom, menuTo;
        std::int32_t planType;
        bool groupInput = true;
    } cases[] = {
        {"right button on an actual plan cell", Qt::RightButton, kAshActual, 3, 3, false, 1, 3, 3, 0},
        {"right button on a target plan cell", Qt::RightButton, kAshTarget, 4, 4, false, 1, 4, 4, 1},
        {"right button on a group cell", Qt::RightButton, kGroupLine, 3, 3, true, 2, 3, 3, 0},
        {"drag to the left, menu after every selection", Qt::LeftButton, kAshActual, 4, 3, false, 1, 3, 4, 0},
        {"right button on a group cell without group input", Qt::RightButton, kGroupLine, 3, 3, true, 0, 3, 3,
         0, false},
    };
    env.settings.SetBool("ShowContextMenuAlwaysAfterSelection", true);
    for (const auto& c : cases) {
        env.settings.SetBool("ViewGroupCellEnableDataInput", c.groupInput);
        grid->LoadSettings();
        CMenuRecorder expected;
        if (c.id != 0 && c.groupMenu)
            ShowGroupCellContextMenu(entryHost, c.id, D(c.menuFrom), D(c.menuTo), c.planType, nullptr);
        else if (c.id != 0)
            ShowEmployeeCellContextMenu(entryHost, c.id, D(c.menuFrom), D(c.menuTo), c.planType,
                                        nullptr);
        CMenuRecorder shown;
        if (c.button == Qt::RightButton)
            Mouse(QEvent::MouseButtonPress, At(D(c.from), c.line), Qt::RightButton);
        else
            Drag(D(c.from), D(c.to), c.line);
        EXPECT_EQ(shown.menus, expected.menus) << c.what;
        EXPECT_EQ(shown.menus.size(), c.id == 0 ? 0u : 1u) << c.what;
    }
    EXPECT_TRUE(rest.posts.empty());
}

TEST_F(ScheduleGridTest, HoverShowsTheCellAndTheSelectionNarrowedToEmployment)
{
    qmt_plan::CInfoBarTextFormatter formatter;
    formatter.LoadSettings();

    // An employee line: its day and name, the day's note in the notes bar.
    Mouse(QEvent::MouseMove, At(D(5), kAshActual), Qt::NoButton);
    EXPECT_NE(infoBar.GetText().find(u"Ash"), std::u16string::npos)
        << qmt_rest::test::Narrow(infoBar.GetText());
    EXPECT_EQ(notesBar.GetText(), u"Bring keys");
    Mouse(QEvent::MouseMove, At(D(6), kAshActual), Qt::NoButton);
    EXPECT_FALSE(infoBar.GetText().empty());
    EXPECT_TRUE(notesBar.GetText().empty());
    // The group line names the group; below the rows only the date.
    Mouse(QEvent::MouseMove, At(D(6), kGroupLine), Qt::NoButton);
    EXPECT_NE(infoBar.GetText().find(u"Ward"), std::u16string::npos);
    Mouse(QEvent::MouseMove, At(D(6), 11), Qt::NoButton);
    EXPECT_EQ(infoBar.GetText(), formatter.GetDateText(D(6), 0, true));
    // Leaving the window empties both bars.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(grid.get(), &leave);
    EXPECT_TRUE(infoBar.GetText().empty());
    EXPECT_TRUE(notesBar.GetText().empty());

    // Dragging over Birch beyond the employment: the employed days only.
    qmt_plan::ScheduleRowKey key;
    int kind = 0;
    std::u16string birch;
    ASSERT_TRUE(grid->GetRowInfo(kBirchActual, key, kind, birch));
    Choose(Choice::Early);
    Mouse(QEvent::MouseButtonPress, At(D(20), kBirchActual), Qt::LeftButton);
    Mouse(QEvent::MouseMove, At(D(26), kBirchActual), Qt::NoButton);
    const std::u16string narrowed = formatter.GetSelectionText(birch, D(20), D(21), 0);
    EXPECT_EQ(infoBar.GetText(), narrowed);
    EXPECT_NE(narrowed, formatter.GetSelectionText(birch, D(20), D(26), 0));
    EXPECT_EQ(grid->GetSelectionText(), narrowed);
    EXPECT_TRUE(notesBar.GetText().empty());
    // While the input runs the drag's text stays, though the selection is
    // no longer being dragged.
    std::u16string during;
    bool selectedDuring = false, selectingDuring = true;
    onResult = [&] {
        during = infoBar.GetText();
        selectedDuring = grid->HasSelection();
        selectingDuring = grid->IsSelecting();
        grid->RefreshHover();
        EXPECT_EQ(grid->GetSelectionText(), narrowed);
    };
    Mouse(QEvent::MouseButtonRelease, At(D(26), kBirchActual), Qt::LeftButton);
    ASSERT_EQ(rest.posts.size(), 1u);
    EXPECT_EQ(during, narrowed);
    EXPECT_TRUE(selectedDuring);
    EXPECT_FALSE(selectingDuring);
    EXPECT_FALSE(grid->HasSelection());
    EXPECT_TRUE(grid->GetSelectionText().empty());
}

TEST_F(ScheduleGridTest, DayDataIsBuiltForTheDaysAroundThatAreNotBuiltYet)
{
    using Range = std::pair<DayNumber, DayNumber>;
    EXPECT_EQ(grid->GetCellDateRange(D(60), kAshActual, false), Range(D(40), D(90)));
    qmt_plan::ScheduleRowKey key;
    int kind = 0;
    std::u16string name;
    ASSERT_TRUE(grid->GetRowInfo(kAshActual, key, kind, name));
    ASSERT_NE(grid->GetEmployeeData(key, D(60), kAshActual, kind), nullptr);
    // Stops short of the built days on either side; group lines are apart.
    EXPECT_EQ(grid->GetCellDateRange(D(95), kAshActual, false), Range(D(91), D(125)));
    EXPECT_EQ(grid->GetCellDateRange(D(30), kAshActual, false), Range(D(10), D(39)));
    EXPECT_EQ(grid->GetCellDateRange(D(60), kAshActual, true), Range(D(40), D(90)));
    grid->ClearCellCache();
    EXPECT_EQ(grid->GetCellDateRange(D(95), kAshActual, false), Range(D(75), D(125)));

    env.settings.SetInt("ScheduleTopGridWndPreEvaluationPreviousDayCount", 3);
    grid->LoadSettings();
    EXPECT_EQ(grid->GetCellDateRange(D(60), kAshActual, false), Range(D(57), D(90)));
}

TEST_F(ScheduleGridTest, LoadSettingsReadsTheWindowKeysAndFallsBackToDefaults)
{
    const bool rowColours = grid->m_creator->useRowItemColors;
    env.settings.SetInt("ScheduleViewGroupRowPlanType", 1);
    env.settings.SetBool("GridDrawNoItemRowBorder", false);
    env.settings.SetInt("ScheduleViewFieldEntryCount", 3);
    env.settings.SetBool("ScheduleViewShowNoteIndicator", false);
    env.settings.SetBool("ViewFilterActive", true);
    env.settings.SetInt("ScheduleWndSelectionScrollTimerDelay", 300);
    env.settings.SetBool("ShowContextMenuAlwaysAfterSelection", true);
    env.settings.SetString("ScreenFontName", u"Screen Sans");
    env.settings.SetDouble("ScreenFontSize", 11);
    env.settings.SetInt("ScheduleTopGridWndFontSizeRatio", 120);
    env.settings.SetInt("ScheduleTopGridWndMinRowHeightRatio", 150);
    env.settings.SetBool("FormatTodayCell", false);
    grid->LoadSettings();
    EXPECT_EQ(grid->m_planType, 1);
    EXPECT_FALSE(grid->m_noItemBorder);
    EXPECT_EQ(grid->m_drawer->maxEntries, 3);
    EXPECT_FALSE(grid->m_creator->showNoteIndicator);
    EXPECT_EQ(grid->m_creator->useRowItemColors, rowColours) << "has a key of its own";
    EXPECT_TRUE(rowColours) << "the schedule grid shows the rows' own colours unless told otherwise";
    EXPECT_TRUE(grid->m_filterActive);
    EXPECT_EQ(grid->GetActiveFilter(), &filters.filter) << "the host's active filter counts";
    EXPECT_EQ(grid->m_selectionScrollDelay, 300);
    EXPECT_TRUE(grid->m_contextMenuAfterSelection);
    EXPECT_EQ(grid->m_fontName, u"Screen Sans");
    EXPECT_DOUBLE_EQ(grid->m_fontSize, 11.0);
    EXPECT_EQ(grid->m_fontSizeRatio, 120);
    EXPECT_EQ(grid->m_minRowHeightRatio, 150);
    EXPECT_EQ(grid->m_drawer->fontName, u"Screen Sans");
    EXPECT_EQ(grid->m_drawer->fontPointSize, 132);
    EXPECT_FALSE(grid->m_creator->formatTodayCell);
    EXPECT_EQ(grid->m_employeeRowKinds, (std::vector<int>{0, 1, 2, 3, 4}));
    env.settings.SetBool("ScheduleViewUseRowItemColors", false);
    grid->LoadSettings();
    EXPECT_FALSE(grid->m_creator->useRowItemColors);
    env.settings.SetString("ScheduleTopGridWndCellFontName", u"Cell Serif");
    grid->LoadSettings();
    EXPECT_EQ(grid->m_fontName, u"Cell Serif");

    // Keys removed: the defaults again.
    for (const char* key :
         {"ScheduleViewGroupRowPlanType", "GridDrawNoItemRowBorder", "ScheduleViewFieldEntryCount",
          "ScheduleViewShowNoteIndicator", "ViewFilterActive", "ScheduleWndSelectionScrollTimerDelay",
          "ShowContextMenuAlwaysAfterSelection", "ScreenFontName", "ScreenFontSize",
          "ScheduleTopGridWndFontSizeRatio", "ScheduleTopGridWndMinRowHeightRatio", "FormatTodayCell",
          "ScheduleTopGridWndCellFontName", "ScheduleViewCustomEmployeeRows"})
        env.settings.Remove(key);
    grid->LoadSettings();
    EXPECT_EQ(grid->m_planType, 0);
    EXPECT_TRUE(grid->m_noItemBorder);
    EXPECT_FALSE(grid->m_filterActive);
    EXPECT_EQ(grid->GetActiveFilter(), nullptr) << "switched off, the filter does not count";
    EXPECT_EQ(grid->m_selectionScrollDelay, 150);
    EXPECT_FALSE(grid->m_contextMenuAfterSelection);
    EXPECT_EQ(grid->m_fontName, u"Arial");
    EXPECT_DOUBLE_EQ(grid->m_fontSize, 9.0);
    EXPECT_TRUE(grid->m_creator->formatTodayCell);
    EXPECT_EQ(grid->m_employeeRowKinds, std::vector<int>{0});
}

namespace {

// The pixels of the image's rectangle that have the colour.
int CountPixels(const QImage& image, const QRect& area, qmt_plan::COLORREF colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += plan_test::PixelAt(image, x, y) == colour ? 1 : 0;
    return count;
}

// The view frame's answer to a change of the data module, for as long as
// the grid lives.
void ClearGridCache(void* window, std::int32_t)
{
    if (auto* grid = static_cast<QPointer<CScheduleTopGridWnd>*>(window); *grid)
        (*grid)->ClearCellCache();
}

} // namespace

// The main road against a real velmora-server: a selection in the grid
// enters the dialog bar's shift type, the service answers, the client applies
// the answer to the data module, its change drops the caches (as the view
// frame does) and the repainted cell shows the shift's colour.
TEST(ScheduleGridService, SelectionEntersAShiftThatTheRepaintShows)
{
    using qmt_rest::test::Wide;
    qmt_rest::test::EnsureApplication();
    QPointer<CScheduleTopGridWnd> changedGrid; // outlives the data module's listener list
    qmt_rest::test::CServiceProcess service(qmt_rest::test::FindServer());
    const qmt_rest::test::CServiceProcess::DemoLogin demo = service.AddDemo();
    qmt_rest::test::ClientRig rig(service.Url(), service.CaFile());
    ASSERT_EQ(rig.client->Login(Wide(demo.email).c_str(), Wide(demo.password).c_str(), false), 0);
    ASSERT_EQ(rig.client->OpenSchedule(Wide(demo.scheduleApiId).c_str(), u"Demo", 0), 0);
    rig.settings->SetBool("ViewDataInputIgnoreShiftTypeRestrictions", true);
    rig.settings->SetInt("ViewDataInputExistingItemHandling", 1);
    qmt_plan::SetPlanServices({rig.data.get(), rig.settings.get(), {}, {}});
    struct Restore
    {
        ~Restore() { qmt_plan::SetPlanServices({}); }
    } restore;

    DataEntryHost entryHost;
    entryHost.data = rig.data.get();
    entryHost.settings = rig.settings.get();
    entryHost.rest = rig.client.get();
    std::vector<int> results;
    entryHost.onRequestResult = [&](int result) { results.push_back(result); };

    // A writable employee's free working day and a shift type valid on it
    // with a colour of its own.
    qmt_toolkit::CSelectionState rows(rig.data.get(), nullptr);
    rows.m_groupTemplate = u"%1";
    rows.m_selectedGroups = {rig.data->GetGroups()->GetRootGroup()};
    rows.Update();
    int line = -1;
    std::uint32_t date = 0;
    qmt_data::IShiftType* shiftType = nullptr;
    for (std::size_t r = 0; r < rows.m_rows.size() && line < 0; ++r) {
        qmt_data::IEmployee* employee = rows.m_rows[r]->employee;
        if (employee == nullptr || employee->GetAccessLevel() != qmt_data::AccessReadWrite)
            continue;
        for (date = 2460311u; date < 2460311u + 2000 && line < 0; ++date) {
            if (!employee->IsEmployedOn(date) || employee->GetScheduleItemCount(date, date, 0, 31) != 0)
                continue;
            qmt_data::IShiftTypes* types = rig.data->GetShiftTypes();
            for (std::int32_t s = 0; s < types->GetCount() && line < 0; ++s) {
                qmt_data::IShiftType* type = types->GetAt(s);
                if (!type->IsHidden() && type->GetCategory() == 0 && type->GetColorBk() != 0xFFFFFFu &&
                    type->IsValidOnDay(GetDayIndex(entryHost, date))) {
                    shiftType = type;
                    line = int(r);
                }
            }
        }
    }
    ASSERT_GE(line, 0) << "the demo schedule has no free cell";
    --date; // the loop stepped past it
    const std::int32_t shiftTypeId = shiftType->GetID();
    const qmt_plan::COLORREF colour = shiftType->GetColorBk();

    CDialogBarEx bar(rig.settings.get());
    CAppEvents barEvents;
    DialogBarComboController controller(&bar, entryHost, &barEvents, [] { return int(ViewSchedule); });
    bar.show();
    const auto& items = controller.GetCombos().Combo(C::kShiftTypes).items;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i].itemId == shiftTypeId) {
            bar.GetComboBox(C::kShiftTypes)->setCurrentIndex(int(i));
            emit bar.GetComboBox(C::kShiftTypes)->activated(int(i));
        }
    ASSERT_EQ(controller.GetCurrentEntry().itemId, shiftTypeId);

    CFakeGridHost host;
    host.firstLine = line;
    host.firstDate = date;
    qmt_plan::CTextWnd infoBar("ScheduleInfoBar");
    ViewServices services;
    services.dataEntry = entryHost;
    services.host.dialogBarController = [&controller] { return &controller; };
    CScheduleTopGridWnd grid(host, &rows, &infoBar, nullptr, services);
    host.grid = &grid;
    grid.LoadSettings();
    grid.SetRowHeight(kRowHeight);
    grid.SetDayWidth(40);
    grid.resize(400, 5 * kRowHeight);
    grid.show();
    changedGrid = &grid;
    rig.data->AddListener(&ClearGridCache, &changedGrid);

    const QRect cell(0, 0, 40, kRowHeight);
    ASSERT_EQ(CountPixels(grid.grab().toImage(), cell, colour), 0) << "the colour is there before the entry";
    const QPoint at(20, kRowHeight / 2);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), grid.mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), grid.mapToGlobal(QPointF(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&grid, &release);
    EXPECT_EQ(results, std::vector<int>{0});

    qmt_data::IEmployee* employee = rows.m_rows[std::size_t(line)]->employee;
    ASSERT_EQ(employee->GetFixedShifts()->GetCountInRange(date, date, 0), 1u);
    const QImage after = grid.grab().toImage();
    plan_test::KeepTestImage(after, "schedule-grid-entered-shift");
    EXPECT_GT(CountPixels(after, cell, colour), 40 * kRowHeight / 4) << "the cell shows the shift's colour";
    EXPECT_EQ(CountPixels(after, cell.translated(40, 0), colour), 0) << "the next day stays as it was";
}

namespace {

// Birch may only be read by collaborator 7, who sees the absences of such
// employees as the display value says; Birch is absent on the 9th and works
// Early on the 10th.
CFixtureSchedule RestrictedFixture(int absencesDisplay)
{
    CFixtureSchedule s = Fixture();
    s.LeaveType(1, "Vacation", "V")
        .Absence(1, 2, 1, D(9))
        .FixedShift(3, 2, 1, D(10))
        .User(1, 7, "restricted",
              "\"categories\": \"01\", \"read_only_absences_display\": " + std::to_string(absencesDisplay))
        .EmployeeAccess(1, 7, 1, "read-and-write")
        .EmployeeAccess(2, 7, 2, "read-only");
    return s;
}

struct CPickRig
{
    explicit CPickRig(const CFixtureSchedule& schedule, int collaborator, int rights)
        : env((qmt_rest::test::EnsureApplication(), schedule))
    {
        env.LogIn(collaborator, rights);
        rest.data = &env.data;
        host.data = &env.data;
        host.settings = &env.settings;
        host.rest = &rest;
        bar = std::make_unique<CDialogBarEx>(&env.settings);
        controller = std::make_unique<DialogBarComboController>(bar.get(), host, &events,
                                                                [] { return int(ViewSchedule); });
        bar->show();
        QComboBox* general = bar->GetComboBox(C::kGeneral);
        general->setCurrentIndex(1); // delete notes: neither a shift nor a leave type
        emit general->activated(1);
    }

    plan_test::CPlanTestEnvironment env;
    CRecordingRest rest;
    DataEntryHost host;
    CAppEvents events;
    std::unique_ptr<CDialogBarEx> bar;
    std::unique_ptr<DialogBarComboController> controller;
};

} // namespace

TEST(DialogBarPick, FirstItemOfTheCellsInScheduleOrderUnlessTheUserDoesNotSeeIt)
{
    const struct
    {
        const char* what;
        int display;
        int collaborator;
        SelectionRow row;
        int from, to;
        bool picked;
        DialogBarEntry entry;
        std::int32_t itemId;
    } cases[] = {
        {"the earlier day first", 0, 7, {0, 2}, 9, 10, true, DialogBarEntry::LeaveType, 1},
        {"absences shown anonymised still count", 1, 7, {0, 2}, 9, 10, true, DialogBarEntry::LeaveType, 1},
        {"absences of read-only employees hidden", 2, 7, {0, 2}, 9, 10, true, DialogBarEntry::ShiftType, 1},
        {"only a hidden absence", 2, 7, {0, 2}, 9, 9, false, DialogBarEntry::DeleteNotes, 0},
        {"a writable employee keeps its absences", 2, 1, {0, 2}, 9, 10, true, DialogBarEntry::LeaveType, 1},
        {"either order of the days", 0, 1, {0, 1}, 4, 3, true, DialogBarEntry::ShiftType, 1},
        {"an empty range", 0, 1, {0, 1}, 6, 7, false, DialogBarEntry::DeleteNotes, 0},
        {"a group row", 0, 1, {2, 0}, 3, 10, false, DialogBarEntry::DeleteNotes, 0},
        {"an unknown employee", 0, 1, {0, 99}, 3, 10, false, DialogBarEntry::DeleteNotes, 0},
    };
    for (const auto& c : cases) {
        CPickRig rig(RestrictedFixture(c.display), c.collaborator, c.collaborator == 7 ? 2 : 0);
        EXPECT_EQ(PickDialogBarEntryFromCells(rig.host, c.row, D(c.from), D(c.to), 0, nullptr,
                                              rig.controller.get()),
                  c.picked)
            << c.what;
        EXPECT_EQ(rig.controller->GetCurrentEntry().entry, c.entry) << c.what;
        EXPECT_EQ(rig.controller->GetCurrentEntry().itemId, c.itemId) << c.what;
        EXPECT_TRUE(rig.rest.posts.empty()) << c.what;
    }
    CPickRig rig(RestrictedFixture(0), 1, 0);
    EXPECT_FALSE(PickDialogBarEntryFromCells(rig.host, {0, 1}, D(3), D(3), 0, nullptr, nullptr));
}

// A picked absence is where the absences dialog starts next time (its leave
// type, time of day and times), a picked custom shift where the custom shift
// dialog does; a picked shift of a type leaves both as they were.
TEST(DialogBarPick, APickedAbsenceOrCustomShiftIsRememberedForItsDialog)
{
    CFixtureSchedule schedule = RestrictedFixture(0);
    schedule.Absence(2, 1, 1, D(11), 3, 9 * 60, 12 * 60).CustomShift(1, 1, D(12), "Fair", "F", 540, 720, 3);
    const struct
    {
        int day;
        DialogBarEntry entry;
        int leaveType; // remembered for the absences dialog; 0 none
        int timeOfDay;
        int startTime;
        const char16_t* customShiftName; // remembered for the custom shift dialog; empty none
    } cases[] = {
        {11, DialogBarEntry::LeaveType, 1, 3, 540, u""},
        {12, DialogBarEntry::CustomShift, 0, 0, 0, u"Fair"},
        {3, DialogBarEntry::ShiftType, 0, 0, 0, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        CPickRig rig(schedule, 1, 0);
        ASSERT_TRUE(PickDialogBarEntryFromCells(rig.host, {0, 1}, D(c.day), D(c.day), 0, nullptr,
                                                rig.controller.get()));
        EXPECT_EQ(rig.controller->GetCurrentEntry().entry, c.entry);
        CFakeSettings& settings = rig.env.settings;
        // What was remembered, 0 or empty for nothing: the test's own reads.
        setting_kinds::CTestsOwnReads own;
        EXPECT_EQ(settings.GetSetting("ViewAbsencesDlgLastSelectedLeaveTypeID", true)->GetInt(0),
                  c.leaveType);
        EXPECT_EQ(settings.GetSetting("ViewAbsencesDlgLastSelectedTimeOfDay", true)->GetInt(0), c.timeOfDay);
        EXPECT_EQ(settings.GetSetting("ViewAbsencesDlgLastSelectedStartTime", true)->GetInt(0), c.startTime);
        EXPECT_EQ(std::u16string(settings.GetSetting("CustomShiftDlgLastName", true)->GetString(u"")),
                  std::u16string(c.customShiftName));
        EXPECT_TRUE(rig.rest.posts.empty());
    }
}

TEST(DialogBarNotesRow, DeletesTheNotesOnlyAndAsksOnceWhenConfirming)
{
    CFixtureSchedule schedule = RestrictedFixture(0);
    schedule.Note(2, 1, D(6), "Late bus").Note(3, 2, D(12), "Birch's note");
    CPickRig rig(schedule, 1, 0);
    CPromptRecorder prompts;
    const DialogBarSelection deleteNotes{DialogBarEntry::DeleteNotes, 0, 0};
    const DialogBarSelection early{DialogBarEntry::ShiftType, 1, 0};

    // Anything but deleting opens the note dialog (cancelled here); with the
    // menu asked for, the notes-line menu opens (dismissed here) whatever
    // the entry.
    CMenuRecorder menus;
    qmt_platform::CModalScript noteDialogs({[](CDialog&) { return int(qmt_platform::IDCANCEL); },
                                            [](CDialog&) { return int(qmt_platform::IDCANCEL); }});
    EXPECT_EQ(ApplyDialogBarEntryToNotesRow(rig.host, 1, D(5), D(6), false, early),
              DataInputOutcome::Nothing);
    EXPECT_EQ(ApplyDialogBarEntryToNotesRow(rig.host, 1, D(5), D(6), false, {}), DataInputOutcome::Nothing);
    EXPECT_EQ(noteDialogs.Remaining(), 0u);
    EXPECT_EQ(ApplyDialogBarEntryToNotesRow(rig.host, 1, D(5), D(6), true, deleteNotes),
              DataInputOutcome::Nothing);
    EXPECT_EQ(menus.menus.size(), 1u);
    EXPECT_EQ(ApplyDialogBarEntryToNotesRow(rig.host, 99, D(5), D(6), false, deleteNotes),
              DataInputOutcome::Nothing);
    EXPECT_EQ(ApplyDialogBarEntryToNotesRow(rig.host, 1, D(7), D(8), false, deleteNotes),
              DataInputOutcome::Nothing);
    EXPECT_TRUE(rig.rest.posts.empty());

    // With confirmation: one question for both notes; No changes nothing.
    rig.env.settings.SetBool("ViewDataInputConfirmDeleteItem", true);
    prompts.boxAnswer = qmt_platform::IDNO;
    EXPECT_EQ(ApplyDialogBarEntryToNotesRow(rig.host, 1, D(6), D(5), false, deleteNotes),
              DataInputOutcome::Nothing);
    EXPECT_EQ(prompts.boxIds, std::vector<int>{27011});
    EXPECT_TRUE(rig.rest.posts.empty());
    prompts.boxAnswer = qmt_platform::IDYES;
    EXPECT_EQ(ApplyDialogBarEntryToNotesRow(rig.host, 1, D(5), D(6), false, deleteNotes),
              DataInputOutcome::Sent);
    ASSERT_EQ(rig.rest.posts.size(), 1u);
    EXPECT_NE(rig.rest.posts[0].changes.find(u"\"note\": {\"d\": [1, 2]}"), std::u16string::npos)
        << qmt_rest::test::Narrow(rig.rest.posts[0].changes);
    EXPECT_EQ(rig.rest.posts[0].changes.find(u"\"c\""), std::u16string::npos);
    // One note: the question for one.
    EXPECT_EQ(ApplyDialogBarEntryToNotesRow(rig.host, 2, D(12), D(12), false, deleteNotes),
              DataInputOutcome::Sent);
    EXPECT_EQ(prompts.boxIds, (std::vector<int>{27011, 27011, 27010}));

    // The same entry over a group row deletes the notes of its members.
    rig.env.settings.SetBool("ViewDataInputConfirmDeleteItem", false);
    rig.env.settings.SetBool("ViewGroupCellEnableDataInput", true);
    EXPECT_EQ(ApplyDialogBarEntry(rig.host, {2, 0}, D(1), D(20), 0, deleteNotes), DataInputOutcome::Sent);
    ASSERT_EQ(rig.rest.posts.size(), 3u);
    EXPECT_NE(rig.rest.posts[2].changes.find(u"\"note\": {\"d\": [1, 2, 3]}"), std::u16string::npos);
}

TEST(DialogBarNotesRow, NotesOfEmployeesTheUserMayOnlyReadStay)
{
    CFixtureSchedule schedule = RestrictedFixture(0);
    schedule.Note(2, 2, D(12), "Birch's note");
    CPickRig rig(schedule, 7, 2);
    CPromptRecorder prompts;
    EXPECT_EQ(
        ApplyDialogBarEntryToNotesRow(rig.host, 2, D(12), D(12), false, {DialogBarEntry::DeleteNotes, 0, 0}),
        DataInputOutcome::Nothing);
    EXPECT_TRUE(rig.rest.posts.empty());
    // Ash's own note goes.
    EXPECT_EQ(
        ApplyDialogBarEntryToNotesRow(rig.host, 1, D(5), D(5), false, {DialogBarEntry::DeleteNotes, 0, 0}),
        DataInputOutcome::Sent);
    EXPECT_EQ(rig.rest.posts.size(), 1u);
}
