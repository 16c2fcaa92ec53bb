/*
 * Checks a grid control from the outside: how it shares its width among columns, scrolls by rows,
 * turns clicks and drags into a selection, notifies its dialog and paints its cells. Many tests
 * build a grid inside a dialog, change the grid's public members directly, and then send Qt events
 * or call its methods. A changed weight, header or size takes effect through RecalcLayout, so
 * those tests call it before they read widths, the scroll range or hit results. The painting tests
 * paint into a recording device and search the recorded calls by rectangle, text or colour, which
 * keeps pixels out of the comparison.
 */
#include "GridCtrl.h"

#include "ControlsTestSupport.h"
#include "Dialog.h"
#include "RecordingDC.h"

#include <QTest>
#include <functional>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace qmt_controls;

namespace {

// SetUp runs before each test body, so ControlsApp() has been called before a test constructs its
// first widget.
class GridCtrl : public ::testing::Test
{
protected:
    void SetUp() override { ControlsApp(); }
};

// Makes one cell per span, so the index of a cell equals its column only while the spans before it
// are 1. Row({2, 1, 2}) covers five columns with three cells, and its cell 1 stands in column 2.
// Members other than span and text keep the defaults of CGridCell.
CGridRow Row(std::initializer_list<int> spans)
{
    CGridRow row;
    for (const int span : spans) {
        CGridCell cell;
        cell.span = span;
        cell.text = u"x";
        row.push_back(cell);
    }
    return row;
}

// A grid of 5 equal columns, 50 pixels each, in a dialog that counts the
// grid's notifications: one header row, `bodyRows` body rows of five
// single cells, one footer row.
struct GridInDialog
{
    // Handlers registered here capture `this`, so the struct has to stay where it was built. A
    // height of 0 gives the grid exactly one row height for each of its rows, and nothing has to
    // scroll; a positive height is taken as it is, which lets a test cut a row in half.
    explicit GridInDialog(int bodyRows = 3, int height = 0) : dialog(9999), grid(new CGridCtrl(&dialog))
    {
        // The number in the object name is the one the two handlers below are registered under, so
        // change them together.
        grid->setObjectName(QStringLiteral("id1300"));
        dialog.OnCommand(1300, GN_SELECTIONDONE, [this] { ++done; });
        dialog.OnCommand(1300, GN_DBLCLK, [this] { ++doubleClicks; });
        grid->m_columnWeights = {1, 1, 1, 1, 1};
        grid->InsertRow(CGridCtrl::AreaHeader, 0, Row({1, 1, 1, 1, 1}));
        for (int i = 0; i < bodyRows; ++i)
            grid->InsertRow(CGridCtrl::AreaBody, unsigned(i), Row({1, 1, 1, 1, 1}));
        // One cell spans all five columns, so a hit anywhere along the footer is cell 0 from 0 to
        // 250.
        grid->InsertRow(CGridCtrl::AreaFooter, 0, Row({5}));
        const int rh = grid->RowHeight();
        grid->setGeometry(0, 0, 250, height > 0 ? height : rh * (bodyRows + 2));
        dialog.resize(300, grid->height() + 20);
        dialog.show();
        // The rows and weights were set before the final geometry, and the helpers below read the
        // column widths and areas this call works out.
        grid->RecalcLayout();
    }
    // The centre of a body cell (row counted from the first body row shown)
    // and of a header cell, where the grid lays its columns and areas out.
    QPoint Body(int row, int column) const
    {
        // The row is not checked against the body. With three body rows shown in full, Body(3, 2)
        // is a point in the footer, which one of the tests uses on purpose.
        const int rh = grid->RowHeight();
        return QPoint(ColumnMiddle(column), grid->AreaRect(CGridCtrl::AreaBody).top() + row * rh + rh / 2);
    }
    QPoint Header(int column) const
    {
        const QRect header = grid->AreaRect(CGridCtrl::AreaHeader);
        return QPoint(ColumnMiddle(column), header.top() + header.height() / 2);
    }
    // Adds up the widths of the columns to the left and goes half a column further: with widths of
    // 50, column 2 gives 100 + 25 = 125. The argument is a column, not a cell, and must be less
    // than the number of column widths, since the vector is indexed without a check.
    int ColumnMiddle(int column) const
    {
        int left = 0;
        for (int i = 0; i < column; ++i)
            left += grid->m_columnWidths[std::size_t(i)];
        return left + grid->m_columnWidths[std::size_t(column)] / 2;
    }
    // Has to be declared before the grid: members are initialised in this order, and the grid's
    // constructor is given the dialog's address. As the parent, the dialog also deletes the grid,
    // so the pointer below is never deleted here.
    CDialog dialog;
    CGridCtrl* grid;
    int done = 0;
    int doubleClicks = 0;
};

// Shares are cut to whole pixels and the pixels left over go one each to the columns from the
// left. Seven equal weights in 100 get 14 each, which makes 98, so the first two columns become
// 15.
TEST_F(GridCtrl, ColumnWidthsFromWeights)
{
    struct Case
    {
        std::vector<double> weights;
        int width;
        std::vector<int> expected;
    };
    // The old widths differ from every computed result in the table, so a vector left alone can be
    // told from one that was filled again.
    const std::vector<int> previous{7, 8, 9};
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1, 1}, 100, {15, 15, 14, 14, 14, 14, 14}},
        {{1, 3}, 100, {25, 75}},
        {{1, 1, 1, 1, 1, 1}, 100, {17, 17, 17, 17, 16, 16}}, // 16.67 each is cut to 16, never rounded up
        {{1, 1, 1}, 10, {4, 3, 3}},
        {{2}, 37, {37}},
        {{0.5, 0.5}, 0, {0, 0}},
        // Keep what was there: no weights, weights adding up to 0 or less.
        {{}, 100, previous},
        {{0, 0}, 100, previous},
        {{1, -1}, 100, previous},
        {{-1, -2}, 100, previous},
    };
    for (const Case& c : cases) {
        std::vector<int> widths = previous;
        const bool changed = DistributeColumnWidths(c.weights, c.width, widths);
        EXPECT_EQ(widths, c.expected) << c.weights.size() << " weights in " << c.width;
        // The four cases with unusable weights list the old widths as their expectation, so false
        // is expected for exactly these and true for the rest.
        EXPECT_EQ(changed, c.expected != previous);
    }
}

// The same rule seen through the grid: neither five zero weights nor an empty weight list may
// disturb widths from an earlier layout, though the rows still have five columns.
TEST_F(GridCtrl, LayoutKeepsWidthsWhenWeightsAddUpToNothing)
{
    GridInDialog g;
    ASSERT_EQ(g.grid->m_columnWidths, (std::vector<int>{50, 50, 50, 50, 50}));
    g.grid->m_columnWeights = {0, 0, 0, 0, 0};
    g.grid->RecalcLayout();
    EXPECT_EQ(g.grid->m_columnWidths, (std::vector<int>{50, 50, 50, 50, 50}));
    g.grid->m_columnWeights.clear();
    g.grid->RecalcLayout();
    EXPECT_EQ(g.grid->m_columnWidths, (std::vector<int>{50, 50, 50, 50, 50}));
}

// Tests the scroll arithmetic alone, without a widget. The maximum is the last content pixel and
// the limit is maximum - page + 1, so 200 pixels in a page of 100 give 199 and 100. A page of 0 or
// less counts as 1, which gives 59 for both with 60 pixels. Content that fits gives 0 for both.
TEST_F(GridCtrl, ScrollRangeAndRequests)
{
    // page, content -> maximum, largest position
    struct Range
    {
        int page, content, maximum, limit;
    };
    for (const Range r : {Range{100, 200, 199, 100}, Range{100, 100, 0, 0}, Range{100, 40, 0, 0},
                          Range{0, 60, 59, 59}, Range{-20, 60, 59, 59}}) {
        CPixelScroll scroll;
        scroll.SetRange(r.page, r.content);
        EXPECT_EQ(scroll.maximum, r.maximum) << r.page << "/" << r.content;
        EXPECT_EQ(scroll.Limit(), r.limit) << r.page << "/" << r.content;
    }

    // Rows of 20 pixels, 10 rows, page 100 (position limit 100).
    struct Request
    {
        int position, request, expected;
    };
    // A step past an end stops there: 95 + 20 is held at 100, and 50 - 70 at 0. SB_BOTTOM asks for
    // 10 rows of 20, which is 200, and is held at 100 too. The unknown request 99 leaves the
    // position at 40.
    const Request requests[] = {
        {0, SB_LINEDOWN, 20},  {95, SB_LINEDOWN, 100}, {100, SB_LINEDOWN, 100}, {30, SB_LINEUP, 10},
        {10, SB_LINEUP, 0},    {0, SB_LINEUP, 0},      {0, SB_PAGEDOWN, 70},    {90, SB_PAGEDOWN, 100},
        {50, SB_PAGEUP, 0},    {80, SB_PAGEUP, 10},    {60, SB_TOP, 0},         {0, SB_BOTTOM, 100},
        {0, SB_THUMBTRACK, 42}, {0, SB_THUMBPOSITION, 100}, {40, 99, 40},
    };
    for (const Request& r : requests) {
        CPixelScroll scroll;
        scroll.SetRange(100, 200);
        scroll.position = r.position;
        // The page step of 70 differs from the range's page of 100 on purpose, so a page down from
        // 0 shows which of them is used. The last argument is the thumb position: 42 is reached as
        // it is, and 500 is held at the limit.
        const int asked = scroll.Requested(r.request, 20, 10, 70, r.request == SB_THUMBTRACK ? 42 : 500);
        // A negative result means that nothing is to move. A step up past the top must therefore
        // come back as 0: from 10, a line of 20 pixels returned as -10 would leave the position at
        // 10 instead of the expected 0.
        if (asked >= 0)
            scroll.MoveTo(asked);
        EXPECT_EQ(scroll.position, r.expected) << "from " << r.position << " request " << r.request;
    }

    // First visible row: the position in rows rounded up, never past the last row.
    CPixelScroll scroll;
    // The position is assigned directly below, without MoveTo. At 21, rounding up gives row 2; at
    // 900 the quotient is 45, which is held at 9, the last of ten rows.
    scroll.SetRange(10, 1000);
    for (const auto& [position, first] : {std::pair{0, 0}, {1, 1}, {20, 1}, {21, 2}, {900, 9}}) {
        scroll.position = position;
        EXPECT_EQ(scroll.FirstVisible(20, 10), first) << position;
    }
    // Without rows the result is 0, not the -1 that "number of rows less one" would give.
    EXPECT_EQ(scroll.FirstVisible(20, 0), 0);
}

// Three body rows in a body three rows high leave a maximum of 0, so even a thumb position of 30
// must not move the content.
TEST_F(GridCtrl, BodyThatFitsDoesNotScroll)
{
    GridInDialog g(3);
    EXPECT_EQ(g.grid->Scroll().maximum, 0);
    for (const int request : {SB_LINEDOWN, SB_PAGEDOWN, SB_BOTTOM, SB_THUMBTRACK})
        g.grid->VScroll(request, 30);
    EXPECT_EQ(g.grid->Scroll().position, 0);
}

TEST_F(GridCtrl, KeysWheelAndScrollBarScrollByRows)
{
    GridInDialog g(20, 0);
    const int rh = g.grid->RowHeight();
    // The row height is known only once a grid exists, so the grid is built at full height and
    // then made smaller. The layout that follows has to set the new scroll range.
    g.grid->resize(250, rh * 7); // header, five body rows, footer
    g.grid->RecalcLayout();
    EXPECT_EQ(g.grid->Scroll().maximum, rh * 20 - 1);
    EXPECT_EQ(g.grid->Scroll().page, rh * 5);

    // One notch away from the user scrolls one row down, one towards the user one up.
    QWheelEvent away(QPointF(10, 10), g.grid->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g.grid, &away);
    EXPECT_EQ(g.grid->Scroll().position, rh);
    EXPECT_EQ(g.grid->FirstVisibleRow(), 1);
    // Two notches in one event: two rows up from one row down would be -rh, so the position stops
    // at 0.
    QWheelEvent towards(QPointF(10, 10), g.grid->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -240),
                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(g.grid, &towards);
    EXPECT_EQ(g.grid->Scroll().position, 0);

    struct Key
    {
        Qt::Key key;
        int expected;
    };
    // The largest position, maximum - page + 1: (20 * rh - 1) - 5 * rh + 1 = 15 * rh.
    const int limit = rh * 20 - rh * 5;
    // The keys share one grid, so each starts where the one before it stopped and their order
    // matters. A page key moves six rows although five body rows are in view: from the end at 15
    // rows, Page Up goes to 9. Left changes nothing.
    for (const Key k : {Key{Qt::Key_Down, rh}, Key{Qt::Key_Down, 2 * rh}, Key{Qt::Key_Up, rh},
                        Key{Qt::Key_End, limit}, Key{Qt::Key_PageUp, limit - 6 * rh}, Key{Qt::Key_Home, 0},
                        Key{Qt::Key_PageDown, 6 * rh}, Key{Qt::Key_Left, 6 * rh}}) {
        QTest::keyClick(g.grid, k.key);
        EXPECT_EQ(g.grid->Scroll().position, k.expected) << k.key;
    }
    // The keys never move the selection, and do nothing while disabled.
    EXPECT_EQ(g.grid->m_selectionRow, -1);
    // Scrolled by six rows, a click hits the row under the mouse: the third
    // row shown is body row 8.
    QTest::mouseClick(g.grid, Qt::LeftButton, {}, g.Body(2, 1));
    EXPECT_EQ(g.grid->m_selectionRow, 8);
    EXPECT_EQ(g.grid->m_anchorColumn, 1);
    EXPECT_EQ(g.grid->HitTest(g.Body(0, 3)).row, 6);
    // Rows 6 to 10 are in view in full, so selecting row 8 must not scroll.
    EXPECT_EQ(g.grid->Scroll().position, 6 * rh);
    // Home would take the position to 0 if a disabled grid still listened to keys.
    g.grid->setEnabled(false);
    QTest::keyClick(g.grid, Qt::Key_Home);
    EXPECT_EQ(g.grid->Scroll().position, 6 * rh);
}

// The second body row has cells from 0 to 100, 100 to 150 and 150 to 250. A cell owns its left
// edge but not its right one, so x = 99 is still in cell 0 and x = 100 is already in cell 1. A
// point to the right of the 250 pixels belongs to no area, and its row and cell are -1.
TEST_F(GridCtrl, HitTestWithSpans)
{
    GridInDialog g(2);
    g.grid->m_bodyRows[1] = Row({2, 1, 2});
    const int rh = g.grid->RowHeight();
    struct Case
    {
        QPoint point;
        int area, row, cell, left, right;
    };
    const Case cases[] = {
        {{10, rh / 2}, CGridCtrl::AreaHeader, 0, 0, 0, 50},
        {{60, rh + 2}, CGridCtrl::AreaBody, 0, 1, 50, 100},
        {{99, 2 * rh + 1}, CGridCtrl::AreaBody, 1, 0, 0, 100},
        {{100, 2 * rh + 1}, CGridCtrl::AreaBody, 1, 1, 100, 150},
        {{249, 2 * rh + 1}, CGridCtrl::AreaBody, 1, 2, 150, 250},
        {{120, 3 * rh + 1}, CGridCtrl::AreaFooter, 0, 0, 0, 250},
        {{400, rh + 1}, CGridCtrl::AreaNone, -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const CGridCtrl::CHit hit = g.grid->HitTest(c.point);
        EXPECT_EQ(hit.area, c.area) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.row, c.row) << c.point.x() << "," << c.point.y();
        EXPECT_EQ(hit.cell, c.cell) << c.point.x() << "," << c.point.y();
        // The zeros listed for the point outside the grid only fill the table; edges are compared
        // only when a cell was hit.
        if (hit.cell >= 0) {
            EXPECT_EQ(hit.left, c.left) << c.point.x();
            EXPECT_EQ(hit.right, c.right) << c.point.x();
        }
    }
    // A row of fewer columns than the grid: past its cells there is no cell.
    g.grid->m_bodyRows[0] = Row({1, 1});
    // The two cells end at 100, so x = 120 hits no cell, but the row under the mouse is still
    // reported.
    EXPECT_EQ(g.grid->HitTest({120, rh + 2}).cell, -1);
    EXPECT_EQ(g.grid->HitTest({120, rh + 2}).row, 0);

    // Over columns of different widths (32, 31, 31, 31, 125) a cell starts
    // after all the columns the cells before it span.
    g.grid->m_columnWeights = {1, 1, 1, 1, 4};
    // The weights add up to 8, so one share of 250 is 31.25. Cutting gives 31 four times and 125,
    // which is 249, and the pixel left over makes the first column 32. In the row of spans 2, 1, 2
    // the cells then start at 0, 63 and 94, so x = 70 is in cell 1 and x = 200 in cell 2.
    g.grid->RecalcLayout();
    const CGridCtrl::CHit wide = g.grid->HitTest({200, 2 * rh + 1});
    EXPECT_EQ(wide.cell, 2);
    EXPECT_EQ(wide.left, 94);
    EXPECT_EQ(wide.right, 250);
    EXPECT_EQ(g.grid->HitTest({70, 2 * rh + 1}).cell, 1);
}

// Each case gets a new grid, changes one condition and clicks once. The click may neither start a
// selection nor notify, but it still gives the grid the focus.
TEST_F(GridCtrl, ClicksThatSelectNothing)
{
    struct Case
    {
        const char* what;
        std::function<void(CGridCtrl&)> setUp;
        QPoint (*where)(const GridInDialog&);
    };
    const Case cases[] = {
        {"fixed first column", [](CGridCtrl&) {}, [](const GridInDialog& g) { return g.Body(0, 0); }},
        {"fixed last column", [](CGridCtrl& grid) { grid.m_lastColumnFixed = true; },
         [](const GridInDialog& g) { return g.Body(0, 4); }},
        {"cell not selectable", [](CGridCtrl& grid) { grid.m_bodyRows[0][2].selectable = false; },
         [](const GridInDialog& g) { return g.Body(0, 2); }},
        {"header", [](CGridCtrl&) {}, [](const GridInDialog& g) { return g.Header(1); }},
        {"footer", [](CGridCtrl&) {}, [](const GridInDialog& g) { return g.Body(3, 2); }},
        {"mouse selection off", [](CGridCtrl& grid) { grid.m_mouseSelection = false; },
         [](const GridInDialog& g) { return g.Body(0, 2); }},
    };
    for (const Case& c : cases) {
        GridInDialog g(3);
        c.setUp(*g.grid);
        QTest::mouseClick(g.grid, Qt::LeftButton, {}, c.where(g));
        EXPECT_EQ(g.grid->m_selectionRow, -1) << c.what;
        EXPECT_EQ(g.done, 0) << c.what;
        // Asks the dialog which child has its focus, because hasFocus() also depends on the window
        // being active.
        EXPECT_EQ(g.dialog.focusWidget(), g.grid) << c.what;
    }
}

// Follows one drag from press to release, then a second that a right click breaks off. The press
// fixes the row and the anchor column; moves change only the current column, and the release
// notifies once.
TEST_F(GridCtrl, DragSelectsAdjacentCellsOfOneRow)
{
    GridInDialog g(3);
    g.grid->m_bodyRows[1][3].selectable = false;
    QTest::mousePress(g.grid, Qt::LeftButton, {}, g.Body(1, 1));
    EXPECT_TRUE(g.grid->m_selecting);
    // Leaving the row vertically keeps selecting in the selection row by x.
    QTest::mouseMove(g.grid, g.Body(2, 4));
    EXPECT_EQ(g.grid->m_currentColumn, 4);
    // Beyond the last cell: the last current column stays.
    QTest::mouseMove(g.grid, QPoint(g.grid->width() + 10, g.Body(1, 0).y()));
    EXPECT_EQ(g.grid->m_currentColumn, 4);
    QTest::mouseRelease(g.grid, Qt::LeftButton, {}, g.Body(2, 4));
    EXPECT_EQ(g.done, 1);
    EXPECT_FALSE(g.grid->m_selecting);

    // The pair already in the vector shows that cells are appended and that the return value is
    // the size of the whole vector, not the number added: one old pair and three new ones make 4.
    std::vector<std::pair<int, int>> cells{{9, 9}};
    EXPECT_EQ(g.grid->GetSelectedCells(cells), 4); // appended; the cell that cannot be selected skipped
    EXPECT_EQ(cells, (std::vector<std::pair<int, int>>{{9, 9}, {1, 1}, {1, 2}, {1, 4}}));

    // A right click drops a selection only while it is being made.
    g.grid->OnRButtonDown();
    EXPECT_EQ(g.grid->m_selectionRow, 1);
    QTest::mousePress(g.grid, Qt::LeftButton, {}, g.Body(0, 3));
    // Dragging to the left puts the current column below the anchor, and columns 1 to 3 are still
    // selected.
    QTest::mouseMove(g.grid, g.Body(0, 1));
    std::vector<std::pair<int, int>> dragged;
    EXPECT_EQ(g.grid->GetSelectedCells(dragged), 3);
    g.grid->OnRButtonDown();
    EXPECT_EQ(g.grid->m_selectionRow, -1);
    // The selection is gone, so the vector keeps its three old pairs and its size is returned
    // again.
    EXPECT_EQ(g.grid->GetSelectedCells(dragged), 3); // nothing more appended
    // The release that follows a dropped selection must not notify, so the count stays at 1 from
    // the first drag.
    g.grid->OnLButtonUp();
    EXPECT_EQ(g.done, 1);
}

// A click on the body's partly shown last row selects in it and scrolls it
// up by the rows it lies below the last whole row.
TEST_F(GridCtrl, AClickOnThePartlyShownRowScrollsItIntoView)
{
    // Built only to learn the row height, which the height passed to the next grid depends on.
    GridInDialog probe(1);
    const int rh = probe.grid->RowHeight();
    GridInDialog g(5, 4 * rh + rh / 2); // header, footer, two whole body rows and half of the third
    ASSERT_EQ(g.grid->Scroll().position, 0);
    // Only x comes from Body(). Row 2 starts at 3 * rh and the footer at 3.5 * rh, so a quarter of
    // a row down is inside the half that shows.
    QTest::mousePress(g.grid, Qt::LeftButton, {}, QPoint(g.Body(0, 1).x(), 3 * rh + rh / 4));
    EXPECT_EQ(g.grid->m_selectionRow, 2);
    EXPECT_EQ(g.grid->m_anchorColumn, 1);
    // Two rows fit whole and the clicked one is the third, so the body scrolls by one row. The
    // release below happens at the same point, now over another row, and still completes the
    // selection.
    EXPECT_EQ(g.grid->Scroll().position, rh);
    QTest::mouseRelease(g.grid, Qt::LeftButton, {}, QPoint(g.Body(0, 1).x(), 3 * rh + rh / 4));
    EXPECT_EQ(g.done, 1);
}

// Sets the selection's members directly. Column 0 is left out whenever the range includes it, and
// column 4 only when the last column is fixed. A range that goes past the row's cells gives
// nothing at all: 2 to 5 is not shortened to 2 to 4.
TEST_F(GridCtrl, SelectedCellsFollowTheFixedColumnsAndTheRowsCells)
{
    struct Case
    {
        int row, anchor, current;
        bool lastFixed;
        std::vector<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {0, 0, 2, false, {{0, 1}, {0, 2}}},
        {0, 3, 4, true, {{0, 3}}},
        {0, 4, 4, false, {{0, 4}}},
        {0, 2, 5, false, {}},  // beyond the row's cells
        {0, -1, 2, false, {}}, // a column below 0
        {-1, 1, 2, false, {}}, // no selection
        {3, 1, 2, false, {}},  // no such row
    };
    for (const Case& c : cases) {
        GridInDialog g(3);
        g.grid->m_lastColumnFixed = c.lastFixed;
        g.grid->m_selectionRow = c.row;
        g.grid->m_anchorColumn = c.anchor;
        g.grid->m_currentColumn = c.current;
        std::vector<std::pair<int, int>> cells;
        EXPECT_EQ(g.grid->GetSelectedCells(cells), int(c.expected.size()));
        EXPECT_EQ(cells, c.expected) << c.row << ": " << c.anchor << "-" << c.current;
    }
}

// An index past the end appends and the real index is returned: 99 becomes 3 after three body
// rows, and 5 becomes 1 after the single footer row.
TEST_F(GridCtrl, RowsInsertedAndRemoved)
{
    GridInDialog g(3);
    EXPECT_EQ(g.grid->InsertRow(CGridCtrl::AreaBody, 99, Row({1})), 3);
    EXPECT_EQ(g.grid->InsertRow(7, 1, Row({2})), 1); // any other area is the body
    EXPECT_EQ(g.grid->m_bodyRows.size(), 5u);
    EXPECT_EQ(g.grid->m_bodyRows[1][0].span, 2);
    EXPECT_EQ(g.grid->InsertRow(CGridCtrl::AreaFooter, 5, Row({1})), 1);

    // Removing a body row drops the selection; a header row leaves it.
    g.grid->m_selectionRow = 2;
    EXPECT_TRUE(g.grid->DeleteRow(CGridCtrl::AreaHeader, 0));
    EXPECT_EQ(g.grid->m_selectionRow, 2);
    // The removed row is not the selected one, yet the selection goes all the same.
    EXPECT_TRUE(g.grid->DeleteRow(CGridCtrl::AreaBody, 4));
    EXPECT_EQ(g.grid->m_selectionRow, -1);
    // Four body rows are left, 0 to 3, so index 4 no longer exists and the call reports failure.
    EXPECT_FALSE(g.grid->DeleteRow(CGridCtrl::AreaBody, 4));
    // A selection whose row the owner removed directly goes on the next layout.
    g.grid->m_selectionRow = 3;
    g.grid->m_bodyRows.pop_back();
    // The owner's change goes past DeleteRow, so the layout has to find that row 3 is no longer
    // there among three rows.
    g.grid->RecalcLayout();
    EXPECT_EQ(g.grid->m_selectionRow, -1);
}

// A header cell and a body cell each give one notification per double click, although the event
// series also contains ordinary presses.
TEST_F(GridCtrl, DoubleClickNotifiesAnywhere)
{
    GridInDialog g(3);
    QTest::mouseDClick(g.grid, Qt::LeftButton, {}, g.Header(0));
    QTest::mouseDClick(g.grid, Qt::LeftButton, {}, g.Body(1, 2));
    EXPECT_EQ(g.doubleClicks, 2);
}

// A tooltip appears only when the text does not fit its cell, the cell's flag is set and the cell
// shows no image. The grid has no images here, so an index of 0 alone is enough to suppress the
// text. The 1500 characters come back cut to 1023.
TEST_F(GridCtrl, TooltipOnlyForTruncatedTexts)
{
    GridInDialog g(1);
    const std::u16string longText(1500, u'w');
    struct Case
    {
        const char* what;
        std::u16string text;
        bool tooltip;
        int image;
        int alignment;
        int expectedLength;
    };
    const Case cases[] = {
        {"fits", u"ab", true, -1, 0, 0},
        {"too wide", std::u16string(40, u'W'), true, -1, 0, 40},
        {"tooltip flag clear", std::u16string(40, u'W'), false, -1, 0, 0},
        {"image", std::u16string(40, u'W'), true, 0, 0, 0},
        {"cut to 1023 characters", longText, true, -1, 1, 1023},
    };
    for (const Case& c : cases) {
        // Every case reuses this cell, so each sets all four members and nothing carries over from
        // the case before.
        CGridCell& cell = g.grid->m_bodyRows[0][2];
        cell.text = c.text;
        cell.tooltip = c.tooltip;
        cell.image = c.image;
        cell.alignment = c.alignment;
        EXPECT_EQ(g.grid->TooltipTextAt(g.Body(0, 2)).size(), c.expectedLength) << c.what;
    }

    // A text exactly as wide as its cell: a centred cell needs no margin,
    // a left or right aligned one loses the margin and shows the tooltip.
    const std::u16string text(4, u'W');
    // Measured with the font settings taken from the grid itself, since the comparison below is
    // exact to the pixel.
    const int textWidth =
        QFontMetrics(MakeControlFonts(*g.grid, g.grid->m_fontScale, 2).normalFont)
            .horizontalAdvance(QString::fromStdU16String(text));
    ASSERT_GT(textWidth, 4);
    ASSERT_LT(textWidth, 100);
    // The weights add up to 250, the grid's width, so each is also its column's width in pixels
    // and column 1 is exactly as wide as the text. The last weight stays positive only because the
    // text was found to be narrower than 100.
    g.grid->m_columnWeights = {50, double(textWidth), 50, 50, double(100 - textWidth)};
    g.grid->RecalcLayout();
    CGridCell& cell = g.grid->m_bodyRows[0][1];
    // Back to the defaults, so that only the text and the alignment decide the result.
    cell = CGridCell();
    cell.text = text;
    for (const auto& [alignment, expectedLength] : {std::pair{0, 4}, {1, 0}, {2, 4}}) {
        cell.alignment = alignment;
        EXPECT_EQ(g.grid->TooltipTextAt(QPoint(50 + textWidth / 2, g.Body(0, 1).y())).size(), expectedLength)
            << "alignment " << alignment;
    }
}

// An empty image is refused with -1 and uses up no index. Equal images are not merged: the second
// gets an index of its own.
TEST_F(GridCtrl, ImagesAreIndexed)
{
    CGridCtrl grid;
    EXPECT_EQ(grid.AddImage(QImage()), -1);
    QImage image(12, 10, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    EXPECT_EQ(grid.AddImage(image), 0);
    EXPECT_EQ(grid.AddImage(image), 1);
}

} // namespace

namespace {

// Cell 1 lies from 50 to 100 with a margin of 2. Left alignment moves the left edge to 52, right
// alignment the right edge to 98, and centring uses the whole cell. A text of eight characters
// needs 80, so its alignment is dropped and its beginning stays readable.
TEST_F(GridCtrl, CellTextPlacementAndLines)
{
    // Characters of 10 units: a cell of 50 holds four characters beside its margins.
    GridInDialog g(2);
    g.grid->m_drawFocusRect = false;
    // A reference into the grid: assigning to it further down replaces the grid's own row.
    CGridRow& row = g.grid->m_bodyRows[0];
    struct Case
    {
        int alignment;
        std::u16string text;
        int left, right;
        unsigned extra;
    };
    const Case cases[] = {
        {0, u"ab", 52, 100, 0},
        {1, u"ab", 50, 100, qmt_draw::DT_CENTER},
        {2, u"ab", 50, 98, qmt_draw::DT_RIGHT},
        {1, u"abcdefgh", 52, 100, 0}, // too wide: left-aligned from the margin
        {2, u"abcdefgh", 52, 100, 0},
    };
    for (const Case& c : cases) {
        row[1].text = c.text;
        row[1].alignment = c.alignment;
        qmt_draw::CRecordingDC dc;
        g.grid->Paint(dc);
        bool found = false;
        for (const qmt_draw::RecordedCall& call : dc.CallsOfKind(qmt_draw::RecordedCall::Kind::DrawText))
            if (call.text == c.text) {
                found = true;
                EXPECT_EQ(call.rect.left, c.left) << c.alignment;
                EXPECT_EQ(call.rect.right, c.right) << c.alignment;
                EXPECT_EQ(call.format & (qmt_draw::DT_CENTER | qmt_draw::DT_RIGHT), c.extra) << c.alignment;
            }
        EXPECT_TRUE(found) << c.alignment;
    }

    // Vertical separators (one pixel wide, the row high) after every cell
    // but a row's last, and only where the cell asks for one; the last cell
    // reaches the right edge.
    row = Row({1, 3});
    row[0].rightLine = false;
    qmt_draw::CRecordingDC dc;
    g.grid->Paint(dc);
    const int rh = g.grid->RowHeight();
    std::vector<int> separatorsInRow0, separatorsInRow1;
    // A separator is the last pixel column of its cell, so cells of 50 give 49, 99, 149 and 199,
    // and none at 249. The first body row starts at rh. Its cell 0 asks for no line and its cell 1
    // is the last, so nothing is found there.
    for (const qmt_draw::RecordedCall& call : dc.CallsOfKind(qmt_draw::RecordedCall::Kind::Fill))
        if (call.rect.right - call.rect.left == 1 && call.rect.bottom - call.rect.top == rh) {
            if (call.rect.top == rh)
                separatorsInRow0.push_back(call.rect.left);
            else if (call.rect.top == 2 * rh)
                separatorsInRow1.push_back(call.rect.left);
        }
    EXPECT_TRUE(separatorsInRow0.empty());
    EXPECT_EQ(separatorsInRow1, (std::vector<int>{49, 99, 149, 199}));
}


// The colours a cell is painted with: its state, its own colours, the
// selection (body cells that can be selected only) and the disabled grid.
TEST_F(GridCtrl, CellColoursFollowStateSelectionAndOwnColours)
{
    const qmt_draw::COLORREF own = qmt_draw::RGB(1, 2, 3);
    const qmt_draw::COLORREF ownInk = qmt_draw::RGB(4, 5, 6);
    struct Case
    {
        const char* name;
        int area, column;
        bool enabled, selectable, ownColours;
        int selectionRow; // columns 1 to 3 selected
        SysColour back, ink;
        bool backIsOwn, inkIsOwn;
    };
    using S = SysColour;
    // The cases fix an order of precedence: disabled wins over selection, selection over a cell's
    // own colours, and own colours over the plain ones. A cell that is fixed or not selectable
    // never takes the highlight. The header case selects body row 0 to show that the header row
    // with the same index stays as it is.
    const Case cases[] = {
        {"plain", CGridCtrl::AreaBody, 2, true, true, false, -1, S::Window, S::WindowText, false, false},
        {"fixed first column", CGridCtrl::AreaBody, 0, true, true, false, -1, S::BtnFace, S::WindowText,
         false, false},
        {"not selectable", CGridCtrl::AreaBody, 2, true, false, false, -1, S::BtnFace, S::WindowText, false,
         false},
        {"own colours", CGridCtrl::AreaBody, 2, true, true, true, -1, S::Window, S::WindowText, true, true},
        {"selected over own colours", CGridCtrl::AreaBody, 2, true, true, true, 0, S::Highlight,
         S::HighlightText, false, false},
        {"selection in another row", CGridCtrl::AreaBody, 2, true, true, false, 1, S::Window, S::WindowText,
         false, false},
        {"the selection's anchor column", CGridCtrl::AreaBody, 3, true, true, false, 0, S::Highlight,
         S::HighlightText, false, false},
        {"the selection's current column", CGridCtrl::AreaBody, 1, true, true, false, 0, S::Highlight,
         S::HighlightText, false, false},
        {"beyond the selection", CGridCtrl::AreaBody, 4, true, true, false, 0, S::Window, S::WindowText,
         false, false},
        {"in the selected columns, not selectable", CGridCtrl::AreaBody, 2, true, false, false, 0, S::BtnFace,
         S::WindowText, false, false},
        {"fixed first column of the selected row", CGridCtrl::AreaBody, 0, true, true, false, 0, S::BtnFace,
         S::WindowText, false, false},
        {"header under the selected columns", CGridCtrl::AreaHeader, 2, true, true, false, 0, S::BtnFace,
         S::WindowText, false, false},
        {"disabled", CGridCtrl::AreaBody, 2, false, true, true, 0, S::BtnFace, S::GrayText, false, false},
        {"disabled, fixed", CGridCtrl::AreaBody, 0, false, true, true, -1, S::Light3D, S::GrayText, false,
         false},
        {"disabled header", CGridCtrl::AreaHeader, 2, false, true, false, -1, S::Light3D, S::GrayText, false,
         false},
    };
    for (const Case& c : cases) {
        GridInDialog g(2);
        // Gives the roles distinct colours, so that a wrong choice of system colour cannot pass
        // because two of them happen to be equal.
        QPalette palette = g.grid->palette();
        palette.setColor(QPalette::Base, QColor(250, 250, 250));
        palette.setColor(QPalette::Button, QColor(200, 200, 200));
        palette.setColor(QPalette::Midlight, QColor(220, 220, 220));
        palette.setColor(QPalette::Text, QColor(10, 10, 10));
        palette.setColor(QPalette::Highlight, QColor(0, 0, 200));
        palette.setColor(QPalette::HighlightedText, QColor(255, 255, 0));
        // setColor without a group writes all groups, so this disabled colour has to be set after
        // the general text colour or it would be overwritten.
        palette.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 120));
        g.grid->setPalette(palette);
        g.grid->setEnabled(c.enabled);
        CGridRow& row = c.area == CGridCtrl::AreaHeader ? g.grid->m_headerRows[0] : g.grid->m_bodyRows[0];
        CGridCell& cell = row[std::size_t(c.column)];
        cell.text = u"T";
        cell.selectable = c.selectable;
        if (c.ownColours) {
            cell.backgroundColor = own;
            cell.textColor = ownInk;
        }
        g.grid->m_selectionRow = c.selectionRow;
        // The anchor lies to the right of the current column, so the painter has to put the two in
        // order to find columns 1 to 3.
        g.grid->m_anchorColumn = 3;
        g.grid->m_currentColumn = 1;
        qmt_draw::CRecordingDC dc;
        g.grid->Paint(dc);
        const int rh = g.grid->RowHeight();
        const int top = c.area == CGridCtrl::AreaHeader ? 0 : rh;
        // The fill must match the whole cell: column 2 of the first body row is 100 to 150 and rh
        // to 2 * rh. Separators and row lines are thinner and are not mistaken for it.
        const qmt_draw::RECT cellRect{c.column * 50, top, c.column * 50 + 50, top + rh};
        const qmt_draw::COLORREF back = c.backIsOwn ? own : GetSysColour(*g.grid, c.back);
        const qmt_draw::COLORREF ink = c.inkIsOwn ? ownInk : GetSysColour(*g.grid, c.ink);
        bool filled = false;
        for (const qmt_draw::RecordedCall& call : dc.CallsOfKind(qmt_draw::RecordedCall::Kind::Fill))
            if (call.rect.left == cellRect.left && call.rect.top == cellRect.top &&
                call.rect.right == cellRect.right && call.rect.bottom == cellRect.bottom) {
                filled = true;
                EXPECT_EQ(call.brush.lbColor, back) << c.name;
            }
        // Without this check the loop would pass when no fill matched at all; the same goes for
        // the text below.
        EXPECT_TRUE(filled) << c.name;
        bool drawn = false;
        for (const qmt_draw::RecordedCall& call : dc.CallsOfKind(qmt_draw::RecordedCall::Kind::DrawText))
            if (call.text == u"T") {
                drawn = true;
                EXPECT_EQ(call.textColour, ink) << c.name;
            }
        EXPECT_TRUE(drawn) << c.name;
    }
}

// An image sits the margin in from the edge it is aligned to, or centred;
// below the last body row the body shows its background, the button face
// while disabled; no focus frame without the focus.
TEST_F(GridCtrl, ImagesBodyBackgroundAndFocusFrame)
{
    GridInDialog g(1, 0);
    const int rh = g.grid->RowHeight();
    // Six row heights with one header, one body and one footer row leave the body empty from 2 *
    // rh to 5 * rh, the rectangle looked for further down.
    g.grid->resize(250, rh * 6);
    g.grid->RecalcLayout();
    QImage image(12, 10, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    ASSERT_EQ(g.grid->AddImage(image), 0);
    CGridCell& cell = g.grid->m_bodyRows[0][2]; // 100 to 150
    cell.image = 0;
    // The cell is 50 wide and starts at 100; the image is 12 wide and the margin 2. Left gives
    // 102, centred 100 + (50 - 12) / 2 = 119, right 150 - 2 - 12 = 136.
    for (const auto& [alignment, x] : {std::pair{0, 102}, {1, 119}, {2, 136}}) {
        cell.alignment = alignment;
        qmt_draw::CRecordingDC dc;
        g.grid->Paint(dc);
        const auto bitmaps = dc.CallsOfKind(qmt_draw::RecordedCall::Kind::Bitmap);
        ASSERT_EQ(bitmaps.size(), 1u) << alignment;
        EXPECT_EQ(bitmaps[0].rect.left, x) << alignment;
        EXPECT_EQ(bitmaps[0].rect.top, rh + (rh - 10) / 2) << alignment;
    }

    g.grid->m_bodyBackground = qmt_draw::RGB(7, 8, 9);
    // Switched on, so that a missing frame can only come from the missing focus.
    g.grid->m_drawFocusRect = true;
    for (const bool enabled : {true, false}) {
        g.grid->setEnabled(enabled);
        qmt_draw::CRecordingDC dc;
        g.grid->Paint(dc);
        const qmt_draw::COLORREF expected =
            enabled ? qmt_draw::RGB(7, 8, 9) : GetSysColour(*g.grid, SysColour::BtnFace);
        bool filled = false;
        for (const qmt_draw::RecordedCall& call : dc.CallsOfKind(qmt_draw::RecordedCall::Kind::Fill))
            if (call.rect.left == 0 && call.rect.top == 2 * rh && call.rect.right == 250 &&
                call.rect.bottom == 5 * rh) {
                filled = true;
                EXPECT_EQ(call.brush.lbColor, expected) << enabled;
            }
        EXPECT_TRUE(filled) << enabled;
        EXPECT_FALSE(g.grid->hasFocus());
        EXPECT_TRUE(dc.CallsOfKind(qmt_draw::RecordedCall::Kind::Rectangle).empty()) << enabled;
    }
}

// After every row but the last footer row a line across the area; the
// footer's top edge in the dark shadow colour.
TEST_F(GridCtrl, RowLinesAndTheFootersTopEdge)
{
    // Header, two body rows and footer start at 0, rh, 2 * rh and 3 * rh. Each line takes the last
    // pixel of its row, so the third is at 3 * rh - 1, directly above the footer's edge at 3 * rh;
    // none is expected at 4 * rh - 1.
    GridInDialog g(2);
    g.grid->m_drawFocusRect = false;
    qmt_draw::CRecordingDC dc;
    g.grid->Paint(dc);
    const int rh = g.grid->RowHeight();
    const qmt_draw::COLORREF lines = GetSysColour(*g.grid, SysColour::BtnShadow);
    const qmt_draw::COLORREF dark = GetSysColour(*g.grid, SysColour::DkShadow3D);
    std::vector<int> rowLines;
    std::vector<int> darkLines;
    // Only fills one pixel high across the full width count. The colour alone tells the two kinds
    // apart, and the row line colour is tried first, so the two system colours must differ.
    for (const qmt_draw::RecordedCall& call : dc.CallsOfKind(qmt_draw::RecordedCall::Kind::Fill))
        if (call.rect.left == 0 && call.rect.right == 250 && call.rect.bottom - call.rect.top == 1) {
            if (call.brush.lbColor == lines)
                rowLines.push_back(call.rect.top);
            else if (call.brush.lbColor == dark)
                darkLines.push_back(call.rect.top);
        }
    EXPECT_EQ(rowLines, (std::vector<int>{rh - 1, 2 * rh - 1, 3 * rh - 1}));
    EXPECT_EQ(darkLines, (std::vector<int>{3 * rh}));
}

} // namespace

namespace {

// Day names in the header shorten together to the longest form that fits
// every column, the grid asks only for the room of their shortest forms,
// and a shortened name is its cell's tool tip.
TEST_F(GridCtrl, HeaderNamesShortenTogetherAndAskOnlyForTheirShortestForm)
{
    GridInDialog g(1);
    CGridRow header = Row({1, 1, 1, 1, 1});
    const char16_t* names[] = {u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday"};
    for (std::size_t i = 0; i < header.size(); ++i) {
        header[i].text = names[i];
        header[i].alignment = 1;
        // Short forms are listed from long to short: "Wednesday" has "Wed" and then "We".
        header[i].shortForms = {header[i].text.substr(0, 3), header[i].text.substr(0, 2)};
    }
    g.grid->m_headerRows = {header};
    const QFontMetrics metrics(MakeControlFonts(*g.grid, g.grid->m_fontScale, 1).normalFont);
    // The room a name needs: its width, the margin on both sides and 2 pixels more. The cases
    // below go one pixel under it to force the next shorter form.
    const auto room = [&](const char* text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text)) + 2 * g.grid->m_textMargin + 2;
    };
    // Qt does not let a widget become narrower than its minimum width, so a minimum from an
    // earlier layout could hold up the resizing below.
    g.grid->setMinimumWidth(0);
    struct Case
    {
        int columnWidth;
        const char16_t* wednesday;
    };
    const Case cases[] = {
        {room("Wednesday"), u"Wednesday"},
        {room("Wednesday") - 1, u"Wed"},
        {room("Wed") - 1, u"We"},
    };
    for (const Case& c : cases) {
        // Five equal weights in five times the width give every column exactly the width under
        // test, which the assertion confirms.
        g.grid->setGeometry(0, 0, 5 * c.columnWidth, g.grid->height());
        g.grid->RecalcLayout();
        ASSERT_EQ(g.grid->m_columnWidths[2], c.columnWidth);
        EXPECT_EQ(g.grid->ShownText(g.grid->m_headerRows[0][2]), c.wednesday) << c.columnWidth;
        // "Monday" has six letters in full. As soon as "Wednesday" falls back to three or two
        // letters, "Monday" must show the same number.
        EXPECT_EQ(g.grid->ShownText(g.grid->m_headerRows[0][0]).size(),
                  std::u16string(c.wednesday).size() == 9 ? 6u : std::u16string(c.wednesday).size())
            << "the names shorten together";
        const QPoint onWednesday(2 * c.columnWidth + c.columnWidth / 2, g.grid->RowHeight() / 2);
        EXPECT_EQ(g.grid->TooltipTextAt(onWednesday),
                  c.wednesday == std::u16string(u"Wednesday") ? "" : "Wednesday");
    }
    // The grid's minimum: the two-letter names, not "Wednesday".
    EXPECT_LT(g.grid->minimumWidth(), 5 * room("Wed"));
}

} // namespace
