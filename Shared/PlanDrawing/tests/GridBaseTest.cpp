// The grid base: what is drawn for zero geometry, integer and fractional
// column edges, day and month borders, highlighted and selected edges, rows
// in print, and a cell whose content fails.

#include "GridBase.h"

#include "DayNumber.h"
#include "PlanBaseTestHost.h"
#include "RecordingDC.h"

#include <gtest/gtest.h>
#include <set>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace qmt_plan;
using qmt_draw::CRecordingDC;
using qmt_draw::RecordedCall;

namespace {

// Empty day cells of two rows; rows past them answer the no-item border.
class CTestGrid : public CGridBase
{
public:
    // Counts each request before anything else, so failing and empty cells count as well. A
    // failing date throws and one without content answers null, in every row; other dates come
    // from the cache or are created and stored there, so a repeated request gets the same object.
    CCellContent* GetCellContent(DayNumber date, int row, const void*) override
    {
        ++asked;
        if (failing.count(date))
            throw std::runtime_error("no content");
        if (withoutContent.count(date))
            return nullptr;
        const CellKey key{row, 0, date};
        if (CCellContent* cached = FindCachedContent(key))
            return cached;
        return StoreContent(key, m_creator->CreateEmpty(date, nullptr, 0));
    }
    bool IsCellSelected(DayNumber date, int row) override { return selected.count({date, row}) > 0; }
    bool IsRowHighlighted(int row) override { return highlighted.count(row) > 0; }
    int GetRowBorderType(int, const void*) override { return kRowBorderNormal; }

    std::set<DayNumber> failing;
    std::set<DayNumber> withoutContent;
    std::set<std::pair<DayNumber, int>> selected;
    std::set<int> highlighted;
    int asked = 0;
};

// The arguments run month, day, year: (1, 30, 2024) further down is 30 January.
const DayNumber kGridJan1 = DateToDayNumber(1, 1, 2024);

class GridBaseTest : public ::testing::Test
{
protected:
    // Width and height are set last, so they replace whatever loading the settings left there.
    void Prepare(CTestGrid& grid, int columnWidth, int rowHeight)
    {
        grid.LoadSettings(true);
        grid.UpdateCellDrawerFont();
        grid.m_columns.width = columnWidth;
        grid.m_rowHeight = rowHeight;
    }
    // Picks lines by colour as well as direction, because day, month and selection borders can all
    // be vertical. The x values stay in drawing order.
    static std::vector<int> VerticalLines(const CRecordingDC& dc, COLORREF colour)
    {
        std::vector<int> xs;
        for (const RecordedCall& line : dc.CallsOfKind(RecordedCall::Kind::Line))
            if (line.from.x == line.to.x && line.pen.lopnColor == colour)
                xs.push_back(line.from.x);
        return xs;
    }
    PlanBaseTestHost host;
};

} // namespace

TEST_F(GridBaseTest, ZeroColumnWidthOrRowHeightDrawsNothing)
{
    for (const auto& [width, height] : {std::pair{0, 20}, std::pair{20, 0}}) {
        CTestGrid grid;
        Prepare(grid, width, height);
        CRecordingDC dc;
        grid.Draw(dc, kGridJan1, 0, {0, 0, 200, 100}, {0, 0, 200, 100}, true, nullptr);
        EXPECT_TRUE(dc.Calls().empty());
        // The grid has to stop before it asks for contents, not just draw none.
        EXPECT_EQ(grid.asked, 0);
    }
}

TEST_F(GridBaseTest, FractionalColumnsShareTheirTruncatedEdges)
{
    CTestGrid grid;
    Prepare(grid, 0, 20);
    // Prepare was given an integer width of 0, which would draw nothing; in fractional mode the
    // other field counts.
    grid.m_columns.fractional = true;
    grid.m_columns.fractionalWidth = 19.5;
    CRecordingDC dc;
    grid.Draw(dc, kGridJan1, 0, {0, 0, 60, 20}, {0, 0, 60, 20}, true, nullptr);
    // The edges are multiples of 19.5 cut to whole units: 19.5 gives 19, 39 stays and 58.5 gives
    // 58. The next edge, 78, lies beyond the grid's 60 and gets no line.
    EXPECT_EQ(VerticalLines(dc, grid.m_dayBorderColor), (std::vector<int>{19, 39, 58}));
    // Four cells reach into the grid: 0-19, 19-39, 39-58 and 58-78.
    EXPECT_EQ(grid.asked, 4);
    EXPECT_EQ(grid.GetCachedContentCount(), 4u);
}

TEST_F(GridBaseTest, MonthBordersFollowTheLastDayOfEachMonth)
{
    CTestGrid grid;
    Prepare(grid, 10, 20);
    CRecordingDC dc;
    // From 30 January: the first border lies after 31 January.
    grid.Draw(dc, DateToDayNumber(1, 30, 2024), 0, {0, 0, 400, 20}, {0, 0, 400, 20}, false, nullptr);
    // The 30th and 31st take two columns of 10, so January ends at 20. February 2024 has 29 days
    // and ends at 20 + 290 = 310; the end of March at 620 lies outside the 400.
    EXPECT_EQ(VerticalLines(dc, grid.m_monthBorderColor), (std::vector<int>{20, 310}));
}

TEST_F(GridBaseTest, RowsFillTheClipAndCellsOutsideItAreNotAsked)
{
    CTestGrid grid;
    Prepare(grid, 10, 20);
    CRecordingDC dc;
    grid.Draw(dc, kGridJan1, 5, {0, 0, 100, 200}, {25, 30, 45, 50}, true, nullptr);
    // Rows 1 and 2 (y 20 to 60) and the columns from x 20 to 50.
    EXPECT_EQ(grid.asked, 2 * 3);
    const auto fills = dc.CallsOfKind(RecordedCall::Kind::Fill);
    ASSERT_FALSE(fills.empty());
    // The first cell filled is the whole cell, though the clip starts inside it at (25, 30).
    EXPECT_EQ(fills.front().rect, (qmt_draw::RECT{20, 20, 30, 40}));
    // In print the rows stack to smaller y.
    CTestGrid print;
    Prepare(print, 10, 20);
    CRecordingDC lometric;
    lometric.SetMapMode(qmt_draw::MM_LOMETRIC);
    print.Draw(lometric, kGridJan1, 0, {0, -100, 20, -160}, {0, -100, 20, -160}, true, nullptr);
    const auto cells = lometric.CallsOfKind(RecordedCall::Kind::Fill);
    ASSERT_FALSE(cells.empty());
    EXPECT_EQ(cells.front().rect, (qmt_draw::RECT{0, -100, 10, -120}));
    std::vector<int> rowLines;
    for (const RecordedCall& line : lometric.CallsOfKind(RecordedCall::Kind::Line))
        if (line.from.y == line.to.y)
            rowLines.push_back(line.from.y);
    // Three rows of 20 from -100 end at -120, -140 and -160, and each border lies one unit inside
    // its row.
    EXPECT_EQ(rowLines, (std::vector<int>{-119, -139, -159}));
}

TEST_F(GridBaseTest, BorderAboveAHighlightedRowTakesTheHighlightEdge)
{
    CTestGrid grid;
    Prepare(grid, 10, 20);
    grid.highlighted = {1};
    CRecordingDC dc;
    grid.Draw(dc, kGridJan1, 0, {0, 0, 10, 60}, {0, 0, 10, 60}, true, nullptr);
    std::vector<std::pair<int, COLORREF>> rows;
    for (const RecordedCall& line : dc.CallsOfKind(RecordedCall::Kind::Line))
        if (line.from.y == line.to.y)
            rows.emplace_back(line.from.y, line.pen.lopnColor);
    const COLORREF highlight = qmt_draw::RGB(128, 128, 0);
    // Row 1 covers y 20 to 40, so the borders at 19 and 39 are its edges. The one at 59 comes
    // first although it is lowest, because normal lines are drawn before thick ones.
    EXPECT_EQ(rows, (std::vector<std::pair<int, COLORREF>>{
                        {59, qmt_draw::RGB(192, 192, 192)}, {19, highlight}, {39, highlight}}));
}

TEST_F(GridBaseTest, SelectedCellWithoutContentGetsItsSelectionEdges)
{
    // Two colours used for nothing else here make the selection edges recognisable. They must be
    // set before Prepare, which loads the settings.
    host.settings->SetColor("CellSelectionColumnBorderColor", qmt_draw::RGB(1, 1, 1));
    host.settings->SetColor("CellSelectionRowBorderColor", qmt_draw::RGB(2, 2, 2));
    CTestGrid grid;
    Prepare(grid, 10, 20);
    grid.withoutContent = {kGridJan1 + 1};
    grid.selected = {{kGridJan1 + 1, 0}};
    CRecordingDC dc;
    grid.Draw(dc, kGridJan1, 0, {0, 0, 30, 20}, {0, 0, 30, 20}, true, nullptr);
    bool column = false, row = false;
    for (const RecordedCall& line : dc.CallsOfKind(RecordedCall::Kind::Line)) {
        // The selected cell is 2 January in row 0, at x 10 to 20 and y 0 to 20. Its right edge
        // lies at x 20 exactly, its lower edge one unit inside at y 19. The grid is asked whether
        // a cell is selected, not its content, so both appear without any.
        column = column || (line.pen.lopnColor == qmt_draw::RGB(1, 1, 1) && line.from.x == 20 &&
                            line.from.y == 0 && line.to.y == 20);
        row = row || (line.pen.lopnColor == qmt_draw::RGB(2, 2, 2) && line.from.x == 10 && line.to.x == 20 &&
                      line.from.y == 19);
    }
    EXPECT_TRUE(column);
    EXPECT_TRUE(row);
}

TEST_F(GridBaseTest, AFailingCellDrawsEmptyAndThePaintGoesOn)
{
    CTestGrid grid;
    Prepare(grid, 10, 20);
    grid.failing = {kGridJan1 + 1};
    CRecordingDC dc;
    // The exception from the content must end inside Draw. Cells start at 0, 10 and 20, and the
    // second one fails, so no fill may start at 10 while the one at 20 still comes.
    EXPECT_NO_THROW(grid.Draw(dc, kGridJan1, 0, {0, 0, 30, 20}, {0, 0, 30, 20}, true, nullptr));
    std::set<int> filledColumns;
    for (const RecordedCall& fill : dc.CallsOfKind(RecordedCall::Kind::Fill))
        filledColumns.insert(fill.rect.left);
    EXPECT_TRUE(filledColumns.count(0));
    EXPECT_FALSE(filledColumns.count(10));
    EXPECT_TRUE(filledColumns.count(20));
    // The failure is not silent: the log gets a line with the number of cells concerned.
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], u"Plan grid: 1 cells could not be drawn");
    // Borders are drawn all the same.
    EXPECT_EQ(VerticalLines(dc, grid.m_dayBorderColor), (std::vector<int>{10, 20, 30}));
}

TEST_F(GridBaseTest, FontRowHeightAndDrawerFontFollowTheGridFont)
{
    // Tenths of a point from the size in points times the ratio; a half
    // point stays (8.5 points are 85 tenths).
    const struct
    {
        double size;
        // The last case shows that a fraction is dropped: 8.5 points at 110 % are 93.5 tenths, and
        // 93 is expected.
        int ratio, tenths;
    } sizes[] = {{9.0, 100, 90}, {9.0, 200, 180}, {8.5, 100, 85}, {8.5, 110, 93}};
    for (const auto& c : sizes) {
        host.settings->SetInt("GridFontSizeRatio", c.ratio);
        CTestGrid grid;
        grid.m_fontSize = c.size;
        grid.LoadSettings(true);
        grid.UpdateCellDrawerFont();
        EXPECT_EQ(grid.m_drawer->fontPointSize, c.tenths) << c.size << " points at " << c.ratio << " %";
    }
    host.settings->SetInt("GridFontSizeRatio", 200);
    CTestGrid grid;
    grid.LoadSettings(true);
    grid.UpdateCellDrawerFont();
    // No size is set on this grid, so its initial 9 points apply: 9 at 200 % are 18 points, or 180
    // tenths.
    EXPECT_EQ(grid.m_drawer->fontPointSize, 180);
    CRecordingDC dc; // 254 dpi: 18 points are 63.5 pixels
    grid.UpdateFonts(dc);
    ASSERT_TRUE(grid.m_drawer->boldFont.has_value());
    // 18 * 254 / 72 = 63.5 is rounded to 64. The minus sign tells Windows that this is the height
    // of the characters and not of the whole text cell.
    EXPECT_EQ(grid.m_drawer->boldFont->lfHeight, -64);
    // In whole numbers 64 * 130 / 100 is 83.
    EXPECT_EQ(grid.m_fontRowHeight, 64 * 130 / 100);
}

// Day and month borders take the pixel width on screen and the print width
// in tenths of a millimetre, each in its own colour.
TEST_F(GridBaseTest, ColumnBordersTakeTheWidthOfTheMappingModeAndTheirOwnColour)
{
    host.settings->SetString("GridDayBorderColor", u"#102030");
    host.settings->SetString("GridMonthBorderColor", u"#405060");
    host.settings->SetInt("GridDayBorderLometricWidth", 3);
    host.settings->SetInt("GridMonthBorderWidth", 4);
    host.settings->SetInt("GridMonthBorderLometricWidth", 5);
    CTestGrid grid;
    Prepare(grid, 10, 20);
    EXPECT_EQ(grid.m_dayBorderColor, qmt_draw::RGB(0x10, 0x20, 0x30));
    EXPECT_EQ(grid.m_monthBorderColor, qmt_draw::RGB(0x40, 0x50, 0x60));
    // The screen width of the day border is not set above, so the first case expects the default
    // of 1; the other three widths are all different, so a mix-up would show.
    const struct
    {
        bool print, dayBorders;
        int width;
    } cases[] = {{false, true, 1}, {true, true, 3}, {false, false, 4}, {true, false, 5}};
    for (const auto& c : cases) {
        CRecordingDC dc;
        qmt_draw::RECT rect{0, 0, 400, 20};
        if (c.print) {
            dc.SetMapMode(qmt_draw::MM_LOMETRIC);
            rect = {0, 0, 400, -20};
        }
        // Starting on 30 January puts a month's end at x 20, so the cases without day borders have
        // a line to find as well.
        grid.Draw(dc, DateToDayNumber(1, 30, 2024), 0, rect, rect, c.dayBorders, nullptr);
        const COLORREF colour = c.dayBorders ? grid.m_dayBorderColor : grid.m_monthBorderColor;
        int found = 0;
        for (const RecordedCall& line : dc.CallsOfKind(RecordedCall::Kind::Line))
            if (line.from.x == line.to.x && line.pen.lopnColor == colour) {
                EXPECT_EQ(line.pen.lopnWidth, c.width) << (c.print ? "print" : "screen");
                ++found;
            }
        // The width is checked only on lines that were found, so without this a case with no line
        // at all would pass.
        EXPECT_GT(found, 0) << (c.print ? "print" : "screen") << (c.dayBorders ? " days" : " months");
    }
}

// The cell cache keeps each line's contents by date: dates before and after
// those kept, a content stored again under its key, a line whose dates would
// span too far (started afresh), other lines and parts, and clearing.
TEST(GridBaseCellCache, FindsWhatWasStoredUnderEachKey)
{
    struct Step
    {
        const char* what;
        CGridBase::CellKey key;
        bool store;    // else only looked up
        bool expected; // found after the step
        std::size_t count;
    };
    const DayNumber d = kGridJan1;
    const std::vector<Step> steps = {
        {"first date of a line", {3, 0, d}, true, true, 1},
        {"a later date", {3, 0, d + 5}, true, true, 2},
        {"an earlier date", {3, 0, d - 4}, true, true, 3},
        {"a date between, never stored", {3, 0, d + 2}, false, false, 3},
        {"the same line, another part", {3, 1, d}, false, false, 3},
        {"another line", {4, 0, d}, true, true, 4},
        {"the first line again", {3, 0, d}, false, true, 4},
        {"stored again under its key", {3, 0, d + 5}, true, true, 4},
        {"a date more than four years away", {3, 0, d + 1600}, true, true, 2},
        {"the dates of that line before it", {3, 0, d}, false, false, 2},
        {"the other line keeps its date", {4, 0, d}, false, true, 2},
    };
    CTestGrid grid;
    std::vector<const CCellContent*> stored;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.store) {
            auto content = std::make_unique<CCellContent>();
            // The grid takes over the content, so the bare pointer is kept just to check that
            // storing and finding both give this very object.
            const CCellContent* made = content.get();
            EXPECT_EQ(grid.StoreContent(step.key, std::move(content)), made);
            EXPECT_EQ(grid.FindCachedContent(step.key), made);
        }
        // For steps that only look up, this is the check that counts: a miss must also leave the
        // number of contents as it was.
        EXPECT_EQ(grid.FindCachedContent(step.key) != nullptr, step.expected);
        EXPECT_EQ(grid.GetCachedContentCount(), step.count);
    }
    grid.ClearCellCache();
    EXPECT_EQ(grid.GetCachedContentCount(), 0u);
    // An empty count alone would not show that the lookup forgets too, so each key is tried again,
    // including those never stored.
    for (const Step& step : steps)
        EXPECT_EQ(grid.FindCachedContent(step.key), nullptr) << step.what;
}
