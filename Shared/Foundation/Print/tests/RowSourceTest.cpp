// Tables whose body rows come from a row source a batch at a time, on a
// document that keeps its pages and on one that writes each page it is
// handed and frees it: the same pieces and the same drawing as the rows added
// whole, a page of rows held however long the table, and a counting
// composition that fits the columns once for the composition after it.

#include "ReportFixture.h"
#include "Table.h"
#include "TableLayout.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace qmt_print_lib;
using namespace qmt_draw;

namespace {

// The rows of the tests' tables by index: texts of every length, a row that
// keeps with the next every 7th, a group row repeated over the 4 rows after
// it every 11th, a second line every 13th, a text so long every 17th that the
// table's font gets smaller; the cells of the second column wrap.
void AddSampleRow(ITable& table, int index)
{
    ITableRow* row = table.GetBody()->AddRow(-1);
    std::u16string text =
        u"row " + std::u16string(static_cast<std::size_t>(index % 17 == 16 ? 60 : index % 9), u'x');
    for (int i = index; i > 0; i /= 10)
        text += char16_t(u'0' + i % 10);
    if (index % 13 == 0)
        text += u"\nsecond line";
    row->AddCell(text.c_str(), -1);
    row->AddCell(index % 5 == 0 ? u"a note of several words to wrap" : u"note", -1)
        ->GetStyle()
        ->SetWordWrap(1);
    if (index % 7 == 3)
        row->SetBreakAfter(false);
    if (index % 11 == 0) {
        row->SetRepeatSpan(4);
        row->GetCell(0)->SetRepeatedText((text + u" (repeated)").c_str());
    }
    row->GetCell(0)->SetContinuedText((text + u" (continued)").c_str());
}

// Rows in batches of a size; the most body rows the table held when asked
// for a batch or told of a page, and what it was told.
class CSampleRows final : public ITableRowSource
{
public:
    CSampleRows(int rows, int batchSize, std::function<void(int)> onPage = {})
        : m_rows(rows), m_batchSize(batchSize), m_onPage(std::move(onPage))
    {
    }
    int GetBatchCount() override { return (m_rows + m_batchSize - 1) / m_batchSize; }
    void AddBatch(ITable* table, int batch) override
    {
        ++batchesAsked;
        for (int i = batch * m_batchSize; i < std::min(m_rows, (batch + 1) * m_batchSize); ++i)
            AddSampleRow(*table, i);
        mostRowsHeld = std::max(mostRowsHeld, table->GetBody()->GetRowCount());
        m_table = table;
    }
    void OnPageBegun(int pageIndex) override
    {
        pagesBegun.push_back(pageIndex);
        if (m_onPage)
            m_onPage(pageIndex);
        if (m_table != nullptr)
            mostRowsHeld = std::max(mostRowsHeld, m_table->GetBody()->GetRowCount());
    }

    int batchesAsked = 0;
    int mostRowsHeld = 0;
    std::vector<int> pagesBegun;

private:
    int m_rows;
    int m_batchSize;
    std::function<void(int)> m_onPage;
    ITable* m_table = nullptr;
};

struct PieceOf
{
    int page, firstRow, rowCount;
    std::vector<int> repeated;
    friend bool operator==(const PieceOf&, const PieceOf&) = default;
};

} // namespace

// Every text line is 40 high and every character 10 wide; a table of two
// columns, 300 and 200 wide, from 100 to 1000 on its pages.
class RowSourceTest : public ReportFixture
{
protected:
    RowSourceTest() { m_font = report.AddFont(u"Sans", -40, FW_NORMAL, false, false, false); }

    ITable* NewTable(CReport& document)
    {
        ITable* table = document.CreateTable(0, 100, 1000, 100);
        table->SetColumnCount(2);
        const int widths[] = {300, 200};
        table->SetColumnWidths(widths);
        table->GetStyle()->SetFont(m_font);
        table->GetHeader()->AddRow(-1)->AddCell(u"Caption", -1)->SetColumnSpan(2);
        return table;
    }

    static std::vector<PieceOf> Pieces(CTable& table)
    {
        std::vector<PieceOf> pieces;
        for (CPageTable* piece : table.Pieces())
            pieces.push_back(
                {piece->Page().GetIndex(), piece->FirstRow(), piece->RowCount(), piece->RepeatedRows()});
        return pieces;
    }

    // What a page draws: texts, their places and fonts, lines.
    static std::vector<std::string> Drawing(CReport& document, int page)
    {
        CRecordingDC target;
        target.SetMapMode(MM_LOMETRIC);
        document.DrawPage(page, &target, nullptr);
        return Describe(target.Calls());
    }
    static std::vector<std::string> Describe(const std::vector<RecordedCall>& calls)
    {
        std::vector<std::string> drawing;
        const auto point = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y) + " "; };
        for (const RecordedCall& call : calls)
            drawing.push_back(std::to_string(static_cast<int>(call.kind)) + " " +
                              std::string(call.text.begin(), call.text.end()) + " " +
                              point(call.rect.left, call.rect.top) +
                              point(call.rect.right, call.rect.bottom) + point(call.from.x, call.from.y) +
                              point(call.to.x, call.to.y) + std::to_string(call.format) + " " +
                              std::to_string(call.font.lfHeight));
        return drawing;
    }

    int m_font;
};

TEST_F(RowSourceTest, RowsFromASourceArePlacedAndDrawnAsTheSameRowsAddedWhole)
{
    for (const int rows : {1, 5, 60}) {
        for (const int batchSize : {1, 4, 100}) {
            SCOPED_TRACE("rows " + std::to_string(rows) + ", batches of " + std::to_string(batchSize));
            CRecordingDC wholeDc, streamedDc;
            CReport whole, streamed;
            whole.BeginDC(&wholeDc, nullptr);
            streamed.BeginDC(&streamedDc, nullptr);
            for (CReport* document : {&whole, &streamed})
                document->AddFont(u"Sans", -40, FW_NORMAL, false, false, false);
            ITable* added = NewTable(whole);
            for (int i = 0; i < rows; ++i)
                AddSampleRow(*added, i);
            whole.AddPage()->AddTable(added);

            ITable* fromSource = NewTable(streamed);
            CSampleRows source(rows, batchSize);
            fromSource->SetRowSource(&source);
            streamed.AddPage()->AddTable(fromSource);

            if (rows > 16) {
                EXPECT_LT(static_cast<CTable*>(added)->FontScale(), 100)
                    << "a smaller font fits the long texts";
            }
            EXPECT_EQ(Pieces(*static_cast<CTable*>(fromSource)), Pieces(*static_cast<CTable*>(added)));
            EXPECT_EQ(static_cast<CTable*>(fromSource)->FontScale(),
                      static_cast<CTable*>(added)->FontScale());
            std::vector<int> addedWidths(2), sourceWidths(2);
            added->GetColumnWidths(addedWidths.data());
            fromSource->GetColumnWidths(sourceWidths.data());
            EXPECT_EQ(sourceWidths, addedWidths);
            ASSERT_EQ(streamed.GetPageCount(), whole.GetPageCount());
            for (int page = 0; page < whole.GetPageCount(); ++page)
                EXPECT_EQ(Drawing(streamed, page), Drawing(whole, page)) << "page " << page;
            // Kept pages keep their rows: each batch asked for to fit and to place.
            EXPECT_EQ(source.batchesAsked, 2 * source.GetBatchCount());
        }
    }
}

TEST_F(RowSourceTest, AWritingDocumentHoldsAPageOfRowsHoweverLongTheTable)
{
    struct Run
    {
        int pages = 0;
        int written = 0;
        int mostRowsHeld = 0;
        DocumentPeaks peaks;
        std::vector<std::string> lastPage;
    };
    const auto print = [this](int rows) {
        CRecordingDC dc;
        CReport document;
        Run run;
        std::vector<RecordedCall> lastPage;
        document.SetPageWriter([&](CPage& page, int index) {
            EXPECT_EQ(index, run.written) << "pages are written in order";
            ++run.written;
            CRecordingDC target;
            target.SetMapMode(MM_LOMETRIC);
            CDC context(target, nullptr);
            page.Draw(context);
            lastPage = target.Calls();
        });
        document.BeginDC(&dc, nullptr);
        document.AddFont(u"Sans", -40, FW_NORMAL, false, false, false);
        ITable* table = NewTable(document);
        CSampleRows source(rows, 3, [&document](int pageIndex) { document.ReleasePages(pageIndex); });
        table->SetRowSource(&source);
        document.AddPage()->AddTable(table);
        run.pages = document.GetPageCount();
        EXPECT_EQ(document.GetPage(0), nullptr) << "written and freed";
        document.ReleasePages(run.pages);
        run.mostRowsHeld = source.mostRowsHeld;
        run.peaks = document.Peaks();
        run.lastPage = Describe(lastPage);
        return run;
    };
    const Run short_ = print(100);
    const Run long_ = print(1000);
    ASSERT_GE(short_.pages, 3);
    ASSERT_GE(long_.pages, 8 * short_.pages);
    EXPECT_EQ(short_.written, short_.pages);
    EXPECT_EQ(long_.written, long_.pages);
    // The page being placed and the one before it until it is released.
    EXPECT_EQ(long_.peaks.pages, 2);
    EXPECT_EQ(long_.peaks.pages, short_.peaks.pages);
    EXPECT_EQ(long_.peaks.pageObjects, short_.peaks.pageObjects);
    // Two pages of rows at 40 a row below 900, a batch and the group rows.
    EXPECT_LE(long_.mostRowsHeld, 2 * 900 / 40 + 3 + 4);
    EXPECT_FALSE(long_.lastPage.empty());
}

TEST_F(RowSourceTest, ACountingCompositionFitsTheColumnsForTheNextOne)
{
    CRecordingDC dc;
    CReport document;
    int written = 0;
    document.SetPageWriter([&written](CPage&, int) { ++written; });
    document.BeginDC(&dc, nullptr);
    document.AddFont(u"Sans", -40, FW_NORMAL, false, false, false);
    const auto compose = [&](CSampleRows& source) {
        ITable* table = NewTable(document);
        table->SetRowSource(&source);
        document.AddPage()->AddTable(table);
        std::vector<int> widths(2);
        table->GetColumnWidths(widths.data());
        document.ReleasePages(document.GetPageCount());
        return widths;
    };
    document.SetCounting(true);
    CSampleRows counted(200, 10, [&document](int pageIndex) { document.ReleasePages(pageIndex); });
    const std::vector<int> countedWidths = compose(counted);
    const int pages = document.GetPageCount();
    EXPECT_EQ(written, 0) << "counting writes nothing";
    EXPECT_EQ(counted.batchesAsked, 2 * counted.GetBatchCount()) << "to fit, then to place";

    document.SetCounting(false);
    EXPECT_EQ(document.GetPageCount(), 0) << "the composition starts over";
    EXPECT_EQ(document.ReleasedPageCount(), 0);
    CSampleRows written_(200, 10, [&document](int pageIndex) { document.ReleasePages(pageIndex); });
    EXPECT_EQ(compose(written_), countedWidths);
    EXPECT_EQ(written_.batchesAsked, written_.GetBatchCount()) << "only to place: the columns were fitted";
    EXPECT_EQ(document.GetPageCount(), pages);
    EXPECT_EQ(written, pages);
    EXPECT_EQ(written_.pagesBegun, counted.pagesBegun);
}

TEST_F(RowSourceTest, ABatchThatFailsLeavesNoPieceBehind)
{
    struct CFailing final : ITableRowSource
    {
        int GetBatchCount() override { return 5; }
        void AddBatch(ITable* table, int batch) override
        {
            if (batch == 4 && ++rounds == 2)
                throw std::runtime_error("no rows");
            for (int i = 0; i < 20; ++i)
                AddSampleRow(*table, batch * 20 + i);
        }
        void OnPageBegun(int) override {}
        int rounds = 0;
    } failing;
    IPage* page = report.AddPage();
    ITable* table = NewTable(report);
    table->SetRowSource(&failing);
    EXPECT_THROW(page->AddTable(table), std::runtime_error);
    for (int i = 0; i < report.GetPageCount(); ++i)
        EXPECT_EQ(report.GetPage(i)->GetObjectCount(), 0) << "page " << i;
    table->Remove(); // still the caller's
}
