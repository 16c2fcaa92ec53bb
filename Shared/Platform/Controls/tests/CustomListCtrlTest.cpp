#include "CustomListCtrl.h"

#include "ControlsTestSupport.h"

#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <gtest/gtest.h>

namespace {

int kListObjects[5];

// A list of three columns and the rows of the table, each carrying an object.
void Fill(CCustomListCtrl& list, const std::vector<std::vector<QString>>& rows)
{
    list.DeleteAllColumns();
    list.InsertColumn(1, QStringLiteral("Name"));
    list.InsertColumn(2, QStringLiteral("E-mail"));
    list.InsertColumn(3, QStringLiteral("Rights"), Qt::AlignRight);
    list.DeleteAllItems();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = list.InsertItem(list.GetItemCount());
        list.m_nextCellColumn = 1;
        for (const QString& cell : rows[r])
            list.SetNextCellText(cell);
        list.SetItemData(row, &kListObjects[r]);
    }
}

class CustomListCtrl : public ::testing::Test
{
protected:
    void SetUp() override { ControlsApp(); }
};

TEST_F(CustomListCtrl, EmptyListAnswersNothing)
{
    CCustomListCtrl list;
    EXPECT_EQ(list.GetColumnCount(), 1); // the hidden column
    EXPECT_EQ(list.GetSelectedIndex(), -1);
    EXPECT_EQ(list.FindItemByText(QStringLiteral("a"), 0), -1);
    list.m_nextCellColumn = 1;
    list.SetNextCellText(QStringLiteral("x"));
    EXPECT_EQ(list.m_nextCellColumn, 1); // nothing happened
    list.SelectItemByData(&kListObjects[0]);
    EXPECT_EQ(list.GetSelectedIndex(), -1);
}

TEST_F(CustomListCtrl, FillingFindingAndSelecting)
{
    CCustomListCtrl list;
    Fill(list, {{QStringLiteral("Anna"), QStringLiteral("anna@x.org")},
                {QStringLiteral("Bert"), QStringLiteral("bert@x.org")},
                {QStringLiteral("Carla"), QStringLiteral("ANNA.c@x.org")}});
    list.SetNextCellNumber(42);
    list.SetNextCellText(7100); // a string id of the resource library
    EXPECT_EQ(list.GetItemText(2, 3), QStringLiteral("42"));
    EXPECT_EQ(list.GetItemText(0, 0), QString());
    EXPECT_EQ(list.columnWidth(0), 0);

    // Search: case ignored, every column, wrapping past the end.
    EXPECT_EQ(list.FindItemByText(QStringLiteral("ANNA"), 0), 0);
    EXPECT_EQ(list.FindItemByText(QStringLiteral("anna"), 1), 2);
    EXPECT_EQ(list.FindItemByText(QStringLiteral("bert"), 2), 1); // wraps
    EXPECT_EQ(list.FindItemByText(QStringLiteral("anna"), 3), 0); // start = count searches from row 0
    EXPECT_EQ(list.FindItemByText(QStringLiteral("anna"), -4), 0);
    EXPECT_EQ(list.FindItemByText(QStringLiteral("zoe"), 0), -1);
    list.SetItemText(1, 0, QStringLiteral("Zoe")); // the hidden column is searched too
    EXPECT_EQ(list.FindItemByText(QStringLiteral("zoe"), 0), 1);

    EXPECT_EQ(list.FindItemByData(&kListObjects[0]), 0);
    EXPECT_EQ(list.FindItemByData(&kListObjects[1]), 1);
    EXPECT_EQ(list.FindItemByData(&kListObjects[4]), -1);
    list.SelectItemByData(&kListObjects[2]);
    EXPECT_EQ(list.GetSelectedIndex(), 2);
    list.SelectItemByData(&kListObjects[4]); // no row has it: the first row
    EXPECT_EQ(list.GetSelectedIndex(), 0);
}

TEST_F(CustomListCtrl, MarksSurviveBySortingAndGoWithTheRows)
{
    CCustomListCtrl list;
    Fill(list, {{QStringLiteral("Anna")}, {QStringLiteral("Bert")}});
    list.SetItemBold(&kListObjects[1], true);
    list.m_textColors[&kListObjects[0]] = qmt_draw::RGB(255, 0, 0);
    EXPECT_TRUE(list.IsItemBold(&kListObjects[1]));
    list.SetItemBold(&kListObjects[1], false);
    EXPECT_FALSE(list.IsItemBold(&kListObjects[1]));
    list.SetItemBold(&kListObjects[1], true);
    list.DeleteAllItems();
    EXPECT_FALSE(list.IsItemBold(&kListObjects[1]));
    EXPECT_TRUE(list.m_textColors.empty());

    // A bold row is drawn in the bold font: the same text takes more room.
    Fill(list, {{QStringLiteral("Anna Adams")}, {QStringLiteral("Anna Adams")}});
    list.SetItemBold(&kListObjects[1], true);
    QStyleOptionViewItem option;
    option.initFrom(&list);
    const auto width = [&](int row) {
        return list.itemDelegate()->sizeHint(option, list.model()->index(row, 1)).width();
    };
    EXPECT_GT(width(1), width(0));
}

// A row's own colours show while it is not highlighted; highlighted it takes
// the highlight colours; in a disabled list every row is grey on the button
// face, its own colours set aside.
TEST_F(CustomListCtrl, RowColoursUnlessHighlightedOrDisabled)
{
    const qmt_draw::COLORREF back = qmt_draw::RGB(255, 240, 200);
    const qmt_draw::COLORREF text = qmt_draw::RGB(160, 0, 0);
    const auto has = [](const QImage& image, const QRect& area, QRgb colour) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (image.pixel(x, y) == colour)
                    return true;
        return false;
    };
    enum State { Plain, Highlighted, Disabled };
    for (const State state : {Plain, Highlighted, Disabled}) {
        CCustomListCtrl list;
        Fill(list, {{QStringLiteral("Anna")}, {QStringLiteral("MMMM WWWW")}});
        list.m_backgroundColors[&kListObjects[1]] = back;
        list.m_textColors[&kListObjects[1]] = text;
        list.resize(400, 120);
        list.AutoSizeColumns();
        list.FitColumnsToClient();
        if (state == Highlighted) {
            list.m_showSelectionAlways = true;
            list.SelectItemByData(&kListObjects[1]);
        }
        list.setEnabled(state != Disabled);
        list.show();
        const QImage image = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect row = list.visualItemRect(list.topLevelItem(1));
        // An empty cell of the row (column 2) shows the row's background.
        const QPoint empty(list.columnViewportPosition(2) + 4, row.center().y());
        const QRect name(list.columnViewportPosition(1), row.top(), list.columnWidth(1), row.height());
        const QPalette& palette = list.palette();
        const QRgb expected = state == Plain ? qRgb(255, 240, 200)
                              : state == Highlighted
                                  ? palette.color(QPalette::Active, QPalette::Highlight).rgb()
                                  : palette.color(QPalette::Disabled, QPalette::Button).rgb();
        EXPECT_EQ(image.pixel(empty), expected) << "state " << state;
        EXPECT_EQ(has(image, name, qRgb(160, 0, 0)), state == Plain) << "state " << state;
    }
}

TEST_F(CustomListCtrl, ColumnSizing)
{
    CCustomListCtrl list;
    list.resize(600, 200);
    Fill(list, {{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}});
    list.AutoSizeColumns();
    const int margin = list.Margin();
    EXPECT_GE(margin, 4);
    // Cells narrower than their headings: heading plus three margins.
    EXPECT_EQ(list.columnWidth(2),
              list.GetTextWidth(list.header()->font(), QStringLiteral("E-mail")) + 3 * margin);
    const int before = list.columnWidth(1) + list.columnWidth(2) + list.columnWidth(3);
    list.FitColumnsToClient();
    EXPECT_EQ(list.columnWidth(1) + list.columnWidth(2) + list.columnWidth(3),
              std::max(before, list.viewport()->width()));
    // Wider than the client: kept, by far or by less than the last column.
    const int client = list.viewport()->width();
    for (const int first : {2000, client - list.columnWidth(2) - list.columnWidth(3) / 2}) {
        list.setColumnWidth(1, first);
        const int wide = list.columnWidth(3);
        list.FitColumnsToClient();
        EXPECT_EQ(list.columnWidth(3), wide) << first;
    }
}

// The sorted column's heading shares its cell with the sort arrow: sized to
// its heading, the column leaves the heading whole beside the arrow, for
// either direction. Columns without the arrow keep their sizing.
TEST_F(CustomListCtrl, TheSortedHeadingStaysWholeBesideItsArrow)
{
    for (const bool ascending : {true, false}) {
        CCustomListCtrl list;
        list.resize(600, 200);
        Fill(list, {{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}});
        list.SetSortArrow(2, ascending);
        list.AutoSizeColumns();
        QHeaderView* header = list.header();
        QStyleOptionHeader option;
        option.initFrom(header);
        option.state |= QStyle::State_Horizontal;
        option.rect = QRect(0, 0, list.columnWidth(2), header->sizeHint().height());
        option.section = 2;
        option.text = list.headerItem()->text(2);
        option.sortIndicator = ascending ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
        const QRect label = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
        EXPECT_GE(label.width(), list.GetTextWidth(header->font(), option.text)) << ascending;
        EXPECT_EQ(list.columnWidth(3),
                  list.GetTextWidth(header->font(), QStringLiteral("Rights")) + 3 * list.Margin())
            << "no arrow, no room for one";
    }
}

TEST_F(CustomListCtrl, FittedColumnsKeepFillingTheListWhenItIsResized)
{
    // A dialog fills its list before the layout sizes it.
    QWidget window;
    auto* list = new CCustomListCtrl(&window);
    list->resize(200, 150);
    Fill(*list, {{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}});
    list->AutoSizeColumns();
    const int natural = list->columnWidth(3);
    list->FitColumnsToClient();
    window.show();
    const auto total = [&] { return list->columnWidth(1) + list->columnWidth(2) + list->columnWidth(3); };
    for (const int width : {640, 420, 900}) {
        list->resize(width, 150);
        EXPECT_EQ(total(), list->viewport()->width()) << width;
    }
    list->resize(60, 150); // narrower than the contents: the last column keeps its own width
    EXPECT_EQ(list->columnWidth(3), natural);
    // Columns set up anew are not fitted until asked again.
    Fill(*list, {{QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("c")}});
    list->AutoSizeColumns();
    const int unfitted = list->columnWidth(3);
    list->resize(700, 150);
    EXPECT_EQ(list->columnWidth(3), unfitted);
}

TEST_F(CustomListCtrl, SortArrowAndHighlight)
{
    CCustomListCtrl list;
    Fill(list, {{QStringLiteral("Anna")}, {QStringLiteral("Bert")}});
    list.SetSortArrow(2, true);
    EXPECT_TRUE(list.header()->isSortIndicatorShown());
    EXPECT_EQ(list.header()->sortIndicatorSection(), 2);
    EXPECT_EQ(list.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    list.SetSortArrow(-1, true);
    EXPECT_FALSE(list.header()->isSortIndicatorShown());

    list.SelectItemByData(&kListObjects[1]);
    EXPECT_FALSE(list.IsRowHighlighted(1)); // no focus, selection not shown always
    list.m_showSelectionAlways = true;
    EXPECT_TRUE(list.IsRowHighlighted(1));
    EXPECT_FALSE(list.IsRowHighlighted(0));
}

// Grid lines frame every visible cell on the right and at the bottom; a
// list without them draws none.
TEST_F(CustomListCtrl, GridLinesFrameTheCells)
{
    for (const bool on : {false, true}) {
        CCustomListCtrl list;
        Fill(list, {{"Ada", "ada@example.org", "Admin"}, {"Bo", "bo@example.org", "Member"}});
        list.SetGridLines(on);
        EXPECT_EQ(list.HasGridLines(), on);
        list.resize(400, 200);
        list.show();
        const QImage image = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect first = list.visualItemRect(list.topLevelItem(0));
        const int nameRight = list.columnViewportPosition(1) + list.columnWidth(1) - 1;
        const QRgb grid = list.GridLineColor().rgb();
        EXPECT_EQ(image.pixel(nameRight, first.center().y()) == grid, on) << "column line, " << on;
        EXPECT_EQ(image.pixel(list.columnViewportPosition(2) + 3, first.bottom()) == grid, on)
            << "row line, " << on;
    }
}

TEST_F(CustomListCtrl, Screenshot)
{
    CCustomListCtrl list;
    list.resize(360, 120);
    Fill(list,
         {{QStringLiteral("Anna Adams"), QStringLiteral("anna@example.org"), QStringLiteral("full")},
          {QStringLiteral("Bert Brown"), QStringLiteral("bert@example.org"), QStringLiteral("read-only")},
          {QStringLiteral("Carla Cole"), QStringLiteral("carla@example.org"), QStringLiteral("restricted")}});
    list.SetItemBold(&kListObjects[0], true);
    list.m_backgroundColors[&kListObjects[2]] = qmt_draw::RGB(255, 240, 200);
    list.m_textColors[&kListObjects[2]] = qmt_draw::RGB(160, 0, 0);
    list.m_showSelectionAlways = true;
    list.SelectItemByData(&kListObjects[1]);
    list.SetSortArrow(1, true);
    list.AutoSizeColumns();
    list.FitColumnsToClient();
    list.show();
    const QImage shot = list.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    if (const char* folder = std::getenv("VM_SCREENSHOT_DIR"))
        shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/custom_list.png"));
}

} // namespace
