/*
 * Implements a tree and a list with check boxes, both of which keep a caller's pointer in each
 * item and hand back the pointers of the ticked ones. The tree's items are not checkable for Qt
 * itself, so mouse, space bar and SetCheck go through Flip, which stores the state and then
 * reports it. In the list Qt toggles the boxes and itemChanged reports it, while m_silent mutes
 * changes made by the code. CCheckListBoxCtrl wraps that list with two buttons and catches the
 * shortcut keys of its three children. The pointers are stored but not owned: nothing here deletes
 * them.
 */
#include "CheckControls.h"

#include "NameCuts.h"

#include "ControlHelpers.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

constexpr int kDataRole = Qt::UserRole;
// The notification of a check list box whose box the user clicked.
constexpr int CLBN_CHKCHANGE = 40;

// The pointer travels as an integer, so the type it points to need not be known to Qt's variants.
// PointerOf is the exact reverse.
QVariant PointerValue(void* data)
{
    return QVariant::fromValue(reinterpret_cast<quintptr>(data));
}

void* PointerOf(const QVariant& value)
{
    // An item without a stored value yields 0 and so a null pointer.
    return reinterpret_cast<void*>(value.value<quintptr>());
}

// The check indicator of an item view's index, as the style places it.
QRect IndicatorRect(const QAbstractItemView& view, const QStyleOptionViewItem& base, const QRect& itemRect)
{
    // Works on a copy, because the rectangle and the feature flag are set for this one question.
    // Without the flag the style reserves no room for a box.
    QStyleOptionViewItem option = base;
    option.rect = itemRect;
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    return view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view);
}

} // namespace

CCheckTreeCtrl::CCheckTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Its items are names (groups): a cut one keeps what tells it apart.
    qmt_controls::TellNamesApart(*this);
}

QTreeWidgetItem* CCheckTreeCtrl::InsertItem(const QString& text, void* data, QTreeWidgetItem* parent)
{
    auto* item = parent != nullptr ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, text);
    // The state is shown but toggled only here, never by the view itself.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Having a value in this role is what makes the view draw a box. It is written directly and
    // not through Flip, so filling the tree reports no check changes.
    item->setData(0, Qt::CheckStateRole, Qt::Unchecked);
    SetItemData(item, data);
    return item;
}

void* CCheckTreeCtrl::GetItemData(const QTreeWidgetItem* item)
{
    // Null stands both for a null item and for an item that carries no data.
    return item != nullptr ? PointerOf(item->data(0, kDataRole)) : nullptr;
}

void CCheckTreeCtrl::SetItemData(QTreeWidgetItem* item, void* data)
{
    if (item != nullptr)
        item->setData(0, kDataRole, PointerValue(data));
}

bool CCheckTreeCtrl::GetCheck(const QTreeWidgetItem* item)
{
    // A partially checked state counts as not ticked here.
    return item != nullptr && item->data(0, Qt::CheckStateRole).toInt() == Qt::Checked;
}

bool CCheckTreeCtrl::SetCheck(QTreeWidgetItem* item, bool checked)
{
    if (item == nullptr)
        return false;
    // The result tells whether there was an item, not whether its state changed.
    if (GetCheck(item) != checked)
        Flip(item);
    return true;
}

// The one place where an existing item's check changes. The state is stored before the signal and
// the notification go out, so receivers that call GetCheck see the new value. The item is not
// touched after the signal.
void CCheckTreeCtrl::Flip(QTreeWidgetItem* item)
{
    item->setData(0, Qt::CheckStateRole, GetCheck(item) ? Qt::Unchecked : Qt::Checked);
    emit checkChanged(item);
    qmt_controls::NotifyParent(this, qmt_controls::CTN_CHECKCHANGED);
}

QTreeWidgetItem* CCheckTreeCtrl::GetNextItemInTree(QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return nullptr;
    if (item->childCount() > 0)
        return item->child(0);
    // Climbs until a level has a later sibling. If A holds B and C, and B holds D, the item after
    // D is found by leaving D, which has no sibling, for B, whose next sibling is C.
    for (QTreeWidgetItem* current = item; current != nullptr; current = current->parent()) {
        QTreeWidgetItem* parent = current->parent();
        if (parent != nullptr) {
            const int index = parent->indexOfChild(current);
            if (index + 1 < parent->childCount())
                return parent->child(index + 1);
        } else {
            // Top-level items have no parent item, so their siblings come from the tree itself.
            const int index = indexOfTopLevelItem(current);
            return index + 1 < topLevelItemCount() ? topLevelItem(index + 1) : nullptr;
        }
    }
    return nullptr;
}

std::size_t CCheckTreeCtrl::GetCheckedItemData(std::vector<void*>& out) const
{
    // An empty tree gives null for item 0 and the loop does not start. Items under collapsed
    // parents are visited too.
    for (QTreeWidgetItem* item = topLevelItem(0); item != nullptr; item = GetNextItemInTree(item))
        if (GetCheck(item))
            out.push_back(GetItemData(item));
    // The list is not cleared first: with 2 entries already in it and 3 ticked items the answer is
    // 5.
    return out.size();
}

void CCheckTreeCtrl::ExpandAll(QTreeWidgetItem* item)
{
    // Ends the recursion at the leaves, which have nothing to expand.
    if (item == nullptr || item->childCount() == 0)
        return;
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i)
        ExpandAll(item->child(i));
}

QRect CCheckTreeCtrl::CheckBoxRect(QTreeWidgetItem* item) const
{
    if (item == nullptr)
        return {};
    QStyleOptionViewItem option;
    // Fills in the view's font, icon size and similar settings, on which the style's placement of
    // the box depends.
    initViewItemOption(&option);
    return IndicatorRect(*this, option, visualItemRect(item));
}

void CCheckTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && item != nullptr &&
        CheckBoxRect(item).contains(event->position().toPoint())) {
        // A click on the box ticks or unticks it and selects nothing.
        Flip(item);
        // The base class did not see this press, so the release that follows must be kept from it
        // as well.
        m_swallowRelease = true;
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CCheckTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_swallowRelease) {
        // Cleared at once, so that one swallowed press costs one release.
        m_swallowRelease = false;
        event->accept();
        return;
    }
    QTreeWidget::mouseReleaseEvent(event);
}

void CCheckTreeCtrl::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click in place of the second press; without this handler, two quick clicks
    // on a box would flip it just once.
    QTreeWidgetItem* item = itemAt(event->position().toPoint());
    if (item != nullptr && CheckBoxRect(item).contains(event->position().toPoint())) {
        // The second click of a double click on the box flips it again.
        Flip(item);
        // A second release follows the double click and is swallowed like the first.
        m_swallowRelease = true;
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void CCheckTreeCtrl::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier) {
        QTreeWidgetItem* item = currentItem();
        // A current item that is not selected stays as it is, but the key is consumed in either
        // case.
        if (item != nullptr && item->isSelected())
            Flip(item);
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Walks the tree with an explicit stack. Children are pushed last to first, so the first child is
// popped next and whole subtrees come before later siblings. A null pointer finds the first item
// that carries no data.
QTreeWidgetItem* FindTreeItemByData(const QTreeWidget* tree, const void* data)
{
    if (tree == nullptr)
        return nullptr;
    std::vector<QTreeWidgetItem*> stack;
    for (int i = tree->topLevelItemCount() - 1; i >= 0; --i)
        stack.push_back(tree->topLevelItem(i));
    while (!stack.empty()) {
        QTreeWidgetItem* item = stack.back();
        stack.pop_back();
        if (CCheckTreeCtrl::GetItemData(item) == data)
            return item;
        for (int i = item->childCount() - 1; i >= 0; --i)
            stack.push_back(item->child(i));
    }
    return nullptr;
}

CCustomCheckListBox::CCustomCheckListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Its items are names (employees, types): a cut one keeps what tells it
    // apart.
    qmt_controls::TellNamesApart(*this);
    // itemChanged fires for changes of text, flags or data as well as for checks. Code that edits
    // items must therefore set m_silent around the edit, or the edit is reported as a check
    // change.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_silent)
            return;
        emit checkChanged(row(item));
        // Reports in the name of the surrounding control, so the dialog receives that control's id
        // and not the id of the inner list.
        qmt_controls::NotifyParent(parentWidget() != nullptr ? parentWidget() : this, CLBN_CHKCHANGE);
    });
}

int CCustomCheckListBox::AddItem(const QString& text, void* data)
{
    // The item is in the list as soon as it is constructed, so each setting below would otherwise
    // raise a notification.
    m_silent = true;
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    item->setData(kDataRole, PointerValue(data));
    m_silent = false;
    return row(item);
}

void* CCustomCheckListBox::GetItemData(const QListWidgetItem* item)
{
    return item != nullptr ? PointerOf(item->data(kDataRole)) : nullptr;
}

QRect CCustomCheckListBox::CheckBoxRect(int row) const
{
    const QListWidgetItem* listItem = item(row);
    // A row out of range gives an empty rectangle, which contains no point.
    if (listItem == nullptr)
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return IndicatorRect(*this, option, visualItemRect(listItem));
}

void CCustomCheckListBox::SetAllChecks(bool checked)
{
    m_silent = true;
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    // The flag is set to false, not restored to its former value, so these silent sections must
    // not be nested.
    m_silent = false;
}

void CCustomCheckListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    QListWidgetItem* hit = itemAt(point);
    // Decided before the base class handles the press, since that may change the selection or
    // scroll the list.
    const bool onText = hit != nullptr && !CheckBoxRect(row(hit)).contains(point);
    // Runs before the flip, so that the clicked item has become the current one. A click on the
    // box itself is left to Qt, whose toggle does notify.
    QListWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && onText) {
        // A click on the text flips the selected item's box, without a notification.
        QListWidgetItem* selected = currentItem();
        if (selected != nullptr) {
            m_silent = true;
            selected->setCheckState(selected->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            m_silent = false;
        }
    }
}

CCheckListBoxCtrl::CCheckListBoxCtrl(QWidget* parent)
    : QWidget(parent), m_list(new CCustomCheckListBox(this)), m_all(new CCheckListBoxButton(tr("All"), this)),
      m_none(new CCheckListBoxButton(tr("None"), this))
{
    // The children are named after their ids, the list for example "id102".
    m_list->setObjectName(QStringLiteral("id%1").arg(IdList));
    m_all->setObjectName(QStringLiteral("id%1").arg(IdAll));
    m_none->setObjectName(QStringLiteral("id%1").arg(IdNone));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter could then press them.
    m_all->setAutoDefault(false);
    m_none->setAutoDefault(false);
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the control goes to the list, where the keys are needed.
    setFocusProxy(m_list);
    connect(m_all, &QPushButton::clicked, this, [this] {
        CheckAll();
        m_list->setFocus();
    });
    connect(m_none, &QPushButton::clicked, this, [this] {
        CheckNone();
        m_list->setFocus();
    });
    // Ctrl+A and Ctrl+N work wherever the focus is inside the control, the
    // buttons included.
    m_list->installEventFilter(this);
    m_all->installEventFilter(this);
    m_none->installEventFilter(this);
    // Places the children before the first resize event arrives.
    Layout();
}

void CCheckListBoxCtrl::SetAllText(const QString& text)
{
    m_all->setText(text);
}

void CCheckListBoxCtrl::SetNoneText(const QString& text)
{
    m_none->setText(text);
}

int CCheckListBoxCtrl::CheckAll()
{
    m_list->SetAllChecks(true);
    return m_list->count();
}

int CCheckListBoxCtrl::CheckNone()
{
    m_list->SetAllChecks(false);
    return m_list->count();
}

std::size_t CCheckListBoxCtrl::GetCheckedItemData(std::vector<void*>& out) const
{
    // Takes whatever is not unchecked, so a partially checked item counts here, unlike in the
    // tree. As there, the list is appended to and not cleared.
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() != Qt::Unchecked)
            out.push_back(CCustomCheckListBox::GetItemData(m_list->item(i)));
    return out.size();
}

// Puts the list above a row of two buttons. The button height is rounded up: a font height of 15
// gives 210 / 8 = 26.25 and so 27 pixels.
void CCheckListBoxCtrl::Layout()
{
    // 14 dialog units: a dialog unit is an eighth of the font's height.
    const int buttonHeight = (fontMetrics().height() * 14 + 7) / 8;
    const int w = width();
    const int h = height();
    const int half = w / 2;
    // A control lower than its button row gives the list no height instead of a negative one.
    m_list->setGeometry(0, 0, w, std::max(0, h - buttonHeight));
    m_all->setGeometry(0, h - buttonHeight, half, buttonHeight);
    // The second button takes the odd pixel: a width of 101 is split into 50 and 51.
    m_none->setGeometry(half, h - buttonHeight, w - half, buttonHeight);
}

void CCheckListBoxCtrl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Layout();
}

void CCheckListBoxCtrl::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The button height is derived from the font, so a new font needs a new layout.
    if (event->type() == QEvent::FontChange)
        Layout();
}

void CCheckListBoxCtrl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    m_list->setFocus();
}

// Sees the keys before the child that has the focus does. Ctrl must be the sole modifier, so
// Ctrl+Shift+A goes through to the child.
bool CCheckListBoxCtrl::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_list || watched == m_all || watched == m_none) && event->type() == QEvent::KeyPress &&
        m_keyboardShortcuts) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_A || key->key() == Qt::Key_N)) {
            if (key->key() == Qt::Key_A)
                CheckAll();
            else
                CheckNone();
            // Consumes the key, so the child does not act on it as well.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
