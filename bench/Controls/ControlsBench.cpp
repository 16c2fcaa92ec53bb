// What a user waits for when a master-data table repaints: the grid control
// with 300 body rows × 40 columns (a requirement table over forty days, say)
// under two header rows and over a footer row, and the flexible list with
// 5,000 entries of one to three lines under a two-line header, each painted
// into an image. The goal is one frame, 16 ms, per repaint. Beside each, a
// QTableView showing the same texts in an image of the same size does the
// same work as the reference.
//
// The grid is measured twice: tall enough to show every row (the whole
// table at once) and at a usual window height scrolled to the middle. The
// list shows a window's worth of lines scrolled to the middle: only the
// lines in view are ever painted.

#include "FlexListCtrl.h"
#include "GridCtrl.h"
#include "QtBenchmarkMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int kGridRows = 300;
constexpr int kGridColumns = 40;
constexpr int kColumnWidth = 30;
constexpr int kListEntries = 5000;
constexpr int kListWidth = 600;
constexpr int kWindowHeight = 800;

const char16_t* const kShifts[] = {u"E", u"L", u"N", u"D", u"", u"EX", u"LX", u"Off"};

std::u16string Number(int value)
{
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// The cell text of a body row and column: a name in column 0, shift codes
// and counts elsewhere.
std::u16string GridText(int row, int column)
{
    if (column == 0)
        return u"Employee " + Number(row + 1);
    if (column % 7 == 0)
        return Number((row * 7 + column) % 12);
    return kShifts[(row * 3 + column) % 8];
}

std::unique_ptr<CGridCtrl> MakeGrid(int height)
{
    auto grid = std::make_unique<CGridCtrl>();
    grid->m_columnWeights.assign(kGridColumns, 1.0);
    grid->m_columnWeights[0] = 4.0;
    grid->setGeometry(0, 0, kGridColumns * kColumnWidth, height);
    for (int h = 0; h < 2; ++h) {
        CGridRow row;
        CGridCell title;
        title.text = h == 0 ? u"Week" : u"Day";
        title.bold = true;
        row.push_back(title);
        for (int c = 1; c < kGridColumns; c += h == 0 ? 7 : 1) {
            CGridCell cell;
            cell.text = h == 0 ? u"Week " + Number(c / 7 + 1) : Number(c);
            cell.span = h == 0 ? std::min(7, kGridColumns - c) : 1;
            cell.alignment = 1;
            row.push_back(cell);
        }
        grid->InsertRow(CGridCtrl::AreaHeader, unsigned(h), row);
    }
    grid->m_bodyRows.reserve(kGridRows);
    for (int r = 0; r < kGridRows; ++r) {
        CGridRow row(kGridColumns);
        for (int c = 0; c < kGridColumns; ++c) {
            row[std::size_t(c)].text = GridText(r, c);
            row[std::size_t(c)].alignment = c == 0 ? 0 : 1;
            if (c % 7 == 6)
                row[std::size_t(c)].backgroundColor = qmt_draw::RGB(255, 240, 240);
        }
        grid->m_bodyRows.push_back(std::move(row));
    }
    CGridRow footer(kGridColumns);
    footer[0].text = u"Total";
    for (int c = 1; c < kGridColumns; ++c)
        footer[std::size_t(c)].text = Number(c * 11 % 97);
    grid->InsertRow(CGridCtrl::AreaFooter, 0, footer);
    grid->m_selectionRow = 5;
    grid->m_anchorColumn = 3;
    grid->m_currentColumn = 9;
    grid->RecalcLayout();
    return grid;
}

int FullGridHeight()
{
    CGridCtrl probe;
    return probe.RowHeight() * (kGridRows + 3);
}

CFlexListEntry ListEntry(int index)
{
    const int lines = 1 + index % 3;
    CFlexListEntry entry;
    for (int l = 0; l < lines; ++l) {
        CFlexListLine line(4);
        line[0].text = l == 0 ? u"Shift " + Number(index + 1) : u"";
        line[0].bold = l == 0;
        line[1].text = Number(6 + l) + u":00 - " + Number(14 + l) + u":30";
        line[2].text = kShifts[(index + l) % 8];
        line[2].alignment = 1;
        line[3].text = Number(index * 13 % 480) + u" min";
        line[3].alignment = 2;
        entry.push_back(std::move(line));
    }
    return entry;
}

std::unique_ptr<CFlexListCtrl> MakeFlexList()
{
    auto list = std::make_unique<CFlexListCtrl>();
    list->m_columnWeights = {3, 3, 1, 2};
    list->setGeometry(0, 0, kListWidth, kWindowHeight);
    list->AddHeaderEntry({{u"Shift", true, 0, 1, false, {}}, {u"Times", true, 0, 1, false, {}},
                          {u"Code", true, 1, 1, false, {}}, {u"Break", true, 2, 1, false, {}}});
    list->AddHeaderEntry({{u"", false, 0, 4, false, {}}});
    for (int i = 0; i < kListEntries; ++i)
        list->AddItem(ListEntry(i));
    list->SetCurSel(kListEntries / 2);
    return list;
}

// A table view of the given rows, its rows as high as the control's.
std::unique_ptr<QTableView> MakeTable(QStandardItemModel& model, int width, int height, int rowHeight)
{
    auto table = std::make_unique<QTableView>();
    table->setModel(&model);
    table->verticalHeader()->hide();
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->verticalHeader()->setDefaultSectionSize(rowHeight);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->setGeometry(0, 0, width, height);
    return table;
}

void Render(benchmark::State& state, QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        widget.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_GridRepaint(benchmark::State& state)
{
    const bool whole = state.range(0) == 0;
    auto grid = MakeGrid(whole ? FullGridHeight() : kWindowHeight);
    if (!whole)
        grid->VScroll(qmt_controls::SB_THUMBTRACK, grid->Scroll().Limit() / 2);
    Render(state, *grid);
}
BENCHMARK(BM_GridRepaint)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GridReferenceTableView(benchmark::State& state)
{
    const bool whole = state.range(0) == 0;
    CGridCtrl probe;
    QStandardItemModel model(kGridRows, kGridColumns);
    for (int r = 0; r < kGridRows; ++r)
        for (int c = 0; c < kGridColumns; ++c)
            model.setItem(r, c, new QStandardItem(QString::fromStdU16String(GridText(r, c))));
    auto table = MakeTable(model, kGridColumns * kColumnWidth, whole ? FullGridHeight() : kWindowHeight,
                           probe.RowHeight());
    if (!whole)
        table->verticalScrollBar()->setValue(kGridRows / 2);
    Render(state, *table);
}
BENCHMARK(BM_GridReferenceTableView)->ArgName("window")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_FlexListRepaint(benchmark::State& state)
{
    auto list = MakeFlexList();
    Render(state, *list);
}
BENCHMARK(BM_FlexListRepaint)->Unit(benchmark::kMillisecond);

void BM_FlexListReferenceTableView(benchmark::State& state)
{
    CFlexListCtrl probe;
    QStandardItemModel model(0, 4);
    for (int i = 0; i < kListEntries; ++i)
        for (const CFlexListLine& line : ListEntry(i)) {
            QList<QStandardItem*> row;
            for (const CFlexListCell& cell : line)
                row.append(new QStandardItem(QString::fromStdU16String(cell.text)));
            model.appendRow(row);
        }
    auto table = MakeTable(model, kListWidth, kWindowHeight, probe.LineHeight());
    table->selectRow(model.rowCount() / 2);
    table->scrollTo(model.index(model.rowCount() / 2, 0));
    Render(state, *table);
}
BENCHMARK(BM_FlexListReferenceTableView)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return vm::bench::RunQtBenchmarks<QApplication>(argc, argv);
}
