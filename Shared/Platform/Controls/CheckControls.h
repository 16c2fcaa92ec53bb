#pragma once
// The check controls: CCheckTreeCtrl, a tree whose items carry check boxes
// (the group hierarchy of the selection dialogs), and CCheckListBoxCtrl, a
// check list box with "All" and "None" buttons under it (shift types, leave
// types, workplaces ...). Every item carries as item data a pointer to the
// object it stands for; dialogs read the ticked objects back as a list.

#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QWidget>
#include <vector>

class CCheckTreeCtrl : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CCheckTreeCtrl(QWidget* parent = nullptr);

    // Ticking an item never changes other items (the only mode the dialogs
    // use; they set it before filling the tree).
    bool m_independentChecks = false;

    // Adds an item with an empty box under the parent (null: at the top)
    // carrying the data.
    QTreeWidgetItem* InsertItem(const QString& text, void* data, QTreeWidgetItem* parent = nullptr);
    static void* GetItemData(const QTreeWidgetItem* item);
    static void SetItemData(QTreeWidgetItem* item, void* data);
    static bool GetCheck(const QTreeWidgetItem* item);

    // Sets the state; notifies the parent only when it changed. False for a
    // null item.
    bool SetCheck(QTreeWidgetItem* item, bool checked);
    // Appends the data of every ticked item in depth-first order; answers
    // the list's size.
    std::size_t GetCheckedItemData(std::vector<void*>& out) const;
    // The item after `item` in depth-first order: its first child, else its
    // next sibling, else the next sibling of the nearest ancestor that has
    // one; null at the end.
    QTreeWidgetItem* GetNextItemInTree(QTreeWidgetItem* item) const;
    // Expands the item and everything below it.
    void ExpandAll(QTreeWidgetItem* item);
    // The rectangle of the item's check box in viewport coordinates.
    QRect CheckBoxRect(QTreeWidgetItem* item) const;

signals:
    void checkChanged(QTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Flip(QTreeWidgetItem* item);
    bool m_swallowRelease = false;
};

// The first item in depth-first order whose data is the pointer, or null.
QTreeWidgetItem* FindTreeItemByData(const QTreeWidget* tree, const void* data);

// The list box inside CCheckListBoxCtrl: a click on an item's text (not on
// its box) flips the check without a notification.
class CCustomCheckListBox : public QListWidget
{
    Q_OBJECT
public:
    explicit CCustomCheckListBox(QWidget* parent = nullptr);
    // Adds an unticked item carrying the data; answers its index.
    int AddItem(const QString& text, void* data);
    static void* GetItemData(const QListWidgetItem* item);
    QRect CheckBoxRect(int row) const;

    // Sets every check without notifications.
    void SetAllChecks(bool checked);

signals:
    // The user ticked or unticked a box.
    void checkChanged(int row);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_silent = false;
};

class CCheckListBoxButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;
};

class CCheckListBoxCtrl : public QWidget
{
    Q_OBJECT
public:
    enum ChildId
    {
        IdAll = 100,
        IdNone = 101,
        IdList = 102,
    };
    explicit CCheckListBoxCtrl(QWidget* parent = nullptr);

    CCustomCheckListBox& List() { return *m_list; }
    QPushButton& AllButton() { return *m_all; }
    QPushButton& NoneButton() { return *m_none; }

    // Ctrl+A and Ctrl+N act as the buttons.
    bool m_keyboardShortcuts = true;
    void SetAllText(const QString& text);
    void SetNoneText(const QString& text);

    // Tick or untick every item without notifications; answer the count.
    int CheckAll();
    int CheckNone();
    // Appends the data of every ticked item in order; answers the list's size.
    std::size_t GetCheckedItemData(std::vector<void*>& out) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Layout();

    CCustomCheckListBox* m_list;
    CCheckListBoxButton* m_all;
    CCheckListBoxButton* m_none;
};
