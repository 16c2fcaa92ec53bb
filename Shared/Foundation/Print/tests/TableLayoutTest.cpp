#include "TableLayout.h"

#include "ReportFixture.h"
#include "Table.h"

#include <functional>
#include <optional>
#include <string>

using namespace qmt_print_lib;
using namespace qmt_draw;
using Kind = RecordedCall::Kind;

namespace {

struct PieceInfo
{
    int page;
    int firstRow;
    int rowCount;
    std::vector<int> repeated;
    int top; // logical
    friend bool operator==(const PieceInfo&, const PieceInfo&) = default;
};

std::ostream& operator<<(std::ostream& out, const PieceInfo& p)
{
    out << "{page " << p.page << ", rows " << p.firstRow << "+" << p.rowCount << ", repeated";
    for (int r : p.repeated)
        out << ' ' << r;
    return out << ", top " << p.top << '}';
}

// A line drawn with the width of its pen, from one point to another.
struct DrawnLine
{
    int width;
    POINT from, to;
    friend bool operator==(const DrawnLine&, const DrawnLine&) = default;
};

std::ostream& operator<<(std::ostream& out, const DrawnLine& l)
{
    return out << '{' << l.width << ", (" << l.from.x << ", " << l.from.y << ")-(" << l.to.x << ", " << l.to.y << ")}";
}

std::u16string Numbered(const char16_t* prefix, int i)
{
    return prefix + std::u16string(1, char16_t(u'0' + i));
}

} // namespace

// Every text line is 40 high and every character 10 wide; one column of 500.
// Page y equals minus logical y.
class TableLayoutTest : public ReportFixture
{
protected:
    TableLayoutTest() { m_font = report.AddFont(u"Sans", -40, FW_NORMAL, false, false, false); }

    CTable& Build(int top, int bottom, int firstPageTop, int headerRows, int bodyRows)
    {
        ITable* table = report.CreateTable(0, top, bottom, firstPageTop);
        table->SetColumnCount(1);
        const int width = 500;
        table->SetColumnWidths(&width);
        table->GetStyle()->SetFont(m_font);
        for (int i = 0; i < headerRows; ++i)
            table->GetHeader()->AddRow(-1)->AddCell(Numbered(u"h", i).c_str(), -1);
        for (int i = 0; i < bodyRows; ++i)
            table->GetBody()->AddRow(-1)->AddCell(Numbered(u"r", i).c_str(), -1);
        return static_cast<CTable&>(*table);
    }

    static std::vector<PieceInfo> Pieces(CTable& table)
    {
        std::vector<PieceInfo> pieces;
        for (CPageTable* piece : table.Pieces())
            pieces.push_back({piece->Page().GetIndex(), piece->FirstRow(), piece->RowCount(),
                              piece->RepeatedRows(), piece->Top()});
        return pieces;
    }

    // A table at x with columns of the given widths in the fixture's font,
    // from the top of the page to 2000.
    ITable* NewTable(const std::vector<int>& widths, int x = 0)
    {
        ITable* table = report.CreateTable(x, 0, 2000, 0);
        table->SetColumnCount(static_cast<int>(widths.size()));
        table->SetColumnWidths(widths.data());
        table->GetStyle()->SetFont(m_font);
        return table;
    }

    // Pens 1 to 4 units wide, one for each layer of frame lines.
    struct LayerPens
    {
        int cell, row, part, table;
    };
    LayerPens AddLayerPens()
    {
        return {report.AddPen(PS_SOLID, 1, 0), report.AddPen(PS_SOLID, 2, 0), report.AddPen(PS_SOLID, 3, 0),
                report.AddPen(PS_SOLID, 4, 0)};
    }

    // A wrapping table of one header row and one body row, placed on a page
    // of its own: the widths it was fitted to and the texts the page draws.
    struct Placed
    {
        std::vector<int> widths;
        std::vector<std::u16string> texts;
    };
    Placed PlaceWrappingTable(const std::vector<int>& widths, const std::vector<std::u16string>& header,
                              const std::vector<std::u16string>& body, bool captionsWrap = true)
    {
        IPage* page = report.AddPage();
        ITable* table = NewTable(widths);
        table->GetStyle()->SetWordWrap(true);
        table->GetHeader()->GetStyle()->SetWordWrap(captionsWrap ? 1 : -1); // -1: no wrapping
        ITableRow* headerRow = table->GetHeader()->AddRow(-1);
        for (const std::u16string& text : header)
            headerRow->AddCell(text.c_str(), -1);
        ITableRow* bodyRow = table->GetBody()->AddRow(-1);
        for (const std::u16string& text : body)
            bodyRow->AddCell(text.c_str(), -1);
        page->AddTable(table);
        Placed placed{std::vector<int>(widths.size()), {}};
        table->GetColumnWidths(placed.widths.data());
        for (const RecordedCall& call : Drawn(page->GetIndex()))
            if (call.kind == Kind::DrawText)
                placed.texts.push_back(call.text);
        return placed;
    }

    int m_font;
};

TEST_F(TableLayoutTest, TableThatFitsStaysOnItsPage)
{
    IPage* page = report.AddPage();
    report.AddPage()->Add(report.CreateTextLine(u"after", 0, 0, m_font, 0));
    CTable& table = Build(0, 1000, 0, 1, 10);
    EXPECT_TRUE(page->AddTable(&table));
    EXPECT_EQ(Pieces(table), (std::vector<PieceInfo>{{0, 0, 10, {}, 0}}));
    EXPECT_EQ(report.GetPageCount(), 2);
    EXPECT_EQ(page->GetObjectCount(), 1);
    EXPECT_TRUE(page->AddTable(&table)); // placed already: nothing changes
    EXPECT_EQ(table.Pieces().size(), 1u);
    EXPECT_EQ(table.GetHeight(), 440);
}

TEST_F(TableLayoutTest, RowEndingAtTheBottomFitsAndLaterPagesFollowTheTable)
{
    IPage* page = report.AddPage();
    IPage* following = report.AddPage();
    CTable& table = Build(0, 1000, 0, 1, 25); // 40 + 24 × 40 = 1000
    page->AddTable(&table);
    EXPECT_EQ(Pieces(table), (std::vector<PieceInfo>{{0, 0, 24, {}, 0}, {1, 24, 1, {}, 0}}));
    EXPECT_EQ(following->GetIndex(), 2);
    int first = 0, last = 0;
    EXPECT_EQ(table.GetPageRange(&first, &last), 2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    EXPECT_EQ(table.GetEndY(), 80); // header and one row on the last page
}

TEST_F(TableLayoutTest, RowsThatKeepWithTheNextMoveTogether)
{
    IPage* page = report.AddPage();
    CTable& table = Build(0, 240, 0, 1, 8); // room for the header and five rows
    table.Body().GetRow(3)->SetBreakAfter(false);
    table.Body().GetRow(4)->SetBreakAfter(false);
    page->AddTable(&table);
    EXPECT_EQ(Pieces(table), (std::vector<PieceInfo>{{0, 0, 3, {}, 0}, {1, 3, 5, {}, 0}}));
}

TEST_F(TableLayoutTest, GroupRowsRepeatOverTheirSpan)
{
    IPage* page = report.AddPage();
    CTable& table = Build(0, 120, 0, 1, 10); // room for the header and two rows
    table.Body().GetRow(5)->SetRepeatSpan(2);
    page->AddTable(&table);
    const std::vector<PieceInfo> expected = {
        {0, 0, 2, {}, 0},  {1, 2, 2, {}, 0},  {2, 4, 2, {}, 0},
        {3, 6, 1, {5}, 0}, {4, 7, 1, {5}, 0}, {5, 8, 2, {}, 0},
    };
    EXPECT_EQ(Pieces(table), expected);
}

TEST_F(TableLayoutTest, ContinuationPagesShowContinuedAndRepeatedTexts)
{
    IPage* page = report.AddPage();
    CTable& table = Build(0, 120, 0, 1, 10);
    table.Body().GetRow(5)->SetRepeatSpan(2);
    table.Header().GetRow(0)->GetCell(0)->SetContinuedText(u"h0 (cont.)");
    ITableCell* group = table.Body().GetRow(5)->GetCell(0);
    group->SetContinuedText(u"r5 (cont.)");
    group->SetRepeatedText(u"r5 again");
    table.Body().GetRow(6)->GetCell(0)->SetContinuedText(u"r6 (cont.)");
    table.Body().GetRow(1)->GetCell(0)->SetContinuedText(u"r1 (cont.)"); // never first on a page
    page->AddTable(&table);

    using Texts = std::vector<std::u16string>;
    EXPECT_EQ(ReportFixture::Texts(Drawn(0)), (Texts{u"h0", u"r0", u"r1"}));
    EXPECT_EQ(ReportFixture::Texts(Drawn(3)), (Texts{u"h0 (cont.)", u"r5 again", u"r6 (cont.)"}));
    EXPECT_EQ(ReportFixture::Texts(Drawn(4)), (Texts{u"h0 (cont.)", u"r5 again", u"r7"}));
    EXPECT_EQ(ReportFixture::Texts(Drawn(5)), (Texts{u"h0 (cont.)", u"r8", u"r9"}));
}

// A page holds as many rows as the texts it shows need: a repeated group row
// measures (and shows) its repeated text, or its continued text where it has
// no repeated one; the first row of a continuation page its continued text;
// the space below a row counts with it.
TEST_F(TableLayoutTest, RowsOnAPageTakeTheHeightOfTheTextsShownThere)
{
    struct Case
    {
        const char* what;
        std::function<void(CTable&)> setUp;
        std::vector<PieceInfo> pieces;
        std::vector<int> heights; // of each page
        std::vector<std::u16string> secondPage;
    };
    const auto cell = [](CTable& table, int row) { return table.Body().GetRow(row)->GetCell(0); };
    const Case cases[] = {
        {"a repeated text of two lines",
         [&](CTable& t) {
             t.Body().GetRow(1)->SetRepeatSpan(5);
             cell(t, 1)->SetRepeatedText(u"g\nh");
         },
         {{0, 0, 4, {}, 0}, {1, 4, 2, {1}, 0}, {2, 6, 2, {1}, 0}, {3, 8, 2, {}, 0}},
         {200, 200, 200, 120},
         {u"h0", u"g", u"h", u"r4", u"r5"}},
        {"a continued text of two lines",
         [&](CTable& t) { cell(t, 4)->SetContinuedText(u"c\nd"); },
         {{0, 0, 4, {}, 0}, {1, 4, 3, {}, 0}, {2, 7, 3, {}, 0}},
         {200, 200, 160},
         {u"h0", u"c", u"d", u"r5", u"r6"}},
        {"a repeated row without a repeated text shows its continued text",
         [&](CTable& t) {
             t.Body().GetRow(1)->SetRepeatSpan(5);
             cell(t, 1)->SetContinuedText(u"r1 (cont.)");
         },
         {{0, 0, 4, {}, 0}, {1, 4, 3, {1}, 0}, {2, 7, 3, {}, 0}},
         {200, 200, 160},
         {u"h0", u"r1 (cont.)", u"r4", u"r5", u"r6"}},
        {"space below a row",
         [&](CTable& t) { t.Body().GetRow(2)->SetSpaceBelow(40); },
         {{0, 0, 3, {}, 0}, {1, 3, 4, {}, 0}, {2, 7, 3, {}, 0}},
         {200, 200, 160},
         {u"h0", u"r3", u"r4", u"r5", u"r6"}},
    };
    for (const Case& c : cases) {
        CReport fresh;
        fresh.BeginDC(&dc, nullptr);
        ITable* table = fresh.CreateTable(0, 0, 200, 0); // room for five lines
        table->SetColumnCount(1);
        const int width = 500;
        table->SetColumnWidths(&width);
        table->GetStyle()->SetFont(fresh.AddFont(u"Sans", -40, 0, false, false, false));
        table->GetHeader()->AddRow(-1)->AddCell(u"h0", -1);
        for (int i = 0; i < 10; ++i)
            table->GetBody()->AddRow(-1)->AddCell(Numbered(u"r", i).c_str(), -1);
        CTable& placed = static_cast<CTable&>(*table);
        c.setUp(placed);
        ASSERT_TRUE(fresh.AddPage()->AddTable(table)) << c.what;
        EXPECT_EQ(Pieces(placed), c.pieces) << c.what;
        std::vector<int> heights;
        for (int page = 0; page < fresh.GetPageCount(); ++page)
            heights.push_back(placed.GetHeightOnPage(page));
        EXPECT_EQ(heights, c.heights) << c.what;
        CRecordingDC target;
        fresh.DrawPage(1, &target, nullptr);
        EXPECT_EQ(ReportFixture::Texts(target.Calls()), c.secondPage) << c.what;
    }
}

TEST_F(TableLayoutTest, LowFirstPageTopStartsOnANewPageUnlessNoPageOffersMore)
{
    struct Case
    {
        int firstPageTop;
        int space;
        std::vector<PieceInfo> pieces;
    };
    const Case cases[] = {
        // The row does not fit below 900 but would on a new page: P stays empty.
        {900, 160, {{1, 0, 1, {}, 0}}},
        // Higher than any page: forced onto P, running past the bottom.
        {0, 2000, {{0, 0, 1, {}, 0}}},
        // Fits below the first page top.
        {500, 0, {{0, 0, 1, {}, -500}}},
    };
    for (const auto& c : cases) {
        CReport fresh;
        fresh.BeginDC(&dc, nullptr);
        const int font = fresh.AddFont(u"Sans", -40, 0, false, false, false);
        ITable* table = fresh.CreateTable(0, 0, 1000, c.firstPageTop);
        table->SetColumnCount(1);
        table->GetStyle()->SetFont(font);
        table->GetHeader()->AddRow(-1)->AddCell(u"h", -1);
        table->GetBody()->AddRow(-1)->AddCell(u"r", -1)->GetRow()->SetSpaceAbove(c.space);
        IPage* page = fresh.AddPage();
        EXPECT_TRUE(page->AddTable(table));
        EXPECT_EQ(Pieces(static_cast<CTable&>(*table)), c.pieces) << c.firstPageTop;
    }
}

TEST_F(TableLayoutTest, HeaderOnlyTables)
{
    struct Case
    {
        int firstPageTop;
        PieceInfo piece;
        int pages;
        int top = 0;
    };
    const Case cases[] = {
        {950, {1, 0, 0, {}, 0}, 2}, // 80 high, 50 left on P: a new page
        {100, {0, 0, 0, {}, -100}, 1},
        {950, {0, 0, 0, {}, -950}, 1, 950}, // no page offers more: on P, past the bottom
    };
    for (const auto& c : cases) {
        CReport fresh;
        fresh.BeginDC(&dc, nullptr);
        ITable* table = fresh.CreateTable(0, c.top, 1000, c.firstPageTop);
        table->GetStyle()->SetFont(fresh.AddFont(u"Sans", -40, 0, false, false, false));
        table->GetHeader()->AddRow(-1)->AddCell(u"a", -1);
        table->GetHeader()->AddRow(-1)->AddCell(u"b", -1);
        EXPECT_TRUE(fresh.AddPage()->AddTable(table));
        EXPECT_EQ(Pieces(static_cast<CTable&>(*table)), (std::vector<PieceInfo>{c.piece}));
        EXPECT_EQ(fresh.GetPageCount(), c.pages);
    }
}

TEST_F(TableLayoutTest, EmptyTableIsNotPlaced)
{
    IPage* page = report.AddPage();
    ITable* table = report.CreateTable(0, 0, 1000, 0);
    EXPECT_FALSE(page->AddTable(table));
    EXPECT_FALSE(page->AddTable(nullptr));
    EXPECT_EQ(page->GetObjectCount(), 0);
    table->Remove();
}

TEST_F(TableLayoutTest, FramesDrawInLayersAfterTheCells)
{
    const auto [cellPen, rowPen, partPen, tablePen] = AddLayerPens();
    IPage* page = report.AddPage();
    CTable& table = Build(0, 1000, 0, 1, 3);
    table.SetBorders(tablePen, tablePen, tablePen, tablePen);
    table.Header().SetBorder(SideBottom, partPen);
    table.Body().SetBorders(partPen, -1, partPen, -1);
    table.Body().GetStyle()->SetBorderPens(cellPen);
    for (int i = 0; i < 3; ++i)
        table.Body().GetRow(i)->SetBorder(SideBottom, rowPen);
    table.Body().GetRow(1)->SetBorder(SideLeft, 99); // names no pen: no line
    page->AddTable(&table);

    std::vector<int> widths;
    for (const auto& call : Drawn(0)) {
        if (call.kind == Kind::Line)
            widths.push_back(call.pen.lopnWidth);
        else
            EXPECT_TRUE(widths.empty()) << "frames come after every cell";
    }
    // The cells' borders once each: the left and right sides of the column
    // and the four edges of the rows; a border that two rows share is one.
    const std::vector<int> expected = {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 4};
    EXPECT_EQ(widths, expected);
}

// Each frame runs along the edges of what it frames: a cell border on the
// inner rectangle where its inset says so, a row frame as far as the row's
// cells reach, the header's and the body's frames meeting at the header's
// bottom, the table's frame around the whole piece.
TEST_F(TableLayoutTest, FrameLinesRunAlongTheEdgesOfWhatTheyFrame)
{
    const auto [cellPen, rowPen, partPen, tablePen] = AddLayerPens();
    IPage* page = report.AddPage();
    ITable* table = NewTable({200, 300}, 100);
    table->SetBorders(tablePen, tablePen, tablePen, tablePen);
    table->GetHeader()->SetBorders(partPen, partPen, partPen, partPen);
    table->GetBody()->SetBorders(partPen, partPen, partPen, partPen);
    table->GetHeader()->AddRow(-1)->AddCell(u"h", -1)->SetColumnSpan(2);
    ITableRow* first = table->GetBody()->AddRow(-1);
    first->AddCell(u"a", -1); // the first column only
    first->SetSpaceAbove(10);
    first->SetBorders(rowPen, rowPen, rowPen, rowPen);
    ITableRow* second = table->GetBody()->AddRow(-1);
    second->AddCell(u"b", -1);
    ITableCellStyle* inset = second->AddCell(u"c", -1)->GetStyle();
    inset->SetInnerMargins(10, 10, 10, 10);
    inset->SetBorderInsets(0);
    inset->SetBorderPens(cellPen);
    page->AddTable(table);

    std::vector<DrawnLine> lines;
    std::vector<RECT> textBoxes;
    for (const RecordedCall& call : Drawn(0)) {
        if (call.kind == Kind::Line)
            lines.push_back({call.pen.lopnWidth, call.from, call.to});
        else if (call.kind == Kind::DrawText)
            textBoxes.push_back(call.rect);
    }
    const std::vector<DrawnLine> expected = {
        // The inset cell border: on the inner rectangle of the cell at 300.
        {1, {310, -100}, {310, -140}}, {1, {310, -100}, {590, -100}},
        {1, {590, -100}, {590, -140}}, {1, {310, -140}, {590, -140}},
        // The first row's frame, below its space and as wide as its cell.
        {2, {100, -50}, {100, -90}}, {2, {100, -50}, {300, -50}},
        {2, {300, -50}, {300, -90}}, {2, {100, -90}, {300, -90}},
        // The header's frame, then the body's from the header's bottom on:
        // the sides of both one line each, the edge they share once.
        {3, {100, 0}, {100, -150}}, {3, {100, 0}, {600, 0}},
        {3, {600, 0}, {600, -150}}, {3, {100, -40}, {600, -40}},
        {3, {100, -150}, {600, -150}},
        // The table's frame.
        {4, {100, 0}, {100, -150}}, {4, {100, 0}, {600, 0}},
        {4, {600, 0}, {600, -150}}, {4, {100, -150}, {600, -150}},
    };
    EXPECT_EQ(lines, expected);
    const std::vector<RECT> boxes = {
        {100, 0, 600, -40},   // the header cell over both columns
        {100, -50, 300, -90}, // below the row's space
        {100, -90, 300, -130},
        {310, -100, 590, -140},
    };
    EXPECT_EQ(textBoxes, boxes);
}

// A grid's borders drawn each once: the cells' sides that neighbours share
// and the pieces of one line along a row or a column are one line, as long
// as every border of the layer is solid and of one colour, so that no
// crossing changes colour; rows apart keep their lines apart. Otherwise (a
// second colour, a dashed pen) each cell draws its own four, in order.
TEST_F(TableLayoutTest, SharedBordersOfOneColourAreDrawnOnce)
{
    struct Case
    {
        const char* what;
        int style;
        COLORREF secondColour; // of the second row's cells
        int spaceAbove;        // of the second row
        std::vector<DrawnLine> lines;
    };
    const std::vector<DrawnLine> grid = {
        {1, {0, 0}, {0, -80}},      {1, {0, 0}, {300, 0}},      {1, {100, 0}, {100, -80}},
        {1, {0, -40}, {300, -40}},  {1, {300, 0}, {300, -80}},  {1, {0, -80}, {300, -80}},
    };
    const std::vector<DrawnLine> apart = {
        {1, {0, 0}, {0, -40}},       {1, {0, 0}, {300, 0}},       {1, {100, 0}, {100, -40}},
        {1, {0, -40}, {300, -40}},   {1, {300, 0}, {300, -40}},   {1, {0, -50}, {0, -90}},
        {1, {0, -50}, {300, -50}},   {1, {100, -50}, {100, -90}}, {1, {0, -90}, {300, -90}},
        {1, {300, -50}, {300, -90}},
    };
    // Each cell's left, top, right and bottom side, cell by cell.
    std::vector<DrawnLine> eachCell;
    for (int row = 0; row < 2; ++row)
        for (const auto& [left, right] : {std::pair{0, 100}, std::pair{100, 300}}) {
            const int top = -40 * row, bottom = top - 40;
            eachCell.push_back({1, {left, top}, {left, bottom}});
            eachCell.push_back({1, {left, top}, {right, top}});
            eachCell.push_back({1, {right, top}, {right, bottom}});
            eachCell.push_back({1, {left, bottom}, {right, bottom}});
        }
    const Case cases[] = {
        {"one colour", PS_SOLID, 0, 0, grid},
        {"rows apart", PS_SOLID, 0, 10, apart},
        {"two colours", PS_SOLID, 0x0000FF, 0, eachCell},
        {"dashed", PS_DASH, 0, 0, eachCell},
    };
    for (const Case& c : cases) {
        const int firstPen = report.AddPen(c.style, 1, 0);
        const int secondPen = report.AddPen(c.style, 1, c.secondColour);
        IPage* page = report.AddPage();
        ITable* table = NewTable({100, 200});
        for (int row = 0; row < 2; ++row) {
            ITableRow* added = table->GetBody()->AddRow(-1);
            if (row == 1)
                added->SetSpaceAbove(c.spaceAbove);
            for (const char16_t* text : {u"a", u"b"})
                added->AddCell(text, -1)->GetStyle()->SetBorderPens(row == 0 ? firstPen : secondPen);
        }
        page->AddTable(table);
        std::vector<DrawnLine> lines;
        for (const RecordedCall& call : Drawn(page->GetIndex()))
            if (call.kind == Kind::Line)
                lines.push_back({call.pen.lopnWidth, call.from, call.to});
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

// A cell's text stands at its vertical alignment within the row's height
// (the row is as high as its tallest cell).
TEST_F(TableLayoutTest, CellTextStandsAtItsVerticalAlignmentInTheRow)
{
    struct Case
    {
        int alignment;
        int top; // of the short text's line
    };
    const Case cases[] = {{0, 0}, {DT_VCENTER, -40}, {DT_BOTTOM, -80}};
    for (const Case& c : cases) {
        IPage* page = report.AddPage();
        ITable* table = NewTable({200, 200});
        ITableRow* row = table->GetBody()->AddRow(-1);
        row->AddCell(u"a\nb\nc", -1);
        row->AddCell(u"x", -1)->GetStyle()->SetVerticalAlignment(c.alignment);
        page->AddTable(table);
        std::optional<RECT> box;
        for (const RecordedCall& call : Drawn(page->GetIndex()))
            if (call.kind == Kind::DrawText && call.text == u"x")
                box = call.rect;
        ASSERT_TRUE(box) << c.alignment;
        EXPECT_EQ(box->top, c.top) << c.alignment;
        EXPECT_EQ(box->left, 200) << c.alignment;
    }
}

TEST_F(TableLayoutTest, CellDrawsTextInsideItsInnerRectangle)
{
    IPage* page = report.AddPage();
    CTable& table = Build(0, 1000, 0, 0, 1);
    ITableCellStyle* style = table.Body().GetRow(0)->GetCell(0)->GetStyle();
    style->SetInnerMargins(10, 20, 30, 40);
    style->SetTextColor(RGB(0, 0, 200));
    style->SetBackgroundColor(RGB(220, 220, 220));
    style->SetHorizontalAlignment(DT_RIGHT);
    table.Body().GetRow(0)->SetSpaceAbove(5);
    page->AddTable(&table);
    EXPECT_EQ(table.Body().GetRow(0)->GetHeight(), 40 + 20 + 40 + 5);

    const auto calls = Drawn(0);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].kind, Kind::Fill);
    EXPECT_EQ(calls[0].rect, (RECT{0, -5, 500, -105}));
    EXPECT_EQ(calls[1].kind, Kind::DrawText);
    EXPECT_EQ(calls[1].rect, (RECT{10, -25, 470, -65}));
    EXPECT_EQ(calls[1].format, DT_RIGHT | DT_NOPREFIX | DT_SINGLELINE | DT_WORD_ELLIPSIS);
    EXPECT_EQ(calls[1].textColour, RGB(0, 0, 200));
}

// A wrapping cell breaks its text in the width between its inner margins;
// each line is as high as the font's line with its leading. A row's own
// height is that of its plain texts.
TEST_F(TableLayoutTest, CellHeightCountsTheLinesOfItsTextBetweenItsMargins)
{
    struct Case
    {
        const char* what;
        int wordWrap;
        int rightMargin;
        int leading;
        int height; // -1: one line of the table's smallest font
    };
    const Case cases[] = {
        {"one line", 1, 0, 0, 40},
        {"the right margin leaves room for one word a line", 1, 420, 0, 80},
        // (the table's font gets smaller for a line that does not fit; the
        // recording context's characters do not, so as small as it gets)
        {"not wrapping: one line whatever the margin", -1, 420, 0, -1},
        {"leading below each line", 1, 420, 5, 90},
    };
    for (const Case& c : cases) {
        dc.FixedMetrics().externalLeading = c.leading;
        CTable& table = Build(0, 1000, 0, 0, 1);
        ITableCell* cell = table.Body().GetRow(0)->GetCell(0);
        cell->SetText(u"aaaa bbbb");
        cell->SetContinuedText(u"c\nd\ne");
        cell->SetRepeatedText(u"c\nd\ne");
        cell->GetStyle()->SetWordWrap(c.wordWrap);
        cell->GetStyle()->SetInnerMargin(SideRight, c.rightMargin);
        const int height = table.Body().GetRow(0)->GetHeight();
        EXPECT_EQ(height, c.height >= 0 ? c.height : 40 * table.SmallestFontScale() / 100) << c.what;
        table.Remove();
    }
    dc.FixedMetrics().externalLeading = 0;
}

TEST_F(TableLayoutTest, CellTooSmallForItsMarginsShowsOnlyItsBackground)
{
    IPage* page = report.AddPage();
    CTable& table = Build(0, 1000, 0, 0, 1);
    const int pen = report.AddPen(PS_SOLID, 0, 0);
    ITableCellStyle* style = table.Body().GetRow(0)->GetCell(0)->GetStyle();
    style->SetInnerMargins(300, 0, 300, 0);
    style->SetBorderInsets(0);
    style->SetBorderPens(pen);
    style->SetBackgroundColor(RGB(1, 1, 1));
    page->AddTable(&table);
    const auto calls = Drawn(0);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, Kind::Fill);
}

TEST_F(TableLayoutTest, CellsWithoutAValidFontShowNoText)
{
    IPage* page = report.AddPage();
    CTable& table = Build(0, 1000, 0, 0, 2);
    table.Body().GetRow(0)->GetCell(0)->GetStyle()->SetFont(42);
    table.Body().GetRow(1)->GetCell(0)->GetStyle()->SetFont(-1);
    page->AddTable(&table);
    EXPECT_EQ(table.Body().GetRow(0)->GetHeight(), 0);
    EXPECT_TRUE(Drawn(0).empty());
}

namespace {

struct Painted
{
    int x = 0;
    int y = 0;
};

bool PaintCell(IDeviceContext*, int x, int y, void* context)
{
    *static_cast<Painted*>(context) = Painted{x, y};
    return true;
}

} // namespace

TEST_F(TableLayoutTest, CallerDrawnCellsAreAlignedInTheirInnerRectangle)
{
    struct Case
    {
        int horizontal;
        int vertical;
        int x;
        int y;
        int height = 60;
    };
    const Case cases[] = {
        {0, 0, 10, -10},
        {1, 4, 200, -40},
        {2, 8, 390, -70},
        {1, 4, 200, -49, 41}, // half of the 79 free units, cut towards zero
    };
    for (const auto& c : cases) {
        CReport fresh;
        fresh.BeginDC(&dc, nullptr);
        ITable* table = fresh.CreateTable(0, 0, 1000, 0);
        table->SetColumnCount(2);
        const int widths[] = {500, 500};
        table->SetColumnWidths(widths);
        table->GetStyle()->SetFont(fresh.AddFont(u"Sans", -40, 0, false, false, false));
        table->GetStyle()->SetInnerMargins(10, 10, 10, 10);
        ITableRow* row = table->GetBody()->AddRow(-1);
        Painted painted;
        ITableCell* cell = row->AddCell(u"ignored", -1);
        cell->SetCallbackContent(PaintCell, &painted, 100, c.height);
        cell->GetStyle()->SetHorizontalAlignment(c.horizontal);
        cell->GetStyle()->SetVerticalAlignment(c.vertical);
        row->AddCell(u"a\nb\nc", -1); // makes the row 140 high
        fresh.AddPage()->AddTable(table);
        CRecordingDC target;
        fresh.DrawPage(0, &target, nullptr);
        EXPECT_EQ(painted.x, c.x);
        EXPECT_EQ(painted.y, c.y);
        EXPECT_EQ(NaturalCellWidth(static_cast<CTableCell&>(*cell), fresh.Context()), 120);
    }
}

TEST_F(TableLayoutTest, NaturalColumnWidthsFromTheWidestCells)
{
    struct Case
    {
        int total;
        int extra;
        std::vector<int> widths;
        int result;
    };
    const Case cases[] = {
        {1000, 10, {210, 310, 480}, 1000},
        {400, 10, {210, 310, 0}, 400},
        {0, 0, {200, 300, 40}, 540},
        {-1, 5, {205, 305, 45}, 555},
    };
    for (const auto& c : cases) {
        ITable* table = report.CreateTable(0, 0, 1000, 0);
        table->SetColumnCount(3);
        table->GetStyle()->SetFont(m_font);
        ITableRow* header = table->GetHeader()->AddRow(-1);
        header->AddCell(std::u16string(20, u'a').c_str(), -1);
        header->AddCell(u"b", -1);
        ITableRow* body = table->GetBody()->AddRow(-1);
        body->AddCell(u"short", -1);
        body->AddCell((std::u16string(30, u'b') + u"\nshorter").c_str(), -1);
        body->AddCell(u"c", -1)->GetStyle()->SetInnerMargins(15, 0, 15, 0);
        table->GetBody()->AddRow(-1)->AddCell(u"x", -1); // rows with fewer cells are fine
        EXPECT_EQ(table->SetNaturalColumnWidths(c.total, c.extra), c.result) << c.total;
        std::vector<int> widths(3);
        table->GetColumnWidths(widths.data());
        EXPECT_EQ(widths, c.widths) << c.total;
        table->Remove();
    }
    // A table without columns has no natural width, whatever the total.
    ITable* empty = report.CreateTable(0, 0, 1000, 0);
    empty->GetBody()->AddRow(-1)->AddCell(u"text", -1);
    EXPECT_EQ(empty->SetNaturalColumnWidths(1000, 10), 0);
    EXPECT_EQ(empty->GetColumnCount(), 0);
    empty->Remove();
}

TEST_F(TableLayoutTest, PlacementReportsEachPiece)
{
    IPage* page = report.AddPage();
    CTable& table = Build(100, 1000, 300, 1, 30);
    page->AddTable(&table);
    int x = 7, y = 7, width = 7, height = 7;
    // 700 of room below 300: the header and 16 rows; then 14 rows below 100.
    EXPECT_EQ(table.GetPlacement(0, &x, &y, &width, &height), 40 + 16 * 40);
    EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{0, 300, 500, 680}));
    EXPECT_EQ(table.GetHeightOnPage(1), 40 + 14 * 40);
    EXPECT_EQ(table.GetEndY(), 100 + 600);
    x = y = width = height = 7;
    EXPECT_EQ(table.GetPlacement(5, &x, &y, &width, &height), 0);
    EXPECT_EQ((std::vector<int>{x, y, width, height}), (std::vector<int>{7, 7, 7, 7}));
}

TEST_F(TableLayoutTest, RemovingAPlacedTableTakesEveryPieceOffItsPage)
{
    IPage* page = report.AddPage();
    CTable& table = Build(0, 120, 0, 1, 6);
    page->AddTable(&table);
    ASSERT_EQ(report.GetPageCount(), 3);
    table.Remove();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(report.GetPage(i)->GetObjectCount(), 0);
}

TEST_F(TableLayoutTest, RemovingPagesDestroysTheTableWithItsLastPiece)
{
    IPage* page = report.AddPage();
    CTable& table = Build(0, 120, 0, 1, 4);
    page->AddTable(&table);
    ASSERT_EQ(table.Pieces().size(), 2u);
    report.GetPage(1)->Remove();
    EXPECT_EQ(table.Pieces().size(), 1u);
    EXPECT_EQ(table.GetLastPageIndex(), 0);
    page->Remove(); // the last piece goes, and the table with it
    EXPECT_EQ(report.GetPageCount(), 0);
}

TEST(FitWidthsToWords, NarrowColumnsTakeTheirWordsFromTheRoomyOnes)
{
    struct Case
    {
        const char* what;
        std::vector<int> widths, words, expected;
    };
    const Case cases[] = {
        {"every word fits: the widths stay", {100, 200, 300}, {90, 50, 300}, {100, 200, 300}},
        {"one narrow column, one roomy", {60, 300}, {90, 100}, {90, 270}},
        {"the roomiest gives most", {50, 150, 300}, {80, 100, 100}, {80, 144, 276}},
        {"rounding stays within the total", {10, 101, 101}, {13, 0, 0}, {13, 99, 100}},
        {"no room: roomy columns keep their words, narrow ones share", {50, 100, 50}, {100, 80, 100}, {60, 80, 60}},
        {"no columns", {}, {}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<int> fitted = FitWidthsToWords(c.widths, c.words);
        EXPECT_EQ(fitted, c.expected) << c.what;
        long long before = 0, after = 0;
        for (int w : c.widths)
            before += w;
        for (int w : fitted)
            after += w;
        EXPECT_EQ(after, before) << c.what << ": the table keeps its width";
    }
}

// A wrapping figure never breaks inside: its column is widened to it from a
// column with room beyond its widest word; a caption breaks at its space
// when no more width is left, and stays whole when a column has room beyond
// its widest line.
TEST_F(TableLayoutTest, WrappingCellsKeepTheirWordsWholeAndBreakOnlyWhereNoWidthIsLeft)
{
    struct Case
    {
        const char* what;
        const char16_t* middle; // the middle column's body text
        std::vector<int> widths;
        std::vector<std::u16string> texts;
    };
    const Case cases[] = {
        {"little room: the caption breaks at its space", u"abcdefghijklmnopqrstuvwxyz", {70, 280, 70},
         {u"Actual", u"hours", u"Name", u"Sum", u"1060.50", u"abcdefghijklmnopqrstuvwxyz", u"-936.00"}},
        {"room beyond the widest line: nothing breaks", u"a b c", {120, 230, 70},
         {u"Actual hours", u"Name", u"Sum", u"1060.50", u"a b c", u"-936.00"}},
    };
    for (const Case& c : cases) {
        const Placed placed =
            PlaceWrappingTable({60, 300, 60}, {u"Actual hours", u"Name", u"Sum"}, {u"1060.50", c.middle, u"-936.00"});
        EXPECT_EQ(placed.widths, c.widths) << c.what;
        EXPECT_EQ(placed.texts, c.texts) << c.what;
    }
}

// Where the width holds the rows' lines but not the captions' too, the rows
// are served first: a date stays on one line and a caption breaks at its
// space, although the caption would need less width than the date. A
// caption that cannot wrap counts with the rows, the narrowest need first.
// Where not even the rows' lines fit, the captions' words still keep their
// width beside the rows' words.
TEST_F(TableLayoutTest, RowsKeepTheirLinesBeforeCaptionsDo)
{
    struct Case
    {
        const char* what;
        std::vector<int> set;
        bool captionsWrap;
        std::vector<std::u16string> texts;
    };
    const Case cases[] = {
        {"short of width: the caption breaks", {80, 90, 110}, true,
         {u"Date", u"Actual", u"hours", u"Name", u"Wed 01/03/2024", u"8.00", u"Early"}},
        {"room for all: nothing breaks", {80, 90, 190}, true,
         {u"Date", u"Actual hours", u"Name", u"Wed 01/03/2024", u"8.00", u"Early"}},
        {"short of width for the rows' lines: the captions' words stay whole beside the rows'", {140, 50, 30}, true,
         {u"Date", u"Actual", u"hours", u"Name", u"Wed", u"01/03/2024", u"8.00", u"Early"}},
        {"a caption that cannot wrap needs less", {80, 90, 110}, false,
         {u"Date", u"Actual hours", u"Name", u"Wed", u"01/03/2024", u"8.00", u"Early"}},
    };
    for (const Case& c : cases) {
        const Placed placed = PlaceWrappingTable(c.set, {u"Date", u"Actual hours", u"Name"},
                                                 {u"Wed 01/03/2024", u"8.00", u"Early"}, c.captionsWrap);
        EXPECT_EQ(placed.texts, c.texts) << c.what;
    }
}

// The widths are fitted to the rows and texts the table has when it is
// placed, also where rows or cells were inserted before measured ones,
// replaced or removed, or a measured text changed after the table was
// measured: a figure there keeps its column wide enough.
TEST_F(TableLayoutTest, RowsAndTextsChangedAfterAMeasureAreFittedToo)
{
    struct Case
    {
        const char* what;
        std::vector<std::u16string> measured; // the texts of the row measured first
        std::function<void(ITablePart&)> change;
    };
    const auto fill = [](ITableRow* row, const std::vector<std::u16string>& texts) {
        for (const std::u16string& text : texts)
            row->AddCell(text.c_str(), -1);
    };
    const std::vector<std::u16string> figureRow = {u"1060.50", u"b"};
    const Case cases[] = {
        {"a row inserted before the measured row", {u"1", u"b"},
         [&](ITablePart& body) { fill(body.AddRow(0), figureRow); }},
        {"the measured row replaced", {u"1", u"b"},
         [&](ITablePart& body) {
             body.GetRow(0)->Remove();
             fill(body.AddRow(-1), figureRow);
         }},
        {"a measured text changed", {u"1", u"b"},
         [](ITablePart& body) { body.GetRow(0)->GetCell(0)->SetText(u"1060.50"); }},
        {"a cell inserted before a measured one", {u"1", u"b"},
         [](ITablePart& body) { body.GetRow(0)->AddCell(u"1060.50", 0); }},
        {"a measured cell removed, the figure moving into its column", {u"x", u"1060.50"},
         [](ITablePart& body) { body.GetRow(0)->GetCell(0)->Remove(); }},
    };
    for (const Case& c : cases) {
        IPage* page = report.AddPage();
        ITable* table = NewTable({60, 300});
        table->GetStyle()->SetWordWrap(1);
        fill(table->GetBody()->AddRow(-1), c.measured);
        EXPECT_EQ(table->GetHeight(), 40) << c.what; // measures the table as it is now
        c.change(*table->GetBody());
        page->AddTable(table);
        std::vector<int> fitted(2);
        table->GetColumnWidths(fitted.data());
        EXPECT_EQ(fitted, (std::vector<int>{70, 290})) << c.what;
        const std::vector<std::u16string> texts = ReportFixture::Texts(Drawn(page->GetIndex()));
        EXPECT_EQ(texts.front(), u"1060.50") << c.what;
    }
}

// Plans draw their cells themselves at the widths they chose: such a table
// keeps its widths whatever its text cells hold.
TEST_F(TableLayoutTest, TablesWithDrawnCellsKeepTheirWidths)
{
    IPage* page = report.AddPage();
    ITable* table = report.CreateTable(0, 0, 2000, 0);
    table->SetColumnCount(2);
    const int widths[] = {40, 400};
    table->SetColumnWidths(widths);
    table->GetStyle()->SetFont(m_font);
    table->GetStyle()->SetWordWrap(true);
    ITableRow* row = table->GetBody()->AddRow(-1);
    row->AddCell(u"Longname", -1);
    row->AddCell(u"", -1)->SetCallbackContent([](IDeviceContext*, int, int, void*) { return true; }, nullptr, 100, 40);
    page->AddTable(table);
    std::vector<int> kept(2);
    table->GetColumnWidths(kept.data());
    EXPECT_EQ(kept, (std::vector<int>{40, 400}));
}

// A text that can neither wrap nor end in an ellipsis (a figure of a
// statistics table) counts whole, as a word: its column is widened to it
// from the room beyond the other columns' words, even where their lines
// then wrap. A text cut with an ellipsis gets its whole line from that room
// too, before the wrapping texts keep their lines. A text the cell shows
// only where its row continues or repeats on a new page (an employee's name
// beside his further rows) counts as its own text does.
TEST_F(TableLayoutTest, TextsThatCannotWrapKeepTheirWholeLine)
{
    struct Case
    {
        const char* what;
        int ellipsis;
        std::vector<int> widths;
        const char16_t* own = u"1060.50";
        const char16_t* continued = u"";
        const char16_t* repeated = u"";
    };
    const Case cases[] = {
        {"cut without a mark: a word", -1, {70, 280, 70}},
        {"cut with an ellipsis: whole where the words leave room", 1, {70, 280, 70}},
        {"shown only on a continued row", -1, {70, 280, 70}, u"", u"1060.50"},
        {"shown only on a repeated row", -1, {70, 280, 70}, u"", u"", u"1060.50"},
        {"longer on a continued row", -1, {70, 280, 70}, u"8.00", u"1060.50"},
    };
    for (const Case& c : cases) {
        IPage* page = report.AddPage();
        ITable* table = report.CreateTable(0, 0, 2000, 0);
        table->SetColumnCount(3);
        const int widths[] = {60, 300, 60};
        table->SetColumnWidths(widths);
        table->GetStyle()->SetFont(m_font);
        table->GetStyle()->SetWordWrap(-1);
        table->GetStyle()->SetEllipsis(c.ellipsis);
        ITableRow* row = table->GetBody()->AddRow(-1);
        ITableCell* figure = row->AddCell(c.own, -1);
        figure->SetContinuedText(c.continued);
        figure->SetRepeatedText(c.repeated);
        row->AddCell(u"a note far longer than its column is wide", -1)->GetStyle()->SetWordWrap(1);
        row->AddCell(u"-936.00", -1);
        page->AddTable(table);
        std::vector<int> fitted(3);
        table->GetColumnWidths(fitted.data());
        EXPECT_EQ(fitted, c.widths) << c.what;
    }
}

// Where the words cannot fit at the table's font, the font gets smaller for
// measuring and drawing alike, never below the smallest scale; at that
// scale the rows' words are served before the captions'. (Characters of the
// recording context are 10 wide at any height: the words never fit here.)
TEST_F(TableLayoutTest, WordsThatDoNotFitMakeTheTableFontSmaller)
{
    IPage* page = report.AddPage();
    ITable* table = report.CreateTable(0, 0, 2000, 0);
    table->SetColumnCount(2);
    const int widths[] = {50, 50};
    table->SetColumnWidths(widths);
    table->GetStyle()->SetFont(m_font);
    table->GetStyle()->SetWordWrap(1);
    table->GetHeader()->AddRow(-1)->AddCell(u"Differences", -1);
    ITableRow* row = table->GetBody()->AddRow(-1);
    row->AddCell(u"88243.00", -1);
    row->AddCell(u"1", -1);
    page->AddTable(table);
    const int smallest = static_cast<CTable*>(table)->SmallestFontScale();
    EXPECT_EQ(static_cast<CTable*>(table)->FontScale(), smallest);
    std::vector<int> fitted(2);
    table->GetColumnWidths(fitted.data());
    EXPECT_EQ(fitted, (std::vector<int>{80, 20})) << "the figure before the caption";
    for (const RecordedCall& call : Drawn(page->GetIndex())) {
        if (call.kind == Kind::DrawText) {
            EXPECT_EQ(call.font.lfHeight, -40 * smallest / 100) << "drawn at the measured size";
        }
    }
}

// A table whose font got smaller for words that did not fit is fitted again
// from its full size once it changes so that they fit: a smaller font is
// never kept for texts that are gone.
TEST_F(TableLayoutTest, AChangedTableIsFittedAgainFromItsFullFontSize)
{
    struct Case
    {
        const char* what;
        std::function<void(ITablePart&)> change;
    };
    const Case cases[] = {
        {"the wide text set shorter", [](ITablePart& body) { body.GetRow(0)->GetCell(0)->SetText(u"8.00"); }},
        {"the wide row removed", [](ITablePart& body) { body.GetRow(0)->Remove(); }},
        {"the wide cell removed", [](ITablePart& body) { body.GetRow(0)->GetCell(0)->Remove(); }},
    };
    for (const Case& c : cases) {
        IPage* page = report.AddPage();
        ITable* table = NewTable({60, 60});
        table->GetStyle()->SetWordWrap(1);
        ITableRow* wide = table->GetBody()->AddRow(-1);
        wide->AddCell(u"88243.00", -1);
        wide->AddCell(u"-936.00", -1);
        table->GetBody()->AddRow(-1)->AddCell(u"2", -1);
        table->GetHeight(); // measures the table as it is now
        ASSERT_EQ(static_cast<CTable*>(table)->FontScale(), static_cast<CTable*>(table)->SmallestFontScale())
            << c.what;
        c.change(*table->GetBody());
        page->AddTable(table);
        EXPECT_EQ(static_cast<CTable*>(table)->FontScale(), 100) << c.what;
        for (const RecordedCall& call : Drawn(page->GetIndex()))
            if (call.kind == Kind::DrawText) {
                EXPECT_EQ(call.font.lfHeight, -40) << c.what << ": drawn at the full size";
            }
    }
}

// A text that cannot wrap (a date, a time, a figure) keeps its whole line:
// the table's font gets smaller for it, whether it would end in an ellipsis
// or run on uncut, and where even the smallest font leaves too little width
// it gets its line before a wrapping column gets its words, whose words then
// break. (Characters of the recording context are 10 wide at any height:
// the smallest font does not help here.)
TEST_F(TableLayoutTest, TextsThatCannotWrapGetTheirLineBeforeWrappingColumnsGetTheirWords)
{
    struct Case
    {
        const char* what;
        int ellipsis;
    };
    const Case cases[] = {
        {"a date that would end in an ellipsis", 1},
        {"a period that would run into the next column", -1},
    };
    for (const Case& c : cases) {
        IPage* page = report.AddPage();
        ITable* table = NewTable({60, 100});
        table->GetStyle()->SetWordWrap(-1);
        table->GetStyle()->SetEllipsis(c.ellipsis);
        ITableRow* row = table->GetBody()->AddRow(-1);
        row->AddCell(u"Mon 01/01/2024", -1);
        row->AddCell(u"Call back", -1)->GetStyle()->SetWordWrap(1);
        page->AddTable(table);
        EXPECT_LT(static_cast<CTable*>(table)->FontScale(), 100) << c.what;
        std::vector<int> fitted(2);
        table->GetColumnWidths(fitted.data());
        EXPECT_EQ(fitted, (std::vector<int>{140, 20})) << c.what;
        std::vector<std::u16string> lines;
        for (const RecordedCall& call : Drawn(page->GetIndex()))
            if (call.kind == Kind::TextLine)
                lines.push_back(call.text);
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_EQ(lines.front(), u"Mon 01/01/2024") << c.what;
    }
}

// A table's font gets as small as half its size, and a larger font further,
// down to five points: a table printed in a large font keeps its figures
// whole where one in a default font does. (Characters of the recording
// context are 10 wide at any height: the words never fit here.)
TEST_F(TableLayoutTest, TheFontGetsAsSmallAsHalfItsSizeOrFivePoints)
{
    const int fivePoints = report.PointHeight(CTable::kSmallestFontSize);
    ASSERT_GT(fivePoints, 0);
    struct Case
    {
        const char* what;
        int height;
        int scale;
    };
    const Case cases[] = {
        {"a font of ten points: half", 2 * fivePoints, 50},
        {"a smaller font: half all the same", fivePoints, 50},
        {"a font of twenty points: a quarter", 4 * fivePoints, 25},
    };
    for (const Case& c : cases) {
        IPage* page = report.AddPage();
        ITable* table = NewTable({50, 50});
        table->GetStyle()->SetFont(report.AddFont(u"Sans", -c.height, FW_NORMAL, false, false, false));
        ITableRow* row = table->GetBody()->AddRow(-1);
        row->AddCell(u"88243.00", -1);
        row->AddCell(u"-936.00", -1);
        page->AddTable(table);
        EXPECT_EQ(static_cast<CTable*>(table)->FontScale(), c.scale) << c.what;
        EXPECT_EQ(static_cast<CTable*>(table)->SmallestFontScale(), c.scale) << c.what;
    }
}

// A text that would end in an ellipsis and that not even the smallest font
// would hold (a long note) is cut at the table's own size: it does not make
// the whole table small for nothing.
TEST_F(TableLayoutTest, ATextNoFontHoldsIsCutAtTheFullSize)
{
    std::u16string note;
    for (int i = 0; i < 10; ++i)
        note += u"Call back about the late shift. ";
    IPage* page = report.AddPage();
    ITable* table = NewTable({60, 100});
    table->GetStyle()->SetWordWrap(-1);
    ITableRow* row = table->GetBody()->AddRow(-1);
    row->AddCell(u"8.00", -1);
    row->AddCell(note.c_str(), -1);
    page->AddTable(table);
    EXPECT_EQ(static_cast<CTable*>(table)->FontScale(), 100);
    std::vector<std::u16string> lines;
    for (const RecordedCall& call : Drawn(page->GetIndex()))
        if (call.kind == Kind::TextLine)
            lines.push_back(call.text);
    EXPECT_EQ(lines, (std::vector<std::u16string>{u"8.00", u"Call..."}));
}
