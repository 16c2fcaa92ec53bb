/*
 * Changes the order of a list's rows, either by exchanging two rows from the keyboard or by taking
 * one row out and inserting it elsewhere after a mouse drag. The mouse handlers turn a press and a
 * long enough move into BeginDrag, DragOver and then Drop or CancelDrag, which share the drag
 * flag, the appended empty row and the insertion mark. Both ways of ending a drag clean up through
 * RemoveEmptyRow, and both ways of changing the order report through Notify. paintEvent lays the
 * mark over the rows once the list has drawn them.
 */
#include "CustomDragListBox.h"

#include "ControlHelpers.h"
#include "Dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace qmt_controls;

CCustomDragListBox::CCustomDragListBox(QWidget* parent) : QListWidget(parent)
{
    RegisterControlClasses();
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::StyledPanel);
    setUniformItemSizes(true);
    // The drag is this list's own (an empty row and an insertion mark), not
    // the item view's drag and drop.
    setDragEnabled(false);
}

int CCustomDragListBox::AddString(const QString& text, qulonglong itemData)
{
    auto* item = new QListWidgetItem(text);
    // The value lives beside the text under the user role. SetRow and Drop build fresh items, so
    // they have to carry over both.
    item->setData(Qt::UserRole, itemData);
    addItem(item);
    return count() - 1;
}

QString CCustomDragListBox::GetText(int index) const
{
    const QListWidgetItem* row = item(index);
    return row != nullptr ? row->text() : QString();
}

// Answers 0 for an index outside the rows, which a caller cannot tell from a stored 0.
qulonglong CCustomDragListBox::GetItemData(int index) const
{
    const QListWidgetItem* row = item(index);
    return row != nullptr ? row->data(Qt::UserRole).toULongLong() : 0;
}

// Replaces the item instead of editing it, so anything set on the old one besides text and value
// is lost. Taking out the current row also shifts the selection; MoveItem leaves it to its callers
// to set it again.
void CCustomDragListBox::SetRow(int index, const QString& text, qulonglong itemData)
{
    setUpdatesEnabled(false);
    delete takeItem(index);
    auto* row = new QListWidgetItem(text);
    row->setData(Qt::UserRole, itemData);
    insertItem(index, row);
    setUpdatesEnabled(true);
}

void CCustomDragListBox::MoveItem(int a, int b)
{
    if (a == b || a < 0 || b < 0 || a >= count() || b >= count())
        return;
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    // The low row is kept aside because the first SetRow overwrites it, while the high row is
    // still intact when it is read. MoveItem(3, 0) and MoveItem(0, 3) both give low 0 and high 3.
    const QString lowText = GetText(low);
    const qulonglong lowData = GetItemData(low);
    SetRow(low, GetText(high), GetItemData(high));
    SetRow(high, lowText, lowData);
}

void CCustomDragListBox::MoveItemDown(int a)
{
    if (a < 0 || a + 1 >= count())
        return;
    MoveItem(a, a + 1);
    setCurrentRow(a + 1);
}

void CCustomDragListBox::Notify()
{
    NotifyParent(this, DLN_ORDERCHANGED);
    emit OrderChanged();
}

bool CCustomDragListBox::OnAltKey(int key)
{
    const int selected = currentRow();
    if (selected < 0 || selected >= count())
        return false;
    const int last = count() - 1;
    switch (key) {
    case Qt::Key_End:
        if (selected != last) {
            MoveItem(selected, last);
            setCurrentRow(last);
        }
        break;
    case Qt::Key_Home:
        if (selected != 0) {
            MoveItem(selected, 0);
            setCurrentRow(0);
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Left:
        if (selected != 0) {
            MoveItem(selected, selected - 1);
            setCurrentRow(selected - 1);
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_Right: MoveItemDown(selected); break;
    default: return false;
    }
    // At an edge, such as Up on row 0, the selection stays and nothing is reported, yet the key
    // counts as handled and does not reach the list.
    if (currentRow() != selected)
        Notify();
    return true;
}

bool CCustomDragListBox::BeginDrag()
{
    if (m_dragging || currentRow() < 0)
        return false;
    m_dragging = true;
    // Appended at the end, so the index of the dragged row, which stays the current row, still
    // holds.
    addItem(new QListWidgetItem(QString()));
    m_emptyRowAdded = true;
    m_insertionMark = -1;
    return true;
}

void CCustomDragListBox::DragOver(int targetRow)
{
    if (!m_dragging)
        return;
    // A row outside the list means no mark. Every mouse move of a drag comes through here, so a
    // repaint is asked for only when the mark changes.
    const int mark = targetRow >= 0 && targetRow < count() ? targetRow : -1;
    if (mark == m_insertionMark)
        return;
    m_insertionMark = mark;
    viewport()->update();
}

void CCustomDragListBox::RemoveEmptyRow()
{
    // The empty row is still the last one at this point: Drop inserts in front of its target, so
    // no row can land behind it.
    if (m_emptyRowAdded) {
        m_emptyRowAdded = false;
        delete takeItem(count() - 1);
    }
    m_dragging = false;
    m_insertionMark = -1;
    viewport()->update();
}

void CCustomDragListBox::Drop(int targetRow)
{
    if (!m_dragging)
        return;
    const int source = currentRow();
    // In front of the target: no change for the row itself or the one after it.
    if (source >= 0 && targetRow >= 0 && targetRow < count() && targetRow != source && targetRow != source + 1) {
        const QString text = GetText(source);
        const qulonglong data = GetItemData(source);
        setUpdatesEnabled(false);
        delete takeItem(source);
        // Taking the source out moves the rows behind it up by one. Dragging row 1 onto row 4
        // therefore inserts at 3, while dragging row 4 onto row 1 inserts at 1.
        const int at = targetRow > source ? targetRow - 1 : targetRow;
        auto* row = new QListWidgetItem(text);
        row->setData(Qt::UserRole, data);
        insertItem(at, row);
        setCurrentRow(at);
        setUpdatesEnabled(true);
    }
    // The empty row goes before the notification, so that a receiver reading the list finds only
    // the real rows. A drop that leaves the row in its place is reported too.
    RemoveEmptyRow();
    Notify();
}

void CCustomDragListBox::CancelDrag()
{
    if (m_dragging)
        RemoveEmptyRow();
}

void CCustomDragListBox::keyPressEvent(QKeyEvent* event)
{
    if (m_dragging && event->key() == Qt::Key_Escape) {
        CancelDrag();
        event->accept();
        return;
    }
    if ((event->modifiers() & Qt::AltModifier) != 0 && OnAltKey(event->key())) {
        event->accept();
        return;
    }
    QListWidget::keyPressEvent(event);
}

void CCustomDragListBox::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    // Blank space or another button gives -1, which keeps mouseMoveEvent from starting a drag.
    m_pressRow = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()).row() : -1;
    m_pressPoint = event->position().toPoint();
}

void CCustomDragListBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!m_dragging && m_pressRow >= 0 && (event->buttons() & Qt::LeftButton) != 0 &&
        (at - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // BeginDrag works on the current row, which the list's own handling of the smaller moves
        // before may have changed.
        setCurrentRow(m_pressRow);
        BeginDrag();
    }
    // The base handler is left out during a drag: it could move the selection along with the
    // pointer, and Drop takes the current row as its source.
    if (m_dragging) {
        DragOver(indexAt(at).row());
        event->accept();
        return;
    }
    QListWidget::mouseMoveEvent(event);
}

void CCustomDragListBox::mouseReleaseEvent(QMouseEvent* event)
{
    m_pressRow = -1;
    if (m_dragging && event->button() == Qt::LeftButton) {
        const int target = indexAt(event->position().toPoint()).row();
        if (target < 0)
            CancelDrag();
        else
            Drop(target);
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
}

void CCustomDragListBox::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    if (m_insertionMark < 0)
        return;
    const QRect row = visualRect(model()->index(m_insertionMark, 0));
    if (!row.isValid())
        return;
    // A bar across the row's top edge, 5 pixels in from each side and 4
    // high, with a tick 3 wide and 12 high just outside each end.
    QPainter painter(viewport());
    painter.setClipRect(viewport()->rect());
    // Exclusive-or with white inverts the pixels beneath, so the mark shows on light rows and on a
    // dark highlight alike. The three rectangles touch without overlapping, as an overlap would
    // invert back.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    const QColor ink(Qt::white);
    const int top = row.top();
    const int left = row.left() + 5;
    // QRect::right() is the last pixel inside, hence the + 1. A row from 0 to 199 gives left 5 and
    // right 195: a bar 190 wide with ticks starting at 2 and 195.
    const int right = row.right() + 1 - 5;
    painter.fillRect(QRect(left, top - 2, std::max(right - left, 0), 4), ink);
    painter.fillRect(QRect(left - 3, top - 6, 3, 12), ink);
    painter.fillRect(QRect(right, top - 6, 3, 12), ink);
}
