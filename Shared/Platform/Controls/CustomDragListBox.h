#pragma once
// CCustomDragListBox: a list whose rows (a text and an item value each) the
// user reorders by dragging a row to another place or with Alt and the
// arrow, Home and End keys (Alt+Home and Alt+End exchange the selected row
// with the first or the last; the rows between keep their places). After
// every change of order the dialog above it gets the command
// DLN_ORDERCHANGED of the list's control id (and the OrderChanged signal
// fires for other owners).

#include <QListWidget>

namespace qmt_controls {

inline constexpr int DLN_ORDERCHANGED = 1324;

} // namespace qmt_controls

class CCustomDragListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit CCustomDragListBox(QWidget* parent = nullptr);

    // Adds a row at the end; answers its index.
    int AddString(const QString& text, qulonglong itemData = 0);
    QString GetText(int index) const;
    qulonglong GetItemData(int index) const;
    int GetCount() const { return count(); }
    int GetCurSel() const { return currentRow(); }
    void SetCurSel(int index) { setCurrentRow(index); }

    // Exchanges rows a and b, text and item data; nothing when equal or out
    // of range.
    void MoveItem(int a, int b);
    // Exchanges row a with the one below it and selects that one; nothing
    // for the last row.
    void MoveItemDown(int a);

    // Alt and a key (Qt::Key_Home, End, Up, Left, Down, Right) on the
    // selected row; the notification when the selection moved. True when
    // the key was one of these and a row was selected.
    bool OnAltKey(int key);

    // A drag of the selected row, in the steps the mouse takes it: the begin
    // appends an empty row so that a row can be dropped after the last
    // real one; the insertion mark follows the row under the pointer; the
    // drop moves the dragged row in front of the target row and notifies;
    // a cancel puts nothing back but the empty row.
    bool BeginDrag();
    void DragOver(int targetRow);
    void Drop(int targetRow);
    void CancelDrag();
    bool IsDragging() const { return m_dragging; }
    bool HasEmptyRow() const { return m_emptyRowAdded; }
    // The row where the insertion mark shows, -1 for none.
    int InsertionMark() const { return m_insertionMark; }

signals:
    void OrderChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void SetRow(int index, const QString& text, qulonglong itemData);
    void RemoveEmptyRow();
    void Notify();

    bool m_emptyRowAdded = false;
    bool m_dragging = false;
    int m_insertionMark = -1;
    int m_pressRow = -1;
    QPoint m_pressPoint;
};
