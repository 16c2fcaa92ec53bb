#pragma once
// CCustomListCtrl: the table of the list dialogs (schedules, collaborators,
// change log, rights, master-data lists). Every row carries as item data a
// pointer to the object it shows; bold rows and row colours are keyed by
// that pointer, so they survive re-sorting. Column 0 is hidden (width 0,
// no heading) unless the owner shows icons in it (FitIconColumn): the text
// columns start at 1. The list does not sort itself; SetSortArrow shows the
// order its owner chose.

#include "qmt_drawing.h"

#include <QColor>
#include <QTreeWidget>
#include <map>
#include <set>

class CCustomListCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CCustomListCtrl(QWidget* parent = nullptr);
    ~CCustomListCtrl() override;

    // Deletes every column, then inserts the hidden column 0.
    void DeleteAllColumns();
    // Inserts a column with its heading, alignment (Qt::AlignLeft,
    // AlignRight or AlignHCenter) and width; answers its index.
    int InsertColumn(int column, const QString& heading, Qt::Alignment alignment = Qt::AlignLeft,
                     int width = 80);
    int GetColumnCount() const { return columnCount(); }

    // Inserts a row with the item text (column 0) at the index (past the end:
    // appended); answers its index.
    int InsertItem(int row, const QString& text = QString());
    int GetItemCount() const { return topLevelItemCount(); }
    void SetItemData(int row, void* data);
    void* GetItemData(int row) const;
    QString GetItemText(int row, int column) const;
    void SetItemText(int row, int column, const QString& text);

    // The column SetNextCellText and SetNextCellNumber fill next in the last
    // row; the filling dialog sets it to 1 after inserting each row.
    int m_nextCellColumn = -1;
    // The text (or a string of the resource library by id) into the next
    // cell of the last row; nothing in an empty list.
    void SetNextCellText(const QString& text);
    void SetNextCellText(int stringId);
    void SetNextCellNumber(int number);

    // Empties the bold rows and the colours, then deletes all rows.
    void DeleteAllItems();
    void SetItemBold(void* data, bool bold);
    bool IsItemBold(void* data) const { return m_boldItems.count(data) != 0; }
    // Per-row colours (COLORREF) by item data; a stored -1 (0xFFFFFFFF) means none.
    std::map<void*, qmt_draw::COLORREF> m_textColors;
    std::map<void*, qmt_draw::COLORREF> m_backgroundColors;
    // Highlight the selection also while the list has not got the focus.
    bool m_showSelectionAlways = false;
    // Lines between the rows and the columns, in GridLineColor (the list
    // dialogs switch them on when they set their list up).
    void SetGridLines(bool on);
    bool HasGridLines() const { return m_gridLines; }
    QColor GridLineColor() const;

    // Sizes every visible column to the larger of its contents plus two
    // margins and its heading plus three margins (the sorted column's
    // heading with room for the sort arrow as well).
    void AutoSizeColumns();
    // Shows column 0 as an icon column without heading, as wide as its
    // icons need (an empty list: one icon of the icon size), so that its
    // header takes clicks like the others.
    void FitIconColumn();
    // Widens the last column so that the columns fill the client area. The
    // list keeps them filling it when it is resized later (a dialog fills
    // its list before its layout gives the list its size), never making the
    // last column narrower than its fitted contents.
    void FitColumnsToClient();
    // For a last column of long texts (reasons, messages): from now on it
    // takes the room the other columns leave (never less than its heading or
    // twenty average characters), also when the list is resized, and wraps
    // its texts onto as many lines as they need, the row growing with them,
    // so that a text is read whole without scrolling sideways.
    void WrapLastColumn();
    bool WrapsLastColumn() const { return m_wrapLastColumn; }

    int GetSelectedIndex() const;
    int FindItemByData(const void* data) const;
    // Selects and focuses the row with the data, or the first row when none
    // has it, and scrolls it into view; nothing in an empty list.
    void SelectItemByData(const void* data);
    // The first row from `start` on (wrapping past the end; a start outside
    // the rows searches from 0) with a cell that holds the text, ignoring
    // case; -1 when none.
    int FindItemByText(const QString& text, int start) const;
    // The text's width in pixels in the font.
    int GetTextWidth(const QFont& font, const QString& text) const;
    // An up arrow (ascending) or a down arrow on the column's heading; a
    // column outside the header clears every arrow.
    void SetSortArrow(int column, bool ascending);

    // Whether a row is drawn in the highlight colours now: selected while the
    // list has the focus or shows its selection always.
    bool IsRowHighlighted(int row) const;
    // The margin of the column sizing: the width of a blank, at least 4.
    int Margin() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // A wrapped last column follows the client area also when only a scroll
    // bar comes or goes.
    bool viewportEvent(QEvent* event) override;

private:
    class CDelegate;
    QTreeWidgetItem* LastRow() const;
    void FillClientWithLastColumn();
    void FitWrappedLastColumn();

    std::set<void*> m_boldItems;
    bool m_gridLines = false;
    // The last column's width before the fit; -1 while the columns are not
    // fitted (before a fit, and after the columns were set up or sized anew).
    int m_unfittedLastWidth = -1;
    bool m_wrapLastColumn = false;
};
