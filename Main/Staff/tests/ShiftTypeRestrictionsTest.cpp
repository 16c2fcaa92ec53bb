// The employee dialog's shift-type restrictions page: its rules over the
// real data module's detached items (which cells a value reaches and what
// the page then posts), and the page on its real template inside the
// employee dialog, driven by control id.

#include "EmployeeChildShiftTypeRestrictionsDlg.h"
#include "EmployeeDlg.h"
#include "OrganisationTestSupport.h"
#include "ShiftTypeRestrictionRules.h"

#include <GridCtrl.h>
#include <ImageTextComboBox.h>
#include <QLabel>
#include <ResourceLibrary.h>
#include <ScheduleDataChanges.h>
#include <algorithm>
#include <QImage>
#include <gtest/gtest.h>
#include <qmt_data_employees.h>
#include <qmt_data_shift_types.h>
#include <qmt_data_shifts.h>
#include <string>

using namespace qmt_staff;
using qmt_platform::CModalScript;

namespace {

// Early: Monday to Friday and holidays. Night: every day but Saturday. Old:
// hidden, so it has no row. Ada's restriction on Saturday's Early lies on a
// disabled cell.
const char16_t* kStaff = uR"({
  "group": {"cu": [{"id": 1, "name": "All"}]},
  "shift_type": {"cu": [
    {"id": 1, "name": "Early", "short_name": "E", "position": 1, "monday_part_count": 1, "tuesday_part_count": 1,
     "wednesday_part_count": 1, "thursday_part_count": 1, "friday_part_count": 1, "holiday_part_count": 1},
    {"id": 2, "name": "Night", "short_name": "N", "position": 2, "monday_part_count": 1, "tuesday_part_count": 1,
     "wednesday_part_count": 1, "thursday_part_count": 1, "friday_part_count": 1, "sunday_part_count": 1,
     "holiday_part_count": 1},
    {"id": 3, "name": "Old", "short_name": "O", "position": 3, "monday_part_count": 1, "hidden": true}]},
  "employee": {"cu": [{"id": 1, "firstname": "Ada", "lastname": "Abel", "position": 1}]},
  "shift_type_restriction": {"cu": [
    {"id": 50, "employee_id": 1, "shift_type_id": 1, "weekday": 0, "restriction": 2},
    {"id": 51, "employee_id": 1, "shift_type_id": 2, "weekday": 6, "restriction": 1},
    {"id": 52, "employee_id": 1, "shift_type_id": 3, "weekday": 0, "restriction": 2},
    {"id": 53, "employee_id": 1, "shift_type_id": 1, "weekday": 5, "restriction": 1}]}
})";

using Changes = qmt_rest::CScheduleDataChanges;

// The document's restrictions under one operation as "id:shift type/day=value".
std::vector<std::string> Entries(const Changes::ItemMap& map)
{
    // An operation that holds no restriction has no entry in the map, so the result is then an
    // empty list, which the tables below expect for most cases. Otherwise the entries keep the
    // order of the stored items.
    std::vector<std::string> entries;
    if (const auto found = map.find(u"shift_type_restriction"); found != map.end())
        for (qmt_data::IItem* item : found->second) {
            // The cast is unchecked and relies on the map key: only restriction items may stand
            // under "shift_type_restriction". A restriction that is still to be created reports
            // the id -1, so its entry reads, for example, "-1:2/4=2".
            auto* restriction = static_cast<qmt_data::IShiftTypeRestriction*>(item);
            entries.push_back(std::to_string(restriction->GetID()) + ":" +
                              std::to_string(restriction->GetShiftType()->GetID()) + "/" +
                              std::to_string(restriction->GetWeekday()) + "=" +
                              std::to_string(restriction->GetRestriction()));
        }
    return entries;
}

// Every test gets its own data module loaded from kStaff, a recording REST double and its own
// settings, so nothing carries over from one test to the next. Rules tests work on the data
// directly, while dialog tests reach it through Services() and read the outcome from the recorded
// posts.
class ShiftTypeRestrictionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(organisation_test::UseProgramResources());
        // The handler is registered before Load so that it is in place when the data has arrived.
        // It makes user 1 the current user with full rights.
        data.SetLoadedHandler(&ShiftTypeRestrictionsTest::Loaded, this);
        ASSERT_TRUE(data.Load(kStaff, false, nullptr, nullptr));
        // A new employee that does not belong to the loaded list. The rules tests hand it to the
        // rules as the item being edited, while Employee(1) stays the loaded source.
        scratch = data.GetEmployees()->CreateItem();
    }
    void TearDown() override { scratch->ReleaseIfDetached(); }
    // Static because the data module takes a plain function and a context pointer. The context is
    // the fixture that SetUp passed along.
    static void Loaded(void* context)
    {
        static_cast<ShiftTypeRestrictionsTest*>(context)->data.SetCurrentUser(1, true, qmt_data::RightsFull);
    }
    // The services point at the fixture's members and own nothing, so a dialog built from them
    // must not outlive the test. The tests keep their dialogs as local variables for that reason.
    EmployeeDlgServices Services() { return {{&rest, &settings, &data}, {}}; }
    qmt_data::IEmployee* Employee(int id) { return data.GetEmployees()->GetByID(id); }
    qmt_data::IShiftType* ShiftType(int id) { return data.GetShiftTypes()->GetByID(id); }
    // Gives an empty string when nothing was posted, because back() on an empty list is undefined.
    std::string LastPost() const
    {
        return rest.posts.empty() ? std::string() : masterdata_test::Narrow(rest.posts.back().changes);
    }

    qmt_data::CData data;
    qmt_data::IEmployee* scratch = nullptr;
    masterdata_test::CRecordingRest rest;
    CFakeSettings settings;
    organisation_test::CAnsweredBoxes messages;
};

// Columns 1 to 7 show day (firstDay + column - 1) % 7, and column 8 stays on day 7, the holidays.
// With firstDay 6, column 1 is Sunday (6) and column 2 is Monday (0), so Early's value 2 on Monday
// moves from column 1 to column 2.
TEST_F(ShiftTypeRestrictionsTest, ColumnsFollowTheFirstDayOfTheWeekAndCellsTheShiftTypesDays)
{
    // Row 0 Early, row 1 Night; the value of each of the columns 1 to 8
    // (-1: disabled).
    const struct
    {
        int firstDay;
        std::vector<int> days;
        // 0 is an enabled cell without a restriction, while -1 means that the shift type has no
        // part on that day. Disabled wins over a stored value: Early has restriction 1 on
        // Saturday, yet the cell reads -1.
        std::vector<int> early, night;
    } cases[] = {
        {0, {0, 1, 2, 3, 4, 5, 6, 7}, {2, 0, 0, 0, 0, -1, -1, 0}, {0, 0, 0, 0, 0, -1, 1, 0}},
        {6, {6, 0, 1, 2, 3, 4, 5, 7}, {-1, 2, 0, 0, 0, 0, -1, 0}, {1, 0, 0, 0, 0, 0, -1, 0}},
        {2, {2, 3, 4, 5, 6, 0, 1, 7}, {0, 0, 0, -1, -1, 2, 0, 0}, {0, 0, 0, -1, 1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstDay);
        CShiftTypeRestrictionRules rules(scratch, c.firstDay);
        ASSERT_TRUE(rules.Load(Employee(1), false));
        // The rows are set by the caller, and a row number is an index into this list. Old is left
        // out although Ada has a restriction on it.
        rules.SetRows({ShiftType(1), ShiftType(2)});
        std::vector<int> days, early, night;
        for (int column = 1; column <= 8; ++column) {
            days.push_back(rules.Grid().DayOfColumn(column));
            early.push_back(rules.CellValue(0, column));
            night.push_back(rules.CellValue(1, column));
        }
        EXPECT_EQ(days, c.days);
        EXPECT_EQ(early, c.early);
        EXPECT_EQ(night, c.night);
        EXPECT_EQ(rules.CellValue(0, 0), -1) << "the label column";
        EXPECT_EQ(rules.CellValue(2, 1), -1) << "no such row";
    }
}

// Each case applies values to (row, column) cells with Monday first (row 0
// Early, row 1 Night; column 1 Monday ... 7 Sunday, 8 holidays) and names
// what OK then posts.
TEST_F(ShiftTypeRestrictionsTest, AppliedValuesBecomeOnlyTheChangedRestrictions)
{
    using Cells = std::vector<std::pair<int, int>>;
    // One call of Apply: a single value for a set of cells. The calls of a case run in order on
    // the same rules, so {0, then 1} on one cell tests what the second value makes of the removal.
    struct Apply
    {
        Cells cells;
        int value;
    };
    const struct
    {
        const char* name;
        bool asCopy;
        std::vector<Apply> applies;
        // Written in the form that Entries gives. The created list must be in string order because
        // the result is sorted before the comparison. A deleted entry shows the value as loaded,
        // so removing Monday's restriction gives "50:1/0=2" and not "=0".
        std::vector<std::string> created, updated, deleted;
    } cases[] = {
        {"nothing applied posts nothing", false, {}, {}, {}, {}},
        {"0 on cells without a restriction creates nothing", false, {{{{0, 2}, {0, 3}, {1, 8}}, 0}}, {}, {}, {}},
        {"0 on a loaded restriction deletes it", false, {{{{0, 1}}, 0}}, {}, {}, {"50:1/0=2"}},
        {"the same value again is no change", false, {{{{0, 1}}, 2}}, {}, {}, {}},
        {"1 then 2 again is no change", false, {{{{0, 1}}, 1}, {{{0, 1}}, 2}}, {}, {}, {}},
        {"a changed value updates the loaded restriction", false, {{{{1, 7}}, 2}}, {}, {"51:2/6=2"}, {}},
        {"removed and set again with another value is an update of the loaded one",
         false,
         {{{{0, 1}}, 0}, {{{0, 1}}, 1}},
         {},
         {"50:1/0=1"},
         {}},
        {"removed and set again with the same value is no change", false, {{{{0, 1}}, 0}, {{{0, 1}}, 2}}, {}, {}, {}},
        {"a drag across the disabled Saturday skips it and sets both sides",
         false,
         {{{{1, 5}, {1, 6}, {1, 7}}, 2}},
         {"-1:2/4=2"},
         {"51:2/6=2"},
         {}},
        {"disabled cells and label columns stay as loaded", false, {{{{0, 6}, {0, 0}, {0, 9}, {5, 1}}, 0}}, {}, {}, {}},
        {"holidays are day 7", false, {{{{0, 8}}, 1}}, {"-1:1/7=1"}, {}, {}},
        {"a value above 2 counts as 2", false, {{{{0, 2}}, 9}}, {"-1:1/1=2"}, {}, {}},
        {"a copy creates every restriction, the hidden shift type's too",
         true,
         {},
         {"-1:1/0=2", "-1:1/5=1", "-1:2/6=1", "-1:3/0=2"},
         {},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CShiftTypeRestrictionRules rules(scratch, 0);
        // With asCopy the loaded restrictions serve only as a pattern: each comes out as a new
        // item with id -1, and none of the originals is updated or deleted. Those without an
        // enabled cell, on the hidden shift type and on Early's Saturday, are carried over as
        // well.
        ASSERT_TRUE(rules.Load(Employee(1), c.asCopy));
        rules.SetRows({ShiftType(1), ShiftType(2)});
        // True does not mean that something changed. Disabled cells, the label column and
        // positions outside the grid are skipped and still give true.
        for (const Apply& apply : c.applies)
            ASSERT_TRUE(rules.Apply(apply.cells, apply.value));
        Changes changes(true);
        ASSERT_TRUE(rules.AddChanges(changes));
        auto created = Entries(changes.created);
        // The order in which new restrictions are created is not part of the rule, so it is evened
        // out here.
        std::sort(created.begin(), created.end());
        EXPECT_EQ(created, c.created);
        EXPECT_EQ(Entries(changes.updated), c.updated);
        EXPECT_EQ(Entries(changes.deleted), c.deleted);
    }
}

// Selects the columns of one body row as a mouse drag does and releases.
void Drag(CGridCtrl* grid, int row, int fromColumn, int toColumn)
{
    // Sets the state that a press and a move would leave behind, without sending mouse events. It
    // must be complete before the release, which works from these fields. Equal anchor and current
    // columns select a single cell.
    grid->m_selecting = true;
    grid->m_selectionRow = row;
    grid->m_anchorColumn = fromColumn;
    grid->m_currentColumn = toColumn;
    // The release applies the value chosen in the combo box at that moment, so a test has to set
    // the combo box before it calls Drag.
    grid->OnLButtonUp();
}

TEST_F(ShiftTypeRestrictionsTest, ThePageShowsTheGridAndPostsADraggedValue)
{
    // The script must exist before DoModal, since its step runs while the dialog is open. Checks
    // on the dialog therefore stand inside the lambda, and checks on the post follow after DoModal
    // has returned.
    CModalScript script({[&](CDialog& dialog) {
        auto& employee = static_cast<CEmployeeDlg&>(dialog);
        auto* page = dynamic_cast<CEmployeeChildShiftTypeRestrictionsDlg*>(employee.Page(PageShiftTypeRestrictions));
        EXPECT_NE(page, nullptr);
        // ASSERT_NE cannot be used in a lambda that returns int, so a missing page is reported by
        // the expectation and left by this early return.
        if (page == nullptr)
            return int(qmt_platform::IDCANCEL);
        employee.ShowPage(PageShiftTypeRestrictions);
        auto* combo = page->Control<CImageTextComboBox>(CEmployeeChildShiftTypeRestrictionsDlg::ValueId);
        EXPECT_EQ(combo->count(), 3);
        EXPECT_EQ(combo->currentIndex(), 0);
        // Index, restriction value and image number are the same number. That is why
        // setCurrentIndex(1) below chooses restriction 1 and a cell's image can be compared with
        // its value.
        for (int value = 0; value < 3; ++value) {
            EXPECT_EQ(combo->itemText(value), qmt_platform::LoadResString(8500 + value));
            EXPECT_EQ(combo->GetRecord(value)->image, value);
        }
        CGridCtrl* grid = page->Grid();
        const CDayGrid& days = page->Rules().Grid();
        // The header: the label, the weekdays from the user's first day,
        // the holidays last in their colour.
        EXPECT_EQ(grid->m_headerRows.size(), 1u);
        const CGridRow& header = grid->m_headerRows[0];
        EXPECT_EQ(header.size(), 9u);
        EXPECT_TRUE(header[0].text == qmt_platform::ResString(8510));
        // The day names are the strings 1000 + day, from 1000 for Monday to 1006 for Sunday, with
        // 1007 for the holidays. The day is looked up through the column, so the check holds for
        // any first day of the week.
        for (int column = 1; column <= 7; ++column)
            EXPECT_TRUE(header[std::size_t(column)].text == qmt_platform::ResString(1000 + days.DayOfColumn(column)));
        EXPECT_TRUE(header[8].text == qmt_platform::ResString(1007));
        EXPECT_EQ(header[8].textColor, 128u);
        // The visible shift types only, Early's weekend cells disabled.
        EXPECT_EQ(grid->m_bodyRows.size(), 2u);
        EXPECT_TRUE(grid->m_bodyRows[0][0].text == u"Early");
        EXPECT_TRUE(grid->m_bodyRows[1][0].text == u"Night");
        const int monday = days.ColumnOfDay(0);
        const int saturday = days.ColumnOfDay(5);
        EXPECT_EQ(grid->m_bodyRows[0][std::size_t(monday)].image, 2);
        EXPECT_FALSE(grid->m_bodyRows[0][std::size_t(saturday)].selectable);
        // Restriction 53 lies on this cell, but a disabled cell shows no image for it.
        EXPECT_EQ(grid->m_bodyRows[0][std::size_t(saturday)].image, -1);
        // The value images stand on the grid's background: the masked pixels
        // of Early's Monday image (value 2) show no black but the image's own.
        {
            // Shown first so that the layout has run before the grid is grabbed and its column
            // widths are read.
            dialog.show();
            const QImage bitmap =
                QImage(qmt_platform::ResourceEntryPath("bitmaps", 346, "png")).convertToFormat(QImage::Format_RGB32);
            EXPECT_FALSE(bitmap.isNull());
            // QRect's right() and bottom() are the last pixels inside the area, hence the <= in
            // both loops.
            const auto black = [](const QImage& image, const QRect& area) {
                int count = 0;
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        count += image.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
                return count;
            };
            const QImage shot = grid->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const QRect body = grid->AreaRect(1);
            // The widths of all columns before Monday add up to its left edge. With Monday in
            // column 1 that is the label column alone. Early is row 0, so the top of the body is
            // also the top of the cell.
            int left = body.left();
            for (int column = 0; column < monday; ++column)
                left += grid->m_columnWidths[std::size_t(column)];
            // One pixel is cut off on each side to keep the cell's border out of the count: a
            // column 30 wide that starts at 100 is examined from 101 to 128.
            const QRect cell(left + 1, body.top() + 1, grid->m_columnWidths[std::size_t(monday)] - 2,
                             grid->RowHeight() - 2);
            // An upper bound, not an exact match: masked pixels painted black would push the
            // cell's count above that of the bitmap itself.
            EXPECT_LE(black(shot, cell), black(bitmap, bitmap.rect()));
        }

        // "Not preferred" over Night's Monday to Wednesday, then "no
        // restriction" on Early's Monday.
        combo->setCurrentIndex(1);
        // The three days must lie side by side, which depends on the first day in the settings. In
        // a week starting on Tuesday, Monday would be column 7 and Wednesday column 2, and the
        // drag would cover other days.
        Drag(grid, 1, days.ColumnOfDay(0), days.ColumnOfDay(2));
        EXPECT_EQ(grid->m_selectionRow, -1) << "the selection ends";
        // Tuesday is neither the anchor nor the end of the drag, so this shows that the cells in
        // between are filled, and that the grid is redrawn before OK.
        EXPECT_EQ(grid->m_bodyRows[1][std::size_t(days.ColumnOfDay(1))].image, 1);
        combo->setCurrentIndex(0);
        Drag(grid, 0, monday, monday);
        EXPECT_EQ(grid->m_bodyRows[0][std::size_t(monday)].image, 0);
        organisation_test::SaveScreenshot(dialog, "employee-shift-type-restrictions");
        // The page shows whole in the dialog: the grid's every column (its
        // day names shortened together where they do not fit) and the label.
        const QRect inDialog(grid->mapTo(&dialog, QPoint(0, 0)), grid->size());
        EXPECT_LE(inDialog.right(), dialog.rect().right()) << "the grid ends inside the dialog";
        EXPECT_GE(grid->width(), grid->minimumWidth());
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            if (label->isVisible() && label->text().startsWith("&Restriction")) {
                // A label narrower than its minimum size hint would cut off its text. The "&" in
                // the prefix is the mnemonic mark, which QLabel keeps in text().
                EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
            }
        // Only the first two letters are compared because the grid may shorten the day names to
        // fit.
        EXPECT_EQ(grid->ShownText(header[std::size_t(days.ColumnOfDay(2))]).substr(0, 2), u"We");
        dialog.ClickControl(qmt_platform::IDOK);
        return dialog.GetEndCode();
    }});
    {
        // The last argument is the read-only flag, off here and on in the next test.
        CEmployeeDlg dialog(Services(), Employee(1), false, false);
        EXPECT_EQ(dialog.DoModal(), qmt_platform::IDOK);
    }
    ASSERT_EQ(rest.posts.size(), 1u);
    const std::string post = LastPost();
    // The closing brace right after "d":[50] matters: it shows that no update follows. New
    // restrictions are posted without an id, a deleted one as its id alone, and the untouched
    // restrictions 51 to 53 do not appear.
    EXPECT_NE(post.find(R"("shift_type_restriction":{"c":[)"
                        R"({"employee_id":1,"restriction":1,"shift_type_id":2,"weekday":0},)"
                        R"({"employee_id":1,"restriction":1,"shift_type_id":2,"weekday":1},)"
                        R"({"employee_id":1,"restriction":1,"shift_type_id":2,"weekday":2}],"d":[50]})"),
              std::string::npos)
        << post;
}

TEST_F(ShiftTypeRestrictionsTest, AReadOnlyPageClearsTheSelectionAndChangesNothing)
{
    CModalScript script({[&](CDialog& dialog) {
        auto* page = dynamic_cast<CEmployeeChildShiftTypeRestrictionsDlg*>(
            static_cast<CEmployeeDlg&>(dialog).Page(PageShiftTypeRestrictions));
        // Chooses a value that would be visible if it were applied: Early's Tuesday is enabled and
        // has no restriction, so an editable page would turn its image from 0 to 2.
        page->Control<CImageTextComboBox>(CEmployeeChildShiftTypeRestrictionsDlg::ValueId)->setCurrentIndex(2);
        const int tuesday = page->Rules().Grid().ColumnOfDay(1);
        Drag(page->Grid(), 0, tuesday, tuesday);
        EXPECT_EQ(page->Grid()->m_selectionRow, -1);
        EXPECT_EQ(page->Grid()->m_bodyRows[0][std::size_t(tuesday)].image, 0);
        dialog.ClickControl(qmt_platform::IDCANCEL);
        return dialog.GetEndCode();
    }});
    // Declared in the test's own scope, unlike in the test above, because the page is still needed
    // after DoModal has returned.
    CEmployeeDlg dialog(Services(), Employee(1), false, true);
    dialog.DoModal();
    // Proves that the step ran; without it the expectations inside the lambda could be skipped
    // unnoticed.
    EXPECT_EQ(script.Remaining(), 0u);
    Changes changes(true);
    auto* page = dynamic_cast<CEmployeeChildShiftTypeRestrictionsDlg*>(dialog.Page(PageShiftTypeRestrictions));
    ASSERT_NE(page, nullptr);
    // The dialog was cancelled, so the page is asked directly for its changes. Having nothing to
    // add still counts as success.
    ASSERT_TRUE(page->SaveChanges(changes, nullptr));
    EXPECT_TRUE(changes.created.empty() && changes.updated.empty() && changes.deleted.empty());
}

} // namespace
