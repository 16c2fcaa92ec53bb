/*
 * Exercises the table model of the print library through its interfaces: tables, header and body
 * parts, rows, cells, tags, widths and styles. Each test builds its table from the fixture's
 * report, sets values and reads them back; nothing is placed on a page, so widths and stored
 * settings are checked rather than drawn output. Lookups that span the whole table list the header
 * before the body. Where the effective style matters, the tests cast to the concrete cell or style
 * class and call Resolve, because the interface getters give only what was stored.
 */
#include "Table.h"

#include "ReportFixture.h"
#include "TableLayout.h"

using namespace qmt_print_lib;
using namespace qmt_draw;

// Holds one table for each test. A second NewTable call within a test would overwrite the pointer,
// and the earlier table would no longer be removed by TearDown.
class TableTest : public ReportFixture
{
protected:
    // The arguments are x, top, bottom and first page top, as the positions test reads them back,
    // so this table runs from 0 to 1000.
    ITable* NewTable() { return m_table = report.CreateTable(0, 0, 1000, 0); }
    // GoogleTest runs this even after a failed check, so the table goes in either case. The
    // pointer stays null in a test that creates and removes its own tables.
    void TearDown() override
    {
        if (m_table)
            m_table->Remove();
    }
    ITable* m_table = nullptr;
};

TEST_F(TableTest, NewTableIsEmptyAndItsStyleInheritsEverything)
{
    ITable* table = NewTable();
    EXPECT_EQ(table->GetColumnCount(), 0);
    EXPECT_EQ(table->GetHeader()->GetRowCount(), 0);
    EXPECT_TRUE(table->GetHeader()->IsHeader());
    EXPECT_FALSE(table->GetBody()->IsHeader());
    for (int side : {SideLeft, SideTop, SideRight, SideBottom}) {
        // An unset border of the table itself reads -1, while the style properties below read
        // kInherit. The two differ: -1 is a real setting that can switch a property off.
        EXPECT_EQ(table->GetBorder(side), -1);
        EXPECT_EQ(table->GetStyle()->GetBorderPen(side), kInherit);
        EXPECT_EQ(table->GetStyle()->GetInnerMargin(side), kInherit);
        EXPECT_EQ(table->GetStyle()->GetBorderInset(side), kInherit);
    }
    ITableCellStyle* style = table->GetStyle();
    EXPECT_EQ(style->GetFont(), kInherit);
    EXPECT_EQ(style->GetHorizontalAlignment(), kInherit);
    EXPECT_EQ(style->GetVerticalAlignment(), kInherit);
    EXPECT_EQ(style->GetWordWrap(), kInherit);
    EXPECT_EQ(style->GetEllipsis(), kInherit);
    EXPECT_EQ(style->GetTextColor(), kInheritColour);
    EXPECT_EQ(style->GetBackgroundColor(), kInheritColour);
    // Other side codes.
    EXPECT_EQ(style->GetBorderPen(16), -1);
    // An unknown side gives a neutral value instead of kInherit: 0 for a margin, -1 for a pen or
    // an inset.
    EXPECT_EQ(style->GetInnerMargin(16), 0);
    EXPECT_EQ(style->GetBorderInset(16), -1);
    EXPECT_EQ(table->GetBorder(3), -1);
    EXPECT_EQ(table->GetWidth(), 0);
}

TEST_F(TableTest, PositionsReadBackEachAsItWasSet)
{
    // Each of the four positions is its own value, also after the margins
    // changed in between (set and read under the same margins).
    m_table = report.CreateTable(30, 120, 2500, 60);
    EXPECT_EQ(m_table->GetX(), 30);
    EXPECT_EQ(m_table->GetTop(), 120);
    EXPECT_EQ(m_table->GetBottom(), 2500);
    EXPECT_EQ(m_table->GetFirstPageTop(), 60);

    report.SetMargins(150, 170, 110, 90);
    // Pairs each setter with its getter as member pointers, so one loop can drive all four
    // positions.
    const struct
    {
        void (ITable::*set)(int);
        int (ITable::*get)();
        int value;
    } cases[] = {
        {&ITable::SetX, &ITable::GetX, 45},
        {&ITable::SetTop, &ITable::GetTop, 210},
        {&ITable::SetBottom, &ITable::GetBottom, 2400},
        {&ITable::SetFirstPageTop, &ITable::GetFirstPageTop, 75},
    };
    // All four values are set before the first is read. Setting and reading in one loop would miss
    // a setter that overwrites the field of an earlier one.
    for (const auto& c : cases)
        (m_table->*c.set)(c.value);
    for (const auto& c : cases)
        EXPECT_EQ((m_table->*c.get)(), c.value) << c.value;
}

TEST_F(TableTest, ColumnCountCutsOrExtendsTheWidths)
{
    ITable* table = NewTable();
    // The count has to come first: the widths are passed without a length, so the table's column
    // count decides how many are read.
    table->SetColumnCount(2);
    const int widths[] = {100, 200};
    table->SetColumnWidths(widths);
    table->SetColumnCount(3);
    // Filled with -1 so that an entry left unwritten cannot pass for the width 0 of the new third
    // column.
    int out[3] = {-1, -1, -1};
    table->GetColumnWidths(out);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{100, 200, 0}));
    table->SetColumnCount(1);
    EXPECT_EQ(table->GetColumnWidth(0), 100);
    EXPECT_EQ(table->GetColumnWidth(1), 0); // outside the columns
    EXPECT_EQ(table->GetColumnWidth(-1), 0);
    EXPECT_EQ(table->GetWidth(), 100);
}

// Rounding must not lose units: the last column takes what the rounded-down shares leave over.
TEST_F(TableTest, WidthsByWeightsAlwaysAddUpToTheTotal)
{
    struct Case
    {
        std::vector<int> weights;
        int total;
        std::vector<int> widths;
    };
    // For weights 1, 1, 1 and a total of 1000 each share is 333, and the last column gets 1000 -
    // 666 = 334. For 2, 1 and 100 the first gets 66 and the last 34. When all weights are 0 the
    // first column takes the whole total.
    const Case cases[] = {
        {{1, 1, 1}, 1000, {333, 333, 334}},
        {{0, 0}, 500, {500, 0}},
        {{2, 1}, 100, {66, 34}},
        {{5}, 70, {70}},
        {{}, 100, {}},
    };
    for (const auto& c : cases) {
        ITable* table = report.CreateTable(0, 0, 1000, 0);
        table->SetColumnCount(static_cast<int>(c.weights.size()));
        // In the empty case data() may be null, so this call and the read below rely on a column
        // count of 0 meaning that no element is touched.
        table->SetColumnWidthsByWeights(c.weights.data(), c.total);
        std::vector<int> widths(c.weights.size());
        table->GetColumnWidths(widths.data());
        EXPECT_EQ(widths, c.widths) << c.total;
        table->Remove();
    }
}

TEST_F(TableTest, TagsAreTrimmedSortedAndUnique)
{
    ITable* table = NewTable();
    ITableRow* row = table->GetBody()->AddRow(-1);
    row->AddTag(u"b");
    row->AddTag(u"  a\t");
    row->AddTag(u"b");
    EXPECT_TRUE(row->HasTag(u"a"));
    // The text to look up is trimmed as well, and so is the one passed to RemoveTag below.
    EXPECT_TRUE(row->HasTag(u" a "));
    EXPECT_EQ(row->GetTagCount(), 2);
    // The tags come back as one string, sorted and joined by line feeds. The second "b" added
    // nothing, which is why the count is 2.
    EXPECT_EQ(std::u16string(row->GetTags()), u"a\nb");
    row->RemoveTag(u" b");
    EXPECT_EQ(std::u16string(row->GetTags()), u"a");
    row->AddTag(u"   "); // empty after trimming: an empty tag like any other
    EXPECT_TRUE(row->HasTag(u""));

    ITableCell* cell = row->AddCell(u"x", -1);
    cell->AddTag(u"money");
    table->GetHeader()->AddRow(-1)->AddCell(u"h", -1)->AddTag(u"money");
    // The caller supplies the room: GetCellsWithTag is given no capacity, so the array must hold
    // at least the count returned for the tag.
    ITableCell* found[2] = {};
    EXPECT_EQ(table->GetCellCountWithTag(u"money"), 2);
    table->GetCellsWithTag(found, u"money");
    EXPECT_EQ(found[1], cell); // header first
    EXPECT_EQ(table->GetRowCountWithTag(u"a"), 1);
    ITableRow* headerRow = table->GetHeader()->GetRow(0);
    headerRow->AddTag(u"a");
    ITableRow* tagged[2] = {};
    EXPECT_EQ(table->GetRowsWithTag(tagged, u"a"), 2);
    EXPECT_EQ(tagged[0], headerRow); // header first
    EXPECT_EQ(tagged[1], row);
    // The part and the row count only their own cells, so the tagged header cell is left out here.
    EXPECT_EQ(table->GetBody()->GetCellCountWithTag(u"money"), 1);
    EXPECT_EQ(row->GetCellCountWithTag(u"money"), 1);
}

TEST_F(TableTest, RowsAndCellsInsertByClampedIndex)
{
    ITable* table = NewTable();
    ITablePart* body = table->GetBody();
    ITableRow* a = body->AddRow(-1);
    ITableRow* b = body->AddRow(-1);
    // Index 0 inserts in front, -1 appends, and 9 is past the three rows present and so appends
    // too. The order becomes first, a, b, last.
    ITableRow* first = body->AddRow(0);
    ITableRow* last = body->AddRow(9);
    ITableRow* rows[4] = {};
    EXPECT_EQ(body->GetRows(rows), 4);
    EXPECT_EQ(std::vector<ITableRow*>(rows, rows + 4), (std::vector<ITableRow*>{first, a, b, last}));
    // Reading does not clamp as inserting does: an index outside the rows gives null, and -1 does
    // not mean the last row.
    EXPECT_EQ(body->GetRow(4), nullptr);
    EXPECT_EQ(body->GetRow(-1), nullptr);
    a->Remove();
    EXPECT_EQ(body->GetRow(1), b);

    b->AddCell(u"2", -1);
    b->AddCell(u"1", 0);
    b->AddCell(u"3", 5);
    EXPECT_EQ(std::u16string(b->GetCell(0)->GetText()), u"1");
    EXPECT_EQ(std::u16string(b->GetCell(2)->GetText()), u"3");
    EXPECT_EQ(b->GetCell(3), nullptr);
    // Takes out "2", the middle cell, and leaves "1" and "3".
    b->GetCell(1)->Remove();
    EXPECT_EQ(b->GetCellCount(), 2);
    EXPECT_EQ(b->GetCell(0)->GetTable(), table);
    EXPECT_EQ(b->GetCell(0)->GetPart(), body);
    EXPECT_EQ(b->GetCell(0)->GetReport(), &report);
}

TEST_F(TableTest, ColumnOperationsGoByPositionInTheRow)
{
    ITable* table = NewTable();
    // With the three header cells this makes 3 + 1 + 4 + 3 = 11. Position 2 exists in the header
    // and in the rows of 3 and 4 cells. No column count is set, so these operations depend on the
    // cells alone.
    for (int cells : {3, 1, 4}) {
        ITableRow* row = table->GetBody()->AddRow(-1);
        for (int i = 0; i < cells; ++i)
            row->AddCell(u"", -1);
    }
    ITableRow* header = table->GetHeader()->AddRow(-1);
    for (int i = 0; i < 3; ++i)
        header->AddCell(u"", -1);
    EXPECT_EQ(table->GetCellCountInColumn(2), 3); // the short row is skipped
    EXPECT_EQ(table->GetCellCountInColumn(0), 4);
    EXPECT_EQ(table->GetCellCount(), 11);
    table->SetColumnHorizontalAlignment(2, DT_RIGHT);
    table->SetColumnWordWrap(0, 1);
    ITableCell* column[3] = {};
    table->GetCellsInColumn(column, 2);
    EXPECT_EQ(column[0], header->GetCell(2)); // header first
    EXPECT_EQ(column[1], table->GetBody()->GetRow(0)->GetCell(2));
    for (ITableCell* cell : column)
        EXPECT_EQ(cell->GetStyle()->GetHorizontalAlignment(), static_cast<int>(DT_RIGHT));
    EXPECT_EQ(header->GetCell(0)->GetStyle()->GetWordWrap(), 1);
    EXPECT_EQ(table->GetBody()->GetRow(1)->GetCell(0)->GetStyle()->GetWordWrap(), 1);
    // The one-cell row has nothing at position 2, and the alignment must not land on its last cell
    // instead.
    EXPECT_EQ(table->GetBody()->GetRow(1)->GetCell(0)->GetStyle()->GetHorizontalAlignment(), kInherit);
    table->GetBody()->GetRow(1)->SetCellWordWrap(7, 1); // no such cell: nothing
}

TEST_F(TableTest, StylesInheritFieldByFieldFromCellToTable)
{
    ITable* table = NewTable();
    ITableRow* row = table->GetBody()->AddRow(-1);
    auto* cell = static_cast<CTableCell*>(row->AddCell(u"x", -1));

    // Nothing is set at any level yet, so these are the built-in defaults at the end of the chain.
    EffectiveStyle defaults = cell->Style().Resolve();
    EXPECT_EQ(defaults.font, -1);
    EXPECT_EQ(defaults.textColour, 0u);
    EXPECT_EQ(defaults.backgroundColour, kNoColour);
    EXPECT_EQ(defaults.borderInsets, (SideValues{-1, -1, -1, -1}));
    EXPECT_FALSE(defaults.wordWrap);
    EXPECT_TRUE(defaults.ellipsis);

    table->GetStyle()->SetFont(3);
    table->GetStyle()->SetInnerMargins(1, 2, 3, 4);
    table->GetStyle()->SetWordWrap(0); // any value but -1 is on
    table->GetBody()->GetStyle()->SetFont(5);
    table->GetBody()->GetStyle()->SetTextColor(RGB(1, 1, 1));
    row->GetStyle()->SetInnerMargin(SideTop, 20);
    // For the flags -1 means off and is a set value, so it beats the default of true instead of
    // falling through to it.
    row->GetStyle()->SetEllipsis(-1);
    cell->GetStyle()->SetBorderPen(SideBottom, 7);
    cell->GetStyle()->SetBackgroundColor(kNoColour);

    const EffectiveStyle style = cell->Style().Resolve();
    EXPECT_EQ(style.font, 5);
    EXPECT_EQ(style.textColour, RGB(1, 1, 1));
    // Each side is resolved separately, in the order left, top, right, bottom: 20 comes from the
    // row, while 1, 3 and 4 come from the table.
    EXPECT_EQ(style.innerMargins, (SideValues{1, 20, 3, 4}));
    EXPECT_EQ(style.borderPens, (SideValues{-1, -1, -1, 7}));
    EXPECT_TRUE(style.wordWrap);
    EXPECT_FALSE(style.ellipsis);
    EXPECT_EQ(style.backgroundColour, kNoColour);
    // The header does not see the body's style.
    auto* headerCell = static_cast<CTableCell*>(table->GetHeader()->AddRow(-1)->AddCell(u"h", -1));
    EXPECT_EQ(headerCell->Style().Resolve().font, 3);
    // Getters return the stored value, not the effective one.
    EXPECT_EQ(cell->GetStyle()->GetFont(), kInherit);
}

TEST_F(TableTest, StyleSettersByArrayCopyAndReset)
{
    ITable* table = NewTable();
    ITableCellStyle* style = table->GetBody()->AddRow(-1)->AddCell(u"", -1)->GetStyle();
    const int margins[] = {5, 6, 7, 8};
    // A count of 2 sets left to 5 and top to 6, so the array follows the order left, top, right,
    // bottom.
    style->SetInnerMargins(margins, 2);
    EXPECT_EQ(style->GetInnerMargin(SideTop), 6);
    EXPECT_EQ(style->GetInnerMargin(SideRight), kInherit); // beyond the count: kept
    // Neither a count of 0 nor the unknown side 32 changes anything, so left still reads 5 below.
    style->SetInnerMargins(margins, 0);
    style->SetInnerMargin(32, 1);
    EXPECT_EQ(style->GetInnerMargin(SideLeft), 5);
    style->SetBorderPens(2);
    style->SetBorderInsets(0);
    style->SetVerticalAlignment(8);
    style->SetHorizontalAlignment(2);
    style->SetTextColor(RGB(1, 2, 3));
    style->SetBackgroundColor(RGB(4, 5, 6));
    style->SetWordWrap(-1);
    style->SetEllipsis(-1);

    ITableCellStyle* copy = table->GetHeader()->AddRow(-1)->AddCell(u"", -1)->GetStyle();
    // These three differ from the source on purpose, so the copy has to overwrite them, even the
    // font with an inherit value.
    copy->SetFont(4);
    copy->SetEllipsis(1);
    copy->SetWordWrap(1);
    copy->CopyFrom(style);
    EXPECT_EQ(copy->GetHorizontalAlignment(), 2);
    EXPECT_EQ(copy->GetTextColor(), RGB(1, 2, 3));
    EXPECT_EQ(copy->GetBackgroundColor(), RGB(4, 5, 6));
    EXPECT_EQ(copy->GetWordWrap(), -1);
    EXPECT_EQ(copy->GetEllipsis(), -1);
    EXPECT_EQ(copy->GetFont(), kInherit); // inherit values copied as they are
    EXPECT_EQ(copy->GetBorderPen(SideRight), 2);
    EXPECT_EQ(copy->GetInnerMargin(SideTop), 6);
    EXPECT_EQ(copy->GetBorderInset(SideBottom), 0);
    EXPECT_EQ(copy->GetVerticalAlignment(), 8);
    // The source sits in the body and the copy in the header. Resolving to 9 shows that CopyFrom
    // takes the values but leaves the link to the header's style alone.
    table->GetHeader()->GetStyle()->SetFont(9);
    EXPECT_EQ(static_cast<CTableCellStyle*>(copy)->Resolve().font, 9); // the parent stays

    copy->Reset();
    EXPECT_EQ(copy->GetBorderPen(SideRight), kInherit);
    EXPECT_EQ(static_cast<CTableCellStyle*>(copy)->Resolve().font, 9);
}

TEST_F(TableTest, CellWidthCoversItsSpanWithinTheColumns)
{
    ITable* table = NewTable();
    table->SetColumnCount(3);
    const int widths[] = {100, 200, 400};
    table->SetColumnWidths(widths);
    struct Case
    {
        std::vector<int> spans;
        std::vector<int> widths;
    };
    // Each cell starts where the spans before it end. For {1, 5} the second starts at column 1 and
    // covers 200 + 400 = 600. For {0, -2, 1} the first two do not advance, so the third still gets
    // column 0 with width 100.
    const Case cases[] = {
        {{1, 1, 1}, {100, 200, 400}}, {{2, 1}, {300, 400}},
        {{1, 5}, {100, 600}},                                    // a span past the last column is cut there
        {{3, 1}, {700, 0}},                                      // a cell after the last column has no width
        {{9, 1, 1}, {700, 0, 0}},     {{0, -2, 1}, {0, 0, 100}}, // spans below 0 count as 0
    };
    for (const auto& c : cases) {
        ITableRow* row = table->GetBody()->AddRow(-1);
        for (int span : c.spans)
            row->AddCell(u"", -1)->SetColumnSpan(span);
        std::vector<int> got;
        for (int i = 0; i < row->GetCellCount(); ++i)
            got.push_back(row->GetCell(i)->GetWidth());
        EXPECT_EQ(got, c.widths);
        row->Remove();
    }
    // Without columns every cell has width 0.
    table->SetColumnCount(0);
    EXPECT_EQ(table->GetBody()->AddRow(-1)->AddCell(u"abc", -1)->GetWidth(), 0);
}

TEST_F(TableTest, UnplacedTableHasNoPages)
{
    ITable* table = NewTable();
    table->GetBody()->AddRow(-1)->AddCell(u"x", -1);
    // Starts at 5 so that the -1 expected below must have been written by GetPageRange.
    int first = 5, last = 5;
    EXPECT_EQ(table->GetPageRange(&first, &last), 0);
    EXPECT_EQ(first, -1);
    EXPECT_EQ(last, -1);
    EXPECT_EQ(table->GetLastPageIndex(), -1);
    EXPECT_EQ(table->GetEndY(), 0);
    EXPECT_EQ(table->GetHeightOnPage(0), 0);
}
