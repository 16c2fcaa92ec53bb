#pragma once
// CCheckBoxGroup: a row of check boxes in one owner-drawn control, each box
// in an equal column with its label above it (one per weekday, say). Mouse
// clicks and the space bar toggle, the arrow keys move the focus mark,
// Ctrl+A and Ctrl+N or the context menu check or clear all. The group sends
// no notifications: its owner reads the boxes when it needs them.

#include "qmt_drawing.h"

#include <QString>
#include <QWidget>
#include <vector>

struct CCheckBoxItem
{
    QString text;
    qmt_draw::COLORREF textColor = 0;
    bool checked = false;
};

class CCheckBoxGroup : public QWidget
{
    Q_OBJECT
public:
    explicit CCheckBoxGroup(QWidget* parent = nullptr);

    // Appends a box in the window text colour; the first box added becomes
    // the focused one. No repaint: the owner updates after changing boxes.
    int AddCheckBox(const QString& text, int checked);

    std::vector<CCheckBoxItem> m_boxes;
    int m_focusedBox = -1;
    bool m_shortcuts = true;
    QString m_selectAllText = QStringLiteral("Select all");
    QString m_selectNoneText = QStringLiteral("Select none");

    // The columns of the boxes: with n boxes and the width W, each W / n
    // wide and the first W mod n one pixel wider. (left, right) pairs.
    static std::vector<std::pair<int, int>> Columns(int count, int width);
    // The box whose column holds x, or -1.
    int BoxAt(int x) const;
    void SetAll(bool checked);

    // Context-menu item ids.
    enum MenuItem
    {
        MenuSelectAll = 100,
        MenuSelectNone = 101,
    };

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Shows the menu at the global point; answers the chosen item or 0.
    virtual int TrackContextMenu(const QPoint& globalPosition);
};
